#include "VxDxfWriteEntities.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "VxDxfColor.h"
#include "VxBSpline2D.h"
#include "VxDocument.h"
#include "VxDrafting.h"
#include "VxEntity.h"
#include "VxEntityList.h"
#include "VxFigure.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxRay.h"
#include "VxPolyline.h"
#include "VxSameValue.h"
#include "VxViewport.h"
#include "tables/VxLayers.h"

namespace {

constexpr double Eps = 1e-8;
constexpr double DxfDegToRad = 3.14159265358979323846 / 180.0;

// A closed polyline of the drawing ends on a copy of its first vertex; the
// format closes one by its flag, from the last vertex it lists (which
// carries the closing side's bulge and widths) back to the first, and other
// programs count every vertex listed.  The copy is left out; the reader
// adds it back.  A last vertex a rounding away from the first is no copy
// but a vertex a file gave: it stays, as the reader kept it.
template <class TVertex>
void DropClosingCopy(std::vector<TVertex>& V, TPoint2D TVertex::*Point) {
  if (V.size() >= 3 && (V.front().*Point).X == (V.back().*Point).X &&
      (V.front().*Point).Y == (V.back().*Point).Y)
    V.pop_back();
}

// Published properties read by name.
double PropDouble(const TVxEntity* E, const char* Name) {
  QVariant V;
  if (!VxReadProperty(E, Name, V)) return 0;
  bool Ok = false;
  const double D = V.toDouble(&Ok);
  return Ok ? D : 0;
}

int64_t PropInt(const TVxEntity* E, const char* Name) {
  QVariant V;
  if (!VxReadProperty(E, Name, V)) return 0;
  bool Ok = false;
  const qlonglong I = V.toLongLong(&Ok);
  if (Ok) return I;
  // An enumeration Qt does not convert: its stored value.
  const qsizetype Size = V.metaType().sizeOf();
  if (Size > 0 && Size <= 8 && V.constData()) {
    int64_t R = 0;
    std::memcpy(&R, V.constData(), static_cast<size_t>(Size));
    return R;
  }
  return 0;
}

bool PropBool(const TVxEntity* E, const char* Name) {
  QVariant V;
  if (!VxReadProperty(E, Name, V)) return false;
  return V.toBool();
}

void SetPropInt(const TVxEntity* E, const char* Name, int64_t Value) {
  VxWriteProperty(const_cast<TVxEntity*>(E), Name, QVariant(static_cast<int>(Value)));
}

// An indexed list read through an index property: for I in 0 .. Count - 1
// the index is set and Read(I) runs; the index is put back afterwards.
template <class F>
void ForEachIndexed(const TVxEntity* E, const char* IndexName, int64_t Count, F Read) {
  const int64_t Saved = PropInt(E, IndexName);
  struct TRestore {
    const TVxEntity* E;
    const char* Name;
    int64_t Value;
    int64_t Count;
    ~TRestore() {
      try {
        if (Count > 0) SetPropInt(E, Name, Value);
      } catch (...) {
      }
    }
  } Restore{E, IndexName, Saved, Count};
  for (int64_t I = 0; I < Count; ++I) {
    SetPropInt(E, IndexName, I);
    Read(I);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Dispatch

TVxDxfWriteEntites::TWriteFn TVxDxfWriteEntites::WriterOf(int32_t TypeID) {
  static const std::array<TWriteFn, 64> Table = [] {
    std::array<TWriteFn, 64> T{};
    T[tidLine] = &TVxDxfWriteEntites::WriteLine;
    T[tidRay] = &TVxDxfWriteEntites::WriteRay;
    T[tidXLine] = &TVxDxfWriteEntites::WriteXLine;
    T[tidRect] = &TVxDxfWriteEntites::WriteRect;
    T[tidCircle] = &TVxDxfWriteEntites::WriteCircle;
    T[tidArc] = &TVxDxfWriteEntites::WriteArc;
    T[tidEllipse] = &TVxDxfWriteEntites::WriteEllipse;
    T[tidPolyline] = &TVxDxfWriteEntites::WritePolyline;
    T[tidSpline] = &TVxDxfWriteEntites::WriteSpline;
    T[tidPoint] = &TVxDxfWriteEntites::WritePoint;
    T[tidSolid] = &TVxDxfWriteEntites::WriteSolid;
    T[tidText] = &TVxDxfWriteEntites::WriteText;
    T[tidTolerance] = &TVxDxfWriteEntites::WriteTolerance;
    T[tidHatch] = &TVxDxfWriteEntites::WriteHatch;
    T[tidInsert] = &TVxDxfWriteEntites::WriteInsert;
    T[tidLeader] = &TVxDxfWriteEntites::WriteLeader;
    // Dimensions: the aligned writer takes the rotated kind, the radial
    // writer the diametric one.
    T[tidDimAligned] = &TVxDxfWriteEntites::WriteDimAligned;
    T[tidDimRotated] = &TVxDxfWriteEntites::WriteDimAligned;
    T[tidDimRadial] = &TVxDxfWriteEntites::WriteDimRadial;
    T[tidDimDiametric] = &TVxDxfWriteEntites::WriteDimRadial;
    T[tidDimRadialLarge] = &TVxDxfWriteEntites::WriteDimRadialLarge;
    T[tidDimOrdinate] = &TVxDxfWriteEntites::WriteDimOrdinate;
    T[tidDimArcLength] = &TVxDxfWriteEntites::WriteDimArcLength;
    T[tidDim3PointAngular] = &TVxDxfWriteEntites::WriteDim3PointAngular;
    T[tidDim2LineAngular] = &TVxDxfWriteEntites::WriteDim2LineAngular;
    return T;
  }();
  if (TypeID < 0 || TypeID >= static_cast<int32_t>(Table.size())) return nullptr;
  return Table[static_cast<size_t>(TypeID)];
}

// ---------------------------------------------------------------------------
// Section

void TVxDxfWriteEntites::Execute() {
  TVxDocument* Doc = GetDocument();
  TVxLayouts* Layouts = Doc->Layouts();
  TVxLayout* Model = Layouts ? Layouts->Model() : nullptr;
  const TVxDxfPaperNames Paper = DxfPaperSpaceNames(Doc);
  auto* ModelList = Model ? dynamic_cast<TVxEntities*>(Model->GetActiveEntities()) : nullptr;
  // The paper layout's own entities: while the model is edited through its
  // viewport its edited list is the model's, which is written once above.
  auto* PaperList =
      Paper.Current ? dynamic_cast<TVxEntities*>(Paper.Current->GetEntities()) : nullptr;
  if (PaperList == ModelList) PaperList = nullptr;
  TotalCount = (ModelList ? ModelList->Count() : 0) + (PaperList ? PaperList->Count() : 0);
  ProgressStep = static_cast<int32_t>(std::nearbyint(TotalCount / 90.0 * 5));
  NextProgress = ProgressStep;
  WrittenCount = 0;

  AddValue(0, "SECTION");
  AddValue(2, "ENTITIES");
  WriteEntities(ModelList, GetModelSpaceHandle(), true);
  // The current paper layout: its viewports when it has a frame, and its
  // entities whatever its viewport is.
  const std::string Owner =
      Paper.Current ? GetBlockRecordHandles().GetString("*Paper_Space") : std::string();
  if (!Owner.empty()) {
    TVxViewPort* VP = Paper.Current->GetViewPort();
    if (VP && VP->IsValid()) {
      WriteViewport(Paper.Current, "*Paper_Space", 0, Owner);
      if (VP->Visible()) WriteViewport(Paper.Current, "*Paper_Space", 1, Owner);
    }
    WriteEntities(PaperList, Owner, true);
  }
  AddValue(0, "ENDSEC");
}

void TVxDxfWriteEntites::WriteEntities(const TVxObject* List, const std::string& Owner,
                                       bool InLayout) {
  const auto* L = dynamic_cast<const TVxEntities*>(List);
  if (!L) return;
  const int32_t N = L->Count();
  for (int32_t I = 0; I < N; ++I) WriteOne(L->GetItem(I), Owner, InLayout);
}

void TVxDxfWriteEntites::WriteEntityList(const std::vector<TVxEntity*>& Entities,
                                         const std::string& Owner, bool InLayout) {
  for (TVxEntity* E : Entities) WriteOne(E, Owner, InLayout);
}

void TVxDxfWriteEntites::WriteOne(const TVxEntity* E, const std::string& Owner, bool InLayout) {
  if (!E) return;
  if (TWriteFn Fn = WriterOf(E->GetTypeID())) (this->*Fn)(E, Owner, InLayout);
  TVxDocument* Doc = GetDocument();
  if (!Doc || TotalCount <= 0) return;
  ++WrittenCount;
  if (WrittenCount >= NextProgress) {
    const double Share = static_cast<double>(WrittenCount) / TotalCount * 90;
    Doc->DoProgress(10 + static_cast<int32_t>(std::nearbyint(Share)), 100, std::string());
    NextProgress += ProgressStep;
  }
}

void TVxDxfWriteEntites::Note(const std::string& Text) {
  if (TVxDocument* Doc = GetDocument()) Doc->Prompt(Text, pkLog);
}

void TVxDxfWriteEntites::AddPoint(int32_t Code, const TPoint2D& P, const char* Z) {
  AddFloat(Code, P.X);
  AddFloat(Code + 10, P.Y);
  AddValue(Code + 20, Z);
}

bool TVxDxfWriteEntites::OnePointAsWritten(const TPoint2DArray& Points) {
  if (Points.empty()) return true;
  const std::string X = DxfFloat(Points[0].X), Y = DxfFloat(Points[0].Y);
  for (const TPoint2D& P : Points)
    if (DxfFloat(P.X) != X || DxfFloat(P.Y) != Y) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Common groups

void TVxDxfWriteEntites::WriteEntityHeader(const TVxEntity* E, const char* Marker, bool InLayout,
                                           const std::string& Owner) {
  WriteHeader(E, E->ID() < 0 ? NewHandle() : DxfHex(E->ID()), Marker, InLayout, Owner);
}

void TVxDxfWriteEntites::WriteHeader(const TVxEntity* E, const std::string& Handle,
                                     const char* Marker, bool InLayout, const std::string& Owner) {
  AddValue(5, Handle);
  AddValue(330, Owner);
  AddValue(100, "AcDbEntity");
  if (InLayout && Owner != GetModelSpaceHandle()) AddValue(67, "1");
  // An entity on no layer (the program's arrow blocks hold such) is on
  // layer 0, as every reader takes one without a layer.
  const TVxLayer* Layer = E->Layer();
  AddText(8, Layer ? Layer->Name() : std::string("0"));
  // Entities in blocks name their line type too (by block included).
  if (E->OwnLineTypeKind() != bkByLayer && !E->OwnLineTypeName().empty())
    AddText(6, E->OwnLineTypeName());
  const TVxByKind ColorKind = E->OwnColorKind();
  if (ColorKind != bkByLayer) {
    AddValue(62, DxfColorIndex(ColorKind, E->OwnColorIndex()));
    if (GetVersion() == 2 && ColorKind == bkNone && E->OwnColorType() == ctTrueColor)
      AddInt(420, DxfTrueColor(E->OwnTrueColor()));
  }
  if (E->LineWeight() != lwByLayer) AddInt(370, E->LineWeight());
  if (std::fabs(E->LineTypeScale() - 1) > Eps) AddFloat(48, E->LineTypeScale());
  AddValue(100, Marker);
}

// ---------------------------------------------------------------------------
// Curves

bool TVxDxfWriteEntites::WriteLine(const TVxEntity* E, const std::string& Owner, bool InLayout) {
  TPoint2D P1, P2;
  if (const auto* L = dynamic_cast<const TVxLine*>(E)) {
    P1 = L->StartPoint();
    P2 = L->EndPoint();
  } else {
    P1 = {PropDouble(E, "StartX"), PropDouble(E, "StartY")};
    P2 = {PropDouble(E, "EndX"), PropDouble(E, "EndY")};
  }
  AddValue(0, "LINE");
  WriteEntityHeader(E, "AcDbLine", InLayout, Owner);
  AddPoint(10, P1, "0");
  AddPoint(11, P2, "0");
  return true;
}

void TVxDxfWriteEntites::WriteRayLike(const TVxEntity* E, const char* Name, const char* Marker,
                                      const std::string& Owner, bool InLayout) {
  const TPoint2D Base{PropDouble(E, "BasePointX"), PropDouble(E, "BasePointY")};
  // The unit vector of the points, the direction a file gave digit for
  // digit; a figure of one point keeps the angle's direction.  Quarter
  // turns give exact directions: no rounding residue is written as a tiny
  // number.
  double Sin = 0, Cos = 1;
  const auto* U = dynamic_cast<const TVxUnboundedLine*>(E);
  if (const TPoint2D D = U ? U->FileDirection() : TPoint2D{0, 0}; D.X != 0 || D.Y != 0) {
    Cos = D.X;
    Sin = D.Y;
  } else {
    SinCosDeg(PropDouble(E, "Angle"), Sin, Cos);
  }
  AddValue(0, Name);
  WriteEntityHeader(E, Marker, InLayout, Owner);
  AddPoint(10, Base, "0");
  AddFloat(11, Cos);
  AddFloat(21, Sin);
  AddValue(31, "0");
}

bool TVxDxfWriteEntites::WriteRay(const TVxEntity* E, const std::string& Owner, bool InLayout) {
  WriteRayLike(E, "RAY", "AcDbRay", Owner, InLayout);
  return true;
}

bool TVxDxfWriteEntites::WriteXLine(const TVxEntity* E, const std::string& Owner, bool InLayout) {
  WriteRayLike(E, "XLINE", "AcDbXline", Owner, InLayout);
  return true;
}

bool TVxDxfWriteEntites::WriteCircle(const TVxEntity* E, const std::string& Owner, bool InLayout) {
  AddValue(0, "CIRCLE");
  WriteEntityHeader(E, "AcDbCircle", InLayout, Owner);
  AddPoint(10, TPoint2D{PropDouble(E, "CenterX"), PropDouble(E, "CenterY")}, "0");
  AddFloat(40, PropDouble(E, "Radius"));
  return true;
}

bool TVxDxfWriteEntites::WriteArc(const TVxEntity* E, const std::string& Owner, bool InLayout) {
  AddValue(0, "ARC");
  WriteEntityHeader(E, "AcDbCircle", InLayout, Owner);
  AddPoint(10, TPoint2D{PropDouble(E, "CenterX"), PropDouble(E, "CenterY")}, "0");
  AddFloat(40, PropDouble(E, "Radius"));
  AddValue(100, "AcDbArc");
  // Angles from 0 to below 360, as the reader takes them (an arc read from
  // the drawing's own files may end at 360).
  const auto Angle = [](double A) {
    if (A >= 0 && A < 360) return A;
    A = std::fmod(A, 360.0);
    return A < 0 ? A + 360.0 : A;
  };
  AddFloat(50, Angle(PropDouble(E, "StartAngle")));
  AddFloat(51, Angle(PropDouble(E, "EndAngle")));
  return true;
}

bool TVxDxfWriteEntites::WriteEllipse(const TVxEntity* E, const std::string& Owner, bool InLayout) {
  const TPoint2D C{PropDouble(E, "CenterX"), PropDouble(E, "CenterY")};
  double Major = PropDouble(E, "MajorRadius");
  double Minor = PropDouble(E, "MinorRadius");
  double Rotation = PropDouble(E, "Rotation");
  double Start = PropDouble(E, "StartAngle");
  double End = PropDouble(E, "EndAngle");
  // The format's major axis is the longer one: with a longer Y axis the
  // axes trade places and the parameters turn back by 90 degrees.
  if (std::fabs(Minor) > std::fabs(Major)) {
    std::swap(Major, Minor);
    Rotation += 90;
    Start -= 90;
    End -= 90;
  }
  double Sin = 0, Cos = 1;
  SinCosDeg(Rotation, Sin, Cos);
  const TPoint2D Axis{Major * Cos, Major * Sin};
  // A major axis of no length as written, or one shorter than 1e-12, which
  // readers take for none (ezdxf drops such an ellipse), makes no ellipse.
  if (OnePointAsWritten({TPoint2D{0, 0}, Axis}) || std::hypot(Axis.X, Axis.Y) < 1e-12) {
    Note("DXF：长轴为零的椭圆没有写入。");
    return false;
  }
  AddValue(0, "ELLIPSE");
  WriteEntityHeader(E, "AcDbEllipse", InLayout, Owner);
  AddPoint(10, C, "0");
  AddPoint(11, Axis, "0");
  AddFloat(40, Major != 0 ? Minor / Major : 1.0);
  AddFloat(41, Start * DxfDegToRad);
  AddFloat(42, End * DxfDegToRad);
  return true;
}

bool TVxDxfWriteEntites::WritePoint(const TVxEntity* E, const std::string& Owner, bool InLayout) {
  AddValue(0, "POINT");
  WriteEntityHeader(E, "AcDbPoint", InLayout, Owner);
  AddPoint(10, TPoint2D{PropDouble(E, "PositionX"), PropDouble(E, "PositionY")}, "0");
  return true;
}

bool TVxDxfWriteEntites::WriteSolid(const TVxEntity* E, const std::string& Owner, bool InLayout) {
  static const char* const Names[4][2] = {
      {"P1X", "P1Y"}, {"P2X", "P2Y"}, {"P3X", "P3Y"}, {"P4X", "P4Y"}};
  AddValue(0, "SOLID");
  WriteEntityHeader(E, "AcDbTrace", InLayout, Owner);
  for (int32_t I = 0; I < 4; ++I)
    AddPoint(10 + I, TPoint2D{PropDouble(E, Names[I][0]), PropDouble(E, Names[I][1])}, "0.0");
  return true;
}

// ---------------------------------------------------------------------------
// Polylines

void TVxDxfWriteEntites::WriteLwPolyline(const TVxEntity* E, const std::vector<TLwVertex>& V,
                                         bool Closed, bool WithBulges, const std::string& Owner,
                                         bool InLayout) {
  // The common width, -1 when the widths differ.
  double W = V.empty() ? 0 : V[0].StartWidth;
  for (const TLwVertex& X : V)
    if (X.StartWidth != W || X.EndWidth != W) {
      W = -1;
      break;
    }
  AddValue(0, "LWPOLYLINE");
  WriteEntityHeader(E, "AcDbPolyline", InLayout, Owner);
  AddInt(90, static_cast<int64_t>(V.size()));
  if (Closed) AddValue(70, "1");
  if (W > 0) AddFloat(43, W);
  AddValue(38, "0.0");
  for (const TLwVertex& X : V) {
    AddFloat(10, X.P.X);
    AddFloat(20, X.P.Y);
    AddFloat(40, X.StartWidth);
    AddFloat(41, X.EndWidth);
    if (WithBulges && std::fabs(X.Bulge) > Eps) AddFloat(42, X.Bulge);
  }
}

bool TVxDxfWriteEntites::WritePolyline(const TVxEntity* E, const std::string& Owner,
                                       bool InLayout) {
  const int64_t Count = PropInt(E, "VertexCount");
  const int64_t Kind = PropInt(E, "SplineFlag");
  const bool Closed = PropBool(E, "Closed");
  std::vector<TLwVertex> V;
  V.reserve(static_cast<size_t>(std::max<int64_t>(Count, 0)));
  ForEachIndexed(E, "VertexIndex", Count, [&](int64_t) {
    TLwVertex X;
    X.P = {PropDouble(E, "VertexX"), PropDouble(E, "VertexY")};
    X.Bulge = PropDouble(E, "VertexBulge");
    X.StartWidth = PropDouble(E, "StartWidth");
    X.EndWidth = PropDouble(E, "EndWidth");
    V.push_back(X);
  });

  if (Kind == sfFitting) {
    TPoint2DArray Points;
    for (const TLwVertex& X : V) Points.push_back(X.P);
    return WriteFitSpline(E, Points, Closed, Owner, InLayout);
  }
  if (Kind == sfQuadratic || Kind == sfCubic) {
    double W = V.empty() ? 0 : V[0].StartWidth;
    for (const TLwVertex& X : V)
      if (X.StartWidth != W || X.EndWidth != W) {
        W = -1;
        break;
      }
    const std::string Self = E->ID() < 0 ? NewHandle() : DxfHex(E->ID());
    AddValue(0, "POLYLINE");
    // The vertexes name the polyline's handle as their owner.
    WriteHeader(E, Self, "AcDb2dPolyline", InLayout, Owner);
    const TVxByKind ColorKind = E->OwnColorKind();
    const std::string Color = DxfColorIndex(ColorKind, E->OwnColorIndex());
    const bool TrueColor =
        GetVersion() == 2 && ColorKind == bkNone && E->OwnColorType() == ctTrueColor;
    AddValue(66, "1");
    AddValue(10, "0.0");
    AddValue(20, "0.0");
    AddValue(30, "0.0");
    // A closed polyline carries its closed flag beside the spline-fit flag,
    // which makes readers run the curve evenly round its frame.  One on
    // knots clamped at its ends (a frame read from an open spline that ends
    // where it starts) draws the open curve from its first vertex round to
    // the same point: it goes out open, as it draws.
    bool Periodic = Closed;
    if (const auto* P = dynamic_cast<const TVxPolyline*>(E))
      Periodic = Closed && P->Knots().size() != P->Vertexes().size() + (Kind == sfCubic ? 4 : 3);
    // A curve run round its frame goes round the frame's distinct vertexes.
    if (Periodic) DropClosingCopy(V, &TLwVertex::P);
    AddValue(70, Periodic ? "5" : "4");
    AddValue(75, Kind == sfCubic ? "6" : "5");
    const std::string LayerName = E->Layer() ? E->Layer()->Name() : std::string();
    // Vertexes take their polyline's colour.
    auto Vertex = [&](const TPoint2D& P, const char* Flag) {
      AddValue(0, "VERTEX");
      AddValue(5, NewHandle());
      AddValue(330, Self);
      AddValue(100, "AcDbEntity");
      if (InLayout && Owner != GetModelSpaceHandle()) AddValue(67, "1");
      AddText(8, LayerName);
      if (ColorKind != bkByLayer) {
        AddValue(62, Color);
        if (TrueColor) AddInt(420, DxfTrueColor(E->OwnTrueColor()));
      }
      AddValue(100, "AcDbVertex");
      AddValue(100, "AcDb2dVertex");
      AddFloat(10, P.X);
      AddFloat(20, P.Y);
      AddValue(30, "0.0");
      if (W > 0) {
        AddFloat(40, W);
        AddFloat(41, W);
      }
      AddValue(70, Flag);
    };
    for (const TLwVertex& X : V) Vertex(X.P, "16");
    if (const auto* F = dynamic_cast<const TVxFigure*>(E))
      for (const TPoint2D& P : F->SamplePoints()) Vertex(P, "8");
    AddValue(0, "SEQEND");
    AddValue(5, NewHandle());
    AddValue(330, Self);
    AddValue(100, "AcDbEntity");
    if (InLayout && Owner != GetModelSpaceHandle()) AddValue(67, "1");
    AddText(8, LayerName);
    return true;
  }
  if (Closed) DropClosingCopy(V, &TLwVertex::P);
  WriteLwPolyline(E, V, Closed, Kind != sfCtrlPnts, Owner, InLayout);
  return true;
}

bool TVxDxfWriteEntites::WriteRect(const TVxEntity* E, const std::string& Owner, bool InLayout) {
  // A closed polyline through the corners, rounded corners as arcs (bulges)
  // and chamfered ones cut, counter-clockwise.
  const TPoint2D C{PropDouble(E, "CenterX"), PropDouble(E, "CenterY")};
  const double A = PropDouble(E, "Width") / 2;
  const double B = PropDouble(E, "Height") / 2;
  double SN = 0, CS = 1;
  SinCosDeg(PropDouble(E, "Rotation"), SN, CS);
  const double R =
      std::max(0.0, std::min(PropDouble(E, "CornerRadius"), std::min(std::fabs(A), std::fabs(B))));
  const bool Chamfer = PropBool(E, "Chamfer");
  const TPoint2D Corners[4] = {{A, -B}, {A, B}, {-A, B}, {-A, -B}};
  std::vector<TLwVertex> Drawn;
  auto Push = [&](const TPoint2D& Local, double Bulge) {
    TLwVertex X;
    X.P = {C.X + Local.X * CS - Local.Y * SN, C.Y + Local.X * SN + Local.Y * CS};
    X.Bulge = Bulge;
    Drawn.push_back(X);
  };
  for (int32_t I = 0; I < 4; ++I) {
    const TPoint2D& P = Corners[I];
    if (R <= Eps) {
      Push(P, 0);
      continue;
    }
    const TPoint2D& Prev = Corners[(I + 3) % 4];
    const TPoint2D& Next = Corners[(I + 1) % 4];
    auto Toward = [&](const TPoint2D& Q) {
      const double DX = Q.X - P.X, DY = Q.Y - P.Y;
      const double L = std::hypot(DX, DY);
      return L > 0 ? TPoint2D{P.X + DX / L * R, P.Y + DY / L * R} : P;
    };
    // A quarter arc turning left: bulge tan(90 / 4 degrees).
    Push(Toward(Prev), Chamfer ? 0.0 : std::tan(22.5 * DxfDegToRad));
    Push(Toward(Next), 0);
  }
  // Corners rounded as far as a side reaches meet at its middle: one point,
  // with the bulge of the arc that leaves it.
  const double Same = SamePointTolerance(Drawn, &TLwVertex::P);
  std::vector<TLwVertex> V;
  for (const TLwVertex& X : Drawn)
    if (!V.empty() && IsEqualPoint(V.back().P, X.P, Same))
      V.back().Bulge = X.Bulge;
    else
      V.push_back(X);
  if (V.size() > 1 && IsEqualPoint(V.front().P, V.back().P, Same)) {
    V.front().Bulge = V.back().Bulge;
    V.pop_back();
  }
  WriteLwPolyline(E, V, true, true, Owner, InLayout);
  return true;
}

// ---------------------------------------------------------------------------
// Splines

bool TVxDxfWriteEntites::WriteSpline(const TVxEntity* E, const std::string& Owner, bool InLayout) {
  const int64_t Count = PropInt(E, "FitCount");
  TPoint2DArray Points;
  ForEachIndexed(E, "FitIndex", Count, [&](int64_t) {
    Points.push_back(TPoint2D{PropDouble(E, "FitPointX"), PropDouble(E, "FitPointY")});
  });
  return WriteFitSpline(E, Points, PropBool(E, "Closed"), Owner, InLayout);
}

bool TVxDxfWriteEntites::WriteFitSpline(const TVxEntity* E, const TPoint2DArray& FitPoints,
                                        bool Closed, const std::string& Owner, bool InLayout) {
  // The curve the fit draws, closed or open, as a clamped cubic: as many
  // knots as control points plus four.
  // Points written as one (a spline of points a hair apart) would come
  // back as no spline.
  if (OnePointAsWritten(FitPoints)) {
    Note("DXF：少于两个不同点的样条曲线没有写入。");
    return false;
  }
  TPoint2DArray Ctrl;
  TDoubleDynArray Knots;
  if (!FitCubicSplineClamped(FitPoints, Closed, Ctrl, Knots)) {
    // No spline: what the points draw.
    TPoint2DArray Distinct;
    const double Same = SamePointTolerance(FitPoints);
    for (const TPoint2D& P : FitPoints)
      if (Distinct.empty() || !IsEqualPoint(Distinct.back(), P, Same)) Distinct.push_back(P);
    if (Distinct.size() < 2) {
      Note("DXF：少于两个不同点的样条曲线没有写入。");
      return false;
    }
    if (Distinct.size() == 2) {
      AddValue(0, "LINE");
      WriteEntityHeader(E, "AcDbLine", InLayout, Owner);
      AddPoint(10, Distinct[0], "0");
      AddPoint(11, Distinct[1], "0");
      return true;
    }
    std::vector<TLwVertex> V;
    for (const TPoint2D& P : Distinct) V.push_back(TLwVertex{P, 0, 0, 0});
    if (Closed) DropClosingCopy(V, &TLwVertex::P);
    WriteLwPolyline(E, V, Closed, false, Owner, InLayout);
    return true;
  }
  AddValue(0, "SPLINE");
  WriteEntityHeader(E, "AcDbSpline", InLayout, Owner);
  AddValue(70, Closed ? "11" : "10");
  AddValue(71, "3");
  AddInt(72, static_cast<int64_t>(Knots.size()));
  AddInt(73, static_cast<int64_t>(Ctrl.size()));
  AddInt(74, static_cast<int64_t>(FitPoints.size()));
  AddValue(42, "0.0000001");
  AddValue(43, "0.0000001");
  AddValue(44, "0.0000001");
  for (double K : Knots) AddFloat(40, K);
  for (const TPoint2D& P : Ctrl) AddPoint(10, P, "0.0");
  for (const TPoint2D& P : FitPoints) AddPoint(11, P, "0.0");
  return true;
}

// ---------------------------------------------------------------------------
// Viewports

void TVxDxfWriteEntites::WriteViewport(TVxLayout* Layout, const std::string& BlockName,
                                       int32_t Mode, const std::string& Owner) {
  TVxViewPort* VP = Layout ? Layout->GetViewPort() : nullptr;
  if (!VP) return;
  TRect2D R = Mode == 0 ? Layout->GetViewRect() : VP->GetBoundsRect();
  const std::string Handle = NewHandle();
  GetViewportHandles().AddString(BlockName, Handle, false);
  AddValue(0, "VIEWPORT");
  AddValue(5, Handle);
  AddValue(330, Owner);
  AddValue(100, "AcDbEntity");
  AddValue(67, "1");
  AddValue(8, "0");
  AddValue(100, "AcDbViewport");
  // Middles from halves: a view near the range of doubles has ends whose
  // sum is none.  The window onto the model gives its frame as it holds it.
  TPoint2D Center{R.X1 / 2 + R.X2 / 2, R.Y1 / 2 + R.Y2 / 2};
  TPoint2D Size{R.X2 - R.X1, R.Y2 - R.Y1};
  if (Mode == 1) {
    Center = VP->Center();
    Size = TPoint2D{std::fabs(VP->Width()), std::fabs(VP->Height())};
  }
  AddFloat(10, Center.X);
  AddFloat(20, Center.Y);
  AddValue(30, "0.0");
  AddFloat(40, Size.X);
  AddFloat(41, Size.Y);
  AddValue(68, Mode == 0 ? "1" : "2");
  AddValue(69, Mode == 0 ? "1" : "2");
  // The model window: the view the viewport's transform shows in its frame,
  // as the file read gave it while it shows that.
  if (Mode == 1) R = VP->ViewWindow();
  TPoint2D ViewCenter{R.X1 / 2 + R.X2 / 2, R.Y1 / 2 + R.Y2 / 2};
  double ViewHeight = R.Y2 - R.Y1;
  if (Mode == 1) VP->FileView(ViewCenter, ViewHeight);
  AddFloat(12, ViewCenter.X);
  AddFloat(22, ViewCenter.Y);
  TVxSnapGrid Default;
  const TVxSnapGrid* Grid = Layout->Drafting() ? Layout->Drafting()->SnapGrid() : nullptr;
  if (!Grid) Grid = &Default;
  AddFloat(13, Grid->Base().X);
  AddFloat(23, Grid->Base().Y);
  AddFloat(14, Grid->SnapSpace().X);
  AddFloat(24, Grid->SnapSpace().Y);
  AddFloat(15, Grid->GridSpace().X);
  AddFloat(25, Grid->GridSpace().Y);
  AddValue(16, "0.0");
  AddValue(26, "0.0");
  AddValue(36, "1.0");
  AddValue(17, "0.0");
  AddValue(27, "0.0");
  AddValue(37, "0.0");
  AddValue(42, "50.0");
  AddValue(43, "0.0");
  AddValue(44, "0.0");
  AddFloat(45, ViewHeight);
  AddValue(50, "0.0");
  AddValue(51, "0.0");
  AddValue(72, "1000");
  // The layers frozen in the model window, by their handles.
  if (TVxLayers* Layers = Mode == 1 ? GetDocument()->Layers() : nullptr)
    for (const std::string& Name : VP->FrozenLayers())
      if (const TVxLayer* L = Layers->GetItemByName(Name); L && L->ID() >= 0)
        AddValue(331, DxfHex(L->ID()));
  AddValue(90, Mode == 0 ? "32800" : "32864");
  AddValue(1, "");
  AddValue(281, "0");
  AddValue(71, "1");
  AddValue(74, "0");
  AddValue(110, "0.0");
  AddValue(120, "0.0");
  AddValue(130, "0.0");
  AddValue(111, "1.0");
  AddValue(121, "0.0");
  AddValue(131, "0.0");
  AddValue(112, "0.0");
  AddValue(122, "1.0");
  AddValue(132, "0.0");
  AddValue(79, "0");
  AddValue(146, "0.0");
  AddValue(170, "0");
}
