// The question File > New asks about unsaved changes, answered from the
// keyboard as a user answers it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <memory>
#include <string>

#include "VxAxes.h"
#include "VxDrawPanel.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxMainWindow.h"
#include "VxProgram.h"

namespace {

class SavePromptTest : public testing::Test {
 public:
  static void SetUpTestSuite() { VxInstallProgramParts(); }

  void SetUp() override {
    Form = std::make_unique<TMainForm>();
    Form->resize(1000, 760);
    Form->show();
    Settle();
  }
  void TearDown() override {
    Form.reset();
    QApplication::processEvents();
  }

  static void Settle() {
    QApplication::processEvents();
    QEventLoop Loop;
    QTimer::singleShot(40, &Loop, &QEventLoop::quit);
    Loop.exec();
    QApplication::processEvents();
  }

  TVxLayout* Active() const { return Form->Document()->Layouts()->Active(); }
  TVxDrawPanel* Panel() const { return Form->DrawPanel(); }
  TVxEntities* Entities() const { return dynamic_cast<TVxEntities*>(Active()->GetEntities()); }

  void Key(int Key, Qt::KeyboardModifiers Mods, const QString& Text) {
    QKeyEvent Down(QEvent::KeyPress, Key, Mods, Text);
    QApplication::sendEvent(Panel(), &Down);
    QKeyEvent Up(QEvent::KeyRelease, Key, Mods, Text);
    QApplication::sendEvent(Panel(), &Up);
    QApplication::processEvents();
  }
  void Type(const std::string& Text) {
    for (QChar C : QString::fromStdString(Text)) {
      QKeyEvent E(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(C));
      QApplication::sendEvent(Panel(), &E);
    }
    Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  }
  std::string At(QPoint Pixel) const {
    const TPoint2D P = Active()->GetActiveAxes()->PixelToPoint(TPoint{Pixel.x(), Pixel.y()});
    return std::to_string(P.X) + "," + std::to_string(P.Y);
  }
  void DrawLine(QPoint A, QPoint B) {
    Type("line");
    Type(At(A));
    Type(At(B));
    Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
  }

  std::unique_ptr<TMainForm> Form;
};

}  // namespace

// The question answered "否" by its key, the letter alone or with Alt: the
// box is gone as soon as the key is pressed, so that what the user types
// next goes to the drawing and not into a box that waits a moment before
// it closes.
TEST_F(SavePromptTest, AKeyAnswerClosesTheQuestionAtOnce) {
  struct TCase {
    const char* Name;
    bool Alt;
  };
  for (const TCase& C : {TCase{"N", false}, TCase{"Alt+N", true}}) {
    SCOPED_TRACE(C.Name);
    DrawLine(QPoint(100, 100), QPoint(300, 200));
    ASSERT_GT(Entities()->Count(), 0);
    ASSERT_TRUE(Form->Modified());
    bool Asked = false, ShownAfterKey = true;
    QString Text;
    QTimer::singleShot(0, Form.get(), [&] {
      auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!Box) return;
      Asked = true;
      Text = Box->text();
      QAbstractButton* No = Box->button(QMessageBox::No);
      if (C.Alt) {
        // What the shortcut map hands the button for Alt and its letter.
        QShortcutEvent E(No->shortcut(), 0, false);
        QApplication::sendEvent(No, &E);
      } else {
        QWidget* To = Box->focusWidget() ? Box->focusWidget() : Box;
        QKeyEvent Down(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
        QApplication::sendEvent(To, &Down);
      }
      ShownAfterKey = Box->isVisible();
      // Whatever happens, the box goes.
      if (Box->isVisible()) Box->reject();
    });
    EXPECT_TRUE(Form->FileNew());
    ASSERT_TRUE(Asked);
    EXPECT_EQ(Text.toStdString(), "当前图形已修改，是否保存？");
    EXPECT_FALSE(ShownAfterKey);
    // Answered "No": a new drawing, nothing saved.
    EXPECT_EQ(Entities()->Count(), 0);
    EXPECT_TRUE(Form->FileName().empty());
    EXPECT_FALSE(Form->Modified());
    Settle();
  }
}
