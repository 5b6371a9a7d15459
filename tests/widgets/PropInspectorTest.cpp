// The property inspector over the drawing's objects with the document-aware
// editors: the document's active items, line weights of several entities,
// renaming table items (accepted and refused), object-list changes that
// arrive while a value is written, the remembered row, and the drawing of
// the value cells.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "VxBlocks.h"
#include "VxCanvas.h"
#include "VxCircle.h"
#include "VxColors.h"
#include "VxDialogExec.h"
#include "VxDimRotated.h"
#include "VxDimStyles.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxError.h"
#include "VxGeo2DRange.h"
#include "VxInsert.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxLineTypes.h"
#include "VxPropDocEditors.h"
#include "VxPropInspector.h"
#include "VxText.h"
#include "VxTextStyle.h"
#include "VxValueRange.h"
#include "VxViewport.h"

namespace {

class TInspector : public TVxPropertyInspector {
 public:
  TInspector() {
    OnGetEditorClass = [](TVxPropertyInspector*, TVxObject* I, const TVxPropInfo* P,
                          TVxPropEditorClass& C) {
      if (TVxPropEditorClass D = VxDocEditorClass(I, P)) C = D;
    };
    resize(260, 420);
  }
  void ShowError(const std::exception& E) override { Errors.push_back(E.what()); }
  TVxPropertyInspectorItem* Find(const std::string& Path) { return FindItemByPath(Path); }
  std::vector<std::string> Errors;
};

class PropInspectorTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    Red = Doc.Layers()->Add(std::make_unique<TVxLayer>("Red"));
    Blue = Doc.Layers()->Add(std::make_unique<TVxLayer>("Blue"));
    L1 = CreateEntity<TVxLine>(&Doc, false);
    L2 = CreateEntity<TVxLine>(&Doc, false);
    C = CreateEntity<TVxCircle>(&Doc, false);
    L1->SetLayer(Red);
    L2->SetLayer(Blue);
  }
  TVxDocument Doc;
  TVxLayer* Red = nullptr;
  TVxLayer* Blue = nullptr;
  std::unique_ptr<TVxLine> L1, L2;
  std::unique_ptr<TVxCircle> C;
};

std::vector<std::string> PickList(TVxPropertyInspectorItem* Item) {
  std::vector<std::string> L;
  Item->GetEditPickList(L);
  return L;
}

TEST_F(PropInspectorTest, DocumentRowsListTheTablesAndSetTheActiveItems) {
  TInspector I;
  I.AddObject(&Doc);
  TVxPropertyInspectorItem* Layer = I.Find("ActiveLayer");
  ASSERT_NE(Layer, nullptr);
  EXPECT_EQ(Layer->Editor()->ClassType(), TVxLayerPropEditorEx::StaticClass());
  EXPECT_EQ(Layer->GetDisplayValue(), "0");
  EXPECT_EQ(PickList(Layer), (std::vector<std::string>{"0", "Layer1", "Red", "Blue"}));
  EXPECT_TRUE(Layer->ListOnly());
  EXPECT_EQ(Layer->EditStyle(), esPickList);
  Layer->SetDisplayValue("Blue");
  EXPECT_EQ(Doc.ActiveLayer(), Blue);
  EXPECT_EQ(Layer->GetDisplayValue(), "Blue");
  // Double-clicking cycles to the next name, wrapping to the first.
  Layer->EditDblClick();
  EXPECT_EQ(Doc.ActiveLayer(), Doc.Layers()->Standard());
  // Every table editor is bound to its row.
  const std::pair<const char*, TVxPropEditorClass> Rows[] = {
      {"ActiveDimStyle", TVxDimStylePropEditorEx::StaticClass()},
      {"ActiveTextStyle", TVxTextStylePropEditorEx::StaticClass()},
      {"ActiveColor", TVxColorPropEditorEx::StaticClass()},
      {"ActiveLineType", TVxLineTypePropEditorEx::StaticClass()},
      {"ActiveLayout", TVxLayoutPropEditorEx::StaticClass()},
      {"ActiveLineWeight", TVxLineWeightPropEditorEx::StaticClass()}};
  for (const auto& [Name, Class] : Rows) {
    TVxPropertyInspectorItem* R = I.Find(Name);
    ASSERT_NE(R, nullptr) << Name;
    EXPECT_EQ(R->Editor()->ClassType(), Class) << Name;
    EXPECT_FALSE(PickList(R).empty()) << Name;
  }
  EXPECT_EQ(I.Find("ActiveColor")->GetDisplayValue(), Doc.ActiveColor()->Name());
  I.Find("ActiveColor")->SetDisplayValue("ByBlock");
  EXPECT_EQ(Doc.ActiveColor()->Name(), "ByBlock");
  // The tables are expandable class rows.
  ASSERT_NE(I.Find("Layers"), nullptr);
  EXPECT_EQ(I.Find("Layers")->Expandable(), ieYes);
}

