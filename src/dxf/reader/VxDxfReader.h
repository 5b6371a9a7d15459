// Reading of ASCII DXF drawing files: the driver that holds the file and the
// group under examination, and the base of the section readers.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "VxCodec.h"
#include "VxDxfArrows.h"
#include "VxDxfReadBuffer.h"
#include "VxDxfReadNumbers.h"
#include "VxGeoBase.h"
#include "VxHashMap.h"

class TVxDocument;
class TVxColor;
class TVxLayout;
class TVxDimStyle;
class TVxObject;
class TVxEntities;
class TVxInsert;
class TVxEntity;
class TVxBlock;
class TVxDxfReader;
class TVxDxfReadHeader;
class TVxDxfReadTables;
class TVxDxfReadEntites;
class TVxDxfFileBuffer;
class TVxPieceBudget;

// One group: the code line as an integer (-1 when it is none) and the value
// line, in UTF-8.
struct TVxDxfRecord {
  TVxDxfRecord() = default;
  TVxDxfRecord(int32_t ACode, std::string AValue) : Code(ACode), Value(std::move(AValue)) {}

  int32_t Code = 0;
  std::string Value = " ";
  // Set only when some bytes of the value do not decode in the file's code
  // page: the value with each such byte as "#" and two hexadecimal digits.
  std::string Undecodable;
};

// The value of a group that names a table entry or a block (layer, line
// type, text style, dimension style, block and layout names, and every
// reference to one): "\U+XXXX" codes decoded, and bytes the file's code
// page does not hold in the form of Undecodable, so that a name and the
// references to it agree; characters a name may not hold (control
// characters) are written the same way (NameText), so that the name stays
// one a table, a file and the XML form may hold.
std::string DxfName(const TVxDxfRecord& Rec);
// The same without a copy where the name is the value as read (the value
// itself, else Buffer holding the name).
const std::string& DxfName(const TVxDxfRecord& Rec, std::string& Buffer);
// The value of a group that holds a free text (a setting such as a
// dimension's prefix and suffix, a description, a font name, an
// extended-data string): its "\U+XXXX" (and "\M+nXXXX") codes decoded as
// in texts, so that the characters outside the file's code page and the
// control characters a file writes as codes come back.
std::string DxfFreeText(const TVxDxfRecord& Rec);
std::string DxfFreeText(const std::string& Value);

// One model or paper BLOCK_RECORD of the file and the layout it stands for.
struct TVxDxfLayoutRec {
  std::string BlockRecordHandle;
  TVxLayout* Layout = nullptr;
  TPoint2D ViewCenter{-1.0, -1.0};
  double ViewHeight = -1.0;
  // The layout's first window onto the model, as its VIEWPORT gives it: the
  // frame on the paper and the layers frozen in it.
  bool HasModelView = false;
  TPoint2D FrameCenter{0, 0};
  double FrameWidth = 0;
  double FrameHeight = 0;
  std::vector<std::string> FrozenLayers;
  // What the layout's viewport cannot hold, told in the log: the twist and
  // the lock of that window, and the further windows onto the model.
  double ViewTwist = 0;
  bool ViewLocked = false;
  int32_t ViewsLeftOut = 0;
  // The tab order its LAYOUT object gives (group 71); -1 without one.
  int32_t TabOrder = -1;
};
void InitDxfLayoutRec(TVxDxfLayoutRec& Rec);

// An arrow block as a dimension style or a dimension's overrides name it:
// by the handle of its block record (341 to 344), or by its name (groups
// 5, 6 and 7, as R12 files give them).  A handle that is given and not
// empty names it; else the name.
struct TVxDxfArrowRef {
  std::string Handle;
  std::string Name;
  bool HasHandle = false;
  bool HasName = false;
  bool Given() const { return HasHandle || HasName; }
};

// The arrow groups of one dimension style or one dimension's overrides:
// DIMBLK, DIMBLK1, DIMBLK2 and DIMLDRBLK, DIMSAH (173) and DIMTSZ (142).
struct TVxDxfArrowGroups {
  enum : int32_t { Blk, Blk1, Blk2, Ldr };
  TVxDxfArrowRef Refs[4];
  int32_t Sah = -1;  // -1: not given
  double Tsz = -1;   // -1: not given
  // Takes the group when it is one of these (true).
  bool Take(int32_t Code, const std::string& Value);
};

// The arrows of one dimension style: its groups, resolved when the block
// names are known, and the arrow size (DIMASZ) it was read with.
struct TVxDimStyleArrow {
  TVxDimStyle* DimStyle = nullptr;
  TVxDxfArrowGroups Groups;
  TVxDxfArrows Arrows;
  double FileArrowSize = 0;
  bool Resolved = false;
  // Whether its ticks keep its dimensions within the range of doubles.
  bool TicksFit = true;
};
using TVxDimStyleArrowArray = std::vector<TVxDimStyleArrow>;

