// DIMENSION (with ARC_DIMENSION and LARGE_RADIAL_DIMENSION) and TOLERANCE.
//
// A dimension's groups are collected first and its class chosen from the
// last subclass marker, or, in files without markers, from the dimension
// type of group 70 (which names a marker of the same table).  Each class
// has one builder (NewDimension, its points, the text point,
// ApplyMovedText, EndUpdate); a row without builder would be a kind the
// program does not have, listed in the log.  LEADER is read here too.

#include <algorithm>
#include <cmath>

#include "VxDim2LineAngular.h"
#include "VxDim3PointAngular.h"
#include "VxDimAligned.h"
#include "VxDimArcLength.h"
#include "VxDimDiametric.h"
#include "VxDimLines.h"
#include "VxDimOrdinate.h"
#include "VxDimRadial.h"
#include "VxDimRadialLarge.h"
#include "VxDimRotated.h"
#include "VxDimStyles.h"
#include "VxDimText.h"
#include "VxDocument.h"
#include "VxDxfArrows.h"
#include "VxDxfReadEntites.h"
#include "VxDxfReadFrame.h"
#include "VxDxfReadHeader.h"
#include "VxDxfReadTables.h"
#include "VxDist2D.h"
#include "VxLeader.h"
#include "VxNumbers.h"
#include "VxStrings.h"
#include "VxValueRange.h"
#include "VxTextStyle.h"
#include "VxTolerance.h"

namespace {

double Num(const std::string& S, double Def = 0.0) {
  const double V = DxfReal(S, Def);
  return std::isfinite(V) ? V : Def;
}

double Normal360(double A) {
  if (!std::isfinite(A)) return 0;
  A = std::fmod(A, 360.0);
  return A < 0 ? A + 360.0 : A;
}

// The foot of the perpendicular from P on the line through Base at Angle
// degrees.
TPoint2D FootOnLine(const TPoint2D& P, const TPoint2D& Base, double Angle) {
  const double A = Angle * M_PI / 180.0;
  // Quarter turns exactly, so that vertical and horizontal lines stay so.
  double UX = std::cos(A), UY = std::sin(A);
  const double Q = Normal360(Angle);
  if (std::fabs(Q - 90) <= 1e-8 || std::fabs(Q - 270) <= 1e-8) UX = 0;
  if (std::fabs(Q) <= 1e-8 || std::fabs(Q - 180) <= 1e-8 || std::fabs(Q - 360) <= 1e-8) UY = 0;
  const double T = (P.X - Base.X) * UX + (P.Y - Base.Y) * UY;
  return TPoint2D{Base.X + T * UX, Base.Y + T * UY};
}

struct TDimKind {
  const char* Marker;  // contained in the upper-cased subclass marker
  const char* Name;    // the kind in the log
  TVxDxfReadEntites::TDimBuilder Builder;
};

// Tested in this order: "RADIALDIMENSIONLARGE" before "RADIALDIMENSION".
const TDimKind DimKinds[] = {
    {"ALIGNEDDIMENSION", "ALIGNED DIMENSION", &TVxDxfReadEntites::ReadDimAligned},
    {"ROTATEDDIMENSION", "ROTATED DIMENSION", &TVxDxfReadEntites::ReadDimRotated},
    {"ARCDIMENSION", "ARC_DIMENSION", &TVxDxfReadEntites::ReadDimArcLength},
    {"3POINTANGULARDIMENSION", "ANGULAR DIMENSION (3 POINTS)",
     &TVxDxfReadEntites::ReadDim3PointAngular},
    {"2LINEANGULARDIMENSION", "ANGULAR DIMENSION (2 LINES)",
     &TVxDxfReadEntites::ReadDim2LineAngular},
    {"RADIALDIMENSIONLARGE", "LARGE_RADIAL_DIMENSION", &TVxDxfReadEntites::ReadDimRadialLarge},
    {"RADIALDIMENSION", "RADIAL DIMENSION", &TVxDxfReadEntites::ReadDimRadial},
    {"DIAMETRICDIMENSION", "DIAMETRIC DIMENSION", &TVxDxfReadEntites::ReadDimDiametric},
    {"ORDINATEDIMENSION", "ORDINATE DIMENSION", &TVxDxfReadEntites::ReadDimOrdinate},
};

}  // namespace

