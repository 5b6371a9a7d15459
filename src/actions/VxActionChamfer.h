// The chamfer command: bevels the corner between two lines or polyline
// pieces with a straight cut at the two remembered distances, or every
// corner of one polyline ("p").  With trimming on the two objects are cut
// back (or lengthened) to the bevel and replaced; with trimming off only the
// bevel line is added.  The distances ("d", each a value or two points) and
// the trim mode ("t") are remembered for the rest of the run; one chamfer
// per run.
#pragma once

#include <memory>
#include <string>

#include "VxBaseActions.h"
#include "VxLine.h"

class TVxActionChamfer : public TVxModifyAction {
 public:
  TVxActionChamfer(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionChamfer() override;

  static std::string GetCommandName() { return "chamfer"; }

  // The settings shared by every drawing for the rest of the run.
  static double ChamferDistance1;
  static double ChamferDistance2;
  static bool ChamferTrim;

  // "(TRIM mode) 当前倒角距离1 = 10, 距离2 = 10".
  static std::string GetStatusText();
  bool PickFirst(const TPoint2D& P);
  bool PickSecond(const TPoint2D& P);
  // Makes the chamfer between the two picked objects; False when the
  // geometry has none (the drawing is then unchanged).
  bool ApplyChamfer();
  bool ChamferWholePolyline(const TPoint2D& P);
  void SetFirstDistance(double Value);
  void SetSecondDistance(double Value);
  // Steps 2 and 4: the first of two points a distance apart.
  void SetDistanceFirstPoint(const TPoint2D& P);
  // Steps 3 and 5: the second point; sets the distance of the step.
  void SetDistanceSecondPoint(const TPoint2D& P);

  TVxEntity* FirstEntity() const { return FFirstEntity; }
  TVxEntity* SecondEntity() const { return FSecondEntity; }
  const TVxLine* PreviewLine() const { return FPreviewLine.get(); }

  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;

 private:
  void MainPrompt(bool Log);
  void ForgetEntities();

  std::unique_ptr<TVxLine> FPreviewLine;
  TPoint2D FFirstPoint{0, 0};
  TPoint2D FSecondPoint{0, 0};
  TVxEntity* FFirstEntity = nullptr;
  TVxEntity* FSecondEntity = nullptr;
};
