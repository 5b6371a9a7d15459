// A damaged DXF file that has lost something is read in part: each damage
// is counted and named in the warning after the read, so that the drawing
// is not saved over its file unasked.  A damage that loses nothing (a count
// the items that follow correct) is read whole and told in the log.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "VxArc.h"
#include "VxBlocks.h"
#include "VxCircle.h"
#include "VxColors.h"
#include "VxDimStyles.h"
#include "VxDimension.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxHatch.h"
#include "VxInsert.h"
#include "VxLayers.h"
#include "VxLine.h"
#include "VxLineTypes.h"
#include "VxPointStyle.h"
#include "VxPolyline.h"
#include "VxText.h"
#include "VxUnits.h"

#include "../writer/DxfTestUtil.h"

namespace {

using dxf_test::Fixture;
using dxf_test::ModelEntities;
using dxf_test::OfClass;

// Binary mode keeps the file's line ends as they are, so the reader gets the bytes of the fixture.
// A file that does not open gives an empty string here, not a failure.
std::string FileText(const char* Name) {
  std::ifstream In(Fixture(Name), std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

// Groups given as "code|value|code|value|..." make a file's lines.
std::string Lines(const std::string& Groups) {
  // Each bar becomes a line end, so no value may hold a bar itself. "1||40|2" gives an empty line
  // between 1 and 40, which is how a case writes an empty string.
  std::string Out = Groups;
  for (char& C : Out)
    if (C == '|') C = '\n';
  // The line end added here closes the last value, which has no bar after it.
  return Out + "\n";
}

// Groups must neither begin nor end with a bar: an extra empty line would shift every code and
// value after it by one.
std::string Entities(const std::string& Groups) {
  return Lines("0|SECTION|2|ENTITIES|" + Groups + "|0|ENDSEC|0|EOF");
}

// The size is made signed so that it compares with plain integer literals in the checks.
int32_t LinesIn(const TVxDocument& Doc) {
  return static_cast<int32_t>(OfClass<TVxLine>(Doc).size());
}

// Groups followed by those of a TEXT whose name group (0) is lost, as the
// programs that give handles (5 first) write it, and then a LINE.
std::string LostTextAfter(const std::string& Groups) {
  // Groups holds a whole entity and its own handle, such as 2F. As no "0|TEXT" stands before the
  // 5|31, that record runs on with a second handle, a second layer and the text's point (20, 0).
  // The LINE has its group 0 again and must be read as usual.
  return Entities(Groups +
                  "|5|31|330|1F|100|AcDbEntity|8|0|100|AcDbText|10|20|20|0|40|2.5|1|LOST|"
                  "0|LINE|5|32|8|0|10|0|20|0|11|9|21|9");
}

// The model's one entity of a class, else nullptr.
template <class T>
const T* OnlyOne(const TVxDocument& Doc) {
  // None and several both give nullptr, so one ASSERT_NE in a check covers a lost entity as well
  // as one made twice. The entity stays the drawing's.
  const auto All = OfClass<T>(Doc);
  return All.size() == 1 ? All[0] : nullptr;
}

// What every file whose TEXT is lost after another entity holds: that
// entity whole, the LINE after it, no text.
void CheckLostText(const TVxDocument& Doc) {
  // Exactly one: the LINE with handle 32 is read, and the lost record is not taken for another
  // line.
  EXPECT_EQ(LinesIn(Doc), 1);
  // The contents are searched rather than the texts counted, because the MTEXT case rightly has a
  // text of its own.
  for (const TVxText* T : OfClass<TVxText>(Doc))
    EXPECT_EQ(T->Contents().find("LOST"), std::string::npos);
}

// The types are registered once before the test body, and all the cases in its table share that.
class DxfDamagedFiles : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEntityTypes(); }
};

// Each damage: the words the warning holds (none for a file read whole),
// the words of the log, and what the drawing holds.
TEST_F(DxfDamagedFiles, EachDamageIsCountedAndNamedAndTheDrawingReadInPart) {
  // The whole table is built before the first case runs, so every fixture is read by then. A new
  // kind of damage needs a new row here and no change to the loop below.
  const struct {
    const char* Name;
    std::string Text;
    // An empty list is a strict demand: the warning must then be empty too. Otherwise each piece
    // must occur in it, and further text is allowed.
    std::vector<const char*> Said;    // in the warning; empty: read whole
    // Pieces that must occur in the log; other messages there do not fail the case.
    std::vector<const char*> Logged;  // on the command line
    // A failed ASSERT inside a check leaves that check alone, and the loop goes on with the next
    // case.
    std::function<void(const TVxDocument&)> Check;
    // The default lets a row leave this list out. It is for follow-on messages that one damage
    // might wrongly cause, such as a path count blamed for a vertex count.
    std::vector<const char*> Unsaid = {};  // neither in the warning nor logged
  } Cases[] = {
      {"a block without its ENDBLK",
       FileText("dxf-block-without-endblk.dxf"),
       {"块\"A\"缺少结束标记 ENDBLK"},
       {},
       [](const TVxDocument& Doc) {
         // B is a block of its own, not swallowed by A; both inserts stay.
         for (const char* Name : {"A", "B"}) {
           // The block is asserted before its entities are counted, since a block swallowed by the
           // one before would not be found at all.
           const TVxBlock* B = Doc.Blocks()->FindByName(Name);
           ASSERT_NE(B, nullptr) << Name;
           EXPECT_EQ(B->Entities()->Count(), 1) << Name;
         }
         const auto Inserts = OfClass<TVxInsert>(Doc);
         ASSERT_EQ(Inserts.size(), 2u);
         // The pointers are compared, so the second insert must refer to the very block the
         // drawing lists as B, not to one of the same name.
         EXPECT_EQ(Inserts[1]->Block(), Doc.Blocks()->FindByName("B"));
       }},
      {"an insert of a block the file does not define",
       FileText("dxf-insert-undefined-block.dxf"),
       {"1 个块插入引用的块\"NOPE\"在文件中没有定义"},
       {},
       [](const TVxDocument& Doc) {
         EXPECT_EQ(LinesIn(Doc), 2);
         // The insert without a block is left out of the drawing, not kept with an empty
         // reference.
         EXPECT_TRUE(OfClass<TVxInsert>(Doc).empty());
       }},
      {"whole numbers that are none",
       FileText("dxf-integer-groups-not-numbers.dxf"),
       {"5 个应为整数的值不是整数（如\"2.5\"）"},
       {"1 条多段线的顶点比顶点数（组 90）多"},
       [](const TVxDocument& Doc) {
         // The layers stay on, in the default colour; the polyline keeps
         // the vertices that follow its count; the grid of 3 rows and
         // columns no number is read as one column.
         for (const char* Name : {"RED", "BLUE"}) {
           const TVxLayer* L = Doc.Layers()->GetItemByName(Name);
           ASSERT_NE(L, nullptr) << Name;
           EXPECT_TRUE(L->Visible()) << Name;
           EXPECT_EQ(L->Color()->IndexColor(), 7) << Name;
         }
         const auto Polylines = OfClass<TVxPolyline>(Doc);
         ASSERT_EQ(Polylines.size(), 1u);
         EXPECT_EQ(Polylines[0]->VertexCount(), 3);
         // Three rows by one column make 3 inserts.
         EXPECT_EQ(OfClass<TVxInsert>(Doc).size(), 3u);
         const auto Texts = OfClass<TVxText>(Doc);
         ASSERT_EQ(Texts.size(), 1u);
         EXPECT_EQ(Texts[0]->Contents(), "note");
       }},
      {"a line weight that is no number",
       Entities("0|LINE|370|nan|11|5|0|LINE|370|-1|11|5"),
       {"1 个应为整数的值不是整数（如\"nan\"）"},
       {},
       [](const TVxDocument& Doc) { EXPECT_EQ(LinesIn(Doc), 2); }},
      {"a line weight no entity has",
       Entities("0|LINE|370|9999|11|5|0|LINE|370|25|11|5"),
       {"1 个图元的线宽超出范围"},
       {},
       [](const TVxDocument& Doc) {
         const auto L = OfClass<TVxLine>(Doc);
         ASSERT_EQ(L.size(), 2u);
         // The weight 9999 falls back to that of the layer and the line itself stays. The 25 of
         // the second line is kept and not counted, hence the 1 in the warning.
         EXPECT_EQ(L[0]->LineWeight(), lwByLayer);
         EXPECT_EQ(L[1]->LineWeight(), 25);
       }},
      {"fewer vertices than the polyline's count",
       FileText("dxf-lwpolyline-count-disagrees.dxf"),
       {"1 条多段线的顶点比顶点数（组 90）少"},
       {},
       [](const TVxDocument& Doc) {
         const auto Polylines = OfClass<TVxPolyline>(Doc);
         ASSERT_EQ(Polylines.size(), 1u);
         // The polyline stays with the vertices it has; none is made up to reach the count.
         EXPECT_EQ(Polylines[0]->VertexCount(), 2);
         EXPECT_EQ(LinesIn(Doc), 2);
       }},
      {"more vertices than the polyline's count: read whole",
       Entities("0|LWPOLYLINE|90|2|70|0|10|0|20|0|10|5|20|0|10|5|20|5|10|0|20|9"),
       {},
       {"1 条多段线的顶点比顶点数（组 90）多，已按全部顶点读入"},
       [](const TVxDocument& Doc) {
         const auto Polylines = OfClass<TVxPolyline>(Doc);
         ASSERT_EQ(Polylines.size(), 1u);
         // The count says 2, but the points (0, 0), (5, 0), (5, 5) and (0, 9) follow. The Y of 9
         // checked next shows that the last one came through in its place.
         ASSERT_EQ(Polylines[0]->VertexCount(), 4);
         EXPECT_EQ(Polylines[0]->Vertexes()[3].Point.Y, 9);
       }},
      {"more hatch paths than the count: read whole",
       FileText("dxf-hatch-paths-count-low.dxf"),
       {},
       {"1 个图案填充的边界比边界数（组 91）多，已按全部边界读入"},
       [](const TVxDocument& Doc) {
         // The island is kept.
         const TVxHatch* H = OnlyOne<TVxHatch>(Doc);
         ASSERT_NE(H, nullptr);
         EXPECT_EQ(H->PolyCurves().size(), 2u);
       }},
      {"fewer vertices than a hatch path's count",
       FileText("dxf-hatch-vertex-count-high.dxf"),
       {"1 条图案填充边界的顶点比顶点数（组 93）少，已按读到的顶点读入"},
       {},
       [](const TVxDocument& Doc) {
         // Both paths, each with its own vertices (and the closing one).
         const TVxHatch* H = OnlyOne<TVxHatch>(Doc);
         ASSERT_NE(H, nullptr);
         // The count of one path is too high, and reading up to it must not use up the groups of
         // the other path. If it did, a path would be missing and the path count (91) would be
         // blamed, which the last list of this case rules out.
         ASSERT_EQ(H->PolyCurves().size(), 2u);
         for (const TCurve2DArray& Loop : H->PolyCurves()) {
           ASSERT_EQ(Loop.size(), 1u);
           // This gives null when the curve holds another kind of data, so the path must have been
           // read as a run of vertices.
           const auto* V = std::get_if<TVertexes2D>(&Loop[0].Data);
           ASSERT_NE(V, nullptr);
           // The first loop is known by its address, which works because both calls give the same
           // array. Its 5 are four corners and the closing vertex, the other's 4 are three and the
           // closing one.
           EXPECT_EQ(V->size(), &Loop == &H->PolyCurves()[0] ? 5u : 4u);
         }
       },
       {"边界数（组 91）"}},
      {"hatch edges fewer and more than their paths' counts",
       Entities("0|HATCH|8|0|2|SOLID|70|1|91|2|"
                "92|1|93|5|72|1|10|0|20|0|11|9|21|0|72|1|10|9|20|0|11|9|21|9|"
                "72|1|10|9|20|9|11|0|21|9|72|1|10|0|20|9|11|0|21|0|97|0|"
                "92|0|93|1|72|1|10|2|20|2|11|4|21|2|72|1|10|4|20|2|11|4|21|4|"
                "72|1|10|4|20|4|11|2|21|2|97|0|75|0|76|1|98|0"),
       {"1 条图案填充边界的边比边数（组 93）少，已按读到的边读入"},
       {"1 条图案填充边界的边比边数（组 93）多，已按全部边读入"},
       [](const TVxDocument& Doc) {
         const TVxHatch* H = OnlyOne<TVxHatch>(Doc);
         ASSERT_NE(H, nullptr);
         ASSERT_EQ(H->PolyCurves().size(), 2u);
         // The first path announces 5 edges and has 4; taking a fifth from the next path would
         // leave that one short. The second announces 1 and has 3, and all three are kept.
         EXPECT_EQ(H->PolyCurves()[0].size(), 4u);
         EXPECT_EQ(H->PolyCurves()[1].size(), 3u);
       },
       {"边界数（组 91）"}},
      {"fewer hatch paths than the count",
       FileText("dxf-hatch-paths-count-disagrees.dxf"),
       {"1 个图案填充的边界比边界数（组 91）少"},
       {},
       [](const TVxDocument& Doc) {
         const auto Hatches = OfClass<TVxHatch>(Doc);
         ASSERT_EQ(Hatches.size(), 1u);
         // The one path that is there is kept, and the hatch with it.
         EXPECT_EQ(Hatches[0]->PolyCurves().size(), 1u);
         EXPECT_EQ(LinesIn(Doc), 2);
       }},
      {"a circle and an arc without their radius",
       FileText("dxf-circle-without-radius.dxf"),
       {"1 个圆或圆弧没有半径（组 40）"},
       {},
       [](const TVxDocument& Doc) {
         const auto Circles = OfClass<TVxCircle>(Doc);
         ASSERT_EQ(Circles.size(), 1u);
         EXPECT_EQ(Circles[0]->Center().X, 5);
         EXPECT_EQ(LinesIn(Doc), 2);
       }},
      {"an arc without its radius",
       Entities("0|ARC|10|1|20|2|50|0|51|90|0|ARC|10|1|20|2|40|3|50|0|51|90"),
       {"1 个圆或圆弧没有半径（组 40）"},
       {},
       [](const TVxDocument& Doc) {
         const auto Arcs = OfClass<TVxArc>(Doc);
         // The arc without group 40 stays in the drawing beside the sound one. Just the second
         // one's radius is checked, as the first has none in the file.
         ASSERT_EQ(Arcs.size(), 2u);
         EXPECT_EQ(Arcs[1]->Radius(), 3);
       }},
      {"a text without its string",
       FileText("dxf-text-without-string.dxf"),
       {"1 个文字没有文字内容（组 1），未读入"},
       {},
       [](const TVxDocument& Doc) {
         // A text with no group 1 at all is left out. One whose group 1 is empty is no damage, as
         // the case of the sound values shows.
         EXPECT_TRUE(OfClass<TVxText>(Doc).empty());
         EXPECT_EQ(LinesIn(Doc), 2);
       }},
      {"two records merged by a lost name group",
       Entities("0|LINE|8|0|10|0|20|0|11|1|21|1|8|0|10|5|20|5|11|6|21|6|0|CIRCLE|8|0|40|1"),
       {"1 个 LINE 图元之后的对象标记（组 0）已丢失"},
       {},
       [](const TVxDocument& Doc) {
         // The line keeps its own points; the second record is left out.
         const TVxLine* L = OnlyOne<TVxLine>(Doc);
         ASSERT_NE(L, nullptr);
         // The second record's groups would overwrite the first's if they were read on: an end
         // point X of 6 instead of 1.
         EXPECT_EQ(L->EndPoint().X, 1);
         EXPECT_EQ(OfClass<TVxCircle>(Doc).size(), 1u);
       }},
      {"a TEXT lost after a closed LWPOLYLINE",
       FileText("dxf-text-merged-into-polyline.dxf"),
       {"1 个 LWPOLYLINE 图元之后的对象标记（组 0）已丢失"},
       {},
       [](const TVxDocument& Doc) {
         // The square keeps its four corners: the text's point is no vertex.
         const TVxPolyline* P = OnlyOne<TVxPolyline>(Doc);
         ASSERT_NE(P, nullptr);
         EXPECT_TRUE(P->Closed());
         // The closing vertex is counted with the four corners, so a closed square has 5.
         EXPECT_EQ(P->VertexCount(), 5);
         for (const TVertex2D& V : P->Vertexes()) EXPECT_LE(V.Point.X, 10);
         EXPECT_TRUE(OfClass<TVxText>(Doc).empty());
       },
       {"已按全部顶点读入"}},
      {"a TEXT lost after a HATCH",
       LostTextAfter("0|HATCH|5|2F|330|1F|100|AcDbEntity|8|0|100|AcDbHatch|2|SOLID|70|1|71|0|"
                     "91|1|92|3|72|0|73|1|93|3|10|0|20|0|10|9|20|0|10|9|20|9|97|0|"
                     "75|0|76|1|98|0"),
       {"1 个 HATCH 图元之后的对象标记（组 0）已丢失"},
       {},
       [](const TVxDocument& Doc) {
         const TVxHatch* H = OnlyOne<TVxHatch>(Doc);
         ASSERT_NE(H, nullptr);
         // The text's point and its other groups come after the hatch's own and must not open a
         // second path.
         EXPECT_EQ(H->PolyCurves().size(), 1u);
         CheckLostText(Doc);
       }},
      {"a TEXT lost after a DIMENSION",
       LostTextAfter("0|DIMENSION|5|2F|330|1F|100|AcDbEntity|8|0|100|AcDbDimension|2|*D1|"
                     "10|9|20|5|11|5|21|5|70|32|100|AcDbAlignedDimension|13|0|23|0|14|9|"
                     "24|0|100|AcDbRotatedDimension"),
       {"1 个 DIMENSION 图元之后的对象标记（组 0）已丢失"},
       {},
       [](const TVxDocument& Doc) {
         // The text's subclass marker does not take the dimension's kind.
         EXPECT_EQ(OfClass<TVxDimension>(Doc).size(), 1u);
         CheckLostText(Doc);
       }},
      {"a TEXT lost after an MTEXT",
       LostTextAfter("0|MTEXT|5|2F|330|1F|100|AcDbEntity|8|0|100|AcDbMText|10|1|20|2|40|2.5|"
                     "1|HELLO"),
       {"1 个 MTEXT 图元之后的对象标记（组 0）已丢失"},
       {},
       [](const TVxDocument& Doc) {
         const TVxText* T = OnlyOne<TVxText>(Doc);
         ASSERT_NE(T, nullptr);
         // The lost text brings a second group 1 and a second point. Neither may replace the
         // first: the contents would become LOST and the X 20.
         EXPECT_EQ(T->Contents(), "HELLO");
         EXPECT_EQ(T->Position().X, 1);
         CheckLostText(Doc);
       }},
      {"a VERTEX lost in an old-style polyline",
       Entities("0|POLYLINE|8|0|66|1|70|0|0|VERTEX|8|0|10|0|20|0|0|VERTEX|8|0|10|5|20|0|"
                "8|0|10|5|20|5|0|SEQEND|8|0"),
       {"1 个 VERTEX 图元之后的对象标记（组 0）已丢失"},
       {},
       [](const TVxDocument& Doc) {
         const TVxPolyline* P = OnlyOne<TVxPolyline>(Doc);
         ASSERT_NE(P, nullptr);
         // Three vertices were meant, (0, 0), (5, 0) and (5, 5). The third has no name group and
         // is left out, and its Y of 5 must not overwrite the 0 of the second.
         ASSERT_EQ(P->VertexCount(), 2);
         EXPECT_EQ(P->Vertexes()[1].Point.Y, 0);
       }},
      {"the first entity's name lost, and a block's",
       Lines("0|SECTION|2|BLOCKS|0|BLOCK|8|0|2|B|70|0|10|0|20|0|8|0|10|7|20|7|11|8|21|8|"
             "0|CIRCLE|8|0|40|1|0|ENDBLK|0|ENDSEC|"
             "0|SECTION|2|ENTITIES|8|0|10|0|20|0|11|1|21|1|0|INSERT|8|0|2|B|0|ENDSEC|0|EOF"),
       {"1 个 BLOCK 记录之后的对象标记（组 0）已丢失",
        "ENTITIES 段第一个对象的对象标记（组 0）已丢失"},
       {},
       [](const TVxDocument& Doc) {
         // The block keeps its base point and its circle.
         const TVxBlock* B = Doc.Blocks()->FindByName("B");
         ASSERT_NE(B, nullptr);
         EXPECT_EQ(B->Entities()->Count(), 1);
         // The lost record's 10|7 follows the block's own 10|0; read on, it would move the base
         // point to 7.
         EXPECT_EQ(B->Origin().X, 0);
         // The record without a name has the points of a line, yet it is not guessed to be one.
         EXPECT_EQ(LinesIn(Doc), 0);
         EXPECT_EQ(OfClass<TVxInsert>(Doc).size(), 1u);
       }},
      {"a LAYER record lost into the one before",
       FileText("dxf-layer-records-merged.dxf"),
       {"1 个 LAYER 表记录之后的对象标记（组 0）已丢失"},
       {},
       [](const TVxDocument& Doc) {
         // RED keeps its colour; BLUE is made for its line.
         const TVxLayer* Red = Doc.Layers()->GetItemByName("RED");
         ASSERT_NE(Red, nullptr);
         EXPECT_EQ(Red->Color()->IndexColor(), 1);
         // The layer is there although its table record is lost, because a line names it. Its own
         // colour went with the record.
         EXPECT_NE(Doc.Layers()->GetItemByName("BLUE"), nullptr);
         EXPECT_EQ(LinesIn(Doc), 2);
       }},
      {"table records merged in a file without handles, a style's by its handle 105",
       Lines("0|SECTION|2|TABLES|0|TABLE|2|LTYPE|70|2|0|LTYPE|2|DASHED|70|0|3|__ __|72|65|73|2|"
             "40|1|49|0.5|49|-0.5|2|DOTS|70|0|3|. .|72|65|73|2|40|0.2|49|0|49|-0.2|0|ENDTAB|"
             "0|TABLE|2|DIMSTYLE|70|2|0|DIMSTYLE|105|40|100|AcDbSymbolTableRecord|"
             "100|AcDbDimStyleTableRecord|2|BIG|70|0|5|DOT|40|4|105|41|"
             "100|AcDbSymbolTableRecord|100|AcDbDimStyleTableRecord|2|SMALL|70|0|40|0.5|"
             "0|ENDTAB|0|ENDSEC|0|EOF"),
       {"1 个 LTYPE 表记录之后的对象标记（组 0）已丢失",
        "1 个 DIMSTYLE 表记录之后的对象标记（组 0）已丢失"},
       {},
       [](const TVxDocument& Doc) {
         const TVxLineType* Dashed = Doc.LineTypes()->GetItemByName("DASHED");
         ASSERT_NE(Dashed, nullptr);
         // Two dashes, 0.5 and -0.5. With those of the lost record, 0 and -0.2, there would be
         // four.
         ASSERT_EQ(Dashed->Value().size(), 2u);
         EXPECT_EQ(Dashed->Value()[0], 0.5f);
         // Nothing in the file uses this line type, so it is not made, unlike the layer BLUE in
         // the case before.
         EXPECT_EQ(Doc.LineTypes()->GetItemByName("DOTS"), nullptr);
         // Group 5 of a dimension style of R12 names its arrow block.
         const TVxDimStyle* Big = Doc.DimStyles()->GetItemByName("BIG");
         ASSERT_NE(Big, nullptr);
         // The scale of 4 stays, not the 0.5 of the lost style. As group 5 holds an arrow block
         // here, the second 105 (41 after 40) is what tells the two records apart.
         EXPECT_EQ(Big->OverallScale(), 4);
         EXPECT_EQ(Doc.DimStyles()->GetItemByName("SMALL"), nullptr);
       }},
      {"a table's name lost",
       Lines("0|SECTION|2|TABLES|2|LAYER|70|1|0|LAYER|2|WALLS|70|0|62|3|0|ENDTAB|0|ENDSEC|0|EOF"),
       {"1 个表记录不在任何表中"},
       {},
       [](const TVxDocument& Doc) { EXPECT_EQ(Doc.Layers()->GetItemByName("WALLS"), nullptr); }},
      {"header values no drawing has",
       Lines("0|SECTION|2|HEADER|9|$LTSCALE|40|0|9|$PDMODE|70|99999|9|$INSUNITS|70|99|"
             "0|ENDSEC|0|EOF"),
       {"文件头的 $LTSCALE 值\"0\"无效，已按默认值读入", "文件头的 $PDMODE 值\"99999\"无效",
        "文件头的 $INSUNITS 值\"99\"无效"},
       {},
       [](const TVxDocument& Doc) {
         // Each refused value leaves the setting at its default: 1 for the scale, where 0 would
         // shrink every pattern to nothing, and 0 for the point mode and the units.
         EXPECT_EQ(Doc.LineTypes()->GlobalScale(), 1);
         EXPECT_EQ(Doc.PointStyle()->GetMode(), 0);
         EXPECT_EQ(Doc.Units()->InsUnits(), 0);
       }},
      {"a line-type scale below 0",
       Lines("0|SECTION|2|HEADER|9|$LTSCALE|40|-2.5|0|ENDSEC|0|EOF"),
       {"文件头的 $LTSCALE 值\"-2.5\"无效"},
       {},
       [](const TVxDocument& Doc) { EXPECT_EQ(Doc.LineTypes()->GlobalScale(), 1); }},
      {"a layer colour and weight no layer has",
       Lines("0|SECTION|2|TABLES|0|TABLE|2|LAYER|70|1|0|LAYER|2|WALLS|70|0|62|32767|370|9999|"
             "0|LAYER|2|DOORS|70|0|62|-3|370|50|0|ENDTAB|0|ENDSEC|0|EOF"),
       {"1 个图层的颜色号超出范围（1 到 255）", "1 个图层的线宽超出范围"},
       {},
       [](const TVxDocument& Doc) {
         const TVxLayer* Walls = Doc.Layers()->GetItemByName("WALLS");
         ASSERT_NE(Walls, nullptr);
         EXPECT_TRUE(Walls->Visible());
         // A layer falls back to -3, the default weight, and not to the weight by layer that an
         // entity gets, which would mean nothing for a layer.
         EXPECT_EQ(Walls->LineWeight(), -3);
         // A negative colour is a layer turned off, and no damage.
         const TVxLayer* Doors = Doc.Layers()->GetItemByName("DOORS");
         ASSERT_NE(Doors, nullptr);
         EXPECT_FALSE(Doors->Visible());
         // The sign and the number are read apart: -3 turns the layer off and its colour is still
         // 3.
         EXPECT_EQ(Doors->Color()->IndexColor(), 3);
         EXPECT_EQ(Doors->LineWeight(), 50);
       }},
      {"sound values: read whole",
       Lines("0|SECTION|2|HEADER|9|$LTSCALE|40|2|9|$PDMODE|70|35|9|$INSUNITS|70|4|0|ENDSEC|"
             "0|SECTION|2|BLOCKS|0|BLOCK|2|EMPTY|70|0|10|0|20|0|0|ENDBLK|0|ENDSEC|"
             "0|SECTION|2|ENTITIES|0|LWPOLYLINE|90|2|10|0|20|0|10|5|20|0|"
             "0|CIRCLE|40|0|0|TEXT|1||40|2|0|LINE|62|256|370|-1|11|1|0|INSERT|2|EMPTY|"
             "0|ENDSEC|0|EOF"),
       {},
       {},
       [](const TVxDocument& Doc) {
         // The values in this file lie at the edge of what is allowed: a radius of 0, an empty
         // string, colour 256, weight -1 and an insert of an empty block. None of them may be
         // counted as damage.
         EXPECT_EQ(Doc.LineTypes()->GlobalScale(), 2);
         EXPECT_EQ(Doc.PointStyle()->GetMode(), 35);
         EXPECT_EQ(Doc.Units()->InsUnits(), 4);
         EXPECT_EQ(OfClass<TVxPolyline>(Doc).size(), 1u);
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case has a drawing, a log and a reader of its own, so no layer, block or message
    // carries over to the next.
    TVxDocument Doc;
    std::string Log;
    // The handler has to be in place before the load, as the messages wanted here are sent while
    // the file is read.
    Doc.OnPrompt = [&](TVxObject*, const std::string& Text, TVxPromptKind) { Log += Text + "\n"; };
    TVxDxfReader Reader(&Doc);
    // Damage does not make the load fail: it returns true and the warning tells the rest. A false
    // here ends the whole test, and the cases after it do not run.
    ASSERT_TRUE(Reader.LoadFromText(C.Text)) << Reader.ErrorText();
    const std::string& Warning = Reader.WarningText();
    if (C.Said.empty()) {
      EXPECT_TRUE(Warning.empty()) << Warning;
    } else {
      // Every warning about damage also holds the general phrase that the file was read as far as
      // possible.
      EXPECT_NE(Warning.find("已尽可能读取"), std::string::npos) << Warning;
      for (const char* Text : C.Said) EXPECT_NE(Warning.find(Text), std::string::npos) << Warning;
    }
    for (const char* Text : C.Logged) EXPECT_NE(Log.find(Text), std::string::npos) << Log;
    for (const char* Text : C.Unsaid) {
      EXPECT_EQ(Log.find(Text), std::string::npos) << Log;
      EXPECT_EQ(Warning.find(Text), std::string::npos) << Warning;
    }
    // The drawing is checked last, so the messages are compared even when an ASSERT in the check
    // gives up.
    C.Check(Doc);
  }
  // A file cut off in a record: the warning says the file is cut off, not
  // what the record has lost with it.
  TVxDocument Doc;
  TVxDxfReader Reader(&Doc);
  // The text stops inside the CIRCLE, after its centre: no radius, no ENDSEC and no EOF follow.
  ASSERT_TRUE(Reader.LoadFromText(Lines("0|SECTION|2|ENTITIES|0|LINE|11|5|0|CIRCLE|10|5|20|5")));
  EXPECT_NE(Reader.WarningText().find("文件不完整"), std::string::npos) << Reader.WarningText();
  EXPECT_EQ(Reader.WarningText().find("没有半径"), std::string::npos) << Reader.WarningText();
  // The circle cut off is still kept, even without its radius.
  EXPECT_EQ(OfClass<TVxCircle>(Doc).size(), 1u);
}

}  // namespace
