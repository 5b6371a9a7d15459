// Blocks and the block table: names and lookup, the arrowhead blocks of
// every new document, the binary and XML records, progress, and external
// references (read once, mapped onto this drawing's layers, the path kept
// while the file is missing).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "DocFileTestUtil.h"
#include "EntityTestDoubles.h"
#include "StyledBoxDouble.h"
#include "VxBlocks.h"
#include "VxCCP.h"
#include "VxError.h"
#include "VxGeoText.h"
#include "VxLayers.h"
#include "VxStreams.h"
#include "VxXml.h"

using namespace docfile_test;

namespace {

// The block belongs to the caller and is in no table until Add takes it over.
std::unique_ptr<TVxBlock> NamedBlock(const std::string& Name) {
  auto B = std::make_unique<TVxBlock>();
  B->SetName(Name);
  return B;
}

// A block of the document holding one box on a layer of its own.
TVxBlock* AddBoxBlock(TVxDocument& Doc, const std::string& Name, const std::string& LayerName) {
  // The layer goes into the document first, so that L points at the object the layer table owns by
  // the time the box refers to it.
  auto Layer = std::make_unique<TVxLayer>();
  Layer->SetName(LayerName);
  TVxLayer* L = Doc.Layers()->Add(std::move(Layer));
  auto B = NamedBlock(Name);
  // Add receives the unique_ptr itself and takes the block over, so the raw pointer is kept from
  // before the call; the rest of the function and the caller reach the block through it.
  TVxBlock* Raw = B.get();
  EXPECT_TRUE(Doc.Blocks()->Add(B));
  auto Box = MakeBox(1, 2, 3, 4);
  // The box gets its document and layer before it moves into the block's own list. It does not
  // become an object held by the document, which AddAndRemoveAreUndone checks.
  Box->SetDocument(&Doc, false);
  Box->SetLayer(L);
  Raw->Entities()->Add(std::move(Box));
  Raw->SetOrigin(TPoint2D{5, 6});
  return Raw;
}

}  // namespace

// Gives each test a scratch folder and a class scope that knows the styled box. The xref test
// saves a TStyledBox and expects that same type back from the file, so the class is registered
// before a test body runs.
class BlocksTest : public docfile_test::TScratchDir {
 protected:
  void SetUp() override {
    TScratchDir::SetUp();
    RegisterStyledBox(Classes);
  }
  TEntityClassScope Classes;
};

TEST_F(BlocksTest, ArrowBlocksInEveryNewDocumentAndAfterClear) {
  static const char* const Names[] = {"_ClosedFilled", "_ClosedBlank", "_Closed",   "_Dot",
                                      "_ArchTick",     "_Oblique",     "_Open",     "_Origin",
                                      "_Origin2",      "_Open90",      "_Open30",   "_DotSmall",
                                      "_DotBlank",     "_Small",       "_BoxBlank", "_BoxFilled",
                                      "_DatumBlank",   "_DatumFilled", "_Integral"};
  TVxDocument Doc;
  // An ASSERT inside the lambda leaves the lambda only, not the test. It guards the loop, which
  // would otherwise dereference a null item when the table is shorter than 19. The owner compared
  // is &Doc for the clipboard's blocks as well.
  auto Check = [&](const TVxBlocks* Blocks) {
    ASSERT_EQ(Blocks->GetCount(), 19);
    for (int32_t I = 0; I < 19; ++I) {
      EXPECT_EQ(Blocks->GetItem(I)->Name(), Names[I]);
      EXPECT_TRUE(Blocks->GetItem(I)->IsSys());
      EXPECT_EQ(Blocks->GetItem(I)->GetDocument(), &Doc);
    }
  };
  Check(Doc.Blocks());
  // Held, as in a drawing read from a file.
  EXPECT_TRUE(Doc.IsObjectHeld(Doc.Blocks()->GetItem(0)));
  // Clearing the table alone drops the system blocks too and leaves it at 0; it is the document's
  // Clear that puts the 19 back.
  Doc.Blocks()->Clear();
  EXPECT_EQ(Doc.Blocks()->GetCount(), 0);
  ASSERT_TRUE(Doc.Clear());
  Check(Doc.Blocks());
  // The clipboard's table starts with them too.
  Check(Doc.Clipboard()->Blocks());
}

