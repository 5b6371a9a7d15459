// The DXF writer: the file form, the value forms, the header, classes and
// tables, the saving road; every written file is read back by ezdxf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "DxfTestUtil.h"
#include "VxBlocks.h"
#include "VxDocFile.h"
#include "VxDocument.h"
#include "VxDxfReadEntites.h"
#include "VxDxfReadNumbers.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxViewport.h"
#include "tables/VxColors.h"
#include "tables/VxDimLines.h"
#include "tables/VxDimStyles.h"
#include "tables/VxDimText.h"
#include "tables/VxLayers.h"
#include "tables/VxTextStyle.h"
#include "util/VxCodec.h"

using namespace dxf_test;

namespace {

// The fixture for tests that need a document: its entity kinds must be registered before entities
// are made, and files go to the scratch folder of the base. The value tests above the file-form
// tests use plain TEST, as they call conversion functions only.
class DxfWriter : public TDxfScratch {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    // This override hides the base's SetUp, so it has to be called here. Without it Dir stays
    // empty, and PathOf would give bare names in the working folder.
    TDxfScratch::SetUp();
  }
  // List must really be a TVxEntities, since the static_cast below does not check it. The raw
  // pointer is taken before the move because L is empty afterwards; the list then owns the line.
  static TVxLine* AddLine(TVxDocument& Doc, TVxObject* List, TPoint2D P1, TPoint2D P2) {
    auto L = CreateEntity<TVxLine>(&Doc, true);
    L->SetXData(TSegment2D{P1, P2});
    TVxLine* Raw = L.get();
    EXPECT_TRUE(static_cast<TVxEntities*>(List)->Add(std::move(L)));
    return Raw;
  }
  static TVxObject* ModelList(TVxDocument& Doc) { return Doc.Layouts()->Model()->GetEntities(); }
};

// ---------------------------------------------------------------------------
// Value forms

TEST(DxfValues, RealsUseTheShortestDigitsWithAFullStop) {
  // The texts are compared exactly, so the cases fix the form as well as the value: a whole number
  // keeps a ".0", minus zero loses its sign, 1e-6 is still spelled out, and the smaller -2.5e-7
  // goes to an exponent with a capital E.
  const std::pair<double, const char*> Cases[] = {{2, "2.0"},
                                                  {1.1234567, "1.1234567"},
                                                  {-3, "-3.0"},
                                                  {0, "0.0"},
                                                  {-0.0, "0.0"},
                                                  {123456.5, "123456.5"},
                                                  {1e-6, "0.000001"},
                                                  {0.5, "0.5"},
                                                  {-2.5e-7, "-2.5E-7"},
                                                  {0.1, "0.1"},
                                                  {1e7 + 1e-7, "10000000.0000001"}};
  for (const auto& [V, Text] : Cases) EXPECT_EQ(DxfFloat(V), Text) << V;
}

// Every real reads back as itself, in both forms, by this reader and by
// the C library's (as other readers take them).
TEST(DxfValues, RealsReadBackAsThemselves) {
  // The values sit where a conversion is likely to lose a bit: thirds, the smallest denormal, the
  // smallest normal, the largest finite reals, and numbers just below a change of form, such as
  // 9.999999999999999e17 right under 1e18.
  const double Cases[] = {1e7 + 1e-7,
                          0.1,
                          1.0 / 3,
                          -2.0 / 3,
                          1e-20,
                          1e300,
                          -0.0,
                          0.41421356237309503,
                          123456.78901234567,
                          1e15 + 0.5,
                          0.00001,
                          9.999999999999999e-6,
                          9.999999999999999e17,
                          4.9406564584124654e-324,
                          2.2250738585072014e-308,
                          1.7976931348623157e308,
                          -1.7976931348623157e308};
  for (const double V : Cases) {
    // DxfFloat chooses between the plain and the general form by size; calling DxfGeneralFloat as
    // well tests the general form on the values that DxfFloat spells out.
    for (const std::string& Text : {DxfFloat(V), DxfGeneralFloat(V)}) {
      SCOPED_TRACE(Text);
      // An exponent is written as in "1E300", so a lower-case e or a plus sign means a raw C-style
      // number got through, and a comma means a locale's decimal sign did.
      EXPECT_EQ(Text.find_first_of("e+,"), std::string::npos);
      // NaN equals nothing, itself included, so if the reader hands back this fallback the
      // comparison fails, whatever V is.
      const double Back = DxfReal(Text, std::nan(""));
      // The comparison is exact, with no tolerance. Minus zero still passes although it is written
      // as "0.0", because the two zeros compare equal.
      EXPECT_EQ(Back, V) << V;
      EXPECT_EQ(std::strtod(Text.c_str(), nullptr), V) << V;
    }
  }
}

