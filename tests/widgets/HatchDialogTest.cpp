// The hatch dialog, filled and closed as a user would: its patterns and
// preview (solid box, lines, dense and sparse patterns rescaled), the angle
// and scale checks, the choices each button leaves with, the close box, the
// disabled boundaries, and the hatch command through it.  With
// VX_HATCH_DIALOG_PNG set the dialog is written there.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "VxActionHatchFrm.h"
#include "VxActions.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxHatch.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxRect.h"
#include "tables/VxHatchPatterns.h"

namespace {

class HatchDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VxRegisterAll();
    Doc = std::make_unique<TVxDocument>();
    VxSetDialogAnswerers(
        nullptr, [this](QMessageBox::Icon Icon, const QString& Title, const QString& Message,
                        QMessageBox::StandardButtons, QMessageBox::StandardButton) {
          Messages.push_back((Title + "|" + Message).toStdString());
          EXPECT_EQ(Icon, QMessageBox::Warning);
          return QMessageBox::Ok;
        });
    Form.SetDocument(Doc.get());
  }
  void TearDown() override {
    VxSetDialogAnswerers(nullptr, nullptr);
    VxHatchDialogFactory() = nullptr;
  }
  int Answer(const std::vector<TVxDialogField>& Fields, bool Ok = true) {
    return VxAnswerDialog(Form, Fields, Ok, Error);
  }
  // A pattern of one line family that gives about Per segments per line
  // over the preview at scale 1.
  void AddPattern(const std::string& Name, double Spacing) {
    auto P = std::make_unique<TVxHatchPattern>(Name, "");
    P->PatternLines()->AddLine({}, 90, 0, 0, 0, Spacing);
    std::unique_ptr<TVxHatchPattern> Owned(P.release());
    ASSERT_TRUE(Doc->HatchPatterns()->AddPattern(Owned, true));
    Form.SetDocument(Doc.get());
  }

  std::unique_ptr<TVxDocument> Doc;
  TVxActionHatchForm Form;
  std::vector<std::string> Messages;
  QString Error;
};

}  // namespace

TEST_F(HatchDialogTest, ListsThePatternsAndPreviewsThem) {
  auto* Patterns = Form.findChild<QComboBox*>("pattern");
  ASSERT_NE(Patterns, nullptr);
  ASSERT_EQ(Patterns->count(), Doc->HatchPatterns()->Count());
  EXPECT_EQ(Patterns->currentText(), "SOLID");
  EXPECT_EQ(Form.windowTitle(), "图案填充编辑");
  EXPECT_GE(Form.width(), 465);
  Form.UpdatePreview();
  // The first entry is the solid fill: a black box.
  EXPECT_TRUE(Form.PreviewSegments().empty());
  Form.SetPatternName("ansi31");
  EXPECT_EQ(Form.GetPatternName(), "ANSI31");
  EXPECT_FALSE(Form.PreviewSegments().empty());
  for (const TSegment2D& S : Form.PreviewSegments())
    for (const TPoint2D& P : {S.P1, S.P2}) {
      EXPECT_GE(P.X, -1e-9);
      EXPECT_LE(P.X, TVxActionHatchForm::PreviewWidth + 1e-9);
      EXPECT_GE(P.Y, -1e-9);
      EXPECT_LE(P.Y, TVxActionHatchForm::PreviewHeight + 1e-9);
    }
  // A name the table lacks leaves no entry selected.
  Form.SetPatternName("NOSUCH");
  EXPECT_EQ(Patterns->currentIndex(), -1);
  EXPECT_EQ(Form.GetPatternName(), "");
  if (const char* Png = std::getenv("VX_HATCH_DIALOG_PNG")) {
    Form.SetPatternName("ANSI37");
    Form.show();
    EXPECT_TRUE(Form.grab().save(Png));
    Form.hide();
  }
}

