// Blocks of DXF files: inserts of anonymous dimension blocks, blocks whose
// names differ in the file only as the drawing's names do not, and a
// drawing of nested blocks as the program holds and writes it.  Files are
// read, saved and read back, and compared with what ezdxf (an independent
// reader) finds in the original and in the files written (block_props.py):
// the picture each insert of model space makes.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "VxBlocks.h"
#include "VxCircle.h"
#include "VxDimension.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxInsert.h"
#include "VxLayout.h"
#include "VxLine.h"

#include "../writer/DxfTestUtil.h"
#include "DxfBlockProps.h"

namespace {

using dxf_test::Fixture;
using dxf_test::ModelEntities;

template <class T>
std::vector<T*> OfClass(const TVxEntities* List) {
  std::vector<T*> Out;
  for (int32_t I = 0; List && I < List->Count(); ++I)
    if (auto* E = dynamic_cast<T*>(List->GetItem(I))) Out.push_back(E);
  return Out;
}

std::vector<TVxInsert*> ModelInserts(const TVxDocument& Doc) {
  return OfClass<TVxInsert>(ModelEntities(Doc));
}

// The pictures of the inserts of a file ezdxf read, those of inserts that
// show something.
std::vector<std::string> Pictures(const QJsonObject& File) {
  std::vector<std::string> Out;
  for (const QJsonValue& Insert : File["inserts"].toArray())
    if (!Insert.toArray().isEmpty())
      Out.push_back(QJsonDocument(Insert.toArray()).toJson(QJsonDocument::Compact).toStdString());
  return Out;
}

// The radius of the circle a block holds first; -1 without one.
double CircleRadius(const TVxBlock* Block) {
  const auto Circles = OfClass<TVxCircle>(Block ? Block->Entities() : nullptr);
  return Circles.empty() ? -1 : Circles.front()->Radius();
}

class DxfBlockExchange : public dxf_test::TDxfScratch {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
  }

  // Reads Path into D with the log of the read in Log.
  void Read(TVxDocument& D, const std::string& Path) {
    Log.clear();
    D.OnPrompt = [this](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    TVxDxfReader Reader(&D);
    ASSERT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
  }

  std::string Save(TVxDocument& D, const std::string& Name) {
    TVxDxfWriter W(&D);
    W.Version = 2;
    EXPECT_TRUE(W.SaveToFile(PathOf(Name))) << Name;
    return PathOf(Name);
  }

  std::string Write(const std::string& Name, const std::string& Text) {
    std::ofstream(PathOf(Name), std::ios::binary) << Text;
    return PathOf(Name);
  }

  std::string Log;
};

// An R12 file: a dimension whose block an insert shows too, an anonymous
// dimension block that inserts another one defined before it, and one that
// no insert names.
const char* const NestedDimBlocks = R"(0
SECTION
2
BLOCKS
0
BLOCK
2
*D9
70
1
10
0
20
0
0
CIRCLE
10
0
20
0
40
3
0
ENDBLK
0
BLOCK
2
*D7
70
1
10
0
20
0
0
LINE
10
0
20
10
11
100
21
10
0
TEXT
10
50
20
12
40
2.5
1
100
0
ENDBLK
0
BLOCK
2
*D8
70
1
10
0
20
0
0
INSERT
2
*D9
10
5
20
0
0
ENDBLK
0
BLOCK
2
*D10
70
1
10
0
20
0
0
LINE
11
1
0
ENDBLK
0
ENDSEC
0
SECTION
2
ENTITIES
0
DIMENSION
2
*D7
70
0
10
100
20
10
13
0
23
0
14
100
24
0
0
INSERT
2
*D7
10
0
20
50
0
INSERT
2
*D8
10
0
20
100
0
ENDSEC
0
EOF
)";

