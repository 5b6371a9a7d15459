// The arrowheads of a DXF file's dimension variables and the program's
// arrow fields, which the reader and the writer translate alike.
//
// DXF names the arrowheads of a dimension by DIMBLK (both ends), DIMBLK1
// and DIMBLK2 (each end, where DIMSAH is on), DIMLDRBLK (a LEADER's) and
// draws oblique ticks in their place where DIMTSZ is above 0.  The
// program's arrows group has a first, a second and a leader arrow: linear,
// angular, arc-length and ordinate dimensions draw the first and the second
// at their two ends, and the leader arrow where a leader ends (the
// arc-length dimension's leader); radius, diameter and jogged dimensions
// draw the leader arrow at their one arrowhead, where DXF draws DIMBLK's
// (DIMBLK1's with DIMSAH); a leader entity takes its style's leader arrow.
// A style's leader arrow is DIMLDRBLK; a radius, diameter or jogged
// dimension's three arrows are all its DIMBLK (DIMBLK1) arrow, and it is
// written as DIMBLK alone, which every program draws there.
#pragma once

#include <string>

#include "VxDimLines.h"

class TVxDimension;

// The arrows as a DXF style or a dimension (its style and its overrides)
// gives them.
struct TVxDxfArrows {
  TVxDimArrowKind Blk = dakClosedFilled;
  TVxDimArrowKind Blk1 = dakClosedFilled;
  TVxDimArrowKind Blk2 = dakClosedFilled;
  TVxDimArrowKind Ldr = dakClosedFilled;
  bool Sah = false;
  // DIMTSZ: ticks above 0.
  double Tsz = 0;

  // The arrow drawn at each end: DIMBLK1 and DIMBLK2 with DIMSAH, else
  // DIMBLK's; oblique for ticks.
  TVxDimArrowKind First() const;
  TVxDimArrowKind Second() const;
  // The same as DIMSAH and the blocks give them, ticks aside.
  TVxDimArrowKind BlockFirst() const { return Sah ? Blk1 : Blk; }
  TVxDimArrowKind BlockSecond() const { return Sah ? Blk2 : Blk; }
};

// Radius, diameter and jogged dimensions: their one arrowhead is their
// leader arrow, DXF's DIMBLK (DIMBLK1) arrow.
bool VxDimDrawsLeaderArrowAtEnd(const TVxDimension& Dim);

// The arrows of a group in DXF's terms, as the writer writes them: for a
// style or a dimension of two ends, DIMBLK and DIMBLK1 the first arrow,
// DIMBLK2 the second, DIMSAH where the two differ, DIMLDRBLK the leader
// arrow; for a dimension whose one arrowhead is its leader arrow
// (LeaderAtEnd), DIMBLK, DIMBLK1 and DIMBLK2 that arrow and DIMLDRBLK
// left as StyleLeader (its style's).  Ticks where the group keeps DXF
// ticks and draws oblique arrows at both ends.
TVxDxfArrows DxfArrowsOfGroup(const TVxDimSymbolArrowsProp& A, bool LeaderAtEnd,
                              TVxDimArrowKind StyleLeader = dakClosedFilled);
// The arrow size DXF gives (DIMASZ) for the group: the file's kept beside
// ticks, else the group's.
double DxfArrowSizeOfGroup(const TVxDimSymbolArrowsProp& A, const TVxDxfArrows& X);

// Sets the group's arrows to what DXF's arrows draw (LeaderAtEnd as
// above) and, with ticks, its arrow size to twice the tick size, keeping
// the ticks and FileArrowSize (DIMASZ) to be written back; without, its
// arrow size to FileArrowSize.
void ApplyDxfArrows(TVxDimSymbolArrowsProp& A, const TVxDxfArrows& X, bool LeaderAtEnd,
                    double FileArrowSize);

// The arrow kind of an arrow block's name (R12 files name them: DIMBLK in
// group 5): with or without the leading "_", in any case; "", "." and
// "CLOSEDFILLED" are the closed filled arrow.  False (and the closed filled
// arrow) for a block of the user's own.
bool DxfArrowKindOfName(const std::string& Name, TVxDimArrowKind& Kind);
