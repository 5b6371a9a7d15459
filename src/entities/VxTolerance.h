// The geometric tolerance entity (feature control frame): up to two rows of
// tolerance cells, a projected-zone height row and a datum identifier row,
// all coded in one contents string.  Each regeneration parses the string
// and rebuilds the frame as owned child lines and texts; GDT characters are
// drawn with the document's hidden "__gdt" style.  The contents string and
// its parsed records are also what the tolerance dialog and the DXF
// exchange work with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxEntity.h"

class TVxLine;
class TVxText;

// One tolerance column of both rows: diameter sign ('n' or 0), value and
// material condition ('l', 'm', 's' or 0).
struct TVxTolData {
  char Dia1 = 0;
  std::string Value1;
  char Met1 = 0;
  char Dia2 = 0;
  std::string Value2;
  char Met2 = 0;
  friend bool operator==(const TVxTolData&, const TVxTolData&) = default;
};

// One datum column of both rows: letters and material condition.
struct TVxDatumData {
  std::string Datum1;
  char Met1 = 0;
  std::string Datum2;
  char Met2 = 0;
  friend bool operator==(const TVxDatumData&, const TVxDatumData&) = default;
};

// The parsed contents of a frame; a character holds 0 for none.
struct TVxGeoTolData {
  char Sym1 = 0;
  char Sym2 = 0;
  TVxTolData Tol1;
  TVxTolData Tol2;
  TVxDatumData Dat1;
  TVxDatumData Dat2;
  TVxDatumData Dat3;
  std::string Height;
  char ProTolZone = 0;
  std::string DatumID;
  friend bool operator==(const TVxGeoTolData&, const TVxGeoTolData&) = default;
};

// "{\Fgdt;c}" for a GDT character c; empty for 0.
std::string GdtCharToStr(char C);
// The characteristic symbols a..k, r, t, u.
bool IsGdtSymbolChar(char C);
// The material conditions l, m, s.
bool IsGdtMaterialChar(char C);
void ClearGeoTolData(TVxGeoTolData& Data);
// Row 1 or 2 empty: no symbol and nothing in any tolerance or datum cell.
bool IsTolDataEmpty(const TVxGeoTolData& Data, int32_t Row);
bool IsDatumDataEmpty(const TVxGeoTolData& Data, int32_t Row);
std::string GeoTolDataToStr(const TVxGeoTolData& Data);
void StrToGeoTolData(const std::string& Text, TVxGeoTolData& Data);
// One line of kind 0 (row 1), 1 (row 2), 2 (height line) or 3 (identifier
// line) into Data; False when it does not parse as that kind.
bool ParseGeoTolLine(const std::string& Line, int32_t Kind, TVxGeoTolData& Data);

class TVxTolerance : public TVxEntity, public IVxSubEntities {
  Q_GADGET
  Q_PROPERTY(std::string Contents READ Contents WRITE SetContents)
  Q_PROPERTY(double PositionX READ PositionX WRITE SetPositionX)
  Q_PROPERTY(double PositionY READ PositionY WRITE SetPositionY)
  Q_PROPERTY(double Rotation READ Rotation WRITE SetRotation)
  Q_PROPERTY(double TextHeight READ TextHeight WRITE SetTextHeight)

 public:
  TVxTolerance();
  ~TVxTolerance() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidTolerance; }
  // A typical frame: one row with symbol, diameter, value, material
  // condition and three datums.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  // --- IVxEntityKind: a frame cannot take an unequal scale or a mirror
  // into a block reference's place; its texts answer for their styles.
  bool WrapsWhenTransformed() const override { return true; }

  const std::string& Contents() const { return FContents; }
  void SetContents(const std::string& Value);
  const TPoint2D& Position() const { return FPosition; }
  // Moves the existing children with the frame; no regeneration.
  void SetPosition(const TPoint2D& Value);
  double PositionX() const { return FPosition.X; }
  double PositionY() const { return FPosition.Y; }
  void SetPositionX(double V) { SetPositionCoord(0, V); }
  void SetPositionY(double V) { SetPositionCoord(1, V); }
  void SetPositionCoord(int32_t Index, double Value);
  double Rotation() const { return FRotation; }
  void SetRotation(double Value);
  double TextHeight() const { return FTextHeight; }
  void SetTextHeight(double Value);

  // The child lines and texts of the last regeneration.
  const std::vector<std::unique_ptr<TVxEntity>>& Children() const { return FSubEntities; }
  // --- IVxSubEntities
  std::vector<TVxObject*> GetSubEntityList() const override;

  // Rebuilds the children from the contents; False for empty contents.
  bool BuildFrame();

  // --- TVxEntity
  void FlagChanged(int32_t Index) override;
  bool DoUpdate(IVxAxes* Axes) override;
  bool DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) override;
  // Grip 0 (a point grip) is the top-left corner; it moves the frame.
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;
  void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const override;

  // --- TVxObject
  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  bool CanEdit(TVxEdit Edit) const override;
  void DoMove(double DX, double DY) override;
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  void DoScale(const TPoint2D& Base, double Factor) override;
  // A scaled copy of each child.
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;

 private:
  TVxText* AddFrameText(const TPoint2D& P, const std::string& Text, bool Gdt);
  void AddFrameLine(const TPoint2D& P1, const TPoint2D& P2);
  void AddRowLine(const TPoint2D& S, const TPoint2D& E, const TPoint2D* PrevS,
                  const TPoint2D* PrevE);
  void Adopt(TVxEntity* Child);

  std::string FContents;
  TPoint2D FPosition{0, 0};
  double FRotation = 0;
  double FTextHeight = 2.5;
  std::vector<std::unique_ptr<TVxEntity>> FSubEntities;
};