// The base of the section readers.  The base Read passes over a section up
// to its end mark.
class TVxDxfReadSection {
 public:
  explicit TVxDxfReadSection(TVxDxfReader* AReader);
  virtual ~TVxDxfReadSection() = default;
  TVxDxfReadSection(const TVxDxfReadSection&) = delete;
  TVxDxfReadSection& operator=(const TVxDxfReadSection&) = delete;

  virtual void Read();

  TVxDxfReader* Reader() const { return FReader; }

 protected:
  void Next();
  TVxDxfRecord GetCurrentRecord() const;
  const TVxDxfRecord& Current() const;
  void ReadRecord(TVxDxfRecord& Rec);
  TVxDocument* GetDocument() const;
  void AddLayoutRec(const std::string& BlockRecordHandle, TVxLayout* Layout);
  void AddHandleName(const std::string& Handle, const std::string& Name);
  // How many groups at most are left in the file: the bound of every count
  // the file states.
  size_t GroupsLeft() const;

 private:
  TVxDxfReader* FReader;
};

class TVxDxfReadClasses : public TVxDxfReadSection {
 public:
  using TVxDxfReadSection::TVxDxfReadSection;
};
// The BLOCKS section: block definitions become the document's blocks, the
// paper layouts after the first are read into their layouts.
class TVxDxfReadBlocks : public TVxDxfReadSection {
 public:
  using TVxDxfReadSection::TVxDxfReadSection;
  void Read() override;
  void ReadBlock();
  // Reads the section again for its anonymous dimension blocks alone,
  // whole, into blocks of their own by their upper-cased names (the first
  // definition of a name).
  using TDimBlocks = std::map<std::string, std::unique_ptr<TVxBlock>>;
  void ReadDimBlocks(TDimBlocks& Into);
  // Forgets the blocks of the file read before (a new read begins).
  void Reset() {
    FDefined.clear();
    FDefinedBlocks.clear();
    FNamed.clear();
  }
  // Whether the file gives a definition of the block of that upper-cased
  // name, with entities or without.
  bool Defines(const std::string& UpperName) const { return FNamed.contains(UpperName); }
  // A block the read removes from the drawing.
  void ForgetBlock(const TVxBlock* Block) { FDefinedBlocks.erase(Block); }

 private:
  void ReadDimBlock(const TVxDxfRecord& NameRec, const TPoint2D& Base,
                    const std::string& Description);
  // Whether Current ends the entities of a block (ENDBLK, or the end of
  // the section or of the file, or the next block of a block whose ENDBLK
  // is lost).
  bool AtBlockEnd() const;
  // Passes over the entities of a block up to its ENDBLK.
  void PassOverEntities();

  TDimBlocks* FDimBlocksRead = nullptr;
  // The blocks the file has defined so far (with entities), and the
  // upper-cased names of the anonymous dimension blocks it has: a later
  // definition of one is passed over.
  std::unordered_set<const TVxBlock*> FDefinedBlocks;
  std::unordered_set<std::string> FDefined;
  // The upper-cased names of every block definition read, and the name of
  // the last (for the warning of a block without its end).
  std::unordered_set<std::string> FNamed;
  std::string FLastName;
};

// The OBJECTS section: the plot settings, paper limits and viewport frames
// of the paper layouts.  The groups, dictionaries, extended records and
// layer states it holds are not kept: the log counts them.
class TVxDxfReadObjects : public TVxDxfReadSection {
 public:
  using TVxDxfReadSection::TVxDxfReadSection;
  void Read() override;
  void ReadLayoutObject();
  void ReadImageDefObject();

 private:
  // A DICTIONARY (and its kind with a default), XRECORD or GROUP passed
  // over: its handle, its owner, a dictionary's entries (name, handle) and
  // a record's first 64-bit number (group 160; -1 for none).
  struct TObjectSeen {
    std::string Kind, Handle, Owner;
    std::vector<std::pair<std::string, std::string>> Entries;
    int64_t Number = -1;
  };
  void PassOverObject();
  // Counts in the log what the objects passed over held.
  void NoteObjectsLeftOut();
  // Gives the reader the pieces the program's record says the file's
  // inserts make (VxDxfInsertPiecesKey), when the file holds one.
  void NoteStatedPieces();
  std::vector<TObjectSeen> FSeen;
  // The handles of the other objects passed over.
  std::unordered_set<std::string> FOthers;
};

// The paper code of a printer's paper name, else of the first standard
// paper whose name the paper name holds, else 9 (A4).
int16_t FindDxfPaperCode(const std::string& Device, const std::string& Paper);
// The model window of a viewport frame: the view height about the centre,
// as wide as the frame's aspect ratio asks.
TRect2D ComputeViewWindow(const TRect2D& Bounds, const TPoint2D& Center, double ViewHeight);

