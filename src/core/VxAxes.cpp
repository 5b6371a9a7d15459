#include "VxAxes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "VxHeldValues.h"
#include "VxGeo2DRange.h"
#include "VxTimer.h"
#include "util/VxGeoText.h"
#include "util/VxNonFinite.h"
#include "util/VxNumbers.h"
#include "util/VxStrings.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

namespace {

// A value held within +-Lim: toward zero, NaN gives 0.
int32_t ClampTo(double V, int32_t Lim) {
  if (std::isnan(V)) return 0;
  if (V >= Lim) return Lim;
  if (V <= -Lim) return -Lim;
  return static_cast<int32_t>(std::trunc(V));
}

int32_t ClampTo(int64_t V, int32_t Lim) {
  return static_cast<int32_t>(std::clamp<int64_t>(V, -Lim, Lim));
}

int32_t AddClamped(int32_t A, int32_t B) { return ClampTo(int64_t(A) + B, 2147483647); }

bool RangeUsable(const TVxRange& R) { return !IsEqual(R.Min, R.Max) && R.Min < R.Max; }

constexpr double WidenEps = 1e-4;

}  // namespace

int32_t VxClampPixel(double V) { return ClampTo(V, VxPixelLimit); }
int32_t VxClampPixel(int64_t V) { return ClampTo(V, VxPixelLimit); }

TRect IVxAxes::WorldToPixelRect(const TRect2D& R, int32_t Inflate) const {
  return TRect{VxClampPixel(int64_t(XToPixel(R.X1)) - Inflate),
               VxClampPixel(int64_t(YToPixel(R.Y2)) - Inflate),
               VxClampPixel(int64_t(XToPixel(R.X2)) + Inflate),
               VxClampPixel(int64_t(YToPixel(R.Y1)) + Inflate)};
}

TVxAxes::TVxAxes() : FTimer(std::make_unique<TVxTimer>(30, [this](TVxTimer*) { TimerFired(); })) {}

TVxAxes::~TVxAxes() {
  FTimer->SetEnabled(false);
  FTimer.reset();
}

// ---------------------------------------------------------------------------
// Conversions

void TVxAxes::SplitPan(TAxisRec& A) {
  A.Whole = std::floor(A.Pan);
  if (!std::isfinite(A.Whole) || std::abs(A.Whole) > 4503599627370496.0) A.Whole = 0;
  A.Frac = A.Pan - A.Whole;
}

namespace {

// The whole part of a panel's height (0 for none that is usable).
double WholeHeight(double H) {
  if (!(H > -2147483647.0 && H < 2147483647.0)) return 0;
  const auto T = static_cast<double>(static_cast<int64_t>(H));
  return T > H ? T - 1 : T;
}

}  // namespace

double TVxAxes::YWhole() const { return WholeHeight(FHeight) - FY.Whole; }

double TVxAxes::YFrac() const { return (FHeight - WholeHeight(FHeight)) - FY.Frac; }

int32_t TVxAxes::XToPixel(double X) const {
  return AddClamped(TVxPixelMap::Cut(FX.Frac + (X - FX.Min) * FX.PixelPerValue, FX.Whole), FMargin);
}

int32_t TVxAxes::YToPixel(double Y) const {
  return AddClamped(TVxPixelMap::Cut(YFrac() - (Y - FY.Min) * FY.PixelPerValue, YWhole()),
                    -FMargin);
}

bool TVxAxes::GetPixelMap(TVxPixelMap& Map) const {
  Map.XWhole = FX.Whole;
  Map.XFrac = FX.Frac;
  Map.XMin = FX.Min;
  Map.XScale = FX.PixelPerValue;
  Map.XShift = FMargin;
  Map.YWhole = YWhole();
  Map.YFrac = YFrac();
  Map.YMin = FY.Min;
  Map.YScale = FY.PixelPerValue;
  Map.YShift = -FMargin;
  return true;
}

double TVxAxes::XToPixelF(double X) const {
  return FX.Frac + (X - FX.Min) * FX.PixelPerValue + FX.Whole + FMargin;
}

double TVxAxes::YToPixelF(double Y) const {
  return YFrac() - (Y - FY.Min) * FY.PixelPerValue + YWhole() - FMargin;
}

double TVxAxes::PixelToX(double Px) const {
  return (Px - FMargin - FX.Pan) * FX.ValuePerPixel + FX.Min;
}

