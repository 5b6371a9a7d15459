/*
 * Builds a small fixed-size dialog whose last label acts as a link. The constructor installs the
 * dialog as event filter on that label, and the filter underlines it under the pointer and passes
 * its text to OpenAddress on a left click. ShowAboutBox runs the dialog modally.
 */
#include "VxAboutDialog.h"

#include <QDesktopServices>
#include <QFont>
#include <QPalette>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "VxDialogExec.h"

const char* const VxWebAddress = "https://vexelcad.example.org";

TAboutForm::TAboutForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("about");
  setWindowTitle(QStringLiteral("About"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  Label2 = new QLabel(QStringLiteral("Lumo Quillon, a drafting program of Vexel CAD"), this);
  Label3 = new QLabel(QStringLiteral("Copyright (C) 2026 the Vexel CAD developers"), this);
  Label4 = new QLabel(QStringLiteral("Website:"), this);
  lblURL = new QLabel(QString::fromLatin1(VxWebAddress), this);
  lblURL->setObjectName("url");
  QFont Font(QStringLiteral("Tahoma"));
  Font.setPixelSize(11);
  lblURL->setFont(Font);
  QPalette Palette = lblURL->palette();
  Palette.setColor(QPalette::WindowText, Qt::blue);
  lblURL->setPalette(Palette);
  // The label is a plain QLabel, so its hover and click behaviour depends on this filter.
  lblURL->installEventFilter(this);
  auto* Main = new QVBoxLayout(this);
  for (QLabel* L : {Label2, Label3, Label4, lblURL}) Main->addWidget(L);
  Main->addStretch(1);
  // 247 by 134 is the least size; a layout that needs more room, say for a wider font, enlarges
  // the box.
  setFixedSize(std::max(247, sizeHint().width()), std::max(134, sizeHint().height()));
  OpenAddress = [](const QString& Address) { QDesktopServices::openUrl(QUrl(Address)); };
}

void TAboutForm::mouseDoubleClickEvent(QMouseEvent*) { close(); }

bool TAboutForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == lblURL) {
    switch (Event->type()) {
      case QEvent::Enter: {
        QFont F = lblURL->font();
        F.setUnderline(true);
        lblURL->setFont(F);
        lblURL->setCursor(Qt::PointingHandCursor);
        break;
      }
      case QEvent::Leave: {
        QFont F = lblURL->font();
        F.setUnderline(false);
        lblURL->setFont(F);
        break;
      }
      case QEvent::MouseButtonRelease:
        // An empty OpenAddress is skipped. The release is consumed for other buttons too, while
        // Enter and Leave still go on to the base class.
        if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton && OpenAddress)
          OpenAddress(lblURL->text());
        return true;
      default: break;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

void ShowAboutBox(QWidget* Parent) {
  // The form lives on the stack, so it is destroyed once the modal run returns.
  TAboutForm Form(Parent);
  VxExecDialog(Form);
}
