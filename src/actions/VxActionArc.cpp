/*
 * Draws an arc from points or typed values in one of four ways. TVxActionArc is the command on the
 * layout's stack; it picks a sub-command from its arguments or a typed keyword, keeps it in FSub
 * and passes events on to it. A sub-command counts its steps from 0 to 2: mouse moves go to Track,
 * which updates the preview, while clicks and typed points meet in TakePoint, which fixes a point
 * and moves on. The last input shapes FArc, and AddArc then commits or drops it and ends the
 * command.
 */
#include "VxActionArc.h"

#include <cmath>
#include <cstdio>

#include "VxCommandInput.h"
#include "VxStrings.h"
#include "VxDist2D.h"
#include "VxDrawPreview.h"
#include "VxGeo2DBasic.h"
#include "VxGeo2DEdit.h"
#include "VxLayout.h"
#include "VxNumbers.h"

namespace {

// This text is also handed to VxPromptKeywords, so its bracketed options must stay in the order
// cse, csa, csl used in TVxActionArc::CommandInput.
constexpr const char* StartPrompt =
    "指定圆弧起点 或者 [圆心,起点,端点(C)/圆心,起点,角度(E)/圆心,起点,长度(L)]";
constexpr const char* SecondPrompt = "指定圆弧的第二个点";
constexpr const char* CenterPrompt = "指定中心点";
constexpr const char* CSStartPrompt = "指定圆弧起点";
constexpr const char* ValueNeeded = "需要数值距离或点";
constexpr const char* AngleLog = "指定夹角";
constexpr const char* ChordLog = "指定弦长";
constexpr const char* CollinearRefused = "三点共线, 不能确定圆弧.";
// The same tolerance serves for distances between points and for differences between angles in
// degrees.
constexpr double SameEps = 1e-8;

bool Same(const TPoint2D& A, const TPoint2D& B) { return !NotEqualPoint(A, B, SameEps); }

// The centre-based variant a word names, nullptr for none.
std::unique_ptr<TVxActionArcBase> CenterVariant(const std::string& W, TVxDocument* D,
                                                TVxLayout* L) {
  // The full names come from the command's arguments, the single letters from the start prompt's
  // keywords.
  if (W == "cse" || W == "c") return std::make_unique<TVxActionArcCSE>(D, L, std::string());
  if (W == "csa" || W == "e") return std::make_unique<TVxActionArcCSA>(D, L, std::string());
  if (W == "csl" || W == "l") return std::make_unique<TVxActionArcCSL>(D, L, std::string());
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// TVxActionArcBase

TVxActionArcBase::TVxActionArcBase(TVxDocument* ADocument, TVxLayout* ALayout,
                                   const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs),
      FArc(VxMakePreview<TVxArc>(ADocument)),
      FLine1(VxMakePreview<TVxLine>(ADocument)),
      FLine2(VxMakePreview<TVxLine>(ADocument)) {}

TVxActionArcBase::~TVxActionArcBase() = default;

void TVxActionArcBase::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Active()) return;
  VxPaintPreview(FLine1.get(), Layout, Canvas);
  VxPaintPreview(FLine2.get(), Layout, Canvas);
  // The arc is painted last, so it lies over the helper lines.
  VxPaintPreview(FArc.get(), Layout, Canvas);
}

void TVxActionArcBase::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                  const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    Track(Point);
    Invalidate();
  } else if (Kind == mkMouseDown && Button == mbLeft) {
    TakePoint(Point);
  } else if (Kind == mkMouseDown && Button == mbRight) {
    // The right button ends the command without AddArc, so the preview is never committed.
    Finish();
  }
}

// With Valid false the command ends and adds nothing. FArc is empty afterwards, so this has to be
// the last use of the preview in a variant.
void TVxActionArcBase::AddArc(bool Valid) {
  if (Valid && FArc) VxCommitPreview(*this, FArc);
  FArc.reset();
  Finish();
}

void TVxActionArcBase::ShowLine(TVxLine* Line, const TPoint2D& A, const TPoint2D& B) {
  Line->SetXData(TSegment2D{A, B});
  Line->SetVisible(true);
}

// ---------------------------------------------------------------------------
// Three points

