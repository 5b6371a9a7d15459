/*
 * Shows the properties of the selected objects, or of the document once none are left, in an
 * inspector under a box that narrows the view to one class. FGroups holds the objects by class
 * name and FGroupClasses, index for index, the class of each group; the box's texts and the
 * inspector's list are both built from them. Adding objects fills the groups, then rebuilds the
 * box, then shows all groups, while a pick in the box shows one. Edits made in the inspector are
 * wrapped in an undo group of the document, and changes reported from outside are gathered into
 * one delayed refresh.
 */
#include "VxPropsPanel.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <unordered_set>

#include "VxAction.h"
#include "VxActionSelection.h"
#include "VxDocument.h"
#include "VxEntity.h"
#include "VxLayout.h"
#include "VxPropDocEditors.h"
#include "VxPropInspector.h"

namespace {

// The length is passed along, so a zero byte inside the text does not cut it short.
QString ToQ(const std::string& S) {
  return QString::fromUtf8(S.data(), static_cast<int>(S.size()));
}

// The glyphs of the buttons: a pick arrow (with a plus in the second state
// of the pick mode), a selection arrow over a window, a funnel.
QPixmap Glyph(int Kind) {
  // The size matches the icon size set in SpeedButton, and the points below are pixels within it.
  QPixmap P(20, 22);
  P.fill(Qt::transparent);
  QPainter G(&P);
  G.setRenderHint(QPainter::Antialiasing);
  G.setPen(QPen(Qt::black, 1));
  if (Kind == 0 || Kind == 1) {
    const QPointF Arrow[] = {{4, 3},   {4, 16},     {7.5, 12.5}, {10, 18},
                             {12, 17}, {9.5, 11.5}, {14, 11.5}};
    G.setBrush(Qt::white);
    G.drawPolygon(Arrow, 7);
    if (Kind == 1) {
      G.setPen(QPen(Qt::darkBlue, 2));
      G.drawLine(QPointF(14, 3), QPointF(14, 9));
      G.drawLine(QPointF(11, 6), QPointF(17, 6));
    }
  } else if (Kind == 2) {
    G.setPen(QPen(Qt::darkBlue, 1, Qt::DashLine));
    G.drawRect(QRectF(2.5, 2.5, 14, 10));
    G.setPen(QPen(Qt::black, 1));
    G.setBrush(Qt::white);
    const QPointF Arrow[] = {{9, 8},     {9, 19},      {12, 16},  {14, 20},
                             {15.5, 19}, {13.5, 15.5}, {17, 15.5}};
    G.drawPolygon(Arrow, 7);
  } else {
    G.setBrush(QColor(240, 200, 60));
    const QPointF Funnel[] = {{3, 4}, {17, 4}, {11.5, 11}, {11.5, 18}, {8.5, 16}, {8.5, 11}};
    G.drawPolygon(Funnel, 6);
  }
  return P;
}

QToolButton* SpeedButton(QWidget* Parent, const char* Name, int X, int Kind) {
  auto* B = new QToolButton(Parent);
  B->setObjectName(Name);
  B->setAutoRaise(true);
  B->setGeometry(X, 4, 26, 25);
  B->setIcon(QIcon(Glyph(Kind)));
  B->setIconSize(QSize(20, 22));
  return B;
}

}  // namespace

