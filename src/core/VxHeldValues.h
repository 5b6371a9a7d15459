// The numbers a drawing holds outside its entities (a layout's limits and
// views, the header's settings, the items of its tables: text styles,
// dimension styles, line types, the base points of blocks) as the readers
// of drawing files take them.  A value no drawing file can hold (infinite,
// or no number: "NAN", "INF", "1E999" in the XML form) is replaced by the
// value a new drawing holds there and counted, and what holds it is named,
// so that the drawing is read in part and the user told what changed.
// Inside the records of entities the same values leave the entity out
// instead (VxNoteRecordPastRange).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "VxGeoBase.h"

class TVxObject;
class TVxXmlNode;

// V, or Default with the replacement counted when V is no finite number.
double VxHeldValue(double V, double Default);
// P, each coordinate that is no finite number replaced by Default's.
TPoint2D VxHeldPoint(const TPoint2D& P, const TPoint2D& Default = TPoint2D{0, 0});
// The real number of attribute Name of an XML element; Default when it is
// missing or no number (as before), and Default with the replacement
// counted when it is written past the range of doubles.
double VxHeldAttr(const TVxXmlNode* Node, const char* Name, double Default);
// The same of a number's text.
double VxHeldText(std::string_view Text, double Default);
// Whether a text of numbers (a list of points, of curves) holds one written
// past the range ("NAN", "INF", "1E999"); each such text is noted once.
bool VxTextPastRange(std::string_view Text);
// The point of attribute Name; Default when it is missing or empty, each
// coordinate past the range replaced by Default's and counted.  A value
// that is no point at all raises EVxError, as before.
TPoint2D VxHeldPointAttr(const TVxXmlNode* Node, const char* Name, const TPoint2D& Default);

// Notes one value past the range met while a record is read: inside an
// entity's record (VxEntityRecordScope) the entity is left out
// (VxNoteRecordPastRange); outside, the replacement is counted.
void VxNoteValuePastRange();

// The replacements counted on this thread so far.
int64_t VxHeldValuesReplaced();

// What holds the values replaced since Before (VxHeldValuesReplaced): names
// Holder ("布局\"Layout1\"", "文字样式\"Standard\"") once when any was.
void VxNoteHolder(int64_t Before, const std::string& Holder);

// The same naming the item of a table (Holder): "文字样式\"Standard\"".
void VxNoteHolder(int64_t Before, const TVxObject& Holder);
// The name Holder, an item of a table, is told by: its kind and its name.
std::string VxHolderName(const TVxObject& Holder);
// How many holders have been named on this thread since the last
// VxTakeHeldReplacements.
size_t VxHoldersNamed();

// The holders named and the count of replacements since the last call on
// this thread; both are cleared.
struct TVxHeldReplacements {
  int64_t Count = 0;
  std::vector<std::string> Holders;
};
TVxHeldReplacements VxTakeHeldReplacements();
// The holders as the messages name them: the first few, then how many more.
std::string VxHolderList(const std::vector<std::string>& Holders);

// While one lives on this thread, the records read are those of entities:
// values past the range leave their entity out and are not counted here.
// A note made for the entity whose list is read (an insert's scale, before
// its copies) is kept for it.
class TVxEntityRecordScope {
 public:
  TVxEntityRecordScope();
  ~TVxEntityRecordScope();
  TVxEntityRecordScope(const TVxEntityRecordScope&) = delete;
  TVxEntityRecordScope& operator=(const TVxEntityRecordScope&) = delete;

 private:
  bool FOuterNote;
};
