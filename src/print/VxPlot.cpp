#include "VxPlot.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <map>

#include "VxActionPickWindow.h"
#include "VxCanvas.h"
#include "VxDialogExec.h"
#include "VxDrawPanel.h"
#include "VxLayouts.h"
#include "VxPanelLink.h"
#include "VxPlotDialog.h"
#include "VxPlotPreview.h"
#include "VxPrinters.h"
#include "VxViewport.h"

namespace {

// Halves to the even neighbour.
int32_t RoundPixels(double V) { return static_cast<int32_t>(std::nearbyint(V)); }

int32_t PaintFlags(const TVxPlotConfig& Config) { return Config.ForceColorBlock ? 3 : 1; }

// The settings with the paper unit of the layout's sheet: the dialog
// chooses the paper, the sheet keeps its unit.
TVxPlotConfig WithSheetUnits(const TVxPlotConfig& Config, const TVxLayout* Layout) {
  TVxPlotConfig C = Config;
  if (Layout) C.PaperUnits = Layout->PlotConfig().PaperUnits;
  return C;
}

// Whether two settings put the sheet on the same paper.
bool SamePaper(const TVxPlotConfig& A, const TVxPlotConfig& B) {
  return A.PaperSize == B.PaperSize && (A.Orientation != 0) == (B.Orientation != 0) &&
         A.PaperUnits == B.PaperUnits;
}

// Whether the document still holds the layout.
bool LayoutAlive(TVxDocument* Document, TVxLayout* Layout) {
  return Document && Document->Layouts() && Document->Layouts()->IndexOf(Layout) >= 0;
}

}  // namespace

bool VxAskPlotFileName(QWidget* Parent, const QString& Ext, QString& FileName) {
  QFileDialog Dialog(Parent);
  Dialog.setObjectName(QStringLiteral("savefile"));
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setFileMode(QFileDialog::AnyFile);
  Dialog.setDefaultSuffix(Ext);
  Dialog.setNameFilter(QStringLiteral("%1(*.%1 *.%2)").arg(Ext, Ext.toLower()));
  if (VxExecDialog(Dialog) != QDialog::Accepted) return false;
  const QStringList Files = Dialog.selectedFiles();
  if (Files.isEmpty() || Files.front().isEmpty()) return false;
  FileName = Files.front();
  return true;
}

TVxPlot::TVxPlot(TVxDocument* ADocument, TVxLayout* ALayout)
    : FDocument(ADocument), FLayout(ALayout) {}

TVxPlot::~TVxPlot() = default;

void TVxPlot::Execute(const TVxPlotConfig* Config, TVxPlotWindowEvent APickCallback) {
  if (!FLayout) return;
  PickCallback = std::move(APickCallback);
  if (!FForm) {
    FForm = std::make_unique<TVxPlotForm>(QApplication::activeWindow());
    FForm->SetPickMode(FLayout->ModelType() ? 1 : 0);
    // A custom paper stands for the layout's sheet (in millimetres).
    const double Unit = PaperUnitMillimetres(FLayout->PlotConfig());
    FForm->SetCustomPaperSize(FLayout->GetPaperExtent(0) * Unit, FLayout->GetPaperExtent(1) * Unit);
    if (Config) FForm->SetConfig(*Config);
    FForm->PreviewCallback = [this](TVxPlotForm* S, const TVxPlotConfig& C) { ShowPreview(S, C); };
    FForm->PickCallback = [this](TVxPlotForm* S) { PickPlotWindow(S); };
    FForm->ApplyCallback = [this](TVxPlotForm* S, const TVxPlotConfig& C) { ApplyToLayout(S, C); };
  }
  if (VxExecDialog(*FForm) != QDialog::Accepted) return;
  const TVxPlotConfig C = FForm->Config();
  if (!C.PlotToFile) {
    Print(C);
    return;
  }
  const QString Ext = C.FileFormat == pfJPG ? QStringLiteral("JPG") : QStringLiteral("BMP");
  QString Name;
  if (VxAskPlotFileName(FForm.get(), Ext, Name)) ExportImage(C, Name.toStdString());
}

