#include "VxDimension.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "VxBlocks.h"
#include "VxCanvas.h"
#include "VxDimPieceDraw.h"
#include "VxDocument.h"
#include "VxEntityInct.h"
#include "VxInsert.h"
#include "VxLine.h"
#include "VxPaintFrame.h"
#include "VxPoint.h"
#include "VxSolid.h"
#include "VxText.h"
#include "geometry/VxGeo2D.h"
#include "geometry/VxGeo2DEdit.h"
#include "geometry/VxGeo2DTess.h"
#include "tables/VxLayers.h"
#include "tables/VxTextStyle.h"
#include "tables/VxUnits.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

using namespace vxdim;

namespace {

constexpr double DimEps = 1e-8;
constexpr int32_t MaxSnapPoints = 24;

// Arrowheads drawn across the line's end: the line keeps its full length.
bool KeepsLineLength(TVxDimArrowKind Kind) {
  switch (Kind) {
    case dakArchTick:
    case dakOblique:
    case dakDotSmall:
    case dakSmall:
    case dakIntegral:
    case dakNone: return true;
    default: return false;
  }
}

double UprightAngle(double R) { return (R > 90 && R <= 270) ? R - 180 : R; }

// A slot holds a piece's kind (VxDimPieceDraw.h) above the index of its
// first point.
constexpr uint32_t PieceShift = 24;
constexpr uint32_t PieceFirstMask = (1u << PieceShift) - 1;

// The number of points of each kind of plain piece.
int32_t PiecePointCount(uint8_t Kind) {
  switch (Kind) {
    case pkArrow: return 3;
    case pkDefPoint: return 1;
    default: return 2;
  }
}

// The pieces the builders made and not yet handed to the dimension, by
// entity: a line, solid or point child is only ever made by them, so the
// last entry of its address is its own.
struct TPendingPiece {
  const TVxEntity* Entity;
  uint8_t Kind;
  TPoint2D P[3];
};
thread_local std::vector<TPendingPiece> PendingPieces;

// What a builder hands out in a rebuild in place of a line or a filled
// arrowhead: the piece's kind and points, taken back by AddChild (the
// entity itself is made only when it is drawn or asked for).
class TPieceMark final : public TVxEntity {
 public:
  TPieceMark(uint8_t AKind, const TPoint2D* Points) : Kind(AKind) {
    for (int32_t I = 0; I < PiecePointCount(Kind); ++I) P[I] = Points[I];
  }
  uint8_t Kind;
  TPoint2D P[3];
};

bool ValidBounds(const TRect2D& R) { return R.X2 >= R.X1 && R.Y2 >= R.Y1; }

// The bounds a piece's entity takes in its update.
TRect2D PieceBounds(uint8_t Kind, const TPoint2D* P) {
  if (Kind == pkArrow) return GetPointsBounds(TPoint2DArray{P[0], P[1], P[2], P[0]});
  return MakeBoundsRect(P[0], P[1]);
}

void NotePiece(const TVxEntity* E, uint8_t Kind, const TPoint2D* P) {
  TPendingPiece* At = nullptr;
  for (TPendingPiece& Q : PendingPieces)
    if (Q.Entity == E) At = &Q;
  if (!At) At = &PendingPieces.emplace_back();
  At->Entity = E;
  At->Kind = Kind;
  for (int32_t I = 0; I < PiecePointCount(Kind); ++I) At->P[I] = P[I];
}

}  // namespace

std::string GetArrowBlockName(TVxDimArrowKind Kind) {
  if (Kind == dakClosedFilled || Kind == dakNone) return std::string();
  return DimArrowBlockName(Kind);
}

// ---------------------------------------------------------------------------
// Construction and the groups

namespace {

// The groups of a dimension that has no style yet: the defaults, shared
// by every such dimension (never freed: dimensions may outlive any static).
const std::shared_ptr<const TVxDimGroupSet>& DefaultGroups() {
  static const auto* Set =
      new std::shared_ptr<const TVxDimGroupSet>(std::make_shared<TVxDimGroupSet>());
  return *Set;
}

// Group by group, the other set's values into a set.
void CopyGroups(TVxDimGroupSet& Into, const TVxDimGroupSet& From) {
  Into.Lines.Assign(&From.Lines);
  Into.Arrows.Assign(&From.Arrows);
  Into.Text.Assign(&From.Text);
  Into.Units.Assign(&From.Units);
  Into.AltUnits.Assign(&From.AltUnits);
}

}  // namespace

TVxDimension::TVxDimension() : FSharedGroups(DefaultGroups()) {}

TVxDimension::~TVxDimension() {
  FEntities.clear();
  FSlots.clear();
  if (FOwnGroups)
    FOwnGroups->ForEach(
        [](TVxDimProp* Group, const char*, const char*) { Group->SetRelayToOwner(false); });
}

TVxDimGroupSet& TVxDimension::OwnGroups() const {
  if (FOwnGroups) return *FOwnGroups;
  auto* Self = const_cast<TVxDimension*>(this);
  auto Own = std::make_unique<TVxDimGroupSet>();
  TVxDocument* Doc = GetDocument();
  Own->ForEach([&](TVxDimProp* Group, const char*, const char*) {
    Group->SetOwner(Self);
    if (Doc) Group->SetDocument(Doc, false);
  });
  CopyGroups(*Own, *FSharedGroups);
  Own->ForEach([](TVxDimProp* Group, const char*, const char*) { Group->SetRelayToOwner(true); });
  FOwnGroups = std::move(Own);
  FSharedGroups.reset();
  return *FOwnGroups;
}

void TVxDimension::MatchGroupsDocument() {
  if (FOwnGroups) return;
  TVxDocument* Doc = GetDocument();
  if (Doc && FSharedGroups->Lines.GetDocument() != Doc) OwnGroups();
}

const char* TVxDimension::GroupName(const TVxObject* Group) const {
  const char* Found = "";
  if (FOwnGroups)
    FOwnGroups->ForEach([&](TVxDimProp* G, const char* Name, const char*) {
      if (G == Group) Found = Name;
    });
  return Found;
}

bool TVxDimension::PartChanging(TVxObject* Part, const std::string&) {
  bool Allow = true;
  PropChanging(Part, Allow);
  return Allow;
}

void TVxDimension::PartChanged(TVxObject* Part, const std::string&) { PropChanged(Part); }

void TVxDimension::PropChanging(TVxObject* Group, bool& Allow) {
  if (FMuteGroups > 0 || !Allow) return;
  Allow = BeforeModify(GroupName(Group));
}

