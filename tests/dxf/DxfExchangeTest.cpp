// DXF exchange as a whole: what a drawing holds comes back after a read, a
// save and a second read, checked against an independent reader (ezdxf).

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <iterator>
#include <tuple>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "VxBlocks.h"
#include "VxCircle.h"
#include "VxDimension.h"
#include "VxDocument.h"
#include "VxColors.h"
#include "VxDimText.h"
#include "VxDimLines.h"
#include "VxDimStyles.h"
#include "VxDxfColor.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypeIDs.h"
#include "VxEntityTypes.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxLineTypes.h"
#include "VxStrings.h"
#include "VxViewport.h"
#include "writer/DxfTestUtil.h"

namespace {

using TGroupList = std::vector<std::pair<int, std::string>>;

std::string Dxf(const TGroupList& Groups) {
  std::string S;
  for (const auto& [Code, Value] : Groups) S += std::to_string(Code) + "\n" + Value + "\n";
  return S;
}

void Section(TGroupList& G, const char* Name, const TGroupList& Body) {
  if (Body.empty()) return;
  G.push_back({0, "SECTION"});
  G.push_back({2, Name});
  G.insert(G.end(), Body.begin(), Body.end());
  G.push_back({0, "ENDSEC"});
}

std::string DxfFile(const TGroupList& Tables, const TGroupList& Blocks,
                    const TGroupList& Entities) {
  TGroupList G;
  Section(G, "TABLES", Tables);
  Section(G, "BLOCKS", Blocks);
  Section(G, "ENTITIES", Entities);
  G.push_back({0, "EOF"});
  return Dxf(G);
}

TGroupList operator+(TGroupList A, const TGroupList& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

TGroupList Table(const char* Name, const TGroupList& Entries) {
  return TGroupList{{0, "TABLE"}, {2, Name}, {70, "1"}} + Entries + TGroupList{{0, "ENDTAB"}};
}

TGroupList Block(const std::string& Name, const TGroupList& Entities) {
  return TGroupList{{0, "BLOCK"}, {2, Name}, {70, "0"}, {10, "0"}, {20, "0"}, {3, Name}} +
         Entities + TGroupList{{0, "ENDBLK"}};
}

bool SameRect(const TRect2D& A, const TRect2D& B) {
  return A.X1 == B.X1 && A.Y1 == B.Y1 && A.X2 == B.X2 && A.Y2 == B.Y2;
}

TVxEntities* ListOf(TVxLayout* L) {
  return L ? dynamic_cast<TVxEntities*>(L->GetActiveEntities()) : nullptr;
}

// What /usr/bin/python3 prints running one of the test scripts; a failure
// of the script fails the test.
std::string RunScript(const char* Script, const QStringList& Args) {
  QProcess Proc;
  Proc.start(
      QStringLiteral("/usr/bin/python3"),
      QStringList{QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/") + QString::fromUtf8(Script)} +
          Args);
  if (!Proc.waitForStarted(30000)) {
    ADD_FAILURE() << "cannot start /usr/bin/python3";
    return {};
  }
  Proc.waitForFinished(600000);
  EXPECT_EQ(Proc.exitCode(), 0) << Proc.readAllStandardError().toStdString();
  return Proc.readAllStandardOutput().toStdString();
}

// ---------------------------------------------------------------------------
// Entities by layout, kind, layer, colour, line type and line weight, as
// entity_props.py prints them for ezdxf: one text per entity, counted.

using TBag = std::map<std::string, int>;
using TBags = std::map<std::string, TBag>;  // by file name (without folder)

using dxf_test::KindName;

std::string PropsOf(int32_t Layout, const TVxEntity* E) {
  std::string Colour;
  switch (E->OwnColorKind()) {
    case bkByLayer: Colour = "256"; break;
    case bkByBlock: Colour = "0"; break;
    default:
      Colour = E->OwnColorType() == ctTrueColor
                   ? "T" + std::to_string(DxfTrueColor(E->OwnTrueColor()))
                   : std::to_string(E->OwnColorIndex());
  }
  std::string LineType;
  switch (E->OwnLineTypeKind()) {
    case bkByLayer: LineType = "BYLAYER"; break;
    case bkByBlock: LineType = "BYBLOCK"; break;
    default: LineType = vxtext::Upper(E->OwnLineTypeName());
  }
  // By layer stands for the layer's weight, as in entity_props.py.
  int32_t Weight = E->LineWeight();
  if (Weight == lwByLayer) Weight = E->Layer() ? E->Layer()->LineWeight() : lwDefault;
  return std::to_string(Layout) + "\t" + KindName(E) + "\t" +
         vxtext::Upper(E->Layer() ? E->Layer()->Name() : std::string()) + "\t" + Colour + "\t" +
         LineType + "\t" + std::to_string(Weight);
}

TBag ProgramBag(const TVxDocument& Doc) {
  TBag Bag;
  TVxLayouts* Layouts = Doc.Layouts();
  for (int32_t I = 0; Layouts && I < Layouts->Count(); ++I)
    if (TVxEntities* List = ListOf(Layouts->GetItem(I)))
      for (int32_t J = 0; J < List->Count(); ++J) ++Bag[PropsOf(I, List->GetItem(J))];
  return Bag;
}

// The bags of the files, as ezdxf reads them.
TBags IndependentBags(const std::vector<std::string>& Paths) {
  QStringList Args{QStringLiteral("--lin"),
                   QString::fromUtf8(VX_TEST_DATA_DIR "/../../data/acadiso.lin")};
  for (const std::string& P : Paths) Args << QString::fromStdString(P);
  TBags Bags;
  for (const std::string& P : Paths) Bags[std::filesystem::path(P).filename().string()];
  std::istringstream Out(RunScript("entity_props.py", Args));
  std::string Line;
  while (std::getline(Out, Line)) {
    const size_t Tab = Line.find('\t');
    if (Tab == std::string::npos) continue;
    const std::string File = std::filesystem::path(Line.substr(0, Tab)).filename().string();
    if (Line.substr(Tab + 1) == "ERROR") {
      ADD_FAILURE() << File << ": ezdxf cannot read it";
      continue;
    }
    ++Bags[File][Line.substr(Tab + 1)];
  }
  return Bags;
}

// The entries whose counts differ, for the failure message.
std::string BagDifference(const TBag& Expected, const TBag& Got) {
  std::ostringstream S;
  std::map<std::string, std::pair<int, int>> All;
  for (const auto& [K, N] : Expected) All[K].first = N;
  for (const auto& [K, N] : Got) All[K].second = N;
  for (const auto& [K, N] : All)
    if (N.first != N.second)
      S << "  " << K << ": expected " << N.first << ", got " << N.second << "\n";
  return S.str();
}

class DxfExchangeTest : public dxf_test::TDxfScratch {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
  }

  static bool Read(TVxDocument& Doc, const std::string& Text) {
    TVxDxfReader Reader(&Doc);
    const bool Ok = Reader.LoadFromText(Text);
    EXPECT_TRUE(Ok) << Reader.ErrorText();
    return Ok;
  }
  static bool ReadFile(TVxDocument& Doc, const std::string& Path) {
    TVxDxfReader Reader(&Doc);
    const bool Ok = Reader.LoadFromFile(Path);
    EXPECT_TRUE(Ok) << Path << ": " << Reader.ErrorText();
    return Ok;
  }
  bool Save(TVxDocument& Doc, const std::string& Name) {
    TVxDxfWriter W(&Doc);
    W.Version = 2;
    const bool Ok = W.SaveToFile(PathOf(Name));
    EXPECT_TRUE(Ok) << Name;
    return Ok;
  }
};

// ---------------------------------------------------------------------------
// Paper space

TEST_F(DxfExchangeTest, PaperSpaceEntitiesSurviveAnOpenAndASave) {
  const std::string Text = DxfFile({}, {},
                                   {{0, "LINE"},
                                    {67, "1"},
                                    {8, "0"},
                                    {10, "1"},
                                    {20, "2"},
                                    {11, "30"},
                                    {21, "40"},
                                    {0, "CIRCLE"},
                                    {8, "0"},
                                    {10, "5"},
                                    {20, "5"},
                                    {40, "2"}});
  TVxDocument Doc;
  ASSERT_TRUE(Read(Doc, Text));
  TVxLayout* Paper = Doc.Layouts()->GetItem(1);
  ASSERT_EQ(ListOf(Paper)->Count(), 1);
  // A read leaves the paper layout as a program start does: its viewport
  // has its frame on the paper.
  TVxDocument Fresh;
  const TRect2D Want = Fresh.Layouts()->GetItem(1)->GetViewPort()->GetBoundsRect();
  ASSERT_GT(Want.X2 - Want.X1, 0);
  EXPECT_TRUE(Paper->GetViewPort()->IsValid());
  EXPECT_TRUE(SameRect(Paper->GetViewPort()->GetBoundsRect(), Want));

  ASSERT_TRUE(Save(Doc, "paper.dxf"));
  TVxDocument Again;
  ASSERT_TRUE(ReadFile(Again, PathOf("paper.dxf")));
  EXPECT_EQ(ProgramBag(Again), ProgramBag(Doc));
  EXPECT_EQ(ListOf(Again.Layouts()->GetItem(1))->Count(), 1);
  const TBag Independent = IndependentBags({PathOf("paper.dxf")})["paper.dxf"];
  EXPECT_EQ(Independent, ProgramBag(Doc)) << BagDifference(ProgramBag(Doc), Independent);
}

TEST_F(DxfExchangeTest, ANewDrawingHasThePaperLayoutOfAProgramStart) {
  TVxDocument Fresh, Doc;
  Doc.Clear();
  for (TVxDocument* D : {&Fresh, &Doc}) {
    TVxViewPort* VP = D->Layouts()->GetItem(1)->GetViewPort();
    ASSERT_NE(VP, nullptr);
    EXPECT_TRUE(VP->IsValid());
  }
  EXPECT_TRUE(SameRect(Doc.Layouts()->GetItem(1)->GetViewPort()->GetBoundsRect(),
                       Fresh.Layouts()->GetItem(1)->GetViewPort()->GetBoundsRect()));
}

// A paper layout's entities are written whatever its viewport is: the
// current paper layout's in ENTITIES, another's in its block.
TEST_F(DxfExchangeTest, PaperLayoutsWithoutAViewportFrameKeepTheirEntities) {
  TVxDocument Doc;
  Doc.Clear();
  ASSERT_TRUE(Doc.Layouts()->AddLayout("布局2", false));
  for (int32_t I : {1, 2}) {
    TVxLayout* L = Doc.Layouts()->GetItem(I);
    L->GetViewPort()->SetCenterAndSize(TPoint2D{0, 0}, 0, 0);
    ASSERT_FALSE(L->GetViewPort()->IsValid());
    auto Line = std::make_unique<TVxLine>();
    Line->InitWithDocument(&Doc, true);
    Line->SetPoint(0, TPoint2D{0, 0});
    Line->SetPoint(1, TPoint2D{10.0 * I, 5});
    ListOf(L)->Add(std::move(Line));
  }
  ASSERT_TRUE(Save(Doc, "frameless.dxf"));
  TVxDocument Again;
  ASSERT_TRUE(ReadFile(Again, PathOf("frameless.dxf")));
  ASSERT_EQ(Again.Layouts()->Count(), 3);
  for (int32_t I : {1, 2}) {
    SCOPED_TRACE(I);
    TVxEntities* List = ListOf(Again.Layouts()->GetItem(I));
    ASSERT_EQ(List->Count(), 1);
    auto* Line = dynamic_cast<TVxLine*>(List->GetItem(0));
    ASSERT_NE(Line, nullptr);
    EXPECT_DOUBLE_EQ(Line->EndPoint().X, 10.0 * I);
  }
}

// ---------------------------------------------------------------------------
// Line weights: an entity without group 370 is ByLayer, and shows its
// layer's weight

TEST_F(DxfExchangeTest, EntitiesWithoutAWeightTakeTheirLayersWeight) {
  const TGroupList Layers = Table("LAYER", {{0, "LAYER"},
                                            {2, "Heavy"},
                                            {70, "0"},
                                            {62, "1"},
                                            {6, "Continuous"},
                                            {370, "50"},
                                            {0, "LAYER"},
                                            {2, "Plain"},
                                            {70, "0"},
                                            {62, "2"},
                                            {6, "Continuous"},
                                            {0, "LAYER"},
                                            {2, "0"},
                                            {70, "0"},
                                            {62, "7"},
                                            {6, "Continuous"},
                                            {370, "35"}});
  struct TCase {
    const char* Layer;
    const char* Weight;  // nullptr: no group 370
    int32_t Want;
    int32_t Shown;  // the weight it is drawn with
  };
  const TCase Cases[] = {
      {"Heavy", nullptr, lwByLayer, 50},
      {"Heavy", "-1", lwByLayer, 50},
      {"Heavy", "18", 18, 18},
      {"Heavy", "17", lwByLayer, 50},
      {"Plain", nullptr, lwByLayer, lwDefault},
      {"Missing", nullptr, lwByLayer, lwDefault},
      {"0", nullptr, lwByLayer, 35},
  };
  TGroupList Entities;
  for (const TCase& C : Cases) {
    Entities = Entities +
               TGroupList{{0, "LINE"}, {8, C.Layer}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}};
    if (C.Weight) Entities.push_back({370, C.Weight});
  }
  TVxDocument Doc;
  ASSERT_TRUE(Read(Doc, DxfFile(Layers, {}, Entities)));
  TVxEntities* List = ListOf(Doc.Layouts()->GetItem(0));
  ASSERT_EQ(List->Count(), static_cast<int32_t>(std::size(Cases)));
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const TVxEntity* E = List->GetItem(static_cast<int32_t>(I));
    EXPECT_EQ(E->LineWeight(), Cases[I].Want) << I;
    EXPECT_EQ(E->GetActualLineWeight(), Cases[I].Shown) << I;
  }

