// The DXF writer's texts, hatches, inserts, tolerances, leaders and
// dimensions with their anonymous blocks; files read back by ezdxf.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DxfTestUtil.h"
#include "VxBlocks.h"
#include "VxDim2LineAngular.h"
#include "VxDim3PointAngular.h"
#include "VxDimAligned.h"
#include "VxDimArcLength.h"
#include "VxDimDiametric.h"
#include "VxDimOrdinate.h"
#include "VxDimRadial.h"
#include "VxDimRadialLarge.h"
#include "VxDimRotated.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriteEntities.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxHatch.h"
#include "VxInsert.h"
#include "VxLayout.h"
#include "VxLeader.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxText.h"
#include "VxTolerance.h"
#include "VxViewport.h"
#include "tables/VxDimLines.h"
#include "tables/VxDimStyles.h"
#include "tables/VxDimText.h"

using namespace dxf_test;

namespace {

// The summary script beside the audit script (tests/dxf/writer).
std::string SummaryScript() {
  // The macro holds the path of the audit script, so cutting at the last slash leaves its folder.
  // For ".../tests/dxf/audit_dxf.py" the result is ".../tests/dxf/writer/dxf_summary.py".
  std::string P = VX_DXF_AUDIT_SCRIPT;
  return P.substr(0, P.find_last_of('/')) + "/writer/dxf_summary.py";
}

// The lines ezdxf's summary gives for a file.
std::vector<std::string> Summary(const std::string& Path) {
  // The script runs as a separate process under the system's python3, which must be able to import
  // ezdxf. The limits are in milliseconds: 30 seconds to start and five minutes to finish.
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"),
             QStringList{QString::fromStdString(SummaryScript()), QString::fromStdString(Path)});
  EXPECT_TRUE(Proc.waitForStarted(30000));
  Proc.waitForFinished(300000);
  // A failed exit code is reported with the script's error output but does not stop the function.
  // The caller still gets whatever lines were printed and compares them too.
  EXPECT_EQ(Proc.exitCode(), 0) << Proc.readAllStandardError().toStdString();
  std::vector<std::string> R;
  // Lines keep the order in which the script printed them. The split leaves an empty piece after
  // the final line break, which is dropped here.
  for (const QByteArray& L : Proc.readAllStandardOutput().split('\n'))
    if (!L.isEmpty()) R.push_back(L.toStdString());
  return R;
}

// A file of the repository, found from the audit script's place
// (tests/dxf/audit_dxf.py).
std::string SourceFile(const std::string& Relative) {
  std::string P = VX_DXF_AUDIT_SCRIPT;
  // The known tail is removed by its length, not searched for, so the macro must end in exactly
  // "tests/dxf/audit_dxf.py". What remains is the repository root with its trailing slash, to
  // which Relative is appended.
  return P.substr(0, P.size() - std::string("tests/dxf/audit_dxf.py").size()) + Relative;
}

// The groups Got begin with the groups Want.
void ExpectGroupsStartWith(const TGroups& Got,
                           const std::vector<std::pair<int32_t, std::string>>& Want,
                           const std::string& What) {
  // ASSERT leaves just this helper, not the calling test, and it can stand here because the
  // function returns void. It keeps the loop below from reading past the end of Got. Extra groups
  // in Got are accepted, so a caller that wants an exact match has to compare the sizes itself.
  ASSERT_GE(Got.size(), Want.size()) << What;
  for (size_t I = 0; I < Want.size(); ++I) {
    EXPECT_EQ(Got[I].Code, Want[I].first) << What << ", group " << I;
    EXPECT_EQ(Got[I].Value, Want[I].second) << What << ", group " << I;
  }
}

// The single value of group Code as a number.
double Number(const TGroups& R, int32_t Code) {
  const auto V = Values(R, Code);
  EXPECT_EQ(V.size(), 1u) << "group " << Code;
  // NAN compares unequal to all numbers, so an EXPECT_NEAR on a missing group fails as well, and
  // V[0] is not read from an empty list. With several values the count check fails and the first
  // value is used.
  return V.empty() ? NAN : std::stod(V[0]);
}

// Picks the summary lines of one sort and cuts the prefix off. With "count\tModel\t" the line
// "count\tModel\tLEADER\t2" gives "LEADER\t2". rfind with position 0 matches at the start of the
// line alone, so the same text further inside a line does not count.
std::vector<std::string> WithPrefix(const std::vector<std::string>& Lines, const std::string& P) {
  std::vector<std::string> R;
  for (const std::string& L : Lines)
    if (L.rfind(P, 0) == 0) R.push_back(L.substr(P.size()));
  return R;
}

// Fixture for the tests below: a fresh document, short ways to put entities into it, and the
// cutting of the written file into records. Tests add entities in a known order and then read the
// records by index, so they rely on the writer keeping the order of the list.
class DxfAnnotations : public TDxfScratch {
 protected:
  void SetUp() override {
    // The test framework builds a new fixture object for each test, so the registration runs again
    // before each one, while Doc starts anew.
    RegisterEntityTypes();
    TDxfScratch::SetUp();
  }
  TVxEntities* Model() { return static_cast<TVxEntities*>(Doc.Layouts()->Model()->GetEntities()); }
  template <class T>
  T* Add(std::unique_ptr<T> E, TVxEntities* List = nullptr) {
    // The raw pointer is taken before the move because E is empty afterwards. The list owns the
    // entity from then on; the returned pointer is for setting properties and comparing, and must
    // not be deleted. A null List means model space.
    T* Raw = E.get();
    EXPECT_TRUE((List ? List : Model())->Add(std::move(E)));
    return Raw;
  }
  // The kind's sample, added to the model.
  template <class T>
  T* AddSample() {
    // Sample hands back a pointer that is held as the base type here. The static_cast is unchecked
    // and relies on T::Sample making a T.
    std::unique_ptr<TVxEntity> E = T::Sample(&Doc);
    T* Raw = static_cast<T*>(E.get());
    EXPECT_TRUE(Model()->Add(std::move(E)));
    return Raw;
  }
  template <class T>
  T* Make(TVxEntities* List = nullptr) {
    // The entity is in the list before the test sets its points or contents, so the setters that
    // follow act on an entity the document already holds.
    return Add(CreateEntity<T>(&Doc, true), List);
  }
  // The records of ENTITIES, each from its group 0 (viewports left out).
  std::vector<TGroups> Entities() { return Entities(ParseGroups(WriteDxf(Doc))); }
  static std::vector<TGroups> Entities(const TGroups& G) {
    std::vector<TGroups> R;
    size_t I = 0;
    for (; I + 1 < G.size(); ++I)
      if (G[I].Code == 2 && G[I].Value == "ENTITIES") break;
    for (++I; I < G.size() && !(G[I].Code == 0 && G[I].Value == "ENDSEC"); ++I) {
      // A group 0 opens a new record. Groups ahead of the first one, if there are some, are
      // skipped, so back() is not called on an empty list and each record begins with its own
      // group 0.
      if (G[I].Code == 0) R.emplace_back();
      if (!R.empty()) R.back().push_back(G[I]);
    }
    std::erase_if(R, [](const TGroups& X) { return X[0].Value == "VIEWPORT"; });
    return R;
  }
  // The groups of a record from the one after the last group Code on.
  static TGroups After(const TGroups& R, int32_t Code, const std::string& Value) {
    // The search runs backwards so that the last match wins. A TEXT has the marker "AcDbText"
    // twice, and this gives the part after the second one. The test I-- > 0 compares before it
    // decrements, which lets the unsigned index reach 0 without wrapping round in the body.
    for (size_t I = R.size(); I-- > 0;)
      if (R[I].Code == Code && R[I].Value == Value)
        return TGroups(R.begin() + static_cast<std::ptrdiff_t>(I) + 1, R.end());
    return {};
  }
  TVxDocument Doc;
};

// ---------------------------------------------------------------------------
// Texts

