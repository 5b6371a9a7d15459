/*
 * Bevels a corner between two picked objects, or the corners of one polyline, and runs the small
 * dialogue that sets the distances and the trim mode. The step decides what a click, a typed value
 * or Enter means; picks go to the corner base class, and ApplyCorner does the geometry. The
 * distance steps borrow FFirstPoint, FSecondPoint and the preview line to measure a length, which
 * works because they are entered only from the first step, before an object is picked. The
 * settings are static, so they outlive the action.
 */
#include "VxActionChamfer.h"

#include <cmath>
#include <cstdio>

#include "VxActionSelection.h"
#include "VxChamfer2D.h"
#include "VxCommandInput.h"
#include "VxDist2D.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"
#include "VxPolyline.h"

namespace {

constexpr const char* MainPromptText = "选择第一条直线或 [多段线(P)/距离(D)/修剪(T)]";
constexpr const char* SecondPrompt = "选择第二条直线";
constexpr const char* CannotChamfer = "这两个图元之间无法倒角";
constexpr const char* Distance1Prompt = "指定第一个倒角距离 <";
constexpr const char* Distance1Set = "指定第一个倒角距离: ";
constexpr const char* Distance2Prompt = "指定第二个倒角距离 <";
constexpr const char* Distance2Set = "指定第二个倒角距离: ";
constexpr const char* SecondPointPrompt = "指定第二点";
constexpr const char* PolylinePrompt = "选择多段线";
constexpr const char* TrimPrompt = "输入修剪模式选项 [修剪(T)/不修剪(N)]";
// Serves both as the least distance worth chamfering with and as the tolerance within which the
// two ends of a bevel count as one point.
constexpr double ZeroEps = 1e-8;

// Each distance has two steps: the plain one takes a value or a first point, and its "b" twin
// waits for the second point.
enum {
  StepFirst = 0,
  StepSecond = 1,
  StepDist1 = 2,
  StepDist1b = 3,
  StepDist2 = 4,
  StepDist2b = 5,
  StepTrim = 6,
  StepPolyline = 7
};

// A null E gives false, since dynamic_cast of a null pointer is null. ApplyCorner relies on this
// filter: what passes is either a line or a polyline of one of these two kinds.
bool IsUsable(const TVxEntity* E) {
  if (dynamic_cast<const TVxLine*>(E)) return true;
  const auto* P = dynamic_cast<const TVxPolyline*>(E);
  return P && (P->SplineFlag() == sfStandard || P->SplineFlag() == sfCtrlPnts);
}

}  // namespace

double TVxActionChamfer::ChamferDistance1 = 10.0;
double TVxActionChamfer::ChamferDistance2 = 10.0;
bool TVxActionChamfer::ChamferTrim = true;

// GetStatusText is static and reads only static settings, so it can be called here before the
// object is built.
TVxActionChamfer::TVxActionChamfer(TVxDocument* ADocument, TVxLayout* ALayout,
                                   const std::string& AArgs)
    : TVxCornerAction(ADocument, ALayout, AArgs, {MainPromptText, SecondPrompt, CannotChamfer},
                      IsUsable, GetStatusText()) {}

TVxActionChamfer::~TVxActionChamfer() = default;

std::string TVxActionChamfer::GetStatusText() {
  char Buf[96];
  // %g keeps six significant digits, so a distance of 12.3456789 is shown as 12.3457.
  std::snprintf(Buf, sizeof Buf, "当前倒角距离1 = %g, 距离2 = %g", ChamferDistance1,
                ChamferDistance2);
  return std::string(ChamferTrim ? "(TRIM mode)" : "(NOTRIM mode)") + " " + Buf;
}

