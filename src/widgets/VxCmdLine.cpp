#include "VxCmdLine.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>

#include "VxStrings.h"
#include "util/VxCodec.h"

namespace {

constexpr uint32_t ChBack = 8;
constexpr uint32_t ChEnter = 13;
constexpr uint32_t ChEsc = 27;
constexpr uint32_t ChBlank = 32;
constexpr uint32_t ChDelete = 127;

QString ToQ(const std::string& S) {
  return QString::fromUtf8(S.data(), static_cast<int>(S.size()));
}

// The character a key event types into a line: Enter and Esc by key, the
// rest by the event's text; 0 for a key that types nothing.
uint32_t TypedChar(const QKeyEvent* E) {
  switch (E->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return ChEnter;
    case Qt::Key_Escape: return ChEsc;
    default: break;
  }
  const QString T = E->text();
  if (T.isEmpty()) return 0;
  const uint32_t C = T.toUcs4().value(0);
  return C;
}

}  // namespace

// ---------------------------------------------------------------------------
// TVxCmdLineLogic

void TVxCmdLineLogic::SetCommandName(const std::string& Value) {
  FCommandName = Value;
  FTextPrompt = false;
  FCommandValue.clear();
  SetInputText(std::string());
  UpdatePromptLayout();
}

void TVxCmdLineLogic::SetTextPrompt(const std::string& Value) {
  SetCommandName(Value);
  FTextPrompt = true;
}

void TVxCmdLineLogic::SetCommandValue(const std::string& Value) {
  FCommandValue = vxtext::Trim(Value);
  SetInputText(FCommandValue);
  InputCaretToEnd(true);
}

std::string TVxCmdLineLogic::PromptText() const {
  return FCommandName.empty() ? std::string() : FCommandName + ":";
}

void TVxCmdLineLogic::AddLog(const std::string& Text) {
  if (vxtext::Trim(Text).empty()) return;
  // The whole history goes once it is over the limit, not just its oldest
  // lines.
  if (FLogCapacity > 0 && FLogLines > FLogCapacity) {
    ClearLog();
    FLogLines = 0;
  }
  AppendLogLine(Text);
  FLogLines += 1 + static_cast<int32_t>(std::count(Text.begin(), Text.end(), '\n'));
}

void TVxCmdLineLogic::Fire(const std::string& Text) {
  // The handlers may change the prompt (and so the stored value): each gets
  // its own copy of the submitted text.
  const std::string Copy = Text;
  if (OnUserText) OnUserText(this, Copy);
  if (FDocumentHandler) FDocumentHandler(this, Copy);
}

void TVxCmdLineLogic::Submit() {
  FCommandValue = vxtext::Trim(InputText());
  SetInputText(std::string());
  Fire(FCommandValue);
}

void TVxCmdLineLogic::Cancel() {
  FCommandValue.clear();
  FCommandName = DefaultCommandName;
  FTextPrompt = false;
  AddLog(CancelText);
  SetInputText(std::string());
  Fire("*");
  UpdatePromptLayout();
}

bool TVxCmdLineLogic::InputKeyPress(uint32_t Ch) {
  if (Ch == ChEnter || (Ch == ChBlank && BlankSubmits())) {
    Submit();
    return true;
  }
  if (Ch == ChEsc) {
    Cancel();
    return true;
  }
  return false;
}

void TVxCmdLineLogic::SendKey(uint32_t Ch) {
  if (Ch == ChBack) {
    InputBackspace();
    return;
  }
  if (Ch == ChEsc || Ch == ChEnter || (Ch == ChBlank && BlankSubmits())) {
    InputKeyPress(Ch == ChEsc ? ChEsc : ChEnter);
    return;
  }
  // Control characters (Delete included) and lone surrogate halves type
  // nothing.
  if (Ch < ChBlank || Ch == ChDelete || (Ch >= 0xD800 && Ch <= 0xDFFF) || Ch > 0x10FFFF) return;
  std::string Text = InputText();
  AppendUtf8(Text, static_cast<char32_t>(Ch));
  SetInputText(Text);
  InputCaretToEnd(false);
}

