/*
 * Gives byte streams in memory and on file descriptors one set of seek, read and write rules, and
 * builds a little-endian record format on them. A composite form writes its parts in a fixed order
 * down to single scalars, and its reader must take them in that same order, since the records
 * carry no field names or tags beyond kinds, flags and counts. Array readers check a stored count
 * against the bytes left before they take room. On top of this, a whole image can be packed as its
 * plain size followed by a zlib stream, using one compressor and one inflater kept per thread.
 * Short transfers come back as counts from Read and Write, and ReadBuffer and WriteBuffer turn
 * them into EVxError.
 */
#include "VxStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include "VxCodec.h"
#include "VxError.h"
#include "VxFreshPages.h"
#include "VxNonFinite.h"

namespace {

const char* const SReadError = "Stream read error";
const char* const SWriteError = "Stream write error";

// Raised for data that ends early and also for counts and kinds out of range, so a caller cannot
// tell damage from a cut by the message. Being noreturn, it can end a switch or a check with no
// value to give back.
[[noreturn]] void RaiseReadError() { throw EVxError(SReadError); }

// Smallest number of bytes one item of each array form takes in a stream.
constexpr int64_t DoubleBytes = 8;
constexpr int64_t PointBytes = 16;
constexpr int64_t SegmentBytes = 32;
constexpr int64_t VertexBytes = 24;
// The smallest form is the flag byte and the segment, 33 bytes. An item with its arc takes 45
// more, so a count that passes this check may still run out of data while the items are read.
constexpr int64_t SegarcMinBytes = 1 + SegmentBytes;
constexpr int64_t CurveMinBytes = 4 + 4;  // kind and an empty vertex array

// Reads an array count and checks that the bytes left can hold that many
// items of at least MinItemBytes each.
int32_t ReadCount(TStream& Stream, int64_t MinItemBytes) {
  const int32_t Count = StreamReadInteger(Stream);
  // The bytes left are divided, not the count multiplied, so nothing can overflow. With 40 bytes
  // left and points of 16 bytes, 40 / 16 gives 2 and a count of 3 is refused before room for it is
  // taken.
  if (Count < 0 || Count > Stream.Remaining() / MinItemBytes) RaiseReadError();
  return Count;
}

// Counts are stored as signed 32-bit integers; a longer array is refused before its count is
// written, as the cast would wrap it.
void WriteCount(TStream& Stream, size_t Count) {
  if (Count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw EVxError(SWriteError);
  StreamWriteInteger(Stream, static_cast<int32_t>(Count));
}

// Lowest byte first, whatever the byte order of the host: 0x01020304 goes out as 04 03 02 01. The
// callers pass unsigned types, so the shifts bring in no sign bits. The bytes go out in one write.
template <typename T>
void WriteLE(TStream& Stream, T Value) {
  uint8_t Bytes[sizeof(T)];
  for (size_t I = 0; I < sizeof(T); ++I) Bytes[I] = static_cast<uint8_t>(Value >> (8 * I));
  Stream.WriteBuffer(Bytes, sizeof(T));
}

// The check takes akCurve and akChord as the lowest and highest kinds; a kind added outside that
// range would be refused here until the bounds follow it.
TVxArcKind ReadArcKind(TStream& Stream) {
  const int32_t Kind = StreamReadInteger(Stream);
  if (Kind < akCurve || Kind > akChord) RaiseReadError();
  return static_cast<TVxArcKind>(Kind);
}

}  // namespace

// ---------------------------------------------------------------------------
// TStream

int64_t TStream::Size() {
  // Found by seeking to the end and back, so the position must be put back before returning, or
  // the next read would start at the end.
  const int64_t Pos = Seek(0, soCurrent);
  const int64_t Result = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return Result;
}

// A position may stand past the end, which would give a negative difference; it counts as nothing
// left, so that the checks of counts and lengths against it hold.
int64_t TStream::RemainingSlow() {
  const int64_t Left = Size() - Position();
  return Left > 0 ? Left : 0;
}

// All of Count or an error. A count of 0 does not reach Read, so Buffer may then be null. After a
// short read the position has already moved past the bytes that were there.
void TStream::ReadBufferSlow(void* Buffer, int64_t Count) {
  if (Count < 0) RaiseReadError();
  if (Count > 0 && Read(Buffer, Count) != Count) RaiseReadError();
}

// An empty array or string comes here with Count 0 and writes nothing, so its data pointer is
// never looked at.
void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count < 0) throw EVxError(SWriteError);
  if (Count > 0 && Write(Buffer, Count) != Count) throw EVxError(SWriteError);
}

// A Count of 0 means the whole source from its start, wherever it stood; another count copies from
// the source's current position. 150000 bytes go over in pieces of 65536, 65536 and 18928. The
// result is the number of bytes asked for, since a short read or write raises instead.
int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  const int64_t Result = Count;
  constexpr int64_t ChunkSize = 64 * 1024;
  std::vector<uint8_t> Chunk(static_cast<size_t>(std::min(Count, ChunkSize)));
  while (Count > 0) {
    const int64_t N = std::min(Count, ChunkSize);
    Source.ReadBuffer(Chunk.data(), N);
    WriteBuffer(Chunk.data(), N);
    Count -= N;
  }
  return Result;
}

