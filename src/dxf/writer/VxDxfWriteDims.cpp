// The dimension writers: every kind becomes a DIMENSION (or an entity of
// its own class) that names the anonymous block "*D" and a number holding
// its drawn parts, and carries the settings that differ from its style as
// extended data.
//
// Each kind has one small function that fills a TDimForm (entity name,
// definition point, text fallback, subclass marker and its own points) and
// hands it to WriteDimension, the frame shared by all kinds.
#include <algorithm>
#include <cmath>
#include <string>

#include "VxDim2LineAngular.h"
#include "VxDim3PointAngular.h"
#include "VxDimAligned.h"
#include "VxDimArcLength.h"
#include "VxDimDiametric.h"
#include "VxDimOrdinate.h"
#include "VxDimRadial.h"
#include "VxDimRadialLarge.h"
#include "VxDimRotated.h"
#include "VxDimension.h"
#include "VxDist2D.h"
#include "VxDxfWriteEntities.h"
#include "VxDxfWriteHeader.h"
#include "VxDxfWriteTables.h"
#include "VxGeo2DBasic.h"
#include "VxLeader.h"
#include "VxTolerance.h"
#include "tables/VxColors.h"
#include "tables/VxDimLines.h"
#include "tables/VxDimStyles.h"
#include "tables/VxDimText.h"
#include "tables/VxTextStyle.h"

namespace {

// The text of group 3: "\X" below the primary units, the prefix, "<>" and
// the suffix when there is one.
std::string DimPost(const TVxDimUnitsProp& U, const TVxDimAltUnitsProp& AU) {
  std::string S = DxfDimPost(U.Prefix(), U.Suffix(), "<>");
  if (AU.AltPlacement() == apBelowPrimary) S.insert(0, "\\X");
  return S;
}

}  // namespace

// ---------------------------------------------------------------------------
// The frame

void TVxDxfWriteEntites::WriteDimension(const TVxDimension* D, const TDimForm& Form,
                                        const std::string& Owner, bool InLayout) {
  AddValue(0, Form.EntityName);
  WriteEntityHeader(D, "AcDbDimension", InLayout, Owner);
  AddText(2, Writer()->DimBlockNames.at(D));
  const TPoint2D Mid = D->GetTextPosition();
  const bool MidSet = PointDiffersFrom(Mid, InvalidValue);
  // The points as a file read gave them, while the dimension gives them
  // alike (worked out again they move by an ulp or two).
  const double Size = MidSet ? DistPointToPoint(Form.DefPoint, Mid) : 0.0;
  AddPoint(10, D->FilePoint(10, Form.DefPoint, Size), "0.0");
  if (MidSet && !Form.FallbackOnly)
    AddPoint(11, D->FilePoint(11, Mid, Size), "0.0");
  else if (Form.HasTextFallback)
    AddPoint(11, D->FilePoint(11, Form.TextFallback, Size), "0.0");
  // Bit 32: the block belongs to this dimension alone; bit 128: the text
  // stands where the user put it.
  int32_t Type = D->GetDimTypeCode() + 32;
  if (D->ConstTextProp()->HorizontalPosition() == htpCustom) Type += 128;
  AddInt(70, Form.TypeFlags >= 0 ? Form.TypeFlags : Type);
  // The override is a text of the MTEXT form: its breaks go as "\P".
  if (!D->TextOverride().empty()) AddValue(1, MTextContents(D->TextOverride()));
  AddValue(71, "5");
  if (Form.WriteMeasurement) AddFloat(42, D->Measurement());
  if (const TVxDimStyle* S = D->DimStyle()) AddText(3, S->Name());
  AddValue(100, Form.Marker);
  if (Form.Points) Form.Points();
  WriteDimStyleOverrides(D);
}

// ---------------------------------------------------------------------------
// The kinds

bool TVxDxfWriteEntites::WriteDimAligned(const TVxEntity* E, const std::string& Owner,
                                         bool InLayout) {
  const auto* D = dynamic_cast<const TVxDimAligned*>(E);
  if (!D || !Writer()->DimBlockNames.count(D)) return false;
  const auto* R = dynamic_cast<const TVxDimRotated*>(E);
  TPoint2D D1, D2;
  if (!D->GetDimLinePoints(D1, D2)) D->GetDimLinePoint2(D2);
  TDimForm F;
  F.Marker = "AcDbAlignedDimension";
  F.DefPoint = D2;
  F.TextFallback = D->TextPoint();
  F.Points = [&] {
    AddPoint(13, D->ExtLine1Point(), "0.0");
    AddPoint(14, D->ExtLine2Point(), "0.0");
    if (R) {
      AddFloat(50, R->Rotation());
      AddValue(100, "AcDbRotatedDimension");
    }
  };
  WriteDimension(D, F, Owner, InLayout);
  return true;
}

