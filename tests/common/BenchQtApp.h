// The Qt application a benchmark program needs once it runs layouts, which
// start timers for their view regeneration.
#pragma once

#include <QCoreApplication>

inline void BenchQtApp() {
  static int Argc = 1;
  static char Name[] = "bench";
  static char* Argv[] = {Name, nullptr};
  static QCoreApplication* App = new QCoreApplication(Argc, Argv);
  (void)App;
}