// ---------------------------------------------------------------------------
// TMemoryStream

TMemoryStream::~TMemoryStream() { std::free(FMemory); }

// Gives what is there, up to Count, and 0 at or past the end; ReadBuffer is the form that insists
// on the full count.
int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0 || FPosition >= FSize) return 0;
  const int64_t N = std::min(Count, FSize - FPosition);
  std::memcpy(Buffer, FMemory + FPosition, static_cast<size_t>(N));
  FPosition += N;
  return N;
}

// Overwrites within the content and grows it past the end. With a size of 10 and the position at
// 15, writing 4 bytes zeroes bytes 10 to 14 and makes the size 19. FSize must keep its old value
// until the gap is filled, as the gap is measured from it. Growing may move the block, so a
// pointer taken from Memory() earlier does not outlast a write.
int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  if (Count > std::numeric_limits<int64_t>::max() - FPosition) throw EVxError(SWriteError);
  const int64_t Pos = FPosition + Count;
  if (Pos > FSize) {
    if (Pos > FCapacity) SetCapacity(Pos);
    // A position beyond the old end leaves a gap; it reads as zeros.
    if (FPosition > FSize) std::memset(FMemory + FSize, 0, static_cast<size_t>(FPosition - FSize));
    FSize = Pos;
  }
  std::memcpy(FMemory + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = Pos;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t Base = 0;
  switch (Origin) {
    case soBeginning: Base = 0; break;
    case soCurrent: Base = FPosition; break;
    case soEnd: Base = FSize; break;
  }
  // The sum is tested before it is formed, since signed overflow is undefined. Base is never
  // negative, so only a positive Offset can overflow. A position past the end is allowed, and a
  // refused one leaves FPosition as it was.
  if ((Offset > 0 && Base > std::numeric_limits<int64_t>::max() - Offset) || Base + Offset < 0)
    throw EVxError("Invalid stream position");
  FPosition = Base + Offset;
  return FPosition;
}

// Bytes gained are zeroed, because realloc leaves them undefined. The old size is taken first, as
// SetCapacity cuts FSize when the block shrinks below it. The position moves only when it would
// stand past the new end.
void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) throw EVxError(SWriteError);
  const int64_t OldPosition = FPosition;
  const int64_t OldSize = FSize;
  SetCapacity(NewSize);
  if (NewSize > OldSize) std::memset(FMemory + OldSize, 0, static_cast<size_t>(NewSize - OldSize));
  FSize = NewSize;
  if (OldPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
  std::free(FMemory);
  FMemory = nullptr;
  FSize = 0;
  FPosition = 0;
  FCapacity = 0;
}

// Sets the room, after Realloc has rounded it; subclasses change the rounding there. When realloc
// fails the old block stays valid and no field has changed, so the stream keeps its content when
// the error is raised.
void TMemoryStream::SetCapacity(int64_t NewCapacity) {
  if (NewCapacity < 0) throw EVxError(SWriteError);
  const int64_t Capacity = Realloc(NewCapacity);
  if (Capacity == FCapacity) return;
  // Zero is handled apart, because what realloc does with a size of 0 differs between C libraries.
  if (Capacity == 0) {
    std::free(FMemory);
    FMemory = nullptr;
    FCapacity = 0;
    return;
  }
  void* P = nullptr;
  // A capacity of -1 from RoundToBlock fails this test and leaves P null, which leads to the
  // out-of-memory error below.
  if (Capacity > 0 && static_cast<uint64_t>(Capacity) <= std::numeric_limits<size_t>::max())
    P = std::realloc(FMemory, static_cast<size_t>(Capacity));
  if (P == nullptr) throw EVxOutOfMemory(OutOfMemoryMessage());
  FMemory = static_cast<uint8_t*>(P);
  FCapacity = Capacity;
  // Shrinking below the content cuts the content.
  if (FSize > FCapacity) FSize = FCapacity;
}

// Rounds up to a multiple of BlockSize, which must be a power of two for the mask to work: 10000
// with blocks of 8192 gives 18191 with its low 13 bits cleared, 16384. A request equal to the
// current size is given back as it is, which trims the block to the content.
int64_t TMemoryStream::RoundToBlock(int64_t NewCapacity, int64_t CurrentSize, int64_t BlockSize) {
  if (NewCapacity <= 0 || NewCapacity == CurrentSize) return NewCapacity;
  // A capacity too close to the top of the range to round up is refused;
  // -1 makes SetCapacity raise its out-of-memory error.
  if (NewCapacity > std::numeric_limits<int64_t>::max() - (BlockSize - 1)) return -1;
  return (NewCapacity + (BlockSize - 1)) & ~(BlockSize - 1);
}

int64_t TMemoryStream::Realloc(int64_t NewCapacity) {
  constexpr int64_t MemoryDelta = 8192;
  return RoundToBlock(NewCapacity, FSize, MemoryDelta);
}

std::string TMemoryStream::OutOfMemoryMessage() const {
  return "Out of memory while expanding memory stream";
}

