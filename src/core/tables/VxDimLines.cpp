/*
 * Implements the base of the dimension style groups, the lines group and the arrows group,
 * together with arrowhead names and two helpers that edit raw XML attribute text. A setter checks
 * its value, asks BeforeModify, stores and then calls AfterModify, so a refused or unchanged value
 * is not announced. Changes made directly on an owned colour or line type arrive through
 * PartChanging and PartChanged and are passed on under the name the group gives that part. Copying
 * and loading write the plain fields directly, without those two calls. The binary readers depend
 * on the exact write order of their SaveToStream and reject bad enumeration values, whereas the
 * XML readers look values up by name and replace bad ones.
 */
#include "VxDimLines.h"

#include <cmath>
#include <stdexcept>

#include "VxHeldValues.h"
#include "VxDimStyles.h"
#include "VxDocument.h"
#include "VxStrings.h"
#include "VxError.h"
#include "VxGeoText.h"
#include "VxNonFinite.h"
#include "VxNumbers.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

// Indexed directly by the numeric value of TVxDimArrowKind, so the order must follow the
// enumeration: entry 0 is dakClosedFilled, entry 5 dakOblique and entry 19 dakNone. A new kind
// needs its name at the same position, and ArrowInRange has to cover it.
const char* const ArrowNames[] = {
    "ClosedFilled", "ClosedBlank", "Closed",     "Dot",         "ArchTick", "Oblique",  "Open",
    "Origin",       "Origin2",     "Open90",     "Open30",      "DotSmall", "DotBlank", "Small",
    "BoxBlank",     "BoxFilled",   "DatumBlank", "DatumFilled", "Integral", "None"};

// Takes a plain integer, as the range checks below do, so that a number from a file can be tested
// before it is cast to its enumeration.
bool WeightInRange(int32_t W) { return W >= -3 && W <= 255; }
bool ArrowInRange(int32_t V) { return V >= dakClosedFilled && V <= dakNone; }
bool CenterInRange(int32_t V) { return V >= ckCenterNone && V <= ckCenterLine; }
bool SymbolInRange(int32_t V) { return V >= spSymNone && V <= spSymAbove; }

bool IsBlankChar(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

// One attribute of an attribute text, found whatever blanks surround "=".
struct TLooseSpan {
  // Offsets into the scanned text, with each end one past the last character. End lies behind the
  // closing quote, while the value offsets leave both quotes out.
  size_t Begin = 0, End = 0;            // the whole pair
  size_t ValueBegin = 0, ValueEnd = 0;  // the escaped value
};

// Walks the text pair by pair instead of searching for the name, so a name that occurs inside
// another attribute's quoted value is not taken for a key. For the text ArrowFirst ="3" and the
// name "ArrowFirst " the key is trimmed, the word ends at 10, the equals sign is found at 11, and
// the span becomes 0 to 15 with the value at 13 to 14.
bool ScanLoose(std::string_view Text, std::string_view Name, TLooseSpan& Span) {
  const std::string Key = vxtext::Trim(Name);
  size_t P = 0;
  const size_t N = Text.size();
  while (P < N) {
    while (P < N && IsBlankChar(Text[P])) ++P;
    if (P >= N) break;
    size_t Begin = P;
    while (P < N && !IsBlankChar(Text[P]) && Text[P] != '=' && Text[P] != '"' && Text[P] != '\'')
      ++P;
    std::string_view Word = Text.substr(Begin, P - Begin);
    size_t Q = P;
    while (Q < N && IsBlankChar(Text[Q])) ++Q;
    if (Q >= N || Text[Q] != '=') {
      // Not a pair: go on after the word (or the stray character).
      P = P == Begin ? P + 1 : P;
      // P has moved in either case: a word was consumed, or the step of one passed a character
      // such as a lone quote that yields an empty word. Without that step the loop would stay on
      // the quote forever.
      continue;
    }
    ++Q;
    while (Q < N && IsBlankChar(Text[Q])) ++Q;
    if (Q >= N || (Text[Q] != '"' && Text[Q] != '\'')) {
      // An unquoted value is not accepted. The scan resumes at the value itself, so in A=5 B="1"
      // the 5 is read as a word without an equals sign and B is still found.
      P = Q;
      continue;
    }
    char Quote = Text[Q];
    size_t Close = Text.find(Quote, Q + 1);
    // Without a closing quote there is no telling where the next pair begins, so the search ends
    // as not found.
    if (Close == std::string_view::npos) return false;
    // The first match wins. An equals sign with no word before it gives an empty Word, whose value
    // is skipped and never matched, even by an empty name.
    if (!Word.empty() && vxtext::SameText(Word, Key)) {
      Span.Begin = Begin;
      Span.End = Close + 1;
      Span.ValueBegin = Q + 1;
      Span.ValueEnd = Close;
      return true;
    }
    // Continuing behind the closing quote skips the value as a whole, including blanks and equals
    // signs in it.
    P = Close + 1;
  }
  return false;
}

}  // namespace

