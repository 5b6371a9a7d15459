// The ENTITIES section of the DXF writer, and the entity writers that the
// BLOCKS section uses for the contents of blocks.
//
// Each entity kind has one writer function, found by the entity's TypeID in
// a table: adding a kind is one function and one table row.  Kinds whose
// classes live elsewhere are read through their published properties, so
// the writers need no header of theirs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "VxDxfArrows.h"
#include "VxDxfWriter.h"
#include "util/VxGeoBase.h"

class TVxDimension;
class TVxDimStyle;
class TVxTolerance;
class TVxLeader;
class TVxEntity;
class TVxLayout;
class TVxObject;

class TVxDxfWriteEntites : public TVxDxfWriteSection {
 public:
  using TVxDxfWriteSection::TVxDxfWriteSection;
  // The model's entities and, for the current paper layout with a valid
  // viewport, its two VIEWPORT entities and its own entities.
  void Execute() override;

  // Every entity of an entity list (a TVxEntities) in order.  InLayout:
  // True for the entities of a layout, False for the contents of a block.
  void WriteEntities(const TVxObject* List, const std::string& Owner, bool InLayout);
  void WriteEntityList(const std::vector<TVxEntity*>& Entities, const std::string& Owner,
                       bool InLayout);
  // One VIEWPORT entity: mode 0 the paper view, 1 the model window.
  void WriteViewport(TVxLayout* Layout, const std::string& BlockName, int32_t Mode,
                     const std::string& Owner);
  // The groups every entity has, right after its group 0.
  void WriteEntityHeader(const TVxEntity* Entity, const char* Marker, bool InLayout,
                         const std::string& Owner);

  // One writer per kind; False when the entity was left out.
  using TWriteFn = bool (TVxDxfWriteEntites::*)(const TVxEntity* Entity, const std::string& Owner,
                                                bool InLayout);
  // The writer of a TypeID, nullptr when the kind is not written.
  static TWriteFn WriterOf(int32_t TypeID);

