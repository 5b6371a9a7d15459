// vx-bench-deps: vx_dxf
// The document's DXF open of drawings of many empty layers and one line on
// the last of them: 10,000 and 40,000 layers, from the file to the drawing
// with every layer built, into a new document, with the time per layer
// beside it (it stays the same when the open grows linearly).  The peer,
// in the same run: ezdxf (Debian's python3-ezdxf) reading the same file,
// a python3 process started per iteration and waited for (interpreter start
// and import included, about 0.2 s).  The files are written before the
// timing; median, min and max over five repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchQtApp.h"
#include "BenchSpawn.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxEntityTypes.h"
#include "VxLayers.h"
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

void BM_DxfOpenLayers(benchmark::State& State) {
  BenchQtApp();
  RegisterEntityTypes();
  VxInstallDxfReader();
  const auto Count = static_cast<int32_t>(State.range(0));
  const std::string& File = LayersFile(Count);
  double Seconds = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto Doc = std::make_unique<TVxDocument>();
    State.ResumeTiming();
    const auto Start = std::chrono::steady_clock::now();
    if (!Doc->LoadFromDxf(File)) State.SkipWithError("open failed");
    Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    State.PauseTiming();
    // Layer "0", the default "Layer1" a new drawing has, and those read.
    if (Doc->Layers()->Count() < Count + 1 || !Doc->Layers()->GetItemByName(LayerName(Count - 1)))
      State.SkipWithError("layers lost");
    Doc.reset();
    State.ResumeTiming();
  }
  State.counters["us_per_layer"] =
      Seconds * 1e6 / (static_cast<double>(State.iterations()) * Count);
  State.SetLabel(std::to_string(Count) + " layers");
}
BENCHMARK(BM_DxfOpenLayers)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", MinOf)
    ->ComputeStatistics("max", MaxOf);

// python3 run on Args, its output thrown away (its errors shown); the exit
// status, -1 when it did not start or end.
int RunPython(const std::vector<std::string>& Args) {
  std::vector<std::string> All{"/usr/bin/python3"};
  All.insert(All.end(), Args.begin(), Args.end());
  return BenchSpawn(std::move(All), true);
}

// The peer: ezdxf reading the same file (it fails when the layer the line
// is on was not read).
void BM_EzdxfReadLayers(benchmark::State& State) {
  const auto Count = static_cast<int32_t>(State.range(0));
  const std::string& File = LayersFile(Count);
  const std::string Script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "sys.exit(0 if doc.layers.has_entry(sys.argv[2]) else 3)\n";
  for (auto _ : State)
    if (RunPython({"-c", Script, File, LayerName(Count - 1)}) != 0) {
      State.SkipWithError("ezdxf failed to read the file");
      break;
    }
  State.SetLabel(std::to_string(Count) + " layers, ezdxf");
}
BENCHMARK(BM_EzdxfReadLayers)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", MinOf)
    ->ComputeStatistics("max", MaxOf);

}  // namespace
