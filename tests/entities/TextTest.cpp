// The text entity: defaults and setter ranges, the readable mirror, scaling
// (uniform, negative, in X and Y), picking with and without fill, both
// persistent forms with damaged records, and Chinese text drawn in the big
// font of the Standard style.
#include <gtest/gtest.h>

#include <cmath>

#include "EntityTestUtil.h"
#include "VxBitmap.h"
#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxText.h"
#include "VxTextStyle.h"
#include "VxXml.h"
#include "geometry/VxGeo2D.h"
#include "util/VxError.h"

namespace {

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    Model = Doc.Layouts()->Model();
  }
  // A text of the model (registered), regenerated.
  TVxText* AddText(const std::string& Contents, TPoint2D P = {10, 20}, double H = 2.5) {
    auto T = CreateEntity<TVxText>(&Doc, false);
    T->BeginUpdate();
    T->SetContents(Contents);
    T->SetPosition(P);
    T->SetHeight(H);
    T->EndUpdate();
    TVxText* Raw = T.get();
    std::unique_ptr<TVxObject> Obj = std::move(T);
    EXPECT_TRUE(Model->AddEntity(Obj));
    Raw->Update(nullptr);
    return Raw;
  }
  int32_t Undos() { return Doc.UndoRedo()->GetUndoCount(); }

  TVxDocument Doc;
  TVxLayout* Model = nullptr;
};

}  // namespace

TEST_F(TextTest, DefaultsAndSetterRanges) {
  TVxText Plain;
  EXPECT_DOUBLE_EQ(Plain.Height(), 5.0);
  EXPECT_EQ(Plain.Alignment(), taBottomLeft);
  EXPECT_FALSE(Plain.HasFill());

  TVxText* T = AddText("AB");
  EXPECT_TRUE(T->IsShx()) << "the Standard style draws with its SHX font";
  const int32_t Before = Undos();
  for (double Bad : {0.0, -1.0}) {
    T->SetHeight(Bad);
    T->SetWidthFactor(Bad);
  }
  T->SetLineSpaceFactor(0.2);
  EXPECT_DOUBLE_EQ(T->Height(), 2.5);
  EXPECT_DOUBLE_EQ(T->WidthFactor(), 1.0);
  EXPECT_DOUBLE_EQ(T->LineSpaceFactor(), 1.0);
  EXPECT_EQ(Undos(), Before);
  T->SetLineSpaceFactor(0.25);
  EXPECT_DOUBLE_EQ(T->LineSpaceFactor(), 0.25);
  EXPECT_EQ(Undos(), Before + 1);
}

// A style of height 0 fixes no height: a text that takes it keeps its own.
TEST_F(TextTest, StyleOfHeightZeroLeavesTheTextsHeight) {
  TVxXmlNode Node;
  Node.SetAttribute("Name", "Free");
  Node.SetAttribute("Height", "0");
  Node.SetAttribute("WidthFactor", "0.8");
  TVxTextStyle Free;
  Free.LoadFromXml(&Node);
  ASSERT_EQ(Free.Height(), 0);
  TVxText T;
  T.SetContents("AB");
  T.SetTextStyle(&Free);
  EXPECT_DOUBLE_EQ(T.Height(), 5.0);
  EXPECT_DOUBLE_EQ(T.WidthFactor(), 0.8);
}

TEST_F(TextTest, BoxFrameAndLinePitch) {
  TVxText* T = AddText("AB\nCD", {0, 0}, 2);
  ASSERT_EQ(T->Box().size(), 5u);
  // Two lines at the bottom row: the box reaches from the last base line up
  // to the first base line plus the height, pitch 2 * 5/3.
  const TRect2D Box = GetPointsBounds(T->Box());
  EXPECT_NEAR(Box.Y1, 0, 1e-9);
  EXPECT_NEAR(Box.Y2, 2 * 5.0 / 3.0 + 2, 1e-9);
  EXPECT_NEAR(T->BoxHeight(), Box.Y2 - Box.Y1, 1e-9);
  // The frame is the box grown by a fifth of its height.
  const TRect2D Frame = GetPointsBounds(T->Frame());
  EXPECT_NEAR(Box.Y1 - Frame.Y1, 0.2 * T->BoxHeight(), 1e-9);
  EXPECT_NEAR(Frame.X2 - Box.X2, 0.2 * T->BoxHeight(), 1e-9);
  EXPECT_NEAR(T->Bounds().X1, Frame.X1, 1e-12);
}

