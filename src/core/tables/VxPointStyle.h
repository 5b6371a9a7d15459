// The document's display style of point entities: the symbol's parts, its
// size, whether the size is in drawing units, and the point-mode number that
// names the same symbol.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "VxDocument.h"
#include "VxGeoBase.h"
#include "VxObject.h"

// TVxPointState (psNull .. psXCross) comes with the geometric records.

// A set of point states: bit n for element n.
class TVxPointStates {
 public:
  constexpr TVxPointStates() = default;
  constexpr TVxPointStates(std::initializer_list<TVxPointState> States) {
    for (TVxPointState S : States) FBits = static_cast<uint8_t>(FBits | (1u << S));
  }
  static constexpr TVxPointStates FromBits(uint8_t Bits) {
    TVxPointStates R;
    R.FBits = Bits;
    return R;
  }
  constexpr uint8_t Bits() const { return FBits; }
  constexpr bool Has(TVxPointState S) const { return (FBits >> S) & 1u; }
  constexpr void Include(TVxPointState S) { FBits = static_cast<uint8_t>(FBits | (1u << S)); }
  constexpr void Exclude(TVxPointState S) { FBits = static_cast<uint8_t>(FBits & ~(1u << S)); }
  friend constexpr bool operator==(TVxPointStates, TVxPointStates) = default;

 private:
  uint8_t FBits = 0;
};

class TVxPointStyle : public TVxObject, public IVxPointStyleValues {
  Q_GADGET
  Q_PROPERTY(double Size READ Size WRITE SetSize)
  Q_PROPERTY(int States READ StatesBits WRITE SetStatesBits)
  Q_PROPERTY(bool DrawingUnits READ DrawingUnits WRITE SetDrawingUnits)
  Q_PROPERTY(int Mode READ GetMode WRITE SetMode)

 public:
  // The size of a new style: 16 pixels.
  static constexpr double DefaultSize = 16.0;

  TVxPointStyle() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 121; }

  double Size() const { return FSize; }
  TVxPointStates States() const { return FStates; }
  bool DrawingUnits() const { return FDrawingUnits; }

  // Only values above 0 that differ.
  void SetSize(double X);
  void SetStates(TVxPointStates Value);
  void SetDrawingUnits(bool Value);
  // The point-mode number: 0 point, 1 nothing, 2 cross, 3 diagonal cross,
  // 4 line, plus 32 for a circle and 64 for a square.
  int32_t GetMode() const;
  // Sets the states from a point-mode number, without change notification.
  void SetMode(int32_t Value);

  // The size a DXF file gives ($PDSIZE): above 0 in drawing units, 0 or
  // below relative to the view (0 the usual default), which this style
  // cannot hold.  KeepDxfSize keeps the value read; DxfSize gives it back
  // while the size and its unit are what they were when it was kept, else
  // the size, and 0 for the style's default relative size.
  void KeepDxfSize(double Value);
  double DxfSize() const;

  // IVxPointStyleValues
  void GetPointStyle(int32_t& Mode, double& Size, bool& DrawingUnits) const override;
  void SetPointStyle(int32_t Mode, double Size, bool DrawingUnits) override;

  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 private:
  int StatesBits() const { return FStates.Bits(); }
  void SetStatesBits(int Bits) {
    SetStates(TVxPointStates::FromBits(static_cast<uint8_t>(Bits & 0xFE)));
  }

  double FSize = DefaultSize;
  TVxPointStates FStates{psPoint};
  bool FDrawingUnits = false;
  // The DXF size kept, with the size and unit it was kept at.
  struct TKeptDxfSize {
    double Value = 0;
    double Size = 0;
    bool DrawingUnits = false;
  };
  std::optional<TKeptDxfSize> FDxfSize;
};
