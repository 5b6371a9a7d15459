// The property types that the standard property editors recognise by
// identity (each is its own Qt meta type, so a property declared with one
// of them gets the editor of that type rather than the editor of its kind):
// colours, cursors, character sets, modal results, tab orders, shortcuts,
// dates and times, and the texts that name a component, a caption, a font
// or an input method.  Fonts are QFont values, string lists QStringList.
#pragma once

#include <QMetaType>

#include <cstdint>
#include <string>

namespace VxPropTypes {

// A colour in the layout of the platform's TColor ($00BBGGRR, system
// colours negative).
enum TColor : int32_t {};
// A cursor number (crDefault 0, crArrow -2, ...).
enum TCursor : int16_t {};
enum TFontCharset : uint8_t {};
enum TModalResult : int32_t {};
enum TTabOrder : int16_t {};
// A key code plus 8192 for Shift, 16384 for Ctrl and 32768 for Alt.
enum TShortCut : uint16_t {};

// Days since 30 December 1899; the fraction is the time of day.
struct TDate {
  double Value = 0;
};
struct TTime {
  double Value = 0;
};
struct TDateTime {
  double Value = 0;
};

struct TComponentName {
  std::string Value;
};
struct TCaption {
  std::string Value;
};
struct TFontName {
  std::string Value;
};
struct TImeName {
  std::string Value;
};

}  // namespace VxPropTypes

Q_DECLARE_METATYPE(VxPropTypes::TDate)
Q_DECLARE_METATYPE(VxPropTypes::TTime)
Q_DECLARE_METATYPE(VxPropTypes::TDateTime)
Q_DECLARE_METATYPE(VxPropTypes::TComponentName)
Q_DECLARE_METATYPE(VxPropTypes::TCaption)
Q_DECLARE_METATYPE(VxPropTypes::TFontName)
Q_DECLARE_METATYPE(VxPropTypes::TImeName)
