// The ENTITIES section of the DXF writer: the common groups, the curves, the
// paper layouts and viewports, progress; every kind that exists goes through
// the ezdxf audit.
#include <gtest/gtest.h>

#include <QVariant>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DxfKindDoubles.h"
#include "DxfTestUtil.h"
#include "VxBlocks.h"
#include "VxDocument.h"
#include "VxDxfWriteEntities.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxFigurePlaces.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxViewport.h"
#include "tables/VxColors.h"
#include "tables/VxLayers.h"
#include "tables/VxLineTypes.h"

using namespace dxf_test;

namespace {

class DxfEntities : public TDxfScratch {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    TDxfScratch::SetUp();
  }
  static TVxEntities* ModelList(TVxDocument& Doc) {
    return static_cast<TVxEntities*>(Doc.Layouts()->Model()->GetEntities());
  }
  static TVxLine* AddLine(TVxDocument& Doc, TVxEntities* List, TPoint2D P1, TPoint2D P2,
                          bool Register = true) {
    auto L = CreateEntity<TVxLine>(&Doc, Register);
    L->SetXData(TSegment2D{P1, P2});
    TVxLine* Raw = L.get();
    EXPECT_TRUE(List->Add(std::move(L)));
    return Raw;
  }
  // The records of the ENTITIES section, each from its group 0.
  static std::vector<TGroups> EntityRecords(const TGroups& G) {
    std::vector<TGroups> R;
    size_t I = 0;
    for (; I + 1 < G.size(); ++I)
      if (G[I].Code == 2 && G[I].Value == "ENTITIES") break;
    for (++I; I < G.size() && !(G[I].Code == 0 && G[I].Value == "ENDSEC"); ++I) {
      if (G[I].Code == 0) R.emplace_back();
      if (!R.empty()) R.back().push_back(G[I]);
    }
    // The viewports of the current paper layout are not the drawing's.
    std::erase_if(R, [](const TGroups& X) { return X[0].Value == "VIEWPORT"; });
    return R;
  }
  // An entity of a kind made through the class registry; nullptr (and the
  // test is skipped) while the kind is not built.
  static std::unique_ptr<TVxEntity> MakeKind(TVxDocument& Doc, int32_t TypeID) {
    return TVxEntity::CreateByTypeID(TypeID, &Doc, true);
  }
  static void Set(TVxEntity* E, const char* Name, const QVariant& V) {
    EXPECT_TRUE(VxWriteProperty(E, Name, V)) << Name;
  }
};

TEST_F(DxfEntities, LineWithItsCommonGroups) {
  TVxDocument Doc;
  TVxLine* L = AddLine(Doc, ModelList(Doc), {1.5, 2}, {7, -5.25});
  const TGroups G = ParseGroups(WriteDxf(Doc));
  const auto R = EntityRecords(G);
  ASSERT_EQ(R.size(), 1u);
  const TGroups& E = R[0];
  ASSERT_GE(E.size(), 6u);
  EXPECT_EQ(E[0].Value, "LINE");
  EXPECT_EQ(E[1].Code, 5);
  EXPECT_EQ(E[1].Value, DxfHex(L->ID()));
  EXPECT_EQ(E[2].Code, 330);
  EXPECT_EQ(E[3].Value, "AcDbEntity");
  EXPECT_EQ(Values(E, 8), (std::vector<std::string>{L->Layer()->Name()}));
  EXPECT_FALSE(Has(E, 67));
  // The tail: marker, points with their fixed z texts.
  const std::vector<std::pair<int32_t, std::string>> Tail = {
      {100, "AcDbLine"}, {10, "1.5"},   {20, "2.0"}, {30, "0"},
      {11, "7.0"},       {21, "-5.25"}, {31, "0"}};
  ASSERT_GE(E.size(), Tail.size());
  for (size_t I = 0; I < Tail.size(); ++I) {
    const TGroup& X = E[E.size() - Tail.size() + I];
    EXPECT_EQ(X.Code, Tail[I].first);
    EXPECT_EQ(X.Value, Tail[I].second);
  }
  // The owner is the model-space record.
  const TGroups Rec = Record(G, 2, "*Model_Space");
  EXPECT_EQ(Values(Rec, 5)[0], E[2].Value);
}

