// The entity kinds by number: the fixed TypeID of every entity class (what
// the native and XML files store in front of each entity) and the class
// name each one is registered under.  This is the only place that gives an
// entity kind its number; the code asks an entity what it is or can do
// through its virtual functions, never by comparing TypeIDs.
//
// 0 is the abstract base (never stored); 11, 14, 15, 19 and 30 belong to no
// class; 20 is the abstract dimension base (never stored).  Numbers from 99
// on belong to the entity list, layouts, blocks and the table items.
#pragma once

#include <cstdint>

inline constexpr int32_t tidLine = 1;
inline constexpr int32_t tidRay = 2;
inline constexpr int32_t tidXLine = 3;
inline constexpr int32_t tidRect = 4;
inline constexpr int32_t tidCircle = 5;
inline constexpr int32_t tidArc = 6;
inline constexpr int32_t tidEllipse = 7;
inline constexpr int32_t tidPolyline = 8;
inline constexpr int32_t tidSpline = 9;
inline constexpr int32_t tidPoint = 10;
inline constexpr int32_t tidSolid = 12;
inline constexpr int32_t tidText = 13;
inline constexpr int32_t tidLeader = 16;
inline constexpr int32_t tidTolerance = 17;
inline constexpr int32_t tidHatch = 18;
inline constexpr int32_t tidDimension = 20;
inline constexpr int32_t tidDimAligned = 21;
inline constexpr int32_t tidDimRotated = 22;
inline constexpr int32_t tidDimArcLength = 23;
inline constexpr int32_t tidDimOrdinate = 24;
inline constexpr int32_t tidDimRadial = 25;
inline constexpr int32_t tidDimRadialLarge = 26;
inline constexpr int32_t tidDimDiametric = 27;
inline constexpr int32_t tidDim2LineAngular = 28;
inline constexpr int32_t tidDim3PointAngular = 29;
inline constexpr int32_t tidInsert = 31;

// One storable entity kind: its TypeID and its class name.
struct TVxEntityTypeRow {
  int32_t TypeID;
  const char* Name;
};

// Every storable entity kind, whether its class is built yet or not.
inline constexpr TVxEntityTypeRow VxEntityTypeTable[] = {
    {tidLine, "TVxLine"},
    {tidRay, "TVxRay"},
    {tidXLine, "TVxXLine"},
    {tidRect, "TVxRect"},
    {tidCircle, "TVxCircle"},
    {tidArc, "TVxArc"},
    {tidEllipse, "TVxEllipse"},
    {tidPolyline, "TVxPolyline"},
    {tidSpline, "TVxSpline"},
    {tidPoint, "TVxPoint"},
    {tidSolid, "TVxSolid"},
    {tidText, "TVxText"},
    {tidLeader, "TVxLeader"},
    {tidTolerance, "TVxTolerance"},
    {tidHatch, "TVxHatch"},
    {tidDimAligned, "TVxDimAligned"},
    {tidDimRotated, "TVxDimRotated"},
    {tidDimArcLength, "TVxDimArcLength"},
    {tidDimOrdinate, "TVxDimOrdinate"},
    {tidDimRadial, "TVxDimRadial"},
    {tidDimRadialLarge, "TVxDimRadialLarge"},
    {tidDimDiametric, "TVxDimDiametric"},
    {tidDim2LineAngular, "TVxDim2LineAngular"},
    {tidDim3PointAngular, "TVxDim3PointAngular"},
    {tidInsert, "TVxInsert"},
};