// A real of more than 18 whole digits would be spelled out digit by digit
// (or, past the buffer, lost as 0.0): it takes the general form, as exact
// as a reader can take it back.
TEST(DxfValues, HugeRealsTakeTheGeneralForm) {
  // The limit lies between the last powers of ten here: 1e17 has 18 whole digits and is spelled
  // out, 1e18 has 19 and becomes "1E18". The sign does not count as a digit.
  const std::pair<double, const char*> Cases[] = {
      {1e300, "1E300"},
      {-2.5e299, "-2.5E299"},
      {1.7976931348623157e308, "1.7976931348623157E308"},
      {1e18, "1E18"},
      {1e17, "100000000000000000.0"},
      {-123456789012345.5, "-123456789012345.5"}};
  for (const auto& [V, Text] : Cases) EXPECT_EQ(DxfFloat(V), Text) << V;
}

TEST(DxfValues, HandlesBooleansAndColourNumbers) {
  // Handles are written in upper-case hexadecimal with neither prefix nor padding: 0x1A2B gives
  // "1A2B" and 7 gives a single digit.
  EXPECT_EQ(DxfHex(255), "FF");
  EXPECT_EQ(DxfHex(0x1A2B), "1A2B");
  EXPECT_EQ(DxfHex(7), "7");
  EXPECT_STREQ(BoolToDxf(true), "1");
  EXPECT_STREQ(BoolToDxf(false), "0");
  // By block and by layer have fixed numbers in DXF, 0 and 256, so the index 5 passed along is
  // dropped; only bkNone lets it through.
  EXPECT_EQ(DxfColorIndex(bkByBlock, 5), "0");
  EXPECT_EQ(DxfColorIndex(bkByLayer, 5), "256");
  EXPECT_EQ(DxfColorIndex(bkNone, 5), "5");
  TVxColor C;
  C.SetIndexColor(3);
  EXPECT_EQ(DxfColorIndex(&C), "3");
}

TEST(DxfValues, TextsAreCodePage936WithEscapesForWhatItCannotHold) {
  EXPECT_EQ(DxfText("Layer 1"), "Layer 1");
  // GBK bytes of 图层.
  EXPECT_EQ(DxfText("图层"), "\xCD\xBC\xB2\xE3");
  // ASCII stays one byte and the Chinese character takes two, so the lengths of the UTF-8 and the
  // written text differ.
  EXPECT_EQ(DxfText("A图"), "A\xCD\xBC");
  // Thai has no place in code page 936; neither has an emoji (a surrogate
  // pair of escapes).
  EXPECT_EQ(DxfText("xก"), "x\\U+0E01");
  // The bytes are U+1F600. Less 0x10000 that leaves 0xF600, whose upper ten bits 0x3D give D83D
  // and whose lower ten bits 0x200 give DE00.
  EXPECT_EQ(DxfText("\xF0\x9F\x98\x80"), "\\U+D83D\\U+DE00");
}