TEST_F(DxfEntities, ColoursWeightsScalesAndFreshHandles) {
  TVxDocument Doc;
  TVxEntities* M = ModelList(Doc);
  TVxLine* ByLayer = AddLine(Doc, M, {0, 0}, {1, 0});
  ByLayer->Color()->SetByKind(bkByLayer);
  TVxLine* ByBlock = AddLine(Doc, M, {0, 0}, {2, 0});
  ByBlock->Color()->SetByKind(bkByBlock);
  TVxLine* True = AddLine(Doc, M, {0, 0}, {3, 0});
  True->Color()->SetByKind(bkNone);
  True->Color()->SetColorType(ctTrueColor);
  True->Color()->SetTrueColor(0x00336699);
  True->SetLineWeight(50);
  True->SetLineTypeScale(2.5);
  // An entity without an identifier.
  TVxLine* Loose = AddLine(Doc, M, {0, 0}, {4, 0}, false);
  Loose->SetID(-1);
  const auto R = EntityRecords(ParseGroups(WriteDxf(Doc)));
  ASSERT_EQ(R.size(), 4u);
  EXPECT_FALSE(Has(R[0], 62));
  EXPECT_EQ(Values(R[1], 62), (std::vector<std::string>{"0"}));
  EXPECT_TRUE(Has(R[2], 62));
  // Group 420 holds red, green, blue from the high byte down.
  EXPECT_EQ(Values(R[2], 420), (std::vector<std::string>{std::to_string(0x00996633)}));
  EXPECT_EQ(Values(R[2], 370), (std::vector<std::string>{"50"}));
  EXPECT_EQ(Values(R[2], 48), (std::vector<std::string>{"2.5"}));
  // Version 1 has no true colours.
  const auto R1 = EntityRecords(ParseGroups(WriteDxf(Doc, 1)));
  EXPECT_FALSE(Has(R1[2], 420));
  // A fresh handle above the registered identifiers.
  const std::string H = Values(R[3], 5)[0];
  EXPECT_GT(std::stoll(H, nullptr, 16), ByLayer->ID());
}

TEST_F(DxfEntities, LineTypeNamedInLayoutsAndInBlocks) {
  TVxDocument Doc;
  TVxLineTypes* Types = Doc.LineTypes();
  ASSERT_NE(Types, nullptr);
  auto Dashed = std::make_unique<TVxLineType>();
  Dashed->SetName("DASHED");
  Dashed->SetValue(TSingleDynArray{5, -2});
  TVxLineType* D = Types->Add(std::move(Dashed));
  ASSERT_NE(D, nullptr);
  TVxLine* InModel = AddLine(Doc, ModelList(Doc), {0, 0}, {5, 5});
  InModel->SetLineType(D);
  auto Block = std::make_unique<TVxBlock>();
  Block->SetName("Part");
  TVxBlock* B = Block.get();
  ASSERT_TRUE(Doc.Blocks()->Add(Block));
  TVxLine* InBlock = AddLine(Doc, B->Entities(), {0, 0}, {1, 1}, false);
  InBlock->SetLineType(D);
  const TGroups G = ParseGroups(WriteDxf(Doc));
  EXPECT_EQ(Values(EntityRecords(G)[0], 6), (std::vector<std::string>{"DASHED"}));
  // The block's definition and its line.
  size_t At = 0;
  while (At < G.size() && !(G[At].Code == 100 && G[At].Value == "AcDbBlockBegin" &&
                            G[At + 1].Code == 2 && G[At + 1].Value == "Part"))
    ++At;
  ASSERT_LT(At, G.size());
  const TGroups InBlockRec = Record(G, 0, "LINE", At);
  ASSERT_FALSE(InBlockRec.empty());
  EXPECT_EQ(Values(InBlockRec, 10)[0], "0.0");
  EXPECT_EQ(Values(InBlockRec, 11)[0], "1.0");
  // Entities in blocks carry their line type as the format expects.
  EXPECT_EQ(Values(InBlockRec, 6), (std::vector<std::string>{"DASHED"}));
  EXPECT_FALSE(Has(InBlockRec, 67));
  // Its owner is the block's record.
  const TGroups Rec = Record(G, 2, "Part");
  EXPECT_EQ(Values(InBlockRec, 330)[0], Values(Rec, 5)[0]);
  SaveAndAudit(Doc, "block.dxf");
}

