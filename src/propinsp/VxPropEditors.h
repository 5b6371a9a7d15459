// Property editors: a property editor stands for one published property of
// a list of objects.  It turns the property's value into a text, applies a
// text typed or picked by the user to every object, offers a value list,
// draws values, opens a dialog and creates nested editors for the parts of
// a value (the fields of a referenced object, the elements of a set, the
// type of a variant).
//
// This unit holds the base class and its contract, the nested editor, the
// attribute set, BuildPropEditors (the editors of the properties common to
// several objects), the standard editors, and the choice of an editor class
// for a property: a host's answer first, then the table of property types
// (VxRegisterPropEditor adds rows to it), then the type kind.
#pragma once

#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VxGraphics.h"
#include "VxTypeInfo.h"

class TVxCanvas;
class TVxObject;
class TVxPropEditor;

// ---------------------------------------------------------------------------
// Attributes

enum TVxPropAttribute : uint16_t {
  paValueList = 1,
  paSubProperties = 2,
  paDialog = 4,
  paMultiSelect = 8,
  paSortList = 16,
  paReadOnly = 32,
  paVolatileSubProperties = 64,
  paNotNestable = 128,
  paAutoUpdate = 256,
  paOwnerDrawValues = 512,
  paComponentRef = 1024,
  paListOnly = 2048
};
using TVxPropAttributes = uint16_t;

// ---------------------------------------------------------------------------
// Editor classes: the class reference of an editor with its virtual
// constructor (nullptr for nested editors, which their parent creates).

struct TVxPropEditorClassInfo;
using TVxPropEditorClass = const TVxPropEditorClassInfo*;
struct TVxPropEditorClassInfo {
  const char* ClassName;
  TVxPropEditorClass Parent;
  std::unique_ptr<TVxPropEditor> (*Create)(void* Owner, int32_t PropCount);
  bool InheritsFrom(TVxPropEditorClass Base) const;
};

using TVxPropEditorList = std::vector<std::unique_ptr<TVxPropEditor>>;
// The editor class of one object's property; nullptr leaves it out.
using TVxGetEditorClassFunc =
    std::function<TVxPropEditorClass(TVxObject* Instance, const TVxPropInfo* PropInfo)>;

// One object and the information of its edited property.
struct TVxInstProp {
  TVxObject* Instance = nullptr;
  const TVxPropInfo* PropInfo = nullptr;
};

// The objects of editors made together (BuildPropEditors), shared by them:
// the objects in order, the index of each object's class (empty when all
// are of one class) and the number of objects of each class.  Each editor
// holds the information of its property per class.
struct TVxSharedObjects {
  std::vector<TVxObject*> Objects;
  std::vector<uint32_t> ClassOf;
  std::vector<int32_t> ClassCount;
};

using TVxPropModifiedEvent = std::function<void(TVxPropEditor* Sender)>;
using TVxPropGetComponentHook =
    std::function<void(TVxPropEditor* Sender, const std::string& Name, TVxObject*& Component)>;
using TVxPropGetComponentNamesHook = std::function<void(
    TVxPropEditor* Sender, const TVxTypeInfo* Class, std::vector<std::string>& Result)>;
using TVxPropGetComponentNameHook =
    std::function<void(TVxPropEditor* Sender, TVxObject* Component, std::string& Name)>;

// Declares the class reference of an editor class.
#define VX_PROP_EDITOR                     \
 public:                                   \
  static TVxPropEditorClass StaticClass(); \
  TVxPropEditorClass ClassType() const override { return StaticClass(); }

// Writes a text clipped to R at (X, Y), the cell filled with the brush.
void VxTextRect(TVxCanvas& Canvas, const TRect& R, int32_t X, int32_t Y, const std::string& Text);

// ---------------------------------------------------------------------------
// The base editor

class TVxPropEditor {
 public:
  TVxPropEditor(void* AOwner, int32_t APropCount);
  virtual ~TVxPropEditor();
  TVxPropEditor(const TVxPropEditor&) = delete;
  TVxPropEditor& operator=(const TVxPropEditor&) = delete;

