// What an entity without end (IVxEntityKind::IsUnbounded) offers the lists
// of what a view shows: its bounds are only its part in the view it was
// last clipped to, so such a list clips it to its own view before it looks
// at the bounds.
#pragma once

#include "util/VxGeoBase.h"

class IVxViewClipped {
 public:
  virtual ~IVxViewClipped() = default;
  // Clips the entity to View, the drawing rectangle a list of what is shown
  // is collected for: its bounds are then its part in View.
  virtual void ClipToView(const TRect2D& View) = 0;
  // ClipToView without the repaint of where the entity was and is (the
  // view is painted anew) and touching nothing but the entity itself, so
  // that the entities of a list are clipped on several threads at once;
  // false, with nothing changed, when this one must be clipped by
  // ClipToView on one thread.
  virtual bool ClipToViewAlone(const TRect2D& View) {
    (void)View;
    return false;
  }
};
