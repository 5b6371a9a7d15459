// The geometric tolerance entity and its contents string: parsing and
// formatting with the fallbacks of unparsable lines, the frame layout, the
// position setter that moves the children, edits and the block-reference
// wrapping question.
#include <gtest/gtest.h>

#include <cmath>

#include "EntityTestUtil.h"
#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxBlocks.h"
#include "VxInsert.h"
#include "VxLine.h"
#include "VxText.h"
#include "VxTolerance.h"
#include "geometry/VxGeo2D.h"
#include "util/VxError.h"

namespace {

// One row of six cells parted by %%v: symbol j, a tolerance of 0.1 between the signs n and m, an
// empty second tolerance, and the datums A, B and C. The two ^J at the end leave the remaining
// lines empty.
const std::string Example = "{\\Fgdt;j}%%v{\\Fgdt;n}0.1{\\Fgdt;m}%%v%%vA%%vB%%vC^J^J";

// Keeps a document and its model layout, which the tests fill through AddTolerance. Model is
// borrowed from Doc and must not be used after it.
class ToleranceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    Model = Doc.Layouts()->Model();
  }
  TVxTolerance* AddTolerance(const std::string& Contents, double H = 2.5, TPoint2D P = {0, 0}) {
    auto T = CreateEntity<TVxTolerance>(&Doc, false);
    // Groups the setters, so contents, height and position are all in place when the update ends.
    T->BeginUpdate();
    T->SetContents(Contents);
    T->SetTextHeight(H);
    T->SetPosition(P);
    T->EndUpdate();
    // Taken before the move below, which leaves T null.
    TVxTolerance* Raw = T.get();
    std::unique_ptr<TVxObject> Obj = std::move(T);
    EXPECT_TRUE(Model->AddEntity(Obj));
    Raw->Update(nullptr);
    return Raw;
  }
  // Picks the texts out of the children in their order, passing over the frame's lines. The
  // pointers are borrowed, so fetch them again after an edit that rebuilds the children.
  static std::vector<const TVxText*> Texts(const TVxTolerance& T) {
    std::vector<const TVxText*> R;
    for (const auto& E : T.Children())
      if (auto* X = dynamic_cast<const TVxText*>(E.get())) R.push_back(X);
    return R;
  }

  TVxDocument Doc;
  TVxLayout* Model = nullptr;
};

}  // namespace

TEST(GeoTolString, ExampleParsesAndFormatsBack) {
  TVxGeoTolData D;
  StrToGeoTolData(Example, D);
  EXPECT_EQ(D.Sym1, 'j');
  EXPECT_EQ(D.Tol1.Dia1, 'n');
  EXPECT_EQ(D.Tol1.Value1, "0.1");
  EXPECT_EQ(D.Tol1.Met1, 'm');
  EXPECT_EQ(D.Dat1.Datum1, "A");
  EXPECT_EQ(D.Dat2.Datum1, "B");
  EXPECT_EQ(D.Dat3.Datum1, "C");
  EXPECT_TRUE(IsTolDataEmpty(D, 2));
  EXPECT_EQ(GeoTolDataToStr(D), Example);
}

TEST(GeoTolString, EmptyAndRowTwoOnly) {
  TVxGeoTolData D;
  EXPECT_EQ(GeoTolDataToStr(D), "^J^J");
  TVxGeoTolData Back;
  // Preset so that the comparison shows parsing clears what the data held before.
  Back.Sym1 = 'a';
  StrToGeoTolData("^J^J", Back);
  EXPECT_EQ(Back, TVxGeoTolData());

  D.Sym2 = 'b';
  D.Tol1.Value2 = "0.5";
  // The empty first row gets no line of its own, so the string does not say that its row was the
  // second. Parsing it therefore does not restore D: the values come back in row 1. The five
  // separators are written even when the cells after them are empty.
  const std::string S = GeoTolDataToStr(D);
  EXPECT_EQ(S, "{\\Fgdt;b}%%v0.5%%v%%v%%v%%v^J");
  StrToGeoTolData(S, Back);
  EXPECT_EQ(Back.Sym1, 'b') << "the only row is read as row 1";
  EXPECT_EQ(Back.Tol1.Value1, "0.5");
  EXPECT_EQ(Back.Sym2, 0);
}

