// Layers: a layer groups entities and gives them its colour, line type and
// line weight when these follow the layer; the layer table is the drawing's
// list of layers with the standard layer "0".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "VxColors.h"
#include "VxLineTypes.h"
#include "VxTable.h"

class TVxLayer : public TVxTableItem {
  Q_GADGET
  Q_PROPERTY(std::string Name READ Name WRITE SetName)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(bool Freeze READ Freeze WRITE SetFreeze)
  Q_PROPERTY(bool Lock READ Lock WRITE SetLock)
  Q_PROPERTY(TVxColor* Color READ Color WRITE SetColor)
  Q_PROPERTY(TVxLineType* LineType READ LineType WRITE SetLineType)
  Q_PROPERTY(int LineWeight READ LineWeightInt WRITE SetLineWeightInt)
  Q_PROPERTY(bool Plot READ Plot WRITE SetPlot)

 public:
  TVxLayer();
  explicit TVxLayer(const std::string& Name);
  ~TVxLayer() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 104; }
  std::string GetItemName() const override { return FName; }

  const std::string& Name() const { return FName; }
  bool Visible() const { return FVisible; }
  bool Freeze() const { return FFreeze; }
  bool Lock() const { return FLock; }
  // The layer's own colour and line type (their kind is always by layer).
  TVxColor* Color() const { return FColor.get(); }
  TVxLineType* LineType() const { return FLineType.get(); }
  int16_t LineWeight() const { return FLineWeight; }
  bool Plot() const { return FPlot; }

  void SetName(const std::string& Value);
  void SetVisible(bool Value);
  void SetFreeze(bool Value);
  void SetLock(bool Value);
  // Copies the values of Value into the layer's own object; refused for
  // nullptr and for the layer's own object.
  void SetColor(TVxColor* Value);
  void SetLineType(TVxLineType* Value);
  // -3 to 255.
  void SetLineWeight(int16_t Value);
  void SetPlot(bool Value);

  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  // Smallest binary record: object, name, flags, colour, line type, weight.
  static constexpr int32_t MinRecordSize =
      5 + 4 + 3 + TVxColor::RecordSize + TVxLineType::MinRecordSize + 4 + 1;

 private:
  int LineWeightInt() const { return FLineWeight; }
  void SetLineWeightInt(int Value);

  std::string FName;
  bool FVisible = true;
  bool FFreeze = false;
  bool FLock = false;
  std::unique_ptr<TVxColor> FColor;
  std::unique_ptr<TVxLineType> FLineType;
  int16_t FLineWeight = -3;
  bool FPlot = true;
};

using TVxLayerEvent = TVxTable<TVxLayer>::TItemEvent;
using TVxLayerAllowEvent = TVxTable<TVxLayer>::TItemAllowEvent;

class TVxLayers : public TVxTable<TVxLayer> {
  Q_GADGET
  Q_PROPERTY(TVxLayer* Active READ Active WRITE SetActiveItemProp)
  Q_PROPERTY(TVxLayer* Standard READ Standard)

 public:
  TVxLayers();
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 114; }

  // Layer "0".
  TVxLayer* Standard() const { return Fixed(0); }

 protected:
  void CreateDefaultItems() override;
  // A locked layer cannot become the active layer.
  bool CanActivate(const TVxObject* Item) const override;
  int32_t MinItemRecordSize() const override { return TVxLayer::MinRecordSize; }

 private:
  void SetActiveItemProp(TVxLayer* Item) { SetActiveItem(Item); }
};
