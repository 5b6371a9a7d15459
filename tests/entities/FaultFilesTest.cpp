// Drawing files that once made the program misbehave: a block entity far
// outside the view, blocks nested to make millions of pieces, and inserts
// whose bounds and block link were lost when the drawing was opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../core/DocFileTestUtil.h"
#include "VxBlocks.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxError.h"
#include "VxInsert.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxStreams.h"

using namespace docfile_test;

namespace {

std::string FaultFile(const char* Name) {
  return (std::filesystem::path(VX_TEST_DATA_DIR) / "faults" / Name).string();
}

TVxEntities* ModelEntities(const TVxDocument& Doc) {
  return static_cast<TVxEntities*>(Doc.Layouts()->Model()->GetEntities());
}

// Every insert of a list, also those in blocks.
std::vector<TVxInsert*> Inserts(const TVxDocument& Doc) {
  std::vector<TVxInsert*> R;
  auto Take = [&R](TVxEntities* L) {
    for (TVxEntity* E : L->Items())
      if (auto* I = dynamic_cast<TVxInsert*>(E)) R.push_back(I);
  };
  for (int32_t I = 0; I < Doc.Blocks()->GetCount(); ++I) Take(Doc.Blocks()->GetItem(I)->Entities());
  Take(ModelEntities(Doc));
  return R;
}

bool ValidRect(const TRect2D& R) { return R.X1 <= R.X2 && R.Y1 <= R.Y2; }

class FaultFiles : public TScratchDir {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    TScratchDir::SetUp();
  }
};

// A block entity with huge coordinates opens without an overflow while its
// screen rectangle is repainted (the sanitizer stops the test otherwise).
TEST_F(FaultFiles, HugeCoordinatesOpen) {
  TVxDocument Doc;
  ASSERT_TRUE(Doc.LoadFromFile(FaultFile("overflow-huge-coordinates.VELM")));
  ASSERT_GT(Doc.Blocks()->GetCount(), 0);
  EXPECT_TRUE(Doc.LastFileError().empty());
  EXPECT_FALSE(Doc.LoadFromFile(FaultFile("no-such-file.VELM")));
  EXPECT_FALSE(Doc.LastFileError().empty());
}

// Blocks nested a few levels deep, each inserting the next many times,
// would make millions of pieces: the file is refused with a clear error
// (in the language of the program's other messages) before the pieces are
// made, and the open drawing stays as it was.
TEST_F(FaultFiles, NestedBlocksMultiplyingBeyondTheBudgetAreRefused) {
  for (const char* Name : {"nested-blocks-9k.VELM", "nested-blocks-20k.VELM"}) {
    SCOPED_TRACE(Name);
    TVxDocument Doc;
    auto L = CreateEntity<TVxLine>(&Doc, true);
    L->SetXData(TSegment2D{{1, 2}, {3, 4}});
    ASSERT_TRUE(ModelEntities(Doc)->Add(std::move(L)));
    const Bytes Before = NativeBytes(Doc);
    TMemoryStream S;
    S.LoadFromFile(FaultFile(Name));
    S.SetPosition(0);
    try {
      Doc.LoadFromStream(S);
      FAIL() << "opened";
    } catch (const EVxError& E) {
      EXPECT_NE(std::string(E.what()).find("图元过多"), std::string::npos) << E.what();
    }
    EXPECT_EQ(NativeBytes(Doc), Before);
    EXPECT_EQ(ModelEntities(Doc)->Count(), 1);
    EXPECT_FALSE(Doc.LoadFromFile(FaultFile(Name)));
    // The refusal says why, for the message the user sees.
    EXPECT_NE(Doc.LastFileError().find("图元过多"), std::string::npos) << Doc.LastFileError();
  }
}

