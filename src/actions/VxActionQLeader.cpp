/*
 * Draws a leader through three points and then collects the lines of a note beside it. Step 0
 * gathers FPoints through AddPoint; the third point releases FLeader to the drawing, places the
 * note and starts step 1, in which input goes to TextInput. The note grows in FText, which is
 * released in its turn when an empty line or a right click ends the input. Each pointer is null
 * after its release, so it is tested before later use.
 */
#include "VxActionQLeader.h"

#include "VxCommandInput.h"
#include "VxGeo2DBasic.h"
#include "VxTextPrompt.h"
#include "VxLayout.h"
#include "tables/VxDimStyles.h"

namespace {

constexpr const char* FirstPointPrompt = "指定第一个引线点";
constexpr const char* NextPointPrompt = "指定下一个点";
constexpr const char* FirstLinePrompt = "输入注释文字的第一行";
constexpr const char* NextLinePrompt = "输入注释文字的下一行";
constexpr double SamePointEps = 1e-8;
constexpr double DefaultTextHeight = 2.5;

}  // namespace

TVxActionLeader::TVxActionLeader(TVxDocument* ADocument, TVxLayout* ALayout,
                                 const std::string& AArgs)
    : TVxDimAction(ADocument, ALayout, AArgs) {
  // Joining the document gives the leader the active style's arrowhead.
  FLeader = CreateEntity<TVxLeader>(ADocument, false);
  FLeader->SetFlag(efNormalDraw, false);
  FLeader->SetVisible(false);
  FText = CreateEntity<TVxText>(ADocument, false);
  FText->SetFlag(efNormalDraw, false);
  FText->SetVisible(false);
  TVxDimStyle* Style = GetActiveDimStyle();
  // The height must be known before PlaceText runs, which shifts the note by half of it.
  FText->SetHeight(Style ? Style->ConstTextProp()->TextHeight() : DefaultTextHeight);
  Prompt(FirstPointPrompt, pkCmd);
}

TVxActionLeader::~TVxActionLeader() = default;

void TVxActionLeader::AddPoint(const TPoint2D& P) {
  if (Step() != 0 || !FLeader) return;
  if (!FPoints.empty() && !NotEqualPoint(FPoints.back(), P, SamePointEps)) return;
  SetLastPoint(P);
  FPoints.push_back(P);
  FLeader->SetPoints(FPoints);
  FLeader->SetVisible(true);
  if (FPoints.size() < 3) {
    // The point follows its label without a blank.
    Prompt(
        std::string(FPoints.size() == 1 ? "指定第一个引线点:" : "指定下一个点:") + FormatPoint(P),
        pkLog);
    Prompt(NextPointPrompt, pkCmd);
    Invalidate();
    return;
  }
  FLeader->SetFlag(efNormalDraw, true);
  std::unique_ptr<TVxEntity> Entity(FLeader.release());
  AddEntity(Entity);
  // Works from FPoints, as the leader itself has just been given away.
  PlaceText();
  for (TVxActionPermission A :
       {TVxActionPermission::GridSnap, TVxActionPermission::ObjectSnap, TVxActionPermission::Ortho})
    SetDraftingFlag(A, false);
  Prompt(FirstLinePrompt, pkText);
  SetStep(1);
  Invalidate();
}

void TVxActionLeader::PlaceText() {
  if (!FText || FPoints.empty()) return;
  const TPoint2D L = FPoints.back();
  const double D = FPoints.size() > 1 ? GetAngle(FPoints[FPoints.size() - 2], L) : 0.0;
  // The text hangs from its top edge, so raising it by half its height sets the first line level
  // with the leader's end: a height of 2.5 puts the edge 1.25 above the point.
  const TPoint2D P = ShiftPoint(L, 90, FText->Height() / 2);
  // A last segment heading for 225 puts the note on the left, its right edge 0.5 from the point.
  // 270 still counts as left, while 180 and 300 go to the right.
  if (D > 180 && D <= 270) {
    FText->SetPosition(ShiftPoint(P, 180, 0.5));
    FText->SetAlignment(taTopRight);
  } else {
    FText->SetPosition(ShiftPoint(P, 0, 0.5));
    FText->SetAlignment(taTopLeft);
  }
}

void TVxActionLeader::TextInput(const std::string& S) {
  if (Step() != 1 || !FText) return;
  if (!S.empty()) {
    // Empty contents mark the first line; later ones are joined to it with a line break.
    if (FText->Contents().empty()) {
      FText->SetContents(S);
      Prompt(std::string(FirstLinePrompt) + ":" + S, pkLog);
    } else {
      FText->SetContents(FText->Contents() + "\r\n" + S);
      FText->Invalidate();
      Prompt(std::string(NextLinePrompt) + ":" + S, pkLog);
    }
    FText->SetVisible(true);
    Prompt(NextLinePrompt, pkText);
    Invalidate();
    return;
  }
  // If no line was typed, the leader stays in the drawing without a note.
  if (!FText->Contents().empty()) {
    FText->SetFlag(efNormalDraw, true);
    FText->SetVisible(true);
    std::unique_ptr<TVxEntity> Entity(FText.release());
    AddEntity(Entity);
  }
  Finish();
}

bool TVxActionLeader::CommandInput(const std::string& Text) {
  // Text is passed on unparsed in this step, so a note reading "10,20" is not taken for a point.
  if (Step() == 1) {
    TextInput(Text);
    return true;
  }
  TVxInputBase Where;
  // Declared outside the block because Where keeps a pointer to it until the input has been read.
  TPoint2D Last{0, 0};
  if (!FPoints.empty()) {
    Last = FPoints.back();
    Where = TVxInputBase{&Last, &FCursorPoint};
  }
  const TVxInput In = VxReadInput(Text, {}, Where);
  if (In.Is(TVxInputKind::Point))
    AddPoint(In.Point);
  else
    Refuse(VxInvalidPoint);
  return true;
}

void TVxActionLeader::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                 TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxDimAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (Kind == mkMouseMove) {
    FCursorPoint = Point;
    if (Step() == 0 && FLeader && !FPoints.empty() && FPoints.size() < 3) {
      // The cursor is added to a copy, so FPoints holds accepted points only.
      TPoint2DArray P = FPoints;
      P.push_back(Point);
      FLeader->SetPoints(P);
      Invalidate();
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft && Step() == 0) {
    AddPoint(Point);
  } else if (Button == mbRight) {
    // In step 1 a right click acts as the empty line. In step 0 it ends the command with nothing
    // added, since the leader joins the drawing only at its third point.
    if (Step() == 1)
      TextInput(std::string());
    else
      Finish();
  }
}

void TVxActionLeader::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active() || !Layout) return;
  if (FLeader && FLeader->GetVisible()) FLeader->Draw(Canvas, nullptr, 1.0, 0);
  if (FText && FText->GetVisible()) FText->Draw(Canvas, nullptr, 1.0, 0);
}
