// Block definitions a DXF file gets wrong or makes hard: a block defined
// twice, blocks that insert each other, anonymous dimension blocks nested in
// each other, blocks that multiply.  Each file is read, and what each insert
// of model space shows right after the open is compared with what ezdxf (an
// independent reader, block_props.py) finds in the files the program writes
// over two rounds (open, save, open, save), and with ezdxf's reading of the
// original where ezdxf reads it as a drawing of one block per name.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "VxBlocks.h"
#include "VxCircle.h"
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

std::vector<TVxInsert*> ModelInserts(const TVxDocument& Doc) {
  std::vector<TVxInsert*> Out;
  const TVxEntities* List = ModelEntities(Doc);
  for (int32_t I = 0; List && I < List->Count(); ++I)
    if (auto* E = dynamic_cast<TVxInsert*>(List->GetItem(I))) Out.push_back(E);
  return Out;
}

// Numbers and points as block_props.py writes them.
std::string Num(double V) {
  const double R = std::round(V * 1000) / 1000;
  if (R == 0) return "0.000";
  char Text[64];
  std::snprintf(Text, sizeof Text, "%.3f", R);
  return Text;
}
std::string Pt(const TPoint2D& P) { return Num(P.X) + "," + Num(P.Y); }

// What an entity the program holds shows, as block_props.py describes the
// pieces ezdxf finds.
void AddPieces(const TVxEntity* E, std::vector<std::string>& Out) {
  if (const auto* I = dynamic_cast<const TVxInsert*>(E)) {
    for (const TVxEntity* C : I->Entities()->Items()) AddPieces(C, Out);
  } else if (const auto* L = dynamic_cast<const TVxLine*>(E)) {
    std::string A = Pt(L->Segment().P1), B = Pt(L->Segment().P2);
    if (B < A) std::swap(A, B);
    Out.push_back("LINE " + A + " " + B);
  } else if (const auto* C = dynamic_cast<const TVxCircle*>(E)) {
    Out.push_back("CIRCLE " + Pt(C->Center()) + " " + Num(C->Radius()));
  } else {
    Out.push_back("?");
  }
}

// The picture each insert of model space shows now, as JSON text.
std::vector<std::string> HeldPictures(const TVxDocument& Doc) {
  std::vector<std::string> Out;
  for (const TVxInsert* I : ModelInserts(Doc)) {
    std::vector<std::string> Pieces;
    AddPieces(I, Pieces);
    std::sort(Pieces.begin(), Pieces.end());
    QJsonArray A;
    for (const std::string& P : Pieces) A.append(QString::fromStdString(P));
    Out.push_back(QJsonDocument(A).toJson(QJsonDocument::Compact).toStdString());
  }
  return Out;
}

// The pictures of every insert of model space ezdxf found in a file.
std::vector<std::string> Pictures(const QJsonObject& File) {
  std::vector<std::string> Out;
  for (const QJsonValue& Insert : File["inserts"].toArray())
    Out.push_back(QJsonDocument(Insert.toArray()).toJson(QJsonDocument::Compact).toStdString());
  return Out;
}

class DxfBlockDefinitions : public dxf_test::TDxfScratch {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
  }

  // Reads Path into D with the log of the read in Log.
  bool Read(TVxDocument& D, const std::string& Path) {
    Log.clear();
    D.OnPrompt = [this](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    TVxDxfReader Reader(&D);
    const bool Ok = Reader.LoadFromFile(Path);
    EXPECT_TRUE(Ok) << Reader.ErrorText();
    Warning = Reader.WarningText();
    return Ok;
  }

  std::string Save(TVxDocument& D, const std::string& Name) {
    TVxDxfWriter W(&D);
    W.Version = 2;
    EXPECT_TRUE(W.SaveToFile(PathOf(Name))) << Name;
    return PathOf(Name);
  }

  std::string Log;
  std::string Warning;
};