void TVxDimension::PropChanged(TVxObject* Group) {
  if (FMuteGroups > 0) return;
  AfterModify(GroupName(Group));
  if (!IsUpdating()) Update(nullptr);
}

bool TVxDimension::AssignDimStyle(TVxDimStyle* Style) {
  FDimStyle = Style;
  if (!Style) return false;
  if (!FOwnGroups) {
    FSharedGroups = Style->SharedGroups();
    FFollowsStyle = true;
    MatchGroupsDocument();
    return true;
  }
  ++FMuteGroups;
  CopyGroups(*FOwnGroups, *Style->SharedGroups());
  --FMuteGroups;
  return true;
}

void TVxDimension::SetDimStyle(TVxDimStyle* Value) {
  if (Value == FDimStyle || !BeforeModify("DimStyle")) return;
  BeginUpdate();
  // A style of the same name in another table (the clipboard's copy of the
  // drawing's styles, or the drawing's on a paste) is the same style: a
  // dimension with values of its own (its overrides) keeps them.
  if (Value && FDimStyle && FOwnGroups && Value->Name() == FDimStyle->Name() &&
      !FDimStyle->GroupsEqual(*FOwnGroups)) {
    FDimStyle = Value;
    FFollowsStyle = false;
  } else {
    AssignDimStyle(Value);
  }
  EndUpdate();
  AfterModify("DimStyle");
}

void UpdateDimensionFromStyle(TVxDimension* Dimension, TVxObject* Style) {
  auto* S = dynamic_cast<TVxDimStyle*>(Style);
  if (!Dimension || !S) return;
  Dimension->BeginUpdate();
  Dimension->FTextAngle = -1;
  TVxDimStyle* Keep = Dimension->FDimStyle;
  Dimension->AssignDimStyle(S);
  Dimension->FDimStyle = Keep;
  Dimension->FFollowsStyle = S == Keep;
  Dimension->EndUpdate();
}

void TVxDimension::DimStyleChanged(const TVxDimStyle* Style) {
  if (!Style || Style != FDimStyle) return;
  if (FollowsStyle()) {
    FSharedGroups = FDimStyle->SharedGroups();
    MatchGroupsDocument();
  }
  Update(nullptr);
}

void TVxDimension::ShareStyleGroupsIfEqual() {
  // Only while a drawing is read: at any other time (an undo step reading
  // the dimension's record) the own groups may be in someone's hands.
  TVxDocument* Doc = GetDocument();
  if (!Doc || (Doc->State() & TVxDocument::dsLoading) == 0) return;
  if (!FOwnGroups || !FDimStyle || !FDimStyle->GroupsEqual(*FOwnGroups)) return;
  std::shared_ptr<const TVxDimGroupSet> Set = FDimStyle->SharedGroups();
  if (Doc && Set->Lines.GetDocument() != Doc) return;
  FOwnGroups->ForEach(
      [](TVxDimProp* Group, const char*, const char*) { Group->SetRelayToOwner(false); });
  FOwnGroups.reset();
  FSharedGroups = std::move(Set);
  FFollowsStyle = true;
}

bool TVxDimension::UsesDimStyle(const TVxDimStyle* Style) const {
  return Style && Style == FDimStyle;
}

// Lines, solids and points use no text style and no block: the plain
// pieces need not be looked at.
bool TVxDimension::UsesTextStyle(const TVxTextStyle* Style) const {
  if (!Style) return false;
  for (const auto& E : FEntities)
    if (E && E->UsesTextStyle(Style)) return true;
  return false;
}

