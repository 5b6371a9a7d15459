// Locale-free writing and reading of numbers.  Every number the system writes
// to a file or shows as text goes through here, never through the C locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Shortest text that reads back to exactly the same double ("0.1", "1e+300",
// "-6746518849.119417").  Always round-trips.
std::string FloatToStrRT(double V);

// printf-style "%.<Digits>g" without the locale: the shortest general form
// with at most Digits significant digits (Digits 15 for table attributes).
std::string FloatToStrG(double V, int Digits = 15);

// printf-style "%.<Decimals>f" without the locale.
std::string FloatToStrF(double V, int Decimals);

std::string IntToStr(int64_t V);

// Strict readers: the whole text (after trimming blanks) must be a number in
// decimal notation.  "inf", "nan" and hexadecimal forms are refused.  A
// leading '+' is accepted.  Nothing is written to V on failure.
bool TryStrToFloat(std::string_view S, double& V);
bool TryStrToInt(std::string_view S, int32_t& V);
bool TryStrToInt64(std::string_view S, int64_t& V);

// Readers with a default for unreadable text.
double StrToFloatDef(std::string_view S, double Default);
int32_t StrToIntDef(std::string_view S, int32_t Default);

// Readers that raise EVxError("'<text>' is not a valid floating point value")
// or ("'<text>' is not a valid integer value").
double StrToFloat(std::string_view S);
int32_t StrToInt(std::string_view S);
