// vx-bench-deps: vx_util
// Edits of a whole drawing as a user makes them in the headless program:
// vxrun opens a DXF drawing, selects everything with a window (two clicks),
// makes one edit of the selection (move, copy, rotate, scale, mirror or
// erase), takes it back with Ctrl+Z and makes it again with Ctrl+Y.  The
// drawings: 100,000 and 1,000,000 random lines, and 1,000,000 entities of
// six kinds in turn (lines, arcs, circles, light polylines, texts and
// inserts of three small blocks).  Each iteration is one process, spawned
// and waited for; the scripts stop after the open and selection (the
// floor, measured in the same run), after the edit, after its undo or after
// its redo, so that what a step costs is the difference of the process
// before it and the process with it.  Counters: cpu_s (the process's user
// and system time) and peak_rss_MB.  BM_VxrunMovesHistory keeps 1, 3 and 6
// moves of the 1,000,000 lines in the undo history and reports the peak
// above the open's (the floor, measured in each iteration).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSpawn.h"
#include "VxTempDir.h"

namespace {

enum TDrawingKind { dkLines, dkMixed };
enum TEdit { edMove, edCopy, edRotate, edScale, edMirror, edErase };
enum TStage { stOpenSelect, stEdit, stUndo, stRedo };

std::string Group(int Code, const std::string& Value) {
  std::string S = Code < 10 ? "  " : Code < 100 ? " " : "";
  return S + std::to_string(Code) + "\n" + Value + "\n";
}

std::string Real(double V) {
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "%.6f", V);
  return Buf;
}

// Count entities within (0,0)-(1000,1000): random lines of up to 20 units,
// or the six kinds in turn on a grid.
std::string MakeDrawing(TDrawingKind Kind, int32_t Count) {
  std::string T;
  T.reserve(static_cast<size_t>(Count) * 120 + 4096);
  T += Group(0, "SECTION") + Group(2, "HEADER") + Group(9, "$ACADVER") + Group(1, "AC1018") +
       Group(0, "ENDSEC");
  const char* Blocks[] = {"DOOR", "WINDOW", "COLUMN"};
  if (Kind == dkMixed) {
    T += Group(0, "SECTION") + Group(2, "BLOCKS");
    for (int B = 0; B < 3; ++B) {
      T += Group(0, "BLOCK") + Group(8, "0") + Group(2, Blocks[B]) + Group(70, "0") +
           Group(10, "0.0") + Group(20, "0.0");
      T += Group(0, "LINE") + Group(8, "0") + Group(10, "0.0") + Group(20, "0.0") +
           Group(11, "0.3") + Group(21, Real(0.1 * B));
      T += Group(0, "CIRCLE") + Group(8, "0") + Group(10, "0.1") + Group(20, "0.1") +
           Group(40, "0.1");
      T += Group(0, "ENDBLK") + Group(8, "0");
    }
    T += Group(0, "ENDSEC");
  }
  T += Group(0, "SECTION") + Group(2, "ENTITIES");
  std::mt19937 Rng(4711);
  std::uniform_real_distribution<double> Pos(0, 1000), Step(-10, 10);
  int32_t Side = 1;
  while (Side * Side < Count) ++Side;
  const double Cell = 1000.0 / Side;
  for (int32_t I = 0; I < Count; ++I) {
    if (Kind == dkLines) {
      const double X = Pos(Rng), Y = Pos(Rng);
      T += Group(0, "LINE") + Group(8, "0") + Group(10, Real(X)) + Group(20, Real(Y)) +
           Group(11, Real(std::clamp(X + Step(Rng), 0.0, 1000.0))) +
           Group(21, Real(std::clamp(Y + Step(Rng), 0.0, 1000.0)));
      continue;
    }
    const double X = (I % Side) * Cell, Y = (I / Side) * Cell, S = Cell * 0.4;
    switch (I % 6) {
      case 0:
        T += Group(0, "LINE") + Group(8, "0") + Group(10, Real(X)) + Group(20, Real(Y)) +
             Group(11, Real(X + S)) + Group(21, Real(Y + S / 2));
        break;
      case 1:
        T += Group(0, "ARC") + Group(8, "0") + Group(10, Real(X + S)) + Group(20, Real(Y + S)) +
             Group(40, Real(S)) + Group(50, Real(I % 360)) + Group(51, Real((I + 90) % 360));
        break;
      case 2:
        T += Group(0, "CIRCLE") + Group(8, "0") + Group(10, Real(X + S)) + Group(20, Real(Y + S)) +
             Group(40, Real(S / 2));
        break;
      case 3:
        T += Group(0, "LWPOLYLINE") + Group(8, "0") + Group(90, "4") + Group(70, "1");
        for (int V = 0; V < 4; ++V)
          T += Group(10, Real(X + (V == 1 || V == 2) * S)) + Group(20, Real(Y + (V >= 2) * S));
        break;
      case 4:
        T += Group(0, "TEXT") + Group(8, "0") + Group(10, Real(X)) + Group(20, Real(Y)) +
             Group(40, Real(S / 4)) + Group(1, "T" + std::to_string(I));
        break;
      default:
        T += Group(0, "INSERT") + Group(8, "0") + Group(2, Blocks[I % 3]) + Group(10, Real(X)) +
             Group(20, Real(Y)) + Group(41, Real(Cell)) + Group(42, Real(Cell)) +
             Group(50, Real((I % 4) * 90.0));
        break;
    }
  }
  T += Group(0, "ENDSEC") + Group(0, "EOF");
  return T;
}

