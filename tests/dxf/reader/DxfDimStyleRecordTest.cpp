// What a dimension read from DXF holds of its style: its arrowheads (first,
// second, leader) and every other value of its style's groups, then its own
// overrides (DSTYLE) where it has them; for every kind of dimension, read,
// copied and pasted through the clipboard, and saved and opened again as
// XML, native file and DXF (whose arrows ezdxf, an independent reader, reads
// back as the dimension's).
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VxAxes.h"
#include "VxBitmap.h"
#include "VxBlocks.h"
#include "VxColors.h"
#include "VxDimStyles.h"
#include "VxDimText.h"
#include "VxDimension.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLeader.h"
#include "VxStreams.h"

#include "../writer/DxfTestUtil.h"

namespace {

using dxf_test::Fixture;
using dxf_test::OfClass;

// The arrowheads a dimension draws.
struct TArrows {
  TVxDimArrowKind First, Second, Leader;
};

std::string ArrowsText(const TArrows& A) {
  return DimArrowKindToName(A.First, false) + "/" + DimArrowKindToName(A.Second, false) + "/" +
         DimArrowKindToName(A.Leader, false);
}

TArrows ArrowsOf(const TVxDimSymbolArrowsProp& P) {
  return {P.ArrowFirst(), P.ArrowSecond(), P.ArrowLeader()};
}

// The record of five groups, as the native file writes them.
std::string Image(const TVxDimLinesProp& L, const TVxDimSymbolArrowsProp& A,
                  const TVxDimTextProp& T, const TVxDimUnitsProp& U,
                  const TVxDimAltUnitsProp& Alt) {
  TMemoryStream S;
  L.SaveToStream(S);
  A.SaveToStream(S);
  T.SaveToStream(S);
  U.SaveToStream(S);
  Alt.SaveToStream(S);
  return std::string(reinterpret_cast<const char*>(S.Memory()), static_cast<size_t>(S.Size()));
}

std::string Image(const TVxDimension& D) {
  return Image(*D.ConstLinesProp(), *D.ConstArrowsProp(), *D.ConstTextProp(), *D.ConstUnitsProp(),
               *D.ConstAltUnitsProp());
}

std::string Image(const TVxDimStyle& S) {
  return Image(*S.ConstLinesProp(), *S.ConstArrowsProp(), *S.ConstTextProp(), *S.ConstUnitsProp(),
               *S.ConstAltUnitsProp());
}

// The arrows each style of the fixture names.
const std::map<std::string, TArrows> StyleArrows = {
    {"TICKS", {dakArchTick, dakArchTick, dakDot}},
    {"OPENARR", {dakOpen, dakOpen, dakClosedFilled}},
    {"SPLIT", {dakDot, dakOblique, dakClosedFilled}},
    {"VALUES", {dakOpen30, dakOpen30, dakSmall}},
};
// The overrides of the fixture's last dimensions (style VALUES).
const TArrows OverriddenArrows{dakDot, dakBoxFilled, dakOpen90};

// Radius and diameter dimensions draw their one arrowhead where DXF draws
// DIMBLK's (DIMBLK1's with DIMSAH), which all three of their arrows hold;
// they are written as DIMBLK alone.
bool LeaderAtEnd(int32_t Kind) { return Kind == tidDimRadial || Kind == tidDimDiametric; }
TArrows OfKind(const TArrows& A, int32_t Kind) {
  return LeaderAtEnd(Kind) ? TArrows{A.First, A.First, A.First} : A;
}
constexpr double OverriddenTextHeight = 4.0;
constexpr int32_t OverriddenPrecision = 1;
constexpr uint8_t OverriddenLineColour = 2;

// The kinds of the fixture, one of each in every style, in the order of
// the file.
const int32_t Kinds[] = {tidDimRotated, tidDimAligned,   tidDim2LineAngular, tidDim3PointAngular,
                         tidDimRadial,  tidDimDiametric, tidDimOrdinate,     tidDimArcLength};
constexpr size_t KindCount = std::size(Kinds);
// Dimensions in the four styles without overrides, then one of each kind
// with overrides.
constexpr size_t Plain = 4 * KindCount, InFile = Plain + KindCount;

QJsonObject EzdxfArrows(const std::string& Path) {
  return dxf_test::ScriptJson("reader/dim_arrow_names.py", {QString::fromStdString(Path)});
}

// The block name of an arrow kind as ezdxf's summary gives it.
std::string EzdxfName(TVxDimArrowKind K) {
  std::string N = DimArrowKindToName(K, false);
  for (char& C : N) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return N;
}

class DxfDimStyleRecord : public dxf_test::TDxfScratch {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
    VxInstallDxfExchange();
    VxInstallDxfReader();
  }

