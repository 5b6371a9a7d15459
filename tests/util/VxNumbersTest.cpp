/*
 * Checks the conversions between numbers and text in both directions. The writers are compared
 * with literal strings, and the shortest form is also read back and compared bit by bit. The
 * readers are checked through tables of accepted and refused texts, first in the form that returns
 * a bool and leaves its output alone on failure, then in the forms that fall back to a default or
 * raise. The last test separates texts whose value lies outside the range of a double from texts
 * that are damaged.
 */
#include "VxNumbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "VxError.h"
#include "VxGeoBase.h"
#include "VxNonFinite.h"

TEST(VxNumbers, FloatToStrRTIsShortestAndRoundTrips) {
  const struct {
    double V;
    const char* Text;
  } Cases[] = {{0.1, "0.1"},
               {1e300, "1e+300"},
               {InvalidValue, "-6746518849.119417"},
               {0.0, "0"},
               {-0.0, "-0"},
               {1.5, "1.5"},
               {100, "100"},
               {-2.5e-10, "-2.5e-10"},
               {123456789012345680.0, "123456789012345680"},
               {1.2345678901234568e+25, "1.2345678901234568e+25"}};
  for (const auto& C : Cases) EXPECT_EQ(FloatToStrRT(C.V), C.Text);

  // Values at the edges of the format: 0.1 + 0.2 needs 17 digits (0.30000000000000004), DBL_MAX
  // must not round up past the range, and the denormals have few significant bits left.
  const double Values[] = {InvalidValue,
                           0.1 + 0.2,
                           M_PI,
                           DBL_MAX,
                           -DBL_MAX,
                           DBL_MIN,
                           std::numeric_limits<double>::denorm_min(),
                           1.0 / 3,
                           -0.0,
                           1e22,
                           5e-324};
  for (double V : Values) {
    // None of the values is 1, so a reader that reports success without storing anything is
    // noticed.
    double Back = 1;
    ASSERT_TRUE(TryStrToFloat(FloatToStrRT(V), Back)) << FloatToStrRT(V);
    // The bits are compared because -0.0 == 0.0 holds for doubles, which would hide a lost sign.
    EXPECT_EQ(std::bit_cast<uint64_t>(Back), std::bit_cast<uint64_t>(V)) << FloatToStrRT(V);
  }
  // A walk over many bit patterns, exponents from tiny to huge.
  uint64_t Bits = 0x0000000000000001ull;
  for (int I = 0; I < 20000; ++I) {
    // Unsigned arithmetic wraps modulo 2^64, so the walk is the same on each run and a failure can
    // be repeated.
    Bits = Bits * 6364136223846793005ull + 1442695040888963407ull;
    const double V = std::bit_cast<double>(Bits);
    // Patterns for infinity and NaN are skipped: they are written as INF and NAN, which
    // TryStrToFloat refuses.
    if (!std::isfinite(V)) continue;
    double Back = 0;
    ASSERT_TRUE(TryStrToFloat(FloatToStrRT(V), Back)) << FloatToStrRT(V);
    ASSERT_EQ(std::bit_cast<uint64_t>(Back), Bits) << FloatToStrRT(V);
  }
}

TEST(VxNumbers, FormattedWriters) {
  // Digits counts significant digits, and 0 acts like 1, so 1234.5 becomes 1e+03. The exponent
  // form starts below 0.0001. 2.5 and 3.5 are exact ties and go to the even digit, giving 2 and 4.
  const struct {
    double V;
    int Digits;
    const char* Text;
  } G[] = {{0.1, 15, "0.1"},       {1.0 / 3, 15, "0.333333333333333"},
           {1e20, 15, "1e+20"},    {123456, 15, "123456"},
           {0.0001, 15, "0.0001"}, {0.00001, 15, "1e-05"},
           {2.5, 1, "2"},          {3.5, 1, "4"},
           {1234.5, 0, "1e+03"},   {-0.1f, 15, "-0.100000001490116"}};
  for (const auto& C : G) EXPECT_EQ(FloatToStrG(C.V, C.Digits), C.Text) << C.V;
  EXPECT_EQ(FloatToStrG(0.1f), "0.100000001490116");

  // Here the count is of decimals. The double nearest to 1.005 lies slightly below it, hence 1.00,
  // while -1.25 is an exact tie and goes to -1.2. A negative number rounded to zero keeps its
  // sign.
  const struct {
    double V;
    int Decimals;
    const char* Text;
  } F[] = {{1.005, 2, "1.00"}, {2.5, 0, "2"},
           {-1.25, 1, "-1.2"}, {1e20, 2, "100000000000000000000.00"},
           {0.0, 3, "0.000"},  {-0.0001, 2, "-0.00"}};
  for (const auto& C : F) EXPECT_EQ(FloatToStrF(C.V, C.Decimals), C.Text) << C.V;
  // 1e308 has 309 digits before the point; the point and two decimals make 312, so a short fixed
  // buffer would not do.
  EXPECT_EQ(FloatToStrF(1e308, 2).size(), 312u);

  EXPECT_EQ(IntToStr(0), "0");
  // INT64_MIN has no positive counterpart, so negating it before writing the digits would
  // overflow.
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(FloatToStrRT(INFINITY), "INF");
  EXPECT_EQ(FloatToStrRT(NAN), "NAN");
}

