/*
 * Tests the drafting settings dialog, both as a form loaded by hand and through the "dsettings"
 * command. LoadDrafting copies a layout's snap, grid, polar and object snap settings into the
 * fields; OK writes them back as one undo step and Cancel writes nothing. TAnswers takes the place
 * of the user: while it lives, dialogs that are opened get its answers in order. The fixture's Run
 * wraps this for one command, and the tests then read the layout and its drafting object directly.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxDrafting.h"
#include "VxDraftingDialog.h"
#include "VxDrawingRoads.h"
#include "VxAxes.h"
#include "VxEntityList.h"
#include "VxLine.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxProgram.h"
#include "VxUndo.h"

namespace {

// Answers the dialogs the code under test opens, in order, and keeps what
// went wrong.
class TAnswers {
 public:
  struct TAnswer {
    std::vector<TVxDialogField> Fields;
    bool Ok = true;
  };
  // The installed answerer keeps this object's address, so the object has to stay where it is
  // until its destructor takes the answerer out again.
  explicit TAnswers(std::deque<TAnswer> List) : FList(std::move(List)) {
    VxSetDialogAnswerers(
        [this](QDialog& Dialog) {
          // Noted before the list is looked at, so a dialog nobody expected shows up in Names too.
          Names.push_back(Dialog.objectName().toStdString());
          if (FList.empty()) {
            Errors += "unexpected dialog " + Names.back() + "; ";
            return int(QDialog::Rejected);
          }
          // Copied and removed before the dialog is answered: a dialog opened from within this one
          // then takes the next answer and not the same one again.
          const TAnswer A = FList.front();
          FList.pop_front();
          QString Error;
          const int R = VxAnswerDialog(Dialog, A.Fields, A.Ok, Error);
          // Collected here and not checked, as some callers want to look at the faults themselves.
          if (!Error.isEmpty()) Errors += Error.toStdString() + "; ";
          return R;
        },
        nullptr);
  }
  ~TAnswers() { VxSetDialogAnswerers(nullptr, nullptr); }
  std::vector<std::string> Names;
  std::string Errors;

 private:
  std::deque<TAnswer> FList;
};

class DraftingDialogTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { VxInstallProgramParts(); }
  void SetUp() override {
    Doc = std::make_unique<TVxDocument>();
    Layout = Doc->Layouts()->Active();
    // Layout and Drafting point into Doc. A test that replaces Doc has to fetch both again.
    Drafting = dynamic_cast<TVxDrafting*>(Layout->GetDrafting());
  }
  void TearDown() override {
    Doc.reset();
    QApplication::processEvents();
  }
  // Runs "dsettings" answered with Fields; the dispatcher's answer.
  bool Run(const std::vector<TVxDialogField>& Fields, bool Ok, std::string* Errors = nullptr) {
    // Lives until Run returns, so the answerer is in place for this one command alone.
    TAnswers A({{Fields, Ok}});
    const bool R = Doc->ExecCommand("dsettings");
    EXPECT_EQ(A.Names, std::vector<std::string>{"drafting"});
    // A caller that passes Errors judges the faults itself; for the others a fault fails the test.
    if (Errors)
      *Errors = A.Errors;
    else
      EXPECT_EQ(A.Errors, "");
    return R;
  }
  // Runs "dsettings" with OK on Doc's active layout: one undo step, which
  // Undo takes back whole.
  void OkIsOneUndoStepAfterAnother();
  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Layout = nullptr;
  TVxDrafting* Drafting = nullptr;
};

}  // namespace

TEST_F(DraftingDialogTest, OpensWithTheLayoutsValues) {
  // The x and y values differ from each other and from the defaults, so swapped fields or fields
  // that were not loaded would show.
  ASSERT_TRUE(Drafting->SnapGrid()->SetSnapSpace({2.5, 7}));
  ASSERT_TRUE(Drafting->SnapGrid()->SetBase({-3, 0.125}));
  ASSERT_TRUE(Drafting->SnapGrid()->SetCount(12, 34));
  Drafting->SetFlag(TVxDraftingFlag::SnapOn, true);
  Drafting->SetFlag(TVxDraftingFlag::OSnapOn, false);
  Drafting->PolarTracking()->SetIncAngle(22.5);
  Drafting->ObjectSnap()->SetMode(osmNearest, true);
  Drafting->ObjectSnap()->SetMode(osmCenter, false);

  TVxDraftingForm Form;
  Form.LoadDrafting(Drafting);
  auto Text = [&](const char* Name) {
    return Form.findChild<QLineEdit*>(Name)->text().toStdString();
  };
  auto Checked = [&](const char* Name) { return Form.findChild<QCheckBox*>(Name)->isChecked(); };
  EXPECT_EQ(Text("snapx"), "2.5");
  EXPECT_EQ(Text("snapy"), "7");
  EXPECT_EQ(Text("basex"), "-3");
  EXPECT_EQ(Text("basey"), "0.125");
  // The grid spacing was not touched above, so this is the default, and it shows that snap and
  // grid are loaded separately.
  EXPECT_EQ(Text("gridx"), "10");
  EXPECT_EQ(Text("countx"), "12");
  EXPECT_EQ(Text("county"), "34");
  EXPECT_TRUE(Checked("snapon"));
  EXPECT_FALSE(Checked("gridon"));
  EXPECT_FALSE(Checked("osnapon"));
  EXPECT_EQ(Form.findChild<QComboBox*>("incangle")->currentText().toStdString(), "22.5");
  EXPECT_TRUE(Checked("nearest"));
  EXPECT_FALSE(Checked("center"));
  EXPECT_TRUE(Checked("endpoint"));
  EXPECT_TRUE(Checked("intersect"));
  // Nothing reached the layout by loading.
  EXPECT_EQ(Drafting->SnapGrid()->SnapSpace().X, 2.5);
}

TEST_F(DraftingDialogTest, FieldsFallBackOrTakeTheirValue) {
  // Spacings must be finite and above zero, base coordinates may be zero or negative, and counts
  // must be whole numbers from 1 up to a limit below 100000. Text that breaks its rule brings back
  // the loaded value: 10 for a spacing, 0 for the base and 43 for the x count.
  struct TCase {
    const char* Field;
    const char* Typed;
    const char* Shown;  // what the field shows after leaving it
  } Cases[] = {
      {"snapx", "abc", "10"},  {"snapx", "0", "10"},    {"snapx", "-5", "10"},
      {"snapx", "2.5", "2.5"}, {"gridy", "inf", "10"},  {"gridy", "0.5", "0.5"},
      {"basex", "-20", "-20"}, {"basey", "0", "0"},     {"basey", "x", "0"},
      {"countx", "0", "43"},   {"countx", "2.5", "43"}, {"countx", "100000", "43"},
      {"county", "5", "5"},
  };
  for (const TCase& C : Cases) {
    // The form is made anew and not accepted, so Drafting keeps its defaults and each case starts
    // from the same values.
    TVxDraftingForm Form;
    Form.LoadDrafting(Drafting);
    QString Error;
    Form.show();
    auto* Edit = Form.findChild<QLineEdit*>(C.Field);
    Edit->setText(C.Typed);
    // The text is checked when the field is left. setText alone does not send this signal.
    emit Edit->editingFinished();
    EXPECT_EQ(Edit->text().toStdString(), C.Shown) << C.Field << " " << C.Typed;
  }
  // The count of the other axis stays.
  TVxDraftingForm Form;
  Form.LoadDrafting(Drafting);
  QString Error;
  // The bad snap distance does not hold up OK: it falls back to 10, and the other two values are
  // still written.
  ASSERT_EQ(
      VxAnswerDialog(Form, {{"county", "5"}, {"basex", "-20"}, {"snapy", "abc"}}, true, Error),
      QDialog::Accepted)
      << Error.toStdString();
  EXPECT_EQ(Drafting->SnapGrid()->CountX(), 43);
  EXPECT_EQ(Drafting->SnapGrid()->CountY(), 5);
  EXPECT_EQ(Drafting->SnapGrid()->Base().X, -20);
  EXPECT_EQ(Drafting->SnapGrid()->SnapSpace().Y, 10);
}

// In the drawing a program starts with, in a new drawing that replaced a
// drawing shown on a paper layout and in one read from a file alike: the OK
// is an undo step of its own, and its undo takes back the settings, not the
// line drawn before them, nor the view changed since.
TEST_F(DraftingDialogTest, OkWritesEverythingAsOneUndoStep) {
  for (TVxDrawingRoad Road : VxDrawingRoads) {
    SCOPED_TRACE(VxDrawingRoadName(Road));
    // The previous road's document is dropped here, and with it the objects Layout and Drafting
    // pointed to; both are set again below.
    Doc = std::make_unique<TVxDocument>();
    VxTakeDrawingRoad(*Doc, Road);
    Layout = Doc->Layouts()->Active();
    // Each road has to end on the model layout, because the steps that follow draw into the active
    // one.
    ASSERT_EQ(Layout, Doc->GetModelLayout());
    Drafting = dynamic_cast<TVxDrafting*>(Layout->GetDrafting());
    OkIsOneUndoStepAfterAnother();
  }
}

void DraftingDialogTest::OkIsOneUndoStepAfterAnother() {
  // The change before: a line drawn.
  Doc->BeginUndoGroup("line");
  auto Line = CreateEntity<TVxLine>(Doc.get(), false);
  Line->SetXData(TSegment2D{{0, 0}, {10, 0}});
  // Kept to tell later whether the undo left this object alone or put an equal one in its place.
  const TVxLine* Drawn = Line.get();
  std::unique_ptr<TVxObject> Obj(Line.release());
  ASSERT_TRUE(Layout->AddEntity(Obj));
  Doc->EndUndoGroup();
  // Looked up at each call, so no pointer to the list is held across an undo. Lines gives -1 when
  // there is no list, which differs from the 0 of an empty one.
  const auto List = [this] { return dynamic_cast<TVxEntities*>(Layout->GetActiveEntities()); };
  const auto Lines = [&List] { return List() ? List()->GetCount() : -1; };
  // Counted after the line is drawn, so Steps + 1 further down is the dialog's step alone.
  const int32_t Steps = Doc->UndoRedo()->GetUndoCount();
  ASSERT_GT(Steps, 0);
  // Not among the fields below: a mode that was not answered has to come out unchanged.
  const bool Tangent = Drafting->ObjectSnap()->Tangent();
  ASSERT_TRUE(Run({{"snapon", "1"},
                   {"gridon", "1"},
                   {"snapx", "5"},
                   {"gridy", "2.5"},
                   {"basex", "-20"},
                   {"polaron", "1"},
                   {"incangle", "7.5"},
                   {"osnapon", "0"},
                   {"intersect", "0"},
                   {"insertion", "1"}},
                  true));
  EXPECT_TRUE(Layout->SnapOn());
  EXPECT_TRUE(Layout->GridOn());
  EXPECT_TRUE(Layout->PolarOn());
  EXPECT_FALSE(Layout->OSnapOn());
  EXPECT_EQ(Drafting->SnapGrid()->SnapSpace().X, 5);
  // The y spacing was not typed and keeps its 10.
  EXPECT_EQ(Drafting->SnapGrid()->SnapSpace().Y, 10);
  EXPECT_EQ(Drafting->SnapGrid()->GridSpace().Y, 2.5);
  EXPECT_EQ(Drafting->SnapGrid()->Base().X, -20);
  EXPECT_EQ(Drafting->PolarTracking()->IncAngle(), 7.5);
  EXPECT_FALSE(Drafting->ObjectSnap()->Intersect());
  EXPECT_TRUE(Drafting->ObjectSnap()->Insertion());
  EXPECT_EQ(Drafting->ObjectSnap()->Tangent(), Tangent);
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Steps + 1);
  // A view change is no step and stays through the undo.
  Layout->SetZoomScale(250);

  ASSERT_TRUE(Doc->Undo());
  EXPECT_FALSE(Layout->SnapOn());
  EXPECT_FALSE(Layout->GridOn());
  EXPECT_TRUE(Layout->OSnapOn());
  // These are a new layout's values: 10 for spacings, 0 for the base and 90 degrees for the polar
  // angle.
  EXPECT_EQ(Drafting->SnapGrid()->SnapSpace().X, 10);
  EXPECT_EQ(Drafting->SnapGrid()->GridSpace().Y, 10);
  EXPECT_EQ(Drafting->SnapGrid()->Base().X, 0);
  EXPECT_EQ(Drafting->PolarTracking()->IncAngle(), 90);
  EXPECT_TRUE(Drafting->ObjectSnap()->Intersect());
  EXPECT_FALSE(Drafting->ObjectSnap()->Insertion());
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Steps);
  // The line stays, the very object drawn; so does the view.
  ASSERT_EQ(Lines(), 1);
  // Compares addresses, so a drawing rebuilt from a copy would fail even with an equal line in it.
  EXPECT_EQ(List()->GetItem(0), Drawn);
  EXPECT_DOUBLE_EQ(Layout->GetActiveAxes()->Scale(), 250);

  // The redo brings back the settings as a whole and leaves the line count at 1.
  ASSERT_TRUE(Doc->Redo());
  EXPECT_TRUE(Layout->SnapOn());
  EXPECT_EQ(Drafting->PolarTracking()->IncAngle(), 7.5);
  EXPECT_FALSE(Drafting->ObjectSnap()->Intersect());
  EXPECT_EQ(Lines(), 1);
  // Two undos: the settings, then the line.
  ASSERT_TRUE(Doc->Undo());
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(Lines(), 0);
  EXPECT_EQ(Drafting->PolarTracking()->IncAngle(), 90);
}

TEST_F(DraftingDialogTest, PickedAngleIsStoredAndModeButtonsSetAllNine) {
  // For a button the answer "click" presses it in place of filling in a value.
  ASSERT_TRUE(Run({{"incangle", "22.5"}, {"clearall", "click"}}, true));
  EXPECT_EQ(Drafting->PolarTracking()->IncAngle(), 22.5);
  // The nine object snap modes are single bits, from 1 to 256.
  for (int32_t Bit : {1, 2, 4, 8, 16, 32, 64, 128, 256})
    EXPECT_FALSE(Drafting->ObjectSnap()->GetMode(Bit)) << Bit;
  // The form now opens with the stored 22.5. An angle of -3 is refused, so that value comes back
  // and is written again.
  ASSERT_TRUE(Run({{"incangle", "-3"}, {"selectall", "click"}}, true));
  EXPECT_EQ(Drafting->PolarTracking()->IncAngle(), 22.5);
  for (int32_t Bit : {1, 2, 4, 8, 16, 32, 64, 128, 256})
    EXPECT_TRUE(Drafting->ObjectSnap()->GetMode(Bit)) << Bit;
}

TEST_F(DraftingDialogTest, CancelChangesNothing) {
  const int32_t Steps = Doc->UndoRedo()->GetUndoCount();
  EXPECT_FALSE(
      Run({{"snapon", "1"}, {"snapx", "3"}, {"incangle", "45"}, {"endpoint", "0"}}, false));
  EXPECT_FALSE(Layout->SnapOn());
  EXPECT_EQ(Drafting->SnapGrid()->SnapSpace().X, 10);
  EXPECT_EQ(Drafting->PolarTracking()->IncAngle(), 90);
  EXPECT_TRUE(Drafting->ObjectSnap()->EndPoint());
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Steps);
}

TEST_F(DraftingDialogTest, RefusedChangeLeavesTheLayoutAndStillAnswersOk) {
  // The document asks this handler before a change, and setting Allow to false for "Drafting"
  // forbids it.
  Doc->OnBeforeObjectModify = [](TVxObject*, TVxObject*, const std::string& Name, bool& Allow) {
    if (Name == "Drafting") Allow = false;
  };
  // The command reports that OK was pressed, not that the settings were written: it answers True
  // although the layout is unchanged.
  EXPECT_TRUE(Run({{"snapon", "1"}, {"snapx", "3"}}, true));
  EXPECT_FALSE(Layout->SnapOn());
  EXPECT_EQ(Drafting->SnapGrid()->SnapSpace().X, 10);
}

TEST_F(DraftingDialogTest, WithoutADocumentTheObjectIsWrittenDirectly) {
  // This object belongs to no layout, so there is no command to run and no undo step to make. The
  // dialog routine is called directly with its own TAnswers.
  TVxDrafting Loose;
  TAnswers A({{{{"gridon", "1"}, {"gridx", "4"}}, true}});
  EXPECT_TRUE(ShowDraftingSettingsDialog(&Loose));
  EXPECT_EQ(A.Errors, "");
  EXPECT_TRUE(Loose.GridOn());
  EXPECT_EQ(Loose.SnapGrid()->GridSpace().X, 4);
}
