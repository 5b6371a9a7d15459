/*
 * Feeds keys and text to a command line widget and reads back what it submits, logs and shows at
 * its prompt. Keys go either as Qt events to one of its child widgets or as character codes to its
 * own SendKey. THandlers records what reaches the two text handlers, while LogLines reads the
 * history. Some tests attach a TVxDocument, whose prompts set the label and decide whether a blank
 * submits. Such a test detaches the widget before it ends.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "VxCmdLine.h"
#include "VxDocument.h"

namespace {

// Sends press and release straight to the widget through sendEvent, which returns once they are
// handled. No event loop has to run, and the widget needs no focus.
void SendKey(QWidget* W, int Key, const QString& Text) {
  QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
  QApplication::sendEvent(W, &Press);
  QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
  QApplication::sendEvent(W, &Release);
}

// Only the blank gets its own key code; every other character comes as Key_A with its real text,
// so the receiver has to go by the text of the event.
void TypeText(QWidget* W, const QString& Text) {
  for (QChar C : Text) SendKey(W, C == ' ' ? Qt::Key_Space : Qt::Key_A, QString(C));
}

// The check for an empty document is needed because splitting an empty text still gives one empty
// string, which would count as a line.
std::vector<std::string> LogLines(const TVxCmdLine& C) {
  std::vector<std::string> Lines;
  if (C.Log()->document()->isEmpty()) return Lines;
  for (const QString& L : C.Log()->toPlainText().split('\n')) Lines.push_back(L.toStdString());
  return Lines;
}

// Both handlers of a command line, in the order they were called.
struct THandlers {
  // Both handlers write to one list, so a test checks their order as well as their texts.
  std::vector<std::string> Calls;
  // The lambdas hold this, so the object must stay in place while the control can still call them.
  explicit THandlers(TVxCmdLine& C) {
    C.OnUserText = [this](IVxCmdLine*, const std::string& T) { Calls.push_back("user:" + T); };
    C.SetTextCallback([this](IVxCmdLine*, const std::string& T) { Calls.push_back("doc:" + T); });
  }
};

}  // namespace

TEST(CmdLineTest, StartsWithThePromptAndItsSizes) {
  TVxCmdLine C;
  EXPECT_EQ(C.CommandName(), "命令");
  EXPECT_EQ(C.PromptLabel()->text().toStdString(), "命令:");
  EXPECT_TRUE(C.SpaceEnter());
  EXPECT_EQ(C.LogCapacity(), 1024);
  EXPECT_EQ(C.width(), 300);
  EXPECT_EQ(C.height(), 61);
  EXPECT_EQ(C.Strip()->height(), 21);
  // 39 pixels: the history and the strip of 21 together leave one of the 61 free.
  EXPECT_EQ(C.Log()->height(), 61 - 22);
  // The input box follows the label.
  EXPECT_EQ(C.Edit()->x(), C.PromptLabel()->width() + 5);
  // An empty name leaves the label empty, without a lone colon.
  C.SetCommandName("");
  EXPECT_TRUE(C.PromptLabel()->text().isEmpty());
}

TEST(CmdLineTest, EnterSubmitsTheTrimmedInputToBothHandlers) {
  TVxCmdLine C;
  THandlers H(C);
  // setText brings no key events, so the blanks put in here do not submit by themselves.
  C.Edit()->setText("  line\t");
  SendKey(C.Edit(), Qt::Key_Return, "\r");
  EXPECT_EQ(H.Calls, (std::vector<std::string>{"user:line", "doc:line"}));
  // The box is emptied but the submitted value can still be read.
  EXPECT_EQ(C.CommandValue(), "line");
  EXPECT_TRUE(C.Edit()->text().isEmpty());
  // The submitted text itself is not written to the history.
  EXPECT_TRUE(LogLines(C).empty());

  // Enter in an empty box submits the empty text.
  H.Calls.clear();
  // Key_Enter is the key of the number pad, Key_Return above the main one; both submit.
  SendKey(C.Edit(), Qt::Key_Enter, "\r");
  EXPECT_EQ(H.Calls, (std::vector<std::string>{"user:", "doc:"}));
}

TEST(CmdLineTest, BlankSubmitsOnlyWithSpaceEnter) {
  TVxCmdLine C;
  THandlers H(C);
  // The closing blank acts as Enter and is not part of the text.
  TypeText(C.Edit(), "line ");
  EXPECT_EQ(H.Calls, (std::vector<std::string>{"user:line", "doc:line"}));
  EXPECT_TRUE(C.Edit()->text().isEmpty());

  H.Calls.clear();
  C.SetSpaceEnter(false);
  TypeText(C.Edit(), "line ");
  EXPECT_TRUE(H.Calls.empty());
  // The blank stays in the box, since trimming is left to the submission.
  EXPECT_EQ(C.Edit()->text().toStdString(), "line ");
}

TEST(CmdLineTest, BlankBelongsToTheTextAtAPromptForFreeText) {
  // A document's prompt for free text: blanks typed into the box or over
  // the drawing stay in the text; Enter submits it.
  TVxDocument Doc;
  TVxCmdLine C;
  Doc.SetCmdLine(&C);
  // Made after the document is attached, so that its callback is the one set last.
  THandlers H(C);
  Doc.Prompt("输入注释文字的第一行", pkText);
  EXPECT_EQ(C.PromptLabel()->text().toStdString(), "输入注释文字的第一行:");
  TypeText(C.Edit(), "6+12A+6 Low-E");
  EXPECT_TRUE(H.Calls.empty());
  SendKey(C.Edit(), Qt::Key_Return, "\r");
  EXPECT_EQ(H.Calls, (std::vector<std::string>{"user:6+12A+6 Low-E", "doc:6+12A+6 Low-E"}));
  H.Calls.clear();
  // The second way in: character codes given to the control, not key events to the box.
  for (char Ch : std::string("a b")) C.SendKey(static_cast<uint8_t>(Ch));
  EXPECT_EQ(C.Edit()->text().toStdString(), "a b");
  C.SendKey(13);
  EXPECT_EQ(H.Calls, (std::vector<std::string>{"user:a b", "doc:a b"}));

  // The next ordinary prompt, and the command prompt after Esc, take a
  // blank as Enter again.
  for (bool Esc : {false, true}) {
    // Each pass starts from a free text prompt again, so it is the Esc or the ordinary prompt that
    // gives the blank its meaning back.
    Doc.Prompt("输入注释文字的下一行", pkText);
    if (Esc)
      SendKey(C.Edit(), Qt::Key_Escape, QString(QChar(27)));
    else
      Doc.Prompt("指定第一点", pkCmd);
    // Esc calls the handlers itself, with "*", which must not be counted below.
    H.Calls.clear();
    TypeText(C.Edit(), "line ");
    EXPECT_EQ(H.Calls, (std::vector<std::string>{"user:line", "doc:line"})) << Esc;
  }
  // C is declared after Doc and destroyed before it, so it is detached while both exist.
  Doc.SetCmdLine(nullptr);
}

TEST(CmdLineTest, EscCancelsLogsAndShowsTheCommandPromptAgain) {
  TVxCmdLine C;
  THandlers H(C);
  C.SetCommandName("指定第一点");
  EXPECT_EQ(C.PromptLabel()->text().toStdString(), "指定第一点:");
  C.Edit()->setText("12,3");
  SendKey(C.Edit(), Qt::Key_Escape, QString(QChar(27)));
  // The typed 12,3 is dropped; the handlers get "*" in its place.
  EXPECT_EQ(H.Calls, (std::vector<std::string>{"user:*", "doc:*"}));
  EXPECT_EQ(LogLines(C), (std::vector<std::string>{"*取消*"}));
  EXPECT_EQ(C.CommandName(), "命令");
  EXPECT_EQ(C.PromptLabel()->text().toStdString(), "命令:");
  EXPECT_TRUE(C.CommandValue().empty());
  EXPECT_TRUE(C.Edit()->text().isEmpty());
}

TEST(CmdLineTest, HistoryIsClearedWholeOnceOverItsCapacity) {
  struct TCase {
    int32_t Capacity;
    int32_t Lines;     // lines added
    int32_t Expected;  // lines held afterwards
  };
  // The limit is compared with the lines held before the new one goes in: at capacity 2 the 4th
  // line finds 3 held, which is over 2, so they are cleared and it stands alone.
  const TCase Cases[] = {
      {1024, 1025, 1025},             // capacity + 1 lines fit
      {1024, 1026, 1},                // the 1026th clears first, then stands alone
      {2, 4, 1},          {2, 6, 3},  // cleared at the 4th; 4th to 6th held
      {0, 2000, 2000},                // no limit
      {-1, 1500, 1500},
  };
  for (const TCase& K : Cases) {
    TVxCmdLine C;
    C.SetLogCapacity(K.Capacity);
    for (int32_t I = 1; I <= K.Lines; ++I) C.AddLog("line " + std::to_string(I));
    SCOPED_TRACE(testing::Message() << "capacity " << K.Capacity << ", " << K.Lines << " lines");
    EXPECT_EQ(C.LogLineCount(), K.Expected);
    const std::vector<std::string> Lines = LogLines(C);
    // Must stop the test on a mismatch, as back() on an empty vector is undefined.
    ASSERT_EQ(static_cast<int32_t>(Lines.size()), K.Expected);
    EXPECT_EQ(Lines.back(), "line " + std::to_string(K.Lines));
  }
}

TEST(CmdLineTest, BlankLogLinesAreDroppedOthersKeptAsTheyAre) {
  TVxCmdLine C;
  C.AddLog("");
  C.AddLog("   \t ");
  EXPECT_EQ(C.LogLineCount(), 0);
  EXPECT_TRUE(LogLines(C).empty());
  // Unlike submitted text, a logged line keeps its outer blanks.
  C.AddLog("  指定下一点: 10,20  ");
  EXPECT_EQ(LogLines(C), (std::vector<std::string>{"  指定下一点: 10,20  "}));
}

TEST(CmdLineTest, SendKeyFeedsTheInputFromElsewhere) {
  QWidget Window;
  // Window owns both children and deletes them; H is declared later, so it goes first.
  auto* C = new TVxCmdLine(&Window);
  auto* Other = new QLineEdit(&Window);
  Window.show();
  Other->setFocus();
  THandlers H(*C);

  C->SendKey('l');
  C->SendKey(0x7EBF);  // 线
  C->SendKey(9);       // tab: nothing
  C->SendKey(127);     // delete: nothing
  C->SendKey(1);       // Ctrl+A: nothing
  EXPECT_EQ(C->Edit()->text().toStdString(), "l线");
  EXPECT_EQ(C->Edit()->cursorPosition(), 2);
  // Code 8 takes away the character before the cursor.
  C->SendKey(8);
  EXPECT_EQ(C->Edit()->text().toStdString(), "l");
  C->SendKey('x');
  C->SendKey(' ');
  EXPECT_EQ(H.Calls, (std::vector<std::string>{"user:lx", "doc:lx"}));

  H.Calls.clear();
  C->SetSpaceEnter(false);
  C->SendKey('a');
  C->SendKey(' ');
  EXPECT_EQ(C->Edit()->text().toStdString(), "a ");
  // The blank left in the box is trimmed now.
  C->SendKey(13);
  EXPECT_EQ(H.Calls, (std::vector<std::string>{"user:a", "doc:a"}));

  H.Calls.clear();
  C->SendKey(27);
  EXPECT_EQ(H.Calls, (std::vector<std::string>{"user:*", "doc:*"}));
  EXPECT_EQ(LogLines(*C), (std::vector<std::string>{"*取消*"}));
}

TEST(CmdLineTest, SetCommandValueFillsTheBoxAndNameEmptiesIt) {
  TVxCmdLine C;
  C.SetCommandValue("  10,20 ");
  EXPECT_EQ(C.CommandValue(), "10,20");
  EXPECT_EQ(C.Edit()->text().toStdString(), "10,20");
  // The cursor stands behind the 5 characters left after trimming.
  EXPECT_EQ(C.Edit()->cursorPosition(), 5);
  C.SetCommandName("指定下一点");
  EXPECT_TRUE(C.CommandValue().empty());
  EXPECT_TRUE(C.Edit()->text().isEmpty());
}

TEST(CmdLineTest, KeysTypedIntoTheHistoryGoToTheControlNotTheMemo) {
  QWidget Window;
  auto* C = new TVxCmdLine(&Window);
  Window.show();
  C->AddLog("命令: line");
  std::vector<uint32_t> Seen;
  C->OnKeyPress = [&](TVxCmdLine*, uint32_t Ch) { Seen.push_back(Ch); };
  C->Log()->setFocus();
  SendKey(C->Log(), Qt::Key_Q, "q");
  EXPECT_EQ(Seen, (std::vector<uint32_t>{'q'}));
  EXPECT_EQ(LogLines(*C), (std::vector<std::string>{"命令: line"}));
  EXPECT_TRUE(C->Edit()->text().isEmpty());
  // Asked of the window, so it does not depend on the window being active.
  EXPECT_EQ(Window.focusWidget(), C->Edit());
}

TEST(CmdLineTest, DocumentAnswersTypedLinesAndResetsThePrompt) {
  TVxDocument Doc;
  TVxCmdLine C;
  Doc.SetCmdLine(&C);
  TypeText(C.Edit(), "foo");
  SendKey(C.Edit(), Qt::Key_Return, "\r");
  EXPECT_EQ(LogLines(C), (std::vector<std::string>{"未知命令\"foo\"."}));
  Doc.Prompt("指定第一点", pkCmd);
  EXPECT_EQ(C.PromptLabel()->text().toStdString(), "指定第一点:");
  // pkLog writes to the history, where pkCmd changed the label.
  Doc.Prompt("指定第一点: 1,2", pkLog);
  EXPECT_EQ(LogLines(C).back(), "指定第一点: 1,2");
  // Attaching another line detaches this one.
  TVxCmdLine Other;
  Doc.SetCmdLine(&Other);
  TypeText(C.Edit(), "bar");
  SendKey(C.Edit(), Qt::Key_Return, "\r");
  // Still the two lines from before: the document no longer answers "bar" typed here.
  EXPECT_EQ(LogLines(C).size(), 2u);
  Doc.SetCmdLine(nullptr);
}
