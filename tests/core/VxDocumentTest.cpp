#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "VxBlocks.h"
#include "VxBoxDouble.h"
#include "VxCoreFixture.h"
#include "VxDimStyles.h"
#include "VxDocFile.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxShx.h"
#include "VxStreams.h"
#include "VxTextStyle.h"
#include "VxError.h"
#include "VxLayers.h"
#include "VxLayouts.h"
#include "VxLineWeights.h"
#include "VxUndo.h"
#include "VxXml.h"

namespace {

TEST(VxDocument, NewDocumentStateAndSeed) {
  TVxDocument Doc;
  EXPECT_EQ(Doc.State(), 0);
  EXPECT_EQ(Doc.IDSeed(), 512);
  EXPECT_EQ(Doc.Ver(), 0);
  EXPECT_TRUE(Doc.LastCommand().empty());
  EXPECT_EQ(Doc.FindObject(Doc.Options()->ID()), Doc.Options());
  TTestItem Item;
  Item.SetDocument(&Doc, true);
  EXPECT_EQ(Item.ID(), 513);
  // The document creates its style tables: layer "0" and the default weight.
  EXPECT_NE(Doc.ActiveLayer(), nullptr);
  EXPECT_EQ(Doc.ActiveLineWeight(), -3);
  // A new document holds its layouts, the model active.
  ASSERT_NE(Doc.ActiveLayout(), nullptr);
  EXPECT_EQ(Doc.ActiveLayout(), Doc.GetModelLayout());
  EXPECT_FALSE(Doc.ExecCommand("nosuchword"));
}

TEST(VxDocument, StateBitsByIndex) {
  TVxDocument Doc;
  struct TCase {
    int32_t State;
    bool Bits[4];
  } Cases[] = {{0, {false, false, false, false}},
               {1, {true, false, false, false}},
               {2, {false, true, false, false}},
               {4, {false, false, true, false}},
               {5, {true, false, true, false}}};
  for (const auto& C : Cases) {
    Doc.SetState(C.State);
    for (int I = 0; I < 4; ++I) EXPECT_EQ(Doc.IsInState(I), C.Bits[I]) << C.State << " " << I;
    EXPECT_FALSE(Doc.IsInState(-1));
  }
  Doc.SetState(0);
}

TEST(VxDocument, RegisterObjectIdentifierRules) {
  TVxDocument Doc;
  TTestItem A, B, C;
  A.SetID(600);
  EXPECT_TRUE(Doc.RegisterObject(&A));
  EXPECT_EQ(A.ID(), 600);
  EXPECT_EQ(Doc.IDSeed(), 512);
  B.SetID(600);
  EXPECT_TRUE(Doc.RegisterObject(&B));
  EXPECT_EQ(B.ID(), 513);
  EXPECT_EQ(Doc.FindObject(600), &A);
  EXPECT_TRUE(Doc.RegisterObject(&C));  // ID -1
  EXPECT_EQ(C.ID(), 514);
  EXPECT_FALSE(Doc.RegisterObject(nullptr));
  EXPECT_FALSE(Doc.UnregisterObject(nullptr));
}

TEST(VxDocument, RegisteringAHeldObjectAgainChangesNothing) {
  TVxDocument Doc;
  int32_t Count = Doc.RegisteredCount();
  {
    TTestItem A;
    A.SetID(600);
    Doc.RegisterObject(&A);
    Doc.RegisterObject(&A);
    EXPECT_EQ(A.ID(), 600);
    EXPECT_EQ(Doc.IDSeed(), 512);
    EXPECT_EQ(Doc.RegisteredCount(), Count + 1);
    Doc.UnregisterObject(&A);
  }
  // No entry of the freed object is left behind.
  EXPECT_EQ(Doc.RegisteredCount(), Count);
  EXPECT_EQ(Doc.FindObject(600), nullptr);
  EXPECT_EQ(Doc.FindObject(513), nullptr);
}

TEST(VxDocument, UnregisterLeavesAnotherObjectsEntry) {
  TVxDocument Doc;
  TTestItem A, B;
  A.SetID(600);
  Doc.RegisterObject(&A);
  B.SetID(600);  // same number, not registered
  EXPECT_TRUE(Doc.UnregisterObject(&B));
  EXPECT_EQ(Doc.FindObject(600), &A);
}

TEST(VxDocument, ResetIDsKeepsThePartsAndRestartsTheSeed) {
  TVxDocument Doc;
  TTestItem A;
  Doc.RegisterObject(&A);
  EXPECT_TRUE(Doc.ResetIDs());
  EXPECT_EQ(Doc.FindObject(A.ID()), nullptr);
  EXPECT_EQ(Doc.FindObject(0), &Doc);
  EXPECT_EQ(Doc.FindObject(Doc.Options()->ID()), Doc.Options());
  EXPECT_EQ(Doc.IDSeed(), 512);
}

using VxDocumentParts = TVxDocFixture;

TEST_F(VxDocumentParts, ClearLeavesFixedItemsArrowBlocksAndNoEvents) {
  Layers->Add(std::make_unique<TTestItem>("Extra"));
  Layers->SetActiveIndex(2);
  AddEntity()->SetLineWeight(3);
  ASSERT_GT(Undo->GetUndoCount(), 0);
  int After = 0;
  Doc->OnAfterObjectModify = [&](TVxObject*, TVxObject*, const std::string&) { ++After; };
  Doc->BeginUndoGroup("cmd");
  Doc->SetState(TVxDocument::dsLoading);  // restored afterwards, whatever it was
  EXPECT_TRUE(Doc->Clear());
  EXPECT_EQ(Doc->State(), TVxDocument::dsLoading);
  Doc->SetState(TVxDocument::dsIdle);

  EXPECT_EQ(Layers->Count(), 1);
  EXPECT_EQ(Doc->Table(TVxDocPart::Layers)->ActiveObject(), Layers->Fixed(0));
  EXPECT_EQ(After, 0);
  EXPECT_EQ(Undo->GetUndoCount(), 0);
  EXPECT_EQ(Undo->Depth(), 0);
  EXPECT_EQ(Layouts->Cleared, 1);
  EXPECT_EQ(Blocks->Calls, (std::vector<std::string>{"clear", "arrows"}));
  EXPECT_TRUE(Doc->LastCommand().empty());
  // The counter restarts at 512, or just above the identifiers the drawing
  // still holds: here the parts installed after construction and the
  // entity the stand-in layouts keep.
  EXPECT_GT(Doc->HighestContentID(), 512);
  EXPECT_EQ(Doc->IDSeed(), Doc->HighestContentID());
}

// A new drawing made of a document that handed out many identifiers starts
// its counter again at 512 when nothing it keeps holds a higher one.
TEST(VxDocument, ClearRestartsTheCounterAboveWhatTheDrawingHolds) {
  TVxDocument Doc;
  for (int I = 0; I < 1000; ++I) Doc.NextID();
  EXPECT_TRUE(Doc.Clear());
  // The items the tables made again and the arrowhead blocks hold
  // identifiers handed out after 1512: the counter stays above them.
  EXPECT_GE(Doc.IDSeed(), Doc.HighestContentID());
  EXPECT_GE(Doc.IDSeed(), 512);
  TVxDocument Fresh;
  EXPECT_GE(Fresh.IDSeed(), Fresh.HighestContentID());
  // A stray object registered outside the drawing does not hold the
  // counter up.
  TTestItem A;
  Fresh.RegisterObject(&A);
  EXPECT_TRUE(Fresh.ResetIDs());
  EXPECT_EQ(Fresh.IDSeed(), std::max(512, Fresh.HighestContentID()));
}

TEST_F(VxDocumentParts, LayersStatusMarksUnusedLayers) {
  TTestItem* L2 = Layers->Add(std::make_unique<TTestItem>("L2"));
  TTestItem* L3 = Layers->Add(std::make_unique<TTestItem>("L3"));
  AddEntity()->SetLayer(L2);
  // L3 is used only inside a block insert's children, in a block.
  auto Insert = std::make_unique<TTestInsert>();
  Insert->Children.push_back(std::make_unique<TTestEntity>());
  Insert->Children.back()->SetLayer(L3);
  Blocks->Entities.push_back(std::move(Insert));
  Layers->SetActiveIndex(1);  // "Layer1", used by nothing
  Doc->UpdateLayersStatus();
  EXPECT_EQ(Layers->GetItem(0)->Status(), 0u);  // layer "0" never gets bit 2
  EXPECT_EQ(Layers->GetItem(1)->Status(), 3u);
  EXPECT_EQ(L2->Status(), 0u);
  EXPECT_EQ(L3->Status(), 0u);
}

TEST_F(VxDocumentParts, LineTypesStatusComparesNamesIgnoringCase) {
  for (const char* N : {"ByBlock", "Continuous", "Dashed", "Center", "Hidden"})
    LineTypes->Add(std::make_unique<TTestItem>(N));
  // Items 0..3 are never tested: "0", "Layer1", "ByBlock", "Continuous".
  TTestEntity* E = AddEntity();
  E->LineType()->SetName("DASHED");
  auto Insert = std::make_unique<TTestInsert>();
  Insert->Children.push_back(std::make_unique<TTestEntity>());
  Insert->Children.back()->LineType()->SetName("center");
  Blocks->Entities.push_back(std::move(Insert));
  Doc->UpdateLineTypesStatus();
  EXPECT_EQ(LineTypes->GetItemByName("Dashed")->Status(), 0u);
  EXPECT_EQ(LineTypes->GetItemByName("Center")->Status(), 0u);
  EXPECT_EQ(LineTypes->GetItemByName("Hidden")->Status(), 2u);
  EXPECT_EQ(LineTypes->GetItem(2)->Status(), 0u);
  EXPECT_EQ(LineTypes->GetItem(0)->Status(), 1u);
}

TEST_F(VxDocumentParts, BlockEntitiesChangeRefreshesEveryInsert) {
  TTestBlock Block;
  Block.SetDocument(Doc.get(), true);
  Doc->RegisterObject(&Block);
  auto* A = static_cast<TTestInsert*>(Model->Entities->Add(std::make_unique<TTestInsert>()));
  AddEntity();
  auto* B = static_cast<TTestInsert*>(Model->Entities->Add(std::make_unique<TTestInsert>()));
  Doc->BeginUndoGroup("block");
  ASSERT_TRUE(Block.BeforeModify("Entities"));
  Block.AfterModify("Entities");
  EXPECT_EQ(Undo->Depth(), 1);
  Doc->EndUndoGroup();
  EXPECT_EQ(A->Updates, 1);
  EXPECT_EQ(B->Updates, 1);
  // The block's own record and one record per insert, in one group.
  EXPECT_EQ(Undo->UndoGroup(Undo->GetUndoCount() - 1)->ItemCount(), 3);
  // Another property of the block refreshes nothing.
  Block.BeforeModify("Name");
  Block.AfterModify("Name");
  EXPECT_EQ(A->Updates, 1);
}

// ---------------------------------------------------------------------------
// Command dispatch

class VxDispatch : public TVxDocFixture {
 protected:
  void SetUp() override {
    TVxDocFixture::SetUp();
    TVxActions* A = Doc->Actions();
    A->RegisterAction("_line", &Line);
    A->RegisterAction("_l", &Line);
    A->RegisterAction("_circle", &Circle);
    A->RegisterAction("_zoom", &Zoom);
    A->RegisterAction("_boom", &Boom);
    A->RegisterAction("_peek", &Peek);
    LineWeights.IsDialogAction = true;
    A->RegisterAction("_lweight", &LineWeights);
    A->RegisterAction("_lineweight", &LineWeights);
  }

