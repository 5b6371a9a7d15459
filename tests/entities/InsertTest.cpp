// The block reference: transformed copies of its block (moved, scaled,
// mirrored, rotated, nested blocks flattened), edits, explode, both
// persistent forms, the regeneration after a block changed, and the guards
// against blocks and external references that contain themselves.
// Object snaps look into the copies.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "EntityTestUtil.h"
#include "VxTempDir.h"
#include "VxBlocks.h"
#include "VxCCP.h"
#include "VxCircle.h"
#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "VxInsert.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxDrafting.h"
#include "VxEntityInct.h"
#include "VxOSnap.h"
#include "geometry/VxGeo2D.h"
#include "tables/VxLayers.h"

namespace {

// The tolerance is absolute. Rotated results carry rounding error from the sine and cosine, so
// points are compared to within 1e-9 and not for equality.
void ExpectPoint(const TPoint2D& P, double X, double Y) {
  EXPECT_NEAR(P.X, X, 1e-9);
  EXPECT_NEAR(P.Y, Y, 1e-9);
}

class InsertTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEntityTypes(); }

  // The line is created for Doc but not registered with it. The caller owns it until it is handed
  // to a block or a layout.
  std::unique_ptr<TVxLine> MakeLine(TPoint2D P1, TPoint2D P2) {
    auto L = CreateEntity<TVxLine>(&Doc, false);
    L->SetXData(TSegment2D{P1, P2});
    return L;
  }
  // A block of the document with the given lines.
  TVxBlock* AddBlock(const std::string& Name, std::vector<TSegment2D> Lines,
                     TPoint2D Origin = {0, 0}) {
    auto B = std::make_unique<TVxBlock>();
    B->SetName(Name);
    B->SetOrigin(Origin);
    // Add receives the owning pointer itself, so the raw pointer is taken first and B is not read
    // after the call.
    TVxBlock* Raw = B.get();
    EXPECT_TRUE(Doc.Blocks()->Add(B));
    for (const TSegment2D& S : Lines) Raw->Entities()->Add(MakeLine(S.P1, S.P2));
    return Raw;
  }
  // Builds a loose insert that the caller owns; it is not put into a layout. The defaults leave
  // the block's geometry where it is, Rot is in degrees, and Block may be null. The setters stand
  // between BeginUpdate and EndUpdate so that they count as one change.
  std::unique_ptr<TVxInsert> MakeInsert(TVxBlock* Block, TPoint2D P = {0, 0}, double SX = 1,
                                        double SY = 1, double Rot = 0) {
    auto I = CreateEntity<TVxInsert>(&Doc, false);
    I->BeginUpdate();
    I->SetBlock(Block);
    I->SetPosition(P);
    I->SetScaleX(SX);
    I->SetScaleY(SY);
    I->SetRotation(Rot);
    I->EndUpdate();
    return I;
  }
  // Gives the copy at Index as a line, or null when that item is something else, such as a wrapped
  // insert. Check the count before calling, and the result too where the type is in doubt.
  static const TVxLine* Copy(const TVxInsert& I, int32_t Index) {
    return dynamic_cast<const TVxLine*>(I.Entities()->GetItem(Index));
  }

  // As a fixture member it outlives the inserts that a test body holds locally, so they are
  // destroyed while their document and blocks still exist.
  TVxDocument Doc;
};

}  // namespace