// New entities are collected in Made and reach the document only after the geometry has succeeded,
// so each early return leaves the drawing as it was. F and S are local copies because
// ForgetEntities is called before the originals are removed.
bool TVxActionChamfer::ApplyCorner() {
  TVxEntity* F = FFirstEntity;
  TVxEntity* S = FSecondEntity;
  if (!F || !S) return false;
  const double D1 = ChamferDistance1, D2 = ChamferDistance2;
  TVxDocument* Doc = Document();
  TSegment2D Chamfer;
  std::vector<std::unique_ptr<TVxEntity>> Made;
  // Source supplies the properties of the new entity. The release and emplace move ownership from
  // the typed pointer to the list of plain entities.
  auto AddLine = [&](const TSegment2D& Seg, const TVxEntity* Source) {
    auto E = VxNewLike<TVxLine>(Doc, Source);
    E->SetXData(Seg);
    Made.emplace_back(E.release());
  };
  auto AddPath = [&](const TSegarc2DArray& Path, const TVxEntity* Source) {
    auto E = VxNewLike<TVxPolyline>(Doc, Source);
    E->SetSplineFlag(sfStandard);
    E->SetSegarcs(Path);
    Made.emplace_back(E.release());
  };
  auto* FL = dynamic_cast<TVxLine*>(F);
  auto* SL = dynamic_cast<TVxLine*>(S);
  auto* FP = dynamic_cast<TVxPolyline*>(F);
  auto* SP = dynamic_cast<TVxPolyline*>(S);
  const TPoint2D P1 = FFirstPoint, P2 = FSecondPoint;
  // Code stays -1, and the chamfer fails, when the two objects match none of the pairings below.
  int32_t Code = -1;
  // Joined means the result is one path that already contains both objects and the bevel. Only the
  // pairing of two lines gives separate pieces.
  bool Joined = true;
  TSegarc2DArray Result;
  if (FP && SP) {
    // Two picks on the same polyline bevel a corner inside it, which needs a different routine
    // from joining two polylines.
    Code = FP == SP ? ChamferPolylineCorner(P1, P2, VxCornerPath(FP), D1, D2, Chamfer, Result)
                    : ChamferPolylines(P1, P2, VxCornerPath(FP), VxCornerPath(SP), D1, D2, Chamfer,
                                       Result);
  } else if (FL && SL) {
    Joined = false;
    TSegment2D Res1, Res2;
    Code = ChamferSegments(P1, P2, FL->Segment(), SL->Segment(), D1, D2, Res1, Res2, Chamfer);
    // Lines that meet at their corner already, with no bevel to add, change
    // nothing: they stay as they are.
    if (Code == 0 && IsEqualPoint(Chamfer.P1, Chamfer.P2, ZeroEps) &&
        VxSameSegment(Res1, FL->Segment()) && VxSameSegment(Res2, SL->Segment()))
      return false;
    // Each cut piece keeps the properties of the line it was cut from.
    if (Code == 0 && ChamferTrim) {
      AddLine(Res1, FL);
      AddLine(Res2, SL);
    }
  } else if (FL && SP) {
    Code = ChamferSegmentPolyline(P1, P2, FL->Segment(), VxCornerPath(SP), D1, D2, Chamfer, Result);
  } else if (FP && SL) {
    // The line always goes first, so D1 is cut from the line.
    Code = ChamferSegmentPolyline(P2, P1, SL->Segment(), VxCornerPath(FP), D1, D2, Chamfer, Result);
  }
  if (Code != 0) return false;
  // The joined path takes its properties from the first object picked, whichever of the two is the
  // line.
  if (Joined && ChamferTrim) AddPath(Result, F);
  const bool HasBevel = !IsEqual(Chamfer.P1.X, Chamfer.P2.X, ZeroEps) ||
                        !IsEqual(Chamfer.P1.Y, Chamfer.P2.Y, ZeroEps);
  // A bevel line of its own is needed for two lines, and for any pairing when trimming is off. A
  // trimmed joined path holds the bevel already, so adding it here would draw it twice.
  if (HasBevel && !(Joined && ChamferTrim)) AddLine(Chamfer, F);
  for (std::unique_ptr<TVxEntity>& E : Made) AddEntity(E);
  if (ChamferTrim) {
    // The base class has to let go of the picked objects before they are removed, since Paint
    // draws them through FFirstEntity and FSecondEntity.
    ForgetEntities();
    RemoveEntity(F);
    // Both picks may lie on one polyline, which must be removed only once.
    if (S != F) RemoveEntity(S);
  }
  Invalidate();
  return true;
}

