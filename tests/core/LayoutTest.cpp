// Layouts: the collection, the layout's kinds and entity lists, the display
// list and its delayed regeneration, the document's relays and panel tabs,
// and the command stack's lifetime rules.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "LayoutDoubles.h"
#include "VxError.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

// Keeps the Qt event loop turning for at least Ms milliseconds, so that timers and queued events
// get their turn. Each pass handles events for about 5 ms at most before the time is looked at
// again; with Ms at 0 nothing is processed.
void RunEventLoop(int Ms) {
  QElapsedTimer T;
  T.start();
  while (T.elapsed() < Ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A command that records its calls; what it does on text is set per test.
class TLtAction : public IVxAction {
 public:
  // Args picks what happens while the command is still being built, before StartAction has it in
  // hand. "refused" finishes like "done" but also turns StartResult false. "throw" leaves after
  // Alive was raised, and as a constructor that throws gets no destructor call, Alive stays one
  // too high from then on. Tests that read Alive therefore have to compare it with a count taken
  // beforehand, not with a fixed number.
  TLtAction(TVxDocument* D, TVxLayout* L, const std::string& Args) : Doc(D), Layout(L) {
    ++Alive;
    if (Args == "done") FFinished = true;
    if (Args == "refused") FFinished = FRefused = true;
    if (Args == "finish-call") Layout->FinishAction();
    if (Args == "throw") throw EVxError("boom");
    if (Args == "record") Layout->SetName(Layout->Name() + "+");
  }
  ~TLtAction() override { --Alive; }
  bool Finished() const override { return FFinished; }
  bool StartResult() const override { return !FRefused; }
  bool Active() const override { return FActive; }
  void SetActive(bool V) override { FActive = V; }
  void Reset() override { ++Resets; }
  // Any text is recorded; empty text is the cue to finish from inside the command's own handler.
  bool CommandInput(const std::string& Text) override {
    Texts.push_back(Text);
    if (Text.empty()) {
      Layout->FinishAction();
      // Still alive after asking to finish: the layout pops after the
      // event returns.
      Texts.push_back("after finish");
    }
    return true;
  }
  // Keeps the point in drawing units and drops the pixel, so a test can check the layout's
  // conversion.
  void MouseEvent(TVxLayout*, TVxMouseKind, TMouseButton, TShiftState, const TPoint2D& P,
                  const TPoint&) override {
    Points.push_back(P);
  }
  void KeyEvent(TVxLayout*, int32_t, TShiftState, uint16_t Key) override { Keys.push_back(Key); }
  void DblClick(TVxLayout*, const TPoint&) override {}
  void Paint(TVxLayout*, TVxCanvas*) override { ++Paints; }
  bool CanPopupMenu() const override { return false; }
  // A fixed angle, by which a test can tell that the layout's answer came from the command.
  double GetLastAngle() const override { return 30; }
  bool GetDraftingFlag(TVxActionPermission) const override { return false; }

  static inline int Alive = 0;
  TVxDocument* Doc;
  TVxLayout* Layout;
  bool FFinished = false;
  bool FRefused = false;
  bool FActive = true;
  int Resets = 0;
  int Paints = 0;
  std::vector<std::string> Texts;
  std::vector<TPoint2D> Points;
  std::vector<uint16_t> Keys;
};

// The classes made here differ in name and view flag alone; each creates a TLtAction and hands the
// start arguments on to it.
TVxActionClass MakeClass(const std::string& Name, bool View) {
  TVxActionClass C;
  C.CommandName = Name;
  C.IsViewAction = View;
  C.Create = [](TVxDocument* D, TVxLayout* L, const std::string& A) -> std::unique_ptr<IVxAction> {
    return std::make_unique<TLtAction>(D, L, A);
  };
  return C;
}

// Tests pass the addresses of these objects to StartAction. A layout running a line command
// refuses a second one, so tests that stack commands need another class on top.
const TVxActionClass LineClass = MakeClass("line", false);
const TVxActionClass CircleClass = MakeClass("circle", false);
const TVxActionClass PanClass = MakeClass("pan", true);

// Gives each test a fresh document with the entity doubles registered. Layouts and Model are
// borrowed from Doc and are not to be used after it is reset.
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration has to come before the document is made: its layouts get their entity lists at
    // once, and ListOf casts those lists to the double's type.
    RegisterLtEntities(Classes);
    Doc = std::make_unique<TVxDocument>();
    Layouts = Doc->Layouts();
    Model = Layouts->Model();
  }
  void TearDown() override {
    // Panel is declared after Doc and would be destroyed before it. Detaching it and freeing the
    // document here happens while both still exist; the short event loop then lets queued work run
    // before the doubles are unregistered.
    Doc->SetDrawPanel(nullptr);
    Doc.reset();
    RunEventLoop(1);
  }
  // Needs at least one running command, since an empty stack would ask for index -1. The cast is
  // unchecked and holds because the classes above create nothing but TLtAction.
  TLtAction* Top(TVxLayout* L) {
    return static_cast<TLtAction*>(L->ActionAt(L->ActionCount() - 1));
  }
  TLtEntities* ListOf(TVxLayout* L) { return static_cast<TLtEntities*>(L->GetEntities()); }

  // First, so that it ends last: the doubles stay registered until the
  // document is gone.
  TEntityClassScope Classes;
  std::unique_ptr<TVxDocument> Doc;
  TVxLayouts* Layouts = nullptr;
  TVxLayout* Model = nullptr;
  TLtPanel Panel;
};

}  // namespace