TEST_F(DxfEntities, PaperLayoutEditedThroughItsViewportWritesModelEntitiesOnce) {
  TVxDocument Doc;
  TVxLayouts* Layouts = Doc.Layouts();
  ASSERT_GE(Layouts->Count(), 2);
  TVxLayout* Paper = Layouts->GetItem(1);
  AddLine(Doc, ModelList(Doc), {0, 0}, {10, 10});
  AddLine(Doc, ModelList(Doc), {0, 10}, {10, 0});
  TVxLine* Own = AddLine(Doc, static_cast<TVxEntities*>(Paper->GetEntities()), {1, 1}, {2, 2});
  ASSERT_TRUE(Layouts->SetActiveItem(Paper));
  TVxViewPort* VP = Paper->GetViewPort();
  ASSERT_NE(VP, nullptr);
  if (!VP->IsValid()) VP->SetCenterAndSize(TPoint2D{100, 100}, 80, 60);
  VP->SetActive(true);
  ASSERT_TRUE(Paper->IsViewPortActive());
  ASSERT_EQ(Paper->GetActiveEntities(), Doc.Layouts()->Model()->GetEntities());
  const TGroups G = ParseGroups(WriteDxf(Doc));
  int Lines = 0, Viewports = 0;
  for (const TGroups& R : EntityRecords(G))
    if (R[0].Value == "LINE") ++Lines;
  for (const TGroup& X : G)
    if (X.Code == 0 && X.Value == "VIEWPORT") ++Viewports;
  EXPECT_EQ(Lines, 3) << "two model lines once, the paper layout's own line once";
  EXPECT_GE(Viewports, 1);
  const TGroups OwnRec = Record(G, 5, DxfHex(Own->ID()));
  EXPECT_EQ(Values(OwnRec, 67), (std::vector<std::string>{"1"}));
  EXPECT_EQ(Values(OwnRec, 330)[0], Values(Record(G, 2, "*Paper_Space"), 5)[0]);
  EXPECT_EQ(HeaderVar(G, "$TILEMODE")[0].Value, "0");
  SaveAndAudit(Doc, "paper.dxf");
}

TEST_F(DxfEntities, ProgressReportsInStepsOfOneEighteenth) {
  TVxDocument Doc;
  for (int I = 0; I < 900; ++I) AddLine(Doc, ModelList(Doc), {0, 0}, {I + 1.0, 1});
  std::vector<int32_t> Reports;
  Doc.OnProgress = [&](TVxObject*, int32_t P, int32_t Max, const std::string&) {
    EXPECT_EQ(Max, 100);
    Reports.push_back(P);
  };
  WriteDxf(Doc);
  ASSERT_GE(Reports.size(), 4u);
  EXPECT_EQ(Reports[0], 5);
  EXPECT_EQ(Reports[1], 10);
  EXPECT_EQ(Reports[2], 15);
  EXPECT_EQ(Reports[3], 20);
  EXPECT_EQ(Reports.back(), -1);
  EXPECT_EQ(Reports[Reports.size() - 2], 100);
}

// ---------------------------------------------------------------------------
// Kinds read through their published properties (stand-ins answering the
// kinds' TypeIDs).

TEST_F(DxfEntities, RectangleIsAClosedPolylineThroughItsCorners) {
  TVxDocument Doc;
  auto Plain = std::make_unique<TDxfRectDouble>();
  Plain->InitWithDocument(&Doc, true);
  Plain->CenterX = 10;
  Plain->CenterY = 5;
  Plain->Width = 20;
  Plain->Height = 10;
  auto Round = std::make_unique<TDxfRectDouble>();
  Round->InitWithDocument(&Doc, true);
  Round->Width = 4;
  Round->Height = 2;
  Round->CornerRadius = 0.5;
  auto Cut = std::make_unique<TDxfRectDouble>();
  Cut->InitWithDocument(&Doc, true);
  Cut->Width = 4;
  Cut->Height = 2;
  Cut->CornerRadius = 0.5;
  Cut->Chamfer = true;
  Cut->Rotation = 90;
  ASSERT_TRUE(ModelList(Doc)->Add(std::move(Plain)));
  ASSERT_TRUE(ModelList(Doc)->Add(std::move(Round)));
  ASSERT_TRUE(ModelList(Doc)->Add(std::move(Cut)));
  const auto R = EntityRecords(ParseGroups(WriteDxf(Doc)));
  ASSERT_EQ(R.size(), 3u);
  EXPECT_EQ(R[0][0].Value, "LWPOLYLINE");
  EXPECT_EQ(Values(R[0], 70), (std::vector<std::string>{"1"}));
  EXPECT_EQ(Values(R[0], 90), (std::vector<std::string>{"4"}));
  EXPECT_EQ(Values(R[0], 10), (std::vector<std::string>{"20.0", "20.0", "0.0", "0.0"}));
  EXPECT_EQ(Values(R[0], 20), (std::vector<std::string>{"0.0", "10.0", "10.0", "0.0"}));
  // Rounded: eight vertexes, a quarter-arc bulge (tan 22.5 degrees, with
  // every digit it reads back by) at every second.
  EXPECT_EQ(Values(R[1], 90), (std::vector<std::string>{"8"}));
  EXPECT_EQ(Values(R[1], 42), std::vector<std::string>(4, "0.41421356237309503"));
  // Chamfered: eight vertexes, no bulges, turned by 90 degrees.
  EXPECT_EQ(Values(R[2], 90), (std::vector<std::string>{"8"}));
  EXPECT_FALSE(Has(R[2], 42));
  EXPECT_EQ(Values(R[2], 10)[0], "1.0");
  EXPECT_EQ(Values(R[2], 20)[0], "1.5");
  SaveAndAudit(Doc, "rect.dxf");
}