bool TVxDxfWriteEntites::WriteDimRadial(const TVxEntity* E, const std::string& Owner,
                                        bool InLayout) {
  const auto* D = dynamic_cast<const TVxDimRadial*>(E);
  if (!D || !Writer()->DimBlockNames.count(D)) return false;
  const bool Diametric = dynamic_cast<const TVxDimDiametric*>(E) != nullptr;
  const double A = GetAngle(D->Center(), D->ChordPoint());
  TDimForm F;
  F.Marker = Diametric ? "AcDbDiametricDimension" : "AcDbRadialDimension";
  F.DefPoint = Diametric ? ShiftPoint(D->Center(), FixAngle(A + 180),
                                      DistPointToPoint(D->Center(), D->ChordPoint()))
                         : D->Center();
  // The leader's end, also when the text stands elsewhere: the leader
  // length is read back from it.
  F.TextFallback = ShiftPoint(D->ChordPoint(), A, D->LeaderLen());
  F.FallbackOnly = true;
  F.Points = [&] {
    AddPoint(15, D->ChordPoint(), "0.0");
    AddValue(40, "0.0");
  };
  WriteDimension(D, F, Owner, InLayout);
  return true;
}

bool TVxDxfWriteEntites::WriteDimRadialLarge(const TVxEntity* E, const std::string& Owner,
                                             bool InLayout) {
  const auto* D = dynamic_cast<const TVxDimRadialLarge*>(E);
  if (!D || !Writer()->DimBlockNames.count(D)) return false;
  // The stored text place and jog middle are grips 3 and 1.
  TVxGripPointArray Grips;
  D->GetGripPoints(Grips);
  const TPoint2D Unset{InvalidValue, InvalidValue};
  const TPoint2D JogMid = Grips.size() > 1 ? Grips[1].Point : Unset;
  const TPoint2D TextAt = Grips.size() > 3 ? Grips[3].Point : Unset;
  TDimForm F;
  F.EntityName = "LARGE_RADIAL_DIMENSION";
  F.Marker = "AcDbRadialDimensionLarge";
  F.DefPoint = D->Center();
  F.TextFallback = TextAt;
  F.HasTextFallback = PointDiffersFrom(TextAt, InvalidValue);
  F.FallbackOnly = true;
  F.WriteMeasurement = true;
  F.Points = [&] {
    AddPoint(13, D->OverrideCenter(), "0.0");
    const TPoint2D Jog = PointDiffersFrom(JogMid, InvalidValue) ? JogMid : D->JogPoint();
    AddPoint(14, D->FilePoint(14, Jog, DistPointToPoint(D->Center(), D->ChordPoint())), "0.0");
    AddPoint(15, D->ChordPoint(), "0.0");
    AddValue(40, "0.0");
  };
  WriteDimension(D, F, Owner, InLayout);
  return true;
}

bool TVxDxfWriteEntites::WriteDimOrdinate(const TVxEntity* E, const std::string& Owner,
                                          bool InLayout) {
  const auto* D = dynamic_cast<const TVxDimOrdinate*>(E);
  if (!D || !Writer()->DimBlockNames.count(D)) return false;
  TDimForm F;
  F.Marker = "AcDbOrdinateDimension";
  F.DefPoint = D->OriginPoint();
  F.HasTextFallback = false;
  // Bit 64: the X ordinate; the text place is the leader end's, never
  // custom.
  F.TypeFlags = D->GetDimTypeCode() + 32 + (D->UseXAxis() ? 64 : 0);
  F.Points = [&] {
    AddPoint(13, D->DefinitionPoint(), "0.0");
    AddPoint(14, D->LeaderEndPoint(), "0.0");
  };
  WriteDimension(D, F, Owner, InLayout);
  return true;
}

