// The block table of a drawing file as the readers take it: a block that
// inserts itself, blocks that insert each other and two blocks of one name
// are mended as the DXF reader mends them, with a word in the log, in the
// XML form and in the native one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../core/DocFileTestUtil.h"
#include "VxBlocks.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxInsert.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"

using namespace docfile_test;

namespace {

TVxEntities* ModelEntities(const TVxDocument& Doc) {
  return static_cast<TVxEntities*>(Doc.Layouts()->Model()->GetEntities());
}

TVxBlock* AddBlock(TVxDocument& Doc, const char* Name, double LineAt) {
  auto B = std::make_unique<TVxBlock>();
  B->SetName(Name);
  TVxBlock* Raw = B.get();
  EXPECT_TRUE(Doc.Blocks()->Add(B));
  auto L = CreateEntity<TVxLine>(&Doc, false);
  L->SetXData(TSegment2D{{LineAt, 0}, {LineAt, 1}});
  Raw->Entities()->Add(std::move(L));
  return Raw;
}

void AddInsert(TVxDocument& Doc, TVxEntities* List, TVxBlock* Block) {
  auto In = CreateEntity<TVxInsert>(&Doc, List == ModelEntities(Doc));
  In->SetBlock(Block);
  ASSERT_TRUE(List->Add(std::move(In)));
}

// The names of the blocks the inserts of a block's list name.
std::vector<std::string> InsertedNames(const TVxBlock* Block) {
  std::vector<std::string> Out;
  for (const TVxEntity* E : Block->Entities()->Items())
    if (const auto* I = dynamic_cast<const TVxInsert*>(E))
      Out.push_back(I->Block() ? I->Block()->Name() : "?");
  return Out;
}

class BlockTableRead : public TScratchDir {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    TScratchDir::SetUp();
  }
};

// S inserts itself; MA inserts MB, which inserts MA; two blocks are named
// D (the second holds a line at 9).  Read back, S and MB lose the insert
// that closes their cycle, the second D is gone, and the log says each.
TEST_F(BlockTableRead, SelfInsertsCyclesAndTwiceNamedBlocksAreMended) {
  TVxDocument Doc;
  const int32_t Own = Doc.Blocks()->GetCount();
  TVxBlock* S = AddBlock(Doc, "S", 0);
  AddInsert(Doc, S->Entities(), S);
  TVxBlock* MA = AddBlock(Doc, "MA", 1);
  TVxBlock* MB = AddBlock(Doc, "MB", 2);
  AddInsert(Doc, MA->Entities(), MB);
  AddInsert(Doc, MB->Entities(), MA);
  AddBlock(Doc, "D", 3);
  AddBlock(Doc, "D", 9);
  for (TVxBlock* B : {S, MA}) AddInsert(Doc, ModelEntities(Doc), B);
  ASSERT_TRUE(Doc.SaveToXmlFile(PathOf("cycles.xml")));
  ASSERT_TRUE(Doc.SaveToFile(PathOf("cycles.VELM")));
  for (const char* File : {"cycles.xml", "cycles.VELM"}) {
    SCOPED_TRACE(File);
    TVxDocument Read;
    std::string Log;
    Read.OnPrompt = [&Log](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    const bool Xml = std::string(File).ends_with(".xml");
    ASSERT_TRUE(Xml ? Read.LoadFromXmlFile(PathOf(File)) : Read.LoadFromFile(PathOf(File)))
        << Read.LastFileError();
    TVxBlocks* Blocks = Read.Blocks();
    EXPECT_EQ(Blocks->GetCount(), Own + 4);
    ASSERT_NE(Blocks->FindByName("S"), nullptr);
    EXPECT_TRUE(InsertedNames(Blocks->FindByName("S")).empty());
    EXPECT_EQ(InsertedNames(Blocks->FindByName("MA")), std::vector<std::string>{"MB"});
    EXPECT_TRUE(InsertedNames(Blocks->FindByName("MB")).empty());
    EXPECT_NE(Log.find("1 个块插入所在的块\"S\"就是它插入的块，未读入"), std::string::npos) << Log;
    EXPECT_NE(Log.find("块\"MB\"中插入块\"MA\"的 1 个块插入未读入"), std::string::npos) << Log;
    EXPECT_NE(Log.find("块\"D\"的 1 个重复定义未读入"), std::string::npos) << Log;
    // The model's inserts show their blocks whole.
    std::vector<int32_t> Pieces;
    for (TVxEntity* E : ModelEntities(Read)->Items())
      if (auto* I = dynamic_cast<TVxInsert*>(E)) Pieces.push_back(I->Entities()->Count());
    EXPECT_EQ(Pieces, (std::vector<int32_t>{1, 2}));
  }
}

}  // namespace
