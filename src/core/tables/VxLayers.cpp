/*
 * Implements the layer's properties, its copying and storage, and the table of layers. A setter
 * drops a value that changes nothing, asks BeforeModify, stores the value and ends with
 * AfterModify; copying and loading write the plain fields directly and report only the name
 * through NameChanged. The colour and line type are objects the layer owns, so new values are
 * copied into them, and they have to follow the layer into and out of a document. The binary form
 * carries no field names, so writing and reading must keep the same order.
 */
#include "VxLayers.h"

#include "VxDocument.h"
#include "VxError.h"
#include "VxNumbers.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

bool WeightInRange(int32_t W) { return W >= -3 && W <= 255; }

}  // namespace

// ---------------------------------------------------------------------------
// TVxLayer

TVxLayer::TVxLayer()
    : FColor(std::make_unique<TVxColor>()), FLineType(std::make_unique<TVxLineType>()) {
  FColor->SetOwner(this);
  FColor->SetByKind(bkByLayer);
  FLineType->SetOwner(this);
  FLineType->SetByKind(bkByLayer);
}

TVxLayer::TVxLayer(const std::string& Name) : TVxLayer() { FName = Name; }

TVxLayer::~TVxLayer() {
  // The owned colour and line type leave the identifier registry with the
  // layer.
  if (TVxDocument* Doc = GetDocument()) {
    // The destructor body runs before the unique_ptr members are destroyed, so both pointers are
    // still valid here.
    Doc->UnregisterObject(FColor.get());
    Doc->UnregisterObject(FLineType.get());
  }
}

void TVxLayer::SetName(const std::string& Value) {
  if (Value == FName || !BeforeModify("Name")) return;
  FName = Value;
  NameChanged();
  AfterModify("Name");
}

void TVxLayer::SetVisible(bool Value) {
  if (Value == FVisible || !BeforeModify("Visible")) return;
  FVisible = Value;
  AfterModify("Visible");
}

void TVxLayer::SetFreeze(bool Value) {
  if (Value == FFreeze || !BeforeModify("Freeze")) return;
  FFreeze = Value;
  AfterModify("Freeze");
}

void TVxLayer::SetLock(bool Value) {
  if (Value == FLock || !BeforeModify("Lock")) return;
  FLock = Value;
  AfterModify("Lock");
}

void TVxLayer::SetColor(TVxColor* Value) {
  if (!Value || Value == FColor.get() || !BeforeModify("Color")) return;
  // The values are copied into the existing object, so a pointer obtained from Color() stays
  // valid. The by-layer kind is put back afterwards, whatever kind the source had.
  FColor->Assign(Value);
  FColor->SetByKind(bkByLayer);
  AfterModify("Color");
}

void TVxLayer::SetLineType(TVxLineType* Value) {
  if (!Value || Value == FLineType.get() || !BeforeModify("LineType")) return;
  FLineType->Assign(Value);
  FLineType->SetByKind(bkByLayer);
  AfterModify("LineType");
}

void TVxLayer::SetLineWeight(int16_t Value) {
  // A weight outside the range is ignored without an error: 300 leaves the old weight in place and
  // sends no notification.
  if (Value == FLineWeight || !WeightInRange(Value) || !BeforeModify("LineWeight")) return;
  FLineWeight = Value;
  AfterModify("LineWeight");
}

void TVxLayer::SetLineWeightInt(int Value) {
  // The range is tested before the cast because narrowing could turn a bad value into a good one:
  // 65546 would become 10 as a 16-bit number.
  if (WeightInRange(Value)) SetLineWeight(static_cast<int16_t>(Value));
}

void TVxLayer::SetPlot(bool Value) {
  if (Value == FPlot || !BeforeModify("Plot")) return;
  FPlot = Value;
  AfterModify("Plot");
}

void TVxLayer::DocumentChanged(TVxDocument* ADocument, bool ARegister) {
  // Both parts get the layer's document and registration flag, so they do not stay behind in an
  // earlier document.
  for (TVxObject* Part :
       {static_cast<TVxObject*>(FColor.get()), static_cast<TVxObject*>(FLineType.get())}) {
    Part->SetDocument(ADocument, ARegister);
    NotifyObjectAdded(Part, false);
  }
}

