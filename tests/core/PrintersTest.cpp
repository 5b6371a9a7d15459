/*
 * Tests the paper table, the virtual printer with its PDF jobs, and the list that offers a
 * provider's printers or, failing those, the virtual one. Papers are known by code, and a
 * printer's own paper list puts "Custom" (256) ahead of the table rows, so positions in the two
 * differ by one. A job runs from BeginJob through pairs of BeginPage and EndPage to EndJob or
 * AbortJob, with paper and file name set beforehand. The list tests fill a TFakeProvider before
 * building a TVxPrinters from it, so they need no installed printer.
 */
#include "VxPrinters.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Paper table

TEST(PrintersTest, PaperSizeByCode) {
  double W = -1, H = -1;
  EXPECT_TRUE(GetPaperSize(9, W, H));
  EXPECT_EQ(W, 210);
  EXPECT_EQ(H, 297);
  // Rows kept as stored, landscape ones included.
  EXPECT_TRUE(GetPaperSize(4, W, H));
  EXPECT_EQ(W, 431.8);
  EXPECT_EQ(H, 279.4);
  EXPECT_TRUE(GetPaperSize(35, W, H));
  EXPECT_EQ(W, 176);
  EXPECT_EQ(H, 125);
  // Only the low 16 bits of a code count.
  EXPECT_TRUE(GetPaperSize(0x10000 + 66, W, H));
  // 0x10000 + 66 is 0x10042; its low 16 bits are 0x42, or 66.
  EXPECT_EQ(W, 420);
  EXPECT_EQ(H, 594);

  for (int32_t Code : {0, 48, 49, 69, 256, -1}) {
    // -7 is no paper size, so finding it again shows that a failed lookup leaves both outputs
    // alone. 48 and 49 fall in the gap of the table, 69 lies past its end, and -1 has 65535 in its
    // low 16 bits.
    W = H = -7;
    EXPECT_FALSE(GetPaperSize(Code, W, H)) << Code;
    EXPECT_EQ(W, -7);
    EXPECT_EQ(H, -7);
  }
}

TEST(PrintersTest, PaperNamesAndCodes) {
  // The old entry must disappear: the names replace what the vector held. The 66 rows are 47 for
  // codes 1 to 47 and 19 for codes 50 to 68.
  std::vector<std::string> Names{"stale"};
  GetPaperNames(Names);
  ASSERT_EQ(Names.size(), 66u);
  EXPECT_EQ(Names[0], "Letter");
  EXPECT_EQ(Names[8], "A4");
  EXPECT_EQ(Names[46], "Envelope Invite");
  EXPECT_EQ(Names[47], "Letter Extra");
  EXPECT_EQ(Names[65], "A3 Extra Transverse");

  EXPECT_EQ(GetPaperCode(-1), -1);
  EXPECT_EQ(GetPaperCode(66), -1);
  EXPECT_EQ(GetPaperCode(0), 1);
  EXPECT_EQ(GetPaperCode(46), 47);
  EXPECT_EQ(GetPaperCode(47), 50);
  EXPECT_EQ(GetPaperCode(65), 68);
  // Codes 1 to 47 and 50 to 68, in order.
  for (int32_t I = 0; I < VxPaperCount; ++I)
    EXPECT_EQ(GetPaperCode(I), I < 47 ? I + 1 : I + 3) << I;
}

// ---------------------------------------------------------------------------
// The virtual printer