std::unique_ptr<TVxLayout> TVxPlot::CreatePlotLayout(const TVxPlotConfig& Settings, double SX,
                                                     double SY, double OffsetX, double OffsetY) {
  if (!FLayout) return nullptr;
  const TVxPlotConfig Config = WithSheetUnits(Settings, FLayout->ModelType() ? nullptr : FLayout);
  std::unique_ptr<TVxLayout> L = CreateWithDocument<TVxLayout>(FDocument, false);
  if (FLayout->ModelType()) {
    // A sheet with a viewport onto the plot window, else the extents.
    L->SetPlotConfig(Config);
    L->SetModelType(false);
  } else {
    // The sheet as it is, its viewport where the user placed it: printed on
    // its own paper, the page shows what the screen shows.  Another paper
    // gets its sheet and a viewport fitted to it, as the layout would.
    L->Assign(FLayout);
    if (L->GetViewPort() && FLayout->GetViewPort())
      L->GetViewPort()->Assign(FLayout->GetViewPort());
    if (!SamePaper(Config, FLayout->PlotConfig())) L->SetPlotConfig(Config);
  }
  L->SetBackColor(clWhite);

  // The paper on the device: the printable area begins OffsetX mm from the
  // paper's left edge and OffsetY mm from its top edge.  The sheet is
  // measured in its paper unit: Unit millimetres each.
  const double Unit = PaperUnitMillimetres(L->PlotConfig());
  SX *= Unit;
  SY *= Unit;
  OffsetX /= Unit;
  OffsetY /= Unit;
  const TPoint2D Min = L->PaperLimMin(), Max = L->PaperLimMax();
  const double W = std::fabs(Max.X - Min.X), H = std::fabs(Max.Y - Min.Y);
  const double Left = std::min(Min.X, Max.X), Bottom = std::min(Min.Y, Max.Y);
  const TRect2D View{
      Left + std::min(OffsetX, W + OffsetX), Bottom + std::min(-OffsetY, H - OffsetY),
      Left + std::max(OffsetX, W + OffsetX), Bottom + std::max(-OffsetY, H - OffsetY)};
  TVxAxes* A = L->GetActiveAxes();
  A->SetMargin(0);
  A->SetViewRect(View, 0.0, 0.0, RoundPixels(W * SX), RoundPixels(H * SY));
  if (TVxViewPort* VP = L->GetViewPort()) VP->UpdateView();
  L->UpdateDisplayList();
  return L;
}

namespace {

// Made on first use and never destroyed: a window that lives until the
// process ends (held by a static) still takes its name out when it goes.
std::map<const TVxDocument*, std::string>& DrawingNames() {
  static auto* Names = new std::map<const TVxDocument*, std::string>;
  return *Names;
}

}  // namespace

void VxSetDrawingName(const TVxDocument* Document, const std::string& Name) {
  if (Name.empty())
    DrawingNames().erase(Document);
  else
    DrawingNames()[Document] = Name;
}

std::string VxDrawingName(const TVxDocument* Document) {
  const auto It = DrawingNames().find(Document);
  return It == DrawingNames().end() ? std::string() : It->second;
}

bool TVxPlot::Print(const TVxPlotConfig& Config) {
  if (!FLayout) return false;
  TVxPrinters* Printers = GetPrinters();
  TVxCustomPrinter* P = Printers->GetPrinter(Printers->IndexOfPrinter(Config.PrinterName));
  if (!P) P = Printers->GetCurrentPrinter();
  if (!P) return false;

  // Without a real printer the virtual printer writes a PDF file.
  const std::string KeptFileName = P->FileName();
  if (!Printers->HasPrinters() && KeptFileName.empty()) {
    QString Name;
    if (!VxAskPlotFileName(FForm ? FForm.get() : QApplication::activeWindow(),
                           QStringLiteral("PDF"), Name))
      return false;
    P->SetFileName(Name.toStdString());
  }
  struct TRestoreName {
    TVxCustomPrinter* P;
    std::string Name;
    std::string Title;
    ~TRestoreName() {
      P->SetFileName(Name);
      P->SetTitle(Title);
    }
  } RestoreName{P, KeptFileName, P->Title()};
  // The job (and the PDF the virtual printer writes) is titled with the
  // drawing's name.
  P->SetTitle(VxDrawingName(FDocument));

  P->LoadCapabilities();
  const bool Landscape = Config.Orientation != 0;
  // A custom paper is the layout's sheet: the printer takes its size.
  int32_t Code = Config.PaperSize;
  double Width = 0, Height = 0;
  if (IsCustomPlotPaper(Config)) {
    Code = VxPaperCustom;
    const TVxPlotConfig Sheet = WithSheetUnits(Config, FLayout->ModelType() ? nullptr : FLayout);
    FLayout->GetConfigPaperSize(Sheet, Width, Height);
    Width *= PaperUnitMillimetres(Sheet);
    Height *= PaperUnitMillimetres(Sheet);
  }
  P->SetPaper(Code, Landscape, Width, Height);
  const TPoint Dpi = P->DPI();
  if (Dpi.X <= 0 || Dpi.Y <= 0) return false;
  std::unique_ptr<TVxLayout> L =
      CreatePlotLayout(Config, Dpi.X / 25.4, Dpi.Y / 25.4, P->LeftMargin(), P->TopMargin());
  if (!L) return false;

  P->SetPrintSettings(Code, Landscape, Width, Height, VxBinDefault, 0, Config.CopiesNumber);
  P->BeginJob();
  P->BeginPage();
  struct TEndJob {
    TVxCustomPrinter* P;
    ~TEndJob() {
      P->EndPage();
      P->EndJob();
    }
  } EndJob{P};
  if (!P->Canvas()->HandleAllocated()) return false;
  L->Paint(nullptr, P->Canvas(), PaintFlags(Config));
  return true;
}

