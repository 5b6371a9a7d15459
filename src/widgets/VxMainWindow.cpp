#include "VxMainWindow.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <type_traits>
#include <unordered_set>

#include "VxAxes.h"
#include "VxCmdLine.h"
#include "VxColors.h"
#include "VxDialogCommands.h"
#include "VxDialogExec.h"
#include "VxEntity.h"
#include "VxError.h"
#include "VxLayers.h"
#include "VxLineTypes.h"
#include "VxPropsPanel.h"
#include "VxDrawPanel.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxPanelLink.h"
#include "VxPlot.h"
#include "VxTableCombos.h"
#include "VxUnits.h"

namespace {

QString ToQ(const std::string& S) {
  return QString::fromUtf8(S.data(), static_cast<int>(S.size()));
}

struct TDraftButtonSpec {
  const char* Name;
  const char* Caption;
  TVxDraftingFlag Flag;
  bool Checked;
};

// In status-bar order; the button's Tag is its flag's number.
constexpr TDraftButtonSpec DraftButtonSpecs[VxDraftingFlagCount] = {
    {"btnUseSnap", "捕捉", TVxDraftingFlag::SnapOn, false},
    {"btnUseGrid", "栅格", TVxDraftingFlag::GridOn, false},
    {"btnUseOrtho", "正交", TVxDraftingFlag::OrthoOn, false},
    {"btnUsePolar", "极轴", TVxDraftingFlag::PolarOn, false},
    {"btnUseOSnap", "对象捕捉", TVxDraftingFlag::OSnapOn, true},
    {"btnUseLWT", "线宽", TVxDraftingFlag::LwtDisp, false}};

struct TToolbarSpec {
  const char* Name;
  const char* Title;
  Qt::ToolBarArea Area;
  // Starts a new row (top) or column (left, right) of its dock.
  bool NewLine;
};

// The toolbar docks; their buttons are added by the window's commands.  Each
// dock lays its toolbars out in rows (columns at the sides) so that every
// button and box shows at the window's start size: the standard toolbar
// with the short inquiry, order and test toolbars, then the property boxes
// on a row of their own; draw and modify side by side on the left, object
// snap and dimension on the right.
constexpr TToolbarSpec ToolbarSpecs[] = {
    {"StdToolbar", "Standard", Qt::TopToolBarArea, false},
    {"InquiryToobar", "Inquiry", Qt::TopToolBarArea, false},
    {"OrderToolbar", "Order", Qt::TopToolBarArea, false},
    {"TestToolbar", "Test", Qt::TopToolBarArea, false},
    {"PropToolbar", "Object Properties", Qt::TopToolBarArea, true},
    {"SnapToolbar", "Object Snap", Qt::RightToolBarArea, false},
    {"DimToolbar", "Dimention", Qt::RightToolBarArea, true},
    {"DrawToolbar", "Draw", Qt::LeftToolBarArea, false},
    {"ModifyToolbar", "Modify", Qt::LeftToolBarArea, true}};

void SetCaptionColor(QToolButton* Button, bool Checked) {
  QPalette P = Button->palette();
  P.setColor(QPalette::ButtonText, ToQColor(Checked ? clBlack : clGray));
  Button->setPalette(P);
}

}  // namespace

// ---------------------------------------------------------------------------
// TVxApplication

TVxApplication::TVxApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool TVxApplication::notify(QObject* Receiver, QEvent* Event) {
  try {
    return QApplication::notify(Receiver, Event);
  } catch (const std::exception& E) {
    VxMessageBox(activeWindow(), QMessageBox::Critical, QString(),
                 QString::fromStdString(VxErrorText(E)));
  } catch (...) {
    VxMessageBox(activeWindow(), QMessageBox::Critical, QString(), QStringLiteral("Unknown error"));
  }
  return false;
}

// ---------------------------------------------------------------------------
// TMainForm

