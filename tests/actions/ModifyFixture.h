// The interactive document of InteractiveFixture.h with helpers that put
// arcs, circles, polylines, points and block references into the drawing
// for the modify commands' tests.
#pragma once

#include <cmath>
#include <cstdlib>

#include "InteractiveFixture.h"
#include "VxArc.h"
#include "VxCircle.h"
#include "VxEllipse.h"
#include "VxInsert.h"
#include "VxPoint.h"
#include "VxPolyline.h"

class ModifyTest : public InteractiveTest {
 protected:
  TVxCircle* AddCircle(TPoint2D C, double R) {
    auto E = CreateEntity<TVxCircle>(Doc.get(), false);
    E->SetXData(TCircle2D{C, R});
    return Add(std::move(E));
  }
  TVxArc* AddArc(TPoint2D C, double R, double A1, double A2) {
    auto E = CreateEntity<TVxArc>(Doc.get(), false);
    E->SetXData(TArc2D{C, R, A1, A2, false, akCurve});
    return Add(std::move(E));
  }
  TVxPolyline* AddPolyline(const TPoint2DArray& Points) {
    auto E = CreateEntity<TVxPolyline>(Doc.get(), false);
    E->SetPoints(Points);
    return Add(std::move(E));
  }
  // A polyline of vertices with bulges, open or closed.
  TVxPolyline* AddPolyline(const TVertexes2D& V, bool Closed) {
    auto E = CreateEntity<TVxPolyline>(Doc.get(), false);
    E->SetVertexes(V);
    E->SetClosed(Closed);
    return Add(std::move(E));
  }
  // An ellipse, or an elliptical arc from A1 to A2 (degrees).
  TVxEllipse* AddEllipse(TPoint2D C, double RX, double RY, double A1, double A2) {
    auto E = CreateEntity<TVxEllipse>(Doc.get(), false);
    TEllipse2D R;
    R.Center = C;
    R.RadiusX = RX;
    R.RadiusY = RY;
    R.StartAngle = A1;
    R.EndAngle = A2;
    E->SetXData(R);
    return Add(std::move(E));
  }
  TVxPoint* AddPoint(TPoint2D P) {
    auto E = CreateEntity<TVxPoint>(Doc.get(), false);
    E->SetPosition(P);
    return Add(std::move(E));
  }
  // The sample block reference (a block of lines) at P.
  TVxInsert* AddInsert(TPoint2D P) {
    std::unique_ptr<TVxEntity> E = TVxInsert::Sample(Doc.get());
    auto* I = dynamic_cast<TVxInsert*>(E.get());
    EXPECT_NE(I, nullptr);
    I->SetPosition(P);
    std::unique_ptr<TVxObject> Obj(E.release());
    EXPECT_TRUE(Layout->AddEntity(Obj));
    return I;
  }
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* X = dynamic_cast<T*>(E)) R.push_back(X);
    return R;
  }
  size_t Count() const { return Entities()->Items().size(); }
  // Each entity of the drawing as its record holds it, in list order.
  std::vector<std::string> Images() const {
    std::vector<std::string> R;
    for (TVxEntity* E : Entities()->Items()) {
      TMemoryStream S;
      E->SaveToStream(S);
      R.emplace_back(reinterpret_cast<const char*>(S.Memory()), static_cast<size_t>(S.Size()));
    }
    return R;
  }
  bool Running() const { return !Layout->IsIdle(); }
  std::string LastLog() const { return CmdLine.Log.empty() ? std::string() : CmdLine.Log.back(); }
  // The last undo group's name.
  std::string LastGroup() const {
    const int32_t N = Undo->GetUndoCount();
    return N > 0 ? Undo->UndoGroup(N - 1)->Name() : std::string();
  }
  // Whether a context menu may take a right click now.
  bool MenuAllowed() {
    bool Allow = true;
    Doc->PanelQueryPopup(nullptr, Allow);
    return Allow;
  }
  void SavePng(const char* Var) {
    if (const char* Png = std::getenv(Var)) {
      Panel.Repaint();
      // Opaque, so that a viewer shows the black background.
      for (int32_t Y = 0; Y < 800; ++Y)
        for (int32_t X = 0; X < 1000; ++X)
          Panel.Buffer.SetPixel(X, Y, Panel.Buffer.GetPixel(X, Y) | 0xFF000000u);
      Panel.Buffer.SaveToPng(Png);
    }
  }
};

inline bool Near(double A, double B, double Eps = 1e-6) { return std::abs(A - B) < Eps; }
inline bool NearPoint(const TPoint2D& A, const TPoint2D& B, double Eps = 1e-6) {
  return Near(A.X, B.X, Eps) && Near(A.Y, B.Y, Eps);
}
