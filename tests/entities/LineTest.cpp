#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <span>

#include "EntityTestUtil.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxEntityTypes.h"
#include "VxLine.h"
#include "geometry/VxGeo2D.h"
#include "tables/VxLayers.h"
#include "tables/VxLineTypes.h"

namespace {

class LineTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEntityTypes(); }

  // An unregistered line of the document.
  std::unique_ptr<TVxLine> MakeLine(TPoint2D P1, TPoint2D P2) {
    auto L = CreateEntity<TVxLine>(&Doc, false);
    L->SetXData(TSegment2D{P1, P2});
    return L;
  }
  static const TVxLine* AsLine(const std::unique_ptr<TVxEntity>& E) {
    return dynamic_cast<const TVxLine*>(E.get());
  }

  TVxDocument Doc;
};

void ExpectPoint(const TPoint2D& P, double X, double Y) {
  EXPECT_NEAR(P.X, X, 1e-9);
  EXPECT_NEAR(P.Y, Y, 1e-9);
}

}  // namespace

TEST_F(LineTest, XmlOfMovedLine) {
  auto L = MakeLine({1, 2}, {3, 4.5});
  EXPECT_FALSE(L->Move(0, 0));
  EXPECT_TRUE(L->Move(10, -2));
  TVxXmlNode Node;
  L->SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "Line");
  EXPECT_EQ(Node.GetAttribute("TypeID"), "1");
  EXPECT_EQ(Node.GetAttribute("StartPoint"), "(11,0)");
  EXPECT_EQ(Node.GetAttribute("EndPoint"), "(13,2.5)");

  TVxLine Back;
  Back.LoadFromXml(&Node);
  ExpectPoint(Back.StartPoint(), 11, 0);
  ExpectPoint(Back.EndPoint(), 13, 2.5);
  // A missing point loads as (0, 0).
  Node.SetAttributes("");
  Back.LoadFromXml(&Node);
  ExpectPoint(Back.EndPoint(), 0, 0);
}

TEST_F(LineTest, SavedInEntityListAndXmlReloadsIdentical) {
  TVxEntities List;
  List.SetDocument(&Doc, true);
  TVxEntities* Model = &List;
  auto L = MakeLine({1.25, -2}, {3e5, 7.125});
  L->SetPenWidth(0.35f);
  L->SetFilled(true);
  L->SetFillStyle(4);
  L->SetLineWeight(50);
  L->GetBorderColor()->SetIndexColor(5);
  TVxLine* Original = L.get();
  ASSERT_TRUE(Model->Add(std::move(L)));

  // Native binary list.
  TMemoryStream S;
  Model->SaveToStream(S);
  S.SetPosition(0);
  TVxEntities Copy;
  Copy.SetDocument(&Doc, false);
  Copy.LoadFromStream(S);
  ASSERT_EQ(Copy.Count(), Model->Count());
  auto* Loaded = dynamic_cast<TVxLine*>(Copy.GetItem(-1));
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(RecordBytes(*Loaded).size(), RecordBytes(*Original).size());
  // Same record apart from the object identity at its front.
  auto A = RecordBytes(*Original), B = RecordBytes(*Loaded);
  EXPECT_TRUE(std::equal(A.begin() + 5, A.end(), B.begin() + 5));
  EXPECT_EQ(Loaded->StartPoint().X, 1.25);
  EXPECT_EQ(Loaded->EndPoint().X, 3e5);
  EXPECT_EQ(Loaded->Layer(), Original->Layer());

  // XML list.
  TVxXmlNode Node;
  Model->SaveToXml(&Node, "Entities");
  TVxEntities FromXml;
  FromXml.SetDocument(&Doc, false);
  FromXml.LoadFromXml(&Node);
  auto* X = dynamic_cast<TVxLine*>(FromXml.GetItem(-1));
  ASSERT_NE(X, nullptr);
  TVxXmlNode N1, N2;
  Original->SaveToXml(&N1);
  X->SaveToXml(&N2);
  N1.SetAttribute("ID", "0");
  N2.SetAttribute("ID", "0");
  N1.SetAttribute("IsDocRegister", "");
  N2.SetAttribute("IsDocRegister", "");
  EXPECT_EQ(XmlText(N1), XmlText(N2));
}

