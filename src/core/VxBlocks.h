// Blocks and the block table.  A block is a named group of entities with a
// base point, either defined by its own entity list or referring to another
// native drawing file (an external reference) whose model entities are read
// when first asked for.  Block references (inserts) show a block's entities
// moved to an insertion point, scaled and rotated; the block makes those
// transformed entities.  The document owns one block table, which starts
// with the dimension arrowhead blocks read from "ArrowBlocks.xml".
//
// Nesting is guarded: a block that (directly or through other blocks)
// contains an insert of itself contributes nothing at the repeated level,
// external references that refer to each other are read once per chain, and
// the nesting depth is bounded, so no drawing can recurse without end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "VxDocument.h"
#include "VxEntity.h"
#include "VxEntityList.h"
#include "VxTable.h"

class TVxBlock;
class TVxBlocks;

inline constexpr int32_t VxBlockTypeID = 109;
inline constexpr int32_t VxBlocksTypeID = 119;
// Deepest nesting of blocks in inserts that is followed.
inline constexpr int32_t VxMaxBlockNesting = 32;
// The arrowhead block file.
inline constexpr const char* VxArrowBlocksFile = "ArrowBlocks.xml";

// What the block unit asks of the block reference entity (the insert), which
// lives in the entity library.
class IVxBlockReference {
 public:
  virtual ~IVxBlockReference() = default;
  virtual TVxBlock* GetBlock() const = 0;
  // Through the change protocol ("Block"), then the insert regenerates.
  virtual void SetBlock(TVxBlock* Block) = 0;
  virtual TPoint2D GetPosition() const = 0;
  // The scales the insert makes its copies at (1 for a reference that
  // does not scale).
  virtual double GetScaleX() const { return 1; }
  virtual double GetScaleY() const { return 1; }
  // Through the change protocol ("Position"), then the insert regenerates.
  virtual void SetPosition(const TPoint2D& P) = 0;
  // The insert's transformed entities as it holds them (regenerated first
  // when it holds none); they stay the insert's.
  virtual TVxEntityArray Copies() const = 0;
  // After a block table was read: an insert read before the block it names
  // (a block that refers to one stored after it) takes that block now,
  // without regenerating.
  virtual void ResolveBlock(const TVxBlocks* Blocks) { (void)Blocks; }
};

// The name of a block-like object (a block's Name), empty for anything else.
std::string BlockNameOf(const TVxObject* Obj);

class TVxBlock : public TVxObject, public IVxTableItem {
  Q_GADGET
  Q_PROPERTY(bool IsSys READ IsSys WRITE SetIsSys)
  Q_PROPERTY(std::string Name READ Name WRITE SetName)
  Q_PROPERTY(std::string Description READ Description WRITE SetDescription)
  Q_PROPERTY(std::string XrefFile READ XrefFile WRITE SetXrefFile)
  // Read only: a command that redefines the block edits the list between
  // the before- and after-change calls of "Entities", and undo keeps an
  // image of it.
  Q_PROPERTY(TVxEntities* Entities READ Entities)

