// Stand-ins for entity kinds that the writer reads through their published
// properties: each answers its kind's TypeID and publishes the properties
// the writer reads, so the writer's output for the kind can be checked and
// audited whether or not the kind itself is built.
#pragma once

#include <cstdint>
#include <vector>

#include "VxEntityTypeIDs.h"
#include "VxFigure.h"

// A spline: fit points addressed by FitIndex.
class TDxfSplineDouble : public TVxFigure {
  Q_GADGET
  Q_PROPERTY(int FitCount READ FitCount)
  Q_PROPERTY(int FitIndex READ FitIndex WRITE SetFitIndex)
  Q_PROPERTY(double FitPointX READ FitPointX WRITE SetFitPointX)
  Q_PROPERTY(double FitPointY READ FitPointY WRITE SetFitPointY)
  Q_PROPERTY(bool Closed READ Closed WRITE SetClosed)

 public:
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidSpline; }
  int FitCount() const { return static_cast<int>(Points.size()); }
  int FitIndex() const { return Index; }
  void SetFitIndex(int V) { Index = V; }
  double FitPointX() const { return Points.at(static_cast<size_t>(Index)).X; }
  double FitPointY() const { return Points.at(static_cast<size_t>(Index)).Y; }
  void SetFitPointX(double V) { Points.at(static_cast<size_t>(Index)).X = V; }
  void SetFitPointY(double V) { Points.at(static_cast<size_t>(Index)).Y = V; }
  bool Closed() const { return IsClosedFlag; }
  void SetClosed(bool V) { IsClosedFlag = V; }

  TPoint2DArray Points;
  int Index = 0;
  bool IsClosedFlag = false;
};

// A polyline: vertexes with bulges and widths addressed by VertexIndex, the
// closed flag and the spline kind (0 standard, 1 control points, 2 fitting,
// 3 quadratic, 4 cubic); its sample points are set by the test.
class TDxfPolylineDouble : public TVxFigure {
  Q_GADGET
  Q_PROPERTY(int VertexCount READ VertexCount)
  Q_PROPERTY(int VertexIndex READ VertexIndex WRITE SetVertexIndex)
  Q_PROPERTY(double VertexX READ VertexX)
  Q_PROPERTY(double VertexY READ VertexY)
  Q_PROPERTY(double VertexBulge READ VertexBulge)
  Q_PROPERTY(double StartWidth READ StartWidth)
  Q_PROPERTY(double EndWidth READ EndWidth)
  Q_PROPERTY(bool Closed READ Closed)
  Q_PROPERTY(int SplineFlag READ SplineFlag)

 public:
  struct TVertex {
    TPoint2D P;
    double Bulge = 0;
    double StartWidth = 0;
    double EndWidth = 0;
  };
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidPolyline; }
  int VertexCount() const { return static_cast<int>(Vertexes.size()); }
  int VertexIndex() const { return Index; }
  void SetVertexIndex(int V) { Index = V; }
  double VertexX() const { return At().P.X; }
  double VertexY() const { return At().P.Y; }
  double VertexBulge() const { return At().Bulge; }
  double StartWidth() const { return At().StartWidth; }
  double EndWidth() const { return At().EndWidth; }
  bool Closed() const { return IsClosedFlag; }
  int SplineFlag() const { return Kind; }
  void SetSamples(const TPoint2DArray& P) { FSamplePoints = P; }

  std::vector<TVertex> Vertexes;
  int Index = 0;
  bool IsClosedFlag = false;
  int Kind = 0;

 private:
  const TVertex& At() const { return Vertexes.at(static_cast<size_t>(Index)); }
};

// A rectangle: centre, size, rotation and corner radius or chamfer.
class TDxfRectDouble : public TVxFigure {
  Q_GADGET
  Q_PROPERTY(double CenterX MEMBER CenterX)
  Q_PROPERTY(double CenterY MEMBER CenterY)
  Q_PROPERTY(double Width MEMBER Width)
  Q_PROPERTY(double Height MEMBER Height)
  Q_PROPERTY(double Rotation MEMBER Rotation)
  Q_PROPERTY(double CornerRadius MEMBER CornerRadius)
  Q_PROPERTY(bool Chamfer MEMBER Chamfer)

 public:
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidRect; }
  double CenterX = 0;
  double CenterY = 0;
  double Width = 20;
  double Height = 15;
  double Rotation = 0;
  double CornerRadius = 0;
  bool Chamfer = false;
};
