/*
 * Checks the layout of text into drawn geometry in two halves, SHX fonts giving strokes and
 * TrueType faces giving polygons, after a table test of the escape parser both rely on for %%, \U+
 * and \M+ codes. The SHX tests draw with tiny fonts built in memory, whose bars and dashes have
 * round sizes, so that expected points can be worked out by hand. The TrueType tests use installed
 * faces and mostly compare one layout with another or with the frame. The SHX fixture points the
 * shared symbol font folder at its own files for the whole suite and puts the old folder back at
 * the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "TextLayoutTestFonts.h"
#include "VxShx.h"
#include "VxTextLayout.h"
#include "VxUtils.h"

namespace {

// The decoder passed in hands each character through as its own number, so expected codes can be
// written as plain character values.
TVxCharCodeArray Parse(const std::u32string& S) {
  TVxCharCodeArray C;
  ParseCharCodes(
      S, [](char32_t Ch) { return static_cast<int32_t>(Ch); }, C);
  return C;
}

// What the parser must give when nothing in the text counts as an escape: one entry of kind 0 for
// each character, the percent signs and backslashes included.
TVxCharCodeArray Plain(const std::u32string& S) {
  TVxCharCodeArray C;
  for (char32_t Ch : S) C.push_back({0, static_cast<int32_t>(Ch)});
  return C;
}

TVxCharCodeArray Cat(TVxCharCodeArray A, const TVxCharCodeArray& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// A failure is reported at the lines in here and not at the caller, which is why the table loops
// set a SCOPED_TRACE first.
void ExpectNear(const TPoint2D& P, double X, double Y, double Tol = 1e-9) {
  EXPECT_NEAR(P.X, X, Tol);
  EXPECT_NEAR(P.Y, Y, Tol);
}

// Starts inside out, so the first point added sets all four sides. With no points it stays
// inverted, and comparisons on it mean nothing.
struct TBox {
  double X1 = 1e300, Y1 = 1e300, X2 = -1e300, Y2 = -1e300;
  void Add(const TPoint2D& Q) {
    X1 = std::min(X1, Q.X), Y1 = std::min(Y1, Q.Y), X2 = std::max(X2, Q.X), Y2 = std::max(Y2, Q.Y);
  }
};

TBox BoxOf(const TPoint2DArrays& L) {
  TBox B;
  for (auto& A : L)
    for (auto& Q : A) B.Add(Q);
  return B;
}

// Looks at the points alone and not at the contour counts, so it also measures entries that hold
// open polylines.
TBox BoxOf(const TVxTTFPolygonArray& L) {
  TBox B;
  for (auto& A : L)
    for (auto& Q : A.Points) B.Add(Q);
  return B;
}

// A style font with bars, dashes and blanks, and a folder holding the
// shared symbol fonts.
class TextLayoutShx : public ::testing::Test {
 protected:
  // The order matters: the scope object notes the current folder when it is made, so it has to
  // exist before SetShxFontsDir changes that folder, and the font files are written before
  // anything can ask for them.
  static void SetUpTestSuite() {
    Dir = GetTempDirectory() + "/layout-fonts";
    std::filesystem::create_directories(Dir);
    WriteFile(Dir + "/gdt.shx", SymbolFontData());
    WriteFile(Dir + "/simplex.shx", SymbolFontData());
    Fonts = std::make_unique<TShxFontsDirScope>();
    SetShxFontsDir(Dir);
  }
  // Destroying the scope object restores the former folder. Left to the static pointer, that would
  // wait until the program ends, and later suites would see these fonts.
  static void TearDownTestSuite() { Fonts.reset(); }
  void SetUp() override { Style.LoadShxData("style.shx", StyleFontData()); }

  static inline std::string Dir;
  static inline std::unique_ptr<TShxFontsDirScope> Fonts;
  TVxShx Style;
  TVxTextParams Params;
  // No layout gives a negative size, so a test that expects 0 also proves that the call wrote the
  // value.
  double W = -1, H = -1;
  TPoint2DArray Frame;
  TPoint2DArrays Strokes;
};

}  // namespace

TEST(TextLayoutParse, Escapes) {
  struct TCase {
    std::u32string Text;
    TVxCharCodeArray Want;
  };
  // Each pair is a kind and a code: 0 a plain character or number, 1 a symbol of the GDT font, 2 a
  // \U+ code, 3 a \M+ code. A \M+ escape takes five digits, and the first is not part of the code:
  // 18140 gives 0x8140.
  const TCase Cases[] = {
      {U"%%d%%P%%c", {{1, 126}, {1, 96}, {1, 110}}},
      {U"%%130", {{0, 130}}},
      {U"%%300", Plain(U"%%300")},      // 30 is below 33
      {U"%%999", {{0, 99}, {0, '9'}}},  // 999 too big: two digits
      {U"x%%65", {{0, 'x'}, {0, 65}}},  // digits reach the line's end
      {U"%%1", Plain(U"%%1")},
      {U"%%", Plain(U"%%")},
      {U"a%%", Plain(U"a%%")},
      {U"%%x%", Plain(U"%%x%")},
      {U"\\U+0041", {{2, 0x41}}},
      {U"\\u+00b0x", {{2, 0xB0}, {0, 'x'}}},
      {U"\\U+00", Plain(U"\\U+00")},  // too few digits
      {U"\\U+00G1", Plain(U"\\U+00G1")},
      {U"\\M+18140", {{3, 0x8140}}},
      {U"\\m+1814", Plain(U"\\m+1814")},
      {U"a\\b%c", Plain(U"a\\b%c")},
      {U"A%%dB", Cat(Cat(Plain(U"A"), {{1, 126}}), Plain(U"B"))},
      {U"", {}},
  };
  for (const auto& C : Cases) {
    // Narrowing each char32_t to char loses nothing here, as the texts in the table are all ASCII.
    SCOPED_TRACE(std::string(C.Text.begin(), C.Text.end()));
    EXPECT_EQ(Parse(C.Text), C.Want);
  }
}

TEST_F(TextLayoutShx, EmptyTextGivesZeroSizes) {
  // A leftover stroke, to show that the output is emptied even when there is no text to lay out.
  Strokes.push_back({{1, 1}});
  ShxTextToStrokes(&Style, "", {3, 4}, 10, Params, W, H, Frame, Strokes);
  EXPECT_TRUE(Strokes.empty());
  EXPECT_EQ(W, 0);
  EXPECT_EQ(H, 0);
  ASSERT_EQ(Frame.size(), 4u);
  for (auto& P : Frame) ExpectNear(P, 3, 4);
}

TEST_F(TextLayoutShx, SingleLineBottomLeft) {
  ShxTextToStrokes(&Style, "AB", {100, 200}, 10, Params, W, H, Frame, Strokes);
  // One stroke for each bar: the pen is up during the advance of 6, so moving on to the next
  // character leaves no stroke behind.
  ASSERT_EQ(Strokes.size(), 2u);
  ExpectNear(Strokes[0].front(), 100, 200);
  ExpectNear(Strokes[0].back(), 100, 210);
  ExpectNear(Strokes[1].front(), 106, 200);
  // The width counts the advance after the last character too: 2 * 6 = 12, although the last bar
  // stands at 6.
  EXPECT_NEAR(W, 12, 1e-9);
  EXPECT_NEAR(H, 10, 1e-9);
  ExpectNear(Frame[0], 100, 200);
  ExpectNear(Frame[2], 112, 210);
}

TEST_F(TextLayoutShx, TwoLinesMiddleCentre) {
  // Lines "AA" (width 12) and "A" (width 6), height 10, spacing 1.5.
  Params.Alignment = taMiddleCenter;
  Params.LineSpacing = 1.5;
  const double Hh = 10, L = 1.5, N = 2;
  ShxTextToStrokes(&Style, "AA\r\nA", {0, 0}, Hh, Params, W, H, Frame, Strokes);
  ASSERT_EQ(Strokes.size(), 3u);
  EXPECT_NEAR(H, Hh * (1 + L), 1e-9);
  EXPECT_NEAR(W, 12, 1e-9);
  // With these numbers C = (20 + 15) / 2 = 17.5, so the upper base line is at 15 - 17.5 = -2.5 and
  // the lower one at -17.5. The frame then runs from -17.5 to 7.5, which is the height of 25
  // checked above. For a single line C is just half the text height.
  const double C = (N * Hh + (N - 1) * Hh * L) / 2;
  const double Y0 = Hh * L - C, Y1 = -C;
  // Each line is centred on the insertion point.
  ExpectNear(Strokes[0].front(), -6, Y0);
  ExpectNear(Strokes[1].front(), 0, Y0);
  ExpectNear(Strokes[2].front(), -3, Y1);
  ExpectNear(Frame[0], -6, Y1);
  ExpectNear(Frame[1], -6, Y0 + Hh);
  ExpectNear(Frame[2], 6, Y0 + Hh);
  ExpectNear(Frame[3], 6, Y1);
}

TEST_F(TextLayoutShx, NineAlignments) {
  // One line "AB": width 12, height 10, at (50, 50).
  struct TCase {
    TVxTextAlign A;
    double X0, Y0;  // frame's lower-left corner
  };
  // The corner is the insertion point less a share of the size: nothing, 6 or 12 across and
  // nothing, 5 or 10 down. Middle centre gives 50 - 6 = 44 and 50 - 5 = 45.
  const TCase Cases[] = {
      {taTopLeft, 50, 40},    {taTopCenter, 44, 40},    {taTopRight, 38, 40},
      {taMiddleLeft, 50, 45}, {taMiddleCenter, 44, 45}, {taMiddleRight, 38, 45},
      {taBottomLeft, 50, 50}, {taBottomCenter, 44, 50}, {taBottomRight, 38, 50},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.A));
    Params.Alignment = C.A;
    ShxTextToStrokes(&Style, "AB", {50, 50}, 10, Params, W, H, Frame, Strokes);
    ExpectNear(Frame[0], C.X0, C.Y0);
    ExpectNear(Frame[2], C.X0 + 12, C.Y0 + 10);
    ExpectNear(Strokes[0].front(), C.X0, C.Y0);
  }
}

TEST_F(TextLayoutShx, LineBreaksAndBlankLines) {
  // CR, LF and CR LF all break; a final break adds no line; blanks advance
  // the pen but a line of blanks has width 0.
  Params.Alignment = taTopRight;
  Params.LineSpacing = 2;
  // The three lines are "A", two blanks and "AB". Base lines lie 2 * 10 = 20 apart, at -10, -30
  // and -50, so the second bar of the result belongs to the third line.
  ShxTextToStrokes(&Style, "A\r  \nAB\n", {0, 0}, 10, Params, W, H, Frame, Strokes);
  ASSERT_EQ(Strokes.size(), 3u);
  EXPECT_NEAR(H, 10 + 2 * 2 * 10, 1e-9);  // three lines
  EXPECT_NEAR(W, 12, 1e-9);
  ExpectNear(Strokes[0].front(), -6, -10);
  ExpectNear(Strokes[1].front(), -12, -50);
  ExpectNear(Frame[0], -12, -50);
  ExpectNear(Frame[2], 0, 0);
}

TEST_F(TextLayoutShx, RotationAndMirrors) {
  Params.Rotation = 90;
  ShxTextToStrokes(&Style, "A", {1, 2}, 10, Params, W, H, Frame, Strokes);
  ASSERT_EQ(Strokes.size(), 1u);
  ExpectNear(Strokes[0].front(), 1, 2);
  // A quarter turn counterclockwise about (1, 2) takes the bar's end from (0, 10) to (-10, 0)
  // relative to that point, which is (-9, 2).
  ExpectNear(Strokes[0].back(), -9, 2);  // the bar points along -X
  ExpectNear(Frame[2], -9, 8);
  EXPECT_NEAR(W, 6, 1e-9);  // sizes are measured before rotation

  // Both mirrors together equal a half turn about the insertion point.
  TVxTextParams Both;
  Both.Rotation = 30;
  Both.Backward = Both.Upsidedown = true;
  TVxTextParams Turn;
  // 30 + 180: the half turn added to the rotation of the mirrored text.
  Turn.Rotation = 210;
  TPoint2DArrays S1, S2;
  TPoint2DArray F1, F2;
  ShxTextToStrokesAndFrame(&Style, "AB-", {5, -7}, 10, Both, F1, S1);
  ShxTextToStrokesAndFrame(&Style, "AB-", {5, -7}, 10, Turn, F2, S2);
  ASSERT_EQ(S1.size(), S2.size());
  for (size_t I = 0; I < S1.size(); ++I)
    for (size_t K = 0; K < S1[I].size(); ++K) ExpectNear(S1[I][K], S2[I][K].X, S2[I][K].Y, 1e-9);
  for (size_t K = 0; K < 4; ++K) ExpectNear(F1[K], F2[K].X, F2[K].Y, 1e-9);

  // Backward alone mirrors across the vertical through the insertion point.
  TVxTextParams Back;
  Back.Backward = true;
  ShxTextToStrokesOnly(&Style, "AB", {0, 0}, 10, Back, S1);
  // Unmirrored, the bar of "B" starts at x 6. The mirror changes the sign of x and leaves y alone.
  ExpectNear(S1[1].front(), -6, 0);
}

TEST_F(TextLayoutShx, WidthFactor) {
  Params.WidthFactor = 2;
  ShxTextToStrokes(&Style, "A-", {0, 0}, 10, Params, W, H, Frame, Strokes);
  ASSERT_EQ(Strokes.size(), 2u);
  // The advance of "A" doubles from 6 to 12, and the dash of length 4 becomes 8 long, ending at
  // 20. Its height of 5 is not touched.
  ExpectNear(Strokes[1].front(), 12, 5);
  ExpectNear(Strokes[1].back(), 20, 5);
  EXPECT_NEAR(W, 24, 1e-9);

  // Zero or less: glyphs unstretched, the width multiplied all the same.
  Params.WidthFactor = 0;
  // Right alignment makes the zero width visible: the text is shifted left by 0 instead of 12, so
  // the dash still ends at 6 + 4 = 10.
  Params.Alignment = taBottomRight;
  ShxTextToStrokes(&Style, "A-", {0, 0}, 10, Params, W, H, Frame, Strokes);
  EXPECT_NEAR(W, 0, 1e-9);
  ExpectNear(Strokes[1].back(), 10, 5);
}

TEST_F(TextLayoutShx, SymbolEscapesChooseTheirFonts) {
  // %%d draws shape 126 of the shared GDT font; \U+ prefers the style's own
  // font and falls back to the shared Simplex font; \M+ is a raw code.
  TVxShx* Gdt = GetGdtShx();
  TVxShx* Simplex = GetSimplexShx();
  ASSERT_NE(Gdt, nullptr);
  ASSERT_NE(Simplex, nullptr);
  // The reference drawing: one shape straight from a font, at the origin with height 10 and width
  // factor 1, the same terms as the layouts below.
  auto Draw = [&](TVxShx* F, uint16_t Code) {
    double X = 0, Y = 0;
    TPoint2DArrays L;
    F->DrawChar(Code, X, L, 1, 10, Y);
    return L;
  };
  ShxTextToStrokesOnly(&Style, "%%d", {0, 0}, 10, Params, Strokes);
  EXPECT_EQ(BoxOf(Strokes).Y1, BoxOf(Draw(Gdt, 126)).Y1);
  EXPECT_EQ(Strokes.size(), Draw(Gdt, 126).size());

  ShxTextToStrokesOnly(&Style, "\\U+0041", {0, 0}, 10, Params, Strokes);
  ASSERT_EQ(Strokes.size(), 1u);
  // In the symbol font 0x41 is a dash ending at (4, 5), so an end at (0, 10) can only come from
  // the style's bar.
  ExpectNear(Strokes[0].back(), 0, 10);  // the style's bar, not the symbol dash

  // The style font has no 0xB0, so the next check needs a Simplex font that does. Skipping leaves
  // the test here, and the \M+ check at the end is then not run either.
  if (!TVxShx::FindShape(0xB0, Simplex->Font(), false))
    GTEST_SKIP() << "another Simplex font is loaded";
  ShxTextToStrokesOnly(&Style, "\\U+00B0", {0, 0}, 10, Params, Strokes);
  TPoint2DArrays Want = Draw(Simplex, 0xB0);
  ASSERT_EQ(Strokes.size(), Want.size());
  for (size_t I = 0; I < Want.size(); ++I) EXPECT_EQ(Strokes[I].size(), Want[I].size());

  ShxTextToStrokesOnly(&Style, "\\M+18140", {0, 0}, 10, Params, Strokes);
  ASSERT_EQ(Strokes.size(), 1u);
  ExpectNear(Strokes[0].back(), 0, 10);
}

// ---------------------------------------------------------------------------
// TrueType

TEST(TextLayoutTTF, EmptyTextGivesZeroSizes) {
  TVxTTF F;
  TVxTextParams P;
  double W = -1, H = -1;
  TPoint2DArray Frame;
  // Starts with one entry, so that the check for an empty result proves the list was cleared.
  TVxTTFPolygonArray Pg(1);
  TTFTextToPolygons(&F, "", {1, 2}, 10, P, W, H, Frame, Pg);
  EXPECT_TRUE(Pg.empty());
  EXPECT_EQ(W, 0);
  EXPECT_EQ(H, 0);
  ASSERT_EQ(Frame.size(), 4u);
}

TEST(TextLayoutTTF, TwoLinesMiddleCentre) {
  TVxTTF F;
  TVxTextParams P;
  P.Alignment = taMiddleCenter;
  double W = 0, H = 0;
  TPoint2DArray Frame;
  TVxTTFPolygonArray Pg;
  TTFTextToPolygons(&F, "LL\nL", {0, 0}, 10, P, W, H, Frame, Pg);
  ASSERT_EQ(Pg.size(), 3u);
  EXPECT_NEAR(H, 10 * (1 + P.LineSpacing), 1e-9);
  // The frame is as wide as the longer line and both lines centre on P.
  EXPECT_NEAR(Frame[0].X, -W / 2, 1e-9);
  EXPECT_NEAR(Frame[2].X, W / 2, 1e-9);
  TBox First, Second;
  for (auto& Q : Pg[0].Points) First.Add(Q);
  for (auto& Q : Pg[1].Points) First.Add(Q);
  for (auto& Q : Pg[2].Points) Second.Add(Q);
  // Take First.X1 from both sides and this says the second line starts W / 4 further right. It is
  // half as wide as the first, so centring leaves (W - W / 2) / 2 on its left.
  EXPECT_NEAR(First.X1 + Second.X1, 2 * First.X1 + W / 4, 0.05);  // second line starts a quarter in
  EXPECT_GT(Second.X1, First.X1);
  EXPECT_LT(Second.Y2, First.Y1);
}

TEST(TextLayoutTTF, UnicodeEscapesAreUnicode) {
  // \U+ codes reach the style's own face as Unicode, \M+ codes are ANSI
  // double-byte codes turned into Unicode.
  TVxTTF Song;
  Song.SetFontName("宋体");
  TVxTextParams P;
  auto Layout = [&](const std::string& Text) {
    double W = 0, H = 0;
    TPoint2DArray Frame;
    TVxTTFPolygonArray Pg;
    TTFTextToPolygons(&Song, Text, {0, 0}, 10, P, W, H, Frame, Pg);
    return Pg;
  };
  const auto Want = Layout("中A");
  // One entry for each character: the several contours of 中 share a polygon and are told apart by
  // its Counts.
  ASSERT_EQ(Want.size(), 2u);
  // In GBK the code D6D0 is 中. The final "A" is a hex digit too, but the escape has its five
  // digits by then, so it stays a plain letter.
  for (const std::string Text : {"\\U+4E2D\\U+0041", "\\M+1D6D0A"}) {
    SCOPED_TRACE(Text);
    auto Got = Layout(Text);
    ASSERT_EQ(Got.size(), Want.size());
    for (size_t I = 0; I < Want.size(); ++I) {
      EXPECT_EQ(Got[I].Counts, Want[I].Counts);
      ASSERT_EQ(Got[I].Points.size(), Want[I].Points.size());
      for (size_t K = 0; K < Want[I].Points.size(); ++K)
        ExpectNear(Got[I].Points[K], Want[I].Points[K].X, Want[I].Points[K].Y);
    }
  }
}

TEST(TextLayoutTTF, CharactersTheFaceLacksComeFromTheFallbackFace) {
  TVxTextParams P;
  // Makes a new face object on each call, so nothing set for one family reaches the next layout.
  auto Layout = [&](const std::string& Family, const std::string& Text) {
    TVxTTF F;
    F.SetFontName(Family);
    double W = 0, H = 0;
    TPoint2DArray Frame;
    TVxTTFPolygonArray Pg;
    TTFTextToPolygons(&F, Text, {0, 0}, 10, P, W, H, Frame, Pg);
    return Pg;
  };
  // A failed ASSERT returns from this lambda only, and the test goes on with its next comparison.
  auto ExpectSame = [](const TVxTTFPolygon& Got, const TVxTTFPolygon& Want) {
    EXPECT_EQ(Got.Counts, Want.Counts);
    ASSERT_EQ(Got.Points.size(), Want.Points.size());
    for (size_t K = 0; K < Want.Points.size(); ++K)
      ExpectNear(Got.Points[K], Want.Points[K].X, Want.Points[K].Y);
  };
  const auto Song = Layout("宋体", "中文A");
  ASSERT_EQ(Song.size(), 3u);
  // A face without Chinese characters: they come from the fallback face,
  // the Latin letter from its own face.
  const auto Latin = Layout("Liberation Sans", "中文A");
  ASSERT_EQ(Latin.size(), 3u);
  ExpectSame(Latin[0], Song[0]);
  ExpectSame(Latin[1], Song[1]);
  const auto OwnA = Layout("Liberation Sans", "A");
  ASSERT_EQ(OwnA.size(), 1u);
  ASSERT_EQ(Latin[2].Points.size(), OwnA[0].Points.size());
  // The letter follows two Chinese characters here and stands alone in OwnA, so its x differs by
  // their advances. The first point gives that distance, and all other points must have moved by
  // the same amount, with y unchanged.
  const double Shift = Latin[2].Points[0].X - OwnA[0].Points[0].X;
  for (size_t K = 0; K < OwnA[0].Points.size(); ++K)
    ExpectNear(Latin[2].Points[K], OwnA[0].Points[K].X + Shift, OwnA[0].Points[K].Y, 1e-6);
  // A face this system does not have: every character from the fallback.
  const auto Missing = Layout("No Such Family Anywhere", "中文A");
  ASSERT_EQ(Missing.size(), 3u);
  for (size_t I = 0; I < 3; ++I) ExpectSame(Missing[I], Song[I]);
}

TEST(TextLayoutTTF, GdtEscapeFallsBackToShxSymbols) {
  // No AIGDT face is installed: %%d is drawn from GDT.SHX at 0.6 of the
  // height, raised by 0.2 of it, as polylines.
  TVxTTF F;
  TVxShx* Gdt = GetGdtShx();
  if (!Gdt) GTEST_SKIP() << "no GDT.SHX in the fonts folder";
  TVxTextParams P;
  double W = 0, H = 0;
  TPoint2DArray Frame;
  TVxTTFPolygonArray Pg;
  TTFTextToPolygons(&F, "L%%d", {0, 0}, 10, P, W, H, Frame, Pg);
  ASSERT_GE(Pg.size(), 2u);
  EXPECT_FALSE(Pg[0].Counts.empty());
  // Empty Counts mark the entry as an open polyline, where a glyph from a face lists its closed
  // contours.
  EXPECT_TRUE(Pg[1].Counts.empty());
  // The symbol may take several polylines, so everything after the "L" is measured together.
  TVxTTFPolygonArray Sym(Pg.begin() + 1, Pg.end());
  TBox B = BoxOf(Sym);
  // At height 10 the symbol is raised by 2 and is 6 high, so it has to lie between 2 and 8.
  EXPECT_GE(B.Y1, 2 - 1e-9);
  EXPECT_LE(B.Y2, 8 + 1e-9);
  EXPECT_GT(B.X1, BoxOf(TVxTTFPolygonArray(Pg.begin(), Pg.begin() + 1)).X2);
}

TEST(TextLayoutTTF, BlanksAdvanceButLeaveNoWidth) {
  TVxTTF F;
  TVxTextParams P;
  P.Alignment = taBottomRight;
  double W = 0, H = 0;
  TPoint2DArray Frame;
  TVxTTFPolygonArray Pg, Pg2;
  TTFTextToPolygons(&F, "   ", {0, 0}, 10, P, W, H, Frame, Pg);
  EXPECT_TRUE(Pg.empty());
  EXPECT_EQ(W, 0);
  P.Alignment = taBottomLeft;
  TTFTextToPolygons(&F, " L", {0, 0}, 10, P, W, H, Frame, Pg);
  TTFTextToPolygons(&F, "L", {0, 0}, 10, P, W, H, Frame, Pg2);
  ASSERT_EQ(Pg.size(), 1u);
  // The blank moves the pen by 569 font units in a cell of 2288 units, at height 10 about 2.487.
  // Both layouts start at the same point, so the shift of the "L" is that advance alone.
  EXPECT_NEAR(Pg[0].Points[0].X - Pg2[0].Points[0].X, 569 * 10 / 2288.0, 0.01);
}
