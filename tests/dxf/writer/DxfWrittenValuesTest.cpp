// What the DXF writer puts on a value line: texts with line breaks, tabs and
// other control characters, which must neither break the file nor come back
// otherwise, and reals, which must come back as themselves (the smallest
// not as 0).  Every file is written twice (read, written, read, written)
// and read by the program and by ezdxf (an independent reader,
// written_values.py).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DxfTestUtil.h"
#include "VxBlocks.h"
#include "VxDimension.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxError.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxPolyline.h"
#include "VxText.h"
#include "VxTolerance.h"
#include "tables/VxLayers.h"

using namespace dxf_test;

namespace {

// The script beside the audit script (tests/dxf/writer/written_values.py).
std::string ValuesScript() {
  std::string P = VX_DXF_AUDIT_SCRIPT;
  return P.substr(0, P.find_last_of('/')) + "/writer/written_values.py";
}

// What ezdxf finds in each file, in the order of Paths.
std::vector<QJsonObject> Look(const std::vector<std::string>& Paths) {
  QStringList Args{QString::fromStdString(ValuesScript())};
  for (const std::string& P : Paths) Args << QString::fromStdString(P);
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"), Args);
  if (!Proc.waitForStarted(30000) || !Proc.waitForFinished(300000) || Proc.exitCode() != 0) {
    ADD_FAILURE() << "written_values.py: " << Proc.readAllStandardError().toStdString();
    return {};
  }
  std::vector<QJsonObject> Out;
  for (const QByteArray& L : Proc.readAllStandardOutput().split('\n'))
    if (!L.isEmpty()) Out.push_back(QJsonDocument::fromJson(L).object());
  EXPECT_EQ(Out.size(), Paths.size());
  return Out;
}

std::string Compact(const QJsonValue& V) {
  return V.isArray() ? QJsonDocument(V.toArray()).toJson(QJsonDocument::Compact).toStdString()
                     : QJsonDocument(V.toObject()).toJson(QJsonDocument::Compact).toStdString();
}

// Every line break (CR LF, CR or LF) as LF, as ezdxf shows it.
std::string BreaksAsLf(const std::string& S) {
  std::string R;
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '\r' && I + 1 < S.size() && S[I + 1] == '\n') continue;
    R += S[I] == '\r' ? '\n' : S[I];
  }
  return R;
}

// The texts the program holds, sorted: of texts (attributes included),
// tolerances and dimension overrides, in the model and in named blocks.
std::vector<std::string> ProgramTexts(const TVxDocument& Doc) {
  std::vector<std::string> R;
  auto Take = [&](TVxEntities* L) {
    for (int32_t I = 0; L && I < L->Count(); ++I) {
      const TVxEntity* E = L->GetItem(I);
      if (const auto* T = dynamic_cast<const TVxText*>(E)) R.push_back(T->Contents());
      if (const auto* T = dynamic_cast<const TVxTolerance*>(E)) R.push_back(T->Contents());
      if (const auto* D = dynamic_cast<const TVxDimension*>(E); D && !D->TextOverride().empty())
        R.push_back(D->TextOverride());
    }
  };
  for (int32_t I = 0; I < Doc.Blocks()->GetCount(); ++I)
    if (const TVxBlock* B = Doc.Blocks()->GetItem(I); B->Name().rfind('*', 0) != 0)
      Take(B->Entities());
  Take(static_cast<TVxEntities*>(Doc.Layouts()->Model()->GetEntities()));
  for (std::string& S : R) S = BreaksAsLf(S);
  std::sort(R.begin(), R.end());
  return R;
}

std::vector<std::string> SortedTexts(const QJsonObject& F) {
  std::vector<std::string> R;
  for (const QJsonValue& V : F["texts"].toArray())
    R.push_back(V.toArray()[1].toString().toStdString());
  std::sort(R.begin(), R.end());
  return R;
}

