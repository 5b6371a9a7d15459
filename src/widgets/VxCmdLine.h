// The command line under the drawing area: a read-only history of prompts
// and echoes above a strip with the current prompt and an input box.  Every
// line the user submits goes to the published OnUserText and then to the
// document's handler (installed by TVxDocument::SetCmdLine); the document's
// prompts come back as the prompt label (SetCommandName) and as history
// lines (AddLog).  The control knows nothing about commands.
//
// What the control does with keys, submitted lines and its history lives in
// TVxCmdLineLogic, which has no window: the headless driver uses the same
// behaviour with a text buffer as its input box.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "VxDocument.h"
#include "VxTextPrompt.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

using TVxUserTextEvent = std::function<void(IVxCmdLine* Sender, const std::string& AText)>;

class TVxCmdLineLogic : public IVxCmdLine, public IVxTextPromptLine {
 public:
  static constexpr const char* DefaultCommandName = "命令";
  static constexpr const char* CancelText = "*取消*";
  static constexpr int32_t DefaultLogCapacity = 1024;

  TVxCmdLineLogic() = default;
  ~TVxCmdLineLogic() override = default;
  TVxCmdLineLogic(const TVxCmdLineLogic&) = delete;
  TVxCmdLineLogic& operator=(const TVxCmdLineLogic&) = delete;

  // The current prompt; the label shows it with ":" appended.  Setting it
  // empties CommandValue and the input box.
  const std::string& CommandName() const { return FCommandName; }
  void SetCommandName(const std::string& Value) override;
  // The same for a prompt that asks for free text: while it is shown a
  // blank is typed into the input like any other character.
  void SetTextPrompt(const std::string& Value) override;
  bool TextPrompt() const { return FTextPrompt; }
  // The last submitted input, trimmed.  Setting it fills the input box and
  // puts the caret at its end.
  const std::string& CommandValue() const { return FCommandValue; }
  void SetCommandValue(const std::string& Value);
  // Whether a blank submits the input like Enter (never at a prompt for
  // free text).
  bool SpaceEnter() const { return FSpaceEnter; }
  void SetSpaceEnter(bool Value) { FSpaceEnter = Value; }
  // History size limit: once the history holds more lines, the next line
  // clears it first.  0 or less: no limit.
  int32_t LogCapacity() const { return FLogCapacity; }
  void SetLogCapacity(int32_t Value) { FLogCapacity = Value; }

  // Appends a history line; a text of blanks only adds nothing, any other
  // text is added as it is.
  void AddLog(const std::string& Text) override;
  // Lines the history holds.
  int32_t LogLineCount() const { return FLogLines; }
  // The prompt label's text: CommandName and ":", empty for an empty name.
  std::string PromptText() const;

  // The document's handler, called after OnUserText.
  void SetTextCallback(TTextCallback Callback) override { FDocumentHandler = std::move(Callback); }

  // A character typed into the input box: Enter (13) or, with SpaceEnter and
  // no free-text prompt, a blank (32) submits the trimmed input; Esc (27)
  // cancels.  True when the
  // key was taken (the box must not see it); other keys belong to the box.
  bool InputKeyPress(uint32_t Ch);
  // A character typed elsewhere (over the drawing): Backspace and Esc reach
  // the box as typed, Enter (and a blank with SpaceEnter) submits, other
  // control characters are dropped and the rest is appended to the input.
  void SendKey(uint32_t Ch);

  // The text of the input box.
  virtual std::string InputText() const = 0;

  TVxUserTextEvent OnUserText;

 protected:
  virtual void SetInputText(const std::string& Text) = 0;
  // The box's own Backspace: removes the character before the caret.
  virtual void InputBackspace() = 0;
  // Puts the caret at the end of the input; Focus: take the keyboard focus
  // too, when the box can.
  virtual void InputCaretToEnd(bool Focus) = 0;
  virtual void AppendLogLine(const std::string& Text) = 0;
  virtual void ClearLog() = 0;
  // The label shows PromptText and the input box follows it.
  virtual void UpdatePromptLayout() {}

 private:
  void Submit();
  void Cancel();
  void Fire(const std::string& Text);
  bool BlankSubmits() const { return FSpaceEnter && !FTextPrompt; }

  std::string FCommandName = DefaultCommandName;
  std::string FCommandValue;
  bool FSpaceEnter = true;
  bool FTextPrompt = false;
  int32_t FLogCapacity = DefaultLogCapacity;
  int32_t FLogLines = 0;
  TTextCallback FDocumentHandler;
};

class TVxCmdLine : public QWidget, public TVxCmdLineLogic {
  Q_OBJECT

 public:
  static constexpr int32_t StripHeight = 21;

  explicit TVxCmdLine(QWidget* Parent = nullptr);
  ~TVxCmdLine() override;

  std::string InputText() const override;
  // Lays out the history, the strip and the strip's children.
  void ArrangeControls();
  void UpdatePromptLayout() override;

  QPlainTextEdit* Log() const { return FLog; }
  QWidget* Strip() const { return FStrip; }
  QLabel* PromptLabel() const { return FPromptLabel; }
  QLineEdit* Edit() const { return FEdit; }
  QFrame* Bevel() const { return FBevel; }

  // A character typed while the history had the focus: the input box takes
  // the focus and the key ends here.
  std::function<void(TVxCmdLine* Sender, uint32_t Ch)> OnKeyPress;

 protected:
  void SetInputText(const std::string& Text) override;
  void InputBackspace() override;
  void InputCaretToEnd(bool Focus) override;
  void AppendLogLine(const std::string& Text) override;
  void ClearLog() override;
  void resizeEvent(QResizeEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QPlainTextEdit* FLog = nullptr;
  QWidget* FStrip = nullptr;
  QLabel* FPromptLabel = nullptr;
  QLineEdit* FEdit = nullptr;
  QFrame* FBevel = nullptr;
};