// A free text escapes only the backslashes that would start a code on
// reading; any other stands as it is, for readers that take the text
// literally.  Both come back as they were.
TEST(DxfValues, FreeTextsEscapeOnlyBackslashesThatStartACode) {
  // A code needs its full run of hex digits: "\U+12" is too short to be one and stays. "\U+0041"
  // would read back as "A", so its backslash alone becomes "\U+005C" and the rest follows as plain
  // text. The letter case of the U does not matter, and of two backslashes in a row only the one
  // that starts the code is replaced.
  const struct {
    const char* Text;
    const char* Written;
  } Cases[] = {
      {"C:\\U+X", "C:\\U+X"},
      {"\\U+12", "\\U+12"},
      {"a\\b \\M+9815E \\M+1", "a\\b \\M+9815E \\M+1"},
      {"\\U+0041", "\\U+005CU+0041"},
      {"x\\u+00e9", "x\\U+005Cu+00e9"},
      {"\\M+1815E", "\\U+005CM+1815E"},
      {"\\\\U+0041", "\\\\U+005CU+0041"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(DxfFreeText(std::string_view(C.Text)), C.Written) << C.Text;
    // Decoding has to be a single pass: "\U+005CU+0041" gives "\U+0041", and scanning that result
    // again would turn it into "A".
    EXPECT_EQ(DecodeDxfUnicode(C.Written), C.Text) << C.Text;
  }
}

// ---------------------------------------------------------------------------
// File form

TEST_F(DxfWriter, FileIsGroupsOfCodeAndValueLinesInSectionOrderEndingWithEof) {
  TVxDocument Doc;
  AddLine(Doc, ModelList(Doc), {0, 0}, {10, 5});
  const std::string Text = WriteDxf(Doc);
  ASSERT_FALSE(Text.empty());
  // The cast matters where char is signed: the byte 0xEF would be negative there and could not
  // equal the int 0xEF.
  EXPECT_NE(static_cast<unsigned char>(Text[0]), 0xEF) << "no byte-order mark";
  EXPECT_TRUE(Text.ends_with("  0\r\nEOF\r\n"));
  // No bare LF or CR.
  for (size_t I = 0; I < Text.size(); ++I) {
    // ParseGroups splits at CR LF only, so a lone LF or CR would slip into a value unnoticed;
    // hence this check on the raw text. ASSERT stops at the first bad byte instead of reporting
    // one for each line.
    if (Text[I] == '\n') {
      ASSERT_TRUE(I > 0 && Text[I - 1] == '\r') << I;
    }
    if (Text[I] == '\r') {
      ASSERT_TRUE(I + 1 < Text.size() && Text[I + 1] == '\n') << I;
    }
  }
  EXPECT_TRUE(
      Text.starts_with("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1018\r\n"));
  const TGroups G = ParseGroups(Text);
  std::vector<std::string> Sections;
  // The name of a section is the group right after its "0 SECTION", so the loop ends one group
  // early to keep I + 1 in range.
  for (size_t I = 0; I + 1 < G.size(); ++I)
    if (G[I].Code == 0 && G[I].Value == "SECTION") Sections.push_back(G[I + 1].Value);
  EXPECT_EQ(Sections, (std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES",
                                                "OBJECTS"}));
  // Code lines: two blanks and the code, whatever its width.
  EXPECT_NE(Text.find("\r\n  330\r\n"), std::string::npos);
  EXPECT_NE(Text.find("\r\n  1001\r\n"), std::string::npos);
}

TEST_F(DxfWriter, HandSeedLiesAboveEveryHandleAndTheCounterAdvances) {
  TVxDocument Doc;
  for (int I = 0; I < 5; ++I) AddLine(Doc, ModelList(Doc), {0, 0}, {I + 1.0, 1});
  // Read before the save, because writing draws new handles from the document's own counter.
  const int32_t Before = Doc.IDSeed();
  const TGroups G = ParseGroups(WriteDxf(Doc));
  const TGroups Seed = HeaderVar(G, "$HANDSEED");
  ASSERT_EQ(Seed.size(), 1u);
  ASSERT_EQ(Seed[0].Code, 5);
  const long long SeedValue = std::stoll(Seed[0].Value, nullptr, 16);
  long long Max = 0;
  int Handles = 0;
  // Group 105 is the handle of a DIMSTYLE entry, which by the DXF standard uses group 5 for an
  // arrow block's name; other records carry their handle in group 5.
  for (const TGroup& X : G)
    if (X.Code == 5 || X.Code == 105) {
      if (&X == &Seed[0]) continue;
      const long long H = std::stoll(X.Value, nullptr, 16);
      if (X.Value != Seed[0].Value) Max = std::max(Max, H), ++Handles;
    }
  // Without a floor on the count, a file with hardly any handles would pass the comparison of Max
  // with the seed.
  EXPECT_GT(Handles, 20);
  EXPECT_GT(SeedValue, Max);
  // The counter ends exactly on the written seed, so handles given out after the save start above
  // those in the file.
  EXPECT_EQ(Doc.IDSeed(), SeedValue);
  EXPECT_GT(Doc.IDSeed(), Before);
}

