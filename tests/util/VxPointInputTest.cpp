/*
 * Checks how typed point input is parsed into coordinates and a relative mark. Two parameterized
 * suites feed ParsePointInput from tables: one expects a point, the other a refusal that leaves
 * the point unchanged. Both preset the outputs to values that differ from the expected result, so
 * an output that is wrongly written or wrongly left alone shows up.
 */
#include <gtest/gtest.h>

#include <string>

#include "VxUtils.h"

namespace {

struct TAccepted {
  const char* Text;
  double X;
  double Y;
  bool Relative;
};

class PointInputAccepted : public ::testing::TestWithParam<TAccepted> {};

TEST_P(PointInputAccepted, GivesPoint) {
  const TAccepted& C = GetParam();
  TPoint2D P{-99, -99};
  // The mark starts as the opposite of the expected one, so the parser has to set it in both
  // directions.
  bool Rel = !C.Relative;
  ASSERT_TRUE(ParsePointInput(C.Text, P, Rel)) << C.Text;
  // Polar input goes through sine and cosine, where 10<90 gives an X of about 6e-16 instead of 0,
  // so an exact comparison would fail.
  EXPECT_NEAR(P.X, C.X, 1e-12) << C.Text;
  EXPECT_NEAR(P.Y, C.Y, 1e-12) << C.Text;
  EXPECT_EQ(Rel, C.Relative) << C.Text;
}

// A form a<b is a distance and an angle in degrees, counterclockwise from the X axis: 2<45 gives 2
// * cos 45 = 1.414 for both coordinates. A lone @ is a relative offset of zero.
INSTANTIATE_TEST_SUITE_P(
    Forms, PointInputAccepted,
    ::testing::Values(TAccepted{"10,20", 10, 20, false}, TAccepted{"@5,0", 5, 0, true},
                      TAccepted{"@", 0, 0, true}, TAccepted{"  @ \t", 0, 0, true},
                      TAccepted{"3 , 4", 3, 4, false},
                      TAccepted{"\t-1.5,+2.25\r\n", -1.5, 2.25, false},
                      TAccepted{"10<90", 0, 10, false}, TAccepted{"@10<180", -10, 0, true},
                      TAccepted{"5<-90", 0, -5, false},
                      TAccepted{"2 < 45", 1.4142135623730951, 1.4142135623730951, false},
                      TAccepted{"1,2", 1, 2, false}, TAccepted{"@1,2", 1, 2, true},
                      TAccepted{"1e2,3", 100, 3, false}, TAccepted{".5,1.", 0.5, 1, false},
                      TAccepted{"@ 7,8", 7, 8, true}));

struct TRefused {
  const char* Text;
  bool RelativeAfter;  // the relative mark stays set once it was seen
};

class PointInputRefused : public ::testing::TestWithParam<TRefused> {};

TEST_P(PointInputRefused, LeavesPointAlone) {
  const TRefused& C = GetParam();
  TPoint2D P{-99, -99};
  bool Rel = !C.RelativeAfter;
  EXPECT_FALSE(ParsePointInput(C.Text, P, Rel)) << C.Text;
  EXPECT_EQ(P.X, -99) << C.Text;
  EXPECT_EQ(P.Y, -99) << C.Text;
  EXPECT_EQ(Rel, C.RelativeAfter) << C.Text;
}

// "@1" ends with the mark false and "@12" with it true, so the two rows together pin down from
// when on the mark is kept.
INSTANTIATE_TEST_SUITE_P(
    Rejects, PointInputRefused,
    ::testing::Values(TRefused{"", false}, TRefused{"   ", false}, TRefused{"@1", false},
                      TRefused{"12", false}, TRefused{"1,2,3", false}, TRefused{"a,b", false},
                      TRefused{"1;2", false}, TRefused{"3<45,2", false}, TRefused{"@12", true},
                      TRefused{"@a<b", true},
                      // locale-free, finite, decimal only
                      TRefused{"1,5e", false}, TRefused{"inf,1", false}, TRefused{"nan,1", false},
                      TRefused{"0x10,1", false}, TRefused{"1e400,1", false},
                      TRefused{"1,2 3", false}, TRefused{",1,2", false}, TRefused{".,1", false},
                      TRefused{"e5,1", false}, TRefused{"1.5.2,1", false},
                      // an angle too large for the trigonometry is refused, not raised
                      TRefused{"1<1e300", false}));

}  // namespace
