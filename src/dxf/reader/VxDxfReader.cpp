#include "VxDxfReader.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_set>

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
#include "VxEntityFit.h"
#include "VxEntityList.h"
#include "VxError.h"
#include "VxEllipse.h"
#include "VxEntityIntf.h"
#include "VxFigure.h"
#include "VxHatch.h"
#include "VxInsert.h"
#include "VxLeader.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLineTypes.h"
#include "VxLineWeights.h"
#include "VxMemoryRoom.h"
#include "VxNumbers.h"
#include "VxPolyline.h"
#include "VxSpline.h"
#include "VxText.h"
#include "VxTextStyle.h"
#include "VxValueRange.h"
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

// A value of the file as a message shows it: control bytes (a line of NUL
// bytes) as \xNN, cut after 40 bytes.
std::string ShownText(std::string_view Value) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string Out;
  for (char C : Value) {
    const auto B = static_cast<unsigned char>(C);
    if (Out.size() >= 40 && (B & 0xC0) != 0x80) break;
    if (B < ' ' || B == 0x7F)
      Out += std::string("\\x") + Hex[B >> 4] + Hex[B & 15];
    else
      Out += C;
  }
  return Out;
}

std::string_view TrimView(std::string_view S) {
  while (!S.empty() && IsBlankOrControl(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlankOrControl(S.back())) S.remove_suffix(1);
  return S;
}

}  // namespace