  TVxActionClass Line{"line", false, nullptr};
  TVxActionClass Circle{"circle", false, nullptr};
  TVxActionClass Zoom{"zoom", true, nullptr};
  TVxActionClass Boom{"boom", false, nullptr};
  TVxActionClass Peek{"'peek", false, nullptr};
  TVxActionClass LineWeights{"lweight", false, nullptr};
};

TEST_F(VxDispatch, WordInCapitalsWithBlanksRunsTheCommand) {
  EXPECT_TRUE(Doc->ExecCommand("  LINE  "));
  EXPECT_EQ(CmdLine.Log, (std::vector<std::string>{"命令: line"}));
  EXPECT_EQ(Model->Started, (std::vector<std::string>{"line()"}));
  EXPECT_EQ(Doc->LastCommand(), "line");
}

TEST_F(VxDispatch, ShortFormEchoesTheCommandName) {
  EXPECT_TRUE(Doc->ExecCommand("l"));
  EXPECT_EQ(CmdLine.Log, (std::vector<std::string>{"命令: l", "line"}));
  EXPECT_EQ(Doc->LastCommand(), "line");
}

TEST_F(VxDispatch, ViewCommandStacksOverTheRunningCommand) {
  ASSERT_TRUE(Doc->ExecCommand("line"));
  int Cancels = Model->Cancels;
  EXPECT_TRUE(Doc->ExecCommand("zoom 2x"));
  EXPECT_EQ(Model->Cancels, Cancels);
  EXPECT_EQ(Model->Stack.size(), 2u);
  EXPECT_EQ(Model->Started.back(), "zoom(2x)");
  EXPECT_EQ(Doc->LastCommand(), "line");
  // A transparent command too.
  EXPECT_TRUE(Doc->ExecCommand("peek"));
  EXPECT_EQ(Model->Stack.size(), 3u);
  EXPECT_EQ(Doc->LastCommand(), "line");
}

TEST_F(VxDispatch, ArgumentsArriveInLowerCase) {
  EXPECT_TRUE(Doc->ExecCommand("circle   2P "));
  EXPECT_EQ(Model->Started.back(), "circle(2p)");
}

TEST_F(VxDispatch, UnknownWordLogsTheCallersText) {
  EXPECT_FALSE(Doc->ExecCommand(" Foo "));
  EXPECT_EQ(CmdLine.Log, (std::vector<std::string>{"未知命令\" Foo \"."}));
  std::vector<std::pair<std::string, int>> Prompts;
  Doc->OnPrompt = [&](TVxObject*, const std::string& T, TVxPromptKind K) {
    Prompts.push_back({T, K});
  };
  EXPECT_FALSE(Doc->ExecCommand("foo"));
  ASSERT_EQ(Prompts.size(), 1u);
  EXPECT_EQ(Prompts[0].first, "未知命令\"foo\".");
  EXPECT_EQ(Prompts[0].second, pkLog);
}

TEST_F(VxDispatch, RunningCommandIsNotStartedAgain) {
  ASSERT_TRUE(Doc->ExecCommand("line"));
  CmdLine.Log.clear();
  EXPECT_FALSE(Doc->ExecCommand("line"));
  EXPECT_TRUE(CmdLine.Log.empty());
  EXPECT_EQ(Model->Stack.size(), 1u);
}

TEST_F(VxDispatch, CommandLineTextRoad) {
  Doc->CmdLineUserText(&CmdLine, "");  // Enter while idle: nothing
  EXPECT_TRUE(Model->Started.empty());
  EXPECT_TRUE(CmdLine.Log.empty());
  Doc->CmdLineUserText(&CmdLine, "line");
  EXPECT_EQ(Model->Stack.size(), 1u);
  Doc->CmdLineUserText(&CmdLine, "10,10");
  EXPECT_EQ(Model->Texts, (std::vector<std::string>{"10,10"}));
  Doc->CmdLineUserText(&CmdLine, "*");
  EXPECT_TRUE(Model->Stack.empty());
  Doc->LayoutActionChanged(Model);
  EXPECT_EQ(CmdLine.Prompt, "命令");
}

TEST_F(VxDispatch, UndoWordCancelsFirst) {
  ASSERT_TRUE(Doc->ExecCommand("line"));
  EXPECT_FALSE(Doc->ExecCommand("_undo"));  // nothing to undo
  EXPECT_TRUE(Model->Stack.empty());
  EXPECT_FALSE(Doc->ExecCommand("redo"));
  AddEntity()->SetLineWeight(2);
  EXPECT_TRUE(Doc->ExecCommand("UNDO"));
  EXPECT_TRUE(Doc->ExecCommand("_redo"));
}

TEST_F(VxDispatch, DialogCommandOpensOverTheRunningCommandAndLogsNothing) {
  ASSERT_TRUE(Doc->ExecCommand("line"));
  CmdLine.Log.clear();
  const int Cancels = Model->Cancels;
  for (bool Answer : {false, true}) {
    Model->DialogAnswer = Answer;
    EXPECT_EQ(Doc->ExecCommand(Answer ? "_LWEIGHT" : "lineweight"), Answer);
    EXPECT_EQ(Model->Started.back(), "lweight()");
    // Remembered whatever the dialog answered.
    EXPECT_EQ(Doc->LastCommand(), "lweight");
  }
  EXPECT_TRUE(CmdLine.Log.empty());
  EXPECT_EQ(Model->Cancels, Cancels);
  EXPECT_EQ(Model->Stack.size(), 1u);
  EXPECT_EQ(Undo->Depth(), 1);  // the line command's level only
}

TEST_F(VxDispatch, ThrowingStartClosesItsUndoGroup) {
  TTestEntity* E = AddEntity();
  Doc->OnBeforeObjectModify = nullptr;
  EXPECT_THROW(Doc->ExecCommand("boom"), EVxError);
  EXPECT_EQ(Undo->Depth(), 0);
  EXPECT_EQ(Undo->CurrentGroup(), nullptr);
  // Changes afterwards are undo steps of their own again.
  E->SetLineWeight(8);
  EXPECT_TRUE(Doc->Undo());
  EXPECT_EQ(E->LineWeight(), -1);
}

TEST(VxCheckCommandName, EchoRule) {
  struct TCase {
    const char* Name;
    const char* Word;
    bool Echo;
    bool Transparent;
  } Cases[] = {
      {"line", "line", false, false},  {"line", "l", true, false},  {"line", "_line", false, false},
      {"_line", "line", false, false}, {"'zoom", "z", true, true},  {"'zoom", "zoom", false, true},
      {"", "x", false, false},         {"__x", "ax", false, false}, {"_", "a", true, false},
  };
  for (const auto& C : Cases) {
    bool Transparent = !C.Transparent;
    EXPECT_EQ(CheckCommandName(C.Name, C.Word, Transparent), C.Echo) << C.Name << " " << C.Word;
    EXPECT_EQ(Transparent, C.Transparent) << C.Name;
  }
}

TEST(VxActionRegistry, LookupInLowerCaseAndRegistrars) {
  static TVxActionClass Move{"move", false, nullptr};
  TVxActions::ClearRegistrars();
  TVxActions::AddRegistrar([](TVxActions& A) { A.RegisterAction("_MOVE", &Move); });
  TVxDocument Doc;
  TVxActions::ClearRegistrars();
  EXPECT_EQ(Doc.Actions()->FindActionClass("_Move"), &Move);
  EXPECT_EQ(Doc.Actions()->FindActionClass("move"), nullptr);
}

TEST(VxDocument, NewDocumentHoldsItsTextStyles) {
  TVxDocument Doc;
  ASSERT_NE(Doc.TextStyles(), nullptr);
  EXPECT_EQ(Doc.TextStyles()->Standard()->Name(), "Standard");
  EXPECT_GE(Doc.TextStyles()->IndexOfName("TTF"), 0);
}

// The fonts of the default styles are parsed when the program first needs
// them; new, cleared and loaded documents share them instead of reading the
// font files again.
TEST(VxDocument, DocumentsShareTheirParsedFonts) {
  TVxDocument First;
  TVxTextStyle* Standard = First.TextStyles()->Standard();
  ASSERT_TRUE(Standard->Shx() && Standard->Shx()->Font() && Standard->Shx()->BigFont())
      << "the fonts folder should hold txt.shx and gbcbig.shx";
  const int64_t Parsed = ShxFontFilesParsed();

  TVxDocument Second;
  Second.Clear();
  TMemoryStreamEx Native(VxNativeFileBlockSize);
  First.SaveToStream(Native);
  Native.SetPosition(0);
  Second.LoadFromStream(Native);
  TVxXMLDocument Xml;
  First.SaveToXml(Xml.Root());
  Second.LoadFromXml(Xml.Root());
  EXPECT_EQ(ShxFontFilesParsed(), Parsed);
  const TVxShx* Loaded = Second.TextStyles()->Standard()->Shx();
  ASSERT_TRUE(Loaded);
  EXPECT_EQ(Loaded->Font(), Standard->Shx()->Font());
  EXPECT_EQ(Loaded->BigFont(), Standard->Shx()->BigFont());
}

}  // namespace