 public:
  TVxBlock();
  ~TVxBlock() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return VxBlockTypeID; }

  bool IsSys() const { return FIsSys; }
  const std::string& Name() const { return FName; }
  const std::string& Description() const { return FDescription; }
  const TPoint2D& Origin() const { return FOrigin; }
  const std::string& XrefFile() const { return FXrefFile; }
  bool IsXrefLoaded() const { return FIsXrefLoaded; }
  // A path is set and the file exists now.
  bool IsXref() const;
  TVxEntities* Entities() const { return FEntities.get(); }
  // Whether Block is a block that still exists (inserts check the block
  // they refer to before reading it).
  static bool IsAlive(const TVxBlock* Block);

  // Trimmed; compared case-sensitively.
  void SetName(const std::string& Value);
  void SetDescription(const std::string& Value);
  void SetIsSys(bool Value);
  // Changed when X or Y differs by more than 1e-8.
  void SetOrigin(const TPoint2D& Value);
  // Also forgets the entities read from the previous file.
  void SetXrefFile(const std::string& Value);

  // The block's entities in order, after reading the external file when it
  // has not been read yet (a failed read leaves the block empty and is
  // tried again next time).
  void GetEntityArray(TVxEntityArray& Entities);
  // New entities for an insert at Position with the scales and the rotation
  // (degrees): moved from the origin to Position, scaled, mirrored for a
  // negative scale, rotated; nested inserts come out flattened, tolerances
  // and blockless inserts wrapped in a new blockless insert.  Empty when a
  // scale is 0.  The caller owns the result.
  void GetTransformedEntities(const TPoint2D& Position,
                              std::vector<std::unique_ptr<TVxEntity>>& Entities, double ScaleX,
                              double ScaleY, double Rotation);

  // TVxObject
  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 private:
  friend class TVxBlocks;

  // Every change of the name calls this, before the change is announced:
  // the table that holds the block files it anew under its name.
  void NameChanged();
  bool ReadXref();
  void TransformEntity(TVxEntity* E, const TPoint2D& P, double ScaleX, double ScaleY,
                       double Rotation, int32_t Depth,
                       std::vector<std::unique_ptr<TVxEntity>>& Pieces);
  void Transform(const TPoint2D& P, double ScaleX, double ScaleY, double Rotation, int32_t Depth,
                 std::vector<std::unique_ptr<TVxEntity>>& Pieces);

  bool FIsSys = false;
  std::string FName;
  std::string FDescription;
  TPoint2D FOrigin{0, 0};
  std::string FXrefFile;
  bool FIsXrefLoaded = false;
  // Set while the block makes transformed entities (guards self-reference).
  bool FTransforming = false;
  std::unique_ptr<TVxEntities> FEntities;
  TVxTableSlot FSlot;
};

// Pieces one regeneration of an insert makes at most, nested blocks
// included: the transformation of its block stops there, so that a small
// file of blocks that each insert the next many times cannot grow without
// bound.
inline constexpr int64_t VxMaxTransformPieces = 1000000;
// The limit in force: VxMaxTransformPieces unless a test set a lower one.
// Setting answers the limit before.
int64_t VxTransformPieceLimit();
int64_t VxSetTransformPieceLimit(int64_t Limit);

// Pieces the inserts of one drawing may make together when it is read,
// beyond the pieces its file stores: a small file of blocks that each
// insert the next many times is refused before any of its pieces is made.
inline constexpr int64_t VxMaxDrawingPieces = 2000000;

// What one copy of an entity takes in memory when an insert makes it, in
// bytes, weighed on the copy as it is made; for an insert, what the insert
// itself takes with its list (a cell of a MINSERT grid made by a read).  A
// nested insert of a block is no piece of its own (its copies come out
// flattened): it is not weighed.  nullptr may be asked (a cell not given):
// it weighs what an insert does.
using TVxPieceWeigher = int64_t (*)(const TVxEntity* Entity);

// The pieces one insert of a block makes, however deep its blocks nest (an
// insert counted by what its block makes, every other entity one piece; a
// block met again inside itself contributes nothing there, as in the
// transformation), and what they weigh: with a weigher, what their copies
// take in memory, else one for each piece.
//
// A copy holds what its size makes: the dashes of its line type, the points
// drawn of its curves, the outlines of a wide polyline grow with the scale
// it is made at, and a patterned hatch comes out as lines.  Its weight is
// therefore that of the copy the entity's own scaling makes
// (TVxEntity::ScaleXY, as the transformation makes it), at the scales of
// the insert multiplied through the nested inserts, each raised to a rung
// of a ladder of scales: what a copy holds grows with its scale, so the
// charge stays at or above what the copies hold.  The rungs lie a 32nd of
// an octave apart (2.2%); a block met at VxScaleRungsPerSpacing rungs of
// one spacing takes rungs twice as far apart from then on, so that blocks
// that insert each other at ever other scales (each path through them a
// product of its own) keep a few counts per block, not one per path.  A
// block's count is kept for each rung till Forget: a million inserts of a
// block at one scale weigh its entities once.
inline constexpr int32_t VxScaleRungsPerSpacing = 64;

