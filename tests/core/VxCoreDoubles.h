// Small stand-ins for the table items, entities, layouts and blocks of the
// drawing, enough to drive the document, tables and undo.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "VxDocument.h"
#include "VxError.h"
#include "VxStreams.h"
#include "VxTable.h"

// A named, weighted table item. Its setters share one pattern: an equal value or a refusal by
// BeforeModify leaves the field as it was, and AfterModify follows an actual assignment.
class TTestItem : public TVxTableItem {
  Q_GADGET
  Q_PROPERTY(std::string Name READ Name WRITE SetName)
  Q_PROPERTY(int Weight READ Weight WRITE SetWeight)

 public:
  TTestItem() = default;
  explicit TTestItem(const std::string& Name) : FName(Name) {}
  ~TTestItem() override { ++Destroyed; }
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 104; }
  // Counts calls made through the virtual name getter; reading Name() directly leaves the counter
  // alone. The counter is static, so this const method can raise it.
  std::string GetItemName() const override {
    ++NameReads;
    return FName;
  }

  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) {
    // The new text is stored before NameChanged runs, so whoever reads the name back from there
    // gets the new one.
    if (Value == FName || !BeforeModify("Name")) return;
    FName = Value;
    NameChanged();
    AfterModify("Name");
  }
  int Weight() const { return FWeight; }
  void SetWeight(int Value) {
    if (Value == FWeight || !BeforeModify("Weight")) return;
    FWeight = Value;
    AfterModify("Weight");
  }

  void CopyFrom(const TVxObject* Source) override {
    TVxTableItem::CopyFrom(Source);
    // A source of another type passes on just what the base class copies; name and weight then
    // stay as they were.
    if (auto* S = dynamic_cast<const TTestItem*>(Source)) {
      FName = S->FName;
      FWeight = S->FWeight;
      NameChanged();
    }
  }
  void SaveToStream(TStream& Stream) const override {
    TVxTableItem::SaveToStream(Stream);
    // Name first, then weight: LoadFromStream must read them in this same order.
    StreamWriteString(Stream, FName);
    StreamWriteInteger(Stream, FWeight);
  }
  void LoadFromStream(TStream& Stream) override {
    TVxTableItem::LoadFromStream(Stream);
    FName = StreamReadString(Stream);
    NameChanged();
    FWeight = StreamReadInteger(Stream);
  }
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  // Shared by all items and not reset here, so a test should compare against a value taken
  // beforehand.
  static inline int Destroyed = 0;
  // How often a table asked an item for its name.
  static inline int NameReads = 0;

 private:
  std::string FName;
  int FWeight = 0;
};

// A table of two default items: the fixed "0" and an ordinary "Layer1".
class TTestTable : public TVxTable<TTestItem> {
  Q_GADGET

 public:
  // InitItems is called here because a virtual call made during the base constructor would not
  // reach this class's CreateDefaultItems.
  TTestTable() : TVxTable<TTestItem>(TVxTableLayout{1, 1, 1, true}) { InitItems(); }
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 114; }

 protected:
  void CreateDefaultItems() override {
    AppendItem(std::make_unique<TTestItem>("0"), IsDocRegister());
    AppendItem(std::make_unique<TTestItem>("Layer1"), IsDocRegister());
  }
};

// An entity with a borrowed layer and a line type item of its own. The layer can be swapped or set
// to null; the line type has no setter and lives as long as the entity.
class TTestEntity : public TVxObject, public IVxTableItem, public IVxEntityKind {
  Q_GADGET
  Q_PROPERTY(TTestItem* Layer READ Layer WRITE SetLayer)
  Q_PROPERTY(TTestItem* LineType READ LineType)
  Q_PROPERTY(int LineWeight READ LineWeight WRITE SetLineWeight)

