/*
 * Looks up standard paper sizes, runs a virtual printer that writes PDF, and keeps the program's
 * printer list. GetPrinters builds the list on first use from the installed provider: one printer
 * object per reported port, or a single virtual printer when that yields none. Making a printer
 * current loads its capabilities, which the paper and job calls build on. In the virtual printer
 * the canvas is attached to the PDF device only while a job with a file name is open. The provider
 * and the list live in two function-level statics shared by the free functions at the end.
 */
#include "VxPrinters.h"

#include <QString>
#include <algorithm>

#include "VxPdfWriter.h"

// ---------------------------------------------------------------------------
// Standard paper table

namespace {

// Codes 48 and 49 have no row, so from there on index and code drift apart: index 46 holds code
// 47, but index 47 holds code 50. Search by code with FindPaper and never index the table with a
// code.
constexpr TVxPaperInfo PaperTable[VxPaperCount] = {
    {1, "Letter", 2159, 2794},
    {2, "Letter Small", 2159, 2794},
    {3, "Tabloid", 2794, 4318},
    {4, "Ledger", 4318, 2794},
    {5, "Legal", 2159, 3556},
    {6, "Statement", 1397, 2159},
    {7, "Executive", 1842, 2667},
    {8, "A3", 2970, 4200},
    {9, "A4", 2100, 2970},
    {10, "A4 Small", 2100, 2970},
    {11, "A5", 1480, 2100},
    {12, "B4 (JIS)", 2500, 3540},
    {13, "B5 (JIS)", 1820, 2570},
    {14, "Folio", 2159, 3302},
    {15, "Quarto", 2150, 2750},
    {16, "10x14", 2540, 3556},
    {17, "11x17", 2794, 4318},
    {18, "Note", 2159, 2794},
    {19, "Envelope #9", 984, 2254},
    {20, "Envelope #10", 1048, 2413},
    {21, "Envelope #11", 1143, 2635},
    {22, "Envelope #12", 1207, 2794},
    {23, "Envelope #14", 1270, 2921},
    {24, "C size sheet", 4318, 5588},
    {25, "D size sheet", 5588, 8636},
    {26, "E size sheet", 8636, 11176},
    {27, "Envelope DL", 1100, 2200},
    {28, "Envelope C5", 1620, 2290},
    {29, "Envelope C3", 3240, 4580},
    {30, "Envelope C4", 2290, 3240},
    {31, "Envelope C6", 1140, 1620},
    {32, "Envelope C65", 1140, 2290},
    {33, "Envelope B4", 2500, 3530},
    {34, "Envelope B5", 1760, 2500},
    {35, "Envelope B6", 1760, 1250},
    {36, "Envelope Italy", 1100, 2300},
    {37, "Envelope Monarch", 984, 1905},
    {38, "6 3/4 Envelope", 920, 1651},
    {39, "US Std Fanfold", 3778, 2794},
    {40, "German Std Fanfold", 2159, 3048},
    {41, "German Legal Fanfold", 2159, 3302},
    {42, "B4 (ISO)", 2500, 3530},
    {43, "Japanese Postcard", 1000, 1480},
    {44, "9 x 11", 2286, 2794},
    {45, "10 x 11", 2540, 2794},
    {46, "15 x 11", 3810, 2794},
    {47, "Envelope Invite", 2200, 2200},
    {50, "Letter Extra", 2355, 3048},
    {51, "Legal Extra", 2355, 3810},
    {52, "Tabloid Extra", 2969, 4572},
    {53, "A4 Extra", 2354, 3223},
    {54, "Letter Transverse", 2101, 2794},
    {55, "A4 Transverse", 2100, 2970},
    {56, "Letter Extra Transverse", 2355, 3048},
    {57, "SuperASuperAA4", 2270, 3560},
    {58, "SuperBSuperBA3", 3050, 4870},
    {59, "Letter Plus", 2159, 3223},
    {60, "A4 Plus", 2100, 3300},
    {61, "A5 Transverse", 1480, 2100},
    {62, "B5 (JIS) Transverse", 1820, 2570},
    {63, "A3 Extra", 3220, 4450},
    {64, "A5 Extra", 1740, 2350},
    {65, "B5 (ISO) Extra", 2010, 2760},
    {66, "A2", 4200, 5940},
    {67, "A3 Transverse", 2970, 4200},
    {68, "A3 Extra Transverse", 3220, 4450},
};

const TVxPaperInfo* FindPaper(int32_t Code) {
  // Only the low 16 bits count, so 65545 (65536 + 9) finds A4.
  const uint16_t C = static_cast<uint16_t>(Code);
  for (const TVxPaperInfo& P : PaperTable)
    if (P.Code == C) return &P;
  return nullptr;
}

bool SameTextLocale(const std::string& A, const std::string& B) {
  // Both strings are read as UTF-8 and compared by case folding; the user's locale plays no part.
  return QString::compare(QString::fromStdString(A), QString::fromStdString(B),
                          Qt::CaseInsensitive) == 0;
}

}  // namespace

