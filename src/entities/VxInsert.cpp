#include "VxInsert.h"

#include <cmath>

#include "VxHeldValues.h"
#include "VxStrings.h"
#include "VxDocument.h"
#include "VxError.h"
#include "VxLine.h"
#include "geometry/VxGeo2D.h"
#include "tables/VxColors.h"
#include "util/VxGeoText.h"
#include "util/VxNumbers.h"
#include "util/VxSameValue.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

namespace {

constexpr double Eps = 1e-8;

// A value of the file as it stands, an infinite one or no number included
// ("INF", "NAN"): an insert holding one does not fit (VxValuesFit) and is
// left out of the drawing, counted, instead of coming in at 0.  0 when the
// attribute is missing or holds no number.
double RealAttr(const TVxXmlNode* Node, const char* Name) {
  if (!Node || !Node->HasAttribute(Name)) return 0;
  TDoubleDynArray One;
  if (StrToDoubleArray(Node->GetAttribute(Name), One) && One.size() == 1) return One[0];
  // A number past the range ("1E999") leaves the insert out.
  VxTextPastRange(Node, Node->GetAttribute(Name));
  return 0;
}

}  // namespace

TVxInsert::TVxInsert() : FEntities(std::make_unique<TVxEntities>()) { FEntities->SetOwner(this); }

TVxInsert::~TVxInsert() {
  if (FCopiesDeferred) TVxPieceBudget::Withdraw(this);
}

// ---------------------------------------------------------------------------
// Writers

template <class F>
void TVxInsert::Change(const char* Name, F&& Store) {
  if (!BeforeModify(Name)) return;
  Store();
  Update();
  AfterModify(Name);
}

void TVxInsert::SetBlock(TVxBlock* Value) {
  if (Value == FBlock) return;
  Change("Block", [&] {
    FBlock = Value;
    FPendingBlock.clear();
  });
}

void TVxInsert::SetScaleX(double Value) {
  if (IsSameValue(Value, FScaleX) || !std::isfinite(Value)) return;
  Change("ScaleX", [&] { FScaleX = Value; });
}

void TVxInsert::SetScaleY(double Value) {
  if (IsSameValue(Value, FScaleY) || !std::isfinite(Value)) return;
  Change("ScaleY", [&] { FScaleY = Value; });
}

void TVxInsert::SetRotation(double Value) {
  if (IsSameValue(Value, FRotation) || !std::isfinite(Value)) return;
  Change("Rotation", [&] { FRotation = Value; });
}

void TVxInsert::SetPosition(const TPoint2D& P) {
  if (IsSamePoint(P, FPosition)) return;
  Change("Position", [&] { FPosition = P; });
}

void TVxInsert::SetPositionX(double Value) {
  const TPoint2D P{Value, FPosition.Y};
  if (IsSamePoint(P, FPosition)) return;
  Change("PositionX", [&] { FPosition = P; });
}

void TVxInsert::SetPositionY(double Value) {
  const TPoint2D P{FPosition.X, Value};
  if (IsSamePoint(P, FPosition)) return;
  Change("PositionY", [&] { FPosition = P; });
}

// ---------------------------------------------------------------------------
// Copies

std::vector<TVxObject*> TVxInsert::GetSubEntityList() const {
  std::vector<TVxObject*> List;
  List.reserve(static_cast<size_t>(FEntities->Count()));
  for (TVxEntity* E : FEntities->Items()) List.push_back(E);
  return List;
}

void TVxInsert::Explode(std::vector<std::unique_ptr<TVxEntity>>& Objects) const {
  Objects.clear();
  if (FEntities->Count() == 0) const_cast<TVxInsert*>(this)->Update();
  for (TVxEntity* E : FEntities->Items())
    if (std::unique_ptr<TVxEntity> C = E ? E->Clone() : nullptr) Objects.push_back(std::move(C));
}

void TVxInsert::UpdateBoundsFromCopies() {
  // The bounds are the copies' own: a margin of pixels would make them
  // depend on the view they were last regenerated in, and the drawing's
  // extents with them (an open's zoom would fit the view the file held, and
  // each save and open would store another view).  Repaints and picks add
  // their own pixels.
  SetBounds(FEntities->Count() == 0 ? TRect2D{0, 0, 0, 0} : FEntities->GetExtents());
}

