/*
 * Edits a working copy of a document's layers in a grid and merges it back on Apply or OK. The
 * grid draws the cells and flips the on/off columns itself; a new name, colour, line type or line
 * weight goes through callbacks to the form, which checks it or opens another dialog. The grid and
 * its name editor hold plain pointers into the working copy, so the form detaches them before the
 * copy is reloaded or destroyed. The column numbers 0 to 8 are shared by drawing, clicking and the
 * text commands of VxSetAnswer.
 */
#include "VxLayerDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "VxColorDialog.h"
#include "VxColors.h"
#include "VxDialogExec.h"
#include "VxDocument.h"
#include "VxLineTypeDialog.h"
#include "VxLineWeightDialog.h"
#include "VxLineWeights.h"

namespace {

QString ToQ(const std::string& S) {
  return QString::fromUtf8(S.data(), static_cast<int>(S.size()));
}

std::string ToStd(const QString& S) { return S.toUtf8().toStdString(); }

// The position of a name is the Kind that LayerPicture draws and the index into FPictures: "LOCK"
// is 2, the closed padlock. The three must keep the same order.
const char* const LayerPictureNames[8] = {"VISIBLE", "INVISIBLE", "LOCK", "UNLOCK",
                                          "FREEZE",  "UNFREEZE",  "PLOT", "UNPLOT"};

void DrawBulb(QPainter& P, bool Lit) {
  P.setPen(QPen(Lit ? QColor(150, 110, 0) : QColor(90, 90, 110), 1));
  P.setBrush(Lit ? QColor(255, 220, 50) : QColor(170, 175, 190));
  P.drawEllipse(QRectF(3.5, 1.5, 9, 9));
  P.setBrush(QColor(120, 120, 130));
  P.drawRect(QRectF(5.5, 10.5, 5, 3));
  P.drawLine(QPointF(6.5, 14.5), QPointF(9.5, 14.5));
  if (Lit) {
    P.setPen(QPen(QColor(230, 170, 0), 1));
    P.drawLine(QPointF(1, 6), QPointF(2.5, 6));
    P.drawLine(QPointF(13.5, 6), QPointF(15, 6));
  }
}

// Closed, both legs of the shackle reach the body. Open, the shackle is shifted right so that only
// its left leg stands on the body and the other end hangs free.
void DrawPadlock(QPainter& P, bool Locked) {
  const QColor Ink = Locked ? QColor(140, 100, 0) : QColor(90, 90, 110);
  P.setPen(QPen(Ink, 1.4));
  P.setBrush(Qt::NoBrush);
  QPainterPath Shackle;
  if (Locked) {
    Shackle.moveTo(5, 8);
    Shackle.lineTo(5, 5);
    // The arc starts at the left (180 degrees) and sweeps clockwise over the top, ending at x 11
    // where the right leg goes down.
    Shackle.arcTo(QRectF(5, 1.5, 6, 7), 180, -180);
    Shackle.lineTo(11, 8);
  } else {
    Shackle.moveTo(9, 8);
    Shackle.lineTo(9, 5);
    Shackle.arcTo(QRectF(9, 1.5, 6, 7), 180, -180);
  }
  P.drawPath(Shackle);
  P.setPen(QPen(Ink, 1));
  P.setBrush(Locked ? QColor(235, 185, 40) : QColor(210, 210, 220));
  P.drawRect(QRectF(2.5, 7.5, 10, 7));
  P.setBrush(Ink);
  P.drawEllipse(QPointF(7.5, 11), 1, 1);
}

// Frozen draws a snowflake and not frozen a sun.
void DrawFreeze(QPainter& P, bool Frozen) {
  const QPointF C(8, 8);
  if (Frozen) {
    P.setPen(QPen(QColor(40, 110, 220), 1.3, Qt::SolidLine, Qt::RoundCap));
    // Each bar runs through the centre, so three bars at 90, 150 and 210 degrees give six arms.
    // Save and restore keep the rotations from adding up.
    for (int A = 0; A < 3; ++A) {
      P.save();
      P.translate(C);
      P.rotate(60 * A + 90);
      P.drawLine(QPointF(-6.5, 0), QPointF(6.5, 0));
      for (double S : {-1.0, 1.0}) {
        P.drawLine(QPointF(4 * S, 0), QPointF(5.5 * S, 2));
        P.drawLine(QPointF(4 * S, 0), QPointF(5.5 * S, -2));
      }
      P.restore();
    }
  } else {
    P.setPen(QPen(QColor(220, 140, 0), 1.2, Qt::SolidLine, Qt::RoundCap));
    for (int A = 0; A < 8; ++A) {
      P.save();
      P.translate(C);
      P.rotate(45 * A);
      P.drawLine(QPointF(5, 0), QPointF(7, 0));
      P.restore();
    }
    P.setBrush(QColor(255, 200, 40));
    P.drawEllipse(C, 3.5, 3.5);
  }
}

void DrawPrinter(QPainter& P, bool Plots) {
  const QColor Ink(70, 80, 100);
  P.setPen(QPen(Ink, 1));
  P.setBrush(Qt::white);
  P.drawRect(QRectF(4.5, 1.5, 7, 5));
  P.setBrush(QColor(190, 195, 210));
  P.drawRect(QRectF(1.5, 6.5, 13, 6));
  P.setBrush(Qt::white);
  P.drawRect(QRectF(4.5, 10.5, 7, 4));
  P.setPen(QPen(QColor(20, 150, 40), 1));
  P.drawPoint(QPointF(12.5, 8.5));
  // A layer that does not plot gets the same printer with a red stroke across it, drawn last so
  // that it lies on top.
  if (!Plots) {
    P.setPen(QPen(QColor(210, 30, 30), 2, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(2, 14), QPointF(14, 2));
  }
}

QPixmap LayerPicture(int Kind) {
  QPixmap Pix(16, 16);
  Pix.fill(Qt::transparent);
  QPainter P(&Pix);
  P.setRenderHint(QPainter::Antialiasing, true);
  switch (Kind) {
    case 0: DrawBulb(P, true); break;
    case 1: DrawBulb(P, false); break;
    case 2: DrawPadlock(P, true); break;
    case 3: DrawPadlock(P, false); break;
    case 4: DrawFreeze(P, true); break;
    case 5: DrawFreeze(P, false); break;
    case 6: DrawPrinter(P, true); break;
    default: DrawPrinter(P, false); break;
  }
  return Pix;
}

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

// The glyph of the new-layer button: a stack of sheets with a plus.
QPixmap NewLayerGlyph() {
  QPixmap Pix(16, 16);
  Pix.fill(Qt::transparent);
  QPainter P(&Pix);
  P.setRenderHint(QPainter::Antialiasing, true);
  P.setPen(QPen(QColor(32, 48, 72), 1));
  P.setBrush(QColor(250, 250, 240));
  // The lowest sheet is drawn first, so each higher one covers part of the one below.
  for (double Y : {8.5, 5.5, 2.5}) {
    QPolygonF Sheet(
        {QPointF(1.5, Y + 2), QPointF(7.5, Y - 1), QPointF(13.5, Y + 2), QPointF(7.5, Y + 5)});
    P.drawPolygon(Sheet);
  }
  P.setPen(QPen(QColor(20, 150, 40), 2));
  P.drawLine(QPointF(12.5, 9), QPointF(12.5, 15));
  P.drawLine(QPointF(9.5, 12), QPointF(15.5, 12));
  return Pix;
}

}  // namespace

// ---------------------------------------------------------------------------
// TVxResLayers

TVxResLayers::TVxResLayers() {
  // The pictures are drawn once here and reused for every cell. QPixmap needs a running GUI
  // application, so no object of this type may be created before it.
  for (int I = 0; I < 8; ++I) FPictures[I] = LayerPicture(I);
}

// The comparison is case-sensitive, and an unknown name gives a null pixmap.
QPixmap TVxResLayers::Picture(const char* Name) const {
  for (int I = 0; I < 8; ++I)
    if (qstrcmp(Name, LayerPictureNames[I]) == 0) return FPictures[I];
  return QPixmap();
}

// ---------------------------------------------------------------------------
// TVxLayerNameEdit

TVxLayerNameEdit::TVxLayerNameEdit(TVxLayerGrid* Grid) : QLineEdit(Grid->viewport()), FGrid(Grid) {
  // As a child of the viewport, the editor is placed in the viewport's coordinates, over the cell
  // it edits.
  setObjectName("layername");
  setFrame(false);
  hide();
}

// A name of blanks alone counts as empty. After the warning the text goes back to the layer's
// present name, so the Finish that follows passes on a name that changes nothing.
void TVxLayerNameEdit::CheckEmpty() {
  if (!text().trimmed().isEmpty()) return;
  VxMessageBox(QApplication::activeWindow(), QMessageBox::Warning, QString(),
               QStringLiteral("图层名称无效.\r\n\r\n图层名称必须至少包含一个字符."));
  setText(FLayer ? ToQ(FLayer->Name()) : QString());
}

void TVxLayerNameEdit::Finish() {
  // Hiding comes first because it takes the focus away. The focusOutEvent this causes must find
  // the editor invisible, or the name would be handed over twice.
  hide();
  if (FGrid->OnLayerRename) FGrid->OnLayerRename(FGrid, FLayer, ToStd(text()));
  FGrid->Repaint();
}

void TVxLayerNameEdit::Commit() {
  if (!isVisible()) return;
  // Enter takes no empty name either.
  CheckEmpty();
  Finish();
}

void TVxLayerNameEdit::keyPressEvent(QKeyEvent* Event) {
  // Enter is consumed here. Passed on, it would reach the dialog and press its default button, OK,
  // while the user only meant to finish the name.
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
    Commit();
    FGrid->setFocus();
    return;
  }
  QLineEdit::keyPressEvent(Event);
}

