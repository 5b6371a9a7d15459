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
// figure), and 1,000,000 of which a tenth are dimensions (each with its
// block of drawn parts, as drawing programs write them) and a tenth
// hatches; the memory one line, arc, circle, light polyline, text, insert,
// dimension or hatch takes in a drawing read from DXF; the open of 20,000 lines, dimensions or
// hatches with the time per entity; and whole vxrun processes opening such files (BM_VxrunOpenDxf:
// start, read, end, with their peak resident memory). With VX_BENCH_MIXED_DXF set to a file name
// the 100,000-entity file is also written there (for timing whole programs that open it).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "BenchQtApp.h"
#include "BenchSpawn.h"
#include "VxTempDir.h"
#include "VxDocFile.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxEntityFit.h"
#include "VxEntityList.h"
#include "VxEntityPool.h"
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

enum TMixKind {
  mkLine,
  mkArc,
  mkCircle,
  mkPolyline,
  mkText,
  mkInsert,
  mkDimension,
  mkHatch,
  mkAll,
  mkAllDimHatch
};

// One dimension as drawing programs write it (this one's DXF writer too):
// the DIMENSION in the entities and, in the blocks, its anonymous block
// "*D" and a number holding what it draws (dimension line, arrowheads,
// extension lines, definition points and the text).  Of every four, two
// rotated linear dimensions, an aligned and a radius dimension.
struct TDimSample {
  std::string Block;   // the BLOCK ... ENDBLK of the drawn parts
  std::string Entity;  // the DIMENSION's groups after its common ones
};

TDimSample MakeDimension(int32_t N, double X, double Y, const std::string& BlockHandle) {
  TDimSample S;
  const std::string Name = "*D" + std::to_string(N + 1);
  std::string& B = S.Block;
  B += Group(0, "BLOCK") + Group(5, BlockHandle + "B") + Group(330, BlockHandle) +
       Group(100, "AcDbEntity") + Group(8, "0") + Group(100, "AcDbBlockBegin") + Group(2, Name) +
       Group(70, "1") + Group(10, "0.0") + Group(20, "0.0") + Group(30, "0.0") + Group(3, Name) +
       Group(1, "");
  const auto Part = [&](const char* Kind, const char* Sub, const char* Layer) {
    B += Group(0, Kind) + Group(330, BlockHandle) + Group(100, "AcDbEntity") + Group(8, Layer) +
         Group(100, Sub);
  };
  const auto Line = [&](double X1, double Y1, double X2, double Y2) {
    Part("LINE", "AcDbLine", "0");
    B += Group(10, Real(X1)) + Group(20, Real(Y1)) + Group(30, "0.0") + Group(11, Real(X2)) +
         Group(21, Real(Y2)) + Group(31, "0.0");
  };
  const auto Arrow = [&](double TX, double TY, double DX, double DY) {
    // A filled arrowhead of size 2.5 pointing along (DX, DY).
    Part("SOLID", "AcDbTrace", "0");
    const double BX = TX - DX * 2.5, BY = TY - DY * 2.5;
    B += Group(10, Real(TX)) + Group(20, Real(TY)) + Group(30, "0.0") +
         Group(11, Real(BX - DY * 0.4167)) + Group(21, Real(BY + DX * 0.4167)) + Group(31, "0.0") +
         Group(12, Real(BX + DY * 0.4167)) + Group(22, Real(BY - DX * 0.4167)) + Group(32, "0.0") +
         Group(13, Real(BX + DY * 0.4167)) + Group(23, Real(BY - DX * 0.4167)) + Group(33, "0.0");
  };
  const auto DefPoint = [&](double PX, double PY) {
    Part("POINT", "AcDbPoint", "Defpoints");
    B += Group(10, Real(PX)) + Group(20, Real(PY)) + Group(30, "0.0");
  };
  const auto Text = [&](double PX, double PY, const std::string& Value) {
    Part("MTEXT", "AcDbMText", "0");
    B += Group(10, Real(PX)) + Group(20, Real(PY)) + Group(30, "0.0") + Group(40, "2.5") +
         Group(41, "0.0") + Group(71, "5") + Group(72, "1") + Group(1, Value) +
         Group(7, "Standard");
  };
  std::string& E = S.Entity;
  E += Group(100, "AcDbDimension") + Group(2, Name);
  const double Length = 20.0 + (N % 7);
  char Measured[32];
  switch (N % 4) {
    case 0:
    case 1: {
      // Rotated, horizontal: (X, Y) to (X + Length, Y + 3), the line 8
      // above.
      const double L = Y + 11;
      Line(X, L, X + Length, L);
      Arrow(X, L, -1, 0);
      Arrow(X + Length, L, 1, 0);
      Line(X, Y + 0.625, X, L + 1.25);
      Line(X + Length, Y + 3.625, X + Length, L + 1.25);
      DefPoint(X, Y);
      DefPoint(X + Length, Y + 3);
      DefPoint(X + Length, L);
      std::snprintf(Measured, sizeof Measured, "%.4g", Length);
      Text(X + Length / 2, L + 2.125, Measured);
      E += Group(10, Real(X + Length)) + Group(20, Real(L)) + Group(30, "0.0") +
           Group(11, Real(X + Length / 2)) + Group(21, Real(L + 2.125)) + Group(31, "0.0") +
           Group(70, "32") + Group(71, "5") + Group(3, "Standard") +
           Group(100, "AcDbAlignedDimension") + Group(13, Real(X)) + Group(23, Real(Y)) +
           Group(33, "0.0") + Group(14, Real(X + Length)) + Group(24, Real(Y + 3)) +
           Group(34, "0.0") + Group(50, "0.0") + Group(100, "AcDbRotatedDimension");
      break;
    }
    case 2: {
      // Aligned, along (X, Y) to (X + Length, Y + Length / 2).
      const double Len = std::hypot(Length, Length / 2);
      const double UX = Length / Len, UY = Length / 2 / Len, NX = -UY * 8, NY = UX * 8;
      const double AX = X + NX, AY = Y + NY, BX = AX + Length, BY = AY + Length / 2;
      Line(AX, AY, BX, BY);
      Arrow(AX, AY, -UX, -UY);
      Arrow(BX, BY, UX, UY);
      Line(X, Y, AX, AY);
      Line(X + Length, Y + Length / 2, BX, BY);
      DefPoint(X, Y);
      DefPoint(X + Length, Y + Length / 2);
      DefPoint(BX, BY);
      std::snprintf(Measured, sizeof Measured, "%.4g", Len);
      Text((AX + BX) / 2, (AY + BY) / 2, Measured);
      E += Group(10, Real(BX)) + Group(20, Real(BY)) + Group(30, "0.0") +
           Group(11, Real((AX + BX) / 2)) + Group(21, Real((AY + BY) / 2)) + Group(31, "0.0") +
           Group(70, "33") + Group(71, "5") + Group(3, "Standard") +
           Group(100, "AcDbAlignedDimension") + Group(13, Real(X)) + Group(23, Real(Y)) +
           Group(33, "0.0") + Group(14, Real(X + Length)) + Group(24, Real(Y + Length / 2)) +
           Group(34, "0.0");
      break;
    }
    default: {
      // A radius dimension of a circle about (X + 10, Y + 10).
      const double R = 3.0 + (N % 5), CX = X + 10, CY = Y + 10;
      const double PX = CX + R * 0.6, PY = CY + R * 0.8, TX = CX + (R + 6) * 0.6,
                   TY = CY + (R + 6) * 0.8;
      Line(CX, CY, TX, TY);
      Arrow(PX, PY, 0.6, 0.8);
      DefPoint(CX, CY);
      DefPoint(PX, PY);
      std::snprintf(Measured, sizeof Measured, "R%.4g", R);
      Text(TX + 1.5, TY, Measured);
      E += Group(10, Real(CX)) + Group(20, Real(CY)) + Group(30, "0.0") + Group(11, Real(TX)) +
           Group(21, Real(TY)) + Group(31, "0.0") + Group(70, "36") + Group(71, "5") +
           Group(3, "Standard") + Group(100, "AcDbRadialDimension") + Group(15, Real(PX)) +
           Group(25, Real(PY)) + Group(35, "0.0") + Group(40, "0.0");
      break;
    }
  }
  B += Group(0, "ENDBLK") + Group(5, BlockHandle + "E") + Group(330, BlockHandle) +
       Group(100, "AcDbEntity") + Group(8, "0") + Group(100, "AcDbBlockEnd");
  return S;
}

