/*
 * Drives the system's printers with one QPrinter per printer object and translates between Qt's
 * enums and the integer codes used by callers. LoadCapabilities opens the device and records its
 * defaults; until it has succeeded, the paper and settings calls return at once. SetPaper and
 * SetPrintSettings change the page and then read size and margins back from the device. A job runs
 * BeginJob, BeginPage and EndPage for each page, then EndJob, and the canvas holds the printer
 * only in between. A source or duplex mode picked in ShowProperties waits in FBin and FDuplex
 * until the job ends.
 */
#include "VxQtPrinters.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QWidget>
#include <cmath>

#include "VxDialogExec.h"

// ---------------------------------------------------------------------------
// Codes

namespace {

struct TSourceCode {
  QPrinter::PaperSource Source;
  int32_t Code;
  const char* Name;
};

// Searched from the top in both directions, so a source or a code should have one row. Qt's Upper
// is an alias of OnlyOne and needs no row of its own. Codes 12 and 13 have no row and count as
// unknown.
constexpr TSourceCode SourceCodes[] = {
    {QPrinter::OnlyOne, 1, "Upper"},
    {QPrinter::Lower, 2, "Lower"},
    {QPrinter::Middle, 3, "Middle"},
    {QPrinter::Manual, 4, "Manual"},
    {QPrinter::Envelope, 5, "Envelope"},
    {QPrinter::EnvelopeManual, 6, "Envelope Manual"},
    {QPrinter::Auto, 7, "Auto"},
    {QPrinter::Tractor, 8, "Tractor"},
    {QPrinter::SmallFormat, 9, "Small Format"},
    {QPrinter::LargeFormat, 10, "Large Format"},
    {QPrinter::LargeCapacity, 11, "Large Capacity"},
    {QPrinter::Cassette, 14, "Cassette"},
    {QPrinter::FormSource, 15, "Form Source"},
};

QString QStr(const std::string& S) { return QString::fromStdString(S); }

}  // namespace

// The -1 is also what FBin holds while no source has been picked.
int32_t VxBinCodeOfSource(QPrinter::PaperSource Source) {
  for (const TSourceCode& S : SourceCodes)
    if (S.Source == Source) return S.Code;
  return -1;
}

// Source is left untouched on false, so test the result before using it; SetPrintSettings then
// leaves the printer's source alone.
bool VxSourceOfBinCode(int32_t Code, QPrinter::PaperSource& Source) {
  for (const TSourceCode& S : SourceCodes)
    if (S.Code == Code) {
      Source = S.Source;
      return true;
    }
  return false;
}

std::string VxPaperSourceName(QPrinter::PaperSource Source) {
  for (const TSourceCode& S : SourceCodes)
    if (S.Source == Source) return S.Name;
  return "Custom";
}

// DuplexAuto does not survive a round trip: it becomes 2, and 2 comes back as DuplexLongSide. The
// default mode is therefore also kept as Qt's own value, in FDefDuplexMode.
int32_t VxDuplexCodeOfMode(QPrinter::DuplexMode Mode) {
  switch (Mode) {
    case QPrinter::DuplexNone: return 1;
    case QPrinter::DuplexShortSide: return 3;
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto: break;
  }
  return 2;
}

bool VxDuplexModeOfCode(int32_t Code, QPrinter::DuplexMode& Mode) {
  switch (Code) {
    case 1: Mode = QPrinter::DuplexNone; return true;
    case 2: Mode = QPrinter::DuplexLongSide; return true;
    case 3: Mode = QPrinter::DuplexShortSide; return true;
    default: return false;
  }
}

// For example 4960 units at 600 dpi are 209.97 mm and give 210. A zero resolution gives 0 instead
// of a division by zero.
double VxDeviceUnitsToMM(int32_t Units, int32_t Dpi) {
  if (Dpi == 0) return 0;
  return std::nearbyint(static_cast<double>(Units) / Dpi * 25.4);
}

// ---------------------------------------------------------------------------
// TVxQtPrinter

TVxQtPrinter::TVxQtPrinter(const std::string& AName, const std::string& APort)
    : TVxCustomPrinter(AName, APort) {}

TVxQtPrinter::~TVxQtPrinter() {
  // The painter must end before the printer goes.
  FCanvas->SetHandle(nullptr);
}

void TVxQtPrinter::LoadCapabilities() {
  // Only a successful load sets FInitialized, so after a failure the next call looks the printer
  // up again.
  if (FInitialized) return;
  const QPrinterInfo Info = QPrinterInfo::printerInfo(QStr(FName));
  if (Info.isNull()) return;
  FPrinter = std::make_unique<QPrinter>(Info, QPrinter::HighResolution);
  if (!UpdateDeviceCaps()) {
    FPrinter.reset();
    return;
  }
  const QPageLayout Layout = FPrinter->pageLayout();
  FDefPaper = Layout.pageSize().windowsId();
  // The Qt values are kept beside the codes because EndJob puts exactly these back after each job.
  FDefSource = FPrinter->paperSource();
  FDefDuplexMode = FPrinter->duplex();
  FDefBin = VxBinCodeOfSource(FDefSource);
  FDefDuplex = VxDuplexCodeOfMode(FDefDuplexMode);
  FPaperSize = FDefPaper;
  FDefPaperWidth = FPaperWidth;
  FDefPaperHeight = FPaperHeight;
  FDefOrientation = Layout.orientation() != QPageLayout::Portrait;
  FOrientation = FDefOrientation;
  FillPapers();
  FillBins();
  // -1 stands for no choice by the user; ShowProperties may replace it for one job.
  FBin = -1;
  FDuplex = -1;
  FInitialized = true;
}