// An insert of an anonymous dimension block ("*D") that has content keeps
// it, in R12 and in later versions, as inserts of "*U" and "*X" blocks do:
// every insert of LibreCAD's R12 dimensions comes through (the one of its
// empty block "*U1" shows nothing and goes, as the log says).  Written and
// read twice, each insert shows what ezdxf finds it shows in the original.
TEST_F(DxfBlockExchange, InsertsOfAnonymousDimensionBlocksComeThroughTwoRounds) {
  const struct {
    const char* File;
    int32_t Inserts;
  } Cases[] = {
      {"anon-R12.dxf", 3},
      {"anon-R2018.dxf", 3},
      {"librecad-r12-dimensions.dxf", 3},
  };
  std::vector<std::string> Paths;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    TVxDocument First;
    Read(First, Fixture(C.File));
    EXPECT_EQ(ModelInserts(First).size(), static_cast<size_t>(C.Inserts)) << Log;
    for (const TVxInsert* I : ModelInserts(First)) {
      ASSERT_NE(I->Block(), nullptr);
      EXPECT_GT(I->Block()->Entities()->Count(), 0);
    }
    // The drawing's "*D" blocks are its dimensions': none comes from the
    // file.
    for (int32_t I = 0; I < First.Blocks()->GetCount(); ++I)
      EXPECT_FALSE(First.Blocks()->GetItem(I)->Name().starts_with("*D"))
          << First.Blocks()->GetItem(I)->Name();
    std::istringstream Lines(Log);
    for (std::string Line; std::getline(Lines, Line);) {
      if (Line.find("没有定义或没有内容") != std::string::npos) {
        EXPECT_EQ(Line.find("*D"), std::string::npos) << Line;
      }
    }
    EXPECT_NE(Log.find("作为块\"*U"), std::string::npos) << Log;
    const std::string Stem = std::filesystem::path(C.File).stem().string();
    const std::string Once = Save(First, Stem + "-1.dxf");
    TVxDocument Second;
    Read(Second, Once);
    EXPECT_EQ(ModelInserts(Second).size(), static_cast<size_t>(C.Inserts)) << Log;
    Paths.insert(Paths.end(), {Fixture(C.File), Once, Save(Second, Stem + "-2.dxf")});
  }
  const std::vector<QJsonObject> Files = EzdxfBlockProps(Paths);
  ASSERT_EQ(Files.size(), Paths.size());
  for (size_t I = 0; I + 2 < Files.size(); I += 3) {
    SCOPED_TRACE(Paths[I]);
    const std::vector<std::string> Original = Pictures(Files[I]);
    EXPECT_EQ(Original.size(), static_cast<size_t>(Cases[I / 3].Inserts));
    for (size_t Round = 1; Round <= 2; ++Round) {
      EXPECT_EQ(Pictures(Files[I + Round]), Original) << Round;
      EXPECT_EQ(Files[I + Round]["inserts"].toArray().size(), static_cast<int>(Original.size()));
      EXPECT_TRUE(Files[I + Round]["errors"].toArray().isEmpty()) << Round;
    }
  }
}

// The dimension keeps its own block; the inserts of anonymous dimension
// blocks keep theirs, also one that an inserted block inserts; a block no
// insert names is not kept.
TEST_F(DxfBlockExchange, AnonymousDimensionBlocksKeptAreThoseInsertsReach) {
  TVxDocument Doc;
  Read(Doc, Write("nested-dim-blocks.dxf", NestedDimBlocks));
  ASSERT_EQ(OfClass<TVxDimension>(ModelEntities(Doc)).size(), 1u);
  const std::vector<TVxInsert*> Inserts = ModelInserts(Doc);
  ASSERT_EQ(Inserts.size(), 2u) << Log;
  ASSERT_NE(Inserts[0]->Block(), nullptr);
  EXPECT_EQ(Inserts[0]->Block()->Entities()->Count(), 2);
  ASSERT_NE(Inserts[1]->Block(), nullptr);
  const auto Inner = OfClass<TVxInsert>(Inserts[1]->Block()->Entities());
  ASSERT_EQ(Inner.size(), 1u);
  EXPECT_DOUBLE_EQ(CircleRadius(Inner[0]->Block()), 3);
  // *D7, *D8 and *D9; not *D10.
  EXPECT_EQ(Doc.Blocks()->GetCount(), 3 + TVxDocument().Blocks()->GetCount());
  EXPECT_NE(Log.find("\"*D9\"作为块\"*U9\""), std::string::npos) << Log;
  EXPECT_EQ(Log.find("*D10"), std::string::npos) << Log;
  EXPECT_EQ(Log.find("没有定义"), std::string::npos) << Log;
}

