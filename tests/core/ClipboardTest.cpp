// The in-process clipboard: copies keep their own tables, a paste maps the
// references by name (adding what the drawing lacks), pastes are
// independent, a new drawing keeps it and reading a drawing empties it, cut
// is one undo step and never takes a viewport frame.
#include <gtest/gtest.h>

#include "DocFileTestUtil.h"
#include "EntityTestDoubles.h"
#include "StyledBoxDouble.h"
#include "ViewportTestDoubles.h"
#include "VxBlocks.h"
#include "VxCCP.h"
#include "VxDrawingRoads.h"
#include "VxLayers.h"

using namespace docfile_test;

class ClipboardTest : public EntityDocFixture {
 protected:
  TTestBox* AddBox(double X, TVxLayer* Layer) {
    auto B = MakeBox(X, 0, X + 1, 1);
    B->SetDocument(Doc.get(), false);
    B->SetLayer(Layer);
    TTestBox* Raw = B.get();
    std::unique_ptr<TVxObject> Obj = std::move(B);
    EXPECT_TRUE(Model->AddEntity(Obj));
    return Raw;
  }
  TVxLayer* AddLayer(const std::string& Name, bool Lock = false) {
    auto L = std::make_unique<TVxLayer>();
    L->SetName(Name);
    L->SetLock(Lock);
    return Doc->Layers()->Add(std::move(L));
  }
  std::vector<std::unique_ptr<TVxObject>> Paste() {
    std::vector<std::unique_ptr<TVxObject>> Out;
    Doc->GetEntities(Out);
    return Out;
  }
};

TEST_F(ClipboardTest, NothingSelectedCopiesNothing) {
  EXPECT_FALSE(Doc->Copy());
  EXPECT_FALSE(Doc->Cut());
  EXPECT_TRUE(Paste().empty());
}

TEST_F(ClipboardTest, PasteReAddsADeletedLayerWithItsProperties) {
  TVxLayer* Walls = AddLayer("Walls", true);
  Walls->SetLineWeight(50);
  TTestBox* Box = AddBox(0, Walls);
  ASSERT_TRUE(Model->SelectEntity(Box));
  ASSERT_TRUE(Doc->Copy());
  const int32_t Before = Doc->Layers()->Count();
  Doc->BeginUndoGroup("purge");
  ASSERT_TRUE(Model->EraseSelection());
  ASSERT_TRUE(Doc->Layers()->Remove(Walls));
  Doc->EndUndoGroup();
  // The history that kept the layer goes too: nothing may point at it.
  Doc->UndoRedo()->Clear();
  ASSERT_EQ(Doc->Layers()->GetItemByName("Walls"), nullptr);

  Doc->BeginUndoGroup("paste");
  auto Pasted = Paste();
  Doc->EndUndoGroup();
  ASSERT_EQ(Pasted.size(), 1u);
  TVxLayer* Back = Doc->Layers()->GetItemByName("walls");
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Doc->Layers()->Count(), Before);
  EXPECT_TRUE(Back->Lock());
  EXPECT_EQ(Back->LineWeight(), 50);
  EXPECT_TRUE(Doc->IsObjectHeld(Back));
  auto* E = dynamic_cast<TTestBox*>(Pasted[0].get());
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Layer(), Back);
  EXPECT_EQ(E->Box.X1, 0);
  // The layer's addition is undone with the paste.
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(Doc->Layers()->GetItemByName("Walls"), nullptr);
}

