// Dimension settings and free texts on the way through DXF files: each file
// is opened, saved and the file saved opened again, and at every step the
// texts the dimensions show are compared with what ezdxf (an independent
// reader, dimset_props.py) finds in the original and in every file saved.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VxBlocks.h"
#include "VxDim2LineAngular.h"
#include "VxDim3PointAngular.h"
#include "VxDimAligned.h"
#include "VxDimStyles.h"
#include "VxDimText.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxInsert.h"
#include "VxLayout.h"
#include "VxLine.h"
#include "VxLineTypes.h"
#include "VxSolid.h"
#include "VxText.h"
#include "VxTTF.h"
#include "VxTextStyle.h"
#include "VxTolerance.h"

#include "../writer/DxfTestUtil.h"

namespace {

using dxf_test::Fixture;
using dxf_test::ModelEntities;
using dxf_test::OfClass;

// The text a dimension shows for its measurement.
std::string ShownText(const TVxDimension& D) {
  const uint8_t Kind =
      dynamic_cast<const TVxDim3PointAngular*>(&D) || dynamic_cast<const TVxDim2LineAngular*>(&D)
          ? dtkAngular
          : dtkLinear;
  return D.GetDimText(Kind, D.Measurement());
}

std::string Compact(const QJsonValue& V) {
  return V.isArray() ? QJsonDocument(V.toArray()).toJson(QJsonDocument::Compact).toStdString()
                     : QJsonDocument(V.toObject()).toJson(QJsonDocument::Compact).toStdString();
}

std::string Str(const QJsonValue& V) { return V.toString().toStdString(); }

// What ezdxf finds in a file (dimset_props.py); its audit has nothing to
// say.
QJsonObject Look(const std::string& Path) {
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"),
             {QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/reader/dimset_props.py"),
              QString::fromStdString(Path)});
  if (!Proc.waitForStarted(30000) || !Proc.waitForFinished(300000) || Proc.exitCode() != 0) {
    ADD_FAILURE() << "dimset_props.py: " << Proc.readAllStandardError().toStdString();
    return {};
  }
  const QJsonObject F = QJsonDocument::fromJson(Proc.readAllStandardOutput()).object();
  EXPECT_FALSE(F.contains("error")) << Path << ": " << Str(F["error"]);
  EXPECT_TRUE(F["errors"].toArray().isEmpty()) << Path << ": " << Compact(F["errors"]);
  EXPECT_TRUE(F["fixes"].toArray().isEmpty()) << Path << ": " << Compact(F["fixes"]);
  return F;
}

class DxfDimSettings : public dxf_test::TDxfScratch {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
  }

  // Opens Path in a new drawing, as the program opens a DXF file.
  void Open(const std::string& Path) {
    Doc = std::make_unique<TVxDocument>();
    Log.clear();
    Doc->OnPrompt = [this](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    TVxDxfReader Reader(Doc.get());
    ASSERT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
  }

  std::string Save(const std::string& Name) {
    TVxDxfWriter W(Doc.get());
    W.Version = 2;
    EXPECT_TRUE(W.SaveToFile(PathOf(Name)));
    return PathOf(Name);
  }

  // Opens Path, then saves and opens the file saved, Rounds times; Check
  // sees the drawing after every open and what ezdxf finds in the file
  // saved after it.
  void RoundTrips(std::string Path, int32_t Rounds,
                  const std::function<void(const QJsonObject& Saved)>& Check) {
    for (int32_t Round = 1; Round <= Rounds; ++Round) {
      SCOPED_TRACE("round " + std::to_string(Round));
      Open(Path);
      if (HasFatalFailure()) return;
      Path = Save("round" + std::to_string(Round) + ".dxf");
      Check(Look(Path));
      if (HasFatalFailure()) return;
    }
  }

  std::unique_ptr<TVxDocument> Doc;
  std::string Log;
};

