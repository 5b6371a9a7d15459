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

// The five groups of a style as one set.  A style hands out its groups
// frozen in such a set, read-only and shared by every dimension that holds
// them unchanged; a dimension makes a set of its own before its first
// change.
struct TVxDimGroupSet {
  TVxDimLinesProp Lines;
  TVxDimSymbolArrowsProp Arrows;
  TVxDimTextProp Text;
  TVxDimUnitsProp Units;
  TVxDimAltUnitsProp AltUnits;

  // Visits the groups in record order with their property and element
  // names.
  template <class F>
  void ForEach(F Visit) {
    Visit(static_cast<TVxDimProp*>(&Lines), "LinesProp", "DimLinesProp");
    Visit(static_cast<TVxDimProp*>(&Arrows), "ArrowsProp", "DimSymbolArrowsProp");
    Visit(static_cast<TVxDimProp*>(&Text), "TextProp", "DimTextProp");
    Visit(static_cast<TVxDimProp*>(&Units), "UnitsProp", "DimUnitsProp");
    Visit(static_cast<TVxDimProp*>(&AltUnits), "AltUnitsProp", "DimAltUnitsProp");
  }
  template <class F>
  void ForEach(F Visit) const {
    const_cast<TVxDimGroupSet*>(this)->ForEach(
        [&](TVxDimProp* G, const char* Name, const char* Element) {
          Visit(static_cast<const TVxDimProp*>(G), Name, Element);
        });
  }
};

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
  // the group's name ("LinesProp", "ArrowsProp", ...).  These give the
  // groups for writing: the frozen set (below) is renewed afterwards.
  TVxDimLinesProp* LinesProp() const { return Writable(FLinesProp); }
  TVxDimSymbolArrowsProp* ArrowsProp() const { return Writable(FArrowsProp); }
  TVxDimTextProp* TextProp() const { return Writable(FTextProp); }
  TVxDimUnitsProp* UnitsProp() const { return Writable(FUnitsProp); }
  TVxDimAltUnitsProp* AltUnitsProp() const { return Writable(FAltUnitsProp); }
  // The groups for reading only.
  const TVxDimLinesProp* ConstLinesProp() const { return FLinesProp.get(); }
  const TVxDimSymbolArrowsProp* ConstArrowsProp() const { return FArrowsProp.get(); }
  const TVxDimTextProp* ConstTextProp() const { return FTextProp.get(); }
  const TVxDimUnitsProp* ConstUnitsProp() const { return FUnitsProp.get(); }
  const TVxDimAltUnitsProp* ConstAltUnitsProp() const { return FAltUnitsProp.get(); }
  // The groups as they are now, frozen in a read-only set (made on first
  // request, kept until the groups change), attached to the style's
  // document.
  std::shared_ptr<const TVxDimGroupSet> SharedGroups() const;
  // Whether a set holds the values of the style's groups now.
  bool GroupsEqual(const TVxDimGroupSet& Set) const;
  // A group of the style took values without announcing them (an undo
  // step put an earlier state back): the dimensions drawn with the style
  // are told, as after any other change.
  void GroupReloaded();
  bool DispAltUnits() const { return FDispAltUnits; }

  // Name and description are written directly, without announcing.
  void SetName(const std::string& Value) {
    FName = Value;
    NameChanged();
  }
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
  // Tells every entity of the drawing that draws with the style to take up
  // its values (nothing while the drawing is being read or cleared, nor
  // within a copy or a read of the whole style, which tells once at its
  // end).
  void AnnounceToEntities();
  // The groups in record order, with their property names.
  template <class F>
  void ForEachGroup(F Visit) const;
  // The property name of a group, nullptr for any other object.
  const char* GroupName(const TVxObject* Group) const;
  // A group handed out for writing: the frozen set no longer holds.
  template <class T>
  T* Writable(const std::unique_ptr<T>& Group) const {
    FShared.reset();
    return Group.get();
  }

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
  mutable std::shared_ptr<const TVxDimGroupSet> FShared;
  // The record of the groups in the set it was written from (GroupsEqual).
  mutable std::shared_ptr<const TVxDimGroupSet> FImageOf;
  mutable std::string FImage;
  int32_t FQuiet = 0;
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
  std::string NameKey(const TVxTableItem* Item) const override;

 private:
  void SetActiveItemProp(TVxDimStyle* Item) { SetActiveItem(Item); }
};
