// Double clicks on a paper layout: with no command running they switch
// between editing the paper and editing the model through the viewport; a
// running command receives them instead.
#include <gtest/gtest.h>

#include "DraftingTestDoubles.h"
#include "ViewportTestDoubles.h"

namespace {

// A command that counts the double clicks it receives.
class TDblClickAction : public TDraftAction {
 public:
  static inline int32_t DblClicks = 0;
  void DblClick(TVxLayout*, const TPoint&) override { ++DblClicks; }
};

const TVxActionClass& DblClickActionClass() {
  static const TVxActionClass Cls = [] {
    TVxActionClass C;
    C.CommandName = "dblclick";
    C.Create = [](TVxDocument*, TVxLayout*, const std::string&) -> std::unique_ptr<IVxAction> {
      return std::make_unique<TDblClickAction>();
    };
    return C;
  }();
  return Cls;
}

// A double click at a paper point.
void DblClick(TPaperScene& S, const TPoint2D& P) {
  S.Panel.Callbacks.OnDblClick(&S.Panel, S.Paper->Axes()->PointToPixel(P));
}

constexpr TPoint2D InsideFrame{148.5, 105};
constexpr TPoint2D OutsideFrame{20, 20};

}  // namespace

TEST(LayoutPaperInput, IdleDoubleClickEntersAndLeavesTheViewport) {
  TPaperScene S;
  TPtBox* Box = S.AddBox(S.PaperList(), TRect2D{10, 10, 30, 30}, clGreen);
  S.Paper->SelectEntity(Box);
  ASSERT_EQ(S.Paper->Selection()->GetCount(), 1);
  // A zoom of the viewport's view leaves a view in its history.
  S.VP->Axes()->ZoomToRect(TRect2D{0, 0, 50, 25}, true);
  RunEvents(80);
  ASSERT_FALSE(S.VP->Axes()->History().empty());

  DblClick(S, InsideFrame);
  EXPECT_TRUE(S.Paper->IsViewPortActive());
  EXPECT_TRUE(S.VP->Axes()->History().empty());
  EXPECT_EQ(S.Paper->Selection()->GetCount(), 0);

  // Inside again: nothing to switch.
  DblClick(S, InsideFrame);
  EXPECT_TRUE(S.Paper->IsViewPortActive());

  DblClick(S, OutsideFrame);
  EXPECT_FALSE(S.Paper->IsViewPortActive());
}

TEST(LayoutPaperInput, RunningCommandReceivesTheDoubleClickInsideTheViewport) {
  TPaperScene S;
  TDblClickAction::DblClicks = 0;
  ASSERT_TRUE(S.Paper->StartAction(&DblClickActionClass(), ""));
  DblClick(S, InsideFrame);
  EXPECT_FALSE(S.Paper->IsViewPortActive());
  EXPECT_EQ(TDblClickAction::DblClicks, 1);
  S.Paper->CancelActions();
}
