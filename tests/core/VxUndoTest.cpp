#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <tuple>
#include <vector>

#include "VxCoreFixture.h"
#include "VxEntityPool.h"
#include "VxStreams.h"
#include "VxUndo.h"

namespace {

using VxUndo = TVxDocFixture;

TVxUndoObject* Record(TVxUndoGroup* G, int32_t I) {
  return static_cast<TVxUndoObject*>(G->Item(I));
}

TEST_F(VxUndo, NestedBracketsGiveOneGroupWithOneRecord) {
  TTestEntity* E = AddEntity();
  int Before = Undo->GetUndoCount();
  EXPECT_TRUE(Doc->BeginUndoGroup("outer"));
  EXPECT_FALSE(Doc->BeginUndoGroup("inner"));
  for (int W : {13, 18, 25}) E->SetLineWeight(W);
  EXPECT_FALSE(Doc->EndUndoGroup());  // the group stays open
  EXPECT_EQ(Undo->Depth(), 1);
  EXPECT_TRUE(Doc->EndUndoGroup());
  ASSERT_EQ(Undo->GetUndoCount(), Before + 1);
  TVxUndoGroup* G = Undo->UndoGroup(Before);
  EXPECT_EQ(G->Name(), "outer");
  ASSERT_EQ(G->ItemCount(), 1);
  EXPECT_EQ(Record(G, 0)->Kind(), ukProperty);

  EXPECT_TRUE(Doc->Undo());
  EXPECT_EQ(E->LineWeight(), -1);
  EXPECT_EQ(Model->SelectionCleared, 1);
  EXPECT_TRUE(Doc->Redo());
  EXPECT_EQ(E->LineWeight(), 25);
}

TEST_F(VxUndo, RecordKeysAreCaseSensitive) {
  TTestEntity* E = AddEntity();
  Undo->BeginGroup("g");
  Undo->RecordChange(E, "Color");
  Undo->RecordChange(E, "color");
  Undo->RecordChange(E, "Color");
  EXPECT_EQ(Undo->CurrentGroup()->ItemCount(), 2);
  Undo->EndGroup();
}

TEST_F(VxUndo, BracketRules) {
  int Changes = 0;
  Undo->OnChange = [&](TVxObject*) { ++Changes; };
  EXPECT_FALSE(Undo->EndGroup());
  EXPECT_EQ(Undo->Depth(), 0);
  // A bracket that records nothing leaves the lists and fires nothing.
  int Before = Undo->GetUndoCount();
  Undo->BeginGroup("empty");
  EXPECT_FALSE(Undo->EndGroup());
  EXPECT_EQ(Undo->GetUndoCount(), Before);
  EXPECT_EQ(Changes, 0);
  // Undo inside an open bracket is refused.
  TTestEntity* E = AddEntity();
  E->SetLineWeight(5);
  Doc->BeginUndoGroup("open");
  EXPECT_FALSE(Doc->Undo());
  EXPECT_EQ(E->LineWeight(), 5);
  Doc->EndUndoGroup();
  // The handler counts into this test's frame: it goes before the frame.
  Undo->OnChange = nullptr;
}

// Clear announces itself; the destructor does not, as whoever listens may
// already be gone when the manager goes.
TEST(VxUndoLifetime, DestructionFiresNoChange) {
  auto Changes = std::make_shared<int>(0);
  auto U = std::make_unique<TVxUndoRedo>();
  U->OnChange = [Changes](TVxObject*) { ++*Changes; };
  U->Clear();
  EXPECT_EQ(*Changes, 1);
  U.reset();
  EXPECT_EQ(*Changes, 1);
}

TEST_F(VxUndo, NewChangeAfterUndoDropsTheRedoList) {
  TTestEntity* E = AddEntity();
  E->SetLineWeight(5);
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(Undo->GetRedoCount(), 1);
  E->SetLineWeight(9);
  EXPECT_EQ(Undo->GetRedoCount(), 0);
  EXPECT_FALSE(Doc->Redo());
  EXPECT_EQ(E->LineWeight(), 9);
}

TEST_F(VxUndo, NothingIsRecordedWhileReplaying) {
  TTestEntity* E = AddEntity();
  E->SetLineWeight(5);
  bool Checked = false;
  E->OnChanged() = [&](TVxObject*, const std::string&) {
    if (!Undo->IsReplaying()) return;
    EXPECT_FALSE(Undo->BeginGroup("nested"));
    EXPECT_EQ(Undo->Depth(), 0);
    Checked = true;
  };
  ASSERT_TRUE(Doc->Undo());
  EXPECT_TRUE(Checked);
  EXPECT_EQ(Undo->GetUndoCount(), 0);
  EXPECT_EQ(Undo->GetRedoCount(), 1);
}

TEST_F(VxUndo, AdditionUndoneAndRedoneAtTheSameIndex) {
  for (int I = 0; I < 3; ++I) AddEntity();
  Doc->BeginUndoGroup("line");
  TTestEntity* E = AddEntity();
  Doc->EndUndoGroup();
  int Destroyed = TTestEntity::Destroyed;
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(Model->Entities->Count(), 3);
  EXPECT_EQ(TTestEntity::Destroyed, Destroyed);  // alive in the record
  ASSERT_TRUE(Doc->Redo());
  EXPECT_EQ(Model->Entities->IndexOf(E), 3);
  EXPECT_TRUE(Doc->IsObjectHeld(E));
}

TEST_F(VxUndo, RemovalUndoneReinsertsAtItsIndex) {
  std::vector<TTestEntity*> Es;
  for (int I = 0; I < 7; ++I) Es.push_back(AddEntity());
  TTestEntity* E = Es[5];
  int32_t ID = E->ID();
  Doc->BeginUndoGroup("erase");
  ASSERT_TRUE(Model->Entities->Remove(E));
  Doc->EndUndoGroup();
  EXPECT_EQ(Record(Undo->UndoGroup(0), 0)->Index(), 5);
  EXPECT_EQ(Doc->FindObject(ID), nullptr);
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(Model->Entities->IndexOf(E), 5);
  EXPECT_EQ(Doc->FindObject(E->ID()), E);
  ASSERT_TRUE(Doc->Redo());
  EXPECT_EQ(Model->Entities->IndexOf(E), -1);
  EXPECT_EQ(Model->Entities->Count(), 6);
}

// An erase of a million keeps a million removal records: a record holds
// the removed object and its place, and nothing a change record needs.
TEST_F(VxUndo, RemovalRecordsAreSmallAndPutBackTheListInOrder) {
  constexpr int N = 1000;
  std::vector<TTestEntity*> Es;
  for (int I = 0; I < N; ++I) Es.push_back(AddEntity());
  const size_t Before = TVxEntityPool::Entities().InUseBytes();
  Doc->BeginUndoGroup("erase");
  // Every other one, from the back, then the rest from the front.
  for (int I = N - 1; I >= 0; I -= 2) ASSERT_TRUE(Model->Entities->Remove(Es[I]));
  for (int I = 0; I < N; I += 2) ASSERT_TRUE(Model->Entities->Remove(Es[I]));
  Doc->EndUndoGroup();
  EXPECT_LE((TVxEntityPool::Entities().InUseBytes() - Before) / N, 64u);
  TVxUndoGroup* G = Undo->UndoGroup(Undo->GetUndoCount() - 1);
  ASSERT_EQ(G->ItemCount(), N);
  EXPECT_EQ(Record(G, 0)->Kind(), ukRemoved);
  EXPECT_EQ(Record(G, 0)->Index(), N - 1);
  EXPECT_EQ(Record(G, N - 1)->Index(), 0);
  EXPECT_TRUE(Record(G, 0)->PropName().empty());
  EXPECT_EQ(Model->Entities->Count(), 0);
  for (int Round = 0; Round < 2; ++Round) {
    ASSERT_TRUE(Doc->Undo());
    ASSERT_EQ(Model->Entities->Count(), N);
    for (int I = 0; I < N; ++I) ASSERT_EQ(Model->Entities->GetItem(I), Es[I]) << I;
    ASSERT_TRUE(Doc->Redo());
    EXPECT_EQ(Model->Entities->Count(), 0);
  }
}

TEST_F(VxUndo, StoredIndexMinusOneInsertsAtTheStart) {
  AddEntity();
  auto Group = std::make_unique<TVxUndoGroup>(Undo);
  auto Rec = std::make_unique<TVxUndoObject>(Group.get());
  std::unique_ptr<TVxObject> Obj = std::make_unique<TTestEntity>();
  TVxObject* Raw = Obj.get();
  Raw->SetOwner(Model->Entities.get());
  ASSERT_TRUE(Rec->SetRemoved(Obj, -1));
  EXPECT_TRUE(Rec->Apply());
  EXPECT_EQ(Model->Entities->IndexOf(Raw), 0);
  EXPECT_EQ(Rec->Kind(), ukAdded);
}

TEST_F(VxUndo, ActiveItemChangeIsRecordedAsAnIndex) {
  ASSERT_TRUE(Layers->SetActiveIndex(1));
  TVxUndoGroup* G = Undo->UndoGroup(Undo->GetUndoCount() - 1);
  ASSERT_EQ(G->ItemCount(), 1);
  EXPECT_EQ(Record(G, 0)->Kind(), ukActive);
  EXPECT_EQ(Record(G, 0)->Index(), 0);
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(Layers->GetActiveIndex(), 0);
  ASSERT_TRUE(Doc->Redo());
  EXPECT_EQ(Layers->GetActiveIndex(), 1);

  // Any letter case of the name makes an active-item record.
  Undo->BeginGroup("g");
  Undo->RecordChange(Layers, "aCtIvE");
  EXPECT_EQ(Record(Undo->CurrentGroup(), 0)->Kind(), ukActive);
  Undo->EndGroup();
}

TEST_F(VxUndo, RefusedRemovalLeavesTheAdditionRecordAlone) {
  // A layer added and made active in one step: undoing the addition meets
  // the active item, which the table refuses to remove.
  Doc->BeginUndoGroup("make");
  TTestItem* L = Layers->Add(std::make_unique<TTestItem>("L"));
  Layers->SetActiveItem(L);
  Doc->EndUndoGroup();
  TVxUndoGroup* G = Undo->UndoGroup(Undo->GetUndoCount() - 1);
  ASSERT_EQ(G->ItemCount(), 2);
  // Replaying only the addition record: the layer is still active.
  EXPECT_FALSE(Record(G, 0)->Apply());
  EXPECT_EQ(Record(G, 0)->Kind(), ukAdded);
  EXPECT_EQ(Record(G, 0)->RemovedObject(), nullptr);
  EXPECT_EQ(Layers->IndexOf(L), 2);
  // The whole group undoes in the right order and redoes again.
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(Layers->Count(), 2);
  EXPECT_EQ(Layers->GetActiveIndex(), 0);
  ASSERT_TRUE(Doc->Redo());
  EXPECT_EQ(Layers->Count(), 3);
  EXPECT_EQ(Layers->Active(), L);
}

TEST_F(VxUndo, RefusedInsertionKeepsTheObjectInTheRecord) {
  auto Group = std::make_unique<TVxUndoGroup>(Undo);
  auto Rec = std::make_unique<TVxUndoObject>(Group.get());
  // An object of a class the entity list does not take.
  std::unique_ptr<TVxObject> Obj = std::make_unique<TTestItem>("x");
  Obj->SetOwner(Model->Entities.get());
  ASSERT_TRUE(Rec->SetRemoved(Obj, 0));
  EXPECT_FALSE(Rec->Apply());
  EXPECT_EQ(Rec->Kind(), ukRemoved);
  EXPECT_NE(Rec->RemovedObject(), nullptr);
  EXPECT_EQ(Model->Entities->Count(), 0);
}

TEST_F(VxUndo, ClearResetsTheGroupDepth) {
  TTestEntity* E = AddEntity();
  Doc->BeginUndoGroup("cmd");
  Doc->BeginUndoGroup("nested");
  Undo->Clear();
  EXPECT_EQ(Undo->Depth(), 0);
  EXPECT_EQ(Undo->CurrentGroup(), nullptr);
  // Recording needs an open group: with none, nothing is recorded ...
  Undo->RecordChange(E, "LineWeight");
  EXPECT_EQ(Undo->CurrentGroup(), nullptr);
  // ... and the next change forms its own group again.
  E->SetLineWeight(7);
  EXPECT_EQ(Undo->GetUndoCount(), 1);
  EXPECT_TRUE(Doc->Undo());
  EXPECT_EQ(E->LineWeight(), -1);
}

TEST_F(VxUndo, RemovedObjectWithoutAnOpenGroupIsFreedAtOnce) {
  int Destroyed = TTestEntity::Destroyed;
  auto Obj = std::make_unique<TTestEntity>();
  Obj->SetOwner(Model->Entities.get());
  Undo->RecordRemoved(std::move(Obj), 0);
  EXPECT_EQ(TTestEntity::Destroyed, Destroyed + 1);
}

TEST_F(VxUndo, WholeObjectImageForAnEmptyPropertyName) {
  TTestEntity* E = AddEntity();
  E->Move(2.5);
  TVxUndoGroup* G = Undo->UndoGroup(Undo->GetUndoCount() - 1);
  ASSERT_EQ(G->ItemCount(), 1);
  const auto* Run = dynamic_cast<const TVxUndoImageRun*>(G->Item(0));
  ASSERT_NE(Run, nullptr);
  ASSERT_EQ(Run->Count(), 1u);
  EXPECT_EQ(Run->Record(0).ID, E->ID());
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(E->X(), 0);
  ASSERT_TRUE(Doc->Redo());
  EXPECT_EQ(E->X(), 2.5);
}

// A step that changes many objects whole (a move of a million) keeps for
// each one its ID and the place of its image, in one run of the group's:
// no record object per entity, and a record kept by a change of a named
// property between them starts a new run.
TEST_F(VxUndo, WholeObjectChangesOfAStepAreOneCompactRun) {
  constexpr int N = 5000;
  std::vector<TTestEntity*> Es;
  for (int I = 0; I < N; ++I) Es.push_back(AddEntity());
  Doc->BeginUndoGroup("move");
  for (int I = 0; I < N; ++I) Es[I]->Move(I + 0.5);
  Doc->EndUndoGroup();
  // One run holding 16 bytes a record, not a record object per entity.
  TVxUndoGroup* G = Undo->UndoGroup(Undo->GetUndoCount() - 1);
  ASSERT_EQ(G->ItemCount(), N);
  EXPECT_EQ(G->Item(0), G->Item(N - 1));
  const auto* Run = dynamic_cast<const TVxUndoImageRun*>(G->Item(0));
  ASSERT_NE(Run, nullptr);
  EXPECT_EQ(sizeof(TVxUndoImageRun::TRecord), 16u);
  for (int Round = 0; Round < 2; ++Round) {
    ASSERT_TRUE(Doc->Undo());
    for (int I = 0; I < N; ++I) ASSERT_EQ(Es[I]->X(), 0) << I;
    ASSERT_TRUE(Doc->Redo());
    for (int I = 0; I < N; ++I) ASSERT_EQ(Es[I]->X(), I + 0.5) << I;
  }

  // A named property between whole changes: run, record, run, in order.
  Doc->BeginUndoGroup("mixed");
  Es[0]->Move(1);
  Es[1]->Move(1);
  Es[0]->SetLineWeight(7);
  Es[0]->Move(1);  // recorded once already
  Es[2]->Move(1);
  Doc->EndUndoGroup();
  G = Undo->UndoGroup(Undo->GetUndoCount() - 1);
  ASSERT_EQ(G->ItemCount(), 4);
  EXPECT_EQ(G->Item(0), G->Item(1));
  EXPECT_EQ(Record(G, 2)->Kind(), ukProperty);
  EXPECT_NE(dynamic_cast<const TVxUndoImageRun*>(G->Item(3)), nullptr);
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(Es[0]->X(), 0.5);
  EXPECT_EQ(Es[0]->LineWeight(), -1);
  EXPECT_EQ(Es[2]->X(), 2.5);
  ASSERT_TRUE(Doc->Redo());
  EXPECT_EQ(Es[0]->X(), 2.5);
  EXPECT_EQ(Es[0]->LineWeight(), 7);
}

// An entity whose image holds Count values of its own.
class TBulkyEntity : public TTestEntity {
 public:
  TBulkyEntity(int32_t Count, double First) : FValues(static_cast<size_t>(Count)) {
    for (size_t I = 0; I < FValues.size(); ++I) FValues[I] = First + static_cast<double>(I % 977);
  }
  void Bump(double By) {
    if (!BeforeModify("")) return;
    for (double& V : FValues) V += By;
    AfterModify("");
  }
  const std::vector<double>& Values() const { return FValues; }
  void SaveToStream(TStream& Stream) const override {
    TTestEntity::SaveToStream(Stream);
    StreamWriteInteger(Stream, static_cast<int32_t>(FValues.size()));
    for (double V : FValues) StreamWriteDouble(Stream, V);
  }
  void LoadFromStream(TStream& Stream) override {
    TTestEntity::LoadFromStream(Stream);
    FValues.assign(static_cast<size_t>(StreamReadInteger(Stream)), 0.0);
    for (double& V : FValues) V = StreamReadDouble(Stream);
  }

