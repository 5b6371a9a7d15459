// vx-bench-deps: vx_widgets vx_program
// The drawing files with real lines in the model: the native file of a
// drawing of 1,000,000 lines and the XML file of one of 100,000 lines, each
// saved to a file and opened from it (the whole document operation: the
// read into new content and the swap, and for XML the parse of the file).
// The loads report the peak of the bytes in use while loading over what
// the loaded drawing holds afterwards ("peak_over_drawing") and the
// memory the loaded drawing holds per line ("bytes_per_line": every heap
// block with its malloc header, and the entity pool's slots).
//
// The cold load opens the native file in a fresh process (this program
// started again with "--vx-cold-load FILE"), as a user opening a drawing
// right after starting the program: its time is the open alone, its
// counters the part of it spent before the first progress report (the
// file's bytes read and the tables, "tables_share" after taking off the time
// of reading the file alone) and the resident memory the process grew by
// per line.
//
// The open in the window times what a user waits for after choosing the
// native file of the 1,000,000 lines in the program's Open: a fresh process
// with the main window shown maximised on a screen of 1920 x 1080 (the
// offscreen platform) opens the file through the window's own open and runs
// its event loop until the drawing panel shows the frame of the drawing the
// window settles on (the read, the display list, the paint of every line
// and the copy to the window; a frame painted before, of a view not yet
// regenerated, does not count).  Its counters: the processor time of the
// process (every thread) until that frame over the time waited
// ("cpu_over_wall"), and the processor seconds from then until the window
// is idle again ("settle_cpu_s": what the timers that follow a load cost).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QAction>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPaintEvent>
#include <sys/resource.h>

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "BenchQtApp.h"
#include "VxSanitizer.h"
#include "VxTempDir.h"
#include "VxDocFile.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxEntityPool.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxDrawPanel.h"
#include "VxDxfWriter.h"
#include "VxMainWindow.h"
#include "VxProgram.h"
#include "VxStreams.h"

namespace {

// A drawing whose model holds Count lines on a grid of about square cells.
std::unique_ptr<TVxDocument> LineDrawing(int32_t Count) {
  BenchQtApp();
  RegisterEntityTypes();
  auto Doc = std::make_unique<TVxDocument>();
  auto* List = static_cast<TVxEntities*>(Doc->Layouts()->Model()->GetEntities());
  std::vector<std::unique_ptr<TVxEntity>> Lines;
  Lines.reserve(static_cast<size_t>(Count));
  const int32_t Side = 1000;
  for (int32_t I = 0; I < Count; ++I) {
    auto L = CreateEntity<TVxLine>(Doc.get(), true);
    const double X = (I % Side) * 10.0, Y = (I / Side) * 10.0;
    L->SetXData(TSegment2D{TPoint2D{X, Y}, TPoint2D{X + 7.5, Y + 3.25}});
    Lines.push_back(std::move(L));
  }
  List->SetSilentAdd(true);
  List->AddEntities(std::move(Lines));
  List->SetSilentAdd(false);
  return Doc;
}

// The bytes held through operator new now and at most since the last
// reset.
std::atomic<int64_t> HeldBytes{0};
std::atomic<int64_t> PeakBytes{0};
// The heap blocks held now (each costs its malloc header besides).
std::atomic<int64_t> HeldBlocks{0};
constexpr int64_t MallocHeader = 8;

[[maybe_unused]] void CountNew(void* P) {
  if (!P) return;
  ++HeldBlocks;
  const int64_t Now = HeldBytes += static_cast<int64_t>(malloc_usable_size(P));
  int64_t Peak = PeakBytes.load(std::memory_order_relaxed);
  while (Now > Peak && !PeakBytes.compare_exchange_weak(Peak, Now)) {
  }
}

[[maybe_unused]] void CountDelete(void* P) {
  if (!P) return;
  --HeldBlocks;
  HeldBytes -= static_cast<int64_t>(malloc_usable_size(P));
}

// A file in the program's own temporary folder, removed when it ends.
std::string ScratchFile(const std::string& Name) {
  static const TVxTempDir Dir("vx_bench");
  return Dir.File(Name);
}

constexpr int32_t NativeLines = 1000000;
constexpr int32_t XmlLines = 100000;

void BM_NativeSaveLines(benchmark::State& State) {
  auto Doc = LineDrawing(NativeLines);
  const std::string File = ScratchFile("lines.velm");
  for (auto _ : State) benchmark::DoNotOptimize(Doc->SaveToFile(File));
  State.counters["bytes"] = static_cast<double>(std::filesystem::file_size(File));
}
BENCHMARK(BM_NativeSaveLines)->Unit(benchmark::kMillisecond)->Iterations(3);

int64_t PoolInUse() { return static_cast<int64_t>(TVxEntityPool::Entities().InUseBytes()); }

// Opening a drawing into a new document, on a heap that has held a loaded
// drawing before, as in a program that has been running for a while (the
// first load of a process also pays for the kernel handing out fresh
// pages).  The peak of the bytes in use while loading (with FileBytes, the
// file's bytes held in memory by the read) is reported over what the loaded
// drawing holds.
template <class TLoad>
void TimedLoads(benchmark::State& State, int64_t Lines, int64_t FileBytes, const TLoad& Load) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  {
    TVxDocument Warm;
    Load(Warm);
  }
  double Ratio = 0, PerLine = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto Target = std::make_unique<TVxDocument>();
    const int64_t Base = HeldBytes;
    const int64_t BlocksBase = HeldBlocks;
    const int64_t PoolBase = PoolInUse();
    PeakBytes = Base;
    State.ResumeTiming();
    if (!Load(*Target)) State.SkipWithError("the drawing did not load");
    State.PauseTiming();
    // Entity objects live in the entity pool, outside operator new; they
    // only grow during a load, so adding their final bytes to the heap's
    // peak bounds the true peak from above.
    const int64_t Pool = PoolInUse() - PoolBase;
    Ratio = static_cast<double>(PeakBytes - Base + Pool + FileBytes) /
            static_cast<double>(HeldBytes - Base + Pool);
    PerLine =
        static_cast<double>(HeldBytes - Base + (HeldBlocks - BlocksBase) * MallocHeader + Pool) /
        static_cast<double>(Lines);
    Target.reset();
    State.ResumeTiming();
  }
  State.counters["peak_over_drawing"] = Ratio;
  State.counters["bytes_per_line"] = PerLine;
}