void TVxLayerNameEdit::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  // A hidden editor has given its name already.
  if (!isVisible()) return;
  CheckEmpty();
  Finish();
}

// ---------------------------------------------------------------------------
// TVxLayerGrid

std::function<int64_t()>& TVxLayerGrid::TickSource() {
  // The reference returned lets a caller replace the clock that times the clicks on a name.
  static std::function<int64_t()> Source = [] {
    static QElapsedTimer Timer;
    if (!Timer.isValid()) Timer.start();
    // The offset keeps readings far from zero: measured against a tick of 0, the gap is at least
    // 100000 and lies outside the window below 5000 that CellClick accepts.
    return static_cast<int64_t>(Timer.elapsed()) + 100000;
  };
  return Source;
}

TVxLayerGrid::TVxLayerGrid(QWidget* Parent) : TVxDrawGrid(Parent) {
  setObjectName("layers");
  SetColWidths({40, 100, 40, 50, 50, 90, 100, 110, 40});
  resize(560, 260);
  FNameEdit = new TVxLayerNameEdit(this);
}

// The editor is hidden and loses its layer before the table changes, since that layer may not
// outlive the switch. A name still being typed is dropped, because a hidden editor passes nothing
// on.
void TVxLayerGrid::SetLayers(TVxLayers* Value) {
  FNameEdit->hide();
  FNameEdit->SetLayer(nullptr);
  FLayers = Value;
  // One row more than there are layers, for the captions: three layers give four rows, and no
  // table leaves the captions alone.
  SetRowCount(FLayers ? FLayers->Count() + 1 : 1);
  Repaint();
}

