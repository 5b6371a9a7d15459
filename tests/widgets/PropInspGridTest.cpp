// The property page grid under the offscreen platform, driven by key and
// mouse events: rows and their expansion, the column split, scrolling, the
// in-place editor (typing, Escape, Enter, list-only rows, leaving a row),
// and its painting.  Rows are bound to property editors of a line as a
// property inspector binds them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "VxLine.h"
#include "VxPropEditors.h"
#include "VxPropInsp.h"

namespace {

// A row that shows and applies the value of one property editor.
class TEditorItem : public TVxPropsPageItem {
 public:
  using TVxPropsPageItem::TVxPropsPageItem;

  void SetEditor(std::unique_ptr<TVxPropEditor> AEditor) {
    Editor = std::move(AEditor);
    const TVxPropAttributes A = Editor->GetAttributes();
    SetCaption(Editor->GetName());
    SetExpandable(A & paSubProperties ? ieYes : ieNo);
    const bool RO = Editor->IsAnyReadOnly() || (A & paReadOnly);
    SetReadOnly(RO);
    SetAutoApply(A & paAutoUpdate);
    SetOwnerDrawPickList(A & paOwnerDrawValues);
    SetEditStyle(A & paValueList && !RO ? esPickList : A & paDialog && !RO ? esEllipsis : esSimple);
    SetListOnly((A & paListOnly) && !RO);
  }
  std::string GetDisplayValue() override {
    return Editor ? Editor->GetVisibleValue() : TVxPropsPageItem::GetDisplayValue();
  }
  void SetDisplayValue(const std::string& Value) override {
    if (!Editor || Value == GetDisplayValue()) return;
    Editor->SetValue(Value);
    Change();
  }
  void GetEditPickList(std::vector<std::string>& List) override {
    if (Editor) Editor->GetValues(List);
  }
  void ListDrawValue(const std::string& Value, TVxCanvas& Canvas, bool Selected,
                     const TRect& R) override {
    Editor->DrawValue(Value, Canvas, Selected, R);
  }
  void EditDblClick() override {
    std::vector<std::string> L;
    GetEditPickList(L);
    if (L.empty()) return;
    auto It = std::find(L.begin(), L.end(), GetDisplayValue());
    SetDisplayValue(It == L.end() || It + 1 == L.end() ? L.front() : *(It + 1));
  }
  std::unique_ptr<TVxPropEditor> Editor;
};

TVxPropEditorClass StdClass(TVxObject* Obj, const TVxPropInfo* Info) {
  return VxSelectEditorClass(Obj, Info, pkDefault, nullptr, nullptr);
}

class TEditorPage : public TVxPropsPage {
 public:
  std::unique_ptr<TVxPropsPageItem> CreateItem(TVxPropsPageItem* Parent) override {
    return std::make_unique<TEditorItem>(this, Parent);
  }
  void ItemExpanded(TVxPropsPageItem* Item) override {
    auto* I = static_cast<TEditorItem*>(Item);
    if (!I->Editor) return;
    TVxPropEditorList List;
    I->Editor->GetProperties(List, false, StdClass);
    for (auto& E : List) static_cast<TEditorItem*>(I->Item(I->Add()))->SetEditor(std::move(E));
  }
  void ItemCollapsed(TVxPropsPageItem* Item) override { Item->Clear(); }
  void DrawItemValue(TVxPropsPageItem* Item, TVxCanvas& Canvas, const std::string& Text,
                     const TRect& R) override {
    if (auto* I = static_cast<TEditorItem*>(Item); I->Editor)
      I->Editor->DrawValue(Text, Canvas, false, R);
    else
      TVxPropsPage::DrawItemValue(Item, Canvas, Text, R);
  }
  void ShowError(const std::exception& Error) override { Errors.push_back(Error.what()); }

