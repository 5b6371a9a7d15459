/*
 * Turns an edit anywhere in a dimension style into a change under a property name and a notice to
 * the entities drawn with it. An edited group reaches the style through PartChanging and
 * PartChanged; these and the style's own setters end in AnnounceToEntities. Copying and reading
 * raise FQuiet while the groups are filled and announce once at the end. SharedGroups builds the
 * frozen set when it is asked for, and GroupsEqual compares two sets by their binary records. The
 * table at the end keeps the standard style at index 0 and finds styles by lower-cased name.
 */
#include "VxDimStyles.h"

#include <vector>

#include "VxHeldValues.h"
#include "VxBlocks.h"
#include "VxDocument.h"
#include "VxEntityIntf.h"
#include "VxError.h"
#include "VxStrings.h"
#include "VxGeoText.h"
#include "VxNumbers.h"
#include "VxStreams.h"
#include "VxXml.h"

// ---------------------------------------------------------------------------
// TVxDimStyle

template <class F>
void TVxDimStyle::ForEachGroup(F Visit) const {
  // SaveToStream and LoadFromStream both walk the groups in this order, so changing it changes the
  // record layout. TVxDimGroupSet::ForEach repeats the same order and names.
  Visit(static_cast<TVxDimProp*>(FLinesProp.get()), "LinesProp", "DimLinesProp");
  Visit(static_cast<TVxDimProp*>(FArrowsProp.get()), "ArrowsProp", "DimSymbolArrowsProp");
  Visit(static_cast<TVxDimProp*>(FTextProp.get()), "TextProp", "DimTextProp");
  Visit(static_cast<TVxDimProp*>(FUnitsProp.get()), "UnitsProp", "DimUnitsProp");
  Visit(static_cast<TVxDimProp*>(FAltUnitsProp.get()), "AltUnitsProp", "DimAltUnitsProp");
}

TVxDimStyle::TVxDimStyle()
    : FLinesProp(std::make_unique<TVxDimLinesProp>()),
      FArrowsProp(std::make_unique<TVxDimSymbolArrowsProp>()),
      FTextProp(std::make_unique<TVxDimTextProp>()),
      FUnitsProp(std::make_unique<TVxDimUnitsProp>()),
      FAltUnitsProp(std::make_unique<TVxDimAltUnitsProp>()) {
  // Owner and relaying together bring a group's edits to PartChanging and PartChanged.
  ForEachGroup([this](TVxDimProp* Group, const char*, const char*) {
    Group->SetOwner(this);
    Group->SetRelayToOwner(true);
  });
}

TVxDimStyle::TVxDimStyle(const std::string& Name) : TVxDimStyle() { FName = Name; }

TVxDimStyle::~TVxDimStyle() {
  // The groups are destroyed after this body has run; with relaying off they no longer report to a
  // style that is going away.
  ForEachGroup([](TVxDimProp* Group, const char*, const char*) { Group->SetRelayToOwner(false); });
}

const char* TVxDimStyle::GroupName(const TVxObject* Group) const {
  const char* Found = nullptr;
  ForEachGroup([&](TVxDimProp* G, const char* Name, const char*) {
    // Compared by address: a group of another style gives nullptr even when its values are equal.
    if (G == Group) Found = Name;
  });
  return Found;
}

bool TVxDimStyle::PartChanging(TVxObject* Part, const std::string&) {
  const char* Name = GroupName(Part);
  // An object that is none of the five groups is let through; for a group, BeforeModify decides.
  return !Name || BeforeModify(Name);
}

void TVxDimStyle::PartChanged(TVxObject* Part, const std::string&) {
  // Dropped before anyone is told, so that an entity asking for SharedGroups in response gets the
  // new values.
  FShared.reset();
  if (const char* Name = GroupName(Part)) AfterModify(Name);
  AnnounceToEntities();
}

void TVxDimStyle::GroupReloaded() {
  FShared.reset();
  AnnounceToEntities();
}

