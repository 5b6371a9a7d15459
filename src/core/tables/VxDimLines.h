// The property groups of a dimension style: what every group shares (change
// reporting of the colours and line types it owns, which are never
// registered objects of their own), the lines group and the arrows-and-
// symbols group with the arrowhead kinds and their names.  The text and
// units groups are in VxDimText.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxColors.h"
#include "VxLineTypes.h"
#include "VxLineWeights.h"
#include "VxObject.h"

class TVxXmlNode;

enum TVxDimArrowKind : uint8_t {
  dakClosedFilled = 0,
  dakClosedBlank = 1,
  dakClosed = 2,
  dakDot = 3,
  dakArchTick = 4,
  dakOblique = 5,
  dakOpen = 6,
  dakOrigin = 7,
  dakOrigin2 = 8,
  dakOpen90 = 9,
  dakOpen30 = 10,
  dakDotSmall = 11,
  dakDotBlank = 12,
  dakSmall = 13,
  dakBoxBlank = 14,
  dakBoxFilled = 15,
  dakDatumBlank = 16,
  dakDatumFilled = 17,
  dakIntegral = 18,
  dakNone = 19
};

enum TVxDimCenterKind : uint8_t { ckCenterNone = 0, ckCenterMark = 1, ckCenterLine = 2 };

enum TVxSymbolPosition : uint8_t { spSymNone = 0, spSymInFront = 1, spSymAbove = 2 };

// "ClosedFilled", "ClosedBlank", ... "None" in the order of the kinds; empty
// for any other value, and with EmptyForDefault also for dakClosedFilled.
std::string DimArrowKindToName(TVxDimArrowKind Kind, bool EmptyForDefault);
// The arrowhead's block name: "_" followed by the name (EmptyForDefault),
// empty when the name is empty.
std::string DimArrowBlockName(TVxDimArrowKind Kind);

// The common base of the groups.  The colours and line types a group owns
// are attached to the group's document unregistered, and their changes are
// announced by the group under the group's name for them: the group's
// BeforeModify decides whether the part's change goes ahead, and its
// AfterModify follows it.  A group's own changes go the same way to the
// style or dimension that owns it.
class TVxDimProp : public TVxObject {
  Q_GADGET

 public:
  static constexpr int32_t TypeID = 136;

  TVxDimProp() = default;
  ~TVxDimProp() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return TypeID; }

  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;

  // Takes a registration flag that a record carried off again: the groups
  // and their parts are never registered objects of their own.
  static void KeepUnregistered(TVxObject* Obj);

 protected:
  // After a read of the group's record: a style that owns the group hears
  // of it (an undo step puts a group back by reading its record).
  void Reloaded();
  // The owned parts (colours and line types, at most five), in a fixed
  // order, and the name each is announced under.
  virtual int32_t PartCount() const { return 0; }
  virtual TVxObject* PartAt(int32_t) const { return nullptr; }
  virtual const char* PartNameAt(int32_t) const { return ""; }
  // Makes the parts owned by the group, relaying their changes to it (the
  // constructor of a group with parts calls it).
  void AdoptParts();
  // After loading: the group and its parts unregistered.
  void KeepPartsUnregistered();
  // A part's change is the group's change under the part's name.
  bool PartChanging(TVxObject* Part, const std::string& PropName) override;
  void PartChanged(TVxObject* Part, const std::string& PropName) override;

 private:
  const char* NameOfPart(const TVxObject* Part) const;
};

class TVxDimLinesProp : public TVxDimProp {
  Q_GADGET
  Q_PROPERTY(TVxColor* Color READ Color WRITE SetColor)
  Q_PROPERTY(TVxLineType* LineType READ LineType WRITE SetLineType)
  Q_PROPERTY(int LineWeight READ LineWeightInt WRITE SetLineWeightInt)
  Q_PROPERTY(double ExtBeyondTicks READ ExtBeyondTicks WRITE SetExtBeyondTicks)
  Q_PROPERTY(double BaselineSpacing READ BaselineSpacing WRITE SetBaselineSpacing)
  Q_PROPERTY(bool SuppressLine1 READ SuppressLine1 WRITE SetSuppressLine1)
  Q_PROPERTY(bool SuppressLine2 READ SuppressLine2 WRITE SetSuppressLine2)
  Q_PROPERTY(TVxColor* ExtColor READ ExtColor WRITE SetExtColor)
  Q_PROPERTY(TVxLineType* ExtLineType1 READ ExtLineType1 WRITE SetExtLineType1)
  Q_PROPERTY(TVxLineType* ExtLineType2 READ ExtLineType2 WRITE SetExtLineType2)
  Q_PROPERTY(int ExtLineWeight READ ExtLineWeightInt WRITE SetExtLineWeightInt)
  Q_PROPERTY(bool ExtSuppressLine1 READ ExtSuppressLine1 WRITE SetExtSuppressLine1)
  Q_PROPERTY(bool ExtSuppressLine2 READ ExtSuppressLine2 WRITE SetExtSuppressLine2)
  Q_PROPERTY(double ExtBeyondDimLines READ ExtBeyondDimLines WRITE SetExtBeyondDimLines)
  Q_PROPERTY(double ExtOriginOffset READ ExtOriginOffset WRITE SetExtOriginOffset)