TEST(PrintersTest, VirtualPrinterCapabilities) {
  // Before LoadCapabilities the printer has only its "Custom" paper and "Default" bin, and -1
  // marks a resolution not yet known.
  TVxVirtualPrinter P;
  EXPECT_EQ(P.Name(), "Virtual Printer");
  EXPECT_EQ(P.DPI(), (TPoint{-1, -1}));
  EXPECT_EQ(P.Papers(), (TVxCodeNames{{"Custom", 256}}));
  EXPECT_EQ(P.Bins(), (TVxCodeNames{{"Default", 7}}));
  EXPECT_FALSE(P.Initialized());
  EXPECT_EQ(P.Canvas()->Printer(), &P);

  P.LoadCapabilities();
  // A second load that appended the table again would give 133 papers instead of 1 + 66 = 67.
  P.LoadCapabilities();  // once only
  EXPECT_TRUE(P.Initialized());
  EXPECT_EQ(P.DPI(), (TPoint{600, 600}));
  EXPECT_EQ(P.DefPaper(), 9);
  EXPECT_FALSE(P.DefOrientation());
  EXPECT_EQ(P.DefPaperWidth(), 210);
  EXPECT_EQ(P.DefPaperHeight(), 297);
  ASSERT_EQ(P.Papers().size(), 67u);
  EXPECT_EQ(P.Papers()[1], (TVxCodeName{"Letter", 1}));
  EXPECT_EQ(P.Papers()[66], (TVxCodeName{"A3 Extra Transverse", 68}));
  // The current paper stays unset until chosen.
  EXPECT_EQ(P.PaperSize(), -1);
  EXPECT_EQ(P.PaperWidth(), -1);
  EXPECT_EQ(P.LeftMargin(), -1);

  // With "Custom" at 0, codes 1 to 47 sit at the index equal to their code. Past the gap the index
  // is the code less 2: 68 is at 66.
  EXPECT_EQ(P.IndexOfPaper(9), 9);
  EXPECT_EQ(P.IndexOfPaper(256), 0);
  EXPECT_EQ(P.IndexOfPaper(48), -1);
  EXPECT_EQ(P.GetPaperCodeByName("a4"), 9);
  EXPECT_EQ(P.GetPaperCodeByName("B4 (iso)"), 42);
  // An unknown name gives the custom code 256, whereas IndexOfPaper answers a miss with -1.
  EXPECT_EQ(P.GetPaperCodeByName("Nope"), 256);
}

TEST(PrintersTest, VirtualPrinterSetPaper) {
  struct Case {
    int32_t Code;
    bool Landscape;
    double W, H;
    int32_t WantCode;
    double WantW, WantH;
  };
  const Case Cases[] = {
      {9, true, 0, 0, 9, 297, 210},        {9, false, 0, 0, 9, 210, 297},
      {300, false, 100, 50, 256, 100, 50}, {256, true, 100, 50, 256, 100, 50},
      {4, false, 1, 1, 4, 431.8, 279.4},   {0x10000 + 8, true, 0, 0, 8, 420, 297},
  };
  for (const Case& K : Cases) {
    TVxVirtualPrinter P;
    P.LoadCapabilities();
    // A code in the table takes its size from there and ignores W and H, so code 4 with 1 x 1
    // gives 431.8 x 279.4. Landscape swaps A4 to 297 x 210. Code 300 is not in the table and turns
    // into 256 with the size passed in.
    P.SetPaper(K.Code, K.Landscape, K.W, K.H);
    EXPECT_EQ(P.PaperSize(), K.WantCode) << K.Code;
    EXPECT_EQ(P.PaperWidth(), K.WantW) << K.Code;
    EXPECT_EQ(P.PaperHeight(), K.WantH) << K.Code;
    EXPECT_EQ(P.Orientation(), K.Landscape) << K.Code;
    // Margins read -1 until a paper is set, then 5 on each side.
    EXPECT_EQ(P.LeftMargin(), 5);
    EXPECT_EQ(P.TopMargin(), 5);
    EXPECT_EQ(P.RightMargin(), 5);
    EXPECT_EQ(P.BottomMargin(), 5);
  }

  TVxVirtualPrinter P;
  // Works without LoadCapabilities: the width for code 11 still comes from the paper table. The
  // bin is kept, but Duplex stays -1 whatever is passed.
  P.SetPrintSettings(11, false, 0, 0, 3, 2, 4);
  EXPECT_EQ(P.PaperSize(), 11);
  EXPECT_EQ(P.PaperWidth(), 148);
  EXPECT_EQ(P.Bin(), 3);
  EXPECT_EQ(P.Duplex(), -1);
}

