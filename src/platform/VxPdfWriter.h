// A PDF document written page by page through a canvas: the paint device of
// a virtual printer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QPaintDevice;
class QPdfWriter;

struct TVxPdfPage {
  // Paper size in millimetres as the printer names it (Width > Height is
  // landscape paper).
  double Width = 210;
  double Height = 297;
  // The same margin on every side, millimetres.
  double Margin = 5;
  // Device pixels per inch.
  int32_t Resolution = 600;
};

class TVxPdfWriter {
 public:
  // A document written to FileName (created when the first page is begun).
  TVxPdfWriter(const std::string& FileName, const std::string& Title, const TVxPdfPage& Page);
  ~TVxPdfWriter();
  TVxPdfWriter(const TVxPdfWriter&) = delete;
  TVxPdfWriter& operator=(const TVxPdfWriter&) = delete;

  // The device a canvas draws the pages on (TVxCanvas::SetHandle); the
  // canvas must let go of it before the writer is destroyed.
  QPaintDevice* Device() const;
  // Ends the current page and begins the next one.
  void NewPage();

 private:
  std::unique_ptr<QPdfWriter> FWriter;
};
