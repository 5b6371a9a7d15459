/*
 * Edits the properties of a selection of objects that refer to a document's named items, and also
 * line weights, item names and floating-point values. VxDocEditorClass chooses the editor from the
 * property's type, its name and the object's class. The table editors share one scan over the
 * selection: BeginScan takes the first object's item, ScanAt and ScanRange compare the others, and
 * the value, equality and attribute queries read the resulting flags. Names and floating-point
 * values are checked for the whole selection before the parent's SetValue writes any of them.
 * VxRegisterDrawingReaders is separate and registers direct getters for common properties.
 */
#include "VxPropDocEditors.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "VxCanvas.h"
#include "VxColors.h"
#include "VxDimStyles.h"
#include "VxDimension.h"
#include "VxEditFit.h"
#include "VxDocument.h"
#include "VxDrawUtil.h"
#include "VxEntity.h"
#include "VxError.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLineTypes.h"
#include "VxLineWeights.h"
#include "VxTable.h"
#include "VxTextStyle.h"
#include "VxValueRange.h"

namespace {

// A constructor has no address, so an instance of this template serves as the factory pointer in
// each class record.
template <class T>
std::unique_ptr<TVxPropEditor> MakeEditor(void* Owner, int32_t Count) {
  return std::make_unique<T>(Owner, Count);
}

// The cast to unsigned char is needed because toupper is undefined for negative char values, such
// as bytes of non-ASCII text.
std::string Upper(std::string S) {
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

// Strips spaces and tabs only; a text made of nothing else becomes empty.
std::string Trim(const std::string& S) {
  size_t B = S.find_first_not_of(" \t");
  if (B == std::string::npos) return std::string();
  size_t E = S.find_last_not_of(" \t");
  return S.substr(B, E - B + 1);
}

// The names of the items of a typed table in table order.
template <class TTable>
void TableNames(const TTable* Table, std::vector<std::string>& Names) {
  if (!Table) return;
  for (int32_t i = 0; i < Table->Count(); ++i)
    if (auto* Item = Table->GetItem(i)) Names.push_back(Item->GetItemName());
}

// Used as the right edge of the sample in canvas coordinates, not as a distance from the row's
// left edge.
constexpr int32_t SampleWidth = 80;

}  // namespace

// The record is a local static, so its address is the same on every call and identifies the class.
// Asking for the parent's record inside the initialiser ensures that it exists first, whatever the
// order of calls.
#define VX_DEFINE_DOC_EDITOR(Class, ParentClass)                                 \
  TVxPropEditorClass Class::StaticClass() {                                      \
    static const TVxPropEditorClassInfo Info{#Class, ParentClass::StaticClass(), \
                                             &MakeEditor<Class>};                \
    return &Info;                                                                \
  }

// The table editors' base is never created by itself.
TVxPropEditorClass TVxTablePropEditorEx::StaticClass() {
  static const TVxPropEditorClassInfo Info{"TVxTablePropEditorEx", TVxPropEditor::StaticClass(),
                                           nullptr};
  return &Info;
}

// ---------------------------------------------------------------------------
// The table editors

TVxDocument* TVxTablePropEditorEx::Document() const {
  // The first object's document serves the whole selection, so names are listed and looked up
  // there for all of it.
  return FPropCount > 0 && GetInstanceAt(0) ? GetInstanceAt(0)->GetDocument() : nullptr;
}

// Name has to be that of the first pair's item: the loop starts at 1, and BeginNames notes item 0
// as already agreeing.
int32_t TVxTablePropEditorEx::FirstOtherName(const std::string* Name) const {
  BeginNames(Name);
  for (int32_t i = 1; i < FPropCount; ++i)
    if (!NameAgrees(i)) return i;
  return -1;
}

// Only the pointer is kept, so the string must outlive the comparisons that follow.
void TVxTablePropEditorEx::BeginNames(const std::string* Name) const {
  FNamesName = Name;
  FNamedLast = Name ? ItemAt(0) : nullptr;
}

// A pair without an item agrees with anything. The item that agreed last is recognised by its
// address, so a long run on one item compares no text. Without a name to compare with, an existing
// item disagrees.
bool TVxTablePropEditorEx::NameAgrees(int32_t i) const {
  TVxObject* O = ItemAt(i);
  if (!O || O == FNamedLast) return true;
  if (!FNamesName || ItemName(O) != *FNamesName) return false;
  FNamedLast = O;
  return true;
}

// The first name is stored in a member because BeginNames keeps a pointer to it. The result tells
// whether there are further pairs to compare.
bool TVxTablePropEditorEx::BeginScan() {
  FNamesAgree = FSameItem = true;
  FFirstItem = FPropCount > 0 ? ItemAt(0) : nullptr;
  FFirstName = FFirstItem ? ItemName(FFirstItem) : std::string();
  BeginNames(FFirstItem ? &FFirstName : nullptr);
  return FPropCount > 1;
}

// Settles two questions in one pass: whether the names agree, and whether it is the very same
// object throughout. The scan may stop only when both are lost; without a first item the second
// one does not count.
bool TVxTablePropEditorEx::ScanAt(int32_t i) {
  if (FNamesAgree) FNamesAgree = NameAgrees(i);
  if (FSameItem && FFirstItem) FSameItem = ItemAt(i) == FFirstItem;
  return FNamesAgree || (FSameItem && FFirstItem);
}

bool TVxTablePropEditorEx::ScanRange(int32_t From, int32_t To) {
  for (int32_t i = From; i < To; ++i) {
    // The pairs of the run are skipped and the one that ends it gets the full test. A run of 5
    // from i = 1 continues at 6; a run reaching To leaves nothing to test.
    i += AgreeingRun(i, To);
    if (i < To && !TVxTablePropEditorEx::ScanAt(i)) return false;
  }
  return true;
}

// By default nothing is skipped. An override may count only pairs for which ScanAt would leave
// both flags unchanged.
int32_t TVxTablePropEditorEx::AgreeingRun(int32_t, int32_t) const { return 0; }

const TVxEntity* TVxTablePropEditorEx::FindOwnItemEntity(int32_t Index,
                                                         const char* PropName) const {
  // Objects shared by class answer by their class index, without asking
  // the object for its class.
  if (FShared && FShared->Objects[Index]) {
    // The answers per class hold for one shared selection; another selection or number of classes
    // discards them. PropName is not part of the key, so an editor must ask with the same name
    // each time.
    if (FOwnByClassOf != FShared.get() || FOwnByClass.size() != FClassInfos.size()) {
      FOwnByClass.assign(FClassInfos.size(), -1);
      FOwnByClassOf = FShared.get();
    }
    // An empty ClassOf means that one class covers all the objects.
    const size_t K = FShared->ClassOf.empty() ? 0 : FShared->ClassOf[Index];
    int8_t& Known = FOwnByClass[K];
    // -1 is not yet known, 0 is no and 1 is yes, so the slower test runs once for each class.
    if (Known < 0) Known = OwnItemEntityOfClass(Index, PropName) ? 1 : 0;
    return Known ? static_cast<const TVxEntity*>(FShared->Objects[Index]) : nullptr;
  }
  return OwnItemEntityOfClass(Index, PropName);
}

const TVxEntity* TVxTablePropEditorEx::OwnItemEntityOfClass(int32_t Index,
                                                            const char* PropName) const {
  TVxObject* Instance = GetInstanceAt(Index);
  const TVxPropInfo* Info = GetPropInfoAt(Index);
  if (!Instance || !Info) return nullptr;
  const QMetaObject* Meta = Instance->MetaObject();
  // The dynamic_cast is done once for each pair of class and property. Later objects of that class
  // use the stored answer, which is what permits the static_cast at the end.
  auto It = std::find_if(FOwnClasses.begin(), FOwnClasses.end(),
                         [&](const TOwnClass& C) { return C.Meta == Meta && C.Info == Info; });
  // The insertion may move the vector's storage, so It takes the iterator that insert returns.
  if (It == FOwnClasses.end())
    It = FOwnClasses.insert(
        FOwnClasses.end(),
        {Meta, Info, Info->Name == PropName && dynamic_cast<const TVxEntity*>(Instance)});
  return It->IsEntity ? static_cast<const TVxEntity*>(Instance) : nullptr;
}

std::string TVxTablePropEditorEx::GetValue() {
  if (FPropCount <= 0) return std::string();
  Scan();
  if (!FFirstItem) return std::string();
  return FNamesAgree ? FFirstName : std::string();
}

// Compares names only: different items of the same name count as equal here, though GetAttributes
// does not unfold them.
bool TVxTablePropEditorEx::AllEqual() {
  if (FPropCount <= 0) return true;
  Scan();
  return FNamesAgree;
}

void TVxTablePropEditorEx::GetValues(std::vector<std::string>& List) {
  List.clear();
  if (FPropCount <= 0) return;
  if (TVxDocument* Doc = Document()) ListNames(Doc, List);
}

void TVxTablePropEditorEx::SetValue(const std::string& Value) {
  if (FPropCount <= 0) return;
  TVxDocument* Doc = Document();
  TVxObject* Item = Doc ? FindItem(Doc, Value) : nullptr;
  // A reference to nothing would leave entities without a layer: only the
  // table's own names are taken.
  if (!Item) throw EVxError("Invalid property value");
  const TVxTypeInfo* T = GetPropType();
  // The item found must also be of the property's declared class. Both checks come before the
  // write, so a refused value changes nothing.
  if (T && T->ClassMeta && !Item->MetaObject()->inherits(T->ClassMeta))
    throw EVxError("Invalid property value");
  SetObjValue(Item);
}

TVxPropAttributes TVxTablePropEditorEx::GetAttributes() {
  TVxPropAttributes A = paValueList | paMultiSelect | paListOnly;
  // The referenced item's own properties unfold below the row (the layer
  // of the selected lines, with its name, colour, ...).
  if (FPropCount > 0) {
    Scan();
    // Equal names are not enough to unfold: the rows below edit one particular object, so all the
    // pairs must refer to it.
    if (FFirstItem && FSameItem) A |= paSubProperties | paVolatileSubProperties;
  }
  return A;
}

void TVxTablePropEditorEx::GetProperties(TVxPropEditorList& Result, bool Sort,
                                         const TVxGetEditorClassFunc& GetEditorClass) {
  if (FPropCount <= 0) return;
  Scan();
  if (!FFirstItem || !FSameItem) return;
  // The rows are built on the shared item itself, so an edit in them changes that item for
  // everything that refers to it.
  BuildPropEditors(FOwner, {FFirstItem}, tkAny, Sort, Result, GetEditorClass, false);
}

VX_DEFINE_DOC_EDITOR(TVxDimStylePropEditorEx, TVxTablePropEditorEx)
void TVxDimStylePropEditorEx::ListNames(TVxDocument* Doc, std::vector<std::string>& N) const {
  TableNames(Doc->DimStyles(), N);
}
TVxObject* TVxDimStylePropEditorEx::FindItem(TVxDocument* Doc, const std::string& Name) const {
  return Doc->DimStyles() ? Doc->DimStyles()->GetItemByName(Name) : nullptr;
}
// The cast is unchecked and relies on VxDocEditorClass binding this editor to properties of type
// TVxDimStyle only; the other ItemName methods depend on their rows in the same way.
std::string TVxDimStylePropEditorEx::ItemName(TVxObject* Item) const {
  return static_cast<TVxDimStyle*>(Item)->Name();
}

VX_DEFINE_DOC_EDITOR(TVxTextStylePropEditorEx, TVxTablePropEditorEx)
void TVxTextStylePropEditorEx::ListNames(TVxDocument* Doc, std::vector<std::string>& N) const {
  TableNames(Doc->TextStyles(), N);
}
TVxObject* TVxTextStylePropEditorEx::FindItem(TVxDocument* Doc, const std::string& Name) const {
  return Doc->TextStyles() ? Doc->TextStyles()->GetItemByName(Name) : nullptr;
}
std::string TVxTextStylePropEditorEx::ItemName(TVxObject* Item) const {
  return static_cast<TVxTextStyle*>(Item)->Name();
}

VX_DEFINE_DOC_EDITOR(TVxLayerPropEditorEx, TVxTablePropEditorEx)
void TVxLayerPropEditorEx::ListNames(TVxDocument* Doc, std::vector<std::string>& N) const {
  TableNames(Doc->Layers(), N);
}
TVxObject* TVxLayerPropEditorEx::FindItem(TVxDocument* Doc, const std::string& Name) const {
  return Doc->Layers() ? Doc->Layers()->GetItemByName(Name) : nullptr;
}
TVxObject* TVxLayerPropEditorEx::ItemAt(int32_t Index) const {
  // Reading the layer straight from the entity avoids the general property read; other owners,
  // such as the one with ActiveLayer, take the path below.
  if (const TVxEntity* E = OwnItemEntity(Index, "Layer")) return E->Layer();
  return GetObjValueAt(Index);
}
int32_t TVxLayerPropEditorEx::AgreeingRun(int32_t From, int32_t To) const {
  // The pairs are the entities' own layers when the property is the
  // entity's (every object is an entity then).
  static const TVxPropInfo* const Own = VxGetPropInfo(&TVxEntity::staticMetaObject, "Layer");
  TVxObject* First = FirstItem();
  // Skipping is right only while First is the item that agreed last and all pairs are the entity's
  // own Layer property. A pair on First then changes neither flag of the scan.
  if (!First || NamedLast() != First || SharedInfo() != Own) return 0;
  TVxObject* const* Objects = SharedFrom(From);
  int32_t k = 0;
  while (k < To - From && Objects[k] && static_cast<const TVxEntity*>(Objects[k])->Layer() == First)
    ++k;
  return k;
}

std::string TVxLayerPropEditorEx::ItemName(TVxObject* Item) const {
  return static_cast<TVxLayer*>(Item)->Name();
}

VX_DEFINE_DOC_EDITOR(TVxLayoutPropEditorEx, TVxTablePropEditorEx)
void TVxLayoutPropEditorEx::ListNames(TVxDocument* Doc, std::vector<std::string>& N) const {
  if (TVxLayouts* L = Doc->Layouts())
    for (int32_t i = 0; i < L->Count(); ++i)
      if (TVxLayout* Item = L->GetItem(i)) N.push_back(Item->Name());
}
TVxObject* TVxLayoutPropEditorEx::FindItem(TVxDocument* Doc, const std::string& Name) const {
  return Doc->Layouts() ? Doc->Layouts()->GetItemByName(Name) : nullptr;
}
std::string TVxLayoutPropEditorEx::ItemName(TVxObject* Item) const {
  return static_cast<TVxLayout*>(Item)->Name();
}

// ---------------------------------------------------------------------------
// Line types

VX_DEFINE_DOC_EDITOR(TVxLineTypePropEditorEx, TVxTablePropEditorEx)
void TVxLineTypePropEditorEx::ListNames(TVxDocument* Doc, std::vector<std::string>& N) const {
  TableNames(Doc->LineTypes(), N);
}
TVxObject* TVxLineTypePropEditorEx::FindItem(TVxDocument* Doc, const std::string& Name) const {
  return Doc->LineTypes() ? Doc->LineTypes()->GetItemByName(Name) : nullptr;
}
std::string TVxLineTypePropEditorEx::ItemName(TVxObject* Item) const {
  return static_cast<TVxLineType*>(Item)->Name();
}

// Entities are compared by their stored name text, so the text that agreed last is remembered here
// instead of an item.
void TVxLineTypePropEditorEx::BeginNames(const std::string* Name) const {
  FNamesName = Name;
  FAgreedText = nullptr;
}

bool TVxLineTypePropEditorEx::NameAgrees(int32_t i) const {
  const std::string* Name = FNamesName;
  if (const TVxEntity* E = OwnItemEntity(i, "LineType")) {
    const std::string& Text = E->OwnLineTypeName();
    // The same string object has agreed before, so its characters need no second comparison.
    if (&Text == FAgreedText) return true;
    if (!Name || Text != *Name) return false;
    FAgreedText = &Text;
    return true;
  }
  TVxObject* O = ItemAt(i);
  return !O || (Name && ItemName(O) == *Name);
}

int32_t TVxLineTypePropEditorEx::AgreeingRun(int32_t From, int32_t To) const {
  static const TVxPropInfo* const Own = VxGetPropInfo(&TVxEntity::staticMetaObject, "LineType");
  // A shared text proves equal names but not the same object. While the same-object question is
  // open, each pair must therefore go through ScanAt, and once the names differ there is nothing
  // left to skip.
  if (!FAgreedText || !NamesAgree() || (SameItem() && FirstItem()) || SharedInfo() != Own) return 0;
  TVxObject* const* Objects = SharedFrom(From);
  int32_t k = 0;
  while (k < To - From && Objects[k] &&
         &static_cast<const TVxEntity*>(Objects[k])->OwnLineTypeName() == FAgreedText)
    ++k;
  return k;
}

const TVxLineType* TVxLineTypePropEditorEx::CommonLineType() const {
  return FCommon.Get([this] { return FindCommonLineType(); });
}

const TVxLineType* TVxLineTypePropEditorEx::FindCommonLineType() const {
  auto* First = static_cast<const TVxLineType*>(ItemAt(0));
  if (!First) return nullptr;
  const std::string& Name = First->Name();
  const double Length = First->GetPatternLength();
  // The stored name found agreeing last: an entity that keeps the very
  // same stored line type (its text or its object) agrees already.
  const std::string* Agreed = nullptr;
  // Pairs that are all entities' own line types are read straight from the
  // entities: the runs that keep the name agreed last in one loop.
  static const TVxPropInfo* const Own = VxGetPropInfo(&TVxEntity::staticMetaObject, "LineType");
  TVxObject* const* Objects = SharedInfo() == Own ? SharedFrom(0) : nullptr;
  for (int32_t i = 1; i < FPropCount; ++i) {
    if (Agreed && Objects) {
      while (i < FPropCount && Objects[i] &&
             &static_cast<const TVxEntity*>(Objects[i])->OwnLineTypeName() == Agreed)
        ++i;
      // The run may have reached the end, and index FPropCount must not be read.
      if (i == FPropCount) break;
    }
    // An entity's own line type, read as stored: the same name and a
    // pattern of the same length (as the property boxes compare them).
    if (const TVxEntity* E = OwnItemEntity(i, "LineType")) {
      const std::string& Text = E->OwnLineTypeName();
      // Catches a repeated text when the direct loop above could not be used.
      if (&Text == Agreed) continue;
      if (Text != Name || std::fabs(E->OwnPatternLength() - Length) > 1e-8) return nullptr;
      Agreed = &Text;
    } else if (!First->SameLineType(static_cast<const TVxLineType*>(ItemAt(i)))) {
      return nullptr;
    }
  }
  return First;
}

TVxPropAttributes TVxLineTypePropEditorEx::GetAttributes() {
  return TVxTablePropEditorEx::GetAttributes() | paOwnerDrawValues;
}

void TVxLineTypePropEditorEx::DrawValue(const std::string& Value, TVxCanvas& Canvas, bool,
                                        const TRect& R) {
  const TVxLineType* L = nullptr;
  if (FPropCount > 0) {
    // ByLayer names no fixed pattern, so its row shows the line type common to the selection, if
    // there is one. The other names are looked up in the table.
    if (Upper(Value) != "BYLAYER") {
      if (TVxDocument* Doc = Document()) L = static_cast<TVxLineType*>(FindItem(Doc, Value));
    } else {
      L = CommonLineType();
    }
  }
  const TColor OldPen = Canvas.Pen().Color, OldBrush = Canvas.Brush().Color;
  // With the pen in the brush's colour, Rectangle clears the background without a visible frame.
  Canvas.Pen().Color = Canvas.Brush().Color;
  if (L) {
    const TRect S{R.Left, R.Top, SampleWidth, R.Bottom};
    Canvas.Rectangle(S);
    Canvas.Pen().Color = OldPen;
    DrawLineTypePreview(&Canvas, S, L->Value());
  } else {
    Canvas.Rectangle(R);
  }
  // Both colours are restored before the text is drawn, so the name appears in the colours the
  // caller set.
  Canvas.Pen().Color = OldPen;
  Canvas.Brush().Color = OldBrush;
  VxTextRect(Canvas, TRect{SampleWidth, R.Top, R.Right, R.Bottom}, SampleWidth + 5, R.Top + 1,
             Value);
}

void TVxLineTypePropEditorEx::MeasureHeight(const std::string&, TVxCanvas& Canvas,
                                            int32_t& Height) {
  // The fixed sample text gives all rows the same height. The 2 extra pixels go with the text
  // starting 1 pixel below the row's top.
  Height = Canvas.TextHeight("Vx") + 2;
}

// Adds to the width passed in, so the caller must have set Width beforehand.
void TVxLineTypePropEditorEx::MeasureWidth(const std::string&, TVxCanvas& Canvas, int32_t& Width) {
  Width += Canvas.TextHeight("Vx");
}

// ---------------------------------------------------------------------------
// Colours

VX_DEFINE_DOC_EDITOR(TVxColorPropEditorEx, TVxTablePropEditorEx)
void TVxColorPropEditorEx::ListNames(TVxDocument* Doc, std::vector<std::string>& N) const {
  TableNames(Doc->Colors(), N);
}
TVxObject* TVxColorPropEditorEx::FindItem(TVxDocument* Doc, const std::string& Name) const {
  return Doc->Colors() ? Doc->Colors()->GetItemByName(Name) : nullptr;
}
std::string TVxColorPropEditorEx::ItemName(TVxObject* Item) const {
  return static_cast<TVxColor*>(Item)->Name();
}

void TVxColorPropEditorEx::BeginNames(const std::string* Name) const {
  FNamesName = Name;
  // With no key stored, the first entity always has its colour read, and an answer for an earlier
  // name cannot be reused.
  FLastKey.reset();
  FLastOther = false;
}

// Entities with equal colour keys share one answer, so a run of a thousand alike copies the colour
// and compares its name once. Both outcomes are remembered, agreement and difference.
bool TVxColorPropEditorEx::NameAgrees(int32_t i) const {
  const std::string* Name = FNamesName;
  const TVxEntity* E = OwnItemEntity(i, "Color");
  if (!E) {
    TVxObject* O = ItemAt(i);
    return !O || (Name && ItemName(O) == *Name);
  }
  // An entity always has its own colour.
  if (!Name) return false;
  const TVxEntity::TOwnColorKey K = E->OwnColorKey();
  if (K != FLastKey) {
    E->CopyOwnColorTo(FScratch);
    FLastKey = K;
    FLastOther = FScratch.Name() != *Name;
  }
  return !FLastOther;
}

const TVxColor* TVxColorPropEditorEx::CommonColor() const {
  return FCommon.Get([this] { return FindCommonColor(); });
}

// Compares the colours with SameColor instead of by name. Only a key that matched is remembered,
// since the first mismatch ends the search.
const TVxColor* TVxColorPropEditorEx::FindCommonColor() const {
  auto* First = static_cast<const TVxColor*>(ItemAt(0));
  if (!First) return nullptr;
  TVxColor Scratch;
  std::optional<TVxEntity::TOwnColorKey> Alike;
  for (int32_t i = 1; i < FPropCount; ++i) {
    if (const TVxEntity* E = OwnItemEntity(i, "Color")) {
      const TVxEntity::TOwnColorKey K = E->OwnColorKey();
      // An empty optional equals no key, so the first entity is always compared.
      if (K == Alike) continue;
      E->CopyOwnColorTo(Scratch);
      if (!First->SameColor(&Scratch)) return nullptr;
      Alike = K;
    } else if (!First->SameColor(static_cast<const TVxColor*>(ItemAt(i)))) {
      return nullptr;
    }
  }
  return First;
}

TVxPropAttributes TVxColorPropEditorEx::GetAttributes() {
  return TVxTablePropEditorEx::GetAttributes() | paOwnerDrawValues;
}

void TVxColorPropEditorEx::DrawValue(const std::string& Value, TVxCanvas& Canvas, bool Selected,
                                     const TRect& R) {
  // Kept apart from C because black is a real colour and cannot stand for none.
  bool Has = false;
  TColor C = clBlack;
  if (FPropCount > 0) {
    if (Upper(Value) != "BYLAYER") {
      if (TVxDocument* Doc = Document())
        if (auto* Item = static_cast<TVxColor*>(FindItem(Doc, Value))) {
          Has = true;
          C = Item->RGBValue();
        }
    } else if (const TVxColor* Common = CommonColor()) {
      Has = true;
      C = Common->RGBValue();
    }
  }
  // Makes the swatch area square, its side being the row's height: a row from 20 to 36 with Left 0
  // gives B = 16, and the swatch itself spans 1 to 15.
  const int32_t B = R.Left + (R.Bottom - R.Top);
  const TColor OldPen = Canvas.Pen().Color, OldBrush = Canvas.Brush().Color;
  Canvas.Pen().Color = Canvas.Brush().Color;
  if (!Has) {
    // Without a colour the whole row is cleared, yet the text still starts at B + 5, so the names
    // stay aligned.
    Canvas.Rectangle(R);
  } else {
    Canvas.Rectangle(R.Left, R.Top, B, R.Bottom);
    Canvas.Brush().Color = C;
    Canvas.Pen().Color = SwatchFrameColor(ColorToRGB(C), Selected);
    Canvas.Rectangle(R.Left + 1, R.Top + 1, B - 1, R.Bottom - 1);
  }
  Canvas.Pen().Color = OldPen;
  Canvas.Brush().Color = OldBrush;
  VxTextRect(Canvas, TRect{B, R.Top, R.Right, R.Bottom}, B + 5, R.Top + 1, Value);
}

void TVxColorPropEditorEx::MeasureHeight(const std::string&, TVxCanvas& Canvas, int32_t& Height) {
  Height = Canvas.TextHeight("Vx") + 2;
}

void TVxColorPropEditorEx::MeasureWidth(const std::string&, TVxCanvas& Canvas, int32_t& Width) {
  Width += Canvas.TextHeight("Vx");
}

// ---------------------------------------------------------------------------
// Line weights

VX_DEFINE_DOC_EDITOR(TVxLineWeightPropEditorEx, TVxPropEditor)

std::string TVxLineWeightPropEditorEx::GetValue() {
  if (FPropCount <= 0) return std::string();
  Scan();
  return FSameText ? FFirstText : std::string();
}

bool TVxLineWeightPropEditorEx::AllEqual() {
  if (FPropCount <= 1) return true;
  Scan();
  return FSameText;
}

// FAlike holds the weight met last and FFirstText the text all the others must match. A single
// object needs no further scan.
bool TVxLineWeightPropEditorEx::BeginScan() {
  FSameText = true;
  if (FPropCount <= 0) return false;
  FAlike = GetOrdValueAt(0);
  FFirstText = LineWeightToStr(static_cast<int32_t>(FAlike));
  return FPropCount > 1;
}

// Numbers are compared first, so text is made only when the weight changes: for 25, 25, 50 the
// second pair needs none. Different weights with the same text still count as equal.
bool TVxLineWeightPropEditorEx::ScanAt(int32_t i) {
  const int64_t W = GetOrdValueAt(i);
  if (W == FAlike) return true;
  FSameText = LineWeightToStr(static_cast<int32_t>(W)) == FFirstText;
  FAlike = W;
  return FSameText;
}

bool TVxLineWeightPropEditorEx::ScanRange(int32_t From, int32_t To) {
  // The pairs of the weight met last are passed over by the run reader.
  if (const TVxPropInfo* Info = SharedInfo(); Info && Info->Direct.OrdRun)
    From += static_cast<int32_t>(Info->Direct.OrdRun(SharedFrom(From), To - From, FAlike));
  // Only the run at the start of the range is skipped; the remaining pairs are tested one by one.
  for (int32_t i = From; i < To; ++i)
    if (!TVxLineWeightPropEditorEx::ScanAt(i)) return false;
  return true;
}

void TVxLineWeightPropEditorEx::GetValues(std::vector<std::string>& List) {
  // The texts come from a constant list, so they are made once for each editor and copied on later
  // calls.
  if (FCache.empty())
    for (TVxLineWeight W : LineWeightList) FCache.push_back(LineWeightToStr(W));
  List = FCache;
}

void TVxLineWeightPropEditorEx::SetValue(const std::string& Value) {
  if (FPropCount <= 0) return;
  TVxLineWeight W = 255;
  // W is set again because a failed conversion may have changed it. Unlike the table editors, this
  // one stores 255 for a text it cannot read and raises no error.
  if (!StrToLineWeight(Value, W)) W = 255;
  SetOrdValue(W);
}

TVxPropAttributes TVxLineWeightPropEditorEx::GetAttributes() {
  return paValueList | paMultiSelect | paListOnly | paOwnerDrawValues;
}

void TVxLineWeightPropEditorEx::DrawValue(const std::string& Value, TVxCanvas& Canvas, bool,
                                          const TRect& R) {
  TVxLineWeight W = 255;
  if (!StrToLineWeight(Value, W)) W = 255;
  const TColor OldPen = Canvas.Pen().Color, OldBrush = Canvas.Brush().Color;
  // The pen's width is saved with the colours, so that one set while the sample is drawn does not
  // carry over to the next row.
  const int32_t OldWidth = Canvas.Pen().Width;
  Canvas.Pen().Color = Canvas.Brush().Color;
  if (W == 255) {
    Canvas.Rectangle(R);
    Canvas.Pen().Color = OldPen;
    return;
  }
  const TRect S{R.Left, R.Top, SampleWidth, R.Bottom};
  Canvas.Rectangle(S);
  Canvas.Pen().Color = OldPen;
  DrawLineWeightPreview(&Canvas, S, LineWeightToPixels(W, 1));
  Canvas.Pen().Width = OldWidth;
  Canvas.Pen().Color = OldPen;
  Canvas.Brush().Color = OldBrush;
  VxTextRect(Canvas, TRect{SampleWidth, R.Top, R.Right, R.Bottom}, SampleWidth + 5, R.Top + 1,
             Value);
}

void TVxLineWeightPropEditorEx::MeasureHeight(const std::string&, TVxCanvas& Canvas,
                                              int32_t& Height) {
  Height = Canvas.TextHeight("Vx") + 2;
}

void TVxLineWeightPropEditorEx::MeasureWidth(const std::string&, TVxCanvas& Canvas,
                                             int32_t& Width) {
  Width += Canvas.TextHeight("Vx");
}

// ---------------------------------------------------------------------------
// Names of table items

VX_DEFINE_DOC_EDITOR(TVxTableItemNamePropEditor, TVxStringPropEditor)

namespace {

// The pointers refer to string literals, so copies of the struct stay valid.
struct TNameTexts {
  const char* Empty;
  const char* Taken;
  const char* Fixed;
};

// Whatever is neither a layer nor a line type, a null item included, gets the wording for styles.
TNameTexts NameTexts(const TVxObject* Item) {
  if (dynamic_cast<const TVxLayer*>(Item))
    return {"图层名称无效.\r\n\r\n图层名称必须至少包含一个字符.", "图层名称已经存在!",
            "不能重命名图层0."};
  if (dynamic_cast<const TVxLineType*>(Item))
    return {"线形名称无效.\r\n\r\n线形名称必须至少包含一个字符.", "线形名称已经存在!",
            "不能重命名 ByLayer、ByBlock 和连续线型."};
  return {"无效的样式名称!", "样式名称已经存在!", "不能重命名标准样式."};
}

}  // namespace

void TVxTableItemNamePropEditor::SetValue(const std::string& Value) {
  // Every item is checked before anything is written.
  for (int32_t i = 0; i < FPropCount; ++i) {
    TVxObject* Item = GetInstanceAt(i);
    const TNameTexts Texts = NameTexts(Item);
    // Trimming serves this test only; the name is looked up and passed on as it was typed.
    if (Trim(Value).empty()) throw EVxError(Texts.Empty);
    auto* Table = dynamic_cast<TVxTableBase*>(Item ? Item->Owner() : nullptr);
    if (!Table) continue;
    const int32_t Own = Table->IndexOf(Item);
    // Items before FirstRemovable are the table's fixed ones: if it is 1, index 0 is refused and
    // index 1 goes on.
    if (Own >= 0 && Own < Table->Layout().FirstRemovable) throw EVxError(Texts.Fixed);
    const int32_t Other = Table->IndexOfName(Value);
    // Finding the item itself is no conflict, so its present name may be entered again: with Own
    // 3, an Other of 3 or -1 passes and 5 is refused. Several items of a table cannot share one
    // name, so renaming more than one is always refused.
    if ((Other >= 0 && Other != Own) || FPropCount > 1) throw EVxError(Texts.Taken);
  }
  TVxStringPropEditor::SetValue(Value);
}

VX_DEFINE_DOC_EDITOR(TVxEntityFloatPropEditor, TVxFloatPropEditor)

void TVxEntityFloatPropEditor::SetValue(const std::string& Value) {
  long double V;
  // A text that cannot be read skips the trial and goes to the parent's SetValue as it is.
  if (ReadValue(Value, V))
    for (int32_t i = 0; i < FPropCount; ++i) {
      auto* E = dynamic_cast<TVxEntity*>(GetInstanceAt(i));
      // An entity already out of range is not tried; otherwise even an edit that brings it back
      // would be refused.
      if (!E || !VxBoundsFit(E->Bounds())) continue;
      std::unique_ptr<TVxEntity> Tried = E->Clone();
      if (!Tried) continue;
      VxSetFloatProp(Tried.get(), GetPropInfoAt(i), V);
      // The value is set on a clone, and all the objects are tried before the real write, so an
      // exception leaves the whole selection unchanged.
      if (!VxEditFits(E, *Tried, nullptr)) throw EVxError(VxValueOutOfRange);
    }
  TVxFloatPropEditor::SetValue(Value);
}

namespace {

// The group of Into that stands where Group stands among the groups of
// From (nullptr when Group is none of them).
template <class TOwner, class TInto>
TVxDimProp* SameGroup(const TOwner& From, const TVxObject* Group, TInto& Into) {
  // Groups are told apart by address. The matching group of the copy is needed because writing
  // through Group would change the original.
  if (Group == From.ConstLinesProp()) return Into.LinesProp();
  if (Group == From.ConstArrowsProp()) return Into.ArrowsProp();
  if (Group == From.ConstTextProp()) return Into.TextProp();
  if (Group == From.ConstUnitsProp()) return Into.UnitsProp();
  if (Group == From.ConstAltUnitsProp()) return Into.AltUnitsProp();
  return nullptr;
}

// Whether the property of Obj (a text style, a dimension style or a group
// of one, or a group of a dimension's own) at V keeps what is drawn with it
// within the range of doubles: the value is tried on a copy.
bool StyleValueFits(TVxObject* Obj, const TVxPropInfo* Info, long double V) {
  if (auto* S = dynamic_cast<TVxTextStyle*>(Obj)) {
    TVxTextStyle Trial;
    Trial.Assign(S);
    VxSetFloatProp(&Trial, Info, V);
    return VxTextStyleFits(S, Trial);
  }
  auto* Group = dynamic_cast<TVxDimProp*>(Obj);
  // A group may belong to a dimension or to a style. The dimension is tested first, and its trial
  // runs on a clone of the whole dimension.
  if (auto* D = dynamic_cast<TVxDimension*>(Group ? Group->Owner() : nullptr)) {
    if (!VxBoundsFit(D->Bounds())) return true;
    std::unique_ptr<TVxEntity> Copy = D->Clone();
    auto* C = dynamic_cast<TVxDimension*>(Copy.get());
    TVxDimProp* Into = C ? SameGroup(*D, Group, *C) : nullptr;
    // Where no trial can be made the answer is true, so the edit is not held back.
    if (!Into) return true;
    VxSetFloatProp(Into, Info, V);
    return VxEntityFits(*C);
  }
  // From here on the object is a dimension style or a group of one; anything else is accepted
  // untested.
  auto* S = dynamic_cast<TVxDimStyle*>(Group ? Group->Owner() : Obj);
  if (!S) return true;
  TVxDimStyle Trial;
  Trial.Assign(S);
  // The cast gives both branches a common pointer type, and the value lands either in the copy's
  // group or in the copied style.
  TVxObject* Into = Group ? static_cast<TVxObject*>(SameGroup(*S, Group, Trial)) : &Trial;
  if (!Into) return true;
  VxSetFloatProp(Into, Info, V);
  return VxDimStyleFits(S, Trial);
}

}  // namespace

VX_DEFINE_DOC_EDITOR(TVxStyleFloatPropEditor, TVxFloatPropEditor)

void TVxStyleFloatPropEditor::SetValue(const std::string& Value) {
  long double V;
  // As with entities, each object is tried first, so one refusal leaves the whole selection
  // unwritten.
  if (ReadValue(Value, V))
    for (int32_t i = 0; i < FPropCount; ++i)
      if (!StyleValueFits(GetInstanceAt(i), GetPropInfoAt(i), V)) throw EVxError(VxValueOutOfRange);
  TVxFloatPropEditor::SetValue(Value);
}

// ---------------------------------------------------------------------------
// Binding

TVxPropEditorClass VxDocEditorClass(TVxObject* Instance, const TVxPropInfo* PropInfo) {
  // The answer is nullptr when no editor here suits the property; the tests below run from the
  // most specific to the more general.
  if (!Instance || !PropInfo || !PropInfo->PropType) return nullptr;
  const TVxTypeInfo* T = PropInfo->PropType;
  const std::string& N = PropInfo->Name;
  const bool IsEntity = dynamic_cast<TVxEntity*>(Instance) != nullptr;
  if (T->Kind == tkClass) {
    // Type and property name must both match. Entity restricts a row further: a property named
    // Color on an object that is no entity gets no editor from this table.
    struct TRow {
      const char* TypeName;
      const char* PropName;
      bool Entity;  // the entity's own property of that type
      TVxPropEditorClass Editor;
    };
    const TRow Rows[] = {
        {"TVxDimStyle", "ActiveDimStyle", false, TVxDimStylePropEditorEx::StaticClass()},
        {"TVxTextStyle", "ActiveTextStyle", false, TVxTextStylePropEditorEx::StaticClass()},
        {"TVxColor", "ActiveColor", false, TVxColorPropEditorEx::StaticClass()},
        {"TVxLineType", "ActiveLineType", false, TVxLineTypePropEditorEx::StaticClass()},
        {"TVxLayer", "ActiveLayer", false, TVxLayerPropEditorEx::StaticClass()},
        {"TVxLayout", "ActiveLayout", false, TVxLayoutPropEditorEx::StaticClass()},
        {"TVxColor", "Color", true, TVxColorPropEditorEx::StaticClass()},
        {"TVxLineType", "LineType", true, TVxLineTypePropEditorEx::StaticClass()},
        {"TVxLayer", "Layer", true, TVxLayerPropEditorEx::StaticClass()},
    };
    for (const TRow& R : Rows)
      if (T->Name == R.TypeName && N == R.PropName && (!R.Entity || IsEntity)) return R.Editor;
    return nullptr;
  }
  // Only writable properties need the range trial. Entities are tested before the styles and their
  // groups.
  if (T->Kind == tkFloat && IsEntity && PropInfo->HasWriter)
    return TVxEntityFloatPropEditor::StaticClass();
  if (T->Kind == tkFloat && PropInfo->HasWriter &&
      (dynamic_cast<TVxTextStyle*>(Instance) || dynamic_cast<TVxDimStyle*>(Instance) ||
       dynamic_cast<TVxDimProp*>(Instance)))
    return TVxStyleFloatPropEditor::StaticClass();
  // Any one of the three names is enough, so a plain integer property called LineWeight gets this
  // editor too.
  if (T->Kind == tkInteger &&
      (T->Name == "TVxLineWeight" || N == "LineWeight" || N == "ActiveLineWeight"))
    return TVxLineWeightPropEditorEx::StaticClass();
  if ((T->Kind == tkString || T->Kind == tkLString || T->Kind == tkWString) && N == "Name" &&
      dynamic_cast<TVxTableItem*>(Instance) && PropInfo->HasWriter)
    return TVxTableItemNamePropEditor::StaticClass();
  return nullptr;
}

// ---------------------------------------------------------------------------
// Stored values

namespace {

// The cast is unchecked, so readers that use it may be registered only under TVxEntity's
// meta-object.
const TVxEntity* AsEntity(const TVxObject* O) { return static_cast<const TVxEntity*>(O); }

// ID is read from TVxObject itself, which is why it alone is registered for that class.
int64_t ReadID(const TVxObject* O) { return O->ID(); }
const std::string& ReadKey(const TVxObject* O) { return AsEntity(O)->Key(); }
double ReadLineTypeScale(const TVxObject* O) { return AsEntity(O)->LineTypeScale(); }
int64_t ReadLineWeight(const TVxObject* O) { return static_cast<int>(AsEntity(O)->LineWeight()); }
int64_t ReadPenStyle(const TVxObject* O) { return static_cast<int>(AsEntity(O)->PenStyle()); }
int64_t ReadUsePenStyle(const TVxObject* O) { return AsEntity(O)->UsePenStyle(); }
int64_t ReadVisible(const TVxObject* O) { return AsEntity(O)->GetVisible(); }

}  // namespace

void VxRegisterDrawingReaders() {
  // The initialiser of a local static runs once, so repeated calls do not register the readers
  // again.
  static const bool Done = [] {
    const QMetaObject* Object = &TVxObject::staticMetaObject;
    const QMetaObject* Entity = &TVxEntity::staticMetaObject;
    VxRegisterDirectReader(Object, "ID", VxOrdReader<ReadID>());
    VxRegisterDirectReader(Entity, "Key", VxStrReader<ReadKey>());
    VxRegisterDirectReader(Entity, "LineTypeScale", VxFloatReader<ReadLineTypeScale>());
    VxRegisterDirectReader(Entity, "LineWeight", VxOrdReader<ReadLineWeight>());
    VxRegisterDirectReader(Entity, "PenStyle", VxOrdReader<ReadPenStyle>());
    VxRegisterDirectReader(Entity, "UsePenStyle", VxOrdReader<ReadUsePenStyle>());
    VxRegisterDirectReader(Entity, "Visible", VxOrdReader<ReadVisible>());
    return true;
  }();
  (void)Done;
}
