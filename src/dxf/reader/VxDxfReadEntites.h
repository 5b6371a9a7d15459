// The ENTITIES section of a DXF file (and the entity lists of blocks): the
// dispatch by entity name, the groups every entity shares and the simple
// entities.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "VxDxfReader.h"

class TVxEntity;
class TVxLayer;
class TVxDimension;
class TVxDimAligned;
class TVxHatch;
class TVxPolyline;
class TVxText;
class TVxTextStyle;
class TVxLineType;
class TVxStrStrHashMap;

// The entity kinds of the dispatch; 0 for a name the map does not hold.
enum TVxDxfEntityKind : int32_t {
  dekUnknown = 0,
  dekLine = 1,
  dekRay = 2,
  dekXLine = 3,
  dekMLine = 4,
  dekCircle = 5,
  dekArc = 6,
  dekPolyline = 7,
  dekLwPolyline = 8,
  dekEllipse = 9,
  dekSpline = 10,
  dekPoint = 11,
  dekDimension = 12,
  dekTolerance = 13,
  dekLeader = 14,
  dekMLeader = 15,
  dekText = 16,
  dekMText = 17,
  dekAttDef = 18,
  dekHatch = 19,
  dekInsert = 20,
  dekSolid = 21,
  dekTrace = 22,
  dekViewport = 23,
  dekImage = 24,
  dekRegion = 25,
  dekTable = 26,
  dekEnd = 100
};

// What an entity reader takes of the extended data (TVxDxfXDataSeen).
enum TVxDxfXDataKept : int32_t { xdNone, xdStyle, xdAcad };

// The global map of entity names, filled once.
void InitDxfEntityNames();
void RegisterDxfEntityNames();
void FreeDxfEntityNames();
int32_t DxfEntityKind(const std::string& Name);

class TVxDxfReadEntites : public TVxDxfReadSection {
 public:
  explicit TVxDxfReadEntites(TVxDxfReader* AReader, bool ABlockMode = false);

  void Read() override;
  // Reads entities into List until an end name; False only for no list.
  bool ReadEntities(TVxEntities* List);

  bool BlockMode() const { return FBlockMode; }
  // Only texts (TEXT, ATTRIB, MTEXT, ATTDEF) are built; the other entities
  // are passed over, the layers and index colours they name still taken
  // into the drawing's tables as reading them would.  For the anonymous
  // blocks of dimensions, of which only the place of the text is kept.
  void SetTextsOnly(bool Value) { FTextsOnly = Value; }
  // The list read is a block definition's: its attribute definitions that
  // are not constant are left to the inserts' attributes.
  void SetBlockDefinition(bool Value) { FBlockDefinition = Value; }
  // The inserts of anonymous blocks (named "*...") the texts-only read
  // passed over.
  int32_t AnonymousInsertsPassedOver() const { return FAnonymousInsertsPassedOver; }
  int32_t ViewportCount() const { return FViewportCount; }

  // The groups every entity shares; True when the group was taken.
  bool ReadCommonGroup(TVxEntity* Entity, const TVxDxfRecord& Rec, TVxEntities*& Owner);
  void InitEntityDefaults(TVxEntity* Entity);
  void ApplyLayerName(TVxEntity* Entity, const std::string& Text);
  void ApplyLayer(TVxEntity* Entity, TVxLayer* Layer);
  void ApplyColorNumber(TVxEntity* Entity, std::string_view Text);
  // The same for the number of a colour group already read.
  void ApplyColorIndex(TVxEntity* Entity, int32_t N);
  // The parts of ApplyColorNumber for an index colour N of 1 to 255: the
  // colour joins the document's colour table once; the entity takes it.
  void AddIndexColorOnce(int32_t N);
  static void SetIndexColor(TVxEntity* Entity, int32_t N);
  void ApplyLineTypeName(TVxEntity* Entity, const std::string& Text);
  bool ApplyLineWeightValue(TVxEntity* Entity, std::string_view Text);

