// The polyline command on a document: tangent arcs, closing, taking pieces
// back, typed distances, the end of a run by Enter, a right click or Esc
// (the pieces drawn so far stay, in the run's undo group) and the colour of
// the finished polyline.
#include <cmath>

#include "InteractiveFixture.h"
#include "VxActionPolyline.h"
#include "VxColors.h"
#include "VxGeo2DBasic.h"
#include "VxPolyline.h"

namespace {

class PolylineActionTest : public InteractiveTest {
 protected:
  TVxActionPolyline* Action() const {
    return dynamic_cast<TVxActionPolyline*>(Layout->GetCurrentAction());
  }
  std::vector<TVxPolyline*> Polylines() const {
    std::vector<TVxPolyline*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* P = dynamic_cast<TVxPolyline*>(E)) R.push_back(P);
    return R;
  }
  void TypeAll(std::initializer_list<const char*> Lines) {
    for (const char* L : Lines) Type(L);
  }
};

// The directions in which a piece leaves its first point and reaches its
// second.
double StartDirection(const TSegarc2D& S) {
  if (!S.IsArc) return GetAngle(S.Segment.P1, S.Segment.P2);
  const double A = GetAngle(S.Arc.Center, S.Segment.P1);
  return FixAngle(S.Arc.IsCW ? A - 90 : A + 90);
}
double EndDirection(const TSegarc2D& S) {
  if (!S.IsArc) return GetAngle(S.Segment.P1, S.Segment.P2);
  const double A = GetAngle(S.Arc.Center, S.Segment.P2);
  return FixAngle(S.Arc.IsCW ? A - 90 : A + 90);
}
bool SameAngle(double A, double B) {
  const double D = std::fabs(FixAngle(A - B));
  return D < 1e-7 || std::fabs(D - 360) < 1e-7;
}

TEST_F(PolylineActionTest, ArcsContinueTheDirectionOfThePieceBefore) {
  Type("pline");
  ASSERT_NE(Action(), nullptr);
  EXPECT_EQ(CmdLine.Prompt, "请指定起点");
  // "a" before the first piece: the arc leaves the start heading east.
  TypeAll({"0,0", "a"});
  EXPECT_EQ(CmdLine.Prompt, "指定下一个点或 [直线(L)/放弃(U)/闭合(C)]");
  Type("10,10");
  // Then a straight piece, and arcs turning both ways.
  TypeAll({"l", "10,20", "a", "20,30", "25,20", "l", "@0,-5", "a", "15,5"});
  Type("");
  EXPECT_TRUE(Layout->IsIdle());
  ASSERT_EQ(Polylines().size(), 1u);
  const TSegarc2DArray Pieces = Polylines()[0]->GetSegarcs();
  ASSERT_EQ(Pieces.size(), 6u);
  const bool Arcs[] = {true, false, true, true, false, true};
  for (size_t I = 0; I < Pieces.size(); ++I) EXPECT_EQ(Pieces[I].IsArc, Arcs[I]) << I;
  EXPECT_TRUE(SameAngle(StartDirection(Pieces[0]), 0));
  // The first arc is the quarter circle about (0, 10).
  EXPECT_TRUE(SamePoint(Pieces[0].Arc.Center, {0, 10}));
  EXPECT_NEAR(Pieces[0].Arc.Radius, 10, 1e-9);
  for (size_t I = 1; I < Pieces.size(); ++I) {
    EXPECT_TRUE(SamePoint(Pieces[I - 1].Segment.P2, Pieces[I].Segment.P1)) << I;
    if (!Pieces[I].IsArc) continue;
    EXPECT_TRUE(SameAngle(EndDirection(Pieces[I - 1]), StartDirection(Pieces[I])))
        << I << ": " << EndDirection(Pieces[I - 1]) << " then " << StartDirection(Pieces[I]);
  }
  EXPECT_TRUE(SamePoint(Pieces.back().Segment.P2, {15, 5}));
}

TEST_F(PolylineActionTest, HalfCircleAfterAStraightPiece) {
  TypeAll({"pline", "0,0", "10,0", "a", "10,10", ""});
  ASSERT_EQ(Polylines().size(), 1u);
  const TVertexes2D& V = Polylines()[0]->Vertexes();
  ASSERT_EQ(V.size(), 3u);
  // A half circle turning left has bulge 1.
  EXPECT_NEAR(V[1].Bulge, 1.0, 1e-9);
  EXPECT_TRUE(SamePoint(V[2].Point, {10, 10}));
  EXPECT_TRUE(CmdLine.Logged("指定下一个点或 [直线(L)/放弃(U)/闭合(C)]: (10.0000, 10.0000)"));
}

