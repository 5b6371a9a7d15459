// The properties panel: class groups and the selection box, the document
// shown when nothing is selected, one undo group per value change; and in
// the main window: the panel and the property boxes follow the selection,
// two lines on different layers show and take one layer in one undo step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDockWidget>
#include <QImage>
#include <QPixmap>
#include <QToolButton>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "VxCircle.h"
#include "VxColors.h"
#include "VxDimRotated.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "VxHatch.h"
#include "VxLayers.h"
#include "VxLineTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxMainWindow.h"
#include "VxProgram.h"
#include "VxPropDocEditors.h"
#include "VxPropInspector.h"
#include "VxPropsPanel.h"
#include "VxTableCombos.h"
#include "VxText.h"
#include "VxUndo.h"

namespace {

std::vector<std::string> BoxTexts(QComboBox* Box) {
  std::vector<std::string> R;
  for (int i = 0; i < Box->count(); ++i) R.push_back(Box->itemText(i).toStdString());
  return R;
}

TVxPropertyInspectorItem* Row(TPropsForm& P, const std::string& Path) {
  return P.Inspector()->FindItemByPath(Path);
}

TEST(PropsPanelTest, GroupsByClassAndShowsTheDocumentWithoutSelection) {
  RegisterEntityTypes();
  TVxDocument Doc;
  TPropsForm P;
  P.SetDocument(&Doc);
  P.ClearObjects();
  EXPECT_EQ(BoxTexts(P.SelectionBox()), (std::vector<std::string>{"No Selection"}));
  EXPECT_TRUE(P.ShowsDocument());
  ASSERT_NE(Row(P, "ActiveLayer"), nullptr);
  EXPECT_EQ(Row(P, "ActiveLayer")->Editor()->ClassType(), TVxLayerPropEditorEx::StaticClass());

  std::vector<std::unique_ptr<TVxEntity>> Owned;
  std::vector<TVxObject*> Lines, Circles;
  for (int i = 0; i < 3; ++i) {
    Owned.push_back(CreateEntity<TVxLine>(&Doc, false));
    Lines.push_back(Owned.back().get());
  }
  for (int i = 0; i < 2; ++i) {
    Owned.push_back(CreateEntity<TVxCircle>(&Doc, false));
    Circles.push_back(Owned.back().get());
  }
  P.RemoveObject(&Doc);
  std::vector<TVxObject*> All = Lines;
  All.insert(All.end(), Circles.begin(), Circles.end());
  P.AddObjects(&All);
  EXPECT_FALSE(P.ShowsDocument());
  EXPECT_EQ(BoxTexts(P.SelectionBox()),
            (std::vector<std::string>{"All  (5)", "Line  (3)", "Circle  (2)"}));
  EXPECT_EQ(P.SelectionBox()->currentIndex(), 0);
  EXPECT_EQ(P.GetObjectCount(), 5);
  EXPECT_EQ(Row(P, "StartX"), nullptr);
  // Choosing the Line entry shows the three lines only.
  P.SelectionBox()->setCurrentIndex(1);
  EXPECT_EQ(P.GetObjectCount(), 3);
  EXPECT_NE(Row(P, "StartX"), nullptr);
  P.SelectionBox()->setCurrentIndex(0);
  EXPECT_EQ(P.GetObjectCount(), 5);
  // Removing the circles leaves one class, whose own entry is selected.
  P.RemoveObjects(&Circles);
  EXPECT_EQ(BoxTexts(P.SelectionBox()), (std::vector<std::string>{"All  (3)", "Line  (3)"}));
  EXPECT_EQ(P.SelectionBox()->currentIndex(), 1);
  // The last ones gone: the document again.
  P.RemoveObjects(&Lines);
  EXPECT_EQ(BoxTexts(P.SelectionBox()), (std::vector<std::string>{"No Selection"}));
  EXPECT_TRUE(P.ShowsDocument());
  // A list of nothing but documents leaves the inspector empty.
  std::vector<TVxObject*> Docs{&Doc};
  P.AddObjects(&Docs);
  EXPECT_EQ(P.GetObjectCount(), 0);
  // The pick-mode button toggles its state.
  P.btnPickModeClick();
  EXPECT_EQ(P.PickModeButton()->property("Tag").toInt(), 1);
  P.btnPickModeClick();
  EXPECT_EQ(P.PickModeButton()->property("Tag").toInt(), 0);
}

TEST(PropsPanelTest, EveryValueChangeIsOneUndoGroupNamedAfterTheType) {
  RegisterEntityTypes();
  TVxDocument Doc;
  TVxLayer* Red = Doc.Layers()->Add(std::make_unique<TVxLayer>("Red"));
  TPropsForm P;
  P.SetDocument(&Doc);
  P.ClearObjects();
  const int32_t Before = Doc.UndoRedo()->GetUndoCount();
  Row(P, "ActiveLayer")->SetDisplayValue("Red");
  EXPECT_EQ(Doc.ActiveLayer(), Red);
  ASSERT_EQ(Doc.UndoRedo()->GetUndoCount(), Before + 1);
  EXPECT_EQ(Doc.UndoRedo()->UndoGroup(Before)->Name(), "TVxLayer");
  // A refused value closes its group all the same.
  std::vector<TVxObject*> Layer{Red};
  P.RemoveObject(&Doc);
  P.AddObjects(&Layer);
  EXPECT_THROW(Row(P, "Name")->SetDisplayValue(""), std::exception);
  EXPECT_EQ(Doc.UndoRedo()->CurrentGroup(), nullptr);
  EXPECT_TRUE(Doc.Undo());
  EXPECT_EQ(Doc.ActiveLayer(), Doc.Layers()->Standard());
}

// The main window with the program's parts, shown.
class PropsPanelWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { VxInstallProgramParts(); }
  void SetUp() override {
    VxSetDialogAnswerers([](QDialog&) { return static_cast<int>(QDialog::Rejected); }, nullptr);
    RegisterEntityTypes();
    Form = std::make_unique<TMainForm>();
    Form->show();
    QApplication::processEvents();
    Doc = Form->Document();
    Red = Doc->Layers()->Add(std::make_unique<TVxLayer>("Red"));
    Blue = Doc->Layers()->Add(std::make_unique<TVxLayer>("Blue"));
    Red->Color()->SetIndexColor(1);
    Blue->Color()->SetIndexColor(5);
    L1 = AddLine(Red, {0, 0}, {100, 50});
    L2 = AddLine(Blue, {20, 80}, {120, 10});
  }
  void TearDown() override {
    Form.reset();
    VxSetDialogAnswerers(nullptr, nullptr);
  }
  TVxLine* AddLine(TVxLayer* Layer, TPoint2D A, TPoint2D B) {
    auto L = CreateEntity<TVxLine>(Doc, true);
    L->SetXData(TSegment2D{A, B});
    L->SetLayer(Layer);
    TVxLine* Raw = L.get();
    std::unique_ptr<TVxObject> O = std::move(L);
    EXPECT_TRUE(Active()->AddEntity(O));
    return Raw;
  }
  TVxLayout* Active() const { return Doc->Layouts()->Active(); }
  TPropsForm& Panel() const { return *Form->PropsForm(); }