TVxActionArc3P::TVxActionArc3P(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxActionArcBase(ADocument, ALayout, AArgs) {
  Prompt(StartPrompt, pkCmd);
}

bool TVxActionArc3P::ShowArc(const TPoint2D& End) {
  const TArc2D A = MakeArcFrom3Points(FStart, FSecond, End);
  // Written as a negated comparison so that a NaN radius fails as well as zero or a negative one;
  // Radius <= 0 would let NaN through. On failure FArc is left as it was.
  if (!(A.Radius > 0) || !std::isfinite(A.Radius)) return false;
  FArc->SetXData(A);
  FArc->SetVisible(true);
  return true;
}

void TVxActionArc3P::Track(const TPoint2D& P) {
  if (Step() == 1) {
    FSecond = P;
    // Two points do not fix an arc yet, so it stays hidden until the third one is tracked.
    FArc->SetVisible(false);
    ShowLine(FLine1.get(), FStart, P);
  } else if (Step() == 2) {
    FEnd = P;
    ShowLine(FLine2.get(), FSecond, P);
    ShowArc(P);  // on one line with the others: the arc keeps its shape
  }
}

bool TVxActionArc3P::TakePoint(const TPoint2D& P) {
  switch (Step()) {
    case 0:
      FStart = P;
      SetLastPoint(P);
      PromptStep(StartPrompt, FormatPoint(P), SecondPrompt);
      SetStep(1);
      return true;
    case 1:
      FSecond = P;
      SetLastPoint(P);
      // The second and the end point share one prompt text, so it serves both as the answered
      // prompt and as the next one.
      PromptStep(SecondPrompt, FormatPoint(P), SecondPrompt);
      SetStep(2);
      return true;
    case 2:
      FEnd = P;
      // No circle passes through points such as (0, 0), (1, 0) and (2, 0). The step stays at 2, so
      // another end point can be given, and the refused point does not become the layout's last
      // point.
      if (!ShowArc(P)) return Refuse(CollinearRefused);
      SetLastPoint(P);
      LogAnswer(SecondPrompt, FormatPoint(P));
      AddArc(true);
      return true;
    default: return false;
  }
}

bool TVxActionArc3P::CommandInput(const std::string& Text) {
  TVxInputBase Where;
  // Relative input is measured from the point taken before it; the first point has no base.
  if (Step() == 1) Where.Base = &FStart;
  if (Step() == 2) Where.Base = &FSecond;
  const TVxInput In = VxReadInput(Text, {}, Where);
  // Enter counts as handled but changes nothing, so the current step goes on waiting.
  if (In.Is(TVxInputKind::Enter)) return true;
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  return TakePoint(In.Point);
}

// ---------------------------------------------------------------------------
// Centre-based arcs

TVxActionArcCS::TVxActionArcCS(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxActionArcBase(ADocument, ALayout, AArgs) {
  Prompt(CenterPrompt, pkCmd);
}

double TVxActionArcCS::Radius() const { return DistPointToPoint(FCenter, FStart); }

double TVxActionArcCS::StartAngle() const { return GetAngle(FCenter, FStart, SameEps); }

// The radius comes from the centre and FStart alone, so an end point contributes only its
// direction. With centre (0, 0), start (2, 0) and EndAngle 90 the arc has radius 2 and runs from 0
// to 90 degrees.
void TVxActionArcCS::SetArc(double EndAngle) {
  FArc->SetXData(TArc2D{FCenter, Radius(), FixAngle(StartAngle()), FixAngle(EndAngle)});
  FArc->SetVisible(true);
}

// The result tells whether the shown arc may be committed; TakePoint passes it to AddArc.
bool TVxActionArcCS::UpdatePreview() { return false; }

void TVxActionArcCS::TakeValue(const std::string&) {}

void TVxActionArcCS::Track(const TPoint2D& P) {
  if (Step() == 1) {
    FStart = P;
    UpdatePreview();
  } else if (Step() == 2) {
    FEnd = P;
    UpdatePreview();
  }
}

bool TVxActionArcCS::TakePoint(const TPoint2D& P) {
  switch (Step()) {
    case 0:
      FCenter = P;
      PromptStep(CenterPrompt, FormatPoint(P), CSStartPrompt);
      SetStep(1);
      return true;
    case 1:
      // A start on the centre would give radius 0 and no start direction, so the step is not left.
      if (Same(P, FCenter)) return false;
      // FEnd gets a value too, because a number may be typed before the mouse moves again and
      // TVxActionArcCSE::TakeValue uses the FEnd on show.
      FStart = FEnd = P;
      // Step is still 1 here, so only the line from centre to start is drawn.
      UpdatePreview();
      SetLastPoint(P);
      PromptStep(CSStartPrompt, FormatPoint(P), SecondPrompt);
      SetStep(2);
      return true;
    case 2: {
      if (Same(P, FStart)) return false;
      FEnd = P;
      // Unlike in the three-point variant, an end that gives no valid arc is not refused: the
      // command ends without adding one.
      const bool Valid = UpdatePreview();
      SetLastPoint(P);
      LogAnswer(SecondPrompt, FormatPoint(P));
      AddArc(Valid);
      return true;
    }
    default: return false;
  }
}

bool TVxActionArcCS::CommandInput(const std::string& Text) {
  TVxInputBase Where;
  if (Step() == 1) Where.Base = &FCenter;
  if (Step() == 2) Where.Base = &FStart;
  const TVxInput In = VxReadInput(Text, {}, Where);
  if (In.Is(TVxInputKind::Enter)) return true;
  if (In.Is(TVxInputKind::Point)) return TakePoint(In.Point);
  // Text that is not a point has a meaning only at the last step, where each variant reads it in
  // TakeValue.
  if (Step() != 2) return Refuse(VxInvalidPoint);
  TakeValue(In.Text);
  return true;
}

// Centre, start, end.
bool TVxActionArcCSE::UpdatePreview() {
  if (Step() == 0) return true;
  if (Step() == 1) {
    ShowLine(FLine1.get(), FCenter, FStart);
    return true;
  }
  ShowLine(FLine1.get(), FCenter, FEnd);
  const double End = GetAngle(FCenter, FEnd, SameEps);
  SetArc(End);
  // Only directions count: with centre (0, 0) and start (2, 0), an end at (0, 5) gives an arc to
  // 90 degrees, while (5, 0) has the start's own angle and is not valid.
  return !IsEqual(FixAngle(StartAngle()), FixAngle(End), SameEps);
}

void TVxActionArcCSE::TakeValue(const std::string& Text) {
  double X = 0;
  if (!TryStrToFloat(Text, X)) {
    Refuse(ValueNeeded);
    return;
  }
  // The number itself says nothing here: the arc is the one on show.
  const bool Valid = UpdatePreview();
  LogAnswer(SecondPrompt, FormatPoint(FEnd));
  AddArc(Valid);
}

// Centre, start, included angle.
bool TVxActionArcCSA::UpdatePreview() {
  if (Step() == 0) return true;
  if (Step() == 1) {
    ShowLine(FLine1.get(), FCenter, FStart);
    return true;
  }
  ShowLine(FLine1.get(), FCenter, FEnd);
  // The cursor's direction from the centre is itself the included angle and is added to the start
  // angle. With centre (0, 0), start (0, 2) and cursor (0, 5), it is 90 and the arc runs from 90
  // to 180 degrees.
  const double Included = GetAngle(FCenter, FEnd, SameEps);
  SetArc(StartAngle() + Included);
  return !IsEqual(FixAngle(StartAngle()), FixAngle(StartAngle() + Included), SameEps);
}

void TVxActionArcCSA::TakeValue(const std::string& Text) {
  double X = 0;
  if (!VxReadRelativeAngle(Document(), Text, X)) {
    Refuse(ValueNeeded);
    return;
  }
  const double A0 = FixAngle(StartAngle());
  const double End = FixAngle(A0 + X);
  // A sweep of zero or a full turn leaves both ends in the same direction, which can show as equal
  // angles or as angles 360 apart. Either way the command ends without an arc.
  if (IsEqual(End, A0, SameEps) || IsEqual(std::fabs(End - A0), 360.0, SameEps)) {
    AddArc(false);
    return;
  }
  SetArc(End);
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%.2f", X);
  LogAnswer(AngleLog, Buf);
  AddArc(true);
}

// Centre, start, chord length.
bool TVxActionArcCSL::ShowChord(double Chord) {
  const double R = Radius();
  // No chord is longer than the diameter. The negated test also stops NaN, and with radius 0 every
  // positive chord is too long, so the division below never meets zero.
  if (!(Chord > 0) || Chord > 2 * R) {
    FArc->SetVisible(false);
    return false;
  }
  const double A0 = StartAngle();
  // Half the chord over the radius is the sine of half the sweep. For radius 5 and chord 5 that is
  // 0.5, so 30 degrees doubled gives a sweep of 60; the longest chord, 10, gives 180.
  SetArc(A0 + 2 * ArcSinDeg(std::min(1.0, Chord / (2 * R))));
  return true;
}

bool TVxActionArcCSL::UpdatePreview() {
  if (Step() == 0) return true;
  if (Step() == 1) {
    ShowLine(FLine1.get(), FCenter, FStart);
    return true;
  }
  ShowLine(FLine1.get(), FStart, FEnd);
  // The cursor's distance from the start is the chord, so its direction does not affect the arc.
  return ShowChord(DistPointToPoint(FStart, FEnd));
}

void TVxActionArcCSL::TakeValue(const std::string& Text) {
  double X = 0;
  if (!TryStrToFloat(Text, X)) {
    Refuse(ValueNeeded);
    return;
  }
  // A number out of range ends the command, whereas text that is no number is refused above and
  // can be typed again.
  if (!ShowChord(X)) {
    AddArc(false);
    return;
  }
  LogAnswer(ChordLog, FormatLength(X));
  AddArc(true);
}

// ---------------------------------------------------------------------------
// The command

TVxActionArc::TVxActionArc(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs) {
  std::string Word = vxtext::Lower(vxtext::Trim(AArgs));
  // Only the first word counts: " CSA 5" becomes "csa". A word that names no variant leaves FSub
  // null, which the handlers below test for.
  Word = Word.substr(0, Word.find_first_of(" \t"));
  if (Word.empty() || Word == "3p")
    FSub = std::make_unique<TVxActionArc3P>(ADocument, ALayout, std::string());
  else
    FSub = CenterVariant(Word, ADocument, ALayout);
}

TVxActionArc::~TVxActionArc() = default;

void TVxActionArc::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxDrawAction::Paint(Layout, Canvas);
  if (FSub && Active()) FSub->Paint(Layout, Canvas);
}

bool TVxActionArc::CommandInput(const std::string& Text) {
  if (!FSub) return false;
  // Keywords are offered only before the first point of the three-point variant; after that, and
  // in the centre-based variants, the sub-command reads the text itself.
  if (FSub->Step() != 0 || !dynamic_cast<TVxActionArc3P*>(FSub.get()))
    return FSub->CommandInput(Text);
  static const TVxKeywords Keywords = VxPromptKeywords(StartPrompt, {"cse", "csa", "csl"});
  const TVxInput In = VxReadInput(Text, Keywords);
  if (In.Is(TVxInputKind::Point)) {
    FSub->TakePoint(In.Point);
  } else if (In.Is(TVxInputKind::Keyword)) {
    // In.Keyword indexes this table, so it must follow the keyword order above: index 1, csa,
    // gives "e".
    static const char* const Letters[] = {"c", "e", "l"};
    // The old sub-command is destroyed before the new one is built and prompts for the centre.
    FSub.reset();
    FSub = CenterVariant(Letters[In.Keyword], Document(), GetLayout());
  } else {
    // Enter ends up here as well, so at the first prompt it is refused rather than ignored.
    Refuse(VxPointOrKeywordNeeded);
  }
  return true;
}

void TVxActionArc::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) {
  TVxDrawAction::KeyEvent(Layout, Kind, Shift, Key);
  if (FSub) FSub->KeyEvent(Layout, Kind, Shift, Key);
}

void TVxActionArc::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                              TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxDrawAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  // A click that completes the arc calls Finish inside this call; FSub stays alive because the
  // command is freed only after the event returns.
  if (FSub) FSub->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
}
