// Object snap: near the cursor, finds a characteristic point of the
// drawing's entities (end, middle, centre, intersection and so on) for the
// running command's input and shows a marker of the point's kind.  Each
// layout's drafting aids own one.  Also the snap-point record that entities
// hand out and the ten mode bits.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "VxGraphics.h"
#include "VxEntity.h"
#include "VxObject.h"
#include "util/VxGeoBase.h"

class TVxCanvas;
class TVxDrafting;
class TVxLayout;

// Mode bits, one per kind of snap point.
enum TVxOSnapMode : int32_t {
  osmEndPoint = 1,
  osmMidPoint = 2,
  osmCenter = 4,
  osmInsertion = 8,
  osmQuadrant = 16,
  osmNode = 32,
  osmPerpend = 64,
  osmNearest = 128,
  osmIntersect = 256,
  osmTangent = 512,
};

// A tick count in milliseconds (wraps around); replaceable for tests.
using TVxTickSource = std::function<uint32_t()>;

class TVxObjectSnap : public TVxObject {
  Q_GADGET
  Q_PROPERTY(bool EndPoint READ EndPoint WRITE SetEndPoint)
  Q_PROPERTY(bool MidPoint READ MidPoint WRITE SetMidPoint)
  Q_PROPERTY(bool Center READ Center WRITE SetCenter)
  Q_PROPERTY(bool Insertion READ Insertion WRITE SetInsertion)
  Q_PROPERTY(bool Quadrant READ Quadrant WRITE SetQuadrant)
  Q_PROPERTY(bool Node READ Node WRITE SetNode)
  Q_PROPERTY(bool Perpend READ Perpend WRITE SetPerpend)
  Q_PROPERTY(bool Nearest READ Nearest WRITE SetNearest)
  Q_PROPERTY(bool Intersect READ Intersect WRITE SetIntersect)
  Q_PROPERTY(bool Tangent READ Tangent WRITE SetTangent)
  Q_PROPERTY(uint CurrMode READ CurrMode WRITE SetCurrMode)
  Q_PROPERTY(int Color READ Color WRITE SetColor)
  Q_PROPERTY(int Scope READ Scope WRITE SetScope)
  Q_PROPERTY(bool CanPerpend READ CanPerpend WRITE SetCanPerpend)
  Q_PROPERTY(bool SimpleDraw READ SimpleDraw WRITE SetSimpleDraw)
  Q_PROPERTY(int SimpleSize READ SimpleSize WRITE SetSimpleSize)

 public:
  static constexpr int32_t MaxCandidates = 16;
  // A hit is reused for this long (milliseconds) while the cursor stays
  // within its aperture.
  static constexpr uint32_t ReuseTime = 90;
  // Half size in pixels of the marker's repaint rectangle.
  static constexpr int32_t MarkerHalfSize = 15;
  static constexpr int32_t DefaultModes =
      osmEndPoint | osmMidPoint | osmCenter | osmQuadrant | osmNode | osmPerpend | osmIntersect;
  static constexpr TColor DefaultColor = 0x7FC5FF;  // RGB (255, 197, 127)
  // Colour read from an XML node without one.
  static constexpr TColor XmlDefaultColor = 65535;

