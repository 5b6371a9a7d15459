// The layer manager ("图层管理"): lists a document's layers in an
// owner-drawn grid where a click toggles visibility, freezing, locking and
// plotting, a slow second click on a name renames the layer in place, and
// the colour, line type and line weight cells open their pickers; layers
// are added, deleted (only unused ones) and made current.  Everything
// happens on a working copy of the layer table that "应用" or "确定" merges
// back as one undo step.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPixmap>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "VxLayers.h"
#include "VxTableDialog.h"
#include "VxTableDialogGrid.h"

class QLabel;
class QPushButton;
class QToolButton;
class TVxLayerGrid;
class TVxLineTypesForm;

// The state pictures of a layer ("VISIBLE", "INVISIBLE", "LOCK", "UNLOCK",
// "FREEZE", "UNFREEZE", "PLOT", "UNPLOT", 16 x 16, transparent), drawn by
// the program.
class TVxResLayers {
 public:
  TVxResLayers();
  // The picture of that name; a null pixmap for any other name.
  QPixmap Picture(const char* Name) const;

 private:
  QPixmap FPictures[8];
};

// The column captions of the layer grid.
struct TVxLayerTitle {
  QString Status = QStringLiteral("状态");
  QString Name = QStringLiteral("名称");
  QString Visible = QStringLiteral("可见");
  QString Freeze = QStringLiteral("冻结");
  QString Lock = QStringLiteral("锁定");
  QString Color = QStringLiteral("颜色");
  QString Linetype = QStringLiteral("线形");
  QString Lineweight = QStringLiteral("线宽");
  QString Plot = QStringLiteral("打印");
};

using TVxLayerRenameEvent =
    std::function<void(TVxLayerGrid* Sender, TVxLayer* Layer, const std::string& NewName)>;
using TVxLayerGridEvent = std::function<void(TVxLayerGrid* Sender, TVxLayer* Layer)>;

// The in-place name editor of the layer grid.
class TVxLayerNameEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TVxLayerNameEdit(TVxLayerGrid* Grid);
  // The layer being renamed.
  TVxLayer* Layer() const { return FLayer; }
  void SetLayer(TVxLayer* Value) { FLayer = Value; }
  // Enter: the name is taken (an empty one is refused as on leaving).
  void Commit();

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  // An empty name is refused with a message and the layer's name comes back.
  void CheckEmpty();
  void Finish();

  TVxLayerGrid* FGrid;
  TVxLayer* FLayer = nullptr;
};

class TVxLayerGrid : public TVxDrawGrid {
  Q_OBJECT

 public:
  explicit TVxLayerGrid(QWidget* Parent = nullptr);

  TVxLayerTitle& Title() { return FTitle; }
  TVxLayers* Layers() const { return FLayers; }
  // Binds a table: one row per layer after the header, and a repaint.
  void SetLayers(TVxLayers* Value);
  // The layer of the selected row, nullptr outside the layers.
  TVxLayer* SelectedItem() const;
  TVxLayer* LayerAt(int Row) const;
  TVxLayerNameEdit* NameEdit() const { return FNameEdit; }
  // Opens the name editor over a row's name cell.
  void OpenNameEdit(int Row);
  // Where the tick counts of the name column's clicks come from
  // (milliseconds); tests replace it.
  static std::function<int64_t()>& TickSource();

  // "NAME" or a row number selects that row; "NAME/COLUMN" (a column
  // caption or "visible", "freeze", "lock", "color", "linetype",
  // "lineweight", "plot") also clicks that cell; "NAME=NEW" renames the
  // layer through the name editor, as a user types it and presses Enter.
  Q_INVOKABLE QString VxSetAnswer(const QString& Value);

  TVxLayerRenameEvent OnLayerRename;
  TVxLayerGridEvent OnSelectColor;
  TVxLayerGridEvent OnSelectLineType;
  TVxLayerGridEvent OnSelectLineWeight;

 protected:
  void DrawCell(QPainter& P, int Col, int Row, const QRect& Rect, bool Selected) override;
  void CellMouseDown(Qt::MouseButton Button, int Col, int Row, const QPoint& Pos) override;

 private:
  friend class TVxLayerNameEdit;
  // A left click on a data cell as the mouse gives it.
  void CellClick(int Col, int Row);

  TVxLayerTitle FTitle;
  TVxLayers* FLayers = nullptr;
  TVxResLayers FRes;
  TVxResStatus FStatus;
  TVxLayerNameEdit* FNameEdit = nullptr;
  int FLastCol = -1;
  int FLastRow = -1;
  int64_t FLastNameTick = 0;
};

class TVxLayersForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVxLayersForm(QWidget* Parent = nullptr);
  ~TVxLayersForm() override;

  // Loads the document's table into a working copy and shows it.
  void SetLayers(TVxLayers* Value);
  TVxLayers* Layers() const { return FModel.Table(); }
  TVxLayers* WorkingCopy() const { return FModel.Copy(); }
  TVxLayerGrid* Grid() const { return FGrid; }
  TVxLineTypesForm* LineTypesForm() const { return FLineTypes.get(); }
  // Merges the line types picked so far, then the layers, as one undo step.
  void Merge();

  // The form's answers to the grid and its buttons.
  void OnLayerRename(TVxLayer* Layer, const std::string& NewName);
  void OnSelectColor(TVxLayer* Layer);
  void OnSelectLineType(TVxLayer* Layer);
  void OnSelectLineWeight(TVxLayer* Layer);
  void btnNewClick();
  void btnDeleteClick();
  void btnCurrentClick();
  void btnApplyClick();
  void btnOKClick();

 private:
  void ShowStatus();

  TVxTableModel<TVxLayers, TVxLayer> FModel;
  // The line type dialog in pick mode (not a child of the form, whose
  // fields and buttons would share its own's names).
  std::unique_ptr<TVxLineTypesForm> FLineTypes;
  TVxLayerGrid* FGrid = nullptr;
  QWidget* pnlTop = nullptr;
  QToolButton* btnNew = nullptr;
  QToolButton* btnDelete = nullptr;
  QToolButton* btnCurrent = nullptr;
  QLabel* pnlStatus = nullptr;
  QPushButton* btnApply = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// Runs the layer manager for the document's layers; False only for a nil
// table.
bool ShowLayersDialog(TVxLayers* Layers);
// The same for the dialog commands, which hand the table as an object
// (False for anything but a Layers table).
bool ShowLayersDialogOf(TVxObject* Table);
