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
#include <map>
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
    for (const std::string& File : {Name + ".VELM", Name + ".xml"}) {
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
// data, header variables, entities passed over.  Padded with 4,000 such groups a small file keeps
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
  std::string Comments, XData = "1001\nPAD\n", Header, Proxy = "0\nACAD_PROXY_ENTITY\n8\n0\n";
  for (int32_t I = 0; I < 4000; ++I) {
    Comments += "999\npadding " + std::to_string(I) + "\n";
    Proxy += "90\n" + std::to_string(I) + "\n";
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
      // An entity of a kind the program passes over makes nothing either.
      {"passed-over-entity", After("ENTITIES\n", Proxy)},
  };
  int64_t Limit = 0;
  std::vector<std::string> Shown;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Path = PathOf(std::string(C.Name) + ".dxf");
    std::ofstream(Path, std::ios::binary) << C.Text;
    TVxDocument Doc;
    TVxDxfReader Reader(&Doc);
    Reader.SetAllowanceFloor(1);
    ASSERT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
    EXPECT_EQ(Reader.WarningText(), "");
    if (Limit == 0) {
      Limit = Reader.Allowance();
      Shown = HeldPictures(Doc);
      EXPECT_LE(Limit, 1 + VxDxfAllowancePerByte * static_cast<int64_t>(Base.size()));
      ASSERT_EQ(Shown.size(), 1u);
    }
    EXPECT_EQ(Reader.Allowance(), Limit);
    EXPECT_EQ(HeldPictures(Doc), Shown);
  }
}

}  // namespace

namespace {

// A DXF text of blocks and model entities, the sections in the order given.
struct TDxfText {
  std::string Entities;
  std::string Blocks;
  bool BlocksFirst = true;