TVxDxfReadEntites::TDimBuilder TVxDxfReadEntites::DimBuilderOfMarker(const std::string& Marker,
                                                                     std::string& KindName) {
  for (const TDimKind& K : DimKinds)
    if (Marker.find(K.Marker) != std::string::npos) {
      KindName = K.Name;
      return K.Builder;
    }
  KindName.clear();
  return nullptr;
}

TVxDxfReadEntites::TDimBuilder TVxDxfReadEntites::DimBuilderOfType(int32_t Type,
                                                                   std::string& KindName) {
  // The dimension type: the low three bits of group 70, and 8 (in the
  // low four bits) for an arc length in the versions that give it a type
  // of its own; older ones give it 5, as the three-point angular dimension
  // (their ARC_DIMENSION entities are told apart by their name).
  static const char* const Markers[] = {
      "ROTATEDDIMENSION", "ALIGNEDDIMENSION",       "2LINEANGULARDIMENSION", "DIAMETRICDIMENSION",
      "RADIALDIMENSION",  "3POINTANGULARDIMENSION", "ORDINATEDIMENSION",     ""};
  if ((Type & 15) == 8) return DimBuilderOfMarker("ARCDIMENSION", KindName);
  return DimBuilderOfMarker(Markers[Type & 7], KindName);
}

const std::string& TVxDxfReadEntites::TDimGroups::Get(int32_t Code) const {
  static const std::string Empty;
  const auto It = Map.find(Code);
  return It == Map.end() ? Empty : It->second;
}

double TVxDxfReadEntites::TDimGroups::Real(int32_t Code, double Def) const {
  const auto It = Map.find(Code);
  return It == Map.end() ? Def : Num(It->second, Def);
}

TPoint2D TVxDxfReadEntites::TDimGroups::Point(int32_t XCode) const {
  return TPoint2D{Real(XCode), Real(XCode + 10)};
}

void TVxDxfReadEntites::ReadDimension(TVxEntities* List) {
  const std::string EntityName = Current().Value;
  TDimGroups G;
  bool HasMarker = false;
  TVxDxfXDataSeen XData;
  // A dimension holds its block, style and definition point once (not its
  // flags: an arc length dimension's 70 and 71 come twice).
  TVxDxfRecordSeen Seen(TVxDxfRecordSeen::rsEntity, {2, 3, 10});
  for (;;) {
    Next();
    if (Current().Code == 0) break;
    // The groups of a record run into this one are not the dimension's.
    if (Seen.Merged()) continue;
    if (Seen.Take(Current().Code, Current().Value)) {
      NoteMerged();
      continue;
    }
    if (Current().Code >= 1000) XData.Take(Current().Code, Current().Value, xdStyle);
    if (Current().Code == 1000 && Current().Value == "DSTYLE") {
      Next();
      if (Current().Code == 0) break;
      if (Current().Code != 1002) continue;
      // The overrides: (code, value) pairs up to the closing brace.
      for (;;) {
        Next();
        if (Current().Code == 0 || Current().Code == 1002) break;
        G.Overrides.push_back(Current().Value);
      }
      if (Current().Code == 0) break;
      continue;
    }
    if (Current().Code == 100) HasMarker = true;
    // 2 names the block, 3 the style, 6 and 8 the line type and the layer.
    const int32_t Code = Current().Code;
    G.Map[Code] = Code == 2   ? Reader()->BlockName(Current())
                  : Code == 3 ? Reader()->TableName('D', Current())
                  : Code == 6 ? Reader()->TableName('T', Current())
                  : Code == 8 ? Reader()->TableName('L', Current())
                              : Current().Value;
  }
  std::string KindName;
  TDimBuilder Builder = nullptr;
  const std::string Marker = vxtext::Upper(G.Get(100));
  if (EntityName == "ARC_DIMENSION") {
    Builder = DimBuilderOfMarker("ARCDIMENSION", KindName);
  } else if (EntityName == "LARGE_RADIAL_DIMENSION") {
    Builder = DimBuilderOfMarker("RADIALDIMENSIONLARGE", KindName);
  } else if (HasMarker) {
    Builder = DimBuilderOfMarker(Marker, KindName);
  } else if (G.Has(70)) {
    // An old file without subclass markers: the type says the kind.
    Builder = DimBuilderOfType(DxfInt(G.Get(70), 0), KindName);
  }
  if (!Builder) {
    if (!KindName.empty()) Reader()->NoteMissingKind(KindName);
    return;
  }
  FDimOwner = nullptr;
  TVxDimension* Dim = (this->*Builder)(G);
  if (!Dim) return;
  std::unique_ptr<TVxEntity> Entity(Dim);
  // Drawn with its style's sizes times its scale, a dimension far out can
  // reach past the range of doubles: it has no place in the drawing.
  if (!VxRegeneratedFits(*Dim)) {
    Reader()->NoteLeftOut("{} 个标注超出数值范围（位置加上样式的尺寸乘以比例），未读入");
    return;
  }
  TVxEntities* Owner = FDimOwner;
  if (!Owner && !FBlockMode && DxfInt(G.Get(67), 0) == 1) Owner = PaperEntities();
  if (AddToList(std::move(Entity), Owner, List) && XData.LeftOut) NoteXDataLeftOut();
}

