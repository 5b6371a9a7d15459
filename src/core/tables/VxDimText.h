// The text group and the units groups (primary and alternate units) of a
// dimension style: text style, colours, height and placement of the
// dimension text, and how the measurement is formatted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "VxColors.h"
#include "VxDimLines.h"
#include "VxUnits.h"

enum TVxVerticalTextPoint : uint8_t { vtpCentered = 0, vtpAbove = 1 };

enum TVxHorizontalTextPoint : uint8_t {
  htpCentered = 0,
  htpFirstExtensionLine = 1,
  htpSecondExtensionLine = 2,
  htpCustom = 3
};

enum TVxAltPlacement : uint8_t { apAfterPrimary = 0, apBelowPrimary = 1 };

class TVxDimTextProp : public TVxDimProp {
  Q_GADGET
  Q_PROPERTY(std::string TextStyle READ TextStyle WRITE SetTextStyle)
  Q_PROPERTY(TVxColor* TextColor READ TextColor WRITE SetTextColor)
  Q_PROPERTY(TVxColor* FillColor READ FillColor WRITE SetFillColor)
  Q_PROPERTY(double TextHeight READ TextHeight WRITE SetTextHeight)
  Q_PROPERTY(bool DrawFrame READ DrawFrame WRITE SetDrawFrame)
  Q_PROPERTY(TVxVerticalTextPoint VerticalPosition READ VerticalPosition WRITE SetVerticalPosition)
  Q_PROPERTY(
      TVxHorizontalTextPoint HorizontalPosition READ HorizontalPosition WRITE SetHorizontalPosition)
  Q_PROPERTY(double OffsetFromDimLine READ OffsetFromDimLine WRITE SetOffsetFromDimLine)
  Q_PROPERTY(bool InsideAlign READ InsideAlign WRITE SetInsideAlign)
  Q_PROPERTY(bool OutsideAlign READ OutsideAlign WRITE SetOutsideAlign)

 public:
  TVxDimTextProp();
  ~TVxDimTextProp() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }

  // Name of the text style.
  const std::string& TextStyle() const { return FTextStyle; }
  TVxColor* TextColor() const { return FTextColor.get(); }
  // The background fill of the text; ctNone means no fill.
  TVxColor* FillColor() const { return FFillColor.get(); }
  bool HasFill() const { return FFillColor->ColorType() != ctNone; }
  double TextHeight() const { return FTextHeight; }
  bool DrawFrame() const { return FDrawFrame; }
  TVxVerticalTextPoint VerticalPosition() const { return FVerticalPosition; }
  TVxHorizontalTextPoint HorizontalPosition() const { return FHorizontalPosition; }
  double OffsetFromDimLine() const { return FOffsetFromDimLine; }
  bool InsideAlign() const { return FInsideAlign; }
  bool OutsideAlign() const { return FOutsideAlign; }

  // Compared case-sensitively.
  void SetTextStyle(const std::string& Value);
  // Copy the values of Value into the group's own colour; refused for
  // nullptr and for the group's own object.
  void SetTextColor(TVxColor* Value);
  void SetFillColor(TVxColor* Value);
  // Any value (0 included).
  void SetTextHeight(double Value);
  void SetDrawFrame(bool Value);
  // Values outside the enumerations are ignored.
  void SetVerticalPosition(TVxVerticalTextPoint Value);
  void SetHorizontalPosition(TVxHorizontalTextPoint Value);
  // Only values > 0.
  void SetOffsetFromDimLine(double Value);
  void SetInsideAlign(bool Value);
  void SetOutsideAlign(bool Value);

  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  // Smallest binary record: no style name, no fill.
  static constexpr int32_t MinRecordSize = 5 + 4 + TVxColor::RecordSize + 1 + 8 + 1 + 4 + 4 + 8 + 2;

 protected:
  int32_t PartCount() const override { return 2; }
  TVxObject* PartAt(int32_t Index) const override;
  const char* PartNameAt(int32_t Index) const override;

 private:
  void SetFlag(bool& Field, bool Value, const char* Name);
  void AssignColor(TVxColor* Own, TVxColor* Value, const char* Name);
  // No fill, as the colour's own writer leaves it, without announcing it
  // (loading).
  void ClearFill();

  std::string FTextStyle;
  std::unique_ptr<TVxColor> FTextColor;
  std::unique_ptr<TVxColor> FFillColor;
  double FTextHeight = 2.5;
  bool FDrawFrame = false;
  TVxVerticalTextPoint FVerticalPosition = vtpAbove;
  TVxHorizontalTextPoint FHorizontalPosition = htpCentered;
  double FOffsetFromDimLine = 0.625;
  bool FInsideAlign = true;
  bool FOutsideAlign = true;
};

