/*
 * Holds hatch patterns, each a name, a comment and a list of line families, and the library that
 * owns them. A pattern is saved to and loaded from a binary stream or XML; both readers collect
 * the lines in a local list and replace the pattern's name, comment and lines at the end. The
 * library is a list of pairs of upper-cased name and owned pattern, searched linearly, so a name
 * lookup ignores case and finds the first match. Methods that add take the caller's pointer over
 * only when they succeed. The built-in table is kept as text and parsed by the same routine that
 * reads pattern lines from XML.
 */
#include "VxHatchPatterns.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "VxStrings.h"
#include "VxDocument.h"
#include "VxEntityFit.h"
#include "VxHeldValues.h"
#include "VxError.h"
#include "VxNumbers.h"
#include "VxStreams.h"
#include "VxXml.h"

// ---------------------------------------------------------------------------
// TVxHatchPattern

TVxHatchPattern::TVxHatchPattern() : FPatternLines(std::make_unique<TVxPatternLines>()) {}

// Both constructors create the line list, which the other methods rely on: they use FPatternLines
// without testing it for null.
TVxHatchPattern::TVxHatchPattern(const std::string& Name, const std::string& Comment)
    : FName(Name), FComment(Comment), FPatternLines(std::make_unique<TVxPatternLines>()) {}

TVxHatchPattern::~TVxHatchPattern() = default;

// The contents are assigned into the existing list object, which is not exchanged, so a pointer to
// the pattern's list obtained earlier stays valid. Value remains the caller's.
void TVxHatchPattern::SetPatternLines(TVxPatternLines* Value) {
  if (!Value || Value == FPatternLines.get()) return;
  FPatternLines->Assign(Value);
}

// Solid either by name, whatever the lines are, or by geometry: a single undashed family spaced so
// closely that it fills the area. The limit is inclusive, so a spacing of 0.125 or -0.125 is a
// fill, while 3.175 is a plain line hatch.
bool TVxHatchPattern::IsSolid() const {
  if (vxtext::Upper(FName) == "SOLID") return true;
  // Also keeps GetItem(0) valid below: a pattern with no lines is not solid unless its name says
  // so.
  if (FPatternLines->Count() != 1) return false;
  const TVxPatternLine* Line = FPatternLines->GetItem(0);
  // The spacing counts by its size: a family with a large negative spacing
  // is no fill.
  return Line->Dashes().empty() && std::fabs(Line->DeltaY()) <= 0.125;
}

// The base part is copied before the type is tested, so a source of another class still passes
// through the base copy but leaves the name, comment and lines as they were.
void TVxHatchPattern::CopyFrom(const TVxObject* Source) {
  TVxObject::CopyFrom(Source);
  auto* S = dynamic_cast<const TVxHatchPattern*>(Source);
  if (!S || S == this) return;
  FName = S->FName;
  FComment = S->FComment;
  FPatternLines->Assign(S->FPatternLines.get());
}

namespace {

// Bytes of the smallest line record: five doubles and the dash count.
constexpr int64_t kMinLineRecord = 5 * 8 + 4;

// Message of the refusal that LoadFromStream raises for a line with an infinite or NaN value.
constexpr const char* InvalidPatternLine = "Invalid hatch pattern line";

}  // namespace

// The order written here is the record format: base part, name, comment, line count, then five
// doubles and the dash array for each line. LoadFromStream reads in the same order, and
// kMinLineRecord is derived from the line layout, so the three must change together.
void TVxHatchPattern::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  StreamWriteString(Stream, FName);
  StreamWriteString(Stream, FComment);
  // The count goes ahead of the lines so that the reader can test it against the bytes left before
  // it reads any of them.
  StreamWriteInteger(Stream, FPatternLines->Count());
  for (int32_t I = 0; I < FPatternLines->Count(); ++I) {
    const TVxPatternLine* L = FPatternLines->GetItem(I);
    StreamWriteDouble(Stream, L->Angle());
    StreamWriteDouble(Stream, L->OriginX());
    StreamWriteDouble(Stream, L->OriginY());
    StreamWriteDouble(Stream, L->DeltaX());
    StreamWriteDouble(Stream, L->DeltaY());
    StreamWriteDoubleArray(Stream, L->Dashes());
  }
}

