#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRect>
#include <QRadioButton>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PlotTestSupport.h"
#include "VxActionPan.h"
#include "VxActionPickWindow.h"
#include "VxActionZoom.h"
#include "VxActions.h"
#include "VxCanvas.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxMainWindow.h"
#include "VxPlot.h"
#include "VxPlotDialog.h"
#include "VxPlotPreview.h"
#include "VxPrinters.h"
#include "VxProgram.h"
#include "VxTempDir.h"
#include "VxTestPanel.h"
#include "VxViewport.h"

namespace {

class TCmdLog : public IVxCmdLine {
 public:
  void AddLog(const std::string& Text) override { Log.push_back(Text); }
  void SetCommandName(const std::string&) override {}
  std::vector<std::string> Log;
};

// A page of a PDF file drawn at 72 dots per inch (one pixel per point), or
// at Dpi, by poppler's pdftoppm.
QImage RenderPdf(const std::string& Pdf, const TVxTempDir& Dir, int Dpi = 72) {
  const QString Out = QString::fromStdString(Dir.File("page"));
  QProcess P;
  P.start(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-singlefile"),
           QString::fromStdString(Pdf), Out});
  if (!P.waitForFinished(60000) || P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0) {
    ADD_FAILURE() << "pdftoppm (poppler-utils) could not draw " << Pdf << ": "
                  << P.readAllStandardError().toStdString();
    return QImage();
  }
  return QImage(Out + QStringLiteral(".ppm"));
}

// The title poppler's pdfinfo reads from a PDF file.
std::string PdfTitle(const std::string& Pdf) {
  QProcess P;
  P.start(QStringLiteral("pdfinfo"), {QString::fromStdString(Pdf)});
  if (!P.waitForFinished(60000) || P.exitCode() != 0) {
    ADD_FAILURE() << "pdfinfo (poppler-utils) could not read " << Pdf;
    return std::string();
  }
  for (const QString& Line : QString::fromUtf8(P.readAllStandardOutput()).split('\n'))
    if (Line.startsWith(QStringLiteral("Title:"))) return Line.mid(6).trimmed().toStdString();
  return std::string();
}

QByteArray Head(const std::string& File, int Count) {
  QFile F(QString::fromStdString(File));
  if (!F.open(QIODevice::ReadOnly)) return QByteArray();
  return F.read(Count);
}

bool Ink(QRgb C) { return qGray(C) < 200; }
bool Reddish(QRgb C) { return qRed(C) > qGreen(C) + 60 && qRed(C) > qBlue(C) + 60; }

// Whether the column X of the picture has ink within a pixel or two of row Y.
bool InkNear(const QImage& Img, int X, double Y) {
  for (int Row = static_cast<int>(std::floor(Y)) - 2; Row <= static_cast<int>(std::ceil(Y)) + 2;
       ++Row)
    if (Row >= 0 && Row < Img.height() && Ink(Img.pixel(X, Row))) return true;
  return false;
}

class PrintDriverTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { VxRegisterAll(); }
  void SetUp() override {
    // No printer installed: the virtual printer prints.
    SetPrinterProvider(nullptr);
    Doc = std::make_unique<TVxDocument>();
    Doc->SetCmdLine(&CmdLine);
    Model = Doc->Layouts()->GetItem(0);
    Paper = Doc->Layouts()->GetItem(1);
    ASSERT_TRUE(Model && Model->ModelType());
    ASSERT_TRUE(Paper && !Paper->ModelType());
  }
  void TearDown() override {
    VxPlotDialogHook() = nullptr;
    Doc->SetDrawPanel(nullptr);
    Doc.reset();
    QApplication::processEvents();
    FreePrinters();
  }

  TVxLine* AddLine(TVxLayout* L, TPoint2D A, TPoint2D B, TColor Color = clNone) {
    auto E = CreateEntity<TVxLine>(Doc.get(), false);
    E->SetXData(TSegment2D{A, B});
    if (Color != clNone) E->Color()->SetTrueColor(Color);
    TVxLine* Raw = E.get();
    std::unique_ptr<TVxObject> Obj(E.release());
    EXPECT_TRUE(L->AddEntity(Obj));
    return Raw;
  }
  static TVxPlotConfig A4Landscape() {
    TVxPlotConfig C;
    InitPlotConfig(C);
    return C;
  }
  // The entities the temporary layout's viewport shows.
  static std::vector<TVxEntity*> Shown(TVxLayout* L) {
    std::vector<TVxEntity*> R;
    if (!L->GetViewPort()) return R;
    for (IVxDisplayEntity* E : L->GetViewPort()->GetDisplayList())
      if (TVxEntity* En = E->DisplayedEntity()) R.push_back(En);
    return R;
  }
  static bool Has(const std::vector<TVxEntity*>& V, TVxEntity* E) {
    return std::find(V.begin(), V.end(), E) != V.end();
  }

  TCmdLog CmdLine;
  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Model = nullptr;
  TVxLayout* Paper = nullptr;
  TVxTempDir Dir{"vx_plot"};
};

}  // namespace

TEST_F(PrintDriverTest, APaperLayoutPrintsOnTheVirtualPrinterAsAPdfPage) {
  // A red line 50 mm above the paper's lower edge, from 50 to 250 mm.
  AddLine(Paper, {50, 50}, {250, 50}, clRed);
  const std::string Pdf = Dir.File("sheet.pdf");
  TVxCustomPrinter* P = GetPrinters()->GetCurrentPrinter();
  ASSERT_NE(P, nullptr);
  P->SetFileName(Pdf);
  TVxPlot Plot(Doc.get(), Paper);
  const int32_t Undos = Doc->UndoRedo()->GetUndoCount();
  const size_t Entities = Paper->GetDisplayList().size();
  for (bool Black : {false, true}) {
    TVxPlotConfig C = A4Landscape();
    C.ForceColorBlock = Black;
    ASSERT_TRUE(Plot.Print(C));
    EXPECT_EQ(Head(Pdf, 5), QByteArray("%PDF-"));
    const QImage Page = RenderPdf(Pdf, Dir);
    ASSERT_FALSE(Page.isNull());
    VxPlotShot(Page, Black ? "plot-pdf-black" : "plot-pdf-colour");
    // A4 landscape at 72 dots per inch.
    EXPECT_NEAR(Page.width(), 842, 1);
    EXPECT_NEAR(Page.height(), 595, 1);
    // The line is where the paper has it: 160 mm from the top edge.
    const double Y = 160 / 25.4 * 72;
    for (double Xmm : {55.0, 150.0, 245.0}) {
      const int X = static_cast<int>(Xmm / 25.4 * 72);
      EXPECT_TRUE(InkNear(Page, X, Y)) << Xmm;
      EXPECT_FALSE(InkNear(Page, X, Y - 20)) << Xmm;
    }
    EXPECT_FALSE(InkNear(Page, static_cast<int>(265 / 25.4 * 72), Y));
    EXPECT_FALSE(InkNear(Page, static_cast<int>(40 / 25.4 * 72), Y));
    // Red, or black when forced.
    int Red = 0, Dark = 0;
    const int X = static_cast<int>(150 / 25.4 * 72);
    for (int Row = static_cast<int>(Y) - 2; Row <= static_cast<int>(Y) + 2; ++Row) {
      const QRgb Px = Page.pixel(X, Row);
      if (Reddish(Px)) ++Red;
      if (Ink(Px) && !Reddish(Px)) ++Dark;
    }
    if (Black) {
      EXPECT_EQ(Red, 0);
      EXPECT_GT(Dark, 0);
    } else {
      EXPECT_GT(Red, 0);
    }
  }
  // Printing changes nothing of the drawing.
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Undos);
  EXPECT_EQ(Paper->GetDisplayList().size(), Entities);
  // The printer's file name stays as it was given.
  EXPECT_EQ(P->FileName(), Pdf);
  P->SetFileName(std::string());
}

