/*
 * Checks the property groups of a dimension style one at a time: lines, arrows, text and units.
 * Each test sets values through the writers, records the names passed to OnChanged to see which
 * writes were taken, and then compares the saved XML attributes or binary bytes with literal
 * expectations. Loading is checked apart from saving, since absent attributes take the reader's
 * defaults, which can differ from those of a newly built group. Groups own their colours and line
 * types, and a change in such a part is announced by the group under the part's property name.
 */
#include <gtest/gtest.h>

#include <locale>
#include <sstream>

#include "VxDimLines.h"
#include "VxDimText.h"
#include "VxError.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

// An empty stream skips the read, since data() of an empty vector may be null. The position is
// left at the end.
std::vector<uint8_t> Bytes(TMemoryStream& S) {
  std::vector<uint8_t> B(static_cast<size_t>(S.Size()));
  S.SetPosition(0);
  if (!B.empty()) S.ReadBuffer(B.data(), S.Size());
  return B;
}

// The names of a node's children in order.
std::vector<std::string> ChildNames(const TVxXmlNode& Node) {
  std::vector<std::string> Names;
  for (int32_t I = 0; I < Node.GetChildCount(); ++I) Names.push_back(Node.GetChild(I)->Name());
  return Names;
}

// A node read from XML text through the XML reader.
std::unique_ptr<TVxXMLDocument> ParseXml(const std::string& Element) {
  // Callers keep the returned document in a local for as long as they read from its Root().
  auto Doc = std::make_unique<TVxXMLDocument>();
  std::istringstream In("<?xml version=\"1.0\"?>" + Element);
  Doc->LoadFromStream(In);
  return Doc;
}

