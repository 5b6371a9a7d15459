/*
 * Drives the text input dialog and the about box without a user. For the input dialog and the
 * opening of the about box, a TAnswer object installed beforehand notes what the dialog showed,
 * fills its fields and closes it. The link and the double click are tested on a form made
 * directly, with mouse events sent straight to its widgets. Text goes into the input dialog and
 * comes back with a CrLf after each line, or empty after Cancel.
 */
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "VxAboutDialog.h"
#include "VxDialogExec.h"
#include "VxTextInputDialog.h"

namespace {

// Answers the next dialog; keeps what it saw.
class TAnswer {
 public:
  TAnswer(std::vector<TVxDialogField> Fields, bool Ok) {
    // The answerer keeps a pointer to this object, which therefore has to outlive each dialog it
    // answers. The fields are captured by value, so the caller's list may go away.
    VxSetDialogAnswerers(
        [this, Fields, Ok](QDialog& Dialog) {
          ++Shown;
          Name = Dialog.objectName();
          Title = Dialog.windowTitle();
          // The memo is read before the fields are filled in, so Initial holds the text the dialog
          // opened with.
          if (auto* Memo = Dialog.findChild<QPlainTextEdit*>("text")) Initial = Memo->toPlainText();
          return VxAnswerDialog(Dialog, Fields, Ok, Error);
        },
        nullptr);
  }
  // Takes the answerer away before the object it points to is gone.
  ~TAnswer() { VxSetDialogAnswerers(nullptr, nullptr); }
  int Shown = 0;
  QString Name;
  QString Title;
  QString Initial;
  QString Error;
};

}  // namespace

TEST(TextInputDialogTest, OkGivesTheLinesEachEndedByCrLf) {
  struct TCase {
    const char* Typed;
    const char* Result;
  } Cases[] = {
      {"a\nb", "a\r\nb\r\n"},
      {"1,2,3,4", "1,2,3,4\r\n"},
      {"", ""},
      {"x\n\ny", "x\r\n\r\ny\r\n"},
  };
  for (const TCase& C : Cases) {
    TAnswer A({{"text", C.Typed}}, true);
    // The old value shows that the result is replaced, even when the typed text is empty.
    QString Result = "old";
    InputText(QString(), "Input TSegment2D", Result);
    EXPECT_EQ(A.Name, "input");
    EXPECT_EQ(A.Title, "Input TSegment2D");
    // No text gives no line at all, not a lone CrLf, while an empty line between two others is
    // kept.
    EXPECT_EQ(Result.toStdString(), C.Result) << C.Typed;
  }
}

TEST(TextInputDialogTest, CancelGivesNothingWhateverWasTyped) {
  TAnswer A({{"text", "a\nb"}}, false);
  QString Result = "old";
  InputText("start", "Caption", Result);
  EXPECT_EQ(A.Shown, 1);
  // Cancel empties the result; neither the old value nor the initial text survives.
  EXPECT_TRUE(Result.isEmpty());
}

TEST(TextInputDialogTest, InitialTextAndCaption) {
  TAnswer A({}, true);
  QString Result;
  InputText("p\r\nq\r\n", QString(), Result);
  // The form's own caption stays when none is given.
  EXPECT_EQ(A.Title, "InputForm");
  // The memo holds plain line feeds, and the final CrLf does not show as an extra empty line. On
  // OK each of the two lines gets its CrLf back, so the text returns as it came.
  EXPECT_EQ(A.Initial, "p\nq");
  EXPECT_EQ(Result, "p\r\nq\r\n");
  TInputForm Form;
  EXPECT_EQ(Form.size(), QSize(416, 381));
  EXPECT_EQ(Form.btnOK->text(), "OK");
  EXPECT_EQ(Form.btnCancel->text(), "Cancel");
}

TEST(AboutDialogTest, ShowsTheNoticeAndTheAddress) {
  TAnswer A({}, true);
  ShowAboutBox();
  EXPECT_EQ(A.Shown, 1);
  EXPECT_EQ(A.Name, "about");
  EXPECT_EQ(A.Title, "About");
  TAboutForm Form;
  EXPECT_EQ(Form.Label4->text(), "Website:");
  EXPECT_EQ(Form.lblURL->text(), QString::fromLatin1(VxWebAddress));
  EXPECT_FALSE(Form.Label2->text().isEmpty());
  EXPECT_FALSE(Form.Label3->text().isEmpty());
  EXPECT_EQ(Form.lblURL->palette().color(QPalette::WindowText), QColor(Qt::blue));
  // The about box is only held to a minimum size, unlike the input form, whose size must match
  // exactly.
  EXPECT_GE(Form.width(), 247);
  EXPECT_GE(Form.height(), 134);
}

TEST(AboutDialogTest, LinkUnderlinesAndOpensItsAddress) {
  TAboutForm Form;
  QStringList Opened;
  // Replaces the opening of the address, so the click is only noted and no browser starts.
  Form.OpenAddress = [&](const QString& Address) { Opened << Address; };
  Form.show();
  QEvent Enter(QEvent::Enter);
  // sendEvent delivers the event at once, so the font can be checked on the next line.
  QApplication::sendEvent(Form.lblURL, &Enter);
  EXPECT_TRUE(Form.lblURL->font().underline());
  EXPECT_EQ(Form.lblURL->cursor().shape(), Qt::PointingHandCursor);
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(Form.lblURL, &Leave);
  EXPECT_FALSE(Form.lblURL->font().underline());
  const QPointF P(2, 2);
  // A click takes both events: the left button is down in the press and no longer down in the
  // release.
  QMouseEvent Press(QEvent::MouseButtonPress, P, Form.lblURL->mapToGlobal(P), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent Release(QEvent::MouseButtonRelease, P, Form.lblURL->mapToGlobal(P), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Form.lblURL, &Press);
  QApplication::sendEvent(Form.lblURL, &Release);
  // Comparing the whole list also shows that one click opens the address once.
  EXPECT_EQ(Opened, QStringList{Form.lblURL->text()});
}

TEST(AboutDialogTest, DoubleClickOnTheBackgroundCloses) {
  TAboutForm Form;
  Form.show();
  ASSERT_TRUE(Form.isVisible());
  // A point three pixels in from the bottom right corner, in the form's own coordinates.
  const QPointF P(Form.width() - 3, Form.height() - 3);
  QMouseEvent Double(QEvent::MouseButtonDblClick, P, Form.mapToGlobal(P), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Form, &Double);
  EXPECT_FALSE(Form.isVisible());
  // On a label too: the label passes it on.
  TAboutForm Other;
  // The first form is closed by now, so the label is tried on a second one.
  Other.show();
  const QPointF L(2, 2);
  QMouseEvent OnLabel(QEvent::MouseButtonDblClick, L, Other.Label2->mapToGlobal(L), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Other.Label2, &OnLabel);
  EXPECT_FALSE(Other.isVisible());
}