bool TVxDxfWriteEntites::WriteDimArcLength(const TVxEntity* E, const std::string& Owner,
                                           bool InLayout) {
  const auto* D = dynamic_cast<const TVxDimArcLength*>(E);
  if (!D || !Writer()->DimBlockNames.count(D)) return false;
  const TPoint2D& C = D->CenterPoint();
  const double A1 = GetAngle(C, D->ExtLine1Point());
  const double A2 = GetAngle(C, D->ExtLine2Point());
  const double R = DistPointToPoint(C, D->ArcPoint());
  TDimForm F;
  F.EntityName = "ARC_DIMENSION";
  F.Marker = "AcDbArcDimension";
  F.DefPoint = D->ArcPoint();
  F.TextFallback = D->TextPoint();
  // The versions this writer writes (R2000, R2004) have no type code of
  // their own for the arc length: it shares 5 with the three-point angular
  // dimension, and readers of these versions expect 5 (8 came with R2018).
  F.TypeFlags = 5 + 32 + (D->ConstTextProp()->HorizontalPosition() == htpCustom ? 128 : 0);
  F.Points = [&] {
    AddPoint(13, D->ExtLine1Point(), "0.0");
    AddPoint(14, D->ExtLine2Point(), "0.0");
    AddPoint(15, C, "0.0");
    AddFloat(40, DegToRad(A1));
    AddFloat(41, DegToRad(A2));
    // Whether the dimension shows its leader to the measured arc.
    AddValue(71, D->ShowLeader() ? "1" : "0");
    AddPoint(16, ShiftPoint(C, A1, R), "0.0");
    AddPoint(17, ShiftPoint(C, A2, R), "0.0");
  };
  WriteDimension(D, F, Owner, InLayout);
  return true;
}

bool TVxDxfWriteEntites::WriteDim3PointAngular(const TVxEntity* E, const std::string& Owner,
                                               bool InLayout) {
  const auto* D = dynamic_cast<const TVxDim3PointAngular*>(E);
  if (!D || !Writer()->DimBlockNames.count(D)) return false;
  const TPoint2D& C = D->CenterPoint();
  TDimForm F;
  F.Marker = "AcDb3PointAngularDimension";
  F.DefPoint = D->ArcPoint();
  F.TextFallback = D->TextPoint();
  F.Points = [&] {
    AddPoint(13, D->ExtLine1Point(), "0.0");
    AddPoint(14, D->ExtLine2Point(), "0.0");
    AddPoint(15, C, "0.0");
  };
  WriteDimension(D, F, Owner, InLayout);
  return true;
}

bool TVxDxfWriteEntites::WriteDim2LineAngular(const TVxEntity* E, const std::string& Owner,
                                              bool InLayout) {
  const auto* D = dynamic_cast<const TVxDim2LineAngular*>(E);
  if (!D || !Writer()->DimBlockNames.count(D)) return false;
  // The format gives each line from its first point to its second: line 1
  // from 13 to 14, line 2 from 15 to 10.  Written the other way round the
  // second line would point backwards and read as the angle beside the
  // measured one.
  TDimForm F;
  F.Marker = "AcDb2LineAngularDimension";
  F.DefPoint = D->ExtLine2EndPoint();
  F.TextFallback = D->TextPoint();
  F.Points = [&] {
    AddPoint(13, D->ExtLine1StartPoint(), "0.0");
    AddPoint(14, D->ExtLine1EndPoint(), "0.0");
    AddPoint(15, D->ExtLine2StartPoint(), "0.0");
    AddPoint(16, D->ArcPoint(), "0.0");
  };
  WriteDimension(D, F, Owner, InLayout);
  return true;
}

// ---------------------------------------------------------------------------
// Style overrides

void TVxDxfWriteEntites::AddOverride(int32_t Code, const std::string& Value, int32_t XCode) {
  FOverrides.push_back(TOverride{Code, Value, XCode});
}

void TVxDxfWriteEntites::AddOverrideFloat(int32_t Code, double Value) {
  AddOverride(Code, DxfGeneralFloat(Value), 1040);
}

