// The document's in-process clipboard for cut, copy and paste of entities.
// It never touches the system clipboard: it keeps copies of the copied
// entities together with private copies of the tables they refer to
// (layers, text styles, dimension styles, blocks), so that a paste still
// works after those items were changed or deleted.  A paste hands out fresh
// copies whose references are mapped by name onto the document's items,
// adding the items the document lacks.
//
// Also the remapping of an entity's references onto another set of tables,
// which the external-reference blocks use as well.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "VxDocument.h"
#include "VxEntity.h"

class TVxBlocks;
class TVxDimStyles;
class TVxLayers;
class TVxTextStyles;

// The tables that an entity's references are moved onto.
struct TVxRemapTarget {
  TVxLayers* Layers = nullptr;
  TVxTextStyles* TextStyles = nullptr;
  TVxDimStyles* DimStyles = nullptr;
  TVxBlocks* Blocks = nullptr;
};

enum class TVxRemapMode : uint8_t {
  // The item of the same name, else none.
  rmFindOnly,
  // The item of the same name, else a copy added to the table (registered,
  // recorded for undo); without a reference the table's active item.
  rmAddMissing,
  // The item of the same name, else none (for styles the active item); a
  // block reference is dropped, so that the insert keeps the copies it
  // holds.
  rmXref
};

// The document's layers, text styles, dimension styles and blocks.
TVxRemapTarget DocumentRemapTarget(TVxDocument* Doc);

// Moves the layer, text style, dimension style and block of E (and the
// layers and styles of its child entities) onto the target's items of the
// same names, through the entity's own writers.  False for a null entity.
bool RemapEntityReferences(TVxEntity* E, const TVxRemapTarget& Target, TVxRemapMode Mode);

class TVxCCP : public TVxObject, public IVxClipboard {
  Q_GADGET

 public:
  TVxCCP();
  ~TVxCCP() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }

  // Empties the clipboard: its tables completely, its blocks and entities.
  void Clear();
  // Copies of the active layout's selected entities (the viewport frame of
  // a paper layout is never taken); True when something was copied.  Cut
  // also removes them from the edited list, recorded for undo.
  bool CopySelection(bool Cut);
  // The entities held, in order.
  int32_t EntityCount() const { return static_cast<int32_t>(FEntities.size()); }
  TVxEntity* Entity(int32_t Index) const;

  TVxLayers* Layers() const { return FLayers.get(); }
  // Made at the first copy: a text-style table loads its fonts, which a
  // document that never copies has no use for.
  TVxTextStyles* TextStyles() const { return FTextStyles.get(); }
  TVxDimStyles* DimStyles() const { return FDimStyles.get(); }
  TVxBlocks* Blocks() const { return FBlocks.get(); }

  bool RemapToClipboard(TVxEntity* E);
  bool RemapToDocument(TVxEntity* E);

  // IVxClipboard
  bool Cut() override { return CopySelection(true); }
  bool Copy() override { return CopySelection(false); }
  // New entities for pasting; the caller owns them.
  void GetEntities(std::vector<std::unique_ptr<TVxObject>>& Entities) override;

  // TVxObject
  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;

 private:
  std::unique_ptr<TVxLayers> FLayers;
  std::unique_ptr<TVxDimStyles> FDimStyles;
  std::unique_ptr<TVxTextStyles> FTextStyles;
  std::unique_ptr<TVxBlocks> FBlocks;
  std::vector<std::unique_ptr<TVxEntity>> FEntities;
};
