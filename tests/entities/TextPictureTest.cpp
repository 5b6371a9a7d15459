// Texts painted into a bitmap and compared pixel for pixel with pictures
// kept under tests/data/text: SHX text (with GDT symbols, escapes and the
// Chinese big font), TrueType text (Latin and Chinese, with an SHX symbol
// standing in for a glyph the face lacks), turned, stretched, mirrored,
// several lines in each alignment, framed, filled, selected, and texts too
// small to read.  A change in how glyphs are kept or placed must not move a
// single pixel.  With VX_WRITE_TEXT_PICTURES set to a folder the pictures
// painted are written there (that is how the kept ones were made).
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "EntityTestUtil.h"
#include "VxBitmap.h"
#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxText.h"
#include "drawing/VxShx.h"
#include "tables/VxTextStyle.h"

namespace {

struct TTextCase {
  const char* Contents;
  TPoint2D Position;
  double Height;
  double WidthFactor = 1.0;
  double Rotation = 0;
  TVxTextAlign Alignment = taBottomLeft;
  bool Backward = false;
  bool Upsidedown = false;
  double LineSpace = 1.0;
  bool Frame = false;
  bool Fill = false;
  bool Selected = false;
  TColor Color = clWhite;
};

class TextPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    Model = Doc.Layouts()->Model();
  }

  TVxText* Add(const TTextCase& C, TVxTextStyle* Style) {
    auto T = CreateEntity<TVxText>(&Doc, false);
    T->BeginUpdate();
    if (Style) T->SetTextStyle(Style);
    T->SetContents(C.Contents);
    T->SetPosition(C.Position);
    T->SetHeight(C.Height);
    T->SetWidthFactor(C.WidthFactor);
    T->SetRotation(C.Rotation);
    T->SetAlignment(C.Alignment);
    T->SetBackward(C.Backward);
    T->SetUpsidedown(C.Upsidedown);
    T->SetLineSpaceFactor(C.LineSpace);
    T->SetDrawFrame(C.Frame);
    if (C.Fill) {
      TVxColor Fill;
      Fill.SetColorType(ctIndexColor);
      Fill.SetIndexColor(5);
      T->SetFillColor(&Fill);
    }
    T->EndUpdate();
    T->Color()->SetTrueColor(C.Color);
    TVxText* Raw = T.get();
    std::unique_ptr<TVxObject> Obj = std::move(T);
    EXPECT_TRUE(Model->AddEntity(Obj));
    Raw->Update(nullptr);
    if (C.Selected) Raw->SetFlag(efSelected, true);
    return Raw;
  }

  // Paints the texts of Cases in Style on a black 640 x 400 picture of 4
  // pixels per unit, the view's lower left corner at (0, 0).
  void Paint(const std::vector<TTextCase>& Cases, TVxTextStyle* Style, TVxBitmap& Bitmap) {
    TVxAxes Axes;
    Axes.SetView(TVxRange{0, 160}, TVxRange{0, 100}, 640, 400, 0, 0);
    Bitmap.SetSize(640, 400);
    Bitmap.Clear(Color32(clBlack));
    for (const TTextCase& C : Cases) {
      TVxText* T = Add(C, Style);
      ASSERT_TRUE(T->Draw(Bitmap.GetCanvas(), &Axes)) << C.Contents;
    }
  }

  // Compares the picture with the kept one of the same name.
  void Compare(const TVxBitmap& Bitmap, const std::string& Name) {
    if (const char* Dir = std::getenv("VX_WRITE_TEXT_PICTURES")) {
      ASSERT_TRUE(Bitmap.SaveToPng((std::filesystem::path(Dir) / Name).string()));
    }
    const std::string Kept = std::string(VX_TEST_DATA_DIR) + "/text/" + Name;
    QImage Image;
    ASSERT_TRUE(Image.load(QString::fromStdString(Kept))) << Kept;
    Image = Image.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(Image.width(), Bitmap.Width());
    ASSERT_EQ(Image.height(), Bitmap.Height());
    int32_t Differ = 0, FirstX = -1, FirstY = -1;
    for (int32_t Y = 0; Y < Bitmap.Height(); ++Y)
      for (int32_t X = 0; X < Bitmap.Width(); ++X)
        if ((Bitmap.GetPixel(X, Y) & 0xFFFFFF) != (Image.pixel(X, Y) & 0xFFFFFF)) {
          if (Differ++ == 0) FirstX = X, FirstY = Y;
        }
    EXPECT_EQ(Differ, 0) << Name << ": first at " << FirstX << ", " << FirstY;
    if (Differ) {
      const auto Out = std::filesystem::temp_directory_path() / ("painted-" + Name);
      Bitmap.SaveToPng(Out.string());
      ADD_FAILURE() << "painted picture written to " << Out.string();
    }
  }

  // The cases every font is painted with.
  static std::vector<TTextCase> Cases(const char* Line, const char* Lines) {
    std::vector<TTextCase> C;
    C.push_back({Line, {4, 88}, 6});
    C.push_back(
        {Line, {4, 76}, 4.5, 0.6, 0, taBottomLeft, false, false, 1, false, false, false, clYellow});
    C.push_back(
        {Line, {70, 50}, 5, 1.4, 30, taMiddleCenter, false, false, 1, false, false, false, clAqua});
    C.push_back({Line, {150, 60}, 4, 1, 0, taTopRight, true, false, 1, true, false, false, clLime});
    C.push_back(
        {Line, {150, 70}, 4, 1, 200, taBottomLeft, false, true, 1, false, false, false, clFuchsia});
    C.push_back({Lines, {6, 40}, 3.5, 1, 0, taBottomLeft, false, false, 1.3, true, false, false});
    C.push_back({Lines, {60, 16}, 3, 0.8, -15, taMiddleCenter, false, false, 1, false, true});
    C.push_back({Lines, {155, 4}, 3, 1, 0, taBottomRight, false, false, 1, false, false, true});
    C.push_back(
        {Line, {110, 30}, 2.5, 1, 90, taMiddleLeft, false, false, 1, false, false, false, clRed});
    // Below two pixels: the base line only.
    C.push_back(
        {Line, {100, 92}, 0.3, 1, 0, taBottomLeft, false, false, 1, false, false, false, clRed});
    C.push_back(
        {Line, {4, 2}, 0.4, 1, 10, taBottomLeft, false, false, 1, false, false, false, clYellow});
    return C;
  }

  TVxDocument Doc;
  TVxLayout* Model = nullptr;
};

}  // namespace