  // Opens and saves DXF files as the program does (the drawing is read as
  // an import: no style's change reaches its dimensions until the end).
  static std::unique_ptr<TVxDocument> OpenDxf(const std::string& Path) {
    auto Doc = std::make_unique<TVxDocument>();
    EXPECT_TRUE(Doc->LoadFromDxf(Path)) << Doc->LastFileError();
    return Doc;
  }
  std::string SaveDxf(TVxDocument& Doc, const std::string& Name) {
    EXPECT_TRUE(Doc.SaveToDxf(PathOf(Name))) << Doc.LastFileError();
    return PathOf(Name);
  }

  // The dimension D holds its style's arrows and values, and the overrides
  // when Overridden.
  static void ExpectStyleRecord(const TVxDimension& D, bool Overridden, const std::string& Where) {
    SCOPED_TRACE(Where);
    const TVxDimStyle* Style = D.DimStyle();
    ASSERT_TRUE(Style);
    const auto It = StyleArrows.find(Style->Name());
    ASSERT_NE(It, StyleArrows.end()) << Style->Name();
    // The style keeps the arrows it names.
    EXPECT_EQ(ArrowsText(ArrowsOf(*Style->ConstArrowsProp())), ArrowsText(It->second));
    const TArrows Own = ArrowsOf(*D.ConstArrowsProp());
    const TArrows Want = OfKind(Overridden ? OverriddenArrows : It->second, D.GetTypeID());
    EXPECT_EQ(ArrowsText(Own), ArrowsText(Want));
    // Everything else is the style's, and the overrides'.
    TVxDimStyle Expected;
    Expected.SetDocument(D.GetDocument(), false);
    Expected.CopyFrom(Style);
    Expected.ArrowsProp()->SetArrowFirst(Want.First);
    Expected.ArrowsProp()->SetArrowSecond(Want.Second);
    Expected.ArrowsProp()->SetArrowLeader(Want.Leader);
    if (!Overridden) {
      EXPECT_TRUE(Image(D) == Image(Expected)) << "a value differs from the style's";
      return;
    }
    EXPECT_EQ(D.ConstTextProp()->TextHeight(), OverriddenTextHeight);
    EXPECT_EQ(D.ConstUnitsProp()->Precision(), OverriddenPrecision);
    const TVxColor* C = D.ConstLinesProp()->Color();
    EXPECT_EQ(C->ColorType(), ctIndexColor);
    EXPECT_EQ(C->IndexColor(), OverriddenLineColour);
    Expected.TextProp()->SetTextHeight(OverriddenTextHeight);
    Expected.UnitsProp()->SetPrecision(OverriddenPrecision);
    Expected.LinesProp()->SetColor(const_cast<TVxColor*>(C));
    EXPECT_TRUE(Image(D) == Image(Expected)) << "a value differs from the style's and overrides'";
  }

  // The model's dimensions: the file's, then (Copies) as many pasted, each
  // a copy of the one Plain + KindCount before it; and the dimension of the
  // block WITHDIM.
  static void ExpectRecords(const TVxDocument& Doc, size_t Copies, const std::string& Where) {
    const std::vector<TVxDimension*> Dims = OfClass<TVxDimension>(Doc);
    ASSERT_EQ(Dims.size(), InFile * (1 + Copies)) << Where;
    for (size_t I = 0; I < Dims.size(); ++I) {
      const size_t InFileIndex = I % InFile;
      const std::string At = Where + ", dimension " + std::to_string(I);
      EXPECT_EQ(Dims[I]->GetTypeID(), Kinds[InFileIndex % KindCount]) << At;
      ExpectStyleRecord(*Dims[I], InFileIndex >= Plain, At);
    }
    TVxBlock* Block = Doc.Blocks()->FindByName("WITHDIM");
    ASSERT_TRUE(Block) << Where;
    const TVxDimension* InBlock = nullptr;
    for (TVxEntity* E : Block->Entities()->Items())
      if (auto* D = dynamic_cast<const TVxDimension*>(E)) InBlock = D;
    ASSERT_TRUE(InBlock) << Where;
    ExpectStyleRecord(*InBlock, false, Where + ", in the block");
  }
};

