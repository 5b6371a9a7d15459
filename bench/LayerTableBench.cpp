// vx-bench-deps: vx_util
// A DXF drawing of many empty layers and one line on the last of them
// (10,000 and 40,000 layers) opened by the whole program, vxrun started on
// a script that opens it, beside the peer: ezdxf (Debian's python3-ezdxf)
// reading the same file in a python3 process.  Both are whole processes,
// one per iteration, spawned (through /usr/bin/time, which also gives their
// peak resident memory) and waited for; each has its floor in the same
// run, a count of 0: vxrun on an empty script (the program's start and
// end) and python3 importing ezdxf.  The files are written before the
// timing; median, min and max over five repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchSpawn.h"
#include "VxTempDir.h"

namespace {

std::string Group(int Code, const std::string& Value) {
  std::string S = Code < 10 ? "  " : Code < 100 ? " " : "";
  return S + std::to_string(Code) + "\n" + Value + "\n";
}

std::string LayerName(int32_t I) {
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "Layer-%06d", I);
  return Buf;
}

// Layer "0" and Count layers "Layer-000000" ... of index colours 1 to 255
// in turn, and a LINE on the last of them.
std::string MakeLayersText(int32_t Count) {
  std::string T;
  T += Group(0, "SECTION") + Group(2, "HEADER") + Group(9, "$ACADVER") + Group(1, "AC1018") +
       Group(9, "$DWGCODEPAGE") + Group(3, "ANSI_1252") + Group(0, "ENDSEC");
  T += Group(0, "SECTION") + Group(2, "TABLES") + Group(0, "TABLE") + Group(2, "LAYER") +
       Group(70, std::to_string(Count + 1)) + Group(0, "LAYER") + Group(2, "0") + Group(70, "0") +
       Group(62, "7") + Group(6, "Continuous");
  for (int32_t I = 0; I < Count; ++I)
    T += Group(0, "LAYER") + Group(2, LayerName(I)) + Group(70, "0") +
         Group(62, std::to_string(I % 255 + 1)) + Group(6, "Continuous");
  T += Group(0, "ENDTAB") + Group(0, "ENDSEC");
  T += Group(0, "SECTION") + Group(2, "ENTITIES") + Group(0, "LINE") +
       Group(8, LayerName(Count - 1)) + Group(10, "0.0") + Group(20, "0.0") + Group(30, "0.0") +
       Group(11, "10.0") + Group(21, "5.0") + Group(31, "0.0") + Group(0, "ENDSEC") +
       Group(0, "EOF");
  return T;
}

// The file of Count layers, written once per process.
const std::string& LayersFile(int32_t Count) {
  static const TVxTempDir Dir("vx_bench");
  static std::map<int32_t, std::string> Files;
  std::string& F = Files[Count];
  if (F.empty()) {
    F = Dir.File("layers_" + std::to_string(Count) + ".dxf");
    std::ofstream(F, std::ios::binary) << MakeLayersText(Count);
  }
  return F;
}

double MinOf(const std::vector<double>& V) { return *std::min_element(V.begin(), V.end()); }
double MaxOf(const std::vector<double>& V) { return *std::max_element(V.begin(), V.end()); }

// The program opening the file of Count layers (0: an empty script).
void BM_VxrunOpenLayers(benchmark::State& State) {
  const auto Count = static_cast<int32_t>(State.range(0));
  const TVxTempDir Dir("vx_bench");
  const std::string Script = Dir.File("open.vxs");
  std::ofstream(Script, std::ios::binary)
      << (Count > 0 ? "!open " + LayersFile(Count) + "\n" : std::string());
  BenchTimeProcesses(State, {BenchVxrunPath(), Script}, Dir.File("peak.txt"), "vxrun failed");
  State.SetLabel(Count > 0 ? std::to_string(Count) + " layers" : "empty script (floor)");
}
BENCHMARK(BM_VxrunOpenLayers)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", MinOf)
    ->ComputeStatistics("max", MaxOf);

// The peer: ezdxf reading the same file (it fails when the layer the line
// is on was not read); 0 layers: python3 importing ezdxf alone.
void BM_EzdxfReadLayers(benchmark::State& State) {
  const auto Count = static_cast<int32_t>(State.range(0));
  const TVxTempDir Dir("vx_bench");
  std::vector<std::string> Args{"/usr/bin/python3", "-c"};
  if (Count > 0) {
    Args.insert(Args.end(), {"import sys, ezdxf\n"
                             "doc = ezdxf.readfile(sys.argv[1])\n"
                             "sys.exit(0 if doc.layers.has_entry(sys.argv[2]) else 3)\n",
                             LayersFile(Count), LayerName(Count - 1)});
  } else {
    Args.push_back("import ezdxf");
  }
  BenchTimeProcesses(State, Args, Dir.File("peak.txt"), "ezdxf failed to read the file");
  State.SetLabel(Count > 0 ? std::to_string(Count) + " layers, ezdxf" : "import ezdxf (floor)");
}
BENCHMARK(BM_EzdxfReadLayers)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", MinOf)
    ->ComputeStatistics("max", MaxOf);

}  // namespace
