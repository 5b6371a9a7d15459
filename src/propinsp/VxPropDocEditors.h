// Property editors that know the drawing document: properties whose values
// are items of the document's symbol tables (dimension and text styles,
// layers, layouts, line types, colours) list the names of the table's
// items, show and apply a value by item name and draw colour swatches and
// line-type samples; line weights list their 27 standard texts and draw
// weight samples.  The standard choice of an editor never picks them: a
// host binds them with VxDocEditorClass (the properties panel does so
// through the inspector's OnGetEditorClass).
//
// Also here: the editor of the Name of a table item, which refuses an
// empty name and a name another item of the same table already has, as
// the table dialogs do.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "VxColors.h"
#include "VxEntity.h"
#include "VxPropEditors.h"

class TVxColor;
class TVxDocument;
class TVxEntity;
class TVxLineType;

// A value worked out once while no object changes (TVxObject's change
// generation stays): every paint of a row may ask for it.
template <class T>
class TVxUntilChange {
 public:
  template <class TFind>
  T Get(TFind&& Find) const {
    if (FKnown && FAt == TVxObject::ChangeGeneration()) return FValue;
    FValue = Find();
    FAt = TVxObject::ChangeGeneration();
    FKnown = true;
    return FValue;
  }

 private:
  mutable T FValue{};
  mutable uint64_t FAt = 0;
  mutable bool FKnown = false;
};

// The base of the six table editors: a pick list of item names.  Concrete
// editors name their table and how an item's name is read.
class TVxTablePropEditorEx : public TVxPropEditor {
  VX_PROP_EDITOR
  using TVxPropEditor::TVxPropEditor;
  // Empty without objects; the name of the first object's item (empty for
  // none); empty when a later non-nil item has another name.
  std::string GetValue() override;
  bool AllEqual() override;
  // GetValue (empty unless all agree).
  std::string GetVisibleValue() override { return GetValue(); }
  // The names of all items of the first object's document table.
  void GetValues(std::vector<std::string>& List) override;
  // The item of that name in the first object's document, written into
  // every object; an unknown name is refused.
  void SetValue(const std::string& Value) override;
  TVxPropAttributes GetAttributes() override;
  // The referenced items' own properties (when all objects share one).
  void GetProperties(TVxPropEditorList& Result, bool Sort,
                     const TVxGetEditorClassFunc& GetEditorClass) override;
  // Whether the pairs agree on the item's name (see FirstOtherName) and
  // whether they all refer to the first pair's item.
  bool BeginScan() override;
  bool ScanAt(int32_t Index) override;
  bool ScanRange(int32_t From, int32_t To) override;

 protected:
  TVxDocument* Document() const;
  // The item names of the document's table in table order.
  virtual void ListNames(TVxDocument* Doc, std::vector<std::string>& Names) const = 0;
  // The item of a name, nullptr when absent.
  virtual TVxObject* FindItem(TVxDocument* Doc, const std::string& Name) const = 0;
  // The name shown for an item.
  virtual std::string ItemName(TVxObject* Item) const = 0;
  // The item pair i refers to.
  virtual TVxObject* ItemAt(int32_t Index) const { return GetObjValueAt(Index); }
  // The first pair after the first whose item is there and is named other
  // than Name (without Name: whose item is there); -1 when there is none.
  // Pairs that refer to the item named last are not named again.
  int32_t FirstOtherName(const std::string* Name) const;
  // The steps of FirstOtherName: NameAgrees is called for pairs 1, 2, ...
  // in order after BeginNames and answers false for the pair it finds.
  virtual void BeginNames(const std::string* Name) const;
  virtual bool NameAgrees(int32_t Index) const;
  // The number of pairs from From on (before To) that would change no
  // answer of the scan, as the scan stands, found without its steps; 0
  // here.
  virtual int32_t AgreeingRun(int32_t From, int32_t To) const;
  // The scan's state (see BeginScan).
  TVxObject* FirstItem() const { return FFirstItem; }
  TVxObject* NamedLast() const { return FNamedLast; }
  bool NamesAgree() const { return FNamesAgree; }
  bool SameItem() const { return FSameItem; }
  // The name the steps compare with (nullptr: none).
  mutable const std::string* FNamesName = nullptr;
  // The entity of pair i when the pair is that entity's own property
  // PropName (its layer, or its colour or line type kept as plain values
  // until asked for), otherwise nullptr.
  const TVxEntity* OwnItemEntity(int32_t Index, const char* PropName) const {
    // The answer already known for the object's class, without a call:
    // the scan of a selection of a million asks for each entity.
    if (FShared && FOwnByClassOf == FShared.get() && FOwnByClass.size() == FClassInfos.size()) {
      const TVxSharedObjects& S = *FShared;
      const int8_t Known = FOwnByClass[S.ClassOf.empty() ? 0 : S.ClassOf[Index]];
      if (Known >= 0 && S.Objects[Index])
        return Known ? static_cast<const TVxEntity*>(S.Objects[Index]) : nullptr;
    }
    return FindOwnItemEntity(Index, PropName);
  }

