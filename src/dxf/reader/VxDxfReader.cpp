#include "VxDxfReader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <filesystem>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Where the first line end of P[0, N) is; N for none.  Eight bytes at a
// time: the lines of a DXF file are short, and a library search costs more
// in its call than in its work for them.
inline size_t FindLineEnd(const char* P, size_t N) {
  constexpr uint64_t Ones = 0x0101010101010101ull, Highs = 0x8080808080808080ull;
  constexpr uint64_t Ends = Ones * '\n';
  size_t I = 0;
  for (; I + 8 <= N; I += 8) {
    uint64_t W;
    std::memcpy(&W, P + I, 8);
    const uint64_t X = W ^ Ends;
    // The lowest flagged byte is the first zero byte of X.
    if (const uint64_t Zero = (X - Ones) & ~X & Highs)
      return I + static_cast<size_t>(std::countr_zero(Zero) >> 3);
  }
  for (; I < N; ++I)
    if (P[I] == '\n') return I;
  return N;
}

// The line ends among the 64 bytes at P, one bit each (the lowest for P[0]).
inline uint64_t LineEndsOf64(const char* P) {
#if defined(__SSE2__)
  const __m128i Ends = _mm_set1_epi8('\n');
  uint64_t Bits = 0;
  for (int32_t I = 0; I < 4; ++I) {
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * I));
    Bits |=
        static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(Bytes, Ends))))
        << (16 * I);
  }
  return Bits;
#else
  uint64_t Bits = 0;
  for (int32_t I = 0; I < 64; ++I)
    if (P[I] == '\n') Bits |= uint64_t{1} << I;
  return Bits;
#endif
}

// The next line of Data from Pos, without its line end ("\n" or "\r\n");
// false at the end of the data.
[[gnu::always_inline]] inline bool NextLine(std::string_view Data, size_t& Pos,
                                            std::string_view& Line) {
  const size_t Size = Data.size();
  if (Pos >= Size) return false;
  const char* const Base = Data.data() + Pos;
  const size_t End = FindLineEnd(Base, Size - Pos);
  size_t Stop = End;
  if (Stop > 0 && Base[Stop - 1] == '\r') --Stop;
  Line = std::string_view(Base, Stop);
  Pos = End < Size - Pos ? Pos + End + 1 : Size;
  return true;
}

// The group code of a code line; -1 when it is no integer.
int32_t ParseCodeSlow(std::string_view Line) {
  Line = TrimView(Line);
  if (!Line.empty() && Line.front() == '+') Line.remove_prefix(1);
  int32_t Code = 0;
  const auto [Ptr, Ec] = std::from_chars(Line.data(), Line.data() + Line.size(), Code);
  if (Ec != std::errc() || Ptr != Line.data() + Line.size() || Line.empty()) return -1;
  return Code;
}

// The same, at once for the usual form: digits after blanks.
inline int32_t ParseCode(std::string_view Line) {
  const char* P = Line.data();
  const char* const End = P + Line.size();
  while (P < End && *P == ' ') ++P;
  const char* const Digits = P;
  int32_t Code = 0;
  while (P < End && P - Digits < 9 && static_cast<unsigned char>(*P - '0') < 10)
    Code = Code * 10 + (*P++ - '0');
  if (P == End && P != Digits) return Code;
  return ParseCodeSlow(Line);
}

