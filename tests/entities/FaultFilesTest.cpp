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
}

}  // namespace