bool TVxQtPrinter::UpdateDeviceCaps() {
  if (!FPrinter) return false;
  const int32_t Dx = FPrinter->logicalDpiX();
  const int32_t Dy = FPrinter->logicalDpiY();
  FDPI = TPoint{Dx, Dy};
  if (Dx == 0 || Dy == 0) {
    VxMessageBox(QApplication::activeWindow(), QMessageBox::Warning, QString(),
                 QStringLiteral("Printer selected is not valid"));
    return false;
  }
  const QPageLayout Layout = FPrinter->pageLayout();
  // Each axis is measured at its own resolution, since the two may differ. Only the horizontal
  // values of the first pair and the vertical values of the second are used.
  const QRect FullX = Layout.fullRectPixels(Dx), PaintX = Layout.paintRectPixels(Dx);
  const QRect FullY = Layout.fullRectPixels(Dy), PaintY = Layout.paintRectPixels(Dy);
  FPaperHeight = VxDeviceUnitsToMM(FullY.height(), Dy);
  FPaperWidth = VxDeviceUnitsToMM(FullX.width(), Dx);
  FLeftMargin = VxDeviceUnitsToMM(PaintX.left(), Dx);
  FTopMargin = VxDeviceUnitsToMM(PaintY.top(), Dy);
  // The right and bottom margins are what remains, so margins and printable area add up to the
  // paper exactly in spite of rounding. A width of 210 with 202 printable and 4 on the left leaves
  // 4 on the right.
  FRightMargin = FPaperWidth - VxDeviceUnitsToMM(PaintX.width(), Dx) - FLeftMargin;
  FBottomMargin = FPaperHeight - VxDeviceUnitsToMM(PaintY.height(), Dy) - FTopMargin;
  return true;
}

void TVxQtPrinter::FillPapers() {
  const QPrinterInfo Info = QPrinterInfo::printerInfo(QStr(FName));
  for (const QPageSize& S : Info.supportedPageSizes()) {
    const int32_t Code = S.windowsId();
    if (Code <= 0 || Code == VxPaperCustom) continue;
    FPapers.push_back({S.name().toStdString(), Code});
    // When two sizes share a code, emplace keeps the first, while FPapers lists both names.
    FPageSizes.emplace(Code, S);
  }
}

void TVxQtPrinter::FillBins() {
  // Qt lists the paper sources of a printer on Windows only; elsewhere the
  // printer offers its default source alone.
#ifdef Q_OS_WIN
  for (QPrinter::PaperSource S : FPrinter->supportedPaperSources()) {
    const int32_t Code = VxBinCodeOfSource(S);
    if (Code < 0 || Code == VxBinDefault) continue;
    FBins.push_back({VxPaperSourceName(S), Code});
  }
#endif
}

// Looks in the printer's own sizes first, then in Qt's standard ones, and last in the millimetre
// table behind GetPaperSize. Size is written only when the answer is true.
bool TVxQtPrinter::PageSizeForCode(int32_t Code, QPageSize& Size) const {
  const auto It = FPageSizes.find(Code);
  if (It != FPageSizes.end()) {
    Size = It->second;
    return true;
  }
  const QPageSize::PageSizeId Id = QPageSize::id(Code);
  if (Id != QPageSize::Custom) {
    Size = QPageSize(Id);
    return true;
  }
  double W = 0, H = 0;
  if (!GetPaperSize(Code, W, H)) return false;
  Size = QPageSize(QSizeF(W, H), QPageSize::Millimeter);
  return true;
}