double TVxAxes::PixelToY(double Py) const {
  return (FHeight - FMargin - Py - FY.Pan) * FY.ValuePerPixel + FY.Min;
}

TPoint TVxAxes::PointToPixel(const TPoint2D& P) const {
  return TPoint{XToPixel(P.X), YToPixel(P.Y)};
}

TPoint2D TVxAxes::PixelToPoint(const TPoint& P) const {
  return TPoint2D{PixelToX(P.X), PixelToY(P.Y)};
}

TPointArray TVxAxes::PointsToPixels(const TPoint2DArray& Points) const {
  TPointArray R;
  R.reserve(Points.size());
  for (const TPoint2D& P : Points) R.push_back(PointToPixel(P));
  return R;
}

TPoint2DArray TVxAxes::PixelsToPoints(const TPointArray& Points) const {
  TPoint2DArray R;
  R.reserve(Points.size());
  for (const TPoint& P : Points) R.push_back(PixelToPoint(P));
  return R;
}

double TVxAxes::GetPixelPerValue(int32_t Axis) const {
  return Axis == 0 ? FX.PixelPerValue : Axis == 1 ? FY.PixelPerValue : 0;
}

double TVxAxes::GetValuePerPixel(int32_t Axis) const {
  return Axis == 0 ? FX.ValuePerPixel : Axis == 1 ? FY.ValuePerPixel : 0;
}

// ---------------------------------------------------------------------------
// View setting

void TVxAxes::UpdateFactors(int32_t Which) {
  auto Update = [](TAxisRec& A) {
    A.PixelPerValue = A.Size / (A.Max - A.Min);
    A.ValuePerPixel = (A.Max - A.Min) / A.Size;
  };
  if (Which & 1) Update(FX);
  if (Which & 2) Update(FY);
}

bool TVxAxes::SetView(std::optional<TVxRange> XRange, std::optional<TVxRange> YRange, double AWidth,
                      double AHeight, std::optional<double> AXPan, std::optional<double> AYPan) {
  if (XRange && YRange) {
    if (!RangeUsable(*XRange) && !RangeUsable(*YRange)) return false;
  } else if (XRange) {
    if (!RangeUsable(*XRange)) return false;
  } else if (YRange) {
    if (!RangeUsable(*YRange)) return false;
  }
  if (2.0 * FMargin > AWidth || 2.0 * FMargin > AHeight) return false;

  FWidth = AWidth;
  FHeight = AHeight;
  if (XRange) {
    FX.Min = XRange->Min;
    FX.Max = XRange->Max;
  }
  if (YRange) {
    FY.Min = YRange->Min;
    FY.Max = YRange->Max;
  }
  FX.Size = AWidth - 2.0 * FMargin;
  FY.Size = AHeight - 2.0 * FMargin;
  if (AXPan) FX.Pan = *AXPan;
  if (AYPan) FY.Pan = *AYPan;
  SplitPan(FX);
  SplitPan(FY);

  auto Factors = [](TAxisRec& A) {
    if (IsEqual(A.Min, A.Max)) {
      A.ValuePerPixel = -1;
    } else {
      A.PixelPerValue = A.Size / (A.Max - A.Min);
      A.ValuePerPixel = (A.Max - A.Min) / A.Size;
    }
  };
  Factors(FX);
  Factors(FY);

  // Equal drawing units per pixel on both axes: the narrower range is
  // widened about its middle.  Ranges past the range of doubles are left
  // to the fit below, which keeps the middle of each: widening by a width
  // that is no finite number would make the other range no number too.
  const double XMin = FX.Min, XMax = FX.Max, YMin = FY.Min, YMax = FY.Max;
  const double E = FX.ValuePerPixel;
  const double F = FY.ValuePerPixel;
  const bool Fits = VxViewRangeFits(XMin, XMax) && VxViewRangeFits(YMin, YMax);
  if (Fits && std::fabs(E - F) > WidenEps) {
    if (E > F) {
      const double D = (E * FY.Size - (FY.Max - FY.Min)) / 2;
      FY.Max += D;
      FY.Min -= D;
      UpdateFactors(2);
    } else {
      const double D = (F * FX.Size - (FX.Max - FX.Min)) / 2;
      FX.Max += D;
      FX.Min -= D;
      UpdateFactors(1);
    }
  }
  // A view past the range of doubles (ranges wider than it, as around a
  // drawing from -1e308 to 1e308, or ends that are no finite number, as in
  // a file written so) becomes the nearest one that fits, so that every
  // measurement of the view and every point under a pixel stays finite;
  // so does a view whose units per pixel would pass the range (a paper
  // viewport's frame a tiny fraction of a pixel on its paper's view), as
  // its reader would fit it.
  if (!VxViewRangeFits(FX.Min, FX.Max) || !VxViewRangeFits(FY.Min, FY.Max) ||
      !std::isfinite(FX.ValuePerPixel) || !std::isfinite(FY.ValuePerPixel)) {
    FX.Min = XMin;
    FX.Max = XMax;
    FY.Min = YMin;
    FY.Max = YMax;
    VxFitViewRanges(FX.Min, FX.Max, FY.Min, FY.Max, FX.Size, FY.Size);
    UpdateFactors(3);
  }
  return true;
}

