/*
 * Exercises the entity list both on its own and as the list of a document's layout: indexing, bulk
 * insertion and erasure, copying, binary and XML records, progress, collection for display and
 * extents. Bulk operations are compared with a plain reference worked out one entity at a time. A
 * list takes over the boxes given to it, so the raw pointers kept beside it stay usable while the
 * list or the undo history holds the box. Removals wrapped in an undo group can be undone, and the
 * tests then expect the former order back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "EntityTestDoubles.h"
#include "VxEntityList.h"
#include "VxError.h"
#include "VxRela2D.h"
#include "VxUndo.h"
#include "tables/VxLayers.h"
#include "util/VxWorkers.h"

namespace {

// Adds to the document fixture a log of the list's add and remove events, one array per event. A
// test can thereby tell one event with two entities from two events with one each.
class EntityListTest : public EntityDocFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first, so that the handlers go onto a List that is ready.
    EntityDocFixture::SetUp();
    List->OnAddEntities = [this](TVxObject*, const TVxObjectArray& E) { Added.push_back(E); };
    List->OnRemoveEntities = [this](TVxObject*, const TVxObjectArray& E) { Removed.push_back(E); };
  }
  std::vector<TVxObjectArray> Added;
  std::vector<TVxObjectArray> Removed;
};

// A free-standing list with three boxes.
std::unique_ptr<TVxEntities> ListOfThree(TTestBox*& A, TTestBox*& B, TTestBox*& C) {
  auto L = std::make_unique<TVxEntities>();
  auto MA = MakeBox(0, 0, 1, 1), MB = MakeBox(1, 1, 2, 2), MC = MakeBox(2, 2, 3, 3);
  // The raw pointers are read before the moves below, which leave the three owners empty.
  A = MA.get();
  B = MB.get();
  C = MC.get();
  L->Add(std::move(MA));
  L->Add(std::move(MB));
  L->Add(std::move(MC));
  return L;
}

}  // namespace

TEST_F(EntityListTest, IndexesCountFromTheEnd) {
  TVxEntities Empty;
  EXPECT_EQ(Empty.GetItem(-1), nullptr);
  TTestBox *A, *B, *C;
  auto L = ListOfThree(A, B, C);
  // Negative indexes count back from the end: with three entities -1 is index 2 and -3 index 0, so
  // -4 lies before the front and gives null, as 3 does behind the end.
  EXPECT_EQ(L->GetItem(-1), C);
  EXPECT_EQ(L->GetItem(0), A);
  EXPECT_EQ(L->GetItem(3), nullptr);
  EXPECT_EQ(L->GetItem(-4), nullptr);
  EXPECT_EQ(A->Owner(), L.get());

  auto E = MakeBox(0, 0, 1, 1);
  TTestBox* Raw = E.get();
  // The place -1 is resolved against the three entities held before the insertion, giving 2; the
  // former last one moves on to 3.
  EXPECT_TRUE(L->Insert(-1, std::move(E)));
  EXPECT_EQ(L->IndexOf(Raw), 2) << "before the last";
  auto F = MakeBox(0, 0, 1, 1);
  Raw = F.get();
  // A place beyond the end appends, here at index 4, whereas one before the front, such as -10, is
  // refused.
  EXPECT_TRUE(L->Insert(10, std::move(F)));
  EXPECT_EQ(L->IndexOf(Raw), 4);
  EXPECT_FALSE(L->Insert(-10, MakeBox(0, 0, 1, 1)));
  EXPECT_FALSE(L->Add(nullptr));
  EXPECT_EQ(L->Count(), 5);
  EXPECT_TRUE(L->RemoveAt(-1));
  EXPECT_EQ(L->Count(), 4);
  EXPECT_EQ(L->IndexOf(Raw), -1);
  EXPECT_FALSE(L->RemoveAt(7));
}

TEST_F(EntityListTest, AddEntitiesReportsTheAppendedOnesOnce) {
  std::vector<std::unique_ptr<TVxEntity>> In;
  In.push_back(MakeBox(0, 0, 1, 1));
  In.push_back(nullptr);
  In.push_back(MakeBox(1, 1, 2, 2));
  // Read before the array is moved into the list. The null between the two boxes is skipped and
  // must not show in the event.
  TVxObject* First = In[0].get();
  TVxObject* Last = In[2].get();
  EXPECT_TRUE(List->AddEntities(std::move(In)));
  ASSERT_EQ(Added.size(), 1u);
  EXPECT_EQ(Added[0], (TVxObjectArray{First, Last}));
  EXPECT_EQ(List->Count(), 2);
  EXPECT_GE(First->ID(), 0) << "registered";
  EXPECT_FALSE(List->AddEntities({}));

  // Silent: no event, still registered and undoable.
  List->SetSilentAdd(true);
  Doc->BeginUndoGroup("add");
  TTestBox* S = AddBox(0, 0, 1, 1);
  Doc->EndUndoGroup();
  EXPECT_EQ(Added.size(), 1u);
  EXPECT_GE(S->ID(), 0);
  // The undo must take the box out again although no event announced its arrival.
  EXPECT_TRUE(Doc->Undo());
  EXPECT_EQ(List->IndexOf(S), -1);
}

TEST_F(EntityListTest, RemoveEntitiesTakesOnlyMembersOnce) {
  TTestBox* A = AddBox(0, 0, 1, 1);
  TTestBox* B = AddBox(1, 1, 2, 2);
  TTestBox* C = AddBox(2, 2, 3, 3);
  TTestBox Stranger;
  auto OtherList = std::make_unique<TVxEntities>();
  auto O = MakeBox(0, 0, 1, 1);
  TTestBox* InOther = O.get();
  OtherList->Add(std::move(O));

  Doc->BeginUndoGroup("erase");
  // The request names C twice and mixes in a null, an entity of no list and one of another list.
  // Only C and A may go, and the single event lists them in the order of the request, not of the
  // list.
  EXPECT_TRUE(List->RemoveEntities({C, &Stranger, A, C, nullptr, InOther}));
  Doc->EndUndoGroup();
  EXPECT_EQ(List->Count(), 1);
  EXPECT_EQ(List->GetItem(0), B);
  ASSERT_EQ(Removed.size(), 1u);
  EXPECT_EQ(Removed[0], (TVxObjectArray{C, A}));
  EXPECT_EQ(OtherList->Count(), 1) << "another list's entity stays there";
  // A request that removes nothing answers false.
  EXPECT_FALSE(List->RemoveEntities({&Stranger}));
  EXPECT_FALSE(List->RemoveEntities({}));

  // Undo puts both back where they were.
  EXPECT_TRUE(Doc->Undo());
  ASSERT_EQ(List->Count(), 3);
  EXPECT_EQ(List->GetItem(0), A);
  EXPECT_EQ(List->GetItem(1), B);
  EXPECT_EQ(List->GetItem(2), C);
}

// InsertEntities puts every entity where inserting them one after the other
// would: places counted as the list grows, beyond the end appended.  The
// places of an undone erase in list order (each at 0, or rising), their
// reverse, a rise that falls back, and scattered ones.
TEST(EntityListInsert, ManyAtOnceLandWhereOneByOneWould) {
  struct TCase {
    const char* What;
    int32_t Held;  // entities in the list before
    std::vector<int32_t> Places;
  };
  std::vector<int32_t> Scattered;
  uint32_t Seed = 7;
  for (int I = 0; I < 300; ++I) {
    // A fixed seed and unsigned arithmetic, whose wrap-around is defined, give the same places in
    // every run. The low bits of such a generator repeat quickly, so they are shifted away before
    // the remainder. Places run from 0 to 419 while the list grows from 100 to 400, so some can
    // fall beyond the end.
    Seed = Seed * 1103515245u + 12345u;
    Scattered.push_back(static_cast<int32_t>((Seed >> 8) % 420));
  }
  std::vector<int32_t> Zeros(300, 0), Rising, Falling;
  for (int32_t I = 0; I < 300; ++I) {
    Rising.push_back(I * 2);
    // The first places lie beyond the end, starting with 600 in a list of 100; from step 251 on,
    // place 349 among 351 entities, they fall inside.
    Falling.push_back(600 - I);
  }
  std::vector<int32_t> FallsBack = Rising;
  // The places now start at 1 and rise to 298, drop to 3 at step 150 and go on with 302, so
  // neither a purely rising nor a purely falling order holds.
  FallsBack[0] = 1;
  FallsBack[150] = 3;
  const TCase Cases[] = {
      {"all at the front of an empty list", 0, Zeros},
      {"all at the front of a list", 100, Zeros},
      {"rising among the list", 100, Rising},
      {"falling", 100, Falling},
      {"rising, then falling back", 100, FallsBack},
      {"scattered, some beyond the end", 100, Scattered},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Many receives all places in one call; One is the reference, built by single insertions in
    // the same order.
    TVxEntities Many, One;
    std::vector<std::pair<int32_t, std::unique_ptr<TVxEntity>>> Items;
    // Each entity known by its left edge.
    for (int32_t I = 0; I < C.Held; ++I) {
      // Held boxes get the left edges -1, -2 and so on, inserted ones 0, 1, 2 and up, so no two
      // entities in a list look alike.
      Many.Add(MakeBox(-1.0 - I, 0, 0, 1));
      One.Add(MakeBox(-1.0 - I, 0, 0, 1));
    }
    for (size_t K = 0; K < C.Places.size(); ++K) {
      Items.emplace_back(C.Places[K], MakeBox(static_cast<double>(K), 0, 1000, 1));
      ASSERT_TRUE(One.Insert(C.Places[K], MakeBox(static_cast<double>(K), 0, 1000, 1)));
    }
    ASSERT_TRUE(Many.InsertEntities(Items));
    ASSERT_EQ(Many.Count(), One.Count());
    for (int32_t I = 0; I < One.Count(); ++I)
      ASSERT_EQ(static_cast<TTestBox*>(Many.GetItem(I))->Box.X1,
                static_cast<TTestBox*>(One.GetItem(I))->Box.X1)
          << I;
  }
}

TEST_F(EntityListTest, ClearFiresChangedButNoRemoval) {
  AddBox(0, 0, 1, 1);
  AddBox(0, 0, 1, 1);
  int Changed = 0;
  // An empty name reports a change of the list as a whole; changes reported under a name are not
  // counted.
  List->OnChanged() = [&](TVxObject*, const std::string& N) {
    if (N.empty()) ++Changed;
  };
  List->Clear();
  EXPECT_EQ(List->Count(), 0);
  EXPECT_GE(Changed, 1);
  EXPECT_TRUE(Removed.empty());
}

TEST_F(EntityListTest, AssignKeepsLayersAndIgnoresAnEmptySource) {
  auto L = std::make_unique<TVxLayer>("Walls");
  TVxLayer* Walls = Doc->Layers()->Add(std::move(L));
  TTestBox* A = AddBox(0, 0, 1, 1);
  A->SetLayer(Walls);
  A->SetLineTypeScale(3);

  // The list of another layout in the same document is the target, so the layer pointer stays
  // valid for the copies.
  TVxLayout* Paper = Doc->Layouts()->GetItem(1);
  auto* Target = dynamic_cast<TVxEntities*>(Paper->GetEntities());
  ASSERT_NE(Target, nullptr);
  Target->Assign(List);
  ASSERT_EQ(Target->Count(), 1);
  auto* Copy = dynamic_cast<TTestBox*>(Target->GetItem(0));
  ASSERT_NE(Copy, nullptr);
  // Assign makes new entities: the copy is a different object owned by the target, while its layer
  // is the very same one.
  EXPECT_NE(Copy, A);
  EXPECT_EQ(Copy->Layer(), Walls);
  EXPECT_DOUBLE_EQ(Copy->LineTypeScale(), 3);
  EXPECT_EQ(Copy->Owner(), Target);
  EXPECT_EQ(Copy->GetDocument(), Doc.get());

  TVxEntities Empty;
  // An empty source does not empty the target; the copy made above stays.
  Target->Assign(&Empty);
  EXPECT_EQ(Target->Count(), 1);
}

TEST_F(EntityListTest, BinaryRoundTripByTypeID) {
  auto L = std::make_unique<TVxLayer>("Walls");
  TVxLayer* Walls = Doc->Layers()->Add(std::move(L));
  TTestBox* A = AddBox(0, 0, 1, 2);
  A->SetLayer(Walls);
  AddBox(5, 5, 6, 6);
  TMemoryStream S;
  List->SaveToStream(S);

  // Object record, count 2, then TypeID before each record.
  S.SetPosition(5);
  // The object record takes five bytes, a four-byte ID and a flag, so the count stands at byte 5
  // and the first TypeID at byte 9.
  EXPECT_EQ(StreamReadInteger(S), 2);
  EXPECT_EQ(StreamReadInteger(S), TestBoxTypeID);

  TVxLayout* Paper = Doc->Layouts()->GetItem(1);
  auto* Target = dynamic_cast<TVxEntities*>(Paper->GetEntities());
  S.SetPosition(0);
  Target->LoadFromStream(S);
  // The reader has to use up exactly what was written; a byte too many or too few would shift
  // whatever follows the list in a larger stream.
  EXPECT_EQ(S.Position(), S.Size());
  ASSERT_EQ(Target->Count(), 2);
  auto* B = static_cast<TTestBox*>(Target->GetItem(0));
  EXPECT_EQ(B->Layer(), Walls);
  EXPECT_EQ(B->Bounds().Y2, 2);
  EXPECT_EQ(B->Owner(), Target);
}

TEST_F(EntityListTest, BinaryLoadStopsAtAnUnknownTypeAndBoundsTheCount) {
  AddBox(0, 0, 1, 1);
  TMemoryStream S;
  List->SaveToStream(S);
  std::vector<uint8_t> B(S.Memory(), S.Memory() + S.Size());

  // Takes the bytes by value and reads them into a list of its own, so each damaged variant starts
  // afresh and a throw leaves the fixture's list untouched.
  auto Load = [](std::vector<uint8_t> Bytes) {
    TMemoryStream M;
    M.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    M.SetPosition(0);
    TVxEntities L;
    L.LoadFromStream(M);
  };
  std::vector<uint8_t> Unknown = B;
  // Integers are stored low byte first, so changing this one byte turns the small TypeID into 97,
  // for which no class is registered.
  Unknown[9] = 97;  // the TypeID of the first record
  try {
    Load(Unknown);
    FAIL() << "loaded an unknown entity type";
  } catch (const EVxError& E) {
    EXPECT_STREQ(E.what(), "Unknown entity type 97");
  }
  // The stream holds one entity. A count of -1 is senseless, 2 runs past the data, and the largest
  // int must end in EVxError too rather than in an attempt to allocate for it.
  for (int32_t Count : {-1, 2, 0x7FFFFFFF}) {
    std::vector<uint8_t> Bad = B;
    for (int I = 0; I < 4; ++I)
      Bad[5 + I] = static_cast<uint8_t>(static_cast<uint32_t>(Count) >> (8 * I));
    EXPECT_THROW(Load(Bad), EVxError) << Count;
  }
}

TEST_F(EntityListTest, XmlSkipsChildrenWithoutAUsableTypeID) {
  AddBox(0, 0, 1, 1);
  AddBox(2, 2, 3, 3);
  TVxXmlNode Node;
  List->SaveToXml(&Node, "Entities");
  ASSERT_EQ(Node.GetChildCount(), 2);
  EXPECT_EQ(Node.GetChild(0)->Name(), "TTestBox");

  // Children with a missing, negative, non-numeric or unknown TypeID go.
  const char* Bad[] = {nullptr, "-1", "abc", "97"};
  // The null entry stands for a child without the attribute at all.
  for (const char* T : Bad) {
    TVxXmlNode* C = Node.AddChild();
    C->SetName("Line");
    if (T) C->SetAttribute("TypeID", T);
  }
  // The usable child follows the bad ones, which shows that they are skipped and do not end the
  // loading. It becomes the third entity, after the two saved ones.
  TVxXmlNode* Good = Node.AddChild();
  List->GetItem(1)->SaveToXml(Good);

  TVxEntities Target;
  Target.LoadFromXml(&Node);
  ASSERT_EQ(Target.Count(), 3);
  EXPECT_EQ(static_cast<TTestBox*>(Target.GetItem(2))->Box.X1, 2);
}

TEST_F(EntityListTest, ProgressEveryFivePercentOfALayoutsList) {
  for (int I = 0; I < 100; ++I) AddBox(I, 0, I + 1, 1);
  std::vector<int32_t> Steps;
  Doc->OnProgress = [&](TVxObject*, int32_t P, int32_t Max, const std::string& M) {
    // Progress is a percentage whatever the length of the list. With 100 entities every fifth one
    // reports, from 0 to 95; with four, the entity at index 1 reports 1 * 100 / 4 = 25. The value
    // 100 is not expected.
    EXPECT_EQ(Max, 100);
    EXPECT_TRUE(M.empty());
    Steps.push_back(P);
  };
  TMemoryStream S;
  List->SaveToStream(S);
  std::vector<int32_t> Want;
  for (int I = 0; I < 100; I += 5) Want.push_back(I);
  EXPECT_EQ(Steps, Want);

  // Ten or fewer: every entity reports.
  Steps.clear();
  TVxLayout* Paper = Doc->Layouts()->GetItem(1);
  auto* Small = dynamic_cast<TVxEntities*>(Paper->GetEntities());
  for (int I = 0; I < 4; ++I) Small->Add(MakeBox(0, 0, 1, 1));
  TVxXmlNode Node;
  Small->SaveToXml(&Node);
  EXPECT_EQ(Steps, (std::vector<int32_t>{0, 25, 50, 75}));

  // A list that no layout owns reports nothing.
  Steps.clear();
  TTestBox *A, *B, *C;
  auto Loose = ListOfThree(A, B, C);
  Loose->SaveToStream(S);
  EXPECT_TRUE(Steps.empty());
}

TEST_F(EntityDocFixture, LayoutFeedsItsDisplayListAndDropsRemovedEntities) {
  TTestBox* A = AddBox(0, 0, 1, 1);
  TTestBox* B = AddBox(1, 1, 2, 2);
  TTestBox* C = AddBox(1, 1, 2, 2);
  EXPECT_EQ(Model->GetDisplayList(), (TVxDisplayList{A, B, C}));
  Model->SelectEntity(B);
  Model->SelectEntity(C);
  ASSERT_TRUE(B->IsSelected());
  Doc->BeginUndoGroup("erase");
  // B goes while it is selected: it must leave the display list and the selection together, and C
  // keeps its place in both.
  EXPECT_TRUE(List->Remove(B));
  Doc->EndUndoGroup();
  EXPECT_EQ(Model->GetDisplayList(), (TVxDisplayList{A, C}));
  EXPECT_EQ(Model->GetSelectedList(), TVxEntityArray{C});
  // Removed without undo (freed): out of the selection before it goes.
  EXPECT_TRUE(List->Remove(C));
  EXPECT_TRUE(Model->GetSelectedList().empty());
  // B may still be read because the undo group keeps it; C was removed outside a group and must
  // not be touched any more.
  EXPECT_FALSE(B->IsSelected()) << "still alive in the undo history";
}

// An erase of many entities in any order (the list's, its reverse, mixed,
// with a repeat and a stranger): the list, the display list and the
// selection lose exactly those, the places reported are the places at each
// one's removal, and undo and redo bring back the same lists in order.
TEST_F(EntityDocFixture, ErasingManyInAnyOrderKeepsListDisplayAndSelectionInStep) {
  constexpr int N = 40;
  TVxEntityArray Boxes;
  for (int I = 0; I < N; ++I) Boxes.push_back(AddBox(I, 0, I + 0.5, 0.5));
  const TVxDisplayList AllShown = Model->GetDisplayList();
  ASSERT_EQ(AllShown.size(), size_t{N});
  // Builds a request from places in Boxes; a negative place stands for a null entity.
  const auto Pick = [&](std::initializer_list<int> Places) {
    TVxEntityArray R;
    for (int P : Places) R.push_back(P < 0 ? nullptr : Boxes[static_cast<size_t>(P)]);
    return R;
  };
  TVxEntityArray EveryOther, Reversed, Mixed;
  for (int I = 0; I < N; I += 2) EveryOther.push_back(Boxes[static_cast<size_t>(I)]);
  Reversed.assign(EveryOther.rbegin(), EveryOther.rend());
  for (int I : {7, 3, 30, 31, 12, 0, 39, 21, 22, 5}) Mixed.push_back(Boxes[static_cast<size_t>(I)]);
  TTestBox Stranger;
  TVxEntityArray WithRepeat = EveryOther;
  // The stranger goes in at 3 and the null at 5, in the midst of the members, and an entity
  // already named comes again at the end. Each of the three has to report -1 without upsetting the
  // places of its neighbours.
  WithRepeat.insert(WithRepeat.begin() + 3, &Stranger);
  WithRepeat.push_back(EveryOther[4]);
  WithRepeat.insert(WithRepeat.begin() + 5, nullptr);
  const struct {
    const char* Name;
    TVxEntityArray Erase;
  } Cases[] = {{"all in list order", Boxes},
               {"every other in list order", EveryOther},
               {"every other reversed", Reversed},
               {"mixed", Mixed},
               {"with a stranger, a null and a repeat", WithRepeat},
               {"first and last reversed", Pick({N - 1, 0, -1})}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Model->SelectEntities(Boxes);
    // What each removal one after the other would report, and what stays.
    std::vector<TVxEntity*> Left(Boxes.begin(), Boxes.end());
    std::vector<int32_t> Want;
    // The plain reference: search, note the place, erase. Taking every other box in list order
    // gives 0, 1, 2 and so on, since box 2 has moved to place 1 once box 0 is gone and box 4 to
    // place 2.
    for (TVxEntity* E : C.Erase) {
      const auto It = std::find(Left.begin(), Left.end(), E);
      Want.push_back(E && It != Left.end() ? static_cast<int32_t>(It - Left.begin()) : -1);
      if (E && It != Left.end()) Left.erase(It);
    }
    const TVxDisplayList WantShown(Left.begin(), Left.end());
    Doc->BeginUndoGroup("erase");
    std::vector<int32_t> Indices;
    EXPECT_TRUE(List->RemoveEntities(C.Erase, Indices));
    Doc->EndUndoGroup();
    EXPECT_EQ(Indices, Want);
    EXPECT_EQ(List->Items(), TVxEntityArray(Left.begin(), Left.end()));
    EXPECT_EQ(Model->GetDisplayList(), WantShown);
    EXPECT_EQ(Model->GetSelectedList(), TVxEntityArray(Left.begin(), Left.end()));
    ASSERT_TRUE(Doc->Undo());
    EXPECT_EQ(List->Items(), Boxes);
    EXPECT_EQ(Model->GetDisplayList(), AllShown);
    ASSERT_TRUE(Doc->Redo());
    EXPECT_EQ(List->Items(), TVxEntityArray(Left.begin(), Left.end()));
    EXPECT_EQ(Model->GetDisplayList(), WantShown);
    // This last undo brings all boxes back, so that the next case starts from the full list.
    ASSERT_TRUE(Doc->Undo());
    EXPECT_EQ(Model->GetDisplayList(), AllShown);
    Model->ClearSelection();
  }
}

// A list long enough to be gone over in several parts: the shown entities,
// in list order, for a first view and for a second one of as many entities
// collected into the same list (whose places are then reused, not cleared).
TEST_F(EntityListTest, ShownEntitiesOfALongListAreCollectedInPartsInListOrder) {
  VxSetWorkerCount(3);
  std::vector<std::unique_ptr<TVxEntity>> Boxes;
  for (int I = 0; I < 100000; ++I) {
    auto B = CreateEntity<TTestBox>(Doc.get(), false);
    // A grid of 400 columns by 250 rows of half-unit boxes: number 401 lies in column 1 of row 1.
    B->Box = TRect2D{double(I % 400), double(I / 400), I % 400 + 0.5, I / 400 + 0.5};
    Boxes.push_back(std::move(B));
  }
  // Silent, so that the fixture's handler does not log an array of 100000 entities.
  List->SetSilentAdd(true);
  List->AddEntities(std::move(Boxes));
  List->SetSilentAdd(false);
  TVxDisplayList Out;
  // Each view covers all 250 rows and 100 columns, 0 to 99 and then 200 to 299, which makes 25000
  // boxes. The right side ends at .75, behind the last box wanted and short of the next column.
  for (const TRect2D R : {TRect2D{0, 0, 99.75, 300}, TRect2D{200, 0, 299.75, 300}}) {
    TVxDisplayList Want;
    // The reference goes over the list one by one, so it also fixes the order that the parts must
    // be joined in.
    for (int32_t I = 0; I < List->Count(); ++I)
      if (TVxEntity* E = List->GetItem(I); IsRectOverlapRect(E->GetBounds(), R) && E->IsVisible())
        Want.push_back(E);
    EXPECT_EQ(Want.size(), 25000u);
    CollectShownEntities(List, R, Out);
    EXPECT_EQ(Out, Want);
  }
  VxSetWorkerCount(0);
}

namespace {

// A box that runs without end, as a construction line.
class TEndlessBox : public TTestBox {
 public:
  using TTestBox::TTestBox;
  // The bounds are left to the base class, so this answer is what keeps the box out of the
  // extents.
  bool IsUnbounded() const override { return true; }
};

// A box whose bounds come out empty (the first corner beyond the second).
class TEmptyBox : public TTestBox {
 public:
  using TTestBox::TTestBox;
  // Hands the box on unsorted, so {50, 50, 40, 40} reaches SetBounds with its first corner beyond
  // the second.
  bool DoUpdate(IVxAxes*) override {
    SetBounds(Box);
    return true;
  }
};

}  // namespace

// The extents are the union of the bounds of the visible bounded entities:
// a hidden, endless or empty entity counts nowhere in the list, first,
// among or after the others, and wherever its bounds lie.
TEST_F(EntityListTest, ExtentsCountOnlyVisibleBoundedEntities) {
  enum TKind { kBox, kHidden, kHiddenLayer, kEndless, kEmpty };
  struct TItem {
    TKind Kind;
    TRect2D Bounds;
  };
  struct TCase {
    const char* Name;
    std::vector<TItem> Items;
    TRect2D Want;
  };
  auto* Hidden = Doc->Layers()->Add(std::make_unique<TVxLayer>("Hidden"));
  // Entities on this layer keep their own visible setting; the layer alone hides them.
  Hidden->SetVisible(false);
  const TRect2D Big{-100, -100, 100, 100}, Zero{0, 0, 0, 0};
  // With nothing to count the result is the zero rectangle, yet a real point at the origin counts
  // and pulls {1, 1, 2, 2} out to {0, 0, 2, 2}. In the last case flat boxes push one side each, to
  // -1, -2, 3 and 4, so a box without width or height still counts; the final one lies inside and
  // changes nothing.
  const TCase Cases[] = {
      {"none", {}, Zero},
      {"only left out", {{kHidden, Big}, {kEndless, Big}, {kHiddenLayer, Big}}, Zero},
      {"left out first", {{kHidden, Big}, {kBox, {1, 2, 3, 4}}}, {1, 2, 3, 4}},
      {"left out first, inside", {{kEndless, {1, 1, 2, 2}}, {kBox, {0, 0, 5, 5}}}, {0, 0, 5, 5}},
      {"left out beyond",
       {{kBox, {0, 0, 1, 1}}, {kHidden, Big}, {kEndless, Big}, {kHiddenLayer, Big}},
       {0, 0, 1, 1}},
      {"left out inside", {{kBox, {0, 0, 10, 10}}, {kHidden, {2, 2, 3, 3}}}, {0, 0, 10, 10}},
      {"a point at the origin first", {{kBox, Zero}, {kBox, {1, 1, 2, 2}}}, {0, 0, 2, 2}},
      {"empty bounds", {{kBox, {0, 0, 1, 1}}, {kEmpty, {50, 50, 40, 40}}}, {0, 0, 1, 1}},
      {"each side grows",
       {{kBox, {0, 0, 1, 1}},
        {kBox, {0.5, 0.5, 0.6, 0.6}},
        {kBox, {-1, 0, 0, 0}},
        {kBox, {0, -2, 0, 0}},
        {kBox, {0, 0, 3, 0}},
        {kBox, {0, 0, 0, 4}},
        {kBox, {-0.5, -0.5, 2, 2}}},
       {-1, -2, 3, 4}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case needs an empty list, as the extents would otherwise include the boxes of the case
    // before.
    List->Clear();
    for (const TItem& It : C.Items) {
      std::unique_ptr<TTestBox> Box =
          It.Kind == kEndless ? std::make_unique<TEndlessBox>(It.Bounds)
          : It.Kind == kEmpty ? std::make_unique<TEmptyBox>(It.Bounds)
                              : MakeBox(It.Bounds.X1, It.Bounds.Y1, It.Bounds.X2, It.Bounds.Y2);
      if (It.Kind == kHidden) Box->SetVisible(false);
      if (It.Kind == kHiddenLayer) Box->SetLayer(Hidden);
      List->Add(std::move(Box));
    }
    const TRect2D R = List->GetExtents();
    EXPECT_EQ(R.X1, C.Want.X1);
    EXPECT_EQ(R.Y1, C.Want.Y1);
    EXPECT_EQ(R.X2, C.Want.X2);
    EXPECT_EQ(R.Y2, C.Want.Y2);
  }
}
