/*
 * Checks the colour dialog at three levels: the form by itself, the HSL picker by itself, and
 * ShowColorsDialog working on a document's colour list. The form tests never run the dialog; they
 * set edits or click cells and read the value, the previews and the picker, which follow each
 * other. A colour value depends on the page in view: an index with 0 for ByBlock and 256 for
 * ByLayer, or an RGB value. The document tests queue their answers in a TVxDialogScript before the
 * dialog is shown, then check the list and the undo steps.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include "TableDialogTestSupport.h"
#include "VxColorDialog.h"
#include "VxColors.h"
#include "VxDrawUtil.h"
#include "VxHSLPicker.h"
#include "VxUndo.h"

namespace {

// GoogleTest names a suite after its fixture class, so the shared document fixture gets a suite of
// its own here.
class ColorDialogTest : public TVxTableDocFixture {};

}  // namespace

// ByBlock and ByLayer are reached by word only: typed as the numbers 0 and 256 they give -1, like
// any text that cannot be read. Blanks around a number and the case of the words do not matter.
TEST(ColorFormTest, IndexPageInputIsReadAsNumberNameOrByWord) {
  struct TCase {
    const char* Text;
    int32_t Value;
  } Cases[] = {
      {"9", 9},         {"银色", 9},      {" 12 ", 12}, {"255", 255}, {"红色", 1},
      {"bYlAyEr", 256}, {"BYBLOCK", 0},   {"0", -1},    {"256", -1},  {"abc", -1},
      {"", -1},         {"Color 12", -1}, {"-3", -1},   {"1.5", -1},
  };
  TVxColorsForm Form;
  for (const TCase& C : Cases) {
    Form.IndexEdit()->setText(QString::fromUtf8(C.Text));
    EXPECT_EQ(Form.GetColorValue(), C.Value) << C.Text;
    // Validity is a value of 0 or more, not a nonzero one, since ByBlock is 0.
    EXPECT_EQ(Form.ValidateColor(), C.Value >= 0) << C.Text;
  }
}

TEST(ColorFormTest, OpensOnTheIndexPageWithByLayerAndAWhiteTrueColour) {
  TVxColorsForm Form;
  EXPECT_EQ(Form.objectName(), "color");
  EXPECT_EQ(Form.windowTitle(), QString::fromUtf8("选择颜色"));
  EXPECT_TRUE(Form.IsIndexColor());
  EXPECT_EQ(Form.IndexEdit()->text(), "ByLayer");
  EXPECT_EQ(Form.GetColorValue(), 256);
  for (int Tag = 0; Tag < 3; ++Tag) EXPECT_EQ(Form.RGBEdit(Tag)->text(), "255");
  // White in HSL: no saturation, full luminance, and a hue of 0.
  EXPECT_EQ(Form.HSLEdit(0)->text(), "0");
  EXPECT_EQ(Form.HSLEdit(1)->text(), "0");
  EXPECT_EQ(Form.HSLEdit(2)->text(), "100");
  // Cells: the grid of 240, the standard row and the grey row.
  for (int32_t I = 1; I <= 255; ++I) {
    // Asserted, because the next checks go through the pointer.
    ASSERT_NE(Form.IndexCell(I), nullptr) << I;
    EXPECT_EQ(Form.IndexCell(I)->Color(), PaletteColor(I)) << I;
    EXPECT_EQ(Form.IndexCell(I)->Tag(), I);
  }
  // Column j holds 10j .. 10j+9: even keys upwards from the middle.
  EXPECT_EQ(Form.IndexCell(10)->x(), 0);
  // y grows downwards, so the smaller y of 18 puts it above 10.
  EXPECT_LT(Form.IndexCell(18)->y(), Form.IndexCell(10)->y());
  // Odd keys run the other way, down from the middle.
  EXPECT_GT(Form.IndexCell(19)->y(), Form.IndexCell(11)->y());
  // 10 and 11 are the innermost cells of the two halves, 20 pixels from top to top.
  EXPECT_EQ(Form.IndexCell(11)->y() - Form.IndexCell(10)->y(), 15 + 5);
  EXPECT_EQ(Form.PresetCell(8)->Color(), RGB(255, 0, 0));
  EXPECT_EQ(Form.PresetCell(47)->Color(), RGB(255, 255, 255));
  // Each part is read by itself: "x" gives 0, and 300 is cut to its low byte, 300 - 256 = 44, not
  // clamped to 255 as in the edits of the form.
  EXPECT_EQ(ParseRGBText("12,x,300"), RGB(12, 0, 300 & 0xFF));
  // Parts left out count as 0.
  EXPECT_EQ(ParseRGBText("7"), RGB(7, 0, 0));
}

TEST(ColorFormTest, CellsShowTheirIndexWhenHoveredAndFillTheEditWhenClicked) {
  TVxColorsForm Form;
  TVxColorPanel* Cell = Form.IndexCell(9);
  // The handlers are called directly, so no mouse events and no visible form are needed.
  Cell->MouseEnter();
  EXPECT_TRUE(Cell->Hot());
  EXPECT_EQ(Form.IndexHoverLabel(0)->text(), QString::fromUtf8("颜色索引:  9"));
  const TColor C = PaletteColor(9);
  EXPECT_EQ(Form.IndexHoverLabel(1)->text(), QString::fromUtf8("红, 绿, 蓝:  %1, %2, %3")
                                                 .arg(GetRValue(C))
                                                 .arg(GetGValue(C))
                                                 .arg(GetBValue(C)));
  Cell->MouseLeave();
  EXPECT_TRUE(Form.IndexHoverLabel(0)->text().isEmpty());
  Cell->Click();
  // An index that has a name is shown by it; 123 below has none and shows its number.
  EXPECT_EQ(Form.IndexEdit()->text(), QString::fromUtf8("银色"));
  EXPECT_EQ(Form.IndexPreview()->Color(), C);
  Form.IndexCell(123)->Click();
  EXPECT_EQ(Form.IndexEdit()->text(), "123");
  EXPECT_EQ(Form.GetColorValue(), 123);
  Form.findChild<QPushButton*>("byblock")->click();
  EXPECT_EQ(Form.GetColorValue(), 0);
  // ByBlock stands for no palette colour of its own, so the preview turns white.
  EXPECT_EQ(Form.IndexPreview()->Color(), clWhite);

  Form.SetColorValue(255);
  EXPECT_EQ(Form.IndexEdit()->text(), "255");
  EXPECT_EQ(Form.IndexPreview()->Color(), PaletteColor(255));
  Form.SetColorValue(0);
  EXPECT_EQ(Form.IndexEdit()->text(), "ByBlock");
  // Out of range: the call is ignored and the edit keeps the ByBlock set just before.
  Form.SetColorValue(300);
  EXPECT_EQ(Form.IndexEdit()->text(), "ByBlock");
}

TEST(ColorFormTest, TrueColourEditsClampKeepAndFollowThePicker) {
  TVxColorsForm Form;
  // The page has to be switched first. RGB(10, 20, 30) is the number 1971210, which is no index on
  // the other page.
  Form.SetIndexPage(false);
  Form.SetColorValue(RGB(10, 20, 30));
  EXPECT_EQ(Form.RGBEdit(0)->text(), "10");
  EXPECT_EQ(Form.Picker()->PickedColor(), RGB(10, 20, 30));
  // An empty edit counts as 0, a number too large as 255, and text that is no number leaves the
  // component as it was.
  Form.RGBEdit(0)->setText("");
  EXPECT_EQ(Form.TruePreview()->Color(), RGB(0, 20, 30));
  Form.RGBEdit(0)->setText("300");
  EXPECT_EQ(Form.TruePreview()->Color(), RGB(255, 20, 30));
  Form.RGBEdit(0)->setText("abc");
  EXPECT_EQ(Form.TruePreview()->Color(), RGB(255, 20, 30));
  // setText does not emit editingFinished, so it is emitted by hand. It replaces the "abc" still
  // standing in the edit with the value in force.
  emit Form.RGBEdit(0)->editingFinished();
  EXPECT_EQ(Form.RGBEdit(0)->text(), "255");
  EXPECT_EQ(Form.GetColorValue(), static_cast<int32_t>(RGB(255, 20, 30)));
  // The HSL edits show the picker's values.
  EXPECT_EQ(Form.HSLEdit(0)->text().toInt(), Form.Picker()->Hue());
  EXPECT_EQ(Form.HSLEdit(2)->text().toInt(), Form.Picker()->Lum());

  // Pure red through hue, saturation and luminance.
  Form.HSLEdit(0)->setText("0");
  Form.HSLEdit(1)->setText("100");
  Form.HSLEdit(2)->setText("50");
  EXPECT_EQ(Form.Picker()->Lum(), 50);
  EXPECT_EQ(Form.TruePreview()->Color(), Form.Picker()->PickedColor());
  EXPECT_EQ(Form.RGBEdit(0)->text().toInt(), GetRValue(Form.Picker()->PickedColor()));
  Form.HSLEdit(1)->setText("250");
  // The saturation ends at its top of 100, whatever larger number is typed.
  EXPECT_EQ(Form.Picker()->Sat(), 100);
  // The up-down buttons step within their range only.
  Form.HSLEdit(0)->setText("358");
  // A step is 4. From 358 it would lead to 362, past 360, so the value stays at 358 and does not
  // stop at 360; downwards it gives 354.
  Form.HSLUpDown(0)->Step(true);
  EXPECT_EQ(Form.HSLEdit(0)->text(), "358");
  Form.HSLUpDown(0)->Step(false);
  EXPECT_EQ(Form.HSLEdit(0)->text(), "354");
  // The button changes the picker too, not just the text.
  EXPECT_EQ(Form.Picker()->Hue(), 354);
  // A preset cell sets the picker, which shows the colour.
  Form.PresetCell(28)->Click();
  EXPECT_EQ(Form.TruePreview()->Color(), RGB(0, 0, 255));
  EXPECT_EQ(Form.RGBEdit(2)->text(), "255");
}

TEST(HSLPickerTest, ValuesConvertAndIgnoreWhatIsOutOfRange) {
  TVxHSLForm Picker;
  EXPECT_EQ(Picker.PickedColor(), RGB(255, 255, 255));
  EXPECT_EQ(Picker.Lum(), 100);
  // Counts the notices of a change, so that calls without effect can be told from the others.
  int Changes = 0;
  Picker.OnColorChange = [&](TVxHSLForm*) { ++Changes; };
  Picker.SetPickedColor(RGB(255, 0, 0));
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Picker.Hue(), 0);
  EXPECT_EQ(Picker.Sat(), 100);
  EXPECT_EQ(Picker.Lum(), 50);
  // The bar runs against the luminance: full luminance is its value 0.
  EXPECT_EQ(Picker.LumTrack()->value(), LumMax - Picker.L());
  // The marker sits at the top left: its arms end 8 pixels away.
  EXPECT_EQ(Picker.MarkedPicture().pixel(6, 0), qRgb(0, 0, 0));
  EXPECT_EQ(Picker.MarkedPicture().pixel(0, 6), qRgb(0, 0, 0));
  EXPECT_NE(Picker.MarkedPicture().pixel(0, 0), qRgb(0, 0, 0));
  // Setting the colour already held sends no second notice.
  Picker.SetPickedColor(RGB(255, 0, 0));
  EXPECT_EQ(Changes, 1);
  // 360 is the last hue taken; values outside are ignored, not clamped or wrapped, and send no
  // notice.
  for (int32_t Bad : {361, -1}) {
    Picker.SetHue(Bad);
    EXPECT_EQ(Picker.Hue(), 0);
  }
  Picker.SetSat(101);
  EXPECT_EQ(Picker.Sat(), 100);
  EXPECT_EQ(Changes, 1);
  Picker.SetHue(120);
  // Hue() is in degrees while H() counts in steps of two, so 120 is held as 60.
  EXPECT_EQ(Picker.H(), 60);
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(Picker.PickedColor(), HSLToRGB(60, Picker.S(), Picker.L()));
  // The picture: hue left to right, full saturation at the top, half
  // luminance; the luminance bar is lightest at the top.
  EXPECT_EQ(Picker.Picture().size(), QSize(HueMax + 1, SatMax + 1));
  const TColor Top = HSLToRGB(90, SatMax, LumMax / 2);
  // TColor and QRgb order their bytes differently, so the colour is carried over by its
  // components.
  EXPECT_EQ(Picker.Picture().pixel(90, 0), qRgb(GetRValue(Top), GetGValue(Top), GetBValue(Top)));
  EXPECT_EQ(Picker.LumBar().height(), LumMax);
  EXPECT_GT(qGray(Picker.LumBar().pixel(5, 0)), qGray(Picker.LumBar().pixel(5, LumMax - 1)));
}

TEST(HSLPickerTest, ClicksTakeThePixelsLuminanceUntilTheUserSetsIt) {
  TVxHSLForm Picker;
  TColor Hovered = 0;
  Picker.OnHover = [&](TVxHSLForm*, TColor C) { Hovered = C; };
  // PictureClick takes no coordinates and uses the place of the last move, so the move has to come
  // first.
  Picker.PictureMouseMove(30, 20);
  const QRgb Pixel = Picker.Picture().pixel(30, 20);
  EXPECT_EQ(Hovered, RGB(qRed(Pixel), qGreen(Pixel), qBlue(Pixel)));
  Picker.PictureClick();
  EXPECT_FALSE(Picker.LumFixed());
  // The picture is drawn at half luminance; the tolerance of 1 takes up the rounding of whole
  // numbers.
  EXPECT_NEAR(Picker.Lum(), 50, 1);
  // The track bar fixes the luminance for later clicks.
  Picker.LumTrack()->setValue(LumMax - 150);
  EXPECT_TRUE(Picker.LumFixed());
  EXPECT_EQ(Picker.L(), 150);
  Picker.PictureMouseMove(100, 10);
  Picker.PictureClick();
  EXPECT_EQ(Picker.L(), 150);
  // Whole number division: 15000 / 180 gives 83.
  EXPECT_EQ(Picker.Lum(), 150 * 100 / 180);
  EXPECT_EQ(Picker.PickedColor(), HSLToRGB(Picker.H(), Picker.S(), 150));
  // Outside the picture nothing is hovered.
  Hovered = 1;
  Picker.PictureMouseMove(500, 10);
  // The 1 put in beforehand is still there, so OnHover was not called.
  EXPECT_EQ(Hovered, 1);
}

TEST_F(ColorDialogTest, PickingAnIndexColourAddsItOnceAsOneUndoStep) {
  TVxColors* Colors = Doc->Colors();
  const int32_t Count = Colors->Count();
  {
    // The block ends the script before the next one is made; its steps answer the dialogs in the
    // order they open.
    TVxDialogScript Script;
    Script.Steps.push_back(TVxDialogScript::Answer({{"index", "123"}}, true));
    EXPECT_TRUE(ShowColorsDialog(Colors));
    EXPECT_EQ(Script.Opened, (std::vector<std::string>{"color"}));
  }
  ASSERT_EQ(Colors->Count(), Count + 1);
  // The new colour goes to the end of the list, at the old count, and becomes the active one.
  EXPECT_EQ(Colors->GetActiveIndex(), Count);
  EXPECT_EQ(Colors->Active()->ColorType(), ctIndexColor);
  EXPECT_EQ(Colors->Active()->IndexColor(), 123);
  // Adding the entry and making it active are undone together.
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), 1);
  {
    // The same colour again: no new entry.
    TVxDialogScript Script;
    Script.Steps.push_back(TVxDialogScript::Answer({{"index", "ByBlock"}}, true));
    Script.Steps.push_back(TVxDialogScript::Answer({{"index", "123"}}, true));
    EXPECT_TRUE(ShowColorsDialog(Colors));
    // ByBlock is already in the list as entry 1, so it is only made active.
    EXPECT_EQ(Colors->GetActiveIndex(), 1);
    EXPECT_TRUE(ShowColorsDialog(Colors));
  }
  EXPECT_EQ(Colors->Count(), Count + 1);
  EXPECT_EQ(Colors->GetActiveIndex(), Count);
  // Three steps to take back: 123 made active again, ByBlock made active, and the entry added at
  // first.
  ASSERT_TRUE(Doc->Undo());
  ASSERT_TRUE(Doc->Undo());
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(Colors->Count(), Count);
  EXPECT_EQ(Colors->GetActiveIndex(), 0);
}

TEST_F(ColorDialogTest, ATrueColourIsAddedAndCancelOrBadInputChangesNothing) {
  TVxColors* Colors = Doc->Colors();
  const int32_t Count = Colors->Count();
  {
    TVxDialogScript Script;
    // The page goes with the answer, since the three components count on the true colour page
    // only.
    Script.Steps.push_back(TVxDialogScript::Answer(
        {{"page", "1"}, {"red", "10"}, {"green", "200"}, {"blue", "30"}}, true));
    EXPECT_TRUE(ShowColorsDialog(Colors));
  }
  ASSERT_EQ(Colors->Count(), Count + 1);
  EXPECT_EQ(Colors->Active()->ColorType(), ctTrueColor);
  EXPECT_EQ(Colors->Active()->TrueColor(), RGB(10, 200, 30));
  {
    TVxDialogScript Script;
    Script.Steps.push_back(TVxDialogScript::Answer({{"index", "7"}}, false));
    EXPECT_FALSE(ShowColorsDialog(Colors));
    EXPECT_FALSE(ShowColorsDialog(nullptr));
    // Without a list the call returns false before a dialog opens, so the one step is enough for
    // both calls.
    EXPECT_EQ(Script.Opened.size(), 1u);
  }
  EXPECT_EQ(Colors->Count(), Count + 1);
  {
    // An invalid name is refused with the message and the dialog stays.
    TVxDialogScript Script;
    QString Error;
    // A step written out here, to keep the error text that VxAnswerDialog fills in when OK does
    // not close the dialog.
    Script.Steps.push_back([&](QDialog& D) {
      return VxAnswerDialog(D, {{"index", "purple"}}, true, Error);
    });
    EXPECT_FALSE(ShowColorsDialog(Colors));
    EXPECT_EQ(Script.Messages, (std::vector<std::string>{"无效的颜色名称或数值."}));
    EXPECT_TRUE(Error.contains("refused OK"));
  }
  EXPECT_EQ(Colors->Count(), Count + 1);
}

TEST(ColorFormTest, BothPagesDrawTheirCells) {
  TVxColorsForm Form;
  const QImage Index = VxDialogShot(Form, "color-index");
  EXPECT_EQ(Index.size(), QSize(402, 346));
  // Compared loosely, as some of the 255 palette cells may share a colour.
  EXPECT_GT(VxColorCount(Index), 150u);
  Form.SetIndexPage(false);
  Form.SetColorValue(RGB(40, 120, 200));
  const QImage True = VxDialogShot(Form, "color-true");
  // The picker's gradients give far more colours than the cells of the index page.
  EXPECT_GT(VxColorCount(True), 1000u);
  EXPECT_NE(Index, True);
}
