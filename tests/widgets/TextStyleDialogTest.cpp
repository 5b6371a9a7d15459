/*
 * Drives the text style form without a user, on a drawing whose fonts folder and styles the
 * fixture builds. The tests find the widgets by object name, change them, and compare the form's
 * working copy with the document's own styles. Edits reach the working copy at once but the
 * document only when the form is accepted, and a cancelled form leaves no trace. Name boxes,
 * questions and refusal messages that open on the way are answered from a script, which has to
 * exist before the click or edit that opens them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

#include "../core/drawing/TextLayoutTestFonts.h"
#include "TableDialogTestSupport.h"
#include "VxShx.h"
#include "VxTTF.h"
#include "VxText.h"
#include "VxTextStyleDialog.h"
#include "VxDimRotated.h"
#include "VxValueRange.h"
#include "VxUndo.h"

namespace {

// The two messages the form shows when it refuses a name; the tests compare them literally, so a
// change of wording in the dialog has to be made here too.
const char* const Exists = "样式名称已经存在!";
const char* const Invalid = "无效的样式名称!";

// A drawing whose fonts folder holds an SHX font, a second one and the
// Chinese big font, with a style "used" that a text refers to and a style
// "spare" nothing uses.
class TextStyleDialogTest : public TVxTableDocFixture {
 protected:
  // The font files have to be on disk before the styles get the folder, and the folder before the
  // two styles are added. The styles then stand in the order Standard, TTF, used, spare, which
  // gives the indices 0 to 3 that the tests pass to the style box.
  void SetUp() override {
    TVxTableDocFixture::SetUp();
    // The test's own name is part of the folder name, so the tests of this fixture don't share or
    // delete each other's font files.
    Dir = (std::filesystem::temp_directory_path() /
           ("vx-textstyle-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
              .string();
    std::filesystem::create_directories(Dir);
    WriteFile(Dir + "/txt.shx", StyleFontData());
    WriteFile(Dir + "/simplex.shx", SymbolFontData());
    WriteFile(Dir + "/gbcbig.shx", MakeBigFontFile({Bar(0xB0A1)}));
    Styles = Doc->TextStyles();
    Styles->SetFontsDir(Dir);
    Used = AddStyle("used");
    Spare = AddStyle("spare");
    auto T = CreateEntity<TVxText>(Doc.get(), true);
    T->SetContents("AB");
    T->SetTextStyle(Used);
    // AddEntity takes a reference to a pointer of the base type, which a pointer to TVxText can't
    // bind to, so ownership moves into a second variable first.
    std::unique_ptr<TVxObject> Obj(T.release());
    EXPECT_TRUE(Doc->Layouts()->Active()->AddEntity(Obj));
    // Building the fixture must not count as undo steps: the tests expect exactly 0 or 1 groups
    // afterwards.
    Doc->UndoRedo()->Clear();
  }
  // The base fixture is torn down before the folder goes. The error code overload keeps a file
  // that can't be removed from throwing out of the teardown.
  void TearDown() override {
    TVxTableDocFixture::TearDown();
    std::error_code Ec;
    std::filesystem::remove_all(Dir, Ec);
  }
  // Copies Standard, so the new style starts with its fonts, big font included, and returns a
  // plain pointer to the style now held by the list.
  TVxTextStyle* AddStyle(const std::string& Name) {
    auto S = std::make_unique<TVxTextStyle>();
    S->Assign(Styles->Standard());
    S->SetName(Name);
    return Styles->Add(std::move(S));
  }
  // Lists the names in list order, so one comparison checks which styles exist and also where they
  // stand.
  std::vector<std::string> Names() const {
    std::vector<std::string> N;
    for (int32_t I = 0; I < Styles->Count(); ++I) N.push_back(Styles->GetItem(I)->Name());
    return N;
  }
  // Names a style through the name box the next button opens.
  static TVxDialogScript::TStep Name(const QString& Text) {
    return TVxDialogScript::Answer({{"name", Text}}, true);
  }

  // The delete button asks with a question icon: the script's dialogs are
  // kept, its message boxes answered from Replies in turn and recorded.
  static void QuestionsAnswered(TVxDialogScript& Script,
                                std::vector<QMessageBox::StandardButton>& Replies) {
    // Both lambdas hold references, so Script and Replies have to live as long as dialogs can
    // open. Called after Script is made, this replaces the answerers in force.
    VxSetDialogAnswerers(
        [&Script](QDialog& D) {
          Script.Opened.push_back(D.objectName().toStdString());
          if (Script.Steps.empty()) return static_cast<int>(QDialog::Rejected);
          // The step is copied and taken off the list before it runs, because a step may itself
          // open a dialog, which then has to get the next step and not this one again.
          TVxDialogScript::TStep Step = Script.Steps.front();
          Script.Steps.erase(Script.Steps.begin());
          return Step(D);
        },
        [&Script, &Replies](QMessageBox::Icon Icon, const QString& Title, const QString& Text,
                            QMessageBox::StandardButtons, QMessageBox::StandardButton) {
          Script.Messages.push_back(Text.toStdString());
          EXPECT_EQ(Icon, QMessageBox::Question);
          EXPECT_TRUE(Title.isEmpty());
          // With no reply left the answer is Yes, so a test lists replies only as far as it cares
          // about them.
          if (Replies.empty()) return QMessageBox::Yes;
          const QMessageBox::StandardButton B = Replies.front();
          Replies.erase(Replies.begin());
          return B;
        });
  }

  std::string Dir;
  // The drawing's styles set the shared fonts' folder (to Dir here).
  TShxFontsDirScope Fonts;
  // None of these three owns anything: the list belongs to the document and the two styles to the
  // list.
  TVxTextStyles* Styles = nullptr;
  TVxTextStyle* Used = nullptr;
  TVxTextStyle* Spare = nullptr;
};

}  // namespace

TEST_F(TextStyleDialogTest, ShowsTheActiveStyleAndItsFonts) {
  Styles->SetActiveItem(Spare);
  TVxTextStylesForm Form;
  EXPECT_EQ(Form.objectName(), "textstyle");
  EXPECT_EQ(Form.windowTitle(), QString::fromUtf8("文字样式"));
  Form.SetTextStyles(Styles);
  auto* StyleBox = Form.findChild<QComboBox*>("style");
  ASSERT_EQ(StyleBox->count(), 4);
  EXPECT_EQ(StyleBox->currentText(), "spare");
  // The form shows its own copy of the styles: the displayed style is item 3 of the working copy,
  // the counterpart of "spare", and not the document's object.
  EXPECT_EQ(Form.Displayed(), Form.WorkingCopy()->GetItem(3));
  // Standard carries the big font: SHX and big-font lists.
  ASSERT_EQ(Styles->Standard()->BigFileName(), "gbcbig.shx");
  EXPECT_TRUE(Form.findChild<QCheckBox*>("bigfont")->isChecked());
  auto* FontBox = Form.findChild<QComboBox*>("fontname");
  auto* FontStyle = Form.findChild<QComboBox*>("fontstyle");
  EXPECT_EQ(FontBox->count(), 2);  // the SHX names only
  EXPECT_EQ(FontBox->currentText(), "txt.shx");
  EXPECT_EQ(FontStyle->currentText(), "gbcbig.shx");
  EXPECT_EQ(Form.findChild<QLineEdit*>("height")->text(), "2.5000");
  EXPECT_EQ(Form.findChild<QLineEdit*>("widthfactor")->text(), "1.0000");
  // Rename and delete: not for Standard, delete not for a used style.
  auto* Rename = Form.findChild<QPushButton*>("rename");
  auto* Delete = Form.findChild<QPushButton*>("delete");
  EXPECT_TRUE(Rename->isEnabled());
  EXPECT_TRUE(Delete->isEnabled());
  // Index 0 is Standard, which can be neither renamed nor deleted; "used" below can be renamed
  // but, with a text referring to it, not deleted.
  StyleBox->setCurrentIndex(0);
  EXPECT_FALSE(Rename->isEnabled());
  EXPECT_FALSE(Delete->isEnabled());
  StyleBox->setCurrentIndex(StyleBox->findText("used"));
  EXPECT_TRUE(Rename->isEnabled());
  EXPECT_FALSE(Delete->isEnabled());
  // Without the big font the TrueType families follow the SHX names.
  Form.findChild<QCheckBox*>("bigfont")->setChecked(false);
  EXPECT_EQ(FontBox->count(), 2 + TrueTypeFamilies().size());
  EXPECT_FALSE(FontStyle->isEnabled());
  EXPECT_EQ(Form.Displayed()->BigFileName(), "");
  // The document is untouched until "应用".
  EXPECT_EQ(Used->BigFileName(), "gbcbig.shx");
  // A blank or unpainted form would have only a few colours, so more than ten shows that something
  // was really drawn.
  const QImage Shot = VxDialogShot(Form, "textstyle");
  EXPECT_GT(VxColorCount(Shot), 10u);
}

TEST_F(TextStyleDialogTest, TheTrueTypeListIsSortedWithoutRepeats) {
  const QStringList F = TrueTypeFamilies();
  for (qsizetype I = 0; I < F.size(); ++I) {
    EXPECT_GT(F[I].size(), 1);
    EXPECT_FALSE(F[I].startsWith('@'));
    if (I > 0) {
      // Strictly less, ignoring case, covers order and repeats in one check: two equal neighbours
      // would compare as 0 and fail.
      EXPECT_LT(F[I - 1].compare(F[I], Qt::CaseInsensitive), 0);
    }
  }
  QComboBox Box;
  Box.addItem("txt.shx", 0);
  // With true the families are appended behind the SHX entry, hence 1 + F.size(); with false,
  // further down, the box is emptied first and only the families remain. The item data tells the
  // kinds apart, 0 for SHX and 1 for TrueType.
  EnumerateTrueTypeFonts(&Box, true);
  ASSERT_EQ(Box.count(), 1 + F.size());
  for (int I = 1; I < Box.count(); ++I) EXPECT_EQ(Box.itemData(I).toInt(), 1);
  EnumerateTrueTypeFonts(&Box, false);
  EXPECT_EQ(Box.count(), F.size());
}

TEST_F(TextStyleDialogTest, NewStyleWithTheChineseBigFontInOneUndoStep) {
  // Standard loses its big font before the form takes its copy, so that the new style starts with
  // the box unchecked and checking it has something to do.
  Styles->Standard()->LoadBigFont("");
  TVxTextStylesForm Form;
  Form.SetTextStyles(Styles);
  TVxDialogScript Script;
  Script.Steps = {Name(QString::fromUtf8("标题"))};
  Form.findChild<QPushButton*>("new")->click();
  ASSERT_EQ(Form.Displayed()->Name(), "标题");
  EXPECT_EQ(Form.Displayed()->Status(), tsNew | tsUnreferenced | tsCurrent);
  EXPECT_FALSE(Form.findChild<QCheckBox*>("bigfont")->isChecked());
  // No big font is named here: checking the box makes the form pick gbcbig.shx, the one big font
  // in the folder.
  Form.findChild<QCheckBox*>("bigfont")->setChecked(true);
  EXPECT_EQ(Form.Displayed()->BigFileName(), "gbcbig.shx");
  QString Error;
  ASSERT_EQ(VxAnswerDialog(Form, {{"height", "5"}, {"widthfactor", "0.8"}, {"upsidedown", "1"}},
                           true, Error),
            QDialog::Accepted)
      << Error.toStdString();
  // A new style goes to the end of the list, so the last item is the one just made.
  TVxTextStyle* Made = Styles->GetItem(Styles->Count() - 1);
  EXPECT_EQ(Made->Name(), "标题");
  EXPECT_EQ(Made->BigFileName(), "gbcbig.shx");
  EXPECT_EQ(Made->ShxFileName(), "txt.shx");
  EXPECT_DOUBLE_EQ(Made->Height(), 5);
  EXPECT_DOUBLE_EQ(Made->WidthFactor(), 0.8);
  EXPECT_TRUE(Made->Upsidedown());
  EXPECT_EQ(Styles->Active(), Made);
  // Adding the style, setting its values and making it active form a single group, and one Undo
  // brings back the four original names.
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), 1);
  Doc->UndoRedo()->Undo();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Standard", "TTF", "used", "spare"}));
}

TEST_F(TextStyleDialogTest, NewTrueTypeStyle) {
  const QStringList Families = TrueTypeFamilies();
  if (Families.isEmpty()) GTEST_SKIP() << "no TrueType family on this system";
  TVxTextStylesForm Form;
  Form.SetTextStyles(Styles);
  TVxDialogScript Script;
  Script.Steps = {Name("Mono")};
  Form.findChild<QPushButton*>("new")->click();
  // The families are only listed while the big font is off, so this has to come before the search
  // for a family in the font box.
  Form.findChild<QCheckBox*>("bigfont")->setChecked(false);
  auto* FontBox = Form.findChild<QComboBox*>("fontname");
  FontBox->setCurrentIndex(FontBox->findText(Families.back()));
  EXPECT_EQ(Form.Displayed()->FontKind(), fkTTF);
  EXPECT_FALSE(Form.findChild<QCheckBox*>("bigfont")->isEnabled());
  auto* FontStyle = Form.findChild<QComboBox*>("fontstyle");
  // With a TrueType font the second box changes its meaning: it offers four font styles in place
  // of big fonts.
  ASSERT_EQ(FontStyle->count(), 4);
  EXPECT_EQ(FontStyle->currentText(), QString::fromUtf8("正规"));
  FontStyle->setCurrentIndex(1);  // bold and italic
  QString Error;
  ASSERT_EQ(VxAnswerDialog(Form, {}, true, Error), QDialog::Accepted) << Error.toStdString();
  TVxTextStyle* Made = Styles->Active();
  ASSERT_EQ(Made->Name(), "Mono");
  ASSERT_EQ(Made->FontKind(), fkTTF);
  EXPECT_EQ(Made->TTF()->Font().Name, Families.back().toStdString());
  EXPECT_EQ(Made->TTF()->Font().Style, TVxFontStyles(fsBold | fsItalic));
}

// Names are compared without their outer blanks, ignoring case: "spare "
// is the name "spare", and a new name is kept trimmed.
TEST_F(TextStyleDialogTest, RefusesDuplicateAndBlankNames) {
  TVxTextStylesForm Form;
  Form.SetTextStyles(Styles);
  TVxDialogScript Script;
  // The first four answers go to the "new" button and the last to "rename". "SPARE" and "spare "
  // both match "spare", the blanks leave an empty name, " fresh " becomes "fresh", and "Used "
  // matches "used".
  Script.Steps = {Name("SPARE"), Name("  "), Name("spare "), Name(" fresh "), Name("Used ")};
  auto* New = Form.findChild<QPushButton*>("new");
  New->click();
  New->click();
  New->click();
  EXPECT_EQ(Script.Messages, (std::vector<std::string>{Exists, Invalid, Exists}));
  // Three refusals leave the working copy at its four styles; only the fourth click raises the
  // count to 5.
  EXPECT_EQ(Form.WorkingCopy()->Count(), 4);
  New->click();
  ASSERT_EQ(Form.WorkingCopy()->Count(), 5);
  EXPECT_EQ(Form.Displayed()->Name(), "fresh");
  // Renaming it like another style is refused too.
  Form.findChild<QPushButton*>("rename")->click();
  EXPECT_EQ(Script.Messages.back(), Exists);
  EXPECT_EQ(Form.Displayed()->Name(), "fresh");
  QString Error;
  ASSERT_EQ(VxAnswerDialog(Form, {}, true, Error), QDialog::Accepted);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Standard", "TTF", "used", "spare", "fresh"}));
  EXPECT_EQ(Styles->Active()->Name(), "fresh");
}

TEST_F(TextStyleDialogTest, RenameDeleteAndCancel) {
  {
    // The first half has a scope of its own, so the cancelled form and its script are gone before
    // the second half installs new answerers.
    TVxTextStylesForm Form;
    Form.SetTextStyles(Styles);
    auto* StyleBox = Form.findChild<QComboBox*>("style");
    TVxDialogScript Script;
    Script.Steps = {Name("kept")};
    // The same delete is asked twice: No keeps all 4 styles, Yes leaves 3 and sends the form back
    // to Standard.
    std::vector<QMessageBox::StandardButton> Replies = {QMessageBox::No, QMessageBox::Yes};
    QuestionsAnswered(Script, Replies);
    StyleBox->setCurrentIndex(2);
    Form.findChild<QPushButton*>("rename")->click();
    EXPECT_EQ(StyleBox->itemText(2), "kept");
    StyleBox->setCurrentIndex(3);
    Form.findChild<QPushButton*>("delete")->click();
    EXPECT_EQ(Script.Messages, (std::vector<std::string>{"删除文本样式:'spare'吗?"}));
    EXPECT_EQ(Form.WorkingCopy()->Count(), 4);
    Form.findChild<QPushButton*>("delete")->click();
    EXPECT_EQ(Form.WorkingCopy()->Count(), 3);
    EXPECT_EQ(Form.Displayed(), Form.WorkingCopy()->Standard());
    EXPECT_EQ(StyleBox->currentText(), "Standard");
    QString Error;
    // Rejecting drops the rename and the delete together, so the names are the original four and
    // the undo list stays empty.
    EXPECT_EQ(VxAnswerDialog(Form, {}, false, Error), QDialog::Rejected);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"Standard", "TTF", "used", "spare"}));
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), 0);
  TVxDialogScript Script;
  std::vector<QMessageBox::StandardButton> Replies = {QMessageBox::Yes};
  QuestionsAnswered(Script, Replies);
  // ShowTextStylesDialog builds its own form, so the step works on the dialog it is handed. It
  // deletes index 3, "spare", then selects index 2, "used", which is therefore the active style
  // after OK.
  Script.Steps = {[](QDialog& D) {
    auto* Box = D.findChild<QComboBox*>("style");
    Box->setCurrentIndex(3);
    D.findChild<QPushButton*>("delete")->click();
    Box->setCurrentIndex(2);
    QString Error;
    // "x" is no number: the width factor stays at 1.0, while the backwards flag sent along with it
    // is still taken.
    return VxAnswerDialog(D, {{"widthfactor", "x"}, {"backwards", "1"}}, true, Error);
  }};
  EXPECT_TRUE(ShowTextStylesDialog(Styles));
  EXPECT_FALSE(ShowTextStylesDialog(nullptr));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Standard", "TTF", "used"}));
  EXPECT_EQ(Styles->Active(), Used);
  EXPECT_TRUE(Used->Backward());
  EXPECT_DOUBLE_EQ(Used->WidthFactor(), 1.0);
}

TEST_F(TextStyleDialogTest, TheSampleFollowsTheEffects) {
  // An upright glyph shows the effects: a TrueType face is needed.
  if (!Styles->GetItem(1)->DrawingTTF() || !Styles->GetItem(1)->DrawingTTF()->IsAvailable())
    GTEST_SKIP() << "no TrueType face for the TTF style";
  Styles->SetActiveItem(Styles->GetItem(1));
  TVxTextStylesForm Form;
  Form.SetTextStyles(Styles);
  // Paints the sample on a white image, so that two states of the form can be compared pixel by
  // pixel and every other colour counts as ink.
  auto Picture = [&Form] {
    QImage Image(280, 44, QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter P(&Image);
    Form.PaintPreview(P, Image.size());
    return Image;
  };
  // The ink rows of a picture (inside the frame).
  auto InkRows = [](const QImage& I) {
    // The outermost pixels are left out because the frame lies there, and the break lists a row
    // once however many ink pixels it has.
    std::vector<int> Rows;
    for (int Y = 1; Y < I.height() - 1; ++Y)
      for (int X = 1; X < I.width() - 1; ++X)
        if (I.pixel(X, Y) != QColor(Qt::white).rgb()) {
          Rows.push_back(Y);
          break;
        }
    return Rows;
  };
  const QImage Plain = Picture();
  EXPECT_GT(InkRows(Plain).size(), 5u);
  Form.findChild<QCheckBox*>("upsidedown")->setChecked(true);
  const QImage Upside = Picture();
  EXPECT_NE(Plain, Upside);
  // The picture is compared with the upside-down one, the state just before, so the difference
  // comes from the width factor alone.
  Form.findChild<QLineEdit*>("widthfactor")->setText("2");
  EXPECT_NE(Picture(), Upside);
  // Without text no ink may be left, which also confirms that the rows counted before belonged to
  // the sample and not to the background.
  Form.findChild<QLineEdit*>("previewtext")->setText("");
  EXPECT_TRUE(InkRows(Picture()).empty());
}

// A height or width factor that would take a line of text in the style, or
// the text of a dimension of the drawing written in it, past the range of
// doubles is refused with "数值超出范围.": the style keeps its value and
// the edit shows it again.  The dimension of "used" lies far out, so that
// "used" refuses a width factor "spare" takes.
TEST_F(TextStyleDialogTest, ValuesPastTheRangeOfDoublesAreRefused) {
  auto D = CreateEntity<TVxDimRotated>(Doc.get(), true);
  D->BeginUpdate();
  // 1.78e308 lies just below the largest double, about 1.797e308, so only some 1.7e306 is left
  // before a coordinate overflows.
  D->SetExtLinePoint(0, {1.78e308, 0});
  D->SetExtLinePoint(1, {1.78e308, 10});
  D->SetTextPoint({1.78e308, 5});
  D->TextProp()->SetTextStyle("used");
  D->EndUpdate();
  TVxDimRotated* Far = D.get();
  std::unique_ptr<TVxObject> Obj(D.release());
  ASSERT_TRUE(Doc->Layouts()->Active()->AddEntity(Obj));
  // The dimension has to fit before a style is changed; otherwise a refusal would say nothing
  // about the value typed.
  ASSERT_TRUE(VxEntityFits(*Far));
  ASSERT_TRUE(Far->UsesTextStyle(Used));
  struct TCase {
    const char* Style;
    const char* Field;
    const char* Typed;
    bool Refused;
  };
  // The pair that matters is the width factor 1e307: "spare" takes it and "used" refuses it, so
  // the dimension makes the difference. The 0.5 shows that "used" still takes ordinary factors.
  const TCase Cases[] = {
      {"spare", "height", "1e308", true},     {"spare", "widthfactor", "1e308", true},
      {"spare", "height", "1e306", false},    {"spare", "widthfactor", "1e307", false},
      {"used", "widthfactor", "1e307", true}, {"used", "height", "1e306", false},
      {"used", "widthfactor", "0.5", false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Style) + " " + C.Field + " " + C.Typed);
    TVxTextStylesForm Form;
    Form.SetTextStyles(Styles);
    auto* Box = Form.findChild<QComboBox*>("style");
    Box->setCurrentIndex(Box->findText(C.Style));
    ASSERT_EQ(Form.Displayed()->Name(), C.Style);
    auto* Edit = Form.findChild<QLineEdit*>(C.Field);
    const QString Was = Edit->text();
    // Made after the style is selected, so the script records only messages the typed value
    // causes. The check runs inside setText, and the message is already there when it returns.
    TVxDialogScript Script;
    Edit->setText(C.Typed);
    if (C.Refused) {
      EXPECT_EQ(Script.Messages, std::vector<std::string>{"数值超出范围."});
      EXPECT_EQ(Edit->text(), Was);
      const std::string Shot = std::string("textstyle-refused-") + C.Style + "-" + C.Field;
      EXPECT_GT(VxColorCount(VxDialogShot(Form, Shot.c_str())), 10u);
    } else {
      EXPECT_TRUE(Script.Messages.empty());
      EXPECT_EQ(Edit->text(), C.Typed);
    }
    QString Error;
    // Cancelling keeps an accepted value such as 1e306 out of the document, so each case starts
    // from the same styles.
    ASSERT_EQ(VxAnswerDialog(Form, {}, false, Error), QDialog::Rejected);
  }
}

// Typed key by key, a number passes through values that fit ("1e30" on
// the way to "1e308"): the one refused puts back the value the edit had
// when it was last finished, not one taken on the way.
TEST_F(TextStyleDialogTest, ARefusedNumberTypedKeyByKeyPutsBackTheFinishedValue) {
  const struct {
    const char* Field;
    double (*Get)(const TVxTextStyle&);
  } Cases[] = {{"height", [](const TVxTextStyle& S) { return S.Height(); }},
               {"widthfactor", [](const TVxTextStyle& S) { return S.WidthFactor(); }}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Field);
    TVxTextStylesForm Form;
    Form.SetTextStyles(Styles);
    auto* Box = Form.findChild<QComboBox*>("style");
    Box->setCurrentIndex(Box->findText("spare"));
    ASSERT_EQ(Form.Displayed()->Name(), "spare");
    auto* Edit = Form.findChild<QLineEdit*>(C.Field);
    // Sets each longer prefix in turn: "1e308" arrives as "1", "1e", "1e3", "1e30", "1e308", and
    // only the last one is past the range.
    const auto Type = [&](const QString& Text) {
      for (int N = 1; N <= Text.size(); ++N) Edit->setText(Text.left(N));
    };
    TVxDialogScript Script;
    Type("2");
    // setText doesn't emit this signal, so it is sent by hand; it marks 2 as the finished value a
    // later refusal goes back to.
    Q_EMIT Edit->editingFinished();
    Type("1e308");
    EXPECT_EQ(Script.Messages, std::vector<std::string>{"数值超出范围."});
    EXPECT_EQ(C.Get(*Form.Displayed()), 2);
    // Compared as a number, so the check doesn't depend on how many decimals the edit shows.
    EXPECT_EQ(Edit->text().toDouble(), 2);
  }
}
