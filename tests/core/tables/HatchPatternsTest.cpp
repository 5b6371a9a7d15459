/*
 * These tests pin down the hatch pattern table: its 54 built-in patterns, lookup by name, adding,
 * inserting and removing, and the XML and binary forms of one pattern. Nearly every test builds a
 * fresh table, which fills itself with the built-ins, so index 53 is the last built-in and 54 the
 * first place for an added pattern. Patterns are mostly compared through the text of their lines,
 * which shows both values and order. The later tests cover copying, the table as part of a
 * document, and loads that must fail without changing the pattern they were called on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include "VxDocument.h"
#include "VxError.h"
#include "VxHatchPatterns.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

// Collects the names in index order, so one comparison checks the content and the order of the
// table together.
std::vector<std::string> Names(const TVxHatchPatterns& L) {
  std::vector<std::string> R;
  for (int32_t I = 0; I < L.Count(); ++I) R.push_back(L.GetItem(I)->Name());
  return R;
}

// The text form leaves out a single dash 0, so a line with dashes {0.0} and a line with no dashes
// both give five values. Where that difference matters, the tests look at Dashes() directly.
std::vector<std::string> LineTexts(const TVxHatchPattern& P) {
  std::vector<std::string> R;
  for (int32_t I = 0; I < P.PatternLines()->Count(); ++I)
    R.push_back(PatternLineToText(*P.PatternLines()->GetItem(I)));
  return R;
}

// Builds a pattern with an empty comment from line texts; an empty list gives a pattern without
// lines. It returns the owning pointer so that a test can see whether the table took the pattern
// or left it with the caller.
std::unique_ptr<TVxHatchPattern> MakePattern(const std::string& Name,
                                             const std::vector<const char*>& Lines) {
  auto P = std::make_unique<TVxHatchPattern>(Name, std::string());
  for (const char* T : Lines) P->PatternLines()->Add(PatternLineFromText(T));
  return P;
}

std::string WriteXml(const TVxXmlNode& Node) {
  std::ostringstream Out;
  TVxXMLWriter W(Out);
  W.WriteRoot(Node);
  return Out.str();
}

}  // namespace

TEST(HatchPatterns, BuiltinLibraryInTableOrder) {
  TVxHatchPatterns Lib;
  const std::vector<std::string> Expected = {
      "SOLID",    "ANGLE",    "ANSI31",   "ANSI32",   "ANSI33",  "ANSI34",   "ANSI35",   "ANSI36",
      "ANSI37",   "ANSI38",   "AR-B816",  "AR-B816C", "AR-B88",  "AR-BRELM", "AR-BRSTD", "AR-CONC",
      "AR-HBONE", "AR-PARQ1", "AR-RROOF", "AR-RSHKE", "AR-SAND", "BOX",      "BRASS",    "BRICK",
      "BRSTONE",  "CLAY",     "CORK",     "CROSS",    "DASH",    "DOLMIT",   "DOTS",     "EARTH",
      "ESCHER",   "FLEX",     "GRASS",    "GRATE",    "HEX",     "HONEY",    "HOUND",    "INSUL",
      "LINE",     "MUDST",    "NET",      "NET3",     "PLAST",   "PLASTI",   "SACNCR",   "SQUARE",
      "STARS",    "STEEL",    "SWAMP",    "TRANS",    "TRIANG",  "ZIGZAG"};
  // The list has six rows of eight names and one of six, which makes the 54 that later checks use
  // as a plain number.
  EXPECT_EQ(Names(Lib), Expected);
  EXPECT_EQ(Lib.Count(), TVxHatchPatterns::BuiltinCount);

  // Line counts of every pattern, in order (198 lines in all).
  const std::vector<int32_t> Counts = {1, 2, 1, 2, 2, 4, 2, 1, 2, 2, 2, 4, 2, 8, 2,  13, 2, 14,
                                       3, 9, 4, 8, 2, 3, 8, 4, 4, 2, 1, 2, 1, 6, 21, 2,  3, 2,
                                       3, 3, 2, 3, 1, 1, 2, 3, 3, 4, 2, 2, 3, 2, 6,  2,  3, 2};
  std::vector<int32_t> Got;
  for (int32_t I = 0; I < Lib.Count(); ++I) {
    Got.push_back(Lib.GetItem(I)->PatternLines()->Count());
    EXPECT_EQ(Lib.GetItem(I)->Comment(), "");
  }
  EXPECT_EQ(Got, Counts);

  // Name lookup ignores case. ANSI31 follows SOLID and ANGLE and so stands at index 2, a position
  // the add and remove tests rely on.
  EXPECT_EQ(Lib.IndexOfName("ansi31"), 2);
  EXPECT_EQ(Lib.GetPatternByName("Ar-Conc"), Lib.GetItem(15));
  EXPECT_EQ(Lib.GetPatternByName("NOPE"), nullptr);
  // Valid indexes run from 0 to 53. One past the end and -1 both give null rather than an error.
  EXPECT_EQ(Lib.GetItem(54), nullptr);
  EXPECT_EQ(Lib.GetItem(-1), nullptr);

  // A few lines as the table gives them.
  EXPECT_EQ(LineTexts(*Lib.GetPatternByName("ANGLE")),
            (std::vector<std::string>{"0,0,0,0,6.985,5.08,-1.905", "90,0,0,0,6.985,5.08,-1.905"}));
  EXPECT_EQ(LineTexts(*Lib.GetPatternByName("ANSI31")),
            (std::vector<std::string>{"45,0,0,0,3.175"}));
  // AR-CONC has 13 lines and ESCHER 21, so indexes 12 and 20 are their last lines; a line lost or
  // shifted earlier in the pattern would show here.
  const TVxPatternLines* Conc = Lib.GetPatternByName("AR-CONC")->PatternLines();
  EXPECT_EQ(PatternLineToText(*Conc->GetItem(12)),
            "-42.5,-82.042,0,92.0344,118.821,0,-82.55,0,-131.572,0,-186.69");
  const TVxPatternLines* Escher = Lib.GetPatternByName("ESCHER")->PatternLines();
  EXPECT_EQ(PatternLineToText(*Escher->GetItem(20)), "240,1.27,-6.59911,15.24,26.3965,17.78,-12.7");
  // A line written with five values holds the single dash 0.
  EXPECT_EQ(Lib.GetPatternByName("SOLID")->PatternLines()->GetItem(0)->Dashes(),
            (TDoubleDynArray{0.0}));

  // Adding the built-ins again adds nothing.
  Lib.AddBuiltinPatterns();
  EXPECT_EQ(Lib.Count(), 54);
}

TEST(HatchPatterns, IsSolid) {
  TVxHatchPatterns Lib;
  EXPECT_TRUE(Lib.GetPatternByName("SOLID")->IsSolid());
  EXPECT_FALSE(Lib.GetPatternByName("LINE")->IsSolid());  // its line holds the dash 0
  EXPECT_FALSE(Lib.GetPatternByName("ANSI31")->IsSolid());

  TVxHatchPattern Named("solid", "");
  // This pattern has no lines at all, so the name alone makes it solid, in either case of letters.
  EXPECT_TRUE(Named.IsSolid());

  // Without the name, a pattern is solid when it has exactly one line, that line has no dashes,
  // and DeltaY is small in size whatever its sign: 0.125 and -0.1 pass, 0.2 and -5 do not. An
  // array holding just the dash 0 counts as dashed, so 0.1 with {0.0} fails.
  struct TCase {
    double DeltaY;
    TDoubleDynArray Dashes;
    bool Solid;
  };
  for (const TCase& C :
       {TCase{0.1, {}, true}, TCase{0.125, {}, true}, TCase{0.2, {}, false}, TCase{-0.1, {}, true},
        TCase{-5, {}, false}, TCase{0.1, {0.0}, false}, TCase{0.1, {1, -1}, false}}) {
    TVxHatchPattern P("P", "");
    P.PatternLines()->AddLine(C.Dashes, 0, 0, 0, 0, C.DeltaY);
    EXPECT_EQ(P.IsSolid(), C.Solid) << C.DeltaY << " " << C.Dashes.size();
    // The second line repeats the first, so only the number of lines changes, and that is enough
    // to make even the solid cases fail.
    P.PatternLines()->AddLine({}, 0, 0, 0, 0, C.DeltaY);
    EXPECT_FALSE(P.IsSolid());  // two lines
  }
}

TEST(HatchPatterns, AddChecksNamesOnlyWhenAsked) {
  TVxHatchPatterns Lib;
  int Added = 0;
  // The handler counts a call only when the sender is this table and the pattern is the new one,
  // so a final count of 1 checks both arguments as well as the firing.
  Lib.OnAdd = [&](TVxObject* Sender, TVxHatchPattern* P) {
    Added += Sender == &Lib && P->Name() == "ansi31";
  };
  auto Second = MakePattern("ansi31", {"0,0,0,0,1"});
  // Add empties the owning pointer on success, so the address has to be kept beforehand to find
  // the pattern afterwards.
  TVxHatchPattern* Raw = Second.get();
  EXPECT_TRUE(Lib.Add(Second));
  EXPECT_EQ(Second, nullptr);
  EXPECT_EQ(Lib.Count(), 55);
  EXPECT_EQ(Lib.IndexOf(Raw), 54);
  EXPECT_EQ(Raw->Owner(), &Lib);
  // With two patterns of the same name the lookup returns the first: the built-in at 2, not the
  // new one at 54.
  EXPECT_EQ(Lib.IndexOfName("ANSI31"), 2);
  EXPECT_EQ(Added, 1);

  auto Third = MakePattern("Ansi31", {});
  // Passing true turns on the name check, which ignores case. A refused pattern stays in the
  // caller's pointer, so the test can rename it and offer it again; the table then holds 55
  // patterns and the new one lands at index 55.
  EXPECT_FALSE(Lib.AddPattern(Third, true));
  ASSERT_NE(Third, nullptr);  // the caller keeps it
  Third->SetName("NEW");
  EXPECT_TRUE(Lib.AddPattern(Third, true));
  EXPECT_EQ(Lib.IndexOfName("new"), 55);

  std::unique_ptr<TVxHatchPattern> None;
  EXPECT_FALSE(Lib.Add(None));
  // AddItem accepts the base type, so it has to check the real class itself. An object that is no
  // pattern is refused and stays with the caller.
  std::unique_ptr<TVxObject> NotAPattern = std::make_unique<TVxObject>();
  EXPECT_FALSE(Lib.AddItem(NotAPattern));
  EXPECT_NE(NotAPattern, nullptr);
}

TEST(HatchPatterns, InsertItemCountsFromTheEnd) {
  TVxHatchPatterns Lib;
  std::unique_ptr<TVxObject> P = MakePattern("P", {});
  TVxObject* PRaw = P.get();
  // A negative index is counted back from the end: with 54 patterns, -1 becomes 54 - 1 = 53. The
  // new pattern goes in before ZIGZAG, which moves to 54.
  ASSERT_TRUE(Lib.InsertItem(-1, P));
  EXPECT_EQ(Lib.IndexOfItem(PRaw), 53);
  EXPECT_EQ(Lib.GetItem(54)->Name(), "ZIGZAG");
  EXPECT_EQ(PRaw->Owner(), nullptr);  // owner and document untouched

  std::unique_ptr<TVxObject> Q = MakePattern("Q", {});
  TVxObject* QRaw = Q.get();
  // An index past the end appends. The table holds 55 patterns by now, so 100 becomes 55.
  ASSERT_TRUE(Lib.InsertItem(100, Q));
  EXPECT_EQ(Lib.IndexOfItem(QRaw), 55);
  EXPECT_TRUE(Lib.ContainsItem(QRaw));
  EXPECT_EQ(Lib.IndexOfName("q"), 55);

  std::unique_ptr<TVxObject> Other = std::make_unique<TVxObject>();
  EXPECT_FALSE(Lib.InsertItem(0, Other));
  EXPECT_FALSE(Lib.ContainsItem(Other.get()));
  EXPECT_EQ(Lib.IndexOfItem(nullptr), -1);
}

TEST(HatchPatterns, RemoveAsksAndFrees) {
  // Outlives the table, whose destructor reports its own clearing.
  int Changed = 0;
  TVxHatchPatterns Lib;
  EXPECT_FALSE(Lib.RemoveAt(-1));
  EXPECT_FALSE(Lib.RemoveAt(54));
  bool Allow = false;
  int Asked = 0;
  // The handler decides through its bool argument and counts only questions about ANSI31. That
  // makes two in this test, one refused and one allowed.
  Lib.OnRemove = [&](TVxObject*, TVxHatchPattern* P, bool& A) {
    Asked += P->Name() == "ANSI31";
    A = Allow;
  };
  EXPECT_FALSE(Lib.RemoveAt(2));
  EXPECT_EQ(Lib.Count(), 54);
  Allow = true;
  EXPECT_TRUE(Lib.RemoveItem(Lib.GetItem(2)));
  EXPECT_EQ(Asked, 2);
  EXPECT_EQ(Lib.IndexOfName("ANSI31"), -1);
  EXPECT_EQ(Lib.GetItem(2)->Name(), "ANSI32");
  // Deleting SOLID after ANSI31 leaves 54 - 2 = 52 patterns.
  EXPECT_TRUE(Lib.DeleteItem(0));
  EXPECT_EQ(Lib.Count(), 52);
  TVxObject Other;
  EXPECT_FALSE(Lib.RemoveItem(&Other));

  // Clearing 52 patterns must report one change for the whole table, with an empty name, and not
  // one change per pattern.
  Lib.OnChanged() = [&](TVxObject*, const std::string& Name) { Changed += Name.empty(); };
  Lib.Clear();
  EXPECT_EQ(Lib.Count(), 0);
  EXPECT_EQ(Changed, 1);
}

TEST(HatchPatterns, XmlFormOfAngle) {
  TVxHatchPatterns Lib;
  TVxXmlNode Node;
  Lib.GetPatternByName("ANGLE")->SaveToXml(&Node);
  EXPECT_EQ(WriteXml(Node),
            "<HatchPattern TypeID=\"0\" Name=\"ANGLE\" Comment=\"\">"
            "<PatternLines Count=\"2\" PatternLine0=\"0,0,0,0,6.985,5.08,-1.905\" "
            "PatternLine1=\"90,0,0,0,6.985,5.08,-1.905\"/>"
            "</HatchPattern>");

  TVxHatchPattern Back;
  // The line added here must be gone after loading, which shows that reading replaces the lines
  // instead of appending to them.
  Back.PatternLines()->AddLine({1}, 0, 0, 0, 0, 1);
  Back.LoadFromXml(&Node);
  EXPECT_EQ(Back.Name(), "ANGLE");
  EXPECT_EQ(LineTexts(Back), LineTexts(*Lib.GetPatternByName("ANGLE")));

  // Another element name, and a single-0 line written with five values.
  TVxXmlNode Node2;
  Lib.GetPatternByName("NET")->SaveToXml(&Node2, "Pattern");
  EXPECT_EQ(Node2.Name(), "Pattern");
  // The single dash 0 is not written, and reading five values puts it back, so the pair of forms
  // loses nothing for this line.
  EXPECT_EQ(Node2.GetChild(0)->GetAttribute("PatternLine1"), "90,0,0,0,3.175");
  Back.LoadFromXml(&Node2);
  ASSERT_EQ(Back.PatternLines()->Count(), 2);
  EXPECT_EQ(Back.PatternLines()->GetItem(1)->Dashes(), (TDoubleDynArray{0.0}));
}

TEST(HatchPatterns, XmlReadingSkipsWhatGivesNoLine) {
  TVxHatchPattern P;
  TVxXmlNode Node;
  Node.SetAttribute("Name", "X");
  TVxXmlNode* Lines = Node.AddChild();
  Lines->SetName("patternlines");
  Lines->SetAttributes(
      "Count=\"4\" PatternLine3=\"0,0,0,0,4\" patternline0=\"0,0,0,0,1\" PatternLine1=\"1,2,3\" "
      "PatternLine01=\"0,0,0,0,9\" PatternLine2=\"*comment\" PatternLine4=\"0,0,0,0,5\" "
      "PatternLine0=\"0,0,0,0,7\"");
  P.LoadFromXml(&Node);
  EXPECT_EQ(LineTexts(P), (std::vector<std::string>{"0,0,0,0,1", "0,0,0,0,4"}));

  // A count far beyond the lines present reads what is there.
  Lines->SetAttributes("Count=\"2000000000\" PatternLine1=\"0,0,0,0,2\"");
  P.LoadFromXml(&Node);
  EXPECT_EQ(LineTexts(P), (std::vector<std::string>{"0,0,0,0,2"}));
  // A count that is not a number reads as no lines, and the line from the load before is dropped
  // as well.
  Lines->SetAttributes("Count=\"x\" PatternLine0=\"0,0,0,0,2\"");
  P.LoadFromXml(&Node);
  EXPECT_EQ(P.PatternLines()->Count(), 0);

  // Too few values are skipped quietly, but a value that is no number is an error.
  Lines->SetAttributes("Count=\"1\" PatternLine0=\"0,0,0,0,bad\"");
  EXPECT_THROW(P.LoadFromXml(&Node), EVxError);

  // Without the child nothing is read and nothing is created.
  TVxXmlNode Bare;
  Bare.SetAttribute("Name", "Y");
  P.LoadFromXml(&Bare);
  EXPECT_EQ(P.Name(), "Y");
  EXPECT_EQ(P.PatternLines()->Count(), 0);
  EXPECT_EQ(Bare.GetChildCount(), 0);
}

TEST(HatchPatterns, BinaryRecordRoundTripAndBadCounts) {
  TVxHatchPatterns Lib;
  const TVxHatchPattern* Src = Lib.GetPatternByName("AR-CONC");
  TMemoryStream S;
  Src->SaveToStream(S);
  // Object record 5, name and comment 4 + 7 and 4, count 4, then per line
  // 40 bytes, the dash count 4 and 8 per dash.
  int64_t Expected = 5 + 11 + 4 + 4;
  for (int32_t I = 0; I < Src->PatternLines()->Count(); ++I)
    Expected += 44 + 8 * static_cast<int64_t>(Src->PatternLines()->GetItem(I)->Dashes().size());
  EXPECT_EQ(S.Size(), Expected);

  TVxHatchPattern Back;
  Back.PatternLines()->AddLine({}, 1, 1, 1, 1, 1);
  S.SetPosition(0);
  Back.LoadFromStream(S);
  EXPECT_EQ(S.Remaining(), 0);
  EXPECT_EQ(Back.Name(), "AR-CONC");
  EXPECT_EQ(LineTexts(Back), LineTexts(*Src));

  // The record holds exactly one line, so a count of -1, 2 or the largest integer cannot be met.
  // Each must raise the library's own error.
  for (int32_t Count : {-1, 2, 0x7fffffff}) {
    TMemoryStream B;
    StreamWriteInteger(B, -1);
    StreamWriteBoolean(B, false);
    StreamWriteString(B, "N");
    StreamWriteString(B, "");
    StreamWriteInteger(B, Count);
    for (int I = 0; I < 5; ++I) StreamWriteDouble(B, 1);
    StreamWriteInteger(B, 0);  // one whole line record
    B.SetPosition(0);
    TVxHatchPattern P;
    EXPECT_THROW(P.LoadFromStream(B), EVxError) << Count;
  }
}

TEST(HatchPatterns, CopyAndPublishedLines) {
  TVxHatchPatterns Lib;
  TVxHatchPattern Copy;
  Copy.Assign(Lib.GetPatternByName("BRICK"));
  EXPECT_EQ(Copy.Name(), "BRICK");
  EXPECT_EQ(LineTexts(Copy), LineTexts(*Lib.GetPatternByName("BRICK")));
  // Different addresses show that the lines were copied and are not shared, so changing the copy
  // leaves the library alone.
  EXPECT_NE(Copy.PatternLines()->GetItem(0),
            Lib.GetPatternByName("BRICK")->PatternLines()->GetItem(0));

  // The published writer copies a given list, never its own.
  TVxPatternLines* Own = Copy.PatternLines();
  // Neither its own list nor null may empty the pattern; the three lines of BRICK must survive
  // both calls.
  Copy.SetPatternLines(Own);
  Copy.SetPatternLines(nullptr);
  EXPECT_EQ(Copy.PatternLines()->Count(), 3);
  QVariant V;
  ASSERT_TRUE(VxReadProperty(&Copy, "Name", V));
  EXPECT_EQ(VxVariantToString(V), "BRICK");
  // Writing through the property name also copies: the one line of LINE replaces the three of
  // BRICK, and the library keeps its list.
  EXPECT_TRUE(VxWriteProperty(&Copy, "PatternLines",
                              QVariant::fromValue(Lib.GetPatternByName("LINE")->PatternLines())));
  EXPECT_EQ(LineTexts(Copy), (std::vector<std::string>{"0,0,0,0,3.175"}));
}

TEST(HatchPatterns, DocumentOwnsTheLibraryAndKeepsIt) {
  TVxDocument Doc;
  auto* Lib = dynamic_cast<TVxHatchPatterns*>(Doc.Part(TVxDocPart::HatchPatterns));
  ASSERT_NE(Lib, nullptr);
  EXPECT_EQ(Lib->Count(), 54);
  EXPECT_EQ(Lib->GetDocument(), &Doc);
  EXPECT_EQ(Lib->GetItem(0)->GetDocument(), &Doc);
  EXPECT_TRUE(Doc.IsObjectHeld(Lib));
  auto Mine = MakePattern("MINE", {});
  EXPECT_TRUE(Lib->Add(Mine));
  // Clearing the document keeps the same table object with its added pattern, so the pointer taken
  // earlier stays usable and the count is 54 + 1.
  Doc.Clear();
  EXPECT_EQ(Lib->Count(), 55);
  EXPECT_EQ(Lib->GetItem(54)->Name(), "MINE");
}

// NaN and infinities are no pattern values: every reader refuses them with an
// error and leaves the pattern as it was, so that what one form reads the
// other can write and read back.
TEST(HatchPatterns, ReadersRefuseNonFiniteValues) {
  const double Bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  // Angle, origin X and Y, offsets X and Y, then the one dash.
  for (int Field = 0; Field < 6; ++Field)
    for (double V : Bad) {
      SCOPED_TRACE(testing::Message() << "field " << Field << " value " << V);
      TMemoryStream B;
      StreamWriteInteger(B, -1);
      StreamWriteBoolean(B, false);
      StreamWriteString(B, "N");
      StreamWriteString(B, "");
      StreamWriteInteger(B, 1);
      // Exactly one value of each record is bad and the rest are ordinary numbers, so a failure
      // points to a single field. Field 5 is the dash, written after the five doubles.
      for (int I = 0; I < 5; ++I) StreamWriteDouble(B, I == Field ? V : 1.0);
      StreamWriteDoubleArray(B, {Field == 5 ? V : 2.0});
      B.SetPosition(0);
      // The name and the line given here differ from those in the record, so a load that stored
      // anything before failing would be noticed.
      TVxHatchPattern P("Kept", "");
      P.PatternLines()->AddLine({}, 1, 2, 3, 4, 5);
      EXPECT_THROW(P.LoadFromStream(B), EVxError);
      EXPECT_EQ(P.Name(), "Kept");
      EXPECT_EQ(LineTexts(P), (std::vector<std::string>{"1,2,3,4,5"}));
    }
  // The texts cover each position, the spellings of NaN and infinity in both cases, and numbers
  // such as 1e999 that overflow a double.
  for (const char* Text : {"nan,0,0,0,1", "0,NAN,0,0,1", "0,0,inf,0,1", "0,0,0,-INF,1",
                           "0,0,0,0,1e999", "0,0,0,0,1,nan", "0,0,0,0,1,2,-1e400"}) {
    SCOPED_TRACE(Text);
    TVxXmlNode Node;
    Node.SetAttribute("Name", "X");
    TVxXmlNode* Lines = Node.AddChild();
    Lines->SetName("PatternLines");
    Lines->SetAttributes(std::string("Count=\"1\" PatternLine0=\"") + Text + "\"");
    TVxHatchPattern P("Kept", "");
    P.PatternLines()->AddLine({}, 1, 2, 3, 4, 5);
    EXPECT_THROW(P.LoadFromXml(&Node), EVxError);
    EXPECT_EQ(LineTexts(P), (std::vector<std::string>{"1,2,3,4,5"}));
  }
  // A record found holding NaN (it starts after the file's first byte).
  std::ifstream F(VX_TEST_DATA_DIR "/faults/hatch-pattern-nan.bin", std::ios::binary);
  ASSERT_TRUE(F);
  const std::string Bytes{std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>()};
  // Guards the size - 1 below, which would wrap round to a huge length for an empty file.
  ASSERT_GT(Bytes.size(), 1u);
  TMemoryStream S;
  S.Write(Bytes.data() + 1, static_cast<int64_t>(Bytes.size() - 1));
  S.SetPosition(0);
  TVxHatchPattern P;
  EXPECT_THROW(P.LoadFromStream(S), EVxError);
}
