/*
 * Checks what all entities share: defaults, copying, property writers with their events and undo,
 * styles resolved through layer and parent, conditions for drawing, repaint rectangles, and binary
 * and XML records. Boxes made with AddBox belong to the document's list; others stand alone or are
 * given an owner by hand so that they can reach the document. Small byte writers build the
 * expected records by hand, so the format is not merely checked against its own reader. Several
 * later tests take the same change along two roads, with and without a colour object or a loose
 * scope, and demand the same end state.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <tuple>

#include "EntityTestDoubles.h"
#include "VxCanvas.h"
#include "VxDrawUtil.h"
#include "VxError.h"
#include "VxXml.h"
#include "tables/VxLayers.h"
#include "tables/VxLineWeights.h"

namespace {

// Adds a helper that puts a named layer into the document. The layer table takes the layer over
// and the tests keep a plain pointer to it.
class EntityTest : public EntityDocFixture {
 protected:
  TVxLayer* AddLayer(const std::string& Name, int16_t Weight = -3) {
    auto L = std::make_unique<TVxLayer>(Name);
    L->SetLineWeight(Weight);
    return Doc->Layers()->Add(std::move(L));
  }
};

// Copies the whole stream from its first byte, whatever its current position.
std::vector<uint8_t> Bytes(TMemoryStream& S) {
  const auto* P = static_cast<const uint8_t*>(S.Memory());
  return std::vector<uint8_t>(P, P + S.Size());
}

// Saves into a fresh stream, so that the result holds this one object's record and can be compared
// byte by byte.
template <class T>
std::vector<uint8_t> RecordOf(const T& Obj) {
  TMemoryStream S;
  Obj.SaveToStream(S);
  return Bytes(S);
}

// Low byte first: 0x123456 becomes 56 34 12 00. Shifting an unsigned copy makes -1 come out as
// four FF bytes.
void Put32(std::vector<uint8_t>& B, int32_t V) {
  for (int I = 0; I < 4; ++I)
    B.push_back(static_cast<uint8_t>(static_cast<uint32_t>(V) >> (8 * I)));
}

// The length goes first and no terminator follows: "k" is 1, 0, 0, 0 and the letter, and an empty
// string is four zero bytes.
void PutString(std::vector<uint8_t>& B, const std::string& S) {
  Put32(B, static_cast<int32_t>(S.size()));
  B.insert(B.end(), S.begin(), S.end());
}

// Two nodes compared as written text are compared in names, attributes, children and their order
// at once.
std::string XmlText(const TVxXmlNode& Node) {
  std::ostringstream Out;
  TVxXMLWriter W(Out);
  W.WriteRoot(Node);
  return Out.str();
}

// The bits are copied with memcpy, since reading a double through an integer pointer is undefined;
// they then go out low byte first.
void PutDouble(std::vector<uint8_t>& B, double V) {
  uint64_t U;
  std::memcpy(&U, &V, 8);
  for (int I = 0; I < 8; ++I) B.push_back(static_cast<uint8_t>(U >> (8 * I)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and copying

TEST_F(EntityTest, PlainEntityHasTheDefaults) {
  TVxEntity E;
  // 17 is 16 + 1, one bit each for the two flags tested next.
  EXPECT_EQ(E.Flags(), 17u);
  EXPECT_TRUE(E.GetFlag(efNormalDraw));
  EXPECT_TRUE(E.GetFlag(efSelectable));
  EXPECT_FALSE(E.GetFlag(5));
  EXPECT_FALSE(E.GetFlag(-1));
  EXPECT_EQ(E.Layer(), nullptr);
  EXPECT_DOUBLE_EQ(E.LineTypeScale(), 1.0);
  EXPECT_EQ(E.LineWeight(), lwDefault);
  EXPECT_EQ(E.PenStyle(), psSolid);
  EXPECT_FALSE(E.UsePenStyle());
  EXPECT_TRUE(E.GetVisible());
  // Bounds that were not computed yet are inverted, 1 on the left and -1 on the right, which marks
  // them as empty.
  EXPECT_EQ(E.Bounds().X1, 1);
  EXPECT_EQ(E.Bounds().X2, -1);
  // The entity owns its colour and line type, and through that ownership their changes are
  // reported as changes of the entity.
  EXPECT_EQ(E.Color()->Owner(), &E);
  EXPECT_EQ(E.LineType()->Owner(), &E);
}

TEST_F(EntityTest, CreateWithDocumentTakesTheCurrentStyles) {
  TVxLayer* L = AddLayer("Walls");
  // The current layer, scale and weight must be set before the entity is created, because it takes
  // them over at that moment.
  Doc->Layers()->SetActiveItem(L);
  Doc->LineTypes()->SetCurrentScale(2.5);
  Doc->SetActiveLineWeight(35);
  auto E = CreateEntity<TTestBox>(Doc.get(), false);
  EXPECT_EQ(E->Layer(), L);
  EXPECT_DOUBLE_EQ(E->LineTypeScale(), 2.5);
  EXPECT_EQ(E->LineWeight(), 35);
  EXPECT_EQ(E->Color()->ByKind(), bkByLayer);
  EXPECT_EQ(E->GetDocument(), Doc.get());
  EXPECT_FALSE(E->IsDocRegister());
}

TEST_F(EntityTest, CopyFromCopiesEveryPersistedField) {
  TVxLayer* L = AddLayer("Walls");
  TTestBox* S = AddBox(0, 0, 2, 3);
  S->SetLayer(L);
  S->SetKey("tag");
  S->SetLineTypeScale(4);
  S->SetLineWeight(50);
  S->SetPenStyle(psDot);
  S->SetUsePenStyle(true);
  S->SetVisible(false);
  S->Color()->SetIndexColor(3);
  // Selected on purpose: the copy below must not take the flag over with the values.
  S->SetFlag(efSelected, true);

  auto C = CreateEntity<TTestBox>(Doc.get(), false);
  C->Assign(S);
  EXPECT_EQ(C->Layer(), L);
  EXPECT_EQ(C->Key(), "tag");
  EXPECT_DOUBLE_EQ(C->LineTypeScale(), 4);
  EXPECT_EQ(C->LineWeight(), 50);
  EXPECT_EQ(C->PenStyle(), psDot);
  EXPECT_TRUE(C->UsePenStyle());
  EXPECT_FALSE(C->GetVisible());
  EXPECT_TRUE(C->Color()->SameColor(S->Color()));
  EXPECT_EQ(C->Box.X2, 2);
  EXPECT_FALSE(C->IsSelected()) << "flags are not copied";

  // A clone keeps the source's scale too, and is unregistered.
  std::unique_ptr<TVxEntity> K = S->Clone();
  ASSERT_NE(K, nullptr);
  EXPECT_DOUBLE_EQ(K->LineTypeScale(), 4);
  EXPECT_EQ(K->Key(), "tag");
  EXPECT_FALSE(K->IsDocRegister());

  // Across documents the layer is not taken.
  TVxDocument Other;
  // A layer belongs to its document's table, so an entity of another document must not end up
  // pointing to it.
  auto F = CreateEntity<TTestBox>(&Other, false);
  F->Assign(S);
  EXPECT_NE(F->Layer(), L);
}

// ---------------------------------------------------------------------------
// Property writers

TEST_F(EntityTest, SetLayerChangesTheLayerAlone) {
  TVxLayer* L = AddLayer("Heavy", 50);
  TTestBox* E = AddBox(0, 0, 1, 1);
  ASSERT_EQ(E->Color()->ByKind(), bkByLayer);
  E->Color()->SetIndexColor(3);  // bkNone from now on
  // A weight unlike the layer's 50, so that a weight taken over from the layer would show.
  E->SetLineWeight(30);
  std::vector<std::string> Log;
  E->OnChanging() = [&](TVxObject*, const std::string& N, bool&) { Log.push_back("before " + N); };
  E->OnChanged() = [&](TVxObject*, const std::string& N) { Log.push_back("after " + N); };

  E->SetLayer(L);
  EXPECT_EQ(E->Layer(), L);
  EXPECT_EQ(E->LineWeight(), 30) << "the entity's own weight stays";
  EXPECT_EQ(E->Color()->IndexColor(), 3) << "a colour of its own stays";
  // Exactly one pair of events: nothing else about the entity is announced as changed.
  EXPECT_EQ(Log, (std::vector<std::string>{"before Layer", "after Layer"}));

  // ByLayer and Default stay what they are: ByLayer draws with the new
  // layer's weight.
  for (TVxLineWeight W : {lwByLayer, lwDefault, lwByBlock}) {
    // Each turn goes to the thin layer first and then to the heavy one, so that the drawn weight
    // has to follow from 13 to 50 while the stored value stays W.
    E->SetLineWeight(W);
    TVxLayer* Thin = AddLayer("Thin" + std::to_string(W), 13);
    E->SetLayer(Thin);
    EXPECT_EQ(E->LineWeight(), W);
    if (W == lwByLayer) EXPECT_EQ(E->GetActualLineWeight(), 13);
    // The group opens after the move to the thin layer, so the undo below takes back the second
    // move alone.
    Doc->BeginUndoGroup("layer");
    E->SetLayer(L);
    Doc->EndUndoGroup();
    EXPECT_EQ(E->LineWeight(), W);
    if (W == lwByLayer) EXPECT_EQ(E->GetActualLineWeight(), 50);
    // Undo of the layer change gives the layer back.
    Doc->Undo();
    EXPECT_EQ(E->Layer(), Thin);
    EXPECT_EQ(E->LineWeight(), W);
  }

  // Undo back to a built-in layer (not in the registry) puts the layer back
  // and leaves both layers' contents alone.
  TVxLayer* Zero = Doc->Layers()->Fixed(0);
  E->SetLayer(Zero);
  Doc->BeginUndoGroup("layer");
  E->SetLayer(L);
  Doc->EndUndoGroup();
  Doc->Undo();
  EXPECT_EQ(E->Layer(), Zero);
  EXPECT_EQ(Zero->Name(), "0");
  EXPECT_EQ(L->Name(), "Heavy");

  // A null layer clears the layer and leaves the styles, with both events.
  E->SetLineWeight(35);
  Log.clear();
  // Clearing the layer leaves the 35 in place: a weight of the entity's own does not depend on
  // having a layer.
  E->SetLayer(nullptr);
  EXPECT_EQ(E->Layer(), nullptr);
  EXPECT_EQ(E->LineWeight(), 35);
  EXPECT_EQ(Log, (std::vector<std::string>{"before Layer", "after Layer"}));
}

// Undo and redo of a layer change, inside a command's undo group and as a
// change of its own, leave the entity's own line weight as it was.
TEST_F(EntityTest, UndoOfALayerChangeKeepsTheEntitysOwnLineWeight) {
  TVxLayer* Heavy = AddLayer("Heavy", 50);
  TVxLayer* Before = AddLayer("Thin", 13);
  TTestBox* E = AddBox(0, 0, 1, 1);
  E->SetLayer(Before);
  E->SetLineWeight(30);
  // The first turn changes the layer inside a group, the second as a step of its own; both must
  // undo and redo alike.
  for (bool Grouped : {true, false}) {
    if (Grouped) Doc->BeginUndoGroup("layer");
    E->SetLayer(Heavy);
    if (Grouped) Doc->EndUndoGroup();
    EXPECT_EQ(E->LineWeight(), 30) << Grouped;
    ASSERT_TRUE(Doc->Undo());
    EXPECT_EQ(E->Layer(), Before) << Grouped;
    EXPECT_EQ(E->LineWeight(), 30) << Grouped;
    ASSERT_TRUE(Doc->Redo());
    EXPECT_EQ(E->Layer(), Heavy) << Grouped;
    EXPECT_EQ(E->LineWeight(), 30) << Grouped;
    // This closing undo puts the entity back on its first layer, from which the next turn starts.
    ASSERT_TRUE(Doc->Undo());
    EXPECT_EQ(E->LineWeight(), 30) << Grouped;
  }
}

TEST_F(EntityTest, SetLayerCopiesStylesThatFollowTheLayer) {
  TVxLayer* L = AddLayer("Red");
  L->Color()->SetIndexColor(1);
  TTestBox* E = AddBox(0, 0, 1, 1);
  ASSERT_EQ(E->Color()->ByKind(), bkByLayer);
  E->SetLayer(L);
  // A colour that follows the layer carries a copy of the layer's values, here index 1, while the
  // actual colour is the layer's own object; the next check compares pointers.
  EXPECT_EQ(E->Color()->IndexColor(), 1);
  EXPECT_EQ(E->GetActualColor(), L->Color());
}

TEST_F(EntityTest, WritersIgnoreValuesThatChangeNothing) {
  TTestBox* E = AddBox(0, 0, 1, 1);
  int Changes = 0;
  E->OnChanged() = [&](TVxObject*, const std::string&) { ++Changes; };
  E->SetColor(nullptr);
  // Giving the entity its own colour object must count as no change.
  E->SetColor(E->Color());
  E->SetLineType(nullptr);
  // Zero, negative and NaN scales are refused, and a value within 1e-9 of the present one counts
  // as the same.
  for (double V : {0.0, -2.0, 1.0 + 1e-9, std::nan("")}) E->SetLineTypeScale(V);
  E->SetLineWeight(E->LineWeight());
  E->SetVisible(true);
  EXPECT_EQ(Changes, 0);
  EXPECT_DOUBLE_EQ(E->LineTypeScale(), 1.0);

  // A refused change leaves the entity unchanged.
  E->OnChanging() = [](TVxObject*, const std::string&, bool& Allow) { Allow = false; };
  // The writer asks first: once the handler clears Allow, the old value stays.
  E->SetLineWeight(13);
  E->SetLineTypeScale(3);
  EXPECT_EQ(E->LineWeight(), lwDefault);
  EXPECT_DOUBLE_EQ(E->LineTypeScale(), 1.0);
}

TEST_F(EntityTest, ChangesOfTheOwnedColourGoThroughTheEntity) {
  TTestBox* E = AddBox(0, 0, 1, 1);
  std::vector<std::string> Log;
  E->OnChanging() = [&](TVxObject*, const std::string& N, bool&) { Log.push_back("before " + N); };
  E->OnChanged() = [&](TVxObject*, const std::string& N) { Log.push_back("after " + N); };
  Doc->BeginUndoGroup("colour");
  E->Color()->SetIndexColor(5);
  Doc->EndUndoGroup();
  // The change is made on the colour object, yet it arrives as one change of the entity under the
  // name "Color", and the entity's undo covers it.
  EXPECT_EQ(Log, (std::vector<std::string>{"before Color", "after Color"}));
  Doc->Undo();
  EXPECT_NE(E->Color()->IndexColor(), 5);

  // A refusal by the entity reaches the colour.
  E->OnChanging() = [](TVxObject*, const std::string&, bool& Allow) { Allow = false; };
  const uint8_t Before = E->Color()->IndexColor();
  E->Color()->SetIndexColor(6);
  // The refusal is given by the entity's handler, but it has to stop the colour's own writer
  // before it stores the 6.
  EXPECT_EQ(E->Color()->IndexColor(), Before);
}

// ---------------------------------------------------------------------------
// Resolution of styles

TEST_F(EntityTest, ByBlockAndByLayerResolveThroughTheParentEntity) {
  TVxLayer* PL = AddLayer("Parent");
  PL->Color()->SetIndexColor(2);
  PL->SetLineWeight(70);
  TVxLayer* CL = AddLayer("Child");
  // The parent's layer, the child's layer and the parent itself have the colours 2, 4 and 6, so
  // that the result tells which one was used.
  CL->Color()->SetIndexColor(4);

  TTestBox* Parent = AddBox(0, 0, 1, 1);
  Parent->SetLayer(PL);
  Parent->Color()->SetIndexColor(6);

  // A child owned by its parent entity.
  TTestBox Child;
  // Ownership alone makes the box a child: the parent entity is found through the owner, and no
  // list is involved.
  Child.SetOwner(Parent);
  Child.SetLayer(CL);
  ASSERT_EQ(Child.GetParentEntity(), Parent);

  TVxColor ByBlock;
  ByBlock.SetByKind(bkByBlock);
  Child.SetColor(&ByBlock);
  // By block gives the parent's own colour object, not a copy and not that of its layer.
  EXPECT_EQ(Child.GetActualColor(), Parent->Color());

  TVxColor ByLayer;
  ByLayer.SetByKind(bkByLayer);
  Child.SetColor(&ByLayer);
  EXPECT_EQ(Child.GetActualColor(), PL->Color()) << "the parent's layer, not its own";

  Child.SetLineWeight(lwByLayer);
  // 70 comes from the parent's layer; the child's own layer was not given that weight.
  EXPECT_EQ(Child.GetActualLineWeight(), 70);
  Child.SetLineWeight(lwByBlock);
  Parent->SetLineWeight(25);
  EXPECT_EQ(Child.GetActualLineWeight(), 25);

  // The scale of a child is its owner's, times the global scale.
  Parent->SetLineTypeScale(3);
  Doc->LineTypes()->SetGlobalScale(2);
  // The parent's 3 times the global 2 gives 6; the child's own scale takes no part.
  EXPECT_DOUBLE_EQ(Child.GetActualLineTypeScale(), 6);

  // Without a parent: ByBlock keeps the own colour but draws in the
  // contrast colour of the layout.
  TTestBox* Alone = AddBox(0, 0, 1, 1);
  Alone->SetColor(&ByBlock);
  EXPECT_EQ(Alone->GetActualColor(), Alone->Color());
  EXPECT_EQ(Alone->GetDrawColor(0), GetContrastColor(Model->BackColor()));
}

TEST_F(EntityTest, PreviewEntitiesDrawInTheContrastColour) {
  TTestBox* E = AddBox(0, 0, 1, 1);
  TVxLineType Dashed;
  Dashed.SetValue(TSingleDynArray{1.0f, -0.5f});
  E->SetLineType(&Dashed);
  EXPECT_TRUE(E->HasLineTypePattern());
  // With normal drawing off the line type is still set, but neither its pattern nor a colour of
  // the entity is used any more.
  E->SetFlag(efNormalDraw, false);
  EXPECT_EQ(E->GetActualColor(), nullptr);
  EXPECT_FALSE(E->HasLineTypePattern());
  EXPECT_EQ(E->GetDrawColor(0), GetContrastColor(Model->BackColor()));

  TTestBox Loose;  // no document, no layout
  Loose.SetFlag(efNormalDraw, false);
  // The contrast colour needs a layout's background; without a layout the answer is clNone.
  EXPECT_EQ(Loose.GetDrawColor(0), clNone);
}

// ---------------------------------------------------------------------------
// Drawing, update and repaint

TEST_F(EntityTest, DrawIsGatedByFlagsVisibilityAndPlotting) {
  QImage Image(8, 8, QImage::Format_ARGB32);
  TVxCanvas Canvas;
  Canvas.SetHandle(&Image);
  TVxLayer* NoPlot = AddLayer("NoPlot");
  NoPlot->SetPlot(false);
  TTestBox* E = AddBox(0, 0, 1, 1);

  EXPECT_FALSE(E->Draw(nullptr));
  EXPECT_TRUE(E->Draw(&Canvas));
  // With this flag on, the entity draws while it is selected and not otherwise.
  E->SetFlag(efSelectedOnly, true);
  EXPECT_FALSE(E->Draw(&Canvas));
  E->SetFlag(efSelected, true);
  EXPECT_TRUE(E->Draw(&Canvas));
  E->SetFlag(efSelectedOnly, false);

  // Inside an update bracket the entity may be half changed, so it does not draw.
  E->BeginUpdate();
  EXPECT_FALSE(E->Draw(&Canvas));
  E->EndUpdate();

  E->SetLayer(NoPlot);
  EXPECT_TRUE(E->Draw(&Canvas));
  // A layer switched off for plotting still shows on the screen: the same call without dfPlot
  // succeeds, with it nothing is drawn.
  EXPECT_FALSE(E->Draw(&Canvas, nullptr, 1, dfPlot));
  E->SetLayer(nullptr);
  EXPECT_TRUE(E->Draw(&Canvas, nullptr, 1, dfPlot)) << "no layer: drawn";

  NoPlot->SetVisible(false);
  E->SetLayer(NoPlot);
  EXPECT_FALSE(E->IsVisible());
  EXPECT_FALSE(E->Draw(&Canvas));
  Canvas.SetHandle(nullptr);
}

TEST_F(EntityTest, UpdateBracketSuspendsRegeneration) {
  TTestBox* E = AddBox(0, 0, 1, 1);
  // The counter is set back because adding the box may already have regenerated it.
  E->Updates = 0;
  EXPECT_EQ(E->BeginUpdate(), 1);
  EXPECT_EQ(E->BeginUpdate(), 2);
  EXPECT_FALSE(E->Update(nullptr));
  // Brackets nest: leaving the inner one returns 1 and regenerates nothing; the step to 0 does it
  // once for all changes made in between.
  EXPECT_EQ(E->EndUpdate(), 1);
  EXPECT_EQ(E->Updates, 0);
  EXPECT_EQ(E->EndUpdate(), 0);
  EXPECT_EQ(E->Updates, 1);
  // Unmatched: stays at 0 and regenerates.
  EXPECT_EQ(E->EndUpdate(), 0);
  EXPECT_EQ(E->Updates, 2);

  // No axes anywhere: nothing happens.
  TTestBox Loose;
  EXPECT_FALSE(Loose.Update(nullptr));
  EXPECT_EQ(Loose.Updates, 0);
}

TEST_F(EntityTest, InvalidateInflatesByEighteenPixels) {
  TVxAxes Axes;  // one pixel per unit from the origin
  TTestBox Loose;
  std::vector<TRect> Got;
  Loose.OnRefresh() = [&](TVxObject*, const TRect& R) { Got.push_back(R); };
  const int32_t X0 = Axes.XToPixel(0);
  // World units per pixel, so that the rectangles below can be given in pixels.
  const double Unit = Axes.GetValuePerPixel(0);
  // An inverted rectangle narrower than 36 pixels still repaints.
  EXPECT_TRUE(Loose.InvalidateWorldRect(TRect2D{10 * Unit, 0, 0, 0}, &Axes));
  ASSERT_EQ(Got.size(), 1u);
  // The rectangle runs backwards by 10 pixels. With 18 more on either side it reaches from X0 - 8
  // to X0 + 18 and is 26 pixels wide; one running back by 100 would still be inverted after that.
  EXPECT_EQ(Got[0].Left, Axes.XToPixel(10 * Unit) - 18);
  EXPECT_EQ(Got[0].Right, X0 + 18);
  // One that stays inverted after the inflation repaints nothing.
  EXPECT_FALSE(Loose.InvalidateWorldRect(TRect2D{100 * Unit, 0, 0, 0}, &Axes));
  EXPECT_EQ(Got.size(), 1u);
  EXPECT_FALSE(Loose.InvalidateWorldRect(TRect2D{0, 0, 1, 1}, nullptr)) << "no axes";
}

// A rectangle far outside the view (a damaged file, a typed 1e12) repaints
// a clamped pixel rectangle: no side overflows, and its width still fits.
TEST_F(EntityTest, InvalidateFarOutsideTheViewIsClamped) {
  TVxAxes Axes;
  TTestBox Loose;
  std::vector<TRect> Got;
  Loose.OnRefresh() = [&](TVxObject*, const TRect& R) { Got.push_back(R); };
  const TRect2D Cases[] = {
      {0, 0, 1e12, 0}, {-1e300, -1e300, 1e300, 1e300}, {-1e12, 5, -1e11, 1e15}};
  for (const TRect2D& R : Cases) {
    // Emptied for each case, so that the count of one below belongs to this rectangle.
    Got.clear();
    EXPECT_TRUE(Loose.InvalidateWorldRect(R, &Axes));
    ASSERT_EQ(Got.size(), 1u);
    const TRect& P = Got[0];
    EXPECT_LE(P.Left, P.Right);
    EXPECT_LE(P.Top, P.Bottom);
    // The difference is taken in 64 bits, as it could overflow an int if the sides were not
    // clamped.
    EXPECT_LE(int64_t(P.Right) - P.Left, int64_t(2) * VxPixelLimit);
    for (int32_t V : {P.Left, P.Top, P.Right, P.Bottom})
      EXPECT_LE(std::abs(int64_t(V)), VxPixelLimit);
  }
}

// ---------------------------------------------------------------------------
// Persistence

TEST_F(EntityTest, BinaryRecordOfTheEntityPart) {
  TVxLayer* L = AddLayer("L1");
  TVxEntity E;
  E.SetLayer(L);
  E.SetKey("k");
  E.SetLineTypeScale(2.5);
  E.SetLineWeight(30);
  E.SetPenStyle(psDash);
  E.SetUsePenStyle(true);

  // The expected bytes are laid down field by field in the order of the format; a reordered or
  // widened field would break files already written.
  std::vector<uint8_t> Want;
  Put32(Want, -1);    // ID
  Want.push_back(0);  // not registered
  Put32(Want, 1);     // Ver
  PutString(Want, "k");
  PutString(Want, "L1");
  // The colour and line type are embedded as complete records of their own, without a length in
  // front, so their bytes can be taken as they are.
  std::vector<uint8_t> C = RecordOf(*E.Color());
  std::vector<uint8_t> T = RecordOf(*E.LineType());
  EXPECT_EQ(C.size(), static_cast<size_t>(TVxColor::RecordSize));
  Want.insert(Want.end(), C.begin(), C.end());
  Want.insert(Want.end(), T.begin(), T.end());
  PutDouble(Want, 2.5);
  Put32(Want, 30);
  Put32(Want, psDash);
  Want.push_back(1);
  EXPECT_EQ(RecordOf(E), Want);

  // Read back inside the document: the layer is found by name.
  auto F = CreateEntity<TVxEntity>(Doc.get(), false);
  TMemoryStream S;
  E.SaveToStream(S);
  S.SetPosition(0);
  F->LoadFromStream(S);
  EXPECT_EQ(F->Layer(), L);
  EXPECT_EQ(F->Key(), "k");
  EXPECT_DOUBLE_EQ(F->LineTypeScale(), 2.5);
  EXPECT_EQ(F->LineWeight(), 30);
  EXPECT_EQ(F->PenStyle(), psDash);
  EXPECT_TRUE(F->UsePenStyle());
  EXPECT_EQ(S.Position(), S.Size());

  // Without a document, or with an unknown name, no layer.
  TVxEntity G;
  S.SetPosition(0);
  // The layer is stored by name, and an entity without a document has no table to look the name up
  // in; the record is still read without an error.
  G.LoadFromStream(S);
  EXPECT_EQ(G.Layer(), nullptr);
}

TEST_F(EntityTest, BinaryRecordWithNonsenseIsRefused) {
  TVxEntity E;
  std::vector<uint8_t> Good = RecordOf(E);
  // Offsets count back from the end because the strings and the line type in front vary in length.
  // The last byte is the pen-style switch, the four before it the pen style, hence 5, and the four
  // before those the line weight, hence 9.
  struct TCase {
    const char* What;
    size_t Offset;  // from the end
    int32_t Value;
  } Cases[] = {{"line weight", 9, 300}, {"line weight", 9, -4}, {"pen style", 5, 9}};
  for (const TCase& K : Cases) {
    // Each case damages a fresh copy of the good record, so that the one bad field must cause the
    // throw.
    std::vector<uint8_t> B = Good;
    const size_t At = B.size() - K.Offset;
    for (int I = 0; I < 4; ++I)
      B[At + I] = static_cast<uint8_t>(static_cast<uint32_t>(K.Value) >> (8 * I));
    TMemoryStream S;
    S.WriteBuffer(B.data(), static_cast<int64_t>(B.size()));
    S.SetPosition(0);
    TVxEntity F;
    EXPECT_THROW(F.LoadFromStream(S), EVxError) << K.What;
  }
  // A truncated record.
  TMemoryStream S;
  // Three bytes less cut off the final switch and two bytes of the pen style, so the reader runs
  // out in the middle of a number.
  S.WriteBuffer(Good.data(), static_cast<int64_t>(Good.size() - 3));
  S.SetPosition(0);
  TVxEntity F;
  EXPECT_THROW(F.LoadFromStream(S), EVxError);
}

TEST_F(EntityTest, XmlNodeRoundTripAndDefaults) {
  TVxLayer* L = AddLayer("L1");
  TTestBox E(TRect2D{1, 2, 3, 4});
  // The list as owner gives the stack object a way to the document without handing the object over
  // to the list.
  E.SetOwner(List);
  E.SetLayer(L);
  E.SetKey("k");
  E.SetLineTypeScale(0.25);
  E.SetLineWeight(18);
  E.SetPenStyle(psDashDot);
  E.SetUsePenStyle(true);
  E.Color()->SetIndexColor(5);
  TVxXmlNode Node;
  E.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "TTestBox");
  EXPECT_EQ(Node.GetAttribute("TypeID"), "60");
  EXPECT_EQ(Node.GetAttribute("Layer"), "L1");
  EXPECT_EQ(Node.GetAttribute("LineTypeScale"), "0.25");
  EXPECT_EQ(Node.GetAttribute("LineWeight"), "18");
  EXPECT_EQ(Node.GetAttribute("PenStyle"), "3");
  EXPECT_EQ(Node.GetAttribute("UsePenStyle"), "True");
  ASSERT_EQ(Node.GetChildCount(), 2);
  EXPECT_EQ(Node.GetChild(0)->Name(), "Color");
  EXPECT_EQ(Node.GetChild(1)->Name(), "LineType");

  TTestBox F;
  // The owner has to be set before loading, since the layer's name is looked up in the document
  // during the load.
  F.SetOwner(List);
  F.LoadFromXml(&Node);
  EXPECT_EQ(F.Layer(), L);
  EXPECT_EQ(F.Key(), "k");
  EXPECT_DOUBLE_EQ(F.LineTypeScale(), 0.25);
  EXPECT_EQ(F.LineWeight(), 18);
  EXPECT_EQ(F.PenStyle(), psDashDot);
  EXPECT_TRUE(F.UsePenStyle());
  EXPECT_EQ(F.Color()->IndexColor(), 5);

  // Missing or unreadable attributes take the defaults; missing children
  // leave the colour and line type as they are.
  TVxXmlNode Bare;
  Bare.SetName("TestBox");
  Bare.SetAttribute("LineTypeScale", "abc");
  Bare.SetAttribute("PenStyle", "99");
  Bare.SetAttribute("Layer", "nothing");
  // F still holds the values of the first load, which shows that defaults are written over them
  // and not just left alone. The colour index 5 survives, as Bare has no colour child.
  F.LoadFromXml(&Bare);
  EXPECT_EQ(F.Layer(), nullptr);
  EXPECT_EQ(F.Key(), "");
  EXPECT_DOUBLE_EQ(F.LineTypeScale(), 1.0);
  EXPECT_EQ(F.LineWeight(), lwDefault);
  EXPECT_EQ(F.PenStyle(), psSolid);
  EXPECT_FALSE(F.UsePenStyle());
  EXPECT_EQ(F.Color()->IndexColor(), 5);
}

// The colour and line type live as plain values until their objects are
// asked for; records, XML, copies and drawing colours are the same either
// way.
TEST_F(EntityTest, ColourAndLineTypeAreTheSameWithOrWithoutTheirObjects) {
  // The record is written by hand with values a default entity does not have, such as the
  // identifiers 77 and 9, so that a field lost on the way would show.
  std::vector<uint8_t> Rec;
  Put32(Rec, -1);
  Rec.push_back(0);
  Put32(Rec, 1);
  PutString(Rec, "");
  PutString(Rec, "");
  // Colour: ID 77, registered, no kind, true colour, index 5.
  Put32(Rec, 77);
  Rec.insert(Rec.end(), {1, bkNone, ctTrueColor});
  Put32(Rec, 0x123456);
  Rec.push_back(5);
  // Line type: ID 9, by block, a two-element pattern.
  Put32(Rec, 9);
  Rec.insert(Rec.end(), {0, bkByBlock});
  PutString(Rec, "DASHED");
  PutString(Rec, "__ __");
  Put32(Rec, 2);
  for (float V : {0.5f, -0.25f}) {
    uint32_t U;
    // The pattern's floats are stored by their bits, copied out first because the writer takes
    // integers.
    std::memcpy(&U, &V, 4);
    Put32(Rec, static_cast<int32_t>(U));
  }
  PutDouble(Rec, 1.0);
  Put32(Rec, lwByLayer);
  Put32(Rec, psSolid);
  Rec.push_back(0);

  // Each call reads the same bytes into a new entity, so the two start out equal.
  auto Load = [&] {
    auto E = CreateEntity<TVxEntity>(Doc.get(), false);
    TMemoryStream S;
    S.WriteBuffer(Rec.data(), static_cast<int64_t>(Rec.size()));
    S.SetPosition(0);
    E->LoadFromStream(S);
    return E;
  };
  // Plain must not be asked for Color() or LineType() anywhere in this test, since that would make
  // the very objects it has to do without.
  auto Plain = Load();
  auto Made = Load();
  EXPECT_EQ(RecordOf(*Plain), Rec);
  TVxXmlNode PlainXml;
  Plain->SaveToXml(&PlainXml);

  // Asking for the two objects makes them on this entity; they must carry over all that the record
  // held, identifiers and registration included.
  TVxColor* C = Made->Color();
  TVxLineType* T = Made->LineType();
  EXPECT_EQ(C->ID(), 77);
  EXPECT_TRUE(C->IsDocRegister());
  EXPECT_EQ(C->TrueColor(), 0x123456);
  EXPECT_EQ(C->IndexColor(), 5);
  EXPECT_EQ(T->ID(), 9);
  EXPECT_EQ(T->ByKind(), bkByBlock);
  EXPECT_EQ(T->Name(), "DASHED");
  EXPECT_EQ(T->Comment(), "__ __");
  EXPECT_EQ(T->Value(), (TSingleDynArray{0.5f, -0.25f}));
  EXPECT_EQ(RecordOf(*Made), Rec);
  TVxXmlNode MadeXml;
  Made->SaveToXml(&MadeXml);
  EXPECT_EQ(XmlText(MadeXml), XmlText(PlainXml));
  EXPECT_EQ(Plain->GetActualLinePattern(), T->Value());
  // A gap counts by its length: 0.5 and 0.25 make 0.75, although the gap is stored as a negative
  // number.
  EXPECT_DOUBLE_EQ(Plain->GetActualPatternLength(), 0.75);

  // Copies take the values but keep their own identity, in all four
  // combinations of plain values and made objects.
  for (bool SourceMade : {false, true})
    for (bool TargetMade : {false, true}) {
      TVxEntity* Source = SourceMade ? Made.get() : Plain.get();
      auto Target = CreateEntity<TVxEntity>(Doc.get(), false);
      // A target that already has a colour object starts with index 3, which the copy has to
      // replace.
      if (TargetMade) Target->Color()->SetIndexColor(3);
      Target->CopyFrom(Source);
      // The source's colour has the identifier 77; the copy keeps its own -1, as two objects must
      // not share one.
      EXPECT_EQ(Target->Color()->ID(), -1);
      EXPECT_EQ(Target->Color()->TrueColor(), 0x123456);
      EXPECT_EQ(Target->Color()->ColorType(), ctTrueColor);
      EXPECT_EQ(Target->LineType()->Name(), "DASHED");
      EXPECT_EQ(Target->LineType()->ByKind(), bkByBlock);
      EXPECT_EQ(Target->LineType()->Value().size(), 2u);
    }

  // Index colour 7 contrasts with the active layout's background.
  for (int32_t Flags : {0, 1, 2}) {
    TVxColor Seven;
    Seven.SetIndexColor(7);
    auto P = CreateEntity<TVxEntity>(Doc.get(), false);
    auto M = CreateEntity<TVxEntity>(Doc.get(), false);
    P->SetColor(&Seven);
    M->SetColor(&Seven);
    // Called for its effect alone: it makes the colour object on M, while P stays without one.
    M->Color();
    EXPECT_EQ(P->GetDrawColor(Flags), M->GetDrawColor(Flags)) << Flags;
    // Without flags the colour contrasts with the background; with flag 1 or 2 it is black
    // whatever the background.
    EXPECT_EQ(P->GetDrawColor(Flags), Flags ? clBlack : GetContrastColor(Model->BackColor()));
  }
}

// The reads set colours without a colour object; the entity ends as the
// road through one leaves it: values, identity, status, notices, undo.
TEST_F(EntityTest, OwnColourSetWithoutAnObjectEndsAsThroughOne) {
  TVxLayer* Red = AddLayer("RED");
  TVxColor One;
  One.SetIndexColor(1);
  Red->SetColor(&One);
  // All of the own colour, its object made last.
  const auto State = [](TTestBox* E) {
    // Key and drawn colour are read in statements of their own. Inside the tuple the order of
    // evaluation is not fixed, and Color() could make the object before they were read.
    const TVxEntity::TOwnColorKey Key = E->OwnColorKey();
    const TColor Drawn = E->GetDrawColor(0);
    return std::make_tuple(Key.ByKind, Key.Type, Key.Index, Key.TrueColor, Drawn, E->Color()->ID(),
                           E->Color()->Status(), E->Color()->IsDocRegister());
  };
  // The starting points: the colour as created, one taken over from a layer, one set by index
  // through its object, and one with no type and a status.
  const std::function<void(TTestBox*)> Starts[] = {
      [](TTestBox*) {}, [&](TTestBox* E) { E->SetLayer(Red); },
      [](TTestBox* E) { E->Color()->SetIndexColor(4); },
      [](TTestBox* E) {
        E->Color()->SetColorType(ctNone);
        E->Color()->SetStatus(4);
      }};
  // Each change works on a loose colour that begins as a copy of the entity's, so fields it does
  // not touch keep the starting values.
  const std::function<void(TVxColor&)> Changes[] = {[](TVxColor& C) {
                                                      C.SetByKind(bkNone);
                                                      C.SetTrueColor(0x563412);
                                                      C.SetColorType(ctTrueColor);
                                                    },
                                                    [](TVxColor& C) {
                                                      C.SetByKind(bkNone);
                                                      C.SetColorType(ctIndexColor);
                                                      C.SetIndexColor(3);
                                                    },
                                                    [](TVxColor& C) { C.SetByKind(bkByLayer); },
                                                    [](TVxColor& C) { C.SetByKind(bkByBlock); }};
  for (size_t S = 0; S < std::size(Starts); ++S)
    for (size_t K = 0; K < std::size(Changes); ++K) {
      SCOPED_TRACE(testing::Message() << "start " << S << " change " << K);
      TTestBox* Through = AddBox(0, 0, 1, 1);
      TTestBox* Direct = AddBox(0, 0, 1, 1);
      Starts[S](Through);
      Starts[S](Direct);
      // The handlers are set after the start was applied, so that the logs hold the compared
      // change alone.
      std::vector<std::string> LogThrough, LogDirect;
      Through->OnChanged() = [&](TVxObject*, const std::string& N) { LogThrough.push_back(N); };
      Direct->OnChanged() = [&](TVxObject*, const std::string& N) { LogDirect.push_back(N); };

      TVxColor C;
      Through->CopyOwnColorTo(C);
      Changes[K](C);
      Doc->BeginUndoGroup("through");
      Through->SetColor(&C);
      Doc->EndUndoGroup();
      // Read after the first box is done, so that a later rise is due to the direct change.
      const uint64_t Generation = TVxObject::ChangeGeneration();
      Doc->BeginUndoGroup("direct");
      Direct->SetOwnColor(C.ByKind(), C.ColorType(), C.TrueColor(), C.IndexColor());
      Doc->EndUndoGroup();
      // The first start with the third change asks for by layer on a colour that is by layer
      // already; the count has to rise even then.
      EXPECT_GT(TVxObject::ChangeGeneration(), Generation);
      EXPECT_EQ(LogDirect, LogThrough);
      EXPECT_EQ(State(Direct), State(Through));

      // Two groups were recorded, so two undos are needed: the first takes back the direct change,
      // the second the one through the object.
      Doc->Undo();
      Doc->Undo();
      EXPECT_EQ(State(Direct), State(Through));
    }
}

// A colour or line type copied into the entity's plain value ends as one
// copied into its object: values, kind, status and identity, through a
// status that comes and goes and a line-type text taken again.  The
// entities belong to no list, so that no undo record makes the objects.
TEST_F(EntityTest, ColourAndLineTypeCopiedIntoTheValueEndAsIntoTheirObjects) {
  TVxLineType Dashed, Plain, Again;
  Dashed.SetName("DASHED");
  Dashed.SetComment("__ __");
  Dashed.SetValue(TSingleDynArray{0.5f, -0.25f});
  Dashed.SetStatus(4);
  Plain.SetByKind(bkByBlock);
  Again.CopyFrom(&Dashed);
  // Again has the text and pattern of Dashed but no status, so going from one to the other changes
  // the status while the rest stays.
  Again.SetStatus(0);
  TVxColor Green, ByBlock, True;
  Green.SetIndexColor(3);
  Green.SetStatus(4);
  ByBlock.SetByKind(bkByBlock);
  True.SetTrueColor(0x123456);
  True.SetColorType(ctTrueColor);
  const auto State = [](TVxEntity* E) {
    TVxLineType* L = E->LineType();
    TVxColor* C = E->Color();
    return std::make_tuple(L->Name(), L->Comment(), L->Value(), L->ByKind(), L->Status(), L->ID(),
                           L->IsDocRegister(), E->GetActualPatternLength(), C->ByKind(),
                           C->ColorType(), C->IndexColor(), C->TrueColor(), C->Status(), C->ID(),
                           C->IsDocRegister(), E->GetDrawColor(0));
  };
  // Each row is applied in order to the same entity and only the end is compared in full, so
  // nothing of an earlier type, such as the name or pattern of Dashed, may linger after Plain.
  const std::vector<std::vector<TVxLineType*>> Types = {
      {&Dashed}, {&Dashed, &Plain}, {&Dashed, &Again}, {&Plain, &Dashed, &Again}};
  const std::vector<std::vector<TVxColor*>> Colours = {
      {&Green}, {&Green, &ByBlock}, {&Green, &True}, {&True, &Green, &ByBlock}};
  for (size_t R = 0; R < Types.size(); ++R) {
    SCOPED_TRACE(R);
    auto Value = CreateEntity<TVxEntity>(Doc.get(), true);
    auto Object = CreateEntity<TVxEntity>(Doc.get(), true);
    // Called for their effect: both objects exist before the first assignment, while Value gets
    // its values without them.
    Object->LineType();
    Object->Color();
    for (TVxLineType* L : Types[R]) {
      Value->SetLineType(L);
      Object->SetLineType(L);
      // The name is read through OwnLineTypeName, because LineType() would make the object on
      // Value and spoil the comparison.
      EXPECT_EQ(Value->OwnLineTypeName(), L->Name());
    }
    for (TVxColor* C : Colours[R]) {
      Value->SetColor(C);
      Object->SetColor(C);
      EXPECT_EQ(Value->OwnColorIndex(), C->IndexColor());
    }
    // State makes the objects on Value as well, so it may be called only after the last
    // assignment.
    EXPECT_EQ(State(Value.get()), State(Object.get()));
  }
}

// ---------------------------------------------------------------------------
// Free routines

TEST_F(EntityTest, FreeRoutines) {
  TTestBox A(TRect2D{0, 0, 1, 1}), B(TRect2D{5, 5, 6, 7}), C;
  A.SetOwner(List);
  B.SetOwner(List);
  // Updating gives A and B their bounds; C is left out, so its bounds stay empty and must add
  // nothing to the union.
  A.Update();
  B.Update();
  TVxEntityArray T{&A};
  EXPECT_FALSE(AppendEntities(T, {}));
  EXPECT_EQ(T.size(), 1u);
  // The null is appended like the others, which gives four entries; it is the bounds routine that
  // passes over it.
  EXPECT_TRUE(AppendEntities(T, {&B, nullptr, &C}));
  EXPECT_EQ(T.size(), 4u);

  TRect2D R = GetEntityListBounds(T, true);
  EXPECT_EQ(R.X1, 0);
  EXPECT_EQ(R.Y2, 7);
  B.SetVisible(false);
  // With true a hidden entity is left out: without B the top falls from 7 to 1, whereas false
  // still counts it.
  EXPECT_EQ(GetEntityListBounds(T, true).Y2, 1);
  EXPECT_EQ(GetEntityListBounds(T, false).Y2, 7);
  // When no entry has bounds to offer, the result is the zero rectangle and not an inverted one.
  EXPECT_EQ(GetEntityListBounds({&C, nullptr}, false).X2, 0);

  EXPECT_FALSE(IsEntitySelectable(nullptr));
  EXPECT_TRUE(IsEntitySelectable(&A));
  A.SetFlag(efSelectable, false);
  EXPECT_FALSE(IsEntitySelectable(&A));
}

TEST_F(EntityTest, MoveFromToRecordsOneWholeEntityChange) {
  TTestBox* E = AddBox(0, 0, 1, 1);
  std::vector<std::string> Log;
  E->OnChanged() = [&](TVxObject*, const std::string& N) { Log.push_back(N); };
  Doc->BeginUndoGroup("move");
  // The shift is the second point less the first, (2, 3), so the unit box ends at x 2 to 3 and y 3
  // to 4.
  EXPECT_TRUE(E->MoveFromTo(TPoint2D{0, 0}, TPoint2D{2, 3}));
  Doc->EndUndoGroup();
  EXPECT_EQ(E->Bounds().X1, 2);
  EXPECT_EQ(E->Bounds().Y2, 4);
  // One event with an empty name stands for the whole entity; no event per coordinate may appear.
  EXPECT_EQ(Log, std::vector<std::string>{""});
  Doc->Undo();
  EXPECT_EQ(E->Box.X1, 0);
  EXPECT_EQ(E->Bounds().X1, 0) << "regenerated after the image was restored";
}

// An entity filled before it joins a list changes alike inside a loose
// scope and outside one: the same change steps (none in an uncounted
// scope), its own handlers hear and may refuse every change, and it ends
// with the same values and bounds.  With a change listener on the document
// the scope is not loose: the document hears every change either way.
TEST_F(EntityTest, LooseEntitiesChangeAsOthersWithoutTheDocument) {
  struct TCase {
    const char* Name;
    bool Handlers;
    bool Listen;
    bool Uncounted;
  };
  const TCase Cases[] = {{"plain", false, false, false},
                         {"own handlers refusing the weight", true, false, false},
                         {"document listening", false, true, false},
                         {"uncounted", false, false, true}};
  // What one run leaves behind: change steps, record, bounds, what the entity's handlers and the
  // document heard, and the number of undo steps. Two runs, with and without the loose scope, must
  // agree in all of it.
  struct TRun {
    uint64_t Steps = 0;
    std::vector<uint8_t> Record;
    TRect2D Bounds;
    std::vector<std::string> Heard;
    int32_t DocHeard = 0;
    int32_t UndoSteps = 0;
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto Run = [&](bool Loose) {
      TRun R;
      const int32_t UndoBefore = Doc->UndoRedo()->GetUndoCount();
      auto Box = MakeBox(0, 0, 2, 3);
      // The bracket opens before anything is set, so the fill does not regenerate the box at every
      // change.
      Box->BeginUpdate();
      Box->InitWithDocument(Doc.get(), true);
      if (C.Handlers) {
        Box->OnChanging() = [&](TVxObject*, const std::string& Name, bool& Allow) {
          R.Heard.push_back("?" + Name);
          // The request is logged before the weight is refused, so a change that was never asked
          // about would differ from one refused.
          Allow = Name != "LineWeight";
        };
        Box->OnChanged() = [&](TVxObject*, const std::string& Name) { R.Heard.push_back(Name); };
      }
      if (C.Listen)
        Doc->OnBeforeObjectModify = [&](TVxObject*, TVxObject*, const std::string&, bool&) {
          // The listener counts into R, a local of this run, and so has to be taken off before the
          // run returns.
          ++R.DocHeard;
        };
      {
        // Held in optionals, both scopes can be entered or not and still end with the block, the
        // loose one before the uncounted one.
        std::optional<TVxObject::TUncountedScope> Uncounted;
        if (C.Uncounted) Uncounted.emplace();
        std::optional<TVxObject::TLooseScope> Scope;
        if (Loose) Scope.emplace(Box.get());
        const uint64_t Before = TVxObject::ChangeGeneration();
        Box->SetLineWeight(static_cast<TVxLineWeight>(50));
        Box->SetLineTypeScale(2.5);
        Box->SetOwnColor(bkNone, ctIndexColor, PaletteColor(3), 3);
        Box->Box = TRect2D{1, 1, 4, 5};
        // Within the bracket this call regenerates nothing; EndUpdate then computes the bounds
        // from the box written just above.
        Box->Update();
        Box->EndUpdate();
        R.Steps = TVxObject::ChangeGeneration() - Before;
      }
      // All handlers come off before the box joins the list, so that what joining causes is not
      // counted with the fill.
      Doc->OnBeforeObjectModify = nullptr;
      if (C.Handlers) {
        Box->OnChanging() = nullptr;
        Box->OnChanged() = nullptr;
      }
      R.Bounds = Box->Bounds();
      // Kept because the move hands the box to the list, which from then on holds it.
      const TTestBox* Added = Box.get();
      EXPECT_TRUE(List->Add(std::move(Box)));
      R.Record = RecordOf(*Added);
      // The identifiers differ: the record is compared from its values on.
      R.Record.erase(R.Record.begin(), R.Record.begin() + 4);
      // Taken after the box was added, so the number covers the joining as well as the fill.
      R.UndoSteps = Doc->UndoRedo()->GetUndoCount() - UndoBefore;
      return R;
    };
    const TRun Quiet = Run(true);
    const TRun Heard = Run(false);
    EXPECT_EQ(Quiet.Steps, Heard.Steps);
    if (C.Uncounted)
      EXPECT_EQ(Quiet.Steps, 0u);
    else
      EXPECT_GT(Quiet.Steps, 0u);
    EXPECT_EQ(Quiet.Record, Heard.Record);
    EXPECT_EQ(Quiet.Bounds.X1, Heard.Bounds.X1);
    EXPECT_EQ(Quiet.Bounds.Y2, Heard.Bounds.Y2);
    // The right side of {1, 1, 4, 5}: the bounds follow the new box and not the one it was made
    // with, whose right side was 2.
    EXPECT_EQ(Quiet.Bounds.X2, 4);
    EXPECT_EQ(Quiet.Heard, Heard.Heard);
    EXPECT_EQ(Quiet.Heard.empty(), !C.Handlers);
    EXPECT_EQ(Quiet.DocHeard, Heard.DocHeard);
    // The document hears of the changes in both runs when it has a listener, even inside the loose
    // scope, and the two counts must match.
    EXPECT_EQ(Quiet.DocHeard > 0, C.Listen);
    EXPECT_EQ(Quiet.UndoSteps, Heard.UndoSteps);
  }
}
