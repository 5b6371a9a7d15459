/*
 * Changes the view of a layout by scale, centre, window, drag or selected objects. TVxActionZoom
 * reads an option from its arguments or the command line; it either applies it to the layout at
 * once or creates one of the other actions in FSub and passes later input, events and painting on
 * to it. Scales are percentages, so a typed factor of 1 means 100, and factors and measured
 * lengths are clamped to the zoom range. Real-time zooming instead ignores scales outside that
 * range and hides the grid while dragging.
 */
#include "VxActionZoom.h"

#include <algorithm>
#include <cmath>

#include "VxActionPan.h"
#include "VxActionSelection.h"
#include "VxAxes.h"
#include "VxCommandInput.h"
#include "VxStrings.h"
#include "VxDist2D.h"
#include "VxDrawPreview.h"
#include "VxGeo2DTess.h"
#include "VxLayout.h"
#include "VxNumbers.h"

namespace {

constexpr const char* OptionsLog = "指定窗口角点，输入比例因子 (nX 或 nXP)，或";
constexpr const char* OptionsPrompt =
    "[全部(A)/中心点(C)/动态(D)/范围(E)/上一个(P)/比例(S)/窗口(W)] <实时>";
constexpr const char* CenterPrompt = "指定中心点";
constexpr const char* ScalePrompt = "输入比例因子 (nX 或 nXP)";
constexpr const char* FirstCornerPrompt = "指定第一个角点";
constexpr const char* SecondCornerPrompt = "指定第二个角点";
constexpr const char* FirstPointPrompt = "指定第一点";
constexpr const char* SecondPointPrompt = "指定第二点";
constexpr const char* RealLog = "按 Esc 或 Enter 键退出";
constexpr const char* SelectLog = "选择对象";
constexpr const char* NotZero = "Value must be positive and nonzero.";
constexpr const char* NeedValue = "Requires a distance, numberX, or option keyword.";
constexpr const char* EmptyWindow = "窗口的两个角点不能相同.";
constexpr double SameEps = 1e-8;

bool Contains(const std::string& S, const char* Word) { return S.find(Word) != std::string::npos; }

double ClampScale(double S) { return std::clamp(S, VxMinZoomScale, VxMaxZoomScale); }

// Without a layout a relative factor is taken from 100, the scale of factor 1.
double CurrentScale(TVxLayout* L) { return L ? L->GetActiveAxes()->Scale() : 100.0; }

}  // namespace

// Scale is written only on success. On failure Zero tells a factor of nothing from text that is no
// usable number, so that the caller can choose its message.
bool VxReadZoomFactor(const std::string& Text, double Current, double& Scale, bool& Zero) {
  std::string S = vxtext::Lower(vxtext::Trim(Text));
  // Both suffixes mean relative to the current scale. The text is cut at the marker, so "2x" and
  // "2xp" both leave "2".
  size_t B = S.find("xp");
  if (B == std::string::npos) B = S.find('x');
  const bool Relative = B != std::string::npos;
  if (Relative) S.erase(B);
  double X = 0;
  Zero = false;
  if (!TryStrToFloat(S, X)) return false;
  if (std::fabs(X) <= 1e-8) {
    Zero = true;
    return false;
  }
  if (X < 0) return false;
  // At a current scale of 50, "2x" gives 2 * 50 = 100, while plain "2" gives 2 * 100 = 200
  // whatever the current scale is.
  Scale = ClampScale(Relative ? X * Current : X * 100);
  return true;
}

// ---------------------------------------------------------------------------
// Centre

TVxActionZoomCenter::TVxActionZoomCenter(TVxDocument* ADocument, TVxLayout* ALayout,
                                         const std::string& AArgs)
    : TVxViewAction(ADocument, ALayout, AArgs) {
  Prompt(CenterPrompt, pkCmd);
}

bool TVxActionZoomCenter::CommandInput(const std::string& Text) {
  const TVxInput In = VxReadInput(Text);
  // Anything but a point, Enter included, is refused and the centre is still awaited.
  if (!In.Is(TVxInputKind::Point)) return Refuse(VxInvalidPoint);
  if (TVxLayout* L = GetLayout()) L->ZoomCenter(In.Point);
  Finish();
  return true;
}