TPropsForm::TPropsForm(QWidget* Parent) : QWidget(Parent) {
  VxRegisterDrawingReaders();
  setObjectName("PropsForm");
  setWindowTitle(QStringLiteral("Properties"));
  QFont F(QStringLiteral("Tahoma"));
  F.setPixelSize(11);
  setFont(F);
  resize(ClientWidth, ClientHeight);
  setMinimumSize(120, 120);

  FCbxSelection = new QComboBox(this);
  FCbxSelection->setObjectName("cbxSelection");
  FCbxSelection->setGeometry(4, 6, 170, 22);
  FCbxSelection->addItem(QStringLiteral("No Selection"));
  FCbxSelection->setCurrentIndex(0);
  // Qt emits this signal for changes made by code as well. Whoever refills the box clears
  // FBoxHandler first, or the inspector would be refilled from a half-built list.
  connect(FCbxSelection, &QComboBox::currentIndexChanged, this, [this] {
    if (FBoxHandler) cbxSelectionChange();
  });

  FBtnPickMode = SpeedButton(this, "btnPickMode", 177, 0);
  // Tag holds the pick mode, 0 or 1, which is also the Glyph kind drawn for it; btnPickModeClick
  // flips both.
  FBtnPickMode->setProperty("Tag", 0);
  connect(FBtnPickMode, &QToolButton::clicked, this, [this] { btnPickModeClick(); });
  FBtnSelectObjs = SpeedButton(this, "btnSelectObjs", 203, 2);
  connect(FBtnSelectObjs, &QToolButton::clicked, this, [this] { btnSelectObjsClick(); });
  FBtnQuickSelect = SpeedButton(this, "btnQuickSelect", 229, 3);

  FPnlPropInsp = new QWidget(this);
  FPnlPropInsp->setObjectName("pnlPropInsp");
  FPnlPropInsp->setGeometry(4, 33, 251, 424);
  FInspector = new TVxPropertyInspector(FPnlPropInsp);
  FInspector->setGeometry(0, 0, 251, 424);
  // This hook and OnAfterSetValue form a pair that opens and closes one undo group around an edit.
  // The value and the flag come by reference and are left as they are.
  FInspector->OnBeforeSetValue = [this](TVxPropertyInspector*, const std::string& Name,
                                        const TVxTypeInfo* Type, std::string&,
                                        bool&) { InspectorBeforeSetValue(Name, Type); };
  FInspector->OnAfterSetValue = [this](TVxPropertyInspector*, const std::string&,
                                       const TVxTypeInfo*,
                                       std::string&) { InspectorAfterSetValue(); };
  // The document's editors are bound by class and property.
  FInspector->SetEditorsByClass(true);
  FInspector->OnGetEditorClass = [this](TVxPropertyInspector*, TVxObject* Instance,
                                        const TVxPropInfo* Info, TVxPropEditorClass& Class) {
    InspectorGetEditorClass(Instance, Info, Class);
  };
}

// The inspector is a child widget, deleted by the QWidget destructor after this body, so it can
// still be used here.
TPropsForm::~TPropsForm() {
  // The inspector's rows read the objects: they go first.
  FInspector->ClearObjects();
}

// The controls follow the form's size as their anchors say: the box
// stretches, the buttons stay at the right, the inspector fills the rest.
void TPropsForm::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  const int W = width(), H = height();
  // At a width of 260 this gives the box 170 pixels and puts the buttons at 177, 203 and 229, the
  // places the constructor uses. The lower limits keep sizes positive in a very narrow form.
  FCbxSelection->setGeometry(4, 6, std::max(W - 90, 20), 22);
  QToolButton* const Buttons[] = {FBtnPickMode, FBtnSelectObjs, FBtnQuickSelect};
  for (int i = 0; i < 3; ++i) Buttons[i]->move(W - 83 + 26 * i, 4);
  FPnlPropInsp->setGeometry(4, 33, std::max(W - 9, 10), std::max(H - 37, 10));
  FInspector->setGeometry(0, 0, FPnlPropInsp->width(), FPnlPropInsp->height());
  FitNameColumn();
}

// An empty inspector, or one that holds the document among other objects, gives false.
bool TPropsForm::ShowsDocument() const {
  return FDocument && FInspector->ObjectCount() == 1 &&
         FInspector->GetObject(0) == static_cast<TVxObject*>(FDocument);
}

int32_t TPropsForm::GetObjectCount() const { return FInspector->ObjectCount(); }

// Puts the object in the group of its class name, making the group if needed, and returns the
// group's index. An index stays good while groups are added, whereas a reference could be lost
// when FGroups grows; DropEmptyGroups may shift it.
size_t TPropsForm::Group(TVxObject* Obj, const QMetaObject* Meta) {
  const std::string Name = Meta->className();
  auto It =
      std::find_if(FGroups.begin(), FGroups.end(), [&](const auto& G) { return G.first == Name; });
  if (It == FGroups.end()) {
    FGroups.emplace_back(Name, std::vector<TVxObject*>{});
    FGroupClasses.push_back(Meta);
    It = FGroups.end() - 1;
  }
  const size_t Index = static_cast<size_t>(It - FGroups.begin());
  // Two meta objects can carry one class name. Such a group has no single class, and the null
  // marks it so that ShowGroups hands over no class runs.
  if (FGroupClasses[Index] != Meta) FGroupClasses[Index] = nullptr;
  It->second.push_back(Obj);
  return Index;
}

void TPropsForm::Ungroup(TVxObject* Obj) {
  for (auto G = FGroups.begin(); G != FGroups.end(); ++G) {
    auto It = std::find(G->second.begin(), G->second.end(), Obj);
    if (It == G->second.end()) continue;
    G->second.erase(It);
    // This may move or destroy the group G points at, so the loop must not go on afterwards.
    DropEmptyGroups();
    return;
  }
}

