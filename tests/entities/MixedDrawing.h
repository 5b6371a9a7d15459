// A drawing of many lines of mixed colours (true, index, by layer), line
// types, line weights (shown), pen widths and pen styles, with circles,
// dimensions, texts, hatches, leaders, tolerances and inserts, a hidden
// layer and a selection among them, shown in a panel whose back
// buffer the layout paints; and a fingerprint of the pixels it paints.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "VxBitmap.h"
#include "VxBlocks.h"
#include "VxCanvas.h"
#include "VxCircle.h"
#include "VxDimAligned.h"
#include "VxDimOrdinate.h"
#include "VxDimRadial.h"
#include "VxDimRotated.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxHatch.h"
#include "VxInsert.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLeader.h"
#include "VxLine.h"
#include "VxText.h"
#include "VxTolerance.h"
#include "VxPanelIntf.h"
#include "VxTestPanel.h"

namespace vxmixed {

constexpr int32_t W = 640;
constexpr int32_t H = 480;

// A panel without a window: its whole back buffer is repainted on request.
// With Scrolls it moves its pixels when the drawing moves, as the window's
// panel does, and repaints what that leaves (PaintStale).
class TPanel : public TVxTestPanel {
 public:
  TPanel() {
    Width = W;
    Height = H;
    Bare = true;
    Buffer.SetSize(W, H);
  }

  // The panel's repaint: cleared, then the document paints.
  void Paint() {
    Buffer.Clear(Color32(clBlack));
    if (Callbacks.OnPaint) Callbacks.OnPaint(this, Buffer.GetCanvas());
  }

  bool ScrollPanel(int32_t DX, int32_t DY, const std::vector<TRect>& P) override {
    if (!Scrolls) return false;
    ++Scrolled;
    Buffer.Scroll(DX, DY);
    Parts.insert(Parts.end(), P.begin(), P.end());
    return true;
  }

  // The repaint of a window: all of it after a repaint of the whole was
  // asked for, else the parts scrolls left, each on its own.
  void PaintStale() {
    if (Invalidates != Seen) {
      Seen = Invalidates;
      Parts.clear();
      ++WholePaints;
      Paint();
      return;
    }
    TVxCanvas32* C = Buffer.GetCanvas();
    for (const TRect& R : Parts) {
      Buffer.RepaintPart(R, VxPartReach, Color32(clBlack), [&] {
        C->SetClipRect(Buffer.ClipRect());
        if (Callbacks.OnPaint) Callbacks.OnPaint(this, C);
      });
      C->ResetClip();
      ++PartPaints;
    }
    Parts.clear();
  }

