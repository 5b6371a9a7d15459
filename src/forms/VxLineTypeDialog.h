// The line type dialog.  In manage mode ("线形管理") it lists a document's
// line types with their status, loads line types from a .lin library
// through the loader ("加载或重载线形"), deletes unused ones, sets the
// current one, edits name, description and the two scale factors, and
// merges its working copy back into the document.  In pick mode ("选择线形")
// it chooses one line type (the layer manager and the dimension style dialog
// use it so).
#pragma once

#include <QDialog>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VxLineTypes.h"
#include "VxTableDialog.h"
#include "VxTableDialogGrid.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TVxLntypGrid;

// The column captions of the line type grid.
struct TVxLntypTitle {
  QString Status = QStringLiteral("Status");
  QString Linetype = QStringLiteral("Linetype");
  QString Appearance = QStringLiteral("Appearance");
  QString Description = QStringLiteral("Description");
};

using TVxLntypSelectEvent = std::function<void(TVxLntypGrid* Sender, TVxLineType* Item)>;

// The grid of line types: status icons, name, the pattern and the
// description.  Without ByItemsVisible the ByLayer and ByBlock entries are
// left out.
class TVxLntypGrid : public TVxDrawGrid {
  Q_OBJECT

 public:
  explicit TVxLntypGrid(QWidget* Parent = nullptr);

  TVxLntypTitle& Title() { return FTitle; }
  TVxLineTypes* LineTypes() const { return FLineTypes; }
  // Binds a table (rows and repaint).
  void SetLineTypes(TVxLineTypes* Value);
  bool StatusVisible() const { return FStatusVisible; }
  void SetStatusVisible(bool Value);
  bool ByItemsVisible() const { return FByItemsVisible; }
  void SetByItemsVisible(bool Value);
  // The line type of the selected row, nullptr outside the table.
  TVxLineType* SelectedItem() const;
  // The line type a row shows, nullptr for none.
  TVxLineType* ItemAt(int Row) const;
  // Selects the row of a line type.
  void SelectItem(const TVxLineType* Item);

  // A row by the name of its line type or by its number (1 the first).
  Q_INVOKABLE QString VxSetAnswer(const QString& Value);

  TVxLntypSelectEvent OnSelectItem;
  // A double click on a line type's row.
  std::function<void(TVxLntypGrid* Sender)> OnDoubleClick;

 protected:
  void DrawCell(QPainter& P, int Col, int Row, const QRect& Rect, bool Selected) override;
  void CellMouseDown(Qt::MouseButton Button, int Col, int Row, const QPoint& Pos) override;
  void CellDoubleClick(int Col, int Row) override;
  void RowChanged() override;

 private:
  void UpdateRows();

  TVxLntypTitle FTitle;
  TVxLineTypes* FLineTypes = nullptr;
  bool FStatusVisible = true;
  bool FByItemsVisible = true;
  TVxResStatus FStatus;
};

// The list of a library's line types; a driver selects rows by their
// names, separated by commas ("*" selects all).
class TVxLntypList : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TVxLntypList(QWidget* Parent = nullptr) : QTreeWidget(Parent) {}
  Q_INVOKABLE QString VxSetAnswer(const QString& Value);
};

// The library file the loader reads: "acadiso.lin" at program start, then
// the file last opened with the loader's file button (kept for the run).
std::string& LinFileName();

// The loader: lists the line types of a .lin file for loading.
class TVxLntypLoaderForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVxLntypLoaderForm(QWidget* Parent = nullptr);
  ~TVxLntypLoaderForm() override;

  // The selected rows' line types in list order (owned by the loader).
  std::vector<TVxLineType*> GetSelectedLineTypes() const;
  // Reads a file into the list (the file button's work without its dialog).
  void LoadFile(const std::string& FileName);
  TVxLntypList* List() const { return ltvLinetypes; }

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void btnFileClick();
  void FillRows();

  TVxLineTypeList FLineTypes;
  QPushButton* btnFile = nullptr;
  QLineEdit* edtFile = nullptr;
  TVxLntypList* ltvLinetypes = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

class TVxLineTypesForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVxLineTypesForm(QWidget* Parent = nullptr);
  ~TVxLineTypesForm() override;

  bool ManageMode() const { return FManageMode; }
  void SetManageMode(bool Value);
  // Loads the document's table into a working copy (marking the items in
  // use in manage mode only) and shows it.
  void SetLineTypes(TVxLineTypes* Value);
  TVxLineTypes* LineTypes() const { return FModel.Table(); }
  TVxLineTypes* WorkingCopy() const { return FModel.Copy(); }
  // The picked line type: an item of the working copy, nullptr for none.
  TVxLineType* SelectedLineType() const;
  TVxLntypGrid* Grid() const { return FGrid; }
  // Merges the working copy into the document's table (one undo step; none
  // when nothing changed).
  void Merge();
  // Whether Merge would change the document's table.
  bool HasChanges() const { return FModel.HasChanges(); }

  // The actions of the buttons.
  void btnNewClick();
  void btnDeleteClick();
  void btnCurrentClick();
  void btnApplyClick();
  void btnOKClick();

 private:
  void ShowStatus();
  void ShowDetails();
  void edtNameKeyUp();
  void edtNameExit();

  TVxTableModel<TVxLineTypes, TVxLineType> FModel;
  bool FManageMode = true;
  TVxLntypGrid* FGrid = nullptr;

  QWidget* pnlTop = nullptr;
  QToolButton* btnNew = nullptr;
  QToolButton* btnDelete = nullptr;
  QToolButton* btnCurrent = nullptr;
  QLabel* lblLoaded = nullptr;
  QLabel* pnlStatus = nullptr;
  QWidget* pnlClient = nullptr;
  QWidget* pnlDetail = nullptr;
  QGroupBox* gpbDetail = nullptr;
  QLabel* lblName = nullptr;
  QLineEdit* edtName = nullptr;
  QLabel* lblDescription = nullptr;
  QLineEdit* edtDesc = nullptr;
  QLabel* lblGlobalScale = nullptr;
  QLineEdit* edtGlobalFactor = nullptr;
  QLabel* lblCurrentScale = nullptr;
  QLineEdit* edtCurrentFactor = nullptr;
  QWidget* pnlBottom = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnApply = nullptr;
};

// Manage mode for the document's line types; False only for a nil table.
bool ShowLineTypesDialog(TVxLineTypes* LineTypes);
// The same for the dialog commands, which hand the table as an object
// (False for anything but a LineTypes table).
bool ShowLineTypesDialogOf(TVxObject* Table);
