/*
 * Turns a list of objects into rows of property editors and carries edits made in the rows back to
 * those editors. The methods that change the list replace FObjects at once and call
 * ObjectsChanged, which runs Rebuild directly or leaves it to EndWrite while a write is open.
 * Rebuild gets the editors from BuildPropEditors and hands them to the rows, whose UpdateParams
 * caches text and attributes for display. An edit goes through SetDisplayValue or EditButtonClick,
 * and a modified editor reports to DoModified, which reads the rows again. The selection survives
 * a rebuild as a dotted path in FSelectedPath, backed by a history by class that RowsRebuilt
 * consults.
 */
#include "VxPropInspector.h"

#include <QString>
#include <QTimer>

#include <algorithm>

#include "VxError.h"
#include "VxObject.h"

namespace {

// Compares without regard to case through QString, so letters outside ASCII fold too, the strings
// being read as UTF-8.
bool SameText(const std::string& A, const std::string& B) {
  return QString::fromStdString(A).compare(QString::fromStdString(B), Qt::CaseInsensitive) == 0;
}

// Cuts a path at its dots: "Font.Size" gives "Font" and "Size". Empty parts are kept, so an empty
// path gives one empty part and "Font." gives "Font" and an empty one.
std::vector<std::string> SplitPath(const std::string& Path) {
  std::vector<std::string> Parts;
  size_t Start = 0;
  for (;;) {
    size_t Dot = Path.find('.', Start);
    Parts.push_back(Path.substr(Start, Dot == std::string::npos ? std::string::npos : Dot - Start));
    if (Dot == std::string::npos) break;
    Start = Dot + 1;
  }
  return Parts;
}

// Runs an update of the page and ends it also on an exception.
template <class F>
void InUpdate(TVxPropsPage* Page, F&& Body) {
  Page->BeginUpdate();
  try {
    Body();
  } catch (...) {
    Page->EndUpdate();
    throw;
  }
  // Stands outside the try: were it inside, an exception from EndUpdate itself would end the same
  // update twice.
  Page->EndUpdate();
}

// Unsettles the editors of every row there is when it goes (also when the
// rows were rebuilt or failed meanwhile): what the editors compared stands
// only while the rows read it.
struct TUnsettleRows {
  TVxPropsPageItems* Items;
  ~TUnsettleRows() {
    // A lambda has no name for itself inside its body, so the walk receives itself as an argument
    // in order to recurse into nested rows.
    auto Walk = [](auto& Self, TVxPropsPageItem* Item) -> void {
      if (TVxPropEditor* E = static_cast<TVxPropertyInspectorItem*>(Item)->Editor()) E->Unsettle();
      for (int32_t i = 0; i < Item->Count(); ++i) Self(Self, Item->Item(i));
    };
    for (int32_t i = 0; i < Items->Count(); ++i) Walk(Walk, Items->Item(i));
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// TVxPropertyInspectorItem

TVxPropertyInspectorItem::TVxPropertyInspectorItem(TVxPropertyInspector* AInspector,
                                                   TVxPropsPageItem* AParent)
    : TVxPropsPageItem(AInspector, AParent), FInspector(AInspector) {}

TVxPropertyInspectorItem::~TVxPropertyInspectorItem() {
  // The children's editors share this editor's pairs: they go first.
  FreeChildren();
  FEditor.reset();
}

// Hooks are connected before UpdateParams, which already reads from the editor. They capture the
// inspector and not the row, so the calls stay independent of which row holds the editor. A null
// editor leaves the row with its earlier caption and value.
void TVxPropertyInspectorItem::SetEditor(std::unique_ptr<TVxPropEditor> AEditor) {
  FEditor = std::move(AEditor);
  if (FEditor) {
    TVxPropertyInspector* I = FInspector;
    FEditor->OnModified = [I](TVxPropEditor* Sender) {
      // The property reported to the host is the editor's first one; an editor without properties
      // reports nullptr.
      I->DoModified(Sender->PropCount() > 0 ? Sender->GetPropInfoAt(0) : nullptr);
    };
    FEditor->OnGetComponent = [I](TVxPropEditor*, const std::string& Name, TVxObject*& C) {
      I->DoGetComponent(Name, C);
    };
    FEditor->OnGetComponentNames = [I](TVxPropEditor*, const TVxTypeInfo* Class,
                                       std::vector<std::string>& Result) {
      I->DoGetComponentNames(Class, Result);
    };
    FEditor->OnGetComponentName = [I](TVxPropEditor*, TVxObject* C, std::string& Name) {
      I->DoGetComponentName(C, Name);
    };
  }
  UpdateParams();
}

void TVxPropertyInspectorItem::UpdateParams() {
  if (!FEditor) return;
  InUpdate(FInspector, [this] {
    const TVxPropAttributes A = FEditor->GetAttributes();
    FAttributes = A;
    SetCaption(FEditor->GetName());
    // A row that refers to a component opens only when the inspector expands such references;
    // ItemExpanded repeats this test before it makes rows.
    SetExpandable((A & paSubProperties) &&
                          !((A & paComponentRef) && !FInspector->ExpandComponentRefs())
                      ? ieYes
                      : ieNo);
    // One reason is enough: a read-only property in the editor, the editor's own attribute or the
    // inspector's setting.
    const bool RO = FEditor->IsAnyReadOnly() || (A & paReadOnly) || FInspector->ReadOnly();
    SetReadOnly(RO);
    SetAutoApply(A & paAutoUpdate);
    SetOwnerDrawPickList(A & paOwnerDrawValues);
    // The pick list wins over the dialog when an editor offers both; EditDblClick decides the
    // other way, so the dialog stays within reach there. A read-only row gets neither.
    SetEditStyle((A & paValueList) && !RO ? esPickList
                 : (A & paDialog) && !RO  ? esEllipsis
                                          : esSimple);
    SetListOnly((A & paListOnly) && !RO);
    const std::string V = FEditor->GetVisibleValue();
    // Change is called for a differing text alone, so a refresh that finds the same values does
    // not report the rows as changed.
    if (V != FValue) {
      FValue = V;
      Change();
    }
  });
}

// OnGetValue edits the cached text in place. SetDisplayValue compares with that same cache, so
// applying the shown text unmodified writes nothing.
std::string TVxPropertyInspectorItem::GetDisplayValue() {
  FInspector->GetItemValue(this, FValue);
  return FValue;
}

// Writes a text through the editor in two stages: the write itself, bracketed by the host's
// events, then a second look at what the editor now holds. The write depth spans both, which puts
// off a rebuild that would free this row while it runs. FChanging covers the first stage alone.
void TVxPropertyInspectorItem::SetDisplayValue(const std::string& T) {
  if (T == FValue) return;
  // Kept from the start because DoModified may run during the write and refresh FValue through
  // UpdateParams; comparing with FValue afterwards could then miss the change.
  const std::string Old = FValue;
  FInspector->BeginWrite();
  FInspector->FChanging = true;
  try {
    std::string V = T;
    bool Handled = false;
    try {
      FInspector->BeforeSetItemValue(this, V, Handled);
      // The editor gets V and not T, since the host may have altered it; with Handled set the
      // editor is not written at all.
      if (!Handled && FEditor) FEditor->SetValue(V);
    } catch (...) {
      // The closing event is raised on a failed write too, so that a host which opened something
      // in OnBeforeSetValue can close it. The exception then goes on to the caller.
      FInspector->AfterSetItemValue(this, V);
      throw;
    }
    FInspector->AfterSetItemValue(this, V);
  } catch (...) {
    FInspector->FChanging = false;
    FInspector->EndWrite();
    throw;
  }
  FInspector->FChanging = false;
  try {
    // The text is read back from the editor instead of taken from T, so the row shows the value as
    // the editor reports it.
    if (FEditor) FValue = FEditor->GetVisibleValue();
    if (FValue != Old)
      InUpdate(FInspector, [this] {
        Change();
        // The nested rows hold editors made for the former value. Closing and opening the row
        // drops them and has ItemExpanded ask for new ones.
        if (Expanded() && FEditor && (FEditor->GetAttributes() & paVolatileSubProperties)) {
          Collapse();
          Expand();
        }
      });
  } catch (...) {
    FInspector->EndWrite();
    throw;
  }
  FInspector->EndWrite();
}

// Values go to the end of List, whatever it already holds. The host's list replaces the editor's
// when GetItemPickList returns true, and paSortList orders either of them.
void TVxPropertyInspectorItem::GetPickList(std::vector<std::string>& List) {
  if (!FEditor) return;
  std::vector<std::string> Values;
  if (!FInspector->GetItemPickList(this, Values)) FEditor->GetValues(Values);
  if (FEditor->GetAttributes() & paSortList)
    std::stable_sort(Values.begin(), Values.end(), [](const std::string& A, const std::string& B) {
      // Entries that differ in case alone count as equal here, and the stable sort keeps them in
      // the order they came in.
      return QString::fromStdString(A).compare(QString::fromStdString(B), Qt::CaseInsensitive) < 0;
    });
  List.insert(List.end(), Values.begin(), Values.end());
}

void TVxPropertyInspectorItem::GetEditPickList(std::vector<std::string>& List) {
  GetPickList(List);
}

void TVxPropertyInspectorItem::ListMeasureHeight(const std::string& Value, TVxCanvas& Canvas,
                                                 int32_t& Height) {
  if (FEditor) FEditor->MeasureHeight(Value, Canvas, Height);
}

void TVxPropertyInspectorItem::ListMeasureWidth(const std::string& Value, TVxCanvas& Canvas,
                                                int32_t& Width) {
  if (FEditor) FEditor->MeasureWidth(Value, Canvas, Width);
}

void TVxPropertyInspectorItem::ListDrawValue(const std::string& Value, TVxCanvas& Canvas,
                                             bool Selected, const TRect& R) {
  if (FEditor) FEditor->DrawValue(Value, Canvas, Selected, R);
}

void TVxPropertyInspectorItem::EditButtonClick() {
  if (!FEditor || ReadOnly()) return;
  // Opens a write without setting FChanging: while the editor's dialog is up Refresh still works,
  // but a changed object list waits with its rebuild until Edit has returned.
  FInspector->BeginWrite();
  try {
    FEditor->Edit();
  } catch (...) {
    FInspector->EndWrite();
    throw;
  }
  FInspector->EndWrite();
}

// Steps to the next value of a pick list, or opens the dialog for an editor that has one, even if
// it also has a list.
void TVxPropertyInspectorItem::EditDblClick() {
  if (!FEditor || ReadOnly()) return;
  const TVxPropAttributes A = FEditor->GetAttributes();
  if ((A & paValueList) && !(A & paDialog)) {
    std::vector<std::string> L;
    GetPickList(L);
    if (L.empty()) return;
    const std::string Current = GetDisplayValue();
    // A current text that is not in the list leaves this at 0, so the double click picks the first
    // value.
    size_t Next = 0;
    for (size_t i = 0; i < L.size(); ++i)
      if (SameText(L[i], Current)) {
        // Wraps at the end: with three values and the last one current, (2 + 1) % 3 is 0, the
        // first value.
        Next = (i + 1) % L.size();
        break;
      }
    SetDisplayValue(L[Next]);
  } else if (A & paDialog) {
    EditButtonClick();
  }
}

// ---------------------------------------------------------------------------
// TVxPropertyInspector

TVxPropertyInspector::TVxPropertyInspector(QWidget* Parent) : TVxPropsPage(Parent) {
  setObjectName("inspector");
}

TVxPropertyInspector::~TVxPropertyInspector() {
  // The rows go before the objects list they read.
  BeginUpdate();
  Items()->Clear();
}

// Gives the first position when an object is listed more than once, and -1 when it is absent.
int32_t TVxPropertyInspector::IndexOfObject(const TVxObject* Obj) const {
  auto It = std::find(FObjects.begin(), FObjects.end(), Obj);
  return It == FObjects.end() ? -1 : static_cast<int32_t>(It - FObjects.begin());
}

// Up to 64 objects are searched directly and no set is made; from 65 on the set answers. The set
// is filled inside a const method through mutable fields, so code that changes FObjects has to
// call ForgetObjectSet or this keeps answering for the former list.
bool TVxPropertyInspector::HoldsObject(const TVxObject* Obj) const {
  constexpr size_t Few = 64;
  if (FObjects.size() <= Few)
    return std::find(FObjects.begin(), FObjects.end(), Obj) != FObjects.end();
  if (!FObjectSetValid) {
    FObjectSet.clear();
    FObjectSet.reserve(FObjects.size());
    FObjectSet.insert(FObjects.begin(), FObjects.end());
    FObjectSetValid = true;
  }
  return FObjectSet.count(Obj) > 0;
}

void TVxPropertyInspector::ForgetObjectSet() {
  FObjectSetValid = false;
  // Swapping with a temporary releases the bucket array, which clear() may keep allocated.
  if (!FObjectSet.empty()) std::unordered_set<const TVxObject*>().swap(FObjectSet);
}

bool TVxPropertyInspector::AddObject(TVxObject* Obj) {
  if (!Obj) return false;
  // No check for duplicates: an object added twice is listed twice, and RemoveObject takes out the
  // first of them.
  FObjects.push_back(Obj);
  ForgetObjectSet();
  // The runs describe the previous list in its order, so they are void once it changes. Rebuild
  // passes nullptr for empty runs.
  FRuns.clear();
  ObjectsChanged();
  return true;
}

// A null list is refused and leaves the objects as they were. The entries are not checked, and the
// first must not be null, since Rebuild asks it for its class.
bool TVxPropertyInspector::SetObjects(const std::vector<TVxObject*>* List) {
  if (!List) return false;
  FObjects = *List;
  ForgetObjectSet();
  FRuns.clear();
  ObjectsChanged();
  return true;
}

bool TVxPropertyInspector::SetObjects(std::vector<TVxObject*>&& List, TVxClassRuns Runs) {
  FObjects = std::move(List);
  ForgetObjectSet();
  // Stored before ObjectsChanged, which may rebuild at once and read the runs together with the
  // list. They must match List in order.
  FRuns = std::move(Runs);
  ObjectsChanged();
  return true;
}

bool TVxPropertyInspector::DeleteObject(int32_t Index) {
  if (Index < 0 || Index >= ObjectCount()) return false;
  FObjects.erase(FObjects.begin() + Index);
  ForgetObjectSet();
  FRuns.clear();
  if (UpdateCount() == 0) ObjectsChanged();
  return true;
}

bool TVxPropertyInspector::RemoveObject(TVxObject* Obj) {
  if (!Obj) return false;
  const int32_t I = IndexOfObject(Obj);
  return I >= 0 && DeleteObject(I);
}

bool TVxPropertyInspector::ClearObjects() {
  FObjects.clear();
  ForgetObjectSet();
  FRuns.clear();
  ObjectsChanged();
  return true;
}

bool TVxPropertyInspector::Refresh() {
  if (FChanging) return false;
  UpdateItems();
  return true;
}

void TVxPropertyInspector::CheckNotChanging() const {
  if (FChanging)
    throw EVxError("Property inspector is changing property value. \r\nCan not change objects");
}

// Several changes during one write set the same flag and end in a single rebuild, which uses the
// list as it stands by then.
void TVxPropertyInspector::ObjectsChanged() {
  if (FWriteDepth == 0) {
    Rebuild();
    return;
  }
  FRebuildDeferred = true;
}

void TVxPropertyInspector::BeginWrite() { ++FWriteDepth; }

void TVxPropertyInspector::EndWrite() {
  if (FWriteDepth > 0) --FWriteDepth;
  // Only the outermost write posts a rebuild, and one posted call serves however many writes end
  // before it runs.
  if (FWriteDepth > 0 || !FRebuildDeferred || FFlushPosted) return;
  // The row that wrote is still on the caller's stack: the rows are
  // rebuilt once control is back in the event loop.
  FFlushPosted = true;
  // With the inspector as context object, Qt drops the call if the inspector is destroyed first.
  QTimer::singleShot(0, this, [this] {
    // Cleared before the test, so that a write still open at this point can post again when it
    // ends.
    FFlushPosted = false;
    // Both conditions are checked anew: another write may have begun since, and a direct Rebuild
    // may already have done the work and cleared the flag.
    if (FWriteDepth == 0 && FRebuildDeferred) Rebuild();
  });
}

void TVxPropertyInspector::SetPropKinds(TVxPropertyInspectorPropKinds Value) {
  if (Value == FPropKinds) return;
  FPropKinds = Value;
  ObjectsChanged();
}

void TVxPropertyInspector::SetComponentRefColor(TColor Value) {
  FComponentRefColor = Value;
  // Colours do not affect which rows exist, so a repaint is enough; the settings that choose or
  // alter editors go through ObjectsChanged instead.
  viewport()->update();
}

void TVxPropertyInspector::SetComponentRefChildColor(TColor Value) {
  FComponentRefChildColor = Value;
  viewport()->update();
}

void TVxPropertyInspector::SetExpandComponentRefs(bool Value) {
  if (Value == FExpandComponentRefs) return;
  FExpandComponentRefs = Value;
  ObjectsChanged();
}

void TVxPropertyInspector::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  ObjectsChanged();
}

// Goes through the virtual GetEditorClass, so an override decides for the top rows in Rebuild and
// for the nested ones in ItemExpanded alike.
TVxGetEditorClassFunc TVxPropertyInspector::EditorClassFunc() {
  return [this](TVxObject* Instance, const TVxPropInfo* Info) {
    return GetEditorClass(Instance, Info);
  };
}

// Replaces the rows by new ones for the current objects. The order matters: the selected path is
// saved under the old class, the old rows go, the new editors are built and given out, and the
// restore is requested last.
void TVxPropertyInspector::Rebuild() {
  FRebuildDeferred = false;
  InUpdate(this, [this] {
    // FObjects is already the new list here, so the class the path belongs to comes from
    // FKnownClass, set when the old rows were made.
    if (FKnownClass && !FSelectedPath.empty()) {
      RememberPath(FKnownClass, FSelectedPath);
      // Should the new list be empty, no class is set again, and the next rebuild does not save
      // this path a second time.
      FKnownClass = nullptr;
    }
    Items()->Clear();
    if (!FObjects.empty()) {
      // The editors come settled from one pass over the objects: the rows
      // read what they show from it.
      TVxPropEditorList List;
      BuildPropEditors(FEditorOwner, FObjects, tkAny, FSortProps, List, EditorClassFunc(), false,
                       FEditorsByClass, true, FRuns.empty() ? nullptr : &FRuns);
      // Lives to the end of this block, so the editors are still settled while SetEditor reads
      // their values below.
      const TUnsettleRows Unsettle{Items()};
      Items()->SetCount(static_cast<int32_t>(List.size()));
      for (size_t i = 0; i < List.size(); ++i)
        static_cast<TVxPropertyInspectorItem*>(Items()->Item(static_cast<int32_t>(i)))
            ->SetEditor(std::move(List[i]));
      // Keeps the class and not the object: at the next rebuild the object may be gone, while its
      // class is still needed to file the path.
      FKnownClass = FObjects[0]->MetaObject();
    }
    // Set before the update ends, so that a RowsRebuilt raised by that end finds it and restores
    // the selection.
    FRestorePending = true;
  });
  // Raised after the update has ended, with the rows in place; if building them throws, the host
  // is not called.
  if (OnObjectChange) OnObjectChange(this);
}

// Takes two walks over the rows, because the editors must be handed to VxSettleEditors together
// before the first row reads its value.
void TVxPropertyInspector::UpdateItems() {
  InUpdate(this, [this] {
    // Every row's editor compares its objects in one pass over them.
    std::vector<TVxPropEditor*> Editors;
    auto Gather = [&](auto& Self, TVxPropsPageItem* Item) -> void {
      Editors.push_back(static_cast<TVxPropertyInspectorItem*>(Item)->Editor());
      for (int32_t i = 0; i < Item->Count(); ++i) Self(Self, Item->Item(i));
    };
    for (int32_t i = 0; i < Items()->Count(); ++i) Gather(Gather, Items()->Item(i));
    // Declared ahead of the settling, so the editors are unsettled even if that throws halfway.
    const TUnsettleRows Unsettle{Items()};
    VxSettleEditors(Editors);
    auto Walk = [](auto& Self, TVxPropsPageItem* Item) -> void {
      static_cast<TVxPropertyInspectorItem*>(Item)->UpdateParams();
      for (int32_t i = 0; i < Item->Count(); ++i) Self(Self, Item->Item(i));
    };
    for (int32_t i = 0; i < Items()->Count(); ++i) Walk(Walk, Items()->Item(i));
  });
}

void TVxPropertyInspector::DoModified(const TVxPropInfo* PropInfo) {
  // Calls UpdateItems and not Refresh, which would do nothing while FChanging is set during a
  // write. The rows are thus up to date when the host hears of the change.
  UpdateItems();
  if (OnModified) OnModified(this, PropInfo);
}

// Keeps one "class=path" entry for a class, newest last. With "TA=X" and "TB=Y" stored,
// remembering Z for TA leaves "TB=Y" and "TA=Z". Beyond MaxRowHistory entries the oldest go first.
void TVxPropertyInspector::RememberPath(const QMetaObject* Class, const std::string& Path) {
  if (Path.empty()) return;
  const std::string Name = Class ? Class->className() : std::string();
  if (Class)
    for (auto It = FRowHistory.begin(); It != FRowHistory.end(); ++It)
      if (SameText(It->substr(0, It->find('=')), Name)) {
        FRowHistory.erase(It);
        break;
      }
  FRowHistory.push_back(Name + "=" + Path);
  while (FRowHistory.size() > MaxRowHistory) FRowHistory.erase(FRowHistory.begin());
}

// Follows a path by captions, ignoring case: for "Font.Size" it finds the top row Font, expands it
// and looks for Size among its children. The first match counts. Rows opened on the way stay open,
// even when a later part is not found and the result is nullptr.
TVxPropertyInspectorItem* TVxPropertyInspector::FindItemByPath(const std::string& Path) {
  if (Path.empty()) return nullptr;
  const std::vector<std::string> Parts = SplitPath(Path);
  TVxPropsPageItem* Current = nullptr;
  for (size_t p = 0; p < Parts.size(); ++p) {
    TVxPropsPageItem* Found = nullptr;
    if (p == 0) {
      for (int32_t i = 0; i < Items()->Count() && !Found; ++i)
        if (SameText(Items()->Item(i)->Caption(), Parts[p])) Found = Items()->Item(i);
    } else {
      // Nested rows are made on expansion, so without this call there may be no children to
      // search.
      Current->Expand();
      for (int32_t i = 0; i < Current->Count() && !Found; ++i)
        if (SameText(Current->Item(i)->Caption(), Parts[p])) Found = Current->Item(i);
    }
    if (!Found) return nullptr;
    Current = Found;
  }
  return static_cast<TVxPropertyInspectorItem*>(Current);
}

TVxPropertyInspectorItem* TVxPropertyInspector::ItemOfRow(int32_t Row) const {
  return static_cast<TVxPropertyInspectorItem*>(ItemAtRow(Row));
}

// Selects a row again after a rebuild, in order of preference: the last selected path, or with
// none the entry for the first object's class; failing that, the newest history entry whose path
// exists among the new rows.
void TVxPropertyInspector::RowsRebuilt() {
  if (!FRestorePending) return;
  // Cleared before the search, since FindItemByPath expands rows and a RowsRebuilt raised by that
  // must not start another restore.
  FRestorePending = false;
  if (FObjects.empty()) return;
  TVxPropsPageItem* Item = nullptr;
  if (!FSelectedPath.empty()) {
    Item = FindItemByPath(FSelectedPath);
  } else {
    // The "=" belongs to the compared prefix: "TBox=" does not match an entry "TBoxEx=Width",
    // whose first five characters are "TBoxE".
    const std::string Prefix = std::string(FObjects[0]->MetaObject()->className()) + "=";
    for (const std::string& E : FRowHistory)
      if (SameText(E.substr(0, Prefix.size()), Prefix)) {
        Item = FindItemByPath(E.substr(Prefix.size()));
        break;
      }
  }
  // Runs from the newest entry to the oldest and stops at the first path found; with an Item
  // already set it does not run at all.
  for (size_t i = FRowHistory.size(); !Item && i-- > 0;) {
    const std::string& E = FRowHistory[i];
    Item = FindItemByPath(E.substr(E.find('=') + 1));
  }
  SetRowCount(RowCount());
  if (Item && Item->Row() >= 0 && Item->Row() != Row()) {
    SetLastRow(-1);
    SelectRow(Item->Row());
  }
}

bool TVxPropertyInspector::SelectCell(int32_t Col, int32_t Row) {
  const bool Result = TVxPropsPage::SelectCell(Col, Row);
  // The path changes only when the page accepted the cell and the row has an item; otherwise the
  // former path stays for the next restore.
  if (Result)
    if (TVxPropsPageItem* Item = ItemAtRow(Row)) FSelectedPath = Item->GetFullName();
  return Result;
}

// Leaves the choice to VxSelectEditorClass, giving it the wanted property kinds and two callbacks.
// The editor hook stays empty without a handler, while the filter is passed regardless, so an
// override of DoFilterProp works without the event.
TVxPropEditorClass TVxPropertyInspector::GetEditorClass(TVxObject* Instance,
                                                        const TVxPropInfo* PropInfo) {
  TVxPropGetEditorClassHook Hook;
  if (OnGetEditorClass)
    Hook = [this](TVxObject* I, const TVxPropInfo* P, TVxPropEditorClass& C) {
      OnGetEditorClass(this, I, P, C);
    };
  TVxPropFilterHook Filter = [this](TVxObject* I, const TVxPropInfo* P, bool& Include) {
    DoFilterProp(I, P, Include);
  };
  return VxSelectEditorClass(Instance, PropInfo, FPropKinds, Hook, Filter);
}

void TVxPropertyInspector::DoGetComponent(const std::string& Name, TVxObject*& Component) {
  // Without a handler Component stays as the caller set it; the other Do methods below treat their
  // output arguments the same way.
  if (OnGetComponent) OnGetComponent(this, Name, Component);
}

void TVxPropertyInspector::DoGetComponentNames(const TVxTypeInfo* Class,
                                               std::vector<std::string>& Result) {
  if (OnGetComponentNames) OnGetComponentNames(this, Class, Result);
}

void TVxPropertyInspector::DoGetComponentName(TVxObject* Component, std::string& Name) {
  if (OnGetComponentName) OnGetComponentName(this, Component, Name);
}

void TVxPropertyInspector::DoFilterProp(TVxObject* Instance, const TVxPropInfo* PropInfo,
                                        bool& Include) {
  if (OnFilterProp) OnFilterProp(this, Instance, PropInfo, Include);
}

void TVxPropertyInspector::DoGetCaptionColor(const TVxTypeInfo* Type, const std::string& Name,
                                             TColor& Color) {
  if (OnGetCaptionColor) OnGetCaptionColor(this, Type, Name, Color);
}

// The handler learns the property's type from the editor, so a row without an editor keeps its
// caption. The value, pick list and set events have the same condition.
void TVxPropertyInspector::GetItemCaption(TVxPropsPageItem* Item, std::string& Caption) {
  auto* I = static_cast<TVxPropertyInspectorItem*>(Item);
  if (OnGetCaption && I->Editor()) OnGetCaption(this, I->Editor()->GetPropType(), Caption);
}

void TVxPropertyInspector::GetItemValue(TVxPropsPageItem* Item, std::string& Value) {
  auto* I = static_cast<TVxPropertyInspectorItem*>(Item);
  if (OnGetValue && I->Editor()) OnGetValue(this, I->Editor()->GetPropType(), Value);
}

// The handler may rewrite Value or set Handled; SetDisplayValue honours both and later passes the
// same string to AfterSetItemValue.
void TVxPropertyInspector::BeforeSetItemValue(TVxPropsPageItem* Item, std::string& Value,
                                              bool& Handled) {
  auto* I = static_cast<TVxPropertyInspectorItem*>(Item);
  if (OnBeforeSetValue && I->Editor())
    OnBeforeSetValue(this, I->Editor()->GetName(), I->Editor()->GetPropType(), Value, Handled);
}

void TVxPropertyInspector::AfterSetItemValue(TVxPropsPageItem* Item, std::string& Value) {
  auto* I = static_cast<TVxPropertyInspectorItem*>(Item);
  if (OnAfterSetValue && I->Editor())
    OnAfterSetValue(this, I->Editor()->GetName(), I->Editor()->GetPropType(), Value);
}

bool TVxPropertyInspector::GetItemPickList(TVxPropsPageItem* Item, std::vector<std::string>& List) {
  auto* I = static_cast<TVxPropertyInspectorItem*>(Item);
  // Stays false unless the handler sets it, and GetPickList then turns to the editor's own values.
  bool OK = false;
  if (OnGetPickList && I->Editor()) OnGetPickList(this, I->Editor()->GetPropType(), List, OK);
  return OK;
}

// Makes the rows of the page, nested ones included, one class; the casts from TVxPropsPageItem in
// this code rely on that.
std::unique_ptr<TVxPropsPageItem> TVxPropertyInspector::CreateItem(TVxPropsPageItem* Parent) {
  return std::make_unique<TVxPropertyInspectorItem>(this, Parent);
}

void TVxPropertyInspector::ItemExpanded(TVxPropsPageItem* Item) {
  auto* I = static_cast<TVxPropertyInspectorItem*>(Item);
  if (!I->Editor()) return;
  // Needed besides the test in UpdateParams, because FindItemByPath calls Expand without asking
  // whether the row is expandable.
  if ((I->Editor()->GetAttributes() & paComponentRef) && !FExpandComponentRefs) return;
  TVxPropEditorList List;
  // The nested editors are collected before the update begins, so a failure here adds no rows.
  I->Editor()->GetProperties(List, FSortProps, EditorClassFunc());
  InUpdate(this, [&] {
    for (auto& E : List)
      static_cast<TVxPropertyInspectorItem*>(I->Item(I->Add()))->SetEditor(std::move(E));
  });
}

// Frees the nested rows together with their editors, so the next expansion starts from new ones.
void TVxPropertyInspector::ItemCollapsed(TVxPropsPageItem* Item) {
  InUpdate(this, [Item] { Item->Clear(); });
}

// A component reference gets its own colour even when nested in another reference; the child
// colour is for other rows directly below one. The host is asked last and may override either.
TColor TVxPropertyInspector::GetItemCaptionColor(TVxPropsPageItem* Item) {
  auto* I = static_cast<TVxPropertyInspectorItem*>(Item);
  auto* P = static_cast<TVxPropertyInspectorItem*>(Item->Parent());
  TColor C = TVxPropsPage::GetItemCaptionColor(Item);
  // The attributes as the rows were last updated (a paint reads no values).
  if (I->Editor() && (I->Attributes() & paComponentRef))
    C = FComponentRefColor;
  else if (P && P->Editor() && (P->Attributes() & paComponentRef))
    C = FComponentRefChildColor;
  if (I->Editor()) DoGetCaptionColor(I->Editor()->GetPropType(), I->Editor()->GetName(), C);
  return C;
}

void TVxPropertyInspector::DrawItemValue(TVxPropsPageItem* Item, TVxCanvas& Canvas,
                                         const std::string& Text, const TRect& R) {
  auto* I = static_cast<TVxPropertyInspectorItem*>(Item);
  // The editor paints the cell with the same DrawValue that draws pick list entries, here with
  // Selected false.
  if (I->Editor())
    I->Editor()->DrawValue(Text, Canvas, false, R);
  else
    TVxPropsPage::DrawItemValue(Item, Canvas, Text, R);
}