const TVxTempDir& Dir() {
  static const TVxTempDir D("vx_bench");
  return D;
}

// The drawing's file, written once per process.
const std::string& DrawingFile(TDrawingKind Kind, int32_t Count) {
  static std::map<std::pair<int, int32_t>, std::string> Files;
  std::string& F = Files[{Kind, Count}];
  if (F.empty()) {
    F = Dir().File("edit_" + std::to_string(Kind) + "_" + std::to_string(Count) + ".dxf");
    std::ofstream(F, std::ios::binary) << MakeDrawing(Kind, Count);
  }
  return F;
}

// The script lines of each edit of the selection.
const char* EditScript(TEdit Edit) {
  switch (Edit) {
    case edMove: return "move\n0,0\n10,10\n";
    case edCopy: return "copy\n0,0\n10,10\n!key Esc\n";
    case edRotate: return "rotate\n500,500\n30\n";
    case edScale: return "scale\n500,500\n0.5\n";
    case edMirror: return "mirror\n0,0\n0,1000\n";
    default: return "!key Delete\n";
  }
}

const char* EditName(TEdit Edit) {
  const char* Names[] = {"move", "copy", "rotate", "scale", "mirror", "erase"};
  return Names[Edit];
}

std::string Script(TDrawingKind Kind, int32_t Count, TEdit Edit, TStage Stage) {
  // The whole drawing in view with room around it, and a window from one
  // empty corner to the other.
  std::string S = "!open " + DrawingFile(Kind, Count) +
                  "\nzoom w\n-100,-100\n1100,1100\n!click -50,-50\n!click 1050,1050\n";
  if (Stage >= stEdit) S += EditScript(Edit);
  if (Stage >= stUndo) S += "!key Ctrl+Z\n";
  if (Stage >= stRedo) S += "!key Ctrl+Y\n";
  return S;
}

double MinOf(const std::vector<double>& V) { return *std::min_element(V.begin(), V.end()); }
double MaxOf(const std::vector<double>& V) { return *std::max_element(V.begin(), V.end()); }

// Arguments: the drawing's kind and size, the edit, the stage the script
// stops after.
void BM_VxrunEdit(benchmark::State& State) {
  const auto Kind = static_cast<TDrawingKind>(State.range(0));
  const auto Count = static_cast<int32_t>(State.range(1));
  const auto Edit = static_cast<TEdit>(State.range(2));
  const auto Stage = static_cast<TStage>(State.range(3));
  const std::string ScriptFile = Dir().File("edit.vxs");
  std::ofstream(ScriptFile, std::ios::binary) << Script(Kind, Count, Edit, Stage);
  const std::string Usage = Dir().File("usage.txt");
  const std::string Output = Dir().File("out.txt");
  const std::string Selected = "共 " + std::to_string(Count) + " 个";
  double Cpu = 0;
  long Peak = 0;
  for (auto _ : State) {
    if (BenchSpawn({"/usr/bin/time", "-f", "%M %U %S", "-o", Usage, BenchVxrunPath(), ScriptFile},
                   false, Output) != 0) {
      State.SkipWithError("vxrun failed");
      break;
    }
    State.PauseTiming();
    long PeakKB = 0;
    double User = 0, System = 0;
    std::ifstream(Usage) >> PeakKB >> User >> System;
    Peak = std::max(Peak, PeakKB);
    Cpu += User + System;
    std::stringstream Out;
    Out << std::ifstream(Output, std::ios::binary).rdbuf();
    const std::string Text = Out.str();
    if (Text.find(Selected) == std::string::npos)
      State.SkipWithError("the window did not select every entity");
    else if (Text.find("超出范围") != std::string::npos ||
             Text.find("内存不足") != std::string::npos)
      State.SkipWithError("the edit was refused");
    State.ResumeTiming();
  }
  State.counters["cpu_s"] = benchmark::Counter(Cpu, benchmark::Counter::kAvgIterations);
  State.counters["peak_rss_MB"] = static_cast<double>(Peak) / 1024.0;
  const char* Stages[] = {"open, select", "+ ", "+ undo of ", "+ redo of "};
  std::string Label = std::to_string(Count) + (Kind == dkLines ? " lines: " : " mixed: ");
  Label += Stages[Stage];
  if (Stage != stOpenSelect) Label += EditName(Edit);
  State.SetLabel(Label);
}

