// The radius dimension of a circle or arc: the centre, a point on the curve
// (the chord point, where the arrowhead points) and a signed leader length
// that puts the text beyond the curve (positive) or inside it (negative).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxDimension.h"
#include "VxGripReturn.h"

class TVxDimRadial : public TVxDimension {
  Q_GADGET
  Q_PROPERTY(double CenterX READ CenterX WRITE SetCenterX)
  Q_PROPERTY(double CenterY READ CenterY WRITE SetCenterY)
  Q_PROPERTY(double ChordPointX READ ChordPointX WRITE SetChordPointX)
  Q_PROPERTY(double ChordPointY READ ChordPointY WRITE SetChordPointY)
  Q_PROPERTY(double LeaderLen READ LeaderLen WRITE SetLeaderLen)

 public:
  TVxDimRadial() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidDimRadial; }
  int32_t GetDimTypeCode() const override { return 4; }
  uint8_t TextKind() const override { return IsDiametric() ? dtkDiameter : dtkRadius; }
  // A typical radius with its text outside the curve.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  // True for the diameter dimension: twice the radius, the diameter line
  // and the diameter text.
  virtual bool IsDiametric() const { return false; }

  const TPoint2D& Center() const { return FCenter; }
  const TPoint2D& ChordPoint() const { return FChordPoint; }
  double LeaderLen() const { return FLeaderLen; }
  // "Center", "ChordPoint", "LeaderLen"; nothing within 1e-8.
  void SetCenter(const TPoint2D& P);
  void SetChordPoint(const TPoint2D& P);
  void SetLeaderLen(double Value);
  double GetCenterCoord(int32_t Index) const;
  double GetChordPointCoord(int32_t Index) const;
  void SetCenterCoord(int32_t Index, double Value);
  void SetChordPointCoord(int32_t Index, double Value);
  double CenterX() const { return FCenter.X; }
  double CenterY() const { return FCenter.Y; }
  double ChordPointX() const { return FChordPoint.X; }
  double ChordPointY() const { return FChordPoint.Y; }
  void SetCenterX(double V) { SetCenterCoord(0, V); }
  void SetCenterY(double V) { SetCenterCoord(1, V); }
  void SetChordPointX(double V) { SetChordPointCoord(0, V); }
  void SetChordPointY(double V) { SetChordPointCoord(1, V); }
  // The leader length from the foot of P on the radius line (recorded as a
  // change of "LeaderLen").
  void SetTextPoint(const TPoint2D& P) override;

  bool BuildDimEntities(IVxAxes* Axes) override;
  // Grips (point grips): 0 the centre (moves the whole dimension), 1 the
  // chord point (turns it, keeping the radius), 2 the text (turns the chord
  // point towards it and sets the leader length).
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

 private:
  struct TGeometry {
    TPoint2D C, P;
    double L;
  };
  // The signed leader length for a text at P.
  double LeaderLenAt(const TPoint2D& P) const;

  TPoint2D FCenter{0, 0};
  TPoint2D FChordPoint{0, 0};
  double FLeaderLen = 0;
  TVxGripReturn<TGeometry> FGripReturn;
};