TEST_F(LineTest, PointAndCoordinateSetters) {
  auto L = MakeLine({1, 2}, {3, 7});
  std::vector<std::string> Names;
  L->OnChanged() = [&](TVxObject*, const std::string& N) { Names.push_back(N); };
  L->SetEndX(3);  // unchanged
  L->SetEndX(4);
  EXPECT_EQ(Names, std::vector<std::string>{"EndX"});
  ExpectPoint(L->EndPoint(), 4, 7);

  L->SetDeltaX(0);  // ignored
  L->SetDeltaX(5);
  ExpectPoint(L->EndPoint(), 6, 7);
  EXPECT_EQ(L->GetDelta(1), 5);

  auto Z = MakeLine({2, 3}, {2, 3});
  EXPECT_EQ(Z->GetAngle(), 0);
  TVxOSnapPointArray Snaps;
  Z->GetOSnapPoints(Snaps);
  ASSERT_EQ(Snaps.size(), 3u);
  EXPECT_EQ(Snaps[0].Angle, -1);
  Z->SetLength(10);
  ExpectPoint(Z->EndPoint(), 12, 3);
  Z->SetAngle(90);
  ExpectPoint(Z->EndPoint(), 2, 13);
  EXPECT_NEAR(Z->GetLength(), 10, 1e-12);
}

TEST_F(LineTest, GripsAndSnapPoints) {
  auto L = MakeLine({0, 0}, {4, 2});
  TVxGripPointArray Grips;
  L->GetGripPoints(Grips);
  ASSERT_EQ(Grips.size(), 3u);
  EXPECT_EQ(Grips[0].Kind, gkMove);
  ExpectPoint(Grips[0].Point, 2, 1);
  EXPECT_EQ(Grips[2].Index, 2);

  TVxOSnapPointArray Snaps;
  L->GetOSnapPoints(Snaps);
  ASSERT_EQ(Snaps.size(), 3u);
  EXPECT_EQ(Snaps[0].Mode, 1);
  EXPECT_EQ(Snaps[1].Mode, 2);
  EXPECT_NEAR(Snaps[1].Angle, std::atan2(2.0, 4.0) * 180 / M_PI, 1e-9);

  TVxGripPoint G = Grips[0];
  G.Point = {12, 11};
  EXPECT_TRUE(L->MoveGripPoint(G));
  ExpectPoint(L->StartPoint(), 10, 10);
  G = Grips[2];
  G.Point = {0, 0};
  EXPECT_TRUE(L->MoveGripPoint(G));
  ExpectPoint(L->EndPoint(), 0, 0);
  G.Kind = gkAngle;
  EXPECT_FALSE(L->MoveGripPoint(G));
}

TEST_F(LineTest, PickAndWindow) {
  // A line of no document has no view: the aperture is 4 units.
  auto L = std::make_unique<TVxLine>();
  L->SetXData({{0, 0}, {10, 0}});
  EXPECT_TRUE(L->HitTest({5, 3.9}));
  EXPECT_FALSE(L->HitTest({5, 4.5}));
  L->SetPenWidth(2);
  EXPECT_TRUE(L->HitTest({5, 0.9}));
  L->SetFlag(efSelectable, false);
  EXPECT_FALSE(L->HitTest({5, 0}));
  L->SetFlag(efSelectable, true);

  TVxAxes Axes;
  SetTenPixelView(Axes);
  ASSERT_TRUE(L->Update(&Axes));
  EXPECT_TRUE(L->HitTestRect({-1, -1, 11, 1}, false));
  EXPECT_FALSE(L->HitTestRect({-1, -1, 5, 1}, false));
  EXPECT_TRUE(L->HitTestRect({-1, -1, 5, 1}, true));
  EXPECT_FALSE(L->HitTestRect({-1, 2, 5, 3}, true));
}

TEST_F(LineTest, WholeEntityEdits) {
  auto L = MakeLine({1, 0}, {3, 0});
  EXPECT_TRUE(L->Rotate({0, 0}, 90));
  ExpectPoint(L->StartPoint(), 0, 1);
  EXPECT_FALSE(L->Rotate({0, 0}, 0));
  EXPECT_TRUE(L->Scale({0, 0}, 2));
  ExpectPoint(L->EndPoint(), 0, 6);
  EXPECT_FALSE(L->Scale({0, 0}, 1));
  EXPECT_TRUE(L->Mirror({0, 0}, {1, 1}));
  ExpectPoint(L->StartPoint(), 2, 0);
  EXPECT_FALSE(L->Mirror({1, 1}, {1, 1}));
  EXPECT_TRUE(L->Offset(1, {2, 5}));
  ExpectPoint(L->StartPoint(), 2, 1);
  ExpectPoint(L->EndPoint(), 6, 1);

  Doc.Layers()->Standard()->SetLock(true);
  ASSERT_TRUE(L->IsLayerLocked());
  EXPECT_FALSE(L->Move(1, 1));
  std::vector<std::unique_ptr<TVxEntity>> Pieces;
  L->BreakAt({3, 1}, {4, 1}, Pieces);
  EXPECT_TRUE(Pieces.empty());
}