TMainForm::TMainForm(QWidget* Parent) : QMainWindow(Parent) {
  setObjectName("MainForm");
  setWindowTitle(AppTitle);
  QFont Font(QStringLiteral("WenQuanYi Micro Hei"));
  Font.setPixelSize(12);
  setFont(Font);
  setDockOptions(QMainWindow::AllowNestedDocks | QMainWindow::AnimatedDocks);

  // The document, then the drawing panel filling the client area and the
  // command line filling its dock.
  FDocument = std::make_unique<TVxDocument>();
  FPnlClient = new QWidget(this);
  FPnlClient->setObjectName("pnlClient");
  auto* ClientLayout = new QVBoxLayout(FPnlClient);
  ClientLayout->setContentsMargins(0, 0, 0, 0);
  ClientLayout->setSpacing(0);
  FDrawPanel = new TVxDrawPanel(FPnlClient);
  ClientLayout->addWidget(FDrawPanel);
  setCentralWidget(FPnlClient);
  FPanelLink = std::make_unique<TVxPanelLink>(FDrawPanel);
  FPanelLink->OnKeyDown = [this](TVxPanelLink*, uint16_t& Key, TShiftState) { PanelKeyDown(Key); };
  FPanelLink->OnKeyPress = [this](TVxPanelLink*, uint16_t& Key) { PanelKeyPress(Key); };

  CreateDocks();
  FLayerCombo = new TVxLayerComboBox(this);
  FColorCombo = new TVxColorComboBox(this);
  FLineTypeCombo = new TVxLntypComboBox(this);
  FLineWeightCombo = new TVxLwtComboBox(this);
  // After a pick the other boxes show the tables' state again.
  FLayerCombo->OnSelect = [this](TVxTableComboBox*) {
    // The other boxes' "ByLayer" rows depend on the layer.
    FColorCombo->update();
    FLineTypeCombo->update();
    FLineWeightCombo->update();
  };
  // The dialog items: a confirmed dialog makes its pick current (bound
  // again, the box shows the table's new active item); a cancelled one
  // leaves the box at what it showed.
  FColorCombo->OnSelectOther = [this](TVxTableComboBox*) {
    const auto& Show = VxSettingsDialogs().ShowColorsDialog;
    if (Show && FDocument->Colors() && Show(FDocument->Colors()))
      FColorCombo->SetColors(FDocument->Colors());
    else
      UpdatePropertyCombos();
  };
  FLineTypeCombo->OnSelectOther = [this](TVxTableComboBox*) {
    const auto& Show = VxSettingsDialogs().ShowLineTypesDialog;
    if (Show && FDocument->LineTypes() && Show(FDocument->LineTypes()))
      FLineTypeCombo->SetLineTypes(FDocument->LineTypes());
    else
      UpdatePropertyCombos();
  };
  for (TVxTableComboBox* Box :
       std::initializer_list<TVxTableComboBox*>{FLayerCombo, FColorCombo, FLineTypeCombo})
    Box->OnSelecting = [this](TVxTableComboBox* Sender, TVxObject* Item, bool& Handled) {
      SelectingProperty(Sender, Item, Handled);
    };
  FColorCombo->OnGetUsrRGBColor = [this](TVxColorComboBox*, const TVxColor* Color, int32_t& RGB,
                                         bool& Handled) { GetUsrRGBColor(Color, RGB, Handled); };
  FLineTypeCombo->OnGetUsrLineTypeValue = [this](TVxLntypComboBox*, const TVxLineType* Type,
                                                 std::vector<float>& Value, bool& Handled) {
    GetUsrLineTypeValue(Type, Value, Handled);
  };
  FLineWeightCombo->OnSelectingLineWeight = [this](TVxLwtComboBox*, int Weight, bool& Handled) {
    SelectingLineWeight(Weight, Handled);
  };
  CreateMenus();
  CreateToolbarItems();
  CreatePopupMenu();
  CreateStatusBar();
  ConnectDocument();
  FCmdLine->Edit()->installEventFilter(this);
  // The properties panel starts hidden.
  FPnlProperties->hide();

  if (TVxLayouts* L = FDocument->Layouts(); L && L->Model())
    L->Model()->SetBackColor(ModelBackColor);

  resize(ClientWidth, ClientHeight);
  if (QScreen* Screen = QGuiApplication::primaryScreen())
    PlaceOnScreen(Screen->availableGeometry());
}

QSize TMainForm::StartSize() const {
  // The designed client area, grown to what the docks need to show every
  // toolbar whole (the layout's size hint lays each toolbar out at its full
  // length).
  return sizeHint().expandedTo(QSize(ClientWidth, ClientHeight));
}

void TMainForm::PlaceOnScreen(const QRect& Available) {
  const QSize Size = StartSize();
  if (Size.width() + FrameAllowance.width() <= Available.width() &&
      Size.height() + FrameAllowance.height() <= Available.height()) {
    setWindowState(windowState() & ~Qt::WindowMaximized);
    resize(Size);
    QRect R(QPoint(0, 0), Size + FrameAllowance);
    R.moveCenter(Available.center());
    move(R.topLeft());
  } else {
    // A screen too small for that: the window takes all of it.
    resize(Size.boundedTo(Available.size()));
    move(Available.topLeft());
    setWindowState(windowState() | Qt::WindowMaximized);
  }
}

TMainForm::~TMainForm() {
  // Detach the controls first: nothing may reach the document while it
  // goes, nor a freed document afterwards.
  DetachPropsForm(true);
  FDocument->SetCmdLine(nullptr);
  FDocument->SetDrawPanel(nullptr);
  FDocument->UndoRedo()->OnChange = nullptr;
  VxSetDrawingName(FDocument.get(), std::string());
  FDrawPanel->removeEventFilter(this);
  FDocument.reset();
  FPanelLink.reset();
  delete FDrawPanel;
  FDrawPanel = nullptr;
  FCmdLine->Edit()->removeEventFilter(this);
  delete FCmdLine;
  FCmdLine = nullptr;
}