  TVxBitmap Buffer;
  bool Scrolls = false;
  int Scrolled = 0;
  int Seen = 0;
  int WholePaints = 0;
  int PartPaints = 0;
  std::vector<TRect> Parts;
};

// FNV-1a over the pixel values.
inline uint64_t Fingerprint(const TVxBitmap& B) {
  uint64_t F = 1469598103934665603ull;
  const TColor32* P = B.Bits();
  for (size_t I = 0, N = size_t(B.Width()) * size_t(B.Height()); I < N; ++I) {
    F ^= P[I];
    F *= 1099511628211ull;
  }
  return F;
}

// The kinds of entity MakeAnnotation makes: all those that draw, pick and
// snap through entities or points they make when asked.
inline constexpr int32_t AnnotationKinds = 11;

// An entity of kind Kind (0 .. AnnotationKinds - 1) about At, a few tens of
// units wide: a rotated, aligned, radial or ordinate dimension, a Latin or
// a Chinese text, a pattern or a solid hatch, a leader, a tolerance frame,
// or an insert of Block.
inline std::unique_ptr<TVxEntity> MakeAnnotation(TVxDocument* Doc, TVxBlock* Block, int32_t Kind,
                                                 TPoint2D At) {
  const double X = At.X, Y = At.Y;
  switch (Kind) {
    case 0: {
      auto D = CreateEntity<TVxDimRotated>(Doc, false);
      D->SetExtLinePoint(0, {X, Y});
      D->SetExtLinePoint(1, {X + 40, Y + 10});
      D->SetTextPoint({X + 20, Y + 25});
      return D;
    }
    case 1: {
      auto D = CreateEntity<TVxDimAligned>(Doc, false);
      D->SetExtLinePoint(0, {X, Y});
      D->SetExtLinePoint(1, {X + 30, Y + 30});
      D->SetTextPoint({X + 5, Y + 25});
      return D;
    }
    case 2: {
      auto D = CreateEntity<TVxDimRadial>(Doc, false);
      D->SetCenter({X, Y});
      D->SetChordPoint({X + 20, Y + 15});
      return D;
    }
    case 3: {
      auto D = CreateEntity<TVxDimOrdinate>(Doc, false);
      D->SetOriginPoint({X - 10, Y - 10});
      D->SetDefinitionPoint({X, Y});
      D->SetLeaderEndPoint({X + 15, Y + 30});
      return D;
    }
    case 4:
    case 5: {
      auto T = CreateEntity<TVxText>(Doc, false);
      T->SetContents(Kind == 4 ? "Panel 24V" : "配电箱");
      T->SetPosition({X, Y});
      T->SetHeight(12);
      T->SetRotation(Kind == 4 ? 0 : 30);
      return T;
    }
    case 6:
    case 7: {
      auto H = CreateEntity<TVxHatch>(Doc, false);
      TVertexes2D V;
      for (const TPoint2D& P : {TPoint2D{X, Y}, TPoint2D{X + 40, Y}, TPoint2D{X + 40, Y + 30},
                                TPoint2D{X, Y + 30}, TPoint2D{X, Y}})
        V.push_back(TVertex2D{P, 0});
      TCurve2D Loop;
      Loop.Kind = ckVertexes;
      Loop.Data = V;
      H->AddLoop(TCurve2DArray{Loop});
      H->SetPatternName(Kind == 6 ? "ANSI31" : "SOLID");
      H->SetHatchScale(4);
      H->Color()->SetIndexColor(Kind == 6 ? 4 : 5);
      return H;
    }
    case 8: {
      auto L = CreateEntity<TVxLeader>(Doc, false);
      L->SetPoints({{X, Y}, {X + 15, Y + 20}, {X + 35, Y + 20}});
      return L;
    }
    case 9: {
      auto T = CreateEntity<TVxTolerance>(Doc, false);
      T->SetContents("{\\Fgdt;a}%%v0.1%%v%%vA");
      T->SetTextHeight(6);
      T->SetPosition({X, Y});
      return T;
    }
    default: {
      auto I = CreateEntity<TVxInsert>(Doc, false);
      I->SetBlock(Block);
      I->SetPosition({X, Y});
      I->SetRotation(15);
      return I;
    }
  }
}

// A block of two lines and a circle, for the inserts of MakeAnnotation.
inline TVxBlock* AddMarkBlock(TVxDocument* Doc) {
  auto B = std::make_unique<TVxBlock>();
  B->SetName("Mark");
  TVxBlock* Block = B.get();
  Doc->Blocks()->Add(B);
  for (const TSegment2D& S : {TSegment2D{{0, 0}, {30, 0}}, TSegment2D{{0, 0}, {0, 20}}}) {
    auto L = CreateEntity<TVxLine>(Doc, false);
    L->SetXData(S);
    Block->Entities()->Add(std::move(L));
  }
  auto C = CreateEntity<TVxCircle>(Doc, false);
  C->SetXData(TCircle2D{{15, 10}, 6});
  Block->Entities()->Add(std::move(C));
  return Block;
}

struct TDrawing {
  // Count lines over 640 x 480 units (one pixel per unit at full view).
  explicit TDrawing(int32_t Count) {
    Doc = std::make_unique<TVxDocument>();
    Doc->SetDrawPanel(&Panel);
    TVxLayout* M = Model();
    M->GetActiveAxes()->SetView(TVxRange{0, W}, TVxRange{0, H}, W, H, 0, 0);
    M->SetLwtDisp(true);
    auto Green = std::make_unique<TVxLayer>();
    Green->SetName("Green");
    TVxLayer* GreenLayer = Doc->Layers()->Add(std::move(Green));
    GreenLayer->Color()->SetIndexColor(3);
    auto Hidden = std::make_unique<TVxLayer>();
    Hidden->SetName("Hidden");
    TVxLayer* HiddenLayer = Doc->Layers()->Add(std::move(Hidden));
    HiddenLayer->SetVisible(false);
    TVxLineType Dashed;
    Dashed.SetValue(TSingleDynArray{12.0f, -6.0f});
    TVxLineType Fine;
    Fine.SetValue(TSingleDynArray{0.5f, -0.25f});

    std::mt19937 Rng(20241215);
    std::uniform_real_distribution<double> X(-20, W + 20), Y(-20, H + 20), Len(0.2, 40),
        Ang(0, 6.283185307179586);
    TVxBlock* Mark = AddMarkBlock(Doc.get());
    std::vector<std::unique_ptr<TVxEntity>> New;
    for (int32_t I = 0; I < Count; ++I) {
      const double X0 = X(Rng), Y0 = Y(Rng), D = Len(Rng), A = Ang(Rng);
      // Now and then an entity that draws through entities it makes.
      if (I % 200 == 100) {
        auto E = MakeAnnotation(Doc.get(), Mark, (I / 200) % AnnotationKinds, {X0, Y0});
        if (I % 400 == 100) E->SetLayer(GreenLayer);
        New.push_back(std::move(E));
        continue;
      }
      if (I % 31 == 0) {
        auto C = CreateEntity<TVxCircle>(Doc.get(), false);
        C->SetXData(TCircle2D{{X0, Y0}, D});
        C->Color()->SetIndexColor(static_cast<uint8_t>(1 + I % 7));
        New.push_back(std::move(C));
        continue;
      }
      auto L = CreateEntity<TVxLine>(Doc.get(), false);
      L->SetXData(TSegment2D{{X0, Y0}, {X0 + D * std::cos(A), Y0 + D * std::sin(A)}});
      switch (I % 5) {
        case 0: L->SetLayer(GreenLayer); break;
        case 1: L->Color()->SetIndexColor(static_cast<uint8_t>(1 + I % 254)); break;
        default: L->Color()->SetTrueColor(RGB(I % 256, (I / 7) % 256, 255 - I % 256)); break;
      }
      if (I % 11 == 0) L->SetLineType(&Dashed);
      if (I % 37 == 0) L->SetLineType(&Fine);
      if (I % 13 == 0) L->SetLineWeight(50);
      if (I % 17 == 0) L->SetPenWidth(2);
      if (I % 19 == 0) {
        L->SetUsePenStyle(true);
        L->SetPenStyle(psDot);
      }
      if (I % 23 == 0) {
        L->SetUsePenStyle(true);
        L->SetPenStyle(psClear);
      }
      if (I % 43 == 0) L->SetLayer(HiddenLayer);
      New.push_back(std::move(L));
    }
    auto* List = dynamic_cast<TVxEntities*>(M->GetEntities());
    List->SetSilentAdd(true);
    List->AddEntities(std::move(New));
    List->SetSilentAdd(false);
    List->UpdateAll();
    M->UpdateDisplayList();
    for (int32_t I = 3; I < List->Count(); I += 29) M->SelectEntity(List->GetItem(I));
  }
  ~TDrawing() { Doc->SetDrawPanel(nullptr); }
  TVxLayout* Model() const { return Doc->Layouts()->Model(); }
  // What the layout's timers run after a change of view.
  void Settle() {
    Model()->RegenerateView();
    Model()->AxesChanged();
  }

  TPanel Panel;
  std::unique_ptr<TVxDocument> Doc;
};

// The view states the fingerprints are taken in, one after the other: the
// whole drawing, a wheel notch in, a pan step, a notch out about another
// point, a pan far to the left, two notches in.
inline void StepView(TDrawing& D, int32_t Step) {
  TVxLayout* M = D.Model();
  switch (Step) {
    case 1: M->PanelWheel(&D.Panel, 0, 120, 200, 150); break;
    case 2: M->PanByPixels(37, -21); break;
    case 3: M->PanelWheel(&D.Panel, 0, -120, 500, 400); break;
    case 4: M->PanByPixels(-300, 5); break;
    case 5:
      M->PanelWheel(&D.Panel, 0, 120, 320, 240);
      M->PanelWheel(&D.Panel, 0, 120, 320, 240);
      break;
    default: break;
  }
  D.Settle();
}
inline constexpr int32_t ViewSteps = 6;

}  // namespace vxmixed