class TVxDxfReader {
  // Where the read stands in the file's groups: a second pass over them
  // (TSecondPass) starts from a place of its own and gives this one back.
  struct TPlace {
    size_t Pos = 0;  // in FText
    size_t GroupsRead = 0;
    int32_t LinesRead = 0;
    int32_t NextProgress = 0;
    // Where the groups read stand among sections, for the faults told
    // after the read; and whether the code line after the last whole
    // group has been looked at.
    bool InSection = false;
    bool ExpectName = false;
    bool TailSeen = false;
    // The bytes of the groups read (each line end counted as one byte),
    // of the last of them, and of those that make no pieces wherever they
    // stand (PieceBytes).
    size_t Bytes = 0;
    size_t GroupBytes = 0;
    size_t IdleBytes = 0;
  };

 public:
  explicit TVxDxfReader(TVxDocument* ADocument);
  ~TVxDxfReader();
  TVxDxfReader(const TVxDxfReader&) = delete;
  TVxDxfReader& operator=(const TVxDxfReader&) = delete;

  // Reads the file into the document, replacing its content.  False for no
  // document, a missing or unreadable file, a binary DXF file and a file
  // that is no DXF file (its first line no group code, or not one whole
  // group in it); the document is then untouched and ErrorText tells why.
  // Any other file is read, whatever sections it holds: one of tables or
  // blocks only, or of the end mark alone, gives a drawing of what it has.  A file that ends before
  // its end mark is read as far as it goes, and a group code that is no number reads as -1; both
  // answer True with WarningText telling the user.
  bool LoadFromFile(const std::string& FileName);
  // The same from text in memory.
  bool LoadFromText(std::string Text);
  // The same from a file opened by TVxDxfFileBuffer::ReadFile.
  bool LoadFromBuffer(std::unique_ptr<TVxDxfFileBuffer> Buffer);
  const std::string& ErrorText() const { return FErrorText; }
  // After a load of a file that is cut off or damaged: what is wrong with
  // it and how many entities were read; empty after a load of a sound file.
  const std::string& WarningText() const { return FWarningText; }
  // Entities the last load put into layouts and blocks.
  int64_t EntitiesRead() const { return FEntitiesRead; }
  void CountEntityRead() { ++FEntitiesRead; }

  // What a look over a whole file's bytes finds before it is read, and the
  // faults the read finds in its groups.
  struct TScan {
    size_t Groups = 0;         // whole groups (code and value line)
    bool HasEndMark = false;   // the group (0, "EOF") is there
    bool Utf8 = true;          // the bytes are UTF-8 (ASCII included)
    int64_t BadCodes = 0;      // code lines that are no number (the read's)
    std::string FirstBadCode;  // where the first of them is, and what it says
    std::string FirstNesting;  // where a section starts inside another
    // Objects outside every section (after a damaged section marker),
    // passed over, and where the first of them is, and what it says.
    int64_t StrayObjects = 0;
    std::string FirstStray;
  };
  // Looks over Text; False (the reason in Error) for a file that cannot be
  // read at all: a binary DXF file, or one that is no DXF file, which its
  // first lines tell.  The rest is looked at as bytes only: the groups, the
  // end mark and the character set.
  static bool ScanText(std::string_view Text, TScan& Scan, std::string& Error);
  // The same over a file.
  static bool ScanFile(TVxDxfFileBuffer& File, TScan& Scan, std::string& Error);

  TVxDocument* Document() const { return FDocument; }
  bool IsUtf8() const { return FIsUtf8; }
  int32_t LineTotal() const { return FLineTotal; }
  int32_t LinesRead() const { return FPlace.LinesRead; }
  // The character set the file's texts are decoded from when the file is
  // not UTF-8: its header's code page ("ANSI_1252"), an iconv name.
  void SetCodePage(const std::string& DwgCodePage);
  const std::string& Charset() const { return FCharset; }

  void ReadRecord(TVxDxfRecord& Rec);
  void Next() { ReadRecord(FCurrent); }
  const TVxDxfRecord& Current() const {
    if (FValuePending) TakePendingValue();
    return FCurrent;
  }
  // The next group as Next reads it, but its value is made Current's only
  // when Current is asked: till then the value is Text, the file's bytes
  // (valid up to the next read).  The code is returned.
  int32_t NextWithText(std::string_view& Text);
  // Whether Text (of NextWithText) is the value as Current would give it:
  // no bytes to decode from the file's code page.
  bool IsPlainText(std::string_view Text) const;
  int32_t NextSection();
  size_t GroupsLeft() const;

  TVxDxfReadHeader* Header() const;
  TVxDxfReadTables* Tables() const;
  TVxDxfReadBlocks* Blocks() const;
  TVxDxfReadEntites* Entities() const;

