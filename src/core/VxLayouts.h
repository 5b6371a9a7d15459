// The document's list of layouts: the model at index 0 and the paper layouts
// after it, one of them active.  Activating a layout hands it the drawing
// panel and tidies up the layout that is left; the collection relays the
// entity, selection, command and view notifications of every layout.  The
// model and the first paper layout are never removed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VxDocument.h"
#include "VxEntityIntf.h"
#include "VxLayout.h"
#include "VxTable.h"

class TVxLayouts : public TVxObject,
                   public IVxItemList,
                   public IVxActiveItem,
                   public IVxLayoutList,
                   public IVxEntitySource {
  Q_GADGET
  Q_PROPERTY(TVxLayout* Model READ Model)
  Q_PROPERTY(TVxLayout* Active READ Active WRITE SetActive)
  Q_PROPERTY(int Count READ Count)

 public:
  // The model "模型" and the paper layouts "布局1" and "布局2"; the model
  // is active.
  TVxLayouts();
  ~TVxLayouts() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 117; }

  TVxLayout* Model() const { return FModel; }
  TVxLayout* Active() const { return FActive; }
  void SetActive(TVxLayout* Layout) { SetActiveItem(Layout); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // nullptr outside 0 .. Count() - 1.
  TVxLayout* GetItem(int32_t Index) const;
  int32_t IndexOf(const TVxLayout* Layout) const;
  // Trimmed names compared without ASCII letter case; -1 when none.
  int32_t IndexOfName(const std::string& Name) const;
  TVxLayout* GetItemByName(const std::string& Name) const { return GetItem(IndexOfName(Name)); }

  // Appends a layout (recorded for undo); takes it only when it answers
  // True.
  bool Add(std::unique_ptr<TVxLayout>& Layout);
  bool AddLayout(const std::string& Name, bool ModelType);
  // Refused for the model, the first paper layout, the active layout and
  // when OnRemove vetoes.
  bool RemoveAt(int32_t Index);
  bool Remove(TVxLayout* Layout) { return RemoveAt(IndexOf(Layout)); }
  // Activates through the change protocol ("Active") without an undo
  // record: showing a layout, as zooming and panning, changes nothing of
  // the drawing.  Refused for the active layout.
  bool SetActiveIndex(int32_t Index) override;
  bool SetActiveItem(TVxLayout* Layout) { return SetActiveIndex(IndexOf(Layout)); }
  // The switch itself: the layout that is left cancels its commands and
  // empties its selection; the new one gets the drawing panel.
  void ActivateLayout(TVxLayout* Layout);
  // All: every layout; otherwise the model and the first paper layout stay,
  // reset, with the model active.
  void Clear(bool All);

  // The document's drawing panel, nullptr without a document.
  IVxDrawPanel* GetDrawPanel() const;
  void SetDrawPanel(IVxDrawPanel* Panel);

  // IVxActiveItem
  int32_t GetActiveIndex() const override { return IndexOf(FActive); }
  // IVxItemList
  bool AddItem(std::unique_ptr<TVxObject>& Obj) override;
  bool InsertItem(int32_t Index, std::unique_ptr<TVxObject>& Obj) override;
  bool RemoveItem(TVxObject* Obj) override;
  bool DeleteItem(int32_t Index) override { return RemoveAt(Index); }
  int32_t IndexOfItem(const TVxObject* Obj) const override;
  bool ContainsItem(const TVxObject* Obj) const override { return IndexOfItem(Obj) >= 0; }
  // IVxLayoutList
  TVxObject* GetActiveLayout() const override { return FActive; }
  IVxActiveLayout* GetActiveHost() const override { return FActive; }
  void ClearLayouts() override { Clear(false); }
  // Puts the paper layouts in the order of Order (a layout not in it keeps
  // its place after those that are), without undo: for a reader that learns
  // a file's tab order after it made the layouts.  The model stays first.
  void ArrangeLoaded(const std::vector<TVxLayout*>& Order);
  // For the DXF reader, once a drawing is read: a model that shows its line
  // weights (its 线宽 on, as DXF's one $LWDISPLAY 1 gives it) has every paper
  // layout show them too, on screen and in print.  A model without them
  // leaves each paper layout's own switch as the file gave it.  The native
  // and XML files keep each layout's own switch and do not call this.
  void ShowModelLineWeightsEverywhere();
  // IVxEntitySource: every entity list the layouts edit, each once.
  bool ForEachEntity(const std::function<bool(TVxObject* Entity)>& Visit) const override;

  // TVxObject
  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  TVxLayoutEvent OnAdd;
  TVxLayoutEvent OnSelect;
  TVxLayoutAllowEvent OnRemove;
  // Relays of every layout's notifications.
  TVxEntitiesEvent OnAddEntities;
  TVxEntitiesEvent OnRemoveEntities;
  TVxEntitiesEvent OnAddSelectedEntities;
  TVxEntitiesEvent OnRemoveSelectedEntities;
  TVxNotifyEvent OnRemoveAllSelectedEntities;
  TVxNotifyEvent OnActionChanged;
  TVxNotifyEvent OnAxesChanging;
  TVxNotifyEvent OnAxesChanged;

 private:
  void ConnectLayout(TVxLayout* Layout);
  void DisconnectLayout(TVxLayout* Layout);
  // Owner, document, connection and the end of the list; no undo.
  TVxLayout* AppendLoaded(std::unique_ptr<TVxLayout> Layout);
  void ApplyLoadedActiveIndex(int32_t Index);

  std::vector<std::unique_ptr<TVxLayout>> FItems;
  TVxLayout* FModel = nullptr;
  TVxLayout* FActive = nullptr;
};