// ---------------------------------------------------------------------------
// TVxCmdLine

TVxCmdLine::TVxCmdLine(QWidget* Parent) : QWidget(Parent) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);

  FLog = new QPlainTextEdit(this);
  FLog->setReadOnly(true);
  FLog->setFrameShape(QFrame::NoFrame);
  FLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  FLog->setBackgroundRole(QPalette::Base);
  FLog->installEventFilter(this);

  FStrip = new QWidget(this);
  FStrip->setAutoFillBackground(true);
  FStrip->setBackgroundRole(QPalette::Base);
  FPromptLabel = new QLabel(FStrip);
  FPromptLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FEdit = new QLineEdit(FStrip);
  FEdit->setFrame(false);
  FEdit->installEventFilter(this);
  FBevel = new QFrame(FStrip);
  FBevel->setFrameShape(QFrame::HLine);
  FBevel->setFrameShadow(QFrame::Sunken);

  resize(300, 61);
  ArrangeControls();
}

TVxCmdLine::~TVxCmdLine() {
  // The children go with the widget; the handlers must not be reached from
  // their destruction.
  OnUserText = nullptr;
  OnKeyPress = nullptr;
  SetTextCallback(nullptr);
  FLog->removeEventFilter(this);
  FEdit->removeEventFilter(this);
}

std::string TVxCmdLine::InputText() const { return FEdit->text().toStdString(); }

void TVxCmdLine::SetInputText(const std::string& Text) { FEdit->setText(ToQ(Text)); }

void TVxCmdLine::InputBackspace() { FEdit->backspace(); }

void TVxCmdLine::InputCaretToEnd(bool Focus) {
  if (Focus && FEdit->isEnabled() && FEdit->isVisible()) FEdit->setFocus(Qt::OtherFocusReason);
  FEdit->end(false);
}

void TVxCmdLine::AppendLogLine(const std::string& Text) {
  FLog->appendPlainText(ToQ(Text));
  if (QScrollBar* Bar = FLog->verticalScrollBar()) Bar->setValue(Bar->maximum());
}

void TVxCmdLine::ClearLog() { FLog->clear(); }

void TVxCmdLine::ArrangeControls() {
  const int32_t W = width(), H = height();
  FLog->setGeometry(0, 0, W, std::max(0, H - 22));
  FStrip->setGeometry(0, H - StripHeight, W, StripHeight);
  FBevel->setGeometry(0, 0, W, 2);
  FPromptLabel->move(3, 3);
  UpdatePromptLayout();
}

void TVxCmdLine::UpdatePromptLayout() {
  FPromptLabel->setText(ToQ(PromptText()));
  FPromptLabel->adjustSize();
  FPromptLabel->setGeometry(3, 3, FPromptLabel->width(), StripHeight - 5);
  const int32_t Left = FPromptLabel->width() + 5;
  FEdit->setGeometry(Left, 3, std::max(0, FStrip->width() - Left - 2), StripHeight - 5);
}

void TVxCmdLine::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  ArrangeControls();
}

bool TVxCmdLine::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    auto* Key = static_cast<QKeyEvent*>(Event);
    if (Watched == FEdit) {
      const uint32_t Ch = TypedChar(Key);
      if (Ch != 0 && InputKeyPress(Ch)) return true;
    } else if (Watched == FLog) {
      // Nothing is typed into the history: the input box takes the focus
      // and the character goes to the control's own handler only.  Keys
      // that type nothing (arrows, pages) still scroll the history.
      const uint32_t Ch = TypedChar(Key);
      if (Ch != 0) {
        FEdit->setFocus(Qt::OtherFocusReason);
        if (OnKeyPress) OnKeyPress(this, Ch);
        return true;
      }
    }
  }
  return QWidget::eventFilter(Watched, Event);
}
