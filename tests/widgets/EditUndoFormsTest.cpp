// Every edit command on rays and construction lines in the model, and on a
// paper tab's viewport frame, then undo, redo and undo again: after each
// undo the drawing is as before the edit, after the redo as after it, in
// each saved form (.VELM, XML, DXF), the viewport's view and visibility
// included.  An edit that cannot take what it is given changes nothing and
// makes no step.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "DialogEditFixture.h"
#include "VxDxfWriter.h"
#include "VxPropEditors.h"
#include "VxPropTypes.h"
#include "VxRay.h"
#include "VxUndo.h"
#include "VxViewport.h"
#include "VxXLine.h"
#include "geometry/VxGeo2D.h"

namespace {

// Runs a table of edits, each on a newly built drawing, and judges them by comparing whole saved
// files rather than single properties. ModelSheet or PaperSheet builds the drawing, Forms saves it
// three ways and reads the files back as strings, and the parts that differ from save to save are
// blanked or renumbered first, so that plain string equality means the same drawing. The loop at
// the end takes these strings before the edit, after it and after each undo and redo, and
// Differences turns a mismatch into a readable excerpt.
std::string ReadAll(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

// The drawing in each saved form, without the counter of identifiers
// given out (an undo takes back what an edit made, not the identifiers it
// used up).
struct TForms {
  std::string Velm, Xml, Dxf;
  bool operator==(const TForms& O) const = default;
};

// Where two drawings' forms first differ, for the failure message.
std::string Differences(const TForms& A, const TForms& B) {
  std::string Out;
  const auto One = [&](const char* Name, const std::string& X, const std::string& Y) {
    if (X == Y) return;
    // Stops at the first differing byte, or at the end of the shorter string when one is the start
    // of the other. From is never past At, so neither substr can start beyond its string. A
    // difference at 100 shows bytes 40 to 159 of each, one at 30 shows bytes 0 to 119.
    size_t At = 0;
    while (At < X.size() && At < Y.size() && X[At] == Y[At]) ++At;
    const size_t From = At > 60 ? At - 60 : 0;
    Out += std::string(Name) + " at " + std::to_string(At) + ": ..." + X.substr(From, 120) +
           "\n    vs ..." + Y.substr(From, 120) + "\n";
  };
  One("VELM", A.Velm, B.Velm);
  One("XML", A.Xml, B.Xml);
  One("DXF", A.Dxf, B.Dxf);
  return Out;
}

// A DXF file's groups with its handles numbered in the order they first
// come (a file takes its handles from the counter of identifiers), and
// without the seed of handles and the identifier each save is given.
std::string DxfWithoutSeeds(const std::string& Dxf) {
  std::istringstream In(Dxf);
  // Maps a handle as written in the file to its number. Handles 2A, 2B, 2A become #0, #1, #0, so
  // two files whose handles differ but link the same objects come out equal.
  std::map<std::string, int32_t> Handles;
  std::string Code, Value, Out, Previous;
  const auto IsHandle = [](int32_t C) {
    return C == 5 || C == 105 || (C >= 320 && C <= 369) || (C >= 390 && C <= 399) || C == 480 ||
           C == 481 || C == 1005;
  };
  // DXF text comes in pairs of lines, a group code and then its value, so both are read in one
  // step to stay in phase.
  while (std::getline(In, Code) && std::getline(In, Value)) {
    while (!Value.empty() && Value.back() == '\r') Value.pop_back();
    const int32_t C = std::atoi(Code.c_str());
    // A header variable's name is the value of one group and its content the value of the next,
    // hence the look at Previous. This test comes before the handle test so that the handle seed
    // never gets a number in the map. The value 0 stands for no object and is kept as it is.
    // emplace leaves a known handle's number alone, so later references get the number of the
    // first.
    if (Previous == "$HANDSEED" || Previous == "$VERSIONGUID" || Previous == "$FINGERPRINTGUID")
      Value.clear();
    else if (IsHandle(C) && Value != "0")
      Value = "#" + std::to_string(Handles.emplace(Value, int32_t(Handles.size())).first->second);
    Out += Code + "\n" + Value + "\n";
    Previous = Value;
  }
  return Out;
}

std::string Text(const TPoint2D& P) {
  char Buf[80];
  // Seventeen significant digits bring a double back unchanged, so the typed point is the very one
  // the test computed.
  std::snprintf(Buf, sizeof Buf, "%.17g,%.17g", P.X, P.Y);
  return Buf;
}

class EditUndoFormsTest : public DialogEditTest {
 protected:
  EditUndoFormsTest() : DialogEditTest("vx-editundoforms") {}

  // Each call writes over the files of the call before, so the contents are read into strings at
  // once and the earlier forms live on only in memory.
  TForms Forms() {
    TForms F;
    EXPECT_TRUE(Doc->SaveToFile(File("f.velm")));
    EXPECT_TRUE(Doc->SaveToXmlFile(File("f.xml")));
    TVxDxfWriter W(Doc.get());
    EXPECT_TRUE(W.SaveToFile(File("f.dxf")));
    // The mark is 10 characters long and the version takes 4 bytes, so the counter fills bytes 14
    // to 17 after the start of the mark. Four zero bytes replace it, which leaves the offsets of
    // the bytes behind it as they were.
    F.Velm = ReadAll(File("f.velm"));
    // The mark, the version, then the counter.
    if (const size_t At = F.Velm.find("KVELL.FILE");
        At != std::string::npos && At + 18 <= F.Velm.size())
      F.Velm.replace(At + 14, 4, 4, '\0');
    F.Xml =
        std::regex_replace(ReadAll(File("f.xml")), std::regex("IDSeed=\"[0-9]+\""), "IDSeed=\"\"");
    F.Dxf = DxfWithoutSeeds(ReadAll(File("f.dxf")));
    return F;
  }

  // The model: a ray and a construction line, a wall that crosses both
  // and a post behind the ray's base.
  void ModelSheet() {
    NewDrawing();
    // Sets a known view first, because the grip cases turn a distance in pixels into drawing units
    // by the scale of this view.
    Layout->ZoomWindow(TRect2D{0, 0, 400, 300}, true);
    Layout->RegenerateView();
    auto R = CreateEntity<TVxRay>(Doc.get(), false);
    R->SetXData(TRay2D{{100, 100}, 30});
    Ray = Add(std::move(R));
    auto X = CreateEntity<TVxXLine>(Doc.get(), false);
    X->SetXData(TLine2D{{200, 150}, ShiftPoint({200, 150}, 120, 100)});
    XLine = Add(std::move(X));
    Wall = AddLine(250, 0, 250, 300);
    Post = AddLine(50, 0, 50, 300);
    // Takes the building of the sheet out of the history, so that an undo in the test can reach
    // only the edit.
    Undo->Clear();
  }
  TPoint2D OnRay(double T) const { return ShiftPoint({100, 100}, 30, T); }
  // A negative T goes the other way from (200, 150): -150 gives about (275, 20.1), which is beyond
  // the wall.
  TPoint2D OnXLine(double T) const { return ShiftPoint({200, 150}, 120, T); }

  // The first paper tab, whose viewport shows a line of the model, with a
  // line of its own.
  void PaperSheet() {
    NewDrawing();
    // Must come before the switch of tab, since this line belongs to the model; the same call
    // after the switch makes the paper's own line.
    AddLine(0, 0, 100, 50);
    ShowFirstPaperTab(VP, Frame);
    ASSERT_TRUE(Frame);
    PaperLine = AddLine(60, 60, 120, 90);
    Undo->Clear();
  }
  // A value typed into the properties panel's row of the frame, as one
  // step of the panel.
  void Inspect(const std::string& Name, const std::string& Value) {
    TVxPropEditorList List;
    BuildPropEditors(
        nullptr, {Frame}, tkAny, false, List,
        [](TVxObject* O, const TVxPropInfo* I) {
          return VxSelectEditorClass(O, I, pkDefault, nullptr, nullptr);
        },
        false);
    for (auto& E : List)
      if (E->GetName() == Name) {
        // The group makes one undo step of whatever the row's setter does; the test expects the
        // count to grow by exactly one.
        Doc->BeginUndoGroup("Double");
        E->SetValue(Value);
        Doc->EndUndoGroup();
        return;
      }
    ADD_FAILURE() << "no row " << Name;
  }
  void TypeAll(std::initializer_list<std::string> Lines) {
    for (const std::string& T : Lines) Type(T);
  }
  // A press on a grip and a click where it goes.
  void DragGrip(const TPoint2D& From, const TPoint2D& To) {
    // The entity must be selected already, so that this click takes hold of its grip. If it does
    // not, the assertion returns before the second click can do something else.
    Click(From.X, From.Y);
    ASSERT_TRUE(Layout->IsGripEditing());
    Click(To.X, To.Y);
  }

  TVxRay* Ray = nullptr;
  TVxXLine* XLine = nullptr;
  TVxLine* Wall = nullptr;
  TVxLine* Post = nullptr;
  TVxViewPort* VP = nullptr;
  TVxEntity* Frame = nullptr;
  TVxLine* PaperLine = nullptr;
};

struct TCase {
  const char* Name;
  bool Paper;
  bool Changes;  // false: the command refuses what it is given
  // Called after the sheet is built. The lambdas reach Ray, Wall, Frame and the others through the
  // fixture, so they see the current drawing's entities, although these pointers are still null
  // when the table is made.
  std::function<void()> Run;
};

TEST_F(EditUndoFormsTest, EditsOfRaysConstructionLinesAndTheFrameUndoAndRedoInEveryForm) {
  const double Px = 50;  // grip offset in pixels
  const TCase Cases[] = {
      {"break a ray at two points off it", false, true,
       [&] {
         // 120 and 300 degrees are square to the ray's 30, one to each side. The two break points
         // therefore lie 30 off the ray, opposite the points 20 and 80 along it.
         TypeAll({"break", Text(OnRay(40)), Text(ShiftPoint(OnRay(20), 120, 30)),
                  Text(ShiftPoint(OnRay(80), 300, 30))});
       }},
      {"break a construction line at one point off it", false, true,
       [&] {
         // 30 degrees is square to the line's 120, so the point lies 25 off the line, opposite the
         // place 40 along it.
         TypeAll({"break 1p", Text(OnXLine(20)), Text(ShiftPoint(OnXLine(40), 30, 25))});
       }},
      {"trim a ray at the wall", false, true,
       [&] {
         Layout->SelectEntity(Wall);
         // 220 along the ray is past the wall, which it meets at about 173.2, so the pick is on
         // the part beyond the wall.
         TypeAll({"trim", Text(OnRay(220))});
         Click(0, 0, mbRight);
       }},
      {"trim a construction line at the wall", false, true,
       [&] {
         Layout->SelectEntity(Wall);
         TypeAll({"trim", Text(OnXLine(-150))});
         Click(0, 0, mbRight);
       }},
      {"extend a ray back to the post", false, true,
       [&] {
         Layout->SelectEntity(Post);
         // Picks close to the base, the one end a ray has. The post lies about 57.7 behind it on
         // the ray's line.
         TypeAll({"extend", Text(OnRay(10))});
         Click(0, 0, mbRight);
       }},
      {"extend a construction line", false, false,
       [&] {
         Layout->SelectEntity(Wall);
         // A construction line runs on without end both ways, so there is nothing to extend and
         // the case expects no change.
         TypeAll({"extend", Text(OnXLine(20))});
         Click(0, 0, mbRight);
       }},
      {"lengthen", false, false,
       [&] {
         Layout->SelectEntities({Ray, XLine});
         Type("lengthen");
         Click(0, 0, mbRight);
       }},
      {"fillet a ray and a line", false, false,
       [&] {
         TypeAll({"fillet", Text(OnRay(40)), "250,150"});
       }},
      {"chamfer a construction line and a line", false, false,
       [&] {
         TypeAll({"chamfer", Text(OnXLine(20)), "250,150"});
       }},
      {"move", false, true,
       [&] {
         Layout->SelectEntities({Ray, XLine});
         TypeAll({"move", "0,0", "15,-10"});
       }},
      {"copy", false, true,
       [&] {
         Layout->SelectEntities({Ray, XLine});
         TypeAll({"copy", "0,0", "30,20"});
         Click(0, 0, mbRight);
       }},
      {"rotate", false, true,
       [&] {
         Layout->SelectEntities({Ray, XLine});
         TypeAll({"rotate", "200,150", "33"});
       }},
      {"scale", false, true,
       [&] {
         Layout->SelectEntities({Ray, XLine});
         // The centre lies on the construction line, which therefore falls on itself; the ray's
         // base moves from (100, 100) to (150, 125).
         TypeAll({"scale", "200,150", "0.5"});
       }},
      {"mirror", false, true,
       [&] {
         Layout->SelectEntities({Ray, XLine});
         TypeAll({"mirror", "0,0", "100,50"});
       }},
      {"turn a construction line by its grip", false, true,
       [&] {
         Layout->SelectEntity(XLine);
         // The grip sits a fixed number of pixels from the line's point, so its place in the
         // drawing depends on the zoom. At 0.5 units per pixel, 50 pixels would be 25 units, at
         // about (187.5, 171.7).
         const double D = Px * Layout->GetActiveAxes()->XValuePerPixel();
         DragGrip(OnXLine(D), ShiftPoint({200, 150}, 150, 60));
       }},
      {"move a ray by its base grip", false, true,
       [&] {
         Layout->SelectEntity(Ray);
         DragGrip(OnRay(0), TPoint2D{80, 60});
       }},
      {"erase", false, true,
       [&] {
         Layout->SelectEntities({Ray, XLine});
         Type("erase");
       }},

      {"move the frame", true, true,
       [&] {
         Layout->SelectEntity(Frame);
         TypeAll({"move", "0,0", "10,5"});
       }},
      {"scale the frame", true, true,
       [&] {
         Layout->SelectEntity(Frame);
         TypeAll({"scale", "148.5,105", "0.5"});
       }},
      {"rotate the frame and a line", true, true,
       [&] {
         Layout->SelectEntities({Frame, PaperLine});
         TypeAll({"rotate", "100,80", "30"});
       }},
      {"stretch the frame by a corner grip", true, true,
       [&] {
         Layout->SelectEntity(Frame);
         // Read from the viewport when the case runs, so the click finds the corner whatever size
         // the tab gave the frame.
         const TRect2D B = VP->GetBoundsRect();
         DragGrip({B.X2, B.Y2}, {B.X2 - 20, B.Y2 - 10});
       }},
      {"the frame's width in the properties panel", true, true, [&] { Inspect("Width", "200"); }},
      {"the frame's centre in the properties panel", true, true,
       [&] { Inspect("CenterX", "140"); }},
      {"erase the frame", true, true,
       [&] {
         Layout->SelectEntity(Frame);
         Type("erase");
       }},
      {"erase the frame and a line", true, true,
       [&] {
         Layout->SelectEntities({Frame, PaperLine});
         Type("erase");
       }},
      {"copy the frame and a line", true, true,
       [&] {
         Layout->SelectEntities({Frame, PaperLine});
         TypeAll({"copy", "0,0", "10,10"});
         Click(0, 0, mbRight);
       }},
      {"mirror the frame and a line", true, true,
       [&] {
         Layout->SelectEntities({Frame, PaperLine});
         TypeAll({"mirror", "0,150", "100,150"});
       }},
      {"break the frame", true, false,
       [&] {
         const TRect2D B = VP->GetBoundsRect();
         // A point on the frame's left side, which needs the frame to reach across y = 100. The
         // trim, extend, fillet and chamfer cases below pick the same point.
         TypeAll({"break", Text({B.X1, 100})});
         Click(0, 0, mbRight);
       }},
      {"trim the frame", true, false,
       [&] {
         Layout->SelectEntity(PaperLine);
         const TRect2D B = VP->GetBoundsRect();
         TypeAll({"trim", Text({B.X1, 100})});
         Click(0, 0, mbRight);
       }},
      {"extend the frame", true, false,
       [&] {
         Layout->SelectEntity(PaperLine);
         const TRect2D B = VP->GetBoundsRect();
         TypeAll({"extend", Text({B.X1, 100})});
         Click(0, 0, mbRight);
       }},
      {"fillet the frame", true, false,
       [&] {
         const TRect2D B = VP->GetBoundsRect();
         // The second pick, (90, 75), is the middle of the paper line from (60, 60) to (120, 90).
         TypeAll({"fillet", Text({B.X1, 100}), "90,75"});
         Layout->CancelAllActions();
       }},
      {"chamfer the frame", true, false,
       [&] {
         const TRect2D B = VP->GetBoundsRect();
         TypeAll({"chamfer", Text({B.X1, 100}), "90,75"});
         Layout->CancelAllActions();
       }},
      {"lengthen the frame", true, false,
       [&] {
         Layout->SelectEntity(Frame);
         Type("lengthen");
         Click(0, 0, mbRight);
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.Paper)
      PaperSheet();
    else
      ModelSheet();
    const TForms Before = Forms();
    const int32_t Steps = Undo->GetUndoCount();
    C.Run();
    Layout->CancelAllActions();
    // Before was taken with nothing selected, so the selection the edit used is dropped before the
    // forms are compared.
    Layout->ClearSelection();
    const TForms After = Forms();
    if (!C.Changes) {
      EXPECT_TRUE(After == Before) << Differences(Before, After);
      EXPECT_EQ(Undo->GetUndoCount(), Steps);
      continue;
    }
    // Fatal, because the undo and redo below make sense only if the edit is exactly one step; a
    // failure here also ends the cases that follow.
    ASSERT_EQ(Undo->GetUndoCount(), Steps + 1);
    // Without this a command that did nothing but still made a step would pass, as its undo and
    // redo would trivially match.
    ASSERT_FALSE(After.Xml == Before.Xml);
    ASSERT_TRUE(Doc->Undo());
    TForms Now = Forms();
    EXPECT_TRUE(Now == Before) << "undo\n" << Differences(Before, Now);
    ASSERT_TRUE(Doc->Redo());
    Now = Forms();
    EXPECT_TRUE(Now == After) << "redo\n" << Differences(After, Now);
    // Shows that the redo left the step fit to be undone once more, not just the drawing looking
    // right.
    ASSERT_TRUE(Doc->Undo());
    Now = Forms();
    EXPECT_TRUE(Now == Before) << "undo again\n" << Differences(Before, Now);
  }
}

}  // namespace