void BM_NativeLoadLines(benchmark::State& State) {
  const std::string File = ScratchFile("lines.velm");
  LineDrawing(NativeLines)->SaveToFile(File);
  TimedLoads(State, NativeLines, static_cast<int64_t>(std::filesystem::file_size(File)),
             [&](TVxDocument& Target) { return Target.LoadFromFile(File); });
}
BENCHMARK(BM_NativeLoadLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XmlSaveLines(benchmark::State& State) {
  auto Doc = LineDrawing(XmlLines);
  const std::string File = ScratchFile("lines.xml");
  for (auto _ : State) benchmark::DoNotOptimize(Doc->SaveToXmlFile(File));
  State.counters["bytes"] = static_cast<double>(std::filesystem::file_size(File));
}
BENCHMARK(BM_XmlSaveLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XmlLoadLines(benchmark::State& State) {
  const std::string File = ScratchFile("lines.xml");
  LineDrawing(XmlLines)->SaveToXmlFile(File);
  // The XML file is parsed as it is read, in blocks: its bytes are never
  // all in memory.
  TimedLoads(State, XmlLines, 0, [&](TVxDocument& Target) { return Target.LoadFromXmlFile(File); });
}
BENCHMARK(BM_XmlLoadLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------------------
// The cold load: a fresh process opens the native file.

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point Start) {
  return std::chrono::duration<double>(TClock::now() - Start).count();
}

// The resident bytes of this process.
int64_t ResidentBytes() {
  std::ifstream Statm("/proc/self/statm");
  int64_t Size = 0, Resident = 0;
  Statm >> Size >> Resident;
  return Resident * sysconf(_SC_PAGESIZE);
}

// The child's part: prints the seconds of reading the file alone, of the
// open until its first progress report (the read of the file and of the
// tables before the entities), of the whole open, and the
// resident bytes gained by the open.
int ColdLoadChild(const char* File) {
  BenchQtApp();
  RegisterEntityTypes();
  TVxDocument Doc;
  double ReadAlone = 0;
  {
    // The file's bytes as the open reads them, into memory of their own
    // (a block this large goes back to the system when freed).
    const TClock::time_point Start = TClock::now();
    TMemoryStreamEx Stream(VxNativeFileBlockSize);
    Stream.LoadFromFile(File);
    ReadAlone = SecondsSince(Start);
  }
  const int64_t Resident = ResidentBytes();
  double FirstProgress = -1;
  TClock::time_point Start;
  Doc.OnProgress = [&](TVxObject*, int32_t, int32_t, const std::string&) {
    if (FirstProgress < 0) FirstProgress = SecondsSince(Start);
  };
  Start = TClock::now();
  const bool Loaded = Doc.LoadFromFile(File);
  const double Whole = SecondsSince(Start);
  std::printf("%d %.9f %.9f %.9f %lld\n", Loaded ? 1 : 0, ReadAlone, FirstProgress, Whole,
              static_cast<long long>(ResidentBytes() - Resident));
  std::fflush(stdout);
  // The drawing is not freed: the process ends here.
  std::_Exit(0);
}

// Opens the XML file File into a new document and prints whether it loaded
// and the seconds the open took.
int XmlLoadChild(const char* File) {
  BenchQtApp();
  RegisterEntityTypes();
  TVxDocument Doc;
  const TClock::time_point Start = TClock::now();
  const bool Loaded = Doc.LoadFromXmlFile(File);
  std::printf("%d %.9f\n", Loaded ? 1 : 0, SecondsSince(Start));
  std::fflush(stdout);
  std::_Exit(0);
}

// Runs this program with Flag and Args and reads the Count numbers it
// prints; False when it fails or its first number is not 1.
bool RunChild(const char* Flag, std::vector<std::string> Args, size_t Count,
              std::vector<double>& Values) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return false;
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
  std::string Self = std::filesystem::read_symlink("/proc/self/exe").string();
  Args.insert(Args.begin(), {Self, Flag});
  std::vector<char*> Argv;
  for (std::string& A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  pid_t Pid = 0;
  const int Spawned = posix_spawn(&Pid, Self.c_str(), &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  close(Pipe[1]);
  std::string Out;
  char Buf[256];
  for (ssize_t N; Spawned == 0 && (N = read(Pipe[0], Buf, sizeof Buf)) > 0;)
    Out.append(Buf, static_cast<size_t>(N));
  close(Pipe[0]);
  int Status = 0;
  if (Spawned != 0 || waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status) ||
      WEXITSTATUS(Status) != 0)
    return false;
  std::istringstream In(Out);
  Values.assign(Count, 0);
  for (double& V : Values) In >> V;
  return !In.fail() && Values[0] == 1;
}

// Runs this program as a cold-load child on File; False when it fails.
bool RunColdLoad(const std::string& File, std::vector<double>& Values) {
  return RunChild("--vx-cold-load", {File}, 5, Values);
}

void BM_NativeColdLoad(benchmark::State& State) {
  const std::string File = ScratchFile("cold.velm");
  LineDrawing(NativeLines)->SaveToFile(File);
  double Tables = 0, Resident = 0;
  for (auto _ : State) {
    std::vector<double> V;
    if (!RunColdLoad(File, V)) {
      State.SkipWithError("the cold load failed");
      break;
    }
    State.SetIterationTime(V[3]);
    Tables += (V[2] - V[1]) / V[3];
    Resident += V[4] / NativeLines;
  }
  const double N = static_cast<double>(State.iterations());
  State.counters["tables_share"] = N > 0 ? Tables / N : 0;
  State.counters["rss_per_line"] = N > 0 ? Resident / N : 0;
}
BENCHMARK(BM_NativeColdLoad)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// ---------------------------------------------------------------------------
// The open in the window: a fresh process opens the native file through the
// main window and waits for the first frame of the drawing.

// Processor seconds of this process, every thread, user and system.
double CpuSeconds() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return static_cast<double>(U.ru_utime.tv_sec + U.ru_stime.tv_sec) +
         static_cast<double>(U.ru_utime.tv_usec + U.ru_stime.tv_usec) * 1e-6;
}

// Counts the paints the drawing panel receives.
class TPaintCounter : public QObject {
 public:
  int64_t Paints = 0;
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

// The whole panel as it shows now.  (The last paint's rectangle alone is
// not enough: a small paint, the cursor's, can follow the drawing's in the
// same pass of the event loop.)
QImage ShownPicture(TVxDrawPanel* Panel) {
  return Panel->ShownImage().convertToFormat(QImage::Format_ARGB32);
}

// Runs the event loop for Ms milliseconds.
void RunEventsFor(int Ms) {
  QElapsedTimer T;
  T.start();
  while (T.elapsed() < Ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    usleep(1000);
  }
}

// The child's part.  The main window is shown maximised on an offscreen
// screen of 1920 x 1080 and opens File; the event loop runs until the
// drawing panel shows the frame of the file Frame.  Without that file the
// child makes it: the frame shown once the window is idle again after the
// open.  Prints whether the drawing loaded, the seconds from the open until
// that frame was shown, the processor seconds over that time, the
// processor seconds from then until the window is idle again (the timers
// that follow a load), and the pixels of the frame.
int OpenWindowChild(const char* File, const char* Frame) {
  const TVxTempDir Dir("vx_bench");
  const std::string Config = Dir.File("screen.json");
  std::ofstream(Config) << R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920,)"
                           R"( "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96,)"
                           R"( "dpr": 1}]})";
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + Config).c_str(), 1);
  static int Argc = 1;
  static char Name[] = "bench";
  static char* Argv[] = {Name, nullptr};
  TVxApplication App(Argc, Argv);
  VxInstallProgramParts();
  TMainForm Form;
  Form.showMaximized();
  TVxDrawPanel* Panel = Form.DrawPanel();
  TPaintCounter Counter;
  Panel->installEventFilter(&Counter);
  // The empty window settles: shown, laid out and painted.
  RunEventsFor(300);
  QImage Wanted;
  const bool Making = !std::filesystem::exists(Frame);
  if (!Making && !Wanted.load(QString::fromStdString(Frame))) return 1;
  Wanted = Wanted.convertToFormat(QImage::Format_ARGB32);
  const double Cpu0 = CpuSeconds();
  const TClock::time_point Start = TClock::now();
  const int64_t PaintsBefore = Counter.Paints;
  const bool Loaded = Form.OpenFile(File);
  // The event loop as the program runs it, until the panel shows the frame.
  // The shown picture is looked at after every pass of the loop once the
  // panel has painted since the command began (the open itself can paint
  // the first picture): a later pass can put the picture in place without a
  // paint of its own.
  while (!Making && !(Counter.Paints > PaintsBefore && ShownPicture(Panel) == Wanted)) {
    if (SecondsSince(Start) > 60) return 1;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  const double Wall = SecondsSince(Start);
  const double Cpu1 = CpuSeconds();
  // What follows the first frame: the timers of the view, until quiet.
  RunEventsFor(500);
  const double Cpu2 = CpuSeconds();
  const QImage Shown = ShownPicture(Panel);
  if (Making && !Shown.save(QString::fromStdString(Frame), "PNG")) return 1;
  std::printf("%d %.9f %.9f %.9f %lld\n", Loaded ? 1 : 0, Wall, Cpu1 - Cpu0, Cpu2 - Cpu1,
              static_cast<long long>(Shown.width()) * Shown.height());
  std::fflush(stdout);
  std::_Exit(0);
}

