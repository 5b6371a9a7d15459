/*
 * Lays out a geometric tolerance frame from one contents string. A parser splits the string into
 * up to four lines (two tolerance rows, a height line and a datum identifier) and fills a
 * TVxGeoTolData; a matching writer turns such data back into a string. The entity's real state is
 * the string, a position, a rotation and a text height, from which BuildFrame makes owned child
 * texts and lines. Drawing, picking and bounds go through these children, so a changed field shows
 * once DoUpdate has rebuilt them, while SetPosition just shifts them. Copying and saving leave the
 * children out, and loading rebuilds them.
 */
#include "VxTolerance.h"

#include <cmath>

#include "VxDocument.h"
#include "VxEntityFit.h"
#include "VxLine.h"
#include "VxText.h"
#include "geometry/VxGeo2D.h"
#include "tables/VxTextStyle.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"
#include "util/VxStreams.h"
#include "util/VxXml.h"

namespace {

// Setters treat a difference within this tolerance as no change and return without a modification.
constexpr double TolEps = 1e-8;
const char* const LineBreak = "^J";
// SplitCells steps over this mark by a literal 3, so its length and that number must change
// together.
const char* const CellBreak = "%%v";

// Strips control characters and blanks from both ends. The cast to unsigned char matters: where
// char is signed, bytes from 0x80 up would be negative and be cut off as blanks.
std::string TrimText(const std::string& S) {
  size_t B = 0, E = S.size();
  while (B < E && static_cast<unsigned char>(S[B]) <= ' ') ++B;
  while (E > B && static_cast<unsigned char>(S[E - 1]) <= ' ') --E;
  return S.substr(B, E - B);
}

// Removes every "\F...;" font switch; a switch without its ";" stays.
std::string RemoveFontSwitches(const std::string& S) {
  std::string Out;
  size_t I = 0;
  while (I < S.size()) {
    if (S[I] == '\\' && I + 1 < S.size() && S[I + 1] == 'F') {
      const size_t End = S.find(';', I + 2);
      if (End != std::string::npos) {
        // Dropping the switch turns "{\Fgdt;j}" into "{j}", the short group that the cell parsers
        // look for.
        I = End + 1;
        continue;
      }
    }
    Out += S[I++];
  }
  return Out;
}

// Returns one cell more than there are separators, so an empty string gives one empty cell and
// "a%%v%%vb" gives "a", "" and "b". Empty cells must stay, because a cell's index decides which
// field it fills.
std::vector<std::string> SplitCells(const std::string& S) {
  std::vector<std::string> Cells;
  size_t Start = 0;
  for (;;) {
    const size_t At = S.find(CellBreak, Start);
    if (At == std::string::npos) {
      Cells.push_back(S.substr(Start));
      return Cells;
    }
    Cells.push_back(S.substr(Start, At - Start));
    Start = At + 3;
  }
}

// The first brace group "{...}" at or after From holding at least one
// character: its first character and its span; False when there is none.
bool FindGroup(const std::string& S, size_t From, size_t& Open, size_t& Close, char& First) {
  size_t At = From;
  while ((Open = S.find('{', At)) != std::string::npos) {
    Close = S.find('}', Open + 1);
    if (Close == std::string::npos) return false;
    if (Close > Open + 1) {
      First = S[Open + 1];
      return true;
    }
    // An empty "{}" is stepped over: in "{}{m}" the search goes on at index 2 and finds m.
    At = Close + 1;
  }
  return false;
}

// Accepts the symbol with or without braces: "{j}" is cut to "j}" and then to "j". A blank cell is
// valid and means no symbol; any other first character must pass IsGdtSymbolChar.
bool ParseSymbolCell(const std::string& Cell, char& Sym) {
  std::string S = TrimText(Cell);
  if (const size_t Open = S.find('{'); Open != std::string::npos) S.erase(0, Open + 1);
  if (const size_t Close = S.find('}'); Close != std::string::npos) S.erase(Close);
  if (S.empty()) {
    Sym = 0;
    return true;
  }
  if (!IsGdtSymbolChar(S[0])) return false;
  Sym = S[0];
  return true;
}

// Splits a tolerance cell into a leading diameter group, the value and a material group.
// "{n}0.1{m}" first gives Dia n and leaves "0.1{m}", then gives Met m and leaves the value "0.1".
// A blank cell succeeds without touching the outputs, so the caller must have cleared them.
bool ParseTolCell(const std::string& Cell, char& Dia, std::string& Value, char& Met) {
  std::string S = TrimText(Cell);
  if (S.empty()) return true;
  size_t Open = 0, Close = 0;
  char C = 0;
  // FindGroup may skip a leading "{}" and return a later group; the test for Open == 0 keeps that
  // one from being taken as the leading group.
  if (S[0] == '{' && FindGroup(S, 0, Open, Close, C) && Open == 0) {
    if (C != 'n') return false;
    Dia = C;
    S.erase(Open, Close - Open + 1);
  }
  if (FindGroup(S, 0, Open, Close, C)) {
    if (!IsGdtMaterialChar(C)) return false;
    Met = C;
    S.erase(Open, Close - Open + 1);
  }
  Value = S;
  return true;
}

// Takes the first group out as the material character and keeps the rest as the datum, so "A{m}"
// gives A and m. As in ParseTolCell, a blank cell leaves the outputs alone.
bool ParseDatumCell(const std::string& Cell, std::string& Datum, char& Met) {
  std::string S = TrimText(Cell);
  if (S.empty()) return true;
  size_t Open = 0, Close = 0;
  char C = 0;
  if (FindGroup(S, 0, Open, Close, C)) {
    if (!IsGdtMaterialChar(C)) return false;
    Met = C;
    S.erase(Open, Close - Open + 1);
  }
  Datum = S;
  return true;
}

// The pieces of one frame cell: text and whether it is a GDT character.
struct TPiece {
  // A cell is cut into pieces because a text entity has a single style: symbols and plain
  // characters in one cell become separate texts set side by side.
  std::string Text;
  bool Gdt = false;
};
using TCell = std::vector<TPiece>;

// A zero character adds no piece, so a cell without data stays empty and BuildFrame can skip it.
void AddGdt(TCell& Cell, char C) {
  if (C) Cell.push_back(TPiece{std::string(1, C), true});
}
void AddPlain(TCell& Cell, const std::string& S) {
  if (!S.empty()) Cell.push_back(TPiece{S, false});
}

// Writes all six cells even when some are empty, since the parser goes by position. Symbol j,
// first tolerance 0.1 and first datum A give "{\Fgdt;j}%%v0.1%%v%%vA%%v%%v".
std::string RowText(const TVxGeoTolData& D, int32_t Row) {
  const bool R1 = Row == 1;
  std::string S = GdtCharToStr(R1 ? D.Sym1 : D.Sym2);
  for (const TVxTolData* T : {&D.Tol1, &D.Tol2}) {
    S += CellBreak;
    S += GdtCharToStr(R1 ? T->Dia1 : T->Dia2);
    S += R1 ? T->Value1 : T->Value2;
    S += GdtCharToStr(R1 ? T->Met1 : T->Met2);
  }
  for (const TVxDatumData* T : {&D.Dat1, &D.Dat2, &D.Dat3}) {
    S += CellBreak;
    S += R1 ? T->Datum1 : T->Datum2;
    S += GdtCharToStr(R1 ? T->Met1 : T->Met2);
  }
  return S;
}

}  // namespace