TEST_F(PropInspectorTest, MixedLineWeightsShowBlankAndTakeOnePick) {
  L1->SetLineWeight(25);
  L2->SetLineWeight(50);
  TInspector I;
  std::vector<TVxObject*> Objs{L1.get(), L2.get()};
  I.SetObjects(&Objs);
  TVxPropertyInspectorItem* W = I.Find("LineWeight");
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->GetDisplayValue(), "");
  std::vector<std::string> L = PickList(W);
  ASSERT_EQ(L.size(), 27u);
  EXPECT_EQ(L.front(), "ByLayer");
  EXPECT_EQ(L.back(), "2.11 mm");
  W->SetDisplayValue("0.30 mm");
  EXPECT_EQ(L1->LineWeight(), 30);
  EXPECT_EQ(L2->LineWeight(), 30);
  EXPECT_EQ(W->GetDisplayValue(), "0.30 mm");
  // The layer row shows nothing for two layers, lists the layers and sets
  // both lines.
  TVxPropertyInspectorItem* Layer = I.Find("Layer");
  ASSERT_NE(Layer, nullptr);
  EXPECT_EQ(Layer->GetDisplayValue(), "");
  EXPECT_EQ(Layer->Expandable(), ieNo);
  Layer->SetDisplayValue("Red");
  EXPECT_EQ(L1->Layer(), Red);
  EXPECT_EQ(L2->Layer(), Red);
  EXPECT_EQ(Layer->GetDisplayValue(), "Red");
  // One layer now: the row unfolds into the layer's own properties.
  EXPECT_EQ(Layer->Expandable(), ieYes);
  // A property only lines have is not offered for a line and a circle.
  std::vector<TVxObject*> Mixed{L1.get(), C.get()};
  I.SetObjects(&Mixed);
  EXPECT_EQ(I.Find("StartX"), nullptr);
  EXPECT_NE(I.Find("LineWeight"), nullptr);
}

TEST_F(PropInspectorTest, RenamingTableItemsIsCheckedLikeTheTableDialogs) {
  TInspector I;
  std::vector<TVxObject*> Objs{L1.get()};
  I.SetObjects(&Objs);
  TVxPropertyInspectorItem* Name = I.Find("Layer.Name");
  ASSERT_NE(Name, nullptr);
  EXPECT_EQ(Name->Editor()->ClassType(), TVxTableItemNamePropEditor::StaticClass());
  EXPECT_EQ(Name->GetDisplayValue(), "Red");
  struct TCase {
    const char* Text;
    const char* Error;  // nullptr: accepted
  };
  const TCase Cases[] = {
      {"", "图层名称无效.\r\n\r\n图层名称必须至少包含一个字符."},
      {"   ", "图层名称无效.\r\n\r\n图层名称必须至少包含一个字符."},
      {"Blue", "图层名称已经存在!"},
      {" bLUE ", "图层名称已经存在!"},
      {"0", "图层名称已经存在!"},
      {"Walls", nullptr},
      {"walls", nullptr},  // its own name in another case
  };
  std::string Expected = "Red";
  for (const TCase& K : Cases) {
    if (K.Error) {
      try {
        Name->SetDisplayValue(K.Text);
        ADD_FAILURE() << "accepted '" << K.Text << "'";
      } catch (const EVxError& E) {
        EXPECT_EQ(std::string(E.what()), K.Error) << K.Text;
      }
    } else {
      Name->SetDisplayValue(K.Text);
      Expected = K.Text;
    }
    EXPECT_EQ(Red->Name(), Expected) << K.Text;
    EXPECT_FALSE(I.Changing());
  }
  // Layer "0" keeps its name; a text style refuses with its own texts.
  std::vector<TVxObject*> Std{Doc.Layers()->Standard()};
  I.SetObjects(&Std);
  EXPECT_THROW(I.Find("Name")->SetDisplayValue("Zero"), EVxError);
  EXPECT_EQ(Doc.Layers()->Standard()->Name(), "0");
  auto* Style = Doc.TextStyles()->Add(std::make_unique<TVxTextStyle>());
  Style->SetName("Notes");
  std::vector<TVxObject*> Styles{Style};
  I.SetObjects(&Styles);
  try {
    I.Find("Name")->SetDisplayValue(Doc.TextStyles()->Standard()->Name());
    ADD_FAILURE();
  } catch (const EVxError& E) {
    EXPECT_EQ(std::string(E.what()), "样式名称已经存在!");
  }
  // Two layers at once cannot take one name.
  std::vector<TVxObject*> Two{Red, Blue};
  I.SetObjects(&Two);
  EXPECT_THROW(I.Find("Name")->SetDisplayValue("Same"), EVxError);
  EXPECT_EQ(Blue->Name(), "Blue");
}

