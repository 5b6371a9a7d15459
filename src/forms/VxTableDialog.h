// The editing model every symbol-table dialog shares (layers, line types,
// text styles, dimension styles): the dialog edits a private working copy of
// the document's table, each item carries status bits that say what the user
// may do with it and which icon its row shows, and the copy is merged back
// into the document's table by object identifier inside one undo group.
// Also the row-status icons the dialogs' grids draw.
#pragma once

#include <QPixmap>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QPainter;
class QRect;
class TVxObject;
class TVxTableBase;

// The status bits of a table item while a table dialog is open.
inline constexpr uint32_t tsCurrent = 1;       // the table's active item
inline constexpr uint32_t tsUnreferenced = 2;  // nothing refers to it: it may be deleted
inline constexpr uint32_t tsDeleted = 4;       // removed at the next merge
inline constexpr uint32_t tsNew = 8;           // created in the dialog

// The five row-status pictures ("NORMAL", "NEW", "USELESS", "CURRENT",
// "DELETED", 16 x 16 pixels, transparent), drawn by the program.
class TVxResStatus {
 public:
  TVxResStatus();
  // The picture of that name; a null pixmap for any other name.
  QPixmap Picture(const char* Name) const;
  // The icons of a status in a cell: "DELETED", else "NEW", else "USELESS",
  // else "NORMAL" at 2 pixels from the left and 2 below the top, and
  // "CURRENT" 17 pixels from the left when the current bit is set.
  void Draw(QPainter& P, const QRect& Cell, uint32_t Status) const;

 private:
  QPixmap FNormal, FNew, FUseless, FCurrent, FDeleted;
};

// The working copy of one table and its merge into the document's table.
class TVxTableDialogModel {
 public:
  // Dialogs whose delete button removes items from the copy at once (line
  // types, text styles, dimension styles) set RemoveMissing: the merge then
  // first removes from the document table the items no copy item stands
  // for.  AdoptNewIDs (layers, line types): a copy item added to the
  // document takes the new item's identifier, so that a later merge
  // updates it instead of adding it again.
  struct TOptions {
    bool RemoveMissing = false;
    bool AdoptNewIDs = false;
  };

  explicit TVxTableDialogModel(const TOptions& Options);
  virtual ~TVxTableDialogModel();
  TVxTableDialogModel(const TVxTableDialogModel&) = delete;
  TVxTableDialogModel& operator=(const TVxTableDialogModel&) = delete;

  // Takes the document's table (not owned): runs the document's in-use
  // marking when the table belongs to a document, then makes the working
  // copy (values, status bits, active item, and the items' identifiers).
  // nullptr drops the copy.  Mark false leaves the marking out (a dialog
  // that only picks an item).
  void Load(TVxTableBase* Table, bool Mark = true);
  TVxTableBase* Table() const { return FTable; }
  TVxTableBase* CopyTable() const { return FCopy.get(); }

  // The document item a copy item stands for: the first document item of
  // the same identifier; none for an identifier of 0 or below.
  TVxObject* Counterpart(const TVxObject* CopyItem) const;

  // Makes the copy's item the current one: the current bit is cleared on
  // every other item and set on it, and the copy's active item becomes it
  // (the table may refuse that).
  void MakeCurrent(TVxObject* CopyItem);
  // Removes from the copy every item with the deleted bit, the last first.
  void DropDeleted();

  // Merges the copy into the document's table inside one undo group (when
  // the table is registered with a document).  Never reports: what the
  // table refuses stays as it was.  A copy that changes nothing (HasChanges
  // false) is not merged: no undo step, the document not modified.
  void Merge();
  // Whether merging would change the document's table: an item added,
  // deleted or with other values than its document item (as stored), or
  // another current item; or what Pending reports.
  bool HasChanges() const;

  // Run inside the merge's undo group before and after the items (the
  // layer manager merges its line types first, the line type manager sets
  // the table's scales afterwards).
  std::function<void()> BeforeItems;
  std::function<void()> AfterItems;
  // What BeforeItems and AfterItems would change besides the items (the
  // line types picked for a layer, the line type scales).
  std::function<bool()> Pending;

 protected:
  // A new, empty table of the document table's class, without document.
  virtual std::unique_ptr<TVxTableBase> NewTable() const = 0;
  // A new item of the table's class, without document.
  virtual std::unique_ptr<TVxObject> NewItem() const = 0;

 private:
  void MarkInUse();
  void MergeItems();
  std::string StoredForm(const TVxObject* Item) const;

  TOptions FOptions;
  TVxTableBase* FTable = nullptr;
  std::unique_ptr<TVxTableBase> FCopy;
};

// The model for one table class (TVxLayers and TVxLayer, ...).
template <class TTable, class TItem>
class TVxTableModel : public TVxTableDialogModel {
 public:
  using TVxTableDialogModel::TVxTableDialogModel;
  TTable* Table() const { return static_cast<TTable*>(TVxTableDialogModel::Table()); }
  TTable* Copy() const { return static_cast<TTable*>(CopyTable()); }

 protected:
  std::unique_ptr<TVxTableBase> NewTable() const override { return std::make_unique<TTable>(); }
  std::unique_ptr<TVxObject> NewItem() const override { return std::make_unique<TItem>(); }
};

// The status bits of a table item (0 for anything else).
uint32_t VxItemStatus(const TVxObject* Item);
void VxSetItemStatus(TVxObject* Item, uint32_t Status);
