/*
 * Exercises the spline entity: a curve sampled through its fitting points, which editing calls
 * change and which is then checked by reading the points or samples back. The fixture offers two
 * ways to get a spline, one created for the document and one standing alone that is regenerated by
 * hand against the view. Picking, editing, breaking and saving each start from a few points with
 * simple coordinates, so the expected results can be worked out by hand. Several tests reuse one
 * spline from step to step, so the order of their calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EntityTestUtil.h"
#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "VxLine.h"
#include "VxPolyline.h"
#include "VxSpline.h"
#include "geometry/VxGeo2D.h"
#include "util/VxError.h"

namespace {

void ExpectPoint(const TPoint2D& P, double X, double Y, double Eps = 1e-9) {
  EXPECT_NEAR(P.X, X, Eps);
  EXPECT_NEAR(P.Y, Y, Eps);
}

class SplineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    SetTenPixelView(Axes, 2000, 2000);
  }
  std::unique_ptr<TVxSpline> Make(const TPoint2DArray& P, bool Closed = false) {
    auto S = CreateEntity<TVxSpline>(&Doc, false);
    S->SetFittingPoints(P);
    S->SetClosed(Closed);
    return S;
  }
  // Belongs to no document, so it is regenerated explicitly with the fixture's view before it is
  // picked.
  std::unique_ptr<TVxSpline> Loose(const TPoint2DArray& P) {
    auto S = std::make_unique<TVxSpline>();
    S->SetFittingPoints(P);
    S->Update(&Axes);
    return S;
  }
  // Whether the sampled curve passes through Q.
  static bool Passes(const TVxSpline& S, const TPoint2D& Q) {
    // Compares with samples, not with the pieces between them, so a point passes only if the curve
    // has a sample exactly there. Fitting points qualify.
    for (const TPoint2D& P : S.SamplePoints())
      if (IsEqualPoint(P, Q, 1e-9)) return true;
    return false;
  }

  TVxDocument Doc;
  TVxAxes Axes;
};

}  // namespace

TEST_F(SplineTest, CurveThroughTwoThreeAndManyPoints) {
  auto None = Make({});
  EXPECT_TRUE(None->SamplePoints().empty());
  TVxOSnapPointArray Snaps;
  None->GetOSnapPoints(Snaps);
  EXPECT_TRUE(Snaps.empty());

  auto Two = Make({{0, 0}, {4, 3}});
  ASSERT_EQ(Two->SamplePoints().size(), 2u);
  ExpectPoint(Two->SamplePoints()[1], 4, 3);

  const TPoint2DArray Three{{0, 0}, {5, 5}, {10, 0}};
  auto S3 = Make(Three);
  // Three points make two spans, so at least 24 samples are asked for, an average of a dozen per
  // span.
  EXPECT_GE(S3->SamplePoints().size(), 2u * 12);
  for (const TPoint2D& P : Three) EXPECT_TRUE(Passes(*S3, P));
  // Smooth: the curve rises above the chord to the middle point and no
  // sample lies far outside the points' box.
  for (const TPoint2D& P : S3->SamplePoints()) {
    EXPECT_GE(P.Y, -1e-9);
    EXPECT_LE(P.Y, 5.5);
  }

  TPoint2DArray Many;
  for (int I = 0; I < 40; ++I) Many.push_back({I * 1.0, std::sin(I * 0.4) * 3});
  auto SM = Make(Many);
  for (const TPoint2D& P : Many) EXPECT_TRUE(Passes(*SM, P));
  ExpectPoint(SM->SamplePoints().front(), Many.front().X, Many.front().Y);
  ExpectPoint(SM->SamplePoints().back(), Many.back().X, Many.back().Y);
  SM->GetOSnapPoints(Snaps);
  ASSERT_EQ(Snaps.size(), 2u);
  EXPECT_EQ(Snaps[1].Mode, 1);
  EXPECT_EQ(Snaps[1].Angle, -1);

  // Closed: a different curve, never filled.
  auto Open = Make(Three);
  // Closed() and IsClosed() are different questions: the first returns the stored flag, while the
  // second stays false even when that flag is set.
  auto Closed = Make(Three, true);
  EXPECT_NE(Closed->SamplePoints().size(), Open->SamplePoints().size());
  EXPECT_FALSE(Closed->IsClosed());
  EXPECT_TRUE(Closed->Clone() != nullptr);
  EXPECT_TRUE(dynamic_cast<TVxSpline*>(Closed->Clone().get())->Closed());
}

TEST_F(SplineTest, FitIndexAndPoints) {
  auto S = Make({{0, 0}, {1, 1}, {2, 0}});
  try {
    // With three points the valid indexes are 0 to 2, so 3 is refused and the index stays at 0.
    // The exception is caught by hand because its text is checked as well.
    S->SetFitIndex(3);
    FAIL();
  } catch (const EVxError& E) {
    EXPECT_STREQ(E.what(), "FFitIndex must in [0-3]");
  }
  EXPECT_EQ(S->FitIndex(), 0);
  S->SetFitIndex(2);
  // Acts on the point chosen by the fit index, so (2,0) becomes (2,5).
  S->SetFitPointY(5);
  ExpectPoint(S->FittingPoints()[2], 2, 5);
  EXPECT_EQ(S->FitPointY(), 5);
  auto E = Make({});
  // With no points index 9 is accepted without an exception, reading a coordinate gives 0, and
  // writing one adds no point.
  E->SetFitIndex(9);
  EXPECT_EQ(E->FitPointX(), 0);
  E->SetFitPointX(3);
  EXPECT_TRUE(E->FittingPoints().empty());
  // Shortening the list brings the index back.
  S->SetFittingPoints({{0, 0}});
  EXPECT_EQ(S->FitIndex(), 0);
}

TEST_F(SplineTest, GripsMoveFittingPoints) {
  auto S = Make({{0, 0}, {5, 5}, {10, 0}});
  TVxGripPointArray G;
  S->GetGripPoints(G);
  ASSERT_EQ(G.size(), 3u);
  G[1].Point = {5, 8};
  EXPECT_TRUE(S->MoveGripPoint(G[1]));
  ExpectPoint(S->FittingPoints()[1], 5, 8);
  EXPECT_TRUE(Passes(*S, {5, 8}));
  // Index 5 names none of the three points, yet the call still answers true; the same grip turned
  // into gkMove is answered false.
  G[1].Index = 5;
  EXPECT_TRUE(S->MoveGripPoint(G[1]));
  G[1].Kind = gkMove;
  EXPECT_FALSE(S->MoveGripPoint(G[1]));
}

TEST_F(SplineTest, PenWidthPickMeasuresToTheOpenCurve) {
  // An open arch: its ends are 100 apart, and a point on the line between
  // them is far from the curve.
  auto S = Loose({{0, 0}, {50, 80}, {100, 0}});
  EXPECT_TRUE(S->HitTest({50, 80}));
  EXPECT_TRUE(S->HitTest({0, 3.9}));
  EXPECT_FALSE(S->HitTest({50, 0}));
  // With the pen width at 2, a pick 4.9 above the middle point (50,80) still hits and one 5.5
  // above it misses.
  S->SetPenWidth(2);
  EXPECT_TRUE(S->HitTest({50, 84.9}));
  EXPECT_FALSE(S->HitTest({50, 85.5}));
  EXPECT_FALSE(S->HitTest({50, 0})) << "no edge between the ends of an open spline";
  EXPECT_TRUE(S->HitTestRect({-1, -1, 101, 90}, false));
  // The rectangle stops at X = 60 while the curve runs on to 100. With false the whole curve must
  // lie inside, with true touching it is enough.
  EXPECT_FALSE(S->HitTestRect({-1, -1, 60, 90}, false));
  EXPECT_TRUE(S->HitTestRect({-1, -1, 60, 90}, true));
}

TEST_F(SplineTest, EditsAnswerAsASplineDoes) {
  // The last point tells the story: (10,0) moves to (11,2), turns to (-2,11), mirrors about the Y
  // axis to (2,11) and doubles to (4,22). Each step starts from the result of the one before.
  auto S = Make({{0, 0}, {5, 5}, {10, 0}});
  EXPECT_TRUE(S->Move(1, 2));
  ExpectPoint(S->FittingPoints()[2], 11, 2);
  EXPECT_TRUE(S->Rotate({0, 0}, 90));
  ExpectPoint(S->FittingPoints()[2], -2, 11);
  EXPECT_TRUE(S->Mirror({0, 0}, {0, 1}));
  ExpectPoint(S->FittingPoints()[2], 2, 11);
  EXPECT_TRUE(S->Scale({0, 0}, 2));
  ExpectPoint(S->FittingPoints()[2], 4, 22);
  EXPECT_FALSE(S->Offset(1, {0, 0}));
  auto Wall = CreateEntity<TVxLine>(&Doc, false);
  Wall->SetXData({{100, -100}, {100, 100}});
  EXPECT_FALSE(S->Extend({Wall.get()}, {4, 22}));
  std::vector<std::unique_ptr<TVxEntity>> Out;
  S->Trim({Wall.get()}, {4, 22}, Out);
  EXPECT_TRUE(Out.empty());
  TPoint2DArray Feet;
  S->GetPerpendicularPoints({0, 0}, Feet);
  EXPECT_TRUE(Feet.empty());
  // Works on a copy: (4,22) becomes (8,11) in Out, while S keeps its points for the crossing
  // below.
  S->ScaleXY({0, 0}, Out, 2, 0.5);
  ASSERT_EQ(Out.size(), 1u);
  ExpectPoint(dynamic_cast<TVxSpline*>(Out[0].get())->FittingPoints()[2], 8, 11);
  // A crossing with a line lies on both.
  auto Cross = CreateEntity<TVxLine>(&Doc, false);
  // By now the first point is at (2,4) / 2 times the earlier steps, well below Y = 10, and the
  // last is at Y = 22, so the curve has to cross this line.
  Cross->SetXData({{-100, 10}, {100, 10}});
  TPoint2DArray Points;
  S->Intersect(Cross.get(), Points);
  ASSERT_FALSE(Points.empty());
  for (const TPoint2D& P : Points) EXPECT_NEAR(P.Y, 10, 1e-9);
}

TEST_F(SplineTest, BreakGivesPolylinesOfSampledPoints) {
  auto S = Make({{0, 0}, {10, 10}, {20, 0}, {10, -10}}, true);
  std::vector<std::unique_ptr<TVxEntity>> Out;
  // Both break points are fitting points. Each half holds just three fitting points counting its
  // ends, so more than four vertices shows that samples were carried over.
  S->BreakAt({10, 10}, {10, -10}, Out);
  ASSERT_EQ(Out.size(), 2u);
  for (auto& E : Out) {
    auto* P = dynamic_cast<TVxPolyline*>(E.get());
    ASSERT_NE(P, nullptr);
    EXPECT_FALSE(P->Closed());
    EXPECT_GT(P->VertexCount(), 4);
  }
}

TEST_F(SplineTest, RecordsAndDamage) {
  TVxSpline S;
  S.SetFittingPoints({{1, 2}, {3, 4.5}});
  S.SetClosed(true);
  TVxXmlNode Node;
  S.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "Spline");
  EXPECT_EQ(Node.GetAttribute("Closed"), "True");
  EXPECT_EQ(Node.GetAttribute("FittingPoints"), "(1,2);(3,4.5)");
  TVxSpline Back;
  Back.LoadFromXml(&Node);
  EXPECT_TRUE(Back.Closed());
  ASSERT_EQ(Back.FitCount(), 2);

  const std::vector<uint8_t> Bytes = RecordBytes(S);
  const std::vector<uint8_t> Head = RecordBytes(TVxSpline());
  // Closed, count 2, four doubles after the figure part.
  ASSERT_EQ(Bytes.size(), Head.size() + 32);
  // An empty spline's record ends with the closed byte and a four-byte count, so five bytes back
  // from its end is where the closed byte lies in both records.
  const size_t At = Head.size() - 5;
  EXPECT_EQ(Bytes[At], 1);
  EXPECT_EQ(Bytes[At + 1], 2);
  auto Load = [](std::vector<uint8_t> B) {
    TMemoryStream M;
    M.WriteBuffer(B.data(), static_cast<int64_t>(B.size()));
    // Writing leaves the position at the end, so it must go back to 0 before loading.
    M.SetPosition(0);
    TVxSpline Q;
    Q.LoadFromStream(M);
    return Q.FitCount();
  };
  EXPECT_EQ(Load(Bytes), 2);
  std::vector<uint8_t> Bad = Bytes;
  // The count is stored low byte first, so this sets its highest byte and turns 2 into 0x7F000002.
  Bad[At + 4] = 0x7F;  // a count far beyond the bytes left
  EXPECT_THROW(Load(Bad), EVxError);
  Bad = Bytes;
  Bad[At + 1] = 1;  // too few points for a curve: a lone point, no crash
  // Drops the second point, two doubles of 8 bytes, so the data agrees with the count of 1.
  Bad.resize(Bad.size() - 16);
  EXPECT_EQ(Load(Bad), 1);
  Node.SetAttribute("FittingPoints", "(1,x)");
  EXPECT_THROW(Back.LoadFromXml(&Node), EVxError);
}
