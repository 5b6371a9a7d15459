// The arc-length dimension: the length of a circular arc, shown on a
// dimension arc concentric with it through a chosen point, with two radial
// extension lines, an arrowhead at each end and, on request, a radial
// leader from the dimension arc to the measured arc.  The unit also holds
// what the arc-length and both angular dimensions share: the placement of
// the text on a dimension arc and the builder of the arc pieces and their
// arrowheads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxDimension.h"
#include "VxGripReturn.h"

// A dimension arc child (TVxArc) in the dimension-line settings of the
// dimension, regenerated for Axes.
std::unique_ptr<TVxEntity> CreateDimArc(TVxDimension* Dimension, const TArc2D& Arc,
                                        IVxAxes* Axes = nullptr);

// Entities refilled with the pieces of the dimension arc DimArc (counter-
// clockwise from its start to its end angle) and their arrowheads, for a
// text at TextPos placed by Mode (0 on the arc, 1 beyond its start, 2
// beyond its end), whose box is TextBox and whose gap along the arc is Gap;
// OnLine: the text sits on the arc, which is then cut by the text.
void BuildArcDimLines(TVxDimension* Dimension, const TPoint2D& TextPos, int32_t Mode,
                      const TArc2D& DimArc, const TPoint2DArray& TextBox, bool OnLine, double Gap,
                      TVxEntityOwnedArray& Entities, IVxAxes* Axes = nullptr);

// The text of an arc dimension, made and placed: where it went, how the
// arc pieces are to be laid out, and the gap it needs.
struct TVxArcDimText {
  std::unique_ptr<TVxText> Text;
  TPoint2D Position{0, 0};  // the text position chosen by the horizontal placement
  TPoint2D Placed{0, 0};    // where the text was put (the short-arc move included)
  int32_t Mode = 0;
  bool OnLine = false;
  double Gap = 0;
};

// The measurement text of kind Kind for the dimension arc DimArc (whose end
// point is D2), by the dimension's horizontal placement (TextPoint for
// custom placement) and best fit.  When the arc is too short for the text,
// the text goes past the arc's end by Gap / 2 + ShortExtra along its
// tangent.  Centre: horizontal text stays on the arc.
TVxArcDimText PlaceArcDimText(TVxDimension* Dimension, uint8_t Kind, const TArc2D& DimArc,
                              const TPoint2D& D2, const TPoint2D& TextPoint, double ShortExtra,
                              bool Centre, IVxAxes* Axes);

// The grip edit shared by the arc-length and three-point angular
// dimensions, for grips 1 to 4 (extension-line points, arc point, text)
// taken to P: see TVxDimArcLength::MoveGripPoint.
void MoveArcDimGrip(TVxDimension* Dimension, int32_t Index, const TPoint2D& P,
                    const TPoint2D& Center, TPoint2D& Ext1, TPoint2D& Ext2, TPoint2D& ArcPoint,
                    TPoint2D& TextPoint);

// What the arc-length and the three-point angular dimensions share: a
// centre, two extension-line points, an arc point and a text point, their
// setters, and the point grips on them: 0 the centre (moves the whole
// dimension), 1 and 2 the extension-line points, 3 the arc point (across an
// extension line it measures the other side), 4 the text (custom
// placement).  After 1 to 4 the arc point goes to a third of the sweep
// and, except for the text, the text back to the middle; a grip taken back
// to where it stood before the last grip edit restores the dimension
// exactly.
class TVxArcDimension : public TVxDimension, public IVxDimLinePoints {
 public:
  const TPoint2D& CenterPoint() const { return FCenterPoint; }
  const TPoint2D& ExtLine1Point() const { return FExtLine1Point; }
  const TPoint2D& ExtLine2Point() const { return FExtLine2Point; }
  const TPoint2D& ArcPoint() const { return FArcPoint; }
  const TPoint2D& TextPoint() const { return FTextPoint; }
  // "CenterPoint", "ExtLine1Point", "ExtLine2Point", "ArcPoint",
  // "TextPoint"; nothing within 1e-8.
  void SetCenterPoint(const TPoint2D& P);
  void SetExtLine1Point(const TPoint2D& P);
  void SetExtLine2Point(const TPoint2D& P);
  void SetArcPoint(const TPoint2D& P);
  void SetTextPoint(const TPoint2D& P) override;

