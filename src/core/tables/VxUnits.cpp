#include "VxUnits.h"

#include <charconv>
#include <cmath>

#include "VxHeldValues.h"
#include "VxColors.h"
#include "VxStrings.h"
#include "VxError.h"
#include "VxGeoBase.h"
#include "VxGeoText.h"
#include "VxNumbers.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

// The largest insertion unit DXF names (24: parsecs).
constexpr uint8_t MaxInsUnits = 24;
// On the length unit of a .VELM record: the insertion unit and the
// imperial switch follow the record.
constexpr uint8_t ExtraUnitsBit = 0x80;

// More decimals than this say nothing about a double.
constexpr int MaxDecimals = 40;

const char InchMark = '"';

bool AllZeroDigits(const std::string& S) {
  for (char C : S)
    if (C >= '1' && C <= '9') return false;
  return true;
}

// Digits of a fixed text with the two suppressions: a leading zero integer
// part left out, trailing zero decimals (and then the point) left out.
std::string Suppress(const std::string& Fixed, bool SuppressLeading, bool SuppressTrailing) {
  size_t Dot = Fixed.find('.');
  std::string Int = Fixed.substr(0, Dot);
  std::string Frac = Dot == std::string::npos ? std::string() : Fixed.substr(Dot + 1);
  if (SuppressTrailing)
    while (!Frac.empty() && Frac.back() == '0') Frac.pop_back();
  if (SuppressLeading && Int == "0") Int.clear();
  return Frac.empty() ? Int : Int + "." + Frac;
}

// A value with the number mask: fixed notation rounded to Precision
// decimals, a minus sign for a negative value that does not show as zero.
std::string Mask(double Value, int Precision, bool SuppressLeading, bool SuppressTrailing) {
  if (!std::isfinite(Value)) return FloatToStrG(Value, 15);
  std::string Fixed = FloatToStrF(std::fabs(Value), std::min(Precision, MaxDecimals));
  std::string Text = Suppress(Fixed, SuppressLeading, SuppressTrailing);
  if (Value < 0 && !AllZeroDigits(Fixed) && !Text.empty()) Text.insert(0, "-");
  return Text;
}

// The scientific mask: one integer digit, the decimals, "E", the exponent's
// sign and at least two exponent digits.
std::string Scientific(double Value, int Precision, bool SuppressLeading, bool SuppressTrailing) {
  if (!std::isfinite(Value)) return FloatToStrG(Value, 15);
  char Buf[128];
  auto Res = std::to_chars(Buf, Buf + sizeof Buf, std::fabs(Value), std::chars_format::scientific,
                           std::min(Precision, MaxDecimals));
  std::string Text(Buf, Res.ptr);
  size_t E = Text.find('e');
  std::string Mantissa = Suppress(Text.substr(0, E), SuppressLeading, SuppressTrailing);
  if (Mantissa.empty()) Mantissa = "0";
  if (Value < 0 && !AllZeroDigits(Text.substr(0, E))) Mantissa.insert(0, "-");
  return Mantissa + "E" + Text.substr(E + 1);
}

std::string WholeText(double Whole) { return FloatToStrF(Whole, 0); }

// The numerator of Fraction (0 <= Fraction < 1) over 2^Precision, rounded
// with halves to even; equal to the denominator when it rounds up.
int64_t Numerator(double Fraction, int Precision, int64_t& Denominator) {
  Denominator = int64_t{1} << std::min(Precision, 30);
  return static_cast<int64_t>(std::nearbyint(Fraction * static_cast<double>(Denominator)));
}

// " 3/8"; empty for a zero numerator.
std::string FractionText(int64_t Num, int64_t Den) {
  if (Num <= 0) return std::string();
  while (Num % 2 == 0 && Den > 1) {
    Num /= 2;
    Den /= 2;
  }
  return " " + IntToStr(Num) + "/" + IntToStr(Den);
}

std::string SignOf(bool Negative, bool ShowsNonZero) { return Negative && ShowsNonZero ? "-" : ""; }

