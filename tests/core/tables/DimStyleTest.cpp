/*
 * Checks whole dimension styles, the table that holds them and their place in a document. The
 * table tests cover lookup by name, the rows that cannot be removed, and loading from good and
 * damaged data; one helper moves values in every group off their defaults so that a group lost in
 * copying or loading shows up. The document tests follow a change upwards: a part tells its group,
 * the group tells its style, and the undo history records the style's property. They use a fixture
 * with a fresh document for each test.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "VxDimStyles.h"
#include "VxDocument.h"
#include "VxError.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

// Leaves the stream at its end, and skips the read when there is nothing to read.
std::vector<uint8_t> Bytes(TStream& S) {
  std::vector<uint8_t> B(static_cast<size_t>(S.Size()));
  S.SetPosition(0);
  if (!B.empty()) S.ReadBuffer(B.data(), S.Size());
  return B;
}

std::vector<std::string> ChildNames(const TVxXmlNode& Node) {
  std::vector<std::string> Names;
  for (int32_t I = 0; I < Node.GetChildCount(); ++I) Names.push_back(Node.GetChild(I)->Name());
  return Names;
}

// A style with a value off its default in every group.
void Customise(TVxDimStyle& S) {
  S.SetDescription("建筑 drawings");
  S.SetBestFit(false);
  S.SetOverallScale(2.5);
  S.SetDispAltUnits(true);
  S.LinesProp()->SetSuppressLine1(true);
  S.LinesProp()->ExtLineType1()->SetName("DASHED");
  // Two dash lengths, one of them negative; the binary test checks that both arrive.
  S.LinesProp()->ExtLineType1()->SetValue({12.7f, -6.35f});
  S.ArrowsProp()->SetArrowFirst(dakArchTick);
  S.ArrowsProp()->SetMarkSize(1.5);
  TVxColor Fill;
  // As $00BBGGRR this is blue 0x10, green 0x20 and red 0x30, three different bytes, so a swapped
  // channel would show.
  Fill.SetTrueColor(0x102030);
  S.TextProp()->SetFillColor(&Fill);
  S.TextProp()->SetTextStyle("Standard");
  S.UnitsProp()->SetSuffix(" mm");
  S.UnitsProp()->SetRoundOff(0.5);
  S.AltUnitsProp()->SetAltPlacement(apBelowPrimary);
}

TEST(DimStyles, NewTableHoldsIso25WithTheGroupDefaults) {
  TVxDimStyles T;
  ASSERT_EQ(T.Count(), 1);
  TVxDimStyle* Std = T.Standard();
  ASSERT_NE(Std, nullptr);
  EXPECT_EQ(Std->Name(), "ISO-25");
  // The standard style is active from the start, so a new table is never without an active style.
  EXPECT_EQ(T.Active(), Std);
  EXPECT_EQ(T.GetTypeID(), 105);
  EXPECT_EQ(Std->GetTypeID(), 105);
  EXPECT_EQ(Std->Description(), "");
  EXPECT_TRUE(Std->BestFit());
  EXPECT_EQ(Std->OverallScale(), 1.0);
  EXPECT_FALSE(Std->DispAltUnits());
  EXPECT_EQ(Std->LinesProp()->BaselineSpacing(), 3.75);
  EXPECT_EQ(Std->LinesProp()->Color()->ByKind(), bkByBlock);
  EXPECT_EQ(Std->ArrowsProp()->ArrowSize(), 2.5);
  EXPECT_EQ(Std->ArrowsProp()->ArrowFirst(), dakClosedFilled);
  EXPECT_EQ(Std->TextProp()->TextHeight(), 2.5);
  EXPECT_EQ(Std->TextProp()->FillColor()->ColorType(), ctNone);
  EXPECT_EQ(Std->UnitsProp()->MeasurementScale(), 1.0);
  EXPECT_EQ(Std->AltUnitsProp()->MeasurementScale(), 0.03937);
  EXPECT_EQ(Std->UnitsProp()->Owner(), Std);

  // The groups are published for undo and the inspector.
  EXPECT_EQ(VxGetObjectProperty(Std, "ArrowsProp"), Std->ArrowsProp());
  EXPECT_EQ(VxGetObjectProperty(&T, "Standard"), Std);
}

TEST(DimStyles, NameLookupTrimsTheGivenNameOnly) {
  TVxDimStyles T;
  TVxDimStyle* B = T.Add(std::make_unique<TVxDimStyle>("Bridge"));
  TVxDimStyle* Blank = T.Add(std::make_unique<TVxDimStyle>("Tail "));
  // Accepted although it differs from "Bridge" only in case. Lookup ignores case and returns the
  // first match, so this row 3 is not found by name.
  T.Add(std::make_unique<TVxDimStyle>("bridge"));
  ASSERT_NE(Blank, nullptr);
  struct {
    const char* Name;
    int32_t Index;
  } Cases[] = {{"", 0},       {"   ", 0},    {"iso-25", 0}, {" ISO-25\t", 0},
               {"BRIDGE", 1}, {"Tail ", -1}, {"Tail", -1},  {"nothing", -1}};
  // A blank name stands for the standard style in row 0. The given name is trimmed but the stored
  // one is not: " ISO-25\t" is found, while "Tail " becomes "Tail" and no longer equals the stored
  // "Tail ".
  for (const auto& C : Cases) EXPECT_EQ(T.IndexOfName(C.Name), C.Index) << '"' << C.Name << '"';
  EXPECT_EQ(T.GetItemByName(" bridge "), B);
  EXPECT_TRUE(T.SetActiveByName("BRIDGE"));
  EXPECT_EQ(T.Active(), B);
}

TEST(DimStyles, FixedAndActiveStylesStay) {
  TVxDimStyles T;
  TVxDimStyle* A = T.Add(std::make_unique<TVxDimStyle>("A"));
  // Row 0 is the standard style, which stays even when another style is active.
  EXPECT_FALSE(T.RemoveAt(0));
  ASSERT_TRUE(T.SetActiveItem(A));
  EXPECT_FALSE(T.Remove(A));
  // A style the table holds already is refused.
  std::unique_ptr<TVxObject> Again(A);
  // For this call two owners point to the same style. The pointer is released right after it,
  // since letting it run out would delete a style the table still holds.
  EXPECT_FALSE(T.AddItem(Again));
  (void)Again.release();
  T.Add(std::make_unique<TVxDimStyle>("B"));
  // Clearing removes the active style too, unlike Remove, and makes the standard style active
  // again. A must not be used after this.
  T.Clear(false);
  ASSERT_EQ(T.Count(), 1);
  EXPECT_EQ(T.Active(), T.Standard());
  EXPECT_EQ(T.Standard()->Name(), "ISO-25");
}

TEST(DimStyles, AssignCopiesEveryGroup) {
  TVxDimStyle Source("Source");
  Customise(Source);
  Source.SetStatus(3);
  TVxDimStyle Target;
  // Copies the name, the status and the values inside each group, but not the group objects, which
  // go on belonging to the target.
  Target.Assign(&Source);
  EXPECT_EQ(Target.Name(), "Source");
  EXPECT_TRUE(Target.DispAltUnits());
  EXPECT_EQ(Target.Status(), 3u);
  EXPECT_EQ(Target.LinesProp()->ExtLineType1()->Name(), "DASHED");
  EXPECT_EQ(Target.ArrowsProp()->ArrowFirst(), dakArchTick);
  EXPECT_EQ(Target.TextProp()->FillColor()->ColorType(), ctTrueColor);
  EXPECT_EQ(Target.UnitsProp()->Suffix(), " mm");
  EXPECT_EQ(Target.AltUnitsProp()->AltPlacement(), apBelowPrimary);
  // The groups stay the target's own.
  EXPECT_NE(Target.LinesProp(), Source.LinesProp());
  EXPECT_EQ(Target.LinesProp()->Owner(), &Target);
}

TEST(DimStyles, BinarySaveLoadSaveIsIdentical) {
  TVxDimStyles T;
  TVxDimStyle* S = T.Add(std::make_unique<TVxDimStyle>("Custom"));
  Customise(*S);
  // The standard style is changed as well, to show that loading replaces the one the new table
  // already has.
  T.Standard()->ArrowsProp()->SetArrowLeader(dakDot);
  ASSERT_TRUE(T.SetActiveItem(S));
  TMemoryStream First;
  T.SaveToStream(First);

  TVxDimStyles Back;
  // Saving left the position at the end, so the load needs this rewind.
  First.SetPosition(0);
  Back.LoadFromStream(First);
  ASSERT_EQ(Back.Count(), 2);
  // Standard and active have to point at the loaded rows, not at the style the table was built
  // with.
  EXPECT_EQ(Back.Standard(), Back.GetItem(0));
  EXPECT_EQ(Back.Active(), Back.GetItem(1));
  TVxDimStyle* R = Back.GetItem(1);
  EXPECT_EQ(R->Description(), "建筑 drawings");
  EXPECT_EQ(R->OverallScale(), 2.5);
  EXPECT_EQ(R->LinesProp()->ExtLineType1()->Value().size(), 2u);
  EXPECT_EQ(R->TextProp()->FillColor()->TrueColor(), 0x102030);
  EXPECT_EQ(R->UnitsProp()->RoundOff(), 0.5);
  EXPECT_EQ(Back.Standard()->ArrowsProp()->ArrowLeader(), dakDot);

  TMemoryStream Second;
  Back.SaveToStream(Second);
  // Comparing all the bytes also covers the fields not checked one by one above.
  EXPECT_EQ(Bytes(First), Bytes(Second));
}

// The three line type names of seven bytes each add 21 bytes to the minimum.
TEST(DimStyles, BinaryRecordOfANewStyleIsTheSmallestButItsName) {
  TVxDimStyle S;
  TMemoryStream M;
  S.SaveToStream(M);
  // A new style has no names; its line types are named "ByBlock" and its
  // units groups have no prefix or suffix.
  EXPECT_EQ(M.Size(), TVxDimStyle::MinRecordSize + 3 * 7);
}

TEST(DimStyles, BadRecordsAreRefused) {
  TVxDimStyles T;
  TMemoryStream Good;
  T.SaveToStream(Good);
  std::vector<uint8_t> B = Bytes(Good);

  // A count the bytes left cannot hold.
  std::vector<uint8_t> Huge = B;
  // The count follows the five object bytes, low byte first. These bytes make 0x3FFFFFFF, a
  // positive number of styles far beyond what the stream holds, so it has to be refused by
  // comparing it with the bytes left.
  Huge[5] = 0xFF, Huge[6] = 0xFF, Huge[7] = 0xFF, Huge[8] = 0x3F;
  // A record cut short.
  std::vector<uint8_t> Short(B.begin(), B.end() - 40);
  for (const auto& Bad : {Huge, Short}) {
    TMemoryStream M;
    M.WriteBuffer(Bad.data(), static_cast<int64_t>(Bad.size()));
    M.SetPosition(0);
    TVxDimStyles U;
    EXPECT_THROW(U.LoadFromStream(M), EVxError);
    // The table keeps its standard style.
    ASSERT_GE(U.Count(), 1);
    // A failed load must not leave the table empty or its active style pointing at something that
    // is gone.
    EXPECT_EQ(U.Active(), U.Standard());
  }
}

TEST(DimStyles, XmlElementsAndAttributes) {
  TVxDimStyles T;
  TVxDimStyle* S = T.Add(std::make_unique<TVxDimStyle>("A&B"));
  Customise(*S);
  TVxXmlNode Node;
  T.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "DimStyles");
  EXPECT_EQ(ChildNames(Node), (std::vector<std::string>{"DimStyle", "DimStyle"}));
  // Adding a style does not activate it, so the standard style in row 0 is still the active one.
  EXPECT_EQ(Node.GetAttribute("ActiveIndex"), "0");
  const TVxXmlNode* E = Node.GetChild(1);
  // The attribute string holds the escaped form of the name; Name() gives back "A&B" after
  // loading.
  EXPECT_EQ(E->Attributes(),
            "TypeID=\"105\" Name=\"A&amp;B\" Description=\"建筑 drawings\" BestFit=\"False\" "
            "OverallScale=\"2.5\" DispAltUnits=\"True\"");
  EXPECT_EQ(ChildNames(*E),
            (std::vector<std::string>{"DimLinesProp", "DimSymbolArrowsProp", "DimTextProp",
                                      "DimUnitsProp", "DimAltUnitsProp"}));
  EXPECT_NE(E->GetChild(1)->Attributes().find("ArrowFirst =\"4\""), std::string::npos);

  // Through a file and back: the same element.
  TVxXMLDocument Doc;
  // Writes the table into the root element itself, and the load below reads it from the root
  // again.
  T.SaveToXml(Doc.Root());
  std::ostringstream Out;
  Doc.SaveToStream(Out);
  TVxXMLDocument In;
  // Going through text, and not only through nodes, also tests the escaping and the first-arrow
  // key with its blank.
  std::istringstream Text(Out.str());
  In.LoadFromStream(Text);
  TVxDimStyles Back;
  Back.LoadFromXml(In.Root());
  ASSERT_EQ(Back.Count(), 2);
  TVxDimStyle* R = Back.GetItem(1);
  EXPECT_EQ(R->Name(), "A&B");
  EXPECT_EQ(R->ArrowsProp()->ArrowFirst(), dakArchTick);
  EXPECT_EQ(R->TextProp()->FillColor()->TrueColor(), 0x102030);
  EXPECT_EQ(R->LinesProp()->ExtLineType1()->Name(), "DASHED");
  TVxXmlNode Again;
  Back.SaveToXml(&Again);
  EXPECT_EQ(Again.GetChild(1)->Attributes(), E->Attributes());
  // Five children for the five groups, compared in the order they were written.
  for (int32_t I = 0; I < 5; ++I)
    EXPECT_EQ(Again.GetChild(1)->GetChild(I)->Attributes(), E->GetChild(I)->Attributes()) << I;

  // Absent attributes and children: the reader's defaults, groups unchanged.
  TVxXmlNode Bare;
  Bare.SetName("DimStyle");
  TVxDimStyle D;
  D.ArrowsProp()->SetArrowSize(4);
  D.LoadFromXml(&Bare);
  // A missing name is read as empty and does not keep the style's earlier name.
  EXPECT_EQ(D.Name(), "");
  EXPECT_TRUE(D.BestFit());
  EXPECT_EQ(D.OverallScale(), 1.0);
  // Without its child element the arrows group keeps the 4 set above, while the style's own
  // attributes go to their defaults.
  EXPECT_EQ(D.ArrowsProp()->ArrowSize(), 4);
}

class DimStyleDocTest : public ::testing::Test {
 protected:
  void SetUp() override { Doc = std::make_unique<TVxDocument>(); }
  std::unique_ptr<TVxDocument> Doc;
};

TEST_F(DimStyleDocTest, TheDocumentHoldsTheTable) {
  TVxDimStyles* T = Doc->DimStyles();
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(Doc->Table(TVxDocPart::DimStyles), T);
  EXPECT_TRUE(Doc->IsObjectHeld(T));
  EXPECT_EQ(Doc->ActiveDimStyle(), T->Standard());
  // A style added later is registered; its groups and their parts never
  // are.
  TVxDimStyle* S = T->Add(std::make_unique<TVxDimStyle>("Mine"));
  EXPECT_TRUE(Doc->IsObjectHeld(S));
  EXPECT_FALSE(S->LinesProp()->IsDocRegister());
  EXPECT_FALSE(S->LinesProp()->Color()->IsDocRegister());
  // The parts know the document without being registered in it.
  EXPECT_EQ(S->LinesProp()->Color()->GetDocument(), Doc.get());
}

TEST_F(DimStyleDocTest, AChangeInsideAGroupIsOneUndoStepOfTheStyle) {
  TVxDimStyle* Std = Doc->DimStyles()->Add(std::make_unique<TVxDimStyle>("Mine"));
  ASSERT_NE(Std, nullptr);
  // Drops what adding the style recorded, so that the count of one below belongs to the group
  // alone.
  Doc->UndoRedo()->Clear();
  std::vector<std::string> Changes;
  Doc->OnAfterObjectModify = [&](TVxObject*, TVxObject* Obj, const std::string& Name) {
    // Keeps the style's own notifications and passes over those for other objects.
    if (Obj == Std) Changes.push_back(Name);
  };
  ASSERT_TRUE(Doc->BeginUndoGroup("dimstyle"));
  Std->ArrowsProp()->SetArrowSize(3.5);
  // The change is two levels down, in a line type of the lines group, and still reaches the
  // document as "LinesProp" of the style.
  Std->LinesProp()->ExtLineType2()->SetName("HIDDEN");
  Doc->EndUndoGroup();
  EXPECT_EQ(Changes, (std::vector<std::string>{"ArrowsProp", "LinesProp"}));
  ASSERT_EQ(Doc->UndoRedo()->GetUndoCount(), 1);
  TVxUndoGroup* G = Doc->UndoRedo()->UndoGroup(0);
  ASSERT_EQ(G->ItemCount(), 2);
  auto* Item = dynamic_cast<TVxUndoObject*>(G->Item(0));
  ASSERT_NE(Item, nullptr);
  // The step names the style by its ID and the group by property name, because groups are not
  // registered and have no entry of their own.
  EXPECT_EQ(Item->ObjectID(), Std->ID());
  EXPECT_EQ(Item->PropName(), "ArrowsProp");

  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(Std->ArrowsProp()->ArrowSize(), 2.5);
  // One undo takes back both changes, since they were made within the same undo group.
  EXPECT_EQ(Std->LinesProp()->ExtLineType2()->Name(), "ByBlock");
  ASSERT_TRUE(Doc->Redo());
  EXPECT_EQ(Std->ArrowsProp()->ArrowSize(), 3.5);
  EXPECT_EQ(Std->LinesProp()->ExtLineType2()->Name(), "HIDDEN");

  // The style's veto keeps the old value.
  Std->OnChanging() = [](TVxObject*, const std::string&, bool& Allow) { Allow = false; };
  Std->ArrowsProp()->SetArrowSize(5);
  // The veto on the style also stops a change in a colour inside one of its groups, which keeps
  // index 7.
  Std->TextProp()->TextColor()->SetIndexColor(1);
  EXPECT_EQ(Std->ArrowsProp()->ArrowSize(), 3.5);
  EXPECT_EQ(Std->TextProp()->TextColor()->IndexColor(), 7);
}

}  // namespace
