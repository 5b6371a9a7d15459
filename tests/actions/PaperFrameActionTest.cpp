// A paper tab's viewport frame is picked and selected like an entity.  The
// commands that make new entities of what they are given leave it out and,
// given the frame alone, say so and make nothing; the edits that change
// what they are given in place move, scale and turn the frame with the
// rest, and its viewport follows.
#include <functional>
#include <memory>
#include <string>

#include "InteractiveFixture.h"
#include "VxActionArray.h"
#include "VxActionBlock.h"
#include "VxBlocks.h"
#include "VxPolyline.h"
#include "VxRect.h"
#include "VxViewport.h"

namespace {

constexpr const char* FrameRefused = "视口边框不能用于此命令.";

// The array dialog closed with OK on a 1 x 2 rectangular array.
class TFxArrayDialog : public IVxArrayDialog {
 public:
  uint8_t ShowModal() override { return arOk; }
  uint8_t PickKind() const override { return pkNone; }
  void SetOkEnabled(bool) override {}
  bool IsRectArray() const override { return true; }
  int32_t GetRowNum() const override { return 1; }
  int32_t GetColNum() const override { return 2; }
  int32_t GetItemsNum() const override { return 0; }
  double GetRowOffset() const override { return 10; }
  double GetColOffset() const override { return 10; }
  double GetArrayAngle() const override { return 0; }
  double GetFillAngle() const override { return 0; }
  TPoint2D GetCenter() const override { return TPoint2D{0, 0}; }
  bool GetRotateItems() const override { return false; }
  void SetRowOffset(double) override {}
  void SetColOffset(double) override {}
  void SetArrayAngle(double) override {}
  void SetFillAngle(double) override {}
  void SetCenter(const TPoint2D&) override {}
};

// The block dialog closed with OK on block "B", converting the objects.
class TFxBlockDialog : public IVxBlockDialog {
 public:
  void SetDocument(TVxDocument*) override {}
  uint8_t ShowModal() override { return bcOk; }
  uint8_t Choice() const override { return bcOk; }
  std::string GetBlockName() const override { return "B"; }
  std::string GetDescription() const override { return std::string(); }
  TPoint2D GetBasePoint() const override { return TPoint2D{0, 0}; }
  void SetBasePoint(const TPoint2D&) override {}
  uint8_t GetObjectsMode() const override { return 1; }
};

class PaperFrameActionTest : public InteractiveTest {
 protected:
  void SetUp() override {
    InteractiveTest::SetUp();
    VxArrayDialogFactory() = [] { return std::make_unique<TFxArrayDialog>(); };
    VxBlockDialogFactory() = [] { return std::make_unique<TFxBlockDialog>(); };
    NewSheet();
  }
  void TearDown() override {
    VxArrayDialogFactory() = nullptr;
    VxBlockDialogFactory() = nullptr;
    InteractiveTest::TearDown();
  }
  // A new drawing on its first paper tab with a line inside the viewport.
  void NewSheet() {
    NewDrawing();
    ShowFirstPaperTab(VP, Frame);
    ASSERT_TRUE(Frame);
    Line = AddLine(60, 60, 120, 90);
    Undo->Clear();
  }
  size_t Logged(const std::string& Text, size_t From) const {
    size_t N = 0;
    for (size_t I = From; I < CmdLine.Log.size(); ++I) N += CmdLine.Log[I] == Text;
    return N;
  }

  // The frame is drawn as the viewport's rectangle: unturned, with square
  // corners, at its centre and of its size.
  void ExpectFrameIsTheViewport() const {
    auto* R = dynamic_cast<TVxRect*>(Frame);
    ASSERT_TRUE(R);
    EXPECT_EQ(R->Rotation(), 0);
    EXPECT_EQ(R->CornerRadius(), 0);
    EXPECT_FALSE(R->Chamfer());
    EXPECT_EQ(R->Center().X, VP->Center().X);
    EXPECT_EQ(R->Center().Y, VP->Center().Y);
    EXPECT_EQ(R->Width(), VP->Width());
    EXPECT_EQ(R->Height(), VP->Height());
  }