TEST_F(PrintDriverTest, ThePdfIsTitledWithTheDrawingsName) {
  AddLine(Paper, {50, 50}, {250, 50});
  const std::string Pdf = Dir.File("named.pdf");
  TVxCustomPrinter* P = GetPrinters()->GetCurrentPrinter();
  ASSERT_NE(P, nullptr);
  P->SetFileName(Pdf);
  TVxPlot Plot(Doc.get(), Paper);
  VxSetDrawingName(Doc.get(), "第一层平面");
  ASSERT_TRUE(Plot.Print(A4Landscape()));
  EXPECT_EQ(PdfTitle(Pdf), "第一层平面");
  // An unnamed drawing's job keeps the default title.
  VxSetDrawingName(Doc.get(), std::string());
  ASSERT_TRUE(Plot.Print(A4Landscape()));
  EXPECT_EQ(PdfTitle(Pdf), VxDefaultJobTitle);
  EXPECT_TRUE(P->Title().empty());
  P->SetFileName(std::string());
}

TEST_F(PrintDriverTest, PortraitA3GivesAPortraitA3Page) {
  AddLine(Paper, {20, 20}, {100, 20});
  const std::string Pdf = Dir.File("a3.pdf");
  TVxPlot Plot(Doc.get(), Paper);
  TVxPlotConfig C = A4Landscape();
  C.PaperSize = 8;
  C.Orientation = 0;
  // Without a file name the user is asked for one.
  TPlotAnswers Answers;
  Answers.Fill("savefile", {{"fileNameEdit", QString::fromStdString(Pdf)}}, true);
  ASSERT_TRUE(Plot.Print(C));
  EXPECT_EQ(Answers.Opened, std::vector<QString>{"savefile"});
  const QImage Page = RenderPdf(Pdf, Dir);
  EXPECT_NEAR(Page.width(), 842, 1);
  EXPECT_NEAR(Page.height(), 1191, 1);
  // Cancelling the name prints nothing.
  QFile::remove(QString::fromStdString(Pdf));
  Answers.Fill("savefile", {}, false);
  EXPECT_FALSE(Plot.Print(C));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Pdf)));
}

TEST_F(PrintDriverTest, PicturesAreABitmapOrAJpegOfThePaperAtScreenResolution) {
  AddLine(Paper, {50, 50}, {250, 50});
  TVxPlot Plot(Doc.get(), Paper);
  struct TCase {
    TVxPlotFileFormat Format;
    const char* Name;
    QByteArray Signature;
    int Tolerance;
  } Cases[] = {
      {pfBMP, "sheet.bmp", QByteArray("BM"), 0},
      {pfJPG, "sheet.jpg", QByteArray("\xFF\xD8\xFF", 3), 40},
  };
  for (const TCase& K : Cases) {
    TVxPlotConfig C = A4Landscape();
    C.PlotToFile = true;
    C.FileFormat = K.Format;
    const std::string File = Dir.File(K.Name);
    ASSERT_TRUE(Plot.ExportImage(C, File)) << K.Name;
    EXPECT_EQ(Head(File, K.Signature.size()), K.Signature) << K.Name;
    const QImage Img(QString::fromStdString(File));
    ASSERT_FALSE(Img.isNull()) << K.Name;
    // A4 landscape at 96 pixels per inch.
    EXPECT_EQ(Img.width(), 1123) << K.Name;
    EXPECT_EQ(Img.height(), 794) << K.Name;
    // White paper, the line 160 mm from the top.
    EXPECT_GE(qGray(Img.pixel(5, 5)), 255 - K.Tolerance) << K.Name;
    EXPECT_GE(qGray(Img.pixel(1000, 300)), 255 - K.Tolerance) << K.Name;
    const double Y = 160 / 25.4 * 96;
    EXPECT_TRUE(InkNear(Img, static_cast<int>(150 / 25.4 * 96), Y)) << K.Name;
    EXPECT_FALSE(InkNear(Img, static_cast<int>(270 / 25.4 * 96), Y)) << K.Name;
  }
}

TEST_F(PrintDriverTest, AModelPrintsItsPlotWindowElseItsExtents) {
  TVxLine* Near = AddLine(Model, {0, 0}, {100, 0});
  TVxLine* Far = AddLine(Model, {1000, 1000}, {1000, 1100});
  TVxPlot Plot(Doc.get(), Model);
  TVxPlotConfig C = A4Landscape();
  std::unique_ptr<TVxLayout> L = Plot.CreatePlotLayout(C, 1, 1, 0, 0);
  ASSERT_NE(L, nullptr);
  EXPECT_FALSE(L->ModelType());
  EXPECT_EQ(L->BackColor(), clWhite);
  std::vector<TVxEntity*> S = Shown(L.get());
  EXPECT_TRUE(Has(S, Near));
  EXPECT_TRUE(Has(S, Far));

  C.PlotWindow = TRect2D{-10, -10, 110, 10};
  L = Plot.CreatePlotLayout(C, 1, 1, 0, 0);
  S = Shown(L.get());
  EXPECT_TRUE(Has(S, Near));
  EXPECT_FALSE(Has(S, Far));
  // The window fills the frame across, the frame lies on the paper.
  ASSERT_NE(L->GetViewPort(), nullptr);
  const TRect2D M = L->GetViewPort()->ModelRect();
  EXPECT_LE(M.X1, -10);
  EXPECT_GE(M.X2, 110);
  EXPECT_LT(M.X2 - M.X1, 200);
  // On the page the window's line crosses the middle of the paper.
  const std::string Pdf = Dir.File("model.pdf");
  TVxCustomPrinter* P = GetPrinters()->GetCurrentPrinter();
  P->SetFileName(Pdf);
  ASSERT_TRUE(Plot.Print(C));
  P->SetFileName(std::string());
  const QImage Page = RenderPdf(Pdf, Dir);
  ASSERT_FALSE(Page.isNull());
  VxPlotShot(Page, "plot-pdf-model-window");
  const double Y = 105 / 25.4 * 72;
  for (double Xmm : {70.0, 148.5, 227.0})
    EXPECT_TRUE(InkNear(Page, static_cast<int>(Xmm / 25.4 * 72), Y)) << Xmm;
  EXPECT_FALSE(InkNear(Page, static_cast<int>(148.5 / 25.4 * 72), Y - 30));
  // The model's own layout is not changed by printing it.
  EXPECT_EQ(Model->PlotConfig().PlotWindow.X2, 0);
  EXPECT_TRUE(Model->ModelType());
}