std::string DimArrowKindToName(TVxDimArrowKind Kind, bool EmptyForDefault) {
  int32_t K = Kind;
  // Keeps the table index valid: the enumeration is stored in a byte, so a cast can produce kinds
  // from 20 to 255.
  if (!ArrowInRange(K)) return std::string();
  if (EmptyForDefault && Kind == dakClosedFilled) return std::string();
  return ArrowNames[K];
}

// dakDot gives "_Dot" and dakNone gives "_None", but dakClosedFilled gives an empty text, because
// it is asked for as the default. An empty result therefore means either the default arrowhead or
// a kind out of range.
std::string DimArrowBlockName(TVxDimArrowKind Kind) {
  std::string Name = DimArrowKindToName(Kind, true);
  return Name.empty() ? Name : "_" + Name;
}

namespace vxdim {

// Value is written only on success, so a caller can preset it with a default. The text found is
// unescaped here, the counterpart of the escaping in SetLooseAttribute.
bool FindLooseAttribute(const TVxXmlNode* Node, const std::string& Name, std::string& Value) {
  if (!Node) return false;
  TLooseSpan Span;
  std::string_view Text = Node->Attributes();
  if (!ScanLoose(Text, Name, Span)) return false;
  Value = UnescapeXmlText(Text.substr(Span.ValueBegin, Span.ValueEnd - Span.ValueBegin));
  return true;
}

// Works on a copy of the attribute text and hands the whole text back. The key "ArrowFirst " with
// the value 3 is written as ArrowFirst ="3", and it replaces an existing ArrowFirst="1" in place,
// so the node does not end up with both spellings.
void SetLooseAttribute(TVxXmlNode* Node, const std::string& Key, const std::string& Value) {
  if (!Node) return;
  std::string Text = Node->Attributes();
  TLooseSpan Span;
  std::string Pair = Key + "=\"" + EscapeXmlText(Value) + "\"";
  if (ScanLoose(Text, Key, Span)) {
    Text.replace(Span.Begin, Span.End - Span.Begin, Pair);
  } else {
    // A blank must separate the new pair from the one before it; an empty text gets none.
    if (!Text.empty() && Text.back() != ' ') Text += ' ';
    Text += Pair;
  }
  Node->SetAttributes(Text);
}

}  // namespace vxdim

// ---------------------------------------------------------------------------
// TVxDimProp

TVxDimProp::~TVxDimProp() = default;

// Needs the parts to exist already and must be called from the constructor of the class that
// overrides PartCount and PartAt. Called from the base constructor, the virtual calls would reach
// the versions here and find no parts.
void TVxDimProp::AdoptParts() {
  for (int32_t I = 0; I < PartCount(); ++I) {
    TVxObject* Part = PartAt(I);
    Part->SetOwner(this);
    Part->SetRelayToOwner(true);
  }
}

// Compares by address, so two parts with equal values keep their own names. An object that is not
// a part gives nullptr, which both callers below treat as nothing to announce.
const char* TVxDimProp::NameOfPart(const TVxObject* Part) const {
  for (int32_t I = 0; I < PartCount(); ++I)
    if (PartAt(I) == Part) return PartNameAt(I);
  return nullptr;
}