  void ReadLine(TVxEntities* List);
  void ReadRay(TVxEntities* List);
  void ReadXLine(TVxEntities* List);
  void ReadCircle(TVxEntities* List);
  void ReadArc(TVxEntities* List);
  void ReadEllipse(TVxEntities* List);
  void ReadPoint(TVxEntities* List);
  // True when the solid joined a list.
  bool ReadSolid(TVxEntities* List);
  void ReadTrace(TVxEntities* List);
  void ReadInsert(TVxEntities* List);

  // Polylines and splines.
  void ReadLwPolyline(TVxEntities* List);
  void ReadPolyline(TVxEntities* List);
  void ReadSpline(TVxEntities* List);
  // A spline by control points that the polyline entity cannot hold (one
  // with weights, or of a degree above three) as a polyline through its
  // curve, told in the log; False, E untouched, for any other.
  bool SplineAsPolyline(TVxPolyline& E, const TPoint2DArray& Points, const TDoubleDynArray& Weights,
                        const TDoubleDynArray& Knots, int32_t Degree, bool Closed);
  // Texts.
  void ReadText(TVxEntities* List);
  void ReadMText(TVxEntities* List);
  void ReadAttDef(TVxEntities* List);
  // Hatches.
  void ReadHatch(TVxEntities* List);
  bool ReadHatchPatternLines(TVxHatch* Hatch, const std::string& PatternName);
  bool ReadHatchBoundaryPaths(TVxHatch* Hatch);
  // Dimensions, leaders and tolerances.
  void ReadDimension(TVxEntities* List);
  void ReadLeader(TVxEntities* List);
  void ReadTolerance(TVxEntities* List);
  // The viewports of a paper layout: no entity, the layout's settings.
  void ReadViewport(TVxEntities* List);

  // The groups of one DIMENSION: the last value of each code, and the
  // style overrides in (code, value) pairs.
  struct TDimGroups {
    std::map<int32_t, std::string> Map;
    std::vector<std::string> Overrides;
    bool Has(int32_t Code) const { return Map.count(Code) != 0; }
    const std::string& Get(int32_t Code) const;
    double Real(int32_t Code, double Def = 0.0) const;
    TPoint2D Point(int32_t XCode) const;
  };
  // A builder of one dimension class from the groups; nullptr when it
  // makes none.
  using TDimBuilder = TVxDimension* (TVxDxfReadEntites::*)(const TDimGroups& G);
  // The builder for a subclass marker (upper-cased), with the name logged
  // for kinds the program does not have; nullptr and the name of the kind
  // when it lacks one.
  static TDimBuilder DimBuilderOfMarker(const std::string& Marker, std::string& KindName);
  // The same for a file without subclass markers, by the dimension type of
  // group 70.
  static TDimBuilder DimBuilderOfType(int32_t Type, std::string& KindName);
  TVxDimension* ReadDimAligned(const TDimGroups& G);
  TVxDimension* ReadDimRotated(const TDimGroups& G);
  TVxDimension* ReadDimRadial(const TDimGroups& G);
  TVxDimension* ReadDimDiametric(const TDimGroups& G);
  TVxDimension* ReadDimRadialLarge(const TDimGroups& G);
  TVxDimension* ReadDimOrdinate(const TDimGroups& G);
  TVxDimension* ReadDimArcLength(const TDimGroups& G);
  TVxDimension* ReadDim3PointAngular(const TDimGroups& G);
  TVxDimension* ReadDim2LineAngular(const TDimGroups& G);

