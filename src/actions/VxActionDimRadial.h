// The commands that dimension or mark a picked circle, arc or polyline arc
// piece: the radius and diameter dimensions, the jogged radius dimension of
// a large arc, and the centre mark drawn as plain lines.
#pragma once

#include <memory>
#include <string>

#include "VxActionDimBase.h"
#include "VxDimDiametric.h"
#include "VxDimRadial.h"
#include "VxDimRadialLarge.h"

// The command works from one picked arc, FArc, which is private, so a derived command reads it
// through Arc(). A derived command hands its own dimension to the protected constructor and
// inherits the picking and input code.
class TVxActionDimRadial : public TVxDimPreviewAction {
 public:
  TVxActionDimRadial(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "dimradius"; }
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

  // The cast is unchecked, so the preview must be a TVxDimRadial or derived from it. The type of
  // the protected constructor's Dim parameter holds derived commands to that.
  TVxDimRadial* Dimension() const { return static_cast<TVxDimRadial*>(Preview()); }
  const TArc2D& Arc() const { return FArc; }

 protected:
  TVxActionDimRadial(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs,
                     std::unique_ptr<TVxDimRadial> Dim);
  void ReturnToMain() override;

 private:
  void Pick(const TPoint2D& P);
  void Update(const TPoint2D& P);
  void Click(const TPoint2D& P);

  TArc2D FArc;
};

// Adds only a constructor and a command word; input, mouse handling and Dimension() are those of
// the radius command, so its dimension is seen as a TVxDimRadial.
class TVxActionDimDiametric : public TVxActionDimRadial {
 public:
  TVxActionDimDiametric(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  // Static, so it hides the base's function instead of overriding it: the word depends on the
  // class named in the call, not on the object.
  static std::string GetCommandName() { return "dimdiameter"; }
};

class TVxActionDimJogged : public TVxDimPreviewAction {
 public:
  TVxActionDimJogged(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "dimjogged"; }
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

  // Unchecked as well: this holds only while the preview is a TVxDimRadialLarge.
  TVxDimRadialLarge* Dimension() const { return static_cast<TVxDimRadialLarge*>(Preview()); }

 protected:
  void ReturnToMain() override;

 private:
  void Pick(const TPoint2D& P);
  void Update(const TPoint2D& P);
  void Click(const TPoint2D& P);
  void Jog(const TPoint2D& P);

  TArc2D FArc;
  TPoint2D FCursor{0, 0};
};

// Derives from TVxDimAction rather than the preview action, so there is no Preview() dimension to
// cast here.
class TVxActionDimCenter : public TVxDimAction {
 public:
  TVxActionDimCenter(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  static std::string GetCommandName() { return "dimcenter"; }
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

 private:
  void Pick(const TPoint2D& P, bool Typed);
  void AddMark(const TPoint2D& C, double R);
};
