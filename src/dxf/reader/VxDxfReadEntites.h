// The ENTITIES section of a DXF file (and the entity lists of blocks): the
// dispatch by entity name, the groups every entity shares and the simple
// entities.
#pragma once

#include <cstdint>
#include <string>

#include "VxDxfReader.h"

class TVxEntity;
class TVxLayer;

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
  int32_t ViewportCount() const { return FViewportCount; }

  // The groups every entity shares; True when the group was taken.
  bool ReadCommonGroup(TVxEntity* Entity, const TVxDxfRecord& Rec, TVxEntities*& Owner);
  void InitEntityDefaults(TVxEntity* Entity);
  void ApplyLayerName(TVxEntity* Entity, const std::string& Text);
  void ApplyColorNumber(TVxEntity* Entity, const std::string& Text);
  void ApplyLineTypeName(TVxEntity* Entity, const std::string& Text);
  bool ApplyLineWeightValue(TVxEntity* Entity, const std::string& Text);

  void ReadLine(TVxEntities* List);
  void ReadRay(TVxEntities* List);
  void ReadXLine(TVxEntities* List);
  void ReadCircle(TVxEntities* List);
  void ReadArc(TVxEntities* List);
  void ReadEllipse(TVxEntities* List);
  void ReadPoint(TVxEntities* List);
  void ReadSolid(TVxEntities* List);
  void ReadTrace(TVxEntities* List);
  void ReadInsert(TVxEntities* List);

 private:
  struct TFrame;
  template <class TEntity, class TOwn, class TFinish>
  void ReadEntity(TVxEntities* List, TOwn Own, TFinish Finish);
  // The layer of that name; one the file does not define is created.
  TVxLayer* LayerOfName(const std::string& Name);
  TVxEntities* PaperEntities() const;

  bool FBlockMode;
  int32_t FViewportCount = 0;
  std::string FLastLayerName;
  TVxLayer* FLastLayer = nullptr;
};
