// Other programs' drawings (the DXF corpus) taken through a chain of edits
// of everything they show: move, rotate, scale, copy, mirror and erase, each
// a step.  Undoing the steps one by one brings back each state before them
// entity for entity and byte for byte; redoing them brings back each state
// after them; three rounds.  The corpus holds kinds the edit tests do not
// make themselves (block references with attributes, dimensions, multiline
// texts, hatches with arcs, images, viewports, wipeouts).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../actions/ModifyFixture.h"
#include "VxDxfReader.h"

namespace {

class CorpusEditUndo : public ModifyTest {
 protected:
  // The drawing of a DXF file in place of the one held, with no history.
  bool Read(const std::filesystem::path& File) {
    NewDrawing();
    TVxDxfReader R(Doc.get());
    if (!R.LoadFromFile(File.string())) return false;
    Layout = Doc->Layouts()->Active();
    Undo->Clear();
    return true;
  }
};

TEST_F(CorpusEditUndo, EveryStepOfAChainOfEditsUndoesAndRedoesExactly) {
  const std::vector<std::vector<std::string>> Edits = {
      {"move", "0,0", "12.5,-3.25"}, {"rotate", "10,20", "33"}, {"scale", "10,20", "0.7"},
      {"copy", "0,0", "40,0"},       {"mirror", "0,0", "3,7"},  {"erase"},
  };
  int32_t Drawings = 0;
  for (const auto& Entry :
       std::filesystem::directory_iterator(std::filesystem::path(VX_CORPUS_DIR) / "dxf")) {
    if (Entry.path().extension() != ".dxf") continue;
    const std::string Name = Entry.path().filename().string();
    SCOPED_TRACE(Name);
    ASSERT_TRUE(Read(Entry.path()));
    if (Count() == 0) continue;
    ++Drawings;
    // States[K]: the drawing after the first K steps.
    std::vector<std::vector<std::string>> States{Images()};
    for (const std::vector<std::string>& Lines : Edits) {
      for (TVxEntity* E : Entities()->Items()) Layout->SelectEntity(E);
      for (const std::string& L : Lines) Type(L);
      // Copy goes on asking for points until a right click ends it.
      if (Running()) Click(0, 0, mbRight);
      ASSERT_FALSE(Running()) << Lines[0];
      Layout->ClearSelection();
      States.push_back(Images());
      ASSERT_NE(States.back(), States[States.size() - 2]) << Lines[0] << " changed nothing";
    }
    ASSERT_EQ(Undo->GetUndoCount(), static_cast<int32_t>(Edits.size()));
    const size_t Steps = Edits.size();
    for (int Round = 0; Round < 3; ++Round) {
      for (size_t K = Steps; K > 0; --K) {
        ASSERT_TRUE(Doc->Undo());
        EXPECT_TRUE(Images() == States[K - 1])
            << "undo of " << Edits[K - 1][0] << ", round " << Round;
      }
      for (size_t K = 1; K <= Steps; ++K) {
        ASSERT_TRUE(Doc->Redo());
        EXPECT_TRUE(Images() == States[K]) << "redo of " << Edits[K - 1][0] << ", round " << Round;
      }
    }
  }
  EXPECT_GE(Drawings, 40);
}

}  // namespace
