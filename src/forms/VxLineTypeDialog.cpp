/*
 * Shows a line type table in a grid and lets the user load, rename, delete and make current its
 * entries, with a second dialog that reads entries from a .lin file. The form edits a working copy
 * held by FModel. The grid holds a bare pointer to that copy, so it is unbound before the copy is
 * replaced and bound again whenever the number of entries changes. Selections in the grid flow
 * through OnSelectItem into the detail fields, and typing there goes straight back into the copy.
 * The document's table changes only in Merge, which Apply and OK call in manage mode.
 */
#include "VxLineTypeDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "VxCanvas.h"
#include "VxDialogExec.h"
#include "VxDrawUtil.h"
#include "VxProgramFolder.h"

namespace {

// The length is passed explicitly, so the text is taken as UTF-8 bytes to its full size and does
// not end at an embedded zero byte.
QString ToQ(const std::string& S) {
  return QString::fromUtf8(S.data(), static_cast<int>(S.size()));
}

std::string ToStd(const QString& S) { return S.toUtf8().toStdString(); }

// The button belongs to Parent, which deletes it, so callers may keep the bare pointer only as
// long as Parent lives.
QToolButton* GlyphButton(QWidget* Parent, const char* Name, const QPixmap& Glyph,
                         const QString& Hint) {
  auto* B = new QToolButton(Parent);
  B->setObjectName(Name);
  B->setIcon(QIcon(Glyph));
  B->setIconSize(QSize(16, 16));
  B->setAutoRaise(true);
  B->setToolTip(Hint);
  B->setFixedSize(26, 24);
  return B;
}

}  // namespace

// ---------------------------------------------------------------------------
// TVxLntypGrid

TVxLntypGrid::TVxLntypGrid(QWidget* Parent) : TVxDrawGrid(Parent) {
  setObjectName("types");
  // The columns are status, name, preview and description, in the order DrawCell switches on; 40 +
  // 110 + 130 + 260 = 540 fits the width of 550 set below.
  SetColWidths({40, 110, 130, 260});
  resize(550, 260);
}

// Row 0 is the header, so an unbound grid still has one row. With five entries the full view has 6
// rows; with the first two entries hidden it has 4, the header and entries 2 to 4. The arithmetic
// must stay in step with ItemAt, and it counts on those two entries being at the front of the
// table.
void TVxLntypGrid::UpdateRows() {
  if (!FLineTypes)
    SetRowCount(1);
  else
    SetRowCount(FByItemsVisible ? FLineTypes->Count() + 1 : FLineTypes->Count() - 1);
  Repaint();
}

void TVxLntypGrid::SetLineTypes(TVxLineTypes* Value) {
  FLineTypes = Value;
  UpdateRows();
}

void TVxLntypGrid::SetStatusVisible(bool Value) {
  FStatusVisible = Value;
  Repaint();
}

// Switching this changes which entry each row stands for, so the row count is worked out again;
// the selected row number is not translated here.
void TVxLntypGrid::SetByItemsVisible(bool Value) {
  if (Value == FByItemsVisible) return;
  FByItemsVisible = Value;
  UpdateRows();
}

// Maps a row to its entry: row 1 is entry 0 when the first two are shown and entry 2 when they are
// hidden. The header and an unbound grid give nullptr, which the mouse handlers rely on to ignore
// clicks there.
TVxLineType* TVxLntypGrid::ItemAt(int Row) const {
  if (!FLineTypes || Row < 1) return nullptr;
  return FLineTypes->GetItem(FByItemsVisible ? Row - 1 : Row + 1);
}

TVxLineType* TVxLntypGrid::SelectedItem() const { return ItemAt(Row()); }

// Finds the row by pointer, not by name, so it works after the rows have shifted. An entry that
// has no row, such as a hidden one, leaves the selection as it was.
void TVxLntypGrid::SelectItem(const TVxLineType* Item) {
  for (int R = 1; R < RowCount(); ++R)
    if (ItemAt(R) == Item) {
      SetRow(R);
      return;
    }
}