// A page printed of the line-weight drawings (a closed and an open
// polyline, a circle, an arc and a line within x 0 .. 90), drawn at 300
// dots per inch, where 0.50 mm is 6 dots.
class TWeightsPage {
 public:
  explicit TWeightsPage(QImage Img) : Page(std::move(Img)) {
    if (Page.isNull()) return;
    // The viewport's frame, a hairline, lies round the drawing.
    Frame = InkBox(Page.rect()).adjusted(3, 3, -3, -3);
    // Inside it the closed polyline's left edge is the leftmost ink, the
    // open polyline's right edge the rightmost.
    const QRect Drawing = InkBox(Frame);
    Left = Drawing.left();
    Right = Drawing.right();
  }
  bool Ok() const { return Right - Left > 300; }
  // The runs of ink down the column through drawing x X (top to bottom).
  std::vector<int> Runs(double X) const {
    const int Col = static_cast<int>(std::lround(Left + (Right - Left) * X / 90));
    std::vector<int> R;
    bool In = false;
    for (int Y = Frame.top(); Y <= Frame.bottom(); ++Y) {
      const bool Now = Ink(Page.pixel(Col, Y));
      if (Now && !In) R.push_back(0);
      if (Now) ++R.back();
      In = Now;
    }
    return R;
  }
  static int Dots(double Mm) { return static_cast<int>(std::lround(Mm / 25.4 * 300)); }
  // The darkest grey of each run of anything but white down the column
  // through drawing x X (top to bottom).
  std::vector<int> Darkest(double X) const {
    const int Col = static_cast<int>(std::lround(Left + (Right - Left) * X / 90));
    std::vector<int> R;
    bool In = false;
    for (int Y = Frame.top(); Y <= Frame.bottom(); ++Y) {
      const int Grey = qGray(Page.pixel(Col, Y));
      const bool Now = Grey < 250;
      if (Now && !In) R.push_back(255);
      if (Now) R.back() = std::min(R.back(), Grey);
      In = Now;
    }
    return R;
  }

  QImage Page;

 private:
  // The box of the ink within Inside.
  QRect InkBox(const QRect& Inside) const {
    QRect Box;
    for (int Y = Inside.top(); Y <= Inside.bottom(); ++Y)
      for (int X = Inside.left(); X <= Inside.right(); ++X)
        if (Ink(Page.pixel(X, Y))) Box |= QRect(X, Y, 1, 1);
    return Box;
  }

  QRect Frame;
  int Left = 0, Right = 0;
};

class PrintWeightsTest : public PrintDriverTest {
 protected:
  // Doc read afresh from the DXF file Path.
  void Open(const std::string& Path) {
    Doc = std::make_unique<TVxDocument>();
    Doc->SetCmdLine(&CmdLine);
    TVxDxfReader Reader(Doc.get());
    ASSERT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
    Model = Doc->Layouts()->GetItem(0);
    ASSERT_TRUE(Model && Model->ModelType());
  }
  // The model (or Layout) printed on A4 as the plot command prints it.
  TWeightsPage PrintModel(const std::string& Name, int Dpi = 300, TVxLayout* Layout = nullptr) {
    const std::string Pdf = Dir.File(Name + ".pdf");
    TVxCustomPrinter* P = GetPrinters()->GetCurrentPrinter();
    if (!P) {
      ADD_FAILURE() << "no printer";
      return TWeightsPage(QImage());
    }
    P->SetFileName(Pdf);
    TVxPlot Plot(Doc.get(), Layout ? Layout : Model);
    EXPECT_TRUE(Plot.Print(A4Landscape()));
    P->SetFileName(std::string());
    // The page itself is kept beside the pictures.
    if (const char* Shots = std::getenv("VX_PLOT_SHOTS"); Shots && *Shots) {
      std::error_code Code;
      std::filesystem::create_directories(Shots, Code);
      std::filesystem::copy_file(Pdf, std::string(Shots) + "/plot-pdf-" + Name + ".pdf",
                                 std::filesystem::copy_options::overwrite_existing, Code);
    }
    TWeightsPage Page(RenderPdf(Pdf, Dir, Dpi));
    EXPECT_TRUE(Page.Ok()) << Name;
    if (!Page.Page.isNull()) VxPlotShot(Page.Page, ("plot-pdf-" + Name).c_str());
    return Page;
  }
};

// Printed with line weights on, the two polylines of 0.50 mm (a closed one,
// an open one) are as thick on the page as the circle and the arc of the
// same weight, not hairlines.
TEST_F(PrintWeightsTest, PolylinesPrintWithTheirLineWeightAsTheOtherEntities) {
  Open(VX_TEST_DATA_DIR "/faults/polyline-lineweight-print.dxf");
  Model->SetLwtDisp(true);
  const TWeightsPage Page = PrintModel("polyline-weights");
  ASSERT_TRUE(Page.Ok());
  const int Want = TWeightsPage::Dots(0.5);
  // x = 20: the circle's top and bottom, the closed polyline's upper and
  // lower edges.
  const std::vector<int> A = Page.Runs(20);
  ASSERT_EQ(A.size(), 4u);
  for (int I = 0; I < 4; ++I) EXPECT_NEAR(A[I], Want, 2) << (I < 2 ? "circle" : "closed polyline");
  EXPECT_NEAR(A[2], A[0], 1);
  EXPECT_NEAR(A[3], A[1], 1);
  // x = 70: the arc's top, the line, the open polyline.
  const std::vector<int> B = Page.Runs(70);
  ASSERT_EQ(B.size(), 3u);
  EXPECT_NEAR(B[0], Want, 2) << "arc";
  EXPECT_NEAR(B[2], Want, 2) << "open polyline";
  EXPECT_NEAR(B[2], B[0], 1);
}

// With line weights off every entity prints as the same hairline: the
// polylines as the circle, the arc and the line, none of them faint.
TEST_F(PrintWeightsTest, WithLineWeightsOffEveryEntityPrintsTheSameHairline) {
  Open(VX_TEST_DATA_DIR "/faults/polyline-lineweight-print.dxf");
  Model->SetLwtDisp(false);
  // At 150 dots per inch a line one printer dot wide drawn at an angle
  // would be a faint grey beside the solid axis-parallel ones.
  const TWeightsPage Page = PrintModel("weights-off", 150);
  ASSERT_TRUE(Page.Ok());
  // x = 20: the circle's top and bottom, the closed polyline's edges; x =
  // 70: the arc's top, the line, the open polyline.
  for (const auto& [X, Count] : {std::pair{20.0, 4u}, std::pair{70.0, 3u}}) {
    const std::vector<int> Runs = Page.Runs(X);
    const std::vector<int> Darkest = Page.Darkest(X);
    ASSERT_EQ(Runs.size(), Count) << "x " << X;
    ASSERT_EQ(Darkest.size(), Count) << "x " << X;
    for (size_t I = 0; I < Count; ++I) {
      EXPECT_LE(Runs[I], 2) << "x " << X << " run " << I;
      EXPECT_EQ(Runs[I], Runs[0]) << "x " << X << " run " << I;
      EXPECT_LT(Darkest[I], 40) << "x " << X << " run " << I;
    }
  }
}