// The name of the property inside the part is dropped: whatever changes within the extension line
// colour, the owner is asked about "ExtColor". An object that is not a part is let through without
// asking.
bool TVxDimProp::PartChanging(TVxObject* Part, const std::string&) {
  const char* Name = NameOfPart(Part);
  return !Name || BeforeModify(Name);
}

void TVxDimProp::PartChanged(TVxObject* Part, const std::string&) {
  if (const char* Name = NameOfPart(Part)) AfterModify(Name);
}

// Passes the object's present document back with the flag off, so only the registration changes
// and not the document it belongs to.
void TVxDimProp::KeepUnregistered(TVxObject* Obj) {
  if (Obj && Obj->IsDocRegister()) Obj->SetDocument(Obj->GetDocument(), false);
}

void TVxDimProp::KeepPartsUnregistered() {
  KeepUnregistered(this);
  for (int32_t I = 0; I < PartCount(); ++I) KeepUnregistered(PartAt(I));
}

// Only a TVxDimStyle owner is told; with another owner, or none, this does nothing. Both stream
// readers call it as their last step, so the style sees the finished values. The XML readers do
// not call it.
void TVxDimProp::Reloaded() {
  if (auto* Style = dynamic_cast<TVxDimStyle*>(Owner())) Style->GroupReloaded();
}

// Hands false to the parts whatever flag the group itself was given, which keeps them unregistered
// when the group moves to another document.
void TVxDimProp::DocumentChanged(TVxDocument* ADocument, bool) {
  for (int32_t I = 0; I < PartCount(); ++I) PartAt(I)->SetDocument(ADocument, false);
}

// ---------------------------------------------------------------------------
// TVxDimLinesProp

TVxDimLinesProp::TVxDimLinesProp()
    : FColor(std::make_unique<TVxColor>()),
      FLineType(std::make_unique<TVxLineType>()),
      FExtColor(std::make_unique<TVxColor>()),
      FExtLineType1(std::make_unique<TVxLineType>()),
      FExtLineType2(std::make_unique<TVxLineType>()) {
  // The defaults are set before AdoptParts, while the parts have no owner yet, so they do not
  // reach the group as changes.
  for (TVxColor* C : {FColor.get(), FExtColor.get()}) C->SetByKind(bkByBlock);
  for (TVxLineType* L : {FLineType.get(), FExtLineType1.get(), FExtLineType2.get()}) {
    L->SetByKind(bkByBlock);
    L->SetName("ByBlock");
  }
  AdoptParts();
}

TVxDimLinesProp::~TVxDimLinesProp() = default;

// The indexes must agree with the names in PartNameAt and with the count of 5 in PartCount, since
// the base pairs part and name by index alone.
TVxObject* TVxDimLinesProp::PartAt(int32_t Index) const {
  switch (Index) {
    case 0: return FColor.get();
    case 1: return FLineType.get();
    case 2: return FExtColor.get();
    case 3: return FExtLineType1.get();
    case 4: return FExtLineType2.get();
    default: return nullptr;
  }
}

const char* TVxDimLinesProp::PartNameAt(int32_t Index) const {
  static const char* const Names[] = {"Color", "LineType", "ExtColor", "ExtLineType1",
                                      "ExtLineType2"};
  return Index >= 0 && Index < 5 ? Names[Index] : "";
}

// Copies into the group's own object, so pointers handed out by the getters stay valid and the
// caller keeps Value. Unlike the setters of plain fields it does not compare contents: an equal
// colour from another object is still announced.
void TVxDimLinesProp::AssignColor(TVxColor* Own, TVxColor* Value, const char* Name) {
  if (!Value || Value == Own || !BeforeModify(Name)) return;
  Own->Assign(Value);
  AfterModify(Name);
}

void TVxDimLinesProp::AssignLineType(TVxLineType* Own, TVxLineType* Value, const char* Name) {
  if (!Value || Value == Own || !BeforeModify(Name)) return;
  Own->Assign(Value);
  AfterModify(Name);
}

// The negated comparison also turns away NaN, which a test for Value < 0 would let through.
// BeforeModify stands last because it should be asked only about a change that will really be
// stored.
void TVxDimLinesProp::SetDistance(double& Field, double Value, const char* Name) {
  if (!(Value >= 0) || Value == Field || !BeforeModify(Name)) return;
  Field = Value;
  AfterModify(Name);
}