  static TVxPropEditorClass StaticClass();
  virtual TVxPropEditorClass ClassType() const { return StaticClass(); }

  // --- Virtual operations
  // The type information of the property (of the first pair).
  virtual const TVxTypeInfo* GetPropType();
  // Draws a value: the text clipped to R at (left + 1, top + 1).
  virtual void DrawValue(const std::string& Value, TVxCanvas& Canvas, bool Selected,
                         const TRect& R);
  // Height of one drop-down entry (the caller passes the list's item
  // height); width: the editor adds what it draws before the text.
  virtual void MeasureHeight(const std::string& Value, TVxCanvas& Canvas, int32_t& Height);
  virtual void MeasureWidth(const std::string& Value, TVxCanvas& Canvas, int32_t& Width);
  // The value text; "(Unknown)" here.
  virtual std::string GetValue();
  // Applies a text to every object; ignored here.
  virtual void SetValue(const std::string& Value);
  virtual TVxPropAttributes GetAttributes();
  // Appends the value list.
  virtual void GetValues(std::vector<std::string>& List);
  // Appends newly created child editors (the caller owns them).
  virtual void GetProperties(TVxPropEditorList& Result, bool Sort,
                             const TVxGetEditorClassFunc& GetEditorClass);
  // The caption of the row: the property's name.
  virtual std::string GetName();
  // True when all objects hold the same value; here only for one object.
  virtual bool AllEqual();
  // Runs the editor's dialog; nothing here.
  virtual void Edit();

  // --- Values of pair i
  int64_t GetOrdValueAt(int32_t Index) const;
  int64_t GetInt64ValueAt(int32_t Index) const;
  long double GetFloatValueAt(int32_t Index) const;
  std::string GetStrValueAt(int32_t Index) const;
  QVariant GetVarValueAt(int32_t Index) const;
  TVxObject* GetObjValueAt(int32_t Index) const;
  // A pair that was never set has neither object nor property.
  const TVxPropInfo* GetPropInfoAt(int32_t Index) const {
    if (!FShared) return FPropList ? FPropList[Index].PropInfo : nullptr;
    return FClassInfos[FShared->ClassOf.empty() ? 0 : FShared->ClassOf[Index]];
  }
  TVxObject* GetInstanceAt(int32_t Index) const {
    if (!FShared) return FPropList ? FPropList[Index].Instance : nullptr;
    return FShared->Objects[Index];
  }
  int64_t GetOrdValue() const { return GetOrdValueAt(0); }
  long double GetFloatValue() const { return GetFloatValueAt(0); }
  std::string GetStrValue() const { return GetStrValueAt(0); }
  QVariant GetVarValue() const { return GetVarValueAt(0); }
  // Writers to every pair in order, each followed by Modified; a writer
  // that fails stops there and the error propagates.
  void SetOrdValue(int64_t Value);
  void SetInt64Value(int64_t Value);
  void SetFloatValue(long double Value);
  void SetStrValue(const std::string& Value);
  void SetVarValue(const QVariant& Value);
  void SetObjValue(TVxObject* Value);

  void Modified();
  void SetPropEntry(int32_t Index, TVxObject* Instance, const TVxPropInfo* PropInfo);
  // Takes the pairs from the shared objects and the information of the
  // property per class of object (no more pairs than objects).
  void SharePropEntries(std::shared_ptr<const TVxSharedObjects> Objects,
                        std::vector<const TVxPropInfo*> ClassInfos);
  // GetValue when AllEqual, else empty: what a row shows.
  virtual std::string GetVisibleValue();
  // True when the property of any pair has no writer.
  bool IsAnyReadOnly() const { return FReadOnlyCount > 0; }

