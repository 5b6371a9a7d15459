// The text parameters dialog, filled and closed as a user would: the fields
// of a new text, the pick boxes, each refusal (nothing written before every
// field passed), every field of an existing text loaded, the contents
// without a trailing line break, the edit mode, and the text command
// through it.  With VX_TEXT_DIALOG_PNG set the dialog is written there.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "VxActions.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxActionText.h"
#include "VxEntityList.h"
#include "VxText.h"
#include "VxTextParamsFrm.h"
#include "tables/VxTextStyle.h"

namespace {

// The coordinates are compared one by one with a small tolerance, as they may have passed through
// text and arithmetic.
bool SamePoint(const TPoint2D& A, const TPoint2D& B) {
  return std::abs(A.X - B.X) < 1e-9 && std::abs(A.Y - B.Y) < 1e-9;
}

// Holds a document and one text that the tests edit through the form without placing it in a
// layout. Message boxes are recorded and answered with OK, so a refusal never waits for a user.
class TextParamsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VxRegisterAll();
    Doc = std::make_unique<TVxDocument>();
    Text = CreateEntity<TVxText>(Doc.get(), false);
    // No dialog answerer is set, because most tests fill a form of their own directly. Tests that
    // let the program open the dialog install one themselves.
    VxSetDialogAnswerers(
        nullptr, [this](QMessageBox::Icon Icon, const QString& Title, const QString& Message,
                        QMessageBox::StandardButtons, QMessageBox::StandardButton) {
          // Title and message are joined by a bar, so one string checks both.
          Messages.push_back((Title + "|" + Message).toStdString());
          EXPECT_EQ(Icon, QMessageBox::Warning);
          return QMessageBox::Ok;
        });
  }
  void TearDown() override {
    VxSetDialogAnswerers(nullptr, nullptr);
    // The text goes before the document it was made for.
    Text.reset();
    Doc.reset();
  }
  // Opens a new form on the text and answers it.
  int Answer(const std::vector<TVxDialogField>& Fields, bool Ok = true) {
    // The form is new on each call, so its fields start from the text's present values and nothing
    // typed earlier is left in them.
    TVxTextParamsForm Form;
    Form.SetDocument(Doc.get());
    Form.SetText(Text.get());
    return VxAnswerDialog(Form, Fields, Ok, Error);
  }
  template <class T>
  static T* Field(QDialog& D, const char* Name) {
    // Gives null when the form has no child of this type and object name.
    return D.findChild<T*>(Name);
  }

  std::unique_ptr<TVxDocument> Doc;
  std::unique_ptr<TVxText> Text;
  std::vector<std::string> Messages;
  QString Error;
};

}  // namespace