TEST_F(DxfDimStyleRecord, DimensionsHoldTheirStylesValuesThenTheirOverrides) {
  std::unique_ptr<TVxDocument> Doc = OpenDxf(Fixture("dimstyle-values-kinds.dxf"));
  ExpectRecords(*Doc, 0, "read");
  // Every dimension copied and pasted.
  auto* Model = dynamic_cast<TVxLayout*>(Doc->GetModelLayout());
  ASSERT_TRUE(Model);
  for (TVxDimension* D : OfClass<TVxDimension>(*Doc)) Model->SelectEntity(D);
  ASSERT_TRUE(Doc->Copy());
  std::vector<std::unique_ptr<TVxObject>> Pasted;
  Doc->GetEntities(Pasted);
  ASSERT_EQ(Pasted.size(), InFile);
  for (auto& E : Pasted) ASSERT_TRUE(Model->AddEntity(E));
  ExpectRecords(*Doc, 1, "pasted");
  // Saved and opened again in each form.
  ASSERT_TRUE(Doc->SaveToXmlFile(PathOf("dims.xml")));
  ASSERT_TRUE(Doc->SaveToFile(PathOf("dims.velm")));
  SaveDxf(*Doc, "dims.dxf");
  {
    TVxDocument Again;
    ASSERT_TRUE(Again.LoadFromXmlFile(PathOf("dims.xml"))) << Again.LastFileError();
    ExpectRecords(Again, 1, "xml");
  }
  {
    TVxDocument Again;
    ASSERT_TRUE(Again.LoadFromFile(PathOf("dims.velm"))) << Again.LastFileError();
    ExpectRecords(Again, 1, "native");
  }
  ExpectRecords(*OpenDxf(PathOf("dims.dxf")), 1, "dxf");
  // Another reader draws the DXF's dimensions with the same arrows.
  const QJsonObject Ez = EzdxfArrows(PathOf("dims.dxf"));
  EXPECT_TRUE(Ez["errors"].toArray().isEmpty());
  const QJsonArray Dims = Ez["dimensions"].toArray();
  ASSERT_EQ(static_cast<size_t>(Dims.size()), 2 * InFile);
  for (qsizetype I = 0; I < Dims.size(); ++I) {
    const QJsonObject D = Dims[I].toObject();
    const std::string Style = D["style"].toString().toStdString();
    const size_t InFileIndex = static_cast<size_t>(I) % InFile;
    const TArrows OfStyle = StyleArrows.contains(Style) ? StyleArrows.at(Style) : TArrows{};
    TArrows Want = InFileIndex >= Plain ? OverriddenArrows : OfStyle;
    // A radius or diameter dimension names its arrow by DIMBLK alone; its
    // DIMLDRBLK, which it does not draw, is its style's.
    if (const int32_t Kind = Kinds[InFileIndex % KindCount]; LeaderAtEnd(Kind))
      Want = TArrows{Want.First, Want.First, OfStyle.Leader};
    EXPECT_EQ(D["first"].toString().toStdString() + "/" + D["second"].toString().toStdString() +
                  "/" + D["leader"].toString().toStdString(),
              EzdxfName(Want.First) + "/" + EzdxfName(Want.Second) + "/" + EzdxfName(Want.Leader))
        << "dimension " << I << " in " << Style;
  }
}

// Another program's file: three linear dimensions whose styles name their
// arrows and which override nothing.  Each is drawn, copied and written
// with its style's arrows.
TEST_F(DxfDimStyleRecord, OtherProgramsDimensionsDrawTheirStylesArrows) {
  std::unique_ptr<TVxDocument> Doc = OpenDxf(Fixture("dxf-dimstyle-arrowheads.dxf"));
  const std::vector<TVxDimension*> Dims = OfClass<TVxDimension>(*Doc);
  ASSERT_EQ(Dims.size(), 3u);
  const std::vector<std::pair<const char*, TArrows>> Want = {
      {"TICKS", {dakArchTick, dakArchTick, dakClosedFilled}},
      {"OPENARR", {dakOpen, dakOpen, dakClosedFilled}},
      {"SPLIT", {dakDot, dakOblique, dakClosedFilled}}};
  for (size_t I = 0; I < Dims.size(); ++I) {
    ASSERT_TRUE(Dims[I]->DimStyle());
    EXPECT_EQ(Dims[I]->DimStyle()->Name(), Want[I].first);
    EXPECT_EQ(ArrowsText(ArrowsOf(*Dims[I]->ConstArrowsProp())), ArrowsText(Want[I].second))
        << Want[I].first;
    EXPECT_TRUE(Image(*Dims[I]) == Image(*Dims[I]->DimStyle())) << Want[I].first;
  }
  SaveDxf(*Doc, "arrows.dxf");
  const QJsonArray Ez = EzdxfArrows(PathOf("arrows.dxf"))["dimensions"].toArray();
  ASSERT_EQ(Ez.size(), 3);
  for (qsizetype I = 0; I < Ez.size(); ++I) {
    const QJsonObject D = Ez[I].toObject();
    const TArrows& A = Want[static_cast<size_t>(I)].second;
    EXPECT_EQ(D["first"].toString().toStdString() + "/" + D["second"].toString().toStdString(),
              EzdxfName(A.First) + "/" + EzdxfName(A.Second));
  }
}