void TVxActionZoomCenter::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton, TShiftState,
                                     const TPoint2D& Point, const TPoint&) {
  // A press of any button gives the centre.
  if (Kind != mkMouseDown) return;
  if (TVxLayout* L = GetLayout()) L->ZoomCenter(Point);
  Finish();
}

// ---------------------------------------------------------------------------
// Scale

TVxActionZoomScale::TVxActionZoomScale(TVxDocument* ADocument, TVxLayout* ALayout,
                                       const std::string& AArgs)
    : TVxViewAction(ADocument, ALayout, AArgs), FPreview(VxMakePreview<TVxLine>(ADocument)) {
  Prompt(ScalePrompt, pkCmd);
}

TVxActionZoomScale::~TVxActionZoomScale() = default;

bool TVxActionZoomScale::CommandInput(const std::string& Text) {
  TVxLayout* L = GetLayout();
  double Scale = 0;
  bool Zero = false;
  // The factor is tried first in both steps, so a plain number typed after the first point is
  // still a scale and not a distance.
  if (VxReadZoomFactor(Text, CurrentScale(L), Scale, Zero)) {
    if (L) L->SetZoomScale(Scale);
    Finish();
    return true;
  }
  // Else the two points of a length, typed as they are clicked; the second
  // may be given from the first ("@dx,dy").
  const TPoint2D First = FPreview->StartPoint();
  TVxInputBase Where;
  if (Step() == 1) Where.Base = &First;
  const TVxInput In = VxReadInput(Text, {}, Where);
  if (In.Is(TVxInputKind::Point)) return TakePoint(In.Point) || Refuse(VxInvalidPoint);
  if (Step() == 1) return Refuse(In.Is(TVxInputKind::Enter) ? VxPointNeeded : VxInvalidPoint);
  // Reached only before the first point; Zero is still set from the factor reading above.
  return Refuse(Zero ? NotZero : NeedValue);
}

// Both typed and clicked points come here. The first starts the measuring line; the second sets
// the scale from its length and ends the command.
bool TVxActionZoomScale::TakePoint(const TPoint2D& Point) {
  if (Step() == 0) {
    FPreview->SetXData(TSegment2D{Point, Point});
    FPreview->SetVisible(true);
    Prompt(std::string(FirstPointPrompt) + ":" + FormatPoint(Point), pkLog);
    Prompt(SecondPointPrompt, pkCmd);
    SetStep(1);
    return true;
  }
  const double D = DistPointToPoint(FPreview->StartPoint(), Point);
  // Two equal points give no scale.
  if (!(D > SameEps)) return false;
  FPreview->SetPoint(1, Point);
  // The length acts as a factor: points 2.5 apart give a scale of 250, the same as typing "2.5".
  if (TVxLayout* L = GetLayout()) L->SetZoomScale(ClampScale(100 * D));
  FPreview->SetVisible(false);
  Prompt(std::string(SecondPointPrompt) + ":" + FormatPoint(Point), pkLog);
  Finish();
  return true;
}

void TVxActionZoomScale::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                                    const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    if (Step() == 1) {
      FPreview->SetPoint(1, Point);
      Invalidate();
    }
    return;
  }
  if (Kind != mkMouseDown) return;
  // A right press ends the command without changing the scale, even when the first point is
  // already set.
  if (Button == mbRight)
    Finish();
  else if (Button == mbLeft)
    TakePoint(Point);
}

void TVxActionZoomScale::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (Active()) VxPaintPreview(FPreview.get(), Layout, Canvas);
}

// ---------------------------------------------------------------------------
// Window

TVxActionZoomWindow::TVxActionZoomWindow(TVxDocument* ADocument, TVxLayout* ALayout,
                                         const std::string& AArgs)
    : TVxViewAction(ADocument, ALayout, AArgs), FPreview(VxMakePreview<TVxRect>(ADocument)) {
  // The window is drawn in the contrast colour so that it stands out from the background.
  FPreview->Color()->SetTrueColor(GetContrastColor());
  FPreview->SetUsePenStyle(true);
  SetCursorStyle(csDraw);
  Prompt(FirstCornerPrompt, pkCmd);
}

TVxActionZoomWindow::~TVxActionZoomWindow() = default;

