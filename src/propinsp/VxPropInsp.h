// The property page: a two-column grid of name/value rows arranged as a
// tree (a row's child rows appear indented below it while it is expanded).
// It knows nothing of objects or properties: its rows are TVxPropsPageItem
// objects that hand it a caption, a value text, an edit style and a few
// flags, and that take back the text the user typed or picked.  The page
// draws the rows itself, keeps a movable column split, drives one in-place
// editor with an optional drop-down list or ellipsis button, and offers
// virtual hooks through which a property inspector fills the rows from
// property editors.
#pragma once

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPixmap>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "VxGraphics.h"

class QListWidget;
class QToolButton;
class TVxCanvas;
class TVxPropsPage;
class TVxPropsPageItem;

// An owning list of child objects with hooks around every change.
class TVxPropsObjectList {
 public:
  TVxPropsObjectList() = default;
  virtual ~TVxPropsObjectList();
  TVxPropsObjectList(const TVxPropsObjectList&) = delete;
  TVxPropsObjectList& operator=(const TVxPropsObjectList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  TVxPropsObjectList* GetObject(int32_t Index) const { return FList[Index].get(); }
  // BeforeAdd, CreateItem, append, AfterAdd, Change (unless updating); the
  // new index.
  int32_t Add();
  // BeforeDelete, free child Index, remove it, AfterDelete, Change.
  void Delete(int32_t Index);
  // Adds or deletes the last children until there are Count, then one
  // Change.
  void SetCount(int32_t Count);
  void Clear() { SetCount(0); }

 protected:
  virtual std::unique_ptr<TVxPropsObjectList> CreateItem() { return nullptr; }
  virtual void BeforeAdd() {}
  virtual void BeforeDelete() {}
  virtual void Change() {}
  virtual void AfterAdd() {}
  virtual void AfterDelete() {}
  // Frees the children without any hook (destructors).
  void FreeChildren() { FList.clear(); }

 private:
  std::vector<std::unique_ptr<TVxPropsObjectList>> FList;
  bool FUpdating = false;
};

// The top-level rows of a page.
class TVxPropsPageItems : public TVxPropsObjectList {
 public:
  explicit TVxPropsPageItems(TVxPropsPage* APage) : FPage(APage) {}
  TVxPropsPage* Page() const { return FPage; }
  TVxPropsPageItem* Item(int32_t Index) const;

 protected:
  std::unique_ptr<TVxPropsObjectList> CreateItem() override;
  void Change() override;

 private:
  TVxPropsPage* FPage;
};

enum TVxItemExpandable : uint8_t { ieAuto, ieYes, ieNo };

// Edit styles of the in-place editor.
inline constexpr uint8_t esSimple = 0;
inline constexpr uint8_t esEllipsis = 1;
inline constexpr uint8_t esPickList = 2;

// One row; its children are its child rows.
class TVxPropsPageItem : public TVxPropsObjectList {
 public:
  TVxPropsPageItem(TVxPropsPage* APage, TVxPropsPageItem* AParent);
  ~TVxPropsPageItem() override;

  TVxPropsPage* Page() const { return FPage; }
  TVxPropsPageItem* Parent() const { return FParent; }
  TVxPropsPageItem* Item(int32_t Index) const;

