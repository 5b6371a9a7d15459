/*
 * Drives the dimension style form over a small drawing and checks what its fields, list and sample
 * show. SetDimStyles loads the form with working copies of the styles, colours and line types;
 * edits change the copies and the sample, OK writes them to the document as one undo step, and
 * Cancel drops them. The tests therefore compare two sets of objects: Form.Displayed() is a style
 * of the copy, while Styles, Used and Spare belong to the document. Fields are found by object
 * name, and a style has to be selected in the list before its fields are edited.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

#include "TableDialogTestSupport.h"
#include "VxColors.h"
#include "VxDimRotated.h"
#include "VxDimStyleDialog.h"
#include "VxValueRange.h"
#include "VxUndo.h"

namespace {

// A drawing with the style "used" that a dimension refers to and an unused
// style "spare".
class DimStyleDialogTest : public TVxTableDocFixture {
 protected:
  void SetUp() override {
    // Must come first: the base fixture makes the document used on the next line.
    TVxTableDocFixture::SetUp();
    Styles = Doc->DimStyles();
    // The order of adding fixes the list rows the tests select by number: 0 is ISO-25, 1 is "used"
    // and 2 is "spare".
    Used = AddStyle("used");
    Spare = AddStyle("spare");
    auto D = CreateEntity<TVxDimRotated>(Doc.get(), true);
    D->SetExtLinePoint(0, {0, 0});
    D->SetExtLinePoint(1, {10, 0});
    D->SetTextPoint({5, 5});
    // This reference is what keeps "used" from being deleted in the form.
    D->SetDimStyle(Used);
    // The plain pointer is taken before release() empties D, so that tests can still move the
    // dimension once the layout has it.
    Dimension = D.get();
    std::unique_ptr<TVxObject> Obj(D.release());
    EXPECT_TRUE(Doc->Layouts()->Active()->AddEntity(Obj));
    // Building the drawing may leave undo steps. Clearing them lets the tests compare the count
    // with 0 or 1 directly.
    Doc->UndoRedo()->Clear();
  }
  TVxDimStyle* AddStyle(const std::string& Name) {
    auto S = std::make_unique<TVxDimStyle>();
    S->Assign(Styles->Standard());
    // Set after Assign, so the given name stands whatever Assign copied from the standard style.
    S->SetName(Name);
    return Styles->Add(std::move(S));
  }
  // The names in table order, so a comparison checks positions as well as contents.
  std::vector<std::string> Names() const {
    std::vector<std::string> N;
    for (int32_t I = 0; I < Styles->Count(); ++I) N.push_back(Styles->GetItem(I)->Name());
    return N;
  }
  // Draws the panel at the moment of the call, so two images taken around an edit show whether the
  // sample followed it.
  static QImage Preview(TVxDimStylesForm& Form) { return Form.PreviewPanel()->grab().toImage(); }
  // Pixels of the preview that are not the black background.
  static int Lit(const QImage& I) {
    // The mask in the test below drops the alpha byte: opaque black is 0xFF000000 and has to count
    // as background.
    int N = 0;
    for (int Y = 0; Y < I.height(); ++Y)
      for (int X = 0; X < I.width(); ++X)
        if ((I.pixel(X, Y) & 0xFFFFFF) != 0) ++N;
    return N;
  }
  template <class T>
  static T* Field(QWidget& Form, const char* Name) {
    // A wrong name is reported here and null is returned. Callers use the result without a check,
    // so the name and the widget type must match the form.
    T* W = Form.findChild<T*>(Name);
    EXPECT_NE(W, nullptr) << Name;
    return W;
  }

  TVxDimStyles* Styles = nullptr;
  TVxDimStyle* Used = nullptr;
  TVxDimStyle* Spare = nullptr;
  TVxDimRotated* Dimension = nullptr;
};

}  // namespace

TEST_F(DimStyleDialogTest, ShowsTheListThePagesAndTheSample) {
  TVxDimStylesForm Form;
  EXPECT_EQ(Form.objectName(), "dimstyle");
  EXPECT_EQ(Form.windowTitle(), QString::fromUtf8("标注样式"));
  Form.SetDimStyles(Styles);
  auto* List = Field<QListWidget>(Form, "styles");
  ASSERT_EQ(List->count(), 3);
  EXPECT_EQ(List->item(0)->text(), "ISO-25");
  EXPECT_EQ(List->currentRow(), 0);
  EXPECT_EQ(Field<QLabel>(Form, "currentstyle")->text(), "ISO-25");
  // The standard style is selected after loading, and its name may not be edited.
  EXPECT_FALSE(Field<QLineEdit>(Form, "name")->isEnabled());
  EXPECT_EQ(Field<QLineEdit>(Form, "arrowsize")->text(), "2.5");
  EXPECT_EQ(Field<QComboBox>(Form, "arrowfirst")->count(), 20);
  EXPECT_EQ(Field<QComboBox>(Form, "arrowfirst")->currentText(), "ClosedFilled");
  EXPECT_EQ(Field<QComboBox>(Form, "precision")->count(), 9);
  EXPECT_EQ(Field<QComboBox>(Form, "decimal")->count(), 3);
  EXPECT_GT(Form.PreviewEntities().size(), 3u);
  auto* Pages = Field<QTabWidget>(Form, "pages");
  ASSERT_EQ(Pages->count(), 7);
  const char* Shots[7] = {"dimstyle-list", "dimstyle-lines", "dimstyle-arrows",  "dimstyle-text",
                          "dimstyle-fit",  "dimstyle-units", "dimstyle-altunits"};
  for (int I = 0; I < 7; ++I) {
    Pages->setCurrentIndex(I);
    const QImage Shot = VxDialogShot(Form, Shots[I]);
    // More than ten colours is a low bar that an empty or unpainted page would miss; the exact
    // look is not compared.
    EXPECT_GT(VxColorCount(Shot), 10u) << Shots[I];
  }
  EXPECT_GT(Lit(Preview(Form)), 200);
  // The preview sits beside the list on the list page, higher elsewhere.
  Pages->setCurrentIndex(0);
  // The position is measured within the preview's parent, first with the list page showing and
  // then with another one. A smaller y is higher up.
  const int ListTop = Form.findChild<QWidget*>("preview")->y();
  Pages->setCurrentIndex(2);
  EXPECT_LT(Form.findChild<QWidget*>("preview")->y(), ListTop);
}

TEST_F(DimStyleDialogTest, ArrowPicturesAreDrawnFromTheBlocks) {
  TVxResDimArrows Arrows;
  // Counts pixels by alpha and not by colour as Lit does: an arrow picture is transparent where
  // nothing is drawn, so black strokes count too.
  auto Ink = [](const QPixmap& P) {
    const QImage I = P.toImage();
    int N = 0;
    for (int Y = 0; Y < I.height(); ++Y)
      for (int X = 0; X < I.width(); ++X)
        if (qAlpha(I.pixel(X, Y)) != 0) ++N;
    return N;
  };
  // Letter case does not matter: the form lists "ClosedFilled", and the lower-case name gets the
  // picture.
  const QPixmap Filled = Arrows.GetBitmap("closedfilled");
  EXPECT_EQ(Filled.size(), QSize(14, 14));
  EXPECT_GT(Ink(Filled), 10);
  EXPECT_GT(Ink(Arrows.GetBitmap("DOT")), 10);
  EXPECT_NE(Filled.toImage(), Arrows.GetBitmap("OPEN").toImage());
  EXPECT_EQ(Ink(Arrows.GetBitmap("NONE")), 0);
  // An unknown name gives an empty picture, just as "NONE" does, and no error.
  EXPECT_EQ(Ink(Arrows.GetBitmap("nothing")), 0);
}

TEST_F(DimStyleDialogTest, NewStyleBasedOnIso25ChangesTheSampleAndIsSaved) {
  TVxDimStylesForm Form;
  Form.SetDimStyles(Styles);
  const QImage Before = Preview(Form);
  Field<QPushButton>(Form, "new")->click();
  // The new style is selected at once, so the field edits below go to it. It exists in the working
  // copy alone until OK.
  TVxDimStyle* Made = Form.Displayed();
  ASSERT_EQ(Made->Name(), "DimStyle1");
  EXPECT_EQ(Made->Status(), tsNew);
  // The new style is the last one, so the loop stops before it: no older style may carry the mark
  // of a new one.
  for (int32_t I = 0; I < Form.WorkingCopy()->Count() - 1; ++I)
    EXPECT_FALSE(Form.WorkingCopy()->GetItem(I)->Status() & tsNew);
  // Setting the text is enough for the style to take the value; the edit need not be left first.
  Field<QLineEdit>(Form, "arrowsize")->setText("5");
  EXPECT_DOUBLE_EQ(Made->ArrowsProp()->ArrowSize(), 5);
  const QImage BigArrows = Preview(Form);
  EXPECT_NE(BigArrows, Before);
  // Text height 7.5 at overall scale 1: the sample is scaled by 3.
  Field<QLineEdit>(Form, "textheight")->setText("7.5");
  EXPECT_DOUBLE_EQ(Form.PreviewFactor(), 3);
  EXPECT_NE(Preview(Form), BigArrows);
  // Makes the displayed style current in the copy. The document's active style is compared after
  // OK.
  Field<QPushButton>(Form, "current")->click();
  EXPECT_EQ(Field<QLabel>(Form, "currentstyle")->text(), "DimStyle1");
  QString Error;
  // The empty field list presses OK on the form as it stands and keeps the edits made above.
  ASSERT_EQ(VxAnswerDialog(Form, {}, true, Error), QDialog::Accepted) << Error.toStdString();
  EXPECT_EQ(Names(), (std::vector<std::string>{"ISO-25", "used", "spare", "DimStyle1"}));
  TVxDimStyle* Saved = Styles->GetItem(3);
  EXPECT_DOUBLE_EQ(Saved->ArrowsProp()->ArrowSize(), 5);
  EXPECT_DOUBLE_EQ(Saved->TextProp()->TextHeight(), 7.5);
  EXPECT_EQ(Styles->Active(), Saved);
  // The added style, its changed values and the new current style together make one step, so the
  // single undo below removes the style again.
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), 1);
  Doc->UndoRedo()->Undo();
  EXPECT_EQ(Names(), (std::vector<std::string>{"ISO-25", "used", "spare"}));
}

TEST_F(DimStyleDialogTest, NumbersStepAndRefuseBadText) {
  TVxDimStylesForm Form;
  Form.SetDimStyles(Styles);
  Field<QListWidget>(Form, "styles")->setCurrentRow(2);
  TVxDimStyle* S = Form.Displayed();
  ASSERT_EQ(S->Name(), "spare");
  // The arrow size itself refuses 0; the extension line offset takes it.
  Field<QLineEdit>(Form, "arrowsize")->setText("4");
  EXPECT_DOUBLE_EQ(S->ArrowsProp()->ArrowSize(), 4);
  auto* Offset = Field<QLineEdit>(Form, "extoriginoffset");
  struct TCase {
    const char* Text;
    double Expected;
  };
  // The order of the cases matters: the refused texts come first, while the offset still has this
  // value. The last case leaves 0.003 for the buttons below.
  const double Was = S->LinesProp()->ExtOriginOffset();
  for (const TCase& C :
       {TCase{"-1", Was}, TCase{"abc", Was}, TCase{"0", 0}, TCase{"0.003", 0.003}}) {
    Offset->setText(C.Text);
    EXPECT_DOUBLE_EQ(S->LinesProp()->ExtOriginOffset(), C.Expected) << C.Text;
  }
  // The step is 0.005, so 0.003 would go to -0.002; it stops at 0 instead. The step up then gives
  // 0.005, and the arrow size goes from 4 to 4.005.
  Field<QToolButton>(Form, "extoriginoffsetdown")->click();
  EXPECT_DOUBLE_EQ(S->LinesProp()->ExtOriginOffset(), 0);
  EXPECT_EQ(Offset->text(), "0");
  Field<QToolButton>(Form, "extoriginoffsetup")->click();
  EXPECT_DOUBLE_EQ(S->LinesProp()->ExtOriginOffset(), 0.005);
  Field<QToolButton>(Form, "arrowsizeup")->click();
  EXPECT_NEAR(S->ArrowsProp()->ArrowSize(), 4.005, 1e-12);
  const double H = S->TextProp()->TextHeight();
  // The text height moves by 0.05, ten times the step of the other fields here.
  Field<QToolButton>(Form, "textheightup")->click();
  EXPECT_NEAR(S->TextProp()->TextHeight(), H + 0.05, 1e-12);
  const double Off = S->TextProp()->OffsetFromDimLine();
  Field<QToolButton>(Form, "offsetdown")->click();
  EXPECT_NEAR(S->TextProp()->OffsetFromDimLine(), Off - 0.005, 1e-12);
  // Arc length symbol, decimal separator and the alignment pair.
  S->ArrowsProp()->SetArcLenSymbolPos(spSymNone);
  S->UnitsProp()->SetDecimal(' ');
  Field<QListWidget>(Form, "styles")->setCurrentRow(1);
  Field<QListWidget>(Form, "styles")->setCurrentRow(2);
  EXPECT_TRUE(Field<QRadioButton>(Form, "symnone")->isChecked());
  EXPECT_EQ(Field<QComboBox>(Form, "decimal")->currentText(), "(space)");
  // The ISO choice stands for two flags: text inside the extension lines is aligned with the
  // dimension line, text outside is not.
  Field<QRadioButton>(Form, "alignisostandard")->setChecked(true);
  EXPECT_TRUE(S->TextProp()->InsideAlign());
  EXPECT_FALSE(S->TextProp()->OutsideAlign());
  Field<QComboBox>(Form, "unitformat")->setCurrentIndex(0);
  EXPECT_EQ(S->UnitsProp()->UnitFormat(), luScientific);
  // The number of precisions stays the same after the switch to the scientific format.
  EXPECT_EQ(Field<QComboBox>(Form, "precision")->count(), 9);
  // Nothing reaches the document on Cancel.
  QString Error;
  EXPECT_EQ(VxAnswerDialog(Form, {}, false, Error), QDialog::Rejected);
  // Spare is the document's style and still has the standard 2.5, while the displayed copy had
  // reached 4.005.
  EXPECT_DOUBLE_EQ(Spare->ArrowsProp()->ArrowSize(), 2.5);
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), 0);
}

TEST_F(DimStyleDialogTest, RenameAndDelete) {
  TVxDimStylesForm Form;
  Form.SetDimStyles(Styles);
  auto* List = Field<QListWidget>(Form, "styles");
  auto* Name = Field<QLineEdit>(Form, "name");
  auto* Delete = Field<QPushButton>(Form, "delete");
  // Standard, the current style and a used style stay.
  Delete->click();
  List->setCurrentRow(1);
  Delete->click();
  EXPECT_EQ(Form.WorkingCopy()->Count(), 3);
  List->setCurrentRow(2);
  // ISO-25 was both standard and current so far. With "spare" current, the refusal can be due to
  // that alone, as no dimension uses it.
  Field<QPushButton>(Form, "current")->click();
  Delete->click();
  EXPECT_EQ(Form.WorkingCopy()->Count(), 3);
  // Gives the current mark back to ISO-25, so that nothing holds "spare" any more and it can be
  // deleted below.
  List->setCurrentRow(0);
  Field<QPushButton>(Form, "current")->click();
  List->setCurrentRow(2);
  // A name of another style in other letter case is put back.
  Name->setText("USED");
  EXPECT_EQ(Name->text(), "spare");
  // A free name is taken while it is typed, and the list row follows.
  Name->setText("spare2");
  EXPECT_EQ(List->item(2)->text(), "spare2");
  Delete->click();
  EXPECT_EQ(Form.WorkingCopy()->Count(), 2);
  // After a deletion the selection goes back to the first row.
  EXPECT_EQ(List->currentRow(), 0);
  QString Error;
  ASSERT_EQ(VxAnswerDialog(Form, {}, true, Error), QDialog::Accepted);
  EXPECT_EQ(Names(), (std::vector<std::string>{"ISO-25", "used"}));
  EXPECT_EQ(Styles->Active(), Styles->Standard());
  TVxDialogScript Script;  // no answer: Cancel
  // True although the dialog was cancelled: the result does not tell whether OK was pressed.
  // Without a style table it is False, and no dialog is needed to find that out.
  EXPECT_TRUE(ShowDimStylesDialog(Styles));
  EXPECT_EQ(Script.Opened, (std::vector<std::string>{"dimstyle"}));
  EXPECT_FALSE(ShowDimStylesDialog(nullptr));
}

// "选择颜色...": a colour the copy holds adds nothing; a new one is added
// once, and only once to the document, also over a second run.
TEST_F(DimStyleDialogTest, PickedColoursAreAddedOnce) {
  TVxColors* Colors = Doc->Colors();
  const int32_t Before = Colors->Count();
  // Colour 1 has to be in the table already, or the first pick below would add it and the counts
  // would be off by one.
  ASSERT_GE(Colors->IndexOfColor(1, ctIndexColor), 2);
  {
    TVxDimStylesForm Form;
    Form.SetDimStyles(Styles);
    Field<QListWidget>(Form, "styles")->setCurrentRow(2);
    TVxDialogScript Script;
    // The answers are used up in order, one for each PickOtherColor call: colour 1, which is
    // there, then colour 100 twice.
    Script.Steps = {TVxDialogScript::Answer({{"page", "0"}, {"index", "1"}}, true),
                    TVxDialogScript::Answer({{"page", "0"}, {"index", "100"}}, true),
                    TVxDialogScript::Answer({{"page", "0"}, {"index", "100"}}, true)};
    const std::string Was = Form.Displayed()->LinesProp()->Color()->Name();
    Form.PickOtherColor(0);
    EXPECT_EQ(Form.ColorCopy()->Count(), Before);
    // Picking a colour that the copy already holds leaves the style's line colour as it was here.
    EXPECT_EQ(Form.Displayed()->LinesProp()->Color()->Name(), Was);
    Form.PickOtherColor(0);
    // Stops the test when nothing was added, since the next line reads position Before, which is
    // the last one only after the addition.
    ASSERT_EQ(Form.ColorCopy()->Count(), Before + 1);
    TVxColor* New = Form.ColorCopy()->GetItem(Before);
    EXPECT_EQ(New->Status(), tsNew);
    EXPECT_EQ(Form.Displayed()->LinesProp()->Color()->Name(), New->Name());
    // Called for another colour box than before. The copy now holds colour 100, so it is found and
    // not added a second time.
    Form.PickOtherColor(2);
    EXPECT_EQ(Form.ColorCopy()->Count(), Before + 1);
    EXPECT_EQ(Script.Opened, (std::vector<std::string>{"color", "color", "color"}));
    QString Error;
    ASSERT_EQ(VxAnswerDialog(Form, {}, true, Error), QDialog::Accepted) << Error.toStdString();
  }
  ASSERT_EQ(Colors->Count(), Before + 1);
  // The new colour was appended, so its index equals the old count.
  EXPECT_EQ(Colors->IndexOfColor(100, ctIndexColor), Before);
  EXPECT_EQ(Spare->LinesProp()->Color()->Name(), Colors->GetItem(Before)->Name());
  // The added colour and the changed style share one step.
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), 1);
  // A second form copies a table that already has the colour. OK without an edit must not add it
  // again.
  TVxDimStylesForm Again;
  Again.SetDimStyles(Styles);
  QString Error;
  ASSERT_EQ(VxAnswerDialog(Again, {}, true, Error), QDialog::Accepted);
  EXPECT_EQ(Colors->Count(), Before + 1);
}

// "其他..." of a line type box picks from the copy of the document's line
// types: the style takes the type, the document gains nothing.
TEST_F(DimStyleDialogTest, OtherLineTypeIsPickedFromTheCopy) {
  const int32_t Before = Doc->LineTypes()->Count();
  // Dashed comes from the base fixture. Its name is kept because the form works on copies, whose
  // pointers differ from the document's.
  const std::string Name = Dashed->Name();
  TVxDimStylesForm Form;
  Form.SetDimStyles(Styles);
  Field<QListWidget>(Form, "styles")->setCurrentRow(2);
  {
    TVxDialogScript Script;
    // The first dialog picks the type and the second is cancelled, so one run shows both outcomes.
    Script.Steps = {TVxDialogScript::Answer({{"types", QString::fromStdString(Name)}}, true),
                    TVxDialogScript::Answer({}, false)};
    // The argument chooses the box: 1 sets the first extension line's type, 2 would set the
    // second's.
    Form.PickOtherLineType(1);
    Form.PickOtherLineType(2);
    EXPECT_EQ(Script.Opened, (std::vector<std::string>{"linetype", "linetype"}));
  }
  EXPECT_EQ(Form.Displayed()->LinesProp()->ExtLineType1()->Name(), Name);
  EXPECT_NE(Form.Displayed()->LinesProp()->ExtLineType2()->Name(), Name);
  // The type was already in the copy, so picking it adds no entry there; the document's count is
  // compared after OK.
  EXPECT_EQ(Form.LineTypeCopy()->Count(), Before);
  QString Error;
  ASSERT_EQ(VxAnswerDialog(Form, {}, true, Error), QDialog::Accepted) << Error.toStdString();
  EXPECT_EQ(Spare->LinesProp()->ExtLineType1()->Name(), Name);
  EXPECT_EQ(Doc->LineTypes()->Count(), Before);
}

TEST_F(DimStyleDialogTest, PrefixAndSuffixReachTheSampleAndTheStyle) {
  Spare->UnitsProp()->SetPrefix("R");
  // Read after the prefix is set, so a step that this change may have made is not counted against
  // the form.
  const int32_t Undos = Doc->UndoRedo()->GetUndoCount();
  // Cancel comes first on purpose. The second pass finds the prefix "R" again because the first
  // one wrote nothing.
  for (const bool Ok : {false, true}) {
    TVxDimStylesForm Form;
    Form.SetDimStyles(Styles);
    Field<QListWidget>(Form, "styles")->setCurrentRow(2);
    TVxDimStyle* S = Form.Displayed();
    ASSERT_EQ(S->Name(), "spare");
    // The edits show the style's own texts.
    EXPECT_EQ(Field<QLineEdit>(Form, "prefix")->text(), "R");
    EXPECT_EQ(Field<QLineEdit>(Form, "suffix")->text(), "");
    const QImage Before = Preview(Form);
    Field<QLineEdit>(Form, "prefix")->setText("长");
    Field<QLineEdit>(Form, "suffix")->setText("mm");
    Field<QLineEdit>(Form, "altprefix")->setText("[");
    Field<QLineEdit>(Form, "altsuffix")->setText("in]");
    // Read from the style of the copy: the main and the alternate units keep separate texts, and
    // neither pair may end up in the other.
    EXPECT_EQ(S->UnitsProp()->Prefix(), "长");
    EXPECT_EQ(S->UnitsProp()->Suffix(), "mm");
    EXPECT_EQ(S->AltUnitsProp()->Prefix(), "[");
    EXPECT_EQ(S->AltUnitsProp()->Suffix(), "in]");
    EXPECT_NE(Preview(Form), Before);
    // Pictures of the two unit pages are saved when this variable names a folder, and in the OK
    // pass alone. No check depends on them.
    if (const char* Dir = std::getenv("VX_PICTURES"); Dir && Ok) {
      auto* Pages = Form.findChild<QTabWidget*>();
      for (int I = 0; Pages && I < Pages->count(); ++I)
        if (Pages->tabText(I) == QStringLiteral("主单位") ||
            Pages->tabText(I) == QStringLiteral("换算单位")) {
          Pages->setCurrentIndex(I);
          Form.grab().save(QString::fromUtf8(Dir) + QStringLiteral("/dimstyle_page%1.png").arg(I));
        }
    }
    QString Error;
    VxAnswerDialog(Form, {}, Ok, Error);
    if (!Ok) {
      // Cancel leaves the document's style as it was.
      EXPECT_EQ(Spare->UnitsProp()->Prefix(), "R");
      EXPECT_EQ(Spare->UnitsProp()->Suffix(), "");
      EXPECT_EQ(Spare->AltUnitsProp()->Suffix(), "");
      EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Undos);
    }
  }
  EXPECT_EQ(Spare->UnitsProp()->Prefix(), "长");
  EXPECT_EQ(Spare->UnitsProp()->Suffix(), "mm");
  EXPECT_EQ(Spare->AltUnitsProp()->Prefix(), "[");
  EXPECT_EQ(Spare->AltUnitsProp()->Suffix(), "in]");
  // Four changed texts and still one step, with the cancelled pass adding none.
  EXPECT_EQ(Doc->UndoRedo()->GetUndoCount(), Undos + 1);
}

// A number that would take a dimension past the range of doubles is refused
// with "数值超出范围.": the style keeps its value and the edit shows it
// again.  The sample dimension judges every style; the drawing's
// dimensions of the style judge it as well, so that a style used far out
// refuses what a spare style takes.
TEST_F(DimStyleDialogTest, NumbersPastTheRangeOfDoublesAreRefused) {
  struct TCase {
    const char* Style;
    const char* Field;
    const char* Typed;
    bool Refused;
  };
  // The limit is the largest double, about 1.797e308. With the standard arrow size of 2.5, an
  // overall scale of 1e308 gives 2.5e308 and is refused, while 1e307 gives 2.5e307 and fits near
  // the origin. Far out at 1.6e308, the same 2.5e307 leads to 1.85e308, so "used" refuses what
  // "spare" takes.
  const TCase Cases[] = {
      {"spare", "overallscale", "1e308", true},
      {"spare", "arrowsize", "1.7e308", true},
      {"spare", "extbeyonddimlines", "1.7e308", true},
      {"spare", "extoriginoffset", "1.7e308", true},
      {"spare", "textheight", "1e308", true},
      // A measurement times the linear scale factor past the range would
      // be shown as "INF".
      {"spare", "measurementscale", "1.7e308", true},
      {"spare", "measurementscale", "1e300", false},
      {"spare", "altmultiplier", "1.7e308", true},
      {"spare", "overallscale", "1e307", false},
      // The dimension of "used" lies far out: what the sample takes takes
      // it past the range.
      {"used", "overallscale", "1e307", true},
      {"used", "arrowsize", "100", false},
  };
  TVxDimRotated* Far = Dimension;
  // The three points are moved between BeginUpdate and EndUpdate as one change.
  Far->BeginUpdate();
  Far->SetExtLinePoint(0, {1.6e308, 0});
  Far->SetExtLinePoint(1, {1.6e308, 10});
  Far->SetTextPoint({1.6e308, 5});
  Far->EndUpdate();
  // The dimension has to fit before any edit; otherwise a refusal below would say nothing about
  // the typed number.
  ASSERT_TRUE(VxEntityFits(*Far));
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Style) + " " + C.Field);
    // Each case starts from the standard values (the last took its own).
    for (TVxDimStyle* S : {Used, Spare}) {
      // Assign may overwrite the name, so it is kept and set again; the cases look the styles up
      // by name.
      const std::string Name = S->Name();
      S->Assign(Styles->Standard());
      S->SetName(Name);
    }
    TVxDimStylesForm Form;
    Form.SetDimStyles(Styles);
    // The row is looked up in the document's table, which the copy follows in order. The assertion
    // below confirms the right style is shown.
    Field<QListWidget>(Form, "styles")->setCurrentRow(Styles->IndexOfName(C.Style));
    ASSERT_EQ(Form.Displayed()->Name(), C.Style);
    auto* Edit = Field<QLineEdit>(Form, C.Field);
    const QString Was = Edit->text();
    // Made after the form is loaded, so that Messages holds what typing the number causes and
    // nothing earlier.
    TVxDialogScript Script;
    Edit->setText(C.Typed);
    if (C.Refused) {
      // Exactly one message: putting the old text back must not set off a second one.
      EXPECT_EQ(Script.Messages, std::vector<std::string>{"数值超出范围."});
      EXPECT_EQ(Edit->text(), Was);
      for (const auto& E : Form.PreviewEntities()) EXPECT_TRUE(VxEntityFits(*E));
      // The page of the edit, with the value put back and the sample.
      auto* Pages = Field<QTabWidget>(Form, "pages");
      // The case names the field but not its page, so the page is found as the one that contains
      // the edit.
      for (int I = 0; I < Pages->count(); ++I)
        if (Pages->widget(I)->isAncestorOf(Edit)) Pages->setCurrentIndex(I);
      const std::string Shot = std::string("dimstyle-refused-") + C.Style + "-" + C.Field;
      EXPECT_GT(VxColorCount(VxDialogShot(Form, Shot.c_str())), 10u);
    } else {
      EXPECT_TRUE(Script.Messages.empty());
      // An accepted number stays as typed and is not rewritten in another notation.
      EXPECT_EQ(Edit->text(), C.Typed);
    }
    QString Error;
    // OK must work after a refusal as well, since the value put back is a valid one. The far
    // dimension is then checked again with the saved style.
    ASSERT_EQ(VxAnswerDialog(Form, {}, true, Error), QDialog::Accepted) << Error.toStdString();
    EXPECT_TRUE(VxEntityFits(*Far));
  }
}

// Typed key by key, a number passes through values that fit ("1e30" on
// the way to "1e308"): the one refused puts back the value the edit had
// when it was last finished, not one taken on the way.
TEST_F(DimStyleDialogTest, ARefusedNumberTypedKeyByKeyPutsBackTheFinishedValue) {
  TVxDimStylesForm Form;
  Form.SetDimStyles(Styles);
  Field<QListWidget>(Form, "styles")->setCurrentRow(Styles->IndexOfName("spare"));
  ASSERT_EQ(Form.Displayed()->Name(), "spare");
  auto* Edit = Field<QLineEdit>(Form, "overallscale");
  // Sets each beginning of the text in turn: "1e308" passes through "1", "1e", "1e3" and "1e30".
  // "1e" is no number and is passed over without a message.
  const auto Type = [&](const QString& Text) {
    for (int N = 1; N <= Text.size(); ++N) Edit->setText(Text.left(N));
  };
  TVxDialogScript Script;
  Type("2");
  // setText does not send this signal, so it is sent by hand. It marks 2 as the finished value;
  // without it there would be no such value to go back to.
  Q_EMIT Edit->editingFinished();
  Type("1e308");
  // One message for five key strokes: the last one alone goes past the range.
  EXPECT_EQ(Script.Messages, std::vector<std::string>{"数值超出范围."});
  EXPECT_EQ(Edit->text(), "2");
  // The style has gone back too, and does not keep the 1e30 it took on the way.
  EXPECT_EQ(Form.Displayed()->OverallScale(), 2);
  for (const auto& E : Form.PreviewEntities()) EXPECT_TRUE(VxEntityFits(*E));
}