void TMainForm::CreateDocks() {
  for (const TToolbarSpec& S : ToolbarSpecs) {
    auto* Bar = new QToolBar(QString::fromUtf8(S.Title), this);
    Bar->setObjectName(S.Name);
    if (S.NewLine) addToolBarBreak(S.Area);
    addToolBar(S.Area, Bar);
  }

  FPnlCmdLine = new QDockWidget(QStringLiteral("命令行"), this);
  FPnlCmdLine->setObjectName("pnlCmdLine");
  FPnlCmdLine->setAllowedAreas(Qt::BottomDockWidgetArea);
  FPnlCmdLine->setFeatures(QDockWidget::DockWidgetMovable |
                           QDockWidget::DockWidgetVerticalTitleBar);
  FCmdLine = new TVxCmdLine(FPnlCmdLine);
  FPnlCmdLine->setWidget(FCmdLine);
  addDockWidget(Qt::BottomDockWidgetArea, FPnlCmdLine);
  resizeDocks({FPnlCmdLine}, {68}, Qt::Vertical);

  // The place of the properties panel, dockable left and right.
  FPnlProperties = new QDockWidget(QStringLiteral("对象属性"), this);
  FPnlProperties->setObjectName("pnlProperties");
  FPnlProperties->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  FPnlProperties->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                              QDockWidget::DockWidgetClosable);
  FPropsForm = new TPropsForm(FPnlProperties);
  FPnlProperties->setWidget(FPropsForm);
  addDockWidget(Qt::LeftDockWidgetArea, FPnlProperties);
  resizeDocks({FPnlProperties}, {FPropsWidth}, Qt::Horizontal);
  // The panel keeps its width wherever it goes: docked on the other side,
  // floated (it floats as wide as it was docked) and docked again, hidden
  // and shown.
  FPropsArea = Qt::LeftDockWidgetArea;
  FPnlProperties->installEventFilter(this);
  connect(FPnlProperties, &QDockWidget::topLevelChanged, this, [this](bool Floating) {
    PropertiesDockChanging(Floating, dockWidgetArea(FPnlProperties));
  });
  connect(FPnlProperties, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea Area) {
    PropertiesDockChanging(FPnlProperties->isFloating(), Area);
  });
}

void TMainForm::PropertiesDockChanging(bool Floating, Qt::DockWidgetArea Area) {
  if (Floating) {
    // Floated: as wide as it stood in its last dock.
    FPropsRestoring = false;
    FPnlProperties->resize(FPropsWidth, FPnlProperties->height());
    return;
  }
  if (Area != Qt::LeftDockWidgetArea && Area != Qt::RightDockWidgetArea) return;
  FPropsArea = Area;
  RestorePropertiesWidth();
}

void TMainForm::RestorePropertiesWidth() {
  // The main window lays its docks out after the change that moved or
  // showed the panel: the remembered width is given back once that is done,
  // and the sizes it passes through meanwhile are not taken for the
  // user's.
  FPropsRestoring = true;
  QTimer::singleShot(0, this, [this] {
    if (!FPropsRestoring) return;
    FPropsRestoring = false;
    if (FPnlProperties->isHidden() || FPnlProperties->isFloating()) return;
    resizeDocks({FPnlProperties}, {FPropsWidth}, Qt::Horizontal);
  });
}

void TMainForm::PropertiesDockResized() {
  // The width the user gives the docked panel (by the splitter or the
  // window's size) is the one it keeps.
  if (FPropsRestoring || FPnlProperties->isHidden() || FPnlProperties->isFloating() ||
      dockWidgetArea(FPnlProperties) != FPropsArea)
    return;
  FPropsWidth = FPnlProperties->width();
}