// Replaces the content with the whole source, read from its start. When the source gives fewer
// bytes than its size promised, the error is raised with the stream already at the new size and
// its position at 0.
void TMemoryStream::LoadFromStream(TStream& Stream) {
  Stream.SetPosition(0);
  // The capacity before the change is kept to tell pages the buffer already held from fresh ones.
  const int64_t Count = Stream.Size();
  const int64_t OldCapacity = FCapacity;
  SetCapacity(Count);
  // The bytes are read straight into place, not zeroed first: only what a
  // short read leaves past the old content is zeroed, as SetSize would.
  const int64_t Kept = std::min(FSize, Count);
  // A file of many megabytes lands in fresh memory: the pages beyond what
  // the buffer held before are made resident at once, in the kind this host
  // gives cheaper.
  if (Count > OldCapacity)
    VxMakeResident(FMemory + OldCapacity, static_cast<size_t>(Count - OldCapacity));
  FSize = Count;
  FPosition = 0;
  const int64_t Got = Count > 0 ? Stream.Read(FMemory, Count) : 0;
  if (Got != Count) {
    // Bytes below Kept were set by the old content and need no zeroing. With 100 old bytes, a
    // source of 300 and 50 bytes read, zeroing starts at 100; bytes 50 to 99 still hold the old
    // content.
    const int64_t From = std::max(std::max<int64_t>(Got, 0), Kept);
    std::memset(FMemory + From, 0, static_cast<size_t>(Count - From));
    RaiseReadError();
  }
}

// Writes all the content, wherever the position stands, and leaves the position alone. A stream
// with no block has size 0, and WriteBuffer then does not look at the null pointer.
void TMemoryStream::SaveToStream(TStream& Stream) { Stream.WriteBuffer(FMemory, FSize); }

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream File(FileName, fmOpenRead);
  LoadFromStream(File);
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
  TFileStream File(FileName, fmCreate);
  SaveToStream(File);
}

// ---------------------------------------------------------------------------
// TMemoryStreamEx

TMemoryStreamEx::TMemoryStreamEx(uint32_t BlockSize) : FBlockSize(BlockSize) {
  // RoundToBlock masks with the block size less one, which is right only for a power of two. This
  // refuses 0 as well.
  if (!std::has_single_bit(BlockSize)) throw EVxError("Invalid block size");
}

int64_t TMemoryStreamEx::Realloc(int64_t NewCapacity) {
  return RoundToBlock(NewCapacity, Size(), FBlockSize);
}

std::string TMemoryStreamEx::OutOfMemoryMessage() const {
  return "Assertion failure (Source\\Util\\VxStreams)";
}

// ---------------------------------------------------------------------------
// TFileStream