int32_t ModelCount(const TVxDocument& Doc) {
  return static_cast<TVxEntities*>(Doc.Layouts()->Model()->GetEntities())->Count();
}

// The first control byte of a file other than the CR LF ending each line;
// npos when there is none.
size_t ControlByte(const std::string& Text) {
  for (size_t I = 0; I < Text.size(); ++I) {
    const auto B = static_cast<unsigned char>(Text[I]);
    if (B == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') {
      ++I;
      continue;
    }
    if (B < 0x20 || B == 0x7F) return I;
  }
  return std::string::npos;
}

class DxfWrittenValues : public TDxfScratch {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
  }
  // Reads Path into a new drawing, as the program opens a DXF file.
  static std::unique_ptr<TVxDocument> Open(const std::string& Path) {
    auto Doc = std::make_unique<TVxDocument>();
    TVxDxfReader Reader(Doc.get());
    EXPECT_TRUE(Reader.LoadFromFile(Path)) << Path << ": " << Reader.ErrorText();
    return Doc;
  }
  void Save(TVxDocument& Doc, const std::string& Name) {
    TVxDxfWriter W(&Doc);
    W.Version = 2;
    ASSERT_TRUE(W.SaveToFile(PathOf(Name)));
  }
};

// One text of each kind the writer writes with breaks, tabs and control
// characters in it, as a file holds them (\P in an MTEXT and a dimension's
// override, ^J in a tolerance, \U+XXXX codes), and what the program holds.
const struct {
  const char* Kind;
  const char* InFile;
  const char* Held;
} TextCases[] = {
    {"TEXT", "tab\\U+0009here\\U+0001end",
     "tab\there\x01"
     "end"},
    {"MTEXT", "one\\Ptwo\\U+0009three\\U+007F \\{x\\}\\\\y", "one\ntwo\tthree\x7F {x}\\y"},
    {"MTEXT", "\\Pleading and trailing\\P", "\nleading and trailing\n"},
    {"ATTRIB", "at\\U+0009trib\\U+001B", "at\ttrib\x1B"},
    {"ATTDEF", "def\\U+000D\\U+000Aault\\U+0009", "def\nault\t"},
    {"DIMENSION", "<>\\PX2\\U+0009", "<>\nX2\t"},
    {"TOLERANCE", "{\\Fgdt;j}%%v0.1^J\\U+0009A", "{\\Fgdt;j}%%v0.1^J\tA"},
};

// A file holding the cases: the attribute definition in block "B" (a
// constant one, which the block draws), the attribute on an insert of it.
std::string TextCasesFile() {
  auto Value = [](const char* Kind) {
    for (const auto& C : TextCases)
      if (std::string(C.Kind) == Kind) return std::string(C.InFile);
    return std::string();
  };
  std::string S = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n2\n10\n0\n20\n0\n";
  S += "0\nATTDEF\n8\n0\n10\n0\n20\n0\n40\n2.5\n1\n" + Value("ATTDEF") +
       "\n3\nPrompt\n2\nTAG\n70\n2\n";
  S += "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n0\nENDBLK\n8\n0\n0\nENDSEC\n";
  S += "0\nSECTION\n2\nENTITIES\n";
  int32_t Y = 0;
  auto At = [&] {
    Y += 10;
    return "\n10\n0\n20\n" + std::to_string(Y) + "\n";
  };
  S += "0\nTEXT\n8\n0" + At() + "40\n2.5\n1\n" + Value("TEXT") + "\n";
  for (const auto& C : TextCases)
    if (std::string(C.Kind) == "MTEXT")
      S += "0\nMTEXT\n8\n0" + At() + "40\n2.5\n1\n" + C.InFile + "\n";
  S += "0\nINSERT\n8\n0\n66\n1\n2\nB" + At() + "0\nATTRIB\n8\n0" + At() + "40\n2.5\n1\n" +
       Value("ATTRIB") + "\n2\nTAG\n70\n0\n0\nSEQEND\n8\n0\n";
  S += "0\nDIMENSION\n8\n0\n10\n20\n20\n70\n11\n10\n21\n72\n70\n33\n1\n" + Value("DIMENSION") +
       "\n100\nAcDbAlignedDimension\n13\n0\n23\n60\n14\n20\n24\n60\n";
  S += "0\nTOLERANCE\n8\n0" + At() + "1\n" + Value("TOLERANCE") + "\n";
  S += "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";
  return S;
}

