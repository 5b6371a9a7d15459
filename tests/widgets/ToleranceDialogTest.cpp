/*
 * Runs the geometric tolerance dialog, its symbol picker, the command that places a frame and the
 * editing of an existing frame, all without a user. A frame's contents travel as one string, which
 * the form splits over its panels and edits and puts together again. TAnswers queues the answers
 * for the dialogs in the order they will open, so a picker's answer stands behind that of the form
 * whose panel opens it. The command and the edit reach the dialog through a hook that the fixture
 * installs before each test and takes away afterwards.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "VxActionTolerance.h"
#include "VxActions.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxGdtSymbolPanel.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxTolerance.h"
#include "VxToleranceFrm.h"
#include "VxToleranceSymbolFrm.h"
#include "VxUndo.h"
#include "tables/VxDimStyles.h"
#include "tables/VxTextStyle.h"

namespace {

// "%%v" ends a field and "^J" a row. The first row here reads: symbol j; tolerance 0.1 with n
// before and m after it; an empty second tolerance; the datums A, B and C. The two "^J" at the end
// leave the second row and the last line empty.
const std::string Sample = "{\\Fgdt;j}%%v{\\Fgdt;n}0.1{\\Fgdt;m}%%v%%vA%%vB%%vC^J^J";

// Keeps each logged line but only the latest prompt, so a test that looks for a new prompt has to
// clear the old one first.
class TLog : public IVxCmdLine {
 public:
  void AddLog(const std::string& Text) override { Log.push_back(Text); }
  void SetCommandName(const std::string& Text) override { Prompt = Text; }
  std::vector<std::string> Log;
  std::string Prompt;
};

// Answers the dialogs that open, in order, as the headless driver does;
// message boxes are recorded and answered with OK.
struct TAnswers {
  struct TAnswer {
    QString Name;
    std::vector<TVxDialogField> Fields;
    bool Ok = true;
  };
  TAnswers() {
    // The lambdas hold this object's address, so the destructor has to remove them, and a second
    // TAnswers alive at the same time would take over the dialogs of the first.
    VxSetDialogAnswerers(
        [this](QDialog& D) {
          // A dialog nobody expected is rejected and noted, so it can't wait for input and the
          // test can report it.
          if (Queue.empty()) {
            Errors.push_back("no answer for " + D.objectName());
            return static_cast<int>(QDialog::Rejected);
          }
          // The answer leaves the queue before it is used, because a click among its fields can
          // open the picker, which takes the next answer while this one is still running.
          TAnswer A = Queue.front();
          Queue.pop_front();
          if (A.Name != D.objectName()) Errors.push_back("wrong dialog " + D.objectName());
          QString Error;
          const int R = VxAnswerDialog(D, A.Fields, A.Ok, Error);
          if (!Error.isEmpty()) Errors.push_back(Error);
          return R;
        },
        [this](QMessageBox::Icon, const QString& Title, const QString& Text,
               QMessageBox::StandardButtons, QMessageBox::StandardButton) {
          Messages.push_back("[" + Title + "] " + Text);
          return QMessageBox::Ok;
        });
  }
  ~TAnswers() { VxSetDialogAnswerers(nullptr, nullptr); }
  void Add(const QString& Name, std::vector<TVxDialogField> Fields, bool Ok = true) {
    Queue.push_back(TAnswer{Name, std::move(Fields), Ok});
  }
  std::deque<TAnswer> Queue;
  QStringList Errors;
  QStringList Messages;
};

class ToleranceDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { VxRegisterAll(); }
  static void TearDownTestSuite() {
    TVxActions::SetIdleActionClass(nullptr);
    VxClearActionClasses();
  }
  void SetUp() override {
    Doc = std::make_unique<TVxDocument>();
    Doc->SetCmdLine(&CmdLine);
    Layout = Doc->Layouts()->Active();
    VxInstallToleranceDialog();
  }
  void TearDown() override {
    // The hook goes first, then the document, and the events still pending are handled before the
    // next test starts.
    VxToleranceDialogHook() = nullptr;
    Doc.reset();
    QApplication::processEvents();
  }
  TVxShx* Gdt() const { return Doc->TextStyles()->GetItemByName("__GDT")->Shx(); }
  std::vector<TVxTolerance*> Tolerances() const {
    std::vector<TVxTolerance*> R;
    // Collects the frames in the layout's order and passes over entities of other types.
    for (TVxEntity* E : dynamic_cast<TVxEntities*>(Layout->GetEntities())->Items())
      if (auto* T = dynamic_cast<TVxTolerance*>(E)) R.push_back(T);
    return R;
  }
  static TVxGdtSymbolPanel* PanelOf(const QWidget& W, const char* Name) {
    return W.findChild<TVxGdtSymbolPanel*>(Name);
  }
  static QString EditOf(const QWidget& W, const char* Name) {
    return W.findChild<QLineEdit*>(Name)->text();
  }
  // A picture of a widget when VX_RENDER_DIR names a folder.
  static void Render(QWidget& W, const char* Name) {
    const char* Dir = std::getenv("VX_RENDER_DIR");
    if (!Dir) return;
    W.show();
    QApplication::processEvents();
    W.grab().save(QString::fromLocal8Bit(Dir) + "/" + Name + ".png");
  }

  TLog CmdLine;
  // Declared after CmdLine, whose address the document is given, so the log is still there while
  // the document is destroyed.
  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Layout = nullptr;
};

}  // namespace

TEST_F(ToleranceDialogTest, ShowsAContentsStringAndGivesItBack) {
  TVxToleranceForm F;
  F.SetShx(Gdt());
  F.SetContents(Sample);
  EXPECT_EQ(PanelOf(F, "sym1")->Symbol(), 'j');
  EXPECT_EQ(PanelOf(F, "dia11")->Symbol(), 'n');
  EXPECT_EQ(EditOf(F, "tol11"), "0.1");
  EXPECT_EQ(PanelOf(F, "met11")->Symbol(), 'm');
  EXPECT_EQ(EditOf(F, "dat11"), "A");
  EXPECT_EQ(EditOf(F, "dat21"), "B");
  EXPECT_EQ(EditOf(F, "dat31"), "C");
  EXPECT_EQ(PanelOf(F, "sym2")->Symbol(), 0);
  EXPECT_EQ(F.GetContents(), Sample);
  // Both rows, the projected zone and the identifier come back too.
  const std::string Full =
      "{\\Fgdt;r}%%v0.2{\\Fgdt;l}%%v{\\Fgdt;n}0.05%%vA{\\Fgdt;s}%%v%%v^J"
      "{\\Fgdt;u}%%v0.3%%v%%vD%%vE{\\Fgdt;m}%%vF^J2.5{\\Fgdt;p}^JK";
  // This string has something in each part: two rows, a third line with the height 2.5 and the
  // zone symbol p, and the identifier K in the fourth. In "datmet22" the first digit is the datum
  // and the second the row, so it holds the m behind E.
  F.SetContents(Full);
  EXPECT_EQ(F.GetContents(), Full);
  EXPECT_EQ(PanelOf(F, "ptz")->Symbol(), 'p');
  EXPECT_EQ(EditOf(F, "datumid"), "K");
  EXPECT_EQ(PanelOf(F, "datmet22")->Symbol(), 'm');
  EXPECT_EQ(F.Panels().size(), 17u);
  // The panels draw the characters with the GDT font's strokes.
  F.show();
  // Strokes and symbol have to agree both ways: a panel with a symbol has strokes, an empty one
  // has none.
  for (TVxGdtSymbolPanel* P : F.Panels())
    EXPECT_EQ(P->Strokes().empty(), P->Symbol() == 0) << P->objectName().toStdString();
  Render(F, "tolerance-dialog");
  // An untouched dialog gives the empty frame's text.
  TVxToleranceForm Empty;
  // A row without entries is written without its "%%v", so only the two row separators are left.
  EXPECT_EQ(Empty.GetContents(), "^J^J");
  EXPECT_TRUE(IsToleranceContentsEmpty(Empty.GetContents()));
  EXPECT_FALSE(IsToleranceContentsEmpty(Sample));
}

TEST_F(ToleranceDialogTest, FilledByItsControls) {
  TAnswers A;
  TVxToleranceForm F;
  F.SetShx(Gdt());
  // Clicks on sym1, met11 and datmet11 open the picker and use up the three answers f, l and s in
  // that order. The dia and ptz panels switch by themselves, so two clicks on dia21 leave it
  // empty.
  A.Add("tolerance", {{"sym1", "click"},
                      {"dia11", "click"},
                      {"tol11", "0.02"},
                      {"met11", "click"},
                      {"dat11", "A"},
                      {"datmet11", "click"},
                      {"height", "3"},
                      {"ptz", "click"},
                      {"dia21", "click"},
                      {"dia21", "click"}});
  A.Add("tolsymbol", {{"f", "click"}});
  A.Add("tolsymbol", {{"l", "click"}});
  A.Add("tolsymbol", {{"s", "click"}});
  ASSERT_EQ(VxExecDialog(F), QDialog::Accepted);
  EXPECT_TRUE(A.Errors.empty()) << A.Errors.join("; ").toStdString();
  EXPECT_TRUE(A.Queue.empty());
  EXPECT_EQ(F.GetContents(),
            "{\\Fgdt;f}%%v{\\Fgdt;n}0.02{\\Fgdt;l}%%v%%vA{\\Fgdt;s}%%v%%v^J^J3{\\Fgdt;p}");
}

TEST_F(ToleranceDialogTest, ThePickerChoosesAtOnceOrLeavesThePanel) {
  TVxToleranceSymbolForm Material;
  Material.Setup(Gdt(), true);
  ASSERT_EQ(Material.Panels().size(), 4u);
  EXPECT_EQ(Material.windowTitle(), "包容条件");
  EXPECT_EQ(Material.GetSymbol(), 0);  // the empty panel starts highlighted
  Material.SetSymbol('l');
  EXPECT_EQ(Material.GetSymbol(), 'l');
  TVxToleranceSymbolForm Symbols;
  Symbols.Setup(Gdt(), false);
  ASSERT_EQ(Symbols.Panels().size(), 15u);
  EXPECT_EQ(Symbols.windowTitle(), "符号");
  std::string Order;
  // The empty panel has the symbol 0, written as '-' here: 14 symbols and the empty one make the
  // 15 panels.
  for (TVxGdtSymbolPanel* P : Symbols.Panels()) Order += P->Symbol() ? P->Symbol() : '-';
  EXPECT_EQ(Order, "jrifbagceudkht-");
  Symbols.SetSymbol('g');
  Render(Symbols, "tolerance-symbols");
  Render(Material, "tolerance-material");

  // Cancelling the picker leaves the panel as it was.
  TAnswers A;
  TVxToleranceForm F;
  F.SetShx(Gdt());
  F.SetContents(Sample);
  A.Add("tolerance", {{"sym1", "click"}, {"met11", "click"}}, true);
  // The first picker, for sym1, is cancelled and j stays. The second, for met11, is answered with
  // "none", which is a choice and clears the panel to 0.
  A.Add("tolsymbol", {}, false);
  A.Add("tolsymbol", {{"none", "click"}});
  ASSERT_EQ(VxExecDialog(F), QDialog::Accepted);
  EXPECT_TRUE(A.Errors.empty()) << A.Errors.join("; ").toStdString();
  EXPECT_EQ(PanelOf(F, "sym1")->Symbol(), 'j');
  EXPECT_EQ(PanelOf(F, "met11")->Symbol(), 0);
}

TEST_F(ToleranceDialogTest, SeparatorsInTheEditsAreRefused) {
  // These texts would be read as part of the contents string: a field separator, a row separator
  // in either case, and the braces around a symbol.
  for (const char* Bad : {"0.1%%vX", "A^JB", "a^jb", "{x", "y}"}) {
    TAnswers A;
    TVxToleranceForm F;
    A.Add("tolerance", {{"tol11", Bad}});
    EXPECT_EQ(VxExecDialog(F), QDialog::Rejected) << Bad;
    ASSERT_EQ(A.Messages.size(), 1u) << Bad;
    EXPECT_TRUE(A.Messages[0].startsWith("[形位公差] ")) << A.Messages[0].toStdString();
    EXPECT_EQ(A.Errors.size(), 1u) << Bad;  // OK refused
  }
  TVxToleranceForm F;
  F.findChild<QLineEdit*>("datumid")->setText("A\nB");
  // CheckFields returns the text it objects to, and an empty string when all is well. Unlike "^j",
  // the field separator counts only in lower case, so "A%%V" passes.
  EXPECT_EQ(F.CheckFields(), "A\nB");
  F.findChild<QLineEdit*>("datumid")->setText("A%%V");
  EXPECT_TRUE(F.CheckFields().isEmpty());
}

TEST_F(ToleranceDialogTest, TheCommandPlacesTheFrameOfTheDialog) {
  TAnswers A;
  A.Add("tolerance", {{"sym1", "click"}, {"tol11", "0.1"}, {"dat11", "A"}});
  A.Add("tolsymbol", {{"j", "click"}});
  // The count before the command is also the index of the group the command adds, which is how its
  // name is looked up below.
  const int32_t Groups = Doc->UndoRedo()->GetUndoCount();
  ASSERT_TRUE(Doc->ExecCommand("tolerance"));
  EXPECT_TRUE(A.Errors.empty()) << A.Errors.join("; ").toStdString();
  EXPECT_EQ(CmdLine.Prompt, "输入公差位置");
  // A text that is no point is reported and the command goes on waiting; "10,20" then places the
  // frame and ends it, leaving no action in the layout.
  Doc->CmdLineUserText(&CmdLine, "abc");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Doc->CmdLineUserText(&CmdLine, "10,20");
  EXPECT_EQ(CmdLine.Log.back(), "输入公差位置:(10.0000, 20.0000)");
  EXPECT_EQ(Layout->ActionCount(), 0);
  ASSERT_EQ(Tolerances().size(), 1u);
  TVxTolerance* T = Tolerances()[0];
  EXPECT_EQ(T->Contents(), "{\\Fgdt;j}%%v0.1%%v%%vA%%v%%v^J^J");
  EXPECT_EQ(T->Position().X, 10);
  EXPECT_EQ(T->Position().Y, 20);
  EXPECT_TRUE(T->GetFlag(efNormalDraw));
  EXPECT_DOUBLE_EQ(T->TextHeight(), Doc->ActiveDimStyle()->TextProp()->TextHeight());
  ASSERT_EQ(Doc->UndoRedo()->GetUndoCount(), Groups + 1);
  EXPECT_EQ(Doc->UndoRedo()->UndoGroup(Groups)->Name(), "tolerance");

  // Cancel, and OK on an empty dialog: no frame, no prompt, no undo step.
  A.Add("tolerance", {}, false);
  A.Add("tolerance", {}, true);
  for (int I = 0; I < 2; ++I) {
    // Cleared so that the prompt of the earlier run can't be mistaken for one of this run.
    CmdLine.Prompt.clear();
    Doc->ExecCommand("tolerance");
    EXPECT_EQ(Layout->ActionCount(), 0);
    EXPECT_NE(CmdLine.Prompt, "输入公差位置");
  }
  EXPECT_TRUE(A.Queue.empty());
  EXPECT_EQ(Tolerances().size(), 1u);
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Groups + 1);
}

TEST_F(ToleranceDialogTest, ADoubleClickEditsTheFrame) {
  TAnswers A;
  auto T = CreateEntity<TVxTolerance>(Doc.get(), false);
  T->SetContents(Sample);
  T->SetPosition({0, 0});
  TVxTolerance* Raw = T.get();
  // The frame changes hands here, so Raw is taken beforehand to reach it afterwards.
  std::unique_ptr<TVxObject> Obj(T.release());
  ASSERT_TRUE(Layout->AddEntity(Obj));
  const TRect2D B = Raw->Bounds();
  // The middle of the frame's left edge, a point that is certain to lie on the frame whatever its
  // size.
  const TPoint2D Left{B.X1, (B.Y1 + B.Y2) / 2};
  A.Add("tolerance", {{"tol11", "0.3"}});
  EXPECT_TRUE(VxEditToleranceAt(Layout, Left));
  EXPECT_EQ(Raw->Contents(), "{\\Fgdt;j}%%v{\\Fgdt;n}0.3{\\Fgdt;m}%%v%%vA%%vB%%vC^J^J");
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(Raw->Contents(), Sample);
  // Emptied, or cancelled: the frame stays as it is.
  A.Add("tolerance", {{"sym1", "click"},
                      {"dia11", "click"},
                      {"tol11", ""},
                      {"met11", "click"},
                      {"dat11", ""},
                      {"dat21", ""},
                      {"dat31", ""}});
  A.Add("tolsymbol", {{"none", "click"}});
  A.Add("tolsymbol", {{"none", "click"}});
  EXPECT_FALSE(VxEditToleranceAt(Layout, Left));
  A.Add("tolerance", {{"tol11", "9"}}, false);
  EXPECT_FALSE(VxEditToleranceAt(Layout, Left));
  EXPECT_EQ(Raw->Contents(), Sample);
  EXPECT_TRUE(A.Errors.empty()) << A.Errors.join("; ").toStdString();
  EXPECT_FALSE(VxEditToleranceAt(Layout, {B.X1 - 100, B.Y1 - 100}));
}