  std::unique_ptr<TMainForm> Form;
  TVxDocument* Doc = nullptr;
  TVxLayer* Red = nullptr;
  TVxLayer* Blue = nullptr;
  TVxLine* L1 = nullptr;
  TVxLine* L2 = nullptr;
};

TEST_F(PropsPanelWindowTest, PanelAndBoxesFollowTheSelection) {
  EXPECT_TRUE(Form->PropertiesDock()->isHidden());
  Form->RunItemWord("!properties");
  ASSERT_FALSE(Form->PropertiesDock()->isHidden());
  EXPECT_TRUE(Panel().ShowsDocument());
  Active()->SelectEntities({L1, L2});
  EXPECT_EQ(Panel().GetObjectCount(), 2);
  EXPECT_EQ(BoxTexts(Panel().SelectionBox()), (std::vector<std::string>{"All  (2)", "Line  (2)"}));
  // Two layers: the layer row and the layer box show nothing.
  TVxPropertyInspectorItem* Layer = Row(Panel(), "Layer");
  ASSERT_NE(Layer, nullptr);
  EXPECT_EQ(Layer->GetDisplayValue(), "");
  EXPECT_EQ(Form->LayerCombo()->currentIndex(), -1);
  EXPECT_EQ(Form->ColorCombo()->CurrentObject(), Doc->Colors()->ByLayer());
  EXPECT_FALSE(Form->ColorCombo()->SelectedValid());
  // Setting the row changes both lines in one undo step.
  const int32_t Before = Doc->UndoRedo()->GetUndoCount();
  Layer->SetDisplayValue("Red");
  EXPECT_EQ(L1->Layer(), Red);
  EXPECT_EQ(L2->Layer(), Red);
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Before + 1);
  EXPECT_EQ(Row(Panel(), "Layer")->GetDisplayValue(), "Red");
  // A change from elsewhere: the panel re-reads its rows.
  L2->SetLayer(Blue);
  EXPECT_EQ(Row(Panel(), "Layer")->GetDisplayValue(), "");
  L2->SetLayer(Red);
  EXPECT_EQ(Row(Panel(), "Layer")->GetDisplayValue(), "Red");
  // The one step undoes both lines (undo also clears the selection).
  EXPECT_TRUE(Doc->Undo());
  EXPECT_EQ(L1->Layer(), Red);
  EXPECT_EQ(L2->Layer(), Blue);
  EXPECT_TRUE(Panel().ShowsDocument());
  Active()->SelectEntities({L1, L2});
  // One line left: its values.
  Active()->Selection()->Clear(true);
  Active()->SelectEntity(L2);
  EXPECT_EQ(Panel().GetObjectCount(), 1);
  EXPECT_EQ(Row(Panel(), "Layer")->GetDisplayValue(), "Blue");
  EXPECT_EQ(Form->LayerCombo()->GetLayer(), Blue);
  EXPECT_TRUE(Form->ColorCombo()->SelectedValid());
  // Nothing selected: the document and the tables' active items.
  Active()->Selection()->Clear(true);
  EXPECT_TRUE(Panel().ShowsDocument());
  EXPECT_EQ(Form->LayerCombo()->GetLayer(), Doc->ActiveLayer());
}

