/*
 * Collects two opposite corners and optional chamfer, fillet, line width and rotation, and adds
 * the result as one closed polyline. Step() is the state: 0 waits for the first corner, 1 for the
 * other, 2 to 9 read option values and 10 reads the rotation. Among 2 to 9 an even state waits for
 * a value, the odd one after it for the second point of a picked distance. Typed text and mouse
 * presses lead to the same methods, which store points here and option values in the shared
 * Options(). Rebuild derives the preview from both, and OtherCorner gives that preview to the
 * drawing.
 */
#include "VxActionRectange.h"

#include <cmath>

#include "VxChamfer2D.h"
#include "VxCommandInput.h"
#include "VxDist2D.h"
#include "VxFillet2D.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"
#include "VxValueRange.h"

namespace {

constexpr const char* ModeLine = "当前矩形模式: ";
// The bracketed options have to stay in the order chamfer, fillet, width, since CommandInput uses
// the keyword's index to look up prompt, value and state.
constexpr const char* FirstCornerPrompt = "指定第一个角点或 [倒角(C)/圆角(F)/宽度(W)]";
constexpr const char* OtherCornerPrompt = "指定另一个角点或 [旋转角度(R)]";
constexpr const char* Chamfer1Prompt = "指定矩形的第一个倒角距离";
constexpr const char* Chamfer2Prompt = "指定矩形的第二个倒角距离";
constexpr const char* RadiusPrompt = "指定矩形的圆角半径";
constexpr const char* WidthPrompt = "指定矩形的线宽";
constexpr const char* RotationPrompt = "指定旋转角度";
constexpr const char* SecondPointPrompt = "指定第二点";
constexpr const char* NumberNeeded = "需要数值";
constexpr double Eps = 1e-8;

// A whole turn is no turn.
double Turn(double Angle) {
  const double A = FixAngle(Angle);
  return A >= 360.0 - Eps ? 0.0 : A;
}

}  // namespace

// One set for the whole program, built on first use and handed out by reference, so a changed
// value also applies to the next command.
TVxActionRectange::TOptions& TVxActionRectange::Options() {
  static TOptions O;
  return O;
}

TVxActionRectange::TVxActionRectange(TVxDocument* ADocument, TVxLayout* ALayout,
                                     const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs),
      FBand(CreateEntity<TVxLine>(ADocument, false)),
      FPolyline(CreateEntity<TVxPolyline>(ADocument, false)) {
  // Both are drawn in the contrast colour; the polyline keeps the
  // document's colour for the drawing.
  for (TVxEntity* E :
       {static_cast<TVxEntity*>(FBand.get()), static_cast<TVxEntity*>(FPolyline.get())}) {
    E->SetFlag(efNormalDraw, false);
    E->SetVisible(false);
  }
  StartPrompt();
}

TVxActionRectange::~TVxActionRectange() = default;

// Runs at the start and again after each finished option, so the log shows the options in force.
// The rotation has no flag of its own and counts as set when it differs from 0 by more than Eps.
void TVxActionRectange::StartPrompt() {
  const TOptions& O = Options();
  if (O.Chamfer || O.Fillet || O.Width || std::fabs(O.Rotation) > Eps) {
    std::string Line = ModeLine;
    if (O.Chamfer)
      Line += "倒角=" + FormatLength(O.Chamfer1) + " x " + FormatLength(O.Chamfer2) + "  ";
    if (O.Fillet) Line += "圆角=" + FormatLength(O.Radius) + "  ";
    if (O.Width) Line += "线宽=" + FormatLength(O.LineWidth) + "  ";
    if (std::fabs(O.Rotation) > Eps) Line += "旋转角度=" + FormatAngle(O.Rotation) + "  ";
    Prompt(Line, pkLog);
  }
  Prompt(FirstCornerPrompt, pkCmd);
}

