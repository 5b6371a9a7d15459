// A drawing another program wrote, saved in each form (DXF, .VELM, XML),
// opened again and written as DXF, gives back what the file gave: each
// closed outline with its own vertexes (no first vertex repeated at the
// end), its closed flag and its bulges; each line-type dash in the digits
// of the single it is kept as; every real of the header and the dimension
// styles as the file wrote it.  Inside the drawing, in every form, a
// closed polyline keeps its first vertex again at its end, as it always
// has, and the program's own files written so read as they did.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityTypes.h"
#include "VxPolyline.h"

#include "writer/DxfTestUtil.h"

namespace {

using dxf_test::TGroup;
using dxf_test::TGroups;

// The groups of a DXF text with either line end (other programs write LF).
TGroups AnyGroups(const std::string& Text) {
  TGroups Out;
  size_t Pos = 0;
  auto Line = [&](std::string& L) {
    if (Pos >= Text.size()) return false;
    size_t End = Text.find('\n', Pos);
    if (End == std::string::npos) End = Text.size();
    L = Text.substr(Pos, End - Pos);
    if (!L.empty() && L.back() == '\r') L.pop_back();
    Pos = End + 1;
    return true;
  };
  std::string Code, Value;
  while (Line(Code) && Line(Value)) Out.push_back(TGroup{std::stoi(Code), Value});
  return Out;
}

double Real(const std::string& S) {
  const size_t B = S.find_first_not_of(' ');
  double V = 0;
  const auto R =
      std::from_chars(S.data() + (B == std::string::npos ? S.size() : B), S.data() + S.size(), V);
  EXPECT_TRUE(R.ec == std::errc()) << "\"" << S << "\"";
  return V;
}

bool IsRealCode(int32_t Code) { return (Code >= 40 && Code <= 49) || (Code >= 140 && Code <= 149); }

struct TOutline {
  bool Closed = false;
  std::vector<std::array<double, 3>> Vertexes;  // x, y, bulge
};

// What the comparison reads from a file.
struct TFileValues {
  // Header variables: their real values.
  std::map<std::string, std::vector<double>> Header;
  // Dimension styles: their reals by group code.
  std::map<std::string, std::map<int32_t, double>> DimStyles;
  // Line types: the texts of their dashes (49), and their totals (40).
  std::map<std::string, std::vector<std::string>> Dashes;
  std::map<std::string, double> Totals;
  // The LWPOLYLINEs of the ENTITIES section.
  std::vector<TOutline> Outlines;
};

TFileValues ValuesOf(const TGroups& G) {
  TFileValues F;
  std::string Section, Table, Var, Entry;
  std::string Kind;  // the record's type (group 0)
  for (size_t I = 0; I < G.size(); ++I) {
    const TGroup& X = G[I];
    if (X.Code == 0) {
      Kind = X.Value;
      Entry.clear();
      if (Kind == "LWPOLYLINE" && Section == "ENTITIES") F.Outlines.emplace_back();
      continue;
    }
    if (X.Code == 2 && (Kind == "SECTION")) {
      Section = X.Value;
      continue;
    }
    if (X.Code == 2 && Kind == "TABLE") {
      Table = X.Value;
      continue;
    }
    if (Section == "HEADER") {
      if (X.Code == 9)
        Var = X.Value;
      else if (IsRealCode(X.Code))
        F.Header[Var].push_back(Real(X.Value));
      continue;
    }
    if (Section == "TABLES" && (Kind == "DIMSTYLE" || Kind == "LTYPE")) {
      if (X.Code == 2 && Entry.empty()) {
        Entry = X.Value;
        if (Kind == "LTYPE") F.Dashes[Entry];
        continue;
      }
      if (Entry.empty()) continue;
      if (Kind == "DIMSTYLE" && IsRealCode(X.Code)) F.DimStyles[Entry][X.Code] = Real(X.Value);
      if (Kind == "LTYPE" && X.Code == 49) F.Dashes[Entry].push_back(X.Value);
      if (Kind == "LTYPE" && X.Code == 40) F.Totals[Entry] = Real(X.Value);
      continue;
    }
    if (Section == "ENTITIES" && Kind == "LWPOLYLINE") {
      TOutline& O = F.Outlines.back();
      if (X.Code == 70) O.Closed = (std::stoi(X.Value) & 1) != 0;
      if (X.Code == 10) O.Vertexes.push_back({Real(X.Value), 0, 0});
      if (X.Code == 20 && !O.Vertexes.empty()) O.Vertexes.back()[1] = Real(X.Value);
      if (X.Code == 42 && !O.Vertexes.empty()) O.Vertexes.back()[2] = Real(X.Value);
    }
  }
  return F;
}

// The shortest digits of a single, as the tests expect them.
std::string SingleDigits(float V) {
  char Buf[32];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, V);
  std::string S(Buf, R.ptr);
  if (S.find_first_of(".e") == std::string::npos) S += ".0";
  return S;
}

