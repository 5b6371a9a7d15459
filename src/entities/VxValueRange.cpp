#include "VxValueRange.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "VxBlocks.h"
#include "VxDim3PointAngular.h"
#include "VxDimAligned.h"
#include "VxDimDiametric.h"
#include "VxDimLines.h"
#include "VxDimRadial.h"
#include "VxDimRotated.h"
#include "VxDimStyles.h"
#include "VxDimText.h"
#include "VxDocument.h"
#include "VxEntity.h"
#include "VxEntityFit.h"
#include "VxEntityList.h"
#include "VxHatch.h"
#include "VxPolyline.h"
#include "VxHatchLines.h"
#include "VxInsert.h"
#include "VxRay.h"
#include "VxText.h"
#include "VxTextStyle.h"

bool VxPatternScaleFits(const TVxPatternLines* Lines, double Scale) {
  if (!std::isfinite(Scale)) return false;
  double Reach = 0;
  for (int32_t I = 0; Lines && I < Lines->Count(); ++I) {
    const TVxPatternLine* L = Lines->GetItem(I);
    for (double V : {L->OriginX(), L->OriginY(), L->DeltaX(), L->DeltaY()})
      Reach = std::max(Reach, std::fabs(V));
    for (double D : L->Dashes()) Reach = std::max(Reach, std::fabs(D));
  }
  // A point at the reach on both axes, turned by the hatch's angle, and the
  // sum of two of them stay finite.
  return std::isfinite(2 * std::hypot(Reach, Reach) * std::fabs(Scale));
}

namespace {

// Whether an angle in degrees can be turned into radians (each drawing of
// a turned thing does: an angle near the end of the range gives no number).
bool AngleFits(double Degrees) { return std::isfinite(Degrees * M_PI); }

// Whether the angle of each line of a pattern can be turned into radians.
bool PatternAnglesFit(const TVxPatternLines* Lines) {
  for (int32_t I = 0; Lines && I < Lines->Count(); ++I)
    if (!AngleFits(Lines->GetItem(I)->Angle())) return false;
  return true;
}

// Whether the copies of an insert's block fit: they are its pieces scaled
// about the block's origin, turned and moved to the insert's position, so
// the block's extents taken the same way must fit (a piece that would not
// is not copied at all, which would leave the insert showing nothing).
bool BlockCopiesFit(const TVxInsert& I) {
  const TVxBlock* Block = I.Block();
  if (!Block) return true;
  return VxInsertCopiesFit(I, Block->Entities()->GetExtents(), Block->Origin());
}

// Whether each size of the groups of Of (a style or a dimension) times
// Scale is finite (a text asked for an infinite height keeps its own, which
// would hide the fault).
template <class TOf>
bool ScaledSizesFinite(const TOf& Of, double Scale) {
  const TVxDimLinesProp* L = Of.ConstLinesProp();
  const TVxDimSymbolArrowsProp* A = Of.ConstArrowsProp();
  const TVxDimTextProp* T = Of.ConstTextProp();
  for (double Size :
       {L->ExtBeyondTicks(), L->BaselineSpacing(), L->ExtBeyondDimLines(), L->ExtOriginOffset(),
        A->ArrowSize(), A->MarkSize(), T->TextHeight(), T->OffsetFromDimLine()})
    if (!std::isfinite(Size * Scale)) return false;
  return true;
}

// Whether the dimension shows a length (the angular kinds, DXF types 2 and
// 5, show an angle as measured).
bool ShowsLength(const TVxDimension& D) {
  return D.GetDimTypeCode() != 2 && D.GetDimTypeCode() != 5;
}

// Whether a copy of D drawn with the values of Trial fits.
bool DimensionFitsWith(const TVxDimension& D, TVxDimStyle& Trial) {
  std::unique_ptr<TVxEntity> Copy = D.Clone();
  auto* C = dynamic_cast<TVxDimension*>(Copy.get());
  if (!C) return true;
  if (D.FollowsStyle()) {
    C->SetDimStyle(&Trial);
    return VxEntityFits(*C);
  }
  // Groups of its own (or of another style): only the overall scale is the
  // style's.
  TVxDimStyle Own;
  Own.Assign(&Trial);
  Own.LinesProp()->Assign(D.ConstLinesProp());
  Own.ArrowsProp()->Assign(D.ConstArrowsProp());
  Own.TextProp()->Assign(D.ConstTextProp());
  Own.UnitsProp()->Assign(D.ConstUnitsProp());
  Own.AltUnitsProp()->Assign(D.ConstAltUnitsProp());
  C->SetDimStyle(&Own);
  return VxEntityFits(*C);
}

}  // namespace

