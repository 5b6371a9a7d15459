// A read repaints through its progress report (the window shows the
// progress at once); the drawing being read is never painted meanwhile: its
// entities may still refer to table items the read has already replaced.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EntityTestUtil.h"
#include "VxBitmap.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxTempDir.h"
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
    Temp = std::make_unique<TVxTempDir>("vx-load-repaint");
    Dir = Temp->Path();
  }
  void TearDown() override {
    Doc->SetDrawPanel(nullptr);
    Temp.reset();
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
  std::unique_ptr<TVxTempDir> Temp;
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

// After a read the index of a long display list is built once the program
// is idle (the timer the panel's paint arms), not by the user's first pick
// or window.  Whether it was built ahead or is built by that first search,
// picks and windows answer alike, also after an edit made between the read
// and the idle build.
TEST_F(LoadRepaintTest, IndexBuiltAheadAnswersAsOneBuiltOnDemand) {
  // 40 x 30 lines, one per cell of 100 units, each over the lower left 60
  // units of its cell: more than the display list's index takes.
  constexpr int Cols = 40, Rows = 30;
  for (int I = 0; I < Cols * Rows; ++I) {
    const double X = 100.0 * (I % Cols), Y = 100.0 * (I / Cols);
    auto L = CreateEntity<TVxLine>(Doc.get(), false);
    L->SetXData(TSegment2D{{X, Y}, {X + 60, Y + 60}});
    std::unique_ptr<TVxObject> O = std::move(L);
    ASSERT_TRUE(Model()->AddEntity(O));
  }
  static_assert(Cols * Rows >= TVxEntityGrid::MinIndexed);
  Model()->ZoomExtents();
  const std::string Path = (Dir / "grid.VELM").string();
  ASSERT_TRUE(Doc->SaveToFile(Path));

  const auto Line = [&](int Col, int Row) {
    return dynamic_cast<TVxEntities*>(Model()->GetEntities())->GetItem(Row * Cols + Col);
  };
  // A window that holds nothing but what lies within it.
  const auto Within = [&](double X1, double Y1, double X2, double Y2) {
    TVxEntityArray Found;
    Model()->PickEntities(TRect2D{X1 - 2, Y1 - 2, X2 + 2, Y2 + 2}, false, Found);
    return Found;
  };
  // Picks at the middle of every 37th line and at each spot an edit
  // touches, and windows over the quarters and the whole drawing, as
  // places in the entity list (-1: nothing picked).
  const auto Answers = [&] {
    auto* List = dynamic_cast<TVxEntities*>(Model()->GetEntities());
    std::vector<int32_t> A;
    std::vector<TPoint2D> Points{{580, 530}, {1060, 1030}, {2030, 2030}};
    for (int I = 0; I < Cols * Rows; I += 37)
      Points.push_back(TPoint2D{100.0 * (I % Cols) + 30, 100.0 * (I / Cols) + 30});
    for (const TPoint2D& P : Points) A.push_back(List->IndexOf(Model()->PickEntity(P)));
    const double MX = 50.0 * Cols, MY = 50.0 * Rows, EX = 100.0 * Cols, EY = 100.0 * Rows;
    for (const TRect2D& W :
         {TRect2D{-10, -10, MX, MY}, TRect2D{MX, -10, EX, MY}, TRect2D{-10, MY, MX, EY},
          TRect2D{MX, MY, EX, EY}, TRect2D{-10, -10, EX, EY}}) {
      TVxEntityArray Found;
      Model()->PickEntities(W, false, Found);
      A.push_back(-2);
      for (TVxEntity* E : Found) A.push_back(List->IndexOf(E));
    }
    return A;
  };

  struct TEdit {
    const char* What;
    std::function<void()> Make;
    // What a window over the spot of the edit finds afterwards.
    std::function<void()> Check;
  };
  TVxObject* Added = nullptr;
  TVxEntity* Moved = nullptr;
  const TEdit Edits[] = {
      {"none", [] {},
       [&] { EXPECT_EQ(Within(1000, 1000, 1060, 1060), TVxEntityArray{Line(10, 10)}); }},
      {"a line drawn in the free part of a cell",
       [&] {
         auto L = CreateEntity<TVxLine>(Doc.get(), false);
         L->SetXData(TSegment2D{{575, 510}, {585, 550}});
         Added = L.get();
         std::unique_ptr<TVxObject> O = std::move(L);
         ASSERT_TRUE(Model()->AddEntity(O));
       },
       [&] {
         EXPECT_EQ(Within(575, 510, 585, 550), TVxEntityArray{dynamic_cast<TVxEntity*>(Added)});
       }},
      {"a line erased", [&] { ASSERT_TRUE(Model()->RemoveEntity(Line(20, 20))); },
       [&] { EXPECT_TRUE(Within(2000, 2000, 2060, 2060).empty()); }},
      {"a line moved into the free part of its cell",
       [&] {
         Moved = Line(10, 10);
         ASSERT_TRUE(Moved->Move(30, 0));
       },
       [&] {
         EXPECT_EQ(Within(1030, 1000, 1090, 1060), TVxEntityArray{Moved});
         EXPECT_TRUE(Within(1000, 1000, 1060, 1060).empty());
       }},
  };
  for (const TEdit& Edit : Edits) {
    SCOPED_TRACE(Edit.What);
    std::vector<int32_t> Got[2];
    for (const bool Ahead : {true, false}) {
      SCOPED_TRACE(Ahead ? "built ahead" : "built on demand");
      ASSERT_TRUE(Doc->LoadFromFile(Path)) << Doc->LastFileError();
      ASSERT_EQ(Model()->GetDisplayList().size(), static_cast<size_t>(Cols * Rows));
      Panel.Paint();
      EXPECT_TRUE(Model()->IndexAheadPending());
      EXPECT_FALSE(Model()->DisplayIndexCurrent());
      Edit.Make();
      // The window paints what the edit left to repaint.
      if (Panel.Stale) Panel.Paint();
      if (Ahead) {
        QElapsedTimer T;
        T.start();
        while (Model()->IndexAheadPending() && T.elapsed() < 5000)
          QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        EXPECT_FALSE(Model()->IndexAheadPending());
        EXPECT_TRUE(Model()->DisplayIndexCurrent());
      } else {
        EXPECT_FALSE(Model()->DisplayIndexCurrent());
      }
      Got[Ahead ? 0 : 1] = Answers();
      EXPECT_TRUE(Model()->DisplayIndexCurrent());
      Edit.Check();
    }
    EXPECT_EQ(Got[0], Got[1]);
    EXPECT_GT(Got[0].size(), 40u);
  }
}
