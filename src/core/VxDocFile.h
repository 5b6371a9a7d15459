// The drawing files of the document: the native binary file, the XML file and
// the hand-over to the DXF exchange.  The operations themselves are members
// of TVxDocument (SaveToFile, LoadFromFile, SaveToXmlFile, LoadFromXmlFile,
// SaveToDxf, LoadFromDxf and the four persistence overrides); this header
// gives the marks of the two forms, the order of the parts in them and the
// hooks through which the DXF library offers its writer and reader.
//
// Native binary file: the document's object record (ID 0, registered), the
// mark "KVELL.FILE" as a string, Ver and IDSeed as 4-byte integers, then the
// records of the layers, colours, line types, line weights, point style,
// text styles, dimension styles, units, blocks, options and layouts, with
// nothing between them.  A part the document does not hold (dimension styles
// and blocks until they exist) writes no record and reads none.
//
// XML file: the declaration and the root "Document" with "TypeID",
// "IsDocRegister", "ID", "Mark" ("VexelCAD"), "Ver" and "IDSeed", one child
// per part in the same order, formatted with two blanks per level and CR LF.
//
// Loading never leaves a half-read drawing: the whole record is read into a
// new document first, and only when that succeeds is it read into this one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TVxDocument;

inline constexpr const char* VxNativeFileMark = "KVELL.FILE";
inline constexpr const char* VxXmlFileMark = "VexelCAD";
inline constexpr const char* VxXmlFileInvalid = "Invlid VexelCAD XML File";
// Why a save of the native or the XML file stopped: the drawing holds a
// value past the range of doubles (infinite, or no number), which the file's
// reader could not take back.  Nothing is written; the old file stays.
inline constexpr const char* VxFileValueOutOfRange = "图形中有超出范围的数值，文件没有保存。";
// The block size of the memory stream the native file is assembled and read
// in.
inline constexpr uint32_t VxNativeFileBlockSize = 1048576;

// The parts of a drawing file in their order, with their XML element names.
inline constexpr int32_t VxFilePartCount = 11;
// The element name of the file part at Index (0 .. VxFilePartCount - 1).
const char* VxFilePartName(int32_t Index);

// Takes out of Doc's blocks and layouts every entity that does not fit
// within the range of doubles, once a read has made the copies of its
// inserts (an insert's bounds are then its copies', its nested inserts'
// included), and answers how many.  Every reader ends with it: what no
// drawing file could hold never joins the drawing.  The records were
// checked as each entity was read (VxValuesFit): what is checked again is
// what a regeneration can change (VxShapeFits).
int64_t VxLeaveOutPastRange(TVxDocument& Doc);

class TVxEntity;
class TVxLayout;

// Whether a file written of Doc with no value past the range of doubles
// (VxNonFiniteWritten) reads back whole: every entity of its layouts and
// blocks passes the rest of the check its readers make (VxShapeFits: a
// dimension whose points have met far out regenerates past the range and
// would be left out), and every paper viewport's frame the rule the
// readers hold frames to (VxViewPortFrameFits).  Every writer refuses a
// drawing that fails it, naming what fails (VxPastRangeRefusal).
bool VxReadsBackWhole(TVxDocument& Doc);

// The reason a save of Doc refused for a value past the range of doubles
// gives: Message, then the kinds of the entities and paper viewports that
// hold one and how many of each ("…超出范围的对象：标注 2 个，视口 1 个"),
// which are selected in their layouts so that the user can mend them (an
// entity inside a block is counted, not selected).  An entity holds one
// when it fails the check every reader makes (VxValuesFit), when writing it
// in the native or the XML form writes one, or when EntityRefused (the
// caller's own form; may be empty) says so; a paper viewport when its frame
// fails the readers' rule (VxViewPortFrameFits), when writing it writes
// one, or when ViewPortRefused says so, given its layout.  Message alone when none is found.
std::string VxPastRangeRefusal(
    TVxDocument& Doc, const std::string& Message,
    const std::function<bool(const TVxEntity& Entity)>& EntityRefused = {},
    const std::function<bool(TVxLayout& Layout)>& ViewPortRefused = {});

// The DXF writer and reader, installed by the exchange library at start-up.
// Save writes the document as DXF 2004 ("AC1018"); Load replaces the
// document's content.  Both answer False on failure.
struct TVxDxfHooks {
  std::function<bool(TVxDocument* Document, const std::string& FileName)> SaveDxf;
  std::function<bool(TVxDocument* Document, const std::string& FileName)> LoadDxf;
};
TVxDxfHooks& VxDxfHooks();

// The forms of a drawing file, chosen by the upper-cased extension of its
// name: ".DWG", ".DXF", ".XML", anything else the native binary file.
enum class TVxFileFormat { Native, Xml, Dxf, Dwg };
TVxFileFormat VxFileFormatOf(const std::string& FileName);
