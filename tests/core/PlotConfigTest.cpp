/*
 * Checks that plot settings come back unchanged from a binary stream and from XML attributes, and
 * what the loaders do with damaged or missing input. Sample() supplies the settings, a test saves
 * them or builds the input by hand, and ExpectSame compares the loaded result field by field. The
 * two loaders differ on bad input: the binary one throws on a short stream or an unknown format,
 * while the XML one falls back to defaults and throws for a window coordinate that is not a
 * number. Stream tests set the position back to 0 before loading, since writing leaves it at the
 * end.
 */
#include "VxPlotConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "VxError.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first whatever the host's byte order, so 8 becomes 08 00 00 00. The cast to
// unsigned keeps the shifts free of sign bits.
void Put32(Bytes& B, int32_t V) {
  const auto U = static_cast<uint32_t>(V);
  for (int I = 0; I < 4; ++I) B.push_back(static_cast<uint8_t>(U >> (8 * I)));
}

// The bits are copied with memcpy because reading a double through an integer pointer is
// undefined. -1.5 is 0xBFF8000000000000, so it is stored as six zero bytes, then F8 and BF.
void PutDouble(Bytes& B, double V) {
  uint64_t U = 0;
  std::memcpy(&U, &V, 8);
  for (int I = 0; I < 8; ++I) B.push_back(static_cast<uint8_t>(U >> (8 * I)));
}

Bytes Content(TMemoryStream& S) { return Bytes(S.Memory(), S.Memory() + S.Size()); }

// The three characters of the name take six bytes in code page 936 but nine in UTF-8, so a skipped
// conversion changes the length of the stream. PaperUnits is not set here and keeps the value a
// new TVxPlotConfig has.
TVxPlotConfig Sample() {
  TVxPlotConfig C;
  C.PrinterName = "打印机";
  C.PaperSize = 8;
  C.Orientation = 0;
  C.CopiesNumber = 3;
  C.PlotToFile = true;
  C.FileFormat = pfJPG;
  C.PlotWindow = TRect2D{-1.5, 2, 300.125, -0.001};
  C.ScaleLineweights = true;
  C.ForceColorBlock = false;
  return C;
}

// EXPECT rather than ASSERT lets one run report every field that differs. Coordinates are compared
// exactly, with no tolerance. A field added to TVxPlotConfig needs a line here, or its loss in a
// round trip goes unnoticed.
void ExpectSame(const TVxPlotConfig& A, const TVxPlotConfig& B) {
  EXPECT_EQ(A.PrinterName, B.PrinterName);
  EXPECT_EQ(A.PaperSize, B.PaperSize);
  EXPECT_EQ(A.Orientation, B.Orientation);
  EXPECT_EQ(A.CopiesNumber, B.CopiesNumber);
  EXPECT_EQ(A.PlotToFile, B.PlotToFile);
  EXPECT_EQ(A.FileFormat, B.FileFormat);
  EXPECT_EQ(A.PlotWindow.X1, B.PlotWindow.X1);
  EXPECT_EQ(A.PlotWindow.Y1, B.PlotWindow.Y1);
  EXPECT_EQ(A.PlotWindow.X2, B.PlotWindow.X2);
  EXPECT_EQ(A.PlotWindow.Y2, B.PlotWindow.Y2);
  EXPECT_EQ(A.ScaleLineweights, B.ScaleLineweights);
  EXPECT_EQ(A.ForceColorBlock, B.ForceColorBlock);
  EXPECT_EQ(A.PaperUnits, B.PaperUnits);
}

TEST(PlotConfigTest, InitGivesTheDefaults) {
  // Starting from the sample shows that the defaults are written over old values: a skipped
  // PaperSize would still read 8, not 9.
  TVxPlotConfig C = Sample();
  InitPlotConfig(C);
  EXPECT_EQ(C.PrinterName, "");
  EXPECT_EQ(C.PaperSize, 9);
  EXPECT_EQ(C.Orientation, 1);
  EXPECT_EQ(C.CopiesNumber, 1);
  EXPECT_FALSE(C.PlotToFile);
  EXPECT_EQ(C.FileFormat, pfBMP);
  EXPECT_EQ(C.PlotWindow.X1, 0);
  EXPECT_EQ(C.PlotWindow.Y1, 0);
  EXPECT_EQ(C.PlotWindow.X2, 0);
  EXPECT_EQ(C.PlotWindow.Y2, 0);
  EXPECT_FALSE(C.ScaleLineweights);
  EXPECT_FALSE(C.ForceColorBlock);
}

