#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "VxCanvas.h"
#include "VxStrings.h"
#include "VxError.h"
#include "VxTTF.h"
#include "VxUtils.h"

namespace {

// Liberation Sans carries the metrics of Arial: 2048 units per em, a cell of
// 1854 + 434 units, "L" advancing 1139 units with its stem from x 168 and its
// ink up to the cap height 1409, a blank advancing 569.
constexpr double Asc = 1854, Desc = 434, Cell = Asc + Desc;

TVxTTF* Arial() {
  static TVxTTF F;  // "Arial" by default
  return &F;
}

struct TBox {
  double X1 = 1e300, Y1 = 1e300, X2 = -1e300, Y2 = -1e300;
};

TBox BoxOf(const TPoint2DArray& P) {
  TBox B;
  for (auto& Q : P) {
    B.X1 = std::min(B.X1, Q.X);
    B.Y1 = std::min(B.Y1, Q.Y);
    B.X2 = std::max(B.X2, Q.X);
    B.Y2 = std::max(B.Y2, Q.Y);
  }
  return B;
}

}  // namespace

TEST(TTFStrokes, ContourQueries) {
  TVxTTFStrokes S;
  EXPECT_EQ(S.GetContourCount(), 0);
  EXPECT_EQ(S.FirstStrokeOfContour(0), -1);
  TVxTTFBounds Empty = S.GetBounds();
  EXPECT_EQ(Empty.Left + Empty.Top + Empty.Right + Empty.Bottom, 0);

  S.Add({0, 0, 0, 10, 0});
  S.Add({0, 10, 0, 0, 5});
  S.Add({1, -3, 7, 4, -2});
  S.Add({1, 4, -2, 6, 1});
  S.Add({1, 6, 1, -3, 7});
  EXPECT_EQ(S.GetContourCount(), 2);
  EXPECT_EQ(S.FirstStrokeOfContour(0), 0);
  EXPECT_EQ(S.FirstStrokeOfContour(1), 2);
  EXPECT_EQ(S.FirstStrokeOfContour(2), -1);  // the contour count itself
  EXPECT_EQ(S.StrokeCountOfContour(0), 2);
  EXPECT_EQ(S.StrokeCountOfContour(1), 3);  // counted to the end of the list
  EXPECT_EQ(S.StrokeCountOfContour(-1), -1);
  TVxTTFBounds B = S.GetBounds();
  EXPECT_EQ(B.Left, -3);
  EXPECT_EQ(B.Top, -2);
  EXPECT_EQ(B.Right, 10);
  EXPECT_EQ(B.Bottom, 7);
  EXPECT_EQ(S.GetStroke(2).X1, -3);
  EXPECT_THROW(S.GetStroke(5), EVxError);
  S.Clear();
  EXPECT_EQ(S.Count(), 0);
}

TEST(TTFFaces, FamiliesResolveThroughAliasesWithFamilyCheck) {
  EXPECT_EQ(ResolveFontFamily("Arial"), "Liberation Sans");
  EXPECT_EQ(ResolveFontFamily("  arial "), "Liberation Sans");
  EXPECT_EQ(ResolveFontFamily("宋体"), "AR PL UMing CN");
  EXPECT_EQ(ResolveFontFamily("liberation serif"), "Liberation Serif");
  // fontconfig answers some face for any name; that answer is refused.
  EXPECT_EQ(ResolveFontFamily("No Such Family Anywhere"), "");
  EXPECT_EQ(ResolveFontFamily(""), "");

  TVxTTF Bold;
  TVxTTFFont F;
  F.Style = fsBold;
  Bold.AssignFont(&F);
  EXPECT_NE(Bold.FaceFile().find("LiberationSans-Bold"), std::string::npos);

  TVxTTF Missing;
  Missing.SetFontName("No Such Family Anywhere");
  EXPECT_FALSE(Missing.IsAvailable());
  EXPECT_EQ(GetGlyphStrokes(&Missing, 'A'), nullptr);
  double X = 1, Y = 2;
  TVxTTFPolygon P;
  GlyphToPolygon(&Missing, 'A', X, P, 1, 10, Y);
  EXPECT_TRUE(P.Points.empty());
  EXPECT_EQ(X, 1);  // nothing drawn, no advance
}