  static std::string Line(double X1, double Y1, double X2, double Y2) {
    return "0\nLINE\n8\n0\n10\n" + Num(X1) + "\n20\n" + Num(Y1) + "\n30\n0\n11\n" + Num(X2) +
           "\n21\n" + Num(Y2) + "\n31\n0\n";
  }
  // An insert at (X, 0); a MINSERT when Columns x Rows is more than one
  // cell.
  static std::string Insert(const std::string& Block, double X = 0, int32_t Columns = 1,
                            int32_t Rows = 1) {
    std::string T = "0\nINSERT\n8\n0\n2\n" + Block + "\n10\n" + Num(X) + "\n20\n0\n30\n0\n";
    if (Columns * Rows > 1)
      T +=
          "70\n" + std::to_string(Columns) + "\n71\n" + std::to_string(Rows) + "\n44\n10\n45\n10\n";
    return T;
  }
  void AddBlock(const std::string& Name, const std::string& Contents) {
    Blocks += "0\nBLOCK\n8\n0\n2\n" + Name + "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n" + Name + "\n" +
              Contents + "0\nENDBLK\n8\n0\n";
  }
  std::string Text() const {
    const std::string B = "0\nSECTION\n2\nBLOCKS\n" + Blocks + "0\nENDSEC\n";
    const std::string E = "0\nSECTION\n2\nENTITIES\n" + Entities + "0\nENDSEC\n";
    return (BlocksFirst ? B + E : E + B) + "0\nEOF\n";
  }
};

// The copies every insert of the drawing holds, in its blocks and layouts.
int64_t CopiesHeld(const TVxDocument& Doc) {
  int64_t N = 0;
  const auto Count = [&](const TVxEntities* List) {
    for (const TVxEntity* E : List->Items())
      if (const auto* I = dynamic_cast<const TVxInsert*>(E)) N += I->Entities()->Count();
  };
  for (int32_t I = 0; I < Doc.Blocks()->GetCount(); ++I)
    Count(Doc.Blocks()->GetItem(I)->Entities());
  Count(ModelEntities(Doc));
  return N;
}

// What the inserts of a file may make grows with the bytes of its blocks
// and entities, whatever groups they are: a LINE given its layer again and
// again, or a POLYLINE of many vertices, buys no more than the same bytes
// of lines, and none of them more than VxDxfAllowancePerByte bytes of
// memory a byte (the floor set aside, so that the bytes give the limit).
// Padded so, a file reads the same as without the padding.
TEST_F(DxfBlockDefinitions, GroupsThatMakeLittleBuyNoMoreThanTheSameBytesOfLines) {
  std::string Lines;
  for (int32_t I = 0; I < 10; ++I) Lines += TDxfText::Line(I, 0, I, 1);
  std::string Padding;
  for (int32_t I = 0; I < 400; ++I) Padding += TDxfText::Line(I, 5, I + 1, 5);
  // Head, then as many Repeat as fit, then Tail, whose last group (a
  // layer) is made as much longer as the size asks.
  const auto Fit = [&](const std::string& Head, const std::string& Repeat,
                       const std::string& Tail) {
    std::string Out = Head;
    while (Out.size() + Repeat.size() + Tail.size() <= Padding.size()) Out += Repeat;
    Out += Tail;
    Out.insert(Out.size() - 1, Padding.size() - Out.size(), 'x');
    return Out;
  };
  const struct {
    const char* Name;
    std::string Pad;
  } Cases[] = {
      {"lines", Padding},
      {"layer groups", Fit("0\nLINE\n", "8\nP\n", "10\n0\n20\n0\n11\n1\n21\n1\n8\nP\n")},
      {"vertices", Fit("0\nPOLYLINE\n8\n0\n66\n1\n10\n0\n20\n0\n",
                       "0\nVERTEX\n8\n0\n10\n1\n20\n0\n", "0\nSEQEND\n8\nP\n")},
  };
  int64_t LinesLimit = 0;
  std::vector<std::string> Shown;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_EQ(C.Pad.size(), Padding.size());
    TDxfText F;
    F.AddBlock("A", Lines);
    for (int32_t I = 0; I < 100; ++I) F.Entities += TDxfText::Insert("A", I * 20);
    F.Entities += C.Pad;
    const std::string Text = F.Text();
    const std::string Path = PathOf(std::string(C.Name) + ".dxf");
    std::ofstream(Path, std::ios::binary) << Text;
    TVxDocument Doc;
    TVxDxfReader Reader(&Doc);
    Reader.SetAllowanceFloor(1);
    ASSERT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
    EXPECT_EQ(Reader.WarningText(), "");
    EXPECT_LE(Reader.Allowance(), 1 + VxDxfAllowancePerByte * static_cast<int64_t>(Text.size()));
    if (LinesLimit == 0) {
      LinesLimit = Reader.Allowance();
      Shown = HeldPictures(Doc);
      ASSERT_EQ(ModelInserts(Doc).size(), 100u);
    }
    EXPECT_LE(Reader.Allowance(), LinesLimit);
    const std::vector<std::string> Pictures = HeldPictures(Doc);
    EXPECT_EQ(Pictures, Shown);
  }
}