// Closes the gaps in both lists in step and keeps the order: groups of 2, 0 and 3 objects become 2
// and 3, the third moving to index 1 along with its class.
void TPropsForm::DropEmptyGroups() {
  size_t Kept = 0;
  for (size_t G = 0; G < FGroups.size(); ++G) {
    if (FGroups[G].second.empty()) continue;
    if (Kept != G) {
      FGroups[Kept] = std::move(FGroups[G]);
      FGroupClasses[Kept] = FGroupClasses[G];
    }
    ++Kept;
  }
  FGroups.resize(Kept);
  FGroupClasses.resize(Kept);
}

void TPropsForm::AddObject(TVxObject* Obj) {
  if (!Obj) return;
  if (!dynamic_cast<TVxDocument*>(Obj)) Group(Obj, Obj->MetaObject());
  RefreshSelectionBox();
  ShowAllObjects();
}

void TPropsForm::AddObjects(const std::vector<TVxObject*>* List) {
  if (List) AddAll(*List);
}

void TPropsForm::AddEntities(const std::vector<TVxEntity*>& List, const TVxClassRuns* Classes) {
  AddAll(List, Classes);
}

template <class T>
void TPropsForm::AddAll(const std::vector<T*>& List, const TVxClassRuns* Given) {
  if (Given) {
    // The given runs are used only if they cover the list exactly. For 5 objects, runs of 3 and 2
    // are taken, while 3 and 1 are not; a run without a class adds 6 and so spoils the sum.
    // Without usable runs each object is asked for its class.
    size_t Covered = 0;
    for (const TVxClassRun& R : *Given) Covered += R.Meta ? R.Count : List.size() + 1;
    if (Covered != List.size()) Given = nullptr;
  }
  // Each class is looked at once: its group, or none for documents.
  constexpr size_t NoGroup = static_cast<size_t>(-1);
  std::vector<std::pair<const QMetaObject*, size_t>> Classes;
  // The class of the object before (a selection mostly comes by class).
  const QMetaObject* LastMeta = nullptr;
  size_t LastGroup = NoGroup;
  // Places the object at I, of class Meta, in its class's group.
  const auto Place = [&](size_t I, const QMetaObject* Meta) {
    TVxObject* Obj = List[I];
    if (Meta != LastMeta) {
      // Classes are compared by pointer here, which spares the search by name in Group for a class
      // already met in this call.
      auto It = std::find_if(Classes.begin(), Classes.end(),
                             [Meta](const auto& C) { return C.first == Meta; });
      LastMeta = Meta;
      if (It == Classes.end()) {
        LastGroup = dynamic_cast<TVxDocument*>(Obj) ? NoGroup : Group(Obj, Meta);
        // Room for the rest of the list (a selection mostly is of one
        // class): the group does not grow again and again.
        if (LastGroup != NoGroup) {
          std::vector<TVxObject*>& G = FGroups[LastGroup].second;
          G.reserve(G.size() + List.size() - I);
        }
        Classes.emplace_back(Meta, LastGroup);
        // Group has already stored this object, so going on to the push_back below would enter it
        // twice.
        return;
      }
      LastGroup = It->second;
    }
    if (LastGroup != NoGroup) FGroups[LastGroup].second.push_back(Obj);
  };
  if (Given) {
    // The first object of a run finds the group, the rest join it at once.
    size_t I = 0;
    // Nulls at the start of a run are skipped, since Place has to look at a real object to tell a
    // document from the rest.
    for (const TVxClassRun& R : *Given) {
      const size_t End = I + R.Count;
      while (I < End && !List[I]) ++I;
      if (I == End) continue;
      Place(I, R.Meta);
      if (LastGroup != NoGroup) {
        std::vector<TVxObject*>& G = FGroups[LastGroup].second;
        const size_t Old = G.size();
        // Place took the object at I, so the copy starts one further. For a run of a, null, b, c
        // it appends null, b, c and the next line removes the null, looking only at the part from
        // Old on.
        G.insert(G.end(), List.begin() + static_cast<ptrdiff_t>(I) + 1,
                 List.begin() + static_cast<ptrdiff_t>(End));
        G.erase(std::remove(G.begin() + static_cast<ptrdiff_t>(Old), G.end(), nullptr), G.end());
      }
      I = End;
    }
  } else {
    for (size_t I = 0; I < List.size(); ++I)
      if (List[I]) Place(I, List[I]->MetaObject());
  }
  RefreshSelectionBox();
  ShowAllObjects();
}