// The model drawn on black, fitted in 1000 x 600 pixels, saved as a
// picture in the folder VX_DXF_ARROWS_PNG names (to look at; nothing is
// compared).
void SavePicture(const TVxDocument& Doc, const std::string& Name) {
  const char* Dir = std::getenv("VX_DXF_ARROWS_PNG");
  TVxEntities* L = dxf_test::ModelEntities(Doc);
  if (!Dir || !L) return;
  const TRect2D R = GetEntityListBounds(L->Items(), true);
  const double Margin = 0.1 * std::max(R.X2 - R.X1, R.Y2 - R.Y1) + 1;
  const double CX = (R.X1 + R.X2) / 2, CY = (R.Y1 + R.Y2) / 2;
  const double Half =
      std::max((R.X2 - R.X1) / 2 + Margin, ((R.Y2 - R.Y1) / 2 + Margin) * 1000 / 600);
  TVxAxes Axes;
  Axes.SetView(TVxRange{CX - Half, CX + Half}, TVxRange{CY - Half * 0.6, CY + Half * 0.6}, 1000,
               600, 0, 0);
  TVxBitmap Bitmap;
  Bitmap.SetSize(1000, 600);
  Bitmap.Clear(Color32(clBlack));
  for (TVxEntity* E : L->Items()) {
    E->Update(&Axes);
    E->Draw(Bitmap.GetCanvas(), &Axes);
  }
  Bitmap.Image().save(QString::fromStdString(std::string(Dir) + "/" + Name + ".png"));
}

// Files of other programs that name their arrows in every way DXF has:
// each style, dimension and leader draws the arrows the groups give it,
// the same after the program's DXF round, and another reader draws them
// in the file the program wrote.
struct TArrowFile {
  const char* File;
  // Styles by name with their arrows (first, second, leader).
  std::vector<std::pair<const char*, TArrows>> Styles;
  // The dimensions' first and second arrows, in turn.
  std::vector<std::pair<TVxDimArrowKind, TVxDimArrowKind>> Dims;
  // The leaders' arrows and sizes, in turn.
  std::vector<std::pair<TVxDimArrowKind, double>> Leaders;
  // The dimensions' tick size (0: arrows) and arrow size as the file gives
  // them.
  double Tick = 0, Size = 2.5;
};

