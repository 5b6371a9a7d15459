/*
 * Drives the print dialog through its named controls and checks three things: what the controls
 * show, what Config() returns and what reaches the current printer. In the usual path SetConfig()
 * or the defaults fill the form, VxAnswerDialog() sets fields and ends with OK or Cancel, and the
 * test then reads the form again. The printer list is shared state, so the fixture sets its
 * provider before a test builds a form and frees the list afterwards. A TPlotAnswers records
 * message boxes while it lives, so it is created before the dialog is answered.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "PlotTestSupport.h"
#include "VxPlotDialog.h"
#include "VxPrinters.h"

namespace {

class PlotDialogTest : public ::testing::Test {
 protected:
  // No printer installed: the program prints on the virtual printer.
  void SetUp() override { SetPrinterProvider(nullptr); }
  // Runs even when an ASSERT ends the test early, so the list is freed on that path too.
  void TearDown() override { FreePrinters(); }

  // Finds a control by object name at any depth below W; a widget of that name but of another type
  // does not match.
  template <class T>
  static T* Child(QWidget& W, const char* Name) {
    T* C = W.findChild<T*>(QString::fromUtf8(Name));
    // An ASSERT cannot stand here: it returns without a value, which a function returning T* does
    // not allow.
    EXPECT_NE(C, nullptr) << Name;
    return C;
  }
  // sendEvent() delivers the key before it returns, so the caller can check the text at once, and
  // it takes no ownership, so the event may live on the stack. A line edit inserts Text, while
  // Backspace is known by its key and needs none.
  static void Press(QWidget* W, Qt::Key Key, const QString& Text) {
    QKeyEvent E(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(W, &E);
  }
};

}  // namespace

TEST_F(PlotDialogTest, WithoutPrintersTheVirtualPrinterOffersEveryStandardPaper) {
  TVxPlotForm Form;
  EXPECT_EQ(Form.objectName(), "plot");
  EXPECT_EQ(Form.windowTitle(), QString::fromUtf8("打印"));
  EXPECT_EQ(Form.size(), QSize(496, 349));
  // The defaults on the current printer, A4 landscape.
  EXPECT_EQ(Form.Config().PrinterName, "Virtual Printer");
  EXPECT_EQ(Form.Config().PaperSize, 9);
  // The box lists the virtual printer, chosen.
  ASSERT_EQ(Form.PrinterBox()->count(), 1);
  EXPECT_EQ(Form.PrinterBox()->itemText(0), "Virtual Printer");
  EXPECT_EQ(Form.PrinterBox()->currentIndex(), 0);
  // "Custom" takes row 0 and the other 66 papers follow, so the last row is 66.
  ASSERT_EQ(Form.PaperBox()->count(), 67);
  EXPECT_EQ(Form.PaperBox()->itemText(0), "Custom");
  // The item data holds the paper code, not the row: row 0 carries 256.
  EXPECT_EQ(Form.PaperBox()->itemData(0).toInt(), 256);
  EXPECT_EQ(Form.PaperBox()->itemText(66), "A3 Extra Transverse");
  EXPECT_EQ(Form.PaperBox()->currentText(), "A4");
  EXPECT_EQ(Form.PaperSizeLabel()->text(), "297 x 210 mm");
  EXPECT_FALSE(Form.FileFormatBox()->isEnabled());
  EXPECT_EQ(Form.FileFormatBox()->currentText(), "BMP");
  // The form has not been shown, so isVisible() would be false for both pictures; isVisibleTo()
  // tells which one would appear with the form.
  EXPECT_TRUE(Form.LandscapeImage()->isVisibleTo(&Form));
  EXPECT_FALSE(Form.PortraitImage()->isVisibleTo(&Form));
  VxPlotShot(Form, "plot-dialog");

  TPlotAnswers Answers;
  QString Error;
  EXPECT_EQ(VxAnswerDialog(Form, {}, true, Error), QDialog::Accepted) << Error.toStdString();
  EXPECT_TRUE(Answers.Messages.empty());
}

TEST_F(PlotDialogTest, PaperAndOrientationGoToThePrinterAndShowItsPaperSize) {
  // Orientation is the name of the radio button to set, and Landscape the value expected from it.
  // Landscape swaps the paper's own sides rather than putting the longer one first: Ledger is
  // 431.8 x 279.4 by itself, so it reads 279.4 x 431.8 here.
  struct TCase {
    const char* Paper;
    const char* Orientation;
    int32_t Code;
    int32_t Landscape;
    const char* Size;
  } Cases[] = {
      {"A3", "landscape", 8, 1, "420 x 297 mm"},
      {"A3", "portrait", 8, 0, "297 x 420 mm"},
      {"Letter", "portrait", 1, 0, "215.9 x 279.4 mm"},
      {"Ledger", "landscape", 4, 1, "279.4 x 431.8 mm"},
      // Without a layout's sheet, a custom paper is the default paper's.
      {"Custom", "portrait", 256, 0, "210 x 297 mm"},
  };
  // Each row gets a new form, but SetUp() ran once for all rows, so a row must overwrite the
  // printer settings the row before it left.
  for (const TCase& C : Cases) {
    TVxPlotForm Form;
    TPlotAnswers Answers;
    QString Error;
    ASSERT_EQ(VxAnswerDialog(Form, {{"paper", C.Paper}, {C.Orientation, "1"}}, true, Error),
              QDialog::Accepted)
        << Error.toStdString();
    EXPECT_EQ(Form.Config().PaperSize, C.Code) << C.Paper;
    EXPECT_EQ(Form.Config().Orientation, C.Landscape) << C.Paper;
    EXPECT_EQ(Form.PaperSizeLabel()->text(), C.Size) << C.Paper;
    EXPECT_EQ(Form.PaperBox()->currentText(), C.Paper);
    EXPECT_EQ(Form.PortraitImage()->isVisibleTo(&Form), C.Landscape == 0);
    TVxCustomPrinter* P = GetPrinters()->GetCurrentPrinter();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->PaperSize(), C.Code);
    // The printer holds the orientation as a truth value, the settings as 1 or 0.
    EXPECT_EQ(P->Orientation(), C.Landscape != 0);
  }
}

// A custom paper is the sheet of the layout the dialog prints: the dialog
// shows its size, turned with the orientation, and the printer takes it; a
// standard paper chosen instead has its own size, and choosing "Custom"
// again gives the sheet back.
TEST_F(PlotDialogTest, ACustomPaperShowsTheLayoutsSheet) {
  TVxPlotConfig In;
  InitPlotConfig(In);
  In.PaperSize = 256;
  In.Orientation = 1;
  TVxPlotForm Form;
  // The sheet is given as it lies in landscape, matching Orientation 1 above, so portrait has to
  // swap it to 594 x 841.
  Form.SetCustomPaperSize(841, 594);
  Form.SetConfig(In);
  // The steps share one form and each starts where the last ended. The third sets just the paper,
  // so the portrait of the second still holds and A3 reads 297 x 420.
  struct {
    std::vector<TVxDialogField> Fields;
    const char* Paper;
    const char* Size;
    double W, H;
  } Steps[] = {
      {{}, "Custom", "841 x 594 mm", 841, 594},
      {{{"portrait", "1"}}, "Custom", "594 x 841 mm", 594, 841},
      {{{"paper", "A3"}}, "A3", "297 x 420 mm", 297, 420},
      {{{"paper", "Custom"}, {"landscape", "1"}}, "Custom", "841 x 594 mm", 841, 594},
  };
  for (const auto& S : Steps) {
    SCOPED_TRACE(S.Size);
    TPlotAnswers Answers;
    QString Error;
    ASSERT_EQ(VxAnswerDialog(Form, S.Fields, true, Error), QDialog::Accepted)
        << Error.toStdString();
    EXPECT_EQ(Form.PaperBox()->currentText(), S.Paper);
    EXPECT_EQ(Form.PaperSizeLabel()->text(), S.Size);
    TVxCustomPrinter* P = GetPrinters()->GetCurrentPrinter();
    ASSERT_NE(P, nullptr);
    // The printer gets the turned sides as well: 594 wide in the second step, not 841.
    EXPECT_EQ(P->PaperWidth(), S.W);
    EXPECT_EQ(P->PaperHeight(), S.H);
  }
  EXPECT_EQ(Form.Config().PaperSize, 256);
  EXPECT_EQ(Form.Config().Orientation, 1);
}

TEST_F(PlotDialogTest, SettingsRoundTripThroughTheControls) {
  TVxPlotConfig In;
  InitPlotConfig(In);
  // Lower case on purpose: the name must match the list's "Virtual Printer" without regard to
  // case.
  In.PrinterName = "virtual printer";
  In.PaperSize = 11;
  In.Orientation = 0;
  In.CopiesNumber = 3;
  In.PlotToFile = true;
  In.FileFormat = pfJPG;
  // No field answered in this test sets the window, so the form has to carry it through; the
  // negative and fractional corners would show any rounding.
  In.PlotWindow = TRect2D{-1.5, 2, 30.25, 40};
  In.ScaleLineweights = true;
  In.ForceColorBlock = true;

  TVxPlotForm Form;
  Form.SetConfig(In);
  EXPECT_EQ(Form.PaperBox()->currentText(), "A5");
  EXPECT_EQ(Form.CopyCountEdit()->text(), "3");
  EXPECT_TRUE(Child<QRadioButton>(Form, "portrait")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(Form, "plotfile")->isChecked());
  EXPECT_TRUE(Form.FileFormatBox()->isEnabled());
  EXPECT_EQ(Form.FileFormatBox()->currentText(), "JPG");
  EXPECT_TRUE(Child<QCheckBox>(Form, "scalelineweights")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(Form, "forceblack")->isChecked());
  EXPECT_EQ(Form.PaperSizeLabel()->text(), "148 x 210 mm");

  // OK without a change gives the settings back, the printer's name as the
  // list spells it.
  TPlotAnswers Answers;
  QString Error;
  ASSERT_EQ(VxAnswerDialog(Form, {}, true, Error), QDialog::Accepted) << Error.toStdString();
  TVxPlotConfig Out = Form.Config();
  EXPECT_EQ(Out.PrinterName, "Virtual Printer");
  EXPECT_EQ(Out.PaperSize, 11);
  EXPECT_EQ(Out.Orientation, 0);
  EXPECT_EQ(Out.CopiesNumber, 3);
  EXPECT_TRUE(Out.PlotToFile);
  EXPECT_EQ(Out.FileFormat, pfJPG);
  EXPECT_DOUBLE_EQ(Out.PlotWindow.X1, -1.5);
  EXPECT_DOUBLE_EQ(Out.PlotWindow.X2, 30.25);
  EXPECT_DOUBLE_EQ(Out.PlotWindow.Y2, 40);
  EXPECT_TRUE(Out.ScaleLineweights);
  EXPECT_TRUE(Out.ForceColorBlock);

  // Every control changed back by the user.
  ASSERT_EQ(VxAnswerDialog(Form,
                           {{"paper", "B5 (JIS)"},
                            {"landscape", "1"},
                            {"copies", "12"},
                            {"plotfile", "0"},
                            {"scalelineweights", "0"},
                            {"forceblack", "0"}},
                           true, Error),
            QDialog::Accepted)
      << Error.toStdString();
  // Out is a copy, so it must be read again after the second answer.
  Out = Form.Config();
  EXPECT_EQ(Out.PaperSize, 13);
  EXPECT_EQ(Out.Orientation, 1);
  EXPECT_EQ(Out.CopiesNumber, 12);
  EXPECT_FALSE(Out.PlotToFile);
  EXPECT_FALSE(Form.FileFormatBox()->isEnabled());
  EXPECT_FALSE(Out.ScaleLineweights);
  EXPECT_FALSE(Out.ForceColorBlock);
  // B5 (JIS), code 13, is 182 x 257 upright; landscape puts 257 first.
  EXPECT_EQ(Form.PaperSizeLabel()->text(), "257 x 182 mm");
  // The format follows the list once the box is on.
  ASSERT_EQ(VxAnswerDialog(Form, {{"plotfile", "1"}, {"fileformat", "BMP"}}, true, Error),
            QDialog::Accepted);
  EXPECT_TRUE(Form.Config().PlotToFile);
  // The settings came in with JPG, so BMP here can come from the list alone.
  EXPECT_EQ(Form.Config().FileFormat, pfBMP);
}

TEST_F(PlotDialogTest, APrinterThatIsNotInstalledGivesWayToTheCurrentOne) {
  TVxPlotConfig In;
  InitPlotConfig(In);
  In.PrinterName = "Plotter on the third floor";
  In.PaperSize = 8;
  TVxPlotForm Form;
  Form.SetConfig(In);
  EXPECT_EQ(Form.Config().PrinterName, "Virtual Printer");
  EXPECT_EQ(Form.PrinterBox()->currentText(), "Virtual Printer");
  // Just the printer is replaced: paper 8 (A3) stays, in the landscape InitPlotConfig() gives.
  EXPECT_EQ(Form.PaperSizeLabel()->text(), "420 x 297 mm");
}

// Two system printers, the second the default.
class TTwoPrinters : public TVxPrinterProvider {
 public:
  std::vector<TVxPrinterEntry> EnumeratePrinters() override {
    return {{"Office Laser", ""}, {"Plotter", ""}};
  }
  // Naming the second entry tells a form that asks for the default from one that takes the first
  // row.
  std::string GetDefaultPrinterName() override { return "Plotter"; }
  std::unique_ptr<TVxCustomPrinter> CreatePrinter(const std::string& Name,
                                                  const std::string& Port) override {
    return std::make_unique<TVxCustomPrinter>(Name, Port);
  }
};

TEST_F(PlotDialogTest, ThePrinterBoxListsTheSystemsPrinters) {
  // Set before the form is built, because the box is checked straight after construction.
  SetPrinterProvider(std::make_unique<TTwoPrinters>());
  TVxPlotForm Form;
  ASSERT_EQ(Form.PrinterBox()->count(), 2);
  EXPECT_EQ(Form.PrinterBox()->itemText(0), "Office Laser");
  EXPECT_EQ(Form.PrinterBox()->itemText(1), "Plotter");
  EXPECT_EQ(Form.PrinterBox()->currentText(), "Plotter");
  TPlotAnswers Answers;
  QString Error;
  ASSERT_EQ(VxAnswerDialog(Form, {{"printer", "Office Laser"}}, true, Error), QDialog::Accepted)
      << Error.toStdString();
  EXPECT_EQ(Form.Config().PrinterName, "Office Laser");
  EXPECT_EQ(Form.PrinterBox()->currentText(), "Office Laser");
  SetPrinterProvider(nullptr);
}

TEST_F(PlotDialogTest, CopiesTakeDigitsOnlyAndNeverFallBelowOne) {
  TVxPlotForm Form;
  QLineEdit* Copies = Form.CopyCountEdit();
  Form.show();
  Copies->setFocus();
  // Puts the cursor at the end with nothing selected, so a typed digit is appended ("1" and 7 give
  // "17") instead of replacing the text.
  Copies->end(false);
  Press(Copies, Qt::Key_A, "a");
  Press(Copies, Qt::Key_Minus, "-");
  EXPECT_EQ(Copies->text(), "1");
  // The last digit is not deleted.
  Press(Copies, Qt::Key_Backspace, QString());
  EXPECT_EQ(Copies->text(), "1");
  Press(Copies, Qt::Key_7, "7");
  EXPECT_EQ(Copies->text(), "17");
  // The settings follow each key; no OK is needed.
  EXPECT_EQ(Form.Config().CopiesNumber, 17);
  Press(Copies, Qt::Key_Backspace, QString());
  EXPECT_EQ(Copies->text(), "1");
  EXPECT_EQ(Form.Config().CopiesNumber, 1);
  // A zero turns into one.
  Copies->selectAll();
  // With everything selected the zero replaces the "1", so the edit would hold 0 if it were not
  // corrected.
  Press(Copies, Qt::Key_0, "0");
  EXPECT_EQ(Copies->text(), "1");
  EXPECT_EQ(Form.Config().CopiesNumber, 1);
  // The arrows step within 1 and up.
  QString Error;
  TPlotAnswers Answers;
  ASSERT_EQ(
      VxAnswerDialog(Form, {{"copiesdown", "click"}, {"copiesup", "click"}, {"copiesup", "click"}},
                     true, Error),
      QDialog::Accepted);
  // From 1, down stays at 1 and two steps up give 3; had down reached 0, the result would be 2.
  EXPECT_EQ(Form.Config().CopiesNumber, 3);
  Form.hide();
}

TEST_F(PlotDialogTest, OkRefusesCopiesThatAreNoNumber) {
  TVxPlotForm Form;
  TPlotAnswers Answers;
  QString Error;
  // OK is asked for, yet the result is Rejected: the bad count raises the message and Error
  // reports that the dialog was not accepted.
  EXPECT_EQ(VxAnswerDialog(Form, {{"copies", "x2"}}, true, Error), QDialog::Rejected);
  EXPECT_FALSE(Error.isEmpty());
  // An ASSERT, because the lines below index the first message and icon.
  ASSERT_EQ(Answers.Messages.size(), 1u);
  // TPlotAnswers joins a box's title and text as "[title] text", hence the leading brackets.
  EXPECT_EQ(Answers.Messages[0], QString::fromUtf8("[] \"份数\" 必须是正整数"));
  EXPECT_EQ(Answers.Icons[0], QMessageBox::Warning);
  EXPECT_EQ(Form.Config().CopiesNumber, 1);
  // A number below one is taken as one.
  ASSERT_EQ(VxAnswerDialog(Form, {{"copies", "-4"}}, true, Error), QDialog::Accepted);
  EXPECT_EQ(Form.Config().CopiesNumber, 1);
  EXPECT_EQ(Form.CopyCountEdit()->text(), "1");
}

TEST_F(PlotDialogTest, TheLeftButtonAppliesOrPicksAndTellsHowTheDialogWasLeft) {
  TVxPlotForm Form;
  int Applied = 0, Picked = 0, Previewed = 0;
  TVxPlotConfig Seen;
  Form.ApplyCallback = [&](TVxPlotForm* S, const TVxPlotConfig& C) {
    EXPECT_EQ(S, &Form);
    Seen = C;
    ++Applied;
  };
  // The callback closes the dialog itself, as a caller must before the user can pick in the
  // drawing.
  Form.PickCallback = [&](TVxPlotForm* S) {
    ++Picked;
    S->reject();
  };
  Form.PreviewCallback = [&](TVxPlotForm*, const TVxPlotConfig&) { ++Previewed; };
  EXPECT_EQ(Form.ApplyButton()->text(), QString::fromUtf8("应用到布局"));

  TPlotAnswers Answers;
  QString Error;
  // Apply leaves the dialog open, so the preview click after it still arrives; Cancel then ends
  // it.
  EXPECT_EQ(VxAnswerDialog(Form, {{"paper", "A3"}, {"apply", "click"}, {"preview", "click"}}, false,
                           Error),
            QDialog::Rejected);
  EXPECT_EQ(Applied, 1);
  EXPECT_EQ(Previewed, 1);
  EXPECT_EQ(Picked, 0);
  // Apply hands over the paper chosen in the controls (8, A3), although the dialog is cancelled
  // afterwards.
  EXPECT_EQ(Seen.PaperSize, 8);
  EXPECT_EQ(Form.Tag(), 0);

  Form.SetPickMode(1);
  EXPECT_EQ(Form.ApplyButton()->text(), QString::fromUtf8("< 拾取窗口"));
  // Rejected although OK is asked for, because the pick callback has already called reject().
  EXPECT_EQ(VxAnswerDialog(Form, {{"apply", "click"}}, true, Error), QDialog::Rejected);
  EXPECT_EQ(Picked, 1);
  EXPECT_EQ(Applied, 1);
  // Picking and cancelling both return Rejected; Tag() is what tells them apart, 1 for a pick and
  // 0 for a cancel.
  EXPECT_EQ(Form.Tag(), 1);
  // Cancel says the dialog was not left to pick.
  EXPECT_EQ(VxAnswerDialog(Form, {{"cancel", "click"}}, false, Error), QDialog::Rejected);
  // The same form still held 1 from the pick, so this shows that Cancel resets it.
  EXPECT_EQ(Form.Tag(), 0);
}