void TVxDimLinesProp::SetFlag(bool& Field, bool Value, const char* Name) {
  if (Value == Field || !BeforeModify(Name)) return;
  Field = Value;
  AfterModify(Name);
}

void TVxDimLinesProp::SetWeight(TVxLineWeight& Field, TVxLineWeight Value, const char* Name) {
  if (Value == Field || !WeightInRange(Value) || !BeforeModify(Name)) return;
  Field = Value;
  AfterModify(Name);
}

void TVxDimLinesProp::SetColor(TVxColor* Value) { AssignColor(FColor.get(), Value, "Color"); }
void TVxDimLinesProp::SetLineType(TVxLineType* Value) {
  AssignLineType(FLineType.get(), Value, "LineType");
}
void TVxDimLinesProp::SetExtColor(TVxColor* Value) {
  AssignColor(FExtColor.get(), Value, "ExtColor");
}
void TVxDimLinesProp::SetExtLineType1(TVxLineType* Value) {
  AssignLineType(FExtLineType1.get(), Value, "ExtLineType1");
}
void TVxDimLinesProp::SetExtLineType2(TVxLineType* Value) {
  AssignLineType(FExtLineType2.get(), Value, "ExtLineType2");
}
void TVxDimLinesProp::SetLineWeight(TVxLineWeight Value) {
  SetWeight(FLineWeight, Value, "LineWeight");
}
void TVxDimLinesProp::SetExtLineWeight(TVxLineWeight Value) {
  SetWeight(FExtLineWeight, Value, "ExtLineWeight");
}
// The property system passes a plain int, so the range is tested before the cast. A value such as
// 300 is ignored and leaves the weight as it was.
void TVxDimLinesProp::SetLineWeightInt(int Value) {
  if (WeightInRange(Value)) SetLineWeight(static_cast<TVxLineWeight>(Value));
}
void TVxDimLinesProp::SetExtLineWeightInt(int Value) {
  if (WeightInRange(Value)) SetExtLineWeight(static_cast<TVxLineWeight>(Value));
}
void TVxDimLinesProp::SetSuppressLine1(bool Value) {
  SetFlag(FSuppressLine1, Value, "SuppressLine1");
}
void TVxDimLinesProp::SetSuppressLine2(bool Value) {
  SetFlag(FSuppressLine2, Value, "SuppressLine2");
}
void TVxDimLinesProp::SetExtSuppressLine1(bool Value) {
  SetFlag(FExtSuppressLine1, Value, "ExtSuppressLine1");
}
void TVxDimLinesProp::SetExtSuppressLine2(bool Value) {
  SetFlag(FExtSuppressLine2, Value, "ExtSuppressLine2");
}
void TVxDimLinesProp::SetExtBeyondTicks(double Value) {
  SetDistance(FExtBeyondTicks, Value, "ExtBeyondTicks");
}
void TVxDimLinesProp::SetBaselineSpacing(double Value) {
  SetDistance(FBaselineSpacing, Value, "BaselineSpacing");
}
void TVxDimLinesProp::SetExtBeyondDimLines(double Value) {
  SetDistance(FExtBeyondDimLines, Value, "ExtBeyondDimLines");
}
void TVxDimLinesProp::SetExtOriginOffset(double Value) {
  SetDistance(FExtOriginOffset, Value, "ExtOriginOffset");
}

// The parts are copied by value into the group's own objects, so the two groups share nothing
// afterwards. The base copy runs before the type test, so a source of another class still passes
// through it. A new field has to be added here as well as in the four save and load methods.
void TVxDimLinesProp::CopyFrom(const TVxObject* Source) {
  TVxDimProp::CopyFrom(Source);
  auto* S = dynamic_cast<const TVxDimLinesProp*>(Source);
  if (!S || S == this) return;
  FColor->Assign(S->FColor.get());
  FLineType->Assign(S->FLineType.get());
  FLineWeight = S->FLineWeight;
  FExtBeyondTicks = S->FExtBeyondTicks;
  FBaselineSpacing = S->FBaselineSpacing;
  FSuppressLine1 = S->FSuppressLine1;
  FSuppressLine2 = S->FSuppressLine2;
  FExtColor->Assign(S->FExtColor.get());
  FExtLineType1->Assign(S->FExtLineType1.get());
  FExtLineType2->Assign(S->FExtLineType2.get());
  FExtLineWeight = S->FExtLineWeight;
  FExtSuppressLine1 = S->FExtSuppressLine1;
  FExtSuppressLine2 = S->FExtSuppressLine2;
  FExtBeyondDimLines = S->FExtBeyondDimLines;
  FExtOriginOffset = S->FExtOriginOffset;
}