  // --- The common value, found in one pass over the pairs
  // An editor that compares its pairs (AllEqual, the value it shows, the
  // attributes that depend on all pairs) does so as a scan: BeginScan reads
  // the first pair (false: nothing to scan), then ScanAt is called for
  // pairs 1, 2, ... in order until it answers false (no later pair can
  // change the answers) or the pairs end.  VxSettleEditors scans several
  // editors in one pass over their objects; their answers then stand until
  // Unsettle.  An editor that is not settled scans by itself when asked.
  virtual bool BeginScan() { return false; }
  virtual bool ScanAt(int32_t Index);
  // ScanAt for pairs From to To - 1 in order, until one answers false
  // (then false); an editor may read a run of pairs faster by itself.
  virtual bool ScanRange(int32_t From, int32_t To);
  bool Settled() const { return FSettled; }
  void Unsettle() { FSettled = false; }
  TVxObject* GetComponent(const std::string& Name);
  std::string GetComponentName(TVxObject* Component);
  void GetComponentNames(const TVxTypeInfo* Class, std::vector<std::string>& List);

  int32_t PropCount() const { return FPropCount; }
  void* Owner() const { return FOwner; }

  TVxPropModifiedEvent OnModified;
  TVxPropGetComponentHook OnGetComponent;
  TVxPropGetComponentNamesHook OnGetComponentNames;
  TVxPropGetComponentNameHook OnGetComponentName;

 protected:
  // Nested editors share their parent's pairs.
  explicit TVxPropEditor(TVxPropEditor* Parent);

  // Makes the answers of the scan current: a scan of every pair unless the
  // editor is settled.
  void Scan();
  // The property of every pair when the pairs are shared objects that all
  // have the same (the objects then are the pairs' instances in order),
  // otherwise nullptr.
  const TVxPropInfo* SharedInfo() const;
  // The shared objects from pair Index on (see SharedInfo).
  TVxObject* const* SharedFrom(int32_t Index) const { return FShared->Objects.data() + Index; }

  // The pairs: a list (the editor's own, made at the first SetPropEntry,
  // or its parent's), or the shared objects with the property per class.
  TVxInstProp* FPropList = nullptr;
  std::shared_ptr<const TVxSharedObjects> FShared;
  std::vector<const TVxPropInfo*> FClassInfos;
  int32_t FPropCount = 0;
  void* FOwner = nullptr;

 private:
  friend void VxSettleEditors(const std::vector<TVxPropEditor*>& Editors);

  static int32_t IsReadOnly(const TVxPropInfo* Info) { return !Info || !Info->HasWriter ? 1 : 0; }

  std::unique_ptr<TVxInstProp[]> FOwnedList;
  // The pairs whose property has no writer (or no property).
  int32_t FReadOnlyCount = 0;
  bool FSettled = false;
};

// Scans the editors (see TVxPropEditor::BeginScan) in one pass over the
// pairs, a block of pairs at a time: a block of every editor before the
// next block of any, so that each object is fetched once for all of its
// properties.  Editors already settled are left as they are.
void VxSettleEditors(const std::vector<TVxPropEditor*>& Editors);

// An editor of a part of its parent's value: same objects, same property.
class TVxNestedPropEditor : public TVxPropEditor {
  VX_PROP_EDITOR
  explicit TVxNestedPropEditor(TVxPropEditor* AParent);
  TVxPropEditor* Parent() const { return FParent; }
  std::string GetName() override;

 private:
  TVxPropEditor* FParent;
};

// ---------------------------------------------------------------------------
// The scan of an editor whose pairs agree when each holds the first pair's
// value.  TKind gives the value's type (TValue), how pair i is read
// (Read), optionally how it is compared with the first value (Agrees;
// otherwise Read and ==) and the property's reader of a run of shared
// objects that hold a value (Run, a member of TVxDirectReader).

template <class TKind>
class TVxSameValuePropEditor : public TVxPropEditor {
 public:
  using TValue = typename TKind::TValue;
  using TVxPropEditor::TVxPropEditor;

  bool AllEqual() override {
    if (FPropCount <= 1) return true;
    Scan();
    return FSame;
  }
  bool BeginScan() override {
    FSame = true;
    if (FPropCount <= 1) return false;
    FFirst = TKind::Read(*this, 0);
    return true;
  }
  bool ScanAt(int32_t Index) override { return FSame = Agrees(Index); }
  bool ScanRange(int32_t From, int32_t To) override {
    // The pairs that agree are passed over by the run reader; the first
    // other one (if any) is read as a single pair.
    if constexpr (requires { TKind::Run; })
      if (const TVxPropInfo* Info = SharedInfo(); Info && Info->Direct.*TKind::Run)
        From +=
            static_cast<int32_t>((Info->Direct.*TKind::Run)(SharedFrom(From), To - From, FFirst));
    for (int32_t i = From; i < To; ++i)
      if (!Agrees(i)) return FSame = false;
    return true;
  }