TEST(DimArrowKinds, NamesAndBlockNames) {
  // EmptyForDefault matters for dakClosedFilled alone in these cases. A number outside the
  // enumeration, such as 20 or 255, gives an empty name whatever the flag says.
  struct {
    int Kind;
    bool EmptyForDefault;
    const char* Name;
  } Cases[] = {
      {dakClosedFilled, true, ""},
      {dakClosedFilled, false, "ClosedFilled"},
      {dakNone, true, "None"},
      {dakOpen90, false, "Open90"},
      {dakDatumFilled, true, "DatumFilled"},
      {20, false, ""},
      {255, true, ""},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(DimArrowKindToName(static_cast<TVxDimArrowKind>(C.Kind), C.EmptyForDefault), C.Name)
        << C.Kind;
  // A block name is the kind's name behind an underscore; the default arrow has no block.
  EXPECT_EQ(DimArrowBlockName(dakDot), "_Dot");
  EXPECT_EQ(DimArrowBlockName(dakArchTick), "_ArchTick");
  EXPECT_EQ(DimArrowBlockName(dakClosedFilled), "");
}

TEST(DimLinesProp, DefaultsAndWriters) {
  TVxDimLinesProp G;
  EXPECT_EQ(G.GetTypeID(), 136);
  EXPECT_EQ(G.Color()->ByKind(), bkByBlock);
  EXPECT_EQ(G.Color()->IndexColor(), 7);
  EXPECT_EQ(G.ExtColor()->ByKind(), bkByBlock);
  for (TVxLineType* L : {G.LineType(), G.ExtLineType1(), G.ExtLineType2()}) {
    EXPECT_EQ(L->ByKind(), bkByBlock);
    // The group being the owner of its parts is what lets it announce and refuse their changes.
    EXPECT_EQ(L->Owner(), &G);
  }
  EXPECT_EQ(G.LineWeight(), -2);
  EXPECT_EQ(G.ExtLineWeight(), -2);
  EXPECT_EQ(G.ExtBeyondTicks(), 0.0);
  EXPECT_EQ(G.BaselineSpacing(), 3.75);
  EXPECT_EQ(G.ExtBeyondDimLines(), 1.25);
  EXPECT_EQ(G.ExtOriginOffset(), 0.625);
  EXPECT_FALSE(G.SuppressLine1() || G.SuppressLine2() || G.ExtSuppressLine1() ||
               G.ExtSuppressLine2());

  std::vector<std::string> Names;
  // Collects one name for each accepted write, so a write that is ignored or changes nothing
  // leaves no trace in the list.
  G.OnChanged() = [&](TVxObject*, const std::string& N) { Names.push_back(N); };
  G.SetBaselineSpacing(-1);  // ignored
  G.SetLineWeight(300);      // not a line weight
  G.SetColor(nullptr);
  // Assigning the group's own colour to itself is no change and announces nothing.
  G.SetColor(G.Color());
  G.SetExtBeyondTicks(1.0);
  G.SetExtBeyondTicks(0);  // 0 is a distance too
  EXPECT_EQ(G.BaselineSpacing(), 3.75);
  EXPECT_EQ(G.ExtBeyondTicks(), 0.0);

  // The group copies the values (the kind included) and keeps its object.
  TVxColor Red;
  Red.SetIndexColor(1);
  // Kept to show that the setter copies into the existing object, so pointers to a group's colour
  // stay valid across SetExtColor.
  TVxColor* Own = G.ExtColor();
  G.SetExtColor(&Red);
  EXPECT_EQ(G.ExtColor(), Own);
  EXPECT_EQ(Own->IndexColor(), 1);
  EXPECT_EQ(Own->ByKind(), bkNone);
  // Two accepted tick distances and one colour. The copied colour changes in both index and kind
  // but is announced once.
  EXPECT_EQ(Names, (std::vector<std::string>{"ExtBeyondTicks", "ExtBeyondTicks", "ExtColor"}));
}

TEST(DimLinesProp, PartsAnnounceTheirChangesThroughTheGroup) {
  TVxDimLinesProp G;
  std::vector<std::string> Before, After;
  // Captured by reference, so switching it later changes the answer of the handler already
  // installed.
  bool Allow = true;
  G.OnChanging() = [&](TVxObject*, const std::string& N, bool& A) {
    Before.push_back(N);
    A = Allow;
  };
  G.OnChanged() = [&](TVxObject*, const std::string& N) { After.push_back(N); };
  G.ExtLineType2()->SetName("DASHED");
  G.Color()->SetIndexColor(3);
  // The names are those of the group's properties, not of the field changed inside the part:
  // setting a line type's name arrives as "ExtLineType2".
  EXPECT_EQ(Before, (std::vector<std::string>{"ExtLineType2", "Color"}));
  EXPECT_EQ(After, Before);
  // The group's refusal stops the part's change.
  Allow = false;
  G.ExtLineType2()->SetName("HIDDEN");
  EXPECT_EQ(G.ExtLineType2()->Name(), "DASHED");
  // The refused change raised no OnChanged, so the two earlier entries are still the only ones.
  EXPECT_EQ(After.size(), 2u);
}

TEST(DimLinesProp, XmlAttributesAndRoundTrip) {
  TVxDimLinesProp G;
  G.SetSuppressLine2(true);
  G.SetExtOriginOffset(0.1);
  TVxXmlNode Node;
  G.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "DimLinesProp");
  // The whole string is compared, which fixes the order of the attributes as well as the spelling
  // of numbers and of True and False.
  EXPECT_EQ(Node.Attributes(),
            "TypeID=\"136\" LineWeight=\"-2\" ExtBeyondTicks=\"0\" BaselineSpacing=\"3.75\" "
            "SuppressLine1=\"False\" SuppressLine2=\"True\" ExtLineWeight=\"-2\" "
            "ExtSuppressLine1=\"False\" ExtSuppressLine2=\"False\" ExtBeyondDimLines=\"1.25\" "
            "ExtOriginOffset=\"0.1\"");
  EXPECT_EQ(ChildNames(Node), (std::vector<std::string>{"Color", "LineType", "ExtColor",
                                                        "ExtLineType1", "ExtLineType2"}));

  TVxDimLinesProp Back;
  Back.SetSuppressLine1(false);
  Back.LoadFromXml(&Node);
  EXPECT_TRUE(Back.SuppressLine2());
  EXPECT_FALSE(Back.SuppressLine1());
  // Exact equality is intended: the text "0.1" has to read back as the same double.
  EXPECT_EQ(Back.ExtOriginOffset(), 0.1);

  // Absent attributes take the reader's defaults (1.25 beyond the ticks);
  // a missing child leaves its object unchanged.
  auto Doc = ParseXml("<DimLinesProp LineWeight=\"999\" BaselineSpacing=\"x\"/>");
  // Moves the colour off its default so that an overwrite by the load would show.
  Back.ExtColor()->SetIndexColor(5);
  Back.LoadFromXml(Doc->Root());
  EXPECT_EQ(Back.ExtBeyondTicks(), 1.25);
  // The text "x" is not a number and 999 is not a line weight, so both attributes count as absent
  // and give 3.75 and -2.
  EXPECT_EQ(Back.BaselineSpacing(), 3.75);
  EXPECT_EQ(Back.LineWeight(), -2);
  // The first load had set this to true; an absent attribute resets it and does not keep the old
  // value.
  EXPECT_FALSE(Back.SuppressLine2());
  EXPECT_EQ(Back.ExtColor()->IndexColor(), 5);
}