 private:
  std::vector<double> FValues;
};

// A step's images are kept in packs of about a megabyte (an image larger
// than that in one of its own): a step over many packs undoes and redoes
// exactly, round after round, and keeps as many packs of the same size; a
// small step keeps one small pack.
TEST_F(VxUndo, ImagesOfAStepAreKeptInPacksThatReplaysKeep) {
  std::vector<TBulkyEntity*> Bulky;
  std::vector<TTestEntity*> Small;
  // 20 images of 160 KB, one of 1.6 MB, 2,000 of 17 bytes between them.
  for (int32_t I = 0; I < 21; ++I) {
    Bulky.push_back(static_cast<TBulkyEntity*>(
        Model->Entities->Add(std::make_unique<TBulkyEntity>(I == 10 ? 200000 : 20000, I))));
    for (int32_t K = 0; K < 100; ++K) Small.push_back(AddEntity());
  }
  const auto Values = [&] {
    std::vector<double> R;
    for (TBulkyEntity* B : Bulky) R.insert(R.end(), B->Values().begin(), B->Values().end());
    for (TTestEntity* E : Small) R.push_back(E->X());
    return R;
  };
  const std::vector<double> Before = Values();
  Doc->BeginUndoGroup("bump");
  for (size_t I = 0; I < Bulky.size(); ++I) {
    Bulky[I]->Bump(0.25);
    for (size_t K = 0; K < 100; ++K) Small[I * 100 + K]->Move(1.5);
  }
  Doc->EndUndoGroup();
  const std::vector<double> After = Values();
  ASSERT_NE(After, Before);
  const TVxUndoGroup* G = Undo->UndoGroup(Undo->GetUndoCount() - 1);
  ASSERT_EQ(G->ItemCount(), 21 + 2100);
  // 4.8 MB of images: at least five packs, compressed.
  const int32_t Packs = G->Images().PackCount();
  const int64_t Bytes = G->Images().Bytes();
  EXPECT_GE(Packs, 5);
  EXPECT_LT(Bytes, 4800000);
  for (int Round = 0; Round < 3; ++Round) {
    ASSERT_TRUE(Doc->Undo());
    EXPECT_TRUE(Values() == Before) << "undo, round " << Round;
    ASSERT_TRUE(Doc->Redo());
    EXPECT_TRUE(Values() == After) << "redo, round " << Round;
    G = Undo->UndoGroup(Undo->GetUndoCount() - 1);
    EXPECT_EQ(G->Images().PackCount(), Packs) << "round " << Round;
    EXPECT_LE(G->Images().Bytes(), Bytes + Bytes / 10) << "round " << Round;
  }
  Small[0]->Move(1);
  G = Undo->UndoGroup(Undo->GetUndoCount() - 1);
  EXPECT_EQ(G->Images().PackCount(), 1);
  EXPECT_LT(G->Images().Bytes(), 64);
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(Small[0]->X(), 1.5);
}

// An entity whose images run out of memory on demand: the Nth image
// written or read from now on raises std::bad_alloc (a read after the
// entity took the image in, so that it is left changed), and with Every
// every one after it too.
class TFailingEntity : public TTestEntity {
 public:
  static inline int Left = 0;
  static inline bool Every = false;
  static inline bool Fired = false;
  static void Arm(int N, bool All = false) {
    Left = N;
    Every = All;
    Fired = false;
  }
  static void Disarm() { Left = 0; }