// The pieces a file's inserts make are counted once every block is linked
// and every cycle broken, before any copy is made, whatever the order of
// the file: inserts read before their blocks (ENTITIES before BLOCKS, a
// block's inserts of a block holding an insert of one defined later,
// blocks defined outer first) and blocks inserting each other through
// MINSERT grids make no more copies than the limit, and the cut is told.
// The same groups in another order make the same drawing.
TEST_F(DxfBlockDefinitions, TheAllowanceHoldsWhateverTheOrderOfTheFile) {
  std::string Lines;
  for (int32_t I = 0; I < 20; ++I) Lines += TDxfText::Line(I, 0, I + 1, 0);
  // 50 inserts of B, a 10 x 10 grid of C (20 lines): 100,000 pieces.
  const auto Fan = [&](bool BlocksFirst) {
    TDxfText F;
    F.BlocksFirst = BlocksFirst;
    F.AddBlock("B", TDxfText::Insert("C", 0, 10, 10));
    F.AddBlock("C", Lines);
    for (int32_t I = 0; I < 50; ++I) F.Entities += TDxfText::Insert("B", I * 200);
    return F.Text();
  };
  // D holds 50 inserts of B and is read before C, which B's grid shows.
  TDxfText Linked;
  Linked.AddBlock("B", TDxfText::Insert("C", 0, 10, 10));
  {
    std::string D;
    for (int32_t I = 0; I < 50; ++I) D += TDxfText::Insert("B", I * 200);
    Linked.AddBlock("D", D);
  }
  Linked.AddBlock("C", Lines);
  Linked.Entities = TDxfText::Insert("D");
  // P3 .. P0, each a 4 x 4 grid of the next, P0 a line: 4^5 pieces.
  const auto Chain = [&](bool OuterFirst) {
    TDxfText F;
    for (int32_t K = 0; K < 4; ++K) {
      const int32_t I = OuterFirst ? 3 - K : K;
      F.AddBlock("P" + std::to_string(I),
                 I == 0 ? TDxfText::Line(0, 0, 1, 0)
                        : TDxfText::Insert("P" + std::to_string(I - 1), 0, 4, 4));
    }
    F.Entities = TDxfText::Insert("P3", 0, 4, 4);
    return F.Text();
  };
  // Six blocks in a cycle, each a line and a 3 x 3 grid of the next.
  TDxfText Cycle;
  for (int32_t I = 0; I < 6; ++I)
    Cycle.AddBlock(
        "R" + std::to_string(I),
        TDxfText::Line(0, 0, 1, 1) + TDxfText::Insert("R" + std::to_string((I + 1) % 6), 0, 3, 3));
  Cycle.Entities = TDxfText::Insert("R0", 0, 3, 3);
  // The room of 600 lines.
  constexpr int64_t Limit = 600 * VxDxfPlainPieceBytes;
  const struct {
    const char* Name;
    std::string Text;
    const char* SameAs;
  } Cases[] = {
      {"fan-blocks-first", Fan(true), nullptr},
      {"fan-entities-first", Fan(false), "fan-blocks-first"},
      {"insert-before-inner-link", Linked.Text(), nullptr},
      {"chain-inner-first", Chain(false), nullptr},
      {"chain-outer-first", Chain(true), "chain-inner-first"},
      {"cycle", Cycle.Text(), nullptr},
  };
  std::map<std::string, std::vector<std::string>> Shown;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Path = PathOf(std::string(C.Name) + ".dxf");
    std::ofstream(Path, std::ios::binary) << C.Text;
    TVxDocument Doc;
    TVxDxfReader Reader(&Doc);
    Reader.SetAllowance(Limit);
    ASSERT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
    // The lines the limit holds and one piece for each entity the file
    // stores.
    const int64_t Stored = static_cast<int64_t>(std::count(C.Text.begin(), C.Text.end(), '\n')) / 2;
    EXPECT_LE(CopiesHeld(Doc), Limit / VxDxfPlainPieceBytes + Stored);
    EXPECT_GT(CopiesHeld(Doc), 0);
    EXPECT_GT(Reader.InsertsLeftOut(), 0);
    EXPECT_NE(Reader.WarningText().find("块插入生成的图元所占内存超过 " + DxfMemoryText(Limit) +
                                        " 的上限"),
              std::string::npos)
        << Reader.WarningText();
    Shown[C.Name] = HeldPictures(Doc);
    if (C.SameAs) {
      EXPECT_EQ(Shown[C.Name], Shown[C.SameAs]);
    }
  }
}