// The base part is loaded straight into the object; the name, the comment and the lines go to
// locals first and are put in place once every line has been read and tested.
void TVxHatchPattern::LoadFromStream(TStream& Stream) {
  TVxObject::LoadFromStream(Stream);
  // Read whole before anything changes: a bad record leaves the pattern.
  std::string Name = StreamReadString(Stream);
  std::string Comment = StreamReadString(Stream);
  const int32_t N = StreamReadInteger(Stream);
  // A count that cannot fit in the rest of the stream is refused before the loop. With 100 bytes
  // left, 100 / 44 gives 2, so a count of 3 throws, whereas 0 is accepted and gives a pattern
  // without lines. The bound assumes lines without dashes, so it is an upper limit and not an
  // exact check.
  if (N < 0 || N > Stream.Remaining() / kMinLineRecord) throw EVxError("Stream read error");
  TVxPatternLines Lines;
  bool Finite = true;
  for (int32_t I = 0; I < N; ++I) {
    double V[5];
    for (double& X : V) X = StreamReadDouble(Stream);
    const TDoubleDynArray Dashes = StreamReadDoubleArray(Stream);
    const auto IsFinite = [](double X) { return std::isfinite(X); };
    // Once the flag is false the && skips the further tests but not the reads above, so the stream
    // still advances to the end of the record.
    Finite = Finite && std::all_of(std::begin(V), std::end(V), IsFinite) &&
             std::all_of(Dashes.begin(), Dashes.end(), IsFinite);
    // The constructor takes the dashes first, although the stream holds them last; V carries
    // angle, origin X, origin Y, delta X and delta Y in the order SaveToStream wrote them.
    Lines.Add(std::make_unique<TVxPatternLine>(Dashes, V[0], V[1], V[2], V[3], V[4]));
  }
  // Refused once the whole record is read: a hatch whose pattern this is
  // is left out of the drawing, and the entities after it are read.
  if (!Finite) throw EVxRecordPastRange(InvalidPatternLine);
  FName = std::move(Name);
  FComment = std::move(Comment);
  FPatternLines->Assign(&Lines);
}

// An empty Name falls back to "HatchPattern" as the name handed to the base writer.
void TVxHatchPattern::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name.empty() ? std::string("HatchPattern") : Name);
  Node->SetAttribute("Name", FName);
  Node->SetAttribute("Comment", FComment);
  // The result is used without a null test, so this relies on the true argument to provide the
  // child. LoadFromXml asks without it and does test.
  TVxXmlNode* Lines = Node->GetChildByName("PatternLines", true);
  // Must be set before the attribute text is fetched below, because SetAttributes hands back that
  // text as a whole. For two lines the text ends as Count="2" PatternLine0="..."
  // PatternLine1="...".
  Lines->SetAttribute("Count", IntToStr(FPatternLines->Count()));
  // Built in one pass: the attribute text grows by appending only.
  std::string Text = Lines->Attributes();
  for (int32_t I = 0; I < FPatternLines->Count(); ++I) {
    if (!Text.empty()) Text += ' ';
    // The value is joined into raw attribute text, so it has to be escaped here: the reader ends a
    // value at the next quote and then unescapes it.
    Text += "PatternLine" + IntToStr(I) + "=\"" +
            EscapeXmlText(PatternLineToText(*FPatternLines->GetItem(I))) + '"';
  }
  Lines->SetAttributes(Text);
}