void TMainForm::CreateStatusBar() {
  QStatusBar* Bar = statusBar();
  Bar->setObjectName("StatusBar");
  Bar->setSizeGripEnabled(false);
  auto Separator = [Bar] {
    auto* S = new QFrame(Bar);
    S->setFrameShape(QFrame::VLine);
    S->setFrameShadow(QFrame::Sunken);
    Bar->addWidget(S);
  };
  Bar->addWidget(new QLabel(Bar));
  FLblPos = new QLabel(Bar);
  FLblPos->setObjectName("lblPos");
  // Of a fixed size: the text changes on every move of the pointer, and a
  // label that may change its size asks the status bar and the window to
  // lay themselves out again each time.
  FLblPos->setFixedSize(280, FLblPos->sizeHint().height());
  Bar->addWidget(FLblPos);
  Separator();
  for (size_t I = 0; I < FDraftButtons.size(); ++I) {
    const TDraftButtonSpec& S = DraftButtonSpecs[I];
    auto* B = new QToolButton(Bar);
    B->setObjectName(S.Name);
    B->setText(QString::fromUtf8(S.Caption));
    B->setCheckable(true);
    B->setAutoRaise(true);
    B->setChecked(S.Checked);
    B->setProperty("Tag", static_cast<int>(S.Flag));
    SetCaptionColor(B, S.Checked);
    connect(B, &QToolButton::clicked, this, [this, B] { DraftingModeChanged(B); });
    Bar->addWidget(B);
    FDraftButtons[I] = B;
  }
  Separator();
  FLblStatus = new QLabel(QStringLiteral(" "), Bar);
  FLblStatus->setObjectName("lblStatus");
  Bar->addWidget(FLblStatus);
  FProgressBar = new QProgressBar(Bar);
  FProgressBar->setObjectName("ProgressBar1");
  FProgressBar->setFixedWidth(210);
  FProgressBar->setFormat(QStringLiteral("%p%"));
  QFont PFont(QStringLiteral("Tahoma"));
  PFont.setPixelSize(11);
  PFont.setBold(true);
  FProgressBar->setFont(PFont);
  FProgressBar->setVisible(false);
  Bar->addWidget(FProgressBar);
  Bar->installEventFilter(this);
}

void TMainForm::ConnectDocument() {
  TVxDocument* Doc = FDocument.get();
  Doc->OnMousePoint = [this](IVxDrawPanel*, TVxMouseKind, TMouseButton, TShiftState, const TPoint&,
                             const TPoint2D& P) { DocMousePoint(P); };
  Doc->OnLayoutSelect = [this](TVxObject*, TVxLayout*) { DocLayoutSelect(); };
  Doc->OnAfterObjectModify = [this](TVxObject*, TVxObject* Obj, const std::string& Prop) {
    DocAfterObjectModify(Obj, Prop);
  };
  Doc->OnProgress = [this](TVxObject*, int32_t Progress, int32_t Max, const std::string&) {
    DocProgress(Progress, Max);
  };
  Doc->OnColorSelect = [this](TVxObject*, TVxColor*) { RefreshDocumentProperties(); };
  Doc->OnLineTypeSelect = [this](TVxObject*, TVxLineType*) { RefreshDocumentProperties(); };
  Doc->OnLayerSelect = [this](TVxObject*, TVxLayer*) { RefreshDocumentProperties(); };
  Doc->OnAxesChanged = [this](TVxObject*) {
    RefreshDocumentProperties();
    RefreshPositionLabel();
  };
  Doc->OnAddSelectedEntities = [this](TVxObject*, const TVxObjectArray&) {
    DocAddSelectedEntities();
  };
  Doc->OnRemoveSelectedEntities = [this](TVxObject*, const TVxObjectArray&) {
    DocRemoveSelectedEntities();
  };
  Doc->OnRemoveAllSelecteEntities = [this](TVxObject*) { DocRemoveAllSelectedEntities(); };
  Doc->UndoRedo()->OnChange = [this](TVxObject*) {
    FModified = true;
    UndoRedoChanged();
  };
}

void TMainForm::DocLayoutSelect() {
  UpdateDraftingButtons();
  RefreshDocumentProperties();
}

void TMainForm::DocAfterObjectModify(TVxObject* Obj, const std::string&) {
  if (!FPnlProperties->isHidden() && Obj) {
    // Within a group (an edit of many entities) the panel reads its rows
    // again once the group ends; a change on its own shows at once.
    FPropsForm->RefreshObject(Obj);
    if (FDocument->UndoRedo()->Depth() == 0) FPropsForm->FlushRefresh();
  }
  // The drafting buttons show the layouts' settings: an entity's change
  // leaves them as they are (an edit of a million entities would set every
  // button a million times).
  if (!dynamic_cast<TVxEntity*>(Obj)) UpdateDraftingButtons();
  // A value set in the properties panel (or undone) may change what the
  // property boxes show for the selection: they follow once the change is
  // done, however many objects it touched.
  if (!FCombosPending) {
    FCombosPending = true;
    QTimer::singleShot(0, this, [this] {
      FCombosPending = false;
      UpdatePropertyCombos();
    });
  }
}

void TMainForm::RefreshDocumentProperties() {
  if (FPropsForm && FPropsForm->ShowsDocument()) {
    FPropsForm->RefreshObject(FDocument.get());
    FPropsForm->FlushRefresh();
  }
  // The property toolbar's boxes show the tables' active items.
  if (!FLayerCombo || !FLayerCombo->Layers()) return;
  UpdatePropertyCombos();
}