bool TVxDimension::UsesBlock(const TVxBlock* Block) const {
  if (!Block) return false;
  for (const auto& E : FEntities)
    if (E && E->UsesBlock(Block)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Properties

void TVxDimension::SetTextAngle(double Value) {
  if (!std::isfinite(Value) || IsEqual(Value, FTextAngle, DimEps) || !BeforeModify("TextAngle"))
    return;
  // -1 is the value for no user angle (the home alignment of the text and
  // its undo write it back); any other value is normalised.
  FTextAngle = Value == -1 ? -1 : FixAngle(Value);
  Update(nullptr);
  AfterModify("TextAngle");
}

void TVxDimension::SetTextOverride(const std::string& Value) {
  if (Value == FTextOverride || !BeforeModify("TextOverride")) return;
  FTextOverride = Value;
  Update(nullptr);
  AfterModify("TextOverride");
}

void TVxDimension::SetAltUnitsEnabled(bool Value) {
  if (Value == FAltUnitsEnabled || !BeforeModify("AltUnitsEnabled")) return;
  FAltUnitsEnabled = Value;
  Update(nullptr);
  AfterModify("AltUnitsEnabled");
}

void TVxDimension::SetExtLineFixed(bool Value) {
  if (Value == FExtLineFixed || !BeforeModify("ExtLineFixed")) return;
  FExtLineFixed = Value;
  Update(nullptr);
  AfterModify("ExtLineFixed");
}

void TVxDimension::SetExtLineFixedLen(double Value) {
  if (!std::isfinite(Value) || Value == FExtLineFixedLen || !BeforeModify("ExtLineFixedLen"))
    return;
  FExtLineFixedLen = Value;
  Update(nullptr);
  AfterModify("ExtLineFixedLen");
}

void TVxDimension::SetTextPoint(const TPoint2D&) {}

bool TVxDimension::BuildDimEntities(IVxAxes*) { return false; }

TPoint2D TVxDimension::GetTextPosition() const {
  for (const auto& E : FEntities)
    if (auto* T = dynamic_cast<const TVxText*>(E.get())) return T->Position();
  return FTextPosition;
}

bool TVxDimension::IsTextAngleOverridden(double Angle) const {
  return FTextAngle >= 0 && !IsEqual(FTextAngle, FixAngle(Angle), DimEps);
}

double TVxDimension::OverallScale() const { return FDimStyle ? FDimStyle->OverallScale() : 1.0; }
bool TVxDimension::BestFit() const { return FDimStyle ? FDimStyle->BestFit() : true; }
double TVxDimension::ArrowSizeScaled() const {
  return Groups().Arrows.ArrowSize() * OverallScale();
}
double TVxDimension::TextHeightScaled() const {
  return Groups().Text.TextHeight() * OverallScale();
}
double TVxDimension::TextOffsetScaled() const {
  return Groups().Text.OffsetFromDimLine() * OverallScale();
}

// ---------------------------------------------------------------------------
// The measured text

namespace {

// A new piece of a dimension: owned by it before its document is set, so
// that nothing of its making repaints on its own (the dimension's rebuild
// or drawing stands for it).
template <class T>
std::unique_ptr<T> NewPiece(TVxDimension* Owner) {
  auto E = std::make_unique<T>();
  E->SetOwner(Owner);
  E->InitWithDocument(Owner->GetDocument(), false);
  return E;
}

// The decimal separator of a group: a separator that is no printable
// character (a drawing saved from a file that gave 0) stands for the
// default comma.
char DecimalOf(const TVxDimUnitsProp& U) {
  return U.Decimal() >= 0x20 && U.Decimal() < 0x7F ? U.Decimal() : ',';
}

std::string LengthText(const TVxDimUnitsProp& U, double V, uint8_t Kind) {
  V *= U.MeasurementScale();
  const double Step = U.RoundOff();
  if (Step > 0 && !IsEqual(Step, 0.0, DimEps)) V = std::nearbyint(V / Step) * Step;
  std::string S =
      LengthToStr(U.UnitFormat(), U.Precision(), U.SuppressLeading(), U.SuppressTrailing(), V);
  const char Decimal = DecimalOf(U);
  if (U.UnitFormat() == luDecimal && Decimal != '.') std::replace(S.begin(), S.end(), '.', Decimal);
  std::string Prefix = U.Prefix();
  if (Kind == dtkRadius) Prefix = "R";
  if (Kind == dtkDiameter) Prefix = "%%C";
  return Prefix + S + U.Suffix();
}

std::string AngleText(const TVxDimUnitsProp& U, double V) {
  std::string S = AngleToStr(U.AngUnitFormat(), U.AngPrecision(), U.AngSuppressLeading(),
                             U.AngSuppressTrailing(), V);
  // The decimal forms of an angle take the group's separator, as other
  // programs draw them from the same settings ("90,00°").
  const char Decimal = DecimalOf(U);
  if ((U.AngUnitFormat() == auDegrees || U.AngUnitFormat() == auGrads ||
       U.AngUnitFormat() == auRadians) &&
      Decimal != '.')
    std::replace(S.begin(), S.end(), '.', Decimal);
  if (U.AngUnitFormat() == auDegrees) return S + "%%D";
  if (U.AngUnitFormat() == auDegMinSec) {
    std::string R;
    for (char C : S) R += C == 'd' ? std::string("%%D") : std::string(1, C);
    return R;
  }
  return S;
}

}  // namespace

std::string TVxDimension::GetDimText(uint8_t Kind, double Value) const {
  std::string Formatted;
  if (Kind == dtkAngular) {
    Formatted = AngleText(Groups().Units, Value);
  } else {
    Formatted = LengthText(Groups().Units, Value, Kind);
    if (FAltUnitsEnabled) Formatted += "[" + LengthText(Groups().AltUnits, Value, Kind) + "]";
  }
  if (FTextOverride.empty()) return Formatted;
  std::string R = FTextOverride;
  if (const size_t At = R.find("<>"); At != std::string::npos) R.replace(At, 2, Formatted);
  return R;
}

// ---------------------------------------------------------------------------
// Children

void TVxDimension::Adopt(TVxEntity* Child) {
  // The children belong to the dimension: its layer (never the one that
  // happens to be current) and the dimension-line settings unless a
  // builder gives others.
  Child->SetOwner(this);
  Child->SetLayer(Layer());
  Child->SetLineType(Groups().Lines.LineType());
  Child->SetLineWeight(Groups().Lines.LineWeight());
}

void TVxDimension::AddChild(std::unique_ptr<TVxEntity> Child) {
  if (!Child) return;
  if (FSlots.capacity() == 0) FSlots.reserve(8);
  if (auto* Mark = dynamic_cast<const TPieceMark*>(Child.get())) {
    if (FPiecePoints.capacity() == 0) FPiecePoints.reserve(16);
    FSlots.push_back((static_cast<uint32_t>(Mark->Kind) << PieceShift) |
                     static_cast<uint32_t>(FPiecePoints.size()));
    FPiecePoints.insert(FPiecePoints.end(), Mark->P, Mark->P + PiecePointCount(Mark->Kind));
    FEntities.emplace_back();
    return;
  }
  uint32_t Slot = pkEntity;
  for (auto It = PendingPieces.begin(); It != PendingPieces.end(); ++It) {
    if (It->Entity != Child.get()) continue;
    if (FPiecePoints.capacity() == 0) FPiecePoints.reserve(16);
    Slot = (static_cast<uint32_t>(It->Kind) << PieceShift) |
           static_cast<uint32_t>(FPiecePoints.size());
    FPiecePoints.insert(FPiecePoints.end(), It->P, It->P + PiecePointCount(It->Kind));
    PendingPieces.erase(It);
    break;
  }
  FSlots.push_back(Slot);
  FEntities.push_back(std::move(Child));
}

void TVxDimension::ClearChildren() {
  FEntities.clear();
  FSlots.clear();
  FPiecePoints.clear();
}

void TVxDimension::PassStateTo(TVxEntity* E, IVxAxes* Axes) const {
  if (GetFlag(efSelected)) E->SetFlag(efSelected, true);
  if (GetFlag(efNormalDraw)) return;
  E->BeginUpdate();
  E->SetFlag(efNormalDraw, false);
  E->SetColor(Color());
  E->SetLineType(LineType());
  E->SetLineWeight(LineWeight());
  E->EndUpdate(Axes);
}

std::unique_ptr<TVxEntity> TVxDimension::MakePiece(size_t I, IVxAxes* Axes) const {
  const uint8_t Kind = static_cast<uint8_t>(FSlots[I] >> PieceShift);
  const TPoint2D* P = FPiecePoints.data() + (FSlots[I] & PieceFirstMask);
  auto* Self = const_cast<TVxDimension*>(this);
  // Made as in a rebuild: nothing of it repaints on its own.  Nor is it a
  // change of the drawing: the piece stands for what the rebuild made.
  const TUncountedScope Uncounted;
  const bool Was = FMakingParts;
  IVxAxes* WasAxes = FBuildAxes;
  FMakingParts = true;
  Self->SetBuildingParts(true);
  Self->FBuildAxes = Axes;
  std::unique_ptr<TVxEntity> E;
  switch (Kind) {
    case pkDimLine: E = Self->MakeLine(P[0], P[1], false, 0); break;
    case pkExtLine1: E = Self->MakeLine(P[0], P[1], true, 0); break;
    case pkExtLine2: E = Self->MakeLine(P[0], P[1], true, 1); break;
    case pkArrow: E = Self->MakeArrowSolid(P); break;
    default: E = Self->MakeDefPoint(P[0]); break;
  }
  // What the rebuild does to its children afterwards.
  PassStateTo(E.get(), Axes);
  Self->FBuildAxes = WasAxes;
  FMakingParts = Was;
  Self->SetBuildingParts(Was);
  return E;
}

TVxEntity* TVxDimension::ChildAt(size_t I, std::unique_ptr<TVxEntity>& Temp, IVxAxes* Axes) const {
  if (FEntities[I]) return FEntities[I].get();
  Temp = MakePiece(I, Axes);
  return Temp.get();
}

const TVxEntityOwnedArray& TVxDimension::Children() const {
  for (size_t I = 0; I < FEntities.size(); ++I)
    if (!FEntities[I]) FEntities[I] = MakePiece(I, nullptr);
  return FEntities;
}

void TVxDimension::KeepPiecesAsPoints() {
  for (size_t I = 0; I < FEntities.size(); ++I)
    if ((FSlots[I] >> PieceShift) != pkEntity) FEntities[I].reset();
  if (FPiecePoints.capacity() > FPiecePoints.size()) FPiecePoints.shrink_to_fit();
}

void TVxDimension::AddChildren(TVxEntityOwnedArray& Entities) {
  for (auto& E : Entities) AddChild(std::move(E));
  Entities.clear();
}

bool TVxDimension::FollowView(IVxAxes* Axes, bool FinerOnly) {
  bool Any = false;
  for (const auto& E : FEntities)
    if (E && E->FollowView(Axes, FinerOnly)) Any = true;
  return Any;
}

std::vector<TVxObject*> TVxDimension::GetSubEntityList() const {
  std::vector<TVxObject*> R;
  R.reserve(FEntities.size());
  for (const auto& E : Children()) R.push_back(E.get());
  return R;
}

void TVxDimension::Explode(std::vector<std::unique_ptr<TVxEntity>>& Objects) const {
  Objects.clear();
  std::unique_ptr<TVxEntity> Temp;
  for (size_t I = 0; I < FEntities.size(); ++I) {
    std::unique_ptr<TVxEntity> C = ChildAt(I, Temp)->Clone();
    if (!C) continue;
    C->BeginUpdate();
    C->SetLayer(Layer());
    // By-block settings follow the dimension, which the pieces leave.
    if (C->Color() && C->Color()->ByKind() == bkByBlock) C->SetColor(Color());
    if (C->LineType() && C->LineType()->ByKind() == bkByBlock) C->SetLineType(LineType());
    if (C->LineWeight() == lwByBlock) C->SetLineWeight(LineWeight());
    C->EndUpdate();
    Objects.push_back(std::move(C));
  }
}

void TVxDimension::CreateArrow(TVxDimArrowKind Kind, const TPoint2D& Tip, double Angle, double Size,
                               TVxEntityOwnedArray& Entities) {
  if (Kind == dakNone) return;
  TVxDocument* Doc = GetDocument();
  if (Kind == dakClosedFilled) {
    const TPoint2D B = ShiftPoint(Tip, FixAngle(Angle + 180), Size);
    const double W = Size * std::tan(DegToRad(9.0));
    const TPoint2D Corners[3] = {ShiftPoint(B, FixAngle(Angle + 90), W),
                                 ShiftPoint(B, FixAngle(Angle - 90), W), Tip};
    Entities.push_back(std::make_unique<TPieceMark>(pkArrow, Corners));
    return;
  }
  if (!Doc || !Doc->Blocks()) return;
  TVxBlock* Block = Doc->Blocks()->FindByName(GetArrowBlockName(Kind));
  if (!Block) return;
  auto I = CreateEntity<TVxInsert>(Doc, false);
  I->BeginUpdate();
  Adopt(I.get());
  I->SetColor(Groups().Lines.Color());
  I->SetBlock(Block);
  I->SetPosition(Tip);
  I->SetRotation(Angle);
  I->SetScaleX(Size);
  I->SetScaleY(Size);
  I->EndUpdate(FBuildAxes);
  Entities.push_back(std::move(I));
}

void TVxDimension::AddDimLine(const TPoint2D& P1, const TPoint2D& P2, TVxDimArrowKind Kind1,
                              TVxDimArrowKind Kind2, TVxEntityOwnedArray& Entities) {
  Entities.clear();
  const double A = GetAngle(P1, P2, DimEps);
  const double Size = ArrowSizeScaled();
  TPoint2D S1 = P1, S2 = P2;
  if (!KeepsLineLength(Kind1)) S1 = ShiftPoint(P1, A, Size);
  if (!KeepsLineLength(Kind2)) S2 = ShiftPoint(P2, A + 180, Size);
  Entities.push_back(CreateLine(S1, S2, false, 0));
  CreateArrow(Kind2, P2, A, Size, Entities);
  CreateArrow(Kind1, P1, FixAngle(A + 180), Size, Entities);
}

std::unique_ptr<TVxEntity> TVxDimension::MakeArrowSolid(const TPoint2D* Corners) {
  auto S = NewPiece<TVxSolid>(this);
  S->BeginUpdate();
  Adopt(S.get());
  S->SetColor(Groups().Lines.Color());
  S->SetCorner(0, Corners[0]);
  S->SetCorner(1, Corners[1]);
  S->SetCorner(2, Corners[2]);
  S->SetCorner(3, Corners[2]);
  S->EndUpdate(FBuildAxes);
  return S;
}

std::unique_ptr<TVxEntity> TVxDimension::MakeDefPoint(const TPoint2D& Position) {
  auto P = NewPiece<TVxPoint>(this);
  P->BeginUpdate();
  Adopt(P.get());
  P->SetStates(TVxPointStates{psPoint});
  P->SetColor(Groups().Lines.ExtColor());
  P->SetPosition(Position);
  P->EndUpdate(FBuildAxes);
  return P;
}

std::unique_ptr<TVxEntity> TVxDimension::CreateLine(const TPoint2D& P1, const TPoint2D& P2,
                                                    bool IsExtLine, int32_t ExtIndex) {
  const TPoint2D P[2] = {P1, P2};
  return std::make_unique<TPieceMark>(
      IsExtLine ? (ExtIndex == 0 ? pkExtLine1 : pkExtLine2) : pkDimLine, P);
}

std::unique_ptr<TVxEntity> TVxDimension::MakeLine(const TPoint2D& P1, const TPoint2D& P2,
                                                  bool IsExtLine, int32_t ExtIndex) {
  auto L = NewPiece<TVxLine>(this);
  L->BeginUpdate();
  Adopt(L.get());
  L->SetXData(TSegment2D{P1, P2});
  if (IsExtLine) {
    L->SetColor(Groups().Lines.ExtColor());
    L->SetLineType(ExtIndex == 0 ? Groups().Lines.ExtLineType1() : Groups().Lines.ExtLineType2());
    L->SetLineWeight(Groups().Lines.ExtLineWeight());
  } else {
    L->SetColor(Groups().Lines.Color());
  }
  L->EndUpdate(FBuildAxes);
  return L;
}

void TVxDimension::AddExtLines(const TPoint2D& Origin1, const TPoint2D& Origin2,
                               const TPoint2D& DimPoint1, const TPoint2D& DimPoint2,
                               TVxEntityOwnedArray& Entities) {
  Entities.clear();
  for (const TPoint2D* O : {&Origin1, &Origin2}) {
    auto P = MakeDefPoint(*O);
    NotePiece(P.get(), pkDefPoint, O);
    Entities.push_back(std::move(P));
  }
  const TPoint2D* Origins[2] = {&Origin1, &Origin2};
  const TPoint2D* Dims[2] = {&DimPoint1, &DimPoint2};
  for (int32_t N = 0; N < 2; ++N) {
    const bool Suppressed =
        N == 0 ? Groups().Lines.ExtSuppressLine1() : Groups().Lines.ExtSuppressLine2();
    if (Suppressed || IsEqualPoint(*Origins[N], *Dims[N], DimEps)) continue;
    double A = GetAngle(*Origins[N], *Dims[N], DimEps);
    if (A < 0) A = FixAngle(GetAngle(Origin1, Origin2, DimEps) - 90);
    TPoint2D Start = ShiftPoint(*Origins[N], A, Groups().Lines.ExtOriginOffset());
    if (FExtLineFixed && DistPointToPoint(*Dims[N], Start) > FExtLineFixedLen)
      Start = ShiftPoint(*Dims[N], FixAngle(A + 180), std::fabs(FExtLineFixedLen));
    const TPoint2D End = ShiftPoint(*Dims[N], A, Groups().Lines.ExtBeyondDimLines());
    Entities.push_back(CreateLine(Start, End, true, N));
  }
}

std::unique_ptr<TVxText> TVxDimension::CreateDimText(uint8_t Kind, IVxAxes* Axes) {
  TVxDocument* Doc = GetDocument();
  auto T = CreateEntity<TVxText>(Doc, false);
  T->BeginUpdate();
  Adopt(T.get());
  T->SetAlignment(taMiddleCenter);
  if (TVxTextStyles* Styles = GetTextStyles(); Styles && Styles->Count() > 0)
    if (TVxTextStyle* Style = Styles->GetItemByName(Groups().Text.TextStyle()))
      T->SetTextStyle(Style);
  T->SetHeight(TextHeightScaled());
  T->SetColor(Groups().Text.TextColor());
  T->SetDrawFrame(Groups().Text.DrawFrame());
  // A text makes its fill colour when first asked for, as no fill with the
  // colour's defaults: a group's fill that is just that leaves it unmade
  // (a colour object and its change handlers fewer in every dimension).
  if (const TVxColor* Fill = Groups().Text.FillColor();
      Fill->ColorType() != ctNone || Fill->ByKind() != bkNone || Fill->TrueColor() != clWhite ||
      Fill->IndexColor() != 7)
    T->SetFillColor(Groups().Text.FillColor());
  T->SetContents(GetDimText(Kind, FMeasurement));
  if (T->GetAxes(Axes)) {
    T->EndUpdate(Axes);
  } else {
    T->EndUpdate();
    T->DoUpdate(nullptr);
  }
  return T;
}

void TVxDimension::PutText(TVxText* Text, const TPoint2D& Pos, double Rotation) {
  if (!Text) return;
  if (IsEqualPoint(Text->Position(), Pos, 0) && Text->Rotation() == Rotation) return;
  Text->BeginUpdate();
  Text->SetPosition(Pos);
  Text->SetRotation(Rotation);
  if (Text->GetAxes(FBuildAxes)) {
    Text->EndUpdate(FBuildAxes);
  } else {
    Text->EndUpdate();
    Text->DoUpdate(nullptr);
  }
}

double TVxDimension::TextGap(const TVxText* Text) const {
  return 2 * 0.2 * Groups().Text.TextHeight() + (Text ? Text->BoxWidth() : 0.0);
}

bool TVxDimension::PlaceTextInside(TVxText* Text, const TPoint2D& Pos, bool& OnLine, bool Centre,
                                   double Angle) {
  OnLine = false;
  if (!Text) return false;
  const bool Align = Groups().Text.InsideAlign();
  const double R = Align ? Angle : 0;
  if (IsTextAngleOverridden(R)) {
    PutText(Text, Pos, FTextAngle);
    OnLine = true;
    return true;
  }
  FTextAngle = -1;
  const double B = FoldAngle180(R, 0.01);
  const double Lift = TextOffsetScaled() + Text->BoxHeight() / 2;
  if (Align) {
    if (Groups().Text.VerticalPosition() == vtpAbove) {
      PutText(Text, ShiftPoint(Pos, FixAngle(B > 90 ? B - 90 : B + 90), Lift), UprightAngle(R));
    } else {
      PutText(Text, Pos, UprightAngle(R));
      OnLine = true;
    }
  } else if (Centre) {
    PutText(Text, Pos, 0);
    OnLine = true;
  } else {
    PutText(Text, ShiftPoint(Pos, 90, Lift), 0);
  }
  return true;
}

bool TVxDimension::PlaceTextOutside(TVxText* Text, const TPoint2D& Pos, bool& OnLine, bool Centre,
                                    double Angle) {
  OnLine = false;
  if (!Text) return false;
  const bool Align = Groups().Text.OutsideAlign();
  const double R = Align ? Angle : 0;
  if (IsTextAngleOverridden(R)) {
    PutText(Text, Pos, FTextAngle);
    OnLine = true;
    return true;
  }
  FTextAngle = -1;
  const double B = FoldAngle180(R, 0.01);
  const double Lift = TextOffsetScaled() + Text->BoxHeight() / 2;
  const bool Above = Groups().Text.VerticalPosition() == vtpAbove;
  if (Align) {
    if (Above) {
      PutText(Text, ShiftPoint(Pos, FixAngle(B > 90 ? B - 90 : B + 90), Lift), UprightAngle(R));
    } else {
      PutText(Text, Pos, UprightAngle(R));
      OnLine = true;
    }
  } else if (Centre || !Above) {
    PutText(Text, Pos, 0);
    OnLine = true;
  } else {
    PutText(Text, ShiftPoint(Pos, 90, Lift), 0);
  }
  return true;
}

bool TVxDimension::PlaceTextAlong(TVxText* Text, bool Upright, const TPoint2D& Pos, double Angle) {
  if (!Text) return false;
  if (Upright) {
    TPoint2D P = Pos;
    if (Groups().Text.VerticalPosition() == vtpAbove) {
      const double B = FoldAngle180(Angle, 0.01);
      P = ShiftPoint(P, FixAngle(B > 90 ? B - 90 : B + 90),
                     TextOffsetScaled() + Text->BoxHeight() / 2);
    }
    PutText(Text, P, UprightAngle(Angle));
  } else {
    PutText(Text, Pos, Angle);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Regeneration, drawing, picking

bool TVxDimension::DoUpdate(IVxAxes* Axes) {
  const TRect2D Old = Bounds();
  struct TBuilding {
    TVxDimension* Dim;
    explicit TBuilding(TVxDimension* D) : Dim(D) {
      Dim->SetBuildingParts(true);
      Dim->FMakingParts = true;
      PendingPieces.clear();
    }
    ~TBuilding() {
      Dim->SetBuildingParts(false);
      Dim->FMakingParts = false;
      Dim->FBuildAxes = nullptr;
      PendingPieces.clear();
    }
  };
  bool Built = false;
  {
    // The children repaint nothing of their own: the whole of the old and
    // the new dimension is repainted below.
    const TBuilding Building(this);
    FBuildAxes = Axes;
    // Room for the children of the common kinds at once (as many as the
    // vector's doubling would give them).
    if (FEntities.capacity() == 0) FEntities.reserve(8);
    Built = BuildDimEntities(Axes);
    FBuildAxes = nullptr;
    // The plain pieces are made with these when drawn or asked for.
    for (auto& E : FEntities)
      if (E) PassStateTo(E.get(), Axes);
  }
  // The children's bounds, the pieces' as their entities would take them
  // (in the dimension's layer: shown when it is).
  bool Any = false;
  TRect2D R{0, 0, 0, 0};
  const bool PiecesShown = !Layer() || (Layer()->Visible() && !Layer()->Freeze());
  for (size_t I = 0; I < FEntities.size(); ++I) {
    TRect2D B;
    if (const TVxEntity* E = FEntities[I].get()) {
      if (!E->IsVisible()) continue;
      B = E->Bounds();
    } else {
      if (!PiecesShown) continue;
      B = PieceBounds(static_cast<uint8_t>(FSlots[I] >> PieceShift),
                      FPiecePoints.data() + (FSlots[I] & PieceFirstMask));
    }
    if (!ValidBounds(B)) continue;
    R = Any ? UnionRects(R, B) : B;
    Any = true;
  }
  SetBounds(R);
  KeepPiecesAsPoints();
  InvalidateWorldRect(UnionRects(Old, Bounds()), Axes);
  return Built;
}

void TVxDimension::SetLayer(TVxLayer* Value) {
  TVxEntity::SetLayer(Value);
  // The parts keep the line weights the dimension style gave them (a
  // change of layer changes no other property).
  for (auto& E : FEntities)
    if (E) E->SetLayer(Layer());
}

void TVxDimension::FlagChanged(int32_t Index) {
  TVxEntity::FlagChanged(Index);
  if (Index == efNormalDraw) {
    Update(nullptr);
  } else if (Index == efSelected) {
    const bool Selected = GetFlag(efSelected);
    for (auto& E : FEntities)
      if (E) E->SetFlag(efSelected, Selected);
  }
}

namespace {

// The entity a paint made for a kind of plain piece, kept on the painting
// thread for the next dimension drawn with the same settings: the same
// groups, document, layer and selection, while no object of any drawing
// has changed since it was made (TVxObject::ChangeGeneration).  A
// dimension not drawn as usual gives its own colour and line type to the
// pieces: such an entity serves that dimension only.  What the piece
// takes from its dimension when drawn (colours and line types by block,
// the line-type scale) is looked up through the owner, set anew for each
// dimension.
struct TPieceProto {
  std::unique_ptr<TVxEntity> Entity;
  const TVxDimGroupSet* Groups = nullptr;
  uint64_t Changes = 0;
  const TVxDocument* Doc = nullptr;
  const TVxLayer* Layer = nullptr;
  const TVxDimension* Dim = nullptr;
  bool Selected = false;
};

// Freed with their thread; they refer to nothing when freed (their owner,
// layer and document may be gone by then).
TPieceProto* PieceProtos() {
  thread_local std::array<TPieceProto, pkDefPoint + 1> Protos;
  return Protos.data();
}

}  // namespace

bool TVxDimension::DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) {
  if (!Canvas || !Axes || FEntities.empty()) return false;
  // The slots, the points and the children lie apart from the dimension:
  // all are asked for at once rather than each when first read.
  __builtin_prefetch(FSlots.data());
  __builtin_prefetch(FEntities.data());
  {
    const char* Points = reinterpret_cast<const char*>(FPiecePoints.data());
    const size_t Bytes = FPiecePoints.size() * sizeof(TPoint2D);
    for (size_t At = 0; At < Bytes; At += 64) __builtin_prefetch(Points + At);
  }
  for (const auto& E : FEntities)
    if (E) __builtin_prefetch(E.get());
  // The pieces draw in the frame of the paint; a dimension drawn outside
  // one opens its own, as each piece's entity would.
  const TVxPaintFrame* Frame = TVxPaintFrame::Find(Canvas, Axes);
  std::optional<TVxPaintFrame> OwnFrame;
  std::optional<TVxPaintFrameScope> OwnScope;
  if (!Frame) {
    OwnFrame.emplace(Canvas, Axes);
    OwnScope.emplace(*OwnFrame);
    Frame = &*OwnFrame;
  }
  TPieceProto* Protos = PieceProtos();
  const TVxDimGroupSet* Set = &Groups();
  const TVxDocument* Doc = GetDocument();
  const bool Selected = GetFlag(efSelected);
  const TVxDimension* Own = GetFlag(efNormalDraw) ? nullptr : this;
  // Each kind's entity is moved to this dimension before its first piece
  // of the kind is drawn; the pieces that do not go straight move it to
  // their points.
  bool Moved[pkDefPoint + 1] = {};
  TPieceLook Looks[pkDefPoint + 1];
  for (size_t I = 0; I < FEntities.size(); ++I) {
    TVxEntity* E = FEntities[I].get();
    if (E) {
      E->Draw(Canvas, Axes, Scale, Flags);
      continue;
    }
    const auto Kind = static_cast<uint8_t>(FSlots[I] >> PieceShift);
    const TPoint2D* P = FPiecePoints.data() + (FSlots[I] & PieceFirstMask);
    TPieceProto& Proto = Protos[Kind];
    const uint64_t Changes = TVxObject::ChangeGeneration();
    bool AtPoints = false;
    if (!Proto.Entity || Proto.Groups != Set || Proto.Changes != Changes || Proto.Doc != Doc ||
        Proto.Layer != Layer() || Proto.Dim != Own || Proto.Selected != Selected) {
      Proto.Entity = MakePiece(I, Axes);
      Proto.Groups = Set;
      Proto.Changes = TVxObject::ChangeGeneration();
      Proto.Doc = Doc;
      Proto.Layer = Layer();
      Proto.Dim = Own;
      Proto.Selected = Selected;
      Moved[Kind] = true;
      AtPoints = true;
    } else if (!Moved[Kind]) {
      // Not a change of the drawing: the entity stands for this piece.  Nor
      // is it updated for its new owner: a piece drawn straight needs none,
      // and one drawn through the entity updates it as it moves it to its
      // points.
      const TUncountedScope Uncounted;
      Proto.Entity->TVxObject::SetOwner(this);
      Moved[Kind] = true;
    }
    TVxEntity* M = Proto.Entity.get();
    TPieceLook& Look = Looks[Kind];
    if (!Look.Known) Look = LookOf(M, Kind, Frame, Axes, Scale, Flags);
    if (!Look.Shown) continue;
    if (Look.Straight) {
      if (Kind == pkArrow)
        DrawArrowStraight(Canvas, *Frame, P, Look.FillStyle, Look.Color);
      else if (Kind == pkDefPoint)
        DrawDefPointStraight(Canvas, Axes, P[0], Look.Color);
      else
        DrawLineStraight(Canvas, *Frame, P, Look.Color);
      continue;
    }
    if (!AtPoints) {
      const TUncountedScope Uncounted;
      const bool Was = FMakingParts;
      FMakingParts = true;
      SetBuildingParts(true);
      M->BeginUpdate();
      if (Kind == pkArrow) {
        auto* S = static_cast<TVxSolid*>(M);
        S->SetCorner(0, P[0]);
        S->SetCorner(1, P[1]);
        S->SetCorner(2, P[2]);
        S->SetCorner(3, P[2]);
      } else if (Kind == pkDefPoint) {
        static_cast<TVxPoint*>(M)->SetPosition(P[0]);
      } else {
        static_cast<TVxLine*>(M)->SetXData(TSegment2D{P[0], P[1]});
      }
      M->EndUpdate(Axes);
      FMakingParts = Was;
      SetBuildingParts(Was);
    }
    M->Draw(Canvas, Axes, Scale, Flags);
  }
  return true;
}

void TVxDimension::GetOSnapPoints(TVxOSnapPointArray& Points) const {
  Points.clear();
  TVxOSnapPointArray Part;
  std::unique_ptr<TVxEntity> Temp;
  for (size_t I = 0; I < FEntities.size(); ++I) {
    ChildAt(I, Temp)->GetOSnapPoints(Part);
    for (TVxOSnapPoint P : Part) {
      if (static_cast<int32_t>(Points.size()) >= MaxSnapPoints) return;
      P.Entity = const_cast<TVxDimension*>(this);
      Points.push_back(P);
    }
  }
}

bool TVxDimension::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this)) return false;
  std::unique_ptr<TVxEntity> Temp;
  for (size_t I = 0; I < FEntities.size(); ++I) {
    const TVxEntity* E = ChildAt(I, Temp);
    if (E->HitTest(Point)) return true;
    // The measurement is picked anywhere on its text box, not only on its
    // strokes.
    if (auto* T = dynamic_cast<const TVxText*>(E);
        T && T->Frame().size() >= 3 && IsPointInPolygon(Point, T->Frame(), PickAperture()))
      return true;
  }
  return false;
}