TEST(PlotConfigTest, BinaryFormIsByteExact) {
  const TVxPlotConfig C = Sample();
  TMemoryStream S;
  SavePlotConfigToStream(S, C);

  Bytes Want;
  Put32(Want, 6);  // the name in code page 936
  for (uint8_t B : {0xB4, 0xF2, 0xD3, 0xA1, 0xBB, 0xFA}) Want.push_back(B);
  Put32(Want, 8);
  Put32(Want, 0);
  Put32(Want, 3);
  Want.push_back(1);
  Put32(Want, 1);  // the one-byte format widened to four
  PutDouble(Want, -1.5);
  PutDouble(Want, 2);
  PutDouble(Want, 300.125);
  PutDouble(Want, -0.001);
  Want.push_back(1);
  Want.push_back(0);
  // The fixed part is 4 bytes of name length, 12 for three integers, 1 flag, 4 for the format, 32
  // for four doubles and 2 flags, 55 in all. The name adds 6.
  EXPECT_EQ(Want.size(), 55u + 6u);
  EXPECT_EQ(Content(S), Want);

  S.SetPosition(0);
  TVxPlotConfig R;
  LoadPlotConfigFromStream(S, R);
  ExpectSame(R, C);
  // The reader must stop exactly where the writer did, or data stored after the settings would be
  // read from the wrong place.
  EXPECT_EQ(S.Position(), S.Size());
}

TEST(PlotConfigTest, BinaryReaderRefusesShortStreamsAndUnknownFormats) {
  const TVxPlotConfig C = Sample();
  TMemoryStream Full;
  SavePlotConfigToStream(Full, C);
  const Bytes All = Content(Full);

  // Every truncation fails and leaves the target as it was.
  for (size_t Len = 0; Len < All.size(); Len += 7) {
    TMemoryStream S;
    // The full form has 61 bytes, so the lengths run 0, 7, 14 up to 56. They cut inside the name
    // (7), the first double (28) and the last one (56), among other places.
    S.WriteBuffer(All.data(), static_cast<int64_t>(Len));
    S.SetPosition(0);
    TVxPlotConfig R;
    // The name comes first in the stream, so a loader filling the target directly would have
    // replaced "kept" before a later field ran out of bytes.
    R.PrinterName = "kept";
    EXPECT_THROW(LoadPlotConfigFromStream(S, R), EVxError) << Len;
    EXPECT_EQ(R.PrinterName, "kept");
  }

  // A file format outside BMP and JPG.
  Bytes Bad = All;
  // Offset 23, the low byte of the format: it follows the name length, the six name bytes, three
  // integers and the PlotToFile flag.
  const size_t FormatAt = 4 + 6 + 12 + 1;
  Bad[FormatAt] = 2;
  TMemoryStream S;
  S.WriteBuffer(Bad.data(), static_cast<int64_t>(Bad.size()));
  S.SetPosition(0);
  TVxPlotConfig R;
  EXPECT_THROW(LoadPlotConfigFromStream(S, R), EVxError);
}

// A sheet in inches marks the format's four bytes (bit 8) and the XML
// element ("PaperUnits"); a sheet in millimetres writes them as ever.  Both
// forms read the unit back, and other bits stay refused.
TEST(PlotConfigTest, InchSheetsKeepTheirUnitInBothForms) {
  for (const TVxPaperUnits Units : {puMillimetres, puInches}) {
    for (const TVxPlotFileFormat Format : {pfBMP, pfJPG}) {
      SCOPED_TRACE(std::to_string(Units) + " " + std::to_string(Format));
      TVxPlotConfig C = Sample();
      C.PaperUnits = Units;
      C.FileFormat = Format;
      EXPECT_DOUBLE_EQ(PaperUnitMillimetres(C), Units == puInches ? 25.4 : 1.0);
      TMemoryStream S;
      SavePlotConfigToStream(S, C);
      const Bytes All = Content(S);
      // The low byte holds the format and the next one the unit mark, so a JPG plot in inches is
      // stored as 01 01 00 00, the value 0x101.
      const size_t FormatAt = 4 + 6 + 12 + 1;
      EXPECT_EQ(All[FormatAt], Format);
      EXPECT_EQ(All[FormatAt + 1], Units == puInches ? 1 : 0);
      S.SetPosition(0);
      TVxPlotConfig R;
      LoadPlotConfigFromStream(S, R);
      ExpectSame(R, C);

      TVxXmlNode Node;
      SavePlotConfigToXml(&Node, C);
      EXPECT_EQ(Node.HasAttribute("PaperUnits"), Units == puInches);
      TVxPlotConfig X;
      LoadPlotConfigFromXml(&Node, X);
      ExpectSame(X, C);
    }
  }
  TVxPlotConfig C = Sample();
  TMemoryStream Full;
  SavePlotConfigToStream(Full, C);
  Bytes Bad = Content(Full);
  // Sets bit 9, giving 0x201 with the sample's JPG format; only bit 8 is a known mark.
  Bad[4 + 6 + 12 + 1 + 1] = 2;
  TMemoryStream S;
  S.WriteBuffer(Bad.data(), static_cast<int64_t>(Bad.size()));
  S.SetPosition(0);
  TVxPlotConfig R;
  EXPECT_THROW(LoadPlotConfigFromStream(S, R), EVxError);
  // "0", the DXF number for inches, reads as inches too.
  TVxXmlNode Node;
  SavePlotConfigToXml(&Node, C);
  Node.SetAttribute("PaperUnits", "0");
  LoadPlotConfigFromXml(&Node, R);
  EXPECT_EQ(R.PaperUnits, puInches);
}