namespace {

// The attributes "PatternLine<i>" of a node by index, read in one pass over
// the attribute text (the first of a name wins, as with GetAttribute).
std::map<int64_t, std::string> PatternLineAttributes(const TVxXmlNode& Node) {
  // An ordered map on the numeric index: LoadFromXml walks it in ascending order, with 10 after 9
  // wherever the attributes stand in the text, and can stop at the first index past the count.
  std::map<int64_t, std::string> Found;
  const std::string& T = Node.Attributes();
  const size_t N = T.size();
  // Kept in lower case because the start of each attribute name is lowered before it is compared,
  // which makes the match ignore case.
  static constexpr std::string_view Prefix = "patternline";
  size_t P = 0;
  auto IsBlank = [](char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; };
  while (P < N) {
    while (P < N && IsBlank(T[P])) ++P;
    if (P >= N) break;
    const size_t NameBegin = P;
    while (P < N && !IsBlank(T[P]) && T[P] != '=') ++P;
    // The equals sign and the opening quote must follow the name directly. Anything else is
    // skipped up to the next blank and the scan goes on. At least one character is consumed even
    // when the piece starts with an equals sign, so the loop cannot stall.
    if (!(P + 1 < N && T[P] == '=' && T[P + 1] == '"')) {
      while (P < N && !IsBlank(T[P])) ++P;
      continue;
    }
    const std::string_view AttrName(T.data() + NameBegin, P - NameBegin);
    // Steps over the equals sign and the opening quote. For PatternLine7="45,0" at the start of
    // the text, P is 12, the value begins at 14, the closing quote is at 18 and the scan resumes
    // at 19.
    const size_t ValueBegin = P + 2;
    const size_t Close = T.find('"', ValueBegin);
    if (Close == std::string::npos) break;  // an unclosed value reads as absent
    // Moved past the value before the name is judged, so that each continue below resumes at the
    // next attribute.
    P = Close + 1;
    // The name must be longer than the prefix: with no digits left, the all_of test below would be
    // true for an empty range.
    if (AttrName.size() <= Prefix.size() ||
        vxtext::Lower(AttrName.substr(0, Prefix.size())) != Prefix)
      continue;
    const std::string_view Digits = AttrName.substr(Prefix.size());
    // Leading zeros are refused, so "PatternLine0" is index 0 but "PatternLine01" does not count
    // as index 1.
    if (Digits.size() > 1 && Digits[0] == '0') continue;
    int32_t Index = 0;
    // The digit test comes first and keeps out signs and other characters; whether the number fits
    // an int32_t is left to TryStrToInt.
    if (!std::all_of(Digits.begin(), Digits.end(), [](char C) { return C >= '0' && C <= '9'; }) ||
        !TryStrToInt(Digits, Index))
      continue;
    // emplace leaves an entry that is already there untouched, which is what lets the first of two
    // equal indexes win; an assignment through operator[] would turn that round.
    Found.emplace(Index,
                  UnescapeXmlText(std::string_view(T).substr(ValueBegin, Close - ValueBegin)));
  }
  return Found;
}

}  // namespace

// A node without a "PatternLines" child is no error: the list read stays empty, and the pattern
// ends up with no lines.
void TVxHatchPattern::LoadFromXml(TVxXmlNode* Node) {
  TVxObject::LoadFromXml(Node);
  if (!Node) return;
  // Read whole before anything changes: a bad line leaves the pattern.
  TVxPatternLines Read;
  if (TVxXmlNode* Lines = Node->GetChildByName("PatternLines")) {
    const int32_t Count = VxHeldIntAttr(Lines, "Count", 0);
    for (const auto& [Index, Text] : PatternLineAttributes(*Lines)) {
      // Ends the loop, as the indexes ascend: with a count of 2, entries 0 and 1 are used and the
      // rest ignored. A count of 0 or less takes none.
      if (Index >= Count) break;
      // A text that yields no line is passed over and the following ones close up, as they do over
      // a missing index, so a line's position in the list can differ from its attribute number.
      if (auto Line = PatternLineFromText(Text)) Read.Add(std::move(Line));
    }
  }
  FName = Node->GetAttribute("Name");
  FComment = Node->GetAttribute("Comment");
  FPatternLines->Assign(&Read);
}

// ---------------------------------------------------------------------------
// TVxHatchPatterns

TVxHatchPatterns::TVxHatchPatterns() { AddBuiltinPatterns(); }

// Goes through Clear rather than leaving the patterns to the vector's destructor, so that each one
// passes Release and is taken out of the document's registry.
TVxHatchPatterns::~TVxHatchPatterns() { Clear(); }

void TVxHatchPatterns::Release(std::unique_ptr<TVxHatchPattern> Pattern) {
  // A pattern is never entered in the identifier registry by the library,
  // but one registered elsewhere must not be left behind there.
  if (TVxDocument* Doc = GetDocument()) Doc->UnregisterObject(Pattern.get());
  // Destroyed last: UnregisterObject is given the raw pointer, so the object has to be alive
  // during that call.
  Pattern.reset();
}

// Empties the list from the back without raising OnRemove, so a handler cannot keep a pattern here
// as it can in RemoveAt. DoChanged is called once at the end, even if the list was already empty.
void TVxHatchPatterns::Clear() {
  while (!FItems.empty()) {
    // Taken out and its entry popped before Release runs, so the list holds no entry with an empty
    // pointer at that point.
    std::unique_ptr<TVxHatchPattern> P = std::move(FItems.back().second);
    FItems.pop_back();
    Release(std::move(P));
  }
  DoChanged(std::string());
}

