#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <QImage>

#include "EntityTestUtil.h"
#include "VxArc.h"
#include "VxBitmap.h"
#include "VxCircle.h"
#include "VxDocument.h"
#include "VxEllipse.h"
#include "VxEntityTypes.h"
#include "VxLine.h"
#include "geometry/VxGeo2D.h"
#include "util/VxError.h"

namespace {

class EllipseTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEntityTypes(); }
  std::unique_ptr<TVxEllipse> Make(TPoint2D C, double A, double B, double S, double E, double Rot,
                                   TVxArcKind Kind = akCurve) {
    auto El = CreateEntity<TVxEllipse>(&Doc, false);
    TEllipse2D R;
    R.Center = C;
    R.RadiusX = A;
    R.RadiusY = B;
    R.StartAngle = S;
    R.EndAngle = E;
    R.Rotation = Rot;
    El->SetXData(R);
    El->SetArcKind(Kind);
    return El;
  }
  TVxDocument Doc;
};

void ExpectPoint(const TPoint2D& P, double X, double Y) {
  EXPECT_NEAR(P.X, X, 1e-9);
  EXPECT_NEAR(P.Y, Y, 1e-9);
}

}  // namespace

TEST_F(EllipseTest, NewEllipseAndAngleSetters) {
  TVxEllipse E;
  EXPECT_TRUE(E.IsFull());
  EXPECT_TRUE(E.IsClosed());
  EXPECT_DOUBLE_EQ(E.MajorRadius(), 10);
  EXPECT_DOUBLE_EQ(E.MinorRadius(), 8);
  auto El = Make({0, 0}, 10, 8, 0, 360, 0);
  El->SetStartAngle(90);
  EXPECT_DOUBLE_EQ(El->StartAngle(), 90);
  EXPECT_FALSE(El->IsFull());
  El->SetEndAngle(450);  // 90: the ends meet, the full ellipse again
  EXPECT_TRUE(El->IsFull());
  EXPECT_THROW(El->SetTotalAngle(361), EVxError);
  El->SetStartAngle(30);
  El->SetTotalAngle(360);
  EXPECT_DOUBLE_EQ(El->EndAngle(), 30);
}

TEST_F(EllipseTest, SnapPointsOfARotatedEllipse) {
  auto El = Make({0, 0}, 10, 5, 0, 360, 90);
  EXPECT_NEAR(El->StartX(), 0, 0);
  EXPECT_NEAR(El->StartY(), 10, 1e-12);
  TVxGripPointArray G;
  El->GetGripPoints(G);
  ASSERT_EQ(G.size(), 7u);
  ExpectPoint(G[3].Point, -5, 0);
  TVxOSnapPointArray P;
  El->GetOSnapPoints(P);
  // End, mid, end, centre, then quadrants: no other kind.
  ASSERT_EQ(P.size(), 7u);
  const int Modes[4] = {1, 2, 1, 4};
  for (int I = 0; I < 4; ++I) EXPECT_EQ(P[I].Mode, Modes[I]);
  ExpectPoint(P[0].Point, 0, 10);
  ExpectPoint(P[1].Point, 0, -10);
  ExpectPoint(P[2].Point, 0, 10);
  ExpectPoint(P[3].Point, 0, 0);
  for (size_t I = 4; I < P.size(); ++I) {
    EXPECT_EQ(P[I].Mode, 16);
    EXPECT_TRUE(IsPointOnEllipse(P[I].Point, El->Ellipse(), 1e-9));
    const double D = DistPointToPoint(P[I].Point, {0, 0});
    EXPECT_TRUE(std::fabs(D - 10) < 1e-9 || std::fabs(D - 5) < 1e-9);
  }
  // An arc from parameter 45 to 135 of the same ellipse: one quadrant, at
  // parameter 90, which lies at (-5, 0).
  auto Arc = Make({0, 0}, 10, 5, 45, 135, 90);
  Arc->GetOSnapPoints(P);
  ASSERT_EQ(P.size(), 5u);
  ExpectPoint(P[4].Point, -5, 0);
}