// Takes a name first and a row number second, so a line type called "3" wins over row 3. A name
// whose entry is hidden matches no row and falls through to the number test. An empty result means
// success; otherwise the text tells what was not found.
QString TVxLntypGrid::VxSetAnswer(const QString& Value) {
  if (FLineTypes) {
    const int32_t I = FLineTypes->IndexOfName(ToStd(Value));
    for (int R = 1; I >= 0 && R < RowCount(); ++R)
      if (ItemAt(R) == FLineTypes->GetItem(I)) {
        SetRow(R);
        if (OnSelectItem) OnSelectItem(this, ItemAt(R));
        return QString();
      }
  }
  bool Ok = false;
  const int R = Value.trimmed().toInt(&Ok);
  if (!Ok || !ItemAt(R)) return QStringLiteral("no line type \"%1\"").arg(Value);
  SetRow(R);
  if (OnSelectItem) OnSelectItem(this, ItemAt(R));
  return QString();
}

void TVxLntypGrid::DrawCell(QPainter& P, int Col, int Row, const QRect& Rect, bool) {
  if (Row == 0) {
    const QString Captions[4] = {FTitle.Status, FTitle.Linetype, FTitle.Appearance,
                                 FTitle.Description};
    // The narrow status column gets an indent of 5 for its caption, the other columns 10.
    P.drawText(Rect.adjusted(Col == 0 ? 5 : 10, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               Captions[Col]);
    return;
  }
  TVxLineType* L = ItemAt(Row);
  if (!L) return;
  switch (Col) {
    case 0:
      if (FStatusVisible) FStatus.Draw(P, Rect, L->Status());
      break;
    case 1:
      P.drawText(Rect.adjusted(5, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, ToQ(L->Name()));
      break;
    case 3:
      P.drawText(Rect.adjusted(5, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, ToQ(L->Comment()));
      break;
    case 2: {
      const QRect R = Rect.adjusted(5, 5, -5, -5);
      TVxCanvas Canvas;
      Canvas.SetPainter(&P);
      TRect TR;
      TR.Left = R.left();
      TR.Top = R.top();
      // QRect::right() is the last pixel inside, while TRect gets the edge just past it: a
      // rectangle starting at 5 and 20 wide has right() 24 and needs Right 25.
      TR.Right = R.right() + 1;
      TR.Bottom = R.bottom() + 1;
      DrawLineTypePreview(&Canvas, TR, L->Value());
      // The painter belongs to the caller, so the canvas lets go of it before it is destroyed at
      // the end of this block.
      Canvas.SetPainter(nullptr);
      break;
    }
    default: break;
  }
}

void TVxLntypGrid::CellMouseDown(Qt::MouseButton, int, int Row, const QPoint&) {
  if (TVxLineType* L = ItemAt(Row))
    if (OnSelectItem) OnSelectItem(this, L);
}

void TVxLntypGrid::CellDoubleClick(int, int Row) {
  if (ItemAt(Row) && OnDoubleClick) OnDoubleClick(this);
}

// Reports row changes that do not come from a click, so the listener follows the selection however
// it moves.
void TVxLntypGrid::RowChanged() {
  if (TVxLineType* L = SelectedItem())
    if (OnSelectItem) OnSelectItem(this, L);
}

// ---------------------------------------------------------------------------
// The loader

std::string& LinFileName() {
  static std::string Name = "acadiso.lin";
  return Name;
}

// Replaces the selection by a comma-separated list of names, compared without regard to case, or
// by everything for "*". An unknown name ends the work with an error, and the names before it stay
// selected. An empty value just clears the selection and counts as success.
QString TVxLntypList::VxSetAnswer(const QString& Value) {
  clearSelection();
  if (Value.trimmed() == QStringLiteral("*")) {
    selectAll();
    return QString();
  }
  for (const QString& Raw : Value.split(',', Qt::SkipEmptyParts)) {
    const QString Name = Raw.trimmed();
    bool Found = false;
    for (int I = 0; I < topLevelItemCount() && !Found; ++I)
      if (topLevelItem(I)->text(0).compare(Name, Qt::CaseInsensitive) == 0) {
        topLevelItem(I)->setSelected(true);
        Found = true;
      }
    if (!Found) return QStringLiteral("no line type \"%1\" in the list").arg(Name);
  }
  return QString();
}

TVxLntypLoaderForm::TVxLntypLoaderForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("linetypeload");
  setWindowTitle(QStringLiteral("加载或重载线形"));
  resize(434, 322);
  auto* Main = new QVBoxLayout(this);
  auto* Top = new QHBoxLayout;
  btnFile = new QPushButton(QStringLiteral("文件..."), this);
  btnFile->setObjectName("file");
  edtFile = new QLineEdit(this);
  edtFile->setObjectName("filename");
  edtFile->setReadOnly(true);
  Top->addWidget(btnFile);
  Top->addWidget(edtFile, 1);
  Main->addLayout(Top);
  ltvLinetypes = new TVxLntypList(this);
  ltvLinetypes->setObjectName("types");
  ltvLinetypes->setColumnCount(2);
  ltvLinetypes->setHeaderLabels({QStringLiteral("线形"), QStringLiteral("说明")});
  ltvLinetypes->setRootIsDecorated(false);
  ltvLinetypes->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ltvLinetypes->setSelectionBehavior(QAbstractItemView::SelectRows);
  ltvLinetypes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Main->addWidget(ltvLinetypes, 1);
  auto* Bottom = new QHBoxLayout;
  Bottom->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("确定"), this);
  btnOK->setObjectName("ok");
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName("cancel");
  Bottom->addWidget(btnOK);
  Bottom->addWidget(btnCancel);
  Main->addLayout(Bottom);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnFile, &QPushButton::clicked, this, [this] { btnFileClick(); });
  // A double click goes through the OK button, so it accepts the rows selected at that moment.
  connect(ltvLinetypes, &QTreeWidget::itemDoubleClicked, this, [this] { btnOK->click(); });

  // The library: a full path as it stands, else beside the program or in
  // its Data folder.
  namespace fs = std::filesystem;
  const std::string& Name = LinFileName();
  std::string Path = Name;
  if (!fs::path(Name).is_absolute()) {
    const fs::path Folder(VxProgramFolder());
    // The error code overload keeps exists() from throwing; a failed check counts as not found and
    // the Data folder is used instead.
    std::error_code Ec;
    Path = (Folder / Name).string();
    if (!fs::exists(Path, Ec)) Path = (Folder / "Data" / Name).string();
  }
  LoadLinFile(nullptr, Path, &FLineTypes);
  FillRows();
  edtFile->setText(ToQ(Name));
}

