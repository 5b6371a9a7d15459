#include "VxBlocks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <unordered_set>

#include "VxHeldValues.h"
#include "VxCCP.h"
#include "VxStrings.h"
#include "VxError.h"
#include "VxLayout.h"
#include "VxMemoryRoom.h"
#include "VxNumbers.h"
#include "VxProgramFolder.h"
#include "VxStreams.h"
#include "VxXml.h"
#include "tables/VxColors.h"
#include "util/VxGeoText.h"

namespace {

constexpr double Eps = 1e-8;

// Pieces one transformation may make at most (VxTransformPieceLimit).
std::atomic<int64_t> MaxTransformPieces{VxMaxTransformPieces};

// The nesting of block transformations on this thread, and the pieces made
// since the outermost one began.
thread_local int32_t TransformNesting = 0;
thread_local int64_t TransformPieces = 0;

// External files being read by the blocks on this thread, outermost first.
thread_local std::vector<std::string> XrefChain;

bool FileExists(const std::string& Name) {
  if (Name.empty()) return false;
  std::error_code Ec;
  return std::filesystem::is_regular_file(std::filesystem::path(Name), Ec);
}

// The path under which a file is compared with the ones being read.
std::string FileKey(const std::string& Name) {
  std::error_code Ec;
  std::filesystem::path P = std::filesystem::weakly_canonical(std::filesystem::path(Name), Ec);
  return Ec ? Name : P.string();
}

// A new entity of E's class (plain constructor), nullptr for a class that is
// not registered.
std::unique_ptr<TVxEntity> NewEntityLike(int32_t TypeID) {
  const TVxObjectClass* Cls = GetEntityClassByTypeID(TypeID);
  if (!Cls || !Cls->Create) return nullptr;
  std::unique_ptr<TVxObject> Obj = Cls->Create();
  if (!dynamic_cast<TVxEntity*>(Obj.get())) return nullptr;
  return std::unique_ptr<TVxEntity>(static_cast<TVxEntity*>(Obj.release()));
}

// Ends one level of transformation when it goes out of scope.
struct TNestingLevel {
  bool& Flag;
  TNestingLevel(bool& AFlag) : Flag(AFlag) {
    if (TransformNesting == 0) TransformPieces = 0;
    ++TransformNesting;
    Flag = true;
  }
  ~TNestingLevel() {
    --TransformNesting;
    Flag = false;
  }
};

// Minimal bytes of one block record: object record, IsSys, two string
// lengths, the origin, IsXref and a string length or entity count.
constexpr int64_t MinBlockRecord = 5 + 1 + 4 + 4 + 16 + 1 + 4;

}  // namespace

int64_t VxTransformPieceLimit() { return MaxTransformPieces; }

int64_t VxSetTransformPieceLimit(int64_t Limit) {
  return MaxTransformPieces.exchange(std::max<int64_t>(Limit, 0));
}

// ---------------------------------------------------------------------------
// TVxPieceBudget

namespace {
thread_local TVxPieceBudget* CurrentBudget = nullptr;

// Counts are held at this bound: the sum of two of them, or of the limit
// and the pieces stored, cannot overflow.
constexpr int64_t PieceCountCap = int64_t{1} << 60;
}  // namespace

TVxPieceBudget::TVxPieceBudget(int64_t Limit)
    : FPrevious(CurrentBudget), FLimit(std::clamp<int64_t>(Limit, 0, PieceCountCap)) {
  CurrentBudget = this;
}

TVxPieceBudget::~TVxPieceBudget() { CurrentBudget = FPrevious; }

void TVxPieceBudget::SetLimit(int64_t Limit) {
  FLimit = std::clamp<int64_t>(Limit, 0, PieceCountCap);
}

TVxPieceBudget* TVxPieceBudget::Current() { return CurrentBudget; }

size_t TVxBlockPieces::TKeyHash::operator()(const TKey& K) const {
  const auto Bits = [](double V) {
    uint64_t B;
    std::memcpy(&B, &V, sizeof B);
    return B;
  };
  size_t H = std::hash<const void*>()(K.Block);
  for (const uint64_t B : {Bits(K.Scales.X), Bits(K.Scales.Y),
                           uint64_t{K.Scales.Twice} + 2 * uint64_t{K.Scales.Raised}})
    H ^= std::hash<uint64_t>()(B) + 0x9e3779b97f4a7c15ULL + (H << 6) + (H >> 2);
  return H;
}

TVxBlockPieces::TScales TVxBlockPieces::ScalesOf(double ScaleX, double ScaleY) {
  // The transformation scales by the magnitudes (and mirrors); +0 for -0.
  return TScales{std::fabs(ScaleX) + 0.0, std::fabs(ScaleY) + 0.0};
}

TVxBlockPieces::TScales TVxBlockPieces::Nested(const TScales& Outer, double ScaleX, double ScaleY) {
  const double X = std::fabs(ScaleX), Y = std::fabs(ScaleY);
  if (IsEqual(Outer.X, Outer.Y, Eps)) return TScales{Outer.X * X, Outer.Y * Y, true};
  // Uneven outer scales stretch the nested insert's copies along the
  // directions its turn gives them: each is weighed at the larger scale
  // both ways, kept uneven (a circle so scaled becomes an ellipse).
  const double Most = std::max(Outer.X, Outer.Y) * std::max(X, Y);
  return TScales{Most, Most * (1 + 1e-6) + 1e-6, true};
}

