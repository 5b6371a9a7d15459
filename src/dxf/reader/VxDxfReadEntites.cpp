#include "VxDxfReadEntites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "VxDxfColor.h"
#include "VxArc.h"
#include "VxBlocks.h"
#include "VxCircle.h"
#include "VxColors.h"
#include "VxDocument.h"
#include "VxDxfReadFrame.h"
#include "VxDxfReadHeader.h"
#include "VxDxfRecordSeen.h"
#include "VxEllipse.h"
#include "VxEntityFit.h"
#include "VxEntityList.h"
#include "VxGeo2DRange.h"
#include "VxHashMap.h"
#include "VxInsert.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxLineTypes.h"
#include "VxLineWeights.h"
#include "VxNumbers.h"
#include "VxPoint.h"
#include "VxPointStyle.h"
#include "VxRay.h"
#include "VxSolid.h"
#include "VxStrings.h"
#include "VxUtils.h"
#include "VxXLine.h"

namespace {

std::unique_ptr<TVxStrHashMap>& EntityNames() {
  static std::unique_ptr<TVxStrHashMap> Map;
  return Map;
}

constexpr int32_t StandardWeights[] = {-1, -2, -3, 0,  5,  9,  13,  15,  18,  20,  25,  30,  35, 40,
                                       50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

double Num(const std::string& S, double Def = 0.0) { return DxfReal(S, Def); }

// Degrees into 0 .. 360.
double Normal360(double A) {
  if (!std::isfinite(A)) return 0;
  A = std::fmod(A, 360.0);
  return A < 0 ? A + 360.0 : A;
}

}  // namespace

void InitDxfEntityNames() {
  if (!EntityNames()) EntityNames() = std::make_unique<TVxStrHashMap>(8);
}

void RegisterDxfEntityNames() {
  InitDxfEntityNames();
  auto& M = *EntityNames();
  const std::pair<const char*, int32_t> Names[] = {{"LINE", dekLine},
                                                   {"RAY", dekRay},
                                                   {"XLINE", dekXLine},
                                                   {"MLINE", dekMLine},
                                                   {"CIRCLE", dekCircle},
                                                   {"ARC", dekArc},
                                                   {"POLYLINE", dekPolyline},
                                                   {"LWPOLYLINE", dekLwPolyline},
                                                   {"ELLIPSE", dekEllipse},
                                                   {"SPLINE", dekSpline},
                                                   {"POINT", dekPoint},
                                                   {"DIMENSION", dekDimension},
                                                   {"ARC_DIMENSION", dekDimension},
                                                   {"LARGE_RADIAL_DIMENSION", dekDimension},
                                                   {"TOLERANCE", dekTolerance},
                                                   {"LEADER", dekLeader},
                                                   {"MLEADER", dekMLeader},
                                                   {"TEXT", dekText},
                                                   {"ATTRIB", dekText},
                                                   {"MTEXT", dekMText},
                                                   {"ATTDEF", dekAttDef},
                                                   {"HATCH", dekHatch},
                                                   {"INSERT", dekInsert},
                                                   {"SOLID", dekSolid},
                                                   {"TRACE", dekTrace},
                                                   {"VIEWPORT", dekViewport},
                                                   {"IMAGE", dekImage},
                                                   {"REGION", dekRegion},
                                                   {"TABLE", dekTable},
                                                   {"ENDBLK", dekEnd},
                                                   {"ENDSEC", dekEnd},
                                                   {"EOF", dekEnd}};
  for (const auto& [Name, Kind] : Names) M.AddObject(Name, static_cast<int64_t>(Kind), false);
}

void FreeDxfEntityNames() { EntityNames().reset(); }

int32_t DxfEntityKind(const std::string& Name) {
  if (!EntityNames() || EntityNames()->Count() == 0) RegisterDxfEntityNames();
  return static_cast<int32_t>(EntityNames()->GetObject(Name));
}

TVxDxfReadEntites::TVxDxfReadEntites(TVxDxfReader* AReader, bool ABlockMode)
    : TVxDxfReadSection(AReader), FBlockMode(ABlockMode) {}

void TVxDxfReadEntites::Read() {
  Next();
  // Groups before the first entity's name: the file has lost that name
  // group (0), and the entity with it.
  bool Lost = false;
  for (; Current().Code != 0; Next()) Lost = Lost || Current().Code != 999;
  if (Lost) Reader()->NoteLeftOut("ENTITIES 段第一个对象的对象标记（组 0）已丢失，该对象没有读入");
  if (auto* Model = dynamic_cast<TVxLayout*>(GetDocument()->GetModelLayout()))
    ReadEntities(dynamic_cast<TVxEntities*>(Model->GetActiveEntities()));
}

bool TVxDxfReadEntites::ReadEntities(TVxEntities* List) {
  if (!List) return false;
  const bool WasSilent = List->SilentAdd();
  List->SetSilentAdd(true);
  struct TRestore {
    TVxEntities* L;
    bool V;
    ~TRestore() { L->SetSilentAdd(V); }
  } Restore{List, WasSilent};
  FViewportCount = 0;
  FSheetViewportRead = false;
  FModelViewportRead = false;
  FList = List;
  FGroupsLeftAtStart = GroupsLeft();
  FLastLayer = nullptr;
  FLastLayerName.clear();
  FLayerCache.clear();
  FLineTypeCache.clear();
  FTextStyleCache.clear();
  FBlockCache.clear();
  FIndexColorsAdded.reset();
  FLastOwnerHandle.clear();
  FLastOwner = nullptr;
  while (Current().Code != 0) Next();
  // Entities mostly come in runs of one kind: the kind of the name before
  // is taken again without a look-up.
  std::string LastName;
  int32_t LastKind = dekUnknown;
  bool Known = false;
  FNextNameAhead = false;
  for (;;) {
    // The name as the entity before ended on it, else Current's value.
    const std::string_view Name = FNextNameAhead ? FNextName : std::string_view(Current().Value);
    FNextNameAhead = false;
    if (!Known || Name != LastName) {
      LastName = Name;
      FEntityName = LastName;
      LastKind = DxfEntityKind(LastName);
      Known = true;
    }
    const int32_t Kind = LastKind;
    if (FTextsOnly && Kind != dekUnknown && Kind != dekEnd && Kind != dekText && Kind != dekMText &&
        Kind != dekAttDef) {
      std::string Inserted;
      PassOverEntity(Kind == dekInsert ? &Inserted : nullptr);
      if (vxtext::Trim(Inserted).starts_with('*')) ++FAnonymousInsertsPassedOver;
      continue;
    }
    switch (Kind) {
      case dekEnd: return true;
      case dekLine: ReadLine(List); break;
      case dekRay: ReadRay(List); break;
      case dekXLine: ReadXLine(List); break;
      case dekCircle: ReadCircle(List); break;
      case dekArc: ReadArc(List); break;
      case dekEllipse: ReadEllipse(List); break;
      case dekPoint: ReadPoint(List); break;
      case dekSolid: ReadSolid(List); break;
      case dekTrace: ReadTrace(List); break;
      case dekInsert: ReadInsert(List); break;
      case dekLwPolyline: ReadLwPolyline(List); break;
      case dekPolyline: ReadPolyline(List); break;
      case dekSpline: ReadSpline(List); break;
      case dekText: ReadText(List); break;
      case dekMText: ReadMText(List); break;
      case dekAttDef: ReadAttDef(List); break;
      case dekHatch: ReadHatch(List); break;
      case dekDimension: ReadDimension(List); break;
      case dekLeader: ReadLeader(List); break;
      case dekTolerance: ReadTolerance(List); break;
      case dekViewport: ReadViewport(List); break;
      default: {
        // Kinds the program does not have are passed over whole and listed
        // in the log.
        const std::string Name = Current().Value;
        // The next block where the block read has lost its ENDBLK: this
        // block ends here (the blocks reader says so).
        if (FBlockMode && Name == "BLOCK") return true;
        if (Name != "SEQEND" && Name != "VERTEX" && !Name.empty()) Reader()->NoteMissingKind(Name);
        // Its groups (its name among them) make no pieces.
        const size_t From = Reader()->PassOverFrom();
        do {
          Next();
        } while (Current().Code != 0);
        Reader()->NotePassedOver(From);
        break;
      }
    }
  }
}

void TVxDxfReadEntites::PassOverEntity(std::string* Name) {
  for (;;) {
    Next();
    const TVxDxfRecord& R = Current();
    if (R.Code == 0) return;
    if (R.Code == 2 && Name) {
      *Name = R.Value;
    } else if (R.Code == 8) {
      LayerOfName(R.Value.empty() ? Reader()->Header()->LayerName() : Reader()->TableName('L', R));
    } else if (R.Code == 62) {
      // As ApplyColorNumber: an index colour joins the colour table.
      const std::string Number =
          R.Value.empty() ? std::to_string(Reader()->Header()->ColorNumber()) : R.Value;
      const int32_t N = DxfInt(Number, 256);
      if (N > 0 && N < 256 && !FIndexColorsAdded[static_cast<size_t>(N)]) {
        TVxColor C;
        if (DxfColorToColor(GetDocument(), &C, Number))
          FIndexColorsAdded.set(static_cast<size_t>(N));
      }
    }
  }
}

void TVxDxfReadEntites::InitEntityDefaults(TVxEntity* Entity) {
  TVxDocument* Doc = GetDocument();
  Entity->SetLayer(dynamic_cast<TVxLayer*>(Doc->ActiveLayer()));
  Entity->SetLineTypeScale(1.0);
  // An entity without a line weight of its own (group 370) follows its
  // layer's.
  Entity->SetLineWeight(lwByLayer);
}

TVxLayer* TVxDxfReadEntites::LayerOfName(const std::string& Name) {
  if (FLastLayer && Name == FLastLayerName) return FLastLayer;
  TVxLayers* Layers = GetDocument()->Layers();
  if (!Layers || Name.empty()) return nullptr;
  TVxLayer*& L = FLayerCache[Name];
  if (!L) L = Layers->GetItemByName(Name);
  if (!L) L = Layers->Add(std::make_unique<TVxLayer>(Name));
  FLastLayer = L;
  FLastLayerName = Name;
  return L;
}

TVxBlock* TVxDxfReadEntites::BlockOfName(const std::string& Name) {
  TVxBlocks* Blocks = GetDocument()->Blocks();
  if (!Blocks) return nullptr;
  // Only blocks found are kept: one the file defines later is looked for
  // again.
  if (const auto It = FBlockCache.find(Name); It != FBlockCache.end()) return It->second;
  TVxBlock* Block = Blocks->FindByName(Name);
  if (Block) FBlockCache.emplace(Name, Block);
  return Block;
}

TVxLineType* TVxDxfReadEntites::LineTypeOfName(const std::string& Name) {
  TVxLineTypes* Types = GetDocument()->LineTypes();
  if (!Types || Name.empty()) return nullptr;
  const auto [It, Fresh] = FLineTypeCache.try_emplace(Name, nullptr);
  if (Fresh) {
    TVxLineType* T = Types->GetItemByName(Name);
    if (!T) T = Types->FindLibraryLineType(vxtext::Upper(Name));
    It->second = T;
  }
  return It->second;
}

void TVxDxfReadEntites::ApplyLayerName(TVxEntity* Entity, const std::string& Text) {
  const std::string& Name = Text.empty() ? Reader()->Header()->LayerName() : Text;
  ApplyLayer(Entity, LayerOfName(Name));
}

void TVxDxfReadEntites::ApplyLayer(TVxEntity* Entity, TVxLayer* Layer) {
  // The entity keeps the line weight the file gave it (ByLayer without
  // group 370): a change of layer changes no other property.
  Entity->SetLayer(Layer);
}

void TVxDxfReadEntites::ApplyLineTypeName(TVxEntity* Entity, const std::string& Text) {
  const std::string& Name = Text.empty() ? Reader()->Header()->LineTypeName() : Text;
  if (TVxLineType* T = LineTypeOfName(Name)) Entity->SetLineType(T);
}

void TVxDxfReadEntites::ApplyColorNumber(TVxEntity* Entity, std::string_view Text) {
  ApplyColorIndex(Entity, Text.empty() ? Reader()->Header()->ColorNumber() : DxfInt(Text, 256));
}

void TVxDxfReadEntites::ApplyColorIndex(TVxEntity* Entity, int32_t N) {
  if (N == 0 || N == 256) {
    Entity->SetOwnColor(N == 0 ? bkByBlock : bkByLayer, Entity->OwnColorType(),
                        Entity->OwnTrueColor(), Entity->OwnColorIndex());
  } else if (N > 0 && N < 256) {
    AddIndexColorOnce(N);
    SetIndexColor(Entity, N);
  }
}

void TVxDxfReadEntites::AddIndexColorOnce(int32_t N) {
  if (FIndexColorsAdded[static_cast<size_t>(N)]) return;
  if (TVxColors* Colors = GetDocument()->Colors()) Colors->AddIndexColor(static_cast<uint8_t>(N));
  FIndexColorsAdded.set(static_cast<size_t>(N));
}

void TVxDxfReadEntites::SetIndexColor(TVxEntity* Entity, int32_t N) {
  Entity->SetOwnColor(bkNone, ctIndexColor, PaletteColor(N), static_cast<uint8_t>(N));
}

bool TVxDxfReadEntites::ApplyLineWeightValue(TVxEntity* Entity, std::string_view Text) {
  if (Text.empty()) {
    Entity->SetLineWeight(static_cast<TVxLineWeight>(Reader()->Header()->LineWeight()));
    return true;
  }
  const int32_t W = DxfInt(Text, -100);
  for (int32_t S : StandardWeights)
    if (S == W) {
      Entity->SetLineWeight(static_cast<TVxLineWeight>(W));
      return true;
    }
  // A number past every line weight (-3 to 211): the entity keeps its
  // layer's (a text that is no number is counted where it is read).  The
  // group is taken: it is read and told once.
  if (W != -100 && (W < -3 || W > 211))
    Reader()->NoteLeftOut("{} 个图元的线宽超出范围，已按随层读入");
  return true;
}

bool TVxDxfReadEntites::ReadCommonGroup(TVxEntity* Entity, const TVxDxfRecord& Rec,
                                        TVxEntities*& Owner) {
  switch (Rec.Code) {
    case 5: return true;
    case 8: {
      std::string Buffer;
      ApplyLayerName(Entity, Reader()->TableName('L', Rec, Buffer));
      return true;
    }
    case 6: {
      std::string Buffer;
      ApplyLineTypeName(Entity, Reader()->TableName('T', Rec, Buffer));
      return true;
    }
    case 62: ApplyColorNumber(Entity, Rec.Value); return true;
    case 48: {
      const double S = Num(Rec.Value, 1.0);
      if (S > 0 && std::isfinite(S)) Entity->SetLineTypeScale(S);
      return true;
    }
    case 370: return ApplyLineWeightValue(Entity, Rec.Value);
    case 420: {
      const TColor Color = TrueColorFromDxf(DxfInt(Rec.Value, 1));
      Entity->SetOwnColor(bkNone, ctTrueColor, ColorToRGB(Color),
                          static_cast<uint8_t>(NearestIndexColor(Color, 1)));
      return true;
    }
    case 330:
      if (!FBlockMode) {
        if (Rec.Value != FLastOwnerHandle || FLastOwnerHandle.empty()) {
          FLastOwner = Reader()->GetEntitiesByHandle(Rec.Value);
          FLastOwnerHandle = Rec.Value;
        }
        Owner = FLastOwner;
      }
      return true;
    default: return false;
  }
}

bool TVxDxfReadEntites::ReadCommonText(TVxEntity* Entity, int32_t Code, std::string_view Text,
                                       TVxEntities*& Owner) {
  switch (Code) {
    case 5: return true;
    case 8:
      // The layer of the entity before, as LayerOfName finds it again.
      if (Text.empty() || !FLastLayer || Text != FLastLayerName ||
          Text.find('\\') != std::string_view::npos)
        return false;
      ApplyLayer(Entity, FLastLayer);
      return true;
    case 62: ApplyColorNumber(Entity, Text); return true;
    case 48: {
      const double S = DxfReal(Text, 1.0);
      if (S > 0 && std::isfinite(S)) Entity->SetLineTypeScale(S);
      return true;
    }
    case 370: return ApplyLineWeightValue(Entity, Text);
    case 420: {
      const TColor Color = TrueColorFromDxf(DxfInt(Text, 1));
      Entity->SetOwnColor(bkNone, ctTrueColor, ColorToRGB(Color),
                          static_cast<uint8_t>(NearestIndexColor(Color, 1)));
      return true;
    }
    case 330:
      // The owner of the entity before, found again.
      if (FBlockMode) return true;
      if (FLastOwnerHandle.empty() || Text != FLastOwnerHandle) return false;
      Owner = FLastOwner;
      return true;
    default: return false;
  }
}

void TVxDxfReadEntites::NoteSeeThrough() {
  Reader()->NoteUnused("{} 个图元的透明度未读入（本程序的图元没有透明度，按不透明显示）");
}

void TVxDxfReadEntites::NoteLost(const std::string& What) {
  if (GroupsLeft() > 0) Reader()->NoteLeftOut(What);
}

void TVxDxfReadEntites::NoteWithoutRadius() {
  // Its radius has been lost from the file: the circle or arc stands at
  // its centre, of no size, as one of radius 0 does.
  NoteLost("{} 个圆或圆弧没有半径（组 40），已按半径 0 读入");
}

void TVxDxfReadEntites::NoteMerged(std::string_view Kind) {
  // Of a dimension's block only the texts are read at first: it is told
  // when the block is read whole.
  if (FTextsOnly) return;
  DxfNoteMergedRecord(Reader(), (Kind.empty() ? FEntityName : std::string(Kind)) + " 图元");
}

void TVxDxfReadEntites::NoteXDataLeftOut() { Reader()->NoteUnused("{} 个图元的扩展数据未读入"); }

void TVxDxfReadEntites::NoteTilted() {
  Reader()->NoteUnused(
      "{} 个图元所在的平面是倾斜的（拉伸方向不是 +Z 或 -Z），已按 XY "
      "平面读入，位置和形状与原图不同");
}

void TVxDxfReadEntites::TakeNextNameAhead() { FNextNameAhead = Reader()->IsPlainText(FNextName); }

TVxEntities* TVxDxfReadEntites::PaperEntities() const {
  TVxLayouts* Layouts = GetDocument()->Layouts();
  if (!Layouts) return nullptr;
  for (int32_t I = 0; I < Layouts->Count(); ++I)
    if (TVxLayout* L = Layouts->GetItem(I); L && !L->ModelType())
      return dynamic_cast<TVxEntities*>(L->GetActiveEntities());
  return nullptr;
}

TVxEntities* TVxDxfReadEntites::AddToList(std::unique_ptr<TVxEntity> Entity, TVxEntities* Owner,
                                          TVxEntities* List) {
  TVxEntities* Target = Owner ? Owner : List;
  if (!Target) return nullptr;
  // What does not fit within the range of doubles has no place in the
  // drawing (no drawing file could hold it).
  if (!VxValuesFit(*Entity)) {
    Reader()->NoteLeftOut(VxDxfEntitiesPastRange);
    return nullptr;
  }
  bool Added = false;
  if (Target == List) {
    if (static_cast<size_t>(List->Count()) == List->Capacity() && !FBlockMode) MakeRoomAhead(List);
    Added = Target->Add(std::move(Entity));
  } else {
    // Lists other than the one being read are silenced for the one add.
    const bool WasSilent = Target->SilentAdd();
    Target->SetSilentAdd(true);
    Added = Target->Add(std::move(Entity));
    Target->SetSilentAdd(WasSilent);
  }
  if (Added) Reader()->CountEntityRead();
  return Added ? Target : nullptr;
}

void TVxDxfReadEntites::MakeRoomAhead(TVxEntities* List) {
  // A list that grows by doubling copies itself over and over and touches
  // about twice the memory it ends with.  Once it is full, the entities
  // still to come are guessed from the groups the entities so far took,
  // a tenth more; a low guess is guessed again when the room runs out.
  constexpr size_t FirstGuessAt = 4096;
  const auto Count = static_cast<size_t>(List->Count());
  if (Count < FirstGuessAt) return;
  const size_t Left = GroupsLeft();
  const size_t Used = FGroupsLeftAtStart - std::min(Left, FGroupsLeftAtStart);
  if (Used == 0) return;
  const double PerGroup = static_cast<double>(Count) / static_cast<double>(Used);
  // Every entity takes one group at least; the room grows by a quarter at
  // least, so that low guesses cost no more copies than doubling.
  auto More = static_cast<size_t>(PerGroup * static_cast<double>(Left) * 1.1);
  More = std::max(std::min(More, Left), Count / 4);
  const size_t Room = Count + More;
  if (Room > static_cast<size_t>(INT32_MAX)) return;
  List->Reserve(static_cast<int32_t>(More));
  if (TVxDocument* Doc = GetDocument(); Doc && List->IsDocRegister()) Doc->ReserveObjects(More);
}

namespace {

// The coordinates of the groups 10/20 to 13/23.
struct TPoints {
  TPoint2D P[4] = {};
  bool Take(const TVxDxfRecord& R) { return Take(R.Code, R.Value); }
  bool Take(int32_t Code, std::string_view Text) {
    if (Code >= 10 && Code <= 13)
      P[Code - 10].X = DxfReal(Text, 0);
    else if (Code >= 20 && Code <= 23)
      P[Code - 20].Y = DxfReal(Text, 0);
    else
      return false;
    return true;
  }
};

TPoint2D MirrorX(TPoint2D P, bool Mirrored) {
  if (Mirrored) P.X = -P.X;
  return P;
}

// The plan of a circle or circular arc (from A0 to A1 degrees about its
// centre, or Full) of the object plane of extrusion N, at an elevation:
// an ellipse, or a circle or arc when the plane leans too little to make
// it one.  False for a plane seen edge on.
struct TPlanOfArc {
  bool Round = false;  // a circle or arc: Arc; else Ellipse
  TArc2D Arc;
  TEllipse2D Ellipse;
};

// The plan of the curve Center + U cos t + V sin t, t from A0 to A1
// degrees (or Full), U and V the plans of two axes of the curve at right
// angles in its plane: its axes lie where the distance from the centre is
// greatest and least (t0 and t0 + 90 degrees).
bool PlanOfConjugate(const TPoint2D& Center, const TPoint2D& U, const TPoint2D& V, double A0,
                     double A1, bool Full, TPlanOfArc& Out) {
  const double UU = U.X * U.X + U.Y * U.Y, VV = V.X * V.X + V.Y * V.Y, UV = U.X * V.X + U.Y * V.Y;
  const double T0 = 0.5 * std::atan2(2 * UV, UU - VV);
  const double C0 = std::cos(T0), S0 = std::sin(T0);
  const TPoint2D Major{U.X * C0 + V.X * S0, U.Y * C0 + V.Y * S0};
  const TPoint2D Minor{V.X * C0 - U.X * S0, V.Y * C0 - U.Y * S0};
  const double RX = std::hypot(Major.X, Major.Y), RY = std::hypot(Minor.X, Minor.Y);
  if (!(RY > 1e-9 * RX) || !std::isfinite(RX) || !std::isfinite(Center.X) ||
      !std::isfinite(Center.Y))
    return false;
  const double Rotation = std::atan2(Major.Y, Major.X) * 180.0 / M_PI;
  const double T0Deg = T0 * 180.0 / M_PI;
  // Seen from below the plane the angles run the other way round.
  const bool Turned = Major.X * Minor.Y - Major.Y * Minor.X < 0;
  double Start = Turned ? T0Deg - A1 : A0 - T0Deg;
  double End = Turned ? T0Deg - A0 : A1 - T0Deg;
  if (Full) {
    Start = 0;
    End = 360;
  }
  Out.Round = RY >= RX * (1 - 1e-9);
  if (Out.Round)
    Out.Arc = TArc2D{Center, RX, Normal360(Rotation + Start), Normal360(Rotation + End)};
  Out.Ellipse.Center = Center;
  Out.Ellipse.RadiusX = RX;
  Out.Ellipse.RadiusY = RY;
  Out.Ellipse.Rotation = Normal360(Rotation);
  Out.Ellipse.StartAngle = Full ? 0 : Normal360(Start);
  Out.Ellipse.EndAngle = Full ? 360 : Normal360(End);
  return true;
}

bool PlanOfArc(const double (&N)[3], const TPoint2D& C, double Elevation, double R, double A0,
               double A1, bool Full, TPlanOfArc& Out) {
  double X[3], Y[3], Z[3];
  ObjectAxes(N, X, Y, Z);
  const TPoint2D Center{C.X * X[0] + C.Y * Y[0] + Elevation * Z[0],
                        C.X * X[1] + C.Y * Y[1] + Elevation * Z[1]};
  // t is the angle in the object plane from its X axis.
  return PlanOfConjugate(Center, TPoint2D{R * X[0], R * X[1]}, TPoint2D{R * Y[0], R * Y[1]}, A0, A1,
                         Full, Out);
}

}  // namespace

std::unique_ptr<TVxEntity> TVxDxfReadEntites::PlanOfArcEntity(const TVxEntity& Entity,
                                                              const double (&N)[3],
                                                              const TPoint2D& Center,
                                                              double Elevation, double Radius,
                                                              double A0, double A1, bool Full) {
  TPlanOfArc Plan;
  if (!(Radius > 0) || !PlanOfArc(N, Center, Elevation, Radius, A0, A1, Full, Plan)) return nullptr;
  std::unique_ptr<TVxEntity> Made;
  if (Plan.Round && Full)
    Made = std::make_unique<TVxCircle>();
  else if (Plan.Round)
    Made = std::make_unique<TVxArc>();
  else
    Made = std::make_unique<TVxEllipse>();
  Made->BeginUpdate();
  Made->InitWithDocument(GetDocument(), true);
  {
    TVxObject::TLooseScope Loose(Made.get());
    // The layer, colour, line type and weight of the entity read.
    Made->CopyFrom(&Entity);
    if (auto* C = dynamic_cast<TVxCircle*>(Made.get()))
      C->SetXData(TCircle2D{Plan.Arc.Center, Plan.Arc.Radius});
    else if (auto* A = dynamic_cast<TVxArc*>(Made.get()))
      A->SetXData(Plan.Arc);
    else if (auto* E = dynamic_cast<TVxEllipse*>(Made.get()))
      E->SetXData(Plan.Ellipse);
    Made->EndUpdate();
  }
  return Made;
}

std::unique_ptr<TVxEntity> TVxDxfReadEntites::PlanOfEllipseEntity(
    const TVxEntity& Entity, const double (&N)[3], const double (&Center)[3],
    const double (&Major)[3], double Ratio, double A0, double A1, bool Full) {
  // The minor axis is the major axis turned a right angle about the
  // extrusion, times the ratio: the ellipse runs round Center + Major cos t
  // + Minor sin t, t its parameter.
  const double L = std::hypot(N[0], N[1], N[2]);
  if (!(Ratio > 0) || !std::isfinite(Ratio) || !(L > 0) || !std::isfinite(L)) return nullptr;
  const double Z[3] = {N[0] / L, N[1] / L, N[2] / L};
  const TPoint2D U{Major[0], Major[1]};
  const TPoint2D V{Ratio * (Z[1] * Major[2] - Z[2] * Major[1]),
                   Ratio * (Z[2] * Major[0] - Z[0] * Major[2])};
  TPlanOfArc Plan;
  if (!PlanOfConjugate(TPoint2D{Center[0], Center[1]}, U, V, A0, A1, Full, Plan)) return nullptr;
  auto Made = std::make_unique<TVxEllipse>();
  Made->BeginUpdate();
  Made->InitWithDocument(GetDocument(), true);
  {
    TVxObject::TLooseScope Loose(Made.get());
    Made->CopyFrom(&Entity);
    Made->SetXData(Plan.Ellipse);
    Made->EndUpdate();
  }
  return Made;
}

void TVxDxfReadEntites::NoteBadExtrusion() {
  Reader()->NoteUnused(
      "{} 个图元的拉伸方向无效（为零、非数或无穷大），已按 +Z 读入，位置和形状可能与原图不同");
}

void TVxDxfReadEntites::NotePlan() {
  Reader()->NoteUnused(
      "{} 个图元所在的平面是倾斜的（拉伸方向不是 +Z 或 -Z），已改为它在 XY "
      "平面上的投影（圆和圆弧成为椭圆或椭圆弧）");
}

void TVxDxfReadEntites::ReadLine(TVxEntities* List) {
  TPoints Pts;
  // Groups other than the points are passed over.
  const auto Take = [&](int32_t Code, std::string_view Text) {
    Pts.Take(Code, Text);
    return true;
  };
  ReadEntity<TVxLine>(
      List, [&](const TVxDxfRecord& R) { Pts.Take(R); },
      [&](TVxLine& E, bool) {
        // A line's points are world points whatever its extrusion; they are
        // taken as they stand, however near the origin.
        E.SetXData(TSegment2D{Pts.P[0], Pts.P[1]});
        return true;
      },
      Take);
  // Nothing is read after the entity's groups.
  TakeNextNameAhead();
}

void TVxDxfReadEntites::ReadRay(TVxEntities* List) {
  TPoints Pts;
  ReadEntity<TVxRay>(
      List, [&](const TVxDxfRecord& R) { Pts.Take(R); },
      [&](TVxRay& E, bool) {
        // The file gives a direction: the second point lies along it where
        // its difference from the base is the direction exactly (far out,
        // base plus direction would round it away), so that it is written
        // back as the file gave it.
        E.SetPoint(0, Pts.P[0]);
        E.SetPoint(1, TVxUnboundedLine::ExactPointAlong(Pts.P[0], Pts.P[1]));
        return true;
      });
}

void TVxDxfReadEntites::ReadXLine(TVxEntities* List) {
  TPoints Pts;
  ReadEntity<TVxXLine>(
      List, [&](const TVxDxfRecord& R) { Pts.Take(R); },
      [&](TVxXLine& E, bool) {
        // The file gives a direction: the second point lies along it where
        // its difference from the base is the direction exactly (far out,
        // base plus direction would round it away), so that it is written
        // back as the file gave it.
        E.SetPoint(0, Pts.P[0]);
        E.SetPoint(1, TVxUnboundedLine::ExactPointAlong(Pts.P[0], Pts.P[1]));
        return true;
      });
}

void TVxDxfReadEntites::ReadCircle(TVxEntities* List) {
  TPoints Pts;
  double Radius = 0, Elevation = 0;
  bool HasRadius = false;
  FObjectPlane = true;
  FPlanOf = [&](const TVxEntity& E, const double(&N)[3]) {
    return PlanOfArcEntity(E, N, Pts.P[0], Elevation, Radius, 0, 360, true);
  };
  ReadEntity<TVxCircle>(
      List,
      [&](const TVxDxfRecord& R) {
        if (R.Code == 40) {
          Radius = Num(R.Value);
          HasRadius = true;
        } else if (R.Code == 30)
          Elevation = Num(R.Value);
        else
          Pts.Take(R);
      },
      [&](TVxCircle& E, bool Mirrored) {
        if (!HasRadius) NoteWithoutRadius();
        // Centre and radius as they stand, however small.
        const TPoint2D Center = MirrorX(Pts.P[0], Mirrored);
        if (Radius > 0 && std::isfinite(Radius))
          E.SetXData(TCircle2D{Center, Radius});
        else
          E.SetCenter(Center);
        return true;
      });
  // Nothing is read after the entity's groups.
  TakeNextNameAhead();
}

void TVxDxfReadEntites::ReadArc(TVxEntities* List) {
  TPoints Pts;
  double Radius = 0, Start = 0, End = 0, Elevation = 0;
  bool HasRadius = false;
  // The angles as the file gives them (the arc's own are turned for a
  // plane seen from below).
  double FileStart = 0, FileEnd = 0;
  FObjectPlane = true;
  FPlanOf = [&](const TVxEntity& E, const double(&N)[3]) {
    return PlanOfArcEntity(E, N, Pts.P[0], Elevation, Radius, FileStart, FileEnd, false);
  };
  ReadEntity<TVxArc>(
      List,
      [&](const TVxDxfRecord& R) {
        if (R.Code == 30)
          Elevation = Num(R.Value);
        else if (R.Code == 40) {
          Radius = Num(R.Value);
          HasRadius = true;
        } else if (R.Code == 50)
          Start = Num(R.Value);
        else if (R.Code == 51)
          End = Num(R.Value);
        else
          Pts.Take(R);
      },
      [&](TVxArc& E, bool Mirrored) {
        if (!HasRadius) NoteWithoutRadius();
        FileStart = Start;
        FileEnd = End;
        if (Mirrored) {
          // Seen from below the arc runs the other way round.
          const double S = Start;
          Start = 180.0 - End;
          End = 180.0 - S;
        }
        E.SetArcAngle(0, Normal360(Start));
        E.SetArcAngle(1, Normal360(End));
        // Centre and radius as they stand, however small.
        TArc2D A = E.Arc();
        A.Center = MirrorX(Pts.P[0], Mirrored);
        if (Radius > 0 && std::isfinite(Radius)) A.Radius = Radius;
        E.SetXData(A);
        return true;
      });
  // Nothing is read after the entity's groups.
  TakeNextNameAhead();
}

void TVxDxfReadEntites::ReadEllipse(TVxEntities* List) {
  TPoints Pts;
  double Ratio = 1.0, Start = 0, End = 2 * M_PI;
  // The heights of the centre and of the major axis's end (world values).
  double CenterZ = 0, MajorZ = 0;
  // The axes are world vectors, the ratio and the parameters are of the
  // ellipse's plane: on a tilted plane it comes in as its plan.
  FObjectPlane = true;
  FPlanOf = [&](const TVxEntity& E, const double(&N)[3]) -> std::unique_ptr<TVxEntity> {
    const double S = Start * 180.0 / M_PI, T = End * 180.0 / M_PI;
    if (!std::isfinite(S) || !std::isfinite(T)) return nullptr;
    const bool Full = std::fabs(std::remainder(End - Start, 2 * M_PI)) < 1e-12;
    const double Center[3] = {Pts.P[0].X, Pts.P[0].Y, CenterZ};
    const double Major[3] = {Pts.P[1].X, Pts.P[1].Y, MajorZ};
    return PlanOfEllipseEntity(E, N, Center, Major, Ratio, S, T, Full);
  };
  ReadEntity<TVxEllipse>(
      List,
      [&](const TVxDxfRecord& R) {
        if (R.Code == 30)
          CenterZ = Num(R.Value);
        else if (R.Code == 31)
          MajorZ = Num(R.Value);
        else if (R.Code == 40)
          Ratio = Num(R.Value, 1.0);
        else if (R.Code == 41)
          Start = Num(R.Value, 0);
        else if (R.Code == 42)
          End = Num(R.Value, 2 * M_PI);
        else
          Pts.Take(R);
      },
      [&](TVxEllipse& E, bool Mirrored) {
        // Centre and axis are world values; seen from below the parameters
        // run the other way round.
        const TPoint2D Axis = Pts.P[1];
        const double Major = std::hypot(Axis.X, Axis.Y);
        // A minor axis (the major times the ratio) past the range of
        // doubles has no place in the drawing.
        if (Major > 0 && std::isfinite(Major) && Ratio > 0 && std::isfinite(Ratio) &&
            !std::isfinite(Major * Ratio)) {
          Reader()->NoteLeftOut("{} 个椭圆的短轴（长轴乘以比例）超出数值范围，未读入");
          return false;
        }
        E.SetCenter(Pts.P[0]);
        if (Major > 0 && std::isfinite(Major)) {
          E.SetAxisRadius(0, Major);
          if (Ratio > 0 && std::isfinite(Ratio)) E.SetAxisRadius(1, Major * Ratio);
        }
        E.SetRotation(Normal360(std::atan2(Axis.Y, Axis.X) * 180.0 / M_PI));
        double S = Start * 180.0 / M_PI, T = End * 180.0 / M_PI;
        if (Mirrored) {
          const double Old = S;
          S = -T;
          T = -Old;
        }
        E.SetArcAngle(0, std::isfinite(S) ? S : 0);
        E.SetArcAngle(1, std::isfinite(T) ? T : 360);
        // The centre as it stands, however near the origin.
        TEllipse2D Whole = E.Ellipse();
        if (Whole.Center.X != Pts.P[0].X || Whole.Center.Y != Pts.P[0].Y) {
          Whole.Center = Pts.P[0];
          E.SetXData(Whole);
        }
        return true;
      });
  // Nothing is read after the entity's groups.
  TakeNextNameAhead();
}

void TVxDxfReadEntites::ReadPoint(TVxEntities* List) {
  TPoints Pts;
  ReadEntity<TVxPoint>(
      List, [&](const TVxDxfRecord& R) { Pts.Take(R); },
      [&](TVxPoint& E, bool) {
        E.SetPosition(Pts.P[0]);
        if (E.Layer() && vxtext::Upper(E.Layer()->Name()) == "DEFPOINTS") return false;
        // A point's bounds reach the size of the drawing's point style (which
        // it takes once in the drawing) from it: one far out whose bounds
        // pass the range of doubles is left out, as the point command
        // refuses it (no drawing file could hold the drawing's extents).
        const TVxPointStyle* Style = GetDocument() ? GetDocument()->PointStyle() : nullptr;
        if (!VxCircleFits(E.Position(), Style ? Style->Size() : E.Size())) {
          Reader()->NoteLeftOut("{} 个点（位置加上点的大小）超出数值范围，未读入");
          return false;
        }
        return true;
      });
}

bool TVxDxfReadEntites::ReadSolid(TVxEntities* List) {
  TPoints Pts;
  FObjectPlane = true;
  return ReadEntity<TVxSolid>(
             List, [&](const TVxDxfRecord& R) { Pts.Take(R); },
             [&](TVxSolid& E, bool Mirrored) {
               for (int32_t I = 0; I < 4; ++I) E.SetCorner(I, MirrorX(Pts.P[I], Mirrored));
               return true;
             }) != nullptr;
}

void TVxDxfReadEntites::ReadTrace(TVxEntities* List) {
  // A trace is a solid of the older kind: same corners, same fill.
  if (ReadSolid(List)) Reader()->NoteUnused("{} 个 TRACE 图元已作为二维填充（SOLID）读入");
}

void TVxDxfReadEntites::ReadInsert(TVxEntities* List) {
  TPoints Pts;
  std::string Name, Key;
  double ScaleX = 1.0, ScaleY = 1.0, Rotation = 0;
  // A MINSERT: the columns and rows of its grid and their spacing.
  int32_t Columns = 1, Rows = 1;
  double ColumnSpacing = 0, RowSpacing = 0;
  bool Pending = false, Flipped = false;
  TVxInsert* Added = nullptr;
  FObjectPlane = true;
  TVxEntities* Where = ReadEntity<TVxInsert>(
      List,
      [&](const TVxDxfRecord& R) {
        switch (R.Code) {
          case 2:
            Name = Reader()->BlockName(R);
            Key = TVxDxfReader::NameKey(R);
            break;
          case 41: ScaleX = Num(R.Value, 1.0); break;
          case 42: ScaleY = Num(R.Value, 1.0); break;
          case 50: Rotation = Num(R.Value); break;
          case 70: Columns = DxfInt(R.Value, 1); break;
          case 71: Rows = DxfInt(R.Value, 1); break;
          case 44: ColumnSpacing = Num(R.Value); break;
          case 45: RowSpacing = Num(R.Value); break;
          default: Pts.Take(R); break;
        }
      },
      [&](TVxInsert& E, bool Mirrored) {
        // An empty name names no block.
        if (vxtext::Trim(Name).empty()) {
          Reader()->NoteUnused("{} 个块插入没有块名，未读入");
          return false;
        }
        // A block the file defines later is given after the blocks are
        // read.  What the insert makes is counted once the file is read
        // (TVxDxfReader::CutInsertsAtAllowance).
        TVxBlock* Block = BlockOfName(Name);
        Pending = !Block;
        Flipped = Mirrored;
        if (!std::isfinite(Rotation)) Rotation = 0;
        const double OwnRotation = Rotation;
        if (Mirrored) {
          ScaleX = -ScaleX;
          Rotation = -Rotation;
        }
        E.SetPosition(MirrorX(Pts.P[0], Mirrored));
        E.SetScaleX(ScaleX);
        E.SetScaleY(ScaleY);
        E.SetRotation(Rotation);
        if (Block) E.SetBlock(Block);
        Added = &E;
        Rotation = OwnRotation;
        return true;
      });
  // The other cells of a MINSERT's grid: one insert each, offset along the
  // insert's own (turned, not scaled) axes.  A spacing of 0 puts every
  // copy of that direction on the first, so only one is made.
  if (Columns < 1 || ColumnSpacing == 0) Columns = 1;
  if (Rows < 1 || RowSpacing == 0) Rows = 1;
  // An insert of the address of one gone before is another insert.
  if (Added) Reader()->ForgetGrid(Added);
  if (!Where || !Added) return;
  if (Pending) Reader()->AddPendingInsert(Added, Where, Name, Key);
  if (Columns == 1 && Rows == 1) return;
  // As many copies as an array may make.
  constexpr int64_t MaxCells = 100000;
  const int64_t Cells = static_cast<int64_t>(Columns) * Rows;
  // The cells past them are left out: the drawing is read in part.
  if (Cells > MaxCells)
    Reader()->NoteLeftOut("{} 个多重插入块\"" + Name + "\"有 " + std::to_string(Cells) +
                          " 个阵列单元，只读入了前 " + std::to_string(MaxCells) + " 个");
  // The cells are made once the file is read and their block is known and
  // counted: the first insert stands for the grid till then.
  TVxDxfReader::TGrid Grid;
  Grid.List = Where;
  Grid.Columns = Columns;
  Grid.Rows = Rows;
  Grid.Cells = std::min(Cells, MaxCells);
  Grid.ColumnSpacing = ColumnSpacing;
  Grid.RowSpacing = RowSpacing;
  Grid.Rotation = Rotation;
  Grid.Flipped = Flipped;
  Reader()->AddGrid(Added, Grid);
}