// The order of these writes is the record format, and LoadFromStream has to read in the same
// order. Apart from the base and the parts the record takes 44 bytes: two integers of 4, four
// doubles of 8 and four flags of 1, as counted in MinRecordSize.
void TVxDimLinesProp::SaveToStream(TStream& Stream) const {
  TVxDimProp::SaveToStream(Stream);
  FColor->SaveToStream(Stream);
  FLineType->SaveToStream(Stream);
  StreamWriteInteger(Stream, FLineWeight);
  StreamWriteDouble(Stream, FExtBeyondTicks);
  StreamWriteDouble(Stream, FBaselineSpacing);
  StreamWriteBoolean(Stream, FSuppressLine1);
  StreamWriteBoolean(Stream, FSuppressLine2);
  FExtColor->SaveToStream(Stream);
  FExtLineType1->SaveToStream(Stream);
  FExtLineType2->SaveToStream(Stream);
  StreamWriteInteger(Stream, FExtLineWeight);
  StreamWriteBoolean(Stream, FExtSuppressLine1);
  StreamWriteBoolean(Stream, FExtSuppressLine2);
  StreamWriteDouble(Stream, FExtBeyondDimLines);
  StreamWriteDouble(Stream, FExtOriginOffset);
}

void TVxDimLinesProp::LoadFromStream(TStream& Stream) {
  // A weight outside -3 to 255 ends the load with an exception, whereas the XML reader turns it
  // into lwByBlock and goes on.
  auto ReadWeight = [&Stream]() {
    int32_t W = StreamReadInteger(Stream);
    if (!WeightInRange(W)) throw EVxError("Invalid line weight");
    return static_cast<TVxLineWeight>(W);
  };
  TVxDimProp::LoadFromStream(Stream);
  FColor->LoadFromStream(Stream);
  FLineType->LoadFromStream(Stream);
  FLineWeight = ReadWeight();
  FExtBeyondTicks = VxReadHeldDouble(Stream, 1.25);
  FBaselineSpacing = VxReadHeldDouble(Stream, 3.75);
  FSuppressLine1 = StreamReadBoolean(Stream);
  FSuppressLine2 = StreamReadBoolean(Stream);
  FExtColor->LoadFromStream(Stream);
  FExtLineType1->LoadFromStream(Stream);
  FExtLineType2->LoadFromStream(Stream);
  FExtLineWeight = ReadWeight();
  FExtSuppressLine1 = StreamReadBoolean(Stream);
  FExtSuppressLine2 = StreamReadBoolean(Stream);
  FExtBeyondDimLines = VxReadHeldDouble(Stream, 1.25);
  FExtOriginOffset = VxReadHeldDouble(Stream, 0.625);
  // Has to come after all the parts are read, because a part's record can bring back a
  // registration flag.
  KeepPartsUnregistered();
  Reloaded();
}