int64_t TVxBlockPieces::WeighCopy(const TVxBlock* Block, const TVxEntity* E,
                                  const TScales& Scales) const {
  // The copy is made as the transformation makes it (TransformEntity):
  // scaled about the block's origin, in the drawing, on E's layer; where
  // it lies and how it is turned do not change what it holds.
  TVxDocument* Doc = E->GetDocument();
  TVxLayer* Layer = E->Layer();
  std::vector<std::unique_ptr<TVxEntity>> Copies;
  E->ScaleXY(Block->Origin(), Copies, Scales.X, Scales.Y);
  int64_t N = 0;
  for (auto& Copy : Copies) {
    if (!Copy) continue;
    if (Copy->GetDocument() != Doc) Copy->SetDocument(Doc, false);
    if (Layer && Copy->Layer() != Layer) Copy->SetLayer(Layer);
    Copy->Update(nullptr);
    int64_t W = std::clamp<int64_t>(FWeigh(Copy.get()), 0, PieceCountCap);
    // A copy of a copy is scaled twice: the roundings of the two
    // scalings may move a dash across a corner of its outline; and the
    // dashes of a copy weighed on a rung above its scale fall otherwise
    // along its ends (a larger copy may hold a dash fewer).  A copy drawn
    // in a line type of dashes is then charged a 64th and 32 bytes (a
    // dash) more.
    if ((Scales.Twice || Scales.Raised) && Copy->HasLineTypePattern())
      W = std::min(W + W / 64 + 32, PieceCountCap);
    N = std::min(N + W, PieceCountCap);
  }
  return N;
}

namespace {

// V raised to the nearest rung at or above it of a ladder whose rungs lie
// Spacing 32nds of an octave apart; V itself where the rung would pass the
// range (and for 0, which makes nothing, and what is no finite number).
double RungAbove(double V, int32_t Spacing) {
  if (!(V > 0) || !std::isfinite(V)) return V;
  const double Step = std::ceil(std::log2(V) * 32 / Spacing);
  double R = std::exp2(Step * Spacing / 32);
  if (R < V) R = std::exp2((Step + 1) * Spacing / 32);
  return std::isfinite(R) ? R : V;
}

// Rungs wider than 2,048 octaves hold every scale a double has.
constexpr int32_t WidestRungSpacing = 1 << 16;

}  // namespace

bool TVxBlockPieces::Find(const TVxBlock* Block, const TScales& Scales, TScales& Key,
                          TCount& Found) {
  // Without a weigher every scale counts the same.
  if (!FWeigh) {
    Key = TScales{};
    const auto It = FCounts.find(TKey{Block, Key});
    if (It != FCounts.end()) Found = It->second;
    return It != FCounts.end();
  }
  TLadder& Ladder = FLadders[Block];
  const auto OnRungs = [&Scales](int32_t Spacing) {
    TScales R{RungAbove(Scales.X, Spacing), RungAbove(Scales.Y, Spacing), Scales.Twice};
    // Uneven scales stay uneven on the rungs (a circle so scaled becomes
    // an ellipse).
    if (Scales.X != Scales.Y && R.X == R.Y)
      R.Y = RungAbove(std::nextafter(R.Y, std::numeric_limits<double>::infinity()), Spacing);
    R.Raised = R.X != Scales.X || R.Y != Scales.Y;
    return R;
  };
  for (;;) {
    Key = OnRungs(Ladder.Spacing);
    if (const auto It = FCounts.find(TKey{Block, Key}); It != FCounts.end()) {
      Found = It->second;
      return true;
    }
    if (Ladder.Made < VxScaleRungsPerSpacing || Ladder.Spacing >= WidestRungSpacing) break;
    Ladder.Spacing *= 2;
    Ladder.Made = 0;
  }
  ++Ladder.Made;
  return false;
}

TVxBlockPieces::TCount TVxBlockPieces::Count(const TVxBlock* Root, const TScales& RootScales) {
  // Walked without recursion and without a depth bound, as the copies are
  // made (MakeDeferredCopies): a block met again inside itself contributes
  // nothing there, as in the transformation.
  if (!TVxBlock::IsAlive(Root)) return {};
  TScales First;
  if (TCount Found; Find(Root, RootScales, First, Found)) return Found;
  struct TLevel {
    const TVxBlock* Block;
    TScales Scales;
    int32_t Next;
    TCount N;
  };
  const auto Add = [](TCount& To, const TCount& More) {
    To.Pieces = std::min(To.Pieces + More.Pieces, PieceCountCap);
    To.Weight = std::min(To.Weight + More.Weight, PieceCountCap);
  };
  // What a piece weighs: one, unless a weigher tells what its copy takes.
  // An insert of a block is no piece of its own: its copies come out
  // flattened, each a piece.
  const auto Own = [&](const TVxBlock* Block, const TVxEntity* E, const TScales& Scales) {
    return FWeigh ? std::clamp<int64_t>(WeighCopy(Block, E, Scales), 0, PieceCountCap) : 1;
  };
  std::vector<TLevel> Path{TLevel{Root, First, 0, {}}};
  std::unordered_set<const TVxBlock*> Open{Root};
  TCount Result;
  while (!Path.empty()) {
    TLevel& Top = Path.back();
    const TVxEntities* List = Top.Block->Entities();
    if (Top.Next >= List->Count()) {
      const TCount N = Top.N;
      FCounts[TKey{Top.Block, Top.Scales}] = N;
      Open.erase(Top.Block);
      Path.pop_back();
      if (Path.empty())
        Result = N;
      else
        Add(Path.back().N, N);
      continue;
    }
    const TVxEntity* E = List->GetItem(Top.Next++);
    auto* Ref = dynamic_cast<const IVxBlockReference*>(E);
    const TVxBlock* Inner = Ref ? Ref->GetBlock() : nullptr;
    if (!Inner) {
      Add(Top.N, TCount{1, Own(Top.Block, E, Top.Scales)});
      continue;
    }
    if (!TVxBlock::IsAlive(Inner) || Open.contains(Inner)) continue;
    // The copies of a nested insert are scaled once more by the outer one.
    TScales Scales;
    if (TCount Found;
        Find(Inner, Nested(Top.Scales, Ref->GetScaleX(), Ref->GetScaleY()), Scales, Found)) {
      Add(Top.N, Found);
      continue;
    }
    Open.insert(Inner);
    Path.push_back(TLevel{Inner, Scales, 0, {}});
  }
  return Result;
}

