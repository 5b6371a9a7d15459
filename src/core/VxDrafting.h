// The drafting aids of a layout: a dot grid with grid snap, the orthogonal
// constraint, polar tracking from the last point and from acquired tracking
// points, and the object snap (VxOSnap.h).  The layout's input pipeline asks
// them, as far as the running command permits, to move the cursor point;
// the layout's painting asks them to draw the grid, the snap marker and the
// tracking paths over the drawing.  The settings persist with the layout.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "VxDraftingFlags.h"
#include "VxOSnap.h"
#include "VxObject.h"
#include "util/VxGeoBase.h"

class TVxCanvas;
class TVxDrafting;
class TVxLayout;

// ---------------------------------------------------------------------------
// Grid and grid snap.

class TVxSnapGrid : public TVxObject {
  Q_GADGET

 public:
  static constexpr int32_t DefaultCountX = 43;
  static constexpr int32_t DefaultCountY = 28;
  // Upper bound of either count: at most 1000 x 1000 dots.
  static constexpr int32_t MaxCount = 1000;
  static constexpr double DefaultSpace = 10;

  TVxSnapGrid() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 132; }

  TPoint2D Base() const { return FBase; }
  int32_t CountX() const { return FCountX; }
  int32_t CountY() const { return FCountY; }
  TPoint2D SnapSpace() const { return FSnapSpace; }
  TPoint2D GridSpace() const { return FGridSpace; }
  TRect2D GridBounds() const { return FGridBounds; }
  const TPoint2DArray& GridPoints() const { return FGridPoints; }

  // False when P equals the current value within 1e-8.  A base must be
  // finite and a spacing positive and finite in both directions, otherwise
  // the value is refused (False).  Base and grid spacing rebuild the dots.
  bool SetBase(const TPoint2D& P);
  bool SetGridSpace(const TPoint2D& P);
  bool SetSnapSpace(const TPoint2D& P);
  // Nothing when both are unchanged; counts outside 0 .. MaxCount are
  // refused (False).
  bool SetCount(int32_t ACountX, int32_t ACountY);

  // The dots, column after column; only while the owning drafting aids have
  // the grid on.
  void RebuildPoints();
  // P snapped to the snap lattice that passes through the base (rounding
  // halves to even).
  TPoint2D Snap(const TPoint2D& P) const;
  // One pixel per dot in the contrasting colour of the layout's background.
  void Paint(TVxCanvas* Canvas);

  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 private:
  TVxDrafting* Drafting() const;
  // Stored values from a file: a spacing that is not positive and finite
  // becomes the default, a base that is not finite becomes (0, 0), counts
  // are bounded.
  void Sanitize(bool ForceRebuild);

  TPoint2D FBase{0, 0};
  int32_t FCountX = DefaultCountX;
  int32_t FCountY = DefaultCountY;
  TPoint2D FSnapSpace{DefaultSpace, DefaultSpace};
  TPoint2D FGridSpace{DefaultSpace, DefaultSpace};
  TRect2D FGridBounds{};
  TPoint2DArray FGridPoints;
};

// ---------------------------------------------------------------------------
// Polar tracking.

class TVxPolarTracking : public TVxObject {
  Q_GADGET
  Q_PROPERTY(double IncAngle READ IncAngle WRITE SetIncAngle)

 public:
  static constexpr double DefaultIncAngle = 90;
  // Distance in pixels within which the cursor is pulled onto a path.
  static constexpr double TrackAperture = 8;

  TVxPolarTracking() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }

  double IncAngle() const { return FIncAngle; }
  // Values that are not finite are ignored.
  void SetIncAngle(double Value);
  const TLine2DArray& Paths() const { return FPaths; }
  TPoint2D TrackPoint() const { return FTrackPoint; }
  double LastAngle() const { return FLastAngle; }

  // Tracks Point along the polar directions from LastPoint (with the running
  // command's base angle) or, without a last point, from the acquired
  // tracking points; Q is the point on the path (or the crossing of two
  // paths) when Found.
  void Track(const std::optional<TPoint2D>& LastPoint, const TPoint2D& Point, TPoint2D& Q,
             bool& Found);
  // Replaces the shown paths, invalidating the old and the new ones.
  void UpdatePaths(const TLine2DArray& NewPaths);
  void Paint(TVxCanvas* Canvas);

  // One try along Angle from Origin: Foot is the foot of the perpendicular
  // from Point, which must lie on the ray within Aperture; Path runs from
  // the origin to the ray's only crossing with Border.
  static bool TryRay(const TPoint2D& Origin, const TPoint2D& Point, const TPoint2DArray& Border,
                     TLine2D& Path, TPoint2D& Foot, double Aperture, double Angle);
  // The candidate direction: the direction from Origin to Point rounded to
  // the nearer multiple of Increment (ties to the lower one).
  static double SnapAngle(const TPoint2D& Origin, const TPoint2D& Point, double Increment);

  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 private:
  TVxDrafting* Drafting() const;
  TVxLayout* Layout() const;
  bool TryTrack(const TPoint2D& Origin, double BaseAngle, const TPoint2D& Point,
                const TPoint2DArray& Border, TLine2D& Path, TPoint2D& Foot, double Aperture,
                double Increment);
  void InvalidatePath(const TLine2D& Path);

  double FIncAngle = DefaultIncAngle;
  TLine2DArray FPaths;
  TPoint2D FTrackPoint{0, 0};
  double FLastAngle = -1;
};