// Each part goes into a child node of its own and the plain values become attributes. The child
// names are the same as those in PartNameAt, and LoadFromXml looks them up literally.
void TVxDimLinesProp::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxDimProp::SaveToXml(Node, Name);
  FColor->SaveToXml(Node->AddChild(), "Color");
  FLineType->SaveToXml(Node->AddChild(), "LineType");
  FExtColor->SaveToXml(Node->AddChild(), "ExtColor");
  FExtLineType1->SaveToXml(Node->AddChild(), "ExtLineType1");
  FExtLineType2->SaveToXml(Node->AddChild(), "ExtLineType2");
  Node->SetAttribute("LineWeight", IntToStr(FLineWeight));
  Node->SetAttribute("ExtBeyondTicks", RealToText(FExtBeyondTicks));
  Node->SetAttribute("BaselineSpacing", RealToText(FBaselineSpacing));
  Node->SetAttribute("SuppressLine1", vxstyles::BoolToStr(FSuppressLine1));
  Node->SetAttribute("SuppressLine2", vxstyles::BoolToStr(FSuppressLine2));
  Node->SetAttribute("ExtLineWeight", IntToStr(FExtLineWeight));
  Node->SetAttribute("ExtSuppressLine1", vxstyles::BoolToStr(FExtSuppressLine1));
  Node->SetAttribute("ExtSuppressLine2", vxstyles::BoolToStr(FExtSuppressLine2));
  Node->SetAttribute("ExtBeyondDimLines", RealToText(FExtBeyondDimLines));
  Node->SetAttribute("ExtOriginOffset", RealToText(FExtOriginOffset));
}

// A missing child leaves that part as it is, while a missing attribute sets its field to the
// fallback given here. Reading into a group already in use therefore does not reset its colours
// and line types.
void TVxDimLinesProp::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxDimProp::LoadFromXml(Node);
  if (TVxXmlNode* C = Node->GetChildByName("Color")) FColor->LoadFromXml(C);
  if (TVxXmlNode* C = Node->GetChildByName("LineType")) FLineType->LoadFromXml(C);
  if (TVxXmlNode* C = Node->GetChildByName("ExtColor")) FExtColor->LoadFromXml(C);
  if (TVxXmlNode* C = Node->GetChildByName("ExtLineType1")) FExtLineType1->LoadFromXml(C);
  if (TVxXmlNode* C = Node->GetChildByName("ExtLineType2")) FExtLineType2->LoadFromXml(C);
  auto Weight = [Node](const char* Key) {
    int32_t W = vxstyles::IntAttr(Node, Key, lwByBlock);
    return static_cast<TVxLineWeight>(WeightInRange(W) ? W : lwByBlock);
  };
  FLineWeight = Weight("LineWeight");
  FExtBeyondTicks = vxstyles::FloatAttr(Node, "ExtBeyondTicks", 1.25);
  FBaselineSpacing = vxstyles::FloatAttr(Node, "BaselineSpacing", 3.75);
  FSuppressLine1 = vxstyles::BoolAttr(Node, "SuppressLine1", false);
  FSuppressLine2 = vxstyles::BoolAttr(Node, "SuppressLine2", false);
  FExtLineWeight = Weight("ExtLineWeight");
  FExtSuppressLine1 = vxstyles::BoolAttr(Node, "ExtSuppressLine1", false);
  FExtSuppressLine2 = vxstyles::BoolAttr(Node, "ExtSuppressLine2", false);
  FExtBeyondDimLines = vxstyles::FloatAttr(Node, "ExtBeyondDimLines", 1.25);
  FExtOriginOffset = vxstyles::FloatAttr(Node, "ExtOriginOffset", 0.625);
  KeepPartsUnregistered();
}

// ---------------------------------------------------------------------------
// TVxDimSymbolArrowsProp

void TVxDimSymbolArrowsProp::SetArrow(TVxDimArrowKind& Field, TVxDimArrowKind Value,
                                      const char* Name) {
  // The range check matters beyond this object: a stored kind of 20 would be written by
  // SaveToStream, and LoadFromStream would then refuse the whole record.
  if (Value == Field || !ArrowInRange(Value) || !BeforeModify(Name)) return;
  Field = Value;
  AfterModify(Name);
}

void TVxDimSymbolArrowsProp::SetSize(double& Field, double Value, const char* Name) {
  // Stricter than SetDistance in the lines group: zero is refused too, and so is NaN, because the
  // comparison is negated.
  if (!(Value > 0) || Value == Field || !BeforeModify(Name)) return;
  Field = Value;
  AfterModify(Name);
}

