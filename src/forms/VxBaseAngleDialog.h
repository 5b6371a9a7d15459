// The direction dialog "方向": the base angle of the drawing units (the
// direction of angle 0) as one of the four compass points or any angle.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

class TVxBaseAngleForm : public QDialog {
 public:
  explicit TVxBaseAngleForm(QWidget* Parent = nullptr);

  // Degrees; 0 when created.
  double BaseAngle() const { return FBaseAngle; }
  // Within 1e-5 of 0, 90, 180 or 270 the angle becomes exactly that value
  // and its compass point is checked; otherwise 其他 with the angle in the
  // edit.
  void SetBaseAngle(double Angle);

 private:
  void AngleClick(int Tag);
  void OkClick();

  double FBaseAngle = 0;
  QRadioButton* FRadios[5] = {};
  QLineEdit* edtAngle = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};
