// What a multi-line text of another program holds that the text entity has
// no place for is said on open, counted as the oblique angle of a text is:
// its reference width where a line runs past it (other programs wrap the
// line there, the drawing shows it whole) and its inline formatting
// (colour, height, font, underline...).  The program's own files, which
// give each text a width it fits in and no codes, say neither.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VxDocument.h"
#include "VxDxfReadEntites.h"
#include "VxDxfReader.h"
#include "VxEntityTypes.h"
#include "VxText.h"

#include "../writer/DxfTestUtil.h"

namespace {

const char* const WidthLine = "DXF：1 个多行文字的参考宽度未读入";
const char* const CodesLine = "DXF：1 个多行文字的行内格式（颜色、字高、字体、下划线等）未读入";

struct TOpened {
  std::string Log;
  std::vector<std::string> Texts;
  std::string Written;  // the drawing saved as DXF
};

TOpened Open(const std::string& Dxf) {
  TOpened R;
  TVxDocument Doc;
  Doc.OnPrompt = [&R](TVxObject*, const std::string& T, TVxPromptKind) { R.Log += T + "\n"; };
  TVxDxfReader Reader(&Doc);
  EXPECT_TRUE(Reader.LoadFromText(Dxf)) << Reader.ErrorText();
  for (const TVxText* T : dxf_test::OfClass<TVxText>(Doc)) R.Texts.push_back(T->Contents());
  R.Written = dxf_test::WriteDxf(Doc);
  return R;
}

std::string MText(const std::string& Text, const char* Width) {
  std::string S = "0\nSECTION\n2\nENTITIES\n0\nMTEXT\n8\n0\n10\n0\n20\n0\n40\n3\n";
  if (Width) S += std::string("41\n") + Width + "\n";
  return S + "71\n1\n1\n" + Text + "\n0\nENDSEC\n0\nEOF\n";
}

class DxfMTextUnkept : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEntityTypes(); }
};

// The reproductions: a paragraph another program wraps at width 20, and a
// text with inline colour, height and underline codes.
TEST_F(DxfMTextUnkept, FixturesSayWhatIsNotKept) {
  const struct {
    const char* File;
    const char* Line;
    const char* Text;
  } Cases[] = {
      {"dxf-mtext-width-wraps.dxf", WidthLine, "aaaa bbbb cccc dddd eeee ffff gggg hhhh"},
      {"dxf-mtext-formatting-codes.dxf", CodesLine, "A red B Big und"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    const TOpened First = Open(dxf_test::ReadFile(dxf_test::Fixture(C.File)));
    EXPECT_NE(First.Log.find(C.Line), std::string::npos) << First.Log;
    EXPECT_EQ(First.Texts, std::vector<std::string>{C.Text});
    // The program's own file, opened again, has nothing more to say.
    const TOpened Again = Open(First.Written);
    EXPECT_EQ(Again.Log.find("多行文字"), std::string::npos) << Again.Log;
    EXPECT_EQ(Again.Texts, First.Texts);
  }
}

// Each code that changes the look is said (and its text kept); line breaks,
// characters, stacks and braces are read and say nothing; a width the text
// fits in, and no width, say nothing.
TEST_F(DxfMTextUnkept, WhichCodesAndWidthsAreSaid) {
  const struct {
    const char* In;
    const char* Width;
    const char* Text;
    bool Codes;
    bool Wraps;
  } Cases[] = {
      {"\\C1;red", nullptr, "red", true, false},
      {"\\c255;true colour", nullptr, "true colour", true, false},
      {"{\\H2x;Big}", nullptr, "Big", true, false},
      {"{\\fArial|b1|i0|c0|p34;bold}", nullptr, "bold", true, false},
      {"\\W0.8;narrow", nullptr, "narrow", true, false},
      {"\\T2;spaced", nullptr, "spaced", true, false},
      {"\\Q15;slanted", nullptr, "slanted", true, false},
      {"\\A1;middle", nullptr, "middle", true, false},
      {"\\pxqc;centred", nullptr, "centred", true, false},
      // Underline, overline and strike-through take no argument: the text
      // after them, up to a ";" of its own, is kept.
      {"\\Lund;er\\l", nullptr, "und;er", true, false},
      {"\\Oover;\\o", nullptr, "over;", true, false},
      {"\\Kstrike;\\k", nullptr, "strike;", true, false},
      {"a\\Pb", nullptr, "a\r\nb", false, false},
      {"a\\~b \\U+00B0 {c} \\\\", nullptr, "a b ° c \\", false, false},
      {"\\S3/4;", nullptr, "3/4", false, false},
      {"aaaa bbbb cccc dddd eeee ffff gggg hhhh", "20", nullptr, false, true},
      {"aaaa bbbb cccc dddd eeee ffff gggg hhhh", "1000", nullptr, false, false},
      {"aaaa bbbb cccc dddd eeee ffff gggg hhhh", "0", nullptr, false, false},
      {"aaaa bbbb cccc dddd eeee ffff gggg hhhh", nullptr, nullptr, false, false},
      {"aaaa\\Pbbbb", "1000", nullptr, false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.In) + (C.Width ? std::string(" width ") + C.Width : ""));
    const TOpened R = Open(MText(C.In, C.Width));
    if (C.Text) EXPECT_EQ(R.Texts, std::vector<std::string>{C.Text});
    EXPECT_EQ(R.Log.find(CodesLine) != std::string::npos, C.Codes) << R.Log;
    EXPECT_EQ(R.Log.find(WidthLine) != std::string::npos, C.Wraps) << R.Log;
    bool Formatted = !C.Codes;
    StripMTextCodes(C.In, nullptr, &Formatted);
    EXPECT_EQ(Formatted, C.Codes);
  }
}

// Counted over the file, one for each text.
TEST_F(DxfMTextUnkept, CountsTheTexts) {
  std::string Body;
  for (int32_t I = 0; I < 3; ++I)
    Body += "0\nMTEXT\n8\n0\n10\n0\n20\n" + std::to_string(10 * I) +
            "\n40\n3\n41\n20\n1\n{\\C1;aaaa bbbb} \\H2x;cccc dddd eeee ffff gggg\n";
  const TOpened R = Open("0\nSECTION\n2\nENTITIES\n" + Body + "0\nENDSEC\n0\nEOF\n");
  EXPECT_NE(R.Log.find("DXF：3 个多行文字的参考宽度未读入"), std::string::npos) << R.Log;
  EXPECT_NE(R.Log.find("DXF：3 个多行文字的行内格式"), std::string::npos) << R.Log;
}

}  // namespace