void TVxDimSymbolArrowsProp::SetArrowFirst(TVxDimArrowKind Value) {
  SetArrow(FArrowFirst, Value, "ArrowFirst");
}
void TVxDimSymbolArrowsProp::SetArrowSecond(TVxDimArrowKind Value) {
  SetArrow(FArrowSecond, Value, "ArrowSecond");
}
void TVxDimSymbolArrowsProp::SetArrowLeader(TVxDimArrowKind Value) {
  SetArrow(FArrowLeader, Value, "ArrowLeader");
}
void TVxDimSymbolArrowsProp::SetArrowSize(double Value) { SetSize(FArrowSize, Value, "ArrowSize"); }
void TVxDimSymbolArrowsProp::SetMarkSize(double Value) { SetSize(FMarkSize, Value, "MarkSize"); }

void TVxDimSymbolArrowsProp::SetCenterMark(TVxDimCenterKind Value) {
  if (Value == FCenterMark || !CenterInRange(Value) || !BeforeModify("CenterMark")) return;
  FCenterMark = Value;
  AfterModify("CenterMark");
}

void TVxDimSymbolArrowsProp::SetArcLenSymbolPos(TVxSymbolPosition Value) {
  if (Value == FArcLenSymbolPos || !SymbolInRange(Value) || !BeforeModify("ArcLenSymbolPos"))
    return;
  FArcLenSymbolPos = Value;
  AfterModify("ArcLenSymbolPos");
}

// Includes the kept DXF pair, so a copied group gives back the same tick size and file arrow size
// as its source.
void TVxDimSymbolArrowsProp::CopyFrom(const TVxObject* Source) {
  TVxDimProp::CopyFrom(Source);
  auto* S = dynamic_cast<const TVxDimSymbolArrowsProp*>(Source);
  if (!S || S == this) return;
  FArrowFirst = S->FArrowFirst;
  FArrowSecond = S->FArrowSecond;
  FArrowLeader = S->FArrowLeader;
  FArrowSize = S->FArrowSize;
  FCenterMark = S->FCenterMark;
  FMarkSize = S->FMarkSize;
  FArcLenSymbolPos = S->FArcLenSymbolPos;
  FDxfTickSize = S->FDxfTickSize;
  FDxfArrowSize = S->FDxfArrowSize;
}

// The two values are kept together or not at all: a tick size of 1.25 with an arrow size of 0
// clears both. ArrowSize is not set here; the caller has to set it to twice the tick size for the
// pair to take effect.
void TVxDimSymbolArrowsProp::KeepDxfTicks(double TickSize, double FileArrowSize) {
  const bool Valid =
      TickSize > 0 && std::isfinite(TickSize) && FileArrowSize > 0 && std::isfinite(FileArrowSize);
  FDxfTickSize = Valid ? TickSize : 0;
  FDxfArrowSize = Valid ? FileArrowSize : 0;
}

double TVxDimSymbolArrowsProp::DxfTickSize() const {
  return FDxfTickSize > 0 && FArrowSize == 2 * FDxfTickSize ? FDxfTickSize : 0;
}

// After KeepDxfTicks(1.25, 3) with ArrowSize 2.5 this gives 3, the file's own size. Once ArrowSize
// becomes 4 the pair no longer applies and 4 is returned.
double TVxDimSymbolArrowsProp::DxfArrowSize() const {
  return DxfTickSize() > 0 ? FDxfArrowSize : FArrowSize;
}

// The three arrows take one byte each, while the centre mark and the symbol position are written
// as full integers although their enumerations fit in a byte. The reader relies on these widths.
void TVxDimSymbolArrowsProp::SaveToStream(TStream& Stream) const {
  TVxDimProp::SaveToStream(Stream);
  StreamWriteByte(Stream, FArrowFirst);
  StreamWriteByte(Stream, FArrowSecond);
  StreamWriteByte(Stream, FArrowLeader);
  StreamWriteDouble(Stream, FArrowSize);
  StreamWriteInteger(Stream, FCenterMark);
  StreamWriteDouble(Stream, FMarkSize);
  StreamWriteInteger(Stream, FArcLenSymbolPos);
}