// An insert counts no more pieces than one regeneration of it makes (the
// transformation stops at its limit, here 10): ten inserts, or a grid of
// ten cells, of a block of 50 lines fit an allowance of 150 lines (the
// cells with their own inserts) and are all read, each showing the first
// 10 lines, and the log names the block and how many of its inserts stop
// short.
TEST_F(DxfBlockDefinitions, AnInsertCountsWhatOneRegenerationMakesAndIsNamedBeyondIt) {
  const TTransformLimit Ceiling(10);
  std::string Lines;
  for (int32_t I = 0; I < 50; ++I) Lines += TDxfText::Line(I, 0, I, 1);
  TDxfText Inserts, Grid;
  for (TDxfText* F : {&Inserts, &Grid}) F->AddBlock("A", Lines);
  for (int32_t I = 0; I < 10; ++I) Inserts.Entities += TDxfText::Insert("A", I * 100);
  Grid.Entities = TDxfText::Insert("A", 0, 10, 1);
  for (const auto& [Name, Text] : {std::pair{"inserts", Inserts.Text()}, {"grid", Grid.Text()}}) {
    SCOPED_TRACE(Name);
    const std::string Path = PathOf(std::string(Name) + ".dxf");
    std::ofstream(Path, std::ios::binary) << Text;
    TVxDocument Doc;
    std::string Said;
    Doc.OnPrompt = [&Said](TVxObject*, const std::string& T, TVxPromptKind) { Said += T + "\n"; };
    TVxDxfReader Reader(&Doc);
    Reader.SetAllowance(150 * VxDxfPlainPieceBytes);
    ASSERT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
    EXPECT_EQ(Reader.InsertsLeftOut(), 0);
    EXPECT_EQ(Reader.WarningText(), "");
    const std::vector<TVxInsert*> Made = ModelInserts(Doc);
    ASSERT_EQ(Made.size(), 10u);
    for (const TVxInsert* I : Made) EXPECT_EQ(I->Entities()->Count(), 10);
    EXPECT_NE(
        Said.find(
            "块\"A\"生成 50 个图元，超过一次插入生成的上限：它的 10 个插入各只生成了前 10 个"),
        std::string::npos)
        << Said;
  }
}

// What a file's inserts may make is weighed by what their copies take in
// memory: a block of one heavy piece (an MTEXT of 1,000 characters, a
// polyline of 1,000 vertices, a spline through 100 points) in a 10 x 10
// grid inserted as a 5 x 2 grid (1,000 copies) is cut at an allowance of
// 4 MB, with the warning, while the same grids of a light piece of the
// same kind (10 characters, 3 vertices, 3 points) read whole.
TEST_F(DxfBlockDefinitions, HeavyPiecesAreWeighedByWhatTheirCopiesTake) {
  const auto Points = [](int32_t N, const char* XCode, const char* YCode) {
    std::string T;
    for (int32_t I = 0; I < N; ++I)
      T += std::string(XCode) + "\n" + Num(I * 0.01) + "\n" + YCode + "\n" + Num((I % 2) * 0.1) +
           "\n";
    return T;
  };
  const auto MText = [](int32_t N) {
    return "0\nMTEXT\n8\n0\n10\n0\n20\n0\n40\n0.5\n41\n20\n1\n" + std::string(N, 'A') + "\n";
  };
  const auto Polyline = [&](int32_t N) {
    return "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(N) + "\n70\n0\n" + Points(N, "10", "20");
  };
  const auto Spline = [&](int32_t N) {
    return "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n0\n73\n0\n74\n" + std::to_string(N) + "\n" +
           Points(N, "11", "21");
  };
  const struct {
    const char* Name;
    std::string Piece;
    bool Whole;
  } Cases[] = {
      {"mtext-1000", MText(1000), false},       {"mtext-10", MText(10), true},
      {"polyline-1000", Polyline(1000), false}, {"polyline-3", Polyline(3), true},
      {"spline-100", Spline(100), false},       {"spline-3", Spline(3), true},
  };
  constexpr int64_t Allowance = 4 << 20;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDxfText F;
    F.AddBlock("P", C.Piece);
    F.AddBlock("ROW", TDxfText::Insert("P", 0, 10, 10));
    F.Entities = TDxfText::Insert("ROW", 0, 5, 2);
    const std::string Path = PathOf(std::string(C.Name) + ".dxf");
    std::ofstream(Path, std::ios::binary) << F.Text();
    TVxDocument Doc;
    TVxDxfReader Reader(&Doc);
    Reader.SetAllowance(Allowance);
    ASSERT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
    ASSERT_NE(Doc.Blocks()->FindByName("P"), nullptr);
    ASSERT_EQ(Doc.Blocks()->FindByName("P")->Entities()->Count(), 1);
    if (C.Whole) {
      EXPECT_EQ(Reader.InsertsLeftOut(), 0);
      EXPECT_EQ(Reader.WarningText(), "");
      EXPECT_EQ(ModelPieces(Doc), 1000);
    } else {
      EXPECT_GT(Reader.InsertsLeftOut(), 0);
      EXPECT_LT(ModelPieces(Doc), 1000);
      EXPECT_NE(Reader.WarningText().find("块插入生成的图元所占内存超过 4 MB 的上限"),
                std::string::npos)
          << Reader.WarningText();
    }
  }
}

