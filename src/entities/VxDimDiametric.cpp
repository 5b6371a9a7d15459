/*
 * Builds a sample diameter dimension of radius 10, which therefore measures 20, in one update.
 */
#include "VxDimDiametric.h"

std::unique_ptr<TVxEntity> TVxDimDiametric::Sample(TVxDocument* Document) {
  auto D = CreateEntity<TVxDimDiametric>(Document, false);
  D->BeginUpdate();
  D->SetCenter(TPoint2D{-3.5, 2.75});
  D->SetChordPoint(TPoint2D{4.5, -3.25});
  D->SetLeaderLen(5.5);
  D->EndUpdate();
  return D;
}
