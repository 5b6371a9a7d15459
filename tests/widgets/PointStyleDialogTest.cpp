#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxPointStyle.h"
#include "VxPointStyleDialog.h"
#include "VxProgram.h"
#include "VxUndo.h"

namespace {

// Answers every dialog with the same fields.
class TAnswer {
 public:
  TAnswer(std::vector<TVxDialogField> Fields, bool Ok) {
    VxSetDialogAnswerers(
        [this, Fields, Ok](QDialog& Dialog) {
          ++Shown;
          Name = Dialog.objectName();
          return VxAnswerDialog(Dialog, Fields, Ok, Error);
        },
        nullptr);
  }
  ~TAnswer() { VxSetDialogAnswerers(nullptr, nullptr); }
  int Shown = 0;
  QString Name;
  QString Error;
};

// The picture of one mode box as the dialog paints it.
QImage Picture(int32_t Mode, bool Selected) {
  QImage Image(40, 30, QImage::Format_ARGB32);
  Image.fill(Qt::gray);
  QPainter P(&Image);
  DrawPointModePicture(P, Mode, Selected);
  P.end();
  return Image;
}

}  // namespace

TEST(PointStyleDialogTest, OkGivesTheEditedValues) {
  struct TCase {
    std::vector<TVxDialogField> Fields;
    int32_t Mode;
    double Size;
    bool Units;
  } Cases[] = {
      {{{"mode35", "click"}, {"size", "8"}, {"absolute", "1"}}, 35, 8, true},
      {{{"mode100", "click"}, {"mode2", "click"}}, 2, 5, false},
      // An unreadable or non-positive size gives the size the dialog opened with.
      {{{"size", "abc"}}, 67, 5, false},
      {{{"size", "-2"}, {"relative", "1"}}, 67, 5, false},
      {{{"size", "0"}}, 67, 5, false},
  };
  for (const TCase& C : Cases) {
    int32_t Mode = 67;
    double Size = 5;
    bool Units = false;
    TAnswer A(C.Fields, true);
    EXPECT_TRUE(ShowPointStyleDialog(Mode, Size, Units));
    EXPECT_EQ(A.Name, "pointstyle");
    EXPECT_TRUE(A.Error.isEmpty()) << A.Error.toStdString();
    EXPECT_EQ(Mode, C.Mode);
    EXPECT_DOUBLE_EQ(Size, C.Size);
    EXPECT_EQ(Units, C.Units);
  }
}

TEST(PointStyleDialogTest, SizesWhoseMarksPassTheRangeOfDoublesAreRefused) {
  // A point's bounds reach its size from it on both axes: a size whose
  // bounds about the origin pass the range of doubles is refused on OK with
  // a message, and the dialog stays open.
  struct TCase {
    const char* Size;
    bool Fits;
  };
  const TCase Cases[] = {
      {"1e308", false}, {"1.7e308", false}, {"6.4e307", false}, {"6.3e307", true}, {"1e-308", true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Size);
    int32_t Mode = 3;
    double Size = 5;
    bool Units = false;
    QString Error;
    std::vector<std::string> Messages;
    VxSetDialogAnswerers(
        [&](QDialog& Dialog) {
          return VxAnswerDialog(Dialog, {{"size", C.Size}, {"absolute", "1"}}, true, Error);
        },
        [&](QMessageBox::Icon, const QString&, const QString& Message, QMessageBox::StandardButtons,
            QMessageBox::StandardButton) {
          Messages.push_back(Message.toStdString());
          return QMessageBox::Ok;
        });
    EXPECT_EQ(ShowPointStyleDialog(Mode, Size, Units), C.Fits);
    VxSetDialogAnswerers(nullptr, nullptr);
    if (C.Fits) {
      EXPECT_TRUE(Messages.empty());
      EXPECT_EQ(Size, std::strtod(C.Size, nullptr));
    } else {
      EXPECT_EQ(Messages, std::vector<std::string>{"数值超出范围."});
      EXPECT_FALSE(Error.isEmpty());
      EXPECT_EQ(Size, 5);
    }
  }
}

TEST(PointStyleDialogTest, CancelLeavesTheValues) {
  int32_t Mode = 3;
  double Size = 2.5;
  bool Units = true;
  TAnswer A({{"mode64", "click"}, {"size", "9"}, {"relative", "1"}}, false);
  EXPECT_FALSE(ShowPointStyleDialog(Mode, Size, Units));
  EXPECT_EQ(A.Shown, 1);
  EXPECT_EQ(Mode, 3);
  EXPECT_EQ(Size, 2.5);
  EXPECT_TRUE(Units);
}