TEST(GeoTolString, LinesThatDoNotParse) {
  // The fields expected after parsing; an empty string or a Zone of 0 means that nothing was read
  // into that field.
  struct TCase {
    const char* Text;
    const char* DatumID;
    const char* Height;
    char Zone;
  };
  const TCase Cases[] = {
      // Not a symbol letter: neither row, nor height line, so identifier.
      {"{\\Fgdt;x}", "{\\Fgdt;x}", "", 0},
      // A tolerance cell must start with the diameter.
      {"{\\Fgdt;a}%%v{\\Fgdt;m}0.1", "{\\Fgdt;a}%%v{\\Fgdt;m}0.1", "", 0},
      // The height line: 5 with the projected-zone sign, or an identifier.
      {"^J^J5{\\Fgdt;p}", "", "5", 'p'},
      // ... then the three lines are read as row 2, height and identifier.
      {"^J^J5{\\Fgdt;q}", "5{\\Fgdt;q}", "", 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TVxGeoTolData D;
    StrToGeoTolData(C.Text, D);
    EXPECT_EQ(D.DatumID, C.DatumID);
    EXPECT_EQ(D.Height, C.Height);
    EXPECT_EQ(D.ProTolZone, C.Zone);
  }
  // Every "^J" form breaks lines; the identifier line is kept untrimmed.
  TVxGeoTolData D;
  // Three breaks make four lines: row 1, an empty row 2, an empty height and the identifier, whose
  // leading space must survive.
  StrToGeoTolData("{\\Fgdt;a}%%v1^j^j^J ID A", D);
  EXPECT_EQ(D.Sym1, 'a');
  EXPECT_EQ(D.DatumID, " ID A");
}

TEST_F(ToleranceTest, OneRowFrameLayout) {
  // Of the four cells written, the second tolerance is empty and gets neither a text nor any
  // width, hence three texts below. The position is the frame's upper left corner, so X1 is 10 and
  // Y2 is 20.
  TVxTolerance* T = AddTolerance("{\\Fgdt;a}%%v0.1%%v%%vA^J^J", 2.5, {10, 20});
  const TRect2D B = T->Bounds();
  EXPECT_NEAR(B.Y2 - B.Y1, 5, 1e-9) << "one row is twice the text height";
  EXPECT_NEAR(B.X1, 10, 1e-9);
  EXPECT_NEAR(B.Y2, 20, 1e-9);
  const std::vector<const TVxText*> X = Texts(*T);
  ASSERT_EQ(X.size(), 3u);
  // Three cells, each its text's width plus the height.
  double Width = 0;
  // The added 2.5 is one text height, shared by the margins of a cell.
  for (const TVxText* Text : X) Width += Text->BoxWidth() + 2.5;
  EXPECT_NEAR(B.X2 - B.X1, Width, 1e-9);
  // The symbol cell takes the document's Gdt style; the value beside it has no style set.
  EXPECT_EQ(X[0]->TextStyle(), Doc.TextStyles()->Gdt());
  EXPECT_EQ(X[1]->TextStyle(), nullptr);
  EXPECT_EQ(X[1]->Alignment(), taTopLeft);
  // A row is 5 high and the text 2.5, so 1.25 is left above it and its top lies at 18.75.
  EXPECT_NEAR(X[1]->Position().Y, 20 - 1.25, 1e-9);
}

TEST_F(ToleranceTest, GdtSymbolsAreAsHighAsTheOtherTexts) {
  // Symbols carry the Gdt style and other texts do not, so mixed contents show whether the style
  // alters the height asked for.
  TVxTolerance* T = AddTolerance(Example, 5);
  for (const TVxText* X : Texts(*T)) {
    SCOPED_TRACE(X->Contents());
    EXPECT_DOUBLE_EQ(X->Height(), 5);
  }
}

TEST_F(ToleranceTest, PositionMovesChildrenAndEditsRebuild) {
  TVxTolerance* T = AddTolerance(Example);
  // The address is remembered to tell a moved child from a newly built one, which a comparison of
  // coordinates could not do.
  const TVxEntity* First = T->Children().front().get();
  const size_t Count = T->Children().size();
  const TRect2D B = T->Bounds();
  T->SetPosition({3, 4});
  EXPECT_EQ(T->Children().front().get(), First) << "moved, not rebuilt";
  EXPECT_NEAR(T->Bounds().X1, B.X1 + 3, 1e-9);
  // The first child is a frame line starting at the upper left corner, so its start follows the
  // position from X = 0 to X = 3.
  auto* L = dynamic_cast<const TVxLine*>(First);
  ASSERT_NE(L, nullptr);
  EXPECT_NEAR(L->StartPoint().X, 3, 1e-9);

  // The grip moves the whole frame (rebuilt at its new place).
  TVxGripPointArray Grips;
  T->GetGripPoints(Grips);
  ASSERT_EQ(Grips.size(), 1u);
  Grips[0].Point = {5, 5};
  // The rebuild replaces the children, so First must not be read after this call; only their
  // number is compared.
  ASSERT_TRUE(T->MoveGripPoint(Grips[0]));
  EXPECT_EQ(T->Children().size(), Count);
  EXPECT_NEAR(T->Bounds().X1, 5, 1e-9);
  EXPECT_NEAR(T->Bounds().Y2, 5, 1e-9);

  // Mirrored about a vertical line the frame turns half round.
  ASSERT_TRUE(T->Mirror({10, 0}, {10, 1}));
  EXPECT_NEAR(T->Rotation(), 180, 1e-9);
  EXPECT_NEAR(T->Position().X, 15, 1e-9);
  // The angle builds up from here: 180 plus 90 gives 270, doubling the size leaves it alone, and
  // the factor -1 adds half a turn, making 450, which is kept as 90. The height goes from 2.5 to 5
  // and stays there.
  ASSERT_TRUE(T->Rotate({0, 0}, 90));
  EXPECT_NEAR(T->Rotation(), 270, 1e-9);
  ASSERT_TRUE(T->Scale({0, 0}, 2));
  EXPECT_DOUBLE_EQ(T->TextHeight(), 5);
  ASSERT_TRUE(T->Scale({0, 0}, -1));
  EXPECT_DOUBLE_EQ(T->TextHeight(), 5) << "a reflection keeps a positive height";
  EXPECT_NEAR(T->Rotation(), 90, 1e-9);
}

TEST_F(ToleranceTest, ScaleXYCopiesEachChildAndTheFrameWraps) {
  TVxTolerance* T = AddTolerance(Example);
  EXPECT_TRUE(T->WrapsWhenTransformed());
  std::vector<std::unique_ptr<TVxEntity>> Out;
  // Gives one entity for each child instead of a single tolerance, which is why the frame asks to
  // be wrapped when a block reference transforms it.
  T->ScaleXY({0, 0}, Out, 2, 1);
  EXPECT_EQ(Out.size(), T->Children().size());
  // A zero factor yields no copies and also empties Out of the earlier ones.
  T->ScaleXY({0, 0}, Out, 0, 1);
  EXPECT_TRUE(Out.empty());
  TPoint2DArray None;
  T->Intersect(T, None);
  EXPECT_TRUE(None.empty());
}

TEST_F(ToleranceTest, UnparsableContentsShowAsIdentifier) {
  TVxTolerance* T = AddTolerance("{\\Fgdt;x}");
  const std::vector<const TVxText*> X = Texts(*T);
  ASSERT_EQ(X.size(), 1u);
  EXPECT_EQ(X[0]->Contents(), "{\\Fgdt;x}");
  // Contents of nothing but spaces build no children at all, neither texts nor lines.
  TVxTolerance* Empty = AddTolerance("   ");
  EXPECT_TRUE(Empty->Children().empty());
}

TEST_F(ToleranceTest, RecordTailAndDamagedRecords) {
  TVxTolerance* T = AddTolerance("X^JY", 3.5, {1.5, -2});
  T->SetRotation(30);
  const std::vector<uint8_t> Bytes = RecordBytes(*T);
  // Builds the expected end of the record by hand: the contents as written, position X and Y,
  // rotation and text height. Comparing from the back leaves the part shared with other entities
  // out of it.
  TMemoryStream Tail;
  StreamWriteString(Tail, "X^JY");
  StreamWriteDouble(Tail, 1.5);
  StreamWriteDouble(Tail, -2);
  StreamWriteDouble(Tail, 30);
  StreamWriteDouble(Tail, 3.5);
  const size_t N = static_cast<size_t>(Tail.Size());
  ASSERT_GE(Bytes.size(), N);
  EXPECT_TRUE(std::equal(Tail.Memory(), Tail.Memory() + N, Bytes.end() - N));

  auto Back = CreateEntity<TVxTolerance>(&Doc, false);
  TMemoryStream Cut;
  // Three bytes short cuts into the last double, the text height, so the load must throw.
  Cut.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size() - 3));
  Cut.SetPosition(0);
  EXPECT_THROW(Back->LoadFromStream(Cut), EVxError);

  // XML without keys: empty contents, origin, rotation 0, height 2.5.
  TVxXmlNode Bare;
  // Loads into the entity whose stream load has just failed, which must still take the defaults.
  Back->LoadFromXml(&Bare);
  EXPECT_EQ(Back->Contents(), "");
  EXPECT_DOUBLE_EQ(Back->TextHeight(), 2.5);
  EXPECT_TRUE(Back->Children().empty());
}

