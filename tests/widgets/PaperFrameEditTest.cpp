// On a paper tab a window or crossing window takes the viewport's frame
// with the entities.  The frame belongs to the viewport: every command that
// makes new entities of what it is given leaves it out, so that no entity
// without a layer comes of it, and the viewport keeps its frame and stays
// shown.  Each saved form holds a layer for every entity.
#include <QDialog>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DialogEditFixture.h"
#include "VxActionArrayFrm.h"
#include "VxActionBlockFrm.h"
#include "VxArrays.h"
#include "VxBlocks.h"
#include "VxDialogExec.h"
#include "VxDxfWriter.h"
#include "VxEntityTypes.h"
#include "VxPolyline.h"
#include "VxViewport.h"
#include "tables/VxLayers.h"

namespace {

// Every entity of the drawing's tabs and of its block "B" (the arrowhead
// blocks every drawing holds are the program's own, not the edits').
std::vector<const TVxEntity*> AllEntities(TVxDocument& Doc) {
  std::vector<const TVxEntity*> Out;
  for (int32_t I = 0; I < Doc.Layouts()->Count(); ++I)
    if (auto* List = dynamic_cast<TVxEntities*>(Doc.Layouts()->GetItem(I)->GetEntities())) {
      const TVxEntityArray Items = List->Items();
      Out.insert(Out.end(), Items.begin(), Items.end());
    }
  if (Doc.Blocks()->IndexOfName("B") >= 0) {
    const TVxEntityArray Items = Doc.Blocks()->FindByName("B")->Entities()->Items();
    Out.insert(Out.end(), Items.begin(), Items.end());
  }
  return Out;
}

// The kinds of the entities without a layer, empty when each has one.
std::string Layerless(TVxDocument& Doc) {
  std::string Out;
  for (const TVxEntity* E : AllEntities(Doc))
    if (!E->Layer()) Out += std::to_string(E->GetTypeID()) + " ";
  return Out;
}

// The records of a DXF file's ENTITIES section and of block B's and the
// layouts' blocks' contents that carry no layer name (group 8), as
// "KIND@line".
std::string DxfLayerless(const std::string& Path) {
  std::ifstream In(Path);
  std::vector<std::pair<std::string, std::string>> Groups;
  std::string Code, Value;
  while (std::getline(In, Code) && std::getline(In, Value)) {
    const auto Trim = [](std::string S) {
      while (!S.empty() && (S.back() == '\r' || S.back() == ' ')) S.pop_back();
      while (!S.empty() && S.front() == ' ') S.erase(S.begin());
      return S;
    };
    Groups.emplace_back(Trim(Code), Trim(Value));
  }
  std::string Out, Section, Kind, Block;
  bool InBlock = false, HasLayer = true;
  size_t Start = 0;
  const auto Close = [&] {
    if (!Kind.empty() && !HasLayer) Out += Kind + "@" + std::to_string(Start * 2 + 1) + " ";
    Kind.clear();
  };
  for (size_t I = 0; I < Groups.size(); ++I) {
    const auto& [C, V] = Groups[I];
    if (C == "0") {
      Close();
      if (V == "SECTION" && I + 1 < Groups.size()) Section = Groups[I + 1].second;
      if (V == "BLOCK") {
        InBlock = true;
        Block.clear();
        for (size_t J = I + 1; J < Groups.size() && Groups[J].first != "0"; ++J)
          if (Groups[J].first == "2") Block = Groups[J].second;
      }
      if (V == "ENDBLK") InBlock = false;
      const bool Entity = V != "SECTION" && V != "ENDSEC" && V != "BLOCK" && V != "ENDBLK" &&
                          V != "EOF" && V != "SEQEND" && V != "VERTEX";
      const bool Ours = Block == "B" || Block.starts_with("*");
      if (Entity && (Section == "ENTITIES" || (Section == "BLOCKS" && InBlock && Ours))) {
        Kind = V;
        Start = I;
        HasLayer = false;
      }
    } else if (C == "8" && !V.empty()) {
      HasLayer = true;
    }
  }
  Close();
  return Out;
}

class PaperFrameEditTest : public DialogEditTest {
 protected:
  PaperFrameEditTest() : DialogEditTest("vx-paperframe") {}
  // A new drawing on its first paper tab: a line on layer A and a closed
  // polyline on layer 0 inside the viewport.
  void NewSheet() {
    NewDrawing();
    ShowFirstPaperTab(VP, Frame);
    ASSERT_TRUE(Frame);
    auto A = std::make_unique<TVxLayer>();
    A->SetName("A");
    LayerA = Doc->Layers()->Add(std::move(A));
    Line = AddLine(60, 60, 120, 90);
    Line->SetLayer(LayerA);
    auto P = CreateEntity<TVxPolyline>(Doc.get(), false);
    P->SetPoints({{150, 60}, {200, 60}, {200, 100}, {150, 100}});
    P->SetClosed(true);
    Poly = P.get();
    std::unique_ptr<TVxObject> Obj(P.release());
    ASSERT_TRUE(Layout->AddEntity(Obj));
    Bounds = VP->GetBoundsRect();
    Undo->Clear();
  }
  // A crossing window over the whole sheet, as the repro draws it: the
  // entities and the frame.
  void CrossSheet() {
    TVxEntityArray Picked;
    Layout->PickEntities(TRect2D{-10, -10, 300, 250}, true, Picked);
    ASSERT_NE(std::find(Picked.begin(), Picked.end(), Frame), Picked.end());
    Layout->ClearSelection();
    Layout->SelectEntities(Picked);
  }
  void TypeAll(std::initializer_list<const char*> Lines) {
    for (const char* T : Lines) Type(T);
  }
  // A point on the frame's left side.
  std::string OnFrame() const {
    return std::to_string(Bounds.X1) + "," + std::to_string((Bounds.Y1 + Bounds.Y2) / 2);
  }
  size_t PaperCount() const { return Entities()->Items().size(); }