template <class TDim>
std::unique_ptr<TDim> TVxDxfReadEntites::NewDimension(const TDimGroups& G) {
  auto Dim = std::make_unique<TDim>();
  // One update bracket from the start: the dimension is built once, at its
  // end, not also when it joins the document with its points not yet read.
  Dim->BeginUpdate();
  Dim->InitWithDocument(GetDocument(), true);
  InitEntityDefaults(Dim.get());
  ApplyDimensionStyle(Dim.get(), G);
  ApplyDimensionCommonGroups(Dim.get(), G);
  ApplyDimStyleOverrides(Dim.get(), G);
  // The definition point and the text's middle as the file gives them, to
  // be written back while the dimension works them out alike.
  for (const int32_t Code : {10, 11})
    if (G.Has(Code)) Dim->KeepFilePoint(Code, G.Point(Code));
  return Dim;
}

void TVxDxfReadEntites::ApplyDimensionStyle(TVxDimension* Dim, const TDimGroups& G) {
  const std::string Name = G.Has(3) ? G.Get(3) : Reader()->Header()->DimStyleName();
  TVxDimStyles* Styles = GetDocument()->DimStyles();
  if (!Styles) return;
  TVxDimStyle* Style = Name.empty() ? nullptr : Styles->GetItemByName(Name);
  if (!Style) {
    Style = Styles->Standard();
    if (Style && !Name.empty())
      Reader()->NoteUnused("{} 个标注的标注样式\"" + Name + "\"在文件中没有，已改用标注样式\"" +
                           Style->Name() + "\"");
  }
  if (Style) {
    if (Style == Dim->DimStyle())
      Dim->AssignDimStyle(Style);
    else
      Dim->SetDimStyle(Style);
  }
  if (!G.Get(1).empty()) Dim->SetTextOverride(StripMTextCodes(G.Get(1)));
}

void TVxDxfReadEntites::ApplyDimensionCommonGroups(TVxDimension* Dim, const TDimGroups& G) {
  ApplyLayerName(Dim, G.Has(8) ? G.Get(8) : Reader()->Header()->LayerName());
  if (G.Has(62)) ApplyColorNumber(Dim, G.Get(62));
  ApplyLineTypeName(Dim, G.Has(6) ? G.Get(6) : Reader()->Header()->LineTypeName());
  if (G.Has(370)) ApplyLineWeightValue(Dim, G.Get(370));
  TVxEntities* Owner = nullptr;
  for (int32_t Code : {48, 420, 330})
    if (G.Has(Code)) ReadCommonGroup(Dim, TVxDxfRecord{Code, G.Get(Code)}, Owner);
  FDimOwner = Owner;
}

