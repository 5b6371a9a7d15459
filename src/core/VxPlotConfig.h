// The plot settings of one layout: printer, paper, orientation, copies,
// output to a picture file, the window of the drawing to plot and two
// rendering switches.  Every layout keeps one and stores it inside its own
// binary record and as its child element "PlotConfig"; the plot dialog edits
// a copy and the plot driver prints or exports with it.
//
// Binary form (shared stream form, little-endian), 55 bytes plus the length
// of the printer name:
//   PrinterName       string (4-byte length, then the bytes)
//   PaperSize         4-byte signed integer
//   Orientation       4-byte signed integer
//   CopiesNumber      4-byte signed integer
//   PlotToFile        1 byte
//   FileFormat        4-byte signed integer: the low byte 0 BMP, 1 JPG;
//                     bit 8 set for a sheet measured in inches
//   PlotWindow        four 8-byte reals: X1, Y1, X2, Y2
//   ScaleLineweights  1 byte
//   ForceColorBlock   1 byte
//
// XML form: element "PlotConfig" with the attributes "PrinterName",
// "PaperSize", "Orientation", "CopiesNumber", "PlotToFile", "FileFormat",
// "PlotWindow" ("(x1,y1)~(x2,y2)"), "ScaleLineweights" and
// "ForceColorBlock", in this order; then "PaperUnits" ("Inches") for a
// sheet measured in inches only.
#pragma once

#include <cstdint>
#include <string>

#include "VxGeoBase.h"

class TStream;
class TVxXmlNode;

// Picture format of an export.
enum TVxPlotFileFormat : uint8_t { pfBMP = 0, pfJPG = 1 };

// What the layout's sheet, its viewport and what lies on it are measured
// in (the numbers of a DXF layout's plot paper units).
enum TVxPaperUnits : uint8_t { puInches = 0, puMillimetres = 1 };

struct TVxPlotConfig {
  // Printer as listed by TVxPrinters; empty = the current printer.
  std::string PrinterName;
  // Windows paper code (the standard table's code or a printer's own; 256 =
  // custom size).  Consumers read its low 16 bits.
  int32_t PaperSize = 9;
  // 0 portrait, 1 landscape; any non-zero value is taken as landscape.
  int32_t Orientation = 1;
  // At least 1 (the plot dialog keeps it so).
  int32_t CopiesNumber = 1;
  bool PlotToFile = false;
  TVxPlotFileFormat FileFormat = pfBMP;
  // Window of the drawing to plot, in drawing units: (X1, Y1) first corner,
  // (X2, Y2) second corner.  Used only when IsValidRect; all zero = none.
  TRect2D PlotWindow;
  // Line-weight scaling switch of the plot dialog (kept and stored only).
  bool ScaleLineweights = false;
  // Draw every entity in black when printing or exporting.
  bool ForceColorBlock = false;
  // The unit of the sheet: its size, its viewport frame and the entities on
  // it.  Printing maps it to the page.
  TVxPaperUnits PaperUnits = puMillimetres;
};

// Millimetres in one paper unit of Config (25.4 for inches, else 1).
double PaperUnitMillimetres(const TVxPlotConfig& Config);

// Bounds of what a reader takes from a file: a printer name longer than
// this many bytes is refused, and a copy count is kept within 1 .. this.
inline constexpr int32_t VxMaxPrinterNameBytes = 1024;
inline constexpr int32_t VxMaxPlotCopies = 9999;

// Every field to its default: no printer name, paper 9 (A4), landscape, one
// copy, no picture file, BMP, an all-zero window, both switches off.
void InitPlotConfig(TVxPlotConfig& Config);

void SavePlotConfigToStream(TStream& Stream, const TVxPlotConfig& Config);
// Reads the binary form back into every field.  A stream that ends early, a
// printer name longer than VxMaxPrinterNameBytes, or a file format other
// than 0 or 1 (with or without the inch bit), raises EVxError("Stream read error"); Config is then
// left as it was.  A copy count outside 1 .. VxMaxPlotCopies is brought into it.
void LoadPlotConfigFromStream(TStream& Stream, TVxPlotConfig& Config);

// Names Node "PlotConfig" and sets its attributes; nothing for a null node.
void SavePlotConfigToXml(TVxXmlNode* Node, const TVxPlotConfig& Config);
// Reads the attributes of Node (the caller's child named "PlotConfig");
// absent or unreadable attributes, and a null node, give the defaults; a
// copy count outside 1 .. VxMaxPlotCopies is brought into it.  A
// number in "PlotWindow" that does not convert raises the float parser's
// EVxError; Config is then left as it was.
void LoadPlotConfigFromXml(const TVxXmlNode* Node, TVxPlotConfig& Config);
