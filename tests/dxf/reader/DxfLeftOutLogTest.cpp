// What a DXF file holds that the drawing has no place for is told in the
// log, counted: groups, dictionaries and their records, layer states,
// extended data of entities, named views, coordinate systems and viewport
// configurations, a viewport's polygon clip and its layer, traces read as
// solids, the anonymous blocks a dimension's block inserts, the dimension
// style a dimension names when the file lacks it, and table entries whose
// names differ only in letter case, which become one.  A file the program wrote
// itself reads back without any of these words.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "VxDimStyles.h"
#include "VxDimension.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxEllipse.h"
#include "VxEntityTypes.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxLineTypes.h"
#include "VxShx.h"
#include "VxSolid.h"
#include "VxStrings.h"
#include "VxText.h"
#include "VxTextStyle.h"
#include "VxValueRange.h"

#include "../writer/DxfTestUtil.h"

namespace {

using dxf_test::Fixture;

// Tables with named entries, blocks of dimensions inserting other anonymous
// blocks, entities: a dimension of *D1 (whose two inserts of *D2 go with
// it), an insert of *D3 (kept, with its insert of *D4), two traces, a line
// with data of an application and a dimension with overrides of its style
// (which the dimension takes); and objects: a record in the line's
// extension dictionary, and one in a material's (which goes with the
// material, an object the program passes over whole).
const char* const NamedEntriesAndNestedBlocks = R"(0
SECTION
2
TABLES
0
TABLE
2
VPORT
70
2
0
VPORT
2
*ACTIVE
70
0
0
VPORT
2
SPLIT
70
0
0
ENDTAB
0
TABLE
2
VIEW
70
2
0
VIEW
2
FRONT
70
0
0
VIEW
2
TOP
70
0
0
ENDTAB
0
TABLE
2
UCS
70
1
0
UCS
2
TILTED
70
0
0
ENDTAB
0
ENDSEC
0
SECTION
2
BLOCKS
0
BLOCK
2
*D1
70
1
10
0
20
0
0
LINE
10
0
20
0
11
10
21
0
0
INSERT
2
*D2
10
5
20
5
0
INSERT
2
*D2
10
6
20
6
0
ENDBLK
0
BLOCK
2
*D2
70
1
10
0
20
0
0
LINE
10
0
20
0
11
20
21
0
0
ENDBLK
0
BLOCK
2
*D3
70
1
10
0
20
0
0
LINE
10
0
20
0
11
1
21
1
0
INSERT
2
*D4
10
5
20
5
0
ENDBLK
0
BLOCK
2
*D4
70
1
10
0
20
0
0
LINE
10
0
20
0
11
3
21
0
0
ENDBLK
0
ENDSEC
0
SECTION
2
ENTITIES
0
DIMENSION
2
*D1
70
0
10
10
20
8
13
0
23
0
14
10
24
0
1001
ACAD
1000
DSTYLE
1002
{
1070
140
1040
5.0
1002
}
0
INSERT
2
*D3
10
0
20
0
0
TRACE
10
0
20
0
11
1
21
0
12
0
22
1
13
1
23
1
0
TRACE
10
5
20
0
11
6
21
0
12
5
22
1
13
6
23
1
0
LINE
5
20
10
0
20
0
11
5
21
0
1001
OTHERAPP
1000
x
0
ENDSEC
0
SECTION
2
OBJECTS
0
DICTIONARY
5
A
330
0
100
AcDbDictionary
3
ACAD_MATERIAL
350
B
0
DICTIONARY
5
B
330
A
100
AcDbDictionary
3
Global
350
C
0
MATERIAL
5
C
102
{ACAD_XDICTIONARY
360
D
102
}
330
B
100
AcDbMaterial
1
Global
0
DICTIONARY
5
D
330
C
100
AcDbDictionary
3
ASSET
350
E
0
XRECORD
5
E
330
D
100
AcDbXrecord
1
x
0
DICTIONARY
5
F
330
20
100
AcDbDictionary
3
MYDATA
350
10
0
XRECORD
5
10
330
F
100
AcDbXrecord
1
y
0
ENDSEC
0
EOF
)";