TEST_F(PropInspectorTest, ObjectChangesDuringAWriteWaitForItsEnd) {
  TInspector I;
  std::vector<TVxObject*> Objs{L1.get(), L2.get()};
  I.SetObjects(&Objs);
  int Rebuilds = 0;
  I.OnObjectChange = [&](TVxPropertyInspector*) { ++Rebuilds; };
  bool ChangingSeen = false;
  // A host that answers the change notification by changing the objects,
  // as a selection that follows an edit does.
  I.OnAfterSetValue = [&](TVxPropertyInspector* S, const std::string&, const TVxTypeInfo*,
                          std::string&) {
    ChangingSeen = S->Changing();
    EXPECT_FALSE(S->Refresh());
    EXPECT_TRUE(S->RemoveObject(L2.get()));
    EXPECT_TRUE(S->AddObject(C.get()));
  };
  TVxPropertyInspectorItem* W = I.Find("LineWeight");
  ASSERT_NE(W, nullptr);
  EXPECT_NO_THROW(W->SetDisplayValue("0.50 mm"));
  EXPECT_TRUE(ChangingSeen);
  EXPECT_EQ(L1->LineWeight(), 50);
  EXPECT_EQ(L2->LineWeight(), 50);
  // The list changed at once; the rows wait for the event loop.
  EXPECT_EQ(I.Objects(), (std::vector<TVxObject*>{L1.get(), C.get()}));
  EXPECT_TRUE(I.RebuildDeferred());
  EXPECT_EQ(Rebuilds, 0);
  EXPECT_NE(I.Find("StartX"), nullptr);
  QApplication::processEvents();
  EXPECT_FALSE(I.RebuildDeferred());
  EXPECT_EQ(Rebuilds, 1);
  EXPECT_EQ(I.Find("StartX"), nullptr);
  EXPECT_NE(I.Find("LineWeight"), nullptr);
  // Outside a write changes rebuild at once.
  I.OnAfterSetValue = nullptr;
  I.ClearObjects();
  EXPECT_EQ(Rebuilds, 2);
  EXPECT_EQ(I.Items()->Count(), 0);
  // The same through the grid's own editor: Enter applies, a host clears.
  I.SetObjects(&Objs);
  I.OnAfterSetValue = [&](TVxPropertyInspector* S, const std::string&, const TVxTypeInfo*,
                          std::string&) { S->ClearObjects(); };
  TVxPropertyInspectorItem* X = I.Find("StartX");
  ASSERT_TRUE(I.SelectRow(X->Row()));
  I.InplaceEditor()->setText("7");
  I.SetEditText(1, I.Row(), "7");
  EXPECT_NO_THROW(I.ApplyEdit(I.Row()));
  EXPECT_DOUBLE_EQ(L1->StartX(), 7);
  QApplication::processEvents();
  EXPECT_EQ(I.Items()->Count(), 0);
  EXPECT_TRUE(I.Errors.empty());
}