bool VxInsertCopiesFit(const TVxInsert& I, const TRect2D& Extents, const TPoint2D& Origin) {
  const TPoint2D P = I.Position();
  double S = 0, C = 1;
  SinCosDeg(I.Rotation(), S, C);
  return VxBoundsFit(VxMappedBounds(Extents, [&](const TPoint2D& Q) {
    const double X = (Q.X - Origin.X) * I.ScaleX(), Y = (Q.Y - Origin.Y) * I.ScaleY();
    return TPoint2D{P.X + X * C - Y * S, P.Y + X * S + Y * C};
  }));
}

std::vector<std::unique_ptr<TVxDimension>> VxDimStyleSample(TVxDocument* Doc) {
  std::vector<std::unique_ptr<TVxDimension>> Out;
  auto Linear = CreateEntity<TVxDimRotated>(Doc, false);
  Linear->BeginUpdate();
  Linear->SetExtLinePoint(0, {0, 0});
  Linear->SetExtLinePoint(1, {30, 0});
  Linear->SetTextPoint({15, 12});
  Linear->EndUpdate();
  Out.push_back(std::move(Linear));
  auto Aligned = CreateEntity<TVxDimAligned>(Doc, false);
  Aligned->BeginUpdate();
  Aligned->SetExtLinePoint(0, {30, 0});
  Aligned->SetExtLinePoint(1, {40, 25});
  Aligned->SetTextPoint({46, 10});
  Aligned->EndUpdate();
  Out.push_back(std::move(Aligned));
  auto Radius = CreateEntity<TVxDimRadial>(Doc, false);
  Radius->BeginUpdate();
  Radius->SetCenter({10, 34});
  Radius->SetChordPoint({17, 40});
  Radius->SetLeaderLen(5);
  Radius->EndUpdate();
  Out.push_back(std::move(Radius));
  auto Diameter = CreateEntity<TVxDimDiametric>(Doc, false);
  Diameter->BeginUpdate();
  Diameter->SetCenter({-12, 22});
  Diameter->SetChordPoint({-6, 27});
  Diameter->SetLeaderLen(4);
  Diameter->EndUpdate();
  Out.push_back(std::move(Diameter));
  auto Angle = CreateEntity<TVxDim3PointAngular>(Doc, false);
  Angle->BeginUpdate();
  Angle->SetCenterPoint({62, 0});
  Angle->SetExtLine1Point({80, 0});
  Angle->SetExtLine2Point({74, 18});
  Angle->SetArcPoint({78, 10});
  Angle->SetTextPoint({82, 12});
  Angle->EndUpdate();
  Out.push_back(std::move(Angle));
  return Out;
}

bool VxEntityFits(TVxEntity& Entity, IVxAxes* Axes) {
  Entity.Update(Axes);
  return VxRegeneratedFits(Entity);
}

bool VxRegeneratedFits(const TVxEntity& Entity) {
  return VxBoundsFit(Entity.Bounds()) && VxRecordFinite(Entity) && VxKindValuesFit(Entity);
}