// ---------------------------------------------------------------------------
// Collection

TEST_F(LayoutTest, NewDocumentHasModelAndTwoPaperLayouts) {
  ASSERT_EQ(Layouts->Count(), 3);
  const char* Names[] = {"模型", "布局1", "布局2"};
  for (int32_t I = 0; I < 3; ++I) EXPECT_EQ(Layouts->GetItem(I)->Name(), Names[I]);
  EXPECT_EQ(Layouts->Active(), Model);
  EXPECT_EQ(Doc->GetModelLayout(), Model);
  EXPECT_TRUE(Model->ModelType());
  EXPECT_EQ(Model->BackColor(), 0);
  for (int32_t I = 1; I < 3; ++I) {
    TVxLayout* P = Layouts->GetItem(I);
    EXPECT_FALSE(P->ModelType());
    EXPECT_EQ(P->BackColor(), clAppWorkSpace);
    EXPECT_TRUE(P->OwnsEntities());
    EXPECT_NE(P->GetEntities(), Model->GetEntities());
  }
  // Blanks around the name are ignored in the search.
  EXPECT_EQ(Layouts->IndexOfName(" 布局1 "), 1);
  EXPECT_EQ(Layouts->IndexOfName("nothing"), -1);
  // An index outside the list, on either side, answers null and does not throw.
  EXPECT_EQ(Layouts->GetItem(3), nullptr);
  EXPECT_EQ(Layouts->GetItem(-1), nullptr);
}

TEST_F(LayoutTest, RemovalRulesAndUndoPutsTheLayoutBack) {
  // The model, the first paper layout and an index past the end are refused. Layout 2 can go, but
  // not while it is active, which is why the model is activated again before the real removal.
  EXPECT_FALSE(Layouts->RemoveAt(0));
  EXPECT_FALSE(Layouts->RemoveAt(1));
  EXPECT_FALSE(Layouts->RemoveAt(3));
  ASSERT_TRUE(Layouts->SetActiveIndex(2));
  EXPECT_FALSE(Layouts->RemoveAt(2));  // the active layout
  ASSERT_TRUE(Layouts->SetActiveIndex(0));

  Doc->BeginUndoGroup("remove");
  ASSERT_TRUE(Layouts->RemoveAt(2));
  Doc->EndUndoGroup();
  EXPECT_EQ(Layouts->Count(), 2);
  ASSERT_TRUE(Doc->Undo());
  ASSERT_EQ(Layouts->Count(), 3);
  EXPECT_EQ(Layouts->GetItem(2)->Name(), "布局2");
}

TEST_F(LayoutTest, VetoedRemovalKeepsLayoutAndTab) {
  Doc->SetDrawPanel(&Panel);
  // The handler has to be asked before anything is taken away: after a veto the layout and its tab
  // are both still there.
  Doc->OnLayoutRemove = [](TVxObject*, TVxLayout*, bool& Allow) { Allow = false; };
  EXPECT_FALSE(Layouts->RemoveAt(2));
  EXPECT_EQ(Layouts->Count(), 3);
  EXPECT_EQ(Panel.Tabs.size(), 3u);
  Doc->OnLayoutRemove = nullptr;
  EXPECT_TRUE(Layouts->RemoveAt(2));
  EXPECT_EQ(Panel.Tabs, (std::vector<std::string>{"模型", "布局1"}));
}