TEST_F(PropInspectorTest, HandledWritesNothingAndAfterStillRuns) {
  TInspector I;
  std::vector<TVxObject*> Objs{L1.get()};
  I.SetObjects(&Objs);
  int After = 0;
  I.OnBeforeSetValue = [](TVxPropertyInspector*, const std::string&, const TVxTypeInfo*,
                          std::string&, bool& Handled) { Handled = true; };
  I.OnAfterSetValue = [&](TVxPropertyInspector*, const std::string&, const TVxTypeInfo*,
                          std::string&) { ++After; };
  I.Find("StartX")->SetDisplayValue("9");
  EXPECT_DOUBLE_EQ(L1->StartX(), 0);
  EXPECT_EQ(After, 1);
  // A refused value still closes the bracket.
  I.OnBeforeSetValue = nullptr;
  EXPECT_THROW(I.Find("StartX")->SetDisplayValue("abc"), EVxError);
  EXPECT_EQ(After, 2);
  EXPECT_FALSE(I.Changing());
}

TEST_F(PropInspectorTest, SelectedRowIsRememberedPerClass) {
  TInspector I;
  std::vector<TVxObject*> Line{L1.get()};
  std::vector<TVxObject*> Circle{C.get()};
  I.SetObjects(&Line);
  ASSERT_TRUE(I.SelectRow(I.Find("LineWeight")->Row()));
  EXPECT_EQ(I.SelectedPath(), "LineWeight");
  I.SetObjects(&Circle);
  EXPECT_EQ(I.CurrentItem()->Caption(), "LineWeight");
  // A row the circle lacks: the newest history entry it has.
  I.SetObjects(&Line);
  ASSERT_TRUE(I.SelectRow(I.Find("StartX")->Row()));
  I.SetObjects(&Circle);
  EXPECT_EQ(I.CurrentItem()->Caption(), "LineWeight");
  // One entry per class, never more than 20.
  std::vector<std::string> H = I.RowHistory();
  std::sort(H.begin(), H.end());
  EXPECT_EQ(std::adjacent_find(H.begin(), H.end(),
                               [](const std::string& A, const std::string& B) {
                                 return A.substr(0, A.find('=')) == B.substr(0, B.find('='));
                               }),
            H.end());
  for (int i = 0; i < 30; ++i) {
    I.SetObjects(i % 2 ? &Line : &Circle);
    ASSERT_TRUE(I.SelectRow(i % 3));
  }
  EXPECT_LE(I.RowHistory().size(), TVxPropertyInspector::MaxRowHistory);
  // Read-only inspectors offer no editing.
  I.SetReadOnly(true);
  for (int r = 0; r < I.RowCount(); ++r) EXPECT_TRUE(I.ItemAtRow(r)->ReadOnly());
}

// Draws a value of an editor into a white 120 x 16 cell.
QImage Cell(TVxPropEditor* E, const std::string& Text) {
  QImage Img(120, 16, QImage::Format_ARGB32);
  Img.fill(Qt::white);
  TVxCanvas Canvas;
  Canvas.SetHandle(&Img);
  Canvas.Brush().Color = clWhite;
  Canvas.Font().Color = clBlack;
  E->DrawValue(Text, Canvas, false, TRect{0, 0, 120, 16});
  Canvas.SetHandle(nullptr);
  return Img;
}

bool Blank(const QImage& Img, const QRect& R) {
  for (int y = R.top(); y <= R.bottom(); ++y)
    for (int x = R.left(); x <= R.right(); ++x)
      if (Img.pixel(x, y) != QColor(Qt::white).rgb()) return false;
  return true;
}

TEST_F(PropInspectorTest, ValueCellsDrawSwatchesSamplesAndNothingForMixedWeights) {
  L1->SetLineWeight(25);
  L2->SetLineWeight(50);
  TInspector I;
  std::vector<TVxObject*> Objs{L1.get(), L2.get()};
  I.SetObjects(&Objs);
  TVxPropEditor* W = I.Find("LineWeight")->Editor();
  EXPECT_TRUE(Blank(Cell(W, ""), QRect(0, 0, 120, 16)));
  QImage Weight = Cell(W, "0.50 mm");
  EXPECT_FALSE(Blank(Weight, QRect(0, 0, 80, 16)));   // the sample
  EXPECT_FALSE(Blank(Weight, QRect(85, 0, 35, 16)));  // the text
  // Colour: a swatch for a table name, none for an unknown one.
  TVxPropEditor* Col = I.Find("Color")->Editor();
  ASSERT_EQ(Col->ClassType(), TVxColorPropEditorEx::StaticClass());
  std::vector<std::string> Names;
  Col->GetValues(Names);
  ASSERT_GT(Names.size(), 2u);
  const std::string Named = Names.back();
  EXPECT_FALSE(Blank(Cell(Col, Named), QRect(1, 1, 14, 14)));
  EXPECT_TRUE(Blank(Cell(Col, "NoSuchColour"), QRect(0, 0, 16, 16)));
  EXPECT_FALSE(Blank(Cell(Col, "NoSuchColour"), QRect(21, 0, 99, 16)));
  // Line type: a sample of a dashed type in the first 80 pixels.
  TVxPropEditor* LT = I.Find("LineType")->Editor();
  std::vector<std::string> Types;
  LT->GetValues(Types);
  EXPECT_EQ(Types.front(), "ByLayer");
  EXPECT_FALSE(Blank(Cell(LT, "Continuous"), QRect(0, 0, 80, 16)));
  EXPECT_TRUE(Blank(Cell(LT, "NoSuchType"), QRect(0, 0, 80, 16)));
}