 public:
  TVxDimLinesProp();
  ~TVxDimLinesProp() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }

  TVxColor* Color() const { return FColor.get(); }
  TVxLineType* LineType() const { return FLineType.get(); }
  TVxLineWeight LineWeight() const { return FLineWeight; }
  double ExtBeyondTicks() const { return FExtBeyondTicks; }
  double BaselineSpacing() const { return FBaselineSpacing; }
  bool SuppressLine1() const { return FSuppressLine1; }
  bool SuppressLine2() const { return FSuppressLine2; }
  TVxColor* ExtColor() const { return FExtColor.get(); }
  TVxLineType* ExtLineType1() const { return FExtLineType1.get(); }
  TVxLineType* ExtLineType2() const { return FExtLineType2.get(); }
  TVxLineWeight ExtLineWeight() const { return FExtLineWeight; }
  bool ExtSuppressLine1() const { return FExtSuppressLine1; }
  bool ExtSuppressLine2() const { return FExtSuppressLine2; }
  double ExtBeyondDimLines() const { return FExtBeyondDimLines; }
  double ExtOriginOffset() const { return FExtOriginOffset; }

  // Copy the values of Value into the group's own object; refused for
  // nullptr and for the group's own object.
  void SetColor(TVxColor* Value);
  void SetLineType(TVxLineType* Value);
  void SetExtColor(TVxColor* Value);
  void SetExtLineType1(TVxLineType* Value);
  void SetExtLineType2(TVxLineType* Value);
  // -3 to 255.
  void SetLineWeight(TVxLineWeight Value);
  void SetExtLineWeight(TVxLineWeight Value);
  void SetSuppressLine1(bool Value);
  void SetSuppressLine2(bool Value);
  void SetExtSuppressLine1(bool Value);
  void SetExtSuppressLine2(bool Value);
  // Only values >= 0.
  void SetExtBeyondTicks(double Value);
  void SetBaselineSpacing(double Value);
  void SetExtBeyondDimLines(double Value);
  void SetExtOriginOffset(double Value);

  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  // Smallest binary record (line types without name, comment or pattern).
  static constexpr int32_t MinRecordSize =
      5 + 2 * TVxColor::RecordSize + 3 * TVxLineType::MinRecordSize + 2 * 4 + 4 * 8 + 4;

 protected:
  int32_t PartCount() const override { return 5; }
  TVxObject* PartAt(int32_t Index) const override;
  const char* PartNameAt(int32_t Index) const override;

 private:
  int LineWeightInt() const { return FLineWeight; }
  void SetLineWeightInt(int Value);
  int ExtLineWeightInt() const { return FExtLineWeight; }
  void SetExtLineWeightInt(int Value);
  void AssignColor(TVxColor* Own, TVxColor* Value, const char* Name);
  void AssignLineType(TVxLineType* Own, TVxLineType* Value, const char* Name);
  void SetDistance(double& Field, double Value, const char* Name);
  void SetFlag(bool& Field, bool Value, const char* Name);
  void SetWeight(TVxLineWeight& Field, TVxLineWeight Value, const char* Name);

  std::unique_ptr<TVxColor> FColor;
  std::unique_ptr<TVxLineType> FLineType;
  TVxLineWeight FLineWeight = lwByBlock;
  double FExtBeyondTicks = 0.0;
  double FBaselineSpacing = 3.75;
  bool FSuppressLine1 = false;
  bool FSuppressLine2 = false;
  std::unique_ptr<TVxColor> FExtColor;
  std::unique_ptr<TVxLineType> FExtLineType1;
  std::unique_ptr<TVxLineType> FExtLineType2;
  TVxLineWeight FExtLineWeight = lwByBlock;
  bool FExtSuppressLine1 = false;
  bool FExtSuppressLine2 = false;
  double FExtBeyondDimLines = 1.25;
  double FExtOriginOffset = 0.625;
};