// An ordinary drawing of nested inserts reads whole by the bytes of its
// blocks and entities alone (the floor set to nothing): 20 lines inserted
// 20 times in a row, 20 rows in a bay, 10 bays in the model (80,000
// pieces from some 5 KB), and so does the program's own DXF of it, read
// again by the same rule.
TEST_F(DxfBlockDefinitions, AnOrdinaryNestedDrawingReadsWholeByItsBytes) {
  TDxfText F;
  std::string Part, Row, Bay;
  for (int32_t I = 0; I < 20; ++I) {
    Part += TDxfText::Line(I * 0.1, 0, I * 0.1, 1);
    Row += TDxfText::Insert("PART", I * 3);
    Bay += "0\nINSERT\n8\n0\n2\nROW\n10\n0\n20\n" + Num(I * 2) + "\n30\n0\n";
  }
  F.AddBlock("PART", Part);
  F.AddBlock("ROW", Row);
  F.AddBlock("BAY", Bay);
  for (int32_t I = 0; I < 10; ++I) F.Entities += TDxfText::Insert("BAY", I * 100);
  std::string Path = PathOf("hall.dxf");
  std::ofstream(Path, std::ios::binary) << F.Text();
  for (int32_t Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    TVxDocument Doc;
    TVxDxfReader Reader(&Doc);
    Reader.SetAllowanceFloor(0);
    ASSERT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
    EXPECT_EQ(Reader.InsertsLeftOut(), 0);
    EXPECT_EQ(Reader.WarningText(), "");
    EXPECT_EQ(ModelPieces(Doc), 20 * 20 * 20 * 10);
    if (Round == 0) Path = Save(Doc, "hall-1.dxf");
  }
}