// Each byte of V is a decimal digit (0 to 9, the lowest byte the most
// significant): their number.
inline uint32_t EightDigits(uint64_t V) {
  V = (V * 2561) >> 8;
  V = ((V & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
  return static_cast<uint32_t>(((V & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32);
}

// The bits set in X, without a library call where the processor's count is
// not known to be there.
inline uint64_t CountOnes(uint64_t X) {
#if defined(__POPCNT__)
  return static_cast<uint64_t>(std::popcount(X));
#else
  X -= (X >> 1) & 0x5555555555555555ull;
  X = (X & 0x3333333333333333ull) + ((X >> 2) & 0x3333333333333333ull);
  X = (X + (X >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return (X * 0x0101010101010101ull) >> 56;
#endif
}

// What one pass over a file's bytes finds, a region of whole lines at a
// time: the lines, the end mark and the character set.  Only the lines that
// start with 'E' or 'S' are looked at one by one (the end mark and the
// section starts it follows); the rest is counted 64 bytes at a time.
class TByteScan {
 public:
  // Takes Base[From, To): From starts a line; To ends one, or the data when
  // Last.  The line before From's starts at or after LineStart.
  void Region(const char* Base, size_t LineStart, size_t From, size_t To, bool Last) {
    bool High = false;
    for (size_t At = From; At < To; At += 64) {
      const size_t N = std::min<size_t>(64, To - At);
      const uint64_t Valid = N == 64 ? ~uint64_t{0} : (uint64_t{1} << N) - 1;
      uint64_t Ends, Marks;
      if (N == 64) {
        High |= Masks(Base + At, Ends, Marks);
      } else {
        // The bytes after To may not be there to read.
        char Tail[64] = {};
        std::memcpy(Tail, Base + At, N);
        High |= Masks(Tail, Ends, Marks);
      }
      Ends &= Valid;
      if (FEnded) continue;
      // A line starts after each line end; the chunk's first byte after the
      // last one of the chunk before.
      uint64_t Starts = ((Ends << 1) | FCarry) & Marks & Valid;
      FCarry = (Ends >> (N - 1)) & 1;
      while (Starts != 0 && !FEnded) {
        const int32_t I = std::countr_zero(Starts);
        Starts &= Starts - 1;
        const uint64_t Before = Ends & ((uint64_t{1} << I) - 1);
        Candidate(Base, LineStart, At + static_cast<size_t>(I), To, FLines + CountOnes(Before));
      }
      FLines += CountOnes(Ends);
    }
    if (High) {
      FAscii = false;
      if (FUtf8) FUtf8 = IsValidUtf8(std::string_view(Base + From, To - From));
    }
    if (Last && To > From) FOpenLine = Base[To - 1] != '\n';
  }

  // Whole groups up to the end mark, or of the whole file without one.
  size_t Groups() const {
    if (FEnded) return static_cast<size_t>(FEndGroup + 1);
    return static_cast<size_t>((FLines + (FOpenLine ? 1 : 0)) / 2);
  }
  bool Ended() const { return FEnded; }
  bool Ascii() const { return FAscii; }
  bool Utf8() const { return FUtf8; }

 private:
  // The line ends and the bytes 'E' and 'S' among the 64 bytes at P;
  // whether a byte above ASCII is among them.
  static bool Masks(const char* P, uint64_t& Ends, uint64_t& Marks) {
#if defined(__SSE2__)
    const __m128i NewLine = _mm_set1_epi8('\n'), E = _mm_set1_epi8('E'), S = _mm_set1_epi8('S');
    Ends = Marks = 0;
    __m128i Any = _mm_setzero_si128();
    for (int32_t I = 0; I < 4; ++I) {
      const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16 * I));
      const auto Bits = [](__m128i M) {
        return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(M)));
      };
      Ends |= Bits(_mm_cmpeq_epi8(Bytes, NewLine)) << (16 * I);
      Marks |= Bits(_mm_or_si128(_mm_cmpeq_epi8(Bytes, E), _mm_cmpeq_epi8(Bytes, S))) << (16 * I);
      Any = _mm_or_si128(Any, Bytes);
    }
    return _mm_movemask_epi8(Any) != 0;
#else
    Ends = Marks = 0;
    bool High = false;
    for (int32_t I = 0; I < 64; ++I) {
      const uint64_t Bit = uint64_t{1} << I;
      if (P[I] == '\n') Ends |= Bit;
      if (P[I] == 'E' || P[I] == 'S') Marks |= Bit;
      High = High || static_cast<unsigned char>(P[I]) >= 0x80;
    }
    return High;
#endif
  }

  // The line at Base[At] (line Line of the file, from 0), which starts with
  // 'E' or 'S': a value line "EOF" or "SECTION" after a code line of 0.
  void Candidate(const char* Base, size_t LineStart, size_t At, size_t To, uint64_t Line) {
    if ((Line & 1) == 0) return;
    const void* EndOf = std::memchr(Base + At, '\n', To - At);
    size_t Stop = EndOf ? static_cast<size_t>(static_cast<const char*>(EndOf) - Base) : To;
    if (Stop > At && Base[Stop - 1] == '\r') --Stop;
    const std::string_view Value(Base + At, Stop - At);
    const bool End = Value == "EOF";
    if (!End && Value != "SECTION") return;
    // The code line before, which ends at At - 1.
    size_t CodeStart = LineStart;
    for (size_t I = At - 1; I > LineStart; --I)
      if (Base[I - 1] == '\n') {
        CodeStart = I;
        break;
      }
    size_t CodeStop = At - 1;
    if (CodeStop > CodeStart && Base[CodeStop - 1] == '\r') --CodeStop;
    if (ParseCode(std::string_view(Base + CodeStart, CodeStop - CodeStart)) != 0) return;
    // The group after a section start is its name, whatever it says.
    const int64_t Group = static_cast<int64_t>(Line / 2);
    if (Group == FNameGroup) return;
    if (End) {
      FEnded = true;
      FEndGroup = Group;
    } else {
      FNameGroup = Group + 1;
    }
  }

  uint64_t FLines = 0;
  uint64_t FCarry = 0;
  bool FOpenLine = false;
  bool FEnded = false;
  int64_t FEndGroup = -1;
  int64_t FNameGroup = -1;
  bool FAscii = true;
  bool FUtf8 = true;
};

const char* ArrowNames[] = {"_CLOSEDBLANK", "_CLOSED",      "_DOT",      "_ARCHTICK", "_OBLIQUE",
                            "_OPEN",        "_ORIGIN",      "_ORIGIN2",  "_OPEN90",   "_OPEN30",
                            "_DOTSMALL",    "_DOTBLANK",    "_SMALL",    "_BOXBLANK", "_BOXFILLED",
                            "_DATUMBLANK",  "_DATUMFILLED", "_INTEGRAL", "_NONE"};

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

// ---------------------------------------------------------------------------
// Reader

TVxDxfReader::TVxDxfReader(TVxDocument* ADocument)
    : FDocument(ADocument),
      FCodeSlots(std::make_unique<TCodeSlot[]>(CodeSlots)),
      FPieceLimit(VxMaxDrawingPieces) {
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
  if (ParseCode(CodeLine) != -1 || TrimView(CodeLine) == "-1") return true;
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
bool TakeByteScan(const TByteScan& Bytes, TVxDxfReader::TScan& Scan, std::string& Error) {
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
          Text, [&](std::string_view& Line) { return NextLine(Text, Pos, Line); }, Error))
    return false;
  TByteScan Bytes;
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
  TByteScan Bytes;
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
  if (FInsertsLeftOut > 0)
    Add("块插入生成的图元超过 " + std::to_string(FPieceLimit) + " 个的上限，其后的 " +
        std::to_string(FInsertsLeftOut) + " 个块插入（含多重插入块的阵列单元）没有读入");
  if (!Faults.empty())
    FWarningText = Faults + "；已尽可能读取，读入 " + std::to_string(FEntitiesRead) +
                   " 个实体。请用另一个文件名保存图形，以保留原文件。";
  return Ok;
}

bool TVxDxfReader::ReadAll() {
  FPos = 0;
  FGroupsRead = 0;
  FInSection = FExpectName = FTailSeen = false;
  FCurrent = TVxDxfRecord{};
  FValuePending = false;
  FLineTotal = static_cast<int32_t>(std::min<size_t>(FGroupTotal * 2, INT32_MAX));
  FNextProgress = FLineTotal / 20;
  FDocument->Clear();
  FLayoutRecs.clear();
  FHandleNames.Clear();
  FLayerHandles.clear();
  FNameRenames.clear();
  FPendingInserts.clear();
  FMissingKinds.clear();
  FUnused.clear();
  FDimBlockTextPoints.clear();
  FLinesRead = 0;
  // The pieces of every insert the file makes are counted together, in the
  // budget the drawing files' reads keep.
  TVxPieceBudget Pieces(FPieceLimit);
  struct TBudget {
    TVxPieceBudget*& Field;
    ~TBudget() { Field = nullptr; }
  } Budget{FPieces};
  FPieces = &Pieces;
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
    // Every group up to the end mark is looked over for the faults told
    // after the read, also those after where the sections stopped.
    int32_t Code = 0;
    std::string_view Value;
    while (ReadGroup(Code, Value)) {
    }
  }
  if (FBuffer && FBuffer->Failed()) return false;
  FText = std::string_view();
  FData.clear();
  FData.shrink_to_fit();
  FBuffer.reset();
  ResolvePendingInserts();
  ApplyModelViews();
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

int32_t TVxDxfReader::ParseCodeLine(std::string_view Line) { return ParseCode(Line); }

std::string_view TVxDxfReader::NextTextLine() {
  std::string_view Line;
  if (!NextLine(FText, FPos, Line)) return {};
  // A line of the text is never at null, also an empty one.
  return Line;
}

void TVxDxfReader::ReadTail() {
  // A code line after the last whole group of a file without its end mark
  // is looked at too.
  FTailSeen = true;
  std::string_view CodeLine;
  const bool Tail = FBuffer ? FBuffer->NextLine(CodeLine) : NextLine(FText, FPos, CodeLine);
  if (Tail && ParseCode(CodeLine) == -1) NoteBadCode(CodeLine);
}

void TVxDxfReader::NoteSectionGroup(int32_t Code, std::string_view Value) {
  if (FExpectName) {
    // The name of a section is the value of the group after "SECTION",
    // whatever its code, as the read takes it.
    FExpectName = false;
  } else if (Code == 0) {
    if (Value == "SECTION") {
      if (FInSection && FScan.FirstNesting.empty())
        FScan.FirstNesting =
            "第 " + std::to_string(FLinesRead) + " 行：上一个段还没有结束，又开始了一个段";
      FInSection = true;
      FExpectName = true;
    } else if (Value == "ENDSEC") {
      FInSection = false;
    }
  }
}

void TVxDxfReader::NoteProgress() {
  if (!FDocument) return;
  FDocument->DoProgress(FLinesRead, FLineTotal, std::string());
  FNextProgress += std::max(FLineTotal / 20, 1);
}

void TVxDxfReader::NoteBadCode(std::string_view CodeLine) {
  const std::string_view Text = TrimView(CodeLine);
  if (Text == "-1" || FScan.BadCodes++ > 0) return;
  FScan.FirstBadCode = "第 " + std::to_string(FLinesRead + 1) + " 行的组码\"" +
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
  if (!FNameRenames.empty())
    if (const auto It = FNameRenames.find(NameKey(Rec)); It != FNameRenames.end())
      Rec.Undecodable = It->second;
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

void TVxDxfReader::AddLayerHandle(const std::string& Handle, const std::string& Name) {
  if (!Handle.empty()) FLayerHandles[vxtext::Upper(Handle)] = Name;
}

std::string TVxDxfReader::LayerNameOfHandle(const std::string& Handle) const {
  const auto It = FLayerHandles.find(vxtext::Upper(Handle));
  return It == FLayerHandles.end() ? std::string() : It->second;
}

void TVxDxfReader::RenameName(const std::string& Key, const std::string& Name) {
  FNameRenames[Key] = Name;
}

std::string TVxDxfReader::NameKey(const TVxDxfRecord& Rec) {
  return Rec.Value + '\x1f' + Rec.Undecodable;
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
                                    const std::string& BlockName, bool Cell) {
  FPendingInserts.push_back(TPendingInsert{Insert, List, BlockName, Cell});
}

bool TVxDxfReader::HasPendingInsertIn(const TVxEntities* List) const {
  for (const TPendingInsert& P : FPendingInserts)
    if (P.List == List) return true;
  return false;
}

void TVxDxfReader::ForgetPendingInsertsIn(const TVxEntities* List) {
  std::erase_if(FPendingInserts, [&](const TPendingInsert& P) { return P.List == List; });
}

bool TVxDxfReader::ChargeInsert(const TVxBlock* Block, bool Cell) {
  if (!FPieces) return true;
  if (FInsertsLeftOut == 0 && FPieces->TryChargeInsert(Block, Cell ? 1 : 0)) return true;
  ++FInsertsLeftOut;
  return false;
}

void TVxDxfReader::ForgetPieceCounts() {
  if (FPieces) FPieces->Forget();
}

void TVxDxfReader::ResolvePendingInserts() {
  std::vector<TPendingInsert> Pending;
  Pending.swap(FPendingInserts);
  TVxBlocks* Blocks = FDocument->Blocks();
  // The blocks holding the inserts given now make more than counted so far.
  if (!Pending.empty()) ForgetPieceCounts();
  std::vector<TVxEntities*> Removed;
  for (const TPendingInsert& P : Pending) {
    TVxBlock* Block = Blocks ? Blocks->FindByName(P.BlockName) : nullptr;
    const bool Known = Block && Block->Entities() != P.List;
    if (Known && ChargeInsert(Block, P.Cell)) {
      P.Insert->BeginUpdate();
      P.Insert->SetBlock(Block);
      P.Insert->EndUpdate();
      continue;
    }
    if (!Known)
      NoteUnused(Block ? "{} 个块插入所在的块\"" + P.BlockName + "\"就是它插入的块，未读入"
                       : "{} 个块插入引用的块\"" + P.BlockName +
                             "\"在文件中没有定义或没有内容，未读入");
    // No such block, the block would hold itself, or the pieces are spent:
    // the insert goes.
    const bool WasSilent = P.List->SilentAdd();
    P.List->SetSilentAdd(true);
    P.List->Remove(P.Insert);
    P.List->SetSilentAdd(WasSilent);
    --FEntitiesRead;
    Removed.push_back(P.List);
  }
  DropEmptiedBlocks(Removed);
}

void TVxDxfReader::NoteMissingKind(const std::string& Name) { ++FMissingKinds[Name]; }

void TVxDxfReader::NoteUnused(const std::string& What) { ++FUnused[What]; }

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
// The file's bytes

TVxDxfFileBuffer::~TVxDxfFileBuffer() {
  if (FFd >= 0) close(FFd);
}

bool TVxDxfFileBuffer::ReadFile(const std::string& FileName, std::string& Error) {
  std::error_code Ec;
  FFd = std::filesystem::is_regular_file(FileName, Ec)
            ? open(FileName.c_str(), O_RDONLY | O_CLOEXEC)
            : -1;
  if (FFd < 0) {
    Error = "不能打开文件\"" + FileName + "\"";
    return false;
  }
  FName = FileName;
  struct stat St {};
  if (fstat(FFd, &St) != 0 || St.st_size < 0) {
    Error = FailText();
    return false;
  }
  posix_fadvise(FFd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // Blocks of a megabyte: few reads, and memory the caches keep.
  FCapacity = size_t{1} << 20;
  FBlock = std::make_unique<char[]>(FCapacity + Slack);
  Rewind();
  if (FFailed) {
    Error = FailText();
    return false;
  }
  return true;
}

std::string TVxDxfFileBuffer::FailText() const { return "不能读取文件\"" + FName + "\""; }

void TVxDxfFileBuffer::Rewind() {
  FPos = FEnd = 0;
  FAtEnd = false;
  FEnds = 0;
  FEndsAt = 0;
  if (FFd < 0 || lseek(FFd, 0, SEEK_SET) != 0) {
    FFailed = true;
    FAtEnd = true;
    return;
  }
  // A byte-order mark says UTF-8 and is no part of the first line.
  while (FEnd < 3 && Fill()) {
  }
  FMark = FEnd >= 3 && std::string_view(FBlock.get(), 3) == "\xEF\xBB\xBF";
  if (FMark) FPos = 3;
  FindLineEnds();
}

ssize_t TVxDxfFileBuffer::ReadMore() {
  if (FEnd == FCapacity) {
    // A line longer than the block: a block twice as large.
    auto Larger = std::make_unique<char[]>(FCapacity * 2 + Slack);
    std::memcpy(Larger.get(), FBlock.get(), FEnd);
    FBlock = std::move(Larger);
    FCapacity *= 2;
  }
  for (;;) {
    const ssize_t N = read(FFd, FBlock.get() + FEnd, FCapacity - FEnd);
    if (N < 0 && errno == EINTR) continue;
    FBlockAscii = -1;
    if (N < 0) FFailed = true;
    if (N > 0) FEnd += static_cast<size_t>(N);
    // The search for line ends looks past the data: no line ends there.
    std::memset(FBlock.get() + FEnd, 0, Slack);
    return N;
  }
}

bool TVxDxfFileBuffer::Fill() {
  if (FAtEnd) return false;
  if (FPos > 0) {
    std::memmove(FBlock.get(), FBlock.get() + FPos, FEnd - FPos);
    FEnd -= FPos;
    FPos = 0;
  }
  if (ReadMore() <= 0) {
    FAtEnd = true;
    return false;
  }
  return true;
}

bool TVxDxfFileBuffer::PassBlocks(const TTakeRegion& Take) {
  FPos = FEnd = 0;
  FEnds = 0;
  FEndsAt = 0;
  // NextLine gives nothing till the next Rewind.
  FAtEnd = true;
  if (FFd < 0 || lseek(FFd, 0, SEEK_SET) != 0) {
    FFailed = true;
    return false;
  }
  size_t LineStart = 0, From = 0;
  bool First = true;
  for (;;) {
    const ssize_t N = ReadMore();
    if (N < 0) return false;
    const bool Last = N == 0;
    if (First) {
      if (!Last && FEnd < 3) continue;
      First = false;
      if (FEnd >= 3 && std::string_view(FBlock.get(), 3) == "\xEF\xBB\xBF") LineStart = From = 3;
    }
    size_t To = FEnd;
    if (!Last) {
      // The region ends after the last line end read.
      const void* End = memrchr(FBlock.get() + From, '\n', FEnd - From);
      if (!End) continue;
      To = static_cast<size_t>(static_cast<const char*>(End) - FBlock.get()) + 1;
    }
    Take(FBlock.get(), LineStart, From, To, Last);
    if (Last) break;
    // The last line of the region is kept, for the next region's first
    // line, with the bytes after it.
    const void* Before =
        To - 1 > LineStart ? memrchr(FBlock.get() + LineStart, '\n', To - 1 - LineStart) : nullptr;
    const size_t Keep =
        Before ? static_cast<size_t>(static_cast<const char*>(Before) - FBlock.get()) + 1
               : LineStart;
    std::memmove(FBlock.get(), FBlock.get() + Keep, FEnd - Keep);
    FEnd -= Keep;
    From = To - Keep;
    LineStart = 0;
  }
  FEnd = 0;
  return true;
}

void TVxDxfFileBuffer::CheckBlock() const {
  FBlockAscii = IsAsciiText(std::string_view(FBlock.get(), FEnd)) ? 1 : 0;
}

void TVxDxfFileBuffer::FindLineEnds() {
  FEndsAt = FPos;
  FEnds = LineEndsOf64(FBlock.get() + FPos);
}

std::string_view TVxDxfFileBuffer::NextLineSlow() {
  for (;;) {
    // The line ends after FPos are found 64 bytes at a time; the bytes after
    // the block's data are no line ends.
    while (FEnds == 0 && FEndsAt + 64 < FEnd) {
      FEndsAt += 64;
      FEnds = LineEndsOf64(FBlock.get() + FEndsAt);
    }
    if (FEnds != 0) return TakeFoundLine();
    // No line end in the block after FPos.
    if (FAtEnd || !Fill()) {
      if (FPos < FEnd) {
        // The last line, without a line end.
        size_t Stop = FEnd - FPos;
        if (FBlock[FPos + Stop - 1] == '\r') --Stop;
        const std::string_view Line(FBlock.get() + FPos, Stop);
        FPos = FEnd;
        return Line;
      }
      return {};
    }
    FindLineEnds();
  }
}

// ---------------------------------------------------------------------------
// Numbers

namespace {

#if defined(__SSE2__)
// DxfReal for a plain decimal of at most 16 digits and dot ("-0.158384",
// "12", ".5", "5."), at once: false for any other text.  The digits are
// converted 16 at a time into the integer of all digits, exact below 2^53,
// which divided once by the power of ten of its decimals is the correctly
// rounded value.
inline bool ShortDecimal(std::string_view Text, double& Value) {
  static constexpr double Tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // Byte I is -1 for I < 16: from Before + 15 - K the bytes up to K are.
  static constexpr int8_t Before[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, 0,  0,  0,  0,  0,  0,
                                        0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
  const char* P = Text.data();
  size_t N = Text.size();
  const bool Negative = N > 0 && *P == '-';
  P += Negative;
  N -= Negative;
  if (N - 1 >= 16) return false;
  // The text at the end of 16 bytes, zeros before it.
  uint64_t Lo = 0, Hi;
  if (N > 8) {
    std::memcpy(&Hi, P + N - 8, 8);
    std::memcpy(&Lo, P, 8);
    Lo <<= 8 * (16 - N);
  } else {
    Hi = vxdxf::LoadRightAligned(P, N);
  }
  const __m128i Bytes = _mm_set_epi64x(static_cast<long long>(Hi), static_cast<long long>(Lo));
  const __m128i Values = _mm_sub_epi8(Bytes, _mm_set1_epi8('0'));
  const __m128i IsDigit = _mm_cmpeq_epi8(_mm_min_epu8(Values, _mm_set1_epi8(9)), Values);
  const uint32_t Others =
      ~static_cast<uint32_t>(_mm_movemask_epi8(IsDigit)) & (0xFFFFu << (16 - N)) & 0xFFFFu;
  // At most one dot among the digits, and a digit.
  int32_t Dot = -1;
  if (Others != 0) {
    if ((Others & (Others - 1)) != 0 || N == 1) return false;
    Dot = std::countr_zero(Others);
    if (P[static_cast<size_t>(Dot) - (16 - N)] != '.') return false;
  }
  // The digits before the dot move up into its place.
  __m128i Digits = _mm_and_si128(Values, IsDigit);
  const __m128i Moved = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Before + 15 - Dot));
  Digits = _mm_or_si128(_mm_and_si128(Moved, _mm_slli_si128(Digits, 1)),
                        _mm_andnot_si128(Moved, Digits));
  // Pairs, fours and eights of digits.
  const __m128i Zero = _mm_setzero_si128();
  const __m128i Pairs =
      _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(Digits, Zero), _mm_set1_epi32(0x0001000A)),
                      _mm_madd_epi16(_mm_unpackhi_epi8(Digits, Zero), _mm_set1_epi32(0x0001000A)));
  const __m128i Fours = _mm_madd_epi16(Pairs, _mm_set1_epi32(0x00010064));
  const __m128i Eights = _mm_madd_epi16(_mm_packs_epi32(Fours, Fours), _mm_set1_epi32(0x00012710));
  const uint64_t Both = static_cast<uint64_t>(_mm_cvtsi128_si64(Eights));
  const uint64_t Mantissa = (Both & 0xFFFFFFFFu) * 100000000u + (Both >> 32);
  if (Mantissa > (uint64_t{1} << 53)) return false;
  const double V = static_cast<double>(Mantissa) / Tens[Dot < 0 ? 0 : 15 - Dot];
  Value = Negative ? -V : V;
  return true;
}
#endif

}  // namespace