bool TVxInsert::DoUpdate(IVxAxes* Axes) {
  if (!Axes) return false;
  const TRect2D Old = Bounds();
  // A block freed under the insert leaves it blockless with its copies.
  if (FBlock && !TVxBlock::IsAlive(FBlock)) FBlock = nullptr;
  // A read that counts its pieces first makes the copies when it ends.
  const bool Regenerates = FBlock && !FRegenerating;
  if (TVxPieceBudget* Budget = Regenerates ? TVxPieceBudget::Current() : nullptr;
      Budget && Budget->DefersCopies()) {
    Budget->DeferCopies(this);
    FCopiesDeferred = true;
  } else if (Regenerates) {
    FCopiesDeferred = false;
    FRegenerating = true;
    struct TDone {
      bool& Flag;
      ~TDone() { Flag = false; }
    } Done{FRegenerating};
    FEntities->Clear();
    std::vector<std::unique_ptr<TVxEntity>> Pieces;
    FBlock->GetTransformedEntities(FPosition, Pieces, FScaleX, FScaleY, FRotation);
    const bool Selected = GetFlag(efSelected);
    FEntities->Reserve(static_cast<int32_t>(Pieces.size()));
    for (auto& Piece : Pieces) {
      if (!Piece) continue;
      Piece->SetFlag(efSelected, Selected);
      FEntities->Add(std::move(Piece));
    }
  }
  // Copies made or read where no view was at hand (while the layouts of a
  // drawing are read) have no bounds yet: they take this view's.
  for (TVxEntity* E : FEntities->Items()) {
    const TRect2D& B = E->Bounds();
    if (B.X2 < B.X1 || B.Y2 < B.Y1) E->Update(Axes);
  }
  UpdateBoundsFromCopies();
  InvalidateWorldRect(UnionRects(Old, Bounds()), Axes);
  return FEntities->Count() > 0;
}

bool TVxInsert::FollowView(IVxAxes* Axes, bool FinerOnly) {
  bool Any = false;
  for (TVxEntity* E : FEntities->Items())
    if (E && E->FollowView(Axes, FinerOnly)) Any = true;
  return Any;
}

void TVxInsert::FlagChanged(int32_t Index) {
  TVxEntity::FlagChanged(Index);
  // Index 0 regenerates through the base's SetFlag.
  if (Index == efSelected) {
    const bool Selected = GetFlag(efSelected);
    for (TVxEntity* E : FEntities->Items()) E->SetFlag(efSelected, Selected);
  }
}

bool TVxInsert::DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) {
  for (TVxEntity* E : FEntities->Items()) E->Draw(Canvas, Axes, Scale, Flags);
  return true;
}

// ---------------------------------------------------------------------------
// Grips, snap points, picking

void TVxInsert::GetGripPoints(TVxGripPointArray& Grips) const {
  Grips.clear();
  Grips.push_back(TVxGripPoint{const_cast<TVxInsert*>(this), gkPoint, 0, FPosition, 0});
}

void TVxInsert::GetOSnapPoints(TVxOSnapPointArray& Points) const {
  Points.clear();
  Points.push_back(TVxOSnapPoint{const_cast<TVxInsert*>(this), 8, FPosition, -1});
}

bool TVxInsert::MoveGripPoint(const TVxGripPoint& Grip) {
  if (Grip.Kind != gkPoint || Grip.Index != 0) return false;
  return MoveFromTo(FPosition, Grip.Point);
}

bool TVxInsert::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this)) return false;
  for (TVxEntity* E : FEntities->Items())
    if (E->HitTest(Point)) return true;
  return false;
}

bool TVxInsert::HitTestRect(const TRect2D& Rect, bool Crossing) const {
  if (!IsEntitySelectable(this)) return false;
  for (TVxEntity* E : FEntities->Items())
    if (E->HitTestRect(Rect, Crossing)) return true;
  return false;
}

void TVxInsert::Intersect(const TVxEntity* Other, TPoint2DArray& Points) const {
  Points.clear();
  if (!Other || Other == this) return;
  TPoint2DArray Part;
  for (TVxEntity* E : FEntities->Items()) {
    E->Intersect(Other, Part);
    Points.insert(Points.end(), Part.begin(), Part.end());
  }
}

void TVxInsert::GetIntersectGeometry(TVxEntityGeometry& Geometry) const {
  Geometry.Kind = egChildren;
  Geometry.Children = FEntities->Items();
}

void TVxInsert::GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const {
  Points.clear();
  TPoint2DArray Part;
  for (TVxEntity* E : FEntities->Items()) {
    E->GetPerpendicularPoints(Point, Part);
    Points.insert(Points.end(), Part.begin(), Part.end());
  }
}

