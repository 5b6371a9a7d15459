// Every modal dialog and message box of the program is shown through these
// routines.  The program runs them modally; a driver without a screen (the
// headless script runner, the tests) installs answerers that fill a dialog
// and close it, and that answer message boxes, in place of the modal loop.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

// Answers a dialog in place of its modal loop; gives back the dialog's
// result (QDialog::Accepted or QDialog::Rejected).
using TVxDialogAnswerer = std::function<int(QDialog& Dialog)>;
// Answers a message box in place of its modal loop; gives back the button
// pressed.
using TVxMessageAnswerer = std::function<QMessageBox::StandardButton(
    QMessageBox::Icon Icon, const QString& Title, const QString& Text,
    QMessageBox::StandardButtons Buttons, QMessageBox::StandardButton Default)>;

// Shows a dialog modally (or hands it to the installed answerer) and gives
// back its result.  The dialog is centred on its parent window (the screen
// without one) each time.
int VxExecDialog(QDialog& Dialog);
// Moves a dialog so that its frame is centred on its parent window, or on
// the screen without one, and lies on the screen.
void VxCenterDialog(QDialog& Dialog);

// Shows a message box modally (or hands it to the installed answerer) and
// gives back the button pressed.
QMessageBox::StandardButton VxMessageBox(
    QWidget* Parent, QMessageBox::Icon Icon, const QString& Title, const QString& Text,
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok,
    QMessageBox::StandardButton Default = QMessageBox::NoButton);

// Installs the answerers; empty functions bring back the modal loops.
void VxSetDialogAnswerers(TVxDialogAnswerer Dialogs, TVxMessageAnswerer Messages);

// One field of a dialog answer: the object name of a child widget and the
// value it takes.  Besides the kinds below, any widget with an invokable
// "QString VxSetAnswer(const QString& Value)" takes the value through it
// (the answer is empty when it took it, else why not).
using TVxDialogField = std::pair<QString, QString>;

// Fills a dialog from its fields, in the order given, and closes it with OK
// (Ok true) or Cancel, as a user would: a line edit or a text box takes the
// text, a spin box the number, a check box or radio button "1"/"0" (also
// "true"/"false", "yes"/"no", "on"/"off"), a combo box the item of that text
// (or, failing that, of that index; an editable one takes any text), a
// slider the number, a push button "click" is clicked.  OK presses the
// dialog's OK button (its button box's, or the push button named "ok"),
// so that the dialog's own checks run; a dialog that stays open after it
// refused.  Gives back the dialog's result; on a field that cannot be set,
// or an OK the dialog refused, Error says why and the dialog is rejected.
// A list widget takes the item of that text (or, failing that, of that
// index).
int VxAnswerDialog(QDialog& Dialog, const std::vector<TVxDialogField>& Fields, bool Ok,
                   QString& Error);
