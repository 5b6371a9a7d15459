/*
 * Sets up a Qt PDF writer with its paper, margins, resolution and title, then lends it out as the
 * paint device.
 */
#include "VxPdfWriter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

TVxPdfWriter::TVxPdfWriter(const std::string& FileName, const std::string& Title,
                           const TVxPdfPage& Page) {
  const double W = Page.Width, H = Page.Height;
  const bool Landscape = W > H;
  // The size is given upright and the orientation turns it: 297 x 210 paper becomes 210 x 297 with
  // Landscape.
  const QPageSize Size(QSizeF(Landscape ? H : W, Landscape ? W : H), QPageSize::Millimeter);
  const double M = Page.Margin;
  const QPageLayout Layout(Size, Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(M, M, M, M), QPageLayout::Millimeter);
  FWriter = std::make_unique<QPdfWriter>(QString::fromStdString(FileName));
  FWriter->setResolution(Page.Resolution);
  FWriter->setTitle(QString::fromStdString(Title));
  FWriter->setPageLayout(Layout);
}

// Defined here because deleting FWriter needs the complete QPdfWriter type.
TVxPdfWriter::~TVxPdfWriter() = default;

QPaintDevice* TVxPdfWriter::Device() const { return FWriter.get(); }

void TVxPdfWriter::NewPage() { FWriter->newPage(); }
