// The viewport of a paper layout: a rectangle on the paper (centre, width and
// height in paper units) drawn as a frame entity, through which the model is
// shown with the viewport's own view transform, clipped to the frame.  The
// viewport keeps the list of the model entities visible inside it and
// paints them; while it is active the model is edited through it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "VxAxes.h"
#include "VxEntityIntf.h"
#include "VxEntityTypeIDs.h"
#include "VxObject.h"
#include "util/VxGeoBase.h"

class TVxCanvas;
class TVxLayout;

// What the viewport asks of its frame entity beyond what every entity
// offers (colour, pen style, visibility, update bracket, changed event).  The rectangle entity
// class (tidRect) implements it; the viewport creates its frame through the
// entity class registry.
class IVxViewPortFrame {
 public:
  virtual ~IVxViewPortFrame() = default;
  virtual TPoint2D GetFrameCenter() const = 0;
  virtual double GetFrameWidth() const = 0;
  virtual double GetFrameHeight() const = 0;
  // The writers ignore unchanged values (and non-positive sizes).
  virtual void SetFrameCenter(const TPoint2D& P) = 0;
  virtual void SetFrameWidth(double Value) = 0;
  virtual void SetFrameHeight(double Value) = 0;
  // Pen width of the outline in pixels.
  virtual void SetFramePenWidth(float Value) = 0;
  // Four corner grips instead of the full set.
  virtual void SetSimpleGrip(bool Value) = 0;
  // Unturned, with square corners, as the viewport's rectangle is; without
  // the change protocol.
  virtual void MakeFramePlain() = 0;
};

class TVxViewPort : public TVxObject {
  Q_GADGET
  Q_PROPERTY(double CenterX READ CenterX WRITE SetCenterX)
  Q_PROPERTY(double CenterY READ CenterY WRITE SetCenterY)
  Q_PROPERTY(double Width READ Width WRITE SetWidth)
  Q_PROPERTY(double Height READ Height WRITE SetHeight)
  Q_PROPERTY(std::string Bounds READ GetBounds WRITE SetBounds)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