bool TVxAxes::SetViewSize(double AXPan, double AYPan, double AWidth, double AHeight) {
  return SetView(std::nullopt, std::nullopt, AWidth, AHeight, AXPan, AYPan);
}

bool TVxAxes::SetViewRanges(const TVxRange& XRange, const TVxRange& YRange, double AXPan,
                            double AYPan, double AWidth, double AHeight) {
  return SetView(XRange, YRange, AWidth, AHeight, AXPan, AYPan);
}

bool TVxAxes::SetViewRect(const TRect2D& R, std::optional<double> AXPan,
                          std::optional<double> AYPan, double AWidth, double AHeight) {
  return SetView(TVxRange{R.X1, R.X2}, TVxRange{R.Y1, R.Y2}, AWidth, AHeight, AXPan, AYPan);
}

void TVxAxes::SetLimits(const TRect2D& R) { FLimits = R; }

// ---------------------------------------------------------------------------
// View changes and the history

TVxAxes::TSavedView TVxAxes::CurrentView() const {
  return TSavedView{FX.Pan, FY.Pan, FX.Max, FY.Max, FX.Min, FY.Min};
}

void TVxAxes::SavePendingView() {
  if (!FPending) FPending = CurrentView();
}

void TVxAxes::RestartTimer() {
  FTimer->SetEnabled(false);
  FTimer->SetEnabled(true);
}

// A view change: the view as it was before the first change of a burst has
// been kept as the pending view (SavePendingView, called before the fields
// change), so that the history returns to the view before the burst.
void TVxAxes::ViewChanged() {
  if (OnChanging) OnChanging(this);
  SavePendingView();
  RestartTimer();
}

void TVxAxes::TimerFired() {
  if (FPending) {
    FHistory.push_back(*FPending);
    FPending.reset();
  }
  FTimer->SetEnabled(false);
  if (OnChanged) OnChanged(this);
}

bool TVxAxes::PansFit(double AXPan, double AYPan) const {
  // The drawing points at the view's edges with these pans lie within the
  // view's limit (a view with no pixels to show is not judged).
  const auto Fits = [](const TAxisRec& A, double Pan, double Size) {
    if (!std::isfinite(A.ValuePerPixel)) return true;
    const double Lo = (-Pan) * A.ValuePerPixel + A.Min;
    const double Hi = (Size - Pan) * A.ValuePerPixel + A.Min;
    return std::fabs(Lo) <= VxViewLimit && std::fabs(Hi) <= VxViewLimit;
  };
  return Fits(FX, AXPan + FMargin, FWidth) && Fits(FY, AYPan + FMargin, FHeight);
}

void TVxAxes::PanBy(bool Notify, double DX, double DY) {
  // A pan that would show drawing points past the range of doubles is not
  // made.
  if (!std::isfinite(DX) || !std::isfinite(DY) || !PansFit(FX.Pan + DX, FY.Pan - DY)) return;
  if (Notify) SavePendingView();
  // A pan of whole pixels moves the whole parts alone.
  auto Move = [](TAxisRec& A, double D) {
    if (D == std::trunc(D) && std::abs(D) < 2147483647.0 &&
        std::abs(A.Whole + D) < 4503599627370496.0) {
      A.Whole += D;
      A.Pan = A.Whole + A.Frac;
    } else {
      A.Pan += D;
      SplitPan(A);
    }
  };
  Move(FX, DX);
  Move(FY, -DY);
  if (Notify) ViewChanged();
}