TEST(TTFFaces, FamilyListIsSortedAndUnique) {
  TStringDynArray L = GetFontFamilies();
  ASSERT_FALSE(L.empty());
  EXPECT_NE(std::find(L.begin(), L.end(), "Liberation Sans"), L.end());
  EXPECT_NE(std::find(L.begin(), L.end(), "AR PL UMing CN"), L.end());
  for (size_t I = 1; I < L.size(); ++I)
    EXPECT_LT(vxtext::Lower(L[I - 1]), vxtext::Lower(L[I])) << L[I];
}

TEST(TTFGlyphs, StraightGlyphMatchesFontMetrics) {
  const double H = 10, Unit = H / Cell;
  double X = 100, Y = 50;
  TVxTTFPolygon P;
  GlyphToPolygon(Arial(), 'L', X, P, 1.0, H, Y);
  // One closed contour of six straight edges: one point per edge.
  ASSERT_EQ(P.Counts.size(), 1u);
  EXPECT_EQ(P.Counts[0], 6);
  EXPECT_EQ(P.Points.size(), 6u);
  const double Tol = 0.01;
  TBox B = BoxOf(P.Points);
  EXPECT_NEAR(B.X1, 100 + 168 * Unit, Tol);
  EXPECT_NEAR(B.X2, 100 + 1071 * Unit, Tol);
  EXPECT_NEAR(B.Y1, 50 + Desc * Unit, Tol);           // base line
  EXPECT_NEAR(B.Y2, 50 + (Desc + 1409) * Unit, Tol);  // cap height
  EXPECT_NEAR(X, 100 + 1139 * Unit, Tol);
  EXPECT_EQ(Y, 50);
  for (size_t I = 1; I < P.Points.size(); ++I)
    EXPECT_FALSE(IsEqualPoint(P.Points[I - 1], P.Points[I], 1e-6));

  // The width factor stretches horizontally only, advance included.
  double X2 = 0, Y2 = 0;
  GlyphToPolygon(Arial(), 'L', X2, P, 2.0, H, Y2);
  TBox B2 = BoxOf(P.Points);
  EXPECT_NEAR(B2.X2 - B2.X1, 2 * (B.X2 - B.X1), Tol);
  EXPECT_NEAR(B2.Y2 - B2.Y1, B.Y2 - B.Y1, 1e-9);
  EXPECT_NEAR(X2, 2 * 1139 * Unit, Tol);
}

TEST(TTFGlyphs, CurvedGlyphStaysOnItsOutline) {
  // "O" is drawn with quadratic pieces; its extremes are on-curve points, so
  // the flattened contours reach the glyph's box exactly.
  const double H = 22.88, Unit = H / Cell;
  double X = 0, Y = 0;
  TVxTTFPolygon P;
  GlyphToPolygon(Arial(), 'O', X, P, 1.0, H, Y);
  ASSERT_EQ(P.Counts.size(), 2u);  // outer and inner ring
  int32_t Sum = 0;
  for (int32_t C : P.Counts) Sum += C;
  EXPECT_EQ(static_cast<size_t>(Sum), P.Points.size());
  TBox B = BoxOf(P.Points);
  EXPECT_GT(B.X2 - B.X1, 1300 * Unit);
  EXPECT_LT(B.X2 - B.X1, 1500 * Unit);
  EXPECT_NEAR(B.Y1, Desc * Unit - 25 * Unit, 30 * Unit);  // overshoot below the base line

  // More steps per curve piece give more points on the same outline.
  TVxTTF Fine;
  Fine.SetCurveSteps(8);
  TVxTTFPolygon PF;
  double XF = 0, YF = 0;
  GlyphToPolygon(&Fine, 'O', XF, PF, 1.0, H, YF);
  EXPECT_GT(PF.Points.size(), 2 * P.Points.size());
  TBox BF = BoxOf(PF.Points);
  EXPECT_NEAR(BF.X1, B.X1, 2 * Unit);
  EXPECT_NEAR(BF.Y2, B.Y2, 2 * Unit);
  EXPECT_NEAR(XF, X, 1e-9);
}