 private:
  struct TFrame;
  // Reads one entity through the frame; the list it went to, nullptr when
  // it was dropped.
  // OwnText takes the entity's own groups from the file's bytes where it
  // can (true when it took the group); the others go to Own.
  struct TNoOwnText {
    bool operator()(int32_t, std::string_view) const { return false; }
  };
  template <class TEntity, class TOwn, class TFinish, class TOwnText = TNoOwnText>
  TVxEntities* ReadEntity(TVxEntities* List, TOwn Own, TFinish Finish, TOwnText OwnText = {});
  // The common groups ReadCommonGroup takes, of those that it can take
  // from the file's bytes; true when it did.
  bool ReadCommonText(TVxEntity* Entity, int32_t Code, std::string_view Text, TVxEntities*& Owner);
  static bool IsCommonGroup(int32_t Code) {
    switch (Code) {
      case 5:
      case 6:
      case 8:
      case 48:
      case 62:
      case 67:
      case 210:
      case 220:
      case 230:
      case 330:
      case 370:
      case 420: return true;
      default: return false;
    }
  }
  // The layer of that name; one the file does not define is created.
  TVxLayer* LayerOfName(const std::string& Name);
  // The line type of that name, in the drawing or else in the library;
  // nullptr for none.
  TVxLineType* LineTypeOfName(const std::string& Name);
  // The text style of that name (the standard style for an empty name);
  // nullptr for none.
  TVxTextStyle* TextStyleOfName(const std::string& Name);
  // The block of that name the drawing has so far; nullptr for none.
  TVxBlock* BlockOfName(const std::string& Name);
  TVxEntities* PaperEntities() const;
  // Adds a finished entity to its owner list, else to List.
  TVxEntities* AddToList(std::unique_ptr<TVxEntity> Entity, TVxEntities* Owner, TVxEntities* List);
  // Makes room in the drawing's list being read, when it is full, for the
  // entities the rest of the file is likely to hold.
  void MakeRoomAhead(TVxEntities* List);
  // The common start of every dimension builder: style, common groups,
  // overrides.
  template <class TDim>
  std::unique_ptr<TDim> NewDimension(const TDimGroups& G);
  void ApplyDimensionStyle(TVxDimension* Dim, const TDimGroups& G);
  void ApplyDimensionCommonGroups(TVxDimension* Dim, const TDimGroups& G);
  void ApplyDimStyleOverrides(TVxDimension* Dim, const TDimGroups& G);
  void ApplyMovedText(TVxDimension* Dim, const TDimGroups& G);
  TVxDimension* ReadDimAlignedInto(std::unique_ptr<TVxDimAligned> Dim, const TDimGroups& G,
                                   bool Rotated);
  // Reads the fields of an MTEXT or ATTDEF into the text.
  void ReadMTextLike(TVxEntities* List, bool AttDef);

  // The log lines of what an entity had and the drawing cannot hold: a
  // transparency, a plane tilted away from the drawing's.
  void NoteSeeThrough();
  void NoteTilted();
  void NotePlan();
  void NoteBadExtrusion();
  void NoteXDataLeftOut();
  // What an entity's record has lost (What, as NoteLeftOut takes it), but
  // for the record the end of a file cut off ends: the warning says the
  // file is cut off.
  void NoteLost(const std::string& What);
  // A circle or arc without its radius (group 40): the file has lost it.
  void NoteWithoutRadius();
  // A record (of the entity being read, else of Kind) into which the next
  // ran, whose name group (0) the file has lost (TVxDxfRecordSeen): the
  // groups of the next are left out.
  void NoteMerged(std::string_view Kind = {});
  // The plan of a circle or circular arc read on a tilted plane (see
  // FPlanOf): an ellipse (or elliptic arc) with the entity's layer,
  // colour, line type and weight; nullptr for a plane seen edge on.
  std::unique_ptr<TVxEntity> PlanOfArcEntity(const TVxEntity& Entity, const double (&N)[3],
                                             const TPoint2D& Center, double Elevation,
                                             double Radius, double A0, double A1, bool Full);
  // The plan of an ellipse (or elliptic arc) of the plane of extrusion N,
  // its centre and major axis world points (X, Y, Z), its parameters in
  // degrees: an ellipse with the entity's layer, colour, line type and
  // weight; nullptr for a plane seen edge on.
  std::unique_ptr<TVxEntity> PlanOfEllipseEntity(const TVxEntity& Entity, const double (&N)[3],
                                                 const double (&Center)[3],
                                                 const double (&Major)[3], double Ratio, double A0,
                                                 double A1, bool Full);

