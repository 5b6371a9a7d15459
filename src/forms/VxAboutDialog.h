// The about box of the program: the rights notice and the web address,
// which opens in the default browser when clicked.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;

class TAboutForm : public QDialog {
 public:
  explicit TAboutForm(QWidget* Parent = nullptr);

  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* lblURL = nullptr;

  // Opens an address; the default asks the desktop to show it in the
  // browser.  Tests replace it.
  std::function<void(const QString& Address)> OpenAddress;

 protected:
  // A double click anywhere on the background closes the box.
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// The address the about box shows.
extern const char* const VxWebAddress;

// Shows the about box modally.
void ShowAboutBox(QWidget* Parent = nullptr);
