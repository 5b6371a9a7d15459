// The plot driver: prints one layout, exports it as a picture, previews it
// and stores plot settings in it, through the print dialog.  Output always
// goes through a temporary paper layout: a paper layout is copied whole, a
// model layout is shown through a viewport onto the plot window (or the
// model's extents).  Its view is fitted to the paper at the output's
// resolution, offset by the printer's unprintable margins, and the ordinary
// layout painting draws it on the printer's page, a picture or the preview.
//
// With no printer installed the program's "Virtual Printer" prints: it
// writes the page as a PDF file, whose name the user is asked for.
#pragma once

#include <memory>
#include <string>

#include "VxLayout.h"
#include "VxPlotConfig.h"

class QWidget;
class QString;

// The name of a drawing as its print jobs carry it (the PDF's title): the
// window that shows the drawing names it when it is opened or saved; an
// empty name forgets it.  Jobs of an unnamed drawing carry the default job
// title.
void VxSetDrawingName(const TVxDocument* Document, const std::string& Name);
std::string VxDrawingName(const TVxDocument* Document);
class TVxPlotForm;
class TVxPreviewForm;

class TVxPlot {
 public:
  TVxPlot(TVxDocument* ADocument, TVxLayout* ALayout);
  ~TVxPlot();
  TVxPlot(const TVxPlot&) = delete;
  TVxPlot& operator=(const TVxPlot&) = delete;

  // Shows the print dialog (made on the first call, starting from Config
  // when given, else from the defaults); on OK prints, or exports a picture
  // under a name the user chooses.  APickCallback gets the picked plot
  // window is handed to when the dialog is left to pick one.
  void Execute(const TVxPlotConfig* Config, TVxPlotWindowEvent APickCallback);
  // Prints on the printer the settings name (else the current one); with no
  // printer installed on the virtual printer, to a PDF file: its FileName
  // when set, else a name the user chooses.  False when nothing printed.
  bool Print(const TVxPlotConfig& Config);
  // The layout as a picture at the screen's resolution on white, written as
  // a bitmap (BMP) or a JPEG (JPG) by the settings' file format.  False
  // when it could not be made or written.
  bool ExportImage(const TVxPlotConfig& Config, const std::string& FileName);
  // The temporary paper layout for the settings, SX and SY pixels per
  // millimetre, the printable area OffsetX and OffsetY millimetres from the
  // paper's left and top edges; nullptr without a layout.
  std::unique_ptr<TVxLayout> CreatePlotLayout(const TVxPlotConfig& Config, double SX, double SY,
                                              double OffsetX, double OffsetY);

  // The dialog's callbacks.
  void ShowPreview(TVxPlotForm* Sender, const TVxPlotConfig& Config);
  void PickPlotWindow(TVxPlotForm* Sender);
  void ApplyToLayout(TVxPlotForm* Sender, const TVxPlotConfig& Config);
  // The preview's print button.
  void PrintFromPreview(TVxPreviewForm* Sender);

  TVxDocument* Document() const { return FDocument; }
  TVxLayout* Layout() const { return FLayout; }
  TVxPlotForm* Form() const { return FForm.get(); }
  TVxPlotWindowEvent PickCallback;

 private:
  TVxDocument* FDocument;
  TVxLayout* FLayout;
  std::unique_ptr<TVxPlotForm> FForm;
};

// Asks for the name of a file to write with the extension Ext ("BMP",
// "JPG", "PDF") in a save dialog named "savefile"; False when cancelled.
bool VxAskPlotFileName(QWidget* Parent, const QString& Ext, QString& FileName);

// Makes the plot driver the program's print dialog (the layouts' print
// operation runs it).
void VxInstallPlotDriver();
