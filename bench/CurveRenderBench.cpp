// vx-bench-deps: vx_entities
// Regenerating and painting 300,000 mixed arcs, circles and ellipses in a
// full view into a 1920 x 1080 back buffer, the figures of one frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "VxArc.h"
#include "VxAxes.h"
#include "VxBitmap.h"
#include "VxCircle.h"
#include "VxEllipse.h"

namespace {

constexpr int32_t CurveCount = 300000;
constexpr int32_t Width = 1920;
constexpr int32_t Height = 1080;

// Curves of radius 0.2 to 6 units (a few larger ones up to 60) scattered
// over 2000 x 1125 units, shown whole (about one pixel per unit): most are
// a few pixels across, some under a pixel.
struct TScene {
  TScene() {
    // A fixed seed gives the same sequence of curves in each run, so timings can be compared.
    std::mt19937 Rng(4242);
    std::uniform_real_distribution<double> X(0, 2000), Y(0, 1125), R(0.2, 6), Big(6, 60),
        Ang(0, 360), Ratio(0.2, 1);
    TVxColor Color;
    Curves.reserve(CurveCount);
    for (int32_t I = 0; I < CurveCount; ++I) {
      const TPoint2D C{X(Rng), Y(Rng)};
      // Every hundredth curve takes the larger range, 3,000 of the 300,000.
      const double Radius = I % 100 == 0 ? Big(Rng) : R(Rng);
      std::unique_ptr<TVxFigure> F;
      switch (I % 3) {
        case 0: {
          auto E = std::make_unique<TVxCircle>();
          E->SetXData(TCircle2D{C, Radius});
          F = std::move(E);
          break;
        }
        case 1: {
          auto E = std::make_unique<TVxArc>();
          // Braces evaluate their arguments from left to right, so the two angles are drawn from
          // the generator in a fixed order.
          E->SetXData(TArc2D{C, Radius, Ang(Rng), Ang(Rng), false, akCurve});
          F = std::move(E);
          break;
        }
        default: {
          auto E = std::make_unique<TVxEllipse>();
          TEllipse2D Rec;
          Rec.Center = C;
          Rec.RadiusX = Radius;
          // The ratio is at most 1, so RadiusX is the longer half-axis.
          Rec.RadiusY = Radius * Ratio(Rng);
          Rec.Rotation = Ang(Rng);
          // Ellipses have I % 3 == 2, so they alternate: I = 2 is a full one, 5 an elliptical arc,
          // 8 full again.
          if (I % 2 == 0) {
            Rec.StartAngle = 0;
            Rec.EndAngle = 360;
          } else {
            Rec.StartAngle = Ang(Rng);
            Rec.EndAngle = Ang(Rng);
          }
          E->SetXData(Rec);
          F = std::move(E);
          break;
        }
      }
      // Red rises as blue falls, repeating every 256 curves; I = 300 gives 44 and 211.
      Color.SetTrueColor(RGB(I % 256, 128, 255 - I % 256));
      F->SetColor(&Color);
      Curves.push_back(std::move(F));
    }
    // Both directions have the same scale: 1920 / 2000 and 1080 / 1125 are each 0.96 pixels per
    // unit.
    Axes.SetView(TVxRange{0, 2000}, TVxRange{0, 1125}, Width, Height, 0, 0);
    Bitmap.SetSize(Width, Height);
    // Must follow SetView, because Update is given these axes.
    Regenerate();
  }
  void Regenerate() {
    for (auto& F : Curves) F->Update(&Axes);
  }
  // Clears first, so each frame starts from black, then draws in list order.
  void Paint() {
    Bitmap.Clear(Color32(clBlack));
    TVxCanvas* Canvas = Bitmap.GetCanvas();
    for (auto& F : Curves) F->Draw(Canvas, &Axes);
  }
  std::vector<std::unique_ptr<TVxFigure>> Curves;
  TVxAxes Axes;
  TVxBitmap Bitmap;
};

// Built on the first call and shared by the three benchmarks; each calls it before its loop, so
// construction is not timed.
TScene& Scene() {
  static TScene S;
  return S;
}

void BM_RegenerateAndPaintFrame(benchmark::State& State) {
  TScene& S = Scene();
  size_t Points = 0;
  // Counted once before timing, on curves the constructor has already updated.
  for (auto& F : S.Curves) Points += F->SamplePoints().size();
  for (auto _ : State) {
    S.Regenerate();
    S.Paint();
    // Keeps the painted pixels observable, so the compiler cannot drop the work.
    benchmark::DoNotOptimize(S.Bitmap.Bits());
  }
  State.counters["curves"] = CurveCount;
  State.counters["sample_points"] = static_cast<double>(Points);
}

void BM_RegenerateOnly(benchmark::State& State) {
  TScene& S = Scene();
  for (auto _ : State) S.Regenerate();
}

void BM_PaintOnly(benchmark::State& State) {
  TScene& S = Scene();
  // Brings the curves up to date before the loop, leaving only the clear and the drawing to be
  // timed.
  S.Regenerate();
  for (auto _ : State) {
    S.Paint();
    benchmark::DoNotOptimize(S.Bitmap.Bits());
  }
}

}  // namespace

BENCHMARK(BM_RegenerateAndPaintFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegenerateOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PaintOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
