// The set of selected entities of one layout: it keeps the entities'
// selected flag in step with its list, finds the entity under a pick point
// and the entities inside or crossing a rectangle among the layout's display
// list, and paints the grips of the selected entities.  Also the spatial
// index through which a layout finds the display-list entities near a point.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "VxEntity.h"

class TVxCanvas;
class TVxLayout;

// The pick aperture (TVxSelection::Aperture pixels) in drawing units for
// these axes; NoScale without axes or without a valid scale.  Picking
// through the selection and the hit tests of the entities both use it.
double VxPickAperture(const IVxAxes* Axes, double NoScale);

using TVxSelectionEvent = std::function<void(TVxObject* Sender, const TVxEntityArray& Entities)>;
using TVxSelectionNotifyEvent = std::function<void(TVxObject* Sender)>;

class TVxSelection {
 public:
  // More selected entities than this show no grips.
  static constexpr int32_t MaxGripEntities = 100;
  // Pick aperture and grip half-size in pixels.
  static constexpr int32_t Aperture = 4;
  // The pick scan stops once more hits than this were collected.
  static constexpr int32_t MaxPickHits = 10;
  // Up to this many entities selected or deselected at once repaint their
  // own regions; more repaint the layout's view once.
  static constexpr size_t RepaintEachMax = 64;

  // Owner is kept as the layout when it is one.
  explicit TVxSelection(TVxObject* Owner);
  ~TVxSelection();
  TVxSelection(const TVxSelection&) = delete;
  TVxSelection& operator=(const TVxSelection&) = delete;

  TVxLayout* Layout() const { return FLayout; }
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  // A negative index counts from the end; nullptr out of range.
  TVxEntity* GetItem(int32_t Index) const;
  int32_t IndexOf(const TVxEntity* Entity) const;
  const TVxEntityArray& Items() const { return FList; }

  // Sets the selected flag and appends; nothing for an entity already
  // selected or during a double click on the layout's panel.
  bool Add(TVxEntity* Entity);
  // The entities not yet selected, in order; one OnAdd with them.
  bool AddEntities(const TVxEntityArray& Entities);
  bool Remove(TVxEntity* Entity, bool Notify);
  // Clears the flag of every element and removes the selected ones; one
  // OnRemove with the whole array.
  bool RemoveEntities(const TVxEntityArray& Entities, bool Notify);
  // Deselects everything; with Notify OnRemoveAll, then OnRemove with the
  // entities that were selected.  False when nothing was selected.
  bool Clear(bool Notify);
  // Forgets an entity without touching it (it is being freed).
  void Forget(const TVxEntity* Entity);

  // The entity under a drawing point: the hit with the smallest bounding
  // box among the display-list entities near the point (the first on a
  // tie); nullptr when none, without a layout or while the layout rebuilds
  // its display list.
  TVxEntity* PickEntity(const TPoint2D& Point) const;
  // The display-list entities the rectangle selects (window or crossing).
  void FindInRect(const TRect2D& Rect, bool Crossing, TVxEntityArray& Entities) const;

  bool CanShowGrips() const;
  // Grey-outlined blue squares, arrows for directional grips.
  bool DrawGrips(TVxCanvas* Canvas) const;

  TVxSelectionEvent OnAdd;
  TVxSelectionEvent OnRemove;
  TVxSelectionNotifyEvent OnRemoveAll;

 private:
  bool InDblClick() const;
  // Whether a change of Count entities' flags repaints the view once.
  bool RepaintsOnce(size_t Count) const { return FLayout && Count > RepaintEachMax; }
  // Sets the selected flag; with Once without the entity's own repaint.
  static void Flag(TVxEntity* Entity, bool Value, bool Once);
  // The one repaint after the flags of Changed were set with Once: the
  // layout's view, or each entity's region when the layout is not shown.
  void RepaintChanged(const TVxEntityArray& Changed) const;

  TVxLayout* FLayout = nullptr;
  TVxEntityArray FList;
};

// A uniform grid over the bounds of a list of objects (the display list):
// the objects whose bounds meet a rectangle are found without visiting the
// whole list.  Objects that are not entities are kept in a side list that is
// always scanned.  The index notices appended objects (kept in a tail until
// the next rebuild) and goes stale when the list shrinks or any entity's
// bounds change (TVxEntity::BoundsGeneration); Query rebuilds a stale index.
class TVxEntityGrid {
 public:
  // Lists shorter than this are scanned directly.
  static constexpr size_t MinIndexed = 1024;

  // Rebuilds the index over Objects.
  void Build(const TVxDisplayList& Objects);
  // Marks the index stale.
  void Invalidate() { FValid = false; }
  // The objects of Objects (the list the index was built over, possibly
  // grown since) whose bounds meet R, in list order.
  void Query(const TVxDisplayList& Objects, const TRect2D& R, TVxDisplayList& Result);
  bool Valid() const { return FValid; }
  // Whether the index stands for Objects as they are, every entry in it and
  // with usable bounds; Range is then the extent of their bounds.
  bool Covers(const TVxDisplayList& Objects, TRect2D& Range) const;

 private:
  bool Current(const TVxDisplayList& Objects) const;
  void CollectCell(int32_t Cell, const TRect2D& R, std::vector<uint32_t>& Hits) const;

  bool FValid = false;
  uint64_t FGeneration = 0;
  size_t FIndexedCount = 0;
  const IVxDisplayEntity* FFirst = nullptr;
  TRect2D FRange{0, 0, 0, 0};
  int32_t FCols = 0;
  int32_t FRows = 0;
  double FCellW = 1;
  double FCellH = 1;
  // Compressed rows: the entries of cell C are FCellItems[FCellStart[C] ..
  // FCellStart[C + 1]); entries are positions in the list.
  std::vector<uint32_t> FCellStart;
  std::vector<uint32_t> FCellItems;
  // Entries too large for the grid or without valid bounds, or not
  // entities: always tested.
  std::vector<uint32_t> FLoose;
  std::vector<TRect2D> FBounds;
};