void TPropsForm::RemoveObject(TVxObject* Obj) {
  if (!Obj) return;
  // The object leaves its group first, because the box takes its counts from the groups.
  Ungroup(Obj);
  if (FInspector->RemoveObject(Obj)) RefreshSelectionBox();
}

void TPropsForm::RemoveObjects(const std::vector<TVxObject*>* List) {
  if (!List) return;
  // The set lets each list be gone through once, however many objects go. Documents are kept out
  // of it, so a document on show stays in the inspector.
  std::unordered_set<const TVxObject*> Gone;
  for (TVxObject* Obj : *List)
    if (Obj && !dynamic_cast<TVxDocument*>(Obj)) Gone.insert(Obj);
  if (!Gone.empty()) {
    // Out of their groups (a group left empty goes) and out of the
    // inspector, which shows the rest once.
    auto IsGone = [&Gone](const TVxObject* O) { return Gone.count(O) > 0; };
    for (auto& G : FGroups) std::erase_if(G.second, IsGone);
    DropEmptyGroups();
    std::vector<TVxObject*> Kept;
    for (int32_t I = 0; I < FInspector->ObjectCount(); ++I)
      if (!IsGone(FInspector->GetObject(I))) Kept.push_back(FInspector->GetObject(I));
    // The inspector is refilled only if one of the objects it shows is going.
    if (static_cast<int32_t>(Kept.size()) != FInspector->ObjectCount())
      FInspector->SetObjects(&Kept);
  }
  RefreshSelectionBox();
}

void TPropsForm::ClearObjects() {
  FInspector->ClearObjects();
  FGroups.clear();
  FGroupClasses.clear();
  // The groups are already empty here, so the box must not react to its own clearing.
  // RefreshSelectionBox then puts the document, if there is one, back into the inspector.
  FBoxHandler = false;
  FCbxSelection->clear();
  FBoxHandler = true;
  RefreshSelectionBox();
}

void TPropsForm::RefreshObject(TVxObject* Obj) {
  // An edit of a large shown selection changes each of its entities: the
  // rows, which read every shown object, are read again once.
  if (FRefreshPending || FInspector->Changing() || !FInspector->HoldsObject(Obj)) return;
  FRefreshPending = true;
  // A delay of 0 runs this once control is back in the event loop, so a hundred changes made in
  // one go cost one refresh. With this as the context, the call is dropped if the form is
  // destroyed before.
  QTimer::singleShot(0, this, [this] { FlushRefresh(); });
}

void TPropsForm::FlushRefresh() {
  if (!FRefreshPending) return;
  // The flag goes down before the refresh so that later changes can queue another. A direct call
  // also turns the waiting timer call into a no-op.
  FRefreshPending = false;
  FInspector->Refresh();
}

void TPropsForm::ShowAllObjects() { ShowGroups(0, FGroups.size()); }

// Shows the groups from First up to but not including Last, in place of what the inspector held;
// with both equal the list is empty.
void TPropsForm::ShowGroups(size_t First, size_t Last) {
  FInspector->ClearObjects();
  std::vector<TVxObject*> Shown;
  size_t Count = 0;
  for (size_t G = First; G < Last; ++G) Count += FGroups[G].second.size();
  Shown.reserve(Count);
  // The inspector takes the classes of the groups' objects as they are.
  TVxClassRuns Runs;
  for (size_t G = First; G < Last; ++G) {
    Shown.insert(Shown.end(), FGroups[G].second.begin(), FGroups[G].second.end());
    if (FGroupClasses[G]) Runs.push_back({FGroupClasses[G], FGroups[G].second.size()});
  }
  // The runs have to account for every object in Shown. If one of three groups has no single
  // class, only two runs exist and the later ones would fall on the wrong objects, so none are
  // passed.
  if (Runs.size() != Last - First) Runs.clear();
  FInspector->SetObjects(std::move(Shown), std::move(Runs));
  FitNameColumn();
}

