// Rays and construction lines keep their direction wherever the numbers
// hold their base point: a base far out (1e16, 1e300, 1e308, either side)
// with a direction of a few ulps' difference from its neighbours, through
// the DXF reader, the three drawing forms written and read back, and the
// edits that move, turn, mirror, scale or offset them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypeIDs.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxRay.h"
#include "VxXLine.h"

#include "../writer/DxfTestUtil.h"

namespace {

using dxf_test::Fixture;
using dxf_test::ModelEntities;

constexpr double DirectionEps = 1e-12;

const TPoint2D Bases[] = {{0, 0},          {1e16, 0},       {-1e16, -3},
                          {1e17, 5},       {1e300, -1e300}, {1e308, 0},
                          {-1e308, 1e308}, {0, -1e308},     {1.7e308, 1.7e308}};

// Unit directions: along the axes, the 3-4-5 triangle, a degree off the
// axis, and one of a few thousandths of a degree.
std::vector<TPoint2D> Directions() {
  const double R = M_PI / 180;
  return {{1, 0},
          {-1, 0},
          {0, -1},
          {0.6, 0.8},
          {-0.28, 0.96},
          {std::cos(R), std::sin(R)},
          {std::cos(180.003 * R), std::sin(180.003 * R)}};
}

std::string Num(double V) {
  std::ostringstream S;
  S.precision(17);
  S << V;
  return S.str();
}

struct TCase {
  int32_t Type;  // tidRay or tidXLine
  TPoint2D Base, Dir;
};

std::vector<TCase> Cases() {
  std::vector<TCase> Out;
  for (int32_t Type : {tidRay, tidXLine})
    for (const TPoint2D& B : Bases)
      for (const TPoint2D& D : Directions()) Out.push_back(TCase{Type, B, D});
  return Out;
}

std::string CaseText(const TCase& C) {
  return std::string(C.Type == tidRay ? "RAY" : "XLINE") + " at (" + Num(C.Base.X) + ", " +
         Num(C.Base.Y) + ") along (" + Num(C.Dir.X) + ", " + Num(C.Dir.Y) + ")";
}

// A DXF file of the cases as another program writes them: base point and
// unit direction.
std::string CasesDxf(const std::vector<TCase>& Cases) {
  std::string S = "0\nSECTION\n2\nENTITIES\n";
  for (const TCase& C : Cases)
    S += std::string("0\n") + (C.Type == tidRay ? "RAY" : "XLINE") + "\n8\n0\n10\n" +
         Num(C.Base.X) + "\n20\n" + Num(C.Base.Y) + "\n30\n0\n11\n" + Num(C.Dir.X) + "\n21\n" +
         Num(C.Dir.Y) + "\n31\n0\n";
  return S + "0\nENDSEC\n0\nEOF\n";
}

// The unit vector from the base point to the second point, halved first
// where their difference passes the range.
TPoint2D DirectionOf(const TVxUnboundedLine* E) {
  const TPoint2D A = E->BasePoint(), B = E->SecondPoint();
  double DX = B.X - A.X, DY = B.Y - A.Y;
  if (!std::isfinite(DX) || !std::isfinite(DY)) {
    DX = B.X / 2 - A.X / 2;
    DY = B.Y / 2 - A.Y / 2;
  }
  const double L = std::hypot(DX, DY);
  return L > 0 ? TPoint2D{DX / L, DY / L} : TPoint2D{0, 0};
}

std::vector<TVxUnboundedLine*> Lines(const TVxDocument& Doc) {
  std::vector<TVxUnboundedLine*> Out;
  TVxEntities* L = ModelEntities(Doc);
  for (int32_t I = 0; L && I < L->Count(); ++I)
    if (auto* E = dynamic_cast<TVxUnboundedLine*>(L->GetItem(I))) Out.push_back(E);
  return Out;
}

// The figure runs from where it should along the direction it should.
void ExpectCase(const TVxUnboundedLine* E, const TCase& C, const char* Form) {
  SCOPED_TRACE(std::string(Form) + ": " + CaseText(C));
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->GetTypeID(), C.Type);
  EXPECT_EQ(E->BasePoint().X, C.Base.X);
  EXPECT_EQ(E->BasePoint().Y, C.Base.Y);
  const TPoint2D D = DirectionOf(E);
  EXPECT_NEAR(D.X, C.Dir.X, DirectionEps)
      << "second point " << Num(E->SecondPoint().X) << ", " << Num(E->SecondPoint().Y);
  EXPECT_NEAR(D.Y, C.Dir.Y, DirectionEps);
  EXPECT_TRUE(std::isfinite(E->SecondPoint().X) && std::isfinite(E->SecondPoint().Y));
}

class UnboundedDirection : public dxf_test::TDxfScratch {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
  }
  void ReadText(TVxDocument& D, const std::string& Text) {
    TVxDxfReader Reader(&D);
    ASSERT_TRUE(Reader.LoadFromText(Text)) << Reader.ErrorText();
  }
};

