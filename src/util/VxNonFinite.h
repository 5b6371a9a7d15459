// The values past the range of doubles (infinite, or no number) that the
// writers of numbers meet: the number texts (VxNumbers), RealToText and
// StreamWriteDouble count each on the thread that writes it.  A drawing
// file's save compares the count before and after it builds the file and
// writes no file that holds one: its readers could not take it back.
#pragma once

#include <cstdint>

#include "VxError.h"

// How many such values were written on this thread so far.
int64_t VxNonFiniteWritten();
// Counts one such value written.
void VxNoteNonFiniteWritten();

// A number written in a text that is none, or none a double can hold
// ("1E999"): the readers of drawing files leave out the entity whose
// record holds it.
class EVxValueError : public EVxError {
 public:
  using EVxError::EVxError;
};
