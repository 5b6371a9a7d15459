// vx-bench-deps: vx_dxf
// The DXF reader on a file of 100,000 mixed entities (lines, circles, arcs,
// ellipses, points, solids on a few layers, with handles, owners, subclass
// markers and Z values as drawing programs write them; about 18 MB): read
// from a file into a new document.  The counters give the heap the loaded
// drawing holds and the highest heap use while it was read, both above the
// heap in use before.
//
// The document's DXF open of drawings of lines, arcs, circles, light
// polylines, texts and inserts (of three small blocks) in equal shares:
// 100,000 of them, and 1,000,000 with the process's peak resident memory
// (run BM_DxfOpenMixedMillion alone, --benchmark_filter=Million, for that
// figure); and the memory one text, one insert and one line take in a
// drawing read from DXF.  With VX_BENCH_MIXED_DXF set to a file name the
// 100,000-entity file is also written there (for timing whole programs
// that open it).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "BenchQtApp.h"
#include "VxTempDir.h"
#include "VxDocFile.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"

namespace {

std::atomic<int64_t> HeapNow{0};
std::atomic<int64_t> HeapPeak{0};

void Count(int64_t Delta) {
  const int64_t Now = HeapNow.fetch_add(Delta, std::memory_order_relaxed) + Delta;
  int64_t Peak = HeapPeak.load(std::memory_order_relaxed);
  while (Now > Peak && !HeapPeak.compare_exchange_weak(Peak, Now, std::memory_order_relaxed)) {
  }
}

}  // namespace

// Every C++ allocation of the program is counted.
void* operator new(std::size_t Size) {
  void* P = std::malloc(Size ? Size : 1);
  if (!P) throw std::bad_alloc();
  Count(static_cast<int64_t>(malloc_usable_size(P)));
  return P;
}
void operator delete(void* P) noexcept {
  if (!P) return;
  Count(-static_cast<int64_t>(malloc_usable_size(P)));
  std::free(P);
}
void operator delete(void* P, std::size_t) noexcept { operator delete(P); }

namespace {

constexpr int32_t EntityCount = 100000;

std::string Group(int Code, const std::string& Value) {
  std::string S = Code < 10 ? "  " : Code < 100 ? " " : "";
  return S + std::to_string(Code) + "\n" + Value + "\n";
}

std::string Real(double V) {
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "%.8f", V);
  return Buf;
}

