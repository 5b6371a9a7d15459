// DXF exchange as a whole: what a drawing holds comes back after a read, a
// save and a second read, checked against an independent reader (ezdxf).

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "VxBlocks.h"
#include "VxCircle.h"
#include "VxDocument.h"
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
// Line weights: an entity without group 370 takes its layer's weight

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
  };
  const TCase Cases[] = {
      {"Heavy", nullptr, 50}, {"Heavy", "-1", lwByLayer},    {"Heavy", "18", 18},
      {"Heavy", "17", 50},    {"Plain", nullptr, lwDefault}, {"Missing", nullptr, lwDefault},
      {"0", nullptr, 35},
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
  for (size_t I = 0; I < std::size(Cases); ++I)
    EXPECT_EQ(List->GetItem(static_cast<int32_t>(I))->LineWeight(), Cases[I].Want) << I;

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
// The public sample files and a drawing of every version from R12 to R2018
// (written by ezdxf): read, saved and read again, each layout holds the
// entities ezdxf finds in the original, with their layers, colours, line
// types and line weights.  Kinds the program does not have are left out
// (the reader lists them in the log).

TEST_F(DxfExchangeTest, SampleFilesAndEveryVersionComeBackFromARoundTrip) {
  const std::filesystem::path Versions = Dir / "versions";
  std::filesystem::create_directories(Versions);
  RunScript("make_sample_versions.py", {QString::fromStdString(Versions.string())});
  std::vector<std::string> Originals;
  for (const std::filesystem::path& Folder :
       {std::filesystem::path(VX_CORPUS_DIR) / "dxf", Versions})
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
      if (Entry.path().extension() == ".dxf") Originals.push_back(Entry.path().string());
  std::sort(Originals.begin(), Originals.end());
  ASSERT_EQ(Originals.size(), 47u + 7u);

  const std::filesystem::path Saved = Dir / "saved";
  std::filesystem::create_directories(Saved);
  std::map<std::string, std::pair<TBag, TBag>> Program;  // first and second read
  std::vector<std::string> SavedPaths;
  for (const std::string& Path : Originals) {
    const std::string Name = std::filesystem::path(Path).filename().string();
    SCOPED_TRACE(Name);
    TVxDocument First;
    First.SetState(TVxDocument::dsImporting);
    if (!ReadFile(First, Path)) continue;
    TVxDxfWriter W(&First);
    W.Version = 2;
    const std::string Out = (Saved / Name).string();
    ASSERT_TRUE(W.SaveToFile(Out));
    SavedPaths.push_back(Out);
    TVxDocument Second;
    Second.SetState(TVxDocument::dsImporting);
    if (!ReadFile(Second, Out)) continue;
    Program[Name] = {ProgramBag(First), ProgramBag(Second)};
  }
  {
    const auto [Status, Report] = dxf_test::AuditFiles(SavedPaths);
    EXPECT_EQ(Status, 0) << Report;
  }
  const TBags Expected = IndependentBags(Originals);
  const TBags IndependentOfSaved = IndependentBags(SavedPaths);
  ASSERT_EQ(Program.size(), Originals.size());
  size_t Total = 0;
  for (const auto& [Name, Bag] : Expected)
    for (const auto& [Props, N] : Bag) Total += static_cast<size_t>(N);
  EXPECT_GT(Total, 5000u) << "the files hold the entities compared";
  for (const auto& [Name, Bags] : Program) {
    SCOPED_TRACE(Name);
    const auto It = Expected.find(Name);
    ASSERT_NE(It, Expected.end());
    EXPECT_EQ(Bags.first, It->second) << "first read:\n" << BagDifference(It->second, Bags.first);
    EXPECT_EQ(Bags.second, It->second) << "read of the saved file:\n"
                                       << BagDifference(It->second, Bags.second);
    const auto Indep = IndependentOfSaved.find(Name);
    ASSERT_NE(Indep, IndependentOfSaved.end());
    EXPECT_EQ(Indep->second, It->second) << "saved file read by ezdxf:\n"
                                         << BagDifference(It->second, Indep->second);
  }
}

}  // namespace
