// The drop-down boxes of the property toolbar that show a table of the
// document with a small picture beside each name and make the picked item
// the table's active one: colours (a swatch), line types (the dash pattern),
// line weights (a line of the weight's width) and layers (the visibility,
// freeze and lock states and the layer colour).  Clicking a state picture of
// a row in the open layer list toggles that state instead of picking the
// layer; the toggles made while the list is open are one undo step.
#pragma once

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <vector>

class TVxColor;
class TVxColors;
class TVxLayer;
class TVxLayers;
class TVxLineType;
class TVxLineTypes;
class TVxLineWeights;
class TVxTableBase;
class TVxObject;

// What the four boxes share: the bound table, the current item and the pick.
class TVxTableComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TVxTableComboBox(QWidget* Parent, int Width, int DropDownCount);

  // Refills from the bound table and repaints.
  void RefreshItems();
  virtual void FillItems() = 0;
  // Shows the item at Index (another index shows none) without events.
  bool ShowIndex(int Index);
  // The object the box stands for.
  TVxObject* CurrentObject() const { return FCurrent; }
  bool SelectedValid() const { return FSelectedValid; }
  void SetSelectedValid(bool Value) {
    FSelectedValid = Value;
    update();
  }

  // Fired with the picked object before the table is changed; setting the
  // flag keeps the table as it is (the owner applies the pick itself).
  std::function<void(TVxTableComboBox* Sender, TVxObject* Item, bool& Handled)> OnSelecting;
  // Fired when the last item (the dialog item) is picked.
  std::function<void(TVxTableComboBox* Sender)> OnSelectOther;
  // Fired after a pick changed the current item.
  std::function<void(TVxTableComboBox* Sender)> OnSelect;

  // Draws row Index (-1 the current item) into Rect.
  virtual void DrawRow(QPainter& P, const QRect& Rect, int Index, bool Face) const = 0;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  // A pick of the row at Index.
  virtual void Pick(int Index);
  // Makes the table's item at Index active.
  virtual void ActivateIndex(int Index) = 0;
  virtual TVxObject* ObjectAt(int Index) const;
  bool HasOtherItem() const { return FHasOtherItem; }

  TVxObject* FCurrent = nullptr;
  bool FSelectedValid = true;
  bool FNotify = true;
  bool FHasOtherItem = false;
};

class TVxColorComboBox : public TVxTableComboBox {
  Q_OBJECT
 public:
  explicit TVxColorComboBox(QWidget* Parent = nullptr);
  void SetColors(TVxColors* Value);
  TVxColors* Colors() const { return FColors; }
  void FillItems() override;
  // Shows the table's entry of Color (the same object, else the first of
  // the same name); none for nullptr.
  bool ShowColor(const TVxColor* Color);
  void DrawRow(QPainter& P, const QRect& Rect, int Index, bool Face) const override;
  // Lets the owner give the swatch colour of an item (a Windows colour
  // value, blue in the high byte): setting the flag uses RGB.
  std::function<void(TVxColorComboBox* Sender, const TVxColor* Color, int32_t& RGB, bool& Handled)>
      OnGetUsrRGBColor;

 protected:
  void ActivateIndex(int Index) override;

 private:
  TVxColors* FColors = nullptr;
};

class TVxLntypComboBox : public TVxTableComboBox {
  Q_OBJECT
 public:
  explicit TVxLntypComboBox(QWidget* Parent = nullptr);
  void SetLineTypes(TVxLineTypes* Value);
  TVxLineTypes* LineTypes() const { return FLineTypes; }
  void FillItems() override;
  bool ShowLineType(const TVxLineType* LineType);
  void DrawRow(QPainter& P, const QRect& Rect, int Index, bool Face) const override;
  // Lets the owner give the dash pattern drawn for an item: setting the
  // flag uses Value.
  std::function<void(TVxLntypComboBox* Sender, const TVxLineType* LineType,
                     std::vector<float>& Value, bool& Handled)>
      OnGetUsrLineTypeValue;

 protected:
  void ActivateIndex(int Index) override;

 private:
  TVxLineTypes* FLineTypes = nullptr;
};

class TVxLwtComboBox : public TVxTableComboBox {
  Q_OBJECT
 public:
  explicit TVxLwtComboBox(QWidget* Parent = nullptr);
  void SetLineWeights(TVxLineWeights* Value);
  TVxLineWeights* LineWeights() const { return FLineWeights; }
  void FillItems() override;
  bool ShowLineWeight(int Weight);
  // The current weight; -3 (Default) for none.
  int CurrentWeight() const { return FWeight; }
  void DrawRow(QPainter& P, const QRect& Rect, int Index, bool Face) const override;
  std::function<void(TVxLwtComboBox* Sender, int Weight, bool& Handled)> OnSelectingLineWeight;

 protected:
  void Pick(int Index) override;
  void ActivateIndex(int Index) override;

 private:
  TVxLineWeights* FLineWeights = nullptr;
  int FWeight = -3;
};

class TVxLayerComboBox : public TVxTableComboBox {
  Q_OBJECT
 public:
  explicit TVxLayerComboBox(QWidget* Parent = nullptr);
  void SetLayers(TVxLayers* Value);
  TVxLayers* Layers() const { return FLayers; }
  void FillItems() override;
  bool ShowLayer(const TVxLayer* Layer);
  TVxLayer* GetLayer() const;
  void DrawRow(QPainter& P, const QRect& Rect, int Index, bool Face) const override;
  // A click at X (pixels from the row's left edge) on the row at Index of
  // the open list: the first three 20-pixel columns toggle visibility,
  // freeze and lock; True when a state was toggled.
  bool ToggleState(int Index, int X);
  void showPopup() override;
  void hidePopup() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 protected:
  void ActivateIndex(int Index) override;

 private:
  TVxLayers* FLayers = nullptr;
  bool FUndoOpen = false;
};

// One layer row: the state pictures at 2, 20 and 40, the colour square at
// 60 to 70, the name at 80.
void DrawLayerItem(QPainter& P, const QRect& Rect, const TVxLayer* Layer);
