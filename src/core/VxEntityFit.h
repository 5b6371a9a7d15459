// The one check every reader of a drawing file makes of an entity before it
// joins the drawing: whether it fits within the range of doubles as every
// drawing file needs it.
#pragma once

#include <cstdint>

#include "VxError.h"

#include "VxGeoBase.h"

class TVxEntity;
class TStream;

// Whether the entity, as last regenerated, fits: the corners of its bounds
// are numbers (a line from -1e308 to 1e308, which the line command draws
// and every file holds, fits; one whose arc or text reaches past the range
// does not), every number its record keeps is one (VxRecordFinite), and
// what its kind adds (the check the entity library installs: an insert's
// position, scales and the copies of its block, a hatch's pattern and
// angles, a dimension's sizes and the length it shows).  An entity that
// does not fit is left out of what is read, and counted in the log.
bool VxValuesFit(const TVxEntity& Entity);
// The part of VxValuesFit beyond the record, the part a regeneration can
// change: the corners of the bounds are numbers and the kind's check holds.
// A reader checks each record once, as the entity is read (VxValuesFit), and
// what it has read by this once every insert has made its copies
// (VxLeaveOutPastRange).  A writer that counts the values past the range it
// writes (VxNonFiniteWritten) refuses with it what its readers would leave
// out.
bool VxShapeFits(const TVxEntity& Entity);

// Whether the entity's own record, as the drawing file holds it, keeps no
// value past the range of doubles (infinite, or no number) anywhere: the
// record is written to a stream that keeps nothing, and the values past
// the range counted on the way (VxNonFiniteWritten).  The copies an entity
// keeps of a block are left out: they are judged with the block's own
// entities and the entity's kind.
bool VxRecordFinite(const TVxEntity& Entity);
// The records VxRecordFinite has written on this thread so far.
int64_t VxRecordChecks();

// Whether Stream is the stream VxRecordFinite writes a record to: an
// entity list written to it leaves out the entities it holds when it
// belongs to an entity.
bool VxIsRecordCheck(const TStream& Stream);

// A record of the native file read whole whose values no drawing can hold
// (a hatch pattern's line that is no number): the entity list reading it
// leaves the entity out, counted as past the range, and reads on.
class EVxRecordPastRange : public EVxError {
 public:
  using EVxError::EVxError;
};

// A value past the range of doubles met while a record of a drawing file
// is read: the record reads on (Fallback stands for V, so that the entity
// can be regenerated), and the entity list reading it leaves the entity
// out, counted as past the range.
void VxNoteRecordPastRange();
// Whether such a value was noted on this thread since the last call; the
// note is cleared.
bool VxTakeRecordPastRange();
// V, or Fallback with the note made when V is no finite number.
double VxRecordValue(double V, double Fallback = 0);
// P, or (0,0) with the note made when a coordinate is no finite number.
TPoint2D VxRecordPoint(const TPoint2D& P);

// Whether a paper layout's viewport frame of Width by Height about Center
// can be held: its size is a number above 0 and its sides, Center plus and
// minus half the size, still lie apart by more than 1e-8 (a frame 50 wide
// centred at 1.7e308 has both its sides at 1.7e308, and every file would
// hold it 0 wide).  The edits of a frame keep to the same rule.
bool VxViewPortFrameFits(const TPoint2D& Center, double Width, double Height);

// What a kind adds to the check; nullptr adds nothing.
using TVxKindValuesFit = bool (*)(const TVxEntity& Entity);
void VxSetKindValuesFit(TVxKindValuesFit Check);
