#include "VxDxfReader.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

#include "VxBlocks.h"
#include "VxCodec.h"
#include "VxColors.h"
#include "VxDimLines.h"
#include "VxDimStyles.h"
#include "VxDocFile.h"
#include "VxDocument.h"
#include "VxDxfReadEntites.h"
#include "VxDxfReadHeader.h"
#include "VxDxfReadTables.h"
#include "VxEntityList.h"
#include "VxError.h"
#include "VxInsert.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLineTypes.h"
#include "VxLineWeights.h"
#include "VxNumbers.h"
#include "VxTextStyle.h"
#include "VxStrings.h"
#include "VxUtils.h"

namespace {

enum TSectionKind : int32_t {
  skUnknown = 0,
  skHeader = 1,
  skClasses = 2,
  skTables = 3,
  skBlocks = 4,
  skEntities = 5,
  skObjects = 6,
  skEnd = 7
};

bool IsBlankOrControl(char C) { return static_cast<unsigned char>(C) <= ' '; }

std::string_view TrimView(std::string_view S) {
  while (!S.empty() && IsBlankOrControl(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlankOrControl(S.back())) S.remove_suffix(1);
  return S;
}

// The next line of Data from Pos, without its line end ("\n" or "\r\n");
// false at the end of the data.
bool NextLine(std::string_view Data, size_t& Pos, std::string_view& Line) {
  if (Pos >= Data.size()) return false;
  const size_t End = Data.find('\n', Pos);
  const size_t Stop = End == std::string_view::npos ? Data.size() : End;
  Line = Data.substr(Pos, Stop - Pos);
  if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
  Pos = End == std::string_view::npos ? Data.size() : End + 1;
  return true;
}

// The group code of a code line; -1 when it is no integer.
int32_t ParseCode(std::string_view Line) {
  Line = TrimView(Line);
  if (!Line.empty() && Line.front() == '+') Line.remove_prefix(1);
  int32_t Code = 0;
  const auto [Ptr, Ec] = std::from_chars(Line.data(), Line.data() + Line.size(), Code);
  if (Ec != std::errc() || Ptr != Line.data() + Line.size() || Line.empty()) return -1;
  return Code;
}

const char* ArrowNames[] = {"_CLOSEDBLANK", "_CLOSED",      "_DOT",      "_ARCHTICK", "_OBLIQUE",
                            "_OPEN",        "_ORIGIN",      "_ORIGIN2",  "_OPEN90",   "_OPEN30",
                            "_DOTSMALL",    "_DOTBLANK",    "_SMALL",    "_BOXBLANK", "_BOXFILLED",
                            "_DATUMBLANK",  "_DATUMFILLED", "_INTEGRAL", "_NONE"};

// The whole file into Text, in one piece; the reason in Error when it
// cannot be read.
bool ReadWholeFile(const std::string& FileName, std::string& Text, std::string& Error) {
  std::error_code Ec;
  std::ifstream In(FileName, std::ios::binary | std::ios::ate);
  if (!std::filesystem::is_regular_file(FileName, Ec) || !In) {
    Error = "cannot open \"" + FileName + "\"";
    return false;
  }
  const std::streamoff Size = In.tellg();
  In.seekg(0);
  if (Size < 0 || !In) {
    Error = "cannot read \"" + FileName + "\"";
    return false;
  }
  Text.resize(static_cast<size_t>(Size));
  In.read(Text.data(), Size);
  if (In.gcount() != Size) {
    Error = "cannot read \"" + FileName + "\"";
    return false;
  }
  return true;
}

}  // namespace

void InitDxfLayoutRec(TVxDxfLayoutRec& Rec) {
  Rec.BlockRecordHandle.clear();
  Rec.Layout = nullptr;
  Rec.ViewCenter = TPoint2D{-1.0, -1.0};
  Rec.ViewHeight = -1.0;
}

// ---------------------------------------------------------------------------
// Section base

TVxDxfReadSection::TVxDxfReadSection(TVxDxfReader* AReader) : FReader(AReader) {
  if (!AReader) throw EVxError("Assertion failed: a section reader needs its DXF reader");
}

void TVxDxfReadSection::Read() {
  // Passes over the section up to its end mark; Current stays.
  TVxDxfRecord Rec;
  do {
    ReadRecord(Rec);
  } while (!(Rec.Code == 0 && (Rec.Value == "ENDSEC" || Rec.Value == "EOF")));
}

void TVxDxfReadSection::Next() { FReader->Next(); }
TVxDxfRecord TVxDxfReadSection::GetCurrentRecord() const { return FReader->Current(); }
const TVxDxfRecord& TVxDxfReadSection::Current() const { return FReader->Current(); }
void TVxDxfReadSection::ReadRecord(TVxDxfRecord& Rec) { FReader->ReadRecord(Rec); }
TVxDocument* TVxDxfReadSection::GetDocument() const { return FReader->Document(); }
void TVxDxfReadSection::AddLayoutRec(const std::string& Handle, TVxLayout* Layout) {
  FReader->AddLayoutRec(Handle, Layout);
}
void TVxDxfReadSection::AddHandleName(const std::string& Handle, const std::string& Name) {
  FReader->AddHandleName(Handle, Name);
}
size_t TVxDxfReadSection::GroupsLeft() const { return FReader->GroupsLeft(); }

// ---------------------------------------------------------------------------
// Reader

TVxDxfReader::TVxDxfReader(TVxDocument* ADocument) : FDocument(ADocument) {
  FSections.push_back(std::make_unique<TVxDxfReadHeader>(this));
  FSections.push_back(std::make_unique<TVxDxfReadClasses>(this));
  FSections.push_back(std::make_unique<TVxDxfReadTables>(this));
  FSections.push_back(std::make_unique<TVxDxfReadBlocks>(this));
  FSections.push_back(std::make_unique<TVxDxfReadEntites>(this));
  FSections.push_back(std::make_unique<TVxDxfReadObjects>(this));
}

TVxDxfReader::~TVxDxfReader() = default;

TVxDxfReadHeader* TVxDxfReader::Header() const {
  return static_cast<TVxDxfReadHeader*>(FSections[0].get());
}
TVxDxfReadTables* TVxDxfReader::Tables() const {
  return static_cast<TVxDxfReadTables*>(FSections[2].get());
}
TVxDxfReadEntites* TVxDxfReader::Entities() const {
  return static_cast<TVxDxfReadEntites*>(FSections[4].get());
}

void TVxDxfReader::SetCodePage(const std::string& DwgCodePage) {
  const std::string Name = DxfCodePageCharset(DwgCodePage);
  if (Name.empty()) return;
  try {
    CharsetToUtf8("\xA0", Name);  // refuses a character set iconv lacks
    FCharset = Name;
  } catch (const std::exception&) {
  }
}

bool TVxDxfReader::ScanText(std::string_view Text, TScan& Scan, std::string& Error) {
  Scan = TScan{};
  if (Text.starts_with("AutoCAD Binary DXF")) {
    Error = "binary DXF files are not read; save the drawing as ASCII DXF";
    return false;
  }
  size_t Pos = Text.starts_with("\xEF\xBB\xBF") ? 3 : 0, Line = 0;
  std::string_view CodeLine, Value;
  bool InSection = false, ExpectName = false;
  while (NextLine(Text, Pos, CodeLine)) {
    ++Line;
    const int32_t Code = ParseCode(CodeLine);
    if (Code == -1 && TrimView(CodeLine) != "-1") {
      if (Scan.BadCodes++ == 0)
        Scan.FirstBadCode = "line " + std::to_string(Line) + ": the group code \"" +
                            std::string(TrimView(CodeLine).substr(0, 40)) + "\" is not a number";
    }
    if (!NextLine(Text, Pos, Value)) break;
    ++Line;
    ++Scan.Groups;
    if (ExpectName) {
      // The name of a section is the value of the group after "SECTION",
      // whatever its code, as the read takes it.
      ExpectName = false;
      if (Value == "HEADER" || Value == "ENTITIES") Scan.HasStart = true;
      continue;
    }
    if (Code != 0) continue;
    if (Value == "EOF") {
      Scan.HasEndMark = true;
      break;
    }
    if (Value == "SECTION") {
      if (InSection && Scan.FirstNesting.empty())
        Scan.FirstNesting =
            "line " + std::to_string(Line) + ": a section starts before the one before it ended";
      InSection = true;
      ExpectName = true;
    } else if (Value == "ENDSEC") {
      InSection = false;
    }
  }
  if (!Scan.HasStart) {
    Error = Scan.HasEndMark || Scan.Groups > 0
                ? "no HEADER or ENTITIES section starts in it: it is no DXF drawing"
                : "it is empty or no DXF file";
    return false;
  }
  return true;
}

bool TVxDxfReader::LoadFromFile(const std::string& FileName) {
  FErrorText.clear();
  if (!FDocument) return false;
  std::string Text;
  if (!ReadWholeFile(FileName, Text, FErrorText)) return false;
  return LoadFromText(std::move(Text));
}

bool TVxDxfReader::LoadFromText(std::string Text) {
  FErrorText.clear();
  FWarningText.clear();
  FEntitiesRead = 0;
  if (!FDocument) return false;
  if (!ScanText(Text, FScan, FErrorText)) return false;
  FData = std::move(Text);
  // A byte-order mark says UTF-8 and is no part of the first group.
  if (FData.starts_with("\xEF\xBB\xBF")) FData.erase(0, 3);
  FIsUtf8 = IsValidUtf8(FData);
  FGroupTotal = FScan.Groups;
  const bool Ok = ReadAll();
  // A file cut off or damaged has been read as far as it goes: the user is
  // told, so that nobody saves over the original unaware.
  std::string Faults;
  if (!FScan.HasEndMark) Faults = "it is cut off (it ends before its end mark 0/EOF)";
  const auto Add = [&Faults](const std::string& Fault) {
    Faults += (Faults.empty() ? "" : "; ") + Fault;
  };
  if (FScan.BadCodes > 0)
    Add("it is damaged (" + FScan.FirstBadCode +
        (FScan.BadCodes > 1 ? ", and " + std::to_string(FScan.BadCodes - 1) + " more such lines"
                            : std::string()) +
        ")");
  if (!FScan.FirstNesting.empty()) Add("it is damaged (" + FScan.FirstNesting + ")");
  if (!Faults.empty())
    FWarningText = Faults + "; read as far as it goes: " + std::to_string(FEntitiesRead) +
                   " entities read. Save the drawing under another name to keep the original.";
  return Ok;
}

bool TVxDxfReader::ReadAll() {
  FPos = 0;
  FGroupsRead = 0;
  FCurrent = TVxDxfRecord{};
  FLineTotal = static_cast<int32_t>(std::min<size_t>(FGroupTotal * 2, INT32_MAX));
  FNextProgress = FLineTotal / 20;
  FDocument->Clear();
  FLayoutRecs.clear();
  FHandleNames.Clear();
  FPendingInserts.clear();
  FMissingKinds.clear();
  FDimBlockTextPoints.clear();
  FLinesRead = 0;
  struct TEndMark {
    TVxDxfReader* R;
    ~TEndMark() { R->FDocument->DoProgress(-1, R->FLineTotal, std::string()); }
  };
  {
    TEndMark Mark{this};
    for (;;) {
      const int32_t Kind = NextSection();
      if (Kind == skEnd) break;
      if (Kind >= skHeader && Kind <= skObjects) {
        FSections[Kind - 1]->Read();
      } else {
        // An unknown section is passed over up to its end mark.
        do {
          Next();
        } while (!(FCurrent.Code == 0 && (FCurrent.Value == "ENDSEC" || FCurrent.Value == "EOF")));
      }
    }
  }
  FData.clear();
  FData.shrink_to_fit();
  ResolvePendingInserts();
  if (!FMissingKinds.empty()) {
    std::string Text = "DXF: left out, kinds the program does not have:";
    for (const auto& [Name, Count] : FMissingKinds)
      Text += " " + Name + " " + std::to_string(Count) + ",";
    Text.pop_back();
    FDocument->Prompt(Text, pkLog);
  }
  ResolveDimStyleArrows();
  TVxDocument& Doc = *FDocument;
  const TVxDxfReadHeader& H = *Header();
  if (auto* T = Doc.DimStyles()) T->SetActiveByName(H.DimStyleName());
  if (auto* T = Doc.LineTypes()) T->SetActiveByName(H.LineTypeName());
  if (auto* T = Doc.TextStyles()) T->SetActiveByName(H.TextStyleName());
  if (auto* T = Doc.Layers()) T->SetActiveByName(H.LayerName());
  if (auto* W = Doc.LineWeights()) W->SetActive(static_cast<TVxLineWeight>(H.LineWeight()));
  if (auto* C = Doc.Colors()) {
    const int32_t N = H.ColorNumber();
    if (N == 0)
      C->SetActiveObject(C->ByBlock());
    else if (N == 256)
      C->SetActiveObject(C->ByLayer());
    else if (N > 0 && N < 256) {
      C->AddIndexColor(static_cast<uint8_t>(N));
      C->SetActiveColor(static_cast<TColor>(N), ctIndexColor);
    }
  }
  return true;
}

void TVxDxfReader::ReadRecord(TVxDxfRecord& Rec) {
  std::string_view CodeLine, Value;
  if (FGroupsRead >= FGroupTotal || !NextLine(FData, FPos, CodeLine) ||
      !NextLine(FData, FPos, Value)) {
    FGroupsRead = FGroupTotal;
    Rec.Code = 0;
    Rec.Value = "EOF";
    return;
  }
  ++FGroupsRead;
  Rec.Code = ParseCode(CodeLine);
  if (FIsUtf8)
    Rec.Value.assign(Value);
  else
    Rec.Value = CharsetToUtf8(Value, FCharset);
  FLinesRead += 2;
  if (FDocument && FLinesRead >= FNextProgress) {
    FDocument->DoProgress(FLinesRead, FLineTotal, std::string());
    FNextProgress += std::max(FLineTotal / 20, 1);
  }
}

size_t TVxDxfReader::GroupsLeft() const { return FGroupTotal - std::min(FGroupsRead, FGroupTotal); }

int32_t TVxDxfReader::NextSection() {
  TVxDxfRecord Rec;
  for (;;) {
    if (GroupsLeft() == 0) return skEnd;
    ReadRecord(Rec);
    if (Rec.Code != 0) continue;
    if (Rec.Value == "EOF") return skEnd;
    if (Rec.Value == "SECTION") {
      ReadRecord(Rec);
      static const char* Names[] = {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"};
      for (int32_t I = 0; I < 6; ++I)
        if (Rec.Value == Names[I]) return I + 1;
      return skUnknown;
    }
  }
}

TVxDxfLayoutRec* TVxDxfReader::AddLayoutRec(const std::string& Handle, TVxLayout* Layout) {
  auto Rec = std::make_unique<TVxDxfLayoutRec>();
  InitDxfLayoutRec(*Rec);
  Rec->BlockRecordHandle = Handle;
  Rec->Layout = Layout;
  FLayoutRecs.push_back(std::move(Rec));
  return FLayoutRecs.back().get();
}

TVxDxfLayoutRec* TVxDxfReader::FindLayoutRec(const std::string& Handle) const {
  for (const auto& R : FLayoutRecs)
    if (R->BlockRecordHandle == Handle) return R.get();
  return nullptr;
}

TVxDxfLayoutRec* TVxDxfReader::FindLayoutRecByLayout(const TVxLayout* Layout) const {
  for (const auto& R : FLayoutRecs)
    if (R->Layout == Layout) return R.get();
  return nullptr;
}

TVxLayout* TVxDxfReader::GetLayoutByHandle(const std::string& Handle) const {
  const TVxDxfLayoutRec* R = FindLayoutRec(Handle);
  return R ? R->Layout : nullptr;
}

TVxEntities* TVxDxfReader::GetEntitiesByHandle(const std::string& Handle) const {
  TVxLayout* L = GetLayoutByHandle(Handle);
  return L ? dynamic_cast<TVxEntities*>(L->GetActiveEntities()) : nullptr;
}

void TVxDxfReader::AddHandleName(const std::string& Handle, const std::string& Name) {
  FHandleNames.AddString(Handle, vxtext::Upper(Name), false);
}

int32_t TVxDxfReader::GetArrowKind(const std::string& Handle) const {
  const std::string Name = vxtext::Upper(FHandleNames.GetString(Handle));
  if (Name.empty()) return 0;
  for (int32_t I = 0; I < static_cast<int32_t>(std::size(ArrowNames)); ++I)
    if (Name == ArrowNames[I]) return I + 1;
  return 0;
}

void TVxDxfReader::AddPendingInsert(TVxInsert* Insert, TVxEntities* List,
                                    const std::string& BlockName) {
  FPendingInserts.push_back(TPendingInsert{Insert, List, BlockName});
}

bool TVxDxfReader::HasPendingInsertIn(const TVxEntities* List) const {
  for (const TPendingInsert& P : FPendingInserts)
    if (P.List == List) return true;
  return false;
}

void TVxDxfReader::ForgetPendingInsertsIn(const TVxEntities* List) {
  std::erase_if(FPendingInserts, [&](const TPendingInsert& P) { return P.List == List; });
}

void TVxDxfReader::ResolvePendingInserts() {
  std::vector<TPendingInsert> Pending;
  Pending.swap(FPendingInserts);
  TVxBlocks* Blocks = FDocument->Blocks();
  for (const TPendingInsert& P : Pending) {
    TVxBlock* Block = Blocks ? Blocks->FindByName(P.BlockName) : nullptr;
    if (Block && Block->Entities() != P.List) {
      P.Insert->BeginUpdate();
      P.Insert->SetBlock(Block);
      P.Insert->EndUpdate();
      continue;
    }
    // No such block (or the block would hold itself): the insert goes.
    const bool WasSilent = P.List->SilentAdd();
    P.List->SetSilentAdd(true);
    P.List->Remove(P.Insert);
    P.List->SetSilentAdd(WasSilent);
    --FEntitiesRead;
  }
}

void TVxDxfReader::NoteMissingKind(const std::string& Name) { ++FMissingKinds[Name]; }

void TVxDxfReader::SetDimBlockTextPoint(const std::string& UpperName, const TPoint2D& P) {
  FDimBlockTextPoints[UpperName] = P;
}

bool TVxDxfReader::GetDimBlockTextPoint(const std::string& UpperName, TPoint2D& P) const {
  const auto It = FDimBlockTextPoints.find(UpperName);
  if (It == FDimBlockTextPoints.end()) return false;
  P = It->second;
  return true;
}

void TVxDxfReader::ResolveDimStyleArrows() {
  for (const TVxDimStyleArrow& A : Tables()->DimStyleArrows()) {
    if (!A.DimStyle) continue;
    TVxDimSymbolArrowsProp* P = A.DimStyle->ArrowsProp();
    if (!P) continue;
    P->SetArrowLeader(static_cast<TVxDimArrowKind>(GetArrowKind(A.LeaderArrowHandle)));
    P->SetArrowFirst(static_cast<TVxDimArrowKind>(GetArrowKind(A.FirstArrowHandle)));
    P->SetArrowSecond(static_cast<TVxDimArrowKind>(GetArrowKind(A.SecondArrowHandle)));
  }
}

// ---------------------------------------------------------------------------
// Colours and code pages

bool DxfColorToColor(TVxDocument* Document, TVxColor* Color, const std::string& Text) {
  if (!Color) return false;
  const int32_t N = StrToIntDef(Text, 256);
  if (N == 0) {
    Color->SetByKind(bkByBlock);
  } else if (N == 256) {
    Color->SetByKind(bkByLayer);
  } else if (N > 0 && N < 256) {
    Color->SetByKind(bkNone);
    Color->SetColorType(ctIndexColor);
    Color->SetIndexColor(static_cast<uint8_t>(N));
    if (Document && Document->Colors()) Document->Colors()->AddIndexColor(static_cast<uint8_t>(N));
  } else {
    return false;
  }
  return true;
}

std::string DxfCodePageCharset(const std::string& DwgCodePage) {
  const std::string Page = vxtext::Upper(std::string(TrimView(DwgCodePage)));
  std::string_view Number;
  if (Page.starts_with("ANSI_"))
    Number = std::string_view(Page).substr(5);
  else if (Page.starts_with("DOS"))
    Number = std::string_view(Page).substr(3);
  else
    return {};
  int32_t N = 0;
  if (!TryStrToInt(Number, N) || N <= 0) return {};
  switch (N) {
    case 936: return "GB18030";
    case 932: return "CP932";
    case 949: return "CP949";
    case 950: return "CP950";
    default: return "CP" + std::to_string(N);
  }
}

// ---------------------------------------------------------------------------
// The document's DXF open

void VxInstallDxfReader() {
  RegisterDxfEntityNames();
  VxDxfHooks().LoadDxf = [](TVxDocument* Document, const std::string& FileName) -> bool {
    if (!Document) return false;
    std::string Error, Warning, Text;
    Document->SetLastFileWarning(std::string());
    if (ReadWholeFile(FileName, Text, Error)) {
      try {
        // Read once, into new content: the open drawing is replaced only
        // when the read succeeds.
        Document->ReadIntoNewContent([&]() {
          TVxDxfReader Reader(Document);
          const bool Ok = Reader.LoadFromText(std::move(Text));
          if (!Ok) Error = Reader.ErrorText();
          Warning = Reader.WarningText();
          return Ok;
        });
      } catch (const std::exception& E) {
        Error = E.what();
      }
    }
    if (Error.empty()) {
      if (!Warning.empty()) {
        Warning = "DXF file \"" + FileName + "\": " + Warning;
        Document->SetLastFileWarning(Warning);
        Document->Prompt(Warning, pkLog);
      }
      return true;
    }
    Document->SetLastFileError(Error);
    Document->Prompt("DXF file \"" + FileName + "\" not read: " + Error, pkLog);
    return false;
  };
}
