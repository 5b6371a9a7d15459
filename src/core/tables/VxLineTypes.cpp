/*
 * Holds dash patterns as lists of single-precision numbers, reads a library of them from .lin text
 * and keeps the drawing's table of line types with its two scales. The library has to be read
 * before the table creates its default items, because some of these are copied from it. Library
 * entries stay in a list of their own; the table receives copies, at creation or later by name
 * through LoadLineType. Numbers from files are checked on the way in, so that patterns hold finite
 * elements and scales are positive.
 */
#include "VxLineTypes.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "VxHeldValues.h"
#include "VxCodec.h"
#include "VxColors.h"
#include "VxStrings.h"
#include "VxDocument.h"
#include "VxEntity.h"
#include "VxError.h"
#include "VxNonFinite.h"
#include "VxGeoText.h"
#include "VxNumbers.h"
#include "VxProgramFolder.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

// A .lin file larger than this is not a line-type library.
constexpr std::uintmax_t MaxLinFileSize = 16u * 1024u * 1024u;

// Splits at CR LF, CR or LF.
std::vector<std::string> SplitLines(const std::string& Text) {
  // CR LF counts as one break, and empty lines are kept: "a", CR LF, LF, "b" gives "a", "" and
  // "b". A break at the very end adds no empty last line.
  std::vector<std::string> Lines;
  size_t Start = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '\r' && Text[I] != '\n') continue;
    Lines.push_back(Text.substr(Start, I - Start));
    if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
    Start = I + 1;
  }
  if (Start < Text.size()) Lines.push_back(Text.substr(Start));
  return Lines;
}

// Gives one part more than there are separators, so "1,,2" yields "1", "" and "2", and an empty
// text yields one empty part. Callers that want no parts for an empty text must test for that
// first.
std::vector<std::string> SplitAt(const std::string& Text, char Sep) {
  std::vector<std::string> Parts;
  size_t Start = 0;
  for (;;) {
    size_t P = Text.find(Sep, Start);
    Parts.push_back(Text.substr(Start, P == std::string::npos ? std::string::npos : P - Start));
    if (P == std::string::npos) break;
    Start = P + 1;
  }
  return Parts;
}

// The numbers of a simple data line (after "A,"); False when the line holds
// anything but digits, blanks, ",", "-" and ".", or an element that is not
// a finite number.
bool ParsePattern(const std::string& Rest, TSingleDynArray& Pattern) {
  // This test also shuts out exponents and plus signs, so "1E3" is refused although it is a
  // number.
  for (char C : Rest)
    if (!((C >= '0' && C <= '9') || C == ' ' || C == ',' || C == '-' || C == '.')) return false;
  Pattern.clear();
  for (const std::string& Element : SplitAt(Rest, ',')) {
    double V = 0;
    if (!TryStrToFloat(vxtext::Trim(Element), V)) return false;
    float F = static_cast<float>(V);
    // Finiteness is tested after narrowing, because a plain number of 40 digits fits a double but
    // not a single. On failure Pattern may already hold the earlier elements, so the caller must
    // discard it.
    if (!std::isfinite(F)) return false;
    Pattern.push_back(F);
  }
  return true;
}

double PatternLength(const TSingleDynArray& Pattern) {
  double Sum = 0;
  // Gaps are negative, so a plain sum would cancel them against the dashes: 0.5, -0.25, 0, -0.25
  // has the length 1.
  for (float V : Pattern) Sum += std::fabs(static_cast<double>(V));
  return Sum;
}

bool FileExists(const std::filesystem::path& P) {
  // The overload with an error code reports a failed query as False instead of throwing.
  std::error_code Ec;
  return std::filesystem::is_regular_file(P, Ec);
}

}  // namespace

// ---------------------------------------------------------------------------
// TVxLineType

double TVxLineType::GetPatternLength() const { return PatternLength(FValue); }

bool TVxLineType::SameLineType(const TVxLineType* Other) const {
  // Only name and pattern count; comment and kind may differ. A null Other is never the same.
  return Other && Other->FName == FName && IsEqualSingles(Other->FValue, FValue);
}

void TVxLineType::SetByKind(TVxByKind Value) {
  if (Value == FByKind || !BeforeModify("ByKind")) return;
  FByKind = Value;
  AfterModify("ByKind");
}

void TVxLineType::SetName(const std::string& Value) {
  if (Value == FName || !BeforeModify("Name")) return;
  FName = Value;
  NameChanged();
  AfterModify("Name");
}

void TVxLineType::SetComment(const std::string& Value) {
  if (Value == FComment || !BeforeModify("Comment")) return;
  FComment = Value;
  AfterModify("Comment");
}