  TVxObjectSnap();
  ~TVxObjectSnap() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 133; }

  TVxDrafting* Drafting() const;
  TVxLayout* Layout() const;

  // The ten mode Booleans; each is index = its bit.
  bool GetMode(int32_t Bit) const { return (FModes & Bit) != 0; }
  void SetMode(int32_t Bit, bool Value);
  bool EndPoint() const { return GetMode(osmEndPoint); }
  bool MidPoint() const { return GetMode(osmMidPoint); }
  bool Center() const { return GetMode(osmCenter); }
  bool Insertion() const { return GetMode(osmInsertion); }
  bool Quadrant() const { return GetMode(osmQuadrant); }
  bool Node() const { return GetMode(osmNode); }
  bool Perpend() const { return GetMode(osmPerpend); }
  bool Nearest() const { return GetMode(osmNearest); }
  bool Intersect() const { return GetMode(osmIntersect); }
  bool Tangent() const { return GetMode(osmTangent); }
  void SetEndPoint(bool V) { SetMode(osmEndPoint, V); }
  void SetMidPoint(bool V) { SetMode(osmMidPoint, V); }
  void SetCenter(bool V) { SetMode(osmCenter, V); }
  void SetInsertion(bool V) { SetMode(osmInsertion, V); }
  void SetQuadrant(bool V) { SetMode(osmQuadrant, V); }
  void SetNode(bool V) { SetMode(osmNode, V); }
  void SetPerpend(bool V) { SetMode(osmPerpend, V); }
  void SetNearest(bool V) { SetMode(osmNearest, V); }
  void SetIntersect(bool V) { SetMode(osmIntersect, V); }
  void SetTangent(bool V) { SetMode(osmTangent, V); }
  uint32_t GetModeFlags() const { return static_cast<uint32_t>(FModes); }
  void SetModeFlags(uint32_t Bits) { FModes = static_cast<int32_t>(Bits & 1023u); }

  // One-shot modes of the running command: refused while the layout is
  // idle; 0 restores the modes in force before.
  uint32_t CurrMode() const { return FCurrMode; }
  void SetCurrMode(uint32_t Value);
  uint32_t SavedMode() const { return FSavedMode; }

  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  // The aperture in pixels; values of 5 or less are ignored.
  int32_t Scope() const { return FScope; }
  void SetScope(int32_t Value) {
    if (Value > 5) FScope = Value;
  }
  bool CanPerpend() const { return FCanPerpend; }
  void SetCanPerpend(bool Value) { FCanPerpend = Value; }
  bool SimpleDraw() const { return FSimpleDraw; }
  void SetSimpleDraw(bool Value) { FSimpleDraw = Value; }
  int32_t SimpleSize() const { return FSimpleSize; }
  void SetSimpleSize(int32_t Value) { FSimpleSize = Value; }

  const TVxOSnapPoint& Current() const { return FCurrent; }
  const TVxOSnapPoint& Previous() const { return FPrevious; }
  uint32_t LastSearchTime() const { return FLastSearchTime; }

  // Entities outside the drawing (the figure a command is drawing) that are
  // searched as well.  False for nullptr or an entity already held.
  bool AddTempEntity(TVxEntity* Entity);
  void ClearTempEntities() { FTempEntities.clear(); }
  const std::vector<TVxEntity*>& TempEntities() const { return FTempEntities; }

  // The snap point nearest to Point within the aperture; Mode 0 when none.
  void Search(const std::optional<TPoint2D>& LastPoint, const TPoint2D& Point, TPoint2D& Found,
              int32_t& Mode);
  // The best candidate among the entities of List (and, outside the model
  // of a viewport, the temporary entities); Mode 0 when none.
  TVxOSnapPoint Collect(const std::vector<TVxEntity*>& List,
                        const std::optional<TPoint2D>& LastPoint, const TPoint2D& Point,
                        double Aperture, bool InModel);
  // Makes New the current point: moves the marker and acquires or releases
  // tracking points.  False when nothing changed.
  bool SetCurrent(const TVxOSnapPoint& New);
  void PaintMarker(TVxCanvas* Canvas);

  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  // The clock of the reuse window.
  static void SetTickSource(TVxTickSource Source);
  static uint32_t TickCount();

 private:
  bool Inside(const TPoint2D& P, const TPoint2D& Point, double Aperture) const;
  bool Full() const { return FCandidateCount >= MaxCandidates; }
  bool AddCandidate(TVxEntity* Entity, int32_t Mode, const TPoint2D& P, double Angle);
  void AddOwnPoints(TVxEntity* Entity, const TPoint2D& Point, double Aperture);
  // The entity itself, or for an insert with a block its child entities
  // whose bounds lie near Point.
  void Expand(TVxEntity* Entity, const TPoint2D& Point, double Aperture, TVxEntityArray& Out) const;
  void ApplyModeBits(uint32_t Bits);
  void InvalidateMarker(const TPoint2D& P);

  TColor FColor = DefaultColor;
  int32_t FScope = 20;
  uint32_t FSavedMode = 0;
  uint32_t FCurrMode = 0;
  TVxOSnapPoint FCurrent;
  TVxOSnapPoint FPrevious;
  uint32_t FLastSearchTime = 0;
  // Cursor and aperture of the search that found the current point.
  TPoint2D FLastSearchPoint{0, 0};
  double FLastAperture = 0;
  int32_t FModes = DefaultModes;
  bool FCanPerpend = false;
  std::vector<TVxOSnapPoint> FCandidates;
  int32_t FCandidateCount = 0;
  bool FSimpleDraw = false;
  int32_t FSimpleSize = 10;
  std::vector<TVxEntity*> FTempEntities;
};
