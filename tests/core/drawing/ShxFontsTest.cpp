// The SHX fonts the build writes into Fonts/ beside the programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TextLayoutTestFonts.h"
#include "VxUtils.h"
#include "core/drawing/VxShx.h"

namespace {

std::string FontPath(const char* Name) { return FindShxFile(GetShxFontsDir(), Name); }

// Strokes of one character at height 10 and their extent.
TPoint2DArrays Strokes(TVxShx& Font, uint16_t Code, double& Advance, double& Top) {
  double X = 0, Y = 0;
  TPoint2DArrays L;
  Font.DrawChar(Code, X, L, 1, 10, Y);
  Advance = X;
  Top = -1e300;
  for (const auto& P : L)
    for (const TPoint2D& Q : P) Top = std::max(Top, Q.Y);
  return L;
}

}  // namespace

TEST(ShxFonts, GeneratedFontsLoadAndDraw) {
  for (const char* Name : {"txt.shx", "simplex.shx", "gdt.shx"}) {
    const std::string Path = FontPath(Name);
    ASSERT_FALSE(Path.empty()) << Name << " missing in " << GetShxFontsDir();
    TVxShx F;
    F.LoadShxFile(Path);
    ASSERT_TRUE(F.Font()) << Name;
  }
  EXPECT_EQ(GetShxFileKind(FontPath("txt.shx")), sfkShapes);
  EXPECT_EQ(GetShxFileKind(FontPath("simplex.shx")), sfkUnifont);
  EXPECT_EQ(GetShxFileKind(FontPath("gbcbig.shx")), sfkBigFont);

  TVxShx Std;
  Std.LoadShxFile(FontPath("txt.shx"));
  Std.LoadBigFont(FontPath("gbcbig.shx"));
  ASSERT_TRUE(Std.BigFont());
  EXPECT_GT(Std.BigFont()->Shapes.size(), 6000u);  // at least GB2312's hanzi
  for (uint16_t Code : {u'A', u'0', u'中'}) {
    double Advance = 0, Top = 0;
    const TPoint2DArrays L = Strokes(Std, Code, Advance, Top);
    EXPECT_FALSE(L.empty()) << Code;
    EXPECT_GT(Advance, 3) << Code;
    EXPECT_GT(Top, 7) << Code;  // about the text height
    EXPECT_LT(Top, 12.5) << Code;
  }
  // "A" of the Latin font is a real letter: its apex is at the cap height
  double Advance = 0, Top = 0;
  Strokes(Std, u'A', Advance, Top);
  EXPECT_NEAR(Top, 10, 1e-9);
  // A blank draws nothing in either Latin font (a shape starts with the
  // pen down, so its advance must lift it).
  TVxShx Simplex;
  Simplex.LoadShxFile(FontPath("simplex.shx"));
  for (TVxShx* F : {&Std, &Simplex}) {
    const TPoint2DArrays L = Strokes(*F, u' ', Advance, Top);
    size_t Points = 0;
    for (const auto& P : L) Points += P.size() > 1 ? P.size() : 0;
    EXPECT_EQ(Points, 0u);
  }
}

TEST(ShxFonts, SharedSymbolFonts) {
  TVxShx* Gdt = GetGdtShx();
  TVxShx* Simplex = GetSimplexShx();
  ASSERT_TRUE(Gdt);
  ASSERT_TRUE(Simplex);
  EXPECT_EQ(Gdt, GetGdtShx());
  for (char C : std::string("abcdefghijklmnprstu~`")) {
    double Advance = 0, Top = 0;
    EXPECT_FALSE(Strokes(*Gdt, static_cast<uint8_t>(C), Advance, Top).empty()) << C;
  }
  for (uint16_t Code : {u'A', u'0', u'°', u'±', u'∅'}) {
    double Advance = 0, Top = 0;
    EXPECT_FALSE(Strokes(*Simplex, Code, Advance, Top).empty()) << Code;
  }
}

// Another folder serves the shared fonts asked for after the change, and
// the folder's own fonts come back with it; a font handed out before stays
// alive.
TEST(ShxFonts, SharedFontsFollowTheFolder) {
  TVxShx* Real = GetGdtShx();
  ASSERT_TRUE(Real);
  const std::string Dir = GetTempDirectory() + "/shared-fonts-" + CreateGUIDString(true, true);
  std::filesystem::create_directories(Dir);
  WriteFile(Dir + "/gdt.shx", SymbolFontData());
  double Advance = 0, Top = 0;
  {
    TShxFontsDirScope Fonts;
    SetShxFontsDir(Dir);
    TVxShx* Own = GetGdtShx();
    ASSERT_TRUE(Own);
    EXPECT_NE(Own, Real);
    EXPECT_EQ(std::filesystem::path(Own->FileName()).parent_path(), std::filesystem::path(Dir));
    EXPECT_TRUE(Strokes(*Own, u'a', Advance, Top).empty());  // the test font has no "a"
    EXPECT_FALSE(Strokes(*Real, u'a', Advance, Top).empty());
  }
  TVxShx* Back = GetGdtShx();
  ASSERT_TRUE(Back);
  EXPECT_NE(std::filesystem::path(Back->FileName()).parent_path(), std::filesystem::path(Dir));
  EXPECT_FALSE(Strokes(*Back, u'a', Advance, Top).empty());
  DeleteFolder(Dir);
}
