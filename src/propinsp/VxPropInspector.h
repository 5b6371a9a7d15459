// The property inspector: the published properties common to a list of
// objects, one row per property, each row owning one property editor;
// expanding a row shows the editor's nested editors.  A value applied in a
// row is written into every object; hosts bracket the write through
// OnBeforeSetValue and OnAfterSetValue, choose editors through
// OnGetEditorClass and may filter properties and alter texts.  The
// inspector remembers the selected row per object class and selects it
// again when the objects change.
//
// Changes to the object list that arrive while a value is being written
// (a host answering the objects' change notifications) are deferred: the
// list itself changes at once, the rows are rebuilt once the write is over
// (from the event loop, so that no row is freed under its own write).
#pragma once

#include <QMetaObject>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "VxPropEditors.h"
#include "VxPropInsp.h"

class TVxPropertyInspector;

using TVxPropGetComponentEvent = std::function<void(
    TVxPropertyInspector* Sender, const std::string& AComponentName, TVxObject*& AComponent)>;
using TVxPropGetComponentNamesEvent = std::function<void(
    TVxPropertyInspector* Sender, const TVxTypeInfo* AClass, std::vector<std::string>& AResult)>;
using TVxPropGetComponentNameEvent =
    std::function<void(TVxPropertyInspector* Sender, TVxObject* AComponent, std::string& AName)>;
using TVxPropModifyEvent =
    std::function<void(TVxPropertyInspector* Sender, const TVxPropInfo* APropInfo)>;
using TVxPropGetCaptionColorEvent =
    std::function<void(TVxPropertyInspector* Sender, const TVxTypeInfo* APropTypeInfo,
                       const std::string& APropName, TColor& AColor)>;
using TVxPropGetValueEvent = std::function<void(
    TVxPropertyInspector* Sender, const TVxTypeInfo* APropTypeInfo, std::string& AValue)>;
using TVxPropBeforeSetValueEvent =
    std::function<void(TVxPropertyInspector* Sender, const std::string& APropName,
                       const TVxTypeInfo* APropTypeInfo, std::string& AValue, bool& AHandled)>;
using TVxPropAfterSetValueEvent =
    std::function<void(TVxPropertyInspector* Sender, const std::string& APropName,
                       const TVxTypeInfo* APropTypeInfo, std::string& AValue)>;
using TVxPropGetPickListEvent =
    std::function<void(TVxPropertyInspector* Sender, const TVxTypeInfo* APropTypeInfo,
                       std::vector<std::string>& AValues, bool& OK)>;
using TVxPropFilterPropEvent =
    std::function<void(TVxPropertyInspector* Sender, TVxObject* AInstance,
                       const TVxPropInfo* APropInfo, bool& AIncludeProp)>;
using TVxPropGetEditorClassEvent =
    std::function<void(TVxPropertyInspector* Sender, TVxObject* AInstance,
                       const TVxPropInfo* APropInfo, TVxPropEditorClass& AEditorClass)>;
using TVxInspectorNotifyEvent = std::function<void(TVxPropertyInspector* Sender)>;

class TVxPropertyInspectorItem : public TVxPropsPageItem {
 public:
  TVxPropertyInspectorItem(TVxPropertyInspector* AInspector, TVxPropsPageItem* AParent);
  ~TVxPropertyInspectorItem() override;

  TVxPropEditor* Editor() const { return FEditor.get(); }
  // Takes the editor, connects its hooks to the inspector, UpdateParams.
  void SetEditor(std::unique_ptr<TVxPropEditor> AEditor);
  // Caption, expandability, read-only state, edit style and cached value
  // from the editor.
  void UpdateParams();
  // The cached value text.
  const std::string& Value() const { return FValue; }
  // The editor's attributes as UpdateParams read them.
  TVxPropAttributes Attributes() const { return FAttributes; }
  void GetPickList(std::vector<std::string>& List);