TEST_F(TextTest, EmptyTextDrawsNothingAndKeepsItsBounds) {
  TVxText* T = AddText("AB");
  const TRect2D B = T->Bounds();
  T->SetContents("");
  EXPECT_TRUE(T->Glyphs().empty());
  EXPECT_DOUBLE_EQ(T->Bounds().X1, B.X1);
  EXPECT_DOUBLE_EQ(T->Bounds().Y2, B.Y2);
  EXPECT_FALSE(T->HitTest(T->Position()));
}

TEST_F(TextTest, MirrorKeepsTheTextReadable) {
  struct TCase {
    TPoint2D P1, P2;
    TVxTextAlign Before, After;
    TPoint2D Position;
  };
  const TCase Cases[] = {
      {{30, 0}, {30, 10}, taBottomLeft, taBottomRight, {50, 20}},  // vertical line x = 30
      {{0, 10}, {10, 10}, taBottomLeft, taTopLeft, {10, 0}},       // horizontal line y = 10
      {{30, 0}, {30, 10}, taMiddleCenter, taMiddleCenter, {50, 20}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Before));
    TVxText* T = AddText("WIDE TEXT");
    T->SetAlignment(C.Before);
    const TPoint2D Centre = GetPolygonCentroid(T->Box());
    ASSERT_TRUE(T->Mirror(C.P1, C.P2));
    EXPECT_NEAR(T->Rotation(), 0, 1e-9);
    EXPECT_EQ(T->Alignment(), C.After);
    EXPECT_NEAR(T->Position().X, C.Position.X, 1e-9);
    EXPECT_NEAR(T->Position().Y, C.Position.Y, 1e-9);
    // The text covers the mirror image of its old place.
    const TPoint2D Image = MirrorPoint(TLine2D{C.P1, C.P2}, Centre);
    EXPECT_LT(DistPointToPoint(GetPolygonCentroid(T->Box()), Image), T->Height() / 4);
  }
}

TEST_F(TextTest, ScaleKeepsAPositiveHeight) {
  TVxText* T = AddText("WIDE TEXT", {10, 20}, 2);
  EXPECT_FALSE(T->Scale({0, 0}, 1.0));
  ASSERT_TRUE(T->Scale({0, 0}, 2.0));
  EXPECT_DOUBLE_EQ(T->Height(), 4);
  EXPECT_NEAR(T->Position().X, 20, 1e-9);
  // Through the base point: the height stays positive, the text stays
  // readable and covers the reflected place.
  const TPoint2D Centre = GetPolygonCentroid(T->Box());
  ASSERT_TRUE(T->Scale({0, 0}, -1.0));
  EXPECT_DOUBLE_EQ(T->Height(), 4);
  EXPECT_NEAR(T->Rotation(), 0, 1e-9);
  EXPECT_EQ(T->Alignment(), taTopRight);
  EXPECT_NEAR(T->Position().X, -20, 1e-9);
  EXPECT_NEAR(T->Position().Y, -40, 1e-9);
  const TPoint2D Now = GetPolygonCentroid(T->Box());
  EXPECT_NEAR(Now.X, -Centre.X, 1e-6);
  EXPECT_NEAR(Now.Y, -Centre.Y, 1e-6);
}

TEST_F(TextTest, ScaleXYMultipliesTheWidthFactor) {
  TVxText* T = AddText("AB", {10, 20}, 2);
  T->SetWidthFactor(0.5);
  std::vector<std::unique_ptr<TVxEntity>> Out;
  T->ScaleXY({0, 0}, Out, 2, 1);
  ASSERT_EQ(Out.size(), 1u);
  auto* C = dynamic_cast<TVxText*>(Out[0].get());
  ASSERT_NE(C, nullptr);
  EXPECT_DOUBLE_EQ(C->Height(), 2);
  EXPECT_DOUBLE_EQ(C->WidthFactor(), 1.0);
  EXPECT_NEAR(C->Position().X, 20, 1e-12);
  EXPECT_DOUBLE_EQ(T->WidthFactor(), 0.5) << "the source is unchanged";

  // Negative factors mirror readably; the height stays positive.
  T->ScaleXY({0, 0}, Out, -2, 3);
  ASSERT_EQ(Out.size(), 1u);
  C = dynamic_cast<TVxText*>(Out[0].get());
  EXPECT_DOUBLE_EQ(C->Height(), 6);
  EXPECT_NEAR(C->WidthFactor(), 0.5 * 2 / 3, 1e-12);
  EXPECT_EQ(C->Alignment(), taBottomRight);
  EXPECT_NEAR(C->Position().X, -20, 1e-9);
  EXPECT_NEAR(C->Position().Y, 60, 1e-9);

  T->ScaleXY({0, 0}, Out, 0, 1);
  EXPECT_TRUE(Out.empty());
}