  // A second pass over the file's groups, from the start, while it lasts:
  // where the first pass stands and what it found about the file (its
  // faults, the kinds it lacks) are kept aside, no progress is shown
  // twice, and all comes back when the pass ends.
  class TSecondPass {
   public:
    explicit TSecondPass(TVxDxfReader& Reader);
    ~TSecondPass();
    TSecondPass(const TSecondPass&) = delete;
    TSecondPass& operator=(const TSecondPass&) = delete;
    // Reads up to the start of the next BLOCKS section; False at the end
    // of the groups.
    bool NextBlocksSection();

   private:
    TVxDxfReader& FReader;
    TPlace FPlace;
    TScan FScan;
    std::map<std::string, int32_t> FMissingKinds;
  };

  TVxDxfLayoutRec* AddLayoutRec(const std::string& Handle, TVxLayout* Layout);
  TVxDxfLayoutRec* FindLayoutRec(const std::string& Handle) const;
  TVxDxfLayoutRec* FindLayoutRecByLayout(const TVxLayout* Layout) const;
  TVxLayout* GetLayoutByHandle(const std::string& Handle) const;
  TVxEntities* GetEntitiesByHandle(const std::string& Handle) const;
  void AddHandleName(const std::string& Handle, const std::string& Name);
  // The arrows a style or a dimension's overrides give (Groups) on top of
  // Base (a style's: all closed filled).  A block of the user's own is read
  // as the closed filled arrow and counted (Note).
  TVxDxfArrows ResolveArrows(const TVxDxfArrowGroups& Groups, const TVxDxfArrows& Base, bool Note);
  // The arrows of a dimension style as the file gives them, or (a style the
  // file does not hold) as the writer would write them.
  TVxDxfArrows StyleArrows(const TVxDimStyle* Style) const;
  // The layers by their handles, for the viewports that freeze them.
  void AddLayerHandle(const std::string& Handle, const std::string& Name);
  std::string LayerNameOfHandle(const std::string& Handle) const;
  // A name of the file that the drawing gives another name (two names of
  // the file that would become one in one table): every later group naming
  // an entry of that Table ('L' layers, 'T' line types, 'S' text styles,
  // 'D' dimension styles) spelt as the one with that key (NameKey) names
  // Name.  A group naming an entry of another table keeps its name: the
  // tables' names are apart, as the blocks' are (RenameBlock).
  void RenameName(char Table, const std::string& Key, const std::string& Name);
  // The entry of Table that a group naming one names: the name its spelling
  // was given in that table, else DxfName.  The second form copies into
  // Buffer only where the name is not the value as read.
  std::string TableName(char Table, const TVxDxfRecord& Rec) const;
  const std::string& TableName(char Table, const TVxDxfRecord& Rec, std::string& Buffer) const;
  // What tells the spellings of a value apart: the value as read and its
  // undecodable bytes.
  static std::string NameKey(const TVxDxfRecord& Rec);
  // The same for the names of blocks, which only the groups naming a block
  // follow (a layer may bear the name a block gave up).
  void RenameBlock(const std::string& Key, const std::string& Name);
  // The block a group naming a block (BLOCK_RECORD, BLOCK, INSERT,
  // DIMENSION) names: the name its spelling was given, else DxfName.
  std::string BlockName(const TVxDxfRecord& Rec) const;
  // Each paper layout's viewport takes the frame, view and frozen layers of
  // the layout's first window onto the model (after the LAYOUT objects,
  // whose frame is the paper's extents in files of other programs); a
  // layout without one has the whole model fitted in, the inserts' copies
  // made.
  void ApplyModelViews();
  // Puts the paper layouts in the tab order of their LAYOUT objects.
  void ArrangeLayoutTabs();
  // Each dimension style read takes the arrows its table entry names by
  // their blocks' handles or names: after the TABLES section, whose block
  // records name them, after the BLOCKS section (whose blocks' owners name
  // them in files without block records), and again at the end of a load
  // (Final), when the blocks of the user's own it draws are counted.
  void ResolveDimStyleArrows(bool Final);

  // An insert whose block the file defines later: kept in its list without
  // a block until ResolvePendingInserts.  Key is the NameKey of the group
  // that named the block: a block renamed after the insert was read is
  // still found.
  void AddPendingInsert(TVxInsert* Insert, TVxEntities* List, const std::string& BlockName,
                        const std::string& Key);
  bool HasPendingInsertIn(const TVxEntities* List) const;
  // Gives each waiting insert its block, or removes it from its list when
  // the file defines no such block or the block would hold itself (which
  // the log tells); what it makes is counted later
  // (CutInsertsAtAllowance).  Till the Final call, inserts of anonymous
  // dimension blocks wait, and so do those whose block no BLOCKS section
  // read so far defines.
  void ResolvePendingInserts(bool Final = true);
  // Blocks left without entities by inserts removed from Lists are no
  // blocks, as a definition without entities is none: they go, and with
  // them their inserts (and so on, for the blocks holding those).
  void DropEmptiedBlocks(const std::vector<TVxEntities*>& Lists);
  // A block's list that is freed: its waiting inserts go too.
  void ForgetPendingInsertsIn(const TVxEntities* List);
  // Blocks that insert themselves, directly or through other blocks, lose
  // the insert that closes the cycle (FindCyclicInserts), as the log says;
  // blocks left empty go (DropEmptiedBlocks).
  void BreakBlockCycles();

