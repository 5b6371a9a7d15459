#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <memory>
#include <string>

#include "VxActionIntf.h"
#include "VxAxes.h"
#include "VxActionRegistry.h"
#include "VxCmdLine.h"
#include "VxDialogExec.h"
#include "VxDrafting.h"
#include "VxDrawPanel.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxMainWindow.h"
#include "VxPanelLink.h"
#include "VxProgram.h"
#include "VxTempDir.h"
#include "VxUnits.h"

namespace {

// The smallest idle command: it takes every input and does nothing, so that
// the layout follows the pointer.
class TQuietIdle : public IVxAction {
 public:
  bool Finished() const override { return false; }
  bool Active() const override { return true; }
  void SetActive(bool) override {}
  void Reset() override {}
  bool CommandInput(const std::string&) override { return false; }
  void MouseEvent(TVxLayout*, TVxMouseKind, TMouseButton, TShiftState, const TPoint2D&,
                  const TPoint&) override {}
  void KeyEvent(TVxLayout*, int32_t, TShiftState, uint16_t) override {}
  void DblClick(TVxLayout*, const TPoint&) override {}
  void Paint(TVxLayout*, TVxCanvas*) override {}
  bool CanPopupMenu() const override { return true; }
  double GetLastAngle() const override { return -1; }
  bool GetDraftingFlag(TVxActionPermission) const override { return false; }
};

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    IdleClass.IsIdleAction = true;
    IdleClass.Create = [](TVxDocument*, TVxLayout*, const std::string&) {
      return std::unique_ptr<IVxAction>(new TQuietIdle());
    };
    TVxActions::SetIdleActionClass(&IdleClass);
    Form = std::make_unique<TMainForm>();
    Form->show();
  }
  void TearDown() override {
    Form.reset();
    TVxActions::SetIdleActionClass(nullptr);
  }

  TVxLayout* Active() const { return Form->Document()->Layouts()->Active(); }
  // The window as the program makes it: with the real commands.
  void ShowProgramWindow() {
    Form.reset();
    VxInstallProgramParts();
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
  }

  void TypeOverDrawing(const QString& Text, int FinalKey) {
    QWidget* P = Form->DrawPanel();
    for (QChar C : Text) {
      QKeyEvent E(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(C));
      QApplication::sendEvent(P, &E);
    }
    const QString T = FinalKey == Qt::Key_Escape ? QString(QChar(27)) : QString("\r");
    QKeyEvent E(QEvent::KeyPress, FinalKey, Qt::NoModifier, T);
    QApplication::sendEvent(P, &E);
  }

  void MouseOnDrawing(QEvent::Type Type, QPoint Pixel, Qt::MouseButton Button) {
    QWidget* P = Form->DrawPanel();
    const Qt::MouseButtons Buttons = Type == QEvent::MouseButtonPress ? Button : Qt::NoButton;
    QMouseEvent E(Type, QPointF(Pixel), QPointF(P->mapToGlobal(Pixel)), Button, Buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(P, &E);
  }
  void ClickOnDrawing(QPoint Pixel, Qt::MouseButton Button = Qt::LeftButton) {
    MouseOnDrawing(QEvent::MouseMove, Pixel, Qt::NoButton);
    MouseOnDrawing(QEvent::MouseButtonPress, Pixel, Button);
    MouseOnDrawing(QEvent::MouseButtonRelease, Pixel, Button);
  }
  void KeyOnDrawing(int Key, Qt::KeyboardModifiers Mods, const QString& Text) {
    QKeyEvent Down(QEvent::KeyPress, Key, Mods, Text);
    QApplication::sendEvent(Form->DrawPanel(), &Down);
    QKeyEvent Up(QEvent::KeyRelease, Key, Mods, Text);
    QApplication::sendEvent(Form->DrawPanel(), &Up);
  }

  TVxActionClass IdleClass;
  std::unique_ptr<TMainForm> Form;
};

}  // namespace

