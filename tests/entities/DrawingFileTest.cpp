// Drawings with real lines through both drawing files: saved, opened and
// saved again, in either form, they give the same files byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../core/DocFileTestUtil.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"

using namespace docfile_test;

namespace {

class DrawingFileLines : public TScratchDir {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    TScratchDir::SetUp();
  }

  static void AddLine(TVxDocument& Doc, TVxLayout* Layout, TPoint2D P1, TPoint2D P2) {
    auto L = CreateEntity<TVxLine>(&Doc, true);
    L->SetXData(TSegment2D{P1, P2});
    ASSERT_TRUE(static_cast<TVxEntities*>(Layout->GetEntities())->Add(std::move(L)));
  }

  // Saves Doc in the form of Name's extension.
  static bool Save(TVxDocument& Doc, const std::string& Name) {
    return Name.ends_with(".xml") ? Doc.SaveToXmlFile(Name) : Doc.SaveToFile(Name);
  }
  static bool Open(TVxDocument& Doc, const std::string& Name) {
    return Name.ends_with(".xml") ? Doc.LoadFromXmlFile(Name) : Doc.LoadFromFile(Name);
  }
};

TEST_F(DrawingFileLines, SavedOpenedAndSavedAgainInEitherFormGivesTheSameFiles) {
  TVxDocument Doc;
  TVxLayout* Model = Doc.Layouts()->Model();
  for (int I = 0; I < 12; ++I)
    AddLine(Doc, Model, TPoint2D{I * 10.0, 0}, TPoint2D{I * 10.0 + 5, 7.25 * I});
  AddLine(Doc, Doc.Layouts()->GetItem(1), TPoint2D{20, 20}, TPoint2D{120, 20});
  // Opening a drawing shows the model's extents: so does the drawing saved.
  ASSERT_TRUE(Model->ZoomExtents());
  const std::string Native = PathOf("a.velm"), Xml = PathOf("a.xml");
  ASSERT_TRUE(Doc.SaveToFile(Native));
  ASSERT_TRUE(Doc.SaveToXmlFile(Xml));

  for (const std::string& From : {Native, Xml}) {
    TVxDocument Copy;
    ASSERT_TRUE(Open(Copy, From)) << From;
    ASSERT_EQ(static_cast<TVxEntities*>(Copy.Layouts()->Model()->GetEntities())->Count(), 12);
    for (const std::string& To : {Native, Xml}) {
      const std::string Again = PathOf("again" + std::filesystem::path(To).extension().string());
      ASSERT_TRUE(Save(Copy, Again));
      EXPECT_EQ(ReadWholeFile(Again), ReadWholeFile(To)) << From << " -> " << To;
    }
  }
}

}  // namespace
