/*
 * Works in two steps: step 0 picks an existing dimension as the base, and at step 1 a click or
 * typed point adds one dimension. The side, base point, dimension line and arc taken from the base
 * are the chain's state, from which NewPreview and UpdatePreview shape the next dimension. Place
 * hands that very preview object to the drawing, moves the state on and builds a fresh preview, so
 * NewPreview has to follow a change of state and come before UpdatePreview.
 */
#include "VxActionDimChain.h"

#include <cmath>

#include "VxActionDimBase.h"
#include "VxDim2LineAngular.h"
#include "VxDim3PointAngular.h"
#include "VxDimAligned.h"
#include "VxDimRotated.h"
#include "VxEditFit.h"
#include "VxDist2D.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DMeasure.h"
#include "VxLayout.h"
#include "VxValueRange.h"

namespace {

constexpr const char* BasePrompt = "选择基准标注";
constexpr const char* NotABase = "需要线性、坐标或角度关联标注.";
constexpr const char* InvalidPick = "*无效选择*";

}  // namespace

TVxActionDimChain::TVxActionDimChain(TVxDocument* ADocument, TVxLayout* ALayout,
                                     const std::string& AArgs, bool ABaseline)
    : TVxDimAction(ADocument, ALayout, AArgs), FBaseline(ABaseline) {
  // A radius of -1 stands until an angular base is taken; TakeAngular then overwrites the whole
  // arc.
  FChainArc.Radius = -1;
  // The aids stay off while the base is picked; PickBase turns grid and object snap on again, but
  // not ortho.
  for (TVxActionPermission P :
       {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap, TVxActionPermission::Ortho})
    SetDraftingFlag(P, false);
  SetCursorStyle(csPick);
  Prompt(BasePrompt, pkCmd);
}

TVxActionDimChain::~TVxActionDimChain() = default;

TVxActionDimBaseline::TVxActionDimBaseline(TVxDocument* ADocument, TVxLayout* ALayout,
                                           const std::string& AArgs)
    : TVxActionDimChain(ADocument, ALayout, AArgs, true) {}

TVxActionDimContinue::TVxActionDimContinue(TVxDocument* ADocument, TVxLayout* ALayout,
                                           const std::string& AArgs)
    : TVxActionDimChain(ADocument, ALayout, AArgs, false) {}

double TVxActionDimChain::Spacing() const {
  TVxDimStyle* S = GetActiveDimStyle();
  return S ? S->ConstLinesProp()->BaselineSpacing() : 3.75;
}

void TVxActionDimChain::TakeDimLine(const TVxDimAligned* Dim) {
  if (!Dim->GetDimLinePoints(FDimLine1, FDimLine2)) {
    Dim->GetDimLinePoint1(FDimLine1);
    Dim->GetDimLinePoint2(FDimLine2);
  }
}