TEST_F(DxfWriter, HandlesAreUniqueInTheFile) {
  TVxDocument Doc;
  AddLine(Doc, ModelList(Doc), {0, 0}, {1, 1});
  AddLine(Doc, Doc.Layouts()->GetItem(1)->GetEntities(), {0, 0}, {2, 2});
  const TGroups G = ParseGroups(WriteDxf(Doc));
  std::vector<std::string> H;
  // Only a group 5 or 105 directly after a group 0 is taken as a record's own handle. That leaves
  // out $HANDSEED, which follows a group 9. Testing I > 0 first keeps I - 1 from wrapping round.
  for (size_t I = 0; I < G.size(); ++I)
    if ((G[I].Code == 5 || G[I].Code == 105) && I > 0 && G[I - 1].Code == 0)
      H.push_back(G[I].Value);
  // Sorting brings equal handles side by side, which is what adjacent_find needs to see a
  // duplicate.
  std::sort(H.begin(), H.end());
  EXPECT_EQ(std::adjacent_find(H.begin(), H.end()), H.end());
}

TEST_F(DxfWriter, SavingTwiceDiffersOnlyInFreshHandlesSeedAndGuid) {
  TVxDocument Doc;
  AddLine(Doc, ModelList(Doc), {0, 0}, {1, 1});
  // One writer does both saves, so the test also shows that a finished save leaves no state behind
  // that changes the next one.
  TVxDxfWriter W(&Doc);
  W.Version = 2;
  const TGroups A = ParseGroups(W.SaveToString());
  const TGroups B = ParseGroups(W.SaveToString());
  ASSERT_EQ(A.size(), B.size());
  for (size_t I = 0; I < A.size(); ++I) {
    EXPECT_EQ(A[I].Code, B[I].Code) << I;
    // These groups carry handles or references to them, which are drawn anew at each save, and
    // group 2 carries the GUID. Names in group 2 therefore go uncompared too, though the group
    // codes must still agree at each position.
    const bool HandleLike = A[I].Code == 5 || A[I].Code == 105 || A[I].Code == 330 ||
                            A[I].Code == 350 || A[I].Code == 340 || A[I].Code == 390 ||
                            A[I].Code == 2 || A[I].Code == 331 || A[I].Code == 341 ||
                            A[I].Code == 342 || A[I].Code == 343 || A[I].Code == 344;
    if (!HandleLike) {
      EXPECT_EQ(A[I].Value, B[I].Value) << "group " << A[I].Code << " at " << I;
    }
  }
}

TEST_F(DxfWriter, GroupsOutsideASaveAreIgnored) {
  TVxDocument Doc;
  TVxDxfWriter W(&Doc);
  // A new writer starts at version 1, while the test helpers ask for 2, so a test that makes its
  // own writer has to set Version itself.
  EXPECT_EQ(W.Version, 1);
  // A line count of -1 means that no save is under way. The adds below must leave it there,
  // neither starting a count nor failing.
  EXPECT_EQ(W.GetLineCount(), -1);
  W.AddValue(0, "LINE");
  W.AddFloat(10, 1.0);
  EXPECT_EQ(W.GetLineCount(), -1);
  // A writer without a document refuses the save before it makes a file.
  TVxDxfWriter NoDoc(nullptr);
  EXPECT_FALSE(NoDoc.SaveToFile(PathOf("none.dxf")));
  EXPECT_FALSE(std::filesystem::exists(PathOf("none.dxf")));
}

