// Program entry: the application titled "Lumo Quillon", its printers and
// the main window; the program ends when the main window closes.
#include "VxMainWindow.h"
#include "VxProgram.h"
#include "VxQtPrinters.h"

int main(int argc, char** argv) {
  TVxApplication App(argc, argv);
  TVxApplication::setApplicationName(TMainForm::AppTitle);
  VxInstallQtTranslations();
  VxInstallProgramParts();
  InstallQtPrinters();
  int Result = 0;
  {
    TMainForm Form;
    Form.show();
    Result = TVxApplication::exec();
  }
  FreePrinters();
  return Result;
}
