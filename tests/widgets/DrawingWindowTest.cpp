// The drawing window as the user sees it: the program's main window with
// its real commands, driven by mouse and keys over the drawing panel, and
// the picture taken from what the window shows on the screen (the
// offscreen screen keeps each window's pixels as they were last painted,
// so that a part left unpainted shows what it showed before).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VxActionRegistry.h"
#include "VxAxes.h"
#include "VxBlocks.h"
#include "VxDimRotated.h"
#include "VxDimStyles.h"
#include "VxDocument.h"
#include "VxDrawPanel.h"
#include "VxDrawingRoads.h"
#include "VxEntityList.h"
#include "VxInsert.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxMainWindow.h"
#include "VxProgram.h"
#include "VxText.h"
#include "VxTextStyle.h"

namespace {

class DrawingWindowTest : public testing::Test {
 public:
  static void SetUpTestSuite() { VxInstallProgramParts(); }

  void SetUp() override { ShowNewWindow(); }
  // The main window as the program shows it at start.
  void ShowNewWindow() {
    Form.reset();
    Form = std::make_unique<TMainForm>();
    Form->resize(1000, 760);
    Form->show();
    Settle();
    // A plain black drawing: no grid dots, no snapping.
    for (TVxDraftingFlag Flag :
         {TVxDraftingFlag::GridOn, TVxDraftingFlag::SnapOn, TVxDraftingFlag::OrthoOn,
          TVxDraftingFlag::PolarOn, TVxDraftingFlag::OSnapOn})
      Active()->SetDraftingFlag(Flag, false);
    Settle();
  }
  void TearDown() override {
    Form.reset();
    QApplication::processEvents();
  }

  TVxLayout* Active() const { return Form->Document()->Layouts()->Active(); }
  TVxDrawPanel* Panel() const { return Form->DrawPanel(); }
  TVxEntities* Entities() const { return dynamic_cast<TVxEntities*>(Active()->GetEntities()); }

  // Lets the window paint what is pending, and waits out the delayed view
  // regeneration.
  static void Settle() {
    QApplication::processEvents();
    QEventLoop Loop;
    QTimer::singleShot(80, &Loop, &QEventLoop::quit);
    Loop.exec();
    QApplication::processEvents();
  }

  // The panel's pixels as the screen shows them.
  QImage Shown() {
    Settle();
    return ShownNow();
  }
  // The same without waiting for what is pending.
  QImage ShownNow() {
    const QImage Whole = Form->screen()->grabWindow(Form->winId()).toImage();
    const QPoint O = Panel()->mapTo(Form.get(), QPoint(0, 0));
    QImage Part = Whole.copy(QRect(O, Panel()->size())).convertToFormat(QImage::Format_RGB32);
    if (const char* Dir = std::getenv("VX_DRAWING_WINDOW_PNG_DIR")) {
      static int N = 0;
      Part.save(QDir(QString::fromLocal8Bit(Dir))
                    .filePath(QString::fromStdString(
                        std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                        "-" + std::to_string(++N) + ".png")));
    }
    return Part;
  }

  // Whether any pixel within Reach of (X, Y) is not the background (the
  // colour of the drawing's top right corner).
  bool LitNear(const QImage& I, int X, int Y, int Reach = 1) const {
    const QRgb Back = I.pixel(I.width() - Panel()->BarSize() - 4, 4);
    for (int Y1 = Y - Reach; Y1 <= Y + Reach; ++Y1)
      for (int X1 = X - Reach; X1 <= X + Reach; ++X1)
        if (I.valid(X1, Y1) && I.pixel(X1, Y1) != Back) return true;
    return false;
  }