 public:
  TTestEntity() : FLineType(std::make_unique<TTestItem>("ByLayer")) { FLineType->SetOwner(this); }
  // The entity's line type goes with it, so one destroyed entity raises TTestItem::Destroyed by
  // one as well.
  ~TTestEntity() override { ++Destroyed; }
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 1; }

  TTestItem* Layer() const { return FLayer; }
  void SetLayer(TTestItem* Value) {
    // Layers are compared by pointer, so another layer of the same name still counts as a change.
    if (Value == FLayer || !BeforeModify("Layer")) return;
    FLayer = Value;
    AfterModify("Layer");
  }
  TTestItem* LineType() const { return FLineType.get(); }
  int LineWeight() const { return FLineWeight; }
  void SetLineWeight(int Value) {
    if (Value == FLineWeight || !BeforeModify("LineWeight")) return;
    FLineWeight = Value;
    AfterModify("LineWeight");
  }
  double X() const { return FX; }
  // A change of the geometry as a whole: recorded with an empty name.
  void Move(double DX) {
    // There is no test for equality here, so Move(0) passes through both notifications too. Moves
    // add up: from 0, Move(2) and Move(3) give X = 5.
    if (!BeforeModify("")) return;
    FX += DX;
    AfterModify("");
  }

  void SaveToStream(TStream& Stream) const override {
    TVxObject::SaveToStream(Stream);
    // Layer and line type are not written here; this part of the record is the line weight
    // followed by X.
    StreamWriteInteger(Stream, FLineWeight);
    StreamWriteDouble(Stream, FX);
  }
  void LoadFromStream(TStream& Stream) override {
    TVxObject::LoadFromStream(Stream);
    FLineWeight = StreamReadInteger(Stream);
    FX = StreamReadDouble(Stream);
  }

  static inline int Destroyed = 0;

 private:
  TTestItem* FLayer = nullptr;
  std::unique_ptr<TTestItem> FLineType;
  int FLineWeight = -1;
  double FX = 0;
};

// A block insert: an entity built from child entities.
class TTestInsert : public TTestEntity, public IVxSubEntities, public IVxEntityUpdate {
  Q_GADGET

 public:
  void Update() override { ++Updates; }
  bool RegeneratesWithBlocks() const override { return true; }
  int Updates = 0;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 31; }
  // Builds a fresh list of borrowed pointers to the direct children, in order. A child that is
  // itself an insert appears as one entry, without its own children.
  std::vector<TVxObject*> GetSubEntityList() const override {
    std::vector<TVxObject*> R;
    for (auto& E : Children) R.push_back(E.get());
    return R;
  }
  std::vector<std::unique_ptr<TTestEntity>> Children;
};

// An entity list: no fixed items, every position removable.
class TTestEntities : public TVxTable<TTestEntity> {
  Q_GADGET

 public:
  TTestEntities() : TVxTable<TTestEntity>(TVxTableLayout{0, 0, 0, true}) { InitItems(); }
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 99; }

 protected:
  void CreateDefaultItems() override {}
};

// Imitates a layout's action stack. A pushed action keeps its undo group open until CancelActions,
// so groups and stack entries must stay paired.
class TTestLayout : public TVxTableItem, public IVxActiveLayout {
  Q_GADGET