TEST(VxNumbers, StrictFloatReader) {
  const struct {
    const char* Text;
    bool Ok;
    double V;
  } Cases[] = {
      {"1.5", true, 1.5},      {"  -2.25\t", true, -2.25}, {"+3", true, 3},   {"1e3", true, 1000},
      {"1E-2", true, 0.01},    {".5", true, 0.5},          {"5.", true, 5},   {"+.5", true, 0.5},
      {"1e+300", true, 1e300}, {"-0", true, -0.0},         {"", false, 0},    {"   ", false, 0},
      {"inf", false, 0},       {"-Infinity", false, 0},    {"nan", false, 0}, {"NAN", false, 0},
      {"0x10", false, 0},      {"0x1p3", false, 0},        {"1,5", false, 0}, {"1.5.2", false, 0},
      {"++1", false, 0},       {"+-1", false, 0},          {"-", false, 0},   {"+", false, 0},
      {"1e", false, 0},        {"e5", false, 0},           {"1 2", false, 0}, {"1e999", false, 0},
      {"12abc", false, 0}};
  for (const auto& C : Cases) {
    // A refused text must leave the output untouched. 42 is not among the accepted values, so a
    // stray write shows.
    double V = 42;
    EXPECT_EQ(TryStrToFloat(C.Text, V), C.Ok) << '"' << C.Text << '"';
    EXPECT_EQ(V, C.Ok ? C.V : 42) << '"' << C.Text << '"';
  }
  EXPECT_EQ(StrToFloatDef("abc", 7.5), 7.5);
  EXPECT_EQ(StrToFloatDef(" 2 ", 7.5), 2);
  EXPECT_EQ(StrToFloat("-1.25"), -1.25);
  try {
    StrToFloat("1,5");
    ADD_FAILURE() << "no exception";
  } catch (const EVxError& E) {
    EXPECT_STREQ(E.what(), "'1,5' is not a valid floating point value");
  }
}

TEST(VxNumbers, StrictIntegerReader) {
  // The limits of int32_t are accepted and one past the maximum is refused, not wrapped. Whole
  // values in real notation, such as 1.0 and 1e3, are refused too.
  const struct {
    const char* Text;
    bool Ok;
    int32_t V;
  } Cases[] = {{"0", true, 0},
               {" 42 ", true, 42},
               {"+7", true, 7},
               {"-2147483648", true, INT32_MIN},
               {"2147483647", true, INT32_MAX},
               {"2147483648", false, 0},
               {"1.0", false, 0},
               {"0x10", false, 0},
               {"$10", false, 0},
               {"", false, 0},
               {"+-1", false, 0},
               {"1e3", false, 0},
               {"12 3", false, 0}};
  for (const auto& C : Cases) {
    // 99 serves as the marker here because 42 is one of the accepted values.
    int32_t V = 99;
    EXPECT_EQ(TryStrToInt(C.Text, V), C.Ok) << '"' << C.Text << '"';
    EXPECT_EQ(V, C.Ok ? C.V : 99) << '"' << C.Text << '"';
  }
  int64_t L = 0;
  EXPECT_TRUE(TryStrToInt64("-9223372036854775808", L));
  EXPECT_EQ(L, INT64_MIN);
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", L));
  EXPECT_EQ(StrToIntDef("x", -1), -1);
  EXPECT_EQ(StrToInt("-12"), -12);
  try {
    StrToInt("12a");
    ADD_FAILURE() << "no exception";
  } catch (const EVxError& E) {
    EXPECT_STREQ(E.what(), "'12a' is not a valid integer value");
  }
}

// A text read as a real number that no double holds as a number (no number,
// an infinity, past the range) raises the error the drawing readers leave
// an entity out for; damage (a word, a number too small to be told from 0)
// raises the plain error.
TEST(VxNumbers, NumbersPastTheRangeAreToldFromDamage) {
  // The value decides, not the exponent alone: 0.00001e314 is 1e309, above the largest double of
  // about 1.8e308. The last text has an exponent too long for a 64-bit integer.
  for (const char* Text : {"NAN", "nan", "INF", "-Inf", "+infinity", "1E999", "-1e309",
                           "0.00001e314", "12345678901234567890e300", "1e99999999999999999999"}) {
    SCOPED_TRACE(Text);
    EXPECT_TRUE(VxNumberPastRange(Text));
    EXPECT_THROW(StrToFloat(Text), EVxValueError);
  }
  // 0.0001e-320 is 1e-324, less than half the smallest denormal, so it would round to 0. The
  // trailing x makes the last text damage despite its huge exponent.
  for (const char* Text : {"x", "1e-999", "0.0001e-320", "1,5", "", "1e99999999999999999999x"}) {
    SCOPED_TRACE(Text);
    EXPECT_FALSE(VxNumberPastRange(Text));
    // Handlers are tried in order, so the one for EVxValueError must stand first to turn that
    // error into a failure; another EVxError passes.
    try {
      StrToFloat(Text);
      ADD_FAILURE() << "read";
    } catch (const EVxValueError&) {
      ADD_FAILURE() << "told as past the range";
    } catch (const EVxError&) {
    }
  }
}