class TVxBlockPieces {
 public:
  TVxBlockPieces() = default;
  explicit TVxBlockPieces(TVxPieceWeigher Weigh) : FWeigh(Weigh) {}
  int64_t Of(const TVxBlock* Block) { return Count(Block, {}).Pieces; }
  // What one regeneration of an insert of Block makes: Of, no more than
  // one transformation makes (VxTransformPieceLimit).
  int64_t OfInsert(const TVxBlock* Block);
  // What the copies of one insert of Block at the scales weigh.
  int64_t WeightOf(const TVxBlock* Block, double ScaleX = 1, double ScaleY = 1) {
    return Count(Block, ScalesOf(ScaleX, ScaleY)).Weight;
  }
  // The weight of what one regeneration makes: WeightOf, in proportion
  // to the pieces OfInsert keeps of Of.
  int64_t WeightOfInsert(const TVxBlock* Block, double ScaleX = 1, double ScaleY = 1);
  // What one entity weighs as it is (one without a weigher).
  int64_t Weigh(const TVxEntity* Entity) const { return FWeigh ? FWeigh(Entity) : 1; }
  void Forget() {
    FCounts.clear();
    FLadders.clear();
  }
  // The counts kept (each of a block at a rung of scales).
  size_t CountsKept() const { return FCounts.size(); }

 private:
  struct TCount {
    int64_t Pieces = 0;
    int64_t Weight = 0;
  };
  // The scales a copy is made at (magnitudes).
  struct TScales {
    double X = 1;
    double Y = 1;
    // Made through a nested insert (scaled twice).
    bool Twice = false;
    // Raised to a rung above the scales asked for.
    bool Raised = false;
    bool operator==(const TScales&) const = default;
  };
  // The scales of a nested insert's copies inside a copy made at Outer.
  static TScales Nested(const TScales& Outer, double ScaleX, double ScaleY);
  struct TKey {
    const TVxBlock* Block;
    TScales Scales;
    bool operator==(const TKey&) const = default;
  };
  struct TKeyHash {
    size_t operator()(const TKey& K) const;
  };
  // The spacing of a block's rungs, in 32nds of an octave, and the counts
  // made at it.
  struct TLadder {
    int32_t Spacing = 1;
    int32_t Made = 0;
  };
  static TScales ScalesOf(double ScaleX, double ScaleY);
  // The count of Block for copies made at Scales: True with it in Found;
  // else False with Key the rung it is to be kept at, counted as made.
  bool Find(const TVxBlock* Block, const TScales& Scales, TScales& Key, TCount& Found);
  TCount Count(const TVxBlock* Block, const TScales& Scales);
  // What the copies of E (in Block) made at Scales weigh.
  int64_t WeighCopy(const TVxBlock* Block, const TVxEntity* E, const TScales& Scales) const;
  TVxPieceWeigher FWeigh = nullptr;
  std::unordered_map<TKey, TCount, TKeyHash> FCounts;
  std::unordered_map<const TVxBlock*, TLadder> FLadders;
};