// ---------------------------------------------------------------------------
// The contents string

std::string GdtCharToStr(char C) {
  if (!C) return std::string();
  return std::string("{\\Fgdt;") + C + "}";
}

// The letters n and p are left out on purpose of this test's callers: n is accepted by
// ParseTolCell as the diameter character and p by the height line.
bool IsGdtSymbolChar(char C) { return (C >= 'a' && C <= 'k') || C == 'r' || C == 't' || C == 'u'; }

bool IsGdtMaterialChar(char C) { return C == 'l' || C == 'm' || C == 's'; }

void ClearGeoTolData(TVxGeoTolData& Data) { Data = TVxGeoTolData(); }

// Row 1 selects the fields ending in 1, and any other number those ending in 2. The symbol counts
// as tolerance data, so a row with nothing but a symbol is not empty.
bool IsTolDataEmpty(const TVxGeoTolData& D, int32_t Row) {
  const bool R1 = Row == 1;
  if ((R1 ? D.Sym1 : D.Sym2) != 0) return false;
  for (const TVxTolData* T : {&D.Tol1, &D.Tol2}) {
    if (R1 ? (T->Dia1 || !T->Value1.empty() || T->Met1)
           : (T->Dia2 || !T->Value2.empty() || T->Met2))
      return false;
  }
  return true;
}