namespace {

// A read into new content: the drawing stays unless the read succeeds; a
// read that succeeds leaves its content in the drawing's own tables.
TEST(VxDocument, ReadIntoNewContentKeepsTheDrawingUnlessTheReadSucceeds) {
  TVxDocument Doc;
  TVxLayers* Layers = Doc.Layers();
  TVxLineWeights* Weights = Doc.LineWeights();
  TVxLayouts* Layouts = Doc.Layouts();
  TVxBlocks* Blocks = Doc.Blocks();
  Doc.BeginUndoGroup("add");
  TVxLayer* Extra = Layers->Add(std::make_unique<TVxLayer>("Extra"));
  Doc.EndUndoGroup();
  ASSERT_NE(Extra, nullptr);
  const int32_t Undos = Doc.UndoRedo()->GetUndoCount();
  ASSERT_GT(Undos, 0);
  const int32_t Seed = Doc.IDSeed(), Registered = Doc.RegisteredCount(), ExtraID = Extra->ID();

  for (const bool Throw : {false, true}) {
    SCOPED_TRACE(Throw ? "raised" : "refused");
    const auto Read = [&] {
      // The read fills new tables, layouts and blocks.
      EXPECT_NE(Doc.Layers(), Layers);
      EXPECT_NE(Doc.Layouts(), Layouts);
      EXPECT_NE(Doc.Blocks(), Blocks);
      EXPECT_EQ(Doc.Layers()->GetItemByName("Extra"), nullptr);
      Doc.Layers()->Add(std::make_unique<TVxLayer>("Read"));
      Doc.LineWeights()->SetActive(30);
      if (Throw) throw EVxError("broken");
      return false;
    };
    if (Throw)
      EXPECT_THROW(Doc.ReadIntoNewContent(Read), EVxError);
    else
      EXPECT_FALSE(Doc.ReadIntoNewContent(Read));
    EXPECT_EQ(Doc.Layers(), Layers);
    EXPECT_EQ(Doc.LineWeights(), Weights);
    EXPECT_EQ(Doc.Layouts(), Layouts);
    EXPECT_EQ(Doc.Blocks(), Blocks);
    EXPECT_EQ(Layers->GetItemByName("Read"), nullptr);
    EXPECT_EQ(Layers->GetItemByName("Extra"), Extra);
    EXPECT_NE(Weights->GetActiveWeight(), 30);
    EXPECT_EQ(Doc.FindObject(ExtraID), Extra);
    EXPECT_EQ(Doc.IDSeed(), Seed);
    EXPECT_EQ(Doc.RegisteredCount(), Registered);
    EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Undos);
  }