TEST_F(InsertTest, CopiesMovedScaledMirroredRotated) {
  TVxBlock* B = AddBlock("Bar", {{{0, 0}, {10, 0}}});
  auto I = MakeInsert(B);
  ASSERT_EQ(I->Entities()->Count(), 1);
  ExpectPoint(Copy(*I, 0)->EndPoint(), 10, 0);
  // The copies belong to the insert's own list. The document does not hold them as objects of its
  // own.
  EXPECT_EQ(Copy(*I, 0)->Owner(), I->Entities());
  EXPECT_FALSE(Doc.IsObjectHeld(Copy(*I, 0)));

  I = MakeInsert(B, {5, 5}, 2, 1, 90);
  ExpectPoint(Copy(*I, 0)->StartPoint(), 5, 5);
  // The order is scale, rotate, move: the end (10, 0) becomes (20, 0) at X scale 2, (0, 20) after
  // 90 degrees, and (5, 25) after the shift by (5, 5).
  ExpectPoint(Copy(*I, 0)->EndPoint(), 5, 25);

  I = MakeInsert(B, {0, 0}, -1, 1, 0);
  ExpectPoint(Copy(*I, 0)->EndPoint(), -10, 0);

  // The block's origin lands on the insertion point.
  B->SetOrigin(TPoint2D{10, 0});
  // With the origin at (10, 0) and the insertion point at (0, 0), the line's start (0, 0) comes
  // out at (0 - 10, 0).
  I = MakeInsert(B, {0, 0});
  ExpectPoint(Copy(*I, 0)->StartPoint(), -10, 0);

  // A zero scale shows nothing and cannot be picked.
  I = MakeInsert(B, {0, 0}, 1, 0, 0);
  // One zero factor is enough. With only Y at zero the line along X would still span 0 to 10, yet
  // no copy is made and the bounds in X shrink to 0.
  EXPECT_EQ(I->Entities()->Count(), 0);
  EXPECT_EQ(I->Bounds().X1, 0);
  EXPECT_EQ(I->Bounds().X2, 0);
  EXPECT_FALSE(I->HitTest(TPoint2D{0, 0}));
}

TEST_F(InsertTest, NestedBlocksComeOutFlattenedAndTransformedTwice) {
  TVxBlock* Inner = AddBlock("Inner", {{{0, 0}, {1, 0}}});
  TVxBlock* Outer = AddBlock("Outer", {});
  // Worked from the inside out: the inner line (0,0)-(1,0) becomes (10,0)-(12,0) within Outer. The
  // outer insert turns that to (0,10)-(0,12) and moves it to (100,10)-(100,12).
  Outer->Entities()->Add(MakeInsert(Inner, {10, 0}, 2));
  auto I = MakeInsert(Outer, {100, 0}, 1, 1, 90);
  // One item, and a line at that: the nested insert itself does not appear among the copies.
  ASSERT_EQ(I->Entities()->Count(), 1);
  const TVxLine* L = Copy(*I, 0);
  ASSERT_NE(L, nullptr);
  ExpectPoint(L->StartPoint(), 100, 10);
  ExpectPoint(L->EndPoint(), 100, 12);
}

TEST_F(InsertTest, BlockOnALockedLayerStillTransforms) {
  auto Layer = std::make_unique<TVxLayer>();
  Layer->SetName("Frozen");
  TVxLayer* Locked = Doc.Layers()->Add(std::move(Layer));
  TVxBlock* B = AddBlock("Bar", {{{0, 0}, {10, 0}}});
  B->Entities()->GetItem(0)->SetLayer(Locked);
  // The lock is set after the line is on the layer and before the insert is made, so the copies
  // are generated while the layer is locked. The end (10, 0) still turns to (0, 10) and moves to
  // (5, 15), and the copy stays on that layer.
  Locked->SetLock(true);
  auto I = MakeInsert(B, {5, 5}, 1, 1, 90);
  ASSERT_EQ(I->Entities()->Count(), 1);
  ExpectPoint(Copy(*I, 0)->EndPoint(), 5, 15);
  EXPECT_EQ(Copy(*I, 0)->Layer(), Locked);
}