TEST(DimArrowsProp, BinaryRecordBytesAndBadValues) {
  TVxDimSymbolArrowsProp G;
  EXPECT_EQ(G.CenterMark(), ckCenterMark);
  EXPECT_EQ(G.ArcLenSymbolPos(), spSymInFront);
  G.SetArrowSecond(dakDot);
  // Ignored, which is why the record below still holds 2.5 as the arrow size.
  G.SetArrowSize(0);  // only sizes above 0
  TMemoryStream S;
  G.SaveToStream(S);
  // Doubles are stored low byte first: 2.5 is 0x4004000000000000, so its last two bytes are 4 and
  // 64. The record is 5 + 3 + 8 + 4 + 8 + 4 = 32 bytes, and with no strings or optional parts that
  // is also the minimum size.
  std::vector<uint8_t> Want = {0xFF, 0xFF, 0xFF, 0xFF, 0,            // object
                               0,    3,    0,                        // arrows
                               0,    0,    0,    0,    0, 0, 4, 64,  // 2.5
                               1,    0,    0,    0,                  // centre mark
                               0,    0,    0,    0,    0, 0, 4, 64,  // 2.5
                               1,    0,    0,    0};                 // in front
  EXPECT_EQ(Bytes(S), Want);
  EXPECT_EQ(static_cast<int32_t>(Want.size()), TVxDimSymbolArrowsProp::MinRecordSize);

  TVxDimSymbolArrowsProp Back;
  S.SetPosition(0);
  Back.LoadFromStream(S);
  EXPECT_EQ(Back.ArrowSecond(), dakDot);

  // An arrow kind beyond dakNone, and a record cut short, are refused.
  for (size_t Cut : {Want.size(), Want.size() - 1}) {
    std::vector<uint8_t> Bad = Want;
    Bad[5] = 20;
    TMemoryStream B;
    B.WriteBuffer(Bad.data(), static_cast<int64_t>(Cut));
    B.SetPosition(0);
    EXPECT_THROW(Back.LoadFromStream(B), EVxError);
  }
}

// The first arrow's key is written with a blank before the equals sign, unlike the other keys.
// Saving must keep that form, and loading must accept the key with and without the blank.
TEST(DimArrowsProp, FirstArrowKeyWithItsBlankAndWithout) {
  TVxDimSymbolArrowsProp G;
  G.SetArrowFirst(dakOblique);
  G.SetCenterMark(ckCenterLine);
  TVxXmlNode Node;
  G.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "DimSymbolArrowsProp");
  EXPECT_EQ(
      Node.Attributes(),
      "TypeID=\"136\" ArrowFirst =\"5\" ArrowSecond=\"0\" ArrowLeader=\"0\" ArrowSize=\"2.5\" "
      "CenterMark=\"2\" MarkSize=\"2.5\" ArcLenSymbolPos=\"1\"");
  // Saving again into the same node keeps one first-arrow attribute.
  G.SetArrowFirst(dakOpen);
  G.SaveToXml(&Node);
  // The first position found carries the new value 6, and the next check finds the same position
  // from the end, so the old value 5 has been replaced and not joined by a second attribute.
  EXPECT_EQ(Node.Attributes().find("ArrowFirst =\"6\""), Node.Attributes().find("ArrowFirst"));
  EXPECT_EQ(Node.Attributes().rfind("ArrowFirst"), Node.Attributes().find("ArrowFirst"));

  TVxDimSymbolArrowsProp Back;
  Back.LoadFromXml(&Node);
  EXPECT_EQ(Back.ArrowFirst(), dakOpen);
  EXPECT_EQ(Back.CenterMark(), ckCenterLine);

  // Files: with the blank before "=", and without it as other tools write it.
  for (const char* Text : {"<DimSymbolArrowsProp ArrowFirst =\"9\" ArrowLeader=\"19\"/>",
                           "<DimSymbolArrowsProp ArrowFirst=\"9\" ArrowLeader=\"19\"/>",
                           "<DimSymbolArrowsProp arrowfirst = '9' ArrowLeader=\"19\"/>"}) {
    auto Doc = ParseXml(Text);
    TVxDimSymbolArrowsProp R;
    R.LoadFromXml(Doc->Root());
    // All three spellings give kind 9, including the lower-case key in single quotes.
    EXPECT_EQ(R.ArrowFirst(), dakOpen90) << Text;
    EXPECT_EQ(R.ArrowLeader(), dakNone) << Text;
    // Absent attributes: the reader's defaults, not those of a new group.
    EXPECT_EQ(R.CenterMark(), ckCenterNone);
    // A new group would have spSymInFront here and ckCenterMark above.
    EXPECT_EQ(R.ArcLenSymbolPos(), spSymNone);
    EXPECT_EQ(R.ArrowSize(), 2.5);
  }
  // A value inside another attribute is not taken for the key.
  TVxXmlNode Tricky;
  // The Note value holds the escaped text of a first-arrow attribute. The reader has to skip
  // quoted values when it looks for the key, so ArrowFirst falls back to its default while the
  // real ArrowSecond is read as 4.
  Tricky.SetAttributes("Note=\"ArrowFirst =&#34;4&#34;\" ArrowSecond=\"4\"");
  TVxDimSymbolArrowsProp R;
  R.LoadFromXml(&Tricky);
  EXPECT_EQ(R.ArrowFirst(), dakClosedFilled);
  EXPECT_EQ(R.ArrowSecond(), dakArchTick);
}

