// The action base, the base command classes, the command vocabulary and how
// commands start, stack, finish and are cancelled on a layout through the
// document's dispatcher.  Line, pan, zoom and block stand-ins are installed
// under the class names of the real commands.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <set>

#include "InteractiveFixture.h"
#include "VxActions.h"
#include "VxStrings.h"
#include "VxNumbers.h"
#include "VxUnits.h"
#include "VxBaseActions.h"
#include "VxDrafting.h"
#include "VxLayout.h"
#include "VxLayouts.h"

namespace {

// Adds a paper layout: a change the undo history records.
void AddLayoutTo(TVxDocument* Doc, const std::string& Name) {
  ASSERT_TRUE(Doc->Layouts()->AddLayout(Name, false));
}

class TTestLine : public TVxDrawAction {
 public:
  using TVxDrawAction::TVxDrawAction;
  static std::string GetCommandName() { return "line"; }
  bool CommandInput(const std::string& Text) override {
    Texts.push_back(Text);
    if (Text == "add") AddLayoutTo(Document(), "by line");
    if (Text.empty()) {
      Finish();
      // Finish is not the end of this object: the layout pops it after the
      // event, so the rest of the handler still runs on a live command.
      Texts.push_back("after finish");
    }
    return true;
  }
  void MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton, TShiftState, const TPoint2D&,
                  const TPoint&) override {
    if (Kind == mkMouseDown) ++Clicks;
  }
  void Paint(TVxLayout*, TVxCanvas*) override { ++Paints; }
  std::vector<std::string> Texts;
  int Clicks = 0;
  int Paints = 0;
};

class TTestPan : public TVxViewAction {
 public:
  using TVxViewAction::TVxViewAction;
  static std::string GetCommandName() { return "pan"; }
  bool CommandInput(const std::string& Text) override {
    if (Text.empty()) Finish();
    return true;
  }
};

// A helper owned by the zoom command, never pushed: its Finish ends the
// command on top of the stack, its owner.
class TTestZoomStep : public TVxAction {
 public:
  using TVxAction::TVxAction;
  ~TTestZoomStep() override { ++Freed; }
  static inline int Freed = 0;
};

class TTestZoom : public TVxViewAction {
 public:
  TTestZoom(TVxDocument* D, TVxLayout* L, const std::string& A)
      : TVxViewAction(D, L, A), Step(std::make_unique<TTestZoomStep>(D, L, "")) {}
  static std::string GetCommandName() { return "zoom"; }
  bool CommandInput(const std::string& Text) override {
    if (Text.empty()) {
      Step->Finish();
      // The owner is still there after its helper ended it.
      Done = true;
    }
    return true;
  }
  std::unique_ptr<TTestZoomStep> Step;
  bool Done = false;
};

// Completes its work in the constructor, like a command that only shows a
// dialog.
class TTestBlock : public TVxAction {
 public:
  TTestBlock(TVxDocument* D, TVxLayout* L, const std::string& A) : TVxAction(D, L, A) {
    AddLayoutTo(D, "block");
    SetFinished();
  }
  static std::string GetCommandName() { return "block"; }
};

class TTestRect : public TVxDrawAction {
 public:
  using TVxDrawAction::TVxDrawAction;
  static std::string GetCommandName() { return "rect"; }
};

class TTestDist : public TVxInquiryAction {
 public:
  using TVxInquiryAction::TVxInquiryAction;
  static std::string GetCommandName() { return "dist"; }
};

const TVxActionClass LineCls = VxMakeActionClass<TTestLine>();
const TVxActionClass PanCls = VxMakeActionClass<TTestPan>();
const TVxActionClass ZoomCls = VxMakeActionClass<TTestZoom>();
const TVxActionClass BlockCls = VxMakeActionClass<TTestBlock>();
const TVxActionClass RectCls = VxMakeActionClass<TTestRect>();
const TVxActionClass DistCls = VxMakeActionClass<TTestDist>();

class TLog : public IVxCmdLine {
 public:
  void AddLog(const std::string& Text) override { Log.push_back(Text); }
  void SetCommandName(const std::string& Text) override { Prompt = Text; }
  void SetTextCallback(TTextCallback C) override { Callback = std::move(C); }
  std::vector<std::string> Log;
  std::string Prompt;
  TTextCallback Callback;
};

class ActionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    VxRegisterActionClass("TVxActionLine", &LineCls);
    VxRegisterActionClass("TVxActionPanReal", &PanCls);
    VxRegisterActionClass("TVxActionZoom", &ZoomCls);
    VxRegisterActionClass("TVxActionBlock", &BlockCls);
    VxRegisterActionClass("TVxActionRect", &RectCls);
    VxRegisterActionClass("TVxActionDistance", &DistCls);
    VxInstallCommandRegistry();
  }
  void SetUp() override {
    Doc = std::make_unique<TVxDocument>();
    Doc->SetCmdLine(&CmdLine);
    Layout = Doc->Layouts()->Model();
    Undo = Doc->UndoRedo();
  }
  void TearDown() override {
    Doc.reset();
    QCoreApplication::processEvents();
  }
  // Text typed on the command line.
  void Type(const std::string& Text) { CmdLine.Callback(&CmdLine, Text); }
  template <class T>
  T* Top() {
    return dynamic_cast<T*>(Layout->ActionAt(Layout->ActionCount() - 1));
  }

  TLog CmdLine;
  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Layout = nullptr;
  TVxUndoRedo* Undo = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Vocabulary and dispatch

TEST_F(ActionTest, VocabularyHas93StringsFor63ClassesAndNineDialogWords) {
  const auto& Words = VxCommandWords();
  EXPECT_EQ(Words.size(), 102u);
  std::set<std::string> Classes, Strings, DialogClasses;
  int DialogWords = 0;
  for (const auto& W : Words) {
    EXPECT_EQ(W.Word[0], '_');
    const std::string Icon = W.Icon;
    EXPECT_FALSE(Icon.empty()) << W.Word;
    EXPECT_EQ(Icon.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos)
        << W.Word;
    if (std::string(W.Group) == "dialog") {
      ++DialogWords;
      DialogClasses.insert(W.ClassName);
      continue;
    }
    Classes.insert(W.ClassName);
    Strings.insert(W.Word);
  }
  EXPECT_EQ(Classes.size(), 63u);
  EXPECT_EQ(Strings.size(), 93u);
  EXPECT_EQ(DialogWords, 9);
  EXPECT_EQ(DialogClasses.size(), 8u);  // "lweight" and "lineweight" share one
  // Only the installed classes are mapped, and every dialog word.
  TVxActions* A = Doc->Actions();
  EXPECT_EQ(A->Count(), 11 + 9);
  EXPECT_EQ(A->FindActionClass("_LINE"), &LineCls);
  EXPECT_EQ(A->FindActionClass("_l"), &LineCls);
  EXPECT_EQ(A->FindActionClass("line"), nullptr);
  EXPECT_EQ(A->FindActionClass(""), nullptr);
  EXPECT_EQ(A->FindActionClass("_circle"), nullptr);
  EXPECT_EQ(A->FindActionClass("_lweight"), A->FindActionClass("_lineweight"));
}

TEST_F(ActionTest, VocabularyCarriesTheMenuCaptionsIconsAndShortcuts) {
  struct TCase {
    const char* Word;
    const char* Caption;
    const char* Icon;
    const char* Shortcut;
  } Cases[] = {
      {"_l", "直线", "line", ""},
      {"_line", "直线", "line", ""},
      {"_-pan", "两点平移", "pan2p", ""},
      {"_rectange", "两点", "rectangle", ""},
      {"_dimaligned", "对齐", "dimaligned", ""},
      {"_cutclip", "剪切", "cut", "Ctrl+X"},
      {"_copyclip", "复制", "copyclip", "Ctrl+C"},
      {"_pasteclip", "粘贴", "paste", "Ctrl+V"},
      {"_linetype", "线形...", "linetype", ""},
      {"_ddptype", "点样式...", "ddptype", ""},
      {"_zoom", "", "zoom", ""},  // menus send it only with an argument
  };
  for (const TCase& C : Cases) {
    const TVxCommandWord* Found = nullptr;
    for (const auto& W : VxCommandWords())
      if (std::string(W.Word) == C.Word) Found = &W;
    ASSERT_NE(Found, nullptr) << C.Word;
    EXPECT_STREQ(Found->Caption, C.Caption) << C.Word;
    EXPECT_STREQ(Found->Icon, C.Icon) << C.Word;
    EXPECT_STREQ(Found->Shortcut, C.Shortcut) << C.Word;
  }
  // The three shortcuts of the clipboard commands are the only ones.
  int Shortcuts = 0;
  for (const auto& W : VxCommandWords()) Shortcuts += *W.Shortcut != 0;
  EXPECT_EQ(Shortcuts, 3);
}