// ---------------------------------------------------------------------------
// Header and classes

TEST_F(DxfWriter, HeaderCarriesVersionCodePageExtentsAndTileMode) {
  TVxDocument Doc;
  AddLine(Doc, ModelList(Doc), {-2, 1}, {10, 5.5});
  for (uint8_t Version : {uint8_t(1), uint8_t(2)}) {
    const TGroups G = ParseGroups(WriteDxf(Doc, Version));
    // Version 1 stands for the DXF release AC1015 and version 2 for AC1018.
    EXPECT_EQ(HeaderVar(G, "$ACADVER")[0].Value, Version == 1 ? "AC1015" : "AC1018");
    // The classes carry group 91 only in version 2.
    const TGroups Cls = Record(G, 0, "CLASS");
    EXPECT_EQ(Has(Cls, 91), Version == 2);
  }
  const TGroups G = ParseGroups(WriteDxf(Doc));
  EXPECT_EQ(HeaderVar(G, "$DWGCODEPAGE")[0].Value, "ANSI_936");
  const TGroups Min = HeaderVar(G, "$EXTMIN"), Max = HeaderVar(G, "$EXTMAX");
  ASSERT_EQ(Min.size(), 3u);
  ASSERT_EQ(Max.size(), 3u);
  EXPECT_EQ(Min[0].Value, "-2.0");
  EXPECT_EQ(Min[1].Value, "1.0");
  // Texts are compared, not numbers, and the two corners differ in form: the Z of $EXTMIN is a
  // bare "0" and that of $EXTMAX is "0.0".
  EXPECT_EQ(Min[2].Value, "0");
  EXPECT_EQ(Max[0].Value, "10.0");
  EXPECT_EQ(Max[1].Value, "5.5");
  EXPECT_EQ(Max[2].Value, "0.0");
  EXPECT_EQ(HeaderVar(G, "$TILEMODE")[0].Value, "1");
  const TGroups Guid = HeaderVar(G, "$VERSIONGUID");
  ASSERT_EQ(Guid.size(), 1u);
  // A GUID in braces is 32 hex digits, 4 hyphens and 2 braces, 38 characters.
  EXPECT_EQ(Guid[0].Value.size(), 38u);
  EXPECT_EQ(Guid[0].Value.front(), '{');
  // 150 header variables.
  int Vars = 0;
  // The count stops at the first ENDSEC, the end of HEADER, so a group 9 in a later section is not
  // taken for a variable.
  for (size_t I = 0; I < G.size() && G[I].Value != "ENDSEC"; ++I)
    if (G[I].Code == 9) ++Vars;
  EXPECT_EQ(Vars, 150);
  int Classes = 0;
  for (const TGroup& X : G)
    if (X.Code == 0 && X.Value == "CLASS") ++Classes;
  EXPECT_EQ(Classes, 6);
}

TEST_F(DxfWriter, HeaderDimensionVariablesFromTheActiveStyle) {
  TVxDocument Doc;
  // The header's dimension variables come from the active style, so the test changes that object
  // in place and writes the document again.
  auto* Style = dynamic_cast<TVxDimStyle*>(Doc.ActiveDimStyle());
  ASSERT_NE(Style, nullptr);
  Style->UnitsProp()->SetPrefix("L=");
  TGroups G = ParseGroups(WriteDxf(Doc));
  // A prefix keeps its "<>": a text without it reads back as a suffix.
  EXPECT_EQ(HeaderVar(G, "$DIMPOST")[0].Value, "L=<>");
  EXPECT_EQ(HeaderVar(G, "$DIMBLK1")[0].Value, "");
  Style->UnitsProp()->SetSuffix("mm");
  Style->TextProp()->SetDrawFrame(true);
  Style->ArrowsProp()->SetArrowFirst(dakDot);
  G = ParseGroups(WriteDxf(Doc));
  // The "<>" stands for the measured value between prefix and suffix: "L=" and "mm" give "L=<>mm".
  EXPECT_EQ(HeaderVar(G, "$DIMPOST")[0].Value, "L=<>mm");
  EXPECT_EQ(HeaderVar(G, "$DIMBLK1")[0].Value, "Dot");
  // Only the first arrow was changed. The second keeps its default, written as an empty name, and
  // since the two now differ $DIMSAH is 1.
  EXPECT_EQ(HeaderVar(G, "$DIMBLK2")[0].Value, "");
  EXPECT_EQ(HeaderVar(G, "$DIMSAH")[0].Value, "1");
  // DXF has no variable of its own for the text frame: a negative gap says that the text is boxed.
  EXPECT_TRUE(HeaderVar(G, "$DIMGAP")[0].Value.starts_with("-"));
}