 public:
  TTestLayout() : Entities(std::make_unique<TTestEntities>()) { Entities->SetOwner(this); }
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 107; }
  // The entity list gets the document before it is announced as added.
  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override {
    Entities->SetDocument(ADocument, ARegister);
    NotifyObjectAdded(Entities.get(), false);
  }

  const TVxActionClass* GetCurrentActionClass() const override {
    // With nothing running, the answer is the shared idle class with its empty command name, not
    // null.
    return Stack.empty() ? &IdleClass : Stack.back();
  }
  // Needs a document, since the undo group is opened on it. The call is logged first, for example
  // "line(5)", so even a start that fails shows up in Started.
  bool StartAction(const TVxActionClass* Cls, const std::string& Args) override {
    Started.push_back(Cls->CommandName + "(" + Args + ")");
    GetDocument()->BeginUndoGroup(Cls->CommandName);
    // Simulates a failing start: the exception leaves after the group was opened but before the
    // push, so the caller meets an open group without a stack entry.
    if (Cls->CommandName == "boom") throw EVxError("boom");
    if (Cls->IsDialogAction) {
      // Completed in its constructor: never pushed.
      GetDocument()->EndUndoGroup();
      return DialogAnswer;
    }
    // The pointer is kept, not a copy, so the action class must outlive its stay on the stack.
    Stack.push_back(Cls);
    return true;
  }
  // Closes one undo group per stacked action, innermost first: three actions give three
  // EndUndoGroup calls. Cancels counts the call even if the stack was empty.
  void CancelActions() override {
    ++Cancels;
    while (!Stack.empty()) {
      Stack.pop_back();
      GetDocument()->EndUndoGroup();
    }
  }
  bool IsIdle() const override { return Stack.empty(); }
  void SendActionText(const std::string& Text) override { Texts.push_back(Text); }
  void ClearSelection() override { ++SelectionCleared; }
  TVxObject* GetDrafting() const override { return nullptr; }
  bool GetDraftingFlag(TVxDraftingFlag Flag) const override {
    // The flag's value is used as an index without a check, so it must be below 8.
    return Flags[static_cast<size_t>(Flag)];
  }
  void SetDraftingFlag(TVxDraftingFlag Flag, bool Value) override {
    Flags[static_cast<size_t>(Flag)] = Value;
  }

  static inline TVxActionClass IdleClass{"", false, nullptr};
  std::unique_ptr<TTestEntities> Entities;
  std::vector<const TVxActionClass*> Stack;
  std::vector<std::string> Started;
  std::vector<std::string> Texts;
  int Cancels = 0;
  int SelectionCleared = 0;
  bool Flags[8] = {};
  // What a dialog command started here answers.
  bool DialogAnswer = false;
};

// A layout table that starts with one layout and also serves as the source of the entities in its
// layouts.
class TTestLayouts : public TVxTable<TTestLayout>, public IVxLayoutList, public IVxEntitySource {
  Q_GADGET

 public:
  TTestLayouts() : TVxTable<TTestLayout>(TVxTableLayout{1, 1, 1, true}) { InitItems(); }
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  TVxObject* GetActiveLayout() const override { return Active(); }
  IVxActiveLayout* GetActiveHost() const override { return Active(); }
  // Counts the request; the layouts themselves stay in place.
  void ClearLayouts() override { ++Cleared; }
  // Goes layout by layout in position order and stops at the first false. With 3 and 2 entities, a
  // refusal at the fourth leaves the fifth unvisited. Empty lists give true.
  bool ForEachEntity(const std::function<bool(TVxObject*)>& Visit) const override {
    for (int32_t I = 0; I < Count(); ++I) {
      TTestEntities* List = GetItem(I)->Entities.get();
      for (int32_t K = 0; K < List->Count(); ++K)
        if (!Visit(List->GetObject(K))) return false;
    }
    return true;
  }
  int Cleared = 0;

 protected:
  void CreateDefaultItems() override {
    AppendItem(std::make_unique<TTestLayout>(), IsDocRegister());
  }
};

// Holds loose entities and logs requests in Calls, so a test can check the order of clearing and
// arrow loading.
class TTestBlocks : public TVxObject, public IVxBlockList, public IVxEntitySource {
  Q_GADGET

 public:
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  void ClearBlocks() override {
    Calls.push_back("clear");
    // Destroys the entities, so pointers handed out by ForEachEntity end here.
    Entities.clear();
  }
  bool LoadArrowBlocks() override {
    // Creates no blocks; it records the request and reports success.
    Calls.push_back("arrows");
    return true;
  }
  bool ForEachEntity(const std::function<bool(TVxObject*)>& Visit) const override {
    for (auto& E : Entities)
      if (!Visit(E.get())) return false;
    return true;
  }
  std::vector<std::unique_ptr<TTestEntity>> Entities;
  std::vector<std::string> Calls;
};

// A block: only its kind matters to the document.
class TTestBlock : public TVxObject {
  Q_GADGET

 public:
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 109; }
};

class TTestCmdLine : public IVxCmdLine {
 public:
  void AddLog(const std::string& Text) override {
    // Empty text and text of spaces alone are dropped. Other text is kept whole, including leading
    // spaces.
    if (Text.find_first_not_of(' ') != std::string::npos) Log.push_back(Text);
  }
  // Replaces the previous prompt, so just the latest one can be checked.
  void SetCommandName(const std::string& Text) override { Prompt = Text; }
  std::vector<std::string> Log;
  std::string Prompt;
};
