// The block insert dialog and the insert command through it: the listed
// blocks and the preview, the on-screen boxes, uniform scale, the checks of
// OK (a zero scale among them), the prompts with the remembered values,
// and a mirrored insert.  With VX_INSERT_DIALOG_PNG set the dialog is
// written there, with VX_INSERT_PREVIEW_PNG (a prefix) the previews as
// shown, and with VX_EDIT_DRAWING_PNG a drawing made by the edit commands.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "VxActionArrayFrm.h"
#include "VxActionBlockFrm.h"
#include "VxActionInsertFrm.h"
#include "VxActions.h"
#include "VxBitmap.h"
#include "VxBlocks.h"
#include "VxCanvas.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxInsert.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"

namespace {

class InsertDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { VxRegisterAll(); }
  void SetUp() override {
    VxInstallInsertDialog();
    Doc = std::make_unique<TVxDocument>();
    Doc->SetCmdLine(&CmdLine);
    Layout = Doc->Layouts()->Active();
    List = dynamic_cast<TVxEntities*>(Layout->GetEntities());
    auto B = std::make_unique<TVxBlock>();
    B->SetName("A");
    Block = B.get();
    EXPECT_TRUE(Doc->Blocks()->Add(B));
    for (const TSegment2D& S : {TSegment2D{{0, 0}, {10, 0}}, TSegment2D{{0, 0}, {0, 5}}}) {
      auto L = CreateEntity<TVxLine>(Doc.get(), false);
      L->SetXData(S);
      Block->Entities()->Add(std::move(L));
    }
    auto Sys = std::make_unique<TVxBlock>();
    Sys->SetName("_SYS");
    Sys->SetIsSys(true);
    EXPECT_TRUE(Doc->Blocks()->Add(Sys));
    VxSetDialogAnswerers(
        [this](QDialog& D) {
          if (Answers.empty()) return int(QDialog::Rejected);
          auto F = Answers.front();
          Answers.erase(Answers.begin());
          QString E;
          return VxAnswerDialog(D, F, true, E);
        },
        [this](QMessageBox::Icon, const QString& Title, const QString& Message,
               QMessageBox::StandardButtons, QMessageBox::StandardButton) {
          Messages.push_back((Title + "|" + Message).toStdString());
          return QMessageBox::Ok;
        });
  }
  void TearDown() override {
    VxSetDialogAnswerers(nullptr, nullptr);
    VxInsertDialogFactory() = nullptr;
    Doc->SetCmdLine(nullptr);
  }
  TVxInsert* Last() const { return dynamic_cast<TVxInsert*>(List->GetItem(-1)); }
  void Type(const std::string& T) { Layout->SendActionText(T); }

  class TCmdLine : public IVxCmdLine {
   public:
    void AddLog(const std::string& T) override { Log.push_back(T); }
    void SetCommandName(const std::string& T) override { Prompt = T; }
    void SetTextCallback(TTextCallback) override {}
    std::vector<std::string> Log;
    std::string Prompt;
  } CmdLine;
  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Layout = nullptr;
  TVxEntities* List = nullptr;
  TVxBlock* Block = nullptr;
  std::vector<std::vector<TVxDialogField>> Answers;
  std::vector<std::string> Messages;
};

