// The text style of DXF texts: a text without a style name (group 7) is in
// STANDARD, not in the header's current style; every text the writer gives
// names its style, so that a round keeps each text's font; and what the
// reader cannot keep of dimension text places and 3D polylines is said.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "VxAxes.h"
#include "VxBitmap.h"
#include "VxDimAligned.h"
#include "VxDimRotated.h"
#include "VxDimStyles.h"
#include "VxDimText.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxPolyline.h"
#include "VxStrings.h"
#include "VxText.h"
#include "VxTextStyle.h"

#include "../writer/DxfTestUtil.h"

namespace {

using TPairs = std::vector<std::pair<int, std::string>>;

std::string Dxf(const TPairs& Groups) {
  std::string S;
  for (const auto& [Code, Value] : Groups) S += std::to_string(Code) + "\n" + Value + "\n";
  return S;
}

// A file of the header variables, table entries and entities given.
std::string DxfFile(const TPairs& Header, const TPairs& Tables, const TPairs& Entities) {
  TPairs G;
  const auto Section = [&](const char* Name, const TPairs& Body) {
    G.push_back({0, "SECTION"});
    G.push_back({2, Name});
    G.insert(G.end(), Body.begin(), Body.end());
    G.push_back({0, "ENDSEC"});
  };
  if (!Header.empty()) Section("HEADER", Header);
  if (!Tables.empty()) Section("TABLES", Tables);
  Section("ENTITIES", Entities);
  G.push_back({0, "EOF"});
  return Dxf(G);
}

TPairs Table(const char* Name, const TPairs& Entries) {
  TPairs G{{0, "TABLE"}, {2, Name}, {70, "1"}};
  G.insert(G.end(), Entries.begin(), Entries.end());
  G.push_back({0, "ENDTAB"});
  return G;
}

TPairs operator+(TPairs A, const TPairs& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// What ezdxf finds of the texts' styles in each file (text_style_props.py).
std::vector<QJsonObject> Look(const std::vector<std::string>& Paths) {
  QStringList Args{QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/reader/text_style_props.py")};
  for (const std::string& P : Paths) Args << QString::fromStdString(P);
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"), Args);
  std::vector<QJsonObject> Out;
  if (!Proc.waitForStarted(30000) || !Proc.waitForFinished(300000) || Proc.exitCode() != 0) {
    ADD_FAILURE() << "text_style_props.py: " << Proc.readAllStandardError().toStdString();
    return Out;
  }
  for (const QByteArray& Line : Proc.readAllStandardOutput().split('\n'))
    if (!Line.trimmed().isEmpty()) Out.push_back(QJsonDocument::fromJson(Line).object());
  return Out;
}

std::vector<TVxText*> Texts(const TVxDocument& Doc) { return dxf_test::OfClass<TVxText>(Doc); }

// The width a text's laid-out box takes.
double DrawnWidth(TVxText* T) {
  EXPECT_TRUE(T->DoUpdate(nullptr));
  return T->BoxWidth();
}

class DxfTextStyleName : public dxf_test::TDxfScratch {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    TDxfScratch::SetUp();
  }
  bool Load(TVxDocument& Into, const std::string& Text) {
    TVxDxfReader Reader(&Into);
    Log.clear();
    Into.OnPrompt = [&](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    const bool Ok = Reader.LoadFromText(Text);
    Into.OnPrompt = nullptr;
    EXPECT_TRUE(Ok) << Reader.ErrorText();
    return Ok;
  }
  TVxEntities* Model(TVxDocument& D) {
    return static_cast<TVxEntities*>(D.Layouts()->Model()->GetEntities());
  }

  TVxDocument Doc;
  std::string Log;
};

// The same word in every kind of text, without a style name, with an empty
// one, and in the styles named: in a file whose current style ($TEXTSTYLE)
// draws three times as wide (a text that gives no width factor of its own,
// an MTEXT, takes its style's).  The texts without a name are in STANDARD
// and as wide as the text that names it; the current style stays the one
// new texts take.  A file without a STANDARD entry gives them the
// program's own Standard.  Written, every text names its style and reads
// back in it.
TEST_F(DxfTextStyleName, TextsWithoutAStyleNameAreInStandard) {
  const TPairs Wide{{0, "STYLE"}, {2, "WIDE"}, {40, "0"}, {41, "3.0"}, {3, "txt"}};
  const struct {
    const char* Name;
    TPairs Styles;
    const char* Standard;  // the Standard style's name after the read
  } Cases[] = {
      {"STANDARD in capitals",
       TPairs{{0, "STYLE"}, {2, "STANDARD"}, {41, "1.0"}, {3, "txt"}} + Wide, "STANDARD"},
      {"no STANDARD entry", Wide, "Standard"},
  };
  const auto Text = [](const char* Kind, TPairs Style) {
    TPairs G{{0, Kind}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "5"}, {1, "WORD"}};
    if (std::string(Kind) == "ATTDEF") G = G + TPairs{{2, "TAG"}, {3, "PROMPT"}, {70, "2"}};
    return G + Style;
  };
  const TPairs Entities = Text("TEXT", {}) + Text("TEXT", {{7, ""}}) + Text("MTEXT", {}) +
                          Text("ATTDEF", {}) + Text("TEXT", {{7, "Standard"}}) +
                          Text("MTEXT", {{7, "WIDE"}});
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TVxDocument Drawing;
    ASSERT_TRUE(Load(
        Drawing, DxfFile({{9, "$TEXTSTYLE"}, {7, "WIDE"}}, Table("STYLE", C.Styles), Entities)));
    TVxTextStyle* Standard = Drawing.TextStyles()->Standard();
    TVxTextStyle* WideStyle = Drawing.TextStyles()->GetItemByName("WIDE");
    ASSERT_NE(WideStyle, nullptr);
    EXPECT_EQ(Standard->Name(), C.Standard);
    EXPECT_EQ(Drawing.TextStyles()->Active(), WideStyle) << "the current style of new texts";
    const std::vector<TVxText*> T = Texts(Drawing);
    ASSERT_EQ(T.size(), 6u);
    const double Width = DrawnWidth(T[4]);
    ASSERT_GT(Width, 0);
    for (size_t I = 0; I < 5; ++I) {
      EXPECT_EQ(T[I]->TextStyle(), Standard) << I;
      EXPECT_NEAR(DrawnWidth(T[I]), Width, 1e-9 * Width) << I;
    }
    EXPECT_EQ(T[5]->TextStyle(), WideStyle);
    EXPECT_NEAR(DrawnWidth(T[5]) / Width, 3.0, 0.05);

    // Written, every text names its style; read back, each is in it again.
    const dxf_test::TGroups G = dxf_test::ParseGroups(dxf_test::WriteDxf(Drawing));
    std::vector<std::string> Named;
    for (size_t I = 0; I < G.size(); ++I)
      if (G[I].Code == 0 && (G[I].Value == "TEXT" || G[I].Value == "MTEXT")) {
        const dxf_test::TGroups R = dxf_test::Record(G, 0, G[I].Value, I);
        const auto Style = dxf_test::Values(R, 7);
        Named.push_back(Style.size() == 1 ? Style[0] : "(" + std::to_string(Style.size()) + ")");
      }
    EXPECT_EQ(Named, (std::vector<std::string>{C.Standard, C.Standard, C.Standard, C.Standard,
                                               C.Standard, "WIDE"}));
    TVxDocument Back;
    ASSERT_TRUE(Load(Back, dxf_test::WriteDxf(Drawing)));
    const std::vector<TVxText*> B = Texts(Back);
    ASSERT_EQ(B.size(), 6u);
    for (size_t I = 0; I < 6; ++I) {
      EXPECT_EQ(B[I]->TextStyle()->Name(), T[I]->TextStyle()->Name()) << I;
      EXPECT_NEAR(DrawnWidth(B[I]), DrawnWidth(T[I]), 1e-9 * Width) << I;
    }
  }
}

// The reproduction: an ezdxf drawing whose labels give no style, its
// current style three times as wide.  The labels are in STANDARD, the
// MTEXT as wide as the text that names STANDARD; VX_DXF_TEXT_PNG names a
// folder for the picture of the drawing.
TEST_F(DxfTextStyleName, AnEzdxfDrawingsLabelsDrawInStandard) {
  ASSERT_TRUE(Load(Doc, dxf_test::ReadFile(dxf_test::Fixture("dxf-text-without-style-name.dxf"))));
  const std::vector<TVxText*> T = Texts(Doc);
  ASSERT_EQ(T.size(), 3u);
  TVxAxes Axes;
  ASSERT_TRUE(Axes.SetViewRect(TRect2D{-5, -30, 75, 10}, std::nullopt, std::nullopt, 800, 400));
  TVxBitmap Picture;
  Picture.SetSize(800, 400);
  Picture.Clear(Color32(clBlack));
  for (TVxText* X : T) {
    EXPECT_EQ(X->TextStyle(), Doc.TextStyles()->Standard()) << X->Contents();
    X->Update(&Axes);
    X->Draw(Picture.GetCanvas(), &Axes);
  }
  if (const char* Dir = std::getenv("VX_DXF_TEXT_PNG"))
    Picture.Image().save(QString::fromUtf8(std::string(Dir) + "/text-without-style-name.png"));
  // The MTEXT takes the width factor of its style: as wide as the same
  // words in the text that names STANDARD.
  EXPECT_EQ(T[2]->WidthFactor(), 1.0);
  const double Width = DrawnWidth(T[2]);
  T[1]->SetContents(T[2]->Contents());
  EXPECT_NEAR(DrawnWidth(T[1]), Width, 1e-9 * Width);
}

// A leader's note (a text of no style of its own, as the leader command
// makes it) in a drawing whose current style is a TrueType one keeps its
// font through DXF rounds: it is written in Standard, the style it draws in.
TEST_F(DxfTextStyleName, ALeaderNoteKeepsItsFontThroughDxfRounds) {
  ASSERT_TRUE(Load(Doc, dxf_test::ReadFile(dxf_test::Fixture("dxf-current-style-ttf.dxf"))));
  TVxTextStyle* Current = Doc.TextStyles()->Active();
  ASSERT_EQ(Current->FontKind(), TVxTextStyle::fkTTF);
  auto Note = CreateEntity<TVxText>(&Doc, true);
  Note->SetHeight(2.5);
  Note->SetAlignment(taTopLeft);
  Note->SetPosition({80.5, 31.25});
  Note->SetContents("NOTE A");
  TVxText* N = Note.get();
  ASSERT_TRUE(Model(Doc)->Add(std::move(Note)));
  ASSERT_EQ(N->TextStyle(), nullptr);
  const double Width = DrawnWidth(N);
  // The current style draws it another width: the round would show it.
  N->SetTextStyle(Current);
  ASSERT_GT(std::fabs(DrawnWidth(N) / Width - 1), 0.05);
  N->SetTextStyle(nullptr);

  std::string File = dxf_test::WriteDxf(Doc);
  for (int32_t Round = 1; Round <= 2; ++Round) {
    SCOPED_TRACE(Round);
    TVxDocument Back;
    ASSERT_TRUE(Load(Back, File));
    TVxText* B = nullptr;
    for (TVxText* X : Texts(Back))
      if (X->Contents() == "NOTE A") B = X;
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->TextStyle(), Back.TextStyles()->Standard());
    EXPECT_EQ(Back.TextStyles()->Active()->Name(), Current->Name());
    EXPECT_NEAR(DrawnWidth(B), Width, 1e-9 * Width);
    File = dxf_test::WriteDxf(Back);
  }
}