TEST_F(DxfDimStyleRecord, EveryWayOfNamingArrowsDrawsThemAndWritesThemBack) {
  const TArrows Filled{};
  const TArrowFile Files[] = {
      // R12: the names in group 5; a style naming none has closed filled
      // arrows, not the last block read.
      {"dxf-r12-dimstyle-arrow-names.dxf",
       {{"Standard", Filled},
        {"S0", {dakDot, dakDot, dakClosedFilled}},
        {"S1", {dakOpen30, dakOpen30, dakClosedFilled}},
        {"S2", {dakArchTick, dakArchTick, dakClosedFilled}}},
       {{dakDot, dakDot}, {dakOpen30, dakOpen30}, {dakArchTick, dakArchTick}},
       {},
       0,
       2.0},
      // Blocks without their owner's handle name no style's arrow.
      {"dxf-blocks-without-owner-arrows.dxf",
       {{"Standard", Filled}, {"CF", Filled}, {"OP", {dakOpen30, dakOpen30, dakClosedFilled}}},
       {{dakOpen30, dakOpen30}, {dakClosedFilled, dakClosedFilled}},
       {}},
      // DIMSAH 1: DIMBLK1 (not given: closed filled) and DIMBLK2; DIMSAH 0:
      // DIMBLK at both ends; an override back to the closed filled arrow.
      {"dxf-dimsah-arrows.dxf",
       {{"SAH1", {dakClosedFilled, dakDot, dakClosedFilled}},
        {"SAH0", {dakOpen, dakOpen, dakClosedFilled}},
        {"ARCH", {dakArchTick, dakArchTick, dakClosedFilled}}},
       {{dakClosedFilled, dakDot}, {dakOpen, dakOpen}, {dakClosedFilled, dakClosedFilled}},
       {}},
      // No arrow: a style's, a dimension's override, a leader's.
      {"dxf-arrow-none.dxf",
       {{"NOARROW", {dakNone, dakNone, dakClosedFilled}}},
       {{dakNone, dakNone}, {dakNone, dakNone}},
       {{dakNone, 2.5}}},
      // A leader's own DIMLDRBLK and DIMASZ.
      {"dxf-leader-style-override.dxf", {}, {}, {{dakDot, 1.5}}},
      // Ticks of 3: oblique strokes of twice that size.
      {"dxf-dimtsz-ticks.dxf",
       {{"TSZ", {dakOblique, dakOblique, dakClosedFilled}}},
       {{dakOblique, dakOblique}},
       {},
       3.0,
       5.0},
  };
  for (const TArrowFile& F : Files) {
    SCOPED_TRACE(F.File);
    std::unique_ptr<TVxDocument> Doc = OpenDxf(Fixture(F.File));
    SavePicture(*Doc, F.File);
    const std::string Saved = SaveDxf(*Doc, std::string(F.File) + ".saved.dxf");
    std::unique_ptr<TVxDocument> Again = OpenDxf(Saved);
    for (const TVxDocument* D : {Doc.get(), Again.get()}) {
      SCOPED_TRACE(D == Doc.get() ? "read" : "read again");
      for (const auto& [Name, Want] : F.Styles) {
        const TVxDimStyle* S = D->DimStyles()->GetItemByName(Name);
        ASSERT_TRUE(S) << Name;
        EXPECT_EQ(ArrowsText(ArrowsOf(*S->ConstArrowsProp())), ArrowsText(Want)) << Name;
        if (F.Tick > 0) {
          EXPECT_EQ(S->ConstArrowsProp()->ArrowSize(), 2 * F.Tick) << Name;
          EXPECT_EQ(S->ConstArrowsProp()->DxfTickSize(), F.Tick) << Name;
        }
      }
      const std::vector<TVxDimension*> Dims = OfClass<TVxDimension>(*D);
      ASSERT_EQ(Dims.size(), F.Dims.size());
      for (size_t I = 0; I < Dims.size(); ++I) {
        EXPECT_EQ(DimArrowKindToName(Dims[I]->ConstArrowsProp()->ArrowFirst(), false),
                  DimArrowKindToName(F.Dims[I].first, false))
            << "dimension " << I;
        EXPECT_EQ(DimArrowKindToName(Dims[I]->ConstArrowsProp()->ArrowSecond(), false),
                  DimArrowKindToName(F.Dims[I].second, false))
            << "dimension " << I;
      }
      const std::vector<TVxLeader*> Leaders = OfClass<TVxLeader>(*D);
      ASSERT_EQ(Leaders.size(), F.Leaders.size());
      for (size_t I = 0; I < Leaders.size(); ++I) {
        EXPECT_EQ(static_cast<int32_t>(Leaders[I]->ArrowStyle1()),
                  static_cast<int32_t>(F.Leaders[I].first))
            << "leader " << I;
        EXPECT_EQ(Leaders[I]->ArrowSize1(), F.Leaders[I].second) << "leader " << I;
      }
    }
    // Another reader: the same arrows, the ticks and the arrow size kept.
    const QJsonObject Ez = EzdxfArrows(Saved);
    EXPECT_TRUE(Ez["errors"].toArray().isEmpty());
    const QJsonArray Dims = Ez["dimensions"].toArray();
    ASSERT_EQ(static_cast<size_t>(Dims.size()), F.Dims.size());
    for (qsizetype I = 0; I < Dims.size(); ++I) {
      const QJsonObject D = Dims[I].toObject();
      const auto& [First, Second] = F.Dims[static_cast<size_t>(I)];
      EXPECT_EQ(D["tick"].toDouble(), F.Tick) << "dimension " << I;
      EXPECT_EQ(D["size"].toDouble(), F.Size) << "dimension " << I;
      if (F.Tick > 0) continue;
      EXPECT_EQ(D["first"].toString().toStdString() + "/" + D["second"].toString().toStdString(),
                EzdxfName(First) + "/" + EzdxfName(Second))
          << "dimension " << I;
    }
    const QJsonArray Leaders = Ez["leaders"].toArray();
    ASSERT_EQ(static_cast<size_t>(Leaders.size()), F.Leaders.size());
    for (qsizetype I = 0; I < Leaders.size(); ++I) {
      const QJsonObject L = Leaders[I].toObject();
      EXPECT_EQ(L["leader"].toString().toStdString(),
                EzdxfName(F.Leaders[static_cast<size_t>(I)].first));
      EXPECT_EQ(L["size"].toDouble(), F.Leaders[static_cast<size_t>(I)].second);
    }
  }
}

}  // namespace