TVxLntypLoaderForm::~TVxLntypLoaderForm() = default;

void TVxLntypLoaderForm::FillRows() {
  ltvLinetypes->clear();
  for (const auto& L : FLineTypes) {
    auto* Item = new QTreeWidgetItem(ltvLinetypes, {ToQ(L->Name()), ToQ(L->Comment())});
    // Each row carries a bare pointer into FLineTypes, so the rows must be rebuilt whenever that
    // list changes.
    Item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(L.get())));
  }
}

// Once the list is cleared the old rows point to entries that are gone, so nothing may read the
// selection until FillRows has run. The name is remembered as given, here a full path, which the
// constructor then uses as it stands.
void TVxLntypLoaderForm::LoadFile(const std::string& FileName) {
  FLineTypes.clear();
  LoadLinFile(nullptr, FileName, &FLineTypes);
  FillRows();
  edtFile->setText(ToQ(FileName));
  LinFileName() = FileName;
}

void TVxLntypLoaderForm::btnFileClick() {
  QFileDialog Dialog(this, QString(), QString(), QStringLiteral("Linetype(*.lin)"));
  Dialog.setObjectName("linfile");
  Dialog.setFileMode(QFileDialog::ExistingFile);
  if (VxExecDialog(Dialog) != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return;
  LoadFile(ToStd(Dialog.selectedFiles().first()));
}

void TVxLntypLoaderForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  const int First = width() / 4;
  ltvLinetypes->setColumnWidth(0, First);
  // A quarter goes to the name and the rest, less 72, to the description: at a width of 434 that
  // is 108 and 254. The lower limit of 20 keeps a very narrow window from giving a negative width.
  ltvLinetypes->setColumnWidth(1, std::max(20, width() - First - 72));
}

// Returns the entries in list order, not in the order they were clicked. The pointers are borrowed
// from the loader and hold only until it loads another file or is destroyed.
std::vector<TVxLineType*> TVxLntypLoaderForm::GetSelectedLineTypes() const {
  std::vector<TVxLineType*> Result;
  for (int I = 0; I < ltvLinetypes->topLevelItemCount(); ++I) {
    QTreeWidgetItem* Item = ltvLinetypes->topLevelItem(I);
    if (Item->isSelected())
      Result.push_back(static_cast<TVxLineType*>(Item->data(0, Qt::UserRole).value<void*>()));
  }
  return Result;
}

// ---------------------------------------------------------------------------
// TVxLineTypesForm