// ---------------------------------------------------------------------------
// Tables

TEST_F(DxfWriter, LayersWithTheirFlagsColoursAndGbkNames) {
  TVxDocument Doc;
  TVxLayers* Layers = Doc.Layers();
  auto Add = [&](const std::string& Name) {
    TVxLayer* L = Layers->Add(std::make_unique<TVxLayer>(Name));
    EXPECT_NE(L, nullptr) << Name;
    return L;
  };
  TVxLayer* Chinese = Add("墙体");
  TVxLayer* Xref = Add("Xref|Walls");
  TVxLayer* Hidden = Add("Hidden");
  Hidden->SetVisible(false);
  TVxLayer* Frozen = Add("Frozen");
  Frozen->SetFreeze(true);
  ASSERT_TRUE(Doc.SetActiveLayer(Chinese));
  Chinese->SetFreeze(true);
  (void)Xref;
  const std::string Text = WriteDxf(Doc);
  const TGroups G = ParseGroups(Text);
  // ParseGroups keeps values as raw bytes, so the UTF-8 name has to be converted to the file's
  // code page before it is looked up.
  const TGroups C = Record(G, 2, Utf8ToAnsi("墙体"));
  ASSERT_FALSE(C.empty()) << "the Chinese name in GBK bytes";
  EXPECT_EQ(Values(C, 70)[0], "0") << "the active layer is not written frozen";
  EXPECT_EQ(Values(Record(G, 2, "Frozen"), 70)[0], "1");
  // Nothing but its name sets this layer apart: the bar marks it as coming from an external
  // reference, which is 16 in the flags of group 70, as 1 is for frozen.
  EXPECT_EQ(Values(Record(G, 2, "Xref|Walls"), 70)[0], "16");
  // A layer that is off has no flag in DXF; its colour is written negative, here 7 as -7.
  EXPECT_EQ(Values(Record(G, 2, "Hidden"), 62)[0], "-7");
  EXPECT_EQ(Values(Record(G, 2, "Hidden"), 6)[0], "Continuous");
  EXPECT_EQ(HeaderVar(G, "$CLAYER")[0].Value, Utf8ToAnsi("墙体"));
  SaveAndAudit(Doc, "layers.dxf");
}

TEST_F(DxfWriter, TablesInTheirOrderWithCountsAndOwners) {
  TVxDocument Doc;
  const TGroups G = ParseGroups(WriteDxf(Doc));
  std::vector<std::string> Tables;
  std::string Current;
  for (size_t I = 0; I + 2 < G.size(); ++I)
    if (G[I].Code == 0 && G[I].Value == "TABLE") Tables.push_back(G[I + 1].Value);
  EXPECT_EQ(Tables, (std::vector<std::string>{"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS",
                                              "APPID", "BLOCK_RECORD", "DIMSTYLE"}));
  // Every layer entry names the LAYER table as its owner and the plot-style
  // placeholder, which OBJECTS holds.
  const TGroups LayerTable = Record(G, 2, "LAYER");
  const std::string TableHandle = Values(LayerTable, 5)[0];
  const TGroups Zero = Record(G, 2, "0");
  EXPECT_EQ(Values(Zero, 330)[0], TableHandle);
  const std::string PlotStyle = Values(Zero, 390)[0];
  ASSERT_FALSE(Record(G, 5, PlotStyle).empty());
  // A record begins with its group 0, so element 0 holds the object's type. Looking it up by
  // handle proves that the reference in group 390 leads to a real object.
  EXPECT_EQ(Record(G, 5, PlotStyle)[0].Value, "ACDBPLACEHOLDER");
  const TGroups App = Record(G, 2, "ACAD");
  EXPECT_EQ(Values(App, 100),
            (std::vector<std::string>{"AcDbSymbolTableRecord", "AcDbRegAppTableRecord"}));
}

