// The draw-order and match-properties commands.
#include <memory>

#include "InteractiveFixture.h"
#include "VxActionDrawOrder.h"
#include "VxLayers.h"

namespace {

// Runs the two commands through the document and a simulated command line, then compares the
// entity list, prompts, log and undo count with what is expected. The draw-order tests start from
// four parallel lines whose list order A, B, C, D is the baseline, with the end of the list as the
// front. Objects are selected before or during a command, and the order of selection decides the
// resulting order. The match-properties tests draw their own lines and watch the layer and line
// type scale.
class DrawOrderTest : public InteractiveTest {
 protected:
  void SetUp() override {
    InteractiveTest::SetUp();
    A = AddLine(0, 0, 10, 0);
    B = AddLine(0, 5, 10, 5);
    C = AddLine(0, 10, 10, 10);
    D = AddLine(0, 15, 10, 15);
  }
  TVxEntityArray Order() const { return Entities()->Items(); }
  // Builds an array of pointers, so a comparison with Order() checks the identity of the objects
  // and not their geometry.
  TVxEntityArray List(std::initializer_list<TVxEntity*> L) const { return TVxEntityArray(L); }
  TVxLine *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr;
};

// Case and leading blanks don't matter, and 0 means no option was recognised: " u " gives 2, "1"
// gives 0.
TEST(DrawOrderOption, FirstLetterDecides) {
  const std::pair<const char*, uint8_t> Cases[] = {{"a", 1}, {"Above", 1}, {" u ", 2}, {"under", 2},
                                                   {"F", 3}, {"front", 3}, {"b", 4},   {"back", 4},
                                                   {"", 0},  {"x", 0},     {"1", 0}};
  for (const auto& [Text, Want] : Cases)
    EXPECT_EQ(TVxActionDrawOrder::ParseDrawOrderOption(Text), Want) << Text;
}

TEST_F(DrawOrderTest, FrontAndBackWithSelectionApplyAtOnceAndUndoInOneStep) {
  Layout->SelectEntity(B);
  Layout->SelectEntity(A);
  const int32_t Before = Undo->GetUndoCount();
  Doc->ExecCommand("draworder f");
  // B goes to the end first, then A, so A, B, C, D becomes C, D, B, A.
  EXPECT_EQ(Order(), List({C, D, B, A}));
  EXPECT_EQ(Doc->GetCurrentAction(), Layout->GetIdleAction());
  EXPECT_EQ(Undo->GetUndoCount(), Before + 1);
  Layout->SelectEntity(C);
  Layout->SelectEntity(A);
  Doc->ExecCommand("draworder b");
  // The last of the objects ends up first.
  EXPECT_EQ(Order(), List({A, C, D, B}));
  Doc->Undo();
  EXPECT_EQ(Order(), List({C, D, B, A}));
  Doc->Undo();
  EXPECT_EQ(Order(), List({A, B, C, D}));
  Doc->Redo();
  EXPECT_EQ(Order(), List({C, D, B, A}));
}

TEST_F(DrawOrderTest, AboveAndUnderPlaceNextToTheReferences) {
  // Above the topmost reference, in reverse order of the objects.
  Layout->SelectEntity(A);
  Layout->SelectEntity(B);
  Doc->ExecCommand("draworder a");
  EXPECT_EQ(CmdLine.Prompt, "选择参照对象");
  Layout->SelectEntity(C);
  Type("");
  // A and B leave the list, then each goes in directly after C: C, A, D, then C, B, A, D.
  EXPECT_EQ(Order(), List({C, B, A, D}));
  // Under the lowest reference.
  Layout->SelectEntity(D);
  Doc->ExecCommand("draworder u");
  Layout->SelectEntity(B);
  Layout->SelectEntity(A);
  Click(500, 500, mbRight);
  // B is the lower of the two references, so D lands just before it although A is also selected.
  EXPECT_EQ(Order(), List({C, D, B, A}));
  Doc->Undo();
  EXPECT_EQ(Order(), List({C, B, A, D}));
}

TEST_F(DrawOrderTest, RefusalsKeepAsking) {
  Layout->SelectEntity(A);
  Doc->ExecCommand("draworder a");
  // A is already the object being moved, so it can't serve as its own reference.
  Layout->SelectEntity(A);
  Type("");
  EXPECT_TRUE(CmdLine.Logged("不能使用同一对象"));
  Type("");
  EXPECT_EQ(CmdLine.Log.back(), "选择参照对象");
  EXPECT_EQ(Order(), List({A, B, C, D}));
  Type("*");

  Doc->ExecCommand("draworder");
  EXPECT_EQ(CmdLine.Prompt, "选择对象");
  Layout->SelectEntity(B);
  Type("");
  EXPECT_EQ(CmdLine.Prompt, "输入对象排序选项[置前(A)/置后(U)/最前(F)/最后(B)] <最后(B)>");
  // An unknown letter leaves the option step open, so the next answer still applies to B.
  Type("x");
  EXPECT_EQ(CmdLine.Log.back(), "需要选项关键字.");
  Type("Front");
  EXPECT_EQ(CmdLine.Log.back(),
            "输入对象排序选项[置前(A)/置后(U)/最前(F)/最后(B)] <最后(B)>:Front");
  EXPECT_EQ(Order(), List({A, C, D, B}));
  // Enter at the option step takes back.
  Doc->ExecCommand("draworder");
  Layout->SelectEntity(D);
  Type("");
  Type("");
  // D moves to the start: A, C, D, B becomes D, A, C, B.
  EXPECT_EQ(Order(), List({D, A, C, B}));
  // Nothing selected at the object step: Enter ends without change.
  const int32_t Before = Undo->GetUndoCount();
  Doc->ExecCommand("draworder");
  Type("");
  EXPECT_EQ(Doc->GetCurrentAction(), Layout->GetIdleAction());
  EXPECT_EQ(Undo->GetUndoCount(), Before);
}

using MatchPropTest = InteractiveTest;

TEST_F(MatchPropTest, TargetsTakeTheSourcePropertiesInOneUndoStep) {
  auto NewLayer = std::make_unique<TVxLayer>();
  NewLayer->SetName("A");
  TVxLayer* LA = Doc->Layers()->Add(std::move(NewLayer));
  TVxLine* Source = AddLine(0, 0, 10, 0);
  TVxLine* T1 = AddLine(0, 5, 10, 5);
  TVxLine* T2 = AddLine(0, 10, 10, 10);
  // The targets get another layer and scale than the source, otherwise a copy that did nothing
  // would pass.
  TVxLayer* L0 = Source->Layer();
  Source->SetLineTypeScale(2.5);
  for (TVxLine* T : {T1, T2}) {
    T->SetLayer(LA);
    T->SetLineTypeScale(0.5);
  }
  // Counted after the setup changes, so the difference is the command's own undo step.
  const int32_t Before = Undo->GetUndoCount();
  Type("matchprop");
  EXPECT_EQ(CmdLine.Prompt, "选择源对象");
  Type("abc");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  // A click on empty space picks no source, and the prompt stays.
  Click(500, 500);
  EXPECT_EQ(CmdLine.Prompt, "选择源对象");
  Click(5, 0);
  EXPECT_EQ(CmdLine.Prompt, "选择目标对象");
  EXPECT_TRUE(Source->IsSelected());
  Click(5, 5);
  // Picking the source as a target leaves it unchanged and doesn't end the run.
  Click(5, 0);
  Click(5, 10);
  for (TVxLine* T : {T1, T2}) {
    EXPECT_EQ(T->Layer(), L0);
    EXPECT_DOUBLE_EQ(T->LineTypeScale(), 2.5);
  }
  EXPECT_DOUBLE_EQ(Source->LineTypeScale(), 2.5);
  Type("");
  EXPECT_FALSE(Source->IsSelected());
  EXPECT_EQ(Undo->GetUndoCount(), Before + 1);
  Doc->Undo();
  for (TVxLine* T : {T1, T2}) {
    EXPECT_EQ(T->Layer(), LA);
    EXPECT_DOUBLE_EQ(T->LineTypeScale(), 0.5);
  }
}

TEST_F(MatchPropTest, OneSelectedEntityIsTheSource) {
  TVxLine* Source = AddLine(0, 0, 10, 0);
  TVxLine* T = AddLine(0, 5, 10, 5);
  Source->SetLineTypeScale(3);
  Layout->SelectEntity(Source);
  Type("matchprop");
  EXPECT_EQ(CmdLine.Prompt, "选择目标对象");
  // The source is taken out of the selection, so the target step starts empty.
  EXPECT_TRUE(Layout->GetSelectedList().empty());
  // A window takes the targets.
  Click(-1, 4);
  // The corners (-1,4) and (11,6) enclose T at height 5 but not the source at height 0.
  Click(11, 6);
  EXPECT_DOUBLE_EQ(T->LineTypeScale(), 3);
  Click(500, 500, mbRight);
  EXPECT_EQ(Doc->GetCurrentAction(), Layout->GetIdleAction());
}

}  // namespace