int64_t TVxBlockPieces::OfInsert(const TVxBlock* Block) {
  return std::min(Of(Block), VxTransformPieceLimit());
}

int64_t TVxBlockPieces::WeightOfInsert(const TVxBlock* Block, double ScaleX, double ScaleY) {
  const TCount N = Count(Block, ScalesOf(ScaleX, ScaleY));
  const int64_t Kept = std::min(N.Pieces, VxTransformPieceLimit());
  if (Kept >= N.Pieces) return N.Weight;
  // The pieces a transformation keeps are taken to weigh as the others
  // (exactly Kept when each weighs one).
  return static_cast<int64_t>(static_cast<__int128>(N.Weight) * Kept / N.Pieces);
}

void TVxPieceBudget::ChargeInsert(const TVxBlock* Block, double ScaleX, double ScaleY) {
  // One regeneration stops where a transformation does: an insert of a
  // block that multiplies beyond that makes no more than it held when its
  // drawing was saved.
  const int64_t N = FCounts.WeightOfInsert(Block, ScaleX, ScaleY);
  FTotal = std::min(FTotal + N, PieceCountCap);
  if (FTotal > Allowance())
    throw EVxError(FWeighs
                       ? "图形中的块生成的图元所占内存过多：超过 " + VxMemoryText(Allowance())
                       : "图形中的块生成的图元过多：超过 " + std::to_string(Allowance()) + " 个");
}

namespace {

// The scales of an insert (1 for none).
void ScalesOf(const TVxEntity* Insert, double& ScaleX, double& ScaleY) {
  const auto* Ref = dynamic_cast<const IVxBlockReference*>(Insert);
  ScaleX = Ref ? Ref->GetScaleX() : 1;
  ScaleY = Ref ? Ref->GetScaleY() : 1;
}

}  // namespace

bool TVxPieceBudget::TryChargeInsert(const TVxBlock* Block, int64_t Extra,
                                     const TVxEntity* Insert) {
  // Counted as ChargeInsert counts: no more than one regeneration makes.
  double SX, SY;
  ScalesOf(Insert, SX, SY);
  const int64_t N =
      FCounts.WeightOfInsert(Block, SX, SY) + std::clamp<int64_t>(Extra, 0, PieceCountCap);
  if (N > Allowance() - FTotal) return false;
  FTotal += N;
  return true;
}

int64_t TVxPieceBudget::TryChargeCells(const TVxBlock* Block, int64_t Count,
                                       const TVxEntity* Cell) {
  if (Count <= 0) return 0;
  double SX, SY;
  ScalesOf(Cell, SX, SY);
  const int64_t Each = FCounts.WeightOfInsert(Block, SX, SY) +
                       std::clamp<int64_t>(FCounts.Weigh(Cell), 1, PieceCountCap);
  const int64_t Taken = std::min(Count, std::max<int64_t>(Allowance() - FTotal, 0) / Each);
  FTotal += Taken * Each;
  return Taken;
}

void TVxPieceBudget::AddStored(int64_t Count) {
  if (Count > 0) FStored = std::min(FStored + std::min(Count, PieceCountCap), PieceCountCap);
}

void TVxPieceBudget::DeferCopies(TVxEntity* Insert) {
  if (Insert && FWaiting.insert(Insert).second) FDeferred.push_back(Insert);
}

void TVxPieceBudget::Withdraw(const TVxEntity* Insert) {
  for (TVxPieceBudget* B = CurrentBudget; B; B = B->FPrevious) {
    if (B->FWaiting.erase(Insert) == 0) continue;
    std::replace(B->FDeferred.begin(), B->FDeferred.end(), const_cast<TVxEntity*>(Insert),
                 static_cast<TVxEntity*>(nullptr));
    return;
  }
}

void TVxPieceBudget::MakeDeferredCopies() {
  FDefersCopies = false;
  std::unordered_set<const TVxBlock*> BlocksDone;
  // Depth-first, without recursion and without a depth bound: the waiting
  // inserts of an insert's block (and theirs) regenerate before it, so
  // that each takes its inner inserts' copies whole however deep the
  // blocks nest and whatever order they were read in.  An insert leaves
  // the waiting set before its block is walked, and a block is walked
  // once, so a block met again inside itself ends the walk.
  struct TLevel {
    TVxEntity* Insert;
    TVxBlock* Block;
    int32_t Next;
  };
  std::vector<TLevel> Path;
  const auto Enter = [&](TVxEntity* E) {
    FWaiting.erase(E);
    auto* Ref = dynamic_cast<IVxBlockReference*>(E);
    TVxBlock* Block = Ref ? Ref->GetBlock() : nullptr;
    if (Block && (!TVxBlock::IsAlive(Block) || !BlocksDone.insert(Block).second)) Block = nullptr;
    Path.push_back(TLevel{E, Block, 0});
  };
  // Inserts withdrawn meanwhile are null; the list may not grow while it
  // is walked (nothing defers any more).
  for (size_t I = 0; I < FDeferred.size(); ++I) {
    if (!FDeferred[I] || !FWaiting.contains(FDeferred[I])) continue;
    Enter(FDeferred[I]);
    while (!Path.empty()) {
      TLevel& Top = Path.back();
      if (Top.Block && Top.Next < Top.Block->Entities()->Count()) {
        TVxEntity* Inner = Top.Block->Entities()->GetItem(Top.Next++);
        if (FWaiting.contains(Inner)) Enter(Inner);
        continue;
      }
      TVxEntity* E = Top.Insert;
      Path.pop_back();
      E->Update(nullptr);
    }
  }
  FDeferred.clear();
  FWaiting.clear();
}