TEST(PrintersTest, JobBinAndDuplex) {
  // Argument, chosen in the settings dialog, printer default -> sent.
  const int32_t Bins[][4] = {{2, -1, 15, 2}, {7, -1, 15, 15}, {2, 4, 15, 4}, {5, 7, 15, 15}};
  // A dialog choice other than -1 replaces the argument. If the result is 7, the "Default" bin,
  // the printer's own default is sent, so {5, 7, 15} gives 15.
  for (const auto& B : Bins) EXPECT_EQ(VxResolvePrintBin(B[0], B[1], B[2]), B[3]);
  const int32_t Duplexes[][4] = {{3, -1, 2, 1}, {0, -1, 2, 2}, {1, -1, 1, 2},
                                 {2, -1, 1, 3}, {1, 3, 1, 3},  {0, 1, 3, 1}};
  // The argument and the value sent are numbered differently: 1, 2 and 3 are sent as 2, 3 and 1,
  // and 0 takes the printer's default. A dialog choice is already in the sent numbering and passes
  // unchanged.
  for (const auto& D : Duplexes) EXPECT_EQ(VxResolvePrintDuplex(D[0], D[1], D[2]), D[3]);
}

TEST(PrintersTest, VirtualPrinterWritesPdfJobs) {
  // Removes the folder and the PDF when it goes out of scope. It is declared first, so the printer
  // and the open file are destroyed before it.
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const std::string File = Dir.filePath("job.pdf").toStdString();

  TVxVirtualPrinter P;
  P.LoadCapabilities();
  P.SetPaper(9, true, 0, 0);
  P.SetFileName(File);
  P.BeginJob();
  EXPECT_TRUE(P.Printing());
  ASSERT_TRUE(P.Canvas()->HandleAllocated());
  for (int Page = 0; Page < 2; ++Page) {
    P.BeginPage();
    P.Canvas()->MoveTo(0, 0);
    P.Canvas()->LineTo(1000, 1000);
    P.EndPage();
  }
  P.EndJob();
  EXPECT_FALSE(P.Printing());
  // The canvas has a handle only while the job runs; EndJob takes it away again.
  EXPECT_FALSE(P.Canvas()->HandleAllocated());

  QFile F(QString::fromStdString(File));
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  const QByteArray Data = F.readAll();
  EXPECT_TRUE(Data.startsWith("%PDF"));
  // The PDF page tree stores its number of pages as /Count, here one for each pass of the loop.
  EXPECT_TRUE(Data.contains("/Count 2"));
  // 297 mm / 25.4 * 72 is 841.9 points, rounded to 842. A portrait page would begin with the width
  // of 210 mm, about 595.
  EXPECT_TRUE(Data.contains("/MediaBox [0 0 842")) << "A4 landscape in points";

  // Without a file name the job goes nowhere.
  TVxVirtualPrinter Q;
  Q.LoadCapabilities();
  Q.BeginJob();
  EXPECT_TRUE(Q.Printing());
  // The job counts as printing although the canvas has no handle, so the drawing calls below must
  // cope with that.
  EXPECT_FALSE(Q.Canvas()->HandleAllocated());
  Q.BeginPage();
  Q.Canvas()->LineTo(5, 5);
  Q.EndPage();
  Q.AbortJob();
  EXPECT_FALSE(Q.Printing());
}

// ---------------------------------------------------------------------------
// Printer list

TEST(PrintersTest, ListWithoutPrintersHoldsTheVirtualPrinter) {
  TVxPrinters L;
  // HasPrinters and Printers() leave the virtual printer out, while PrinterCount and GetPrinter
  // include it. Code that walks the list by index must use PrinterCount.
  EXPECT_FALSE(L.HasPrinters());
  EXPECT_TRUE(L.Printers().empty());
  ASSERT_EQ(L.PrinterCount(), 1);
  EXPECT_EQ(L.PrinterIndex(), 0);
  EXPECT_EQ(L.IndexOfPrinter("virtual printer"), 0);
  EXPECT_EQ(L.IndexOfPrinter("HP"), -1);
  EXPECT_EQ(L.GetPrinter(-1), nullptr);
  EXPECT_EQ(L.GetPrinter(1), nullptr);
  TVxCustomPrinter* P = L.GetCurrentPrinter();
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->Name(), "Virtual Printer");
  EXPECT_TRUE(P->Initialized());

  L.SetPrinterIndex(-1);  // no default printer
  EXPECT_EQ(L.PrinterIndex(), -1);
  EXPECT_EQ(L.GetCurrentPrinter(), nullptr);
  L.SetPrinterIndex(3);  // outside the list
  EXPECT_EQ(L.PrinterIndex(), -1);
  L.SetPrinterIndex(0);
  // Selecting the printer again returns the same object, so the list keeps it while nothing is
  // selected.
  EXPECT_EQ(L.GetCurrentPrinter(), P);
}