// ---------------------------------------------------------------------------
// The drafting aids of one layout.

// An acquired tracking point: the point and the reference angle of the snap
// point it came from.
struct TVxTrackPoint {
  TPoint2D Point;
  double Angle = -1;
};

class TVxDrafting : public TVxObject {
  Q_GADGET
  Q_PROPERTY(bool GridOn READ GridOn WRITE SetGridOn)
  Q_PROPERTY(bool SnapOn READ SnapOn WRITE SetSnapOn)
  Q_PROPERTY(bool OrthoOn READ OrthoOn WRITE SetOrthoOn)
  Q_PROPERTY(bool PolarOn READ PolarOn WRITE SetPolarOn)
  Q_PROPERTY(bool OSnapOn READ OSnapOn WRITE SetOSnapOn)
  Q_PROPERTY(bool LwtDisp READ LwtDisp WRITE SetLwtDisp)
  Q_PROPERTY(TVxSnapGrid* SnapGrid READ SnapGrid)
  Q_PROPERTY(TVxObjectSnap* ObjectSnap READ ObjectSnap)
  Q_PROPERTY(TVxPolarTracking* PolarTracking READ PolarTracking)

 public:
  // State bits (the file form).
  static constexpr uint32_t StateSnap = 1;
  static constexpr uint32_t StateGrid = 2;
  static constexpr uint32_t StateOrtho = 4;
  static constexpr uint32_t StatePolar = 8;
  static constexpr uint32_t StateOSnap = 16;
  static constexpr uint32_t StateLwt = 32;

  TVxDrafting();
  ~TVxDrafting() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 134; }

  // The owning layout, nullptr when none.
  TVxLayout* Layout() const;
  TVxSnapGrid* SnapGrid() const { return FSnapGrid.get(); }
  TVxObjectSnap* ObjectSnap() const { return FObjectSnap.get(); }
  TVxPolarTracking* PolarTracking() const { return FPolarTracking.get(); }
  std::vector<TVxTrackPoint>& TrackPoints() { return FTrackPoints; }
  const std::vector<TVxTrackPoint>& TrackPoints() const { return FTrackPoints; }

  // False for a value outside the enumeration.
  bool GetFlag(TVxDraftingFlag Flag) const;
  // Through the change protocol; a change resets the tracking and a grid
  // switched on rebuilds its dots.
  // Record false: a change for the display only, kept out of the undo
  // history (a view command hiding the grid while it drags).
  void SetFlag(TVxDraftingFlag Flag, bool Value, bool Record = true);
  bool GridOn() const { return FGridOn; }
  bool SnapOn() const { return FSnapOn; }
  bool OrthoOn() const { return FOrthoOn; }
  bool PolarOn() const { return FPolarOn; }
  bool OSnapOn() const { return FOSnapOn; }
  bool LwtDisp() const { return FLwtDisp; }
  void SetGridOn(bool V) { SetFlag(TVxDraftingFlag::GridOn, V); }
  void SetSnapOn(bool V) { SetFlag(TVxDraftingFlag::SnapOn, V); }
  void SetOrthoOn(bool V) { SetFlag(TVxDraftingFlag::OrthoOn, V); }
  void SetPolarOn(bool V) { SetFlag(TVxDraftingFlag::PolarOn, V); }
  void SetOSnapOn(bool V) { SetFlag(TVxDraftingFlag::OSnapOn, V); }
  void SetLwtDisp(bool V) { SetFlag(TVxDraftingFlag::LwtDisp, V); }

  uint32_t GetState() const;
  void SetState(uint32_t Bits);

  // The grid-snapped point while the snap is on; the InvalidValue point
  // otherwise.
  TPoint2D SnapToGrid(const TPoint2D& P) const;
  // Point held to the horizontal or vertical through LastPoint (a tie gives
  // the vertical).
  static TPoint2D OrthoPoint(const TPoint2D& LastPoint, const TPoint2D& Point);
  // Object snap near Point; Mode 0 when none.
  void ObjectSnapAt(const std::optional<TPoint2D>& LastPoint, const TPoint2D& Point,
                    TPoint2D& Found, int32_t& Mode);
  // Polar tracking of Point, only while no snap point is current, no one-shot
  // mode is set, polar tracking is on and ortho is off.
  void TrackPolar(const std::optional<TPoint2D>& LastPoint, const TPoint2D& Point, TPoint2D& Q,
                  bool& Found);
  // Grid, snap marker and tracking paths.
  bool Paint(TVxCanvas* Canvas);
  // Empties the current snap point, the tracking points and the paths; with
  // ClearTemp also the object snap's temporary entities.
  void ResetTracking(bool ClearTemp);

  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 private:
  std::unique_ptr<TVxSnapGrid> FSnapGrid;
  std::unique_ptr<TVxObjectSnap> FObjectSnap;
  std::unique_ptr<TVxPolarTracking> FPolarTracking;
  std::vector<TVxTrackPoint> FTrackPoints;
  bool FSnapOn = false;
  bool FGridOn = false;
  bool FOrthoOn = false;
  bool FPolarOn = false;
  bool FOSnapOn = true;
  bool FLwtDisp = false;
};

// Invalidates a pixel rectangle of the layout's panel (with or without
// erasing the background); nothing without a layout.
void VxInvalidateLayoutRect(TVxLayout* Layout, const TRect& Rect, bool Erase);