// An index out of range gives nullptr rather than an error; GetPatternByName depends on this when
// the name is not found and the index is -1.
TVxHatchPattern* TVxHatchPatterns::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(Index)].second.get();
}

// Compares addresses, not names, and does not look into the pattern passed in.
int32_t TVxHatchPatterns::IndexOf(const TVxHatchPattern* Pattern) const {
  if (!Pattern) return -1;
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].second.get() == Pattern) return static_cast<int32_t>(I);
  return -1;
}

// Compares with the stored keys, so "ansi31" finds "ANSI31". Names may occur more than once in the
// list, and the one with the lowest index is returned.
int32_t TVxHatchPatterns::IndexOfName(const std::string& Name) const {
  const std::string Key = vxtext::Upper(Name);
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].first == Key) return static_cast<int32_t>(I);
  return -1;
}

TVxHatchPattern* TVxHatchPatterns::GetPatternByName(const std::string& Name) const {
  return GetItem(IndexOfName(Name));
}

// Expects a pattern that is not null and not yet in the list; the callers test both. Owner and
// document are set before the pattern is entered, so an OnAdd handler sees it attached and already
// findable.
void TVxHatchPatterns::Append(std::unique_ptr<TVxHatchPattern> Pattern) {
  Pattern->SetOwner(this);
  Pattern->SetDocument(GetDocument(), IsDocRegister());
  // Kept because Pattern is empty after the move, while the event still needs the address.
  TVxHatchPattern* Raw = Pattern.get();
  // The key is made here from the name the pattern has on entry, and it is this key that
  // IndexOfName searches.
  FItems.emplace_back(vxtext::Upper(Raw->Name()), std::move(Pattern));
  if (OnAdd) OnAdd(this, Raw);
}

// On false the caller's pointer is untouched and still owns the pattern; on true it is left empty.
// CheckName decides whether a name already in the list, in any case, is a reason to refuse.
bool TVxHatchPatterns::AddPattern(std::unique_ptr<TVxHatchPattern>& Pattern, bool CheckName) {
  if (!Pattern || IndexOf(Pattern.get()) >= 0) return false;
  if (CheckName && IndexOfName(Pattern->Name()) >= 0) return false;
  Append(std::move(Pattern));
  return true;
}

// Accepts a second pattern of the same name, which a lookup by name will not reach while the first
// is in the list.
bool TVxHatchPatterns::Add(std::unique_ptr<TVxHatchPattern>& Pattern) {
  return AddPattern(Pattern, false);
}

// Returns false for an index out of range, for a removal the OnRemove handler disallows, and when
// the handler has already taken the pattern out itself.
bool TVxHatchPatterns::RemoveAt(int32_t Index) {
  TVxHatchPattern* P = GetItem(Index);
  if (!P) return false;
  bool Allow = true;
  if (OnRemove) OnRemove(this, P, Allow);
  if (!Allow) return false;
  // The event may have changed the list: find the pattern again.
  const int32_t At = IndexOf(P);
  // After the event P may point to a pattern that no longer exists, so until this test has passed
  // it is used as an address to compare and not dereferenced.
  if (At < 0) return false;
  // Moved out before the erase, which then drops an entry with an empty pointer, so the pattern is
  // still alive when Release unregisters it.
  std::unique_ptr<TVxHatchPattern> Owned = std::move(FItems[static_cast<size_t>(At)].second);
  FItems.erase(FItems.begin() + At);
  Release(std::move(Owned));
  return true;
}

// Takes any object but accepts only a hatch pattern that is not in the list yet; otherwise Obj
// keeps its object. Names are not compared, so duplicates get in as with Add.
bool TVxHatchPatterns::AddItem(std::unique_ptr<TVxObject>& Obj) {
  auto* P = dynamic_cast<TVxHatchPattern*>(Obj.get());
  if (!P || IndexOf(P) >= 0) return false;
  // Ownership is given up only after the tests, and P, the same object under its own type, is
  // adopted on the next line.
  Obj.release();
  std::unique_ptr<TVxHatchPattern> Pattern(P);
  Append(std::move(Pattern));
  return true;
}