// ---------------------------------------------------------------------------
// Dimension texts and settings of other programs' files

// Each file over two rounds: the texts the program's dimensions show, and
// what ezdxf finds in every file saved, against its view of the original.
TEST_F(DxfDimSettings, DimensionTextsAndSettingsSurviveTwoRounds) {
  struct TCase {
    const char* File;
    // The texts the dimensions show, in order.
    std::vector<std::string> Shown;
    std::function<void(const QJsonObject& Original, const QJsonObject& Saved)> Compare;
  };
  const auto SameDimensions = [](const char* Key) {
    return [Key](const QJsonObject& Original, const QJsonObject& Saved) {
      const QJsonArray W = Original["dimensions"].toArray(), G = Saved["dimensions"].toArray();
      ASSERT_EQ(G.size(), W.size());
      for (qsizetype I = 0; I < W.size(); ++I)
        EXPECT_EQ(G[I].toObject()[Key].toVariant(), W[I].toObject()[Key].toVariant())
            << Key << " of dimension " << I << ": " << Compact(Saved["dimensions"]);
    };
  };
  const TCase Cases[] = {
      // LibreCAD's 2007 file: a separator of 0 is the default, a comma.
      {"librecad-2007-dimensions.dxf",
       {"100,00", "50,00"},
       [](const QJsonObject&, const QJsonObject& Saved) {
         EXPECT_EQ(Saved["styles"].toObject()["Standard"].toObject()["dimdsep"].toInt(), 44);
         EXPECT_EQ(Saved["header"].toObject()["dimdsep"].toInt(), 44);
         const QJsonArray Dims = Saved["dimensions"].toArray();
         ASSERT_EQ(Dims.size(), 2);
         EXPECT_EQ(Compact(Dims[0].toObject()["texts"]), R"(["100,00"])");
         EXPECT_EQ(Compact(Dims[1].toObject()["texts"]), R"(["50,00"])");
       }},
      // A DSTYLE override of the prefix outside the code page.
      {"dimpost-override-unicode.dxf",
       {"Ø30", "30"},
       [&](const QJsonObject& Original, const QJsonObject& Saved) {
         SameDimensions("dimpost")(Original, Saved);
         EXPECT_EQ(Compact(Saved["dimensions"].toArray()[0].toObject()["texts"]), R"(["Ø30"])");
       }},
      // A style's suffix outside the code page.
      {"dimstyle-dimpost-unicode.dxf",
       {"10 µm"},
       [&](const QJsonObject& Original, const QJsonObject& Saved) {
         SameDimensions("dimpost")(Original, Saved);
         EXPECT_EQ(Str(Saved["styles"].toObject()["MU"].toObject()["dimpost"]), "<> µm");
         EXPECT_EQ(Compact(Saved["dimensions"].toArray()[0].toObject()["texts"]), R"(["10 µm"])");
       }},
      // A DSTYLE override of the overall scale: the first dimension's sizes
      // are 2.5 times its style's, the second's and the style's stay.
      {"dim-override-dimscale.dxf",
       {"30", "30"},
       [&](const QJsonObject& Original, const QJsonObject& Saved) {
         SameDimensions("arrow")(Original, Saved);
         SameDimensions("height")(Original, Saved);
         EXPECT_EQ(Saved["styles"].toObject()["Standard"].toObject()["dimscale"].toDouble(), 1.0);
       }},
      // The angular precision of a style (2) and of one dimension's
      // override (3).
      {"dimadec-style-override.dxf",
       {"90,00%%D", "45,000%%D"},
       [&](const QJsonObject& Original, const QJsonObject& Saved) {
         SameDimensions("dimadec")(Original, Saved);
         EXPECT_EQ(Saved["styles"].toObject()["Standard"].toObject()["dimadec"].toInt(), 2);
         const QJsonArray Dims = Saved["dimensions"].toArray();
         ASSERT_EQ(Dims.size(), 2);
         EXPECT_EQ(Compact(Dims[0].toObject()["texts"]), R"(["90,00°"])");
         EXPECT_EQ(Compact(Dims[1].toObject()["texts"]), R"(["45,000°"])");
       }},
      // Angular zeros suppressed (3): written as the style holds them.
      {"dimazin-suppressed.dxf",
       {},
       [&](const QJsonObject&, const QJsonObject& Saved) {
         EXPECT_EQ(Saved["header"].toObject()["dimazin"].toInt(), 3);
         EXPECT_EQ(Saved["styles"].toObject()["Standard"].toObject()["dimazin"].toInt(), 3);
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    const QJsonObject Original = Look(Fixture(C.File));
    RoundTrips(Fixture(C.File), 2, [&](const QJsonObject& Saved) {
      std::vector<std::string> Shown;
      for (TVxDimension* D : OfClass<TVxDimension>(*Doc)) Shown.push_back(ShownText(*D));
      EXPECT_EQ(Shown, C.Shown);
      C.Compare(Original, Saved);
    });
  }
}

// The lines, arrowheads and texts a dimension draws, in the form of
// dimset_props.py's "drawn" and "rendered".
QJsonObject DrawnBy(const TVxDimension& D) {
  const auto R6 = [](double V) { return std::round(V * 1e6) / 1e6 + 0.0; };
  std::vector<std::array<double, 4>> Lines;
  std::vector<double> Arrows, Heights;
  for (const auto& E : D.Children()) {
    if (const auto* L = dynamic_cast<const TVxLine*>(E.get())) {
      std::array<double, 2> A{R6(L->StartPoint().X), R6(L->StartPoint().Y)},
          B{R6(L->EndPoint().X), R6(L->EndPoint().Y)};
      if (B < A) std::swap(A, B);
      Lines.push_back({A[0], A[1], B[0], B[1]});
    } else if (const auto* S = dynamic_cast<const TVxSolid*>(E.get())) {
      const TPoint2D Tip = S->GetCorner(2), V0 = S->GetCorner(0), V1 = S->GetCorner(1);
      Arrows.push_back(R6(std::hypot(Tip.X - (V0.X + V1.X) / 2, Tip.Y - (V0.Y + V1.Y) / 2)));
    } else if (const auto* I = dynamic_cast<const TVxInsert*>(E.get())) {
      Arrows.push_back(R6(I->ScaleX()));
    } else if (const auto* T = dynamic_cast<const TVxText*>(E.get())) {
      Heights.push_back(R6(T->Height()));
    }
  }
  std::sort(Lines.begin(), Lines.end());
  std::sort(Arrows.begin(), Arrows.end());
  std::sort(Heights.begin(), Heights.end());
  QJsonArray L, A, H;
  for (const auto& P : Lines) L.append(QJsonArray{P[0], P[1], P[2], P[3]});
  for (double V : Arrows) A.append(V);
  for (double V : Heights) H.append(V);
  return QJsonObject{{"lines", L}, {"arrows", A}, {"heights", H}};
}

// A horizontal dimension drawn as ezdxf draws it: the same extension lines
// (the vertical lines), its dimension line over the same span (the
// horizontal lines: ezdxf places the text by its own rules, and may break
// the line elsewhere), the same arrowheads and text heights.
void ExpectDrawnAlike(const QJsonObject& Mine, const QJsonObject& Ezdxf, bool Heights = true) {
  struct TSplit {
    QJsonArray Across;
    double From = INFINITY, To = -INFINITY;
  };
  const auto Split = [](const QJsonObject& G) {
    TSplit S;
    for (const QJsonValue& V : G["lines"].toArray()) {
      const QJsonArray L = V.toArray();
      if (L[0].toDouble() == L[2].toDouble()) {
        S.Across.append(L);
      } else {
        S.From = std::min(S.From, L[0].toDouble());
        S.To = std::max(S.To, L[2].toDouble());
      }
    }
    return S;
  };
  ASSERT_FALSE(Ezdxf.isEmpty()) << "ezdxf built no block";
  const TSplit M = Split(Mine), E = Split(Ezdxf);
  EXPECT_EQ(Compact(M.Across), Compact(E.Across)) << "extension lines";
  EXPECT_EQ(M.From, E.From) << "dimension line from";
  EXPECT_EQ(M.To, E.To) << "dimension line to";
  EXPECT_EQ(Compact(Mine["arrows"]), Compact(Ezdxf["arrows"])) << "arrowheads";
  if (Heights) {
    EXPECT_EQ(Compact(Mine["heights"]), Compact(Ezdxf["heights"])) << "text heights";
  }
}

// The overall scale of a DSTYLE override is that dimension's alone, and
// scales all its sizes: each dimension draws as ezdxf draws it from the
// original file (extension lines, dimension line, arrowheads, text), in
// the program and in the blocks of the files it saves, and ezdxf draws the
// files saved as it drew the original.  The style and the other dimension
// keep their sizes.  Over two rounds.
TEST_F(DxfDimSettings, OverallScaleOverrideDrawsAsEzdxfDrawsIt) {
  for (const char* File : {"dimscale-override-extension.dxf", "dim-override-dimscale.dxf"}) {
    SCOPED_TRACE(File);
    const QJsonArray Original = Look(Fixture(File))["dimensions"].toArray();
    RoundTrips(Fixture(File), 2, [&](const QJsonObject& Saved) {
      const std::vector<TVxDimension*> Dims = OfClass<TVxDimension>(*Doc);
      const QJsonArray Written = Saved["dimensions"].toArray();
      ASSERT_EQ(Dims.size(), static_cast<size_t>(Original.size()));
      ASSERT_EQ(Written.size(), Original.size());
      for (qsizetype I = 0; I < Original.size(); ++I) {
        SCOPED_TRACE("dimension " + std::to_string(I));
        const QJsonObject Ezdxf = Original[I].toObject()["rendered"].toObject();
        ASSERT_TRUE(Dims[I]->DimStyle());
        EXPECT_EQ(Dims[I]->DimStyle(), Dims[0]->DimStyle());
        EXPECT_DOUBLE_EQ(Dims[I]->DimStyle()->OverallScale(), 1.0);
        {
          SCOPED_TRACE("the program's dimension");
          ExpectDrawnAlike(DrawnBy(*Dims[I]), Ezdxf);
        }
        {
          SCOPED_TRACE("its block in the file saved");
          ExpectDrawnAlike(Written[I].toObject()["drawn"].toObject(), Ezdxf);
        }
        {
          // ezdxf draws the text at the height of its text style where that
          // has a fixed one: the dimension's own text height is the one
          // ezdxf reads for it.
          SCOPED_TRACE("ezdxf's block of the file saved");
          ExpectDrawnAlike(Written[I].toObject()["rendered"].toObject(), Ezdxf, false);
          EXPECT_EQ(Compact(QJsonArray{Written[I].toObject()["height"]}),
                    Compact(Ezdxf["heights"]));
        }
      }
    });
  }
}

// Angular zeros suppressed by the style: a right angle shows "90°" (its
// text "90%%D"), not "90.00°", in the drawing read and in the one read back from the file saved.
TEST_F(DxfDimSettings, AngularZeroSuppressionIsWrittenAsTheStyleHoldsIt) {
  Open(Fixture("dimazin-suppressed.dxf"));
  auto D = std::make_unique<TVxDim3PointAngular>();
  D->InitWithDocument(Doc.get(), true);
  D->SetCenterPoint(TPoint2D{0, 0});
  D->SetExtLine1Point(TPoint2D{100, 0});
  D->SetExtLine2Point(TPoint2D{0, 100});
  D->SetArcPoint(TPoint2D{30, 30});
  ASSERT_TRUE(ModelEntities(*Doc)->Add(std::move(D)));
  for (int32_t Round = 1; Round <= 2; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    const std::vector<TVxDim3PointAngular*> Dims = OfClass<TVxDim3PointAngular>(*Doc);
    ASSERT_EQ(Dims.size(), 1u);
    EXPECT_EQ(ShownText(*Dims[0]), "90%%D");
    Open(Save("azin" + std::to_string(Round) + ".dxf"));
  }
}

// The precision of a style's alternate units comes back as it was.
TEST_F(DxfDimSettings, AlternatePrecisionComesBack) {
  Doc = std::make_unique<TVxDocument>();
  Doc->DimStyles()->Standard()->AltUnitsProp()->SetPrecision(1);
  Open(Save("alt.dxf"));
  EXPECT_EQ(Doc->DimStyles()->Standard()->ConstAltUnitsProp()->Precision(), 1);
  Open(Save("alt2.dxf"));
  EXPECT_EQ(Doc->DimStyles()->Standard()->ConstAltUnitsProp()->Precision(), 1);
}

// ---------------------------------------------------------------------------
// Free texts

// Characters outside the code page, control characters and a text that
// reads as a code: every free text comes back as it was, over two rounds,
// and ezdxf decodes the codes to the same text.
TEST_F(DxfDimSettings, FreeTextsComeBackWhole) {
  const std::string Comment = "Strich – Ø\tTab \\U+0041 \\M+1815E", Suffix = " µm\x01\\U+00D8",
                    Prefix = "Ø", Family = "Ærial Ø";
  Doc = std::make_unique<TVxDocument>();
  {
    auto T = std::make_unique<TVxLineType>();
    T->SetName("FREE");
    T->SetComment(Comment);
    T->SetValue({5.0f, -2.5f});
    ASSERT_TRUE(Doc->LineTypes()->Add(std::move(T)));
    auto S = std::make_unique<TVxTextStyle>("TT");
    S->SetFontKind(TVxTextStyle::fkTTF);
    S->TTF()->SetFontName(Family);
    ASSERT_TRUE(Doc->TextStyles()->Add(std::move(S)));
    TVxDimStyle* Style = Doc->DimStyles()->Standard();
    ASSERT_TRUE(Style);
    Style->UnitsProp()->SetPrefix(Prefix);
    Style->UnitsProp()->SetSuffix(Suffix);
    Style->AltUnitsProp()->SetSuffix(Comment);
    auto D = std::make_unique<TVxDimAligned>();
    D->InitWithDocument(Doc.get(), true);
    D->SetExtLinePoint(0, TPoint2D{0, 0});
    D->SetExtLinePoint(1, TPoint2D{30, 0});
    D->SetTextPoint(TPoint2D{15, 10});
    D->UnitsProp()->SetSuffix(Comment);
    ASSERT_TRUE(ModelEntities(*Doc)->Add(std::move(D)));
  }
  for (int32_t Round = 1; Round <= 2; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    const QJsonObject Saved = Look(Save("free" + std::to_string(Round) + ".dxf"));
    EXPECT_EQ(Str(Saved["ltypes"].toObject()["FREE"]), Comment);
    EXPECT_EQ(Str(Saved["fonts"].toObject()["TT"].toArray()[2]), Family);
    const QJsonObject Style =
        Saved["styles"]
            .toObject()[QString::fromStdString(Doc->DimStyles()->Standard()->Name())]
            .toObject();
    EXPECT_EQ(Str(Style["dimpost"]), Prefix + "<>" + Suffix);
    EXPECT_EQ(Str(Style["dimapost"]), "[]" + Comment);
    EXPECT_EQ(Str(Saved["dimensions"].toArray()[0].toObject()["dimpost"]), Prefix + "<>" + Comment);

    Open(PathOf("free" + std::to_string(Round) + ".dxf"));
    TVxLineType* T = Doc->LineTypes()->GetItemByName("FREE");
    ASSERT_TRUE(T);
    EXPECT_EQ(T->Comment(), Comment);
    TVxTextStyle* S = Doc->TextStyles()->GetItemByName("TT");
    ASSERT_TRUE(S && S->TTF());
    EXPECT_EQ(S->TTF()->Font().Name, Family);
    const TVxDimStyle* DS = Doc->DimStyles()->Standard();
    EXPECT_EQ(DS->ConstUnitsProp()->Prefix(), Prefix);
    EXPECT_EQ(DS->ConstUnitsProp()->Suffix(), Suffix);
    EXPECT_EQ(DS->ConstAltUnitsProp()->Suffix(), Comment);
    const std::vector<TVxDimAligned*> Dims = OfClass<TVxDimAligned>(*Doc);
    ASSERT_EQ(Dims.size(), 1u);
    EXPECT_EQ(Dims[0]->ConstUnitsProp()->Suffix(), Comment);
    EXPECT_EQ(ShownText(*Dims[0]), Prefix + "30" + Comment);
  }
}

// A block's description and the header's prefix and suffix decode their
// codes as texts do.
TEST_F(DxfDimSettings, DescriptionsAndHeaderSettingsDecodeTheirCodes) {
  std::ofstream(PathOf("codes.dxf"))
      << "0\nSECTION\n2\nHEADER\n9\n$DIMPOST\n1\n\\U+00D8<>\\U+0009\n9\n$DIMAPOST\n1\n[] "
         "\\U+00B5m\n0\nENDSEC\n"
         "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n70\n0\n4\nSchraube \\U+00D8 8\n10\n0\n20\n0\n"
         "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n0\nENDSEC\n0\nEOF\n";
  Open(PathOf("codes.dxf"));
  TVxBlock* B = Doc->Blocks()->FindByName("B");
  ASSERT_TRUE(B);
  EXPECT_EQ(B->Description(), "Schraube Ø 8");
  const auto* Style = dynamic_cast<TVxDimStyle*>(Doc->ActiveDimStyle());
  ASSERT_TRUE(Style);
  EXPECT_EQ(Style->ConstUnitsProp()->Prefix(), "Ø");
  EXPECT_EQ(Style->ConstUnitsProp()->Suffix(), "\t");
  EXPECT_EQ(Style->ConstAltUnitsProp()->Suffix(), " µm");
}

// A block's description read from a file is written again, over two
// rounds.
TEST_F(DxfDimSettings, BlockDescriptionComesBack) {
  RoundTrips(Fixture("block-description.dxf"), 2, [&](const QJsonObject& Saved) {
    TVxBlock* B = Doc->Blocks()->FindByName("BD");
    ASSERT_TRUE(B);
    EXPECT_EQ(B->Description(), "hello");
    EXPECT_EQ(Str(Saved["blocks"].toObject()["BD"]), "hello") << Compact(Saved["blocks"]);
  });
}

// ---------------------------------------------------------------------------
// Tolerances

// The tolerance and limit settings the dimensions do not show are named in
// the log with their counts where they would show; the program's own file
// says nothing of them.
TEST_F(DxfDimSettings, ToleranceSettingsLeftOutAreLogged) {
  std::ofstream(PathOf("tol.dxf"))
      << "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nDIMSTYLE\n70\n2\n"
         "0\nDIMSTYLE\n2\nTOL\n70\n0\n71\n1\n47\n0.1\n48\n0.1\n272\n3\n"
         "0\nDIMSTYLE\n2\nPLAIN\n70\n0\n71\n0\n47\n0.2\n0\nENDTAB\n0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n"
         "0\nDIMENSION\n8\n0\n2\n*D1\n3\nPLAIN\n10\n0\n20\n10\n70\n33\n100\nAcDbDimension\n"
         "100\nAcDbAlignedDimension\n13\n0\n23\n0\n14\n30\n24\n0\n"
         "1001\nACAD\n1000\nDSTYLE\n1002\n{\n1070\n71\n1070\n1\n1070\n47\n1040\n0.1\n1002\n}\n"
         "0\nDIMENSION\n8\n0\n2\n*D2\n3\nTOL\n10\n0\n20\n10\n70\n33\n100\nAcDbDimension\n"
         "100\nAcDbAlignedDimension\n13\n0\n23\n0\n14\n30\n24\n0\n"
         "1001\nACAD\n1000\nDSTYLE\n1002\n{\n1070\n48\n1040\n0.3\n1002\n}\n"
         "0\nENDSEC\n0\nEOF\n";
  Open(PathOf("tol.dxf"));
  EXPECT_EQ(OfClass<TVxDimension>(*Doc).size(), 2u);
  for (const char* Line :
       {"2 处标注的公差或极限设置 DIMTOL 未读入", "2 处标注的公差或极限设置 DIMTP 未读入",
        "2 处标注的公差或极限设置 DIMTM 未读入", "1 处标注的公差或极限设置 DIMTDEC 未读入"})
    EXPECT_NE(Log.find(Line), std::string::npos) << Line << "\n" << Log;
  // The style without tolerances names its deviation nowhere.
  EXPECT_EQ(Log.find("DIMLIM"), std::string::npos) << Log;
  Open(Save("tol-saved.dxf"));
  EXPECT_EQ(Log.find("公差"), std::string::npos) << Log;
}

// A geometric-tolerance frame drawn while the style's overall scale is 1.6
// keeps its own height: readers draw it at 2.5, and so does the program
// after two rounds.
TEST_F(DxfDimSettings, ToleranceFrameKeepsItsOwnHeight) {
  Doc = std::make_unique<TVxDocument>();
  TVxDimStyle* Style = Doc->DimStyles()->Standard();
  ASSERT_TRUE(Style);
  Style->SetOverallScale(1.6);
  Style->TextProp()->SetTextHeight(2.5);
  auto T = std::make_unique<TVxTolerance>();
  T->InitWithDocument(Doc.get(), true);
  T->SetPosition(TPoint2D{10, 10});
  T->SetTextHeight(2.5);
  T->SetContents("{\\Fgdt;j}%%v0.1");
  ASSERT_TRUE(ModelEntities(*Doc)->Add(std::move(T)));
  for (int32_t Round = 1; Round <= 2; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    const std::string Path = Save("tol" + std::to_string(Round) + ".dxf");
    const QJsonArray Tols = Look(Path)["tolerances"].toArray();
    ASSERT_EQ(Tols.size(), 1);
    EXPECT_DOUBLE_EQ(Tols[0].toObject()["height"].toDouble(), 2.5);
    Open(Path);
    const std::vector<TVxTolerance*> Read = OfClass<TVxTolerance>(*Doc);
    ASSERT_EQ(Read.size(), 1u);
    EXPECT_DOUBLE_EQ(Read[0]->TextHeight(), 2.5);
    EXPECT_DOUBLE_EQ(Doc->DimStyles()->Standard()->OverallScale(), 1.6);
  }
}

// ---------------------------------------------------------------------------
// Angular dimensions

// A three-point angular dimension whose arc passes through both legs (as
// ezdxf made it): the block is the same from the first save on.
TEST_F(DxfDimSettings, AngularDimensionThroughBothLegsKeepsItsBlock) {
  std::string First;
  RoundTrips(Fixture("angular-3p-arc-through-legs.dxf"), 3, [&](const QJsonObject& Saved) {
    const QJsonArray Dims = Saved["dimensions"].toArray();
    ASSERT_EQ(Dims.size(), 1);
    const std::string Block = Compact(Dims[0].toObject()["block"]);
    if (First.empty())
      First = Block;
    else
      EXPECT_EQ(Block, First);
  });
}

}  // namespace