TEST_F(TextTest, PickingWithAndWithoutFill) {
  TVxText* T = AddText("I", {10, 20}, 10);
  // Inside the frame but away from the single stroke of "I".
  const TRect2D F = GetPointsBounds(T->Frame());
  const TPoint2D Corner{F.X1 + 0.1, F.Y1 + 0.1};
  EXPECT_FALSE(T->HitTest(Corner));
  ASSERT_FALSE(T->Glyphs().empty());
  EXPECT_TRUE(T->HitTest(T->Glyphs()[0][0]));
  TVxColor Fill;
  Fill.SetColorType(ctIndexColor);
  Fill.SetIndexColor(1);
  T->SetFillColor(&Fill);
  EXPECT_TRUE(T->HasFill());
  EXPECT_TRUE(T->HitTest(Corner));
  EXPECT_FALSE(T->HitTest({F.X2 + 50, F.Y2}));
  // A window around the whole text takes it; a crossing one through it too.
  EXPECT_TRUE(T->HitTestRect(TRect2D{F.X1 - 1, F.Y1 - 1, F.X2 + 1, F.Y2 + 1}, false));
  EXPECT_FALSE(T->HitTestRect(TRect2D{F.X1 - 1, F.Y1 - 1, F.X1 + 1, F.Y2 + 1}, false));
  EXPECT_TRUE(T->HitTestRect(TRect2D{F.X1 - 1, F.Y1 - 1, F.X1 + 1, F.Y2 + 1}, true));
}

TEST_F(TextTest, XmlFlagsAndDefaults) {
  TVxText* T = AddText("AB");
  T->SetDrawFrame(true);
  TVxXmlNode Node;
  T->SaveToXml(&Node);
  EXPECT_EQ(Node.GetAttribute("DrawFrame"), "True");
  EXPECT_EQ(Node.GetAttribute("Upsidedown"), "False");
  auto Back = CreateEntity<TVxText>(&Doc, false);
  Back->LoadFromXml(&Node);
  EXPECT_TRUE(Back->DrawFrame());
  EXPECT_FALSE(Back->Upsidedown());

  TVxXmlNode Bare;
  Bare.SetAttribute("Contents", "X");
  Back->LoadFromXml(&Bare);
  EXPECT_EQ(Back->Alignment(), taTopLeft);
  EXPECT_DOUBLE_EQ(Back->Height(), 5.0);
  EXPECT_FALSE(Back->HasFill());
}

TEST_F(TextTest, StreamRecordAndDamagedRecords) {
  TVxText* T = AddText("AB");
  T->SetTextStyle(Doc.TextStyles()->Standard());
  const std::vector<uint8_t> Bytes = RecordBytes(*T);
  auto Back = CreateEntity<TVxText>(&Doc, false);
  {
    TMemoryStream S;
    S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    S.SetPosition(0);
    Back->LoadFromStream(S);
  }
  EXPECT_EQ(Back->TextStyle(), Doc.TextStyles()->Standard());
  EXPECT_EQ(RecordBytes(*Back), Bytes);

  // The tail of the record: flags, no fill, kinds flag and tag.
  TMemoryStream Tail;
  StreamWriteByte(Tail, 0);
  StreamWriteByte(Tail, 0);
  StreamWriteByte(Tail, 0);
  StreamWriteByte(Tail, 0);
  StreamWriteCardinal(Tail, 0);
  StreamWriteString(Tail, "");
  const size_t TailSize = static_cast<size_t>(Tail.Size());
  ASSERT_GE(Bytes.size(), TailSize);
  EXPECT_TRUE(std::equal(Tail.Memory(), Tail.Memory() + TailSize, Bytes.end() - TailSize));

  // Cut short, or an alignment beyond the nine: a clean error.
  for (size_t Cut : {Bytes.size() - 1, Bytes.size() / 2}) {
    TMemoryStream S;
    S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Cut));
    S.SetPosition(0);
    EXPECT_THROW(Back->LoadFromStream(S), EVxError);
  }
  std::vector<uint8_t> Bad = Bytes;
  const size_t AlignAt = Bytes.size() - TailSize - 4;
  Bad[AlignAt] = 9;
  TMemoryStream S;
  S.WriteBuffer(Bad.data(), static_cast<int64_t>(Bad.size()));
  S.SetPosition(0);
  EXPECT_THROW(Back->LoadFromStream(S), EVxError);
}

