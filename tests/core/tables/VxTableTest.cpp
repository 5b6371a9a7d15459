/*
 * Checks the tables of named items that a document owns: adding, removal, the active item, lookup
 * by name, copying, and stream and XML round trips. Most cases work on the fixture's Layers table,
 * which starts with "0" and "Layer1" and is registered with Doc, so additions start at index 2.
 * The load tests hand-write a stored table to reach empty and damaged input. The last two tests
 * change tables step by step and compare each name lookup with a plain search. Their steps build
 * on each other, so changing one shifts the positions and names that later steps rely on.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "../VxCoreFixture.h"
#include "VxBlocks.h"
#include "VxDimStyles.h"
#include "VxLayers.h"
#include "VxLineTypes.h"
#include "VxStrings.h"
#include "VxTextStyle.h"
#include "VxXml.h"

namespace {

// Names come back in table order, so comparing the result checks position as well as content.
std::vector<std::string> Names(const TTestTable& T) {
  std::vector<std::string> R;
  for (int32_t I = 0; I < T.Count(); ++I) R.push_back(T.GetItem(I)->Name());
  return R;
}

using VxTable = TVxDocFixture;

TEST_F(VxTable, FixedItemsActiveAndNameLookup) {
  EXPECT_EQ(Names(*Layers), (std::vector<std::string>{"0", "Layer1"}));
  EXPECT_EQ(Layers->Active(), Layers->Fixed(0));
  // The key is trimmed and its case ignored, so "  layer1 " and "LAYER1" both reach item 1. A
  // missing name gives -1, while a bad index gives a null item.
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
    // The comparison adds 1 only when both the sender and the item are right, so a call with wrong
    // arguments leaves Added at 0.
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
  // AddItem takes the pointer by reference and empties it only on success. An object of the wrong
  // class is refused, stays with the caller and fires no OnAdd.
  EXPECT_FALSE(Layers->AddItem(Foreign));
  EXPECT_NE(Foreign, nullptr);  // the caller keeps what was refused
  EXPECT_EQ(Added, 1);
}

TEST_F(VxTable, RemovalRules) {
  TTestItem* L2 = Layers->Add(std::make_unique<TTestItem>("L2"));
  EXPECT_FALSE(Layers->RemoveAt(0));  // fixed
  // The table holds "0", "Layer1" and "L2", so 2 is the last valid index.
  EXPECT_FALSE(Layers->RemoveAt(3));  // out of range
  ASSERT_TRUE(Layers->SetActiveItem(L2));
  EXPECT_FALSE(Layers->Remove(L2));  // active
  // L2 has to stop being active first, or the next refusal could come from that rule instead of
  // from the handler.
  ASSERT_TRUE(Layers->SetActiveIndex(0));

  // Clearing Allow vetoes the removal, and a vetoed item must keep both its position and its
  // registration.
  Layers->OnRemove = [](TVxObject*, TTestItem*, bool& Allow) { Allow = false; };
  EXPECT_FALSE(Layers->Remove(L2));
  EXPECT_EQ(Layers->IndexOf(L2), 2);
  EXPECT_TRUE(Doc->IsObjectHeld(L2));
  Layers->OnRemove = nullptr;

  // The identifier is read before the deletion, so the check afterwards needs only the number and
  // does not touch L2.
  int32_t ID = L2->ID();
  EXPECT_TRUE(Layers->DeleteItem(2));
  EXPECT_EQ(Layers->Count(), 2);
  EXPECT_EQ(Doc->FindObject(ID), nullptr);
}

TEST_F(VxTable, InsertItemCountsNegativeIndexesFromTheEnd) {
  for (const char* N : {"A", "B", "C"}) Layers->Add(std::make_unique<TTestItem>(N));
  ASSERT_EQ(Layers->Count(), 5);
  std::unique_ptr<TVxObject> X = std::make_unique<TTestItem>("X");
  // With five items -1 means 5 - 1 = 4, so X lands before the last item, "C", and not after it.
  EXPECT_TRUE(Layers->InsertItem(-1, X));
  EXPECT_EQ(X, nullptr);
  EXPECT_EQ(Layers->GetItem(4)->Name(), "X");
  std::unique_ptr<TVxObject> Y = std::make_unique<TTestItem>("Y");
  // An index past the end is cut back to the count: the table holds six items by now, so 99
  // becomes 6 and Y is appended.
  EXPECT_TRUE(Layers->InsertItem(99, Y));
  EXPECT_EQ(Layers->GetItem(6)->Name(), "Y");
  EXPECT_EQ(Layers->IndexOfItem(Layers->GetItem(6)), 6);
  EXPECT_TRUE(Layers->ContainsItem(Layers->GetItem(6)));
}

TEST_F(VxTable, ClearKeepsTheFixedItemsOrEmptiesTheTable) {
  Layers->Add(std::make_unique<TTestItem>("L2"));
  // Makes the item about to be cleared the active one, so Clear(false) has to move the active
  // position back to the fixed item.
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
  // False means that nothing changed: index 0 is active already and 7 is out of range. Neither may
  // fire an event.
  EXPECT_FALSE(Layers->SetActiveIndex(0));
  EXPECT_FALSE(Layers->SetActiveIndex(7));
  EXPECT_EQ(Selected + Changed, 0);
  EXPECT_TRUE(Layers->SetActiveIndex(1));
  EXPECT_EQ(Selected, 1);
  EXPECT_EQ(Changed, 1);
  EXPECT_EQ(Doc->Table(TVxDocPart::Layers)->ActiveObject(), Layers->GetItem(1));
}

TEST_F(VxTable, CopyFromRebuildsItemsAndActivePosition) {
  // This table has no document and brings its own "0" and "Layer1", so "Extra" sits at index 2.
  TTestTable Source;
  Source.Add(std::make_unique<TTestItem>("Extra"));
  Source.SetActiveIndex(2);
  Layers->Assign(&Source);
  EXPECT_EQ(Names(*Layers), (std::vector<std::string>{"0", "Layer1", "Extra"}));
  EXPECT_EQ(Layers->GetActiveIndex(), 2);
  // The fixed entry must point at the rebuilt item 0; a pointer kept from before the copy would
  // refer to a replaced item.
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
  // Loading must consume exactly what saving wrote, or data following the table in a longer stream
  // would be read from the wrong place.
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

  // The active position is now absent from the node. Back had item 1 active from the previous
  // load, so this also shows that the old position is not carried over.
  Node.SetAttributes("TypeID=\"114\"");
  Back.LoadFromXml(&Node);
  EXPECT_EQ(Back.Active(), Back.Fixed(0));
  // Index 9 is beyond the three items, and loading falls back to the fixed item instead of
  // failing.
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
  // The first two values form the object record; the count and the active position follow.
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
  // The counts are one negative, one small but more than the four bytes left can hold, and the
  // largest 32-bit value. Each must be refused by comparing it with the remaining bytes, before
  // any memory is reserved for it.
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

// What IndexOfName answers, worked out item by item: the last item whose
// name, trimmed and lower-cased, is the one asked for.
int32_t SearchedIndex(const TTestTable& T, const std::string& Name) {
  const std::string Key = vxtext::Lower(vxtext::Trim(Name));
  int32_t Found = -1;
  // The loop has no early exit, so a later match replaces an earlier one and the last duplicate
  // wins.
  for (int32_t I = 0; I < T.Count(); ++I)
    if (vxtext::Lower(vxtext::Trim(T.GetItem(I)->Name())) == Key) Found = I;
  return Found;
}

// Lookups in a long table ask no item for its name, and they find what a
// search item by item finds after every kind of change to the table and
// its items: adding, inserting, removing, renaming (directly, as the
// property inspector writes, by assigning and through undo and redo),
// copying, clearing, loading from a stream or XML and exchanging the items
// with another table.  Of duplicate names the last is found.
TEST_F(VxTable, NameLookupUsesAnIndexThatFollowsEveryChange) {
  for (int32_t I = 0; I < 3000; ++I)
    Layers->Add(std::make_unique<TTestItem>("L" + std::to_string(I)));
  Layers->Add(std::make_unique<TTestItem>(" l17 "));  // a second "L17"
  // Mixes padded, differently cased, empty and absent names. "X", "Y", "Copy" and "Back" are
  // missing at first and appear in later steps, so a stale miss would show up too.
  const std::vector<std::string> Asked{"L0", "l1500", " L2999", "L17", "l17 ", "Layer1", "0",
                                       "",   "none",  "X",      "Y",   "L4",   "Copy",   "Back"};
  const auto Check = [&](const TTestTable& T, const std::string& Step) {
    // The lookups are gathered and NameReads is checked before SearchedIndex runs, because that
    // search asks the items for their names.
    std::vector<int32_t> Found;
    TTestItem::NameReads = 0;
    for (const std::string& Name : Asked) Found.push_back(T.IndexOfName(Name));
    EXPECT_EQ(TTestItem::NameReads, 0) << Step;
    for (size_t K = 0; K < Asked.size(); ++K) {
      EXPECT_EQ(Found[K], SearchedIndex(T, Asked[K])) << Step << ": \"" << Asked[K] << '"';
      if (Found[K] >= 0) {
        EXPECT_EQ(T.IndexOf(T.GetItem(Found[K])), Found[K]) << Step;
      }
    }
  };
  Check(*Layers, "added");
  EXPECT_EQ(Layers->IndexOfName("L17"), 3002);

  std::unique_ptr<TVxObject> X = std::make_unique<TTestItem>("X");
  ASSERT_TRUE(Layers->InsertItem(5, X));
  Check(*Layers, "inserted");
  // The insertion moved " l17 " to 3003. Once it is gone, the lookup must fall back to the earlier
  // "L17", now at 20.
  ASSERT_TRUE(Layers->RemoveAt(Layers->IndexOfName("l17")));
  // Index 7 holds "L4", since X at 5 pushed it up by one. Its name is free until the former L2999
  // takes it below.
  ASSERT_TRUE(Layers->RemoveAt(7));
  Check(*Layers, "removed");

  Layers->GetItem(9)->SetName("Y");
  Layers->GetItemByName("L2999")->SetName("l4");
  Check(*Layers, "renamed");
  const std::string Copy = "Copy";
  ASSERT_TRUE(VxWriteProperty(Layers->GetItemByName("Y"), "Name",
                              QVariant(QMetaType::fromType<std::string>(), &Copy)));
  Check(*Layers, "renamed as the inspector writes");
  // Item 2 takes over the name of item 3, "L1", so "L0" can no longer be found.
  Layers->GetItem(2)->Assign(Layers->GetItem(3));
  Check(*Layers, "assigned");

  // Changes are recorded only while a group is open. The two groups are undone in reverse: the
  // first Undo brings L200 back, the second restores the name L100.
  ASSERT_TRUE(Doc->BeginUndoGroup("rename"));
  Layers->GetItemByName("L100")->SetName("Back");
  Doc->EndUndoGroup();
  ASSERT_TRUE(Doc->BeginUndoGroup("delete"));
  ASSERT_TRUE(Layers->RemoveAt(Layers->IndexOfName("L200")));
  Doc->EndUndoGroup();
  Check(*Layers, "changed");
  ASSERT_TRUE(Doc->Undo());
  ASSERT_TRUE(Doc->Undo());
  EXPECT_GE(Layers->IndexOfName("L200"), 0);
  EXPECT_EQ(Layers->IndexOfName("Back"), -1);
  Check(*Layers, "undone");
  ASSERT_TRUE(Doc->Redo());
  ASSERT_TRUE(Doc->Redo());
  EXPECT_EQ(Layers->IndexOfName("L200"), -1);
  Check(*Layers, "redone");

  TMemoryStream S;
  Layers->SaveToStream(S);
  TVxXmlNode Node;
  Layers->SaveToXml(&Node, "Layers");
  TTestTable Other;
  Other.Assign(Layers);
  Check(Other, "copied");
  Other.Clear(false);
  Check(Other, "cleared");
  S.SetPosition(0);
  Other.LoadFromStream(S);
  Check(Other, "loaded from a stream");
  // X already stands at index 5, so naming item 4 "X" must not change the answer: the last
  // position wins, not the latest rename.
  Other.GetItem(4)->SetName("X");
  Check(Other, "renamed after loading");
  Other.LoadFromXml(&Node);
  Check(Other, "loaded from XML");

  Other.GetItem(3)->SetName("Y");
  // The items change tables here, so the renames that follow must reach the index of the table an
  // item is in now, not the one it came from.
  Layers->SwapItems(Other);
  Check(*Layers, "exchanged");
  Check(Other, "exchanged, the other table");
  // "Y" must vanish from this table, while "Back" still answers 102, the position of the renamed
  // L100, because that is the later duplicate.
  Layers->GetItem(3)->SetName("Back");
  Other.GetItem(3)->SetName("Back");
  Check(*Layers, "renamed after the exchange");
  Check(Other, "renamed after the exchange, the other table");
  Layers->Clear(true);
  Check(*Layers, "emptied");
}

// The document's tables by name follow renames (as the property inspector
// writes them, undone and redone), removals and their undo, and items
// assigned over, each table with its own rule for duplicate names.
TEST(VxTableNames, DocumentTablesFollowRenamesRemovalsAndUndo) {
  struct TCase {
    const char* Kind;
    std::function<std::unique_ptr<TVxObject>(const std::string&)> Make;
    // The rule for duplicate names: true finds the last of them, false the first.
    bool LastToFirst;
  };
  const TCase Cases[] = {
      {"layer", [](const std::string& N) { return std::make_unique<TVxLayer>(N); }, true},
      {"line type",
       [](const std::string& N) {
         auto T = std::make_unique<TVxLineType>();
         T->SetName(N);
         return T;
       },
       true},
      {"text style", [](const std::string& N) { return std::make_unique<TVxTextStyle>(N); }, false},
      {"dimension style", [](const std::string& N) { return std::make_unique<TVxDimStyle>(N); },
       false},
      {"block",
       [](const std::string& N) {
         auto B = std::make_unique<TVxBlock>();
         B->SetName(N);
         return B;
       },
       false},
  };
  const std::string Asked[] = {"alpha", "BETA", "Gamma", "delta", "Epsilon"};
  for (const TCase& C : Cases) {
    TVxDocument Doc;
    TVxObject* Table = nullptr;
    std::function<int32_t(const std::string&)> Find;
    std::function<TVxObject*(int32_t)> Item;
    const std::string Kind = C.Kind;
    // The tables have different static types. Bind hides them behind Find and Item, which hold a
    // plain pointer into Doc and so are valid only within this pass of the loop.
    const auto Bind = [&](auto* T) {
      Table = T;
      Find = [T](const std::string& N) { return T->IndexOfName(N); };
      Item = [T](int32_t I) -> TVxObject* { return T->GetItem(I); };
    };
    if (Kind == "layer") Bind(Doc.Layers());
    if (Kind == "line type") Bind(Doc.LineTypes());
    if (Kind == "text style") Bind(Doc.TextStyles());
    if (Kind == "dimension style") Bind(Doc.DimStyles());
    if (Kind == "block") Bind(Doc.Blocks());
    ASSERT_NE(Table, nullptr) << Kind;
    auto* List = dynamic_cast<IVxItemList*>(Table);
    const auto NameAt = [&](int32_t I) {
      QVariant V;
      EXPECT_TRUE(VxReadProperty(Item(I), "Name", V));
      return vxtext::Lower(V.value<std::string>());
    };
    const auto Check = [&](const std::string& Step) {
      for (const std::string& N : Asked) {
        // Keeps the first match, or lets later ones replace it when LastToFirst is set. With
        // "Delta" added third and "delta" fifth, a layer table answers the fifth and a block table
        // the third.
        int32_t Searched = -1;
        for (int32_t I = 0; Item(I); ++I)
          if (NameAt(I) == vxtext::Lower(N) && (Searched < 0 || C.LastToFirst)) Searched = I;
        EXPECT_EQ(Find(N), Searched) << Kind << ", " << Step << ": " << N;
      }
    };
    const auto Rename = [&](const std::string& From, const std::string& To) {
      // The group makes the write undoable as one step; the Undo and Redo calls below depend on
      // it.
      ASSERT_TRUE(Doc.BeginUndoGroup("rename"));
      EXPECT_TRUE(VxWriteProperty(Item(Find(From)), "Name",
                                  QVariant(QMetaType::fromType<std::string>(), &To)));
      Doc.EndUndoGroup();
    };
    for (const char* N : {"Alpha", "Beta", "Delta", "Epsilon", "delta"}) {
      std::unique_ptr<TVxObject> Obj = C.Make(N);
      ASSERT_TRUE(List->AddItem(Obj)) << Kind;
    }
    Check("added");
    Rename("Alpha", "Gamma");
    EXPECT_EQ(Find("Alpha"), -1) << Kind;
    Check("renamed");
    Doc.Undo();
    Check("rename undone");
    Doc.Redo();
    Check("rename redone");
    ASSERT_TRUE(Doc.BeginUndoGroup("remove"));
    // Removing "Beta" moves the items after it down by one, so their indexed positions have to
    // follow, and move up again when the removal is undone.
    ASSERT_TRUE(List->RemoveItem(Item(Find("Beta")))) << Kind;
    Doc.EndUndoGroup();
    Check("removed");
    ASSERT_TRUE(Doc.Undo()) << Kind;
    EXPECT_GE(Find("Beta"), 0) << Kind;
    Check("removal undone");
    ASSERT_TRUE(Doc.Redo()) << Kind;
    Check("removal redone");
    // "Epsilon" takes the name "Delta" and makes a third duplicate between the other two.
    // "Epsilon" must then be missing, and "delta" still answers by each table's own rule.
    Item(Find("Epsilon"))->Assign(Item(Find("Delta")));
    Check("assigned");
  }
}

}  // namespace