TVxLineTypesForm::TVxLineTypesForm(QWidget* Parent)
    : QDialog(Parent), FModel({/*RemoveMissing=*/true, /*AdoptNewIDs=*/true}) {
  setObjectName("linetype");
  setWindowTitle(QStringLiteral("线形管理"));
  // The two scales belong to the table and not to any line type, so a change to them alone is
  // detected by this comparison of table and copy.
  FModel.Pending = [this] {
    const TVxLineTypes* Table = LineTypes();
    const TVxLineTypes* Copy = WorkingCopy();
    return Table && Copy &&
           (Table->GlobalScale() != Copy->GlobalScale() ||
            Table->CurrentScale() != Copy->CurrentScale());
  };
  QFont F(QStringLiteral("Tahoma"));
  F.setPointSize(8);
  setFont(F);
  resize(594, 362);
  const TVxResStatus Glyphs;

  auto* Main = new QVBoxLayout(this);
  Main->setContentsMargins(0, 0, 0, 0);
  Main->setSpacing(0);
  pnlTop = new QWidget(this);
  pnlTop->setFixedHeight(32);
  auto* Top = new QHBoxLayout(pnlTop);
  Top->setContentsMargins(6, 2, 6, 2);
  btnNew = GlyphButton(pnlTop, "new", Glyphs.Picture("NEW"), QStringLiteral("加载..."));
  btnDelete = GlyphButton(pnlTop, "delete", Glyphs.Picture("DELETED"), QStringLiteral("删除"));
  btnCurrent = GlyphButton(pnlTop, "current", Glyphs.Picture("CURRENT"), QStringLiteral("当前"));
  lblLoaded = new QLabel(QStringLiteral("Loaded"), pnlTop);
  lblLoaded->hide();
  pnlStatus = new QLabel(pnlTop);
  pnlStatus->setObjectName("status");
  pnlStatus->setFrameShape(QFrame::StyledPanel);
  pnlStatus->setFrameShadow(QFrame::Sunken);
  Top->addWidget(btnNew);
  Top->addWidget(btnDelete);
  Top->addWidget(btnCurrent);
  Top->addWidget(lblLoaded);
  Top->addSpacing(8);
  Top->addWidget(pnlStatus, 1);
  Main->addWidget(pnlTop);

  pnlClient = new QWidget(this);
  auto* Client = new QVBoxLayout(pnlClient);
  Client->setContentsMargins(6, 6, 6, 6);
  FGrid = new TVxLntypGrid(pnlClient);
  Client->addWidget(FGrid, 1);
  pnlDetail = new QWidget(pnlClient);
  auto* DetailBox = new QVBoxLayout(pnlDetail);
  DetailBox->setContentsMargins(0, 6, 0, 0);
  gpbDetail = new QGroupBox(QStringLiteral("详细信息"), pnlDetail);
  DetailBox->addWidget(gpbDetail);
  auto* Grid = new QGridLayout(gpbDetail);
  auto Edit = [this](const char* Name, const QString& Text) {
    auto* E = new QLineEdit(Text, gpbDetail);
    E->setObjectName(Name);
    return E;
  };
  lblName = new QLabel(QStringLiteral("名称:"), gpbDetail);
  edtName = Edit("name", QString());
  lblDescription = new QLabel(QStringLiteral("描述:"), gpbDetail);
  edtDesc = Edit("desc", QString());
  lblGlobalScale = new QLabel(QStringLiteral("全局比例因子:"), gpbDetail);
  edtGlobalFactor = Edit("globalscale", QStringLiteral("1.0000"));
  lblCurrentScale = new QLabel(QStringLiteral("当前对象缩放比例:"), gpbDetail);
  edtCurrentFactor = Edit("currentscale", QStringLiteral("1.0000"));
  Grid->addWidget(lblName, 0, 0);
  Grid->addWidget(edtName, 0, 1);
  Grid->addWidget(lblGlobalScale, 0, 2);
  Grid->addWidget(edtGlobalFactor, 0, 3);
  Grid->addWidget(lblDescription, 1, 0);
  Grid->addWidget(edtDesc, 1, 1);
  Grid->addWidget(lblCurrentScale, 1, 2);
  Grid->addWidget(edtCurrentFactor, 1, 3);
  Grid->setColumnStretch(1, 2);
  Grid->setColumnStretch(3, 1);
  Client->addWidget(pnlDetail);
  Main->addWidget(pnlClient, 1);

  pnlBottom = new QWidget(this);
  auto* Bottom = new QHBoxLayout(pnlBottom);
  Bottom->setContentsMargins(6, 0, 6, 8);
  Bottom->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("确定"), pnlBottom);
  btnOK->setObjectName("ok");
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("取消"), pnlBottom);
  btnCancel->setObjectName("cancel");
  btnApply = new QPushButton(QStringLiteral("应用"), pnlBottom);
  btnApply->setObjectName("apply");
  Bottom->addWidget(btnOK);
  Bottom->addWidget(btnCancel);
  Bottom->addWidget(btnApply);
  Main->addWidget(pnlBottom);

  connect(btnNew, &QToolButton::clicked, this, [this] { btnNewClick(); });
  connect(btnDelete, &QToolButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnCurrent, &QToolButton::clicked, this, [this] { btnCurrentClick(); });
  connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // textEdited fires for typing but not for setText, so ShowDetails can fill the fields without
  // its values being written back to the copy. This matters for the scales: 1.23456 is shown as
  // 1.2346, yet the copy keeps the exact number.
  connect(edtName, &QLineEdit::textEdited, this, [this] { edtNameKeyUp(); });
  connect(edtName, &QLineEdit::editingFinished, this, [this] { edtNameExit(); });
  connect(edtDesc, &QLineEdit::textEdited, this, [this] {
    if (TVxLineType* L = SelectedLineType()) {
      L->SetComment(ToStd(edtDesc->text()));
      FGrid->Repaint();
    }
  });
  // Text that is not yet a number, such as an empty field or a lone minus sign, leaves the last
  // value in the copy. The lambda is captured by value below because this local is gone when the
  // signals arrive.
  auto Scale = [this](QLineEdit* E, bool Global) {
    bool Ok = false;
    const double V = E->text().trimmed().toDouble(&Ok);
    if (!Ok || !WorkingCopy()) return;
    if (Global)
      WorkingCopy()->SetGlobalScale(V);
    else
      WorkingCopy()->SetCurrentScale(V);
  };
  connect(edtGlobalFactor, &QLineEdit::textEdited, this,
          [this, Scale] { Scale(edtGlobalFactor, true); });
  connect(edtCurrentFactor, &QLineEdit::textEdited, this,
          [this, Scale] { Scale(edtCurrentFactor, false); });
  FGrid->OnSelectItem = [this](TVxLntypGrid*, TVxLineType*) { ShowDetails(); };
  FGrid->OnDoubleClick = [this](TVxLntypGrid*) {
    // While picking, a double click chooses the line type and closes the form; in manage mode it
    // must not, since OK would also merge.
    if (!FManageMode) btnOK->click();
  };
}

