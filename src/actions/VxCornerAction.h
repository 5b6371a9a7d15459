// The base of the commands that join two picked objects at their corner
// (fillet, chamfer): object snap off, the owned object selection off, the
// pick cursor and a rubber line for distances given by two points.  The
// first pick marks an object and asks for the second; the second pick
// marks it too, applies the command's corner and ends the command.  An
// object the command cannot work on is refused with its message; a corner
// past the range of doubles is refused and the command asks again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "VxBaseActions.h"
#include "VxLine.h"

class TVxCornerAction : public TVxModifyAction {
 public:
  struct TTexts {
    const char* MainPrompt;    // the first prompt, with its keywords
    const char* SecondPrompt;  // asks for the second object
    const char* Refusal;       // logged for an object that cannot take part
  };
  using TUsable = bool (*)(const TVxEntity* Entity);

  // Logs Status (the remembered settings) and shows the main prompt.
  TVxCornerAction(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs,
                  const TTexts& Texts, TUsable Usable, const std::string& Status);
  ~TVxCornerAction() override;

  bool PickFirst(const TPoint2D& P);
  // The same object twice only for a polyline (two of its pieces).
  bool PickSecond(const TPoint2D& P);

  TVxEntity* FirstEntity() const { return FFirstEntity; }
  TVxEntity* SecondEntity() const { return FSecondEntity; }
  const TVxLine* PreviewLine() const { return FPreviewLine.get(); }

 protected:
  // Makes the corner between the two picked objects; False when the
  // geometry has none (the drawing is then unchanged).
  virtual bool ApplyCorner() = 0;
  // Whether every entity made for the corner holds finite numbers and fits
  // (VxEntityFits): a radius or a distance far beyond the pieces makes
  // pieces no double can hold.
  bool CornerEntitiesFit(const std::vector<std::unique_ptr<TVxEntity>>& Made);
  // Refuses a corner that does not fit: "数值超出范围." is logged, the
  // picked objects are let go and the command asks for the first object
  // again, so that another radius or distance can be given.  False.
  bool RefuseOutOfRange();
  void MainPrompt(bool Log);
  // Unmarks the picked objects.
  void ForgetEntities();
  const TTexts& Texts() const { return FTexts; }

  std::unique_ptr<TVxLine> FPreviewLine;
  TPoint2D FFirstPoint{0, 0};
  TPoint2D FSecondPoint{0, 0};
  TVxEntity* FFirstEntity = nullptr;
  TVxEntity* FSecondEntity = nullptr;

 private:
  TTexts FTexts;
  TUsable FUsable;
  // Set by RefuseOutOfRange: the second pick does not end the command.
  bool FAskAgain = false;
};

class TVxPolyline;

// The pieces of a polyline; a control-point polyline's pieces are straight.
TSegarc2DArray VxCornerPath(const TVxPolyline* P);

// The same segment, either way round (within 1e-8): a corner that leaves a
// line as it was.
inline bool VxSameSegment(const TSegment2D& A, const TSegment2D& B) {
  return (IsEqualPoint(A.P1, B.P1, 1e-8) && IsEqualPoint(A.P2, B.P2, 1e-8)) ||
         (IsEqualPoint(A.P1, B.P2, 1e-8) && IsEqualPoint(A.P2, B.P1, 1e-8));
}

// A new unregistered, unselected entity of class T with the properties of
// Source.
template <class T>
std::unique_ptr<T> VxNewLike(TVxDocument* Doc, const TVxEntity* Source) {
  std::unique_ptr<T> E = CreateEntity<T>(Doc, false);
  E->Assign(Source);
  E->SetFlag(efSelected, false);
  return E;
}