TEST_F(BlocksTest, NamesAndLookup) {
  TVxBlocks Blocks;
  // Starts from an empty table, so that Door gets index 0 and Window index 1 in the checks below.
  Blocks.Clear();
  EXPECT_EQ(Blocks.FindByName(""), nullptr);
  auto A = NamedBlock("  Door  ");
  TVxBlock* Door = A.get();
  EXPECT_EQ(Door->Name(), "Door");
  int Changes = 0;
  Door->OnChanged() = [&](TVxObject*, const std::string&) { ++Changes; };
  Door->SetName("Door ");
  // The name is trimmed before it is compared: "Door " is still "Door", so no change is reported.
  EXPECT_EQ(Changes, 0);
  ASSERT_TRUE(Blocks.Add(A));
  // The same block again is refused and held once.
  std::unique_ptr<TVxBlock> Again(Door);
  // The table and Again both own Door at this point. The refused Add leaves the pointer in Again,
  // and the release that follows gives up that second ownership; without it Door would be deleted
  // twice.
  EXPECT_FALSE(Blocks.Add(Again));
  (void)Again.release();
  EXPECT_EQ(Blocks.GetCount(), 1);
  auto W = NamedBlock("Window");
  ASSERT_TRUE(Blocks.Add(W));
  EXPECT_EQ(Blocks.FindByName("  WINDOW "), Blocks.GetItem(1));
  // An empty name gave null while the table was empty; with blocks in it the answer is the first
  // one, here Door.
  EXPECT_EQ(Blocks.FindByName(""), Door);
  EXPECT_EQ(Blocks.IndexOfName("Wall"), -1);
  EXPECT_EQ(Blocks.GetItem(2), nullptr);
  // Removal can be refused.
  Blocks.OnRemove = [](TVxObject*, TVxBlock*, bool& Allow) { Allow = false; };
  EXPECT_FALSE(Blocks.Remove(Door));
  EXPECT_EQ(Blocks.GetCount(), 2);
}

TEST_F(BlocksTest, AddAndRemoveAreUndone) {
  TVxDocument Doc;
  Doc.BeginUndoGroup("block");
  TVxBlock* B = AddBoxBlock(Doc, "Chair", "Furniture");
  Doc.EndUndoGroup();
  EXPECT_TRUE(Doc.IsObjectHeld(B));
  EXPECT_FALSE(Doc.IsObjectHeld(B->Entities()->GetItem(0)));
  // The removal has a group of its own, so the single Undo below takes back the removal and leaves
  // the earlier addition of layer and block in place.
  Doc.BeginUndoGroup("remove");
  ASSERT_TRUE(Doc.Blocks()->Remove(B));
  Doc.EndUndoGroup();
  EXPECT_EQ(Doc.Blocks()->FindByName("Chair"), nullptr);
  ASSERT_TRUE(Doc.Undo());
  TVxBlock* Back = Doc.Blocks()->FindByName("Chair");
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->Entities()->Count(), 1);
}

TEST_F(BlocksTest, BinaryRecordInFieldOrder) {
  TVxDocument Doc;
  TVxBlock* B = AddBoxBlock(Doc, "Chair", "Furniture");
  B->SetDescription("four legs");
  TMemoryStream S;
  B->SaveToStream(S);
  S.SetPosition(0);
  // The reads follow the record field by field, and a field added, dropped or moved shifts all
  // that come after it. For this block, which has no external file, the entity list follows the
  // IsXref flag directly.
  EXPECT_EQ(StreamReadInteger(S), B->ID());
  EXPECT_TRUE(StreamReadBoolean(S));
  EXPECT_FALSE(StreamReadBoolean(S));  // IsSys
  EXPECT_EQ(StreamReadString(S), "Chair");
  EXPECT_EQ(StreamReadString(S), "four legs");
  EXPECT_EQ(StreamReadDouble(S), 5);
  EXPECT_EQ(StreamReadDouble(S), 6);
  EXPECT_FALSE(StreamReadBoolean(S));  // IsXref
  TVxEntities List;
  // The list gets its document before it reads, because the box's layer is to be found among the
  // layers of Doc.
  List.SetDocument(&Doc, false);
  List.LoadFromStream(S);
  EXPECT_EQ(S.Position(), S.Size());
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(List.GetItem(0)->Layer()->Name(), "Furniture");

  // A table record reads back into the same bytes.
  TMemoryStream T;
  Doc.Blocks()->SaveToStream(T);
  TVxDocument Copy;
  // The copy needs a Furniture layer before the block table is read, so that the box's reference
  // resolves here too and is written out the same way.
  auto L = std::make_unique<TVxLayer>();
  L->SetName("Furniture");
  Copy.Layers()->Add(std::move(L));
  T.SetPosition(0);
  Copy.Blocks()->LoadFromStream(T);
  TMemoryStream U;
  Copy.Blocks()->SaveToStream(U);
  // Equal sizes are asserted first, since memcmp reads T.Size() bytes from both buffers.
  ASSERT_EQ(U.Size(), T.Size());
  EXPECT_EQ(0, std::memcmp(U.Memory(), T.Memory(), static_cast<size_t>(T.Size())));
}

