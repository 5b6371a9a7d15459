// The DXF writer: exports a whole document as one ASCII DXF file.
//
// File form of every DXF file the program writes: a sequence of groups, each
// a code line (two blanks and the group code in decimal) and a value line,
// every line ending with CR LF, the last group 0 "EOF".  Texts are written in
// code page 936 (GB18030 bytes of GBK characters); a character that code
// page cannot hold is written as \U+XXXX.  No value line holds a control
// character: texts write line breaks in their entity's form and others as
// \U+XXXX, names hold them as "#" and the byte in hexadecimal; free texts
// (settings, descriptions, font names) hold them and every other character
// as texts do (DxfFreeText).  Reals are
// written with the shortest digits that read back as themselves, full stop
// (DxfFloat).
// Handles are upper-case hexadecimal: a document object with an identifier
// is written under it, everything else takes a fresh value from the
// document's identifier counter.
//
// The output is built in memory by six section writers in a fixed order
// (HEADER, CLASSES, TABLES, BLOCKS, ENTITIES, OBJECTS) and written to a
// temporary file beside the target, which is renamed over the target only
// when every byte is written: a failed save leaves the old file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VxBlocks.h"
#include "tables/VxDimLines.h"
#include "util/VxHashMap.h"
#include "util/VxGeoBase.h"

class TVxDimension;
class TVxDocument;
class TVxColor;
class TVxEntity;
class TVxDxfWriter;
class TVxDxfWriteEntites;
class TVxLayout;

// "1" for true, "0" for false.
const char* BoolToDxf(bool Value);
// Colour number text: "0" by block, "256" by layer, else the index colour.
std::string DxfColorIndex(const TVxColor* Color);
// The same from the parts of a colour.
std::string DxfColorIndex(TVxByKind ByKind, uint8_t IndexColor);
// A real with the shortest digits that read back as itself: plain
// decimals with at least one (0.1, 10.0, 10000000.0000001) from 0.000001 to
// below 1E18, else the exponent form (1.5E-7, 1E20); zero (either sign) is
// "0.0".  A value past the range of doubles (infinite, or no number) has
// no form in a DXF file: EVxError with DxfValueOutOfRange, which stops the
// save.
std::string DxfFloat(double Value);
// The same for a single (a 32-bit real, as line-type dashes are kept): the
// shortest digits that read back as the same single (5.08, not the
// 5.079999923706055 of its double).
std::string DxfSingle(float Value);
// The same digits in the general form: no decimal point for a whole number
// ("0", "12"), the exponent form below 0.00001 or from 1E15 on.
std::string DxfGeneralFloat(double Value);
// Why a save stopped at a number past the range of doubles.
inline constexpr const char* DxfValueOutOfRange = "DXF：图形中有超出范围的数值，文件没有保存。";
// Upper-case hexadecimal without leading zeros.
std::string DxfHex(int64_t Value);
// A UTF-8 text as the file holds it: code page 936 bytes, \U+XXXX for a
// character outside that code page (two escapes, a surrogate pair, above
// U+FFFF).  ASCII passes unchanged.
std::string DxfText(std::string_view Utf8);
// The contents of a text as the file holds them: as DxfText, and each
// control character (a tab, say) as its \U+XXXX code, which readers turn
// back into the character.  Line breaks are the caller's: each entity has
// its own form for them.
std::string DxfContents(std::string_view Utf8);
// A free text (a setting such as a dimension's prefix and suffix, a
// description, a font name, an extended-data string) as the file holds it:
// as DxfContents, and a backslash that would start a code a reader decodes
// ("\U+" and four hexadecimal digits, "\M+" and five) as the code of a
// backslash, \U+005C; other backslashes stand as they are.  The reader decodes
// every code (DxfFreeText of the reader): the text comes back as it was,
// control characters included.
std::string DxfFreeText(std::string_view Utf8);

// The base of the six section writers.
class TVxDxfWriteSection {
 public:
  explicit TVxDxfWriteSection(TVxDxfWriter* Writer);
  virtual ~TVxDxfWriteSection() = default;
  TVxDxfWriteSection(const TVxDxfWriteSection&) = delete;
  TVxDxfWriteSection& operator=(const TVxDxfWriteSection&) = delete;

  // Writes the section; nothing in the base.
  virtual void Execute() {}