// One picture of an insert, as block_props.py gives it.
std::string Picture(std::vector<std::string> Pieces) {
  std::sort(Pieces.begin(), Pieces.end());
  QJsonArray A;
  for (const std::string& P : Pieces) A.append(QString::fromStdString(P));
  return QJsonDocument(A).toJson(QJsonDocument::Compact).toStdString();
}

const std::string Line00 = "LINE 0.000,0.000 1.000,1.000";

// A block defined twice is the block of its first definition, whatever its
// name (an anonymous dimension block too); the later definitions are
// passed over and the log says so.  Inserts read before or between the
// definitions, and inserts waiting for a block defined later, show that
// block.  Blocks that insert each other lose the insert that closes the
// cycle, with a word in the log.  Right after the open each insert shows
// what ezdxf finds in the files written over two rounds, and ezdxf's audit
// finds nothing in them.
TEST_F(DxfBlockDefinitions, BlocksDefinedTwiceOrInCyclesGiveOneDrawing) {
  const struct {
    const char* File;
    std::vector<std::string> Shown;  // each model insert's picture
    const char* Logged;              // a part of the log
    bool EzdxfAgrees;                // ezdxf reads the original alike
  } Cases[] = {
      {"block-redefined-pending-insert.dxf",
       {Picture({Line00, "LINE 10.000,1.000 9.000,0.000"})},
       "块\"A\"的 1 个重复定义未读入",
       false},
      {"block-redefined-wrong-block.dxf",
       {Picture({Line00, "LINE 3.000,0.000 4.000,1.000"})},
       "块\"A\"的 1 个重复定义未读入",
       false},
      {"block-redefined-stale-copies.dxf",
       {Picture({Line00}), Picture({Line00})},
       "块\"A\"的 1 个重复定义未读入",
       false},
      // *U1 inserts *X1, which inserts *T1, which inserts *U1; the line of
      // *U1's second definition is not read.  The insert that closes the
      // cycle goes, and with it every block it leaves empty, and their
      // inserts: nothing is left to show.
      {"block-redefined-anon-cycle.dxf", {}, "块\"*T1\"中插入块\"*U1\"的 1 个块插入未读入", false},
      // MA (a circle) inserts MB (a line), which inserts MA.
      {"block-cycle.dxf",
       {Picture({"CIRCLE 0.000,0.000 1.000", "LINE 5.000,0.000 6.000,1.000"})},
       "块\"MB\"中插入块\"MA\"的 1 个块插入未读入",
       false},
      // *D1 inserts *D2: every level is shown right after the open.
      {"anon-nested-dim-blocks.dxf",
       {Picture({Line00, "LINE 25.000,5.000 5.000,5.000"})},
       "作为块\"*U1\"读入",
       true},
  };
  std::vector<std::string> Paths;
  std::vector<std::vector<std::string>> Held;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    TVxDocument First;
    if (!Read(First, Fixture(C.File))) return;
    EXPECT_NE(Log.find(C.Logged), std::string::npos) << Log;
    Held.push_back(HeldPictures(First));
    EXPECT_EQ(Held.back(), C.Shown) << Log;
    const std::string Stem = std::filesystem::path(C.File).stem().string();
    const std::string Once = Save(First, Stem + "-1.dxf");
    TVxDocument Second;
    if (!Read(Second, Once)) return;
    EXPECT_EQ(HeldPictures(Second), Held.back());
    Paths.insert(Paths.end(), {Fixture(C.File), Once, Save(Second, Stem + "-2.dxf")});
  }
  const std::vector<QJsonObject> Files = EzdxfBlockProps(Paths);
  ASSERT_EQ(Files.size(), Paths.size());
  for (size_t I = 0; I + 2 < Files.size(); I += 3) {
    const auto& C = Cases[I / 3];
    SCOPED_TRACE(C.File);
    if (C.EzdxfAgrees) {
      EXPECT_EQ(Pictures(Files[I]), Held[I / 3]);
    }
    for (size_t Round = 1; Round <= 2; ++Round) {
      EXPECT_EQ(Pictures(Files[I + Round]), Held[I / 3]) << Round;
      EXPECT_TRUE(Files[I + Round]["errors"].toArray().isEmpty())
          << Round << " "
          << QJsonDocument(Files[I + Round]["errors"].toArray()).toJson().toStdString();
    }
  }
}

