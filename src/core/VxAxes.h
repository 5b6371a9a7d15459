// The view transform of a layout or a viewport: drawing coordinates to the
// pixels of the view and back, zoom scale, pan, drawing limits, and a short
// history of earlier views fed by a 30-millisecond change timer, so that a
// burst of wheel or pan steps counts as one view change.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "VxGraphics.h"
#include "VxObject.h"
#include "util/VxGeoBase.h"

class TVxTimer;

// Pixel rectangles made from drawing coordinates keep every side within
// this many pixels of the origin, so that margins, sums and widths worked
// out on them never overflow, however far the drawing lies outside the view.
inline constexpr int32_t VxPixelLimit = 1 << 30;

// A pixel value held within +-VxPixelLimit (NaN gives 0).
int32_t VxClampPixel(double V);
int32_t VxClampPixel(int64_t V);

// The affine map of a view from drawing coordinates to pixels, taken from
// the view once and applied inline: X and Y give exactly what XToPixel and
// YToPixel of the view give.
struct TVxPixelMap {
  // A coordinate's pixel is XWhole + XFrac + (V - XMin) * XScale cut toward
  // zero, plus XShift (and the same down the rows).  XWhole is a whole
  // number and a pan of whole pixels changes it alone, so the part summed
  // first, XFrac + (V - XMin) * XScale, is the same in every view a pan of
  // whole pixels reaches: each pixel then moves by exactly the pan, however
  // the sum rounds.
  double XWhole = 0, XFrac = 0, XMin = 0, XScale = 1;
  double YWhole = 0, YFrac = 0, YMin = 0, YScale = 1;
  int32_t XShift = 0, YShift = 0;

  int32_t X(double V) const { return Shift(Cut(XFrac + (V - XMin) * XScale, XWhole), XShift); }
  int32_t Y(double V) const { return Shift(Cut(YFrac - (V - YMin) * YScale, YWhole), YShift); }
  TPoint Point(const TPoint2D& P) const { return TPoint{X(P.X), Y(P.Y)}; }
  // The pixel values before the cut and the shift.
  double XValue(double V) const { return XFrac + (V - XMin) * XScale + XWhole; }
  double YValue(double V) const { return YFrac - (V - YMin) * YScale + YWhole; }

  // Part + Whole toward zero, held within the integer range, NaN gives 0.
  // Whole is a whole number of at most 2^52.
  static int32_t Cut(double Part, double Whole) {
    const double V = Part + Whole;
    // Two tests for the values in range; NaN fails both.
    if (V > -2147483647.0 && V < 2147483647.0) {
      // Part is then below 2^53 in size: its whole part, and the step down
      // (up) to the next whole number below (above) it, in integers.
      const auto T = static_cast<int64_t>(Part);
      const auto TD = static_cast<double>(T);
      const int64_t C = V >= 0 ? T - (Part < TD ? 1 : 0) : T + (Part > TD ? 1 : 0);
      const int64_t R = C + static_cast<int64_t>(Whole);
      return R >= 2147483647    ? 2147483647
             : R <= -2147483647 ? -2147483647
                                : static_cast<int32_t>(R);
    }
    if (!(V == V)) return 0;
    return V > 0 ? 2147483647 : -2147483647;
  }

 private:
  static int32_t Shift(int32_t A, int32_t B) {
    const int64_t S = int64_t(A) + B;
    return S >= 2147483647 ? 2147483647 : S <= -2147483647 ? -2147483647 : static_cast<int32_t>(S);
  }
};

// What entities, commands, grips and snapping use of a view.
class IVxAxes {
 public:
  virtual ~IVxAxes() = default;
  // The pixel rectangle of a drawing rectangle (X1, Y1 the lower left),
  // grown by Inflate pixels on every side; each side is held within
  // +-VxPixelLimit.
  TRect WorldToPixelRect(const TRect2D& R, int32_t Inflate = 0) const;
  virtual int32_t XToPixel(double X) const = 0;
  virtual int32_t YToPixel(double Y) const = 0;
  virtual double PixelToX(double Px) const = 0;
  virtual double PixelToY(double Py) const = 0;
  virtual double XToPixelF(double X) const = 0;
  virtual double YToPixelF(double Y) const = 0;
  virtual TPoint PointToPixel(const TPoint2D& P) const = 0;
  virtual TPoint2D PixelToPoint(const TPoint& P) const = 0;
  virtual TPointArray PointsToPixels(const TPoint2DArray& Points) const = 0;
  virtual TPoint2DArray PixelsToPoints(const TPointArray& Points) const = 0;
  // Axis 0 = X, 1 = Y; 0 for any other axis.
  virtual double GetPixelPerValue(int32_t Axis) const = 0;
  virtual double GetValuePerPixel(int32_t Axis) const = 0;
  // The view's map to pixels for drawing many points at once; False when
  // the view has none (its points are then mapped one by one).
  virtual bool GetPixelMap(TVxPixelMap& Map) const {
    (void)Map;
    return false;
  }
};

