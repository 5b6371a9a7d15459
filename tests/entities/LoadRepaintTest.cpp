// A read repaints through its progress report (the window shows the
// progress at once); the drawing being read is never painted meanwhile: its
// entities may still refer to table items the read has already replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "EntityTestUtil.h"
#include "VxBitmap.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxTestPanel.h"

namespace {

constexpr int32_t W = 320;
constexpr int32_t H = 240;

// A panel that paints whenever asked, into a buffer of its own.
class TPaintingPanel : public TVxTestPanel {
 public:
  TPaintingPanel() {
    Width = W;
    Height = H;
    Bare = true;
    Buffer.SetSize(W, H);
  }
  void InvalidatePanel() override { Stale = true; }

  void Paint() {
    Stale = false;
    Buffer.Clear(Color32(clBlack));
    if (Callbacks.OnPaint) Callbacks.OnPaint(this, Buffer.GetCanvas());
  }
  int LitPixels() const {
    int N = 0;
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) N += (Buffer.GetPixel(X, Y) & 0xFFFFFF) != 0 ? 1 : 0;
    return N;
  }

  TVxBitmap Buffer;
  bool Stale = false;
};

class LoadRepaintTest : public ::testing::Test {
 public:
  void SetUp() override {
    RegisterEntityTypes();
    Doc = std::make_unique<TVxDocument>();
    Doc->SetDrawPanel(&Panel);
    Dir = std::filesystem::temp_directory_path() /
          ("vx-load-repaint-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    Doc->SetDrawPanel(nullptr);
    std::error_code Ignored;
    std::filesystem::remove_all(Dir, Ignored);
  }
  TVxLayout* Model() const { return Doc->Layouts()->Model(); }

  // Lines on a layer of their own, shown in the model.
  void DrawLines() {
    TVxLayer* Walls = Doc->Layers()->Add(std::make_unique<TVxLayer>("Walls"));
    ASSERT_NE(Walls, nullptr);
    for (int I = 0; I < 30; ++I) {
      auto L = CreateEntity<TVxLine>(Doc.get(), false);
      L->SetXData(TSegment2D{{10.0 * I, 0}, {10.0 * I + 40, 200}});
      L->SetLayer(Walls);
      std::unique_ptr<TVxObject> O = std::move(L);
      ASSERT_TRUE(Model()->AddEntity(O));
    }
    Model()->ZoomExtents();
    Model()->UpdateDisplayList();
  }

  TPaintingPanel Panel;
  std::unique_ptr<TVxDocument> Doc;
  std::filesystem::path Dir;
};

// The two forms a drawing is saved in and read back from.
struct TFileCase {
  const char* File;
  bool (TVxDocument::*Save)(const std::string&);
  bool (TVxDocument::*Load)(const std::string&);
};
const TFileCase Cases[] = {
    {"drawing.VELM", &TVxDocument::SaveToFile, &TVxDocument::LoadFromFile},
    {"drawing.XML", &TVxDocument::SaveToXmlFile, &TVxDocument::LoadFromXmlFile},
};

}  // namespace

TEST_F(LoadRepaintTest, ProgressOfAReadPaintsNothingOfTheDrawingUntilItIsRead) {
  DrawLines();
  Panel.Paint();
  ASSERT_GT(Panel.LitPixels(), 500);
  for (const TFileCase& C : Cases) {
    SCOPED_TRACE(C.File);
    const std::string Path = (Dir / C.File).string();
    ASSERT_TRUE((Doc.get()->*C.Save)(Path));
    // The window repaints on every report, as the main window's progress
    // bar makes it do.
    int Reports = 0, PaintedWhileBusy = 0;
    const TVxProgressEvent Repaint = [&](TVxObject*, int32_t, int32_t, const std::string&) {
      ++Reports;
      Panel.Paint();
      if (Doc->State() != TVxDocument::dsIdle && Panel.LitPixels() > 0) ++PaintedWhileBusy;
    };
    // Twice: the second read replaces what the first one read.
    for (int Round = 0; Round < 2; ++Round) {
      Doc->OnProgress = Repaint;
      ASSERT_TRUE((Doc.get()->*C.Load)(Path)) << Doc->LastFileError();
      Doc->OnProgress = nullptr;
      EXPECT_GT(Reports, 0);
      EXPECT_EQ(PaintedWhileBusy, 0);
      // The drawing read is shown: the paint of the final report (made
      // once the drawing is whole) shows it, or a paint turned away asks
      // for another one, which does.
      EXPECT_TRUE(Panel.Stale || Panel.LitPixels() > 500);
      Panel.Paint();
      EXPECT_GT(Panel.LitPixels(), 500);
    }
    Doc->OnProgress = nullptr;
  }
}

TEST_F(LoadRepaintTest, ReadRepaintsTheWholeViewOnceItEnds) {
  // No progress report paints meanwhile: the read itself asks for the
  // repaint that shows the drawing read (the entities read ask for none of
  // their own).
  DrawLines();
  Panel.Paint();
  ASSERT_GT(Panel.LitPixels(), 500);
  for (const TFileCase& C : Cases) {
    SCOPED_TRACE(C.File);
    const std::string Path = (Dir / C.File).string();
    ASSERT_TRUE((Doc.get()->*C.Save)(Path));
    // Twice: the second read shows the same view as the first one.
    for (int Round = 0; Round < 2; ++Round) {
      SCOPED_TRACE(Round);
      Panel.Stale = false;
      ASSERT_TRUE((Doc.get()->*C.Load)(Path)) << Doc->LastFileError();
      EXPECT_TRUE(Panel.Stale);
      Panel.Paint();
      EXPECT_GT(Panel.LitPixels(), 500);
      // The entities read are picked where they lie and selected; the read
      // left nothing to undo.
      TVxEntity* Picked = Model()->PickEntity(TPoint2D{20, 100});
      ASSERT_NE(Picked, nullptr);
      EXPECT_EQ(Picked->Owner(), Model()->GetEntities());
      EXPECT_TRUE(Model()->SelectEntity(Picked));
      EXPECT_EQ(Model()->GetSelectedList().size(), 1u);
      Model()->ClearSelection();
      EXPECT_FALSE(Doc->Undo());
    }
  }
}