void TVxLineType::SetValue(const TSingleDynArray& Pattern) {
  // Unlike the other setters, this one does not compare with the old value, so setting an equal
  // pattern still notifies.
  if (!BeforeModify("Value")) return;
  FValue = Pattern;
  AfterModify("Value");
}

void TVxLineType::CopyFrom(const TVxObject* Source) {
  TVxTableItem::CopyFrom(Source);
  if (auto* S = dynamic_cast<const TVxLineType*>(Source)) {
    FName = S->FName;
    NameChanged();
    FComment = S->FComment;
    // The kind is copied too, so an owner that needs a fixed kind has to set it again after
    // copying, as TVxLayer::SetLineType does.
    FByKind = S->FByKind;
    FValue = S->FValue;
  }
}

void TVxLineType::SaveToStream(TStream& Stream) const {
  TVxTableItem::SaveToStream(Stream);
  // With empty strings and no elements, the record takes 5 bytes for the object, 1 for the kind
  // and 4 each for two string lengths and the count, which is the 18 of MinRecordSize.
  StreamWriteByte(Stream, FByKind);
  StreamWriteString(Stream, FName);
  StreamWriteString(Stream, FComment);
  StreamWriteInteger(Stream, static_cast<int32_t>(FValue.size()));
  for (float V : FValue) StreamWriteSingle(Stream, V);
}

void TVxLineType::LoadFromStream(TStream& Stream) {
  TVxTableItem::LoadFromStream(Stream);
  uint8_t Kind = StreamReadByte(Stream);
  if (Kind > bkByBlock) throw EVxError("Invalid line type record");
  std::string Name = StreamReadString(Stream);
  std::string Comment = StreamReadString(Stream);
  int32_t N = StreamReadInteger(Stream);
  // The count is checked against the bytes left before memory is reserved. Each element takes 4
  // bytes, so with 40 bytes left a count of 11 is refused.
  if (N < 0 || N > Stream.Remaining() / 4) throw EVxError("Stream read error");
  TSingleDynArray Pattern(static_cast<size_t>(N));
  // A dash or gap past the range is none.
  for (float& V : Pattern)
    V = static_cast<float>(VxHeldValue(Stream.ReadContext(), StreamReadSingle(Stream), 0));
  // The fields are set only after the whole record has been read, so an exception above leaves
  // kind, name, comment and pattern unchanged.
  FByKind = static_cast<TVxByKind>(Kind);
  FName = std::move(Name);
  NameChanged();
  FComment = std::move(Comment);
  FValue = std::move(Pattern);
}

void TVxLineType::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxTableItem::SaveToXml(Node, Name);
  Node->SetAttribute("ByKind", IntToStr(FByKind));
  Node->SetAttribute("Name", FName);
  Node->SetAttribute("Comment", FComment);
  std::string Value;
  for (size_t I = 0; I < FValue.size(); ++I) {
    if (I > 0) Value += ',';
    Value += SingleToText(FValue[I]);
  }
  Node->SetAttribute("Value", Value);
}

void TVxLineType::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxTableItem::LoadFromXml(Node);
  int32_t Kind = vxstyles::IntAttr(Node, "ByKind", 0);
  TSingleDynArray Pattern;
  std::string Value = Node->GetAttribute("Value");
  // Without this test an empty attribute would be split into one empty part and give a pattern of
  // one element instead of none.
  if (!vxtext::Trim(Value).empty()) {
    for (const std::string& Element : SplitAt(Value, ',')) {
      // A dash or gap past the range (of a single here) is none.
      double V = 0;
      try {
        V = StrToFloat(vxtext::Trim(Element));
      } catch (const EVxValueError&) {
        V = std::numeric_limits<double>::infinity();
      }
      Pattern.push_back(
          static_cast<float>(VxHeldValue(Node->ReadContext(), static_cast<float>(V), 0)));
    }
  }
  // An unknown kind becomes bkNone here, while the binary form rejects the record.
  FByKind = (Kind >= bkNone && Kind <= bkByBlock) ? static_cast<TVxByKind>(Kind) : bkNone;
  FName = Node->GetAttribute("Name");
  NameChanged();
  FComment = Node->GetAttribute("Comment");
  FValue = std::move(Pattern);
}

// ---------------------------------------------------------------------------
// The .lin reader