// Other is split into a part along the rotated first side and the rest across it. From (0, 0) to
// (3, 4) with rotation 0, Along is 3 and the corners are (0, 0), (3, 0), (3, 4), (0, 4); with 90
// degrees Along is 4, and the second and fourth corners become (0, 4) and (3, 0).
bool TVxActionRectange::CornersFor(const TPoint2D& First, const TPoint2D& Other, double Rotation,
                                   TPoint2D (&C)[4]) {
  const double R = Turn(Rotation);
  double S, Co;
  SinCosDeg(R, S, Co);
  // The first side runs along the rotation through the first corner; the
  // other corner lies on the far side.
  const double Along = (Other.X - First.X) * Co + (Other.Y - First.Y) * S;
  C[0] = First;
  C[1] = TPoint2D{First.X + Along * Co, First.Y + Along * S};
  C[2] = Other;
  C[3] = TPoint2D{Other.X - Along * Co, Other.Y - Along * S};
  const double Side1 = std::fabs(Along);
  const double Side2 = DistPointToPoint(C[1], C[2]);
  return Side1 > Eps && Side2 > Eps && std::isfinite(Side1) && std::isfinite(Side2);
}

bool TVxActionRectange::Rebuild(const TPoint2D& Cursor) {
  TPoint2D C[4];
  // While a rotation is picked, the size stays at the sides saved by the last corner preview and
  // the cursor gives only the direction: sides 4 and 2 from (0, 0) at 90 degrees run through (0,
  // 4), (-2, 4) and (-2, 0).
  if (FRotationPick) {
    if (!NotEqualPoint(FFirstCorner, Cursor, Eps)) return false;
    const double A = GetAngle(FFirstCorner, Cursor);
    C[0] = FFirstCorner;
    C[1] = ShiftPoint(C[0], A, FSide1);
    C[2] = ShiftPoint(C[1], A + 90, FSide2);
    C[3] = ShiftPoint(C[2], A + 180, FSide1);
  } else {
    if (!CornersFor(FFirstCorner, Cursor, Options().Rotation, C)) {
      FPolyline->SetVisible(false);
      return false;
    }
    FSide1 = DistPointToPoint(C[0], C[1]);
    FSide2 = DistPointToPoint(C[1], C[2]);
  }
  TSegarc2DArray Pieces;
  for (int I = 0; I < 4; ++I) Pieces.push_back(MakeSegarcFromPoints(C[I], C[(I + 1) % 4]));
  const TOptions& O = Options();
  // Each side loses a corner's cut at both ends: cuts that would overlap
  // leave the corners square.
  const double Shorter = std::min(FSide1, FSide2);
  TSegarc2DArray Cut;
  // Cut stays apart from Pieces so that a failed call leaves the square sides in place; a result
  // of 0 is taken as success. With a shorter side of 5, distances 2 and 3 still fit and a radius
  // of 3 does not, as it needs 6.
  if (O.Chamfer && O.Chamfer1 + O.Chamfer2 <= Shorter + Eps &&
      ChamferPolyline(Pieces, O.Chamfer1, O.Chamfer2, Cut) == 0)
    Pieces = Cut;
  else if (O.Fillet && 2 * O.Radius <= Shorter + Eps && FilletPolyline(Pieces, O.Radius, Cut) == 0)
    Pieces = Cut;
  TVertexes2D V;
  SegarcsToVertexes(Pieces, true, V);
  FPolyline->BeginUpdate();
  FPolyline->SetVertexes(V);
  if (O.Width) FPolyline->SetUniformWidth(O.LineWidth);
  FPolyline->EndUpdate();
  FPolyline->SetVisible(true);
  return true;
}

bool TVxActionRectange::FirstCorner(const TPoint2D& P) {
  FFirstCorner = FOtherCorner = P;
  // Relative corners and the drafting aids start from it.
  SetLastPoint(P);
  FPolyline->SetVisible(false);
  Prompt(OtherCornerPrompt, pkCmd);
  SetStep(1);
  return true;
}

bool TVxActionRectange::OtherCorner(const TPoint2D& P) {
  FRotationPick = false;
  // A corner straight across the first along either side's direction
  // gives a zero side.
  if (!Rebuild(P)) return Refuse(VxInvalidPoint);
  // A line width that takes the outline past the range of doubles.
  if (!VxEntityFits(*FPolyline, GetLayout() ? GetLayout()->GetActiveAxes() : nullptr))
    return Refuse(VxValueOutOfRange);
  FOtherCorner = P;
  FPolyline->SetFlag(efNormalDraw, true);
  // FPolyline is empty from here on and is not replaced, while Rebuild uses it untested, so Finish
  // has to follow.
  std::unique_ptr<TVxEntity> Entity(FPolyline.release());
  AddEntity(Entity);
  Finish();
  return true;
}