 private:
  // OwnItemEntity when the answer is not known yet.
  const TVxEntity* FindOwnItemEntity(int32_t Index, const char* PropName) const;
  // OwnItemEntity by the object's class and property.
  const TVxEntity* OwnItemEntityOfClass(int32_t Index, const char* PropName) const;
  // The classes and properties OwnItemEntity met, with its answers.
  struct TOwnClass {
    const QMetaObject* Meta;
    const TVxPropInfo* Info;
    bool IsEntity;
  };
  mutable std::vector<TOwnClass> FOwnClasses;
  // The same answers by the shared objects' class index (-1: not asked
  // yet), for the shared objects they were found for.
  mutable std::vector<int8_t> FOwnByClass;
  mutable const TVxSharedObjects* FOwnByClassOf = nullptr;
  // The item named last by NameAgrees.
  mutable TVxObject* FNamedLast = nullptr;
  // The scan: the first pair's item and its name; whether the pairs agree
  // on that name and all refer to that item.
  TVxObject* FFirstItem = nullptr;
  std::string FFirstName;
  bool FNamesAgree = true;
  bool FSameItem = true;
};

class TVxDimStylePropEditorEx : public TVxTablePropEditorEx {
  VX_PROP_EDITOR
  using TVxTablePropEditorEx::TVxTablePropEditorEx;

 protected:
  void ListNames(TVxDocument* Doc, std::vector<std::string>& Names) const override;
  TVxObject* FindItem(TVxDocument* Doc, const std::string& Name) const override;
  std::string ItemName(TVxObject* Item) const override;
};

class TVxTextStylePropEditorEx : public TVxTablePropEditorEx {
  VX_PROP_EDITOR
  using TVxTablePropEditorEx::TVxTablePropEditorEx;

 protected:
  void ListNames(TVxDocument* Doc, std::vector<std::string>& Names) const override;
  TVxObject* FindItem(TVxDocument* Doc, const std::string& Name) const override;
  std::string ItemName(TVxObject* Item) const override;
};

class TVxLayerPropEditorEx : public TVxTablePropEditorEx {
  VX_PROP_EDITOR
  using TVxTablePropEditorEx::TVxTablePropEditorEx;

 protected:
  // An entity's layer is read straight from the entity.
  TVxObject* ItemAt(int32_t Index) const override;
  // Entities on the first pair's layer, while that is the layer named last.
  int32_t AgreeingRun(int32_t From, int32_t To) const override;
  void ListNames(TVxDocument* Doc, std::vector<std::string>& Names) const override;
  TVxObject* FindItem(TVxDocument* Doc, const std::string& Name) const override;
  std::string ItemName(TVxObject* Item) const override;
};

class TVxLayoutPropEditorEx : public TVxTablePropEditorEx {
  VX_PROP_EDITOR
  using TVxTablePropEditorEx::TVxTablePropEditorEx;

 protected:
  void ListNames(TVxDocument* Doc, std::vector<std::string>& Names) const override;
  TVxObject* FindItem(TVxDocument* Doc, const std::string& Name) const override;
  std::string ItemName(TVxObject* Item) const override;
};

class TVxLineTypePropEditorEx : public TVxTablePropEditorEx {
  VX_PROP_EDITOR
  using TVxTablePropEditorEx::TVxTablePropEditorEx;
  TVxPropAttributes GetAttributes() override;
  // A sample of the line type (80 pixels), then the text at 85.
  void DrawValue(const std::string& Value, TVxCanvas& Canvas, bool Selected,
                 const TRect& R) override;
  void MeasureHeight(const std::string& Value, TVxCanvas& Canvas, int32_t& Height) override;
  void MeasureWidth(const std::string& Value, TVxCanvas& Canvas, int32_t& Width) override;

 protected:
  void ListNames(TVxDocument* Doc, std::vector<std::string>& Names) const override;
  TVxObject* FindItem(TVxDocument* Doc, const std::string& Name) const override;
  std::string ItemName(TVxObject* Item) const override;
  // Entities' own line types are compared by their stored names.
  void BeginNames(const std::string* Name) const override;
  bool NameAgrees(int32_t Index) const override;
  // Entities that keep the stored name found agreeing last, while the
  // pairs no longer all refer to one item.
  int32_t AgreeingRun(int32_t From, int32_t To) const override;

 private:
  // The line type of the first pair when every pair's is the same (name
  // and pattern; entities' own ones by name and pattern length), otherwise
  // nullptr; kept until an object changes.
  const TVxLineType* CommonLineType() const;
  const TVxLineType* FindCommonLineType() const;

  TVxUntilChange<const TVxLineType*> FCommon;
  // The stored name NameAgrees found agreeing last: an entity that keeps
  // the very same name agrees without a comparison.
  mutable const std::string* FAgreedText = nullptr;
};