TEST_F(TextPictureTest, ShxLatinAndSymbols) {
  TVxTextStyle* Standard = Doc.TextStyles()->Standard();
  ASSERT_TRUE(Standard && !Standard->DrawsWithTTF()) << "the Standard style needs txt.shx";
  TVxBitmap Bitmap;
  Paint(Cases("Vexel 1.5 Ag-%%d%%c%%p\\U+00B1",
              "First line,\nsecond %%130 line\r\n\\U+0041\\M+18140 third"),
        Standard, Bitmap);
  Compare(Bitmap, "shx-latin.png");
}

TEST_F(TextPictureTest, ShxChineseBigFont) {
  TVxTextStyle* Standard = Doc.TextStyles()->Standard();
  ASSERT_TRUE(Standard && Standard->Shx() && Standard->Shx()->BigFont())
      << "the Standard style needs gbcbig.shx";
  TVxBitmap Bitmap;
  Paint(Cases("中文字体 AB 12", "第一行文字\n第二行 text\n三"), Standard, Bitmap);
  Compare(Bitmap, "shx-chinese.png");
}

TEST_F(TextPictureTest, TrueTypeLatinAndChinese) {
  TVxTextStyle Arial("Arial", fkTTF);
  Arial.TTF()->SetFontName("Arial");
  if (!Arial.TTF()->IsAvailable()) GTEST_SKIP() << "no face for Arial";
  TVxBitmap Bitmap;
  Paint(Cases("TrueType Ag %%d%%c\\U+2300", "First line,\nsecond line\r\n\\U+0041 third"), &Arial,
        Bitmap);
  Compare(Bitmap, "ttf-latin.png");

  TVxTextStyle* Song = Doc.TextStyles()->GetItemByName("TTF");
  ASSERT_NE(Song, nullptr);
  if (!Song->TTF()->IsAvailable()) GTEST_SKIP() << "no face for the Song font";
  Paint(Cases("宋体 TrueType 中文", "第一行\n第二行 Ag"), Song, Bitmap);
  Compare(Bitmap, "ttf-chinese.png");
}