std::string MakeText() {
  std::string T;
  T.reserve(20u << 20);
  T += Group(0, "SECTION") + Group(2, "HEADER") + Group(9, "$ACADVER") + Group(1, "AC1018") +
       Group(9, "$DWGCODEPAGE") + Group(3, "ANSI_1252") + Group(9, "$CLAYER") + Group(8, "0") +
       Group(0, "ENDSEC");
  T += Group(0, "SECTION") + Group(2, "TABLES") + Group(0, "TABLE") + Group(2, "LAYER");
  const char* Layers[] = {"0", "Walls", "Doors", "Windows", "Text"};
  for (int I = 0; I < 5; ++I)
    T += Group(0, "LAYER") + Group(2, Layers[I]) + Group(70, "0") +
         Group(62, std::to_string(I + 1)) + Group(6, "Continuous");
  T += Group(0, "ENDTAB") + Group(0, "TABLE") + Group(2, "BLOCK_RECORD") +
       Group(0, "BLOCK_RECORD") + Group(5, "1F") + Group(2, "*Model_Space") +
       Group(0, "BLOCK_RECORD") + Group(5, "1B") + Group(2, "*Paper_Space") + Group(0, "ENDTAB") +
       Group(0, "ENDSEC");
  T += Group(0, "SECTION") + Group(2, "ENTITIES");
  for (int32_t I = 0; I < EntityCount; ++I) {
    const double X = (I % 1000) * 12.5, Y = (I / 1000) * 7.25;
    char Handle[16];
    std::snprintf(Handle, sizeof Handle, "%X", 0x100 + I);
    const auto Common = [&](const char* Name, const char* Sub) {
      T += Group(0, Name) + Group(5, Handle) + Group(330, "1F") + Group(100, "AcDbEntity") +
           Group(8, Layers[I % 5]);
      if (I % 3 == 0) T += Group(62, std::to_string(I % 255 + 1));
      if (I % 7 == 0) T += Group(370, "35");
      T += Group(100, Sub);
    };
    switch (I % 6) {
      case 0:
        Common("LINE", "AcDbLine");
        T += Group(10, Real(X)) + Group(20, Real(Y)) + Group(30, "0.0") +
             Group(11, Real(X + 10.5)) + Group(21, Real(Y + 3.25)) + Group(31, "0.0");
        break;
      case 1:
        Common("CIRCLE", "AcDbCircle");
        T += Group(10, Real(X)) + Group(20, Real(Y)) + Group(30, "0.0") +
             Group(40, Real(2.5 + I % 5)) + Group(210, "0.0") + Group(220, "0.0") +
             Group(230, "1.0");
        break;
      case 2:
        Common("ARC", "AcDbCircle");
        T += Group(10, Real(X)) + Group(20, Real(Y)) + Group(30, "0.0") + Group(40, "3.0") +
             Group(210, "0.0") + Group(220, "0.0") + Group(230, "1.0") + Group(100, "AcDbArc") +
             Group(50, Real(I % 360)) + Group(51, Real((I + 90) % 360));
        break;
      case 3:
        Common("ELLIPSE", "AcDbEllipse");
        T += Group(10, Real(X)) + Group(20, Real(Y)) + Group(30, "0.0") + Group(11, "4.0") +
             Group(21, "3.0") + Group(31, "0.0") + Group(210, "0.0") + Group(220, "0.0") +
             Group(230, "1.0") + Group(40, "0.5") + Group(41, "0.0") + Group(42, "3.141593");
        break;
      case 4:
        Common("POINT", "AcDbPoint");
        T += Group(10, Real(X)) + Group(20, Real(Y)) + Group(30, "0.0");
        break;
      default:
        Common("SOLID", "AcDbTrace");
        T += Group(10, Real(X)) + Group(20, Real(Y)) + Group(30, "0.0") + Group(11, Real(X + 2)) +
             Group(21, Real(Y)) + Group(31, "0.0") + Group(12, Real(X)) + Group(22, Real(Y + 2)) +
             Group(32, "0.0") + Group(13, Real(X + 2)) + Group(23, Real(Y + 2)) + Group(33, "0.0") +
             Group(210, "0.0") + Group(220, "0.0") + Group(230, "1.0");
        break;
    }
  }
  T += Group(0, "ENDSEC") + Group(0, "EOF");
  return T;
}