TEST_F(InsertTest, GripsEditsAndMirror) {
  TVxBlock* B = AddBlock("Bar", {{{0, 0}, {10, 0}}});
  auto I = MakeInsert(B, {1, 1});
  TVxGripPointArray Grips;
  I->GetGripPoints(Grips);
  ASSERT_EQ(Grips.size(), 1u);
  ExpectPoint(Grips[0].Point, 1, 1);
  // A grip is moved by changing its point and passing it back. The insert takes the point as its
  // new position and its copies follow.
  Grips[0].Point = TPoint2D{3, 1};
  EXPECT_TRUE(I->MoveGripPoint(Grips[0]));
  ExpectPoint(Copy(*I, 0)->StartPoint(), 3, 1);
  TVxOSnapPointArray Snaps;
  I->GetOSnapPoints(Snaps);
  ASSERT_EQ(Snaps.size(), 1u);
  EXPECT_EQ(Snaps[0].Mode, 8);

  auto M = MakeInsert(B);
  ASSERT_TRUE(M->Mirror(TPoint2D{0, 0}, TPoint2D{0, 5}));
  // Mirroring in the vertical axis comes out as a negative X scale with no rotation, and both
  // values are compared exactly.
  EXPECT_EQ(M->ScaleX(), -1);
  EXPECT_EQ(M->Rotation(), 0);
  auto N = MakeInsert(B);
  ASSERT_TRUE(N->Mirror(TPoint2D{0, 0}, ShiftPoint(TPoint2D{0, 0}, 30, 10)));
  EXPECT_EQ(N->ScaleY(), -1);
  // Mirroring in an axis at angle a equals flipping Y and then rotating by 2a, so the axis at 30
  // degrees gives 60.
  EXPECT_NEAR(N->Rotation(), 60, 1e-9);

  ASSERT_TRUE(I->Scale(TPoint2D{0, 0}, 2));
  EXPECT_EQ(I->ScaleX(), 2);
  // The grip edit left the insert at (3, 1), so doubling about the origin puts it at (6, 2). The
  // scale factor doubles along with the position.
  ExpectPoint(I->Position(), 6, 2);
}

TEST_F(InsertTest, ExplodeGivesUnregisteredClones) {
  TVxBlock* B = AddBlock("Bar", {{{0, 0}, {10, 0}}, {{0, 0}, {0, 3}}});
  auto I = MakeInsert(B, {2, 0});
  std::vector<std::unique_ptr<TVxEntity>> Parts;
  I->Explode(Parts);
  ASSERT_EQ(Parts.size(), 2u);
  // The parts are separate objects from the copies. Exploding leaves the insert with both of its
  // own, as the last check shows.
  EXPECT_NE(Parts[0].get(), I->Entities()->GetItem(0));
  EXPECT_FALSE(Parts[0]->IsDocRegister());
  ExpectPoint(dynamic_cast<TVxLine*>(Parts[1].get())->EndPoint(), 2, 3);
  EXPECT_EQ(I->Entities()->Count(), 2);
}

TEST_F(InsertTest, PersistentForms) {
  TVxBlock* B = AddBlock("Bar", {{{0, 0}, {10, 0}}});
  auto I = MakeInsert(B, {5, 5}, 2, 3, 90);
  // XML keeps scales, rotation, the copies and the block's name.
  TVxXmlNode Node;
  I->SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "Insert");
  EXPECT_EQ(Node.GetAttribute("Position"), "(5,5)");
  EXPECT_EQ(Node.GetAttribute("Block"), "Bar");
  TVxInsert Back;
  // The document is set before loading because the record carries the block's name, and that name
  // is looked up among this document's blocks.
  Back.SetDocument(&Doc, false);
  Back.LoadFromXml(&Node);
  EXPECT_EQ(Back.Block(), B);
  EXPECT_EQ(Back.ScaleY(), 3);
  EXPECT_EQ(Back.Rotation(), 90);
  ASSERT_EQ(Back.Entities()->Count(), 1);
  ExpectPoint(Copy(Back, 0)->EndPoint(), 5, 25);
  // A node written without the name reads as a blockless insert that keeps
  // its copies.
  std::string Attrs = Node.Attributes();
  const size_t At = Attrs.find(" Block=\"Bar\"");
  ASSERT_NE(At, std::string::npos) << Attrs;
  // The 12 characters are the leading space, Block, the equals sign and the quoted name. Changing
  // the block's name in this test means changing this count and the search text together.
  Node.SetAttributes(Attrs.erase(At, 12));
  ASSERT_FALSE(Node.HasAttribute("Block"));
  TVxInsert Old;
  Old.SetDocument(&Doc, false);
  Old.LoadFromXml(&Node);
  EXPECT_EQ(Old.Block(), nullptr);
  ASSERT_EQ(Old.Entities()->Count(), 1);
  ExpectPoint(Copy(Old, 0)->EndPoint(), 5, 25);

  // The binary record names the block, found again by name.
  TMemoryStream S;
  I->SaveToStream(S);
  // Writing leaves the position at the end, so the stream is rewound before it is read.
  S.SetPosition(0);
  TVxInsert FromStream;
  FromStream.SetDocument(&Doc, false);
  FromStream.LoadFromStream(S);
  // The load has to consume the record exactly; otherwise whatever follows it in a longer stream
  // would be read from the wrong place.
  EXPECT_EQ(S.Position(), S.Size());
  EXPECT_EQ(FromStream.Block(), B);
  ASSERT_EQ(FromStream.Entities()->Count(), 1);
  // Writing the loaded insert again and comparing bytes covers every stored field, including those
  // not checked one by one.
  EXPECT_EQ(RecordBytes(FromStream), RecordBytes(*I));
}