  TVxViewPort* VP = nullptr;
  TVxEntity* Frame = nullptr;
  TVxLine* Line = nullptr;
};

// Given the frame alone, each command says so once and changes nothing: no
// entity, no block, no undo step, the viewport shown where it was.
TEST_F(PaperFrameActionTest, TheFrameAloneIsSaidAndMakesNothing) {
  struct TCase {
    const char* Name;
    std::function<void()> Run;
  };
  const TCase Cases[] = {
      {"copy", [&] { Type("copy"); }},
      {"mirror", [&] { Type("mirror"); }},
      {"rotate, copy",
       [&] {
         Type("rotate");
         Type("0,0");
         Type("c");
       }},
      {"scale, copy",
       [&] {
         Type("scale");
         Type("0,0");
         Type("c");
       }},
      {"array", [&] { Type("array"); }},
      {"copyclip", [&] { Type("copyclip"); }},
      {"cutclip", [&] { Type("cutclip"); }},
      {"block", [&] { Type("block"); }},
      {"explode", [&] { Type("explode"); }},
      {"matchprop, the frame selected", [&] { Type("matchprop"); }},
      {"grip, copy",
       [&] {
         Click(VP->GetBoundsRect().X1, VP->GetBoundsRect().Y1);
         ASSERT_TRUE(Layout->IsGripEditing());
         Type("c");
       }},
      {"matchprop, the frame picked as source",
       [&] {
         Layout->ClearSelection();
         Type("matchprop");
         Click(VP->GetBoundsRect().X1, VP->Center().Y);
       }},
      {"matchprop, the frame picked as target",
       [&] {
         Layout->ClearSelection();
         Type("matchprop");
         Click(90, 75);
         Click(VP->GetBoundsRect().X1, VP->Center().Y);
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    NewSheet();
    const TRect2D Bounds = VP->GetBoundsRect();
    Layout->SelectEntity(Frame);
    const size_t From = CmdLine.Log.size();
    C.Run();
    EXPECT_EQ(Logged(FrameRefused, From), 1u);
    Layout->CancelAllActions();
    EXPECT_EQ(Entities()->Count(), 1);
    EXPECT_EQ(Entities()->Items().front(), Line);
    EXPECT_EQ(Doc->Blocks()->IndexOfName("B"), -1);
    EXPECT_EQ(Undo->GetUndoCount(), 0);
    EXPECT_TRUE(VP->Visible());
    EXPECT_FALSE(Frame->Layer());
    EXPECT_EQ(VP->GetBoundsRect().X1, Bounds.X1);
    EXPECT_EQ(VP->GetBoundsRect().Y1, Bounds.Y1);
  }
}

// A command that copies and is given the frame alone asks for the objects
// again; what is selected then is copied.
TEST_F(PaperFrameActionTest, CopyAsksAgainAfterTheFrameAlone) {
  Layout->SelectEntity(Frame);
  Type("copy");
  EXPECT_TRUE(Layout->GetSelectedList().empty());
  EXPECT_EQ(CmdLine.Prompt, "选择对象");
  Layout->SelectEntity(Line);
  for (const char* T : {"", "0,0", "0,10", ""}) Type(T);
  Layout->CancelAllActions();
  ASSERT_EQ(Entities()->Count(), 2);
  auto* Copy = dynamic_cast<TVxLine*>(Entities()->Items().back());
  ASSERT_TRUE(Copy);
  EXPECT_TRUE(SamePoint(Copy->Segment().P1, {60, 70}));
}

// Break and trim cut the object picked into pieces: the frame picked is
// refused with the word, as a boundary of a trim it serves.
TEST_F(PaperFrameActionTest, TheFrameIsNotCutIntoPieces) {
  const TRect2D B = VP->GetBoundsRect();
  const double Y = (B.Y1 + B.Y2) / 2;
  TVxLine* Across = AddLine(B.X1 - 10, Y, B.X1 + 10, Y);
  for (const char* Command : {"break", "trim"}) {
    SCOPED_TRACE(Command);
    Layout->ClearSelection();
    if (std::string(Command) == "trim") Layout->SelectEntities({Across, Frame});
    const size_t From = CmdLine.Log.size();
    Type(Command);
    Click(B.X1, Y + 20);
    EXPECT_EQ(Logged(FrameRefused, From), 1u);
    Layout->CancelAllActions();
    EXPECT_EQ(Entities()->Count(), 2);
    EXPECT_EQ(Undo->GetUndoCount(), 0);
    EXPECT_FALSE(Frame->Layer());
  }
  // The frame as a boundary cuts the line across it.
  Layout->SelectEntity(Frame);
  Type("trim");
  Click(B.X1 - 5, Y);
  Layout->CancelAllActions();
  ASSERT_EQ(Entities()->Count(), 2);
  auto* Cut = dynamic_cast<TVxLine*>(Entities()->Items().back());
  ASSERT_TRUE(Cut);
  const TSegment2D S = Cut->Segment();
  EXPECT_NEAR(std::min(S.P1.X, S.P2.X), B.X1, 1e-9);
  EXPECT_NEAR(std::max(S.P1.X, S.P2.X), B.X1 + 10, 1e-9);
}

// Move, scale and rotate change the frame in place with the line: the
// viewport's frame follows, as when it is dragged by its grips.
TEST_F(PaperFrameActionTest, EditsInPlaceTakeTheFrame) {
  struct TCase {
    const char* Name;
    std::vector<const char*> Input;
    std::function<TPoint2D(const TPoint2D&)> Map;
  };
  const TCase Cases[] = {
      {"move",
       {"move", "0,0", "5,-3"},
       [](const TPoint2D& P) {
         return TPoint2D{P.X + 5, P.Y - 3};
       }},
      {"scale",
       {"scale", "0,0", "0.5"},
       [](const TPoint2D& P) {
         return TPoint2D{P.X / 2, P.Y / 2};
       }},
      {"rotate",
       {"rotate", "0,0", "90"},
       [](const TPoint2D& P) {
         return TPoint2D{-P.Y, P.X};
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    NewSheet();
    const TPoint2D Center = VP->Center();
    const double W = VP->Width(), H = VP->Height();
    Layout->SelectEntities({Frame, Line});
    for (const char* T : C.Input) Type(T);
    Layout->CancelAllActions();
    EXPECT_EQ(Entities()->Count(), 1);
    EXPECT_TRUE(SamePoint(Line->Segment().P1, C.Map({60, 60})));
    const TPoint2D Want = C.Map(Center);
    EXPECT_NEAR(VP->Center().X, Want.X, 1e-9);
    EXPECT_NEAR(VP->Center().Y, Want.Y, 1e-9);
    // The viewport's rectangle does not turn: a turned frame keeps its
    // size and moves its centre, and is drawn as that rectangle.
    const double F = C.Name == std::string("scale") ? 0.5 : 1;
    EXPECT_NEAR(VP->Width(), F * W, 1e-9);
    EXPECT_NEAR(VP->Height(), F * H, 1e-9);
    ExpectFrameIsTheViewport();
  }
}

// The frame's own shape cannot be set apart from the viewport's: a
// rotation, rounded or cut corners given to it by name (the properties
// panel) are taken back; its place and size set so move the viewport.
TEST_F(PaperFrameActionTest, TheFrameStaysTheViewportsRectangle) {
  auto* R = dynamic_cast<TVxRect*>(Frame);
  ASSERT_TRUE(R);
  const TPoint2D Center = VP->Center();
  R->SetRotation(30);
  R->SetCornerRadius(5);
  R->SetChamfer(true);
  ExpectFrameIsTheViewport();
  EXPECT_EQ(VP->Center().X, Center.X);
  R->SetWidth(100);
  R->SetCenterX(120);
  EXPECT_EQ(VP->Width(), 100);
  EXPECT_EQ(VP->Center().X, 120);
  ExpectFrameIsTheViewport();
}

// Erasing the frame hides the viewport as one step: undo shows it again
// and leaves what was drawn before; redo hides it again.  With a line
// erased beside it, the same step takes back both.
TEST_F(PaperFrameActionTest, ErasingTheFrameIsAStepUndoTakesBack) {
  for (const bool WithLine : {false, true}) {
    SCOPED_TRACE(WithLine ? "with a line" : "the frame alone");
    NewSheet();
    TVxLine* Drawn = AddLine(10, 10, 40, 20);
    const int32_t Steps = Undo->GetUndoCount();
    if (WithLine)
      Layout->SelectEntities({Frame, Line});
    else
      Layout->SelectEntity(Frame);
    Type("erase");
    EXPECT_FALSE(VP->Visible());
    EXPECT_FALSE(Frame->IsVisible());
    ASSERT_EQ(Undo->GetUndoCount(), Steps + 1);
    for (int Round = 0; Round < 2; ++Round) {
      ASSERT_TRUE(Doc->Undo());
      EXPECT_TRUE(VP->Visible());
      EXPECT_TRUE(Frame->IsVisible());
      EXPECT_EQ(Entities()->IndexOf(Drawn), 1);
      EXPECT_EQ(Entities()->IndexOf(Line), 0);
      ASSERT_TRUE(Doc->Redo());
      EXPECT_FALSE(VP->Visible());
      EXPECT_EQ(Entities()->IndexOf(Line), WithLine ? -1 : 0);
      EXPECT_NE(Entities()->IndexOf(Drawn), -1);
    }
  }
}

}  // namespace