TEST_F(EllipseTest, ElliptArcKeepsItsKindInBothForms) {
  auto El = Make({1.5, 2}, 6, 2.5, 30, 200, 25, akSector);
  const std::vector<uint8_t> Bytes = RecordBytes(*El);
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  S.SetPosition(0);
  TVxEllipse Back;
  Back.LoadFromStream(S);
  EXPECT_EQ(Back.ArcKind(), akSector);
  EXPECT_DOUBLE_EQ(Back.StartAngle(), 30);
  EXPECT_DOUBLE_EQ(Back.EndAngle(), 200);
  EXPECT_EQ(S.Position(), S.Size());

  TVxXmlNode Node;
  El->SaveToXml(&Node);
  EXPECT_EQ(Node.GetAttribute("ArcKind"), "1");
  TVxEllipse FromXml;
  FromXml.LoadFromXml(&Node);
  EXPECT_EQ(FromXml.ArcKind(), akSector);
  EXPECT_DOUBLE_EQ(FromXml.EndAngle(), 200);
}

TEST_F(EllipseTest, RecordWithoutTheKindStillReads) {
  auto El = Make({1.5, 2}, 6, 2.5, 30, 200, 25, akChord);
  std::vector<uint8_t> Bytes = RecordBytes(*El);
  // As written before the kind was stored: the seven doubles end it, and
  // the next record's number follows.
  Bytes.erase(Bytes.end() - 8, Bytes.end());
  const int32_t Next = 7;
  const auto* N = reinterpret_cast<const uint8_t*>(&Next);
  Bytes.insert(Bytes.end(), N, N + 4);
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  S.SetPosition(0);
  TVxEllipse Back;
  Back.LoadFromStream(S);
  EXPECT_EQ(Back.ArcKind(), akCurve);
  EXPECT_DOUBLE_EQ(Back.Rotation(), 25);
  EXPECT_EQ(S.Size() - S.Position(), 4);
  EXPECT_EQ(StreamReadInteger(S), 7);
  // A marked record with a kind out of range fails.
  Bytes = RecordBytes(*El);
  Bytes.back() = 9;
  Bytes[Bytes.size() - 4] = 9;
  TMemoryStream Bad;
  Bad.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  Bad.SetPosition(0);
  EXPECT_THROW(Back.LoadFromStream(Bad), EVxError);
}

TEST_F(EllipseTest, UnevenScaleOfARotatedArcFollowsItsPoints) {
  struct TCase {
    double Rot, A, B, S, E, SX, SY;
  };
  const TCase Cases[] = {
      {30, 4, 2, 20, 250, 2, 0.5},
      {75, 3, 5, 0, 360, 0.25, 3},
      {-40, 6, 1.5, 300, 40, -1.5, 2},  // a mirroring scale
  };
  const TPoint2D Base{1, -1};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Rot);
    auto El = Make({2, 3}, C.A, C.B, C.S, C.E, C.Rot);
    std::vector<std::unique_ptr<TVxEntity>> Out;
    El->ScaleXY(Base, Out, C.SX, C.SY);
    ASSERT_EQ(Out.size(), 1u);
    auto* R = dynamic_cast<TVxEllipse*>(Out[0].get());
    ASSERT_NE(R, nullptr);
    const TEllipse2D Old = El->Ellipse(), New = R->Ellipse();
    // Every scaled point of the old curve lies on the new one.
    for (int I = 0; I <= 36; ++I) {
      const double T = Old.StartAngle + El->TotalAngle() * I / 36;
      const TPoint2D P = ScalePoint(Base, GetEllipsePoint(Old, true, T), C.SX, C.SY);
      EXPECT_LT(DistPointToEllipse(P, TEllipse2D{New.Center, New.RadiusX, New.RadiusY, 0, 360,
                                                 New.Rotation, false, akCurve}),
                1e-9);
    }
    // The ends of an arc stay its ends.
    EXPECT_EQ(R->IsFull(), El->IsFull());
    if (El->IsFull()) continue;
    const TPoint2D S = ScalePoint(Base, GetEllipsePoint(Old, true, Old.StartAngle), C.SX, C.SY);
    const TPoint2D E = ScalePoint(Base, GetEllipsePoint(Old, true, Old.EndAngle), C.SX, C.SY);
    EXPECT_LT(DistPointToPoint(S, GetEllipsePoint(New, true, New.StartAngle)), 1e-9);
    EXPECT_LT(DistPointToPoint(E, GetEllipsePoint(New, true, New.EndAngle)), 1e-9);
  }
}