bool TVxPlot::ExportImage(const TVxPlotConfig& Config, const std::string& FileName) {
  if (!FLayout) return false;
  double Dpi = 96;
  if (const QScreen* S = QGuiApplication::primaryScreen()) Dpi = S->logicalDotsPerInchX();
  std::unique_ptr<TVxLayout> L = CreatePlotLayout(Config, Dpi / 25.4, Dpi / 25.4, 0, 0);
  if (!L) return false;
  const TVxAxes* A = L->GetActiveAxes();
  const int32_t W = RoundPixels(A->Width()), H = RoundPixels(A->Height());
  if (W <= 0 || H <= 0) return false;
  QImage Picture(W, H, QImage::Format_RGB32);
  if (Picture.isNull()) return false;
  Picture.fill(Qt::white);
  {
    TVxCanvas Canvas;
    Canvas.SetHandle(&Picture);
    L->Paint(nullptr, &Canvas, PaintFlags(Config));
    Canvas.SetHandle(nullptr);
  }
  return Picture.save(QString::fromStdString(FileName), Config.FileFormat == pfJPG ? "JPG" : "BMP");
}

void TVxPlot::ShowPreview(TVxPlotForm* Sender, const TVxPlotConfig& Config) {
  std::unique_ptr<TVxLayout> L = CreatePlotLayout(Config, 1, 1, 0, 0);
  if (!L) return;
  TVxPreviewForm Preview(Sender);
  Preview.SetLayout(L.get());
  Preview.PrintCallback = [this](TVxPreviewForm* S) { PrintFromPreview(S); };
  VxExecDialog(Preview);
}

void TVxPlot::PrintFromPreview(TVxPreviewForm*) {
  if (FForm) Print(FForm->Config());
}

void TVxPlot::ApplyToLayout(TVxPlotForm*, const TVxPlotConfig& Config) {
  if (FLayout) FLayout->SetPlotConfig(WithSheetUnits(Config, FLayout));
}

void TVxPlot::PickPlotWindow(TVxPlotForm* Sender) {
  if (Sender) Sender->reject();
  if (!FLayout) return;
  FLayout->ClearSelection();
  FLayout->CancelActions();
  FLayout->StartAction(VxActionClassOf<TVxActionPickWindow>(), std::string());
  auto* Pick = dynamic_cast<TVxActionPickWindow*>(FLayout->GetCurrentAction());
  if (!Pick || !PickCallback) return;
  // The window goes back to the dialog from the event loop, once the input
  // that ended the pick has been dealt with, never from inside it: the
  // dialog opens modally.
  TVxDocument* Doc = FDocument;
  TVxLayout* Layout = FLayout;
  QObject* Context = qApp;
  if (auto* Link = dynamic_cast<TVxPanelLink*>(Layout->DrawPanel())) Context = Link->Panel();
  Pick->Callback = [Doc, Layout, Call = PickCallback, Ctx = QPointer<QObject>(Context)](
                       TVxActionPickWindow*, const TRect2D& Window) {
    if (!Ctx) return;
    QTimer::singleShot(0, Ctx.data(), [Doc, Layout, Call, Window] {
      if (LayoutAlive(Doc, Layout)) Call(nullptr, Window);
    });
  };
}

void VxInstallPlotDriver() {
  VxPlotDialogHook() = [](TVxDocument* Document, TVxLayout* Layout, const TVxPlotConfig* Config,
                          const TVxPlotWindowEvent& PickWindow, TVxPlotConfig& Result) {
    if (!Layout) return false;
    TVxPlot Plot(Document, Layout);
    // The dialog opens with the settings the layout keeps.
    Plot.Execute(Config ? Config : &Layout->PlotConfig(), PickWindow);
    if (!Plot.Form() || Plot.Form()->Tag() != 1) return false;
    Result = Plot.Form()->Config();
    return true;
  };
}