void TVxActionDimChain::TakeAngular(TVxDimension* Dim, const TPoint2D& P) {
  auto* Three = dynamic_cast<TVxDim3PointAngular*>(Dim);
  auto* Two = dynamic_cast<TVxDim2LineAngular*>(Dim);
  TArc2D Arc;
  if (Three)
    Three->GetDimArc(Arc);
  else if (Two)
    Two->GetDimArc(Arc);
  FChainArc = Arc;
  FAngular = true;
  const double B = GetAngle(Arc.Center, P);
  double E = 0, D = 0;
  // E and D are the turns from the pick to the arc's start and end. For an arc from 0 to 90, a
  // pick at 70 gives 70 and 20, one at 100 gives 260 and 10; both choose side 2, as does a tie.
  if (IsAngleBetween(B, Arc.StartAngle, Arc.EndAngle, 0.0001)) {
    E = FixAngle(B - Arc.StartAngle);
    D = FixAngle(Arc.EndAngle - B);
  } else {
    E = FixAngle(Arc.StartAngle - B);
    D = FixAngle(B - Arc.EndAngle);
  }
  FSide = E >= D ? 2 : 1;
  if (Three) {
    FBasePoint = FSide == 1 ? Three->ExtLine1Point() : Three->ExtLine2Point();
    return;
  }
  if (!Two) return;
  const TPoint2D Q = ShiftPoint(Arc.Center, FSide == 1 ? Arc.StartAngle : Arc.EndAngle, Arc.Radius);
  const TLine2D L1{Two->ExtLine1StartPoint(), Two->ExtLine1EndPoint()};
  const TLine2D L2{Two->ExtLine2StartPoint(), Two->ExtLine2EndPoint()};
  const TLine2D& L = DistPointToLine(Q, L2) > DistPointToLine(Q, L1) ? L1 : L2;
  const TPoint2D& S = L.P1;
  const TPoint2D& En = L.P2;
  const double AS = GetAngle(Q, S), AE = GetAngle(Q, En);
  // Both ends seen in one direction from Q mean that the arc ends off the line, so the nearer end
  // counts. Otherwise the end pointing away from the centre is taken: with the centre at 0, Q at
  // 10 and a line from 2 to 15, that is 15.
  if (IsEqual(AS, AE, 1.0))
    FBasePoint = DistPointToPoint(Q, S) < DistPointToPoint(Q, En) ? S : En;
  else
    FBasePoint = IsEqual(AS, GetAngle(Arc.Center, Q), 1.0) ? S : En;
}

bool TVxActionDimChain::PickBase(const TPoint2D& P) {
  TVxEntity* E = GetEntityAtPoint(P);
  auto* Dim = dynamic_cast<TVxDimension*>(E);
  if (auto* Linear = dynamic_cast<TVxDimAligned*>(E)) {
    TakeDimLine(Linear);
    // The nearer end of the dimension line decides the side: on a line from 0 to 10 a pick at 3
    // gives 7 > 3, so side 1.
    if (DistPointToPoint(P, FDimLine2) > DistPointToPoint(P, FDimLine1)) {
      FSide = 1;
      FBasePoint = Linear->ExtLine1Point();
    } else {
      FSide = 2;
      FBasePoint = Linear->ExtLine2Point();
    }
    FAngular = false;
    FRotation = Linear->GetDimLineAngle();
  } else if (dynamic_cast<TVxDim2LineAngular*>(E) || dynamic_cast<TVxDim3PointAngular*>(E)) {
    TakeAngular(Dim, P);
  } else {
    Prompt(NotABase, pkLog);
    return false;
  }
  FBase = Dim;
  SelectEntity(FBase);
  NewPreview();
  UpdatePreview(P);
  SetDraftingFlag(TVxActionPermission::GridSnap, true);
  SetDraftingFlag(TVxActionPermission::ObjectSnap, true);
  SetCursorStyle(csDraw);
  SetStep(1);
  Invalidate();
  return true;
}

void TVxActionDimChain::NewPreview() {
  if (FAngular) {
    auto D = VxNewDimPreview<TVxDim3PointAngular>(Document());
    D->SetCenterPoint(FChainArc.Center);
    FPreview = std::move(D);
  } else {
    auto D = VxNewDimPreview<TVxDimRotated>(Document());
    D->SetRotation(FRotation);
    D->SetExtLinePoint(0, FBasePoint);
    FPreview = std::move(D);
  }
  FPreview->SetVisible(true);
}