TEST_F(ActionTest, DialogWordsWithoutTheWindowAnswerFalseAndLogNothing) {
  ASSERT_TRUE(Doc->ExecCommand("line"));
  CmdLine.Log.clear();
  for (const char* W : {"layer", "color", "linetype", "lweight", "LineWeight", "textstyle",
                        "_dimstyle", "dsettings", "ddptype"}) {
    EXPECT_FALSE(Doc->ExecCommand(W)) << W;
    std::string Expected = vxtext::Lower(W);
    if (Expected[0] == '_') Expected.erase(0, 1);
    if (Expected == "lineweight") Expected = "lweight";
    EXPECT_EQ(Doc->LastCommand(), Expected);
  }
  EXPECT_TRUE(CmdLine.Log.empty());
  // The running command stays, with its undo level.
  EXPECT_NE(Top<TTestLine>(), nullptr);
  EXPECT_EQ(Layout->ActionCount(), 1);
  EXPECT_EQ(Undo->Depth(), 1);
}

TEST_F(ActionTest, EchoOfTheCommandWord) {
  struct TCase {
    const char* Typed;
    std::vector<std::string> Log;
  } Cases[] = {
      {"l", {"命令: l", "line"}},          {"line", {"命令: line"}},
      {"_line", {"命令: _line"}},          {"distance", {"命令: distance"}},
      {"circle", {"未知命令\"circle\"."}},
  };
  for (const TCase& C : Cases) {
    CmdLine.Log.clear();
    Layout->CancelAllActions();
    Doc->ExecCommand(C.Typed);
    EXPECT_EQ(CmdLine.Log, C.Log) << C.Typed;
  }
}

TEST_F(ActionTest, StartedCommandGetsItsUndoGroupAndArguments) {
  ASSERT_TRUE(Doc->ExecCommand("Line 12"));
  ASSERT_NE(Top<TTestLine>(), nullptr);
  EXPECT_EQ(Undo->Depth(), 1);
  EXPECT_EQ(Doc->LastCommand(), "line");
  Type("add");
  Type("");
  EXPECT_TRUE(Layout->IsIdle());
  ASSERT_EQ(Undo->GetUndoCount(), 1);
  EXPECT_EQ(Undo->UndoGroup(0)->Name(), "line");
  EXPECT_EQ(CmdLine.Prompt, "命令");
}

TEST_F(ActionTest, ZoomStacksOnLineAndLineDuringLineIsIgnored) {
  // Other tests free zoom helpers too.
  TTestZoomStep::Freed = 0;
  ASSERT_TRUE(Doc->ExecCommand("line"));
  TTestLine* Line = Top<TTestLine>();
  CmdLine.Log.clear();
  EXPECT_FALSE(Doc->ExecCommand("line"));
  EXPECT_TRUE(CmdLine.Log.empty());
  EXPECT_EQ(Layout->ActionCount(), 1);

  ASSERT_TRUE(Doc->ExecCommand("zoom"));
  EXPECT_EQ(Layout->ActionCount(), 2);
  EXPECT_FALSE(Line->Active());
  EXPECT_EQ(Undo->Depth(), 2);
  // The zoom's helper ends the zoom; the line command is active again.
  Type("");
  EXPECT_EQ(Layout->ActionCount(), 1);
  EXPECT_EQ(Top<TTestLine>(), Line);
  EXPECT_TRUE(Line->Active());
  EXPECT_EQ(Undo->Depth(), 1);
  EXPECT_EQ(TTestZoomStep::Freed, 1);
}

TEST_F(ActionTest, PanOverLineReturnsWithTheUndoCountUnchanged) {
  ASSERT_TRUE(Doc->ExecCommand("line"));
  Type("add");
  const int32_t Count = Undo->GetUndoCount();
  ASSERT_TRUE(Doc->ExecCommand("pan"));
  ASSERT_NE(Top<TTestPan>(), nullptr);
  Type("");
  ASSERT_NE(Top<TTestLine>(), nullptr);
  EXPECT_TRUE(Top<TTestLine>()->Active());
  EXPECT_EQ(Undo->GetUndoCount(), Count);
  EXPECT_EQ(Undo->Depth(), 1);
  // The line command then stores its one step.
  Type("");
  EXPECT_EQ(Undo->Depth(), 0);
  EXPECT_EQ(Undo->GetUndoCount(), Count + 1);
}