TEST_F(LineTest, ScaleXYAndBreak) {
  auto L = MakeLine({1, 1}, {3, 2});
  std::vector<std::unique_ptr<TVxEntity>> Out;
  L->ScaleXY({0, 0}, Out, 2, 3);
  ASSERT_EQ(Out.size(), 1u);
  ExpectPoint(AsLine(Out[0])->StartPoint(), 2, 3);
  ExpectPoint(AsLine(Out[0])->EndPoint(), 6, 6);
  ExpectPoint(L->EndPoint(), 3, 2);
  L->ScaleXY({0, 0}, Out, 0, 3);
  EXPECT_TRUE(Out.empty());

  auto H = MakeLine({0, 0}, {10, 0});
  H->BreakAt({3, 1}, {6, -1}, Out);
  ASSERT_EQ(Out.size(), 2u);
  ExpectPoint(AsLine(Out[0])->EndPoint(), 3, 0);
  ExpectPoint(AsLine(Out[1])->StartPoint(), 6, 0);
  EXPECT_EQ(Out[0]->GetDocument(), &Doc);
  EXPECT_FALSE(Out[0]->IsDocRegister());
}

TEST_F(LineTest, TrimBetweenTwoBoundariesAtBothPicks) {
  auto L = MakeLine({0, 0}, {10, 0});
  auto B1 = MakeLine({3, -1}, {3, 1});
  auto B2 = MakeLine({7, -1}, {7, 1});
  const TVxEntityArray Bounds{B2.get(), L.get(), B1.get()};

  struct Case {
    TPoint2D Pick;
    std::vector<TSegment2D> Pieces;
  };
  const Case Cases[] = {
      {{5, 0.5}, {{{0, 0}, {3, 0}}, {{7, 0}, {10, 0}}}},
      {{1, 0}, {{{3, 0}, {10, 0}}}},
      {{9, -0.5}, {{{0, 0}, {7, 0}}}},
  };
  for (const Case& C : Cases) {
    std::vector<std::unique_ptr<TVxEntity>> Out;
    L->Trim(Bounds, C.Pick, Out);
    ASSERT_EQ(Out.size(), C.Pieces.size()) << C.Pick.X;
    for (size_t I = 0; I < Out.size(); ++I) {
      ExpectPoint(AsLine(Out[I])->StartPoint(), C.Pieces[I].P1.X, C.Pieces[I].P1.Y);
      ExpectPoint(AsLine(Out[I])->EndPoint(), C.Pieces[I].P2.X, C.Pieces[I].P2.Y);
    }
  }
  ExpectPoint(L->EndPoint(), 10, 0);

  std::vector<std::unique_ptr<TVxEntity>> Out;
  L->Trim(TVxEntityArray{}, {5, 0}, Out);
  EXPECT_TRUE(Out.empty());
}

TEST_F(LineTest, ExtendTowardsBoundary) {
  auto L = MakeLine({0, 0}, {10, 0});
  auto Behind = MakeLine({-5, -1}, {-5, 1});
  auto Beside = MakeLine({20, 1}, {30, 5});  // its line meets ours behind the start
  int Changes = 0;
  L->OnChanged() = [&](TVxObject*, const std::string&) { ++Changes; };

  // Picked near the end: the boundary lies behind that end.
  EXPECT_FALSE(L->Extend({Behind.get(), Beside.get(), L.get()}, {9, 0}));
  EXPECT_EQ(Changes, 0);
  ExpectPoint(L->EndPoint(), 10, 0);

  // Picked near the start: the start reaches the nearer crossing.
  auto Far = MakeLine({-9, -1}, {-9, 1});
  EXPECT_TRUE(L->Extend({Far.get(), Behind.get()}, {1, 0}));
  ExpectPoint(L->StartPoint(), -5, 0);
  ExpectPoint(L->EndPoint(), 10, 0);
}