  // What the inserts of one file may make together (the copies of their
  // blocks, the inserts in blocks included, and the cells of MINSERT grids,
  // which the file does not hold one by one), in bytes of the memory their
  // copies take (DxfPieceWeight): DxfAllowance of the bytes read so far
  // that can make pieces (PieceBytes) with the floor VxDxfAllowanceFloor;
  // never more than the ceiling, the share of the memory this process may
  // still take (DxfAllowanceCeiling).  Nothing the file says of itself
  // raises it.  Before a load a test may set another floor
  // (SetAllowanceFloor), a fixed allowance in place of DxfAllowance
  // (SetAllowance) or another ceiling (SetAllowanceCeiling), all in bytes.
  void SetAllowance(int64_t Bytes) { FAllowanceGiven = Bytes; }
  void SetAllowanceFloor(int64_t Bytes) {
    FAllowanceFloor = Bytes;
    FAllowanceGiven = 0;
  }
  void SetAllowanceCeiling(int64_t Bytes) { FAllowanceCeilingGiven = Bytes; }
  // The allowance the last load kept, in bytes.
  int64_t Allowance() const { return FAllowanceKept; }
  // The bytes read so far that can make pieces: those of the groups of the
  // BLOCKS and ENTITIES sections, less comments (999), extended data (1000
  // and up) and the groups of entities passed over (NotePassedOver), which
  // make nothing however many a file holds.
  size_t PieceBytes() const;
  // The pieces the file says its inserts make (-1: it says nothing), as the
  // program writes into its own files (VxDxfInsertPiecesKey): told, not
  // believed.
  void NoteStatedPieces(int64_t Pieces) { FStatedPieces = Pieces; }
  int64_t StatedPieces() const { return FStatedPieces; }
  // The grid of a MINSERT, whose first insert (read into List) stands for
  // it till CutInsertsAtAllowance makes its other cells: Cells in all (the
  // first among them), offset along the insert's own axes turned by
  // Rotation, mirrored with it (Flipped).
  struct TGrid {
    TVxEntities* List = nullptr;
    int32_t Columns = 1;
    int32_t Rows = 1;
    int64_t Cells = 1;
    double ColumnSpacing = 0;
    double RowSpacing = 0;
    double Rotation = 0;
    bool Flipped = false;
  };
  void AddGrid(const TVxInsert* First, const TGrid& Grid) { FGrids[First] = Grid; }
  void ForgetGrid(const TVxInsert* Insert) { FGrids.erase(Insert); }
  // Once every block is linked and every cycle broken, and before any
  // insert makes a copy: counts what each insert makes (its block's pieces
  // with the inserts in it counted by what their blocks make, and each cell
  // of a MINSERT grid itself too), the blocks' inserts first (a block's
  // after those of the blocks it inserts), then the layouts', each list in
  // order.  Once the file's inserts would make more
  // pieces than the limit allows, the insert (or cell) that would pass it
  // is left out, and so is every one after it (InsertsLeftOut); the cells
  // of the grids are made only as far as they are counted.
  void CutInsertsAtAllowance();
  int64_t InsertsLeftOut() const { return FInsertsLeftOut; }
  // Entities the reader passes over without building them make no pieces
  // (PieceBytes): PassOverFrom, taken at the group naming the first of
  // them, is given to NotePassedOver at the group after the last.
  size_t PassOverFrom() const { return FPlace.Bytes - FPlace.GroupBytes - FPlace.IdleBytes; }
  void NotePassedOver(size_t From) { FPlace.IdleBytes += PassOverFrom() - From; }
  // A block's contents changed after inserts of it were counted.
  void ForgetPieceCounts();

  // An entity the program has no kind for, by its name (DXF entity name or
  // dimension kind); listed in the log at the end of the load.
  void NoteMissingKind(const std::string& Name);
  const std::map<std::string, int32_t>& MissingKinds() const { return FMissingKinds; }
  // Something read that the drawing cannot use, by its description with
  // "{}" where the count goes; each is counted and listed in the log at the
  // end of the load, so that nothing read goes unsaid.
  void NoteUnused(const std::string& What, int32_t Count = 1);
  const std::map<std::string, int32_t>& Unused() const { return FUnused; }
  // The same for what the read left out, replaced or passed over that the
  // file did hold (values past the range, a damaged section): the drawing
  // is also read in part, and the warning after the read says what.
  void NoteLeftOut(const std::string& What, int32_t Count = 1);