// Layers and text styles whose names differ only in letter case (the
// drawing's names do not), and two dimensions (an aligned and a radial one)
// naming a style the file does not hold.
const char* const CaseSpellingsAndMissingStyle = R"(0
SECTION
2
TABLES
0
TABLE
2
LAYER
70
3
0
LAYER
2
Wall
70
0
62
1
0
LAYER
2
WALL
70
0
62
2
0
LAYER
2
wall
70
0
62
3
0
ENDTAB
0
TABLE
2
STYLE
70
2
0
STYLE
2
Note
70
0
40
0
0
STYLE
2
NOTE
70
0
40
0
0
ENDTAB
0
ENDSEC
0
SECTION
2
ENTITIES
0
LINE
8
WALL
10
0
20
0
11
10
21
0
0
DIMENSION
8
0
100
AcDbDimension
3
Gone
10
0
20
10
100
AcDbAlignedDimension
13
0
23
0
14
10
24
0
0
DIMENSION
100
AcDbEntity
8
0
100
AcDbDimension
10
0
20
0
3
Gone
100
AcDbRadialDimension
15
5
25
0
0
ENDSEC
0
EOF
)";

class DxfLeftOutLog : public dxf_test::TDxfScratch {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
    Doc.OnPrompt = [this](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
  }

  void ReadFile(const std::string& Path) {
    Log.clear();
    TVxDxfReader Reader(&Doc);
    ASSERT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
  }
  void ReadText(const std::string& Text) {
    Log.clear();
    TVxDxfReader Reader(&Doc);
    ASSERT_TRUE(Reader.LoadFromText(Text)) << Reader.ErrorText();
  }
  // The drawing written by the program and read back: nothing of the
  // above is left to tell.
  void ExpectOwnFileTellsNothing() {
    ASSERT_NO_FATAL_FAILURE(ReadText(dxf_test::WriteDxf(Doc)));
    for (const char* Word : {"编组", "字典", "扩展记录", "图层状态", "扩展数据", "命名", "TRACE",
                             "剪裁", "匿名块插入", "在文件中没有", "视口所在的图层", "大小写"})
      EXPECT_EQ(Log.find(Word), std::string::npos) << Word << " in\n" << Log;
  }

  TVxDocument Doc;
  std::string Log;
};

struct TLeftOutCase {
  const char* Name;
  const char* File;  // a fixture, or nullptr for Text
  std::vector<const char*> Lines;
  const char* Text = NamedEntriesAndNestedBlocks;
};

