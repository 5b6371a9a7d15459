// The values past the range of doubles (infinite, or no number) that the
// writers of numbers meet: the number texts (VxNumbers), RealToText and
// StreamWriteDouble count each on the thread that writes it.  A drawing
// file's save compares the count before and after it builds the file and
// writes no file that holds one: its readers could not take it back.
#pragma once

#include <cstdint>
#include <string_view>

#include "VxError.h"

// How many such values were written on this thread so far.
int64_t VxNonFiniteWritten();
// Counts one such value written.
void VxNoteNonFiniteWritten();

// A number written in a text that no double holds as a number: no number
// ("NAN"), an infinity ("INF", "-inf") or a number past the range of
// doubles ("1E999"; one too small for a double is none of them).  Readers
// raise EVxValueError for it, other texts that are no number stay an
// EVxError: the readers of drawing files leave out the entity whose record
// holds such a value, and refuse a damaged file.
bool VxNumberPastRange(std::string_view Text);

// The error for a text read as a real number that is none.
class EVxValueError : public EVxError {
 public:
  using EVxError::EVxError;
};
