// Dimension styles: a style bundles the settings with which dimensions are
// drawn (its five property groups and a few settings of its own); the
// dimension-style table is the drawing's list of styles with the standard
// style "ISO-25".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "VxDimLines.h"
#include "VxDimText.h"
#include "VxTable.h"

class TVxDimStyle : public TVxTableItem {
  Q_GADGET
  Q_PROPERTY(std::string Name READ Name WRITE SetName)
  Q_PROPERTY(std::string Description READ Description WRITE SetDescription)
  Q_PROPERTY(bool BestFit READ BestFit WRITE SetBestFit)
  Q_PROPERTY(double OverallScale READ OverallScale WRITE SetOverallScale)
  Q_PROPERTY(TVxDimLinesProp* LinesProp READ LinesProp)
  Q_PROPERTY(TVxDimSymbolArrowsProp* ArrowsProp READ ArrowsProp)
  Q_PROPERTY(TVxDimTextProp* TextProp READ TextProp)
  Q_PROPERTY(TVxDimUnitsProp* UnitsProp READ UnitsProp)
  Q_PROPERTY(TVxDimAltUnitsProp* AltUnitsProp READ AltUnitsProp)
  Q_PROPERTY(bool DispAltUnits READ DispAltUnits WRITE SetDispAltUnits)

 public:
  static constexpr int32_t TypeID = 105;

  TVxDimStyle();
  explicit TVxDimStyle(const std::string& Name);
  ~TVxDimStyle() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return TypeID; }
  std::string GetItemName() const override { return FName; }

  const std::string& Name() const { return FName; }
  const std::string& Description() const { return FDescription; }
  bool BestFit() const { return FBestFit; }
  double OverallScale() const { return FOverallScale; }
  // The owned groups; a change inside one is announced by the style under
  // the group's name ("LinesProp", "ArrowsProp", ...).
  TVxDimLinesProp* LinesProp() const { return FLinesProp.get(); }
  TVxDimSymbolArrowsProp* ArrowsProp() const { return FArrowsProp.get(); }
  TVxDimTextProp* TextProp() const { return FTextProp.get(); }
  TVxDimUnitsProp* UnitsProp() const { return FUnitsProp.get(); }
  TVxDimAltUnitsProp* AltUnitsProp() const { return FAltUnitsProp.get(); }
  bool DispAltUnits() const { return FDispAltUnits; }

  // Name and description are written directly, without announcing.
  void SetName(const std::string& Value) { FName = Value; }
  void SetDescription(const std::string& Value) { FDescription = Value; }
  void SetBestFit(bool Value);
  // Only values > 0.
  void SetOverallScale(double Value);
  void SetDispAltUnits(bool Value);

  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  // Smallest binary record: empty names, groups at their smallest.
  static constexpr int32_t MinRecordSize = 5 + 4 + 4 + 1 + 8 + 1 + TVxDimLinesProp::MinRecordSize +
                                           TVxDimSymbolArrowsProp::MinRecordSize +
                                           TVxDimTextProp::MinRecordSize +
                                           2 * TVxDimUnitsProp::MinRecordSize;

 protected:
  // A group's change is the style's change under the group's name.
  bool PartChanging(TVxObject* Part, const std::string& PropName) override;
  void PartChanged(TVxObject* Part, const std::string& PropName) override;

 private:
  // The groups in record order, with their property names.
  template <class F>
  void ForEachGroup(F Visit) const;
  // The property name of a group, nullptr for any other object.
  const char* GroupName(const TVxObject* Group) const;

  std::string FName;
  std::string FDescription;
  bool FBestFit = true;
  double FOverallScale = 1.0;
  std::unique_ptr<TVxDimLinesProp> FLinesProp;
  std::unique_ptr<TVxDimSymbolArrowsProp> FArrowsProp;
  std::unique_ptr<TVxDimTextProp> FTextProp;
  std::unique_ptr<TVxDimUnitsProp> FUnitsProp;
  std::unique_ptr<TVxDimAltUnitsProp> FAltUnitsProp;
  bool FDispAltUnits = false;
};

using TVxDimStyleEvent = TVxTable<TVxDimStyle>::TItemEvent;
using TVxDimStyleAllowEvent = TVxTable<TVxDimStyle>::TItemAllowEvent;

class TVxDimStyles : public TVxTable<TVxDimStyle> {
  Q_GADGET
  Q_PROPERTY(TVxDimStyle* Active READ Active WRITE SetActiveItemProp)
  Q_PROPERTY(TVxDimStyle* Standard READ Standard)

 public:
  static constexpr int32_t TypeID = 105;
  static constexpr const char* StandardName = "ISO-25";

  TVxDimStyles();
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return TypeID; }

  // The style "ISO-25".
  TVxDimStyle* Standard() const { return Fixed(0); }

  // The given name is trimmed and lower-cased; empty gives 0 (the standard
  // style); else the first style whose name, lower-cased but not trimmed,
  // equals it; -1 when none.
  int32_t IndexOfName(const std::string& Name) const override;

 protected:
  void CreateDefaultItems() override;
  int32_t MinItemRecordSize() const override { return TVxDimStyle::MinRecordSize; }

 private:
  void SetActiveItemProp(TVxDimStyle* Item) { SetActiveItem(Item); }
};