TEST(DimTextProp, FillIsWrittenOnlyWhenThereIsOne) {
  TVxDimTextProp G;
  EXPECT_EQ(G.TextColor()->ByKind(), bkByBlock);
  EXPECT_EQ(G.FillColor()->ColorType(), ctNone);
  EXPECT_EQ(G.TextHeight(), 2.5);
  EXPECT_EQ(G.VerticalPosition(), vtpAbove);
  EXPECT_EQ(G.HorizontalPosition(), htpCentered);
  EXPECT_EQ(G.OffsetFromDimLine(), 0.625);
  EXPECT_TRUE(G.InsideAlign() && G.OutsideAlign());
  // The two writers differ at zero: a text height of 0 is stored, an offset of 0 is dropped and
  // leaves 0.625.
  G.SetTextHeight(0);         // accepted
  G.SetOffsetFromDimLine(0);  // ignored
  EXPECT_EQ(G.TextHeight(), 0);
  EXPECT_EQ(G.OffsetFromDimLine(), 0.625);

  TMemoryStream S;
  G.SaveToStream(S);
  EXPECT_EQ(S.Size(), TVxDimTextProp::MinRecordSize);  // no style name, no fill colour
  TVxXmlNode Node;
  G.SaveToXml(&Node);
  EXPECT_EQ(ChildNames(Node), (std::vector<std::string>{"TextColor"}));
  EXPECT_EQ(
      Node.Attributes(),
      "TypeID=\"136\" TextStyle=\"\" TextHeight=\"0\" DrawFrame=\"False\" VerticalPosition=\"1\" "
      "HorizontalPosition=\"0\" OffsetFromDimLine=\"0.625\" InsideAlign=\"True\" "
      "OutsideAlign=\"True\"");

  // A group with a fill reads back as one without.
  TVxDimTextProp Filled;
  TVxColor Yellow;
  Yellow.SetIndexColor(2);
  Filled.SetFillColor(&Yellow);
  ASSERT_TRUE(Filled.HasFill());
  S.SetPosition(0);
  // S still holds the record saved without a fill, so loading it has to clear the fill set above.
  Filled.LoadFromStream(S);
  EXPECT_EQ(Filled.FillColor()->ColorType(), ctNone);
  EXPECT_EQ(Filled.TextHeight(), 0);
  // Sets the fill again, because the binary load has just removed it and the XML path needs one to
  // clear.
  Filled.SetFillColor(&Yellow);
  Filled.LoadFromXml(&Node);
  EXPECT_EQ(Filled.FillColor()->ColorType(), ctNone);
  // Loading is no change an owner may refuse: the fill goes all the same.
  Filled.SetFillColor(&Yellow);
  // Installed after the fill is set, since the same handler would have refused SetFillColor.
  Filled.OnChanging() = [](TVxObject*, const std::string&, bool& Allow) { Allow = false; };
  S.SetPosition(0);
  Filled.LoadFromStream(S);
  EXPECT_EQ(Filled.FillColor()->ColorType(), ctNone);

  // With a fill: the flag, the record and the child element.
  G.SetFillColor(&Yellow);
  G.SetTextStyle("Standard");
  TMemoryStream F;
  G.SaveToStream(F);
  // The eight characters of "Standard" and one complete colour record come on top of the minimum.
  EXPECT_EQ(F.Size(), TVxDimTextProp::MinRecordSize + 8 + TVxColor::RecordSize);
  TVxXmlNode FNode;
  G.SaveToXml(&FNode);
  EXPECT_EQ(ChildNames(FNode), (std::vector<std::string>{"TextColor", "FillColor"}));
  TVxDimTextProp Back;
  F.SetPosition(0);
  Back.LoadFromStream(F);
  EXPECT_EQ(Back.FillColor()->IndexColor(), 2);
  EXPECT_EQ(Back.TextStyle(), "Standard");
  TVxDimTextProp BackXml;
  BackXml.LoadFromXml(&FNode);
  EXPECT_EQ(BackXml.FillColor()->ColorType(), ctIndexColor);
  EXPECT_EQ(BackXml.FillColor()->IndexColor(), 2);
}