TVxLayout* TMainForm::IdleLayout() const {
  TVxLayout* L = FDocument ? FDocument->ActiveLayout() : nullptr;
  return L && L->IsIdle() ? L : nullptr;
}

// The selection handlers: while a command runs they do nothing; otherwise
// the panel (when shown) and the boxes follow the selection.
void TMainForm::DocAddSelectedEntities() {
  TVxLayout* L = IdleLayout();
  if (!L) return;
  if (!FPnlProperties->isHidden()) {
    FPropsForm->RemoveObject(FDocument.get());
    const TVxEntityArray& Sel = L->GetSelectedList();
    // Only the entities the panel does not show yet.
    std::unordered_set<const TVxObject*> Shown;
    for (const auto& G : FPropsForm->Groups()) Shown.insert(G.second.begin(), G.second.end());
    if (Shown.empty()) {
      // The boxes' pass over the selection notes the entities' classes on
      // its way: the panel groups them without asking each one again.
      TVxClassRuns Classes;
      UpdatePropertyCombos(&Classes);
      FPropsForm->AddEntities(Sel, &Classes);
      return;
    } else {
      std::vector<TVxObject*> List;
      for (TVxEntity* E : Sel)
        if (!Shown.count(E)) List.push_back(E);
      FPropsForm->AddObjects(&List);
    }
  }
  UpdatePropertyCombos();
}

void TMainForm::DocRemoveSelectedEntities() {
  TVxLayout* L = IdleLayout();
  if (!L) return;
  if (!FPnlProperties->isHidden() && FPropsForm->GetObjectCount() > 0) {
    // The panel keeps exactly the entities still selected.
    const TVxEntityArray& Sel = L->GetSelectedList();
    const std::unordered_set<const TVxObject*> Selected(Sel.begin(), Sel.end());
    std::vector<TVxObject*> Gone;
    size_t Shown = 0;
    for (const auto& G : FPropsForm->Groups()) {
      Shown += G.second.size();
      for (TVxObject* O : G.second)
        if (!Selected.count(O)) Gone.push_back(O);
    }
    // When every entity shown goes (the selection erased or cleared), the
    // panel is emptied at once instead of looking each one up.
    if (!Gone.empty() && Gone.size() == Shown)
      FPropsForm->ClearObjects();
    else
      FPropsForm->RemoveObjects(&Gone);
    if (FPropsForm->GetObjectCount() <= 0) FPropsForm->AddObject(FDocument.get());
  }
  UpdatePropertyCombos();
}

void TMainForm::DocRemoveAllSelectedEntities() {
  if (!IdleLayout()) return;
  if (!FPnlProperties->isHidden()) FPropsForm->ClearObjects();
  UpdatePropertyCombos();
}

void TMainForm::ShowPropertiesPanel(bool Show) {
  if (!Show) {
    FPnlProperties->hide();
    return;
  }
  FPnlProperties->show();
  // Docked, it comes back at the width it had.
  if (!FPnlProperties->isFloating()) RestorePropertiesWidth();
  FPropsForm->ClearObjects();
  if (TVxLayout* L = FDocument->ActiveLayout(); L && !L->GetSelectedList().empty()) {
    FPropsForm->RemoveObject(FDocument.get());
    FPropsForm->AddEntities(L->GetSelectedList());
  }
}

void TMainForm::DetachPropsForm(bool Detach) {
  if (!FPropsForm) return;
  if (Detach) {
    FPropsForm->SetDocument(nullptr);
    FPropsForm->ClearObjects();
  } else {
    FPropsForm->SetDocument(FDocument.get());
    FPropsForm->ClearObjects();
  }
}

