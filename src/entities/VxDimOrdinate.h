// The ordinate dimension: the X or the Y distance of a feature point from
// a datum, written at the end of a leader that leaves the feature across
// the measured axis (vertical for an X ordinate, horizontal for a Y one)
// and may step sideways once on its way to the text.  No arrowheads, no
// extension lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxDimension.h"

class TVxDimOrdinate : public TVxDimension {
  Q_GADGET
  Q_PROPERTY(double OriginPointX READ OriginPointX WRITE SetOriginPointX)
  Q_PROPERTY(double OriginPointY READ OriginPointY WRITE SetOriginPointY)
  Q_PROPERTY(double DefinitionPointX READ DefinitionPointX WRITE SetDefinitionPointX)
  Q_PROPERTY(double DefinitionPointY READ DefinitionPointY WRITE SetDefinitionPointY)
  Q_PROPERTY(double LeaderEndPointX READ LeaderEndPointX WRITE SetLeaderEndPointX)
  Q_PROPERTY(double LeaderEndPointY READ LeaderEndPointY WRITE SetLeaderEndPointY)
  Q_PROPERTY(bool UseXAxis READ UseXAxis WRITE SetUseXAxis)

 public:
  TVxDimOrdinate() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidDimOrdinate; }
  int32_t GetDimTypeCode() const override { return 6; }
  // A typical X ordinate with its leader stepping sideways.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  const TPoint2D& OriginPoint() const { return FOriginPoint; }
  const TPoint2D& DefinitionPoint() const { return FDefinitionPoint; }
  const TPoint2D& LeaderEndPoint() const { return FLeaderEndPoint; }
  bool UseXAxis() const { return FUseXAxis; }
  // "OriginPoint", "DefinitionPoint", "LeaderEndPoint", "UseXAxis";
  // nothing within 1e-8.
  void SetOriginPoint(const TPoint2D& P);
  void SetDefinitionPoint(const TPoint2D& P);
  void SetLeaderEndPoint(const TPoint2D& P);
  void SetUseXAxis(bool Value);
  // The text goes with the leader end: a change of "LeaderEndPoint".
  void SetTextPoint(const TPoint2D& P) override;

  // X for index 0, Y for 1, 0 otherwise; the setters replace one
  // coordinate ("OriginPointX", ...).
  double GetOriginPointCoord(int32_t Index) const;
  double GetDefinitionPointCoord(int32_t Index) const;
  double GetLeaderEndPointCoord(int32_t Index) const;
  void SetOriginPointCoord(int32_t Index, double Value);
  void SetDefinitionPointCoord(int32_t Index, double Value);
  void SetLeaderEndPointCoord(int32_t Index, double Value);
  double OriginPointX() const { return FOriginPoint.X; }
  double OriginPointY() const { return FOriginPoint.Y; }
  double DefinitionPointX() const { return FDefinitionPoint.X; }
  double DefinitionPointY() const { return FDefinitionPoint.Y; }
  double LeaderEndPointX() const { return FLeaderEndPoint.X; }
  double LeaderEndPointY() const { return FLeaderEndPoint.Y; }
  void SetOriginPointX(double V) { SetOriginPointCoord(0, V); }
  void SetOriginPointY(double V) { SetOriginPointCoord(1, V); }
  void SetDefinitionPointX(double V) { SetDefinitionPointCoord(0, V); }
  void SetDefinitionPointY(double V) { SetDefinitionPointCoord(1, V); }
  void SetLeaderEndPointX(double V) { SetLeaderEndPointCoord(0, V); }
  void SetLeaderEndPointY(double V) { SetLeaderEndPointCoord(1, V); }

  bool BuildDimEntities(IVxAxes* Axes) override;
  // Grips (point grips): 0 the origin, 1 the feature, 2 the leader end,
  // each through its setter.
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;

  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  // The edits move the feature and the leader end; the origin stays, so
  // moving an ordinate changes what it measures.
  void DoMove(double DX, double DY) override;
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  void DoScale(const TPoint2D& Base, double Factor) override;
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;

 private:
  void SetPoint(TPoint2D& Field, const TPoint2D& P, const char* Name);
  void SetCoord(TPoint2D& Field, int32_t Index, double Value, const char* NameX, const char* NameY);

  TPoint2D FOriginPoint{0, 0};
  TPoint2D FDefinitionPoint{0, 0};
  TPoint2D FLeaderEndPoint{0, 0};
  bool FUseXAxis = false;
};