TEST_F(DxfWriter, DimStyleLeavesOutEmptyGroupsAndNamesArrowBlocksByTheirCodes) {
  TVxDocument Doc;
  auto* Style = dynamic_cast<TVxDimStyle*>(Doc.ActiveDimStyle());
  ASSERT_NE(Style, nullptr);
  ASSERT_NE(Doc.Blocks()->FindByName("_Dot"), nullptr) << "arrow blocks are loaded";
  TGroups G = ParseGroups(WriteDxf(Doc));
  // The entry of the active style.
  auto Entry = [&](const TGroups& All) {
    // Takes the first DIMSTYLE record whose next group is 105 and does not look at its name, so
    // the test relies on the active style being written first.
    for (size_t I = 0; I < All.size(); ++I)
      if (All[I].Code == 0 && All[I].Value == "DIMSTYLE" && I + 1 < All.size() &&
          All[I + 1].Code == 105)
        return Record(All, 0, "DIMSTYLE", I);
    return TGroups{};
  };
  TGroups D = Entry(G);
  ASSERT_FALSE(D.empty());
  // A style with default arrows and no prefix or suffix leaves these groups out altogether: the
  // texts, the arrow block names and the arrow block handles.
  for (int32_t Code : {3, 4, 5, 6, 7, 341, 342, 343, 344}) EXPECT_FALSE(Has(D, Code)) << Code;
  for (const TGroup& X : D) EXPECT_FALSE(X.Value.empty()) << "group " << X.Code << " empty";

  Style->ArrowsProp()->SetArrowFirst(dakDot);
  Style->ArrowsProp()->SetArrowSecond(dakOblique);
  Style->ArrowsProp()->SetArrowLeader(dakOpen);
  Style->UnitsProp()->SetPrefix("P");
  G = ParseGroups(WriteDxf(Doc));
  D = Entry(G);
  // The block-record handle of a block name.
  auto Handle = [&](const std::string& Name) {
    // G is captured by reference, so this searches the latest text. It must, as handles can change
    // from save to save and one from the first text need not match the second. An unknown name
    // gives an empty string.
    for (size_t I = 0; I + 1 < G.size(); ++I)
      if (G[I].Code == 0 && G[I].Value == "BLOCK_RECORD") {
        const TGroups R = Record(G, 0, "BLOCK_RECORD", I);
        if (!Values(R, 2).empty() && Values(R, 2)[0] == Name) return Values(R, 5)[0];
      }
    return std::string();
  };
  EXPECT_EQ(Values(D, 3), (std::vector<std::string>{"P<>"}));
  // The leader's arrow goes to group 341, the first arrow to 343 and the second to 344; 342, the
  // common arrow, repeats the first.
  EXPECT_EQ(Values(D, 341), (std::vector<std::string>{Handle("_Open")}));
  EXPECT_EQ(Values(D, 343), (std::vector<std::string>{Handle("_Dot")}));
  EXPECT_EQ(Values(D, 344), (std::vector<std::string>{Handle("_Oblique")}));
  EXPECT_EQ(Values(D, 342), (std::vector<std::string>{Handle("_Dot")}));
  EXPECT_EQ(Values(D, 173), (std::vector<std::string>{"1"}));
  // If the block record were missing, an empty handle could match an empty group above; this rules
  // that out for the dot.
  EXPECT_FALSE(Handle("_Dot").empty());
  SaveAndAudit(Doc, "arrows.dxf");
}