TEST(PointStyleDialogTest, FormShowsItsValues) {
  TVxPointStyleForm Form;
  EXPECT_EQ(Form.findChild<QLineEdit*>("size")->text(), "16.000");
  EXPECT_TRUE(Form.findChild<QRadioButton*>("relative")->isChecked());
  Form.SetPointSize(16);
  EXPECT_EQ(Form.findChild<QLineEdit*>("size")->text(), "16.0000");
  Form.SetPointSize(0.123456);
  EXPECT_EQ(Form.findChild<QLineEdit*>("size")->text(), "0.1235");
  Form.SetDrawingUnits(true);
  EXPECT_TRUE(Form.GetDrawingUnits());
  EXPECT_FALSE(Form.findChild<QRadioButton*>("relative")->isChecked());
  // A mode that is no box's stays as it is.
  Form.SetPointMode(5);
  EXPECT_EQ(Form.PointMode(), 5);
  // Twenty boxes at their places.
  for (int32_t M : TVxPointStyleForm::Modes) {
    auto* Box = Form.findChild<TVxPointModeBox*>(QStringLiteral("mode%1").arg(M));
    ASSERT_NE(Box, nullptr) << M;
    EXPECT_EQ(Box->size(), QSize(40, 30));
  }
  EXPECT_EQ(Form.findChild<TVxPointModeBox*>("mode35")->pos(), QPoint(149, 44));
  EXPECT_EQ(Form.findChild<TVxPointModeBox*>("mode96")->pos(), QPoint(8, 116));
}

TEST(PointStyleDialogTest, PicturesShowTheModeAndTheSelection) {
  // Selected: black ground, white symbol, no frame.
  const QImage Sel = Picture(35, true);
  EXPECT_EQ(Sel.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(Sel.pixelColor(39, 29), QColor(Qt::black));
  EXPECT_EQ(Sel.pixelColor(20, 15), QColor(Qt::white));  // the cross's centre
  EXPECT_EQ(Sel.pixelColor(20 - 7, 15 - 7), QColor(Qt::white));
  // Not selected: white ground, black frame.
  const QImage Off = Picture(35, false);
  EXPECT_EQ(Off.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(Off.pixelColor(39, 15), QColor(Qt::black));
  EXPECT_EQ(Off.pixelColor(5, 5), QColor(Qt::white));
  EXPECT_EQ(Off.pixelColor(20, 15), QColor(Qt::black));
  // A circle of radius 10 for bit 32, a square of half size 10 for bit 64.
  auto Black = [](const QImage& I, int X, int Y) {
    return I.pixelColor(X, Y) == QColor(Qt::black);
  };
  EXPECT_TRUE(Black(Picture(33, false), 20, 5));
  EXPECT_FALSE(Black(Picture(33, false), 10, 6));
  EXPECT_TRUE(Black(Picture(65, false), 10, 6));
  EXPECT_TRUE(Black(Picture(97, false), 10, 6));
  EXPECT_TRUE(Black(Picture(97, false), 20, 5));
  // The dot, nothing, the plus, the tick.
  EXPECT_TRUE(Black(Picture(0, false), 20, 15));
  EXPECT_FALSE(Black(Picture(1, false), 20, 15));
  EXPECT_TRUE(Black(Picture(2, false), 30, 15));
  EXPECT_FALSE(Black(Picture(3, false), 30, 15));
  EXPECT_TRUE(Black(Picture(4, false), 20, 6));
  EXPECT_FALSE(Black(Picture(4, false), 25, 15));
}

TEST(PointStyleDialogTest, WordSetsTheDocumentsStyleAsOneUndoStep) {
  VxInstallProgramParts();
  TVxDocument Doc;
  TVxPointStyle* Style = Doc.PointStyle();
  ASSERT_NE(Style, nullptr);
  const int32_t Mode0 = Style->GetMode();
  const double Size0 = Style->Size();
  const int32_t Steps = Doc.UndoRedo()->GetUndoCount();
  {
    TAnswer A({{"mode99", "click"}, {"size", "3"}}, false);
    EXPECT_FALSE(Doc.ExecCommand("ddptype"));
    EXPECT_EQ(A.Shown, 1);
  }
  EXPECT_EQ(Style->GetMode(), Mode0);
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Steps);
  {
    TAnswer A({{"mode99", "click"}, {"size", "3"}, {"absolute", "1"}}, true);
    EXPECT_TRUE(Doc.ExecCommand("_ddptype"));
    EXPECT_TRUE(A.Error.isEmpty()) << A.Error.toStdString();
  }
  EXPECT_EQ(Style->GetMode(), 99);
  EXPECT_EQ(Style->Size(), 3);
  EXPECT_TRUE(Style->DrawingUnits());
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Steps + 1);
  // The size and the switch come back with one undo (the style records no
  // change of its mode).
  ASSERT_TRUE(Doc.Undo());
  EXPECT_EQ(Style->Size(), Size0);
  EXPECT_FALSE(Style->DrawingUnits());
}