// A short line far from the origin, heading just below 360 degrees: seen
// from its midpoint, the crossing ahead of its end rounds to 0 degrees.  The
// two directions are the same and the end is extended.
TEST_F(LineTest, ExtendAcrossTheZeroDegreeSeam) {
  const TPoint2D S{1000018.5, 999994.5}, E{1000018.502, 999994.49999999965};
  auto L = MakeLine(S, E);
  auto Boundary = MakeLine({1000018.508, 999993.5}, {1000018.508, 999995.5});
  TPoint2DArray Points;
  IntersectLineWithEntity(TLine2D{S, E}, Boundary.get(), Points, 1e-8);
  ASSERT_EQ(Points.size(), 1u);
  // The seam lies between the two directions.
  EXPECT_GT(GetAngle(S, E, 1e-8), 359.0);
  EXPECT_LT(GetAngle(GetMidPoint(S, E), Points[0], 1e-8), 1.0);

  EXPECT_TRUE(L->Extend({Boundary.get()}, E));
  EXPECT_NEAR(L->EndPoint().X, 1000018.508, 1e-9);
  EXPECT_EQ(L->StartPoint().X, S.X);
}

TEST_F(LineTest, SamplePointsAreTheEndsAfterEveryChange) {
  TVxAxes Axes;
  SetTenPixelView(Axes);
  auto L = MakeLine({1, 2}, {7, 5});
  ASSERT_TRUE(L->Update(&Axes));
  auto ExpectSamples = [&](double X1, double Y1, double X2, double Y2) {
    const std::span<const TPoint2D> S = L->SamplePoints();
    ASSERT_EQ(S.size(), 2u);
    ExpectPoint(S[0], X1, Y1);
    ExpectPoint(S[1], X2, Y2);
  };
  ExpectSamples(1, 2, 7, 5);
  ASSERT_TRUE(L->Move(2, -1));
  ExpectSamples(3, 1, 9, 4);
  L->SetPoint(1, {0, 0});
  ASSERT_TRUE(L->Update(&Axes));
  ExpectSamples(3, 1, 0, 0);
  // A dashed line cuts its dashes from the same two points: they run
  // from the start towards the end and stay on the line.
  TVxLineType Dashed;
  Dashed.SetValue(TSingleDynArray{1.0f, -0.5f});
  L->SetLineType(&Dashed);
  ASSERT_TRUE(L->Update(&Axes));
  ASSERT_NE(L->DashPieces(), nullptr);
  ASSERT_GE(L->DashPieces()->size(), 2u);
  ExpectPoint(L->DashPieces()->front().P1, 3, 1);
  for (const TSegment2D& D : *L->DashPieces()) {
    EXPECT_NEAR(D.P1.Y, D.P1.X / 3, 1e-9);
    EXPECT_NEAR(D.P2.Y, D.P2.X / 3, 1e-9);
  }
  // A copy takes the points and regenerates its own samples.
  auto Copy = MakeLine({0, 0}, {0, 0});
  Copy->Assign(L.get());
  ASSERT_TRUE(Copy->Update(&Axes));
  ASSERT_EQ(Copy->SamplePoints().size(), 2u);
  ExpectPoint(Copy->SamplePoints()[0], 3, 1);
  ExpectPoint(Copy->SamplePoints()[1], 0, 0);
}

TEST_F(LineTest, ListsOfRepeatedAndChangingStylesReadBackEachLinesOwn) {
  // Runs of equal colours and line types with changes in between, in
  // both files: every line reads back its own values, whatever the line
  // before it held.
  TVxEntities List;
  List.SetDocument(&Doc, true);
  const uint8_t Colors[] = {1, 1, 5, 5, 5, 1, 3};
  // "B虚" is no ASCII text: the record reader takes it the long way, between
  // records it compares where they lie.
  const char* Types[] = {"A", "A", "A", "B", "B虚", "A", "A"};
  TVxLineType Type;
  for (size_t I = 0; I < std::size(Colors); ++I) {
    auto L = MakeLine({0, double(I)}, {1, double(I)});
    L->Color()->SetIndexColor(Colors[I]);
    Type.SetName(Types[I]);
    Type.SetValue(TSingleDynArray{1.0f + (Types[I][0] == 'B'), -0.5f});
    L->SetLineType(&Type);
    ASSERT_TRUE(List.Add(std::move(L)));
  }
  auto Check = [&](const TVxEntities& Copy) {
    ASSERT_EQ(Copy.Count(), List.Count());
    for (int32_t I = 0; I < Copy.Count(); ++I) {
      SCOPED_TRACE(I);
      const TVxEntity* E = Copy.GetItem(I);
      EXPECT_EQ(E->OwnColorIndex(), Colors[I]);
      EXPECT_EQ(E->OwnLineTypeName(), Types[I]);
      EXPECT_FLOAT_EQ(E->GetActualLinePattern().at(0), Types[I][0] == 'B' ? 2.0f : 1.0f);
    }
  };
  TMemoryStream S;
  List.SaveToStream(S);
  S.SetPosition(0);
  TVxEntities FromStream;
  FromStream.SetDocument(&Doc, false);
  FromStream.LoadFromStream(S);
  Check(FromStream);
  TVxXmlNode Node;
  List.SaveToXml(&Node, "Entities");
  TVxEntities FromXml;
  FromXml.SetDocument(&Doc, false);
  FromXml.LoadFromXml(&Node);
  Check(FromXml);
}