TEST_F(ClipboardTest, StylesMapByNameAndComeBackWhenDeleted) {
  RegisterStyledBox(Classes);
  auto T = std::make_unique<TVxTextStyle>();
  T->SetName("Notes");
  TVxTextStyle* Notes = Doc->TextStyles()->Add(std::move(T));
  ASSERT_NE(Notes, nullptr);
  auto B = std::make_unique<TStyledBox>();
  B->SetDocument(Doc.get(), false);
  B->SetTextStyle(Notes);
  B->SetDimStyle(Doc->DimStyles()->Standard());
  TStyledBox* Raw = B.get();
  std::unique_ptr<TVxObject> Obj = std::move(B);
  ASSERT_TRUE(Model->AddEntity(Obj));
  ASSERT_TRUE(Model->SelectEntity(Raw));
  ASSERT_TRUE(Doc->Copy());
  // The clipboard copy refers to the clipboard's own styles.
  auto* Held = dynamic_cast<TStyledBox*>(Doc->Clipboard()->Entity(0));
  ASSERT_NE(Held, nullptr);
  EXPECT_EQ(Held->TextStyle(), Doc->Clipboard()->TextStyles()->GetItemByName("Notes"));
  EXPECT_NE(Held->TextStyle(), Notes);
  ASSERT_TRUE(Model->EraseSelection());
  ASSERT_TRUE(Doc->TextStyles()->Remove(Notes));
  Doc->UndoRedo()->Clear();
  ASSERT_EQ(Doc->TextStyles()->GetItemByName("Notes"), nullptr);
  auto Pasted = Paste();
  ASSERT_EQ(Pasted.size(), 1u);
  auto* P = dynamic_cast<TStyledBox*>(Pasted[0].get());
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->TextStyle(), Doc->TextStyles()->GetItemByName("notes"));
  EXPECT_NE(P->TextStyle(), nullptr);
  EXPECT_EQ(P->DimStyle(), Doc->DimStyles()->Standard());
}

TEST_F(ClipboardTest, TwoPastesGiveIndependentEntities) {
  TVxLayer* Walls = AddLayer("Walls");
  ASSERT_TRUE(Model->SelectEntity(AddBox(0, Walls)));
  ASSERT_TRUE(Model->SelectEntity(AddBox(5, nullptr)));
  ASSERT_TRUE(Doc->Copy());
  auto First = Paste();
  auto Second = Paste();
  ASSERT_EQ(First.size(), 2u);
  ASSERT_EQ(Second.size(), 2u);
  for (size_t I = 0; I < 2; ++I) EXPECT_NE(First[I].get(), Second[I].get());
  auto* A = static_cast<TTestBox*>(First[0].get());
  A->Move(10, 0);
  EXPECT_EQ(static_cast<TTestBox*>(Second[0].get())->Box.X1, 0);
  EXPECT_EQ(A->Layer(), Walls);
  // An entity without a layer takes the active one.
  EXPECT_EQ(static_cast<TTestBox*>(Second[1].get())->Layer(), Doc->Layers()->Active());
  First.clear();
  EXPECT_EQ(Paste().size(), 2u);
}

TEST_F(ClipboardTest, ReadingADrawingEmptiesIt) {
  ASSERT_TRUE(Model->SelectEntity(AddBox(0, nullptr)));
  ASSERT_TRUE(Doc->Copy());
  TMemoryStream S;
  TVxDocument Other;
  Other.SaveToStream(S);
  S.SetPosition(0);
  Doc->LoadFromStream(S);
  EXPECT_TRUE(Paste().empty());
  EXPECT_EQ(Doc->Clipboard()->EntityCount(), 0);
}

