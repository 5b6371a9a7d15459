// vxrun: runs a document without a window, driven by a script, for
// end-to-end tests.  It builds a document with its layouts, a command line
// and a drawing panel of 1000 x 800 pixels that has no window, and feeds the
// script's lines through the same road a user's input takes:
//
//   text            typed on the command line, then Enter (an empty line is
//                   Enter alone); a blank submits like Enter, as it does
//                   for the user, but at a prompt for free text (a
//                   leader's note, a dimension's text) it is part of it
//   !click X,Y      the pointer moves to the pixel nearest drawing point
//                   (X, Y), left button down and up there; !rclick X,Y the
//                   same with the right button; !dblclick X,Y a double
//                   click there
//   !move X,Y  !press X,Y  !release X,Y
//                   one pointer event (left button) at (X, Y)
//                   Every pointer directive but !move may leave its point
//                   out (!rclick alone): the pointer stays where the last
//                   one left it (at first in the middle of the panel)
//   !key NAME       a key over the drawing: Esc, Enter, Delete or Ctrl+A..Z
//   !tab NAME       the layout tab NAME is clicked (模型, 布局1, ...); a name
//                   no tab has is a script error
//   !new            a new drawing; !open PATH, !save PATH a drawing file,
//                   the format chosen by the extension: .XML the XML file,
//                   .DXF the DXF exchange, .DWG through the outside
//                   converter, anything else the native binary
//                   file.  A file that cannot be read as a drawing, or
//                   written, is a script error; one that fails for want
//                   of memory is said on standard error, as any error of
//                   a command, and the run goes on
//   !dialog NAME FIELD=VALUE ... ok|cancel
//                   answers the next dialog a command opens: the dialog
//                   named NAME gets its fields (child widgets by object
//                   name; a value with blanks is written in double quotes)
//                   and is closed with OK or Cancel.  A dialog that opens
//                   without an answer waiting, or under another name, a
//                   field that cannot be set, or an OK the dialog refuses,
//                   is a script error.  A message box a command shows is
//                   printed as a history line "[TITLE] TEXT" and answered
//                   with its default button
//   # ...           a comment
//
// Every line the command-line history receives is printed to standard
// output.  A script error (unknown directive, bad argument, unreadable file)
// is reported on standard error and ends the run with status 2.  Any other
// error of a line, or of the regeneration and paint after it, is printed
// on standard error ("内存不足" for memory run out) and the run goes on; one
// that leaves an event handler (a timer's, say) gets the program's message
// box, printed as above.
#include <QCoreApplication>
#include <QEventLoop>
#include <QApplication>
#include <deque>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "VxBitmap.h"
#include "VxCmdLine.h"
#include "VxStrings.h"
#include "VxWorkerThreads.h"
#include "VxDocFile.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxDwg.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxMainWindow.h"
#include "VxActions.h"
#include "VxProgram.h"
#include "util/VxCodec.h"
#include "util/VxError.h"
#include "util/VxNumbers.h"

namespace {

constexpr int32_t PanelWidthPx = 1000;
constexpr int32_t PanelHeightPx = 800;
constexpr int ScriptErrorStatus = 2;

// A failure of the script itself: reported, and the run ends with status 2.
class EScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The command line: the input box is a text, the history goes to standard
// output line by line.
class TRunCmdLine : public TVxCmdLineLogic {
 public:
  std::string InputText() const override { return FInput; }
  // A character typed into the input box.
  void Type(uint32_t Ch) {
    if (InputKeyPress(Ch)) return;
    // The box takes printable characters; control characters type nothing.
    if (Ch < 32 || Ch == 127) return;
    AppendUtf8(FInput, static_cast<char32_t>(Ch));
  }