// A file the project's DXF fuzz target made, with blocks defined again and
// again and an insert waiting in a definition given again: it opens.
TEST_F(DxfBlockDefinitions, AFileOfRedefinedBlocksAndWaitingInsertsOpens) {
  TVxDocument Doc;
  ASSERT_TRUE(Read(Doc, Fixture("dxf-pending-insert-crash.dxf")));
  EXPECT_NE(Log.find("重复定义未读入"), std::string::npos) << Log;
  const std::string Once = Save(Doc, "crash-1.dxf");
  TVxDocument Second;
  ASSERT_TRUE(Read(Second, Once));
  EXPECT_EQ(HeldPictures(Second), HeldPictures(Doc));
}

}  // namespace

namespace {

// The pieces an entity shows (an insert's copies, nested ones counted).
int64_t PiecesShown(const TVxEntity* E) {
  const auto* I = dynamic_cast<const TVxInsert*>(E);
  if (!I) return 1;
  int64_t N = 0;
  for (const TVxEntity* C : I->Entities()->Items()) N += PiecesShown(C);
  return N;
}

int64_t ModelPieces(const TVxDocument& Doc) {
  int64_t N = 0;
  for (const TVxEntity* E : ModelEntities(Doc)->Items()) N += PiecesShown(E);
  return N;
}

// An R12 file of anonymous dimension blocks *D1 to *D<Levels>, each but the
// last inserting the next Fan times (the last holds a line), and an insert
// of *D1 in model space.
std::string DimBlockFan(int32_t Fan, int32_t Levels = 4) {
  std::ostringstream Out;
  Out << "0\nSECTION\n2\nBLOCKS\n";
  for (int32_t Level = 1; Level <= Levels; ++Level) {
    Out << "0\nBLOCK\n8\n0\n2\n*D" << Level << "\n70\n1\n10\n0\n20\n0\n";
    for (int32_t I = 0; I < (Level < Levels ? Fan : 1); ++I) {
      if (Level < Levels)
        Out << "0\nINSERT\n8\n0\n2\n*D" << Level + 1 << "\n10\n" << I << "\n20\n" << Level << "\n";
      else
        Out << "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n0.5\n21\n0.5\n";
    }
    Out << "0\nENDBLK\n";
  }
  Out << "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\n*D1\n10\n0\n20\n0\n"
         "0\nENDSEC\n0\nEOF\n";
  return Out.str();
}

// Sets the pieces one transformation makes while it lives.
class TTransformLimit {
 public:
  explicit TTransformLimit(int64_t Limit) : FBefore(VxSetTransformPieceLimit(Limit)) {}
  ~TTransformLimit() { VxSetTransformPieceLimit(FBefore); }
  TTransformLimit(const TTransformLimit&) = delete;
  TTransformLimit& operator=(const TTransformLimit&) = delete;