  void Fill(const std::vector<TVxObject*>& Objects) {
    TVxPropEditorList List;
    BuildPropEditors(nullptr, Objects, tkAny, false, List, StdClass, false);
    BeginUpdate();
    Items()->Clear();
    Items()->SetCount(static_cast<int32_t>(List.size()));
    for (size_t i = 0; i < List.size(); ++i)
      static_cast<TEditorItem*>(Items()->Item(static_cast<int32_t>(i)))
          ->SetEditor(std::move(List[i]));
    EndUpdate();
  }
  int32_t RowOf(const std::string& Caption) const {
    for (int32_t r = 0; r < RowCount(); ++r)
      if (ItemAtRow(r)->Caption() == Caption) return r;
    return -1;
  }
  std::vector<std::string> Errors;
};

void Key(QWidget* W, int K, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {}) {
  QKeyEvent Press(QEvent::KeyPress, K, Mods, Text);
  QApplication::sendEvent(W, &Press);
  QKeyEvent Release(QEvent::KeyRelease, K, Mods, Text);
  QApplication::sendEvent(W, &Release);
}

void Type(QWidget* W, const QString& Text) {
  for (QChar C : Text)
    Key(W, C.unicode() >= 'a' && C.unicode() <= 'z' ? C.toUpper().unicode() : C.unicode(),
        Qt::NoModifier, QString(C));
}

void Mouse(TVxPropsPage& Page, QEvent::Type T, int X, int Y, Qt::MouseButton B = Qt::LeftButton) {
  const QPointF P(X, Y);
  QMouseEvent E(T, P, Page.viewport()->mapToGlobal(P), B,
                T == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(B),
                Qt::NoModifier);
  QApplication::sendEvent(Page.viewport(), &E);
}

void Click(TVxPropsPage& Page, int X, int Y) {
  Mouse(Page, QEvent::MouseButtonPress, X, Y);
  Mouse(Page, QEvent::MouseButtonRelease, X, Y);
}

void Wheel(TVxPropsPage& Page, int Delta) {
  QWheelEvent E(QPointF(50, 20), Page.viewport()->mapToGlobal(QPointF(50, 20)), QPoint(),
                QPoint(0, Delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Page.viewport(), &E);
}

// A page with plain rows: captions "A", "B", ...
void PlainRows(TVxPropsPage& Page, int N) {
  Page.Items()->SetCount(N);
  for (int i = 0; i < N; ++i) {
    TVxPropsPageItem* I = Page.Items()->Item(i);
    I->SetCaption(std::string(1, char('A' + i)));
    I->SetDisplayValue(std::to_string(i));
  }
}

class PropInspGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    Line = CreateEntity<TVxLine>(&Doc, false);
    Line->SetXData(TSegment2D{{1, 2}, {7, 5}});
  }
  TVxDocument Doc;
  std::unique_ptr<TVxLine> Line;
};

TEST_F(PropInspGridTest, EmptyPageHasNoRowsAndAReadOnlyEditor) {
  TVxPropsPage Page;
  Page.show();
  EXPECT_EQ(Page.RowCount(), 0);
  EXPECT_EQ(Page.size(), QSize(200, 300));
  EXPECT_EQ(Page.Splitter(), 84);
  EXPECT_EQ(Page.DefaultRowHeight(), 16);
  EXPECT_EQ(Page.CurrentItem(), nullptr);
  EXPECT_TRUE(Page.InplaceEditor()->isReadOnly());
  EXPECT_EQ(Page.InplaceEditor()->EditStyle(), esSimple);
  EXPECT_TRUE(Page.InplaceEditor()->text().isEmpty());
  Click(Page, 100, 5);
  Click(Page, 5, 5);
  EXPECT_EQ(Page.Row(), 0);
  EXPECT_EQ(Page.CurrentItem(), nullptr);
  EXPECT_EQ(Page.ItemAtRow(0), nullptr);
  EXPECT_EQ(Page.ItemAtRow(-1), nullptr);
}