  TVxLayer* Read = nullptr;
  ASSERT_TRUE(Doc.ReadIntoNewContent([&] {
    Read = Doc.Layers()->Add(std::make_unique<TVxLayer>("Read"));
    Doc.Layers()->SetActiveObject(Read);
    Doc.LineWeights()->SetActive(30);
    return true;
  }));
  // The drawing's tables hold what was read; layouts and blocks are the
  // read ones.
  EXPECT_EQ(Doc.Layers(), Layers);
  EXPECT_EQ(Doc.LineWeights(), Weights);
  EXPECT_EQ(Layers->GetItemByName("Extra"), nullptr);
  ASSERT_EQ(Layers->GetItemByName("Read"), Read);
  EXPECT_EQ(Read->Owner(), Layers);
  EXPECT_EQ(Layers->Active(), Read);
  EXPECT_EQ(Weights->GetActiveWeight(), 30);
  EXPECT_EQ(Doc.FindObject(Read->ID()), Read);
  EXPECT_EQ(Doc.FindObject(Layers->ID()), Layers);
  EXPECT_EQ(Doc.FindObject(Doc.Layouts()->ID()), Doc.Layouts());
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), 0);
  // The tables still tell the document, and their changes are recorded.
  int32_t Added = 0;
  Doc.OnLayerAdd = [&](TVxObject*, TVxLayer*) { ++Added; };
  Doc.BeginUndoGroup("add");
  Layers->Add(std::make_unique<TVxLayer>("After"));
  Doc.EndUndoGroup();
  EXPECT_EQ(Added, 1);
  ASSERT_TRUE(Doc.Undo());
  EXPECT_EQ(Layers->GetItemByName("After"), nullptr);
  EXPECT_EQ(Layers->GetItemByName("Read"), Read);
}