void TVxDxfWriteEntites::WriteDimStyleOverrides(const TVxDimension* D) {
  const TVxDimStyle* S = D->DimStyle();
  if (!S) return;
  const TOverridesScope Scope(FOverrides);
  const TVxDimLinesProp &L = *D->ConstLinesProp(), &SL = *S->ConstLinesProp();
  const TVxDimSymbolArrowsProp &A = *D->ConstArrowsProp(), &SA = *S->ConstArrowsProp();
  const TVxDimTextProp &T = *D->ConstTextProp(), &ST = *S->ConstTextProp();
  const TVxDimUnitsProp &U = *D->ConstUnitsProp(), &SU = *S->ConstUnitsProp();
  const TVxDimAltUnitsProp &AU = *D->ConstAltUnitsProp(), &SAU = *S->ConstAltUnitsProp();
  auto Int = [&](int32_t Code, int64_t Value) { AddOverride(Code, std::to_string(Value), 1070); };
  auto Flag = [&](int32_t Code, bool Value) { AddOverride(Code, BoolToDxf(Value), 1070); };

  if (U.Prefix() != SU.Prefix() || U.Suffix() != SU.Suffix() ||
      AU.AltPlacement() != SAU.AltPlacement())
    AddOverride(3, DxfFreeText(DimPost(U, AU)), 1000);
  if (AU.Prefix() != SAU.Prefix() || AU.Suffix() != SAU.Suffix())
    AddOverride(4, DxfFreeText(DxfDimPost(AU.Prefix(), AU.Suffix(), "[]")), 1000);
  // The arrows in DXF's terms: a radius, diameter or jogged dimension
  // draws its leader arrow where DXF draws DIMBLK's.
  const bool LeaderAtEnd = VxDimDrawsLeaderArrowAtEnd(*D);
  const TVxDxfArrows Mine = DxfArrowsOfGroup(A, LeaderAtEnd, SA.ArrowLeader());
  const TVxDxfArrows Its = DxfArrowsOfGroup(SA, false);
  if (const double Size = DxfArrowSizeOfGroup(A, Mine); Size != DxfArrowSizeOfGroup(SA, Its))
    AddOverrideFloat(41, Size);
  if (L.ExtOriginOffset() != SL.ExtOriginOffset()) AddOverrideFloat(42, L.ExtOriginOffset());
  if (L.BaselineSpacing() != SL.BaselineSpacing()) AddOverrideFloat(43, L.BaselineSpacing());
  if (L.ExtBeyondDimLines() != SL.ExtBeyondDimLines()) AddOverrideFloat(44, L.ExtBeyondDimLines());
  if (U.RoundOff() != SU.RoundOff()) AddOverrideFloat(45, U.RoundOff());
  if (T.TextHeight() != ST.TextHeight()) AddOverrideFloat(140, T.TextHeight());
  if (A.MarkSize() != SA.MarkSize()) AddOverrideFloat(141, A.MarkSize());
  if (AU.MeasurementScale() != SAU.MeasurementScale()) AddOverrideFloat(143, AU.MeasurementScale());
  if (U.MeasurementScale() != SU.MeasurementScale()) AddOverrideFloat(144, U.MeasurementScale());
  if (T.DrawFrame() != ST.DrawFrame() || T.OffsetFromDimLine() != ST.OffsetFromDimLine())
    AddOverrideFloat(147, T.DrawFrame() ? -T.OffsetFromDimLine() : T.OffsetFromDimLine());
  // The text style (DIMTXSTY) by its STYLE entry's handle, where this
  // dimension's text draws in another than its style's.
  if (const TVxTextStyle* Mine = DxfDimTextStyle(GetDocument(), T.TextStyle());
      Mine && Mine != DxfDimTextStyle(GetDocument(), ST.TextStyle()))
    AddOverride(340, DxfObjectHandle(*this, Mine), 1005);
  if (T.InsideAlign() != ST.InsideAlign()) Flag(73, !T.InsideAlign());
  if (T.OutsideAlign() != ST.OutsideAlign()) Flag(74, !T.OutsideAlign());
  if (L.ExtSuppressLine1() != SL.ExtSuppressLine1()) Flag(75, L.ExtSuppressLine1());
  if (L.ExtSuppressLine2() != SL.ExtSuppressLine2()) Flag(76, L.ExtSuppressLine2());
  if (T.VerticalPosition() != ST.VerticalPosition()) Int(77, T.VerticalPosition());
  if (U.SuppressLeading() != SU.SuppressLeading() || U.SuppressTrailing() != SU.SuppressTrailing())
    Int(78, DxfDimZin(U.SuppressLeading(), U.SuppressTrailing()));
  if (AU.Precision() != SAU.Precision()) Int(171, AU.Precision());
  auto Color = [&](int32_t Code, const TVxColor* Mine, const TVxColor* Style) {
    const std::string V = DxfColorIndex(Mine);
    if (V != DxfColorIndex(Style)) AddOverride(Code, V, 1070);
  };
  Color(176, L.Color(), SL.Color());
  Color(177, L.ExtColor(), SL.ExtColor());
  Color(178, T.TextColor(), ST.TextColor());
  if (U.AngPrecision() != SU.AngPrecision()) Int(179, U.AngPrecision());
  if (U.AngSuppressLeading() != SU.AngSuppressLeading() ||
      U.AngSuppressTrailing() != SU.AngSuppressTrailing())
    Int(79, DxfDimAzin(U.AngSuppressLeading(), U.AngSuppressTrailing()));
  if (U.Precision() != SU.Precision()) Int(271, U.Precision());
  if (AU.UnitFormat() != SAU.UnitFormat()) Int(273, AU.UnitFormat() + 1);
  if (U.AngUnitFormat() != SU.AngUnitFormat()) Int(275, U.AngUnitFormat());
  if (U.UnitFormat() != SU.UnitFormat()) Int(277, U.UnitFormat() + 1);
  if (DxfDimDsep(U.Decimal()) != DxfDimDsep(SU.Decimal()))
    AddOverride(278, DxfGeneralFloat(DxfDimDsep(U.Decimal())), 1070);
  if (T.HorizontalPosition() != ST.HorizontalPosition())
    Int(280, T.HorizontalPosition() > htpSecondExtensionLine ? 0 : T.HorizontalPosition());
  if (L.SuppressLine1() != SL.SuppressLine1()) Flag(281, L.SuppressLine1());
  if (L.SuppressLine2() != SL.SuppressLine2()) Flag(282, L.SuppressLine2());
  WriteArrowOverrides(Mine, Its, !LeaderAtEnd);
  if (L.LineWeight() != SL.LineWeight()) Int(371, L.LineWeight());
  if (L.ExtLineWeight() != SL.ExtLineWeight()) Int(372, L.ExtLineWeight());
  WriteOverrideXData();
}

