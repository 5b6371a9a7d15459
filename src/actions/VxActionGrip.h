// Grip editing (stretch by grip): the idle command starts it when the user
// presses the mouse on a grip of a selected entity.  The grips found there
// become hot; moving the mouse drags clones of their entities with the hot
// grips at the cursor; a click moves the grips of the real entities there.
// Keywords pick another base point, switch to multiple copies, take the last
// copies back or leave.  Everything it changes is one undo step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "VxAction.h"
#include "VxLine.h"

// One entity with its hot grips.  A grip entity either refers to a real
// entity of the drawing (not owned) or owns an unregistered clone.
class TVxGripEntity {
 public:
  TVxGripEntity() = default;
  // A clone to own; its grips are given afterwards.
  explicit TVxGripEntity(std::unique_ptr<TVxEntity> Clone);
  ~TVxGripEntity();
  TVxGripEntity(const TVxGripEntity&) = delete;
  TVxGripEntity& operator=(const TVxGripEntity&) = delete;

  TVxEntity* Entity() const { return FEntity; }
  // Refers to an entity owned elsewhere (a real one).
  void SetEntity(TVxEntity* Value);
  bool OwnsEntity() const { return FOwned != nullptr; }
  // Hands the owned clone over (to the drawing); afterwards the grip
  // entity refers to nothing.
  std::unique_ptr<TVxEntity> ReleaseEntity();

  TVxGripPointArray Grips;

 private:
  TVxEntity* FEntity = nullptr;
  std::unique_ptr<TVxEntity> FOwned;
};

class TVxActionGrip : public TVxAction {
 public:
  TVxActionGrip(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionGrip() override;

  static std::string GetCommandName() { return "**STRETCH**"; }
  static const TVxActionClass* ActionClass();

  // The grips handed over by the idle command (the first is the hot grip
  // shown); the command ends when they give no entity.
  void SetGrips(const TVxGripPointArray& AGrips);
  // Groups the grips by entity (first call) and makes fresh clones of the
  // entities; False without grips.
  bool BuildGripEntities();
  // Moves the hot grips of the real entities (ToReal) or of the clones to P
  // plus the base offset.
  bool MoveGrips(const TPoint2D& P, bool ToReal);
  // The base point: the grips move by the cursor's offset from it.
  void SetBasePoint(const TPoint2D& P);

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  bool CanPopupMenu() const override { return false; }

  bool CopyMode() const { return FCopyMode; }
  const TVxGripPointArray& Grips() const { return FGrips; }
  const std::vector<std::unique_ptr<TVxGripEntity>>& RealEntities() const { return FRealEntities; }
  const std::vector<std::unique_ptr<TVxGripEntity>>& Clones() const { return FClones; }
  const std::vector<TVxEntityArray>& Copies() const { return FCopies; }

 private:
  // A left press (or a typed point) at P in the stretch step; False, the
  // drawing untouched, when an entity so stretched would not fit
  // (VxEditFits: "数值超出范围.").
  bool StretchTo(const TPoint2D& P);
  // Adds the moved clones to the drawing as one batch of copies.
  void AddCopies();
  void LogMode();
  void DrawHotGrip(TVxLayout* Layout, TVxCanvas* Canvas) const;

  std::unique_ptr<TVxLine> FPreview;
  double FBaseOffsetX = 0;
  double FBaseOffsetY = 0;
  TVxGripPointArray FGrips;
  bool FCopyMode = false;
  std::vector<std::unique_ptr<TVxGripEntity>> FRealEntities;
  std::vector<std::unique_ptr<TVxGripEntity>> FClones;
  std::vector<TVxEntityArray> FCopies;
};