// Opens File in the main window of a fresh process (the child of
// OpenWindowChild), once per iteration, as a user who starts the program and
// opens the drawing: the time is the wall time from the command to the
// drawing's frame shown.  FrameName is the scratch name of that frame.
void OpenInWindowRuns(benchmark::State& State, const std::string& File,
                      const std::string& FrameName) {
  // The frame the window settles on, made by a first open; or the one
  // VX_BENCH_FRAME names (kept from an earlier build: the same drawing must
  // give the same frame).
  const char* Kept = std::getenv("VX_BENCH_FRAME");
  const std::string Frame = Kept && *Kept ? Kept : ScratchFile(FrameName);
  std::vector<double> V;
  if (!std::filesystem::exists(Frame) && !RunChild("--vx-open-window", {File, Frame}, 5, V)) {
    State.SkipWithError("the window did not open the drawing");
    return;
  }
  double CpuShare = 0, Settle = 0;
  for (auto _ : State) {
    if (!RunChild("--vx-open-window", {File, Frame}, 5, V)) {
      State.SkipWithError("the open in the window failed or never showed the drawing's frame");
      break;
    }
    State.SetIterationTime(V[1]);
    CpuShare += V[2] / V[1];
    Settle += V[3];
  }
  const double N = static_cast<double>(State.iterations());
  State.counters["cpu_over_wall"] = N > 0 ? CpuShare / N : 0;
  State.counters["settle_cpu_s"] = N > 0 ? Settle / N : 0;
  State.counters["frame_pixels"] = V.size() == 5 ? V[4] : 0;
}