// A chain of blocks nested deeper than the program follows inside one
// transformation (each block a line and an insert of the next) draws every
// line whatever the order of its definitions and whatever the form of its
// file: DXF, XML, and the native file, whose inserts here store no copies
// (outer blocks first, the inserts of a block read before the block they
// name).  So does the program's DXF save of it, read again by the program
// and by ezdxf, whose audit finds nothing.
TEST_F(DxfBlockDefinitions, ADeepChainOfBlocksDrawsAlikeInAnyOrderAndForm) {
  TDxfText InnerFirst;
  for (int32_t I = 66; I >= 0; --I)
    InnerFirst.AddBlock(
        "B" + std::to_string(I),
        TDxfText::Line(I, 0, I + 1, 0) +
            (I < 66 ? TDxfText::Insert("B" + std::to_string(I + 1)) : std::string()));
  InnerFirst.Entities = TDxfText::Insert("B0");
  const std::string Inner = PathOf("inner-first.dxf");
  std::ofstream(Inner, std::ios::binary) << InnerFirst.Text();
  const auto Open = [&](TVxDocument& Doc, const std::string& File) {
    if (File.ends_with(".dxf")) return Read(Doc, File);
    Log.clear();
    Doc.OnPrompt = [this](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    const bool Ok = File.ends_with(".xml") ? Doc.LoadFromXmlFile(File) : Doc.LoadFromFile(File);
    EXPECT_TRUE(Ok) << Doc.LastFileError();
    return Ok;
  };
  // The native files: the XML ones read, every insert's copies taken away,
  // saved.
  for (const std::string Order : {"outer", "inner"}) {
    TVxDocument Doc;
    ASSERT_TRUE(Open(Doc, Fixture(("xml-chain40-" + Order + "-first.xml").c_str())));
    const auto Strip = [](const TVxEntities* List) {
      for (TVxEntity* E : List->Items())
        if (auto* I = dynamic_cast<TVxInsert*>(E)) I->Entities()->Clear();
    };
    for (int32_t I = 0; I < Doc.Blocks()->GetCount(); ++I)
      Strip(Doc.Blocks()->GetItem(I)->Entities());
    Strip(ModelEntities(Doc));
    ASSERT_TRUE(Doc.SaveToFile(PathOf("chain40-" + Order + "-first.VELM")));
  }
  const struct {
    std::string File;
    int32_t Lines;
  } Cases[] = {
      {Fixture("block-chain-66-outer-first.dxf"), 67}, {Inner, 67},
      {Fixture("xml-chain40-outer-first.xml"), 40},    {Fixture("xml-chain40-inner-first.xml"), 40},
      {PathOf("chain40-outer-first.VELM"), 40},        {PathOf("chain40-inner-first.VELM"), 40},
  };
  const auto LinesShown = [](const TVxDocument& Doc) {
    const std::vector<TVxInsert*> Inserts = ModelInserts(Doc);
    if (Inserts.size() != 1) return -1;
    std::vector<std::string> Pieces;
    AddPieces(Inserts[0], Pieces);
    return static_cast<int32_t>(std::count_if(
        Pieces.begin(), Pieces.end(), [](const std::string& P) { return P.starts_with("LINE"); }));
  };
  std::vector<std::string> Saved;
  std::vector<std::vector<std::string>> Held;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    TVxDocument Doc;
    ASSERT_TRUE(Open(Doc, C.File));
    EXPECT_EQ(LinesShown(Doc), C.Lines) << Log;
    Held.push_back(HeldPictures(Doc));
    Saved.push_back(Save(Doc, "chain-saved-" + std::to_string(Saved.size()) + ".dxf"));
    TVxDocument Again;
    ASSERT_TRUE(Read(Again, Saved.back()));
    EXPECT_EQ(LinesShown(Again), C.Lines);
  }
  const std::vector<QJsonObject> Files = EzdxfBlockProps(Saved);
  ASSERT_EQ(Files.size(), Saved.size());
  for (size_t I = 0; I < Files.size(); ++I) {
    SCOPED_TRACE(Cases[I].File);
    EXPECT_EQ(Pictures(Files[I]), Held[I]);
    EXPECT_TRUE(Files[I]["errors"].toArray().isEmpty())
        << QJsonDocument(Files[I]["errors"].toArray()).toJson().toStdString();
  }
}

