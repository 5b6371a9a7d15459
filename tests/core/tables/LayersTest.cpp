/*
 * These tests cover a single layer, the layer table, and the way a document follows its active
 * layer. A layer owns its colour and line type and copies values into them, so the first tests
 * check that these objects stay in place and by layer while their content changes. The table
 * tests, run with a document from the fixture, fix the rules for locked, active and standard
 * layers and the saved forms. The last test checks that activating a layer updates the document's
 * ByLayer entries before its event fires.
 */
#include <gtest/gtest.h>

#include "../VxCoreFixture.h"
#include "VxLayers.h"
#include "VxLineWeights.h"
#include "VxPointStyle.h"
#include "VxUnits.h"
#include "VxXml.h"

namespace {

// Saving leaves the position at the end, so the stream is rewound before it is read. Afterwards
// the position is at the end again.
std::vector<uint8_t> Bytes(TMemoryStream& S) {
  std::vector<uint8_t> B(static_cast<size_t>(S.Size()));
  S.SetPosition(0);
  S.ReadBuffer(B.data(), S.Size());
  return B;
}

TEST(VxLayer, NewLayerAndItsOwnColourAndLineType) {
  TVxLayer L("A");
  EXPECT_TRUE(L.Visible());
  EXPECT_FALSE(L.Freeze());
  EXPECT_FALSE(L.Lock());
  EXPECT_TRUE(L.Plot());
  EXPECT_EQ(L.LineWeight(), -3);
  EXPECT_EQ(L.Color()->ByKind(), bkByLayer);
  EXPECT_EQ(L.Color()->Name(), "ByLayer");
  // Name() answers with the by-layer name, while Name_() still names the colour itself, here
  // white.
  EXPECT_EQ(L.Color()->Name_(), "白色");
  EXPECT_EQ(L.LineType()->ByKind(), bkByLayer);
  EXPECT_EQ(L.LineType()->Name(), "Continuous");

  // An index colour keeps the layer's colour by layer; the layer copies
  // the values and never takes the given object.
  TVxColor Red;
  Red.SetIndexColor(1);
  TVxColor* Own = L.Color();
  L.SetColor(&Red);
  EXPECT_EQ(L.Color(), Own);
  EXPECT_EQ(L.Color()->IndexColor(), 1);
  EXPECT_EQ(L.Color()->ByKind(), bkByLayer);
  // Changing the owned colour directly, without going through SetColor, must not turn it into a
  // colour of its own kind either.
  L.Color()->SetIndexColor(3);
  EXPECT_EQ(L.Color()->ByKind(), bkByLayer);

  int Changed = 0;
  L.OnChanged() = [&](TVxObject*, const std::string&) { ++Changed; };
  // None of these calls may report a change: null, the layer's own colour, the name it already
  // has, and 300, which is not taken as a line weight.
  L.SetColor(nullptr);
  L.SetColor(L.Color());
  L.SetLineType(nullptr);
  L.SetName("A");
  L.SetLineWeight(300);
  EXPECT_EQ(Changed, 0);

  TVxLineType Dashed;
  Dashed.SetName("DASHED");
  Dashed.SetValue({12.7f, -6.35f});
  L.SetLineType(&Dashed);
  EXPECT_EQ(L.LineType()->Name(), "DASHED");
  EXPECT_EQ(L.LineType()->ByKind(), bkByLayer);
  // The name and the pattern of the line type both changed, yet the layer reports a single change.
  EXPECT_EQ(Changed, 1);
}

TEST(VxLayer, BinaryRecordBytes) {
  TVxLayer L("A");
  TMemoryStream S;
  L.SaveToStream(S);
  std::vector<uint8_t> Want = {0xFF, 0xFF, 0xFF, 0xFF, 0,  // object
                               1, 0, 0, 0, 'A',            // name
                               1, 0, 0,                    // visible, freeze, lock
                               // colour: object, by layer, index colour, white, 7
                               0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 1, 0xFF, 0xFF, 0xFF, 0, 7,
                               // line type: object, by layer, "Continuous", "", no pattern
                               0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 10, 0, 0, 0};
  for (char C : std::string("Continuous")) Want.push_back(static_cast<uint8_t>(C));
  // Eight zero bytes: four for the length of the empty comment and four for a pattern count of 0.
  for (int I = 0; I < 8; ++I) Want.push_back(0);
  for (uint8_t B : {0xFD, 0xFF, 0xFF, 0xFF, 1}) Want.push_back(B);  // -3, plot
  EXPECT_EQ(Bytes(S), Want);
  // Without the letters of the two names the record is the smallest one.
  EXPECT_EQ(static_cast<int32_t>(Want.size()) - 11, TVxLayer::MinRecordSize);

  L.SetLock(true);
  L.SetLineWeight(50);
  TMemoryStream T;
  L.SaveToStream(T);
  TVxLayer B;
  T.SetPosition(0);
  B.LoadFromStream(T);
  EXPECT_EQ(B.Name(), "A");
  EXPECT_TRUE(B.Lock());
  EXPECT_EQ(B.LineWeight(), 50);
  EXPECT_EQ(T.Remaining(), 0);
}

TEST(VxLayer, XmlDefaults) {
  TVxLayer L("Walls");
  L.SetVisible(false);
  L.SetLineWeight(35);
  L.Color()->SetIndexColor(5);
  TVxXmlNode Node;
  L.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "Layer");
  EXPECT_EQ(Node.GetAttribute("Visible"), "False");
  EXPECT_EQ(Node.GetAttribute("LineWeight"), "35");
  ASSERT_EQ(Node.GetChildCount(), 2);
  EXPECT_EQ(Node.GetChild(0)->Name(), "Color");
  EXPECT_EQ(Node.GetChild(1)->Name(), "LineType");
  TVxLayer B;
  B.LoadFromXml(&Node);
  EXPECT_EQ(B.Name(), "Walls");
  EXPECT_FALSE(B.Visible());
  EXPECT_EQ(B.Color()->IndexColor(), 5);

