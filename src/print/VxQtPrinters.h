// The system's printers through Qt PrintSupport.  The application installs
// the provider at start-up (InstallQtPrinters); the program's printer list
// then names every printer Qt knows, each one a TVxQtPrinter.
//
// Paper codes are the Windows codes Qt gives for its page sizes
// (QPageSize::windowsId), paper sources the Windows bin codes and duplex
// modes the Windows ones (1 simplex, 2 long edge, 3 short edge), so that the
// codes kept in drawings keep their meaning.  Raw jobs have no counterpart
// in Qt and print nothing.
#pragma once

#include <QPageSize>
#include <QPrinter>
#include <map>
#include <memory>
#include <string>

#include "VxPrinters.h"

// Windows bin code of a Qt paper source; -1 for a source without one.
int32_t VxBinCodeOfSource(QPrinter::PaperSource Source);
// Qt paper source of a Windows bin code; false for a code without one.
bool VxSourceOfBinCode(int32_t Code, QPrinter::PaperSource& Source);
// English name of a paper source ("Upper", "Lower", ...).
std::string VxPaperSourceName(QPrinter::PaperSource Source);
// Windows duplex code of a Qt duplex mode (DuplexAuto counts as long edge).
int32_t VxDuplexCodeOfMode(QPrinter::DuplexMode Mode);
// Qt duplex mode of a Windows duplex code; false outside 1..3.
bool VxDuplexModeOfCode(int32_t Code, QPrinter::DuplexMode& Mode);
// Whole millimetres of a length in device units: Round(Units / Dpi * 25.4),
// halves to even.
double VxDeviceUnitsToMM(int32_t Units, int32_t Dpi);

class TVxQtPrinter : public TVxCustomPrinter {
 public:
  TVxQtPrinter(const std::string& AName, const std::string& APort);
  ~TVxQtPrinter() override;

  // Opens the printer Qt knows by Name; a printer Qt does not know, or one
  // with no valid resolution, stays uninitialised, and the paper and job
  // operations then do nothing.
  void LoadCapabilities() override;
  void AbortJob() override;
  void BeginJob() override;
  void BeginPage() override;
  void EndJob() override;
  void EndPage() override;
  // Selects a paper and re-reads the paper size and margins.  Code 256 uses
  // A4's margins with the given size; a code neither the printer nor Qt nor
  // the standard table knows changes nothing.
  void SetPaper(int32_t Code, bool Landscape, double Width, double Height) override;
  void SetPrintSettings(int32_t Code, bool Landscape, double Width, double Height, int32_t ABin,
                        int32_t ADuplex, int32_t Copies) override;
  // Qt's print dialog on this printer; on OK the chosen source and duplex
  // mode are kept for the next job.
  void ShowProperties() override;

  QPrinter* Device() const { return FPrinter.get(); }

 private:
  // Reads the resolution, paper size and margins; a zero resolution shows
  // "Printer selected is not valid" and answers false.
  bool UpdateDeviceCaps();
  bool PageSizeForCode(int32_t Code, QPageSize& Size) const;
  void FillPapers();
  void FillBins();

  std::unique_ptr<QPrinter> FPrinter;
  std::map<int32_t, QPageSize> FPageSizes;
  QPrinter::PaperSource FDefSource = QPrinter::Auto;
  QPrinter::DuplexMode FDefDuplexMode = QPrinter::DuplexNone;
  int32_t FPages = 0;
};

class TVxQtPrinterProvider : public TVxPrinterProvider {
 public:
  std::vector<TVxPrinterEntry> EnumeratePrinters() override;
  std::string GetDefaultPrinterName() override;
  std::unique_ptr<TVxCustomPrinter> CreatePrinter(const std::string& Name,
                                                  const std::string& Port) override;
};

// Makes the system's printers the program's printers.
void InstallQtPrinters();