// A square whose corners are rounded by half its side less Gap: where the
// arcs of two corners meet at a side's middle, a gap of the rounding its
// coordinates carry is one vertex, one of a millionth of its size two,
// wherever the square stands.  (A square a few 1e-9 across is left out:
// corners rounded by 1e-8 or less are written sharp.)
TEST_F(DxfEntities, RoundedCornersMeetingAtASideAreOneVertexByTheRectanglesOwnSize) {
  for (const TFigurePlace& F : FigurePlaces) {
    if (F.Size < 1) continue;
    SCOPED_TRACE(F.Name);
    const auto Vertexes = [&](double Gap) {
      TVxDocument Doc;
      auto R = std::make_unique<TDxfRectDouble>();
      R->InitWithDocument(&Doc, true);
      // The bottom side's middle on the place's corner.
      R->CenterX = F.At.X;
      R->CenterY = F.At.Y + F.Size / 2;
      R->Width = R->Height = F.Size;
      R->CornerRadius = F.Size / 2 - Gap;
      EXPECT_TRUE(ModelList(Doc)->Add(std::move(R)));
      const auto Records = EntityRecords(ParseGroups(WriteDxf(Doc)));
      return Records.size() == 1 ? Values(Records[0], 90) : std::vector<std::string>{};
    };
    EXPECT_EQ(Vertexes(0), (std::vector<std::string>{"4"}));
    EXPECT_EQ(Vertexes(3 * F.Noise()), (std::vector<std::string>{"4"}));
    EXPECT_EQ(Vertexes(F.Apart()), (std::vector<std::string>{"8"}));
  }
}

TEST_F(DxfEntities, SplineOfTooFewPointsIsWhatItDrawsOrLeftOutWithANote) {
  TVxDocument Doc;
  std::vector<std::string> Log;
  Doc.OnPrompt = [&](TVxObject*, const std::string& Text, TVxPromptKind) { Log.push_back(Text); };
  const std::vector<std::pair<TPoint2DArray, bool>> Cases = {
      {{{0, 0}, {4, 1}, {8, 0}, {12, 3}}, false},
      {{{0, 0}, {4, 1}, {8, 0}}, true},
      {{{1, 1}, {5, 2}}, false},
      {{{3, 3}}, false},
      {{{3, 3}, {3, 3}}, false}};
  for (const auto& [Points, Closed] : Cases) {
    auto S = std::make_unique<TDxfSplineDouble>();
    S->InitWithDocument(&Doc, true);
    S->Points = Points;
    S->IsClosedFlag = Closed;
    S->Index = 1;
    ASSERT_TRUE(ModelList(Doc)->Add(std::move(S)));
  }
  const auto R = EntityRecords(ParseGroups(WriteDxf(Doc)));
  ASSERT_EQ(R.size(), 3u) << "the single-point splines are left out";
  EXPECT_EQ(R[0][0].Value, "SPLINE");
  EXPECT_EQ(Values(R[0], 70)[0], "10");
  EXPECT_EQ(Values(R[0], 71)[0], "3");
  const int Knots = std::stoi(Values(R[0], 72)[0]);
  const int Ctrl = std::stoi(Values(R[0], 73)[0]);
  EXPECT_GT(Ctrl, 0);
  EXPECT_EQ(Knots, Ctrl + 4);
  EXPECT_EQ(static_cast<int>(Values(R[0], 40).size()), Knots);
  EXPECT_EQ(static_cast<int>(Values(R[0], 10).size()), Ctrl);
  EXPECT_EQ(Values(R[0], 11).size(), 4u);
  EXPECT_EQ(Values(R[0], 74)[0], "4");
  EXPECT_EQ(R[1][0].Value, "SPLINE");
  EXPECT_EQ(Values(R[1], 70)[0], "11");
  EXPECT_EQ(R[2][0].Value, "LINE");
  EXPECT_EQ(Values(R[2], 10)[0], "1.0");
  EXPECT_EQ(Values(R[2], 11)[0], "5.0");
  EXPECT_EQ(Log.size(), 2u);
  // The fit index is put back.
  auto* First = static_cast<TDxfSplineDouble*>(ModelList(Doc)->GetItem(0));
  EXPECT_EQ(First->Index, 1);
  SaveAndAudit(Doc, "splines.dxf");
}