bool LoadLinFile(TVxDocument* Document, const std::string& FileName, TVxLineTypeList* List) {
  if (!List || FileName.empty()) return false;
  std::error_code Ec;
  std::filesystem::path Path(FileName);
  if (!std::filesystem::is_regular_file(Path, Ec)) return false;
  std::uintmax_t Size = std::filesystem::file_size(Path, Ec);
  // A size that cannot be read is treated like one that is too large: nothing is added, and the
  // result tells whether List already held entries.
  if (Ec || Size > MaxLinFileSize) return !List->empty();
  // Binary mode passes the line breaks through untouched; SplitLines handles all three forms.
  std::ifstream In(Path, std::ios::binary);
  if (!In) return !List->empty();
  std::ostringstream Buffer;
  Buffer << In.rdbuf();
  std::vector<std::string> Lines = SplitLines(AnsiToUtf8(Buffer.str()));

  size_t I = 0;
  while (I < Lines.size()) {
    std::string Header = vxtext::Trim(Lines[I]);
    // A header needs a data line after it, so one on the last line is skipped. Each mismatch moves
    // on by a single line, so in "*ONE", "*TWO,x", "A,1,-1" the second line still gets its turn as
    // a header.
    if (Header.empty() || Header[0] != '*' || I + 1 >= Lines.size()) {
      ++I;
      continue;
    }
    std::string Data = vxtext::Trim(Lines[I + 1]);
    if (Data.compare(0, 2, "A,") != 0) {
      ++I;
      continue;
    }
    TSingleDynArray Pattern;
    // Complex types, unreadable elements and patterns without length (which
    // could never be walked) are left out.
    if (!ParsePattern(Data.substr(2), Pattern) || PatternLength(Pattern) < DefaultEps) {
      ++I;
      continue;
    }
    auto LineType = std::make_unique<TVxLineType>();
    if (Document) LineType->SetDocument(Document, true);
    size_t Comma = Header.find(',');
    if (Comma == std::string::npos) {
      LineType->SetName(std::string());
      LineType->SetComment(Header);
    } else {
      // In "*DASHED,__ __" the comma is at position 7, so the name is the 6 characters after the
      // star, "DASHED", and the comment is "__ __".
      LineType->SetName(Header.substr(1, Comma - 1));
      LineType->SetComment(Header.substr(Comma + 1));
    }
    LineType->SetValue(Pattern);
    List->push_back(std::move(LineType));
    // Header and data line are both used up.
    I += 2;
  }
  return !List->empty();
}

std::string LineTypeLibraryFile() {
  std::filesystem::path Folder(VxProgramFolder());
  // The empty result makes LoadLinFile return at once, so the library stays empty.
  if (Folder.empty()) return std::string();
  if (FileExists(Folder / "acadiso.lin")) return (Folder / "acadiso.lin").string();
  if (FileExists(Folder / "Data" / "acadiso.lin"))
    return (Folder / "Data" / "acadiso.lin").string();
  return std::string();
}

// ---------------------------------------------------------------------------
// TVxLineTypes

TVxLineTypes::TVxLineTypes() : TVxLineTypes(LineTypeLibraryFile()) {}

TVxLineTypes::TVxLineTypes(const std::string& LibraryFile)
    : TVxTable<TVxLineType>(TVxTableLayout{3, 3, 3, true}) {
  // The result is not needed: without a usable file the library is empty and the table starts with
  // its three fixed types. The null document keeps library entries out of any drawing.
  LoadLinFile(nullptr, LibraryFile, &FLibrary);
  InitItems();
}

void TVxLineTypes::CreateDefaultItems() {
  // The order must match ByLayer(), ByBlock() and Continuous(), which return the fixed items 0, 1
  // and 2.
  const std::pair<TVxByKind, const char*> Fixed[] = {
      {bkByLayer, "ByLayer"}, {bkByBlock, "ByBlock"}, {bkNone, "Continuous"}};
  for (const auto& [Kind, Name] : Fixed) {
    auto LineType = std::make_unique<TVxLineType>();
    LineType->SetByKind(Kind);
    LineType->SetName(Name);
    AppendItem(std::move(LineType), IsDocRegister());
  }
  // A library of 2 types gives 2 items and one of 30 gives the first 4; the others can be added
  // later with LoadLineType.
  int32_t N = std::min<int32_t>(DefaultLibraryTypes, static_cast<int32_t>(FLibrary.size()));
  for (int32_t I = 0; I < N; ++I) {
    auto LineType = std::make_unique<TVxLineType>();
    LineType->Assign(FLibrary[static_cast<size_t>(I)].get());
    AppendItem(std::move(LineType), IsDocRegister());
  }
}

void TVxLineTypes::RegenerateLayouts() {
  TVxDocument* Doc = GetDocument();
  if (!Doc) return;
  IVxEntitySource* Source = Doc->LayoutEntities();
  if (!Source) return;
  Source->ForEachEntity([](TVxObject* Entity) {
    VxUpdateEntity(Entity);
    return true;
  });
}