  std::string GetDisplayValue() override;
  // Applies a text to every object (see the inspector's comment).
  void SetDisplayValue(const std::string& Value) override;
  void GetEditPickList(std::vector<std::string>& List) override;
  void ListMeasureHeight(const std::string& Value, TVxCanvas& Canvas, int32_t& Height) override;
  void ListMeasureWidth(const std::string& Value, TVxCanvas& Canvas, int32_t& Width) override;
  void ListDrawValue(const std::string& Value, TVxCanvas& Canvas, bool Selected,
                     const TRect& R) override;
  void EditButtonClick() override;
  void EditDblClick() override;

 private:
  TVxPropertyInspector* FInspector;
  std::unique_ptr<TVxPropEditor> FEditor;
  std::string FValue;
  TVxPropAttributes FAttributes = 0;
};

class TVxPropertyInspector : public TVxPropsPage {
 public:
  explicit TVxPropertyInspector(QWidget* Parent = nullptr);
  ~TVxPropertyInspector() override;

  // --- Objects
  int32_t ObjectCount() const { return static_cast<int32_t>(FObjects.size()); }
  TVxObject* GetObject(int32_t Index) const { return FObjects[Index]; }
  const std::vector<TVxObject*>& Objects() const { return FObjects; }
  int32_t IndexOfObject(const TVxObject* Obj) const;
  // Whether Obj is one of the objects; a large list is looked up in a set
  // made when first asked after the list changed (an edit of a shown
  // selection of a million entities asks once for each of them).
  bool HoldsObject(const TVxObject* Obj) const;
  bool AddObject(TVxObject* Obj);
  bool SetObjects(const std::vector<TVxObject*>* List);
  // SetObjects for objects whose classes the caller knows: Runs gives them
  // in order (see BuildPropEditors), and the objects are not asked again.
  bool SetObjects(std::vector<TVxObject*>&& List, TVxClassRuns Runs);
  bool DeleteObject(int32_t Index);
  bool RemoveObject(TVxObject* Obj);
  bool ClearObjects();
  // Re-reads every row; False while a value is being applied.
  bool Refresh();
  // Fails with "Property inspector is changing property value. " + line
  // break + "Can not change objects" while a value is being applied.
  void CheckNotChanging() const;
  // True while a value is being applied.
  bool Changing() const { return FChanging; }
  // True while a rebuild waits for the end of a write.
  bool RebuildDeferred() const { return FRebuildDeferred; }

