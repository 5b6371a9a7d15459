// The ENTITIES section of the DXF writer, and the entity writers that the
// BLOCKS section uses for the contents of blocks.
//
// Each entity kind has one writer function, found by the entity's TypeID in
// a table: adding a kind is one function and one table row.  Kinds whose
// classes live elsewhere are read through their published properties, so
// the writers need no header of theirs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VxDxfWriter.h"
#include "util/VxGeoBase.h"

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
};