// ---------------------------------------------------------------------------
// Texts

// Every entity that holds a text is written with its breaks in its own form
// and every other control character as its \U+XXXX code: no value line holds
// a control character, ezdxf reads each file whole and finds the program's
// texts, and the program reads back the texts it wrote, over two rounds.
// The reproduction (a dimension override holding \P, then a line) goes the
// same way; a name holding a tab is written as a name holding one is read
// ("#09").
TEST_F(DxfWrittenValues, TextsKeepTheirBreaksAndControlCharacters) {
  std::ofstream(PathOf("texts.dxf"), std::ios::binary) << TextCasesFile();
  std::vector<std::string> Held;
  for (const auto& C : TextCases) Held.push_back(C.Held);
  // Texts the program made: a typed text with a bare line feed, a text
  // read from a TEXT that gained a break, both on a layer whose name holds
  // a tab.
  std::unique_ptr<TVxDocument> Doc = Open(PathOf("texts.dxf"));
  auto* Layer = Doc->Layers()->Add(std::make_unique<TVxLayer>("Tab\tLayer"));
  auto* Model = static_cast<TVxEntities*>(Doc->Layouts()->Model()->GetEntities());
  const std::pair<uint32_t, const char*> Typed[] = {{0, "typed\nline\x1F"}, {1, "was\r\none"}};
  for (const auto& [Kinds, Contents] : Typed) {
    auto T = CreateEntity<TVxText>(Doc.get(), true);
    T->SetContents(Contents);
    T->SetKindsFlag(Kinds);
    T->SetLayer(Layer);
    ASSERT_TRUE(Model->Add(std::move(T)));
    Held.push_back(BreaksAsLf(Contents));
  }
  std::sort(Held.begin(), Held.end());
  ASSERT_EQ(ProgramTexts(*Doc), Held) << "the file as the test means it";

  std::vector<std::unique_ptr<TVxDocument>> Docs;
  Docs.push_back(std::move(Doc));
  Docs.push_back(Open(Fixture("dim-text-P.dxf")));
  const std::vector<std::string> FixtureTexts = ProgramTexts(*Docs[1]);
  ASSERT_NE(std::find(FixtureTexts.begin(), FixtureTexts.end(), "<>\nX2"), FixtureTexts.end());
  const int32_t Counts[] = {ModelCount(*Docs[0]), ModelCount(*Docs[1])};
  std::vector<QJsonObject> First;
  for (int32_t Round = 1; Round <= 2; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    std::vector<std::string> Paths;
    for (size_t I = 0; I < Docs.size(); ++I) {
      Paths.push_back(PathOf("r" + std::to_string(Round) + "-" + std::to_string(I) + ".dxf"));
      Save(*Docs[I], Paths.back().substr(Paths.back().find_last_of('/') + 1));
      const std::string Text = ReadFile(Paths.back());
      const size_t At = ControlByte(Text);
      EXPECT_EQ(At, std::string::npos) << Paths.back() << ": control byte in \""
                                       << Text.substr(At - std::min<size_t>(At, 40), 60) << "\"";
    }
    const std::vector<QJsonObject> Seen = Look(Paths);
    ASSERT_EQ(Seen.size(), Docs.size());
    for (size_t I = 0; I < Docs.size(); ++I) {
      SCOPED_TRACE(Paths[I]);
      ASSERT_FALSE(Seen[I].contains("error")) << Seen[I]["error"].toString().toStdString();
      EXPECT_TRUE(Seen[I]["errors"].toArray().isEmpty()) << Compact(Seen[I]["errors"]);
      EXPECT_EQ(SortedTexts(Seen[I]), I == 0 ? Held : FixtureTexts) << Compact(Seen[I]["texts"]);
      // The program reads the whole file back, with the same texts.
      std::unique_ptr<TVxDocument> Back = Open(Paths[I]);
      EXPECT_EQ(ModelCount(*Back), Counts[I]);
      EXPECT_EQ(ProgramTexts(*Back), I == 0 ? Held : FixtureTexts);
      if (I == 0) {
        EXPECT_NE(Back->Layers()->GetItemByName("Tab#09Layer"), nullptr);
      }
      // The second file is the first in what ezdxf finds.
      if (Round == 1) {
        First.push_back(Seen[I]);
      } else {
        EXPECT_EQ(Seen[I]["counts"].toObject(), First[I]["counts"].toObject());
        EXPECT_EQ(Seen[I]["texts"].toArray(), First[I]["texts"].toArray());
      }
      Docs[I] = std::move(Back);
    }
    if (HasFatalFailure()) return;
  }
}