TEST_F(LayoutTest, ActivatingTheActiveLayoutChangesNothing) {
  int Selects = 0;
  Doc->OnLayoutSelect = [&](TVxObject*, TVxLayout*) { ++Selects; };
  // False here means that nothing changed, and the select event stays silent too.
  EXPECT_FALSE(Layouts->SetActiveIndex(0));
  EXPECT_EQ(Selects, 0);
  EXPECT_TRUE(Layouts->SetActiveIndex(1));
  EXPECT_EQ(Selects, 1);
  // Showing a layout is no change of the drawing: no undo step, and an
  // undo leaves the layout shown.
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), 0);
  EXPECT_FALSE(Doc->Undo());
  EXPECT_EQ(Layouts->Active(), Layouts->GetItem(1));
  EXPECT_EQ(Layouts->GetItem(1)->Name(), "布局1");
}

TEST_F(LayoutTest, ClearKeepsModelAndFirstPaperLayout) {
  ASSERT_TRUE(Layouts->AddLayout("a", false));
  ASSERT_TRUE(Layouts->AddLayout("b", false));
  // Index 4 is "b", after the model, two paper layouts and "a". The clear thus removes the very
  // layout being shown and has to fall back on the model.
  ASSERT_TRUE(Layouts->SetActiveIndex(4));
  std::unique_ptr<TVxObject> E = std::make_unique<TLtEntity>();
  ASSERT_TRUE(Model->AddEntity(E));
  Layouts->Clear(false);
  ASSERT_EQ(Layouts->Count(), 2);
  EXPECT_EQ(Layouts->GetItem(0)->Name(), "模型");
  EXPECT_EQ(Layouts->GetItem(1)->Name(), "布局1");
  EXPECT_EQ(Layouts->Active(), Layouts->Model());
  EXPECT_EQ(ListOf(Layouts->Model())->EntityCount(), 0);
}

// A clear made while a paper layout is shown (the drawing's tables may be
// gone already) shows the model only once it is emptied: no entity that
// goes is looked at for display.
TEST_F(LayoutTest, ClearFromAPaperLayoutLooksAtNoEntityThatGoes) {
  // The order of the passes matters. The first keeps the model and layout 1, which the second
  // needs again; after the full clear the Model pointer is no longer read, as it may not have
  // survived.
  for (const bool All : {false, true}) {
    SCOPED_TRACE(All ? "all" : "kept");
    Doc->SetDrawPanel(&Panel);
    ASSERT_TRUE(Layouts->SetActiveIndex(1));
    std::unique_ptr<TVxObject> E = std::make_unique<TLtEntity>();
    ASSERT_TRUE(Model->AddEntity(E));
    // Set to zero after the entity is added, so that just the questions asked during the clear
    // count.
    TLtEntity::Asked = 0;
    Layouts->Clear(All);
    EXPECT_EQ(TLtEntity::Asked, 0);
    if (!All) {
      EXPECT_EQ(Layouts->Active(), Model);
      // The panel has moved along with the activation: the model holds it and the paper layout has
      // let it go.
      EXPECT_EQ(Model->DrawPanel(), &Panel);
      EXPECT_EQ(Layouts->GetItem(1)->DrawPanel(), nullptr);
    }
  }
}

TEST_F(LayoutTest, ModelTypeLayoutSharesTheModelsEntities) {
  ASSERT_TRUE(Layouts->AddLayout("view2", true));
  TVxLayout* Extra = Layouts->GetItem(3);
  EXPECT_FALSE(Extra->OwnsEntities());
  EXPECT_EQ(Extra->GetEntities(), Model->GetEntities());
  ASSERT_TRUE(Layouts->SetActiveItem(Extra));
  std::unique_ptr<TVxObject> E = std::make_unique<TLtEntity>();
  // Added through the extra layout, the entity counts in the model's list, because both use the
  // same list.
  ASSERT_TRUE(Extra->AddEntity(E));
  EXPECT_EQ(ListOf(Model)->EntityCount(), 1);

  // The document's model never switches to paper; another layout does and
  // gets a list of its own.
  Model->SetModelType(false);
  EXPECT_TRUE(Model->ModelType());
  Extra->SetModelType(false);
  EXPECT_TRUE(Extra->OwnsEntities());
  EXPECT_NE(Extra->GetEntities(), Model->GetEntities());
  EXPECT_EQ(Extra->BackColor(), clAppWorkSpace);
}