  bool Expanded() const { return FExpanded; }
  TVxItemExpandable Expandable() const { return FExpandable; }
  void SetExpandable(TVxItemExpandable Value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  const std::string& DisplayValue() const { return FDisplayValue; }
  uint8_t EditStyle() const { return FEditStyle; }
  void SetEditStyle(uint8_t Value);
  int32_t Row() const { return FRow; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool AutoApply() const { return FAutoApply; }
  void SetAutoApply(bool Value);
  bool OwnerDrawPickList() const { return FOwnerDrawPickList; }
  void SetOwnerDrawPickList(bool Value);
  bool ListOnly() const { return FListOnly; }
  void SetListOnly(bool Value);

  // ieYes, or ieAuto with at least one child.
  bool CanExpand() const;
  int32_t GetLevel() const;
  // Level x 10 pixels.
  int32_t GetIndent() const { return GetLevel() * 10; }
  bool IsOnExpandButton(int32_t X) const;
  // The captions from the top-level ancestor down, joined by ".".
  std::string GetFullName() const;
  void Expand();
  void Collapse();

  virtual std::string GetDisplayValue();
  virtual void SetDisplayValue(const std::string& Value);
  virtual void GetEditPickList(std::vector<std::string>& List);
  virtual void ListMeasureHeight(const std::string& Value, TVxCanvas& Canvas, int32_t& Height);
  virtual void ListMeasureWidth(const std::string& Value, TVxCanvas& Canvas, int32_t& Width);
  virtual void ListDrawValue(const std::string& Value, TVxCanvas& Canvas, bool Selected,
                             const TRect& R);
  // The ellipsis button was pressed; the value was double-clicked.
  virtual void EditButtonClick() {}
  virtual void EditDblClick() {}

  // Asks the page for a row rebuild.
  void Change() override;

 protected:
  std::unique_ptr<TVxPropsObjectList> CreateItem() override;
  void AfterDelete() override;

 private:
  friend class TVxPropsPage;
  TVxPropsPage* FPage;
  TVxPropsPageItem* FParent;
  bool FExpanded = false;
  TVxItemExpandable FExpandable = ieAuto;
  std::string FCaption;
  std::string FDisplayValue;
  uint8_t FEditStyle = esSimple;
  int32_t FRow = -1;
  bool FReadOnly = false;
  bool FAutoApply = false;
  bool FOwnerDrawPickList = false;
  bool FListOnly = false;
};

// The single-line in-place editor of the value column, with a drop-down
// list (at most DropDownRows rows visible) or an ellipsis button.
class TVxPropsPageInplaceEdit : public QLineEdit {
 public:
  explicit TVxPropsPageInplaceEdit(TVxPropsPage* APage);
  ~TVxPropsPageInplaceEdit() override;

  static constexpr int32_t DropDownRows = 8;
  static constexpr int32_t ButtonWidth = 16;

  uint8_t EditStyle() const { return FEditStyle; }
  void SetEditStyle(uint8_t Value);
  // Reloads text, colours and the read-only state from the page.
  void UpdateContents();
  bool ListVisible() const;
  QListWidget* PickList() const { return FPickList.get(); }
  QToolButton* Button() const { return FButton; }
  void DropDown();
  // Closes the list; with Accept the selected entry is applied.
  void CloseUp(bool Accept);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ButtonClick();
  void KeyDown(QKeyEvent* Event);
  TVxPropsPage* FPage;
  QToolButton* FButton;
  std::unique_ptr<QListWidget> FPickList;
  uint8_t FEditStyle = esSimple;
};

class TVxPropsPage : public QAbstractScrollArea {
  Q_OBJECT
  Q_PROPERTY(int Splitter READ Splitter WRITE SetSplitter)
  Q_PROPERTY(int ValuesColor READ ValuesColor WRITE SetValuesColor)
  Q_PROPERTY(int ValuesBackColor READ ValuesBackColor WRITE SetValuesBackColor)

 public:
  explicit TVxPropsPage(QWidget* Parent = nullptr);
  ~TVxPropsPage() override;

  TVxPropsPageItems* Items() const { return FItems.get(); }

  void BeginUpdate();
  void EndUpdate();
  int32_t UpdateCount() const { return FUpdateCount; }
  // Rebuilds the row list from the items (deferred inside an update).
  void UpdateRows();
  TVxPropsPageItem* ItemAtRow(int32_t Row) const;
  TVxPropsPageItem* CurrentItem() const { return ItemAtRow(FRow); }
  // Applies the edit text to the item of Row; a failure reloads the editor
  // and propagates.
  void ApplyEdit(int32_t Row);

  int32_t Splitter() const { return FSplitter; }
  void SetSplitter(int32_t Value);
  TColor ValuesColor() const { return FValuesColor; }
  void SetValuesColor(TColor Value);
  TColor ValuesBackColor() const { return FValuesBackColor; }
  void SetValuesBackColor(TColor Value);
  // The grid colour (clBtnFace at creation).
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  int32_t Row() const { return FRow; }
  int32_t RowCount() const { return static_cast<int32_t>(FRows.size()); }
  int32_t TopRow() const { return FTopRow; }
  void SetTopRow(int32_t Value);
  int32_t DefaultRowHeight() const { return FDefaultRowHeight; }
  // Rows that fit wholly into the client height.
  int32_t VisibleRowCount() const;
  // Makes Row current through the cell selection; False when refused.
  bool SelectRow(int32_t Row);
  const std::string& EditText() const { return FEditText; }
  int32_t LastRow() const { return FLastRow; }
  TVxPropsPageInplaceEdit* InplaceEditor() const { return FEditor; }
  bool Destroying() const { return FDestroying; }

  // The grid's cell operations (column 1 is the value column).
  virtual uint8_t GetEditStyle(int32_t Col, int32_t Row);
  virtual bool CanEditModify();
  virtual std::string GetEditText(int32_t Col, int32_t Row);
  virtual void SetEditText(int32_t Col, int32_t Row, const std::string& Value);
  virtual bool SelectCell(int32_t Col, int32_t Row);

  // Draws cell (Col, Row) into R of a painter (the paint event's drawing).
  void DrawCell(QPainter& Painter, int32_t Col, int32_t Row, const QRect& R);

  // --- Hooks
  virtual void GetItemCaption(TVxPropsPageItem* Item, std::string& Caption);
  virtual void GetItemValue(TVxPropsPageItem* Item, std::string& Value);
  virtual void BeforeSetItemValue(TVxPropsPageItem* Item, std::string& Value, bool& Handled);
  virtual void AfterSetItemValue(TVxPropsPageItem* Item, std::string& Value);
  virtual bool GetItemPickList(TVxPropsPageItem* Item, std::vector<std::string>& List);
  virtual std::unique_ptr<TVxPropsPageItem> CreateItem(TVxPropsPageItem* Parent);
  virtual void ItemExpanded(TVxPropsPageItem* Item);
  virtual void ItemCollapsed(TVxPropsPageItem* Item);
  virtual TColor GetItemCaptionColor(TVxPropsPageItem* Item);
  virtual void RowsRebuilt();
  virtual void DrawItemCaption(TVxPropsPageItem* Item, TVxCanvas& Canvas, const std::string& Text,
                               const TRect& R);
  virtual void DrawItemValue(TVxPropsPageItem* Item, TVxCanvas& Canvas, const std::string& Text,
                             const TRect& R);
  // Shows an error that reached an input handler (the application's error
  // display: a message box).
  virtual void ShowError(const std::exception& Error);

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void scrollContentsBy(int DX, int DY) override;

  // Sets the grid's row count (the rows themselves come from UpdateRows):
  // the current row stays within the rows and the top row moves up when
  // fewer rows remain below it than fit.
  void SetRowCount(int32_t Count);
  // Forgets (-1) or sets the row that was current before the latest cell
  // selection, whose edit text the next selection applies.
  void SetLastRow(int32_t Value) { FLastRow = Value; }

 private:
  friend class TVxPropsPageItem;
  friend class TVxPropsPageInplaceEdit;
  // Key navigation passed on by the editor; True when handled.
  bool GridKey(QKeyEvent* Event);
  int32_t RowAt(int32_t Y) const;
  void UpdateScrollBar();
  // Places, reconfigures and reloads the in-place editor.
  void ShowEditor();
  void UpdatePattern();
  void ApplyCurrent();

  std::unique_ptr<TVxPropsPageItems> FItems;
  std::vector<TVxPropsPageItem*> FRows;
  int32_t FUpdateCount = 0;
  bool FSizing = false;
  bool FRebuildPending = false;
  bool FDestroying = false;
  bool FUpdatingEditor = false;
  int32_t FSizingOfs = 0;
  std::string FEditText;
  int32_t FLastRow = 0;
  int32_t FRow = 0;
  int32_t FTopRow = 0;
  int32_t FDefaultRowHeight = 16;
  int32_t FSplitter = 84;
  TColor FColor = clBtnFace;
  TColor FValuesColor = clNavy;
  TColor FValuesBackColor = clWhite;
  QPixmap FPattern;
  TColor FPatternColor = clNone;
  TVxPropsPageInplaceEdit* FEditor = nullptr;
};