TEST_F(MainWindowTest, StartsWithItsTitleDocksAndAttachedControls) {
  EXPECT_EQ(Form->windowTitle().toStdString(), "Lumo Quillon");
  TVxDocument* Doc = Form->Document();
  EXPECT_EQ(Doc->CmdLine(), static_cast<IVxCmdLine*>(Form->CmdLine()));
  EXPECT_EQ(Doc->DrawPanel(), static_cast<IVxDrawPanel*>(Form->PanelLink()));
  EXPECT_EQ(Form->centralWidget(), Form->ClientPanel());
  EXPECT_EQ(Form->DrawPanel()->parentWidget(), Form->ClientPanel());
  EXPECT_EQ(Form->CmdLineDock()->windowTitle().toStdString(), "命令行");
  EXPECT_EQ(Form->CmdLineDock()->widget(), Form->CmdLine());
  EXPECT_EQ(Form->dockWidgetArea(Form->CmdLineDock()), Qt::BottomDockWidgetArea);
  EXPECT_FALSE(Form->CmdLineDock()->features() & QDockWidget::DockWidgetClosable);
  EXPECT_EQ(Form->PropertiesDock()->windowTitle().toStdString(), "对象属性");
  EXPECT_EQ(Form->dockWidgetArea(Form->PropertiesDock()), Qt::LeftDockWidgetArea);
  for (const char* Name :
       {"StdToolbar", "PropToolbar", "DrawToolbar", "ModifyToolbar", "SnapToolbar", "DimToolbar"})
    EXPECT_NE(Form->Toolbar(Name), nullptr) << Name;
  // The model shows the dark blue background.
  EXPECT_EQ(Doc->Layouts()->Model()->BackColor(), TMainForm::ModelBackColor);
  EXPECT_EQ(Form->DrawPanel()->Color(), 2755584);
  // The layout tabs come from the document.
  EXPECT_EQ(Form->PanelLink()->TabCount(), Doc->Layouts()->Count());
  EXPECT_EQ(Form->PanelLink()->TabText(0), "模型");
  EXPECT_FALSE(Form->ProgressBar()->isVisible());

  Form->SetFileName("/tmp/plan.VELM");
  EXPECT_EQ(Form->windowTitle().toStdString(), "Vexel CAD - /tmp/plan.VELM");
}

// The layout tabs under the drawing show their labels whole: the tab strip
// is as tall as the tab bar asks, and it lies inside the drawing panel, at
// the default size of the window and after resizes.
// The properties panel keeps the width it was given: moved to the other
// side, floated (it floats as wide as it was docked) and docked again,
// hidden and shown again.
TEST_F(MainWindowTest, PropertiesPanelKeepsItsWidthWhereverItGoes) {
  QDockWidget* Dock = Form->PropertiesDock();
  const auto Settle = [] {
    for (int I = 0; I < 5; ++I) QApplication::processEvents();
  };
  EXPECT_TRUE(Dock->features() & QDockWidget::DockWidgetClosable);
  Form->ShowPropertiesPanel(true);
  Settle();
  Form->resizeDocks({Dock}, {330}, Qt::Horizontal);
  Settle();
  ASSERT_EQ(Dock->width(), 330);
  EXPECT_EQ(Form->PropertiesWidth(), 330);

  Form->addDockWidget(Qt::RightDockWidgetArea, Dock);
  Settle();
  EXPECT_EQ(Form->dockWidgetArea(Dock), Qt::RightDockWidgetArea);
  EXPECT_EQ(Dock->width(), 330) << "moved to the right";
  if (const char* Dir = std::getenv("VX_PICTURES"))
    Form->grab().save(QString::fromUtf8(Dir) + "/mainwindow_props_right.png");

  Dock->setFloating(true);
  Settle();
  EXPECT_TRUE(Dock->isFloating());
  EXPECT_EQ(Dock->width(), 330) << "floated";
  Dock->resize(250, Dock->height());  // a floating width is not the docked one
  Settle();
  Dock->setFloating(false);
  Settle();
  EXPECT_EQ(Form->dockWidgetArea(Dock), Qt::RightDockWidgetArea);
  EXPECT_EQ(Dock->width(), 330) << "docked again";

  Form->ShowPropertiesPanel(false);
  Settle();
  Form->ShowPropertiesPanel(true);
  Settle();
  EXPECT_EQ(Dock->width(), 330) << "hidden and shown";

  // A width the user gives the docked panel is the one it keeps.
  Form->resizeDocks({Dock}, {280}, Qt::Horizontal);
  Settle();
  Form->addDockWidget(Qt::LeftDockWidgetArea, Dock);
  Settle();
  EXPECT_EQ(Dock->width(), 280) << "back on the left";
}