  void Mouse(QEvent::Type Type, QPoint Pixel, Qt::MouseButton Button = Qt::NoButton) {
    const Qt::MouseButtons Buttons = Type == QEvent::MouseButtonPress ? Button : Qt::NoButton;
    QMouseEvent E(Type, QPointF(Pixel), QPointF(Panel()->mapToGlobal(Pixel)), Button, Buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(Panel(), &E);
    QApplication::processEvents();
  }
  void MoveTo(QPoint Pixel) { Mouse(QEvent::MouseMove, Pixel); }
  void Click(QPoint Pixel, Qt::MouseButton Button = Qt::LeftButton) {
    MoveTo(Pixel);
    Mouse(QEvent::MouseButtonPress, Pixel, Button);
    Mouse(QEvent::MouseButtonRelease, Pixel, Button);
  }
  void Key(int Key, Qt::KeyboardModifiers Mods, const QString& Text) {
    QKeyEvent Down(QEvent::KeyPress, Key, Mods, Text);
    QApplication::sendEvent(Panel(), &Down);
    QKeyEvent Up(QEvent::KeyRelease, Key, Mods, Text);
    QApplication::sendEvent(Panel(), &Up);
    QApplication::processEvents();
  }
  // Text typed over the drawing goes to the command line; Enter ends it.
  void Type(const std::string& Text) {
    for (QChar C : QString::fromStdString(Text)) {
      QKeyEvent E(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(C));
      QApplication::sendEvent(Panel(), &E);
    }
    Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  }

  // The drawing point under a pixel, as typed text.
  std::string At(QPoint Pixel) const {
    const TPoint2D P = Active()->GetActiveAxes()->PixelToPoint(TPoint{Pixel.x(), Pixel.y()});
    return std::to_string(P.X) + "," + std::to_string(P.Y);
  }
  double Units(int Pixels) const { return Pixels * Active()->GetActiveAxes()->XValuePerPixel(); }

  std::unique_ptr<TMainForm> Form;
};

// ---------------------------------------------------------------------------
// Opening a drawing over a drawing

TEST_F(DrawingWindowTest, OpeningOverADrawingNeverPaintsTheDrawingBeingRead) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  TVxDocument* Doc = Form->Document();
  // Entities on a layer of their own: reading a file frees that layer
  // while the entities that use it are still shown.
  TVxLayer* Own = Doc->Layers()->Add(std::make_unique<TVxLayer>("Walls"));
  ASSERT_NE(Own, nullptr);
  Doc->SetActiveLayer(Own);
  for (int I = 0; I < 40; ++I) {
    Type("line");
    Type(At(QPoint(100 + I * 10, 100)));
    Type(At(QPoint(140 + I * 10, 400)));
    Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
  }
  Type("circle");
  Type(At(QPoint(500, 300)));
  Type(std::to_string(Units(80)));
  ASSERT_EQ(Entities()->Count(), 41);
  Settle();