// An R12 file: the block "BS " comes before "BS" (so it gives its name up
// when "BS" comes), and a block inserts both before either is defined.
const char* const BlanksBeforeR12 = R"(0
SECTION
2
BLOCKS
0
BLOCK
2
Outer
70
0
10
0
20
0
0
INSERT
2
BS 
10
0
20
0
0
INSERT
2
BS
10
0
20
10
0
ENDBLK
0
BLOCK
2
BS 
70
0
10
0
20
0
0
CIRCLE
10
0
20
0
40
1
0
ENDBLK
0
BLOCK
2
BS
70
0
10
0
20
0
0
CIRCLE
10
0
20
0
40
2
0
ENDBLK
0
ENDSEC
0
SECTION
2
ENTITIES
0
INSERT
2
BS
10
0
20
0
0
INSERT
2
BS 
10
20
20
0
0
INSERT
2
Outer
10
40
20
0
0
ENDSEC
0
EOF
)";

// Two blocks whose names differ in the file by a blank at the end, by a
// byte the code page does not hold spelt "#FF", stay two blocks: the one
// whose name the drawing cannot take as it stands is renamed (the log says
// so, as for layers), and every insert, those in blocks included, shows
// the block it names; so also after the drawing is written and read back.
TEST_F(DxfBlockExchange, BlocksWhoseNamesDifferInTheFileStayApart) {
  const struct {
    std::string File;
    const char* Kept;
    double KeptRadius;
    const char* Renamed;
    double RenamedRadius;
  } Cases[] = {
      {Fixture("block-trailing-blank.dxf"), "BS", 5, "BS#20", 4},
      {Fixture("block-hashff.dxf"), "K#FF", 5, "K#FF~1", 4},
      {Write("blanks-before.dxf", BlanksBeforeR12), "BS", 2, "BS#20", 1},
  };
  std::vector<std::string> Paths;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    const std::string Saved = PathOf(std::to_string(Paths.size()) + ".dxf");
    for (const std::string& Path : {C.File, Saved}) {
      TVxDocument Doc;
      Read(Doc, Path);
      if (Path == C.File) {
        EXPECT_NE(Log.find("改名为\"" + std::string(C.Renamed) + "\""), std::string::npos) << Log;
      }
      TVxBlock* Kept = Doc.Blocks()->FindByName(C.Kept);
      TVxBlock* Renamed = Doc.Blocks()->FindByName(C.Renamed);
      ASSERT_NE(Kept, nullptr) << Log;
      ASSERT_NE(Renamed, nullptr) << Log;
      EXPECT_EQ(Kept->Name(), C.Kept);
      EXPECT_EQ(Renamed->Name(), C.Renamed);
      EXPECT_DOUBLE_EQ(CircleRadius(Kept), C.KeptRadius);
      EXPECT_DOUBLE_EQ(CircleRadius(Renamed), C.RenamedRadius);
      const std::vector<TVxInsert*> Inserts = ModelInserts(Doc);
      ASSERT_GE(Inserts.size(), 2u);
      EXPECT_EQ(Inserts[0]->Block(), Kept);
      EXPECT_EQ(Inserts[1]->Block(), Renamed);
      if (Inserts.size() > 2) {
        const auto Inner = OfClass<TVxInsert>(Inserts[2]->Block()->Entities());
        ASSERT_EQ(Inner.size(), 2u);
        EXPECT_EQ(Inner[0]->Block(), Renamed);
        EXPECT_EQ(Inner[1]->Block(), Kept);
      }
      if (Path == C.File) Save(Doc, Saved.substr(Dir.string().size() + 1));
    }
    Paths.insert(Paths.end(), {C.File, Saved});
  }
  const std::vector<QJsonObject> Files = EzdxfBlockProps(Paths);
  ASSERT_EQ(Files.size(), Paths.size());
  for (size_t I = 0; I + 1 < Files.size(); I += 2) {
    SCOPED_TRACE(Paths[I]);
    EXPECT_EQ(Pictures(Files[I + 1]), Pictures(Files[I]));
    EXPECT_TRUE(Files[I + 1]["errors"].toArray().isEmpty());
  }
}

