/*
 * Checks the line weight form on its own and through the calls that open it: PickLineWeight,
 * ShowLineWeightsDialog and the command words. The form has a settings mode and a narrower pick
 * mode, which fill the same list differently. Weights are whole hundredths of a millimetre, with
 * -1 for ByLayer, -2 for ByBlock and -3 for the default. Calls that run the dialog are answered by
 * a TAnswer, which has to be alive before the call; the settings reach the document's table when
 * the dialog is confirmed.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLineWeightDialog.h"
#include "VxLineWeights.h"
#include "VxProgram.h"
#include "VxUndo.h"

namespace {

// Answers the dialogs opened during its lifetime and keeps what the last one showed. The answerer
// is global, so two of these must not overlap: the end of one clears the answerer for both, which
// is why the tests put them in blocks of their own.
class TAnswer {
 public:
  TAnswer(std::vector<TVxDialogField> Fields, bool Ok) {
    // Fields and Ok are captured by value and outlive the constructor's arguments. The object
    // itself is captured by address and must stay where it was made.
    VxSetDialogAnswerers(
        [this, Fields, Ok](QDialog& Dialog) {
          ++Shown;
          Name = Dialog.objectName();
          Title = Dialog.windowTitle();
          // Error receives the text for a field that could not be set, so a test can tell a failed
          // answer from a refused dialog.
          return VxAnswerDialog(Dialog, Fields, Ok, Error);
        },
        nullptr);
  }
  ~TAnswer() { VxSetDialogAnswerers(nullptr, nullptr); }
  int Shown = 0;
  QString Name;
  QString Title;
  QString Error;
};

QStringList Items(const QListWidget* L) {
  QStringList R;
  for (int I = 0; I < L->count(); ++I) R << L->item(I)->text();
  return R;
}

}  // namespace

TEST(LineWeightDialogTest, FormStartsInSettingsMode) {
  TVxLineWeightsForm Form;
  EXPECT_TRUE(Form.SettingsMode());
  EXPECT_EQ(Form.windowTitle(), "线宽设置");
  auto* List = Form.findChild<QListWidget*>("weights");
  // Three special values and the 24 real weights from 0 to 211; the default box below offers just
  // those 24.
  EXPECT_EQ(List->count(), 27);
  EXPECT_EQ(Items(List).mid(0, 4), (QStringList{"-1", "-2", "-3", "0"}));
  EXPECT_EQ(List->item(26)->text(), "211");
  EXPECT_EQ(Form.SelectedWeight(), -1);
  EXPECT_EQ(Form.DefaultWeight(), 25);
  EXPECT_EQ(Form.findChild<QComboBox*>("default")->count(), 24);
  EXPECT_EQ(Form.findChild<QLabel*>("current")->text(), "ByLayer");
  EXPECT_EQ(Form.AdjustScale(), 1.0);
  // The slider counts tenths, so a scale of 1.0 stands at 10.
  EXPECT_EQ(Form.findChild<QSlider*>("scale")->value(), 10);
}

TEST(LineWeightDialogTest, PickModeListsFromDefaultOn) {
  TVxLineWeightsForm Form;
  const QSize Settings = Form.size();
  Form.SetSettingsMode(false);
  EXPECT_EQ(Form.windowTitle(), "线宽");
  auto* List = Form.findChild<QListWidget*>("weights");
  // The 27 entries less ByLayer and ByBlock.
  EXPECT_EQ(List->count(), 25);
  EXPECT_EQ(List->item(0)->text(), "-3");
  EXPECT_LT(Form.width(), Settings.width());
  // ByLayer is not there: nothing selected.
  Form.SelectWeight(-1);
  EXPECT_FALSE(Form.HasSelection());
  // Without a selection the form still returns a weight, here -3, so a caller has to ask
  // HasSelection before using it.
  EXPECT_EQ(Form.SelectedWeight(), -3);
  Form.SelectWeight(50);
  EXPECT_TRUE(Form.HasSelection());
  EXPECT_EQ(Form.SelectedWeight(), 50);
  Form.SelectWeight(7);  // no such weight: unchanged
  EXPECT_EQ(Form.SelectedWeight(), 50);
  Form.SetSettingsMode(true);
  EXPECT_EQ(Form.windowTitle(), "线宽设置");
  EXPECT_EQ(List->count(), 27);
}

TEST(LineWeightDialogTest, PickingAWeight) {
  // Passed in as the weight to start from and overwritten only when the call returns true.
  int32_t Weight = 30;
  {
    TAnswer A({{"weights", "70"}}, true);
    EXPECT_TRUE(PickLineWeight(Weight));
    EXPECT_TRUE(A.Error.isEmpty()) << A.Error.toStdString();
    EXPECT_EQ(A.Title, "线宽");
  }
  EXPECT_EQ(Weight, 70);
  {
    TAnswer A({{"weights", "0"}}, false);
    EXPECT_FALSE(PickLineWeight(Weight));
  }
  EXPECT_EQ(Weight, 70);
  // A layer by layer weight: nothing selected, OK leaves it.
  Weight = -1;
  {
    TAnswer A({}, true);
    // OK without a selection counts as no choice. Shown being 1 proves that the dialog did open
    // and that false did not come from skipping it.
    EXPECT_FALSE(PickLineWeight(Weight));
    EXPECT_EQ(A.Shown, 1);
  }
  EXPECT_EQ(Weight, -1);
  // Not in the list in pick mode.
  TAnswer A({{"weights", "-2"}}, true);
  // The answerer finds no row for -2, reports that in Error, and the pick fails.
  EXPECT_FALSE(PickLineWeight(Weight));
  EXPECT_TRUE(A.Error.contains("no item")) << A.Error.toStdString();
}

TEST(LineWeightDialogTest, AdjustScaleIsClampedAndKept) {
  struct TCase {
    double Set;
    double Kept;
    int Position;
  } Cases[] = {{2.0, 1.5, 15}, {0.2, 0.5, 5}, {0.7, 0.7, 7}, {0.74, 0.74, 7}, {1.25, 1.25, 12}};
  for (const TCase& C : Cases) {
    TVxLineWeightsForm Form;
    Form.SetAdjustScale(C.Set);
    EXPECT_EQ(Form.AdjustScale(), C.Kept) << C.Set;
    EXPECT_EQ(Form.findChild<QSlider*>("scale")->value(), C.Position) << C.Set;
  }
  TVxLineWeightsForm Form;
  // Moving the slider itself does set the scale, 13 / 10 = 1.3.
  Form.findChild<QSlider*>("scale")->setValue(13);
  EXPECT_DOUBLE_EQ(Form.AdjustScale(), 1.3);
}

TEST(LineWeightDialogTest, SampleWidths) {
  TVxLineWeightsForm Form;
  // The sample weights for ByLayer and ByBlock. The -3 given for ByBlock is not resolved to the
  // default weight: -2 draws one pixel below, while -3 itself draws the two pixels of the default
  // 50.
  Form.SetSampleWeights(70, -3);
  Form.SetDefaultWeight(50);
  struct TCase {
    int32_t Weight;
    int32_t Width;
  } Cases[] = {{0, 1},  {5, 1},  {13, 1}, {25, 1},  {40, 2},  {53, 2},
               {-3, 2}, {-1, 3}, {-2, 1}, {100, 4}, {158, 6}, {211, 8}};
  // Width is 3.7795 x scale x weight / 100, rounded, and at least one pixel. At scale 1, 40 gives
  // 1.51 and so 2, 70 gives 2.65 and so 3, and 5 gives 0.19, raised to 1.
  for (const TCase& C : Cases) EXPECT_EQ(Form.SampleWidth(C.Weight), C.Width) << C.Weight;
  Form.SetAdjustScale(1.5);
  // 7.97 x 1.5 = 11.96, so twelve pixels; a weight of 0 stays at the minimum of one.
  EXPECT_EQ(Form.SampleWidth(211), 12);
  EXPECT_EQ(Form.SampleWidth(0), 1);
  // 3.7795275591 x 0.5 x 53 / 100 = 1.0016: one pixel.
  Form.SetAdjustScale(0.5);
  EXPECT_EQ(Form.SampleWidth(53), 1);
}

TEST(LineWeightDialogTest, RowShowsTheSampleAndTheText) {
  TVxLineWeightsForm Form;
  QImage Image(200, 13, QImage::Format_ARGB32);
  Image.fill(Qt::white);
  QPainter P(&Image);
  P.setPen(Qt::black);
  Form.DrawItem(P, QRect(0, 0, 200, 13), 211, false);
  P.end();
  // An eight-pixel line from x 2 to the sample's right edge (200 - 72 - 2).
  int Dark = 0;
  // Counts dark pixels down one column through the sample, well left of its end at x 126.
  for (int Y = 0; Y < 13; ++Y)
    if (qGray(Image.pixel(60, Y)) < 100) ++Dark;
  EXPECT_EQ(Dark, 8);
  EXPECT_LT(qGray(Image.pixel(3, 6)), 100);
  // x 130 lies in the gap between the sample's end and the text, which is looked for from x 136.
  EXPECT_GT(qGray(Image.pixel(130, 6)), 200);
  // The text beyond it.
  bool Text = false;
  for (int X = 136; X < 200; ++X)
    for (int Y = 0; Y < 13; ++Y) Text = Text || qGray(Image.pixel(X, Y)) < 128;
  EXPECT_TRUE(Text);
}

TEST(LineWeightDialogTest, WordWritesTheSettingsAndTheDisplaySwitch) {
  VxInstallProgramParts();
  TVxDocument Doc;
  TVxLayout* Layout = Doc.Layouts()->Active();
  TVxLineWeights* Weights = Doc.LineWeights();
  // Values unlike the form's own starting ones (-1 and 1.0), so the unchanged OK below shows that
  // the dialog took them from the table.
  ASSERT_TRUE(Weights->SetActiveWeight(TVxLineWeight(30)));
  Weights->SetAdjustScale(0.7);
  // Counted after the setup, so that only steps made through the dialog show up.
  const int32_t Steps = Doc.UndoRedo()->GetUndoCount();
  {
    // The fields are all filled in and then cancelled; the weight, the default, the display switch
    // and the undo count must stay as they were.
    TAnswer A({{"weights", "50"}, {"default", "9"}, {"display", "1"}, {"scale", "12"}}, false);
    EXPECT_FALSE(Doc.ExecCommand("lweight"));
    EXPECT_EQ(A.Name, "lineweight");
  }
  EXPECT_EQ(Weights->Active(), 30);
  EXPECT_EQ(Weights->Default(), 25);
  EXPECT_FALSE(Layout->LwtDisp());
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Steps);
  {
    // The dialog opens with the table's values; unchanged, the scale stays.
    TAnswer A({}, true);
    EXPECT_TRUE(Doc.ExecCommand("lineweight"));
    EXPECT_EQ(A.Title, "线宽设置");
  }
  EXPECT_EQ(Weights->Active(), 30);
  // Compared exactly: a confirmed dialog whose slider was not moved must return the same scale.
  EXPECT_EQ(Weights->AdjustScale(), 0.7);
  {
    TAnswer A({{"weights", "-2"}, {"default", "9"}, {"display", "1"}, {"scale", "12"}}, true);
    EXPECT_TRUE(Doc.ExecCommand("_lweight"));
    EXPECT_TRUE(A.Error.isEmpty()) << A.Error.toStdString();
  }
  EXPECT_EQ(Weights->Active(), -2);
  EXPECT_EQ(Weights->Default(), 9);
  EXPECT_DOUBLE_EQ(Weights->AdjustScale(), 1.2);
  // The display switch belongs to the active layout, not to the weight table, and is written by
  // the same OK.
  EXPECT_TRUE(Layout->LwtDisp());
  ASSERT_GT(Doc.UndoRedo()->GetUndoCount(), Steps);
  // The table's changes are one undo step.
  ASSERT_TRUE(Doc.Undo());
  EXPECT_EQ(Weights->Active(), 30);
  EXPECT_EQ(Weights->Default(), 25);
  EXPECT_EQ(Weights->AdjustScale(), 0.7);
  // A default of 0 leaves the table's default.
  {
    TAnswer A({{"default", "0"}}, true);
    EXPECT_TRUE(Doc.ExecCommand("lweight"));
  }
  EXPECT_EQ(Weights->Default(), 25);
}

TEST(LineWeightDialogTest, CurrentWeightLabelFollowsTheSelection) {
  TVxLineWeightsForm Form;
  Form.SelectWeight(35);
  EXPECT_EQ(Form.findChild<QLabel*>("current")->text(), "0.35 mm");
  auto* List = Form.findChild<QListWidget*>("weights");
  // Row 1 in settings mode is -2. The label follows a row change in the list just as it follows
  // SelectWeight.
  List->setCurrentRow(1);
  EXPECT_EQ(Form.findChild<QLabel*>("current")->text(), "ByBlock");
}

TEST(LineWeightDialogTest, NoTableNoDialog) {
  // Installed even though no dialog is expected: it counts one that does open and answers it, so
  // the test would fail instead of waiting for a user.
  TAnswer A({}, true);
  bool Display = false;
  EXPECT_FALSE(ShowLineWeightsDialog(nullptr, Display));
  EXPECT_EQ(A.Shown, 0);
}

TEST(LineWeightDialogTest, DoubleClickConfirmsOnlyInPickMode) {
  TVxLineWeightsForm Pick;
  Pick.SetSettingsMode(false);
  // Shown first, so that being hidden afterwards proves the double click closed it.
  Pick.show();
  auto* List = Pick.findChild<QListWidget*>("weights");
  // The signal sent by hand does not move the selection, so the row is set first. Row 3 here is 9,
  // after -3, 0 and one more weight; in settings mode row 3 is 0.
  List->setCurrentRow(3);
  emit List->itemDoubleClicked(List->item(3));
  EXPECT_EQ(Pick.result(), QDialog::Accepted);
  EXPECT_FALSE(Pick.isVisible());
  EXPECT_EQ(Pick.SelectedWeight(), 9);

  TVxLineWeightsForm Settings;
  Settings.show();
  List = Settings.findChild<QListWidget*>("weights");
  // In settings mode the same signal must leave the dialog open.
  emit List->itemDoubleClicked(List->item(3));
  EXPECT_TRUE(Settings.isVisible());
}