TVxLineTypesForm::~TVxLineTypesForm() {
  // The grid shows the copy: unbind it before the copy goes.
  FGrid->SetLineTypes(nullptr);
  // The handler captures this form, and the grid, being a child widget, outlives the form's own
  // members; clearing it keeps a late selection event from reaching them.
  FGrid->OnSelectItem = nullptr;
}

// Switches between managing the table and picking one entry. Picking hides the editing buttons,
// the status and the details, and drops the first two entries from the grid. Set the mode before
// calling SetLineTypes, because that passes the current mode on to the model's Load.
void TVxLineTypesForm::SetManageMode(bool Value) {
  if (Value == FManageMode) return;
  FManageMode = Value;
  FGrid->SetStatusVisible(Value);
  FGrid->SetByItemsVisible(Value);
  lblLoaded->setVisible(!Value);
  for (QWidget* W :
       {static_cast<QWidget*>(btnNew), static_cast<QWidget*>(btnDelete),
        static_cast<QWidget*>(btnCurrent), static_cast<QWidget*>(pnlStatus), pnlDetail})
    W->setVisible(Value);
  if (Value) {
    pnlTop->setFixedHeight(32);
    btnApply->setText(QStringLiteral("应用"));
    setWindowTitle(QStringLiteral("线形管理"));
    // ShowDetails does nothing while picking, so the fields may be out of date and are filled
    // again here.
    ShowDetails();
  } else {
    pnlTop->setFixedHeight(24);
    btnApply->setText(QStringLiteral("加载..."));
    // Takes off the height of the hidden detail panel: with a form 362 high and a panel hint of
    // 100, 262 remain.
    resize(500, height() - pnlDetail->sizeHint().height());
    setWindowTitle(QStringLiteral("选择线形"));
  }
}