TEST_F(DxfEntities, PolylinesByTheirKind) {
  TVxDocument Doc;
  using TV = TDxfPolylineDouble::TVertex;
  auto Add = [&](int Kind, bool Closed, std::vector<TV> V) {
    auto P = std::make_unique<TDxfPolylineDouble>();
    P->InitWithDocument(&Doc, true);
    P->Kind = Kind;
    P->IsClosedFlag = Closed;
    P->Vertexes = std::move(V);
    TDxfPolylineDouble* Raw = P.get();
    EXPECT_TRUE(ModelList(Doc)->Add(std::move(P)));
    return Raw;
  };
  // Closed, uniform width 0.5 but for the repeated closing vertex, which
  // is not written: the closed flag closes the outline.
  Add(0, true,
      {TV{{0, 0}, 0, 0.5, 0.5}, TV{{10, 0}, 1, 0.5, 0.5}, TV{{10, 10}, 0, 0.5, 0.5},
       TV{{0, 0}, 0, 0, 0}});
  // Control points: the bulges are not written.
  Add(1, false, {TV{{0, 0}, 0.5, 0, 0}, TV{{5, 5}, 0, 0, 0}});
  // Quadratic, closed, in a colour of its own.
  TDxfPolylineDouble* Quad = Add(3, true, {TV{{0, 0}}, TV{{5, 5}}, TV{{10, 0}}, TV{{0, 0}}});
  Quad->Color()->SetByKind(bkNone);
  Quad->Color()->SetColorType(ctIndexColor);
  Quad->Color()->SetIndexColor(3);
  Quad->SetSamples({{0, 0}, {2.5, 2}, {5, 2.5}, {7.5, 2}, {10, 0}});
  // Fitting: a spline through the vertexes.
  Add(2, false, {TV{{0, 0}}, TV{{3, 4}}, TV{{6, 0}}, TV{{9, 4}}});
  const TGroups G = ParseGroups(WriteDxf(Doc));
  const auto R = EntityRecords(G);
  ASSERT_GE(R.size(), 4u);
  EXPECT_EQ(R[0][0].Value, "LWPOLYLINE");
  EXPECT_EQ(Values(R[0], 70), (std::vector<std::string>{"1"}));
  EXPECT_EQ(Values(R[0], 90), (std::vector<std::string>{"3"}));
  EXPECT_EQ(Values(R[0], 43), (std::vector<std::string>{"0.5"}));
  EXPECT_EQ(Values(R[0], 40), (std::vector<std::string>{"0.5", "0.5", "0.5"}));
  EXPECT_EQ(Values(R[0], 42), (std::vector<std::string>{"1.0"}));
  EXPECT_EQ(R[1][0].Value, "LWPOLYLINE");
  EXPECT_FALSE(Has(R[1], 70));
  EXPECT_FALSE(Has(R[1], 42));
  // POLYLINE, its vertexes (3 frame: a curve run round its frame goes
  // round the distinct vertexes; 5 curve) and SEQEND.
  EXPECT_EQ(R[2][0].Value, "POLYLINE");
  EXPECT_EQ(Values(R[2], 70), (std::vector<std::string>{"5"}));
  EXPECT_EQ(Values(R[2], 75), (std::vector<std::string>{"5"}));
  EXPECT_EQ(Values(R[2], 62), (std::vector<std::string>{"3"}));
  ASSERT_GE(R.size(), 2u + 1 + 8 + 1 + 1);
  const std::string Self = Values(R[2], 5)[0];
  for (size_t I = 3; I < 11; ++I) {
    EXPECT_EQ(R[I][0].Value, "VERTEX");
    EXPECT_EQ(Values(R[I], 330)[0], Self);
    EXPECT_EQ(Values(R[I], 62), (std::vector<std::string>{"3"})) << "the polyline's colour";
    EXPECT_EQ(Values(R[I], 70)[0], I < 6 ? "16" : "8");
  }
  EXPECT_EQ(R[11][0].Value, "SEQEND");
  EXPECT_EQ(R[12][0].Value, "SPLINE");
  EXPECT_EQ(Values(R[12], 74)[0], "4");
  SaveAndAudit(Doc, "polylines.dxf");
}