 private:
  bool Agrees(int32_t Index) const {
    if constexpr (requires { TKind::Agrees(*this, Index, FFirst); })
      return TKind::Agrees(*this, Index, FFirst);
    else
      return TKind::Read(*this, Index) == FFirst;
  }

  // The first pair's value; whether every pair scanned so far holds it.
  TValue FFirst{};
  bool FSame = true;
};

struct TVxOrdinalScan {
  using TValue = int64_t;
  static TValue Read(const TVxPropEditor& E, int32_t i) { return E.GetOrdValueAt(i); }
  static constexpr auto Run = &TVxDirectReader::OrdRun;
};
struct TVxFloatScan {
  using TValue = long double;
  static TValue Read(const TVxPropEditor& E, int32_t i) { return E.GetFloatValueAt(i); }
  static constexpr auto Run = &TVxDirectReader::FloatRun;
};
struct TVxInt64Scan {
  using TValue = int64_t;
  static TValue Read(const TVxPropEditor& E, int32_t i) { return E.GetInt64ValueAt(i); }
};
struct TVxStringScan {
  using TValue = std::string;
  static TValue Read(const TVxPropEditor& E, int32_t i) { return E.GetStrValueAt(i); }
  // A stored text is compared where it is, without a copy.
  static bool Agrees(const TVxPropEditor& E, int32_t i, const std::string& First);
  static constexpr auto Run = &TVxDirectReader::StrRun;
};

// ---------------------------------------------------------------------------
// Standard editors

class TVxOrdinalPropEditor : public TVxSameValuePropEditor<TVxOrdinalScan> {
  VX_PROP_EDITOR
  using TVxSameValuePropEditor::TVxSameValuePropEditor;
};

class TVxIntegerPropEditor : public TVxOrdinalPropEditor {
  VX_PROP_EDITOR
  using TVxOrdinalPropEditor::TVxOrdinalPropEditor;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
};

class TVxCharPropEditor : public TVxOrdinalPropEditor {
  VX_PROP_EDITOR
  using TVxOrdinalPropEditor::TVxOrdinalPropEditor;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
};

class TVxEnumPropEditor : public TVxOrdinalPropEditor {
  VX_PROP_EDITOR
  using TVxOrdinalPropEditor::TVxOrdinalPropEditor;
  TVxPropAttributes GetAttributes() override;
  std::string GetValue() override;
  void GetValues(std::vector<std::string>& List) override;
  void SetValue(const std::string& Value) override;
};

class TVxFloatPropEditor : public TVxSameValuePropEditor<TVxFloatScan> {
  VX_PROP_EDITOR
  using TVxSameValuePropEditor::TVxSameValuePropEditor;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
  // The number a text gives (plain decimal notation, finite); False for
  // none.
  static bool ReadValue(const std::string& Value, long double& V);
};

class TVxInt64PropEditor : public TVxSameValuePropEditor<TVxInt64Scan> {
  VX_PROP_EDITOR
  using TVxSameValuePropEditor::TVxSameValuePropEditor;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
};

class TVxStringPropEditor : public TVxSameValuePropEditor<TVxStringScan> {
  VX_PROP_EDITOR
  using TVxSameValuePropEditor::TVxSameValuePropEditor;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
};

class TVxComponentNamePropEditor : public TVxStringPropEditor {
  VX_PROP_EDITOR
  using TVxStringPropEditor::TVxStringPropEditor;
  TVxPropAttributes GetAttributes() override;
};

class TVxCaptionPropEditor : public TVxStringPropEditor {
  VX_PROP_EDITOR
  using TVxStringPropEditor::TVxStringPropEditor;
  TVxPropAttributes GetAttributes() override;
};

