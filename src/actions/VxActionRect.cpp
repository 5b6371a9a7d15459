/*
 * Turns clicks, cursor moves and typed input into one rectangle entity. The command forwards
 * events to the variant it holds; there a mouse move ends in CursorMoved and a left press in
 * PointGiven, which typed points reach through CommandInput. A variant tracks its progress with
 * Step() and reduces its points to a centre, two side lengths and an angle. ShapeRect writes these
 * into the preview, and AddRect hands that same entity to the drawing, so a successful ShapeRect
 * has to come right before AddRect.
 */
#include "VxActionRect.h"

#include <cmath>

#include "VxCommandInput.h"
#include "VxStrings.h"
#include "VxDist2D.h"
#include "VxGeo2DBasic.h"
#include "VxLayout.h"

namespace {

// CommandInput pairs this text with the words 3p and center, then tests keyword 0 and 1, so the
// bracketed options have to keep this order.
constexpr const char* CornerOrOptionPrompt = "指定第一个角点或 [三点(3P)/中心(C)]";
constexpr const char* SecondCornerPrompt = "指定第二个角点";
constexpr const char* FirstCornerPrompt = "指定第一个角点";
constexpr const char* SecondPointPrompt = "指定第二点";
constexpr const char* ThirdPointPrompt = "指定第三点";
constexpr const char* CenterPrompt = "指定中心点";
constexpr const char* SizePrompt = "指定宽高";
constexpr const char* RotationPrompt = "指定旋转角度";
constexpr double SamePointEps = 1e-8;
constexpr double ZeroSideEps = 1e-8;

// Preview entities start hidden and with efNormalDraw off; AddRect turns the flag back on before
// the rectangle goes to the drawing.
template <class T>
std::unique_ptr<T> NewPreview(TVxDocument* Document) {
  std::unique_ptr<T> E = CreateEntity<T>(Document, false);
  E->SetFlag(efNormalDraw, false);
  E->SetVisible(false);
  return E;
}

}  // namespace

// Whatever FixAngle leaves within 1e-8 of a whole turn becomes 0, so rounding cannot yield almost
// 360: 359.999999999 gives 0, while 359.9 stays.
double VxRectRotation(double Angle) {
  const double A = FixAngle(Angle);
  return A >= 360.0 - 1e-8 ? 0.0 : A;
}

// ---------------------------------------------------------------------------
// The variants' base

TVxActionRectBase::TVxActionRectBase(TVxDocument* ADocument, TVxLayout* ALayout,
                                     TVxActionRect* AOwner)
    : TVxDrawAction(ADocument, ALayout, std::string()),
      FBand(NewPreview<TVxLine>(ADocument)),
      FOwner(AOwner),
      FRect(NewPreview<TVxRect>(ADocument)) {}

TVxActionRectBase::~TVxActionRectBase() = default;

bool TVxActionRectBase::ShapeRect(const TPoint2D& Center, double Width, double Height,
                                  double Rotation) {
  // Written as negated comparisons so that a NaN side, for which a comparison is false, is turned
  // down too; the isfinite tests turn down infinite sides.
  if (!(Width > ZeroSideEps) || !(Height > ZeroSideEps) || !std::isfinite(Width) ||
      !std::isfinite(Height)) {
    // Without this the last valid rectangle would stay on screen for points that give none.
    FRect->SetVisible(false);
    return false;
  }
  FRect->SetCenter(Center);
  FRect->SetWidth(Width);
  FRect->SetHeight(Height);
  FRect->SetRotation(VxRectRotation(Rotation));
  FRect->SetVisible(true);
  return true;
}

// Gives up ownership of the preview: FRect is released into the pointer passed to AddEntity. The
// shape is used as it stands, without another size check.
void TVxActionRectBase::AddRect() {
  // Drawn in the contrast colour until now; the rectangle keeps the
  // document's colour.
  FRect->SetFlag(efNormalDraw, true);
  FRect->SetVisible(true);
  std::unique_ptr<TVxEntity> Entity(FRect.release());
  AddEntity(Entity);
  // Paint uses FRect without a null test, so a fresh hidden preview has to replace the released
  // one.
  FRect = NewPreview<TVxRect>(Document());
  Finish();
}