TEST_F(ActionTest, EscDuringPanEndsOnlyThePan) {
  ASSERT_TRUE(Doc->ExecCommand("line"));
  ASSERT_TRUE(Doc->ExecCommand("pan"));
  Type("*");
  ASSERT_EQ(Layout->ActionCount(), 1);
  EXPECT_NE(Top<TTestLine>(), nullptr);
  EXPECT_EQ(Undo->Depth(), 1);
  Type("*");
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_EQ(Undo->Depth(), 0);
}

TEST_F(ActionTest, OrdinaryCommandOverPanAndLineCancelsBoth) {
  ASSERT_TRUE(Doc->ExecCommand("line"));
  Type("add");
  ASSERT_TRUE(Doc->ExecCommand("pan"));
  ASSERT_TRUE(Doc->ExecCommand("rect"));
  ASSERT_EQ(Layout->ActionCount(), 1);
  EXPECT_NE(Top<TTestRect>(), nullptr);
  EXPECT_EQ(Undo->Depth(), 1);
  // The line's change was stored when the stack was emptied.
  EXPECT_EQ(Undo->GetUndoCount(), 1);
}

TEST_F(ActionTest, UndoWordWithPanOverLineIsNotRefused) {
  ASSERT_TRUE(Doc->ExecCommand("line"));
  Type("add");
  ASSERT_TRUE(Doc->ExecCommand("zoom"));
  ASSERT_EQ(Doc->Layouts()->Count(), 4);
  EXPECT_TRUE(Doc->ExecCommand("undo"));
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_EQ(Doc->Layouts()->Count(), 3);
}

TEST_F(ActionTest, CommandFinishedInItsConstructorLeavesOneUndoStep) {
  int Changes = 0;
  Doc->Layouts()->OnActionChanged = [&](TVxObject*) { ++Changes; };
  ASSERT_TRUE(Doc->ExecCommand("b"));
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_EQ(Layout->ActionCount(), 0);
  EXPECT_EQ(Undo->Depth(), 0);
  ASSERT_EQ(Undo->GetUndoCount(), 1);
  EXPECT_EQ(Undo->UndoGroup(0)->Name(), "block");
  EXPECT_EQ(Changes, 1);  // the cancel before the start only
}

TEST_F(ActionTest, FinishInsideTheHandlerKeepsTheCommandAliveUntilTheEventEnds) {
  ASSERT_TRUE(Doc->ExecCommand("line"));
  // The handler writes to the command after its Finish; freed inside Finish
  // that would be a use after free (the sanitizer build reports it).  The
  // command is popped and freed when the text event returns.
  ASSERT_NE(Top<TTestLine>(), nullptr);
  Type("");
  EXPECT_TRUE(Layout->IsIdle());
  EXPECT_EQ(Layout->ActionCount(), 0);
}

TEST_F(ActionTest, PanelInputAndPaintReachOnlyTheCurrentCommand) {
  ASSERT_TRUE(Doc->ExecCommand("line"));
  TTestLine* Line = Top<TTestLine>();
  TPoint P{10, 10};
  Layout->PanelMouse(nullptr, mkMouseDown, P, 0, mbLeft);
  Layout->PaintOverlay(nullptr, nullptr);  // the command preview
  EXPECT_EQ(Line->Clicks, 1);
  EXPECT_EQ(Line->Paints, 1);
  ASSERT_TRUE(Doc->ExecCommand("pan"));
  Layout->PanelMouse(nullptr, mkMouseDown, P, 0, mbLeft);
  Layout->PaintOverlay(nullptr, nullptr);  // the command preview
  EXPECT_EQ(Line->Clicks, 1);
  EXPECT_EQ(Line->Paints, 1);
}

// ---------------------------------------------------------------------------
// Action base and base classes

TEST_F(ActionTest, FreshActionAndDraftingBits) {
  TVxAction A(nullptr, nullptr, "");
  EXPECT_EQ(A.Step(), 0);
  EXPECT_TRUE(A.Active());
  EXPECT_EQ(A.DraftingFlags(), 9);
  EXPECT_FALSE(A.Finished());
  EXPECT_EQ(A.Tag(), 0);
  EXPECT_TRUE(A.GetDraftingFlag(TVxActionPermission::Polar));
  EXPECT_FALSE(A.GetDraftingFlag(TVxActionPermission::ObjectSnap));
  const auto Beyond = static_cast<TVxActionPermission>(6);
  EXPECT_FALSE(A.GetDraftingFlag(Beyond));
  A.SetDraftingFlag(Beyond, true);
  EXPECT_EQ(A.DraftingFlags(), 9);
  EXPECT_FALSE(A.Finish());
  EXPECT_FALSE(A.Prompt("x", pkLog));
  EXPECT_EQ(A.GetContrastColor(), clWhite);
}