TEST_F(InsertTest, ChangingABlockRegeneratesItsInserts) {
  TVxBlock* B = AddBlock("Bar", {{{0, 0}, {10, 0}}});
  auto* Model = Doc.Layouts()->Model();
  std::unique_ptr<TVxObject> Obj = MakeInsert(B, {0, 0});
  // The raw pointer is taken before AddEntity, which receives the owning pointer.
  auto* I = static_cast<TVxInsert*>(Obj.get());
  ASSERT_TRUE(Model->AddEntity(Obj));
  ASSERT_EQ(I->Entities()->Count(), 1);
  // The edit of the list is bracketed by BeforeModify and AfterModify with the same name. The
  // insert is checked after the closing call and by then shows both lines.
  ASSERT_TRUE(B->BeforeModify("Entities"));
  B->Entities()->Add(MakeLine({0, 0}, {0, 4}));
  B->AfterModify("Entities");
  EXPECT_EQ(I->Entities()->Count(), 2);
  // Undone as one image of the list.
  Doc.BeginUndoGroup("redefine");
  ASSERT_TRUE(B->BeforeModify("Entities"));
  B->Entities()->Clear();
  B->AfterModify("Entities");
  Doc.EndUndoGroup();
  EXPECT_EQ(I->Entities()->Count(), 0);
  ASSERT_TRUE(Doc.Undo());
  // A single undo brings back both lines, the original and the one added above, although Clear
  // removed them together.
  EXPECT_EQ(B->Entities()->Count(), 2);
}

TEST_F(InsertTest, BlocksContainingThemselvesStop) {
  // Directly.
  TVxBlock* A = AddBlock("A", {{{0, 0}, {1, 0}}});
  // The insert starts without a block and gets A only after it has been added to A, so the loop is
  // closed last.
  auto Self = MakeInsert(nullptr, {5, 0});
  TVxInsert* SelfRaw = Self.get();
  A->Entities()->Add(std::move(Self));
  SelfRaw->SetBlock(A);
  auto I = MakeInsert(A);
  // The test sets a lower limit and no exact count, because how many rounds are unrolled before
  // regeneration stops is not part of what it demands. A's own line must come first.
  EXPECT_GE(I->Entities()->Count(), 1);
  ExpectPoint(Copy(*I, 0)->EndPoint(), 1, 0);

  // Through another block.
  TVxBlock* P = AddBlock("P", {{{0, 0}, {0, 1}}});
  TVxBlock* Q = AddBlock("Q", {{{0, 0}, {0, 2}}});
  auto PQ = MakeInsert(nullptr);
  TVxInsert* PQRaw = PQ.get();
  P->Entities()->Add(std::move(PQ));
  auto QP = MakeInsert(nullptr);
  TVxInsert* QPRaw = QP.get();
  Q->Entities()->Add(std::move(QP));
  // Both inserts are already in their blocks here. The first call makes P show Q, and the second
  // closes the loop.
  PQRaw->SetBlock(Q);
  QPRaw->SetBlock(P);
  auto J = MakeInsert(P, {0, 0}, 1, 1, 0);
  EXPECT_GE(J->Entities()->Count(), 2);
  std::vector<std::unique_ptr<TVxEntity>> Parts;
  J->Explode(Parts);
  // However far the loop was unrolled, exploding gives one part for each copy.
  EXPECT_EQ(Parts.size(), static_cast<size_t>(J->Entities()->Count()));
}

