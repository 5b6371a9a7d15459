// The base of every entity drawn as a sampled outline (line, ray,
// construction line, rectangle, circle, arc, ellipse, polyline, spline,
// point, solid, leader).  It adds to the entity a pen width, an optional area
// fill with a brush style, an optional border colour, the outline sampled
// for the current view and the line-type dash pieces built from it.  It
// regenerates and draws once for all these classes: a subclass supplies its
// sample points, its bounds and whether it is closed.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "VxEntity.h"

class TVxCanvas;

// The colour selected figures, texts, hatches and their fills are drawn in
// (red 255, green 0, blue 255).
inline constexpr TColor SelectionColor = 0x00FF00FF;

// The sample points of a figure: a point array made on first use, so that a
// figure of a kind that keeps its outline itself (a line's two ends, see
// TVxFigure::UseOwnSamplePoints) holds one null pointer for it.  It is
// used as the TPoint2DArray it holds: it converts to one (the empty array
// while there is none) and offers the array operations the kinds use.
class TVxSamplePoints {
 public:
  TVxSamplePoints() = default;
  TVxSamplePoints(const TVxSamplePoints&) = delete;
  TVxSamplePoints& operator=(const TVxSamplePoints&) = delete;

  operator TPoint2DArray&() { return Get(); }
  operator const TPoint2DArray&() const { return FPoints ? *FPoints : Empty(); }
  operator std::span<const TPoint2D>() const { return static_cast<const TPoint2DArray&>(*this); }
  TVxSamplePoints& operator=(TPoint2DArray&& Value) {
    Get() = std::move(Value);
    return *this;
  }
  TVxSamplePoints& operator=(const TPoint2DArray& Value) {
    Get() = Value;
    return *this;
  }

  size_t size() const { return FPoints ? FPoints->size() : 0; }
  bool empty() const { return !FPoints || FPoints->empty(); }
  void clear() {
    if (FPoints) FPoints->clear();
  }
  void reserve(size_t Count) { Get().reserve(Count); }
  void push_back(const TPoint2D& P) { Get().push_back(P); }
  TPoint2D& operator[](size_t I) { return (*FPoints)[I]; }
  const TPoint2D& operator[](size_t I) const { return (*FPoints)[I]; }
  TPoint2D& front() { return FPoints->front(); }
  const TPoint2D& front() const { return FPoints->front(); }
  TPoint2D& back() { return FPoints->back(); }
  const TPoint2D& back() const { return FPoints->back(); }
  TPoint2DArray::iterator begin() { return Get().begin(); }
  TPoint2DArray::iterator end() { return Get().end(); }
  TPoint2DArray::const_iterator begin() const {
    return static_cast<const TPoint2DArray&>(*this).begin();
  }
  TPoint2DArray::const_iterator end() const {
    return static_cast<const TPoint2DArray&>(*this).end();
  }
  template <class... TArgs>
  TPoint2DArray::iterator insert(TArgs&&... Args) {
    return Get().insert(std::forward<TArgs>(Args)...);
  }
  // Frees the array.
  void Release() { FPoints.reset(); }

 private:
  static const TPoint2DArray& Empty() {
    static const TPoint2DArray None;
    return None;
  }
  TPoint2DArray& Get() {
    if (!FPoints) FPoints = std::make_unique<TPoint2DArray>();
    return *FPoints;
  }
  std::unique_ptr<TPoint2DArray> FPoints;
};

class TVxFigure : public TVxEntity {
  Q_GADGET
  Q_PROPERTY(float PenWidth READ GetPenWidth WRITE SetPenWidth)
  Q_PROPERTY(bool FixedPenWidth READ FixedPenWidth WRITE SetFixedPenWidth)

  // The flags come first, in one byte: it fills the entity's last bytes.
  bool FFixedPenWidth : 1 = true;
  bool FFilled : 1 = false;
  bool FHasBorder : 1 = false;
  // The count of the kind's own sample points (0 to 3; UseOwnSamplePoints).
  uint8_t FOwnSampleCount : 2 = 0;
  // The kind makes its sample points when asked (UseMadeSamplePoints).
  bool FMadeSamples : 1 = false;
  // The chord count such a kind keeps for them (beside the flags, in the
  // entity's last bytes too).
  int16_t FMadeChords = -1;

