// The aligned linear dimension: the distance between two extension-line
// origins measured along the line through them.  A text point fixes where
// the dimension line lies (and, in custom placement, where the text goes);
// everything drawn is rebuilt as children by the dimension base.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxDimension.h"
#include "VxGripReturn.h"

class TVxDimAligned : public TVxDimension, public IVxDimLinePoints {
  Q_GADGET
  Q_PROPERTY(double TextPointX READ TextPointX WRITE SetTextPointX)
  Q_PROPERTY(double TextPointY READ TextPointY WRITE SetTextPointY)
  Q_PROPERTY(double ExtLine1PointX READ ExtLine1PointX WRITE SetExtLine1PointX)
  Q_PROPERTY(double ExtLine1PointY READ ExtLine1PointY WRITE SetExtLine1PointY)
  Q_PROPERTY(double ExtLine2PointX READ ExtLine2PointX WRITE SetExtLine2PointX)
  Q_PROPERTY(double ExtLine2PointY READ ExtLine2PointY WRITE SetExtLine2PointY)

 public:
  TVxDimAligned() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidDimAligned; }
  int32_t GetDimTypeCode() const override { return 1; }
  // A typical aligned dimension of a slanted edge, text placed by hand.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  const TPoint2D& ExtLine1Point() const { return FExtLine1Point; }
  const TPoint2D& ExtLine2Point() const { return FExtLine2Point; }
  const TPoint2D& TextPoint() const { return FTextPoint; }
  // Index 0 the first origin ("ExtLine1Point"), 1 the second
  // ("ExtLine2Point"); nothing for another index or an equal point.
  void SetExtLinePoint(int32_t Index, const TPoint2D& P);
  // "TextPoint"; HorizontalPosition stays.
  void SetTextPoint(const TPoint2D& P) override;

  // X for index 0, Y for 1, 0 otherwise; the setters replace one
  // coordinate ("TextPointX", ...).
  double GetTextPointCoord(int32_t Index) const;
  double GetExtLine1PointCoord(int32_t Index) const;
  double GetExtLine2PointCoord(int32_t Index) const;
  void SetTextPointCoord(int32_t Index, double Value);
  void SetExtLine1PointCoord(int32_t Index, double Value);
  void SetExtLine2PointCoord(int32_t Index, double Value);
  double TextPointX() const { return FTextPoint.X; }
  double TextPointY() const { return FTextPoint.Y; }
  double ExtLine1PointX() const { return FExtLine1Point.X; }
  double ExtLine1PointY() const { return FExtLine1Point.Y; }
  double ExtLine2PointX() const { return FExtLine2Point.X; }
  double ExtLine2PointY() const { return FExtLine2Point.Y; }
  void SetTextPointX(double V) { SetTextPointCoord(0, V); }
  void SetTextPointY(double V) { SetTextPointCoord(1, V); }
  void SetExtLine1PointX(double V) { SetExtLine1PointCoord(0, V); }
  void SetExtLine1PointY(double V) { SetExtLine1PointCoord(1, V); }
  void SetExtLine2PointX(double V) { SetExtLine2PointCoord(0, V); }
  void SetExtLine2PointY(double V) { SetExtLine2PointCoord(1, V); }

  // The ends of the dimension line: the feet of the origins on the line
  // through the text point in the dimension-line direction.
  virtual bool GetDimLinePoints(TPoint2D& D1, TPoint2D& D2) const;
  // The direction of the dimension line (the origins' direction; -1 when
  // they coincide).
  virtual double GetDimLineAngle() const;

  // --- IVxDimLinePoints
  void GetDimLinePoint1(TPoint2D& P) const override { P = FDimLinePoint1; }
  void GetDimLinePoint2(TPoint2D& P) const override { P = FDimLinePoint2; }

  bool BuildDimEntities(IVxAxes* Axes) override;
  // The dimension line with its arrowheads, broken around or extended to
  // the text; False when both halves are suppressed.
  bool AddDimLines(const TPoint2D& T, int32_t Fit, double Q, bool OnLine, const TPoint2DArray& Box,
                   const TPoint2D& D1, const TPoint2D& D2);

  // Grips (all point grips): 0 the text (switches to custom placement),
  // 1 and 2 the dimension-line ends (move the line parallel), 3 and 4 the
  // origins, each only where it is not on the dimension line.
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;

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
  // The aligned part of the records, without regeneration.
  void CopyAlignedFields(const TVxObject* Source);
  void LoadAlignedFields(TStream& Stream);
  void LoadAlignedXml(TVxXmlNode* Node);
  // The grip geometry (points and the rotation of a rotated dimension).
  struct TGeometry {
    TPoint2D E1, E2, T;
    double Rotation;
  };
  virtual TGeometry GripGeometry() const;
  virtual void SetGripGeometry(const TGeometry& G);
  void ScalePoints(const TPoint2D& Base, double SX, double SY);

 private:
  void SetPointProp(TPoint2D& Field, const TPoint2D& P, const char* Name);
  bool HasTextPoint() const { return PointDiffersFrom(FTextPoint, InvalidValue); }

  TPoint2D FExtLine1Point{0, 0};
  TPoint2D FExtLine2Point{0, 0};
  TPoint2D FTextPoint{0, 0};
  TPoint2D FDimLinePoint1{0, 0};
  TPoint2D FDimLinePoint2{0, 0};
  TVxGripReturn<TGeometry> FGripReturn;
};
