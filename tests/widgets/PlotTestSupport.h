// What the print tests share: dialogs answered in turn by their object name,
// message boxes recorded, and pictures of windows when VX_PLOT_SHOTS names a
// folder.
#pragma once

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "VxDialogExec.h"

class TPlotAnswers {
 public:
  using TAnswer = std::function<int(QDialog& Dialog)>;

  TPlotAnswers() {
    VxSetDialogAnswerers(
        [this](QDialog& D) {
          Opened.push_back(D.objectName());
          if (Queue.empty()) {
            ADD_FAILURE() << "no answer for the dialog " << D.objectName().toStdString();
            return static_cast<int>(QDialog::Rejected);
          }
          auto [Name, Answer] = std::move(Queue.front());
          Queue.pop_front();
          EXPECT_EQ(Name, D.objectName());
          return Answer(D);
        },
        [this](QMessageBox::Icon Icon, const QString& Title, const QString& Text,
               QMessageBox::StandardButtons, QMessageBox::StandardButton) {
          Icons.push_back(Icon);
          Messages.push_back(QStringLiteral("[%1] %2").arg(Title, Text));
          return QMessageBox::Ok;
        });
  }
  ~TPlotAnswers() { VxSetDialogAnswerers(nullptr, nullptr); }
  TPlotAnswers(const TPlotAnswers&) = delete;
  TPlotAnswers& operator=(const TPlotAnswers&) = delete;

  void Add(const QString& Name, TAnswer Answer) { Queue.emplace_back(Name, std::move(Answer)); }
  // The fields set as a user sets them, then OK or Cancel.
  void Fill(const QString& Name, std::vector<TVxDialogField> Fields, bool Ok,
            std::function<void(QDialog&)> Before = {}) {
    Add(Name, [Fields = std::move(Fields), Ok, Before = std::move(Before)](QDialog& D) {
      if (Before) Before(D);
      QString Error;
      const int R = VxAnswerDialog(D, Fields, Ok, Error);
      EXPECT_TRUE(Error.isEmpty()) << Error.toStdString();
      return R;
    });
  }

  std::deque<std::pair<QString, TAnswer>> Queue;
  std::vector<QString> Opened;
  std::vector<QString> Messages;
  std::vector<QMessageBox::Icon> Icons;
};

// Saves a picture as NAME.png in the folder VX_PLOT_SHOTS names (nothing
// without it).
inline void VxPlotShot(const QImage& Image, const char* Name) {
  const char* Dir = std::getenv("VX_PLOT_SHOTS");
  if (!Dir || !*Dir) return;
  QDir().mkpath(QString::fromUtf8(Dir));
  Image.save(QString::fromUtf8(Dir) + QStringLiteral("/") + QString::fromUtf8(Name) +
             QStringLiteral(".png"));
}

// Saves a picture of the widget as NAME.png in the folder VX_PLOT_SHOTS names
// (nothing without it).
inline void VxPlotShot(QWidget& W, const char* Name) {
  const char* Dir = std::getenv("VX_PLOT_SHOTS");
  if (!Dir || !*Dir) return;
  QDir().mkpath(QString::fromUtf8(Dir));
  W.grab().save(QString::fromUtf8(Dir) + QStringLiteral("/") + QString::fromUtf8(Name) +
                QStringLiteral(".png"));
}