TEST_F(DxfAnnotations, TextKindFollowsWhereTheTextCameFrom) {
  TVxText* Typed = Make<TVxText>();
  Typed->SetContents("one line");
  TVxText* Read = Make<TVxText>();
  Read->SetContents("from a TEXT");
  // Flag 1 marks a text as read from a TEXT entity. It leads to a TEXT record as long as the
  // contents fit on one line; without the flag even a one-line text such as the first goes out as
  // MTEXT.
  Read->SetKindsFlag(1);
  Read->SetRotation(30);
  Read->SetBackward(true);
  TVxText* Broken = Make<TVxText>();
  // The flag asks for TEXT, but the line break wins, since a TEXT cannot hold two lines. The pair
  // \r\n counts as one break and becomes a single \P.
  Broken->SetContents("first\r\nsecond");
  Broken->SetKindsFlag(1);
  TVxText* Trailing = Make<TVxText>();
  Trailing->SetContents("ends with a break\n");
  Trailing->SetKindsFlag(1);
  const auto R = Entities();
  ASSERT_EQ(R.size(), 4u);
  EXPECT_EQ(R[0][0].Value, "MTEXT");
  EXPECT_EQ(R[1][0].Value, "TEXT");
  EXPECT_EQ(Values(R[1], 1), (std::vector<std::string>{"from a TEXT"}));
  EXPECT_EQ(Values(R[1], 50), (std::vector<std::string>{"30.0"}));
  // 2 is the bit for a text written backwards, set through SetBackward above.
  EXPECT_EQ(Values(R[1], 71), (std::vector<std::string>{"2"}));
  EXPECT_EQ(Values(R[1], 100), (std::vector<std::string>{"AcDbEntity", "AcDbText", "AcDbText"}));
  EXPECT_FALSE(Has(R[1], 72));
  EXPECT_EQ(R[2][0].Value, "MTEXT");
  EXPECT_EQ(Values(R[2], 1), (std::vector<std::string>{"first\\Psecond"}));
  EXPECT_EQ(R[3][0].Value, "MTEXT") << "no value line may hold a line break";
  EXPECT_EQ(Values(R[3], 1), (std::vector<std::string>{"ends with a break\\P"}));
  SaveAndAudit(Doc, "texts.dxf");
}

// A TEXT's justification goes out in 72 (column), 73 (row, after the
// second marker) and 11 (the alignment point, the text's position); 10 is
// the left end of its base line.  An aligned or fitted text goes out
// between its position and the end of its box.  Each comes back as it was.
TEST_F(DxfAnnotations, TextJustificationIsWrittenBack) {
  // Each row gives an alignment, the kind flags and the expected values of groups 72 and 73. Left
  // and bottom are the format's defaults with value 0, and there the group has to be absent
  // instead of being written as "0". The last two rows keep the bottom-left alignment and differ
  // by flag alone, which then decides the column value.
  const struct {
    TVxTextAlign Align;
    uint32_t Kinds;
    const char* Column;  // nullptr: no group
    const char* Row;
  } Cases[] = {
      {taBottomLeft, 1, nullptr, nullptr},
      {taBottomCenter, 1, "1", nullptr},
      {taBottomRight, 1, "2", nullptr},
      {taMiddleLeft, 1, nullptr, "2"},
      {taMiddleCenter, 1, "1", "2"},
      {taMiddleRight, 1, "2", "2"},
      {taTopLeft, 1, nullptr, "3"},
      {taTopCenter, 1, "1", "3"},
      {taTopRight, 1, "2", "3"},
      {taBottomLeft, 1 | tkfAligned, "3", nullptr},
      {taBottomLeft, 1 | tkfFit, "5", nullptr},
  };
  std::vector<TVxText*> Texts;
  for (const auto& C : Cases) {
    TVxText* T = Make<TVxText>();
    T->SetContents("Justified");
    T->SetKindsFlag(C.Kinds);
    T->SetHeight(2);
    T->SetRotation(30);
    T->SetAlignment(C.Align);
    // Texts.size() is read before the push_back, so the texts stand at x = 0, 10, 20 up to 100,
    // all with y = 5. Different places make a mix-up between records visible.
    T->SetPosition(TPoint2D{10.0 * static_cast<double>(Texts.size()), 5});
    Texts.push_back(T);
  }
  const auto R = Entities();
  ASSERT_EQ(R.size(), std::size(Cases));
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const auto& C = Cases[I];
    const TVxText* T = Texts[I];
    SCOPED_TRACE(I);
    EXPECT_EQ(R[I][0].Value, "TEXT");
    // Both halves of the record follow a marker of the same name. The row has to be in the second
    // half, the column in the first, which is why 73 is looked up in Tail and 72 is required to be
    // missing from it.
    const TGroups Tail = After(R[I], 100, "AcDbText");
    EXPECT_EQ(Values(R[I], 72),
              C.Column ? std::vector<std::string>{C.Column} : std::vector<std::string>{});
    EXPECT_EQ(Values(Tail, 73),
              C.Row ? std::vector<std::string>{C.Row} : std::vector<std::string>{});
    EXPECT_FALSE(Has(Tail, 72));
    const TPoint2DArray Box = T->Box();
    ASSERT_FALSE(Box.empty());
    const TPoint2D First{Number(R[I], 10), Number(R[I], 20)};
    if ((C.Kinds & (tkfAligned | tkfFit)) != 0) {
      // From the position to the end of the box along the base line.
      EXPECT_NEAR(First.X, T->Position().X, 1e-6);
      EXPECT_NEAR(First.Y, T->Position().Y, 1e-6);
      const double A = 30 * M_PI / 180;
      // The second point lies one box width along the base line. For the aligned case at (90, 5)
      // with a box of width w, the rotation of 30 degrees gives about (90 + 0.866 w, 5 + 0.5 w).
      EXPECT_NEAR(Number(R[I], 11), T->Position().X + T->BoxWidth() * std::cos(A), 1e-5);
      EXPECT_NEAR(Number(R[I], 21), T->Position().Y + T->BoxWidth() * std::sin(A), 1e-5);
    } else {
      // Corner 0 of the box is the left end of the base line side. For a text that is centred or
      // right-aligned it differs from the position, so this checks that the writer works the point
      // out from the box.
      EXPECT_NEAR(First.X, Box[0].X, 1e-6);
      EXPECT_NEAR(First.Y, Box[0].Y, 1e-6);
      if (C.Column || C.Row) {
        EXPECT_NEAR(Number(R[I], 11), T->Position().X, 1e-6);
        EXPECT_NEAR(Number(R[I], 21), T->Position().Y, 1e-6);
      } else {
        // With both values at their default, group 10 is already the text's position and no second
        // point is written.
        EXPECT_FALSE(Has(R[I], 11));
      }
    }
  }
  SaveAndAudit(Doc, "justified.dxf");
  // The file is read into a separate document, so the values compared below come from the file and
  // not from the entities still held in Doc.
  TVxDocument Again;
  TVxDxfReader Reader(&Again);
  ASSERT_TRUE(Reader.LoadFromFile(PathOf("justified.dxf"))) << Reader.ErrorText();
  auto* List = static_cast<TVxEntities*>(Again.Layouts()->Model()->GetEntities());
  ASSERT_EQ(List->Count(), static_cast<int32_t>(std::size(Cases)));
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(I);
    const auto* T = dynamic_cast<const TVxText*>(List->GetItem(static_cast<int32_t>(I)));
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->Alignment(), Cases[I].Align);
    EXPECT_EQ(T->KindsFlag(), Cases[I].Kinds);
    EXPECT_NEAR(T->Position().X, Texts[I]->Position().X, 1e-5);
    EXPECT_NEAR(T->Position().Y, Texts[I]->Position().Y, 1e-5);
    // The second point of an aligned or fitted text has six decimals: its
    // direction comes back to about 1e-6 degrees.
    EXPECT_NEAR(T->Rotation(), 30, 1e-5);
    EXPECT_NEAR(T->Height(), 2, 1e-5);
    // The second point was written at the text's own box width. An aligned or fitted text
    // therefore needs no stretching when it is read back, and its factor stays 1.
    EXPECT_NEAR(T->WidthFactor(), 1, 1e-5);
  }
}

