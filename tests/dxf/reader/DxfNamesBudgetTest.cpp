// Names in older DXF files (\U+XXXX codes, bytes the file's code page does
// not hold), inserts of blocks a file does not define, and the budget of
// pieces the inserts of one file may make.  Files are read, saved and read
// back, and compared with what ezdxf (an independent reader) finds in the
// original and in the files written (names_budget.py).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <fstream>
#include <string>
#include <vector>

#include "VxBlocks.h"
#include "VxDimStyles.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLineTypes.h"
#include "VxTextStyle.h"

#include "../writer/DxfTestUtil.h"

namespace {

using dxf_test::Fixture;
using dxf_test::ModelEntities;

// Runs names_budget.py with Args; its output lines.
std::vector<QByteArray> RunScript(const QStringList& Args) {
  QProcess Proc;
  Proc.start(
      QStringLiteral("/usr/bin/python3"),
      QStringList{QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/reader/names_budget.py")} + Args);
  std::vector<QByteArray> Out;
  if (!Proc.waitForStarted(30000) || !Proc.waitForFinished(300000) || Proc.exitCode() != 0) {
    ADD_FAILURE() << "names_budget.py " << Args.join(' ').toStdString() << ": "
                  << Proc.readAllStandardError().toStdString();
    return Out;
  }
  for (const QByteArray& Line : Proc.readAllStandardOutput().split('\n'))
    if (!Line.trimmed().isEmpty()) Out.push_back(Line);
  return Out;
}

// What ezdxf finds in one file.
QJsonObject Look(const std::string& Path) {
  const auto Lines = RunScript({QStringLiteral("look"), QString::fromStdString(Path)});
  if (Lines.size() != 1) return {};
  return QJsonDocument::fromJson(Lines[0]).object();
}

std::string Text(const QJsonValue& V) {
  if (V.isString()) return V.toString().toStdString();
  return QJsonDocument(V.toArray()).toJson(QJsonDocument::Compact).toStdString();
}

class DxfNamesBudget : public dxf_test::TDxfScratch {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
    Doc.OnPrompt = [this](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
  }

  void Read(TVxDocument& D, const std::string& Path,
            int64_t Allowance = VxMaxDrawingPieces * VxDxfPlainPieceBytes) {
    TVxDxfReader Reader(&D);
    Reader.SetAllowance(Allowance);
    ASSERT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
    Warning = Reader.WarningText();
    LeftOut = Reader.InsertsLeftOut();
  }

  // Saves D as Name and gives what ezdxf finds there; its audit finds
  // nothing wrong.
  QJsonObject SaveAndLook(TVxDocument& D, const std::string& Name) {
    TVxDxfWriter W(&D);
    W.Version = 2;
    EXPECT_TRUE(W.SaveToFile(PathOf(Name)));
    const QJsonObject F = Look(PathOf(Name));
    EXPECT_FALSE(F.isEmpty()) << Name << ": not read";
    EXPECT_TRUE(F["errors"].toArray().isEmpty()) << Name << ": " << Text(F["errors"]);
    return F;
  }

  TVxDocument Doc;
  std::string Log, Warning;
  int64_t LeftOut = 0;
};

// ---------------------------------------------------------------------------
// Names

// The names of table entries, blocks and layouts, and every reference to
// them, come in decoded from \U+XXXX codes, go out as the characters they
// are, and stay so over a second open and save: ezdxf finds in the file
// written the names it finds (decoded) in the original, each entity naming
// the same layer, line type, text style, block and dimension style.  A name
// of bytes that are no characters of the file's code page comes in as the
// characters there are, each other byte as "#" and its two hexadecimal
// digits: a valid name that the references share and ezdxf's audit accepts.
TEST_F(DxfNamesBudget, NamesComeThroughOpenSaveOpen) {
  const std::string Sample = PathOf("names.dxf");
  RunScript({QStringLiteral("names"), QString::fromStdString(Sample)});
  const struct {
    std::string File;
    // The layer of the first entity when ezdxf cannot decode the original.
    const char* Layer;
    // The file has LAYOUT objects (else ezdxf and the program each name
    // the paper layout in their own way).
    bool Layouts;
  } Cases[] = {{Sample, nullptr, true},
               {Fixture("escaped-names-r2000.dxf"), nullptr, true},
               {Fixture("undecodable-layer-name.dxf"), "娑#93#FF#FF#FF鏋#83", false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    QJsonObject Original = Look(C.File);
    ASSERT_FALSE(Original.isEmpty());
    if (C.Layer) {
      QJsonArray Entities = Original["entities"].toArray();
      QJsonObject First = Entities[0].toObject();
      First["layer"] = QString::fromUtf8(C.Layer);
      Entities[0] = First;
      Original["entities"] = Entities;
      QJsonArray Layers;
      for (const QJsonValue& L : Original["layers"].toArray())
        Layers.append(L.toString().contains(QChar(0xDC83)) ? QString::fromUtf8(C.Layer) : L);
      Original["layers"] = Layers;
    }
    TVxDocument D;
    Read(D, C.File);
    // The names as the drawing holds them: no code is left.
    for (int32_t I = 0; I < D.Layers()->Count(); ++I)
      EXPECT_EQ(D.Layers()->GetItem(I)->Name().find('\\'), std::string::npos)
          << D.Layers()->GetItem(I)->Name();
    const std::string CLayer = Text(Original["clayer"]);
    if (!CLayer.empty()) {
      EXPECT_EQ(D.ActiveLayer()->Name(), CLayer);
    }
    const QJsonObject Saved = SaveAndLook(D, "saved.dxf");
    // Table names compare ignoring case.
    const auto Upper = [](const QJsonValue& Names) {
      QStringList Out;
      for (const QJsonValue& N : Names.toArray()) Out << N.toString().toUpper();
      return Out;
    };
    for (const char* Table : {"layers", "linetypes", "styles", "dimstyles", "blocks", "layouts"}) {
      if (!C.Layouts && std::string(Table) == "layouts") continue;
      SCOPED_TRACE(Table);
      const QStringList Have = Upper(Saved[Table]);
      for (const QString& Name : Upper(Original[Table]))
        EXPECT_TRUE(Have.contains(Name))
            << Name.toStdString() << " not among " << Text(Saved[Table]);
    }
    if (!CLayer.empty()) {
      EXPECT_EQ(Text(Saved["clayer"]), CLayer);
    }
    // Entity by entity, the names each refers to.
    const QJsonArray Want = Original["entities"].toArray(), Got = Saved["entities"].toArray();
    ASSERT_EQ(Got.size(), Want.size()) << Text(Got);
    for (qsizetype I = 0; I < Want.size(); ++I)
      for (const char* Key : {"layer", "block", "style", "dimstyle"}) {
        if (Want[I].toObject().contains(QLatin1String(Key))) {
          EXPECT_EQ(Text(Got[I].toObject()[QLatin1String(Key)]),
                    Text(Want[I].toObject()[QLatin1String(Key)]))
              << I << " " << Key;
        }
      }

    // Opened and saved again: the same names.
    TVxDocument Back;
    Read(Back, PathOf("saved.dxf"));
    const QJsonObject Again = SaveAndLook(Back, "again.dxf");
    for (const char* Key :
         {"layers", "linetypes", "styles", "dimstyles", "blocks", "layouts", "clayer", "entities"})
      EXPECT_EQ(Text(Again[QLatin1String(Key)]), Text(Saved[QLatin1String(Key)])) << Key;
  }
}

// The current items the header names, and characters beyond U+FFFF, which
// a file holds as the two codes of a surrogate pair.
TEST_F(DxfNamesBudget, HeaderNamesAndSurrogatePairsAreDecoded) {
  Read(Doc, [&] {
    const std::string Sample = PathOf("names.dxf");
    RunScript({QStringLiteral("names"), QString::fromStdString(Sample)});
    return Sample;
  }());
  EXPECT_EQ(Doc.ActiveLayer()->Name(), "墙体");
  EXPECT_EQ(Doc.ActiveLineType()->Name(), "虚线");
  EXPECT_EQ(Doc.ActiveTextStyle()->Name(), "宋体");
  EXPECT_EQ(Doc.ActiveDimStyle()->Name(), "标注");

  TVxDxfReader Reader(&Doc);
  ASSERT_TRUE(
      Reader.LoadFromText("0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n"
                          "0\nLAYER\n2\n\\U+D840\\U+DC00\\u+5899\n70\n0\n62\n1\n"
                          "0\nENDTAB\n0\nENDSEC\n"
                          "0\nSECTION\n2\nENTITIES\n"
                          "0\nLINE\n8\n\\U+d840\\U+dc00\\U+5899\n10\n0\n20\n0\n11\n1\n21\n0\n"
                          "0\nENDSEC\n0\nEOF\n"));
  TVxLayer* Layer = Doc.Layers()->GetItemByName("\U00020000墙");
  ASSERT_NE(Layer, nullptr);
  ASSERT_EQ(ModelEntities(Doc)->Count(), 1);
  EXPECT_EQ(ModelEntities(Doc)->GetItem(0)->Layer(), Layer);
}

// ---------------------------------------------------------------------------
// Inserts

// An INSERT of a block the file does not define, or of no block at all, is
// left out and the log says so; the rest is read as ezdxf reads it.
TEST_F(DxfNamesBudget, InsertsOfUndefinedBlocksAreLogged) {
  const std::string NoName = PathOf("no-name.dxf");
  std::ofstream(NoName, std::ios::binary)
      << ("0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\n\n10\n0\n20\n0\n"
          "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDSEC\n0\nEOF\n");
  const struct {
    std::string File;
    const char* Logged;
  } Cases[] = {
      {Fixture("insert-undefined-block.dxf"),
       "DXF：1 个块插入引用的块\"NOSUCH\"在文件中没有定义或没有内容，未读入。"},
      {NoName, "DXF：1 个块插入没有块名，未读入。"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    Log.clear();
    Read(Doc, C.File);
    EXPECT_NE(Log.find(C.Logged), std::string::npos) << Log;
    const QJsonObject Original = Look(C.File);
    const QJsonObject Saved = SaveAndLook(Doc, "saved.dxf");
    EXPECT_EQ(Original["inserts"].toInt(), 1);
    EXPECT_EQ(Saved["inserts"].toInt(), 0);
    EXPECT_EQ(Saved["entities"].toArray().size(), Original["entities"].toArray().size() - 1);
  }
}

// One budget holds for all the pieces a file's inserts make, those of
// MINSERT grids and of inserts in blocks included: a 50 x 50 grid of a block
// holding a 50 x 50 grid, and forty grids each within the budget but not
// together, stop where the budget is spent.  What was read stays, and the
// warning says how many inserts were left out.  The budget is in bytes of
// the memory the copies take: a line or a circle weighs 208, a cell of a
// grid (an insert the read makes) 512.
TEST_F(DxfNamesBudget, OneBudgetHoldsForAllInsertsOfAFile) {
  const std::string Grids = PathOf("grids.dxf");
  RunScript({QStringLiteral("minsert"), QString::fromStdString(Grids), QStringLiteral("40"),
             QStringLiteral("100"), QStringLiteral("10")});
  constexpr int64_t Piece = VxDxfPlainPieceBytes, Cell = VxDxfInsertBytes;
  const struct {
    std::string File;
    int64_t Allowance;
    int32_t Inserts;  // made in model space
    int64_t LeftOut;
  } Cases[] = {
      // Each cell of the inner grid counts its two pieces and itself; the
      // first outer insert then makes 5000 pieces, and so does each further
      // cell with itself: two fit, a third does not.
      {Fixture("minsert-nested-blowup.dxf"),
       (2500 * 2 * Piece + 2499 * Cell) + 5000 * Piece + (5000 * Piece + Cell) + Piece, 2,
       2500 - 2},
      // A grid of 1000 cells counts its first insert's piece and 999 cells
      // with their pieces: five fit, and of the sixth its first insert and
      // two more cells.
      {Grids, 5 * (Piece + 999 * (Piece + Cell)) + Piece + 2 * (Piece + Cell) + Piece, 5 * 1000 + 3,
       40 * 1000 - (5 * 1000 + 3)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    Read(Doc, C.File, C.Allowance);
    EXPECT_EQ(ModelEntities(Doc)->Count(), C.Inserts);
    EXPECT_EQ(LeftOut, C.LeftOut);
    EXPECT_NE(Warning.find("块插入生成的图元所占内存超过 " + DxfMemoryText(C.Allowance) +
                           " 的上限，其后的 " + std::to_string(C.LeftOut) +
                           " 个块插入（含多重插入块的阵列单元）没有读入"),
              std::string::npos)
        << Warning;
    const QJsonObject Saved = SaveAndLook(Doc, "saved.dxf");
    EXPECT_EQ(Saved["inserts"].toInt(), C.Inserts);
  }
  // The blocks read before the budget was spent are whole.
  Read(Doc, Fixture("minsert-nested-blowup.dxf"), Cases[0].Allowance);
  TVxBlock* Inner = Doc.Blocks()->FindByName("B2");
  ASSERT_NE(Inner, nullptr);
  EXPECT_EQ(Inner->Entities()->Count(), 2500);
}

}  // namespace