void BM_DxfReadFromFile(benchmark::State& State) {
  BenchQtApp();
  RegisterEntityTypes();
  const TVxTempDir Dir("vx_bench");
  const std::string File = Dir.File("read.dxf");
  size_t Bytes = 0;
  {
    const std::string Text = MakeText();
    Bytes = Text.size();
    std::ofstream(File, std::ios::binary) << Text;
  }
  int64_t Drawing = 0, Peak = 0, Entities = 0;
  for (auto _ : State) {
    State.PauseTiming();
    const int64_t Before = HeapNow.load();
    auto Doc = std::make_unique<TVxDocument>();
    // As the document's DXF open reads: in the import state.
    Doc->SetState(TVxDocument::dsImporting);
    const int64_t Empty = HeapNow.load();
    HeapPeak.store(Empty);
    State.ResumeTiming();
    TVxDxfReader Reader(Doc.get());
    if (!Reader.LoadFromFile(File)) State.SkipWithError(Reader.ErrorText().c_str());
    State.PauseTiming();
    auto* Model = dynamic_cast<TVxLayout*>(Doc->GetModelLayout());
    Entities = dynamic_cast<TVxEntities*>(Model->GetActiveEntities())->Count();
    Drawing = HeapNow.load() - Before;
    Peak = HeapPeak.load() - Before;
    Doc.reset();
    State.ResumeTiming();
  }
  State.counters["entities"] = static_cast<double>(Entities);
  State.counters["file_MB"] = static_cast<double>(Bytes) / 1e6;
  State.counters["drawing_MB"] = static_cast<double>(Drawing) / 1e6;
  State.counters["peak_MB"] = static_cast<double>(Peak) / 1e6;
  State.counters["peak_per_drawing"] = Drawing > 0 ? static_cast<double>(Peak) / Drawing : 0;
}
BENCHMARK(BM_DxfReadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The document's DXF open of the same file.
void BM_DxfOpenThroughDocument(benchmark::State& State) {
  BenchQtApp();
  RegisterEntityTypes();
  VxInstallDxfReader();
  const TVxTempDir Dir("vx_bench");
  const std::string File = Dir.File("open.dxf");
  std::ofstream(File, std::ios::binary) << MakeText();
  for (auto _ : State) {
    State.PauseTiming();
    auto Doc = std::make_unique<TVxDocument>();
    State.ResumeTiming();
    if (!Doc->LoadFromDxf(File)) State.SkipWithError("open failed");
    State.PauseTiming();
    Doc.reset();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_DxfOpenThroughDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// ---------------------------------------------------------------------------
// Drawings of lines, arcs, circles, light polylines, texts and inserts

enum TMixKind { mkLine, mkArc, mkCircle, mkPolyline, mkText, mkInsert, mkAll };

// Count entities of one kind, or of all six in turn (mkAll), with the
// tables and the three blocks the inserts show.
std::string MakeMixedText(int32_t Count, TMixKind Kind) {
  std::string T;
  T.reserve(static_cast<size_t>(Count) * 190 + 8192);
  T += Group(0, "SECTION") + Group(2, "HEADER") + Group(9, "$ACADVER") + Group(1, "AC1018") +
       Group(9, "$DWGCODEPAGE") + Group(3, "ANSI_1252") + Group(9, "$CLAYER") + Group(8, "0") +
       Group(0, "ENDSEC");
  const char* Layers[] = {"0", "Walls", "Doors", "Windows", "Text"};
  T += Group(0, "SECTION") + Group(2, "TABLES") + Group(0, "TABLE") + Group(2, "LAYER");
  for (int I = 0; I < 5; ++I)
    T += Group(0, "LAYER") + Group(2, Layers[I]) + Group(70, "0") +
         Group(62, std::to_string(I + 1)) + Group(6, "Continuous");
  T += Group(0, "ENDTAB") + Group(0, "TABLE") + Group(2, "STYLE") + Group(0, "STYLE") +
       Group(2, "Standard") + Group(70, "0") + Group(40, "0.0") + Group(41, "1.0") +
       Group(3, "txt") + Group(0, "ENDTAB");
  T += Group(0, "TABLE") + Group(2, "BLOCK_RECORD") + Group(0, "BLOCK_RECORD") + Group(5, "1F") +
       Group(2, "*Model_Space") + Group(0, "BLOCK_RECORD") + Group(5, "1B") +
       Group(2, "*Paper_Space") + Group(0, "ENDTAB") + Group(0, "ENDSEC");
  // Three small blocks: a door (two lines and an arc), a window (three
  // lines) and a column (a circle and two lines).
  T += Group(0, "SECTION") + Group(2, "BLOCKS");
  const auto Line = [&](double X1, double Y1, double X2, double Y2) {
    T += Group(0, "LINE") + Group(8, "0") + Group(10, Real(X1)) + Group(20, Real(Y1)) +
         Group(11, Real(X2)) + Group(21, Real(Y2));
  };
  const char* Blocks[] = {"DOOR", "WINDOW", "COLUMN"};
  for (int B = 0; B < 3; ++B) {
    T += Group(0, "BLOCK") + Group(8, "0") + Group(2, Blocks[B]) + Group(70, "0") +
         Group(10, "0.0") + Group(20, "0.0");
    if (B == 0) {
      Line(0, 0, 0, 0.9);
      Line(0, 0, 0.05, 0);
      T += Group(0, "ARC") + Group(8, "0") + Group(10, "0.0") + Group(20, "0.0") +
           Group(40, "0.9") + Group(50, "0.0") + Group(51, "90.0");
    } else if (B == 1) {
      Line(0, 0, 1.2, 0);
      Line(0, 0.1, 1.2, 0.1);
      Line(0, 0.2, 1.2, 0.2);
    } else {
      T += Group(0, "CIRCLE") + Group(8, "0") + Group(10, "0.0") + Group(20, "0.0") +
           Group(40, "0.3");
      Line(-0.3, 0, 0.3, 0);
      Line(0, -0.3, 0, 0.3);
    }
    T += Group(0, "ENDBLK") + Group(8, "0");
  }
  T += Group(0, "ENDSEC");
  T += Group(0, "SECTION") + Group(2, "ENTITIES");
  const char* Words[] = {"Wall-", "Door ", "R=", "AXIS ", "Beam-"};
  for (int32_t I = 0; I < Count; ++I) {
    const double X = (I % 1000) * 12.5, Y = (I / 1000) * 7.25;
    char Handle[16];
    std::snprintf(Handle, sizeof Handle, "%X", 0x100 + I);
    const auto Common = [&](const char* Name, const char* Sub) {
      T += Group(0, Name) + Group(5, Handle) + Group(330, "1F") + Group(100, "AcDbEntity") +
           Group(8, Layers[I % 5]);
      if (I % 3 == 0) T += Group(62, std::to_string(I % 255 + 1));
      T += Group(100, Sub);
    };
    switch (Kind == mkAll ? static_cast<TMixKind>(I % 6) : Kind) {
      case mkLine:
        Common("LINE", "AcDbLine");
        T += Group(10, Real(X)) + Group(20, Real(Y)) + Group(30, "0.0") +
             Group(11, Real(X + 10.5)) + Group(21, Real(Y + 3.25)) + Group(31, "0.0");
        break;
      case mkArc:
        Common("ARC", "AcDbCircle");
        T += Group(10, Real(X)) + Group(20, Real(Y)) + Group(30, "0.0") + Group(40, "3.0") +
             Group(100, "AcDbArc") + Group(50, Real(I % 360)) + Group(51, Real((I + 90) % 360));
        break;
      case mkCircle:
        Common("CIRCLE", "AcDbCircle");
        T += Group(10, Real(X)) + Group(20, Real(Y)) + Group(30, "0.0") +
             Group(40, Real(2.5 + I % 5));
        break;
      case mkPolyline:
        Common("LWPOLYLINE", "AcDbPolyline");
        T += Group(90, "4") + Group(70, I % 2 ? "1" : "0");
        for (int V = 0; V < 4; ++V) {
          T += Group(10, Real(X + (V == 1 || V == 2) * 8.0)) + Group(20, Real(Y + (V >= 2) * 4.0));
          if (V == 1) T += Group(42, "0.41421356");
        }
        break;
      case mkText: {
        Common("TEXT", "AcDbText");
        std::string S = Words[I % 5] + std::to_string(100000 + I * 7);
        S.resize(10, 'x');
        T += Group(10, Real(X)) + Group(20, Real(Y)) + Group(30, "0.0") + Group(40, "2.5") +
             Group(1, S) + Group(7, "Standard") + Group(100, "AcDbText");
        break;
      }
      default:
        Common("INSERT", "AcDbBlockReference");
        T += Group(2, Blocks[I % 3]) + Group(10, Real(X)) + Group(20, Real(Y)) + Group(30, "0.0") +
             Group(50, Real((I % 4) * 90.0));
        break;
    }
  }
  T += Group(0, "ENDSEC") + Group(0, "EOF");
  return T;
}

TVxEntities* ModelList(const TVxDocument& Doc) {
  auto* Model = dynamic_cast<TVxLayout*>(Doc.GetModelLayout());
  return Model ? dynamic_cast<TVxEntities*>(Model->GetActiveEntities()) : nullptr;
}

// The heap in use, blocks the allocator maps on their own (and the entity
// pool's chunks) included.
double HeapInUse() {
  const struct mallinfo2 M = mallinfo2();
  return static_cast<double>(M.uordblks) + static_cast<double>(M.hblkhd);
}

double PeakRssMB() {
  struct rusage U {};
  getrusage(RUSAGE_SELF, &U);
  return static_cast<double>(U.ru_maxrss) / 1024.0;
}

void OpenMixed(benchmark::State& State, int32_t Count) {
  BenchQtApp();
  RegisterEntityTypes();
  VxInstallDxfReader();
  const TVxTempDir Dir("vx_bench");
  const std::string File = Dir.File("mixed.dxf");
  {
    const std::string Text = MakeMixedText(Count, mkAll);
    std::ofstream(File, std::ios::binary) << Text;
    if (const char* Keep = std::getenv("VX_BENCH_MIXED_DXF"); Keep && Count == 100000)
      std::ofstream(Keep, std::ios::binary) << Text;
  }
  int64_t Entities = 0;
  double Drawing = 0;
  // The open of a program that has just started: into its new, empty
  // drawing.
  for (auto _ : State) {
    State.PauseTiming();
    auto Doc = std::make_unique<TVxDocument>();
    const double Before = HeapInUse();
    State.ResumeTiming();
    if (!Doc->LoadFromDxf(File)) State.SkipWithError("open failed");
    State.PauseTiming();
    Entities = ModelList(*Doc)->Count();
    Drawing = HeapInUse() - Before;
    Doc.reset();
    State.ResumeTiming();
  }
  State.counters["entities"] = static_cast<double>(Entities);
  State.counters["drawing_MB"] = Drawing / 1e6;
  State.counters["peak_rss_MB"] = PeakRssMB();
}

void BM_DxfOpenMixed(benchmark::State& State) { OpenMixed(State, 100000); }
BENCHMARK(BM_DxfOpenMixed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DxfOpenMixedMillion(benchmark::State& State) { OpenMixed(State, 1000000); }
BENCHMARK(BM_DxfOpenMixedMillion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The bytes one entity of a kind takes in a drawing read from DXF: a file
// of 100,000 of them is opened, and what the drawing holds beyond the same
// drawing without them is divided among them.
void BM_DxfEntityBytes(benchmark::State& State) {
  BenchQtApp();
  RegisterEntityTypes();
  VxInstallDxfReader();
  const auto Kind = static_cast<TMixKind>(State.range(0));
  constexpr int32_t Count = 100000;
  const TVxTempDir Dir("vx_bench");
  const std::string Full = Dir.File("full.dxf"), Empty = Dir.File("empty.dxf");
  std::ofstream(Full, std::ios::binary) << MakeMixedText(Count, Kind);
  std::ofstream(Empty, std::ios::binary) << MakeMixedText(0, Kind);
  const auto Held = [](const std::string& File) {
    malloc_trim(0);
    const double Before = HeapInUse();
    auto Doc = std::make_unique<TVxDocument>();
    if (!Doc->LoadFromDxf(File)) return -1.0;
    const double After = HeapInUse();
    Doc.reset();
    return After - Before;
  };
  Held(Full);  // warms the heap
  double Bytes = 0;
  for (auto _ : State) Bytes = (Held(Full) - Held(Empty)) / Count;
  State.counters["bytes_per_entity"] = Bytes;
  State.SetLabel(Kind == mkText ? "text" : Kind == mkInsert ? "insert" : "line");
}
BENCHMARK(BM_DxfEntityBytes)
    ->Arg(mkLine)
    ->Arg(mkText)
    ->Arg(mkInsert)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