TFileStream::TFileStream(const std::string& FileName, TFileMode Mode) : FFileName(FileName) {
  // O_CLOEXEC keeps the descriptor from passing to programs this process starts.
  int Flags = O_CLOEXEC;
  switch (Mode) {
    case fmCreate: Flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case fmOpenRead: Flags |= O_RDONLY; break;
    case fmOpenWrite: Flags |= O_WRONLY; break;
    case fmOpenReadWrite: Flags |= O_RDWR; break;
  }
  // A signal may interrupt open before it succeeds; that is no failure of the file, so the call is
  // made again.
  do {
    FHandle = ::open(FileName.c_str(), Flags, 0666);
  } while (FHandle < 0 && errno == EINTR);
  if (FHandle < 0) {
    // The reason is taken from errno before further calls can overwrite it.
    const std::string Reason = std::generic_category().message(errno);
    throw EVxError(std::string(Mode == fmCreate ? "Cannot create file \"" : "Cannot open file \"") +
                   FileName + "\". " + Reason);
  }
  struct stat Info {};
  // Opening a directory for reading succeeds and would fail only at the first read, so it is
  // refused here. The destructor does not run for an object whose constructor throws, which is why
  // the handle is closed by hand first.
  if (::fstat(FHandle, &Info) == 0 && S_ISDIR(Info.st_mode)) {
    ::close(FHandle);
    FHandle = -1;
    throw EVxError("Cannot open file \"" + FileName + "\". " +
                   std::generic_category().message(EISDIR));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// One read call may give fewer bytes than asked, so it is repeated until Count is reached, the
// file ends or an error comes. End and error look alike to the caller: a short count. Each request
// is held to 1 GiB, below what Linux transfers in one call.
int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  int64_t Done = 0;
  auto* P = static_cast<uint8_t*>(Buffer);
  while (Done < Count) {
    const size_t Want = static_cast<size_t>(std::min<int64_t>(Count - Done, 1 << 30));
    const ssize_t N = ::read(FHandle, P + Done, Want);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

// Repeats partial writes as Read does for reads. A full disk shows as a count below Count, which
// WriteBuffer turns into an error.
int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  int64_t Done = 0;
  const auto* P = static_cast<const uint8_t*>(Buffer);
  while (Done < Count) {
    const size_t Want = static_cast<size_t>(std::min<int64_t>(Count - Done, 1 << 30));
    const ssize_t N = ::write(FHandle, P + Done, Want);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int Whence = SEEK_SET;
  switch (Origin) {
    case soBeginning: Whence = SEEK_SET; break;
    case soCurrent: Whence = SEEK_CUR; break;
    case soEnd: Whence = SEEK_END; break;
  }
  const off_t Result = ::lseek(FHandle, static_cast<off_t>(Offset), Whence);
  if (Result < 0) throw EVxError("Invalid stream position");
  return Result;
}

// Asks the file system, so the position is not moved; the seeking form of the base class is the
// fallback when fstat fails.
int64_t TFileStream::Size() {
  struct stat Info {};
  if (::fstat(FHandle, &Info) != 0) return TStream::Size();
  return Info.st_size;
}

void TFileStream::SetSize(int64_t NewSize) {
  if (NewSize < 0 || ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
    throw EVxError(SWriteError);
  // ftruncate leaves the file offset where it was. Without this step a write after shrinking would
  // start past the end and leave a gap of zeros.
  if (Position() > NewSize) Seek(0, soEnd);
}

// ---------------------------------------------------------------------------
// Scalar forms

void StreamWriteBoolean(TStream& Stream, bool Value) { StreamWriteByte(Stream, Value ? 1 : 0); }

void StreamWriteByte(TStream& Stream, uint8_t Value) { Stream.WriteBuffer(&Value, 1); }

// The cast keeps the two's complement bits, so -1 is stored as four bytes FF, and the reader gets
// the sign back by the reverse cast.
void StreamWriteInteger(TStream& Stream, int32_t Value) {
  WriteLE<uint32_t>(Stream, static_cast<uint32_t>(Value));
}

void StreamWriteCardinal(TStream& Stream, uint32_t Value) { WriteLE<uint32_t>(Stream, Value); }

// An infinity or NaN is still written bit for bit; it is only counted on this thread, so that
// whoever builds the output can compare the count before and after.
void StreamWriteSingle(TStream& Stream, float Value) {
  if (!std::isfinite(Value)) [[unlikely]]
    VxNoteNonFiniteWritten();
  WriteLE<uint32_t>(Stream, std::bit_cast<uint32_t>(Value));
}

void StreamWriteDouble(TStream& Stream, double Value) {
  if (!std::isfinite(Value)) [[unlikely]]
    VxNoteNonFiniteWritten();
  WriteLE<uint64_t>(Stream, std::bit_cast<uint64_t>(Value));
}

// The length stored is that of the converted text, in bytes, and may differ from Value.size(). The
// conversion therefore has to come before the count.
void StreamWriteString(TStream& Stream, const std::string& Value) {
  const std::string Ansi = Utf8ToAnsi(Value);
  WriteCount(Stream, Ansi.size());
  Stream.WriteBuffer(Ansi.data(), static_cast<int64_t>(Ansi.size()));
}

// A length of 0 or below reads as an empty string, unlike array counts, where a negative one
// raises. A length beyond the bytes left raises before the string is allocated.
std::string StreamReadString(TStream& Stream) {
  const int32_t Length = StreamReadInteger(Stream);
  if (Length <= 0) return std::string();
  if (Length > Stream.Remaining()) RaiseReadError();
  std::string Ansi(static_cast<size_t>(Length), '\0');
  Stream.ReadBuffer(Ansi.data(), Length);
  return AnsiToUtf8(Ansi);
}

// Bytes is emptied first, so it holds nothing of an earlier read when the count is 0 or below, or
// when the length check raises.
void StreamReadBytes(TStream& Stream, int32_t Count, std::vector<uint8_t>& Bytes) {
  Bytes.clear();
  if (Count <= 0) return;
  if (Count > Stream.Remaining()) RaiseReadError();
  Bytes.resize(static_cast<size_t>(Count));
  Stream.Read(Bytes.data(), Count);
}

// ---------------------------------------------------------------------------
// Geometric forms

void StreamWritePoint2D(TStream& Stream, const TPoint2D& Value) {
  StreamWriteDouble(Stream, Value.X);
  StreamWriteDouble(Stream, Value.Y);
}

void StreamWriteSegment2D(TStream& Stream, const TSegment2D& Value) {
  StreamWritePoint2D(Stream, Value.P1);
  StreamWritePoint2D(Stream, Value.P2);
}

// The radius comes before the centre here, while an ellipse starts with its centre. An arc takes 8
// + 16 + 8 + 8 + 1 + 4 = 45 bytes; changing the order or a width makes stored records unreadable.
void StreamWriteArc2D(TStream& Stream, const TArc2D& Value) {
  StreamWriteDouble(Stream, Value.Radius);
  StreamWritePoint2D(Stream, Value.Center);
  StreamWriteDouble(Stream, Value.StartAngle);
  StreamWriteDouble(Stream, Value.EndAngle);
  StreamWriteBoolean(Stream, Value.IsCW);
  StreamWriteInteger(Stream, Value.Kind);
}

void StreamWriteEllipse2D(TStream& Stream, const TEllipse2D& Value) {
  StreamWritePoint2D(Stream, Value.Center);
  StreamWriteDouble(Stream, Value.RadiusX);
  StreamWriteDouble(Stream, Value.RadiusY);
  StreamWriteDouble(Stream, Value.StartAngle);
  StreamWriteDouble(Stream, Value.EndAngle);
  StreamWriteDouble(Stream, Value.Rotation);
  StreamWriteBoolean(Stream, Value.IsCW);
  StreamWriteInteger(Stream, Value.Kind);
}

// The flag goes first because it tells the reader whether an arc follows the segment: 33 bytes
// without one, 78 with.
void StreamWriteSegarc2D(TStream& Stream, const TSegarc2D& Value) {
  StreamWriteBoolean(Stream, Value.IsArc);
  StreamWriteSegment2D(Stream, Value.Segment);
  if (Value.IsArc) StreamWriteArc2D(Stream, Value.Arc);
}

void StreamWriteSpline2D(TStream& Stream, const TSpline2D& Value) {
  StreamWritePoint2DArray(Stream, Value.CtrlPoints);
  StreamWriteDoubleArray(Stream, Value.Knots);
  StreamWriteInteger(Stream, Value.Degree);
}

void StreamWriteCurve2D(TStream& Stream, const TCurve2D& Value) {
  // The payload is checked before anything is written, so that a bad curve
  // leaves no half-written record behind.
  const void* Payload = nullptr;
  // get_if gives null when Data holds another type than Kind names, and a Kind outside these cases
  // leaves Payload null too. Both end in the error below, and the std::get calls after it then
  // cannot throw.
  switch (Value.Kind) {
    case ckVertexes: Payload = std::get_if<TVertexes2D>(&Value.Data); break;
    case ckSegment: Payload = std::get_if<TSegment2D>(&Value.Data); break;
    case ckArc: Payload = std::get_if<TArc2D>(&Value.Data); break;
    case ckEllipse: Payload = std::get_if<TEllipse2D>(&Value.Data); break;
    case ckSpline: Payload = std::get_if<TSpline2D>(&Value.Data); break;
  }
  if (Payload == nullptr) throw EVxError("Curve data does not match its kind");
  StreamWriteInteger(Stream, Value.Kind);
  switch (Value.Kind) {
    case ckVertexes: StreamWriteVertexes2D(Stream, std::get<TVertexes2D>(Value.Data)); break;
    case ckSegment: StreamWriteSegment2D(Stream, std::get<TSegment2D>(Value.Data)); break;
    case ckArc: StreamWriteArc2D(Stream, std::get<TArc2D>(Value.Data)); break;
    case ckEllipse: StreamWriteEllipse2D(Stream, std::get<TEllipse2D>(Value.Data)); break;
    case ckSpline: StreamWriteSpline2D(Stream, std::get<TSpline2D>(Value.Data)); break;
  }
}

// Each coordinate is read in a statement of its own, which fixes the order; as arguments of one
// function call the two reads could run in either order.
TPoint2D StreamReadPoint2D(TStream& Stream) {
  TPoint2D P;
  P.X = StreamReadDouble(Stream);
  P.Y = StreamReadDouble(Stream);
  return P;
}

TSegment2D StreamReadSegment2D(TStream& Stream) {
  TSegment2D S;
  S.P1 = StreamReadPoint2D(Stream);
  S.P2 = StreamReadPoint2D(Stream);
  return S;
}

TArc2D StreamReadArc2D(TStream& Stream) {
  TArc2D A;
  A.Radius = StreamReadDouble(Stream);
  A.Center = StreamReadPoint2D(Stream);
  A.StartAngle = StreamReadDouble(Stream);
  A.EndAngle = StreamReadDouble(Stream);
  A.IsCW = StreamReadBoolean(Stream);
  A.Kind = ReadArcKind(Stream);
  return A;
}

TEllipse2D StreamReadEllipse2D(TStream& Stream) {
  TEllipse2D E;
  E.Center = StreamReadPoint2D(Stream);
  E.RadiusX = StreamReadDouble(Stream);
  E.RadiusY = StreamReadDouble(Stream);
  E.StartAngle = StreamReadDouble(Stream);
  E.EndAngle = StreamReadDouble(Stream);
  E.Rotation = StreamReadDouble(Stream);
  E.IsCW = StreamReadBoolean(Stream);
  E.Kind = ReadArcKind(Stream);
  return E;
}

TSegarc2D StreamReadSegarc2D(TStream& Stream) {
  TSegarc2D S;
  S.IsArc = StreamReadBoolean(Stream);
  S.Segment = StreamReadSegment2D(Stream);
  // No arc is stored for a plain segment, so its radius is set to -1, which marks the arc as
  // unused.
  if (S.IsArc)
    S.Arc = StreamReadArc2D(Stream);
  else
    S.Arc.Radius = -1;
  return S;
}

TSpline2D StreamReadSpline2D(TStream& Stream) {
  TSpline2D S;
  StreamReadPoint2DArray(Stream, S.CtrlPoints);
  StreamReadDoubleArray(Stream, S.Knots);
  S.Degree = StreamReadInteger(Stream);
  return S;
}

// Kind is set last, after the payload has been read and assigned. When a read raises, Value keeps
// its earlier kind and data, which still match each other.
void StreamReadCurve2D(TStream& Stream, TCurve2D& Value) {
  const int32_t Kind = StreamReadInteger(Stream);
  switch (Kind) {
    case ckVertexes: Value.Data = StreamReadVertexes2D(Stream); break;
    case ckSegment: Value.Data = StreamReadSegment2D(Stream); break;
    case ckArc: Value.Data = StreamReadArc2D(Stream); break;
    case ckEllipse: Value.Data = StreamReadEllipse2D(Stream); break;
    case ckSpline: Value.Data = StreamReadSpline2D(Stream); break;
    default: RaiseReadError();
  }
  Value.Kind = static_cast<TCurve2DKind>(Kind);
}

TCurve2D StreamReadCurve2D(TStream& Stream) {
  TCurve2D C;
  StreamReadCurve2D(Stream, C);
  return C;
}

// ---------------------------------------------------------------------------
// Array forms

void StreamWriteDoubleArray(TStream& Stream, const TDoubleDynArray& Values) {
  WriteCount(Stream, Values.size());
  for (double V : Values) StreamWriteDouble(Stream, V);
}

void StreamWritePoint2DArray(TStream& Stream, const TPoint2DArray& Points) {
  WriteCount(Stream, Points.size());
  for (const TPoint2D& P : Points) StreamWritePoint2D(Stream, P);
}

void StreamWriteSegment2DArray(TStream& Stream, const TSegment2DArray& Segments) {
  WriteCount(Stream, Segments.size());
  for (const TSegment2D& S : Segments) StreamWriteSegment2D(Stream, S);
}

void StreamWriteVertexes2D(TStream& Stream, const TVertexes2D& Vertexes) {
  WriteCount(Stream, Vertexes.size());
  for (const TVertex2D& V : Vertexes) {
    StreamWritePoint2D(Stream, V.Point);
    StreamWriteDouble(Stream, V.Bulge);
  }
}

void StreamWriteSegarc2DArray(TStream& Stream, const TSegarc2DArray& Segarcs) {
  WriteCount(Stream, Segarcs.size());
  for (const TSegarc2D& S : Segarcs) StreamWriteSegarc2D(Stream, S);
}

void StreamWriteCurve2DArray(TStream& Stream, const TCurve2DArray& Curves) {
  WriteCount(Stream, Curves.size());
  for (const TCurve2D& C : Curves) StreamWriteCurve2D(Stream, C);
}

// The count is checked before room is taken. assign drops the old elements but can reuse their
// room, so a caller may read many arrays into one vector. If a later read raises, the elements not
// yet reached hold zeros.
void StreamReadDoubleArray(TStream& Stream, TDoubleDynArray& Values) {
  const int32_t Count = ReadCount(Stream, DoubleBytes);
  Values.assign(static_cast<size_t>(Count), 0.0);
  for (double& V : Values) V = StreamReadDouble(Stream);
}

void StreamReadPoint2DArray(TStream& Stream, TPoint2DArray& Points) {
  const int32_t Count = ReadCount(Stream, PointBytes);
  Points.assign(static_cast<size_t>(Count), TPoint2D{});
  for (TPoint2D& P : Points) P = StreamReadPoint2D(Stream);
}

void StreamReadSegment2DArray(TStream& Stream, TSegment2DArray& Segments) {
  const int32_t Count = ReadCount(Stream, SegmentBytes);
  Segments.assign(static_cast<size_t>(Count), TSegment2D{});
  for (TSegment2D& S : Segments) S = StreamReadSegment2D(Stream);
}

void StreamReadVertexes2D(TStream& Stream, TVertexes2D& Vertexes) {
  const int32_t Count = ReadCount(Stream, VertexBytes);
  Vertexes.assign(static_cast<size_t>(Count), TVertex2D{});
  for (TVertex2D& V : Vertexes) {
    V.Point = StreamReadPoint2D(Stream);
    V.Bulge = StreamReadDouble(Stream);
  }
}

void StreamReadSegarc2DArray(TStream& Stream, TSegarc2DArray& Segarcs) {
  // Checked against the smallest form of an item, so this bounds the allocation but does not
  // promise that items with arcs fit; their own reads find that out.
  const int32_t Count = ReadCount(Stream, SegarcMinBytes);
  Segarcs.assign(static_cast<size_t>(Count), TSegarc2D{});
  for (TSegarc2D& S : Segarcs) S = StreamReadSegarc2D(Stream);
}

void StreamReadCurve2DArray(TStream& Stream, TCurve2DArray& Curves) {
  const int32_t Count = ReadCount(Stream, CurveMinBytes);
  Curves.assign(static_cast<size_t>(Count), TCurve2D{});
  for (TCurve2D& C : Curves) StreamReadCurve2D(Stream, C);
}

// The forms that return an array fill a fresh one through the form that takes a reference, so the
// layout is read in one place for both.
TDoubleDynArray StreamReadDoubleArray(TStream& Stream) {
  TDoubleDynArray Result;
  StreamReadDoubleArray(Stream, Result);
  return Result;
}

TPoint2DArray StreamReadPoint2DArray(TStream& Stream) {
  TPoint2DArray Result;
  StreamReadPoint2DArray(Stream, Result);
  return Result;
}

TSegment2DArray StreamReadSegment2DArray(TStream& Stream) {
  TSegment2DArray Result;
  StreamReadSegment2DArray(Stream, Result);
  return Result;
}

TVertexes2D StreamReadVertexes2D(TStream& Stream) {
  TVertexes2D Result;
  StreamReadVertexes2D(Stream, Result);
  return Result;
}

TSegarc2DArray StreamReadSegarc2DArray(TStream& Stream) {
  TSegarc2DArray Result;
  StreamReadSegarc2DArray(Stream, Result);
  return Result;
}

TCurve2DArray StreamReadCurve2DArray(TStream& Stream) {
  TCurve2DArray Result;
  StreamReadCurve2DArray(Stream, Result);
  return Result;
}

// ---------------------------------------------------------------------------
// Compressed object images

namespace {

// Deflate's state takes a few hundred kilobytes: each thread keeps one
// compressor, made as the default one is (default level, window and memory
// level), and starts each image with a reset, so that every image is the
// stream the default compressor writes.
class TDeflater {
 public:
  TDeflater() = default;
  // Not copyable: the state zlib allocates belongs to this one z_stream, and a copy would free it
  // a second time.
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;
  ~TDeflater() {
    if (FReady) deflateEnd(&FZ);
  }

  // Gives the compressor ready for a new image. The reset also clears what an image that ended in
  // an error left behind. FReady is set only after a successful init, so a failed one is tried
  // again at the next call and never passed to deflateEnd.
  z_stream& Get() {
    if (!FReady) {
      // Null allocator fields, as this zeroing leaves them, make zlib use its own allocation
      // functions; they must be set before the init.
      FZ = z_stream{};
      const int Rc = deflateInit(&FZ, Z_DEFAULT_COMPRESSION);
      if (Rc != Z_OK) throw EVxError(std::string("Compression error (") + zError(Rc) + ")");
      FReady = true;
    } else if (const int Rc = deflateReset(&FZ); Rc != Z_OK) {
      throw EVxError(std::string("Compression error (") + zError(Rc) + ")");
    }
    return FZ;
  }

 private:
  z_stream FZ{};
  bool FReady = false;
};

// The same for reading: one inflate state per thread, reset for each image
// (its window is allocated once).
class TInflater {
 public:
  TInflater() = default;
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  ~TInflater() {
    if (FReady) inflateEnd(&FZ);
  }
  // Works as the compressor's Get does: init at first use, reset afterwards, whatever state the
  // last image ended in.
  z_stream& Get() {
    if (!FReady) {
      FZ = z_stream{};
      if (inflateInit(&FZ) != Z_OK) throw EVxError("Invalid compressed data (out of memory)");
      FReady = true;
    } else if (inflateReset(&FZ) != Z_OK) {
      throw EVxError("Invalid compressed data (out of memory)");
    }
    return FZ;
  }

 private:
  z_stream FZ{};
  bool FReady = false;
};

// One of each per thread, so no lock is needed. One image at a time may use them: a second Get on
// the same thread resets the state under the first.
thread_local TDeflater Deflater;
thread_local TInflater Inflater;

// The image of Size bytes at Data: the size, then the zlib stream.
template <class TOut>
void CompressInto(const uint8_t* Data, int64_t Size, TOut& Out) {
  // The size is stored in 32 bits and read back as a signed integer, so a larger image could not
  // be restored.
  if (Size < 0 || Size > std::numeric_limits<int32_t>::max()) throw EVxError(SWriteError);
  z_stream& Z = Deflater.Get();
  // Asked after Get, since the bound depends on the settings of the initialised state. Room of
  // this size lets one deflate call finish the stream.
  const uLong Bound = deflateBound(&Z, static_cast<uLong>(Size));
  Out.resize(4 + static_cast<size_t>(Bound));
  const auto N = static_cast<uint32_t>(Size);
  // The same byte order as StreamWriteInteger, so that DecompressStream can read the size with
  // StreamReadInteger: 300 is stored as 2C 01 00 00.
  for (int I = 0; I < 4; ++I) Out[static_cast<size_t>(I)] = static_cast<uint8_t>(N >> (8 * I));
  // deflate never reads the source when its length is 0, but it must not
  // be handed a null pointer either.
  static const Bytef Empty = 0;
  Z.next_in = const_cast<Bytef*>(Size > 0 ? Data : &Empty);
  Z.avail_in = static_cast<uInt>(Size);
  Z.next_out = reinterpret_cast<Bytef*>(Out.data()) + 4;
  Z.avail_out = static_cast<uInt>(Bound);
  // Z_FINISH in one call must end the stream. Z_OK would mean the output room ran out, so it is
  // reported as a buffer error rather than as success.
  const int Rc = deflate(&Z, Z_FINISH);
  if (Rc != Z_STREAM_END)
    throw EVxError(std::string("Compression error (") + zError(Rc == Z_OK ? Z_BUF_ERROR : Rc) +
                   ")");
  // total_out starts at 0 after the reset and counts this image alone; the unused part of the
  // bound is cut off.
  Out.resize(4 + static_cast<size_t>(Z.total_out));
}

// Inflates the zlib data at In (Available bytes) until Out holds Size
// bytes, and runs through the rest of the stream to verify its check value.
// The stored size is not trusted for the allocation: the output grows with
// what the data really inflates to, never beyond the stored size.
void InflateInto(const uint8_t* In, int64_t Available, int32_t Size, std::vector<uint8_t>& Out) {
  z_stream& Z = Inflater.Get();
  static Bytef Empty = 0;
  Z.next_in = Available > 0 ? const_cast<Bytef*>(In) : &Empty;
  // The input is handed over in pieces below: nothing of an earlier image
  // is left to read.
  Z.avail_in = 0;
  constexpr size_t Chunk = 256 * 1024;
  Out.clear();
  int64_t InLeft = Available;
  int Rc = Z_OK;
  while (static_cast<int64_t>(Out.size()) < Size) {
    const size_t Done = Out.size();
    // A stored size of 600000 is asked for in steps of 262144, 262144 and 75712 when each step is
    // filled. The last step stops at the stored size, so Out cannot grow past it.
    const size_t Grow = std::min<size_t>(Chunk, static_cast<size_t>(Size) - Done);
    Out.resize(Done + Grow);
    Z.next_out = Out.data() + Done;
    Z.avail_out = static_cast<uInt>(Grow);
    // avail_in is 32 bits wide, so long input is handed over in pieces of up to 1 GiB. next_in
    // needs no change: inflate advances it, and the pieces lie one after the other.
    if (Z.avail_in == 0 && InLeft > 0) {
      Z.avail_in = static_cast<uInt>(std::min<int64_t>(InLeft, 1 << 30));
      InLeft -= Z.avail_in;
    }
    Rc = inflate(&Z, Z_NO_FLUSH);
    // avail_out tells how much of the step was left unfilled. Cutting it off keeps Out.size()
    // equal to the bytes really inflated, on which the loop and the check after it rely.
    Out.resize(Done + (Grow - Z.avail_out));
    // A stream that ends before the stored size leaves Out short, and the check after the loop
    // raises.
    if (Rc == Z_STREAM_END) break;
    if (Rc == Z_BUF_ERROR && Z.avail_in == 0 && InLeft == 0) break;  // data ended early
    if (Rc != Z_OK && Rc != Z_BUF_ERROR)
      throw EVxError(std::string("Invalid compressed data (") + (Z.msg ? Z.msg : zError(Rc)) + ")");
  }
  if (static_cast<int64_t>(Out.size()) < Size) RaiseReadError();

  // All bytes are there.  The rest of the zlib stream (its check value, and
  // any data beyond the stored size) is run through as well and dropped, so
  // that inflate verifies the check value and damaged data is not taken as
  // good.  Data cut off after the stored size is accepted.
  if (Rc != Z_STREAM_END) {
    std::array<uint8_t, 4096> Spare;
    for (;;) {
      Z.next_out = Spare.data();
      Z.avail_out = static_cast<uInt>(Spare.size());
      if (Z.avail_in == 0 && InLeft > 0) {
        Z.avail_in = static_cast<uInt>(std::min<int64_t>(InLeft, 1 << 30));
        InLeft -= Z.avail_in;
      }
      Rc = inflate(&Z, Z_NO_FLUSH);
      if (Rc == Z_STREAM_END) break;
      // No input is left and inflate can make no progress: the check value was cut off, which is
      // let pass since the content is complete.
      if (Rc == Z_BUF_ERROR && Z.avail_in == 0 && InLeft == 0) break;
      if (Rc != Z_OK && Rc != Z_BUF_ERROR)
        throw EVxError(std::string("Invalid compressed data (") + (Z.msg ? Z.msg : zError(Rc)) +
                       ")");
    }
  }
}

}  // namespace

// Packs the whole content, wherever the position stands, into a buffer of its own. The stream is
// cleared only after that has succeeded, so an error in compressing leaves it unchanged. It ends
// at position 0, ready to be read or unpacked.
void CompressStream(TMemoryStream& Stream) {
  std::vector<uint8_t> Packed;
  CompressInto(Stream.Memory(), Stream.Size(), Packed);
  Stream.Clear();
  Stream.WriteBuffer(Packed.data(), static_cast<int64_t>(Packed.size()));
  Stream.SetPosition(0);
}

void CompressImage(const uint8_t* Data, int64_t Size, std::string& Image) {
  CompressInto(Data, Size, Image);
}

// Starts at the current position, which must be at the stored size; reading the size moves it on
// to the zlib data. The input points into the stream's own memory, so Clear has to wait until all
// is inflated. Whatever stood before the image is dropped with it.
void DecompressStream(TMemoryStream& Stream) {
  const int32_t Size = StreamReadInteger(Stream);
  if (Size < 0) RaiseReadError();
  std::vector<uint8_t> Out;
  InflateInto(Stream.Memory() + Stream.Position(), Stream.Remaining(), Size, Out);
  Stream.Clear();
  Stream.WriteBuffer(Out.data(), static_cast<int64_t>(Out.size()));
  Stream.SetPosition(0);
}

void DecompressImage(const std::string& Image, std::vector<uint8_t>& Bytes) {
  if (Image.size() < 4) RaiseReadError();
  uint32_t N = 0;
  // Each char goes through uint8_t first: where char is signed, a byte such as FF would otherwise
  // widen to FFFFFFFF and spoil the higher bytes.
  for (int I = 0; I < 4; ++I)
    N |= static_cast<uint32_t>(static_cast<uint8_t>(Image[static_cast<size_t>(I)])) << (8 * I);
  const auto Size = static_cast<int32_t>(N);
  // A stored size with its top bit set turns negative in the cast and is refused, as in
  // DecompressStream.
  if (Size < 0) RaiseReadError();
  InflateInto(reinterpret_cast<const uint8_t*>(Image.data()) + 4,
              static_cast<int64_t>(Image.size()) - 4, Size, Bytes);
}