  // Saved and read again, by the program and by ezdxf, every entity keeps
  // the weight it had (by layer resolved through its layer).
  ASSERT_TRUE(Save(Doc, "weights.dxf"));
  TVxDocument Again;
  ASSERT_TRUE(ReadFile(Again, PathOf("weights.dxf")));
  EXPECT_EQ(ProgramBag(Again), ProgramBag(Doc));
  const TBag Independent = IndependentBags({PathOf("weights.dxf")})["weights.dxf"];
  EXPECT_EQ(Independent, ProgramBag(Doc)) << BagDifference(ProgramBag(Doc), Independent);
}

// ---------------------------------------------------------------------------
// Line types a read takes from the .lin library

TEST_F(DxfExchangeTest, LineTypesTakenFromTheLibraryAreInTheSavedTable) {
  const TGroupList Tables =
      Table("LTYPE", {{0, "LTYPE"}, {2, "Continuous"}, {70, "0"}, {73, "0"}}) +
      Table("LAYER", {{0, "LAYER"}, {2, "Axis"}, {70, "0"}, {62, "1"}, {6, "CENTER"}});
  const TGroupList Entities{{0, "LINE"}, {8, "0"},  {6, "DASHDOT"}, {10, "0"},   {20, "0"},
                            {11, "1"},   {21, "1"}, {0, "CIRCLE"},  {8, "Axis"}, {6, "dashed"},
                            {10, "5"},   {20, "5"}, {40, "2"},      {0, "LINE"}, {8, "Axis"},
                            {10, "0"},   {20, "0"}, {11, "3"},      {21, "3"}};
  TVxDocument Doc;
  ASSERT_TRUE(Read(Doc, DxfFile(Tables, {}, Entities)));
  ASSERT_TRUE(Save(Doc, "ltypes.dxf"));
  const dxf_test::TGroups G = dxf_test::ParseGroups(dxf_test::ReadFile(PathOf("ltypes.dxf")));
  // The names of the LTYPE entries.
  std::vector<std::string> Defined;
  for (size_t I = 0; I + 1 < G.size(); ++I)
    if (G[I].Code == 0 && G[I].Value == "LTYPE")
      for (size_t J = I + 1; J < G.size() && G[J].Code != 0; ++J)
        if (G[J].Code == 2) Defined.push_back(vxtext::Upper(G[J].Value));
  for (const char* Name : {"DASHDOT", "DASHED", "CENTER", "CONTINUOUS"})
    EXPECT_EQ(std::count(Defined.begin(), Defined.end(), Name), 1) << Name;
  // The table's count is the number of entries.
  const dxf_test::TGroups Head = dxf_test::Record(G, 2, "LTYPE");
  ASSERT_FALSE(Head.empty());
  EXPECT_EQ(dxf_test::Values(Head, 70), std::vector<std::string>{std::to_string(Defined.size())});
  // ezdxf finds nothing to mend and keeps the names on the entities.
  const auto [Status, Report] = dxf_test::AuditFiles({PathOf("ltypes.dxf")});
  EXPECT_EQ(Status, 0) << Report;
  const TBag Independent = IndependentBags({PathOf("ltypes.dxf")})["ltypes.dxf"];
  EXPECT_EQ(Independent, ProgramBag(Doc)) << BagDifference(ProgramBag(Doc), Independent);
  EXPECT_EQ(Independent.count("0\tLINE\t0\t256\tDASHDOT\t-3"), 1u);
  EXPECT_EQ(Independent.count("0\tCIRCLE\tAXIS\t256\tDASHED\t-3"), 1u);
}