// Minutes and seconds after the "d": a plain number is minutes; else
// minutes before "'" and seconds after it (up to an inch mark).
bool ReadMinSec(const std::string& Text, double& Degrees) {
  double Minutes = 0;
  if (TryStrToFloat(Text, Minutes)) {
    Degrees = Minutes / 60;
    return true;
  }
  size_t Q = Text.find('\'');
  if (Q == std::string::npos) return false;
  if (!TryStrToFloat(vxtext::Trim(Text.substr(0, Q)), Minutes)) return false;
  std::string Rest = Text.substr(Q + 1);
  size_t Mark = Rest.find(InchMark);
  if (Mark != std::string::npos) Rest.erase(Mark);
  double Seconds = 0;
  if (!TryStrToFloat(vxtext::Trim(Rest), Seconds)) Seconds = 0;
  Degrees = Minutes / 60;
  if (std::fabs(Seconds) > 1e-12) Degrees += Seconds / 3600;
  return true;
}

}  // namespace

std::string LengthToStr(TVxLengthUnit Unit, uint8_t Precision, bool SuppressLeading,
                        bool SuppressTrailing, double Value) {
  const bool Negative = Value < 0;
  const double A = std::fabs(Value);
  switch (Unit) {
    case luScientific: return Scientific(Value, Precision, SuppressLeading, SuppressTrailing);
    case luDecimal: {
      std::string Text = Mask(Value, Precision, SuppressLeading, SuppressTrailing);
      return Text.empty() ? "0" : Text;
    }
    case luEngineering: {
      if (!std::isfinite(Value)) return FloatToStrG(Value, 15);
      double Feet = std::trunc(A / 12);
      double Inches = A - Feet * 12;
      // Inches that show as 12 are the next foot.
      double Shown = 0;
      if (TryStrToFloat(FloatToStrF(Inches, std::min<int>(Precision, MaxDecimals)), Shown) &&
          Shown >= 12) {
        Feet += 1;
        Inches = std::max(0.0, Inches - 12);
      }
      std::string InchText = Mask(Inches, Precision, SuppressLeading, SuppressTrailing);
      bool NonZero =
          Feet > 0 || !AllZeroDigits(FloatToStrF(Inches, std::min<int>(Precision, MaxDecimals)));
      return SignOf(Negative, NonZero) + WholeText(Feet) + "'-" + InchText + InchMark;
    }
    case luArchitectural: {
      if (!std::isfinite(Value)) return FloatToStrG(Value, 15);
      double Feet = std::trunc(A / 12);
      double Rest = A - Feet * 12;
      double Whole = std::trunc(Rest);
      int64_t Num = 0, Den = 1;
      if (Precision > 0) Num = Numerator(Rest - Whole, Precision, Den);
      if (Precision > 0 && Num >= Den) {  // the fraction rounds up to an inch
        Num = 0;
        Whole += 1;
      }
      if (Whole >= 12) {
        Whole -= 12;
        Feet += 1;
      }
      bool NonZero = Feet > 0 || Whole > 0 || Num > 0;
      return SignOf(Negative, NonZero) + WholeText(Feet) + "'-" + WholeText(Whole) +
             FractionText(Num, Den) + InchMark;
    }
    case luFractional: {
      if (!std::isfinite(Value)) return FloatToStrG(Value, 15);
      if (Precision == 0) {
        double R = std::nearbyint(A);
        return SignOf(Negative, R > 0) + WholeText(R);
      }
      double Whole = std::trunc(A);
      int64_t Den = 1;
      int64_t Num = Numerator(A - Whole, Precision, Den);
      if (Num >= Den) {  // the fraction rounds up to the next unit
        Num = 0;
        Whole += 1;
      }
      return SignOf(Negative, Whole > 0 || Num > 0) + WholeText(Whole) + FractionText(Num, Den);
    }
  }
  return std::string();
}