TEST_F(EllipseTest, OffsetHitAndExtend) {
  auto El = Make({0, 0}, 10, 5, 0, 90, 0);
  EXPECT_FALSE(El->Offset(11, {1, 1}));  // inwards past both radii
  EXPECT_DOUBLE_EQ(El->MajorRadius(), 10);
  EXPECT_TRUE(El->Offset(1, {20, 20}));
  EXPECT_DOUBLE_EQ(El->MajorRadius(), 11);
  EXPECT_DOUBLE_EQ(El->MinorRadius(), 6);
  // Without a view the aperture is 4 units.
  auto W = std::make_unique<TVxEllipse>();
  W->SetXData(Make({0, 0}, 100, 50, 0, 90, 0)->Ellipse());
  W->SetPenWidth(2);
  EXPECT_TRUE(W->HitTest({100.9, 1}));
  EXPECT_FALSE(W->HitTest({-100.9, 1}));
  EXPECT_TRUE(W->HitTest({-1, -1}));  // outside the sweep, near the centre
  auto L = CreateEntity<TVxLine>(&Doc, false);
  L->SetXData(TSegment2D{{-5, -20}, {-5, 20}});
  auto Arc = Make({0, 0}, 10, 5, 0, 90, 0);
  EXPECT_TRUE(Arc->Extend(TVxEntityArray{L.get()}, {0, 6}));
  EXPECT_NEAR(Arc->EndAngle(), 120, 1e-9);
  EXPECT_NEAR(Arc->StartAngle(), 0, 1e-9);
}

// The three kinds painted into a back buffer: the pixels on each curve are
// lit, the inside of an unfilled curve is not, a filled sector is.  Set
// VX_CURVES_PNG to a file name to look at the picture.
TEST_F(EllipseTest, CurvesPaintWhereTheyLie) {
  TVxAxes Axes;
  Axes.SetView(TVxRange{0, 40}, TVxRange{0, 30}, 400, 300, 0, 0);
  TVxBitmap Bitmap;
  Bitmap.SetSize(400, 300);
  Bitmap.Clear(Color32(clBlack));
  auto Circle = CreateEntity<TVxCircle>(&Doc, false);
  Circle->SetXData(TCircle2D{{10, 10}, 6});
  auto Sector = CreateEntity<TVxArc>(&Doc, false);
  Sector->SetXData(TArc2D{{28, 10}, 6, 300, 60, false, akSector});
  Sector->SetFilled(true);
  auto El = Make({20, 22}, 12, 4, 20, 300, 15, akChord);
  TVxFigure* Figures[] = {Circle.get(), Sector.get(), El.get()};
  for (TVxFigure* F : Figures) {
    F->Update(&Axes);
    F->Draw(Bitmap.GetCanvas(), &Axes);
  }
  if (const char* Png = std::getenv("VX_CURVES_PNG")) Bitmap.SaveToPng(Png);
  auto Lit = [&](const TPoint2D& P) {
    // Any pixel within one of the point.
    const int32_t X = Axes.XToPixel(P.X), Y = Axes.YToPixel(P.Y);
    for (int32_t DX = -1; DX <= 1; ++DX)
      for (int32_t DY = -1; DY <= 1; ++DY)
        if (const TColor32* C = Bitmap.PixelAt(X + DX, Y + DY); C && (*C & 0xFFFFFF) != 0)
          return true;
    return false;
  };
  EXPECT_TRUE(Lit({16, 10}));
  EXPECT_TRUE(Lit({10, 16}));
  EXPECT_FALSE(Lit({10, 10}));
  EXPECT_TRUE(Lit({31, 10}));   // inside the filled sector
  EXPECT_FALSE(Lit({25, 10}));  // behind its centre
  EXPECT_TRUE(Lit(GetEllipsePoint(El->Ellipse(), true, 100)));
  EXPECT_TRUE(Lit(GetEllipsePoint(El->Ellipse(), true, 300)));
}

TEST_F(EllipseTest, CrossingWindowTakesAnArcLyingWhollyInsideIt) {
  // The bounds are the square of the larger radius about the centre; a
  // crossing window holding the curve but not those bounds still takes it.
  auto El = Make({0, 0}, 40, 10, 330, 30, 0);  // through 0, near (34..40, -5..5)
  EXPECT_TRUE(El->HitTestRect({30, -8, 45, 8}, true));
  EXPECT_TRUE(El->HitTestRect({36, -8, 45, 8}, true));   // crosses it
  EXPECT_FALSE(El->HitTestRect({-5, -5, 5, 5}, true));   // the centre only
  EXPECT_FALSE(El->HitTestRect({30, 8, 45, 12}, true));  // beside it
  auto Full = Make({0, 0}, 40, 10, 0, 360, 0);
  EXPECT_TRUE(Full->HitTestRect({-45, -12, 45, 12}, true));
  EXPECT_FALSE(Full->HitTestRect({-5, -5, 5, 5}, true));
}