  bool WriteLine(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteRay(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteXLine(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteCircle(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteArc(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteEllipse(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WritePolyline(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteSpline(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WritePoint(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteSolid(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteRect(const TVxEntity* E, const std::string& Owner, bool InLayout);
  // Texts, hatches, inserts, tolerances and leaders.
  bool WriteText(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteSingleText(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteMText(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteHatch(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteInsert(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteTolerance(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteLeader(const TVxEntity* E, const std::string& Owner, bool InLayout);
  // Dimensions: one function per kind fills a TDimForm, the common frame
  // writes it.
  bool WriteDimAligned(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteDimRadial(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteDimRadialLarge(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteDimOrdinate(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteDimArcLength(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteDim3PointAngular(const TVxEntity* E, const std::string& Owner, bool InLayout);
  bool WriteDim2LineAngular(const TVxEntity* E, const std::string& Owner, bool InLayout);

  // What a dimension kind adds to the common frame.
  struct TDimForm {
    const char* EntityName = "DIMENSION";
    const char* Marker = nullptr;
    // Group 10/20.
    TPoint2D DefPoint;
    // Group 11/21 when the text midpoint is not set.
    TPoint2D TextFallback;
    // Without a fallback 11/21 are written only for a set text midpoint.
    bool HasTextFallback = true;
    // 11/21 are the fallback alone (when there is one), whatever the text
    // midpoint: the radial kinds' leader end, the jogged radius's stored
    // text place.
    bool FallbackOnly = false;
    // Group 42 (the large radial dimension's measurement).
    bool WriteMeasurement = false;
    // Group 70 when the kind sets it itself (the ordinate kind: its type
    // code + 32, + 64 along X; the arc length: 5 for its type code); -1:
    // the type code + 32, + 128 for a custom text place.
    int32_t TypeFlags = -1;
    // Groups after the kind's marker: its points and further markers.
    std::function<void()> Points;
  };
  void WriteDimension(const TVxDimension* D, const TDimForm& Form, const std::string& Owner,
                      bool InLayout);
  // The settings of a dimension that differ from its style, as extended
  // data "ACAD" "DSTYLE".
  void WriteDimStyleOverrides(const TVxDimension* D);
  // A geometric-tolerance frame is drawn by readers at the text height of
  // its style (Style) times the style's overall scale: where that is not
  // the frame's own height, its own goes with it as overrides of the style.
  void WriteToleranceOverrides(const TVxTolerance* T, const TVxDimStyle* Style);
  // The overrides of the arrows (Mine) that differ from the style's (Its):
  // DIMTSZ, DIMSAH and the blocks of the two ends as DIMSAH chooses them,
  // and DIMLDRBLK (WithLeader).
  void WriteArrowOverrides(const TVxDxfArrows& Mine, const TVxDxfArrows& Its, bool WithLeader);
  // A leader draws DIMLDRBLK's arrow of the size DIMASZ times DIMSCALE:
  // where its own are not its style's, they go with it as overrides.
  void WriteLeaderOverrides(const TVxLeader* L, const TVxDimStyle* Style);

  // MTEXT contents (also a dimension's text override): line breaks as \P,
  // backslashes and braces escaped, other control characters as \U+XXXX,
  // encoded for the file.
  static std::string MTextContents(const std::string& Utf8);
  // The encoded contents cut into pieces of at most MaxBytes bytes, never
  // inside a character or an escape sequence.
  static std::vector<std::string> SplitMText(const std::string& Encoded, size_t MaxBytes);

  // A spline through fit points; when the points make no spline, what they
  // draw (a line or a polyline), or nothing with a note in the log when they
  // draw nothing.
  bool WriteFitSpline(const TVxEntity* E, const TPoint2DArray& FitPoints, bool Closed,
                      const std::string& Owner, bool InLayout);

  // Progress state (block contents keep TotalCount 0 and report nothing).
  int32_t WrittenCount = 0;
  int32_t TotalCount = 0;
  int32_t ProgressStep = 0;
  int32_t NextProgress = 0;

 private:
  struct TLwVertex {
    TPoint2D P;
    double StartWidth = 0;
    double EndWidth = 0;
    double Bulge = 0;
  };
  void WriteLwPolyline(const TVxEntity* E, const std::vector<TLwVertex>& Vertexes, bool Closed,
                       bool WithBulges, const std::string& Owner, bool InLayout);
  void WriteRayLike(const TVxEntity* E, const char* Name, const char* Marker,
                    const std::string& Owner, bool InLayout);
  void WriteOne(const TVxEntity* E, const std::string& Owner, bool InLayout);
  void WriteHeader(const TVxEntity* E, const std::string& Handle, const char* Marker, bool InLayout,
                   const std::string& Owner);
  void Note(const std::string& Text);
  void AddPoint(int32_t Code, const TPoint2D& P, const char* Z);
  // Whether the points, as AddPoint writes them, are all one point.
  static bool OnePointAsWritten(const TPoint2DArray& Points);
  // A real as general real text.
  void AddGeneral(int32_t Code, double Value);
  struct TOverride {
    int32_t Code;
    std::string Value;
    int32_t XCode;
  };
  std::vector<TOverride> FOverrides;
  // The pending overrides of one entity: empty from its start to its end,
  // also when writing fails.
  struct TOverridesScope {
    explicit TOverridesScope(std::vector<TOverride>& AList) : List(AList) { List.clear(); }
    ~TOverridesScope() { List.clear(); }
    TOverridesScope(const TOverridesScope&) = delete;
    TOverridesScope& operator=(const TOverridesScope&) = delete;
    std::vector<TOverride>& List;
  };
  void AddOverride(int32_t Code, const std::string& Value, int32_t XCode);
  void AddOverrideFloat(int32_t Code, double Value);
  void WriteOverrideXData();
};
