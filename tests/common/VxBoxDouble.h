// An axis-parallel box entity for tests and benchmarks: the common entity
// record plus its box.  By default its bounds are its box, it is hit anywhere
// inside while selectable, has two corner grips, keeps its box in the binary
// and XML records, can be moved, and counts its updates and draws.
//
// Two options give the shape the painting tests need:
// - Paints: drawing fills the box with Fill (black when drawing everything
//   black) and remembers the scale it was drawn at;
// - Plain: keeps only the common entity record (no box in the binary or XML
//   record), cannot be moved, adds its grips to those already gathered, is
//   hit anywhere in its box whether selectable or not, and picks by window
//   as any entity does; a copy takes its box and colour and its bounds.
//
// A program registers a subclass that gives its own TypeID (and its own
// Q_GADGET where its tests need the class's meta object).
#pragma once

#include <algorithm>
#include <string>

#include "VxCanvas.h"
#include "VxEntity.h"
#include "VxGeoText.h"
#include "VxRela2D.h"
#include "VxStreams.h"
#include "VxXml.h"

class TVxBoxDouble : public TVxEntity {
 public:
  TVxBoxDouble() = default;
  explicit TVxBoxDouble(const TRect2D& R) : Box(R) {}
  // A painted, plain box whose bounds are set at once.
  TVxBoxDouble(const TRect2D& R, TColor C) : Box(R), Fill(C), Paints(true), Plain(true) {
    SetBounds(R);
  }

  bool DoUpdate(IVxAxes*) override {
    ++Updates;
    SetBounds(TRect2D{std::min(Box.X1, Box.X2), std::min(Box.Y1, Box.Y2), std::max(Box.X1, Box.X2),
                      std::max(Box.Y1, Box.Y2)});
    return true;
  }
  bool DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) override {
    ++Draws;
    if (!Paints) return true;
    const TPoint A = Axes->PointToPixel(TPoint2D{Box.X1, Box.Y2});
    const TPoint B = Axes->PointToPixel(TPoint2D{Box.X2, Box.Y1});
    Canvas->Brush().Color = (Flags & dfBlack) ? clBlack : Fill;
    Canvas->Brush().Style = bsSolid;
    Canvas->FillRect(TRect{A.X, A.Y, B.X, B.Y});
    LastScale = Scale;
    return true;
  }
  bool HitTest(const TPoint2D& P) const override {
    if (Plain) return IsPointInRect(P, Box);
    const TRect2D& B = Bounds();
    return IsEntitySelectable(this) && P.X >= B.X1 && P.X <= B.X2 && P.Y >= B.Y1 && P.Y <= B.Y2;
  }
  bool HitTestRect(const TRect2D& R, bool Crossing) const override {
    if (Plain) return TVxEntity::HitTestRect(R, Crossing);
    if (!IsEntitySelectable(this)) return false;
    const TRect2D& B = Bounds();
    if (Crossing) return B.X1 <= R.X2 && R.X1 <= B.X2 && B.Y1 <= R.Y2 && R.Y1 <= B.Y2;
    return B.X1 >= R.X1 && B.X2 <= R.X2 && B.Y1 >= R.Y1 && B.Y2 <= R.Y2;
  }
  void GetGripPoints(TVxGripPointArray& Grips) const override {
    if (!Plain) Grips.clear();
    auto* Self = const_cast<TVxBoxDouble*>(this);
    Grips.push_back(TVxGripPoint{Self, gkPoint, 0, TPoint2D{Box.X1, Box.Y1}, 0});
    Grips.push_back(TVxGripPoint{Self, gkPoint, 1, TPoint2D{Box.X2, Box.Y2}, 0});
  }
  void CopyFrom(const TVxObject* Source) override {
    TVxEntity::CopyFrom(Source);
    auto* S = dynamic_cast<const TVxBoxDouble*>(Source);
    if (!S) return;
    Box = S->Box;
    if (Plain) {
      Fill = S->Fill;
      SetBounds(Box);
    }
  }
  void SaveToStream(TStream& Stream) const override {
    TVxEntity::SaveToStream(Stream);
    if (Plain) return;
    StreamWriteDouble(Stream, Box.X1);
    StreamWriteDouble(Stream, Box.Y1);
    StreamWriteDouble(Stream, Box.X2);
    StreamWriteDouble(Stream, Box.Y2);
  }
  void LoadFromStream(TStream& Stream) override {
    TVxEntity::LoadFromStream(Stream);
    if (Plain) return;
    Box.X1 = StreamReadDouble(Stream);
    Box.Y1 = StreamReadDouble(Stream);
    Box.X2 = StreamReadDouble(Stream);
    Box.Y2 = StreamReadDouble(Stream);
    Update();
  }
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override {
    TVxEntity::SaveToXml(Node, Name);
    if (Plain) return;
    Node->SetAttribute("P1", Point2DToStr(TPoint2D{Box.X1, Box.Y1}));
    Node->SetAttribute("P2", Point2DToStr(TPoint2D{Box.X2, Box.Y2}));
  }
  void LoadFromXml(TVxXmlNode* Node) override {
    TVxEntity::LoadFromXml(Node);
    if (Plain) return;
    const TPoint2D P1 = StrToPoint2D(Node->GetAttribute("P1"));
    const TPoint2D P2 = StrToPoint2D(Node->GetAttribute("P2"));
    Box = TRect2D{P1.X, P1.Y, P2.X, P2.Y};
    Update();
  }

  TRect2D Box{0, 0, 1, 1};
  TColor Fill = clRed;
  int Updates = 0;
  int Draws = 0;
  double LastScale = 0;
  bool Paints = false;
  bool Plain = false;

 protected:
  bool CanEdit(TVxEdit Edit) const override {
    return Plain ? TVxEntity::CanEdit(Edit) : Edit == TVxEdit::Move;
  }
  void DoMove(double DX, double DY) override {
    if (Plain) return TVxEntity::DoMove(DX, DY);
    Box.X1 += DX;
    Box.X2 += DX;
    Box.Y1 += DY;
    Box.Y2 += DY;
  }
};