  // The anonymous dimension blocks ("*D...") of the file by their
  // upper-cased names: read for the place of their text only, unless an
  // insert names one; then, once the file is read, it is read again whole
  // and joins the drawing's blocks under the name Name (NoteDimBlock,
  // KeepDimBlock).
  // AnonymousInserts: the inserts of other anonymous blocks it holds,
  // which go with it when it is not kept (a dimension is drawn anew from
  // its own groups).
  void NoteDimBlock(const std::string& UpperName, int32_t AnonymousInserts = 0) {
    FDimBlocks.insert(UpperName);
    if (AnonymousInserts > 0) FDimBlockInserts[UpperName] = AnonymousInserts;
  }
  bool IsDimBlock(const std::string& UpperName) const { return FDimBlocks.contains(UpperName); }
  void KeepDimBlock(const std::string& UpperName, const std::string& Name) {
    FDimBlocksKept[UpperName] = Name;
  }

  // The text position of an anonymous dimension block ("*D..."), for old
  // dimensions without a text point.
  void SetDimBlockTextPoint(const std::string& UpperName, const TPoint2D& P);
  bool GetDimBlockTextPoint(const std::string& UpperName, TPoint2D& P) const;

 private:
  bool LoadText();
  bool ReadAll();
  // Reads the anonymous dimension blocks that inserts wait for, in a second
  // pass over the file's groups (TSecondPass), and keeps those the inserts
  // of the drawing name, and those the inserts in the blocks kept name
  // (beside the blocks reader, VxDxfReadBlocks.cpp).
  void ReadInsertedDimBlocks();

  // The group code of a code line; -1 when it is no integer.
  static int32_t ParseCodeLine(std::string_view Line);
  // The same, taken from the codes of the short code lines met before: a
  // file writes a few codes in one form over and over.
  int32_t CodeOfLine(std::string_view Line);
  // The next line of the text read from memory; no data at its end.
  std::string_view NextTextLine();
  // Reads the next group's code into Code and its value line into Value,
  // false at the end of the groups.  Inline in each group reading: the
  // lines stay in registers.
  bool ReadGroup(int32_t& Code, std::string_view& Value);
  // NextWithText at the end of the groups.
  int32_t EndOfGroups(std::string_view& Text);
  // Counts a code line that is no number into the scan's faults.
  void NoteBadCode(std::string_view CodeLine);
  // ReadGroup's rare cases: the line after the last whole group, a group
  // that starts, ends or names a section, and the progress shown.
  void ReadTail();
  void NoteSectionGroup(int32_t Code, std::string_view Value);
  void NoteProgress();
  // The value of a group, decoded, into Rec.
  void TakeValue(TVxDxfRecord& Rec, std::string_view Value) const;
  void TakePendingValue() const;

  TVxDocument* FDocument;
  bool FIsUtf8 = false;
  std::string FCharset = "GB18030";
  int32_t FLineTotal = 0;
  // The file's bytes: owned text (FText views it), or a file read block by
  // block.
  std::string FData;
  std::unique_ptr<TVxDxfFileBuffer> FBuffer;
  std::string_view FText;
  size_t FGroupTotal = 0;
  TPlace FPlace;
  // Current's value is FPendingText yet to be taken (NextWithText).
  mutable TVxDxfRecord FCurrent;
  mutable bool FValuePending = false;
  std::string_view FPendingText;
  // CodeOfLine's codes: a code line of at most seven bytes by its bytes and
  // length (0 for a free slot).
  struct TCodeSlot {
    uint64_t Key = 0;
    int32_t Code = 0;
  };
  static constexpr int32_t CodeSlotBits = 8;
  static constexpr size_t CodeSlots = size_t{1} << CodeSlotBits;
  std::unique_ptr<TCodeSlot[]> FCodeSlots;
  std::string FErrorText;
  std::string FWarningText;
  TScan FScan;
  int64_t FEntitiesRead = 0;
  std::vector<std::unique_ptr<TVxDxfReadSection>> FSections;
  std::vector<std::unique_ptr<TVxDxfLayoutRec>> FLayoutRecs;
  TVxStrStrHashMap FHandleNames{8};
  std::unordered_map<std::string, std::string> FLayerHandles;
  // The renames of the layers, line types, text styles and dimension
  // styles (RenameTable), each by NameKey.
  std::unordered_map<std::string, std::string> FNameRenames[4];
  static size_t RenameTable(char Table);
  std::unordered_map<std::string, std::string> FBlockRenames;  // by NameKey
  struct TPendingInsert {
    TVxInsert* Insert;
    TVxEntities* List;
    std::string BlockName;
    std::string Key;
  };
  std::vector<TPendingInsert> FPendingInserts;
  std::unordered_map<const TVxInsert*, TGrid> FGrids;
  // The name of the block a waiting insert waits for, as the blocks read
  // so far name it.
  std::string PendingBlockName(const TPendingInsert& P) const;
  int64_t FAllowanceGiven = 0;  // 0: the file's DxfAllowance
  int64_t FAllowanceFloor;
  int64_t FAllowanceCeilingGiven = 0;  // 0: DxfAllowanceCeiling
  int64_t FAllowanceKept = 0;
  int64_t FStatedPieces = -1;
  TVxPieceBudget* FPieces = nullptr;
  // PieceBytes: those of the sections read before, and where the one
  // being read began (Open: a BLOCKS or ENTITIES section is being read).
  size_t FPieceBytes = 0;
  struct {
    bool Open = false;
    size_t Bytes = 0;
    size_t IdleBytes = 0;
  } FPieceSection;
  // The ceiling of the read, looked up once as it starts.
  int64_t FAllowanceCeiling = 0;
  // The allowance now (the one given, or DxfAllowance of PieceBytes;
  // within the ceiling), kept in FAllowanceKept.
  int64_t CurrentAllowance();
  int64_t FInsertsLeftOut = 0;
  std::map<std::string, int32_t> FMissingKinds;
  std::map<std::string, int32_t> FUnused;
  std::set<std::string> FLeftOut;  // the keys of FUnused noted by NoteLeftOut
  // The texts of FLeftOut's notes, for the warning, in the log's order.
  std::vector<std::string> FLeftOutTexts;
  std::string FSectionName;  // of the last section NextSection found
  std::unordered_map<std::string, TPoint2D> FDimBlockTextPoints;
  std::set<std::string> FDimBlocks;
  std::map<std::string, int32_t> FDimBlockInserts;
  std::unordered_map<std::string, std::string> FDimBlocksKept;
};

