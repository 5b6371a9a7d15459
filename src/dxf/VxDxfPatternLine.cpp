#include "VxDxfPatternLine.h"

#include <cmath>
#include <cstdlib>
#include <functional>

#include "VxGeo2DMeasure.h"
#include "VxHatchLines.h"

namespace {

constexpr double Eps = 1e-8;

double Normal360(double A) {
  if (!std::isfinite(A)) return 0;
  A = std::fmod(A, 360.0);
  return A < 0 ? A + 360.0 : A;
}

double ZeroSmall(double V) { return std::fabs(V) <= Eps ? 0.0 : V; }

// X moved by Steps of its last digit (up for positive Steps).
double Stepped(double X, int Steps) {
  for (; Steps > 0; --Steps) X = std::nextafter(X, HUGE_VAL);
  for (; Steps < 0; ++Steps) X = std::nextafter(X, -HUGE_VAL);
  return X;
}

// How far a value worked back may lie from one that gives the file's
// value again, in steps of its last digit each way.
constexpr int Reach = 3;

// The point within Reach steps of Start (each coordinate) that Out maps
// onto Want exactly, the nearest first; Start when none does.
TPoint2D NearestPreimage(const TPoint2D& Start, const TPoint2D& Want,
                         const std::function<TPoint2D(const TPoint2D&)>& Out) {
  const auto Hits = [&](const TPoint2D& P) {
    const TPoint2D O = Out(P);
    return O.X == Want.X && O.Y == Want.Y;
  };
  if (Hits(Start)) return Start;
  for (int Ring = 1; Ring <= 2 * Reach; ++Ring)
    for (int I = -Reach; I <= Reach; ++I)
      for (int J = -Reach; J <= Reach; ++J)
        if (std::abs(I) + std::abs(J) == Ring) {
          const TPoint2D P{Stepped(Start.X, I), Stepped(Start.Y, J)};
          if (Hits(P)) return P;
        }
  return Start;
}

double WrittenAngle(double Own, double Turn) { return FixAngle(Own + Turn); }

}  // namespace

TVxDxfPatternLine DxfPatternLineOf(const TVxPatternLine& Line, double Scale, double Turn) {
  TVxDxfPatternLine Out;
  Out.Angle = WrittenAngle(Line.Angle(), Turn);
  Out.Base = TPoint2D{Line.OriginX() * Scale, Line.OriginY() * Scale};
  if (std::fabs(Turn) > Eps) Out.Base = RotatePointAtOrigin(Out.Base, Turn);
  Out.Offset = TPoint2D{Line.DeltaX() * Scale, Line.DeltaY() * Scale};
  if (std::fabs(Out.Angle) > Eps) Out.Offset = RotatePointAtOrigin(Out.Offset, Out.Angle);
  return Out;
}

void DxfPatternLineFromFile(TVxPatternLine& Line, const TVxDxfPatternLine& File, double Scale,
                            double Turn) {
  double BX = ZeroSmall(File.Base.X), BY = ZeroSmall(File.Base.Y);
  double OX = ZeroSmall(File.Offset.X), OY = ZeroSmall(File.Offset.Y);
  if (std::fabs(File.Angle) > Eps) {
    const double A = -File.Angle * M_PI / 180.0;
    const double X = OX * std::cos(A) - OY * std::sin(A);
    const double Y = OX * std::sin(A) + OY * std::cos(A);
    OX = ZeroSmall(X);
    OY = ZeroSmall(Y);
  }
  // The base point unturned by the hatch angle.
  if (std::fabs(Turn) > Eps) {
    const double A = -Turn * M_PI / 180.0;
    const double X = BX * std::cos(A) - BY * std::sin(A);
    const double Y = BX * std::sin(A) + BY * std::cos(A);
    BX = ZeroSmall(X);
    BY = ZeroSmall(Y);
  }
  double Own = Normal360(File.Angle - Turn);
  if (Own > 360 - Eps) Own = 0;
  // The own angle that is written as the file's angle.
  for (int Steps = 1; Steps <= Reach && WrittenAngle(Own, Turn) != File.Angle; ++Steps) {
    for (const int Way : {Steps, -Steps}) {
      if (const double Near = Stepped(Own, Way); WrittenAngle(Near, Turn) == File.Angle) {
        Own = Near;
        break;
      }
    }
  }
  Line.SetAngle(Own);
  // The base point and the offset that are written as the file's.
  const TPoint2D Origin =
      NearestPreimage(TPoint2D{BX / Scale, BY / Scale}, File.Base, [&](const TPoint2D& P) {
        TVxPatternLine L;
        L.SetAngle(Own);
        L.SetOriginX(P.X);
        L.SetOriginY(P.Y);
        return DxfPatternLineOf(L, Scale, Turn).Base;
      });
  const TPoint2D Delta =
      NearestPreimage(TPoint2D{OX / Scale, OY / Scale}, File.Offset, [&](const TPoint2D& P) {
        TVxPatternLine L;
        L.SetAngle(Own);
        L.SetDeltaX(P.X);
        L.SetDeltaY(P.Y);
        return DxfPatternLineOf(L, Scale, Turn).Offset;
      });
  Line.SetOriginX(Origin.X);
  Line.SetOriginY(Origin.Y);
  Line.SetDeltaX(Delta.X);
  Line.SetDeltaY(Delta.Y);
}
