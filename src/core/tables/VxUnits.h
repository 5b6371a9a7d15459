// Drawing units: how lengths and angles are shown (decimal, scientific,
// engineering and architectural feet and inches, fractional; decimal
// degrees, degrees-minutes-seconds, grads, radians) and how typed angles are
// read, with the user's base direction and turning sense.
#pragma once

#include <cstdint>
#include <string>

#include "VxObject.h"

enum TVxLengthUnit : uint8_t {
  luScientific = 0,
  luDecimal = 1,
  luEngineering = 2,
  luArchitectural = 3,
  luFractional = 4
};

// auSurveyor is shown and read as decimal degrees.
enum TVxAngleUnit : uint8_t {
  auDegrees = 0,
  auDegMinSec = 1,
  auGrads = 2,
  auRadians = 3,
  auSurveyor = 4
};

// A length as text.  Precision is the number of decimals, or for the
// fractional forms the power of two of the denominator.  Negative values
// keep their sign in every form, and a value that rounds up to the next
// unit is carried into it (11.999 inches become the next foot).
std::string LengthToStr(TVxLengthUnit Unit, uint8_t Precision, bool SuppressLeading,
                        bool SuppressTrailing, double Value);
// An angle in degrees as text ("30d30'45\"" in degrees-minutes-seconds,
// "g" after grads, "r" after radians); seconds that round to 60 carry into
// the minutes.
std::string AngleToStr(TVxAngleUnit Unit, uint8_t Precision, bool SuppressLeading,
                       bool SuppressTrailing, double Degrees);
// A typed angle in the unit's form, in degrees; False for unreadable text.
bool StrToAngle(const std::string& Text, TVxAngleUnit Unit, double& Degrees);

class TVxUnits : public TVxObject {
  Q_GADGET
  Q_PROPERTY(TVxLengthUnit LenUnit READ LenUnit WRITE SetLenUnit)
  Q_PROPERTY(int LenPrecision READ LenPrecisionInt WRITE SetLenPrecisionInt)
  Q_PROPERTY(TVxAngleUnit AngUnit READ AngUnit WRITE SetAngUnit)
  Q_PROPERTY(int AngPrecision READ AngPrecisionInt WRITE SetAngPrecisionInt)
  Q_PROPERTY(double AngBase READ AngBase WRITE SetAngBase)
  Q_PROPERTY(bool AngClockWise READ AngClockWise WRITE SetAngClockWise)

 public:
  TVxUnits() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 122; }

  TVxLengthUnit LenUnit() const { return FLenUnit; }
  uint8_t LenPrecision() const { return FLenPrecision; }
  TVxAngleUnit AngUnit() const { return FAngUnit; }
  uint8_t AngPrecision() const { return FAngPrecision; }
  double AngBase() const { return FAngBase; }
  bool AngClockWise() const { return FAngClockWise; }
  // The unit a drawing's lengths stand for when another drawing takes it
  // in as a block, as DXF counts them ($INSUNITS: 0 none, 1 inches, 4
  // millimetres, up to 24), and whether the drawing is imperial
  // ($MEASUREMENT 0), which picks the inch forms of the hatch patterns.
  // Neither changes how the drawing shows; both are kept as a file gives
  // them and written back.
  uint8_t InsUnits() const { return FInsUnits; }
  bool Imperial() const { return FImperial; }

  void SetLenUnit(TVxLengthUnit Value);
  void SetLenPrecision(uint8_t Value);
  void SetAngUnit(TVxAngleUnit Value);
  void SetAngPrecision(uint8_t Value);
  // Normalised to 0 .. 360 first.
  void SetAngBase(double Value);
  void SetAngClockWise(bool Value);
  // Values past 24 are left out.
  void SetInsUnits(uint8_t Value);
  void SetImperial(bool Value);

  // A length in the drawing's format.
  std::string FormatLength(double Value) const;
  // A drawing angle (counter-clockwise from +X) in the user's base, sense
  // and format.
  std::string FormatAngle(double Angle) const;
  // A typed angle back into a drawing angle; False for unreadable text.
  bool ParseAngle(const std::string& Text, double& Angle) const;

  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 private:
  int LenPrecisionInt() const { return FLenPrecision; }
  void SetLenPrecisionInt(int V) { SetLenPrecision(static_cast<uint8_t>(V)); }
  int AngPrecisionInt() const { return FAngPrecision; }
  void SetAngPrecisionInt(int V) { SetAngPrecision(static_cast<uint8_t>(V)); }
  // The base counts as 0 within 1e-8.
  bool HasBase() const;

  TVxLengthUnit FLenUnit = luDecimal;
  uint8_t FLenPrecision = 4;
  TVxAngleUnit FAngUnit = auDegrees;
  uint8_t FAngPrecision = 0;
  double FAngBase = 0;
  bool FAngClockWise = false;
  uint8_t FInsUnits = 0;
  bool FImperial = false;
};