// "ByLayer" cells draw the selection's common colour and line type, also
// after the objects changed since an earlier paint of the cell.
TEST_F(PropInspectorTest, ByLayerCellsFollowChangesOfTheObjects) {
  L2->SetLayer(Red);
  TInspector I;
  std::vector<TVxObject*> Objs{L1.get(), L2.get()};
  I.SetObjects(&Objs);
  TVxPropEditor* Col = I.Find("Color")->Editor();
  TVxPropEditor* LT = I.Find("LineType")->Editor();
  const QRect Swatch(1, 1, 14, 14), Sample(0, 0, 80, 16);
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    EXPECT_FALSE(Blank(Cell(Col, "ByLayer"), Swatch));
    EXPECT_FALSE(Blank(Cell(LT, "ByLayer"), Sample));
    TVxColor Green;
    Green.SetIndexColor(3);
    L2->SetColor(&Green);
    L2->SetLineType(Doc.LineTypes()->GetItem(Doc.LineTypes()->Count() - 1));
    EXPECT_TRUE(Blank(Cell(Col, "ByLayer"), Swatch));
    EXPECT_TRUE(Blank(Cell(LT, "ByLayer"), Sample));
    L2->SetColor(Doc.Colors()->ByLayer());
    L2->SetLineType(Doc.LineTypes()->ByLayer());
  }
}

TEST_F(PropInspectorTest, ASelectionShowsItsCommonValuesAndBlanksTheOthers) {
  // Lines on one layer: the third and fourth red (the fourth with its
  // colour object made before the inspector reads it), the fifth with its
  // layer's line type and another weight.
  std::vector<std::unique_ptr<TVxLine>> Lines;
  for (int i = 0; i < 5; ++i) {
    Lines.push_back(CreateEntity<TVxLine>(&Doc, false));
    Lines.back()->SetLayer(Red);
  }
  TVxColor RedColor;
  RedColor.SetIndexColor(1);
  Lines[2]->SetColor(&RedColor);
  Lines[3]->Color()->SetIndexColor(1);
  L1->SetColor(&RedColor);
  Lines[4]->SetLineType(Doc.LineTypes()->ByLayer());
  Lines[4]->SetLineWeight(25);
  struct TCase {
    std::vector<TVxObject*> Objects;
    const char* Layer;
    std::string Color;
    bool Swatch;  // the colour cell draws the common colour
    const char* LineType;
    const char* Weight;
  };
  const TCase Cases[] = {
      {{Lines[0].get(), Lines[1].get()}, "Red", "ByLayer", true, "Continuous", "Default"},
      {{Lines[2].get(), Lines[3].get()}, "Red", RedColor.Name(), true, "Continuous", "Default"},
      {{Lines[3].get(), Lines[2].get(), L1.get()},
       "Red",
       RedColor.Name(),
       true,
       "Continuous",
       "Default"},
      {{Lines[0].get(), Lines[1].get(), Lines[2].get()}, "Red", "", false, "Continuous", "Default"},
      {{Lines[2].get(), Lines[3].get(), Lines[0].get()}, "Red", "", false, "Continuous", "Default"},
      {{Lines[0].get(), Lines[4].get()}, "Red", "ByLayer", true, "Continuous", ""},
      {{Lines[0].get(), L2.get(), C.get()}, "", "ByLayer", true, "", "Default"},
  };
  for (const TCase& Case : Cases) {
    const size_t At = &Case - Cases;
    // Chosen by class, the editor of each property is looked up once per
    // class of object.
    int32_t Lookups = 0;
    TInspector I;
    I.SetEditorsByClass(true);
    I.OnGetEditorClass = [&Lookups](TVxPropertyInspector*, TVxObject* Obj, const TVxPropInfo* P,
                                    TVxPropEditorClass& Class) {
      ++Lookups;
      if (TVxPropEditorClass D = VxDocEditorClass(Obj, P)) Class = D;
    };
    I.SetObjects(&Case.Objects);
    std::set<const QMetaObject*> Classes;
    for (TVxObject* Obj : Case.Objects) Classes.insert(Obj->MetaObject());
    const size_t Props = std::max(VxGetPropList(&TVxLine::staticMetaObject).size(),
                                  VxGetPropList(&TVxCircle::staticMetaObject).size());
    EXPECT_LE(static_cast<size_t>(Lookups), Classes.size() * Props) << At;
    ASSERT_NE(I.Find("Layer"), nullptr) << At;
    EXPECT_EQ(I.Find("Layer")->GetDisplayValue(), Case.Layer) << At;
    EXPECT_EQ(I.Find("LineType")->GetDisplayValue(), Case.LineType) << At;
    EXPECT_EQ(I.Find("LineWeight")->GetDisplayValue(), Case.Weight) << At;
    TVxPropertyInspectorItem* Col = I.Find("Color");
    EXPECT_EQ(Col->GetDisplayValue(), Case.Color) << At;
    EXPECT_EQ(Blank(Cell(Col->Editor(), "ByLayer"), QRect(1, 1, 14, 14)), !Case.Swatch) << At;
  }
}