TEST_F(LayoutTest, RelaysEntityEventsOfEveryLayoutAndTheirAdditionsAreUndone) {
  ASSERT_TRUE(Layouts->AddLayout("new", false));
  std::vector<TVxObject*> Senders;
  Doc->OnAddEntities = [&](TVxObject* S, const TVxObjectArray&) { Senders.push_back(S); };
  Doc->BeginUndoGroup("add");
  for (TVxLayout* L : {Model, Layouts->GetItem(3)}) {
    std::unique_ptr<TVxObject> E = std::make_unique<TLtEntity>();
    ASSERT_TRUE(L->AddEntity(E));
  }
  Doc->EndUndoGroup();
  // The sender is the entity list, not the layout, and the events come in the order of adding.
  EXPECT_EQ(Senders,
            (std::vector<TVxObject*>{Model->GetEntities(), Layouts->GetItem(3)->GetEntities()}));
  // Two lists changed, yet the group makes one step. The AddLayout before the group adds none, so
  // the undo empties both lists and layout 3 is still there to be asked.
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), 1);
  ASSERT_TRUE(Doc->Undo());
  EXPECT_EQ(ListOf(Model)->EntityCount(), 0);
  EXPECT_EQ(ListOf(Layouts->GetItem(3))->EntityCount(), 0);
}

// ---------------------------------------------------------------------------
// Persistence

TEST_F(LayoutTest, StreamRoundTripKeepsLayoutsAndActiveOne) {
  ASSERT_TRUE(Layouts->AddLayout("extra", false));
  ASSERT_TRUE(Layouts->SetActiveIndex(3));
  std::unique_ptr<TVxObject> E = std::make_unique<TLtEntity>(TRect2D{1, 2, 3, 4});
  ASSERT_TRUE(Layouts->GetItem(3)->AddEntity(E));
  TMemoryStream S;
  Layouts->SaveToStream(S);

  TVxDocument Other;
  TVxLayouts* L2 = Other.Layouts();
  S.SetPosition(0);
  L2->LoadFromStream(S);
  // Four, not seven: loading replaces the three layouts the new document started with.
  ASSERT_EQ(L2->Count(), 4);
  EXPECT_EQ(L2->GetItem(3)->Name(), "extra");
  EXPECT_FALSE(L2->GetItem(3)->ModelType());
  EXPECT_EQ(L2->Active(), L2->GetItem(3));
  auto* List = static_cast<TLtEntities*>(L2->GetItem(3)->GetEntities());
  ASSERT_EQ(List->EntityCount(), 1);
  // X2 is the third number of the stored {1, 2, 3, 4}; as all four differ, a swapped coordinate
  // would show.
  EXPECT_EQ(static_cast<TLtEntity*>(List->EntityAt(0))->Bounds.X2, 3);
  Other.SetDrawPanel(nullptr);
}

TEST_F(LayoutTest, StoredActiveIndexOutOfRangeActivatesModelWithThePanel) {
  TMemoryStream S;
  Layouts->SaveToStream(S);
  // The active index is the record's last field.
  S.SetPosition(S.Size() - 4);
  // Overwrites the index in place with 7, past the three stored layouts, and leaves the stream's
  // length as it was.
  StreamWriteInteger(S, 7);

  Doc->SetDrawPanel(&Panel);
  // With layout 1 holding the panel before the load, the fallback to the model must also move the
  // panel and its tab index.
  ASSERT_TRUE(Layouts->SetActiveIndex(1));
  S.SetPosition(0);
  Layouts->LoadFromStream(S);
  ASSERT_EQ(Layouts->Count(), 3);
  EXPECT_EQ(Layouts->Active(), Layouts->Model());
  EXPECT_EQ(Layouts->Model()->DrawPanel(), &Panel);
  EXPECT_EQ(Panel.Index, 0);
}

