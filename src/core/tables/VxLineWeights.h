// Line weights: pen widths in hundredths of a millimetre with their standard
// list, text forms and conversion to pixels, and the document's line-weight
// settings (the active weight, the weight -3 stands for, a display scale).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "VxDocument.h"
#include "VxObject.h"
#include "VxTable.h"

// Hundredths of a millimetre, -3 to 255: -1 by layer, -2 by block, -3 the
// default weight.
using TVxLineWeight = int16_t;

inline constexpr TVxLineWeight lwByLayer = -1;
inline constexpr TVxLineWeight lwByBlock = -2;
inline constexpr TVxLineWeight lwDefault = -3;

inline constexpr int32_t LineWeightCount = 27;
// The standard list: the three markers, then 0 to 211.
extern const TVxLineWeight LineWeightList[LineWeightCount];

// "0.25 mm" for the weights 0 to 211 of the list, "ByLayer", "ByBlock",
// "Default"; empty for any other value.
std::string LineWeightToStr(int32_t Weight);
// The inverse, by exact comparison with those 27 texts.  False (Weight
// untouched) for any other text.
bool StrToLineWeight(const std::string& Text, TVxLineWeight& Weight);

// The pen width in pixels at 96 pixels per inch, scaled by the adjusting
// scale and Factor; -3, -2 and -1 are first replaced by the default,
// by-block and by-layer weights of the current settings.  At least 1.
int32_t LineWeightToPixels(int32_t Weight, double Factor);

// The process-wide values LineWeightToPixels reads, mirrored from the
// document's line-weight settings.
struct TVxLineWeightMirrors {
  int32_t ByLayer = -3;
  int32_t ByBlock = -3;
  int32_t Default = 25;
  double AdjustScale = 1.0;
};
const TVxLineWeightMirrors& LineWeightMirrors();

using TVxLineWeightEvent = std::function<void(TVxObject* Sender, TVxLineWeight LineWeight)>;

class TVxLineWeights : public TVxObject, public IVxActiveItem, public IVxLineWeightValues {
  Q_GADGET
  Q_PROPERTY(int Active READ ActiveInt WRITE SetActiveInt)
  Q_PROPERTY(int ByLayer READ ByLayerInt WRITE SetByLayerInt)
  Q_PROPERTY(int ByBlock READ ByBlockInt WRITE SetByBlockInt)
  Q_PROPERTY(int Default READ DefaultInt WRITE SetDefaultInt)
  Q_PROPERTY(double AdjustScale READ AdjustScale WRITE SetAdjustScale)

 public:
  // Sets the default-weight and adjusting-scale mirrors.
  TVxLineWeights();
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 113; }

  TVxLineWeight Active() const { return FActive; }
  TVxLineWeight ByLayer() const { return FByLayer; }
  TVxLineWeight ByBlock() const { return FByBlock; }
  TVxLineWeight Default() const { return FDefault; }
  double AdjustScale() const { return FAdjustScale; }

  bool SetActive(TVxLineWeight Weight) { return SetActiveWeight(Weight); }
  // Refused when equal or vetoed; fires OnSelect.
  bool SetActiveWeight(TVxLineWeight Weight);
  // No change notification.
  void SetByLayer(TVxLineWeight Weight);
  void SetByBlock(TVxLineWeight Weight);
  // Only weights above 0.
  void SetDefault(TVxLineWeight Weight);
  // Only values above 0.
  void SetAdjustScale(double X);

  // IVxActiveItem: positions in the standard list.
  bool SetActiveIndex(int32_t Index) override;
  int32_t GetActiveIndex() const override;

  // IVxLineWeightValues
  int32_t GetActiveWeight() const override { return FActive; }
  bool SetActiveWeight(int32_t Weight) override;

  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  TVxLineWeightEvent OnSelect;

 private:
  int ActiveInt() const { return FActive; }
  void SetActiveInt(int V);
  int ByLayerInt() const { return FByLayer; }
  void SetByLayerInt(int V);
  int ByBlockInt() const { return FByBlock; }
  void SetByBlockInt(int V);
  int DefaultInt() const { return FDefault; }
  void SetDefaultInt(int V);
  void UpdateMirrors();

  TVxLineWeight FActive = lwDefault;
  TVxLineWeight FByLayer = lwDefault;
  TVxLineWeight FByBlock = lwDefault;
  TVxLineWeight FDefault = 25;
  double FAdjustScale = 1.0;
};