// A drawing whose blocks stay within the budget opens, each insert holding
// the pieces the count foresaw.
TEST_F(FaultFiles, NestedBlocksWithinTheBudgetOpen) {
  TVxDocument Doc;
  TVxBlock* Inner = nullptr;
  TVxBlock* Outer = nullptr;
  for (const char* Name : {"Inner", "Outer"}) {
    auto B = std::make_unique<TVxBlock>();
    B->SetName(Name);
    (Inner ? Outer : Inner) = B.get();
    ASSERT_TRUE(Doc.Blocks()->Add(B));
  }
  for (int I = 0; I < 3; ++I) {
    auto L = CreateEntity<TVxLine>(&Doc, false);
    L->SetXData(TSegment2D{{0, double(I)}, {5, double(I)}});
    Inner->Entities()->Add(std::move(L));
  }
  for (int I = 0; I < 4; ++I) {
    auto In = CreateEntity<TVxInsert>(&Doc, false);
    In->SetBlock(Inner);
    In->SetPosition(TPoint2D{10.0 * I, 0});
    Outer->Entities()->Add(std::move(In));
  }
  auto Top = CreateEntity<TVxInsert>(&Doc, true);
  Top->SetBlock(Outer);
  ASSERT_TRUE(ModelEntities(Doc)->Add(std::move(Top)));
  ASSERT_TRUE(Doc.Layouts()->Model()->ZoomExtents());
  TMemoryStream S;
  Doc.SaveToStream(S);
  const Bytes Saved = NativeBytes(Doc);
  // The same drawing stored with no copies: the read makes them, the inner
  // inserts' before the outer one's, which are made from them.
  for (TVxInsert* In : Inserts(Doc)) In->Entities()->Clear();
  TMemoryStream Bare;
  Doc.SaveToStream(Bare);
  for (TMemoryStream* Stream : {&S, &Bare}) {
    Stream->SetPosition(0);
    TVxDocument Copy;
    Copy.LoadFromStream(*Stream);
    auto* I = dynamic_cast<TVxInsert*>(ModelEntities(Copy)->GetItem(0));
    ASSERT_NE(I, nullptr);
    EXPECT_EQ(I->Entities()->Count(), 12);
    const std::vector<TVxInsert*> All = Inserts(Copy);
    EXPECT_EQ(All.size(), 5u);
    for (TVxInsert* In : All) EXPECT_EQ(In->Entities()->Count(), In == I ? 12 : 3);
    EXPECT_TRUE(ValidRect(I->Bounds()));
    EXPECT_EQ(NativeBytes(Copy), Saved);
  }
}

// After an open every insert has the bounds of its copies (zoom extents
// and picking find it), and the drawing saved in the XML form opens to the
// same drawing, its inserts linked to their blocks.
TEST_F(FaultFiles, InsertsOpenWithTheirBoundsFromBothForms) {
  TVxDocument Native;
  ASSERT_TRUE(Native.LoadFromFile(FaultFile("insert-bounds.VELM")));
  const std::string Xml = PathOf("insert-bounds.xml");
  ASSERT_TRUE(Native.SaveToXmlFile(Xml));
  TVxDocument FromXml;
  ASSERT_TRUE(FromXml.LoadFromXmlFile(Xml));
  for (TVxDocument* Doc : {&Native, &FromXml}) {
    int32_t Linked = 0;
    for (TVxInsert* I : Inserts(*Doc)) {
      if (!I->Block()) continue;  // one without block and copies: nothing to show
      ++Linked;
      ASSERT_GT(I->Entities()->Count(), 0);
      const TRect2D B = I->Bounds();
      ASSERT_TRUE(ValidRect(B));
      for (TVxEntity* C : I->Entities()->Items()) {
        const TRect2D CB = C->Bounds();
        ASSERT_TRUE(ValidRect(CB));
        EXPECT_TRUE(CB.X1 >= B.X1 && CB.X2 <= B.X2 && CB.Y1 >= B.Y1 && CB.Y2 <= B.Y2);
      }
    }
    EXPECT_EQ(Linked, 3);
    // The opened drawing shows the model's extents, the inserts included.
    const TRect2D View = Doc->Layouts()->Model()->GetViewRect();
    for (TVxEntity* E : ModelEntities(*Doc)->Items()) {
      const TRect2D B = E->Bounds();
      if (!ValidRect(B) || (B.X1 == 0 && B.X2 == 0)) continue;
      EXPECT_TRUE(B.X1 >= View.X1 && B.X2 <= View.X2 && B.Y1 >= View.Y1 && B.Y2 <= View.Y2);
    }
  }
  EXPECT_EQ(NativeBytes(FromXml), NativeBytes(Native));
  const std::vector<TVxInsert*> A = Inserts(Native), B = Inserts(FromXml);
  ASSERT_EQ(A.size(), B.size());
  for (size_t I = 0; I < A.size(); ++I) {
    EXPECT_EQ(A[I]->Bounds().X1, B[I]->Bounds().X1);
    EXPECT_EQ(A[I]->Bounds().X2, B[I]->Bounds().X2);
    EXPECT_EQ(A[I]->Bounds().Y1, B[I]->Bounds().Y1);
    EXPECT_EQ(A[I]->Bounds().Y2, B[I]->Bounds().Y2);
  }
}

}  // namespace
