/*
 * Lets the user pick one of four compass angles or type another, and hands the result out in
 * degrees. The edit is the working state: a compass button writes its angle there and locks it,
 * the fifth button unlocks it, and OK parses the text into FBaseAngle. SetBaseAngle sets both the
 * value and the controls, so after Cancel the value given there still stands.
 */
#include "VxBaseAngleDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

#include "VxNumbers.h"

TVxBaseAngleForm::TVxBaseAngleForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("direction");
  setWindowTitle(QStringLiteral("方向"));
  auto* gpbBaseAngle = new QGroupBox(QStringLiteral("基准角度"), this);
  struct TRadio {
    const char* Name;
    const char* Caption;
    const char* Label;
  };
  // The position in this table is the Tag passed to AngleClick, and 90 times it is the angle of
  // the first four, so their order matters.
  static const TRadio Radios[5] = {{"east", "东", "0"},
                                   {"north", "北", "90"},
                                   {"west", "西", "180"},
                                   {"south", "南", "270"},
                                   {"other", "其他", nullptr}};
  auto* Grid = new QGridLayout(gpbBaseAngle);
  for (int I = 0; I < 5; ++I) {
    auto* R = new QRadioButton(QString::fromUtf8(Radios[I].Caption), gpbBaseAngle);
    R->setObjectName(Radios[I].Name);
    R->setProperty("Tag", I);
    FRadios[I] = R;
    Grid->addWidget(R, I, 0);
    if (Radios[I].Label) Grid->addWidget(new QLabel(QString::fromLatin1(Radios[I].Label)), I, 1);
    connect(R, &QRadioButton::clicked, this, [this, I] { AngleClick(I); });
  }
  edtAngle = new QLineEdit(QStringLiteral("0"), gpbBaseAngle);
  edtAngle->setObjectName("angle");
  edtAngle->setEnabled(false);
  edtAngle->setFixedWidth(90);
  Grid->addWidget(edtAngle, 4, 1);
  FRadios[0]->setChecked(true);

  btnOK = new QPushButton(QStringLiteral("确定"), this);
  btnOK->setObjectName("ok");
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName("cancel");
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(btnOK);
  Buttons->addWidget(btnCancel);
  auto* Main = new QVBoxLayout(this);
  Main->addWidget(gpbBaseAngle);
  Main->addLayout(Buttons);
  Main->setSizeConstraint(QLayout::SetFixedSize);
  connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TVxBaseAngleForm::SetBaseAngle(double Angle) {
  FBaseAngle = Angle;
  for (int I = 0; I < 4; ++I) {
    if (std::abs(Angle - 90.0 * I) <= 1e-5) {
      FBaseAngle = 90.0 * I;
      FRadios[I]->setChecked(true);
      // setChecked does not emit clicked, so the edit must be filled and locked by hand.
      AngleClick(I);
      return;
    }
  }
  // Nothing is reduced modulo 360, so 360 and -90 land here too.
  FRadios[4]->setChecked(true);
  AngleClick(4);
  const QSignalBlocker Block(edtAngle);
  edtAngle->setText(QString::fromStdString(FloatToStrG(Angle)));
}

void TVxBaseAngleForm::AngleClick(int Tag) {
  const QSignalBlocker Block(edtAngle);
  // The text is kept: after 北 the edit opens with 90.
  if (Tag > 3) {
    edtAngle->setEnabled(true);
    return;
  }
  edtAngle->setText(QString::number(Tag * 90));
  edtAngle->setEnabled(false);
}

void TVxBaseAngleForm::OkClick() {
  double V = 0;
  // Text that does not parse leaves FBaseAngle as it was, and the dialog is still accepted.
  if (TryStrToFloat(edtAngle->text().toStdString(), V)) FBaseAngle = V;
  accept();
}