// A hatch of a 10 x 6 rectangle: solid, or (every other one) the pattern
// ANSI31 of lines at 45 degrees 3.175 apart, with the pattern lines as
// drawing programs write them.
std::string MakeHatch(int32_t N, double X, double Y) {
  const bool Solid = N % 2 == 0;
  std::string T = Group(10, "0.0") + Group(20, "0.0") + Group(30, "0.0") + Group(210, "0.0") +
                  Group(220, "0.0") + Group(230, "1.0") + Group(2, Solid ? "SOLID" : "ANSI31") +
                  Group(70, Solid ? "1" : "0") + Group(71, "0") + Group(91, "1") + Group(92, "3") +
                  Group(72, "0") + Group(73, "1") + Group(93, "4");
  const double W = 10, H = 6;
  T += Group(10, Real(X)) + Group(20, Real(Y)) + Group(10, Real(X + W)) + Group(20, Real(Y)) +
       Group(10, Real(X + W)) + Group(20, Real(Y + H)) + Group(10, Real(X)) +
       Group(20, Real(Y + H)) + Group(97, "0") + Group(75, "0") + Group(76, "1");
  if (!Solid)
    T += Group(52, "0.0") + Group(41, "1.0") + Group(77, "0") + Group(78, "1") + Group(53, "45.0") +
         Group(43, "0.0") + Group(44, "0.0") + Group(45, "-2.24506403") + Group(46, "2.24506403") +
         Group(79, "0");
  T += Group(98, "0");
  return T;
}