bool TVxDimension::HitTestRect(const TRect2D& Rect, bool Crossing) const {
  if (!IsEntitySelectable(this)) return false;
  std::unique_ptr<TVxEntity> Temp;
  for (size_t I = 0; I < FEntities.size(); ++I)
    if (ChildAt(I, Temp)->HitTestRect(Rect, Crossing)) return true;
  return false;
}

void TVxDimension::Intersect(const TVxEntity* Other, TPoint2DArray& Points) const {
  Points.clear();
  if (!Other || Other == this || !IsVisible() || !Other->IsVisible() || IsLayerLocked() ||
      Other->IsLayerLocked())
    return;
  TPoint2DArray Part;
  std::unique_ptr<TVxEntity> Temp;
  for (size_t I = 0; I < FEntities.size(); ++I) {
    Part.clear();
    Other->Intersect(ChildAt(I, Temp), Part);
    Points.insert(Points.end(), Part.begin(), Part.end());
  }
}

void TVxDimension::GetPerpendicularPoints(const TPoint2D&, TPoint2DArray& Points) const {
  Points.clear();
}

bool TVxDimension::CanEdit(TVxEdit Edit) const {
  return Edit == TVxEdit::Move || Edit == TVxEdit::Rotate || Edit == TVxEdit::Scale ||
         Edit == TVxEdit::Mirror;
}