// A selection whose first two entities differ in layer, colour, line type
// and weight (the boxes' values are known from them), other classes
// interleaved after them: the panel's groups hold every entity of their
// class in the selection's order.
TEST_F(PropsPanelWindowTest, GroupsHoldEveryClassOfASelectionTheBoxesDecideEarly) {
  Form->RunItemWord("!properties");
  TVxColor Green;
  Green.SetIndexColor(3);
  TVxLineType Dashed;
  Dashed.SetName("Dashed");
  Dashed.SetValue({5, -2});
  L2->SetColor(&Green);
  L2->SetLineType(&Dashed);
  L2->SetLineWeight(50);
  std::vector<TVxEntity*> Texts;
  for (const char* Contents : {"a", "b"}) {
    auto T = CreateEntity<TVxText>(Doc, true);
    T->SetContents(Contents);
    T->SetHeight(5);
    Texts.push_back(T.get());
    std::unique_ptr<TVxObject> O = std::move(T);
    ASSERT_TRUE(Active()->AddEntity(O));
  }
  TVxLine* L3 = AddLine(Red, {5, 5}, {9, 9});
  Active()->SelectEntities({L1, L2, Texts[0], L3, Texts[1]});
  EXPECT_EQ(BoxTexts(Panel().SelectionBox()),
            (std::vector<std::string>{"All  (5)", "Line  (3)", "Text  (2)"}));
  std::vector<TVxObject*> Lines, InOrder;
  for (TVxEntity* E : Active()->GetSelectedList())
    (dynamic_cast<TVxLine*>(E) ? Lines : InOrder).push_back(E);
  ASSERT_EQ(Panel().Groups().size(), 2u);
  EXPECT_EQ(Panel().Groups()[0].second, Lines);
  EXPECT_EQ(Panel().Groups()[1].second, InOrder);
  EXPECT_EQ(Panel().GetObjectCount(), 5);
  EXPECT_EQ(Form->LayerCombo()->currentIndex(), -1);
  EXPECT_EQ(Form->LineWeightCombo()->currentIndex(), -1);
}

// An edit of a large shown selection: the rows are read again once the
// group ends (or the event loop runs while it is open), not for each entity;
// a change on its own shows at once.
TEST_F(PropsPanelWindowTest, RowsFollowAnEditOfManyShownEntities) {
  Form->RunItemWord("!properties");
  std::vector<TVxEntity*> Lines = {L1};
  for (int I = 0; I < 300; ++I) Lines.push_back(AddLine(Red, {I * 1.0, 0}, {I * 1.0, 5}));
  Active()->SelectEntities(Lines);
  ASSERT_EQ(Panel().GetObjectCount(), 301);
  const auto SetAll = [&](TVxLayer* Layer) {
    for (TVxEntity* E : Lines) E->SetLayer(Layer);
  };
  EXPECT_EQ(Row(Panel(), "Layer")->GetDisplayValue(), "Red");
  Doc->BeginUndoGroup("layer");
  SetAll(Blue);
  EXPECT_TRUE(Doc->EndUndoGroup());
  EXPECT_EQ(Row(Panel(), "Layer")->GetDisplayValue(), "Blue");
  Lines.back()->SetLayer(Red);
  EXPECT_EQ(Row(Panel(), "Layer")->GetDisplayValue(), "");
  Doc->BeginUndoGroup("layer");
  SetAll(Red);
  QApplication::processEvents();
  EXPECT_EQ(Row(Panel(), "Layer")->GetDisplayValue(), "Red");
  Lines[7]->SetLayer(Blue);
  EXPECT_TRUE(Doc->EndUndoGroup());
  EXPECT_EQ(Row(Panel(), "Layer")->GetDisplayValue(), "");
  EXPECT_FALSE(Panel().RefreshPending());
}