bool IsDatumDataEmpty(const TVxGeoTolData& D, int32_t Row) {
  const bool R1 = Row == 1;
  for (const TVxDatumData* T : {&D.Dat1, &D.Dat2, &D.Dat3}) {
    if (R1 ? (!T->Datum1.empty() || T->Met1) : (!T->Datum2.empty() || T->Met2)) return false;
  }
  return true;
}

namespace {
bool RowEmpty(const TVxGeoTolData& D, int32_t Row) {
  return IsTolDataEmpty(D, Row) && IsDatumDataEmpty(D, Row);
}
}  // namespace

// Joins the lines in the order in which StrToGeoTolData expects them.
std::string GeoTolDataToStr(const TVxGeoTolData& D) {
  std::string R = RowEmpty(D, 1) ? std::string() : RowText(D, 1);
  // An empty line still adds its break, which holds the place of the lines after it. Row 1 alone
  // ends in two breaks; row 1 with datum identifier A gives the row, three breaks and A, which
  // reads back as four lines.
  if (RowEmpty(D, 2)) {
    R += LineBreak;
  } else {
    if (!R.empty()) R += LineBreak;
    R += RowText(D, 2);
  }
  if (D.Height.empty() && D.ProTolZone == 0) {
    R += LineBreak;
  } else {
    if (!R.empty()) R += LineBreak;
    R += D.Height + GdtCharToStr(D.ProTolZone);
  }
  if (!D.DatumID.empty()) {
    if (!R.empty()) R += LineBreak;
    R += D.DatumID;
  }
  return R;
}

// Reads one line as the given kind: 0 and 1 are the tolerance rows, 2 the height with its zone
// character, 3 the datum identifier. A blank line fits whatever the kind and changes nothing. On
// False, D may be partly filled, so the caller has to clear it before another try.
bool ParseGeoTolLine(const std::string& Line, int32_t Kind, TVxGeoTolData& D) {
  std::string S = TrimText(Line);
  if (S.empty()) return true;
  if (Kind == 3) {
    // The datum identifier takes the line as it came, with its outer blanks and font switches.
    D.DatumID = Line;
    return true;
  }
  S = RemoveFontSwitches(S);
  if (Kind == 0 || Kind == 1) {
    const bool R1 = Kind == 0;
    const std::vector<std::string> Cells = SplitCells(S);
    // Cells after the sixth are ignored, and a row with fewer cells leaves the remaining fields as
    // they were.
    for (size_t I = 0; I < Cells.size() && I < 6; ++I) {
      bool Ok = true;
      if (I == 0) {
        Ok = ParseSymbolCell(Cells[I], R1 ? D.Sym1 : D.Sym2);
      } else if (I <= 2) {
        TVxTolData& T = I == 1 ? D.Tol1 : D.Tol2;
        Ok = R1 ? ParseTolCell(Cells[I], T.Dia1, T.Value1, T.Met1)
                : ParseTolCell(Cells[I], T.Dia2, T.Value2, T.Met2);
      } else {
        TVxDatumData& T = I == 3 ? D.Dat1 : I == 4 ? D.Dat2 : D.Dat3;
        Ok = R1 ? ParseDatumCell(Cells[I], T.Datum1, T.Met1)
                : ParseDatumCell(Cells[I], T.Datum2, T.Met2);
      }
      if (!Ok) return false;
    }
    return true;
  }
  if (Kind == 2) {
    // "10{p}" gives the zone character p and the height "10"; a group starting with another
    // character refuses the line.
    size_t Open = 0, Close = 0;
    char C = 0;
    if (FindGroup(S, 0, Open, Close, C)) {
      D.ProTolZone = 'p';
      if (C != 'p') return false;
      S.erase(Open, Close - Open + 1);
    }
    D.Height = S;
    return true;
  }
  return false;
}

