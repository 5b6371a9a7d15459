// The numbers a drawing holds outside its entities (a layout's limits and
// views, its viewport's frame, the header's settings, the items of its
// tables: text styles, dimension styles, line types, the base points of
// blocks) as the readers of drawing files take them.  A value no drawing
// file can hold (infinite, or no number: "NAN", "INF", "1E999" in the XML
// form) is replaced by the value a new drawing holds there and counted in
// the read's context (VxReadContext.h), which the stream or the XML element
// read hands over, and what holds it is named, so that the drawing is read
// in part and the user told what changed.  Inside the records of entities
// the same values leave the entity out instead (VxNoteRecordPastRange).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "VxGeoBase.h"

class TStream;
class TVxObject;
class TVxReadContext;
class TVxXmlNode;

// V, or Default with the replacement noted (VxNoteValuePastRange) when V is
// no finite number.
double VxHeldValue(TVxReadContext* Context, double V, double Default);
// P, each coordinate that is no finite number replaced by Default's.
TPoint2D VxHeldPoint(TVxReadContext* Context, const TPoint2D& P,
                     const TPoint2D& Default = TPoint2D{0, 0});
// The next double, or point, of Stream through the gate of the stream's
// read context.
double VxReadHeldDouble(TStream& Stream, double Default);
TPoint2D VxReadHeldPoint(TStream& Stream, const TPoint2D& Default = TPoint2D{0, 0});
// The real number of attribute Name of an XML element; Default when it is
// missing or no number (as before), and Default with the replacement
// noted when it is written past the range of doubles.
double VxHeldAttr(const TVxXmlNode* Node, const char* Name, double Default);
// The same of a number's text read from Node.
double VxHeldText(const TVxXmlNode* Node, std::string_view Text, double Default);
// The whole number of attribute Name; Default when it is missing or no
// whole number (as before), and Default with the replacement noted when it
// is written past the range of doubles ("NAN", "1E999").
int32_t VxHeldIntAttr(const TVxXmlNode* Node, const char* Name, int32_t Default);
// Whether a text of numbers read from Node (a list of points, of curves)
// holds one written past the range ("NAN", "INF", "1E999"); each such text
// is noted once.
bool VxTextPastRange(const TVxXmlNode* Node, std::string_view Text);
// The point of attribute Name; Default when it is missing or empty, each
// coordinate past the range replaced by Default's and noted.  A value that
// is no point at all raises EVxError, as before.
TPoint2D VxHeldPointAttr(const TVxXmlNode* Node, const char* Name, const TPoint2D& Default);

// Notes one value past the range met while a record is read: inside an
// entity's record (TVxEntityRecordScope) the entity is left out
// (VxNoteRecordPastRange); outside, the replacement is counted in Context
// (when a read handed one).
void VxNoteValuePastRange(TVxReadContext* Context);

// Names what holds the values a reader replaces: made before the reader
// reads, told the holder's name when it has read.
class TVxHeldNaming {
 public:
  explicit TVxHeldNaming(TVxReadContext* Context);
  // Names Holder ("布局\"Layout1\"") when a value was replaced since this
  // was made.
  void Name(const std::string& Holder) const;
  // The same naming the item of a table: "文字样式\"Standard\"".
  void Name(const TVxObject& Holder) const;

 private:
  TVxReadContext* FContext;
  int64_t FBefore;
};

// The name Holder, an item of a table, is told by: its kind and its name.
std::string VxHolderName(const TVxObject& Holder);
// The holders as the messages name them: the first few, then how many more.
std::string VxHolderList(const std::vector<std::string>& Holders);

// While one lives on this thread, the records read are those of entities:
// values past the range leave their entity out and are not counted as
// replaced.  A note made for the entity whose list is read (an insert's
// scale, before its copies) is kept for it.
class TVxEntityRecordScope {
 public:
  TVxEntityRecordScope();
  ~TVxEntityRecordScope();
  TVxEntityRecordScope(const TVxEntityRecordScope&) = delete;
  TVxEntityRecordScope& operator=(const TVxEntityRecordScope&) = delete;

 private:
  bool FOuterNote;
};