void TVxQtPrinter::SetPaper(int32_t Code, bool Landscape, double Width, double Height) {
  if (!FInitialized || !FPrinter) return;
  Code &= 0xFFFF;
  if (Code == VxPaperCustom) {
    // The margins of A4, the size as given (already oriented).
    SetPaper(VxPaperA4, Landscape, 0, 0);
    // These must follow the inner SetPaper, which has just filled both fields with A4's size. The
    // device itself stays on A4 here; SetPrintSettings is what gives it the custom size.
    FPaperHeight = Height;
    FPaperWidth = Width;
    FPaperSize = VxPaperCustom;
    FOrientation = Landscape;
    return;
  }
  QPageSize Size;
  if (!PageSizeForCode(Code, Size)) return;
  FPrinter->setPageSize(Size);
  FPrinter->setPageOrientation(Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (!UpdateDeviceCaps()) return;
  FPaperSize = Code;
  FOrientation = Landscape;
}

void TVxQtPrinter::SetPrintSettings(int32_t Code, bool Landscape, double Width, double Height,
                                    int32_t ABin, int32_t ADuplex, int32_t Copies) {
  if (!FInitialized || !FPrinter) return;
  Code &= 0xFFFF;
  QPageSize Size;
  if (Code == VxPaperCustom) {
    // The custom size in tenths of a millimetre, in portrait terms.
    const double W = std::nearbyint((Landscape ? Height : Width) * 10) / 10;
    // The sides are swapped back for landscape because the orientation is set separately: 420 x
    // 297 landscape gives W = 297 and H = 420.
    const double H = std::nearbyint((Landscape ? Width : Height) * 10) / 10;
    // A side of zero or less leaves Size invalid, and the printer then keeps its page size.
    // ExactMatch stops Qt from replacing the size by a standard one close to it.
    if (W > 0 && H > 0)
      Size = QPageSize(QSizeF(W, H), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  } else {
    PageSizeForCode(Code, Size);
  }
  if (Size.isValid()) FPrinter->setPageSize(Size);
  FPrinter->setPageOrientation(Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  FPrinter->setCopyCount(Copies > 0 ? Copies : 1);

  QPrinter::PaperSource Source;
  // Three candidates go in: the caller's bin, the one picked in the properties dialog and the
  // printer's default.
  if (VxSourceOfBinCode(VxResolvePrintBin(ABin, FBin, FDefBin), Source))
    FPrinter->setPaperSource(Source);
  QPrinter::DuplexMode Mode;
  if (VxDuplexModeOfCode(VxResolvePrintDuplex(ADuplex, FDuplex, FDefDuplex), Mode))
    FPrinter->setDuplex(Mode);

  // Read back last, because both page size and orientation affect the measured size and margins.
  if (UpdateDeviceCaps()) {
    FPaperSize = Code;
    FOrientation = Landscape;
  }
}

void TVxQtPrinter::BeginJob() {
  if (!FPrinter || FPrinting) return;
  FPrinting = true;
  // Title and output file are set before the canvas gets the printer, as Qt needs them before
  // painting starts.
  FPrinter->setDocName(QStr(FTitle.empty() ? std::string(VxDefaultJobTitle) : FTitle));
  FPrinter->setOutputFileName(QStr(FFileName));
  FPages = 0;
  FCanvas->SetHandle(FPrinter.get());
}

void TVxQtPrinter::BeginPage() {
  if (!FPrinter || !FPrinting) return;
  // A QPrinter begins on its first page, so only later pages call newPage; otherwise a blank sheet
  // would come first. EndPage does the counting, so the two calls must be paired.
  if (FPages > 0 && FCanvas->HandleAllocated()) FPrinter->newPage();
}

void TVxQtPrinter::EndPage() {
  if (FPrinting) ++FPages;
}

void TVxQtPrinter::EndJob() {
  // Painting has to end before the printer's settings are put back. Page size, orientation and
  // copy count are not reset here.
  FCanvas->SetHandle(nullptr);
  FPrinting = false;
  FBin = -1;
  FDuplex = -1;
  if (!FPrinter) return;
  FPrinter->setOutputFileName(QString());
  FPrinter->setPaperSource(FDefSource);
  FPrinter->setDuplex(FDefDuplexMode);
}

void TVxQtPrinter::AbortJob() {
  // Abort applies only while the canvas still holds the printer; the cleanup is then the same as
  // for a finished job.
  if (FPrinter && FCanvas->HandleAllocated()) FPrinter->abort();
  EndJob();
}

void TVxQtPrinter::ShowProperties() {
  if (!FInitialized || !FPrinter || FPrinting) return;
  // Kept so that only a changed duplex mode counts as a choice. The source is taken over on every
  // OK.
  const QPrinter::DuplexMode Before = FPrinter->duplex();
  QPrintDialog Dialog(FPrinter.get(), QApplication::activeWindow());
  Dialog.setObjectName(QStringLiteral("printersettings"));
  if (VxExecDialog(Dialog) != QDialog::Accepted) return;
  FBin = VxBinCodeOfSource(FPrinter->paperSource());
  if (FPrinter->duplex() != Before) FDuplex = VxDuplexCodeOfMode(FPrinter->duplex());
  UpdateDeviceCaps();
}

// ---------------------------------------------------------------------------
// Provider

std::vector<TVxPrinterEntry> TVxQtPrinterProvider::EnumeratePrinters() {
  // Qt identifies printers by name alone, so the port stays empty.
  std::vector<TVxPrinterEntry> Entries;
  for (const QString& Name : QPrinterInfo::availablePrinterNames())
    Entries.push_back({Name.toStdString(), std::string()});
  return Entries;
}

std::string TVxQtPrinterProvider::GetDefaultPrinterName() {
  return QPrinterInfo::defaultPrinterName().toStdString();
}

// The printer is only created here; LoadCapabilities opens the device by name.
std::unique_ptr<TVxCustomPrinter> TVxQtPrinterProvider::CreatePrinter(const std::string& Name,
                                                                      const std::string& Port) {
  return std::make_unique<TVxQtPrinter>(Name, Port);
}

void InstallQtPrinters() { SetPrinterProvider(std::make_unique<TVxQtPrinterProvider>()); }