void TMainForm::UpdatePropertyCombos(TVxClassRuns* Classes) {
  TVxLayout* L = IdleLayout();
  if (!L) return;
  const TVxEntityArray& Sel = L->GetSelectedList();
  if (Sel.empty()) {
    FLayerCombo->SetSelectedValid(true);
    FColorCombo->SetSelectedValid(true);
    FLineTypeCombo->SetSelectedValid(true);
    RefreshPropertyCombos();
    return;
  }
  // The boxes are refilled from their tables (items may have been added
  // since they were bound), then show the selection's values.
  for (TVxTableComboBox* Box : std::initializer_list<TVxTableComboBox*>{
           FLayerCombo, FColorCombo, FLineTypeCombo, FLineWeightCombo})
    Box->FillItems();
  // One pass over the selection compares every entity with the first on
  // the four properties, each until its answer is known.
  // Layer: the first entity's, none when another entity has another.
  TVxLayer* Layer = Sel[0]->Layer();
  // Colour: by name; a common name with different values is mixed.  The
  // entities' own values are read as they are stored: an entity's colour
  // object is made only for the first one, which the box shows.  Entities
  // with the values of the first (or of the one compared last) need no
  // name or value made.
  const TVxColor* Color = Sel[0]->Color();
  bool ColorsAgree = true;
  using TKey = TVxEntity::TOwnColorKey;
  const TKey FirstKey = Sel[0]->OwnColorKey();
  const std::string ColorName = Color->Name();
  const TColor RGB = Color->RGBValue();
  TVxColor Other;
  Other.SetDocument(FDocument.get(), false);
  std::optional<TKey> LastKey;
  bool LastNamed = true, LastAgrees = true;
  // Line type: by name, the values compared by pattern length; read as
  // stored, the first entity's object made for the box.
  const TVxLineType* LineType = Sel[0]->LineType();
  bool TypesAgree = true;
  const std::string* LastTypeName = nullptr;
  // Line weight: any difference shows none.
  int Weight = Sel[0]->LineWeight();
  // The classes in runs, when asked for: the entity at i is noted with the
  // rest.
  const auto NoteClass = [Classes](const TVxEntity* E) {
    const QMetaObject* Meta = E->MetaObject();
    if (!Classes->empty() && Classes->back().Meta == Meta)
      ++Classes->back().Count;
    else
      Classes->push_back({Meta, 1});
  };
  // The comparisons of entity i, made once for each road of the pass below
  // (with the classes noted or without).
  const auto Compare = [&](auto Noted, size_t i) {
    const TVxEntity* E = Sel[i];
    if constexpr (Noted) NoteClass(E);
    if (Layer && E->Layer() != Layer) Layer = nullptr;
    if (Color) {
      const TKey K = E->OwnColorKey();
      if (K != FirstKey) {
        if (K != LastKey) {
          E->CopyOwnColorTo(Other);
          LastKey = K;
          LastNamed = Other.Name() == ColorName;
          LastAgrees = Other.RGBValue() == RGB;
        }
        if (!LastNamed)
          Color = nullptr;
        else if (!LastAgrees)
          ColorsAgree = false;
      }
    }
    if (LineType) {
      // The same stored name is the same stored line type (its text or its
      // object), compared already.
      const std::string& TypeName = E->OwnLineTypeName();
      if (&TypeName != LastTypeName) {
        LastTypeName = &TypeName;
        if (TypeName != LineType->Name())
          LineType = nullptr;
        else if (std::fabs(E->OwnPatternLength() - LineType->GetPatternLength()) > 1e-8)
          TypesAgree = false;
      }
    }
    if (Weight != 255 && E->LineWeight() != Weight) Weight = 255;
  };
  const auto Undecided = [&] { return Layer || Color || LineType || Weight != 255; };
  if (Classes) {
    NoteClass(Sel[0]);
    size_t i = 1;
    for (; i < Sel.size() && Undecided(); ++i) Compare(std::true_type(), i);
    for (; i < Sel.size(); ++i) NoteClass(Sel[i]);
  } else {
    for (size_t i = 1; i < Sel.size() && Undecided(); ++i) Compare(std::false_type(), i);
  }
  FLayerCombo->ShowLayer(Layer);
  FColorCombo->ShowColor(Color);
  if (Color) FColorCombo->SetSelectedValid(ColorsAgree);
  FLineTypeCombo->ShowLineType(LineType);
  FLineTypeCombo->SetSelectedValid(TypesAgree);
  FLineWeightCombo->ShowLineWeight(Weight);
}

void TMainForm::SelectingProperty(TVxTableComboBox* Sender, TVxObject* Item, bool& Handled) {
  TVxLayout* L = IdleLayout();
  if (!L || L->GetSelectedList().empty() || !Item) return;
  // A copy: setting a property may change the selection's list.
  const TVxEntityArray Sel = L->GetSelectedList();
  FDocument->BeginUndoGroup(std::string());
  try {
    for (TVxEntity* E : Sel) {
      if (Sender == FLayerCombo)
        E->SetLayer(static_cast<TVxLayer*>(Item));
      else if (Sender == FColorCombo)
        E->SetColor(static_cast<TVxColor*>(Item));
      else if (Sender == FLineTypeCombo)
        E->SetLineType(static_cast<TVxLineType*>(Item));
    }
  } catch (...) {
    FDocument->EndUndoGroup();
    throw;
  }
  FDocument->EndUndoGroup();
  Handled = true;
  UpdatePropertyCombos();
}

// The layer the "ByLayer" pictures stand for: the one the layer box shows
// for an idle, non-empty selection.
TVxLayer* TMainForm::SelectionLayer() const {
  TVxLayout* L = IdleLayout();
  if (!L || L->GetSelectedList().empty()) return nullptr;
  return FLayerCombo->GetLayer();
}