// The rows read what the editors compared once, when they are made or
// refreshed: a change of the objects afterwards shows at the next refresh,
// in the values and in whether the layer row unfolds.
TEST_F(PropInspectorTest, RowsFollowChangesOfTheObjectsAfterTheFirstReading) {
  std::vector<std::unique_ptr<TVxLine>> Lines;
  std::vector<TVxObject*> Objects;
  for (int i = 0; i < 4; ++i) {
    Lines.push_back(CreateEntity<TVxLine>(&Doc, false));
    Lines.back()->SetLayer(Red);
    Lines.back()->SetLineWeight(25);
    Objects.push_back(Lines.back().get());
  }
  TInspector I;
  I.SetObjects(&Objects);
  auto Shown = [&I](const char* Row) { return I.Find(Row)->GetDisplayValue(); };
  EXPECT_EQ(Shown("Layer"), "Red");
  EXPECT_EQ(Shown("LineWeight"), "0.25 mm");
  EXPECT_EQ(Shown("StartX"), "0");
  EXPECT_EQ(I.Find("Layer")->Expandable(), ieYes);
  Lines[3]->SetLayer(Blue);
  Lines[3]->SetLineWeight(30);
  Lines[3]->SetStartX(2);
  I.Refresh();
  EXPECT_EQ(Shown("Layer"), "");
  EXPECT_EQ(Shown("LineWeight"), "");
  EXPECT_EQ(Shown("StartX"), "");
  EXPECT_EQ(I.Find("Layer")->Expandable(), ieNo);
  Lines[3]->SetLayer(Red);
  Lines[3]->SetLineWeight(25);
  Lines[3]->SetStartX(0);
  I.Refresh();
  EXPECT_EQ(Shown("Layer"), "Red");
  EXPECT_EQ(Shown("LineWeight"), "0.25 mm");
  EXPECT_EQ(Shown("StartX"), "0");
  EXPECT_EQ(I.Find("Layer")->Expandable(), ieYes);
}

