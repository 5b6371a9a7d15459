/*
 * Keeps a rectangle of the paper layout through which the model is seen, as a centre, a width and
 * a height in paper units. A frame entity mirrors that rectangle: the setters push their values
 * into it through UpdateFrame, and the user's edits of it come back through FrameChanged. The
 * viewport's own axes map the model to the pixels the frame covers; FitView places them there and
 * UpdateModelRect then works out which part of the model shows. The entities in that part are
 * collected only when the display list is next asked for after RebuildDisplayList marked it stale,
 * and Paint draws from that list.
 */
#include "VxViewport.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "VxBitmap.h"
#include "VxCanvas.h"
#include "VxDocument.h"
#include "VxStrings.h"
#include "VxEntity.h"
#include "VxEntityList.h"
#include "VxError.h"
#include "VxLayout.h"
#include "VxHeldValues.h"
#include "VxPaintFrame.h"
#include "VxReadContext.h"
#include "VxRela2D.h"
#include "VxUndo.h"
#include "tables/VxLayers.h"
#include "util/VxGeoText.h"
#include "util/VxNumbers.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

namespace {

// Answers null for a null object as well as for one of another class, so callers may pass
// FFrame.get() without checking that the frame exists.
TVxEntity* AsEntity(TVxObject* Obj) { return dynamic_cast<TVxEntity*>(Obj); }

// The clip in force on a canvas, narrowed for a while and put back exactly
// as it was: a canvas that had no clip gets none again (not some large
// rectangle that would cut off later drawing).  On a back buffer the
// bitmap's own clip rectangle, which its one-pixel line rasteriser obeys, is
// narrowed and restored alongside the painter's clip.
class TClipScope {
 public:
  // Narrows by intersection: an old clip of 0 to 100 and an R of 50 to 200 leave 50 to 100. The
  // bitmap's old state is read before SetClipRect overwrites it, since the destructor restores
  // from it.
  TClipScope(TVxCanvas* Canvas, const TRect& R) {
    FCanvas = Canvas;
    FCanvas->PushClipRect(R);
    if (auto* C32 = dynamic_cast<TVxCanvas32*>(Canvas)) FBitmap = C32->Bitmap();
    if (FBitmap) {
      FHadBitmapClip = FBitmap->Clipping();
      FBitmapClip = FBitmap->ClipRect();
      const TRect& Old = FBitmapClip;
      FBitmap->SetClipRect(TRect{std::max(Old.Left, R.Left), std::max(Old.Top, R.Top),
                                 std::min(Old.Right, R.Right), std::min(Old.Bottom, R.Bottom)});
    }
  }
  ~TClipScope() {
    FCanvas->PopClip();
    if (FBitmap) {
      if (FHadBitmapClip)
        FBitmap->SetClipRect(FBitmapClip);
      else
        FBitmap->ResetClipRect();
    }
  }
  // A copy would pop the canvas clip a second time.
  TClipScope(const TClipScope&) = delete;
  TClipScope& operator=(const TClipScope&) = delete;