// A box that counts the boxes alive.
class TCountedBox : public TVxBoxDouble {
 public:
  TCountedBox() { ++Alive; }
  ~TCountedBox() override { --Alive; }
  static inline int Alive = 0;
};

// The drawing a read replaces is freed by the read unless the document was
// asked to keep it; kept, it lives until it is freed, by the next read, a
// clear or the document's end.
TEST(VxDocument, ADrawingAReadReplacesIsKeptOnlyUntilFreed) {
  enum TFree { fByRead, fAsked, fByNextRead, fByClear, fByEnd };
  for (const TFree How : {fByRead, fAsked, fByNextRead, fByClear, fByEnd}) {
    SCOPED_TRACE(How);
    auto Doc = std::make_unique<TVxDocument>();
    auto AddBoxes = [&](int N) {
      auto* List = static_cast<TVxEntities*>(Doc->GetModelLayout()->GetEntities());
      for (int I = 0; I < N; ++I) List->Add(std::make_unique<TCountedBox>());
    };
    AddBoxes(3);
    ASSERT_EQ(TCountedBox::Alive, 3);
    Doc->SetKeepReplacedContent(How != fByRead);
    ASSERT_TRUE(Doc->ReadIntoNewContent([&] {
      AddBoxes(1);
      return true;
    }));
    Doc->SetKeepReplacedContent(false);
    EXPECT_EQ(TCountedBox::Alive, How == fByRead ? 1 : 4);
    EXPECT_EQ(static_cast<TVxEntities*>(Doc->GetModelLayout()->GetEntities())->Count(), 1);
    switch (How) {
      case fByRead: EXPECT_FALSE(Doc->FreeReplacedContent()); break;
      case fAsked:
        EXPECT_TRUE(Doc->FreeReplacedContent());
        EXPECT_FALSE(Doc->FreeReplacedContent());
        break;
      case fByNextRead: ASSERT_TRUE(Doc->ReadIntoNewContent([] { return true; })); break;
      case fByClear: Doc->Clear(); break;
      case fByEnd: Doc.reset(); break;
    }
    EXPECT_EQ(TCountedBox::Alive, How == fByRead || How == fAsked ? 1 : 0);
    Doc.reset();
    EXPECT_EQ(TCountedBox::Alive, 0);
  }
}