std::string AngleToStr(TVxAngleUnit Unit, uint8_t Precision, bool SuppressLeading,
                       bool SuppressTrailing, double Degrees) {
  switch (Unit) {
    case auDegrees:
    case auSurveyor: {
      std::string Text = Mask(Degrees, Precision, SuppressLeading, SuppressTrailing);
      return Text.empty() ? "0" : Text;
    }
    case auGrads: {
      std::string Text = Mask(Degrees * 10 / 9, Precision, SuppressLeading, SuppressTrailing);
      return (Text.empty() ? "0" : Text) + "g";
    }
    case auRadians: {
      std::string Text = Mask(DegToRad(Degrees), Precision, SuppressLeading, SuppressTrailing);
      return (Text.empty() ? "0" : Text) + "r";
    }
    case auDegMinSec: {
      if (!std::isfinite(Degrees)) return FloatToStrG(Degrees, 15) + "d";
      const bool Negative = Degrees < 0;
      const double A = std::fabs(Degrees);
      // Truncations allow for the last bits of a double (10.1 degrees are
      // 10 degrees and 6 minutes, not 5.99999...).
      if (Precision == 0) {
        double D = std::floor(A + 1e-9);
        return SignOf(Negative, D > 0) + WholeText(D) + "d";
      }
      if (Precision <= 2) {
        double Total = std::floor(A * 60 + 1e-7);
        double D = std::floor(Total / 60);
        double M = Total - D * 60;
        return SignOf(Negative, Total > 0) + WholeText(D) + "d" + WholeText(M) + "'";
      }
      // Seconds are rounded first; 60 of them carry into the minutes and
      // 60 minutes into the degrees.
      const int Decimals = Precision >= 5 ? std::min(Precision - 4, 9) : 0;
      const double Scale = std::pow(10.0, Decimals);
      double Units = std::nearbyint(A * 3600 * Scale);
      double SecUnits = std::fmod(Units, 60 * Scale);
      double TotalMin = std::nearbyint((Units - SecUnits) / (60 * Scale));
      double M = std::fmod(TotalMin, 60);
      double D = std::nearbyint((TotalMin - M) / 60);
      std::string Sec = FloatToStrF(SecUnits / Scale, Decimals);
      if (SuppressTrailing) Sec = Suppress(Sec, false, true);
      size_t IntDigits = Sec.find('.');
      if (IntDigits == std::string::npos) IntDigits = Sec.size();
      if (IntDigits < 2) Sec.insert(0, 2 - IntDigits, '0');
      return SignOf(Negative, Units > 0) + WholeText(D) + "d" + WholeText(M) + "'" + Sec + InchMark;
    }
  }
  return std::string();
}