 private:
  TVxCanvas* FCanvas = nullptr;
  TVxBitmap* FBitmap = nullptr;
  bool FHadBitmapClip = false;
  TRect FBitmapClip;
};

// Surrounding blanks and case do not matter. Any text other than true or false counts as missing,
// so "1" gives Default.
bool XmlBool(const TVxXmlNode* Node, const char* Name, bool Default) {
  if (!Node->HasAttribute(Name)) return Default;
  const std::string V = vxtext::Lower(vxtext::Trim(Node->GetAttribute(Name)));
  if (V == "true") return true;
  if (V == "false") return false;
  return Default;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TVxViewPort::TVxViewPort() : FAxes(std::make_unique<TVxAxes>()) {
  FAxes->SetOwner(this);
  // The handlers are looked up at each call, not bound here, so they may be set or replaced after
  // construction.
  FAxes->OnChanging = [this](TVxObject* Sender) {
    if (OnAxesChanging) OnAxesChanging(Sender);
  };
  FAxes->OnChanged = [this](TVxObject* Sender) {
    if (OnAxesChanged) OnAxesChanged(Sender);
  };
  CreateFrame();
}

// The members are destroyed after this body runs. With the handlers cleared, a change the axes or
// the frame report while they go cannot reach the viewport's listeners or FrameChanged.
TVxViewPort::~TVxViewPort() {
  OnAxesChanging = nullptr;
  OnAxesChanged = nullptr;
  OnBoundsChanged = nullptr;
  if (FFrame) FFrame->OnChanged() = nullptr;
}

// FFrame and FFrameIntf are set together or both stay null. UpdateFrame relies on this: it tests
// only the entity and then uses the interface.
void TVxViewPort::CreateFrame() {
  std::unique_ptr<TVxObject> F = CreateEntityByTypeID(tidRect, nullptr, false);
  auto* Intf = dynamic_cast<IVxViewPortFrame*>(F.get());
  if (!Intf || !AsEntity(F.get())) return;
  FFrame = std::move(F);
  // Points into the object FFrame owns; moving the unique_ptr leaves the object at its address, so
  // the pointer got before the move stays good.
  FFrameIntf = Intf;
  FFrame->SetOwner(this);
  // A black solid outline whatever the layer says.
  TVxEntity* E = AsEntity(FFrame.get());
  E->Color()->SetColorType(ctTrueColor);
  E->Color()->SetTrueColor(clBlack);
  E->Color()->SetByKind(bkNone);
  E->SetUsePenStyle(true);
  E->SetPenStyle(psSolid);
  FFrameIntf->SetFramePenWidth(1);
  FFrameIntf->SetSimpleGrip(true);
  // Connected last, so that the settings above are not taken for edits of the frame.
  FFrame->OnChanged() = [this](TVxObject*, const std::string& PropName) { FrameChanged(PropName); };
}

// ---------------------------------------------------------------------------
// Neighbours

TVxLayout* TVxViewPort::GetLayout() const { return dynamic_cast<TVxLayout*>(Owner()); }

TVxAxes* TVxViewPort::GetPaperAxes() const {
  TVxLayout* L = GetLayout();
  return L ? L->Axes() : nullptr;
}

// Null as soon as one link of the chain is absent: the document, its model layout or that layout's
// active entities.
TVxObject* TVxViewPort::GetModelEntities() const {
  TVxDocument* Doc = GetDocument();
  if (!Doc) return nullptr;
  auto* Model = Doc->GetModelLayout();
  return Model ? Model->GetActiveEntities() : nullptr;
}

// ---------------------------------------------------------------------------
// Geometry

bool TVxViewPort::IsValid() const { return NotEqual(FWidth, 0.0) || NotEqual(FHeight, 0.0); }

// The sizes are taken without sign, so the corners come out in order: centre (10, 5), width -4 and
// height 2 give (8, 4) to (12, 6).
TRect2D TVxViewPort::GetBoundsRect() const {
  const double HW = std::fabs(FWidth) / 2, HH = std::fabs(FHeight) / 2;
  return TRect2D{FCenter.X - HW, FCenter.Y - HH, FCenter.X + HW, FCenter.Y + HH};
}

// A centre equal in both coordinates leaves before BeforeModify, so that no change is announced.
// BeforeModify may also refuse, and then nothing is touched.
void TVxViewPort::SetCenter(const TPoint2D& P) {
  if (!NotEqual(P.X, FCenter.X) && !NotEqual(P.Y, FCenter.Y)) return;
  if (!BeforeModify("Center")) return;
  FCenter = P;
  AfterModify("Center");
  UpdateFrame();
}

void TVxViewPort::SetWidth(double Value) {
  if (!NotEqual(Value, FWidth) || !BeforeModify("Width")) return;
  FWidth = Value;
  AfterModify("Width");
  UpdateFrame();
}

void TVxViewPort::SetHeight(double Value) {
  if (!NotEqual(Value, FHeight) || !BeforeModify("Height")) return;
  FHeight = Value;
  AfterModify("Height");
  UpdateFrame();
}

void TVxViewPort::SetBoundsRect(const TRect2D& Rect) {
  if (!BeforeModify("Bounds")) return;
  AssignBoundsRect(Rect);
  AfterModify("Bounds");
}

// Takes the corners in either order: (10, 0) and (2, 6) give centre (6, 3), width 8 and height 6.
// It announces no change; SetBoundsRect wraps it in BeforeModify and AfterModify, so the three
// fields change as one step.
void TVxViewPort::AssignBoundsRect(const TRect2D& Rect) {
  FCenter = TPoint2D{(Rect.X1 + Rect.X2) / 2, (Rect.Y1 + Rect.Y2) / 2};
  FWidth = std::fabs(Rect.X2 - Rect.X1);
  FHeight = std::fabs(Rect.Y2 - Rect.Y1);
  UpdateFrame();
}

// Sets the three values without BeforeModify or AfterModify, and keeps the sign of the sizes.
void TVxViewPort::SetCenterAndSize(const TPoint2D& ACenter, double AWidth, double AHeight) {
  FCenter = ACenter;
  FWidth = AWidth;
  FHeight = AHeight;
  UpdateFrame();
}

std::string TVxViewPort::GetBounds() const {
  const TRect2D R = GetBoundsRect();
  return Point2DToStr(TPoint2D{R.X1, R.Y1}) + ";" + Point2DToStr(TPoint2D{R.X2, R.Y2});
}

// Reads the form GetBounds writes, two points parted by a semicolon. Text without one is ignored,
// and no change is announced.
void TVxViewPort::SetBounds(const std::string& Text) {
  const size_t P = Text.find(';');
  if (P == std::string::npos) return;
  const TPoint2D A = StrToPoint2D(std::string_view(Text).substr(0, P));
  const TPoint2D B = StrToPoint2D(std::string_view(Text).substr(P + 1));
  AssignBoundsRect(TRect2D{A.X, A.Y, B.X, B.Y});
}

// FUpdatingFrame stays up until EndUpdate has returned, so that a change reported while the update
// closes is still known as the viewport's own. Both ways out lower it; left up after an error, it
// would make FrameChanged ignore every later edit.
void TVxViewPort::UpdateFrame() {
  TVxEntity* E = AsEntity(FFrame.get());
  if (!E) return;
  FUpdatingFrame = true;
  E->BeginUpdate();
  try {
    FFrameIntf->SetFrameCenter(FCenter);
    FFrameIntf->SetFrameWidth(FWidth);
    FFrameIntf->SetFrameHeight(FHeight);
    FFrameIntf->MakeFramePlain();
  } catch (...) {
    E->EndUpdate();
    FUpdatingFrame = false;
    throw;
  }
  E->EndUpdate();
  FUpdatingFrame = false;
}

void TVxViewPort::FrameChanged(const std::string& PropName) {
  // The viewport's own updates of the frame are not reported back.
  if (FUpdatingFrame || !FFrameIntf) return;
  // Its pen, colour and the like are the frame's own.
  static const char* const Shape[] = {"Rotation", "CornerR", "Chamfer"};
  // An empty name stands for a change of the frame as a whole, so it is handled like a move.
  const bool Moved = PropName.empty() || PropName == "Center" || PropName == "CenterX" ||
                     PropName == "CenterY" || PropName == "Width" || PropName == "Height";
  if (!Moved) {
    // The viewport stays a plain upright rectangle, so a turn, rounding or chamfer is undone by
    // writing the frame anew.
    if (std::find(std::begin(Shape), std::end(Shape), PropName) != std::end(Shape)) UpdateFrame();
    return;
  }
  // A turned frame moves the viewport's centre alone.
  const TPoint2D C = FFrameIntf->GetFrameCenter();
  const double W = FFrameIntf->GetFrameWidth(), H = FFrameIntf->GetFrameHeight();
  // When nothing moved or the change is refused, the frame is put back to the viewport's values;
  // otherwise the two would differ. BeforeModify is asked while the fields still hold the old
  // values.
  if ((C.X == FCenter.X && C.Y == FCenter.Y && W == FWidth && H == FHeight) ||
      !BeforeModify(std::string())) {
    UpdateFrame();
    return;
  }
  FCenter = C;
  FWidth = W;
  FHeight = H;
  UpdateFrame();
  if (OnBoundsChanged) OnBoundsChanged(this);
  AfterModify(std::string());
}

// Run after a replay has loaded older values. FitView without a rectangle passes the axes only the
// frame's new place and size, and so brings the model rectangle up to date before the list is
// marked for collecting against it.
void TVxViewPort::ImageRestored() {
  FitView(nullptr);
  if (FVisible)
    RebuildDisplayList();
  else
    ClearDisplayList();
  if (TVxLayout* L = GetLayout()) L->Invalidate();
}

// ---------------------------------------------------------------------------
// State

void TVxViewPort::SetActive(bool Value) {
  // Being active is a state of display, not a change of the document: it skips BeforeModify and
  // shows only as a thicker frame pen.
  if (Value == FActive) return;
  FActive = Value;
  if (FFrameIntf) FFrameIntf->SetFramePenWidth(Value ? 3.0f : 1.0f);
}

void TVxViewPort::SetVisible(bool Value) {
  if (Value == FVisible || !BeforeModify("Visible")) return;
  // Must come before RebuildDisplayList, which does nothing for a hidden viewport.
  FVisible = Value;
  if (TVxEntity* E = AsEntity(FFrame.get())) E->SetVisible(Value);
  if (Value)
    RebuildDisplayList();
  else
    ClearDisplayList();
  AfterModify("Visible");
  if (TVxLayout* L = GetLayout()) L->Invalidate();
}

// ---------------------------------------------------------------------------
// View

TRect TVxViewPort::FramePixelRect() const {
  TVxAxes* P = GetPaperAxes();
  if (!P) return TRect{0, 0, 0, 0};
  return P->WorldToPixelRect(TRect2D{FCenter.X - FWidth / 2, FCenter.Y - FHeight / 2,
                                     FCenter.X + FWidth / 2, FCenter.Y + FHeight / 2});
}

// With Rect the axes are made to show that part of the model; without it they are only told the
// frame's new place and size. A frame 200 wide at 2 pixels per paper unit asks for a view 400
// pixels wide.
bool TVxViewPort::FitView(const TRect2D* Rect) {
  TVxAxes* P = GetPaperAxes();
  if (!P) return false;
  const double Left = P->XToPixelF(FCenter.X - FWidth / 2);
  const double Top = P->YToPixelF(FCenter.Y + FHeight / 2);
  const double PixelWidth = P->XPixelPerValue() * FWidth;
  const double PixelHeight = P->YPixelPerValue() * FHeight;
  // Written as a negated test so that a NaN is refused along with zero and negative sizes.
  if (!(PixelWidth > 0) || !(PixelHeight > 0)) return false;
  bool Ok;
  if (Rect) {
    FAxes->SetScale(100);
    Ok = FAxes->SetViewRect(*Rect, Left, -Top, PixelWidth, PixelHeight);
  } else {
    Ok = FAxes->SetViewSize(Left, -Top, PixelWidth, PixelHeight);
  }
  if (Ok) {
    // Has to follow the change of the axes, because it converts through them. Only an explicit
    // Rect settles a pending view.
    UpdateModelRect();
    if (Rect) FViewPending = false;
  }
  return Ok;
}

// Tries a frame without changing anything: its edges must stay finite in paper pixels and in the
// model under the present axes. The differences are tested too, since two finite edges can lie too
// far apart: 1e308 less -1e308 is infinite. Without paper axes there is nothing to convert and the
// answer is true.
bool TVxViewPort::FrameViewFits(const TPoint2D& Center, double Width, double Height) const {
  TVxAxes* P = GetPaperAxes();
  if (!P) return true;
  const double L = P->XToPixelF(Center.X - Width / 2), R = P->XToPixelF(Center.X + Width / 2);
  const double B = P->YToPixelF(Center.Y - Height / 2), T = P->YToPixelF(Center.Y + Height / 2);
  const double X1 = FAxes->PixelToX(L), X2 = FAxes->PixelToX(R);
  const double Y1 = FAxes->PixelToY(B), Y2 = FAxes->PixelToY(T);
  for (double V : {L, R, B, T, R - L, T - B, X1, X2, Y1, Y2, X2 - X1, Y2 - Y1,
                   P->XPixelPerValue() * Width, P->YPixelPerValue() * Height})
    if (!std::isfinite(V)) return false;
  return true;
}

TRect2D TVxViewPort::ViewWindow() const {
  return TRect2D{FAxes->XMin(), FAxes->YMin(), FAxes->XMax(), FAxes->YMax()};
}

// Keeps the view together with the window the axes show now; FileView compares against that window
// later.
void TVxViewPort::KeepFileView(const TPoint2D& ViewCenter, double ViewHeight) {
  FFileView = TFileView{ViewCenter, ViewHeight, ViewWindow()};
}

// Gives the kept view back only while the axes still show the window it was kept with; otherwise
// the arguments stay untouched. For a window 1000 by 500 the tolerance is 1e-6.
bool TVxViewPort::FileView(TPoint2D& ViewCenter, double& ViewHeight) const {
  if (!FFileView) return false;
  const TRect2D Now = ViewWindow(), &Then = FFileView->Window;
  // The rounding of a window worked out again: far below a pixel of it.
  const double Eps = 1e-9 * std::max(std::fabs(Then.X2 - Then.X1), std::fabs(Then.Y2 - Then.Y1));
  // The negation makes a NaN in either window count as moved.
  if (!(std::fabs(Now.X1 - Then.X1) <= Eps && std::fabs(Now.X2 - Then.X2) <= Eps &&
        std::fabs(Now.Y1 - Then.Y1) <= Eps && std::fabs(Now.Y2 - Then.Y2) <= Eps))
    return false;
  ViewCenter = FFileView->Center;
  ViewHeight = FFileView->Height;
  return true;
}

// The names are applied while the display list is collected, so a list already collected follows
// them only after RebuildDisplayList.
void TVxViewPort::SetFrozenLayers(std::vector<std::string> Names) {
  FFrozenLayers = std::move(Names);
}

bool TVxViewPort::IsLayerFrozen(const std::string& Name) const {
  for (const std::string& N : FFrozenLayers)
    if (vxtext::SameText(N, Name)) return true;
  return false;
}

// Takes the frame's edges to pixels through the paper axes and from there to the model through the
// viewport's own. It must run again after either the frame or the axes change; without paper axes
// the old rectangle stays.
bool TVxViewPort::UpdateModelRect() {
  TVxAxes* P = GetPaperAxes();
  if (!P) return false;
  const double L = P->XToPixelF(FCenter.X - FWidth / 2);
  const double R = P->XToPixelF(FCenter.X + FWidth / 2);
  const double B = P->YToPixelF(FCenter.Y - FHeight / 2);
  const double T = P->YToPixelF(FCenter.Y + FHeight / 2);
  FModelRect =
      TRect2D{FAxes->PixelToX(L), FAxes->PixelToY(B), FAxes->PixelToX(R), FAxes->PixelToY(T)};
  return true;
}

// Collects nothing itself, so several calls before the next paint cost one collection. False, with
// the old list left alone, when the viewport is hidden or there is no model list.
bool TVxViewPort::RebuildDisplayList() {
  if (!FVisible || !dynamic_cast<IVxEntityList*>(GetModelEntities())) return false;
  // What the old list held may go before the list is next used.
  TVxDisplayList().swap(FDisplayList);
  FListStale = true;
  return true;
}

const TVxDisplayList& TVxViewPort::GetDisplayList() const {
  CollectIfStale();
  return FDisplayList;
}

// Leaves the list empty and not stale, so that nothing is collected until RebuildDisplayList is
// called.
void TVxViewPort::ClearDisplayList() {
  FDisplayList.clear();
  FListStale = false;
}

void TVxViewPort::CollectIfStale() const {
  if (!FListStale) return;
  // Lowered before collecting, so that asking for the list during the collection does not start
  // another one.
  FListStale = false;
  TVxObject* List = FVisible ? GetModelEntities() : nullptr;
  if (!dynamic_cast<IVxEntityList*>(List)) return;
  // A scope object, so that FRebuilding drops again even when the collection raises.
  struct TFlag {
    bool& F;
    explicit TFlag(bool& AF) : F(AF) { F = true; }
    ~TFlag() { F = false; }
  } Rebuilding(FRebuilding);
  CollectShownEntities(List, FModelRect, FDisplayList);
  if (!FFrozenLayers.empty())
    std::erase_if(FDisplayList, [this](IVxDisplayEntity* Obj) {
      // An entry without an entity or a layer cannot be frozen and stays in the list.
      const TVxEntity* E = Obj->DisplayedEntity();
      return E && E->Layer() && IsLayerFrozen(E->Layer()->Name());
    });
}

bool TVxViewPort::Paint(TVxCanvas* Canvas, int32_t Flags, bool NoClip, double Scale) {
  if (!FVisible || !Canvas || !GetPaperAxes()) return false;
  // Declared before the paint frame, so it is destroyed after it: the clip is put back last, on an
  // error too.
  std::optional<TClipScope> Clip;
  if (!NoClip) Clip.emplace(Canvas, FramePixelRect());
  const TVxPaintFrame Frame(Canvas, FAxes.get());
  const TVxPaintFrameScope FrameScope(Frame);
  for (IVxDisplayEntity* Obj : GetDisplayList()) {
    TVxEntity* E = Obj->DisplayedEntity();
    // Selected entities are left out here; the active viewport draws the layout's selection after
    // this loop, on top of the rest.
    if (E && !E->IsSelected()) E->Draw(Canvas, FAxes.get(), Scale, Flags);
  }
  if (FActive)
    if (TVxLayout* L = GetLayout())
      for (TVxEntity* E : L->GetSelectedList()) E->Draw(Canvas, FAxes.get(), Scale, Flags);
  return true;
}

// ---------------------------------------------------------------------------
// TVxObject

void TVxViewPort::DocumentChanged(TVxDocument* ADocument, bool) {
  // The frame and the axes belong to the viewport alone, so it has to pass the document on to
  // them.
  if (FFrame) FFrame->SetDocument(ADocument, false);
  FAxes->SetDocument(ADocument, false);
}

void TVxViewPort::CopyFrom(const TVxObject* Source) {
  const auto* S = dynamic_cast<const TVxViewPort*>(Source);
  if (!S) return;
  FAxes->Assign(S->FAxes.get());
  FCenter = S->FCenter;
  FWidth = S->FWidth;
  FHeight = S->FHeight;
  FVisible = S->FVisible;
  FModelRect = S->FModelRect;
  FViewPending = S->FViewPending;
  FFrozenLayers = S->FFrozenLayers;
  FFileView = S->FFileView;
  if (FFrame && S->FFrame) {
    // Assigning the frame changes its properties; without the flag FrameChanged would take that
    // for an edit by the user.
    FUpdatingFrame = true;
    FFrame->Assign(S->FFrame.get());
    FUpdatingFrame = false;
  }
  if (TVxEntity* E = AsEntity(FFrame.get())) E->SetVisible(FVisible);
  RebuildDisplayList();
}

// LoadFromStream reads these values back by position, so any change of order or type has to be
// made in both.
void TVxViewPort::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  FAxes->SaveToStream(Stream);
  StreamWriteDouble(Stream, FCenter.X);
  StreamWriteDouble(Stream, FCenter.Y);
  StreamWriteDouble(Stream, FWidth);
  StreamWriteDouble(Stream, FHeight);
  StreamWriteBoolean(Stream, FVisible);
}

void TVxViewPort::LoadFromStream(TStream& Stream) {
  TVxObject::LoadFromStream(Stream);
  FAxes->LoadFromStream(Stream);
  // A frame value past the range is replaced and the frame placed on its
  // paper again once the drawing is read (TakeFrameReplaced).
  TVxReadContext* const Context = Stream.ReadContext();
  // The count before the three reads is compared with the count after them: 3 before and 4 after
  // means that one of the frame's own values was replaced. Replacements made while the axes were
  // read are already in the first count and do not matter.
  const int64_t Replaced = Context ? Context->Replaced() : 0;
  FCenter = VxReadHeldPoint(Stream);
  FWidth = VxReadHeldDouble(Stream, 0);
  FHeight = VxReadHeldDouble(Stream, 0);
  FFrameReplaced = Context && Context->Replaced() != Replaced;
  FVisible = StreamReadBoolean(Stream);
  if (TVxEntity* E = AsEntity(FFrame.get())) E->SetVisible(FVisible);
  FViewPending = false;
  // Both need the values just read, and the model rectangle also needs the axes loaded above.
  UpdateFrame();
  UpdateModelRect();
  // Only a replayed undo or redo refits the view and marks the list here; an ordinary load leaves
  // that to its caller.
  if (TVxDocument* Doc = GetDocument(); Doc && Doc->UndoRedo() && Doc->UndoRedo()->IsReplaying())
    ImageRestored();
}

void TVxViewPort::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name);
  FAxes->SaveToXml(Node->AddChild(), "Axes");
  Node->SetAttribute("Center", Point2DToStr(FCenter));
  Node->SetAttribute("Width", RealToText(FWidth));
  Node->SetAttribute("Height", RealToText(FHeight));
  Node->SetAttribute("Visible", FVisible ? "True" : "False");
  // The node is written only when there are names; LoadFromXml takes its absence as no frozen
  // layers.
  if (!FFrozenLayers.empty()) {
    TVxXmlNode* Frozen = Node->AddChild();
    Frozen->SetName("FrozenLayers");
    for (const std::string& N : FFrozenLayers) {
      TVxXmlNode* L = Frozen->AddChild();
      L->SetName("Layer");
      L->SetAttribute("Name", N);
    }
  }
}