TEST_F(PropInspGridTest, RowsFollowExpansionAndDeletion) {
  TVxPropsPage Page;
  PlainRows(Page, 3);
  TVxPropsPageItem* A = Page.Items()->Item(0);
  A->Expand();  // ieAuto without children: nothing
  EXPECT_FALSE(A->Expanded());
  A->Add();
  A->Add();
  A->Item(0)->SetCaption("X");
  A->Item(1)->SetCaption("Y");
  EXPECT_EQ(Page.RowCount(), 3);
  A->Expand();
  EXPECT_EQ(Page.RowCount(), 5);
  EXPECT_EQ(Page.ItemAtRow(2)->GetFullName(), "A.Y");
  EXPECT_EQ(Page.ItemAtRow(2)->GetIndent(), 10);
  EXPECT_EQ(Page.ItemAtRow(3)->Row(), 3);
  A->Delete(1);
  A->Delete(0);
  EXPECT_FALSE(A->Expanded());  // the last child gone collapses the row
  EXPECT_EQ(Page.RowCount(), 3);
  A->SetExpandable(ieYes);
  EXPECT_TRUE(A->CanExpand());
  // Updates nest; one rebuild at the end.
  Page.BeginUpdate();
  Page.BeginUpdate();
  Page.Items()->Add();
  Page.EndUpdate();
  EXPECT_EQ(Page.RowCount(), 3);
  Page.EndUpdate();
  EXPECT_EQ(Page.RowCount(), 4);
}

TEST_F(PropInspGridTest, SplitterDragIsLimitedToTheWidth) {
  TVxPropsPage Page;
  Page.show();
  PlainRows(Page, 3);
  Mouse(Page, QEvent::MouseButtonPress, 84, 5);
  Mouse(Page, QEvent::MouseMove, 10, 5);
  EXPECT_EQ(Page.Splitter(), 40);
  Mouse(Page, QEvent::MouseMove, 190, 5);
  Mouse(Page, QEvent::MouseButtonRelease, 190, 5);
  EXPECT_EQ(Page.Splitter(), 160);
  // The drag keeps the offset of the press from the border.
  Mouse(Page, QEvent::MouseButtonPress, 157, 5);
  Mouse(Page, QEvent::MouseMove, 100, 5);
  Mouse(Page, QEvent::MouseButtonRelease, 100, 5);
  EXPECT_EQ(Page.Splitter(), 103);
  // A right press neither drags nor selects.
  Page.SetSplitter(84);
  EXPECT_EQ(Page.Splitter(), 84);
  Mouse(Page, QEvent::MouseButtonPress, 83, 5, Qt::RightButton);
  Mouse(Page, QEvent::MouseMove, 120, 5, Qt::RightButton);
  EXPECT_EQ(Page.Splitter(), 84);
  Page.resize(100, 300);
  EXPECT_EQ(Page.Splitter(), 60);
}

TEST_F(PropInspGridTest, ScrollingAndTheWheel) {
  TVxPropsPage Page;
  Page.resize(200, 160);  // 10 rows
  Page.show();
  PlainRows(Page, 3);
  Wheel(Page, -120);
  EXPECT_EQ(Page.TopRow(), 0);
  Page.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(Page.TopRow(), 0);
  PlainRows(Page, 25);
  EXPECT_EQ(Page.VisibleRowCount(), 10);
  Wheel(Page, -120);
  EXPECT_EQ(Page.TopRow(), 1);
  Page.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(Page.TopRow(), 15);
  Wheel(Page, -120);
  EXPECT_EQ(Page.TopRow(), 15);
  Wheel(Page, 120);
  EXPECT_EQ(Page.TopRow(), 14);
  // Fewer rows below the top than fit: the top row moves up.
  Page.Items()->SetCount(12);
  EXPECT_EQ(Page.TopRow(), 2);
  // Selecting a row below the window scrolls it into view.
  Page.SetTopRow(0);
  Page.SelectRow(11);
  EXPECT_EQ(Page.TopRow(), 2);
}