namespace {

int32_t IntAt(const std::vector<uint8_t>& Bytes, size_t At) {
  int32_t V = 0;
  std::memcpy(&V, Bytes.data() + At, sizeof V);
  return V;
}

}  // namespace

// A line keeps its values in 160 bytes; what it seldom has (a key, a
// line-type scale other than 1, the identity of a colour or line type read
// from a file) is kept aside and still read, written and copied whole.
TEST_F(LineTest, SeldomValuesAreKeptAsideAndSurvive) {
  static_assert(sizeof(TVxLine) <= 160);
  auto L = CreateEntity<TVxLine>(&Doc, true);
  L->SetXData(TSegment2D{TPoint2D{1, 2}, TPoint2D{3, 4}});
  std::vector<uint8_t> Bytes = RecordBytes(*L);
  // The colour record follows the object record (5 bytes), the version
  // (4), the empty key (4) and the layer name "0" (5): its identifier,
  // then its registration flag.
  constexpr size_t ColorID = 18;
  ASSERT_GT(Bytes.size(), ColorID + 5);
  ASSERT_EQ(IntAt(Bytes, ColorID), -1);
  const int32_t Id = 4711;
  std::memcpy(Bytes.data() + ColorID, &Id, sizeof Id);
  Bytes[ColorID + 4] = 1;

  auto Read = CreateEntity<TVxLine>(&Doc, true);
  TMemoryStream S;
  S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  S.SetPosition(0);
  Read->LoadFromStream(S);
  EXPECT_EQ(RecordBytes(*Read), Bytes);
  Read->SetKey("door");
  Read->SetLineTypeScale(2.5);

  auto Copy = CreateEntity<TVxLine>(&Doc, true);
  Copy->Assign(Read.get());
  EXPECT_EQ(Copy->Key(), "door");
  EXPECT_DOUBLE_EQ(Copy->LineTypeScale(), 2.5);
  // The identity of the colour is the object's own, not copied.  (The key
  // "door" moves the colour record by its four bytes.)
  EXPECT_EQ(IntAt(RecordBytes(*Copy), ColorID + 4), -1);
  Read->SetLineTypeScale(1);
  EXPECT_DOUBLE_EQ(Read->LineTypeScale(), 1);
  const std::vector<uint8_t> Again = RecordBytes(*Read);
  EXPECT_EQ(IntAt(Again, ColorID + 4), Id);
}

TEST_F(LineTest, DashesFollowScalesPastTheRangeOfFloats) {
  // The dash generator takes the effective scale (the line's own times the
  // drawing's global scale) as a float: a scale beyond the floats' range is
  // their largest, not the infinity that counts as no scale (1).  A line 10
  // long with a pattern 1.5 long is one dash at any such scale.
  TVxAxes Axes;
  SetTenPixelView(Axes);
  TVxLineType Dashed;
  Dashed.SetValue(TSingleDynArray{1.0f, -0.5f});
  struct TCase {
    double Own, Global;
    size_t Pieces;
  };
  const TCase Cases[] = {
      {1, 1, 7},          // 7 dashes 1 long, 0.5 apart
      {1e39, 1, 1},       // past the largest float
      {1, 1e300, 1},      // the same from the global scale
      {1e308, 1e308, 1},  // their product no finite number
      {1e-308, 1, 7},     // below 0.001: counts as 1
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Own << " x " << C.Global);
    auto L = MakeLine({0, 0}, {10, 0});
    L->SetLineType(&Dashed);
    L->SetLineTypeScale(C.Own);
    Doc.LineTypes()->SetGlobalScale(C.Global);
    ASSERT_TRUE(L->Update(&Axes));
    ASSERT_NE(L->DashPieces(), nullptr);
    EXPECT_EQ(L->DashPieces()->size(), C.Pieces);
    for (const TSegment2D& D : *L->DashPieces()) {
      EXPECT_TRUE(std::isfinite(D.P1.X) && std::isfinite(D.P2.X));
    }
  }
}