// Every road that frees a whole drawing takes its entities (those of its
// blocks and those its undo history keeps too) and leaves the document's
// identifiers as they were before the drawing came in; a read that fails
// leaves the drawing, its identifiers and its undo history whole.
TEST(VxDocument, AFreedDrawingTakesItsEntitiesAndLeavesTheRegistryWhole) {
  enum TRoad { rKeptAside, rByRead, rFailedRead, rThrowingRead, rClear, rEnd };
  for (const TRoad Road : {rKeptAside, rByRead, rFailedRead, rThrowingRead, rClear, rEnd}) {
    SCOPED_TRACE(Road);
    auto Doc = std::make_unique<TVxDocument>();
    auto ModelList = [&] {
      return static_cast<TVxEntities*>(Doc->GetModelLayout()->GetEntities());
    };
    auto Block = std::make_unique<TVxBlock>();
    Block->SetName("Parts");
    TVxBlock* B = Block.get();
    ASSERT_TRUE(Doc->Blocks()->Add(Block));
    std::vector<std::pair<int32_t, TVxObject*>> Old;
    for (TVxEntities* List : {ModelList(), B->Entities()})
      for (int I = 0; I < 3; ++I) {
        auto Box = std::make_unique<TCountedBox>();
        TCountedBox* Raw = Box.get();
        List->Add(std::move(Box));
        if (List == ModelList()) {
          ASSERT_EQ(Doc->FindObject(Raw->ID()), Raw);
          Old.emplace_back(Raw->ID(), Raw);
        }
      }
    // One box erased: the undo history keeps it.
    Doc->BeginUndoGroup("erase");
    ASSERT_TRUE(ModelList()->Remove(static_cast<TVxEntity*>(Old[0].second)));
    Doc->EndUndoGroup();
    ASSERT_EQ(TCountedBox::Alive, 6);
    // Listeners of the drawing's list hear nothing of a drawing freed whole.
    int32_t Heard = 0;
    ModelList()->OnChanged() = [&](TVxObject*, const std::string&) { ++Heard; };
    Doc->GetModelLayout()->OnRemoveEntities = [&](TVxObject*, const TVxObjectArray&) { ++Heard; };
    const int32_t Registered = Doc->RegisteredCount();
    const int32_t Seed = Doc->IDSeed();

    TCountedBox* Read = nullptr;
    auto ReadOne = [&](bool Ok) {
      return [&, Ok] {
        auto Box = std::make_unique<TCountedBox>();
        Read = Box.get();
        ModelList()->Add(std::move(Box));
        if (Road == rThrowingRead) throw EVxError("broken");
        return Ok;
      };
    };
    switch (Road) {
      case rKeptAside:
        Doc->SetKeepReplacedContent(true);
        ASSERT_TRUE(Doc->ReadIntoNewContent(ReadOne(true)));
        Doc->SetKeepReplacedContent(false);
        EXPECT_EQ(TCountedBox::Alive, 6);  // the erased one went with the history
        EXPECT_TRUE(Doc->FreeReplacedContent());
        break;
      case rByRead: ASSERT_TRUE(Doc->ReadIntoNewContent(ReadOne(true))); break;
      case rFailedRead: ASSERT_FALSE(Doc->ReadIntoNewContent(ReadOne(false))); break;
      case rThrowingRead: EXPECT_THROW(Doc->ReadIntoNewContent(ReadOne(true)), EVxError); break;
      case rClear: Doc->Clear(); break;
      case rEnd: Doc.reset(); break;
    }
    EXPECT_EQ(Heard, 0);
    if (Road == rEnd) {
      EXPECT_EQ(TCountedBox::Alive, 0);
      continue;
    }
    if (Road == rFailedRead || Road == rThrowingRead) {
      EXPECT_EQ(TCountedBox::Alive, 6);
      EXPECT_EQ(Doc->RegisteredCount(), Registered);
      EXPECT_EQ(Doc->IDSeed(), Seed);
      for (size_t I = 1; I < Old.size(); ++I)
        EXPECT_EQ(Doc->FindObject(Old[I].first), Old[I].second);
      ASSERT_TRUE(Doc->Undo());
      EXPECT_EQ(ModelList()->Count(), 3);
      EXPECT_EQ(Doc->FindObject(Old[0].first), Old[0].second);
    } else {
      const bool Read1 = Road != rClear;
      EXPECT_EQ(TCountedBox::Alive, Read1 ? 1 : 0);
      EXPECT_EQ(ModelList()->Count(), Read1 ? 1 : 0);
      EXPECT_EQ(Doc->Blocks()->FindByName("Parts"), nullptr);
      EXPECT_FALSE(Doc->Undo());
      if (Read1) {
        EXPECT_EQ(Doc->FindObject(Read->ID()), Read);
      }
      // Nothing but objects alive answers an identifier.
      for (const auto& [ID, Gone] : Old) {
        TVxObject* Now = Doc->FindObject(ID);
        EXPECT_TRUE(Now == nullptr || Now == Read || Now->Owner()) << ID;
      }
      // A new drawing counts on from there.
      auto Box = std::make_unique<TCountedBox>();
      TCountedBox* Raw = Box.get();
      ModelList()->Add(std::move(Box));
      EXPECT_EQ(Doc->FindObject(Raw->ID()), Raw);
    }
    Doc.reset();
    EXPECT_EQ(TCountedBox::Alive, 0);
  }
}