TEST_F(PropInspGridTest, ExpandEditEscapeEnterAndLeavingARow) {
  TEditorPage Page;
  Page.resize(220, 420);
  Page.show();
  Page.Fill({Line.get()});
  QLineEdit* Edit = Page.InplaceEditor();
  const int RH = Page.DefaultRowHeight();
  // Click the expand box of the Layer row: its properties appear below it.
  const int LayerRow = Page.RowOf("Layer");
  ASSERT_GE(LayerRow, 0);
  const int Rows = Page.RowCount();
  Click(Page, 4, LayerRow * RH + 5);
  EXPECT_EQ(Page.Row(), LayerRow);
  EXPECT_TRUE(Page.CurrentItem()->Expanded());
  EXPECT_GT(Page.RowCount(), Rows);
  EXPECT_EQ(Page.ItemAtRow(LayerRow + 1)->Parent(), Page.CurrentItem());
  EXPECT_TRUE(Edit->isReadOnly());  // a class row
  // A double click on the caption collapses it again.
  Mouse(Page, QEvent::MouseButtonDblClick, 40, LayerRow * RH + 5);
  EXPECT_EQ(Page.RowCount(), Rows);
  // Type into StartX, take it back with Escape, then apply with Enter.
  const int StartX = Page.RowOf("StartX");
  Click(Page, 120, StartX * RH + 5);
  ASSERT_EQ(Page.Row(), StartX);
  EXPECT_FALSE(Edit->isReadOnly());
  EXPECT_EQ(Edit->text(), "1");
  Edit->selectAll();
  Type(Edit, "4.5");
  EXPECT_EQ(Edit->text(), "4.5");
  EXPECT_EQ(Page.EditText(), "4.5");
  Key(Edit, Qt::Key_Escape);
  EXPECT_EQ(Edit->text(), "1");
  EXPECT_EQ(Line->StartX(), 1);
  Edit->selectAll();
  Type(Edit, "4.5");
  Key(Edit, Qt::Key_Return);
  EXPECT_EQ(Line->StartX(), 4.5);
  EXPECT_EQ(Edit->text(), "4.5");
  // Moving to another row applies what was typed.
  Edit->selectAll();
  Type(Edit, "3");
  Key(Edit, Qt::Key_Down);
  EXPECT_EQ(Page.Row(), StartX + 1);
  EXPECT_EQ(Line->StartX(), 3);
  EXPECT_EQ(Page.ItemAtRow(StartX)->GetDisplayValue(), "3");
  // A refused text: the error reaches the display, the value and the row
  // stay.
  Key(Edit, Qt::Key_Up);
  Edit->selectAll();
  Type(Edit, "x");
  Key(Edit, Qt::Key_Return);
  ASSERT_EQ(Page.Errors.size(), 1u);
  EXPECT_EQ(Page.Errors[0], "'x' is not a valid floating point value");
  EXPECT_EQ(Edit->text(), "3");
  EXPECT_EQ(Line->StartX(), 3);
  EXPECT_EQ(Page.Row(), StartX);
}

TEST_F(PropInspGridTest, ListOnlyRowsCycleAndDropDown) {
  TEditorPage Page;
  Page.resize(220, 420);
  Page.show();
  Page.Fill({Line.get()});
  QLineEdit* Edit = Page.InplaceEditor();
  const int RH = Page.DefaultRowHeight();
  const int Visible = Page.RowOf("Visible");
  ASSERT_GE(Visible, 0);
  Click(Page, 120, Visible * RH + 5);
  ASSERT_EQ(Page.Row(), Visible);
  EXPECT_EQ(Edit->text(), "True");
  EXPECT_TRUE(Page.CurrentItem()->ListOnly());
  EXPECT_EQ(Page.InplaceEditor()->EditStyle(), esPickList);
  EXPECT_TRUE(Page.InplaceEditor()->Button()->isVisible());
  Edit->setCursorPosition(4);
  Type(Edit, "zz");
  Key(Edit, Qt::Key_Backspace);
  EXPECT_EQ(Edit->text(), "True");
  // Ctrl+Enter applies and advances to the next value; double click too.
  Key(Edit, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(Line->GetVisible());
  EXPECT_EQ(Edit->text(), "False");
  QMouseEvent Dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), Edit->mapToGlobal(QPointF(5, 5)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Edit, &Dbl);
  EXPECT_TRUE(Line->GetVisible());
  // The drop-down list offers the values, the current one selected; taking
  // an entry applies it.
  Page.InplaceEditor()->DropDown();
  QListWidget* List = Page.InplaceEditor()->PickList();
  ASSERT_NE(List, nullptr);
  ASSERT_TRUE(List->isVisible());
  ASSERT_EQ(List->count(), 2);
  EXPECT_EQ(List->currentRow(), 1);
  EXPECT_EQ(List->height(), 2 * QFontMetrics(Edit->font()).height() + 4);
  Key(Edit, Qt::Key_Up);
  EXPECT_EQ(List->currentRow(), 0);
  Key(Edit, Qt::Key_Return);
  EXPECT_FALSE(List->isVisible());
  EXPECT_FALSE(Line->GetVisible());
  // Escape closes an open list without taking its entry.
  Page.InplaceEditor()->DropDown();
  Key(Edit, Qt::Key_Down);
  Key(Edit, Qt::Key_Escape);
  EXPECT_FALSE(List->isVisible());
  EXPECT_FALSE(Line->GetVisible());
}