// The colour and line-type boxes over a selection of entities whose own
// values agree or differ, read from the stored values or from colour and
// line-type objects already made for some of them.
TEST_F(PropsPanelWindowTest, BoxesShowTheSelectionsCommonColourAndLineType) {
  TVxColor Index1, Index3;
  Index1.SetIndexColor(1);
  Index3.SetIndexColor(3);
  TVxLineType Dashed, Longer;
  Dashed.SetName("Dashed");
  Dashed.SetValue({5, -2});
  Longer.SetName("Dashed");
  Longer.SetValue({9, -2});
  auto Table = std::make_unique<TVxLineType>();
  Table->SetName("Dashed");
  Table->SetValue({5, -2});
  Doc->LineTypes()->Add(std::move(Table));
  struct TCase {
    const char* Name;
    // The own colours and line types of the three lines; an object made
    // first for the last line when MadeLast.
    const TVxColor* Colors[3];
    const TVxLineType* Types[3];
    bool MadeLast;
    bool SameColor, ColorValid, SameType, TypeValid;
  };
  const TCase Cases[] = {
      {"all agree",
       {&Index1, &Index1, &Index1},
       {&Dashed, &Dashed, &Dashed},
       false,
       true,
       true,
       true,
       true},
      {"all agree, one object made",
       {&Index1, &Index1, &Index1},
       {&Dashed, &Dashed, &Dashed},
       true,
       true,
       true,
       true,
       true},
      {"the last differs",
       {&Index1, &Index1, &Index3},
       {&Dashed, &Dashed, &Longer},
       false,
       false,
       true,
       true,
       false},
      {"the last differs, its object made",
       {&Index1, &Index1, &Index3},
       {&Dashed, &Dashed, &Longer},
       true,
       false,
       true,
       true,
       false},
      {"the middle differs",
       {&Index1, &Index3, &Index1},
       {&Dashed, &Longer, &Dashed},
       false,
       false,
       true,
       true,
       false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TVxLine* Lines[3] = {L1, L2, AddLine(Red, {5, 5}, {60, 60})};
    TVxLine* Last = Lines[2];
    if (C.MadeLast) {
      ASSERT_NE(Last->Color(), nullptr);
      ASSERT_NE(Last->LineType(), nullptr);
    }
    for (int i = 0; i < 3; ++i) {
      Lines[i]->SetColor(const_cast<TVxColor*>(C.Colors[i]));
      Lines[i]->SetLineType(const_cast<TVxLineType*>(C.Types[i]));
    }
    Active()->Selection()->Clear(true);
    Active()->SelectEntities({Lines[0], Lines[1], Lines[2]});
    QApplication::processEvents();
    const auto* Shown = static_cast<const TVxColor*>(Form->ColorCombo()->CurrentObject());
    if (C.SameColor) {
      ASSERT_NE(Shown, nullptr);
      EXPECT_EQ(Shown->Name(), Index1.Name());
      EXPECT_EQ(Form->ColorCombo()->SelectedValid(), C.ColorValid);
    } else {
      EXPECT_EQ(Shown, nullptr);
    }
    const auto* Type = static_cast<const TVxLineType*>(Form->LineTypeCombo()->CurrentObject());
    if (C.SameType) {
      ASSERT_NE(Type, nullptr);
      EXPECT_EQ(Type->Name(), "Dashed");
    } else {
      EXPECT_EQ(Type, nullptr);
    }
    EXPECT_EQ(Form->LineTypeCombo()->SelectedValid(), C.TypeValid);
    Active()->Selection()->Clear(true);
  }
}

// Entities taken out of a selection and added to it: the panel keeps
// exactly the selected ones, each once, grouped by class, and its rows and
// the boxes show their common values.
TEST_F(PropsPanelWindowTest, PanelKeepsExactlyTheSelectionAsItChanges) {
  Form->RunItemWord("!properties");
  TVxLine* L3 = AddLine(Red, {5, 5}, {60, 60});
  auto Made = CreateEntity<TVxCircle>(Doc, true);
  Made->SetLayer(Red);
  TVxCircle* C = Made.get();
  std::unique_ptr<TVxObject> O = std::move(Made);
  ASSERT_TRUE(Active()->AddEntity(O));
  Active()->SelectEntities({L1, C, L2, L3});
  EXPECT_EQ(BoxTexts(Panel().SelectionBox()),
            (std::vector<std::string>{"All  (4)", "Line  (3)", "Circle  (1)"}));
  EXPECT_EQ(Panel().GetObjectCount(), 4);
  // The circle goes: so does its group; the lines' rows stay.
  Active()->DeselectEntity(C);
  EXPECT_EQ(BoxTexts(Panel().SelectionBox()), (std::vector<std::string>{"All  (3)", "Line  (3)"}));
  EXPECT_EQ(Panel().GetObjectCount(), 3);
  ASSERT_NE(Row(Panel(), "StartX"), nullptr);
  EXPECT_EQ(Row(Panel(), "Layer")->GetDisplayValue(), "");
  // The blue line goes: the rest share the red layer.
  Active()->DeselectEntity(L2);
  EXPECT_EQ(Panel().GetObjectCount(), 2);
  EXPECT_EQ(BoxTexts(Panel().SelectionBox()), (std::vector<std::string>{"All  (2)", "Line  (2)"}));
  EXPECT_EQ(Row(Panel(), "Layer")->GetDisplayValue(), "Red");
  EXPECT_EQ(Form->LayerCombo()->GetLayer(), Red);
  // Added again with one already selected: each shown once.
  Active()->SelectEntities({L2, L1, C});
  EXPECT_EQ(Panel().GetObjectCount(), 4);
  EXPECT_EQ(BoxTexts(Panel().SelectionBox()),
            (std::vector<std::string>{"All  (4)", "Line  (3)", "Circle  (1)"}));
  std::set<TVxObject*> Shown;
  for (int32_t I = 0; I < Panel().Inspector()->ObjectCount(); ++I)
    Shown.insert(Panel().Inspector()->GetObject(I));
  EXPECT_EQ(Shown, (std::set<TVxObject*>{L1, L2, L3, C}));
  EXPECT_EQ(Row(Panel(), "Layer")->GetDisplayValue(), "");
  // Every one out: the document again.
  for (TVxEntity* E : std::vector<TVxEntity*>{L3, C, L1, L2}) Active()->DeselectEntity(E);
  EXPECT_TRUE(Panel().ShowsDocument());
  // All out at once (as an erase takes them): the document, no groups left.
  Active()->SelectEntities({L1, C, L2});
  EXPECT_EQ(Panel().GetObjectCount(), 3);
  Active()->Selection()->RemoveEntities({L2, C, L1}, true);
  EXPECT_TRUE(Panel().ShowsDocument());
  EXPECT_TRUE(Panel().Groups().empty());
  Active()->SelectEntity(C);
  EXPECT_EQ(BoxTexts(Panel().SelectionBox()),
            (std::vector<std::string>{"All  (1)", "Circle  (1)"}));
}

// The layer and line-weight boxes compare every entity of the selection on
// both, also after the other property was found to differ.
TEST_F(PropsPanelWindowTest, BoxesShowTheSelectionsCommonLayerAndWeight) {
  TVxLine* L3 = AddLine(Red, {5, 5}, {60, 60});
  TVxLine* Lines[3] = {L1, L2, L3};
  constexpr int None = -1;
  struct TCase {
    const char* Name;
    TVxLayer* Layers[3];
    int Weights[3];
    bool SameLayer;
    int Weight;  // none when the weights differ
  };
  const TCase Cases[] = {
      {"all agree", {Red, Red, Red}, {25, 25, 25}, true, 25},
      {"the last weight differs", {Red, Red, Red}, {25, 25, 30}, true, None},
      {"the last layer differs", {Red, Red, Blue}, {25, 25, 25}, false, 25},
      {"the layer first, the weight last", {Red, Blue, Red}, {25, 25, 30}, false, None},
      {"the weight first, the layer last", {Red, Red, Blue}, {25, 30, 25}, false, None},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    for (int i = 0; i < 3; ++i) {
      Lines[i]->SetLayer(Case.Layers[i]);
      Lines[i]->SetLineWeight(Case.Weights[i]);
    }
    Active()->Selection()->Clear(true);
    Active()->SelectEntities({L1, L2, L3});
    QApplication::processEvents();
    if (Case.SameLayer)
      EXPECT_EQ(Form->LayerCombo()->GetLayer(), Red);
    else
      EXPECT_EQ(Form->LayerCombo()->currentIndex(), -1);
    if (Case.Weight == None)
      EXPECT_EQ(Form->LineWeightCombo()->currentIndex(), -1);
    else
      EXPECT_EQ(Form->LineWeightCombo()->CurrentWeight(), Case.Weight);
  }
  Active()->Selection()->Clear(true);
}

// A selection of many lines and a dimension, a text and a hatch, one of
// them differing in one property at a time: each row of the panel shows
// what the objects show each by itself when they all agree, else nothing,
// when selected and after the change of an object already shown; the
// layer and weight boxes show the common layer and weight.
TEST_F(PropsPanelWindowTest, RowsOfAMixedSelectionShowWhatEveryObjectAgreesOn) {
  Form->resize(1000, 640);
  Form->RunItemWord("!properties");
  std::vector<TVxEntity*> All{L1, L2};
  L2->SetLayer(Red);
  for (int i = 0; i < 600; ++i)
    All.push_back(AddLine(Red, {double(i), 0}, {double(i) + 3, 4 + 0.01 * i}));
  auto Add = [&](std::unique_ptr<TVxEntity> E) {
    E->SetLayer(Red);
    All.push_back(E.get());
    std::unique_ptr<TVxObject> O = std::move(E);
    ASSERT_TRUE(Active()->AddEntity(O));
  };
  auto Dim = CreateEntity<TVxDimRotated>(Doc, true);
  Dim->SetExtLinePoint(0, {0, 0});
  Dim->SetExtLinePoint(1, {40, 10});
  Dim->SetTextPoint({20, 25});
  Add(std::move(Dim));
  auto Text = CreateEntity<TVxText>(Doc, true);
  Text->SetContents("配电箱");
  Text->SetHeight(6);
  Add(std::move(Text));
  auto Hatch = CreateEntity<TVxHatch>(Doc, true);
  TVertexes2D V;
  for (const TPoint2D& P : {TPoint2D{0, 0}, TPoint2D{30, 0}, TPoint2D{30, 20}, TPoint2D{0, 0}})
    V.push_back(TVertex2D{P, 0});
  TCurve2D Loop;
  Loop.Kind = ckVertexes;
  Loop.Data = V;
  Hatch->AddLoop(TCurve2DArray{Loop});
  Add(std::move(Hatch));
  TVxColor Green;
  Green.SetIndexColor(3);
  TVxLineType Dashed;
  Dashed.SetName("Dashed");
  Dashed.SetValue({5, -2});
  // What the rows and boxes show now against the objects each by itself.
  auto Check = [&](const char* When) {
    SCOPED_TRACE(When);
    QApplication::processEvents();
    TVxPropertyInspector* I = Panel().Inspector();
    ASSERT_EQ(I->ObjectCount(), static_cast<int32_t>(All.size()));
    int Rows = 0;
    for (int32_t r = 0; r < I->Items()->Count(); ++r) {
      auto* Item = static_cast<TVxPropertyInspectorItem*>(I->Items()->Item(r));
      TVxPropEditor* E = Item->Editor();
      ASSERT_NE(E, nullptr);
      std::string Expected;
      for (int32_t k = 0; k < E->PropCount(); ++k) {
        std::unique_ptr<TVxPropEditor> One = E->ClassType()->Create(nullptr, 1);
        One->SetPropEntry(0, E->GetInstanceAt(k), E->GetPropInfoAt(k));
        const std::string Alone = One->GetVisibleValue();
        if (k == 0) Expected = Alone;
        if (Alone != Expected) {
          Expected.clear();
          break;
        }
      }
      EXPECT_EQ(Item->GetDisplayValue(), Expected) << Item->Caption();
      ++Rows;
    }
    EXPECT_GE(Rows, 9);
    bool SameWeight = true;
    for (TVxEntity* E : All) SameWeight = SameWeight && E->LineWeight() == All[0]->LineWeight();
    if (SameWeight)
      EXPECT_EQ(Form->LineWeightCombo()->CurrentWeight(), All[0]->LineWeight());
    else
      EXPECT_EQ(Form->LineWeightCombo()->currentIndex(), -1);
    bool SameLayer = true;
    for (TVxEntity* E : All) SameLayer = SameLayer && E->Layer() == Red;
    if (SameLayer)
      EXPECT_EQ(Form->LayerCombo()->GetLayer(), Red);
    else
      EXPECT_EQ(Form->LayerCombo()->currentIndex(), -1);
  };
  struct TCase {
    const char* Name;
    // The object (in the panel's order: the lines, then the dimension, the
    // text and the hatch) and the change.
    size_t Index;
    std::function<void(TVxEntity*)> Change;
  };
  // Differences at the edges of the blocks the panel reads its objects in
  // (the first object is compared with the rest, 256 at a time).
  const TCase Cases[] = {
      {"nothing differs", 0, [](TVxEntity*) {}},
      {"the first object's weight", 0, [](TVxEntity* E) { E->SetLineWeight(50); }},
      {"a key inside a block", 300, [](TVxEntity* E) { E->SetKey("k"); }},
      {"the last line's line-type scale", 601, [](TVxEntity* E) { E->SetLineTypeScale(3); }},
      {"a line hidden at a block's start", 513, [](TVxEntity* E) { E->SetVisible(false); }},
      {"a weight at a block's end", 256, [](TVxEntity* E) { E->SetLineWeight(50); }},
      {"a key at a block's start", 257, [](TVxEntity* E) { E->SetKey("k"); }},
      {"a pen style at a block's end", 512, [](TVxEntity* E) { E->SetPenStyle(psDash); }},
      {"a line hidden at a block's end", 256, [](TVxEntity* E) { E->SetVisible(false); }},
      {"the hatch's pen in use", 604, [](TVxEntity* E) { E->SetUsePenStyle(true); }},
      {"the hatch's line-type scale", 604, [](TVxEntity* E) { E->SetLineTypeScale(2); }},
      {"a layer at a block's end", 512, [&](TVxEntity* E) { E->SetLayer(Blue); }},
      {"a colour at a block's end", 256, [&](TVxEntity* E) { E->SetColor(&Green); }},
      {"the second line type", 1, [&](TVxEntity* E) { E->SetLineType(&Dashed); }},
      {"a line type inside a block", 300, [&](TVxEntity* E) { E->SetLineType(&Dashed); }},
      {"the last line's layer", 601, [&](TVxEntity* E) { E->SetLayer(Blue); }},
      {"the text's pen style", 603, [](TVxEntity* E) { E->SetPenStyle(psDot); }},
  };

  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Active()->Selection()->Clear(true);
    Active()->SelectEntities(All);
    Check("selected");
    if (const char* Dir = std::getenv("VX_PICTURES"); Dir && &Case == &Cases[0])
      Form->grab().save(QString::fromUtf8(Dir) + "/propspanel_mixed.png");
    EXPECT_EQ(BoxTexts(Panel().SelectionBox()),
              (std::vector<std::string>{"All  (605)", "Line  (602)", "DimRotated  (1)", "Text  (1)",
                                        "Hatch  (1)"}));
    if (::testing::Test::HasFailure()) return;
    const std::vector<TVxObject*> Shown = Panel().Inspector()->Objects();
    auto* Changed = static_cast<TVxEntity*>(Shown[Case.Index]);
    const int32_t Undos = Doc->UndoRedo()->GetUndoCount();
    Doc->BeginUndoGroup("change");
    Case.Change(Changed);
    Doc->EndUndoGroup();
    Check("changed while shown");
    Active()->Selection()->Clear(true);
    Active()->SelectEntities(All);
    Check("selected after the change");
    if (Doc->UndoRedo()->GetUndoCount() > Undos) Doc->Undo();
  }
}