 public:
  TVxViewPort();
  ~TVxViewPort() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 108; }

  // --- Geometry of the frame (paper units)
  TPoint2D Center() const { return FCenter; }
  double CenterX() const { return FCenter.X; }
  double CenterY() const { return FCenter.Y; }
  double Width() const { return FWidth; }
  double Height() const { return FHeight; }
  // Through the change protocol ("Center", "Width", "Height"); unchanged
  // values (within 1e-8) are ignored.  Each is followed by UpdateFrame.
  void SetCenter(const TPoint2D& P);
  void SetCenterX(double X) { SetCenter(TPoint2D{X, FCenter.Y}); }
  void SetCenterY(double Y) { SetCenter(TPoint2D{FCenter.X, Y}); }
  void SetWidth(double Value);
  void SetHeight(double Value);
  // Through the change protocol as "Bounds".
  void SetBoundsRect(const TRect2D& Rect);
  // Without the change protocol.
  void AssignBoundsRect(const TRect2D& Rect);
  void SetCenterAndSize(const TPoint2D& ACenter, double AWidth, double AHeight);
  // The normalised rectangle Center +- half the size.
  TRect2D GetBoundsRect() const;
  // "(x1,y1);(x2,y2)" of the low and the high corner; the writer ignores a
  // text without ";".
  std::string GetBounds() const;
  void SetBounds(const std::string& Text);
  // Width or height differs from 0 by more than 1e-8.
  bool IsValid() const;

  // --- State
  bool Active() const { return FActive; }
  // Model editing through the viewport; the frame's pen is 3 pixels wide
  // while active, 1 otherwise.
  void SetActive(bool Value);
  bool Visible() const { return FVisible; }
  // "Visible", through the change protocol: shows or hides the frame and
  // the model; rebuilds or empties the display list and repaints the owning
  // layout.
  void SetVisible(bool Value);
  bool IsRebuilding() const { return FRebuilding; }

  // --- Parts and neighbours
  TVxAxes* Axes() const { return FAxes.get(); }
  // The frame entity; nullptr when no rectangle entity class is registered.
  TVxObject* Frame() const { return FFrame.get(); }
  // The owning layout, nullptr when the owner is not a layout.
  TVxLayout* GetLayout() const;
  // The view transform of the owning layout.
  TVxAxes* GetPaperAxes() const;
  // The edited entity list of the document's model layout.
  TVxObject* GetModelEntities() const;
  // The list is collected here when a rebuild was asked for since it was
  // last collected.
  const TVxDisplayList& GetDisplayList() const;
  void ClearDisplayList();
  TRect2D ModelRect() const { return FModelRect; }
  // The model window the view transform maps onto the frame: its model
  // ranges, whatever the paper view is at the moment.
  TRect2D ViewWindow() const;
  // The view waits for the layout to be shown: the paper was set up while
  // the model had nothing to show for it (a new or cleared drawing), and
  // the model is fitted in when the layout is first shown.  A view given
  // by a fit, a file or a copy ends the wait.
  bool ViewPending() const { return FViewPending; }
  void SetViewPending(bool Value) { FViewPending = Value; }
  // Whether the frame last read from a drawing file held a value past the
  // range of doubles (replaced, as the read's context counts): the drawing
  // read places the frame on its paper again, as for a new drawing.  The
  // mark is cleared.
  bool TakeFrameReplaced() { return std::exchange(FFrameReplaced, false); }

  // --- The view a DXF file gave (its centre and height): the window shown
  // is worked out from them, and worked back it would move by an ulp or two
  // at each save.  KeepFileView keeps them with the window shown now;
  // FileView gives them back while the window shown is that one (within a
  // rounding of its size), else it leaves its arguments and gives false.
  void KeepFileView(const TPoint2D& ViewCenter, double ViewHeight);
  bool FileView(TPoint2D& ViewCenter, double& ViewHeight) const;

  // --- Layers frozen in this viewport alone: the model entities on them
  // are not shown through it.  Names as the layer table holds them.
  const std::vector<std::string>& FrozenLayers() const { return FFrozenLayers; }
  void SetFrozenLayers(std::vector<std::string> Names);
  bool IsLayerFrozen(const std::string& Name) const;

  // --- View
  // Maps the model onto the frame's pixel rectangle of the paper view: with
  // a model rectangle at scale 100, else keeping the model ranges.  False
  // without paper axes, for a frame without pixel size, or when the view
  // transform refuses.
  bool FitView(const TRect2D* Rect = nullptr);
  bool UpdateView() { return FitView(nullptr); }
  bool FitViewToRect(const TRect2D& Rect) { return FitView(&Rect); }
  // Whether a frame of Width by Height about Center keeps a view that can
  // be held: its corners lie at finite pixels of the paper view, and the
  // model window the viewport's view would show through it is finite.  A
  // frame edited past that would leave the viewport a view no file holds.
  bool FrameViewFits(const TPoint2D& Center, double Width, double Height) const;
  // The model rectangle seen through the frame.  False without paper axes.
  bool UpdateModelRect();
  // The visible model entities meeting the model rectangle, collected when
  // the list is next painted or asked for: a viewport whose layout nobody
  // shows collects nothing.  False when hidden or without a model entity
  // list.
  bool RebuildDisplayList();
  // Gives the frame the current centre and size.
  void UpdateFrame();
  // Paints the display list through the viewport's view transform, clipped
  // to the frame unless NoClip; the clip in force before is restored
  // exactly afterwards.  While active, the owning layout's selection is
  // drawn over the rest.  False when hidden, without canvas or paper axes.
  bool Paint(TVxCanvas* Canvas, int32_t Flags, bool NoClip, double Scale);
  // The frame's pixel rectangle in the paper view (Left, Top, Right,
  // Bottom); empty without paper axes.
  TRect FramePixelRect() const;

  // --- TVxObject
  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  TVxNotifyEvent OnAxesChanging;
  TVxNotifyEvent OnAxesChanged;
  TVxNotifyEvent OnBoundsChanged;

 private:
  void CreateFrame();
  // A move or reshape of the frame (a command, its grips, its place or size
  // set by name) moves the viewport with it, recorded with its view as one
  // image: an undo gives both back together.  Any other change of the
  // frame's shape is taken back: the frame stays the viewport's rectangle.
  void FrameChanged(const std::string& PropName);
  // After an undo or redo put an image back: the view placed on the paper
  // as it is shown now, the display list collected for it.
  void ImageRestored();
  void CollectIfStale() const;

  std::unique_ptr<TVxAxes> FAxes;
  TPoint2D FCenter{0, 0};
  double FWidth = 0;
  double FHeight = 0;
  std::unique_ptr<TVxObject> FFrame;
  IVxViewPortFrame* FFrameIntf = nullptr;
  bool FActive = false;
  bool FVisible = true;
  mutable bool FRebuilding = false;
  // Set while the viewport itself reshapes the frame.
  bool FUpdatingFrame = false;
  mutable TVxDisplayList FDisplayList;
  // A rebuild was asked for: the list is collected at its next use.
  mutable bool FListStale = false;
  TRect2D FModelRect{0, 0, 0, 0};
  bool FViewPending = false;
  bool FFrameReplaced = false;
  std::vector<std::string> FFrozenLayers;
  struct TFileView {
    TPoint2D Center;
    double Height = 0;
    TRect2D Window;
  };
  std::optional<TFileView> FFileView;
};