  // Passes over the entity at Current, up to the next group 0, with the
  // table side effects of its layer (8) and colour (62) groups; Name, when
  // given, gets its group 2.
  void PassOverEntity(std::string* Name = nullptr);

  bool FBlockMode;
  bool FTextsOnly = false;
  bool FBlockDefinition = false;
  // The entity ReadEntity reads next has its points in its own plane
  // (object coordinates); ReadEntity takes the word and clears it.
  bool FObjectPlane = false;
  // For the next entity ReadEntity reads on a tilted plane: the entity
  // that shows it in the drawing's plane (its plan, which the drawing can
  // hold exactly), or nullptr for none; ReadEntity takes it and clears it.
  std::function<std::unique_ptr<TVxEntity>(const TVxEntity&, const double (&)[3])> FPlanOf;
  // The extended data the next entity ReadEntity reads takes; ReadEntity
  // takes the word and clears it.
  TVxDxfXDataKept FXDataKept = xdNone;
  // The inserts of anonymous blocks a texts-only read passed over.
  int32_t FAnonymousInsertsPassedOver = 0;
  int32_t FViewportCount = 0;
  // Whether the list's sheet viewport and its first window onto the model
  // have been read.
  bool FSheetViewportRead = false;
  bool FModelViewportRead = false;
  // The tables' items by the names the entities give, as found: a file
  // names the same few layers, line types and styles over and over.  Only
  // valid while one entity list is read (the tables do not change then).
  std::string FLastLayerName;
  TVxLayer* FLastLayer = nullptr;
  std::unordered_map<std::string, TVxLayer*> FLayerCache;
  std::unordered_map<std::string, TVxLineType*> FLineTypeCache;
  std::unordered_map<std::string, TVxTextStyle*> FTextStyleCache;
  std::unordered_map<std::string, TVxBlock*> FBlockCache;
  // The index colours already put into the colour table.
  std::bitset<256> FIndexColorsAdded;
  // The owner list of the last owner handle (group 330).
  std::string FLastOwnerHandle;
  TVxEntities* FLastOwner = nullptr;
  // The entity list being read (for the viewports of a paper layout).
  TVxEntities* FList = nullptr;
  // How many groups were left in the file when the list's read began.
  size_t FGroupsLeftAtStart = 0;
  // The owner list of the dimension being built.
  TVxEntities* FDimOwner = nullptr;
  // The value of the group 0 an entity's groups ended on (ReadEntity), the
  // file's bytes, valid till the next group is read.  A reader that reads
  // nothing after its entity's groups sets FNextNameAhead when it is plain
  // text: the dispatch then takes the next entity's kind from it without
  // making it Current's value.
  std::string_view FNextName;
  bool FNextNameAhead = false;
  // The DXF name of the entity being read (the dispatch's).
  std::string FEntityName;
  void TakeNextNameAhead();
};

// Removes the formatting codes of an MTEXT text: "\P" becomes a line
// break, "\U+XXXX" the character, codes with arguments go up to their ";",
// braces go; a stacked superscript or subscript becomes its raised or
// lowered characters.  The text is UTF-8, so no byte of a multi-byte
// character is taken for a code.  Unshown, when given, is increased by the
// superscripts and subscripts that have no such characters (they come in
// as plain ones).  Formatted, when given, is set when the text held codes
// that change its look (colour, height, font, width, underline and the
// like), which the text entity does not keep.
std::string StripMTextCodes(const std::string& Text, int32_t* Unshown = nullptr,
                            bool* Formatted = nullptr);
// Decodes the "\U+XXXX" codes of a text (TEXT contents are otherwise taken
// literally).
std::string DecodeDxfUnicode(const std::string& Text);