TEST_F(TextParamsDialogTest, ANewTextShowsItsDefaultsWithThePicksOn) {
  // As the text command offers a new text.
  Text->SetAlignment(taTopLeft);
  TVxTextParamsForm Form;
  Form.SetDocument(Doc.get());
  Form.SetText(Text.get());
  EXPECT_EQ(Form.objectName(), "text");
  EXPECT_EQ(Form.windowTitle(), "New Text Object");
  auto* Height = Field<QLineEdit>(Form, "height");
  EXPECT_EQ(Height->text(), "5.0");
  // The height is shown but cannot be typed while its pick box is checked, since it is to be
  // picked in the drawing.
  EXPECT_FALSE(Height->isEnabled());
  EXPECT_EQ(Field<QLineEdit>(Form, "rotation")->text(), "0.0");
  EXPECT_FALSE(Field<QLineEdit>(Form, "rotation")->isEnabled());
  EXPECT_EQ(Field<QLineEdit>(Form, "widthfactor")->text(), "1.0");
  EXPECT_EQ(Field<QLineEdit>(Form, "x")->text(), "0.0");
  EXPECT_EQ(Field<QLineEdit>(Form, "y")->text(), "0.0");
  EXPECT_FALSE(Field<QLineEdit>(Form, "x")->isEnabled());
  // The space at the end belongs to the item's text.
  EXPECT_EQ(Field<QComboBox>(Form, "alignment")->currentText(), "LeftTop ");
  EXPECT_EQ(Field<QComboBox>(Form, "alignment")->count(), 9);
  auto* Style = Field<QComboBox>(Form, "style");
  EXPECT_EQ(Style->count(), Doc->TextStyles()->Count());
  // A text without a style is offered the document's active one.
  EXPECT_EQ(Style->currentIndex(), Doc->TextStyles()->GetActiveIndex());
  for (const char* Box : {"pickheight", "pickrotation", "pickpoint"})
    EXPECT_TRUE(Field<QCheckBox>(Form, Box)->isChecked()) << Box;
  // Clearing a pick box enables its edit in the window colour; checking it
  // again greys it.
  Field<QCheckBox>(Form, "pickheight")->click();
  EXPECT_TRUE(Height->isEnabled());
  // The expected colours come from the style's standard palette, so the check holds for whatever
  // style the test runs under.
  EXPECT_EQ(Height->palette().color(QPalette::Base),
            Height->style()->standardPalette().color(QPalette::Base));
  Field<QCheckBox>(Form, "pickheight")->click();
  EXPECT_FALSE(Height->isEnabled());
  EXPECT_EQ(Height->palette().color(QPalette::Base),
            Height->style()->standardPalette().color(QPalette::Button));
  // Here the variable names the file itself, not a folder. The sample text is put in only after
  // the checks, and the form is never accepted, so the text object stays as it was.
  if (const char* Png = std::getenv("VX_TEXT_DIALOG_PNG")) {
    Field<QPlainTextEdit>(Form, "contents")->setPlainText("Vexel CAD\n第二行");
    Form.show();
    EXPECT_TRUE(Form.grab().save(Png));
    Form.hide();
  }
}

TEST_F(TextParamsDialogTest, OkWithTheDefaultsAppliesTheStyleAndLeavesThePicks) {
  // All three start as true, so the false values below show that the call wrote them. False means
  // that the value was not typed and is still to be picked.
  bool H = true, R = true, P = true;
  Text->SetAlignment(taTopLeft);
  // ShowTextParamsDialog makes its own form, so it has to be filled through an answerer. This call
  // also replaces the fixture's message recorder.
  VxSetDialogAnswerers(
      [](QDialog& D) {
        QString E;
        return VxAnswerDialog(D, {{"contents", "Hello"}}, true, E);
      },
      nullptr);
  ASSERT_TRUE(ShowTextParamsDialog(Doc.get(), Text.get(), H, R, P));
  EXPECT_FALSE(H);
  EXPECT_FALSE(R);
  EXPECT_FALSE(P);
  EXPECT_EQ(Text->Contents(), "Hello");
  EXPECT_EQ(Text->Alignment(), taTopLeft);
  // OK writes the style selected in the box, which is the active one here.
  EXPECT_EQ(Text->TextStyle(), Doc->TextStyles()->Active());
  // A text without a style takes the style's height.
  EXPECT_DOUBLE_EQ(Text->Height(), TVxTextStyle::DefaultHeight);
}

TEST_F(TextParamsDialogTest, TypedValuesAreWrittenAndWinOverTheNewStyle) {
  // Each pick box is cleared before its value is typed, because clearing it is what enables the
  // edit. The alignment is given by its index: 8 is the last of the nine entries, the bottom right
  // one.
  ASSERT_EQ(Answer({{"contents", "Abc"},
                    {"pickheight", "0"},
                    {"height", "3.5"},
                    {"pickrotation", "0"},
                    {"rotation", "-30"},
                    {"pickpoint", "0"},
                    {"x", "1.5"},
                    {"y", "-2"},
                    {"widthfactor", "0.75"},
                    {"alignment", "8"},
                    {"backward", "1"},
                    {"upsidedown", "1"}}),
            QDialog::Accepted)
      << Error.toStdString();
  EXPECT_EQ(Text->Contents(), "Abc");
  // The text had no style before, so the new style's height would apply if none had been typed;
  // the typed 3.5 wins.
  EXPECT_DOUBLE_EQ(Text->Height(), 3.5);
  // A negative angle is kept as typed and is not turned into 330.
  EXPECT_DOUBLE_EQ(Text->Rotation(), -30);
  EXPECT_TRUE(SamePoint(Text->Position(), {1.5, -2}));
  EXPECT_DOUBLE_EQ(Text->WidthFactor(), 0.75);
  EXPECT_EQ(Text->Alignment(), taBottomRight);
  EXPECT_TRUE(Text->Backward());
  EXPECT_TRUE(Text->Upsidedown());
}

