// Hatch pattern lines and the hatch-line generator.
//
// A pattern line describes an infinite family of parallel, equally spaced
// lines, optionally dashed, with a shift of the dash phase from one line to
// the next.  The generator cuts the line families of a pattern against closed
// boundary loops (even-odd rule) and answers the visible segments.
#pragma once

#include <QList>
#include <QMetaObject>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "VxGeoBase.h"

class TVxPatternLine {
  Q_GADGET
  Q_PROPERTY(double Angle READ Angle WRITE SetAngle)
  Q_PROPERTY(QList<double> Dashes READ DashList WRITE SetDashList)

 public:
  // All values 0, no dashes.
  TVxPatternLine() = default;
  TVxPatternLine(const TDoubleDynArray& Dashes, double Angle, double OriginX, double OriginY,
                 double DeltaX, double DeltaY);

  // The five values and a copy of the dashes of Source.
  void Assign(const TVxPatternLine* Source);

  // Direction of the lines, degrees counter-clockwise.
  double Angle() const { return FAngle; }
  void SetAngle(double Value) { FAngle = Value; }
  // A point on one line of the family.
  double OriginX() const { return FOriginX; }
  void SetOriginX(double Value) { FOriginX = Value; }
  double OriginY() const { return FOriginY; }
  void SetOriginY(double Value) { FOriginY = Value; }
  // Shift along the lines from one line to the next (the dash phase).
  double DeltaX() const { return FDeltaX; }
  void SetDeltaX(double Value) { FDeltaX = Value; }
  // Distance between neighbouring lines.
  double DeltaY() const { return FDeltaY; }
  void SetDeltaY(double Value) { FDeltaY = Value; }
  // Positive: a dash; negative: a gap of its absolute length; 0: a dot.
  // Empty, or a single 0, is a continuous line.
  const TDoubleDynArray& Dashes() const { return FDashes; }
  void SetDashes(const TDoubleDynArray& Value) { FDashes = Value; }
  QList<double> DashList() const;
  void SetDashList(const QList<double>& Value);

  // Sum of the absolute dash lengths (0 without dashes).
  double PatternLength() const;
  // Multiplies every dash by Factor; nothing for a Factor of 0.
  void ScaleDashes(double Factor);

 private:
  double FAngle = 0;
  double FOriginX = 0;
  double FOriginY = 0;
  double FDeltaX = 0;
  double FDeltaY = 0;
  TDoubleDynArray FDashes;
};

// An ordered list of pattern lines, owned by the list.
class TVxPatternLines {
  Q_GADGET
  Q_PROPERTY(int Count READ Count)

 public:
  TVxPatternLines() = default;
  ~TVxPatternLines();
  TVxPatternLines(const TVxPatternLines&) = delete;
  TVxPatternLines& operator=(const TVxPatternLines&) = delete;

  // Frees every line and empties the list.
  void Clear();
  // Clear, then a copy of every line of Source.
  void Assign(const TVxPatternLines* Source);
  // Appends a line and takes it; refuses a null line and a line the list
  // already holds.
  bool Add(std::unique_ptr<TVxPatternLine> Line);
  // Appends a new line with these values; answers it.
  TVxPatternLine* AddLine(const TDoubleDynArray& Dashes, double Angle, double OriginX,
                          double OriginY, double DeltaX, double DeltaY);
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // The line at Index, nullptr outside 0 .. Count-1.
  TVxPatternLine* GetItem(int32_t Index) const;
  // Scales the dashes of every line; origins and distances stay.
  void Scale(double Factor);

 private:
  std::vector<std::unique_ptr<TVxPatternLine>> FItems;
};

// The one-line text form: Angle, OriginX, OriginY, DeltaX, DeltaY, then the
// dashes, separated by ","; a continuous line (no dashes or a single 0) is
// written with its five values only.
std::string PatternLineToText(const TVxPatternLine& Line);
// Reads the text form.  nullptr for a blank text, a text beginning with "*"
// and a text of fewer than five fields; five fields give the single dash 0.
// A malformed number raises EVxError.
std::unique_ptr<TVxPatternLine> PatternLineFromText(std::string_view Text);

// ---------------------------------------------------------------------------
// The generator.
//
// Each loop is a closed boundary of straight pieces and arcs; together the
// loops bound the hatched region by the even-odd rule.  Scale and Angle (the
// hatch rotation in degrees) apply about the drawing origin.  A scan line
// crosses a boundary piece when the piece holds the line's height in the
// half-open range from its lower end (included) to its upper end (excluded),
// so a vertex on the line counts once where the boundary passes through it
// and twice (cancelling) or not at all where the boundary only touches it.
//
// Limits: a pattern line whose family would need more than
// MaxHatchScanLines scan lines over the loops, more than MaxHatchCrossings
// boundary crossings, more than MaxHatchDashSteps dash steps, or more
// segments than the budget of MaxHatchSegments per call leaves nothing and
// answers False, so that a tiny scale or a monstrous boundary cannot hang
// the program or exhaust its memory.

inline constexpr int64_t MaxHatchScanLines = 200000;
inline constexpr int64_t MaxHatchCrossings = 20000000;
inline constexpr int64_t MaxHatchSegments = 1000000;
inline constexpr int64_t MaxHatchDashSteps = 8000000;

// Cuts one line family against the loops and appends the visible segments
// to List.  False (nothing added) for no loops, a null List, a line distance
// or scale of 0, or a family beyond the limits above.
bool GeneratePatternLine(const TVxPatternLine& Line, const TSegarc2DArrays& Loops,
                         TSegment2DArray* List, double Scale, double Angle);
// Every line of the pattern in order; whether List holds any segment
// afterwards.  False when Loops is empty or List is null.  The segment
// budget is shared by all lines of one call.
bool GenerateHatchLines(const TVxPatternLines& Lines, const TSegarc2DArrays& Loops,
                        TSegment2DArray* List, double Scale, double Angle);
bool GenerateHatchLines(const TVxPatternLines& Lines, const TSegarc2DArray& Loop,
                        TSegment2DArray* List, double Scale, double Angle);
// Segments is emptied, then filled with the segments of GenerateHatchLines.
void GenerateHatchSegments(const TVxPatternLines& Lines, const TSegarc2DArrays& Loops,
                           TSegment2DArray& Segments, double Scale, double Angle);
void GenerateHatchSegments(const TVxPatternLines& Lines, const TSegarc2DArray& Loop,
                           TSegment2DArray& Segments, double Scale, double Angle);