void TVxDxfWriteEntites::WriteArrowOverrides(const TVxDxfArrows& Mine, const TVxDxfArrows& Its,
                                             bool WithLeader) {
  // An arrow names its block by its record's handle ("0" the closed filled
  // arrow); one without a block in the file cannot be named.
  auto Arrow = [&](int32_t Code, TVxDimArrowKind Kind) {
    const std::string Handle = ArrowBlockHandle(Kind);
    if (!Handle.empty()) AddOverride(Code, Handle, 1005);
  };
  if (Mine.Tsz != Its.Tsz) AddOverrideFloat(142, Mine.Tsz);
  // Ticks draw whatever the blocks; without, the blocks of the two ends as
  // DIMSAH chooses them from the style's and these.
  if (Mine.Tsz == 0 &&
      (Mine.BlockFirst() != Its.BlockFirst() || Mine.BlockSecond() != Its.BlockSecond())) {
    if (Mine.BlockFirst() == Mine.BlockSecond()) {
      if (Its.Sah) AddOverride(173, "0", 1070);
      if (Mine.BlockFirst() != Its.Blk) Arrow(342, Mine.BlockFirst());
    } else {
      if (!Its.Sah) AddOverride(173, "1", 1070);
      if (Mine.BlockFirst() != Its.Blk1) Arrow(343, Mine.BlockFirst());
      if (Mine.BlockSecond() != Its.Blk2) Arrow(344, Mine.BlockSecond());
    }
  }
  if (WithLeader && Mine.Ldr != Its.Ldr) Arrow(341, Mine.Ldr);
}

void TVxDxfWriteEntites::WriteLeaderOverrides(const TVxLeader* L, const TVxDimStyle* Style) {
  if (!L || !Style) return;
  const TOverridesScope Scope(FOverrides);
  const TVxDimSymbolArrowsProp& SA = *Style->ConstArrowsProp();
  const TVxDxfArrows Its = DxfArrowsOfGroup(SA, false);
  TVxDxfArrows Mine = Its;
  Mine.Ldr = static_cast<TVxDimArrowKind>(std::min<int32_t>(L->ArrowStyle1(), dakNone));
  WriteArrowOverrides(Mine, Its, true);
  // Its arrow size alone, where the style's times the style's scale is not
  // it.
  const double Size = L->ArrowSize1(), Scale = Style->OverallScale();
  if (DxfArrowSizeOfGroup(SA, Its) * Scale != Size) {
    if (Scale != 1.0) AddOverrideFloat(40, 1.0);
    AddOverrideFloat(41, Size);
  }
  WriteOverrideXData();
}

void TVxDxfWriteEntites::WriteToleranceOverrides(const TVxTolerance* T, const TVxDimStyle* Style) {
  if (!T || !Style) return;
  const TOverridesScope Scope(FOverrides);
  const double Height = T->TextHeight(), Scale = Style->OverallScale();
  const double StyleHeight = Style->ConstTextProp()->TextHeight();
  if (std::fabs(StyleHeight * Scale - Height) <= 1e-12 * std::fabs(Height)) return;
  if (Scale != 1.0) AddOverrideFloat(40, 1.0);
  if (StyleHeight != Height) AddOverrideFloat(140, Height);
  WriteOverrideXData();
}

void TVxDxfWriteEntites::WriteOverrideXData() {
  if (FOverrides.empty()) return;
  AddValue(1001, "ACAD");
  AddValue(1000, "DSTYLE");
  AddValue(1002, "{");
  for (const TOverride& O : FOverrides) {
    AddInt(1070, O.Code);
    AddValue(O.XCode, O.Value);
  }
  AddValue(1002, "}");
}