double DxfReal(std::string_view Text, double Default) {
#if defined(__SSE2__)
  if (double V; ShortDecimal(Text, V)) return V;
#endif
  // Plain decimals ("-12.5", "0.00000001", "3") with at most 19 digits whose
  // integer is exact in a double and at most 22 decimals: the integer over
  // the power of ten, both exact, divided once is the correctly rounded
  // value, as from_chars gives it.
  static constexpr double Tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* P = Text.data();
  const char* const End = P + Text.size();
  const bool Negative = P < End && *P == '-';
  if (Negative) ++P;
  uint64_t Mantissa = 0;
  int32_t Digits = 0, Decimals = 0;
  for (; P < End && static_cast<unsigned char>(*P - '0') < 10; ++P, ++Digits)
    Mantissa = Mantissa * 10 + static_cast<uint64_t>(*P - '0');
  if (P < End && *P == '.') {
    for (++P; P < End && static_cast<unsigned char>(*P - '0') < 10; ++P, ++Digits, ++Decimals)
      Mantissa = Mantissa * 10 + static_cast<uint64_t>(*P - '0');
  }
  if (P == End && Digits > 0 && Digits <= 19 && Decimals <= 22 && Mantissa <= (uint64_t{1} << 53)) {
    const double V = static_cast<double>(Mantissa) / Tens[Decimals];
    return Negative ? -V : V;
  }
  return StrToFloatDef(Text, Default);
}