std::string BlockNameOf(const TVxObject* Obj) {
  auto* B = dynamic_cast<const TVxBlock*>(Obj);
  return B ? B->Name() : std::string();
}

std::string ArrowBlocksFileName() {
  const std::filesystem::path Folder(VxProgramFolder());
  if (Folder.empty()) return std::string();
  if (FileExists((Folder / VxArrowBlocksFile).string()))
    return (Folder / VxArrowBlocksFile).string();
  if (FileExists((Folder / "Data" / VxArrowBlocksFile).string()))
    return (Folder / "Data" / VxArrowBlocksFile).string();
  return std::string();
}

// ---------------------------------------------------------------------------
// TVxBlock

namespace {
std::unordered_set<const TVxBlock*>& LiveBlocks() {
  static std::unordered_set<const TVxBlock*> Blocks;
  return Blocks;
}
}  // namespace

TVxBlock::TVxBlock() : FEntities(std::make_unique<TVxEntities>()) {
  FEntities->SetOwner(this);
  LiveBlocks().insert(this);
}

TVxBlock::~TVxBlock() {
  LiveBlocks().erase(this);
  FEntities.reset();
}

bool TVxBlock::IsAlive(const TVxBlock* Block) { return Block && LiveBlocks().count(Block) > 0; }

bool TVxBlock::IsXref() const { return !FXrefFile.empty() && FileExists(FXrefFile); }

void TVxBlock::SetName(const std::string& Value) {
  const std::string V = vxtext::Trim(Value);
  if (V == FName || !BeforeModify("Name")) return;
  FName = V;
  NameChanged();
  AfterModify("Name");
}

void TVxBlock::NameChanged() {
  if (FSlot.Pos < 0) return;
  if (auto* Blocks = dynamic_cast<TVxBlocks*>(Owner())) Blocks->BlockRenamed(this);
}

void TVxBlock::SetDescription(const std::string& Value) {
  if (Value == FDescription || !BeforeModify("Description")) return;
  FDescription = Value;
  AfterModify("Description");
}

void TVxBlock::SetIsSys(bool Value) {
  if (Value == FIsSys || !BeforeModify("IsSys")) return;
  FIsSys = Value;
  AfterModify("IsSys");
}

void TVxBlock::SetOrigin(const TPoint2D& Value) {
  if (std::fabs(Value.X - FOrigin.X) <= Eps && std::fabs(Value.Y - FOrigin.Y) <= Eps) return;
  if (!BeforeModify("Origin")) return;
  FOrigin = Value;
  AfterModify("Origin");
}

void TVxBlock::SetXrefFile(const std::string& Value) {
  if (Value == FXrefFile || !BeforeModify("XrefFile")) return;
  FXrefFile = Value;
  FIsXrefLoaded = false;
  AfterModify("XrefFile");
}

bool TVxBlock::ReadXref() {
  const std::string Key = FileKey(FXrefFile);
  // A file already being read further out (references that refer to each
  // other) or a chain too deep reads as empty.
  const bool Refused = std::find(XrefChain.begin(), XrefChain.end(), Key) != XrefChain.end() ||
                       static_cast<int32_t>(XrefChain.size()) >= VxMaxBlockNesting;
  bool Loaded = false;
  if (!Refused) {
    XrefChain.push_back(Key);
    struct TPop {
      ~TPop() { XrefChain.pop_back(); }
    } Pop;
    try {
      auto Temp = std::make_unique<TVxDocument>();
      if (Temp->LoadFromFile(FXrefFile)) {
        auto* Model = Temp->GetModelLayout();
        auto* Source = Model ? dynamic_cast<TVxEntities*>(Model->GetActiveEntities()) : nullptr;
        FEntities->Clear();
        if (Source) {
          TVxDocument* Doc = GetDocument();
          for (TVxEntity* E : Source->Items()) {
            std::unique_ptr<TVxEntity> Copy = NewEntityLike(E ? E->GetTypeID() : 0);
            if (!Copy) continue;
            Copy->BeginUpdate();
            // Attached to the temporary document while it takes the
            // source's values, then moved onto this drawing's items by
            // name: nothing may refer into the temporary document once it
            // is gone.
            Copy->SetDocument(Temp.get(), false);
            Copy->Assign(E);
            RemapEntityReferences(Copy.get(), DocumentRemapTarget(Doc), TVxRemapMode::rmXref);
            Copy->EndUpdate();
            FEntities->AppendQuiet(std::move(Copy));
          }
        }
        FIsXrefLoaded = true;
        Loaded = true;
      }
    } catch (const std::exception&) {
      Loaded = false;
    }
  }
  if (!Loaded) FEntities->Clear();
  return Loaded;
}

void TVxBlock::GetEntityArray(TVxEntityArray& Entities) {
  Entities.clear();
  if (!FIsXrefLoaded && IsXref()) ReadXref();
  Entities = FEntities->Items();
}