// ---------------------------------------------------------------------------
// Document, copying and persistence

void TVxDimension::DocumentChanged(TVxDocument* ADocument, bool ARegister) {
  TVxEntity::DocumentChanged(ADocument, ARegister);
  if (ADocument) {
    if (FOwnGroups)
      FOwnGroups->ForEach([ADocument](TVxDimProp* Group, const char*, const char*) {
        Group->SetDocument(ADocument, false);
      });
    if (!FDimStyle && ADocument->DimStyles()) AssignDimStyle(ADocument->DimStyles()->Active());
    MatchGroupsDocument();
  }
  for (auto& E : FEntities)
    if (E) E->SetDocument(GetDocument(), false);
}

void TVxDimension::KeepFilePoint(int32_t Code, const TPoint2D& P) {
  if (!FFilePoints) FFilePoints = std::make_unique<std::vector<std::pair<int32_t, TPoint2D>>>();
  for (auto& [C, Q] : *FFilePoints)
    if (C == Code) {
      Q = P;
      return;
    }
  FFilePoints->emplace_back(Code, P);
}

TPoint2D TVxDimension::FilePoint(int32_t Code, const TPoint2D& Now, double Size) const {
  if (!FFilePoints) return Now;
  for (const auto& [C, Q] : *FFilePoints) {
    if (C != Code) continue;
    // A point worked out again is some ulps of the dimension's extent and
    // of its own coordinates off.
    const double Eps = 1e-10 * std::max({std::fabs(Size), std::fabs(Now.X), std::fabs(Now.Y)});
    return std::fabs(Now.X - Q.X) <= Eps && std::fabs(Now.Y - Q.Y) <= Eps ? Q : Now;
  }
  return Now;
}