TEST(DimUnitsProp, DefaultsAndWriters) {
  TVxDimUnitsProp U;
  TVxDimAltUnitsProp A;
  EXPECT_EQ(U.MeasurementScale(), 1.0);
  // The scale is the default in which the alternate units group differs from the primary one.
  EXPECT_EQ(A.MeasurementScale(), 0.03937);
  EXPECT_EQ(A.ClassName(), "DimAltUnitsProp");
  EXPECT_EQ(U.UnitFormat(), luDecimal);
  EXPECT_EQ(U.Precision(), 2);
  EXPECT_EQ(U.Decimal(), ',');
  EXPECT_EQ(U.RoundOff(), 0.0);
  EXPECT_TRUE(U.SuppressTrailing());
  EXPECT_EQ(U.AngUnitFormat(), auDegrees);

  std::vector<std::string> Names;
  U.OnChanged() = [&](TVxObject*, const std::string& N) { Names.push_back(N); };
  U.SetRoundOff(0.5);
  // Zero is accepted for rounding, where it means no rounding, but refused as a scale, which has
  // to be above 0.
  U.SetRoundOff(0);  // rounding turned off again
  U.SetRoundOff(-1);
  U.SetMeasurementScale(0);
  U.SetMeasurementScale(-2);
  U.SetPrefix("");
  // The cast builds a value outside the enumeration, which the writer ignores.
  U.SetUnitFormat(static_cast<TVxLengthUnit>(9));
  EXPECT_EQ(U.RoundOff(), 0.0);
  EXPECT_EQ(U.MeasurementScale(), 1.0);
  // Of the seven writes only the first two changed anything; the empty prefix was already there.
  EXPECT_EQ(Names, (std::vector<std::string>{"RoundOff", "RoundOff"}));
}

