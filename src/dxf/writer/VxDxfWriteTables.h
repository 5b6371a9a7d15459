// The TABLES section of the DXF writer: VPORT, LTYPE, LAYER, STYLE, VIEW,
// UCS, APPID, BLOCK_RECORD and DIMSTYLE.  It also sets what later sections
// need: the plot-style placeholder handle (LAYER), the model-space record
// handle and the block-record handles by name (BLOCK_RECORD).
#pragma once

#include <string>
#include <vector>

#include "VxDxfWriter.h"

class TVxDimension;
class TVxDocument;
class TVxObject;
class TVxTextStyle;

class TVxDxfWriteTables : public TVxDxfWriteSection {
 public:
  using TVxDxfWriteSection::TVxDxfWriteSection;
  void Execute() override;

  void WriteVPortTable();
  void WriteLTypeTable();
  void WriteLayerTable();
  void WriteStyleTable();
  void WriteViewUcsTables();
  void WriteAppIdTable();
  void WriteBlockRecordTable();
  void WriteDimStyleTable();

 private:
  // 0 "TABLE", 2 Name, 5 a fresh handle, 330 "0", 100 "AcDbSymbolTable",
  // 70 Count; answers the table handle.
  std::string TableHead(const char* Name, int32_t Count);
  void EntryHead(const char* Type, const std::string& Handle, const std::string& Table,
                 const char* Marker, int32_t HandleCode = 5);
};

// The handle text of a document object: its ID in hexadecimal, a fresh
// handle when the ID is negative.
std::string DxfObjectHandle(TVxDxfWriteSection& Section, const TVxObject* Obj);
// The text style a dimension text of that style name draws in: the style of
// the name, or Standard for an empty or unknown name.
const TVxTextStyle* DxfDimTextStyle(const TVxDocument* Doc, const std::string& Name);
// The file title without folder and without the extension (cut where the
// extension first occurs in the name).
std::string GetFontFileTitle(const std::string& FileName);
// The dimensions the ENTITIES and BLOCKS sections write, each once: the
// model's, the paper layouts', then those in the blocks.
std::vector<const TVxDimension*> DxfDimensionsWritten(TVxDocument* Doc);