void TMainForm::GetUsrRGBColor(const TVxColor* Color, int32_t& RGB, bool& Handled) const {
  if (!Color || Color->Name() != "ByLayer") return;
  TVxLayer* Layer = SelectionLayer();
  if (!Layer || !Layer->Color()) return;
  RGB = Layer->Color()->RGBValue();
  Handled = true;
}

void TMainForm::GetUsrLineTypeValue(const TVxLineType* LineType, std::vector<float>& Value,
                                    bool& Handled) const {
  if (!LineType || LineType->Name() != "ByLayer") return;
  TVxLayer* Layer = SelectionLayer();
  if (!Layer || !Layer->LineType()) return;
  Value = Layer->LineType()->GetValue();
  Handled = true;
}

void TMainForm::SelectingLineWeight(int Weight, bool& Handled) {
  TVxLayout* L = IdleLayout();
  if (!L || L->GetSelectedList().empty()) return;
  const TVxEntityArray Sel = L->GetSelectedList();
  FDocument->BeginUndoGroup(std::string());
  try {
    for (TVxEntity* E : Sel) E->SetLineWeight(static_cast<TVxLineWeight>(Weight));
  } catch (...) {
    FDocument->EndUndoGroup();
    throw;
  }
  FDocument->EndUndoGroup();
  Handled = true;
  UpdatePropertyCombos();
}

void TMainForm::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  if (!FShown) {
    FShown = true;
    FormShow();
  }
}

void TMainForm::FormShow() {
  FDocument->SetCmdLine(FCmdLine);
  FDocument->SetDrawPanel(FPanelLink.get());
  // The buttons show the active layout's flags from the start.
  UpdateDraftingButtons();
  BindPropertyCombos(true);
  DetachPropsForm(false);
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event) {
  // Copy, cut, paste and undo keys in the command line's edit box act on
  // its text only when it has some to act on; otherwise the window's items
  // take them for the drawing.
  if (FCmdLine && Watched == FCmdLine->Edit() && Event->type() == QEvent::ShortcutOverride) {
    auto* K = static_cast<QKeyEvent*>(Event);
    const char* Word = K->matches(QKeySequence::Copy)    ? "copyclip"
                       : K->matches(QKeySequence::Cut)   ? "cutclip"
                       : K->matches(QKeySequence::Paste) ? "pasteclip"
                       : K->matches(QKeySequence::Undo)  ? "undo"
                                                         : nullptr;
    if (Word && !EditBoxTakesKey(Word)) {
      Event->ignore();
      return true;
    }
  }
  if (Watched == statusBar() && Event->type() == QEvent::Resize) StatusBarResize();
  if (Watched == FPnlProperties && Event->type() == QEvent::Resize) PropertiesDockResized();
  // The pixel the pointer rests on, as the panel got it: the pixel the
  // document reports back is that of the (snapped) point, which truncation
  // may put one pixel off, so a later change of view would show the point
  // beside the pointer.
  if (Watched == FDrawPanel &&
      (Event->type() == QEvent::MouseMove || Event->type() == QEvent::MouseButtonPress ||
       Event->type() == QEvent::MouseButtonRelease)) {
    const QPoint P = static_cast<QMouseEvent*>(Event)->position().toPoint();
    FLastPixel = TPoint{P.x(), P.y()};
  }
  // A wheel zoom moves the drawing under a pointer that stays: the position
  // shown follows once the panel has zoomed.
  if (Watched == FDrawPanel && Event->type() == QEvent::Wheel) {
    auto* W = static_cast<QWheelEvent*>(Event);
    const QPoint P = W->position().toPoint();
    FLastPixel = TPoint{P.x(), P.y()};
    QTimer::singleShot(0, this, [this] { RefreshPositionLabel(); });
  }
  if (Watched == FDrawPanel && Event->type() == QEvent::ContextMenu && FPopupMenu) {
    auto* E = static_cast<QContextMenuEvent*>(Event);
    if (FDrawPanel->PopupAllowed(E)) FPopupMenu->popup(E->globalPos());
    return true;
  }
  return QMainWindow::eventFilter(Watched, Event);
}

QToolBar* TMainForm::Toolbar(const QString& Name) const { return findChild<QToolBar*>(Name); }

void TMainForm::SetFileName(const std::string& AName, bool ReadInPart) {
  // The name as a plain absolute path: "a/../b" and "./" parts are
  // resolved, so the caption and later saves name the file plainly.
  std::string Name = AName;
  if (!Name.empty()) {
    std::error_code Error;
    std::filesystem::path P = std::filesystem::absolute(std::filesystem::path(Name), Error);
    if (!Error) Name = P.lexically_normal().string();
  }
  // A drawing read in part is no image of its file: nothing is saved over
  // that file unasked.
  ReadInPart = ReadInPart && !Name.empty();
  FFileName = ReadInPart ? std::string() : Name;
  FPartFileName = ReadInPart ? Name : std::string();
  // Its print jobs are titled with the file's name without its extension.
  VxSetDrawingName(FDocument.get(), std::filesystem::path(Name).stem().string());
  // An untitled drawing shows the program's title.
  if (Name.empty())
    setWindowTitle(QString::fromUtf8(AppTitle));
  else
    setWindowTitle(ToQ(FileCaptionPrefix + Name + (ReadInPart ? PartCaptionMark : "")));
}