// Read from another program's DXF file, then written and read back in each
// form, twice, every case keeps its base point and its direction.
TEST_F(UnboundedDirection, EveryFormKeepsTheDirectionWhereverTheBaseLies) {
  const std::vector<TCase> All = Cases();
  TVxDocument Doc;
  ReadText(Doc, CasesDxf(All));
  std::vector<TVxUnboundedLine*> Read = Lines(Doc);
  ASSERT_EQ(Read.size(), All.size());
  for (size_t I = 0; I < All.size(); ++I) ExpectCase(Read[I], All[I], "DXF read");
  for (const dxf_test::TDrawingForm& F : dxf_test::DrawingForms) {
    TVxDocument Once, Twice;
    const std::string First = PathOf(std::string("first.") + F.Ext);
    const std::string Second = PathOf(std::string("second.") + F.Ext);
    ASSERT_TRUE(F.Save(Doc, First)) << F.Ext;
    ASSERT_TRUE(F.Load(Once, First)) << F.Ext << ": " << Once.LastFileError();
    ASSERT_TRUE(F.Save(Once, Second)) << F.Ext;
    ASSERT_TRUE(F.Load(Twice, Second)) << F.Ext << ": " << Twice.LastFileError();
    for (const TVxDocument* D : {&Once, &Twice}) {
      const std::vector<TVxUnboundedLine*> Back = Lines(*D);
      ASSERT_EQ(Back.size(), All.size()) << F.Ext;
      for (size_t I = 0; I < All.size(); ++I) ExpectCase(Back[I], All[I], F.Ext);
    }
  }
}

// The reproductions: far out the direction added to the base point was
// rounded away (both lines read vertical), and the program's own file of
// `xline 1e308,0 1,1` read back with no direction at all.
TEST_F(UnboundedDirection, FarFixturesReadWithTheirDirections) {
  TVxDocument Doc;
  ASSERT_TRUE(dxf_test::ReadDxfFile(Doc, Fixture("xline-ray-far-direction.dxf")));
  std::vector<TVxUnboundedLine*> L = Lines(Doc);
  ASSERT_EQ(L.size(), 2u);
  ExpectCase(L[0], TCase{tidXLine, {1e16, 0}, {0.6, 0.8}}, "fixture");
  ExpectCase(L[1], TCase{tidRay, {1e17, 5}, {0.6, 0.8}}, "fixture");
  EXPECT_NEAR(L[0]->GetAngle(), 53.13010235415598, 1e-9);

  TVxDocument Far;
  ASSERT_TRUE(dxf_test::ReadDxfFile(Far, Fixture("xline-1e308-direction-lost.dxf")));
  L = Lines(Far);
  ASSERT_EQ(L.size(), 2u);
  ExpectCase(L[0], TCase{tidXLine, {1e308, 0}, {-1, 0}}, "fixture");
  ExpectCase(L[1], TCase{tidXLine, {1e300, 0}, {0.6, 0.8}}, "fixture");
  EXPECT_NEAR(L[0]->GetAngle(), 180, 1e-9);
}

// The construction line drawn through (1e308, 0) and (1, 1) keeps its
// direction through the program's own DXF file.
TEST_F(UnboundedDirection, ConstructionLineThroughAFarPointComesBackFromDxf) {
  TVxDocument Doc;
  auto X = CreateEntity<TVxXLine>(&Doc, false);
  X->SetXData(TLine2D{{1e308, 0}, {1, 1}});
  const TPoint2D Want = DirectionOf(X.get());
  std::unique_ptr<TVxObject> Obj(X.release());
  ASSERT_TRUE(Doc.Layouts()->Model()->AddEntity(Obj));
  ASSERT_TRUE(dxf_test::WriteDxfFile(Doc, PathOf("far.dxf")));
  TVxDocument Back;
  ASSERT_TRUE(dxf_test::ReadDxfFile(Back, PathOf("far.dxf")));
  const std::vector<TVxUnboundedLine*> L = Lines(Back);
  ASSERT_EQ(L.size(), 1u);
  ExpectCase(L[0], TCase{tidXLine, {1e308, 0}, Want}, "own DXF");
}