// Changes the polyline in place, unlike ApplyCorner, and does not look at the trim mode. A click
// that finds no polyline, or one of another spline kind, keeps the command running; after that it
// finishes whether or not a corner was cut.
bool TVxActionChamfer::ChamferWholePolyline(const TPoint2D& P) {
  auto* E = dynamic_cast<TVxPolyline*>(GetEntityAtPoint(P));
  if (!E) {
    Prompt(PolylinePrompt, pkLog);
    return false;
  }
  if (E->SplineFlag() != sfStandard && E->SplineFlag() != sfCtrlPnts) return false;
  bool Done = false;
  // One distance above the tolerance is enough to go on; with both at zero the polyline is left
  // alone.
  if (std::fabs(ChamferDistance1) > ZeroEps || std::fabs(ChamferDistance2) > ZeroEps) {
    TSegarc2DArray Result;
    if (ChamferPolyline(VxCornerPath(E), ChamferDistance1, ChamferDistance2, Result) == 0) {
      // The result is stored as plain segments, so a control-point polyline becomes a standard one
      // first.
      if (E->SplineFlag() != sfStandard) E->SetSplineFlag(sfStandard);
      E->SetSegarcs(Result);
      Done = true;
    }
  }
  Invalidate();
  Finish();
  return Done;
}

// The second distance follows the first, so that it becomes the offered default. With 10 and 7
// remembered, typing -3 stores 3 and 3, and Enter at the next prompt keeps 3.
void TVxActionChamfer::SetFirstDistance(double Value) {
  ChamferDistance1 = ChamferDistance2 = std::fabs(Value);
  Prompt(Distance1Set + FormatLength(ChamferDistance1), pkLog);
  Prompt(Distance2Prompt + FormatDefault(ChamferDistance2) + ">", pkCmd);
  FPreviewLine->SetVisible(false);
  ForgetEntities();
  SetStep(StepDist2);
  Invalidate();
}

// Sets only the second distance, then restores the pick cursor and switches object snap off,
// undoing what the "d" keyword set up for measuring.
void TVxActionChamfer::SetSecondDistance(double Value) {
  ChamferDistance2 = std::fabs(Value);
  Prompt(Distance2Set + FormatLength(ChamferDistance2), pkLog);
  MainPrompt(false);
  FPreviewLine->SetVisible(false);
  ForgetEntities();
  SetDraftingFlag(TVxActionPermission::ObjectSnap, false);
  SetCursorStyle(csPick);
  SetStep(StepFirst);
  Invalidate();
}

void TVxActionChamfer::SetDistanceFirstPoint(const TPoint2D& P) {
  FFirstPoint = FSecondPoint = P;
  FPreviewLine->SetXData(TSegment2D{P, P});
  FPreviewLine->SetVisible(true);
  SetLastPoint(P);
  Prompt(SecondPointPrompt, pkCmd);
  // The argument is worked out from the old step before SetStep changes it.
  SetStep(Step() == StepDist1 ? StepDist1b : StepDist2b);
  Invalidate();
}

// The step tells which distance was being measured. Points (0, 0) and (3, 4) give a distance of 5.
void TVxActionChamfer::SetDistanceSecondPoint(const TPoint2D& P) {
  FSecondPoint = P;
  FPreviewLine->SetVisible(false);
  Prompt(SecondPointPrompt, pkLog);
  const double D = DistPointToPoint(FFirstPoint, FSecondPoint);
  if (Step() == StepDist1b)
    SetFirstDistance(D);
  else
    SetSecondDistance(D);
}

