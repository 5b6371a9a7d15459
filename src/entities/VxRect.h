// The rectangle: centre, width, height and rotation, its corners rounded
// with a corner radius or cut off with a chamfer of the same size.  It keeps
// no vertices: everything it shows, picks, snaps to, breaks or explodes
// comes from its outline (GetOutline), a closed path of straight and arc
// pieces.  The paper-space viewport uses one as its frame (with four corner
// grips only).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxEntityInct.h"
#include "VxFigure.h"
#include "VxViewport.h"

class TVxRect : public TVxFigure,
                public IVxEntityGeometry,
                public IVxExplode,
                public IVxViewPortFrame {
  Q_GADGET
  Q_PROPERTY(double CenterX READ CenterX WRITE SetCenterX)
  Q_PROPERTY(double CenterY READ CenterY WRITE SetCenterY)
  Q_PROPERTY(double Width READ Width WRITE SetWidth)
  Q_PROPERTY(double Height READ Height WRITE SetHeight)
  Q_PROPERTY(double Rotation READ Rotation WRITE SetRotation)
  Q_PROPERTY(double CornerRadius READ CornerRadius WRITE SetCornerRadius)
  Q_PROPERTY(bool Chamfer READ Chamfer WRITE SetChamfer)
  Q_PROPERTY(bool Filled READ GetFilled WRITE SetFilled)
  Q_PROPERTY(int FillStyle READ GetFillStyle WRITE SetFillStyle)
  Q_PROPERTY(bool HasBorder READ GetHasBorder WRITE SetHasBorder)
  Q_PROPERTY(TVxColor* BorderColor READ GetBorderColor WRITE SetBorderColor)

 public:
  TVxRect() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidRect; }
  bool IsCurve() const override { return true; }
  // A typical rectangle with rounded corners (unrotated, so that its size
  // grips read back exactly).
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  const TPoint2D& Center() const { return FCenter; }
  double CenterX() const { return FCenter.X; }
  double CenterY() const { return FCenter.Y; }
  double Width() const { return FWidth; }
  double Height() const { return FHeight; }
  double Rotation() const { return FRotation; }
  double CornerRadius() const { return FCornerRadius; }
  bool Chamfer() const { return FChamfer; }
  bool SimpleGrip() const { return FSimpleGrip; }

  // "Center"; nothing unless P differs by more than 1e-8.
  void SetCenter(const TPoint2D& P);
  void SetCenterX(double Value);
  void SetCenterY(double Value);
  // Only a value above 0 that differs by more than 1e-8; the corner radius
  // is then held to half the smaller side.
  void SetWidth(double Value);
  void SetHeight(double Value);
  void SetRotation(double Value);
  // "CornerR": only a value above 0 that differs.
  void SetCornerRadius(double Value);
  void SetChamfer(bool Value);
  // Centre, size from two opposite corners; rotation, radius and chamfer
  // reset; no undo record.
  void SetFromCorners(const TRect2D& Rect);

  // The closed outline, clockwise from the left end of the top side.
  TSegarc2DArray GetOutline() const;

  // --- IVxExplode: one line or arc per outline piece.
  void Explode(std::vector<std::unique_ptr<TVxEntity>>& Objects) const override;
  // --- IVxViewPortFrame
  TPoint2D GetFrameCenter() const override { return FCenter; }
  double GetFrameWidth() const override { return FWidth; }
  double GetFrameHeight() const override { return FHeight; }
  void SetFrameCenter(const TPoint2D& P) override { SetCenter(P); }
  void SetFrameWidth(double Value) override { SetWidth(Value); }
  void SetFrameHeight(double Value) override { SetHeight(Value); }
  void SetFramePenWidth(float Value) override { SetPenWidth(Value); }
  void SetSimpleGrip(bool Value) override { FSimpleGrip = Value; }
  void MakeFramePlain() override;

  // --- TVxFigure
  bool IsClosed() const override { return true; }
  void UpdateBounds(IVxAxes* Axes) override;
  void UpdateSamplePoints(IVxAxes* Axes) override;

  // --- TVxEntity
  // Simple grips: 1..4 the corners (+,+), (-,+), (-,-), (+,-), the opposite
  // one staying.  Otherwise: the centre (moves), the side midpoints (index
  // 1 width, 2 height) and the corners (index 3, both sizes).
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;
  // An end and a mid point per outline piece.
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override;
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;
  void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const override;
  void GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const override;
  // --- IVxEntityGeometry: the outline.
  void GetIntersectGeometry(TVxEntityGeometry& Geometry) const override;

  // --- TVxObject
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  bool CanEdit(TVxEdit Edit) const override;
  void DoMove(double DX, double DY) override;
  // The rotation becomes the mirrored direction of the X axis.
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  // Refused when the new width or height would not be above 0.
  bool AcceptsOffset(double Distance, const TPoint2D& SidePoint) const override;
  void DoOffset(double Distance, const TPoint2D& SidePoint) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  void DoScale(const TPoint2D& Base, double Factor) override;
  // A filled rectangle stays one filled figure: a scaled rectangle when the
  // result is still one, else a closed filled polyline of the outline.
  // An unfilled one gives a scaled piece per outline piece.
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;
  void DoBreakAt(const TPoint2D& P1, const TPoint2D& P2,
                 std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;
  void DoTrim(const TVxEntityArray& Boundaries, const TPoint2D& PickPoint,
              std::vector<std::unique_ptr<TVxEntity>>& Pieces) const override;

 private:
  void ClampCornerRadius();
  // Corner (SA a, SB b) in the rectangle's own axes, placed in the drawing.
  TPoint2D Corner(int SA, int SB) const;
  // The new size would leave the outline valid.
  bool OffsetSizes(double Distance, const TPoint2D& SidePoint, double& W, double& H) const;
  // A new line or arc (through the class registry) for one outline piece,
  // attached to the document; nullptr when the class is not registered.
  std::unique_ptr<TVxEntity> PieceEntity(const TSegarc2D& Piece) const;

  TPoint2D FCenter{0, 0};
  double FWidth = 20.0;
  double FHeight = 15.0;
  double FRotation = 0;
  double FCornerRadius = 0;
  bool FChamfer = false;
  bool FSimpleGrip = false;
};