void TVxActionZoomWindow::TakeCorner(const TPoint2D& P) {
  if (Step() == 0) {
    // FSecond doubles as the cursor position for typed input, so until the mouse moves it equals
    // the first corner.
    FFirst = FSecond = P;
    LogAnswer(FirstCornerPrompt, FormatPoint(P));
    Prompt(SecondCornerPrompt, pkCmd);
    SetStep(1);
    return;
  }
  // A window of no width or no height has no scale: it is refused and the
  // second corner asked again.
  if (std::fabs(P.X - FFirst.X) <= SameEps || std::fabs(P.Y - FFirst.Y) <= SameEps) {
    Refuse(EmptyWindow);
    return;
  }
  FSecond = P;
  FPreview->SetVisible(false);
  LogAnswer(SecondCornerPrompt, FormatPoint(P));
  // The bounds are built from the two corners in either order, so the window may be dragged in any
  // direction.
  if (TVxLayout* L = GetLayout()) L->ZoomWindow(MakeBoundsRect(FFirst, FSecond), true);
  Finish();
}

bool TVxActionZoomWindow::CommandInput(const std::string& Text) {
  // The second corner may be given from the first ("@dx,dy") or as a
  // distance from it towards the cursor.
  const TPoint2D First = FFirst, Cursor = FSecond;
  // The base holds pointers to the two copies above, which live until the text has been read. In
  // step 0 it stays empty, as there is no corner to measure from.
  TVxInputBase Where;
  if (Step() == 1) Where = TVxInputBase{&First, &Cursor};
  TPoint2D P;
  if (!ReadPoint(Text, P, Where)) return false;
  TakeCorner(P);
  return true;
}

void TVxActionZoomWindow::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button,
                                     TShiftState, const TPoint2D& Point, const TPoint&) {
  if (Kind == mkMouseMove) {
    if (Step() == 1) {
      FSecond = Point;
      FPreview->SetFromCorners(MakeBoundsRect(FFirst, FSecond));
      FPreview->SetVisible(true);
      Invalidate();
    }
    return;
  }
  if (Kind == mkMouseDown && Button == mbLeft) TakeCorner(Point);
}

void TVxActionZoomWindow::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (Active()) VxPaintPreview(FPreview.get(), Layout, Canvas);
}

// ---------------------------------------------------------------------------
// Real time

TVxActionZoomReal::TVxActionZoomReal(TVxDocument* ADocument, TVxLayout* ALayout,
                                     const std::string& AArgs)
    : TVxViewAction(ADocument, ALayout, AArgs) {
  SetCursorStyle(csZoom);
  Prompt(RealLog, pkLog);
  Prompt("", pkCmd);
}

// A command that ends in mid-drag gets no button release, so the grid is restored here. After a
// normal release the step is 0 and the grid is already back.
TVxActionZoomReal::~TVxActionZoomReal() {
  if (Step() == 1) VxShowGrid(GetLayout(), FSavedGridOn);
}

bool TVxActionZoomReal::CommandInput(const std::string& Text) {
  // Enter ends; any other line is answered with the way out.
  if (!vxtext::Trim(Text).empty()) return Refuse(RealLog);
  Finish();
  return true;
}

// Step 0 waits for a drag and step 1 is the drag itself. Releasing the left button returns to step
// 0, so any number of drags can follow; a press of another button ends the command.
void TVxActionZoomReal::MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button,
                                   TShiftState Shift, const TPoint2D&, const TPoint& Pixel) {
  TVxLayout* L = GetLayout();
  if (!L) return;
  if (Kind == mkMouseDown) {
    if (Button != mbLeft) {
      Finish();
    } else if (Step() == 0) {
      // Saved at the press, before the first move hides the grid; reading it later would give the
      // hidden state.
      FSavedGridOn = L->GetDraftingFlag(TVxDraftingFlag::GridOn);
      SetStep(1);
      FStartY = FCurrentY = Pixel.Y;
      FStartScale = CurrentScale(L);
    }
  } else if (Kind == mkMouseMove) {
    // Moves count only while the left button is reported as held down.
    if (Step() != 1 || !(Shift & ssLeft)) return;
    FCurrentY = Pixel.Y;
    VxShowGrid(L, false);
    const double H = L->GetActiveAxes()->Height();
    // A view without height would make the division below meaningless.
    if (!(H > 0)) return;
    // The factor is taken from the scale at the press, not the current one, so moves do not add up
    // and returning to the start restores the view. With H = 600, a Pixel.Y 150 smaller than at
    // the press gives 150 / 600 * 2 + 1 = 1.5 times the start scale; 150 larger gives 0.5 times.
    const double F = ((FStartY - FCurrentY) / H * 2 + 1) * FStartScale;
    // A scale outside the range is dropped, not clamped: the view keeps the last scale that
    // fitted, also when dragging down half the height or more makes F zero or negative.
    if (F >= VxMinZoomScale && F <= VxMaxZoomScale) L->SetZoomScale(F);
  } else if (Kind == mkMouseUp && Button == mbLeft && Step() == 1) {
    SetStep(0);
    VxShowGrid(L, FSavedGridOn);
  }
}

