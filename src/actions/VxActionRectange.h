// The "rectange" command: a rectangle drawn as a closed polyline from two
// opposite corners, its corners chamfered or filleted, with a uniform line
// width and a rotation.  The options are remembered for the rest of the
// program run and shown before the first prompt.
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxLine.h"
#include "VxPolyline.h"

class TVxActionRectange : public TVxDrawAction {
 public:
  // The options remembered from run to run.
  struct TOptions {
    bool Chamfer = false;
    bool Fillet = false;
    bool Width = false;
    double Chamfer1 = 0;
    double Chamfer2 = 0;
    double Radius = 0;
    double LineWidth = 0;
    double Rotation = 0;
  };
  static TOptions& Options();

  TVxActionRectange(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionRectange() override;

  static std::string GetCommandName() { return "rectange"; }

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

  const TVxPolyline* Preview() const { return FPolyline.get(); }

  // The corners of the rectangle from the first corner to Other with the
  // remembered rotation, in order along its outline; False when a side
  // would be zero.
  static bool CornersFor(const TPoint2D& First, const TPoint2D& Other, double Rotation,
                         TPoint2D (&Corners)[4]);

 private:
  void StartPrompt();
  bool FirstCorner(const TPoint2D& P);
  bool OtherCorner(const TPoint2D& P);
  // States 2 to 9: a point begins or ends a picked distance.
  void DistancePoint(const TPoint2D& P);
  void ApplyValue(double X);
  void ApplyRotation(double X);
  // Rebuilds the preview; False (preview hidden) when a side would be zero.
  bool Rebuild(const TPoint2D& Cursor);

  TPoint2D FPick1{0, 0};
  TPoint2D FPick2{0, 0};
  bool FRotationPick = false;
  double FSide1 = 0;
  double FSide2 = 0;
  TPoint2D FFirstCorner{0, 0};
  TPoint2D FOtherCorner{0, 0};
  std::unique_ptr<TVxLine> FBand;
  std::unique_ptr<TVxPolyline> FPolyline;
};