TEST_F(PropsPanelWindowTest, ByLayerPicturesShowTheSelectionsLayer) {
  Red->LineType()->SetValue({6, -2});
  TVxColor* ByLayer = Doc->Colors()->ByLayer();
  TVxLineType* TypeByLayer = Doc->LineTypes()->ByLayer();
  int32_t RGB = 0;
  std::vector<float> Dashes;
  bool Handled = false;
  // Nothing selected: the boxes draw the items' own pictures.
  Form->GetUsrRGBColor(ByLayer, RGB, Handled);
  Form->GetUsrLineTypeValue(TypeByLayer, Dashes, Handled);
  EXPECT_FALSE(Handled);
  Active()->SelectEntity(L1);
  ASSERT_EQ(Form->LayerCombo()->GetLayer(), Red);
  Form->GetUsrRGBColor(ByLayer, RGB, Handled);
  EXPECT_TRUE(Handled);
  EXPECT_EQ(RGB, Red->Color()->RGBValue());
  Handled = false;
  Form->GetUsrLineTypeValue(TypeByLayer, Dashes, Handled);
  EXPECT_TRUE(Handled);
  EXPECT_EQ(Dashes, (std::vector<float>{6, -2}));
  // Other items keep their own pictures.
  Handled = false;
  Form->GetUsrRGBColor(Doc->Colors()->ByBlock(), RGB, Handled);
  EXPECT_FALSE(Handled);
  // The colour box's face shows the "ByLayer" swatch in the layer's red.
  ASSERT_EQ(Form->ColorCombo()->CurrentObject(), ByLayer);
  const QImage Face = Form->ColorCombo()->grab().toImage();
  const QRgb Swatch = Face.pixel(Face.height() / 2 + 4, Face.height() / 2);
  EXPECT_GT(qRed(Swatch), 200);
  EXPECT_LT(qGreen(Swatch), 60);
  if (const char* Dir = std::getenv("VX_PICTURES")) {
    Face.save(QString::fromUtf8(Dir) + "/colorcombo_bylayer.png");
    Form->LineTypeCombo()->grab().save(QString::fromUtf8(Dir) + "/lntypcombo_bylayer.png");
  }
  // Two layers: no common layer, no borrowed picture.
  Active()->SelectEntities({L1, L2});
  Handled = false;
  Form->GetUsrRGBColor(ByLayer, RGB, Handled);
  EXPECT_FALSE(Handled);
}

