#include <gtest/gtest.h>

#include <sstream>

#include "../VxCoreFixture.h"
#include "VxXml.h"

namespace {

std::vector<std::string> Names(const TTestTable& T) {
  std::vector<std::string> R;
  for (int32_t I = 0; I < T.Count(); ++I) R.push_back(T.GetItem(I)->Name());
  return R;
}

using VxTable = TVxDocFixture;

TEST_F(VxTable, FixedItemsActiveAndNameLookup) {
  EXPECT_EQ(Names(*Layers), (std::vector<std::string>{"0", "Layer1"}));
  EXPECT_EQ(Layers->Active(), Layers->Fixed(0));
  EXPECT_EQ(Layers->IndexOfName("  layer1 "), 1);
  EXPECT_EQ(Layers->GetItemByName("LAYER1"), Layers->GetItem(1));
  EXPECT_EQ(Layers->IndexOfName("none"), -1);
  EXPECT_EQ(Layers->GetItem(2), nullptr);
  EXPECT_EQ(Layers->GetItem(-1), nullptr);
  // Items of a registered table are registered.
  EXPECT_TRUE(Doc->IsObjectHeld(Layers->GetItem(1)));
}

TEST_F(VxTable, AddRegistersRecordsAndFires) {
  int Added = 0;
  Layers->OnAdd = [&](TVxObject* Sender, TTestItem* Item) {
    Added += Sender == Layers && Item->Name() == "L2";
  };
  int Before = Undo->GetUndoCount();
  TTestItem* L2 = Layers->Add(std::make_unique<TTestItem>("L2"));
  ASSERT_NE(L2, nullptr);
  EXPECT_EQ(Added, 1);
  EXPECT_EQ(L2->Owner(), Layers);
  EXPECT_TRUE(Doc->IsObjectHeld(L2));
  EXPECT_EQ(Undo->GetUndoCount(), Before);  // no group open: nothing recorded
  EXPECT_EQ(Layers->Add(nullptr), nullptr);
  std::unique_ptr<TVxObject> Foreign = std::make_unique<TTestEntity>();
  EXPECT_FALSE(Layers->AddItem(Foreign));
  EXPECT_NE(Foreign, nullptr);  // the caller keeps what was refused
  EXPECT_EQ(Added, 1);
}

TEST_F(VxTable, RemovalRules) {
  TTestItem* L2 = Layers->Add(std::make_unique<TTestItem>("L2"));
  EXPECT_FALSE(Layers->RemoveAt(0));  // fixed
  EXPECT_FALSE(Layers->RemoveAt(3));  // out of range
  ASSERT_TRUE(Layers->SetActiveItem(L2));
  EXPECT_FALSE(Layers->Remove(L2));  // active
  ASSERT_TRUE(Layers->SetActiveIndex(0));

  Layers->OnRemove = [](TVxObject*, TTestItem*, bool& Allow) { Allow = false; };
  EXPECT_FALSE(Layers->Remove(L2));
  EXPECT_EQ(Layers->IndexOf(L2), 2);
  EXPECT_TRUE(Doc->IsObjectHeld(L2));
  Layers->OnRemove = nullptr;

  int32_t ID = L2->ID();
  EXPECT_TRUE(Layers->DeleteItem(2));
  EXPECT_EQ(Layers->Count(), 2);
  EXPECT_EQ(Doc->FindObject(ID), nullptr);
}

TEST_F(VxTable, InsertItemCountsNegativeIndexesFromTheEnd) {
  for (const char* N : {"A", "B", "C"}) Layers->Add(std::make_unique<TTestItem>(N));
  ASSERT_EQ(Layers->Count(), 5);
  std::unique_ptr<TVxObject> X = std::make_unique<TTestItem>("X");
  EXPECT_TRUE(Layers->InsertItem(-1, X));
  EXPECT_EQ(X, nullptr);
  EXPECT_EQ(Layers->GetItem(4)->Name(), "X");
  std::unique_ptr<TVxObject> Y = std::make_unique<TTestItem>("Y");
  EXPECT_TRUE(Layers->InsertItem(99, Y));
  EXPECT_EQ(Layers->GetItem(6)->Name(), "Y");
  EXPECT_EQ(Layers->IndexOfItem(Layers->GetItem(6)), 6);
  EXPECT_TRUE(Layers->ContainsItem(Layers->GetItem(6)));
}

TEST_F(VxTable, ClearKeepsTheFixedItemsOrEmptiesTheTable) {
  Layers->Add(std::make_unique<TTestItem>("L2"));
  Layers->SetActiveIndex(2);
  Layers->Clear(false);
  EXPECT_EQ(Names(*Layers), (std::vector<std::string>{"0"}));
  EXPECT_EQ(Layers->Active(), Layers->Fixed(0));
  Layers->Clear(true);
  EXPECT_EQ(Layers->Count(), 0);
  EXPECT_EQ(Layers->Active(), nullptr);
  EXPECT_EQ(Layers->Fixed(0), nullptr);
}

TEST_F(VxTable, SettingTheActiveItemAgainDoesNothing) {
  int Selected = 0, Changed = 0;
  Layers->OnSelect = [&](TVxObject*, TTestItem*) { ++Selected; };
  Layers->OnChanged() = [&](TVxObject*, const std::string&) { ++Changed; };
  EXPECT_FALSE(Layers->SetActiveIndex(0));
  EXPECT_FALSE(Layers->SetActiveIndex(7));
  EXPECT_EQ(Selected + Changed, 0);
  EXPECT_TRUE(Layers->SetActiveIndex(1));
  EXPECT_EQ(Selected, 1);
  EXPECT_EQ(Changed, 1);
  EXPECT_EQ(Doc->Table(TVxDocPart::Layers)->ActiveObject(), Layers->GetItem(1));
}

TEST_F(VxTable, CopyFromRebuildsItemsAndActivePosition) {
  TTestTable Source;
  Source.Add(std::make_unique<TTestItem>("Extra"));
  Source.SetActiveIndex(2);
  Layers->Assign(&Source);
  EXPECT_EQ(Names(*Layers), (std::vector<std::string>{"0", "Layer1", "Extra"}));
  EXPECT_EQ(Layers->GetActiveIndex(), 2);
  EXPECT_EQ(Layers->Fixed(0), Layers->GetItem(0));
  EXPECT_TRUE(Doc->IsObjectHeld(Layers->GetItem(2)));
}

TEST_F(VxTable, BinaryRoundTripKeepsOrderAndActivePosition) {
  Layers->Add(std::make_unique<TTestItem>("L2"));
  Layers->SetActiveIndex(2);
  TMemoryStream S;
  Layers->SaveToStream(S);

  TTestTable Back;
  Back.SetDocument(Doc.get(), true);
  S.SetPosition(0);
  Back.LoadFromStream(S);
  EXPECT_EQ(Names(Back), (std::vector<std::string>{"0", "Layer1", "L2"}));
  EXPECT_EQ(Back.GetActiveIndex(), 2);
  EXPECT_EQ(Back.Fixed(0), Back.GetItem(0));
  EXPECT_EQ(S.Remaining(), 0);
}

TEST_F(VxTable, XmlRoundTripAndMissingActiveIndex) {
  Layers->Add(std::make_unique<TTestItem>("L2"));
  Layers->SetActiveIndex(1);
  TVxXmlNode Node;
  Layers->SaveToXml(&Node, "Layers");
  ASSERT_EQ(Node.GetChildCount(), 3);
  EXPECT_EQ(Node.GetChild(0)->Name(), "TTestItem");
  EXPECT_EQ(Node.GetAttribute("ActiveIndex"), "1");
  EXPECT_EQ(Node.GetAttribute("TypeID"), "114");

  TTestTable Back;
  Back.LoadFromXml(&Node);
  EXPECT_EQ(Names(Back), (std::vector<std::string>{"0", "Layer1", "L2"}));
  EXPECT_EQ(Back.GetActiveIndex(), 1);

  Node.SetAttributes("TypeID=\"114\"");
  Back.LoadFromXml(&Node);
  EXPECT_EQ(Back.Active(), Back.Fixed(0));
  Node.SetAttribute("ActiveIndex", "9");
  Back.LoadFromXml(&Node);
  EXPECT_EQ(Back.Active(), Back.Fixed(0));
}

TEST_F(VxTable, DestroyedTableLeavesNoRegistryEntries) {
  auto T = std::make_unique<TTestTable>();
  T->SetDocument(Doc.get(), true);
  int32_t ID = T->GetItem(1)->ID();
  EXPECT_NE(Doc->FindObject(ID), nullptr);
  T.reset();
  EXPECT_EQ(Doc->FindObject(ID), nullptr);
}

TEST(VxTableLoad, EmptyStoredTableGetsItsFixedItemsBack) {
  // Binary: object record, count 0, active position -1.
  TMemoryStream S;
  StreamWriteInteger(S, -1);
  StreamWriteBoolean(S, false);
  StreamWriteInteger(S, 0);
  StreamWriteInteger(S, -1);
  TTestTable T;
  S.SetPosition(0);
  T.LoadFromStream(S);
  EXPECT_EQ(Names(T), (std::vector<std::string>{"0", "Layer1"}));
  ASSERT_NE(T.Active(), nullptr);
  EXPECT_EQ(T.Active(), T.Fixed(0));

  TVxXmlNode Node;
  Node.SetAttributes("TypeID=\"114\" ActiveIndex=\"-1\"");
  T.LoadFromXml(&Node);
  EXPECT_EQ(T.Count(), 2);
  ASSERT_NE(T.Active(), nullptr);
}

TEST(VxTableLoad, CountBeyondTheBytesLeftIsRefusedBeforeAllocating) {
  for (int32_t Count : {-1, 3, 0x7fffffff}) {
    TMemoryStream S;
    StreamWriteInteger(S, -1);
    StreamWriteBoolean(S, false);
    StreamWriteInteger(S, Count);
    StreamWriteInteger(S, 0);  // four bytes: not even one item record
    TTestTable T;
    S.SetPosition(0);
    EXPECT_THROW(T.LoadFromStream(S), EVxError) << Count;
    // The table is usable afterwards.
    EXPECT_EQ(T.Count(), 2);
    EXPECT_EQ(T.Active(), T.Fixed(0));
  }
}

}  // namespace
