/*
 * Builds a paper layout with known plot settings, saves it and checks the saved form field by
 * field, once as a binary stream and once as XML, then loads it into a separate layout that has
 * the same owner. The binary reads must follow the order of writing, so a field added or moved in
 * the record shifts each read after it. The last test leaves layouts out and checks the limits
 * that loading puts on copy counts and printer names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VxDocument.h"
#include "VxError.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxPlotConfig.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

// Item 1 of a new document is its first paper layout. The paper size 8 and the name "P1" differ
// from the defaults 9 and "", so a setting lost on the way shows. The document keeps ownership, so
// Doc must outlive the returned pointer.
TVxLayout* PaperWithSettings(TVxDocument& Doc) {
  TVxLayout* Paper = Doc.Layouts()->GetItem(1);
  TVxPlotConfig C;
  C.PrinterName = "P1";
  C.PaperSize = 8;
  C.CopiesNumber = 3;
  C.PlotWindow = TRect2D{1, 2, 30, 40};
  Paper->SetPlotConfig(C);
  return Paper;
}

TEST(LayoutPaperRecord, BinaryRecordCarriesThePlotSettingsAfterTheColour) {
  TVxDocument Doc;
  TVxLayout* Paper = PaperWithSettings(Doc);
  TMemoryStream S;
  Paper->SaveToStream(S);
  S.SetPosition(0);
  EXPECT_EQ(StreamReadInteger(S), Paper->ID());
  EXPECT_TRUE(StreamReadBoolean(S));
  EXPECT_EQ(StreamReadString(S), Paper->Name());
  EXPECT_FALSE(StreamReadBoolean(S));  // paper
  EXPECT_EQ(StreamReadInteger(S), Paper->BackColor());
  TVxPlotConfig C;
  LoadPlotConfigFromStream(S, C);
  EXPECT_EQ(C.PrinterName, "P1");
  EXPECT_EQ(C.PaperSize, 8);
  EXPECT_EQ(C.CopiesNumber, 3);
  EXPECT_EQ(C.PlotWindow.Y2, 40);
  EXPECT_EQ(StreamReadDouble(S), Paper->PaperLimMin().X);
  EXPECT_EQ(StreamReadDouble(S), Paper->PaperLimMin().Y);
  EXPECT_EQ(StreamReadDouble(S), Paper->PaperLimMax().X);
  EXPECT_EQ(StreamReadDouble(S), Paper->PaperLimMax().Y);
  // The record ends with the viewport's.
  ASSERT_TRUE(Paper->HasViewPort());

  // Read back into a new layout of the same document.
  TVxLayout Copy;
  Copy.SetOwner(Doc.Layouts());
  S.SetPosition(0);
  Copy.LoadFromStream(S);
  // Ending exactly at the stream's end shows that the load also took in the viewport's part, with
  // nothing left over.
  EXPECT_EQ(S.Position(), S.Size());
  EXPECT_EQ(Copy.PlotConfig().PrinterName, "P1");
  EXPECT_EQ(Copy.PlotConfig().CopiesNumber, 3);
  EXPECT_FALSE(Copy.ModelType());
}

TEST(LayoutPaperRecord, XmlElementAttributesAndChildren) {
  TVxDocument Doc;
  TVxLayout* Paper = PaperWithSettings(Doc);
  TVxXmlNode Node;
  Paper->SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "Layout");
  const std::string Attrs = Node.Attributes();
  std::vector<size_t> At;
  // The space in " ID=" matters: a plain "ID=" would match the tail of "TypeID=" and give a wrong
  // position.
  for (const char* Name :
       {"TypeID=", "IsDocRegister=", " ID=", "Name=", "ModelType=\"False\"",
        "BackColor=", "PaperLimMin=", "PaperLimMax=", "HasEntities=", "HasViewPort=\"True\""}) {
    At.push_back(Attrs.find(Name));
    ASSERT_NE(At.back(), std::string::npos) << Name;
  }
  // Positions rise only if the attributes stand in the listed order, so this checks order as well
  // as presence.
  EXPECT_TRUE(std::is_sorted(At.begin(), At.end())) << Attrs;
  ASSERT_GE(Node.GetChildCount(), 2);
  EXPECT_EQ(Node.GetChild(0)->Name(), "PlotConfig");
  EXPECT_EQ(Node.GetChild(0)->GetAttribute("CopiesNumber"), "3");
  EXPECT_EQ(Node.GetChild(1)->Name(), "Axes");

  // Without "ModelType" and without a "PlotConfig" child: a model-type
  // layout with the default settings.
  TVxLayout Copy;
  Copy.SetOwner(Doc.Layouts());
  delete Node.GetChild(0);
  // This replaces the whole attribute text, so "BackColor" goes too and the colour is expected to
  // come back as 0.
  Node.SetAttributes("Name=\"x\"");
  Copy.LoadFromXml(&Node);
  EXPECT_TRUE(Copy.ModelType());
  EXPECT_EQ(Copy.PlotConfig().PrinterName, "");
  EXPECT_EQ(Copy.PlotConfig().PaperSize, 9);
  EXPECT_EQ(Copy.BackColor(), 0);
}

// Copy counts and printer names from a file are bounded.
TEST(LayoutPaperRecord, PlotSettingsFromAFileAreBounded) {
  // Stored is what is saved, Read what loading must give: 0 and -5 rise to 1, 250 passes
  // unchanged, 100000 is cut to the maximum.
  struct TCase {
    int32_t Stored, Read;
  } Cases[] = {{0, 1}, {-5, 1}, {1, 1}, {250, 250}, {100000, VxMaxPlotCopies}};
  for (const auto& C : Cases) {
    TVxPlotConfig In;
    In.CopiesNumber = C.Stored;
    TMemoryStream S;
    SavePlotConfigToStream(S, In);
    S.SetPosition(0);
    TVxPlotConfig Out;
    LoadPlotConfigFromStream(S, Out);
    EXPECT_EQ(Out.CopiesNumber, C.Read) << C.Stored;
    TVxXmlNode Node;
    SavePlotConfigToXml(&Node, In);
    LoadPlotConfigFromXml(&Node, Out);
    EXPECT_EQ(Out.CopiesNumber, C.Read) << C.Stored;
  }
  TVxPlotConfig Long;
  Long.PrinterName.assign(VxMaxPrinterNameBytes + 1, 'p');
  TMemoryStream S;
  SavePlotConfigToStream(S, Long);
  S.SetPosition(0);
  TVxPlotConfig Out;
  // A marker value: a load that touched the name before refusing the long one would lose it.
  Out.PrinterName = "kept";
  EXPECT_THROW(LoadPlotConfigFromStream(S, Out), EVxError);
  EXPECT_EQ(Out.PrinterName, "kept");
  // One byte less is exactly the limit, which is still accepted.
  Long.PrinterName.resize(VxMaxPrinterNameBytes);
  TMemoryStream Fits;
  SavePlotConfigToStream(Fits, Long);
  Fits.SetPosition(0);
  LoadPlotConfigFromStream(Fits, Out);
  EXPECT_EQ(Out.PrinterName.size(), static_cast<size_t>(VxMaxPrinterNameBytes));
}

}  // namespace