[[gnu::always_inline]] inline int32_t TVxDxfReader::CodeOfLine(std::string_view Line) {
  const size_t N = Line.size();
  if constexpr (std::endian::native == std::endian::little) {
    if (N - 1 < 7) {
      // The line's bytes and its length (in the lowest byte, which the
      // bytes leave free) are the key.
      const uint64_t Key = vxdxf::LoadRightAligned(Line.data(), N) | N;
      TCodeSlot& Slot =
          FCodeSlots[((Key ^ (Key >> 29)) * 0x507C00C480F381A5ull) >> (64 - CodeSlotBits)];
      if (Slot.Key == Key) return Slot.Code;
      Slot.Key = Key;
      Slot.Code = ParseCodeLine(Line);
      return Slot.Code;
    }
  }
  return ParseCodeLine(Line);
}

// Once per group: the rare cases go to functions of their own.
[[gnu::always_inline]] inline bool TVxDxfReader::ReadGroup(int32_t& Code, std::string_view& Value) {
  std::string_view CodeLine;
  bool Whole = false;
  if (FPlace.GroupsRead < FGroupTotal) [[likely]] {
    if (FBuffer) [[likely]] {
      // The code line is looked at while the value line is read (it may
      // move).
      if (FBuffer->NextLine(CodeLine)) {
        Code = CodeOfLine(CodeLine);
        if (Code == -1) [[unlikely]]
          NoteBadCode(CodeLine);
        Whole = FBuffer->NextLine(Value);
      }
    } else if (CodeLine = NextTextLine(); CodeLine.data() != nullptr) {
      Code = CodeOfLine(CodeLine);
      if (Code == -1) NoteBadCode(CodeLine);
      Value = NextTextLine();
      Whole = Value.data() != nullptr;
    }
  } else if (!FScan.HasEndMark && !FPlace.TailSeen) {
    ReadTail();
  }
  if (!Whole) [[unlikely]] {
    FPlace.GroupsRead = FGroupTotal;
    return false;
  }
  ++FPlace.GroupsRead;
  FPlace.LinesRead += 2;
  FPlace.GroupBytes = CodeLine.size() + Value.size() + 2;
  FPlace.Bytes += FPlace.GroupBytes;
  if (Code >= 999) [[unlikely]]
    FPlace.IdleBytes += FPlace.GroupBytes;
  if (FPlace.ExpectName || Code == 0) NoteSectionGroup(Code, Value);
  if (FPlace.LinesRead >= FPlace.NextProgress) [[unlikely]]
    NoteProgress();
  return true;
}

[[gnu::always_inline]] inline int32_t TVxDxfReader::NextWithText(std::string_view& Text) {
  FValuePending = false;
  // The group is read into locals: read back from the fields just written,
  // the value would wait for its stores.
  int32_t Code = 0;
  std::string_view Value;
  if (!ReadGroup(Code, Value)) [[unlikely]]
    return EndOfGroups(Text);
  FCurrent.Code = Code;
  Text = Value;
  FPendingText = Value;
  FValuePending = true;
  return Code;
}

inline bool TVxDxfReader::IsPlainText(std::string_view Text) const {
  // Plain ASCII reads the same in every code page; the values of the file
  // are looked at a block at a time.
  return FIsUtf8 || (FBuffer && FBuffer->BlockIsAscii()) || IsAsciiText(Text);
}