bool TVxHatchPatterns::InsertItem(int32_t Index, std::unique_ptr<TVxObject>& Obj) {
  auto* P = dynamic_cast<TVxHatchPattern*>(Obj.get());
  if (!P || IndexOf(P) >= 0) return false;
  // A negative index counts from the end, and the result is then clamped. With 5 patterns, -1
  // becomes 4 and inserts before the last one, -9 becomes -4 and goes to the front, and 12 is cut
  // to 5 and appends.
  if (Index < 0) Index += Count();
  const size_t At = static_cast<size_t>(std::clamp(Index, 0, Count()));
  Obj.release();
  FItems.emplace(FItems.begin() + static_cast<std::ptrdiff_t>(At), vxtext::Upper(P->Name()),
                 std::unique_ptr<TVxHatchPattern>(P));
  if (OnAdd) OnAdd(this, P);
  return true;
}

bool TVxHatchPatterns::RemoveItem(TVxObject* Obj) {
  auto* P = dynamic_cast<TVxHatchPattern*>(Obj);
  return P ? Remove(P) : false;
}

// An object of another class becomes a null pointer in the cast, for which IndexOf returns -1.
int32_t TVxHatchPatterns::IndexOfItem(const TVxObject* Obj) const {
  return IndexOf(dynamic_cast<const TVxHatchPattern*>(Obj));
}

// ---------------------------------------------------------------------------
// The built-in library