TEST_F(InsertTest, ArrowBlocksCarryTheirShapes) {
  // The test adds no such block: a new document already has it.
  TVxBlock* Closed = Doc.Blocks()->FindByName("_Closed");
  ASSERT_NE(Closed, nullptr);
  ASSERT_EQ(Closed->Entities()->Count(), 4);
  auto* Axis = dynamic_cast<TVxLine*>(Closed->Entities()->GetItem(3));
  ASSERT_NE(Axis, nullptr);
  ExpectPoint(Axis->StartPoint(), -1, 0);
  ExpectPoint(Axis->EndPoint(), 0, 0);
  EXPECT_EQ(Axis->Color()->ByKind(), bkByBlock);
  // An arrowhead of size 2.5 pointing along +Y at (10, 10).
  auto I = MakeInsert(Closed, {10, 10}, 2.5, 2.5, 90);
  ASSERT_EQ(I->Entities()->Count(), 4);
  // The first line ends one unit behind the tip and tan 9° to the side, at (-1, -tan 9°). Scaled
  // by 2.5 and turned by 90 degrees, that is about (0.396, -2.5) from the tip, which lies at (10,
  // 10).
  ExpectPoint(Copy(*I, 0)->EndPoint(), 10 + 2.5 * std::tan(9 * M_PI / 180), 7.5);
}

TEST_F(InsertTest, ClipboardPasteAddsTheBlockOfAnInsert) {
  TVxBlock* B = AddBlock("Door", {{{0, 0}, {2, 0}}});
  auto* Model = Doc.Layouts()->Model();
  std::unique_ptr<TVxObject> Obj = MakeInsert(B, {1, 1});
  auto* Raw = static_cast<TVxEntity*>(Obj.get());
  ASSERT_TRUE(Model->AddEntity(Obj));
  ASSERT_TRUE(Model->SelectEntity(Raw));
  ASSERT_TRUE(Doc.Copy());
  TVxEntity* Held = Doc.Clipboard()->Entity(0);
  ASSERT_NE(Held, nullptr);
  // The clipboard has blocks of its own, and the insert it holds refers to the clipboard's Door
  // and not to the document's.
  EXPECT_EQ(static_cast<TVxInsert*>(Held)->Block(), Doc.Clipboard()->Blocks()->FindByName("Door"));
  ASSERT_TRUE(Doc.Blocks()->Remove(B));
  // With B removed and the undo history emptied, the paste cannot find Door in the document and
  // has to bring it from the clipboard.
  Doc.UndoRedo()->Clear();
  std::vector<std::unique_ptr<TVxObject>> Pasted;
  Doc.GetEntities(Pasted);
  ASSERT_EQ(Pasted.size(), 1u);
  auto* P = dynamic_cast<TVxInsert*>(Pasted[0].get());
  ASSERT_NE(P, nullptr);
  // The name is asked for in lower case on purpose: the lookup ignores case.
  TVxBlock* Back = Doc.Blocks()->FindByName("door");
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(P->Block(), Back);
  EXPECT_TRUE(Doc.IsObjectHeld(Back));
  ASSERT_EQ(Back->Entities()->Count(), 1);
  // The pasted block's line must refer to this document's layer 0, not to a layer of the
  // clipboard.
  EXPECT_EQ(Back->Entities()->GetItem(0)->Layer(), Doc.Layers()->GetItemByName("0"));
  ASSERT_EQ(P->Entities()->Count(), 1);
  ExpectPoint(Copy(*P, 0)->EndPoint(), 3, 1);
}

