// Test entry for the programs that need Qt: one QGuiApplication for the whole
// run (offscreen unless the environment says otherwise), then GoogleTest.
#include <QGuiApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "VxWorkerThreads.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication App(argc, argv);
  const int Result = RUN_ALL_TESTS();
  VxFinishWorkerThreads();
  return Result;
}