void TVxDimStyle::AnnounceToEntities() {
  TVxDocument* Doc = GetDocument();
  if (FQuiet > 0 || !Doc || Doc->State() != TVxDocument::dsIdle) return;
  // The users are collected first and told afterwards, so no entity reacts while the lists are
  // still being walked.
  std::vector<IVxEntityKind*> Users;
  const auto Visit = [&](TVxObject* Entity) {
    auto* Kind = dynamic_cast<IVxEntityKind*>(Entity);
    if (Kind && Kind->UsesDimStyle(this)) Users.push_back(Kind);
    return true;
  };
  // The layouts' entities and the blocks'.
  if (IVxEntitySource* Layouts = Doc->LayoutEntities()) Layouts->ForEachEntity(Visit);
  // Users beyond this count come from blocks. With 3 in layouts and 2 in blocks, 5 > 3 refreshes
  // the inserts; with none in blocks, 3 > 3 fails and they are left alone.
  const size_t InLayouts = Users.size();
  if (auto* Blocks = dynamic_cast<IVxEntitySource*>(Doc->Blocks())) Blocks->ForEachEntity(Visit);
  for (IVxEntityKind* Kind : Users) Kind->DimStyleChanged(this);
  // The inserts show copies of their blocks' dimensions: made anew.  The
  // style's change is the undo step; the inserts follow it either way.
  if (Users.size() > InLayouts) Doc->RefreshInserts(false);
}

bool TVxDimStyle::GroupsEqual(const TVxDimGroupSet& Set) const {
  std::shared_ptr<const TVxDimGroupSet> Mine = SharedGroups();
  // The style's own current set needs no comparison, which spares writing any record.
  if (Mine.get() == &Set) return true;
  auto Image = [](const TVxDimGroupSet& Groups) {
    TMemoryStream Stream;
    Groups.ForEach([&Stream](const TVxDimProp* Group, const char*, const char*) {
      Group->SaveToStream(Stream);
    });
    return std::string(reinterpret_cast<const char*>(Stream.Memory()),
                       static_cast<size_t>(Stream.Size()));
  };
  // FImageOf keeps the set alive, so a later set cannot take its address and pass for it. FImage
  // is filled first: if writing fails, the old text is not marked as belonging to the new set.
  if (FImageOf != Mine) {
    FImage = Image(*Mine);
    FImageOf = Mine;
  }
  return Image(Set) == FImage;
}

std::shared_ptr<const TVxDimGroupSet> TVxDimStyle::SharedGroups() const {
  if (FShared) return FShared;
  // A new set is made rather than the old one refilled, because dimensions may still hold the old
  // one and its values.
  auto Set = std::make_shared<TVxDimGroupSet>();
  TVxDocument* Doc = GetDocument();
  const TVxDimProp* Own[] = {FLinesProp.get(), FArrowsProp.get(), FTextProp.get(), FUnitsProp.get(),
                             FAltUnitsProp.get()};
  int32_t I = 0;
  Set->ForEach([&](TVxDimProp* Group, const char*, const char*) {
    Group->SetDocument(Doc, false);
    Group->CopyFrom(Own[I++]);
  });
  FShared = std::move(Set);
  return FShared;
}

void TVxDimStyle::SetBestFit(bool Value) {
  // BestFit, OverallScale and DispAltUnits are not in the frozen set, so their setters leave
  // FShared alone.
  if (Value == FBestFit || !BeforeModify("BestFit")) return;
  FBestFit = Value;
  AfterModify("BestFit");
  AnnounceToEntities();
}

void TVxDimStyle::SetOverallScale(double Value) {
  // Written as !(Value > 0) so that NaN is refused along with zero and negative values.
  if (!(Value > 0) || Value == FOverallScale || !BeforeModify("OverallScale")) return;
  FOverallScale = Value;
  AfterModify("OverallScale");
  AnnounceToEntities();
}

void TVxDimStyle::SetDispAltUnits(bool Value) {
  if (Value == FDispAltUnits || !BeforeModify("DispAltUnits")) return;
  FDispAltUnits = Value;
  AfterModify("DispAltUnits");
  AnnounceToEntities();
}

void TVxDimStyle::DocumentChanged(TVxDocument* ADocument, bool) {
  // The frozen set is attached to the former document, so it cannot be handed out any longer.
  FShared.reset();
  // The groups are never registered: undo records the style as a whole
  // under the group's name.
  ForEachGroup([ADocument](TVxDimProp* Group, const char*, const char*) {
    Group->SetDocument(ADocument, false);
  });
}