// A drawing of nested blocks as the program holds it: a block of 50 lines
// inserted 20 times in a block inserted 24 times, written as DXF: its
// inserts make 25,000 pieces (the 1,000 copies in the block, 24,000 in the
// model), and the file says so in the program's record, which ezdxf reads
// and finds true of the file's inserts (its audit finds nothing wrong).
// Read by the rule of its bytes, the drawing reads back whole on every
// round.  Nothing the file says of itself raises what it may make: where a
// fixed allowance of 10,000 lines stands for what the file's bytes allow,
// the file with its true record, with a record that says 10^15 and without
// the record are cut alike, at that allowance and with the warning.
TEST_F(DxfBlockExchange, NestedDrawingTheProgramWritesReadsBackWhole) {
  constexpr int64_t Fixed = 10000 * VxDxfPlainPieceBytes, Pieces = 25000;
  TVxDocument Doc;
  auto MakeBlock = [&](const char* Name) {
    auto Block = std::make_unique<TVxBlock>();
    Block->SetName(Name);
    TVxBlock* B = Block.get();
    EXPECT_TRUE(Doc.Blocks()->Add(Block));
    return B;
  };
  auto AddInsert = [&](TVxEntities* List, TVxBlock* Block, TPoint2D At) {
    auto I = CreateEntity<TVxInsert>(&Doc, List == ModelEntities(Doc));
    I->SetBlock(Block);
    I->SetPosition(At);
    EXPECT_TRUE(List->Add(std::move(I)));
  };
  TVxBlock* A = MakeBlock("A");
  for (int32_t I = 0; I < 50; ++I) {
    auto L = CreateEntity<TVxLine>(&Doc, false);
    L->SetXData(TSegment2D{{I * 0.01, 0}, {I * 0.01, 1}});
    ASSERT_TRUE(A->Entities()->Add(std::move(L)));
  }
  TVxBlock* B = MakeBlock("B");
  for (int32_t I = 0; I < 20; ++I) AddInsert(B->Entities(), A, TPoint2D{0, I * 2.0});
  for (int32_t I = 0; I < 24; ++I) AddInsert(ModelEntities(Doc), B, TPoint2D{I * 20.0, 0});
  std::string File = Save(Doc, "nested-0.dxf");
  std::vector<std::string> Written{File};
  for (int32_t Round = 1; Round <= 2; ++Round) {
    SCOPED_TRACE(Round);
    TVxDocument Whole;
    TVxDxfReader Reader(&Whole);
    ASSERT_TRUE(Reader.LoadFromFile(File));
    EXPECT_EQ(Reader.StatedPieces(), Pieces);
    EXPECT_EQ(Reader.InsertsLeftOut(), 0);
    EXPECT_EQ(Reader.WarningText(), "");
    const std::vector<TVxInsert*> Inserts = ModelInserts(Whole);
    ASSERT_EQ(Inserts.size(), 24u);
    for (const TVxInsert* I : Inserts) {
      ASSERT_NE(I->Block(), nullptr);
      const auto Inner = OfClass<TVxInsert>(I->Block()->Entities());
      ASSERT_EQ(Inner.size(), 20u);
      ASSERT_NE(Inner[0]->Block(), nullptr);
      EXPECT_EQ(Inner[0]->Block()->Entities()->Count(), 50);
    }
    File = Save(Whole, "nested-" + std::to_string(Round) + ".dxf");
    Written.push_back(File);
  }
  for (const QJsonObject& F : EzdxfBlockProps(Written)) {
    SCOPED_TRACE(F["file"].toString().toStdString());
    EXPECT_EQ(F["insert_pieces"].toInteger(), Pieces);
    EXPECT_EQ(F["pieces_made"].toInteger(), Pieces);
    EXPECT_EQ(F["inserts"].toArray().size(), 24);
    EXPECT_TRUE(F["errors"].toArray().isEmpty());
  }

  // The record, its number changed or taken out.
  std::ifstream In(Written.front(), std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  const std::string Record = "  160\r\n" + std::to_string(Pieces) + "\r\n";
  std::string Forged = Text.str(), Other = Text.str();
  const size_t At = Forged.find(Record);
  ASSERT_NE(At, std::string::npos);
  Forged.replace(At, Record.size(), "  160\r\n1000000000000000\r\n");
  Other.erase(At, Record.size());
  const struct {
    const char* Name;
    std::string Text;
  } Cases[] = {
      {"the true record", Text.str()},
      {"a record of 10^15", Forged},
      {"without the record", Other},
  };
  std::vector<int64_t> LeftOut;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TVxDocument Cut;
    TVxDxfReader Reader(&Cut);
    Reader.SetAllowance(Fixed);
    ASSERT_TRUE(Reader.LoadFromFile(Write("cut.dxf", C.Text))) << Reader.ErrorText();
    EXPECT_EQ(Reader.Allowance(), Fixed);
    EXPECT_LT(ModelInserts(Cut).size(), 24u);
    EXPECT_GT(Reader.InsertsLeftOut(), 0);
    LeftOut.push_back(Reader.InsertsLeftOut());
    EXPECT_NE(Reader.WarningText().find("块插入生成的图元所占内存超过 " + DxfMemoryText(Fixed) +
                                        " 的上限"),
              std::string::npos)
        << Reader.WarningText();
  }
  EXPECT_EQ(LeftOut, std::vector<int64_t>(3, LeftOut.front()));
}