const TVxPaperInfo* GetPaperInfo(int32_t Index) {
  return Index < 0 || Index >= VxPaperCount ? nullptr : &PaperTable[Index];
}

bool GetPaperSize(int32_t Code, double& Width, double& Height) {
  const TVxPaperInfo* P = FindPaper(Code);
  if (!P) return false;
  Width = P->Width / 10.0;
  Height = P->Height / 10.0;
  return true;
}

void GetPaperNames(std::vector<std::string>& Names) {
  Names.clear();
  Names.reserve(VxPaperCount);
  for (const TVxPaperInfo& P : PaperTable) Names.emplace_back(P.Name);
}

int32_t GetPaperCode(int32_t Index) {
  const TVxPaperInfo* P = GetPaperInfo(Index);
  return P ? P->Code : -1;
}

// ---------------------------------------------------------------------------
// TVxCustomPrinter

TVxCustomPrinter::TVxCustomPrinter(const std::string& AName, const std::string& APort)
    : FName(AName), FPort(APort), FCanvas(std::make_unique<TVxPrinterCanvas>(this)) {
  FBins.push_back({"Default", VxBinDefault});
  // "Custom" must stay the first paper: GetPaperCodeByName falls back to the front entry.
  FPapers.push_back({"Custom", VxPaperCustom});
}

TVxCustomPrinter::~TVxCustomPrinter() = default;

void TVxCustomPrinter::LoadCapabilities() {
  // Without this guard each further call would append the 66 standard papers to FPapers again.
  if (FInitialized) return;
  FDPI = TPoint{600, 600};
  FDefPaper = VxPaperA4;
  FDefOrientation = false;
  FDefPaperWidth = 210;
  FDefPaperHeight = 297;
  for (const TVxPaperInfo& P : PaperTable) FPapers.push_back({P.Name, P.Code});
  FBin = -1;
  FDuplex = -1;
  FInitialized = true;
}

void TVxCustomPrinter::SetPaper(int32_t Code, bool Landscape, double Width, double Height) {
  Code &= 0xFFFF;
  const TVxPaperInfo* P = Code == VxPaperCustom ? nullptr : FindPaper(Code);
  if (P) {
    FPaperWidth = P->Width / 10.0;
    FPaperHeight = P->Height / 10.0;
    // The table's size is swapped for landscape: A4 becomes 297 x 210 mm.
    if (Landscape) std::swap(FPaperWidth, FPaperHeight);
  } else {
    Code = VxPaperCustom;
    // No swap here, since the caller's size is already oriented; Landscape is only recorded below.
    FPaperWidth = Width;
    FPaperHeight = Height;
  }
  FOrientation = Landscape;
  FPaperSize = Code;
  FLeftMargin = FTopMargin = FRightMargin = FBottomMargin = 5.0;
}

void TVxCustomPrinter::SetPrintSettings(int32_t Code, bool Landscape, double Width, double Height,
                                        int32_t ABin, int32_t ADuplex, int32_t Copies) {
  (void)ADuplex;
  (void)Copies;
  // A virtual call, so a derived printer's own SetPaper takes part. The bin is stored after it
  // exactly as passed, without VxResolvePrintBin.
  SetPaper(Code, Landscape, Width, Height);
  FBin = ABin;
}

int32_t TVxCustomPrinter::IndexOfPaper(int32_t Code) const {
  // Before LoadCapabilities only code 256 can be found, at index 0; afterwards the standard papers
  // follow from index 1.
  for (size_t I = 0; I < FPapers.size(); ++I)
    if (FPapers[I].Code == Code) return static_cast<int32_t>(I);
  return -1;
}

