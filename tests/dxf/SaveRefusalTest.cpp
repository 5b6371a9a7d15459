// A save refused for a value past the range of doubles says which entities
// hold one, by kind and count, and selects them so that they can be mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "VxDocFile.h"
#include "VxDocument.h"
#include "VxDxfWriter.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxViewport.h"
#include "writer/DxfTestUtil.h"

namespace {

class SaveRefusal : public dxf_test::TDxfScratch {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
  }
  // The error of a save of the drawing in a form that must refuse it (the
  // exception's text, or for DXF the document's last file error); a save
  // that succeeds fails the test.
  std::string RefusalOf(TVxDocument& Doc, const dxf_test::TDrawingForm& F) {
    std::string Error;
    bool Saved = false;
    try {
      Saved = F.Save(Doc, PathOf(std::string("refused.") + F.Ext));
    } catch (const std::exception& E) {
      Error = E.what();
    }
    EXPECT_FALSE(Saved);
    return std::string(F.Ext) == "DXF" ? Doc.LastFileError() : Error;
  }
};

TVxLine* AddLine(TVxDocument& Doc, const TPoint2D& To) {
  auto L = CreateEntity<TVxLine>(&Doc, false);
  TVxLine* Line = L.get();
  L->SetXData(TSegment2D{{0, 0}, To});
  std::unique_ptr<TVxObject> Obj(L.release());
  EXPECT_TRUE(Doc.Layouts()->Model()->AddEntity(Obj));
  return Line;
}

bool Selected(const TVxLayout& L, const TVxEntity* E) {
  const TVxEntityArray& S = L.GetSelectedList();
  return std::find(S.begin(), S.end(), E) != S.end();
}

// Two lines ending at infinity among one that fits, and the viewport of a
// paper layout centred at infinity: every form refuses the drawing with its
// old reason followed by the kinds and counts, and the two lines and the
// viewport's frame are selected; the line that fits is not.
TEST_F(SaveRefusal, NamesTheKindsAndSelectsThem) {
  for (const dxf_test::TDrawingForm& F : dxf_test::DrawingForms) {
    SCOPED_TRACE(F.Ext);
    TVxDocument Doc;
    std::string Log;
    Doc.OnPrompt = [&Log](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    TVxLine* Fits = AddLine(Doc, {10, 0});
    TVxLine* Far1 = AddLine(Doc, {HUGE_VAL, 0});
    TVxLine* Far2 = AddLine(Doc, {0, -HUGE_VAL});
    TVxLayout* Paper = Doc.Layouts()->GetItem(1);
    ASSERT_NE(Paper, nullptr);
    TVxViewPort* VP = Paper->GetViewPort();
    ASSERT_NE(VP, nullptr);
    VP->SetCenterAndSize({HUGE_VAL, 0}, VP->Width(), VP->Height());
    ASSERT_TRUE(VP->IsValid());

    const bool Dxf = std::string(F.Ext) == "DXF";
    const std::string Want = std::string(Dxf ? DxfValueOutOfRange : VxFileValueOutOfRange) +
                             "超出范围的对象：直线 2 个，视口 1 个";
    EXPECT_EQ(RefusalOf(Doc, F), Want);
    EXPECT_NE(Log.find(Want + "\n"), std::string::npos) << Log;

    TVxLayout* Model = Doc.Layouts()->Model();
    EXPECT_TRUE(Selected(*Model, Far1));
    EXPECT_TRUE(Selected(*Model, Far2));
    EXPECT_FALSE(Selected(*Model, Fits));
    EXPECT_TRUE(Selected(*Paper, dynamic_cast<TVxEntity*>(VP->Frame())));
  }
}

// A paper layout whose limit is no number and a line ending at infinity:
// every form refuses the drawing naming the layout beside the kinds of the
// entities.
TEST_F(SaveRefusal, NamesWhatHoldsAValueOutsideTheEntities) {
  for (const dxf_test::TDrawingForm& F : dxf_test::DrawingForms) {
    SCOPED_TRACE(F.Ext);
    TVxDocument Doc;
    AddLine(Doc, {HUGE_VAL, 0});
    TVxLayout* Paper = Doc.Layouts()->GetItem(1);
    ASSERT_NE(Paper, nullptr);
    Paper->SetPaperLimMax({NAN, 297});
    const bool Dxf = std::string(F.Ext) == "DXF";
    const std::string Want = std::string(Dxf ? DxfValueOutOfRange : VxFileValueOutOfRange) +
                             "超出范围的对象：布局\"" + Paper->Name() + "\"，直线 1 个";
    EXPECT_EQ(RefusalOf(Doc, F), Want);
  }
}

}  // namespace