// A drawing that shows its line weights (its file's $LWDISPLAY is 1; every
// entity takes its layer's 0.50 mm) prints with them after a DXF save and
// open, as before it: the switch goes into the file written.
TEST_F(PrintWeightsTest, LineWeightsStillPrintAfterADxfSaveAndOpen) {
  Open(VX_TEST_DATA_DIR "/faults/print-bylayer-weights.dxf");
  ASSERT_TRUE(Model->LwtDisp());
  const std::string Saved = Dir.File("saved.dxf");
  TVxDxfWriter Writer(Doc.get());
  ASSERT_TRUE(Writer.SaveToFile(Saved));
  Open(Saved);
  EXPECT_TRUE(Model->LwtDisp());
  const TWeightsPage Page = PrintModel("weights-after-dxf-round");
  ASSERT_TRUE(Page.Ok());
  const int Want = TWeightsPage::Dots(0.5);
  // The circle and the closed polyline at x = 20, the arc, the line and
  // the open polyline at x = 70.
  for (const auto& [X, Count] : {std::pair{20.0, 4u}, std::pair{70.0, 3u}}) {
    const std::vector<int> Runs = Page.Runs(X);
    EXPECT_EQ(Runs.size(), Count) << "x " << X;
    for (const int Run : Runs) EXPECT_NEAR(Run, Want, 2) << "x " << X;
  }
}

// A DXF file read with its line weights shown (its one $LWDISPLAY: the
// model's 线宽 on) shows and prints them on its paper layouts too (a layer
// of 1.00 mm: its line and circle, and a line of its own 1.00 mm; Layout1's
// viewport shows them).  The native and XML files keep each tab's own
// switch: Layout1 saved with it on prints the weights, saved with it off
// prints hairlines, while the model's stays on.
TEST_F(PrintWeightsTest, ADxfFileReadWithItsWeightsShownPrintsThemOnItsPaperLayout) {
  const std::string Dxf = VX_TEST_DATA_DIR "/faults/print-layout-weights.dxf";
  struct TCase {
    std::string Form;
    bool SheetShows;  // Layout1's switch before the save
  };
  for (const TCase& C : {TCase{"dxf", true}, TCase{"VELM", true}, TCase{"xml", true},
                         TCase{"VELM", false}, TCase{"xml", false}}) {
    SCOPED_TRACE(C.Form + (C.SheetShows ? " on" : " off"));
    Open(Dxf);
    ASSERT_TRUE(Model->LwtDisp());
    for (int32_t I = 1; I < Doc->Layouts()->Count(); ++I)
      EXPECT_TRUE(Doc->Layouts()->GetItem(I)->LwtDisp()) << Doc->Layouts()->GetItem(I)->Name();
    if (C.Form != "dxf") {
      Doc->Layouts()->GetItemByName("Layout1")->SetLwtDisp(C.SheetShows);
      const std::string File = Dir.File("weights." + C.Form);
      if (C.Form == "xml")
        ASSERT_TRUE(Doc->SaveToXmlFile(File));
      else
        ASSERT_TRUE(Doc->SaveToFile(File));
      Doc = std::make_unique<TVxDocument>();
      Doc->SetCmdLine(&CmdLine);
      ASSERT_TRUE(C.Form == "xml" ? Doc->LoadFromXmlFile(File) : Doc->LoadFromFile(File))
          << Doc->LastFileError();
      Model = Doc->Layouts()->GetItem(0);
      EXPECT_TRUE(Model->LwtDisp());
    }
    TVxLayout* Sheet = Doc->Layouts()->GetItemByName("Layout1");
    ASSERT_NE(Sheet, nullptr);
    EXPECT_EQ(Sheet->LwtDisp(), C.SheetShows);
    Doc->Layouts()->SetActive(Sheet);
    const TWeightsPage Page =
        PrintModel("layout-weights-" + C.Form + (C.SheetShows ? "-on" : "-off"), 300, Sheet);
    ASSERT_TRUE(Page.Ok());
    // The middle column crosses the circle twice and the two lines.
    const std::vector<int> Runs = Page.Runs(45);
    ASSERT_EQ(Runs.size(), 4u);
    for (const int Run : Runs) {
      if (C.SheetShows)
        EXPECT_NEAR(Run, TWeightsPage::Dots(1.0), 2);
      else
        EXPECT_LE(Run, 2);
    }
  }
}

TEST_F(PrintDriverTest, ThePlotLayoutMapsThePaperOntoTheDeviceMinusTheMargins) {
  TVxPlot Plot(Doc.get(), Paper);
  // 10 pixels per mm, the printable area 5 mm in from the left and 4 mm
  // down from the top.
  std::unique_ptr<TVxLayout> L = Plot.CreatePlotLayout(A4Landscape(), 10, 10, 5, 4);
  ASSERT_NE(L, nullptr);
  const TVxAxes* A = L->GetActiveAxes();
  EXPECT_NEAR(A->Width(), 2970, 0.5);
  EXPECT_NEAR(A->Height(), 2100, 0.5);
  // The paper's corner (0, 210) lies 5 mm left of and 4 mm above pixel 0.
  EXPECT_NEAR(A->XToPixelF(0), -50, 1e-6);
  EXPECT_NEAR(A->YToPixelF(210), -40, 1e-6);
  EXPECT_NEAR(A->XToPixelF(100), 950, 1e-6);
  EXPECT_NEAR(A->YToPixelF(110), 960, 1e-6);
  // The sheet is a copy: its own entities, the source unchanged.
  AddLine(Paper, {1, 1}, {2, 2});
  L = Plot.CreatePlotLayout(A4Landscape(), 10, 10, 5, 4);
  EXPECT_NE(L->GetEntities(), Paper->GetEntities());
}

class PrintDialogRoadTest : public PrintDriverTest {
 protected:
  void SetUp() override {
    PrintDriverTest::SetUp();
    VxInstallPlotDriver();
    Doc->SetDrawPanel(&Panel);
  }
  TPoint PixelOf(const TPoint2D& P) const { return Model->GetActiveAxes()->PointToPixel(P); }
  void Mouse(TVxMouseKind Kind, TPoint P, TMouseButton Button = mbLeft) {
    Panel.Callbacks.OnMouse(&Panel, Kind, P, Kind == mkMouseDown ? ssLeft : 0, Button);
  }
  void Click(TPoint P) {
    Mouse(mkMouseMove, P);
    Mouse(mkMouseDown, P);
    Mouse(mkMouseUp, P);
  }
  // Records the settings the print dialog opened with, then answers it.
  void AnswerPlot(std::vector<TVxDialogField> Fields, bool Ok) {
    Answers.Fill("plot", std::move(Fields), Ok, [this](QDialog& D) {
      auto* F = dynamic_cast<TVxPlotForm*>(&D);
      ASSERT_NE(F, nullptr);
      OpenedWith.push_back(F->Config());
    });
  }

  TVxTestPanel Panel;
  TPlotAnswers Answers;
  std::vector<TVxPlotConfig> OpenedWith;
};

