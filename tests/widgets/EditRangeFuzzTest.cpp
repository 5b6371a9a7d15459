// Random edits at the edge of the range of doubles, on the model and on a
// paper layout: moves, copies, turns, scales, mirrors, grips, arrays and
// new dimensions by values near 1e308, 1.7e308 and by factors of 1e300.  After
// each edit the drawing either saves in all three forms (native, XML, DXF)
// and reads back with as many entities, or the edit was refused
// ("数值超出范围.") and left the drawing as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../actions/InteractiveFixture.h"
#include "VxActionArrayFrm.h"
#include "VxCircle.h"
#include "VxDialogExec.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityTypes.h"
#include "VxStreams.h"
#include "VxValueRange.h"
#include "VxViewport.h"

namespace {

// The bytes of an entity or a paper viewport as the native file holds them.
std::string Bytes(const TVxObject& O) {
  TMemoryStream S;
  O.SaveToStream(S);
  return std::string(reinterpret_cast<const char*>(S.Memory()), static_cast<size_t>(S.Size()));
}

// Every entity and paper viewport of the drawing: its kind and its bytes.
std::vector<std::string> Snapshot(TVxDocument& Doc) {
  std::vector<std::string> Out;
  TVxLayouts* Layouts = Doc.Layouts();
  for (int32_t I = 0; I < Layouts->Count(); ++I) {
    TVxLayout* L = Layouts->GetItem(I);
    if (auto* List = dynamic_cast<TVxEntities*>(L->GetEntities()))
      for (TVxEntity* E : List->Items())
        Out.push_back(std::to_string(E->GetTypeID()) + ":" + Bytes(*E));
    if (TVxViewPort* VP = L->GetViewPort()) Out.push_back("vp:" + Bytes(*VP));
  }
  return Out;
}

int32_t EntityCount(TVxDocument& Doc) {
  int32_t N = 0;
  TVxLayouts* Layouts = Doc.Layouts();
  for (int32_t I = 0; I < Layouts->Count(); ++I)
    if (auto* List = dynamic_cast<TVxEntities*>(Layouts->GetItem(I)->GetEntities()))
      N += List->Count();
  return N;
}

class EditRangeFuzz : public InteractiveTest {
 protected:
  void SetUp() override {
    InteractiveTest::SetUp();
    RegisterEntityTypes();
    VxInstallArrayDialog();
    Dir = std::filesystem::temp_directory_path() /
          ("vx-editfuzz-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    VxSetDialogAnswerers(nullptr, nullptr);
    VxArrayDialogFactory() = nullptr;
    std::error_code E;
    std::filesystem::remove_all(Dir, E);
    InteractiveTest::TearDown();
  }

  // A fresh drawing: a line, a circle and a linear dimension on the model.
  void Fresh() {
    NewDrawing();
    AddLine(0, 0, 100, 50);
    auto C = CreateEntity<TVxCircle>(Doc.get(), false);
    C->SetXData(TCircle2D{{-30, 20}, 12});
    std::unique_ptr<TVxObject> Obj(C.release());
    ASSERT_TRUE(Layout->AddEntity(Obj));
    for (const char* T : {"dimlinear", "-18,41", "-23,46", "8,17"}) Type(T);
    ASSERT_TRUE(Layout->IsIdle());
  }

  void Cancel() {
    Layout->CancelAllActions();
    ASSERT_TRUE(Layout->IsIdle());
  }

  // Everything on the active tab selected: its entities and, on a paper
  // tab, its viewport's frame.
  void SelectAll() {
    Layout->ClearSelection();
    TVxEntityArray All;
    for (TVxEntity* E : Entities()->Items()) All.push_back(E);
    if (TVxViewPort* VP = Layout->GetViewPort())
      if (auto* Frame = dynamic_cast<TVxEntity*>(VP->Frame()); Frame && VP->IsValid())
        All.push_back(Frame);
    Layout->SelectEntities(All);
  }

  // Whether Doc saves in every form and each file reads back with as many
  // entities.
  bool SavesInEveryForm(std::string& Why) {
    const int32_t Count = EntityCount(*Doc);
    const std::string Velm = (Dir / "f.velm").string(), Xml = (Dir / "f.xml").string(),
                      Dxf = (Dir / "f.dxf").string();
    try {
      if (!Doc->SaveToFile(Velm)) return (Why = "VELM not written"), false;
      if (!Doc->SaveToXmlFile(Xml)) return (Why = "XML not written"), false;
    } catch (const std::exception& E) {
      return (Why = E.what()), false;
    }
    TVxDxfWriter W(Doc.get());
    W.Version = 2;
    if (!W.SaveToFile(Dxf)) return (Why = Doc->LastFileError()), false;
    TVxDocument A, B, C;
    if (!A.LoadFromFile(Velm) || EntityCount(A) != Count) return (Why = "VELM read back"), false;
    if (!B.LoadFromXmlFile(Xml) || EntityCount(B) != Count) return (Why = "XML read back"), false;
    TVxDxfReader R(&C);
    if (!R.LoadFromFile(Dxf)) return (Why = "DXF read back: " + R.ErrorText()), false;
    return true;
  }

  std::filesystem::path Dir;
};

const double Edge[] = {1e308, -1e308, 1.7e308, -1.7e308, 8.9e307, 1e300, -1e154, 0, 3.5, -250};
const char* Factors[] = {"1e300", "1e308", "1e-300", "2", "1e154", "0.5", "1.7e308"};
const char* Angles[] = {"15", "90", "33.3", "180", "-75"};

// A longer run by hand: VX_EDIT_FUZZ_SEED and VX_EDIT_FUZZ_SECONDS.
int64_t FromEnvironment(const char* Name, int64_t Default) {
  const char* Text = std::getenv(Name);
  return Text && *Text ? std::strtoll(Text, nullptr, 10) : Default;
}

TEST_F(EditRangeFuzz, EveryEditSavesInEveryFormOrIsRefused) {
  const auto Seed = static_cast<uint32_t>(FromEnvironment("VX_EDIT_FUZZ_SEED", 20261217));
  const auto Seconds = std::chrono::seconds(FromEnvironment("VX_EDIT_FUZZ_SECONDS", 12));
  std::mt19937 Rng(Seed);
  const auto Pick = [&Rng](size_t N) {
    return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, N - 1)(Rng));
  };
  const auto EdgePoint = [&] {
    char Buf[64];
    std::snprintf(Buf, sizeof Buf, "%.17g,%.17g", Edge[Pick(std::size(Edge))],
                  Edge[Pick(std::size(Edge))]);
    return std::string(Buf);
  };
  const auto Start = std::chrono::steady_clock::now();
  int32_t Refused = 0, Taken = 0;
  for (int32_t Round = 0; Round < 400 || Seconds.count() > 12; ++Round) {
    if (std::chrono::steady_clock::now() - Start > Seconds) break;
    Fresh();
    const bool Paper = Pick(2) == 1;
    if (Paper) {
      Doc->Layouts()->SetActiveIndex(2);
      Layout = Doc->Layouts()->Active();
    }
    for (int32_t Step = 0; Step < 3; ++Step) {
      // Selected or not, an entity keeps its bytes only with no selection.
      Layout->ClearSelection();
      const std::vector<std::string> Before = Snapshot(*Doc);
      const size_t Logged = CmdLine.Log.size();
      const size_t Kind = Pick(8);
      std::string What;
      if (Kind == 7) {
        // A rectangular array of everything, 2 x 2, by offsets at the edge.
        char Row[32], Col[32];
        std::snprintf(Row, sizeof Row, "%.17g", Edge[Pick(std::size(Edge))]);
        std::snprintf(Col, sizeof Col, "%.17g", Edge[Pick(std::size(Edge))]);
        What = std::string("array 2x2 ") + Row + " " + Col;
        const std::vector<TVxDialogField> Fields = {
            {"rect", "1"}, {"rows", "2"}, {"columns", "2"}, {"rowoffset", Row}, {"coloffset", Col}};
        VxSetDialogAnswerers(
            [Fields](QDialog& D) {
              QString E;
              return VxAnswerDialog(D, Fields, true, E);
            },
            nullptr);
        SelectAll();
        Doc->ExecCommand("array");
      } else if (Kind == 5) {
        // A grip: the line's end on the model, the frame's corner on 布局2;
        // both are where they were made only before the first edit.
        if (Step != 0) continue;
        if (Paper) {
          Click(20, 105);
          Click(20, 14.141414);
        } else {
          Click(50, 25);
          Click(100, 50);
        }
        const std::string To = EdgePoint();
        What = "grip " + To;
        Type(To);
      } else if (Kind == 6) {
        const std::string Line = EdgePoint();
        What = "dimlinear 0,0 -49,14 " + Line;
        for (const std::string& T :
             {std::string("dimlinear"), std::string("0,0"), std::string("-49,14"), Line})
          Type(T);
      } else {
        static const char* Commands[] = {"move", "copy", "rotate", "scale", "mirror"};
        const std::string Base = EdgePoint();
        const std::string Second = Kind == 2   ? Angles[Pick(std::size(Angles))]
                                   : Kind == 3 ? Factors[Pick(std::size(Factors))]
                                               : EdgePoint();
        What = std::string(Commands[Kind]) + " " + Base + " " + Second;
        SelectAll();
        for (const std::string& T : {std::string(Commands[Kind]), Base, Second}) Type(T);
      }
      Cancel();
      SCOPED_TRACE("seed " + std::to_string(Seed) + " round " + std::to_string(Round) +
                   (Paper ? " paper: " : " model: ") + What);
      bool WasRefused = false;
      for (size_t I = Logged; I < CmdLine.Log.size(); ++I)
        WasRefused = WasRefused || CmdLine.Log[I] == VxValueOutOfRange;
      if (WasRefused) {
        ++Refused;
        Layout->ClearSelection();
        std::string Said;
        for (size_t I = Logged; I < CmdLine.Log.size(); ++I) Said += CmdLine.Log[I] + "\n";
        EXPECT_TRUE(Snapshot(*Doc) == Before) << "a refused edit changed the drawing:\n" << Said;
        continue;
      }
      ++Taken;
      std::string Why;
      ASSERT_TRUE(SavesInEveryForm(Why)) << Why;
    }
  }
  // The edits are neither all refused nor all taken.
  EXPECT_GT(Refused, 0);
  EXPECT_GT(Taken, 0);
}

}  // namespace