  struct TCase {
    const char* File;
    bool (TVxDocument::*Save)(const std::string&);
  };
  const TCase Cases[] = {{"drawing.VELM", &TVxDocument::SaveToFile},
                         {"drawing.XML", &TVxDocument::SaveToXmlFile},
                         {"drawing.DXF", &TVxDocument::SaveToDxf}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    const std::string Path = Dir.filePath(QString::fromLatin1(C.File)).toStdString();
    ASSERT_TRUE((Doc->*C.Save)(Path));
    // Twice over, with a repaint waiting each time: the read's progress
    // repaints the window at once.
    for (int Round = 0; Round < 2; ++Round) {
      MoveTo(QPoint(300 + Round * 20, 250));
      Panel()->Invalidate();
      ASSERT_TRUE(Form->OpenFile(Path));
      EXPECT_EQ(Entities()->Count(), 41);
    }
    // The opened drawing is shown once the read is over.
    const QImage I = Shown();
    int Lit = 0;
    for (int Y = 0; Y < I.height() - Panel()->BarSize(); Y += 2)
      for (int X = 0; X < I.width() - Panel()->BarSize(); X += 2)
        Lit += LitNear(I, X, Y, 0) ? 1 : 0;
    EXPECT_GT(Lit, 200);
  }
}

TEST_F(DrawingWindowTest, TheFirstPaintAfterAnOpenShowsTheDrawingAsItStays) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  // Lines over a wide stretch, opened while the view shows a small corner
  // of it: the open zooms out to the whole drawing.
  for (int I = 0; I < 30; ++I) {
    Type("line");
    Type(std::to_string(I * 40) + ",0");
    Type(std::to_string(I * 40 + 25) + "," + std::to_string(300 + I * 20));
    Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
  }
  struct TCase {
    const char* File;
    bool (TVxDocument::*Save)(const std::string&);
  };
  const TCase Cases[] = {{"wide.velm", &TVxDocument::SaveToFile},
                         {"wide.xml", &TVxDocument::SaveToXmlFile},
                         {"wide.dxf", &TVxDocument::SaveToDxf}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    const std::string Path = Dir.filePath(QString::fromLatin1(C.File)).toStdString();
    ASSERT_TRUE((Form->Document()->*C.Save)(Path));
    Active()->ZoomWindow(TRect2D{0, 0, 30, 20}, true);
    Settle();
    int Paints = 0;
    Form->Document()->OnUserPaint = [&](IVxDrawPanel*, TVxCanvas*) { ++Paints; };
    ASSERT_TRUE(Form->OpenFile(Path));
    const int32_t Builds = Active()->DisplayListBuilds();
    // The first paint, before any timer has run.
    Panel()->repaint();
    // The drawing's part of the panel (the scroll bars follow the view a
    // little later).
    const QRect Drawing(0, 0, Panel()->width() - Panel()->BarSize(),
                        Panel()->height() - Panel()->BarSize());
    const QImage First = ShownNow().copy(Drawing);
    const QImage Settled = Shown().copy(Drawing);
    Form->Document()->OnUserPaint = nullptr;
    EXPECT_TRUE(First == Settled);
    // The open built the display list of the view it shows once: nothing
    // is left to regenerate, and the drawing was painted once.
    EXPECT_EQ(Active()->DisplayListBuilds(), Builds);
    EXPECT_EQ(Paints, 1);
    int Lit = 0;
    for (int Y = 0; Y < Settled.height() - Panel()->BarSize(); Y += 2)
      for (int X = 0; X < Settled.width() - Panel()->BarSize(); X += 2)
        Lit += LitNear(Settled, X, Y, 0) ? 1 : 0;
    EXPECT_GT(Lit, 200);
  }
}

// ---------------------------------------------------------------------------
// Rubber bands

TEST_F(DrawingWindowTest, CirclePreviewShowsWholeAtItsLastRadiusOnly) {
  const QPoint C(400, 300);
  Type("circle");
  Click(C);
  // Out to a large radius in steps, then back in to a small one.
  for (int R = 20; R <= 160; R += 20) MoveTo(C + QPoint(R, 0));
  MoveTo(C + QPoint(70, 0));
  const QImage I = Shown();
  // The circle of radius 70 is whole: top, left and bottom, far from the
  // pointer.
  EXPECT_TRUE(LitNear(I, C.x(), C.y() - 70));
  EXPECT_TRUE(LitNear(I, C.x() - 70, C.y()));
  EXPECT_TRUE(LitNear(I, C.x(), C.y() + 70));
  EXPECT_TRUE(LitNear(I, C.x() + 49, C.y() - 49, 2));
  // Nothing is left of the earlier radii.
  for (int R : {100, 120, 140, 160}) {
    EXPECT_FALSE(LitNear(I, C.x() + R, C.y() - 3, 0)) << R;
    EXPECT_FALSE(LitNear(I, C.x(), C.y() - R)) << R;
    EXPECT_FALSE(LitNear(I, C.x() - R, C.y())) << R;
  }
}