 public:
  TVxFigure();
  ~TVxFigure() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }

  // --- Pen and fill
  float GetPenWidth() const { return FPenWidth; }
  // Exact comparison; invalidates only while UsePenStyle is on.
  void SetPenWidth(float Value);
  bool FixedPenWidth() const { return FFixedPenWidth; }
  // Stores and invalidates, without the change protocol.
  void SetFixedPenWidth(bool Value);
  virtual bool GetFilled() const { return FFilled; }
  virtual void SetFilled(bool Value);
  int32_t GetFillStyle() const { return FFillStyle; }
  // Any integer is stored (a TBrushStyle value; 8 and above fill solid).
  void SetFillStyle(int32_t Value);
  bool GetHasBorder() const { return FHasBorder; }
  void SetHasBorder(bool Value);
  // The border colour, created on first need (never null).
  TVxColor* GetBorderColor();
  bool HasBorderColor() const { return BorderColorObject() != nullptr; }
  // A colour is copied into the border colour (created when needed); null
  // frees it.
  void SetBorderColor(const TVxColor* Value);

  // --- Geometry hooks of the subclasses
  virtual bool IsClosed() const { return false; }
  // Recompute the bounds (SetBounds) and the sample points for the view.
  virtual void UpdateBounds(IVxAxes* Axes);
  virtual void UpdateSamplePoints(IVxAxes* Axes);

  // The outline for the view of the last regeneration: the points a kind
  // filled FSamplePoints with, those it holds itself (OwnSamplePoints) or
  // those it makes again (MakeSamplePoints).  Made points lie in a buffer
  // of the calling thread: they hold until its next SamplePoints call.
  std::span<const TPoint2D> SamplePoints() const {
    if (FOwnSampleCount > 0) return {OwnSamplePoints(), FOwnSampleCount};
    if (FMadeSamples) return MadeSamplePoints();
    return static_cast<const TPoint2DArray&>(FSamplePoints);
  }
  // The dash pieces of the last regeneration; null when there are none.
  const TSegment2DArray* DashPieces() const {
    const TFigureSide* S = FindFigureSide();
    return S && S->HasDashes ? &S->DashPieces : nullptr;
  }

  // --- TVxEntity
  bool DoUpdate(IVxAxes* Axes) override;
  bool DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) override;
  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  // The entity part and, from another figure, Filled, FillStyle, HasBorder
  // and the border colour (not the pen width).
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  // The pen width in pixels the outline is drawn with for these axes and
  // line-weight factor.
  int32_t GetPenPixels(const IVxAxes* Axes, double Factor, TVxLineWeight LineWeight) const;

 protected:
  // Fills Points as one polygon: in SelectionColor when selected, else in
  // Color with FillStyle (8 and above solid); nothing for FillStyle 1.
  void DrawFill(TVxCanvas* Canvas, IVxAxes* Axes, std::span<const TPoint2D> Points,
                int32_t FillStyle, TColor Color) const;
  // Draws the dash Pieces when given, else the polyline through Points.
  void DrawLines(TVxCanvas* Canvas, IVxAxes* Axes, const TSegment2DArray* Pieces,
                 std::span<const TPoint2D> Points, double Factor, TVxLineWeight LineWeight,
                 const TVxLineType* LineType, TColor Color) const;
  // A figure whose outline is one straight segment answers it here, so that
  // painting need not visit the sample points.
  virtual bool GetOutlineSegment(TPoint2D& P1, TPoint2D& P2) const;
  // DoPaintSegment of a kind drawn by DoDraw as its outline segment: the
  // segment DoDraw strokes on a back buffer with a 1-pixel solid pen, or
  // the pixel it puts for an outline within one pixel, or nothing for an
  // outline off the canvas; Draw for every other way of drawing it.  With
  // Ends, the segment's ends when they hold in every view: a 1-pixel pen
  // without pen width or line weight, no dashes, bounds that are the box of
  // the ends.
  TVxPaintKind PaintOutlineSegment(const TVxPaintFrame& Frame, double Scale, int32_t Flags,
                                   TVxPaintSegment& Out, TVxPaintEnds* Ends = nullptr) const;
  // Stores the pen width directly, without the change protocol (for kinds
  // whose regeneration decides the pen width themselves).
  void StorePenWidth(float Value) { FPenWidth = Value; }
  // The sample points of the subclasses (UpdateSamplePoints fills them).
  TVxSamplePoints FSamplePoints;
  // A kind whose outline is a few points it keeps anyway (a line's two
  // ends, a point's position) lets the figure use those instead of a heap
  // block of its own: its UpdateSamplePoints calls UseOwnSamplePoints with
  // their count, and OwnSamplePoints answers where they lie (contiguous).
  // Every regeneration starts from FSamplePoints again.
  virtual const TPoint2D* OwnSamplePoints() const { return nullptr; }
  void UseOwnSamplePoints(uint8_t Count) {
    assert(Count <= 3);
    FSamplePoints.Release();
    FOwnSampleCount = Count;
  }
  // A kind whose outline follows from a few values it keeps (a circle's
  // centre and radius with the chord count of the regeneration) need not
  // hold the points: its UpdateSamplePoints calls UseMadeSamplePoints, and
  // MakeSamplePoints fills Points with exactly what UpdateSamplePoints
  // would have stored.
  virtual void MakeSamplePoints(TPoint2DArray& Points) const { Points.clear(); }
  // Chords: the count for the view, -1 for no outline (at most 32767).
  void UseMadeSamplePoints(int32_t Chords) {
    assert(Chords >= -1 && Chords <= INT16_MAX);
    FSamplePoints.Release();
    FMadeSamples = true;
    FMadeChords = static_cast<int16_t>(Chords);
  }
  int32_t MadeChords() const { return FMadeChords; }
  // A kind that holds its points notes the chord count they were sampled
  // with, for FollowChords.
  void NoteChords(int32_t Chords) {
    assert(Chords >= -1 && Chords <= INT16_MAX);
    FMadeChords = static_cast<int16_t>(Chords);
  }
  // FollowView of a kind sampled with a chord count: regenerates for Axes
  // when the count made (MadeChords) is less than half or more than four
  // times the one Axes ask for (Wanted), or, with FinerOnly, less than it.
  // The count grows with the root of the zoom: half of it leaves the chords
  // within half a pixel of the curve, and a few wheel notches leave the
  // outlines (and what is worked out from them) as they are.
  bool FollowChords(IVxAxes* Axes, int32_t Wanted, bool FinerOnly) {
    const int32_t Made = FMadeChords;
    if (Made == Wanted) return false;
    if (FinerOnly) {
      if (Made >= Wanted) return false;
    } else if (Made > 0 && Wanted > 0 && 2 * Made >= Wanted && Made <= 4 * Wanted) {
      return false;
    }
    return Update(Axes);
  }

 private:
  // Pen set-up and the outline strokes of DrawLines for a known pen width.
  // OnePixel: 1 the bounds fall on one pixel (the pixel At), 0 they do not,
  // -1 unknown.
  void StrokeLines(TVxCanvas* Canvas, const TVxPixelMapper& Map, const TSegment2DArray* Pieces,
                   std::span<const TPoint2D> Points, int32_t W, TColor Color, bool UseSegment,
                   int32_t OnePixel, TPoint At = TPoint{0, 0}) const;

  void CreateBorderColor();
  void FreeBorderColor();
  std::span<const TPoint2D> MadeSamplePoints() const;

  TVxColor* BorderColorObject() const {
    const TFigureSide* S = FindFigureSide();
    return S ? S->BorderColor.get() : nullptr;
  }

  float FPenWidth = 0;
  int32_t FFillStyle = 0;

 protected:
  // The figure's part of the side record: the border colour and, only for
  // figures drawn with a dash pattern, the dash pieces.
  struct TFigureSide : TEntitySide {
    std::unique_ptr<TVxColor> BorderColor;
    TSegment2DArray DashPieces;
    bool HasDashes = false;
  };
  std::unique_ptr<TVxObjectSide> NewSide() const override {
    return std::make_unique<TFigureSide>();
  }
  TFigureSide& FigureSide() const { return static_cast<TFigureSide&>(GetSide()); }
  TFigureSide* FindFigureSide() const { return static_cast<TFigureSide*>(FindSide()); }
};