void TVxActionDimChain::UpdatePreview(const TPoint2D& P) {
  if (!FPreview) return;
  FPreview->BeginUpdate();
  if (FAngular) {
    auto* D = static_cast<TVxDim3PointAngular*>(FPreview.get());
    const TPoint2D& C = FChainArc.Center;
    const double A = GetAngle(C, P);
    if (A >= 0) {
      bool BaseFirst = true;
      // The order of the two points decides which sector is measured. With a chain arc from 0 to
      // 90 and side 2, a point at 30 comes first (30 to 90), one at 150 second (90 to 150), and
      // one at 300 first, as 300 - 90 = 210 exceeds 180.
      if (IsAngleBetween(A, FChainArc.StartAngle, FChainArc.EndAngle, 0.0001)) {
        BaseFirst = FSide == 1;
      } else {
        const double B = FSide == 1 ? FChainArc.StartAngle : FChainArc.EndAngle;
        BaseFirst = !(FixAngle(A - B) > 180);
      }
      D->SetExtLine1Point(BaseFirst ? FBasePoint : P);
      D->SetExtLine2Point(BaseFirst ? P : FBasePoint);
      const double R = FChainArc.Radius + (FBaseline ? Spacing() : 0.0);
      D->SetArcPoint(ShiftPoint(C, A, R));
    }
  } else {
    auto* D = static_cast<TVxDimRotated*>(FPreview.get());
    const TPoint2D F = GetPerpFootOnLine(P, TLine2D{FDimLine1, FDimLine2});
    D->SetExtLinePoint(1, P);
    if (!FBaseline) {
      D->SetTextPoint(F);
    } else {
      // The text goes one spacing beyond the foot F, away from P: for a dimension line at y = 10,
      // P at (5, 0) and spacing 3.75 it lands at (5, 13.75). A P on the line gives no such
      // direction, so the line's normal is used.
      const double Dir =
          NotEqualPoint(P, F, 1e-8) ? GetAngle(P, F) : GetAngle(FDimLine1, FDimLine2) + 90;
      D->SetTextPoint(ShiftPoint(F, Dir, Spacing()));
    }
  }
  FPreview->EndUpdate();
  Invalidate();
}

void TVxActionDimChain::Place(const TPoint2D& P) {
  UpdatePreview(P);
  TVxDimension* Added = FPreview.get();
  // As every dimension command: no dimension whose measurement, lines or
  // text the drawing files could not take back.
  if (!std::isfinite(Added->Measurement()) ||
      !VxEditFits(nullptr, *Added, GetLayout() ? GetLayout()->GetActiveAxes() : nullptr)) {
    // The chain state is still untouched here, so another point can be tried from the same base.
    Refuse(VxValueOutOfRange);
    return;
  }
  Added->SetFlag(efNormalDraw, true);
  std::unique_ptr<TVxEntity> E(FPreview.release());
  if (!AddEntity(E)) {
    // The entity was not taken, so the same object goes back to being the preview.
    FPreview.reset(static_cast<TVxDimension*>(E.release()));
    Added->SetFlag(efNormalDraw, false);
    return;
  }
  if (FAngular) {
    // A baseline chain keeps its angles and base point and grows the radius, e.g. 50, 53.75, 57.5;
    // a continued one takes arc and side from the dimension just added.
    if (FBaseline)
      FChainArc.Radius += Spacing();
    else
      TakeAngular(Added, P);
  } else {
    auto* Linear = static_cast<TVxDimAligned*>(Added);
    if (!FBaseline) {
      FSide = 2;
      FBasePoint = Linear->ExtLine2Point();
    }
    // The next foot point and baseline offset are measured from the added dimension's own line.
    TakeDimLine(Linear);
  }
  NewPreview();
  UpdatePreview(P);
}

bool TVxActionDimChain::CommandInput(const std::string& Text) {
  const TVxInput In = VxReadInput(Text);
  if (In.Is(TVxInputKind::Enter)) return Finish(), true;
  if (Step() == 0) {
    if (!In.Is(TVxInputKind::Point)) return Refuse(InvalidPick);
    return PickBase(In.Point);
  }
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  Place(In.Point);
  return true;
}

void TVxActionDimChain::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                   const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    if (Step() == 1) UpdatePreview(Point);
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbRight) {
    Finish();
  } else if (Button == mbLeft) {
    if (Step() == 0)
      PickBase(Point);
    else
      Place(Point);
  }
}

void TVxActionDimChain::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active() || !Layout || !FPreview || !FPreview->GetVisible()) return;
  FPreview->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
}