// A file may give its BLOCKS or ENTITIES section in parts: they read as
// one.  An insert anywhere in the file finds the blocks of every BLOCKS
// section (blocks-section-split.dxf: OUTER inserts INNER, which a second
// BLOCKS section after the entities defines); a block defined in two
// sections is the block of its first definition, as within one section,
// and the log says so; an insert of a block no section defines is still
// left out and told.  The DXF the program writes shows in ezdxf what the
// program shows, and its audit finds nothing.
TEST_F(DxfBlockDefinitions, SectionsGivenInPartsReadAsOne) {
  const auto Section = [](const std::string& Name, const std::string& Body) {
    return "0\nSECTION\n2\n" + Name + "\n" + Body + "0\nENDSEC\n";
  };
  const auto Block = [](const std::string& Name, const std::string& Contents) {
    TDxfText T;
    T.AddBlock(Name, Contents);
    return T.Blocks;
  };
  const std::string Line = TDxfText::Line(0, 0, 1, 1);
  const auto FileText = [](const char* File) {
    std::ifstream In(Fixture(File), std::ios::binary);
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
  };
  const struct {
    const char* Name;
    std::string Text;
    std::vector<std::string> Shown;  // each model insert's picture
    const char* Logged;              // a part of the log, or nullptr
    const char* NotLogged;           // or nullptr
  } Cases[] = {
      {"blocks-section-split",
       FileText("blocks-section-split.dxf"),
       {Picture({"LINE 5.000,0.000 6.000,1.000"}), Picture({"LINE 0.000,10.000 1.000,11.000"})},
       nullptr,
       "没有定义"},
      // LATE is inserted in both parts of ENTITIES, A (which inserts LATE)
      // in the second.
      {"entities-split",
       Section("ENTITIES", TDxfText::Insert("LATE")) +
           Section("BLOCKS", Block("LATE", Line) + Block("A", TDxfText::Insert("LATE", 5))) +
           Section("ENTITIES", TDxfText::Insert("LATE", 10) + TDxfText::Insert("A", 20)) +
           "0\nEOF\n",
       {Picture({Line00}), Picture({"LINE 10.000,0.000 11.000,1.000"}),
        Picture({"LINE 25.000,0.000 26.000,1.000"})},
       nullptr,
       "没有定义"},
      {"block-defined-in-both",
       Section("BLOCKS", Block("X", Line)) + Section("ENTITIES", TDxfText::Insert("X")) +
           Section("BLOCKS", Block("X", TDxfText::Line(5, 0, 6, 1))) + "0\nEOF\n",
       {Picture({Line00})},
       "块\"X\"的 1 个重复定义未读入",
       nullptr},
      {"undefined-in-every-section",
       Section("BLOCKS", Block("A", Line + TDxfText::Insert("NONE"))) +
           Section("ENTITIES", TDxfText::Insert("A") + TDxfText::Insert("NONE")) +
           Section("BLOCKS", Block("B", Line)) + "0\nEOF\n",
       {Picture({Line00})},
       "2 个块插入引用的块\"NONE\"在文件中没有定义或没有内容，未读入",
       nullptr},
  };
  std::vector<std::string> Saved;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Path = PathOf(std::string(C.Name) + ".dxf");
    std::ofstream(Path, std::ios::binary) << C.Text;
    TVxDocument Doc;
    ASSERT_TRUE(Read(Doc, Path));
    EXPECT_EQ(HeldPictures(Doc), C.Shown) << Log;
    if (C.Logged) {
      EXPECT_NE(Log.find(C.Logged), std::string::npos) << Log;
    }
    if (C.NotLogged) {
      EXPECT_EQ(Log.find(C.NotLogged), std::string::npos) << Log;
    }
    Saved.push_back(Save(Doc, std::string(C.Name) + "-saved.dxf"));
    TVxDocument Again;
    ASSERT_TRUE(Read(Again, Saved.back()));
    EXPECT_EQ(HeldPictures(Again), C.Shown);
  }
  const std::vector<QJsonObject> Files = EzdxfBlockProps(Saved);
  ASSERT_EQ(Files.size(), Saved.size());
  for (size_t I = 0; I < Files.size(); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    EXPECT_EQ(Pictures(Files[I]), Cases[I].Shown);
    EXPECT_TRUE(Files[I]["errors"].toArray().isEmpty())
        << QJsonDocument(Files[I]["errors"].toArray()).toJson().toStdString();
  }
}

}  // namespace