// The XML file of a drawing without its identifiers.
std::string XmlWithoutIDs(const TVxDocument& Doc) {
  TVxXMLDocument Xml;
  Xml.SetFormatted(true);
  Doc.SaveToXml(Xml.Root());
  std::ostringstream Out;
  Xml.SaveToStream(Out);
  std::string Text = Out.str();
  for (const std::string Key : {" ID=\"", " IDSeed=\""})
    for (size_t At = Text.find(Key); At != std::string::npos; At = Text.find(Key, At))
      Text.erase(At, Text.find('"', At + Key.size()) + 1 - At);
  return Text;
}

// A new drawing is the drawing a program start gives: nothing of the drawing
// it replaces stays, neither table items nor the values of the kept ones.
TEST(VxDocument, ANewDrawingIsTheDrawingOfAProgramStart) {
  const TVxDocument Start;
  TVxDocument Doc;
  Doc.DimStyles()->Active()->SetOverallScale(10);
  ASSERT_NE(Doc.Layers()->Add(std::make_unique<TVxLayer>("Walls")), nullptr);
  ASSERT_TRUE(Doc.Layers()->SetActiveIndex(1));
  ASSERT_TRUE(Doc.Layouts()->SetActiveIndex(2));
  ASSERT_TRUE(Doc.Layouts()->AddLayout("Sheet", false));
  Doc.LineWeights()->SetActive(30);
  ASSERT_NE(XmlWithoutIDs(Doc), XmlWithoutIDs(Start));
  ASSERT_TRUE(Doc.NewDrawing());
  EXPECT_EQ(Doc.DimStyles()->Active()->OverallScale(), 1.0);
  EXPECT_EQ(XmlWithoutIDs(Doc), XmlWithoutIDs(Start));
  EXPECT_EQ(Doc.ActiveLayout(), Doc.GetModelLayout());
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), 0);
}