void TVxAxes::SetPan(double AXPan, double AYPan) {
  SavePendingView();
  FX.Pan = AXPan;
  FY.Pan = AYPan;
  SplitPan(FX);
  SplitPan(FY);
  ViewChanged();
}

bool TVxAxes::ZoomAt(const TPoint2D& P, double NewScale) {
  if (IsEqual(NewScale, FScale) || NewScale < VxMinZoomScale || NewScale > VxMaxZoomScale ||
      std::isnan(NewScale))
    return false;
  const double K = FScale / NewScale - 1;
  const double XMax = FX.Max + (FX.Max - P.X) * K, XMin = FX.Min - (P.X - FX.Min) * K;
  const double YMax = FY.Max + (FY.Max - P.Y) * K, YMin = FY.Min - (P.Y - FY.Min) * K;
  // A zoom out past the range of doubles is ignored, as one past the
  // scales is.
  if (!VxViewRangeFits(XMin, XMax) || !VxViewRangeFits(YMin, YMax)) return false;
  SavePendingView();
  FX.Max = XMax;
  FX.Min = XMin;
  FY.Max = YMax;
  FY.Min = YMin;
  UpdateFactors(3);
  FScale = NewScale;
  ViewChanged();
  return true;
}

void TVxAxes::SetScale(double NewScale) {
  if (NewScale == FScale) return;
  ZoomAt(TPoint2D{(FX.Min + FX.Max) / 2, (FY.Min + FY.Max) / 2}, NewScale);
}

void TVxAxes::ZoomToRect(const TRect2D& R, bool Exact) {
  // A refused zoom leaves no pending view behind (it would otherwise be
  // pushed by the next, unrelated burst).
  if (!IsValidRect(R) || IsEqual(FWidth, 0.0) || IsEqual(FHeight, 0.0)) return;
  SavePendingView();
  TRect2D T{std::min(R.X1, R.X2), std::min(R.Y1, R.Y2), std::max(R.X1, R.X2), std::max(R.Y1, R.Y2)};
  if (!Exact) {
    const double LX1 = std::min(FLimits.X1, FLimits.X2), LX2 = std::max(FLimits.X1, FLimits.X2);
    const double LY1 = std::min(FLimits.Y1, FLimits.Y2), LY2 = std::max(FLimits.Y1, FLimits.Y2);
    T = TRect2D{std::min(T.X1, LX1), std::min(T.Y1, LY1), std::max(T.X2, LX2), std::max(T.Y2, LY2)};
  }
  SetViewRect(T, std::nullopt, std::nullopt, FWidth, FHeight);
  FScale = 100;
  SetPan(0, 0);
}

void TVxAxes::CenterAt(const TPoint2D& P) {
  const TPoint2D C{(PixelToX(0) + PixelToX(FWidth)) / 2, (PixelToY(FHeight) + PixelToY(0)) / 2};
  PanBy(true, FX.PixelPerValue * (C.X - P.X), FY.PixelPerValue * (P.Y - C.Y));
}

void TVxAxes::ZoomPrevious() {
  if (FHistory.empty()) return;
  const TSavedView V = FHistory.back();
  FHistory.pop_back();
  SetViewRanges(TVxRange{V.XMin, V.XMax}, TVxRange{V.YMin, V.YMax}, V.XPan, V.YPan, FWidth,
                FHeight);
  if (OnChanging) OnChanging(this);
  RestartTimer();
}

void TVxAxes::ClearHistory() {
  FHistory.clear();
  FPending.reset();
}

// ---------------------------------------------------------------------------
// Persistence

void TVxAxes::CopyFrom(const TVxObject* Source) {
  const auto* S = dynamic_cast<const TVxAxes*>(Source);
  if (!S) return;
  FScale = S->FScale;
  FMargin = S->FMargin;
  FWidth = S->FWidth;
  FHeight = S->FHeight;
  FX = S->FX;
  FY = S->FY;
}

void TVxAxes::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  StreamWriteInteger(Stream, FMargin);
  StreamWriteDouble(Stream, FLimits.X1);
  StreamWriteDouble(Stream, FLimits.Y1);
  StreamWriteDouble(Stream, FLimits.X2);
  StreamWriteDouble(Stream, FLimits.Y2);
  for (double V : {FX.Pan, FX.Min, FX.Max, FY.Pan, FY.Min, FY.Max, FScale})
    StreamWriteDouble(Stream, V);
}

