// Closed-loop search: finds the closed regions that a set of lines, arcs,
// circles and polylines bounds, as a hatch boundary is picked.  The curves are
// cut at every mutual intersection, dangling pieces are pruned, the planar
// graph left is traced face by face, and each connected set's outer boundary
// is reported apart from its faces.  Every piece carries the caller's owner
// value so that each loop can tell which entities bound it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "VxGeoBase.h"

using TIntegersDynArray = std::vector<int32_t>;
using TIntegersDynArrays = std::vector<TIntegersDynArray>;

class TScSegarc;
class TScVector;

// A node of the graph.
class TScPoint {
 public:
  TPoint2D Point;
  bool Visited = false;
  std::vector<TScSegarc*> Edges;  // edges through the node, not owned
  std::vector<std::unique_ptr<TScVector>>
      Vectors;  // steps leaving the node, sorted counter-clockwise
};

// An edge: one whole input piece with the nodes on it, sorted along it.
class TScSegarc {
 public:
  int32_t Owner = 0;
  TSegarc2D Segarc;
  std::vector<TScPoint*> Nodes;  // not owned
};

// A directed step from one node to the next node along one edge.
class TScVector {
 public:
  TScPoint* FromNode = nullptr;
  TScPoint* ToNode = nullptr;
  double Angle = -1.0;  // leaving direction at FromNode, degrees
  TScSegarc* Edge = nullptr;
  bool Used = false;
};

class TVxLoopSearch {
 public:
  struct TInput {
    TSegarc2D Segarc;
    int32_t Owner = 0;
  };

  TVxLoopSearch() = default;
  ~TVxLoopSearch();
  TVxLoopSearch(const TVxLoopSearch&) = delete;
  TVxLoopSearch& operator=(const TVxLoopSearch&) = delete;

  void AddSegment(const TSegment2D& Segment, int32_t Owner);
  // A full circle (0 to 360) is added as two half arcs.
  void AddArc(const TArc2D& Arc, int32_t Owner);
  void AddCircle(const TCircle2D& Circle, int32_t Owner);
  // One straight piece per pair of distinct consecutive points; not closed.
  void AddPoints(const TPoint2DArray& Points, int32_t Owner);
  void AddSegarc(const TSegarc2D& Segarc, int32_t Owner);
  void AddSegarcs(const TSegarc2DArray& Segarcs, int32_t Owner);

  // Rebuilds the graph and the results from the inputs; True when at least
  // one loop (besides the outlines) was found.
  bool Search();

  void ClearInputs();
  void ClearResults();
  void Clear();

  std::vector<TInput> Inputs;
  std::vector<std::unique_ptr<TScSegarc>> Edges;
  std::vector<std::unique_ptr<TScPoint>> Nodes;
  TPoint2DArrays LoopPoints, OutlinePoints;
  TSegarc2DArrays Loops, Outlines;
  TIntegersDynArrays LoopOwners, OutlineOwners;

 private:
  void StorePiece(const TSegarc2D& Segarc, int32_t Owner);
  bool BuildEdges();
  bool BuildNodes();
  bool PruneEdges();
  bool SortEdgeNodes();
  bool BuildVectors();
  void TraceLoops();
  bool Trace(TScVector* Start, TSegarc2DArray& Pieces, TIntegersDynArray& Owners);
  TScVector* NextVector(TScVector* V);
  void AppendResult(bool Outline, TSegarc2DArray& Pieces, TIntegersDynArray& Owners);
};