TEST_F(LayoutTest, CorruptCountIsRefused) {
  TMemoryStream S;
  StreamWriteInteger(S, 1);
  StreamWriteBoolean(S, false);
  // A count of a million with no layouts behind it. The load must refuse it with EVxError; running
  // into some other exception would fail the test.
  StreamWriteInteger(S, 1000000);
  S.SetPosition(0);
  EXPECT_THROW(Layouts->LoadFromStream(S), EVxError);
}

TEST_F(LayoutTest, XmlRoundTrip) {
  ASSERT_TRUE(Layouts->SetActiveIndex(2));
  TVxXmlNode Node;
  Layouts->SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "Layouts");
  // The index is stored as text, and the layouts are direct children in list order.
  EXPECT_EQ(Node.GetAttribute("ActiveIndex"), "2");
  ASSERT_EQ(Node.GetChildCount(), 3);
  EXPECT_EQ(Node.GetChild(1)->Name(), "Layout");
  EXPECT_EQ(Node.GetChild(1)->GetAttribute("ModelType"), "False");

  TVxDocument Other;
  Other.Layouts()->LoadFromXml(&Node);
  ASSERT_EQ(Other.Layouts()->Count(), 3);
  EXPECT_EQ(Other.Layouts()->GetItem(2)->Name(), "布局2");
  EXPECT_EQ(Other.Layouts()->GetActiveIndex(), 2);
}

// ---------------------------------------------------------------------------
// Display list and regeneration

TEST_F(LayoutTest, DisplayListHoldsVisibleEntitiesThatMeetTheView) {
  Doc->SetDrawPanel(&Panel);
  // Read once the panel is attached, as the boxes below are placed by the view's corners.
  TRect2D View = Model->GetViewRect();
  auto Add = [&](const TRect2D& B, bool Visible) {
    auto E = std::make_unique<TLtEntity>(B);
    E->Visible = Visible;
    // The raw pointer is taken before ownership moves to the model; it stays good while the
    // model's list holds the entity.
    TLtEntity* Raw = E.get();
    std::unique_ptr<TVxObject> O = std::move(E);
    EXPECT_TRUE(Model->AddEntity(O));
    return Raw;
  };
  // Held as the interface pointer because that is what the display list stores and is compared
  // with. The next two entities each fail for one reason: the first has the same box but is
  // hidden, the second is visible but lies 100 units beyond the view's corner.
  IVxDisplayEntity* Inside = Add(TRect2D{View.X1, View.Y1, View.X1 + 1, View.Y1 + 1}, true);
  Add(TRect2D{View.X1, View.Y1, View.X1 + 1, View.Y1 + 1}, false);
  Add(TRect2D{View.X2 + 100, View.Y2 + 100, View.X2 + 200, View.Y2 + 200}, true);
  Model->UpdateDisplayList();
  EXPECT_EQ(Model->GetDisplayList(), TVxDisplayList{Inside});
  // No room kept for the entities it does not show.
  EXPECT_EQ(Model->GetDisplayList().capacity(), 1u);
}

TEST_F(LayoutTest, ThreeQuickZoomsRegenerateOnce) {
  Doc->SetDrawPanel(&Panel);
  int Regens = 0;
  Doc->OnAxesChanging = [&](TVxObject* S) {
    EXPECT_EQ(S, Model);
    ++Regens;
  };
  // Counted after the panel is attached, so builds caused by attaching do not disturb the
  // comparison below.
  const int32_t Builds = Model->DisplayListBuilds();
  TVxAxes* A = Model->Axes();
  QElapsedTimer T;
  T.start();
  A->ZoomAt(TPoint2D{10, 10}, A->Scale() * 1.6);
  A->ZoomAt(TPoint2D{10, 10}, A->Scale() * 1.6);
  A->ZoomAt(TPoint2D{10, 10}, A->Scale() * 1.6);
  ASSERT_LT(T.elapsed(), TVxLayout::RegenerateDelay) << "the machine is too slow for this test";
  // The zooms have merely asked for a regeneration; it waits for the event loop, which has not run
  // yet.
  EXPECT_EQ(Regens, 0);
  // The wait has to be longer than RegenerateDelay, or the one regeneration would not have come
  // yet.
  RunEventLoop(80);
  EXPECT_EQ(Regens, 1);
  EXPECT_EQ(Model->DisplayListBuilds(), Builds + 1);
}