std::string OutlinesJson(const QJsonValue& V) {
  return QJsonDocument(V.toArray()).toJson(QJsonDocument::Compact).toStdString();
}

class DxfRoundSourceValues : public dxf_test::TDxfScratch {
 protected:
  static void SetUpTestSuite() { RegisterEntityTypes(); }
};

// Header variables the writer fills from the drawing's own settings (the
// dimension variables of the style in use, the extents worked out from the
// drawing, the text size of the current text style): the values the
// drawing keeps are compared in the dimension styles and below.
const std::set<std::string> HeaderOfTheDrawing = {"$EXTMIN", "$EXTMAX"};

// The dimension style values the drawing does not keep as numbers: DIMTVP
// (145) and DIMTFAC (146), which it has no place for (the README's list of
// what the program does not do); DIMCEN (141) and DIMTSZ (142), which the
// style holds as a kind of centre mark and of arrowhead, each with a size
// of its own, not as these numbers.
const std::set<int32_t> DimStyleNotKept = {141, 142, 145, 146};

TEST_F(DxfRoundSourceValues, EachFormWritesBackWhatTheFileGave) {
  const std::string SourcePath = dxf_test::Fixture("dxf-round-closed-outlines-and-reals.dxf");
  const TFileValues Source = ValuesOf(AnyGroups(dxf_test::ReadFile(SourcePath)));
  ASSERT_EQ(Source.Outlines.size(), 2u);
  ASSERT_EQ(Source.Dashes.count("EDGE2"), 1u);
  QStringList Args{QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/outline_props.py"),
                   QString::fromStdString(SourcePath)};
  for (const dxf_test::TDrawingForm& Form : dxf_test::DrawingForms) {
    SCOPED_TRACE(Form.Ext);
    TVxDocument First;
    ASSERT_TRUE(dxf_test::ReadDxfFile(First, SourcePath));
    const std::string Saved = PathOf(std::string("saved.") + Form.Ext);
    ASSERT_TRUE(Form.Save(First, Saved));
    TVxDocument Doc;
    ASSERT_TRUE(Form.Load(Doc, Saved));

    // Inside the drawing a closed outline ends on its first vertex, in
    // every form, with the closing side's bulge where the file gave it.
    const std::vector<TVxPolyline*> P = dxf_test::OfClass<TVxPolyline>(Doc);
    ASSERT_EQ(P.size(), Source.Outlines.size());
    for (size_t I = 0; I < P.size(); ++I) {
      const TVertexes2D& V = P[I]->Vertexes();
      const auto& S = Source.Outlines[I].Vertexes;
      EXPECT_TRUE(P[I]->Closed());
      ASSERT_EQ(V.size(), S.size() + 1) << I;
      EXPECT_EQ(V.back().Point.X, V.front().Point.X);
      EXPECT_EQ(V.back().Point.Y, V.front().Point.Y);
      for (size_t J = 0; J < S.size(); ++J) {
        EXPECT_EQ(V[J].Point.X, S[J][0]) << I << "/" << J;
        EXPECT_EQ(V[J].Point.Y, S[J][1]) << I << "/" << J;
        EXPECT_EQ(V[J].Bulge, S[J][2]) << I << "/" << J;
      }
    }

    const std::string Out = PathOf(std::string("from-") + Form.Ext + ".dxf");
    ASSERT_TRUE(dxf_test::WriteDxfFile(Doc, Out));
    Args << QString::fromStdString(Out);
    const TFileValues Got = ValuesOf(dxf_test::ParseGroups(dxf_test::ReadFile(Out)));

    // Every vertex of every outline as the file gave it, closed by the
    // flag alone.
    ASSERT_EQ(Got.Outlines.size(), Source.Outlines.size());
    for (size_t I = 0; I < Got.Outlines.size(); ++I) {
      EXPECT_EQ(Got.Outlines[I].Closed, Source.Outlines[I].Closed) << I;
      EXPECT_EQ(Got.Outlines[I].Vertexes, Source.Outlines[I].Vertexes) << I;
    }

    // Each dash the single it is kept as, in its shortest digits; the
    // total the sum of the dashes, as a single.
    for (const auto& [Name, Dashes] : Source.Dashes) {
      SCOPED_TRACE(Name);
      ASSERT_EQ(Got.Dashes.count(Name), 1u);
      const std::vector<std::string>& Written = Got.Dashes.at(Name);
      ASSERT_EQ(Written.size(), Dashes.size());
      double Sum = 0;
      for (size_t J = 0; J < Dashes.size(); ++J) {
        const float Single = static_cast<float>(Real(Dashes[J]));
        EXPECT_EQ(Written[J], SingleDigits(Single)) << J;
        Sum += std::fabs(static_cast<double>(Single));
      }
      if (!Dashes.empty())
        EXPECT_EQ(static_cast<float>(Got.Totals.at(Name)), static_cast<float>(Sum));
    }
    EXPECT_EQ(Got.Dashes.at("EDGE2"),
              (std::vector<std::string>{"5.08", "-0.33333334", "0.0", "-0.33333334"}));

    // Every real of the header variables and the dimension styles.
    for (const auto& [Name, Values] : Source.Header) {
      if (HeaderOfTheDrawing.count(Name) || !Got.Header.count(Name)) continue;
      EXPECT_EQ(Got.Header.at(Name), Values) << Name;
    }
    EXPECT_EQ(Got.Header.at("$LTSCALE"), std::vector<double>{1.0 / 3.0});
    EXPECT_EQ(Got.Header.at("$CELTSCALE"), std::vector<double>{1.7976931348623157e308});
    for (const auto& [Name, Reals] : Source.DimStyles) {
      SCOPED_TRACE(Name);
      ASSERT_EQ(Got.DimStyles.count(Name), 1u);
      for (const auto& [Code, Value] : Reals)
        if (!DimStyleNotKept.count(Code) && Got.DimStyles.at(Name).count(Code))
          EXPECT_EQ(Got.DimStyles.at(Name).at(Code), Value) << Code;
    }
    EXPECT_EQ(Got.DimStyles.at("Standard").at(147), 0.020000000000000004);
    EXPECT_EQ(Got.DimStyles.at("Standard").at(44), 1.0 / 7.0);
  }

  // ezdxf reads the outlines written as the source's: their vertex counts,
  // closed flags and bulges, and each dash as the same single; its audit
  // finds nothing.
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"), Args);
  ASSERT_TRUE(Proc.waitForStarted(30000) && Proc.waitForFinished(300000) && Proc.exitCode() == 0)
      << Proc.readAllStandardError().toStdString();
  const QList<QByteArray> Lines = Proc.readAllStandardOutput().trimmed().split('\n');
  ASSERT_EQ(Lines.size(), 1 + static_cast<qsizetype>(std::size(dxf_test::DrawingForms)));
  const QJsonObject Want = QJsonDocument::fromJson(Lines[0]).object();
  ASSERT_FALSE(Want.contains("error"));
  for (qsizetype I = 1; I < Lines.size(); ++I) {
    SCOPED_TRACE(dxf_test::DrawingForms[I - 1].Ext);
    const QJsonObject Got = QJsonDocument::fromJson(Lines[I]).object();
    ASSERT_FALSE(Got.contains("error")) << Lines[I].toStdString();
    EXPECT_EQ(OutlinesJson(Got["outlines"]), OutlinesJson(Want["outlines"]));
    const QJsonObject WantDashes = Want["dashes"].toObject(), GotDashes = Got["dashes"].toObject();
    for (auto It = WantDashes.begin(); It != WantDashes.end(); ++It)
      EXPECT_EQ(GotDashes[It.key()].toArray(), It.value().toArray()) << It.key().toStdString();
    EXPECT_TRUE(Got["errors"].toArray().isEmpty()) << Lines[I].toStdString();
  }
}