// Works out which kind each line is by trial, because a short text does not say which lines it
// leaves out. D is cleared first, so an empty text gives empty data.
void StrToGeoTolData(const std::string& Text, TVxGeoTolData& D) {
  ClearGeoTolData(D);
  // "^J" in any letter case becomes a line break.
  std::string S;
  S.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '^' && I + 1 < Text.size() && (Text[I + 1] == 'J' || Text[I + 1] == 'j')) {
      S += "\r\n";
      ++I;
    } else {
      S += Text[I];
    }
  }
  std::vector<std::string> Lines;
  std::string Cur;
  // Open is true while a line has characters but no break yet. A text that ends in a break
  // therefore adds no extra empty line: a row followed by two breaks gives two lines, the row and
  // an empty one.
  bool Open = false;
  for (size_t I = 0; I < S.size(); ++I) {
    const char C = S[I];
    if (C == '\r' || C == '\n') {
      Lines.push_back(Cur);
      Cur.clear();
      Open = false;
      if (C == '\r' && I + 1 < S.size() && S[I + 1] == '\n') ++I;
    } else {
      Cur += C;
      Open = true;
    }
  }
  if (Open) Lines.push_back(Cur);
  if (Lines.empty()) return;

  // Each attempt is a run of consecutive kinds, and the first in which all lines parse wins. A
  // single "0.1" fails as kind 0 and 1, since "0" is no symbol, and is taken as a height. With
  // more than four lines the first four are read.
  std::vector<std::vector<int32_t>> Attempts;
  switch (Lines.size()) {
    case 1: Attempts = {{0}, {1}, {2}, {3}}; break;
    case 2: Attempts = {{0, 1}, {1, 2}, {2, 3}}; break;
    case 3: Attempts = {{0, 1, 2}, {1, 2, 3}}; break;
    default: Attempts = {{0, 1, 2, 3}}; break;
  }
  for (const std::vector<int32_t>& Kinds : Attempts) {
    ClearGeoTolData(D);
    bool Ok = true;
    for (size_t I = 0; I < Kinds.size() && Ok; ++I) Ok = ParseGeoTolLine(Lines[I], Kinds[I], D);
    if (Ok) return;
  }
  // When no attempt fits, the first line is shown unchanged as a datum identifier and the other
  // lines are dropped.
  ClearGeoTolData(D);
  D.DatumID = Lines[0];
}

// ---------------------------------------------------------------------------
// The entity

TVxTolerance::TVxTolerance() = default;
TVxTolerance::~TVxTolerance() = default;

// The pointers are borrowed: the next BuildFrame destroys the children they point to.
std::vector<TVxObject*> TVxTolerance::GetSubEntityList() const {
  std::vector<TVxObject*> R;
  R.reserve(FSubEntities.size());
  for (const auto& E : FSubEntities) R.push_back(E.get());
  return R;
}

void TVxTolerance::SetContents(const std::string& Value) {
  if (Value == FContents || !BeforeModify("Contents")) return;
  FContents = Value;
  Update(nullptr);
  AfterModify("Contents");
}

// A move keeps the layout, so the children and the bounds are shifted by the same offset and
// nothing is laid out again.
void TVxTolerance::SetPosition(const TPoint2D& Value) {
  if (IsEqualPoint(FPosition, Value, TolEps) || !BeforeModify("Position")) return;
  const double DX = Value.X - FPosition.X, DY = Value.Y - FPosition.Y;
  for (auto& E : FSubEntities) E->Move(DX, DY);
  FPosition = Value;
  const TRect2D B = Bounds();
  // Bounds that are not valid hold no rectangle to shift and are left alone.
  if (IsValidRect(B)) SetBounds(TRect2D{B.X1 + DX, B.Y1 + DY, B.X2 + DX, B.Y2 + DY});
  AfterModify("Position");
}

// Goes through SetPosition so that one coordinate gets the same checks and the same shift; an
// index other than 0 or 1 is ignored.
void TVxTolerance::SetPositionCoord(int32_t Index, double Value) {
  if (Index != 0 && Index != 1) return;
  TPoint2D P = FPosition;
  (Index == 0 ? P.X : P.Y) = Value;
  SetPosition(P);
}

void TVxTolerance::SetRotation(double Value) {
  // An infinite or NaN angle is refused here, before it can reach the positions worked out from
  // it.
  if (!std::isfinite(Value) || IsEqual(FRotation, Value, TolEps) || !BeforeModify("Rotation"))
    return;
  FRotation = Value;
  Update(nullptr);
  AfterModify("Rotation");
}

void TVxTolerance::SetTextHeight(double Value) {
  if (!std::isfinite(Value) || IsEqual(FTextHeight, Value, TolEps) || !BeforeModify("TextHeight"))
    return;
  FTextHeight = Value;
  Update(nullptr);
  AfterModify("TextHeight");
}

// ---------------------------------------------------------------------------
// Building the frame