// Row 0 holds the captions, so row 1 is item 0. Null stands for the caption row or a grid without
// layers, and callers test for it.
TVxLayer* TVxLayerGrid::LayerAt(int Row) const {
  return FLayers && Row >= 1 ? FLayers->GetItem(Row - 1) : nullptr;
}

TVxLayer* TVxLayerGrid::SelectedItem() const { return LayerAt(Row()); }

void TVxLayerGrid::DrawCell(QPainter& P, int Col, int Row, const QRect& Rect, bool) {
  if (Row == 0) {
    // Listed by column number, which is not the order in which the switch below handles the
    // columns.
    const QString Captions[9] = {FTitle.Status,   FTitle.Name,       FTitle.Visible,
                                 FTitle.Freeze,   FTitle.Lock,       FTitle.Color,
                                 FTitle.Linetype, FTitle.Lineweight, FTitle.Plot};
    P.drawText(Rect.adjusted(Col == 0 ? 5 : 10, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               Captions[Col]);
    return;
  }
  TVxLayer* L = LayerAt(Row);
  if (!L) return;
  auto Icon = [&](const char* Name) {
    P.drawPixmap(Rect.left() + Rect.width() / 2 - 6, Rect.top() + 2, FRes.Picture(Name));
  };
  switch (Col) {
    case 0: FStatus.Draw(P, Rect, L->Status()); break;
    case 1:
      P.drawText(Rect.adjusted(5, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, ToQ(L->Name()));
      break;
    case 2: Icon(L->Visible() ? "VISIBLE" : "INVISIBLE"); break;
    case 3: Icon(L->Freeze() ? "FREEZE" : "UNFREEZE"); break;
    case 4: Icon(L->Lock() ? "LOCK" : "UNLOCK"); break;
    case 8: Icon(L->Plot() ? "PLOT" : "UNPLOT"); break;
    case 5: {
      // The swatch needs a black outline, so the pen's colour is kept and put back for the text.
      const QColor Text = P.pen().color();
      // The swatch's size follows the row height: a cell 20 high gets one 16 wide and 15 high,
      // starting 2 pixels in.
      const QRect Swatch(QPoint(Rect.left() + 2, Rect.top() + 3),
                         QPoint(Rect.left() + Rect.height() - 3, Rect.bottom() - 2));
      P.setPen(Qt::black);
      P.setBrush(L->Color() ? ToQColor(L->Color()->RGBValue()) : QColor(Qt::white));
      P.drawRect(Swatch);
      P.setBrush(Qt::NoBrush);
      P.setPen(Text);
      const int X = std::max(Rect.left(), Swatch.right() + 5);
      // A layer's own colour is always of kind ByLayer: its name without
      // the kind says which colour it is.
      P.drawText(QRect(X, Rect.top(), Rect.right() - X, Rect.height()),
                 Qt::AlignLeft | Qt::AlignVCenter,
                 L->Color() ? ToQ(L->Color()->Name_()) : QString());
      break;
    }
    case 6:
      P.drawText(Rect.adjusted(5, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                 L->LineType() ? ToQ(L->LineType()->Name()) : QString());
      break;
    case 7: {
      const QColor Text = P.pen().color();
      // The last 50 pixels are kept for the weight's text. In a cell 110 wide the sample covers 2
      // to 57 and the text starts at 63; in a cell of 50 or less there is no sample and the text
      // starts at 5.
      QRect Sample(Rect.left(), Rect.top(), std::max(0, Rect.width() - 50), Rect.height());
      int Right = Sample.left();
      if (Sample.width() > 0) {
        Sample.adjust(2, 2, -2, -2);
        const int W = LineWeightToPixels(L->LineWeight(), 1);
        QPen Pen(Qt::black, W, Qt::SolidLine, Qt::SquareCap);
        P.setPen(Pen);
        const int Y = Sample.center().y();
        // A square cap adds half the pen's width at both ends, so the line is shortened by as
        // much. With W of 4 it runs from 4 to 56 in a cell 110 wide and still fills the sample.
        P.drawLine(Sample.left() + W / 2, Y, Sample.right() + 1 - W / 2, Y);
        Right = Sample.right() + 1;
      }
      P.setPen(Text);
      const int X = std::max(Rect.left(), Right + 5);
      P.drawText(QRect(X, Rect.top(), Rect.right() - X, Rect.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, ToQ(LineWeightToStr(L->LineWeight())));
      break;
    }
    default: break;
  }
}

void TVxLayerGrid::OpenNameEdit(int Row) {
  TVxLayer* L = LayerAt(Row);
  if (!L) return;
  const QRect Cell = CellRect(1, Row);
  FNameEdit->setGeometry(Cell.left(), Cell.top(), ColWidth(1), DefaultRowHeight());
  FNameEdit->setText(ToQ(L->Name()));
  // The editor keeps the layer itself and not its row, so the name reaches the right layer even if
  // the selected row has changed by then.
  FNameEdit->SetLayer(L);
  FNameEdit->show();
  // Only a visible widget can take the focus at once, so this follows show.
  FNameEdit->setFocus();
  FNameEdit->selectAll();
}

// Serves mouse clicks and VxSetAnswer alike. Columns 2, 3, 4 and 8 flip their flag on the working
// copy at once; 5, 6 and 7 only notify the form and do nothing when no handler is set.
void TVxLayerGrid::CellClick(int Col, int Row) {
  TVxLayer* L = LayerAt(Row);
  if (!L) return;
  switch (Col) {
    case 1: {
      // After a click on a name at 1000, a second at 1700 opens the editor. One at 1300 is too
      // quick and more likely a double click; one at 6000 is too late, as both limits are
      // exclusive.
      const int64_t Now = TickSource()();
      const int64_t Since = Now - FLastNameTick;
      // A second, slow click on the same name opens the editor; layer "0"
      // is never renamed in place.
      if (FLastCol == Col && FLastRow == Row && Row != 1 && Since > 500 && Since < 5000)
        OpenNameEdit(Row);
      FLastNameTick = Now;
      break;
    }
    case 2: L->SetVisible(!L->Visible()); break;
    case 3: L->SetFreeze(!L->Freeze()); break;
    case 4: L->SetLock(!L->Lock()); break;
    case 8: L->SetPlot(!L->Plot()); break;
    case 5:
      if (OnSelectColor) OnSelectColor(this, L);
      break;
    case 6:
      if (OnSelectLineType) OnSelectLineType(this, L);
      break;
    case 7:
      if (OnSelectLineWeight) OnSelectLineWeight(this, L);
      break;
    default: break;
  }
  // Stored after the switch, which still needs the previous cell. A click in another column thus
  // breaks a pair of name clicks.
  FLastCol = Col;
  FLastRow = Row;
}

void TVxLayerGrid::CellMouseDown(Qt::MouseButton Button, int Col, int Row, const QPoint&) {
  // The caption row and a grid without layers take no clicks.
  if (!FLayers || !LayerAt(Row)) return;
  if (Button == Qt::LeftButton) CellClick(Col, Row);
  Repaint();
}

// Drives the grid by text. "Walls" selects the layer, "Walls=Doors" renames it and "Walls/lock"
// clicks its lock column. The text returned says why a request was refused; an empty one reports
// no objection.
QString TVxLayerGrid::VxSetAnswer(const QString& Value) {
  if (!FLayers) return QStringLiteral("no layers");
  QString Name = Value, Column, NewName;
  bool Rename = false;
  // The equals sign is looked for first, so a new name may contain a slash. Otherwise the last
  // slash divides, and "A/B/lock" means column lock of layer "A/B".
  if (const int Eq = Value.indexOf('='); Eq > 0) {
    Name = Value.left(Eq);
    NewName = Value.mid(Eq + 1);
    Rename = true;
  } else if (const int Slash = Value.lastIndexOf('/'); Slash > 0) {
    Name = Value.left(Slash);
    Column = Value.mid(Slash + 1).trimmed().toLower();
  }
  int Row = -1;
  // A layer's name goes before a row number: "2" is the layer of that name if there is one, and
  // otherwise row 2.
  if (const int32_t I = FLayers->IndexOfName(ToStd(Name)); I >= 0) Row = I + 1;
  if (Row < 0) {
    bool Ok = false;
    Row = Name.trimmed().toInt(&Ok);
    // Row 0 is refused here too, because LayerAt gives null for the captions.
    if (!Ok || !LayerAt(Row)) return QStringLiteral("no layer \"%1\"").arg(Name);
  }
  SetRow(Row);
  if (Rename) {
    if (Row == 1) return QStringLiteral("layer \"0\" is not renamed in place");
    // Going through the editor subjects the new name to the same checks as a typed one.
    OpenNameEdit(Row);
    FNameEdit->setText(NewName);
    FNameEdit->Commit();
    return QString();
  }
  if (Column.isEmpty()) return QString();
  // A column answers to its caption or to a fixed English word. The index found is passed to
  // CellClick, so the rows must stay in column order.
  const QString Keys[9][2] = {{FTitle.Status, "status"},     {FTitle.Name, "name"},
                              {FTitle.Visible, "visible"},   {FTitle.Freeze, "freeze"},
                              {FTitle.Lock, "lock"},         {FTitle.Color, "color"},
                              {FTitle.Linetype, "linetype"}, {FTitle.Lineweight, "lineweight"},
                              {FTitle.Plot, "plot"}};
  for (int C = 0; C < 9; ++C)
    if (Column == Keys[C][0] || Column == Keys[C][1]) {
      CellClick(C, Row);
      Repaint();
      return QString();
    }
  return QStringLiteral("no column \"%1\"").arg(Column);
}

// ---------------------------------------------------------------------------
// TVxLayersForm

TVxLayersForm::TVxLayersForm(QWidget* Parent)
    : QDialog(Parent),
      FModel({/*RemoveMissing=*/false, /*AdoptNewIDs=*/true}),
      FLineTypes(std::make_unique<TVxLineTypesForm>()) {
  setObjectName("layer");
  setWindowTitle(QStringLiteral("图层管理"));
  QFont F(QStringLiteral("Tahoma"));
  F.setPointSize(8);
  setFont(F);
  resize(664, 362);
  FLineTypes->SetManageMode(false);
  const TVxResStatus Glyphs;

  auto* Main = new QVBoxLayout(this);
  Main->setContentsMargins(0, 0, 0, 0);
  Main->setSpacing(0);
  pnlTop = new QWidget(this);
  pnlTop->setFixedHeight(32);
  auto* Top = new QHBoxLayout(pnlTop);
  Top->setContentsMargins(6, 2, 6, 2);
  btnNew = GlyphButton(pnlTop, "new", NewLayerGlyph(), QStringLiteral("新建图层"));
  btnDelete = GlyphButton(pnlTop, "delete", Glyphs.Picture("DELETED"), QStringLiteral("删除图层"));
  btnCurrent =
      GlyphButton(pnlTop, "current", Glyphs.Picture("CURRENT"), QStringLiteral("置为当前"));
  pnlStatus = new QLabel(pnlTop);
  pnlStatus->setObjectName("status");
  pnlStatus->setFrameShape(QFrame::StyledPanel);
  pnlStatus->setFrameShadow(QFrame::Sunken);
  Top->addWidget(btnNew);
  Top->addWidget(btnDelete);
  Top->addWidget(btnCurrent);
  Top->addSpacing(8);
  Top->addWidget(pnlStatus, 1);
  Main->addWidget(pnlTop);

  auto* Client = new QVBoxLayout;
  Client->setContentsMargins(6, 6, 6, 6);
  FGrid = new TVxLayerGrid(this);
  Client->addWidget(FGrid);
  Main->addLayout(Client, 1);

  auto* Bottom = new QHBoxLayout;
  Bottom->setContentsMargins(6, 0, 6, 8);
  Bottom->addStretch(1);
  btnApply = new QPushButton(QStringLiteral("应用"), this);
  btnApply->setObjectName("apply");
  btnOK = new QPushButton(QStringLiteral("确定"), this);
  btnOK->setObjectName("ok");
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName("cancel");
  Bottom->addWidget(btnApply);
  Bottom->addWidget(btnOK);
  Bottom->addWidget(btnCancel);
  Main->addLayout(Bottom);

  connect(btnNew, &QToolButton::clicked, this, [this] { btnNewClick(); });
  connect(btnDelete, &QToolButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnCurrent, &QToolButton::clicked, this, [this] { btnCurrentClick(); });
  connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  // Cancel never merges, so edits made since the last Apply are lost with the working copy.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // These edits need the whole table or another dialog, so the grid leaves them to the form.
  FGrid->OnLayerRename = [this](TVxLayerGrid*, TVxLayer* L, const std::string& N) {
    OnLayerRename(L, N);
  };
  FGrid->OnSelectColor = [this](TVxLayerGrid*, TVxLayer* L) { OnSelectColor(L); };
  FGrid->OnSelectLineType = [this](TVxLayerGrid*, TVxLayer* L) { OnSelectLineType(L); };
  FGrid->OnSelectLineWeight = [this](TVxLayerGrid*, TVxLayer* L) { OnSelectLineWeight(L); };
}

TVxLayersForm::~TVxLayersForm() {
  // The grid is a child widget and is destroyed after this class's members. Without these two
  // steps a late loss of focus could rename a layer through a form whose model is already gone.
  FGrid->OnLayerRename = nullptr;
  FGrid->SetLayers(nullptr);
}

void TVxLayersForm::SetLayers(TVxLayers* Value) {
  // The grid lets go of the old working copy before the model loads another table.
  FGrid->SetLayers(nullptr);
  FModel.Load(Value);
  // Without a document the line type dialog keeps the list it has.
  if (TVxDocument* Doc = Value ? Value->GetDocument() : nullptr)
    FLineTypes->SetLineTypes(Doc->LineTypes());
  FGrid->SetLayers(WorkingCopy());
  ShowStatus();
}

void TVxLayersForm::ShowStatus() {
  TVxLayer* Active = WorkingCopy() ? WorkingCopy()->Active() : nullptr;
  pnlStatus->setText(QStringLiteral(" 当前图层: ") + (Active ? ToQ(Active->Name()) : QString()));
}

void TVxLayersForm::OnLayerRename(TVxLayer* Layer, const std::string& NewName) {
  TVxLayers* Copy = WorkingCopy();
  // The layer must still belong to the working copy. A refused name changes nothing, and the
  // grid's repaint shows the old one again.
  if (!Copy || !Layer || Copy->IndexOf(Layer) < 0) return;
  // Another layer's name (trimmed, any letter case) is not taken.
  if (NewName == Layer->Name() || Copy->IndexOfName(NewName) >= 0) return;
  Layer->SetName(NewName);
}

void TVxLayersForm::OnSelectColor(TVxLayer* Layer) {
  TVxColor* C = Layer ? Layer->Color() : nullptr;
  if (!C) return;
  TVxColorsForm Form(this);
  // The dialog opens on the page that matches the present colour, with that colour preset.
  if (C->ColorType() == ctIndexColor) {
    Form.SetIndexPage(true);
    Form.SetColorValue(C->IndexColor());
  } else {
    Form.SetIndexPage(false);
    Form.SetColorValue(static_cast<int32_t>(C->TrueColor()));
  }
  Form.SetByButtonsEnabled(false);
  if (VxExecDialog(Form) != QDialog::Accepted) return;
  // The same number is a palette index or a true colour, depending on the page in use. An index
  // outside 1 to 255 leaves the colour alone; without the test the cast would turn 256 into 0.
  const int32_t V = Form.GetColorValue();
  if (!Form.IsIndexColor())
    C->SetTrueColor(static_cast<TColor>(V));
  else if (V >= 1 && V <= 255)
    C->SetIndexColor(static_cast<uint8_t>(V));
  FGrid->Repaint();
}

void TVxLayersForm::OnSelectLineType(TVxLayer* Layer) {
  if (!Layer || !Layer->LineType()) return;
  // This dialog lives as long as the form, so line types loaded in it stay available for other
  // layers until Merge passes them on.
  if (VxExecDialog(*FLineTypes) != QDialog::Accepted) return;
  // The layer's setter copies the values and keeps its own kind.
  if (TVxLineType* Picked = FLineTypes->SelectedLineType()) Layer->SetLineType(Picked);
  FGrid->Repaint();
}

void TVxLayersForm::OnSelectLineWeight(TVxLayer* Layer) {
  if (!Layer) return;
  // The "Default" entry shows the drawing's default weight.
  TVxDocument* Doc = Layers() ? Layers()->GetDocument() : nullptr;
  // 25 stands in when there is no document or it has no line weight table.
  const int32_t Default = Doc && Doc->LineWeights() ? Doc->LineWeights()->Default() : 25;
  int32_t Weight = Layer->LineWeight();
  if (!PickLineWeight(Weight, Default, this)) return;
  Layer->SetLineWeight(static_cast<int16_t>(Weight));
  FGrid->Repaint();
}

void TVxLayersForm::btnNewClick() {
  TVxLayers* Copy = WorkingCopy();
  if (!Copy) return;
  std::string Name;
  // Takes the lowest free number: with 图层1 and 图层3 present the new layer becomes 图层2.
  for (int N = 1;; ++N) {
    Name = "图层" + std::to_string(N);
    if (Copy->IndexOfName(Name) < 0) break;
  }
  auto Layer = std::make_unique<TVxLayer>();
  Layer->SetName(Name);
  // tsUnreferenced is what btnDeleteClick asks for, so a layer just added can be deleted again.
  Layer->SetStatus(tsNew | tsUnreferenced);
  Copy->Add(std::move(Layer));
  // Setting the same table again makes the grid count its rows anew.
  FGrid->SetLayers(Copy);
}

void TVxLayersForm::btnDeleteClick() {
  TVxLayer* L = FGrid->SelectedItem();
  // Layer "0", the current layer and layers without the tsUnreferenced flag cannot be deleted.
  // Having no selection leads to the same warning.
  if (L && L->Name() != "0" && !(L->Status() & tsCurrent) && (L->Status() & tsUnreferenced)) {
    // Only a mark is flipped, so a second press takes the deletion back. The marked layers go when
    // Merge calls DropDeleted.
    L->SetStatus(L->Status() ^ tsDeleted);
    FGrid->Repaint();
    return;
  }
  VxMessageBox(this, QMessageBox::Warning, QString(),
               QStringLiteral("未删除选择的图层.\r\n\r\n不能删除下列图层:\r\n\t图层0 和 "
                              "定义点\r\n\t当前图层\r\n\t依赖外部参照的图层\r\n\t包含对象的图层"));
}

void TVxLayersForm::btnCurrentClick() {
  TVxLayer* L = FGrid->SelectedItem();
  if (!L) return;
  // A layer marked for deletion is refused as well, since the next merge would drop it.
  if (L->Freeze() || (L->Status() & tsDeleted)) {
    VxMessageBox(this, QMessageBox::Warning, QString(),
                 QStringLiteral("选择的图层不能置为当前.\r\n\r\n不能将下列图层置为当前:\r\n\t依赖"
                                "外部参照的图层\r\n\t已冻结的图层\r\n\t已删除的图层"));
    return;
  }
  FModel.MakeCurrent(L);
  FGrid->Repaint();
  ShowStatus();
}

// Shared by Apply and OK. Both hooks are set before FModel.Merge runs, and layers marked as
// deleted are dropped only after it. The grid is then set again so that its rows match the layers
// left.
void TVxLayersForm::Merge() {
  if (!Layers() || !WorkingCopy()) return;
  // Line types loaded while picking reach the document before the layers
  // that use them.
  FModel.BeforeItems = [this] { FLineTypes->Merge(); };
  // Reports line types loaded in the dialog as pending work of their own, apart from edits to the
  // layers.
  FModel.Pending = [this] { return FLineTypes->HasChanges(); };
  FModel.Merge();
  FModel.DropDeleted();
  FGrid->SetLayers(WorkingCopy());
  ShowStatus();
}

// The dialog stays open and goes on editing the working copy after the merge.
void TVxLayersForm::btnApplyClick() { Merge(); }

void TVxLayersForm::btnOKClick() {
  Merge();
  accept();
}

// True means that the dialog was shown, not that it was closed with OK: Apply may have written
// changes even when Cancel followed. Only a null table gives false.
bool ShowLayersDialog(TVxLayers* Layers) {
  if (!Layers) return false;
  TVxLayersForm Form;
  Form.SetLayers(Layers);
  VxExecDialog(Form);
  return true;
}

bool ShowLayersDialogOf(TVxObject* Table) {
  // An object that is not a layer table casts to null, so nothing is shown and the result is
  // false.
  return ShowLayersDialog(dynamic_cast<TVxLayers*>(Table));
}