void TVxViewPort::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxObject::LoadFromXml(Node);
  if (TVxXmlNode* A = Node->GetChildByName("Axes")) FAxes->LoadFromXml(A);
  TVxReadContext* const Context = Node->ReadContext();
  const int64_t Replaced = Context ? Context->Replaced() : 0;
  FCenter = VxHeldPointAttr(Node, "Center", FCenter);
  FWidth = VxHeldAttr(Node, "Width", 0);
  FHeight = VxHeldAttr(Node, "Height", 0);
  // The same comparison of counts as in LoadFromStream, around the frame's three attributes alone.
  FFrameReplaced = Context && Context->Replaced() != Replaced;
  FVisible = XmlBool(Node, "Visible", true);
  // Cleared first, so that names from before the load do not survive. Children without a Name are
  // skipped.
  FFrozenLayers.clear();
  if (TVxXmlNode* Frozen = Node->GetChildByName("FrozenLayers"))
    for (int32_t I = 0; I < Frozen->GetChildCount(); ++I)
      if (TVxXmlNode* L = Frozen->GetChild(I); L && L->HasAttribute("Name"))
        FFrozenLayers.push_back(L->GetAttribute("Name"));
  if (TVxEntity* E = AsEntity(FFrame.get())) E->SetVisible(FVisible);
  FViewPending = false;
  UpdateFrame();
  UpdateModelRect();
}
