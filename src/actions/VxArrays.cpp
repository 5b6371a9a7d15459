/*
 * Makes array copies in two layers. MakeRectArrayCopies and MakePolarArrayCopies turn one entity
 * into a list of placed copies and touch no layout. ArrayEntitiesRect and ArrayEntitiesPolar wrap
 * them in a lambda for ForSelected, which runs it over the selection, lets Fits judge the results
 * and only then hands the copies to the layout's list.
 */
#include "VxArrays.h"

#include <cmath>

#include "VxEntityList.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DMeasure.h"
#include "VxLayout.h"

namespace {

std::unique_ptr<TVxEntity> NewCopy(const TVxEntity* Entity) {
  std::unique_ptr<TVxEntity> C =
      TVxEntity::CreateByTypeID(Entity->GetTypeID(), Entity->GetDocument(), false);
  if (C) C->Assign(Entity);
  return C;
}

template <class F>
int64_t ForSelected(TVxLayout* Layout, const TVxCopyFits& Fits, F&& Make) {
  // No layout, or an active list that is not a TVxEntities, gives 0; -1 is kept for a refused
  // copy.
  auto* List = Layout ? dynamic_cast<TVxEntities*>(Layout->GetActiveEntities()) : nullptr;
  if (!List) return 0;
  const TVxEntityArray Selected = Layout->GetSelectedToCopy();
  // Every copy is made and judged before the first is added: one that does
  // not fit leaves the drawing as it was.
  std::vector<std::vector<std::unique_ptr<TVxEntity>>> Made(Selected.size());
  for (size_t I = 0; I < Selected.size(); ++I) {
    Make(Selected[I], Made[I]);
    // Returning from here destroys Made with the copies of all earlier entities, none of which has
    // reached List yet.
    if (Fits)
      for (const std::unique_ptr<TVxEntity>& C : Made[I])
        if (!Fits(*C)) return -1;
  }
  int64_t Count = 0;
  for (std::vector<std::unique_ptr<TVxEntity>>& Copies : Made) {
    // Counted before the move, which gives the pointers away.
    Count += static_cast<int64_t>(Copies.size());
    if (!Copies.empty()) List->AddEntities(std::move(Copies));
  }
  return Count;
}

}  // namespace

void MakeRectArrayCopies(const TVxEntity* Entity, int32_t Rows, int32_t Columns, double RowOffset,
                         double ColOffset, double Angle,
                         std::vector<std::unique_ptr<TVxEntity>>& Copies) {
  Copies.clear();
  // One row or one column is still an array: only the 1 x 1 grid, which is
  // the source alone, makes nothing.
  if (!Entity || Rows < 1 || Columns < 1) return;
  // Multiplied in 64 bits: 50000 x 50000 is 2.5e9, more than an int32_t holds. Both counts are at
  // least 1 here, so the reserve below cannot wrap under zero.
  if (static_cast<int64_t>(Rows) * Columns > VxMaxArrayItems) return;
  Angle = FixAngle(Angle);
  const bool Straight = std::abs(Angle) < 1e-8 || std::abs(Angle - 360) < 1e-8;
  Copies.reserve(static_cast<size_t>(Rows) * static_cast<size_t>(Columns) - 1);
  for (int32_t J = 0; J < Columns; ++J)
    for (int32_t I = 0; I < Rows; ++I) {
      if (I == 0 && J == 0) continue;
      // With Rows 2, Columns 3, RowOffset 10, ColOffset 5 and angle 0 the moves are (0,5), (10,0),
      // (10,5), (20,0) and (20,5). At 90 degrees, J = 1 and I = 1 give (-5,10).
      TPoint2D V{J * RowOffset, I * ColOffset};
      if (!Straight)
        V = ShiftPoint(ShiftPoint(TPoint2D{0, 0}, Angle, J * RowOffset), Angle + 90, I * ColOffset);
      std::unique_ptr<TVxEntity> C = NewCopy(Entity);
      if (!C) return;
      C->Move(V.X, V.Y);
      Copies.push_back(std::move(C));
    }
}

void MakePolarArrayCopies(const TVxEntity* Entity, int32_t Items, const TPoint2D& Center,
                          double FillAngle, bool RotateItems,
                          std::vector<std::unique_ptr<TVxEntity>>& Copies) {
  Copies.clear();
  if (!Entity || Items < 2 || Items > VxMaxArrayItems) return;
  // A clockwise array stays clockwise: the sign is kept, the size taken
  // modulo a full turn (360 stays 360).
  const double Sign = FillAngle < 0 ? -1.0 : 1.0;
  // No copy lands on the end of the fill angle: 90 over 3 items steps 30 and puts copies at 30 and
  // 60. For a full turn this keeps the last copy off the source: -360 over 4 gives -90, -180 and
  // -270.
  const double Step = Sign * FixAngle(std::abs(FillAngle)) / Items;
  const TRect2D& B = Entity->Bounds();
  const TPoint2D Ref{(B.X1 + B.X2) / 2, (B.Y1 + B.Y2) / 2};
  Copies.reserve(static_cast<size_t>(Items) - 1);
  for (int32_t I = 1; I < Items; ++I) {
    const double A = I * Step;
    std::unique_ptr<TVxEntity> C = NewCopy(Entity);
    if (!C) return;
    if (RotateItems)
      C->Rotate(Center, A);
    else
      C->MoveFromTo(Ref, RotatePoint(Center, Ref, A));
    Copies.push_back(std::move(C));
  }
}

int64_t ArrayEntitiesRect(TVxLayout* Layout, int32_t Rows, int32_t Columns, double RowOffset,
                          double ColOffset, double Angle, const TVxCopyFits& Fits) {
  return ForSelected(Layout, Fits,
                     [&](TVxEntity* E, std::vector<std::unique_ptr<TVxEntity>>& Copies) {
                       MakeRectArrayCopies(E, Rows, Columns, RowOffset, ColOffset, Angle, Copies);
                     });
}

int64_t ArrayEntitiesPolar(TVxLayout* Layout, int32_t Items, const TPoint2D& Center,
                           double FillAngle, bool RotateItems, const TVxCopyFits& Fits) {
  return ForSelected(Layout, Fits,
                     [&](TVxEntity* E, std::vector<std::unique_ptr<TVxEntity>>& Copies) {
                       MakePolarArrayCopies(E, Items, Center, FillAngle, RotateItems, Copies);
                     });
}