// Copied in the drawing a program start gives, a box on a layer of its own
// with a text style of its own is pasted into the same drawing and into a
// new one (File > New, which lacks the layer and the style: the paste adds
// them with the properties they had); a drawing read from a file empties
// the clipboard.
TEST_F(ClipboardTest, ANewDrawingKeepsTheCopiesAReadEmptiesThem) {
  RegisterStyledBox(Classes);
  for (TVxDrawingRoad Road : VxDrawingRoads) {
    SCOPED_TRACE(VxDrawingRoadName(Road));
    Doc = std::make_unique<TVxDocument>();
    Model = Doc->GetModelLayout();
    TVxLayer* Walls = AddLayer("Walls", true);
    Walls->SetLineWeight(50);
    TVxColor Red;
    Red.SetIndexColor(1);
    Walls->SetColor(&Red);
    TVxLineType Dashed;
    Dashed.SetName("Dashed");
    Dashed.SetValue(TSingleDynArray{1.0f, -0.5f});
    Walls->SetLineType(&Dashed);
    auto T = std::make_unique<TVxTextStyle>();
    T->SetName("Notes");
    T->SetWidthFactor(0.75);
    TVxTextStyle* Notes = Doc->TextStyles()->Add(std::move(T));
    auto B = std::make_unique<TStyledBox>();
    B->SetDocument(Doc.get(), false);
    B->Box = TRect2D{2, 3, 4, 5};
    B->SetLayer(Walls);
    B->SetTextStyle(Notes);
    TStyledBox* Raw = B.get();
    std::unique_ptr<TVxObject> Obj = std::move(B);
    ASSERT_TRUE(Model->AddEntity(Obj));
    ASSERT_TRUE(Model->SelectEntity(Raw));
    ASSERT_TRUE(Doc->Copy());

    VxTakeDrawingRoad(*Doc, Road);
    if (Road == TVxDrawingRoad::NewDrawing) {
      ASSERT_EQ(Doc->Layers()->GetItemByName("Walls"), nullptr);
      ASSERT_EQ(Doc->TextStyles()->GetItemByName("Notes"), nullptr);
    }
    Doc->BeginUndoGroup("pasteclip");
    auto Pasted = Paste();
    Doc->EndUndoGroup();
    if (Road == TVxDrawingRoad::ReadFromFile) {
      EXPECT_TRUE(Pasted.empty());
      EXPECT_EQ(Doc->Clipboard()->EntityCount(), 0);
      continue;
    }
    ASSERT_EQ(Pasted.size(), 1u);
    auto* P = dynamic_cast<TStyledBox*>(Pasted[0].get());
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->Box.X1, 2);
    EXPECT_EQ(P->Box.Y2, 5);
    TVxLayer* Layer = Doc->Layers()->GetItemByName("walls");
    ASSERT_NE(Layer, nullptr);
    EXPECT_EQ(P->Layer(), Layer);
    EXPECT_TRUE(Doc->IsObjectHeld(Layer));
    EXPECT_TRUE(Layer->Lock());
    EXPECT_EQ(Layer->LineWeight(), 50);
    EXPECT_EQ(Layer->Color()->IndexColor(), 1);
    EXPECT_EQ(Layer->LineType()->Name(), "Dashed");
    EXPECT_EQ(Layer->LineType()->Value(), (TSingleDynArray{1.0f, -0.5f}));
    TVxTextStyle* Style = Doc->TextStyles()->GetItemByName("notes");
    ASSERT_NE(Style, nullptr);
    EXPECT_EQ(P->TextStyle(), Style);
    EXPECT_EQ(Style->WidthFactor(), 0.75);
    // The additions are part of the paste's undo step.
    if (Road == TVxDrawingRoad::NewDrawing) {
      Pasted.clear();
      ASSERT_TRUE(Doc->Undo());
      EXPECT_EQ(Doc->Layers()->GetItemByName("Walls"), nullptr);
      EXPECT_EQ(Doc->TextStyles()->GetItemByName("Notes"), nullptr);
    }
    // The clipboard still holds the copy.
    EXPECT_EQ(Paste().size(), 1u);
  }
}

TEST_F(ClipboardTest, CutIsOneUndoStep) {
  AddBox(0, nullptr);
  TTestBox* Middle = AddBox(2, nullptr);
  AddBox(4, nullptr);
  ASSERT_TRUE(Model->SelectEntity(Middle));
  Doc->BeginUndoGroup("cutclip");
  ASSERT_TRUE(Doc->Cut());
  Doc->EndUndoGroup();
  EXPECT_EQ(List->Count(), 2);
  EXPECT_TRUE(Model->GetSelectedList().empty());
  ASSERT_TRUE(Doc->Undo());
  ASSERT_EQ(List->Count(), 3);
  EXPECT_EQ(List->GetItem(1), Middle);
  EXPECT_EQ(Paste().size(), 1u);
}

TEST(ClipboardFrame, CutNeverTakesTheViewportFrame) {
  TPaperScene S;
  auto* Frame = static_cast<TVxEntity*>(S.VP->Frame());
  TPtBox* Box = S.AddBox(S.PaperList(), TRect2D{10, 10, 20, 20}, clGreen);
  ASSERT_TRUE(S.Paper->SelectEntity(Frame));
  ASSERT_TRUE(S.Paper->SelectEntity(Box));
  ASSERT_TRUE(S.Doc->Cut());
  EXPECT_EQ(S.PaperList()->Count(), 0);
  EXPECT_EQ(S.VP->Frame(), Frame);
  EXPECT_EQ(S.Doc->Clipboard()->EntityCount(), 1);
  // The frame alone is nothing to cut.
  ASSERT_TRUE(S.Paper->SelectEntity(Frame));
  EXPECT_FALSE(S.Doc->Cut());
  EXPECT_EQ(S.VP->Frame(), Frame);
  Frame->Move(1, 1);  // still a live object
  EXPECT_EQ(S.Doc->Clipboard()->EntityCount(), 1);
}