 private:
  int64_t FBefore;
};

// A drawing opened from a DXF file saves and opens again whole in the
// program's own files, whatever the limit of their reads (here one below
// the pieces its inserts make): the copies its inserts store count, as for
// a drawing made in the program.  One level deeper its blocks multiply
// beyond what one transformation makes, and the inserts hold what that
// made: read again they make no more.  (The fault files of this kind make
// 2.56 and 3.1 million pieces against a transformation's million, too many
// for a test under the sanitizers: the transformation's limit stands lower
// here.)
TEST_F(DxfBlockDefinitions, ADrawingOpenedSavesAndOpensWholeInEveryForm) {
  const struct {
    int32_t Levels, Fan;
    int64_t TransformLimit, Pieces;
  } Cases[] = {
      {4, 6, VxMaxTransformPieces, 6 * 6 * 6},
      {5, 6, 100, 100},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Levels);
    const TTransformLimit Limit(C.TransformLimit);
    const std::string Name = "fan" + std::to_string(C.Levels);
    std::ofstream(PathOf(Name + ".dxf"), std::ios::binary) << DimBlockFan(C.Fan, C.Levels);
    TVxDocument Doc;
    ASSERT_TRUE(Read(Doc, PathOf(Name + ".dxf")));
    EXPECT_EQ(ModelPieces(Doc), C.Pieces) << Log;
    ASSERT_TRUE(Doc.SaveToFile(PathOf(Name + ".VELM"))) << Doc.LastFileError();
    ASSERT_TRUE(Doc.SaveToXmlFile(PathOf(Name + ".xml"))) << Doc.LastFileError();
    for (const std::string File : {Name + ".VELM", Name + ".xml"}) {
      SCOPED_TRACE(File);
      TVxDocument Again;
      Again.SetPieceLimit(C.Pieces - 1);
      const bool Xml = File.ends_with(".xml");
      EXPECT_TRUE(Xml ? Again.LoadFromXmlFile(PathOf(File)) : Again.LoadFromFile(PathOf(File)))
          << Again.LastFileError();
      EXPECT_EQ(ModelPieces(Again), C.Pieces);
    }
    TVxDocument Again;
    ASSERT_TRUE(Read(Again, Save(Doc, Name + "-1.dxf")));
    EXPECT_EQ(ModelPieces(Again), C.Pieces);
  }
}

// What the inserts of a file may make grows with the groups of its blocks
// and entities, not with groups that make nothing: comments, extended
// data, header variables.  Padded with 4,000 such groups a small file keeps
// the limit it has without them (the floor set aside, so that its groups
// give the limit) and reads the same.
TEST_F(DxfBlockDefinitions, PaddingDoesNotRaiseThePieceLimit) {
  std::string Base;
  {
    std::ifstream In(Fixture("anon-nested-dim-blocks.dxf"), std::ios::binary);
    std::ostringstream Text;
    Text << In.rdbuf();
    Base = Text.str();
  }
  // Groups spelt with "\n" line ends: the fixture's are turned to that.
  Base.erase(std::remove(Base.begin(), Base.end(), '\r'), Base.end());
  std::string Comments, XData = "1001\nPAD\n", Header;
  for (int32_t I = 0; I < 4000; ++I) {
    Comments += "999\npadding " + std::to_string(I) + "\n";
    XData += "1000\npadding " + std::to_string(I) + "\n";
    if (I % 2 == 0) Header += "9\n$PAD" + std::to_string(I) + "\n1\nX\n";
  }
  const auto After = [&](const std::string& Mark, const std::string& Text) {
    std::string Out = Base;
    const size_t At = Out.find(Mark);
    EXPECT_NE(At, std::string::npos) << Mark;
    return Out.insert(At + Mark.size(), Text);
  };
  const struct {
    const char* Name;
    std::string Text;
  } Cases[] = {
      {"plain", Base},
      {"comments-first", Comments + Base},
      {"comments-in-blocks", After("BLOCKS\n", Comments)},
      {"comments-in-entities", After("ENTITIES\n", Comments)},
      {"extended-data", After("*D1\n10\n0\n20\n0\n", XData)},
      {"header", After("HEADER\n", Header)},
  };
  int64_t Limit = 0;
  std::vector<std::string> Shown;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Path = PathOf(std::string(C.Name) + ".dxf");
    std::ofstream(Path, std::ios::binary) << C.Text;
    TVxDocument Doc;
    TVxDxfReader Reader(&Doc);
    Reader.SetPieceFloor(1);
    ASSERT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
    EXPECT_EQ(Reader.WarningText(), "");
    if (Limit == 0) {
      Limit = Reader.PieceLimit();
      Shown = HeldPictures(Doc);
      EXPECT_LT(Limit, 100 * VxDxfPiecesPerGroup);
      ASSERT_EQ(Shown.size(), 1u);
    }
    EXPECT_EQ(Reader.PieceLimit(), Limit);
    EXPECT_EQ(HeldPictures(Doc), Shown);
  }
}

}  // namespace