TEST_F(InsertTest, ExternalReferencesToEachOtherStop) {
  namespace fs = std::filesystem;
  const TVxTempDir Scratch("vx_insert_xref");
  const fs::path& Dir = Scratch.Path();
  const std::string FileA = (Dir / "a.velm").string(), FileB = (Dir / "b.velm").string();
  // Each drawing refers to the other and shows it in its model.
  auto Write = [&](const std::string& File, const std::string& Other) {
    TVxDocument D;
    auto X = std::make_unique<TVxBlock>();
    X->SetName("Other");
    X->SetXrefFile(Other);
    TVxBlock* XRaw = X.get();
    ASSERT_TRUE(D.Blocks()->Add(X));
    auto L = CreateEntity<TVxLine>(&D, false);
    L->SetXData(TSegment2D{{0, 0}, {1, 1}});
    std::unique_ptr<TVxObject> Obj = std::move(L);
    ASSERT_TRUE(D.Layouts()->Model()->AddEntity(Obj));
    auto I = CreateEntity<TVxInsert>(&D, false);
    I->SetBlock(XRaw);
    Obj = std::move(I);
    ASSERT_TRUE(D.Layouts()->Model()->AddEntity(Obj));
    ASSERT_TRUE(D.SaveToFile(File));
  };
  // B first, while A is still missing; then A, which reads B.
  Write(FileB, FileA);
  Write(FileA, FileB);
  TVxDocument& Host = Doc;
  auto X = std::make_unique<TVxBlock>();
  X->SetName("A");
  X->SetXrefFile(FileA);
  TVxBlock* XA = X.get();
  ASSERT_TRUE(Host.Blocks()->Add(X));
  auto I = CreateEntity<TVxInsert>(&Host, false);
  I->SetBlock(XA);
  // Nothing here loads the file explicitly; by the time the insert has its block, the reference
  // has been read.
  EXPECT_TRUE(XA->IsXrefLoaded());
  // A's line and what A shows of B (a line and B's view of A).
  EXPECT_GE(I->Entities()->Count(), 2);
  TVxEntityArray Items;
  XA->GetEntityArray(Items);
  // Write adds the line first and the insert second, and the items keep that order, so the nested
  // insert is at index 1.
  ASSERT_EQ(Items.size(), 2u);
  // Nothing refers into the temporary documents.
  auto* Nested = dynamic_cast<TVxInsert*>(Items[1]);
  ASSERT_NE(Nested, nullptr);
  // The nested insert's block belonged to the document read from the file, so the link is dropped
  // while the insert itself now belongs to Host.
  EXPECT_EQ(Nested->Block(), nullptr);
  EXPECT_EQ(Nested->GetDocument(), &Host);
}

TEST_F(InsertTest, AFreedBlockLeavesTheInsertBlockless) {
  TVxBlock* B = AddBlock("Bar", {{{0, 0}, {10, 0}}});
  auto I = MakeInsert(B, {1, 0});
  ASSERT_TRUE(Doc.Blocks()->Remove(B));
  // Both steps are needed to free the block: the undo history could otherwise still hold it after
  // the removal.
  Doc.UndoRedo()->Clear();
  EXPECT_EQ(I->Block(), nullptr);
  // Updating without a block must keep the existing copies, since there is nothing to rebuild them
  // from. Moving then shifts those copies directly, from x = 11 to 12.
  I->Update();
  ASSERT_EQ(I->Entities()->Count(), 1);
  ExpectPoint(Copy(*I, 0)->EndPoint(), 11, 0);
  EXPECT_TRUE(I->Move(1, 0));
  ExpectPoint(Copy(*I, 0)->EndPoint(), 12, 0);
  TMemoryStream S;
  I->SaveToStream(S);
  S.SetPosition(0);
  // Saving has to work without a block as well; the record starts with the insert's ID.
  EXPECT_EQ(StreamReadInteger(S), I->ID());
}