// Maps the points of one drawing call: inline through the view's pixel map
// when it has one, else through the view's own calls.
class TVxPixelMapper {
 public:
  explicit TVxPixelMapper(const IVxAxes* Axes) : FAxes(Axes), FInline(Axes->GetPixelMap(FMap)) {}
  int32_t X(double V) const { return FInline ? FMap.X(V) : FAxes->XToPixel(V); }
  int32_t Y(double V) const { return FInline ? FMap.Y(V) : FAxes->YToPixel(V); }
  TPoint Point(const TPoint2D& P) const { return TPoint{X(P.X), Y(P.Y)}; }
  const IVxAxes* Axes() const { return FAxes; }
  // Whether X grows and Y falls with the value (the pixels of a box are
  // then those of its corners).
  bool Monotone() const { return FInline && FMap.XScale > 0 && FMap.YScale > 0; }
  // The pixel map used inline, nullptr when the view's calls are used.
  const TVxPixelMap* Inline() const { return FInline ? &FMap : nullptr; }

 private:
  const IVxAxes* FAxes;
  TVxPixelMap FMap;
  bool FInline;
};

class IVxAxesProvider {
 public:
  virtual ~IVxAxesProvider() = default;
  virtual IVxAxes* GetAxes() = 0;
};

// A (Min, Max) pair of drawing values along one axis.
struct TVxRange {
  double Min = 0;
  double Max = 0;
};

// The zoom scales the view steps through; the zooms are bound by the first
// and the last.
inline constexpr int32_t VxZoomScales[18] = {10,    20,    50,     75,     100,    200,
                                             400,   800,   1600,   3200,   7200,   14400,
                                             30000, 60000, 120000, 240000, 480000, 1000000};
inline constexpr double VxMinZoomScale = 10;
inline constexpr double VxMaxZoomScale = 1000000;

class TVxAxes : public TVxObject, public IVxAxes {
  Q_GADGET
  Q_PROPERTY(double Scale READ Scale WRITE SetScale)
  Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
  Q_PROPERTY(double XSize READ XSize WRITE SetXSize)
  Q_PROPERTY(double YSize READ YSize WRITE SetYSize)
  Q_PROPERTY(double XPan READ XPan WRITE SetXPan)
  Q_PROPERTY(double YPan READ YPan WRITE SetYPan)
  Q_PROPERTY(double XMin READ XMin WRITE SetXMin)
  Q_PROPERTY(double XMax READ XMax WRITE SetXMax)
  Q_PROPERTY(double YMin READ YMin WRITE SetYMin)
  Q_PROPERTY(double YMax READ YMax WRITE SetYMax)
  Q_PROPERTY(double XPixelPerValue READ XPixelPerValue)
  Q_PROPERTY(double YPixelPerValue READ YPixelPerValue)
  Q_PROPERTY(double XValuePerPixel READ XValuePerPixel)
  Q_PROPERTY(double YValuePerPixel READ YValuePerPixel)
  Q_PROPERTY(double Width READ Width)
  Q_PROPERTY(double Height READ Height)

 public:
  struct TAxisRec {
    double Size = 100;
    double Min = 0;
    double Max = 10;
    double Pan = 0;
    // Pan as a whole number and the rest (Pan is their sum): a pan of whole
    // pixels moves Whole alone (TVxPixelMap).
    double Whole = 0;
    double Frac = 0;
    double PixelPerValue = 10;
    double ValuePerPixel = 0.1;
  };
  // Whole and Frac of A taken afresh from its Pan.
  static void SplitPan(TAxisRec& A);
  // Whether the view with these pans keeps the drawing points at its edges
  // within the view's limit (VxViewLimit).
  bool PansFit(double AXPan, double AYPan) const;
  // A view read from a file that passes the range of doubles (a file
  // written before views were kept within it) becomes the nearest that
  // fits; limits, pans and a scale that are no finite number take their
  // first values.
  void KeepViewFinite();
  // The whole number and the rest of the pixel row of value FY.Min.
  double YWhole() const;
  double YFrac() const;
  // A view of the history (the scale is not kept).
  struct TSavedView {
    double XPan = 0, YPan = 0, XMax = 0, YMax = 0, XMin = 0, YMin = 0;
  };