// What the copies an insert makes take in memory, in bytes a copy, as
// measured: the figures, how they were measured and what each kind adds
// for what it holds are in src/dxf/README.md ("Weights of a copy").
inline constexpr int64_t VxDxfPlainPieceBytes = 208;
inline constexpr int64_t VxDxfEllipseBytes = 544;
inline constexpr int64_t VxDxfPolylineBytes = 296;
inline constexpr int64_t VxDxfVertexBytes = 24;
inline constexpr int64_t VxDxfPointDrawnBytes = 16;
inline constexpr int64_t VxDxfTextBytes = 480;
inline constexpr int64_t VxDxfMTextBytes = 768;
inline constexpr int64_t VxDxfTextByteBytes = 18;
inline constexpr int64_t VxDxfHatchBytes = 1288;
inline constexpr int64_t VxDxfHatchLineBytes = 176;
inline constexpr int64_t VxDxfDashBytes = 32;
inline constexpr int64_t VxDxfDashListBytes = 176;
inline constexpr int64_t VxDxfDimensionBytes = 1280;
inline constexpr int64_t VxDxfInsertBytes = 512;
// What a copy of Entity takes as it is made (the weights above, with what
// it holds: its dashes, the points drawn of it, its vertices, lines and
// characters; an insert, nullptr too, the cell of a grid).
int64_t DxfPieceWeight(const TVxEntity* Entity);

// What the inserts of a DXF file may make together, in bytes of the memory
// their copies take (DxfPieceWeight), Bytes the bytes of the file that can
// make pieces (TVxDxfReader::PieceBytes): Floor (for a read
// VxDxfAllowanceFloor) and VxDxfAllowancePerByte for each byte, so that
// what a file may make grows with its blocks and entities, whatever they
// are, and groups that make nothing or little (a layer given again and
// again, vertices) buy no more than the same bytes of lines and inserts.
// That is at most 640 MB (the floor) and 20 KB (some 100 lines) for each
// byte: a file of 8 KB makes no more than 800 MB.  The ordinary drawings
// of nested and many inserts read whole, as ezdxf writes them: 1,000
// lines inserted 100 times in a block inserted 50 times (5 million lines,
// weighed 1.0 GB, 880 MB resident, from 127 KB of blocks and entities),
// 1,000 lines, circles, arcs and polylines nested four deep (5 million
// pieces, 1.5 GB, from 185 KB), a block of 1,000 three-vertex polylines
// inserted 4,000 times (1.6 GB from 575 KB), 1,500 lines 4,000 times
// (6 million lines, 1.0 GB, from 600 KB), with room to spare: the nested
// ones need some 3 to 5 KB a byte above the floor.
inline constexpr int64_t VxDxfAllowancePerByte = 20 * 1024;
inline constexpr int64_t VxDxfAllowanceFloor = int64_t{640} << 20;
int64_t DxfAllowance(size_t Bytes, int64_t Floor);
// No read makes more than a third of the memory this process may still
// take (VxMemoryRoom), whatever its file, so that an open is cut and not
// refused for want of memory, and the program keeps room for what follows
// it (its display, undo, a save): the copies take more address space than
// resident memory (a line some 280 bytes against 172), and the drawing
// shown and saved needs more beside.
inline constexpr int64_t VxDxfMemoryShare = 3;
int64_t DxfAllowanceCeiling();
// A memory size as the warnings give it ("98 KB", "640 MB", "1.2 GB").
std::string DxfMemoryText(int64_t Bytes);
// The key, in the program's dictionary of the root dictionary
// ("KVELLPLAN_OBJECTS"), of the record (XRECORD, group 160) that tells the
// pieces the inserts of the file make as the program counts them.  Earlier
// versions of the program allowed a file that much; the reader now tells
// it (TVxDxfReader::StatedPieces) and believes nothing of it, as a file
// may say anything of itself: the program's own files read back whole by
// the allowance of their bytes.
inline constexpr const char* VxDxfInsertPiecesKey = "INSERT_PIECES";

// Sets Color from a DXF colour number text: 0 by block, 256 by layer, 1 to
// 255 the index colour (added to the document's colour table when a
// document is given).  False (Color unchanged) for any other number.
bool DxfColorToColor(TVxDocument* Document, TVxColor* Color, const std::string& Text);

// The iconv name of a DXF code page ("ANSI_1252" gives "CP1252", "ANSI_936"
// gives "GB18030"); empty for an unknown one.
std::string DxfCodePageCharset(const std::string& DwgCodePage);

// Installs the DXF reader as the document's DXF open (VxDxfHooks).  The
// open reads the file once, into new content of the document
// (TVxDocument::ReadIntoNewContent): a file that does not read leaves the
// open drawing, its name and its undo history as they were, and its reason
// is told on the document's command line.  A file cut off or damaged is
// read as far as it goes and said so on the command line and in
// TVxDocument::LastFileWarning.
void VxInstallDxfReader();
