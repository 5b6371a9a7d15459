// Line types: named dash patterns, the drawing's line-type table with its
// drawing-wide scales, and the library of line types read at start from the
// line-type definition file "acadiso.lin" in the common .lin text form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxGeoBase.h"
#include "VxTable.h"

// A line type: a pattern in drawing units (a positive element is a dash of
// that length, a negative one a gap, 0 a dot).  An empty pattern, or one of
// a single element, draws as a continuous line.
class TVxLineType : public TVxTableItem {
  Q_GADGET
  Q_PROPERTY(TVxByKind ByKind READ ByKind WRITE SetByKind)
  Q_PROPERTY(std::string Name READ Name WRITE SetName)
  Q_PROPERTY(std::string Comment READ Comment WRITE SetComment)
  Q_PROPERTY(TSingleDynArray Value READ GetValue WRITE SetValue)

 public:
  TVxLineType() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 102; }
  std::string GetItemName() const override { return FName; }

  TVxByKind ByKind() const { return FByKind; }
  const std::string& Name() const { return FName; }
  const std::string& Comment() const { return FComment; }
  // A copy of the pattern.
  TSingleDynArray GetValue() const { return FValue; }
  const TSingleDynArray& Value() const { return FValue; }
  // Length of one repetition: the sum of the absolute values.
  double GetPatternLength() const;
  // Same name (case-sensitive) and equal patterns within 1e-8.
  bool SameLineType(const TVxLineType* Other) const;

  void SetByKind(TVxByKind Value);
  void SetName(const std::string& Value);
  void SetComment(const std::string& Value);
  void SetValue(const TSingleDynArray& Pattern);

  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  // An element of "Value" that is not a number raises EVxError.
  void LoadFromXml(TVxXmlNode* Node) override;

  // Smallest binary record: object record, kind, two empty strings, count.
  static constexpr int32_t MinRecordSize = 18;

 private:
  TVxByKind FByKind = bkNone;
  std::string FName = "Continuous";
  TSingleDynArray FValue;
  std::string FComment;
};

using TVxLineTypeEvent = TVxTable<TVxLineType>::TItemEvent;
using TVxLineTypeAllowEvent = TVxTable<TVxLineType>::TItemAllowEvent;
using TVxLineTypeList = std::vector<std::unique_ptr<TVxLineType>>;

// Reads the simple line types of a .lin file (ANSI text) into List: every
// "*NAME,comment" header followed by an "A,..." data line of numbers.
// Complex types (text or shape elements) and patterns whose length is 0 are
// left out.  True when List holds at least one line type afterwards.
bool LoadLinFile(TVxDocument* Document, const std::string& FileName, TVxLineTypeList* List);

// The library file the line-type tables read: beside the executable, else in
// its Data folder; empty when neither exists.
std::string LineTypeLibraryFile();

class TVxLineTypes : public TVxTable<TVxLineType> {
  Q_GADGET
  Q_PROPERTY(TVxLineType* Active READ Active WRITE SetActiveItemProp)
  Q_PROPERTY(TVxLineType* ByLayer READ ByLayer)
  Q_PROPERTY(TVxLineType* ByBlock READ ByBlock)
  Q_PROPERTY(TVxLineType* Continuous READ Continuous)
  Q_PROPERTY(double GlobalScale READ GlobalScale WRITE SetGlobalScale)
  Q_PROPERTY(double CurrentScale READ CurrentScale WRITE SetCurrentScale)

 public:
  // Reads the library from LineTypeLibraryFile().
  TVxLineTypes();
  // Reads the library from the given file instead (tests, other libraries).
  explicit TVxLineTypes(const std::string& LibraryFile);
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 112; }

  TVxLineType* ByLayer() const { return Fixed(0); }
  TVxLineType* ByBlock() const { return Fixed(1); }
  TVxLineType* Continuous() const { return Fixed(2); }

  double GlobalScale() const { return FGlobalScale; }
  double CurrentScale() const { return FCurrentScale; }
  // Only values above 0 that differ by more than 1e-8.  A new global scale
  // regenerates the entities of every layout.
  void SetGlobalScale(double X);
  void SetCurrentScale(double X);

  // Copies the library type of that name into the table (unless the table
  // has one of that name already).
  bool LoadLineType(const std::string& Name);
  // The library type whose name equals Name in upper case, nullptr if none.
  TVxLineType* FindLibraryLineType(const std::string& Name) const;
  const TVxLineTypeList& Library() const { return FLibrary; }

  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  // How many library types a new table receives.
  static constexpr int32_t DefaultLibraryTypes = 4;

 protected:
  void CreateDefaultItems() override;
  int32_t MinItemRecordSize() const override { return TVxLineType::MinRecordSize; }
  void SaveTableFields(TStream& Stream) const override;
  void LoadTableFields(TStream& Stream) override;
  void CopyTableFields(const TVxTableBase& Source) override;

 private:
  void SetActiveItemProp(TVxLineType* Item) { SetActiveItem(Item); }
  void RegenerateLayouts();

  double FGlobalScale = 1.0;
  double FCurrentScale = 1.0;
  TVxLineTypeList FLibrary;
};
