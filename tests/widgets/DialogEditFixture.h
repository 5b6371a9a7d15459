#pragma once
// A drawing driven through the command line whose commands' dialogs (array,
// block) are answered by the test, with a scratch folder of its own for the
// files it saves.

#include <QDialog>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../actions/InteractiveFixture.h"
#include "VxActionArrayFrm.h"
#include "VxActionBlockFrm.h"
#include "VxDialogExec.h"
#include "VxEntityTypes.h"

class DialogEditTest : public InteractiveTest {
 protected:
  explicit DialogEditTest(std::string AFolderStem) : FolderStem(std::move(AFolderStem)) {}
  void SetUp() override {
    InteractiveTest::SetUp();
    RegisterEntityTypes();
    VxInstallArrayDialog();
    VxInstallBlockDialog();
    Dir = std::filesystem::temp_directory_path() /
          (FolderStem + "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    VxSetDialogAnswerers(nullptr, nullptr);
    VxArrayDialogFactory() = nullptr;
    VxBlockDialogFactory() = nullptr;
    std::error_code E;
    std::filesystem::remove_all(Dir, E);
    InteractiveTest::TearDown();
  }
  // The next dialog answered with Fields and OK; message boxes with OK.
  void Answer(std::vector<TVxDialogField> Fields) {
    VxSetDialogAnswerers(
        [Fields](QDialog& D) {
          QString E;
          return VxAnswerDialog(D, Fields, true, E);
        },
        [](QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons,
           QMessageBox::StandardButton) { return QMessageBox::Ok; });
  }
  std::string File(const std::string& Name) const { return (Dir / Name).string(); }

  std::string FolderStem;
  std::filesystem::path Dir;
};