TEST_F(ToleranceTest, WrappedInABlockReference) {
  auto B = std::make_unique<TVxBlock>();
  B->SetName("Frame");
  // Taken before the block is handed to the document, because the insert and the contents below
  // still need it.
  TVxBlock* Block = B.get();
  ASSERT_TRUE(Doc.Blocks()->Add(B));
  auto T = CreateEntity<TVxTolerance>(&Doc, false);
  T->SetContents(Example);
  Block->Entities()->Add(std::move(T));
  auto I = CreateEntity<TVxInsert>(&Doc, false);
  I->BeginUpdate();
  I->SetBlock(Block);
  I->SetPosition({10, 10});
  // Unequal factors, one of them negative, cannot be held by a tolerance's single text height and
  // rotation, so the frame has to be broken into pieces.
  I->SetScaleX(2);
  I->SetScaleY(-1);
  I->EndUpdate();
  // A single item although the scaled frame has many pieces: they sit together inside the wrapper,
  // so one entity of the block still gives one entity here.
  ASSERT_EQ(I->Entities()->Count(), 1);
  auto* Wrapper = dynamic_cast<TVxInsert*>(I->Entities()->GetItem(0));
  ASSERT_NE(Wrapper, nullptr) << "the frame's scaled pieces come wrapped in a blockless insert";
  EXPECT_EQ(Wrapper->Block(), nullptr);
  EXPECT_GT(Wrapper->Entities()->Count(), 5);
}