TEST_F(ActionTest, PolarBitForgetsTheLastPoint) {
  TVxAction A(Doc.get(), nullptr, "");
  Layout->SetLastPoint(TPoint2D{1, 1});
  A.SetDraftingFlag(TVxActionPermission::Polar, true);  // already set: nothing
  EXPECT_TRUE(Layout->LastPoint().has_value());
  A.SetDraftingFlag(TVxActionPermission::Polar, false);
  EXPECT_FALSE(Layout->LastPoint().has_value());
}

// Switching tracking on or off also drops what tracking had found: its
// acquired points and the paths it showed.
TEST_F(ActionTest, PolarBitResetsTheTrackingState) {
  TVxAction A(Doc.get(), nullptr, "");
  TVxDrafting* D = Layout->Drafting();
  for (bool On : {false, true}) {
    D->TrackPoints().push_back(TVxTrackPoint{TPoint2D{5, 5}, 0});
    D->PolarTracking()->UpdatePaths(TLine2DArray{TLine2D{TPoint2D{5, 5}, TPoint2D{9, 5}}});
    A.SetDraftingFlag(TVxActionPermission::Polar, On);
    EXPECT_TRUE(D->TrackPoints().empty()) << On;
    EXPECT_TRUE(D->PolarTracking()->Paths().empty()) << On;
  }
  // Setting the bit it already has changes nothing.
  D->TrackPoints().push_back(TVxTrackPoint{TPoint2D{5, 5}, 0});
  A.SetDraftingFlag(TVxActionPermission::Polar, true);
  EXPECT_EQ(D->TrackPoints().size(), 1u);
}

TEST_F(ActionTest, TextHelpers) {
  TVxAction A(nullptr, nullptr, "");
  EXPECT_EQ(A.FormatPoint(TPoint2D{1.5, 2}), "(1.500, 2.000)");
  struct TCase {
    const char* Text;
    bool Ok;
    double Angle;
  } Cases[] = {{"-1", true, -1}, {" 45.5 ", true, 45.5}, {"abc", false, 7},
               {"", false, 7},   {"nan", false, 7},      {"inf", false, 7}};
  for (const TCase& C : Cases) {
    double Angle = 7;
    EXPECT_EQ(A.ParseAngle(C.Text, Angle), C.Ok) << C.Text;
    EXPECT_DOUBLE_EQ(Angle, C.Angle) << C.Text;
  }
}

// With a document the helpers speak the drawing's units: precision, angle
// unit, base angle and direction, both ways.
TEST_F(ActionTest, TextHelpersUseTheDrawingsUnits) {
  TVxAction A(Doc.get(), nullptr, "");
  TVxUnits* U = Doc->Units();
  EXPECT_EQ(A.FormatPoint(TPoint2D{1.5, 2}), "(1.5000, 2.0000)");  // a new drawing's format
  EXPECT_EQ(A.FormatAngle(53.13), "53");
  struct TCase {
    uint8_t LenPrecision;
    TVxAngleUnit AngUnit;
    uint8_t AngPrecision;
    double Base;
    bool ClockWise;
    double Angle;
    const char* Shown;
    const char* Typed;
    double Parsed;
  } Cases[] = {
      {2, auDegrees, 1, 0, false, 53.13, "53.1", "30", 30},
      {2, auDegrees, 0, 90, false, 120, "30", "30", 120},
      {3, auDegrees, 0, 90, true, 60, "30", "30", 60},
      {1, auGrads, 2, 0, false, 90, "100.00g", "100", 90},
  };
  for (const TCase& C : Cases) {
    U->SetLenPrecision(C.LenPrecision);
    U->SetAngUnit(C.AngUnit);
    U->SetAngPrecision(C.AngPrecision);
    U->SetAngBase(C.Base);
    U->SetAngClockWise(C.ClockWise);
    EXPECT_EQ(A.FormatLength(5), FloatToStrF(5, C.LenPrecision));
    EXPECT_EQ(A.FormatAngle(C.Angle), C.Shown) << C.Angle;
    double Angle = -7;
    EXPECT_TRUE(A.ParseAngle(C.Typed, Angle)) << C.Typed;
    EXPECT_NEAR(Angle, C.Parsed, 1e-9) << C.Typed;
    EXPECT_FALSE(A.ParseAngle("abc", Angle));
  }
}