TEST_F(DrawingWindowTest, LinePreviewFollowsThePointerAndGoesWithEsc) {
  const QPoint A(200, 200);
  Type("line");
  Click(A);
  const std::vector<QPoint> Path{{260, 300}, {320, 260}, {380, 320}, {450, 250}};
  for (QPoint P : Path) MoveTo(P);
  QImage I = Shown();
  // The band runs from the first point to the pointer ...
  EXPECT_TRUE(LitNear(I, (A.x() + 450) / 2, (A.y() + 250) / 2));
  // ... and none of its earlier places stays.
  for (size_t K = 0; K + 1 < Path.size(); ++K) {
    const QPoint M((A.x() + Path[K].x()) / 2, (A.y() + Path[K].y()) / 2);
    EXPECT_FALSE(LitNear(I, M.x(), M.y(), 0)) << K;
    const QPoint N((A.x() + 3 * Path[K].x()) / 4, (A.y() + 3 * Path[K].y()) / 4);
    EXPECT_FALSE(LitNear(I, N.x(), N.y(), 0)) << K;
  }
  Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
  EXPECT_TRUE(Active()->IsIdle());
  I = Shown();
  for (int T = 1; T < 8; ++T) {
    const QPoint M(A.x() + (450 - A.x()) * T / 10, A.y() + (250 - A.y()) * T / 10);
    EXPECT_FALSE(LitNear(I, M.x(), M.y(), 0)) << T;
  }
}

TEST_F(DrawingWindowTest, TypedPolylineSegmentsShowAtOnce) {
  Type("pline");
  Type(At(QPoint(150, 450)));
  Type(At(QPoint(450, 450)));
  Type(At(QPoint(450, 150)));
  EXPECT_FALSE(Active()->IsIdle());
  const QImage I = Shown();
  for (int X : {200, 300, 400}) EXPECT_TRUE(LitNear(I, X, 450)) << X;
  for (int Y : {200, 300, 400}) EXPECT_TRUE(LitNear(I, 450, Y)) << Y;
}

TEST_F(DrawingWindowTest, SelectionWindowGoesWhenItCloses) {
  const QPoint A(150, 150);
  Click(A);  // empty space: the window opens
  MoveTo(QPoint(350, 300));
  MoveTo(QPoint(500, 400));
  QImage I = Shown();
  EXPECT_TRUE(LitNear(I, 300, 150));
  EXPECT_TRUE(LitNear(I, 150, 300));
  EXPECT_FALSE(LitNear(I, 250, 300, 0));  // the earlier window's bottom edge
  // A command typed meanwhile ends the window, and so does its end.
  Type("line");
  for (int Step = 0; Step < 2; ++Step) {
    SCOPED_TRACE(Step);
    I = Shown();
    for (QPoint P : {QPoint(300, 150), QPoint(150, 300), QPoint(300, 400), QPoint(500, 250)})
      EXPECT_FALSE(LitNear(I, P.x(), P.y(), 0)) << P.x() << "," << P.y();
    Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
  }
  EXPECT_TRUE(Active()->IsIdle());
}

// The selection window is drawn over the drawing: moving it paints the
// drawing no more, however large that is; the window shows at each place.
TEST_F(DrawingWindowTest, SelectionWindowMovesWithoutPaintingTheDrawingAgain) {
  int Paints = 0;
  Form->Document()->OnUserPaint = [&](IVxDrawPanel*, TVxCanvas*) { ++Paints; };
  Click(QPoint(150, 150));
  Settle();
  const int Before = Paints;
  for (QPoint P : {QPoint(350, 300), QPoint(500, 400), QPoint(420, 260)}) {
    MoveTo(P);
    const QImage I = Shown();
    EXPECT_TRUE(LitNear(I, P.x(), 150)) << P.x();
    EXPECT_TRUE(LitNear(I, 150, P.y())) << P.y();
  }
  EXPECT_EQ(Paints, Before);
  EXPECT_FALSE(LitNear(Shown(), 300, 400, 0));  // the earlier window's bottom edge
  Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
  EXPECT_FALSE(LitNear(Shown(), 300, 260, 0));
  Form->Document()->OnUserPaint = nullptr;
}