TEST(DimUnitsProp, XmlAndBinaryForms) {
  TVxDimAltUnitsProp A;
  A.SetDecimal('.');
  A.SetPrefix("ab");
  A.SetRoundOff(0.25);
  TVxXmlNode Node;
  A.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "DimAltUnitsProp");
  // The decimal separator is written as its character code, 46 for a point and 44 for a comma.
  EXPECT_EQ(Node.Attributes(),
            "TypeID=\"136\" UnitFormat=\"1\" Precision=\"2\" Decimal=\"46\" RoundOff=\"0.25\" "
            "Prefix=\"ab\" Suffix=\"\" MeasurementScale=\"0.03937\" AltPlacement=\"0\" "
            "SuppressLeading=\"False\" SuppressTrailing=\"True\" AngUnitFormat=\"0\" "
            "AngPrecision=\"0\" AngSuppressLeading=\"False\" AngSuppressTrailing=\"False\"");
  TVxDimUnitsProp U;
  TVxXmlNode UNode;
  U.SaveToXml(&UNode);
  EXPECT_NE(UNode.Attributes().find("Decimal=\"44\""), std::string::npos);
  // Moves the value away from the comma so that the load has something to restore.
  U.SetDecimal('.');
  U.LoadFromXml(&UNode);
  EXPECT_EQ(U.Decimal(), ',');

  // Absent attributes: scale 1 for both classes, trailing zeros kept.
  auto Doc = ParseXml("<DimAltUnitsProp Precision=\"300\" UnitFormat=\"7\"/>");
  TVxDimAltUnitsProp R;
  R.LoadFromXml(Doc->Root());
  // A new alternate group starts at 0.03937, but the reader's default is 1, so a file that leaves
  // the scale out changes it.
  EXPECT_EQ(R.MeasurementScale(), 1.0);
  EXPECT_FALSE(R.SuppressTrailing());
  // Precision 300 and unit format 7 are out of range and read as the defaults 2 and luDecimal.
  EXPECT_EQ(R.Precision(), 2);
  EXPECT_EQ(R.UnitFormat(), luDecimal);
  EXPECT_EQ(R.Decimal(), ',');

  TMemoryStream S;
  A.SaveToStream(S);
  EXPECT_EQ(S.Size(), TVxDimUnitsProp::MinRecordSize + 2);  // the prefix's two bytes
  // A primary group reads the record of an alternate one, so both classes have to keep the same
  // binary layout.
  TVxDimUnitsProp B;
  S.SetPosition(0);
  B.LoadFromStream(S);
  EXPECT_EQ(B.Prefix(), "ab");
  EXPECT_EQ(B.Decimal(), '.');
  EXPECT_EQ(B.MeasurementScale(), 0.03937);
  EXPECT_EQ(B.RoundOff(), 0.25);
}

TEST(DimUnitsProp, CopyPassesTheScaleThroughItsWriter) {
  // A source whose scale is 0 (only a file can give one) keeps the
  // target's scale and copies everything else.
  auto Doc = ParseXml("<DimUnitsProp MeasurementScale=\"0\" Precision=\"4\" Suffix=\"mm\"/>");
  TVxDimUnitsProp Zero;
  Zero.LoadFromXml(Doc->Root());
  ASSERT_EQ(Zero.MeasurementScale(), 0.0);
  TVxDimAltUnitsProp Target;
  std::vector<std::string> Names;
  Target.OnChanged() = [&](TVxObject*, const std::string& N) { Names.push_back(N); };
  // The scale goes through its writer, which ignores 0 and announces a real change. Precision and
  // suffix are copied without an announcement, so the list stays empty here although both changed.
  Target.Assign(&Zero);
  EXPECT_EQ(Target.MeasurementScale(), 0.03937);
  EXPECT_EQ(Target.Precision(), 4);
  EXPECT_EQ(Target.Suffix(), "mm");
  EXPECT_TRUE(Names.empty());
  TVxDimUnitsProp Primary;
  Target.Assign(&Primary);
  EXPECT_EQ(Target.MeasurementScale(), 1.0);
  EXPECT_EQ(Names, (std::vector<std::string>{"MeasurementScale"}));
}

// A locale whose decimal separator is a comma.
struct TCommaPunct : std::numpunct<char> {
  // Makes streams that use the global locale write 0.25 as "0,25", the form the saved attributes
  // must not take.
  char do_decimal_point() const override { return ','; }
};

TEST(DimUnitsProp, NumbersIgnoreTheLocale) {
  // The new locale takes ownership of the facet. The former global locale is kept so that it can
  // be put back.
  std::locale Saved = std::locale::global(std::locale(std::locale::classic(), new TCommaPunct));
  TVxDimUnitsProp U;
  U.SetRoundOff(0.25);
  U.SetMeasurementScale(25.4);
  TVxXmlNode Node;
  U.SaveToXml(&Node);
  EXPECT_EQ(Node.GetAttribute("RoundOff"), "0.25");
  EXPECT_EQ(Node.GetAttribute("MeasurementScale"), "25.4");
  Node.SetAttribute("RoundOff", "1.5");
  Node.SetAttribute("MeasurementScale", "2,5");  // unreadable: the default
  TVxDimUnitsProp Back;
  Back.LoadFromXml(&Node);
  // Restored before the last checks. The checks above it are EXPECTs, which carry on after a
  // failure, so a mismatch there cannot leave the comma locale in place for later tests.
  std::locale::global(Saved);
  EXPECT_EQ(Back.RoundOff(), 1.5);
  // "2,5" is not read as 2.5 even while the comma locale is active; the scale falls back to 1.
  EXPECT_EQ(Back.MeasurementScale(), 1.0);
}

}  // namespace