void TVxBlock::GetTransformedEntities(const TPoint2D& Position,
                                      std::vector<std::unique_ptr<TVxEntity>>& Entities,
                                      double ScaleX, double ScaleY, double Rotation) {
  Entities.clear();
  if (std::fabs(ScaleX) <= Eps || std::fabs(ScaleY) <= Eps) return;
  Transform(Position, ScaleX, ScaleY, Rotation, 0, Entities);
}

void TVxBlock::Transform(const TPoint2D& P, double ScaleX, double ScaleY, double Rotation,
                         int32_t Depth, std::vector<std::unique_ptr<TVxEntity>>& Pieces) {
  // A block that contains itself contributes nothing the second time.
  if (FTransforming || TransformNesting >= VxMaxBlockNesting) return;
  TNestingLevel Level(FTransforming);
  TVxEntityArray Source;
  GetEntityArray(Source);
  for (TVxEntity* E : Source) {
    if (TransformPieces >= MaxTransformPieces) break;
    TransformEntity(E, P, ScaleX, ScaleY, Rotation, Depth, Pieces);
  }
}

void TVxBlock::TransformEntity(TVxEntity* E, const TPoint2D& P, double ScaleX, double ScaleY,
                               double Rotation, int32_t Depth,
                               std::vector<std::unique_ptr<TVxEntity>>& Pieces) {
  if (!E || TransformPieces >= MaxTransformPieces) return;
  auto* Ref = dynamic_cast<IVxBlockReference*>(E);
  if (Ref && Ref->GetBlock()) {
    // A nested insert comes out flattened: its own pieces, transformed once
    // more.  They are read where the insert holds them: each is copied once,
    // by its scaling below.
    if (Depth >= VxMaxBlockNesting) return;
    for (TVxEntity* Copy : Ref->Copies()) {
      if (TransformPieces >= MaxTransformPieces) break;
      TransformEntity(Copy, P, ScaleX, ScaleY, Rotation, Depth + 1, Pieces);
    }
    return;
  }
  // The scaling about the block's origin makes the new entities (the only
  // copy of E); they are then moved to P, mirrored and turned about it.
  TVxDocument* Doc = E->GetDocument();
  TVxLayer* Layer = E->Layer();
  std::vector<std::unique_ptr<TVxEntity>> R;
  E->ScaleXY(FOrigin, R, std::fabs(ScaleX), std::fabs(ScaleY));
  for (auto& Piece : R) {
    if (!Piece) continue;
    if (Piece->GetDocument() != Doc) Piece->SetDocument(Doc, false);
    // The piece is edited without its layer, so that a locked layer cannot
    // refuse the transformation; it takes E's layer afterwards (and keeps
    // its own line weight).
    if (Piece->Layer()) Piece->SetLayer(nullptr);
    Piece->MoveFromTo(FOrigin, P);
    if (ScaleX < 0) Piece->Mirror(P, TPoint2D{P.X, P.Y + 5});
    if (ScaleY < 0) Piece->Mirror(P, TPoint2D{P.X + 5, P.Y});
    if (std::fabs(Rotation) > Eps) Piece->Rotate(P, Rotation);
    if (Layer) Piece->SetLayer(Layer);
  }
  const bool Wrap = E->WrapsWhenTransformed() || Ref;
  if (!Wrap) {
    for (auto& Piece : R)
      if (Piece) {
        Pieces.push_back(std::move(Piece));
        ++TransformPieces;
      }
    return;
  }
  std::unique_ptr<TVxEntity> Insert = NewEntityLike(tidInsert);
  auto* Wrapper = dynamic_cast<IVxBlockReference*>(Insert.get());
  auto* List = dynamic_cast<IVxItemList*>(Insert.get());
  if (!Wrapper || !List) return;
  Insert->SetDocument(Doc, false);
  Wrapper->SetPosition(P);
  for (auto& Piece : R) {
    std::unique_ptr<TVxObject> Obj = std::move(Piece);
    if (Obj) List->AddItem(Obj);
  }
  Insert->Update();
  Pieces.push_back(std::move(Insert));
  ++TransformPieces;
}

void TVxBlock::DocumentChanged(TVxDocument* ADocument, bool) {
  // The entities of a block never enter the document's registry.
  FEntities->SetDocument(ADocument, false);
}

void TVxBlock::CopyFrom(const TVxObject* Source) {
  auto* S = dynamic_cast<const TVxBlock*>(Source);
  if (!S || S == this) return;
  FName = S->FName;
  NameChanged();
  FDescription = S->FDescription;
  FOrigin = S->FOrigin;
  FIsSys = S->FIsSys;
  FXrefFile = S->FXrefFile;
  FIsXrefLoaded = S->FIsXrefLoaded;
  // A copy of an empty block is empty too.
  if (S->FEntities->Count() == 0)
    FEntities->Clear();
  else
    FEntities->Assign(S->FEntities.get());
}

void TVxBlock::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  StreamWriteBoolean(Stream, FIsSys);
  StreamWriteString(Stream, FName);
  StreamWriteString(Stream, FDescription);
  StreamWriteDouble(Stream, FOrigin.X);
  StreamWriteDouble(Stream, FOrigin.Y);
  // A reference keeps its path even while its file is missing: the file
  // may come back (another drive, a copy restored), and a path once lost
  // cannot be told again from the drawing.
  const bool Xref = !FXrefFile.empty();
  StreamWriteBoolean(Stream, Xref);
  if (Xref)
    StreamWriteString(Stream, FXrefFile);
  else
    FEntities->SaveToStream(Stream);
}