// A file of 347 bytes whose blocks multiply (a 50 x 50 grid of a block
// holding a 50 x 50 grid of a line and a circle: 12.5 million copies) may
// make no more than the floor and VxDxfAllowancePerByte bytes of memory
// for each byte of its blocks and entities: the file less its section
// marks ("0 SECTION 2 BLOCKS", "0 SECTION 2 ENTITIES", "0 EOF": 46 bytes)
// holds 301.  Read for real, it keeps the outer cells whose copies fit in
// that allowance (each makes 5,000 pieces of 208 bytes, and is an insert
// of 512) and leaves out the others, and the warning gives the allowance.
// The read stands in a floor of 50 MB for the program's (its 640 MB of
// copies take minutes under the sanitizers).
TEST_F(DxfBlockExchange, ASmallFileWhoseBlocksMultiplyIsCutAtTheFloor) {
  const std::string File = Fixture("minsert-nested-blowup.dxf");
  constexpr int64_t Floor = 50 << 20, Limit = Floor + 301 * VxDxfAllowancePerByte;
  TVxDocument Doc;
  TVxDxfReader Reader(&Doc);
  Reader.SetAllowanceFloor(Floor);
  ASSERT_TRUE(Reader.LoadFromFile(File)) << Reader.ErrorText();
  EXPECT_EQ(Reader.Allowance(), Limit);
  TVxBlock* Inner = Doc.Blocks()->FindByName("B2");
  ASSERT_NE(Inner, nullptr);
  ASSERT_EQ(Inner->Entities()->Count(), 2500);
  constexpr int64_t Piece = VxDxfPlainPieceBytes, Cell = VxDxfInsertBytes;
  const int64_t PerCell = 2500 * 2 * Piece + Cell;
  const int64_t Made = static_cast<int64_t>(ModelInserts(Doc).size());
  // What the read counted: the copies of the inner grid's cells (two
  // pieces each) and the cells after the first, and the same of the outer
  // grid (PerCell each).
  const int64_t Counted = (2500 * 2 * Piece + 2499 * Cell) + (Made * PerCell - Cell);
  // Every outer cell is either made or left out; the cells made hold no
  // more copies than the allowance allows, and the cut comes near it (not
  // at a limit of some other size): one cell more would pass it.
  EXPECT_EQ(Made + Reader.InsertsLeftOut(), 2500);
  EXPECT_LE(Counted, Limit);
  EXPECT_GT(Counted + PerCell, Limit) << Made << " cells made";
  EXPECT_NE(
      Reader.WarningText().find("块插入生成的图元所占内存超过 " + DxfMemoryText(Limit) + " 的上限"),
      std::string::npos)
      << Reader.WarningText();
}

}  // namespace