void TVxActionRectBase::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                   const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    CursorMoved(Point);
    Invalidate();
  } else if (Kind == mkMouseDown && Button == mbLeft) {
    PointGiven(Point);
    Invalidate();
  } else if (Kind == mkMouseDown && Button == mbRight) {
    Finish();
  }
}

void TVxActionRectBase::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (!Layout || !FOwner->Active()) return;
  IVxAxes* Axes = Layout->GetActiveAxes();
  if (FBand->GetVisible()) FBand->Draw(Canvas, Axes, 1.0, 0);
  if (FRect->GetVisible()) FRect->Draw(Canvas, Axes, 1.0, 0);
}

// ---------------------------------------------------------------------------
// Two corners

TVxActionRect2P::TVxActionRect2P(TVxDocument* ADocument, TVxLayout* ALayout, TVxActionRect* AOwner)
    : TVxActionRectBase(ADocument, ALayout, AOwner) {
  Prompt(CornerOrOptionPrompt, pkCmd);
}

// The corners may come in either order, since the sides are absolute differences: (1, 2) and (5,
// -1) give centre (3, 0.5), width 4 and height 3, unrotated.
bool TVxActionRect2P::Shape(const TPoint2D& Second) {
  const TPoint2D Mid{(FFirst.X + Second.X) / 2, (FFirst.Y + Second.Y) / 2};
  return ShapeRect(Mid, std::fabs(Second.X - FFirst.X), std::fabs(Second.Y - FFirst.Y), 0);
}

void TVxActionRect2P::CursorMoved(const TPoint2D& P) {
  if (Step() == 1 && NotEqualPoint(FFirst, P, SamePointEps)) Shape(P);
}

void TVxActionRect2P::PointGiven(const TPoint2D& P) {
  if (Step() == 0) {
    FFirst = FSecond = P;
    SetLastPoint(P);
    PromptStep(CornerOrOptionPrompt, FormatPoint(P), SecondCornerPrompt);
    SetStep(1);
    return;
  }
  // A repeated first corner is ignored without a message and the step stays at 1.
  if (!NotEqualPoint(FFirst, P, SamePointEps)) return;
  // A corner straight beside or above the first gives no rectangle.
  if (!Shape(P)) {
    Refuse(VxInvalidPoint);
    return;
  }
  FSecond = P;
  SetLastPoint(P);
  LogAnswer(SecondCornerPrompt, FormatPoint(P));
  AddRect();
}

bool TVxActionRect2P::CommandInput(const std::string& Text) {
  TVxInputBase Where;
  // The first corner is set only from step 1 on, so the first point is read without a base.
  if (Step() == 1) Where.Base = &FFirst;
  const TVxInput In = VxReadInput(Text, {}, Where);
  if (In.Is(TVxInputKind::Enter)) return false;
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  PointGiven(In.Point);
  return true;
}

// ---------------------------------------------------------------------------
// Three points

TVxActionRect3P::TVxActionRect3P(TVxDocument* ADocument, TVxLayout* ALayout, TVxActionRect* AOwner)
    : TVxActionRectBase(ADocument, ALayout, AOwner) {
  Prompt(FirstCornerPrompt, pkCmd);
}

// The first two points fix one side and the angle; the third adds only its distance from that line
// and the half-plane it lies in. The centre is the side's midpoint moved half the height that way:
// (0, 0), (4, 0) and (1, 3) give width 4, height 3 and centre (2, 1.5), while (1, -3) as third
// point gives centre (2, -1.5).
bool TVxActionRect3P::Shape(const TPoint2D& Third) {
  const double A = GetAngle(FP1, FP2);
  const double W = DistPointToPoint(FP1, FP2);
  const double H = DistPointToLine(Third, TLine2D{FP1, FP2});
  const TPoint2D Mid{(FP1.X + FP2.X) / 2, (FP1.Y + FP2.Y) / 2};
  const double Side = IsPointLeftOfLine(Third, FP1, FP2) ? A + 90 : A - 90;
  return ShapeRect(ShiftPoint(Mid, Side, H / 2), W, H, A);
}

