// The diameter dimension: the radius dimension measuring twice the radius,
// with the "%%C" text and a line across the whole diameter.
#pragma once

#include "VxDimRadial.h"

class TVxDimDiametric : public TVxDimRadial {
  Q_GADGET

 public:
  TVxDimDiametric() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidDimDiametric; }
  int32_t GetDimTypeCode() const override { return 3; }
  bool IsDiametric() const override { return true; }
  // A typical diameter with its text outside the curve.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);
};