TEST(PlotConfigTest, XmlAttributesInOrder) {
  TVxXmlNode Node;
  TVxPlotConfig C = Sample();
  // The quotes must be escaped in the attribute text, as &#34;, and come back as plain quotes in
  // the load below.
  C.PrinterName = "HP \"Laser\"";
  SavePlotConfigToXml(&Node, C);
  EXPECT_EQ(Node.Name(), "PlotConfig");
  EXPECT_EQ(Node.Attributes(),
            "PrinterName=\"HP &#34;Laser&#34;\" PaperSize=\"8\" Orientation=\"0\" "
            "CopiesNumber=\"3\" PlotToFile=\"True\" FileFormat=\"1\" "
            "PlotWindow=\"(-1.5,2)~(300.125,-0.001)\" ScaleLineweights=\"True\" "
            "ForceColorBlock=\"False\"");

  TVxPlotConfig R;
  LoadPlotConfigFromXml(&Node, R);
  ExpectSame(R, C);
}

TEST(PlotConfigTest, XmlDefaultsForMissingElementAndAttributes) {
  TVxPlotConfig Defaults;
  InitPlotConfig(Defaults);

  TVxPlotConfig R = Sample();
  // A null node stands for a missing element and must overwrite the sample with defaults, just as
  // a node without attributes does below.
  LoadPlotConfigFromXml(nullptr, R);
  ExpectSame(R, Defaults);

  TVxXmlNode Empty;
  Empty.SetName("PlotConfig");
  R = Sample();
  LoadPlotConfigFromXml(&Empty, R);
  ExpectSame(R, Defaults);
}

TEST(PlotConfigTest, XmlReaderFallbacks) {
  // Each row sets one attribute on an empty node and checks all three fields, so a bad value must
  // not disturb its neighbours. "1.5" is no integer and leaves Orientation at 1; PlotToFile takes
  // "true" in any case or a nonzero number, so "-2.5" is true and "yes" is not.
  struct Case {
    const char* Attr;
    const char* Text;
    int32_t Orientation;
    bool PlotToFile;
    int32_t Format;
  };
  const Case Cases[] = {
      {"Orientation", "x", 1, false, 0},   {"Orientation", "0", 0, false, 0},
      {"Orientation", "1.5", 1, false, 0}, {"PlotToFile", "1", 1, true, 0},
      {"PlotToFile", "tRUE", 1, true, 0},  {"PlotToFile", "yes", 1, false, 0},
      {"PlotToFile", "0", 1, false, 0},    {"PlotToFile", "-2.5", 1, true, 0},
      {"FileFormat", "1", 1, false, 1},    {"FileFormat", "7", 1, false, 0},
      {"FileFormat", "JPG", 1, false, 0},
  };
  for (const Case& K : Cases) {
    TVxXmlNode Node;
    Node.SetAttribute(K.Attr, K.Text);
    TVxPlotConfig R;
    LoadPlotConfigFromXml(&Node, R);
    EXPECT_EQ(R.Orientation, K.Orientation) << K.Attr << "=" << K.Text;
    EXPECT_EQ(R.PlotToFile, K.PlotToFile) << K.Attr << "=" << K.Text;
    EXPECT_EQ(R.FileFormat, K.Format) << K.Attr << "=" << K.Text;
  }
}

TEST(PlotConfigTest, XmlPlotWindowText) {
  TVxXmlNode Node;
  // A lone point without "~" is taken as the second corner, and the first becomes (0,0).
  Node.SetAttribute("PlotWindow", "(1,2)");
  TVxPlotConfig R;
  LoadPlotConfigFromXml(&Node, R);
  EXPECT_EQ(R.PlotWindow.X1, 0);
  EXPECT_EQ(R.PlotWindow.Y1, 0);
  EXPECT_EQ(R.PlotWindow.X2, 1);
  EXPECT_EQ(R.PlotWindow.Y2, 2);

  // With the "~" present the point is the first corner, and the empty second one becomes (0,0).
  // Spaces around the numbers and brackets are skipped.
  Node.SetAttribute("PlotWindow", " ( 3 , -4 ) ~ ");
  LoadPlotConfigFromXml(&Node, R);
  EXPECT_EQ(R.PlotWindow.X1, 3);
  EXPECT_EQ(R.PlotWindow.Y1, -4);
  EXPECT_EQ(R.PlotWindow.X2, 0);
  EXPECT_EQ(R.PlotWindow.Y2, 0);

  // A number that does not convert stops the load; the target is kept.
  Node.SetAttribute("PlotWindow", "(a,2)~(3,4)");
  R = Sample();
  try {
    LoadPlotConfigFromXml(&Node, R);
    // Without this line a load that did not throw would leave the try block quietly and pass.
    FAIL() << "no error";
  } catch (const EVxError& E) {
    EXPECT_STREQ(E.what(), "'a' is not a valid floating point value");
  }
  // The node has no PaperSize, so a loader that put defaults into the target before parsing the
  // window would leave 9 here.
  EXPECT_EQ(R.PaperSize, 8);
}

}  // namespace