// ---------------------------------------------------------------------------
// Reals

// Nonzero values below a millionth take the exponent form: a line
// to (3e-7, 4e-7) keeps its length, a circle of radius 1e-7 and a text of
// height 1e-8 keep their sizes, in both readers and over two rounds; values
// plain decimals hold keep them.
TEST_F(DxfWrittenValues, SmallValuesAreNotWrittenAsZero) {
  const std::pair<double, const char*> Forms[] = {{3e-7, "3E-7"},
                                                  {-1e-7, "-1E-7"},
                                                  {1e-8, "1E-8"},
                                                  {0.1234567, "0.1234567"},
                                                  {1.1234567, "1.1234567"},
                                                  {0.25, "0.25"},
                                                  {1e-6, "0.000001"},
                                                  {0.5, "0.5"},
                                                  {4.99999e-7, "4.99999E-7"}};
  for (const auto& [V, Text] : Forms) EXPECT_EQ(DxfFloat(V), Text) << V;

  // Read, written, read and written again: ezdxf finds the original's
  // numbers in both files.
  std::vector<std::string> Paths{Fixture("small-values.dxf")};
  std::unique_ptr<TVxDocument> Doc = Open(Paths[0]);
  for (int32_t Round = 1; Round <= 2; ++Round) {
    Paths.push_back(PathOf("small" + std::to_string(Round) + ".dxf"));
    Save(*Doc, Paths.back().substr(Paths.back().find_last_of('/') + 1));
    Doc = Open(Paths.back());
  }
  const std::vector<QJsonObject> Seen = Look(Paths);
  ASSERT_EQ(Seen.size(), 3u);
  const QJsonArray Numbers = Seen[0]["numbers"].toArray();
  ASSERT_FALSE(Numbers.isEmpty());
  auto ExpectSame = [&](const QJsonArray& Got, const std::string& What) {
    ASSERT_EQ(Got.size(), Numbers.size()) << What << ": " << Compact(Got);
    for (qsizetype I = 0; I < Got.size(); ++I) {
      const QJsonArray G = Got[I].toArray()[1].toArray(), W = Numbers[I].toArray()[1].toArray();
      ASSERT_EQ(G.size(), W.size()) << What << ": " << Compact(Got);
      for (qsizetype J = 0; J < G.size(); ++J)
        // To a billionth of the value; the fixture's line starts at
        // (1e-300, 2e-300), which the reader takes as the origin.
        EXPECT_NEAR(G[J].toDouble(), W[J].toDouble(),
                    std::max(1e-9 * std::fabs(W[J].toDouble()), 1e-15))
            << What << ": " << Compact(Got[I]) << " against " << Compact(Numbers[I]);
    }
  };
  for (size_t I = 1; I < Seen.size(); ++I) {
    ASSERT_FALSE(Seen[I].contains("error")) << Seen[I]["error"].toString().toStdString();
    ExpectSame(Seen[I]["numbers"].toArray(), Paths[I]);
  }
  EXPECT_EQ(Seen[1]["numbers"].toArray(), Seen[2]["numbers"].toArray());
}

