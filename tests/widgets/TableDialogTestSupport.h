// What the tests of the colour, layer and line type dialogs share: pictures
// of the dialogs, a check that a picture shows something, and answerers
// that fill the dialogs a routine opens and record the message boxes.
#pragma once

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "VxDialogExec.h"

// Saves a picture of the widget as NAME.png in the folder VX_DIALOG_SHOTS
// names (nothing without it) and gives the picture back.
inline QImage VxDialogShot(QWidget& W, const char* Name) {
  W.show();
  const QImage Image = W.grab().toImage();
  if (const char* Dir = std::getenv("VX_DIALOG_SHOTS"); Dir && *Dir) {
    QDir().mkpath(QString::fromUtf8(Dir));
    Image.save(QString::fromUtf8(Dir) + QStringLiteral("/") + QString::fromUtf8(Name) +
               QStringLiteral(".png"));
  }
  return Image;
}

// The number of different colours in a picture: a blank one has one or two.
inline size_t VxColorCount(const QImage& Image) {
  std::set<QRgb> Seen;
  for (int Y = 0; Y < Image.height(); Y += 1)
    for (int X = 0; X < Image.width(); X += 1) Seen.insert(Image.pixel(X, Y));
  return Seen.size();
}

// Answers the dialogs and message boxes a routine opens: each dialog
// through the next function of Dialogs (none left: Cancel), each message
// box is recorded and answered with Reply (or its first button).
class TVxDialogScript {
 public:
  using TStep = std::function<int(QDialog& Dialog)>;

  TVxDialogScript() {
    VxSetDialogAnswerers(
        [this](QDialog& D) {
          Opened.push_back(D.objectName().toStdString());
          if (FNext >= Steps.size()) return static_cast<int>(QDialog::Rejected);
          return Steps[FNext++](D);
        },
        [this](QMessageBox::Icon Icon, const QString& Title, const QString& Text,
               QMessageBox::StandardButtons Buttons, QMessageBox::StandardButton) {
          Messages.push_back(Text.toStdString());
          EXPECT_EQ(Icon, QMessageBox::Warning);
          EXPECT_TRUE(Title.isEmpty());
          if (FReply < Replies.size()) return Replies[FReply++];
          for (auto B : {QMessageBox::Ok, QMessageBox::Yes})
            if (Buttons.testFlag(B)) return B;
          return QMessageBox::NoButton;
        });
  }
  ~TVxDialogScript() { VxSetDialogAnswerers(nullptr, nullptr); }
  TVxDialogScript(const TVxDialogScript&) = delete;
  TVxDialogScript& operator=(const TVxDialogScript&) = delete;

  // A step that fills fields and closes with OK or Cancel; a field that
  // cannot be set fails the test.
  static TStep Answer(std::vector<TVxDialogField> Fields, bool Ok) {
    return [Fields = std::move(Fields), Ok](QDialog& D) {
      QString Error;
      const int R = VxAnswerDialog(D, Fields, Ok, Error);
      EXPECT_TRUE(Error.isEmpty()) << Error.toStdString();
      return R;
    };
  }

  std::vector<TStep> Steps;
  std::vector<QMessageBox::StandardButton> Replies;
  std::vector<std::string> Opened;
  std::vector<std::string> Messages;

 private:
  size_t FNext = 0;
  size_t FReply = 0;
};

#include "VxActions.h"
#include "VxDocument.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"

// A drawing with the layers "walls" (a line lies on it, drawn dashed) and
// "spare" (unused), and the line type of the line.
class TVxTableDocFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { VxRegisterAll(); }
  void SetUp() override {
    Doc = std::make_unique<TVxDocument>();
    Layers = Doc->Layers();
    Walls = AddLayer("walls");
    Spare = AddLayer("spare");
    Dashed = Doc->LineTypes()->GetItem(3);
    auto E = CreateEntity<TVxLine>(Doc.get(), true);
    E->SetXData(TSegment2D{{0, 0}, {10, 0}});
    E->SetLayer(Walls);
    E->SetLineType(Dashed);
    std::unique_ptr<TVxObject> Obj(E.release());
    EXPECT_TRUE(Doc->Layouts()->Active()->AddEntity(Obj));
    Doc->UndoRedo()->Clear();
  }
  void TearDown() override { Doc.reset(); }

  TVxLayer* AddLayer(const std::string& Name) {
    auto L = std::make_unique<TVxLayer>();
    L->SetName(Name);
    return Layers->Add(std::move(L));
  }
  std::vector<std::string> LayerNames() const {
    std::vector<std::string> Names;
    for (int32_t I = 0; I < Layers->Count(); ++I) Names.push_back(Layers->GetItem(I)->Name());
    return Names;
  }

  std::unique_ptr<TVxDocument> Doc;
  TVxLayers* Layers = nullptr;
  TVxLayer* Walls = nullptr;
  TVxLayer* Spare = nullptr;
  TVxLineType* Dashed = nullptr;
};