// Row of Object set to Refused is refused with "数值超出范围.", the row
// keeps what it showed and Fits holds; then Taken is taken.
void ExpectRefusedThenTaken(TVxObject* Object, const char* RowName, const char* Refused,
                            const char* Taken, const std::function<bool()>& Fits) {
  SCOPED_TRACE(RowName);
  TInspector I;
  std::vector<TVxObject*> Objects{Object};
  I.SetObjects(&Objects);
  TVxPropertyInspectorItem* Row = I.Find(RowName);
  ASSERT_NE(Row, nullptr);
  const std::string Was = Row->GetDisplayValue();
  try {
    Row->SetDisplayValue(Refused);
    ADD_FAILURE() << "took " << Refused;
  } catch (const EVxError& E) {
    EXPECT_STREQ(E.what(), "数值超出范围.");
  }
  EXPECT_EQ(I.Find(RowName)->GetDisplayValue(), Was);
  EXPECT_TRUE(Fits());
  EXPECT_NO_THROW(I.Find(RowName)->SetDisplayValue(Taken));
  EXPECT_EQ(I.Find(RowName)->GetDisplayValue(), Taken);
}

}  // namespace

// A floating-point property of entities refuses a value that would take an
// entity past the range of doubles ("数值超出范围."), before anything is
// written; a value that fits is taken.
TEST_F(PropInspectorTest, EntityValuesPastTheRangeOfDoublesAreRefused) {
  // A line from far out: a change of one end can take it past the range.
  L1->SetXData(TSegment2D{{-1e308, 0}, {10, 0}});
  C->SetXData(TCircle2D{{0, 0}, 5});
  auto T = CreateEntity<TVxText>(&Doc, false);
  T->SetContents("Text");
  T->SetHeight(2.5);
  auto Ins = CreateEntity<TVxInsert>(&Doc, false);
  auto B = std::make_unique<TVxBlock>();
  B->SetName("B");
  TVxBlock* Block = B.get();
  ASSERT_TRUE(Doc.Blocks()->Add(B));
  auto InBlock = CreateEntity<TVxLine>(&Doc, false);
  InBlock->SetXData(TSegment2D{{0, 0}, {10, 5}});
  Block->Entities()->Add(std::move(InBlock));
  Ins->SetBlock(Block);
  struct TCase {
    TVxEntity* Entity;
    const char* Row;
    const char* Refused;
    const char* Taken;
  } Cases[] = {
      {C.get(), "Radius", "1e308", "7"},      {L1.get(), "EndX", "1e308", "20"},
      {L1.get(), "EndY", "1.5e308", "-3"},    {T.get(), "Height", "1e308", "4"},
      {T.get(), "WidthFactor", "1e308", "2"}, {Ins.get(), "ScaleX", "1e308", "3"},
      {Ins.get(), "ScaleY", "-1e308", "-2"},
  };
  for (const TCase& Case : Cases)
    ExpectRefusedThenTaken(Case.Entity, Case.Row, Case.Refused, Case.Taken,
                           [&] { return VxBoundsFit(Case.Entity->Bounds()); });
}

// The frame of a paper layout's viewport moved so far that rounding puts
// its corners onto one another (a viewport of no size) is refused with
// "数值超出范围."; the viewport keeps its size, and a centre nearer is taken.
TEST_F(PropInspectorTest, ViewportFrameMovedWhereItLosesItsSizeIsRefused) {
  TVxViewPort* VP = Doc.Layouts()->GetItem(1)->GetViewPort();
  ASSERT_NE(VP, nullptr);
  auto* Frame = dynamic_cast<TVxEntity*>(VP->Frame());
  ASSERT_NE(Frame, nullptr);
  const double Width = VP->Width(), Height = VP->Height();
  const auto Fits = [&] {
    const TRect2D R = VP->GetBoundsRect();
    return std::isfinite(VP->CenterX()) && std::isfinite(VP->CenterY()) &&
           std::abs(R.X2 - R.X1 - Width) < 1e-9 && std::abs(R.Y2 - R.Y1 - Height) < 1e-9;
  };
  ExpectRefusedThenTaken(Frame, "CenterX", "1.7e308", "200", Fits);
  ExpectRefusedThenTaken(Frame, "CenterY", "-1e300", "150", Fits);
}

