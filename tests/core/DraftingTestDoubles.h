// Small stand-ins for the drafting-aid tests: a segment entity with end,
// mid, intersection and perpendicular points, a command with settable
// drafting permissions, and a layout set up at a known scale.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "LayoutDoubles.h"
#include "VxDrafting.h"
#include "VxEntity.h"
#include "VxOSnap.h"

// A straight segment entity.
class TSnapSeg : public TVxEntity {
 public:
  TSnapSeg(const TPoint2D& A, const TPoint2D& B) : P1(A), P2(B) {
    // The corners are sorted, so a segment drawn right to left or downwards still gets an ordered
    // rectangle. This runs only here: changing P1 or P2 later leaves the old bounds in place.
    SetBounds(
        TRect2D{std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)});
  }
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override {
    auto* Self = const_cast<TSnapSeg*>(this);
    Points = {TVxOSnapPoint{Self, osmEndPoint, P1, -1}, TVxOSnapPoint{Self, osmEndPoint, P2, -1},
              TVxOSnapPoint{Self, osmMidPoint, {(P1.X + P2.X) / 2, (P1.Y + P2.Y) / 2}, -1}};
  }
  void GetGripPoints(TVxGripPointArray& Grips) const override {
    auto* Self = const_cast<TSnapSeg*>(this);
    Grips = {TVxGripPoint{Self, gkPoint, 0, P1, 0}, TVxGripPoint{Self, gkPoint, 1, P2, 0}};
  }
  // Solves P1 + T * D1 = O->P1 + U * D2 by determinants. For (0,0)-(10,0) against (5,-5)-(5,5),
  // Det is 100 and T and U are both 0.5, which gives (5,0). Another kind of entity yields an empty
  // list.
  void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const override {
    Points.clear();
    auto* O = dynamic_cast<const TSnapSeg*>(Other);
    if (!O) return;
    const double DX1 = P2.X - P1.X, DY1 = P2.Y - P1.Y;
    const double DX2 = O->P2.X - O->P1.X, DY2 = O->P2.Y - O->P1.Y;
    const double Det = DX1 * DY2 - DY1 * DX2;
    // Parallel segments, overlapping ones included, and segments of no length have no single
    // crossing; leaving here also keeps Det out of the divisions below.
    if (std::fabs(Det) < 1e-12) return;
    const double T = ((O->P1.X - P1.X) * DY2 - (O->P1.Y - P1.Y) * DX2) / Det;
    const double U = ((O->P1.X - P1.X) * DY1 - (O->P1.Y - P1.Y) * DX1) / Det;
    // Both parameters must lie within 0..1. The small margin keeps a crossing at an end point from
    // being lost to rounding.
    if (T < -1e-9 || T > 1 + 1e-9 || U < -1e-9 || U > 1 + 1e-9) return;
    Points.push_back(TPoint2D{P1.X + T * DX1, P1.Y + T * DY1});
  }
  void GetPerpendicularPoints(const TPoint2D& P, TPoint2DArray& Points) const override {
    Points.clear();
    const double DX = P2.X - P1.X, DY = P2.Y - P1.Y;
    const double L2 = DX * DX + DY * DY;
    if (L2 == 0) return;
    const double T = ((P.X - P1.X) * DX + (P.Y - P1.Y) * DY) / L2;
    // The foot of the perpendicular must fall on the segment itself, ends included. On
    // (0,0)-(10,0) the point (4,3) gives T = 0.4 and the foot (4,0), while (12,3) gives T = 1.2
    // and no point.
    if (T < 0 || T > 1) return;
    Points.push_back(TPoint2D{P1.X + T * DX, P1.Y + T * DY});
  }

  TPoint2D P1, P2;
};

// A command whose drafting permissions are set per test; it records the
// points it receives.
class TDraftAction : public IVxAction {
 public:
  // The factory in DraftActionClass passes no arguments to the constructor, so the settings travel
  // through these statics. They keep their values until the next StartCommand.
  static inline uint32_t NextFlags = 0;
  static inline double NextLastAngle = -1;