  TVxDxfWriter* Writer() const { return FWriter; }
  int32_t GetLineCount() const;
  uint8_t GetVersion() const;
  TVxDocument* GetDocument() const;
  std::string GetPlotStyleHandle() const;
  void SetPlotStyleHandle(const std::string& Value);
  std::string GetModelSpaceHandle() const;
  void SetModelSpaceHandle(const std::string& Value);
  TVxStrStrHashMap& GetBlockRecordHandles() const;
  TVxStrStrHashMap& GetViewportHandles() const;
  void AddValue(int32_t Code, std::string_view Value);
  void AddFloat(int32_t Code, double Value);
  void AddInt(int32_t Code, int64_t Value);
  // A UTF-8 text of the drawing, encoded for the file.
  void AddText(int32_t Code, std::string_view Utf8);
  // A free text of the drawing, encoded for the file (DxfFreeText).
  void AddFreeText(int32_t Code, std::string_view Utf8);
  std::string NewHandle();
  // The handle by which a style or an override names an arrow: "0" for the
  // closed filled arrow (which has no block), else its block record's
  // ("_" and its name); empty when the file has no such block.
  std::string ArrowBlockHandle(TVxDimArrowKind Kind) const;

 private:
  TVxDxfWriter* FWriter;
};

// The current paper layout and the block names of the paper layouts.
struct TVxDxfPaperNames {
  // The current paper layout, nullptr when there is none.
  TVxLayout* Current = nullptr;
  // One name per layout of the layout list ("*Model_Space" for index 0).
  std::vector<std::string> Names;
};
TVxDxfPaperNames DxfPaperSpaceNames(TVxDocument* Document);

class TVxDxfWriter {
 public:
  explicit TVxDxfWriter(TVxDocument* Document);
  ~TVxDxfWriter();
  TVxDxfWriter(const TVxDxfWriter&) = delete;
  TVxDxfWriter& operator=(const TVxDxfWriter&) = delete;

  // 1 "AC1015", 2 "AC1018".
  uint8_t Version = 1;
  TVxDocument* Document() const { return FDocument; }

  // Writes the file: False when a section could not be written (the file is
  // then neither created nor changed; the document's LastFileError gives the
  // section's refusal, or VxOutOfMemoryText when memory ran out) or when
  // the file could not be written (a temporary file beside it is renamed
  // over it only after a complete write, so the old file stays).
  bool SaveToFile(const std::string& FileName);
  // The whole file as text, the same bytes SaveToFile writes; throws what a
  // section writer throws.
  std::string SaveToString();

  // Lines appended in the current save; -1 when no save runs.
  int32_t GetLineCount() const { return FSaving ? FLineCount : -1; }
  // Group operations; nothing when no save runs.
  void AddValue(int32_t Code, std::string_view Value);
  void AddFloat(int32_t Code, double Value);
  std::string NewHandle();

  // The value line of $HANDSEED (line index and byte offset in the output).
  void MarkHandSeed();
  // An insert of Block written: the pieces the inserts written make, as
  // the reader counts them (TVxBlockPieces::OfInsert for each), go into the
  // file's record of them (VxDxfInsertPiecesKey).
  void CountInsert(const TVxBlock* Block) {
    FInsertPieces = std::min(FInsertPieces + FBlockPieces.OfInsert(Block), INT64_MAX / 2);
  }
  int64_t InsertPieces() const { return FInsertPieces; }

  std::string PlotStyleHandle;
  std::string ModelSpaceHandle;
  // The anonymous block name ("*D" and a number) the BLOCK_RECORD table
  // gave each dimension written; a dimension without one is left out.
  std::unordered_map<const TVxEntity*, std::string> DimBlockNames;
  // The dimensions in the order their names were given.
  std::vector<const TVxDimension*> DimBlockOrder;
  TVxStrStrHashMap BlockRecordHandles;
  TVxStrStrHashMap ViewportHandles;
  // The empty arrow block written for no arrow ("_None") where the drawing
  // draws no arrow somewhere and has no block of that name; empty else.
  std::string NoneArrowBlock;

 private:
  // Runs every section into FOut; False (nothing kept) on an exception.
  void Build();
  // Whether Write, run with the entity section on its own (after a save
  // that stopped), writes no value past the range of doubles: what the
  // refusal's message names (VxPastRangeRefusal).  Nothing it writes is
  // kept.
  bool WritesAlone(const std::function<void(TVxDxfWriteEntites& Section)>& Write);
  // The same for an entity (a dimension's pieces as its block holds them
  // included) and for the viewport of a paper layout.
  bool EntityWritable(const TVxEntity& Entity);
  bool ViewPortWritable(TVxLayout& Layout);

  TVxDocument* FDocument;
  std::string FOut;
  bool FSaving = false;
  int32_t FLineCount = 0;
  int32_t FHandSeedLine = -1;
  size_t FHandSeedOffset = 0;
  TVxBlockPieces FBlockPieces;
  int64_t FInsertPieces = 0;
  std::vector<std::unique_ptr<TVxDxfWriteSection>> FSections;
};

// Installs the DXF writer as the document's DXF save (TVxDocument::SaveToDxf
// writes version 2, "AC1018").
void VxInstallDxfExchange();