// Everything after the base record is read into locals and checked before the first field is set,
// so a rejected record leaves this group's own fields unchanged. The kept DXF pair is not touched,
// and DxfTickSize compares it with the arrow size just loaded.
void TVxDimSymbolArrowsProp::LoadFromStream(TStream& Stream) {
  TVxDimProp::LoadFromStream(Stream);
  uint8_t First = StreamReadByte(Stream);
  uint8_t Second = StreamReadByte(Stream);
  uint8_t Leader = StreamReadByte(Stream);
  double ArrowSize = VxReadHeldDouble(Stream, 2.5);
  int32_t Center = StreamReadInteger(Stream);
  double MarkSize = VxReadHeldDouble(Stream, 2.5);
  int32_t Symbol = StreamReadInteger(Stream);
  if (!ArrowInRange(First) || !ArrowInRange(Second) || !ArrowInRange(Leader) ||
      !CenterInRange(Center) || !SymbolInRange(Symbol))
    throw EVxError("Invalid dimension arrows record");
  FArrowFirst = static_cast<TVxDimArrowKind>(First);
  FArrowSecond = static_cast<TVxDimArrowKind>(Second);
  FArrowLeader = static_cast<TVxDimArrowKind>(Leader);
  FArrowSize = ArrowSize;
  FCenterMark = static_cast<TVxDimCenterKind>(Center);
  FMarkSize = MarkSize;
  FArcLenSymbolPos = static_cast<TVxSymbolPosition>(Symbol);
  // This group has no parts, so only its own registration flag is taken off.
  KeepPartsUnregistered();
  Reloaded();
}

void TVxDimSymbolArrowsProp::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxDimProp::SaveToXml(Node, Name);
  // The key ends in a blank, so it goes through the loose helper, which also replaces the spelling
  // without the blank. The other keys hold no blanks and use SetAttribute.
  vxdim::SetLooseAttribute(Node, ArrowFirstKey, IntToStr(FArrowFirst));
  Node->SetAttribute("ArrowSecond", IntToStr(FArrowSecond));
  Node->SetAttribute("ArrowLeader", IntToStr(FArrowLeader));
  Node->SetAttribute("ArrowSize", RealToText(FArrowSize));
  Node->SetAttribute("CenterMark", IntToStr(FCenterMark));
  Node->SetAttribute("MarkSize", RealToText(FMarkSize));
  Node->SetAttribute("ArcLenSymbolPos", IntToStr(FArcLenSymbolPos));
}

void TVxDimSymbolArrowsProp::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxDimProp::LoadFromXml(Node);
  // Replaces a number outside its enumeration by 0, which stands for dakClosedFilled, ckCenterNone
  // or spSymNone depending on the field. An arrow value of 25, for example, is read as
  // dakClosedFilled.
  auto Enum = [](int32_t V, bool InRange) { return InRange ? V : 0; };
  int32_t First = 0;
  std::string Text;
  // The key with its blank, as written, or without it, as other XML tools
  // write the same attribute.
  if (vxdim::FindLooseAttribute(Node, ArrowFirstKey, Text) && !TryStrToInt(Text, First)) {
    // Sets the default again so that the result does not depend on what the failed conversion left
    // in First. A number beyond the range is also noted in the node's read context, while other
    // unreadable text just gives 0.
    First = 0;
    if (VxNumberPastRange(vxtext::TrimView(Text))) VxNoteValuePastRange(Node->ReadContext());
  }
  FArrowFirst = static_cast<TVxDimArrowKind>(Enum(First, ArrowInRange(First)));
  int32_t V = vxstyles::IntAttr(Node, "ArrowSecond", 0);
  FArrowSecond = static_cast<TVxDimArrowKind>(Enum(V, ArrowInRange(V)));
  V = vxstyles::IntAttr(Node, "ArrowLeader", 0);
  FArrowLeader = static_cast<TVxDimArrowKind>(Enum(V, ArrowInRange(V)));
  FArrowSize = vxstyles::FloatAttr(Node, "ArrowSize", 2.5);
  V = vxstyles::IntAttr(Node, "CenterMark", 0);
  FCenterMark = static_cast<TVxDimCenterKind>(Enum(V, CenterInRange(V)));
  FMarkSize = vxstyles::FloatAttr(Node, "MarkSize", 2.5);
  V = vxstyles::IntAttr(Node, "ArcLenSymbolPos", 0);
  FArcLenSymbolPos = static_cast<TVxSymbolPosition>(Enum(V, SymbolInRange(V)));
  KeepPartsUnregistered();
}