void TVxDxfReadEntites::ApplyDimStyleOverrides(TVxDimension* Dim, const TDimGroups& G) {
  const TVxDimStyle* Style = Dim->DimStyle();
  if (!Style) return;
  const bool LeaderAtEnd = VxDimDrawsLeaderArrowAtEnd(*Dim);
  // A dimension of one arrowhead draws DIMBLK's arrow (DIMBLK1's with
  // DIMSAH) there, which its leader arrow holds.  One whose style's arrows
  // hold it already keeps sharing its style's groups (and follows the
  // style's changes).
  if (G.Overrides.size() < 2) {
    const TVxDxfArrows X = Reader()->StyleArrows(Style);
    const TVxDimSymbolArrowsProp& A = *Dim->ConstArrowsProp();
    const TVxDimArrowKind End = X.First();
    if (LeaderAtEnd && (A.ArrowFirst() != End || A.ArrowSecond() != End || A.ArrowLeader() != End))
      ApplyDxfArrows(*Dim->ArrowsProp(), X, true, Style->ConstArrowsProp()->DxfArrowSize());
    return;
  }
  TVxDimStyle Copy;
  Copy.SetDocument(GetDocument(), false);
  Copy.CopyFrom(Style);
  // The dimension's own groups may differ from its style's already.
  Copy.LinesProp()->CopyFrom(Dim->ConstLinesProp());
  Copy.ArrowsProp()->CopyFrom(Dim->ConstArrowsProp());
  Copy.TextProp()->CopyFrom(Dim->ConstTextProp());
  Copy.UnitsProp()->CopyFrom(Dim->ConstUnitsProp());
  Copy.AltUnitsProp()->CopyFrom(Dim->ConstAltUnitsProp());
  TVxDxfToleranceNote Tolerances(Reader()->Tables()->ShowsTolerances(Style));
  // The arrow blocks, DIMSAH and the ticks of its own, over its style's;
  // its own arrow size (41), over the style's as the file gave it.
  TVxDxfArrowGroups Arrows;
  double FileArrowSize = Style->ConstArrowsProp()->DxfArrowSize();
  for (size_t I = 0; I + 1 < G.Overrides.size(); I += 2) {
    int32_t Code = 0;
    if (!TryStrToInt(G.Overrides[I], Code)) continue;
    const std::string& Value = G.Overrides[I + 1];
    if (Tolerances.Take(Code, Value)) continue;
    if (Arrows.Take(Code, Value)) continue;
    if (Code == 41) {
      const double Size = Num(Value, -1.0);
      if (Size > 0) FileArrowSize = Size;
      continue;
    }
    Reader()->Tables()->ApplyDimStyleGroup(&Copy, TVxDxfRecord{Code, Value});
  }
  Tolerances.Note(Reader());
  ApplyDxfArrows(*Copy.ArrowsProp(),
                 Reader()->ResolveArrows(Arrows, Reader()->StyleArrows(Style), true), LeaderAtEnd,
                 FileArrowSize);
  // The overall scale of this dimension alone (40).  A dimension takes its
  // overall scale from its style and has none of its own, so the ratio of
  // the two scales goes into every size an overall scale scales: arrow,
  // text height and gap, extension-line offset and overshoot, the
  // dimension line's extension, baseline spacing and centre mark (ticks are
  // arrows of the arrow size).  Written back they are this dimension's
  // overrides of its style, and other readers draw it as the file did.
  const double Own = Copy.OverallScale(), Its = Style->OverallScale();
  if (Own != Its && Own > 0 && Its > 0 && std::isfinite(Own / Its)) {
    const double K = Own / Its;
    TVxDimLinesProp* L = Copy.LinesProp();
    TVxDimSymbolArrowsProp* A = Copy.ArrowsProp();
    TVxDimTextProp* T = Copy.TextProp();
    const double Ticks = A->DxfTickSize(), FileSize = A->DxfArrowSize();
    A->SetArrowSize(A->ArrowSize() * K);
    if (Ticks > 0) A->KeepDxfTicks(Ticks * K, FileSize * K);
    A->SetMarkSize(A->MarkSize() * K);
    T->SetTextHeight(T->TextHeight() * K);
    T->SetOffsetFromDimLine(T->OffsetFromDimLine() * K);
    L->SetExtOriginOffset(L->ExtOriginOffset() * K);
    L->SetExtBeyondDimLines(L->ExtBeyondDimLines() * K);
    L->SetExtBeyondTicks(L->ExtBeyondTicks() * K);
    L->SetBaselineSpacing(L->BaselineSpacing() * K);
  }
  Dim->LinesProp()->CopyFrom(Copy.LinesProp());
  Dim->ArrowsProp()->CopyFrom(Copy.ArrowsProp());
  Dim->TextProp()->CopyFrom(Copy.TextProp());
  Dim->UnitsProp()->CopyFrom(Copy.UnitsProp());
  Dim->AltUnitsProp()->CopyFrom(Copy.AltUnitsProp());
}

