// The XML drawing file holds every real of the tables and styles in the
// fewest digits that read back as the same value, as it holds the
// entities' reals: an .xml save and open keeps each one exactly, also the
// largest double, and a line type's dashes (singles) as the same singles.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "VxDimLines.h"
#include "VxDimStyles.h"
#include "VxDimText.h"
#include "VxDocument.h"
#include "VxLineTypes.h"
#include "VxLineWeights.h"
#include "VxPointStyle.h"
#include "VxTempDir.h"
#include "VxUnits.h"

namespace {

// One setting under test: a name for failure messages, the value to store, and the two functions
// that reach it inside a document. Get takes the document as const, so the same row reads both the
// saved document and the loaded one.
struct TRealSetting {
  const char* Name;
  double Value;
  std::function<void(TVxDocument&, double)> Set;
  std::function<double(const TVxDocument&)> Get;
};

// Hands out a style that can be changed even from a const document, which lets the Set and the Get
// functions of the rows share it.
TVxDimStyle* Style(const TVxDocument& D) { return D.DimStyles()->Standard(); }

// Each row is set in one document before any is read, so a setter that disturbs another row's
// setting would show here too.
TEST(TableRealsXml, EveryRealComesBackExactly) {
  // These values need 16 or 17 significant digits. Written with 15, Gap would come back as 0.02
  // and 0.1 + 0.2 as 0.3.
  const double Third = 1.0 / 3.0, Seventh = 1.0 / 7.0, Gap = 0.020000000000000004;
  // The largest double is the hardest row: cut to 15 digits it becomes 1.79769313486232e308, which
  // is above the range of a double and could not be read back at all.
  const std::vector<TRealSetting> Settings = {
      {"line-type scale", Third, [](TVxDocument& D, double V) { D.LineTypes()->SetGlobalScale(V); },
       [](const TVxDocument& D) { return D.LineTypes()->GlobalScale(); }},
      {"current line-type scale", std::numeric_limits<double>::max(),
       [](TVxDocument& D, double V) { D.LineTypes()->SetCurrentScale(V); },
       [](const TVxDocument& D) { return D.LineTypes()->CurrentScale(); }},
      {"line-weight scale", Seventh,
       [](TVxDocument& D, double V) { D.LineWeights()->SetAdjustScale(V); },
       [](const TVxDocument& D) { return D.LineWeights()->AdjustScale(); }},
      {"point size", 0.1 + 0.2, [](TVxDocument& D, double V) { D.PointStyle()->SetSize(V); },
       [](const TVxDocument& D) { return D.PointStyle()->Size(); }},
      {"angle base", Seventh, [](TVxDocument& D, double V) { D.Units()->SetAngBase(V); },
       [](const TVxDocument& D) { return D.Units()->AngBase(); }},
      {"overall scale", Third, [](TVxDocument& D, double V) { Style(D)->SetOverallScale(V); },
       [](const TVxDocument& D) { return Style(D)->OverallScale(); }},
      {"text height", Seventh,
       [](TVxDocument& D, double V) { Style(D)->TextProp()->SetTextHeight(V); },
       [](const TVxDocument& D) { return Style(D)->TextProp()->TextHeight(); }},
      {"text gap", Gap,
       [](TVxDocument& D, double V) { Style(D)->TextProp()->SetOffsetFromDimLine(V); },
       [](const TVxDocument& D) { return Style(D)->TextProp()->OffsetFromDimLine(); }},
      {"round-off", 0.1 + 0.2,
       [](TVxDocument& D, double V) { Style(D)->UnitsProp()->SetRoundOff(V); },
       [](const TVxDocument& D) { return Style(D)->UnitsProp()->RoundOff(); }},
      {"measurement scale", Third,
       [](TVxDocument& D, double V) { Style(D)->UnitsProp()->SetMeasurementScale(V); },
       [](const TVxDocument& D) { return Style(D)->UnitsProp()->MeasurementScale(); }},
      {"extension beyond ticks", Seventh,
       [](TVxDocument& D, double V) { Style(D)->LinesProp()->SetExtBeyondTicks(V); },
       [](const TVxDocument& D) { return Style(D)->LinesProp()->ExtBeyondTicks(); }},
      {"baseline spacing", Third,
       [](TVxDocument& D, double V) { Style(D)->LinesProp()->SetBaselineSpacing(V); },
       [](const TVxDocument& D) { return Style(D)->LinesProp()->BaselineSpacing(); }},
      {"extension beyond dimension lines", Seventh,
       [](TVxDocument& D, double V) { Style(D)->LinesProp()->SetExtBeyondDimLines(V); },
       [](const TVxDocument& D) { return Style(D)->LinesProp()->ExtBeyondDimLines(); }},
      {"extension origin offset", Gap,
       [](TVxDocument& D, double V) { Style(D)->LinesProp()->SetExtOriginOffset(V); },
       [](const TVxDocument& D) { return Style(D)->LinesProp()->ExtOriginOffset(); }},
      {"arrow size", Third,
       [](TVxDocument& D, double V) { Style(D)->ArrowsProp()->SetArrowSize(V); },
       [](const TVxDocument& D) { return Style(D)->ArrowsProp()->ArrowSize(); }},
      {"mark size", Seventh,
       [](TVxDocument& D, double V) { Style(D)->ArrowsProp()->SetMarkSize(V); },
       [](const TVxDocument& D) { return Style(D)->ArrowsProp()->MarkSize(); }},
  };
  // Neither 5.08 nor a third is exact as a single, so equality after the load needs enough digits
  // for a single and a correct way back to one. The list also holds a zero and a repeated value,
  // which must keep their places.
  const TSingleDynArray Dashes{5.08f, -1.0f / 3.0f, 0.0f, -1.0f / 3.0f};

  TVxDocument Doc;
  for (const TRealSetting& S : Settings) S.Set(Doc, S.Value);
  // The last line type of the new document is changed in place, so no type has to be added.
  TVxLineType* Type = Doc.LineTypes()->GetItem(Doc.LineTypes()->Count() - 1);
  ASSERT_NE(Type, nullptr);
  Type->SetValue(Dashes);
  // The name is copied because the loaded document is searched by name, not by position.
  const std::string TypeName = Type->Name();
  TVxTempDir Dir("vx_table_reals");
  const std::string Path = Dir.File("reals.xml");
  // Without the file nothing below means anything, so a failed save ends the test here.
  ASSERT_TRUE(Doc.SaveToXmlFile(Path));

  TVxDocument Back;
  ASSERT_TRUE(Back.LoadFromXmlFile(Path)) << Back.LastFileError();
  for (const TRealSetting& S : Settings) {
    // The value the setting holds (a setter may bound it), bit for bit.
    EXPECT_EQ(S.Get(Doc), S.Value) << S.Name;
    // The loaded value is compared with what the saved document holds. Comparing bytes is stricter
    // than ==, which takes 0.0 and -0.0 as equal.
    const double Was = S.Get(Doc), Now = S.Get(Back);
    EXPECT_EQ(std::memcmp(&Was, &Now, sizeof Was), 0) << S.Name << ": " << Now;
  }
  const TVxLineType* Read = Back.LineTypes()->GetItemByName(TypeName);
  ASSERT_NE(Read, nullptr);
  // The arrays compare by length as well as by element, so a dropped or added dash fails too.
  EXPECT_EQ(Read->Value(), Dashes);
}

}  // namespace