 protected:
  void SetInputText(const std::string& Text) override { FInput = Text; }
  void InputBackspace() override {
    if (FInput.empty()) return;
    size_t I = FInput.size() - 1;
    while (I > 0 && (static_cast<uint8_t>(FInput[I]) & 0xC0) == 0x80) --I;
    FInput.erase(I);
  }
  void InputCaretToEnd(bool) override {}
  void AppendLogLine(const std::string& Text) override {
    std::fwrite(Text.data(), 1, Text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  void ClearLog() override {}

 private:
  std::string FInput;
};

// A drawing panel without a window: a back buffer of fixed size that is
// repainted through the document whenever it was invalidated.
class TRunPanel : public IVxDrawPanel {
 public:
  TRunPanel() { FBuffer.SetSize(PanelWidthPx, PanelHeightPx); }

  TVxPanelCallbacks& PanelCallbacks() override { return FCallbacks; }
  int32_t PanelWidth() const override { return PanelWidthPx; }
  int32_t PanelHeight() const override { return PanelHeightPx; }
  void SetPanelColor(TColor Color) override {
    FColor = Color;
    FDirty = true;
  }
  bool ShowsScrollBars() const override { return false; }
  int32_t BarSize() const override { return 0; }
  TVxCursorStyle CursorStyle() const override { return FCursor; }
  void SetCursorStyle(TVxCursorStyle Style) override { FCursor = Style; }
  void SetArrowCursor() override {}
  void InvalidatePanel() override { FDirty = true; }
  // Nothing is painted over the drawing here.
  void InvalidateOverlay() override {}
  // Regions add up until the next paint; a whole repaint takes them in.
  void InvalidatePanelRect(const TRect& Rect, bool) override {
    if (FDirty || Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top) return;
    if (!FRegion) {
      FRegion = Rect;
    } else {
      FRegion->Left = std::min(FRegion->Left, Rect.Left);
      FRegion->Top = std::min(FRegion->Top, Rect.Top);
      FRegion->Right = std::max(FRegion->Right, Rect.Right);
      FRegion->Bottom = std::max(FRegion->Bottom, Rect.Bottom);
    }
  }
  // As a window's bars: the drawing itself is not repainted for them.
  void UpdateScrollBars(const TRect2D&, double, double, double) override {}
  // The panel's origin is the screen's.
  TPoint ScreenToClient(const TPoint& P) const override { return P; }
  int32_t TabCount() const override { return static_cast<int32_t>(FTabs.size()); }
  std::string TabText(int32_t Index) const override {
    return Index >= 0 && Index < TabCount() ? FTabs[static_cast<size_t>(Index)] : std::string();
  }
  void AddTab(const std::string& Text) override { FTabs.push_back(Text); }
  void DeleteTab(int32_t Index) override {
    if (Index < 0 || Index >= TabCount()) return;
    FTabs.erase(FTabs.begin() + Index);
    if (FTabIndex >= TabCount()) FTabIndex = TabCount() - 1;
  }
  void ClearTabs() override {
    FTabs.clear();
    FTabIndex = -1;
  }
  int32_t TabIndex() const override { return FTabIndex; }
  void SetTabIndex(int32_t Index) override { FTabIndex = Index; }

  // The paint a window would get after an invalidation.
  void PaintIfDirty() {
    if (!FDirty && !FRegion) return;
    // Only the invalid region is repainted, when that is all there is.
    const std::optional<TRect> Region = FDirty ? std::nullopt : FRegion;
    if (Region) FBuffer.SetClipRect(*Region);
    FDirty = false;
    FRegion.reset();
    FBuffer.Lock();
    TVxCanvas32* Canvas = FBuffer.GetCanvas();
    Canvas->Lock();
    if (Region) Canvas->SetClipRect(FBuffer.ClipRect());
    struct TUnlock {
      TVxBitmap& B;
      TVxCanvas32* C;
      ~TUnlock() {
        C->ResetClip();
        C->Unlock();
        B.Unlock();
        B.ResetClipRect();
      }
    } Unlock{FBuffer, Canvas};
    FBuffer.Clear(Color32(FColor));
    if (FCallbacks.OnPaint) FCallbacks.OnPaint(this, Canvas);
  }

 private:
  TVxPanelCallbacks FCallbacks;
  TVxBitmap FBuffer;
  TColor FColor = clBlack;
  TVxCursorStyle FCursor = csIdle;
  bool FDirty = true;
  std::optional<TRect> FRegion;
  std::vector<std::string> FTabs;
  int32_t FTabIndex = -1;
};

std::string Upper(const std::string& S) { return vxtext::Upper(S); }

class TRunner {
 public:
  TRunner() : FDoc(std::make_unique<TVxDocument>()) {
    FDoc->OnAxesChanged = [this](TVxObject*) { FViewChanged = true; };
    FDoc->SetCmdLine(&FCmdLine);
    FDoc->SetDrawPanel(&FPanel);
    VxSetDialogAnswerers(
        [this](QDialog& D) { return AnswerDialog(D); },
        [](QMessageBox::Icon, const QString& Title, const QString& Text,
           QMessageBox::StandardButtons Buttons, QMessageBox::StandardButton Default) {
          std::cout << '[' << Title.toStdString() << "] " << Text.toStdString() << std::endl;
          if (Default != QMessageBox::NoButton) return Default;
          for (auto B : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            if (Buttons.testFlag(B)) return B;
          return QMessageBox::NoButton;
        });
  }
  ~TRunner() {
    VxSetDialogAnswerers(nullptr, nullptr);
    FDoc->SetCmdLine(nullptr);
    FDoc->SetDrawPanel(nullptr);
  }

  // Answers left waiting at the end of the script are an error.
  void Finish() {
    if (!FAnswers.empty())
      throw EScriptError("no dialog \"" + FAnswers.front().Name + "\" opened to take its answer");
  }

  // Runs one script line; LineNo for messages.
  void RunLine(std::string Line) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (!IsValidUtf8(Line)) throw EScriptError("the line is not UTF-8 text");
    const std::string Trimmed = vxtext::Trim(Line);
    if (!Trimmed.empty() && Trimmed[0] == '#') return;
    // As the application's message loop does with an error of an input, a
    // regeneration or a paint: the message is shown and the run goes on.
    auto Say = [](const std::exception& E) { std::cerr << "vxrun: " << VxErrorText(E) << '\n'; };
    try {
      if (!Trimmed.empty() && Trimmed[0] == '!')
        RunDirective(Trimmed);
      else
        TypeLine(Line);
    } catch (const EScriptError&) {
      throw;
    } catch (const std::exception& E) {
      Say(E);
    }
    try {
      Settle();
    } catch (const std::exception& E) {
      Say(E);
    }
    if (!FDialogError.empty()) {
      std::string Why;
      std::swap(Why, FDialogError);
      throw EScriptError(Why);
    }
  }

 private:
  // An answer waiting for the next dialog.
  struct TAnswer {
    std::string Name;
    std::vector<TVxDialogField> Fields;
    bool Ok = false;
  };

  // Splits "NAME FIELD=VALUE ... ok|cancel" into an answer; a value may be
  // written in double quotes, with \" and \\ inside.
  static TAnswer ParseAnswer(const std::string& Arg) {
    std::vector<std::string> Words;
    std::string Word;
    bool InWord = false, Quoted = false;
    for (size_t I = 0; I < Arg.size(); ++I) {
      const char C = Arg[I];
      if (Quoted) {
        if (C == '\\' && I + 1 < Arg.size()) {
          Word += Arg[++I];
        } else if (C == '"') {
          Quoted = false;
        } else {
          Word += C;
        }
      } else if (C == ' ' || C == '\t') {
        if (InWord) Words.push_back(Word);
        Word.clear();
        InWord = false;
      } else {
        InWord = true;
        if (C == '"')
          Quoted = true;
        else
          Word += C;
      }
    }
    if (Quoted) throw EScriptError("!dialog: a quote is not closed");
    if (InWord) Words.push_back(Word);
    if (Words.size() < 2) throw EScriptError("!dialog needs a dialog name and ok or cancel");
    TAnswer A;
    A.Name = Words.front();
    const std::string Close = vxtext::Lower(Words.back());
    if (Close != "ok" && Close != "cancel")
      throw EScriptError("!dialog must end with ok or cancel");
    A.Ok = Close == "ok";
    for (size_t I = 1; I + 1 < Words.size(); ++I) {
      const size_t Eq = Words[I].find('=');
      if (Eq == std::string::npos || Eq == 0)
        throw EScriptError("!dialog: \"" + Words[I] + "\" is not FIELD=VALUE");
      A.Fields.emplace_back(QString::fromStdString(Words[I].substr(0, Eq)),
                            QString::fromStdString(Words[I].substr(Eq + 1)));
    }
    return A;
  }

  // Takes the answer waiting for a dialog that opens; any fault is kept
  // and reported as a script error when the line is done.
  int AnswerDialog(QDialog& Dialog) {
    const std::string Name = Dialog.objectName().toStdString();
    auto Fail = [&](const std::string& Why) {
      if (FDialogError.empty()) FDialogError = Why;
      return static_cast<int>(QDialog::Rejected);
    };
    if (FAnswers.empty()) return Fail("the dialog \"" + Name + "\" opened with no answer waiting");
    TAnswer A = std::move(FAnswers.front());
    FAnswers.pop_front();
    if (A.Name != Name)
      return Fail("the dialog \"" + Name + "\" opened, the answer is for \"" + A.Name + "\"");
    QString Error;
    const int Result = VxAnswerDialog(Dialog, A.Fields, A.Ok, Error);
    if (!Error.isEmpty()) return Fail(Error.toStdString());
    return Result;
  }

  void TypeLine(const std::string& Line) {
    for (char32_t Ch : Utf8ToUtf32(Line)) FCmdLine.Type(static_cast<uint32_t>(Ch));
    FCmdLine.Type(13);
  }

  // Lets queued work run (freeing finished commands), runs the delayed
  // view regeneration after a change of view at once (what its timer would
  // do a moment later), and repaints.
  void Settle() {
    QCoreApplication::processEvents();
    if (FViewChanged) {
      FViewChanged = false;
      if (TVxLayout* Layout = FDoc->ActiveLayout()) Layout->RegenerateIfPending();
      QCoreApplication::processEvents();
    }
    FPanel.PaintIfDirty();
  }

  TPoint ParsePoint(const std::string& Arg) const {
    const size_t Comma = Arg.find(',');
    double X = 0, Y = 0;
    if (Comma == std::string::npos || !TryStrToFloat(vxtext::Trim(Arg.substr(0, Comma)), X) ||
        !TryStrToFloat(vxtext::Trim(Arg.substr(Comma + 1)), Y) || !std::isfinite(X) ||
        !std::isfinite(Y))
      throw EScriptError("bad point \"" + Arg + "\" (expected X,Y)");
    auto* Layout = FDoc->ActiveLayout();
    if (!Layout) throw EScriptError("the document has no active layout");
    // The pixel nearest the point: the view's own conversion cuts toward
    // zero and can land a whole pixel off, which in a view of the paper
    // limits is a third of a drawing unit.
    const TVxAxes* Axes = Layout->GetActiveAxes();
    return TPoint{NearestPixel(Axes->XToPixelF(X)), NearestPixel(Axes->YToPixelF(Y))};
  }

  static int32_t NearestPixel(double V) {
    constexpr double Lim = 2147483647.0;
    return static_cast<int32_t>(std::llround(std::clamp(V, -Lim, Lim)));
  }

  // The point of a directive whose point may be left out: without one the
  // pointer stays where it is.
  TPoint PointerAt(const std::string& Arg) const {
    return Arg.empty() ? FPointer : ParsePoint(Arg);
  }

  void Mouse(TVxMouseKind Kind, TPoint P, TMouseButton Button) {
    FPointer = P;
    TShiftState Shift = 0;
    if (FLeftDown) Shift |= ssLeft;
    if (FRightDown) Shift |= ssRight;
    if (auto& On = FPanel.PanelCallbacks().OnMouse) On(&FPanel, Kind, P, Shift, Button);
  }

  void Move(TPoint P) { Mouse(mkMouseMove, P, mbLeft); }
  void Press(TPoint P, TMouseButton Button) {
    (Button == mbRight ? FRightDown : FLeftDown) = true;
    Mouse(mkMouseDown, P, Button);
  }
  void Release(TPoint P, TMouseButton Button) {
    // The released button still counts in the shift state.
    Mouse(mkMouseUp, P, Button);
    (Button == mbRight ? FRightDown : FLeftDown) = false;
  }

  // A key over the drawing: key down, the character it types (which the
  // window hands to the command line unless the drawing swallowed it), key
  // up.
  void Key(const std::string& Name) {
    const std::string U = Upper(Name);
    uint16_t VKey = 0;
    uint16_t Ch = 0;
    TShiftState Shift = 0;
    if (U == "ESC" || U == "ESCAPE") {
      VKey = VK_ESCAPE;
      Ch = 27;
    } else if (U == "ENTER" || U == "RETURN") {
      VKey = VK_RETURN;
      Ch = 13;
    } else if (U == "DELETE" || U == "DEL") {
      VKey = VK_DELETE;
    } else if (U.size() == 6 && U.compare(0, 5, "CTRL+") == 0 && U[5] >= 'A' && U[5] <= 'Z') {
      VKey = static_cast<uint16_t>(U[5]);
      Ch = static_cast<uint16_t>(U[5] - 'A' + 1);
      Shift = ssCtrl;
    } else {
      throw EScriptError("unknown key \"" + Name + "\" (Esc, Enter, Delete or Ctrl+letter)");
    }
    TVxPanelCallbacks& C = FPanel.PanelCallbacks();
    uint16_t K = VKey;
    if (C.OnKey) C.OnKey(&FPanel, 0, K, Shift);
    if (Ch != 0) {
      uint16_t Typed = Ch;
      if (C.OnKey) C.OnKey(&FPanel, 2, Typed, 0);
      if (Typed != 0) FCmdLine.SendKey(Typed);
    }
    K = VKey;
    if (C.OnKey) C.OnKey(&FPanel, 1, K, Shift);
  }

  // The drawing formats, chosen by the upper-cased extension as the main
  // window's file commands choose them.
  using TFormat = TVxFileFormat;
  static TFormat FormatOf(const std::string& Path) { return VxFileFormatOf(Path); }

  // A file that could not be read or written (What says which), for Why:
  // memory that ran out is no fault of the script and is said as any
  // error of a command; anything else ends the run.
  [[noreturn]] static void FileFailed(const std::string& What, const std::string& Why) {
    if (Why == VxOutOfMemoryText) throw EVxError(What + ": " + Why);
    throw EScriptError(What + (Why.empty() ? "" : ": " + Why));
  }

  // DXF exchange is there once the exchange library has installed its
  // reader (for opening) and writer (for saving); DWG goes through the
  // outside converter (in "ODA" beside the program).
  static void CheckExchange(TFormat Format, const std::string& Path, bool Saving) {
    const TVxDxfHooks& Dxf = VxDxfHooks();
    if (Format == TFormat::Dxf && !(Saving ? Dxf.SaveDxf : Dxf.LoadDxf))
      throw EScriptError("DXF drawings are not available yet: \"" + Path + "\"");
  }

  void Open(const std::string& Path) {
    if (Path.empty()) throw EScriptError("!open needs a file name");
    const TFormat Format = FormatOf(Path);
    CheckExchange(Format, Path, false);
    const std::string What = "cannot read \"" + Path + "\"";
    std::error_code Error;
    if (!std::filesystem::is_regular_file(Path, Error)) throw EScriptError(What);
    bool Ok = false;
    try {
      switch (Format) {
        case TFormat::Xml: Ok = FDoc->LoadFromXmlFile(Path); break;
        case TFormat::Dxf: Ok = FDoc->LoadFromDxf(Path); break;
        case TFormat::Dwg: {
          std::string Why;
          if (!LoadDocumentFromDwg(FDoc.get(), Path, Why)) throw EScriptError(What + ": " + Why);
          Ok = true;
          break;
        }
        default: Ok = FDoc->LoadFromFile(Path); break;
      }
    } catch (const EScriptError&) {
      throw;
    } catch (const std::exception& E) {
      // The reader's own refusal (a file that is no XML at all).
      FileFailed(What, VxErrorText(E));
    }
    if (!Ok) {
      const std::string Why = FDoc->LastFileError();
      FileFailed(What, Why.empty() ? "not a drawing of its format" : Why);
    }
    // A file read only in part is said so, as the main window says it.
    if (const std::string& Warning = FDoc->LastFileWarning(); !Warning.empty())
      VxMessageBox(nullptr, QMessageBox::Warning, QStringLiteral("警告"),
                   QString::fromStdString(Warning));
    // The opened drawing is shown in its own view: wait for its delayed
    // regeneration, as after any change of view.
    FViewChanged = true;
    FPanel.InvalidatePanel();
  }

  void Save(const std::string& Path) {
    if (Path.empty()) throw EScriptError("!save needs a file name");
    const TFormat Format = FormatOf(Path);
    CheckExchange(Format, Path, true);
    const std::string What = "cannot write \"" + Path + "\"";
    bool Ok = false;
    try {
      switch (Format) {
        case TFormat::Xml: Ok = FDoc->SaveToXmlFile(Path); break;
        case TFormat::Dxf: Ok = FDoc->SaveToDxf(Path); break;
        case TFormat::Dwg: {
          std::string Why;
          if (!SaveDocumentToDwg(FDoc.get(), Path, Why)) FileFailed(What, Why);
          Ok = true;
          break;
        }
        default: Ok = FDoc->SaveToFile(Path); break;
      }
    } catch (const std::bad_alloc&) {
      FileFailed(What, VxOutOfMemoryText);
    }
    if (!Ok) FileFailed(What, Format == TFormat::Dxf ? FDoc->LastFileError() : std::string());
  }

  // A click on the layout tab Name, as the panel's tab bar reports it.
  void Tab(const std::string& Name) {
    int32_t Index = -1;
    for (int32_t I = 0; I < FPanel.TabCount(); ++I)
      if (FPanel.TabText(I) == Name) Index = I;
    if (Index < 0) throw EScriptError("!tab: no layout tab \"" + Name + "\"");
    bool Allow = true;
    if (auto& On = FPanel.PanelCallbacks().OnTabChanging) On(&FPanel, Index, Allow);
    if (Allow) FPanel.SetTabIndex(Index);
  }

  void RunDirective(const std::string& Line) {
    const size_t Blank = Line.find_first_of(" \t");
    const std::string Word =
        Line.substr(1, Blank == std::string::npos ? std::string::npos : Blank - 1);
    const std::string Arg =
        Blank == std::string::npos ? std::string() : vxtext::Trim(Line.substr(Blank));
    const std::string W = vxtext::Lower(Word);
    if (W == "click" || W == "rclick") {
      const TPoint P = PointerAt(Arg);
      const TMouseButton B = W == "click" ? mbLeft : mbRight;
      Move(P);
      Press(P, B);
      Release(P, B);
    } else if (W == "dblclick") {
      const TPoint P = PointerAt(Arg);
      Move(P);
      Press(P, mbLeft);
      Release(P, mbLeft);
      if (auto& On = FPanel.PanelCallbacks().OnDblClick) On(&FPanel, P);
      Press(P, mbLeft);
      Release(P, mbLeft);
    } else if (W == "move") {
      // A move goes somewhere: its point is required.
      Move(ParsePoint(Arg));
    } else if (W == "press") {
      Press(PointerAt(Arg), mbLeft);
    } else if (W == "release") {
      Release(PointerAt(Arg), mbLeft);
    } else if (W == "key") {
      Key(Arg);
    } else if (W == "tab") {
      Tab(Arg);
    } else if (W == "new") {
      FDoc->NewDrawing();
      FPanel.InvalidatePanel();
    } else if (W == "open") {
      Open(Arg);
    } else if (W == "save") {
      Save(Arg);
    } else if (W == "dialog") {
      FAnswers.push_back(ParseAnswer(Arg));
    } else {
      throw EScriptError("unknown directive \"!" + Word + "\"");
    }
  }

  std::unique_ptr<TVxDocument> FDoc;
  TRunCmdLine FCmdLine;
  TRunPanel FPanel;
  bool FViewChanged = false;
  std::deque<TAnswer> FAnswers;
  std::string FDialogError;
  // Where the pointer is, in panel pixels; it starts in the middle of the
  // panel and stays put when the drawing changes.
  TPoint FPointer{PanelWidthPx / 2, PanelHeightPx / 2};
  bool FLeftDown = false;
  bool FRightDown = false;
};

int Run(std::istream& Script, const std::string& Name) {
  TRunner Runner;
  std::string Line;
  int32_t LineNo = 0;
  while (std::getline(Script, Line)) {
    ++LineNo;
    try {
      Runner.RunLine(Line);
    } catch (const EScriptError& E) {
      std::cerr << "vxrun: " << Name << ":" << LineNo << ": " << E.what() << '\n';
      return ScriptErrorStatus;
    }
  }
  if (Script.bad()) {
    std::cerr << "vxrun: cannot read \"" << Name << "\"\n";
    return ScriptErrorStatus;
  }
  try {
    Runner.Finish();
  } catch (const EScriptError& E) {
    std::cerr << "vxrun: " << Name << ": " << E.what() << '\n';
    return ScriptErrorStatus;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vxrun SCRIPT   (- reads the script from standard input)\n";
    return ScriptErrorStatus;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The program's application object: an error that leaves an event
  // handler (a delayed regeneration, say) is shown as the program shows it,
  // through the message answerer, and the run goes on.
  TVxApplication App(argc, argv);
  VxInstallProgramParts();

  const std::string Name = argv[1];
  int Status = ScriptErrorStatus;
  if (Name == "-") {
    Status = Run(std::cin, "-");
  } else if (std::ifstream File(Name, std::ios::binary); File) {
    Status = Run(File, Name);
  } else {
    std::cerr << "vxrun: cannot read \"" << Name << "\"\n";
  }
  VxFinishWorkerThreads();
  return Status;
}
