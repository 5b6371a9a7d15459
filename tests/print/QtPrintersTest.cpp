/*
 * Checks the Qt side of printing: the integer codes for paper sources and duplex modes, the
 * rounding of device units to millimetres, a printer object whose name matches no installed
 * printer, and the provider that fills the program's printer list. The code and rounding tests are
 * plain calls without shared state. The provider test changes the program-wide provider and list,
 * so it removes the provider and frees the list at its end. What the machine offers varies, so
 * that test checks that the list agrees with itself and names no real printer.
 */
#include "VxQtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(QtPrintersTest, PaperSourceAndDuplexCodes) {
  const QPrinter::PaperSource Sources[] = {
      QPrinter::OnlyOne,     QPrinter::Lower,          QPrinter::Middle,        QPrinter::Manual,
      QPrinter::Envelope,    QPrinter::EnvelopeManual, QPrinter::Auto,          QPrinter::Tractor,
      QPrinter::SmallFormat, QPrinter::LargeFormat,    QPrinter::LargeCapacity, QPrinter::Cassette,
      QPrinter::FormSource};
  for (QPrinter::PaperSource S : Sources) {
    // CustomSource is not among Sources, so a conversion that answers true without writing Back
    // fails the comparison.
    QPrinter::PaperSource Back = QPrinter::CustomSource;
    ASSERT_TRUE(VxSourceOfBinCode(VxBinCodeOfSource(S), Back)) << S;
    EXPECT_EQ(Back, S);
  }
  EXPECT_EQ(VxBinCodeOfSource(QPrinter::Upper), 1);
  EXPECT_EQ(VxBinCodeOfSource(QPrinter::Auto), 7);
  EXPECT_EQ(VxBinCodeOfSource(QPrinter::Cassette), 14);
  EXPECT_EQ(VxBinCodeOfSource(QPrinter::CustomSource), -1);
  QPrinter::PaperSource Unused;
  EXPECT_FALSE(VxSourceOfBinCode(12, Unused));
  EXPECT_FALSE(VxSourceOfBinCode(-1, Unused));

  EXPECT_EQ(VxDuplexCodeOfMode(QPrinter::DuplexNone), 1);
  EXPECT_EQ(VxDuplexCodeOfMode(QPrinter::DuplexLongSide), 2);
  EXPECT_EQ(VxDuplexCodeOfMode(QPrinter::DuplexShortSide), 3);
  // DuplexAuto shares code 2 with DuplexLongSide, so a mode cannot always be recovered from its
  // code. The loop below therefore goes from code to mode and back.
  EXPECT_EQ(VxDuplexCodeOfMode(QPrinter::DuplexAuto), 2);
  for (int32_t Code : {1, 2, 3}) {
    QPrinter::DuplexMode Mode = QPrinter::DuplexAuto;
    ASSERT_TRUE(VxDuplexModeOfCode(Code, Mode));
    EXPECT_EQ(VxDuplexCodeOfMode(Mode), Code);
  }
  QPrinter::DuplexMode Mode;
  EXPECT_FALSE(VxDuplexModeOfCode(0, Mode));
  EXPECT_FALSE(VxDuplexModeOfCode(4, Mode));
}

TEST(QtPrintersTest, DeviceUnitsToWholeMillimetres) {
  // 4961 / 600 * 25.4 is about 210.02. The next case gives about 4.995, which truncation would
  // turn into 4.
  EXPECT_EQ(VxDeviceUnitsToMM(4961, 600), 210);
  EXPECT_EQ(VxDeviceUnitsToMM(118, 600), 5);
  // Halves go to the even neighbour: 25 and 35 units at 254 dpi are 2.5
  // and 3.5 mm.
  EXPECT_EQ(VxDeviceUnitsToMM(25, 254), 2);
  EXPECT_EQ(VxDeviceUnitsToMM(35, 254), 4);
  // A resolution of zero answers 0 instead of dividing by it.
  EXPECT_EQ(VxDeviceUnitsToMM(100, 0), 0);
}

TEST(QtPrintersTest, UnknownPrinterStaysUninitialised) {
  TVxQtPrinter P("Vexel test printer that is not installed", "");
  P.LoadCapabilities();
  EXPECT_FALSE(P.Initialized());
  EXPECT_EQ(P.Device(), nullptr);
  P.SetPaper(9, true, 0, 0);
  P.SetPrintSettings(256, false, 100, 50, 7, 0, 2);
  EXPECT_EQ(P.PaperSize(), -1);
  EXPECT_EQ(P.PaperWidth(), -1);
  EXPECT_EQ(P.PaperHeight(), -1);
  EXPECT_EQ(P.LeftMargin(), -1);
  EXPECT_EQ(P.Bin(), -1);
  // Though the sizes and the bin stay at -1, each list holds one entry.
  EXPECT_EQ(P.Papers(), (TVxCodeNames{{"Custom", 256}}));
  EXPECT_EQ(P.Bins(), (TVxCodeNames{{"Default", 7}}));

  P.BeginJob();
  EXPECT_FALSE(P.Printing());
  EXPECT_FALSE(P.Canvas()->HandleAllocated());
  // No job has begun, so these calls must pass without effect.
  P.BeginPage();
  P.EndPage();
  P.AbortJob();
  P.EndJob();
  EXPECT_FALSE(P.Printing());
}

TEST(QtPrintersTest, ProviderFillsTheProgramList) {
  InstallQtPrinters();
  ASSERT_NE(GetPrinterProvider(), nullptr);
  std::unique_ptr<TVxCustomPrinter> Made = GetPrinterProvider()->CreatePrinter("P", "Port");
  ASSERT_NE(dynamic_cast<TVxQtPrinter*>(Made.get()), nullptr);
  EXPECT_EQ(Made->Name(), "P");
  EXPECT_EQ(Made->Port(), "Port");

  // Whatever the machine offers, the list is consistent with it.
  TVxPrinters* L = GetPrinters();
  ASSERT_GE(L->PrinterCount(), 1);
  EXPECT_EQ(L->HasPrinters(), !L->Printers().empty());
  if (L->HasPrinters()) {
    EXPECT_EQ(static_cast<size_t>(L->PrinterCount()), L->Printers().size());
    ASSERT_NE(L->GetCurrentPrinter(), nullptr);
    const auto& Names = L->Printers();
    EXPECT_NE(std::find(Names.begin(), Names.end(), L->GetCurrentPrinter()->Name()), Names.end());
  } else {
    EXPECT_EQ(L->GetPrinter(0)->Name(), "Virtual Printer");
  }

  // Removing the provider brings back the virtual printer alone.
  SetPrinterProvider(nullptr);
  // The list is fetched again, so the checks do not depend on the earlier pointer outliving the
  // change of provider.
  L = GetPrinters();
  EXPECT_FALSE(L->HasPrinters());
  ASSERT_EQ(L->PrinterCount(), 1);
  EXPECT_EQ(L->GetPrinter(0)->Name(), "Virtual Printer");
  FreePrinters();
}

}  // namespace