TEST_F(PolylineActionTest, CloseNeedsMoreThanOneStraightPiece) {
  TypeAll({"pline", "0,0", "10,0"});
  EXPECT_FALSE(Action()->CanClose());
  EXPECT_EQ(CmdLine.Prompt, "指定下一个点或 [圆弧(A)/放弃(U)/闭合(C)]");
  Type("c");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  ASSERT_NE(Action(), nullptr);
  EXPECT_TRUE(Polylines().empty());
  // Width is offered but is no option.
  Type("10,10");
  EXPECT_EQ(CmdLine.Prompt, "指定下一点或 [圆弧(A)/闭合(C)/放弃(U)/宽度(W)]");
  CmdLine.Log.clear();
  Type("w");
  EXPECT_EQ(CmdLine.Log, (std::vector<std::string>{"无效的点."}));
  Type("close");
  EXPECT_TRUE(Layout->IsIdle());
  ASSERT_EQ(Polylines().size(), 1u);
  const TVxPolyline* P = Polylines()[0];
  EXPECT_TRUE(P->Closed());
  ASSERT_EQ(P->Vertexes().size(), 4u);
  EXPECT_TRUE(SamePoint(P->Vertexes().back().Point, {0, 0}));
}

TEST_F(PolylineActionTest, OneArcMayCloseWithATangentArc) {
  TypeAll({"pline", "0,0", "a", "10,10"});
  EXPECT_TRUE(Action()->CanClose());
  EXPECT_EQ(CmdLine.Prompt, "指定下一点或 [直线(L)/闭合(C)/放弃(U)/宽度(W)]");
  Type("c");
  ASSERT_EQ(Polylines().size(), 1u);
  const TSegarc2DArray Pieces = Polylines()[0]->GetSegarcs();
  ASSERT_EQ(Pieces.size(), 2u);
  EXPECT_TRUE(Pieces[1].IsArc);
  EXPECT_TRUE(SameAngle(EndDirection(Pieces[0]), StartDirection(Pieces[1])));
  EXPECT_TRUE(Polylines()[0]->Closed());
}

TEST_F(PolylineActionTest, TakingPiecesBackRestoresModeAndDirection) {
  TypeAll({"pline", "0,0", "10,0", "a", "10,10"});
  EXPECT_DOUBLE_EQ(Action()->GetLastAngle(), 180.0);
  Type("l");
  Type("u");
  // The arc went: arc mode is back from the piece now last (straight).
  EXPECT_FALSE(Action()->ArcMode());
  EXPECT_DOUBLE_EQ(Action()->GetLastAngle(), 0.0);
  EXPECT_TRUE(SamePoint(*Layout->LastPoint(), {10, 0}));
  EXPECT_EQ(Action()->Polyline()->Vertexes().size(), 2u);
  EXPECT_EQ(Action()->Polyline()->Vertexes().back().Bulge, 0.0);
  Type("u");
  EXPECT_EQ(Action()->Polyline()->Vertexes().size(), 1u);
  EXPECT_TRUE(SamePoint(*Layout->LastPoint(), {0, 0}));
  CmdLine.Log.clear();
  Type("u");
  EXPECT_EQ(CmdLine.Log, (std::vector<std::string>{"已经放弃所有线段."}));
  // From the start again; an arc taken back leaves arc mode on.
  TypeAll({"a", "0,-10", "u"});
  EXPECT_TRUE(Action()->ArcMode());
  EXPECT_DOUBLE_EQ(Action()->GetLastAngle(), 0.0);
  Type("5,5");
  Type("");
  // One vertex left at the end adds nothing; here there is one arc.
  ASSERT_EQ(Polylines().size(), 1u);
  EXPECT_EQ(Polylines()[0]->Vertexes().size(), 2u);
  EXPECT_GT(std::fabs(Polylines()[0]->Vertexes()[0].Bulge), 0.1);
}