  double CenterPointX() const { return FCenterPoint.X; }
  double CenterPointY() const { return FCenterPoint.Y; }
  double ExtLine1PointX() const { return FExtLine1Point.X; }
  double ExtLine1PointY() const { return FExtLine1Point.Y; }
  double ExtLine2PointX() const { return FExtLine2Point.X; }
  double ExtLine2PointY() const { return FExtLine2Point.Y; }
  double ArcPointX() const { return FArcPoint.X; }
  double ArcPointY() const { return FArcPoint.Y; }
  double TextPointX() const { return FTextPoint.X; }
  double TextPointY() const { return FTextPoint.Y; }
  // One coordinate; undo names "CenterX", "CenterY" and the property's own
  // name for the others.
  void SetCenterPointX(double V);
  void SetCenterPointY(double V);
  void SetExtLine1PointX(double V);
  void SetExtLine1PointY(double V);
  void SetExtLine2PointX(double V);
  void SetExtLine2PointY(double V);
  void SetArcPointX(double V);
  void SetArcPointY(double V);
  void SetTextPointX(double V);
  void SetTextPointY(double V);

  // --- IVxDimLinePoints: the ends of the dimension arc, at extension line 1
  // and at extension line 2.
  void GetDimLinePoint1(TPoint2D& P) const override;
  void GetDimLinePoint2(TPoint2D& P) const override;

  void GetGripPoints(TVxGripPointArray& Grips) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;

 protected:
  // The arc point a kind keeps for P.
  virtual TPoint2D ArcPointFor(const TPoint2D& P) const { return P; }
  void SetPoint(TPoint2D& Field, const TPoint2D& P, const char* Name);
  // The five points of Source.
  void CopyPointsFrom(const TVxArcDimension& Source);
  // A grip edit is no longer taken back (the points were read anew).
  void ClearGripReturn() { FGripReturn.Clear(); }

  TPoint2D FCenterPoint{0, 0};
  TPoint2D FExtLine1Point{0, 0};
  TPoint2D FExtLine2Point{0, 0};
  TPoint2D FArcPoint{0, 0};
  TPoint2D FTextPoint{0, 0};

 private:
  struct TGeometry {
    TPoint2D C, E1, E2, A, T;
    double Placement;
  };
  TGeometry Geometry() const;
  void SetGeometry(const TGeometry& G);

  TVxGripReturn<TGeometry> FGripReturn;
};

class TVxDimArcLength : public TVxArcDimension {
  Q_GADGET
  Q_PROPERTY(double CenterPointX READ CenterPointX WRITE SetCenterPointX)
  Q_PROPERTY(double CenterPointY READ CenterPointY WRITE SetCenterPointY)
  Q_PROPERTY(double ExtLine1PointX READ ExtLine1PointX WRITE SetExtLine1PointX)
  Q_PROPERTY(double ExtLine1PointY READ ExtLine1PointY WRITE SetExtLine1PointY)
  Q_PROPERTY(double ExtLine2PointX READ ExtLine2PointX WRITE SetExtLine2PointX)
  Q_PROPERTY(double ExtLine2PointY READ ExtLine2PointY WRITE SetExtLine2PointY)
  Q_PROPERTY(double ArcPointX READ ArcPointX WRITE SetArcPointX)
  Q_PROPERTY(double ArcPointY READ ArcPointY WRITE SetArcPointY)
  Q_PROPERTY(double TextPointX READ TextPointX WRITE SetTextPointX)
  Q_PROPERTY(double TextPointY READ TextPointY WRITE SetTextPointY)
  Q_PROPERTY(bool ShowLeader READ ShowLeader WRITE SetShowLeader)

 public:
  TVxDimArcLength() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidDimArcLength; }
  int32_t GetDimTypeCode() const override { return 8; }
  uint8_t TextKind() const override { return dtkArcLength; }
  // A typical arc length of a quarter arc, with its leader.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  bool ShowLeader() const { return FShowLeader; }
  void SetShowLeader(bool Value);

  bool BuildDimEntities(IVxAxes* Axes) override;

  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  void DoMove(double DX, double DY) override;
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  void DoScale(const TPoint2D& Base, double Factor) override;
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;

 private:
  // An arc point whose direction lies outside the measured sweep is moved
  // to the nearer end of the sweep (at its own distance from the centre):
  // the dimension arc always lies over the measured arc.
  TPoint2D ArcPointFor(const TPoint2D& P) const override;
  bool HasTextPoint() const { return PointDiffersFrom(FTextPoint, InvalidValue); }
  void ScalePoints(const TPoint2D& Base, double SX, double SY);

  bool FShowLeader = false;
};

// Shared by the kinds of this unit and the angular dimensions.
namespace vxdim {
TPoint2D ReadPoint(TStream& Stream);
TPoint2D PointAttr(TVxXmlNode* Node, const char* Name);
double Coord(const TPoint2D& P, int32_t Index);
// The point of Arc at Angle.
TPoint2D ArcPointAt(const TArc2D& Arc, double Angle);
}  // namespace vxdim