void TVxLineTypes::SetGlobalScale(double X) {
  // Written as !(X > 0) so that NaN, for which every comparison is false, is refused too.
  if (!(X > 0) || !std::isfinite(X) || !NotEqual(X, FGlobalScale)) return;
  if (!BeforeModify("GlobalScale")) return;
  // The scale is stored before the entities are regenerated, so that they are rebuilt with the new
  // value.
  FGlobalScale = X;
  RegenerateLayouts();
  AfterModify("GlobalScale");
}

void TVxLineTypes::SetCurrentScale(double X) {
  if (!(X > 0) || !std::isfinite(X) || !NotEqual(X, FCurrentScale)) return;
  if (!BeforeModify("CurrentScale")) return;
  FCurrentScale = X;
  AfterModify("CurrentScale");
}

bool TVxLineTypes::LoadLineType(const std::string& Name) {
  if (FLibrary.empty() || IndexOfName(Name) >= 0) return false;
  // Case and outer blanks are ignored on both sides, so " dashed " finds "DASHED". The first match
  // in library order is taken.
  std::string Key = vxtext::Lower(vxtext::Trim(Name));
  for (const auto& Lib : FLibrary) {
    if (vxtext::Lower(vxtext::Trim(Lib->Name())) != Key) continue;
    auto Copy = std::make_unique<TVxLineType>();
    Copy->Assign(Lib.get());
    TVxLineType* Raw = Copy.get();
    // Owner and document are set before the insertion, so the item is already attached when OnAdd
    // fires.
    Raw->SetOwner(this);
    Raw->SetDocument(GetDocument(), IsDocRegister());
    // The table's own insertion keeps the position bookkeeping; OnAdd fires
    // before the document records the addition.
    std::unique_ptr<TVxObject> Obj = std::move(Copy);
    return InsertItem(Count(), Obj);
  }
  return false;
}

TVxLineType* TVxLineTypes::FindLibraryLineType(const std::string& Name) const {
  // Only the name searched for is changed to upper case; the library name is compared as it
  // stands, and blanks are not trimmed as they are in LoadLineType.
  std::string Key = vxtext::Upper(Name);
  for (const auto& Lib : FLibrary)
    if (Lib->Name() == Key) return Lib.get();
  return nullptr;
}

// Scales read from a file must be usable: anything but a positive finite
// number becomes 1.
static double SaneScale(double X) { return (std::isfinite(X) && X > 0) ? X : 1.0; }

void TVxLineTypes::SaveTableFields(TStream& Stream) const {
  StreamWriteDouble(Stream, FGlobalScale);
  StreamWriteDouble(Stream, FCurrentScale);
}

void TVxLineTypes::LoadTableFields(TStream& Stream) {
  // Both numbers are read before either is stored, so a failed second read leaves the two scales
  // as they were.
  double G = VxReadHeldDouble(Stream, 1.0);
  double C = VxReadHeldDouble(Stream, 1.0);
  FGlobalScale = SaneScale(G);
  FCurrentScale = SaneScale(C);
}

void TVxLineTypes::CopyTableFields(const TVxTableBase& Source) {
  // The library is not copied; each table keeps the one it read when it was created.
  if (auto* S = dynamic_cast<const TVxLineTypes*>(&Source)) {
    FGlobalScale = S->FGlobalScale;
    FCurrentScale = S->FCurrentScale;
  }
}

void TVxLineTypes::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxTable<TVxLineType>::SaveToXml(Node, Name);
  // Attributes in their order: the object attributes, the two scales, then
  // the active position (the items are child elements).
  std::string Active = Node->GetAttribute("ActiveIndex");
  Node->SetAttributes(std::string());
  // The base version is called directly because the table's own SaveToXml has already added the
  // items, and a second call would add them again.
  TVxObject::SaveToXml(Node, Name);
  Node->SetAttribute("GlobalScale", RealToText(FGlobalScale));
  Node->SetAttribute("CurrentScale", RealToText(FCurrentScale));
  Node->SetAttribute("ActiveIndex", Active);
}

void TVxLineTypes::LoadFromXml(TVxXmlNode* Node) {
  if (Node) {
    // The scales are set before the items load. A missing attribute gives 1, and so does a stored
    // 0 or a negative number.
    FGlobalScale = SaneScale(vxstyles::FloatAttr(Node, "GlobalScale", 1.0));
    FCurrentScale = SaneScale(vxstyles::FloatAttr(Node, "CurrentScale", 1.0));
  }
  TVxTable<TVxLineType>::LoadFromXml(Node);
}