// The pieces the inserts of a drawing being read will make, counted from
// the block structure as each insert is read (before it regenerates).  A
// read opens one on its thread for its duration (nested reads, such as an
// external reference read during a regeneration, open their own); inserts
// read while none is open count nothing.
//
// A budget counts in pieces, or with a weigher (SetWeigher) in what the
// pieces weigh: what their copies take in memory.  The limit, the stored
// pieces and the totals are in the same unit.
//
// The pieces the file itself stores (the entities of its lists, the copies
// its inserts were saved with among them) are read as they are, never
// multiplied: each lets the inserts make one piece more.  What a read makes
// is so bounded by the limit plus the size of its file, and every drawing
// the program wrote, whose inserts store their copies, opens again whole.
class TVxPieceBudget {
 public:
  explicit TVxPieceBudget(int64_t Limit = VxMaxDrawingPieces);
  ~TVxPieceBudget();
  TVxPieceBudget(const TVxPieceBudget&) = delete;
  TVxPieceBudget& operator=(const TVxPieceBudget&) = delete;
  // The innermost budget open on this thread, nullptr when none is.
  static TVxPieceBudget* Current();
  // Counts from now on what the pieces weigh (nullptr: one each).
  void SetWeigher(TVxPieceWeigher Weigh) {
    FCounts = TVxBlockPieces(Weigh);
    FWeighs = Weigh != nullptr;
  }
  // Adds what one insert of Block at the scales makes (its entities,
  // nested inserts counted by what their blocks make, no more than one
  // transformation makes); throws EVxError once the drawing passes its
  // allowance.
  void ChargeInsert(const TVxBlock* Block, double ScaleX = 1, double ScaleY = 1);
  // The same without the error for the insert Insert of Block (its
  // scales; nullptr: 1), Extra made with the insert added (the insert
  // itself, when the read makes it): False, and nothing added, when the
  // insert would take the drawing past its allowance.
  bool TryChargeInsert(const TVxBlock* Block, int64_t Extra = 0, const TVxEntity* Insert = nullptr);
  // Charges as many of Count cells of a MINSERT grid of Block as the
  // allowance holds (each what one insert of its block makes, as
  // TryChargeInsert counts it, and the cell itself, a copy of Cell, at
  // Cell's scales), in one step; gives how many.
  int64_t TryChargeCells(const TVxBlock* Block, int64_t Count, const TVxEntity* Cell = nullptr);
  // The pieces one insert of Block makes, however deep its blocks nest
  // (TVxBlockPieces::Of); an insert charges no more than one
  // transformation makes (TVxBlockPieces::OfInsert).
  int64_t PiecesOf(const TVxBlock* Block) { return FCounts.Of(Block); }
  // What the pieces of one insert of Block at the scales weigh
  // (TVxBlockPieces::WeightOf).
  int64_t WeightOf(const TVxBlock* Block, double ScaleX = 1, double ScaleY = 1) {
    return FCounts.WeightOf(Block, ScaleX, ScaleY);
  }
  // Notes Count pieces the file stores, read now (negative counts nothing).
  void AddStored(int64_t Count);
  // A read whose allowance grows as it reads sets the limit anew.
  void SetLimit(int64_t Limit);
  // Forgets what was counted per block (blocks were linked to each other
  // since).
  void Forget() { FCounts.Forget(); }
  int64_t Total() const { return FTotal; }
  int64_t Stored() const { return FStored; }
  // What the inserts may make: the limit and the pieces stored.
  int64_t Allowance() const { return FLimit + FStored; }

  // A read that defers copies: while it is open an insert that would
  // regenerate keeps the copies it has (those the file stored) and is
  // noted here instead; its new copies are made by MakeDeferredCopies once
  // the whole file is read and counted, so that a file refused for its
  // pieces has made none of them.
  void SetDefersCopies(bool Value) { FDefersCopies = Value; }
  bool DefersCopies() const { return FDefersCopies; }
  void DeferCopies(TVxEntity* Insert);
  // An insert noted by an open budget of this thread that goes before its
  // copies are made.
  static void Withdraw(const TVxEntity* Insert);
  // Regenerates the inserts noted, those of a block before the inserts of
  // that block (their copies take the inner inserts' copies); later
  // regenerations make their copies at once.
  void MakeDeferredCopies();

 private:
  TVxPieceBudget* FPrevious;
  int64_t FLimit;
  int64_t FStored = 0;
  int64_t FTotal = 0;
  TVxBlockPieces FCounts;
  bool FWeighs = false;
  bool FDefersCopies = false;
  std::vector<TVxEntity*> FDeferred;
  std::unordered_set<const TVxEntity*> FWaiting;
};

using TVxBlockEvent = std::function<void(TVxObject* Sender, TVxBlock* Block)>;
using TVxBlockAllowEvent = std::function<void(TVxObject* Sender, TVxBlock* Block, bool& Allow)>;