bool StrToAngle(const std::string& Text, TVxAngleUnit Unit, double& Degrees) {
  std::string T = vxtext::Trim(Text);
  double V = 0;
  // Grads and radians may be typed with the mark their format shows ("g",
  // "r"), so that a shown angle reads back.
  if ((Unit == auGrads && !T.empty() && (T.back() == 'g' || T.back() == 'G')) ||
      (Unit == auRadians && !T.empty() && (T.back() == 'r' || T.back() == 'R'))) {
    T.pop_back();
    T = vxtext::Trim(T);
  }
  switch (Unit) {
    case auDegrees:
    case auSurveyor:
      if (!TryStrToFloat(T, V)) return false;
      Degrees = V;
      return true;
    case auGrads:
      if (!TryStrToFloat(T, V)) return false;
      Degrees = V * 0.9;
      return true;
    case auRadians:
      if (!TryStrToFloat(T, V)) return false;
      Degrees = RadToDeg(V);
      return true;
    case auDegMinSec: {
      size_t D = T.find('d');
      if (D == std::string::npos) return false;
      std::string DegText = vxtext::Trim(T.substr(0, D));
      if (!TryStrToFloat(DegText, V)) return false;
      double Sign = (V < 0 || (std::fabs(V) <= DefaultEps && !DegText.empty() && DegText[0] == '-'))
                        ? -1.0
                        : 1.0;
      double Minutes = 0;
      if (!ReadMinSec(vxtext::Trim(T.substr(D + 1)), Minutes)) Minutes = 0;
      Degrees = Sign * Minutes + V;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// TVxUnits

void TVxUnits::SetLenUnit(TVxLengthUnit Value) {
  if (Value == FLenUnit || Value > luFractional || !BeforeModify("LenUnit")) return;
  FLenUnit = Value;
  AfterModify("LenUnit");
}

void TVxUnits::SetLenPrecision(uint8_t Value) {
  if (Value == FLenPrecision || !BeforeModify("LenPrecision")) return;
  FLenPrecision = Value;
  AfterModify("LenPrecision");
}

void TVxUnits::SetAngUnit(TVxAngleUnit Value) {
  if (Value == FAngUnit || Value > auSurveyor || !BeforeModify("AngUnit")) return;
  FAngUnit = Value;
  AfterModify("AngUnit");
}

void TVxUnits::SetAngPrecision(uint8_t Value) {
  if (Value == FAngPrecision || !BeforeModify("AngPrecision")) return;
  FAngPrecision = Value;
  AfterModify("AngPrecision");
}

void TVxUnits::SetAngBase(double Value) {
  if (!std::isfinite(Value)) return;
  Value = FixAngle(Value);
  if (Value == FAngBase || !BeforeModify("AngBase")) return;
  FAngBase = Value;
  AfterModify("AngBase");
}

void TVxUnits::SetAngClockWise(bool Value) {
  if (Value == FAngClockWise || !BeforeModify("AngClockWise")) return;
  FAngClockWise = Value;
  AfterModify("AngClockWise");
}

void TVxUnits::SetInsUnits(uint8_t Value) {
  if (Value == FInsUnits || Value > MaxInsUnits || !BeforeModify("InsUnits")) return;
  FInsUnits = Value;
  AfterModify("InsUnits");
}

void TVxUnits::SetImperial(bool Value) {
  if (Value == FImperial || !BeforeModify("Imperial")) return;
  FImperial = Value;
  AfterModify("Imperial");
}

bool TVxUnits::HasBase() const { return std::fabs(FAngBase) > DefaultEps; }

// From this size on the digits of a length past the fifteenth are only
// noise: a length shown to the user (a prompt, the pointer's place) is given
// in the short general form (1.7e+308) then, but in the scientific format.
constexpr double LongLength = 1e15;

std::string TVxUnits::FormatLength(double Value) const {
  if (FLenUnit != luScientific && std::isfinite(Value) && std::fabs(Value) >= LongLength)
    return FloatToStrG(Value, 15);
  return LengthToStr(FLenUnit, FLenPrecision, false, false, Value);
}

std::string TVxUnits::FormatAngle(double Angle) const {
  double Shown = Angle;
  if (FAngClockWise)
    Shown = FixAngle(FAngBase + 360 - Angle);
  else if (HasBase())
    Shown = FixAngle(Angle - FAngBase);
  return AngleToStr(FAngUnit, FAngPrecision, false, false, Shown);
}

bool TVxUnits::ParseAngle(const std::string& Text, double& Angle) const {
  double U = 0;
  if (!StrToAngle(Text, FAngUnit, U)) return false;
  if (FAngClockWise)
    Angle = FixAngle(FAngBase + 360 - U);
  else if (HasBase())
    Angle = FixAngle(U + FAngBase);
  else
    Angle = U;
  return true;
}

void TVxUnits::CopyFrom(const TVxObject* Source) {
  TVxObject::CopyFrom(Source);
  if (auto* S = dynamic_cast<const TVxUnits*>(Source)) {
    FLenUnit = S->FLenUnit;
    FLenPrecision = S->FLenPrecision;
    FAngUnit = S->FAngUnit;
    FAngPrecision = S->FAngPrecision;
    FAngBase = S->FAngBase;
    FAngClockWise = S->FAngClockWise;
    FInsUnits = S->FInsUnits;
    FImperial = S->FImperial;
  }
}

void TVxUnits::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  // The insertion unit and the imperial switch follow the record, flagged
  // by the top bit of the length unit, only when either is not the
  // default: such a record is written byte for byte as before.
  const bool Extra = FInsUnits != 0 || FImperial;
  StreamWriteByte(Stream, static_cast<uint8_t>(FLenUnit | (Extra ? ExtraUnitsBit : 0)));
  StreamWriteByte(Stream, FLenPrecision);
  StreamWriteByte(Stream, FAngUnit);
  StreamWriteByte(Stream, FAngPrecision);
  StreamWriteDouble(Stream, FAngBase);
  StreamWriteBoolean(Stream, FAngClockWise);
  if (Extra) {
    StreamWriteByte(Stream, FInsUnits);
    StreamWriteBoolean(Stream, FImperial);
  }
}

void TVxUnits::LoadFromStream(TStream& Stream) {
  TVxObject::LoadFromStream(Stream);
  uint8_t LenUnit = StreamReadByte(Stream);
  uint8_t LenPrecision = StreamReadByte(Stream);
  uint8_t AngUnit = StreamReadByte(Stream);
  uint8_t AngPrecision = StreamReadByte(Stream);
  double AngBase = VxReadHeldDouble(Stream, 0.0);
  bool ClockWise = StreamReadBoolean(Stream);
  uint8_t InsUnits = 0;
  bool Imperial = false;
  if ((LenUnit & ExtraUnitsBit) != 0) {
    LenUnit &= static_cast<uint8_t>(~ExtraUnitsBit);
    InsUnits = StreamReadByte(Stream);
    Imperial = StreamReadBoolean(Stream);
  }
  if (LenUnit > luFractional || InsUnits > MaxInsUnits || AngUnit > auSurveyor)
    throw EVxError("Invalid units record");
  FLenUnit = static_cast<TVxLengthUnit>(LenUnit);
  FLenPrecision = LenPrecision;
  FAngUnit = static_cast<TVxAngleUnit>(AngUnit);
  FAngPrecision = AngPrecision;
  FAngBase = std::isfinite(AngBase) ? FixAngle(AngBase) : 0.0;
  FAngClockWise = ClockWise;
  FInsUnits = InsUnits;
  FImperial = Imperial;
}

void TVxUnits::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name);
  Node->SetAttribute("LenUnit", IntToStr(FLenUnit));
  Node->SetAttribute("LenPrecision", IntToStr(FLenPrecision));
  Node->SetAttribute("AngUnit", IntToStr(FAngUnit));
  Node->SetAttribute("AngPrecision", IntToStr(FAngPrecision));
  Node->SetAttribute("AngBase", RealToText(FAngBase));
  Node->SetAttribute("AngClockWise", vxstyles::BoolToStr(FAngClockWise));
  if (FInsUnits != 0) Node->SetAttribute("InsUnits", IntToStr(FInsUnits));
  if (FImperial) Node->SetAttribute("Imperial", vxstyles::BoolToStr(true));
}