// Reals that six decimals would move: a line and a circle at thirds, an
// open polyline at x = 1e7 whose end lies 1e-7 from its start, a cubic
// spline-fit POLYLINE on such a frame, and an aligned dimension a third
// long.  Each written value reads back as itself, for
// the program and for ezdxf, the polyline stays open, and a second round
// writes every real of the entities as the first did.
TEST_F(DxfWrittenValues, RealsComeBackAsTheyWere) {
  const std::string Source = PathOf("awkward.dxf");
  {
    std::ofstream F(Source, std::ios::binary);
    F << "0\nSECTION\n2\nENTITIES\n"
         "0\nLINE\n8\n0\n10\n0.3333333333333333\n20\n0.1\n11\n10000000.0000001\n21\n"
         "0.6666666666666666\n"
         "0\nCIRCLE\n8\n0\n10\n-0.6666666666666666\n20\n123456.78901234567\n40\n"
         "0.3333333333333333\n"
         "0\nLWPOLYLINE\n100\nAcDbEntity\n8\n0\n100\nAcDbPolyline\n90\n4\n70\n0\n10\n10000000."
         "0\n20\n0.0\n10\n10000010.0\n"
         "20\n0.0\n10\n10000010.0\n20\n10.0\n10\n10000000.0000001\n20\n0.0\n"
         "0\nPOLYLINE\n8\n0\n66\n1\n70\n4\n75\n6\n"
         "0\nVERTEX\n8\n0\n10\n0.1\n20\n0.3333333333333333\n70\n16\n"
         "0\nVERTEX\n8\n0\n10\n1.2345678901\n20\n0.6666666666666666\n70\n16\n"
         "0\nVERTEX\n8\n0\n10\n3.141592653589793\n20\n0.7\n70\n16\n"
         "0\nVERTEX\n8\n0\n10\n4.1\n20\n1e-07\n70\n16\n0\nSEQEND\n8\n0\n"
         "0\nDIMENSION\n8\n0\n10\n0.3333333333333333\n20\n5.0\n70\n1\n"
         "100\nAcDbAlignedDimension\n13\n0.0\n23\n0.0\n14\n0.3333333333333333\n24\n0.0\n"
         "0\nENDSEC\n0\nEOF\n";
  }
  std::unique_ptr<TVxDocument> Doc = Open(Source);
  const auto Held = [](const TVxDocument& D) {
    std::vector<double> V;
    TVxEntities* L = ModelEntities(D);
    for (int32_t I = 0; L && I < L->Count(); ++I) {
      const TVxEntity* E = L->GetItem(I);
      if (const auto* P = dynamic_cast<const TVxPolyline*>(E)) {
        V.push_back(P->Closed() ? 1 : 0);
        for (const TVertex2D& X : P->Vertexes()) V.insert(V.end(), {X.Point.X, X.Point.Y});
      } else if (const auto* M = dynamic_cast<const TVxDimension*>(E)) {
        V.push_back(M->Measurement());
      }
    }
    return V;
  };
  const std::vector<double> First = Held(*Doc);
  ASSERT_EQ(First.size(), 1u + 8 + 1 + 8 + 1);
  EXPECT_EQ(First[0], 0) << "the polyline ending 1e-7 from its start is open";
  std::vector<std::string> Paths{Source}, Texts;
  for (int32_t Round = 1; Round <= 2; ++Round) {
    const std::string Name = "awkward" + std::to_string(Round) + ".dxf";
    Save(*Doc, Name);
    Paths.push_back(PathOf(Name));
    std::ifstream F(Paths.back(), std::ios::binary);
    // The real groups of the entities, in order (handles move on with
    // every save).
    std::string Reals;
    bool Entities = false;
    for (const TGroup& G :
         ParseGroups({std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>()})) {
      if (G.Code == 2 || G.Value == "ENDSEC") Entities = G.Value == "ENTITIES";
      if (Entities && ((G.Code >= 10 && G.Code < 60) || (G.Code >= 110 && G.Code < 150) ||
                       (G.Code >= 210 && G.Code < 240) || (G.Code >= 1010 && G.Code < 1060)))
        Reals += std::to_string(G.Code) + " " + G.Value + "\n";
    }
    EXPECT_NE(Reals.find("10 10000000.0000001\n"), std::string::npos);
    Texts.push_back(Reals);
    Doc = Open(Paths.back());
    EXPECT_EQ(Held(*Doc), First) << Name;
  }
  EXPECT_EQ(Texts[0], Texts[1]);

  const std::vector<QJsonObject> Seen = Look(Paths);
  ASSERT_EQ(Seen.size(), 3u);
  const auto Numbers = [](const QJsonObject& F) {
    std::vector<std::pair<std::string, std::vector<double>>> R;
    for (const QJsonValue& E : F["numbers"].toArray()) {
      std::vector<double> V;
      for (const QJsonValue& X : E.toArray()[1].toArray()) V.push_back(X.toDouble());
      R.emplace_back(E.toArray()[0].toString().toStdString(), V);
    }
    return R;
  };
  // ezdxf leaves out the source's dimension, which has no block.
  const auto Original = Numbers(Seen[0]);
  ASSERT_EQ(Original.size(), 4u);
  for (size_t I = 1; I < Seen.size(); ++I) {
    SCOPED_TRACE(Paths[I]);
    const auto Written = Numbers(Seen[I]);
    ASSERT_EQ(Written.size(), 5u);
    // The line, the circle and both polylines as the source gave them.
    for (size_t K = 0; K < 4; ++K) {
      EXPECT_EQ(Written[K].first, Original[K].first);
      EXPECT_EQ(Written[K].second, Original[K].second) << Written[K].first;
    }
    EXPECT_EQ(Written[4].first, "DIMENSION");
    EXPECT_EQ(Written[4].second, (std::vector<double>{1.0 / 3, 5, 0, 0, 1.0 / 3, 0}));
  }
}