TEST_F(PolylineActionTest, TypedDistanceGoesTowardsTheCursor) {
  TypeAll({"pline", "5,5"});
  Move(5, 5);
  Type("25");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Move(5, 40);
  Type("25");
  Type("@");  // the last point: nothing
  Click(30, 30, mbRight);
  EXPECT_TRUE(Layout->IsIdle());
  ASSERT_EQ(Polylines().size(), 1u);
  const TVertexes2D& V = Polylines()[0]->Vertexes();
  ASSERT_EQ(V.size(), 2u);
  EXPECT_TRUE(SamePoint(V[1].Point, {5, 30}));
}

TEST_F(PolylineActionTest, EscKeepsThePiecesInTheRunsUndoGroup) {
  const int32_t Before = Undo->GetUndoCount();
  TypeAll({"pline", "0,0", "10,0", "10,10"});
  Move(40, 40);
  Type("*");  // Esc on the command line
  EXPECT_TRUE(Layout->IsIdle());
  ASSERT_EQ(Polylines().size(), 1u);
  EXPECT_EQ(Polylines()[0]->Vertexes().size(), 3u);
  ASSERT_EQ(Undo->GetUndoCount(), Before + 1);
  EXPECT_EQ(Undo->UndoGroup(Before)->Name(), "pline");
  Doc->Undo();
  EXPECT_TRUE(Polylines().empty());

  // Another command started over a run ends it the same way.
  TypeAll({"pline", "0,0", "20,0"});
  Doc->ExecCommand("line");
  ASSERT_EQ(Polylines().size(), 1u);
  Type("*");
  ASSERT_EQ(Undo->GetUndoCount(), Before + 1);
  EXPECT_EQ(Undo->UndoGroup(Before)->Name(), "pline");

  // A run without a piece adds nothing and leaves no undo step.
  TypeAll({"pline", "0,0"});
  Type("*");
  EXPECT_EQ(Undo->GetUndoCount(), Before + 1);
  EXPECT_EQ(Polylines().size(), 1u);
}

TEST_F(PolylineActionTest, FinishedPolylineTakesTheDocumentsColour) {
  ASSERT_TRUE(Doc->SetActiveColor(Doc->Colors()->GetItem(3)));  // yellow
  const auto* Active = dynamic_cast<TVxColor*>(Doc->ActiveColor());
  ASSERT_NE(Active, nullptr);
  TypeAll({"pline", "0,0", "30,0"});
  // The preview is drawn in the contrast colour ...
  ASSERT_NE(Action()->Polyline(), nullptr);
  const TColor Contrast = Action()->GetContrastColor();
  EXPECT_EQ(Action()->Polyline()->GetDrawColor(0), Contrast);
  Type("");
  ASSERT_EQ(Polylines().size(), 1u);
  // ... the polyline in the document's colour.
  EXPECT_TRUE(Polylines()[0]->Color()->SameColor(Active));
  EXPECT_EQ(Polylines()[0]->GetDrawColor(0), Active->GetDrawRGB(0));
  EXPECT_NE(Polylines()[0]->GetDrawColor(0), Contrast);
}

TEST_F(PolylineActionTest, PreviewArcFollowsTheCursor) {
  TypeAll({"pline", "0,0", "a"});
  Move(10, 10);
  ASSERT_TRUE(Action()->PreviewArc()->GetVisible());
  EXPECT_FALSE(Action()->PreviewLine()->GetVisible());
  EXPECT_TRUE(SamePoint(Action()->PreviewArc()->Center(), {0, 10}));
  Panel.Repaint();
  // The arc passes (10 - 10 cos 45, 10 - 10 sin 45) ... below the chord.
  const TPoint OnArc = Px(10 * std::sin(M_PI / 4), 10 - 10 * std::cos(M_PI / 4));
  EXPECT_TRUE(Panel.Lit(OnArc.X - 1, OnArc.Y - 1, OnArc.X + 1, OnArc.Y + 1));
  const TPoint OnChord = Px(5, 5);
  EXPECT_FALSE(Panel.Lit(OnChord.X - 1, OnChord.Y - 1, OnChord.X + 1, OnChord.Y + 1));
  // On the tangent line there is no arc: the rubber band is a line.
  Move(20, 0);
  EXPECT_FALSE(Action()->PreviewArc()->GetVisible());
  EXPECT_TRUE(Action()->PreviewLine()->GetVisible());
}

}  // namespace
