// The main window's file commands (new, open, save, save as, exit) and the
// binding of the property toolbar's boxes, which are unbound while a
// drawing is cleared or read and bound again afterwards.
#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QGuiApplication>
#include <exception>
#include <filesystem>

#include "VxDialogExec.h"
#include "VxDocFile.h"
#include "VxDocument.h"
#include "VxDrawPanel.h"
#include "VxDwg.h"
#include "VxError.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxMainWindow.h"
#include "VxReadError.h"
#include "VxTableCombos.h"

namespace {

QString ToQ(const std::string& S) {
  return QString::fromUtf8(S.data(), static_cast<int>(S.size()));
}
std::string FromQ(const QString& S) { return S.toUtf8().toStdString(); }

// The hourglass for the duration of a file operation, also when an
// exception passes.
class TWaitCursor {
 public:
  TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

class TPaintHold {
 public:
  explicit TPaintHold(TVxDrawPanel* Panel) : FPanel(Panel) {
    if (FPanel) FPanel->HoldPaint();
  }
  ~TPaintHold() {
    if (FPanel) FPanel->ReleasePaint();
  }
  TPaintHold(const TPaintHold&) = delete;
  TPaintHold& operator=(const TPaintHold&) = delete;

 private:
  TVxDrawPanel* FPanel;
};

// The extension the save dialog's filter at Index (from 1) gives.
std::string FilterExtension(int Index) {
  switch (Index) {
    case 1: return ".VELM";
    case 2: return ".XML";
    case 3: return ".DXF";
    case 4: return ".DWG";
    default: return std::string();
  }
}

std::string UpperExtension(const std::string& Name) {
  std::string Ext = std::filesystem::path(Name).extension().string();
  for (char& C : Ext)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return Ext;
}

// Whether two names name one file (through links and "..", in any case
// the file system folds).
bool SameFile(const std::string& A, const std::string& B) {
  std::error_code Error;
  if (std::filesystem::equivalent(A, B, Error)) return true;
  const auto Plain = [](const std::string& Name) {
    std::error_code E;
    return std::filesystem::absolute(Name, E).lexically_normal();
  };
  return Plain(A) == Plain(B);
}

// Why a form cannot be read or written, empty when it can.
std::string Unavailable(TVxFileFormat Format, bool Saving) {
  const TVxDxfHooks& Dxf = VxDxfHooks();
  if (Format == TVxFileFormat::Dxf && !(Saving ? Dxf.SaveDxf : Dxf.LoadDxf))
    return Saving ? "暂时不能保存 DXF 图形。" : "暂时不能打开 DXF 图形。";
  return std::string();
}

}  // namespace

QString TMainForm::OpenFilter() {
  return QStringLiteral(
      "All (*.VELM *.XML *.DXF *.DWG *.velm *.xml *.dxf *.dwg);;LumoCAD (*.VELM *.velm);;"
      "LumoCAD XML (*.XML *.xml);;AutoCAD DXF (*.DXF *.dxf);;AutoCAD DWG (*.DWG *.dwg)");
}

QString TMainForm::SaveFilter() {
  return QStringLiteral(
      "LumoCAD (*.VELM *.velm);;LumoCAD XML (*.XML *.xml);;AutoCAD DXF (*.DXF *.dxf);;"
      "AutoCAD DWG (*.DWG *.dwg)");
}

QMessageBox::StandardButton TMainForm::Ask(const QString& Text,
                                           QMessageBox::StandardButtons Buttons) {
  return VxMessageBox(this, QMessageBox::Question, QStringLiteral("提示"), Text, Buttons);
}

void TMainForm::Report(const QString& Text) {
  VxMessageBox(this, QMessageBox::Warning, QStringLiteral("错误"), Text);
}

void TMainForm::Advise(const QString& Text) {
  VxMessageBox(this, QMessageBox::Information, QStringLiteral("提示"), Text);
}

bool TMainForm::ChooseFileName(bool Saving, QString& Name, int& FilterIndex) {
  const QString Filter = Saving ? SaveFilter() : OpenFilter();
  const QStringList Filters = Filter.split(QStringLiteral(";;"));
  QString Selected = Filters.value(std::max(0, FilterIndex - 1));
  Name = Saving ? QFileDialog::getSaveFileName(this, QString(), Name, Filter, &Selected,
                                               QFileDialog::DontConfirmOverwrite)
                : QFileDialog::getOpenFileName(this, QString(), Name, Filter, &Selected);
  FilterIndex = static_cast<int>(Filters.indexOf(Selected)) + 1;
  return !Name.isEmpty();
}

bool TMainForm::ConfirmDiscard() {
  if (!FModified) return true;
  switch (Ask(QStringLiteral("当前图形已修改，是否保存？"),
              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return FileSave() && !FModified;
    case QMessageBox::No: return true;
    default: return false;
  }
}

void TMainForm::BindPropertyCombos(bool Bind) {
  TVxDocument* Doc = FDocument.get();
  FLayerCombo->SetLayers(Bind ? Doc->Layers() : nullptr);
  FColorCombo->SetColors(Bind ? Doc->Colors() : nullptr);
  FLineTypeCombo->SetLineTypes(Bind ? Doc->LineTypes() : nullptr);
  FLineWeightCombo->SetLineWeights(Bind ? Doc->LineWeights() : nullptr);
}

void TMainForm::RefreshPropertyCombos() {
  FLayerCombo->RefreshItems();
  FColorCombo->RefreshItems();
  FLineTypeCombo->RefreshItems();
  FLineWeightCombo->RefreshItems();
}

QWidget* TMainForm::PropertyCombo(const char* Name) {
  const std::string N = Name;
  if (N == "layers") return FLayerCombo;
  if (N == "colors") return FColorCombo;
  if (N == "linetypes") return FLineTypeCombo;
  if (N == "lineweights") return FLineWeightCombo;
  return nullptr;
}

bool TMainForm::FileNew() {
  if (!ConfirmDiscard()) return false;
  BindPropertyCombos(false);
  DetachPropsForm(true);
  try {
    FDocument->NewDrawing();
  } catch (...) {
    BindPropertyCombos(true);
    DetachPropsForm(false);
    throw;
  }
  BindPropertyCombos(true);
  DetachPropsForm(false);
  if (TVxLayouts* L = FDocument->Layouts(); L && L->Model())
    L->Model()->SetBackColor(ModelBackColor);
  SetFileName(std::string());
  FModified = false;
  UndoRedoChanged();
  FDrawPanel->update();
  return true;
}

bool TMainForm::FileOpen() {
  if (!ConfirmDiscard()) return false;
  QString Name = ToQ(FFileName.empty() ? FPartFileName : FFileName);
  int Filter = 1;
  if (!ChooseFileName(false, Name, Filter)) return false;
  return OpenFile(FromQ(Name));
}

bool TMainForm::OpenFile(const std::string& Name) {
  const TVxFileFormat Format = VxFileFormatOf(Name);
  const std::string Why = Unavailable(Format, false);
  if (!Why.empty()) {
    Report(QStringLiteral("打开文件出错：\r\n") + ToQ(Name) + QStringLiteral("\r\n") + ToQ(Why));
    return false;
  }
  bool Ok = false;
  std::string Error;
  {
    TWaitCursor Wait;
    // The progress of the read repaints the window at once; the drawing
    // panel keeps its picture meanwhile and paints the drawing again when
    // the read is over.
    TPaintHold Hold(FDrawPanel);
    std::error_code Code;
    if (std::filesystem::is_regular_file(Name, Code)) {
      BindPropertyCombos(false);
      DetachPropsForm(true);
      // The drawing a read replaces is freed once the one read is shown.
      struct TKeepReplaced {
        TVxDocument* Doc;
        ~TKeepReplaced() { Doc->SetKeepReplacedContent(false); }
      } Keep{FDocument.get()};
      FDocument->SetKeepReplacedContent(true);
      try {
        switch (Format) {
          case TVxFileFormat::Xml: Ok = FDocument->LoadFromXmlFile(Name); break;
          case TVxFileFormat::Dxf: Ok = FDocument->LoadFromDxf(Name); break;
          case TVxFileFormat::Dwg: Ok = LoadDocumentFromDwg(FDocument.get(), Name, Error); break;
          default: Ok = FDocument->LoadFromFile(Name); break;
        }
      } catch (const std::exception& E) {
        Error = VxErrorText(E);
      }
      if (!Ok && Error.empty()) Error = FDocument->LastFileError();
      BindPropertyCombos(true);
      DetachPropsForm(false);
    } else {
      Error = "文件不存在";
    }
  }
  if (!Ok) {
    FDocument->FreeReplacedContent();
    // The converter's own words are kept (the advice below answers them).
    if (Format != TVxFileFormat::Dwg) Error = VxReadErrorText(Error);
    Report(QStringLiteral("打开文件出错：\r\n") + ToQ(Name) +
           (Error.empty() ? QStringLiteral("\r\n不是该格式的图形文件")
                          : QStringLiteral("\r\n") + ToQ(Error)));
    // The converter's complaint about a damaged symbol table: the user can
    // often rescue the drawing by copying it into a fresh one.
    if (Format == TVxFileFormat::Dwg && Error == "Invalid Symbol Table name")
      Advise(
          QStringLiteral("当前要打开的文件Symbol表有错误，请尝试以下操作：\r\n"
                         "  1.把当前DWG文件使用AutoCAD打开;\r\n"
                         "  2.选中全部图形后,进行\"复制\";\r\n"
                         "  3.在AutoCAD中新建的文件，并进行\"粘贴\"\r\n"
                         "  4.把该文件保存之后，再尝试重新打开！"));
    FDrawPanel->update();
    return false;
  }
  // A file read only in part (cut off, damaged, or cut at what a read may
  // make) is no file the drawing can be saved to as it is.
  SetFileName(Name, !FDocument->LastFileWarning().empty());
  FModified = false;
  UndoRedoChanged();
  FModified = false;
  // The user waits for the picture of the drawing read, not for the old
  // drawing to be freed: the panel is painted at once, and the old drawing,
  // which nothing reaches any more, freed after.
  FDrawPanel->repaint();
  FDocument->FreeReplacedContent();
  // A file read only in part (cut off or damaged) is said so before anyone
  // saves over it.
  if (const std::string& Warning = FDocument->LastFileWarning(); !Warning.empty())
    VxMessageBox(this, QMessageBox::Warning, QStringLiteral("警告"), ToQ(Warning));
  return true;
}

bool TMainForm::FileSave() {
  if (FFileName.empty()) return FileSaveAs();
  return SaveFile(FFileName);
}

bool TMainForm::FileSaveAs() {
  // A drawing read in part offers the folder of its file, not the file.
  QString Chosen = FPartFileName.empty()
                       ? ToQ(FFileName)
                       : ToQ(std::filesystem::path(FPartFileName).parent_path().string());
  int Filter = 1;
  if (!ChooseFileName(true, Chosen, Filter)) return false;
  std::string Name = FromQ(Chosen);
  const std::string Wanted = FilterExtension(Filter);
  if (!Wanted.empty() && UpperExtension(Name) != Wanted) Name += Wanted;
  std::error_code Code;
  const bool Exists = std::filesystem::exists(Name, Code);
  if (Exists && !FPartFileName.empty() && SameFile(Name, FPartFileName)) {
    if (Ask(QStringLiteral("图形只读入了这个文件的一部分，替换它会丢失没有读入的内容。"
                           "是否替换？\r\n") +
                ToQ(Name),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
      return false;
  } else if (Name != FFileName && Exists &&
             Ask(QStringLiteral("文件已存在，是否替换？\r\n") + ToQ(Name),
                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
    return false;
  }
  return SaveFile(Name);
}

bool TMainForm::SaveFile(const std::string& Name) {
  const TVxFileFormat Format = VxFileFormatOf(Name);
  const std::string Why = Unavailable(Format, true);
  if (!Why.empty()) {
    Report(QStringLiteral("保存文件出错：\r\n") + ToQ(Name) + QStringLiteral("\r\n") + ToQ(Why));
    return false;
  }
  // Every writer puts the drawing into a file beside the target first and
  // renames it over the target only when complete: a failed save leaves
  // the old file.
  bool Ok = false;
  std::string Error;
  {
    TWaitCursor Wait;
    try {
      switch (Format) {
        case TVxFileFormat::Xml: Ok = FDocument->SaveToXmlFile(Name); break;
        case TVxFileFormat::Dxf: Ok = FDocument->SaveToDxf(Name); break;
        case TVxFileFormat::Dwg: Ok = SaveDocumentToDwg(FDocument.get(), Name, Error); break;
        default: Ok = FDocument->SaveToFile(Name); break;
      }
    } catch (const std::exception& E) {
      Error = VxErrorText(E);
    }
  }
  // The DXF writer's reason for refusing a drawing.
  if (!Ok && Error.empty() && Format == TVxFileFormat::Dxf) Error = FDocument->LastFileError();
  if (!Ok) {
    Report(QStringLiteral("保存文件出错：\r\n") + ToQ(Name) +
           (Error.empty() ? QString() : QStringLiteral("\r\n") + ToQ(Error)));
    return false;
  }
  SetFileName(Name);
  FModified = false;
  return true;
}

void TMainForm::closeEvent(QCloseEvent* Event) {
  if (!ConfirmDiscard()) {
    Event->ignore();
    return;
  }
  QMainWindow::closeEvent(Event);
}