TEST_F(TextParamsDialogTest, EachRefusalKeepsTheDialogOpenAndWritesNothing) {
  // Each case lists the fields to fill and the one message expected. In the case with height 1e307
  // and x 1.79e308 both numbers are valid doubles, but their sum of 1.8e308 lies past the largest
  // double, about 1.797e308, so the fields cannot be judged one at a time.
  struct TCase {
    std::vector<TVxDialogField> Fields;
    const char* Message;
  } Cases[] = {
      {{{"pickheight", "0"}, {"height", "0"}}, "提示|Height must be number and > 0!"},
      {{{"pickheight", "0"}, {"height", "abc"}}, "提示|Height must be number and > 0!"},
      {{{"pickrotation", "0"}, {"rotation", "ten"}}, "提示|旋转角度必须是数值!"},
      {{{"pickpoint", "0"}, {"x", "1"}, {"y", "-"}}, "提示|插入点坐标必须是数值!"},
      {{{"widthfactor", "-1"}}, "提示|宽高比例必须是数值且大于0!"},
      // Values whose text would reach past the range of doubles.
      {{{"pickheight", "0"}, {"height", "1e308"}}, "提示|数值超出范围."},
      {{{"widthfactor", "1e308"}}, "提示|数值超出范围."},
      {{{"pickheight", "0"},
        {"height", "1e307"},
        {"pickpoint", "0"},
        {"x", "1.79e308"},
        {"y", "0"}},
       "提示|数值超出范围."},
      // The fields before the refused one passed, and still nothing is
      // written.
      {{{"contents", "New"},
        {"pickheight", "0"},
        {"height", "9"},
        {"pickrotation", "0"},
        {"rotation", "45"},
        {"alignment", "4"},
        {"widthfactor", "0"}},
       "提示|宽高比例必须是数值且大于0!"},
  };
  // One text serves all the cases, so a value that slipped through in one of them would also show
  // up in those that follow.
  Text->SetContents("Old");
  for (const TCase& C : Cases) {
    Messages.clear();
    // A refused OK leaves the form open, and the helper reports that as Rejected together with an
    // error text, which tells it apart from a plain Cancel.
    EXPECT_EQ(Answer(C.Fields), QDialog::Rejected) << C.Message;
    EXPECT_TRUE(Error.contains("refused OK")) << C.Message;
    // Exactly one message is expected, so the check stops at the first field that fails.
    ASSERT_EQ(Messages.size(), 1u) << C.Message;
    EXPECT_EQ(Messages[0], C.Message);
    EXPECT_EQ(Text->Contents(), "Old");
    // These are the values of a new text, including the missing style: not even the style selected
    // in the box may be written before all fields have passed.
    EXPECT_DOUBLE_EQ(Text->Height(), 5);
    EXPECT_DOUBLE_EQ(Text->Rotation(), 0);
    EXPECT_EQ(Text->Alignment(), taBottomLeft);
    EXPECT_EQ(Text->TextStyle(), nullptr);
  }
}