TEST_F(DxfLeftOutLog, WhatTheDrawingCannotHoldIsCountedInTheLog) {
  const TLeftOutCase Cases[] = {
      {"objects and extended data",
       "groups-dictionaries-silent.dxf",
       {"DXF：2 个编组未读入（编组中的图元已读入）。", "DXF：1 个字典（DICTIONARY）未读入。",
        "DXF：1 个扩展记录（XRECORD）未读入。", "DXF：1 个图层状态未读入。",
        "DXF：1 个图元的扩展数据未读入。"}},
      {"tables, traces and nested dimension blocks",
       nullptr,
       {"DXF：1 个命名视口配置（VPORT 表）未读入。", "DXF：2 个命名视图（VIEW 表）未读入。",
        "DXF：1 个命名用户坐标系（UCS 表）未读入。",
        "DXF：2 个 TRACE 图元已作为二维填充（SOLID）读入。",
        "DXF：标注块中的 2 个匿名块插入未读入（标注按它自己的数据重新生成）。",
        "DXF：1 个图元的扩展数据未读入。", "DXF：1 个扩展记录（XRECORD）未读入。"}},
      // The program writes the origin of a hatch's pattern as data of
      // "ACAD", as other programs do.
      {"hatches", "hatch-user-double.dxf", {}},
      // ISO-25, the standard style, stands in for the style a dimension
      // names (it was removed, as ezdxf's file tells).
      {"a dimension's style missing",
       "dimension-style-missing.dxf",
       {"DXF：1 个标注的标注样式\"BR-S2\"在文件中没有，已改用标注样式\"ISO-25\"。"}},
      {"a viewport's layer",
       "viewport-layer-dropped.dxf",
       {"DXF：1 个视口所在的图层\"VPL\"未读入（视口不在图层上，保存时在图层 0 上）。"}},
      {"names differing in case, a style missing",
       nullptr,
       {"DXF：图层\"Wall\"、\"WALL\"、\"wall\"只有大小写不同，这 3 "
        "个图层已合为一个（图层名不分大小写）。",
        "DXF：文字样式\"Note\"、\"NOTE\"只有大小写不同，这 2 "
        "个文字样式已合为一个（文字样式名不分大小写）。",
        "DXF：2 个标注的标注样式\"Gone\"在文件中没有，已改用标注样式\"ISO-25\"。"},
       CaseSpellingsAndMissingStyle},
      // An ELLIPSE whose axis times its ratio passes the range of doubles
      // is not read (its minor radius would be infinite).
      {"an ellipse past the range of doubles",
       "ellipse-ratio-overflow.dxf",
       {"DXF：1 个椭圆的短轴（长轴乘以比例）超出数值范围，未读入。"}},
  };
  for (const TLeftOutCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.File)
      ASSERT_NO_FATAL_FAILURE(ReadFile(Fixture(C.File)));
    else
      ASSERT_NO_FATAL_FAILURE(ReadText(C.Text));
    for (const char* Line : C.Lines)
      EXPECT_NE(Log.find(std::string(Line) + "\n"), std::string::npos) << Line << " not in\n"
                                                                       << Log;
    // The traces are there, as solids.
    if (!C.File && C.Text == NamedEntriesAndNestedBlocks) {
      EXPECT_EQ(dxf_test::OfClass<TVxSolid>(Doc).size(), 2u);
    }
    // Nothing infinite came in.
    for (TVxEllipse* E : dxf_test::OfClass<TVxEllipse>(Doc))
      EXPECT_TRUE(std::isfinite(E->Ellipse().RadiusY)) << C.Name;
    ExpectOwnFileTellsNothing();
  }
}

// Two entries of a table whose names differ only in letter case are one
// item, named as the later entry spells it, in every table (as a DXF
// peer keeps the later of two entries of one name).
TEST_F(DxfLeftOutLog, NamesDifferingInCaseTakeTheLaterSpellingInEveryTable) {
  const std::string Text = R"(0
SECTION
2
TABLES
0
TABLE
2
LTYPE
70
2
0
LTYPE
2
Dash
3
dashed
72
65
73
0
40
0
0
LTYPE
2
DASH
3
dashed
72
65
73
0
40
0
0
ENDTAB
0
TABLE
2
LAYER
70
2
0
LAYER
2
Wall
70
0
62
1
0
LAYER
2
WALL
70
0
62
1
0
ENDTAB
0
TABLE
2
STYLE
70
2
0
STYLE
2
Note
70
0
40
0
0
STYLE
2
NOTE
70
0
40
0
0
ENDTAB
0
TABLE
2
DIMSTYLE
70
2
0
DIMSTYLE
2
Arch
70
0
41
3
0
DIMSTYLE
2
ARCH
70
0
41
3
0
ENDTAB
0
ENDSEC
0
EOF
)";
  ASSERT_NO_FATAL_FAILURE(ReadText(Text));
  auto Spellings = [](const auto* Table, const std::string& Upper) {
    std::vector<std::string> Found;
    for (int32_t I = 0; I < Table->Count(); ++I)
      if (vxtext::Upper(Table->GetItem(I)->Name()) == Upper)
        Found.push_back(Table->GetItem(I)->Name());
    return Found;
  };
  using TNames = std::vector<std::string>;
  EXPECT_EQ(Spellings(Doc.LineTypes(), "DASH"), TNames{"DASH"});
  EXPECT_EQ(Spellings(Doc.Layers(), "WALL"), TNames{"WALL"});
  EXPECT_EQ(Spellings(Doc.TextStyles(), "NOTE"), TNames{"NOTE"});
  EXPECT_EQ(Spellings(Doc.DimStyles(), "ARCH"), TNames{"ARCH"});
}

