// The program's one main window.  It owns the drawing document and what
// shows it: the drawing panel filling the client area, the docked command
// line "命令行" under it, the docked properties place "对象属性", the
// toolbar docks and the status bar with the position label, the six
// drafting buttons and the progress bar.  It connects the document's events
// to these controls, so that the status bar, the progress bar and the
// undo/redo items follow the document.
#pragma once

#include <optional>

#include <QApplication>
#include <QHash>
#include <QMainWindow>
#include <QMessageBox>
#include <array>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "VxDocument.h"

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;
class TVxCmdLine;
class TVxColorComboBox;
class TVxLayerComboBox;
class TVxLntypComboBox;
class TVxLwtComboBox;
class TVxTableComboBox;
class TVxDrawPanel;
class TVxPanelLink;
class TPropsForm;
struct TVxClassRun;

// The application object: an exception that leaves an event handler is
// shown in a message box and the event loop goes on.
class TVxApplication : public QApplication {
 public:
  TVxApplication(int& Argc, char** Argv);
  bool notify(QObject* Receiver, QEvent* Event) override;
};

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr const char* AppTitle = "Lumo Quillon";
  static constexpr const char* FileCaptionPrefix = "Vexel CAD - ";
  // Background of the model layout: red 0, green 12, blue 42.
  static constexpr TColor ModelBackColor = 2755584;
  static constexpr int32_t ClientWidth = 1097;
  static constexpr int32_t ClientHeight = 656;
  // Room left for the frame the window system puts around the window.
  static constexpr QSize FrameAllowance{16, 40};

  // The client size the window opens at: the designed size, or larger
  // where the toolbars need more to show whole.
  QSize StartSize() const;
  // Opens at StartSize centred in Available (a screen's free area), or
  // maximised when that size does not fit in it.
  void PlaceOnScreen(const QRect& Available);
  // The progress bar takes the status bar's width less this.
  static constexpr int32_t StatusBarReserve = 560;

  explicit TMainForm(QWidget* Parent = nullptr);
  ~TMainForm() override;

  TVxDocument* Document() const { return FDocument.get(); }
  TVxDrawPanel* DrawPanel() const { return FDrawPanel; }
  TVxPanelLink* PanelLink() const { return FPanelLink.get(); }
  TVxCmdLine* CmdLine() const { return FCmdLine; }

  // The current file name, the file Save writes; the caption becomes
  // "Vexel CAD - " and the name.  A drawing read from its file only in part
  // (the file cut off or damaged, or cut at what a read may make) has no
  // current file: Save asks for a name as Save As does, and the caption
  // shows the file it came from marked as read in part (PartFileName).
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Name, bool ReadInPart = false);
  // The file the drawing was read from in part; empty otherwise.
  const std::string& PartFileName() const { return FPartFileName; }
  // What the caption adds to the name of a file read in part.
  static constexpr const char* PartCaptionMark = "（部分读入，未命名）";

  // The status bar's items.
  QLabel* PosLabel() const { return FLblPos; }
  QLabel* StatusLabel() const { return FLblStatus; }
  QProgressBar* ProgressBar() const { return FProgressBar; }
  // The drafting buttons in status-bar order: snap, grid, ortho, polar,
  // object snap, line weight.  Each one's "Tag" property is the index of
  // the drafting flag it shows.
  const std::array<QToolButton*, 6>& DraftingButtons() const { return FDraftButtons; }
  // The undo and redo items of the standard toolbar and of the menu.
  QAction* TbUndo() const { return FTbUndo; }
  QAction* TbRedo() const { return FTbRedo; }
  QAction* MbUndo() const { return FMbUndo; }
  QAction* MbRedo() const { return FMbRedo; }
  QDockWidget* CmdLineDock() const { return FPnlCmdLine; }
  QDockWidget* PropertiesDock() const { return FPnlProperties; }
  // The properties panel inside the properties dock.
  TPropsForm* PropsForm() const { return FPropsForm; }
  // Hides or shows the properties dock; showing refills the panel from the
  // active layout's selection.  Docked, the panel keeps its width when it is
  // hidden and shown, moved to the other side, or floated and docked again;
  // floating, it is as wide as it was docked.
  void ShowPropertiesPanel(bool Show);
  // The width the docked properties panel keeps.
  int PropertiesWidth() const { return FPropsWidth; }
  QWidget* ClientPanel() const { return FPnlClient; }
  QToolBar* Toolbar(const QString& Name) const;

  // Checks the drafting buttons from the active layout's flags and colours
  // their captions (black checked, grey not).
  void UpdateDraftingButtons();
  // The undo/redo manager's lists changed.
  void UndoRedoChanged();
  void StatusBarResize();
  // The document's events.
  void DocMousePoint(const TPoint2D& Point);
  // lblPos shows the drawing point under the pointer's last pixel again
  // (after the view changed under a pointer that stayed where it was).
  void RefreshPositionLabel();
  void DocProgress(int32_t Progress, int32_t ProgressMax);
  void DocLayoutSelect();
  void DocAfterObjectModify(TVxObject* Obj, const std::string& PropName);
  void DocAddSelectedEntities();
  void DocRemoveSelectedEntities();
  void DocRemoveAllSelectedEntities();
  // The property toolbar follows the document's tables and view.
  void RefreshDocumentProperties();
  // A drafting button was clicked: its flag follows its checked state.
  void DraftingModeChanged(QToolButton* Button);
  // Keys over the drawing: function keys toggle drafting flags, characters
  // go to the command line.
  void PanelKeyDown(uint16_t Key);
  void PanelKeyPress(uint16_t Key);

  // --- Commands of the menus, toolbars and popup menu
  // A menu, toolbar or popup item by its object name ("acLine", "tbLine",
  // "nRepeat"); nullptr when none.
  QAction* Item(const QString& Name) const;
  QMenu* Menu(const QString& Name) const;
  QMenu* PopupMenu() const { return FPopupMenu; }
  // Hands a command word to the document's dispatcher, as if typed.
  bool SendCommand(const std::string& Word);
  // Sees every word the window sends, before the dispatcher does.
  std::function<void(const std::string& Word)> OnCommandSent;
  // What an item does with its word (see the tables of the menus).
  void RunItemWord(const std::string& Word);
  // The one-shot object snap of the active layout for the next point.
  void SetOneShotSnap(int32_t Mode);
  // Shows the popup's items for the state of the active layout.
  void PopupMenuPopup();

  // --- Property toolbar boxes
  TVxLayerComboBox* LayerCombo() const { return FLayerCombo; }
  TVxColorComboBox* ColorCombo() const { return FColorCombo; }
  TVxLntypComboBox* LineTypeCombo() const { return FLineTypeCombo; }
  TVxLwtComboBox* LineWeightCombo() const { return FLineWeightCombo; }
  // Binds the boxes to the document's tables (nullptr tables unbind).
  void BindPropertyCombos(bool Bind);
  void RefreshPropertyCombos();
  // The boxes show the selection's common layer, colour, line type and
  // line weight, or the tables' active items when nothing is selected;
  // nothing while a command runs.  Classes, when given, receives the
  // classes of the selected entities in order (runs of one class).
  void UpdatePropertyCombos(std::vector<TVxClassRun>* Classes = nullptr);
  // A pick in a box with entities selected (and no command running) goes
  // to every selected entity; Handled keeps the table's active item.
  void SelectingProperty(TVxTableComboBox* Sender, TVxObject* Item, bool& Handled);
  // The "ByLayer" pictures of the colour and line-type boxes: with an idle
  // selection whose layer the layer box shows, that layer's colour and dash
  // pattern.
  void GetUsrRGBColor(const TVxColor* Color, int32_t& RGB, bool& Handled) const;
  void GetUsrLineTypeValue(const TVxLineType* LineType, std::vector<float>& Value,
                           bool& Handled) const;
  void SelectingLineWeight(int Weight, bool& Handled);

  // --- File commands
  // Whether the drawing changed since it was made, opened or saved.
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  bool FileNew();
  bool FileOpen();
  bool FileSave();
  bool FileSaveAs();
  // Opens or saves the named file by its form; False (reported) on failure.
  bool OpenFile(const std::string& Name);
  bool SaveFile(const std::string& Name);
  // Asks whether unsaved changes are to be saved first; False when the
  // user cancels (or the save fails).
  bool ConfirmDiscard();

  // The questions and messages of the file commands, overridable so that a
  // test can answer them.
  virtual QMessageBox::StandardButton Ask(const QString& Text,
                                          QMessageBox::StandardButtons Buttons);
  virtual void Report(const QString& Text);
  // An information box captioned "提示".
  virtual void Advise(const QString& Text);
  // The file dialogs; FilterIndex counts from 1 (see OpenFilter and
  // SaveFilter).  False when cancelled.
  virtual bool ChooseFileName(bool Saving, QString& Name, int& FilterIndex);
  // The multi-line text of the hidden test items; empty when cancelled.
  virtual QString InputText(const QString& Caption);
  // A hidden test item: reads a geometric record ("line", "circle", "arc",
  // "ellipse", "points", "segarc", "segarcs") and adds its entity to the
  // active layout.
  void AddTestEntity(const std::string& Kind);
  // A hidden test item: the closed loops among the selected entities, drawn
  // beside them (regions right of the selection in blue, outlines below it
  // in red).
  void SearchSelectedLoops();
  // A hidden test item: the document's blocks in their XML form, written to
  // BlocksTestFileName (ArrowBlocks.xml in the user's home folder).
  void WriteBlocksFile();
  static std::string BlocksTestFileName();
  static QString OpenFilter();
  static QString SaveFilter();

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  struct TItemSpecRef {
    const void* Spec;
  };
  QAction* MakeItem(const TItemSpecRef& Ref, QWidget* Owner, bool WithShortcut);
  void CreateMenus();
  void CreateToolbarItems();
  void CreatePopupMenu();
  QWidget* PropertyCombo(const char* Name);
  bool EditBoxTakesKey(const std::string& Word) const;
  void SendEditableWord(const std::string& Word);
  void ShowAbout();
  void CreateDocks();
  // The properties dock was floated (Floating) or docked in Area.
  void PropertiesDockChanging(bool Floating, Qt::DockWidgetArea Area);
  // Gives the docked properties panel its remembered width once the docks
  // are laid out.
  void RestorePropertiesWidth();
  // The docked properties panel changed its width.
  void PropertiesDockResized();
  void CreateStatusBar();
  void ConnectDocument();
  void FormShow();
  // The active layout when no command runs on it, else nullptr.
  TVxLayout* IdleLayout() const;
  TVxLayer* SelectionLayer() const;
  // Empties the panel without showing the document (the document's tables
  // are about to be replaced), or shows the document again.
  void DetachPropsForm(bool Detach);

  std::unique_ptr<TVxDocument> FDocument;
  TVxDrawPanel* FDrawPanel = nullptr;
  std::unique_ptr<TVxPanelLink> FPanelLink;
  TVxCmdLine* FCmdLine = nullptr;
  std::string FFileName;
  std::string FPartFileName;
  bool FShown = false;
  // The pixel of the last mouse event over the drawing, if any.
  std::optional<TPoint> FLastPixel;
  // An update of the property boxes is queued.
  bool FCombosPending = false;

  QWidget* FPnlClient = nullptr;
  QDockWidget* FPnlCmdLine = nullptr;
  QDockWidget* FPnlProperties = nullptr;
  TPropsForm* FPropsForm = nullptr;
  // The width of the docked properties panel, its dock side, and whether
  // its width is being given back (the sizes meanwhile are the layout's).
  int FPropsWidth = 214;
  Qt::DockWidgetArea FPropsArea = Qt::LeftDockWidgetArea;
  bool FPropsRestoring = false;
  QLabel* FLblPos = nullptr;
  QLabel* FLblStatus = nullptr;
  QProgressBar* FProgressBar = nullptr;
  std::array<QToolButton*, 6> FDraftButtons{};
  QAction* FTbUndo = nullptr;
  QAction* FTbRedo = nullptr;
  QAction* FMbUndo = nullptr;
  QAction* FMbRedo = nullptr;
  QHash<QString, QAction*> FItems;
  std::list<std::string> FNames;
  QMenu* FSnapMenu = nullptr;
  QMenu* FPopupMenu = nullptr;
  TVxLayerComboBox* FLayerCombo = nullptr;
  TVxColorComboBox* FColorCombo = nullptr;
  TVxLntypComboBox* FLineTypeCombo = nullptr;
  TVxLwtComboBox* FLineWeightCombo = nullptr;
  bool FModified = false;
};