// ezdxf reads the styles of every text written: texts of no style, of a
// TrueType style, of several lines, and those of the dimensions' blocks;
// a dimension whose text style is not its style's gives its own (DIMTXSTY),
// which this reader reads back too.
TEST_F(DxfTextStyleName, EzdxfFindsTheStyleOfEveryTextWritten) {
  TVxTextStyle* Ttf = Doc.TextStyles()->GetItemByName("TTF");
  ASSERT_NE(Ttf, nullptr);
  const auto AddText = [&](const char* Contents, TVxTextStyle* Style, uint32_t Kinds) {
    auto T = CreateEntity<TVxText>(&Doc, true);
    T->SetContents(Contents);
    T->SetTextStyle(Style);
    T->SetKindsFlag(Kinds);
    ASSERT_TRUE(Model(Doc)->Add(std::move(T)));
  };
  AddText("NOTE", nullptr, 0);
  AddText("SINGLE", nullptr, 1);
  AddText("SONG", Ttf, 1);
  AddText("TWO\r\nLINES", Ttf, 0);
  for (const char* Style : {"", "TTF"}) {
    auto D = CreateEntity<TVxDimRotated>(&Doc, true);
    D->SetExtLinePoint(0, {0, 0});
    D->SetExtLinePoint(1, {40, 0});
    D->SetTextPoint({20, -10});
    D->TextProp()->SetTextStyle(Style);
    ASSERT_TRUE(Model(Doc)->Add(std::move(D)));
  }
  ASSERT_TRUE(dxf_test::WriteDxfFile(Doc, PathOf("styles.dxf")));
  const std::vector<QJsonObject> Found = Look({PathOf("styles.dxf")});
  ASSERT_EQ(Found.size(), 1u);
  ASSERT_FALSE(Found[0].contains("error")) << Found[0]["error"].toString().toStdString();
  std::vector<std::string> Model, Blocks;
  for (const QJsonValue& V : Found[0]["texts"].toArray()) {
    const QJsonObject T = V.toObject();
    const std::string Text = T["text"].toString().toStdString();
    EXPECT_TRUE(T["known"].toBool()) << Text << " names no style of the table";
    const std::string Style = T["style"].isNull() ? "(none)" : T["style"].toString().toStdString();
    (T["owner"].toString() == "Model" ? Model : Blocks).push_back(Text + ":" + Style);
  }
  EXPECT_EQ(Model, (std::vector<std::string>{"NOTE:Standard", "SINGLE:Standard", "SONG:TTF",
                                             "TWO\\PLINES:TTF"}));
  EXPECT_EQ(Blocks, (std::vector<std::string>{"40:Standard", "40:TTF"}));
  std::vector<std::string> Dims;
  for (const QJsonValue& V : Found[0]["dimensions"].toArray())
    Dims.push_back(V.toObject()["style"].toString().toStdString());
  EXPECT_EQ(Dims, (std::vector<std::string>{"Standard", "TTF"}));

  TVxDocument Back;
  ASSERT_TRUE(Load(Back, dxf_test::ReadFile(PathOf("styles.dxf"))));
  const std::vector<TVxDimRotated*> D = dxf_test::OfClass<TVxDimRotated>(Back);
  ASSERT_EQ(D.size(), 2u);
  EXPECT_EQ(D[0]->ConstTextProp()->TextStyle(), D[0]->DimStyle()->ConstTextProp()->TextStyle());
  EXPECT_EQ(vxtext::Upper(D[1]->ConstTextProp()->TextStyle()), "TTF");
}