TEST_F(BlocksTest, MalformedCountIsRefused) {
  TMemoryStream S;
  StreamWriteInteger(S, 7);
  StreamWriteBoolean(S, true);
  // The integer 7 and the flag stand for the table's own object record, and the count comes next.
  // It promises a million blocks with no byte behind it, and the reader has to answer with
  // EVxError.
  StreamWriteInteger(S, 1000000);
  S.SetPosition(0);
  TVxBlocks Blocks;
  EXPECT_THROW(Blocks.LoadFromStream(S), EVxError);
}

TEST_F(BlocksTest, XmlNodeAndDrawingRoundTrip) {
  TVxDocument Doc;
  TVxBlock* B = AddBoxBlock(Doc, "Chair", "Furniture");
  TVxXmlNode Node;
  B->SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "Block");
  EXPECT_EQ(Node.GetAttribute("IsSys"), "False");
  EXPECT_EQ(Node.GetAttribute("Origin"), "(5,6)");
  EXPECT_EQ(Node.GetAttribute("IsXref"), "False");
  EXPECT_FALSE(Node.HasAttribute("XrefFile"));
  ASSERT_NE(Node.GetChildByName("Entities"), nullptr);

  ASSERT_TRUE(Doc.SaveToXmlFile(PathOf("a.xml")));
  TVxDocument Copy;
  ASSERT_TRUE(Copy.LoadFromXmlFile(PathOf("a.xml")));
  TVxBlock* C = Copy.Blocks()->FindByName("chair");
  ASSERT_NE(C, nullptr);
  ASSERT_EQ(C->Entities()->Count(), 1);
  // Pointers are compared, not names: the box must refer to the layer object of Copy itself.
  EXPECT_EQ(C->Entities()->GetItem(0)->Layer(), Copy.Layers()->GetItemByName("Furniture"));
  ASSERT_TRUE(Copy.SaveToXmlFile(PathOf("b.xml")));
  EXPECT_EQ(ReadWholeFile(PathOf("b.xml")), ReadWholeFile(PathOf("a.xml")));
}

TEST_F(BlocksTest, ProgressFromFortyToNinety) {
  TVxDocument Doc;
  // Without this the 19 arrowhead blocks would count as well, and the progress steps would be
  // spread over 39 blocks instead of 20.
  Doc.Blocks()->Clear();
  for (int I = 0; I < 20; ++I) {
    auto B = NamedBlock("B" + std::to_string(I));
    Doc.Blocks()->Add(B);
  }
  TProgressLog Log;
  Log.Attach(Doc);
  TMemoryStream S;
  Doc.Blocks()->SaveToStream(S);
  // Step 2 over 20 blocks.
  const std::vector<int32_t> Expected{40, 45, 50, 55, 60, 65, 70, 75, 80, 85};
  EXPECT_EQ(Log.Values(), Expected);
}