// A floating-point property of a text style, a dimension style or one of
// its groups, and of a dimension's own groups, refuses a value that would
// take a line of text in the style or a dimension drawn with it past the
// range of doubles ("数值超出范围."), before anything is written; a value
// that fits is taken.
TEST_F(PropInspectorTest, StyleValuesPastTheRangeOfDoublesAreRefused) {
  TVxTextStyle* Text = Doc.TextStyles()->Add(std::make_unique<TVxTextStyle>("Notes"));
  auto NewDim = std::make_unique<TVxDimStyle>();
  NewDim->Assign(Doc.DimStyles()->Standard());
  NewDim->SetName("Plans");
  TVxDimStyle* Dim = Doc.DimStyles()->Add(std::move(NewDim));
  auto D = CreateEntity<TVxDimRotated>(&Doc, false);
  D->SetExtLinePoint(0, {0, 0});
  D->SetExtLinePoint(1, {10, 0});
  D->SetTextPoint({5, 5});
  D->SetDimStyle(Dim);
  ASSERT_TRUE(Text && Dim);
  struct TCase {
    TVxObject* Object;
    const char* Row;
    const char* Refused;
    const char* Taken;
  } Cases[] = {
      {Text, "Height", "1e308", "4"},
      {Text, "WidthFactor", "1e308", "2"},
      {Dim, "OverallScale", "1e308", "2"},
      {Dim, "TextProp.TextHeight", "1.7e308", "3"},
      {Dim, "ArrowsProp.ArrowSize", "1.7e308", "4"},
      {D.get(), "TextProp.TextHeight", "1.7e308", "3"},
  };
  for (const TCase& Case : Cases)
    ExpectRefusedThenTaken(Case.Object, Case.Row, Case.Refused, Case.Taken,
                           [&] { return VxEntityFits(*D); });
}

namespace {

// What the inspector shows of one object alone: each row's name and text.
std::map<std::string, std::string> RowsOf(TVxObject* Object) {
  TInspector I;
  std::vector<TVxObject*> One{Object};
  I.SetObjects(&One);
  std::map<std::string, std::string> Rows;
  for (int32_t r = 0; r < I.Items()->Count(); ++r) {
    auto* Item = static_cast<TVxPropertyInspectorItem*>(I.Items()->Item(r));
    if (Item->GetLevel() == 0) Rows[Item->Caption()] = Item->GetDisplayValue();
  }
  return Rows;
}

}  // namespace

// A line, a circle, a dimension, a text and two inserts, all of line weight
// ByLayer, selected together: setting one property in the inspector sets
// it on every object and changes no other property of any of them (a new
// layer kept the ByLayer weights; the line weight row stays ByLayer).
TEST(PropInspectorMixedTest, SettingOnePropertyOfAMixedSelectionChangesNoOther) {
  RegisterEntityTypes();
  TVxDocument Doc;
  TVxDxfReader Reader(&Doc);
  ASSERT_TRUE(Reader.LoadFromFile(VX_TEST_DATA_DIR "/faults/inspector-layer-mixed.dxf"))
      << Reader.ErrorText();
  auto* List = dynamic_cast<TVxEntities*>(Doc.GetModelLayout()->GetEntities());
  ASSERT_NE(List, nullptr);
  std::vector<TVxObject*> All;
  for (int32_t i = 0; i < List->Count(); ++i) All.push_back(List->GetItem(i));
  ASSERT_EQ(All.size(), 6u);
  for (TVxObject* O : All) ASSERT_EQ(static_cast<TVxEntity*>(O)->LineWeight(), lwByLayer);
  TInspector I;
  I.SetObjects(&All);
  struct TCase {
    const char* Row;
    const char* Value;
  };
  const TCase Cases[] = {
      {"Layer", "L3"},
      {"Layer", "L1"},
      {"Color", "ByBlock"},
      {"LineType", "Continuous"},
      {"LineWeight", "0.30 mm"},
      {"LineTypeScale", "2"},
      {"Layer", "L2"},
      {"LineWeight", "ByLayer"},
      {"Color", "ByLayer"},
      {"Visible", "False"},
      {"Layer", "0"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Row) + " := " + C.Value);
    std::vector<std::map<std::string, std::string>> Before;
    for (TVxObject* O : All) Before.push_back(RowsOf(O));
    TVxPropertyInspectorItem* Row = I.Find(C.Row);
    ASSERT_NE(Row, nullptr);
    Row->SetDisplayValue(C.Value);
    EXPECT_TRUE(I.Errors.empty());
    EXPECT_EQ(I.Find(C.Row)->GetDisplayValue(), C.Value);
    for (size_t k = 0; k < All.size(); ++k) {
      std::map<std::string, std::string> Want = Before[k];
      Want[C.Row] = C.Value;
      EXPECT_EQ(RowsOf(All[k]), Want) << "object " << k;
    }
  }
}