TEST_F(DrawingWindowTest, CursorLeavesNoGhostWhereItWas) {
  const QPoint Start(300, 300);
  MoveTo(Start);
  QImage I = Shown();
  EXPECT_TRUE(LitNear(I, Start.x() + 20, Start.y(), 0));
  for (int X = 320; X <= 600; X += 40) MoveTo(QPoint(X, 320));
  I = Shown();
  for (int D : {-20, -10, 10, 20}) {
    EXPECT_FALSE(LitNear(I, Start.x() + D, Start.y(), 0)) << D;
    EXPECT_FALSE(LitNear(I, Start.x(), Start.y() + D, 0)) << D;
  }
  EXPECT_TRUE(LitNear(I, 600 + 20, 320, 0));
  // The pointer leaves the drawing (for the command line, say): its cross
  // goes with it, and comes back with it.
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(Panel(), &Leave);
  I = Shown();
  for (int D : {-20, -10, 10, 20}) {
    EXPECT_FALSE(LitNear(I, 600 + D, 320, 0)) << D;
    EXPECT_FALSE(LitNear(I, 600, 320 + D, 0)) << D;
  }
  MoveTo(QPoint(500, 200));
  I = Shown();
  EXPECT_TRUE(LitNear(I, 500 + 20, 200, 0));
  EXPECT_FALSE(LitNear(I, 600 + 20, 320, 0));
}

// ---------------------------------------------------------------------------
// Undo and redo

