// The text entity: one or more lines of text at an insertion point with a
// height, width factor, line spacing, rotation, one of nine alignments, two
// mirror flags, an optional frame and an optional background fill.  Every
// regeneration hands the contents to the font engine of the text style and
// keeps the layout that comes back (the font's shared glyphs and where they
// go, no points of its own) and the text box; painting, picking and every
// other use work the SHX strokes or TrueType polygons out of the layout as
// they go.  The frame, the fill, the bounds and picking use the box grown by
// a fifth of its height.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxEntity.h"
#include "drawing/VxTextLayout.h"
#include "tables/VxColors.h"
#include "tables/VxTextStyle.h"

class TVxTTF;

// Bits of TVxText::KindsFlag beside 1 (read from a DXF TEXT) and 2 (from an
// MTEXT): a TEXT that ran from its first alignment point to its second,
// aligned (its height fitted) or fit (its width factor fitted).
constexpr uint32_t tkfAligned = 4;
constexpr uint32_t tkfFit = 8;

class TVxText : public TVxEntity {
  Q_GADGET
  Q_PROPERTY(std::string Contents READ Contents WRITE SetContents)
  Q_PROPERTY(TVxTextStyle* TextStyle READ TextStyle WRITE SetTextStyle)
  Q_PROPERTY(double PositionX READ PositionX WRITE SetPositionX)
  Q_PROPERTY(double PositionY READ PositionY WRITE SetPositionY)
  Q_PROPERTY(double Height READ Height WRITE SetHeight)
  Q_PROPERTY(double WidthFactor READ WidthFactor WRITE SetWidthFactor)
  Q_PROPERTY(double LineSpaceFactor READ LineSpaceFactor WRITE SetLineSpaceFactor)
  Q_PROPERTY(double Rotation READ Rotation WRITE SetRotation)
  Q_PROPERTY(int Alignment READ AlignmentInt WRITE SetAlignmentInt)
  Q_PROPERTY(bool Backward READ Backward WRITE SetBackward)
  Q_PROPERTY(bool Upsidedown READ Upsidedown WRITE SetUpsidedown)
  Q_PROPERTY(bool DrawFrame READ DrawFrame WRITE SetDrawFrame)
  Q_PROPERTY(TVxColor* FillColor READ FillColor WRITE SetFillColor)
  Q_PROPERTY(std::string Tag READ Tag WRITE SetTag)

 public:
  TVxText() = default;
  ~TVxText() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  bool RecordBox(TRect2D& Box) const override;
  int32_t GetTypeID() const override { return tidText; }
  // A typical text: two lines in the Standard style with a background fill.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  // --- IVxEntityKind: the text's own style, or the Standard style it falls
  // back on when it has none.
  bool UsesTextStyle(const TVxTextStyle* Style) const override;

  // --- Published properties
  const std::string& Contents() const { return FContents; }
  void SetContents(const std::string& Value);
  TVxTextStyle* TextStyle() const { return FTextStyle; }
  // A text without a style until now takes the style's height and width
  // factor; every text takes its backward and upside-down flags.
  void SetTextStyle(TVxTextStyle* Value);
  const TPoint2D& Position() const { return FPosition; }
  void SetPosition(const TPoint2D& Value);
  double PositionX() const { return FPosition.X; }
  double PositionY() const { return FPosition.Y; }
  void SetPositionX(double V) { SetPositionCoord(0, V); }
  void SetPositionY(double V) { SetPositionCoord(1, V); }
  // 0 X, 1 Y; 0 for any other index.
  double GetPositionCoord(int32_t Index) const;
  void SetPositionCoord(int32_t Index, double Value);
  double Height() const { return FHeight; }
  void SetHeight(double Value);  // above 0 only
  double WidthFactor() const { return FWidthFactor; }
  void SetWidthFactor(double Value);  // above 0 only
  double LineSpaceFactor() const { return FLineSpaceFactor; }
  void SetLineSpaceFactor(double Value);  // 0.25 or more only
  double Rotation() const { return FRotation; }
  void SetRotation(double Value);
  TVxTextAlign Alignment() const { return FAlignment; }
  void SetAlignment(TVxTextAlign Value);
  bool Backward() const { return FBackward; }
  void SetBackward(bool Value);
  bool Upsidedown() const { return FUpsidedown; }
  void SetUpsidedown(bool Value);
  bool DrawFrame() const { return FDrawFrame; }
  void SetDrawFrame(bool Value);
  // The owned background colour; type ctNone means no fill.
  TVxColor* FillColor() const;
  void SetFillColor(TVxColor* Value);
  bool HasFill() const { return FFillColor && FFillColor->ColorType() != ctNone; }
  const std::string& Tag() const { return FTag; }
  void SetTag(const std::string& Value);
  uint32_t KindsFlag() const { return FKindsFlag; }
  void SetKindsFlag(uint32_t Value) { FKindsFlag = Value; }