// ---------------------------------------------------------------------------
// Objects

TVxActionZoomObject::TVxActionZoomObject(TVxDocument* ADocument, TVxLayout* ALayout,
                                         const std::string& AArgs)
    : TVxViewAction(ADocument, ALayout, AArgs) {
  // Objects selected beforehand are used at once. FSelection then stays null, which the handlers
  // below check for, and Done tells the owner that nothing is left to do.
  if (!GetSelectedEntities().empty()) {
    ZoomToSelection();
    FDone = true;
    return;
  }
  FSelection = std::make_unique<TVxActionSelection>(ADocument, ALayout, std::string());
  SetCursorStyle(csPick);
  Prompt(SelectLog, pkLog);
}

TVxActionZoomObject::~TVxActionZoomObject() = default;

// Used by the constructor for an earlier selection and by TakeSelection for one made during the
// command. The selection is cleared afterwards, even if it gave no rectangle.
void TVxActionZoomObject::ZoomToSelection() {
  TVxLayout* L = GetLayout();
  if (!L) return;
  TVxEntityArray Entities;
  // Selected objects that are not entities are left out of the bounds.
  for (TVxObject* O : GetSelectedEntities())
    if (auto* E = dynamic_cast<TVxEntity*>(O)) Entities.push_back(E);
  const TRect2D R = GetEntityListBounds(Entities, true);
  // An empty selection gives no rectangle and the view stays.
  if (IsValidRect(R)) L->ZoomWindow(R, true);
  ClearSelection();
}

void TVxActionZoomObject::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  if (FSelection && FSelection->Active()) FSelection->Paint(Layout, Canvas);
}

void TVxActionZoomObject::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift,
                                   uint16_t Key) {
  if (FSelection) FSelection->KeyEvent(Layout, Kind, Shift, Key);
}

// FSelection must exist; both callers return early when it is null.
void TVxActionZoomObject::TakeSelection() {
  FSelection->SetActive(false);
  ZoomToSelection();
  Finish();
}

bool TVxActionZoomObject::CommandInput(const std::string& Text) {
  if (!FSelection) return false;
  // Enter ends the selection as the right press does; typed points pick.
  if (!vxtext::Trim(Text).empty()) return FSelection->CommandInput(Text);
  TakeSelection();
  return true;
}

void TVxActionZoomObject::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                                     TShiftState Shift, const TPoint2D& Point,
                                     const TPoint& Pixel) {
  if (!FSelection) return;
  // The right press is kept from the selection, because here it means that the choice is complete.
  if (Kind == mkMouseDown && Button == mbRight)
    TakeSelection();
  else
    FSelection->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
}

// ---------------------------------------------------------------------------
// The command

int32_t TVxActionZoom::ParseZoomOption(const std::string& Text) {
  // Answers the option's place in the table counted from 1, or 0 for none; ApplyOption switches on
  // these numbers, so the order of the table must match its cases.
  const std::string S = vxtext::Lower(vxtext::Trim(Text));
  if (S.empty()) return 0;
  static const struct {
    const char* Letter;
    const char* Word;
  } Options[] = {{"a", "all"},   {"c", "cen"}, {"e", "ext"},  {"p", "prev"},
                 {"s", "scale"}, {"w", "win"}, {"r", "real"}, {"o", "obj"}};
  // A letter must be the whole text, but a word may be part of it: "window" contains "win" and
  // gives 6, while "scale" does not match "a". The first match wins.
  for (int32_t I = 0; I < 8; ++I)
    if (S == Options[I].Letter || Contains(S, Options[I].Word)) return I + 1;
  return 0;
}

