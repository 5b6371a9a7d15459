// The plot-window pick: the user gives two corners in the drawing, clicked
// or typed, and the window between them goes to the print dialog.  While
// the second corner is sought the window follows the cursor.  The pick ends
// at the second corner, on Esc or on a right click; whatever ends it, the
// command calls its Callback as it goes, with the window (all zero when no
// window was given).  It is not a command word: the plot driver starts it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "VxAction.h"
#include "VxRect.h"

class TVxActionPickWindow;

// Called when the pick ends: the command and the window picked (drawing
// units; all zero when the pick did not complete).
using TVxPickWindowEvent = std::function<void(TVxActionPickWindow* Sender, const TRect2D& Window)>;

class TVxActionPickWindow : public TVxAction {
 public:
  TVxActionPickWindow(TVxDocument* ADocument, TVxLayout* ALayout, const std::string& AArgs);
  ~TVxActionPickWindow() override;

  // Restarts at the first corner; the window is shown only while a second
  // corner is sought.
  void SetActive(bool Value) override;
  void Paint(TVxLayout* Layout, TVxCanvas* Canvas) override;
  void KeyEvent(TVxLayout* Layout, int32_t Kind, TShiftState Shift, uint16_t Key) override;
  // The corners may be typed as well.
  bool CommandInput(const std::string& Text) override;
  void MouseEvent(TVxLayout* Layout, TVxMouseKind Kind, TMouseButton Button, TShiftState Shift,
                  const TPoint2D& Point, const TPoint& Pixel) override;

  TVxRect* Rect() const { return FRect.get(); }
  TPoint2D FirstCorner() const { return FFirstCorner; }
  TPoint2D SecondCorner() const { return FSecondCorner; }
  const TRect2D& Window() const { return FWindow; }
  TVxPickWindowEvent Callback;

 private:
  // A corner, clicked or typed.
  void TakeCorner(const TPoint2D& P);
  std::unique_ptr<TVxRect> FRect;
  TPoint2D FFirstCorner{0, 0};
  TPoint2D FSecondCorner{0, 0};
  TRect2D FWindow{0, 0, 0, 0};
  TVxCursorStyle FCursorStyle = csIdle;
};

inline constexpr const char* VxPickFirstCornerPrompt = "指定第一个角点";
inline constexpr const char* VxPickSecondCornerPrompt = "指定第二个角点";