TEST_F(PropsPanelWindowTest, DocumentRowsFollowTheView) {
  Form->resize(1000, 640);
  Form->RunItemWord("!properties");
  QApplication::processEvents();
  ASSERT_TRUE(Panel().ShowsDocument());
  TVxPropertyInspectorItem* Height = Row(Panel(), "ViewHeight");
  TVxPropertyInspectorItem* Width = Row(Panel(), "ViewWidth");
  ASSERT_NE(Height, nullptr);
  ASSERT_NE(Width, nullptr);
  const TRect2D View = Active()->GetViewRect();
  EXPECT_DOUBLE_EQ(Doc->ViewHeight(), View.Y2 - View.Y1);
  EXPECT_DOUBLE_EQ(Doc->ViewWidth(), View.X2 - View.X1);
  const std::string Before = Row(Panel(), "ViewHeight")->GetDisplayValue();
  const TRect2D Quarter{View.X1, View.Y1, (View.X1 + View.X2) / 2, (View.Y1 + View.Y2) / 2};
  ASSERT_TRUE(Active()->ZoomWindow(Quarter, true));
  // The view reports its change once the zoom has come to rest.
  QElapsedTimer Waited;
  Waited.start();
  while (Row(Panel(), "ViewHeight")->GetDisplayValue() == Before && Waited.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_LT(Doc->ViewHeight(), 0.75 * (View.Y2 - View.Y1));
  EXPECT_NE(Row(Panel(), "ViewHeight")->GetDisplayValue(), Before);
  // The captions are readable at the panel's opening width: the widest
  // document caption fits its column.
  const int Column = Panel().Inspector()->Splitter();
  const QFontMetrics Metrics(Panel().Inspector()->font());
  for (const char* Caption : {"ActiveLineWeight", "ActiveTextStyle", "ViewHeight"})
    EXPECT_LE(Metrics.horizontalAdvance(QString::fromLatin1(Caption)) + 16, Column) << Caption;
}

TEST_F(PropsPanelWindowTest, ABoxPickWithASelectionChangesTheEntitiesNotTheCurrentItem) {
  Active()->SelectEntities({L1, L2});
  TVxLayer* Current = Doc->ActiveLayer();
  bool Handled = false;
  Form->SelectingProperty(Form->LayerCombo(), Blue, Handled);
  EXPECT_TRUE(Handled);
  EXPECT_EQ(L1->Layer(), Blue);
  EXPECT_EQ(L2->Layer(), Blue);
  EXPECT_EQ(Doc->ActiveLayer(), Current);
  EXPECT_EQ(Form->LayerCombo()->GetLayer(), Blue);
  Handled = false;
  Form->SelectingLineWeight(50, Handled);
  EXPECT_TRUE(Handled);
  EXPECT_EQ(L1->LineWeight(), 50);
  // Without a selection the box's own handling applies.
  Active()->Selection()->Clear(true);
  Handled = false;
  Form->SelectingProperty(Form->LayerCombo(), Red, Handled);
  EXPECT_FALSE(Handled);
  EXPECT_EQ(L1->Layer(), Blue);
}

TEST_F(PropsPanelWindowTest, NewDrawingEmptiesThePanelBeforeTheTablesGo) {
  Form->RunItemWord("!properties");
  Active()->SelectEntities({L1});
  // Rows that read the line's layer and the document's layer table.
  TVxPropertyInspectorItem* Layer = Row(Panel(), "Layer");
  ASSERT_NE(Layer, nullptr);
  Layer->Expand();
  ASSERT_NE(Row(Panel(), "Layer.Name"), nullptr);
  ASSERT_TRUE(Panel().Inspector()->SelectRow(Row(Panel(), "Layer.Name")->Row()));
  Form->SetModified(false);
  ASSERT_TRUE(Form->FileNew());
  QApplication::processEvents();
  EXPECT_TRUE(Panel().ShowsDocument());
  EXPECT_EQ(Row(Panel(), "ActiveLayer")->GetDisplayValue(), Doc->ActiveLayer()->Name());
  // Painting reads only live objects.
  EXPECT_FALSE(Panel().grab().toImage().isNull());
}

TEST_F(PropsPanelWindowTest, RenderedWindowShowsTheSelectedLinesProperties) {
  Form->resize(1000, 640);
  Form->RunItemWord("!properties");
  Active()->SelectEntities({L1, L2});
  QApplication::processEvents();
  const QImage Panel = Form->PropsForm()->grab().toImage();
  ASSERT_FALSE(Panel.isNull());
  // Not blank: many distinct colours (texts, swatches, grid lines).
  std::set<QRgb> Colours;
  for (int y = 0; y < Panel.height(); y += 2)
    for (int x = 0; x < Panel.width(); x += 2) Colours.insert(Panel.pixel(x, y));
  EXPECT_GT(Colours.size(), 8u);
  if (const char* Dir = std::getenv("VX_PICTURES")) {
    Form->grab().save(QString::fromUtf8(Dir) + "/mainwindow_props.png");
    Panel.save(QString::fromUtf8(Dir) + "/propspanel.png");
  }
}

}  // namespace