void TVxBlock::LoadFromStream(TStream& Stream) {
  TVxObject::LoadFromStream(Stream);
  FIsSys = StreamReadBoolean(Stream);
  FName = vxtext::Trim(StreamReadString(Stream));
  NameChanged();
  FDescription = StreamReadString(Stream);
  // A base point past the range is the origin.
  const TVxHeldNaming Naming(Stream.ReadContext());
  FOrigin = VxReadHeldPoint(Stream);
  Naming.Name("块\"" + FName + "\"");
  const bool Xref = StreamReadBoolean(Stream);
  FIsXrefLoaded = false;
  FEntities->Clear();
  if (Xref) {
    FXrefFile = StreamReadString(Stream);
  } else {
    FXrefFile.clear();
    FEntities->LoadFromStream(Stream);
  }
}

void TVxBlock::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name.empty() ? std::string("Block") : Name);
  Node->SetAttribute("IsSys", FIsSys ? "True" : "False");
  Node->SetAttribute("Name", FName);
  Node->SetAttribute("Description", FDescription);
  Node->SetAttribute("Origin", Point2DToStr(FOrigin));
  const bool Xref = !FXrefFile.empty();
  Node->SetAttribute("IsXref", Xref ? "True" : "False");
  if (Xref)
    Node->SetAttribute("XrefFile", FXrefFile);
  else
    FEntities->SaveToXml(Node->AddChild(), "Entities");
}

void TVxBlock::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxObject::LoadFromXml(Node);
  FIsSys = vxstyles::BoolAttr(Node, "IsSys", false);
  FName = vxtext::Trim(Node->GetAttribute("Name"));
  NameChanged();
  FDescription = Node->GetAttribute("Description");
  const TVxHeldNaming Naming(Node->ReadContext());
  FOrigin = VxHeldPointAttr(Node, "Origin", TPoint2D{0, 0});
  Naming.Name("块\"" + FName + "\"");
  FXrefFile = Node->GetAttribute("XrefFile");
  // The entities go, so a reference reads its file again when asked.
  FIsXrefLoaded = false;
  FEntities->Clear();
  if (TVxXmlNode* Child = Node->GetChildByName("Entities")) FEntities->LoadFromXml(Child);
}

// ---------------------------------------------------------------------------
// TVxBlocks

TVxBlocks::TVxBlocks() { LoadArrowBlocks(); }

TVxBlocks::~TVxBlocks() {
  OnAdd = nullptr;
  OnRemove = nullptr;
  Clear();
}

TVxBlock* TVxBlocks::GetItem(int32_t Index) const { return FItems.Get(Index); }

int32_t TVxBlocks::IndexOf(const TVxObject* Block) const {
  // A block knows its position; the one there tells whether it is this
  // table's.
  const auto* B = dynamic_cast<const TVxBlock*>(Block);
  return B ? FItems.IndexOf(B, &B->FSlot) : -1;
}

int32_t TVxBlocks::IndexOfName(const std::string& Name) const {
  const std::string N = vxtext::Lower(vxtext::Trim(Name));
  return N.empty() ? 0 : FItems.Find(N, false);
}

void TVxBlocks::PushBlock(std::unique_ptr<TVxBlock> Block) {
  PutBlock(GetCount(), std::move(Block));
}

void TVxBlocks::PutBlock(int32_t Index, std::unique_ptr<TVxBlock> Block) {
  TVxBlock* Raw = Block.get();
  FItems.Put(Index, std::move(Block), &Raw->FSlot, vxtext::Lower(Raw->Name()));
}

std::unique_ptr<TVxBlock> TVxBlocks::TakeBlock(int32_t Index) { return FItems.Take(Index); }

void TVxBlocks::BlockRenamed(TVxBlock* Block) {
  if (IndexOf(Block) >= 0) FItems.Refile(&Block->FSlot, vxtext::Lower(Block->Name()));
}

TVxBlock* TVxBlocks::FindByName(const std::string& Name) const {
  return GetItem(IndexOfName(Name));
}

bool TVxBlocks::Add(std::unique_ptr<TVxBlock>& Block) {
  if (!Block || IndexOf(Block.get()) >= 0) return false;
  TVxBlock* Raw = Block.get();
  Raw->SetOwner(this);
  Raw->SetDocument(GetDocument(), IsDocRegister());
  PushBlock(std::move(Block));
  NotifyObjectAdded(Raw, true);
  if (OnAdd) OnAdd(this, Raw);
  return true;
}

bool TVxBlocks::Insert(int32_t Index, std::unique_ptr<TVxBlock>& Block) {
  if (!Block || IndexOf(Block.get()) >= 0) return false;
  if (Index < 0) Index += GetCount();
  if (Index > GetCount()) Index = GetCount();
  if (Index < 0) return false;
  TVxBlock* Raw = Block.get();
  PutBlock(Index, std::move(Block));
  if (OnAdd) OnAdd(this, Raw);
  NotifyObjectAdded(Raw, true);
  return true;
}

bool TVxBlocks::RemoveAt(int32_t Index) {
  if (Index < 0 || Index >= GetCount()) return false;
  bool Allow = true;
  if (OnRemove) OnRemove(this, FItems[static_cast<size_t>(Index)].get(), Allow);
  if (!Allow || Index >= GetCount()) return false;
  std::unique_ptr<TVxBlock> Owned = TakeBlock(Index);
  NotifyObjectRemoved(std::move(Owned), Index, true);
  return true;
}

void TVxBlocks::Clear() {
  while (!FItems.empty()) {
    std::unique_ptr<TVxBlock> Owned = TakeBlock(GetCount() - 1);
    NotifyObjectRemoved(std::move(Owned), -1, false);
  }
  DoChanged(std::string());
}

