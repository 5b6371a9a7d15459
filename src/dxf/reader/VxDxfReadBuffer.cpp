#include "VxDxfReadBuffer.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "VxCodec.h"
#include "VxDxfReadNumbers.h"

namespace {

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

}  // namespace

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
// The look over the bytes

void TVxDxfByteScan::Region(const char* Base, size_t LineStart, size_t From, size_t To, bool Last) {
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

bool TVxDxfByteScan::Masks(const char* P, uint64_t& Ends, uint64_t& Marks) {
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

void TVxDxfByteScan::Candidate(const char* Base, size_t LineStart, size_t At, size_t To,
                               uint64_t Line) {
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
  if (DxfGroupCode(std::string_view(Base + CodeStart, CodeStop - CodeStart)) != 0) return;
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