// The program's viewports are rectangles: a viewport clipped by a polygon
// is read as its rectangle, the log says so, and the file the program
// writes claims no clip by a polygon (status bit 0x10000) and names no clip
// boundary.
TEST_F(DxfLeftOutLog, PolygonClipIsToldAndNotClaimedWhenWritten) {
  ASSERT_NO_FATAL_FAILURE(ReadFile(Fixture("viewport-polygon-clip.dxf")));
  EXPECT_NE(Log.find("DXF：1 个视口的多边形剪裁边界未读入（本程序的视口是矩形，按矩形显示）。\n"),
            std::string::npos)
      << Log;
  const dxf_test::TGroups G = dxf_test::ParseGroups(dxf_test::WriteDxf(Doc));
  int32_t Viewports = 0;
  for (size_t I = 0; I < G.size(); ++I) {
    if (G[I].Code != 0 || G[I].Value != "VIEWPORT") continue;
    ++Viewports;
    for (size_t J = I + 1; J < G.size() && G[J].Code != 0; ++J) {
      EXPECT_NE(G[J].Code, 340) << "a clip boundary";
      if (G[J].Code == 90) {
        EXPECT_EQ(std::stol(G[J].Value) & 0x10000, 0) << G[J].Value;
      }
    }
  }
  EXPECT_GE(Viewports, 2);
  ExpectOwnFileTellsNothing();
}

}  // namespace