TEST(TTFGlyphs, BlankAdvancesWithoutPoints) {
  const double H = 10;
  std::unique_ptr<TVxTTFStrokes> S = GetGlyphStrokes(Arial(), ' ');
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->Count(), 0);
  EXPECT_GT(S->CellIncX, 0);
  double X = 3, Y = 4;
  TVxTTFPolygon P;
  GlyphToPolygon(Arial(), ' ', X, P, 1.0, H, Y);
  EXPECT_TRUE(P.Points.empty());
  EXPECT_NEAR(X, 3 + 569 * H / Cell, 0.01);
}

TEST(TTFGlyphs, ZeroHeightIsDegenerate) {
  double X = 5, Y = 6;
  TVxTTFPolygon P;
  GlyphToPolygon(Arial(), 'L', X, P, 1.0, 0.0, Y);
  ASSERT_FALSE(P.Points.empty());
  for (auto& Q : P.Points) EXPECT_TRUE(IsEqualPoint(Q, TPoint2D{5, 6}));
  EXPECT_EQ(X, 5);
}

TEST(TTFGlyphs, ChineseFromTheSongFaceFillsItsCell) {
  TVxTTF Song;
  Song.SetFontName("宋体");
  ASSERT_TRUE(Song.IsAvailable());
  EXPECT_NE(Song.FaceFile().find("uming"), std::string::npos);
  const double H = 10;
  double X = 0, Y = 0;
  TVxTTFPolygon P;
  GlyphToPolygon(&Song, 0x4E2D, X, P, 1.0, H, Y);  // 中
  ASSERT_GE(P.Counts.size(), 2u);
  TBox B = BoxOf(P.Points);
  EXPECT_GE(B.Y1, 0);
  EXPECT_LE(B.Y2, H);
  EXPECT_GT(B.Y2 - B.Y1, 0.6 * H);
  EXPECT_GT(X, 0.7 * H);  // a full-width character
  EXPECT_LT(X, 1.2 * H);
  EXPECT_EQ(GetGlyphStrokes(&Song, 0x10FFFD), nullptr);  // no glyph
}

TEST(TTFGlyphs, CacheFollowsTheFontName) {
  TVxTTF F;
  auto A = F.CachedStrokes('L');
  EXPECT_EQ(A, F.CachedStrokes('L'));  // shared from the cache
  F.SetFontName("Courier New");
  auto C = F.CachedStrokes('L');
  ASSERT_NE(C, nullptr);
  EXPECT_NE(C->CellIncX, A->CellIncX);  // Liberation Mono's advance
}

TEST(TTFFiles, AddedFilesServeTheirFamilies) {
  std::string Dir = GetTempDirectory();
  std::filesystem::create_directories(Dir);
  std::string Bad = Dir + "/not-a-font.ttf";
  { std::ofstream(Bad) << "hello"; }
  EXPECT_FALSE(AddFontFile(Bad));
  EXPECT_FALSE(AddFontFile(Dir + "/missing.ttf"));
  EXPECT_FALSE(RemoveFontFile(Bad));

  const std::string Mono = "/usr/share/fonts/truetype/liberation2/LiberationMono-Italic.ttf";
  ASSERT_TRUE(AddFontFile(Mono));
  TVxTTF F;
  F.SetFontName("liberation mono");
  EXPECT_EQ(F.FaceFile(), Mono);  // the added file comes first
  EXPECT_TRUE(RemoveFontFile(Mono));
  EXPECT_NE(F.FaceFile(), Mono);
  std::filesystem::remove(Bad);
}

// The screen font of a canvas and the TrueType font of a text style live
// side by side and take the same style bits.
TEST(TTFTest, FontStylesSharedWithTheCanvasFont) {
  TVxFont Screen;
  Screen.Style = fsBold | fsItalic;
  TVxTTFFont Face;
  Face.Style = Screen.Style;
  TVxTTF F;
  F.AssignFont(&Face);
  EXPECT_EQ(F.Font().Style, Screen.Style);
  EXPECT_NE(F.FaceFile().find("LiberationSans-BoldItalic"), std::string::npos);
}
