// The block reference: places a block's entities at an insertion point with
// separate X and Y scales and a rotation.  The insert keeps its own list of
// transformed copies of the block's entities, rebuilt whenever it
// regenerates; everything it draws, picks and snaps comes from those copies.
// An insert without a block keeps the copies it holds and edits them
// directly (wrapped tolerances, inserts read from XML written without the
// block's name).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VxBlocks.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"

class TVxInsert : public TVxEntity,
                  public IVxSubEntities,
                  public IVxExplode,
                  public IVxItemList,
                  public IVxBlockReference,
                  public IVxOSnapChildren {
  Q_GADGET
  Q_PROPERTY(double PositionX READ PositionX WRITE SetPositionX)
  Q_PROPERTY(double PositionY READ PositionY WRITE SetPositionY)
  Q_PROPERTY(double ScaleX READ ScaleX WRITE SetScaleX)
  Q_PROPERTY(double ScaleY READ ScaleY WRITE SetScaleY)
  Q_PROPERTY(double Rotation READ Rotation WRITE SetRotation)

 public:
  TVxInsert();
  ~TVxInsert() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return tidInsert; }
  // A typical insert: a small block "SampleBlock" of two lines (added to
  // the document when it lacks it) placed at (3, 4), scaled 2 by 1.5 and
  // rotated by 30 degrees.
  static std::unique_ptr<TVxEntity> Sample(TVxDocument* Document);

  // --- IVxEntityKind
  bool UsesBlock(const TVxBlock* Value) const override { return Value && Block() == Value; }
  bool RegeneratesWithBlocks() const override { return true; }
  // The copies follow the view each for itself: their bounds, and so the
  // insert's, are the same at every scale.
  bool FollowView(IVxAxes* Axes, bool FinerOnly) override;
  bool FollowsView() const override { return true; }

  // The block shown; none once that block no longer exists.
  TVxBlock* Block() const { return TVxBlock::IsAlive(FBlock) ? FBlock : nullptr; }
  double ScaleX() const { return FScaleX; }
  double ScaleY() const { return FScaleY; }
  double Rotation() const { return FRotation; }
  const TPoint2D& Position() const { return FPosition; }
  double PositionX() const { return FPosition.X; }
  double PositionY() const { return FPosition.Y; }
  // The transformed copies.
  TVxEntities* Entities() const { return FEntities.get(); }

  // Each through the change protocol, then the insert regenerates.
  void SetBlock(TVxBlock* Value) override;
  void SetScaleX(double Value);
  void SetScaleY(double Value);
  void SetRotation(double Value);
  void SetPosition(const TPoint2D& P) override;
  void SetPositionX(double Value);
  void SetPositionY(double Value);

  // --- IVxOSnapChildren: the object snap looks into the copies.
  bool HasBlock() const override { return Block() != nullptr; }
  TVxEntityArray GetSubEntities() const override { return FEntities->Items(); }

  // --- IVxBlockReference
  TVxBlock* GetBlock() const override { return Block(); }
  TPoint2D GetPosition() const override { return FPosition; }
  double GetScaleX() const override { return FScaleX; }
  double GetScaleY() const override { return FScaleY; }
  TVxEntityArray Copies() const override {
    if (FEntities->Count() == 0) const_cast<TVxInsert*>(this)->Update();
    return FEntities->Items();
  }
  void ResolveBlock(const TVxBlocks* Blocks) override;

  // --- IVxSubEntities: the copies.
  std::vector<TVxObject*> GetSubEntityList() const override;
  // --- IVxExplode: clones of the copies (regenerated first when there are
  // none); the insert is unchanged.
  void Explode(std::vector<std::unique_ptr<TVxEntity>>& Objects) const override;

  // --- IVxItemList: the copies of a blockless insert.
  bool AddItem(std::unique_ptr<TVxObject>& Obj) override { return FEntities->AddItem(Obj); }
  bool InsertItem(int32_t Index, std::unique_ptr<TVxObject>& Obj) override {
    return FEntities->InsertItem(Index, Obj);
  }
  bool RemoveItem(TVxObject* Obj) override { return FEntities->RemoveItem(Obj); }
  bool DeleteItem(int32_t Index) override { return FEntities->DeleteItem(Index); }
  int32_t IndexOfItem(const TVxObject* Obj) const override { return FEntities->IndexOfItem(Obj); }
  bool ContainsItem(const TVxObject* Obj) const override { return FEntities->ContainsItem(Obj); }

  // --- TVxEntity
  void FlagChanged(int32_t Index) override;
  bool DoUpdate(IVxAxes* Axes) override;
  bool DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) override;
  // One point grip at the insertion point; moving it moves the insert.
  void GetGripPoints(TVxGripPointArray& Grips) const override;
  // The insertion point.
  void GetOSnapPoints(TVxOSnapPointArray& Points) const override;
  bool MoveGripPoint(const TVxGripPoint& Grip) override;
  bool HitTest(const TPoint2D& Point) const override;
  bool HitTestRect(const TRect2D& Rect, bool Crossing) const override;
  void Intersect(const TVxEntity* Other, TPoint2DArray& Points) const override;
  void GetPerpendicularPoints(const TPoint2D& Point, TPoint2DArray& Points) const override;
  // Intersections are those of the copies, in list order, nested inserts
  // followed; the copies already carry the insert's transform.
  void GetIntersectGeometry(TVxEntityGeometry& Geometry) const override;

  // --- TVxObject
  void DocumentChanged(TVxDocument* ADocument, bool ARegister) override;
  void CopyFrom(const TVxObject* Source) override;
  void SaveToStream(TStream& Stream) const override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override;
  void LoadFromXml(TVxXmlNode* Node) override;

 protected:
  // --- Edits: move, mirror, rotate and scale; a blockless insert edits its
  // copies too.
  bool CanEdit(TVxEdit Edit) const override;
  void DoMove(double DX, double DY) override;
  void DoMirror(const TPoint2D& P1, const TPoint2D& P2) override;
  void DoRotate(const TPoint2D& Base, double Angle) override;
  void DoScale(const TPoint2D& Base, double Factor) override;
  void DoScaleXY(const TPoint2D& Base, std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                 double SY) const override;

 private:
  // Writes one field through the change protocol and regenerates.
  template <class F>
  void Change(const char* Name, F&& Store);
  // Takes the block of that name from the document (a name it does not
  // hold yet is kept for ResolveBlock).
  void LinkBlock(const std::string& Name);
  // Counts the pieces the block will make in the running read's budget.
  void ChargeBlock();
  // Bounds of the copies (all zero without copies).
  void UpdateBoundsFromCopies();

  TVxBlock* FBlock = nullptr;
  // The block name a binary record gave that its document did not hold yet.
  std::string FPendingBlock;
  double FScaleX = 1.0;
  double FScaleY = 1.0;
  double FRotation = 0.0;
  TPoint2D FPosition{0, 0};
  std::unique_ptr<TVxEntities> FEntities;
  bool FRegenerating = false;
  // Noted by the read's piece budget, which regenerates it when the read
  // ends.
  bool FCopiesDeferred = false;
};