  TVxViewPort* VP = nullptr;
  TVxEntity* Frame = nullptr;
  TVxLayer* LayerA = nullptr;
  TVxLine* Line = nullptr;
  TVxPolyline* Poly = nullptr;
  TRect2D Bounds{};
};

// Each command given the sheet with its frame: it makes its entities of
// the line and the polyline alone, each with a layer in memory and in each
// saved form, and the viewport keeps its frame, where it was, and shows.
TEST_F(PaperFrameEditTest, CommandsMakingEntitiesLeaveTheFrameOut) {
  struct TCase {
    const char* Name;
    std::function<void()> Run;
    size_t Count;  // entities on the sheet afterwards (2 before)
  };
  const TCase Cases[] = {
      {"copy",
       [&] {
         TypeAll({"copy", "0,0", "10,0", ""});
       },
       4},
      {"mirror",
       [&] {
         TypeAll({"mirror", "150,0", "150,100"});
       },
       4},
      {"rotate, copy",
       [&] {
         TypeAll({"rotate", "150,100", "c", "90"});
       },
       4},
      {"scale, copy",
       [&] {
         TypeAll({"scale", "150,100", "c", "0.5"});
       },
       4},
      {"rectangular array",
       [&] {
         Answer({{"rect", "1"},
                 {"rows", "2"},
                 {"columns", "2"},
                 {"rowoffset", "10"},
                 {"coloffset", "10"}});
         Doc->ExecCommand("array");
       },
       8},
      {"polar array",
       [&] {
         Answer({{"polar", "1"},
                 {"centerx", "150"},
                 {"centery", "100"},
                 {"items", "3"},
                 {"fillangle", "360"},
                 {"rotate", "1"}});
         Doc->ExecCommand("array");
       },
       6},
      {"copyclip, pasteclip",
       [&] {
         TypeAll({"copyclip", "pasteclip", "10,10"});
       },
       4},
      {"cutclip, pasteclip",
       [&] {
         TypeAll({"cutclip", "pasteclip", "10,10"});
       },
       2},
      {"block, retain",
       [&] {
         Answer({{"name", "B"}, {"x", "0"}, {"y", "0"}, {"retain", "1"}});
         Doc->ExecCommand("block");
       },
       2},
      {"block, convert",
       [&] {
         Answer({{"name", "B"}, {"x", "0"}, {"y", "0"}, {"convert", "1"}});
         Doc->ExecCommand("block");
       },
       1},
      {"block, delete",
       [&] {
         Answer({{"name", "B"}, {"x", "0"}, {"y", "0"}, {"delete", "1"}});
         Doc->ExecCommand("block");
       },
       0},
      // The polyline's four sides; the line and the frame stay whole.
      {"explode", [&] { Type("explode"); }, 5},
      // The line's properties go to the polyline; the frame keeps none.
      {"matchprop",
       [&] {
         Layout->ClearSelection();
         Layout->SelectEntity(Line);
         Type("matchprop");
         Click(-10, -10);
         Click(300, 250);
         Type("");
       },
       2},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    NewSheet();
    CrossSheet();
    C.Run();
    Layout->CancelAllActions();
    EXPECT_EQ(PaperCount(), C.Count);
    EXPECT_EQ(VP->Frame(), Frame);
    EXPECT_TRUE(VP->Visible());
    EXPECT_FALSE(Frame->Layer());
    EXPECT_EQ(VP->GetBoundsRect().X1, Bounds.X1);
    EXPECT_EQ(VP->GetBoundsRect().Y2, Bounds.Y2);
    EXPECT_EQ(Layerless(*Doc), "");
    if (std::string(C.Name) == "matchprop") EXPECT_EQ(Poly->Layer(), LayerA);
    if (std::string(C.Name).starts_with("block"))
      EXPECT_EQ(Doc->Blocks()->FindByName("B")->Entities()->Count(), 2);
    ASSERT_TRUE(Doc->SaveToFile(File("s.velm")));
    ASSERT_TRUE(Doc->SaveToXmlFile(File("s.xml")));
    TVxDxfWriter W(Doc.get());
    ASSERT_TRUE(W.SaveToFile(File("s.dxf")));
    EXPECT_EQ(DxfLayerless(File("s.dxf")), "");
    TVxDocument Velm, Xml;
    ASSERT_TRUE(Velm.LoadFromFile(File("s.velm")));
    ASSERT_TRUE(Xml.LoadFromXmlFile(File("s.xml")));
    for (TVxDocument* Back : {&Velm, &Xml}) {
      EXPECT_EQ(Layerless(*Back), "");
      EXPECT_EQ(AllEntities(*Back).size(), AllEntities(*Doc).size());
    }
  }
}

// Offset picks one object: the frame is refused with the word, and the
// command goes on to offset what the user picks next.
TEST_F(PaperFrameEditTest, OffsetRefusesTheFrame) {
  NewSheet();
  TypeAll({"offset", "5"});
  const size_t Logged = CmdLine.Log.size();
  Type(OnFrame());
  ASSERT_GT(CmdLine.Log.size(), Logged);
  EXPECT_EQ(CmdLine.Log[Logged], "视口边框不能用于此命令.");
  EXPECT_EQ(PaperCount(), 2u);
  TypeAll({"150,80", "175,80", ""});
  EXPECT_EQ(PaperCount(), 3u);
  EXPECT_EQ(Layerless(*Doc), "");
}

}  // namespace