class TVxColorPropEditorEx : public TVxTablePropEditorEx {
  VX_PROP_EDITOR
  using TVxTablePropEditorEx::TVxTablePropEditorEx;
  TVxPropAttributes GetAttributes() override;
  // A swatch as wide as the row is high, then the text 5 pixels after it.
  void DrawValue(const std::string& Value, TVxCanvas& Canvas, bool Selected,
                 const TRect& R) override;
  void MeasureHeight(const std::string& Value, TVxCanvas& Canvas, int32_t& Height) override;
  void MeasureWidth(const std::string& Value, TVxCanvas& Canvas, int32_t& Width) override;

 protected:
  void ListNames(TVxDocument* Doc, std::vector<std::string>& Names) const override;
  TVxObject* FindItem(TVxDocument* Doc, const std::string& Name) const override;
  std::string ItemName(TVxObject* Item) const override;
  // Entities' own colours are compared by their stored values, named once
  // per distinct value.
  void BeginNames(const std::string* Name) const override;
  bool NameAgrees(int32_t Index) const override;

 private:
  // The colour of the first pair when every pair's is the same colour,
  // otherwise nullptr; kept until an object changes.
  const TVxColor* CommonColor() const;
  const TVxColor* FindCommonColor() const;

  TVxUntilChange<const TVxColor*> FCommon;

  // The own colour NameAgrees named last, and whether its name differed.
  mutable std::optional<TVxEntity::TOwnColorKey> FLastKey;
  mutable bool FLastOther = false;
  mutable TVxColor FScratch;
};

// An integer line weight shown by its text ("0.25 mm", "ByLayer").
class TVxLineWeightPropEditorEx : public TVxPropEditor {
  VX_PROP_EDITOR
  using TVxPropEditor::TVxPropEditor;
  std::string GetValue() override;
  bool AllEqual() override;
  // GetValue (empty unless all agree).
  std::string GetVisibleValue() override { return GetValue(); }
  // Whether every pair's weight has the text of the first pair's.
  bool BeginScan() override;
  bool ScanAt(int32_t Index) override;
  bool ScanRange(int32_t From, int32_t To) override;
  // The 27 texts of the standard weights (cached after the first use).
  void GetValues(std::vector<std::string>& List) override;
  // The weight of the text (255 for an unknown text) into every object.
  void SetValue(const std::string& Value) override;
  TVxPropAttributes GetAttributes() override;
  void DrawValue(const std::string& Value, TVxCanvas& Canvas, bool Selected,
                 const TRect& R) override;
  void MeasureHeight(const std::string& Value, TVxCanvas& Canvas, int32_t& Height) override;
  void MeasureWidth(const std::string& Value, TVxCanvas& Canvas, int32_t& Width) override;

 private:
  std::vector<std::string> FCache;
  // The scan: the first pair's text, the weight met last (a weight met
  // before is not turned into a text again), whether all texts agree.
  std::string FFirstText;
  int64_t FAlike = 0;
  bool FSameText = true;
};

// The Name of a symbol-table item: refuses an empty (blank) name, a name
// another item of the same table has (trimmed, without regard to case),
// the renaming of a table's fixed leading items (layer "0", "Standard",
// ByLayer ...) and, for several items at once, any name (they would share
// it).  Nothing is written when any item refuses.
class TVxTableItemNamePropEditor : public TVxStringPropEditor {
  VX_PROP_EDITOR
  using TVxStringPropEditor::TVxStringPropEditor;
  void SetValue(const std::string& Value) override;
};

// A floating-point property of entities: a value that would take an entity
// whose bounds fit within the range of doubles past it (a radius, a
// height, a scale, a coordinate) is refused with "数值超出范围." and
// nothing is written; each entity is tried on a copy first.
class TVxEntityFloatPropEditor : public TVxFloatPropEditor {
  VX_PROP_EDITOR
  using TVxFloatPropEditor::TVxFloatPropEditor;
  void SetValue(const std::string& Value) override;
};

// A floating-point property of a text style, a dimension style or a group
// of one, or a group of a dimension's own: a value that would take a line
// of text in the style, the sample dimensions or what the drawing draws
// with the style past the range of doubles is refused with "数值超出范围."
// and nothing is written; each is tried on a copy first.
class TVxStyleFloatPropEditor : public TVxFloatPropEditor {
  VX_PROP_EDITOR
  using TVxFloatPropEditor::TVxFloatPropEditor;
  void SetValue(const std::string& Value) override;
};

// The binding of the document-aware editors: for an object of the drawing
// (not for other objects) the editor a property gets, nullptr to leave the
// standard choice.  Class properties ActiveDimStyle, ActiveTextStyle,
// ActiveColor, ActiveLineType, ActiveLayer and ActiveLayout of their table
// item classes, and an entity's Layer, Color and LineType; integer
// properties named LineWeight or ActiveLineWeight (the line weights are
// published as int); the string Name of a table item; a writable
// floating-point property of an entity, and of a style or its groups.
TVxPropEditorClass VxDocEditorClass(TVxObject* Instance, const TVxPropInfo* PropInfo);

// Registers the readers of the stored values of the objects' and entities'
// own published properties (see VxRegisterDirectReader) once: the
// inspector then compares a selection of many entities without a
// meta-call per property and entity.
void VxRegisterDrawingReaders();
