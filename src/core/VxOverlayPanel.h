// A drawing panel that keeps what lies over the drawing (grid, tracking
// lines, the running command's preview) apart from the drawing: its back
// buffer holds the drawing alone, and the overlay is painted afresh over it
// on every repaint of the window.  The document finds it by a cast of its
// panel and then leaves the overlay out of the panel's paint callback.
#pragma once

#include <functional>

class IVxDrawPanel;
class TVxCanvas;

class IVxOverlayPanel {
 public:
  virtual ~IVxOverlayPanel() = default;
  // Paints the overlay; set by the document that owns the panel's
  // callbacks, cleared with them.
  std::function<void(IVxDrawPanel* Sender, TVxCanvas* Canvas)> OnOverlay;
};