// ---------------------------------------------------------------------------
// Edits

bool TVxInsert::CanEdit(TVxEdit Edit) const {
  return Edit == TVxEdit::Move || Edit == TVxEdit::Mirror || Edit == TVxEdit::Rotate ||
         Edit == TVxEdit::Scale;
}

void TVxInsert::DoMove(double DX, double DY) {
  FPosition = MovePoint(FPosition, DX, DY);
  if (!Block())
    for (TVxEntity* E : FEntities->Items()) E->Move(DX, DY);
}

void TVxInsert::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  const TLine2D Line{P1, P2};
  if (Block()) {
    const TPoint2D X = ShiftPoint(FPosition, FRotation, 100);
    const TPoint2D PM = MirrorPoint(Line, FPosition);
    const TPoint2D XM = MirrorPoint(Line, X);
    const double A = GetAngle(P1, P2, Eps);
    if ((A > 45 && A < 135) || (A > 225 && A < 315)) {
      FRotation = GetAngle(XM, PM, Eps);
      FScaleX = -FScaleX;
    } else {
      FScaleY = -FScaleY;
      FRotation = GetAngle(PM, XM, Eps);
    }
  } else {
    for (TVxEntity* E : FEntities->Items()) E->Mirror(P1, P2);
  }
  FPosition = MirrorPoint(Line, FPosition);
}

void TVxInsert::DoRotate(const TPoint2D& Base, double Angle) {
  if (!Block())
    for (TVxEntity* E : FEntities->Items()) E->Rotate(Base, Angle);
  FPosition = RotatePoint(Base, FPosition, Angle);
  FRotation = FixAngle(FRotation + Angle);
}

void TVxInsert::DoScale(const TPoint2D& Base, double Factor) {
  if (!Block())
    for (TVxEntity* E : FEntities->Items()) E->Scale(Base, Factor);
  FScaleX *= Factor;
  FScaleY *= Factor;
  FPosition = ScalePoint(Base, FPosition, Factor, Factor);
}