  void SaveToStream(TStream& Stream) const override {
    Tick();
    TTestEntity::SaveToStream(Stream);
  }
  void LoadFromStream(TStream& Stream) override {
    TTestEntity::LoadFromStream(Stream);
    Tick();
  }

 private:
  static void Tick() {
    if (Left <= 0) return;
    if (--Left == 0) {
      Fired = true;
      if (Every) Left = 1;
      throw std::bad_alloc();
    }
  }
};

// Memory that runs out at any point of an undo or a redo: the replay puts
// back what it had applied, the step stays where it was and the error is
// told; the next undo and redo then give each state exactly.
TEST_F(VxUndo, AReplayThatRunsOutOfMemoryLeavesTheDrawingAndBothListsAsTheyWere) {
  std::vector<TFailingEntity*> Es;
  for (int I = 0; I < 6; ++I)
    Es.push_back(
        static_cast<TFailingEntity*>(Model->Entities->Add(std::make_unique<TFailingEntity>())));
  using TState = std::vector<std::tuple<const TVxObject*, double, int>>;
  const auto State = [&] {
    TState R;
    for (int32_t I = 0; I < Model->Entities->Count(); ++I) {
      const TTestEntity* E = Model->Entities->GetItem(I);
      R.emplace_back(E, E->X(), E->LineWeight());
    }
    return R;
  };
  Es[1]->Move(0.25);  // an earlier step
  const TState Before = State();
  // Whole-object changes, a property, an addition and a removal.
  Doc->BeginUndoGroup("edit");
  for (int I = 0; I < 3; ++I) Es[I]->Move(1 + I);
  Es[4]->SetLineWeight(9);
  auto* Added =
      static_cast<TFailingEntity*>(Model->Entities->Add(std::make_unique<TFailingEntity>()));
  Added->Move(3);
  ASSERT_TRUE(Model->Entities->Remove(Es[5]));
  for (int I = 3; I < 5; ++I) Es[I]->Move(10 + I);
  Doc->EndUndoGroup();
  const TState After = State();
  ASSERT_NE(After, Before);
  ASSERT_EQ(Undo->GetUndoCount(), 2);
  TVxUndoGroup* Step = Undo->UndoGroup(1);

  for (const bool Backward : {true, false}) {
    SCOPED_TRACE(Backward ? "undo" : "redo");
    const TState& Now = Backward ? After : Before;
    const int32_t Undos = Undo->GetUndoCount(), Redos = Undo->GetRedoCount();
    int Failures = 0;
    for (int N = 1;; ++N) {
      TFailingEntity::Arm(N);
      bool Raised = false;
      try {
        Backward ? Doc->Undo() : Doc->Redo();
      } catch (const std::bad_alloc&) {
        Raised = true;
      }
      const bool Fired = TFailingEntity::Fired;
      TFailingEntity::Disarm();
      if (!Fired) {
        // The whole replay ran: each image of the step once written and once
        // read, the earlier step untouched.
        EXPECT_FALSE(Raised);
        EXPECT_EQ(State(), Backward ? Before : After);
        break;
      }
      ++Failures;
      ASSERT_TRUE(Raised) << N;
      ASSERT_EQ(State(), Now) << N;
      ASSERT_EQ(Undo->GetUndoCount(), Undos) << N;
      ASSERT_EQ(Undo->GetRedoCount(), Redos) << N;
      if (Backward) ASSERT_EQ(Undo->UndoGroup(Undos - 1), Step) << N;
    }
    // Six whole-object images, each written once and read once.
    EXPECT_EQ(Failures, 12);
  }
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(State(), Before);
  ASSERT_TRUE(Doc->Redo());
  EXPECT_EQ(State(), After);

  // Memory that stays out: what was applied cannot be put back either.
  // No step is left that a later replay would take from a mixed drawing.
  TFailingEntity::Arm(4, true);
  EXPECT_THROW(Doc->Undo(), std::bad_alloc);
  TFailingEntity::Disarm();
  EXPECT_EQ(Undo->GetUndoCount(), 0);
  EXPECT_EQ(Undo->GetRedoCount(), 0);
  EXPECT_FALSE(Doc->Undo());
}

TEST_F(VxUndo, ReferencedTableItemIsPutBackByReference) {
  TTestEntity* E = AddEntity();
  TTestItem* Zero = Layers->GetItem(0);
  TTestItem* One = Layers->GetItem(1);
  E->SetLayer(Zero);
  E->SetLayer(One);
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(E->Layer(), Zero);
  // The layers themselves are untouched.
  EXPECT_EQ(One->Name(), "Layer1");
  EXPECT_EQ(Zero->Name(), "0");
  ASSERT_TRUE(Doc->Redo());
  EXPECT_EQ(E->Layer(), One);
}

TEST_F(VxUndo, OwnedValueObjectIsRestoredFromItsImage) {
  TTestEntity* E = AddEntity();
  TTestItem* OwnLineType = E->LineType();
  Doc->BeginUndoGroup("lt");
  Undo->RecordChange(E, "LineType");
  OwnLineType->SetWeight(3);  // the entity's own object, not registered
  Doc->EndUndoGroup();
  ASSERT_EQ(Record(Undo->UndoGroup(Undo->GetUndoCount() - 1), 0)->Kind(), ukProperty);
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(E->LineType(), OwnLineType);
  EXPECT_EQ(OwnLineType->Weight(), 0);
}

TEST_F(VxUndo, MissingObjectsAreSkipped) {
  TTestEntity* E = AddEntity();
  E->SetLineWeight(4);
  Doc->UnregisterObject(E);  // no longer found by its identifier
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(E->LineWeight(), 4);
}

}  // namespace