void TVxLayer::CopyFrom(const TVxObject* Source) {
  TVxTableItem::CopyFrom(Source);
  // A source that is not a layer gets only the base-class copy, and the fields below keep their
  // values.
  if (auto* S = dynamic_cast<const TVxLayer*>(Source)) {
    FName = S->FName;
    NameChanged();
    FVisible = S->FVisible;
    FFreeze = S->FFreeze;
    FLock = S->FLock;
    FColor->Assign(S->FColor.get());
    FLineType->Assign(S->FLineType.get());
    FLineWeight = S->FLineWeight;
    FPlot = S->FPlot;
  }
}

void TVxLayer::SaveToStream(TStream& Stream) const {
  TVxTableItem::SaveToStream(Stream);
  // A change to this order or to a field's size must be repeated in LoadFromStream and in
  // MinRecordSize, which counts the weight as 4 bytes although the field has 16 bits.
  StreamWriteString(Stream, FName);
  StreamWriteBoolean(Stream, FVisible);
  StreamWriteBoolean(Stream, FFreeze);
  StreamWriteBoolean(Stream, FLock);
  FColor->SaveToStream(Stream);
  FLineType->SaveToStream(Stream);
  StreamWriteInteger(Stream, FLineWeight);
  StreamWriteBoolean(Stream, FPlot);
}

void TVxLayer::LoadFromStream(TStream& Stream) {
  TVxTableItem::LoadFromStream(Stream);
  FName = StreamReadString(Stream);
  NameChanged();
  FVisible = StreamReadBoolean(Stream);
  FFreeze = StreamReadBoolean(Stream);
  FLock = StreamReadBoolean(Stream);
  FColor->LoadFromStream(Stream);
  FLineType->LoadFromStream(Stream);
  int32_t Weight = StreamReadInteger(Stream);
  // A bad weight stops a binary load, whereas LoadFromXml replaces it with -3.
  if (!WeightInRange(Weight)) throw EVxError("Invalid line weight");
  FLineWeight = static_cast<int16_t>(Weight);
  FPlot = StreamReadBoolean(Stream);
}

void TVxLayer::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxTableItem::SaveToXml(Node, Name);
  Node->SetAttribute("Name", FName);
  Node->SetAttribute("Visible", vxstyles::BoolToStr(FVisible));
  Node->SetAttribute("Freeze", vxstyles::BoolToStr(FFreeze));
  Node->SetAttribute("Lock", vxstyles::BoolToStr(FLock));
  Node->SetAttribute("LineWeight", IntToStr(FLineWeight));
  Node->SetAttribute("Plot", vxstyles::BoolToStr(FPlot));
  FColor->SaveToXml(Node->AddChild(), "Color");
  FLineType->SaveToXml(Node->AddChild(), "LineType");
}

void TVxLayer::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxTableItem::LoadFromXml(Node);
  FName = Node->GetAttribute("Name");
  NameChanged();
  // The fallback values match the initial values of the fields, so a node without these attributes
  // gives a visible, plotted, unlocked layer. A missing "Color" or "LineType" child leaves that
  // part as it was.
  FVisible = vxstyles::BoolAttr(Node, "Visible", true);
  FFreeze = vxstyles::BoolAttr(Node, "Freeze", false);
  FLock = vxstyles::BoolAttr(Node, "Lock", false);
  if (TVxXmlNode* C = Node->GetChildByName("Color")) FColor->LoadFromXml(C);
  if (TVxXmlNode* L = Node->GetChildByName("LineType")) FLineType->LoadFromXml(L);
  int32_t Weight = vxstyles::IntAttr(Node, "LineWeight", -3);
  FLineWeight = static_cast<int16_t>(WeightInRange(Weight) ? Weight : -3);
  FPlot = vxstyles::BoolAttr(Node, "Plot", true);
}

// ---------------------------------------------------------------------------
// TVxLayers

TVxLayers::TVxLayers() : TVxTable<TVxLayer>(TVxTableLayout{1, 1, 1, true}) { InitItems(); }

void TVxLayers::CreateDefaultItems() {
  // Layer "0" has to come first, since Standard() returns the fixed item at position 0.
  AppendItem(std::make_unique<TVxLayer>("0"), IsDocRegister());
  AppendItem(std::make_unique<TVxLayer>("Layer1"), IsDocRegister());
}

bool TVxLayers::CanActivate(const TVxObject* Item) const {
  auto* Layer = dynamic_cast<const TVxLayer*>(Item);
  // A failed cast gives null, so a null item or one of another type is refused like a locked
  // layer.
  return Layer && !Layer->Lock();
}
