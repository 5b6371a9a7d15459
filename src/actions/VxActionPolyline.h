// The polyline command: one polyline of straight segments and arcs that
// continue the direction of the piece before them.  "a" and "l" switch
// between arcs and lines, "u" takes the last piece back, "c" closes the
// polyline and ends the command; Enter, a right click and Esc end it with
// the pieces drawn so far, which become one polyline of the drawing.
#pragma once

#include <memory>
#include <string>

#include "VxArc.h"
#include "VxBaseActions.h"
#include "VxLine.h"
#include "VxPolyline.h"

class TVxActionPolyline : public TVxDrawAction {
 public:
  TVxActionPolyline(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionPolyline() override;

  static std::string GetCommandName() { return "pline"; }

  // The end direction of the last piece (0 before the first one).
  double GetLastAngle() const override { return FDirection; }
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  // Esc (or another command) keeps the pieces drawn so far, in this run's
  // undo group.
  void Cancel() override;

  // The polyline being drawn; nullptr once it belongs to the drawing.
  const TVxPolyline* Polyline() const { return FPolyline.get(); }
  const TVxArc* PreviewArc() const { return FPreviewArc.get(); }
  const TVxLine* PreviewLine() const { return FPreviewLine.get(); }
  bool ArcMode() const { return FArcMode; }
  // The polyline may close: more than two vertexes, or two joined by an
  // arc (or about to be, in arc mode).
  bool CanClose() const;

 private:
  bool SetStartPoint(const TPoint2D& P);
  // A piece from the last point to P: a tangent arc in arc mode when one
  // exists, else a straight piece.  False when P is the last point.
  bool AppendPiece(const TPoint2D& P);
  bool AddSegment(const TPoint2D& P);
  void TakeBackSegment();
  // The prompt for the state the command is in, and the text the history
  // gives a point answered in the current mode.
  std::string NextPrompt() const;
  std::string AnswerPrompt() const;
  void UpdatePreview();
  // Hands a polyline with at least one piece to the drawing (closed when
  // asked); False when there was none.
  bool Commit(bool Close);

  std::unique_ptr<TVxArc> FPreviewArc;
  std::unique_ptr<TVxLine> FPreviewLine;
  std::unique_ptr<TVxPolyline> FPolyline;
  TPoint2D FLastPoint{0, 0};
  TPoint2D FCursorPoint{0, 0};
  double FDirection = 0;
  bool FArcMode = false;
};