TEST_F(TextParamsDialogTest, AnExistingTextShowsEveryFieldAndKeepsThemOnOk) {
  // The values set here differ from the defaults of a new text, such as height 5, rotation 0 and
  // width factor 1, so a field that was not loaded would be noticed.
  Text->SetTextStyle(Doc->TextStyles()->Standard());
  Text->SetContents("line one\nline two");
  Text->SetHeight(7.25);
  Text->SetRotation(12.5);
  Text->SetWidthFactor(0.8);
  Text->SetPosition({3, 4.125});
  Text->SetAlignment(taMiddleRight);
  Text->SetBackward(true);
  Text->SetUpsidedown(true);
  TVxTextParamsForm Form;
  Form.SetDocument(Doc.get());
  Form.SetText(Text.get());
  EXPECT_EQ(Field<QPlainTextEdit>(Form, "contents")->toPlainText(), "line one\nline two");
  // Numbers are shown with the digits they need: 7.25 stays as it is, while a whole number such as
  // 5 appears as 5.0.
  EXPECT_EQ(Field<QLineEdit>(Form, "height")->text(), "7.25");
  EXPECT_EQ(Field<QLineEdit>(Form, "rotation")->text(), "12.5");
  EXPECT_EQ(Field<QLineEdit>(Form, "widthfactor")->text(), "0.8");
  EXPECT_EQ(Field<QLineEdit>(Form, "y")->text(), "4.125");
  // The entries stand in the order of the alignment values, so the index can be used as the value.
  EXPECT_EQ(Field<QComboBox>(Form, "alignment")->currentIndex(), static_cast<int>(taMiddleRight));
  EXPECT_EQ(Field<QComboBox>(Form, "style")->currentText().toStdString(),
            Doc->TextStyles()->Standard()->Name());
  EXPECT_TRUE(Field<QCheckBox>(Form, "backward")->isChecked());
  EXPECT_TRUE(Field<QCheckBox>(Form, "upsidedown")->isChecked());
  // OK with nothing changed changes nothing; the contents gain no line
  // break.
  ASSERT_EQ(VxAnswerDialog(Form, {}, true, Error), QDialog::Accepted) << Error.toStdString();
  EXPECT_EQ(Text->Contents(), "line one\nline two");
  EXPECT_EQ(Text->Alignment(), taMiddleRight);
  EXPECT_TRUE(Text->Backward());
  EXPECT_TRUE(Text->Upsidedown());
  // This text already had a style, so OK keeps its own height; a text without one would have taken
  // the height of the style.
  EXPECT_DOUBLE_EQ(Text->Height(), 7.25);
  EXPECT_DOUBLE_EQ(Text->WidthFactor(), 0.8);
}

TEST_F(TextParamsDialogTest, TheMemosLinesAreJoinedWithoutATrailingBreak) {
  // The break at the end gives the memo a last empty line, which must not reach the contents.
  ASSERT_EQ(Answer({{"contents", "first\nsecond\n"}}), QDialog::Accepted);
  EXPECT_EQ(Text->Contents(), "first\nsecond");
}

TEST_F(TextParamsDialogTest, CancelWritesNothing) {
  // Both fields are really changed before Cancel, so the unchanged text shows that typing alone
  // writes nothing.
  EXPECT_EQ(Answer({{"contents", "X"}, {"alignment", "3"}}, false), QDialog::Rejected);
  EXPECT_EQ(Text->Contents(), "");
  EXPECT_EQ(Text->TextStyle(), nullptr);
  EXPECT_EQ(Text->Alignment(), taBottomLeft);
}

TEST_F(TextParamsDialogTest, TheEditModeTypesHeightAndRotationAndKeepsThePosition) {
  Text->SetPosition({5, 6});
  TVxTextParamsForm Form;
  Form.SetDocument(Doc.get());
  Form.SetText(Text.get());
  // The edit mode is switched on after the text is loaded, because it changes the state of the
  // boxes and edits that loading has set.
  Form.SetEditMode();
  for (const char* Box : {"pickheight", "pickrotation", "pickpoint"}) {
    EXPECT_FALSE(Field<QCheckBox>(Form, Box)->isChecked()) << Box;
    // The boxes are both cleared and locked, so nothing can be handed over to picking in this
    // mode.
    EXPECT_FALSE(Field<QCheckBox>(Form, Box)->isEnabled()) << Box;
  }
  EXPECT_TRUE(Field<QLineEdit>(Form, "height")->isEnabled());
  EXPECT_TRUE(Field<QLineEdit>(Form, "rotation")->isEnabled());
  // A cleared pick box would normally enable the coordinates; in edit mode they stay locked, so
  // the dialog cannot move the text.
  EXPECT_FALSE(Field<QLineEdit>(Form, "x")->isEnabled());
  EXPECT_FALSE(Field<QLineEdit>(Form, "y")->isEnabled());
  ASSERT_EQ(VxAnswerDialog(Form, {{"height", "2"}, {"rotation", "90"}}, true, Error),
            QDialog::Accepted);
  EXPECT_DOUBLE_EQ(Text->Height(), 2);
  EXPECT_DOUBLE_EQ(Text->Rotation(), 90);
  // The position comes through OK unchanged, although the pick box for the point is not checked.
  EXPECT_TRUE(SamePoint(Text->Position(), {5, 6}));
}

