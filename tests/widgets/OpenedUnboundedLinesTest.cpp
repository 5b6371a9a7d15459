// Rays and construction lines opened from a file, whatever its form, are
// drawn, picked, found by crossing windows and edited as the ones drawn in
// the session: another program's DXF file of both kinds with bases away
// from the origin and directions in the four quadrants, and the same
// drawing saved as DXF, .VELM and XML and opened again.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../actions/ModifyFixture.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxGeo2D.h"
#include "VxRay.h"
#include "VxXLine.h"

namespace {

struct TFigure {
  bool Ray;
  TPoint2D Base, Dir;
};

// Unit directions, one in each quadrant, and bases away from the origin:
// two inside the view the drawing opens with, and one outside it, behind a
// point near the view's middle (a ray from there points into the view).
// The bases move a little with the direction and the kind, so that no two
// figures run along one line or within 2 units of one another.
std::vector<TFigure> Figures() {
  const TPoint2D Dirs[] = {{0.6, 0.8}, {-0.8, 0.6}, {-0.6, -0.8}, {0.8, -0.6}};
  std::vector<TFigure> Out;
  for (bool Ray : {true, false})
    for (int32_t J = 0; J < 4; ++J) {
      const TPoint2D& D = Dirs[J];
      const TPoint2D Shift =
          Ray ? TPoint2D{7.0 * J, -10.0 * J} : TPoint2D{-20 + 5.0 * J, 12 - 9.0 * J};
      for (const TPoint2D& B :
           {TPoint2D{40, 30}, TPoint2D{150, 120}, TPoint2D{100 - 300 * D.X, 75 - 300 * D.Y}})
        Out.push_back(TFigure{Ray, TPoint2D{B.X + Shift.X, B.Y + Shift.Y}, D});
    }
  return Out;
}

std::string Num(double V) {
  std::ostringstream S;
  S.precision(17);
  S << V;
  return S.str();
}

// The figures as another program writes them, with a line that gives the
// drawing its extents.
std::string FiguresDxf(const std::vector<TFigure>& All) {
  std::string S = "0\nSECTION\n2\nENTITIES\n";
  for (const TFigure& F : All)
    S += std::string("0\n") + (F.Ray ? "RAY" : "XLINE") + "\n8\nCONSTR\n10\n" + Num(F.Base.X) +
         "\n20\n" + Num(F.Base.Y) + "\n30\n0\n11\n" + Num(F.Dir.X) + "\n21\n" + Num(F.Dir.Y) +
         "\n31\n0\n";
  return S + "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n200\n21\n150\n31\n0\n0\nENDSEC\n0\nEOF\n";
}

TPoint2D UnitOf(const TVxUnboundedLine* E) {
  const double DX = E->SecondPoint().X - E->BasePoint().X;
  const double DY = E->SecondPoint().Y - E->BasePoint().Y;
  const double L = std::hypot(DX, DY);
  return TPoint2D{DX / L, DY / L};
}

class OpenedUnboundedLines : public ModifyTest {
 protected:
  static void SetUpTestSuite() {
    ModifyTest::SetUpTestSuite();
    VxInstallDxfReader();
    VxInstallDxfExchange();
  }
  void SetUp() override {
    ModifyTest::SetUp();
    std::random_device Rd;
    Dir = std::filesystem::temp_directory_path() /
          ("vx-unbounded-" + std::to_string(Rd()) + "-" + std::to_string(Rd()));
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    ModifyTest::TearDown();
    std::error_code E;
    std::filesystem::remove_all(Dir, E);
  }
  std::string PathOf(const std::string& Name) const { return (Dir / Name).string(); }
  // The file opened as File > Open does, in place of the drawing held.
  void Open(const std::string& Path) {
    NewDrawing();
    const std::string Ext = std::filesystem::path(Path).extension().string();
    bool Ok = false;
    if (Ext == ".dxf")
      Ok = Doc->LoadFromDxf(Path);
    else if (Ext == ".xml")
      Ok = Doc->LoadFromXmlFile(Path);
    else
      Ok = Doc->LoadFromFile(Path);
    ASSERT_TRUE(Ok) << Path << ": " << Doc->LastFileError();
    Layout = Doc->Layouts()->Active();
    Undo->Clear();
  }
  std::vector<TVxUnboundedLine*> Lines() const { return AllOf<TVxUnboundedLine>(); }
  template <class T>
  std::vector<T*> AllOf() const {
    std::vector<T*> R;
    for (TVxEntity* E : Entities()->Items())
      if (auto* X = dynamic_cast<T*>(E)) R.push_back(X);
    return R;
  }
  // A point of the figure inside the view, some way from its base, where
  // no other entity of the drawing is hit: a pick there takes it alone.
  TPoint2D Clear(const TVxUnboundedLine* E) const {
    const TRect2D V = Layout->GetViewRect();
    const TPoint2D U = UnitOf(E);
    for (int32_t Step = -200; Step <= 400; ++Step) {
      const double T = 2.0 * Step;
      if (T <= 0 && E->GetTypeID() == tidRay) continue;
      const TPoint2D P{E->BasePoint().X + U.X * T, E->BasePoint().Y + U.Y * T};
      if (!(P.X > V.X1 + 3 && P.X < V.X2 - 3 && P.Y > V.Y1 + 3 && P.Y < V.Y2 - 3)) continue;
      bool Alone = true;
      for (TVxEntity* O : Entities()->Items())
        if (O != E && O->HitTest(P)) Alone = false;
      if (Alone) return P;
    }
    ADD_FAILURE() << "no point of the figure alone in the view";
    return E->BasePoint();
  }
  void ExpectShownPickedAndMoved(const std::vector<TFigure>& All, const std::string& Form);

