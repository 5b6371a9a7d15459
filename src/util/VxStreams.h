// Byte streams and the shared binary form of the drawing: every persistent
// object writes itself through the typed writers below and reads itself back
// through the matching readers.  The form is little-endian with no alignment
// or padding between values.
//
// Strings are UTF-8 inside the program and stored as ANSI (code page 936)
// bytes in a stream; the length written is the number of ANSI bytes.
//
// Readers never trust a count or a length taken from the stream: before
// anything is allocated the count is checked against the bytes left, and a
// stream that ends early, a negative count or an unknown kind raises
// EVxError("Stream read error").
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "VxGeoBase.h"

class TVxReadContext;

// ---------------------------------------------------------------------------
// Streams

enum TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

// A sequential byte stream with a position and a size.
class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  // Plain read and write: answer the number of bytes moved (a read at the
  // end answers fewer than asked, which is no error).
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // Moves the position and answers the new one.  A negative position raises
  // EVxError("Invalid stream position").
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  virtual int64_t Size();
  virtual void SetSize(int64_t NewSize) = 0;

  inline int64_t Position();
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  // Bytes between the position and the end (0 when positioned past it).
  inline int64_t Remaining();

  // Read-all and write-all: raise EVxError("Stream read error") or
  // EVxError("Stream write error") when not every byte could be moved.
  inline void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  // The next Count bytes of a memory stream, read where they lie: the
  // position moves past them.  nullptr, and the position unchanged, for
  // another stream or when fewer bytes are left.
  inline const uint8_t* ReadInPlace(int64_t Count);

  // Copies Count bytes from Source's position; Count 0 copies the whole of
  // Source from its first byte.  Answers the number of bytes copied.
  int64_t CopyFrom(TStream& Source, int64_t Count);

  // The read of a drawing file this stream is read for (VxReadContext.h);
  // nullptr when none is.
  TVxReadContext* ReadContext() const { return FReadContext; }
  void SetReadContext(TVxReadContext* Context) { FReadContext = Context; }

 protected:
  // Set by a memory stream: ReadBuffer takes the bytes straight from its
  // block (the same bytes its Read would move, without a call through the
  // virtual table for every small value).
  bool FMemoryRead = false;

 private:
  TVxReadContext* FReadContext = nullptr;

  // ReadBuffer past the memory stream's block, or on any other stream.
  void ReadBufferSlow(void* Buffer, int64_t Count);
  int64_t RemainingSlow();
};

// A stream held in one block of memory.  Its capacity grows by whole blocks
// (8,192 bytes here; a derived stream decides by overriding Realloc).
class TMemoryStream : public TStream {
 public:
  TMemoryStream() { FMemoryRead = true; }
  ~TMemoryStream() override;

  // Final: ReadBuffer reads the block itself.
  int64_t Read(void* Buffer, int64_t Count) final;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) final;
  int64_t Size() final { return FSize; }
  // Sets the size (new bytes are zero) and the capacity for it; a position
  // beyond the new end moves to the end.
  void SetSize(int64_t NewSize) override;

  // Frees the memory: size, capacity and position become 0.
  void Clear();
  uint8_t* Memory() { return FMemory; }
  const uint8_t* Memory() const { return FMemory; }
  int64_t Capacity() const { return FCapacity; }
  // Reserves memory; the amount actually reserved is decided by Realloc.
  void SetCapacity(int64_t NewCapacity);

  // The whole content of Stream (from its first byte) becomes this
  // stream's content; the position is left at 0.
  void LoadFromStream(TStream& Stream);
  // Writes the whole content at Stream's position.
  void SaveToStream(TStream& Stream);
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);

 protected:
  // Turns a requested capacity into the one to reserve: a capacity above 0
  // that differs from the current size is rounded up to the next multiple of
  // the block; one equal to the size is taken exactly; 0 frees the memory.
  virtual int64_t Realloc(int64_t NewCapacity);
  // The message of the EVxOutOfMemory raised when memory for a capacity
  // cannot be obtained.
  virtual std::string OutOfMemoryMessage() const;
  static int64_t RoundToBlock(int64_t NewCapacity, int64_t CurrentSize, int64_t BlockSize);

 private:
  friend class TStream;
  uint8_t* FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
  int64_t FCapacity = 0;
};

// The bytes of a memory stream are copied here, inline: a drawing's record
// is read a few bytes at a time.
inline void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (FMemoryRead && Count > 0) {
    auto& M = static_cast<TMemoryStream&>(*this);
    if (Count <= M.FSize - M.FPosition) {
      std::memcpy(Buffer, M.FMemory + M.FPosition, static_cast<size_t>(Count));
      M.FPosition += Count;
      return;
    }
  }
  ReadBufferSlow(Buffer, Count);
}

inline const uint8_t* TStream::ReadInPlace(int64_t Count) {
  if (!FMemoryRead || Count < 0) return nullptr;
  auto& M = static_cast<TMemoryStream&>(*this);
  if (Count > M.FSize - M.FPosition) return nullptr;
  const uint8_t* At = M.FMemory + M.FPosition;
  M.FPosition += Count;
  return At;
}