TEST_F(PropInspGridTest, LeavingTheGridAppliesTheRow) {
  QWidget Window;
  auto* L = new QVBoxLayout(&Window);
  auto* Page = new TEditorPage;
  auto* Other = new QLineEdit;
  L->addWidget(Page);
  L->addWidget(Other);
  Window.resize(240, 500);
  Window.show();
  QApplication::setActiveWindow(&Window);
  Page->Fill({Line.get()});
  const int EndY = Page->RowOf("EndY");
  Click(*Page, 120, EndY * Page->DefaultRowHeight() + 5);
  ASSERT_EQ(Page->Row(), EndY);
  QLineEdit* Edit = Page->InplaceEditor();
  Edit->setFocus();
  Edit->selectAll();
  Type(Edit, "9");
  Other->setFocus();
  EXPECT_EQ(Line->EndY(), 9);
}

TEST_F(PropInspGridTest, PaintsRowsAndTheEditor) {
  TEditorPage Page;
  Page.resize(240, 400);
  Page.show();
  Page.Fill({Line.get()});
  const int RH = Page.DefaultRowHeight();
  const int LayerRow = Page.RowOf("Layer");
  Click(Page, 4, LayerRow * RH + 5);
  const int StartX = Page.RowOf("StartX");
  Click(Page, 150, StartX * RH + 5);
  Page.InplaceEditor()->selectAll();
  Type(Page.InplaceEditor(), "12.5");
  QImage Image = Page.grab().toImage();
  if (const char* Path = std::getenv("VX_PROPINSP_PNG")) Image.save(Path);
  // Not blank: the grid colour, the white values, the navy texts, the
  // expand box and the editor all show.
  std::set<QRgb> Colors;
  for (int Y = 0; Y < Image.height(); Y += 2)
    for (int X = 0; X < Image.width(); X += 2) Colors.insert(Image.pixel(X, Y));
  EXPECT_GT(Colors.size(), 8u);
  const QColor Face = ToQColor(clBtnFace);
  // The name column of a row is the grid colour; a value cell of an editable
  // row is white; the caption column border is drawn.
  EXPECT_EQ(Image.pixelColor(Page.Splitter() - 6, StartX * RH + 8).rgb(), Face.rgb());
  const int EndX = Page.RowOf("EndX");
  EXPECT_EQ(Image.pixelColor(Page.Splitter() + 60, EndX * RH + 4), QColor(Qt::white));
  EXPECT_EQ(Image.pixelColor(Page.Splitter() - 2, EndX * RH + 4).rgb(),
            ToQColor(clBtnShadow).rgb());
  // The expand box of the expanded Layer row: black frame, no vertical stroke.
  EXPECT_EQ(Image.pixelColor(2, LayerRow * RH + 3), QColor(Qt::black));
  EXPECT_EQ(Image.pixelColor(6, LayerRow * RH + 3 + 4), QColor(Qt::black));
  EXPECT_EQ(Image.pixelColor(6, LayerRow * RH + 3 + 2), QColor(Qt::white));
  // Some navy value text in the EndX row.
  bool Navy = false;
  for (int X = Page.Splitter(); X < 240; ++X)
    for (int Y = EndX * RH; Y < EndX * RH + RH; ++Y)
      Navy = Navy || (Image.pixelColor(X, Y).blue() > 60 && Image.pixelColor(X, Y).red() < 60);
  EXPECT_TRUE(Navy);
}

}  // namespace
