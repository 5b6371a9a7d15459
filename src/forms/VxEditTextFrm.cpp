/*
 * Binds the document and the text to a local form before switching it to edit mode, then reports
 * acceptance.
 */
#include "VxEditTextFrm.h"

#include "VxActionEditText.h"
#include "VxDialogExec.h"
#include "VxTextParamsFrm.h"

bool ShowEditTextDialog(TVxDocument* Document, TVxText* Text) {
  TVxTextParamsForm Form;
  Form.SetDocument(Document);
  Form.SetText(Text);
  Form.SetEditMode();
  return VxExecDialog(Form) == QDialog::Accepted;
}

void VxInstallEditTextDialog() { VxEditTextDialog() = ShowEditTextDialog; }