// The peak of a process running Script, in kilobytes, and its processor
// time added to Cpu; 0 when the run failed or an edit was refused.
long RunPeakKB(const std::string& Script, const std::string& Selected, double& Cpu) {
  const std::string ScriptFile = Dir().File("moves.vxs");
  std::ofstream(ScriptFile, std::ios::binary) << Script;
  const std::string Usage = Dir().File("usage.txt");
  const std::string Output = Dir().File("out.txt");
  if (BenchSpawn({"/usr/bin/time", "-f", "%M %U %S", "-o", Usage, BenchVxrunPath(), ScriptFile},
                 false, Output) != 0)
    return 0;
  long PeakKB = 0;
  double User = 0, System = 0;
  std::ifstream(Usage) >> PeakKB >> User >> System;
  Cpu += User + System;
  std::stringstream Out;
  Out << std::ifstream(Output, std::ios::binary).rdbuf();
  const std::string Text = Out.str();
  if (Text.find(Selected) == std::string::npos || Text.find("超出范围") != std::string::npos ||
      Text.find("内存不足") != std::string::npos)
    return 0;
  return PeakKB;
}

// The undo history of moves of the whole drawing of 1,000,000 lines: the
// drawing opened, then the argument's number of moves of everything (by
// (10,10) and back in turn), each kept as an undo step.  Each iteration
// runs the open alone (the floor) and the open with the moves, one process
// each; peak_rss_MB is the peak of the process with the moves, floor_MB
// that of the open alone, history_MB the difference: the steps kept and
// what the last one took on its way.  Between two cases, the growth of
// history_MB over the moves added is what a step keeps.
void BM_VxrunMovesHistory(benchmark::State& State) {
  const auto Moves = static_cast<int32_t>(State.range(0));
  constexpr int32_t Count = 1000000;
  const std::string Open =
      "!open " + DrawingFile(dkLines, Count) + "\nzoom w\n-100,-100\n1100,1100\n";
  const std::string Select = "!click -50,-50\n!click 1050,1050\n";
  std::string Script = Open + Select;
  for (int32_t M = 0; M < Moves; ++M) {
    if (M > 0) Script += Select;
    Script += M % 2 == 0 ? "move\n0,0\n10,10\n" : "move\n0,0\n-10,-10\n";
  }
  const std::string Selected = "共 " + std::to_string(Count) + " 个";
  double Cpu = 0;
  long Peak = 0, Floor = 0;
  for (auto _ : State) {
    double FloorCpu = 0;
    State.PauseTiming();
    const long F = RunPeakKB(Open + Select, Selected, FloorCpu);
    State.ResumeTiming();
    const long P = RunPeakKB(Script, Selected, Cpu);
    if (F == 0 || P == 0) {
      State.SkipWithError("vxrun failed, or an edit was refused");
      break;
    }
    Floor = std::max(Floor, F);
    Peak = std::max(Peak, P);
  }
  State.counters["cpu_s"] = benchmark::Counter(Cpu, benchmark::Counter::kAvgIterations);
  State.counters["peak_rss_MB"] = static_cast<double>(Peak) / 1024.0;
  State.counters["floor_MB"] = static_cast<double>(Floor) / 1024.0;
  State.counters["history_MB"] = static_cast<double>(Peak - Floor) / 1024.0;
  State.SetLabel(std::to_string(Count) + " lines: open, select, " + std::to_string(Moves) +
                 " moves kept");
}

void Cases(benchmark::internal::Benchmark* B) {
  for (const auto& [Kind, Count] : std::vector<std::pair<int, int>>{
           {dkLines, 100000}, {dkLines, 1000000}, {dkMixed, 1000000}}) {
    B->Args({Kind, Count, edMove, stOpenSelect});
    for (int Edit = edMove; Edit <= edErase; ++Edit)
      for (int Stage = stEdit; Stage <= stRedo; ++Stage) B->Args({Kind, Count, Edit, Stage});
  }
  B->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", MinOf)
      ->ComputeStatistics("max", MaxOf);
}
BENCHMARK(BM_VxrunEdit)->Apply(Cases);
BENCHMARK(BM_VxrunMovesHistory)
    ->Arg(1)
    ->Arg(3)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", MinOf)
    ->ComputeStatistics("max", MaxOf);

}  // namespace
