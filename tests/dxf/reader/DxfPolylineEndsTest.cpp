// A polyline whose last vertex is its first, or lies within the tolerance
// of one point of it, comes in with every side, whichever kind the file
// gives it in (LWPOLYLINE, or the old POLYLINE with its VERTEX records),
// and both kinds of the same points come in alike.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxPolyline.h"

#include "../writer/DxfTestUtil.h"

namespace {

using dxf_test::Fixture;
using dxf_test::OfClass;

std::string Num(double V) {
  std::ostringstream S;
  S.precision(17);
  S << V;
  return S.str();
}

std::string InEntities(const std::string& Body) {
  return "0\nSECTION\n2\nENTITIES\n" + Body + "0\nENDSEC\n0\nEOF\n";
}

// The points as an LWPOLYLINE with the flags given.
std::string LwPolyline(const TPoint2DArray& P, int32_t Flags) {
  std::string S = "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(P.size()) + "\n70\n" +
                  std::to_string(Flags) + "\n";
  for (const TPoint2D& X : P) S += "10\n" + Num(X.X) + "\n20\n" + Num(X.Y) + "\n";
  return InEntities(S);
}

// The same points as an old-style POLYLINE of VERTEX records.
std::string OldPolyline(const TPoint2DArray& P, int32_t Flags, int32_t Smooth = 0) {
  std::string S = "0\nPOLYLINE\n8\n0\n66\n1\n70\n" + std::to_string(Flags) + "\n";
  if (Smooth) S += "75\n" + std::to_string(Smooth) + "\n";
  for (const TPoint2D& X : P) S += "0\nVERTEX\n8\n0\n10\n" + Num(X.X) + "\n20\n" + Num(X.Y) + "\n";
  return InEntities(S + "0\nSEQEND\n");
}

struct TRead {
  size_t Vertexes = 0;
  bool Closed = false;
  double Length = 0;
};

TRead ReadOne(const std::string& Text) {
  TVxDocument Doc;
  TVxDxfReader Reader(&Doc);
  EXPECT_TRUE(Reader.LoadFromText(Text)) << Reader.ErrorText();
  const std::vector<TVxPolyline*> P = OfClass<TVxPolyline>(Doc);
  EXPECT_EQ(P.size(), 1u);
  if (P.size() != 1) return {};
  return TRead{P[0]->Vertexes().size(), P[0]->Closed(), P[0]->GetLength()};
}

class DxfPolylineEnds : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEntityTypes(); }
};

// The reproduction: an open POLYLINE round a square back to its first
// vertex lost its left side.
TEST_F(DxfPolylineEnds, OpenRingFixtureKeepsItsLastSide) {
  TVxDocument Doc;
  ASSERT_TRUE(dxf_test::ReadDxfFile(Doc, Fixture("polyline-open-ring.dxf")));
  const std::vector<TVxPolyline*> P = OfClass<TVxPolyline>(Doc);
  ASSERT_EQ(P.size(), 1u);
  EXPECT_TRUE(P[0]->Closed());
  EXPECT_EQ(P[0]->Vertexes().size(), 5u);
  EXPECT_NEAR(P[0]->GetLength(), 40, 1e-9);
  EXPECT_NEAR(std::fabs(P[0]->GetArea()), 100, 1e-9);
}

// One rule for both kinds: the same points, open or closed by their flag,
// with the last vertex on the first, a hair from it (within the tolerance
// of one point) or clearly apart, come in alike.
TEST_F(DxfPolylineEnds, BothKindsOfTheSamePointsComeInAlike) {
  struct TCase {
    const char* Name;
    TPoint2D Last;
    int32_t Flags;
    TRead Want;
  };
  const TCase Cases[] = {
      {"ends on its first vertex", {0, 0}, 0, {5, true, 40}},
      {"ends a hair from it", {0, 4e-9}, 0, {5, true, 40}},
      {"ends on it, closed by its flag", {0, 0}, 1, {5, true, 40}},
      {"ends apart", {0, 1}, 0, {5, false, 39}},
      {"ends apart, closed by its flag", {0, 1}, 1, {6, true, 40}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TPoint2DArray P{{0, 0}, {10, 0}, {10, 10}, {0, 10}, C.Last};
    for (const std::string& Text : {LwPolyline(P, C.Flags), OldPolyline(P, C.Flags)}) {
      const TRead R = ReadOne(Text);
      EXPECT_EQ(R.Vertexes, C.Want.Vertexes);
      EXPECT_EQ(R.Closed, C.Want.Closed);
      EXPECT_NEAR(R.Length, C.Want.Length, 1e-6);
    }
  }
}

// A spline frame back on its first vertex keeps that vertex too.
TEST_F(DxfPolylineEnds, SplineFrameKeepsItsLastVertex) {
  const TPoint2DArray P{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const TRead R = ReadOne(OldPolyline(P, 4, 6));
  EXPECT_EQ(R.Vertexes, 5u);
  EXPECT_TRUE(R.Closed);
}

}  // namespace