void TVxDimStyle::CopyFrom(const TVxObject* Source) {
  TVxTableItem::CopyFrom(Source);
  auto* S = dynamic_cast<const TVxDimStyle*>(Source);
  if (!S || S == this) return;
  FName = S->FName;
  NameChanged();
  FDescription = S->FDescription;
  FBestFit = S->FBestFit;
  FOverallScale = S->FOverallScale;
  FDispAltUnits = S->FDispAltUnits;
  FShared.reset();
  // While FQuiet is above 0, AnnounceToEntities returns at once, so filling five groups gives a
  // single announcement.
  ++FQuiet;
  FLinesProp->Assign(S->FLinesProp.get());
  FArrowsProp->Assign(S->FArrowsProp.get());
  FTextProp->Assign(S->FTextProp.get());
  FUnitsProp->Assign(S->FUnitsProp.get());
  FAltUnitsProp->Assign(S->FAltUnitsProp.get());
  --FQuiet;
  AnnounceToEntities();
}

void TVxDimStyle::SaveToStream(TStream& Stream) const {
  TVxTableItem::SaveToStream(Stream);
  StreamWriteString(Stream, FName);
  StreamWriteString(Stream, FDescription);
  StreamWriteBoolean(Stream, FBestFit);
  StreamWriteDouble(Stream, FOverallScale);
  StreamWriteBoolean(Stream, FDispAltUnits);
  ForEachGroup(
      [&Stream](TVxDimProp* Group, const char*, const char*) { Group->SaveToStream(Stream); });
}

void TVxDimStyle::LoadFromStream(TStream& Stream) {
  TVxTableItem::LoadFromStream(Stream);
  FName = StreamReadString(Stream);
  NameChanged();
  FDescription = StreamReadString(Stream);
  FBestFit = StreamReadBoolean(Stream);
  FOverallScale = VxReadHeldDouble(Stream, 1.0);
  FDispAltUnits = StreamReadBoolean(Stream);
  FShared.reset();
  ++FQuiet;
  try {
    ForEachGroup(
        [&Stream](TVxDimProp* Group, const char*, const char*) { Group->LoadFromStream(Stream); });
  } catch (...) {
    // Without this step a failed read would leave the style silent for all later changes.
    --FQuiet;
    throw;
  }
  --FQuiet;
  // An undo step that puts the whole style back reads it this way.
  AnnounceToEntities();
}

void TVxDimStyle::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxTableItem::SaveToXml(Node, Name);
  Node->SetAttribute("Name", FName);
  Node->SetAttribute("Description", FDescription);
  Node->SetAttribute("BestFit", vxstyles::BoolToStr(FBestFit));
  Node->SetAttribute("OverallScale", RealToText(FOverallScale));
  Node->SetAttribute("DispAltUnits", vxstyles::BoolToStr(FDispAltUnits));
  ForEachGroup([Node](TVxDimProp* Group, const char*, const char* Element) {
    Group->SaveToXml(Node->AddChild(), Element);
  });
}

void TVxDimStyle::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxTableItem::LoadFromXml(Node);
  FName = Node->GetAttribute("Name");
  NameChanged();
  FDescription = Node->GetAttribute("Description");
  FBestFit = vxstyles::BoolAttr(Node, "BestFit", true);
  FOverallScale = vxstyles::FloatAttr(Node, "OverallScale", 1.0);
  FDispAltUnits = vxstyles::BoolAttr(Node, "DispAltUnits", false);
  FShared.reset();
  ++FQuiet;
  ForEachGroup([Node](TVxDimProp* Group, const char*, const char* Element) {
    // A group whose element is absent keeps the values it has.
    if (TVxXmlNode* Child = Node->GetChildByName(Element)) Group->LoadFromXml(Child);
  });
  --FQuiet;
  AnnounceToEntities();
}

// ---------------------------------------------------------------------------
// TVxDimStyles

TVxDimStyles::TVxDimStyles() : TVxTable<TVxDimStyle>(TVxTableLayout{1, 1, 1, false}) {
  // Called here and not left to the base constructor, because virtual calls reach this class's
  // overrides, such as CreateDefaultItems, only from this body on.
  InitItems();
}

void TVxDimStyles::CreateDefaultItems() {
  // The standard style has to be the first item: Standard() takes index 0 and IndexOfName gives 0
  // for an empty name.
  AppendItem(std::make_unique<TVxDimStyle>(StandardName), IsDocRegister());
}

int32_t TVxDimStyles::IndexOfName(const std::string& Name) const {
  const std::string Key = vxtext::Lower(vxtext::Trim(Name));
  // A name made only of blanks trims to nothing and also means the standard style.
  if (Key.empty()) return 0;
  return TVxTable<TVxDimStyle>::IndexOfName(Name);
}

std::string TVxDimStyles::NameKey(const TVxTableItem* Item) const {
  // A style's name is compared as it stands, not trimmed.
  return vxtext::Lower(Item->GetItemName());
}