  std::filesystem::path Dir;
};

void OpenedUnboundedLines::ExpectShownPickedAndMoved(const std::vector<TFigure>& All,
                                                     const std::string& Form) {
  std::vector<TVxUnboundedLine*> L = Lines();
  ASSERT_EQ(L.size(), All.size()) << Form;
  Panel.Repaint();
  const TRect2D View = Layout->GetViewRect();
  for (size_t I = 0; I < All.size(); ++I) {
    const TFigure& F = All[I];
    TVxUnboundedLine* E = L[I];
    SCOPED_TRACE(Form + ": " + (F.Ray ? "ray" : "construction line") + " from " + Num(F.Base.X) +
                 "," + Num(F.Base.Y) + " along " + Num(F.Dir.X) + "," + Num(F.Dir.Y));
    ASSERT_EQ(E->GetTypeID(), F.Ray ? tidRay : tidXLine);
    EXPECT_EQ(E->BasePoint().X, F.Base.X);
    EXPECT_EQ(E->BasePoint().Y, F.Base.Y);
    EXPECT_NEAR(UnitOf(E).X, F.Dir.X, 1e-14);
    EXPECT_NEAR(UnitOf(E).Y, F.Dir.Y, 1e-14);
    // Drawn: its two points are its part in the view, on the figure; the
    // ray's first is its base where the base lies in the view.
    ASSERT_EQ(E->SamplePoints().size(), 2u);
    for (const TPoint2D& P : E->SamplePoints()) {
      EXPECT_TRUE(P.X >= View.X1 - 1e-6 && P.X <= View.X2 + 1e-6 && P.Y >= View.Y1 - 1e-6 &&
                  P.Y <= View.Y2 + 1e-6)
          << Num(P.X) << "," << Num(P.Y);
      EXPECT_NEAR(DistPointToLine(P, TLine2D{E->BasePoint(), E->SecondPoint()}), 0, 1e-9);
    }
    if (F.Ray && IsPointInRect(F.Base, View)) {
      EXPECT_NEAR(E->SamplePoints()[0].X, F.Base.X, 1e-9);
      EXPECT_NEAR(E->SamplePoints()[0].Y, F.Base.Y, 1e-9);
    }
    const TPoint2D C = Clear(E);
    const TPoint Px = this->Px(C.X, C.Y);
    EXPECT_TRUE(Panel.Lit(Px.X - 1, Px.Y - 1, Px.X + 1, Px.Y + 1)) << "nothing drawn";
    // Found by a crossing window about that point, and by a window over
    // the whole view.
    const auto Has = [E](const TVxEntityArray& A) {
      return std::find(A.begin(), A.end(), E) != A.end();
    };
    TVxEntityArray Found;
    Layout->Selection()->FindInRect(TRect2D{C.X - 0.1, C.Y - 0.1, C.X + 0.1, C.Y + 0.1}, true,
                                    Found);
    EXPECT_TRUE(Has(Found)) << "crossing window";
    Layout->Selection()->FindInRect(TRect2D{View.X1 - 1, View.Y1 - 1, View.X2 + 1, View.Y2 + 1},
                                    false, Found);
    EXPECT_TRUE(Has(Found)) << "window";
    // Picked there, and moved.
    Layout->ClearSelection();
    Click(C.X, C.Y);
    ASSERT_TRUE(Has(Layout->Selection()->Items())) << "not picked";
    Type("move");
    Type("0,0");
    Type("7,-3");
    ASSERT_FALSE(Running());
    EXPECT_EQ(E->BasePoint().X, F.Base.X + 7);
    EXPECT_EQ(E->BasePoint().Y, F.Base.Y - 3);
    EXPECT_NEAR(UnitOf(E).X, F.Dir.X, 1e-14);
    EXPECT_NEAR(UnitOf(E).Y, F.Dir.Y, 1e-14);
    ASSERT_TRUE(Doc->Undo());
    ASSERT_EQ(E->BasePoint().X, F.Base.X);
    Layout->ClearSelection();
  }
}

TEST_F(OpenedUnboundedLines, EveryFormShowsPicksAndMovesThem) {
  const std::vector<TFigure> All = Figures();
  {
    std::ofstream Out(PathOf("other.dxf"), std::ios::binary);
    Out << FiguresDxf(All);
  }
  Open(PathOf("other.dxf"));
  ExpectShownPickedAndMoved(All, "another program's DXF");
  ASSERT_TRUE(Doc->SaveToFile(PathOf("own.velm")));
  ASSERT_TRUE(Doc->SaveToXmlFile(PathOf("own.xml")));
  {
    TVxDxfWriter W(Doc.get());
    ASSERT_TRUE(W.SaveToFile(PathOf("own.dxf")));
  }
  for (const char* Name : {"own.dxf", "own.velm", "own.xml"}) {
    Open(PathOf(Name));
    ExpectShownPickedAndMoved(All, Name);
  }
}

// The reproduction: the ray and the construction line that cross the view
// the drawing opens with are drawn and taken by a crossing window over it;
// zoomed out, the other two as well.
TEST_F(OpenedUnboundedLines, TheFaultFileIsShownAndSelected) {
  Open(VX_TEST_DATA_DIR "/faults/dxf-ray-xline-off-origin.dxf");
  const std::vector<TVxUnboundedLine*> L = Lines();
  ASSERT_EQ(L.size(), 4u);
  const auto MoveAllInView = [&](double DX) {
    Panel.Repaint();
    const TRect2D V = Layout->GetViewRect();
    Type("move");
    Type(Num(V.X2 - 1) + "," + Num(V.Y2 - 1));
    Type(Num(V.X1 + 1) + "," + Num(V.Y1 + 1));
    Type("");
    Type("0,0");
    Type(Num(DX) + ",0");
    ASSERT_FALSE(Running());
  };
  MoveAllInView(10);
  EXPECT_EQ(L[0]->BasePoint().X, 15);
  EXPECT_EQ(L[1]->BasePoint().X, -40);
  EXPECT_EQ(L[2]->BasePoint().X, 10);
  EXPECT_EQ(L[3]->BasePoint().X, 300);
  ASSERT_TRUE(Layout->ZoomWindow(TRect2D{-400, -400, 600, 500}, false));
  MoveAllInView(-10);
  EXPECT_EQ(L[0]->BasePoint().X, 5);
  EXPECT_EQ(L[1]->BasePoint().X, -50);
  EXPECT_EQ(L[2]->BasePoint().X, 0);
  EXPECT_EQ(L[3]->BasePoint().X, 290);
}

}  // namespace