TEST_F(ActionTest, BaseClassesSetTheirBitsAndSelection) {
  TVxEntity E1;
  auto Select = [&]() {
    Layout->ClearSelection();
    Layout->SelectEntity(&E1);
  };
  Select();
  TVxDrawAction Draw(Doc.get(), Layout, "");
  EXPECT_EQ(Draw.DraftingFlags(), 31);
  EXPECT_TRUE(Layout->GetSelectedList().empty());
  EXPECT_TRUE(Draw.CanPopupMenu());

  Select();
  TVxModifyAction Modify(Doc.get(), Layout, "");
  EXPECT_EQ(Modify.DraftingFlags(), 1);
  EXPECT_FALSE(Modify.CanPopupMenu());

  Select();
  TVxInquiryAction Inquiry(Doc.get(), Layout, "");
  EXPECT_EQ(Inquiry.DraftingFlags(), 9);
  EXPECT_TRUE(Layout->GetSelectedList().empty());

  Select();
  TVxViewAction View(Doc.get(), Layout, "");
  EXPECT_EQ(Layout->GetSelectedList().size(), 1u);
  EXPECT_FALSE(View.CanPopupMenu());

  TVxDimAction Dim(nullptr, nullptr, "");
  EXPECT_EQ(Dim.GetActiveDimStyle(), nullptr);
  EXPECT_FALSE(Dim.CanPopupMenu());
  Layout->ClearSelection();
}

// The entity and selection helpers on a drawing shown in a panel, and their
// neutral answers without a document or a layout.
using ActionHelperTest = InteractiveTest;

TEST_F(ActionHelperTest, EntitiesAndSelectionThroughTheBase) {
  TVxAction None(nullptr, nullptr, "");
  std::vector<std::unique_ptr<TVxEntity>> Kept;
  Kept.push_back(CreateEntity<TVxLine>(Doc.get(), false));
  EXPECT_FALSE(None.AddEntities(Kept));
  EXPECT_EQ(Kept.size(), 1u) << "still the caller's";
  EXPECT_EQ(None.GetEntityAtPoint(TPoint2D{0, 0}), nullptr);
  EXPECT_FALSE(None.SelectEntities(TVxEntityArray{Kept[0].get()}));
  EXPECT_EQ(None.GetSelectionList(), nullptr);

  // Two lines added at once: one entity-added event with both, one undo
  // step.
  TVxAction A(Doc.get(), nullptr, "");
  auto* List = dynamic_cast<TVxEntities*>(Layout->GetEntities());
  std::vector<size_t> Events;
  Doc->OnAddEntities = [&](TVxObject*, const TVxObjectArray& E) { Events.push_back(E.size()); };
  std::vector<std::unique_ptr<TVxEntity>> Lines;
  TVxEntityArray Made;
  for (double Y : {0.0, 50.0}) {
    auto L = CreateEntity<TVxLine>(Doc.get(), false);
    L->SetXData(TSegment2D{{0, Y}, {100, Y}});
    Made.push_back(L.get());
    Lines.push_back(std::move(L));
  }
  const int32_t Steps = Undo->GetUndoCount();
  A.BeginUndo("lines");
  EXPECT_TRUE(A.AddEntities(Lines));
  A.EndUndo();
  EXPECT_TRUE(Lines.empty());
  EXPECT_EQ(List->Items(), Made);
  EXPECT_EQ(Events, std::vector<size_t>{2});
  EXPECT_EQ(Undo->GetUndoCount(), Steps + 1);
  EXPECT_FALSE(A.AddEntities(Lines)) << "nothing to add";

  // The entity under a point, nothing between the lines.
  Layout->ZoomExtents();
  EXPECT_EQ(A.GetEntityAtPoint(TPoint2D{50, 0}), Made[0]);
  EXPECT_EQ(A.GetEntityAtPoint(TPoint2D{50, 50}), Made[1]);
  EXPECT_EQ(A.GetEntityAtPoint(TPoint2D{50, 25}), nullptr);

  // The selection's own list follows every change; selecting what is
  // selected changes nothing.
  const TVxEntityArray* Selected = A.GetSelectionList();
  ASSERT_EQ(Selected, &Layout->GetSelectedList());
  EXPECT_TRUE(A.SelectEntities(Made));
  EXPECT_EQ(*Selected, Made);
  EXPECT_FALSE(A.SelectEntities(Made));
  EXPECT_TRUE(A.ClearSelection());
  EXPECT_TRUE(Selected->empty());
  Doc->OnAddEntities = nullptr;

  EXPECT_TRUE(A.Undo());
  EXPECT_EQ(List->Count(), 0);
}
