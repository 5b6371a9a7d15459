// Colours: the colour value object that entities, layers and dimension-style
// groups own (by layer, by block, an index colour of the fixed 255-entry
// palette or a true RGB colour), the palette with its nearest-index search,
// and the drawing's colour table.
#pragma once

#include <cstdint>
#include <string>

#include "VxGeoBase.h"
#include "VxGraphics.h"
#include "VxTable.h"

// TVxByKind (bkNone, bkByLayer, bkByBlock) comes with the geometric records.
enum TVxColorType : uint8_t { ctNone = 0, ctIndexColor = 1, ctTrueColor = 2 };

// Number of palette entries (indexes 1 to 255).
inline constexpr int32_t VxPaletteSize = 255;

// The palette entry of an index colour ($00BBGGRR), clNone for index 0 and
// for any number outside 1 to 255.
TColor PaletteColor(int32_t Index);
// The palette index closest to Color (sum of the channel differences; the
// lowest index wins a tie), Default when none was found.
int32_t NearestIndexColor(TColor Color, int32_t Default);

class TVxColor : public TVxTableItem {
  Q_GADGET
  Q_PROPERTY(TVxByKind ByKind READ ByKind WRITE SetByKind)
  Q_PROPERTY(TVxColorType ColorType READ ColorType WRITE SetColorType)
  Q_PROPERTY(int TrueColor READ TrueColor WRITE SetTrueColor)
  Q_PROPERTY(int IndexColor READ IndexColorInt WRITE SetIndexColorInt)
  Q_PROPERTY(std::string Name READ Name)
  Q_PROPERTY(std::string Name_ READ Name_)
  Q_PROPERTY(int RGBValue READ RGBValue)

 public:
  TVxColor() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 101; }
  std::string GetItemName() const override { return Name(); }

  TVxByKind ByKind() const { return FByKind; }
  TVxColorType ColorType() const { return FColorType; }
  TColor TrueColor() const { return FTrueColor; }
  uint8_t IndexColor() const { return FIndexColor; }

  // Display names: "ByLayer", "ByBlock", "None", the names of the index
  // colours 1 to 9, "Color <n>", or "r, g, b" for a true colour.
  std::string Name() const;
  // The name without the kind; empty for no colour.
  std::string Name_() const;
  // The colour to draw with (index 7 contrasts with the active layout's
  // background).
  TColor RGBValue() const;
  // Black under flag 2, or under flag 1 for index colour 7; else RGBValue.
  TColor GetDrawRGB(int32_t Flags) const;
  // Same type, true colour and index (the kind is not compared).
  bool SameColor(const TVxColor* Other) const;

  void SetByKind(TVxByKind Value);
  void SetColorType(TVxColorType Value);
  void SetIndexColor(uint8_t Value);
  void SetTrueColor(TColor Value);

  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  // Bytes of the binary record, object record included.
  static constexpr int32_t RecordSize = 12;

 private:
  int IndexColorInt() const { return FIndexColor; }
  void SetIndexColorInt(int Value) { SetIndexColor(static_cast<uint8_t>(Value)); }
  // Whether the colour belongs to an entity (entities' colours lose their
  // kind when given a value).
  bool OwnedByEntity() const;

  // An entity hands out its compactly kept colour values (CopyOwnColorTo).
  friend class TVxEntity;

  TVxByKind FByKind = bkNone;
  TVxColorType FColorType = ctIndexColor;
  TColor FTrueColor = clWhite;
  uint8_t FIndexColor = 7;
};

using TVxColorEvent = TVxTable<TVxColor>::TItemEvent;
using TVxColorAllowEvent = TVxTable<TVxColor>::TItemAllowEvent;

class TVxColors : public TVxTable<TVxColor> {
  Q_GADGET
  Q_PROPERTY(TVxColor* Active READ Active WRITE SetActiveItemProp)
  Q_PROPERTY(TVxColor* ByLayer READ ByLayer)
  Q_PROPERTY(TVxColor* ByBlock READ ByBlock)

 public:
  TVxColors();
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 111; }

  TVxColor* ByLayer() const { return Fixed(0); }
  TVxColor* ByBlock() const { return Fixed(1); }

  // Position of the last entry of that type holding the value (an index for
  // ctIndexColor, an RGB colour for ctTrueColor); -1 when none.
  int32_t IndexOfColor(TColor Value, TVxColorType Type) const;
  // Append a new index or true colour unless an entry from position 2 on
  // holds it already.
  bool AddIndexColor(uint8_t Index);
  bool AddTrueColor(TColor Color);
  bool SetActiveColor(TColor Value, TVxColorType Type);

 protected:
  void CreateDefaultItems() override;
  bool LoadedItemRegister() const override { return true; }
  int32_t MinItemRecordSize() const override { return TVxColor::RecordSize; }

 private:
  void SetActiveItemProp(TVxColor* Item) { SetActiveItem(Item); }
  bool AddColor(std::unique_ptr<TVxColor> Color);
};

// Helpers shared by the style units.
namespace vxstyles {
// Whether Obj is a drawing entity (not a table item, table, layout or block).
bool IsEntityObject(const TVxObject* Obj);
// "True" / "False" and back (any letter case; a number is True unless 0).
std::string BoolToStr(bool Value);
bool StrToBoolDef(std::string_view Text, bool Default);
// The attribute as an integer, Default when absent or not a number.
int32_t IntAttr(const TVxXmlNode* Node, const char* Name, int32_t Default);
// The attribute as a real number, Default when absent or not a number; one
// written past the range of doubles is Default too, noted as such
// (VxHeldAttr): inside an entity's record it leaves the entity out.
double FloatAttr(const TVxXmlNode* Node, const char* Name, double Default);
bool BoolAttr(const TVxXmlNode* Node, const char* Name, bool Default);
}  // namespace vxstyles