// In state 6 the first point moves on to 7; the second returns to 6 and passes the distance on as
// the radius, so (0, 0) and (3, 4) give 5.
void TVxActionRectange::DistancePoint(const TPoint2D& P) {
  if (Step() % 2 == 0) {
    FPick1 = FPick2 = P;
    FBand->SetXData(TSegment2D{P, P});
    FBand->SetVisible(true);
    SetLastPoint(P);
    Prompt(SecondPointPrompt, pkCmd);
    SetStep(Step() + 1);
    return;
  }
  FPick2 = P;
  FBand->SetVisible(false);
  Prompt(SecondPointPrompt, pkLog);
  SetStep(Step() - 1);
  ApplyValue(DistPointToPoint(FPick1, FPick2));
}

// Half the state picks the option: 2 and 4 are the chamfer distances, 6 the radius, 8 the width.
// The first distance leads on to state 4, the others back to the first corner.
void TVxActionRectange::ApplyValue(double X) {
  TOptions& O = Options();
  FBand->SetVisible(false);
  switch (Step() / 2) {
    case 1:  // first chamfer distance
      O.Chamfer = true;
      O.Fillet = false;
      O.Chamfer1 = O.Chamfer2 = std::fabs(X);
      LogAnswer(Chamfer1Prompt, FormatLength(O.Chamfer1));
      Prompt(std::string(Chamfer2Prompt) + " <" + FormatDefault(O.Chamfer2) + ">", pkCmd);
      SetStep(4);
      return;
    case 2:  // second chamfer distance
      O.Fillet = false;
      // Negative and near-zero distances become 0; the chamfer stays on as long as one of the two
      // is above Eps, as with 5 and 0.
      O.Chamfer2 = X < 0 || std::fabs(X) <= Eps ? 0.0 : X;
      O.Chamfer = O.Chamfer1 > Eps || O.Chamfer2 > Eps;
      LogAnswer(Chamfer2Prompt, FormatLength(O.Chamfer2));
      break;
    case 3:  // fillet radius
      O.Chamfer = false;
      O.Fillet = X > Eps;
      O.Radius = O.Fillet ? X : 0.0;
      LogAnswer(RadiusPrompt, FormatLength(O.Radius));
      break;
    case 4:  // line width
      O.Width = X > Eps;
      O.LineWidth = O.Width ? X : 0.0;
      LogAnswer(WidthPrompt, FormatLength(O.LineWidth));
      break;
    default: return;
  }
  SetStep(0);
  StartPrompt();
}

// Both corners stay where they are and the sides are worked out anew along the new direction, so
// the rectangle may change its size.
void TVxActionRectange::ApplyRotation(double X) {
  FRotationPick = false;
  Options().Rotation = Turn(X);
  LogAnswer(RotationPrompt, FormatAngle(Options().Rotation));
  FBand->SetVisible(false);
  Prompt(OtherCornerPrompt, pkCmd);
  SetStep(1);
  SetLastPoint(FFirstCorner);
  Rebuild(FOtherCorner);
  Invalidate();
}