TEST_F(BlocksTest, XrefReadsTheModelOnceOntoThisDrawingsLayers) {
  {
    // The scope ends before the xref is read, so the saved file is the only source left. The first
    // box uses a layer that the other drawing lacks; the second uses layer "0" and the Standard
    // dimension style, which it has, and a text style "Notes", which it lacks.
    TVxDocument Other;
    auto L = std::make_unique<TVxLayer>();
    L->SetName("Walls");
    TVxLayer* Walls = Other.Layers()->Add(std::move(L));
    auto Box = MakeBox(0, 0, 2, 2);
    Box->SetDocument(&Other, false);
    Box->SetLayer(Walls);
    // AddEntity takes a unique_ptr to TVxObject by reference, so the box first moves into a
    // pointer of that base type.
    std::unique_ptr<TVxObject> Obj = std::move(Box);
    ASSERT_TRUE(Other.Layouts()->Model()->AddEntity(Obj));
    auto T = std::make_unique<TVxTextStyle>();
    T->SetName("Notes");
    TVxTextStyle* Notes = Other.TextStyles()->Add(std::move(T));
    auto Box2 = std::make_unique<TStyledBox>();
    Box2->Box = TRect2D{5, 5, 6, 6};
    Box2->SetDocument(&Other, false);
    Box2->SetTextStyle(Notes);
    Box2->SetDimStyle(Other.DimStyles()->Standard());
    Box2->SetLayer(Other.Layers()->GetItemByName("0"));
    Obj = std::move(Box2);
    ASSERT_TRUE(Other.Layouts()->Model()->AddEntity(Obj));
    ASSERT_TRUE(Other.SaveToFile(PathOf("other.velm")));
  }
  TVxDocument Doc;
  auto B = NamedBlock("Plan");
  TVxBlock* Plan = B.get();
  ASSERT_TRUE(Doc.Blocks()->Add(B));
  Plan->SetXrefFile(PathOf("other.velm"));
  EXPECT_TRUE(Plan->IsXref());
  TVxEntityArray Items;
  Plan->GetEntityArray(Items);
  ASSERT_EQ(Items.size(), 2u);
  EXPECT_TRUE(Plan->IsXrefLoaded());
  // The temporary document is gone: the layers are this drawing's, by
  // name, or none where this drawing has no such layer.
  EXPECT_EQ(Items[0]->Layer(), nullptr);
  EXPECT_EQ(Items[1]->Layer(), Doc.Layers()->GetItemByName("0"));
  EXPECT_EQ(Items[0]->GetDocument(), &Doc);
  EXPECT_EQ(dynamic_cast<TTestBox*>(Items[1])->Box.X1, 5);
  // Styles too: by name, else the active one.
  auto* Styled = dynamic_cast<TStyledBox*>(Items[1]);
  ASSERT_NE(Styled, nullptr);
  EXPECT_EQ(Styled->DimStyle(), Doc.DimStyles()->Standard());
  EXPECT_EQ(Styled->TextStyle(), Doc.TextStyles()->Active());
  // Read once: the same entities on the next request.
  TVxEntityArray Again;
  Plan->GetEntityArray(Again);
  // The arrays hold pointers, so equality means the very same objects; a second read of the file
  // would have made new ones.
  EXPECT_EQ(Again, Items);

  // A file that cannot be read leaves the block empty.
  Plan->SetXrefFile(PathOf("other.velm.broken"));
  WriteWholeFile(PathOf("other.velm.broken"), "not a drawing");
  // Items still has the two entries of the first file, so the empty result also shows that the
  // call clears its output and that the earlier entities do not stand in for an unreadable file.
  Plan->GetEntityArray(Items);
  EXPECT_TRUE(Items.empty());
  EXPECT_FALSE(Plan->IsXrefLoaded());
}

TEST_F(BlocksTest, XrefKeepsItsPathWhileTheFileIsMissing) {
  TVxDocument Doc;
  auto B = NamedBlock("Site");
  TVxBlock* Site = B.get();
  ASSERT_TRUE(Doc.Blocks()->Add(B));
  // The folder "gone" is never created. IsXref therefore answers false although a path is set, and
  // XrefFile is what still tells of the reference.
  const std::string Missing = PathOf("gone/site.velm");
  Site->SetXrefFile(Missing);
  EXPECT_FALSE(Site->IsXref());
  TVxEntityArray Items;
  Site->GetEntityArray(Items);
  EXPECT_TRUE(Items.empty());

  ASSERT_TRUE(Doc.SaveToFile(PathOf("a.velm")));
  ASSERT_TRUE(Doc.SaveToXmlFile(PathOf("a.xml")));
  TVxDocument FromNative, FromXml;
  ASSERT_TRUE(FromNative.LoadFromFile(PathOf("a.velm")));
  ASSERT_TRUE(FromXml.LoadFromXmlFile(PathOf("a.xml")));
  // Both formats have to bring the path back unchanged, though the file could not be found at the
  // time of saving or of loading.
  for (TVxDocument* D : {&FromNative, &FromXml}) {
    TVxBlock* Copy = D->Blocks()->FindByName("Site");
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->XrefFile(), Missing);
    EXPECT_FALSE(Copy->IsXrefLoaded());
  }
}
