// Geometric value records, sentinels and the tolerance arithmetic every
// geometric decision stands on.  Angles are in degrees unless a name says
// radians; lengths and coordinates are in drawing units.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <functional>
#include <string>
#include <variant>
#include <vector>

// ---------------------------------------------------------------------------
// Platform array types used as they are.
using TDoubleDynArray = std::vector<double>;
using TSingleDynArray = std::vector<float>;
using TStringDynArray = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Sentinels

// Marks a coordinate that is not set (bit pattern C1F921FB5411E922); a point
// whose X and Y both hold it stands for no point at all.
inline constexpr double InvalidValue = -6746518849.119417;

inline constexpr double DefaultEps = 1e-8;

// ---------------------------------------------------------------------------
// Enumerations declared with the records

enum TVxArcKind : uint8_t { akCurve, akSector, akChord };

enum TVxTextAlign : uint8_t {
  taTopLeft,
  taTopCenter,
  taTopRight,
  taMiddleLeft,
  taMiddleCenter,
  taMiddleRight,
  taBottomLeft,
  taBottomCenter,
  taBottomRight
};

enum TVxArrowStyle : uint8_t {
  asClosedFilled,
  asClosedBlank,
  asClosed,
  asDot,
  asArchTick,
  asOblique,
  asOpen,
  asOriginIndicator,
  asOriginIndicator2,
  asRightAngle,
  asOpen30,
  asDotSmall,
  asDotBlank,
  asDotSmallBlank,
  asBox,
  asBoxFilled,
  asDutumTriangle,
  asDutumTriFilled,
  asIntegral,
  asNone
};

enum TVxPointState : uint8_t {
  psNull,
  psPoint,
  psLine,
  psRect,
  psQuare,
  psCircle,
  psCross,
  psXCross
};

enum TVxByKind : uint8_t { bkNone, bkByLayer, bkByBlock };

enum TVxCursorStyle : uint8_t { csNone, csIdle, csDraw, csPick, csPan, csZoom };

enum TCurve2DKind : uint8_t {
  ckVertexes = 0,
  ckSegment = 1,
  ckArc = 2,
  ckEllipse = 3,
  ckSpline = 4
};

// ---------------------------------------------------------------------------
// Records

struct TPoint2D {
  double X = 0;
  double Y = 0;
};

struct TSegment2D {
  TPoint2D P1;
  TPoint2D P2;
};

struct TLine2D {
  TPoint2D P1;
  TPoint2D P2;
};

struct TRect2D {
  double X1 = 0;
  double Y1 = 0;
  double X2 = 0;
  double Y2 = 0;
};

struct TCircle2D {
  TPoint2D Center;
  double Radius = 0;
};

// Counter-clockwise sweep from StartAngle to EndAngle; IsCW only says that the
// arc is traversed from its end-angle point to its start-angle point.
struct TArc2D {
  TPoint2D Center;
  double Radius = 0;
  double StartAngle = 0;
  double EndAngle = 0;
  bool IsCW = false;
  TVxArcKind Kind = akCurve;
};

// StartAngle and EndAngle are parameters (eccentric angles) in the ellipse's
// own axes; RadiusX lies along the axis turned by Rotation from +X.
struct TEllipse2D {
  TPoint2D Center;
  double RadiusX = 0;
  double RadiusY = 0;
  double StartAngle = 0;
  double EndAngle = 0;
  double Rotation = 0;
  bool IsCW = false;
  TVxArcKind Kind = akCurve;
};

// One piece of a path.  With IsArc the Arc is meant and Segment holds the
// arc's end points in traversal order; otherwise Segment is meant and the Arc
// part carries Radius -1.
struct TSegarc2D {
  TArc2D Arc;
  TSegment2D Segment;
  bool IsArc = false;
};

struct TVertex2D {
  TPoint2D Point;
  double Bulge = 0;
};

using TPoint2DArray = std::vector<TPoint2D>;
using TPoint2DArrays = std::vector<TPoint2DArray>;
using TSegment2DArray = std::vector<TSegment2D>;
using TLine2DArray = std::vector<TLine2D>;
using TArc2DArray = std::vector<TArc2D>;
using TEllipse2DArray = std::vector<TEllipse2D>;
using TVertexes2D = std::vector<TVertex2D>;
using TSegarc2DArray = std::vector<TSegarc2D>;
using TSegarc2DArrays = std::vector<TSegarc2DArray>;

struct TSpline2D {
  int32_t Degree = 0;
  TDoubleDynArray Knots;
  TPoint2DArray CtrlPoints;
};

// A tagged curve (hatch boundaries).  The payload is held by value, so copying
// a curve copies its payload; std::monostate stands for a curve without data.
struct TCurve2D {
  TCurve2DKind Kind = ckSegment;
  std::variant<std::monostate, TVertexes2D, TSegment2D, TArc2D, TEllipse2D, TSpline2D> Data;
};

using TCurve2DArray = std::vector<TCurve2D>;
using TCurve2DArrays = std::vector<TCurve2DArray>;

// y = K*x + B; a vertical line has HasSlope false, K = InvalidValue, B = its X.
struct TSlopeLine2D {
  double K = 0;
  double B = 0;
  bool HasSlope = false;
};

struct TRay2D {
  TPoint2D Base;
  double Angle = 0;
};

struct TPolyRoots {
  uint8_t Count = 0;
  long double Roots[4] = {0, 0, 0, 0};
};