  TVxXmlNode Bare;
  // The first load sets values that differ from the defaults. Only then does the second load show
  // that a missing attribute resets its value instead of keeping the old one.
  Bare.SetAttributes("TypeID=\"104\" Name=\"X\" Visible=\"False\" Plot=\"False\" LineWeight=\"9\"");
  B.LoadFromXml(&Bare);
  Bare.SetAttributes("TypeID=\"104\" Name=\"X\"");
  B.LoadFromXml(&Bare);
  EXPECT_TRUE(B.Visible());
  EXPECT_TRUE(B.Plot());
  EXPECT_EQ(B.LineWeight(), -3);
  EXPECT_EQ(B.Color()->IndexColor(), 5);  // no child: left untouched
}

using VxLayers = TVxDocFixture;

TEST_F(VxLayers, TableNamesAndTheLockRule) {
  TVxLayers T;
  T.SetDocument(Doc.get(), true);
  ASSERT_EQ(T.Count(), 2);
  EXPECT_EQ(T.GetItem(0)->Name(), "0");
  EXPECT_EQ(T.GetItem(1)->Name(), "Layer1");
  EXPECT_EQ(T.Active(), T.Standard());
  // The lookup trims spaces and ignores case, so this finds Layer1.
  EXPECT_EQ(T.IndexOfName(" LAYER1 "), 1);
  // Adding does not check for a name already in use, so the table now holds two layers whose names
  // differ only in case.
  TVxLayer* Upper = T.Add(std::make_unique<TVxLayer>("LAYER1"));
  EXPECT_EQ(T.IndexOfName("layer1"), 2);  // the later one
  // The layer's colour and line type are registered objects of their own.
  EXPECT_TRUE(Doc->IsObjectHeld(Upper->Color()));
  EXPECT_TRUE(Doc->IsObjectHeld(Upper->LineType()));

  // Locking the active layer is allowed; a locked layer cannot become active.
  T.Standard()->SetLock(true);
  EXPECT_TRUE(T.Standard()->Lock());
  T.GetItem(1)->SetLock(true);
  // Layer 1 is locked and refused. Layer 2 has the same name apart from case but is not locked, so
  // it becomes active.
  EXPECT_FALSE(T.SetActiveIndex(1));
  EXPECT_TRUE(T.SetActiveIndex(2));
  // The standard layer can never be removed, even when it is not active. Its lock is not the
  // reason, since layer 1 is locked too and its removal below succeeds.
  EXPECT_FALSE(T.RemoveAt(0));
  EXPECT_FALSE(T.RemoveAt(2));  // active
  // The ID has to be read before the removal, which frees the layer together with its colour. The
  // document must then no longer find that ID.
  int32_t ColorID = T.GetItem(1)->Color()->ID();
  EXPECT_TRUE(T.RemoveAt(1));
  EXPECT_EQ(Doc->FindObject(ColorID), nullptr);

  // Clearing keeps the standard layer and makes it active again, although another layer was active
  // before.
  T.Clear(false);
  EXPECT_EQ(T.Count(), 1);
  EXPECT_EQ(T.Active(), T.Standard());
}

TEST_F(VxLayers, TableRoundTrips) {
  TVxLayers T;
  T.SetDocument(Doc.get(), true);
  T.GetItem(1)->Color()->SetIndexColor(1);
  T.SetActiveIndex(1);
  TMemoryStream S;
  T.SaveToStream(S);
  TVxLayers B;
  B.SetDocument(Doc.get(), true);
  S.SetPosition(0);
  B.LoadFromStream(S);
  // B already had two layers of its own before loading, so a count of 2 shows that reading
  // replaces them.
  ASSERT_EQ(B.Count(), 2);
  EXPECT_EQ(B.GetActiveIndex(), 1);
  EXPECT_EQ(B.GetItem(1)->Color()->IndexColor(), 1);

  TVxXmlNode Node;
  T.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "Layers");
  // This table has no document, and reading must work without one.
  TVxLayers X;
  X.LoadFromXml(&Node);
  EXPECT_EQ(X.GetItem(1)->Name(), "Layer1");
  EXPECT_EQ(X.GetActiveIndex(), 1);
}

}  // namespace