TEST_F(InsertDialogTest, ListsBlocksChecksAndFollowsUniformScale) {
  TVxActionInsertForm F;
  F.SetDocument(Doc.get());
  auto* Names = F.findChild<QComboBox*>("name");
  ASSERT_EQ(Names->count(), 1);
  EXPECT_EQ(Names->itemText(0), "A");
  EXPECT_EQ(F.GetSelectedBlock(), Block);
  EXPECT_EQ(F.PreviewCount(), 2u);
  EXPECT_TRUE(F.IsOnScreen(0));
  EXPECT_FALSE(F.findChild<QLineEdit*>("x")->isEnabled());
  auto* SY = F.findChild<QLineEdit*>("scaley");
  EXPECT_FALSE(SY->isEnabled());
  F.findChild<QLineEdit*>("scalex")->setText("2.5");
  EXPECT_EQ(SY->text(), "2.5");
  QString E;
  struct TCase {
    std::vector<TVxDialogField> Fields;
    const char* Message;
  };
  const TCase Cases[] = {
      {{{"pointonscreen", "0"}, {"x", "a"}}, "Message|Invalid X-coordinate value."},
      {{{"pointonscreen", "0"}, {"y", ""}}, "Message|Invalid Y-coordinate value."},
      {{{"scalex", "q"}}, "Message|Invalid X-scale value."},
      {{{"scalex", "0"}}, "Message|Invalid X-scale value."},
      {{{"uniform", "0"}, {"scaley", "0"}}, "Message|Invalid Y-scale value."},
      {{{"angle", "x"}}, "Message|Invalid rotation value."},
      // Values whose insert would reach past the range of doubles.
      {{{"scalex", "1e308"}}, "Message|数值超出范围."},
      {{{"uniform", "0"}, {"scaley", "-1e308"}}, "Message|数值超出范围."},
      {{{"pointonscreen", "0"}, {"x", "1.7e308"}, {"y", "0"}, {"scalex", "1e307"}},
       "Message|数值超出范围."},
      {{{"scalex", "1.2e307"}, {"angle", "45"}}, "Message|数值超出范围."},
  };
  for (const TCase& C : Cases) {
    TVxActionInsertForm G;
    G.SetDocument(Doc.get());
    Messages.clear();
    EXPECT_EQ(VxAnswerDialog(G, C.Fields, true, E), QDialog::Rejected) << C.Message;
    EXPECT_EQ(Messages, std::vector<std::string>{C.Message});
  }
  // On-screen values are not checked; a negative scale is accepted.
  Messages.clear();
  EXPECT_EQ(VxAnswerDialog(F, {{"scalex", "-2"}, {"angle", "x"}, {"angleonscreen", "1"}}, true, E),
            QDialog::Accepted);
  EXPECT_TRUE(Messages.empty());
  EXPECT_DOUBLE_EQ(F.GetScale().Y, -2);
  EXPECT_DOUBLE_EQ(F.GetRotation(), 0);

  if (const char* Png = std::getenv("VX_INSERT_DIALOG_PNG")) {
    F.show();
    F.UpdatePreview();
    QApplication::processEvents();
    F.grab().save(QString::fromLocal8Bit(Png));
  }
}

// The preview as the dialog shows it: the block's bounds grown by a tenth
// of the larger extent fill the panel, so the whole block, its bottom
// included, lies inside with that margin, for a wide and for a tall block.
TEST_F(InsertDialogTest, PreviewShowsTheWholeBlockWithAMargin) {
  auto Tall = std::make_unique<TVxBlock>();
  Tall->SetName("T");
  for (const TSegment2D& S : {TSegment2D{{0, 0}, {4, 0}}, TSegment2D{{4, 0}, {4, 20}}}) {
    auto L = CreateEntity<TVxLine>(Doc.get(), false);
    L->SetXData(S);
    Tall->Entities()->Add(std::move(L));
  }
  EXPECT_TRUE(Doc->Blocks()->Add(Tall));
  struct TCase {
    const char* Name;
    double Width, Height;
  };
  for (const TCase& C : {TCase{"A", 10, 5}, TCase{"T", 4, 20}}) {
    TVxActionInsertForm F;
    F.SetDocument(Doc.get());
    F.findChild<QComboBox*>("name")->setCurrentText(C.Name);
    QImage Shown;
    VxSetDialogAnswerers(
        [&Shown](QDialog& D) {
          D.show();
          QApplication::processEvents();
          // What the panel shows of the preview drawn inside it.
          auto* Panel = D.findChild<QWidget*>("pnlPreview");
          const QRect Seen = D.findChild<QWidget*>("preview")->geometry() & Panel->rect();
          Shown = Panel->grab(Seen).toImage();
          D.hide();
          return int(QDialog::Rejected);
        },
        nullptr);
    EXPECT_FALSE(F.ShowModal());
    ASSERT_FALSE(Shown.isNull()) << C.Name;
    if (const char* Png = std::getenv("VX_INSERT_PREVIEW_PNG"))
      Shown.save(QString::fromLocal8Bit(Png) + C.Name + ".png");
    int32_t Left = Shown.width(), Top = Shown.height(), Right = -1, Bottom = -1;
    for (int32_t Y = 0; Y < Shown.height(); ++Y)
      for (int32_t X = 0; X < Shown.width(); ++X)
        if ((Shown.pixel(X, Y) & 0xFFFFFF) != 0) {
          Left = std::min(Left, X);
          Right = std::max(Right, X);
          Top = std::min(Top, Y);
          Bottom = std::max(Bottom, Y);
        }
    const double W = Shown.width(), H = Shown.height();
    const double Grow = std::max(C.Width, C.Height) / 10;
    const double Scale = std::min(W / (C.Width + 2 * Grow), H / (C.Height + 2 * Grow));
    EXPECT_NEAR(Left, W / 2 - C.Width / 2 * Scale, 2) << C.Name;
    EXPECT_NEAR(Right, W / 2 + C.Width / 2 * Scale, 2) << C.Name;
    EXPECT_NEAR(Top, H / 2 - C.Height / 2 * Scale, 2) << C.Name;
    EXPECT_NEAR(Bottom, H / 2 + C.Height / 2 * Scale, 2) << C.Name;
    // The bottom line is drawn whole.
    int32_t Lit = 0;
    for (int32_t X = 0; X < Shown.width(); ++X) Lit += (Shown.pixel(X, Bottom) & 0xFFFFFF) != 0;
    EXPECT_NEAR(Lit, C.Width * Scale, 2) << C.Name;
  }
}

