// The bytes of a DXF file: read block by block, split into lines and looked
// over once before the groups are read.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <memory>

#include <sys/types.h>

// A DXF file's lines, read from the file block by block into memory that is
// used over and over: neither the whole file nor a string per line is held.
// A byte-order mark at the start is passed over.
class TVxDxfFileBuffer {
 public:
  TVxDxfFileBuffer() = default;
  ~TVxDxfFileBuffer();
  TVxDxfFileBuffer(const TVxDxfFileBuffer&) = delete;
  TVxDxfFileBuffer& operator=(const TVxDxfFileBuffer&) = delete;

  // Opens the file; False with the reason in Error when it cannot be read.
  bool ReadFile(const std::string& FileName, std::string& Error);
  // The next line without its line end ("\n" or "\r\n"), valid until the
  // next call; False at the end of the file, or when reading fails (Failed).
  bool NextLine(std::string_view& Line) {
    // At once for a line whose end has been found.  The line comes back in
    // registers from the slow road too: a line stored to memory in halves
    // and read back whole would wait for the stores.
    if (FEnds == 0) {
      Line = NextLineSlow();
      return Line.data() != nullptr;
    }
    Line = TakeFoundLine();
    return true;
  }
  // Back to the first line, for another pass over the file.
  void Rewind();
  // One pass over the whole file's bytes after the byte-order mark, in
  // regions of whole lines: Take(Base, LineStart, From, To, Last) is given
  // Base[From, To), where From starts a line and To ends one (or the file,
  // when Last), and the line before From's starts at or after LineStart.
  // False when reading fails.  Rewind is needed before NextLine after it.
  using TTakeRegion = std::function<void(const char*, size_t, size_t, size_t, bool)>;
  bool PassBlocks(const TTakeRegion& Take);
  bool Failed() const { return FFailed; }
  // The reason to tell when reading failed.
  std::string FailText() const;
  // Whether the file starts with a byte-order mark.
  bool HasByteOrderMark() const { return FMark; }
  // Whether the bytes in memory, where the lines NextLine gave since the
  // last read from the file lie, are all ASCII; looked at once per read.
  bool BlockIsAscii() const {
    if (FBlockAscii < 0) CheckBlock();
    return FBlockAscii > 0;
  }

 private:
  // NextLine when the line ends found so far are passed: no data at the
  // end of the file.
  std::string_view NextLineSlow();
  // The line up to the first line end found (FEnds not 0).
  std::string_view TakeFoundLine() {
    const size_t End = FEndsAt + static_cast<size_t>(std::countr_zero(FEnds));
    FEnds &= FEnds - 1;
    const char* const Base = FBlock.get() + FPos;
    size_t Stop = End - FPos;
    if (Stop > 0 && Base[Stop - 1] == '\r') --Stop;
    FPos = End + 1;
    return std::string_view(Base, Stop);
  }
  // Keeps the bytes not yet passed and reads more after them; False when
  // the file has no more.
  bool Fill();
  // Reads more after FEnd (a block twice as large when it is full); the
  // bytes read, 0 at the end of the file, -1 when reading fails.
  ssize_t ReadMore();
  // Finds the line ends among the 64 bytes from FPos.
  void FindLineEnds();
  void CheckBlock() const;

  // The bytes after the data that the search for line ends may look at.
  static constexpr size_t Slack = 64;

  int FFd = -1;
  std::string FName;
  std::unique_ptr<char[]> FBlock;
  size_t FCapacity = 0;
  size_t FPos = 0;
  size_t FEnd = 0;
  // The line ends not yet passed among the 64 bytes from FEndsAt.
  uint64_t FEnds = 0;
  size_t FEndsAt = 0;
  bool FAtEnd = false;
  bool FFailed = false;
  bool FMark = false;
  // BlockIsAscii: -1 not yet looked at.
  mutable int8_t FBlockAscii = -1;
};

// What one pass over a file's bytes finds, a region of whole lines at a
// time: the lines, the end mark and the character set.  Only the lines that
// start with 'E' or 'S' are looked at one by one (the end mark and the
// section starts it follows); the rest is counted 64 bytes at a time.
class TVxDxfByteScan {
 public:
  // Takes Base[From, To): From starts a line; To ends one, or the data when
  // Last.  The line before From's starts at or after LineStart.
  void Region(const char* Base, size_t LineStart, size_t From, size_t To, bool Last);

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
  static bool Masks(const char* P, uint64_t& Ends, uint64_t& Marks);

  // The line at Base[At] (line Line of the file, from 0), which starts with
  // 'E' or 'S': a value line "EOF" or "SECTION" after a code line of 0.
  void Candidate(const char* Base, size_t LineStart, size_t At, size_t To, uint64_t Line);

  uint64_t FLines = 0;
  uint64_t FCarry = 0;
  bool FOpenLine = false;
  bool FEnded = false;
  int64_t FEndGroup = -1;
  int64_t FNameGroup = -1;
  bool FAscii = true;
  bool FUtf8 = true;
};

namespace vxdxf {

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

}  // namespace vxdxf