TEST_F(PrintDialogRoadTest, TheDialogOpensWithTheLayoutsSettingsAndApplyStoresThem) {
  TVxPlotConfig C = A4Landscape();
  C.PaperSize = 8;
  C.Orientation = 0;
  C.CopiesNumber = 2;
  Paper->SetPlotConfig(C);
  AnswerPlot({{"landscape", "1"}, {"apply", "click"}}, false);
  Paper->PrintLayout();
  ASSERT_EQ(OpenedWith.size(), 1u);
  EXPECT_EQ(OpenedWith[0].PaperSize, 8);
  EXPECT_EQ(OpenedWith[0].Orientation, 0);
  EXPECT_EQ(OpenedWith[0].CopiesNumber, 2);
  // Applied: the layout takes the settings, its paper follows them.
  EXPECT_EQ(Paper->PlotConfig().Orientation, 1);
  EXPECT_EQ(Paper->PlotConfig().PaperSize, 8);
  EXPECT_NEAR(Paper->GetPaperExtent(0), 420, 1e-9);
  EXPECT_FALSE(Paper->HasSavedPlotConfig());
}

TEST_F(PrintDialogRoadTest, OkOnTheDialogExportsAPictureUnderTheChosenName) {
  AddLine(Paper, {50, 50}, {250, 50});
  AnswerPlot({{"plotfile", "1"}, {"fileformat", "JPG"}}, true);
  Answers.Fill("savefile", {{"fileNameEdit", QString::fromStdString(Dir.File("sheet"))}}, true,
               [](QDialog& D) {
                 auto* F = qobject_cast<QFileDialog*>(&D);
                 ASSERT_NE(F, nullptr);
                 EXPECT_EQ(F->defaultSuffix(), "JPG");
               });
  Paper->PrintLayout();
  EXPECT_EQ(Answers.Opened, (std::vector<QString>{"plot", "savefile"}));
  // The default extension was added.
  const std::string File = Dir.File("sheet.JPG");
  EXPECT_EQ(Head(File, 3), QByteArray("\xFF\xD8\xFF", 3));
}

TEST_F(PrintDialogRoadTest, APickedWindowComesBackToTheDialogThroughTheEventLoop) {
  ASSERT_EQ(Doc->ActiveLayout(), Model);
  Model->ZoomWindow(TRect2D{0, 0, 200, 150}, true);
  // The dialog is left to pick a window (on the model the left button picks).
  AnswerPlot({{"paper", "A3"}, {"apply", "click"}}, false);
  Model->PrintLayout();
  ASSERT_EQ(OpenedWith.size(), 1u);
  EXPECT_TRUE(Model->HasSavedPlotConfig());
  auto* Pick = dynamic_cast<TVxActionPickWindow*>(Model->GetCurrentAction());
  ASSERT_NE(Pick, nullptr);

  const TPoint P1 = PixelOf({20, 30}), P2 = PixelOf({120, 90});
  Click(P1);
  Mouse(mkMouseMove, P2);
  EXPECT_TRUE(Pick->Rect()->GetVisible());
  AnswerPlot({{"apply", "click"}}, false);
  Click(P2);
  // Not from inside the click: the dialog opens when the event loop turns.
  EXPECT_EQ(OpenedWith.size(), 1u);
  QApplication::processEvents();
  ASSERT_EQ(OpenedWith.size(), 2u);
  const TPoint2D Q1 = Model->GetActiveAxes()->PixelToPoint(P1);
  const TPoint2D Q2 = Model->GetActiveAxes()->PixelToPoint(P2);
  const TRect2D W = OpenedWith[1].PlotWindow;
  EXPECT_NEAR(W.X1, std::min(Q1.X, Q2.X), 1e-9);
  EXPECT_NEAR(W.Y1, std::min(Q1.Y, Q2.Y), 1e-9);
  EXPECT_NEAR(W.X2, std::max(Q1.X, Q2.X), 1e-9);
  EXPECT_NEAR(W.Y2, std::max(Q1.Y, Q2.Y), 1e-9);
  // The settings chosen before the pick came back with it.
  EXPECT_EQ(OpenedWith[1].PaperSize, 8);

  // The second dialog was left to pick again; Esc gives up the pick and the
  // dialog comes back with the window it had.
  ASSERT_NE(dynamic_cast<TVxActionPickWindow*>(Model->GetCurrentAction()), nullptr);
  AnswerPlot({}, false);
  Click(P1);
  uint16_t Key = VK_ESCAPE;
  Panel.Callbacks.OnKey(&Panel, 0, Key, 0);
  Key = 27;
  Panel.Callbacks.OnKey(&Panel, 2, Key, 0);
  Key = VK_ESCAPE;
  Panel.Callbacks.OnKey(&Panel, 1, Key, 0);
  EXPECT_EQ(OpenedWith.size(), 2u);
  QApplication::processEvents();
  ASSERT_EQ(OpenedWith.size(), 3u);
  EXPECT_NEAR(OpenedWith[2].PlotWindow.X1, W.X1, 1e-9);
  EXPECT_NEAR(OpenedWith[2].PlotWindow.Y2, W.Y2, 1e-9);
  EXPECT_FALSE(Model->HasSavedPlotConfig());
  EXPECT_TRUE(Model->IsIdle());
  EXPECT_TRUE(Answers.Queue.empty());
}

// The window's corners may be typed on the command line as at every point
// prompt, the second from the first; any other line is answered and the
// pick goes on.
TEST_F(PrintDialogRoadTest, ThePlotWindowsCornersMayBeTyped) {
  ASSERT_EQ(Doc->ActiveLayout(), Model);
  AnswerPlot({{"apply", "click"}}, false);
  Model->PrintLayout();
  ASSERT_EQ(OpenedWith.size(), 1u);
  ASSERT_NE(dynamic_cast<TVxActionPickWindow*>(Model->GetCurrentAction()), nullptr);
  AnswerPlot({}, false);
  Doc->CmdLineUserText(nullptr, "abc");
  ASSERT_FALSE(CmdLine.Log.empty());
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Doc->CmdLineUserText(nullptr, "");
  EXPECT_EQ(CmdLine.Log.back(), "需要点.");
  Doc->CmdLineUserText(nullptr, "20,30");
  Doc->CmdLineUserText(nullptr, "line");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Doc->CmdLineUserText(nullptr, "@100,60");
  EXPECT_TRUE(Model->IsIdle());
  QApplication::processEvents();
  ASSERT_EQ(OpenedWith.size(), 2u);
  const TRect2D W = OpenedWith[1].PlotWindow;
  EXPECT_NEAR(W.X1, 20, 1e-9);
  EXPECT_NEAR(W.Y1, 30, 1e-9);
  EXPECT_NEAR(W.X2, 120, 1e-9);
  EXPECT_NEAR(W.Y2, 90, 1e-9);
  EXPECT_TRUE(Answers.Queue.empty());
}