void TVxUnits::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxObject::LoadFromXml(Node);
  int32_t LenUnit = vxstyles::IntAttr(Node, "LenUnit", 1);
  int32_t LenPrecision = vxstyles::IntAttr(Node, "LenPrecision", 4);
  int32_t AngUnit = vxstyles::IntAttr(Node, "AngUnit", 0);
  int32_t AngPrecision = vxstyles::IntAttr(Node, "AngPrecision", 0);
  double AngBase = vxstyles::FloatAttr(Node, "AngBase", 0);
  FLenUnit = static_cast<TVxLengthUnit>(LenUnit >= 0 && LenUnit <= luFractional ? LenUnit : 1);
  FLenPrecision = static_cast<uint8_t>(LenPrecision >= 0 && LenPrecision <= 255 ? LenPrecision : 4);
  FAngUnit = static_cast<TVxAngleUnit>(AngUnit >= 0 && AngUnit <= auSurveyor ? AngUnit : 0);
  FAngPrecision = static_cast<uint8_t>(AngPrecision >= 0 && AngPrecision <= 255 ? AngPrecision : 0);
  FAngBase = std::isfinite(AngBase) ? FixAngle(AngBase) : 0.0;
  FAngClockWise = vxstyles::BoolAttr(Node, "AngClockWise", false);
  const int32_t InsUnits = vxstyles::IntAttr(Node, "InsUnits", 0);
  FInsUnits = static_cast<uint8_t>(InsUnits >= 0 && InsUnits <= MaxInsUnits ? InsUnits : 0);
  FImperial = vxstyles::BoolAttr(Node, "Imperial", false);
}