// ---------------------------------------------------------------------------
// Document relays and panel

TEST_F(LayoutTest, PanelTabsFollowTheLayouts) {
  Doc->SetDrawPanel(&Panel);
  EXPECT_EQ(Panel.Tabs, (std::vector<std::string>{"模型", "布局1", "布局2"}));
  EXPECT_EQ(Panel.Index, 0);
  EXPECT_EQ(Model->DrawPanel(), &Panel);
  ASSERT_TRUE(Panel.Callbacks.OnTabChanging);

  // A tab the application appended after the last layout makes a paper
  // layout of that name and activates it.
  TVxLayout* Added = nullptr;
  Doc->OnLayoutAdd = [&](TVxObject*, TVxLayout* L) { Added = L; };
  Panel.Tabs.push_back("新布局");
  // Starts as false, so the true seen below must have been set by the callback.
  bool Allow = false;
  // Tab 3 equals the number of layouts, which marks it as the new one after the last; its text,
  // already in the panel, becomes the layout's name.
  Panel.Callbacks.OnTabChanging(&Panel, 3, Allow);
  EXPECT_TRUE(Allow);
  ASSERT_NE(Added, nullptr);
  EXPECT_EQ(Added->Name(), "新布局");
  EXPECT_FALSE(Added->ModelType());
  EXPECT_EQ(Layouts->Active(), Added);
  EXPECT_EQ(Added->DrawPanel(), &Panel);
  EXPECT_EQ(Model->DrawPanel(), nullptr);
  EXPECT_EQ(Panel.Index, 3);
  EXPECT_EQ(Panel.Tabs.size(), 4u);

  // Index 9 has neither a tab nor a layout, so the change is refused.
  Panel.Callbacks.OnTabChanging(&Panel, 9, Allow);
  EXPECT_FALSE(Allow);

  // Attaching nil clears the callbacks and leaves the active layout without
  // a panel.
  Doc->SetDrawPanel(nullptr);
  EXPECT_FALSE(Panel.Callbacks.OnMouse);
  EXPECT_EQ(Added->DrawPanel(), nullptr);
}

TEST_F(LayoutTest, PanelInputReachesTheCurrentCommand) {
  Doc->SetDrawPanel(&Panel);
  ASSERT_TRUE(Model->StartAction(&LineClass, ""));
  TLtAction* A = Top(Model);
  TPoint Px{100, 200};
  TPoint2D Reported;
  Doc->OnMousePoint = [&](IVxDrawPanel*, TVxMouseKind, TMouseButton, TShiftState, const TPoint&,
                          const TPoint2D& P) { Reported = P; };
  // One click has three effects: the command gets the point in drawing units, the application's
  // handler hears the same point, and the layout remembers a last point.
  Panel.Callbacks.OnMouse(&Panel, mkMouseDown, Px, 0, mbLeft);
  ASSERT_EQ(A->Points.size(), 1u);
  TPoint2D Expected = Model->Axes()->PixelToPoint(TPoint{100, 200});
  EXPECT_DOUBLE_EQ(A->Points[0].X, Expected.X);
  EXPECT_DOUBLE_EQ(Reported.Y, Expected.Y);
  ASSERT_TRUE(Model->LastPoint().has_value());

  uint16_t Key = VK_ESCAPE;
  Panel.Callbacks.OnKey(&Panel, 0, Key, 0);
  // Escape is passed on to the command, which stays on the stack; the checks below still use it.
  EXPECT_EQ(A->Keys, std::vector<uint16_t>{VK_ESCAPE});
  Panel.Callbacks.OnPaint(&Panel, nullptr);
  EXPECT_EQ(A->Paints, 1);
  // Starts as true, so the false comes from the command's CanPopupMenu.
  bool Allow = true;
  Panel.Callbacks.OnQueryPopup(&Panel, Allow);
  EXPECT_FALSE(Allow);
  EXPECT_DOUBLE_EQ(Model->GetLastAngle(), 30);
}

// ---------------------------------------------------------------------------
// Command stack