// The name column is as wide as the widest top-level caption needs (the
// captions are measured in the inspector's own font), never narrower than
// the inspector's default and never wider than three fifths of the panel.
void TPropsForm::FitNameColumn() {
  TVxPropsPageItems* Items = FInspector->Items();
  if (!Items) return;
  const QFontMetrics Metrics(FInspector->font());
  int Widest = DefaultNameColumn;
  for (int32_t I = 0; I < Items->Count(); ++I) {
    const TVxPropsPageItem* Item = Items->Item(I);
    // The indent, the expand box of 13 pixels, the text and a margin.
    Widest = std::max(Widest,
                      Item->GetIndent() + 13 + Metrics.horizontalAdvance(ToQ(Item->Caption())) + 6);
  }
  // In an inspector 251 pixels wide the limit is 150, so a caption needing 170 is held to 150.
  // Where three fifths come to less than DefaultNameColumn, the default wins.
  FInspector->SetSplitter(
      std::min(Widest, std::max(DefaultNameColumn, FInspector->width() * 3 / 5)));
}

void TPropsForm::RefreshSelectionBox() {
  // Keeps the box quiet while it is rebuilt; the catch below turns the handler on again, as
  // otherwise one failure would leave the box dead to the user.
  FBoxHandler = false;
  try {
    FCbxSelection->clear();
    if (!FGroups.empty()) {
      size_t Total = 0;
      for (const auto& G : FGroups) {
        std::string Name = G.first;
        // A class TVxLine with 3 objects is listed as "Line  (3)". cbxSelectionChange reads the
        // name back from this text, so the two must change together.
        if (Name.compare(0, 3, "TVx") == 0) Name.erase(0, 3);
        FCbxSelection->addItem(ToQ(Name + "  (" + std::to_string(G.second.size()) + ")"));
        Total += G.second.size();
      }
      FCbxSelection->insertItem(0, ToQ("All  (" + std::to_string(Total) + ")"));
      // Item 0 is the "All" line, so a single group is item 1 and is named directly; with several
      // groups "All" is chosen.
      FCbxSelection->setCurrentIndex(FGroups.size() == 1 ? 1 : 0);
    } else {
      FCbxSelection->addItem(QStringLiteral("No Selection"));
      FCbxSelection->setCurrentIndex(0);
      // The document stands in when nothing is selected. The index test keeps it from being added
      // a second time.
      if (FDocument && FInspector->IndexOfObject(FDocument) < 0) {
        FInspector->AddObject(FDocument);
        FitNameColumn();
      }
    }
  } catch (...) {
    FBoxHandler = true;
    throw;
  }
  FBoxHandler = true;
}

void TPropsForm::cbxSelectionChange() {
  std::string Text = FCbxSelection->currentText().toStdString();
  // Cuts at the first blank, so "Line  (3)" gives "Line" and, with the prefix put back, the group
  // TVxLine. A text that matches no group leaves the inspector as it is.
  Text = Text.substr(0, Text.find(' '));
  if (Text == "All") {
    ShowAllObjects();
    return;
  }
  const std::string Name = "TVx" + Text;
  for (size_t G = 0; G < FGroups.size(); ++G)
    if (FGroups[G].first == Name) {
      ShowGroups(G, G + 1);
      return;
    }
}

void TPropsForm::btnSelectObjsClick() {
  if (!FDocument) return;
  TVxLayout* Layout = FDocument->ActiveLayout();
  if (!Layout) return;
  // The old selection is emptied before the selecting action starts, so the new one begins from
  // nothing.
  Layout->ClearSelection();
  Layout->StartAction(VxActionClassOf<TVxActionSelection>(), std::string());
  Layout->SetXCursorStyle(csPick);
}

void TPropsForm::btnPickModeClick() {
  const int Tag = FBtnPickMode->property("Tag").toInt() == 0 ? 1 : 0;
  FBtnPickMode->setProperty("Tag", Tag);
  FBtnPickMode->setIcon(QIcon(Glyph(Tag)));
}

// The group is named after the property's type, or left unnamed when no type is given. FDocument
// must stay the same until InspectorAfterSetValue, which closes the group on it.
void TPropsForm::InspectorBeforeSetValue(const std::string&, const TVxTypeInfo* Type) {
  if (FDocument) FDocument->BeginUndoGroup(Type ? Type->Name : std::string());
}

void TPropsForm::InspectorAfterSetValue() {
  if (FDocument) FDocument->EndUndoGroup();
}

void TPropsForm::InspectorGetEditorClass(TVxObject* Instance, const TVxPropInfo* PropInfo,
                                         TVxPropEditorClass& Class) {
  // Class is replaced only when the document's editors have one for this property; otherwise the
  // inspector's own choice stands.
  if (TVxPropEditorClass C = VxDocEditorClass(Instance, PropInfo)) Class = C;
}