void TVxInsert::DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities,
                          double SX, double SY) const {
  auto Copy = std::make_unique<TVxInsert>();
  Copy->BeginUpdate();
  Copy->Assign(this);
  if (!IsSameValue(SX, 1) || !IsSameValue(SY, 1)) {
    Copy->FScaleX = FScaleX * SX;
    Copy->FScaleY = FScaleY * SY;
    Copy->FPosition = ScalePoint(Base, FPosition, SX, SY);
    if (!Block()) {
      std::vector<std::unique_ptr<TVxEntity>> Scaled;
      Copy->FEntities->Clear();
      for (TVxEntity* E : FEntities->Items()) {
        E->ScaleXY(Base, Scaled, SX, SY);
        for (auto& S : Scaled) Copy->FEntities->AppendQuiet(std::move(S));
      }
    }
  }
  Copy->EndUpdate();
  Entities.push_back(std::move(Copy));
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxInsert::Sample(TVxDocument* Document) {
  TVxBlocks* Blocks = Document ? Document->Blocks() : nullptr;
  TVxBlock* Block = Blocks ? Blocks->FindByName("SampleBlock") : nullptr;
  if (Blocks && !Block) {
    auto New = std::make_unique<TVxBlock>();
    New->SetName("SampleBlock");
    New->SetOrigin(TPoint2D{1, 0});
    Block = New.get();
    if (!Blocks->Add(New)) return nullptr;
    for (const TSegment2D& S : {TSegment2D{{0, 0}, {4, 0}}, TSegment2D{{4, 0}, {2, 3}}}) {
      auto Line = CreateEntity<TVxLine>(Document, false);
      Line->SetXData(S);
      Block->Entities()->Add(std::move(Line));
    }
  }
  auto Insert = CreateEntity<TVxInsert>(Document, false);
  Insert->BeginUpdate();
  Insert->SetBlock(Block);
  Insert->SetPosition(TPoint2D{3, 4});
  Insert->SetScaleX(2);
  Insert->SetScaleY(1.5);
  Insert->SetRotation(30);
  Insert->EndUpdate();
  return Insert;
}

void TVxInsert::DocumentChanged(TVxDocument* ADocument, bool ARegister) {
  // The copies are never registered on their own.
  FEntities->SetDocument(ADocument, false);
  TVxEntity::DocumentChanged(ADocument, ARegister);
}

void TVxInsert::CopyFrom(const TVxObject* Source) {
  TVxEntity::CopyFrom(Source);
  auto* S = dynamic_cast<const TVxInsert*>(Source);
  if (!S || S == this) return;
  FBlock = S->Block();
  FPendingBlock = S->FPendingBlock;
  FScaleX = S->FScaleX;
  FScaleY = S->FScaleY;
  FRotation = S->FRotation;
  FPosition = S->FPosition;
  if (S->FEntities->Count() == 0)
    FEntities->Clear();
  else
    FEntities->Assign(S->FEntities.get());
  Update();
}

void TVxInsert::SaveToStream(TStream& Stream) const {
  TVxEntity::SaveToStream(Stream);
  // A name not resolved yet is kept, so that the link is not lost.
  StreamWriteString(Stream, Block() ? Block()->Name() : FPendingBlock);
  StreamWriteDouble(Stream, FScaleX);
  StreamWriteDouble(Stream, FScaleY);
  StreamWriteDouble(Stream, FRotation);
  StreamWriteDouble(Stream, FPosition.X);
  StreamWriteDouble(Stream, FPosition.Y);
  FEntities->SaveToStream(Stream);
}

void TVxInsert::LoadFromStream(TStream& Stream) {
  TVxEntity::LoadFromStream(Stream);
  const std::string Name = StreamReadString(Stream);
  FScaleX = StreamReadDouble(Stream);
  FScaleY = StreamReadDouble(Stream);
  FRotation = StreamReadDouble(Stream);
  FPosition.X = StreamReadDouble(Stream);
  FPosition.Y = StreamReadDouble(Stream);
  LinkBlock(Name);
  FEntities->LoadFromStream(Stream);
  ChargeBlock();
  // The stored copies stand until the next regeneration.
  UpdateBoundsFromCopies();
}

void TVxInsert::LinkBlock(const std::string& Name) {
  FBlock = nullptr;
  FPendingBlock.clear();
  TVxDocument* Doc = GetDocument();
  if (vxtext::Trim(Name).empty()) return;
  // The copies of an insert are flattened: an insert among them names a
  // block only in a damaged file, and never follows it.
  const TVxObject* List = Owner();
  const bool AmongCopies = List && dynamic_cast<const TVxInsert*>(List->Owner());
  if (Doc && !AmongCopies)
    if (TVxBlocks* Blocks = Doc->Blocks()) FBlock = Blocks->FindByName(Name);
  if (!FBlock) FPendingBlock = Name;
}

void TVxInsert::ChargeBlock() {
  // Counted before the insert first regenerates, once the copies it stored
  // are read (the read's budget counts those as the file's own pieces).
  if (TVxPieceBudget* Budget = FBlock ? TVxPieceBudget::Current() : nullptr)
    Budget->ChargeInsert(FBlock, FScaleX, FScaleY);
}

void TVxInsert::ResolveBlock(const TVxBlocks* Blocks) {
  if (FPendingBlock.empty() || !Blocks) return;
  if (!Block()) FBlock = Blocks->FindByName(FPendingBlock);
  FPendingBlock.clear();
}

void TVxInsert::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxEntity::SaveToXml(Node, Name);
  Node->SetAttribute("ScaleX", RealToText(FScaleX));
  Node->SetAttribute("ScaleY", RealToText(FScaleY));
  Node->SetAttribute("Rotation", RealToText(FRotation));
  Node->SetAttribute("Position", Point2DToStr(FPosition));
  // The block is found again by name; a file without the attribute reads
  // as a blockless insert with its copies.
  const std::string BlockName = Block() ? Block()->Name() : FPendingBlock;
  if (!BlockName.empty()) Node->SetAttribute("Block", BlockName);
  FEntities->SaveToXml(Node->AddChild(), "Entities");
}

void TVxInsert::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxEntity::LoadFromXml(Node);
  FScaleX = RealAttr(Node, "ScaleX");
  FScaleY = RealAttr(Node, "ScaleY");
  FRotation = RealAttr(Node, "Rotation");
  FPosition = TPoint2D{0, 0};
  if (Node->HasAttribute("Position")) FPosition = StrToPoint2D(Node->GetAttribute("Position"));
  LinkBlock(Node->GetAttribute("Block"));
  FEntities->Clear();
  if (TVxXmlNode* Child = Node->GetChildByName("Entities")) FEntities->LoadFromXml(Child);
  ChargeBlock();
  UpdateBoundsFromCopies();
}