// Enter is handled first, then keywords, numbers and points. Enter takes the remembered distance
// in the distance steps, ends the command at the first step and is accepted without effect
// elsewhere.
bool TVxActionChamfer::CommandInput(const std::string& Text) {
  const int32_t S = Step();
  // In these steps a first point exists, so typed coordinates may be given relative to it.
  const bool Relative = S == StepSecond || S == StepDist1b || S == StepDist2b;
  const TVxInput In =
      VxReadInput(Text, {}, Relative ? TVxInputBase{&FFirstPoint, nullptr} : TVxInputBase{});
  const std::string& T = In.Text;
  const bool First = S == StepDist1 || S == StepDist1b;
  const bool Second = S == StepDist2 || S == StepDist2b;
  if (In.Is(TVxInputKind::Enter)) {
    if (S == StepFirst)
      Finish();
    else if (First)
      SetFirstDistance(ChamferDistance1);
    else if (Second)
      SetSecondDistance(ChamferDistance2);
    return true;
  }
  if (T == "d" || T.find("dis") != std::string::npos) {
    if (S != StepFirst) return Refuse(VxPointOrKeywordNeeded);
    SetStep(StepDist1);
    Prompt(MainPromptText, pkLog);
    Prompt(Distance1Prompt + FormatDefault(ChamferDistance1) + ">", pkCmd);
    SetDraftingFlag(TVxActionPermission::ObjectSnap, true);
    SetCursorStyle(csDraw);
    return true;
  }
  if (T == "p" || T == "polyline") {
    if (S != StepFirst) return Refuse(VxPointOrKeywordNeeded);
    FPreviewLine->SetVisible(false);
    SetStep(StepPolyline);
    Prompt(PolylinePrompt, pkCmd);
    return true;
  }
  // This has to come before the test for "trim": "notrim" contains that word and would otherwise
  // switch trimming on.
  if (S == StepTrim && (T == "n" || T == "no" || T == "notrim")) {
    ChamferTrim = false;
    Prompt(Text, pkLog);
    SetStep(StepFirst);
    MainPrompt(false);
    return true;
  }
  if (T == "t" || T.find("trim") != std::string::npos) {
    if (S == StepFirst) {
      Prompt(MainPromptText, pkLog);
      Prompt(std::string(TrimPrompt) + (ChamferTrim ? ": <T>" : ": <N>"), pkCmd);
      SetStep(StepTrim);
      return true;
    }
    if (S == StepTrim) {
      ChamferTrim = true;
      Prompt(Text, pkLog);
      SetStep(StepFirst);
      MainPrompt(false);
      return true;
    }
    return Refuse(VxPointOrKeywordNeeded);
  }
  if (In.Is(TVxInputKind::Number)) {
    if (First)
      SetFirstDistance(In.Number);
    else if (Second)
      SetSecondDistance(In.Number);
    else
      return Refuse(VxPointOrKeywordNeeded);
    return true;
  }
  if (In.Is(TVxInputKind::Point)) {
    switch (S) {
      case StepFirst: return PickFirst(In.Point);
      case StepSecond: return PickSecond(In.Point);
      case StepDist1:
      case StepDist2: SetDistanceFirstPoint(In.Point); return true;
      case StepDist1b:
      case StepDist2b: SetDistanceSecondPoint(In.Point); return true;
      case StepPolyline: return ChamferWholePolyline(In.Point);
      // The trim step accepts a point but does nothing with it.
      default: return true;
    }
  }
  return Refuse(VxPointOrKeywordNeeded);
}

void TVxActionChamfer::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                  TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  // The step is read after the base class has handled the event.
  TVxModifyAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  const int32_t S = Step();
  if (Kind == mkMouseMove) {
    if (S == StepDist1b || S == StepDist2b) {
      FSecondPoint = Point;
      // Only end 1 of the preview line follows the cursor; end 0 stays at the first point.
      FPreviewLine->SetPoint(1, Point);
      Invalidate();
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft) {
    switch (S) {
      case StepFirst: PickFirst(Point); break;
      case StepSecond: PickSecond(Point); break;
      case StepDist1:
      case StepDist2: SetDistanceFirstPoint(Point); break;
      case StepDist1b:
      case StepDist2b: SetDistanceSecondPoint(Point); break;
      case StepPolyline: ChamferWholePolyline(Point); break;
      default: break;
    }
  } else if (Button == mbRight) {
    // A right click mostly acts as Enter does: it keeps the remembered distance, dropping a
    // half-made measurement, or keeps the trim mode. While the second object is awaited it only
    // logs the prompt again.
    switch (S) {
      case StepFirst:
      case StepPolyline: Finish(); break;
      case StepSecond: Prompt(SecondPrompt, pkLog); break;
      case StepDist1:
      case StepDist1b: SetFirstDistance(ChamferDistance1); break;
      case StepDist2:
      case StepDist2b: SetSecondDistance(ChamferDistance2); break;
      case StepTrim:
        Prompt(ChamferTrim ? "<T>" : "<N>", pkLog);
        SetStep(StepFirst);
        MainPrompt(false);
        break;
      default: break;
    }
  }
}

void TVxActionChamfer::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxModifyAction::Paint(Layout, Canvas);
  if (!Active() || !Layout) return;
  // The picked objects are drawn on top of the drawing for as long as they are held; the pointers
  // are null before a pick.
  for (TVxEntity* E : {FFirstEntity, FSecondEntity})
    if (E) E->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
  if (FPreviewLine->GetVisible()) FPreviewLine->Draw(Canvas, Layout->GetActiveAxes(), 1.0, 0);
}