TEST_F(InsertDialogTest, CommandAsksForTheOnScreenValuesInOrder) {
  TVxActionInsert::InsertRotation() = 30;
  TVxActionInsert::InsertScale() = 1;
  // Nothing on screen: added at once.
  Answers = {{{"pointonscreen", "0"}, {"x", "5"}, {"y", "6"}, {"scalex", "2"}, {"angle", "10"}}};
  const int32_t Before = Doc->UndoRedo()->GetUndoCount();
  Doc->ExecCommand("insert");
  ASSERT_NE(Last(), nullptr);
  EXPECT_DOUBLE_EQ(Last()->Position().X, 5);
  EXPECT_DOUBLE_EQ(Last()->ScaleY(), 2);
  EXPECT_DOUBLE_EQ(Last()->Rotation(), 10);
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Before + 1);

  // Point and rotation on screen: the rotation prompt shows the remembered
  // rotation and Enter takes it.
  Answers = {{{"angleonscreen", "1"}}};
  Doc->ExecCommand("insert");
  EXPECT_EQ(CmdLine.Prompt, "插入点");
  Type("7");
  EXPECT_EQ(CmdLine.Log.back(), "无效的点.");
  Type("100,0");
  EXPECT_EQ(CmdLine.Prompt, "指定旋转角度<30>");
  Type("");
  EXPECT_DOUBLE_EQ(Last()->Rotation(), 30);
  EXPECT_EQ(List->Count(), 2);

  // Scale on screen: typed scales leave the remembered one; a zero scale
  // is refused; a picked scale below and left mirrors and is remembered.
  Answers = {{{"scaleonscreen", "1"}}};
  Doc->ExecCommand("insert");
  Type("200,0");
  EXPECT_EQ(CmdLine.Prompt, "输入X向比例<1.000>");
  Type("0");
  EXPECT_EQ(CmdLine.Log.back(), "比例因子不能为零.");
  Type("3");
  EXPECT_EQ(CmdLine.Prompt, "输入X向比例<使用X向比例>");
  Type("2");
  EXPECT_DOUBLE_EQ(Last()->ScaleX(), 3);
  EXPECT_DOUBLE_EQ(Last()->ScaleY(), 2);
  EXPECT_DOUBLE_EQ(TVxActionInsert::InsertScale(), 1);
  Answers = {{{"scaleonscreen", "1"}}};
  Doc->ExecCommand("insert");
  Type("300,0");
  Type("298,-1");
  EXPECT_EQ(CmdLine.Log.back(), "输入X向比例: -2.000输入X向比例: -1.000");
  EXPECT_DOUBLE_EQ(Last()->ScaleX(), -2);
  EXPECT_DOUBLE_EQ(TVxActionInsert::InsertScale(), -2);
  // The mirrored block lies left of and below its insertion point.
  const TRect2D B = Last()->Bounds();
  EXPECT_LT(std::min(B.X1, B.X2), 281);
  EXPECT_LT(std::max(B.Y1, B.Y2), 1);
  EXPECT_LT(std::min(B.Y1, B.Y2), -4);
  TVxActionInsert::InsertScale() = 1;
  TVxActionInsert::InsertRotation() = 0;
}

