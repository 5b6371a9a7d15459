// The plot preview ("预览"): shows the temporary plot layout the plot driver
// builds in a drawing panel of its own, with the paper drawn white on the
// work-space colour.  The user pans and zooms it with the ordinary view
// commands and prints from it; the driver owns the layout.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QToolButton;
class QWidget;
class TVxDrawPanel;
class TVxLayout;
class TVxPanelLink;
class TVxPreviewForm;

using TVxPreviewFormEvent = std::function<void(TVxPreviewForm* Sender)>;

class TVxPreviewForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVxPreviewForm(QWidget* Parent = nullptr);
  ~TVxPreviewForm() override;

  // Shows Layout (not owned): its grid, snap, object snap and ortho go off,
  // its background becomes the work-space colour, it is attached to the
  // panel as a preview layout.  Nothing for nullptr or the layout shown.
  void SetLayout(TVxLayout* ALayout);
  TVxLayout* Layout() const { return FLayout; }
  // The whole paper, a little smaller than the panel (zoom scale 90).
  void ResetView();

  TVxDrawPanel* DrawPanel() const { return FDrawPanel; }
  bool Shown() const { return FShown; }
  TVxPreviewFormEvent PrintCallback;

  void btnPrintClick();
  void btnPanClick();
  void btnZoomRealClick();
  void btnZoomWindowClick();
  void btnZoomOrgClick();

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void FormShow();
  void ConnectPanel();

  QWidget* pnlTop;
  QToolButton* btnPrint;
  QToolButton* btnPan;
  QToolButton* btnZoomReal;
  QToolButton* btnZoomOrg;
  QToolButton* btnZoomWindow;
  QWidget* pnlClient;
  TVxDrawPanel* FDrawPanel;
  std::unique_ptr<TVxPanelLink> FLink;
  TVxLayout* FLayout = nullptr;
  bool FShown = false;
};

inline constexpr const char* VxPreviewFormCaption = "预览";