void TVxDimension::CopyFrom(const TVxObject* Source) {
  TVxEntity::CopyFrom(Source);
  auto* S = dynamic_cast<const TVxDimension*>(Source);
  if (!S || S == this) return;
  FDimStyle = S->FDimStyle;
  if (!FOwnGroups && !S->FOwnGroups) {
    FSharedGroups = S->FSharedGroups;
    FFollowsStyle = S->FFollowsStyle;
    MatchGroupsDocument();
  } else {
    TVxDimGroupSet& Own = OwnGroups();
    ++FMuteGroups;
    CopyGroups(Own, S->Groups());
    --FMuteGroups;
  }
  FExtLineFixed = S->FExtLineFixed;
  FExtLineFixedLen = S->FExtLineFixedLen;
  FMeasurement = S->FMeasurement;
  FTextOverride = S->FTextOverride;
  FTextAngle = S->FTextAngle;
  FAltUnitsEnabled = S->FAltUnitsEnabled;
  FFilePoints.reset();
  if (S->FFilePoints)
    FFilePoints = std::make_unique<std::vector<std::pair<int32_t, TPoint2D>>>(*S->FFilePoints);
}

void TVxDimension::SaveToStream(TStream& Stream) const {
  TVxEntity::SaveToStream(Stream);
  StreamWriteString(Stream, FDimStyle ? FDimStyle->Name() : std::string());
  Groups().ForEach([&Stream](const TVxDimProp* Group, const char*, const char*) {
    Group->SaveToStream(Stream);
  });
  StreamWriteBoolean(Stream, FExtLineFixed);
  StreamWriteDouble(Stream, FExtLineFixedLen);
  StreamWriteDouble(Stream, FMeasurement);
  StreamWriteString(Stream, FTextOverride);
  StreamWriteBoolean(Stream, FAltUnitsEnabled);
  StreamWriteDouble(Stream, FTextAngle);
}