void BM_NativeOpenInWindow(benchmark::State& State) {
  const std::string File = ScratchFile("window.velm");
  LineDrawing(NativeLines)->SaveToFile(File);
  OpenInWindowRuns(State, File, "window.png");
}
BENCHMARK(BM_NativeOpenInWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// The same 1,000,000 lines as a DXF file.
void BM_DxfOpenInWindow(benchmark::State& State) {
  const std::string File = ScratchFile("window.dxf");
  {
    auto Doc = LineDrawing(NativeLines);
    if (!TVxDxfWriter(Doc.get()).SaveToFile(File)) {
      State.SkipWithError("the DXF file could not be written");
      return;
    }
  }
  OpenInWindowRuns(State, File, "window-dxf.png");
}
BENCHMARK(BM_DxfOpenInWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// ---------------------------------------------------------------------------
// The first steps after the open: a fresh process opens the DXF file of
// the 1,000,000 lines in its main window, as in BM_DxfOpenInWindow, and
// then, in rounds, a user's first steps on it: a wheel notch in and one
// step of a pan drag after it, a selection window around every line (both
// clicks timed: the first one finds the panel's corner empty), Delete on
// the selection and Ctrl+Z.  Before the selection the program builds the
// index of the display list while it is idle (a timer the paint arms):
// that build is a step of its own, "index", so that the selection shows
// what is left to the user's clicks.  The first round is what a user
// meets first in a fresh process; the later rounds, in the same process,
// are the floor the first one is held against.

// Processor seconds of this process, every thread (finer than rusage).
double ProcessCpuSeconds() {
  timespec T{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

// The program's application, counting the time its thread spends handling
// events (timers and paints included), outermost events only.  While
// Indexed is set, an event after which it answers True and before which it
// answered False built the display list's index: its time and the
// process's processor time over it are counted apart as well.
class TBusyApplication : public TVxApplication {
 public:
  using TVxApplication::TVxApplication;
  bool notify(QObject* Receiver, QEvent* Event) override {
    if (FDepth > 0) return TVxApplication::notify(Receiver, Event);
    ++FDepth;
    const bool Before = !Indexed || Indexed();
    const double Cpu0 = Before ? 0 : ProcessCpuSeconds();
    const TClock::time_point T0 = TClock::now();
    const bool Done = TVxApplication::notify(Receiver, Event);
    const TClock::duration Took = TClock::now() - T0;
    FBusy += Took;
    if (!Before && Indexed()) {
      FIndexBusy += Took;
      FIndexCpu += ProcessCpuSeconds() - Cpu0;
    }
    --FDepth;
    return Done;
  }
  double BusySeconds() const { return std::chrono::duration<double>(FBusy).count(); }
  double IndexBusySeconds() const { return std::chrono::duration<double>(FIndexBusy).count(); }
  double IndexCpuSeconds() const { return FIndexCpu; }
  std::function<bool()> Indexed;

 private:
  int FDepth = 0;
  TClock::duration FBusy{};
  TClock::duration FIndexBusy{};
  double FIndexCpu = 0;
};

// The steps of a round, in their order ("index": the build of the index
// when the program is idle after the notch before the selection).
constexpr const char* FirstStepNames[] = {"pan", "index", "select", "delete", "undo"};
constexpr int FirstStepCount = 5;
constexpr int FirstStepRounds = 3;
// How long a round waits for the index built ahead after the zoom (ms);
// VX_BENCH_INDEX_WAIT_MS sets another wait (0 shows the report of a wait
// that expired).
int IndexWaitMs() {
  const char* Env = std::getenv("VX_BENCH_INDEX_WAIT_MS");
  return Env && *Env ? std::atoi(Env) : 5000;
}

struct TStepWindow {
  TBusyApplication* App;
  TMainForm* Form;
  TVxDrawPanel* Panel() const { return Form->DrawPanel(); }

  void Mouse(QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
    QMouseEvent E(Type, QPointF(P), QPointF(Panel()->mapToGlobal(P)), Button, Buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(Panel(), &E);
    QCoreApplication::processEvents();
  }
  void Click(QPoint P) {
    Mouse(QEvent::MouseMove, P, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, P, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, P, Qt::LeftButton, Qt::NoButton);
  }
  void Wheel(QPoint At, int Delta) {
    QWheelEvent E(QPointF(At), QPointF(Panel()->mapToGlobal(At)), QPoint(), QPoint(0, Delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Panel(), &E);
    RunEventsFor(100);
  }
  // The work of the window's thread for Do and for what the window does
  // after it until it has settled (the timers of the view, 12 and 30 ms
  // after the last change, and the paints), and the processor time of the
  // process over the same stretch.
  template <class F>
  void Work(F&& Do, double& Wall, double& Cpu) {
    const double Cpu0 = ProcessCpuSeconds();
    const TClock::time_point T0 = TClock::now();
    const double Mark0 = MonotonicSeconds();
    Do();
    const double Direct = SecondsSince(T0);
    const double Busy0 = App->BusySeconds();
    RunEventsFor(100);
    Wall = Direct + App->BusySeconds() - Busy0;
    Cpu = ProcessCpuSeconds() - Cpu0;
    if (Marks) std::fprintf(stderr, "step %.6f %.6f\n", Mark0, MonotonicSeconds());
  }
  // With VX_BENCH_MARKS set, each step's start and end on the monotonic
  // clock go to stderr, to cut a profile recorded with that clock
  // (perf record -k CLOCK_MONOTONIC) into the steps.
  static double MonotonicSeconds() {
    timespec T{};
    clock_gettime(CLOCK_MONOTONIC, &T);
    return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
  }
  const bool Marks = std::getenv("VX_BENCH_MARKS") != nullptr;
};

// The child's part: prints 1 and then, per round, the wall and processor
// seconds of each step (FirstStepNames), and last the number of rounds
// whose wait for the index built ahead expired before the index stood (the
// "index" step then timed part of the build only); 0 when a step did not
// meet every line.
int FirstStepsChild(const char* File) {
  const TVxTempDir Dir("vx_bench");
  const std::string Config = Dir.File("screen.json");
  std::ofstream(Config) << R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920,)"
                           R"( "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96,)"
                           R"( "dpr": 1}]})";
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + Config).c_str(), 1);
  static int Argc = 1;
  static char Name[] = "bench";
  static char* Argv[] = {Name, nullptr};
  TBusyApplication App(Argc, Argv);
  VxInstallProgramParts();
  TMainForm Form;
  Form.showMaximized();
  RunEventsFor(300);
  if (!Form.OpenFile(File)) return 1;
  RunEventsFor(500);
  TStepWindow W{&App, &Form};
  QAction* Undo = nullptr;
  for (QAction* A : Form.findChildren<QAction*>())
    if (A->shortcut() == QKeySequence(QStringLiteral("Ctrl+Z"))) Undo = A;
  TVxLayout* Model = Form.Document()->Layouts()->Model();
  auto* List = dynamic_cast<TVxEntities*>(Model->GetEntities());
  if (!Undo || !List) return 1;
  const int32_t Count = List->Count();
  const QPoint At(700, 400), From(900, 500), To(940, 525);
  const int Bar = W.Panel()->BarSize();
  const QPoint Near(8, 8), Far(W.Panel()->width() - Bar - 8, W.Panel()->height() - Bar - 8);
  bool Met = true;
  int WaitsExpired = 0;
  const int WaitMs = IndexWaitMs();
  std::string Out = "1";
  for (int Round = 0; Round < FirstStepRounds; ++Round) {
    double Wall[FirstStepCount], Cpu[FirstStepCount];
    // A notch in (not timed), then the pan command's first step.
    W.Wheel(At, 120);
    Form.Document()->ExecCommand("pan");
    W.Mouse(QEvent::MouseMove, From, Qt::NoButton, Qt::NoButton);
    W.Mouse(QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton);
    W.Work([&] { W.Mouse(QEvent::MouseMove, To, Qt::NoButton, Qt::LeftButton); }, Wall[0], Cpu[0]);
    W.Mouse(QEvent::MouseButtonRelease, To, Qt::LeftButton, Qt::NoButton);
    W.Mouse(QEvent::MouseButtonPress, To, Qt::RightButton, Qt::RightButton);
    W.Mouse(QEvent::MouseButtonRelease, To, Qt::RightButton, Qt::NoButton);
    // The whole drawing a notch smaller than the panel, and the window's
    // idle work after it until the index built ahead stands (the view's
    // changes not timed, the index build timed), then a window from corner
    // to corner.
    const double IndexWall0 = App.IndexBusySeconds(), IndexCpu0 = App.IndexCpuSeconds();
    App.Indexed = [Model] { return Model->DisplayIndexCurrent(); };
    Model->ZoomAll();
    RunEventsFor(100);
    W.Wheel(QPoint(W.Panel()->width() / 2, W.Panel()->height() / 2), -120);
    QElapsedTimer Idle;
    Idle.start();
    while (Model->IndexAheadPending() && Idle.elapsed() < WaitMs) RunEventsFor(5);
    if (Model->IndexAheadPending()) ++WaitsExpired;
    App.Indexed = nullptr;
    Wall[1] = App.IndexBusySeconds() - IndexWall0;
    Cpu[1] = App.IndexCpuSeconds() - IndexCpu0;
    W.Work(
        [&] {
          W.Click(Near);
          W.Mouse(QEvent::MouseMove, Far, Qt::NoButton, Qt::NoButton);
          W.Click(Far);
        },
        Wall[2], Cpu[2]);
    Met = Met && static_cast<int32_t>(Model->GetSelectedList().size()) == Count;
    W.Work(
        [&] {
          QKeyEvent Down(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
          QApplication::sendEvent(W.Panel(), &Down);
          QKeyEvent Up(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
          QApplication::sendEvent(W.Panel(), &Up);
        },
        Wall[3], Cpu[3]);
    Met = Met && List->Count() == 0;
    W.Work([&] { Undo->trigger(); }, Wall[4], Cpu[4]);
    Met = Met && List->Count() == Count;
    Model->ClearSelection();
    Model->ZoomAll();
    RunEventsFor(100);
    for (int I = 0; I < FirstStepCount; ++I) {
      char Buf[64];
      std::snprintf(Buf, sizeof Buf, " %.9f %.9f", Wall[I], Cpu[I]);
      Out += Buf;
    }
  }
  if (!Met) Out[0] = '0';
  Out += " " + std::to_string(WaitsExpired);
  std::printf("%s\n", Out.c_str());
  std::fflush(stdout);
  std::_Exit(0);
}

double Median(std::vector<double> V) {
  if (V.empty()) return 0;
  std::sort(V.begin(), V.end());
  const size_t H = V.size() / 2;
  return V.size() % 2 ? V[H] : (V[H - 1] + V[H]) / 2;
}

// Each iteration a fresh process (the child of FirstStepsChild); the
// iteration's time is the first round's steps together (the window's work,
// the idle build of the index included).  Counters per step, in ms: the first round's median over
// the processes with its fastest and slowest ("<step>_first", "_min", "_max"), the later rounds'
// median with theirs ("<step>_later", ...: the floor, measured in the same processes), and the
// medians of the process's processor time ("<step>_first_cpu", "<step>_later_cpu").
// "index_waits_expired" counts the rounds (of every process) whose wait for
// the index ended before the index stood; the label says so too, as the
// "index" times of those rounds leave out the rest of the build.
void BM_FirstStepsAfterOpen(benchmark::State& State) {
  const std::string File = ScratchFile("steps.dxf");
  {
    auto Doc = LineDrawing(NativeLines);
    if (!TVxDxfWriter(Doc.get()).SaveToFile(File)) {
      State.SkipWithError("the DXF file could not be written");
      return;
    }
  }
  std::vector<double> First[FirstStepCount], Later[FirstStepCount];
  std::vector<double> FirstCpu[FirstStepCount], LaterCpu[FirstStepCount];
  constexpr size_t Values = 1 + 2 * FirstStepCount * FirstStepRounds + 1;
  int WaitsExpired = 0;
  for (auto _ : State) {
    std::vector<double> V;
    if (!RunChild("--vx-first-steps", {File}, Values, V)) {
      // A step that missed lines may have missed them as the index was not
      // built yet.
      const int Expired = V.size() == Values ? static_cast<int>(V.back()) : 0;
      const std::string Why =
          Expired > 0
              ? "the first steps did not meet every line (the wait for the index expired "
                "after " +
                    std::to_string(IndexWaitMs()) + " ms in " + std::to_string(Expired) + " rounds)"
              : "the first steps failed or did not meet every line";
      State.SkipWithError(Why.c_str());
      break;
    }
    double Round = 0;
    for (int R = 0; R < FirstStepRounds; ++R)
      for (int I = 0; I < FirstStepCount; ++I) {
        const double Wall = V[1 + 2 * (R * FirstStepCount + I)] * 1e3;
        const double Cpu = V[2 + 2 * (R * FirstStepCount + I)] * 1e3;
        (R == 0 ? First : Later)[I].push_back(Wall);
        (R == 0 ? FirstCpu : LaterCpu)[I].push_back(Cpu);
        if (R == 0) Round += Wall / 1e3;
      }
    WaitsExpired += static_cast<int>(V[Values - 1]);
    State.SetIterationTime(Round);
  }
  for (int I = 0; I < FirstStepCount; ++I) {
    if (First[I].empty()) break;
    const std::string N = FirstStepNames[I];
    const auto Put = [&](const std::string& Key, const std::vector<double>& V) {
      State.counters[N + "_" + Key] = Median(V);
      State.counters[N + "_" + Key + "_min"] = *std::min_element(V.begin(), V.end());
      State.counters[N + "_" + Key + "_max"] = *std::max_element(V.begin(), V.end());
    };
    Put("first", First[I]);
    Put("later", Later[I]);
    State.counters[N + "_first_cpu"] = Median(FirstCpu[I]);
    State.counters[N + "_later_cpu"] = Median(LaterCpu[I]);
  }
  State.counters["index_waits_expired"] = WaitsExpired;
  if (WaitsExpired > 0)
    State.SetLabel("the wait for the index expired after " + std::to_string(IndexWaitMs()) +
                   " ms in " + std::to_string(WaitsExpired) + " of " +
                   std::to_string(First[0].size() * FirstStepRounds) + " rounds");
}
BENCHMARK(BM_FirstStepsAfterOpen)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace

// "--vx-cold-load FILE" runs the child of the cold load alone (for a
// profiler), "--vx-open-window FILE FRAME" the child of an open in the
// window (native or DXF, by the file's name), "--vx-first-steps FILE" the
// child of the first steps after an open,
// "--vx-xml-load FILE" the open of an XML file in a fresh process
// alike; "--vx-write-lines FILE" and "--vx-write-xml FILE" write the
// native file of the 1,000,000 lines and the XML file of the 100,000 lines
// the benchmarks read, "--vx-write-lines-dxf FILE" the DXF file of the
// 1,000,000 lines the first steps open.
int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--vx-cold-load") == 0) return ColdLoadChild(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--vx-xml-load") == 0) return XmlLoadChild(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--vx-first-steps") == 0) return FirstStepsChild(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "--vx-open-window") == 0)
    return OpenWindowChild(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "--vx-write-lines") == 0)
    return LineDrawing(NativeLines)->SaveToFile(argv[2]) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "--vx-write-xml") == 0)
    return LineDrawing(XmlLines)->SaveToXmlFile(argv[2]) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "--vx-write-lines-dxf") == 0)
    return TVxDxfWriter(LineDrawing(NativeLines).get()).SaveToFile(argv[2]) ? 0 : 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The counting allocator.  Under the address sanitizer the sanitizer's own
// stays (it pairs every form of new, the aligned and nothrow ones of the Qt
// libraries included, with its delete; these would hand its blocks to
// free): the byte counts then stay at zero.
#if !VX_ADDRESS_SANITIZER
void* operator new(size_t Size) {
  void* P = std::malloc(Size ? Size : 1);
  if (!P) throw std::bad_alloc();
  CountNew(P);
  return P;
}
void* operator new[](size_t Size) { return operator new(Size); }
void operator delete(void* P) noexcept {
  CountDelete(P);
  std::free(P);
}
void operator delete[](void* P) noexcept { operator delete(P); }
void operator delete(void* P, size_t) noexcept { operator delete(P); }
void operator delete[](void* P, size_t) noexcept { operator delete(P); }
#endif
