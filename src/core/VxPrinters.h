// Printers and paper: the table of the 66 standard paper sizes with their
// Windows paper codes, the printer abstraction, and the one list of the
// printers the program can print to.
//
// The printers themselves come from a provider that the application installs
// at start-up (the widget library lists the system's printers through Qt
// PrintSupport).  Without a provider, or when it lists no printer, the list
// holds the "Virtual Printer": a printer with the standard papers, 600 dots
// per inch and 5 mm margins, which writes its jobs as PDF files when a file
// name is given and otherwise prints nowhere.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxCanvas.h"
#include "VxGraphics.h"

// ---------------------------------------------------------------------------
// Standard paper table

struct TVxPaperInfo {
  uint16_t Code;     // Windows paper code
  const char* Name;  // English paper name
  int32_t Width;     // tenths of a millimetre, as stored (mostly portrait)
  int32_t Height;
};

inline constexpr int32_t VxPaperCount = 66;
inline constexpr int32_t VxPaperA4 = 9;
inline constexpr int32_t VxPaperCustom = 256;
inline constexpr int32_t VxBinDefault = 7;

// The row at Index (0 to 65); nullptr outside.
const TVxPaperInfo* GetPaperInfo(int32_t Index);
// Size in millimetres (Width / 10, Height / 10, as stored) of the first row
// whose code equals the low 16 bits of Code; false, nothing written, when
// the code is not in the table.
bool GetPaperSize(int32_t Code, double& Width, double& Height);
// The 66 names in table order.
void GetPaperNames(std::vector<std::string>& Names);
// The code of the row at Index; -1 outside 0..65.
int32_t GetPaperCode(int32_t Index);

// ---------------------------------------------------------------------------
// Printers

// A named code: a paper or a paper source of a printer.
struct TVxCodeName {
  std::string Name;
  int32_t Code = 0;
  friend bool operator==(const TVxCodeName&, const TVxCodeName&) = default;
};
using TVxCodeNames = std::vector<TVxCodeName>;

class TVxCustomPrinter;

// The canvas of a printer: drawing goes to the printer's page while a job is
// open.  Font heights are in device pixels, so a font keeps its size on the
// printer's resolution without any adjustment.
class TVxPrinterCanvas : public TVxCanvas {
 public:
  explicit TVxPrinterCanvas(TVxCustomPrinter* APrinter) : FPrinter(APrinter) {}
  TVxCustomPrinter* Printer() const { return FPrinter; }

 private:
  TVxCustomPrinter* FPrinter;
};

// The base of every printer.  By itself it is a printer with the standard
// papers that prints nothing; derived printers override the operations.
// Users take a printer from the list, call LoadCapabilities, then SetPaper
// (to read the paper size and margins) or SetPrintSettings, BeginJob,
// BeginPage, draw on Canvas, EndPage, EndJob.
class TVxCustomPrinter {
 public:
  TVxCustomPrinter(const std::string& AName, const std::string& APort);
  virtual ~TVxCustomPrinter();
  TVxCustomPrinter(const TVxCustomPrinter&) = delete;
  TVxCustomPrinter& operator=(const TVxCustomPrinter&) = delete;

  // The capabilities of the virtual printer (once): 600 dpi, default paper
  // A4 portrait (210 x 297 mm), the standard papers after "Custom".
  virtual void LoadCapabilities();
  virtual void AbortJob() {}
  virtual void BeginJob() {}
  virtual void BeginPage() {}
  virtual void BeginRawJob() {}
  virtual void EndJob() {}
  virtual void EndPage() {}
  virtual void EndRawJob() {}
  virtual void WriteRaw(const std::string& Data) { (void)Data; }
  // Selects a paper: a standard code takes the table's size (swapped for
  // landscape); code 256 or a code outside the table becomes 256 with Width
  // and Height (millimetres, as oriented) taken as given.  Margins become
  // 5 mm.
  virtual void SetPaper(int32_t Code, bool Landscape, double Width, double Height);
  // SetPaper with the first four, then Bin := ABin.
  virtual void SetPrintSettings(int32_t Code, bool Landscape, double Width, double Height,
                                int32_t ABin, int32_t ADuplex, int32_t Copies);
  // The printer's own settings dialog.
  virtual void ShowProperties() {}

  // Index in Papers of the first entry with that code; -1 when none.
  int32_t IndexOfPaper(int32_t Code) const;
  // Code of the Papers entry of that name (ignoring case); the first
  // entry's code (256, "Custom") when the name is absent.
  int32_t GetPaperCodeByName(const std::string& PaperName) const;

  const std::string& Name() const { return FName; }
  const std::string& Port() const { return FPort; }
  // Title of the next job; empty = "Kvell Document".
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  // Output file of the next job; empty = the printer itself.
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  TPoint DPI() const { return FDPI; }
  TVxPrinterCanvas* Canvas() const { return FCanvas.get(); }
  const TVxCodeNames& Bins() const { return FBins; }
  const TVxCodeNames& Papers() const { return FPapers; }
  int32_t Bin() const { return FBin; }
  int32_t Duplex() const { return FDuplex; }
  int32_t PaperSize() const { return FPaperSize; }
  double PaperWidth() const { return FPaperWidth; }
  double PaperHeight() const { return FPaperHeight; }
  int32_t DefBin() const { return FDefBin; }
  int32_t DefDuplex() const { return FDefDuplex; }
  int32_t DefPaper() const { return FDefPaper; }
  double DefPaperWidth() const { return FDefPaperWidth; }
  double DefPaperHeight() const { return FDefPaperHeight; }
  bool DefOrientation() const { return FDefOrientation; }
  double LeftMargin() const { return FLeftMargin; }
  double TopMargin() const { return FTopMargin; }
  double RightMargin() const { return FRightMargin; }
  double BottomMargin() const { return FBottomMargin; }
  // True = landscape.
  bool Orientation() const { return FOrientation; }
  bool Printing() const { return FPrinting; }
  bool Initialized() const { return FInitialized; }

