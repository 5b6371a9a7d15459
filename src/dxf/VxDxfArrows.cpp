/*
 * Translates arrowheads between a dimension's or style's arrows group and DXF's variables, in both
 * directions. DxfArrowsOfGroup and ApplyDxfArrows mirror each other, so both need the same
 * LeaderAtEnd for one dimension. A tick size above 0 overrides the block arrows.
 */
#include "VxDxfArrows.h"

#include "VxDimRadial.h"
#include "VxDimRadialLarge.h"
#include "VxStrings.h"

TVxDimArrowKind TVxDxfArrows::First() const { return Tsz > 0 ? dakOblique : BlockFirst(); }

TVxDimArrowKind TVxDxfArrows::Second() const { return Tsz > 0 ? dakOblique : BlockSecond(); }

bool VxDimDrawsLeaderArrowAtEnd(const TVxDimension& Dim) {
  // The diametric dimension is a radial one.
  return dynamic_cast<const TVxDimRadial*>(&Dim) || dynamic_cast<const TVxDimRadialLarge*>(&Dim);
}

TVxDxfArrows DxfArrowsOfGroup(const TVxDimSymbolArrowsProp& A, bool LeaderAtEnd,
                              TVxDimArrowKind StyleLeader) {
  TVxDxfArrows X;
  X.Blk = X.Blk1 = LeaderAtEnd ? A.ArrowLeader() : A.ArrowFirst();
  X.Blk2 = LeaderAtEnd ? A.ArrowLeader() : A.ArrowSecond();
  X.Ldr = LeaderAtEnd ? StyleLeader : A.ArrowLeader();
  // With LeaderAtEnd both ends hold the same arrow, so this stays false.
  X.Sah = X.Blk1 != X.Blk2;
  // A kept tick size counts only while both ends are oblique; changing either arrow writes blocks
  // instead.
  if (A.DxfTickSize() > 0 && X.Blk1 == dakOblique && X.Blk2 == dakOblique) X.Tsz = A.DxfTickSize();
  return X;
}

double DxfArrowSizeOfGroup(const TVxDimSymbolArrowsProp& A, const TVxDxfArrows& X) {
  return X.Tsz > 0 ? A.DxfArrowSize() : A.ArrowSize();
}

void ApplyDxfArrows(TVxDimSymbolArrowsProp& A, const TVxDxfArrows& X, bool LeaderAtEnd,
                    double FileArrowSize) {
  A.SetArrowFirst(X.First());
  A.SetArrowSecond(LeaderAtEnd ? X.First() : X.Second());
  A.SetArrowLeader(LeaderAtEnd ? X.First() : X.Ldr);
  if (X.Tsz > 0) {
    // Ticks of 1.25 give size 2.5; DIMASZ is kept apart for DxfArrowSizeOfGroup.
    A.SetArrowSize(2 * X.Tsz);
    A.KeepDxfTicks(X.Tsz, FileArrowSize);
  } else {
    A.SetArrowSize(FileArrowSize);
    // Clears ticks kept earlier, which oblique arrows would otherwise bring back on writing.
    A.KeepDxfTicks(0, 0);
  }
}

bool DxfArrowKindOfName(const std::string& Name, TVxDimArrowKind& Kind) {
  Kind = dakClosedFilled;
  std::string Upper = vxtext::Upper(vxtext::Trim(Name));
  if (!Upper.empty() && Upper.front() == '_') Upper.erase(0, 1);
  if (Upper.empty() || Upper == "." || Upper == "CLOSEDFILLED") return true;
  // Relies on the kinds from dakClosedBlank to dakNone being consecutive.
  for (int32_t K = dakClosedBlank; K <= dakNone; ++K)
    if (Upper == vxtext::Upper(DimArrowKindToName(static_cast<TVxDimArrowKind>(K), false))) {
      Kind = static_cast<TVxDimArrowKind>(K);
      return true;
    }
  return false;
}