// Every object a drawing read from a file holds (its changes are recorded
// for undo) is held in the drawing of a program start and in a new drawing
// too, and a change of a paper layout is one undo step.
TEST(VxDocument, ANewDrawingHoldsWhatTheSameDrawingReadFromAFileHolds) {
  for (const bool New : {false, true}) {
    SCOPED_TRACE(New ? "new drawing" : "program start");
    TVxDocument Doc;
    if (New) {
      ASSERT_TRUE(Doc.Layouts()->SetActiveIndex(1));
      ASSERT_TRUE(Doc.NewDrawing());
    }
    TMemoryStream S;
    Doc.SaveToStream(S);
    S.SetPosition(0);
    TVxDocument Read;
    Read.LoadFromStream(S);
    int32_t Held = 0;
    for (int32_t ID = 0; ID <= Read.IDSeed(); ++ID) {
      const TVxObject* R = Read.FindObject(ID);
      if (!R) continue;
      ++Held;
      const TVxObject* Own = Doc.FindObject(ID);
      ASSERT_NE(Own, nullptr) << ID << " " << R->ClassName();
      EXPECT_EQ(Own->ClassName(), R->ClassName()) << ID;
    }
    EXPECT_GT(Held, 40);

    TVxLayout* Paper = Doc.Layouts()->GetItem(1);
    ASSERT_TRUE(Doc.Layouts()->SetActiveItem(Paper));
    const int32_t Steps = Doc.UndoRedo()->GetUndoCount();
    Paper->SetName("Plan");
    EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Steps + 1);
    ASSERT_TRUE(Doc.Undo());
    EXPECT_EQ(Paper->Name(), "布局1");
  }
}

}  // namespace
