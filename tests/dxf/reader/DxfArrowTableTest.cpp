// The arrowheads of dimensions and leaders as a DXF file's groups give them.
// ezdxf (an independent writer and reader) writes a drawing of every arrow
// name it knows as DIMBLK, as DIMBLK1 and DIMBLK2 with DIMSAH on, as DIMBLK
// with DIMSAH off (DIMBLK1 and DIMBLK2 stale), as DIMLDRBLK, and as the
// overrides of a dimension and of a leader (no arrow, and back to the
// closed filled arrow, among them), with ticks (DIMTSZ), in every kind of
// dimension and in leaders, in R12 and R2010, each dimension rendered: its
// block holds the arrows other programs draw (arrow_table.py).  Each
// dimension and leader draws in the program the arrows of its own block, of
// their sizes; ezdxf's own arrows, blocks of the user's own to the program,
// are drawn closed filled and said in the log.  The program's DXF, and the
// DXF saved after a round through the native file and XML, draw the same
// arrows in ezdxf again.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VxBlocks.h"
#include "VxDimension.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxInsert.h"
#include "VxLeader.h"
#include "VxSolid.h"

#include "../writer/DxfTestUtil.h"

namespace {

// The arrows an entity draws: name (upper case, without the leading "_")
// and size.
using TDrawn = std::map<std::string, double>;

std::string Upper(std::string S) {
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

// The names of the program's arrows; any other is a block of the user's
// own, which the program draws as the closed filled arrow.
bool IsProgramArrow(const std::string& Name) {
  for (int32_t K = dakClosedFilled; K < dakNone; ++K)
    if (Upper(DimArrowKindToName(static_cast<TVxDimArrowKind>(K), false)) == Name) return true;
  return false;
}

std::string Text(const TDrawn& D) {
  std::string S;
  for (const auto& [Name, Size] : D) S += Name + " " + std::to_string(Size) + "; ";
  return S;
}

bool Same(const TDrawn& A, const TDrawn& B) {
  if (A.size() != B.size()) return false;
  for (auto I = A.begin(), J = B.begin(); I != A.end(); ++I, ++J)
    if (I->first != J->first || std::fabs(I->second - J->second) > 1e-9 * (1 + I->second))
      return false;
  return true;
}

// An entity of arrow_table.py's summary; Mapped: a block of the user's own
// taken for the closed filled arrow.
TDrawn FromJson(const QJsonObject& E, bool Mapped) {
  TDrawn D;
  for (const QJsonValue& A : E["arrows"].toArray()) {
    std::string Name = A.toArray()[0].toString().toStdString();
    if (Mapped && !IsProgramArrow(Name)) Name = "CLOSEDFILLED";
    D[Name] = A.toArray()[1].toDouble();
  }
  return D;
}

// What the program draws: a dimension's arrow blocks and filled arrowheads
// (a solid's size is from its tip to the middle of its base), a leader's
// first arrow.
TDrawn Drawn(const TVxEntity* E) {
  TDrawn D;
  if (const auto* L = dynamic_cast<const TVxLeader*>(E)) {
    const auto Kind = static_cast<TVxDimArrowKind>(L->ArrowStyle1());
    if (L->ShowArrow() && Kind != dakNone)
      D[Upper(DimArrowKindToName(Kind, false))] = L->ArrowSize1();
    return D;
  }
  for (const auto& C : dynamic_cast<const TVxDimension*>(E)->Children()) {
    if (const auto* I = dynamic_cast<const TVxInsert*>(C.get()); I && I->Block()) {
      std::string Name = Upper(I->Block()->Name());
      if (!Name.empty() && Name.front() == '_') Name.erase(0, 1);
      D[Name] = I->ScaleX();
    } else if (const auto* S = dynamic_cast<const TVxSolid*>(C.get())) {
      const TPoint2D P1 = S->GetCorner(0), P2 = S->GetCorner(1), Tip = S->GetCorner(2);
      D["CLOSEDFILLED"] = std::hypot(Tip.X - (P1.X + P2.X) / 2, Tip.Y - (P1.Y + P2.Y) / 2);
    }
  }
  return D;
}

QJsonObject RunTable(const QStringList& Arguments) {
  return dxf_test::ScriptJson("reader/arrow_table.py", Arguments);
}

class DxfArrowTable : public dxf_test::TDxfScratch {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
    VxInstallDxfExchange();
    VxInstallDxfReader();
  }

  // The model's dimensions and leaders draw the arrows Want gives, in turn.
  static void ExpectDrawn(const TVxDocument& Doc, const QJsonArray& Want,
                          const std::string& Where) {
    std::vector<const TVxEntity*> Got;
    for (const TVxEntity* E : dxf_test::OfClass<TVxEntity>(Doc))
      if (dynamic_cast<const TVxDimension*>(E) || dynamic_cast<const TVxLeader*>(E))
        Got.push_back(E);
    ASSERT_EQ(Got.size(), static_cast<size_t>(Want.size())) << Where;
    int32_t Wrong = 0;
    for (size_t I = 0; I < Got.size(); ++I) {
      const QJsonObject W = Want[static_cast<qsizetype>(I)].toObject();
      const TDrawn Expected = FromJson(W, true), Actual = Drawn(Got[I]);
      if (!Same(Expected, Actual) && ++Wrong <= 10)
        ADD_FAILURE() << Where << ", entity " << I << " (" << W["kind"].toString().toStdString()
                      << "): " << Text(Actual) << "drawn, " << Text(Expected) << "in the file";
    }
    EXPECT_EQ(Wrong, 0) << Where;
  }
};

TEST_F(DxfArrowTable, EachKindDrawsTheArrowsItsGroupsGiveThroughEveryForm) {
  const QJsonObject Source = RunTable({"make", QString::fromStdString(Dir.string())});
  ASSERT_EQ(Source.size(), 2);
  QStringList Written;
  std::map<std::string, QJsonArray> WantOf;
  for (auto It = Source.begin(); It != Source.end(); ++It) {
    const std::string Name = It.key().toStdString();
    const QJsonArray Want = It.value().toArray();
    SCOPED_TRACE(Name);
    std::string Log;
    TVxDocument Doc;
    Doc.OnPrompt = [&Log](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    ASSERT_TRUE(Doc.LoadFromDxf(PathOf(Name))) << Doc.LastFileError();
    ExpectDrawn(Doc, Want, "read");
    // ezdxf's own arrows are blocks of the user's own: each block drawn is
    // said with its count.
    for (const char* Own : {"EZ_ARROW", "EZ_ARROW_BLANK", "EZ_ARROW_FILLED"})
      EXPECT_NE(Log.find(std::string("处标注箭头是自定义的块\"") + Own +
                         "\"，本程序的箭头没有这种，已按实心闭合箭头读入。"),
                std::string::npos)
          << Own << " not in\n"
          << Log;
    const std::string Stem = Name.substr(0, Name.size() - 4);
    ASSERT_TRUE(Doc.SaveToDxf(PathOf(Stem + "-saved.dxf"))) << Doc.LastFileError();
    ASSERT_TRUE(Doc.SaveToFile(PathOf(Stem + ".velm")));
    ASSERT_TRUE(Doc.SaveToXmlFile(PathOf(Stem + ".xml")));
    // Through the drawing's own files and back to DXF.
    {
      TVxDocument Again;
      ASSERT_TRUE(Again.LoadFromFile(PathOf(Stem + ".velm"))) << Again.LastFileError();
      ExpectDrawn(Again, Want, "native file");
      ASSERT_TRUE(Again.SaveToDxf(PathOf(Stem + "-velm.dxf"))) << Again.LastFileError();
    }
    {
      TVxDocument Again;
      ASSERT_TRUE(Again.LoadFromXmlFile(PathOf(Stem + ".xml"))) << Again.LastFileError();
      ExpectDrawn(Again, Want, "XML");
      ASSERT_TRUE(Again.SaveToDxf(PathOf(Stem + "-xml.dxf"))) << Again.LastFileError();
    }
    {
      // The program's own DXF reads back as it was, and says nothing of
      // blocks of the user's own.
      Log.clear();
      TVxDocument Again;
      Again.OnPrompt = Doc.OnPrompt;
      ASSERT_TRUE(Again.LoadFromDxf(PathOf(Stem + "-saved.dxf"))) << Again.LastFileError();
      ExpectDrawn(Again, Want, "own DXF");
      EXPECT_EQ(Log.find("自定义的块"), std::string::npos) << Log;
    }
    for (const char* Form : {"-saved.dxf", "-velm.dxf", "-xml.dxf"}) {
      Written << QString::fromStdString(PathOf(Stem + Form));
      WantOf[PathOf(Stem + Form)] = Want;
    }
  }
  // ezdxf draws the files the program wrote with the same arrows: each
  // dimension rendered anew from its groups.
  const QJsonObject Again = RunTable(QStringList{"drawn"} + Written);
  ASSERT_EQ(Again.size(), Written.size());
  for (const auto& [Path, Want] : WantOf) {
    SCOPED_TRACE(Path);
    const QJsonArray Got = Again[QString::fromStdString(Path)].toArray();
    ASSERT_EQ(Got.size(), Want.size());
    int32_t Wrong = 0;
    for (qsizetype I = 0; I < Got.size(); ++I) {
      const TDrawn Expected = FromJson(Want[I].toObject(), true);
      const TDrawn Actual = FromJson(Got[I].toObject(), false);
      if (!Same(Expected, Actual) && ++Wrong <= 10)
        ADD_FAILURE() << "entity " << I << " ("
                      << Want[I].toObject()["kind"].toString().toStdString() << "): ezdxf draws "
                      << Text(Actual) << "the source " << Text(Expected);
    }
    EXPECT_EQ(Wrong, 0);
  }
}

}  // namespace