TEST_F(MainWindowTest, LayoutTabsAreShownWhole) {
  TVxDrawPanel* P = Form->DrawPanel();
  QTabBar* Tabs = P->LayoutTabs();
  ASSERT_EQ(Tabs->count(), 3);
  const QSize Sizes[] = {QSize(), QSize(700, 500), QSize(1400, 900), QSize(520, 380)};
  for (const QSize& Size : Sizes) {
    if (Size.isValid()) Form->resize(Size);
    QApplication::processEvents();
    SCOPED_TRACE(testing::Message() << "window " << Form->width() << "x" << Form->height());
    ASSERT_FALSE(Tabs->isHidden());
    EXPECT_GE(Tabs->height(), Tabs->sizeHint().height());
    for (int I = 0; I < Tabs->count(); ++I)
      EXPECT_GE(Tabs->height(), Tabs->tabRect(I).height()) << I;
    // Inside the bottom box, which lies inside the panel.
    QWidget* Box = Tabs->parentWidget();
    EXPECT_TRUE(Box->rect().contains(Tabs->geometry())) << Box->height();
    EXPECT_TRUE(P->rect().contains(Box->geometry()));
    EXPECT_GT(P->height(), Box->height());
    // The horizontal scroll bar beside the tabs is as tall as the strip.
    EXPECT_EQ(P->XScrollBar()->height(), Box->height());
  }
}

TEST_F(MainWindowTest, DraftingButtonsFollowTheActiveLayout) {
  const auto& B = Form->DraftingButtons();
  const char* Captions[] = {"捕捉", "栅格", "正交", "极轴", "对象捕捉", "线宽"};
  const int Tags[] = {1, 0, 2, 3, 4, 5};  // the flags' numbers
  for (size_t I = 0; I < B.size(); ++I) {
    EXPECT_EQ(B[I]->text().toStdString(), Captions[I]);
    EXPECT_EQ(B[I]->property("Tag").toInt(), Tags[I]);
    EXPECT_EQ(B[I]->isChecked(), Active()->GetDraftingFlag(static_cast<TVxDraftingFlag>(Tags[I])))
        << Captions[I];
    EXPECT_EQ(B[I]->parentWidget(), Form->statusBar());
  }
  QToolButton* Grid = B[1];
  ASSERT_FALSE(Grid->isChecked());
  Grid->click();
  EXPECT_TRUE(Active()->GridOn());
  EXPECT_EQ(Grid->palette().color(QPalette::ButtonText), QColor(Qt::black));
  Grid->click();
  EXPECT_FALSE(Active()->GridOn());
  EXPECT_EQ(Grid->palette().color(QPalette::ButtonText), ToQColor(clGray));

  // F8 over the drawing toggles ortho, and the button shows it.
  QKeyEvent F8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
  QApplication::sendEvent(Form->DrawPanel(), &F8);
  EXPECT_TRUE(Active()->OrthoOn());
  EXPECT_TRUE(B[2]->isChecked());
  // A flag of a registered layout (as after loading a drawing) changed
  // elsewhere shows at once through the after-modify event.
  Form->Document()->RegisterObject(Active());
  Active()->SetOrthoOn(false);
  EXPECT_FALSE(B[2]->isChecked());
  Active()->SetLwtDisp(true);
  EXPECT_TRUE(B[5]->isChecked());

  // Another layout brings its own flags.
  TVxLayouts* L = Form->Document()->Layouts();
  ASSERT_TRUE(L->SetActiveIndex(1));
  EXPECT_FALSE(B[5]->isChecked());
  ASSERT_TRUE(L->SetActiveIndex(0));
  EXPECT_TRUE(B[5]->isChecked());
}

