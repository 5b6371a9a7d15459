/*
 * The preview dimension is filled in two steps: FeaturePoint fixes what is measured, then Update
 * moves the leader end and chooses the axis again on each mouse move. Typed points and clicks
 * share FeaturePoint and Click, and text options go to the base class first. FCursor remembers the
 * last mouse position so that a datum keyword can redraw at once.
 */
#include "VxActionDimOrdinate.h"

#include <cmath>

#include "VxStrings.h"

namespace {

constexpr const char* FeaturePrompt = "指定点坐标";
constexpr const char* LeaderPrompt = "指定引线端点或 [X 基准(X)/Y 基准(Y)/文字(T)/角度(A)]";

// Steps: 0 the feature point, 1 the leader end, 2 and 3 the text angle, 4
// the text.
constexpr int32_t StepFeature = 0, StepLeader = 1;

}  // namespace

TVxActionDimOrdinate::TVxActionDimOrdinate(TVxDocument* ADocument, TVxLayout* ALayout,
                                           const std::string& AArgs)
    : TVxDimPreviewAction(ADocument, ALayout, AArgs) {
  // Perpendicular snap stays off for the feature and leader points; AnglePairStarted switches it
  // on when a text angle is given by two points.
  SetDraftingFlag(TVxActionPermission::Perpendicular, false);
  SetPreview(VxNewDimPreview<TVxDimOrdinate>(ADocument));
  Prompt(FeaturePrompt, pkCmd);
}

void TVxActionDimOrdinate::ReturnToMain() {
  Prompt(LeaderPrompt, pkCmd);
  SetStep(StepLeader);
}

void TVxActionDimOrdinate::FeaturePoint(const TPoint2D& P) {
  Dimension()->SetDefinitionPoint(P);
  Dimension()->SetVisible(true);
  SetLastPoint(P);
  ReturnToMain();
  Invalidate();
}

void TVxActionDimOrdinate::Update(const TPoint2D& L) {
  TVxDimOrdinate* D = Dimension();
  D->BeginUpdate();
  D->SetLeaderEndPoint(L);
  const TPoint2D& F = D->DefinitionPoint();
  // In automatic mode the longer direction of the leader decides. From (0, 0) to (1, 5), 1 < 5
  // gives an X ordinate; to (5, 1) gives a Y ordinate, and so does a tie such as (3, 3). With
  // FDatum at 2 both halves are false, which forces Y.
  const bool X = FDatum == 1 || (FDatum == 0 && std::fabs(L.X - F.X) < std::fabs(L.Y - F.Y));
  D->SetUseXAxis(X);
  D->SetVisible(true);
  D->EndUpdate();
  Invalidate();
}

void TVxActionDimOrdinate::Click(const TPoint2D& P) {
  if (Step() == StepFeature) {
    FeaturePoint(P);
  } else if (Step() == StepLeader) {
    Update(P);
    Place(std::string(LeaderPrompt) + ":" + FormatPoint(P));
  } else {
    TextOptionClick(P);
  }
}

bool TVxActionDimOrdinate::CommandInput(const std::string& Text) {
  static const TVxKeywords Keywords =
      VxPromptKeywords(LeaderPrompt, {"xdatum", "ydatum", "text", "angle"});
  bool Handled = false;
  const bool Result = TextOptionInput(Text, Handled);
  if (Handled) return Result;
  if (Step() == StepFeature) {
    const TVxInput In = VxReadInput(Text);
    if (In.Is(TVxInputKind::Enter)) return Finish(), true;
    if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
    FeaturePoint(In.Point);
    return true;
  }
  if (Step() != StepLeader) return false;
  const TPoint2D Start = Line()->StartPoint();
  const TVxInput In = VxReadInput(Text, Keywords, TVxInputBase{&Start});
  switch (In.Kind) {
    case TVxInputKind::Enter: Finish(); return true;
    case TVxInputKind::Point: Click(In.Point); return true;
    case TVxInputKind::Keyword:
      if (In.IsKeyword(0) || In.IsKeyword(1)) {
        // Keyword indexes start at 0, but 0 in FDatum means automatic, hence the shift by one. The
        // choice holds for the later moves and for the final click.
        FDatum = In.IsKeyword(0) ? 1 : 2;
        Update(FCursor);
        // The answer goes to the history; the question stays.
        Prompt(std::string(LeaderPrompt) + ":" + vxtext::Trim(Text), pkLog);
        Prompt(LeaderPrompt, pkCmd);
      } else if (In.IsKeyword(2)) {
        StartText();
      } else {
        StartTextAngle();
      }
      return true;
    default: return Refuse(VxPointOrKeywordNeeded);
  }
}

void TVxActionDimOrdinate::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button,
                                      TShiftState, const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    // Kept at every step, since the datum keywords arrive as text and carry no position.
    FCursor = Point;
    if (Step() == StepLeader)
      Update(Point);
    else
      TextOptionMove(Point);
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft)
    Click(Point);
  else if (Button == mbRight)
    Finish();
}
