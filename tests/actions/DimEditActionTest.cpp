/*
 * Drives the dimension editing commands by typed text, clicks and right clicks, then checks the
 * dimension, the command log and the undo stack. The tests build dimensions directly and either
 * select them before the command, so that dimalign skips its pick, or let the command ask for one.
 * A text angle of -1 means the text has no angle of its own. Undo counts are read after the setup,
 * so that a comparison sees only the groups the command added. The last test also runs the quick
 * leader and looks at painted pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "InteractiveFixture.h"
#include "VxActionDimEdit.h"
#include "VxDimRadial.h"
#include "VxDimRotated.h"
#include "VxText.h"
#include "VxUndo.h"
#include "tables/VxDimStyles.h"

namespace {

class DimEditTest : public InteractiveTest {
 protected:
  // A linear dimension from E1 to E2 measured along Rot, its line through
  // TP.
  TVxDimRotated* AddRotated(TPoint2D E1, TPoint2D E2, TPoint2D TP, double Rot = 0) {
    auto D = CreateEntity<TVxDimRotated>(Doc.get(), false);
    // The setters share one update and come before Add, so the layout receives a dimension whose
    // points and rotation already agree.
    D->BeginUpdate();
    D->SetExtLinePoint(0, E1);
    D->SetExtLinePoint(1, E2);
    D->SetTextPoint(TP);
    D->SetRotation(Rot);
    D->EndUpdate();
    return Add(std::move(D));
  }
  TVxDimRadial* AddRadial(TPoint2D C, TPoint2D P, double Len) {
    auto D = CreateEntity<TVxDimRadial>(Doc.get(), false);
    D->BeginUpdate();
    D->SetCenter(C);
    D->SetChordPoint(P);
    D->SetLeaderLen(Len);
    D->EndUpdate();
    return Add(std::move(D));
  }
  // Hands the entity to the layout through the base class pointer that AddEntity takes. The raw
  // pointer is read before release() empties D, and it is only borrowed: tests use it but must not
  // delete it.
  template <class T>
  T* Add(std::unique_ptr<T> D) {
    T* Raw = D.get();
    std::unique_ptr<TVxObject> Obj(D.release());
    EXPECT_TRUE(Layout->AddEntity(Obj));
    return Raw;
  }
  // Looks only at direct children and gives the first text, or null when there is none. The tests
  // call it again after each change instead of keeping the pointer.
  static const TVxText* TextOf(const TVxDimension& D) {
    for (const auto& E : D.Children())
      if (auto* T = dynamic_cast<const TVxText*>(E.get())) return T;
    return nullptr;
  }
  bool Running() const { return Layout->ActionCount() > 0; }
  // The index is the count minus one, so at least one group must exist. Callers assert the count
  // first, which stops the test before a bad index is used.
  TVxUndoGroup* LastGroup() const { return Undo->UndoGroup(Undo->GetUndoCount() - 1); }
};

}  // namespace

// A single letter counts only as the whole input, while a full word is also found inside a longer
// one: "gohome" is home, but "ha" is nothing. Case and surrounding spaces do not matter. When two
// words occur, home and angle win over left, as "homeleft" and "leftangle" show.
TEST(DimTextAlignKeyword, NamesTheKinds) {
  struct {
    const char* Text;
    uint8_t Kind;
  } Cases[] = {{"", dtaNone},       {"  ", dtaNone},       {"h", dtaHome},
               {" HOME ", dtaHome}, {"gohome", dtaHome},   {"a", dtaAngle},
               {"Angle", dtaAngle}, {"l", dtaLeft},        {"toleft", dtaLeft},
               {"c", dtaCenter},    {"CENTER", dtaCenter}, {"r", dtaRight},
               {"right", dtaRight}, {"x", dtaNone},        {"centre", dtaNone},
               {"ha", dtaNone},     {"homeleft", dtaHome}, {"leftangle", dtaAngle}};
  for (const auto& C : Cases) EXPECT_EQ(ParseDimTextAlignKeyword(C.Text), C.Kind) << C.Text;
}

// H runs from (0,0) to (10,0), so left is its first extension line. V runs upwards from (0,20) to
// (0,30), and both left and right are expected to give its second line.
TEST_F(DimEditTest, LeftAndRightFollowTheDimensionLine) {
  auto* H = AddRotated({0, 0}, {10, 0}, {5, 5}, 0);
  auto* V = AddRotated({0, 20}, {0, 30}, {-5, 25}, 90);
  auto* R = AddRadial({50, 50}, {60, 50}, 5);
  struct {
    const char* Word;
    TVxHorizontalTextPoint H, V;
  } Cases[] = {{"dimalign l", htpFirstExtensionLine, htpSecondExtensionLine},
               {"dimalign r", htpSecondExtensionLine, htpSecondExtensionLine},
               {"dimalign c", htpCentered, htpCentered},
               {"dimalign toleft", htpFirstExtensionLine, htpSecondExtensionLine}};
  // All three dimensions are selected before each word, so the command needs no pick and has ended
  // when Type returns. The centre case resets H and V, so the final "toleft" has to move them
  // again.
  for (const auto& C : Cases) {
    Layout->ClearSelection();
    for (TVxEntity* E : TVxEntityArray{H, V, R}) Layout->SelectEntity(E);
    Type(C.Word);
    EXPECT_FALSE(Running()) << C.Word;
    EXPECT_EQ(H->TextProp()->HorizontalPosition(), C.H) << C.Word;
    EXPECT_EQ(V->TextProp()->HorizontalPosition(), C.V) << C.Word;
    // A radius has no dimension line: left and right leave it alone.
    EXPECT_EQ(R->TextProp()->HorizontalPosition(), htpCentered) << C.Word;
  }
  EXPECT_TRUE(
      CmdLine.Logged("指定编辑标注的类型 [左(L)/右(R)/中心(C)/默认(H)/角度(A)] <默认(H)>:toleft"));
}

TEST_F(DimEditTest, HomeBringsTheTextBackAndUndoesInOneStep) {
  auto* D = AddRotated({0, 0}, {40, 0}, {20, 10});
  D->SetTextAngle(30);
  D->TextProp()->SetHorizontalPosition(htpSecondExtensionLine);
  ASSERT_NEAR(TextOf(*D)->Rotation(), 30, 1e-9);
  // No word, "h" and an unknown word must all act as home, the default. Each round ends with an
  // undo that restores the 30 degrees and the second extension line, so the next word starts from
  // the same state.
  for (const char* Word : {"dimalign", "dimalign h", "dimalign whatever"}) {
    Layout->SelectEntity(D);
    const int32_t Groups = Undo->GetUndoCount();
    Type(Word);
    EXPECT_FALSE(Running()) << Word;
    EXPECT_EQ(D->TextAngle(), -1) << Word;
    EXPECT_NEAR(TextOf(*D)->Rotation(), 0, 1e-9) << Word;
    EXPECT_EQ(D->TextProp()->HorizontalPosition(), htpCentered) << Word;
    ASSERT_EQ(Undo->GetUndoCount(), Groups + 1) << Word;
    EXPECT_EQ(LastGroup()->Name(), "dimalign");
    ASSERT_TRUE(Doc->Undo());
    EXPECT_NEAR(D->TextAngle(), 30, 1e-9) << Word;
    EXPECT_EQ(D->TextProp()->HorizontalPosition(), htpSecondExtensionLine) << Word;
    ASSERT_TRUE(Doc->Redo());
    EXPECT_EQ(D->TextAngle(), -1) << Word;
    ASSERT_TRUE(Doc->Undo());
  }
}

TEST_F(DimEditTest, AlignKeepsOnlyTheSelectedDimensionsAndTakesAnAngle) {
  auto* D = AddRotated({0, 0}, {40, 0}, {20, 10});
  TVxLine* L = AddLine(0, -20, 40, -20);
  // The line is selected along with the dimension to show that the command drops it from the
  // selection and goes on with D alone.
  Layout->SelectEntity(L);
  Layout->SelectEntity(D);
  Type("dimalign a");
  ASSERT_TRUE(Running());
  EXPECT_EQ(Layout->Selection()->Items(), TVxEntityArray{D});
  EXPECT_EQ(CmdLine.Prompt, "指定标注文本的角度");
  Type("abc");
  EXPECT_TRUE(CmdLine.Logged("无效的点."));
  // The angle is stored within one turn, 390 - 360 = 30, while the log keeps the number as typed.
  Type("390");
  EXPECT_FALSE(Running());
  EXPECT_NEAR(D->TextAngle(), 30, 1e-9);
  EXPECT_EQ(CmdLine.Log.back(), "指定标注文本的角度: 390");
}

TEST_F(DimEditTest, AlignAngleByTwoPoints) {
  auto* D = AddRotated({0, 0}, {40, 0}, {20, 10});
  Layout->SelectEntity(D);
  Type("dimalign a");
  Click(100, 100);
  EXPECT_EQ(CmdLine.Prompt, "指定第二点");
  ASSERT_NE(Layout->GetCurrentAction(), nullptr);
  // A distance while the cursor sits on the first point has no direction.
  Type("5");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  // The cursor now lies straight above the first point, so the distance 5 gives (100,105) and the
  // direction between the points is 90 degrees. The 5 is a length here, not an angle.
  Move(100, 110);
  Type("5");
  EXPECT_FALSE(Running());
  EXPECT_NEAR(D->TextAngle(), 90, 1e-9);
  EXPECT_TRUE(CmdLine.Logged("指定第二点: (100.0000, 105.0000)"));
}

TEST_F(DimEditTest, AlignWithNothingSelectedPicksDimensionsOnly) {
  auto* D = AddRotated({0, 0}, {40, 0}, {20, 10});
  AddLine(0, -20, 40, -20);
  Type("dimalign r");
  EXPECT_EQ(CmdLine.Prompt, "选择标注");
  // The line is not taken: the click opens a window, which a second click
  // closes over nothing.
  Click(20, -20);
  Click(60, -15);
  EXPECT_TRUE(Layout->Selection()->Items().empty());
  // Text that is no point is refused; a typed point picks.
  Type("abc");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("20,10");
  EXPECT_EQ(Layout->Selection()->Items(), TVxEntityArray{D});
  // The right click closes the selection and applies the "r" given with the command.
  Click(300, 300, mbRight);
  EXPECT_FALSE(Running());
  EXPECT_EQ(D->TextProp()->HorizontalPosition(), htpSecondExtensionLine);
  // A right click before any pick changes nothing.
  const int32_t Groups = Undo->GetUndoCount();
  // This run must start with nothing selected. Were D still selected, the command would align it
  // without a pick and add an undo group.
  Type("dimalign l");
  Click(300, 300, mbRight);
  EXPECT_FALSE(Running());
  EXPECT_EQ(Undo->GetUndoCount(), Groups);
}

TEST_F(DimEditTest, UpdateCopiesTheStyleAsOneUndoableStep) {
  auto* D = AddRotated({0, 0}, {40, 0}, {20, 10});
  TVxDimStyle* Style = Doc->ActiveDimStyle();
  ASSERT_NE(Style, nullptr);
  D->TextProp()->SetTextHeight(7);
  D->SetTextAngle(45);
  Style->TextProp()->SetTextHeight(3.5);
  TVxDimStyle* Before = D->DimStyle();
  const int32_t Groups = Undo->GetUndoCount();
  Type("dimupdate");
  EXPECT_EQ(CmdLine.Prompt, "选择对象");
  Type("abc");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Click(20, 10);
  // The right click confirms the selection and applies the style; Enter, used further down,
  // abandons it.
  Click(300, 300, mbRight);
  EXPECT_FALSE(Running());
  EXPECT_DOUBLE_EQ(D->TextProp()->TextHeight(), 3.5);
  EXPECT_EQ(D->TextAngle(), -1);
  // The style's values are copied into the dimension's own properties, and the style it refers to
  // stays the same.
  EXPECT_EQ(D->DimStyle(), Before);
  ASSERT_EQ(Undo->GetUndoCount(), Groups + 1);
  // The group carries the command's own name, although the shorter "dimupdate" was typed.
  EXPECT_EQ(LastGroup()->Name(), "dimaupdate");
  ASSERT_TRUE(Doc->Undo());
  EXPECT_DOUBLE_EQ(D->TextProp()->TextHeight(), 7);
  EXPECT_NEAR(D->TextAngle(), 45, 1e-9);
  ASSERT_TRUE(Doc->Redo());
  EXPECT_DOUBLE_EQ(D->TextProp()->TextHeight(), 3.5);
  // Enter leaves without a change.
  D->TextProp()->SetTextHeight(9);
  Type("dimupdate");
  Click(20, 10);
  Type("");
  EXPECT_FALSE(Running());
  EXPECT_DOUBLE_EQ(D->TextProp()->TextHeight(), 9);
  // The command's own name runs it too, and it is the name remembered for
  // repeating.
  EXPECT_EQ(Doc->LastCommand(), "dimaupdate");
  Type("dimaupdate");
  EXPECT_EQ(CmdLine.Prompt, "选择对象");
  Click(20, 10);
  Click(300, 300, mbRight);
  EXPECT_FALSE(Running());
  EXPECT_DOUBLE_EQ(D->TextProp()->TextHeight(), 3.5);
}

TEST_F(DimEditTest, DraggingTheTextIsOneUndoStep) {
  auto* D = AddRotated({0, 0}, {40, 0}, {20, 10});
  const int32_t Groups = Undo->GetUndoCount();
  Type("dimedit");
  Click(20, 10);
  EXPECT_EQ(CmdLine.Prompt, "指定标注文字的新位置或 [左(L)/右(R)/中心(C)/默认(H)/角度(A)]");
  // Five moves take the cursor from (21,13) to (25,25). They must leave no undo groups of their
  // own, because the count below may grow by one only.
  for (int I = 1; I <= 5; ++I) Move(20 + I, 10 + 3 * I);
  // The drag moves a copy only.
  EXPECT_EQ(D->TextPoint().Y, 10);
  Click(30, 25);
  EXPECT_FALSE(Running());
  EXPECT_EQ(D->TextPoint().Y, 25);
  ASSERT_EQ(Undo->GetUndoCount(), Groups + 1);
  EXPECT_EQ(LastGroup()->Name(), "dimedit");
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(D->TextPoint().Y, 10);
  EXPECT_FALSE(D->IsSelected());
}

TEST_F(DimEditTest, EnterPutsTheTextBackARightClickKeepsIt) {
  auto* D = AddRotated({0, 0}, {40, 0}, {20, 10});
  const int32_t Groups = Undo->GetUndoCount();
  Type("dimedit");
  Click(20, 10);
  Move(25, 30);
  Type("");
  EXPECT_FALSE(Running());
  EXPECT_EQ(D->TextPoint().Y, 10);
  EXPECT_EQ(Undo->GetUndoCount(), Groups);
  Type("dimedit");
  Click(20, 10);
  Move(25, 30);
  // Pressing the right button is enough to end the command. The text stays at the last cursor
  // position, so its Y is 30.
  Mouse(mkMouseDown, 25, 30, mbRight);
  EXPECT_FALSE(Running());
  EXPECT_EQ(D->TextPoint().Y, 30);
}

TEST_F(DimEditTest, EditRefusesWhatIsNoDimensionAndTakesKeywords) {
  auto* D = AddRotated({0, 0}, {40, 0}, {20, 10});
  D->SetTextAngle(20);
  Type("dimedit");
  // A valid point that hits nothing and text that is no point get different messages, and the pick
  // stays open after both.
  Type("500,500");
  EXPECT_EQ(CmdLine.Log.back(), "没有标注对象被选中.");
  Type("nothing");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("20,10");
  Type("zz");
  EXPECT_EQ(CmdLine.Log.back(), "需要点或选项关键字.");
  Type("L");
  EXPECT_FALSE(Running());
  EXPECT_TRUE(CmdLine.Logged("指定标注文字的新位置或 [左(L)/右(R)/中心(C)/默认(H)/角度(A)]:L"));
  EXPECT_EQ(D->TextProp()->HorizontalPosition(), htpFirstExtensionLine);
  // A kind given with the word applies right after the pick.
  Type("dimedit h");
  Type("20,10");
  EXPECT_FALSE(Running());
  // A kind given with the command is logged as "_h", with an underscore, unlike the "L" typed at
  // the prompt.
  EXPECT_TRUE(CmdLine.Logged("指定标注文字的新位置或 [左(L)/右(R)/中心(C)/默认(H)/角度(A)]:_h"));
  EXPECT_EQ(D->TextAngle(), -1);
}

TEST_F(DimEditTest, TheAngleSubCommandEndsItsParent) {
  auto* D = AddRotated({0, 0}, {40, 0}, {20, 10});
  const int32_t Groups = Undo->GetUndoCount();
  Type("dimedit a");
  Click(20, 10);
  // Edit is read only while the command waits. Typing 60 ends the sub-command and its parent, so
  // the pointer must not be used after that.
  auto* Edit = dynamic_cast<TVxActionDimTextEdit*>(Layout->GetCurrentAction());
  ASSERT_NE(Edit, nullptr);
  ASSERT_NE(Edit->SubCommand(), nullptr);
  EXPECT_EQ(CmdLine.Prompt, "指定标注文本的角度");
  Type("60");
  QCoreApplication::processEvents();
  EXPECT_FALSE(Running());
  EXPECT_NEAR(D->TextAngle(), 60, 1e-9);
  ASSERT_EQ(Undo->GetUndoCount(), Groups + 1);
  // The change made by the sub-command is recorded under the parent's name, as a single step.
  EXPECT_EQ(LastGroup()->Name(), "dimedit");
  // The angle by two points, then a right click inside the sub-command.
  Type("dimedit");
  Click(20, 10);
  Type("a");
  Click(0, 0);
  Click(10, 10);
  EXPECT_FALSE(Running());
  EXPECT_NEAR(D->TextAngle(), 45, 1e-9);
  Type("dimedit a");
  Click(20, 10);
  // Ending the sub-command by a right click ends the parent too and leaves the 45 degrees from the
  // run before.
  Click(0, 0, mbRight);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Running());
  EXPECT_NEAR(D->TextAngle(), 45, 1e-9);
}

// A drawing made by the editing commands and the quick leader: a linear
// dimension whose text was dragged above its line, one turned to 30
// degrees, a radius aligned home and a leader with a two-line note.
// VX_RENDER_DIR names a folder for its picture.
TEST_F(DimEditTest, DrawingOfEditedDimensionsAndALeader) {
  auto* A = AddRotated({10, 10}, {70, 10}, {40, 20});
  auto* B = AddRotated({10, 40}, {70, 55}, {40, 70});
  AddRadial({100, 30}, {115, 30}, 10);
  Layout->ZoomWindow(TRect2D{0, 0, 160, 110}, true);
  Type("dimedit");
  Click(40, 20);
  Move(45, 24);
  Click(55, 28);
  EXPECT_NEAR(A->TextPoint().Y, 28, 0.5);
  Layout->SelectEntity(B);
  Type("dimalign a");
  Type("30");
  EXPECT_NEAR(B->TextAngle(), 30, 1e-9);
  Type("qleader");
  Type("100,60");
  Type("110,80");
  Type("120,80");
  // After the third point the prompt takes text without a further Enter. Each entry becomes one
  // line of the note, and the empty one finishes it.
  Type("Ø12 通孔");
  Type("2 处");
  Type("");
  EXPECT_FALSE(Running());
  Panel.Repaint();
  // The dragged text and the note are drawn.
  const TPoint T = Px(40, 29), N = Px(122, 79);
  EXPECT_TRUE(Panel.Lit(T.X - 15, T.Y - 15, T.X + 15, T.Y + 15));
  EXPECT_TRUE(Panel.Lit(N.X, N.Y, N.X + 40, N.Y + 20));
  if (const char* Dir = std::getenv("VX_RENDER_DIR")) {
    // Opaque, so that a viewer shows the black background.
    for (int32_t Y = 0; Y < 800; ++Y)
      for (int32_t X = 0; X < 1000; ++X)
        Panel.Buffer.SetPixel(X, Y, Panel.Buffer.GetPixel(X, Y) | 0xFF000000u);
    Panel.Buffer.SaveToPng(std::string(Dir) + "/dimedit-qleader.png");
  }
}