bool TVxActionRectange::CommandInput(const std::string& Text) {
  static const TVxKeywords FirstKeywords =
      VxPromptKeywords(FirstCornerPrompt, {"chamfer", "fillet", "width"});
  static const TVxKeywords OtherKeywords = VxPromptKeywords(OtherCornerPrompt, {"rotation"});
  const int32_t S = Step();
  if (S == 0) {
    const TVxInput In = VxReadInput(Text, FirstKeywords);
    if (In.Is(TVxInputKind::Enter)) return false;
    if (In.Is(TVxInputKind::Point)) return FirstCorner(In.Point);
    if (!In.Is(TVxInputKind::Keyword)) return Refuse(VxPointOrKeywordNeeded);
    const TOptions& O = Options();
    const char* Asked[] = {Chamfer1Prompt, RadiusPrompt, WidthPrompt};
    const double Shown[] = {O.Chamfer1, O.Radius, O.LineWidth};
    Prompt(std::string(Asked[In.Keyword]) + "<" + FormatDefault(Shown[In.Keyword]) + ">", pkCmd);
    // Indexed by keyword: chamfer, fillet, width. State 4 is not listed because ApplyValue enters
    // it after the first chamfer distance.
    const int32_t States[] = {2, 6, 8};
    SetStep(States[In.Keyword]);
    return true;
  }
  if (S == 1) {
    const TVxInput In = VxReadInput(Text, OtherKeywords, TVxInputBase{&FFirstCorner, nullptr});
    if (In.Is(TVxInputKind::Enter)) return false;
    if (In.Is(TVxInputKind::Point)) return OtherCorner(In.Point);
    if (!In.Is(TVxInputKind::Keyword)) return Refuse(VxPointOrKeywordNeeded);
    Prompt(std::string(RotationPrompt) + "<" + FormatAngle(Options().Rotation) + ">", pkCmd);
    FRotationPick = true;
    FPick1 = FPick2 = FFirstCorner;
    FBand->SetXData(TSegment2D{FFirstCorner, FFirstCorner});
    SetStep(10);
    return true;
  }
  if (S == 10) {
    const TVxInput In = VxReadInput(Text);
    double A = 0;
    if (!In.Is(TVxInputKind::Number) || !ParseAngle(In.Text, A)) return Refuse(NumberNeeded);
    ApplyRotation(A);
    return true;
  }
  // States 2 to 9: a value, or a point of a picked distance.
  TVxInputBase Where;
  if (S % 2 == 1) Where.Base = &FPick1;
  const TVxInput In = VxReadInput(Text, {}, Where);
  if (In.Is(TVxInputKind::Number)) {
    // A typed number ends a half-finished pick, so state 7 goes back to 6 before the value is
    // applied.
    if (S % 2 == 1) SetStep(S - 1);
    ApplyValue(In.Number);
    return true;
  }
  if (In.Is(TVxInputKind::Point)) {
    DistancePoint(In.Point);
    return true;
  }
  return Refuse(VxInvalidPoint);
}

void TVxActionRectange::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                   const TPoint2D& Point, const TPoint&) {
  const int32_t S = Step();
  if (Kind == mkMouseMove) {
    if (S == 1) {
      // Kept for ApplyRotation, which rebuilds the rectangle up to this corner.
      FOtherCorner = Point;
      Rebuild(Point);
    } else if (S == 10) {
      FPick2 = Point;
      FBand->SetPoint(1, Point);
      FBand->SetVisible(true);
      FRotationPick = true;
      Rebuild(Point);
    } else if (S >= 2 && S % 2 == 1) {
      FBand->SetPoint(1, Point);
    }
    Invalidate();
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft) {
    if (S == 0)
      FirstCorner(Point);
    else if (S == 1)
      OtherCorner(Point);
    else if (S == 10) {
      if (NotEqualPoint(FFirstCorner, Point, Eps)) ApplyRotation(GetAngle(FFirstCorner, Point));
    } else {
      DistancePoint(Point);
    }
    Invalidate();
  } else if (Button == mbRight) {
    if (S == 0 || S == 10) {
      Finish();
    } else if (S >= 2) {
      // The value shown in angle brackets stays.
      const TOptions& O = Options();
      const double Kept[] = {O.Chamfer1, O.Chamfer2, O.Radius, O.LineWidth};
      FBand->SetVisible(false);
      SetStep(S - S % 2);
      // A right press in state 7 has gone back to 6, whose half less one is index 2, the radius.
      ApplyValue(Kept[Step() / 2 - 1]);
      Invalidate();
    }
  }
}

void TVxActionRectange::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active() || !Layout) return;
  IVxAxes* Axes = Layout->GetActiveAxes();
  if (FBand->GetVisible()) FBand->Draw(Canvas, Axes, 1.0, 0);
  // OtherCorner gives the polyline away, so it can be null here; the band stays owned.
  if (FPolyline && FPolyline->GetVisible()) FPolyline->Draw(Canvas, Axes, 1.0, 0);
}
