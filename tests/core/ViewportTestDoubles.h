// Small entities for the painting and viewport tests: a box that fills its
// rectangle with one colour, and a rectangle frame that stands in for the
// rectangle entity a viewport uses as its frame.  Also a back buffer with
// pixel checks and a paper layout set up at 2 pixels per millimetre.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

#include "EntityClassScope.h"
#include "VxBitmap.h"
#include "VxBoxDouble.h"
#include "VxCanvas.h"
#include "VxEntity.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxRela2D.h"
#include "VxTestPanel.h"
#include "VxViewport.h"

inline constexpr int32_t PtBoxTypeID = 80;

// Fills its rectangle with Fill (black when drawing everything black): the
// shared box double, painted and plain.
class TPtBox : public TVxBoxDouble {
  Q_GADGET

 public:
  TPtBox() {
    Paints = true;
    Plain = true;
  }
  TPtBox(const TRect2D& R, TColor C) : TVxBoxDouble(R, C) {}
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return PtBoxTypeID; }
};

// The viewport frame: centre, width and height, drawn as a 1-pixel outline
// in its drawing colour; moving it reports a change of the whole.
class TPtFrame : public TVxEntity, public IVxViewPortFrame {
  Q_GADGET

 public:
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidRect; }

  TPoint2D GetFrameCenter() const override { return Center; }
  double GetFrameWidth() const override { return W; }
  double GetFrameHeight() const override { return H; }
  void SetFrameCenter(const TPoint2D& P) override {
    if (IsEqualPoint(P, Center) || !BeforeModify("Center")) return;
    Center = P;
    AfterModify("Center");
    Regenerate();
  }
  void SetFrameWidth(double V) override {
    if (!(V > 0) || !NotEqual(V, W) || !BeforeModify("Width")) return;
    W = V;
    AfterModify("Width");
    Regenerate();
  }
  void SetFrameHeight(double V) override {
    if (!(V > 0) || !NotEqual(V, H) || !BeforeModify("Height")) return;
    H = V;
    AfterModify("Height");
    Regenerate();
  }
  void SetFramePenWidth(float V) override { PenWidth = V; }
  void SetSimpleGrip(bool V) override { SimpleGrip = V; }
  // Never turned nor rounded.
  void MakeFramePlain() override {}

  bool CanEdit(TVxEdit Edit) const override { return Edit == TVxEdit::Move; }
  void DoMove(double DX, double DY) override {
    Center.X += DX;
    Center.Y += DY;
    Regenerate();
  }
  bool DoUpdate(IVxAxes*) override {
    Regenerate();
    return true;
  }
  bool DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double, int32_t Flags) override {
    const TPoint A = Axes->PointToPixel(TPoint2D{Center.X - W / 2, Center.Y + H / 2});
    const TPoint B = Axes->PointToPixel(TPoint2D{Center.X + W / 2, Center.Y - H / 2});
    Canvas->Brush().Color = GetDrawColor(Flags);
    Canvas->FrameRect(TRect{A.X, A.Y, B.X + 1, B.Y + 1});
    return true;
  }
  bool HitTest(const TPoint2D& P) const override {
    const TRect2D R{Center.X - W / 2, Center.Y - H / 2, Center.X + W / 2, Center.Y + H / 2};
    return IsPointInRect(P, R);
  }

  TPoint2D Center{0, 0};
  double W = 0;
  double H = 0;
  float PenWidth = 0;
  bool SimpleGrip = false;

 private:
  void Regenerate() {
    SetBounds(TRect2D{Center.X - W / 2, Center.Y - H / 2, Center.X + W / 2, Center.Y + H / 2});
  }
};

inline void RegisterPaintDoubles(TEntityClassScope& Classes) {
  Classes.Register<TVxEntities>(VxEntitiesTypeID, "TVxEntities");
  Classes.Register<TPtBox>(PtBoxTypeID, "TPtBox");
  Classes.Register<TPtFrame>(tidRect, "TVxRect");
}

inline void RunEvents(int Ms) {
  QElapsedTimer T;
  T.start();
  while (T.elapsed() < Ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A panel of a fixed size that counts its repaints and records the
// rectangles it is asked to repaint; it keeps no cursor or tabs.
struct TPtPanel : TVxTestPanel {
  TPtPanel() {
    KeepsRects = true;
    Bare = true;
  }
};

// The RGB part of a back-buffer pixel, as a colour.
inline TColor PixelColor(const TVxBitmap& Bmp, int32_t X, int32_t Y) {
  return FromColor32(Bmp.GetPixel(X, Y));
}
inline TColor RGBOf(TColor C) { return FromColor32(Color32(C)); }

// A document with its model and first paper layout shown in an 800 x 600
// panel.  The paper view shows (-20, -20) to (380, 280) at 2 pixels per
// millimetre, so the A4 landscape paper covers pixels (40, 140) to
// (634, 560).  The paper's viewport is centred at (148.5, 105) with 100 x 50
// mm (pixels 237..437 by 300..400) and shows the model from (0, 0) to
// (100, 50) at 2 pixels per unit.
class TPaperScene {
 public:
  TPaperScene() {
    RegisterPaintDoubles(Classes);
    Doc = std::make_unique<TVxDocument>();
    Model = Doc->Layouts()->Model();
    Paper = Doc->Layouts()->GetItem(1);
    Doc->SetDrawPanel(&Panel);
    Doc->Layouts()->SetActive(Paper);
    Paper->Axes()->SetViewRect(TRect2D{-20, -20, 380, 280}, 0, 0, 800, 600);
    VP = Paper->GetViewPort();
    VP->SetCenterAndSize(TPoint2D{148.5, 105}, 100, 50);
    VP->FitViewToRect(TRect2D{0, 0, 100, 50});
    Bmp.SetSize(800, 600);
    Bmp.Clear(Color32(clFuchsia));
  }
  ~TPaperScene() {
    Doc->SetDrawPanel(nullptr);
    Doc.reset();
    RunEvents(1);
  }
  TVxEntities* ModelList() const { return static_cast<TVxEntities*>(Model->GetEntities()); }
  TVxEntities* PaperList() const { return static_cast<TVxEntities*>(Paper->GetEntities()); }
  TPtBox* AddBox(TVxEntities* List, const TRect2D& R, TColor C) {
    auto B = std::make_unique<TPtBox>(R, C);
    TPtBox* Raw = B.get();
    List->Add(std::move(B));
    return Raw;
  }

  TPtPanel Panel;
  // First, so that it ends last: the doubles stay registered until the
  // document is gone.
  TEntityClassScope Classes;
  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Model = nullptr;
  TVxLayout* Paper = nullptr;
  TVxViewPort* VP = nullptr;
  TVxBitmap Bmp;
};
