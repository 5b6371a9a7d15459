/*
 * Grows one polyline piece by piece. FPolyline holds the pieces so far, while FLastPoint,
 * FDirection and FArcMode describe the end from which the next piece starts; AppendPiece and
 * TakeBackSegment have to keep them in step with the vertexes. Clicks and typed points both go to
 * SetStartPoint in step 0 and to AddSegment in step 1, and mouse moves only change the preview
 * piece between FLastPoint and FCursorPoint. Commit releases FPolyline to the drawing, so it is
 * null from then on.
 */
#include "VxActionPolyline.h"

#include <cmath>

#include "VxCommandInput.h"
#include "VxDrafting.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DEdit.h"
#include "VxLayout.h"
#include "VxOSnap.h"

namespace {

constexpr const char* StartPrompt = "请指定起点";
constexpr const char* LinePrompt = "指定下一个点或 [圆弧(A)/放弃(U)/闭合(C)]";
constexpr const char* ArcPrompt = "指定下一个点或 [直线(L)/放弃(U)/闭合(C)]";
constexpr const char* LineClosePrompt = "指定下一点或 [圆弧(A)/闭合(C)/放弃(U)/宽度(W)]";
constexpr const char* ArcClosePrompt = "指定下一点或 [直线(L)/闭合(C)/放弃(U)/宽度(W)]";
constexpr const char* AllUndone = "已经放弃所有线段.";
constexpr double SamePointEps = 1e-8;

// The order must match the list in Keywords(): the three words of the line prompt first, then the
// one appended from the arc prompt.
enum { kwArc, kwUndo, kwClose, kwLine };

// The keywords every step reads: arc, undo, close and line.  The width
// that the longer prompts show has no option behind it.
const TVxKeywords& Keywords() {
  static const TVxKeywords K = [] {
    TVxKeywords R = VxPromptKeywords(LinePrompt, {"arc", "undo", "close"});
    R.push_back(VxPromptKeywords(ArcPrompt, {"line"}).front());
    return R;
  }();
  return K;
}

template <class T>
std::unique_ptr<T> NewPreview(TVxDocument* Document) {
  std::unique_ptr<T> E = CreateEntity<T>(Document, false);
  E->SetFlag(efNormalDraw, false);
  E->SetVisible(false);
  return E;
}

// The end direction of a piece, as it runs from its first point.
double EndDirection(const TSegarc2D& S) {
  if (!S.IsArc) return GetAngle(S.Segment.P1, S.Segment.P2);
  // The arc's angles are stored counter-clockwise, so a clockwise piece ends at StartAngle. The
  // heading is a quarter turn from the radius there: a piece ending at 90 heads for 180 when it
  // runs counter-clockwise and for 0 when it runs clockwise.
  return S.Arc.IsCW ? FixAngle(S.Arc.StartAngle - 90.0) : FixAngle(S.Arc.EndAngle + 90.0);
}

}  // namespace

TVxActionPolyline::TVxActionPolyline(TVxDocument* ADocument, TVxLayout* ALayout,
                                     const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs),
      FPreviewArc(NewPreview<TVxArc>(ADocument)),
      FPreviewLine(NewPreview<TVxLine>(ADocument)),
      FPolyline(NewPreview<TVxPolyline>(ADocument)) {
  // The preview is drawn in the contrast colour; the polyline keeps the
  // document's colour for the drawing.
  Prompt(StartPrompt, pkCmd);
}

TVxActionPolyline::~TVxActionPolyline() = default;

bool TVxActionPolyline::CanClose() const {
  if (!FPolyline) return false;
  const TVertexes2D& V = FPolyline->Vertexes();
  if (V.size() > 2) return true;
  if (V.size() < 2) return false;
  // With two vertexes a straight closing piece would only run back over a straight first one, so
  // one of the two must be an arc, already drawn or about to be.
  return FArcMode || std::fabs(V[0].Bulge) > 1e-8 || std::fabs(V[1].Bulge) > 1e-8;
}

std::string TVxActionPolyline::NextPrompt() const {
  if (Step() == 0) return StartPrompt;
  if (CanClose()) return FArcMode ? ArcClosePrompt : LineClosePrompt;
  return FArcMode ? ArcPrompt : LinePrompt;
}

std::string TVxActionPolyline::AnswerPrompt() const { return FArcMode ? ArcPrompt : LinePrompt; }

bool TVxActionPolyline::SetStartPoint(const TPoint2D& P) {
  if (Step() != 0) return false;
  // Its own vertexes can be snapped to while it grows.
  if (TVxLayout* L = GetLayout()) L->Drafting()->ObjectSnap()->AddTempEntity(FPolyline.get());
  FLastPoint = P;
  FCursorPoint = P;
  SetLastPoint(P);
  // Set before the prompt, because NextPrompt reads the step and would ask for the start point
  // again.
  SetStep(1);
  PromptStep(StartPrompt, FormatPoint(P), NextPrompt());
  return true;
}

bool TVxActionPolyline::AppendPiece(const TPoint2D& P) {
  if (!NotEqualPoint(FLastPoint, P, SamePointEps)) return false;
  // The straight piece is also the fallback in arc mode, used when the tangent arc comes back
  // without a positive radius.
  TSegarc2D Piece = MakeSegarcFromPoints(FLastPoint, P);
  if (FArcMode) {
    // FDirection is still the end direction of the piece before. It is 0 when there is none, so a
    // first arc leaves along the positive X axis.
    const TArc2D Arc = MakeArcFromTangent(FLastPoint, P, FDirection);
    if (Arc.Radius > 0) Piece = ArcToSegarc(Arc);
  }
  TSegarc2DArray Pieces = FPolyline->GetSegarcs();
  Pieces.push_back(Piece);
  FPolyline->SetSegarcs(Pieces);
  FPolyline->SetVisible(true);
  FDirection = EndDirection(Piece);
  FLastPoint = P;
  return true;
}