// ---------------------------------------------------------------------------
// Comparisons

// |A - B| <= Eps, the difference taken in the wider of the two types and then
// converted to a double.  Any mix of arithmetic types may be compared.
template <class TA, class TB>
requires std::is_arithmetic_v<TA> && std::is_arithmetic_v<TB>
inline bool IsEqual(TA A, TB B, double Eps = DefaultEps) {
  if constexpr (std::is_same_v<TA, long double> || std::is_same_v<TB, long double>)
    return std::fabs(static_cast<double>(static_cast<long double>(A) -
                                         static_cast<long double>(B))) <= Eps;
  else
    return std::fabs(static_cast<double>(A) - static_cast<double>(B)) <= Eps;
}

template <class TA, class TB>
requires std::is_arithmetic_v<TA> && std::is_arithmetic_v<TB>
inline bool NotEqual(TA A, TB B, double Eps = DefaultEps) {
  if constexpr (std::is_same_v<TA, long double> || std::is_same_v<TB, long double>)
    return std::fabs(static_cast<double>(static_cast<long double>(A) -
                                         static_cast<long double>(B))) > Eps;
  else
    return std::fabs(static_cast<double>(A) - static_cast<double>(B)) > Eps;
}
bool IsEqualPoint(const TPoint2D& P, const TPoint2D& Q, double Eps = DefaultEps);
bool NotEqualPoint(const TPoint2D& P, const TPoint2D& Q, double Eps = DefaultEps);
bool IsEqualSegment(const TSegment2D& S1, const TSegment2D& S2, bool Strict,
                    double Eps = DefaultEps);
bool IsEqualArc(const TArc2D& A1, const TArc2D& A2, bool Strict, double Eps = DefaultEps);
bool IsEqualSegarc(const TSegarc2D& S1, const TSegarc2D& S2, double Eps = DefaultEps);
bool IsEqualSegarcs(const TSegarc2DArray& A1, const TSegarc2DArray& A2, double Eps = DefaultEps);
bool IsEqualSingles(const TSingleDynArray& A1, const TSingleDynArray& A2, double Eps = DefaultEps);

// ---------------------------------------------------------------------------
// Small operations

int32_t IntMax(int32_t A, int32_t B);
int32_t IntMin(int32_t A, int32_t B);
double FloatMax(double A, double B);
double FloatMin(double A, double B);
void SwapInts(int32_t& A, int32_t& B);
void SwapFloats(double& A, double& B);
void SwapPoints(TPoint2D& A, TPoint2D& B);
int32_t SignOf(double X);
TPoint2D* NewPoint2D(double X, double Y);  // caller owns the point
TPoint2D PointFromValue(double V);
bool PointDiffersFrom(const TPoint2D& P, double V);
void ClearRect(TRect2D& R);
bool IsValidRect(const TRect2D& R);

// ---------------------------------------------------------------------------
// Angles

double DegToRad(double X);
double RadToDeg(double X);
double FixAngle(double A);
// Whether A and B name one direction: they differ by a whole number of
// turns, within Eps degrees.
bool IsSameAngle(double A, double B, double Eps = 1e-9);
double FixRadian(double A);
double FloorMod(double A, double B);
bool IsAngleBetween(double A, double Start, double End, double Eps = DefaultEps);
double MidAngle(double Start, double End);
double ArcLengthToAngle(double Length, double Radius);
double FoldAngle180(double A, double Eps = DefaultEps);

// ---------------------------------------------------------------------------
// Trigonometry (extended precision inside).  The checked functions raise
// EVxError("Domain check failure").

long double SinRad(long double X);
long double CosRad(long double X);
long double TanRad(long double X);
long double CotRad(long double X);
long double ArcSinRad(long double X);
long double ArcCosRad(long double X);
long double ArcTanRad(long double X);
long double ArcTan2Rad(long double Y, long double X);
double SinDeg(double X);
double CosDeg(double X);
double TanDeg(double X);
double CotDeg(double X);
double ArcSinDeg(double X);
double ArcCosDeg(double X);
double ArcTanDeg(double X);
double ArcTan2Deg(double Y, double X);
void SinCosDeg(double A, double& S, double& C);
int32_t WrapDegree(int32_t N);
double TableCos(int32_t N);
double TableTan(int32_t N);
void BuildTrigTables();

// ---------------------------------------------------------------------------
// Roots of polynomials

void SolveQuadratic(long double A, long double B, long double C, TPolyRoots& Roots);
void SolveCubic(long double A, long double B, long double C, long double D, TPolyRoots& Roots);
void SolveQuartic(long double A, long double B, long double C, long double D, long double E,
                  TPolyRoots& Roots);
long double SignedPower(long double Base, long double Exponent);

// ---------------------------------------------------------------------------
// Point arrays, turns and tagged curves

using TVxPointFilter = std::function<bool(const TPoint2D&)>;

bool AppendPoints(TPoint2DArray& Target, const TPoint2DArray& Source);
void RemoveDuplicatePoints(const TPoint2DArray& Points, const TVxPointFilter& Filter,
                           TPoint2DArray& Result, double Eps = DefaultEps);
bool IsRightTurn(const TPoint2D& A, const TPoint2D& B, const TPoint2D& C, bool IfCollinear);
bool FreeCurve2DArray(TCurve2DArray& Curves);
void CopyCurve2DArray(TCurve2DArray& Target, const TCurve2DArray& Source);