TEST_F(TextParamsDialogTest, TheTextCommandOpensTheDialogThroughTheProgramsHook) {
  // Installs the dialog as the one the text command calls. The hook is global, so it is set back
  // to null at the end and the other tests run without it.
  VxInstallTextParamsDialog();
  TVxLayout* Layout = Doc->Layouts()->Active();
  VxSetDialogAnswerers(
      [](QDialog& D) {
        QString E;
        EXPECT_EQ(D.objectName(), "text");
        return VxAnswerDialog(D,
                              {{"contents", "Typed"},
                               {"pickheight", "0"},
                               {"height", "4"},
                               {"pickrotation", "0"},
                               {"rotation", "0"},
                               {"pickpoint", "0"},
                               {"x", "10"},
                               {"y", "20"}},
                              true, E);
      },
      nullptr);
  // Height, rotation and point are all typed in the dialog, so the command has nothing left to ask
  // and ends at once with the layout idle.
  ASSERT_TRUE(Doc->ExecCommand("text"));
  EXPECT_TRUE(Layout->IsIdle());
  TVxText* Placed = nullptr;
  // Goes through all entities of the layout and keeps the last text found; the document is new, so
  // that is the one the command placed.
  for (TVxEntity* E : dynamic_cast<TVxEntities*>(Layout->GetEntities())->Items())
    if (auto* T = dynamic_cast<TVxText*>(E)) Placed = T;
  ASSERT_NE(Placed, nullptr);
  EXPECT_EQ(Placed->Contents(), "Typed");
  EXPECT_TRUE(SamePoint(Placed->Position(), {10, 20}));
  EXPECT_DOUBLE_EQ(Placed->Height(), 4);
  VxTextParamsDialog() = nullptr;
}

// A height typed or picked at the command's prompt that would take the
// text past the range of doubles is refused; the prompt stays and takes
// another.
TEST_F(TextParamsDialogTest, TheTextCommandRefusesAHeightPastTheRangeOfDoubles) {
  VxInstallTextParamsDialog();
  TVxLayout* Layout = Doc->Layouts()->Active();
  std::vector<std::string> Log;
  // Keeps every prompt text. The callback refers to the local list and is therefore removed before
  // the test ends.
  Doc->OnPrompt = [&Log](TVxObject*, const std::string& T, TVxPromptKind) { Log.push_back(T); };
  VxSetDialogAnswerers(
      [](QDialog& D) {
        QString E;
        // The pick box for the height stays checked while rotation and point are typed, so the
        // height is the one thing the command still asks for.
        return VxAnswerDialog(D,
                              {{"contents", "Typed"},
                               {"pickrotation", "0"},
                               {"rotation", "0"},
                               {"pickpoint", "0"},
                               {"x", "10"},
                               {"y", "20"}},
                              true, E);
      },
      nullptr);
  auto* List = dynamic_cast<TVxEntities*>(Layout->GetEntities());
  // The first entry is a plain number. The second is a relative point, so the height comes from a
  // distance.
  for (const char* Height : {"1e308", "@0,1.5e308"}) {
    // The second round starts with the text placed by the first, so the count is compared with its
    // value before the command.
    const int32_t Before = List->Count();
    ASSERT_TRUE(Doc->ExecCommand("text"));
    Layout->SendActionText(Height);
    EXPECT_EQ(Log.back(), "数值超出范围.") << Height;
    // The refused height adds nothing to the drawing.
    EXPECT_EQ(List->Count(), Before) << Height;
    // No new command is started: the same prompt takes the next entry and places the text.
    Layout->SendActionText("4");
    ASSERT_EQ(List->Count(), Before + 1) << Height;
    auto* Placed = dynamic_cast<TVxText*>(List->GetItem(-1));
    ASSERT_NE(Placed, nullptr);
    EXPECT_DOUBLE_EQ(Placed->Height(), 4);
  }
  Doc->OnPrompt = nullptr;
  VxTextParamsDialog() = nullptr;
}