  // --- Settings
  TVxPropertyInspectorPropKinds PropKinds() const { return FPropKinds; }
  void SetPropKinds(TVxPropertyInspectorPropKinds Value);
  TColor ComponentRefColor() const { return FComponentRefColor; }
  void SetComponentRefColor(TColor Value);
  TColor ComponentRefChildColor() const { return FComponentRefChildColor; }
  void SetComponentRefChildColor(TColor Value);
  bool ExpandComponentRefs() const { return FExpandComponentRefs; }
  void SetExpandComponentRefs(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Whether the editor of a property depends on the object's class alone
  // (OnGetEditorClass and OnFilterProp answer alike for objects of one
  // class): the editors are then chosen once per class, not per object.
  bool EditorsByClass() const { return FEditorsByClass; }
  void SetEditorsByClass(bool Value) { FEditorsByClass = Value; }

  // --- Selected row and its history
  const std::string& SelectedPath() const { return FSelectedPath; }
  const std::vector<std::string>& RowHistory() const { return FRowHistory; }
  static constexpr size_t MaxRowHistory = 20;
  TVxPropertyInspectorItem* FindItemByPath(const std::string& Path);
  // The item of the row's editor, nullptr when the row has none.
  TVxPropertyInspectorItem* ItemOfRow(int32_t Row) const;

  // --- Virtual operations
  virtual TVxPropEditorClass GetEditorClass(TVxObject* Instance, const TVxPropInfo* PropInfo);
  virtual void DoGetComponent(const std::string& Name, TVxObject*& Component);
  virtual void DoGetComponentNames(const TVxTypeInfo* Class, std::vector<std::string>& Result);
  virtual void DoGetComponentName(TVxObject* Component, std::string& Name);
  virtual void DoFilterProp(TVxObject* Instance, const TVxPropInfo* PropInfo, bool& Include);
  virtual void DoGetCaptionColor(const TVxTypeInfo* Type, const std::string& Name, TColor& Color);

  // --- Events
  TVxPropGetComponentEvent OnGetComponent;
  TVxPropGetComponentNamesEvent OnGetComponentNames;
  TVxPropGetComponentNameEvent OnGetComponentName;
  TVxPropModifyEvent OnModified;
  TVxPropGetCaptionColorEvent OnGetCaptionColor;
  TVxPropGetValueEvent OnGetCaption;
  TVxPropGetValueEvent OnGetValue;
  TVxPropBeforeSetValueEvent OnBeforeSetValue;
  TVxPropAfterSetValueEvent OnAfterSetValue;
  TVxPropGetPickListEvent OnGetPickList;
  TVxInspectorNotifyEvent OnObjectChange;
  TVxPropFilterPropEvent OnFilterProp;
  TVxPropGetEditorClassEvent OnGetEditorClass;

  // --- Hooks of the page
  void GetItemCaption(TVxPropsPageItem* Item, std::string& Caption) override;
  void GetItemValue(TVxPropsPageItem* Item, std::string& Value) override;
  void BeforeSetItemValue(TVxPropsPageItem* Item, std::string& Value, bool& Handled) override;
  void AfterSetItemValue(TVxPropsPageItem* Item, std::string& Value) override;
  bool GetItemPickList(TVxPropsPageItem* Item, std::vector<std::string>& List) override;
  std::unique_ptr<TVxPropsPageItem> CreateItem(TVxPropsPageItem* Parent) override;
  void ItemExpanded(TVxPropsPageItem* Item) override;
  void ItemCollapsed(TVxPropsPageItem* Item) override;
  TColor GetItemCaptionColor(TVxPropsPageItem* Item) override;
  void RowsRebuilt() override;
  void DrawItemValue(TVxPropsPageItem* Item, TVxCanvas& Canvas, const std::string& Text,
                     const TRect& R) override;
  bool SelectCell(int32_t Col, int32_t Row) override;

 private:
  friend class TVxPropertyInspectorItem;
  void Rebuild();
  // Rebuilds now, or after the write under way.
  void ObjectsChanged();
  // Drops the set HoldsObject made (its memory with it).
  void ForgetObjectSet();
  void BeginWrite();
  void EndWrite();
  void UpdateItems();
  void DoModified(const TVxPropInfo* PropInfo);
  void RememberPath(const QMetaObject* Class, const std::string& Path);
  TVxGetEditorClassFunc EditorClassFunc();

  std::vector<TVxObject*> FObjects;
  // FObjects as a set for HoldsObject, when FObjectSetValid.
  mutable std::unordered_set<const TVxObject*> FObjectSet;
  mutable bool FObjectSetValid = false;
  // The classes of the objects when the host gave them, otherwise empty.
  TVxClassRuns FRuns;
  std::string FSelectedPath;
  const QMetaObject* FKnownClass = nullptr;
  std::vector<std::string> FRowHistory;
  bool FSortProps = false;
  bool FChanging = false;
  bool FRestorePending = false;
  void* FEditorOwner = nullptr;
  int32_t FWriteDepth = 0;
  bool FRebuildDeferred = false;
  bool FFlushPosted = false;
  TVxPropertyInspectorPropKinds FPropKinds = pkDefault;
  TColor FComponentRefColor = clMaroon;
  TColor FComponentRefChildColor = clGreen;
  bool FExpandComponentRefs = true;
  bool FReadOnly = false;
  bool FEditorsByClass = false;
};