void TVxTolerance::Adopt(TVxEntity* Child) {
  // The frame is drawn in the tolerance's own layer, colour, line type and
  // line weight, so that changing them shows.
  Child->SetLayer(Layer());
  Child->SetColor(Color());
  Child->SetLineType(LineType());
  Child->SetLineWeight(LineWeight());
  Child->SetOwner(this);
}

// Adds one piece as a text whose top left corner is P and returns it, laid out, so that BuildFrame
// can read its width. FSubEntities owns the text; the raw pointer stays good when the vector
// grows, as only the unique_ptr moves.
TVxText* TVxTolerance::AddFrameText(const TPoint2D& P, const std::string& Text, bool Gdt) {
  TVxDocument* Doc = GetDocument();
  auto T = CreateEntity<TVxText>(Doc, false);
  TVxText* Raw = T.get();
  Raw->BeginUpdate();
  if (Gdt) {
    // The style has to come before the height: a text without a style takes the style's height
    // when it gets one, which would overwrite FTextHeight. A plain piece gets no style and falls
    // back on Standard.
    if (TVxTextStyles* Styles = GetTextStyles()) Raw->SetTextStyle(Styles->Gdt());
  }
  Raw->SetHeight(FTextHeight);
  Raw->SetRotation(FRotation);
  Raw->SetAlignment(taTopLeft);
  Raw->SetPosition(P);
  Raw->SetContents(Text);
  FSubEntities.push_back(std::move(T));
  Adopt(Raw);
  Raw->EndUpdate();
  // Without axes of its own the text is laid out all the same: the frame
  // needs its width.
  if (!Raw->HasGlyphs() && Raw->Box().empty()) Raw->DoUpdate(nullptr);
  return Raw;
}

void TVxTolerance::AddFrameLine(const TPoint2D& P1, const TPoint2D& P2) {
  auto L = CreateEntity<TVxLine>(GetDocument(), false);
  TVxLine* Raw = L.get();
  Raw->BeginUpdate();
  Raw->SetXData(TSegment2D{P1, P2});
  FSubEntities.push_back(std::move(L));
  Adopt(Raw);
  Raw->EndUpdate();
}

// Draws the border between two rows once, as the longer of the upper row's bottom and the lower
// row's top. With an upper row 30 long and a lower one 20 long, the line of 30 is drawn. The first
// row has no row above and gets its own top.
void TVxTolerance::AddRowLine(const TPoint2D& S, const TPoint2D& E, const TPoint2D* PrevS,
                              const TPoint2D* PrevE) {
  if (!PrevS || !PrevE) {
    AddFrameLine(S, E);
    return;
  }
  // Down is a quarter turn back from the row's direction, -90 for an unrotated frame; a row is two
  // text heights tall.
  const double Down = FRotation - 90;
  const TPoint2D BS = ShiftPoint(*PrevS, Down, 2 * FTextHeight);
  const TPoint2D BE = ShiftPoint(*PrevE, Down, 2 * FTextHeight);
  if (DistPointToPoint(BS, BE) > DistPointToPoint(S, E))
    AddFrameLine(BS, BE);
  else
    AddFrameLine(S, E);
}