TEST_F(HatchDialogTest, ThePreviewPaintsABlackBoxForSolidAndLinesForAPattern) {
  QWidget* Preview = Form.findChild<QWidget*>("preview");
  ASSERT_NE(Preview, nullptr);
  EXPECT_EQ(Preview->size(),
            QSize(TVxActionHatchForm::PreviewWidth, TVxActionHatchForm::PreviewHeight));
  Form.show();
  Form.SetPatternName("SOLID");
  QImage Solid = Preview->grab().toImage();
  // A white rim of two pixels (four at the far sides) round a black box.
  EXPECT_EQ(Solid.pixelColor(1, 1), QColor(Qt::white));
  EXPECT_EQ(Solid.pixelColor(2, 2), QColor(Qt::black));
  EXPECT_EQ(Solid.pixelColor(Solid.width() - 5, Solid.height() - 5), QColor(Qt::black));
  EXPECT_EQ(Solid.pixelColor(Solid.width() - 4, Solid.height() - 4), QColor(Qt::white));
  Form.SetPatternName("ANSI31");
  QImage Lines = Preview->grab().toImage();
  int Black = 0;
  for (int Y = 0; Y < Lines.height(); ++Y)
    for (int X = 0; X < Lines.width(); ++X)
      if (Lines.pixelColor(X, Y) == QColor(Qt::black)) ++Black;
  // Lines, not a box: some black, most white.
  EXPECT_GT(Black, 100);
  EXPECT_LT(Black, Lines.width() * Lines.height() / 3);
  Form.hide();
}

TEST_F(HatchDialogTest, DenseAndSparsePatternsAreRescaledForThePreview) {
  // Vertical lines over a preview 192 wide: spacing 0.1 gives 1920 lines
  // at scale 1, down to 192 at scale 10 (still above the budget of 60, the
  // coarsest there is); spacing 1 gives 192, 64 at scale 3 and 48 at
  // scale 4.
  struct TCase {
    const char* Name;
    double Spacing;
    size_t Lines;
  } Cases[] = {
      {"DENSE", 0.1, 192},
      {"FINE", 1, 48},
      // 3 lines at scale 1 (spacing 64): refined to scale 1/4, 12 lines.
      {"SPARSE", 64, 12},
      // 1 line at scale 1; scale 1/10, the finest there is, gives 10.
      {"VERYSPARSE", 200, 10},
      // An ISO name has a budget of 80: 192 at 1, 64 at 3.
      {"ACAD_ISO_TEST", 1, 64},
  };
  for (const TCase& C : Cases) {
    AddPattern(C.Name, C.Spacing);
    Form.SetPatternName(C.Name);
    EXPECT_NEAR(static_cast<double>(Form.PreviewSegments().size()), C.Lines, 1) << C.Name;
  }
}

TEST_F(HatchDialogTest, AngleAndScaleAreCheckedOnOk) {
  struct TCase {
    const char* Angle;
    const char* Scale;
    const char* Message;
  } Cases[] = {
      {"abc", "1", "Message|Invalid Angle Input"},
      {"", "1", "Message|Invalid Angle Input"},
      {"0", "0", "Message|Invalid Scale Input"},
      {"0", "-2", "Message|Invalid Scale Input"},
      {"0", "0.000000001", "Message|Invalid Scale Input"},
      {"0", "x", "Message|Invalid Scale Input"},
      // A scale that takes the pattern's lines past the range of doubles.
      {"0", "1e308", "Message|数值超出范围."},
  };
  for (const TCase& C : Cases) {
    Messages.clear();
    EXPECT_EQ(Answer({{"pattern", "ANSI31"}, {"angle", C.Angle}, {"scale", C.Scale}}),
              QDialog::Rejected)
        << C.Message;
    EXPECT_TRUE(Error.contains("refused OK"));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], C.Message);
  }
  Messages.clear();
  ASSERT_EQ(Answer({{"angle", "370"}, {"scale", "2.5"}, {"outer", "1"}}), QDialog::Accepted);
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(Form.Choice(), IVxHatchDialog::hcOk);
  EXPECT_DOUBLE_EQ(Form.GetAngle(), 10);
  EXPECT_DOUBLE_EQ(Form.GetScale(), 2.5);
  EXPECT_EQ(Form.GetStyle(), hsOuter);
  // Read without the check: a bad angle is 0, a bad scale 1.
  Form.findChild<QLineEdit*>("angle")->setText("x");
  Form.findChild<QLineEdit*>("scale")->setText("-3");
  EXPECT_DOUBLE_EQ(Form.GetAngle(), 0);
  EXPECT_DOUBLE_EQ(Form.GetScale(), 1);
  Form.SetAngle(12.5);
  Form.SetScale(0.25);
  EXPECT_EQ(Form.findChild<QLineEdit*>("angle")->text(), "12.5");
  EXPECT_EQ(Form.findChild<QLineEdit*>("scale")->text(), "0.25");
  Form.SetStyle(hsIgnore);
  EXPECT_TRUE(Form.findChild<QRadioButton*>("ignore")->isChecked());
}