void TVxBlocks::AppendQuiet(std::unique_ptr<TVxBlock> Block) {
  TVxBlock* Raw = Block.get();
  Raw->SetOwner(this);
  Raw->SetDocument(GetDocument(), IsDocRegister());
  PushBlock(std::move(Block));
  NotifyObjectAdded(Raw, false);
}

bool TVxBlocks::LoadBlocksFile(const std::string& FileName) {
  if (!FileExists(FileName)) return false;
  TVxXMLDocument Xml;
  try {
    Xml.LoadFromFile(FileName);
  } catch (const std::exception&) {
    return false;
  }
  TVxXmlNode* Root = Xml.Root();
  if (!Root) return false;
  for (const auto& Child : Root->Children()) {
    auto Block = std::make_unique<TVxBlock>();
    try {
      Block->LoadFromXml(Child.get());
    } catch (const std::exception&) {
      continue;
    }
    AppendQuiet(std::move(Block));
  }
  return true;
}

bool TVxBlocks::LoadArrowBlocks() {
  const std::string File = ArrowBlocksFileName();
  return !File.empty() && LoadBlocksFile(File);
}

bool TVxBlocks::ForEachEntity(const std::function<bool(TVxObject* Entity)>& Visit) const {
  for (const auto& B : FItems)
    for (TVxEntity* E : B->Entities()->Items())
      if (!Visit(E)) return false;
  return true;
}

bool TVxBlocks::AddItem(std::unique_ptr<TVxObject>& Obj) {
  if (!dynamic_cast<TVxBlock*>(Obj.get())) return false;
  std::unique_ptr<TVxBlock> B(static_cast<TVxBlock*>(Obj.release()));
  const bool Done = Add(B);
  if (!Done) Obj = std::move(B);
  return Done;
}

bool TVxBlocks::InsertItem(int32_t Index, std::unique_ptr<TVxObject>& Obj) {
  if (!dynamic_cast<TVxBlock*>(Obj.get())) return false;
  std::unique_ptr<TVxBlock> B(static_cast<TVxBlock*>(Obj.release()));
  const bool Done = Insert(Index, B);
  if (!Done) Obj = std::move(B);
  return Done;
}

void TVxBlocks::DocumentChanged(TVxDocument* ADocument, bool ARegister) {
  for (auto& B : FItems) {
    B->SetDocument(ADocument, ARegister);
    NotifyObjectAdded(B.get(), false);
  }
}

void TVxBlocks::CopyFrom(const TVxObject* Source) {
  auto* S = dynamic_cast<const TVxBlocks*>(Source);
  if (!S || S == this || S->FItems.empty()) return;
  Clear();
  for (const auto& Src : S->FItems) {
    if (!Src) continue;
    auto Block = std::make_unique<TVxBlock>();
    TVxBlock* Raw = Block.get();
    // Attached first, so that the copied entities keep the layers of the
    // same document.
    Raw->SetOwner(this);
    Raw->SetDocument(GetDocument(), IsDocRegister());
    Raw->Assign(Src.get());
    PushBlock(std::move(Block));
    NotifyObjectAdded(Raw, false);
  }
}

void TVxBlocks::ReportProgress(int32_t Index, int32_t Count, int32_t& Next) const {
  TVxDocument* Doc = GetDocument();
  if (!Doc || Count <= 0 || Index < Next) return;
  const int32_t Step = static_cast<int32_t>(std::nearbyint(Count / 50.0 * 5));
  Doc->DoProgress(
      static_cast<int32_t>(std::nearbyint(static_cast<double>(Index) / Count * 50)) + 40, 100,
      std::string());
  Next += Step;
}

void TVxBlocks::SaveToStream(TStream& Stream) const {
  TVxObject::SaveToStream(Stream);
  const int32_t N = GetCount();
  StreamWriteInteger(Stream, N);
  int32_t Next = 0;
  for (int32_t I = 0; I < N; ++I) {
    ReportProgress(I, N, Next);
    FItems[static_cast<size_t>(I)]->SaveToStream(Stream);
  }
}

void TVxBlocks::LoadFromStream(TStream& Stream) {
  TVxObject::LoadFromStream(Stream);
  const int32_t N = StreamReadInteger(Stream);
  if (N < 0 || N > (Stream.Size() - Stream.Position()) / MinBlockRecord)
    throw EVxError("Invalid file format");
  Clear();
  int32_t Next = 0;
  for (int32_t I = 0; I < N; ++I) {
    ReportProgress(I, N, Next);
    auto Block = std::make_unique<TVxBlock>();
    TVxBlock* Raw = Block.get();
    Raw->SetOwner(this);
    Raw->SetDocument(GetDocument(), true);
    Raw->LoadFromStream(Stream);
    PushBlock(std::move(Block));
    NotifyObjectAdded(Raw, false);
  }
  ResolveForwardReferences();
  MendReadBlocks();
}

void TVxBlocks::ResolveForwardReferences() {
  std::vector<std::pair<TVxEntity*, IVxBlockReference*>> Linked;
  for (const auto& B : FItems)
    for (TVxEntity* E : B->Entities()->Items())
      if (auto* Ref = dynamic_cast<IVxBlockReference*>(E); Ref && !Ref->GetBlock()) {
        Ref->ResolveBlock(this);
        if (Ref->GetBlock()) Linked.emplace_back(E, Ref);
      }
  // The inserts linked now count what they will make from now on; a read
  // that makes its copies at its end makes theirs with those of the inserts
  // linked as they were read, inner blocks first, whatever the order of
  // the blocks in the file.
  if (TVxPieceBudget* Budget = TVxPieceBudget::Current()) {
    Budget->Forget();
    for (const auto& [E, Ref] : Linked) {
      Budget->ChargeInsert(Ref->GetBlock());
      if (Budget->DefersCopies()) E->Update();
    }
  }
}