  TVxAxes();
  ~TVxAxes() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 131; }

  // Conversions
  int32_t XToPixel(double X) const override;
  bool GetPixelMap(TVxPixelMap& Map) const override;
  int32_t YToPixel(double Y) const override;
  double PixelToX(double Px) const override;
  double PixelToY(double Py) const override;
  double XToPixelF(double X) const override;
  double YToPixelF(double Y) const override;
  TPoint PointToPixel(const TPoint2D& P) const override;
  TPoint2D PixelToPoint(const TPoint& P) const override;
  TPointArray PointsToPixels(const TPoint2DArray& Points) const override;
  TPoint2DArray PixelsToPoints(const TPointArray& Points) const override;
  double GetPixelPerValue(int32_t Axis) const override;
  double GetValuePerPixel(int32_t Axis) const override;

  // View setting: see the class comment of each.  A range is unusable when
  // its ends coincide (within 1e-8) or are inverted; the call is refused
  // when the given ranges are all unusable or the margins do not fit.  The
  // view is then widened on one axis so that both have the same drawing
  // units per pixel.  A view that would pass the range of doubles (beyond
  // +-VxViewLimit or wider than VxViewWidthLimit) becomes the nearest that
  // fits (VxFitViewRanges).  No
  // callback fires.
  bool SetView(std::optional<TVxRange> XRange, std::optional<TVxRange> YRange, double AWidth,
               double AHeight, std::optional<double> AXPan = std::nullopt,
               std::optional<double> AYPan = std::nullopt);
  bool SetViewSize(double AXPan, double AYPan, double AWidth, double AHeight);
  bool SetViewRanges(const TVxRange& XRange, const TVxRange& YRange, double AXPan, double AYPan,
                     double AWidth, double AHeight);
  bool SetViewRect(const TRect2D& R, std::optional<double> AXPan, std::optional<double> AYPan,
                   double AWidth, double AHeight);
  // Bit 1 X, bit 2 Y.
  void UpdateFactors(int32_t Which);
  void SetLimits(const TRect2D& R);
  TRect2D Limits() const { return FLimits; }

  // Pan and zoom (view changes).  A pan that would show drawing points
  // past the view's limit, or a zoom that would take the view past
  // it, changes nothing.
  void PanBy(bool Notify, double DX, double DY);
  void SetPan(double AXPan, double AYPan);
  bool ZoomAt(const TPoint2D& P, double NewScale);
  void SetScale(double NewScale);
  void ZoomToRect(const TRect2D& R, bool Exact);
  void CenterAt(const TPoint2D& P);
  // Back to the last view of the history, which is taken off it; repeated
  // calls step back through the history.
  void ZoomPrevious();
  void ClearHistory();
  const std::vector<TSavedView>& History() const { return FHistory; }
  bool HasPendingView() const { return FPending.has_value(); }

  // Persistence
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  // Properties
  double Scale() const { return FScale; }
  int32_t Margin() const { return FMargin; }
  void SetMargin(int32_t Value) { FMargin = Value; }
  double XSize() const { return FX.Size; }
  double YSize() const { return FY.Size; }
  double XPan() const { return FX.Pan; }
  double YPan() const { return FY.Pan; }
  double XMin() const { return FX.Min; }
  double XMax() const { return FX.Max; }
  double YMin() const { return FY.Min; }
  double YMax() const { return FY.Max; }
  void SetXSize(double V) { FX.Size = V; }
  void SetYSize(double V) { FY.Size = V; }
  void SetXPan(double V) { FX.Pan = V; }
  void SetYPan(double V) { FY.Pan = V; }
  void SetXMin(double V) { FX.Min = V; }
  void SetXMax(double V) { FX.Max = V; }
  void SetYMin(double V) { FY.Min = V; }
  void SetYMax(double V) { FY.Max = V; }
  double XPixelPerValue() const { return FX.PixelPerValue; }
  double YPixelPerValue() const { return FY.PixelPerValue; }
  double XValuePerPixel() const { return FX.ValuePerPixel; }
  double YValuePerPixel() const { return FY.ValuePerPixel; }
  double Width() const { return FWidth; }
  double Height() const { return FHeight; }
  const TAxisRec& XAxis() const { return FX; }
  const TAxisRec& YAxis() const { return FY; }

  // Fired at every view change.
  TVxNotifyEvent OnChanging;
  // Fired when the change timer ends a burst of view changes.
  TVxNotifyEvent OnChanged;

 private:
  void ViewChanged();
  void SavePendingView();
  void RestartTimer();
  void TimerFired();
  TSavedView CurrentView() const;

  TAxisRec FX;
  TAxisRec FY;
  double FScale = 100;
  int32_t FMargin = 0;
  static constexpr TRect2D DefaultLimits{0, 0, 420, 297};
  TRect2D FLimits = DefaultLimits;
  double FWidth = 100;
  double FHeight = 100;
  std::unique_ptr<TVxTimer> FTimer;
  std::optional<TSavedView> FPending;
  std::vector<TSavedView> FHistory;
};