class TVxDimSymbolArrowsProp : public TVxDimProp {
  Q_GADGET
  Q_PROPERTY(TVxDimArrowKind ArrowFirst READ ArrowFirst WRITE SetArrowFirst)
  Q_PROPERTY(TVxDimArrowKind ArrowSecond READ ArrowSecond WRITE SetArrowSecond)
  Q_PROPERTY(TVxDimArrowKind ArrowLeader READ ArrowLeader WRITE SetArrowLeader)
  Q_PROPERTY(double ArrowSize READ ArrowSize WRITE SetArrowSize)
  Q_PROPERTY(TVxDimCenterKind CenterMark READ CenterMark WRITE SetCenterMark)
  Q_PROPERTY(double MarkSize READ MarkSize WRITE SetMarkSize)
  Q_PROPERTY(TVxSymbolPosition ArcLenSymbolPos READ ArcLenSymbolPos WRITE SetArcLenSymbolPos)

 public:
  // The XML key of the first arrow ends with a blank: in the file the name
  // is followed by a blank before the equals sign.  Readers take the key
  // with and without it.
  static constexpr const char* ArrowFirstKey = "ArrowFirst ";

  TVxDimSymbolArrowsProp() = default;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }

  TVxDimArrowKind ArrowFirst() const { return FArrowFirst; }
  TVxDimArrowKind ArrowSecond() const { return FArrowSecond; }
  TVxDimArrowKind ArrowLeader() const { return FArrowLeader; }
  double ArrowSize() const { return FArrowSize; }
  TVxDimCenterKind CenterMark() const { return FCenterMark; }
  double MarkSize() const { return FMarkSize; }
  TVxSymbolPosition ArcLenSymbolPos() const { return FArcLenSymbolPos; }

  // Values outside the enumerations are ignored.
  void SetArrowFirst(TVxDimArrowKind Value);
  void SetArrowSecond(TVxDimArrowKind Value);
  void SetArrowLeader(TVxDimArrowKind Value);
  void SetCenterMark(TVxDimCenterKind Value);
  void SetArcLenSymbolPos(TVxSymbolPosition Value);
  // Only values > 0.
  void SetArrowSize(double Value);
  void SetMarkSize(double Value);

  // The ticks a DXF file gives (a tick size, DIMTSZ, above 0: oblique
  // strokes in place of arrowheads), which the group holds as oblique
  // arrows of twice the tick size, with the file's arrow size (DIMASZ).
  // KeepDxfTicks keeps the two; DxfTickSize gives the tick size back while
  // the arrow size is twice it (else 0), and DxfArrowSize the file's arrow
  // size then (else ArrowSize).  Whether the arrows are still oblique is
  // for the caller to judge.  Neither is kept in the .VELM and XML files.
  void KeepDxfTicks(double TickSize, double FileArrowSize);
  double DxfTickSize() const;
  double DxfArrowSize() const;

  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

  static constexpr int32_t MinRecordSize = 5 + 3 + 8 + 4 + 8 + 4;

 private:
  void SetArrow(TVxDimArrowKind& Field, TVxDimArrowKind Value, const char* Name);
  void SetSize(double& Field, double Value, const char* Name);

  TVxDimArrowKind FArrowFirst = dakClosedFilled;
  TVxDimArrowKind FArrowSecond = dakClosedFilled;
  TVxDimArrowKind FArrowLeader = dakClosedFilled;
  double FArrowSize = 2.5;
  TVxDimCenterKind FCenterMark = ckCenterMark;
  double FMarkSize = 2.5;
  TVxSymbolPosition FArcLenSymbolPos = spSymInFront;
  // The DXF ticks kept: tick size and arrow size (0, 0: none).
  double FDxfTickSize = 0;
  double FDxfArrowSize = 0;
};

// Helpers of the group units.
namespace vxdim {
// The value of an attribute found in the node's attribute text whatever
// blanks stand around its "=" (so "ArrowFirst" also finds "ArrowFirst ");
// False when absent.
bool FindLooseAttribute(const TVxXmlNode* Node, const std::string& Name, std::string& Value);
// Sets an attribute whose key holds blanks (written as given), replacing
// one of that name written with or without the blanks.
void SetLooseAttribute(TVxXmlNode* Node, const std::string& Key, const std::string& Value);
}  // namespace vxdim