// The primary units of a dimension style; TVxDimAltUnitsProp, the alternate
// units, differs only by its class and its measurement scale at creation.
class TVxDimUnitsProp : public TVxDimProp {
  Q_GADGET
  Q_PROPERTY(TVxLengthUnit UnitFormat READ UnitFormat WRITE SetUnitFormat)
  Q_PROPERTY(int Precision READ PrecisionInt WRITE SetPrecisionInt)
  Q_PROPERTY(char Decimal READ Decimal WRITE SetDecimal)
  Q_PROPERTY(double RoundOff READ RoundOff WRITE SetRoundOff)
  Q_PROPERTY(std::string Prefix READ Prefix WRITE SetPrefix)
  Q_PROPERTY(std::string Suffix READ Suffix WRITE SetSuffix)
  Q_PROPERTY(double MeasurementScale READ MeasurementScale WRITE SetMeasurementScale)
  Q_PROPERTY(TVxAltPlacement AltPlacement READ AltPlacement WRITE SetAltPlacement)
  Q_PROPERTY(bool SuppressLeading READ SuppressLeading WRITE SetSuppressLeading)
  Q_PROPERTY(bool SuppressTrailing READ SuppressTrailing WRITE SetSuppressTrailing)
  Q_PROPERTY(TVxAngleUnit AngUnitFormat READ AngUnitFormat WRITE SetAngUnitFormat)
  Q_PROPERTY(int AngPrecision READ AngPrecisionInt WRITE SetAngPrecisionInt)
  Q_PROPERTY(bool AngSuppressLeading READ AngSuppressLeading WRITE SetAngSuppressLeading)
  Q_PROPERTY(bool AngSuppressTrailing READ AngSuppressTrailing WRITE SetAngSuppressTrailing)

 public:
  TVxDimUnitsProp() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }

  TVxLengthUnit UnitFormat() const { return FUnitFormat; }
  uint8_t Precision() const { return FPrecision; }
  // Decimal separator of the dimension text.
  char Decimal() const { return FDecimal; }
  // Rounding step of the measurement; 0 for no rounding.
  double RoundOff() const { return FRoundOff; }
  const std::string& Prefix() const { return FPrefix; }
  const std::string& Suffix() const { return FSuffix; }
  double MeasurementScale() const { return FMeasurementScale; }
  TVxAltPlacement AltPlacement() const { return FAltPlacement; }
  bool SuppressLeading() const { return FSuppressLeading; }
  bool SuppressTrailing() const { return FSuppressTrailing; }
  TVxAngleUnit AngUnitFormat() const { return FAngUnitFormat; }
  uint8_t AngPrecision() const { return FAngPrecision; }
  bool AngSuppressLeading() const { return FAngSuppressLeading; }
  bool AngSuppressTrailing() const { return FAngSuppressTrailing; }

  // Values outside the enumerations are ignored.
  void SetUnitFormat(TVxLengthUnit Value);
  void SetPrecision(uint8_t Value);
  void SetDecimal(char Value);
  // Values >= 0: 0 turns rounding off.
  void SetRoundOff(double Value);
  void SetPrefix(const std::string& Value);
  void SetSuffix(const std::string& Value);
  // Only values > 0.
  void SetMeasurementScale(double Value);
  void SetAltPlacement(TVxAltPlacement Value);
  void SetSuppressLeading(bool Value);
  void SetSuppressTrailing(bool Value);
  void SetAngUnitFormat(TVxAngleUnit Value);
  void SetAngPrecision(uint8_t Value);
  void SetAngSuppressLeading(bool Value);
  void SetAngSuppressTrailing(bool Value);

  // From either units class; the measurement scale passes its writer (a
  // scale that is not positive is not copied, and the copy announces it).
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  static constexpr int32_t MinRecordSize = 5 + 3 + 8 + 4 + 4 + 8 + 7;

 protected:
  explicit TVxDimUnitsProp(double MeasurementScale) : FMeasurementScale(MeasurementScale) {}

 private:
  int PrecisionInt() const { return FPrecision; }
  void SetPrecisionInt(int Value);
  int AngPrecisionInt() const { return FAngPrecision; }
  void SetAngPrecisionInt(int Value);
  void SetFlag(bool& Field, bool Value, const char* Name);
  void SetText(std::string& Field, const std::string& Value, const char* Name);
  void SetByte(uint8_t& Field, uint8_t Value, const char* Name);

  TVxLengthUnit FUnitFormat = luDecimal;
  uint8_t FPrecision = 2;
  char FDecimal = ',';
  double FRoundOff = 0.0;
  std::string FPrefix;
  std::string FSuffix;
  double FMeasurementScale = 1.0;
  TVxAltPlacement FAltPlacement = apAfterPrimary;
  bool FSuppressLeading = false;
  bool FSuppressTrailing = true;
  TVxAngleUnit FAngUnitFormat = auDegrees;
  uint8_t FAngPrecision = 0;
  bool FAngSuppressLeading = false;
  bool FAngSuppressTrailing = false;
};

class TVxDimAltUnitsProp : public TVxDimUnitsProp {
  Q_GADGET

 public:
  static constexpr double DefaultMeasurementScale = 0.03937;

  TVxDimAltUnitsProp() : TVxDimUnitsProp(DefaultMeasurementScale) {}
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
};