int32_t DxfInt(std::string_view Text, int32_t Default) {
  const char* P = Text.data();
  const char* const End = P + Text.size();
  const bool Negative = P < End && *P == '-';
  if (Negative) ++P;
  if constexpr (std::endian::native == std::endian::little) {
    // Five to eight digits at once; fewer cost less one by one.
    const size_t N = static_cast<size_t>(End - P);
    if (N - 5 < 4) {
      constexpr uint64_t Ones = 0x0101010101010101ull, Highs = Ones * 0x80;
      const uint64_t Digits = vxdxf::LoadRightAligned(P, N) ^ (Ones * '0');
      // Flags each byte that is no digit (0 to 9 after the change).
      const uint64_t Others = (((Digits & ~Highs) + Ones * (0x80 - 10)) | Digits) & Highs;
      const uint64_t Used = ~uint64_t{0} << (8 * (8 - N));
      if ((Others & Used) == 0) {
        const auto V = static_cast<int32_t>(EightDigits(Digits & Used));
        return Negative ? -V : V;
      }
    }
  }
  const char* const Digits = P;
  int32_t V = 0;
  while (P < End && P - Digits < 9 && static_cast<unsigned char>(*P - '0') < 10)
    V = V * 10 + (*P++ - '0');
  if (P == End && P != Digits) return Negative ? -V : V;
  return StrToIntDef(Text, Default);
}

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
        Error = "内存不足";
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