void TVxAxes::LoadFromStream(TStream& Stream) {
  TVxObject::LoadFromStream(Stream);
  FMargin = StreamReadInteger(Stream);
  FLimits.X1 = VxReadHeldDouble(Stream, DefaultLimits.X1);
  FLimits.Y1 = VxReadHeldDouble(Stream, DefaultLimits.Y1);
  FLimits.X2 = VxReadHeldDouble(Stream, DefaultLimits.X2);
  FLimits.Y2 = VxReadHeldDouble(Stream, DefaultLimits.Y2);
  // A view past the range is fitted again (KeepViewFinite).
  for (auto [V, Default] : {std::pair{&FX.Pan, 0.0},
                            {&FX.Min, 0.0},
                            {&FX.Max, 1.0},
                            {&FY.Pan, 0.0},
                            {&FY.Min, 0.0},
                            {&FY.Max, 1.0},
                            {&FScale, 100.0}})
    *V = VxReadHeldDouble(Stream, Default);
  KeepViewFinite();
  SplitPan(FX);
  SplitPan(FY);
}

void TVxAxes::KeepViewFinite() {
  if (!std::isfinite(FLimits.X1) || !std::isfinite(FLimits.Y1) || !std::isfinite(FLimits.X2) ||
      !std::isfinite(FLimits.Y2))
    FLimits = DefaultLimits;
  if (!std::isfinite(FX.Pan)) FX.Pan = 0;
  if (!std::isfinite(FY.Pan)) FY.Pan = 0;
  if (!std::isfinite(FScale)) FScale = 100;
  if (VxViewRangeFits(FX.Min, FX.Max) && VxViewRangeFits(FY.Min, FY.Max)) return;
  VxFitViewRanges(FX.Min, FX.Max, FY.Min, FY.Max, FX.Size, FY.Size);
  UpdateFactors(3);
}

void TVxAxes::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name);
  Node->SetAttribute("Margin", IntToStr(FMargin));
  Node->SetAttribute("LimitP1", Point2DToStr(TPoint2D{FLimits.X1, FLimits.Y1}));
  Node->SetAttribute("LimitP2", Point2DToStr(TPoint2D{FLimits.X2, FLimits.Y2}));
  Node->SetAttribute("XPan", RealToText(FX.Pan));
  Node->SetAttribute("XMin", RealToText(FX.Min));
  Node->SetAttribute("XMax", RealToText(FX.Max));
  Node->SetAttribute("YPan", RealToText(FY.Pan));
  Node->SetAttribute("YMin", RealToText(FY.Min));
  Node->SetAttribute("YMax", RealToText(FY.Max));
  Node->SetAttribute("Scale", RealToText(FScale));
}

void TVxAxes::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxObject::LoadFromXml(Node);
  // A missing margin reads as 0, one past the range as 0 replaced; a
  // malformed one is an error.
  const std::string M = Node->GetAttribute("Margin");
  FMargin = M.empty() || VxNumberPastRange(vxtext::TrimView(M)) ? VxHeldIntAttr(Node, "Margin", 0)
                                                                : StrToInt(M);
  // A missing limit reads as (0,0); one past the range as a new drawing's.
  auto ReadPoint = [&](const char* Key, const TPoint2D& Default) {
    return Node->GetAttribute(Key).empty() ? TPoint2D{0, 0} : VxHeldPointAttr(Node, Key, Default);
  };
  const TPoint2D P1 = ReadPoint("LimitP1", TPoint2D{DefaultLimits.X1, DefaultLimits.Y1});
  const TPoint2D P2 = ReadPoint("LimitP2", TPoint2D{DefaultLimits.X2, DefaultLimits.Y2});
  FLimits = TRect2D{P1.X, P1.Y, P2.X, P2.Y};
  auto ReadReal = [&](const char* Key, double Default) { return VxHeldAttr(Node, Key, Default); };
  FX.Pan = ReadReal("XPan", 0);
  FX.Min = ReadReal("XMin", 0);
  FX.Max = ReadReal("XMax", 1);
  FY.Pan = ReadReal("YPan", 0);
  FY.Min = ReadReal("YMin", 0);
  FY.Max = ReadReal("YMax", 1);
  FScale = ReadReal("Scale", 100);
  KeepViewFinite();
  SplitPan(FX);
  SplitPan(FY);
}