// Scales typed or picked on screen that would take the insert past the
// range of doubles are refused; the step asks again and takes another.
TEST_F(InsertDialogTest, CommandRefusesScalesPastTheRangeOfDoubles) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Typed;  // after the insertion point 0,0
  } Cases[] = {
      {"X scale", {"1e308"}},
      {"Y scale", {"2", "-1e308"}},
      {"scale from a point", {"1.7e308,1e308"}},
  };
  for (const TCase& C : Cases) {
    Answers = {{{"scaleonscreen", "1"}}};
    const int32_t Before = List->Count();
    Doc->ExecCommand("insert");
    Type("0,0");
    for (const std::string& T : C.Typed) Type(T);
    EXPECT_EQ(CmdLine.Log.back(), "数值超出范围.") << C.Name;
    EXPECT_EQ(List->Count(), Before) << C.Name;
    // The step stays: a scale that fits is taken.
    Type("3");
    if (C.Typed.size() == 1) Type("3");
    EXPECT_EQ(List->Count(), Before + 1) << C.Name;
    EXPECT_DOUBLE_EQ(Last()->ScaleY(), 3) << C.Name;
    EXPECT_TRUE(std::isfinite(Last()->Bounds().X2)) << C.Name;
  }
  TVxActionInsert::InsertScale() = 1;
}

// A drawing made by the edit commands: a block of two lines converted into
// an insert, arrayed 3 x 4, then one insert arrayed round a centre.
TEST_F(InsertDialogTest, RendersADrawingOfTheEditCommands) {
  const char* Png = std::getenv("VX_EDIT_DRAWING_PNG");
  if (!Png) GTEST_SKIP();
  VxInstallBlockDialog();
  VxInstallArrayDialog();
  Answers = {{{"pointonscreen", "0"}, {"x", "0"}, {"y", "0"}, {"scalex", "4"}}};
  Doc->ExecCommand("insert");
  Layout->SelectEntity(Last());
  Answers = {{{"rows", "3"}, {"columns", "4"}, {"rowoffset", "60"}, {"coloffset", "40"}}};
  Doc->ExecCommand("array");
  Layout->ClearSelection();
  Answers = {{{"pointonscreen", "0"}, {"x", "300"}, {"y", "0"}, {"scalex", "3"}}};
  Doc->ExecCommand("insert");
  Layout->SelectEntity(Last());
  Answers = {{{"polar", "1"},
              {"centerx", "300"},
              {"centery", "-50"},
              {"items", "8"},
              {"fillangle", "-270"}}};
  Doc->ExecCommand("array");
  Layout->ClearSelection();
  EXPECT_EQ(List->Count(), 20);
  Layout->ZoomExtents();
  TVxBitmap Buffer;
  Buffer.SetSize(1000, 800);
  TVxAxes Axes;
  TRect2D R = List->GetExtents();
  R = TRect2D{R.X1 - 20, R.Y1 - 20, R.X2 + 20, R.Y2 + 20};
  ASSERT_TRUE(Axes.SetViewRect(R, std::nullopt, std::nullopt, 1000, 800));
  Buffer.Lock();
  TVxCanvas32* Canvas = Buffer.GetCanvas();
  Canvas->Lock();
  Buffer.Clear(0xFF000000);
  for (TVxEntity* E : List->Items()) {
    E->Update(&Axes);
    E->Draw(Canvas, &Axes, 1.0, 0);
  }
  Canvas->Unlock();
  Buffer.Unlock();
  EXPECT_TRUE(Buffer.SaveToPng(Png));
}

}  // namespace