class TVxFontNamePropEditor : public TVxStringPropEditor {
  VX_PROP_EDITOR
  using TVxStringPropEditor::TVxStringPropEditor;
  TVxPropAttributes GetAttributes() override;
  void GetValues(std::vector<std::string>& List) override;
};

class TVxImeNamePropEditor : public TVxStringPropEditor {
  VX_PROP_EDITOR
  using TVxStringPropEditor::TVxStringPropEditor;
  TVxPropAttributes GetAttributes() override;
  void GetValues(std::vector<std::string>& List) override;
};

class TVxSetPropEditor : public TVxOrdinalPropEditor {
  VX_PROP_EDITOR
  using TVxOrdinalPropEditor::TVxOrdinalPropEditor;
  TVxPropAttributes GetAttributes() override;
  std::string GetValue() override;
  void GetProperties(TVxPropEditorList& Result, bool Sort,
                     const TVxGetEditorClassFunc& GetEditorClass) override;
};

// One element of a set, shown as a Boolean.
class TVxSetElemPropEditor : public TVxNestedPropEditor {
  VX_PROP_EDITOR
  TVxSetElemPropEditor(TVxPropEditor* AParent, int32_t AElement);
  int32_t Element() const { return FElement; }
  bool AllEqual() override;
  TVxPropAttributes GetAttributes() override;
  std::string GetName() override;
  const TVxTypeInfo* GetPropType() override;
  std::string GetValue() override;
  void GetValues(std::vector<std::string>& List) override;
  void SetValue(const std::string& Value) override;

 private:
  bool Has(int32_t Index) const;
  int32_t FElement;
};

class TVxClassPropEditor : public TVxPropEditor {
  VX_PROP_EDITOR
  using TVxPropEditor::TVxPropEditor;
  TVxPropAttributes GetAttributes() override;
  std::string GetValue() override;
  void GetProperties(TVxPropEditorList& Result, bool Sort,
                     const TVxGetEditorClassFunc& GetEditorClass) override;
};

class TVxFontPropEditor : public TVxClassPropEditor {
  VX_PROP_EDITOR
  using TVxClassPropEditor::TVxClassPropEditor;
  TVxPropAttributes GetAttributes() override;
  void Edit() override;
};

class TVxStringsPropEditor : public TVxClassPropEditor {
  VX_PROP_EDITOR
  using TVxClassPropEditor::TVxClassPropEditor;
  TVxPropAttributes GetAttributes() override;
  void Edit() override;
};

class TVxComponentPropEditor : public TVxPropEditor {
  VX_PROP_EDITOR
  using TVxPropEditor::TVxPropEditor;
  bool AllEqual() override;
  TVxPropAttributes GetAttributes() override;
  std::string GetValue() override;
  void GetValues(std::vector<std::string>& List) override;
  void SetValue(const std::string& Value) override;
  void GetProperties(TVxPropEditorList& Result, bool Sort,
                     const TVxGetEditorClassFunc& GetEditorClass) override;
};

class TVxVariantPropEditor : public TVxPropEditor {
  VX_PROP_EDITOR
  using TVxPropEditor::TVxPropEditor;
  TVxPropAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
  void GetProperties(TVxPropEditorList& Result, bool Sort,
                     const TVxGetEditorClassFunc& GetEditorClass) override;
};

// The "Type" row of a variant.
class TVxVariantTypePropEditor : public TVxNestedPropEditor {
  VX_PROP_EDITOR
  using TVxNestedPropEditor::TVxNestedPropEditor;
  bool AllEqual() override;
  TVxPropAttributes GetAttributes() override;
  std::string GetName() override;
  std::string GetValue() override;
  void GetValues(std::vector<std::string>& List) override;
  void SetValue(const std::string& Value) override;
};

class TVxDatePropEditor : public TVxPropEditor {
  VX_PROP_EDITOR
  using TVxPropEditor::TVxPropEditor;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
};

class TVxTimePropEditor : public TVxPropEditor {
  VX_PROP_EDITOR
  using TVxPropEditor::TVxPropEditor;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
};