class TVxBlocks : public TVxObject,
                  public IVxItemList,
                  public IVxBlockList,
                  public IVxEntitySource {
  Q_GADGET
  Q_PROPERTY(int Count READ GetCount)

 public:
  // An empty table, then the arrowhead blocks.
  TVxBlocks();
  ~TVxBlocks() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return VxBlocksTypeID; }

  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  // nullptr out of range.
  TVxBlock* GetItem(int32_t Index) const;
  // Constant time.
  int32_t IndexOf(const TVxObject* Block) const;
  // Trimmed, lower-cased; an empty name gives 0; else the first block of
  // that name or -1.  Constant time through the name index.
  int32_t IndexOfName(const std::string& Name) const;
  // The block of IndexOfName; an empty name gives the first block.
  TVxBlock* FindByName(const std::string& Name) const;

  // False for a null block or one already held (the caller then keeps it).
  // Otherwise owned, attached with the table's registration, appended,
  // recorded for undo, then OnAdd.
  bool Add(std::unique_ptr<TVxBlock>& Block);
  // A negative Index counts from the end; above Count appends.  Owner and
  // document untouched (undo puts a block back); OnAdd, then recorded.
  bool Insert(int32_t Index, std::unique_ptr<TVxBlock>& Block);
  // OnRemove may refuse; the removal is recorded for undo.
  bool RemoveAt(int32_t Index);
  bool Remove(TVxBlock* Block) { return RemoveAt(IndexOf(Block)); }
  // Frees every block (last first) without undo; the arrowhead blocks go
  // too.
  void Clear();
  // Reads the arrowhead blocks beside the program (or in its "Data"
  // folder); False when there is no such file or it cannot be read.
  bool LoadArrowBlocks() override;
  // Reads the blocks of a block-table XML file and appends them without
  // undo; False when the file is missing or not well-formed.
  bool LoadBlocksFile(const std::string& FileName);

  TVxBlockEvent OnAdd;
  TVxBlockAllowEvent OnRemove;

  // IVxBlockList
  void ClearBlocks() override { Clear(); }
  // IVxEntitySource
  bool ForEachEntity(const std::function<bool(TVxObject* Entity)>& Visit) const override;
  // IVxItemList (blocks only)
  bool AddItem(std::unique_ptr<TVxObject>& Obj) override;
  bool InsertItem(int32_t Index, std::unique_ptr<TVxObject>& Obj) override;
  bool RemoveItem(TVxObject* Obj) override { return RemoveAt(IndexOf(Obj)); }
  bool DeleteItem(int32_t Index) override { return RemoveAt(Index); }
  int32_t IndexOfItem(const TVxObject* Obj) const override { return IndexOf(Obj); }
  bool ContainsItem(const TVxObject* Obj) const override { return IndexOf(Obj) >= 0; }

  // TVxObject
  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 private:
  friend class TVxBlock;

  // Owner, document with the table's registration, appended, registered
  // without undo.
  void AppendQuiet(std::unique_ptr<TVxBlock> Block);
  // Inserts in the blocks that name a block read after them.
  void ResolveForwardReferences();
  // After a read: a later block of a name a block has goes, and so does
  // the insert that closes a cycle of blocks (FindCyclicInserts), each
  // told in the log.
  void MendReadBlocks();
  void ReportProgress(int32_t Index, int32_t Count, int32_t& Next) const;
  // Every change of the block list goes through these: the list keeps the
  // blocks' positions, and files each under its name.
  void PushBlock(std::unique_ptr<TVxBlock> Block);
  void PutBlock(int32_t Index, std::unique_ptr<TVxBlock> Block);
  std::unique_ptr<TVxBlock> TakeBlock(int32_t Index);
  // A block of this table changed its name.
  void BlockRenamed(TVxBlock* Block);

  TVxIndexedList<TVxBlock> FItems;
};

// The file of the arrowhead blocks: beside the program, else in its "Data"
// folder; empty when neither exists.
std::string ArrowBlocksFileName();

// An insert that closes a cycle of blocks (a block that inserts itself,
// directly or through other blocks), and the block holding it.
struct TVxCyclicInsert {
  TVxBlock* Holder = nullptr;
  TVxEntity* Insert = nullptr;
  TVxBlock* Inserted = nullptr;
};
// The inserts that close the cycles of the table's blocks: the blocks are
// walked depth first, each in the order of the table and its inserts in the
// order of its list; an insert of a block the walk is inside of closes a
// cycle.  Without them no block inserts itself.
std::vector<TVxCyclicInsert> FindCyclicInserts(const TVxBlocks& Blocks);
// The log's word for inserts in the block Holder of the block Inserted
// left out because they close a cycle ("{}" where their count goes).
std::string BlockCycleNote(const std::string& Holder, const std::string& Inserted);
// What every reader of a block table does once its blocks are linked: the
// inserts that close a cycle (FindCyclicInserts) leave their blocks' lists,
// each list in one pass, and are freed; Note is called with the log's word for
// each (BlockCycleNote).  Gives the lists that lost one, one entry per
// insert removed.
std::vector<TVxEntities*> BreakBlockCycles(
    TVxBlocks& Blocks, const std::function<void(const std::string& Note)>& Note);