void TVxDimension::ResolveStyleName(const std::string& Name, bool Present) {
  FDimStyle = nullptr;
  TVxDocument* Doc = GetDocument();
  if (!Doc || !Doc->DimStyles()) return;
  FDimStyle = Present ? Doc->DimStyles()->GetItemByName(Name) : Doc->DimStyles()->Standard();
}

void TVxDimension::LoadFromStream(TStream& Stream) {
  TVxEntity::LoadFromStream(Stream);
  const std::string Name = StreamReadString(Stream);
  ResolveStyleName(Name, true);
  TVxDimGroupSet& Own = OwnGroups();
  ++FMuteGroups;
  try {
    Own.ForEach(
        [&Stream](TVxDimProp* Group, const char*, const char*) { Group->LoadFromStream(Stream); });
  } catch (...) {
    --FMuteGroups;
    throw;
  }
  --FMuteGroups;
  ShareStyleGroupsIfEqual();
  FExtLineFixed = StreamReadBoolean(Stream);
  FExtLineFixedLen = StreamReadDouble(Stream);
  FMeasurement = StreamReadDouble(Stream);
  FTextOverride = StreamReadString(Stream);
  FAltUnitsEnabled = StreamReadBoolean(Stream);
  const double Angle = StreamReadDouble(Stream);
  FTextAngle = Angle < 0 ? -1 : FixAngle(Angle);
}