bool TVxActionPolyline::AddSegment(const TPoint2D& P) {
  if (Step() != 1 || !AppendPiece(P)) return false;
  SetLastPoint(P);
  PromptStep(AnswerPrompt(), FormatPoint(P), NextPrompt());
  UpdatePreview();
  Invalidate();
  return true;
}

void TVxActionPolyline::TakeBackSegment() {
  TVertexes2D V = FPolyline->Vertexes();
  // Fewer than two vertexes hold no piece; the start point, the mode and the step stay as they
  // are.
  if (V.size() < 2) {
    Prompt(AllUndone, pkLog);
    return;
  }
  V.pop_back();
  if (V.size() == 1) {
    // Back at the start point: arc mode as the piece that went.
    FLastPoint = V[0].Point;
    FDirection = 0;
    // The bulge of a vertex describes the piece that starts there, so V[0] still tells whether the
    // removed piece was an arc. It has to be read before it is cleared below.
    FArcMode = std::fabs(V[0].Bulge) > 1e-8;
  } else {
    // The piece that is now last restores the mode, end point and direction. With vertexes A, B, C
    // and D, D has gone and the piece from B to C is read.
    const TSegarc2D Last = VertexesToSegarc(V[V.size() - 2], V.back());
    FArcMode = Last.IsArc;
    FLastPoint = Last.Segment.P2;
    FDirection = EndDirection(Last);
  }
  // The new end vertex starts no piece.
  V.back().Bulge = 0;
  FPolyline->SetVertexes(V);
  SetLastPoint(FLastPoint);
  UpdatePreview();
  Invalidate();
  Prompt(NextPrompt(), pkCmd);
}

bool TVxActionPolyline::Commit(bool Close) {
  if (!FPolyline || FPolyline->Vertexes().size() < 2) return false;
  if (Close) {
    // A copy, since AppendPiece rebuilds the vertexes it comes from.
    const TPoint2D First = FPolyline->Vertexes().front().Point;
    // Adds nothing when the last point already lies on the first. In arc mode the closing piece is
    // a tangent arc like the others.
    AppendPiece(First);
    FPolyline->SetClosed(true);
  }
  FPolyline->SetVisible(true);
  FPolyline->SetFlag(efNormalDraw, true);
  std::unique_ptr<TVxEntity> Entity(FPolyline.release());
  AddEntity(Entity);
  return true;
}

void TVxActionPolyline::Cancel() {
  if (Step() == 1) Commit(false);
}

bool TVxActionPolyline::CommandInput(const std::string& Text) {
  TVxInputBase Where;
  if (Step() == 1) Where = TVxInputBase{&FLastPoint, &FCursorPoint};
  const TVxInput In = VxReadInput(Text, Keywords(), Where);
  switch (In.Kind) {
    case TVxInputKind::Enter:
      // With no piece drawn this adds nothing, and the command ends all the same.
      Commit(false);
      Finish();
      return true;
    case TVxInputKind::Keyword:
      switch (In.Keyword) {
        case kwClose:
          if (Step() != 1 || !CanClose()) return Refuse(VxInvalidPoint);
          Commit(true);
          Finish();
          return true;
        case kwUndo: TakeBackSegment(); return true;
        // Arc and line are the keywords left. There is no step test, so the mode can be chosen
        // before the start point is given.
        default:
          FArcMode = In.Keyword == kwArc;
          UpdatePreview();
          Invalidate();
          Prompt(NextPrompt(), pkCmd);
          return true;
      }
    case TVxInputKind::Point: return Step() == 0 ? SetStartPoint(In.Point) : AddSegment(In.Point);
    default: return Refuse(VxInvalidPoint);
  }
}

void TVxActionPolyline::UpdatePreview() {
  // Both are hidden first, so at most one shows afterwards and neither does when the cursor is on
  // the last point.
  FPreviewArc->SetVisible(false);
  FPreviewLine->SetVisible(false);
  if (Step() != 1 || !NotEqualPoint(FLastPoint, FCursorPoint, SamePointEps)) return;
  if (FArcMode) {
    const TArc2D Arc = MakeArcFromTangent(FLastPoint, FCursorPoint, FDirection);
    // The same rule as in AppendPiece, so the preview shows the piece that a click here would add.
    if (Arc.Radius > 0) {
      FPreviewArc->SetXData(Arc);
      FPreviewArc->SetVisible(true);
      return;
    }
  }
  FPreviewLine->SetXData(TSegment2D{FLastPoint, FCursorPoint});
  FPreviewLine->SetVisible(true);
}

void TVxActionPolyline::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                   const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    FCursorPoint = Point;
    if (Step() == 1) {
      UpdatePreview();
      Invalidate();
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  if (Button == mbLeft) {
    // Once AddSegment has moved FLastPoint here too, the two points coincide and the preview stays
    // hidden until the mouse moves.
    FCursorPoint = Point;
    if (Step() == 0)
      SetStartPoint(Point);
    else
      AddSegment(Point);
    Invalidate();
  } else if (Button == mbRight) {
    Commit(false);
    Finish();
  }
}

void TVxActionPolyline::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active() || !Layout) return;
  IVxAxes* Axes = Layout->GetActiveAxes();
  if (FPreviewArc->GetVisible()) FPreviewArc->Draw(Canvas, Axes, 1.0, 0);
  if (FPreviewLine->GetVisible()) FPreviewLine->Draw(Canvas, Axes, 1.0, 0);
  if (FPolyline && FPolyline->GetVisible()) FPolyline->Draw(Canvas, Axes, 1.0, 0);
}