// Rebuilds the children from the fields in two steps: the parsed data becomes rows of cells, then
// the rows are placed one below the other. Blank contents leave no children and return False.
// Bounds, flags and repainting are left to DoUpdate.
bool TVxTolerance::BuildFrame() {
  FSubEntities.clear();
  const std::string Text = TrimText(FContents);
  if (Text.empty()) return false;
  TVxGeoTolData D;
  StrToGeoTolData(Text, D);

  std::vector<std::vector<TCell>> Rows;
  for (int32_t R = 1; R <= 2; ++R) {
    // An empty row is left out altogether, so what follows moves up and no gap shows.
    if (RowEmpty(D, R)) continue;
    const bool R1 = R == 1;
    std::vector<TCell> Cells(6);
    AddGdt(Cells[0], R1 ? D.Sym1 : D.Sym2);
    int32_t I = 1;
    for (const TVxTolData* T : {&D.Tol1, &D.Tol2}) {
      AddGdt(Cells[I], R1 ? T->Dia1 : T->Dia2);
      AddPlain(Cells[I], R1 ? T->Value1 : T->Value2);
      AddGdt(Cells[I], R1 ? T->Met1 : T->Met2);
      ++I;
    }
    for (const TVxDatumData* T : {&D.Dat1, &D.Dat2, &D.Dat3}) {
      AddPlain(Cells[I], R1 ? T->Datum1 : T->Datum2);
      AddGdt(Cells[I], R1 ? T->Met1 : T->Met2);
      ++I;
    }
    Rows.push_back(std::move(Cells));
  }
  // The height line and the datum identifier each become a row with a single cell.
  if (!D.Height.empty() || D.ProTolZone) {
    TCell C;
    AddPlain(C, D.Height);
    AddGdt(C, D.ProTolZone);
    Rows.push_back({C});
  }
  if (!D.DatumID.empty()) {
    TCell C;
    AddPlain(C, D.DatumID);
    Rows.push_back({C});
  }

  const double H = FTextHeight;
  const double Along = FRotation, Down = FRotation - 90;
  TPoint2D PrevS, PrevE;
  bool HasPrev = false;
  for (size_t R = 0; R < Rows.size(); ++R) {
    // Row starts are measured from the insertion point: with a text height of 2.5 the third row
    // starts 2 * 2.5 * 2 = 10 below it.
    const TPoint2D S = ShiftPoint(FPosition, Down, 2 * H * static_cast<double>(R));
    TPoint2D C = S;
    AddFrameLine(S, ShiftPoint(S, Down, 2 * H));
    for (const TCell& Cell : Rows[R]) {
      // A cell without pieces takes no width and gets no border, so the filled cells close up.
      if (Cell.empty()) continue;
      // Half a text height is kept free on either side of the text. At height 2.5 a text 2 wide
      // makes a cell of 1.25 + 2 + 1.25 = 4.5.
      C = ShiftPoint(C, Along, H / 2);
      for (const TPiece& Piece : Cell) {
        // Starting half a height below the row's top centres a text of height H in a row of 2 * H.
        TVxText* T = AddFrameText(ShiftPoint(C, Down, H / 2), Piece.Text, Piece.Gdt);
        C = ShiftPoint(C, Along, T->BoxWidth());
      }
      C = ShiftPoint(C, Along, H / 2);
      // This line is the right border of the cell and also the left border of the next.
      AddFrameLine(C, ShiftPoint(C, Down, 2 * H));
    }
    const TPoint2D E = C;
    // The top line has to wait until the cells are placed, because the row's length comes from the
    // widths of its texts.
    AddRowLine(S, E, HasPrev ? &PrevS : nullptr, HasPrev ? &PrevE : nullptr);
    PrevS = S;
    PrevE = E;
    HasPrev = true;
  }
  // Later rows drew the borders between them; the last row's bottom is still open.
  if (HasPrev) AddFrameLine(ShiftPoint(PrevS, Down, 2 * H), ShiftPoint(PrevE, Down, 2 * H));
  return true;
}

// ---------------------------------------------------------------------------
// Regeneration and drawing

bool TVxTolerance::DoUpdate(IVxAxes* Axes) {
  // The old bounds are taken before the rebuild, so that the repaint covers both where the frame
  // was and where it is now.
  const TRect2D Old = Bounds();
  const bool Built = BuildFrame();
  if (GetFlag(efSelected))
    for (auto& E : FSubEntities) E->SetFlag(efSelected, true);
  // The children are new and do not know this entity's flags, so the selection above and the
  // cleared efNormalDraw here are handed on after each rebuild.
  if (!GetFlag(efNormalDraw)) {
    for (auto& E : FSubEntities) {
      E->BeginUpdate();
      E->SetFlag(efNormalDraw, false);
      E->SetColor(Color());
      E->SetLineType(LineType());
      E->SetLineWeight(LineWeight());
      E->EndUpdate();
    }
  }
  TVxEntityArray Children;
  for (auto& E : FSubEntities) Children.push_back(E.get());
  SetBounds(GetEntityListBounds(Children, true));
  InvalidateWorldRect(UnionRects(Old, Bounds()), Axes);
  return Built;
}

void TVxTolerance::FlagChanged(int32_t Index) {
  TVxEntity::FlagChanged(Index);
  if (Index == efSelected) {
    const bool Selected = GetFlag(efSelected);
    // The children paint themselves, so they need the selection flag as well to show as selected.
    for (auto& E : FSubEntities) E->SetFlag(efSelected, Selected);
  }
}

bool TVxTolerance::DoDraw(TVxCanvas* Canvas, IVxAxes* Axes, double Scale, int32_t Flags) {
  if (!Canvas || !Axes || FSubEntities.empty()) return false;
  for (auto& E : FSubEntities) E->Draw(Canvas, Axes, Scale, Flags);
  return true;
}

