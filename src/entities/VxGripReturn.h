// The last grip edit of a curve, so that a grip dragged back to where it
// stood before restores the curve exactly: without it the geometry drifts
// by rounding (an arc through three points, a radius from a distance, an
// angle from a direction), and the arc's end grips, which keep the arc's
// middle point, would not find their way back at all.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "VxEntity.h"

template <class TGeometry>
class TVxGripReturn {
 public:
  // The geometry to restore when Grip takes its grip back to where it stood
  // before the last grip edit and nothing else changed since; else null.
  const TGeometry* Find(const TVxGripPoint& Grip, const TGeometry& Now) const {
    if (!FLast || FLast->Kind != Grip.Kind || FLast->Index != Grip.Index) return nullptr;
    if (!Same(FLast->After, Now) || !IsEqualPoint(FLast->From, Grip.Point, 1e-12)) return nullptr;
    return &FLast->Before;
  }
  // After a grip edit (From: where the grip stood before it): remembered when it changed the
  // geometry.
  void Note(const TVxGripPoint& Grip, const TPoint2D& From, const TGeometry& Before,
            const TGeometry& After) {
    if (Same(Before, After)) return;
    if (!FLast) FLast = std::make_unique<TRecord>();
    *FLast = TRecord{Grip.Kind, Grip.Index, From, Before, After};
  }
  void Clear() { FLast.reset(); }

  // One grip edit of a curve: a grip taken back to where it stood before the
  // last edit restores the geometry from before it (as a change of
  // "XData"); any other grip goes to Move and is remembered.  Get and Set
  // read and write the curve's geometry.
  template <class TGet, class TSet, class TMove>
  bool MoveGrip(TVxEntity& Entity, const TVxGripPoint& Grip, TGet Get, TSet Set, TMove Move) {
    const TGeometry Before = Get();
    if (const TGeometry* Back = Find(Grip, Before)) {
      const TGeometry Restore = *Back;
      Clear();
      if (!Entity.BeforeModify("XData")) return true;
      Set(Restore);
      Entity.Update(nullptr);
      Entity.AfterModify("XData");
      return true;
    }
    TVxGripPointArray Grips;
    Entity.GetGripPoints(Grips);
    TPoint2D From = Grip.Point;
    for (const TVxGripPoint& G : Grips)
      if (G.Kind == Grip.Kind && G.Index == Grip.Index) From = G.Point;
    const bool Result = Move(Grip);
    Note(Grip, From, Before, Get());
    return Result;
  }

 private:
  static bool Same(const TGeometry& A, const TGeometry& B) {
    return std::memcmp(&A, &B, sizeof(TGeometry)) == 0;
  }
  struct TRecord {
    uint8_t Kind;
    int32_t Index;
    TPoint2D From;
    TGeometry Before;
    TGeometry After;
  };
  std::unique_ptr<TRecord> FLast;
};