// Count entities of one kind, or of all six in turn (mkAll), or a tenth
// dimensions, a tenth hatches and the six in turn for the rest
// (mkAllDimHatch), with the tables and the three blocks the inserts show
// (and the blocks of the dimensions).
std::string MakeMixedText(int32_t Count, TMixKind Kind) {
  const auto KindOf = [&](int32_t I) {
    if (Kind == mkAll) return static_cast<TMixKind>(I % 6);
    if (Kind != mkAllDimHatch) return Kind;
    if (I % 10 == 0) return mkDimension;
    if (I % 10 == 1) return mkHatch;
    return static_cast<TMixKind>((I / 10 * 8 + I % 10 - 2) % 6);
  };
  // The dimensions first: their blocks stand before the entities.
  std::vector<TDimSample> Dims;
  const auto Place = [](int32_t I, double& X, double& Y) {
    X = (I % 1000) * 12.5;
    Y = (I / 1000) * 7.25;
  };
  const auto DimHandle = [](int32_t N) {
    char H[16];
    std::snprintf(H, sizeof H, "%X", 0x2000000 + N);
    return std::string(H);
  };
  for (int32_t I = 0; I < Count; ++I)
    if (KindOf(I) == mkDimension) {
      double X, Y;
      Place(I, X, Y);
      const auto N = static_cast<int32_t>(Dims.size());
      Dims.push_back(MakeDimension(N, X, Y, DimHandle(N)));
    }
  std::string T;
  T.reserve(static_cast<size_t>(Count) * 190 + Dims.size() * 2400 + 8192);
  T += Group(0, "SECTION") + Group(2, "HEADER") + Group(9, "$ACADVER") + Group(1, "AC1018") +
       Group(9, "$DWGCODEPAGE") + Group(3, "ANSI_1252") + Group(9, "$CLAYER") + Group(8, "0") +
       Group(0, "ENDSEC");
  const char* Layers[] = {"0", "Walls", "Doors", "Windows", "Text"};
  T += Group(0, "SECTION") + Group(2, "TABLES") + Group(0, "TABLE") + Group(2, "LAYER");
  for (int I = 0; I < 5; ++I)
    T += Group(0, "LAYER") + Group(2, Layers[I]) + Group(70, "0") +
         Group(62, std::to_string(I + 1)) + Group(6, "Continuous");
  if (!Dims.empty())
    T += Group(0, "LAYER") + Group(2, "Defpoints") + Group(70, "0") + Group(62, "7") +
         Group(6, "Continuous") + Group(290, "0");
  T += Group(0, "ENDTAB") + Group(0, "TABLE") + Group(2, "STYLE") + Group(0, "STYLE") +
       Group(2, "Standard") + Group(70, "0") + Group(40, "0.0") + Group(41, "1.0") +
       Group(3, "txt") + Group(0, "ENDTAB");
  T += Group(0, "TABLE") + Group(2, "BLOCK_RECORD") + Group(0, "BLOCK_RECORD") + Group(5, "1F") +
       Group(2, "*Model_Space") + Group(0, "BLOCK_RECORD") + Group(5, "1B") +
       Group(2, "*Paper_Space");
  for (size_t N = 0; N < Dims.size(); ++N)
    T += Group(0, "BLOCK_RECORD") + Group(5, DimHandle(static_cast<int32_t>(N))) +
         Group(100, "AcDbSymbolTableRecord") + Group(100, "AcDbBlockTableRecord") +
         Group(2, "*D" + std::to_string(N + 1));
  T += Group(0, "ENDTAB") + Group(0, "ENDSEC");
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
  for (const TDimSample& D : Dims) T += D.Block;
  T += Group(0, "ENDSEC");
  T += Group(0, "SECTION") + Group(2, "ENTITIES");
  const char* Words[] = {"Wall-", "Door ", "R=", "AXIS ", "Beam-"};
  size_t DimAt = 0;
  int32_t Hatches = 0;
  for (int32_t I = 0; I < Count; ++I) {
    double X, Y;
    Place(I, X, Y);
    char Handle[16];
    std::snprintf(Handle, sizeof Handle, "%X", 0x100 + I);
    const auto Common = [&](const char* Name, const char* Sub) {
      T += Group(0, Name) + Group(5, Handle) + Group(330, "1F") + Group(100, "AcDbEntity") +
           Group(8, Layers[I % 5]);
      if (I % 3 == 0) T += Group(62, std::to_string(I % 255 + 1));
      T += Group(100, Sub);
    };
    switch (KindOf(I)) {
      case mkDimension:
        T += Group(0, "DIMENSION") + Group(5, Handle) + Group(330, "1F") +
             Group(100, "AcDbEntity") + Group(8, Layers[I % 5]) + Dims[DimAt++].Entity;
        break;
      case mkHatch:
        Common("HATCH", "AcDbHatch");
        T += MakeHatch(Hatches++, X, Y);
        break;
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

double MinOf(const std::vector<double>& V) { return *std::min_element(V.begin(), V.end()); }
double MaxOf(const std::vector<double>& V) { return *std::max_element(V.begin(), V.end()); }

double PeakRssMB() {
  struct rusage U {};
  getrusage(RUSAGE_SELF, &U);
  return static_cast<double>(U.ru_maxrss) / 1024.0;
}

void OpenMixed(benchmark::State& State, int32_t Count, TMixKind Kind = mkAll) {
  BenchQtApp();
  RegisterEntityTypes();
  VxInstallDxfReader();
  const TVxTempDir Dir("vx_bench");
  const std::string File = Dir.File("mixed.dxf");
  {
    const std::string Text = MakeMixedText(Count, Kind);
    std::ofstream(File, std::ios::binary) << Text;
    if (const char* Keep = std::getenv("VX_BENCH_MIXED_DXF");
        Keep && Count == 100000 && Kind == mkAll)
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

// The check of what a DXF open has read once its inserts have made their
// copies, over the 1,000,000 mixed entities of BM_DxfOpenMixedMillion (read
// once, the open whole timed there): what the open checks then (bounds and
// kinds, the records having been checked as each entity was read;
// argument 0) beside the whole check again, records included (argument 1),
// as the open made it before.
void BM_DxfReadEndCheck(benchmark::State& State) {
  BenchQtApp();
  RegisterEntityTypes();
  VxInstallDxfReader();
  static const std::unique_ptr<TVxDocument> Doc = [] {
    const TVxTempDir Dir("vx_bench");
    const std::string File = Dir.File("mixed.dxf");
    std::ofstream(File, std::ios::binary) << MakeMixedText(1000000, mkAll);
    auto D = std::make_unique<TVxDocument>();
    D->LoadFromDxf(File);
    return D;
  }();
  const bool Records = State.range(0) == 1;
  int64_t Fit = 0;
  for (auto _ : State) {
    Fit = 0;
    for (const TVxEntity* E : ModelList(*Doc)->Items())
      Fit += Records ? VxValuesFit(*E) : VxShapeFits(*E);
  }
  if (Fit != ModelList(*Doc)->Count()) State.SkipWithError("an entity read does not fit");
  State.counters["entities"] = static_cast<double>(Fit);
  State.SetLabel(Records ? "records checked again (before)" : "bounds and kinds (now)");
}
BENCHMARK(BM_DxfReadEndCheck)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", MinOf)
    ->ComputeStatistics("max", MaxOf);

// The same with a tenth dimensions and a tenth hatches.
void BM_DxfOpenDimHatchMillion(benchmark::State& State) {
  OpenMixed(State, 1000000, mkAllDimHatch);
}
BENCHMARK(BM_DxfOpenDimHatchMillion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

const char* KindLabel(TMixKind Kind) {
  switch (Kind) {
    case mkText: return "text";
    case mkInsert: return "insert";
    case mkDimension: return "dimension";
    case mkHatch: return "hatch";
    case mkAllDimHatch: return "mixed, a tenth dimensions, a tenth hatches";
    case mkAll: return "mixed";
    case mkArc: return "arc";
    case mkCircle: return "circle";
    case mkPolyline: return "light polyline";
    default: return "line";
  }
}

// What the drawing holds: the heap in use, with the entity pool's slots in
// use in place of its chunks (the pool keeps its chunks when a drawing is
// closed and hands their slots to the next one, so the heap alone misses
// the entities of every load after the first).
double HeldBytes() {
  const TVxEntityPool& Pool = TVxEntityPool::Entities();
  return HeapInUse() - static_cast<double>(Pool.ChunkBytes()) +
         static_cast<double>(Pool.InUseBytes());
}

// The bytes one entity of a kind takes in a drawing read from DXF: a file
// of 100,000 of them is opened, and what the drawing holds beyond the same
// drawing without them is divided among them.  A dimension's block of
// drawn parts is in its file (and read), as drawing programs write it.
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
    const double Before = HeldBytes();
    auto Doc = std::make_unique<TVxDocument>();
    if (!Doc->LoadFromDxf(File)) return -1.0;
    const double After = HeldBytes();
    Doc.reset();
    return After - Before;
  };
  Held(Full);  // warms the heap
  double Bytes = 0;
  for (auto _ : State) Bytes = (Held(Full) - Held(Empty)) / Count;
  State.counters["bytes_per_entity"] = Bytes;
  State.SetLabel(KindLabel(Kind));
}
BENCHMARK(BM_DxfEntityBytes)
    ->Arg(mkLine)
    ->Arg(mkArc)
    ->Arg(mkCircle)
    ->Arg(mkPolyline)
    ->Arg(mkText)
    ->Arg(mkInsert)
    ->Arg(mkDimension)
    ->Arg(mkHatch)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The document's DXF open of 20,000 entities of one kind (lines, the peer;
// dimensions with their blocks of drawn parts; hatches), from the file to
// the drawing with every entity built, into a new document; the time per
// entity beside it.
void BM_DxfOpenKind(benchmark::State& State) {
  BenchQtApp();
  RegisterEntityTypes();
  VxInstallDxfReader();
  const auto Kind = static_cast<TMixKind>(State.range(0));
  constexpr int32_t Count = 20000;
  const TVxTempDir Dir("vx_bench");
  const std::string File = Dir.File("kind.dxf");
  std::ofstream(File, std::ios::binary) << MakeMixedText(Count, Kind);
  double Seconds = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto Doc = std::make_unique<TVxDocument>();
    State.ResumeTiming();
    const auto Start = std::chrono::steady_clock::now();
    if (!Doc->LoadFromDxf(File)) State.SkipWithError("open failed");
    Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    State.PauseTiming();
    if (ModelList(*Doc)->Count() != Count) State.SkipWithError("entities lost");
    Doc.reset();
    State.ResumeTiming();
  }
  State.counters["us_per_entity"] =
      Seconds * 1e6 / (static_cast<double>(State.iterations()) * Count);
  State.SetLabel(KindLabel(Kind));
}
BENCHMARK(BM_DxfOpenKind)
    ->Arg(mkLine)
    ->Arg(mkDimension)
    ->Arg(mkHatch)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ComputeStatistics("min", MinOf)
    ->ComputeStatistics("max", MaxOf);

// ---------------------------------------------------------------------------
// Whole programs

// The file of Count entities of a kind, written once per process (and
// kept in the directory VX_BENCH_DXF_DIR names when it is set, for
// profiling the program on it).
const std::string& WrittenFile(TMixKind Kind, int32_t Count) {
  static const TVxTempDir Dir("vx_bench");
  static std::map<std::pair<int, int32_t>, std::string> Files;
  std::string& F = Files[{Kind, Count}];
  if (F.empty()) {
    const std::string Name = "open_" + std::to_string(Kind) + "_" + std::to_string(Count) + ".dxf";
    const char* Keep = std::getenv("VX_BENCH_DXF_DIR");
    F = Keep && *Keep ? std::string(Keep) + "/" + Name : Dir.File(Name);
    std::ofstream(F, std::ios::binary) << MakeMixedText(Count, Kind);
  }
  return F;
}

// Times vxrun on Script, one process per iteration, with the highest peak
// resident memory of those processes (peak_rss_MB).
void TimeVxrun(benchmark::State& State, const std::string& Script, const TVxTempDir& Dir) {
  BenchTimeProcesses(State, {BenchVxrunPath(), Script}, Dir.File("peak.txt"), "vxrun failed");
}

// The whole program as a user opens a DXF drawing: vxrun started on a
// script that opens the file (the program's start, the read, every entity
// built, the end), one process per iteration, spawned (through
// /usr/bin/time, about a millisecond) and waited for; the
// highest peak resident memory of those processes beside it.  The file is
// written before the timing.  Arguments: the kind and the entity count;
// the empty script's run is the floor.
void BM_VxrunOpenDxf(benchmark::State& State) {
  const auto Kind = static_cast<TMixKind>(State.range(0));
  const auto Count = static_cast<int32_t>(State.range(1));
  const TVxTempDir Dir("vx_bench");
  const std::string Script = Dir.File("open.vxs");
  std::ofstream(Script, std::ios::binary)
      << (Count > 0 ? "!open " + WrittenFile(Kind, Count) + "\n" : std::string());
  TimeVxrun(State, Script, Dir);
  State.SetLabel(Count > 0 ? std::to_string(Count) + " " + KindLabel(Kind) : "empty script");
}
BENCHMARK(BM_VxrunOpenDxf)
    ->Args({mkLine, 0})
    ->Args({mkLine, 20000})
    ->Args({mkDimension, 20000})
    ->Args({mkHatch, 20000})
    ->Args({mkAll, 1000000})
    ->Args({mkAllDimHatch, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", MinOf)
    ->ComputeStatistics("max", MaxOf);

// ---------------------------------------------------------------------------
// The read allowance in any order of the file

// The groups of Text (line ends made "\n") with its sections in the order
// HEADER, BLOCKS, ENTITIES, the others after them.
std::string BlocksFirst(std::string Text) {
  std::erase(Text, '\r');
  std::vector<std::string> Lines;
  for (size_t At = 0; At < Text.size();) {
    const size_t End = std::min(Text.find('\n', At), Text.size());
    Lines.push_back(Text.substr(At, End - At));
    At = End + 1;
  }
  const auto Trim = [](const std::string& S) {
    const size_t A = S.find_first_not_of(' ');
    return A == std::string::npos ? std::string() : S.substr(A);
  };
  std::map<std::string, std::string> Sections;
  std::string Rest;
  for (size_t I = 0; I + 1 < Lines.size();) {
    if (Trim(Lines[I]) == "0" && Lines[I + 1] == "SECTION" && I + 3 < Lines.size()) {
      const std::string Name = Lines[I + 3];
      std::string& Into = Sections[Name];
      for (; I + 1 < Lines.size(); I += 2) {
        Into += Lines[I] + "\n" + Lines[I + 1] + "\n";
        if (Trim(Lines[I]) == "0" && Lines[I + 1] == "ENDSEC") break;
      }
      I += 2;
      continue;
    }
    Rest += Lines[I] + "\n" + Lines[I + 1] + "\n";
    I += 2;
  }
  std::string Out;
  for (const char* Name : {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES"})
    if (const auto It = Sections.find(Name); It != Sections.end()) {
      Out += It->second;
      Sections.erase(It);
    }
  for (const auto& [Name, Groups] : Sections) Out += Groups;
  return Out + Rest;
}

std::string FaultText(const std::string& Name) {
  std::ifstream In(std::string(VX_FAULTS_DIR) + "/" + Name, std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

// A chain of Count blocks, each a line and an insert of the one before
// (the first a line), defined in that order or the other; the model
// inserts the last.
std::string BlockChainText(int32_t Count, bool BottomUp) {
  std::string Blocks;
  for (int32_t K = 0; K < Count; ++K) {
    const int32_t I = BottomUp ? K : Count - 1 - K;
    Blocks += "0\nBLOCK\n8\n0\n2\nC" + std::to_string(I) + "\n70\n0\n10\n0\n20\n0\n3\nC" +
              std::to_string(I) + "\n0\nLINE\n8\n0\n10\n" + std::to_string(I) + "\n20\n0\n11\n" +
              std::to_string(I + 1) + "\n21\n0\n";
    if (I > 0) Blocks += "0\nINSERT\n8\n0\n2\nC" + std::to_string(I - 1) + "\n10\n0\n20\n0\n";
    Blocks += "0\nENDBLK\n8\n0\n";
  }
  return "0\nSECTION\n2\nBLOCKS\n" + Blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
         "0\nINSERT\n8\n0\n2\nC" + std::to_string(Count - 1) + "\n10\n0\n20\n0\n" +
         "0\nENDSEC\n0\nEOF\n";
}

// A chain of Levels blocks B0 .. B(Levels - 1), each inserting the next
// once for each of Scales, at the uniform scale Base + Step i (i the
// block's number: every path through the chain a product of its own where
// the scales differ), the last block holding Lines lines, dashed (0.1
// drawn, 0.1 left out) when Dashed, and with LineInEach every other block
// one such line too; the model inserts B0.
struct TChainScale {
  double Base;
  double Step;
};
std::string ChainText(int32_t Levels, const std::vector<TChainScale>& Scales, bool Dashed,
                      int32_t Lines = 1, bool LineInEach = false) {
  const auto Num = [](double V) {
    char Text[32];
    std::snprintf(Text, sizeof Text, "%.6f", V);
    return std::string(Text);
  };
  const auto Insert = [&](int32_t Block, double X, double Scale) {
    return "0\nINSERT\n8\n0\n2\nB" + std::to_string(Block) + "\n10\n" + Num(X) + "\n20\n0.0\n41\n" +
           Num(Scale) + "\n42\n" + Num(Scale) + "\n";
  };
  std::string Blocks;
  for (int32_t I = 0; I < Levels; ++I) {
    Blocks += "0\nBLOCK\n8\n0\n2\nB" + std::to_string(I) + "\n70\n0\n10\n0.0\n20\n0.0\n";
    if (LineInEach && I + 1 < Levels)
      Blocks += std::string("0\nLINE\n8\n0\n") + (Dashed ? "6\nFINE\n" : "") +
                "10\n0.0\n20\n0.0\n11\n1.0\n21\n0.0\n";
    if (I + 1 < Levels) {
      for (size_t K = 0; K < Scales.size(); ++K)
        Blocks += Insert(I + 1, 3.0 * static_cast<double>(K), Scales[K].Base + Scales[K].Step * I);
    } else {
      for (int32_t L = 0; L < Lines; ++L)
        Blocks += std::string("0\nLINE\n8\n0\n") + (Dashed ? "6\nFINE\n" : "") + "10\n0.0\n20\n" +
                  std::to_string(L) + ".0\n11\n1.0\n21\n" + std::to_string(L) + ".0\n";
    }
    Blocks += "0\nENDBLK\n8\n0\n";
  }
  const std::string Tables =
      Dashed ? "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n70\n1\n0\nLTYPE\n2\nFINE\n70\n0\n3\n"
               "fine\n72\n65\n73\n2\n40\n0.2\n49\n0.1\n74\n0\n49\n-0.1\n74\n0\n0\nENDTAB\n0\n"
               "ENDSEC\n"
             : "";
  return Tables + "0\nSECTION\n2\nBLOCKS\n" + Blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
         Insert(0, 0, 1) + "0\nENDSEC\n0\nEOF\n";
}

// The chain of ChainText with two inserts a block, at Large + LargeStep i
// and Small + SmallStep i.
std::string ScaledChainText(int32_t Levels, double Large, double LargeStep, double Small,
                            double SmallStep, bool Dashed) {
  return ChainText(Levels, {{Large, LargeStep}, {Small, SmallStep}}, Dashed);
}

// A file of the shape allowance-shapes.py writes for its padded files:
// blocks HB2 (99 lines), HB1 (100 inserts of HB2) and HB0 (100 inserts of
// HB1), 1,000 inserts of HB0 in the model and Pad after them.
std::string PaddedText(const std::string& Pad) {
  const auto Insert = [](const char* Name, int32_t X, int32_t Y) {
    return "0\nINSERT\n8\n0\n2\n" + std::string(Name) + "\n10\n" + std::to_string(X) + "\n20\n" +
           std::to_string(Y) + "\n30\n0\n";
  };
  const auto Block = [](const char* Name, const std::string& Body) {
    return "0\nBLOCK\n8\n0\n2\n" + std::string(Name) + "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n" + Name +
           "\n" + Body + "0\nENDBLK\n8\n0\n";
  };
  std::string Lines, Rows, Grid, Model;
  for (int32_t J = 0; J < 99; ++J)
    Lines += "0\nLINE\n8\n0\n10\n" + std::to_string(J) + "\n20\n0\n30\n0\n11\n" +
             std::to_string(J) + "\n21\n1\n31\n0\n";
  for (int32_t J = 0; J < 100; ++J) Rows += Insert("HB2", 0, J);
  for (int32_t J = 0; J < 100; ++J) Grid += Insert("HB1", J, 0);
  for (int32_t J = 0; J < 1000; ++J) Model += Insert("HB0", J, 0);
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" +
         Block("HB2", Lines) + Block("HB1", Rows) + Block("HB0", Grid) +
         "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + Model + Pad + "0\nENDSEC\n0\nEOF\n";
}

// The folder of the files allowance-shapes.py writes (the ordinary
// drawings through ezdxf), written once per process; empty when it could
// not be written.
const std::string& ShapesDir() {
  static const TVxTempDir Dir("vx_bench_shapes");
  static const std::string Path =
      BenchSpawn({"/usr/bin/python3", std::string(VX_FAULTS_DIR) + "/allowance-shapes.py",
                  Dir.Path().string()}) == 0
          ? Dir.Path().string()
          : std::string();
  return Path;
}

std::string ShapeFile(const std::string& Name) {
  return ShapesDir().empty() ? std::string() : ShapesDir() + "/" + Name;
}

std::string TextOf(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

// The inserts a DXF file holds, a MINSERT counted once for each of its
// cells (its columns, group 70, times its rows, 71): what a drawing read
// whole from it holds, and what the program's DXF of a drawing holds, as
// it writes each cell as an insert.  -1 when the file cannot be read.
int64_t InsertsIn(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) return -1;
  const auto Trim = [](std::string& S) {
    const size_t A = S.find_first_not_of(" \t\r");
    const size_t B = S.find_last_not_of(" \t\r");
    S = A == std::string::npos ? std::string() : S.substr(A, B - A + 1);
  };
  int64_t Total = 0, Columns = 1, Rows = 1;
  bool InInsert = false;
  const auto Close = [&] {
    if (InInsert) Total += std::max<int64_t>(Columns, 1) * std::max<int64_t>(Rows, 1);
    InInsert = false;
  };
  std::string Code, Value;
  while (std::getline(In, Code) && std::getline(In, Value)) {
    Trim(Code);
    Trim(Value);
    if (Code == "0") {
      Close();
      InInsert = Value == "INSERT";
      Columns = Rows = 1;
    } else if (InInsert && Code == "70") {
      Columns = std::strtoll(Value.c_str(), nullptr, 10);
    } else if (InInsert && Code == "71") {
      Rows = std::strtoll(Value.c_str(), nullptr, 10);
    }
  }
  Close();
  return Total;
}

// The program's own DXF file of a drawing of allowance-shapes.py: opened
// and saved as DXF by vxrun (the one timed) once per process; empty when
// that failed or the file written does not hold every insert of the
// drawing.
std::string OwnDxf(const std::string& Name) {
  static const TVxTempDir Dir("vx_bench_own");
  static std::map<std::string, std::string> Files;
  if (const auto It = Files.find(Name); It != Files.end()) return It->second;
  const std::string From = ShapeFile(Name), To = Dir.File("own-" + Name);
  const std::string Script = Dir.File("save.vxs");
  std::ofstream(Script, std::ios::binary) << "!open " << From << "\n!save " << To << "\n";
  const bool Saved = !From.empty() && BenchSpawn({BenchVxrunPath(), Script}) == 0 &&
                     InsertsIn(To) == InsertsIn(From);
  return Files[Name] = Saved ? To : std::string();
}

// The outcome an open is expected to have: the drawing whole, or cut at
// the allowance with its warning; either, for a file made to exhaust the
// allowance whose drawing whole stays within what its bytes let it take:
// whole where the machine has the room for it (RightOutcome).
enum class TOutcome { Whole, Cut, Either };

const char* OutcomeName(TOutcome Outcome) {
  switch (Outcome) {
    case TOutcome::Whole: return "whole";
    case TOutcome::Cut: return "cut";
    case TOutcome::Either: return "whole or cut";
  }
  return "";
}

struct TAllowanceCase {
  const char* Label;
  // The file opened (written into Dir), empty for the empty script.
  std::function<std::string(const TVxTempDir& Dir)> File;
  TOutcome Outcome = TOutcome::Whole;
  // The address-space limit vxrun runs under, in kB (0: none).
  int64_t AddressLimitKB = 0;
  // The inserts (MINSERT cells each) a whole read holds; -1: those the
  // file holds.
  int64_t Inserts = -1;
  // For a case whole or cut, what its drawing whole weighs (the copies'
  // memory, in bytes): the right outcome is whole when the allowance's
  // ceiling (a third of the memory the process may take,
  // DxfAllowanceCeiling) holds it, else cut.
  int64_t WholeBytes = 0;
};

// The outcome that is right for C on this machine.
TOutcome RightOutcome(const TAllowanceCase& C) {
  if (C.Outcome != TOutcome::Either) return C.Outcome;
  return DxfAllowanceCeiling() >= C.WholeBytes ? TOutcome::Whole : TOutcome::Cut;
}

// A case whose file is Text, written into the case's folder.
std::function<std::string(const TVxTempDir&)> Written(std::function<std::string()> Text) {
  return [Text = std::move(Text)](const TVxTempDir& Dir) {
    const std::string File = Dir.File("allowance.dxf");
    std::ofstream(File, std::ios::binary) << Text();
    return File;
  };
}

// Text with the insert scales (groups 41 and 42) of 500.0 set to Scale.
std::string Rescaled(std::string Text, const std::string& Scale) {
  for (const char* Code : {" 41\n500.0\n", " 42\n500.0\n"}) {
    const std::string From = Code, To = From.substr(0, 4) + Scale + "\n";
    for (size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
      Text.replace(At, From.size(), To);
  }
  return Text;
}

std::function<std::string(const TVxTempDir&)> Fault(const char* Name) {
  return Written([Name] { return FaultText(Name); });
}

// A file under this many bytes, however it is made to exhaust the
// allowance, is read (whole or cut) within SmallFilePeak of resident
// memory and SmallFileCpu seconds of processor time.
constexpr int64_t SmallFileBytes = 8 * 1024;
constexpr double SmallFilePeak = 1.2e9;
constexpr double SmallFileCpu = 20;
// A cut read of any file stays within this many times the allowance its
// warning states (the small file's 1.2 GB in all for 800 MB of copies).
constexpr double CutPeakPerAllowance = 1.5;

// The outcomes the allowance gives, its rate set by ordinary drawings and
// its ceiling by the memory the copies take:
// - the ordinary drawings, flat and nested (up to some 150 line pieces per
//   byte of blocks and entities), and the program's own DXF of them read
//   whole;
// - the files made to exhaust it are cut where the drawing whole would
//   take more than the allowance lets them (a small file's 1.2 GB): the
//   grids of grids and cycles, the heavy pieces (100,000 copies of a
//   1,000-character MTEXT or of a 1,000-vertex polyline), a record that
//   states 10^15 pieces (no record raises the allowance), the padded
//   files (a thousand inserts of a 990,000-piece block);
// - an address-space limit cuts a drawing that would not fit under it
//   (with the warning, never refused whole for want of memory);
// - a drawing that makes nothing (the cells of an undefined block) or
//   little (a chain of 67 blocks) reads whole; the fan of anonymous
//   blocks (2.56 million pieces from 7 KB) and the chains of 5000 blocks
//   (12.5 million pieces from 614 KB) read whole or cut, within bounds.
const std::vector<TAllowanceCase>& AllowanceCases() {
  using enum TOutcome;
  // What the fan and the chains weigh whole: 2.56 million and 12.5
  // million lines of 208 bytes.
  constexpr int64_t FanBytes = int64_t{2560000} * VxDxfPlainPieceBytes;
  constexpr int64_t ChainBytes = int64_t{12500000} * VxDxfPlainPieceBytes;
  const auto Shape = [](const char* Name) {
    return [Name](const TVxTempDir&) { return ShapeFile(Name); };
  };
  const auto Own = [](const char* Name) {
    return [Name](const TVxTempDir&) { return OwnDxf(Name); };
  };
  static const std::vector<TAllowanceCase> Cases{
      {"empty script (floor)", nullptr},
      {"entities-before-blocks", Fault("allowance-entities-before-blocks.dxf"), Cut},
      {"entities-before-blocks, BLOCKS first",
       Written([] { return BlocksFirst(FaultText("allowance-entities-before-blocks.dxf")); }), Cut},
      {"insert-before-inner-link", Fault("allowance-insert-before-inner-link.dxf"), Cut},
      {"cycle-minsert", Fault("allowance-cycle-minsert.dxf"), Cut},
      {"chain-outer-first", Fault("allowance-chain-outer-first.dxf"), Cut},
      {"chain-distinct-scales (25 blocks, 1.01 + 0.001 i and 0.99 - 0.0007 i)",
       Fault("allowance-chain-distinct-scales.dxf"), Cut},
      {"the same chain at equal scales (1.01 + 0.001 i twice)",
       Written([] { return ScaledChainText(25, 1.01, 0.001, 1.01, 0.001, false); }), Cut},
      {"chain of 30 blocks at scales 2 + 0.01 i and 0.45 + 0.003 i, a dashed line",
       Written([] { return ScaledChainText(30, 2, 0.01, 0.45, 0.003, true); }), Cut},
      {"chain of 40 blocks at scales 2 + 0.01 i and 0.45 + 0.003 i (7 KB)",
       Written([] { return ScaledChainText(40, 2, 0.01, 0.45, 0.003, false); }), Cut},
      {"chain of 40 blocks at scales 2 + 0.01 i and 0.45 + 0.003 i, 11 lines (7 KB)", Written([] {
         return ChainText(40, {{2, 0.01}, {0.45, 0.003}}, false, 11);
       }),
       Cut},
      {"chain of 30 blocks of three inserts at 2 + 0.01 i, 0.45 + 0.003 i, 1 + 0.005 i (7 KB)",
       Written([] {
         return ChainText(30, {{2, 0.01}, {0.45, 0.003}, {1, 0.005}}, false);
       }),
       Cut},
      // Chains of dashed lines, two or three inserts a block, scales from
      // 0.4 to 3.9: each dashed copy holds its dashes in a record of their
      // own, which its weight counts.
      {"chain of 25 blocks at 1.614 - 0.0247 i and 3.899 - 0.0515 i, a dashed line (4.4 KB)",
       Written([] {
         return ChainText(25, {{1.614, -0.0247}, {3.899, -0.0515}}, true);
       }),
       Cut},
      {"chain of 35 blocks at 2.58 + 0.0242 i and 3.183 - 0.0057 i, a dashed line (6.1 KB)",
       Written([] {
         return ChainText(35, {{2.58, 0.0242}, {3.183, -0.0057}}, true);
       }),
       Cut},
      {"chain of 25 blocks of three inserts at 2.889 - 0.0422 i, 3.305 + 0.017 i, "
       "1.462 + 0.0088 i, a dashed line (5.8 KB)",
       Written([] {
         return ChainText(25, {{2.889, -0.0422}, {3.305, 0.017}, {1.462, 0.0088}}, true);
       }),
       Cut},
      {"chain of 35 blocks at 1.504 + 0.0437 i and 0.826 + 0.0707 i, a dashed line in each "
       "(7.6 KB)",
       Written([] {
         return ChainText(35, {{1.504, 0.0437}, {0.826, 0.0707}}, true, 1, true);
       }),
       Cut},
      {"chain of 40 blocks at 0.56 + 0.0806 i and 2.207 + 0.0266 i, a dashed line in each (8.7 KB)",
       Written([] {
         return ChainText(40, {{0.56, 0.0806}, {2.207, 0.0266}}, true, 1, true);
       }),
       Cut},
      {"chain of 40 blocks of three inserts at 2.067 + 0.0139 i, 0.927 + 0.0135 i, "
       "3.438 + 0.0023 i, a dashed line (9.3 KB)",
       Written([] {
         return ChainText(40, {{2.067, 0.0139}, {0.927, 0.0135}, {3.438, 0.0023}}, true);
       }),
       Cut},
      {"chain of 1,700 blocks at scales 1.01 + 0.0001 i and 0.99 - 0.00005 i (300 KB)",
       Written([] { return ScaledChainText(1700, 1.01, 0.0001, 0.99, -0.00005, false); }), Cut},
      {"proxy-padding", Fault("allowance-proxy-padding.dxf"), Cut},
      {"heavy-mtext", Fault("allowance-heavy-mtext.dxf"), Cut},
      {"heavy-polyline", Fault("allowance-heavy-polyline.dxf"), Cut},
      {"forged-record", Fault("allowance-forged-record.dxf"), Cut},
      {"minsert-undefined-block-cells", Fault("minsert-undefined-block-cells.dxf"), Whole, 0, 0},
      {"minsert-cells-block-after-entities", Fault("minsert-cells-block-after-entities.dxf"), Cut},
      {"minsert-cells-block-after-entities, BLOCKS first",
       Written([] { return BlocksFirst(FaultText("minsert-cells-block-after-entities.dxf")); }),
       Cut},
      {"minsert-nested-blowup", Fault("minsert-nested-blowup.dxf"), Cut},
      {"block-chain-66-outer-first", Fault("block-chain-66-outer-first.dxf")},
      {"anon-nested-fan-own-save-refused", Fault("anon-nested-fan-own-save-refused.dxf"), Either, 0,
       -1, FanBytes},
      {"chain of 5000 blocks bottom-up", Written([] { return BlockChainText(5000, true); }), Either,
       0, -1, ChainBytes},
      {"chain of 5000 blocks top-down", Written([] { return BlockChainText(5000, false); }), Either,
       0, -1, ChainBytes},
      {"ordinary: 1,500 lines x 4,000 inserts", Shape("ordinary-flat-1500x4000.dxf")},
      {"ordinary: 3,000 lines x 2,000 inserts", Shape("ordinary-flat-3000x2000.dxf")},
      {"ordinary: PART 1,000 x ROW 100 x 24", Shape("ordinary-nested-1000x100x24.dxf")},
      {"ordinary: PART 1,000 x ROW 100 x 40", Shape("ordinary-nested-1000x100x40.dxf")},
      {"ordinary: PART 1,000 x ROW 100 x 50", Shape("ordinary-nested-1000x100x50.dxf")},
      {"ordinary: PART 1,000 x ROW 10 x BAY 10 x HALL 10 x 5",
       Shape("ordinary-hall-nested4-5M.dxf")},
      {"ordinary: 1,000 polylines x 4,000 inserts", Shape("ordinary-polylines-1000x4000.dxf")},
      {"ordinary: 1,000 polylines x 4,000 inserts, 2 GB address space",
       Shape("ordinary-polylines-1000x4000.dxf"), Cut, 2000000},
      {"own DXF: PART 1,000 x ROW 100 x 40", Own("ordinary-nested-1000x100x40.dxf")},
      {"own DXF: PART 1,000 x ROW 100 x 50", Own("ordinary-nested-1000x100x50.dxf")},
      {"own DXF: PART 1,000 x ROW 10 x BAY 10 x HALL 10 x 5", Own("ordinary-hall-nested4-5M.dxf")},
      {"own DXF: 3,000 lines x 2,000 inserts", Own("ordinary-flat-3000x2000.dxf")},
      {"dashes at insert scale 90 (2.5 KB)", Fault("allowance-dash-scaled-small.dxf"), Cut},
      {"dashed line at insert scale 50, 10^6 copies",
       Written([] { return Rescaled(FaultText("allowance-dash-insert-scale-500.dxf"), "50.0"); }),
       Cut},
      {"dashed line at insert scale 500, 10^6 copies", Fault("allowance-dash-insert-scale-500.dxf"),
       Cut},
      {"dashed line at insert scale 500, 6 GB address space",
       Fault("allowance-dash-insert-scale-500.dxf"), Cut, 6000000},
      {"ellipse of semi-axis 100, 10^6 copies", Fault("allowance-ellipse-axis-100.dxf"), Cut},
      {"ellipse at insert scale 1000, 10^6 copies",
       Fault("allowance-ellipse-insert-scale-1000.dxf"), Cut},
      {"ellipse at insert scale 1000, 6 GB address space",
       Fault("allowance-ellipse-insert-scale-1000.dxf"), Cut, 6000000},
      {"padded: 250,000 layer groups (1 MB)", Shape("padded-layer-groups-1MB.dxf"), Cut},
      {"padded: 56,000 vertices (2 MB)", Shape("padded-vertices-2MB.dxf"), Cut},
      {"padded: 2,000,000 layer groups (8 MB), 6 GB address space", Written([] {
         std::string Pad = "0\nLINE\n";
         for (int32_t I = 0; I < 2000000; ++I) Pad += "8\nP\n";
         return PaddedText(Pad + "10\n0\n20\n0\n11\n1\n21\n1\n");
       }),
       Cut, 6000000},
  };
  return Cases;
}

// The inserts the warning of vxrun's output says were left out: the
// number after "其后的 ", 0 when no such warning was shown.
int64_t InsertsLeftOut(const std::string& Out) {
  const std::string Mark = "其后的 ";
  const size_t At = Out.find(Mark);
  return At == std::string::npos ? 0 : std::strtoll(Out.c_str() + At + Mark.size(), nullptr, 10);
}

// The allowance the cut warning of vxrun's output states ("超过 686 MB
// 的上限"), in bytes; 0 when no such warning was shown.
double StatedAllowance(const std::string& Out) {
  const std::string Mark = "所占内存超过 ";
  const size_t At = Out.find(Mark);
  if (At == std::string::npos) return 0;
  char* End = nullptr;
  const double N = std::strtod(Out.c_str() + At + Mark.size(), &End);
  const std::string_view Unit(End, std::min<size_t>(3, std::strlen(End)));
  const double Scale = Unit == " GB"   ? 1024.0 * 1024 * 1024
                       : Unit == " MB" ? 1024.0 * 1024
                                       : 1024.0;
  return N * Scale;
}

// The first line of Text that holds Mark, empty when none does.
std::string LineWith(const std::string& Text, const std::string& Mark) {
  const size_t At = Text.find(Mark);
  if (At == std::string::npos) return {};
  const size_t Start = Text.rfind('\n', At);
  const size_t From = Start == std::string::npos ? 0 : Start + 1;
  return Text.substr(From, std::min(Text.find('\n', At), Text.size()) - From);
}

// The whole program opening a file of the read allowance's two sides:
// files made to exhaust it (the fault files, chains of blocks, padded
// files) and ordinary drawings, as ezdxf writes them and as the program
// writes them again.  vxrun (the one VX_BENCH_VXRUN names, else the one
// built beside the benchmark) is started on a script that opens the file
// (one process per iteration, as BM_VxrunOpenDxf), its time, the processor
// time it took (cpu_s: user and system, which a busy machine stretches
// less than the time) and peak resident memory taken, and its outcome
// checked against the case's: a drawing that may be whole is saved as DXF
// by the same run (its blocks and inserts, not their copies: a small part
// of the time) and is whole when that file holds every insert of the
// file opened (inserts_read, beside inserts_whole); a cut is the warning
// with the inserts left out (inserts_left_out).  An error on vxrun's
// standard error ("内存不足" among them), a failed run, an outcome other
// than the case's, or a small file past its bounds (SmallFileBytes) is
// an error of the case.  Argument: the case of AllowanceCases; the empty
// script is the floor.
void BM_VxrunOpenAllowance(benchmark::State& State) {
  const TAllowanceCase& C = AllowanceCases()[static_cast<size_t>(State.range(0))];
  const TOutcome Right = RightOutcome(C);
  State.SetLabel(std::string(C.Label) + " [" + OutcomeName(Right) +
                 (C.Outcome == TOutcome::Either ? " by the room for it" : "") + "]");
  const TVxTempDir Dir("vx_bench");
  const std::string File = C.File ? C.File(Dir) : std::string();
  if (C.File && File.empty()) {
    State.SkipWithError("the file could not be made (python3-ezdxf; vxrun, for its own DXF)");
    return;
  }
  const bool Counted = C.File && Right != TOutcome::Cut;
  const std::string Script = Dir.File("open.vxs"), Output = Dir.File("out.txt"),
                    Errors = Dir.File("errors.txt"), Read = Dir.File("read.dxf");
  std::ofstream(Script, std::ios::binary) << (C.File ? "!open " + File + "\n" : std::string())
                                          << (Counted ? "!save " + Read + "\n" : std::string());
  const int64_t WholeInserts = !Counted ? 0 : C.Inserts >= 0 ? C.Inserts : InsertsIn(File);
  std::error_code Ignored;
  const bool Small = C.File && std::filesystem::file_size(File, Ignored) < SmallFileBytes;
  long Peak = 0;
  double Cpu = 0;
  int64_t LeftOut = 0, Inserts = -1;
  for (auto _ : State) {
    std::filesystem::remove(Read, Ignored);
    std::vector<std::string> Args{"/usr/bin/time", "-f", "%M %U %S", "-o", Dir.File("peak.txt")};
    if (C.AddressLimitKB > 0)
      Args.insert(Args.end(),
                  {"/usr/bin/prlimit", "--as=" + std::to_string(C.AddressLimitKB * 1024)});
    Args.insert(Args.end(), {BenchVxrunPath(), Script});
    const int Status = BenchSpawn(Args, false, Output, Errors);
    long PeakKB = 0;
    double User = 0, System = 0;
    std::ifstream(Dir.File("peak.txt")) >> PeakKB >> User >> System;
    Peak = std::max(Peak, PeakKB);
    Cpu = std::max(Cpu, User + System);
    const std::string Said = TextOf(Errors), Shown = TextOf(Output);
    std::string Why;
    LeftOut = InsertsLeftOut(Shown);
    Inserts = Counted && LeftOut == 0 ? InsertsIn(Read) : -1;
    // An error of a line is said on standard error ("vxrun: ..."), one
    // that left an event handler (a delayed regeneration) in the
    // program's error box, printed "[] TEXT".
    const std::string Error = LineWith(Said, "vxrun: "), Boxed = LineWith("\n" + Shown, "\n[] ");
    if (const std::string Line = LineWith(Said + "\n" + Boxed, "内存不足"); !Line.empty()) {
      Why = "out of memory: " + Line;
    } else if (Status != 0) {
      Why = "vxrun failed (status " + std::to_string(Status) + ")" +
            (Error.empty() ? std::string() : ": " + Error);
    } else if (!Error.empty() || !Boxed.empty()) {
      Why = Error.empty() ? Boxed : Error;
    } else if (LeftOut > 0 && Right == TOutcome::Whole) {
      Why = "cut (" + std::to_string(LeftOut) + " inserts left out), expected whole";
    } else if (LeftOut == 0 && Right == TOutcome::Cut) {
      Why = "read with no cut, expected cut";
    } else if (Counted && LeftOut == 0 && Inserts != WholeInserts) {
      Why = "read " + std::to_string(Inserts) + " of " + std::to_string(WholeInserts) +
            " inserts without a cut told";
    } else if (Small && (static_cast<double>(PeakKB) * 1024 > SmallFilePeak ||
                         User + System > SmallFileCpu)) {
      Why = "a file under 8 KB took " + std::to_string(PeakKB / 1024) + " MB and " +
            std::to_string(User + System) + " s of processor time";
    } else if (const double Stated = StatedAllowance(Shown);
               LeftOut > 0 && static_cast<double>(PeakKB) * 1024 > CutPeakPerAllowance * Stated) {
      Why = "cut at an allowance of " + std::to_string(static_cast<int64_t>(Stated / 1048576)) +
            " MB, it took " + std::to_string(PeakKB / 1024) + " MB";
    }
    if (!Why.empty()) {
      State.SkipWithError(Why.c_str());
      break;
    }
  }
  State.counters["peak_rss_MB"] = static_cast<double>(Peak) / 1024.0;
  State.counters["cpu_s"] = Cpu;
  State.counters["inserts_left_out"] = static_cast<double>(LeftOut);
  if (Counted) {
    State.counters["inserts_read"] = static_cast<double>(Inserts);
    State.counters["inserts_whole"] = static_cast<double>(WholeInserts);
  }
}
BENCHMARK(BM_VxrunOpenAllowance)
    ->DenseRange(0, static_cast<int>(AllowanceCases().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", MinOf)
    ->ComputeStatistics("max", MaxOf);

}  // namespace