int32_t TVxCustomPrinter::GetPaperCodeByName(const std::string& PaperName) const {
  for (const TVxCodeName& P : FPapers)
    if (SameTextLocale(P.Name, PaperName)) return P.Code;
  return FPapers.empty() ? VxPaperCustom : FPapers.front().Code;
}

// ---------------------------------------------------------------------------
// TVxVirtualPrinter

struct TVxVirtualPrinter::TJob {
  // Null when the job has no file name; page calls then draw nothing.
  std::unique_ptr<TVxPdfWriter> Writer;
  // Pages ended so far, which tells BeginPage whether a new sheet is due.
  int32_t Pages = 0;
};

TVxVirtualPrinter::TVxVirtualPrinter() : TVxCustomPrinter(VxVirtualPrinterName, std::string()) {}

TVxVirtualPrinter::~TVxVirtualPrinter() {
  // The painter must end before its device goes.
  FCanvas->SetHandle(nullptr);
}

void TVxVirtualPrinter::BeginJob() {
  // A second BeginJob while one is open leaves the running job untouched.
  if (FPrinting) return;
  FPrinting = true;
  FJob = std::make_unique<TJob>();
  if (FFileName.empty()) return;

  // The current paper, else the default one, else A4.
  double W = FPaperWidth, H = FPaperHeight;
  // Both sizes stay at -1 until SetPaper has run, so a job started without it still gets a usable
  // page.
  if (W <= 0 || H <= 0) {
    W = FDefPaperWidth > 0 ? FDefPaperWidth : 210;
    H = FDefPaperHeight > 0 ? FDefPaperHeight : 297;
  }
  TVxPdfPage Page;
  Page.Width = W;
  Page.Height = H;
  // The page takes one margin for all sides; SetPaper sets the four alike, so the left one stands
  // for them.
  Page.Margin = FLeftMargin >= 0 ? FLeftMargin : 5.0;
  Page.Resolution = FDPI.Y > 0 ? FDPI.Y : 600;
  FJob->Writer = std::make_unique<TVxPdfWriter>(
      FFileName, FTitle.empty() ? std::string(VxDefaultJobTitle) : FTitle, Page);
  FCanvas->SetHandle(FJob->Writer->Device());
}

void TVxVirtualPrinter::BeginPage() {
  if (!FJob || !FJob->Writer) return;
  // The writer starts on its first page, so a job of three pages calls NewPage twice.
  if (FJob->Pages > 0) FJob->Writer->NewPage();
}

void TVxVirtualPrinter::EndPage() {
  if (FJob) ++FJob->Pages;
}

void TVxVirtualPrinter::EndJob() {
  // The canvas must let go of the device before the reset below destroys the writer that owns it.
  FCanvas->SetHandle(nullptr);
  FJob.reset();
  FPrinting = false;
  // Bin and duplex last for one job; paper, title and file name stay set for the next.
  FBin = -1;
  FDuplex = -1;
}

void TVxVirtualPrinter::AbortJob() { EndJob(); }

// ---------------------------------------------------------------------------
// Job settings

int32_t VxResolvePrintBin(int32_t Argument, int32_t Chosen, int32_t DefBin) {
  int32_t Bin = Chosen != -1 ? Chosen : Argument;
  // Tested after the choice is applied, so a chosen 7 also turns into DefBin: Argument 3, Chosen
  // 7, DefBin 15 gives 15.
  if (Bin == VxBinDefault) Bin = DefBin;
  return Bin;
}

int32_t VxResolvePrintDuplex(int32_t Argument, int32_t Chosen, int32_t DefDuplex) {
  // Arguments 1, 2 and 3 become 2, 3 and 4, and the 4 then wraps to 1. Chosen is applied last and
  // is taken without this mapping.
  int32_t Duplex = Argument == 0 ? DefDuplex : Argument + 1;
  if (Duplex == 4) Duplex = 1;
  if (Chosen != -1) Duplex = Chosen;
  return Duplex;
}

// ---------------------------------------------------------------------------
// TVxPrinters

TVxPrinters::TVxPrinters(TVxPrinterProvider* Provider) : FProvider(Provider) {
  EnumeratePrinters();
  if (!FPrinterList.empty()) {
    FHasPrinters = true;
    SetPrinterIndex(IndexOfPrinter(GetDefaultPrinterName()));
    // The default printer may be unnamed or unlisted, which leaves the index at -1; the first
    // printer then steps in.
    if (FPrinterIndex == -1) SetPrinterIndex(0);
  } else {
    // The virtual printer goes into FPrinterList only, so Printers() stays empty while
    // PrinterCount() is 1.
    FPrinterList.push_back(std::make_unique<TVxVirtualPrinter>());
    FHasPrinters = false;
    SetPrinterIndex(0);
  }
}