inline int64_t TStream::Position() {
  if (FMemoryRead) return static_cast<TMemoryStream&>(*this).FPosition;
  return Seek(0, soCurrent);
}

inline int64_t TStream::Remaining() {
  if (FMemoryRead) {
    const auto& M = static_cast<TMemoryStream&>(*this);
    return M.FSize > M.FPosition ? M.FSize - M.FPosition : 0;
  }
  return RemainingSlow();
}

// Memory stream whose capacity grows in blocks of BlockSize bytes (a power of
// two).  The native drawing file is assembled and read in one with 1 MiB
// blocks, so that few reallocations happen while it grows.
class TMemoryStreamEx : public TMemoryStream {
 public:
  // BlockSize must be a power of two; anything else raises
  // EVxError("Invalid block size").
  explicit TMemoryStreamEx(uint32_t BlockSize);
  uint32_t BlockSize() const { return FBlockSize; }

 protected:
  int64_t Realloc(int64_t NewCapacity) override;
  std::string OutOfMemoryMessage() const override;

 private:
  uint32_t FBlockSize;
};

enum TFileMode : uint8_t {
  fmCreate,        // create or truncate, read and write
  fmOpenRead,      // existing file, read only
  fmOpenWrite,     // existing file, write only
  fmOpenReadWrite  // existing file, read and write
};

// A stream over a file.  A file that cannot be opened raises
// EVxError("Cannot create file \"<name>\". <reason>") for fmCreate, else
// EVxError("Cannot open file \"<name>\". <reason>").
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& FileName, TFileMode Mode);
  ~TFileStream() override;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override;
  void SetSize(int64_t NewSize) override;

  const std::string& FileName() const { return FFileName; }

 private:
  std::string FFileName;
  int FHandle = -1;
};

// ---------------------------------------------------------------------------
// Scalar forms

void StreamWriteBoolean(TStream& Stream, bool Value);     // 1 byte: 1 or 0
void StreamWriteByte(TStream& Stream, uint8_t Value);     // 1 byte
void StreamWriteInteger(TStream& Stream, int32_t Value);  // 4 bytes
void StreamWriteCardinal(TStream& Stream, uint32_t Value);
void StreamWriteSingle(TStream& Stream, float Value);   // IEEE single
void StreamWriteDouble(TStream& Stream, double Value);  // IEEE double
// Integer length n, then n bytes of ANSI text, no terminator.
void StreamWriteString(TStream& Stream, const std::string& Value);

// A little-endian value of the stream (inline: the readers of a record
// take it straight from a memory stream's block).
template <typename T>
inline T StreamReadLE(TStream& Stream) {
  uint8_t Bytes[sizeof(T)];
  Stream.ReadBuffer(Bytes, sizeof(T));
  T Value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&Value, Bytes, sizeof(T));
  } else {
    for (size_t I = 0; I < sizeof(T); ++I)
      Value |= static_cast<T>(static_cast<T>(Bytes[I]) << (8 * I));
  }
  return Value;
}

inline uint8_t StreamReadByte(TStream& Stream) { return StreamReadLE<uint8_t>(Stream); }
// Any byte other than 0 is True.
inline bool StreamReadBoolean(TStream& Stream) { return StreamReadByte(Stream) != 0; }
inline uint16_t StreamReadWord(TStream& Stream) { return StreamReadLE<uint16_t>(Stream); }
inline uint16_t StreamReadUInt16(TStream& Stream) { return StreamReadLE<uint16_t>(Stream); }
inline int32_t StreamReadInteger(TStream& Stream) {
  return static_cast<int32_t>(StreamReadLE<uint32_t>(Stream));
}
inline uint32_t StreamReadCardinal(TStream& Stream) { return StreamReadLE<uint32_t>(Stream); }
inline float StreamReadSingle(TStream& Stream) {
  return std::bit_cast<float>(StreamReadLE<uint32_t>(Stream));
}
inline double StreamReadDouble(TStream& Stream) {
  return std::bit_cast<double>(StreamReadLE<uint64_t>(Stream));
}
// A length of 0 or less gives the empty string and consumes only the four
// length bytes; a length beyond the bytes left raises.
std::string StreamReadString(TStream& Stream);

// Empties Bytes; for Count > 0 sizes it to Count and fills it with the plain
// read.  A Count beyond the bytes left raises before anything is allocated.
void StreamReadBytes(TStream& Stream, int32_t Count, std::vector<uint8_t>& Bytes);

