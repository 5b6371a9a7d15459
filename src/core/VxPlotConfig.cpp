/*
 * Resets a plot configuration and carries it to and from two stored forms, a binary stream and the
 * attributes of an XML node. The stream holds no field names, so its writer and reader must keep
 * the same fields in the same order, while the XML is read by attribute name. Both loaders fill a
 * fresh record and assign it to the caller's as their last step. The stream loader throws on an
 * overlong printer name or an unknown picture format; the XML loader takes an unknown format as
 * pfBMP.
 */
#include "VxPlotConfig.h"

#include <algorithm>
#include <string_view>

#include "VxHeldValues.h"
#include "VxStrings.h"
#include "VxError.h"
#include "VxGeoText.h"
#include "VxNonFinite.h"
#include "VxNumbers.h"
#include "VxStreams.h"
#include "VxXml.h"

void InitPlotConfig(TVxPlotConfig& Config) { Config = TVxPlotConfig(); }

// Millimetres in one paper unit: a width of 10 on an inch sheet is 254 mm.
double PaperUnitMillimetres(const TVxPlotConfig& Config) {
  return Config.PaperUnits == puInches ? 25.4 : 1.0;
}

namespace {

// The picture format shares its four bytes with the inch mark: a sheet in
// millimetres writes the format alone, as ever.
constexpr int32_t InchSheetBit = 0x100;

// Both loaders pass the stored count through here, so 0 or a negative count becomes 1; the savers
// write the count as it stands. std::clamp needs VxMaxPlotCopies to be at least 1.
int32_t BoundCopies(int32_t Copies) { return std::clamp(Copies, 1, VxMaxPlotCopies); }

}  // namespace

void SavePlotConfigToStream(TStream& Stream, const TVxPlotConfig& Config) {
  StreamWriteString(Stream, Config.PrinterName);
  StreamWriteInteger(Stream, Config.PaperSize);
  StreamWriteInteger(Stream, Config.Orientation);
  StreamWriteInteger(Stream, Config.CopiesNumber);
  StreamWriteBoolean(Stream, Config.PlotToFile);
  // The loader splits this integer again by masking InchSheetBit, so no picture format may use
  // that bit itself. A format value of 1 would be stored as 0x101 for an inch sheet.
  StreamWriteInteger(Stream, static_cast<int32_t>(Config.FileFormat) |
                                 (Config.PaperUnits == puInches ? InchSheetBit : 0));
  StreamWriteDouble(Stream, Config.PlotWindow.X1);
  StreamWriteDouble(Stream, Config.PlotWindow.Y1);
  StreamWriteDouble(Stream, Config.PlotWindow.X2);
  StreamWriteDouble(Stream, Config.PlotWindow.Y2);
  StreamWriteBoolean(Stream, Config.ScaleLineweights);
  StreamWriteBoolean(Stream, Config.ForceColorBlock);
}

void LoadPlotConfigFromStream(TStream& Stream, TVxPlotConfig& Config) {
  // Read into a copy so that a failing stream leaves the caller's record whole.
  TVxPlotConfig C;
  // The name's length is checked before the name is read: no printer has
  // a name of kilobytes.
  const int64_t NameAt = Stream.Position();
  if (StreamReadInteger(Stream) > VxMaxPrinterNameBytes) throw EVxError("Stream read error");
  // The integer just read belongs to the string's own record, so the stream goes back for
  // StreamReadString to read it whole.
  Stream.SetPosition(NameAt);
  C.PrinterName = StreamReadString(Stream);
  C.PaperSize = StreamReadInteger(Stream);
  C.Orientation = StreamReadInteger(Stream);
  C.CopiesNumber = BoundCopies(StreamReadInteger(Stream));
  C.PlotToFile = StreamReadBoolean(Stream);
  const int32_t Stored = StreamReadInteger(Stream);
  const int32_t Format = Stored & ~InchSheetBit;
  // Tested with the inch bit already taken off, and before the cast, so that FileFormat holds one
  // of the two known formats.
  if (Format != pfBMP && Format != pfJPG) throw EVxError("Stream read error");
  C.FileFormat = static_cast<TVxPlotFileFormat>(Format);
  C.PaperUnits = (Stored & InchSheetBit) != 0 ? puInches : puMillimetres;
  C.PlotWindow.X1 = VxReadHeldDouble(Stream, C.PlotWindow.X1);
  C.PlotWindow.Y1 = VxReadHeldDouble(Stream, C.PlotWindow.Y1);
  C.PlotWindow.X2 = VxReadHeldDouble(Stream, C.PlotWindow.X2);
  C.PlotWindow.Y2 = VxReadHeldDouble(Stream, C.PlotWindow.Y2);
  C.ScaleLineweights = StreamReadBoolean(Stream);
  C.ForceColorBlock = StreamReadBoolean(Stream);
  Config = std::move(C);
}

