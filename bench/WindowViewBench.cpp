// vx-bench-deps: vx_widgets vx_program
// A change of view in the program's main window, as the user makes it: a
// drawing of a million lines (with a few dimensions, texts and hatches)
// shown whole in a drawing panel of 1920 x 1080 pixels, and a wheel notch
// or one step of a pan drag sent to that panel as
// window events under the offscreen platform.  What is timed is the work of
// the window's thread from the event until the window has painted the new
// view: the event's road through the panel, the document and the layout,
// the regeneration of the view when its timer fires, the panel's paint of
// its back buffer and of what it shows, and the settled change of view
// (scroll bars, status).  The time the thread sleeps waiting for the timers
// of the view (12 and 30 ms after the last change) is left out: it is no
// work, and a burst of steps shares it.  The work is the time the thread
// spends handling events (TApp::notify), the sent event included.
//
// At the end, the window's road for a selection of everything, as the user
// makes it: a selection window from corner to corner of the panel (two
// clicks), the Delete key on it, Ctrl+Z after that, each timed until the
// window has settled and painted (properties, property boxes, status); and
// File > Open of the drawing written to a DXF file (1,000,000 lines) until
// the first picture of it, and as its floor the DXF reader alone reading
// the same file into a document of its own.  Last, each edit of that
// selection (move, copy, rotate, scale, mirror, erase) typed as the user
// types it, its undo and its redo, with the properties panel shown.  The
// counters cpu_ms, cpu_min
// and cpu_max give the CPU the whole process spent on a step (worker
// threads included), as the user's system would count it; picture_ms (with
// its min and max) the wall time of an open until its first picture.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "VxAxes.h"
#include "VxBitmap.h"
#include "VxCanvas.h"
#include "VxCmdLine.h"
#include "VxDimRotated.h"
#include "VxDocument.h"
#include "VxDrawPanel.h"
#include "VxDxfReader.h"
#include "VxEntityList.h"
#include "VxCircle.h"
#include "VxHatch.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxMainWindow.h"
#include "VxProgram.h"
#include "VxText.h"
#include "VxSelection.h"
#include "VxUndo.h"
#include "BenchWorkers.h"

namespace {

constexpr int32_t LineCount = 1000000;
// Dimensions, texts and hatches in a grid of this many rows and columns.
constexpr int32_t AnnotationRows = 12;
constexpr int PanelWidth = 1920;
constexpr int PanelHeight = 1080;

using TClock = std::chrono::steady_clock;

// The application, counting the time its thread spends handling events
// (timers and paints included), outermost events only.
class TApp : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* Receiver, QEvent* Event) override {
    if (FDepth > 0) return QApplication::notify(Receiver, Event);
    ++FDepth;
    const TClock::time_point T0 = TClock::now();
    struct TEnd {
      TApp* A;
      TClock::time_point T0;
      ~TEnd() {
        A->FBusy += TClock::now() - T0;
        --A->FDepth;
      }
    } End{this, T0};
    return QApplication::notify(Receiver, Event);
  }
  TClock::duration Busy() const { return FBusy; }

 private:
  int FDepth = 0;
  TClock::duration FBusy{};
};