// ---------------------------------------------------------------------------
// Grips, snaps, picking

void TVxTolerance::GetGripPoints(TVxGripPointArray& Grips) const {
  Grips.clear();
  // The single grip is the insertion point; MoveGripPoint accepts just this kind and index.
  Grips.push_back(TVxGripPoint{const_cast<TVxTolerance*>(this), gkPoint, 0, FPosition, 0});
}

void TVxTolerance::GetOSnapPoints(TVxOSnapPointArray& Points) const {
  Points.clear();
  Points.push_back(TVxOSnapPoint{const_cast<TVxTolerance*>(this), 1, FPosition, -1});
}

bool TVxTolerance::MoveGripPoint(const TVxGripPoint& Grip) {
  if (Grip.Kind != gkPoint || Grip.Index != 0) return false;
  return MoveFromTo(FPosition, Grip.Point);
}

bool TVxTolerance::HitTest(const TPoint2D& Point) const {
  if (!IsEntitySelectable(this)) return false;
  for (const auto& E : FSubEntities)
    if (E->HitTest(Point)) return true;
  return false;
}

bool TVxTolerance::HitTestRect(const TRect2D& Rect, bool Crossing) const {
  if (!IsEntitySelectable(this)) return false;
  for (const auto& E : FSubEntities)
    if (E->HitTestRect(Rect, Crossing)) return true;
  return false;
}

// Reports no intersection points with whatever entity is given.
void TVxTolerance::Intersect(const TVxEntity*, TPoint2DArray& Points) const { Points.clear(); }

// ---------------------------------------------------------------------------
// Edits

bool TVxTolerance::CanEdit(TVxEdit Edit) const {
  return Edit == TVxEdit::Move || Edit == TVxEdit::Rotate || Edit == TVxEdit::Scale ||
         Edit == TVxEdit::Mirror;
}

// This edit and the three after it change fields alone; the children stay where they were until
// the next rebuild.
void TVxTolerance::DoMove(double DX, double DY) { FPosition = MovePoint(FPosition, DX, DY); }

void TVxTolerance::DoRotate(const TPoint2D& Base, double Angle) {
  FPosition = RotatePoint(Base, FPosition, Angle);
  FRotation = FixAngle(FRotation + Angle);
}

// The height takes the factor's size without its sign. A factor of -2 turns height 2.5 and
// rotation 30 into height 5 and rotation 210.
void TVxTolerance::DoScale(const TPoint2D& Base, double Factor) {
  FPosition = ScalePoint(Base, FPosition, Factor, Factor);
  FTextHeight *= std::fabs(Factor);
  // A reflection through the base point turns the frame half round.
  if (Factor < 0) FRotation = FixAngle(FRotation + 180);
}

// Mirrors the insertion point and a second point 5 units along the frame, then reads the new
// rotation from the two images. In a vertical mirror line a rotation of 30 becomes 150. The frame
// is laid out afresh from there, so its texts are not reversed.
void TVxTolerance::DoMirror(const TPoint2D& P1, const TPoint2D& P2) {
  const TLine2D Line{P1, P2};
  const TPoint2D MP = MirrorPoint(Line, FPosition);
  const TPoint2D MD = MirrorPoint(Line, ShiftPoint(FPosition, FRotation, 5));
  const double R = GetAngle(MP, MD, TolEps);
  // A negative result is no usable direction, and the old rotation stays.
  if (R >= 0) FRotation = R;
  FPosition = MP;
}

// A tolerance has one text height and cannot hold different factors for X and Y, so the result is
// loose lines and texts, each scaled by itself.
void TVxTolerance::DoScaleXY(const TPoint2D& Base,
                             std::vector<std::unique_ptr<TVxEntity>>& Entities, double SX,
                             double SY) const {
  // The frame as the fields give it now: a copy being transformed inside an
  // update bracket has not rebuilt its children.
  TVxTolerance Frame;
  Frame.SetDocument(GetDocument(), false);
  // The base class copy is called by name: it brings over the common properties that Adopt passes
  // to the children, without the Update in this class's own CopyFrom.
  Frame.TVxEntity::CopyFrom(this);
  Frame.FContents = FContents;
  Frame.FPosition = FPosition;
  Frame.FRotation = FRotation;
  Frame.FTextHeight = FTextHeight;
  Frame.BuildFrame();
  for (const auto& E : Frame.FSubEntities) {
    std::vector<std::unique_ptr<TVxEntity>> R;
    E->ScaleXY(Base, R, SX, SY);
    // One result is taken per child, and a child that gives none is skipped. The temporary frame
    // and its children end with this method.
    if (!R.empty() && R.front()) Entities.push_back(std::move(R.front()));
  }
}