TEST_F(TextTest, ChineseTextIsDrawnInTheBigFont) {
  // Ten pixels per unit; a 6-unit character is 60 pixels tall.
  TVxAxes Axes;
  SetTenPixelView(Axes, 200, 100);
  TVxBitmap Bitmap;
  Bitmap.SetSize(200, 100);
  Bitmap.Clear(Color32(clBlack));
  auto T = CreateEntity<TVxText>(&Doc, false);
  T->BeginUpdate();
  T->SetContents("中文");
  T->SetPosition({1, 2});
  T->SetHeight(6);
  T->EndUpdate(&Axes);
  T->Color()->SetTrueColor(clRed);
  ASSERT_TRUE(T->IsShx());
  ASSERT_GE(T->Glyphs().size(), 4u) << "the big font has strokes for both characters";
  // Square characters: two of them are about twice as wide as high.
  EXPECT_GT(T->BoxWidth(), 1.5 * 6);
  ASSERT_TRUE(T->Draw(Bitmap.GetCanvas(), &Axes));

  auto Lit = [&](int32_t X, int32_t Y) {
    for (int32_t DY = -1; DY <= 1; ++DY)
      for (int32_t DX = -1; DX <= 1; ++DX) {
        const int32_t PX = X + DX, PY = Y + DY;
        if (PX < 0 || PY < 0 || PX >= 200 || PY >= 100) continue;
        if ((Bitmap.GetPixel(PX, PY) & 0xFFFFFF) == (Color32(clRed) & 0xFFFFFF)) return true;
      }
    return false;
  };
  // Pixels are lit where the strokes run (midpoints of their pieces) ...
  int32_t Checked = 0, Hits = 0;
  for (const TPoint2DArray& G : T->Glyphs())
    for (size_t I = 1; I < G.size(); ++I) {
      const TPoint2D M = GetMidPoint(G[I - 1], G[I]);
      ++Checked;
      if (Lit(Axes.XToPixel(M.X), Axes.YToPixel(M.Y))) ++Hits;
    }
  ASSERT_GT(Checked, 10);
  EXPECT_GE(Hits, Checked * 9 / 10);
  // ... and nowhere outside the text's frame.
  const TRect2D F = T->Bounds();
  for (int32_t Y = 0; Y < 100; ++Y)
    for (int32_t X = 0; X < 200; ++X) {
      const double WX = Axes.PixelToX(X), WY = Axes.PixelToY(Y);
      if (WX >= F.X1 - 0.3 && WX <= F.X2 + 0.3 && WY >= F.Y1 - 0.3 && WY <= F.Y2 + 0.3) continue;
      ASSERT_NE(Bitmap.GetPixel(X, Y) & 0xFFFFFF, Color32(clRed) & 0xFFFFFF) << X << ", " << Y;
    }
}

TEST_F(TextTest, TrueTypeStyleGivesFilledGlyphs) {
  TVxTextStyle* TTF = Doc.TextStyles()->GetItemByName("TTF");
  ASSERT_NE(TTF, nullptr);
  TVxText* T = AddText("AB");
  T->SetTextStyle(TTF);
  EXPECT_FALSE(T->IsShx());
  ASSERT_EQ(T->Glyphs().size(), T->GlyphCounts().size());
  ASSERT_FALSE(T->Glyphs().empty());
  EXPECT_FALSE(T->GlyphCounts()[0].empty());
  EXPECT_TRUE(T->UsesTextStyle(TTF));
  EXPECT_FALSE(T->UsesTextStyle(Doc.TextStyles()->Standard()));
}