// An edit that takes a figure far out, or turns it about a point far out,
// leaves it the direction the edit gives, not what the rounded second point
// would say; near the origin the edits keep the points they always made.
TEST_F(UnboundedDirection, EditsKeepTheDirectionFarOut) {
  const double R = M_PI / 180;
  const TPoint2D U{0.6, 0.8};
  const auto Turned = [&](double Deg) {
    return TPoint2D{U.X * std::cos(Deg * R) - U.Y * std::sin(Deg * R),
                    U.X * std::sin(Deg * R) + U.Y * std::cos(Deg * R)};
  };
  struct TEdit {
    const char* Name;
    bool (*Apply)(TVxEntity*);
    TPoint2D Base, Dir;
  };
  const TEdit Edits[] = {
      {"move out", [](TVxEntity* E) { return E->Move(1e16, 0); }, {1e16, 0}, U},
      {"move far out", [](TVxEntity* E) { return E->Move(-1e300, 1e300); }, {-1e300, 1e300}, U},
      {"turn about a far point",
       [](TVxEntity* E) {
         return E->Rotate(TPoint2D{1e16, 0}, 90);
       },
       {1e16, -1e16},
       Turned(90)},
      {"mirror in a far line",
       [](TVxEntity* E) {
         return E->Mirror(TPoint2D{1e16, 0}, TPoint2D{1e16, 1});
       },
       {2e16, 0},
       {-0.6, 0.8}},
      {"scale far out",
       [](TVxEntity* E) {
         return E->Scale(TPoint2D{-1e15, 0}, 10);
       },
       {9e15, 0},
       U},
      {"scale through the base point",
       [](TVxEntity* E) {
         return E->Scale(TPoint2D{-1e15, 0}, -10);
       },
       {-1.1e16, 0},
       {-0.6, -0.8}},
  };
  for (int32_t Type : {tidRay, tidXLine}) {
    for (const TEdit& Ed : Edits) {
      TVxDocument Doc;
      std::unique_ptr<TVxUnboundedLine> E;
      if (Type == tidRay)
        E = CreateEntity<TVxRay>(&Doc, false);
      else
        E = CreateEntity<TVxXLine>(&Doc, false);
      E->SetPoint(1, TPoint2D{60, 80});
      ASSERT_TRUE(Ed.Apply(E.get())) << Ed.Name;
      SCOPED_TRACE(Ed.Name);
      EXPECT_NEAR(E->BasePoint().X, Ed.Base.X, 1e-9 * std::fabs(Ed.Base.X));
      EXPECT_NEAR(E->BasePoint().Y, Ed.Base.Y, 1e-9 * std::fabs(Ed.Base.Y));
      ExpectCase(E.get(), TCase{Type, E->BasePoint(), Ed.Dir}, "edit");
    }
    // Near the origin an edit moves both points as it always did.
    TVxDocument Doc;
    auto Ray = CreateEntity<TVxRay>(&Doc, false);
    Ray->SetPoint(1, TPoint2D{60, 80});
    ASSERT_TRUE(Ray->Move(5, -7));
    EXPECT_EQ(Ray->SecondPoint().X, 65);
    EXPECT_EQ(Ray->SecondPoint().Y, 73);
  }
  // The copies an insert scales keep the scaled direction.
  TVxDocument Doc;
  auto Ray = CreateEntity<TVxRay>(&Doc, false);
  Ray->SetXData(TRay2D{{1e16, 0}, 45});
  std::vector<std::unique_ptr<TVxEntity>> Out;
  Ray->ScaleXY(TPoint2D{0, 0}, Out, 3, -1);
  ASSERT_EQ(Out.size(), 1u);
  const double S = std::sqrt(0.5);
  ExpectCase(dynamic_cast<TVxUnboundedLine*>(Out[0].get()),
             TCase{tidRay, {3e16, 0}, {3 * S / std::sqrt(10 * 0.5), -S / std::sqrt(10 * 0.5)}},
             "insert copy");
}

// A DXF round writes each direction as the file gave it, digit for digit:
// the first round moved a construction line's unit vector in its last
// digits.  The program's own file reads back to the same digits again.
TEST_F(UnboundedDirection, DxfRoundsWriteTheDirectionTheFileGave) {
  const TPoint2D Want[] = {{-0.6, 0.8},
                           {0, -1},
                           {0.8944271909999159, 0.4472135954999579},
                           {-0.7071067811865476, -0.7071067811865476}};
  auto Doc = std::make_unique<TVxDocument>();
  ASSERT_TRUE(dxf_test::ReadDxfFile(*Doc, Fixture("dxf-ray-xline-off-origin.dxf")));
  for (int Round = 1; Round <= 3; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    const std::string Text = dxf_test::WriteDxf(*Doc);
    const dxf_test::TGroups G = dxf_test::ParseGroups(Text);
    std::vector<TPoint2D> Got;
    for (size_t I = 0; I < G.size(); ++I) {
      if (G[I].Code != 0 || (G[I].Value != "RAY" && G[I].Value != "XLINE")) continue;
      TPoint2D D{NAN, NAN};
      for (size_t J = I + 1; J < G.size() && G[J].Code != 0; ++J) {
        if (G[J].Code == 11) D.X = std::stod(G[J].Value);
        if (G[J].Code == 21) D.Y = std::stod(G[J].Value);
      }
      Got.push_back(D);
    }
    ASSERT_EQ(Got.size(), std::size(Want));
    for (size_t I = 0; I < Got.size(); ++I) {
      EXPECT_EQ(Got[I].X, Want[I].X) << I << ": " << Num(Got[I].X);
      EXPECT_EQ(Got[I].Y, Want[I].Y) << I << ": " << Num(Got[I].Y);
    }
    Doc = std::make_unique<TVxDocument>();
    ReadText(*Doc, Text);
  }
}

}  // namespace