bool VxKindValuesFit(const TVxEntity& Entity) {
  if (const auto* I = dynamic_cast<const TVxInsert*>(&Entity)) {
    for (double V : {I->PositionX(), I->PositionY(), I->ScaleX(), I->ScaleY(), I->Rotation()})
      if (!std::isfinite(V)) return false;
    return BlockCopiesFit(*I);
  }
  // An unbounded line's bounds are the part of it in the view: its points
  // themselves must be numbers.
  if (const auto* U = dynamic_cast<const TVxUnboundedLine*>(&Entity)) {
    for (const TPoint2D& P : {U->BasePoint(), U->SecondPoint()})
      if (!std::isfinite(P.X) || !std::isfinite(P.Y)) return false;
    return true;
  }
  if (const auto* P = dynamic_cast<const TVxPolyline*>(&Entity)) return P->BulgedSidesFit();
  if (const auto* H = dynamic_cast<const TVxHatch*>(&Entity))
    return AngleFits(H->HatchAngle()) &&
           (!H->Pattern() || (PatternAnglesFit(H->Pattern()->PatternLines()) &&
                              VxPatternScaleFits(H->Pattern()->PatternLines(), H->HatchScale())));
  const auto* D = dynamic_cast<const TVxDimension*>(&Entity);
  if (!D) return true;
  for (double V : {D->ExtLineFixedLen(), D->Measurement(), D->TextAngle()})
    if (!std::isfinite(V)) return false;
  if (!ScaledSizesFinite(*D, D->OverallScale())) return false;
  // The length shown: the measurement times the linear scale factor (and
  // times the alternate units' multiplier when those are shown); an angle
  // is shown as measured.
  if (ShowsLength(*D) &&
      (!std::isfinite(D->Measurement() * D->ConstUnitsProp()->MeasurementScale()) ||
       (D->AltUnitsEnabled() &&
        !std::isfinite(D->Measurement() * D->ConstAltUnitsProp()->MeasurementScale()))))
    return false;
  // A dimension's bounds leave out children whose own are past the range.
  for (const auto& Child : D->Children())
    if (Child && !VxBoundsFit(Child->Bounds())) return false;
  return true;
}

bool VxDimStyleFits(const TVxDimStyle* Style, TVxDimStyle& Trial) {
  if (!ScaledSizesFinite(Trial, Trial.OverallScale())) return false;
  TVxDocument* Doc = Style ? Style->GetDocument() : nullptr;
  for (auto& Sample : VxDimStyleSample(Doc)) {
    Sample->SetAltUnitsEnabled(Trial.DispAltUnits());
    Sample->SetDimStyle(&Trial);
    if (!VxEntityFits(*Sample)) return false;
    // The length in alternate units, whether the style shows them or not
    // (a check box away).
    if (ShowsLength(*Sample) &&
        !std::isfinite(Sample->Measurement() * Trial.ConstAltUnitsProp()->MeasurementScale()))
      return false;
  }
  if (!Doc) return true;
  std::vector<const TVxDimension*> Users;
  const auto Visit = [&](TVxObject* Entity) {
    auto* D = dynamic_cast<const TVxDimension*>(Entity);
    if (D && D->UsesDimStyle(Style) && VxBoundsFit(D->Bounds())) Users.push_back(D);
    return true;
  };
  if (IVxEntitySource* Layouts = Doc->LayoutEntities()) Layouts->ForEachEntity(Visit);
  if (auto* Blocks = dynamic_cast<IVxEntitySource*>(Doc->Blocks())) Blocks->ForEachEntity(Visit);
  return std::all_of(Users.begin(), Users.end(),
                     [&](const TVxDimension* D) { return DimensionFitsWith(*D, Trial); });
}

bool VxTextStyleFits(const TVxTextStyle* Style, TVxTextStyle& Trial) {
  TVxDocument* Doc = Style ? Style->GetDocument() : nullptr;
  auto Sample = CreateEntity<TVxText>(Doc, false);
  Sample->SetContents("AaBbCcDd");
  Sample->SetTextStyle(&Trial);
  if (!VxEntityFits(*Sample)) return false;
  if (!Doc) return true;
  // The texts of dimensions take the width factor of their style.
  bool Fits = true;
  const auto Visit = [&](TVxObject* Entity) {
    auto* D = dynamic_cast<const TVxDimension*>(Entity);
    if (!D || !D->UsesTextStyle(Style) || !VxRegeneratedFits(*D)) return true;
    for (const auto& Child : D->Children()) {
      auto* T = dynamic_cast<const TVxText*>(Child.get());
      if (!T || T->TextStyle() != Style) continue;
      std::unique_ptr<TVxEntity> Copy = T->Clone();
      auto* C = dynamic_cast<TVxText*>(Copy.get());
      if (!C) continue;
      C->SetWidthFactor(Trial.WidthFactor());
      Fits = Fits && VxEntityFits(*C);
    }
    return Fits;
  };
  if (IVxEntitySource* Layouts = Doc->LayoutEntities()) Layouts->ForEachEntity(Visit);
  if (auto* Blocks = dynamic_cast<IVxEntitySource*>(Doc->Blocks()); Blocks && Fits)
    Blocks->ForEachEntity(Visit);
  return Fits;
}