  // --- Generated geometry
  TVxTextParams GetTextParams() const;
  bool IsShx() const { return FIsShx; }
  bool HasGlyphs() const { return !FGlyphs.Empty(); }
  // The glyphs worked out on request: SHX strokes, or one polygon per
  // TrueType glyph (its contours one after the other) with the point count
  // of each contour in GlyphCounts (empty for a polyline: an SHX symbol
  // standing in for a missing glyph).
  TPoint2DArrays Glyphs() const;
  std::vector<std::vector<int32_t>> GlyphCounts() const;
  // Calls Piece with each glyph's points (and contour counts) in turn,
  // without keeping them; False when Piece stopped.
  bool ForEachGlyph(const TVxTextGlyphs::TPieceFn& Piece) const {
    return FGlyphs.ForEachPiece(Piece);
  }
  // Four corners (left-bottom, left-top, right-top, right-bottom) and a
  // copy of the first; empty before the first regeneration or for empty
  // contents.
  TPoint2DArray Box() const;
  // The box grown by a fifth of its height.
  TPoint2DArray Frame() const;
  double BoxWidth() const { return FBoxWidth; }
  double BoxHeight() const { return FBoxHeight; }

  // Draws the glyphs in Color (selection pen and brush when selected).
  void DrawGlyphs(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, TColor Color) const;

  // The TrueType engine of texts without any usable font.
  static TVxTTF* GlobalTextTTF();

  // --- TVxEntity
  bool DoUpdate(IVxAxes* Axes) override;
  bool DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) override;
  // Grip 0 (a point grip) is the insertion point.
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  // The insertion point as an end point.
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;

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
  // Keeps the text readable: the insertion point and the direction are
  // mirrored, and the alignment is chosen so that the text covers the
  // mirror image of its old place.
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  // A negative factor reflects the text through the base point as two
  // readable mirrors; the height stays positive.
  void DoScale(const TPoint2D& Base, double Factor) override;
  // One new text: the insertion point scaled, the height times |SY|, the
  // width factor times |SX / SY|, negative factors mirrored readably.
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;

 private:
  int AlignmentInt() const { return FAlignment; }
  void SetAlignmentInt(int Value);
  TVxColor* EnsureFillColor() const;
  // The style the text draws with: its own or the document's Standard.
  TVxTextStyle* ActualStyle() const;
  // Rebuilds glyphs, box and frame; False for empty contents.
  bool Regenerate();
  void MirrorReadable(const TPoint2D& P1, const TPoint2D& P2);
  void DrawTiny(TVxCanvas* Canvas, IVxAxes* Axes, TColor Color) const;

  std::string FContents;
  TPoint2D FPosition{0, 0};
  double FHeight = 5.0;
  double FWidthFactor = 1.0;
  double FLineSpaceFactor = 1.0;
  double FRotation = 0;
  TVxTextAlign FAlignment = taBottomLeft;
  bool FBackward = false;
  bool FUpsidedown = false;
  TVxTextStyle* FTextStyle = nullptr;
  bool FIsShx = true;
  TVxTextGlyphs FGlyphs;
  double FBoxWidth = 0;
  double FBoxHeight = 0;
  bool FDrawFrame = false;
  // Made on first request (most texts have no fill).
  mutable std::unique_ptr<TVxColor> FFillColor;
  uint32_t FKindsFlag = 0;
  std::string FTag;
};
