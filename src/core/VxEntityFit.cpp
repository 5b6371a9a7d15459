/*
 * Judges whether an entity's values are finite doubles. The record test saves the entity to a
 * stream that discards the bytes and watches the count of non-finite values; the shape test reads
 * the bounds already computed, then asks the installed kind check. Loading uses a separate
 * per-thread flag, raised when a bad value is replaced and collected by the entity list after each
 * record.
 */
#include "VxEntityFit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "VxEntity.h"
#include "VxNonFinite.h"
#include "VxStreams.h"

namespace {

TVxKindValuesFit KindValuesFit = nullptr;

// A stream that keeps nothing: only its position and size move.
class TRecordCheckStream final : public TStream {
 public:
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t Count) override {
    FPosition += Count;
    FSize = std::max(FSize, FPosition);
    return Count;
  }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    const int64_t From = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FSize;
    // Seeking past the end is allowed and leaves the size alone until a write: at size 10, seek to
    // 15 and write 5 gives size 20.
    FPosition = std::max<int64_t>(0, From + Offset);
    return FPosition;
  }
  int64_t Size() override { return FSize; }
  void SetSize(int64_t NewSize) override {
    FSize = std::max<int64_t>(0, NewSize);
    FPosition = std::min(FPosition, FSize);
  }

 private:
  int64_t FPosition = 0;
  int64_t FSize = 0;
};

thread_local int64_t RecordChecks = 0;

}  // namespace

int64_t VxRecordChecks() { return RecordChecks; }

bool VxRecordFinite(const TVxEntity& Entity) {
  ++RecordChecks;
  TRecordCheckStream Stream;
  // Only growth during this save counts, as earlier writes may have raised the total.
  const int64_t Before = VxNonFiniteWritten();
  Entity.SaveToStream(Stream);
  return VxNonFiniteWritten() == Before;
}

bool VxIsRecordCheck(const TStream& Stream) {
  return dynamic_cast<const TRecordCheckStream*>(&Stream) != nullptr;
}

bool VxShapeFits(const TVxEntity& Entity) {
  const TRect2D& B = Entity.Bounds();
  // Only finiteness is tested, so inverted (empty) bounds pass.
  for (double V : {B.X1, B.Y1, B.X2, B.Y2})
    if (!std::isfinite(V)) return false;
  return !KindValuesFit || KindValuesFit(Entity);
}

// Shape goes first, so a failure there spares writing the record.
bool VxValuesFit(const TVxEntity& Entity) { return VxShapeFits(Entity) && VxRecordFinite(Entity); }

namespace {

thread_local bool RecordPastRange = false;

}  // namespace

void VxNoteRecordPastRange() { RecordPastRange = true; }

// Reading clears the flag, so one record's note is not charged to the next.
bool VxTakeRecordPastRange() { return std::exchange(RecordPastRange, false); }

double VxRecordValue(double V, double Fallback) {
  if (std::isfinite(V)) return V;
  RecordPastRange = true;
  return Fallback;
}

TPoint2D VxRecordPoint(const TPoint2D& P) {
  // One bad coordinate replaces both: (5, infinity) becomes (0,0), not (5,0).
  if (std::isfinite(P.X) && std::isfinite(P.Y)) return P;
  RecordPastRange = true;
  return TPoint2D{0, 0};
}

bool VxViewPortFrameFits(const TPoint2D& Center, double Width, double Height) {
  const auto SideFits = [](double Middle, double Size) {
    if (!std::isfinite(Size) || !(Size > 0) || !std::isfinite(Middle)) return false;
    const double Low = Middle - Size / 2, High = Middle + Size / 2;
    // Finite inputs can still fail: size 1.7e308 about 1e308 overflows High, and size 1 about 1e17
    // rounds both sides together.
    return std::isfinite(High - Low) && High - Low > 1e-8;
  };
  return SideFits(Center.X, Width) && SideFits(Center.Y, Height);
}

void VxSetKindValuesFit(TVxKindValuesFit Check) { KindValuesFit = Check; }