void TVxDxfReadEntites::ApplyMovedText(TVxDimension* Dim, const TDimGroups& G) {
  // Bit 128 of the type: the text was placed by the user.
  if ((DxfInt(G.Get(70), 0) & 128) != 0) Dim->TextProp()->SetHorizontalPosition(htpCustom);
}

namespace {

// The text point of a dimension: group 11/21, else (old files) the place
// of the text in the dimension's block.
TPoint2D DimTextPoint(const TVxDxfReadEntites::TDimGroups& G, const TVxDxfReader* Reader) {
  TPoint2D P = G.Point(11);
  if (!G.Has(11) && G.Has(2)) Reader->GetDimBlockTextPoint(vxtext::Upper(G.Get(2)), P);
  return P;
}

// The arc point of an angular dimension whose arc passes through a leg
// point: the numbers of a file are rounded (to six places in ours), so an
// arc that went through the point may come back a hair beside it, and the
// dimension would grow extension lines it did not have.  Such an arc point
// is put back on the circle through the nearer leg point.
TPoint2D ArcPointThroughLegs(const TPoint2D& Center, const TPoint2D& Leg1, const TPoint2D& Leg2,
                             const TPoint2D& ArcPoint) {
  constexpr double RoundingEps = 2e-6;
  const double R = DistPointToPoint(Center, ArcPoint);
  if (!(R > RoundingEps) || !std::isfinite(R)) return ArcPoint;
  const double R1 = DistPointToPoint(Center, Leg1), R2 = DistPointToPoint(Center, Leg2);
  const double Through = std::fabs(R1 - R) <= std::fabs(R2 - R) ? R1 : R2;
  if (Through == R || std::fabs(Through - R) > RoundingEps) return ArcPoint;
  const double F = Through / R;
  return TPoint2D{Center.X + (ArcPoint.X - Center.X) * F, Center.Y + (ArcPoint.Y - Center.Y) * F};
}

}  // namespace

TVxDimension* TVxDxfReadEntites::ReadDimAlignedInto(std::unique_ptr<TVxDimAligned> Dim,
                                                    const TDimGroups& G, bool Rotated) {
  const TPoint2D P1 = G.Point(13), P2 = G.Point(14);
  Dim->SetExtLinePoint(0, P1);
  Dim->SetExtLinePoint(1, P2);
  TPoint2D Text = DimTextPoint(G, Reader());
  double Angle = (P1.X == P2.X && P1.Y == P2.Y)
                     ? -1
                     : Normal360(std::atan2(P2.Y - P1.Y, P2.X - P1.X) * 180.0 / M_PI);
  if (Rotated) {
    // The rotation of the dimension line is its own group.
    Angle = Normal360(G.Real(50));
    static_cast<TVxDimRotated*>(Dim.get())->SetRotation(Angle);
  }
  if (G.Has(10) && G.Has(20) && Angle >= 0) {
    // The text point lies on the dimension line through (10, 20).
    Text = FootOnLine(Text, G.Point(10), Angle);
  }
  Dim->SetTextPoint(Text);
  ApplyMovedText(Dim.get(), G);
  Dim->EndUpdate();
  return Dim.release();
}

