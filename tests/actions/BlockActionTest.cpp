// The block command with a dialog that accepts whatever it is given: the
// command's own refusal of a block that would hold itself.
#include <memory>
#include <string>

#include "InteractiveFixture.h"
#include "VxActionBlock.h"
#include "VxBlocks.h"
#include "VxInsert.h"

namespace {

class TFxBlockDialog : public IVxBlockDialog {
 public:
  explicit TFxBlockDialog(std::string AName) : Name(std::move(AName)) {}
  void SetDocument(TVxDocument*) override {}
  uint8_t ShowModal() override { return bcOk; }
  uint8_t Choice() const override { return bcOk; }
  std::string GetBlockName() const override { return Name; }
  std::string GetDescription() const override { return std::string(); }
  TPoint2D GetBasePoint() const override { return TPoint2D{0, 0}; }
  void SetBasePoint(const TPoint2D&) override {}
  uint8_t GetObjectsMode() const override { return 1; }
  std::string Name;
};

class BlockActionTest : public InteractiveTest {
 protected:
  void TearDown() override {
    VxBlockDialogFactory() = nullptr;
    InteractiveTest::TearDown();
  }
  void Define(const std::string& Name) {
    VxBlockDialogFactory() = [Name] { return std::make_unique<TFxBlockDialog>(Name); };
    Type("block");
  }
  TVxBlock* Block(const std::string& Name) const {
    return Doc->Blocks()->IndexOfName(Name) >= 0 ? Doc->Blocks()->FindByName(Name) : nullptr;
  }
  void SelectAll() {
    for (TVxEntity* E : Entities()->Items()) Layout->SelectEntity(E);
  }
};

TEST_F(BlockActionTest, ABlockReachingItselfThroughAnotherIsRefused) {
  AddLine(0, 0, 10, 0);
  SelectAll();
  Define("A");
  SelectAll();
  Define("B");
  SelectAll();
  Define("C");
  ASSERT_NE(Block("C"), nullptr);
  // The insert of C holds B, which holds A: redefining A or B from it is
  // refused with the message, and the blocks stay as they were.
  for (const char* Name : {"A", "B", "C"}) {
    SelectAll();
    const int32_t Before = Undo->GetUndoCount();
    Define(Name);
    EXPECT_EQ(CmdLine.Log.back(), std::string("Block \"") + Name + "\" references itself.");
    EXPECT_EQ(Undo->GetUndoCount(), Before) << Name;
    EXPECT_EQ(Block(Name)->Entities()->Count(), 1) << Name;
  }
  EXPECT_EQ(Entities()->Count(), 1);
  // A new block from it is fine.
  SelectAll();
  Define("D");
  ASSERT_NE(Block("D"), nullptr);
  EXPECT_TRUE(VxBlockReaches(Block("D"), Block("A")));
}

}  // namespace