void TVxDimension::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxEntity::SaveToXml(Node, Name);
  if (FDimStyle) Node->SetAttribute("StyleName", FDimStyle->Name());
  Node->SetAttribute("ExtLineFixed", vxstyles::BoolToStr(FExtLineFixed));
  Node->SetAttribute("ExtLineFixedLen", RealToText(FExtLineFixedLen));
  Node->SetAttribute("Measurement", RealToText(FMeasurement));
  Node->SetAttribute("TextOverride", FTextOverride);
  Node->SetAttribute("AltUnitsEnabled", vxstyles::BoolToStr(FAltUnitsEnabled));
  Node->SetAttribute("TextAngle", RealToText(FTextAngle));
  Groups().ForEach([Node](const TVxDimProp* Group, const char*, const char* Element) {
    Group->SaveToXml(Node->AddChild(), Element);
  });
}

void TVxDimension::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxEntity::LoadFromXml(Node);
  ResolveStyleName(Node->GetAttribute("StyleName"), Node->HasAttribute("StyleName"));
  FExtLineFixed = vxstyles::BoolAttr(Node, "ExtLineFixed", false);
  const double Len = vxstyles::FloatAttr(Node, "ExtLineFixedLen", 1.25);
  FExtLineFixedLen = std::isfinite(Len) ? Len : 1.25;
  const double M = vxstyles::FloatAttr(Node, "Measurement", 0);
  FMeasurement = std::isfinite(M) ? M : 0;
  FTextOverride = Node->GetAttribute("TextOverride");
  FAltUnitsEnabled = vxstyles::BoolAttr(Node, "AltUnitsEnabled", false);
  const double Angle = vxstyles::FloatAttr(Node, "TextAngle", -1);
  FTextAngle = (!std::isfinite(Angle) || Angle < 0) ? -1 : FixAngle(Angle);
  TVxDimGroupSet& Own = OwnGroups();
  ++FMuteGroups;
  Own.ForEach([Node](TVxDimProp* Group, const char*, const char* Element) {
    if (TVxXmlNode* Child = Node->GetChildByName(Element)) Group->LoadFromXml(Child);
  });
  --FMuteGroups;
  ShareStyleGroupsIfEqual();
}