class TVxDateTimePropEditor : public TVxPropEditor {
  VX_PROP_EDITOR
  using TVxPropEditor::TVxPropEditor;
  std::string GetValue() override;
  void SetValue(const std::string& Value) override;
};

class TVxColorPropEditor : public TVxIntegerPropEditor {
  VX_PROP_EDITOR
  using TVxIntegerPropEditor::TVxIntegerPropEditor;
  TVxPropAttributes GetAttributes() override;
  std::string GetValue() override;
  void GetValues(std::vector<std::string>& List) override;
  void SetValue(const std::string& Value) override;
  void Edit() override;
  void DrawValue(const std::string& Value, TVxCanvas& Canvas, bool Selected,
                 const TRect& R) override;
  void MeasureHeight(const std::string& Value, TVxCanvas& Canvas, int32_t& Height) override;
  void MeasureWidth(const std::string& Value, TVxCanvas& Canvas, int32_t& Width) override;

 private:
  std::vector<std::string>* FValues = nullptr;  // the list being filled
};

class TVxCursorPropEditor : public TVxIntegerPropEditor {
  VX_PROP_EDITOR
  using TVxIntegerPropEditor::TVxIntegerPropEditor;
  TVxPropAttributes GetAttributes() override;
  std::string GetValue() override;
  void GetValues(std::vector<std::string>& List) override;
  void SetValue(const std::string& Value) override;
  void DrawValue(const std::string& Value, TVxCanvas& Canvas, bool Selected,
                 const TRect& R) override;
  void MeasureHeight(const std::string& Value, TVxCanvas& Canvas, int32_t& Height) override;
  void MeasureWidth(const std::string& Value, TVxCanvas& Canvas, int32_t& Width) override;

 private:
  std::vector<std::string>* FValues = nullptr;
};

class TVxFontCharsetPropEditor : public TVxIntegerPropEditor {
  VX_PROP_EDITOR
  using TVxIntegerPropEditor::TVxIntegerPropEditor;
  TVxPropAttributes GetAttributes() override;
  std::string GetValue() override;
  void GetValues(std::vector<std::string>& List) override;
  void SetValue(const std::string& Value) override;

 private:
  std::vector<std::string>* FValues = nullptr;
};

class TVxModalResultPropEditor : public TVxIntegerPropEditor {
  VX_PROP_EDITOR
  using TVxIntegerPropEditor::TVxIntegerPropEditor;
  TVxPropAttributes GetAttributes() override;
  std::string GetValue() override;
  void GetValues(std::vector<std::string>& List) override;
  void SetValue(const std::string& Value) override;
};

class TVxTabOrderPropEditor : public TVxIntegerPropEditor {
  VX_PROP_EDITOR
  using TVxIntegerPropEditor::TVxIntegerPropEditor;
  TVxPropAttributes GetAttributes() override;
};

class TVxShortCutPropEditor : public TVxOrdinalPropEditor {
  VX_PROP_EDITOR
  using TVxOrdinalPropEditor::TVxOrdinalPropEditor;
  TVxPropAttributes GetAttributes() override;
  std::string GetValue() override;
  void GetValues(std::vector<std::string>& List) override;
  void SetValue(const std::string& Value) override;
};

class TVxPenStylePropEditor : public TVxEnumPropEditor {
  VX_PROP_EDITOR
  using TVxEnumPropEditor::TVxEnumPropEditor;
  TVxPropAttributes GetAttributes() override;
  void DrawValue(const std::string& Value, TVxCanvas& Canvas, bool Selected,
                 const TRect& R) override;
  void MeasureHeight(const std::string& Value, TVxCanvas& Canvas, int32_t& Height) override;
  void MeasureWidth(const std::string& Value, TVxCanvas& Canvas, int32_t& Width) override;
};

class TVxBrushStylePropEditor : public TVxEnumPropEditor {
  VX_PROP_EDITOR
  using TVxEnumPropEditor::TVxEnumPropEditor;
  TVxPropAttributes GetAttributes() override;
  void DrawValue(const std::string& Value, TVxCanvas& Canvas, bool Selected,
                 const TRect& R) override;
  void MeasureHeight(const std::string& Value, TVxCanvas& Canvas, int32_t& Height) override;
  void MeasureWidth(const std::string& Value, TVxCanvas& Canvas, int32_t& Width) override;
};