TVxDimension* TVxDxfReadEntites::ReadDimAligned(const TDimGroups& G) {
  return ReadDimAlignedInto(NewDimension<TVxDimAligned>(G), G, false);
}

TVxDimension* TVxDxfReadEntites::ReadDimRotated(const TDimGroups& G) {
  return ReadDimAlignedInto(NewDimension<TVxDimRotated>(G), G, true);
}

namespace {

void SetRadialLeader(TVxDimRadial* Dim, const TPoint2D& Text) {
  const TPoint2D C = Dim->Center(), P = Dim->ChordPoint();
  const double Radius = std::hypot(P.X - C.X, P.Y - C.Y);
  double Len = std::hypot(Text.X - P.X, Text.Y - P.Y);
  if (std::hypot(Text.X - C.X, Text.Y - C.Y) < Radius - 1e-8) Len = -Len;
  Dim->SetLeaderLen(Len);
}

}  // namespace

TVxDimension* TVxDxfReadEntites::ReadDimRadial(const TDimGroups& G) {
  auto Dim = NewDimension<TVxDimRadial>(G);
  Dim->SetCenter(G.Point(10));
  Dim->SetChordPoint(G.Point(15));
  SetRadialLeader(Dim.get(), DimTextPoint(G, Reader()));
  ApplyMovedText(Dim.get(), G);
  Dim->EndUpdate();
  return Dim.release();
}

TVxDimension* TVxDxfReadEntites::ReadDimDiametric(const TDimGroups& G) {
  auto Dim = NewDimension<TVxDimDiametric>(G);
  const TPoint2D A = G.Point(10), B = G.Point(15);
  Dim->SetCenter(TPoint2D{A.X / 2 + B.X / 2, A.Y / 2 + B.Y / 2});
  Dim->SetChordPoint(B);
  SetRadialLeader(Dim.get(), DimTextPoint(G, Reader()));
  Dim->EndUpdate();
  return Dim.release();
}

TVxDimension* TVxDxfReadEntites::ReadDimRadialLarge(const TDimGroups& G) {
  auto Dim = NewDimension<TVxDimRadialLarge>(G);
  Dim->SetCenter(G.Point(10));
  Dim->SetChordPoint(G.Point(15));
  Dim->SetOverrideCenter(G.Point(13));
  Dim->SetJogPoint(G.Point(14));
  // The jog's middle is written as the dimension works it out.
  if (G.Has(14)) Dim->KeepFilePoint(14, G.Point(14));
  Dim->EndUpdate();
  return Dim.release();
}

TVxDimension* TVxDxfReadEntites::ReadDimOrdinate(const TDimGroups& G) {
  auto Dim = NewDimension<TVxDimOrdinate>(G);
  Dim->SetOriginPoint(G.Point(10));
  Dim->SetDefinitionPoint(G.Point(13));
  Dim->SetLeaderEndPoint(G.Point(14));
  // Bit 64 of the type: the X ordinate.
  Dim->SetUseXAxis((DxfInt(G.Get(70), 0) & 64) != 0);
  Dim->EndUpdate();
  return Dim.release();
}

TVxDimension* TVxDxfReadEntites::ReadDimArcLength(const TDimGroups& G) {
  auto Dim = NewDimension<TVxDimArcLength>(G);
  // The centre and the ends of the measured arc first: the arc point is
  // kept inside their sweep.
  Dim->SetCenterPoint(G.Point(15));
  Dim->SetExtLine1Point(G.Point(13));
  Dim->SetExtLine2Point(G.Point(14));
  Dim->SetArcPoint(G.Point(10));
  Dim->SetTextPoint(DimTextPoint(G, Reader()));
  // The arc dimension's own 71 (whether it shows its leader) comes with its
  // leader points; without them 71 is the text attachment of the frame.
  if (G.Has(16)) Dim->SetShowLeader(DxfInt(G.Get(71), 0) != 0);
  ApplyMovedText(Dim.get(), G);
  Dim->EndUpdate();
  return Dim.release();
}