// What the drawing cannot hold is counted in the log on open: the text
// places DIMTAD 2, 3 and 4 (read as above) of styles, of a dimension's
// overrides and of the header, and the heights of 3D polylines.  Nothing
// is said of a flat 3D polyline, of DIMTAD 0 and 1, or of the file written.
TEST_F(DxfTextStyleName, TextPlacesAndHeightsNotKeptAreSaid) {
  const auto DimStyle = [](const char* Name, const char* Tad) {
    return TPairs{{0, "DIMSTYLE"}, {2, Name}, {77, Tad}};
  };
  const auto Polyline3D = [](const char* Z) {
    return TPairs{{0, "POLYLINE"}, {66, "1"}, {70, "8"},  {0, "VERTEX"}, {10, "0"},
                  {20, "0"},       {30, "0"}, {70, "32"}, {0, "VERTEX"}, {10, "10"},
                  {20, "0"},       {30, Z},   {70, "32"}, {0, "SEQEND"}};
  };
  const TPairs Dimension{{0, "DIMENSION"},
                         {3, "ABOVE"},
                         {70, "32"},
                         {100, "AcDbDimension"},
                         {10, "0"},
                         {20, "10"},
                         {100, "AcDbAlignedDimension"},
                         {13, "0"},
                         {23, "0"},
                         {14, "30"},
                         {24, "0"},
                         {1001, "ACAD"},
                         {1000, "DSTYLE"},
                         {1002, "{"},
                         {1070, "77"},
                         {1070, "4"},
                         {1002, "}"}};
  const std::string File = DxfFile(
      {{9, "$DIMTAD"}, {70, "3"}},
      Table("DIMSTYLE", DimStyle("OUTSIDE", "2") + DimStyle("JIS", "3") + DimStyle("BELOW", "4") +
                            DimStyle("CENTRED", "0") + DimStyle("ABOVE", "1")),
      Polyline3D("5") + Polyline3D("0") + Polyline3D("-2.5") + Dimension);
  ASSERT_TRUE(Load(Doc, File));
  for (const char* Line : {"DXF：1 处标注文字的垂直位置 DIMTAD 2（外部）未读入",
                           "DXF：2 处标注文字的垂直位置 DIMTAD 3（JIS）未读入",
                           "DXF：2 处标注文字的垂直位置 DIMTAD 4（下方）未读入",
                           "DXF：2 条三维多段线的顶点高度（Z 坐标）未读入"})
    EXPECT_NE(Log.find(Line), std::string::npos) << Line << "\n" << Log;
  EXPECT_EQ(Log.find("DIMTAD 0"), std::string::npos) << Log;
  EXPECT_EQ(Log.find("DIMTAD 1"), std::string::npos) << Log;
  for (const char* Name : {"OUTSIDE", "JIS", "BELOW", "ABOVE"})
    EXPECT_EQ(Doc.DimStyles()->GetItemByName(Name)->ConstTextProp()->VerticalPosition(), vtpAbove)
        << Name;
  EXPECT_EQ(Doc.DimStyles()->GetItemByName("CENTRED")->ConstTextProp()->VerticalPosition(),
            vtpCentered);
  const std::vector<TVxDimAligned*> D = dxf_test::OfClass<TVxDimAligned>(Doc);
  ASSERT_EQ(D.size(), 1u);
  EXPECT_EQ(D[0]->ConstTextProp()->VerticalPosition(), vtpAbove);
  const std::vector<TVxPolyline*> P = dxf_test::OfClass<TVxPolyline>(Doc);
  ASSERT_EQ(P.size(), 3u);
  EXPECT_DOUBLE_EQ(P[0]->Vertexes()[1].Point.X, 10);

  TVxDocument Back;
  ASSERT_TRUE(Load(Back, dxf_test::WriteDxf(Doc)));
  EXPECT_EQ(Log.find("DIMTAD"), std::string::npos) << Log;
  EXPECT_EQ(Log.find("三维多段线"), std::string::npos) << Log;
}

}  // namespace
