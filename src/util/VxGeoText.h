// Text forms of geometric values, as kept in the attributes of the XML
// drawing file and read from typed input:
//   point      (x,y)
//   segment    ((x1,y1),(x2,y2))
//   arc        ((cx,cy),Radius,StartAngle,EndAngle,IsCW,Kind)
//   ellipse    ((cx,cy),RadiusX,RadiusY,StartAngle,EndAngle,IsCW,Kind,Rotation)
//   segarc     (IsArc,segment,arc)
//   vertexes   ((x,y,bulge),...)
//   spline     (Degree,knot list,control-point list)
//   curve      (Kind,payload)
//   arrays     (item,item,...), curves separated by ";"
// An empty array is the empty text.  No blanks are written.
//
// Reals are written with the fewest digits that read back to the same value
// ("." as decimal point, no trailing zeros, no point for whole values), in
// scientific form ("1E15", "1.5E-10") when the power of ten of the first digit
// is 15 or more or -5 or less.  Non-finite values are written "NAN", "INF",
// "-INF" and read back.  Booleans are "True"/"False".
#pragma once

#include <string>
#include <string_view>

#include "VxGeoBase.h"

// The number form of one real.
std::string RealToText(double V);
// The same for a single (a 32-bit real): the fewest digits that read back
// to the same single ("5.08", not the double's 5.079999923706055).
std::string SingleToText(float V);

// Writers
std::string Point2DToStr(const TPoint2D& P);
std::string Segment2DToStr(const TSegment2D& S);
std::string Arc2DToStr(const TArc2D& A);
std::string Ellipse2DToStr(const TEllipse2D& E);
std::string Segarc2DToStr(const TSegarc2D& S);
std::string Vertexes2DToStr(const TVertexes2D& V);
std::string Spline2DToStr(const TSpline2D& S);
std::string Curve2DToStr(const TCurve2D& C);
std::string DoubleArrayToStr(const TDoubleDynArray& A);
std::string Point2DArrayToStr(const TPoint2DArray& A);
std::string Segment2DArrayToStr(const TSegment2DArray& A);
std::string Segarc2DArrayToStr(const TSegarc2DArray& A);
std::string Curve2DArrayToStr(const TCurve2DArray& A);

// Readers of single records.  Malformed numbers raise EVxError
// ("'<text>' is not a valid floating point value"), malformed integers
// ("... is not a valid integer value"); a missing part leaves the later
// fields at zero.
TPoint2D StrToPoint2D(std::string_view S);
TSegment2D StrToSegment2D(std::string_view S);
// The centre and radius at the front of an arc text; the radius is taken only
// when a further value follows it.
TCircle2D StrToCircle2D(std::string_view S);
TArc2D StrToArc2D(std::string_view S);
// Reads into Ellipse: centre, radii, angles and IsCW start at zero; Kind keeps
// its value when the text ends before it; Rotation keeps its value when the
// text does not carry one (texts written before the rotation was kept).
void StrToEllipse2D(std::string_view S, TEllipse2D& Ellipse);
TEllipse2D StrToEllipse2D(std::string_view S);
// IsArc must be a Boolean ("'<text>' is not a valid boolean value").
TSegarc2D StrToSegarc2D(std::string_view S);
TVertexes2D StrToVertexes2D(std::string_view S);
// An empty text leaves Spline untouched.
void StrToSpline2D(std::string_view S, TSpline2D& Spline);
TSpline2D StrToSpline2D(std::string_view S);
TCurve2D StrToCurve2D(std::string_view S);

// Array readers: the result is emptied first; true when at least one item was
// read.  Items that are not numbers are skipped.
bool StrToDoubleArray(std::string_view S, TDoubleDynArray& A);
bool StrToPoint2DArray(std::string_view S, TPoint2DArray& A);
bool StrToSegment2DArray(std::string_view S, TSegment2DArray& A);
bool StrToSegarc2DArray(std::string_view S, TSegarc2DArray& A);
bool StrToCurve2DArray(std::string_view S, TCurve2DArray& A);