TEST_F(DxfAnnotations, MTextEscapesAndSplitsWithTheRemainderLast) {
  // The backslash and both braces get a backslash in front because MTEXT gives them a meaning of
  // its own. The breaks \r\n, \n and \r each become one \P.
  EXPECT_EQ(TVxDxfWriteEntites::MTextContents("a\\b{c}\r\nd\ne\rf"), "a\\\\b\\{c\\}\\Pd\\Pe\\Pf");
  // Pieces never cut a double-byte character or an escape.
  const std::string Encoded = DxfText(std::string(249, 'x') + "中" + std::string(10, 'y'));
  const auto P = TVxDxfWriteEntites::SplitMText(Encoded, 250);
  ASSERT_EQ(P.size(), 2u);
  EXPECT_EQ(P[0], std::string(249, 'x'));
  EXPECT_EQ(P[1].size(), 12u);
  // Here the limit falls between the backslash and its P. The escape has to move whole to the
  // second piece.
  const auto Q = TVxDxfWriteEntites::SplitMText(std::string(249, 'x') + "\\P" + "z", 250);
  ASSERT_EQ(Q.size(), 2u);
  EXPECT_EQ(Q[1], "\\Pz");
  // 246 letters and an escape of seven characters make 253. The limit falls four characters into
  // the escape, so the first piece stops at 246 and the escape stays in one piece.
  const auto U = TVxDxfWriteEntites::SplitMText(std::string(246, 'x') + "\\U+1234", 250);
  ASSERT_EQ(U.size(), 2u);
  EXPECT_EQ(U[1], "\\U+1234");

  // 600 characters: two pieces of 250 in group 3 first, the last 100 in
  // group 1.
  std::string Long;
  // The text runs through the alphabet, so a shifted cut gives different pieces. It has no
  // character to escape, which makes the written pieces plain substrings of it.
  for (int I = 0; I < 600; ++I) Long += static_cast<char>('a' + I % 26);
  TVxText* T = Make<TVxText>();
  T->SetContents(Long);
  TVxText* Cjk = Make<TVxText>();
  std::string Chinese;
  // Each repeat has two double-byte characters and a backslash that is doubled when written. That
  // makes six bytes a repeat and 1200 in all, so the text needs several pieces, with cuts next to
  // characters and escapes that must not be split.
  for (int I = 0; I < 200; ++I) Chinese += "汉字\\";
  Cjk->SetContents(Chinese);
  const auto R = Entities();
  ASSERT_EQ(R.size(), 2u);
  const auto Threes = Values(R[0], 3);
  ASSERT_EQ(Threes.size(), 2u);
  EXPECT_EQ(Threes[0], Long.substr(0, 250));
  EXPECT_EQ(Threes[1], Long.substr(250, 250));
  EXPECT_EQ(Values(R[0], 1), (std::vector<std::string>{Long.substr(500)}));
  // Group 3 comes before group 1.
  size_t At3 = 0, At1 = 0;
  for (size_t I = 0; I < R[0].size(); ++I) {
    // At3 keeps the first group 3 of the record. Index 0 can stand for "not found yet" because it
    // is the record's own group 0, and the count of two pieces asserted above rules out that it
    // stays 0.
    if (R[0][I].Code == 3 && !At3) At3 = I;
    if (R[0][I].Code == 1) At1 = I;
  }
  EXPECT_LT(At3, At1);
  // This writes the file that Summary reads next, so it has to run before the call to Summary.
  SaveAndAudit(Doc, "mtext.dxf");
  // ezdxf joins the pieces back into the whole text.
  const auto M = WithPrefix(Summary(PathOf("mtext.dxf")), "mtext\t");
  ASSERT_EQ(M.size(), 2u);
  EXPECT_EQ(M[0], Long);
  // The summary gives the contents with their escapes still in place, so the expected text has two
  // backslashes where the contents had one.
  std::string Escaped;
  for (int I = 0; I < 200; ++I) Escaped += "汉字\\\\";
  EXPECT_EQ(M[1], Escaped);
}

// ---------------------------------------------------------------------------
// Hatches

namespace {

// A curve is a kind and the matching data, set separately. The two must agree, so these helpers
// set them together.
TCurve2D Seg(TPoint2D A, TPoint2D B) {
  TCurve2D C;
  C.Kind = ckSegment;
  C.Data = TSegment2D{A, B};
  return C;
}

// Angles are in degrees. CW says which way the arc is run through from S to E, so the same two
// angles can mean either half of a circle.
TCurve2D ArcCurve(TPoint2D Center, double R, double S, double E, bool CW) {
  TCurve2D C;
  C.Kind = ckArc;
  TArc2D A;
  A.Center = Center;
  A.Radius = R;
  A.StartAngle = S;
  A.EndAngle = E;
  A.IsCW = CW;
  C.Data = A;
  return C;
}

}  // namespace