TEST_F(MainWindowTest, UndoItemsAndButtonsFollowTheUndoLists) {
  TVxDocument* Doc = Form->Document();
  EXPECT_FALSE(Form->TbUndo()->isEnabled());
  EXPECT_FALSE(Form->TbRedo()->isEnabled());
  // Changes of a registered layout (as after loading a drawing) are undone.
  Doc->RegisterObject(Active());
  Doc->BeginUndoGroup("grid");
  Active()->SetGridOn(true);
  Doc->EndUndoGroup();
  EXPECT_TRUE(Form->TbUndo()->isEnabled());
  EXPECT_TRUE(Form->MbUndo()->isEnabled());
  EXPECT_FALSE(Form->TbRedo()->isEnabled());
  EXPECT_FALSE(Form->MbRedo()->isEnabled());
  EXPECT_TRUE(Form->DraftingButtons()[1]->isChecked());

  ASSERT_TRUE(Doc->Undo());
  EXPECT_FALSE(Form->TbUndo()->isEnabled());
  EXPECT_FALSE(Form->MbUndo()->isEnabled());
  EXPECT_TRUE(Form->TbRedo()->isEnabled());
  EXPECT_TRUE(Form->MbRedo()->isEnabled());
  EXPECT_FALSE(Active()->GridOn());
  EXPECT_FALSE(Form->DraftingButtons()[1]->isChecked());
}