struct TWindow {
  TWindow() {
    static int Argc = 1;
    static char Name[] = "bench";
    static char* Argv[] = {Name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Left to the end of the process: Qt's own globals go before the
    // destructors of function statics run.
    Application = new TApp(Argc, Argv);
    VxInstallProgramParts();
    Form = std::make_unique<TMainForm>();
    Form->resize(PanelWidth + 400, PanelHeight + 300);
    Form->show();
    Wait(50);
    // The form grows by what the panel lacks.
    const QSize Lack = QSize(PanelWidth, PanelHeight) - Panel()->size();
    Form->resize(Form->size() + Lack);
    Wait(50);

    // Short lines of 0.2 to 4 units over 2000 x 1125 units, each in a
    // colour of its own, as in ViewChangeBench.
    TVxDocument* Doc = Form->Document();
    std::mt19937 Rng(12345);
    std::uniform_real_distribution<double> X(0, 2000), Y(0, 1125), Len(0.2, 4), Ang(0, 360);
    TVxColor Color;
    std::vector<std::unique_ptr<TVxEntity>> New;
    New.reserve(LineCount + AnnotationRows * AnnotationRows);
    for (int32_t I = 0; I < LineCount; ++I) {
      auto L = CreateEntity<TVxLine>(Doc, false);
      const double X0 = X(Rng), Y0 = Y(Rng), D = Len(Rng), A = Ang(Rng) * M_PI / 180;
      L->SetXData(TSegment2D{{X0, Y0}, {X0 + D * std::cos(A), Y0 + D * std::sin(A)}});
      Color.SetTrueColor(RGB(I % 256, 128, 255 - I % 256));
      L->SetColor(&Color);
      New.push_back(std::move(L));
    }
    // Among them, as a drawing has them: rotated dimensions, texts and
    // hatches (a pattern and a solid fill) in a grid over the area.
    std::vector<TVxEntity*> Annotations;
    for (int32_t I = 0; I < AnnotationRows * AnnotationRows; ++I) {
      const double X0 = 100 + 1800.0 * (I % AnnotationRows) / AnnotationRows;
      const double Y0 = 60 + 1000.0 * (I / AnnotationRows) / AnnotationRows;
      std::unique_ptr<TVxEntity> E;
      switch (I % 3) {
        case 0: {
          auto D = CreateEntity<TVxDimRotated>(Doc, false);
          D->SetExtLinePoint(0, {X0, Y0});
          D->SetExtLinePoint(1, {X0 + 40, Y0 + 10});
          D->SetTextPoint({X0 + 20, Y0 + 25});
          E = std::move(D);
          break;
        }
        case 1: {
          auto T = CreateEntity<TVxText>(Doc, false);
          T->SetContents(I % 2 ? "Panel 24V" : "配电箱");
          T->SetPosition({X0, Y0});
          T->SetHeight(6);
          E = std::move(T);
          break;
        }
        default: {
          auto H = CreateEntity<TVxHatch>(Doc, false);
          TVertexes2D V;
          for (const TPoint2D& P :
               {TPoint2D{X0, Y0}, TPoint2D{X0 + 30, Y0}, TPoint2D{X0 + 30, Y0 + 20},
                TPoint2D{X0, Y0 + 20}, TPoint2D{X0, Y0}})
            V.push_back(TVertex2D{P, 0});
          TCurve2D Loop;
          Loop.Kind = ckVertexes;
          Loop.Data = V;
          H->AddLoop(TCurve2DArray{Loop});
          H->SetPatternName(I % 2 ? "SOLID" : "ANSI31");
          E = std::move(H);
          break;
        }
      }
      Annotations.push_back(E.get());
      New.push_back(std::move(E));
    }
    auto* List = dynamic_cast<TVxEntities*>(Model()->GetEntities());
    List->SetSilentAdd(true);
    List->AddEntities(std::move(New));
    List->SetSilentAdd(false);
    for (TVxEntity* E : Annotations) E->Update();
    // Every paint of the drawing into the panel's back buffer.
    Doc->OnUserPaint = [this](IVxDrawPanel*, TVxCanvas*) {
      if (Paints++ == PaintsBefore) FirstPaint = TClock::now();
    };
    FullView();
  }
  ~TWindow() {
    Form.reset();
    QApplication::processEvents();
  }

  TVxLayout* Model() const { return Form->Document()->Layouts()->Model(); }
  TVxDrawPanel* Panel() const { return Form->DrawPanel(); }

  // Runs the event loop for Ms milliseconds.
  static void Wait(int Ms) {
    QEventLoop Loop;
    QTimer::singleShot(Ms, &Loop, &QEventLoop::quit);
    Loop.exec();
    QApplication::processEvents();
  }

  // The whole drawing in the panel, regenerated and painted (not timed).
  void FullView() {
    Model()->ZoomAll();
    Wait(60);
  }

  // Sends the event and lets the window carry it out until its view has
  // settled and been painted; answers the work of the thread meanwhile.
  double Work(QEvent& Event) {
    const TClock::duration Before = Application->Busy();
    QApplication::sendEvent(Panel(), &Event);
    // The regeneration timer, the settled-change timer, and the paints
    // they ask for.
    Wait(60);
    return std::chrono::duration<double>(Application->Busy() - Before).count();
  }

  void Mouse(QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
    QMouseEvent E(Type, QPointF(P), QPointF(Panel()->mapToGlobal(P)), Button, Buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(Panel(), &E);
    QApplication::processEvents();
  }

  TApp* Application = nullptr;
  int64_t Paints = 0;
  // When the first paint after PaintsBefore paints were counted ended.
  int64_t PaintsBefore = -1;
  TClock::time_point FirstPaint;
  std::unique_ptr<TMainForm> Form;
};

TWindow& Window() {
  static TWindow W;
  return W;
}

// The threads a change of view may use, for the time of a benchmark.
// The CPU time of the process (every thread) so far, in seconds: the work
// of a step also measured as the window's process spends it, worker
// threads included, when the machine is too busy for wall times.
double ProcessCpu() {
  timespec T{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

// The CPU of each step: the mean, fastest and slowest, as counters.
struct TCpu {
  std::vector<double> Steps;
  void Add(double Seconds) { Steps.push_back(Seconds); }
  // Seconds more of the last step.
  void AddToLast(double Seconds) {
    if (Steps.empty())
      Steps.push_back(Seconds);
    else
      Steps.back() += Seconds;
  }
  void Report(benchmark::State& State) const {
    if (Steps.empty()) return;
    double Sum = 0;
    for (double S : Steps) Sum += S;
    State.counters["cpu_ms"] = Sum * 1e3 / static_cast<double>(Steps.size());
    State.counters["cpu_min"] = *std::min_element(Steps.begin(), Steps.end()) * 1e3;
    State.counters["cpu_max"] = *std::max_element(Steps.begin(), Steps.end()) * 1e3;
  }
};

// One wheel notch at full view, in (positive first argument) or out, over a
// point left of and above the panel's middle; back to full view between
// iterations (not timed).  Second argument: the threads.
// One paint of the panel into a back buffer of its size, as the window's
// own paint does: the floor a view change is measured against.
void PaintPanelInto(TWindow& W, TVxBitmap& Buffer) {
  Buffer.Lock();
  TVxCanvas32* Canvas = Buffer.GetCanvas();
  Canvas->Lock();
  Buffer.Clear(0);
  W.Panel()->OnPanelPaint(W.Panel(), Canvas);
  Canvas->Unlock();
  Buffer.Unlock();
}

void BM_WindowWheelNotch(benchmark::State& State) {
  TWindow& W = Window();
  const TBenchWorkers Workers(State.range(1));
  const QPoint At(700, 400);
  int64_t Paints = 0;
  TCpu Cpu;
  for (auto _ : State) {
    W.FullView();
    const int64_t Before = W.Paints;
    QWheelEvent E(QPointF(At), QPointF(W.Panel()->mapToGlobal(At)), QPoint(),
                  QPoint(0, static_cast<int>(State.range(0))), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    const double Cpu0 = ProcessCpu();
    State.SetIterationTime(W.Work(E));
    Cpu.Add(ProcessCpu() - Cpu0);
    Paints += W.Paints - Before;
  }
  Cpu.Report(State);
  State.counters["paints"] = static_cast<double>(Paints) / static_cast<double>(State.iterations());
  State.counters["shown"] = static_cast<double>(W.Model()->GetDisplayList().size());
}

// The raster floor of BM_WindowWheelNotch, in the same run, window, drawing
// and view: the view a notch makes (the notch sent, not timed), then one
// repaint of a back buffer of the panel's size through the panel's own
// paint callback (cleared, the drawing painted): what every notch must pay
// to show its new view, without the zoom, the regeneration, the settled
// change and the window's paint events around it.  Arguments: the notch
// (in positive, out negative) and the threads.
void BM_WindowWheelNotchFloor(benchmark::State& State) {
  TWindow& W = Window();
  const TBenchWorkers Workers(State.range(1));
  const QPoint At(700, 400);
  TVxBitmap Buffer;
  Buffer.SetSize(W.Panel()->width(), W.Panel()->height());
  TCpu Cpu;
  for (auto _ : State) {
    W.FullView();
    QWheelEvent E(QPointF(At), QPointF(W.Panel()->mapToGlobal(At)), QPoint(),
                  QPoint(0, static_cast<int>(State.range(0))), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    W.Work(E);
    const double Cpu0 = ProcessCpu();
    const TClock::time_point T0 = TClock::now();
    PaintPanelInto(W, Buffer);
    State.SetIterationTime(std::chrono::duration<double>(TClock::now() - T0).count());
    Cpu.Add(ProcessCpu() - Cpu0);
  }
  Cpu.Report(State);
  State.counters["shown"] = static_cast<double>(W.Model()->GetDisplayList().size());
}

// One step of a pan drag at full view (the pan command, the left button
// held): 40 pixels right and 25 down, then back, in turn (the first step
// is timed too).  Argument: the
// threads.
void BM_WindowPanStep(benchmark::State& State) {
  TWindow& W = Window();
  const TBenchWorkers Workers(State.range(0));
  W.FullView();
  W.Form->Document()->ExecCommand("pan");
  const QPoint From(900, 500), To(940, 525);
  W.Mouse(QEvent::MouseMove, From, Qt::NoButton, Qt::NoButton);
  W.Mouse(QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton);
  bool Out = true;
  TCpu Cpu;
  const int64_t Before = W.Paints;
  for (auto _ : State) {
    const QPoint P = Out ? To : From;
    QMouseEvent E(QEvent::MouseMove, QPointF(P), QPointF(W.Panel()->mapToGlobal(P)), Qt::NoButton,
                  Qt::LeftButton, Qt::NoModifier);
    const double Cpu0 = ProcessCpu();
    State.SetIterationTime(W.Work(E));
    Cpu.Add(ProcessCpu() - Cpu0);
    Out = !Out;
  }
  Cpu.Report(State);
  State.counters["paints"] =
      static_cast<double>(W.Paints - Before) / static_cast<double>(State.iterations());
  W.Mouse(QEvent::MouseButtonRelease, Out ? From : To, Qt::LeftButton, Qt::NoButton);
  W.Mouse(QEvent::MouseButtonPress, From, Qt::RightButton, Qt::RightButton);
  W.Mouse(QEvent::MouseButtonRelease, From, Qt::RightButton, Qt::NoButton);
  State.counters["shown"] = static_cast<double>(W.Model()->GetDisplayList().size());
}

// The first step of a pan drag after the view was regenerated as a whole
// (a full view, not timed): the step that also indexes the display list,
// 40 pixels right and 25 down.  Argument: the threads.
void BM_WindowFirstPanStep(benchmark::State& State) {
  TWindow& W = Window();
  const TBenchWorkers Workers(State.range(0));
  const QPoint From(900, 500), To(940, 525);
  const QPoint At(700, 400);
  for (auto _ : State) {
    // A notch in and the full view again: the view is regenerated anew.
    QWheelEvent Notch(QPointF(At), QPointF(W.Panel()->mapToGlobal(At)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    W.Work(Notch);
    W.FullView();
    W.Form->Document()->ExecCommand("pan");
    W.Mouse(QEvent::MouseMove, From, Qt::NoButton, Qt::NoButton);
    W.Mouse(QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton);
    QMouseEvent E(QEvent::MouseMove, QPointF(To), QPointF(W.Panel()->mapToGlobal(To)), Qt::NoButton,
                  Qt::LeftButton, Qt::NoModifier);
    State.SetIterationTime(W.Work(E));
    W.Mouse(QEvent::MouseButtonRelease, To, Qt::LeftButton, Qt::NoButton);
    W.Mouse(QEvent::MouseButtonPress, To, Qt::RightButton, Qt::RightButton);
    W.Mouse(QEvent::MouseButtonRelease, To, Qt::RightButton, Qt::NoButton);
  }
}

}  // namespace

BENCHMARK(BM_WindowFirstPanStep)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_WindowWheelNotch)
    ->Args({120, 1})
    ->Args({-120, 1})
    ->Args({120, 2})
    ->Args({-120, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_WindowWheelNotchFloor)
    ->Args({120, 1})
    ->Args({-120, 1})
    ->Args({120, 2})
    ->Args({-120, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_WindowPanStep)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

namespace {

// The work of the window's thread for Do and what the window then does
// until it has settled (see TWindow::Work): the whole time of Do (called
// outside the event loop, the events it sends included) and the events
// handled after it.
template <class F>
double WorkOf(TWindow& W, F&& Do, int64_t& Paints, TCpu& Cpu) {
  const int64_t PaintsBefore = W.Paints;
  const double Cpu0 = ProcessCpu();
  const TClock::time_point T0 = TClock::now();
  Do();
  const TClock::duration Direct = TClock::now() - T0;
  const TClock::duration Before = W.Application->Busy();
  TWindow::Wait(60);
  Paints += W.Paints - PaintsBefore;
  Cpu.Add(ProcessCpu() - Cpu0);
  return std::chrono::duration<double>(Direct + (W.Application->Busy() - Before)).count();
}

// A key pressed and released on the drawing panel, with the text the
// keyboard gives it (Esc gives its control character, as on X11).
void Key(TWindow& W, int QtKey) {
  const QString Text = QtKey == Qt::Key_Escape ? QString(QChar(27)) : QString();
  QKeyEvent Down(QEvent::KeyPress, QtKey, Qt::NoModifier, Text);
  QApplication::sendEvent(W.Panel(), &Down);
  QKeyEvent Up(QEvent::KeyRelease, QtKey, Qt::NoModifier, Text);
  QApplication::sendEvent(W.Panel(), &Up);
}

// The menu item Ctrl+Z triggers.
QAction* UndoItem(TWindow& W) {
  for (QAction* A : W.Form->findChildren<QAction*>())
    if (A->shortcut() == QKeySequence(QStringLiteral("Ctrl+Z"))) return A;
  return nullptr;
}

// Clicks of the left button at P (the pick command is idle).
void Click(TWindow& W, QPoint P) {
  W.Mouse(QEvent::MouseMove, P, Qt::NoButton, Qt::NoButton);
  W.Mouse(QEvent::MouseButtonPress, P, Qt::LeftButton, Qt::LeftButton);
  W.Mouse(QEvent::MouseButtonRelease, P, Qt::LeftButton, Qt::NoButton);
}

// The whole drawing a notch smaller than the full view, nothing selected:
// the panel's corners are empty.
void SelectionView(TWindow& W) {
  W.Model()->ClearSelection();
  W.FullView();
  const QPoint Middle(PanelWidth / 2, PanelHeight / 2);
  QWheelEvent Out(QPointF(Middle), QPointF(W.Panel()->mapToGlobal(Middle)), QPoint(),
                  QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  W.Work(Out);
}

// The two clicks of a window around every line; the second one is timed
// when a state is given.
double SelectAll(TWindow& W, bool Timed, int64_t& Paints, TCpu& Cpu) {
  Click(W, QPoint(8, 8));
  const QPoint To(PanelWidth - W.Panel()->BarSize() - 8, PanelHeight - W.Panel()->BarSize() - 8);
  W.Mouse(QEvent::MouseMove, To, Qt::NoButton, Qt::NoButton);
  if (!Timed) {
    Click(W, To);
    TWindow::Wait(60);
    return 0;
  }
  return WorkOf(
      W, [&] { Click(W, To); }, Paints, Cpu);
}

enum TSelectStep { ssSelect, ssDelete, ssUndo };

// One step on the selection of every line; the steps before it are not
// timed.  Arguments: the threads, and whether the properties panel shows.
void SelectionStep(benchmark::State& State, TSelectStep Step) {
  TWindow& W = Window();
  const TBenchWorkers Workers(State.range(0));
  W.Form->ShowPropertiesPanel(State.range(1) != 0);
  TWindow::Wait(60);
  auto* List = dynamic_cast<TVxEntities*>(W.Model()->GetEntities());
  const int32_t Count = List->Count();
  QAction* Undo = UndoItem(W);
  if (!Undo) {
    State.SkipWithError("no item for Ctrl+Z");
    return;
  }
  int64_t Checked = 0;
  int64_t Paints = 0;
  TCpu Cpu;
  for (auto _ : State) {
    SelectionView(W);
    double T = 0;
    if (Step == ssSelect) {
      T = SelectAll(W, true, Paints, Cpu);
      Checked += static_cast<int64_t>(W.Model()->GetSelectedList().size());
    } else {
      SelectAll(W, false, Paints, Cpu);
      if (Step == ssDelete) {
        T = WorkOf(
            W, [&] { Key(W, Qt::Key_Delete); }, Paints, Cpu);
        Checked += Count - List->Count();
      } else {
        Key(W, Qt::Key_Delete);
        TWindow::Wait(60);
        T = WorkOf(
            W, [&] { Undo->trigger(); }, Paints, Cpu);
        Checked += List->Count();
      }
    }
    State.SetIterationTime(T);
    // Back to every line, nothing selected, no undo step (not timed).
    if (List->Count() != Count) Undo->trigger();
    W.Model()->ClearSelection();
    W.Form->Document()->UndoRedo()->Clear();
    TWindow::Wait(60);
  }
  // Each step met every line (selected, erased, back).
  if (Checked != static_cast<int64_t>(Count) * State.iterations())
    State.SkipWithError("the step did not meet every line");
  State.counters["lines"] = Count;
  State.counters["paints"] = static_cast<double>(Paints) / static_cast<double>(State.iterations());
  Cpu.Report(State);
  W.Form->ShowPropertiesPanel(false);
  TWindow::Wait(60);
}

void BM_WindowSelectAll(benchmark::State& State) { SelectionStep(State, ssSelect); }

// The floor of BM_WindowSelectAll, measured on the same window, drawing and
// view: the work the selection itself needs, without what the window does
// around it.  It includes the layout's search of the same window rectangle
// (the corners of the two clicks in drawing units), the selection of what it
// finds (the entities' selected flags, the selection's list, the layout's
// invalidation of its view) and one repaint of a back buffer of the panel's
// size through the panel's own paint callback (the layout paints the
// drawing with the selected lines over the others).  It leaves out the
// selection command's handling of the clicks, the notices of the changed
// selection (properties panel, property boxes, status) and the window's
// paint events.  Argument: the threads.
void BM_WindowSelectAllFloor(benchmark::State& State) {
  TWindow& W = Window();
  const TBenchWorkers Workers(State.range(0));
  W.Form->ShowPropertiesPanel(false);
  TWindow::Wait(60);
  TVxLayout* Model = W.Model();
  const int32_t Count = dynamic_cast<TVxEntities*>(Model->GetEntities())->Count();
  TVxBitmap Buffer;
  Buffer.SetSize(W.Panel()->width(), W.Panel()->height());
  int64_t Checked = 0;
  TCpu Cpu;
  for (auto _ : State) {
    SelectionView(W);
    const IVxAxes* Axes = Model->GetActiveAxes();
    const TPoint2D A = Axes->PixelToPoint(TPoint{8, 8});
    const TPoint2D B = Axes->PixelToPoint(
        TPoint{PanelWidth - W.Panel()->BarSize() - 8, PanelHeight - W.Panel()->BarSize() - 8});
    // The layout tells no one of the change.
    const TVxEntitiesEvent Notice = std::move(Model->OnAddSelectedEntities);
    Model->OnAddSelectedEntities = nullptr;
    const double Cpu0 = ProcessCpu();
    const TClock::time_point T0 = TClock::now();
    TVxEntityArray Found;
    Model->PickEntities(
        TRect2D{std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)},
        false, Found);
    Model->SelectEntities(Found);
    PaintPanelInto(W, Buffer);
    State.SetIterationTime(std::chrono::duration<double>(TClock::now() - T0).count());
    Cpu.Add(ProcessCpu() - Cpu0);
    Model->OnAddSelectedEntities = Notice;
    Checked += static_cast<int64_t>(Model->GetSelectedList().size());
    // Nothing selected again, as the window knows it (not timed).
    Model->ClearSelection();
    TWindow::Wait(60);
  }
  if (Checked != static_cast<int64_t>(Count) * State.iterations())
    State.SkipWithError("the floor did not select every line");
  State.counters["lines"] = Count;
  Cpu.Report(State);
}
void BM_WindowDeleteAll(benchmark::State& State) { SelectionStep(State, ssDelete); }
void BM_WindowUndoDelete(benchmark::State& State) { SelectionStep(State, ssUndo); }

// The menu item a shortcut triggers.
QAction* ShortcutItem(TWindow& W, const char* Keys) {
  for (QAction* A : W.Form->findChildren<QAction*>())
    if (A->shortcut() == QKeySequence(QString::fromLatin1(Keys))) return A;
  return nullptr;
}

// A line typed on the window's command line, then Enter.
void TypeLine(TWindow& W, const std::string& Line) {
  for (char C : Line) W.Form->CmdLine()->SendKey(static_cast<uint8_t>(C));
  W.Form->CmdLine()->SendKey(13);
}

enum TWindowEdit { weMove, weCopy, weRotate, weScale, weMirror, weErase };

// How long a step waits for the index built ahead (ms).
constexpr int IndexWaitMs = 5000;

// The work of the window's thread until the display list's index stands
// for the drawing an edit left: an index built ahead when the program is
// idle (its timer armed by the paint after a copy, an erase, an undo)
// is waited for, its build counted as the events that made it; one that
// nothing builds ahead (after a move) is built by the next pick's search,
// made here as a pick makes it (a search of the pick box at the panel's
// middle).  Adds the CPU of both to Cpu's last step; answers their time,
// and in Current whether the index then stands.
double IndexWork(TWindow& W, TCpu& Cpu, bool& Current) {
  TVxLayout* Model = W.Model();
  const double Cpu0 = ProcessCpu();
  const TClock::duration Before = W.Application->Busy();
  const TClock::time_point Start = TClock::now();
  while (Model->IndexAheadPending() &&
         TClock::now() - Start < std::chrono::milliseconds(IndexWaitMs))
    TWindow::Wait(5);
  TClock::duration Took = W.Application->Busy() - Before;
  if (!Model->DisplayIndexCurrent() &&
      Model->GetDisplayList().size() >= TVxEntityGrid::MinIndexed) {
    const TClock::time_point T0 = TClock::now();
    const TPoint2D P =
        Model->GetActiveAxes()->PixelToPoint(TPoint{PanelWidth / 2, PanelHeight / 2});
    const double Box = 4 * Model->GetActiveAxes()->GetValuePerPixel(0);
    TVxDisplayList Found;
    Model->FindObjectsInRect(TRect2D{P.X - Box, P.Y - Box, P.X + Box, P.Y + Box}, Found);
    Took += TClock::now() - T0;
  }
  Current =
      Model->GetDisplayList().size() < TVxEntityGrid::MinIndexed || Model->DisplayIndexCurrent();
  Cpu.AddToLast(ProcessCpu() - Cpu0);
  return std::chrono::duration<double>(Took).count();
}

// What the drawing holds, in a few numbers: its count of entities and the
// sums of the bounds of every 97th of them.  Any of the edits changes it;
// an undo gives back the numbers before the edit, a redo those after it.
std::array<double, 5> DrawingPrint(TVxEntities* List) {
  std::array<double, 5> Print{static_cast<double>(List->Count()), 0, 0, 0, 0};
  for (int32_t I = 0; I < List->Count(); I += 97)
    if (const auto* E = dynamic_cast<const TVxEntity*>(List->EntityAt(I))) {
      const TRect2D& B = E->Bounds();
      Print[1] += B.X1, Print[2] += B.Y1, Print[3] += B.X2, Print[4] += B.Y2;
    }
  return Print;
}

// One edit of the selection of every entity, its undo (Ctrl+Z) or its
// redo (Ctrl+Y), typed or keyed as the user does, until the window has
// settled and painted and the display list's index the step left stale
// stands again (IndexWork); the steps before it are not timed, and each
// waits for the index too.  Each step is checked against the drawing: the
// edit changes it and meets every entity, the undo gives back the drawing
// before the edit, the redo the drawing after it.  Its floors in the same
// run: BM_WindowOpenDxf and BM_WindowSelectAll.  Arguments: the edit, the
// step (1 the edit, 2 its undo, 3 its redo), and whether the properties
// panel shows.  Counter index_ms: the part of the step's time that built
// the index.
void BM_WindowEdit(benchmark::State& State) {
  TWindow& W = Window();
  const TBenchWorkers Workers(1);
  const auto Edit = static_cast<TWindowEdit>(State.range(0));
  const int64_t Step = State.range(1);
  W.Form->ShowPropertiesPanel(State.range(2) != 0);
  TWindow::Wait(60);
  auto* List = dynamic_cast<TVxEntities*>(W.Model()->GetEntities());
  const int32_t Count = List->Count();
  QAction* Undo = ShortcutItem(W, "Ctrl+Z");
  QAction* Redo = ShortcutItem(W, "Ctrl+Y");
  if (!Undo || !Redo) {
    State.SkipWithError("no item for Ctrl+Z or Ctrl+Y");
    return;
  }
  const int32_t Edited = Edit == weErase                      ? 0
                         : Edit == weCopy || Edit == weMirror ? 2 * Count
                                                              : Count;
  const auto DoEdit = [&] {
    switch (Edit) {
      case weMove: TypeLine(W, "move"), TypeLine(W, "0,0"), TypeLine(W, "10,10"); break;
      case weCopy:
        TypeLine(W, "copy"), TypeLine(W, "0,0"), TypeLine(W, "10,10"), Key(W, Qt::Key_Escape);
        break;
      case weRotate: TypeLine(W, "rotate"), TypeLine(W, "1000,560"), TypeLine(W, "30"); break;
      case weScale: TypeLine(W, "scale"), TypeLine(W, "1000,560"), TypeLine(W, "0.5"); break;
      case weMirror: TypeLine(W, "mirror"), TypeLine(W, "0,0"), TypeLine(W, "0,1000"); break;
      case weErase: Key(W, Qt::Key_Delete); break;
    }
  };
  int64_t Paints = 0;
  int64_t Wrong = 0, Unchanged = 0, Unindexed = 0;
  double IndexSeconds = 0;
  TCpu Cpu, Untimed;
  bool Current = true;
  // The untimed steps before the one timed, each until the index stands.
  const auto Settle = [&] {
    TWindow::Wait(60);
    IndexWork(W, Untimed, Current);
  };
  for (auto _ : State) {
    SelectionView(W);
    SelectAll(W, false, Paints, Untimed);
    Settle();
    if (static_cast<int32_t>(W.Model()->GetSelectedList().size()) != Count) ++Wrong;
    const auto Unedited = DrawingPrint(List);
    double T = 0;
    if (Step == 1) {
      T = WorkOf(W, DoEdit, Paints, Cpu);
    } else {
      DoEdit();
      Settle();
    }
    const auto EditedPrint = DrawingPrint(List);
    if (EditedPrint == Unedited) ++Unchanged;
    if (Step == 2) {
      T = WorkOf(
          W, [&] { Undo->trigger(); }, Paints, Cpu);
    } else if (Step == 3) {
      Undo->trigger();
      Settle();
      if (DrawingPrint(List) != Unedited) ++Unchanged;
      T = WorkOf(
          W, [&] { Redo->trigger(); }, Paints, Cpu);
    }
    const double Index = IndexWork(W, Cpu, Current);
    T += Index;
    IndexSeconds += Index;
    if (!Current) ++Unindexed;
    if (DrawingPrint(List) != (Step == 2 ? Unedited : EditedPrint)) ++Unchanged;
    if (List->Count() != (Step == 2 ? Count : Edited)) ++Wrong;
    State.SetIterationTime(T);
    // Back to the drawing as it was, nothing selected, no undo step (not
    // timed).
    if (Step != 2) Undo->trigger();
    W.Model()->ClearSelection();
    W.Form->Document()->UndoRedo()->Clear();
    Settle();
    if (DrawingPrint(List) != Unedited) ++Unchanged;
  }
  if (Wrong > 0) State.SkipWithError("the step did not meet every entity");
  if (Unchanged > 0)
    State.SkipWithError("an edit, undo or redo did not leave the drawing it should have");
  if (Unindexed > 0) State.SkipWithError("the index did not stand after the step");
  const char* Names[] = {"move", "copy", "rotate", "scale", "mirror", "erase"};
  const char* Steps[] = {"", "", "undo of ", "redo of "};
  State.SetLabel(std::string(Steps[Step]) + Names[Edit]);
  State.counters["entities"] = Count;
  State.counters["paints"] = static_cast<double>(Paints) / static_cast<double>(State.iterations());
  State.counters["index_ms"] = IndexSeconds * 1e3 / static_cast<double>(State.iterations());
  Cpu.Report(State);
  W.Form->ShowPropertiesPanel(false);
  TWindow::Wait(60);
}

// The window's drawing written as a DXF file once (not timed); empty when
// it could not be written.  The file goes when the process ends.
const std::string& DxfFile(TWindow& W) {
  static const struct TTempFile {
    std::string Name = (std::filesystem::temp_directory_path() /
                        ("vx-window-bench-" + std::to_string(getpid()) + ".dxf"))
                           .string();
    ~TTempFile() {
      std::error_code Error;
      std::filesystem::remove(Name, Error);
    }
  } File;
  static const std::string Written = W.Form->SaveFile(File.Name) ? File.Name : std::string();
  return Written;
}

// File > Open of the drawing as a DXF file (written once, not timed) until
// the window shows it.  The opened drawing stays for what runs after.
// Argument: the threads.
void BM_WindowOpenDxf(benchmark::State& State) {
  TWindow& W = Window();
  const std::string& Name = DxfFile(W);
  if (Name.empty()) {
    State.SkipWithError("the drawing could not be written");
    return;
  }
  const TBenchWorkers Workers(State.range(0));
  int64_t Paints = 0;
  TCpu Cpu;
  // The wall time from the command to the first picture of the drawing
  // read (its paint into the panel's back buffer done).
  TCpu Picture;
  for (auto _ : State) {
    W.Form->SetModified(false);
    W.PaintsBefore = W.Paints;
    TClock::time_point T0;
    State.SetIterationTime(WorkOf(
        W,
        [&] {
          T0 = TClock::now();
          if (!W.Form->OpenFile(Name)) State.SkipWithError("the file did not open");
        },
        Paints, Cpu));
    if (W.Paints > W.PaintsBefore)
      Picture.Add(std::chrono::duration<double>(W.FirstPaint - T0).count());
    W.PaintsBefore = -1;
  }
  State.counters["paints"] = static_cast<double>(Paints) / static_cast<double>(State.iterations());
  Cpu.Report(State);
  if (!Picture.Steps.empty()) {
    double Sum = 0;
    for (double S : Picture.Steps) Sum += S;
    State.counters["picture_ms"] = Sum * 1e3 / static_cast<double>(Picture.Steps.size());
    State.counters["picture_min"] =
        *std::min_element(Picture.Steps.begin(), Picture.Steps.end()) * 1e3;
    State.counters["picture_max"] =
        *std::max_element(Picture.Steps.begin(), Picture.Steps.end()) * 1e3;
  }
  State.counters["lines"] = dynamic_cast<TVxEntities*>(W.Model()->GetEntities())->Count();
}

// The floor of the open: the same file read into a document of its own by
// the DXF reader alone, without the window (no view, no paint).  What the
// document held before goes untimed.  Argument: the threads.
void BM_WindowOpenDxfReadAlone(benchmark::State& State) {
  TWindow& W = Window();
  const std::string& Name = DxfFile(W);
  if (Name.empty()) {
    State.SkipWithError("the drawing could not be written");
    return;
  }
  const TBenchWorkers Workers(State.range(0));
  TCpu Cpu;
  int64_t Entities = 0;
  for (auto _ : State) {
    auto Doc = std::make_unique<TVxDocument>();
    // As the document's DXF open reads: in the import state.
    Doc->SetState(TVxDocument::dsImporting);
    const double Cpu0 = ProcessCpu();
    const TClock::time_point T0 = TClock::now();
    TVxDxfReader Reader(Doc.get());
    if (!Reader.LoadFromFile(Name)) State.SkipWithError(Reader.ErrorText().c_str());
    State.SetIterationTime(std::chrono::duration<double>(TClock::now() - T0).count());
    Cpu.Add(ProcessCpu() - Cpu0);
    Entities = Reader.EntitiesRead();
  }
  Cpu.Report(State);
  State.counters["entities"] = static_cast<double>(Entities);
}

}  // namespace

BENCHMARK(BM_WindowSelectAll)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_WindowSelectAllFloor)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_WindowDeleteAll)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_WindowUndoDelete)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_WindowEdit)
    ->ArgsProduct({{weMove, weCopy, weRotate, weScale, weMirror, weErase}, {1, 2, 3}, {1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_WindowOpenDxf)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_WindowOpenDxfReadAlone)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

namespace {

constexpr int32_t CurveCount = 300000;

// A drawing of CurveCount curves written as a DXF file once (not timed):
// circles, arcs and ellipses of radius 1 to 12 units over 2000 x 1125
// units, in turn, and last one circle of radius 10 at the middle of the
// area.  Empty when it could not be written.  The
// file goes when the process ends.
const std::string& CurvesDxfFile() {
  static const struct TTempFile {
    std::string Name = (std::filesystem::temp_directory_path() /
                        ("vx-window-curves-" + std::to_string(getpid()) + ".dxf"))
                           .string();
    ~TTempFile() {
      std::error_code Error;
      std::filesystem::remove(Name, Error);
    }
  } File;
  static const std::string Written = [] {
    std::mt19937 Rng(4321);
    std::uniform_real_distribution<double> X(0, 2000), Y(0, 1125), R(1, 12), Ang(0, 360);
    std::string Text = "0\nSECTION\n2\nENTITIES\n";
    char Buf[256];
    for (int32_t I = 0; I < CurveCount; ++I) {
      const double X0 = X(Rng), Y0 = Y(Rng), Radius = R(Rng), A = Ang(Rng);
      switch (I % 3) {
        case 0:
          std::snprintf(Buf, sizeof Buf, "0\nCIRCLE\n8\n0\n10\n%.4f\n20\n%.4f\n40\n%.4f\n", X0, Y0,
                        Radius);
          break;
        case 1:
          std::snprintf(Buf, sizeof Buf,
                        "0\nARC\n8\n0\n10\n%.4f\n20\n%.4f\n40\n%.4f\n50\n%.4f\n51\n%.4f\n", X0, Y0,
                        Radius, A, A + 200);
          break;
        default:
          std::snprintf(Buf, sizeof Buf,
                        "0\nELLIPSE\n8\n0\n10\n%.4f\n20\n%.4f\n11\n%.4f\n21\n0\n40\n0.5\n41\n0\n"
                        "42\n6.283185307179586\n",
                        X0, Y0, Radius);
          break;
      }
      Text += Buf;
    }
    Text += "0\nCIRCLE\n8\n0\n10\n1000\n20\n560\n40\n10\n0\nENDSEC\n0\nEOF\n";
    std::ofstream Out(File.Name, std::ios::binary);
    Out << Text;
    return Out.good() ? File.Name : std::string();
  }();
  return Written;
}

// Wheel notches over a drawing of curves (CurvesDxfFile, opened in the
// window once, not timed): from the full view, eight notches in about the
// middle of the area, then eight out, each timed as BM_WindowWheelNotch
// times one.  Each notch in zooms by 1.6; the chords a curve is drawn
// with grow with the root of the zoom, and its outline is made again when
// they are under half or over four times what the view asks for: the run
// crosses that band in both directions, and the notches that cross it make
// every shown curve again.  Counters: remade (the notches of the run that
// made the curves again, as the outline of the circle at the middle
// tells), remade_ms and
// kept_ms (the mean work of the notches that did and of those that did
// not), shown.  Argument: the threads.
void BM_WindowWheelCurves(benchmark::State& State) {
  TWindow& W = Window();
  const std::string& Name = CurvesDxfFile();
  if (Name.empty()) {
    State.SkipWithError("the drawing could not be written");
    return;
  }
  auto* List = dynamic_cast<TVxEntities*>(W.Model()->GetEntities());
  if (List->Count() != CurveCount + 1) {
    W.Form->SetModified(false);
    if (!W.Form->OpenFile(Name)) {
      State.SkipWithError("the file did not open");
      return;
    }
    TWindow::Wait(200);
    List = dynamic_cast<TVxEntities*>(W.Model()->GetEntities());
  }
  TVxCircle* Big = nullptr;
  for (int32_t I = List->Count() - 1; I >= 0 && !Big; --I)
    if (auto* C = dynamic_cast<TVxCircle*>(List->EntityAt(I)); C && C->Radius() == 10) Big = C;
  if (!Big) {
    State.SkipWithError("the drawing holds no circle of radius 10");
    return;
  }
  const TBenchWorkers Workers(State.range(0));
  const QPoint At(PanelWidth / 2, PanelHeight / 2);
  constexpr int NotchesIn = 8;
  int64_t Step = 0, Remade = 0, Kept = 0;
  double RemadeSeconds = 0, KeptSeconds = 0;
  TCpu Cpu;
  for (auto _ : State) {
    const int InRun = static_cast<int>(Step++ % (2 * NotchesIn));
    if (InRun == 0) W.FullView();
    const int Delta = InRun < NotchesIn ? 120 : -120;
    const size_t Before = Big->SamplePoints().size();
    const TPoint2D* BeforeAt = Big->SamplePoints().data();
    QWheelEvent E(QPointF(At), QPointF(W.Panel()->mapToGlobal(At)), QPoint(), QPoint(0, Delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const double Cpu0 = ProcessCpu();
    const double T = W.Work(E);
    Cpu.Add(ProcessCpu() - Cpu0);
    State.SetIterationTime(T);
    if (Big->SamplePoints().size() != Before || Big->SamplePoints().data() != BeforeAt) {
      ++Remade;
      RemadeSeconds += T;
    } else {
      ++Kept;
      KeptSeconds += T;
    }
  }
  if (Remade == 0) State.SkipWithError("no notch made the curves again");
  Cpu.Report(State);
  State.counters["remade"] = static_cast<double>(Remade);
  if (Remade > 0) State.counters["remade_ms"] = RemadeSeconds * 1e3 / static_cast<double>(Remade);
  if (Kept > 0) State.counters["kept_ms"] = KeptSeconds * 1e3 / static_cast<double>(Kept);
  State.counters["shown"] = static_cast<double>(W.Model()->GetDisplayList().size());
}

}  // namespace

// Last: it opens a drawing of its own in the window.
BENCHMARK(BM_WindowWheelCurves)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(32);