TEST_F(DrawingWindowTest, UndoAndRedoRepaintWhatTheyChange) {
  struct TRoad {
    const char* Name;
    std::function<void(DrawingWindowTest&, bool Redo)> Run;
  };
  const TRoad Roads[] = {
      {"keys",
       [](DrawingWindowTest& T, bool Redo) {
         if (Redo)
           T.Key(Qt::Key_Y, Qt::ControlModifier, QString(QChar(25)));
         else
           T.Key(Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
       }},
      {"menu",
       [](DrawingWindowTest& T, bool Redo) {
         auto* A = T.Form->findChild<QAction*>(Redo ? "mbRedo" : "mbUndo");
         ASSERT_NE(A, nullptr);
         A->trigger();
         QApplication::processEvents();
       }},
      {"words", [](DrawingWindowTest& T, bool Redo) { T.Type(Redo ? "redo" : "undo"); }},
  };
  MoveTo(QPoint(40, 40));
  const QImage Empty = Shown();
  int Turn = 0;
  for (const TRoad& Road : Roads) {
    SCOPED_TRACE(Road.Name);
    for (const char* Kind : {"circle", "dimension"}) {
      SCOPED_TRACE(Kind);
      const int Dx = 100 * Turn++;
      if (std::string(Kind) == "circle") {
        Type("circle");
        Type(At(QPoint(150 + Dx, 200)));
        Type(std::to_string(Units(45)));
      } else {
        Type("dimlinear");
        Type(At(QPoint(110 + Dx, 420)));
        Type(At(QPoint(200 + Dx, 420)));
        Type(At(QPoint(150 + Dx, 360)));
      }
      ASSERT_TRUE(Active()->IsIdle());
      const QImage Drawn = Shown();
      ASSERT_NE(Drawn, Empty);
      Road.Run(*this, false);
      const QImage Undone = Shown();
      Road.Run(*this, true);
      const QImage Redone = Shown();
      EXPECT_NE(Undone, Drawn);
      EXPECT_EQ(Redone, Drawn);
    }
  }
}

// ---------------------------------------------------------------------------
// The drawing's own clipboard

// A line on a layer of its own, a text in a style of its own, a dimension
// in a style of its own with dots for arrowheads (blocks of the drawing)
// and a block reference are copied with Ctrl+C and pasted with Ctrl+V and
// a click: into the drawing itself, into a new drawing made by File > New
// over a paper layout (which lacks the layer, the styles and the block: the
// paste adds them as they were) and, after a drawing was opened, into
// nothing: reading a drawing empties the clipboard.
TEST_F(DrawingWindowTest, CopiesOutliveFileNewButNotAnOpen) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const std::string Saved = Dir.filePath(QStringLiteral("saved.XML")).toStdString();
  for (TVxDrawingRoad Road : VxDrawingRoads) {
    SCOPED_TRACE(VxDrawingRoadName(Road));
    ShowNewWindow();
    TVxDocument* Doc = Form->Document();
    ASSERT_TRUE(Doc->SaveToXmlFile(Saved));
    TVxLayer* Walls = Doc->Layers()->Add(std::make_unique<TVxLayer>("Walls"));
    ASSERT_NE(Walls, nullptr);
    TVxColor Red;
    Red.SetIndexColor(1);
    Walls->SetColor(&Red);
    Walls->SetLineWeight(35);
    auto TS = std::make_unique<TVxTextStyle>();
    TS->SetName("Notes");
    TS->SetWidthFactor(0.8);
    TVxTextStyle* Notes = Doc->TextStyles()->Add(std::move(TS));
    auto DS = std::make_unique<TVxDimStyle>();
    DS->SetName("Dots");
    DS->ArrowsProp()->SetArrowFirst(dakDot);
    DS->ArrowsProp()->SetArrowSecond(dakDot);
    TVxDimStyle* Dots = Doc->DimStyles()->Add(std::move(DS));
    ASSERT_NE(Notes, nullptr);
    ASSERT_NE(Dots, nullptr);
    auto B = std::make_unique<TVxBlock>();
    B->SetName("Plate");
    TVxBlock* Plate = B.get();
    ASSERT_TRUE(Doc->Blocks()->Add(B));
    auto Edge = CreateEntity<TVxLine>(Doc, false);
    Edge->SetXData(TSegment2D{{0, 0}, {Units(30), Units(20)}});
    Plate->Entities()->Add(std::move(Edge));

    const auto Pt = [this](int X, int Y) {
      return Active()->GetActiveAxes()->PixelToPoint(TPoint{X, Y});
    };
    std::vector<std::unique_ptr<TVxEntity>> Made;
    auto Line = CreateEntity<TVxLine>(Doc, false);
    const TSegment2D LineWas{Pt(100, 400), Pt(300, 300)};
    Line->SetXData(LineWas);
    Line->SetLayer(Walls);
    Made.push_back(std::move(Line));
    auto Text = CreateEntity<TVxText>(Doc, false);
    Text->SetContents("Plan");
    Text->SetHeight(Units(20));
    Text->SetPosition(Pt(150, 250));
    Text->SetTextStyle(Notes);
    Made.push_back(std::move(Text));
    auto Dim = CreateEntity<TVxDimRotated>(Doc, false);
    Dim->BeginUpdate();
    Dim->SetDimStyle(Dots);
    Dim->SetExtLinePoint(0, Pt(120, 200));
    Dim->SetExtLinePoint(1, Pt(260, 200));
    Dim->SetTextPoint(Pt(190, 150));
    Dim->SetRotation(0);
    Dim->EndUpdate();
    Made.push_back(std::move(Dim));
    auto Ref = CreateEntity<TVxInsert>(Doc, false);
    Ref->SetBlock(Plate);
    Ref->SetPosition(Pt(320, 380));
    Made.push_back(std::move(Ref));
    for (auto& E : Made) {
      TVxEntity* Raw = E.get();
      std::unique_ptr<TVxObject> Obj(E.release());
      ASSERT_TRUE(Active()->AddEntity(Obj));
      Active()->SelectEntity(Raw);
    }
    Settle();
    Key(Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
    Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));

    if (Road == TVxDrawingRoad::NewDrawing) {
      ASSERT_TRUE(Doc->Layouts()->SetActiveIndex(1));
      Settle();
      Form->SetModified(false);
      ASSERT_TRUE(Form->FileNew());
      ASSERT_EQ(Active(), Doc->GetModelLayout());
      ASSERT_EQ(Doc->Layers()->GetItemByName("Walls"), nullptr);
      ASSERT_EQ(Doc->Blocks()->FindByName("Plate"), nullptr);
    } else if (Road == TVxDrawingRoad::ReadFromFile) {
      ASSERT_TRUE(Form->OpenFile(Saved));
    }
    Settle();
    const int32_t Before = Entities()->Count();
    Key(Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
    if (Road == TVxDrawingRoad::ReadFromFile) {
      // Nothing to paste: the command ended at once.
      EXPECT_EQ(Active()->GetCurrentAction(), Active()->GetIdleAction());
      EXPECT_EQ(Entities()->Count(), Before);
      continue;
    }
    ASSERT_NE(Active()->GetCurrentAction(), Active()->GetIdleAction());
    MoveTo(QPoint(500, 500));
    Click(QPoint(500, 500));
    ASSERT_EQ(Entities()->Count(), Before + 4);
    TVxLayer* Layer = Doc->Layers()->GetItemByName("Walls");
    TVxTextStyle* Style = Doc->TextStyles()->GetItemByName("Notes");
    TVxDimStyle* DimStyle = Doc->DimStyles()->GetItemByName("Dots");
    TVxBlock* Block = Doc->Blocks()->FindByName("Plate");
    ASSERT_NE(Layer, nullptr);
    ASSERT_NE(Style, nullptr);
    ASSERT_NE(DimStyle, nullptr);
    ASSERT_NE(Block, nullptr);
    EXPECT_TRUE(Doc->IsObjectHeld(Layer));
    EXPECT_EQ(Layer->Color()->IndexColor(), 1);
    EXPECT_EQ(Layer->LineWeight(), 35);
    EXPECT_EQ(Style->WidthFactor(), 0.8);
    EXPECT_EQ(DimStyle->ArrowsProp()->ArrowFirst(), dakDot);
    ASSERT_EQ(Block->Entities()->Count(), 1);
    const TVxEntityArray All = Entities()->Items();
    const std::vector<TVxEntity*> Pasted(All.begin() + Before, All.end());
    EXPECT_EQ(Pasted[0]->Layer(), Layer);
    auto* PastedText = dynamic_cast<TVxText*>(Pasted[1]);
    ASSERT_NE(PastedText, nullptr);
    EXPECT_EQ(PastedText->TextStyle(), Style);
    auto* PastedDim = dynamic_cast<TVxDimRotated*>(Pasted[2]);
    ASSERT_NE(PastedDim, nullptr);
    EXPECT_EQ(PastedDim->DimStyle(), DimStyle);
    auto* PastedRef = dynamic_cast<TVxInsert*>(Pasted[3]);
    ASSERT_NE(PastedRef, nullptr);
    EXPECT_EQ(PastedRef->Block(), Block);
    // The line comes as it was, moved.
    auto* PastedLine = dynamic_cast<TVxLine*>(Pasted[0]);
    ASSERT_NE(PastedLine, nullptr);
    const TSegment2D Is = PastedLine->Segment();
    EXPECT_NEAR(Is.P2.X - Is.P1.X, LineWas.P2.X - LineWas.P1.X, 1e-9);
    EXPECT_NEAR(Is.P2.Y - Is.P1.Y, LineWas.P2.Y - LineWas.P1.Y, 1e-9);
    // The clipboard keeps its content: Ctrl+V again pastes another set.
    Key(Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
    Click(QPoint(600, 300));
    EXPECT_EQ(Entities()->Count(), Before + 8);
  }
}

// ---------------------------------------------------------------------------
// Zoom extents

TEST_F(DrawingWindowTest, ZoomExtentsFitsTheVisibleAreaWithItsMarginAllRound) {
  // A wide drawing and a tall one: the fit is bound by the width once and
  // by the height once.
  struct TCase {
    const char* Name;
    double W, H;
  };
  for (const TCase& C : {TCase{"wide", 400, 50}, TCase{"tall", 50, 400}}) {
    SCOPED_TRACE(C.Name);
    for (int K = 0; K < 4 && Entities()->Count() > 0; ++K) Type("undo");
    ASSERT_EQ(Entities()->Count(), 0);
    Type("rect");
    Type("0,0");
    Type(std::to_string(C.W) + "," + std::to_string(C.H));
    MoveTo(QPoint(3, 3));
    Type("zoom");
    Type("e");
    const QImage I = Shown();
    const int B = Panel()->BarSize();
    const int M = static_cast<int>(Active()->GetActiveAxes()->Margin());
    const int VisW = Panel()->width() - B, VisH = Panel()->height() - B;
    // The rectangle's edges, found in the visible part (the corner where
    // the pointer stands left out).
    int Left = VisW, Right = -1, Top = VisH, Bottom = -1;
    for (int Y = 0; Y < VisH; ++Y)
      for (int X = 0; X < VisW; ++X)
        if ((X > 40 || Y > 40) && LitNear(I, X, Y, 0)) {
          Left = std::min(Left, X);
          Right = std::max(Right, X);
          Top = std::min(Top, Y);
          Bottom = std::max(Bottom, Y);
        }
    ASSERT_GE(Right, 0);
    EXPECT_GE(Left, M - 1);
    EXPECT_GE(Top, M - 1);
    EXPECT_LE(Right, VisW - M);
    EXPECT_LE(Bottom, VisH - M);
    // It fills the area between the margins in one direction.
    const bool FillsWidth = Left <= M + 1 && Right >= VisW - M - 2;
    const bool FillsHeight = Top <= M + 1 && Bottom >= VisH - M - 2;
    EXPECT_TRUE(FillsWidth || FillsHeight)
        << Left << " " << Top << " " << Right << " " << Bottom << " in " << VisW << "x" << VisH;
    // The bottom edge is there, all along.
    for (double F : {0.25, 0.5, 0.75}) {
      const int X = Left + static_cast<int>((Right - Left) * F);
      EXPECT_TRUE(LitNear(I, X, Bottom, 0)) << X;
      EXPECT_TRUE(LitNear(I, X, Top, 0)) << X;
    }
  }
}

// ---------------------------------------------------------------------------
// Free text on the command line

TEST_F(DrawingWindowTest, BlanksTypedInANoteOrADimensionTextStayInTheText) {
  for (const char* Line : {"qleader", "0,0", "10,10", "20,10", "6+12A+6 Low-E", "second line", ""})
    Type(Line);
  // A dimension's text typed at its "t" option.
  for (const char* Line : {"dimlinear", "0,0", "100,0", "t", "A B", "50,20"}) Type(Line);
  EXPECT_TRUE(Active()->IsIdle());
  std::vector<std::string> Notes, DimTexts;
  for (TVxEntity* E : Entities()->Items()) {
    if (auto* T = dynamic_cast<TVxText*>(E)) Notes.push_back(T->Contents());
    if (auto* D = dynamic_cast<TVxDimRotated*>(E)) DimTexts.push_back(D->TextOverride());
  }
  EXPECT_EQ(Notes, (std::vector<std::string>{"6+12A+6 Low-E\r\nsecond line"}));
  EXPECT_EQ(DimTexts, (std::vector<std::string>{"A B"}));
  // At the command prompt a blank is Enter again.
  Type("line 0,0 5,5 ");
  EXPECT_TRUE(Active()->IsIdle());
  EXPECT_EQ(Entities()->Count(), 4);  // leader, note, dimension, line
}

}  // namespace