void TMainForm::StatusBarResize() {
  // A narrow window leaves the progress bar no room rather than a negative
  // width.
  FProgressBar->setFixedWidth(std::max(0, statusBar()->width() - StatusBarReserve));
}

void TMainForm::UpdateDraftingButtons() {
  if (!FDocument || !FDocument->Layouts()) return;
  IVxActiveLayout* Host = FDocument->ActiveLayoutHost();
  if (!Host) return;
  for (QToolButton* B : FDraftButtons) {
    TVxDraftingFlag Flag;
    if (!VxDraftingFlagOf(B->property("Tag").toInt(), Flag)) continue;
    const bool On = Host->GetDraftingFlag(Flag);
    B->setChecked(On);
    SetCaptionColor(B, On);
  }
}

void TMainForm::UndoRedoChanged() {
  TVxUndoRedo* U = FDocument->UndoRedo();
  const bool CanUndo = U->GetUndoCount() > 0;
  const bool CanRedo = U->GetRedoCount() > 0;
  FTbUndo->setEnabled(CanUndo);
  FMbUndo->setEnabled(CanUndo);
  FTbRedo->setEnabled(CanRedo);
  FMbRedo->setEnabled(CanRedo);
  UpdateDraftingButtons();
  // A change, an undo or a redo has ended: the panel shows what it left.
  if (FPropsForm) FPropsForm->FlushRefresh();
}

void TMainForm::DocMousePoint(const TPoint2D& Point) {
  TVxUnits* Units = FDocument->Units();
  if (!Units) return;
  FLblPos->setText(ToQ(Units->FormatLength(Point.X) + ", " + Units->FormatLength(Point.Y) + ", " +
                       Units->FormatLength(0)));
}

void TMainForm::RefreshPositionLabel() {
  TVxLayout* L = FDocument ? FDocument->ActiveLayout() : nullptr;
  TVxAxes* A = L ? L->GetActiveAxes() : nullptr;
  if (!A || !FLastPixel) return;
  DocMousePoint(A->PixelToPoint(*FLastPixel));
}

void TMainForm::DocProgress(int32_t Progress, int32_t ProgressMax) {
  // The bar is repainted once, here: the repaint the bar makes of its own
  // on a new position is held back while the position is set (a large read
  // reports every 5 %, and each repaint paints what else of the window
  // waits).
  FProgressBar->setUpdatesEnabled(false);
  FProgressBar->setVisible(Progress > 0);
  FProgressBar->setMaximum(std::max(0, ProgressMax));
  FProgressBar->setValue(std::clamp(Progress, 0, std::max(0, ProgressMax)));
  FProgressBar->setUpdatesEnabled(true);
  FProgressBar->repaint();
}

void TMainForm::DraftingModeChanged(QToolButton* Button) {
  if (!Button) return;
  const bool On = Button->isChecked();
  SetCaptionColor(Button, On);
  TVxDraftingFlag Flag;
  if (!VxDraftingFlagOf(Button->property("Tag").toInt(), Flag)) return;
  if (IVxActiveLayout* Host = FDocument->ActiveLayoutHost()) Host->SetDraftingFlag(Flag, On);
  // A layout outside the document's registry reports no change: the
  // buttons are refreshed here as well.
  UpdateDraftingButtons();
}

void TMainForm::PanelKeyDown(uint16_t Key) {
  TVxDraftingFlag Flag;
  switch (Key) {
    case VK_F1 + 2: Flag = TVxDraftingFlag::OSnapOn; break;  // F3
    case VK_F1 + 6: Flag = TVxDraftingFlag::GridOn; break;   // F7
    case VK_F1 + 7: Flag = TVxDraftingFlag::OrthoOn; break;  // F8
    case VK_F1 + 8: Flag = TVxDraftingFlag::SnapOn; break;   // F9
    case VK_F1 + 9: Flag = TVxDraftingFlag::PolarOn; break;  // F10
    default: return;
  }
  if (IVxActiveLayout* Host = FDocument->ActiveLayoutHost())
    Host->SetDraftingFlag(Flag, !Host->GetDraftingFlag(Flag));
  UpdateDraftingButtons();
}

void TMainForm::PanelKeyPress(uint16_t Key) {
  if (FCmdLine) FCmdLine->SendKey(Key);
}