namespace {

const char* BoolText(bool B) { return B ? "True" : "False"; }

// "True"/"False" in any letter case, or a number (0 is False); anything
// else is False.
bool ReadBool(const std::string& S) {
  const std::string T = vxtext::Trim(S);
  if (vxtext::SameText(T, "True")) return true;
  if (vxtext::SameText(T, "False")) return false;
  double V = 0;
  return TryStrToFloat(T, V) && V != 0;
}

}  // namespace

void SavePlotConfigToXml(TVxXmlNode* Node, const TVxPlotConfig& Config) {
  if (!Node) return;
  Node->SetName("PlotConfig");
  Node->SetAttribute("PrinterName", Config.PrinterName);
  Node->SetAttribute("PaperSize", IntToStr(Config.PaperSize));
  Node->SetAttribute("Orientation", IntToStr(Config.Orientation));
  Node->SetAttribute("CopiesNumber", IntToStr(Config.CopiesNumber));
  Node->SetAttribute("PlotToFile", BoolText(Config.PlotToFile));
  Node->SetAttribute("FileFormat", IntToStr(Config.FileFormat));
  const TRect2D& W = Config.PlotWindow;
  // Two corners joined by "~", the form LoadPlotConfigFromXml splits; a change here must be made
  // there too.
  Node->SetAttribute("PlotWindow",
                     Point2DToStr(TPoint2D{W.X1, W.Y1}) + "~" + Point2DToStr(TPoint2D{W.X2, W.Y2}));
  Node->SetAttribute("ScaleLineweights", BoolText(Config.ScaleLineweights));
  Node->SetAttribute("ForceColorBlock", BoolText(Config.ForceColorBlock));
  // Written for inches alone: the loader takes any text but "Inches" or "0" as millimetres.
  if (Config.PaperUnits == puInches) Node->SetAttribute("PaperUnits", "Inches");
}

void LoadPlotConfigFromXml(const TVxXmlNode* Node, TVxPlotConfig& Config) {
  TVxPlotConfig C;
  // Without a node the caller's record is reset to the defaults, not left as it was.
  if (!Node) {
    Config = std::move(C);
    return;
  }
  C.PrinterName = Node->GetAttribute("PrinterName");
  C.PaperSize = VxHeldIntAttr(Node, "PaperSize", 9);
  C.Orientation = VxHeldIntAttr(Node, "Orientation", 1);
  C.CopiesNumber = BoundCopies(VxHeldIntAttr(Node, "CopiesNumber", 1));
  C.PlotToFile = ReadBool(Node->GetAttribute("PlotToFile"));
  const int32_t Format = VxHeldIntAttr(Node, "FileFormat", pfBMP);
  C.FileFormat = Format == pfJPG ? pfJPG : pfBMP;

  // "(x1,y1)~(x2,y2)": the text before the first "~" is the first corner,
  // the rest the second; without "~" the whole text is the second corner.
  const std::string Window = Node->GetAttribute("PlotWindow");
  const size_t At = Window.find('~');
  const std::string_view Text(Window);
  // Both views point into Window, which must outlive them. For "(0,0)~(210,297)" At is 5, giving
  // "(0,0)" and "(210,297)".
  const std::string_view First = At == std::string::npos ? std::string_view() : Text.substr(0, At);
  const std::string_view Second = At == std::string::npos ? Text : Text.substr(At + 1);
  // A corner past the range is a new layout's.
  TVxReadContext* const Context = Node->ReadContext();
  // Each corner is parsed under its own try, so a value error in one puts only that corner back to
  // its default and the other is kept. Exceptions of other types leave the loader with Config
  // untouched.
  const auto Corner = [Context](std::string_view Text, const TPoint2D& Default) {
    try {
      return VxHeldPoint(Context, StrToPoint2D(Text), Default);
    } catch (const EVxValueError&) {
      VxNoteValuePastRange(Context);
      return Default;
    }
  };
  // C.PlotWindow still holds the defaults of a new record here; it is overwritten only once both
  // corners are known.
  const TPoint2D P1 = Corner(First, TPoint2D{C.PlotWindow.X1, C.PlotWindow.Y1});
  const TPoint2D P2 = Corner(Second, TPoint2D{C.PlotWindow.X2, C.PlotWindow.Y2});
  C.PlotWindow = TRect2D{P1.X, P1.Y, P2.X, P2.Y};

  C.ScaleLineweights = ReadBool(Node->GetAttribute("ScaleLineweights"));
  C.ForceColorBlock = ReadBool(Node->GetAttribute("ForceColorBlock"));
  const std::string Units = vxtext::Trim(Node->GetAttribute("PaperUnits"));
  // "0" is also read as inches, though the saver writes only the word.
  C.PaperUnits = vxtext::SameText(Units, "Inches") || Units == "0" ? puInches : puMillimetres;
  Config = std::move(C);
}