TVxActionZoom::TVxActionZoom(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs)
    : TVxViewAction(ADocument, ALayout, AArgs) {
  SetCursorStyle(csDraw);
  std::string Word = vxtext::Trim(AArgs);
  // Only the first word of the arguments counts: "e now" leaves "e". Without a blank the whole
  // text is kept.
  Word = Word.substr(0, Word.find_first_of(" \t"));
  if (!Word.empty()) {
    // False leaves the command open, as when a sub-action has been created and waits for input.
    if (ApplyOption(Word)) SetFinished();
    return;
  }
  Prompt(OptionsLog, pkLog);
  Prompt(OptionsPrompt, pkCmd);
}

TVxActionZoom::~TVxActionZoom() = default;

// True means the view change is complete and the caller should end the command; False means a
// sub-action has taken over or the text was refused. Without a layout there is nothing to zoom, so
// the answer is True.
bool TVxActionZoom::ApplyOption(const std::string& Text) {
  TVxLayout* L = GetLayout();
  if (!L) return true;
  Prompt(OptionsLog, pkLog);
  Prompt(std::string(OptionsPrompt) + ":" + Text, pkLog);
  const std::string S = vxtext::Lower(vxtext::Trim(Text));
  TVxDocument* D = Document();
  switch (ParseZoomOption(S)) {
    case 1: L->ZoomAll(); return true;
    case 3: L->ZoomExtents(); return true;
    case 4: L->ZoomPrevious(); return true;
    case 2: FSub = std::make_unique<TVxActionZoomCenter>(D, L, std::string()); return false;
    case 5: FSub = std::make_unique<TVxActionZoomScale>(D, L, std::string()); return false;
    case 6: FSub = std::make_unique<TVxActionZoomWindow>(D, L, std::string()); return false;
    case 7: FSub = std::make_unique<TVxActionZoomReal>(D, L, std::string()); return false;
    case 8: {
      auto Obj = std::make_unique<TVxActionZoomObject>(D, L, std::string());
      // Read before the move, since Obj is empty afterwards. With objects already selected the
      // zoom has happened in the constructor and the command can end right away.
      const bool Done = Obj->Done();
      FSub = std::move(Obj);
      return Done;
    }
    default: break;
  }
  double Scale = 0;
  bool Zero = false;
  // Text that names no option may still be a scale factor such as "2" or "0.5x".
  if (VxReadZoomFactor(S, CurrentScale(L), Scale, Zero)) {
    L->SetZoomScale(Scale);
    return true;
  }
  Prompt(Zero ? NotZero : NeedValue, pkLog);
  return false;
}

bool TVxActionZoom::CommandInput(const std::string& Text) {
  if (FSub) return FSub->CommandInput(Text);
  if (vxtext::Trim(Text).empty()) {
    // Enter on the opening prompt takes its default, real-time zooming.
    FSub = std::make_unique<TVxActionZoomReal>(Document(), GetLayout(), std::string());
    return true;
  }
  if (ApplyOption(Text)) Finish();
  return true;
}

void TVxActionZoom::KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) {
  if (FSub) FSub->KeyEvent(Layout, Kind, Shift, Key);
}

void TVxActionZoom::MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button,
                               TShiftState Shift, const TPoint2D& Point, const TPoint& Pixel) {
  // A left press before any option is chosen starts a window. The same press is then passed on
  // below and becomes its first corner, so no extra click is needed.
  if (!FSub && Kind == mkMouseDown && Button == mbLeft)
    FSub = std::make_unique<TVxActionZoomWindow>(Document(), GetLayout(), std::string());
  if (FSub) FSub->MouseEvent(Layout, Kind, Button, Shift, Point, Pixel);
}

void TVxActionZoom::Paint(TVxLayout* Layout, TVxCanvas* Canvas) {
  // Before an option is chosen there is nothing to draw; afterwards the sub-action paints its own
  // preview.
  if (FSub && Active()) FSub->Paint(Layout, Canvas);
}