TEST_F(HatchDialogTest, EachWayOutLeavesItsChoiceAndTheCloseBoxKeepsThePrevious) {
  EXPECT_EQ(Form.Choice(), IVxHatchDialog::hcNone);
  Answer({{"pickpoints", "click"}});
  EXPECT_EQ(Form.Choice(), IVxHatchDialog::hcPickPoints);
  Answer({{"selectobjects", "click"}});
  EXPECT_EQ(Form.Choice(), IVxHatchDialog::hcSelectObjects);
  // The close box: the choice stays.
  Form.show();
  Form.close();
  EXPECT_EQ(Form.Choice(), IVxHatchDialog::hcSelectObjects);
  Answer({}, false);
  EXPECT_EQ(Form.Choice(), IVxHatchDialog::hcCancel);
  Answer({{"cancel", "click"}});
  EXPECT_EQ(Form.Choice(), IVxHatchDialog::hcCancel);
  // A disabled OK cannot be pressed; disabled boundaries cannot be picked.
  Form.SetOkEnabled(false);
  EXPECT_EQ(Answer({}), QDialog::Rejected);
  Form.SetOkEnabled(true);
  Form.SetBoundaryEnabled(false);
  EXPECT_EQ(Answer({{"pickpoints", "click"}}), QDialog::Rejected);
  EXPECT_TRUE(Error.contains("disabled"));
}

TEST_F(HatchDialogTest, TheHatchCommandLeavesTheDialogForThePickAndComesBack) {
  VxInstallHatchDialog();
  TVxLayout* Layout = Doc->Layouts()->Active();
  auto R = CreateEntity<TVxRect>(Doc.get(), false);
  R->SetFromCorners(TRect2D{0, 0, 40, 20});
  std::unique_ptr<TVxObject> Obj(R.release());
  ASSERT_TRUE(Layout->AddEntity(Obj));
  int Shown = 0;
  VxSetDialogAnswerers(
      [&Shown](QDialog& D) {
        QString E;
        EXPECT_EQ(D.objectName(), "hatch");
        ++Shown;
        if (Shown == 1)
          return VxAnswerDialog(D, {{"pattern", "ANSI31"}, {"pickpoints", "click"}}, true, E);
        // Back from the drawing: the values are still there.
        EXPECT_EQ(D.findChild<QComboBox*>("pattern")->currentText(), "ANSI31");
        return VxAnswerDialog(D, {{"scale", "2"}}, true, E);
      },
      nullptr);
  ASSERT_TRUE(Doc->ExecCommand("hatch"));
  auto* Cmd = dynamic_cast<TVxActionHatch*>(Layout->GetCurrentAction());
  ASSERT_NE(Cmd, nullptr);
  ASSERT_TRUE(Cmd->PickInternalPoint({10, 10}));
  // The right click shows the dialog again.
  Cmd->MouseEvent(Layout, mkMouseDown, mbRight, 0, {10, 10}, TPoint{0, 0});
  EXPECT_EQ(Shown, 2);
  TVxHatch* Hatch = nullptr;
  for (TVxEntity* E : dynamic_cast<TVxEntities*>(Layout->GetEntities())->Items())
    if (auto* H = dynamic_cast<TVxHatch*>(E)) Hatch = H;
  ASSERT_NE(Hatch, nullptr);
  EXPECT_EQ(Hatch->PatternName(), "ANSI31");
  EXPECT_DOUBLE_EQ(Hatch->HatchScale(), 2);
  Layout->CancelAllActions();
}
