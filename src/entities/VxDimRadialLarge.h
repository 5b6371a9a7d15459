// The jogged radius dimension of a large arc whose centre lies far away:
// the dimension line starts at a substitute (override) centre, runs
// parallel to the radius, turns through a jog and reaches the arc along the
// true radius line, where its arrowhead points.  It measures the true
// radius.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxDimension.h"
#include "VxGripReturn.h"

class TVxDimRadialLarge : public TVxDimension {
  Q_GADGET
  Q_PROPERTY(double CenterX READ CenterX WRITE SetCenterX)
  Q_PROPERTY(double CenterY READ CenterY WRITE SetCenterY)
  Q_PROPERTY(double ChordPointX READ ChordPointX WRITE SetChordPointX)
  Q_PROPERTY(double ChordPointY READ ChordPointY WRITE SetChordPointY)
  Q_PROPERTY(double OverrideCenterX READ OverrideCenterX WRITE SetOverrideCenterX)
  Q_PROPERTY(double OverrideCenterY READ OverrideCenterY WRITE SetOverrideCenterY)
  Q_PROPERTY(double JogPointX READ JogPointX WRITE SetJogPointX)
  Q_PROPERTY(double JogPointY READ JogPointY WRITE SetJogPointY)
  Q_PROPERTY(double JogAngle READ JogAngle WRITE SetJogAngle)

 public:
  TVxDimRadialLarge() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidDimRadialLarge; }
  int32_t GetDimTypeCode() const override { return 9; }
  uint8_t TextKind() const override { return dtkRadius; }
  // A typical jogged radius of a large arc.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  const TPoint2D& Center() const { return FCenter; }
  const TPoint2D& ChordPoint() const { return FChordPoint; }
  const TPoint2D& OverrideCenter() const { return FOverrideCenter; }
  const TPoint2D& JogPoint() const { return FJogPoint; }
  double JogAngle() const { return FJogAngle; }
  // The middle of the jog after the last rebuild.
  const TPoint2D& JogMidPoint() const { return FJogMidPoint; }
  // "Center", "ChordPoint", "OverrideCenter", "JogPoint", "JogAngle";
  // nothing within 1e-8.  The angle is stored as given.
  void SetCenter(const TPoint2D& P);
  void SetChordPoint(const TPoint2D& P);
  void SetOverrideCenter(const TPoint2D& P);
  void SetJogPoint(const TPoint2D& P);
  void SetJogAngle(double Value);
  double GetCenterCoord(int32_t Index) const;
  double GetChordPointCoord(int32_t Index) const;
  double GetOverrideCenterCoord(int32_t Index) const;
  double GetJogPointCoord(int32_t Index) const;
  void SetCenterCoord(int32_t Index, double Value);
  void SetChordPointCoord(int32_t Index, double Value);
  void SetOverrideCenterCoord(int32_t Index, double Value);
  void SetJogPointCoord(int32_t Index, double Value);
  double CenterX() const { return FCenter.X; }
  double CenterY() const { return FCenter.Y; }
  double ChordPointX() const { return FChordPoint.X; }
  double ChordPointY() const { return FChordPoint.Y; }
  double OverrideCenterX() const { return FOverrideCenter.X; }
  double OverrideCenterY() const { return FOverrideCenter.Y; }
  double JogPointX() const { return FJogPoint.X; }
  double JogPointY() const { return FJogPoint.Y; }
  void SetCenterX(double V) { SetCenterCoord(0, V); }
  void SetCenterY(double V) { SetCenterCoord(1, V); }
  void SetChordPointX(double V) { SetChordPointCoord(0, V); }
  void SetChordPointY(double V) { SetChordPointCoord(1, V); }
  void SetOverrideCenterX(double V) { SetOverrideCenterCoord(0, V); }
  void SetOverrideCenterY(double V) { SetOverrideCenterCoord(1, V); }
  void SetJogPointX(double V) { SetJogPointCoord(0, V); }
  void SetJogPointY(double V) { SetJogPointCoord(1, V); }
  // As dragging the chord-point grip to P (one undoable change).
  void SetTextPoint(const TPoint2D& P) override;

  bool BuildDimEntities(IVxAxes* Axes) override;
  // Grips (point grips): 0 the centre (moves the whole dimension), 1 the
  // jog's middle (slides the jog along the override line), 2 the override
  // centre, 3 the text (turns the chord point towards it), 4 the chord
  // point (turns it, keeping the radius); 2 to 4 keep the jog's relative
  // place.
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
    TPoint2D C, P, O, J, U;
  };
  TGeometry Geometry() const {
    return TGeometry{FCenter, FChordPoint, FOverrideCenter, FJogPoint, FUserTextPoint};
  }
  void SetPointProp(TPoint2D& Field, const TPoint2D& P, const char* Name);
  void SetCoordProp(TPoint2D& Field, int32_t Index, double Value, const char* NameX,
                    const char* NameY);
  // Grips 2 to 4: the change, then the jog point put back in its relative
  // place.
  void MoveKeepingJog(int32_t Index, const TPoint2D& P);
  // A point whose projection on the chord point - override centre segment
  // falls outside it or on an end is replaced by the segment's middle.
  TPoint2D InsideChordToOverride(const TPoint2D& P) const;

  TPoint2D FCenter{0, 0};
  TPoint2D FChordPoint{0, 0};
  TPoint2D FOverrideCenter{0, 0};
  TPoint2D FJogPoint{0, 0};
  double FJogAngle = 90;
  TPoint2D FUserTextPoint{InvalidValue, InvalidValue};
  TPoint2D FJogMidPoint{InvalidValue, InvalidValue};
  TVxGripReturn<TGeometry> FGripReturn;
};
