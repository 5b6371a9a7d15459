/*
 * These tests follow line types from a .lin file into the table of a document and out again in XML
 * and binary form. The reader turns simple patterns into a list, the table keeps that list as its
 * library, and LoadLineType copies entries from it by name. Three fixed entries come first in the
 * table, followed by the first four of the library, so the index checks depend on the order of the
 * file. The fixture's document is used for undo, for registered objects and for updating entities
 * after a scale change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../VxCoreFixture.h"
#include "VxLineTypes.h"
#include "VxTempDir.h"
#include "VxXml.h"

namespace {

namespace fs = std::filesystem;

// The library as the source tree holds it (the build copies it to Data/).
std::string SourceLibrary() {
  // Goes two directories up from the test data to reach the data directory of the source tree.
  return (fs::path(VX_TEST_DATA_DIR).parent_path().parent_path() / "data" / "acadiso.lin").string();
}

// A temporary .lin file, removed again.
class TLinFile {
 public:
  // Dir is a member and so exists before this body asks it for a path. The unnamed stream is
  // closed at the end of its statement, so the file is complete when a test reads it. Binary mode
  // keeps the mixed line ends as they are written.
  explicit TLinFile(const std::string& Text) {
    Path = Dir.File("test.lin");
    std::ofstream(Path, std::ios::binary) << Text;
  }
  std::string Name() const { return Path.string(); }
  TVxTempDir Dir{"vx_lin"};
  fs::path Path;
};

TSingleDynArray Pat(std::initializer_list<float> V) { return TSingleDynArray(V); }

TEST(VxLinFile, SimpleTypesAreReadOthersSkipped) {
  // The text mixes CRLF, LF and a lone CR, and its last line has no line end. COMPLEX is skipped
  // for its bracketed element, LONELY because another header follows at once, ZERO because its
  // elements add up to no length, and HOLE for its empty element. DASHED, the header without a
  // comma and LAST remain.
  TLinFile F(
      ";; comment\r\n"
      "*DASHED,Dashed __ __\r\n"
      "A,12.7,-6.35\r\n"
      "*COMPLEX,with text\n"
      "A,12.7,-5.08,[\"GAS\",STANDARD,S=2.54],-5.08\n"
      "*LONELY,no data line\r"
      "*NOCOMMA\r"
      "A, 1 , -2 \r"
      "*ZERO,pattern without length\n"
      "A,0,-0\n"
      "*HOLE,empty element\n"
      "A,1,,-2\n"
      "*LAST,last\n"
      "A,5,-5,0,-5");
  TVxLineTypeList List;
  ASSERT_TRUE(LoadLinFile(nullptr, F.Name(), &List));
  ASSERT_EQ(List.size(), 3u);
  EXPECT_EQ(List[0]->Name(), "DASHED");
  EXPECT_EQ(List[0]->Comment(), "Dashed __ __");
  EXPECT_TRUE(IsEqualSingles(List[0]->Value(), Pat({12.7f, -6.35f})));
  // The length adds up the sizes of dashes and gaps: 12.7 + 6.35 = 19.05. The singles are not
  // exact, hence the tolerance.
  EXPECT_NEAR(List[0]->GetPatternLength(), 19.05, 1e-5);
  // A header without a comma: empty name, the whole header as comment; the
  // header before it had no data line and was skipped.
  EXPECT_EQ(List[1]->Name(), "");
  EXPECT_EQ(List[1]->Comment(), "*NOCOMMA");
  EXPECT_TRUE(IsEqualSingles(List[1]->Value(), Pat({1, -2})));
  EXPECT_EQ(List[2]->Name(), "LAST");
  // A zero element is kept when the rest of the pattern has length, so all four values are there.
  EXPECT_EQ(List[2]->Value().size(), 4u);

  // A missing file, a null list and a file without any usable type all give false and no error.
  // The last text has one line that belongs to no header and one header without data.
  EXPECT_FALSE(LoadLinFile(nullptr, F.Name() + ".missing", &List));
  EXPECT_FALSE(LoadLinFile(nullptr, F.Name(), nullptr));
  TLinFile Empty("nothing here\n*X,y\n");
  TVxLineTypeList None;
  EXPECT_FALSE(LoadLinFile(nullptr, Empty.Name(), &None));
}

TEST(VxLinFile, OurLibraryHoldsTheIsoAndNamedTypes) {
  TVxLineTypeList List;
  ASSERT_TRUE(LoadLinFile(nullptr, SourceLibrary(), &List));
  std::vector<std::string> Names;
  for (const auto& L : List) {
    Names.push_back(L->Name());
    EXPECT_GT(L->GetPatternLength(), 0) << L->Name();
    EXPECT_GE(L->Value().size(), 2u) << L->Name();
  }
  for (int I = 2; I <= 15; ++I) {
    // Numbers below 10 get a leading zero, so the names run from ACAD_ISO02W100 to ACAD_ISO15W100,
    // 14 in all.
    std::string N = std::string("ACAD_ISO") + (I < 10 ? "0" : "") + std::to_string(I) + "W100";
    EXPECT_NE(std::find(Names.begin(), Names.end(), N), Names.end()) << N;
  }
  for (std::string Base :
       {"BORDER", "CENTER", "DASHDOT", "DASHED", "DIVIDE", "DOT", "HIDDEN", "PHANTOM"})
    for (std::string Suffix : {"", "2", "X2"})
      EXPECT_NE(std::find(Names.begin(), Names.end(), Base + Suffix), Names.end()) << Base + Suffix;
  // Eight base names with three suffixes each make 24. Every name was found above, so this total
  // leaves no room for other types.
  EXPECT_EQ(List.size(), 14u + 24u);
  // ISO 128 elements at 1 mm pen width: dash 12, gap 3, dot 0.5, long dash 24.
  EXPECT_TRUE(IsEqualSingles(List[0]->Value(), Pat({12, -3})));
  EXPECT_TRUE(IsEqualSingles(List[1]->Value(), Pat({24, -3, 0.5f, -3})));
}

TEST(VxLineType, ValuesCompareAndSetters) {
  TVxLineType A;
  EXPECT_EQ(A.Name(), "Continuous");
  EXPECT_TRUE(A.GetValue().empty());
  A.SetValue(Pat({10, -5, 0, -5}));
  // Gaps count with their size and the zero adds nothing: 10 + 5 + 0 + 5 = 20.
  EXPECT_DOUBLE_EQ(A.GetPatternLength(), 20);
  TVxLineType B;
  B.Assign(&A);
  EXPECT_TRUE(A.SameLineType(&B));
  // Comparing two line types is strict about case, unlike the lookups by name in the table and
  // library.
  B.SetName("continuous");
  EXPECT_FALSE(A.SameLineType(&B));
  EXPECT_FALSE(A.SameLineType(nullptr));
}

TEST(VxLineType, XmlValueTextAndUnreadableElements) {
  TVxLineType L;
  L.SetName("DASHED");
  L.SetValue(Pat({12.7f, -6.35f}));
  TVxXmlNode Node;
  L.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "LineType");
  EXPECT_EQ(Node.GetAttribute("Value"), "12.7,-6.35");  // the singles' own digits
  TVxLineType Back;
  Back.LoadFromXml(&Node);
  EXPECT_EQ(Back.Value(), L.Value());  // exactly the stored floats again
  EXPECT_EQ(Back.Name(), "DASHED");

  // An empty text is a valid, empty pattern and must clear the floats read before.
  Node.SetAttribute("Value", "");
  Back.LoadFromXml(&Node);
  EXPECT_TRUE(Back.Value().empty());
  Node.SetAttribute("Value", "1,x");
  EXPECT_THROW(Back.LoadFromXml(&Node), EVxError);
}

TEST(VxLineType, BinaryRecordAndBoundedCount) {
  TVxLineType L;
  L.SetName("D");
  L.SetValue(Pat({1.5f}));
  TMemoryStream S;
  L.SaveToStream(S);
  // ID, flag, kind, "D", "", count 1, 1.5f
  std::vector<uint8_t> Expected = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 1, 0, 0, 0,    'D', 0,
                                   0,    0,    0,    1,    0, 0, 0, 0, 0, 0xC0, 0x3F};
  std::vector<uint8_t> Got(static_cast<size_t>(S.Size()));
  S.SetPosition(0);
  S.ReadBuffer(Got.data(), S.Size());
  EXPECT_EQ(Got, Expected);

  // A pattern count beyond the bytes left is refused before allocating.
  Expected[15] = 0xFF;
  Expected[16] = 0xFF;
  Expected[17] = 0xFF;
  Expected[18] = 0x7F;
  TMemoryStream Bad;
  Bad.WriteBuffer(Expected.data(), static_cast<int64_t>(Expected.size()));
  Bad.SetPosition(0);
  TVxLineType X;
  EXPECT_THROW(X.LoadFromStream(Bad), EVxError);
}

using VxLineTypes = TVxDocFixture;

TEST_F(VxLineTypes, NewTableTakesFourLibraryTypes) {
  TVxLineTypes T(SourceLibrary());
  ASSERT_EQ(T.Count(), 7);
  EXPECT_EQ(T.ByLayer()->Name(), "ByLayer");
  EXPECT_EQ(T.ByLayer()->ByKind(), bkByLayer);
  EXPECT_EQ(T.ByBlock()->ByKind(), bkByBlock);
  EXPECT_EQ(T.Continuous()->Name(), "Continuous");
  EXPECT_EQ(T.Active(), T.ByLayer());
  // Index 3 is the first place after the fixed entries, so items 3 to 6 match library entries 0 to
  // 3.
  EXPECT_EQ(T.GetItem(3)->Name(), T.Library()[0]->Name());
  EXPECT_EQ(T.GetItem(6)->Name(), T.Library()[3]->Name());

  // The default constructor finds the copy beside the test program.
  TVxLineTypes FromData;
  EXPECT_EQ(FromData.Library().size(), T.Library().size());
  // Without a library only the fixed entries remain.
  TVxLineTypes Bare("/nonexistent/acadiso.lin");
  EXPECT_EQ(Bare.Count(), 3);
  EXPECT_FALSE(Bare.LoadLineType("DASHED"));
  EXPECT_EQ(Bare.FindLibraryLineType("DASHED"), nullptr);
}

TEST_F(VxLineTypes, LoadLineTypeAddsFiresAndRecordsUndo) {
  auto Owned = std::make_unique<TVxLineTypes>(SourceLibrary());
  TVxLineTypes* T = Owned.get();
  // The document takes over the table here, and T stays valid as a plain pointer to it.
  Doc->InstallPart(TVxDocPart::LineTypes, std::move(Owned));
  std::vector<std::string> Order;
  T->OnAdd = [&](TVxObject*, TVxLineType* L) {
    Order.push_back("add " + L->Name());
    // The addition is not recorded yet when OnAdd fires.
    Order.push_back(Doc->IsObjectHeld(L) ? "held" : "not held");
  };
  ASSERT_TRUE(Doc->BeginUndoGroup("load"));
  // Spaces and case are ignored in the request, but the new entry gets the name as the library
  // writes it.
  EXPECT_TRUE(T->LoadLineType("  dashed "));
  Doc->EndUndoGroup();
  EXPECT_EQ(Order, (std::vector<std::string>{"add DASHED", "not held"}));
  TVxLineType* D = T->GetItemByName("DASHED");
  ASSERT_NE(D, nullptr);
  EXPECT_TRUE(Doc->IsObjectHeld(D));
  EXPECT_TRUE(IsEqualSingles(D->Value(), Pat({12.7f, -6.35f})));
  EXPECT_FALSE(T->LoadLineType("DASHED"));  // present already
  EXPECT_FALSE(T->LoadLineType("NOSUCH"));

  // One undo takes the loaded type out of the table again. The library is separate and still
  // offers it, as the lookups below show.
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(T->IndexOfName("DASHED"), -1);

  ASSERT_NE(T->FindLibraryLineType("dashed"), nullptr);
  EXPECT_EQ(T->FindLibraryLineType("dashed")->Name(), "DASHED");
  EXPECT_EQ(T->FindLibraryLineType("NONE"), nullptr);
}

TEST_F(VxLineTypes, ScalesIgnoreTinyAndNonPositiveChanges) {
  TVxLineTypes T(SourceLibrary());
  int Changed = 0;
  T.OnChanged() = [&](TVxObject*, const std::string&) { ++Changed; };
  T.SetGlobalScale(0);
  T.SetGlobalScale(-2);
  // A difference of 1e-9 is too small to count as a change, so no notification is sent and the
  // scale stays exactly 1.
  T.SetGlobalScale(1 + 1e-9);
  T.SetCurrentScale(0);
  EXPECT_EQ(Changed, 0);
  EXPECT_EQ(T.GlobalScale(), 1.0);
  T.SetGlobalScale(2);
  T.SetCurrentScale(0.5);
  EXPECT_EQ(Changed, 2);
  EXPECT_EQ(T.GlobalScale(), 2.0);
  EXPECT_EQ(T.CurrentScale(), 0.5);

  // A new global scale regenerates the entities of the layouts.
  auto Owned = std::make_unique<TVxLineTypes>(SourceLibrary());
  TVxLineTypes* DocTable = Owned.get();
  Doc->InstallPart(TVxDocPart::LineTypes, std::move(Owned));
  // The test entity counts its updates. Reading the count just before the change leaves out those
  // caused by adding it, and one new scale must cause exactly one more.
  auto* Insert = static_cast<TTestInsert*>(Model->Entities->Add(std::make_unique<TTestInsert>()));
  int Before = Insert->Updates;
  DocTable->SetGlobalScale(3);
  EXPECT_EQ(Insert->Updates, Before + 1);
}

TEST_F(VxLineTypes, TableFormsCarryTheScales) {
  TVxLineTypes T(SourceLibrary());
  T.SetDocument(Doc.get(), true);
  T.SetGlobalScale(2.5);
  T.SetCurrentScale(0.25);
  // Index 4 is the second of the library types, so the active entry that is saved is not one of
  // the fixed ones.
  T.SetActiveIndex(4);

  TMemoryStream S;
  T.SaveToStream(S);
  TVxLineTypes B("");
  S.SetPosition(0);
  B.LoadFromStream(S);
  EXPECT_EQ(B.GlobalScale(), 2.5);
  EXPECT_EQ(B.CurrentScale(), 0.25);
  ASSERT_EQ(B.Count(), 7);
  EXPECT_EQ(B.GetActiveIndex(), 4);
  EXPECT_TRUE(B.GetItem(5)->SameLineType(T.GetItem(5)));
  EXPECT_EQ(S.Remaining(), 0);

  TVxXmlNode Node;
  T.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "LineTypes");
  EXPECT_EQ(Node.GetAttribute("GlobalScale"), "2.5");
  EXPECT_EQ(Node.GetAttribute("ActiveIndex"), "4");
  // Compares positions in the attribute text: the scale must be written before the active index.
  EXPECT_LT(Node.Attributes().find("GlobalScale"), Node.Attributes().find("ActiveIndex"));
  TVxLineTypes X("");
  X.LoadFromXml(&Node);
  EXPECT_EQ(X.CurrentScale(), 0.25);
  EXPECT_EQ(X.Count(), 7);
  EXPECT_EQ(X.GetActiveIndex(), 4);
  // After loading, Continuous() has to point at the entry just read, not at one that the load
  // replaced.
  EXPECT_EQ(X.Continuous(), X.GetItem(2));

  // Copying takes the scales along.
  TVxLineTypes C("");
  C.Assign(&T);
  EXPECT_EQ(C.GlobalScale(), 2.5);
  EXPECT_EQ(C.Count(), 7);
}

}  // namespace