TEST_F(DxfAnnotations, HatchPathsEdgesAndTheCounterClockwiseFlag) {
  TVxHatch* Poly = Make<TVxHatch>();
  TCurve2D Square;
  Square.Kind = ckVertexes;
  // The square is closed by repeating its first vertex, which makes five entries. The writer is
  // expected to drop the repeat and say "closed" with a flag instead, so the file has four
  // vertexes.
  Square.Data = TVertexes2D{{{0, 0}, 0}, {{4, 0}, 0}, {{4, 4}, 0}, {{0, 4}, 0}, {{0, 0}, 0}};
  ASSERT_TRUE(Poly->AddLoop({Square}));
  Poly->SetPatternName("ANSI31");
  Poly->SetHatchAngle(15);
  Poly->RebuildHatch();

  // The first loop must close for the hatch to have a boundary: the segment ends at (10, 0), where
  // the arc about (10, 5) starts at 270 degrees; the arc ends at 90 degrees in (10, 10), and the
  // last segment leads back to (0, 0).
  TVxHatch* Edges = Make<TVxHatch>();
  // Two segments and a counter-clockwise arc.
  ASSERT_TRUE(Edges->AddLoop(
      {Seg({0, 0}, {10, 0}), ArcCurve({10, 5}, 5, 270, 90, false), Seg({10, 10}, {0, 0})}));
  // A clockwise half circle over a segment.
  ASSERT_TRUE(Edges->AddLoop({ArcCurve({25, 0}, 5, 0, 180, true), Seg({30, 0}, {20, 0})}));
  // A full ellipse whose Y radius is the longer.
  TCurve2D El;
  // The format describes an ellipse by the end of its major axis and a ratio of the minor to the
  // major one. With radii 2 and 5 the major axis is the Y axis, so the writer cannot simply take X
  // as the major one.
  El.Kind = ckEllipse;
  TEllipse2D E;
  E.Center = {50, 0};
  E.RadiusX = 2;
  E.RadiusY = 5;
  E.StartAngle = 0;
  E.EndAngle = 360;
  El.Data = E;
  ASSERT_TRUE(Edges->AddLoop({El}));
  Edges->SetPatternName("SOLID");
  Edges->RebuildHatch();

  const auto R = Entities();
  ASSERT_EQ(R.size(), 2u);
  // The path type is a sum of bits. Both hatches have 4, and the polyline path adds 2 to it, hence
  // 6 here and 4 for the paths made of edges.
  EXPECT_EQ(Values(R[0], 92), (std::vector<std::string>{"6"}));
  const TGroups Path = After(R[0], 92, "6");
  // The three groups after the path type are: no bulges, closed, and the number of vertexes. Their
  // order matters because a reader takes them by position.
  ASSERT_GE(Path.size(), 3u);
  EXPECT_EQ(Path[0].Code, 72);
  EXPECT_EQ(Path[0].Value, "0");
  EXPECT_EQ(Path[1].Code, 73);
  EXPECT_EQ(Path[1].Value, "1");
  EXPECT_EQ(Path[2].Code, 93);
  EXPECT_EQ(Path[2].Value, "4");
  EXPECT_EQ(Values(R[0], 70)[0], "0");
  EXPECT_EQ(Values(R[0], 52), (std::vector<std::string>{"15.0"}));
  EXPECT_TRUE(Has(R[0], 78));

  EXPECT_EQ(Values(R[1], 70)[0], "1");
  EXPECT_EQ(Values(R[1], 92), (std::vector<std::string>{"4", "4", "4"}));
  // The numbers of edges in the three loops, in the order in which the loops were added.
  EXPECT_EQ(Values(R[1], 93), (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_FALSE(Has(R[1], 52));
  EXPECT_FALSE(Has(R[1], 78));
  for (int32_t Code : {75, 76, 47, 98}) EXPECT_TRUE(Has(R[1], Code)) << Code;
  // The clockwise arc: flag 0, angles mirrored.
  const auto A50 = Values(R[1], 50), A51 = Values(R[1], 51);
  // Segments have no angles, so the three values belong to the two arcs and the ellipse, in that
  // order.
  ASSERT_EQ(A50.size(), 3u);
  EXPECT_EQ(A50[0], "270");
  EXPECT_EQ(A51[0], "90");
  // The clockwise arc was given 0 to 180. Mirrored, its start is 360 - 180 = 180 and its end 360 -
  // 0 = 360. The counter-clockwise arc above keeps its 270 and 90 unchanged.
  EXPECT_EQ(A50[1], "180");
  EXPECT_EQ(A51[1], "360");
  EXPECT_EQ(A50[2], "0");
  EXPECT_EQ(A51[2], "360");
  SaveAndAudit(Doc, "hatches.dxf");
  // ezdxf reads the arcs back as they were drawn.
  const auto S = Summary(PathOf("hatches.dxf"));
  // The columns are start, end and the counter-clockwise flag. Undoing the mirroring gives 360 -
  // 360 = 0 and 360 - 180 = 180, the angles the second arc was made with.
  EXPECT_EQ(WithPrefix(S, "arc\t"), (std::vector<std::string>{"270\t90\t1", "0\t180\t0"}));
  EXPECT_EQ(WithPrefix(S, "ellipse\t"), (std::vector<std::string>{"0\t360\t1"}));
}

// ---------------------------------------------------------------------------
// Inserts and tolerances

TEST_F(DxfAnnotations, InsertNamesItsBlockAndToleranceItsDirection) {
  auto Block = std::make_unique<TVxBlock>();
  Block->SetName("Bolt");
  // The pointer is fetched before Add, and Block is not used again after it. B is what the insert
  // below refers to.
  TVxBlock* B = Block.get();
  ASSERT_TRUE(Doc.Blocks()->Add(Block));
  auto L = CreateEntity<TVxLine>(&Doc, false);
  L->SetXData(TSegment2D{{0, 0}, {1, 0}});
  ASSERT_TRUE(B->Entities()->Add(std::move(L)));
  TVxInsert* I = Make<TVxInsert>();
  I->SetBlock(B);
  I->SetPosition(TPoint2D{3, 4});
  // X alone is scaled, so the 1.0 expected in group 43 shows that the factor is not spread to the
  // other axes.
  I->SetScaleX(2);
  I->SetRotation(45);
  Make<TVxInsert>();  // without a block: left out
  TVxTolerance* Flat = Make<TVxTolerance>();
  Flat->SetContents("{\\Fgdt;j}%%v0.1%%vA");
  TVxTolerance* Turned = Make<TVxTolerance>();
  Turned->SetContents("{\\Fgdt;j}%%v0.2");
  Turned->SetRotation(90);
  const auto R = Entities();
  // Four entities were added, but the insert without a block has no name to write and gives no
  // record. The tolerances therefore follow at index 1 and 2.
  ASSERT_EQ(R.size(), 3u);
  EXPECT_EQ(R[0][0].Value, "INSERT");
  EXPECT_EQ(Values(R[0], 2), (std::vector<std::string>{"Bolt"}));
  EXPECT_EQ(Values(R[0], 41), (std::vector<std::string>{"2.0"}));
  EXPECT_EQ(Values(R[0], 43), (std::vector<std::string>{"1.0"}));
  EXPECT_EQ(Values(R[0], 50), (std::vector<std::string>{"45.0"}));
  EXPECT_EQ(R[1][0].Value, "TOLERANCE");
  EXPECT_EQ(Values(R[1], 3), (std::vector<std::string>{Doc.DimStyles()->Standard()->Name()}));
  EXPECT_FALSE(Has(R[1], 11));
  // The rotation goes out as a direction: 90 degrees is (0, 1). The cosine of a right angle in
  // floating point is not exactly zero, yet the written text has to be a plain "0.0". An unturned
  // tolerance has the default direction and leaves the groups out.
  EXPECT_EQ(Values(R[2], 11), (std::vector<std::string>{"0.0"}));
  EXPECT_EQ(Values(R[2], 21), (std::vector<std::string>{"1.0"}));
  SaveAndAudit(Doc, "inserts.dxf");
}

TEST_F(DxfAnnotations, LeaderWritesItsStyleArrowPathAndVertexes) {
  auto* Styled = AddSample<TVxLeader>();
  ASSERT_NE(Styled->DimStyle(), nullptr);
  auto* Bare = Make<TVxLeader>();
  Bare->SetPoints({{0, 0}, {5, 2.5}});
  // Without a style there is no name for group 3, and the group must be missing rather than empty.
  Bare->SetDimStyle(nullptr);
  Bare->SetShowArrow(false);
  Bare->SetSpline(true);
  Make<TVxLeader>();  // no vertexes: left out
  const auto R = Entities();
  ASSERT_EQ(R.size(), 2u);
  EXPECT_EQ(R[0][0].Value, "LEADER");
  EXPECT_EQ(Values(R[0], 100), (std::vector<std::string>{"AcDbEntity", "AcDbLeader"}));
  // The arrow flag, the spline flag and the number of vertexes come first, then three groups for
  // each vertex. The count in 76 has to match the vertexes that follow.
  const std::vector<std::pair<int32_t, std::string>> Want = {{3, Styled->DimStyle()->Name()},
                                                             {71, "1"},
                                                             {72, "0"},
                                                             {76, "3"},
                                                             {10, "2.5"},
                                                             {20, "3.25"},
                                                             {30, "0.0"},
                                                             {10, "12.75"},
                                                             {20, "9.5"},
                                                             {30, "0.0"},
                                                             {10, "18.25"},
                                                             {20, "9.5"},
                                                             {30, "0.0"}};
  // Its arrow is its style's; its arrow size, not its style's, goes with it
  // as an override of DIMASZ.
  std::vector<std::pair<int32_t, std::string>> WantAll = Want;
  // Overrides are pairs inside the braces: a 1070 that names the style setting by its group code,
  // followed by the value. Here 41 is the arrow size and 1.75 its value.
  WantAll.insert(
      WantAll.end(),
      {{1001, "ACAD"}, {1000, "DSTYLE"}, {1002, "{"}, {1070, "41"}, {1040, "1.75"}, {1002, "}"}});
  const TGroups Body = After(R[0], 100, "AcDbLeader");
  // Together with the comparison of the beginning, the equal size makes this an exact match, so a
  // further override or a stray group would fail.
  EXPECT_EQ(Body.size(), WantAll.size());
  ExpectGroupsStartWith(Body, WantAll, "styled leader");
  const TGroups BareBody = After(R[1], 100, "AcDbLeader");
  EXPECT_FALSE(Has(BareBody, 3));
  ExpectGroupsStartWith(BareBody,
                        {{71, "0"},
                         {72, "1"},
                         {76, "2"},
                         {10, "0.0"},
                         {20, "0.0"},
                         {30, "0.0"},
                         {10, "5.0"},
                         {20, "2.5"},
                         {30, "0.0"}},
                        "bare leader");
  SaveAndAudit(Doc, "leaders.dxf");
  // The columns are the number of vertexes, the arrow flag and the spline flag, the same values as
  // groups 76, 71 and 72.
  EXPECT_EQ(WithPrefix(Summary(PathOf("leaders.dxf")), "leader\t"),
            (std::vector<std::string>{"3\t1\t0", "2\t0\t1"}));
}

// ---------------------------------------------------------------------------
// Dimensions

TEST_F(DxfAnnotations, DimensionKindsTheirTypesPointsAndBlocks) {
  auto* Rot = Make<TVxDimRotated>();
  Rot->SetExtLinePoint(0, {0, 0});
  Rot->SetExtLinePoint(1, {10, 0});
  Rot->SetTextPoint({5, 5});
  Rot->SetRotation(30);
  auto* Al = Make<TVxDimAligned>();
  Al->SetExtLinePoint(0, {0, 0});
  Al->SetExtLinePoint(1, {10, 10});
  Al->SetTextPoint({3, 8});
  auto* Rad = Make<TVxDimRadial>();
  Rad->SetCenter({0, 0});
  Rad->SetChordPoint({5, 0});
  // A text place set by hand adds 128 to the dimension's type. The radial type is 4 and 32 is
  // added for the block of its own, so 164 is expected in group 70 below.
  Rad->TextProp()->SetHorizontalPosition(htpCustom);
  auto* Dia = Make<TVxDimDiametric>();
  Dia->SetCenter({0, 0});
  Dia->SetChordPoint({10, 0});
  Add(TVxDimRadialLarge::Sample(&Doc));
  const TGroups G = ParseGroups(WriteDxf(Doc));
  const auto R = Entities(G);
  ASSERT_EQ(R.size(), 5u);
  EXPECT_EQ(Values(R[0], 70), (std::vector<std::string>{"32"}));
  EXPECT_EQ(Values(R[0], 50), (std::vector<std::string>{"30.0"}));
  EXPECT_EQ(Values(R[0], 100),
            (std::vector<std::string>{"AcDbEntity", "AcDbDimension", "AcDbAlignedDimension",
                                      "AcDbRotatedDimension"}));
  EXPECT_EQ(Values(R[0], 13), (std::vector<std::string>{"0.0"}));
  EXPECT_EQ(Values(R[0], 14), (std::vector<std::string>{"10.0"}));
  EXPECT_EQ(Values(R[1], 70), (std::vector<std::string>{"33"}));
  EXPECT_EQ(Values(R[2], 70), (std::vector<std::string>{"164"}));
  // A diameter is given by two opposite points of the circle. 15 is the chord point (10, 0), and
  // 10 is its mirror image through the centre (0, 0), so (-10, 0).
  EXPECT_EQ(Values(R[3], 10), (std::vector<std::string>{"-10.0"}));
  EXPECT_EQ(Values(R[3], 20), (std::vector<std::string>{"0.0"}));
  EXPECT_EQ(Values(R[3], 15), (std::vector<std::string>{"10.0"}));
  EXPECT_EQ(Values(R[3], 100).back(), "AcDbDiametricDimension");
  EXPECT_EQ(R[4][0].Value, "LARGE_RADIAL_DIMENSION");
  EXPECT_TRUE(Has(R[4], 42));
  EXPECT_TRUE(Has(R[4], 11)) << "the text place of the last rebuild";
  // One anonymous block each, named in order, holding the drawn parts.
  for (size_t I = 0; I < R.size(); ++I) {
    // The index starts at 0 and the block names at 1, so the first dimension has *D1 and the fifth
    // *D5. The name in the entity must lead to an entry in the block table.
    const std::string Name = "*D" + std::to_string(I + 1);
    EXPECT_EQ(Values(R[I], 2), (std::vector<std::string>{Name}));
    const TGroups Rec = Record(G, 2, Name);
    EXPECT_EQ(Values(Rec, 0), (std::vector<std::string>{"BLOCK_RECORD"}));
  }
  // The large radial dimension's class is declared.
  EXPECT_FALSE(Record(G, 1, "LARGE_RADIAL_DIMENSION").empty());
  // This drawing has no arc length dimension, so its class must not be declared. The class entries
  // follow what the drawing contains.
  EXPECT_TRUE(Record(G, 1, "ARC_DIMENSION").empty());
  SaveAndAudit(Doc, "dims.dxf");
}

// A dimension drawn before its style changed writes its block as the style
// now draws it: the text of the block at the new overall scale and height.
TEST_F(DxfAnnotations, DimensionBlockFollowsAChangeOfItsStyle) {
  auto* Rot = Make<TVxDimRotated>();
  Rot->SetExtLinePoint(0, {0, 0});
  Rot->SetExtLinePoint(1, {100, 0});
  Rot->SetTextPoint({50, -20});
  TVxDimStyle* Style = Doc.DimStyles()->Standard();
  // Each call writes the whole drawing again, because the check is on what the writer draws at
  // that moment. It finds the BLOCK named *D1 and returns the height, group 40, of the first text
  // before its ENDBLK.
  const auto BlockTextHeight = [&] {
    const TGroups G = ParseGroups(WriteDxf(Doc));
    for (size_t I = 0; I + 1 < G.size(); ++I) {
      if (G[I].Code != 0 || G[I].Value != "BLOCK") continue;
      const TGroups Head = Record(G, 0, "BLOCK", I);
      // Other blocks are passed over by name, since several of them may come before the
      // dimension's block.
      if (Values(Head, 2) != std::vector<std::string>{"*D1"}) continue;
      for (size_t J = I + 1; J < G.size() && G[J].Value != "ENDBLK"; ++J)
        if (G[J].Code == 0 && (G[J].Value == "TEXT" || G[J].Value == "MTEXT"))
          return std::stod(Values(Record(G, 0, G[J].Value, J), 40).at(0));
    }
    ADD_FAILURE() << "no text in the block *D1";
    return 0.0;
  };
  EXPECT_DOUBLE_EQ(BlockTextHeight(), 2.5);
  // The test changes the style and nothing else, without touching the dimension. The height is the
  // style's text height times the overall scale: 2.5 * 3 = 7.5, and after the next change 2 * 3 =
  // 6.
  Style->SetOverallScale(3);
  EXPECT_DOUBLE_EQ(BlockTextHeight(), 7.5);
  Style->TextProp()->SetTextHeight(2);
  EXPECT_DOUBLE_EQ(BlockTextHeight(), 6);
}

TEST_F(DxfAnnotations, OrdinateArcLengthAndAngularKindsTheirTypesAndPoints) {
  AddSample<TVxDimOrdinate>();  // along X
  auto* OrdY = AddSample<TVxDimOrdinate>();
  OrdY->SetUseXAxis(false);
  // An ordinate's text goes with its leader: no custom flag.
  OrdY->TextProp()->SetHorizontalPosition(htpCustom);
  auto* Arc = AddSample<TVxDimArcLength>();
  auto* ArcCustom = AddSample<TVxDimArcLength>();
  ArcCustom->TextProp()->SetHorizontalPosition(htpCustom);
  auto* Three = AddSample<TVxDim3PointAngular>();
  auto* Two = AddSample<TVxDim2LineAngular>();
  const TGroups G = ParseGroups(WriteDxf(Doc));
  const auto R = Entities(G);
  ASSERT_EQ(R.size(), 6u);
  const std::vector<std::string> Names = {"DIMENSION",     "DIMENSION", "ARC_DIMENSION",
                                          "ARC_DIMENSION", "DIMENSION", "DIMENSION"};
  // 70: the type code and 32; the arc length shares 5 with the three-point
  // angle in these versions; 64 an X ordinate, 128 a custom text place.
  const std::vector<std::string> Types = {"102", "38", "37", "165", "37", "34"};
  const std::vector<std::string> Markers = {
      "AcDbOrdinateDimension", "AcDbOrdinateDimension",      "AcDbArcDimension",
      "AcDbArcDimension",      "AcDb3PointAngularDimension", "AcDb2LineAngularDimension"};
  for (size_t I = 0; I < R.size(); ++I) {
    EXPECT_EQ(R[I][0].Value, Names[I]) << I;
    EXPECT_EQ(Values(R[I], 70), (std::vector<std::string>{Types[I]})) << I;
    EXPECT_EQ(Values(R[I], 100),
              (std::vector<std::string>{"AcDbEntity", "AcDbDimension", Markers[I]}))
        << I;
    EXPECT_EQ(Values(R[I], 2), (std::vector<std::string>{"*D" + std::to_string(I + 1)})) << I;
    EXPECT_TRUE(Has(R[I], 11)) << I << ": the text place of the last rebuild";
  }

  // Ordinate: 10 the origin, 13 the feature, 14 the leader end.
  EXPECT_EQ(Values(R[0], 10), (std::vector<std::string>{"1.25"}));
  EXPECT_EQ(Values(R[0], 20), (std::vector<std::string>{"2.5"}));
  ExpectGroupsStartWith(
      After(R[0], 100, "AcDbOrdinateDimension"),
      {{13, "13.75"}, {23, "22.5"}, {33, "0.0"}, {14, "18.5"}, {24, "1.75"}, {34, "0.0"}},
      "ordinate");
  // The sample agrees with its style in all settings, so no extended data is written.
  EXPECT_FALSE(Has(R[0], 1001));

  // Arc length: 10 the arc point; 40 and 41 the directions of the ends in
  // radians, 16 and 17 the ends of the dimension arc.
  EXPECT_EQ(Values(R[2], 10), (std::vector<std::string>{"17.75"}));
  EXPECT_EQ(Values(R[2], 20), (std::vector<std::string>{"14.5"}));
  // 71 of the frame is the text attachment, the arc dimension's own says
  // that the leader is shown.
  EXPECT_EQ(Values(R[2], 71), (std::vector<std::string>{"5", "1"}));
  const TGroups ArcPart = After(R[2], 100, "AcDbArcDimension");
  // Where the expected value is taken from the record itself, this call checks just the codes and
  // their order. The calculated numbers are compared below with a tolerance. at(0) throws if such
  // a group is missing, which also fails the test.
  ExpectGroupsStartWith(ArcPart,
                        {{13, "16.5"},
                         {23, "5.75"},
                         {33, "0.0"},
                         {14, "2.25"},
                         {24, "15.5"},
                         {34, "0.0"},
                         {15, "4.5"},
                         {25, "3.25"},
                         {35, "0.0"},
                         {40, Values(ArcPart, 40).at(0)},
                         {41, Values(ArcPart, 41).at(0)},
                         {71, "1"},
                         {16, Values(ArcPart, 16).at(0)},
                         {26, Values(ArcPart, 26).at(0)},
                         {36, "0.0"},
                         {17, Values(ArcPart, 17).at(0)},
                         {27, Values(ArcPart, 27).at(0)},
                         {37, "0.0"}},
                        "arc length");
  // The centre is (4.5, 3.25) and the ends of the measured arc give the directions, about 0.205
  // and 1.752 radians. The radius is the distance to the arc point, about 17.38, not that of the
  // measured arc. The first end of the dimension arc is thus near (21.516, 6.795).
  const double A1 = std::atan2(5.75 - 3.25, 16.5 - 4.5);
  const double A2 = std::atan2(15.5 - 3.25, 2.25 - 4.5);
  const double Radius = std::hypot(17.75 - 4.5, 14.5 - 3.25);
  EXPECT_NEAR(Number(ArcPart, 40), A1, 1e-6);
  EXPECT_NEAR(Number(ArcPart, 41), A2, 1e-6);
  EXPECT_NEAR(Number(ArcPart, 16), 4.5 + Radius * std::cos(A1), 1e-6);
  EXPECT_NEAR(Number(ArcPart, 26), 3.25 + Radius * std::sin(A1), 1e-6);
  EXPECT_NEAR(Number(ArcPart, 17), 4.5 + Radius * std::cos(A2), 1e-6);
  EXPECT_NEAR(Number(ArcPart, 27), 3.25 + Radius * std::sin(A2), 1e-6);

  // Three points: 10 the arc point, 13 and 14 the legs, 15 the vertex.
  // (The rebuild moved the arc points to a third of their angles.)
  EXPECT_EQ(Values(R[4], 10), (std::vector<std::string>{DxfFloat(Three->ArcPoint().X)}));
  EXPECT_EQ(Values(R[4], 20), (std::vector<std::string>{DxfFloat(Three->ArcPoint().Y)}));
  EXPECT_EQ(After(R[4], 100, "AcDb3PointAngularDimension").size(), 9u);
  ExpectGroupsStartWith(After(R[4], 100, "AcDb3PointAngularDimension"),
                        {{13, "18.5"},
                         {23, "6.75"},
                         {33, "0.0"},
                         {14, "-4.25"},
                         {24, "13.5"},
                         {34, "0.0"},
                         {15, "3.5"},
                         {25, "2.25"},
                         {35, "0.0"}},
                        "three points");

  // Two lines: line 1 from 13 to 14, line 2 from 15 to 10, 16 the arc
  // point; each point under its own code.
  EXPECT_EQ(Values(R[5], 10), (std::vector<std::string>{"7.75"}));
  EXPECT_EQ(Values(R[5], 20), (std::vector<std::string>{"14.25"}));
  // Four points of three groups each. The exact count shows that nothing else follows, neither a
  // repeated point nor an override.
  EXPECT_EQ(After(R[5], 100, "AcDb2LineAngularDimension").size(), 12u);
  ExpectGroupsStartWith(After(R[5], 100, "AcDb2LineAngularDimension"),
                        {{13, "2.5"},
                         {23, "1.25"},
                         {33, "0.0"},
                         {14, "12.5"},
                         {24, "3.75"},
                         {34, "0.0"},
                         {15, "3.25"},
                         {25, "4.5"},
                         {35, "0.0"},
                         {16, DxfFloat(Two->ArcPoint().X)},
                         {26, DxfFloat(Two->ArcPoint().Y)},
                         {36, "0.0"}},
                        "two lines");

  // The arc-length dimension's class is declared.
  EXPECT_FALSE(Record(G, 1, "ARC_DIMENSION").empty());
  SaveAndAudit(Doc, "dims2.dxf");

  // ezdxf measures what the dimensions measure: the ordinate's feature
  // from the origin, both angles (the two lines' legs as they were drawn).
  const auto S = Summary(PathOf("dims2.dxf"));
  const auto D = WithPrefix(S, "dim\t");
  ASSERT_EQ(D.size(), 6u);
  // The feature at (13.75, 22.5) less the origin (1.25, 2.5) is (12.5, 20). The summary gives both
  // parts of the offset, so the ordinate along Y shows the same line.
  EXPECT_EQ(D[0], "DIMENSION\t6\t12.500000,20.000000");
  EXPECT_EQ(D[1], "DIMENSION\t6\t12.500000,20.000000");
  // The piece cut out still begins with the tab, which stod skips as white space.
  auto Measured = [](const std::string& Line) { return std::stod(Line.substr(Line.rfind('\t'))); };
  EXPECT_EQ(D[2].substr(0, D[2].rfind('\t')), "ARC_DIMENSION\t5");
  // As an angle: the arc's sweep, the measurement over the radius.
  const double ArcRadius = std::hypot(16.5 - 4.5, 5.75 - 3.25);
  EXPECT_NEAR(Measured(D[2]), Arc->Measurement() / ArcRadius * 180 / M_PI, 1e-4);
  EXPECT_EQ(D[4].substr(0, D[4].rfind('\t')), "DIMENSION\t5");
  EXPECT_NEAR(Measured(D[4]), Three->Measurement(), 1e-4);
  EXPECT_EQ(D[5].substr(0, D[5].rfind('\t')), "DIMENSION\t2");
  // A measurement of zero on both sides would pass the comparison below without showing anything.
  ASSERT_GT(Two->Measurement(), 0);
  EXPECT_NEAR(Measured(D[5]), Two->Measurement(), 1e-4);
  EXPECT_EQ(WithPrefix(S, "legs\t"),
            (std::vector<std::string>{"2.5,1.25 12.5,3.75 3.25,4.5 7.75,14.25"}));
}

TEST_F(DxfAnnotations, TwoLineAngleReadsBackAsDrawnWhicheverWayItsLinesRun) {
  // Lines drawn towards the vertex as well as away from it: the legs come
  // back as drawn, each point under its own code.
  struct TCase {
    TPoint2D S1, E1, S2, E2;
  };
  // In the first three cases the lines meet at the origin: both run away from it, both run towards
  // it, then one of each. In the last they cross at the origin halfway along. A writer that put
  // the points in a fixed order from the vertex would fail at least one of them.
  const std::vector<TCase> Cases = {
      {{0, 0}, {10, 0}, {0, 0}, {0, 10}},
      {{10, 0}, {0, 0}, {0, 10}, {0, 0}},
      {{10, 0}, {0, 0}, {0, 0}, {0, 10}},
      {{-5, -5}, {5, 5}, {6, -6}, {-6, 6}},
  };
  for (const TCase& C : Cases) {
    auto* D = Make<TVxDim2LineAngular>();
    D->SetExtLine1StartPoint(C.S1);
    D->SetExtLine1EndPoint(C.E1);
    D->SetExtLine2StartPoint(C.S2);
    D->SetExtLine2EndPoint(C.E2);
    D->SetArcPoint({3, 4});
  }
  SaveAndAudit(Doc, "legs.dxf");
  auto P = [](const TPoint2D& X) {
    char B[64];
    // %g leaves out trailing zeros, so 10 is "10" and 2.5 is "2.5", which is how the summary
    // prints the points.
    std::snprintf(B, sizeof B, "%g,%g", X.X, X.Y);
    return std::string(B);
  };
  std::vector<std::string> Want;
  for (const TCase& C : Cases)
    Want.push_back(P(C.S1) + " " + P(C.E1) + " " + P(C.S2) + " " + P(C.E2));
  EXPECT_EQ(WithPrefix(Summary(PathOf("legs.dxf")), "legs\t"), Want);
}

TEST_F(DxfAnnotations, DimensionSettingsThatDifferFromTheStyleAreExtendedData) {
  auto* Same = Make<TVxDimRadial>();
  Same->SetCenter({0, 0});
  Same->SetChordPoint({5, 0});
  auto* Height = Make<TVxDimRadial>();
  Height->SetCenter({0, 0});
  Height->SetChordPoint({6, 0});
  ASSERT_NE(Height->DimStyle(), nullptr);
  // The height is set relative to the style's own, so the two differ whatever the style holds.
  Height->TextProp()->SetTextHeight(Height->DimStyle()->TextProp()->TextHeight() + 1);
  auto* Dot = Make<TVxDimAligned>();
  Dot->SetExtLinePoint(0, {0, 0});
  Dot->SetExtLinePoint(1, {10, 0});
  Dot->SetTextPoint({5, 5});
  // If the style already had another first arrow, the dot might not count as a difference. The
  // assertion keeps the case meaningful.
  ASSERT_EQ(Dot->DimStyle()->ArrowsProp()->ArrowFirst(), dakClosedFilled);
  Dot->ArrowsProp()->SetArrowFirst(dakDot);
  const TGroups G = ParseGroups(WriteDxf(Doc));
  const auto R = Entities(G);
  ASSERT_EQ(R.size(), 3u);
  EXPECT_FALSE(Has(R[0], 1001));
  const std::string H = DxfGeneralFloat(Height->TextProp()->TextHeight());
  const TGroups X = After(R[1], 1001, "ACAD");
  const std::vector<std::pair<int32_t, std::string>> Want = {
      {1000, "DSTYLE"}, {1002, "{"}, {1070, "140"}, {1040, H}, {1002, "}"}};
  // The exact size matters: the changed text height must be the one override, with all settings
  // that equal the style's left out. 140 is the style's group code for the text height.
  ASSERT_EQ(X.size(), Want.size());
  for (size_t I = 0; I < Want.size(); ++I) {
    EXPECT_EQ(X[I].Code, Want[I].first);
    EXPECT_EQ(X[I].Value, Want[I].second);
  }
  // The dot arrow: its block's handle when the block exists, and 173 "1".
  const std::vector<std::string> Codes = Values(After(R[2], 1001, "ACAD"), 1070);
  EXPECT_NE(std::find(Codes.begin(), Codes.end(), "173"), Codes.end());
  // Every drawing holds the arrow blocks.
  const TGroups DotRec = Record(G, 2, "_Dot");
  ASSERT_FALSE(DotRec.empty());
  ASSERT_EQ(Values(DotRec, 0)[0], "BLOCK_RECORD");
  EXPECT_NE(std::find(Codes.begin(), Codes.end(), "343"), Codes.end());
  // The handle refers to the block's table entry, read from the BLOCK_RECORD found above. A single
  // 1005 is expected because the second arrow still follows the style.
  EXPECT_EQ(Values(After(R[2], 1001, "ACAD"), 1005),
            (std::vector<std::string>{Values(DotRec, 5)[0]}));
  SaveAndAudit(Doc, "overrides.dxf");
}

// ---------------------------------------------------------------------------
// Blocks

// The names of the BLOCK entries in file order.
std::vector<std::string> BlockOrder(const TGroups& G) {
  std::vector<std::string> R;
  // A block's name is the group 2 directly after the marker "AcDbBlockBegin". Inserts and table
  // entries have names in group 2 as well, and the check of the group before it keeps them out.
  for (size_t I = 1; I < G.size(); ++I)
    if (G[I].Code == 2 && G[I - 1].Code == 100 && G[I - 1].Value == "AcDbBlockBegin")
      R.push_back(G[I].Value);
  return R;
}

size_t IndexOf(const std::vector<std::string>& V, const std::string& S) {
  // A name that is missing gives V.size(), which would satisfy a "comes after" comparison. Callers
  // therefore check the index against the size before they compare positions.
  return static_cast<size_t>(std::find(V.begin(), V.end(), S) - V.begin());
}

TEST_F(DxfAnnotations, BlocksComeBeforeTheBlocksAndLayoutsThatReferToThem) {
  // Outer refers to Inner, which the table lists later; a numbered paper
  // layout and a dimension in Inner refer to blocks too.
  auto Outer = std::make_unique<TVxBlock>();
  // The block that refers is added first on purpose. Written in table order, Outer would come
  // before the Inner it needs.
  Outer->SetName("Outer");
  TVxBlock* O = Outer.get();
  ASSERT_TRUE(Doc.Blocks()->Add(Outer));
  auto Inner = std::make_unique<TVxBlock>();
  Inner->SetName("Inner");
  TVxBlock* In = Inner.get();
  ASSERT_TRUE(Doc.Blocks()->Add(Inner));
  auto Dim = TVxDimRadial::Sample(&Doc);
  ASSERT_TRUE(In->Entities()->Add(std::move(Dim)));
  auto Ref = CreateEntity<TVxInsert>(&Doc, false);
  Ref->SetBlock(In);
  ASSERT_TRUE(O->Entities()->Add(std::move(Ref)));
  // Layout 0 is the model and 1 the first paper layout, whose contents go into the ENTITIES
  // section. A third layout is needed to have one whose contents are written in a block, here
  // *Paper_Space0.
  ASSERT_GE(Doc.Layouts()->Count(), 3);
  TVxLayout* Second = Doc.Layouts()->GetItem(2);
  TVxViewPort* VP = Second->GetViewPort();
  ASSERT_NE(VP, nullptr);
  if (!VP->IsValid()) VP->SetCenterAndSize(TPoint2D{100, 100}, 80, 60);
  // This completes the chain: the paper layout refers to Outer, Outer to Inner, and Inner holds
  // the dimension drawn by *D1. The order in the file has to be the reverse, *D1, Inner, Outer,
  // *Paper_Space0.
  Make<TVxInsert>(static_cast<TVxEntities*>(Second->GetEntities()))->SetBlock(O);
  const TGroups G = ParseGroups(WriteDxf(Doc));
  const auto Order = BlockOrder(G);
  const size_t AtInner = IndexOf(Order, "Inner"), AtOuter = IndexOf(Order, "Outer");
  const size_t AtDim = IndexOf(Order, "*D1"), AtPaper = IndexOf(Order, "*Paper_Space0");
  ASSERT_LT(AtOuter, Order.size());
  ASSERT_LT(AtPaper, Order.size());
  ASSERT_LT(AtDim, Order.size()) << "the dimension inside a block has its block";
  EXPECT_LT(AtDim, AtInner);
  EXPECT_LT(AtInner, AtOuter);
  EXPECT_LT(AtOuter, AtPaper);
  // The dimension block: flag 1, the drawn parts inside.
  size_t At = 0;
  while (At < G.size() && !(G[At].Code == 3 && G[At].Value == "*D1")) ++At;
  ASSERT_LT(At + 1, G.size());
  EXPECT_NE(G[At + 1].Value, "ENDBLK") << "the block holds the dimension's parts";
  SaveAndAudit(Doc, "order.dxf");
}

TEST_F(DxfAnnotations, CustomTextPlaceIsNoJustificationOfTheFormat) {
  TVxDimStyle* Style = Doc.ActiveDimStyle();
  ASSERT_NE(Style, nullptr);
  Style->TextProp()->SetHorizontalPosition(htpCustom);
  const TGroups G = ParseGroups(WriteDxf(Doc));
  // The format has no value for a place set by hand, so the header falls back to 0. A
  // justification it does know, such as the second extension line, is written with its own number.
  EXPECT_EQ(HeaderVar(G, "$DIMJUST")[0].Value, "0");
  Style->TextProp()->SetHorizontalPosition(htpSecondExtensionLine);
  // The drawing is written again, since G still holds the groups from before the change.
  EXPECT_EQ(HeaderVar(ParseGroups(WriteDxf(Doc)), "$DIMJUST")[0].Value, "2");
}

TEST_F(DxfAnnotations, RadiusAndDiameterGiveTheLeaderEndTheJoggedRadiusItsTextPlace) {
  // Group 11/21 of a radius or a diameter is the end of its leader,
  // LeaderLen beyond the chord point away from the centre (the reader takes
  // the leader length from it), wherever the text stands.
  struct TCase {
    bool Diametric;
    TPoint2D Center, Chord;
    double LeaderLen;
    TPoint2D End;
  };
  // The first end is 10 + 5 = 15 along X. The second has a negative length, so it goes back
  // towards the centre: 9 - 3 = 6. In the third the direction is (0.6, 0.8), and five units of it
  // added to (6, 8) give (9, 12).
  const TCase Cases[] = {
      {false, {0, 0}, {10, 0}, 5, {15, 0}},
      {false, {1, 1}, {1, 9}, -3, {1, 6}},
      {true, {0, 0}, {6, 8}, 5, {9, 12}},
  };
  const auto Apart = [](const TPoint2D& A, const TPoint2D& B) {
    return std::fabs(A.X - B.X) > 1e-3 || std::fabs(A.Y - B.Y) > 1e-3;
  };
  for (const TCase& C : Cases) {
    TVxDimRadial* D = C.Diametric ? Make<TVxDimDiametric>() : Make<TVxDimRadial>();
    // The three setters are made as one update, so the dimension's text position is read below
    // with all of them in place.
    D->BeginUpdate();
    D->SetCenter(C.Center);
    D->SetChordPoint(C.Chord);
    D->SetLeaderLen(C.LeaderLen);
    D->EndUpdate();
    // The text's own place differs, or the case would prove nothing.
    ASSERT_TRUE(Apart(D->GetTextPosition(), C.End));
  }
  // The jogged radius: its stored text place (grip 3), not the insertion
  // point of its text.
  auto* Jogged = dynamic_cast<TVxDimRadialLarge*>(Add(TVxDimRadialLarge::Sample(&Doc)));
  ASSERT_NE(Jogged, nullptr);
  TVxGripPointArray Grips;
  Jogged->GetGripPoints(Grips);
  ASSERT_GT(Grips.size(), 3u);
  const TPoint2D TextAt = Grips[3].Point;
  ASSERT_TRUE(Apart(Jogged->GetTextPosition(), TextAt));
  const auto R = Entities();
  ASSERT_EQ(R.size(), std::size(Cases) + 1);
  // A lambda that returns a value cannot use ASSERT, so a missing group is reported by EXPECT and
  // a point of invalid coordinates is returned in place of reading past the end.
  const auto Point11 = [](const TGroups& Rec) {
    const auto X = Values(Rec, 11), Y = Values(Rec, 21);
    EXPECT_EQ(X.size(), 1u);
    EXPECT_EQ(Y.size(), 1u);
    return X.size() == 1 && Y.size() == 1 ? TPoint2D{std::stod(X[0]), std::stod(Y[0])}
                                          : TPoint2D{InvalidValue, InvalidValue};
  };
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(I);
    EXPECT_FALSE(Apart(Point11(R[I]), Cases[I].End));
  }
  // The jogged radius was added after the cases, so its record is the last one.
  EXPECT_FALSE(Apart(Point11(R.back()), TextAt));
}

// ---------------------------------------------------------------------------
// A drawing of every kind

TEST_F(DxfAnnotations, EveryKindIsWrittenAndEzdxfCountsThemPerLayout) {
  TVxLayout* Paper = Doc.Layouts()->GetItem(1);
  TVxViewPort* VP = Paper->GetViewPort();
  ASSERT_NE(VP, nullptr);
  if (!VP->IsValid()) VP->SetCenterAndSize(TPoint2D{100, 100}, 80, 60);
  auto* PaperList = static_cast<TVxEntities*>(Paper->GetEntities());
  // Both layouts get a sample of each registered kind. A newly registered kind is covered without
  // a change here, provided the summary and the writer count it alike.
  for (const TVxEntityKindInfo& Kind : RegisteredEntityKinds()) {
    ASSERT_TRUE(Model()->Add(Kind.Sample(&Doc))) << Kind.Name;
    ASSERT_TRUE(PaperList->Add(Kind.Sample(&Doc))) << Kind.Name;
  }
  // A dimension inside a block: its anonymous block is written too.
  auto Block = std::make_unique<TVxBlock>();
  Block->SetName("WithDim");
  TVxBlock* B = Block.get();
  ASSERT_TRUE(Doc.Blocks()->Add(Block));
  ASSERT_TRUE(B->Entities()->Add(TVxDimRadial::Sample(&Doc)));
  TVxInsert* I = Make<TVxInsert>();
  I->SetBlock(B);
  const TGroups G = ParseGroups(WriteDxf(Doc));
  // What the writer put into each layout, by kind (vertexes and sequence
  // ends belong to their polyline): ENTITIES by owner, the numbered paper
  // layouts' contents in their blocks.
  const TVxDxfPaperNames Names = DxfPaperSpaceNames(&Doc);
  std::map<std::string, std::string> LayoutOfBlock;
  // The names are indexed by layout, and index 0 is the model. The map leads from a block's name
  // back to the layout whose contents it holds, because the summary counts by layout name.
  for (size_t L = 0; L < Names.Names.size(); ++L)
    LayoutOfBlock[Names.Names[L]] =
        L == 0 ? std::string("Model") : Doc.Layouts()->GetItem(static_cast<int32_t>(L))->Name();
  std::map<std::string, int> Written;
  const std::string ModelHandle = Values(Record(G, 2, "*Model_Space"), 5)[0];
  // The three strings are the state of the scan: the section, the record and the block that the
  // current group belongs to. They are updated at the top of the loop, before the group is judged.
  std::string Section, Kind, InBlock;
  for (size_t At = 1; At < G.size(); ++At) {
    if (G[At - 1].Code == 0 && G[At - 1].Value == "SECTION") Section = G[At].Value;
    if (G[At].Code == 0) Kind = G[At].Value;
    if (G[At].Code == 2 && G[At - 1].Value == "AcDbBlockBegin") InBlock = G[At].Value;
    // An entity is counted at its owner, a group 330 directly after the handle in group 5.
    // References elsewhere in a record use 330 too, and the check of the group before it keeps
    // them from counting twice.
    if (G[At].Code != 330 || G[At - 1].Code != 5 || Kind == "VERTEX" || Kind == "SEQEND" ||
        Kind == "BLOCK" || Kind == "ENDBLK")
      continue;
    // This section holds the model and the first paper layout, so an owner other than the model
    // means Paper. In the BLOCKS section the name of the enclosing block decides, and contents of
    // ordinary blocks are not counted.
    if (Section == "ENTITIES")
      ++Written[(G[At].Value == ModelHandle ? std::string("Model") : Paper->Name()) + "\t" + Kind];
    else if (Section == "BLOCKS" && InBlock.starts_with("*Paper_Space"))
      ++Written[LayoutOfBlock[InBlock] + "\t" + Kind];
  }
  // The insert of the block and one of each registered kind at least.
  EXPECT_GE(Written["Model\tINSERT"], 2);
  EXPECT_EQ(Written[Paper->Name() + "\tVIEWPORT"], VP->Visible() ? 2 : 1);
  const std::string Path = PathOf("every.dxf");
  {
    // The braces end the writer's life before the audit and the summary open the file.
    TVxDxfWriter W(&Doc);
    W.Version = 2;
    ASSERT_TRUE(W.SaveToFile(Path));
  }
  const auto [Status, Report] = AuditFiles({Path});
  EXPECT_EQ(Status, 0) << Report;
  std::map<std::string, int> Read;
  for (const std::string& L : WithPrefix(Summary(Path), "count\t")) {
    // The number follows the last tab, and what stands before it is the layout and the kind, the
    // same form as the keys of Written.
    const size_t Tab = L.find_last_of('\t');
    Read[L.substr(0, Tab)] = std::stoi(L.substr(Tab + 1));
  }
  // The written file holds different handles, but the same entities.
  std::map<std::string, int> WrittenAgain;
  // Looking up a key with [] creates it with 0, as the checks above may have done. Such entries
  // are left out here.
  for (const auto& [K, N] : Written)
    if (N > 0) WrittenAgain[K] = N;
  // The two loops compare in both directions. A kind missing on one side reads as 0 there, so both
  // a lost entity and an additional one fail, with the layout and kind in the message.
  for (const auto& [K, N] : WrittenAgain) EXPECT_EQ(Read[K], N) << K;
  for (const auto& [K, N] : Read) EXPECT_EQ(WrittenAgain[K], N) << K;
  // Every kind is among them, in both layouts: seven dimension kinds are
  // DIMENSIONs (aligned, rotated, radial, diametric, ordinate and both
  // angles), two have entities of their own.
  for (const std::string& L : {std::string("Model"), Paper->Name()}) {
    EXPECT_EQ(Read[L + "\tDIMENSION"], 7) << L;
    for (const char* K : {"ARC_DIMENSION", "LARGE_RADIAL_DIMENSION", "LEADER", "TOLERANCE"})
      EXPECT_EQ(Read[L + "\t" + K], 1) << L << " " << K;
    for (const char* K : {"MTEXT", "HATCH"}) EXPECT_GE(Read[L + "\t" + K], 1) << L << " " << K;
  }
}

TEST_F(DxfAnnotations, DrawingOfTheNewerDimensionsAndLeadersAuditsClean) {
  ASSERT_TRUE(Doc.LoadFromXmlFile(SourceFile("tools/vxrun/tests/data/dim2.xml")));
  const std::string Path = PathOf("dim2.dxf");
  {
    TVxDxfWriter W(&Doc);
    W.Version = 2;
    ASSERT_TRUE(W.SaveToFile(Path));
  }
  const auto [Status, Report] = AuditFiles({Path});
  EXPECT_EQ(Status, 0) << Report;
  const auto S = Summary(Path);
  const auto Counts = WithPrefix(S, "count\tModel\t");
  // The entries are whole lines with the count at the end, so a wrong number fails just like a
  // missing kind.
  for (const char* K : {"ARC_DIMENSION\t1", "DIMENSION\t3", "LEADER\t2"})
    EXPECT_NE(std::find(Counts.begin(), Counts.end(), K), Counts.end()) << K;
  // The fitted leader without arrowheads keeps both flags.
  EXPECT_EQ(WithPrefix(S, "leader\t"), (std::vector<std::string>{"3\t1\t0", "4\t0\t1"}));
}

}  // namespace