// ---------------------------------------------------------------------------
// Text forms shared with other editors

// The colour identifier of a colour ("clRed"), empty when it has none.
std::string VxColorToIdent(TColor Color);
// The colour of an identifier (without regard to case); False when unknown.
bool VxIdentToColor(const std::string& Ident, TColor& Color);
// The frame colour of a colour swatch: black when any of red, green or blue
// exceeds 192, else white when selected, else the colour itself.
TColor SwatchFrameColor(TColor RGBColor, bool Selected);
// The text of a shortcut ("Ctrl+A", "Shift+F3"); empty for 0.
std::string VxShortCutToText(uint16_t ShortCut);
// The shortcut of a text; False when it does not parse.
bool VxTextToShortCut(const std::string& Text, uint16_t& ShortCut);

// ---------------------------------------------------------------------------
// Building the editors of several objects

// A run of objects of one class in a list of objects: the class (the
// objects' MetaObject()) and the number of objects.
struct TVxClassRun {
  const QMetaObject* Meta = nullptr;
  size_t Count = 0;
};
using TVxClassRuns = std::vector<TVxClassRun>;

// Appends to Result the editors of the published properties (of the kinds
// in Kinds) common to all Objects: same name without regard to case and the
// same type, and the same editor class for every object.  With ByClass
// the editor class of a property is asked once per class of object (with
// the first object of that class), for choices that depend on the class
// alone.  The editors are settled together (VxSettleEditors); with
// KeepSettled they are handed over settled, and the caller unsettles each
// once it has read what it shows.  Runs, when given and covering exactly
// the objects, are their classes in order: the objects are not asked.
void BuildPropEditors(void* Owner, const std::vector<TVxObject*>& Objects, TVxTypeKinds Kinds,
                      bool Sort, TVxPropEditorList& Result,
                      const TVxGetEditorClassFunc& GetEditorClass, bool Nested,
                      bool ByClass = false, bool KeepSettled = false,
                      const TVxClassRuns* Runs = nullptr);

// ---------------------------------------------------------------------------
// Choosing an editor class

// The property kinds an inspector shows.
enum TVxPropertyInspectorPropKind : uint8_t { pkProperties, pkEvents, pkReadOnly };
using TVxPropertyInspectorPropKinds = uint8_t;  // bit k stands for kind k
inline constexpr TVxPropertyInspectorPropKinds pkDefault = (1 << pkProperties) | (1 << pkReadOnly);

// A host's choice, asked first (nullptr leaves the choice to the rules).
using TVxPropGetEditorClassHook = std::function<void(
    TVxObject* Instance, const TVxPropInfo* PropInfo, TVxPropEditorClass& Class)>;
// May exclude a property.
using TVxPropFilterHook =
    std::function<void(TVxObject* Instance, const TVxPropInfo* PropInfo, bool& Include)>;

// The editor class of a property by the table of property types (first
// matching row) and then by its type kind.
TVxPropEditorClass VxStdEditorClass(const TVxPropInfo* PropInfo);
// The whole selection rule: the host's answer, the kind filter, the
// reader/writer filter, the property filter, then VxStdEditorClass.
TVxPropEditorClass VxSelectEditorClass(TVxObject* Instance, const TVxPropInfo* PropInfo,
                                       TVxPropertyInspectorPropKinds Kinds,
                                       const TVxPropGetEditorClassHook& GetEditorClass,
                                       const TVxPropFilterHook& FilterProp);
// Adds a row to the table of property types, after the standard rows: a
// property of type Type (or, with Descendants, of a class descending from
// it) gets Editor.
void VxRegisterPropEditor(const TVxTypeInfo* Type, bool Descendants, TVxPropEditorClass Editor);
// Takes the row of Type and Editor added last out of the table again (a
// registration that lasts a while only, as a test's).
void VxUnregisterPropEditor(const TVxTypeInfo* Type, TVxPropEditorClass Editor);