TVxDimension* TVxDxfReadEntites::ReadDim3PointAngular(const TDimGroups& G) {
  auto Dim = NewDimension<TVxDim3PointAngular>(G);
  const TPoint2D Center = G.Point(15), Leg1 = G.Point(13), Leg2 = G.Point(14);
  Dim->SetCenterPoint(Center);
  Dim->SetExtLine1Point(Leg1);
  Dim->SetExtLine2Point(Leg2);
  Dim->SetArcPoint(ArcPointThroughLegs(Center, Leg1, Leg2, G.Point(10)));
  Dim->SetTextPoint(DimTextPoint(G, Reader()));
  ApplyMovedText(Dim.get(), G);
  Dim->EndUpdate();
  return Dim.release();
}

TVxDimension* TVxDxfReadEntites::ReadDim2LineAngular(const TDimGroups& G) {
  auto Dim = NewDimension<TVxDim2LineAngular>(G);
  // Each line runs from its first point to its second: line 1 from 13 to
  // 14, line 2 from 15 to 10.  Taken the other way round the second line
  // would point backwards and the angle beside the measured one be read.
  Dim->SetExtLine1StartPoint(G.Point(13));
  Dim->SetExtLine1EndPoint(G.Point(14));
  Dim->SetExtLine2StartPoint(G.Point(15));
  Dim->SetExtLine2EndPoint(G.Point(10));
  Dim->SetArcPoint(G.Point(16));
  Dim->SetTextPoint(DimTextPoint(G, Reader()));
  ApplyMovedText(Dim.get(), G);
  Dim->EndUpdate();
  return Dim.release();
}

// ---------------------------------------------------------------------------

namespace {

// The overrides of a style that an entity's extended data ("ACAD",
// "DSTYLE") carries: the values after the opening brace, a code and its
// value in turn.
struct TDStyleOverrides {
  std::vector<std::string> Values;
  int32_t State = 0;  // 1 after "DSTYLE", 2 inside the braces
  // Takes an extended-data group (true).
  bool Take(const TVxDxfRecord& R) {
    if (R.Code < 1000 || R.Code > 1071) return false;
    if (R.Code == 1000 && State == 0 && R.Value == "DSTYLE")
      State = 1;
    else if (R.Code == 1002)
      State = State == 1 && vxtext::Trim(R.Value) == "{" ? 2 : 0;
    else if (State == 2)
      Values.push_back(R.Value);
    return true;
  }
};

}  // namespace