TEST(PrintersTest, ProgramListWithoutProviderIsTheVirtualPrinter) {
  // The expectations below hold only with no provider registered, so a test that sets one must
  // take it away again.
  ASSERT_EQ(GetPrinterProvider(), nullptr);
  TVxPrinters* L = GetPrinters();
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(GetPrinters(), L);
  EXPECT_FALSE(L->HasPrinters());
  EXPECT_EQ(L->IndexOfPrinter("VIRTUAL PRINTER"), 0);
}

// Counts the calls instead of querying a device, which shows which printers the list has loaded.
class TFakePrinter : public TVxCustomPrinter {
 public:
  using TVxCustomPrinter::TVxCustomPrinter;
  void LoadCapabilities() override { ++Loads; }
  int Loads = 0;
};

// Entries and Default can be changed between lists. The name "Broken" yields a null printer, which
// the list must leave out.
class TFakeProvider : public TVxPrinterProvider {
 public:
  std::vector<TVxPrinterEntry> Entries;
  std::string Default;
  std::vector<TVxPrinterEntry> EnumeratePrinters() override { return Entries; }
  std::string GetDefaultPrinterName() override { return Default; }
  std::unique_ptr<TVxCustomPrinter> CreatePrinter(const std::string& Name,
                                                  const std::string& Port) override {
    if (Name == "Broken") return nullptr;
    return std::make_unique<TFakePrinter>(Name, Port);
  }
};

TEST(PrintersTest, ListFromProvider) {
  TFakeProvider Pv;
  // Ports are split at commas, one list entry for each: Beta gives two. Gamma's "a,,b," gives "a",
  // an empty port and "b", so an empty part in the middle counts but the one after the last comma
  // does not.
  Pv.Entries = {{"Alpha", ""}, {"Broken", ""}, {"Beta", "LPT1:,COM1:"}, {"Gamma", "a,,b,"}};
  Pv.Default = "beta";
  TVxPrinters L(&Pv);
  EXPECT_TRUE(L.HasPrinters());
  EXPECT_EQ(L.Printers(),
            (std::vector<std::string>{"Alpha", "Beta", "Beta", "Gamma", "Gamma", "Gamma"}));
  std::vector<std::string> Ports;
  for (int32_t I = 0; I < L.PrinterCount(); ++I) Ports.push_back(L.GetPrinter(I)->Port());
  EXPECT_EQ(Ports, (std::vector<std::string>{"", "LPT1:", "COM1:", "a", "", "b"}));
  // The default printer is current (its first port) and has loaded.
  EXPECT_EQ(L.PrinterIndex(), 1);
  EXPECT_EQ(L.IndexOfPrinter("BETA"), 1);
  // Only the current printer is loaded while the list is built. The cast holds because the
  // provider creates nothing but TFakePrinter objects.
  EXPECT_EQ(static_cast<TFakePrinter*>(L.GetPrinter(1))->Loads, 1);
  EXPECT_EQ(static_cast<TFakePrinter*>(L.GetPrinter(0))->Loads, 0);
  EXPECT_EQ(L.IndexOfPrinter("Virtual Printer"), -1);

  // No default, or one that is not listed: the first printer.
  for (const char* Default : {"", "Elsewhere"}) {
    Pv.Default = Default;
    // A new list is built for each default, and the first printer must be chosen without an error.
    TVxPrinters M(&Pv);
    EXPECT_EQ(M.PrinterIndex(), 0) << Default;
  }

  // A provider that lists nothing leaves the virtual printer.
  Pv.Entries.clear();
  TVxPrinters Empty(&Pv);
  EXPECT_FALSE(Empty.HasPrinters());
  ASSERT_EQ(Empty.PrinterCount(), 1);
  EXPECT_EQ(Empty.GetPrinter(0)->Name(), "Virtual Printer");
}

TEST(PrintersTest, NonAsciiNamesCompareWithoutCase) {
  TFakeProvider Pv;
  Pv.Entries = {{"Ärger Drucker", ""}, {"打印机", ""}};
  TVxPrinters L(&Pv);
  // The two spellings differ in a letter outside ASCII, so folding only A to Z would miss the
  // match.
  EXPECT_EQ(L.IndexOfPrinter("ärger drucker"), 0);
  EXPECT_EQ(L.IndexOfPrinter("打印机"), 1);
}

}  // namespace
