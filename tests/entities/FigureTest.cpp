/*
 * Checks the pen, fill and border settings through a line entity: written to and read from the
 * binary record and XML, copied, changed under listeners and drawn. A record is compared byte by
 * byte with one built by hand on top of a plain entity's bytes. The drawing tests share a fixture
 * whose axes, black bitmap and red line are set up afresh for each test, and they judge the result
 * by counting pixels of one colour. Between them stands a test of the cache of recoloured hatch
 * bitmaps.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "EntityTestUtil.h"
#include "VxBitmap.h"
#include "VxFigure.h"
#include "VxHatchBitmaps.h"
#include "VxLine.h"

namespace {

// Copies the value's bytes as they lie in memory, so T must be trivially copyable and the expected
// record takes the byte order of the machine running the test.
template <class T>
void Append(std::vector<uint8_t>& Out, T Value) {
  uint8_t B[sizeof(T)];
  std::memcpy(B, &Value, sizeof(T));
  Out.insert(Out.end(), B, B + sizeof(T));
}

}  // namespace

// The figure part follows the entity part: Single pen width, Boolean fill,
// Int32 fill style, Boolean border, Boolean border-colour flag; the line's
// four Doubles close the record.
TEST(FigureTest, RecordBytesWithoutBorderColour) {
  TVxEntity Base;
  TVxLine Line;
  Line.SetPenWidth(2.5f);
  Line.SetFilled(true);
  Line.SetFillStyle(3);
  Line.SetHasBorder(true);
  Line.SetXData(TSegment2D{{1, 2}, {3, 4}});

  // The plain entity's record is the prefix, so only what follows is spelled out: 4 + 1 + 4 + 1 +
  // 1 = 11 bytes for the figure and 32 for the four Doubles.
  std::vector<uint8_t> Expected = RecordBytes(Base);
  Append(Expected, 2.5f);
  Expected.push_back(1);
  Append(Expected, int32_t{3});
  Expected.push_back(1);
  Expected.push_back(0);  // no border colour
  for (double V : {1.0, 2.0, 3.0, 4.0}) Append(Expected, V);
  EXPECT_EQ(RecordBytes(Line), Expected);

  // Loading a record without a border colour drops an existing one.
  TVxLine Other;
  // Asking a line without a border colour for one creates it, which is why the tests look at
  // HasBorderColor before they call the getter.
  Other.GetBorderColor()->SetTrueColor(clRed);
  ASSERT_TRUE(Other.HasBorderColor());
  TMemoryStream S;
  Line.SaveToStream(S);
  S.SetPosition(0);
  Other.LoadFromStream(S);
  EXPECT_FALSE(Other.HasBorderColor());
  // Nothing left over means the reader took exactly the bytes the writer put out, border flag
  // included.
  EXPECT_EQ(S.Remaining(), 0);
  EXPECT_FLOAT_EQ(Other.GetPenWidth(), 2.5f);
  EXPECT_TRUE(Other.GetFilled());
  EXPECT_EQ(Other.GetFillStyle(), 3);
  EXPECT_TRUE(Other.GetHasBorder());
  EXPECT_EQ(Other.EndPoint().Y, 4);
}

TEST(FigureTest, BorderColourTravelsInBothForms) {
  TVxLine Line;
  Line.GetBorderColor()->SetTrueColor(RGB(10, 20, 30));

  TMemoryStream S;
  Line.SaveToStream(S);
  S.SetPosition(0);
  TVxLine Back;
  Back.LoadFromStream(S);
  ASSERT_TRUE(Back.HasBorderColor());
  EXPECT_EQ(Back.GetBorderColor()->TrueColor(), RGB(10, 20, 30));
  EXPECT_EQ(Back.GetBorderColor()->ColorType(), ctTrueColor);

  TVxXmlNode Node;
  Line.SaveToXml(&Node);
  ASSERT_NE(Node.GetChildByName("BorderColor"), nullptr);
  TVxLine FromXml;
  FromXml.LoadFromXml(&Node);
  ASSERT_TRUE(FromXml.HasBorderColor());
  EXPECT_EQ(FromXml.GetBorderColor()->TrueColor(), RGB(10, 20, 30));

  // A node without the child frees the colour.
  TVxXmlNode Plain;
  TVxLine().SaveToXml(&Plain);
  EXPECT_EQ(Plain.GetChildByName("BorderColor"), nullptr);
  // FromXml still holds the colour from the first load, so the check below fails if loading merely
  // skips a missing child.
  FromXml.LoadFromXml(&Plain);
  EXPECT_FALSE(FromXml.HasBorderColor());
}

TEST(FigureTest, XmlAttributesAndDefaults) {
  TVxLine Line;
  // Widened to a Double, 2.7f is about 2.70000005; the attribute must not show those extra digits.
  Line.SetPenWidth(2.7f);
  Line.SetFillStyle(6);
  TVxXmlNode Node;
  Line.SaveToXml(&Node);
  EXPECT_EQ(Node.GetAttribute("PenWidth"), "2.7");  // the single's own digits
  EXPECT_EQ(Node.GetAttribute("Filled"), "False");
  EXPECT_EQ(Node.GetAttribute("FillStyle"), "6");
  EXPECT_EQ(Node.GetAttribute("HasBorder"), "False");

  TVxXmlNode Bare;
  Bare.SetName("Line");
  TVxLine Loaded;
  // Values other than the defaults go in first, so the checks show that missing attributes reset a
  // field and do not leave it alone.
  Loaded.SetPenWidth(3);
  Loaded.SetFixedPenWidth(false);
  Loaded.LoadFromXml(&Bare);
  EXPECT_EQ(Loaded.GetPenWidth(), 0.0f);
  EXPECT_TRUE(Loaded.FixedPenWidth());
  EXPECT_FALSE(Loaded.GetFilled());
  EXPECT_EQ(Loaded.GetFillStyle(), 0);
}

TEST(FigureTest, PenWidthInPixels) {
  TVxAxes Axes;
  SetTenPixelView(Axes);
  ASSERT_DOUBLE_EQ(Axes.GetPixelPerValue(0), 10);
  TVxLine Line;
  EXPECT_EQ(Line.GetPenPixels(&Axes, 1, lwDefault), 1);  // no layout shows line weights
  Line.SetPenWidth(2.7f);
  // A fixed width counts as pixels and loses its fraction, 2.7 giving 2; otherwise it is in
  // drawing units, and 2.7 at ten pixels per unit gives 27.
  EXPECT_EQ(Line.GetPenPixels(&Axes, 1, lwDefault), 2);
  Line.SetFixedPenWidth(false);
  EXPECT_EQ(Line.GetPenPixels(&Axes, 1, lwDefault), 27);
}

TEST(FigureTest, CopyTakesFillAndBorderButNotPen) {
  TVxLine Source;
  Source.SetFilled(true);
  Source.SetFillStyle(5);
  Source.SetHasBorder(true);
  Source.GetBorderColor()->SetIndexColor(3);
  Source.SetPenWidth(4);
  TVxLine Target;
  // The target's width and fixed flag differ from the source's, so a copy that took the pen along
  // would show.
  Target.SetPenWidth(1.5f);
  Target.SetFixedPenWidth(false);
  Target.CopyFrom(&Source);
  EXPECT_TRUE(Target.GetFilled());
  EXPECT_EQ(Target.GetFillStyle(), 5);
  EXPECT_TRUE(Target.GetHasBorder());
  ASSERT_TRUE(Target.HasBorderColor());
  EXPECT_EQ(Target.GetBorderColor()->IndexColor(), 3);
  EXPECT_FLOAT_EQ(Target.GetPenWidth(), 1.5f);
  EXPECT_FALSE(Target.FixedPenWidth());

  TVxLine NoBorder;
  Target.CopyFrom(&NoBorder);
  EXPECT_FALSE(Target.HasBorderColor());
}

TEST(FigureTest, SetterAnnouncesAndMayBeRefused) {
  TVxLine Line;
  std::vector<std::string> Names;
  bool Allow = true;
  // Both handlers write to one list, "?" before a change and "!" after it, so the order is tested
  // too. A refused change leaves its "?" without a "!".
  Line.OnChanging() = [&](TVxObject*, const std::string& N, bool& A) {
    Names.push_back("?" + N);
    A = Allow;
  };
  Line.OnChanged() = [&](TVxObject*, const std::string& N) { Names.push_back("!" + N); };
  Line.SetFillStyle(2);
  Line.SetFillStyle(2);  // unchanged: nothing
  Allow = false;
  Line.SetHasBorder(true);
  EXPECT_FALSE(Line.GetHasBorder());
  EXPECT_EQ(Names, (std::vector<std::string>{"?FillStyle", "!FillStyle", "?HasBorder"}));
}

TEST(HatchBitmapsTest, SelectionPatternRecoloured) {
  TVxHatchBitmaps Cache;
  const TVxImage* B = Cache.GetBitmap(clBlack, SelectionColor);
  ASSERT_NE(B, nullptr);
  ASSERT_EQ(B->Width(), 4);
  ASSERT_EQ(B->Height(), 4);
  EXPECT_EQ(B->Depth(), 24);
  // A '1' marks a pixel in the pattern colour and a '0' one in the first colour passed; pixel (1,
  // 0) is a '0' and so turns white for the white bitmap below.
  const char* Rows[4] = {"1010", "0001", "1010", "0100"};
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X) {
      const TColor Expect = Rows[Y][X] == '1' ? RGB(255, 0, 255) : RGB(0, 0, 0);
      EXPECT_EQ(B->Pixel(X, Y), Expect) << X << "," << Y;
    }
  // One bitmap is kept per pair of colours: the same pair returns the same pointer, a new pair
  // adds an entry.
  EXPECT_EQ(Cache.GetBitmap(clBlack, SelectionColor), B);
  const TVxImage* Other = Cache.GetBitmap(clWhite, SelectionColor);
  EXPECT_NE(Other, B);
  EXPECT_EQ(Other->Pixel(1, 0), clWhite);
  EXPECT_EQ(Cache.Count(), 2);
  Cache.Clear();
  EXPECT_EQ(Cache.Count(), 0);
  EXPECT_NE(GetHatchBitmaps(), nullptr);
  EXPECT_EQ(GetHatchBitmaps(), GetHatchBitmaps());
}

// Drawing into a back buffer of 200 x 100 pixels at 10 pixels per unit.
class FigureDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTenPixelView(Axes);
    Bitmap.SetSize(200, 100);
    Bitmap.Clear(Color32(clBlack));
    Line.Color()->SetTrueColor(clRed);
  }
  // The top byte is masked off on both sides, so pixels are compared by their three colour bytes
  // alone.
  int32_t CountPixels(TColor Color) const {
    int32_t N = 0;
    for (int32_t Y = 0; Y < Bitmap.Height(); ++Y)
      for (int32_t X = 0; X < Bitmap.Width(); ++X)
        if ((Bitmap.GetPixel(X, Y) & 0xFFFFFF) == (Color32(Color) & 0xFFFFFF)) ++N;
    return N;
  }
  TVxAxes Axes;
  TVxBitmap Bitmap;
  TVxLine Line;
};

TEST_F(FigureDrawTest, SolidSelectedTinyAndCulled) {
  // Ten units at ten pixels each cover at least 100 pixels. The dotted line further down must stay
  // below 90 to differ from a solid one.
  Line.SetXData(TSegment2D{{1, 5}, {11, 5}});
  ASSERT_TRUE(Line.Update(&Axes));
  ASSERT_TRUE(Line.Draw(Bitmap.GetCanvas(), &Axes));
  EXPECT_GE(CountPixels(clRed), 100);

  // Selected with a 1-pixel pen: dotted in the selection colour.
  Bitmap.Clear(Color32(clBlack));
  Line.SetFlag(efSelected, true);
  Line.Draw(Bitmap.GetCanvas(), &Axes);
  const int32_t Magenta = CountPixels(SelectionColor);
  EXPECT_GT(Magenta, 20);
  EXPECT_LT(Magenta, 90);
  EXPECT_EQ(CountPixels(clRed), 0);
  Line.SetFlag(efSelected, false);

  // A line within one pixel: that pixel alone.
  Bitmap.Clear(Color32(clBlack));
  // At ten pixels per unit this line is 0.4 pixels wide and 0.1 high.
  Line.SetXData(TSegment2D{{5.01, 5.01}, {5.05, 5.02}});
  Line.Update(&Axes);
  Line.Draw(Bitmap.GetCanvas(), &Axes);
  EXPECT_EQ(CountPixels(clRed), 1);

  // Outside the surface: nothing.
  Bitmap.Clear(Color32(clBlack));
  Line.SetXData(TSegment2D{{100, 100}, {120, 130}});
  Line.Update(&Axes);
  // Draw answers true although nothing is painted: being out of view is no failure.
  EXPECT_TRUE(Line.Draw(Bitmap.GetCanvas(), &Axes));
  EXPECT_EQ(CountPixels(clRed), 0);
}

TEST_F(FigureDrawTest, ClearPenStyleDrawsNoOutline) {
  // The same line paints at least 100 red pixels in the test above, so a count of zero comes from
  // the pen style.
  Line.SetXData(TSegment2D{{1, 5}, {11, 5}});
  Line.SetUsePenStyle(true);
  Line.SetPenStyle(psClear);
  Line.Update(&Axes);
  Line.Draw(Bitmap.GetCanvas(), &Axes);
  EXPECT_EQ(CountPixels(clRed), 0);
}
