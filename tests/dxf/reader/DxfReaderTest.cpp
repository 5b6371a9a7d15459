/*
 * Feeds DXF text to the reader and checks the drawing that results. Small builders turn lists of
 * code and value pairs into file text, the fixture loads that text into a document it keeps for
 * the whole test, and helpers fetch the model space entities to compare. A later load replaces
 * what an earlier one left, and many tests use this by first loading something that must vanish,
 * or must survive a refusal. Tests that need warnings, line totals or entity counts make a reader
 * of their own. The last tests go through a folder of sample files and compare entity counts with
 * those of a Python script.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "VxArc.h"
#include "VxAxes.h"
#include "VxBitmap.h"
#include "VxBlocks.h"
#include "VxCircle.h"
#include "VxColors.h"
#include "VxStreams.h"
#include "VxStrings.h"
#include "VxDimLines.h"
#include "VxDimStyles.h"
#include "VxDimText.h"
#include "VxDocFile.h"
#include "VxDocument.h"
#include "VxDxfReadEntites.h"
#include "VxDxfReadHeader.h"
#include "VxDxfReadTables.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEllipse.h"
#include "VxEntityList.h"
#include "VxEntityTypeIDs.h"
#include "VxEntityTypes.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxLineTypes.h"
#include "VxPointStyle.h"
#include "VxLineWeights.h"
#include "VxNumbers.h"
#include "VxPoint.h"
#include "VxRay.h"
#include "VxSolid.h"
#include "VxTempDir.h"
#include "VxTTF.h"
#include "VxText.h"
#include "VxTextStyle.h"
#include "VxUndo.h"
#include "VxUnits.h"

namespace {

using TGroups = std::vector<std::pair<int, std::string>>;

// Each pair becomes two lines, the code and then its value, so {0, "LINE"} gives "0\nLINE\n".
// Values go in unescaped: a line break inside a value would shift every later pair by one line.
std::string Dxf(const TGroups& Groups) {
  std::string S;
  for (const auto& [Code, Value] : Groups) S += std::to_string(Code) + "\n" + Value + "\n";
  return S;
}

// A whole file: the header variables, the table entries and the entities
// given, each in its section.
std::string DxfFile(const TGroups& Header, const TGroups& Tables, const TGroups& Entities) {
  TGroups G;
  const auto Section = [&](const char* Name, const TGroups& Body) {
    // An empty body leaves out the whole section and not just its contents, so a call with only
    // entities gives a file that starts at ENTITIES. Tests of drawings without a header rely on
    // this.
    if (Body.empty()) return;
    G.push_back({0, "SECTION"});
    G.push_back({2, Name});
    G.insert(G.end(), Body.begin(), Body.end());
    G.push_back({0, "ENDSEC"});
  };
  Section("HEADER", Header);
  Section("TABLES", Tables);
  // Every drawing has its ENTITIES section, also an empty one.
  G.push_back({0, "SECTION"});
  G.push_back({2, "ENTITIES"});
  G.insert(G.end(), Entities.begin(), Entities.end());
  G.push_back({0, "ENDSEC"});
  G.push_back({0, "EOF"});
  return Dxf(G);
}

// The 70 group says 1 however many entries follow. The line type test puts four entries under it
// and expects to find all four, so the reader must go on to ENDTAB and not stop at this count.
TGroups Table(const char* Name, const TGroups& Entries) {
  TGroups G{{0, "TABLE"}, {2, Name}, {70, "1"}};
  G.insert(G.end(), Entries.begin(), Entries.end());
  G.push_back({0, "ENDTAB"});
  return G;
}

// Gives null when the document has no model layout of the expected class or its list is of another
// class. The list belongs to the document, so the pointer must not be deleted. Most callers use
// the result without a check, because a document without a model space would end the test anyway.
TVxEntities* ModelEntities(const TVxDocument& Doc) {
  auto* Model = dynamic_cast<TVxLayout*>(Doc.GetModelLayout());
  return Model ? dynamic_cast<TVxEntities*>(Model->GetActiveEntities()) : nullptr;
}

// Null stands for three things: no entity, more than one, or one of another class. A single check
// against null therefore proves that the load gave exactly one entity and that it is a T.
template <class T>
T* Only(const TVxDocument& Doc) {
  TVxEntities* L = ModelEntities(Doc);
  if (!L || L->Count() != 1) return nullptr;
  return dynamic_cast<T*>(L->GetItem(0));
}

// The test framework builds a new fixture for each test, so Doc starts fresh there, but within one
// test it is shared by all loads. What one load leaves in Doc is the starting state of the next.
class DxfReaderTest : public ::testing::Test {
 protected:
  // Runs once before every test of the fixture, so the registration has to bear being repeated
  // when several tests run in one process.
  void SetUp() override { RegisterEntityTypes(); }

  // The reader lives only for this call, so its error text is copied into Error before it goes.
  // Its warnings, line total and entity count are lost; a test that checks those has to build its
  // own TVxDxfReader on Doc.
  bool Load(const std::string& Text) {
    TVxDxfReader Reader(&Doc);
    const bool Ok = Reader.LoadFromText(Text);
    Error = Reader.ErrorText();
    return Ok;
  }
  bool LoadEntities(const TGroups& Entities) { return Load(DxfFile({}, {}, Entities)); }

  TVxDocument Doc;
  std::string Error;
};

// ---------------------------------------------------------------------------
// Driver

TEST_F(DxfReaderTest, EmptyDrawingClearsTheDrawing) {
  // The drawing has to hold something first. Without this line, the count of 0 after the second
  // load would also come out if the reader cleared nothing.
  ASSERT_TRUE(LoadEntities({{0, "LINE"}, {10, "1"}}));
  ASSERT_EQ(ModelEntities(Doc)->Count(), 1);
  EXPECT_TRUE(Load(Dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}, {0, "EOF"}})));
  EXPECT_EQ(ModelEntities(Doc)->Count(), 0);
  EXPECT_EQ(Doc.LineWeights()->GetActiveWeight(), lwByLayer);
}

TEST_F(DxfReaderTest, CodeLinesAreTrimmedAndValueLinesKeptAsTheyAre) {
  // Two kinds of line end meet in one text: the lines written out here end in "\r\n", those from
  // Dxf() in "\n". The first code line has blanks on both sides of its 0, and the layer's name
  // ends in a blank that belongs to the value.
  ASSERT_TRUE(Load(" 0 \r\nSECTION\r\n  2\r\nTABLES\r\n" +
                   Dxf(Table("LAYER", {{0, "LAYER"}, {2, "Walls "}, {62, "3"}})) +
                   "  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n"
                   "  0\r\nEOF\r\n"));
  // The lookup finds the layer although the name asked for lacks the trailing blank; only Name()
  // shows that the blank was kept.
  const TVxLayer* L = Doc.Layers()->GetItemByName("Walls");
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->Name(), "Walls ");  // the blank stays, the line end does not
}

// Group codes written in every form a code line may take read as the
// number they are; one that is none reads as -1 (and is reported).
TEST_F(DxfReaderTest, CodeLinesInEveryFormReadAsTheirNumber) {
  const struct {
    const char* Code;
    // False covers two outcomes with the same visible result. "-10" is a number, but not 10, while
    // "1O" (with a letter O), "1 0", the empty line and the eleven nines are no code at all. In
    // both the start point's X keeps the 0 it had.
    bool Taken;  // read as 10, the start point's X
  } Cases[] = {
      {"10", true},   {"  10", true}, {" 10 ", true},         {"\t10", true},
      {"+10", true},  {"010", true},  {"0000000010", true},   {"00000000000000000010", true},
      {"10\r", true}, {"1 0", false}, {"99999999999", false}, {"-10", false},
      {"1O", false},  {"", false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string("code line \"") + C.Code + "\"");
    // The tested code line takes the place of the 10 before the value 7.5. The 20 group behind it
    // has to give Y = 2 in every case, which shows that a code line that is no number still uses
    // up its value line and the pairs after it stay in step.
    ASSERT_TRUE(Load("0\nSECTION\n2\nENTITIES\n0\nLINE\n" + std::string(C.Code) +
                     "\n7.5\n20\n2\n0\nENDSEC\n0\nEOF\n"));
    const TVxLine* Line = Only<TVxLine>(Doc);
    ASSERT_NE(Line, nullptr);
    EXPECT_EQ(Line->StartX(), C.Taken ? 7.5 : 0.0);
    EXPECT_EQ(Line->StartY(), 2);
  }
}

// The group values' numbers read through the reader's fast path are the
// numbers the general conversion gives, bit for bit (the sign of zero
// too), whatever the form: exponents, signs, blanks, long digit strings,
// and text that is no number.
TEST(DxfNumbers, FastPathGivesTheGeneralConversionsValues) {
  // The fixed texts are picked at the edges of number reading: doubled signs, a lone dot or sign,
  // exponents without digits, values past the largest and below the smallest double, integers
  // round the 32-bit limits, and digit strings too long for a 64-bit integer.
  std::vector<std::string> Texts = {"0",
                                    "-0",
                                    "0.0",
                                    "-0.0",
                                    "1",
                                    "-1",
                                    "+1",
                                    "+1.5",
                                    "++1",
                                    "+-1",
                                    "1.",
                                    ".5",
                                    "-.5",
                                    ".",
                                    "-",
                                    "",
                                    " ",
                                    " 1",
                                    "1 ",
                                    "\t2.5",
                                    "2.5\r",
                                    "1e3",
                                    "1E3",
                                    "1e-3",
                                    "-1.5e+10",
                                    "1e400",
                                    "-1e400",
                                    "1e-400",
                                    "inf",
                                    "nan",
                                    "0x10",
                                    "1,5",
                                    "1.2.3",
                                    "12345.50000000",
                                    "0.00000001",
                                    "3.141593",
                                    "0.41421356",
                                    "7250.00000000",
                                    "123456789012345678",
                                    "1234567890123456789",
                                    "12345678901234567890",
                                    "9007199254740992",
                                    "9007199254740993",
                                    "0.1",
                                    "0.3",
                                    "2.675",
                                    "1.0000000000000002",
                                    "0.30000000000000004",
                                    "0.000000000000000000001",
                                    "0.0000000000000000000001",
                                    "0.00000000000000000000001",
                                    "1.2345678901234567890123",
                                    "100000000000000000000000",
                                    "99999999999999999999.99",
                                    "-123.456",
                                    "000000000000000000000000001.5",
                                    "4.9e-324",
                                    "1.7976931348623157e308",
                                    "2147483647",
                                    "-2147483648",
                                    "2147483648",
                                    "1e",
                                    "e5",
                                    "1e+",
                                    "5-",
                                    "1-2",
                                    "12a",
                                    "a12"};
  // And random plain decimals of every length.
  uint64_t Seed = 12345;
  // A linear congruential generator in 64-bit unsigned arithmetic, where overflow simply wraps.
  // The shift by 33 keeps the upper 31 bits, since the low bits of such a generator repeat after
  // short periods. The seed is fixed, so a text that fails comes back in the next run.
  const auto Next = [&Seed] {
    Seed = Seed * 6364136223846793005ull + 1442695040888963407ull;
    return Seed >> 33;
  };
  for (int I = 0; I < 20000; ++I) {
    std::string T = Next() % 3 == 0 ? "-" : "";
    // Up to 11 digits before the dot and up to 23 after it. Both counts may be 0, which leaves an
    // empty text, a lone "-", "." or "-.", so texts that are no number turn up here as well.
    const int Whole = static_cast<int>(Next() % 12), Decimals = static_cast<int>(Next() % 24);
    for (int D = 0; D < Whole; ++D) T += static_cast<char>('0' + Next() % 10);
    if (Decimals > 0 || Next() % 2) T += '.';
    for (int D = 0; D < Decimals; ++D) T += static_cast<char>('0' + Next() % 10);
    Texts.push_back(T);
  }
  // Every text of up to four bytes of digits, dots, signs, blanks, an
  // exponent and the bytes next to the digits' and above ASCII.
  const std::string Alphabet = "09.-+ e/:\xB0";
  // Each round appends every one of the ten bytes to every text of the round before: 10, 100, 1000
  // and 10000 texts, 11110 in all. A fifth round would add 100000 more. '/' and ':' stand directly
  // before '0' and after '9', and 0xB0 is '0' with its top bit set, so a digit test that is off by
  // one or drops that bit shows up.
  std::vector<std::string> Short = {""};
  for (int Length = 1; Length <= 4; ++Length) {
    std::vector<std::string> Longer;
    for (const std::string& T : Short)
      for (const char C : Alphabet) Longer.push_back(T + C);
    Texts.insert(Texts.end(), Longer.begin(), Longer.end());
    // The copy into Texts has to come before this move, which leaves Longer without its strings.
    Short = std::move(Longer);
  }
  // Digits of every length up to 19, the dot at every place, signed or not,
  // and each with one byte at every place made another.
  const std::string Digits = "9876543210123456789";
  // Dot runs one place past the end of the digits, and that last round inserts no dot. For Length
  // 2 the texts are ".98", "9.8", "98." and then "98".
  for (size_t Length = 1; Length <= Digits.size(); ++Length)
    for (size_t Dot = 0; Dot <= Length + 1; ++Dot) {
      std::string T = Digits.substr(0, Length);
      if (Dot <= Length) T.insert(Dot, ".");
      for (const std::string Sign : {"", "-"}) {
        Texts.push_back(Sign + T);
        for (size_t At = 0; At < T.size(); ++At)
          for (const char Other : std::string("./:0 x\xB0")) {
            std::string Changed = Sign + T;
            // At counts within T, so the length of the sign is added to reach the same byte in
            // Changed. The sign itself is never replaced here.
            Changed[Sign.size() + At] = Other;
            Texts.push_back(Changed);
          }
      }
    }
  // Integers of all digits about 2^53, where the fast path ends.
  for (const char* T : {"9007199254740992", "9007199254740993", "900719925474099.3",
                        ".9007199254740993", "-9007199254740.993", "9999999999999999",
                        "999999999999999.9", "0000000000000001", "-0.000000000000001"})
    Texts.push_back(T);
  for (const std::string& T : Texts) {
    SCOPED_TRACE("\"" + T + "\"");
    // Both functions get the same default, so for a text that is no number the two results agree
    // only if both refuse it. The comparison goes through the bits because == takes 0.0 and -0.0
    // as equal and a NaN as different from itself.
    const double Fast = DxfReal(T, -7.25), General = StrToFloatDef(T, -7.25);
    EXPECT_EQ(std::bit_cast<uint64_t>(Fast), std::bit_cast<uint64_t>(General))
        << Fast << " against " << General;
    // The whole list, decimals and broken texts included, goes through the integer conversion too,
    // so both integer functions must agree on which texts they refuse.
    EXPECT_EQ(DxfInt(T, -7), StrToIntDef(T, -7));
  }
}

// Files that are no DXF files are refused before the drawing is touched;
// any file of groups is read, whatever sections it holds.
TEST_F(DxfReaderTest, FilesThatAreNoDxfAreRefusedAndLeaveTheDrawing) {
  const struct {
    const char* Name;
    // A std::string, because the binary case holds a zero byte that a plain literal would end at.
    // Its length is therefore given: 18 letters and blanks, "\r\n", 0x1A and the zero byte make
    // 22, and "xyz" follows as content.
    std::string Text;
    const char* Reason;
  } Cases[] = {
      {"text", "Dear reader,\nthis is a letter.\n",
       "不是 DXF 文件：第 1 行\"Dear reader,\"不是组码"},
      {"empty", "", "文件是空的"},
      {"blank lines", "\n  \r\n", "文件是空的"},
      {"one code line", "0\n", "没有一组完整的组码和值"},
      {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "xyz", "二进制 DXF"},
  };
  // The drawing the refused files must leave alone. One line is enough: a count of 0 would show
  // that the reader cleared the drawing before it judged the file.
  ASSERT_TRUE(LoadEntities({{0, "LINE"}, {11, "5"}}));
  const TVxTempDir Dir("vx_dxf_reader");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // From the text in memory, and from a file.
    std::ofstream(Dir.File("no.dxf"), std::ios::binary) << C.Text;
    // Reading from memory and reading from a file must refuse for the same reason. A refusal
    // speaks through ErrorText only; WarningText is kept for files that were read in spite of
    // defects, so it has to be empty here.
    for (const bool FromFile : {false, true}) {
      TVxDxfReader Reader(&Doc);
      EXPECT_FALSE(FromFile ? Reader.LoadFromFile(Dir.File("no.dxf"))
                            : Reader.LoadFromText(C.Text));
      EXPECT_NE(Reader.ErrorText().find(C.Reason), std::string::npos) << Reader.ErrorText();
      EXPECT_TRUE(Reader.WarningText().empty());
      EXPECT_EQ(ModelEntities(Doc)->Count(), 1);
    }
  }
}

// A file is read in blocks of a megabyte: lines across the end of a block
// (the "\r" of a "\r\n" the last byte of one), a line longer than a block,
// texts after the first block in UTF-8 or in the file's code page, a last
// line without its line end: the drawing is the one its text in memory
// gives.
TEST_F(DxfReaderTest, FilesReadInBlocksAsTheirTextInMemory) {
  // Has to be the block size the reader uses. With another value the loads would still succeed,
  // but the "\r" would no longer fall on the edge and the test would lose its point.
  constexpr size_t Block = size_t{1} << 20;
  const TVxTempDir Dir("vx_dxf_reader");
  const struct {
    const char* Name;
    TGroups Header;
    std::string Bytes;
    const char* Utf8;
  } Cases[] = {
      {"UTF-8", {}, "地图", "地图"},
      {"code page", {{9, "$DWGCODEPAGE"}, {3, "ANSI_936"}}, "\xB5\xD8\xCD\xBC", "地图"},
  };
  const auto Same = [](const TPoint2D& A, const TPoint2D& B) { return A.X == B.X && A.Y == B.Y; };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The first line's handle pads the file (Pad bytes long).
    const auto Make = [&](size_t Pad) {
      // The entities come in a fixed order that the checks below count on: the padded line at
      // index 0, 100000 plain lines at 1 to 100000, the text at 100001, the line with a handle of
      // one and a half blocks at 100002 and the last line at 100003.
      TGroups Entities{{0, "LINE"}, {5, std::string(Pad, 'A')}, {10, "-1"}, {11, "-2"}};
      for (int32_t I = 0; I < 100000; ++I)
        Entities.insert(Entities.end(), {{0, "LINE"}, {10, std::to_string(I)}, {21, "0.5"}});
      Entities.insert(Entities.end(), {{0, "TEXT"}, {1, C.Bytes}, {40, "2"}});
      Entities.insert(Entities.end(), {{0, "LINE"}, {5, std::string(Block * 3 / 2, 'B')}});
      Entities.insert(Entities.end(), {{0, "LINE"}, {10, "7"}});
      std::string Text;
      for (const char Ch : DxfFile(C.Header, {}, Entities))
        Text += Ch == '\n' ? "\r\n" : std::string(1, Ch);
      // Cuts off the final "\r\n", so the file ends directly after the letters of its end mark.
      Text.resize(Text.size() - 2);
      return Text;
    };
    // A first build with a handle of one byte shows where the line ends fall. The second build
    // below lengthens the handle by the distance still missing.
    std::string Text = Make(1);
    // The last "\r" in the first block moved to its last byte.
    const size_t R = Text.rfind('\r', Block - 1);
    ASSERT_GT(R, Text.find('A'));
    // Every byte added to the handle moves the text behind it on by one. If the last "\r" stood at
    // Block - 11, ten bytes are missing, Pad becomes 11 and the "\r" lands on Block - 1, the last
    // byte of the first block. Its "\n" then opens the second block.
    Text = Make(1 + (Block - 1 - R));
    ASSERT_EQ(Text.substr(Block - 1, 2), "\r\n");
    ASSERT_GT(Text.size(), 3 * Block);
    // The stream is a temporary that dies at the end of the statement. That flushes and closes the
    // file, so all bytes are on disk before the reader opens it.
    std::ofstream(Dir.File("blocks.dxf"), std::ios::binary) << Text;

    TVxDocument FromFile;
    TVxDxfReader Reader(&FromFile);
    ASSERT_TRUE(Reader.LoadFromFile(Dir.File("blocks.dxf"))) << Reader.ErrorText();
    // No warning is allowed: a last line without a line end is a complete line and not a sign of a
    // cut-off file.
    EXPECT_TRUE(Reader.WarningText().empty()) << Reader.WarningText();
    ASSERT_TRUE(Load(Text)) << Error;
    TVxEntities* Read = ModelEntities(FromFile);
    TVxEntities* Expected = ModelEntities(Doc);
    ASSERT_EQ(Read->Count(), 100000 + 4);
    ASSERT_EQ(Read->Count(), Expected->Count());
    // Entity by entity, the class has to match, and for lines both points as well. The text's
    // contents are compared after the loop, against the expected characters and not only against
    // the other load.
    for (int32_t I = 0; I < Read->Count(); ++I) {
      auto* A = Read->GetItem(I);
      auto* B = Expected->GetItem(I);
      ASSERT_EQ(typeid(*A), typeid(*B)) << I;
      if (auto* L = dynamic_cast<TVxLine*>(A)) {
        const auto* M = dynamic_cast<TVxLine*>(B);
        ASSERT_TRUE(Same(L->StartPoint(), M->StartPoint()) && Same(L->EndPoint(), M->EndPoint()))
            << I;
      }
    }
    const auto* T = dynamic_cast<TVxText*>(Read->GetItem(100001));
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->Contents(), C.Utf8);
    EXPECT_TRUE(Same(dynamic_cast<TVxLine*>(Read->GetItem(100003))->StartPoint(), {7, 0}));
  }
}

// The end mark ends the groups wherever it lies in the file's blocks, also
// across the end of one, and only where it is one: not as a section's name,
// not with more on its line.  Bytes that are no UTF-8 after it still make
// the file one of its code page.  The file reads as its text in memory.
TEST_F(DxfReaderTest, TheEndMarkAndCharacterSetAreFoundWhereverTheyLie) {
  constexpr size_t Block = size_t{1} << 20;
  const TVxTempDir Dir("vx_dxf_reader");
  struct TCase {
    std::string Name, Text;
    int32_t Lines;  // the lines up to the end mark, or of the whole file
    int32_t Entities;
    bool Utf8;
    // Says whether the load must stay without a warning. Only the "EOF " case sets it to false:
    // the blank makes the value something other than the end mark, so the LINE after it is read as
    // a second entity and the file counts as cut off.
    bool Complete = true;
  };
  std::vector<TCase> Cases = {
      {"a section named EOF",
       "0\nSECTION\n0\nEOF\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n0\nENDSEC\n0\nEOF\n0\nLINE"
       "\n",
       16, 1, true},
      {"code +0", "0\nSECTION\n2\nENTITIES\n0\nLINE\n +0\r\nEOF\r\n0\nLINE\n", 8, 1, true},
      {"EOF and a blank", "0\nSECTION\n2\nENTITIES\n0\nLINE\n0\nEOF \n0\nLINE\n", 10, 2, true,
       false},
      {"code page after the end mark",
       "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\n地图\n0\nENDSEC\n0\nEOF\n999\n\xB5\n", 12, 1, false},
  };
  // The end mark moved over the end of the first block, byte by byte.
  for (const char* End : {"\n", "\r\n"})
    for (int32_t Shift = -8; Shift <= 8; ++Shift) {
      std::string Tail;
      // The LINE after the end mark is bait. The wanted count of 2 covers the padded line and the
      // one with its end at X = 5; a third would mean that the reader went on past the mark.
      for (const char* Line : {"0", "LINE", "11", "5", "0", "ENDSEC", "0", "EOF", "0", "LINE"})
        Tail += std::string(Line) + End;
      const std::string Head = std::string("0") + End + "SECTION" + End + "2" + End + "ENTITIES" +
                               End + "0" + End + "LINE" + End + "5" + End;
      // The "EOF" line starts Shift bytes after the block's end.
      const size_t Pad = Block + Shift - Head.size() - Tail.find("EOF") - strlen(End);
      // End[1] is the "\n" of "\r\n", or the closing zero of the one-byte "\n", so only the first
      // kind gets the CRLF label.
      Cases.push_back({"shift " + std::to_string(Shift) + (End[1] ? " CRLF" : ""),
                       Head + std::string(Pad, 'A') + End + Tail, 16, 2, true});
    }
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::ofstream(Dir.File("end.dxf"), std::ios::binary) << C.Text;
    // Indexed by FromFile: 0 holds the text read from memory, 1 the one read from the file. Cases
    // that start with a line and not with a text leave both empty.
    std::string Contents[2];
    for (const bool FromFile : {false, true}) {
      TVxDocument Read;
      TVxDxfReader Reader(&Read);
      ASSERT_TRUE(FromFile ? Reader.LoadFromFile(Dir.File("end.dxf")) : Reader.LoadFromText(C.Text))
          << Reader.ErrorText();
      EXPECT_EQ(Reader.LineTotal(), C.Lines) << FromFile;
      EXPECT_EQ(ModelEntities(Read)->Count(), C.Entities) << FromFile;
      EXPECT_EQ(Reader.WarningText().empty(), C.Complete) << Reader.WarningText();
      EXPECT_EQ(Reader.IsUtf8(), C.Utf8) << FromFile;
      if (auto* T = dynamic_cast<TVxText*>(ModelEntities(Read)->GetItem(0)))
        Contents[FromFile] = T->Contents();
    }
    EXPECT_EQ(Contents[0], Contents[1]);
    // The text is written in UTF-8, but the lone byte 0xB5 behind the end mark is not valid UTF-8,
    // so the whole file counts as code page text and the same bytes decode to other characters. If
    // the contents came out as written, the reader would have judged only the part up to the end
    // mark.
    if (!C.Utf8) {
      EXPECT_NE(Contents[1], "地图");
    }
  }
}

// A file of the end mark alone is an empty drawing; one of tables only, or
// of blocks only, gives what it holds.
TEST_F(DxfReaderTest, FilesWithoutHeaderOrEntitiesAreRead) {
  // Leaves an entity in the drawing, so the count of 0 below shows that a file with nothing but
  // its end mark replaces the drawing with an empty one.
  ASSERT_TRUE(LoadEntities({{0, "LINE"}, {11, "5"}}));
  TVxDxfReader Reader(&Doc);
  ASSERT_TRUE(Reader.LoadFromText("  0\r\nEOF\r\n")) << Reader.ErrorText();
  EXPECT_TRUE(Reader.WarningText().empty()) << Reader.WarningText();
  EXPECT_EQ(ModelEntities(Doc)->Count(), 0);

  // Put together by hand, since DxfFile() would add the ENTITIES section that must be absent here.
  TGroups Tables{{0, "SECTION"}, {2, "TABLES"}};
  for (const auto& G : Table("LAYER", {{0, "LAYER"}, {2, "Walls"}, {70, "0"}})) Tables.push_back(G);
  Tables.insert(Tables.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  ASSERT_TRUE(Load(Dxf(Tables))) << Error;
  EXPECT_NE(Doc.Layers()->GetItemByName("Walls"), nullptr);

  ASSERT_TRUE(Load(Dxf({{0, "SECTION"},
                        {2, "BLOCKS"},
                        {0, "BLOCK"},
                        {2, "Door"},
                        {70, "0"},
                        {10, "0"},
                        {20, "0"},
                        {0, "LINE"},
                        {11, "4"},
                        {0, "ENDBLK"},
                        {0, "ENDSEC"},
                        {0, "EOF"}})))
      << Error;
  const TVxBlock* Door = Doc.Blocks()->FindByName("Door");
  ASSERT_NE(Door, nullptr);
  // The LINE stands between BLOCK and ENDBLK, so it belongs to the block Door. The model space has
  // to stay empty, which the next check shows.
  EXPECT_EQ(Door->Entities()->Count(), 1);
  EXPECT_EQ(ModelEntities(Doc)->Count(), 0);
}

// A file cut off or damaged is read as far as it goes, and the reader says
// what is wrong and how many entities it read.
TEST_F(DxfReaderTest, CutOffAndDamagedFilesReadAsFarAsTheyGo) {
  const struct {
    const char* Name;
    std::string Text;
    // How many entities must remain, which the reader's own EntitiesRead() has to match. Every
    // case uses LINE entities only. A LINE whose groups break off half way still counts.
    int32_t Lines;
    std::vector<const char*> Said;
  } Cases[] = {
      {"cut off in an entity",
       "0\nSECTION\n2\nENTITIES\n0\nLINE\n11\n5\n",
       1,
       {"不完整", "读入 1 个实体"}},
      {"cut off after a code line",
       "0\nSECTION\n2\nENTITIES\n0\nLINE\n0\nLINE\n0\n",
       2,
       {"不完整", "读入 2 个实体"}},
      {"code no number",
       "0\nSECTION\n2\nENTITIES\n0\nLINE\n1O\nx\n11\n5\n0\nENDSEC\n0\nEOF\n",
       1,
       {"已损坏", "第 7 行的组码\"1O\"不是数字", "读入 1 个实体"}},
      {"two codes no number",
       "0\nSECTION\n2\nENTITIES\n0\nLINE\n1O\nx\n#\ny\n0\nENDSEC\n0\nEOF\n",
       1,
       {"已损坏", "\"1O\"", "另有 1 行同样的错误"}},
      {"section in section",
       "0\nSECTION\n2\nENTITIES\n0\nLINE\n0\nSECTION\n2\nTABLES\n0\nENDSEC\n0\nEOF\n",
       1,
       {"已损坏", "上一个段还没有结束，又开始了一个段"}},
      {"cut off and damaged",
       "0\nSECTION\n2\nENTITIES\n0\nLINE\nten\n5\n",
       1,
       {"不完整", "已损坏", "\"ten\"", "读入 1 个实体"}},
      {"cut off after a code line that is no number",
       "0\nSECTION\n2\nENTITIES\n0\nLINE\n0\nLINE\n1O\n",
       2,
       {"不完整", "第 9 行的组码\"1O\"不是数字", "读入 2 个实体"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Two circles and an arc are loaded before each case. Any that survived would fail the cast to
    // TVxLine in the loop below, even if the count happened to match.
    ASSERT_TRUE(LoadEntities({{0, "CIRCLE"}, {40, "1"}, {0, "CIRCLE"}, {40, "2"}, {0, "ARC"}}));
    TVxDxfReader Reader(&Doc);
    ASSERT_TRUE(Reader.LoadFromText(C.Text)) << Reader.ErrorText();
    EXPECT_EQ(ModelEntities(Doc)->Count(), C.Lines);
    for (int32_t I = 0; I < ModelEntities(Doc)->Count(); ++I)
      EXPECT_NE(dynamic_cast<TVxLine*>(ModelEntities(Doc)->GetItem(I)), nullptr);
    EXPECT_EQ(Reader.EntitiesRead(), C.Lines);
    for (const char* Text : C.Said)
      EXPECT_NE(Reader.WarningText().find(Text), std::string::npos) << Reader.WarningText();
  }
  // A sound file says nothing.
  TVxDxfReader Reader(&Doc);
  ASSERT_TRUE(Reader.LoadFromText(DxfFile({}, {}, {{0, "LINE"}})));
  EXPECT_TRUE(Reader.WarningText().empty()) << Reader.WarningText();
  EXPECT_EQ(Reader.EntitiesRead(), 1);
}

// The drawing's list takes the room its entities need and not twice as
// much, also when the entities at the file's start are larger than the
// rest.
TEST_F(DxfReaderTest, TheDrawingsListGrowsToAboutTheEntitiesTheFileHolds) {
  const struct {
    const char* Name;
    int32_t Large, Small;
  } Cases[] = {{"entities all alike", 0, 20000}, {"large entities first", 6000, 30000}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGroups Entities;
    for (int32_t I = 0; I < C.Large + C.Small; ++I) {
      Entities.insert(Entities.end(), {{0, "LINE"}, {10, std::to_string(I)}, {20, "0"}, {11, "1"}});
      // Each of the first entities gets 30 more groups, 34 in place of 4. A guess at the number of
      // entities from the size of the first ones would then come out far too low, and a list that
      // doubles from there could end with much unused room.
      if (I < C.Large)
        for (int32_t X = 0; X < 15; ++X)
          Entities.insert(Entities.end(), {{1001, "A"}, {1000, "x"}});
    }
    ASSERT_TRUE(LoadEntities(Entities)) << Error;
    const TVxEntities* List = ModelEntities(Doc);
    ASSERT_EQ(List->Count(), C.Large + C.Small);
    // A quarter more than needed is allowed: 25000 places for 20000 entities, 45000 for 36000.
    EXPECT_LE(List->Capacity(), static_cast<size_t>(List->Count()) * 5 / 4);
    // Index -1 gives the last entity. Each line carries its own number as start X, so the last
    // value also proves that the order was kept.
    const auto* Last = dynamic_cast<const TVxLine*>(List->GetItem(-1));
    ASSERT_NE(Last, nullptr);
    EXPECT_EQ(Last->StartPoint().X, C.Large + C.Small - 1);
  }
}

// Code lines read their number every time they come again, among many
// codes and forms in one file, read whole or from disk.
TEST_F(DxfReaderTest, CodeLinesReadTheirNumberEveryTimeTheyComeAgain) {
  // Each code line stands in a LINE of its own: the groups 10, 20, 11 and 21
  // set its points, the others are passed over or are no number.
  const struct {
    // A std::string and not a pointer, because the last form is a line of one zero byte. The form
    // of 0xB0 and "10" is written as two literals, since a hex escape would otherwise take the
    // digits after it as its own.
    std::string Line;
    // The number the line must read as, with -1 for a line that is no number. The form "-1" has
    // the same value but is a proper number, which matters when the reported lines are counted.
    int32_t Code;
  } Forms[] = {{"10", 10},
               {" 10", 10},
               {"  10", 10},
               {"   10", 10},
               {"      10", 10},
               {"       10", 10},
               {"010", 10},
               {"0000010", 10},
               {"00000010", 10},
               {"+10", 10},
               {"10 ", 10},
               {"\t10", 10},
               {"10\t", 10},
               {"20", 20},
               {"  20", 20},
               {"11", 11},
               {"  11", 11},
               {"21", 21},
               {"021", 21},
               {"1", 1},
               {"01", 1},
               {"  1", 1},
               {"12", 12},
               {"110", 110},
               {"210", 210},
               {"1010", 1010},
               {"-10", -10},
               {"-1", -1},
               {"", -1},
               {" ", -1},
               {"1 0", -1},
               {" 1 0", -1},
               {"1O", -1},
               {"+ 10", -1},
               {"--10", -1},
               {"1-", -1},
               {"10\xB0", -1},
               {"\xB0"
                "10",
                -1},
               {"1\t0", -1},
               {"2147483648", -1},
               {"2147483647", 2147483647},
               {std::string(1, '\0'), -1}};
  std::string Body = "0\nSECTION\n2\nENTITIES\n";
  // Twice in turn, and then backwards.
  std::vector<size_t> Order;
  // Forward twice and then backward, so each form comes three times and with different forms
  // before it. A number remembered from one code line and handed to another that looks similar
  // would then show up as a point in the wrong place.
  for (int Round = 0; Round < 2; ++Round)
    for (size_t I = 0; I < std::size(Forms); ++I) Order.push_back(I);
  // The test is made before the decrement, so the loop body sees the indexes down to 0 and an
  // unsigned counter is enough.
  for (size_t I = std::size(Forms); I-- > 0;) Order.push_back(I);
  int32_t Bad = 0;
  for (const size_t I : Order) {
    Body += "0\nLINE\n" + Forms[I].Line + "\n7\n";
    // "-1" is left out because it reads as a number and is not reported. That leaves 13 forms, 39
    // lines over the three rounds.
    if (Forms[I].Code == -1 && Forms[I].Line != "-1") ++Bad;
  }
  Body += "0\nENDSEC\n0\nEOF\n";
  // Shared by the load from memory and the load from the file. The lambda returns nothing because
  // a fatal assertion leaves its function with a plain return; it ends the check, not the test.
  const auto Check = [&](TVxDxfReader& Reader) {
    ASSERT_EQ(ModelEntities(Doc)->Count(), static_cast<int32_t>(Order.size()));
    for (size_t At = 0; At < Order.size(); ++At) {
      const auto& F = Forms[Order[At]];
      SCOPED_TRACE("\"" + F.Line + "\"");
      const auto* Line = dynamic_cast<const TVxLine*>(ModelEntities(Doc)->GetItem(At));
      ASSERT_NE(Line, nullptr);
      // The value 7 may reach one coordinate at most. A form read as 12, 110 or 1010 must leave
      // all four at 0, as must one that is no number.
      EXPECT_EQ(Line->StartPoint().X, F.Code == 10 ? 7 : 0);
      EXPECT_EQ(Line->StartPoint().Y, F.Code == 20 ? 7 : 0);
      EXPECT_EQ(Line->EndPoint().X, F.Code == 11 ? 7 : 0);
      EXPECT_EQ(Line->EndPoint().Y, F.Code == 21 ? 7 : 0);
    }
    // The warning quotes the first bad line and counts the rest, so 39 bad lines are announced as
    // 38 more.
    EXPECT_NE(Reader.WarningText().find("另有 " + std::to_string(Bad - 1) + " 行同样的错误"),
              std::string::npos)
        << Reader.WarningText();
  };
  {
    TVxDxfReader Reader(&Doc);
    ASSERT_TRUE(Reader.LoadFromText(Body)) << Reader.ErrorText();
    Check(Reader);
  }
  const TVxTempDir Dir("vx_dxf_reader");
  std::ofstream(Dir.File("forms.dxf"), std::ios::binary) << Body;
  TVxDxfReader Reader(&Doc);
  ASSERT_TRUE(Reader.LoadFromFile(Dir.File("forms.dxf"))) << Reader.ErrorText();
  Check(Reader);
}

TEST_F(DxfReaderTest, OpenThroughTheDocumentKeepsDrawingAndUndoOnFailure) {
  // Has to come before Doc.LoadFromDxf(): the tests that open files through the document, and not
  // with a reader of their own, all call it first.
  VxInstallDxfReader();
  const TVxTempDir Dir("vx_dxf_reader");
  const auto Write = [&](const char* Name, const std::string& Text) {
    std::ofstream(Dir.File(Name), std::ios::binary) << Text;
    return Dir.File(Name);
  };
  const std::string Good = Write("good.dxf", DxfFile({}, {}, {{0, "CIRCLE"}, {40, "2"}}));
  const std::string Junk = Write("junk.dxf", "not\na\ndrawing\n");
  std::vector<std::string> Log;
  Doc.OnPrompt = [&](TVxObject*, const std::string& Text, TVxPromptKind) { Log.push_back(Text); };
  ASSERT_TRUE(Doc.LoadFromDxf(Good));
  ASSERT_EQ(ModelEntities(Doc)->Count(), 1);
  // Something to undo: a layer added.
  Doc.BeginUndoGroup("add");
  Doc.Layers()->Add(std::make_unique<TVxLayer>("Extra"));
  Doc.EndUndoGroup();
  const int32_t UndoCount = Doc.UndoRedo()->GetUndoCount();
  ASSERT_GT(UndoCount, 0);
  // The object itself is remembered. The checks after a failed load compare this pointer, so a
  // drawing that was cleared and filled again with an equal circle would not pass.
  TVxObject* Circle = ModelEntities(Doc)->GetItem(0);
  // Two ways to fail: a file whose content is no DXF, and a path where no file exists. Both must
  // leave the drawing, the added layer and the undo count as they were, and say so in a prompt
  // that names the file.
  for (const std::string& Bad : {Junk, Dir.File("missing.dxf")}) {
    SCOPED_TRACE(Bad);
    EXPECT_FALSE(Doc.LoadFromDxf(Bad));
    EXPECT_TRUE(Doc.LastFileWarning().empty());
    ASSERT_EQ(ModelEntities(Doc)->Count(), 1);
    EXPECT_EQ(ModelEntities(Doc)->GetItem(0), Circle);
    EXPECT_TRUE(Doc.IsObjectHeld(Circle));
    EXPECT_NE(Doc.Layers()->GetItemByName("Extra"), nullptr);
    EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), UndoCount);
    ASSERT_FALSE(Log.empty());
    EXPECT_NE(Log.back().find(std::filesystem::path(Bad).filename().string()), std::string::npos)
        << Log.back();
    EXPECT_NE(Log.back().find("未能读取"), std::string::npos) << Log.back();
  }
  // The undo history still works on the drawing.
  EXPECT_TRUE(Doc.Undo());
  // Undoing removes the layer added before the failed loads, so the recorded step still fits the
  // drawing and was not merely counted.
  EXPECT_EQ(Doc.Layers()->GetItemByName("Extra"), nullptr);
}

// A cut-off file replaces the drawing with what it holds, and the command
// line says that it is cut off and how many entities were read.
TEST_F(DxfReaderTest, OpenOfACutOffFileSaysSo) {
  VxInstallDxfReader();
  const TVxTempDir Dir("vx_dxf_reader");
  const std::string Cut = Dir.File("cut.dxf");
  std::ofstream(Cut, std::ios::binary)
      << "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nWalls\n0\nENDTAB\n"
         "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\nWalls\n40\n2\n0\nLINE\n11\n";
  std::vector<std::string> Log;
  Doc.OnPrompt = [&](TVxObject*, const std::string& Text, TVxPromptKind) { Log.push_back(Text); };
  // Three arcs, so that the count of 2 after the cut-off file can only come from that file.
  ASSERT_TRUE(LoadEntities({{0, "ARC"}, {0, "ARC"}, {0, "ARC"}}));
  TVxLayers* Layers = Doc.Layers();
  ASSERT_TRUE(Doc.LoadFromDxf(Cut));
  EXPECT_EQ(ModelEntities(Doc)->Count(), 2);
  EXPECT_EQ(Doc.Layers(), Layers);  // the same table, holding the read layers
  const TVxLayer* Walls = Layers->GetItemByName("Walls");
  ASSERT_NE(Walls, nullptr);
  // The entity has to point at the layer object in the table, not at another layer of the same
  // name.
  EXPECT_EQ(dynamic_cast<TVxEntity*>(ModelEntities(Doc)->GetItem(0))->Layer(), Walls);
  EXPECT_EQ(Walls->Owner(), Layers);
  // Opening a file is no step that can be undone: the history is empty after a load that
  // succeeded, also when it came with a warning.
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), 0);
  const std::string& Warning = Doc.LastFileWarning();
  EXPECT_NE(Warning.find("cut.dxf"), std::string::npos) << Warning;
  EXPECT_NE(Warning.find("不完整"), std::string::npos) << Warning;
  EXPECT_NE(Warning.find("读入 2 个实体"), std::string::npos) << Warning;
  ASSERT_FALSE(Log.empty());
  EXPECT_EQ(Log.back(), Warning);
  // A sound file afterwards says nothing.
  const std::string Good = Dir.File("good.dxf");
  std::ofstream(Good, std::ios::binary) << DxfFile({}, {}, {{0, "LINE"}});
  ASSERT_TRUE(Doc.LoadFromDxf(Good));
  EXPECT_TRUE(Doc.LastFileWarning().empty());
  // The table object is the same one as before, but its contents were replaced, so the layer of
  // the cut-off file is gone.
  EXPECT_EQ(Layers->GetItemByName("Walls"), nullptr);
}

TEST_F(DxfReaderTest, ByteOrderMarkIsPassedOver) {
  // The three bytes of the mark stand in front of the first code line. Taken as part of it, they
  // would make that line no number.
  ASSERT_TRUE(Load("\xEF\xBB\xBF" + DxfFile({}, Table("LAYER", {{0, "LAYER"}, {2, "地图"}}), {})));
  EXPECT_NE(Doc.Layers()->GetItemByName("地图"), nullptr);
}

TEST_F(DxfReaderTest, UnknownSectionIsPassedOver) {
  // The LINE inside the unknown section must not turn into an entity. Only() gives null for two
  // entities, so this one check covers both the skipping and the circle that follows.
  ASSERT_TRUE(Load(Dxf({{0, "SECTION"},
                        {2, "THUMBNAILIMAGE"},
                        {0, "LINE"},
                        {10, "1"},
                        {0, "ENDSEC"},
                        {0, "SECTION"},
                        {2, "ENTITIES"},
                        {0, "CIRCLE"},
                        {40, "1"},
                        {0, "ENDSEC"},
                        {0, "EOF"}})));
  EXPECT_NE(Only<TVxCircle>(Doc), nullptr);
}

// A value that reads like an end mark ends nothing unless it stands in a
// group 0.
TEST_F(DxfReaderTest, SectionsEndOnlyOnTheirEndMark) {
  // $CLAYER stands after the value "ENDSEC". Had that value ended the header, the layer Top would
  // never have become the active one. "EOF" in group 1 is tried in the same way, and the tables
  // behind it still have to be read.
  ASSERT_TRUE(Load(
      DxfFile({{9, "$TITLE"}, {1, "ENDSEC"}, {9, "$CLAYER"}, {8, "Top"}, {9, "$X"}, {1, "EOF"}},
              Table("LAYER", {{0, "LAYER"}, {2, "Top"}, {62, "1"}}), {})));
  EXPECT_EQ(Doc.Layers()->Active()->Name(), "Top");
}

// ---------------------------------------------------------------------------
// Encodings

TEST_F(DxfReaderTest, TextsAreDecodedInTheFilesCodePage) {
  const struct {
    const char* Page;
    std::string Bytes;
    const char* Utf8;
  } Cases[] = {
      {"ANSI_1252", "Caf\xE9", "Café"},
      {"ANSI_936", "\xB5\xD8\xCD\xBC", "地图"},
      {"ANSI_1251", "\xCF\xEB\xE0\xED", "План"},
      {"", "\xB5\xD8\xCD\xBC", "地图"},  // no code page: the program's own
      {"ANSI_1252", "Café", "Café"},     // a whole UTF-8 file stays UTF-8
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Page);
    TGroups Header;
    // Without a page name Header stays empty, and DxfFile() then writes no HEADER section at all.
    if (*C.Page) Header = {{9, "$DWGCODEPAGE"}, {3, C.Page}};
    // A line's groups of numbers are read from the file's bytes; its
    // layer's name still decodes, and a number in other bytes is none.
    ASSERT_TRUE(Load(DxfFile(Header, Table("LAYER", {{0, "LAYER"}, {2, C.Bytes}}),
                             {{0, "LINE"},
                              {8, C.Bytes},
                              {420, "255"},
                              {10, C.Bytes},
                              {20, "2"},
                              {11, "3"},
                              {0, "LINE"},
                              {8, C.Bytes},
                              {0, "LINE"},
                              {8, "0"}})));
    EXPECT_NE(Doc.Layers()->GetItemByName(C.Utf8), nullptr);
    TVxEntities* Read = ModelEntities(Doc);
    ASSERT_EQ(Read->Count(), 3);
    const auto* L = dynamic_cast<TVxLine*>(Read->GetItem(0));
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->Layer()->Name(), C.Utf8);
    // 255 is 0x0000FF, in the file's order a full blue. The colour in memory has red in the low
    // byte and blue in the high one, so the same blue is held as 0xFF0000.
    EXPECT_EQ(L->OwnTrueColor(), 0xFF0000);
    EXPECT_EQ(L->StartPoint().X, 0);
    EXPECT_EQ(L->StartPoint().Y, 2);
    EXPECT_EQ(L->EndPoint().X, 3);
    // Both lines name the layer in the same bytes and have to share one layer object.
    EXPECT_EQ(Read->GetItem(1)->Layer(), L->Layer());
    EXPECT_EQ(Read->GetItem(2)->Layer()->Name(), "0");
  }
}

TEST(DxfCodePage, NamesOfCodePages) {
  // The prefix is matched without regard to case, and 936 is widened to GB18030, which contains
  // that page's characters. An empty result means that no conversion is named, either because the
  // text is UTF-8 or because no page number could be read.
  EXPECT_EQ(DxfCodePageCharset("ANSI_1252"), "CP1252");
  EXPECT_EQ(DxfCodePageCharset("ansi_936"), "GB18030");
  EXPECT_EQ(DxfCodePageCharset("ANSI_932"), "CP932");
  EXPECT_EQ(DxfCodePageCharset("DOS850"), "CP850");
  EXPECT_EQ(DxfCodePageCharset("UTF8"), "");
  EXPECT_EQ(DxfCodePageCharset("ANSI_x"), "");
}

// ---------------------------------------------------------------------------
// Header

TEST_F(DxfReaderTest, HeaderVariables) {
  ASSERT_TRUE(Load(DxfFile({{9, "$DIMDLE"},
                            {40, "2.5"},
                            {9, "$LUNITS"},
                            {70, "6"},
                            {9, "$LIMMIN"},
                            {10, "10"},
                            {20, "20"},
                            {9, "$LIMMAX"},
                            {10, "0"},
                            {20, "0"},
                            {9, "$CECOLOR"},
                            {62, "abc"},
                            {9, "$CELWEIGHT"},
                            {370, "25"},
                            {9, "$DIMTAD"},
                            {70, "x"},
                            {9, "$LTSCALE"},
                            {70, "5"}},
                           {}, {})));
  auto* Dim = dynamic_cast<TVxDimStyle*>(Doc.ActiveDimStyle());
  ASSERT_NE(Dim, nullptr);
  // 2.5 lies midway between two whole numbers and goes to the even one, 2. Rounding halves up
  // would give 3.
  EXPECT_EQ(Dim->LinesProp()->ExtBeyondTicks(), 2);
  EXPECT_EQ(Dim->TextProp()->VerticalPosition(), vtpAbove);  // "x" is no number: 1
  EXPECT_EQ(Doc.Units()->LenUnit(), luDecimal);
  auto* Model = dynamic_cast<TVxLayout*>(Doc.GetModelLayout());
  // The file gives (10, 20) as the lower corner and (0, 0) as the upper one. The reader has to put
  // them in order, so that X1 <= X2 and Y1 <= Y2.
  const TRect2D R = Model->GetActiveAxes()->Limits();
  EXPECT_EQ(R.X1, 0);
  EXPECT_EQ(R.Y1, 0);
  EXPECT_EQ(R.X2, 10);
  EXPECT_EQ(R.Y2, 20);
  EXPECT_EQ(Doc.LineWeights()->GetActiveWeight(), 25);
  EXPECT_EQ(Doc.Colors()->Active(), Doc.Colors()->ByLayer());
  EXPECT_DOUBLE_EQ(Doc.LineTypes()->GlobalScale(), 1.0);  // given with code 70: ignored
}

// Sizes and scales past the range of doubles keep the drawing's values:
// a point size whose points' bounds could not be held (a point about the
// origin already) is said and left out, scales that are no finite number
// are not taken.
TEST_F(DxfReaderTest, HeaderSizesAndScalesPastTheRangeOfDoubles) {
  struct TCase {
    const char *Name, *Value;
    // The three values expected after the load. 16, 1 and 1 are what a new document has, so a row
    // that shows only those means that the variable was not taken.
    double PointSize, GlobalScale, CurrentScale;
    bool Said;
  };
  // 1e308 is itself a finite double, but bounds from -1e308 to 1e308 are 2e308 wide, past the
  // largest double of about 1.798e308. With 6e307 the width is 1.2e308, which fits. Scales have no
  // bounds to form, so 1e308 is taken there; 1e309 is beyond any double and is passed over without
  // a message.
  const TCase Cases[] = {
      {"$PDSIZE", "1e308", 16, 1, 1, true},           {"$PDSIZE", "1.7e308", 16, 1, 1, true},
      {"$PDSIZE", "6e307", 6e307, 1, 1, false},       {"$PDSIZE", "1e-308", 1e-308, 1, 1, false},
      {"$LTSCALE", "inf", 16, 1, 1, false},           {"$LTSCALE", "1e309", 16, 1, 1, false},
      {"$CELTSCALE", "nan", 16, 1, 1, false},         {"$LTSCALE", "1e308", 16, 1e308, 1, false},
      {"$CELTSCALE", "1e-308", 16, 1, 1e-308, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + " " + C.Value);
    // Every case needs a document of its own, since the expected values are those of an untouched
    // one and a size or scale from the row before would falsify them.
    TVxDocument D;
    std::vector<std::string> Log;
    D.OnPrompt = [&](TVxObject*, const std::string& Text, TVxPromptKind) { Log.push_back(Text); };
    TVxDxfReader Reader(&D);
    const std::string Text =
        DxfFile({{9, C.Name}, {40, C.Value}}, {}, {{0, "POINT"}, {8, "0"}, {10, "1"}, {20, "2"}});
    ASSERT_TRUE(Reader.LoadFromText(Text));
    EXPECT_EQ(D.PointStyle()->Size(), C.PointSize);
    EXPECT_EQ(D.LineTypes()->GlobalScale(), C.GlobalScale);
    EXPECT_EQ(D.LineTypes()->CurrentScale(), C.CurrentScale);
    const bool Said = std::find(Log.begin(), Log.end(),
                                "DXF：点的大小（$PDSIZE）超出数值范围，未读入。") != Log.end();
    EXPECT_EQ(Said, C.Said);
  }
}

// A point whose bounds (its size about it) pass the range of doubles is
// left out and said, so that the drawing saves; one that fits stays.
TEST_F(DxfReaderTest, PointsWhoseSizeTakesThemPastTheRangeOfDoublesAreLeftOut) {
  const struct {
    const char *X, *Size;
    // The size counts in full on each side of the point. 1.7e308 + 1e307 is 1.8e308, past the
    // largest double of about 1.798e308, while 1.7e308 + 1e306 is 1.71e308 and fits. A size of 20
    // is lost in rounding next to 1e308.
    bool Kept;
  } Cases[] = {{"1.7e308", "1e307", false},
               {"-1.7e308", "1e307", false},
               {"1.7e308", "1e306", true},
               {"1e308", "20", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.X) + " size " + C.Size);
    TVxDocument D;
    std::vector<std::string> Log;
    D.OnPrompt = [&](TVxObject*, const std::string& Text, TVxPromptKind) { Log.push_back(Text); };
    TVxDxfReader Reader(&D);
    ASSERT_TRUE(Reader.LoadFromText(DxfFile({{9, "$PDSIZE"}, {40, C.Size}}, {},
                                            {{0, "POINT"},
                                             {8, "0"},
                                             {10, C.X},
                                             {20, "0"},
                                             {0, "LINE"},
                                             {8, "0"},
                                             {10, "0"},
                                             {20, "0"},
                                             {11, "1"},
                                             {21, "1"}})));
    ASSERT_NE(ModelEntities(D), nullptr);
    // The LINE after the point is read in every case: only the point is dropped, not the rest of
    // the file.
    EXPECT_EQ(ModelEntities(D)->Count(), C.Kept ? 2 : 1);
    const bool Said =
        std::find(Log.begin(), Log.end(),
                  "DXF：1 个点（位置加上点的大小）超出数值范围，未读入。") != Log.end();
    EXPECT_EQ(Said, !C.Kept);
    TVxDxfWriter Writer(&D);
    EXPECT_NO_THROW(Writer.SaveToString());
  }
}

TEST_F(DxfReaderTest, HeaderRoundsHalvesToEven) {
  ASSERT_TRUE(Load(DxfFile({{9, "$DIMDLE"}, {40, "1.5"}, {9, "$LUNITS"}, {70, "7"}}, {}, {})));
  // 1.5 goes up to 2. Together with the 2.5 that goes down to 2 in the test of the header
  // variables, this pins rounding to even: cutting off would give 1 here, and rounding halves up
  // would give 3 there.
  EXPECT_EQ(dynamic_cast<TVxDimStyle*>(Doc.ActiveDimStyle())->LinesProp()->ExtBeyondTicks(), 2);
}

TEST_F(DxfReaderTest, HeaderColourZeroMakesByBlockActive) {
  ASSERT_TRUE(Load(DxfFile({{9, "$CECOLOR"}, {62, "0"}}, {}, {})));
  EXPECT_EQ(Doc.Colors()->Active(), Doc.Colors()->ByBlock());
}

// ---------------------------------------------------------------------------
// Tables

TEST_F(DxfReaderTest, LineTypeDashes) {
  ASSERT_TRUE(Load(DxfFile(
      {},
      Table("LTYPE",
            {{0, "LTYPE"}, {2, "Three"},  {73, "2"},    {49, "1"},   {49, "-0.5"},       {49, "7"},
             {0, "LTYPE"}, {2, "Scaled"}, {3, "shape"}, {73, "2"},   {49, "0.5"},        {74, "2"},
             {46, "10"},   {49, "-0.25"}, {0, "LTYPE"}, {2, "Huge"}, {73, "2000000000"}, {49, "1"},
             {0, "LTYPE"}, {2, "Bad"},    {73, "zz"},   {49, "1"}}),
      {})));
  // The count in group 73 says 2, so the third dash, 7, is not taken.
  EXPECT_EQ(Doc.LineTypes()->GetItemByName("Three")->GetValue(), (TSingleDynArray{1.0f, -0.5f}));
  // The scale of a shape element sizes the shape, not the dashes.
  EXPECT_EQ(Doc.LineTypes()->GetItemByName("Scaled")->GetValue(), (TSingleDynArray{0.5f, -0.25f}));
  EXPECT_EQ(Doc.LineTypes()->GetItemByName("Scaled")->Comment(), "shape");
  // A count beyond what the file holds is bounded by it (the groups left
  // after it, the empty ENTITIES section and the end mark included).
  EXPECT_LE(Doc.LineTypes()->GetItemByName("Huge")->GetValue().size(), 11u);
  // "zz" is no number and gives a count of 0, so the dash that follows is not taken either.
  EXPECT_TRUE(Doc.LineTypes()->GetItemByName("Bad")->GetValue().empty());
}

TEST_F(DxfReaderTest, Layers) {
  ASSERT_TRUE(Load(DxfFile({},
                           Table("LAYER", {{0, "LAYER"},
                                           {2, "Off"},
                                           {62, "-3"},
                                           {70, "5"},
                                           {370, "35"},
                                           {290, "0"},
                                           {0, "LAYER"},
                                           {2, "Zero"},
                                           {62, "0"},
                                           {0, "LAYER"},
                                           {62, "5"}}),
                           {})));
  const TVxLayer* Off = Doc.Layers()->GetItemByName("Off");
  ASSERT_NE(Off, nullptr);
  // The sign of group 62 carries the visibility and its amount the colour: -3 is colour 3,
  // switched off.
  EXPECT_FALSE(Off->Visible());
  EXPECT_EQ(Off->Color()->IndexColor(), 3);
  // Group 70 holds bits, and 5 is 1 for frozen plus 4 for locked.
  EXPECT_TRUE(Off->Freeze());
  EXPECT_TRUE(Off->Lock());
  EXPECT_EQ(Off->LineWeight(), 35);
  EXPECT_FALSE(Off->Plot());
  const TVxLayer* Zero = Doc.Layers()->GetItemByName("Zero");
  ASSERT_NE(Zero, nullptr);
  // Colour 0 has no sign to tell on from off. It is read as off, and the index stays 0.
  EXPECT_FALSE(Zero->Visible());
  EXPECT_EQ(Zero->Color()->IndexColor(), 0);
}

TEST(DxfFontNames, PathsAreReducedToBareNames) {
  // The name is cut behind the last slash, backslash or drive colon, whatever system the test runs
  // on. What is left may be empty, as for ".." or a path that ends in a slash, and callers have to
  // allow for that.
  const std::pair<const char*, const char*> Cases[] = {
      {"romans.shx", "romans.shx"},
      {"C:\\Fonts\\romans.shx", "romans.shx"},
      {"../../etc/passwd", "passwd"},
      {"..\\..\\secret", "secret"},
      {"..", ""},
      {"/abs/dir/", ""},
      {"D:gbcbig.shx", "gbcbig.shx"},
  };
  for (const auto& [In, Out] : Cases) EXPECT_EQ(TVxDxfReadTables::BareFontFileName(In), Out) << In;
}

TEST_F(DxfReaderTest, TextStyleFonts) {
  ASSERT_TRUE(Load(DxfFile({},
                           Table("STYLE", {{0, "STYLE"},
                                           {2, "Missing"},
                                           {3, "nosuch.shx"},
                                           {4, "gbcbig.shx"},
                                           {40, "3.5"},
                                           {71, "6"},
                                           {0, "STYLE"},
                                           {2, "Escape"},
                                           {3, "../Fonts/simplex"},
                                           {4, "..\\..\\Fonts\\gbcbig.shx"},
                                           {0, "STYLE"},
                                           {2, "True"},
                                           {3, "arial.ttf"},
                                           {1001, "ACAD"},
                                           {1000, "Liberation Sans"},
                                           {1071, "33554432"}}),
                           {})));
  TVxTextStyle* Missing = Doc.TextStyles()->GetItemByName("Missing");
  ASSERT_NE(Missing, nullptr);
  EXPECT_EQ(Missing->FontKind(), TVxTextStyle::fkShx);
  // No font of the name "nosuch.shx" is found, so txt.shx stands in for it. The big font in group
  // 4 is looked up separately and is not affected.
  EXPECT_EQ(std::filesystem::path(Missing->ShxFileName()).filename(), "txt.shx");
  EXPECT_EQ(std::filesystem::path(Missing->BigFileName()).filename(), "gbcbig.shx");
  EXPECT_EQ(Missing->Height(), 3.5);
  // Group 71 holds bits: 6 is 2 for backward plus 4 for upside down.
  EXPECT_TRUE(Missing->Backward());
  EXPECT_TRUE(Missing->Upsidedown());
  // Folders named in the file are dropped: the bare names are found in the
  // fonts folder, and nothing outside it is read.
  TVxTextStyle* Escape = Doc.TextStyles()->GetItemByName("Escape");
  // The file gives "simplex" without an extension, and the reader adds it. Both sides are compared
  // in capitals because the spelling in the fonts folder may differ from the one in the file.
  EXPECT_EQ(vxtext::Upper(std::filesystem::path(Escape->ShxFileName()).filename().string()),
            "SIMPLEX.SHX");
  EXPECT_EQ(vxtext::Upper(std::filesystem::path(Escape->BigFileName()).filename().string()),
            "GBCBIG.SHX");
  TVxTextStyle* True = Doc.TextStyles()->GetItemByName("True");
  EXPECT_EQ(True->FontKind(), TVxTextStyle::fkTTF);
  ASSERT_NE(True->TTF(), nullptr);
  // The family name in the extended data wins over the file name "arial.ttf" in group 3. The 1071
  // value, 33554432 or 0x2000000, is the bit that makes the style bold.
  EXPECT_EQ(True->TTF()->Font().Name, "Liberation Sans");
  EXPECT_EQ(True->TTF()->Font().Style, static_cast<TVxFontStyles>(fsBold));
}

// The pixels a text entity lights in a back buffer, saved as a picture when
// the variable VX_DXF_TEXT_PNG names a folder.
std::vector<TColor32> TextPixels(TVxText* T, const char* Name) {
  TVxAxes Axes;
  // 80 by 30 drawing units on 800 by 300 pixels, ten pixels to the unit both ways, so the glyphs
  // are not distorted. Text of height 10 at the origin stands about 100 pixels high, well inside
  // the picture.
  Axes.SetView(TVxRange{-5, 75}, TVxRange{-10, 20}, 800, 300, 0, 0);
  TVxBitmap Bitmap;
  Bitmap.SetSize(800, 300);
  Bitmap.Clear(Color32(clBlack));
  T->Update(&Axes);
  T->Draw(Bitmap.GetCanvas(), &Axes);
  if (const char* Dir = std::getenv("VX_DXF_TEXT_PNG"))
    Bitmap.Image().save(QString::fromUtf8(std::string(Dir) + "/" + Name + ".png"));
  // The top byte of each pixel is masked off, so the black background counts as 0 and a lit pixel
  // as anything else. The caller counts on that when it looks for lit pixels.
  std::vector<TColor32> Pixels;
  for (int32_t Y = 0; Y < 300; ++Y)
    for (int32_t X = 0; X < 800; ++X) Pixels.push_back(*Bitmap.PixelAt(X, Y) & 0xFFFFFF);
  return Pixels;
}

TEST_F(DxfReaderTest, TrueTypeFileNamesMakeTrueTypeStyles) {
  // Styles that name a TrueType file without a family of their own: one
  // this system has (found by its file name), one it lacks.
  ASSERT_TRUE(Load(DxfFile({},
                           Table("STYLE", {{0, "STYLE"},
                                           {2, "Song"},
                                           {3, "uming.ttc"},
                                           {0, "STYLE"},
                                           {2, "Hei"},
                                           {3, "C:\\Windows\\Fonts\\SIMHEI.TTF"},
                                           {4, ""},
                                           {0, "STYLE"},
                                           {2, "Reference"},
                                           {3, "宋体"},
                                           {1001, "ACAD"},
                                           {1000, "宋体"}}),
                           {{0, "TEXT"},
                            {7, "Hei"},
                            {1, "中文字ABC"},
                            {10, "0"},
                            {20, "0"},
                            {40, "10"},
                            {0, "TEXT"},
                            {7, "Reference"},
                            {1, "中文字ABC"},
                            {10, "0"},
                            {20, "0"},
                            {40, "10"}})));
  TVxTextStyle* Song = Doc.TextStyles()->GetItemByName("Song");
  ASSERT_NE(Song, nullptr);
  ASSERT_EQ(Song->FontKind(), TVxTextStyle::fkTTF);
  EXPECT_TRUE(Song->TTF()->IsAvailable());
  // Holds only where uming.ttc is installed and is also the face the program falls back on.
  EXPECT_EQ(Song->TTF()->FaceFile(), GetFallbackTTF()->FaceFile());
  TVxTextStyle* Hei = Doc.TextStyles()->GetItemByName("Hei");
  ASSERT_NE(Hei, nullptr);
  ASSERT_EQ(Hei->FontKind(), TVxTextStyle::fkTTF);
  // Folder, case and extension of "SIMHEI.TTF" are gone: the file name alone leads to the family
  // name, even if the font itself is missing.
  EXPECT_EQ(Hei->TTF()->Font().Name, "SimHei");

  // Drawn, the text of the style whose face is missing shows the fallback
  // face's glyphs, as the program's own Song style does.
  TVxEntities* L = ModelEntities(Doc);
  ASSERT_EQ(L->Count(), 2);
  auto* Text = dynamic_cast<TVxText*>(L->GetItem(0));
  auto* Reference = dynamic_cast<TVxText*>(L->GetItem(1));
  ASSERT_NE(Text, nullptr);
  ASSERT_NE(Reference, nullptr);
  ASSERT_EQ(Text->TextStyle(), Hei);
  // Makes sure that the picture to compare with is drawn in the fallback face. Otherwise two equal
  // pictures would prove nothing about the missing one.
  ASSERT_EQ(Reference->TextStyle()->TTF()->FaceFile(), GetFallbackTTF()->FaceFile());
  const std::vector<TColor32> Got = TextPixels(Text, "hei");
  const std::vector<TColor32> Want = TextPixels(Reference, "song");
  // Two blank pictures would be equal as well, so at least a thousand lit pixels are required
  // first.
  EXPECT_GT(static_cast<size_t>(
                std::count_if(Want.begin(), Want.end(), [](TColor32 C) { return C != 0; })),
            1000u);
  EXPECT_TRUE(Got == Want);
}

TEST_F(DxfReaderTest, DimensionStyleGroups) {
  ASSERT_TRUE(Load(DxfFile({},
                           Table("DIMSTYLE", {{0, "DIMSTYLE"},
                                              {2, "D1"},
                                              {3, "\\X<> mm"},
                                              {4, "[] in"},
                                              {147, "-0.8"},
                                              {78, "5"},
                                              {79, "3"},
                                              {275, "4"},
                                              {0, "DIMSTYLE"},
                                              {2, "D2"},
                                              {3, "\\X mm"},
                                              {79, "12"},
                                              {0, "DIMSTYLE"},
                                              {2, "D3"},
                                              {3, " mm"}}),
                           {})));
  TVxDimStyle* D1 = Doc.DimStyles()->GetItemByName("D1");
  ASSERT_NE(D1, nullptr);
  // "\\X" puts the alternate units below the primary ones, and "<>" parts the prefix from the
  // suffix. In "\\X<> mm" nothing stands before "<>", so the prefix is empty and the suffix is "
  // mm".
  EXPECT_EQ(D1->AltUnitsProp()->AltPlacement(), apBelowPrimary);
  EXPECT_EQ(D1->UnitsProp()->Prefix(), "");
  EXPECT_EQ(D1->UnitsProp()->Suffix(), " mm");
  EXPECT_EQ(D1->AltUnitsProp()->Prefix(), "");
  EXPECT_EQ(D1->AltUnitsProp()->Suffix(), " in");
  // Group 147 holds two things in one number: a negative value asks for a frame round the text,
  // and its amount is the distance. -0.8 gives 0.8 and a frame.
  EXPECT_DOUBLE_EQ(D1->TextProp()->OffsetFromDimLine(), 0.8);
  EXPECT_TRUE(D1->TextProp()->DrawFrame());
  EXPECT_FALSE(D1->UnitsProp()->SuppressLeading());
  EXPECT_FALSE(D1->UnitsProp()->SuppressTrailing());
  EXPECT_TRUE(D1->UnitsProp()->AngSuppressLeading());
  EXPECT_TRUE(D1->UnitsProp()->AngSuppressTrailing());
  EXPECT_EQ(D1->UnitsProp()->AngUnitFormat(), auDegrees);
  TVxDimStyle* D2 = Doc.DimStyles()->GetItemByName("D2");
  EXPECT_EQ(D2->AltUnitsProp()->AltPlacement(), apBelowPrimary);
  // Without a "<>" the whole rest after "\\X" is the suffix. D3 has neither mark, so its alternate
  // units stay behind the primary ones.
  EXPECT_EQ(D2->UnitsProp()->Suffix(), " mm");
  EXPECT_FALSE(D2->UnitsProp()->AngSuppressLeading());
  EXPECT_FALSE(D2->UnitsProp()->AngSuppressTrailing());
  TVxDimStyle* D3 = Doc.DimStyles()->GetItemByName("D3");
  EXPECT_EQ(D3->AltUnitsProp()->AltPlacement(), apAfterPrimary);
  EXPECT_EQ(D3->UnitsProp()->Suffix(), " mm");
}

TEST_F(DxfReaderTest, PaperBlockRecordsMapToLayouts) {
  ASSERT_TRUE(
      Load(DxfFile({},
                   Table("BLOCK_RECORD", {{0, "BLOCK_RECORD"},
                                          {5, "1F"},
                                          {2, "*Model_Space"},
                                          {0, "BLOCK_RECORD"},
                                          {5, "1B"},
                                          {2, "*Paper_Space"},
                                          {0, "BLOCK_RECORD"},
                                          {5, "2B"},
                                          {2, "*Paper_Space0"},
                                          {0, "BLOCK_RECORD"},
                                          {5, "3B"},
                                          {2, "*Paper_Space1"}}),
                   {{0, "LINE"}, {330, "2B"}, {11, "1"}, {0, "CIRCLE"}, {330, "1B"}, {40, "1"}})));
  TVxLayouts* L = Doc.Layouts();
  // Model space and three paper spaces. The records map in turn: "*Paper_Space" is item 1,
  // "*Paper_Space0" item 2 and "*Paper_Space1" item 3.
  ASSERT_EQ(L->Count(), 4);
  EXPECT_EQ(L->GetItem(2)->Name(), "布局2");
  EXPECT_EQ(L->GetItem(3)->Name(), "布局3");
  // Group 330 names the record that owns the entity. The line carries 2B, the handle of
  // "*Paper_Space0", and lands in item 2; the circle carries 1B and lands in item 1.
  EXPECT_EQ(dynamic_cast<TVxEntities*>(L->GetItem(2)->GetActiveEntities())->Count(), 1);
  EXPECT_EQ(dynamic_cast<TVxEntities*>(L->GetItem(1)->GetActiveEntities())->Count(), 1);
  EXPECT_EQ(ModelEntities(Doc)->Count(), 0);
}

// ---------------------------------------------------------------------------
// Entities

TEST_F(DxfReaderTest, SimpleEntities) {
  ASSERT_TRUE(LoadEntities({{0, "LINE"}, {10, "3"}, {20, "4"}}));
  const TVxLine* Line = Only<TVxLine>(Doc);
  ASSERT_NE(Line, nullptr);
  EXPECT_EQ(Line->StartX(), 3);
  EXPECT_EQ(Line->EndX(), 0);
  EXPECT_EQ(Line->EndY(), 0);

  ASSERT_TRUE(LoadEntities({{0, "RAY"}, {10, "100"}, {20, "100"}, {11, "1"}, {21, "0"}}));
  const TVxRay* Ray = Only<TVxRay>(Doc);
  ASSERT_NE(Ray, nullptr);
  // Groups 11 and 21 of a ray are a direction, not a point, so the second point is the start plus
  // it: 100 + 1 and 100 + 0.
  EXPECT_EQ(Ray->SecondPointX(), 101);
  EXPECT_EQ(Ray->SecondPointY(), 100);

  ASSERT_TRUE(LoadEntities({{0, "ELLIPSE"}, {11, "0"}, {21, "5"}, {40, "0.4"}}));
  const TVxEllipse* El = Only<TVxEllipse>(Doc);
  ASSERT_NE(El, nullptr);
  // Group 11/21 is the major axis as a vector from the centre. (0, 5) is 5 long and points
  // straight up, so the rotation is 90, and the ratio 0.4 gives 5 * 0.4 = 2 for the minor radius.
  // Without 41 and 42 the ellipse is closed.
  EXPECT_DOUBLE_EQ(El->MajorRadius(), 5);
  EXPECT_DOUBLE_EQ(El->MinorRadius(), 2);
  EXPECT_DOUBLE_EQ(El->Rotation(), 90);
  EXPECT_NEAR(El->TotalAngle(), 360, 1e-9);

  ASSERT_TRUE(
      LoadEntities({{0, "ELLIPSE"}, {11, "3"}, {40, "0.5"}, {41, "0"}, {42, "6.283185307179586"}}));
  // From 0 to two pi is a full turn. Taken modulo 360 both ends would fall together and the angle
  // would be 0.
  EXPECT_NEAR(Only<TVxEllipse>(Doc)->TotalAngle(), 360, 1e-9);

  ASSERT_TRUE(LoadEntities({{0, "ARC"}, {40, "2"}, {50, "-90"}, {51, "90"}}));
  EXPECT_DOUBLE_EQ(Only<TVxArc>(Doc)->StartAngle(), 270);

  // A radius of 0 is not taken over, and the circle keeps the one it was made with. That value is
  // read from a new circle here, so the test holds if the default changes.
  const double NewRadius = [&] {
    TVxCircle C;
    return C.Radius();
  }();
  ASSERT_TRUE(LoadEntities({{0, "CIRCLE"}, {10, "1"}, {40, "0"}}));
  EXPECT_EQ(Only<TVxCircle>(Doc)->Radius(), NewRadius);

  ASSERT_TRUE(LoadEntities(
      {{0, "SOLID"}, {10, "0"}, {11, "1"}, {12, "0"}, {22, "1"}, {13, "1"}, {23, "1"}}));
  EXPECT_EQ(Only<TVxSolid>(Doc)->P2X(), 1);
}

TEST_F(DxfReaderTest, ValuesThatAreNoNumbersTakeTheirDefaults) {
  // "1e400" is written like a number but is too large for a double, so it is treated like "abc". A
  // coordinate falls back to 0 and the line type scale in group 48 to 1.
  ASSERT_TRUE(LoadEntities({{0, "CIRCLE"}, {10, "abc"}, {20, "1e400"}, {40, "2"}, {48, "x"}}));
  const TVxCircle* C = Only<TVxCircle>(Doc);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->CenterX(), 0);
  EXPECT_EQ(C->CenterY(), 0);
  EXPECT_EQ(C->Radius(), 2);
  EXPECT_EQ(C->LineTypeScale(), 1.0);
}

TEST_F(DxfReaderTest, PointsOnDefpointsAreDropped) {
  // The file writes the name with a capital P, so the layer is recognised without regard to case.
  // X = 2 shows that the point left over is the one from the other layer.
  ASSERT_TRUE(LoadEntities(
      {{0, "POINT"}, {8, "DefPoints"}, {10, "1"}, {0, "POINT"}, {8, "Elsewhere"}, {10, "2"}}));
  const TVxPoint* P = Only<TVxPoint>(Doc);
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->PositionX(), 2);
}

TEST_F(DxfReaderTest, LayersTheFileDoesNotDefineAreCreated) {
  ASSERT_TRUE(LoadEntities({{0, "LINE"}, {8, "Ghost"}, {11, "1"}}));
  const TVxLayer* L = Doc.Layers()->GetItemByName("Ghost");
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(Only<TVxLine>(Doc)->Layer(), L);
}

TEST_F(DxfReaderTest, LineWeightsAndColours) {
  const struct {
    TGroups Groups;
    int Weight;
    TVxByKind Kind;
    // -1 means that the case has no index colour to check.
    int Index;
  } Cases[] = {
      // No weight of a standard value, or none given: by layer.
      {{{370, "17"}}, lwByLayer, bkByLayer, -1},
      {{{370, "18"}}, 18, bkByLayer, -1},
      {{{370, ""}}, lwByLayer, bkByLayer, -1},  // the header's (none: by layer)
      {{{370, "-3"}}, lwDefault, bkByLayer, -1},
      {{{62, "0"}}, lwByLayer, bkByBlock, -1},
      {{{62, "5"}}, lwByLayer, bkNone, 5},
      {{{62, "300"}, {62, "256"}}, lwByLayer, bkByLayer, -1},
  };
  for (const auto& C : Cases) {
    TGroups G{{0, "LINE"}};
    G.insert(G.end(), C.Groups.begin(), C.Groups.end());
    ASSERT_TRUE(LoadEntities(G));
    const TVxLine* L = Only<TVxLine>(Doc);
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->LineWeight(), C.Weight) << C.Groups[0].second;
    EXPECT_EQ(L->Color()->ByKind(), C.Kind) << C.Groups[0].second;
    if (C.Index >= 0) {
      EXPECT_EQ(L->Color()->IndexColor(), C.Index);
    }
  }
}

// Group 420 is red, green, blue from the high byte down; the colour holds
// red in its low byte.
TEST_F(DxfReaderTest, TrueColoursKeepTheirRedAndBlue) {
  // Index colour 1 comes first, so the check of the colour type shows that the true colour has
  // taken over from it.
  ASSERT_TRUE(LoadEntities({{0, "LINE"}, {62, "1"}, {420, std::to_string(0xFF0000)}}));
  const TVxLine* L = Only<TVxLine>(Doc);
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->Color()->ColorType(), ctTrueColor);
  EXPECT_EQ(L->Color()->TrueColor(), clRed);
}

// An entity's colour groups in their order: the last one read decides, but
// a true colour decides whatever index colour comes before or after it (the
// index colour still joins the colour table).
TEST_F(DxfReaderTest, ColourGroupsInTheirOrder) {
  const std::string Red = std::to_string(0xFF0000);
  const struct {
    const char* Name;
    TGroups Groups;
    // What the entity itself must hold: kind, colour type, index and colour value. When a true
    // colour decides, the index is 1 and the 141 is not kept. A by-block group after index 5
    // changes only the kind and leaves the 5 in place.
    TVxEntity::TOwnColorKey Key;
    bool Listed141;  // index colour 141 joins the colour table (the first case with it)
  } Cases[] = {
      {"index", {{62, "5"}}, {bkNone, ctIndexColor, 5, PaletteColor(5)}, false},
      {"index, weight",
       {{62, "5"}, {370, "-2"}},
       {bkNone, ctIndexColor, 5, PaletteColor(5)},
       false},
      {"index, true", {{62, "141"}, {420, Red}}, {bkNone, ctTrueColor, 1, clRed}, true},
      {"true, index", {{420, Red}, {62, "141"}}, {bkNone, ctTrueColor, 1, clRed}, true},
      {"index, index", {{62, "5"}, {62, "3"}}, {bkNone, ctIndexColor, 3, PaletteColor(3)}, false},
      {"index, by block",
       {{62, "5"}, {62, "0"}},
       {bkByBlock, ctIndexColor, 5, PaletteColor(5)},
       false},
      {"index, layer, true",
       {{62, "141"}, {8, "0"}, {420, Red}},
       {bkNone, ctTrueColor, 1, clRed},
       true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGroups G{{0, "LINE"}};
    G.insert(G.end(), C.Groups.begin(), C.Groups.end());
    // A second line after it keeps its own colour.
    G.insert(G.end(), {{0, "LINE"}, {62, "7"}});
    ASSERT_TRUE(LoadEntities(G));
    TVxEntities* Read = ModelEntities(Doc);
    ASSERT_EQ(Read->Count(), 2);
    EXPECT_TRUE(Read->GetItem(0)->OwnColorKey() == C.Key);
    EXPECT_EQ(Read->GetItem(0)->Color()->IndexColor(), C.Key.Index);
    EXPECT_TRUE(Read->GetItem(1)->OwnColorKey() ==
                (TVxEntity::TOwnColorKey{bkNone, ctIndexColor, 7, PaletteColor(7)}));
    if (C.Listed141) {
      EXPECT_GE(Doc.Colors()->IndexOfColor(141, ctIndexColor), 2);
    }
  }
}

// A document with a change listener hears every setting of a read entity;
// one without takes the quiet road.  Both end with the same entities (values,
// identifiers, registration, bounds), the same undo history and the same
// number of change steps.
TEST_F(DxfReaderTest, EntitiesReadAlikeWithAndWithoutAChangeListener) {
  const std::string Text = DxfFile(
      {}, {}, {{0, "LINE"}, {8, "Walls"}, {62, "150"}, {420, "33023"}, {370, "-3"},   {48, "2.5"},
               {10, "1"},   {20, "2"},    {11, "3"},   {21, "4"},      {0, "LINE"},   {8, "Walls"},
               {62, "0"},   {370, "25"},  {10, "-1"},  {20, "0"},      {0, "CIRCLE"}, {62, "5"},
               {10, "4"},   {20, "5"},    {40, "2"},   {0, "ARC"},     {8, "0"},      {10, "1"},
               {20, "1"},   {40, "3"},    {50, "10"},  {51, "80"},     {0, "TEXT"},   {10, "2"},
               {20, "3"},   {40, "1.5"},  {1, "abc"},  {0, "LINE"},    {67, "1"},     {10, "5"},
               {20, "5"},   {11, "6"},    {21, "7"},   {0, "POINT"},   {10, "7"},     {20, "8"}});
  struct TRead {
    std::vector<std::vector<uint8_t>> Records;
    std::vector<std::pair<int32_t, bool>> IDs;
    std::vector<TRect2D> Bounds;
    int32_t UndoCount = 0;
    uint64_t Steps = 0;
    int32_t Heard = 0;
  };
  const auto Read = [&](bool Listen) {
    TRead R;
    // Declared after R, so it is destroyed first: the listener below refers to R, which has to be
    // alive as long as the document is.
    TVxDocument D;
    if (Listen)
      D.OnBeforeObjectModify = [&](TVxObject*, TVxObject*, const std::string&, bool&) {
        ++R.Heard;
      };
    // The counter is asked of the class and not of one document, so only the difference over the
    // load means anything. It is read again directly after the load, before the entities are
    // written out.
    const uint64_t Before = TVxObject::ChangeGeneration();
    TVxDxfReader Reader(&D);
    EXPECT_TRUE(Reader.LoadFromText(Text)) << Reader.ErrorText();
    R.Steps = TVxObject::ChangeGeneration() - Before;
    R.UndoCount = D.UndoRedo()->GetUndoCount();
    auto* Layouts = D.Layouts();
    // All layouts are walked, since one line has group 67 set and lies in a paper space. The model
    // space alone would give six of the seven entities.
    for (int32_t I = 0; I < Layouts->Count(); ++I) {
      auto* List = dynamic_cast<TVxEntities*>(Layouts->GetItem(I)->GetActiveEntities());
      for (int32_t J = 0; List && J < List->Count(); ++J) {
        TVxEntity* E = List->GetItem(J);
        TMemoryStream S;
        // The entity's own saved form is compared byte by byte, which covers every value it stores
        // without naming each one.
        E->SaveToStream(S);
        R.Records.emplace_back(S.Memory(), S.Memory() + S.Size());
        R.IDs.emplace_back(E->ID(), E->IsDocRegister());
        R.Bounds.push_back(E->Bounds());
      }
    }
    return R;
  };
  const TRead Quiet = Read(false);
  const TRead Heard = Read(true);
  EXPECT_EQ(Quiet.Heard, 0);
  // Without this, the equal results below could come from a listener that was never called.
  EXPECT_GT(Heard.Heard, 0);
  ASSERT_EQ(Quiet.Records.size(), 7u);
  EXPECT_EQ(Quiet.Records, Heard.Records);
  EXPECT_EQ(Quiet.IDs, Heard.IDs);
  ASSERT_EQ(Quiet.Bounds.size(), Heard.Bounds.size());
  for (size_t I = 0; I < Quiet.Bounds.size(); ++I) {
    EXPECT_EQ(Quiet.Bounds[I].X1, Heard.Bounds[I].X1) << I;
    EXPECT_EQ(Quiet.Bounds[I].Y1, Heard.Bounds[I].Y1) << I;
    EXPECT_EQ(Quiet.Bounds[I].X2, Heard.Bounds[I].X2) << I;
    EXPECT_EQ(Quiet.Bounds[I].Y2, Heard.Bounds[I].Y2) << I;
  }
  EXPECT_EQ(Quiet.UndoCount, Heard.UndoCount);
  EXPECT_EQ(Quiet.Steps, Heard.Steps);
}

// Kinds in runs and mixed, with readers that read on past their entity's
// groups (a polyline's vertices) and a kind the program does not have:
// each entity is read as the kind its name gives.
TEST_F(DxfReaderTest, EntitiesInRunsAndMixedAreReadAsTheirNamesSay) {
  const TGroups Line{{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}};
  const TGroups Polyline{{0, "POLYLINE"}, {66, "1"},     {70, "0"}, {0, "VERTEX"}, {10, "1"},
                         {20, "1"},       {0, "VERTEX"}, {10, "2"}, {20, "3"},     {0, "SEQEND"}};
  // Vertices ended by the next entity itself, without a SEQEND.
  const TGroups Open(Polyline.begin(), Polyline.end() - 1);
  const TGroups Circle{{0, "CIRCLE"}, {10, "1"}, {20, "1"}, {40, "2"}};
  const TGroups Arc{{0, "ARC"}, {10, "1"}, {20, "1"}, {40, "2"}, {50, "0"}, {51, "90"}};
  const TGroups Ellipse{{0, "ELLIPSE"}, {10, "0"}, {20, "0"}, {11, "4"}, {21, "0"}, {40, "0.5"}};
  const TGroups Widget{{0, "WIDGET"}, {10, "1"}};
  // A kind of 0 marks an entity that must not appear in the drawing. Polylines stand between and
  // before other kinds, so a reader that swallowed one group too many would lose the entity
  // behind.
  const std::vector<std::pair<const TGroups*, int32_t>> Order = {
      {&Line, tidLine},         {&Line, tidLine},     {&Polyline, tidPolyline},
      {&Line, tidLine},         {&Circle, tidCircle}, {&Widget, 0},
      {&Arc, tidArc},           {&Arc, tidArc},       {&Ellipse, tidEllipse},
      {&Polyline, tidPolyline}, {&Circle, tidCircle}, {&Open, tidPolyline},
      {&Line, tidLine},         {&Open, tidPolyline}, {&Circle, tidCircle}};
  TGroups Groups;
  std::vector<int32_t> Want;
  for (const auto& [G, Kind] : Order) {
    Groups.insert(Groups.end(), G->begin(), G->end());
    if (Kind) Want.push_back(Kind);
  }
  std::vector<std::string> Log;
  Doc.OnPrompt = [&](TVxObject*, const std::string& Text, TVxPromptKind) { Log.push_back(Text); };
  ASSERT_TRUE(LoadEntities(Groups)) << Error;
  std::vector<int32_t> Got;
  TVxEntities* L = ModelEntities(Doc);
  for (int32_t I = 0; I < L->Count(); ++I) Got.push_back(L->GetItem(I)->GetTypeID());
  EXPECT_EQ(Got, Want);
  // The kind the program lacks is not dropped in silence: a prompt names it with the number of
  // times it came.
  EXPECT_TRUE(std::any_of(Log.begin(), Log.end(), [](const std::string& T) {
    return T.find("WIDGET 1") != std::string::npos;
  }));
}

TEST_F(DxfReaderTest, PaperSpaceFlagPutsTheEntityIntoThePaperLayout) {
  ASSERT_TRUE(LoadEntities({{0, "LINE"}, {67, "1"}, {11, "1"}, {0, "LINE"}, {11, "2"}}));
  // Item 1 is the first paper layout. It is there even though the file says nothing of layouts.
  auto* Paper = dynamic_cast<TVxEntities*>(Doc.Layouts()->GetItem(1)->GetActiveEntities());
  EXPECT_EQ(Paper->Count(), 1);
  EXPECT_EQ(ModelEntities(Doc)->Count(), 1);
}

// Seen from below (extrusion 0, 0, -1) object coordinates run mirrored in X.
TEST_F(DxfReaderTest, NegativeExtrusionMirrors) {
  // Only 230 is given; 210 and 220 count as 0. The centre's X changes sign, and each angle a
  // becomes 180 - a. Mirroring also turns the direction round, so the ends change places to keep
  // the arc counter-clockwise: 0 to 90 becomes 180 - 90 = 90 to 180 - 0 = 180.
  ASSERT_TRUE(LoadEntities(
      {{0, "ARC"}, {10, "5"}, {20, "1"}, {40, "2"}, {50, "0"}, {51, "90"}, {230, "-1"}}));
  const TVxArc* A = Only<TVxArc>(Doc);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->CenterX(), -5);
  EXPECT_EQ(A->CenterY(), 1);
  EXPECT_DOUBLE_EQ(A->StartAngle(), 90);
  EXPECT_DOUBLE_EQ(A->EndAngle(), 180);

  ASSERT_TRUE(
      LoadEntities({{0, "CIRCLE"}, {10, "5"}, {40, "1"}, {210, "0"}, {220, "0"}, {230, "-1"}}));
  EXPECT_EQ(Only<TVxCircle>(Doc)->CenterX(), -5);
  // A line's points are world points.
  ASSERT_TRUE(LoadEntities({{0, "LINE"}, {10, "5"}, {230, "-1"}}));
  EXPECT_EQ(Only<TVxLine>(Doc)->StartX(), 5);
}

TEST_F(DxfReaderTest, InsertOfUnknownBlockIsDroppedAndSkippedKindsPassedOver) {
  // Three entities that must leave nothing behind, each followed by groups of its own. If such a
  // group were taken for the start of something else, the circle would not be the only entity.
  ASSERT_TRUE(LoadEntities({{0, "INSERT"},
                            {2, "Nowhere"},
                            {0, "MLINE"},
                            {10, "1"},
                            {0, "WHATEVER"},
                            {8, "x"},
                            {0, "CIRCLE"},
                            {40, "1"}}));
  EXPECT_NE(Only<TVxCircle>(Doc), nullptr);
}

TEST(DxfEntityNames, Kinds) {
  // Several names may lead to one kind, as ATTRIB does to text. ENDBLK has a kind that marks an
  // end. Names are compared with their case, so "line" is unknown.
  EXPECT_EQ(DxfEntityKind("LINE"), dekLine);
  EXPECT_EQ(DxfEntityKind("ATTRIB"), dekText);
  EXPECT_EQ(DxfEntityKind("ARC_DIMENSION"), dekDimension);
  EXPECT_EQ(DxfEntityKind("ENDBLK"), dekEnd);
  EXPECT_EQ(DxfEntityKind("line"), dekUnknown);
}

// ---------------------------------------------------------------------------
// The public sample files: each opens, or is refused with a message and the
// drawing untouched.

TEST_F(DxfReaderTest, SampleFilesOpen) {
  VxInstallDxfReader();
  const std::filesystem::path Dir = std::filesystem::path(VX_CORPUS_DIR) / "dxf";
  ASSERT_TRUE(std::filesystem::is_directory(Dir));
  int Files = 0, Opened = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(Dir)) {
    if (Entry.path().extension() != ".dxf") continue;
    ++Files;
    SCOPED_TRACE(Entry.path().filename().string());
    TVxDocument D;
    std::string Message;
    D.OnPrompt = [&](TVxObject*, const std::string& Text, TVxPromptKind) { Message = Text; };
    auto* Model = dynamic_cast<TVxLayout*>(D.GetModelLayout());
    auto* List = dynamic_cast<TVxEntities*>(Model->GetActiveEntities());
    // A line put in beforehand. If a file is refused, the count must still be 1, which shows that
    // the drawing was not touched.
    auto Marker = std::make_unique<TVxLine>();
    Marker->InitWithDocument(&D, true);
    List->Add(std::move(Marker));
    if (D.LoadFromDxf(Entry.path().string())) {
      ++Opened;
    } else {
      EXPECT_FALSE(Message.empty());
      EXPECT_EQ(List->Count(), 1);
    }
  }
  // Fixes the number of samples, so an empty or incomplete folder cannot pass. Adding a file means
  // changing this number and the one in the next test.
  EXPECT_EQ(Files, 47);
  EXPECT_EQ(Opened, Files);
}

// The simple entities of the sample files' model spaces, kind by kind, are
// those an independent reader (ezdxf) finds.
TEST_F(DxfReaderTest, SampleFilesHoldWhatAnIndependentReaderFinds) {
  const std::filesystem::path Dir = std::filesystem::path(VX_CORPUS_DIR) / "dxf";
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"),
             QStringList{QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/reader/count_entities.py"),
                         QString::fromStdString(Dir.string())});
  // Needs Python at this path with the script's library installed. The waits are in milliseconds:
  // half a minute to start and five minutes for all files.
  ASSERT_TRUE(Proc.waitForStarted(30000));
  ASSERT_TRUE(Proc.waitForFinished(300000));
  ASSERT_EQ(Proc.exitCode(), 0) << Proc.readAllStandardError().toStdString();
  std::map<std::string, std::map<std::string, int>> Expected;
  std::istringstream Out(Proc.readAllStandardOutput().toStdString());
  std::string File, Kind;
  int N = 0;
  // Words are read one at a time: file, kind and count, where a kind of ERROR has no count behind
  // it. File names must therefore be free of blanks, or the words fall out of step.
  while (Out >> File >> Kind) {
    if (Kind == "ERROR") continue;
    Out >> N;
    // A count of 0 still makes an entry for the file, with an empty map. The file is then loaded
    // too and must show none of the compared kinds.
    if (N > 0)
      Expected[File][Kind] = N;
    else
      Expected[File];
  }
  // A file for which the script reports nothing but an error gets no entry, so it fails here and
  // is not passed over.
  ASSERT_EQ(Expected.size(), 47u);
  // Only these eight kinds are compared; other entities in the model space are ignored. The script
  // has to count the same eight under the same names.
  const std::map<int32_t, std::string> Names = {
      {tidLine, "LINE"},   {tidCircle, "CIRCLE"}, {tidArc, "ARC"}, {tidEllipse, "ELLIPSE"},
      {tidPoint, "POINT"}, {tidSolid, "SOLID"},   {tidRay, "RAY"}, {tidXLine, "XLINE"}};
  for (const auto& [Name, Kinds] : Expected) {
    SCOPED_TRACE(Name);
    TVxDocument D;
    D.SetState(TVxDocument::dsImporting);
    TVxDxfReader Reader(&D);
    ASSERT_TRUE(Reader.LoadFromFile((Dir / Name).string())) << Reader.ErrorText();
    std::map<std::string, int> Got;
    TVxEntities* List = ModelEntities(D);
    for (int32_t I = 0; I < List->Count(); ++I)
      if (const auto It = Names.find(List->GetItem(I)->GetTypeID()); It != Names.end())
        ++Got[It->second];
    // Whole maps are compared, so a kind that only one of the two readers finds fails as much as a
    // different count.
    EXPECT_EQ(Got, Kinds);
  }
}

}  // namespace