// The program's own files of earlier versions close an outline by its flag
// and a repeated first vertex; other programs' by the flag alone.  Both
// read as the same polyline, which is written the other programs' way: the
// closing side's bulge and widths on the last vertex listed.
TEST_F(DxfRoundSourceValues, RepeatedClosingVertexReadsAsBeforeAndIsNotWritten) {
  const auto LwPolyline = [](bool Repeated) {
    std::string S = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n";
    S += Repeated ? "5\n" : "4\n";
    S += "70\n1\n";
    S += "10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n10\n40\n1\n41\n2\n";
    S += "10\n0\n20\n10\n42\n0.5\n40\n2\n41\n3\n";
    if (Repeated) S += "10\n0\n20\n0\n";
    return S + "0\nENDSEC\n0\nEOF\n";
  };
  const auto OldPolyline = [](bool Repeated) {
    std::string S = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\n0\n66\n1\n70\n1\n";
    const char* const Vertexes[] = {"10\n0\n20\n0\n", "10\n10\n20\n0\n",
                                    "10\n10\n20\n10\n40\n1\n41\n2\n",
                                    "10\n0\n20\n10\n42\n0.5\n40\n2\n41\n3\n", "10\n0\n20\n0\n"};
    for (size_t I = 0; I < (Repeated ? 5u : 4u); ++I)
      S += std::string("0\nVERTEX\n8\n0\n") + Vertexes[I];
    return S + "0\nSEQEND\n0\nENDSEC\n0\nEOF\n";
  };
  const TVertexes2D Want{{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0.5}, {{0, 0}, 0}};
  for (const bool Old : {false, true})
    for (const bool Repeated : {true, false}) {
      SCOPED_TRACE(std::string(Old ? "POLYLINE" : "LWPOLYLINE") +
                   (Repeated ? ", first vertex repeated" : ", closed by its flag alone"));
      TVxDocument Doc;
      TVxDxfReader Reader(&Doc);
      ASSERT_TRUE(Reader.LoadFromText(Old ? OldPolyline(Repeated) : LwPolyline(Repeated)));
      const std::vector<TVxPolyline*> P = dxf_test::OfClass<TVxPolyline>(Doc);
      ASSERT_EQ(P.size(), 1u);
      EXPECT_TRUE(P[0]->Closed());
      ASSERT_EQ(P[0]->Vertexes().size(), Want.size());
      for (size_t I = 0; I < Want.size(); ++I) {
        EXPECT_EQ(P[0]->Vertexes()[I].Point.X, Want[I].Point.X) << I;
        EXPECT_EQ(P[0]->Vertexes()[I].Point.Y, Want[I].Point.Y) << I;
        EXPECT_EQ(P[0]->Vertexes()[I].Bulge, Want[I].Bulge) << I;
      }
      // Three sides of 10 and the arc of bulge 0.5 on a chord of 10.
      const double Turn = 4 * std::atan(0.5);
      EXPECT_NEAR(P[0]->GetLength(), 30 + 10 / (2 * std::sin(Turn / 2)) * Turn, 1e-9);

      const TGroups G = dxf_test::ParseGroups(dxf_test::WriteDxf(Doc));
      size_t Entities = 0;
      while (Entities < G.size() && !(G[Entities].Code == 2 && G[Entities].Value == "ENTITIES"))
        ++Entities;
      const TGroups Written = dxf_test::Record(G, 100, "AcDbPolyline", Entities);
      EXPECT_EQ(dxf_test::Values(Written, 90), std::vector<std::string>{"4"});
      EXPECT_EQ(dxf_test::Values(Written, 70), std::vector<std::string>{"1"});
      EXPECT_EQ(dxf_test::Values(Written, 10),
                (std::vector<std::string>{"0.0", "10.0", "10.0", "0.0"}));
      EXPECT_EQ(dxf_test::Values(Written, 20),
                (std::vector<std::string>{"0.0", "0.0", "10.0", "10.0"}));
      EXPECT_EQ(dxf_test::Values(Written, 42), std::vector<std::string>{"0.5"});
      EXPECT_EQ(dxf_test::Values(Written, 40),
                (std::vector<std::string>{"0.0", "0.0", "1.0", "2.0"}));
      EXPECT_EQ(dxf_test::Values(Written, 41),
                (std::vector<std::string>{"0.0", "0.0", "2.0", "3.0"}));
    }
}

}  // namespace