void TVxBlocks::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxObject::SaveToXml(Node, Name);
  const int32_t N = GetCount();
  int32_t Next = 0;
  for (int32_t I = 0; I < N; ++I) {
    ReportProgress(I, N, Next);
    FItems[static_cast<size_t>(I)]->SaveToXml(Node->AddChild(), "Block");
  }
}

void TVxBlocks::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxObject::LoadFromXml(Node);
  Clear();
  const int32_t N = Node->GetChildCount();
  int32_t Next = 0;
  for (int32_t I = 0; I < N; ++I) {
    ReportProgress(I, N, Next);
    auto Block = std::make_unique<TVxBlock>();
    TVxBlock* Raw = Block.get();
    Raw->SetOwner(this);
    Raw->SetDocument(GetDocument(), true);
    Raw->LoadFromXml(Node->GetChild(I));
    PushBlock(std::move(Block));
    NotifyObjectAdded(Raw, false);
  }
  ResolveForwardReferences();
  MendReadBlocks();
}

std::vector<TVxCyclicInsert> FindCyclicInserts(const TVxBlocks& Blocks) {
  std::vector<TVxCyclicInsert> Found;
  // 1: the walk is inside the block; 2: done with it.
  std::unordered_map<const TVxBlock*, int32_t> State;
  struct TLevel {
    TVxBlock* Block;
    size_t Next;
  };
  std::vector<TLevel> Path;
  for (int32_t I = 0; I < Blocks.GetCount(); ++I) {
    TVxBlock* Root = Blocks.GetItem(I);
    if (!Root || State[Root] != 0) continue;
    State[Root] = 1;
    Path.push_back(TLevel{Root, 0});
    while (!Path.empty()) {
      TLevel& Top = Path.back();
      const TVxEntities* List = Top.Block->Entities();
      if (Top.Next >= static_cast<size_t>(List->Count())) {
        State[Top.Block] = 2;
        Path.pop_back();
        continue;
      }
      TVxEntity* E = List->GetItem(static_cast<int32_t>(Top.Next++));
      auto* Ref = dynamic_cast<IVxBlockReference*>(E);
      TVxBlock* Inner = Ref ? Ref->GetBlock() : nullptr;
      if (!Inner || !TVxBlock::IsAlive(Inner)) continue;
      int32_t& S = State[Inner];
      if (S == 1) {
        Found.push_back(TVxCyclicInsert{Top.Block, E, Inner});
      } else if (S == 0) {
        S = 1;
        Path.push_back(TLevel{Inner, 0});
      }
    }
  }
  return Found;
}

std::string BlockCycleNote(const std::string& Holder, const std::string& Inserted) {
  if (Holder == Inserted) return "{} 个块插入所在的块\"" + Holder + "\"就是它插入的块，未读入";
  return "块\"" + Holder + "\"中插入块\"" + Inserted + "\"的 {} 个块插入未读入：块\"" + Inserted +
         "\"经由它插入了自己";
}

std::vector<TVxEntities*> BreakBlockCycles(
    TVxBlocks& Blocks, const std::function<void(const std::string& Note)>& Note) {
  std::vector<TVxEntities*> Lists;
  // Each list loses its inserts in one pass, however many close a cycle.
  std::unordered_map<TVxEntities*, TVxEntityArray> Gone;
  for (const TVxCyclicInsert& C : FindCyclicInserts(Blocks)) {
    if (Note) Note(BlockCycleNote(C.Holder->Name(), C.Inserted->Name()));
    TVxEntities* List = C.Holder->Entities();
    TVxEntityArray& Inserts = Gone[List];
    if (Inserts.empty()) Lists.push_back(List);
    Inserts.push_back(C.Insert);
  }
  std::vector<TVxEntities*> Each;
  for (TVxEntities* List : Lists) {
    const TVxEntityArray& Inserts = Gone[List];
    List->RemoveEntities(Inserts);
    Each.insert(Each.end(), Inserts.size(), List);
  }
  return Each;
}

void TVxBlocks::MendReadBlocks() {
  std::map<std::string, int32_t> Notes;
  // One name, one block: the first block of a name is the one its inserts
  // find; a later one, which no insert can name, goes.
  std::unordered_set<std::string> Names;
  for (size_t I = 0; I < FItems.size();) {
    const std::string Name = FItems[I]->Name();
    if (Name.empty() || Names.insert(vxtext::Lower(Name)).second) {
      ++I;
      continue;
    }
    ++Notes["块\"" + Name + "\"的 {} 个重复定义未读入：同名的块只读入文件中的第一个定义"];
    std::unique_ptr<TVxBlock> Owned = TakeBlock(static_cast<int32_t>(I));
    NotifyObjectRemoved(std::move(Owned), static_cast<int32_t>(I), false);
  }
  // A block that inserts itself, directly or through others, loses the
  // insert that closes the cycle.
  BreakBlockCycles(*this, [&](const std::string& Note) { ++Notes[Note]; });
  if (Notes.empty()) return;
  if (TVxPieceBudget* Budget = TVxPieceBudget::Current()) Budget->Forget();
  if (TVxDocument* Doc = GetDocument())
    for (const auto& [What, Count] : Notes) {
      std::string Text = What;
      Text.replace(Text.find("{}"), 2, std::to_string(Count));
      Doc->Prompt(Text + "。", pkLog);
    }
}
