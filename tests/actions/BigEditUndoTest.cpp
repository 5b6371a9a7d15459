// Move, copy, rotate, scale, mirror and erase of a large selection of
// entities of many kinds (more than the preview shows one by one), each
// undone and redone: every entity comes back as it was, byte for byte, in
// its place in the list; replaying the step keeps as many images.
#include <string>
#include <vector>

#include "ModifyFixture.h"
#include "VxStreams.h"
#include "VxText.h"

namespace {

class BigEditUndoTest : public ModifyTest {
 protected:
  // Lines, arcs, circles, polylines of a few to many vertices, points,
  // texts and block references on a grid.
  void Fill(int32_t N) {
    for (int32_t I = 0; I < N; ++I) {
      const double X = (I % 30) * 10.0, Y = (I / 30) * 10.0;
      switch (I % 7) {
        case 0: AddLine(X, Y, X + 7, Y + 3); break;
        case 1: AddArc({X, Y}, 3, I % 360, (I + 100) % 360); break;
        case 2: AddCircle({X, Y}, 1 + I % 4); break;
        case 3: {
          // Up to 400 vertices: images of every size class.
          TPoint2DArray P;
          for (int32_t V = 0; V < 3 + (I * 37) % 400; ++V)
            P.push_back({X + V * 0.01, Y + (V % 2) * 0.5});
          AddPolyline(P);
          break;
        }
        case 4: AddPoint({X, Y}); break;
        case 5: {
          auto T = CreateEntity<TVxText>(Doc.get(), false);
          T->SetContents("T" + std::to_string(I));
          T->SetPosition({X, Y});
          T->SetHeight(2);
          Add(std::move(T));
          break;
        }
        default: AddInsert({X, Y}); break;
      }
    }
    Undo->Clear();
  }
};

TEST_F(BigEditUndoTest, EachEditOfAManyKindSelectionUndoesAndRedoesExactly) {
  constexpr int32_t N = 700;
  struct TCase {
    const char* Name;
    std::vector<std::string> Lines;
    size_t After;  // entities after the edit
  };
  const std::vector<TCase> Cases = {
      {"move", {"move", "0,0", "12.5,-3.25"}, N},  {"copy", {"copy", "0,0", "12.5,-3.25"}, 2 * N},
      {"rotate", {"rotate", "100,100", "33"}, N},  {"scale", {"scale", "100,100", "0.7"}, N},
      {"mirror", {"mirror", "0,0", "3,7"}, 2 * N}, {"erase", {"erase"}, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    NewDrawing();
    Fill(N);
    const std::vector<std::string> Before = Images();
    for (TVxEntity* E : Entities()->Items()) Layout->SelectEntity(E);
    for (const std::string& L : C.Lines) Type(L);
    // Copy goes on asking for points until a right click ends it.
    if (Running()) Click(0, 0, mbRight);
    ASSERT_FALSE(Running());
    ASSERT_EQ(Count(), C.After);
    const std::vector<std::string> After = Images();
    EXPECT_NE(After, Before);
    // Replays keep the step's images in as many packs, of the same size.
    const TVxUndoGroup* Step = Undo->UndoGroup(Undo->GetUndoCount() - 1);
    const int32_t Packs = Step->Images().PackCount();
    const int64_t Bytes = Step->Images().Bytes();
    for (int Round = 0; Round < 3; ++Round) {
      ASSERT_TRUE(Doc->Undo());
      EXPECT_TRUE(Images() == Before) << "undo, round " << Round;
      ASSERT_TRUE(Doc->Redo());
      EXPECT_TRUE(Images() == After) << "redo, round " << Round;
      Step = Undo->UndoGroup(Undo->GetUndoCount() - 1);
      EXPECT_EQ(Step->Images().PackCount(), Packs) << "round " << Round;
      EXPECT_LE(Step->Images().Bytes(), Bytes + Bytes / 10) << "round " << Round;
    }
  }
}

}  // namespace