TVxPrinters::~TVxPrinters() { ClearPrinters(); }

void TVxPrinters::SetPrinterIndex(int32_t Index) {
  if (Index == -1)
    Index = IndexOfPrinter(GetDefaultPrinterName());
  else if (Index < -1 || Index >= PrinterCount())
    Index = -1;
  FPrinterIndex = Index;
  // With no current printer GetPrinter returns nullptr and nothing is loaded.
  if (TVxCustomPrinter* P = GetPrinter(FPrinterIndex)) P->LoadCapabilities();
}

TVxCustomPrinter* TVxPrinters::GetPrinter(int32_t Index) const {
  if (Index < 0 || Index >= PrinterCount()) return nullptr;
  return FPrinterList[static_cast<size_t>(Index)].get();
}

int32_t TVxPrinters::IndexOfPrinter(const std::string& Name) const {
  // A printer with several ports has several entries of one name; the first port's entry wins.
  for (size_t I = 0; I < FPrinterList.size(); ++I)
    if (SameTextLocale(FPrinterList[I]->Name(), Name)) return static_cast<int32_t>(I);
  return -1;
}

std::string TVxPrinters::GetDefaultPrinterName() const {
  return FProvider ? FProvider->GetDefaultPrinterName() : std::string();
}

void TVxPrinters::EnumeratePrinters() {
  // This also resets the current index to -1, so a caller must select a printer afterwards, as the
  // constructor does.
  ClearPrinters();
  if (!FProvider) return;
  for (const TVxPrinterEntry& E : FProvider->EnumeratePrinters()) {
    if (E.Ports.empty()) {
      AddPrinter(E.Name, std::string());
      continue;
    }
    // One entry per port: pieces are not trimmed, an empty piece between two
    // commas is kept, a trailing comma gives no piece.
    size_t From = 0;
    // "LPT1:,,FILE:," gives "LPT1:", an empty port and "FILE:"; after the last comma From equals
    // the size and the loop ends.
    while (From < E.Ports.size()) {
      const size_t At = E.Ports.find(',', From);
      const size_t To = At == std::string::npos ? E.Ports.size() : At;
      AddPrinter(E.Name, E.Ports.substr(From, To - From));
      if (At == std::string::npos) break;
      From = At + 1;
    }
  }
}

void TVxPrinters::ClearPrinters() {
  // Destroys the printer objects, so pointers obtained from GetPrinter are no longer valid.
  FPrinterList.clear();
  FPrinters.clear();
  FPrinterIndex = -1;
}

void TVxPrinters::AddPrinter(const std::string& Name, const std::string& Port) {
  if (!FProvider) return;
  std::unique_ptr<TVxCustomPrinter> P = FProvider->CreatePrinter(Name, Port);
  // A refused printer is left out of both lists, which keeps their indexes in step for real
  // printers.
  if (!P) return;
  FPrinterList.push_back(std::move(P));
  FPrinters.push_back(Name);
}

// ---------------------------------------------------------------------------
// The program's list

namespace {

std::unique_ptr<TVxPrinterProvider>& Provider() {
  static std::unique_ptr<TVxPrinterProvider> P;
  return P;
}

std::unique_ptr<TVxPrinters>& PrinterListInstance() {
  static std::unique_ptr<TVxPrinters> L;
  return L;
}

}  // namespace

TVxPrinters* GetPrinters() {
  std::unique_ptr<TVxPrinters>& L = PrinterListInstance();
  // The list keeps the provider as a plain pointer and does not own it.
  if (!L) L = std::make_unique<TVxPrinters>(Provider().get());
  return L.get();
}

void SetPrinterProvider(std::unique_ptr<TVxPrinterProvider> AProvider) {
  // The old list goes first because it points to the provider that the next line destroys.
  PrinterListInstance().reset();
  Provider() = std::move(AProvider);
}

TVxPrinterProvider* GetPrinterProvider() { return Provider().get(); }

// The provider stays installed, so a later GetPrinters would build a new list from it.
void FreePrinters() { PrinterListInstance().reset(); }