TEST_F(InsertTest, BlocklessInsertInABlockIsWrappedAtTheInsertionPoint) {
  TVxBlock* B = AddBlock("Holder", {});
  auto Loose = MakeInsert(nullptr);
  std::unique_ptr<TVxObject> Piece = MakeLine({0, 0}, {2, 0});
  // An insert without a block can be given items directly, and these are then its whole content.
  ASSERT_TRUE(Loose->AddItem(Piece));
  B->Entities()->Add(std::move(Loose));
  auto I = MakeInsert(B, {10, 10}, 1, 1, 90);
  ASSERT_EQ(I->Entities()->Count(), 1);
  auto* Wrapper = dynamic_cast<TVxInsert*>(I->Entities()->GetItem(0));
  ASSERT_NE(Wrapper, nullptr);
  EXPECT_EQ(Wrapper->Block(), nullptr);
  ExpectPoint(Wrapper->Position(), 10, 10);
  // It holds the transformed blockless insert, which holds the line.
  ASSERT_EQ(Wrapper->Entities()->Count(), 1);
  auto* Inner = dynamic_cast<TVxInsert*>(Wrapper->Entities()->GetItem(0));
  ASSERT_NE(Inner, nullptr);
  ASSERT_EQ(Inner->Entities()->Count(), 1);
  // The line's end (2, 0) turns to (0, 2) and moves to (10, 12). The transform is applied once,
  // although the line now lies two inserts deep.
  ExpectPoint(Copy(*Inner, 0)->EndPoint(), 10, 12);
}

TEST_F(InsertTest, ABlockMayReferToABlockStoredAfterIt) {
  TVxBlock* First = AddBlock("First", {});
  TVxBlock* Later = AddBlock("Later", {{{0, 0}, {1, 0}}});
  First->Entities()->Add(MakeInsert(Later, {3, 0}));
  TMemoryStream S;
  Doc.SaveToStream(S);
  S.SetPosition(0);
  // This local name hides the fixture's Copy helper, so the insert is cast by hand below.
  TVxDocument Copy;
  Copy.LoadFromStream(S);
  TVxBlock* F = Copy.Blocks()->FindByName("First");
  ASSERT_NE(F, nullptr);
  auto* I = dynamic_cast<TVxInsert*>(F->Entities()->GetItem(0));
  ASSERT_NE(I, nullptr);
  // First is read before Later exists in the loaded document, so the reference has to be resolved
  // afterwards. It must point to the loaded document's own block, not to the one in Doc.
  EXPECT_EQ(I->Block(), Copy.Blocks()->FindByName("Later"));
}

TEST_F(InsertTest, ObjectSnapLooksIntoTheCopies) {
  TVxBlock* B = AddBlock("Post", {{{0, 0}, {0, 100}}});
  TVxLayout* Model = Doc.Layouts()->Model();
  // 800 units over 800 and 600 over 600 make one drawing unit one pixel, so the cursors below lie
  // about 1.4 and 3 pixels from the points they should find.
  Model->GetActiveAxes()->SetView(TVxRange{-400, 400}, TVxRange{-300, 300}, 800, 600);
  std::unique_ptr<TVxObject> I = MakeInsert(B, {50, 0});
  ASSERT_TRUE(Model->AddEntity(I));
  Model->UpdateDisplayList();
  TVxObjectSnap* Snap = Model->Drafting()->ObjectSnap();
  uint32_t Now = 1000;
  // The tick source is static and so shared by all object snaps. It reads Now by reference, which
  // lets the loop advance time without waiting.
  TVxObjectSnap::SetTickSource([&Now] { return Now; });
  struct TCase {
    int32_t Flags;
    TPoint2D Cursor;
    TPoint2D Found;
  } Cases[] = {
      {osmEndPoint, {51, 99}, {50, 100}},  // end of the transformed copy
      {osmNearest, {47, 60}, {50, 60}},    // foot on the copy
  };
  for (const TCase& C : Cases) {
    Now += 1000;  // past the reuse window
    Snap->SetModeFlags(C.Flags);
    // The start values match no expected result, so a search that finds nothing fails the checks.
    TPoint2D Found{-1, -1};
    int32_t Mode = 0;
    Snap->Search(std::nullopt, C.Cursor, Found, Mode);
    EXPECT_EQ(Mode, C.Flags);
    ExpectPoint(Found, C.Found.X, C.Found.Y);
  }
  // The source must be reset before Now goes out of scope. Keep to EXPECT in the loop above: a
  // failed ASSERT would return early and skip this line.
  TVxObjectSnap::SetTickSource(nullptr);
}