TEST_F(DxfWriter, TextStyleNamesAndFlags) {
  TVxDocument Doc;
  TVxTextStyles* Styles = Doc.TextStyles();
  Styles->Add(std::make_unique<TVxTextStyle>("Xref|Std"));
  Styles->Add(std::make_unique<TVxTextStyle>("|Std"));
  Styles->Add(std::make_unique<TVxTextStyle>("RECOVER1"));
  const TGroups G = ParseGroups(WriteDxf(Doc));
  // Text styles differ from layers here: a bar inside the name leaves the flags at 0, and only a
  // bar at the start gives 16.
  EXPECT_EQ(Values(Record(G, 2, "Xref|Std"), 70)[0], "0");
  EXPECT_EQ(Values(Record(G, 2, "|Std"), 70)[0], "16");
  // RECOVER1 is written with an empty name and flag 1.
  bool Found = false;
  // The entry has no name to search for, so it is found by its subclass marker followed by an
  // empty group 2. In DXF, flag 1 marks such an entry as a shape file.
  for (size_t I = 0; I + 1 < G.size(); ++I)
    if (G[I].Code == 100 && G[I].Value == "AcDbTextStyleTableRecord" && G[I + 1].Code == 2 &&
        G[I + 1].Value.empty()) {
      Found = true;
      EXPECT_EQ(G[I + 2].Code, 70);
      EXPECT_EQ(G[I + 2].Value, "1");
    }
  // The checks in the loop run only on a match, so without this one a file lacking the entry would
  // pass.
  EXPECT_TRUE(Found);
}

// ---------------------------------------------------------------------------
// Saving

TEST_F(DxfWriter, DocumentSavesThroughTheInstalledWriter) {
  // Must come before SaveToDxf, since the document saves through the installed exchange and this
  // test makes no writer itself. AC1018 below shows that this road picks version 2, although a
  // bare writer starts at 1.
  VxInstallDxfExchange();
  TVxDocument Doc;
  AddLine(Doc, ModelList(Doc), {0, 0}, {3, 4});
  ASSERT_TRUE(Doc.SaveToDxf(PathOf("doc.dxf")));
  const std::string Text = ReadFile(PathOf("doc.dxf"));
  EXPECT_TRUE(
      Text.starts_with("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1018\r\n"));
  // The file is built under this temporary name beside its target, and after a successful save
  // nothing may be left of it.
  EXPECT_FALSE(std::filesystem::exists(PathOf("doc.dxf.~tmp")));
  const auto [Status, Report] = AuditFiles({PathOf("doc.dxf")});
  EXPECT_EQ(Status, 0) << Report;
}

TEST_F(DxfWriter, AFailedWriteLeavesTheOldFile) {
  TVxDocument Doc;
  AddLine(Doc, ModelList(Doc), {0, 0}, {3, 4});
  const std::string Target = PathOf("old.dxf");
  {
    // The inner scope closes the stream, so the old content is on disk before the save is tried.
    std::ofstream Old(Target, std::ios::binary);
    Old << "old content";
  }
  // The temporary file cannot be made: a folder stands in its place.
  std::filesystem::create_directory(Target + ".~tmp");
  TVxDxfWriter W(&Doc);
  EXPECT_FALSE(W.SaveToFile(Target));
  // The target is left alone until the temporary file is complete, so a failure at the first step
  // cannot have touched it.
  EXPECT_EQ(ReadFile(Target), "old content");
  // A missing folder: nothing is made.
  EXPECT_FALSE(W.SaveToFile(PathOf("missing/x.dxf")));
  EXPECT_FALSE(std::filesystem::exists(PathOf("missing")));
  // And the writer still saves afterwards.
  std::filesystem::remove(Target + ".~tmp");
  // The same writer is used after two failed saves, so a failure must not leave it stuck in the
  // middle of a save.
  EXPECT_TRUE(W.SaveToFile(Target));
  EXPECT_TRUE(ReadFile(Target).ends_with("EOF\r\n"));
}

}  // namespace