// Style sizes whose products pass the range of doubles: a DIMSTYLE entry
// whose scale and sizes take a small dimension past it, a STYLE entry whose
// width factor takes a line of text past it, and the header's dimension
// settings that do, are not read (the styles keep their earlier values); a
// dimension that its style's sizes take past the range where it lies is
// left out.  Each is told in the log; what is read holds finite entities
// only and saves as DXF (which ezdxf reads), native and XML files.
TEST_F(DxfLeftOutLog, StyleSizesPastTheRangeOfDoublesAreNotRead) {
  struct TCase {
    const char* File;
    std::vector<const char*> Lines;
    size_t Dimensions;
  };
  const TCase Cases[] = {
      {"style-size-overflow.dxf",
       {"DXF：1 个文字样式的高度与宽度比例使文字超出数值范围，未读入（保留原有的值）。",
        "DXF：1 个标注样式的尺寸与比例使标注超出数值范围，未读入（保留原有的值）。",
        "DXF：1 个标注超出数值范围（位置加上样式的尺寸乘以比例），未读入。"},
       2},
      {"header-dimasz-overflow.dxf",
       {"DXF：文件头的标注设置使标注超出数值范围，未读入（保留原有的值）。"},
       1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    ASSERT_NO_FATAL_FAILURE(ReadFile(Fixture(C.File)));
    for (const char* Line : C.Lines)
      EXPECT_NE(Log.find(std::string(Line) + "\n"), std::string::npos) << Line << " not in\n"
                                                                       << Log;
    EXPECT_EQ(dxf_test::OfClass<TVxDimension>(Doc).size(), C.Dimensions);
    for (TVxDimension* D : dxf_test::OfClass<TVxDimension>(Doc)) EXPECT_TRUE(VxEntityFits(*D));
    for (TVxText* T : dxf_test::OfClass<TVxText>(Doc)) EXPECT_TRUE(VxEntityFits(*T));
    TVxDimStyles* Dims = Doc.DimStyles();
    for (int32_t I = 0; I < Dims->Count(); ++I) {
      EXPECT_LE(Dims->GetItem(I)->OverallScale(), 1e307) << Dims->GetItem(I)->Name();
      EXPECT_LT(Dims->GetItem(I)->ArrowsProp()->ArrowSize(), 1e300) << Dims->GetItem(I)->Name();
    }
    TVxTextStyles* Texts = Doc.TextStyles();
    for (int32_t I = 0; I < Texts->Count(); ++I)
      EXPECT_LT(Texts->GetItem(I)->WidthFactor(), 1e300) << Texts->GetItem(I)->Name();
    ASSERT_NO_FATAL_FAILURE(SaveAndAudit(Doc, "styles.dxf"));
    EXPECT_TRUE(Doc.SaveToFile(PathOf("styles.velm")));
    EXPECT_TRUE(Doc.SaveToXmlFile(PathOf("styles.xml")));
    TVxDocument Native, Xml;
    EXPECT_TRUE(Native.LoadFromFile(PathOf("styles.velm")));
    EXPECT_TRUE(Xml.LoadFromXmlFile(PathOf("styles.xml")));
    EXPECT_EQ(dxf_test::OfClass<TVxDimension>(Native).size(), C.Dimensions);
    EXPECT_EQ(dxf_test::OfClass<TVxDimension>(Xml).size(), C.Dimensions);
  }
}

// Judging a drawing's text and dimension styles reads no glyph of their big
// font: a drawing without Chinese text opens without the big font's file
// being read, while a style whose width factor takes a line of text past
// the range of doubles is still refused.  A text that needs the big font
// reads it.  The fonts are fresh copies, read by no test before.
TEST_F(DxfLeftOutLog, StylesAreJudgedWithoutReadingTheBigFont) {
  const std::filesystem::path Fonts = Dir / "fonts";
  std::filesystem::create_directories(Fonts);
  for (const char* Name : {"txt.shx", "gbcbig.shx"}) {
    const std::string From = FindShxFile(TVxTextStyles::DefaultFontsDir(), Name);
    ASSERT_FALSE(From.empty()) << Name << " not in the program's fonts folder";
    std::filesystem::copy_file(From, Fonts / Name);
  }
  // The program's own file of a drawing with one line, and a file with a
  // style past the range.
  std::string Own;
  {
    TVxDocument Source;
    auto L = CreateEntity<TVxLine>(&Source, true);
    L->SetXData(TSegment2D{{0, 0}, {10, 5}});
    std::unique_ptr<TVxObject> Obj(L.release());
    ASSERT_TRUE(Source.Layouts()->Active()->AddEntity(Obj));
    Own = dxf_test::WriteDxf(Source);
  }
  Doc.TextStyles()->SetFontsDir(Fonts.string());
  const auto BigFonts = [&](bool Parsed) {
    int32_t Held = 0;
    TVxTextStyles* Styles = Doc.TextStyles();
    for (int32_t I = 0; I < Styles->Count(); ++I) {
      const TVxShx* Shx = Styles->GetItem(I)->Shx();
      if (!Shx || Shx->BigFileName().empty()) continue;
      ++Held;
      EXPECT_EQ(Shx->BigFontParsed(), Parsed) << Styles->GetItem(I)->Name();
    }
    return Held;
  };
  ASSERT_NO_FATAL_FAILURE(ReadText(Own));
  ASSERT_EQ(Doc.TextStyles()->FontsDir(), Fonts.string());
  EXPECT_GT(BigFonts(false), 0);
  ASSERT_NO_FATAL_FAILURE(ReadFile(Fixture("style-size-overflow.dxf")));
  EXPECT_NE(Log.find("1 个文字样式的高度与宽度比例使文字超出数值范围"), std::string::npos) << Log;
  EXPECT_GT(BigFonts(false), 0);
  // Chinese text needs the big font.
  auto T = CreateEntity<TVxText>(&Doc, true);
  T->SetContents("中文");
  T->SetTextStyle(Doc.TextStyles()->Standard());
  T->Update(nullptr);
  EXPECT_TRUE(Doc.TextStyles()->Standard()->Shx()->BigFontParsed());
}