void TVxDxfReadEntites::ReadLeader(TVxEntities* List) {
  std::string StyleName;
  bool HasStyle = false, Arrow = true, Spline = false;
  TPoint2DArray Points;
  TDStyleOverrides Overrides;
  FXDataKept = xdStyle;
  ReadEntity<TVxLeader>(
      List,
      [&](const TVxDxfRecord& R) {
        if (Overrides.Take(R)) return;
        switch (R.Code) {
          case 3:
            StyleName = Reader()->TableName('D', R);
            HasStyle = true;
            break;
          // Each 10 opens a vertex; the 20 after it is its Y.
          case 10: Points.push_back(TPoint2D{Num(R.Value), 0}); break;
          case 20:
            if (!Points.empty()) Points.back().Y = Num(R.Value);
            break;
          case 71: Arrow = DxfInt(R.Value, 1) != 0; break;
          case 72: Spline = DxfInt(R.Value, 0) != 0; break;
          default: break;
        }
      },
      [&](TVxLeader& E, bool) {
        E.SetSpline(Spline);
        E.SetShowArrow(Arrow);
        TVxDimStyles* Styles = GetDocument()->DimStyles();
        TVxDimStyle* Style = nullptr;
        if (Styles) Style = HasStyle ? Styles->GetItemByName(StyleName) : Styles->Standard();
        E.AssignDimStyle(Style);
        if (Style && Style->ConstArrowsProp()) {
          // A leader draws DIMLDRBLK's arrow, of the size DIMASZ times
          // DIMSCALE, its style's or its own.
          TVxDxfArrowGroups Own;
          double Size = Style->ConstArrowsProp()->DxfArrowSize(), Scale = Style->OverallScale();
          const std::vector<std::string>& V = Overrides.Values;
          for (size_t I = 0; I + 1 < V.size(); I += 2) {
            const int32_t Code = DxfInt(V[I], 0);
            if (Own.Take(Code, V[I + 1])) continue;
            const double Value = Num(V[I + 1], -1);
            if (Code == 41 && Value > 0) Size = Value;
            if (Code == 40 && Value > 0) Scale = Value;
          }
          const TVxDxfArrows X = Reader()->ResolveArrows(Own, Reader()->StyleArrows(Style), true);
          E.SetArrowStyle1(static_cast<TVxArrowStyle>(std::min<int32_t>(X.Ldr, asNone)));
          if (std::isfinite(Size * Scale)) E.SetArrowSize1(Size * Scale);
        }
        E.SetPoints(Points);
        // A leader of fewer than two distinct vertexes draws nothing: dropped.
        return E.GetPoints().size() >= 2;
      });
}

// ---------------------------------------------------------------------------

void TVxDxfReadEntites::ReadTolerance(TVxEntities* List) {
  std::string Contents, StyleName;
  bool HasStyle = false;
  TPoint2D Position, Direction{1, 0};
  // The overrides of its style.
  TDStyleOverrides Own;
  FXDataKept = xdStyle;
  ReadEntity<TVxTolerance>(
      List,
      [&](const TVxDxfRecord& R) {
        if (Own.Take(R)) return;
        switch (R.Code) {
          // Its characters outside the code page, and control
          // characters, come as \U+XXXX codes.
          case 1: Contents = DecodeDxfUnicode(R.Value); break;
          case 3:
            StyleName = Reader()->TableName('D', R);
            HasStyle = true;
            break;
          case 10: Position.X = Num(R.Value); break;
          case 20: Position.Y = Num(R.Value); break;
          case 11: Direction.X = Num(R.Value); break;
          case 21: Direction.Y = Num(R.Value); break;
          default: break;
        }
      },
      [&](TVxTolerance& E, bool) {
        if (Contents.empty()) return false;
        // Group 3 names a dimension style: its text height, scaled by its
        // overall scale, is the frame's.
        const std::string Name = HasStyle ? StyleName : Reader()->Header()->DimStyleName();
        TVxDimStyles* Styles = GetDocument()->DimStyles();
        TVxDimStyle* Style = Styles && !Name.empty() ? Styles->GetItemByName(Name) : nullptr;
        if (!Style && Styles) Style = Styles->Standard();
        E.SetPosition(Position);
        if (Style && Style->TextProp()) {
          double Scale = Style->OverallScale() > 0 ? Style->OverallScale() : 1.0;
          double Height = Style->TextProp()->TextHeight();
          // Its own text height (140) and overall scale (40) in place of
          // the style's.
          const std::vector<std::string>& Overrides = Own.Values;
          for (size_t I = 0; I + 1 < Overrides.size(); I += 2) {
            const int32_t Code = DxfInt(Overrides[I], 0);
            const double V = Num(Overrides[I + 1], -1);
            if (Code == 140 && V > 0) Height = V;
            if (Code == 40 && V > 0) Scale = V;
          }
          const double H = Height * Scale;
          if (H > 0 && std::isfinite(H)) E.SetTextHeight(H);
        }
        if (Direction.X != 0 || Direction.Y != 0)
          E.SetRotation(Normal360(std::atan2(Direction.Y, Direction.X) * 180.0 / M_PI));
        E.SetContents(Contents);
        return true;
      });
}