void TVxActionRect3P::CursorMoved(const TPoint2D& P) {
  if (Step() == 1) {
    FBand->SetXData(TSegment2D{FP1, P});
    FBand->SetVisible(true);
  } else if (Step() == 2) {
    FBand->SetVisible(false);
    Shape(P);
  }
}

void TVxActionRect3P::PointGiven(const TPoint2D& P) {
  switch (Step()) {
    case 0:
      FP1 = P;
      SetLastPoint(P);
      PromptStep(FirstCornerPrompt, FormatPoint(P), SecondPointPrompt);
      SetStep(1);
      return;
    case 1:
      // Two equal points have no direction, so the first side would have no angle.
      if (!NotEqualPoint(FP1, P, SamePointEps)) return;
      FP2 = P;
      SetLastPoint(P);
      PromptStep(SecondPointPrompt, FormatPoint(P), ThirdPointPrompt);
      SetStep(2);
      return;
    default:
      // A third point on the line of the first two gives no height.
      if (!(DistPointToLine(P, TLine2D{FP1, FP2}) > ZeroSideEps) || !Shape(P)) return;
      FP3 = P;
      SetLastPoint(P);
      LogAnswer(ThirdPointPrompt, FormatPoint(P));
      AddRect();
  }
}

bool TVxActionRect3P::CommandInput(const std::string& Text) {
  TVxInputBase Where;
  if (Step() > 0) Where.Base = &FP1;
  const TVxInput In = VxReadInput(Text, {}, Where);
  if (In.Is(TVxInputKind::Enter)) return false;
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  PointGiven(In.Point);
  return true;
}

// ---------------------------------------------------------------------------
// Centre, corner and rotation

TVxActionRectCenter::TVxActionRectCenter(TVxDocument* ADocument, TVxLayout* ALayout,
                                         TVxActionRect* AOwner)
    : TVxActionRectBase(ADocument, ALayout, AOwner) {
  Prompt(CenterPrompt, pkCmd);
}

// FHalf is a corner of the unrotated rectangle, so each side is twice its offset from the centre
// along one axis: centre (2, 1) and corner (5, 3) give 6 by 4. FRotation does not change these
// sizes.
bool TVxActionRectCenter::Shape() {
  return ShapeRect(FCenter, 2 * std::fabs(FHalf.X - FCenter.X), 2 * std::fabs(FHalf.Y - FCenter.Y),
                   FRotation);
}

void TVxActionRectCenter::CursorMoved(const TPoint2D& P) {
  if (Step() == 0) return;
  FBand->SetXData(TSegment2D{FCenter, P});
  FBand->SetVisible(NotEqualPoint(FCenter, P, SamePointEps));
  // At step 1 the cursor moves the corner; after that the size is fixed and only the angle
  // follows. On the centre itself there is no direction, so the last angle stays.
  if (Step() == 1)
    FHalf = P;
  else if (NotEqualPoint(FCenter, P, SamePointEps))
    FRotation = GetAngle(FCenter, P);
  Shape();
}

void TVxActionRectCenter::Done(const std::string& Given) {
  LogAnswer(RotationPrompt, Given);
  // FRotation has just been set, so the preview must be shaped again before AddRect takes it.
  if (Shape()) AddRect();
}

void TVxActionRectCenter::PointGiven(const TPoint2D& P) {
  switch (Step()) {
    case 0:
      FCenter = FHalf = P;
      SetLastPoint(P);
      PromptStep(CenterPrompt, FormatPoint(P), SizePrompt);
      SetStep(1);
      return;
    case 1: {
      if (!NotEqualPoint(FCenter, P, SamePointEps)) return;
      // The corner is tried out in FHalf because Shape reads it from there; a refused one is
      // undone, and the step stays at 1.
      const TPoint2D Old = FHalf;
      FHalf = P;
      // A corner on an axis through the centre gives no rectangle.
      if (!Shape()) {
        FHalf = Old;
        Refuse(VxInvalidPoint);
        return;
      }
      SetLastPoint(P);
      PromptStep(SizePrompt, FormatPoint(P), RotationPrompt);
      SetStep(2);
      // The rotation is measured from the centre, so the last point goes back there from the
      // corner.
      SetLastPoint(FCenter);
      Owner()->SetDraftingFlag(TVxActionPermission::Ortho, true);
      return;
    }
    default:
      if (!NotEqualPoint(FCenter, P, SamePointEps)) return;
      FRotation = GetAngle(FCenter, P);
      SetLastPoint(P);
      Done(FormatPoint(P));
  }
}