 protected:
  std::string FName;
  std::string FTitle;
  std::string FFileName;
  TPoint FDPI{-1, -1};
  std::string FPort;
  std::unique_ptr<TVxPrinterCanvas> FCanvas;
  TVxCodeNames FBins;
  TVxCodeNames FPapers;
  int32_t FBin = -1;
  int32_t FDuplex = -1;
  int32_t FPaperSize = -1;
  double FPaperHeight = -1.0;
  double FPaperWidth = -1.0;
  int32_t FDefBin = -1;
  int32_t FDefDuplex = -1;
  int32_t FDefPaper = -1;
  double FDefPaperHeight = -1.0;
  double FDefPaperWidth = -1.0;
  bool FDefOrientation = false;
  double FLeftMargin = -1.0;
  double FTopMargin = -1.0;
  double FRightMargin = -1.0;
  double FBottomMargin = -1.0;
  bool FOrientation = false;
  bool FPrinting = false;
  bool FInitialized = false;
};

// The printer that stands in when no printer is installed.  A job with a
// FileName is written as a PDF document of the current paper (5 mm margins,
// the canvas origin at the printable area's corner, DPI as loaded); without
// a FileName the job prints nowhere.
class TVxVirtualPrinter : public TVxCustomPrinter {
 public:
  TVxVirtualPrinter();
  ~TVxVirtualPrinter() override;

  void AbortJob() override;
  void BeginJob() override;
  void BeginPage() override;
  void EndJob() override;
  void EndPage() override;

 private:
  struct TJob;
  std::unique_ptr<TJob> FJob;
};

inline constexpr const char* VxVirtualPrinterName = "Virtual Printer";
inline constexpr const char* VxDefaultJobTitle = "Kvell Document";

// The paper source a job sends: a source chosen in the printer's settings
// dialog (Chosen, -1 none) replaces the argument; the "Default" source (7)
// is replaced by the printer's default source.
int32_t VxResolvePrintBin(int32_t Argument, int32_t Chosen, int32_t DefBin);
// The duplex mode a job sends (1 simplex, 2 long edge, 3 short edge):
// argument 0 takes the printer's default, any other n becomes n + 1, and 4
// becomes simplex; a mode chosen in the settings dialog (-1 none) replaces
// it.
int32_t VxResolvePrintDuplex(int32_t Argument, int32_t Chosen, int32_t DefDuplex);

// ---------------------------------------------------------------------------
// Printer list

// One printer the system reports: its name and its ports, comma-separated
// (empty when the system gives none).
struct TVxPrinterEntry {
  std::string Name;
  std::string Ports;
};

// What the system offers: its printers, its default printer and printer
// objects for them.
class TVxPrinterProvider {
 public:
  virtual ~TVxPrinterProvider() = default;
  virtual std::vector<TVxPrinterEntry> EnumeratePrinters() = 0;
  // Empty when there is no default printer.
  virtual std::string GetDefaultPrinterName() = 0;
  // A printer object for one port of a listed printer; nullptr leaves that
  // entry out.
  virtual std::unique_ptr<TVxCustomPrinter> CreatePrinter(const std::string& Name,
                                                          const std::string& Port) = 0;
};

class TVxPrinters {
 public:
  // Lists the provider's printers (nullptr: none) and makes the default
  // printer current, else the first; with no printer the list holds the
  // virtual printer alone and makes it current.
  explicit TVxPrinters(TVxPrinterProvider* Provider = nullptr);
  ~TVxPrinters();
  TVxPrinters(const TVxPrinters&) = delete;
  TVxPrinters& operator=(const TVxPrinters&) = delete;

  // Real printers exist.
  bool HasPrinters() const { return FHasPrinters; }
  // Names of the real printers in enumeration order (one per port).
  const std::vector<std::string>& Printers() const { return FPrinters; }
  int32_t PrinterCount() const { return static_cast<int32_t>(FPrinterList.size()); }
  int32_t PrinterIndex() const { return FPrinterIndex; }
  // -1 makes the default printer current (or none when it is not listed);
  // an index outside the list makes none current.  The current printer then
  // loads its capabilities.
  void SetPrinterIndex(int32_t Index);

  // The printer at Index; nullptr outside the list.
  TVxCustomPrinter* GetPrinter(int32_t Index) const;
  TVxCustomPrinter* GetCurrentPrinter() const { return GetPrinter(FPrinterIndex); }
  // Index of the first printer of that name ignoring case; -1 when none.
  int32_t IndexOfPrinter(const std::string& Name) const;
  std::string GetDefaultPrinterName() const;

  void EnumeratePrinters();
  void ClearPrinters();
  void AddPrinter(const std::string& Name, const std::string& Port);

 private:
  TVxPrinterProvider* FProvider;
  bool FHasPrinters = false;
  std::vector<std::string> FPrinters;
  int32_t FPrinterIndex = -1;
  std::vector<std::unique_ptr<TVxCustomPrinter>> FPrinterList;
};

// The program's printer list, made on the first call with the installed
// provider and not enumerated again.
TVxPrinters* GetPrinters();
// Installs the provider of the program's printers (nullptr removes it).  A
// list already made is freed, so the next GetPrinters lists anew: install at
// start-up, before any printer is handed out.
void SetPrinterProvider(std::unique_ptr<TVxPrinterProvider> Provider);
TVxPrinterProvider* GetPrinterProvider();
// Frees the program's list (before the application object goes away).
void FreePrinters();