// ---------------------------------------------------------------------------
// Geometric forms
//
//   TPoint2D    X, Y
//   TSegment2D  P1.X, P1.Y, P2.X, P2.Y
//   TArc2D      Radius, Center.X, Center.Y, StartAngle, EndAngle, IsCW,
//               Kind (Integer 0..2)
//   TEllipse2D  Center.X, Center.Y, RadiusX, RadiusY, StartAngle, EndAngle,
//               Rotation, IsCW, Kind (Integer 0..2)
//   TSegarc2D   IsArc, Segment, then the arc only when IsArc
//   TSpline2D   CtrlPoints, Knots, Degree (Integer)
//   TCurve2D    Kind (Integer 0..4), then the payload of that kind
//
// An arc or ellipse Kind outside 0..2, or a curve kind outside 0..4, raises
// EVxError("Stream read error").  Writing a curve whose data does not match
// its kind raises EVxError("Curve data does not match its kind").

void StreamWritePoint2D(TStream& Stream, const TPoint2D& Value);
void StreamWriteSegment2D(TStream& Stream, const TSegment2D& Value);
void StreamWriteArc2D(TStream& Stream, const TArc2D& Value);
void StreamWriteEllipse2D(TStream& Stream, const TEllipse2D& Value);
void StreamWriteSegarc2D(TStream& Stream, const TSegarc2D& Value);
void StreamWriteSpline2D(TStream& Stream, const TSpline2D& Value);
void StreamWriteCurve2D(TStream& Stream, const TCurve2D& Value);

TPoint2D StreamReadPoint2D(TStream& Stream);
TSegment2D StreamReadSegment2D(TStream& Stream);
TArc2D StreamReadArc2D(TStream& Stream);
TEllipse2D StreamReadEllipse2D(TStream& Stream);
// A straight piece comes back with an Arc of Radius -1 (its arc is not
// stored).
TSegarc2D StreamReadSegarc2D(TStream& Stream);
TSpline2D StreamReadSpline2D(TStream& Stream);
TCurve2D StreamReadCurve2D(TStream& Stream);
void StreamReadCurve2D(TStream& Stream, TCurve2D& Value);

// ---------------------------------------------------------------------------
// Array forms: an Integer count, then the items.  A reader replaces the whole
// array; a negative count or one the bytes left cannot hold raises before
// anything is allocated.

void StreamWriteDoubleArray(TStream& Stream, const TDoubleDynArray& Values);
void StreamWritePoint2DArray(TStream& Stream, const TPoint2DArray& Points);
void StreamWriteSegment2DArray(TStream& Stream, const TSegment2DArray& Segments);
void StreamWriteVertexes2D(TStream& Stream, const TVertexes2D& Vertexes);  // X, Y, Bulge
void StreamWriteSegarc2DArray(TStream& Stream, const TSegarc2DArray& Segarcs);
void StreamWriteCurve2DArray(TStream& Stream, const TCurve2DArray& Curves);

void StreamReadDoubleArray(TStream& Stream, TDoubleDynArray& Values);
void StreamReadPoint2DArray(TStream& Stream, TPoint2DArray& Points);
void StreamReadSegment2DArray(TStream& Stream, TSegment2DArray& Segments);
void StreamReadVertexes2D(TStream& Stream, TVertexes2D& Vertexes);
void StreamReadSegarc2DArray(TStream& Stream, TSegarc2DArray& Segarcs);
void StreamReadCurve2DArray(TStream& Stream, TCurve2DArray& Curves);

TDoubleDynArray StreamReadDoubleArray(TStream& Stream);
TPoint2DArray StreamReadPoint2DArray(TStream& Stream);
TSegment2DArray StreamReadSegment2DArray(TStream& Stream);
TVertexes2D StreamReadVertexes2D(TStream& Stream);
TSegarc2DArray StreamReadSegarc2DArray(TStream& Stream);
TCurve2DArray StreamReadCurve2DArray(TStream& Stream);

// ---------------------------------------------------------------------------
// Compressed object images
//
//   offset 0  Integer  number of bytes before compression
//   offset 4  rest     zlib stream (RFC 1950), default compression level

// Compresses the whole content (from its first byte, whatever the position)
// in place into a compressed image; the position becomes 0.
void CompressStream(TMemoryStream& Stream);

// Reads the size at the position, inflates exactly that many bytes from the
// zlib data after it and makes them the whole content; the position becomes
// 0.  Data that is not a valid zlib stream raises
// EVxError("Invalid compressed data (<zlib's reason>)"); data that inflates
// to fewer bytes than the stored size (or a negative size) raises
// EVxError("Stream read error").  On error the content is unchanged and the
// position has moved past the size field.
void DecompressStream(TMemoryStream& Stream);

// The image of the Size bytes at Data, in the form above, made Image's
// whole content: what CompressStream makes of a stream holding those bytes.
// The zlib stream is, byte for byte, the one zlib's default compressor
// (compress2 at the default level) writes, for every size.  Each thread
// keeps one compressor for the images it makes and resets it for each.
void CompressImage(const uint8_t* Data, int64_t Size, std::string& Image);
// The bytes of an image made by CompressImage or CompressStream, made
// Bytes's whole content; raises as DecompressStream does.
void DecompressImage(const std::string& Image, std::vector<uint8_t>& Bytes);