namespace {

// Each line is text in the usual hatch pattern notation: angle, origin X and Y, delta X and Y,
// then the dashes. "90,0,0,0,6.985,5.08,-1.905" is a vertical family spaced 6.985 apart, drawing
// 5.08 and leaving a gap of 1.905; a dash of 0 is a dot.
struct TBuiltinPattern {
  const char* Name;
  std::vector<const char*> Lines;
};

// Built on the first call and shared from then on. The order of the table is the order in which a
// new library lists its patterns, so SOLID comes at index 0.
const std::vector<TBuiltinPattern>& BuiltinPatterns() {
  // clang-format off
  static const std::vector<TBuiltinPattern> Table = {
    {"SOLID",
     {"45,0,0,0,0"}},
    {"ANGLE",
     {"0,0,0,0,6.985,5.08,-1.905",
      "90,0,0,0,6.985,5.08,-1.905"}},
    {"ANSI31",
     {"45,0,0,0,3.175"}},
    {"ANSI32",
     {"45,0,0,0,9.525",
      "45,4.49013,0,0,9.525"}},
    {"ANSI33",
     {"45,0,0,0,6.35",
      "45,4.49013,0,0,6.35,3.175,-1.5875"}},
    {"ANSI34",
     {"45,0,0,0,19.05",
      "45,4.49013,0,0,19.05",
      "45,8.98026,0,0,19.05",
      "45,13.4704,0,0,19.05"}},
    {"ANSI35",
     {"45,0,0,0,6.35",
      "45,4.49013,0,0,6.35,7.9375,-1.5875,0,-1.5875"}},
    {"ANSI36",
     {"45,0,0,5.55625,3.175,7.9375,-1.5875,0,-1.5875"}},
    {"ANSI37",
     {"45,0,0,0,3.175",
      "135,0,0,0,3.175"}},
    {"ANSI38",
     {"45,0,0,0,3.175",
      "135,0,0,6.35,3.175,7.9375,-4.7625"}},
    {"AR-B816",
     {"0,0,0,0,203.2",
      "90,0,0,203.2,203.2,203.2,-203.2"}},
    {"AR-B816C",
     {"0,0,0,203.2,203.2,396.875,-9.525",
      "0,-203.2,9.525,203.2,203.2,396.875,-9.525",
      "90,0,0,203.2,203.2,-212.725,193.675",
      "90,-9.525,0,203.2,203.2,-212.725,193.675"}},
    {"AR-B88",
     {"0,0,0,0,203.2",
      "90,0,0,203.2,101.6,203.2,-203.2"}},
    {"AR-BRELM",
     {"0,0,0,0,135.484,193.675,-9.525",
      "0,0,57.15,0,135.484,193.675,-9.525",
      "0,50.8,67.7418,0,135.484,92.075,-9.525",
      "0,50.8,124.892,0,135.484,92.075,-9.525",
      "90,0,0,0,203.2,57.15,-78.3336",
      "90,-9.525,0,0,203.2,57.15,-78.3336",
      "90,50.8,67.7418,0,101.6,57.15,-78.3336",
      "90,41.275,67.7418,0,101.6,57.15,-78.3336"}},
    {"AR-BRSTD",
     {"0,0,0,0,67.7418",
      "90,0,0,67.7418,101.6,67.7418,-67.7418"}},
    {"AR-CONC",
     {"50,0,0,104.896,-149.807,19.05,-209.55",
      "355,0,0,-51.7604,187.258,15.24,-167.64",
      "100.451,15.182,-1.32825,145.557,-176.27,16.19,-178.09",
      "46.1842,0,50.8,157.343,-224.71,28.575,-314.325",
      "96.6356,22.5899,47.2965,218.335,-264.405,24.285,-267.135",
      "351.184,0,50.8,196.679,280.887,22.86,-251.46",
      "21,25.4,38.1,104.896,-149.807,19.05,-209.55",
      "326,25.4,38.1,-51.7604,187.258,15.24,-167.64",
      "71.4514,38.0345,29.5779,145.557,-176.27,16.19,-178.09",
      "37.5,0,0,53.9242,65.2018,0,-165.608,0,-170.18,0,-168.275",
      "7.5,0,0,79.3242,90.6018,0,-97.028,0,-161.798,0,-64.135",
      "-32.5,-56.642,0,117.434,68.0212,0,-63.5,0,-198.12,0,-262.89",
      "-42.5,-82.042,0,92.0344,118.821,0,-82.55,0,-131.572,0,-186.69"}},
    {"AR-HBONE",
     {"45,0,0,101.6,101.6,304.8,-101.6",
      "135,71.842,71.842,101.6,-101.6,304.8,-101.6"}},
    {"AR-PARQ1",
     {"90,0,0,304.8,304.8,304.8,-304.8",
      "90,50.8,0,304.8,304.8,304.8,-304.8",
      "90,101.6,0,304.8,304.8,304.8,-304.8",
      "90,152.4,0,304.8,304.8,304.8,-304.8",
      "90,203.2,0,304.8,304.8,304.8,-304.8",
      "90,254,0,304.8,304.8,304.8,-304.8",
      "90,304.8,0,304.8,304.8,304.8,-304.8",
      "0,0,304.8,304.8,-304.8,304.8,-304.8",
      "0,0,355.6,304.8,-304.8,304.8,-304.8",
      "0,0,406.4,304.8,-304.8,304.8,-304.8",
      "0,0,457.2,304.8,-304.8,304.8,-304.8",
      "0,0,508,304.8,-304.8,304.8,-304.8",
      "0,0,558.8,304.8,-304.8,304.8,-304.8",
      "0,0,609.6,304.8,-304.8,304.8,-304.8"}},
    {"AR-RROOF",
     {"0,0,0,55.88,25.4,381,-50.8,127,-25.4",
      "0,33.782,12.7,-25.4,33.782,76.2,-8.382,152.4,-19.05",
      "0,12.7,21.59,132.08,17.018,203.2,-35.56,101.6,-25.4"}},
    {"AR-RSHKE",
     {"0,0,0,647.7,304.8,152.4,-127,177.8,-76.2,228.6,-101.6",
      "0,152.4,12.7,647.7,304.8,127,-482.6,101.6,-152.4",
      "0,457.2,-19.05,647.7,304.8,76.2,-787.4",
      "90,0,0,304.8,215.9,292.1,-927.1",
      "90,152.4,0,304.8,215.9,285.75,-933.45",
      "90,279.4,0,304.8,215.9,266.7,-952.5",
      "90,457.2,-19.05,304.8,215.9,292.1,-927.1",
      "90,533.4,-19.05,304.8,215.9,292.1,-927.1",
      "90,762,0,304.8,215.9,279.4,-939.8"}},
    {"AR-SAND",
     {"37.5,0,0,28.5242,39.8018,0,-38.608,0,-43.18,0,-41.275",
      "7.5,0,0,53.9242,65.2018,0,-20.828,0,-34.798,0,-13.335",
      "-32.5,-31.242,0,66.6344,42.6212,0,-12.7,0,-45.72,0,-59.69",
      "-42.5,-31.242,0,41.2344,68.0212,0,-6.35,0,-29.972,0,-34.29"}},
    {"BOX",
     {"90,0,0,0,25.4",
      "90,6.35,0,0,25.4",
      "0,0,0,0,25.4,-6.35,6.35",
      "0,0,6.35,0,25.4,-6.35,6.35",
      "0,0,12.7,0,25.4,6.35,-6.35",
      "0,0,19.05,0,25.4,6.35,-6.35",
      "90,12.7,0,0,25.4,6.35,-6.35",
      "90,19.05,0,0,25.4,6.35,-6.35"}},
    {"BRASS",
     {"0,0,0,0,6.35",
      "0,0,3.175,0,6.35,3.175,-1.5875"}},
    {"BRICK",
     {"0,0,0,0,6.35",
      "90,0,0,0,12.7,6.35,-6.35",
      "90,6.35,0,0,12.7,-6.35,6.35"}},
    {"BRSTONE",
     {"0,0,0,0,8.382",
      "90,22.86,0,8.382,12.7,8.382,-8.382",
      "90,20.32,0,8.382,12.7,8.382,-8.382",
      "0,22.86,1.397,12.7,8.382,-22.86,2.54",
      "0,22.86,2.794,12.7,8.382,-22.86,2.54",
      "0,22.86,4.191,12.7,8.382,-22.86,2.54",
      "0,22.86,5.588,12.7,8.382,-22.86,2.54",
      "0,22.86,6.985,12.7,8.382,-22.86,2.54"}},
    {"CLAY",
     {"0,0,0,0,4.7625",
      "0,0,0.79375,0,4.7625",
      "0,0,1.5875,0,4.7625",
      "0,0,3.175,0,4.7625,4.7625,-3.175"}},
    {"CORK",
     {"0,0,0,0,3.175",
      "135,1.5875,-1.5875,0,8.98026,4.49013,-4.49013",
      "135,2.38125,-1.5875,0,8.98026,4.49013,-4.49013",
      "135,3.175,-1.5875,0,8.98026,4.49013,-4.49013"}},
    {"CROSS",
     {"0,0,0,6.35,6.35,3.175,-9.525",
      "90,1.5875,-1.5875,6.35,6.35,3.175,-9.525"}},
    {"DASH",
     {"0,0,0,3.175,3.175,3.175,-3.175"}},
    {"DOLMIT",
     {"0,0,0,0,6.35",
      "45,0,0,0,17.9605,8.98026,-17.9605"}},
    {"DOTS",
     {"0,0,0,0.79375,1.5875,0,-1.5875"}},
    {"EARTH",
     {"0,0,0,6.35,6.35,6.35,-6.35",
      "0,0,2.38125,6.35,6.35,6.35,-6.35",
      "0,0,4.7625,6.35,6.35,6.35,-6.35",
      "90,0.79375,5.55625,6.35,6.35,6.35,-6.35",
      "90,3.175,5.55625,6.35,6.35,6.35,-6.35",
      "90,5.55625,5.55625,6.35,6.35,6.35,-6.35"}},
    {"ESCHER",
     {"60,0,0,-15.24,26.3965,27.94,-2.54",
      "180,0,0,-15.24,26.3965,27.94,-2.54",
      "300,0,0,15.24,26.3965,27.94,-2.54",
      "60,2.54,0,-15.24,26.3965,5.08,-25.4",
      "300,2.54,0,15.24,26.3965,5.08,-25.4",
      "60,-1.27,2.1997,-15.24,26.3965,5.08,-25.4",
      "180,-1.27,2.1997,-15.24,26.3965,5.08,-25.4",
      "300,-1.27,-2.1997,15.24,26.3965,5.08,-25.4",
      "180,-1.27,-2.1997,-15.24,26.3965,5.08,-25.4",
      "60,-10.16,0,-15.24,26.3965,5.08,-25.4",
      "300,-10.16,0,15.24,26.3965,5.08,-25.4",
      "60,5.08,-8.79882,-15.24,26.3965,5.08,-25.4",
      "180,5.08,-8.79882,-15.24,26.3965,5.08,-25.4",
      "300,5.08,8.79882,15.24,26.3965,5.08,-25.4",
      "180,5.08,8.79882,-15.24,26.3965,5.08,-25.4",
      "0,5.08,4.39941,-15.24,26.3965,17.78,-12.7",
      "0,5.08,-4.39941,-15.24,26.3965,17.78,-12.7",
      "120,1.27,6.59911,15.24,26.3965,17.78,-12.7",
      "120,-6.35,2.1997,15.24,26.3965,17.78,-12.7",
      "240,-6.35,-2.1997,15.24,26.3965,17.78,-12.7",
      "240,1.27,-6.59911,15.24,26.3965,17.78,-12.7"}},
    {"FLEX",
     {"0,0,0,0,6.35,6.35,-6.35",
      "45,6.35,0,4.49013,4.49013,1.5875,-5.80526,1.5875,-8.98026"}},
    {"GRASS",
     {"90,0,0,17.9605,17.9605,4.7625,-31.1585",
      "45,0,0,0,25.4,4.7625,-20.6375",
      "135,0,0,0,25.4,4.7625,-20.6375"}},
    {"GRATE",
     {"0,0,0,0,0.79375",
      "90,0,0,0,3.175"}},
    {"HEX",
     {"0,0,0,0,5.49926,3.175,-6.35",
      "120,0,0,0,5.49926,3.175,-6.35",
      "60,3.175,0,0,5.49926,3.175,-6.35"}},
    {"HONEY",
     {"0,0,0,4.7625,2.74963,3.175,-6.35",
      "120,0,0,4.7625,2.74963,3.175,-6.35",
      "60,0,0,4.7625,2.74963,-6.35,3.175"}},
    {"HOUND",
     {"0,0,0,6.35,1.5875,25.4,-12.7",
      "90,0,0,-6.35,1.5875,25.4,-12.7"}},
    {"INSUL",
     {"0,0,0,0,9.525",
      "0,0,3.175,0,9.525,3.175,-3.175",
      "0,0,6.35,0,9.525,3.175,-3.175"}},
    {"LINE",
     {"0,0,0,0,3.175"}},
    {"MUDST",
     {"0,0,0,12.7,6.35,6.35,-6.35,0,-6.35,0,-6.35"}},
    {"NET",
     {"0,0,0,0,3.175",
      "90,0,0,0,3.175"}},
    {"NET3",
     {"0,0,0,0,3.175",
      "60,0,0,0,3.175",
      "120,0,0,0,3.175"}},
    {"PLAST",
     {"0,0,0,0,6.35",
      "0,0,0.79375,0,6.35",
      "0,0,1.5875,0,6.35"}},
    {"PLASTI",
     {"0,0,0,0,6.35",
      "0,0,0.79375,0,6.35",
      "0,0,1.5875,0,6.35",
      "0,0,3.96875,0,6.35"}},
    {"SACNCR",
     {"45,0,0,0,2.38125",
      "45,1.6838,0,0,2.38125,0,-2.38125"}},
    {"SQUARE",
     {"0,0,0,0,3.175,3.175,-3.175",
      "90,0,0,0,3.175,3.175,-3.175"}},
    {"STARS",
     {"0,0,0,0,5.49926,3.175,-3.175",
      "60,0,0,0,5.49926,3.175,-3.175",
      "120,1.5875,2.74963,0,5.49926,3.175,-3.175"}},
    {"STEEL",
     {"45,0,0,0,3.175",
      "45,0,1.5875,0,3.175"}},
    {"SWAMP",
     {"0,0,0,12.7,21.997,3.175,-22.225",
      "90,1.5875,0,21.997,12.7,1.5875,-42.4066",
      "90,1.98438,0,21.997,12.7,1.27,-42.7241",
      "90,1.19062,0,21.997,12.7,1.27,-42.7241",
      "60,2.38125,0,12.7,21.997,1.016,-24.384",
      "120,0.79375,0,12.7,21.997,1.016,-24.384"}},
    {"TRANS",
     {"0,0,0,0,6.35",
      "0,0,3.175,0,6.35,3.175,-3.175"}},
    {"TRIANG",
     {"60,0,0,4.7625,8.24889,4.7625,-4.7625",
      "120,0,0,4.7625,8.24889,4.7625,-4.7625",
      "0,-2.38125,4.12445,4.7625,8.24889,4.7625,-4.7625"}},
    {"ZIGZAG",
     {"0,0,0,3.175,3.175,3.175,-3.175",
      "90,3.175,0,3.175,3.175,3.175,-3.175"}},
  };
  // clang-format on
  return Table;
}

}  // namespace

// Runs from the constructor, and a further call puts in just the patterns whose names are missing
// from the list.
void TVxHatchPatterns::AddBuiltinPatterns() {
  for (const TBuiltinPattern& B : BuiltinPatterns()) {
    // A pattern already present under this name, in any case, is kept as it is and not replaced by
    // the built-in one.
    if (IndexOfName(B.Name) >= 0) continue;
    auto Pattern = std::make_unique<TVxHatchPattern>(B.Name, std::string());
    // The lines are added before the pattern enters the library, so it is complete by then. A text
    // that does not parse drops that line and not the whole pattern.
    for (const char* Text : B.Lines)
      if (auto Line = PatternLineFromText(Text)) Pattern->PatternLines()->Add(std::move(Line));
    // No name check is asked for, because the test at the top of the loop has already made it.
    AddPattern(Pattern, false);
  }
}