// The grid is released first because Load replaces the copy it points to; it is then bound to the
// new copy before the status and details are read from it.
void TVxLineTypesForm::SetLineTypes(TVxLineTypes* Value) {
  FGrid->SetLineTypes(nullptr);
  FModel.Load(Value, FManageMode);
  FGrid->SetLineTypes(WorkingCopy());
  ShowStatus();
  ShowDetails();
}

TVxLineType* TVxLineTypesForm::SelectedLineType() const { return FGrid->SelectedItem(); }

void TVxLineTypesForm::ShowStatus() {
  TVxLineType* Active = WorkingCopy() ? WorkingCopy()->Active() : nullptr;
  pnlStatus->setText(QStringLiteral(" 当前线形: ") + (Active ? ToQ(Active->Name()) : QString()));
}

void TVxLineTypesForm::ShowDetails() {
  if (!FManageMode) return;
  TVxLineType* L = SelectedLineType();
  if (!L || !WorkingCopy()) return;
  edtName->setText(ToQ(L->Name()));
  edtDesc->setText(ToQ(L->Comment()));
  edtGlobalFactor->setText(QString::number(WorkingCopy()->GlobalScale(), 'f', 4));
  edtCurrentFactor->setText(QString::number(WorkingCopy()->CurrentScale(), 'f', 4));
  // Entries 0 to 2 are ByLayer, ByBlock and the continuous line, whose name and description stay
  // fixed; entry 3 is the first that can be edited. The scale fields stay enabled, as they apply
  // to the whole table.
  const bool Editable = WorkingCopy()->IndexOf(L) > 2;
  for (QWidget* W : {static_cast<QWidget*>(lblName), static_cast<QWidget*>(edtName),
                     static_cast<QWidget*>(lblDescription), static_cast<QWidget*>(edtDesc)})
    W->setEnabled(Editable);
}

// Runs on each edit of the name, so the line type follows the text as it is typed. After the
// empty-name message the old name is back in the field, and the rest of the method simply sets it
// again.
void TVxLineTypesForm::edtNameKeyUp() {
  TVxLineType* L = SelectedLineType();
  if (!L) return;
  if (edtName->text().isEmpty()) {
    VxMessageBox(this, QMessageBox::Warning, QString(),
                 QStringLiteral("线形名称无效.\r\n\r\n线形名称必须至少包含一个字符."));
    edtName->setText(ToQ(L->Name()));
  }
  // Two line types never share a name: while the text names another one,
  // the line type keeps its name.
  const std::string Name = ToStd(edtName->text());
  const int32_t Other = WorkingCopy()->IndexOfName(Name);
  // Typing "DASHED" while another entry has that name stops the renaming at "DASHE", the last text
  // that was free; edtNameExit then shows that name again.
  if (Other >= 0 && WorkingCopy()->GetItem(Other) != L) return;
  L->SetName(Name);
  FGrid->Repaint();
}

void TVxLineTypesForm::edtNameExit() {
  // A name that was not taken is put back when the edit is left.
  if (TVxLineType* L = SelectedLineType())
    if (edtName->isEnabled() && ToStd(edtName->text()) != L->Name())
      edtName->setText(ToQ(L->Name()));
}