// The curve kinds themselves, each by its typical instance once it is
// registered: written under its entity name and audited.
class DxfKind : public DxfEntities,
                public ::testing::WithParamInterface<std::pair<int32_t, const char*>> {};

TEST_P(DxfKind, TypicalInstanceIsWrittenAndPassesTheAudit) {
  const auto [TypeID, Names] = GetParam();
  const TVxEntityKindInfo* Kind = nullptr;
  const auto Kinds = RegisteredEntityKinds();
  for (const TVxEntityKindInfo& K : Kinds)
    if (K.TypeID == TypeID) Kind = &K;
  if (!Kind) GTEST_SKIP() << "kind " << TypeID << " is not built yet";
  TVxDocument Doc;
  std::unique_ptr<TVxEntity> E = Kind->Sample(&Doc);
  ASSERT_TRUE(E);
  ASSERT_TRUE(ModelList(Doc)->Add(std::move(E)));
  const auto R = EntityRecords(ParseGroups(WriteDxf(Doc)));
  ASSERT_FALSE(R.empty()) << Kind->Name << " is written";
  EXPECT_NE(std::string(Names).find("|" + R[0][0].Value + "|"), std::string::npos)
      << Kind->Name << " written as " << R[0][0].Value;
  SaveAndAudit(Doc, "kind.dxf");
}

INSTANTIATE_TEST_SUITE_P(
    Curves, DxfKind,
    ::testing::Values(std::pair<int32_t, const char*>{tidLine, "|LINE|"},
                      std::pair<int32_t, const char*>{tidRay, "|RAY|"},
                      std::pair<int32_t, const char*>{tidXLine, "|XLINE|"},
                      std::pair<int32_t, const char*>{tidRect, "|LWPOLYLINE|"},
                      std::pair<int32_t, const char*>{tidCircle, "|CIRCLE|"},
                      std::pair<int32_t, const char*>{tidArc, "|ARC|"},
                      std::pair<int32_t, const char*>{tidEllipse, "|ELLIPSE|"},
                      std::pair<int32_t, const char*>{tidPolyline, "|LWPOLYLINE|POLYLINE|SPLINE|"},
                      std::pair<int32_t, const char*>{tidSpline, "|SPLINE|LINE|LWPOLYLINE|"},
                      std::pair<int32_t, const char*>{tidPoint, "|POINT|"},
                      std::pair<int32_t, const char*>{tidSolid, "|SOLID|"}));

// Every registered kind's typical instance, in model space, in a block and
// in a paper layout: the file passes the ezdxf audit, and every kind the
// writer knows is written.
TEST_F(DxfEntities, EveryKindThatExistsPassesTheAudit) {
  TVxDocument Doc;
  auto Block = std::make_unique<TVxBlock>();
  Block->SetName("Kinds");
  TVxBlock* B = Block.get();
  ASSERT_TRUE(Doc.Blocks()->Add(Block));
  TVxLayout* Paper = Doc.Layouts()->GetItem(1);
  int32_t Known = 0;
  for (const TVxEntityKindInfo& Kind : RegisteredEntityKinds()) {
    for (TVxObject* List : {static_cast<TVxObject*>(ModelList(Doc)),
                            static_cast<TVxObject*>(B->Entities()), Paper->GetEntities()}) {
      std::unique_ptr<TVxEntity> E = Kind.Sample(&Doc);
      ASSERT_TRUE(E) << Kind.Name;
      ASSERT_TRUE(static_cast<TVxEntities*>(List)->Add(std::move(E))) << Kind.Name;
    }
    if (TVxDxfWriteEntites::WriterOf(Kind.TypeID)) ++Known;
  }
  EXPECT_GE(Known, 1);
  const auto R = EntityRecords(ParseGroups(WriteDxf(Doc)));
  EXPECT_GE(static_cast<int32_t>(R.size()), Known);
  SaveAndAudit(Doc, "kinds.dxf");
  // The other layout order: the paper layout active.
  ASSERT_TRUE(Doc.Layouts()->SetActiveItem(Paper));
  SaveAndAudit(Doc, "kinds-paper.dxf");
}

}  // namespace