// ---------------------------------------------------------------------------
// Paper layouts keep the names of their LAYOUT objects

TEST_F(DxfExchangeTest, PaperLayoutsKeepTheirNames) {
  // Records in file order; each LAYOUT names the record it belongs to.
  auto Layouts = [](const std::vector<std::string>& Names) {
    TGroupList Records{{0, "BLOCK_RECORD"}, {5, "1F"}, {2, "*Model_Space"}};
    TGroupList Objects;
    for (size_t I = 0; I < Names.size(); ++I) {
      const std::string Handle = "B" + std::to_string(I);
      Records = Records +
                TGroupList{{0, "BLOCK_RECORD"},
                           {5, Handle},
                           {2, I == 0 ? "*Paper_Space" : "*Paper_Space" + std::to_string(I - 1)}};
      Objects =
          Objects + TGroupList{{0, "LAYOUT"},     {330, "D0"},         {100, "AcDbPlotSettings"},
                               {1, "page setup"}, {100, "AcDbLayout"}, {1, Names[I]},
                               {330, Handle}};
    }
    return Dxf(TGroupList{{0, "SECTION"}, {2, "TABLES"}} + Table("BLOCK_RECORD", Records) +
               TGroupList{{0, "ENDSEC"},
                          {0, "SECTION"},
                          {2, "ENTITIES"},
                          {0, "ENDSEC"},
                          {0, "SECTION"},
                          {2, "OBJECTS"}} +
               Objects + TGroupList{{0, "ENDSEC"}, {0, "EOF"}});
  };
  const struct {
    std::vector<std::string> File, Want;
  } Cases[] = {
      {{"Sheet A", "Detail"}, {"Sheet A", "Detail"}},
      // Names the program gives its own layouts, the other way round.
      {{"布局2", "布局1", "Third"}, {"布局2", "布局1", "Third"}},
      // A name taken gets a number; the model keeps its name.
      {{"Plan", "Plan"}, {"Plan (2)", "Plan"}},
      {{"模型", " "}, {"模型 (2)", "布局2"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File.front());
    TVxDocument Doc;
    ASSERT_TRUE(Read(Doc, Layouts(C.File)));
    ASSERT_EQ(Doc.Layouts()->Count(), static_cast<int32_t>(C.Want.size()) + 1);
    EXPECT_EQ(Doc.Layouts()->GetItem(0)->Name(), "模型");
    for (size_t I = 0; I < C.Want.size(); ++I)
      EXPECT_EQ(Doc.Layouts()->GetItem(static_cast<int32_t>(I) + 1)->Name(), C.Want[I]);
    // Saved and read again, the names stay.
    ASSERT_TRUE(Save(Doc, "layouts.dxf"));
    TVxDocument Again;
    ASSERT_TRUE(ReadFile(Again, PathOf("layouts.dxf")));
    for (size_t I = 0; I < C.Want.size(); ++I)
      EXPECT_EQ(Again.Layouts()->GetItem(static_cast<int32_t>(I) + 1)->Name(), C.Want[I]);
  }
}

// ---------------------------------------------------------------------------
// Layers keep their plot flag and true colour; dimension styles their text
// style

TEST_F(DxfExchangeTest, LayerPlotFlagsTrueColoursAndDimensionTextStylesGoBackOut) {
  const TGroupList Tables =
      Table("STYLE", {{0, "STYLE"}, {5, "3A"}, {2, "Narrow"}, {3, "txt"}, {41, "0.7"}}) +
      Table("LAYER", {{0, "LAYER"},
                      {2, "Plotless"},
                      {62, "2"},
                      {290, "0"},
                      {0, "LAYER"},
                      {2, "Tinted"},
                      {62, "-5"},
                      {420, "1346790"},
                      {0, "LAYER"},
                      {2, "Plain"},
                      {62, "3"}}) +
      Table("DIMSTYLE", {{0, "DIMSTYLE"}, {2, "Fancy"}, {340, "3A"}});
  TVxDocument Doc;
  ASSERT_TRUE(Read(Doc, DxfFile(Tables, {}, {{0, "LINE"}, {8, "Tinted"}, {11, "1"}})));
  const TVxLayer* Tinted = Doc.Layers()->GetItemByName("Tinted");
  ASSERT_NE(Tinted, nullptr);
  EXPECT_EQ(Tinted->Color()->ColorType(), ctTrueColor);
  EXPECT_EQ(DxfTrueColor(Tinted->Color()->TrueColor()), 1346790);
  EXPECT_FALSE(Tinted->Visible());
  EXPECT_EQ(Doc.DimStyles()->GetItemByName("Fancy")->TextProp()->TextStyle(), "Narrow");

  ASSERT_TRUE(Save(Doc, "tables.dxf"));
  const dxf_test::TGroups G = dxf_test::ParseGroups(dxf_test::ReadFile(PathOf("tables.dxf")));
  const dxf_test::TGroups Plotless = dxf_test::Record(G, 2, "Plotless");
  EXPECT_EQ(dxf_test::Values(Plotless, 290), std::vector<std::string>{"0"});
  EXPECT_TRUE(dxf_test::Values(dxf_test::Record(G, 2, "Plain"), 290).empty());
  const dxf_test::TGroups TintedRecord = dxf_test::Record(G, 2, "Tinted");
  EXPECT_EQ(dxf_test::Values(TintedRecord, 420), std::vector<std::string>{"1346790"});
  EXPECT_EQ(dxf_test::Values(TintedRecord, 62).at(0).front(), '-');
  // The style's 340 is the handle of the STYLE entry named Narrow.
  const std::vector<std::string> StyleHandle =
      dxf_test::Values(dxf_test::Record(G, 2, "Narrow"), 5);
  ASSERT_EQ(StyleHandle.size(), 1u);
  EXPECT_EQ(dxf_test::Values(dxf_test::Record(G, 2, "Fancy"), 340), StyleHandle);
  const auto [Status, Report] = dxf_test::AuditFiles({PathOf("tables.dxf")});
  EXPECT_EQ(Status, 0) << Report;

  TVxDocument Again;
  ASSERT_TRUE(ReadFile(Again, PathOf("tables.dxf")));
  EXPECT_FALSE(Again.Layers()->GetItemByName("Plotless")->Plot());
  EXPECT_TRUE(Again.Layers()->GetItemByName("Plain")->Plot());
  const TVxColor* C = Again.Layers()->GetItemByName("Tinted")->Color();
  EXPECT_EQ(C->ColorType(), ctTrueColor);
  EXPECT_EQ(DxfTrueColor(C->TrueColor()), 1346790);
  EXPECT_EQ(Again.DimStyles()->GetItemByName("Fancy")->TextProp()->TextStyle(), "Narrow");
}

// ---------------------------------------------------------------------------
// Blocks named like the program's arrow blocks

TEST_F(DxfExchangeTest, ABlockNamedLikeAnArrowBlockStaysOneBlock) {
  TVxDocument Fresh;
  ASSERT_NE(Fresh.Blocks()->FindByName("_ArchTick"), nullptr) << "the arrow blocks are there";
  const TGroupList Blocks =
      Block("_ArchTick", {{0, "LINE"},
                          {8, "0"},
                          {10, "-1"},
                          {20, "-1"},
                          {11, "1"},
                          {21, "1"},
                          {0, "CIRCLE"},
                          {8, "0"},
                          {10, "0"},
                          {20, "0"},
                          {40, "0.5"}}) +
      Block("_DOT", {{0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "0.25"}}) +
      Block("_Open", {});
  const TGroupList Entities{{0, "INSERT"}, {8, "0"}, {2, "_ArchTick"}, {10, "0"}, {20, "0"}};
  TVxDocument Doc;
  ASSERT_TRUE(Read(Doc, DxfFile({}, Blocks, Entities)));
  auto Named = [&](const std::string& Name) {
    int N = 0;
    for (int32_t I = 0; I < Doc.Blocks()->GetCount(); ++I)
      N += vxtext::Upper(Doc.Blocks()->GetItem(I)->Name()) == vxtext::Upper(Name);
    return N;
  };
  for (const char* Name : {"_ArchTick", "_Dot", "_Open"}) EXPECT_EQ(Named(Name), 1) << Name;
  EXPECT_EQ(Doc.Blocks()->GetCount(), Fresh.Blocks()->GetCount());
  // The file's definitions are the ones kept; an empty one leaves the
  // program's.
  TVxBlock* Tick = Doc.Blocks()->FindByName("_ArchTick");
  ASSERT_EQ(Tick->Entities()->Count(), 2);
  EXPECT_NE(dynamic_cast<TVxLine*>(Tick->Entities()->GetItem(0)), nullptr);
  ASSERT_EQ(Doc.Blocks()->FindByName("_Dot")->Entities()->Count(), 1);
  EXPECT_DOUBLE_EQ(
      dynamic_cast<TVxCircle*>(Doc.Blocks()->FindByName("_Dot")->Entities()->GetItem(0))->Radius(),
      0.25);
  EXPECT_EQ(Doc.Blocks()->FindByName("_Open")->Entities()->Count(),
            Fresh.Blocks()->FindByName("_Open")->Entities()->Count());

  // The save writes one record and one block per name, and ezdxf agrees.
  ASSERT_TRUE(Save(Doc, "arrows.dxf"));
  const dxf_test::TGroups G = dxf_test::ParseGroups(dxf_test::ReadFile(PathOf("arrows.dxf")));
  std::map<std::string, int> Records, Definitions;
  for (size_t I = 0; I + 1 < G.size(); ++I) {
    if (G[I].Code != 0 || (G[I].Value != "BLOCK_RECORD" && G[I].Value != "BLOCK")) continue;
    for (size_t J = I + 1; J < G.size() && G[J].Code != 0; ++J)
      if (G[J].Code == 2)
        ++(G[I].Value == "BLOCK" ? Definitions : Records)[vxtext::Upper(G[J].Value)];
  }
  for (const auto* M : {&Records, &Definitions})
    for (const auto& [Name, N] : *M) EXPECT_EQ(N, 1) << Name;
  EXPECT_EQ(Records.count("_ARCHTICK"), 1u);
  const auto [Status, Report] = dxf_test::AuditFiles({PathOf("arrows.dxf")});
  EXPECT_EQ(Status, 0) << Report;
}

// ---------------------------------------------------------------------------
// The public sample files and drawings of every version from R12 to R2018
// (written by ezdxf, make_sample_versions.py): each read, saved and read
// again once for the whole suite, then compared with what ezdxf finds in the
// original: the entities of each layout with their layers, colours, line
// types and line weights, and for the drawings made here
// (entity_props.py --details) the texts' points and alignments, the
// splines' ends, the hatches, the layouts' and layers' names and flags.  Kinds the program does not
// have are left out (the reader lists them in the log).

// The drawings whose spline ends on its first fit point and whose hatch
// leaves a small gap between its edges ("closing_*.dxf").
bool IsClosingFile(const std::string& Name) { return Name.starts_with("closing_"); }

// The details are compared for the drawings made here, which hold what is
// compared; the public files hold MTEXT columns and codes beyond them.
bool IsMadeHere(const std::string& Name) {
  return Name.starts_with("sample_") || IsClosingFile(Name);
}

// What entity_props.py --details prints beside the bag: its "@" lines.
using TDetails = std::map<std::string, std::vector<std::string>>;  // by file

struct TCorpus {
  std::filesystem::path Dir;
  std::vector<std::string> Originals, SavedPaths;
  std::map<std::string, std::pair<TBag, TBag>> Program;  // first and second read
  // The warning of a file read in part, of each original and saved file
  // that has one.
  std::map<std::string, std::string> Warnings, SavedWarnings;
  TBags Expected, IndependentOfSaved;
  TDetails ExpectedDetails, SavedDetails;
  int AuditStatus = -1;
  std::string AuditReport;
};

// The bags and the details of the files, as ezdxf reads them.
void IndependentRead(const std::vector<std::string>& Paths, TBags& Bags, TDetails& Details) {
  QStringList Args{QStringLiteral("--details"), QStringLiteral("--lin"),
                   QString::fromUtf8(VX_TEST_DATA_DIR "/../../data/acadiso.lin")};
  for (const std::string& P : Paths) {
    Args << QString::fromStdString(P);
    Bags[std::filesystem::path(P).filename().string()];
  }
  std::istringstream Out(RunScript("entity_props.py", Args));
  std::string Line;
  while (std::getline(Out, Line)) {
    const size_t Tab = Line.find('\t');
    if (Tab == std::string::npos) continue;
    const std::string File = std::filesystem::path(Line.substr(0, Tab)).filename().string();
    const std::string Rest = Line.substr(Tab + 1);
    if (Rest == "ERROR")
      ADD_FAILURE() << File << ": ezdxf cannot read it";
    else if (Rest.starts_with("@"))
      Details[File].push_back(Rest);
    else
      ++Bags[File][Rest];
  }
}

// The detail lines of one kind ("@TEXT" ...), sorted.
std::vector<std::string> DetailsOf(const TDetails& Details, const std::string& File,
                                   const std::string& Kind) {
  std::vector<std::string> Lines;
  const auto It = Details.find(File);
  if (It == Details.end()) return Lines;
  for (const std::string& L : It->second)
    if (L.starts_with(Kind + "\t")) Lines.push_back(L);
  std::sort(Lines.begin(), Lines.end());
  return Lines;
}

// Lines of A missing from B, for the failure message.
std::string Missing(const std::vector<std::string>& A, const std::vector<std::string>& B) {
  std::vector<std::string> D;
  std::set_difference(A.begin(), A.end(), B.begin(), B.end(), std::back_inserter(D));
  std::string S;
  for (const std::string& L : D) S += "  " + L + "\n";
  return S;
}

class DxfCorpusRoundTrip : public ::testing::Test {
 protected:
  // Generates the version drawings, reads, saves and reads again every
  // file, and runs ezdxf over the originals and the saved files: once.
  static void SetUpTestSuite() {
    RegisterEntityTypes();
    Corpus = new TCorpus;
    TCorpus& C = *Corpus;
    std::random_device Rd;
    C.Dir = std::filesystem::temp_directory_path() /
            ("vx-dxf-corpus-" + std::to_string(Rd()) + "-" + std::to_string(Rd()));
    const std::filesystem::path Versions = C.Dir / "versions", Saved = C.Dir / "saved";
    std::filesystem::create_directories(Versions);
    std::filesystem::create_directories(Saved);
    RunScript("make_sample_versions.py", {QString::fromStdString(Versions.string())});
    for (const std::filesystem::path& Folder :
         {std::filesystem::path(VX_CORPUS_DIR) / "dxf", Versions})
      for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        if (Entry.path().extension() == ".dxf") C.Originals.push_back(Entry.path().string());
    std::sort(C.Originals.begin(), C.Originals.end());
    for (const std::string& Path : C.Originals) {
      const std::string Name = std::filesystem::path(Path).filename().string();
      TVxDocument First;
      First.SetState(TVxDocument::dsImporting);
      TVxDxfReader Reader(&First);
      if (!Reader.LoadFromFile(Path)) {
        ADD_FAILURE() << Name << ": " << Reader.ErrorText();
        continue;
      }
      if (!Reader.WarningText().empty()) C.Warnings[Name] = Reader.WarningText();
      TVxDxfWriter W(&First);
      W.Version = 2;
      const std::string Out = (Saved / Name).string();
      if (!W.SaveToFile(Out)) {
        ADD_FAILURE() << Name << ": not saved";
        continue;
      }
      C.SavedPaths.push_back(Out);
      TVxDocument Second;
      Second.SetState(TVxDocument::dsImporting);
      TVxDxfReader Again(&Second);
      if (!Again.LoadFromFile(Out)) {
        ADD_FAILURE() << Name << " saved: " << Again.ErrorText();
        continue;
      }
      if (!Again.WarningText().empty()) C.SavedWarnings[Name] = Again.WarningText();
      C.Program[Name] = {ProgramBag(First), ProgramBag(Second)};
    }
    std::tie(C.AuditStatus, C.AuditReport) = dxf_test::AuditFiles(C.SavedPaths);
    IndependentRead(C.Originals, C.Expected, C.ExpectedDetails);
    IndependentRead(C.SavedPaths, C.IndependentOfSaved, C.SavedDetails);
  }
  static void TearDownTestSuite() {
    std::error_code E;
    std::filesystem::remove_all(Corpus->Dir, E);
    delete Corpus;
    Corpus = nullptr;
  }

  // Compares the detail lines of one kind of every file (but the closing
  // drawings when Closing is false, only them when it is true); R12 files
  // are left out when WithR12 is false.
  static void CompareDetails(const std::string& Kind, bool Closing, bool WithR12 = true) {
    for (const auto& [Name, Lines] : Corpus->ExpectedDetails) {
      if (!IsMadeHere(Name) || IsClosingFile(Name) != Closing) continue;
      if (!WithR12 && DetailsOf(Corpus->ExpectedDetails, Name, "@VERSION") ==
                          std::vector<std::string>{"@VERSION\tAC1009"})
        continue;
      SCOPED_TRACE(Name);
      const std::vector<std::string> Want = DetailsOf(Corpus->ExpectedDetails, Name, Kind);
      const std::vector<std::string> Got = DetailsOf(Corpus->SavedDetails, Name, Kind);
      EXPECT_EQ(Got, Want) << "in the original only:\n"
                           << Missing(Want, Got) << "in the saved file only:\n"
                           << Missing(Got, Want);
    }
  }

  static TCorpus* Corpus;
};

TCorpus* DxfCorpusRoundTrip::Corpus = nullptr;

TEST_F(DxfCorpusRoundTrip, SampleFilesAndEveryVersionComeBackFromARoundTrip) {
  const TCorpus& C = *Corpus;
  ASSERT_EQ(C.Originals.size(), 47u + 7u + 6u);
  EXPECT_EQ(C.AuditStatus, 0) << C.AuditReport;
  ASSERT_EQ(C.Program.size(), C.Originals.size());
  size_t Total = 0;
  for (const auto& [Name, Bag] : C.Expected)
    for (const auto& [Props, N] : Bag) Total += static_cast<size_t>(N);
  EXPECT_GT(Total, 5000u) << "the files hold the entities compared";
  for (const auto& [Name, Bags] : C.Program) {
    SCOPED_TRACE(Name);
    const auto It = C.Expected.find(Name);
    ASSERT_NE(It, C.Expected.end());
    const TBag& Want = It->second;
    const TBag& First = Bags.first;
    const TBag& Second = Bags.second;
    EXPECT_EQ(First, Want) << "first read:\n" << BagDifference(Want, First);
    EXPECT_EQ(Second, Want) << "read of the saved file:\n" << BagDifference(Want, Second);
    const auto Indep = C.IndependentOfSaved.find(Name);
    ASSERT_NE(Indep, C.IndependentOfSaved.end());
    const TBag& Saved = Indep->second;
    EXPECT_EQ(Saved, Want) << "saved file read by ezdxf:\n" << BagDifference(Want, Saved);
  }
}

// The files of other programs, in every version, are sound: each reads
// whole, with no warning of a file read in part, and so does each file
// saved of them.
TEST_F(DxfCorpusRoundTrip, SoundFilesReadWholeWithoutAWarning) {
  for (const auto& [Name, Warning] : Corpus->Warnings) ADD_FAILURE() << Name << ": " << Warning;
  for (const auto& [Name, Warning] : Corpus->SavedWarnings)
    ADD_FAILURE() << Name << " saved: " << Warning;
}

// Every justification of a TEXT, aligned and fitted texts, and MTEXT with
// stacked fractions: ezdxf finds the same alignment, points and text in the
// saved file as in the original.
TEST_F(DxfCorpusRoundTrip, TextsKeepTheirAlignmentAndPoints) {
  size_t Justified = 0;
  for (const auto& [Name, Lines] : Corpus->ExpectedDetails)
    for (const std::string& L : DetailsOf(Corpus->ExpectedDetails, Name, "@TEXT"))
      Justified += L.find("\tJust ") != std::string::npos;
  EXPECT_GE(Justified, 7u * 2 * 15) << "every version holds every justification";
  CompareDetails("@TEXT", false);
}

// The paper layouts keep the file's names (an R12 file names none); the
// layers their names, flags, plot flags and true colours.
TEST_F(DxfCorpusRoundTrip, LayoutsAndLayersKeepTheirNamesAndFlags) {
  CompareDetails("@LAYOUTS", false, false);
  for (const auto& [Name, Lines] : Corpus->ExpectedDetails) {
    if (!IsMadeHere(Name)) continue;
    SCOPED_TRACE(Name);
    // Every layer of the original, as it was; the program may add some.
    const std::vector<std::string> Want = DetailsOf(Corpus->ExpectedDetails, Name, "@LAYER");
    const std::vector<std::string> Got = DetailsOf(Corpus->SavedDetails, Name, "@LAYER");
    EXPECT_EQ(Missing(Want, Got), "");
  }
}

TEST_F(DxfCorpusRoundTrip, SplinesKeepTheirEndsAndHatchesComeBack) {
  CompareDetails("@SPLINE", false);
  CompareDetails("@HATCHES", false);
}

// The dimension style keeps its text style, and the dimension whose arrows
// it sets itself (DIMBLK in its overrides) has them at both ends, not on
// its leader; both stay so after a save.
TEST_F(DxfCorpusRoundTrip, DimensionStylesKeepTextStylesAndArrowOverrides) {
  for (const char* Name : {"sample_R2000.dxf", "sample_R2018.dxf"}) {
    SCOPED_TRACE(Name);
    for (const std::filesystem::path& Path :
         {Corpus->Dir / "versions" / Name, Corpus->Dir / "saved" / Name}) {
      TVxDocument Doc;
      TVxDxfReader Reader(&Doc);
      ASSERT_TRUE(Reader.LoadFromFile(Path.string())) << Reader.ErrorText();
      const TVxDimStyle* Fancy = Doc.DimStyles()->GetItemByName("Fancy");
      ASSERT_NE(Fancy, nullptr);
      EXPECT_EQ(vxtext::Upper(Fancy->TextProp()->TextStyle()), "SLANTED");
      std::vector<const TVxDimension*> Dims;
      TVxEntities* Model = ListOf(Doc.Layouts()->GetItem(0));
      for (int32_t I = 0; I < Model->Count(); ++I)
        if (const auto* D = dynamic_cast<const TVxDimension*>(Model->GetItem(I))) Dims.push_back(D);
      ASSERT_EQ(Dims.size(), 2u);
      const TVxDimSymbolArrowsProp* Plain = Dims[0]->ArrowsProp();
      const TVxDimSymbolArrowsProp* Dotted = Dims[1]->ArrowsProp();
      EXPECT_EQ(Plain->ArrowFirst(), Fancy->ArrowsProp()->ArrowFirst());
      EXPECT_EQ(Dotted->ArrowFirst(), dakDot);
      EXPECT_EQ(Dotted->ArrowSecond(), dakDot);
      EXPECT_EQ(Dotted->ArrowLeader(), Fancy->ArrowsProp()->ArrowLeader());
    }
  }
}

// A spline that ends on its first fit point comes in closed, and hatch edges
// with a small gap are joined: both come back whole (their counts are
// compared with every other kind's above).
TEST_F(DxfCorpusRoundTrip, ClosedSplinesAndHatchesWithGapsComeBack) {
  CompareDetails("@SPLINE", true);
  CompareDetails("@HATCHES", true);
}

}  // namespace