TEST_F(PrintDialogRoadTest, ThePreviewShowsTheSheetAndPrintsFromIt) {
  AddLine(Paper, {50, 50}, {250, 50});
  Paper->SetGridOn(true);
  Paper->SetOrthoOn(true);
  TVxLayout* Shown = nullptr;
  AnswerPlot({{"preview", "click"}}, false);
  Answers.Fill("preview", {{"print", "click"}, {"print", "click"}}, false, [&](QDialog& D) {
    auto* F = dynamic_cast<TVxPreviewForm*>(&D);
    ASSERT_NE(F, nullptr);
    EXPECT_EQ(D.windowTitle(), QString::fromUtf8("预览"));
    D.show();
    QApplication::processEvents();
    Shown = F->Layout();
    ASSERT_NE(Shown, nullptr);
    EXPECT_NE(Shown, Paper);
    EXPECT_TRUE(Shown->PreviewMode());
    EXPECT_FALSE(Shown->GridOn());
    EXPECT_FALSE(Shown->SnapOn());
    EXPECT_FALSE(Shown->OSnapOn());
    EXPECT_FALSE(Shown->OrthoOn());
    EXPECT_EQ(Shown->BackColor(), clAppWorkSpace);
    EXPECT_TRUE(F->Shown());
    // The whole paper, a little smaller than the panel.
    const TVxAxes* A = Shown->GetActiveAxes();
    const TPoint TL = A->PointToPixel({0, 210}), BR = A->PointToPixel({297, 0});
    EXPECT_GE(TL.X, 0);
    EXPECT_GE(TL.Y, 0);
    EXPECT_LE(BR.X, static_cast<int>(A->Width()));
    EXPECT_LE(BR.Y, static_cast<int>(A->Height()));
    EXPECT_GT(BR.X - TL.X, A->Width() * 0.5);
    VxPlotShot(D, "plot-preview");
    // The view commands of the tool bar run on the sheet; the original view
    // comes back.
    F->btnZoomRealClick();
    EXPECT_NE(dynamic_cast<TVxActionZoom*>(Shown->GetCurrentAction()), nullptr);
    Shown->ZoomWindow(TRect2D{0, 0, 50, 50}, true);
    F->btnPanClick();
    EXPECT_NE(dynamic_cast<TVxActionPanReal*>(Shown->GetCurrentAction()), nullptr);
    F->btnZoomOrgClick();
    EXPECT_EQ(A->PointToPixel({0, 210}), TL);
    EXPECT_EQ(A->PointToPixel({297, 0}), BR);
  });
  Answers.Fill("savefile", {{"fileNameEdit", QString::fromStdString(Dir.File("one.pdf"))}}, true);
  Answers.Fill("savefile", {{"fileNameEdit", QString::fromStdString(Dir.File("two.pdf"))}}, true);
  Paper->PrintLayout();
  EXPECT_EQ(Answers.Opened, (std::vector<QString>{"plot", "preview", "savefile", "savefile"}));
  // Two jobs, two pages.
  EXPECT_EQ(Head(Dir.File("one.pdf"), 5), QByteArray("%PDF-"));
  EXPECT_EQ(Head(Dir.File("two.pdf"), 5), QByteArray("%PDF-"));
  // The drawing's own settings are untouched.
  EXPECT_TRUE(Paper->GridOn());
  EXPECT_TRUE(Paper->OrthoOn());
  EXPECT_FALSE(Paper->PreviewMode());
}

// A layout on a paper that neither the printer nor the paper table holds
// (ISO A1, read from a DXF file) is on a custom paper, its own sheet: the
// dialog shows the sheet's size, the preview shows the sheet and the PDF
// page is the sheet, with a line near its far corner where the sheet has it.
TEST_F(PrintDialogRoadTest, ACustomPaperPrintsAndPreviewsAtItsSheetsSize) {
  TVxDxfReader Reader(Doc.get());
  ASSERT_TRUE(Reader.LoadFromFile(VX_TEST_DATA_DIR "/faults/paper-a1-print.dxf"))
      << Reader.ErrorText();
  TVxLayout* A1 = Doc->Layouts()->GetItem(1);
  ASSERT_TRUE(A1 && !A1->ModelType());
  ASSERT_EQ(A1->PlotConfig().PaperSize, VxPaperCustom);
  ASSERT_NEAR(A1->GetPaperExtent(0), 841, 1e-6);
  ASSERT_NEAR(A1->GetPaperExtent(1), 594, 1e-6);
  const double Left = std::min(A1->PaperLimMin().X, A1->PaperLimMax().X);
  const double Bottom = std::min(A1->PaperLimMin().Y, A1->PaperLimMax().Y);
  AddLine(A1, {Left + 790, Bottom + 550}, {Left + 830, Bottom + 550});

  QString Label, PaperName;
  Answers.Fill("plot", {{"preview", "click"}}, true, [&](QDialog& D) {
    auto* F = dynamic_cast<TVxPlotForm*>(&D);
    ASSERT_NE(F, nullptr);
    Label = F->PaperSizeLabel()->text();
    PaperName = F->PaperBox()->currentText();
    D.show();
    QApplication::processEvents();
    VxPlotShot(D, "plot-dialog-a1");
  });
  double PreviewW = 0, PreviewH = 0;
  Answers.Fill("preview", {}, false, [&](QDialog& D) {
    auto* F = dynamic_cast<TVxPreviewForm*>(&D);
    ASSERT_NE(F, nullptr);
    ASSERT_NE(F->Layout(), nullptr);
    PreviewW = F->Layout()->GetPaperExtent(0);
    PreviewH = F->Layout()->GetPaperExtent(1);
    D.show();
    QApplication::processEvents();
    // The sheet's own entities come with the view's regeneration.
    for (int I = 0; I < 40 && F->Layout()->GetDisplayList().empty(); ++I) {
      QThread::msleep(50);
      QApplication::processEvents();
    }
    EXPECT_EQ(F->Layout()->GetDisplayList().size(), 1u);
    VxPlotShot(D, "plot-preview-a1");
  });
  const std::string Pdf = Dir.File("a1.pdf");
  Answers.Fill("savefile", {{"fileNameEdit", QString::fromStdString(Pdf)}}, true);
  A1->PrintLayout();
  EXPECT_EQ(Answers.Opened, (std::vector<QString>{"plot", "preview", "savefile"}));
  EXPECT_EQ(Label, "841 x 594 mm");
  EXPECT_EQ(PaperName, "Custom");
  EXPECT_NEAR(PreviewW, 841, 1e-6);
  EXPECT_NEAR(PreviewH, 594, 1e-6);

  // ISO A1 lying at 72 dots per inch.
  const QImage Page = RenderPdf(Pdf, Dir);
  ASSERT_FALSE(Page.isNull());
  VxPlotShot(Page, "plot-pdf-a1");
  EXPECT_NEAR(Page.width(), 841 / 25.4 * 72, 1);
  EXPECT_NEAR(Page.height(), 594 / 25.4 * 72, 1);
  const double Y = (594 - 550) / 25.4 * 72;
  EXPECT_TRUE(InkNear(Page, static_cast<int>(810 / 25.4 * 72), Y));
  EXPECT_FALSE(InkNear(Page, static_cast<int>(780 / 25.4 * 72), Y));
  // The layout keeps its sheet and its settings.
  EXPECT_NEAR(A1->GetPaperExtent(0), 841, 1e-6);
  EXPECT_NEAR(A1->GetPaperExtent(1), 594, 1e-6);
  EXPECT_EQ(A1->PlotConfig().PaperSize, VxPaperCustom);
}