// ---------------------------------------------------------------------------
// Copying and persistence

std::unique_ptr<TVxEntity> TVxTolerance::Sample(TVxDocument* Document) {
  auto T = CreateEntity<TVxTolerance>(Document, false);
  T->BeginUpdate();
  // Reads as symbol j, a tolerance of 0.1 with n and m, an empty second tolerance and datums A, B
  // and C: one row of five visible cells.
  T->SetContents("{\\Fgdt;j}%%v{\\Fgdt;n}0.1{\\Fgdt;m}%%v%%vA%%vB%%vC^J^J");
  T->SetPosition(TPoint2D{2.5, 7.25});
  T->SetTextHeight(2.5);
  T->SetRotation(0);
  T->EndUpdate();
  return T;
}

void TVxTolerance::DocumentChanged(TVxDocument* ADocument, bool ARegister) {
  TVxEntity::DocumentChanged(ADocument, ARegister);
  // The children follow the entity to its new document, since their styles and layers are looked
  // up there.
  for (auto& E : FSubEntities) E->SetDocument(ADocument, false);
}

// Copies the fields and rebuilds the children from them, so the two entities share none. A source
// of another type passes on just what the base class copies.
void TVxTolerance::CopyFrom(const TVxObject* Source) {
  TVxEntity::CopyFrom(Source);
  if (auto* S = dynamic_cast<const TVxTolerance*>(Source); S && S != this) {
    FContents = S->FContents;
    FPosition = S->FPosition;
    FRotation = S->FRotation;
    FTextHeight = S->FTextHeight;
  }
  Update(nullptr);
}

// LoadFromStream reads the values in this same order, so a change to one has to be made in both.
void TVxTolerance::SaveToStream(TStream& Stream) const {
  TVxEntity::SaveToStream(Stream);
  StreamWriteString(Stream, FContents);
  StreamWriteDouble(Stream, FPosition.X);
  StreamWriteDouble(Stream, FPosition.Y);
  StreamWriteDouble(Stream, FRotation);
  StreamWriteDouble(Stream, FTextHeight);
}

void TVxTolerance::LoadFromStream(TStream& Stream) {
  TVxEntity::LoadFromStream(Stream);
  FContents = StreamReadString(Stream);
  // A value that is no finite number leaves the tolerance out of what is
  // read (VxRecordValue).
  const double X = StreamReadDouble(Stream), Y = StreamReadDouble(Stream);
  // The reads stand in declarations, which run from left to right; as arguments of one call their
  // order would not be fixed. All four are done before the first check.
  const double R = StreamReadDouble(Stream), H = StreamReadDouble(Stream);
  FPosition = VxRecordPoint(TPoint2D{X, Y});
  FRotation = VxRecordValue(R);
  FTextHeight = VxRecordValue(H, FTextHeight);
  Update(nullptr);
}

void TVxTolerance::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  if (!Node) return;
  TVxEntity::SaveToXml(Node, Name);
  Node->SetAttribute("Contents", FContents);
  Node->SetAttribute("Position", Point2DToStr(FPosition));
  Node->SetAttribute("Rotation", RealToText(FRotation));
  Node->SetAttribute("TextHeight", RealToText(FTextHeight));
}

void TVxTolerance::LoadFromXml(TVxXmlNode* Node) {
  if (!Node) return;
  TVxEntity::LoadFromXml(Node);
  FContents = Node->GetAttribute("Contents");
  // Set first so that a missing attribute gives the origin and not the position held before.
  FPosition = TPoint2D{0, 0};
  if (Node->HasAttribute("Position")) {
    // A position that is no number leaves the entity out.
    FPosition = VxRecordPoint(StrToPoint2D(Node->GetAttribute("Position")));
  }
  const double R = vxstyles::FloatAttr(Node, "Rotation", 0);
  // Unlike the position, a rotation or text height that is not finite falls back on its default, 0
  // or 2.5, and the entity is kept.
  FRotation = std::isfinite(R) ? R : 0;
  const double H = vxstyles::FloatAttr(Node, "TextHeight", 2.5);
  FTextHeight = std::isfinite(H) ? H : 2.5;
  Update(nullptr);
}