bool TVxActionRectCenter::CommandInput(const std::string& Text) {
  TVxInputBase Where;
  if (Step() > 0) Where.Base = &FCenter;
  const TVxInput In = VxReadInput(Text, {}, Where);
  switch (In.Kind) {
    case TVxInputKind::Enter: return false;
    case TVxInputKind::Point: PointGiven(In.Point); return true;
    case TVxInputKind::Number: {
      // The rotation; a number means nothing at the other steps.
      double A = 0;
      if (Step() != 2 || !ParseAngle(In.Text, A)) return false;
      FRotation = VxRectRotation(A);
      Done(FormatAngle(FRotation));
      return true;
    }
    default: return Refuse(VxInvalidPoint);
  }
}

// ---------------------------------------------------------------------------
// The dispatcher

TVxActionRect::TVxActionRect(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxDrawAction(ADocument, ALayout, AArgs) {
  SetDraftingFlag(TVxActionPermission::Ortho, false);
  // Only the first word counts, in upper or lower case: "3P x" becomes "3p".
  std::string Word = vxtext::Lower(vxtext::Trim(AArgs));
  if (size_t Blank = Word.find(' '); Blank != std::string::npos) Word.resize(Blank);
  if (Word.empty()) {
    FSub = std::make_unique<TVxActionRect2P>(ADocument, ALayout, this);
  } else if (Word == "3p") {
    SetDraftingFlag(TVxActionPermission::Ortho, true);
    FSub = std::make_unique<TVxActionRect3P>(ADocument, ALayout, this);
  } else if (Word == "c" || Word == "cen" || Word == "center") {
    FSub = std::make_unique<TVxActionRectCenter>(ADocument, ALayout, this);
  }
}

TVxActionRect::~TVxActionRect() = default;

bool TVxActionRect::CommandInput(const std::string& Text) {
  if (!FSub) return false;
  // The option words are valid only before the first corner of the two-corner variant; otherwise
  // the variant reads the text itself.
  if (FSub->Step() != 0 || !dynamic_cast<TVxActionRect2P*>(FSub.get()))
    return FSub->CommandInput(Text);
  static const TVxKeywords Keywords = VxPromptKeywords(CornerOrOptionPrompt, {"3p", "center"});
  const TVxInput In = VxReadInput(Text, Keywords);
  if (In.IsKeyword(0)) {
    // The old variant is destroyed before the new one is built; a plain assignment would run the
    // new constructor, with its prompt, while the old one still lived.
    FSub.reset();
    SetDraftingFlag(TVxActionPermission::Ortho, true);
    FSub = std::make_unique<TVxActionRect3P>(Document(), GetLayout(), this);
  } else if (In.IsKeyword(1) || In.Text == "cen") {
    FSub.reset();
    FSub = std::make_unique<TVxActionRectCenter>(Document(), GetLayout(), this);
  } else if (In.Is(TVxInputKind::Point)) {
    FSub->CommandInput(Text);
  } else {
    Refuse(VxPointOrKeywordNeeded);
  }
  return true;
}

void TVxActionRect::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) {
  TVxDrawAction::KeyEvent(Layout, Kind, Shift, Key);
  // FSub is null when the argument was an unknown word, so each forwarder tests it.
  if (FSub) FSub->KeyEvent(Layout, Kind, Shift, Key);
}

void TVxActionRect::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                               TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  TVxDrawAction::MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
  if (FSub) FSub->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
}

void TVxActionRect::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  TVxDrawAction::Paint(Layout, Canvas);
  if (FSub) FSub->Paint(Layout, Canvas);
}