void TVxLineTypesForm::btnNewClick() {
  TVxLineTypes* Copy = WorkingCopy();
  if (!Copy) return;
  TVxLntypLoaderForm Loader(this);
  if (VxExecDialog(Loader) != QDialog::Accepted) return;
  // The answer holds for the rest of the loop: Yes to all reloads later duplicates without asking,
  // No to all skips them. Line types not yet in the copy are added in either case.
  enum { Ask, ReloadAll, SkipAll } Mode = Ask;
  for (TVxLineType* Lib : Loader.GetSelectedLineTypes()) {
    const int32_t I = Copy->IndexOfName(Lib->Name());
    if (I < 0) {
      // The library entry dies with the loader at the end of this method, so the copy gets an
      // object of its own. Marking it unreferenced lets btnDeleteClick remove it again.
      auto Fresh = std::make_unique<TVxLineType>();
      Fresh->Assign(Lib);
      Fresh->SetStatus(tsNew | tsUnreferenced);
      Copy->Add(std::move(Fresh));
      continue;
    }
    // The three fixed entries are passed over silently and are never reloaded from a library.
    if (I <= 2) continue;
    bool Reload = Mode == ReloadAll;
    if (Mode == Ask) {
      const auto Answer = VxMessageBox(
          this, QMessageBox::Warning, QString(),
          QStringLiteral("线形 '") + ToQ(Lib->Name()) + QStringLiteral("' 已经加载过. 重新加载吗?"),
          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::NoToAll |
              QMessageBox::YesToAll);
      // Cancel only ends the loop; what was added or reloaded before it stays in the copy.
      if (Answer == QMessageBox::Cancel) break;
      Reload = Answer == QMessageBox::Yes || Answer == QMessageBox::YesToAll;
      if (Answer == QMessageBox::YesToAll) Mode = ReloadAll;
      if (Answer == QMessageBox::NoToAll) Mode = SkipAll;
    }
    if (Reload) {
      // The values come from the library; the row keeps its status.
      TVxLineType* Target = Copy->GetItem(I);
      const uint32_t Status = Target->Status();
      Target->Assign(Lib);
      Target->SetStatus(Status);
    }
  }
  // The selected entry is remembered by pointer before the grid is bound again for its new row
  // count. That is sound because loading adds or overwrites entries but removes none.
  TVxLineType* Selected = SelectedLineType();
  FGrid->SetLineTypes(Copy);
  FGrid->SelectItem(Selected);
  FGrid->Repaint();
}

void TVxLineTypesForm::btnDeleteClick() {
  TVxLineType* L = SelectedLineType();
  if (!L || !WorkingCopy()) return;
  // An entry can go only if it is past the three fixed ones, is not current and is marked
  // unreferenced. Failing one of these shows the same message, which lists all the reasons.
  if (WorkingCopy()->IndexOf(L) < 3 || (L->Status() & tsCurrent) ||
      !(L->Status() & tsUnreferenced)) {
    VxMessageBox(this, QMessageBox::Warning, QString(),
                 QStringLiteral("未删除选择的线型.\r\n\r\n不能删除下列线型:\r\n\tByLayer、ByBlock "
                                "和连续线型\r\n\t当前线型\r\n\t依赖外部参照的线型\r\n\t图层或对"
                                "象参照的线型"));
    return;
  }
  // The copy owned L, so L must not be used after this. The grid is bound again to drop the row,
  // and the document's table keeps its entry until Merge.
  WorkingCopy()->Remove(L);
  FGrid->SetLineTypes(WorkingCopy());
  ShowDetails();
}

void TVxLineTypesForm::btnCurrentClick() {
  TVxLineType* L = SelectedLineType();
  if (!L) return;
  FModel.MakeCurrent(L);
  FGrid->Repaint();
  ShowStatus();
}

void TVxLineTypesForm::Merge() {
  TVxLineTypes* Table = LineTypes();
  TVxLineTypes* Copy = WorkingCopy();
  if (!Table || !Copy) return;
  // The hook carries the two scales over along with the entries. It holds bare pointers to the
  // present table and copy, so it is set anew before each merge, as SetLineTypes may have changed
  // both.
  FModel.AfterItems = [Table, Copy] {
    Table->SetGlobalScale(Copy->GlobalScale());
    Table->SetCurrentScale(Copy->CurrentScale());
  };
  FModel.Merge();
  FGrid->Repaint();
}

// While picking, this button is labelled as the load button and opens the loader instead of
// merging.
void TVxLineTypesForm::btnApplyClick() {
  if (FManageMode)
    Merge();
  else
    btnNewClick();
}

// When picking, nothing is merged here: line types loaded meanwhile stay in the working copy until
// the owner of the form calls Merge.
void TVxLineTypesForm::btnOKClick() {
  if (FManageMode) Merge();
  accept();
}

// The result tells whether the dialog ran, not how it was closed, so Cancel also gives true.
bool ShowLineTypesDialog(TVxLineTypes* LineTypes) {
  if (!LineTypes) return false;
  TVxLineTypesForm Form;
  Form.SetLineTypes(LineTypes);
  VxExecDialog(Form);
  return true;
}

// The cast gives nullptr for an object of another type as well as for a null pointer, and both end
// as false.
bool ShowLineTypesDialogOf(TVxObject* Table) {
  return ShowLineTypesDialog(dynamic_cast<TVxLineTypes*>(Table));
}
