/*
 * Checks how lengths and angles are written and read, first through free functions that take each
 * format choice as an argument, then through TVxUnits, which holds those choices for a drawing.
 * TVxUnits adds a base angle and a direction, so FormatAngle and ParseAngle must undo each other
 * for any pairing of the two. The last tests cover change notices, the limits of the setters, and
 * the binary and XML forms, including the optional fields at the end of the binary record.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "VxError.h"
#include "VxStreams.h"
#include "VxUnits.h"
#include "VxXml.h"

namespace {

// The inch and second mark, named to keep escaped quotes out of the tables.
const std::string In = "\"";

TEST(VxUnits, LengthFormats) {
  // Lead drops the zero before the point and Trail drops zeros at the end. For the two fraction
  // formats the precision is a power of two: 3 means eighths, so 100.375 is 8 feet and 4 3/8
  // inches.
  struct Case {
    TVxLengthUnit Unit;
    int Precision;
    bool Lead, Trail;
    double Value;
    std::string Want;
  } Cases[] = {
      {luDecimal, 4, false, false, 12.5, "12.5000"},
      {luDecimal, 4, false, true, 12.5, "12.5"},
      {luDecimal, 4, true, false, 0.25, ".2500"},
      {luDecimal, 4, true, true, 0, "0"},
      {luDecimal, 0, false, false, 2.5, "2"},
      {luDecimal, 2, false, false, -0.001, "0.00"},
      {luDecimal, 2, true, false, -0.5, "-.50"},
      {luScientific, 4, false, false, 12.5, "1.2500E+01"},
      {luScientific, 2, false, true, -0.00125, "-1.25E-03"},
      {luScientific, 3, false, true, 1e120, "1E+120"},
      {luEngineering, 2, false, false, 100.5, "8'-4.50" + In},
      {luEngineering, 2, false, false, -100.5, "-8'-4.50" + In},
      {luEngineering, 2, false, false, -5, "-0'-5.00" + In},     // sign kept
      {luEngineering, 2, false, false, 23.999, "2'-0.00" + In},  // carried
      {luArchitectural, 3, false, false, 100.375, "8'-4 3/8" + In},
      {luArchitectural, 0, false, false, 100.375, "8'-4" + In},
      {luArchitectural, 2, false, false, 23.9, "2'-0" + In},  // 11.9 in carried
      {luArchitectural, 2, false, false, -14.25, "-1'-2 1/4" + In},
      {luFractional, 2, false, false, 2.5, "2 1/2"},
      {luFractional, 0, false, false, 2.5, "2"},
      {luFractional, 0, false, false, 3.5, "4"},
      {luFractional, 2, false, false, 2.9, "3"},  // not "2 1/1"
      {luFractional, 3, false, false, 0.375, "0 3/8"},
      {luFractional, 2, false, false, -2.5, "-2 1/2"},
      {luFractional, 2, false, false, -0.5, "-0 1/2"},
      {luFractional, 2, false, false, 7, "7"},
  };
  // Ties go to the even digit, so 2.5 gives 2 and 3.5 gives 4. Rounding can carry: 23.9 in
  // quarters is 1 foot and 12 inches, which has to appear as 2'-0". A value that rounds to zero
  // loses its sign in decimal form.
  for (const Case& C : Cases)
    EXPECT_EQ(LengthToStr(C.Unit, static_cast<uint8_t>(C.Precision), C.Lead, C.Trail, C.Value),
              C.Want)
        << int(C.Unit) << " " << C.Precision << " " << C.Value;
}

TEST(VxUnits, AngleFormats) {
  // In degrees, minutes and seconds the precision picks the parts: 0 shows degrees, 1 and 2 add
  // minutes, 3 and 4 add seconds, and from 5 on the seconds get decimals. Parts not shown are cut
  // off, not rounded: 30.5125 is 30 degrees and 30.75 minutes, and precision 1 shows 30d30'.
  struct Case {
    TVxAngleUnit Unit;
    int Precision;
    bool Trail;
    double Degrees;
    std::string Want;
  } Cases[] = {
      {auDegrees, 2, false, 45.125, "45.12"},
      {auSurveyor, 0, false, 45.6, "46"},
      {auDegMinSec, 4, false, 30.5125, "30d30'45" + In},
      {auDegMinSec, 1, false, 30.5125, "30d30'"},
      {auDegMinSec, 0, false, 30.5125, "30d"},
      {auDegMinSec, 3, false, 10.0125, "10d0'45" + In},
      {auDegMinSec, 5, false, 10.0125, "10d0'45.0" + In},
      {auDegMinSec, 6, true, 10.0125, "10d0'45" + In},
      {auDegMinSec, 3, false, 5.0014, "5d0'05" + In},
      {auDegMinSec, 2, false, 10.1, "10d6'"},                        // not 5'
      {auDegMinSec, 3, false, 30 + 59.9999 / 3600, "30d1'00" + In},  // seconds carry
      {auDegMinSec, 3, false, 29 + (59 * 60 + 59.8) / 3600, "30d0'00" + In},
      {auDegMinSec, 4, false, -30.5125, "-30d30'45" + In},
      {auDegMinSec, 1, false, -0.5, "-0d30'"},
      {auGrads, 2, false, 90, "100.00g"},
      {auRadians, 4, false, 180, "3.1416r"},
      {auRadians, 0, true, 0, "0r"},
  };
  // Rounded seconds carry upwards: 29 degrees 59 minutes 59.8 seconds becomes 30d0'00", never a 60
  // in any part.
  for (const Case& C : Cases)
    EXPECT_EQ(AngleToStr(C.Unit, static_cast<uint8_t>(C.Precision), false, C.Trail, C.Degrees),
              C.Want)
        << int(C.Unit) << " " << C.Precision << " " << C.Degrees;
}

TEST(VxUnits, ReadingAngles) {
  struct Case {
    const char* Text;
    TVxAngleUnit Unit;
    bool Ok;
    double Want;
  } Cases[] = {
      {"30d30'45\"", auDegMinSec, true, 30.5125},
      {" 10d30 ", auDegMinSec, true, 10.5},
      {"-0d30'", auDegMinSec, true, -0.5},
      {"-10d30'", auDegMinSec, true, -10.5},
      {"30d", auDegMinSec, true, 30},
      {"45", auDegMinSec, false, 0},
      {"xd30'", auDegMinSec, false, 0},
      {"12.5", auDegrees, true, 12.5},
      {"12.5", auSurveyor, true, 12.5},
      {"100", auGrads, true, 90},
      {"100g", auGrads, true, 90},  // as the format shows it
      {" 50 G", auGrads, true, 45},
      {"100r", auGrads, false, 0},
      {"g", auGrads, false, 0},
      {"0.5r", auRadians, true, 28.64788975654116},
      {"1g", auRadians, false, 0},
      {"1e400", auDegrees, false, 0},
      {"inf", auDegrees, false, 0},
      {"abc", auRadians, false, 0},
  };
  // The sign covers the whole angle, so -10d30' is -10.5 and not -9.5. The letter for grads or
  // radians may be left out, but the wrong one is refused. Numbers beyond the range of a double
  // and the word inf are refused as well.
  for (const Case& C : Cases) {
    double D = -999;
    EXPECT_EQ(StrToAngle(C.Text, C.Unit, D), C.Ok) << C.Text;
    if (C.Ok) {
      EXPECT_NEAR(D, C.Want, 1e-12) << C.Text;
    }
  }
  double R = 0;
  ASSERT_TRUE(StrToAngle("3.14159265358979", auRadians, R));
  EXPECT_NEAR(R, 180, 1e-9);
  // A unit outside the enumeration is a failure, not a fallback to degrees.
  EXPECT_FALSE(StrToAngle("1", static_cast<TVxAngleUnit>(9), R));
}

// What the drawing's format shows of an angle reads back through the same
// format, in every unit, from any base and in either direction.
TEST(VxUnits, ShownAnglesReadBack) {
  for (TVxAngleUnit Unit : {auDegrees, auDegMinSec, auGrads, auRadians, auSurveyor})
    for (double Base : {0.0, 90.0, 200.0})
      for (bool ClockWise : {false, true}) {
        TVxUnits U;
        U.SetAngUnit(Unit);
        U.SetAngBase(Base);
        U.SetAngClockWise(ClockWise);
        // Eight places keep the rounding far below the tolerance: in radians, the coarsest unit
        // here, it is at most about 3e-7 degrees.
        U.SetAngPrecision(8);
        for (double Angle : {0.0, 30.0, 123.456, 359.5}) {
          const std::string Shown = U.FormatAngle(Angle);
          double Back = -1;
          ASSERT_TRUE(U.ParseAngle(Shown, Back)) << Shown;
          // The remainder brings the difference near zero for whole turns, so an angle of 0 that
          // reads back as 360 still matches.
          EXPECT_NEAR(std::remainder(Back - Angle, 360.0), 0, 1e-5) << Shown;
        }
      }
}

TEST(VxUnits, BaseAndSense) {
  TVxUnits U;
  U.SetAngBase(90);
  // Counterclockwise, the shown angle is the angle less the base: 0 - 90 = -90, brought into the
  // circle as 270.
  EXPECT_EQ(U.FormatAngle(0), "270");
  double A = -1;
  ASSERT_TRUE(U.ParseAngle("0", A));
  EXPECT_EQ(A, 90);
  U.SetAngClockWise(true);
  // Clockwise, it is the base less the angle: 90 - 0 = 90.
  EXPECT_EQ(U.FormatAngle(0), "90");
  ASSERT_TRUE(U.ParseAngle("0", A));
  EXPECT_EQ(A, 90);
  EXPECT_FALSE(U.ParseAngle("x", A));
  // The base is kept within one turn: 450 - 360 = 90.
  U.SetAngBase(450);
  EXPECT_EQ(U.AngBase(), 90);
  EXPECT_EQ(U.FormatLength(1.5), "1.5000");
}

TEST(VxUnits, LengthsTooLargeForTheirFormShowShort) {
  // Shown to the user (the pointer's place, prompts): a length of 1e15 or
  // more, in every format but the scientific one, in the short general
  // form.
  TVxUnits U;
  struct TCase {
    TVxLengthUnit Unit;
    double Value;
    const char* Shown;
  };
  // The limit is on the absolute value, so -1e15 is shown short, while 999999999999.5 lies below
  // it and keeps its four decimals. Tiny values are not affected and round to zero.
  const TCase Cases[] = {
      {luDecimal, 1.7e308, "1.7e+308"},
      {luDecimal, -1e15, "-1e+15"},
      {luDecimal, 999999999999.5, "999999999999.5000"},
      {luDecimal, 1e-20, "0.0000"},
      {luArchitectural, 1e300, "1e+300"},
      {luEngineering, 2e15, "2e+15"},
      {luFractional, 1e16, "1e+16"},
      {luScientific, 1e300, "1.0000E+300"},
  };
  for (const TCase& C : Cases) {
    U.SetLenUnit(C.Unit);
    EXPECT_EQ(U.FormatLength(C.Value), C.Shown) << C.Value;
  }
}

TEST(VxUnits, WritersAndBothForms) {
  TVxUnits U;
  std::vector<std::string> Names;
  // The callback gets the name of the property, so the list records both which setters fired and
  // in what order.
  U.OnChanged() = [&](TVxObject*, const std::string& N) { Names.push_back(N); };
  U.SetLenUnit(luDecimal);  // equal: nothing
  U.SetLenUnit(luArchitectural);
  U.SetLenPrecision(3);
  U.SetAngUnit(auDegMinSec);
  U.SetAngPrecision(4);
  // Stored as 270, because negative bases are brought into the circle too.
  U.SetAngBase(-90);
  U.SetAngClockWise(true);
  EXPECT_EQ(Names, (std::vector<std::string>{"LenUnit", "LenPrecision", "AngUnit", "AngPrecision",
                                             "AngBase", "AngClockWise"}));
  EXPECT_EQ(U.AngBase(), 270);

  TMemoryStream S;
  U.SaveToStream(S);
  std::vector<uint8_t> Bytes(static_cast<size_t>(S.Size()));
  S.SetPosition(0);
  S.ReadBuffer(Bytes.data(), S.Size());
  // The object record, one byte each for the two units and the two precisions, the base as a
  // double, and the direction.
  ASSERT_EQ(Bytes.size(), 5u + 4 + 8 + 1);
  // The units are stored as their enumeration numbers, so reordering either enumeration would
  // change the meaning of saved drawings.
  EXPECT_EQ(std::vector<uint8_t>(Bytes.begin() + 5, Bytes.begin() + 9),
            (std::vector<uint8_t>{3, 3, 1, 4}));
  EXPECT_EQ(Bytes.back(), 1);
  TVxUnits B;
  S.SetPosition(0);
  B.LoadFromStream(S);
  EXPECT_EQ(B.FormatLength(100.375), "8'-4 3/8" + In);
  EXPECT_EQ(B.AngBase(), 270);
  EXPECT_TRUE(B.AngClockWise());

  Bytes[5] = 7;  // no such length unit
  TMemoryStream Bad;
  Bad.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  Bad.SetPosition(0);
  EXPECT_THROW(B.LoadFromStream(Bad), EVxError);

  TVxXmlNode Node;
  U.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "Units");
  EXPECT_EQ(Node.GetAttribute("AngClockWise"), "True");
  EXPECT_EQ(Node.GetAttribute("AngBase"), "270");
  TVxUnits X;
  X.LoadFromXml(&Node);
  EXPECT_EQ(X.LenUnit(), luArchitectural);
  EXPECT_EQ(X.AngPrecision(), 4);
  TVxXmlNode Empty;
  Empty.SetAttributes("TypeID=\"122\" LenUnit=\"x\"");
  // X held architectural units and precision 3. An unreadable or missing attribute sets the
  // default and does not keep the old value.
  X.LoadFromXml(&Empty);
  EXPECT_EQ(X.LenUnit(), luDecimal);
  EXPECT_EQ(X.LenPrecision(), 4);
  EXPECT_FALSE(X.AngClockWise());
}

// The insertion unit and the imperial switch a DXF file gives: a record at
// their defaults is written as before (older builds read it), one with
// either follows the record with both; both forms read them back, and a
// record without them reads as 0 and metric.
TEST(VxUnits, InsertionUnitAndImperialSwitch) {
  TVxUnits U;
  EXPECT_EQ(U.InsUnits(), 0);
  EXPECT_FALSE(U.Imperial());
  TMemoryStream Plain;
  U.SaveToStream(Plain);
  std::vector<std::string> Names;
  U.OnChanged() = [&](TVxObject*, const std::string& N) { Names.push_back(N); };
  // The setter ignores a number above 24 and sends no notice.
  U.SetInsUnits(25);  // past the last unit: nothing
  U.SetInsUnits(1);
  U.SetImperial(true);
  EXPECT_EQ(Names, (std::vector<std::string>{"InsUnits", "Imperial"}));
  EXPECT_EQ(U.InsUnits(), 1);

  TMemoryStream S;
  U.SaveToStream(S);
  ASSERT_EQ(S.Size(), Plain.Size() + 2);
  std::vector<uint8_t> Bytes(static_cast<size_t>(S.Size()));
  S.SetPosition(0);
  S.ReadBuffer(Bytes.data(), S.Size());
  // The top bit of the length-unit byte tells the reader that two more bytes follow the record.
  // The unit itself stays in the lower bits, so the loader has to take the bit off again.
  EXPECT_EQ(Bytes[5], 0x80 | luDecimal);
  EXPECT_EQ(std::vector<uint8_t>(Bytes.end() - 2, Bytes.end()), (std::vector<uint8_t>{1, 1}));
  TVxUnits B;
  S.SetPosition(0);
  B.LoadFromStream(S);
  EXPECT_EQ(B.LenUnit(), luDecimal);
  EXPECT_EQ(B.InsUnits(), 1);
  EXPECT_TRUE(B.Imperial());
  Plain.SetPosition(0);
  // B still has both values from the load before, so a record without them must reset them.
  B.LoadFromStream(Plain);
  EXPECT_EQ(B.InsUnits(), 0);
  EXPECT_FALSE(B.Imperial());
  // This byte is the insertion unit. The setter ignores 25, but a file that holds it is refused.
  Bytes[Bytes.size() - 2] = 25;
  TMemoryStream Bad;
  Bad.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  Bad.SetPosition(0);
  EXPECT_THROW(B.LoadFromStream(Bad), EVxError);

  TVxXmlNode Node;
  U.SaveToXml(&Node);
  EXPECT_EQ(Node.GetAttribute("InsUnits"), "1");
  EXPECT_EQ(Node.GetAttribute("Imperial"), "True");
  TVxUnits X;
  X.LoadFromXml(&Node);
  EXPECT_EQ(X.InsUnits(), 1);
  EXPECT_TRUE(X.Imperial());
  TVxXmlNode Default;
  TVxUnits().SaveToXml(&Default);
  // At their defaults both attributes are left out, and reading such a node puts X back to 0 and
  // metric.
  EXPECT_FALSE(Default.HasAttribute("InsUnits"));
  EXPECT_FALSE(Default.HasAttribute("Imperial"));
  X.LoadFromXml(&Default);
  EXPECT_EQ(X.InsUnits(), 0);
  EXPECT_FALSE(X.Imperial());

  TVxUnits C;
  C.CopyFrom(&U);
  EXPECT_EQ(C.InsUnits(), 1);
  EXPECT_TRUE(C.Imperial());
}

}  // namespace