TEST_F(LayoutTest, FinishDuringTextIsPoppedAfterTheEvent) {
  int Changes = 0;
  Layouts->OnActionChanged = [&](TVxObject*) { ++Changes; };
  ASSERT_TRUE(Model->StartAction(&LineClass, ""));
  EXPECT_EQ(Changes, 1);
  // A running command holds one open undo level.
  EXPECT_EQ(Doc->UndoRedo()->Depth(), 1);
  // Sending the empty text frees this command, so A must not be read after that.
  TLtAction* A = Top(Model);
  const int AliveBefore = TLtAction::Alive;
  Model->SendActionText("");
  // The command ran to the end of its handler; the layout popped it and
  // closed its undo level afterwards, then freed it.
  EXPECT_EQ(Model->ActionCount(), 0);
  EXPECT_EQ(Doc->UndoRedo()->Depth(), 0);
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(TLtAction::Alive, AliveBefore - 1);
  (void)A;
}

TEST_F(LayoutTest, CommandFinishedByItsConstructorIsFreedAtOnce) {
  int Changes = 0;
  Layouts->OnActionChanged = [&](TVxObject*) { ++Changes; };
  const int AliveBefore = TLtAction::Alive;
  ASSERT_TRUE(Model->StartAction(&LineClass, "record"));
  // A command already finished when its constructor returns never stays on the stack: the line
  // command under it is on top and active, and no change is reported. Changes stays at 1, from the
  // start of the line command.
  ASSERT_TRUE(Model->StartAction(&CircleClass, "done"));
  EXPECT_EQ(Model->ActionCount(), 1);
  EXPECT_TRUE(Top(Model)->Active());
  EXPECT_EQ(TLtAction::Alive, AliveBefore + 1);
  EXPECT_EQ(Changes, 1);

  // A constructor that calls FinishAction ends itself, not the command
  // under it.
  ASSERT_TRUE(Model->StartAction(&CircleClass, "finish-call"));
  EXPECT_EQ(Model->ActionCount(), 1);
  EXPECT_EQ(Doc->UndoRedo()->Depth(), 1);

  // Its start answers what the command answers (a cancelled dialog).
  EXPECT_FALSE(Model->StartAction(&CircleClass, "refused"));
  EXPECT_EQ(Model->ActionCount(), 1);
  EXPECT_TRUE(Top(Model)->Active());
  EXPECT_EQ(TLtAction::Alive, AliveBefore + 1);
  EXPECT_EQ(Doc->UndoRedo()->Depth(), 1);
}

TEST_F(LayoutTest, ThrowingConstructorClosesItsUndoLevel) {
  ASSERT_TRUE(Model->StartAction(&LineClass, ""));
  // The exception reaches the caller, but the undo level opened for the circle command must be
  // closed first. Depth 1 is the line command's own level.
  EXPECT_THROW(Model->StartAction(&CircleClass, "throw"), EVxError);
  EXPECT_EQ(Doc->UndoRedo()->Depth(), 1);
  EXPECT_EQ(Model->ActionCount(), 1);
  EXPECT_TRUE(Top(Model)->Active());
}

TEST_F(LayoutTest, StartRefusals) {
  EXPECT_FALSE(Model->StartAction(nullptr, ""));
  ASSERT_TRUE(Model->StartAction(&LineClass, ""));
  // The refusal must come without opening an undo level, so the depth stays at 1.
  EXPECT_FALSE(Model->StartAction(&LineClass, ""));
  EXPECT_EQ(Model->ActionCount(), 1);
  EXPECT_EQ(Doc->UndoRedo()->Depth(), 1);
  EXPECT_FALSE(Model->IsIdle());
  Model->CancelActions();
  EXPECT_TRUE(Model->IsIdle());
  // With no command running there is nothing to finish, and the answer is false.
  EXPECT_FALSE(Model->FinishAction());
}

TEST_F(LayoutTest, LeavingALayoutCancelsEveryCommandAndClosesTheirLevels) {
  ASSERT_TRUE(Model->StartAction(&LineClass, ""));
  // The view command is stacked on the line command and opens a level of its own, hence depth 2.
  // Activating another layout has to unwind both, not just the top one.
  ASSERT_TRUE(Model->StartAction(&PanClass, ""));
  EXPECT_EQ(Doc->UndoRedo()->Depth(), 2);
  ASSERT_TRUE(Layouts->SetActiveIndex(1));
  EXPECT_EQ(Model->ActionCount(), 0);
  EXPECT_EQ(Doc->UndoRedo()->Depth(), 0);
  EXPECT_FALSE(Model->LastPoint().has_value());
}