void InitDxfLayoutRec(TVxDxfLayoutRec& Rec) {
  Rec.BlockRecordHandle.clear();
  Rec.Layout = nullptr;
  Rec.ViewCenter = TPoint2D{-1.0, -1.0};
  Rec.ViewHeight = -1.0;
  Rec.HasModelView = false;
  Rec.FrameCenter = TPoint2D{0, 0};
  Rec.FrameWidth = 0;
  Rec.FrameHeight = 0;
  Rec.FrozenLayers.clear();
  Rec.ViewTwist = 0;
  Rec.ViewLocked = false;
  Rec.ViewsLeftOut = 0;
  Rec.TabOrder = -1;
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

const std::string& DxfName(const TVxDxfRecord& Rec, std::string& Buffer) {
  const std::string& Text = Rec.Undecodable.empty() ? Rec.Value : Rec.Undecodable;
  const bool Escaped = Text.find('\\') != std::string::npos;
  if (!Escaped && IsNameText(Text)) return Text;
  Buffer = Escaped ? DecodeDxfUnicode(Text) : Text;
  if (!IsNameText(Buffer)) Buffer = NameText(Buffer);
  return Buffer;
}

std::string DxfName(const TVxDxfRecord& Rec) {
  std::string Buffer;
  return DxfName(Rec, Buffer);
}

std::string DxfFreeText(const std::string& Value) { return DecodeDxfUnicode(Value); }
std::string DxfFreeText(const TVxDxfRecord& Rec) { return DecodeDxfUnicode(Rec.Value); }

// ---------------------------------------------------------------------------
// Reader

TVxDxfReader::TVxDxfReader(TVxDocument* ADocument)
    : FDocument(ADocument),
      FCodeSlots(std::make_unique<TCodeSlot[]>(CodeSlots)),
      FAllowanceFloor(VxDxfAllowanceFloor) {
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
TVxDxfReadBlocks* TVxDxfReader::Blocks() const {
  return static_cast<TVxDxfReadBlocks*>(FSections[skBlocks - 1].get());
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

namespace {

// Looks at the first lines Next gives (the byte-order mark passed over) for
// a file that cannot be read at all; First is the file's start, for the mark
// of a binary file.
template <class TNext>
bool CheckStart(std::string_view First, TNext&& Next, std::string& Error) {
  if (First.starts_with("AutoCAD Binary DXF")) {
    Error = "这是二进制 DXF 文件，不能读取；请把图形另存为 ASCII DXF 文件";
    return false;
  }
  const std::string EmptyError = "文件是空的，不是 DXF 文件";
  std::string_view CodeLine;
  if (!Next(CodeLine)) {
    Error = EmptyError;
    return false;
  }
  if (DxfGroupCode(CodeLine) != -1 || TrimView(CodeLine) == "-1") return true;
  // A file of blanks alone is empty; one whose first line is no group code
  // is no DXF file at all.
  if (TrimView(CodeLine).empty()) {
    std::string_view Rest;
    bool Blank = true;
    while (Blank && Next(Rest)) Blank = TrimView(Rest).empty();
    if (Blank) {
      Error = EmptyError;
      return false;
    }
  }
  Error = "不是 DXF 文件：第 1 行\"" + std::string(TrimView(CodeLine).substr(0, 40)) + "\"不是组码";
  return false;
}

// What the pass over the bytes found, into Scan.
bool TakeByteScan(const TVxDxfByteScan& Bytes, TVxDxfReader::TScan& Scan, std::string& Error) {
  Scan.Groups = Bytes.Groups();
  Scan.HasEndMark = Bytes.Ended();
  Scan.Utf8 = Bytes.Utf8();
  // Every file of groups is read, whatever sections it holds (tables or
  // blocks only, or the end mark alone: an empty drawing).
  if (Scan.Groups == 0) {
    Error = "不是 DXF 文件：没有一组完整的组码和值";
    return false;
  }
  return true;
}

}  // namespace

bool TVxDxfReader::ScanText(std::string_view Text, TScan& Scan, std::string& Error) {
  Scan = TScan{};
  const size_t Start = Text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  size_t Pos = Start;
  if (!CheckStart(
          Text, [&](std::string_view& Line) { return vxdxf::NextLine(Text, Pos, Line); }, Error))
    return false;
  TVxDxfByteScan Bytes;
  Bytes.Region(Text.data(), Start, Start, Text.size(), true);
  return TakeByteScan(Bytes, Scan, Error);
}

bool TVxDxfReader::ScanFile(TVxDxfFileBuffer& File, TScan& Scan, std::string& Error) {
  Scan = TScan{};
  // Only the start of the first line is looked at for the mark of a binary
  // file.
  std::string Start;
  std::string_view First;
  if (!File.HasByteOrderMark() && File.NextLine(First)) Start = First.substr(0, 32);
  File.Rewind();
  if (!CheckStart(
          Start, [&](std::string_view& Line) { return File.NextLine(Line); }, Error))
    return false;
  TVxDxfByteScan Bytes;
  if (!File.PassBlocks([&](const char* Base, size_t LineStart, size_t From, size_t To, bool Last) {
        Bytes.Region(Base, LineStart, From, To, Last);
      }))
    return false;
  return TakeByteScan(Bytes, Scan, Error);
}

bool TVxDxfReader::LoadFromFile(const std::string& FileName) {
  FErrorText.clear();
  if (!FDocument) return false;
  auto Buffer = std::make_unique<TVxDxfFileBuffer>();
  if (!Buffer->ReadFile(FileName, FErrorText)) return false;
  return LoadFromBuffer(std::move(Buffer));
}

bool TVxDxfReader::LoadFromText(std::string Text) {
  FData = std::move(Text);
  FText = FData;
  return LoadText();
}

bool TVxDxfReader::LoadFromBuffer(std::unique_ptr<TVxDxfFileBuffer> Buffer) {
  FBuffer = std::move(Buffer);
  FText = std::string_view();
  return LoadText();
}

bool TVxDxfReader::LoadText() {
  FErrorText.clear();
  FWarningText.clear();
  FEntitiesRead = 0;
  FInsertsLeftOut = 0;
  // The file's bytes go with the read, whatever its outcome.
  struct TLetGo {
    TVxDxfReader* R;
    ~TLetGo() {
      R->FText = std::string_view();
      R->FData.clear();
      R->FData.shrink_to_fit();
      R->FBuffer.reset();
    }
  } LetGo{this};
  if (!FDocument) return false;
  if (FBuffer) {
    const bool Scanned = ScanFile(*FBuffer, FScan, FErrorText);
    if (FBuffer->Failed()) FErrorText = FBuffer->FailText();
    if (!Scanned || FBuffer->Failed()) return false;
    FBuffer->Rewind();
  } else {
    if (!ScanText(FText, FScan, FErrorText)) return false;
    // A byte-order mark says UTF-8 and is no part of the first group.
    if (FText.starts_with("\xEF\xBB\xBF")) FText.remove_prefix(3);
  }
  FIsUtf8 = FScan.Utf8;
  FGroupTotal = FScan.Groups;
  bool Ok = ReadAll();
  if (FBuffer && FBuffer->Failed()) {
    FErrorText = FBuffer->FailText();
    Ok = false;
  }
  // A file cut off or damaged has been read as far as it goes: the user is
  // told, so that nobody saves over the original unaware.
  std::string Faults;
  if (!FScan.HasEndMark) Faults = "文件不完整（在结束标记 0/EOF 之前就结束了）";
  const auto Add = [&Faults](const std::string& Fault) {
    Faults += (Faults.empty() ? "" : "；") + Fault;
  };
  if (FScan.BadCodes > 0)
    Add("文件已损坏（" + FScan.FirstBadCode +
        (FScan.BadCodes > 1 ? "，另有 " + std::to_string(FScan.BadCodes - 1) + " 行同样的错误"
                            : std::string()) +
        "）");
  if (!FScan.FirstNesting.empty()) Add("文件已损坏（" + FScan.FirstNesting + "）");
  if (FScan.StrayObjects > 0)
    Add("文件已损坏（" + FScan.FirstStray + "），段以外的 " + std::to_string(FScan.StrayObjects) +
        " 个对象没有读入");
  for (const std::string& Text : FLeftOutTexts) Add(Text);
  if (FInsertsLeftOut > 0)
    Add("块插入生成的图元所占内存超过 " + DxfMemoryText(FAllowanceKept) + " 的上限，其后的 " +
        std::to_string(FInsertsLeftOut) + " 个块插入（含多重插入块的阵列单元）没有读入");
  if (!Faults.empty())
    FWarningText = Faults + "；已尽可能读取，读入 " + std::to_string(FEntitiesRead) +
                   " 个实体。请用另一个文件名保存图形，以保留原文件。";
  return Ok;
}

bool TVxDxfReader::ReadAll() {
  FPlace = TPlace{};
  FCurrent = TVxDxfRecord{};
  FValuePending = false;
  FLineTotal = static_cast<int32_t>(std::min<size_t>(FGroupTotal * 2, INT32_MAX));
  FPlace.NextProgress = FLineTotal / 20;
  const int64_t UnreadableBefore = DxfUnreadableReals();
  DxfForgetUnreadableInts();
  FDocument->Clear();
  FLayoutRecs.clear();
  FHandleNames.Clear();
  FLayerHandles.clear();
  for (auto& Renames : FNameRenames) Renames.clear();
  FBlockRenames.clear();
  FPendingInserts.clear();
  FGrids.clear();
  FMissingKinds.clear();
  FUnused.clear();
  FLeftOut.clear();
  FLeftOutTexts.clear();
  FDimBlockTextPoints.clear();
  FDimBlocks.clear();
  FDimBlockInserts.clear();
  FDimBlocksKept.clear();
  Blocks()->Reset();
  // The copies of every insert the file makes are counted together, in the
  // budget the drawing files' reads keep, by what they take in memory
  // (DxfPieceWeight); its limit grows with the bytes read that can make
  // pieces (CurrentAllowance).
  FPieceBytes = 0;
  FPieceSection = {};
  FStatedPieces = -1;
  FAllowanceCeiling = FAllowanceCeilingGiven > 0 ? FAllowanceCeilingGiven : DxfAllowanceCeiling();
  TVxPieceBudget Pieces(CurrentAllowance());
  Pieces.SetWeigher(&DxfPieceWeight);
  // The inserts make their copies once the file is read and every block
  // holds what it will hold: an insert read before a block it shows
  // (through others) was whole would show it as it was then.
  Pieces.SetDefersCopies(true);
  struct TBudget {
    TVxPieceBudget*& Field;
    ~TBudget() { Field = nullptr; }
  } Budget{FPieces};
  FPieces = &Pieces;
  struct TEndMark {
    TVxDxfReader* R;
    ~TEndMark() {
      try {
        R->FDocument->DoProgress(-1, R->FLineTotal, std::string());
      } catch (...) {
        // A progress handler cannot stop the end of the read.
      }
    }
  };
  {
    TEndMark Mark{this};
    for (;;) {
      const int32_t Kind = NextSection();
      if (Kind == skEnd) break;
      if (Kind >= skHeader && Kind <= skObjects) {
        const bool MakesPieces = Kind == skBlocks || Kind == skEntities;
        if (MakesPieces) FPieceSection = {true, FPlace.Bytes, FPlace.IdleBytes};
        FSections[Kind - 1]->Read();
        if (MakesPieces) {
          FPieceBytes = PieceBytes();
          FPieceSection.Open = false;
        }
      } else {
        // An unknown section is passed over up to its end mark: one of
        // those other programs write whose content the drawing has no
        // place for quietly, any other as data left out.
        // A section named as the end mark ends the file: nothing is lost.
        if (FSectionName != "THUMBNAILIMAGE" && FSectionName != "ACDSDATA" && FSectionName != "EOF")
          NoteLeftOut("无法识别的段\"" + ShownText(FSectionName) + "\"整段没有读入");
        do {
          Next();
        } while (!(FCurrent.Code == 0 && (FCurrent.Value == "ENDSEC" || FCurrent.Value == "EOF")));
      }
    }
    CurrentAllowance();
    // Every group up to the end mark is looked over for the faults told
    // after the read, also those after where the sections stopped.
    int32_t Code = 0;
    std::string_view Value;
    while (ReadGroup(Code, Value)) {
    }
  }
  ReadInsertedDimBlocks();
  for (const auto& [Upper, Count] : FDimBlockInserts)
    if (!FDimBlocksKept.contains(Upper))
      NoteUnused("标注块中的 {} 个匿名块插入未读入（标注按它自己的数据重新生成）", Count);
  if (FBuffer && FBuffer->Failed()) return false;
  FText = std::string_view();
  FData.clear();
  FData.shrink_to_fit();
  FBuffer.reset();
  ResolvePendingInserts();
  BreakBlockCycles();
  CutInsertsAtAllowance();
  Pieces.MakeDeferredCopies();
  // An insert whose copies (its nested inserts' included) pass the range
  // of doubles is left out too.
  if (const int64_t Gone = VxLeaveOutPastRange(*FDocument); Gone > 0) {
    FEntitiesRead -= Gone;
    NoteLeftOut(VxDxfEntitiesPastRange, static_cast<int32_t>(std::min<int64_t>(Gone, INT32_MAX)));
  }
  if (const int64_t N = DxfUnreadableReals() - UnreadableBefore; N > 0)
    NoteLeftOut(VxDxfUnreadableNumbers, static_cast<int32_t>(std::min<int64_t>(N, INT32_MAX)));
  // A group that holds a whole number (a colour, a flag, a count) and holds
  // something else has been read as its default.
  if (const int64_t N = DxfUnreadableInts(); N > 0)
    NoteLeftOut("{} 个应为整数的值不是整数（如\"" + ShownText(DxfFirstUnreadableInt()) +
                    "\"），已按 0 或默认值读入",
                static_cast<int32_t>(std::min<int64_t>(N, INT32_MAX)));
  ApplyModelViews();
  ArrangeLayoutTabs();
  if (TVxLayouts* L = FDocument->Layouts()) L->ShowModelLineWeightsEverywhere();
  // The styles' arrows once more (the blocks may have named more of them),
  // their blocks of the user's own counted.
  ResolveDimStyleArrows(true);
  if (!FMissingKinds.empty()) {
    std::string Text = "DXF：已跳过本程序没有的对象类型：";
    for (const auto& [Name, Count] : FMissingKinds)
      Text += Name + " " + std::to_string(Count) + " 个，";
    Text.resize(Text.size() - std::string_view("，").size());
    FDocument->Prompt(Text + "。", pkLog);
  }
  for (const auto& [What, Count] : FUnused) {
    std::string Text = What;
    if (const size_t At = Text.find("{}"); At != std::string::npos)
      Text.replace(At, 2, std::to_string(Count));
    FDocument->Prompt("DXF：" + Text + "。", pkLog);
    if (FLeftOut.contains(What)) FLeftOutTexts.push_back(Text);
  }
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

int32_t TVxDxfReader::ParseCodeLine(std::string_view Line) { return DxfGroupCode(Line); }

std::string_view TVxDxfReader::NextTextLine() {
  std::string_view Line;
  if (!vxdxf::NextLine(FText, FPlace.Pos, Line)) return {};
  // A line of the text is never at null, also an empty one.
  return Line;
}

void TVxDxfReader::ReadTail() {
  // A code line after the last whole group of a file without its end mark
  // is looked at too.
  FPlace.TailSeen = true;
  std::string_view CodeLine;
  const bool Tail =
      FBuffer ? FBuffer->NextLine(CodeLine) : vxdxf::NextLine(FText, FPlace.Pos, CodeLine);
  if (Tail && DxfGroupCode(CodeLine) == -1) NoteBadCode(CodeLine);
}

void TVxDxfReader::NoteSectionGroup(int32_t Code, std::string_view Value) {
  if (FPlace.ExpectName) {
    // The name of a section is the value of the group after "SECTION",
    // whatever its code, as the read takes it.
    FPlace.ExpectName = false;
  } else if (Code == 0) {
    if (Value == "SECTION") {
      if (FPlace.InSection && FScan.FirstNesting.empty())
        FScan.FirstNesting =
            "第 " + std::to_string(FPlace.LinesRead) + " 行：上一个段还没有结束，又开始了一个段";
      FPlace.InSection = true;
      FPlace.ExpectName = true;
    } else if (Value == "ENDSEC") {
      FPlace.InSection = false;
    }
  }
}

void TVxDxfReader::NoteProgress() {
  if (!FDocument) return;
  FDocument->DoProgress(FPlace.LinesRead, FLineTotal, std::string());
  FPlace.NextProgress += std::max(FLineTotal / 20, 1);
}

void TVxDxfReader::NoteBadCode(std::string_view CodeLine) {
  const std::string_view Text = TrimView(CodeLine);
  if (Text == "-1" || FScan.BadCodes++ > 0) return;
  FScan.FirstBadCode = "第 " + std::to_string(FPlace.LinesRead + 1) + " 行的组码\"" +
                       std::string(Text.substr(0, 40)) + "\"不是数字";
}

void TVxDxfReader::TakeValue(TVxDxfRecord& Rec, std::string_view Value) const {
  if (IsPlainText(Value)) {
    Rec.Value.assign(Value.data(), Value.size());
    Rec.Undecodable.clear();
  } else {
    size_t Bad = 0;
    Rec.Value = CharsetToUtf8(Value, FCharset, TVxBadBytes::Replace, &Bad);
    if (Bad > 0)
      Rec.Undecodable = CharsetToUtf8(Value, FCharset, TVxBadBytes::Hex, nullptr);
    else
      Rec.Undecodable.clear();
  }
}

void TVxDxfReader::TakePendingValue() const {
  FValuePending = false;
  TakeValue(FCurrent, FPendingText);
}

void TVxDxfReader::ReadRecord(TVxDxfRecord& Rec) {
  // A value left in the file's bytes is taken before they move, unless
  // this read replaces it.
  if (FValuePending) {
    if (&Rec == &FCurrent)
      FValuePending = false;
    else
      TakePendingValue();
  }
  int32_t Code = 0;
  std::string_view Value;
  if (!ReadGroup(Code, Value)) {
    Rec.Code = 0;
    Rec.Value = "EOF";
    return;
  }
  Rec.Code = Code;
  TakeValue(Rec, Value);
}

int32_t TVxDxfReader::EndOfGroups(std::string_view& Text) {
  FCurrent.Code = 0;
  FCurrent.Value = "EOF";
  Text = FCurrent.Value;
  return 0;
}

size_t TVxDxfReader::GroupsLeft() const {
  return FGroupTotal - std::min(FPlace.GroupsRead, FGroupTotal);
}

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
      FSectionName = Rec.Value;
      return skUnknown;
    }
    // An object outside every section: its section's marker is damaged
    // ("XECTION", overwritten), and what follows up to the next section
    // is passed over.  A second end mark loses nothing.
    if (Rec.Value != "ENDSEC" && FScan.StrayObjects++ == 0)
      FScan.FirstStray = "第 " + std::to_string(FPlace.LinesRead) + " 行的\"" +
                         ShownText(Rec.Value) + "\"不在任何段中";
  }
}

TVxDxfReader::TSecondPass::TSecondPass(TVxDxfReader& Reader)
    : FReader(Reader),
      FPlace(Reader.FPlace),
      FScan(Reader.FScan),
      FMissingKinds(Reader.FMissingKinds) {
  Reader.FPlace = TPlace{};
  Reader.FPlace.NextProgress = INT32_MAX;
  if (Reader.FBuffer) Reader.FBuffer->Rewind();
  Reader.FCurrent = TVxDxfRecord{};
  Reader.FValuePending = false;
}

TVxDxfReader::TSecondPass::~TSecondPass() {
  FReader.FPlace = FPlace;
  FReader.FScan = std::move(FScan);
  FReader.FMissingKinds = std::move(FMissingKinds);
  FReader.FCurrent = TVxDxfRecord{0, "EOF"};
  FReader.FValuePending = false;
}

bool TVxDxfReader::TSecondPass::NextBlocksSection() {
  for (;;) {
    const int32_t Kind = FReader.NextSection();
    if (Kind == skEnd) return false;
    if (Kind == skBlocks) return true;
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

void TVxDxfReader::AddLayerHandle(const std::string& Handle, const std::string& Name) {
  if (!Handle.empty()) FLayerHandles[vxtext::Upper(Handle)] = Name;
}

std::string TVxDxfReader::LayerNameOfHandle(const std::string& Handle) const {
  const auto It = FLayerHandles.find(vxtext::Upper(Handle));
  return It == FLayerHandles.end() ? std::string() : It->second;
}

size_t TVxDxfReader::RenameTable(char Table) {
  switch (Table) {
    case 'L': return 0;
    case 'T': return 1;
    case 'S': return 2;
    default: return 3;
  }
}

void TVxDxfReader::RenameName(char Table, const std::string& Key, const std::string& Name) {
  FNameRenames[RenameTable(Table)][Key] = Name;
}

const std::string& TVxDxfReader::TableName(char Table, const TVxDxfRecord& Rec,
                                           std::string& Buffer) const {
  const auto& Renames = FNameRenames[RenameTable(Table)];
  if (!Renames.empty())
    if (const auto It = Renames.find(NameKey(Rec)); It != Renames.end()) return It->second;
  return DxfName(Rec, Buffer);
}

std::string TVxDxfReader::TableName(char Table, const TVxDxfRecord& Rec) const {
  std::string Buffer;
  return TableName(Table, Rec, Buffer);
}

std::string TVxDxfReader::NameKey(const TVxDxfRecord& Rec) {
  return Rec.Value + '\x1f' + Rec.Undecodable;
}

void TVxDxfReader::RenameBlock(const std::string& Key, const std::string& Name) {
  FBlockRenames[Key] = Name;
}

std::string TVxDxfReader::BlockName(const TVxDxfRecord& Rec) const {
  if (!FBlockRenames.empty())
    if (const auto It = FBlockRenames.find(NameKey(Rec)); It != FBlockRenames.end())
      return It->second;
  return DxfName(Rec);
}

void TVxDxfReader::AddHandleName(const std::string& Handle, const std::string& Name) {
  // A block without its owner's handle (no group 330) names nothing by it.
  if (Handle.empty()) return;
  FHandleNames.AddString(Handle, vxtext::Upper(Name), false);
}

bool TVxDxfArrowGroups::Take(int32_t Code, const std::string& Value) {
  const auto Handle = [&](int32_t Slot) {
    Refs[Slot].Handle = vxtext::Trim(Value);
    Refs[Slot].HasHandle = true;
  };
  const auto Name = [&](int32_t Slot) {
    Refs[Slot].Name = Value;
    Refs[Slot].HasName = true;
  };
  switch (Code) {
    case 5: Name(Blk); return true;
    case 6: Name(Blk1); return true;
    case 7: Name(Blk2); return true;
    case 341: Handle(Ldr); return true;
    case 342: Handle(Blk); return true;
    case 343: Handle(Blk1); return true;
    case 344: Handle(Blk2); return true;
    case 173: Sah = DxfInt(Value, 0) != 0 ? 1 : 0; return true;
    case 142: {
      const double T = DxfReal(Value, 0.0);
      Tsz = std::isfinite(T) && T > 0 ? T : 0;
      return true;
    }
    default: return false;
  }
}

TVxDxfArrows TVxDxfReader::ResolveArrows(const TVxDxfArrowGroups& Groups, const TVxDxfArrows& Base,
                                         bool Note) {
  TVxDxfArrows X = Base;
  if (Groups.Sah >= 0) X.Sah = Groups.Sah != 0;
  if (Groups.Tsz >= 0) X.Tsz = Groups.Tsz;
  TVxDimArrowKind* Slots[] = {&X.Blk, &X.Blk1, &X.Blk2, &X.Ldr};
  // The blocks drawn: the leader's, and those of the ends as DIMSAH chooses
  // them unless ticks take their place.
  const bool Drawn[] = {X.Tsz == 0 && !X.Sah, X.Tsz == 0 && X.Sah, X.Tsz == 0 && X.Sah, true};
  for (int32_t I = 0; I < 4; ++I) {
    const TVxDxfArrowRef& Ref = Groups.Refs[I];
    if (!Ref.Given()) continue;
    std::string Name;
    if (Ref.HasHandle && !Ref.Handle.empty()) {
      // A handle no block record owns names the closed filled arrow.
      Name = FHandleNames.GetString(Ref.Handle);
    } else if (Ref.HasName) {
      Name = Ref.Name;
    }
    // A block of the user's own has no arrow of the program's: it is read
    // as the closed filled arrow, and where it is drawn that is said.
    if (!DxfArrowKindOfName(Name, *Slots[I]) && Note && Drawn[I])
      NoteUnused("{} 处标注箭头是自定义的块\"" + vxtext::Trim(Name) +
                 "\"，本程序的箭头没有这种，已按实心闭合箭头读入");
  }
  return X;
}

TVxDxfArrows TVxDxfReader::StyleArrows(const TVxDimStyle* Style) const {
  const TVxDimStyleArrowArray& Records = Tables()->DimStyleArrows();
  for (auto It = Records.rbegin(); It != Records.rend(); ++It)
    if (It->DimStyle == Style && It->Resolved) return It->Arrows;
  if (!Style || !Style->ConstArrowsProp()) return TVxDxfArrows{};
  return DxfArrowsOfGroup(*Style->ConstArrowsProp(), false);
}

void TVxDxfReader::AddPendingInsert(TVxInsert* Insert, TVxEntities* List,
                                    const std::string& BlockName, const std::string& Key) {
  FPendingInserts.push_back(TPendingInsert{Insert, List, BlockName, Key});
}

bool TVxDxfReader::HasPendingInsertIn(const TVxEntities* List) const {
  for (const TPendingInsert& P : FPendingInserts)
    if (P.List == List) return true;
  return false;
}

void TVxDxfReader::ForgetPendingInsertsIn(const TVxEntities* List) {
  std::erase_if(FPendingInserts, [&](const TPendingInsert& P) { return P.List == List; });
}

size_t TVxDxfReader::PieceBytes() const {
  if (!FPieceSection.Open) return FPieceBytes;
  const size_t Read = FPlace.Bytes - FPieceSection.Bytes;
  const size_t Idle = FPlace.IdleBytes - FPieceSection.IdleBytes;
  return FPieceBytes + (Read > Idle ? Read - Idle : 0);
}

int64_t TVxDxfReader::CurrentAllowance() {
  const int64_t ByContent =
      FAllowanceGiven > 0 ? FAllowanceGiven : DxfAllowance(PieceBytes(), FAllowanceFloor);
  FAllowanceKept = std::min(ByContent, FAllowanceCeiling);
  return FAllowanceKept;
}

void TVxDxfReader::ForgetPieceCounts() {
  if (FPieces) FPieces->Forget();
}

std::string TVxDxfReader::PendingBlockName(const TPendingInsert& P) const {
  const auto Renamed = FBlockRenames.find(P.Key);
  const std::string& Name = Renamed == FBlockRenames.end() ? P.BlockName : Renamed->second;
  if (FDimBlocksKept.empty()) return Name;
  const auto Kept = FDimBlocksKept.find(vxtext::Upper(vxtext::Trim(Name)));
  return Kept == FDimBlocksKept.end() ? Name : Kept->second;
}

void TVxDxfReader::ResolvePendingInserts(bool Final) {
  std::vector<TPendingInsert> Pending;
  Pending.swap(FPendingInserts);
  TVxBlocks* Blocks = FDocument->Blocks();
  // The blocks holding the inserts given now make more than counted so far.
  if (!Pending.empty()) ForgetPieceCounts();
  // The inserts that go, by list: each list loses them in one pass.
  std::vector<TVxEntities*> Removed;
  std::unordered_map<TVxEntities*, TVxEntityArray> Gone;
  for (TPendingInsert& P : Pending) {
    P.BlockName = PendingBlockName(P);
    if (!Final && FDimBlocks.contains(vxtext::Upper(vxtext::Trim(P.BlockName)))) {
      FPendingInserts.push_back(std::move(P));
      continue;
    }
    TVxBlock* Block = Blocks ? Blocks->FindByName(P.BlockName) : nullptr;
    // A BLOCKS section later in the file may define it yet.
    if (!Final && !Block) {
      FPendingInserts.push_back(std::move(P));
      continue;
    }
    if (Block && Block->Entities() != P.List) {
      // What it makes is counted once every insert has its block.
      P.Insert->BeginUpdate();
      P.Insert->SetBlock(Block);
      P.Insert->EndUpdate();
      continue;
    }
    // No such block, or the block would hold itself: the insert goes.  A
    // block the file does not define at all has been lost from it: the
    // drawing is read in part.  One defined without entities is none.
    if (Block) {
      NoteUnused(BlockCycleNote(P.BlockName, P.BlockName));
    } else {
      const std::string Note =
          "{} 个块插入引用的块\"" + P.BlockName + "\"在文件中没有定义或没有内容，未读入";
      if (this->Blocks()->Defines(vxtext::Upper(P.BlockName)))
        NoteUnused(Note);
      else
        NoteLeftOut(Note);
    }
    TVxEntityArray& Inserts = Gone[P.List];
    if (Inserts.empty()) Removed.push_back(P.List);
    Inserts.push_back(P.Insert);
  }
  for (TVxEntities* List : Removed) {
    const TVxEntityArray& Inserts = Gone[List];
    List->RemoveEntities(Inserts);
    FEntitiesRead -= static_cast<int64_t>(Inserts.size());
  }
  DropEmptiedBlocks(Removed);
}

void TVxDxfReader::CutInsertsAtAllowance() {
  if (!FPieces) return;
  FPieces->SetLimit(CurrentAllowance());
  FPieces->Forget();
  // The blocks an insert shows are counted before the blocks holding it
  // (inner blocks first, each after every block it inserts), so that what
  // an insert of a block makes is counted with the cells of the grids in
  // it made.  No block inserts itself any more.
  std::vector<TVxEntities*> Lists;
  if (TVxBlocks* Blocks = FDocument->Blocks()) {
    std::unordered_set<const TVxBlock*> Seen;
    struct TLevel {
      TVxBlock* Block;
      int32_t Next;
    };
    std::vector<TLevel> Path;
    for (int32_t I = 0; I < Blocks->GetCount(); ++I) {
      TVxBlock* Root = Blocks->GetItem(I);
      if (!Root || !Seen.insert(Root).second) continue;
      Path.push_back(TLevel{Root, 0});
      while (!Path.empty()) {
        TLevel& Top = Path.back();
        const TVxEntities* List = Top.Block->Entities();
        if (Top.Next >= List->Count()) {
          Lists.push_back(Top.Block->Entities());
          Path.pop_back();
          continue;
        }
        auto* Insert = dynamic_cast<TVxInsert*>(List->GetItem(Top.Next++));
        TVxBlock* Inner = Insert ? Insert->Block() : nullptr;
        if (Inner && TVxBlock::IsAlive(Inner) && Seen.insert(Inner).second)
          Path.push_back(TLevel{Inner, 0});
      }
    }
  }
  if (TVxLayouts* Layouts = FDocument->Layouts())
    for (int32_t I = 0; I < Layouts->Count(); ++I)
      if (TVxLayout* L = Layouts->GetItem(I))
        if (auto* List = dynamic_cast<TVxEntities*>(L->GetActiveEntities())) Lists.push_back(List);
  bool Spent = false;
  std::vector<TVxEntities*> Cut;
  for (TVxEntities* List : Lists) {
    // What each list gains (the cells after their first insert) and loses.
    std::vector<std::pair<int32_t, std::unique_ptr<TVxEntity>>> Cells;
    TVxEntityArray Gone;
    const TVxEntityArray Items = List->Items();
    for (size_t At = 0; At < Items.size(); ++At) {
      auto* Insert = dynamic_cast<TVxInsert*>(Items[At]);
      TVxBlock* Block = Insert ? Insert->Block() : nullptr;
      if (!Block) continue;
      const auto Grid = FGrids.find(Insert);
      const bool IsGrid = Grid != FGrids.end() && Grid->second.List == List;
      const int64_t More = IsGrid ? Grid->second.Cells - 1 : 0;
      if (Spent || !FPieces->TryChargeInsert(Block, 0, Insert)) {
        Spent = true;
        Gone.push_back(Insert);
        FInsertsLeftOut += 1 + More;
        continue;
      }
      const int64_t Made = More > 0 ? FPieces->TryChargeCells(Block, More, Insert) : 0;
      // An insert makes no more than one regeneration does: the log names
      // the block whose inserts stop short of what it holds, and how many.
      if (const int64_t Pieces = FPieces->PiecesOf(Block); Pieces > VxTransformPieceLimit())
        NoteUnused("块\"" + Block->Name() + "\"生成 " + std::to_string(Pieces) +
                       " 个图元，超过一次插入生成的上限：它的 {} 个插入各只生成了前 " +
                       std::to_string(VxTransformPieceLimit()) + " 个",
                   static_cast<int32_t>(std::min<int64_t>(1 + Made, INT32_MAX)));
      if (More == 0) continue;
      const TGrid& G = Grid->second;
      if (Made < More) {
        Spent = true;
        FInsertsLeftOut += More - Made;
      }
      const double A = G.Rotation * M_PI / 180.0;
      const double C = std::cos(A), S = std::sin(A);
      const TPoint2D First = Insert->Position();
      // The cells follow their first insert in the list.
      const auto Index = static_cast<int32_t>(At + 1 + Cells.size());
      int32_t Placed = 0;
      for (int32_t Row = 0; Row < G.Rows && Placed < Made; ++Row)
        for (int32_t Column = Row == 0 ? 1 : 0; Column < G.Columns && Placed < Made; ++Column) {
          const double DX = Column * G.ColumnSpacing, DY = Row * G.RowSpacing;
          const TPoint2D Offset{DX * C - DY * S, DX * S + DY * C};
          // The offset lies in the insert's plane, mirrored with it.
          const TPoint2D P{First.X + (G.Flipped ? -Offset.X : Offset.X), First.Y + Offset.Y};
          auto Copy = std::make_unique<TVxInsert>();
          Copy->BeginUpdate();
          Copy->InitWithDocument(FDocument, true);
          Copy->Assign(Insert);
          Copy->SetPosition(P);
          Copy->EndUpdate();
          if (!VxValuesFit(*Copy)) {
            NoteLeftOut(VxDxfEntitiesPastRange);
            continue;
          }
          Cells.emplace_back(Index + Placed++, std::move(Copy));
        }
    }
    if (!Cells.empty()) {
      FEntitiesRead += static_cast<int64_t>(Cells.size());
      List->InsertEntities(Cells);
    }
    if (!Gone.empty()) {
      List->RemoveEntities(Gone);
      FEntitiesRead -= static_cast<int64_t>(Gone.size());
      Cut.push_back(List);
    }
  }
  FGrids.clear();
  DropEmptiedBlocks(Cut);
}

void TVxDxfReader::NoteMissingKind(const std::string& Name) { ++FMissingKinds[Name]; }

void TVxDxfReader::NoteUnused(const std::string& What, int32_t Count) { FUnused[What] += Count; }

void TVxDxfReader::NoteLeftOut(const std::string& What, int32_t Count) {
  NoteUnused(What, Count);
  FLeftOut.insert(What);
}

void TVxDxfReader::SetDimBlockTextPoint(const std::string& UpperName, const TPoint2D& P) {
  FDimBlockTextPoints[UpperName] = P;
}

bool TVxDxfReader::GetDimBlockTextPoint(const std::string& UpperName, TPoint2D& P) const {
  const auto It = FDimBlockTextPoints.find(UpperName);
  if (It == FDimBlockTextPoints.end()) return false;
  P = It->second;
  return true;
}

void TVxDxfReader::ResolveDimStyleArrows(bool Final) {
  // A style whose entry names no arrow block has closed filled arrows.
  for (TVxDimStyleArrow& A : Tables()->DimStyleArrowRecords()) {
    if (!A.DimStyle) continue;
    TVxDimSymbolArrowsProp* P = A.DimStyle->ArrowsProp();
    if (!P) continue;
    // The arrow size read, before ticks take its place.
    if (!A.Resolved) A.FileArrowSize = P->ArrowSize();
    A.Arrows = ResolveArrows(A.Groups, TVxDxfArrows{}, Final);
    if (!A.Resolved && A.Arrows.Tsz > 0) {
      // Ticks that would take the style's dimensions past the range of
      // doubles are left out, as other values are.
      TVxDimStyle Trial;
      Trial.CopyFrom(A.DimStyle);
      ApplyDxfArrows(*Trial.ArrowsProp(), A.Arrows, false, A.FileArrowSize);
      A.TicksFit = VxDimStyleFits(A.DimStyle, Trial);
      if (!A.TicksFit)
        NoteLeftOut("{} 个标注样式的尺寸与比例使标注超出数值范围，未读入（保留原有的值）");
    }
    if (!A.TicksFit) A.Arrows.Tsz = 0;
    A.Resolved = true;
    ApplyDxfArrows(*P, A.Arrows, false, A.FileArrowSize);
  }
}

// ---------------------------------------------------------------------------
// The piece budget

namespace {

int64_t PointsWeight(size_t Count, int64_t Each) {
  return static_cast<int64_t>(std::min<size_t>(Count, size_t{1} << 40)) * Each;
}

}  // namespace

namespace {

int64_t KindWeight(const TVxEntity* E);

}  // namespace

int64_t DxfPieceWeight(const TVxEntity* E) {
  int64_t N = KindWeight(E);
  // The dashes of a line type drawn along a figure are kept with it, in a
  // record of their own (one piece when the figure is drawn solid).
  if (const auto* F = dynamic_cast<const TVxFigure*>(E))
    if (const TSegment2DArray* Dashes = F->DashPieces())
      N += VxDxfDashListBytes + PointsWeight(Dashes->size(), VxDxfDashBytes);
  return N;
}

namespace {

int64_t KindWeight(const TVxEntity* E) {
  if (!E || dynamic_cast<const TVxInsert*>(E)) return VxDxfInsertBytes;
  if (const auto* T = dynamic_cast<const TVxText*>(E))
    return ((T->KindsFlag() & 2) ? VxDxfMTextBytes : VxDxfTextBytes) +
           PointsWeight(T->Contents().size(), VxDxfTextByteBytes);
  if (const auto* P = dynamic_cast<const TVxPolyline*>(E))
    return VxDxfPolylineBytes + PointsWeight(P->Vertexes().size(), VxDxfVertexBytes) +
           PointsWeight(P->SamplePoints().size(), VxDxfPointDrawnBytes) +
           PointsWeight(P->Widths().size(), VxDxfPointDrawnBytes) +
           std::accumulate(P->WideOutlines().begin(), P->WideOutlines().end(), int64_t{0},
                           [](int64_t N, const TPoint2DArray& Outline) {
                             return N + PointsWeight(Outline.size(), VxDxfPointDrawnBytes);
                           });
  if (const auto* S = dynamic_cast<const TVxSpline*>(E))
    return VxDxfPolylineBytes + PointsWeight(S->FittingPoints().size(), VxDxfPointDrawnBytes) +
           PointsWeight(S->SamplePoints().size(), VxDxfPointDrawnBytes);
  if (const auto* L = dynamic_cast<const TVxLeader*>(E))
    return VxDxfPolylineBytes + PointsWeight(L->GetPoints().size(), VxDxfVertexBytes) +
           PointsWeight(L->SamplePoints().size(), VxDxfPointDrawnBytes);
  if (const auto* H = dynamic_cast<const TVxHatch*>(E)) {
    int64_t N = VxDxfHatchBytes + PointsWeight(H->Segments().size(), VxDxfHatchLineBytes);
    for (const auto& Loop : H->Loops()) N += PointsWeight(Loop.size(), VxDxfPointDrawnBytes * 2);
    return N;
  }
  // The points drawn of an ellipse are kept with it.
  if (const auto* El = dynamic_cast<const TVxEllipse*>(E))
    return VxDxfEllipseBytes + PointsWeight(El->SamplePoints().size(), VxDxfPointDrawnBytes);
  // A dimension, a tolerance: what they draw, and themselves.
  if (const auto* Parts = dynamic_cast<const IVxSubEntities*>(E)) {
    int64_t N = VxDxfDimensionBytes;
    for (const TVxObject* O : Parts->GetSubEntityList())
      if (const auto* Part = dynamic_cast<const TVxEntity*>(O); Part && Part != E)
        N = std::min(N + DxfPieceWeight(Part), int64_t{1} << 50);
    return N;
  }
  return VxDxfPlainPieceBytes;
}

}  // namespace

int64_t DxfAllowance(size_t Bytes, int64_t Floor) {
  constexpr int64_t Most = INT64_MAX / 4;
  Floor = std::clamp<int64_t>(Floor, 0, Most);
  const size_t Room = static_cast<size_t>((Most - Floor) / VxDxfAllowancePerByte);
  return Bytes >= Room ? Most : Floor + static_cast<int64_t>(Bytes) * VxDxfAllowancePerByte;
}

int64_t DxfAllowanceCeiling() { return VxMemoryRoom() / VxDxfMemoryShare; }

std::string DxfMemoryText(int64_t Bytes) { return VxMemoryText(Bytes); }

// ---------------------------------------------------------------------------
// Colours and code pages

bool DxfColorToColor(TVxDocument* Document, TVxColor* Color, const std::string& Text) {
  if (!Color) return false;
  const int32_t N = DxfInt(Text, 256);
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
    std::string Error, Warning;
    Document->SetLastFileWarning(std::string());
    auto Buffer = std::make_unique<TVxDxfFileBuffer>();
    if (Buffer->ReadFile(FileName, Error)) {
      try {
        // Read once, into new content: the open drawing is replaced only
        // when the read succeeds.
        Document->ReadIntoNewContent([&]() {
          TVxDxfReader Reader(Document);
          const bool Ok = Reader.LoadFromBuffer(std::move(Buffer));
          if (!Ok) Error = Reader.ErrorText();
          Warning = Reader.WarningText();
          return Ok;
        });
      } catch (const std::bad_alloc&) {
        Error = VxOutOfMemoryText;
      } catch (const std::exception& E) {
        Error = std::string("读取时出错：") + E.what();
      }
    }
    if (Error.empty()) {
      if (!Warning.empty()) {
        Warning = "DXF 文件\"" + FileName + "\"：" + Warning;
        Document->SetLastFileWarning(Warning);
        Document->Prompt(Warning, pkLog);
      }
      return true;
    }
    Document->SetLastFileError(Error);
    Document->Prompt("DXF 文件\"" + FileName + "\"未能读取：" + Error, pkLog);
    return false;
  };
}
