// Every settings dialog rendered under the offscreen platform: the picture
// must show something (many colours, no single colour covering it).  With
// VX_DIALOG_PICTURES naming a folder, the pictures are saved there as PNG
// files for a look.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

#include "VxAboutDialog.h"
#include "VxBaseAngleDialog.h"
#include "VxDrafting.h"
#include "VxDraftingDialog.h"
#include "VxLineWeightDialog.h"
#include "VxPointStyleDialog.h"
#include "VxTextInputDialog.h"
#include "VxUnits.h"
#include "VxUnitsDialog.h"

#include <QPlainTextEdit>

namespace {

// Shows the dialog, grabs it and checks the picture; saves it when asked.
void CheckPicture(QDialog& Dialog, const char* Name) {
  // The dialog has to be shown and the pending events handled before the grab, so that layout and
  // painting are done when the picture is taken.
  Dialog.show();
  QApplication::processEvents();
  // RGB32 has no transparency, so two pixels count as different below only when their colours
  // differ.
  const QImage Image = Dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
  Dialog.hide();
  // A failed assertion leaves only this function; the test goes on with the next dialog.
  ASSERT_FALSE(Image.isNull()) << Name;
  EXPECT_GT(Image.width(), 150) << Name;
  EXPECT_GT(Image.height(), 100) << Name;
  // Maps each colour to the number of pixels that have it.
  std::map<QRgb, int> Counts;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) ++Counts[Image.pixel(X, Y)];
  int Most = 0;
  for (const auto& [Color, Count] : Counts) Most = std::max(Most, Count);
  EXPECT_GT(Counts.size(), 8u) << Name;
  // Multiplying before dividing keeps the percentage in whole numbers: a 400 by 300 picture has
  // 120000 pixels, so its commonest colour must cover fewer than 114000.
  EXPECT_LT(Most, Image.width() * Image.height() * 95 / 100) << Name;
  // Saving comes after the checks, which do not stop the function, so a picture that failed the
  // size or colour checks is still written for a look.
  if (const char* Dir = std::getenv("VX_DIALOG_PICTURES")) {
    QDir().mkpath(QString::fromLocal8Bit(Dir));
    Image.save(QDir(QString::fromLocal8Bit(Dir)).filePath(QString::fromLatin1(Name) + ".png"));
  }
}

}  // namespace

TEST(SettingsDialogPicturesTest, EveryDialogShowsItsControls) {
  TVxDrafting Drafting;
  Drafting.SetFlag(TVxDraftingFlag::SnapOn, true);
  // Each tab gets a form of its own, and the pictures are named drafting-0 to drafting-2.
  for (int Page = 0; Page < 3; ++Page) {
    TVxDraftingForm Form;
    Form.LoadDrafting(&Drafting);
    Form.findChild<QTabWidget*>()->setCurrentIndex(Page);
    // The temporary byte array lives until the call returns, so the name pointer stays valid
    // inside CheckPicture.
    CheckPicture(Form, QStringLiteral("drafting-%1").arg(Page).toLatin1().constData());
  }
  {
    TVxPointStyleForm Form;
    Form.SetPointMode(35);
    Form.SetPointSize(16);
    CheckPicture(Form, "pointstyle");
  }
  {
    TVxUnits Units;
    TVxUnitsForm Form;
    Form.LoadUnits(&Units);
    CheckPicture(Form, "units");
  }
  {
    TVxBaseAngleForm Form;
    Form.SetBaseAngle(45);
    CheckPicture(Form, "direction");
  }
  {
    TVxLineWeightsForm Form;
    Form.SelectWeight(50);
    Form.SetDisplayLineWeights(true);
    CheckPicture(Form, "lineweight");
  }
  {
    TVxLineWeightsForm Form;
    // The same form is pictured a second time with settings mode off, under its own name.
    Form.SetSettingsMode(false);
    Form.SelectWeight(30);
    CheckPicture(Form, "lineweight-pick");
  }
  {
    TInputForm Form;
    Form.setWindowTitle("Input TSegment2D");
    Form.Memo1->setPlainText("0,0,10,5");
    CheckPicture(Form, "input");
  }
  {
    TAboutForm Form;
    CheckPicture(Form, "about");
  }
}