// A layout a DXF file gives no window onto the model shows the model
// fitted in, an insert included: the preview's viewport shows the insert
// and the page printed from it has the insert's outline where the viewport
// puts it.
TEST_F(PrintDialogRoadTest, ALayoutWithoutAWindowPrintsTheModelsInsert) {
  TVxDxfReader Reader(Doc.get());
  ASSERT_TRUE(Reader.LoadFromFile(VX_TEST_DATA_DIR "/faults/layout-viewport-fit-inserts.dxf"))
      << Reader.ErrorText();
  TVxLayout* Sheet = Doc->Layouts()->GetItem(Doc->Layouts()->IndexOfName("Layout1"));
  ASSERT_TRUE(Sheet && Sheet->GetViewPort());
  size_t Previewed = 0;
  AnswerPlot({{"preview", "click"}}, false);
  Answers.Fill("preview", {{"print", "click"}}, false, [&](QDialog& D) {
    auto* F = dynamic_cast<TVxPreviewForm*>(&D);
    ASSERT_NE(F, nullptr);
    ASSERT_TRUE(F->Layout() && F->Layout()->GetViewPort());
    D.show();
    QApplication::processEvents();
    Previewed = F->Layout()->GetViewPort()->GetDisplayList().size();
    VxPlotShot(D, "plot-preview-fit-inserts");
  });
  const std::string Pdf = Dir.File("inserts.pdf");
  Answers.Fill("savefile", {{"fileNameEdit", QString::fromStdString(Pdf)}}, true);
  Sheet->PrintLayout();
  EXPECT_EQ(Answers.Opened, (std::vector<QString>{"plot", "preview", "savefile"}));
  EXPECT_EQ(Previewed, 1u);

  // A3 lying at 72 dots per inch; a point of the model lies on the page
  // where the viewport's frame shows it.
  const QImage Page = RenderPdf(Pdf, Dir);
  ASSERT_FALSE(Page.isNull());
  VxPlotShot(Page, "plot-pdf-fit-inserts");
  EXPECT_NEAR(Page.width(), 420 / 25.4 * 72, 1);
  EXPECT_NEAR(Page.height(), 297 / 25.4 * 72, 1);
  const TVxViewPort* VP = Sheet->GetViewPort();
  const TRect2D Frame = VP->GetBoundsRect(), View = VP->ViewWindow();
  const double Top = std::max(Sheet->PaperLimMin().Y, Sheet->PaperLimMax().Y);
  const double Left = std::min(Sheet->PaperLimMin().X, Sheet->PaperLimMax().X);
  const auto PageX = [&](double X) {
    return (Frame.X1 + (X - View.X1) / (View.X2 - View.X1) * (Frame.X2 - Frame.X1) - Left) / 25.4 *
           72;
  };
  const auto PageY = [&](double Y) {
    return (Top - Frame.Y1 - (Y - View.Y1) / (View.Y2 - View.Y1) * (Frame.Y2 - Frame.Y1)) / 25.4 *
           72;
  };
  // The outline's upper and lower edges (y 1000 and 1024), nothing inside.
  for (double X : {1010.0, 1030.0, 1050.0}) {
    const int PX = static_cast<int>(PageX(X));
    EXPECT_TRUE(InkNear(Page, PX, PageY(1024))) << X;
    EXPECT_TRUE(InkNear(Page, PX, PageY(1000))) << X;
    EXPECT_FALSE(InkNear(Page, PX, PageY(1012))) << X;
  }
}

TEST(PrintItemTest, ThePrintItemsOpenThePrintDialogForTheActiveLayout) {
  VxInstallProgramParts();
  SetPrinterProvider(nullptr);
  {
    TMainForm Form;
    TPlotAnswers Answers;
    std::vector<int32_t> PickModes;
    auto Record = [&](QDialog& D) {
      auto* F = dynamic_cast<TVxPlotForm*>(&D);
      ASSERT_NE(F, nullptr);
      PickModes.push_back(F->PickMode());
    };
    Answers.Fill("plot", {}, false, Record);
    Form.Item("acPrint")->trigger();
    TVxLayouts* Layouts = Form.Document()->Layouts();
    ASSERT_TRUE(Layouts->SetActiveIndex(1));
    Answers.Fill("plot", {}, false, Record);
    Form.Item("tbPrint")->trigger();
    // The model picks a window, a paper layout applies its settings.
    EXPECT_EQ(PickModes, (std::vector<int32_t>{1, 0}));
    EXPECT_TRUE(Answers.Queue.empty());
  }
  VxPlotDialogHook() = nullptr;
  FreePrinters();
}

namespace {

// The middles of the runs of ink along row Y of Image between the columns
// Left + Skip and Right - Skip, as fractions of the width from Left to
// Right.
std::vector<double> InkAcross(const QImage& Image, int Y, int Left, int Right, int Skip = 0) {
  std::vector<double> Runs;
  int Start = -1;
  for (int X = Left + Skip; X <= Right - Skip + 1; ++X) {
    const bool On = X <= Right - Skip && X >= 0 && X < Image.width() && Ink(Image.pixel(X, Y));
    if (On && Start < 0) Start = X;
    if (!On && Start >= 0) {
      Runs.push_back(((Start + X - 1) / 2.0 - Left) / (Right - Left));
      Start = -1;
    }
  }
  return Runs;
}

}  // namespace