// A number past the range of doubles has no DXF form: the save stops with
// its reason in the log and the drawing's last error, and the file keeps
// what it held.
TEST_F(DxfWrittenValues, NonFiniteNumbersStopTheSaveAndLeaveTheFile) {
  for (const double V : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    EXPECT_THROW(DxfFloat(V), EVxError) << V;
    EXPECT_THROW(DxfGeneralFloat(V), EVxError) << V;
  }
  TVxDocument Doc;
  std::string Log;
  Doc.OnPrompt = [&Log](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
  auto L = CreateEntity<TVxLine>(&Doc, false);
  TVxLine* Line = L.get();
  L->SetXData(TSegment2D{{0, 0}, {10, 0}});
  std::unique_ptr<TVxObject> Obj(L.release());
  ASSERT_TRUE(Doc.Layouts()->Model()->AddEntity(Obj));
  const std::string Path = PathOf("non-finite.dxf");
  TVxDxfWriter W(&Doc);
  W.Version = 2;
  ASSERT_TRUE(W.SaveToFile(Path));
  const auto Text = [&Path] {
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  };
  const std::string Before = Text();
  Line->SetXData(TSegment2D{{0, 0}, {HUGE_VAL, 0}});
  EXPECT_FALSE(W.SaveToFile(Path));
  EXPECT_TRUE(Text() == Before) << "the file written before changed";
  EXPECT_NE(Log.find(DxfValueOutOfRange), std::string::npos) << Log;
  EXPECT_EQ(Doc.LastFileError(), std::string(DxfValueOutOfRange) + "超出范围的对象：直线 1 个");
  EXPECT_FALSE(std::filesystem::exists(Path + ".~tmp"));
}

}  // namespace