TEST_F(MainWindowTest, PositionLabelShowsThePointInTheDocumentsUnits) {
  TVxUnits* Units = Form->Document()->Units();
  ASSERT_NE(Units, nullptr);
  Units->SetLenUnit(luArchitectural);
  Units->SetLenPrecision(2);
  QWidget* P = Form->DrawPanel();
  const QPoint Pixel(P->width() / 3, P->height() / 4);
  QMouseEvent Move(QEvent::MouseMove, QPointF(Pixel), QPointF(P->mapToGlobal(Pixel)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(P, &Move);

  const TPoint2D Expected = Active()->GetActiveAxes()->PixelToPoint(TPoint{Pixel.x(), Pixel.y()});
  EXPECT_EQ(Active()->CurrentPoint().X, Expected.X);
  const std::string Text = Form->PosLabel()->text().toStdString();
  EXPECT_EQ(Text, Units->FormatLength(Expected.X) + ", " + Units->FormatLength(Expected.Y) + ", " +
                      Units->FormatLength(0));
  // Feet and inches, not plain decimals.
  EXPECT_NE(Text.find('"'), std::string::npos) << Text;
}

// The position label follows the pointer without the status bar or the
// window laying themselves out again.
TEST_F(MainWindowTest, PositionLabelChangesLayNothingOutAgain) {
  Form->DocMousePoint(TPoint2D{0, 0});
  // The window's own layout after it was shown is done.
  for (int I = 0; I < 5; ++I) {
    QApplication::processEvents();
    QThread::msleep(5);
  }
  struct TRequests : QObject {
    int Count = 0;
    bool eventFilter(QObject*, QEvent* E) override {
      if (E->type() == QEvent::LayoutRequest) ++Count;
      return false;
    }
  } Requests;
  Form->installEventFilter(&Requests);
  Form->statusBar()->installEventFilter(&Requests);
  const QRect Place = Form->PosLabel()->geometry();
  for (double X : {1.5, 22.25, 12345.678}) {
    const QString Before = Form->PosLabel()->text();
    Form->DocMousePoint(TPoint2D{X, X / 3});
    QApplication::processEvents();
    EXPECT_NE(Form->PosLabel()->text(), Before);
  }
  EXPECT_EQ(Requests.Count, 0);
  EXPECT_EQ(Form->PosLabel()->geometry(), Place);
  Form->statusBar()->removeEventFilter(&Requests);
  Form->removeEventFilter(&Requests);
}

TEST_F(MainWindowTest, PositionLabelFollowsAViewThatChangesUnderARestingPointer) {
  QWidget* P = Form->DrawPanel();
  const QPoint Pixel(P->width() / 3, P->height() / 4);
  // The first position shown may change the status bar's height, and with
  // it the drawing's: that is let settle first.
  MouseOnDrawing(QEvent::MouseMove, Pixel, Qt::NoButton);
  QApplication::processEvents();
  MouseOnDrawing(QEvent::MouseMove, Pixel, Qt::NoButton);
  TVxUnits* Units = Form->Document()->Units();
  auto Shown = [&] {
    const TPoint2D E = Active()->GetActiveAxes()->PixelToPoint(TPoint{Pixel.x(), Pixel.y()});
    return Units->FormatLength(E.X) + ", " + Units->FormatLength(E.Y) + ", " +
           Units->FormatLength(0);
  };
  const std::string Before = Form->PosLabel()->text().toStdString();
  EXPECT_EQ(Before, Shown());

  // Three notches of the wheel, each a little off the last move (a hand
  // that turns the wheel shakes the mouse without moving it by an event).
  for (int I = 1; I <= 3; ++I) {
    const QPoint At = Pixel + QPoint(3 * I, 2 * I);
    QWheelEvent W(QPointF(At), QPointF(P->mapToGlobal(At)), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(P, &W);
    QApplication::processEvents();
    const TPoint2D E = Active()->GetActiveAxes()->PixelToPoint(TPoint{At.x(), At.y()});
    EXPECT_EQ(
        Form->PosLabel()->text().toStdString(),
        Units->FormatLength(E.X) + ", " + Units->FormatLength(E.Y) + ", " + Units->FormatLength(0))
        << I;
  }

  // A pan by the view (a scroll bar, a command) while the pointer rests:
  // once the view reports its change the label shows the new point.
  MouseOnDrawing(QEvent::MouseMove, Pixel, Qt::NoButton);
  const std::string Rest = Form->PosLabel()->text().toStdString();
  Active()->GetActiveAxes()->PanBy(true, 40, 25);
  for (int I = 0; I < 200 && Form->PosLabel()->text().toStdString() == Rest; ++I) {
    QThread::msleep(10);
    QApplication::processEvents();
  }
  EXPECT_NE(Form->PosLabel()->text().toStdString(), Rest);
  EXPECT_EQ(Form->PosLabel()->text().toStdString(), Shown());
}

TEST_F(MainWindowTest, ProgressBarShowsWhileProgressIsAboveZero) {
  TVxDocument* Doc = Form->Document();
  Doc->DoProgress(3, 12, "loading");
  EXPECT_TRUE(Form->ProgressBar()->isVisible());
  EXPECT_EQ(Form->ProgressBar()->maximum(), 12);
  EXPECT_EQ(Form->ProgressBar()->value(), 3);
  Doc->DoProgress(0, 12, "");
  EXPECT_FALSE(Form->ProgressBar()->isVisible());
}

TEST_F(MainWindowTest, ProgressBarWidthNeverGoesNegative) {
  Form->resize(1200, 600);
  QApplication::processEvents();
  EXPECT_EQ(Form->ProgressBar()->width(), Form->statusBar()->width() - 560);
  Form->resize(300, 600);
  QApplication::processEvents();
  ASSERT_LT(Form->statusBar()->width(), 560);
  EXPECT_EQ(Form->ProgressBar()->width(), 0);
  EXPECT_EQ(Form->ProgressBar()->minimumWidth(), 0);
}

TEST_F(MainWindowTest, CharactersTypedOverTheDrawingReachTheCommandLine) {
  TVxCmdLine* C = Form->CmdLine();
  TypeOverDrawing("foo", Qt::Key_Return);
  EXPECT_EQ(C->Log()->toPlainText().toStdString(), "未知命令\"foo\".");
  TypeOverDrawing("ab", Qt::Key_Escape);
  EXPECT_EQ(C->Log()->toPlainText().toStdString(), "未知命令\"foo\".\n*取消*");
  EXPECT_TRUE(C->Edit()->text().isEmpty());
}

TEST_F(MainWindowTest, DrawsSelectsErasesAndUndoesWithTheProgramsCommands) {
  ShowProgramWindow();
  auto* List = dynamic_cast<TVxEntities*>(Active()->GetEntities());
  ASSERT_NE(List, nullptr);

  TypeOverDrawing("line", Qt::Key_Return);
  EXPECT_FALSE(Active()->IsIdle());
  ClickOnDrawing(QPoint(100, 100));
  ClickOnDrawing(QPoint(300, 100));
  ClickOnDrawing(QPoint(300, 200));
  ClickOnDrawing(QPoint(50, 50), Qt::RightButton);
  EXPECT_TRUE(Active()->IsIdle());
  ASSERT_EQ(List->Count(), 2);
  const std::string Log = Form->CmdLine()->Log()->toPlainText().toStdString();
  EXPECT_EQ(Log.rfind("命令: line", 0), 0u) << Log;

  // A click on the first line picks it; Delete erases it; Ctrl+Z brings it
  // back and Ctrl+Y erases it again.
  ClickOnDrawing(QPoint(150, 100));
  EXPECT_EQ(Active()->Selection()->GetCount(), 1);
  KeyOnDrawing(Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
  EXPECT_EQ(List->Count(), 1);
  EXPECT_TRUE(Form->CmdLine()->Edit()->text().isEmpty());
  KeyOnDrawing(Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
  EXPECT_EQ(List->Count(), 2);
  KeyOnDrawing(Qt::Key_Y, Qt::ControlModifier, QString(QChar(25)));
  EXPECT_EQ(List->Count(), 1);
  // VX_MAINWINDOW_PNG=file.png keeps a picture of the window to look at.
  if (const char* Png = std::getenv("VX_MAINWINDOW_PNG")) Form->grab().save(QString(Png));
  Form.reset();
  QApplication::processEvents();
}

TEST_F(MainWindowTest, CommandLineAnswersAfterAViewCommandStartedFromAnother) {
  ShowProgramWindow();
  auto* List = dynamic_cast<TVxEntities*>(Active()->GetEntities());
  ASSERT_NE(List, nullptr);

  // Ctrl+X with nothing selected waits for objects; a zoom and a pan are
  // started over it; two Esc end the view and the cut.
  KeyOnDrawing(Qt::Key_X, Qt::ControlModifier, QString(QChar(24)));
  ASSERT_FALSE(Active()->IsIdle());
  TypeOverDrawing("'zoom s", Qt::Key_Return);
  TypeOverDrawing("'pan d", Qt::Key_Return);
  EXPECT_EQ(Active()->ActionCount(), 2);
  TypeOverDrawing("", Qt::Key_Escape);
  EXPECT_EQ(Active()->ActionCount(), 1);
  TypeOverDrawing("", Qt::Key_Escape);
  EXPECT_TRUE(Active()->IsIdle());
  EXPECT_EQ(Form->CmdLine()->PromptLabel()->text().toStdString(), "命令:");

  TypeOverDrawing("line", Qt::Key_Return);
  ClickOnDrawing(QPoint(100, 100));
  ClickOnDrawing(QPoint(300, 100));
  ClickOnDrawing(QPoint(50, 50), Qt::RightButton);
  EXPECT_TRUE(Active()->IsIdle());
  EXPECT_EQ(List->Count(), 1);
  Form.reset();
  QApplication::processEvents();
}

// At program start and after File > New (from a drawing shown on a paper
// layout): a line, then the drafting settings' OK with another angle; Ctrl+Z
// takes back the angle and leaves the line, Ctrl+Y gives the angle again.
TEST_F(MainWindowTest, CtrlZAfterTheDraftingSettingsTakesBackTheSettingsNotTheLine) {
  Form.reset();
  VxInstallProgramParts();
  for (const bool New : {false, true}) {
    SCOPED_TRACE(New ? "File > New" : "program start");
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
    if (New) {
      ASSERT_TRUE(Form->Document()->Layouts()->SetActiveIndex(1));
      // Nothing to save: no question before the new drawing.
      Form->SetModified(false);
      Form->Item("acNew")->trigger();
      QApplication::processEvents();
      ASSERT_EQ(Active(), Form->Document()->GetModelLayout());
    }
    auto* List = dynamic_cast<TVxEntities*>(Active()->GetEntities());
    ASSERT_NE(List, nullptr);
    TypeOverDrawing("line", Qt::Key_Return);
    ClickOnDrawing(QPoint(100, 100));
    ClickOnDrawing(QPoint(300, 100));
    ClickOnDrawing(QPoint(50, 50), Qt::RightButton);
    ASSERT_EQ(List->Count(), 1);

    std::string Error;
    VxSetDialogAnswerers(
        [&Error](QDialog& Dialog) {
          QString E;
          const int R = VxAnswerDialog(Dialog, {{"incangle", "22.5"}, {"snapon", "1"}}, true, E);
          Error += Dialog.objectName().toStdString() + ": " + E.toStdString();
          return R;
        },
        nullptr);
    Form->Item("acDraftingSetting")->trigger();
    VxSetDialogAnswerers(nullptr, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(Error, "drafting: ");
    const TVxDrafting* Drafting = Active()->Drafting();
    ASSERT_EQ(Drafting->PolarTracking()->IncAngle(), 22.5);
    ASSERT_TRUE(Active()->SnapOn());

    KeyOnDrawing(Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
    EXPECT_EQ(Drafting->PolarTracking()->IncAngle(), 90);
    EXPECT_FALSE(Active()->SnapOn());
    EXPECT_EQ(List->Count(), 1);
    EXPECT_TRUE(Form->Item("mbUndo")->isEnabled());
    EXPECT_TRUE(Form->Item("mbRedo")->isEnabled());
    KeyOnDrawing(Qt::Key_Y, Qt::ControlModifier, QString(QChar(25)));
    EXPECT_EQ(Drafting->PolarTracking()->IncAngle(), 22.5);
    EXPECT_EQ(List->Count(), 1);
    // The settings, then the line.
    KeyOnDrawing(Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
    KeyOnDrawing(Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
    EXPECT_EQ(List->Count(), 0);
    EXPECT_EQ(Drafting->PolarTracking()->IncAngle(), 90);
    EXPECT_FALSE(Form->Item("mbUndo")->isEnabled());
    Form.reset();
    QApplication::processEvents();
  }
}

// The error and the advice of the file commands are the program's message
// boxes: the answerer a driver installs gets them (a failed open's error
// captioned "错误", the advice "提示"), and no real box waits for a user.
// A real box is closed after a moment and counted, so that the test fails
// rather than waits.
TEST_F(MainWindowTest, FileErrorsAndAdviceGoThroughTheProgramsMessageBox) {
  struct TSeen {
    QMessageBox::Icon Icon;
    QString Title, Text;
  };
  std::vector<TSeen> Seen;
  VxSetDialogAnswerers(nullptr,
                       [&Seen](QMessageBox::Icon Icon, const QString& Title, const QString& Text,
                               QMessageBox::StandardButtons, QMessageBox::StandardButton) {
                         Seen.push_back({Icon, Title, Text});
                         return QMessageBox::Ok;
                       });
  int RealBoxes = 0;
  QTimer Closer;
  Closer.setInterval(200);
  QObject::connect(&Closer, &QTimer::timeout, [&RealBoxes] {
    if (auto* Box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ++RealBoxes;
      Box->reject();
    }
  });
  Closer.start();
  EXPECT_FALSE(Form->OpenFile("/nonexistent-folder/cover.VELM"));
  Form->Advise(QStringLiteral("先保存图形"));
  Closer.stop();
  VxSetDialogAnswerers(nullptr, nullptr);
  EXPECT_EQ(RealBoxes, 0);
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_EQ(Seen[0].Icon, QMessageBox::Warning);
  EXPECT_EQ(Seen[0].Title, QStringLiteral("错误"));
  EXPECT_TRUE(Seen[0].Text.contains(QStringLiteral("文件不存在"))) << Seen[0].Text.toStdString();
  EXPECT_EQ(Seen[1].Icon, QMessageBox::Information);
  EXPECT_EQ(Seen[1].Title, QStringLiteral("提示"));
  EXPECT_EQ(Seen[1].Text, QStringLiteral("先保存图形"));
}

// Memory that runs out while a drawing file is saved or opened is told as
// such (the document's progress report, between the steps of the work,
// raises in its place); the old file stays and the window goes on.
TEST_F(MainWindowTest, FileCommandsThatRunOutOfMemorySaySo) {
  std::vector<QString> Seen;
  VxSetDialogAnswerers(nullptr, [&Seen](QMessageBox::Icon, const QString&, const QString& Text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) {
    Seen.push_back(Text);
    return QMessageBox::Ok;
  });
  const TVxTempDir Scratch("vx_mainwindow_memory");
  const std::string File = (Scratch.Path() / "drawing.VELM").string();
  auto Bytes = [&File] {
    std::ifstream In(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  };
  ASSERT_TRUE(Form->SaveFile(File));
  const std::string Old = Bytes();
  TVxDocument* Doc = Form->Document();
  const TVxProgressEvent Shown = Doc->OnProgress;
  Doc->OnProgress = [](TVxObject*, int32_t Progress, int32_t, const std::string&) {
    if (Progress >= 0) throw std::bad_alloc();
  };
  EXPECT_FALSE(Form->SaveFile(File));
  EXPECT_FALSE(Form->OpenFile(File));
  Doc->OnProgress = Shown;
  VxSetDialogAnswerers(nullptr, nullptr);
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_EQ(Seen[0].toStdString(), "保存文件出错：\r\n" + File + "\r\n内存不足");
  EXPECT_EQ(Seen[1].toStdString(), "打开文件出错：\r\n" + File + "\r\n内存不足");
  EXPECT_EQ(Bytes(), Old);
  EXPECT_TRUE(Form->OpenFile(File));
}

TEST(QtTranslations, StandardButtonsSpeakChineseAndFallBackToEnglish) {
  auto Caption = [] {
    QDialogButtonBox Box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    return Box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')) + "|" +
           Box.button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&'));
  };
  // A folder without Qt's texts leaves the English ones.
  EXPECT_FALSE(VxInstallQtTranslations(QStringLiteral("/nonexistent")));
  EXPECT_EQ(Caption().toStdString(), "Cancel|Open");
  ASSERT_TRUE(VxInstallQtTranslations());
  EXPECT_EQ(Caption(), QStringLiteral("取消|打开"));
  for (QTranslator* T : QCoreApplication::instance()->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(T);
    delete T;
  }
}