namespace {

TEST(VxDocumentStyles, TablesAndByLayerEntriesFollowTheActiveLayer) {
  TVxDocument Doc;
  ASSERT_NE(Doc.Layers(), nullptr);
  ASSERT_NE(Doc.Colors(), nullptr);
  ASSERT_NE(Doc.LineTypes(), nullptr);
  ASSERT_NE(Doc.LineWeights(), nullptr);
  ASSERT_NE(Doc.PointStyle(), nullptr);
  ASSERT_NE(Doc.Units(), nullptr);
  EXPECT_EQ(Doc.ActiveLayer(), Doc.Layers()->Standard());
  EXPECT_EQ(Doc.ActiveLineWeight(), -3);
  EXPECT_EQ(Doc.LineTypes()->Count(), 7);  // three fixed and four library types

  TVxLayer* Layer1 = Doc.Layers()->GetItem(1);
  TVxColor Red;
  Red.SetIndexColor(1);
  Layer1->SetColor(&Red);
  TVxLineType Dashed;
  Dashed.SetName("DASHED");
  Dashed.SetValue({12.7f, -6.35f});
  Layer1->SetLineType(&Dashed);
  // Layer1 gets all its values while it is not active, so the ByLayer entries can take them over
  // only when the layer is activated below.
  Layer1->SetLineWeight(50);

  std::vector<std::string> Events;
  Doc.OnLayerSelect = [&](TVxObject* Sender, TVxLayer* L) {
    EXPECT_EQ(Sender, Doc.Layers());
    // The ByLayer entries are in step before the event fires.
    EXPECT_EQ(Doc.Colors()->ByLayer()->IndexColor(), 1);
    Events.push_back("layer " + L->Name());
  };
  Doc.OnColorSelect = [&](TVxObject*, TVxColor* C) { Events.push_back("color " + C->Name()); };
  Doc.OnLineWeightSelect = [&](TVxObject*, int16_t W) {
    Events.push_back("weight " + std::to_string(W));
  };
  Doc.OnLineTypeAdd = [&](TVxObject*, TVxLineType* L) {
    Events.push_back("linetype " + L->Name());
  };

  ASSERT_TRUE(Doc.SetActiveLayer(Layer1));
  // The entries take the layer's colour index, pattern and weight but keep their own kind and the
  // name ByLayer; the name DASHED is not carried over.
  EXPECT_EQ(Doc.Colors()->ByLayer()->ByKind(), bkByLayer);
  EXPECT_EQ(Doc.Colors()->ByLayer()->Name(), "ByLayer");
  EXPECT_EQ(Doc.LineTypes()->ByLayer()->Name(), "ByLayer");
  EXPECT_EQ(Doc.LineTypes()->ByLayer()->ByKind(), bkByLayer);
  EXPECT_EQ(Doc.LineTypes()->ByLayer()->Value().size(), 2u);
  EXPECT_EQ(Doc.LineWeights()->ByLayer(), 50);

  ASSERT_TRUE(Doc.SetActiveColor(Doc.Colors()->GetItem(3)));
  ASSERT_TRUE(Doc.SetActiveLineWeight(35));
  // Giving Layer1 a line type called DASHED did not add that name to the document's table, so
  // loading it from the library still succeeds.
  ASSERT_TRUE(Doc.LineTypes()->LoadLineType("DASHED"));
  // Exactly four events, in the order of the calls. Activating the layer fires only the layer
  // event, although the ByLayer colour and weight changed with it.
  EXPECT_EQ(Events, (std::vector<std::string>{"layer Layer1", "color 黄色", "weight 35",
                                              "linetype DASHED"}));

  // A locked layer is refused as the document's active layer.
  Doc.Layers()->Standard()->SetLock(true);
  EXPECT_FALSE(Doc.SetActiveLayer(Doc.Layers()->Standard()));

  // A vetoed removal keeps the layer.
  Doc.OnLayerRemove = [](TVxObject*, TVxLayer*, bool& Allow) { Allow = false; };
  // Adding is not subject to the veto, so the count is 0, Layer1 and Extra: three layers.
  TVxLayer* Extra = Doc.Layers()->Add(std::make_unique<TVxLayer>("Extra"));
  EXPECT_FALSE(Doc.Layers()->Remove(Extra));
  EXPECT_EQ(Doc.Layers()->Count(), 3);
}

}  // namespace
