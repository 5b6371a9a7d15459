// Edits that make or change entities are tried on copies first: one that
// would leave a value past the range of doubles is refused
// ("数值超出范围.") and changes neither the drawing nor its history.  A
// drawing that saves reads back whole in every form it saved in, and a
// file the writers would make their own readers cut is not written.
#include <QDialog>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DialogEditFixture.h"
#include "VxActionArrayFrm.h"
#include "VxActionBlockFrm.h"
#include "VxArrays.h"
#include "VxCircle.h"
#include "VxDialogExec.h"
#include "VxDimRotated.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityFit.h"
#include "VxEntityTypes.h"
#include "VxInsert.h"
#include "VxStreams.h"
#include "VxValueRange.h"
#include "VxViewport.h"

namespace {

// Every entity of the drawing's tabs and blocks: its kind and its bytes.
std::vector<std::string> Snapshot(TVxDocument& Doc) {
  std::vector<std::string> Out;
  const auto Take = [&Out](TVxEntities* List) {
    for (TVxEntity* E : List->Items()) {
      TMemoryStream S;
      E->SaveToStream(S);
      Out.push_back(
          std::to_string(E->GetTypeID()) + ":" +
          std::string(reinterpret_cast<const char*>(S.Memory()), static_cast<size_t>(S.Size())));
    }
  };
  for (int32_t I = 0; I < Doc.Layouts()->Count(); ++I)
    if (auto* List = dynamic_cast<TVxEntities*>(Doc.Layouts()->GetItem(I)->GetEntities()))
      Take(List);
  for (int32_t I = 0; I < Doc.Blocks()->GetCount(); ++I) Take(Doc.Blocks()->GetItem(I)->Entities());
  return Out;
}

int32_t EntityCount(TVxDocument& Doc) {
  int32_t N = 0;
  for (int32_t I = 0; I < Doc.Layouts()->Count(); ++I)
    if (auto* List = dynamic_cast<TVxEntities*>(Doc.Layouts()->GetItem(I)->GetEntities()))
      N += List->Count();
  return N;
}

class EditSaveRoundTest : public DialogEditTest {
 protected:
  EditSaveRoundTest() : DialogEditTest("vx-editround") {}
  // A linear dimension from (0,0) to (100,0), its line at y = -20.
  void AddDimension() {
    for (const char* T : {"dimlinear", "0,0", "100,0", "50,-20"}) Type(T);
    ASSERT_TRUE(Layout->IsIdle());
  }
  void AddCircle(double X, double Y, double R) {
    auto C = CreateEntity<TVxCircle>(Doc.get(), false);
    C->SetXData(TCircle2D{{X, Y}, R});
    std::unique_ptr<TVxObject> Obj(C.release());
    ASSERT_TRUE(Layout->AddEntity(Obj));
  }
};

// Each edit makes or changes entities with values that pass every number
// the command reads, but would leave an entity that no file reads back.
TEST_F(EditSaveRoundTest, EditsPastTheRangeAreRefusedAndChangeNothing) {
  struct TCase {
    const char* Name;
    std::function<void()> Make;  // the drawing, selected as the edit needs
    std::function<void()> Edit;
  };
  const TCase Cases[] = {
      {"rectangular array of a dimension, a column offset of -1.7e308",
       [&] {
         AddDimension();
         Layout->SelectEntities(Entities()->Items());
       },
       [&] {
         Answer({{"rect", "1"},
                 {"rows", "2"},
                 {"columns", "2"},
                 {"rowoffset", "174.311"},
                 {"coloffset", "-1.7e308"}});
         Doc->ExecCommand("array");
       }},
      {"polar array of a dimension turned about a centre far out",
       [&] {
         AddDimension();
         Layout->SelectEntities(Entities()->Items());
       },
       [&] {
         Answer({{"polar", "1"},
                 {"centerx", "-8.5e307"},
                 {"centery", "-20"},
                 {"items", "2"},
                 {"fillangle", "360"},
                 {"rotate", "1"}});
         Doc->ExecCommand("array");
       }},
      {"a block redefined so that an insert of it scaled by 1e306 reaches 1e309",
       [&] {
         AddLine(0, 0, 10, 0);
         Layout->SelectEntities(Entities()->Items());
         Answer({{"name", "B"}, {"x", "0"}, {"y", "0"}, {"convert", "1"}});
         Doc->ExecCommand("block");
         ASSERT_EQ(Entities()->Count(), 1);
         auto* I = dynamic_cast<TVxInsert*>(Entities()->Items().front());
         ASSERT_TRUE(I);
         I->BeginUpdate();
         I->SetScaleX(1e306);
         I->SetScaleY(1e306);
         I->EndUpdate();
         Layout->ClearSelection();
         Layout->SelectEntity(AddLine(0, 0, 1000, 0));
         Undo->Clear();
       },
       [&] {
         Answer({{"name", "B"}, {"x", "0"}, {"y", "0"}, {"retain", "1"}});
         Doc->ExecCommand("block");
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    NewDrawing();
    C.Make();
    const std::vector<std::string> Before = Snapshot(*Doc);
    const int32_t Steps = Undo->GetUndoCount();
    const size_t Logged = CmdLine.Log.size();
    C.Edit();
    Layout->CancelAllActions();
    bool Refused = false;
    for (size_t I = Logged; I < CmdLine.Log.size(); ++I)
      Refused = Refused || CmdLine.Log[I] == VxValueOutOfRange;
    EXPECT_TRUE(Refused);
    EXPECT_TRUE(Snapshot(*Doc) == Before);
    EXPECT_EQ(Undo->GetUndoCount(), Steps);
  }
}

// Dimensions far out whose copies were made without the check (as an
// older edit could leave them): each writer refuses what its readers would
// leave out, naming it, and the file already there stays as it was.
TEST_F(EditSaveRoundTest, WritersRefuseWhatTheirReadersWouldLeaveOut) {
  AddDimension();
  std::vector<std::unique_ptr<TVxEntity>> Copies;
  MakeRectArrayCopies(Entities()->Items().front(), 2, 2, 174.311, -1.7e308, 0, Copies);
  ASSERT_EQ(Copies.size(), 3u);
  Entities()->AddEntities(std::move(Copies));
  ASSERT_EQ(EntityCount(*Doc), 4);
  const std::string Why = "图形中有超出范围的数值，文件没有保存。超出范围的对象：标注 2 个";
  for (const char* Name : {"a.velm", "a.xml", "a.dxf"}) {
    SCOPED_TRACE(Name);
    const std::string Path = File(Name);
    {
      std::FILE* Old = std::fopen(Path.c_str(), "wb");
      ASSERT_TRUE(Old);
      std::fputs("old", Old);
      std::fclose(Old);
    }
    const std::string Form = Name;
    bool Saved = true;
    try {
      if (Form.ends_with(".velm")) {
        Saved = Doc->SaveToFile(Path);
      } else if (Form.ends_with(".xml")) {
        Saved = Doc->SaveToXmlFile(Path);
      } else {
        TVxDxfWriter W(Doc.get());
        Saved = W.SaveToFile(Path);
      }
    } catch (const EVxError&) {
      Saved = false;
    }
    EXPECT_FALSE(Saved);
    if (Form.ends_with(".dxf"))
      EXPECT_NE(Doc->LastFileError().find("标注 2 个"), std::string::npos) << Doc->LastFileError();
    else
      EXPECT_EQ(Doc->LastFileError(), Why);
    EXPECT_EQ(std::filesystem::file_size(Path), 3u);
  }
}

// A paper tab whose view is zoomed out to an entity at -1.7e308, its
// viewport's frame dragged by a grip: the drawing saves in every form, and
// each file read back holds every entity, warns of nothing and saves again
// in every form.
TEST_F(EditSaveRoundTest, EverySavedFormReadsBackWholeAndSavesAgain) {
  Doc->Layouts()->SetActiveIndex(1);
  Layout = Doc->Layouts()->Active();
  AddDimension();
  AddCircle(50, 50, 20);
  AddCircle(-1.7e308, -184.683, 20);
  for (const char* T : {"zoom", "e"}) Type(T);
  Layout->CancelAllActions();
  // The frame's lower left corner dragged by its grip.
  TVxViewPort* VP = Layout->GetViewPort();
  ASSERT_TRUE(VP && VP->IsValid());
  const TPoint2D Corner{VP->Center().X - VP->Width() / 2, VP->Center().Y - VP->Height() / 2};
  Layout->ClearSelection();
  Click(Corner.X, Corner.Y);
  Click(Corner.X, Corner.Y);
  Type("104.347,58.606");
  Layout->CancelAllActions();
  const int32_t Count = EntityCount(*Doc);
  const auto SaveAll = [this](TVxDocument& D, const std::string& Stem) {
    EXPECT_TRUE(D.SaveToFile(File((Stem + ".velm").c_str())));
    EXPECT_TRUE(D.SaveToXmlFile(File((Stem + ".xml").c_str())));
    TVxDxfWriter W(&D);
    EXPECT_TRUE(W.SaveToFile(File((Stem + ".dxf").c_str()))) << D.LastFileError();
  };
  SaveAll(*Doc, "s");
  for (const char* Form : {"velm", "xml", "dxf"}) {
    SCOPED_TRACE(Form);
    TVxDocument Back;
    const std::string Path = File((std::string("s.") + Form).c_str());
    if (std::string(Form) == "velm")
      ASSERT_TRUE(Back.LoadFromFile(Path));
    else if (std::string(Form) == "xml")
      ASSERT_TRUE(Back.LoadFromXmlFile(Path));
    else
      ASSERT_TRUE(TVxDxfReader(&Back).LoadFromFile(Path));
    EXPECT_EQ(EntityCount(Back), Count);
    EXPECT_EQ(Back.LastFileWarning(), "");
    SaveAll(Back, std::string("r") + Form);
  }
}

}  // namespace