// A layout whose paper units are inches (US Letter, a window 4.25 x 5.5 in
// the middle of the sheet, a border half an inch in): its sheet is 8.5 x 11
// of those units, so the window, the border and the model in it stand where
// the file puts them on the sheet; and the page printed through the print
// dialog (the layout's own settings) shows the same thing as the screen:
// along two rows, the same lines at the same fractions of the sheet.  The
// sheet of the other layouts of a file (millimetres) stays as it is.
TEST_F(PrintDialogRoadTest, AnInchLayoutShowsAndPrintsItsSheetInInches) {
  TVxDxfReader Reader(Doc.get());
  ASSERT_TRUE(Reader.LoadFromFile(VX_TEST_DATA_DIR "/paper/letter-inches.dxf"))
      << Reader.ErrorText();
  TVxLayout* Sheet = Doc->Layouts()->GetItemByName("LETT");
  ASSERT_TRUE(Sheet && Sheet->GetViewPort());
  EXPECT_EQ(Sheet->PlotConfig().PaperUnits, puInches);
  EXPECT_NEAR(Sheet->GetPaperExtent(0), 8.5, 1e-9);
  EXPECT_NEAR(Sheet->GetPaperExtent(1), 11, 1e-9);
  const TRect2D Frame = Sheet->GetViewPort()->GetBoundsRect();
  EXPECT_NEAR(Frame.X1, 2.125, 1e-9);
  EXPECT_NEAR(Frame.Y1, 2.75, 1e-9);
  EXPECT_NEAR(Frame.X2, 6.375, 1e-9);
  EXPECT_NEAR(Frame.Y2, 8.25, 1e-9);

  // The screen: the layout shown in the panel.
  Doc->Layouts()->ActivateLayout(Sheet);
  Sheet->ZoomAll();
  Sheet->RegenerateView();
  QImage Screen(Panel.Width, Panel.Height, QImage::Format_RGB32);
  Screen.fill(Qt::gray);
  {
    TVxCanvas Canvas;
    Canvas.SetHandle(&Screen);
    Sheet->Paint(nullptr, &Canvas, 0);
    Canvas.SetHandle(nullptr);
  }
  VxPlotShot(Screen, "layout-inches-screen");
  // Showing the layout changed neither its sheet nor its window.
  EXPECT_NEAR(Sheet->GetPaperExtent(0), 8.5, 1e-9);
  EXPECT_NEAR(Sheet->GetViewPort()->GetBoundsRect().X1, 2.125, 1e-9);
  const TVxAxes* A = Sheet->GetActiveAxes();
  const TPoint2D Lo = Sheet->PaperLimMin(), Hi = Sheet->PaperLimMax();
  const int Left = static_cast<int>(std::lround(A->XToPixelF(Lo.X)));
  const int Right = static_cast<int>(std::lround(A->XToPixelF(Hi.X)));
  const auto ScreenRow = [&](double Fraction) {
    return static_cast<int>(std::lround(A->YToPixelF(Lo.Y + Fraction * (Hi.Y - Lo.Y))));
  };

  // The page, printed as File > 打印 prints it.
  const std::string Pdf = Dir.File("letter.pdf");
  AnswerPlot({}, true);
  Answers.Fill("savefile", {{"fileNameEdit", QString::fromStdString(Pdf)}}, true);
  Sheet->PrintLayout();
  EXPECT_EQ(Answers.Opened, (std::vector<QString>{"plot", "savefile"}));
  const QImage Page = RenderPdf(Pdf, Dir);
  ASSERT_FALSE(Page.isNull());
  VxPlotShot(Page, "layout-inches-pdf");
  EXPECT_NEAR(Page.width(), 612, 1);
  EXPECT_NEAR(Page.height(), 792, 1);
  // Printing leaves the layout as it was.
  EXPECT_NEAR(Sheet->GetPaperExtent(0), 8.5, 1e-9);
  EXPECT_NEAR(Sheet->GetViewPort()->GetBoundsRect().X2, 6.375, 1e-9);

  // Rows at 30% and 70% of the sheet's height: the border, the window's
  // sides and, between them, the model's circle.
  for (const double Fraction : {0.3, 0.7}) {
    SCOPED_TRACE(Fraction);
    // Inside the sheet's outline, which the page has not.
    const std::vector<double> OnScreen = InkAcross(Screen, ScreenRow(Fraction), Left, Right, 4);
    const std::vector<double> OnPage =
        InkAcross(Page, static_cast<int>(std::lround((1 - Fraction) * (Page.height() - 1))), 0,
                  Page.width() - 1);
    ASSERT_GE(OnScreen.size(), 4u);
    EXPECT_NEAR(OnScreen.front(), 0.5 / 8.5, 0.01) << "the border";
    EXPECT_NEAR(OnScreen[1], 0.25, 0.01) << "the window's left side";
    EXPECT_NEAR(OnScreen[OnScreen.size() - 2], 0.75, 0.01) << "the window's right side";
    ASSERT_EQ(OnPage.size(), OnScreen.size());
    for (size_t I = 0; I < OnPage.size(); ++I) EXPECT_NEAR(OnPage[I], OnScreen[I], 0.01) << I;
  }
}

// The file the fault came from: its Letter layout in inches has its sheet
// and its window in inches (the window lies where the file puts it, partly
// off the sheet, whose corner is at (-5, -5)); its layouts in millimetres,
// A4 and A3 and a custom 333 x 222 sheet, keep their sheets and windows.
// The drawing's own files keep the unit.
TEST_F(PrintDriverTest, TheLayoutsOfAFileKeepTheirPaperUnits) {
  struct TSheet {
    const char* Name;
    TVxPaperUnits Units;
    double X1, Y1, W, H;    // the sheet
    double CX, CY, FW, FH;  // the window onto the model
  };
  const TSheet Sheets[] = {
      {"A4P", puMillimetres, -5, -5, 210, 297, 105, 148.5, 105, 148.5},
      {"A3L", puMillimetres, -5, -5, 420, 297, 210, 148.5, 210, 148.5},
      {"CUST", puMillimetres, -5, -5, 333, 222, 166.5, 111, 166.5, 111},
      {"LETT", puInches, -5, -5, 8.5, 11, 4.25, 5.5, 4.25, 5.5},
  };
  TVxDxfReader Reader(Doc.get());
  ASSERT_TRUE(Reader.LoadFromFile(VX_TEST_DATA_DIR "/faults/paper-viewport-drift.dxf"))
      << Reader.ErrorText();
  const auto Check = [&](TVxDocument& D, const char* When) {
    SCOPED_TRACE(When);
    for (const TSheet& S : Sheets) {
      SCOPED_TRACE(S.Name);
      TVxLayout* L = D.Layouts()->GetItemByName(S.Name);
      ASSERT_TRUE(L && L->GetViewPort());
      D.Layouts()->ActivateLayout(L);
      EXPECT_EQ(L->PlotConfig().PaperUnits, S.Units);
      EXPECT_NEAR(std::min(L->PaperLimMin().X, L->PaperLimMax().X), S.X1, 1e-9);
      EXPECT_NEAR(std::min(L->PaperLimMin().Y, L->PaperLimMax().Y), S.Y1, 1e-9);
      EXPECT_NEAR(L->GetPaperExtent(0), S.W, 1e-9);
      EXPECT_NEAR(L->GetPaperExtent(1), S.H, 1e-9);
      const TRect2D F = L->GetViewPort()->GetBoundsRect();
      EXPECT_NEAR((F.X1 + F.X2) / 2, S.CX, 1e-9);
      EXPECT_NEAR((F.Y1 + F.Y2) / 2, S.CY, 1e-9);
      EXPECT_NEAR(F.X2 - F.X1, S.FW, 1e-9);
      EXPECT_NEAR(F.Y2 - F.Y1, S.FH, 1e-9);
    }
  };
  Check(*Doc, "read");
  for (const char* Ext : {"velm", "xml", "dxf"}) {
    SCOPED_TRACE(Ext);
    const std::string File = Dir.File(std::string("sheets.") + Ext);
    const std::string E = Ext;
    TVxDocument Again;
    if (E == "dxf") {
      TVxDxfWriter Writer(Doc.get());
      ASSERT_TRUE(Writer.SaveToFile(File));
      TVxDxfReader Reader(&Again);
      ASSERT_TRUE(Reader.LoadFromFile(File)) << Reader.ErrorText();
    } else {
      ASSERT_TRUE(E == "xml" ? Doc->SaveToXmlFile(File) : Doc->SaveToFile(File))
          << Doc->LastFileError();
      ASSERT_TRUE(E == "xml" ? Again.LoadFromXmlFile(File) : Again.LoadFromFile(File))
          << Again.LastFileError();
    }
    Check(Again, Ext);
  }
}