// A block reference takes part in intersections through its copies (a
// nested reference's too), placed by the reference's transform, whichever
// side asks; lines trim at it and extend to it.
TEST_F(InsertTest, IntersectionsGoThroughTheCopies) {
  TVxBlock* Hoop = AddBlock("Hoop", {});
  auto Circle = CreateEntity<TVxCircle>(&Doc, false);
  Circle->SetXData(TCircle2D{{0, 0}, 1});
  Hoop->Entities()->Add(std::move(Circle));
  TVxBlock* Post = AddBlock("Post", {{{0, -2}, {0, 2}}});
  Post->Entities()->Add(MakeInsert(Hoop, {3, 0}, 2, 2));
  // The post at x = 10 from y -3 to 3, the hoop round (14.5, 0) with radius 3.
  auto I = MakeInsert(Post, {10, 0}, 1.5, 1.5);

  // The point put in beforehand must be gone afterwards: the function replaces the list and does
  // not append to it.
  TPoint2DArray P{{-1, -1}};
  IntersectSegmentWithEntity(TSegment2D{{0, 0}, {20, 0}}, I.get(), P);
  ASSERT_EQ(P.size(), 3u);
  ExpectPoint(P[0], 10, 0);  // the post first, then the nested hoop
  // The hoop's centre is 10 + 3 * 1.5 = 14.5 and its radius 2 * 1.5 = 3, so it is crossed at 11.5
  // and 17.5. The order of these two is left open.
  EXPECT_NEAR(std::min(P[1].X, P[2].X), 11.5, 1e-9);
  EXPECT_NEAR(std::max(P[1].X, P[2].X), 17.5, 1e-9);
  // The two points give only the direction; the line is endless. At y = 2 it meets the post once
  // and the hoop twice, while the segment at y = 5 passes above both.
  IntersectLineWithEntity(TLine2D{{0, 2}, {1, 2}}, I.get(), P);
  EXPECT_EQ(P.size(), 3u);
  IntersectSegmentWithEntity(TSegment2D{{0, 5}, {20, 5}}, I.get(), P);
  EXPECT_TRUE(P.empty());

  // The same points whichever entity asks.
  auto L = MakeLine({0, 0}, {20, 0});
  TPoint2DArray FromLine, FromInsert;
  L->Intersect(I.get(), FromLine);
  I->Intersect(L.get(), FromInsert);
  ASSERT_EQ(FromLine.size(), 3u);
  ASSERT_EQ(FromInsert.size(), 3u);
  // The order of the points may depend on which side asks, so both lists are sorted by distance
  // from the line's start before they are compared.
  SortPointsByDistance(FromLine, {0, 0});
  SortPointsByDistance(FromInsert, {0, 0});
  for (size_t K = 0; K < 3; ++K) ExpectPoint(FromLine[K], FromInsert[K].X, FromInsert[K].Y);

  // Extend to the post, trim at it.
  auto Short = MakeLine({0, 1}, {5, 1});
  ASSERT_TRUE(Short->Extend({I.get()}, {4, 1}));
  // The pick at (4, 1) is near the right end, so that end is extended. It stops at the post, the
  // first boundary it reaches, and not at the hoop behind it.
  ExpectPoint(Short->EndPoint(), 10, 1);
  std::vector<std::unique_ptr<TVxEntity>> Pieces;
  // The pick at (5, 0) lies before the first crossing, so the stretch from 0 to 10 goes. The rest
  // stays one piece and is not split at the hoop's crossings.
  L->Trim({I.get()}, {5, 0}, Pieces);
  ASSERT_EQ(Pieces.size(), 1u);
  auto* Left = dynamic_cast<TVxLine*>(Pieces[0].get());
  ASSERT_NE(Left, nullptr);
  ExpectPoint(Left->StartPoint(), 10, 0);
  ExpectPoint(Left->EndPoint(), 20, 0);
}