  TDraftAction() : Flags(NextFlags), LastAngle(NextLastAngle) {}
  bool Finished() const override { return false; }
  bool Active() const override { return true; }
  void SetActive(bool) override {}
  void Reset() override {}
  bool CommandInput(const std::string&) override { return true; }
  void MouseEvent(TVxLayout*, TVxMouseKind Kind, TMouseButton Button, TShiftState,
                  const TPoint2D& P, const TPoint&) override {
    Events.push_back(TEvent{Kind, Button, P});
  }
  void KeyEvent(TVxLayout*, int32_t, TShiftState, uint16_t) override {}
  void DblClick(TVxLayout*, const TPoint&) override {}
  void Paint(TVxLayout*, TVxCanvas*) override {}
  bool CanPopupMenu() const override { return true; }
  double GetLastAngle() const override { return LastAngle; }
  bool GetDraftingFlag(TVxActionPermission Permission) const override {
    const auto Index = static_cast<int32_t>(Permission);
    // Each permission is the bit at its enum value: Flags 5 grants 0 and 2. The range test comes
    // first because shifting a 32-bit value by a negative count or by 32 and more is undefined.
    return Index >= 0 && Index < 32 && (Flags >> Index) & 1u;
  }

  struct TEvent {
    TVxMouseKind Kind;
    TMouseButton Button;
    TPoint2D Point;
  };
  uint32_t Flags;
  double LastAngle;
  std::vector<TEvent> Events;
};

inline const TVxActionClass& DraftActionClass() {
  // Built on the first call and kept for the whole run, so the address handed to StartAction stays
  // valid.
  static const TVxActionClass Cls = [] {
    TVxActionClass C;
    C.CommandName = "draft";
    C.Create = [](TVxDocument*, TVxLayout*, const std::string&) -> std::unique_ptr<IVxAction> {
      return std::make_unique<TDraftAction>();
    };
    return C;
  }();
  return Cls;
}

// A controllable clock for the object snap's reuse window.
struct TFakeTicks {
  static inline uint32_t Now = 1000;
  TFakeTicks() {
    // Now is static and outlives a fixture, so each test has to start it again from 1000.
    Now = 1000;
    TVxObjectSnap::SetTickSource([] { return Now; });
  }
  ~TFakeTicks() { TVxObjectSnap::SetTickSource(nullptr); }
};

// A document whose model layout shows X -400..400 and Y -300..300 on an
// 800 x 600 panel: one drawing unit per pixel, the origin in the middle.
class TDraftFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLtEntities(Classes);
    Doc = std::make_unique<TVxDocument>();
    Model = Doc->Layouts()->Model();
    Doc->SetDrawPanel(&Panel);
    ShowWindow(-400, 400, -300, 300);
  }
  void TearDown() override {
    // The panel is detached while both it and the document still exist.
    Doc->SetDrawPanel(nullptr);
    Doc.reset();
    // Runs the Qt event loop for at least a millisecond, so that events still queued are handled
    // before the fixture's members go.
    QElapsedTimer T;
    T.start();
    while (T.elapsed() < 1) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  void ShowWindow(double X1, double X2, double Y1, double Y2) {
    Model->GetActiveAxes()->SetView(TVxRange{X1, X2}, TVxRange{Y1, Y2}, Panel.Width, Panel.Height);
  }
  TSnapSeg* AddSeg(const TPoint2D& A, const TPoint2D& B) {
    auto Seg = std::make_unique<TSnapSeg>(A, B);
    TSnapSeg* Raw = Seg.get();
    // AddEntity needs a named pointer of the base type; Raw was taken beforehand because the move
    // empties Seg.
    std::unique_ptr<TVxObject> Obj = std::move(Seg);
    EXPECT_TRUE(Model->AddEntity(Obj));
    return Raw;
  }
  TDraftAction* StartCommand(uint32_t Flags, double LastAngle = -1) {
    // Must precede StartAction, since the command copies both values as it is constructed. The new
    // command is then picked up as the last in the model's list.
    TDraftAction::NextFlags = Flags;
    TDraftAction::NextLastAngle = LastAngle;
    EXPECT_TRUE(Model->StartAction(&DraftActionClass(), ""));
    return static_cast<TDraftAction*>(Model->ActionAt(Model->ActionCount() - 1));
  }
  TPoint Pixel(const TPoint2D& P) const { return Model->GetActiveAxes()->PointToPixel(P); }
  TVxDrafting* Drafting() const { return Model->Drafting(); }
  TVxObjectSnap* OSnap() const { return Model->Drafting()->ObjectSnap(); }

  // Declared ahead of the document, so the fake clock is in place before it is created and until
  // after it is destroyed.
  TFakeTicks Ticks;
  // First, so that it ends last: the doubles stay registered until the
  // document is gone.
  TEntityClassScope Classes;
  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Model = nullptr;
  TLtPanel Panel;
};
