/*
 * Checks what an object owes to its document and what a document owes to its objects: identifiers
 * and registration, the binary and XML forms of the object's own attributes, the relay of changes
 * to an owner, and access to properties by name. These tests build their own documents on the
 * stack. The change protocol tests run on the shared fixture instead, where a setter first asks
 * the handlers, then stores the value, tells the handlers and leaves an undo step. The document's
 * state switches parts of this off, so each test that sets it returns it to idle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EntityClassScope.h"
#include "VxCoreFixture.h"
#include "VxXml.h"

namespace {

// An object outside a document has the identifier -1, while a document is its own document,
// registered in itself under 0. It refuses to be detached, so SetDocument returns false.
TEST(VxObject, FreshObjectAndDocumentIdentity) {
  TTestItem Free;
  EXPECT_EQ(Free.ID(), -1);
  EXPECT_EQ(Free.GetDocument(), nullptr);
  EXPECT_FALSE(Free.IsDocRegister());

  TVxDocument Doc;
  EXPECT_EQ(Doc.ID(), 0);
  EXPECT_EQ(Doc.GetDocument(), &Doc);
  EXPECT_TRUE(Doc.IsDocRegister());
  EXPECT_EQ(Doc.ClassName(), "Document");
  EXPECT_EQ(Doc.GetTypeID(), 0);
  EXPECT_FALSE(Doc.SetDocument(nullptr, false));
  EXPECT_EQ(Doc.FindObject(0), &Doc);
}

// SetDocument returns whether document or flag changed: repeating the same pair gives false. With
// the flag set the object takes the document's next identifier, 513 in a fresh one. The test still
// calls RegisterObject itself before it expects FindObject to find the item.
TEST(VxObject, SetDocumentGivesIdentifiersAndLeavesTheOldRegistry) {
  TVxDocument A, B;
  TTestItem Item;
  EXPECT_TRUE(Item.SetDocument(&A, true));
  EXPECT_EQ(Item.ID(), 513);
  EXPECT_FALSE(Item.SetDocument(&A, true));
  A.RegisterObject(&Item);
  EXPECT_EQ(A.FindObject(513), &Item);

  EXPECT_TRUE(Item.SetDocument(&B, true));
  EXPECT_EQ(A.FindObject(513), nullptr);
  EXPECT_EQ(Item.ID(), 513);  // B's first identifier
  EXPECT_EQ(Item.GetDocument(), &B);

  // Same document, but the flag goes from true to false, which counts as a change and takes the
  // identifier away.
  EXPECT_TRUE(Item.SetDocument(&B, false));
  EXPECT_EQ(Item.ID(), -1);
  EXPECT_TRUE(Item.SetDocument(nullptr, true));
  EXPECT_FALSE(Item.IsDocRegister());

  // While loading, the flag is accepted but no identifier is drawn from the document, so the item
  // stays at -1.
  B.SetState(TVxDocument::dsLoading);
  EXPECT_TRUE(Item.SetDocument(&B, true));
  EXPECT_EQ(Item.ID(), -1);
  B.SetState(TVxDocument::dsIdle);
}

TEST(VxObject, ObjectRecordInTheBinaryForm) {
  TVxDocument Doc;
  TTestItem Item;
  Item.SetDocument(&Doc, true);
  Item.SetID(600);
  TMemoryStream S;
  // The qualified call writes just the base part of the record, without what an override would
  // add: four bytes of identifier, lowest first (600 = 0x0258, so 58 02 00 00), then one byte for
  // the flag.
  Item.TVxObject::SaveToStream(S);
  ASSERT_EQ(S.Size(), 5);
  const uint8_t Expected[] = {0x58, 0x02, 0x00, 0x00, 0x01};
  EXPECT_EQ(std::vector<uint8_t>(S.Memory(), S.Memory() + 5),
            std::vector<uint8_t>(Expected, Expected + 5));

  TTestItem Back;
  // Starts unregistered, so that both the identifier and the flag checked below can only have come
  // from the stream.
  Back.SetDocument(&Doc, false);
  S.SetPosition(0);
  Back.TVxObject::LoadFromStream(S);
  EXPECT_EQ(Back.ID(), 600);
  EXPECT_TRUE(Back.IsDocRegister());
}

TEST(VxObject, XmlAttributesOfRegisteredAndUnregisteredObjects) {
  TVxDocument Doc;
  TTestItem Item;
  Item.SetDocument(&Doc, true);
  Item.SetID(600);
  TVxXmlNode Node;
  Item.TVxObject::SaveToXml(&Node, "Layer");
  EXPECT_EQ(Node.Name(), "Layer");
  EXPECT_EQ(Node.Attributes(), "TypeID=\"104\" IsDocRegister=\"True\" ID=\"600\"");

  TTestItem Free;
  TVxXmlNode FreeNode;
  Free.TVxObject::SaveToXml(&FreeNode, "Layer");
  EXPECT_EQ(FreeNode.Attributes(), "TypeID=\"104\"");

  // Without a name the element is named after the class without "TVx".
  TVxXmlNode OptionsNode;
  Doc.Options()->SaveToXml(&OptionsNode);
  EXPECT_EQ(OptionsNode.Name(), "Options");
  EXPECT_EQ(OptionsNode.GetAttribute("TypeID"), "123");
  EXPECT_EQ(OptionsNode.GetAttribute("IsDocRegister"), "True");
  EXPECT_TRUE(OptionsNode.HasAttribute("ID"));
  EXPECT_EQ(OptionsNode.GetChildCount(), 0);
}

TEST(VxObject, XmlReadingOfTheObjectAttributes) {
  TVxDocument Doc;
  // Each row gives the attributes read and the state expected. The flag is accepted as "True" or
  // "true"; any other text tried here counts as false, and then the ID is ignored. With the flag
  // set, a missing ID draws a new identifier, whereas an unreadable one such as "x7" gives -1.
  struct TCase {
    const char* Attributes;
    bool Register;
    int32_t ID;  // -2: the document's next identifier
  } Cases[] = {
      {"TypeID=\"104\" IsDocRegister=\"True\" ID=\"700\"", true, 700},
      {"TypeID=\"104\" IsDocRegister=\"true\"", true, -2},
      {"IsDocRegister=\"True\" ID=\"x7\"", true, -1},
      {"IsDocRegister=\"maybe\" ID=\"700\"", false, -1},
      {"IsDocRegister=\"False\" ID=\"700\"", false, -1},
  };
  for (const auto& C : Cases) {
    TTestItem Item;
    Item.SetDocument(&Doc, false);
    TVxXmlNode Node;
    Node.SetAttributes(C.Attributes);
    // Taken before the read, because reading the row without an ID advances the seed: the item
    // must get Seed + 1.
    int32_t Seed = Doc.IDSeed();
    Item.TVxObject::LoadFromXml(&Node);
    EXPECT_EQ(Item.IsDocRegister(), C.Register) << C.Attributes;
    EXPECT_EQ(Item.ID(), C.ID == -2 ? Seed + 1 : C.ID) << C.Attributes;
  }
  // An element without "IsDocRegister" leaves flag and identifier alone.
  TTestItem Item;
  Item.SetDocument(&Doc, true);
  int32_t ID = Item.ID();
  TVxXmlNode Node;
  Node.SetAttributes("TypeID=\"104\" ID=\"5\"");
  Item.TVxObject::LoadFromXml(&Node);
  EXPECT_TRUE(Item.IsDocRegister());
  EXPECT_EQ(Item.ID(), ID);
}

TEST(VxObject, AssignCopiesAndFiresOnAssigned) {
  TTestItem A("A"), B("B");
  A.SetStatus(3);
  int Fired = 0;
  // Counts a call only if the sender is the object assigned to, not the source.
  B.OnAssigned() = [&](TVxObject* Sender) { Fired += Sender == &B; };
  B.Assign(&A);
  EXPECT_EQ(B.Name(), "A");
  EXPECT_EQ(B.Status(), 3u);
  EXPECT_EQ(Fired, 1);
}

namespace {

// An owner that logs what its parts relay and refuses while Refuse is set.
class TRelayOwner : public TTestItem {
 public:
  // The part's own handlers write here too, so one list shows the order across both objects.
  std::vector<std::string> Log;
  bool Refuse = false;

 protected:
  bool PartChanging(TVxObject*, const std::string& Name) override {
    Log.push_back("owner changing " + Name);
    return !Refuse;
  }
  void PartChanged(TVxObject*, const std::string& Name) override {
    Log.push_back("owner changed " + Name);
  }
};

}  // namespace

// A part's changes reach its owner after the part's own handlers, the
// owner may refuse them, and nothing is relayed once the relay is off.
TEST(VxObject, PartRelaysItsChangesToItsOwner) {
  // The owner is declared before the part, so it is destroyed after it and outlives the pointer
  // and the handlers that refer to it.
  TRelayOwner Owner;
  TTestItem Part("a");
  Part.SetOwner(&Owner);
  Part.SetRelayToOwner(true);
  Part.OnChanging() = [&](TVxObject*, const std::string& N, bool&) {
    Owner.Log.push_back("own changing " + N);
  };
  Part.OnChanged() = [&](TVxObject*, const std::string& N) {
    Owner.Log.push_back("own changed " + N);
  };
  Part.SetName("b");
  EXPECT_EQ(Owner.Log, (std::vector<std::string>{"own changing Name", "owner changing Name",
                                                 "own changed Name", "owner changed Name"}));
  Owner.Log.clear();
  Owner.Refuse = true;
  // The refusal comes before the value is stored: the weight stays 0 and neither "changed" entry
  // follows.
  Part.SetWeight(4);
  EXPECT_EQ(Part.Weight(), 0);
  EXPECT_EQ(Owner.Log, (std::vector<std::string>{"own changing Weight", "owner changing Weight"}));
  Owner.Log.clear();
  Part.SetRelayToOwner(false);
  Part.SetWeight(4);
  EXPECT_EQ(Part.Weight(), 4);
  EXPECT_EQ(Owner.Log, (std::vector<std::string>{"own changing Weight", "own changed Weight"}));
}

TEST(VxObject, PublishedPropertiesThroughTheMetaObject) {
  TTestEntity E;
  TTestItem L("L");
  QVariant V;
  ASSERT_TRUE(VxReadProperty(&E, "LineWeight", V));
  EXPECT_EQ(V.toInt(), -1);
  EXPECT_TRUE(VxWriteProperty(&E, "LineWeight", QVariant(25)));
  EXPECT_EQ(E.LineWeight(), 25);
  EXPECT_FALSE(VxWriteProperty(&E, "NoSuch", QVariant(1)));

  E.SetLayer(&L);
  EXPECT_EQ(VxGetObjectProperty(&E, "Layer"), &L);
  // An existing property that holds no object gives null, just as an object property with nothing
  // set would.
  EXPECT_EQ(VxGetObjectProperty(&E, "LineWeight"), nullptr);
  QMetaProperty Prop = VxFindProperty(&E, "Layer");
  EXPECT_TRUE(VxIsObjectProperty(Prop));
  // A null object still has to be wrapped for the property's type; writing it clears the layer.
  EXPECT_TRUE(Prop.writeOnGadget(&E, VxObjectToVariant(Prop, nullptr)));
  EXPECT_EQ(E.Layer(), nullptr);

  ASSERT_TRUE(VxReadProperty(&L, "Name", V));
  EXPECT_EQ(VxVariantToString(V), "L");
}

TEST(VxObject, EntityClassRegistryByTypeID) {
  EXPECT_EQ(GetEntityClassByTypeID(77), nullptr);
  // The class is registered through this scope object, after the lookup above has shown that 77
  // was free.
  TEntityClassScope Classes;
  Classes.Register(77, "TTestEntity", [] { return std::make_unique<TTestEntity>(); });
  const TVxObjectClass* Cls = GetEntityClassByTypeID(77);
  ASSERT_NE(Cls, nullptr);
  EXPECT_EQ(Cls->Name, "TTestEntity");
  TVxDocument Doc;
  std::unique_ptr<TVxObject> Obj = CreateEntityByTypeID(77, &Doc, true);
  ASSERT_NE(Obj, nullptr);
  EXPECT_EQ(Obj->GetDocument(), &Doc);
  EXPECT_EQ(Obj->ID(), 513);
  // An unknown type number gives null rather than an exception.
  EXPECT_EQ(CreateEntityByTypeID(78, &Doc, true), nullptr);
}

// ---------------------------------------------------------------------------
// Change protocol

using VxChangeProtocol = TVxDocFixture;

TEST_F(VxChangeProtocol, SameValueFiresAndRecordsNothing) {
  TTestEntity* E = AddEntity();
  int Before = Undo->GetUndoCount();
  int Changed = 0;
  E->OnChanged() = [&](TVxObject*, const std::string&) { ++Changed; };
  E->SetLineWeight(E->LineWeight());
  EXPECT_EQ(Changed, 0);
  EXPECT_EQ(Undo->GetUndoCount(), Before);
}

// Each of the two setters opens and closes a group itself, hence two steps and a depth of 0 at the
// end.
TEST_F(VxChangeProtocol, ChangeOutsideAnyGroupIsAStepOfItsOwn) {
  TTestEntity* E = AddEntity();
  std::vector<std::string> After;
  Doc->OnAfterObjectModify = [&](TVxObject*, TVxObject*, const std::string& P) {
    After.push_back(P);
  };
  int Before = Undo->GetUndoCount();
  E->SetLineWeight(30);
  E->SetLineWeight(40);
  EXPECT_EQ(Undo->GetUndoCount(), Before + 2);
  EXPECT_EQ(After, (std::vector<std::string>{"LineWeight", "LineWeight"}));
  EXPECT_EQ(Undo->Depth(), 0);
}

TEST_F(VxChangeProtocol, VetoKeepsTheValueAndTheUndoCount) {
  TTestEntity* E = AddEntity();
  int Before = Undo->GetUndoCount();
  // A refusal by the object's own event ...
  E->OnChanging() = [](TVxObject*, const std::string&, bool& Allow) { Allow = false; };
  E->SetLineWeight(50);
  EXPECT_EQ(E->LineWeight(), -1);
  // The object's own handler is removed first, so that the second refusal can only come from the
  // document.
  E->OnChanging() = nullptr;
  // ... and by the document's event.
  int After = 0;
  Doc->OnBeforeObjectModify = [](TVxObject*, TVxObject*, const std::string&, bool& Allow) {
    Allow = false;
  };
  Doc->OnAfterObjectModify = [&](TVxObject*, TVxObject*, const std::string&) { ++After; };
  E->SetLineWeight(50);
  EXPECT_EQ(E->LineWeight(), -1);
  EXPECT_EQ(After, 0);
  EXPECT_EQ(Undo->GetUndoCount(), Before);
  // A refused change must not leave its bracket open, or later changes would be gathered into a
  // group nobody closes.
  EXPECT_EQ(Undo->Depth(), 0);
  EXPECT_EQ(Undo->CurrentGroup(), nullptr);
}

// Here not even the object's own OnChanged fires, unlike for an unregistered object, whose value
// does change.
TEST_F(VxChangeProtocol, ClearingStateRefusesEveryChangeSilently) {
  TTestEntity* E = AddEntity();
  int Changed = 0;
  E->OnChanged() = [&](TVxObject*, const std::string&) { ++Changed; };
  Doc->SetState(TVxDocument::dsClearing);
  E->SetLineWeight(70);
  EXPECT_FALSE(E->BeforeModify("LineWeight"));
  Doc->SetState(TVxDocument::dsIdle);
  EXPECT_EQ(E->LineWeight(), -1);
  EXPECT_EQ(Changed, 0);
}

// Without registration the object's own event still fires, but the document's event and the undo
// list are left out.
TEST_F(VxChangeProtocol, UnregisteredObjectsChangeSilently) {
  TTestEntity Preview;
  Preview.SetDocument(Doc.get(), false);
  int Changed = 0, After = 0;
  Preview.OnChanged() = [&](TVxObject*, const std::string&) { ++Changed; };
  Doc->OnAfterObjectModify = [&](TVxObject*, TVxObject*, const std::string&) { ++After; };
  int Before = Undo->GetUndoCount();
  Preview.SetLineWeight(9);
  EXPECT_EQ(Changed, 1);
  EXPECT_EQ(After, 0);
  EXPECT_EQ(Undo->GetUndoCount(), Before);
}

TEST_F(VxChangeProtocol, RemovalKeptByUndoInsideAGroupFreedWhileLoading) {
  TTestEntity* E = AddEntity();
  // The counter is static and shared by all tests, so only its difference from this value means
  // anything.
  int Destroyed = TTestEntity::Destroyed;
  Doc->BeginUndoGroup("erase");
  EXPECT_TRUE(Model->Entities->Remove(E));
  EXPECT_EQ(TTestEntity::Destroyed, Destroyed);  // kept by the record
  Doc->EndUndoGroup();

  // The first entity is still held by its undo record, so the single destruction counted below is
  // this one's. While loading no record takes the removed object over, and F must not be used
  // after Remove.
  TTestEntity* F = AddEntity();
  Doc->SetState(TVxDocument::dsLoading);
  EXPECT_TRUE(Model->Entities->Remove(F));
  Doc->SetState(TVxDocument::dsIdle);
  EXPECT_EQ(TTestEntity::Destroyed, Destroyed + 1);
}

}  // namespace
