// The rotated linear dimension: the aligned dimension measured along a
// stored angle (0 horizontal, 90 vertical) instead of along its origins.
#pragma once

#include "VxDimAligned.h"

class TVxDimRotated : public TVxDimAligned {
  Q_GADGET
  Q_PROPERTY(double Rotation READ Rotation WRITE SetRotation)

 public:
  TVxDimRotated() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidDimRotated; }
  int32_t GetDimTypeCode() const override { return 0; }
  // A typical horizontal dimension of two slanted points.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  double Rotation() const { return FRotation; }
  // "Rotation"; stored normalised.
  void SetRotation(double Value);

  bool GetDimLinePoints(TPoint2D& D1, TPoint2D& D2) const override;
  double GetDimLineAngle() const override { return FRotation; }

  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  TGeometry GripGeometry() const override;
  void SetGripGeometry(const TGeometry& G) override;

 private:
  double FRotation = 0;
};
