// mkshx: writes the program's SHX fonts.
//
//   mkshx OUTDIR HERSHEY_DIR CJK_FONT
//
// txt.shx (shapes file) and simplex.shx (unicode font) are made from the
// Hershey simplex strokes (.jhf files), gdt.shx from the tolerance symbols
// drawn below as shape definitions, and gbcbig.shx (big font, GBK codes)
// from the glyph outlines of a Song face, each outline contour becoming a
// closed stroke.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Shape {
  uint16_t Number = 0;
  std::string Name;
  Bytes Def;  // definition bytes, ending with the end marker 0
};

[[noreturn]] void Fail(const std::string& Msg) { throw std::runtime_error(Msg); }

// ---------------------------------------------------------------------------
// Shape definitions in integer shape units

class Builder {
 public:
  Bytes B;
  int X = 0, Y = 0;
  // A shape starts with the pen down: the first move of a shape (and the
  // advance of an empty one, the space) must lift it first.
  bool Down = true;

  void PenUp() {
    if (Down) {
      B.push_back(2);
      Down = false;
    }
  }
  void PenDown() {
    if (!Down) {
      B.push_back(1);
      Down = true;
    }
  }
  static int8_t Clamp(int V) { return static_cast<int8_t>(V); }
  // One displacement, split into byte-sized steps along the way.
  void Disp(int DX, int DY) {
    const int Steps = std::max({1, (std::abs(DX) + 126) / 127, (std::abs(DY) + 126) / 127});
    int DoneX = 0, DoneY = 0;
    for (int I = 1; I <= Steps; ++I) {
      const int TX = DX * I / Steps, TY = DY * I / Steps;
      B.push_back(8);
      B.push_back(static_cast<uint8_t>(Clamp(TX - DoneX)));
      B.push_back(static_cast<uint8_t>(Clamp(TY - DoneY)));
      DoneX = TX;
      DoneY = TY;
    }
    X += DX;
    Y += DY;
  }
  void MoveTo(int TX, int TY) {
    if (TX == X && TY == Y) return;
    PenUp();
    Disp(TX - X, TY - Y);
  }
  void LineTo(int TX, int TY) {
    PenDown();
    Disp(TX - X, TY - Y);
  }
  // A connected run of points drawn with one code 9 (zero steps dropped).
  void Poly(const std::vector<std::pair<int, int>>& Pts) {
    if (Pts.empty()) return;
    MoveTo(Pts[0].first, Pts[0].second);
    PenDown();
    B.push_back(9);
    for (size_t I = 1; I < Pts.size(); ++I) {
      int DX = Pts[I].first - X, DY = Pts[I].second - Y;
      if (DX == 0 && DY == 0) continue;
      const int Steps = std::max({1, (std::abs(DX) + 126) / 127, (std::abs(DY) + 126) / 127});
      int DoneX = 0, DoneY = 0;
      for (int K = 1; K <= Steps; ++K) {
        const int TX = DX * K / Steps, TY = DY * K / Steps;
        B.push_back(static_cast<uint8_t>(Clamp(TX - DoneX)));
        B.push_back(static_cast<uint8_t>(Clamp(TY - DoneY)));
        DoneX = TX;
        DoneY = TY;
      }
      X = Pts[I].first;
      Y = Pts[I].second;
    }
    B.push_back(0);
    B.push_back(0);
  }
  // A full circle of radius R about (CX, CY), drawn from its east point and
  // returning there (octant arc with count 0).
  void Circle(int CX, int CY, int R) {
    MoveTo(CX + R, CY);
    PenDown();
    B.insert(B.end(), {10, static_cast<uint8_t>(R), 0x00});
  }
  // A bulge arc to (X + DX, Y + DY); Bulge -127..127 (127: half circle).
  void Bulge(int DX, int DY, int Bulge) {
    PenDown();
    B.insert(B.end(), {12, static_cast<uint8_t>(Clamp(DX)), static_cast<uint8_t>(Clamp(DY)),
                       static_cast<uint8_t>(Clamp(Bulge))});
    X += DX;
    Y += DY;
  }
  // Runs shape N from here; the subshape must end where it started.
  void Sub(int N) { B.insert(B.end(), {7, static_cast<uint8_t>(N)}); }
  Bytes Finish(int Advance) {
    MoveTo(Advance, 0);
    B.push_back(0);
    return B;
  }
};

// ---------------------------------------------------------------------------
// Hershey strokes

// Reads one .jhf file: every record is a glyph number (5 columns), a vertex
// count (3 columns) and that many coordinate pairs, the first the left and
// right bounds, " R" lifting the pen; coordinates are letters counted from
// 'R', with Y growing downwards.  Records may run over several lines.
std::vector<std::string> ReadJhf(const std::string& Path) {
  std::ifstream In(Path);
  if (!In) Fail("cannot read " + Path);
  std::vector<std::string> Lines;
  std::string Line, Rec;
  std::vector<std::string> Records;
  int Need = -1;
  while (std::getline(In, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (Need < 0) {
      if (Line.size() < 8) continue;
      Need = 2 * std::stoi(Line.substr(5, 3));
      Rec = Line.substr(8);
    } else {
      Rec += Line;
    }
    if (static_cast<int>(Rec.size()) >= Need) {
      Records.push_back(Rec.substr(0, Need));
      Need = -1;
    }
  }
  return Records;
}

// A Hershey glyph as a shape: baseline at Hershey Y 9, left bound at X 0.
Bytes HersheyShape(const std::string& Rec) {
  if (Rec.size() < 2) Fail("bad Hershey record");
  const int Left = Rec[0] - 'R', Right = Rec[1] - 'R';
  Builder Bd;
  std::vector<std::pair<int, int>> Stroke;
  const auto Flush = [&] {
    if (Stroke.size() >= 2) Bd.Poly(Stroke);
    Stroke.clear();
  };
  for (size_t I = 2; I + 1 < Rec.size(); I += 2) {
    if (Rec[I] == ' ' && Rec[I + 1] == 'R') {
      Flush();
      continue;
    }
    Stroke.push_back({Rec[I] - 'R' - Left, 9 - (Rec[I + 1] - 'R')});
  }
  Flush();
  return Bd.Finish(Right - Left);
}

// Extra Latin-1 and symbol shapes drawn here, in the Hershey proportions.
void AddLatinExtras(std::map<uint16_t, Bytes>& Out) {
  {  // degree sign
    Builder Bd;
    Bd.Circle(5, 17, 3);
    Out[0xB0] = Bd.Finish(10);
  }
  {  // plus-minus
    Builder Bd;
    Bd.Poly({{4, 4}, {4, 16}});
    Bd.Poly({{-2 + 4, 10}, {16 + 0, 10}});
    Bd.Poly({{-2 + 4, 0}, {16, 0}});
    Out[0xB1] = Bd.Finish(20);
  }
  {  // diameter sign (U+2205 and U+00D8 share it)
    Builder Bd;
    Bd.Circle(17, 7, 7);
    Bd.Poly({{3, -2}, {17, 16}});
    Out[0x2205] = Bd.Finish(22);
    Out[0xD8] = Out[0x2205];
  }
}

void AddHershey(const std::string& Path, std::map<uint16_t, Bytes>& Out) {
  const auto Records = ReadJhf(Path);
  if (Records.size() < 95) Fail(Path + ": fewer than 95 glyphs");
  for (size_t I = 0; I < 95; ++I) Out[static_cast<uint16_t>(32 + I)] = HersheyShape(Records[I]);
  AddLatinExtras(Out);
}

// ---------------------------------------------------------------------------
// GDT symbols (shape units: height 20, advance 24)

std::map<uint16_t, Bytes> GdtShapes() {
  std::map<uint16_t, Bytes> S;
  const int W = 24;
  // Shape 200: a circle of radius 10 about (12, 10), pen left where it began.
  {
    Builder Bd;
    Bd.B.insert(Bd.B.end(), {5, 2});             // save, pen up
    Bd.B.insert(Bd.B.end(), {8, 22, 10});        // to the east point
    Bd.B.insert(Bd.B.end(), {1, 10, 10, 0x00});  // full circle
    Bd.B.insert(Bd.B.end(), {2, 6, 0});          // restore
    Bd.B.push_back(0);
    S[200] = Bd.B;
  }
  const auto Circled = [&](const std::vector<std::vector<std::pair<int, int>>>& Letter) {
    Builder Bd;
    Bd.Sub(200);
    for (const auto& L : Letter) Bd.Poly(L);
    return Bd.Finish(W);
  };
  const auto Strokes = [&](const std::vector<std::vector<std::pair<int, int>>>& Ls) {
    Builder Bd;
    for (const auto& L : Ls) Bd.Poly(L);
    return Bd;
  };
  S['a'] = Strokes({{{20, 16}, {2, 0}, {22, 0}}}).Finish(W);                   // angularity
  S['b'] = Strokes({{{12, 0}, {12, 20}}, {{2, 0}, {22, 0}}}).Finish(W);        // perpendicularity
  S['c'] = Strokes({{{2, 2}, {16, 2}, {22, 16}, {8, 16}, {2, 2}}}).Finish(W);  // flatness
  {  // profile of a surface: closed half circle
    Builder Bd = Strokes({{{2, 4}, {22, 4}}});
    Bd.Bulge(-20, 0, 127);
    S['d'] = Bd.Finish(W);
  }
  {  // circularity
    Builder Bd;
    Bd.Circle(12, 10, 10);
    S['e'] = Bd.Finish(W);
  }
  S['f'] = Strokes({{{2, 2}, {12, 18}}, {{10, 2}, {20, 18}}}).Finish(W);  // parallelism
  {                                                                       // cylindricity
    Builder Bd;
    Bd.Circle(12, 10, 7);
    for (const auto& L :
         std::vector<std::vector<std::pair<int, int>>>{{{0, 0}, {10, 20}}, {{14, 0}, {24, 20}}})
      Bd.Poly(L);
    S['g'] = Bd.Finish(W);
  }
  S['h'] =
      Strokes({{{4, 2}, {20, 18}}, {{12, 18}, {20, 18}, {20, 10}}}).Finish(W);  // circular runout
  S['i'] =
      Strokes({{{2, 10}, {22, 10}}, {{6, 4}, {18, 4}}, {{6, 16}, {18, 16}}}).Finish(W);  // symmetry
  {  // position: circle and cross
    Builder Bd;
    Bd.Circle(12, 10, 7);
    Bd.Poly({{12, 0}, {12, 20}});
    Bd.Poly({{2, 10}, {22, 10}});
    S['j'] = Bd.Finish(W);
  }
  {  // profile of a line: open half circle
    Builder Bd;
    Bd.MoveTo(22, 4);
    Bd.Bulge(-20, 0, 127);
    S['k'] = Bd.Finish(W);
  }
  S['l'] = Circled({{{8, 16}, {8, 4}, {16, 4}}});                     // least material
  S['m'] = Circled({{{6, 4}, {6, 16}, {12, 8}, {18, 16}, {18, 4}}});  // maximum material
  {                                                                   // diameter
    Builder Bd;
    Bd.Circle(12, 10, 8);
    Bd.Poly({{2, 0}, {22, 20}});
    S['n'] = Bd.Finish(W);
  }
  S['p'] = Circled(
      {{{8, 4}, {8, 16}, {14, 16}, {16, 14}, {16, 12}, {14, 10}, {8, 10}}});  // projected zone
  {  // concentricity: two circles
    Builder Bd;
    Bd.Circle(12, 10, 10);
    Bd.Circle(12, 10, 5);
    S['r'] = Bd.Finish(W);
  }
  S['s'] = Circled({{{16, 14},
                     {14, 16},
                     {10, 16},
                     {8, 14},
                     {8, 12},
                     {16, 8},
                     {16, 6},
                     {14, 4},
                     {10, 4},
                     {8, 6}}});  // regardless of size
  S['t'] = Strokes({{{2, 2}, {14, 18}},
                    {{8, 2}, {20, 18}},
                    {{8, 18}, {20, 18}, {20, 12}},
                    {{2, 2}, {22, 2}}})
               .Finish(W);                            // total runout
  S['u'] = Strokes({{{2, 10}, {22, 10}}}).Finish(W);  // straightness
  {  // '~' degree, '`' plus-minus for the %%d and %%p escapes
    Builder Bd;
    Bd.Circle(8, 16, 4);
    S['~'] = Bd.Finish(14);
  }
  S['`'] = Strokes({{{10, 4}, {10, 18}}, {{2, 11}, {18, 11}}, {{2, 0}, {18, 0}}}).Finish(20);
  {  // space and question mark
    Builder Bd;
    S[' '] = Bd.Finish(W / 2);
    S['?'] = Strokes({{{4, 16}, {8, 20}, {16, 20}, {20, 16}, {20, 13}, {12, 8}, {12, 5}},
                      {{12, 1}, {12, 0}}})
                 .Finish(W);
  }
  return S;
}

// ---------------------------------------------------------------------------
// Writers (little-endian)

void Put16(Bytes& B, uint32_t V) {
  B.push_back(static_cast<uint8_t>(V & 0xFF));
  B.push_back(static_cast<uint8_t>((V >> 8) & 0xFF));
}
void Put32(Bytes& B, uint32_t V) {
  Put16(B, V & 0xFFFF);
  Put16(B, V >> 16);
}
void PutStr(Bytes& B, const std::string& S) {
  B.insert(B.end(), S.begin(), S.end());
  B.push_back(0);
}

void WriteFile(const std::string& Path, const Bytes& B) {
  const std::string Tmp = Path + ".tmp";
  {
    std::ofstream Out(Tmp, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(B.data()), static_cast<std::streamsize>(B.size()));
    if (!Out) Fail("cannot write " + Tmp);
  }
  if (std::rename(Tmp.c_str(), Path.c_str()) != 0) Fail("cannot rename " + Tmp);
}

uint16_t DefLength(const Shape& S) {
  const size_t L = S.Name.size() + 1 + S.Def.size();
  if (L > 0xFFFF) Fail("shape too long: " + std::to_string(S.Number));
  return static_cast<uint16_t>(L);
}

// Shapes file: header, first and last number, count, index, definitions.
Bytes ShapesFile(const std::string& FontName, int Above, int Below,
                 const std::vector<Shape>& Shapes) {
  Bytes B;
  const std::string Sig = "AutoCAD-86 shapes 1.0\r\n\x1A";
  B.insert(B.end(), Sig.begin(), Sig.end());
  Put16(B, Shapes.empty() ? 0 : Shapes.front().Number);
  Put16(B, Shapes.empty() ? 0 : Shapes.back().Number);
  Shape Desc;
  Desc.Name = FontName;
  Desc.Def = {static_cast<uint8_t>(Above), static_cast<uint8_t>(Below), 0, 0};
  std::vector<const Shape*> All{&Desc};
  for (const Shape& S : Shapes) All.push_back(&S);
  if (All.size() > 0xFFFF) Fail("too many shapes");
  Put16(B, static_cast<uint32_t>(All.size()));
  for (const Shape* S : All) {
    Put16(B, S->Number);
    Put16(B, DefLength(*S));
  }
  for (const Shape* S : All) {
    PutStr(B, S->Name);
    B.insert(B.end(), S->Def.begin(), S->Def.end());
  }
  return B;
}

Bytes UnifontFile(const std::string& FontName, int Above, int Below,
                  const std::vector<Shape>& Shapes) {
  Bytes B;
  const std::string Sig = "AutoCAD-86 unifont 1.0\r\n\x1A";
  B.insert(B.end(), Sig.begin(), Sig.end());
  Put32(B, static_cast<uint32_t>(Shapes.size() + 1));
  Put16(B, static_cast<uint32_t>(FontName.size() + 1 + 6));
  PutStr(B, FontName);
  // above, below, modes, encoding (unicode), embedding type, end
  B.insert(B.end(), {static_cast<uint8_t>(Above), static_cast<uint8_t>(Below), 0, 0, 0, 0});
  for (const Shape& S : Shapes) {
    Put16(B, S.Number);
    Put16(B, DefLength(S));
    PutStr(B, S.Name);
    B.insert(B.end(), S.Def.begin(), S.Def.end());
  }
  return B;
}

// Big font: header, index size and count, escape ranges, index of 8-byte
// entries (number, length, offset) beginning with the font description,
// then the definitions.
Bytes BigFontFile(const std::string& FontName, int Above, int Width,
                  const std::vector<std::pair<uint16_t, uint16_t>>& Ranges,
                  const std::vector<Shape>& Shapes) {
  Bytes B;
  const std::string Sig = "AutoCAD-86 bigfont 1.0\r\n\x1A";
  B.insert(B.end(), Sig.begin(), Sig.end());
  Shape Desc;
  Desc.Name = FontName;
  Desc.Def = {static_cast<uint8_t>(Above), 0, 0, static_cast<uint8_t>(Width), 0};
  std::vector<const Shape*> All{&Desc};
  for (const Shape& S : Shapes) All.push_back(&S);
  if (All.size() > 0xFFFF) Fail("too many shapes");
  Put16(B, static_cast<uint32_t>(All.size()));
  Put16(B, static_cast<uint32_t>(Ranges.size()));
  Put16(B, static_cast<uint32_t>(Ranges.size()));
  for (const auto& R : Ranges) {
    Put16(B, R.first);
    Put16(B, R.second);
  }
  uint64_t Offset = B.size() + 8 * All.size();
  for (const Shape* S : All) {
    Put16(B, S->Number);
    Put16(B, DefLength(*S));
    if (Offset > 0xFFFFFFFFu) Fail("big font too large");
    Put32(B, static_cast<uint32_t>(Offset));
    Offset += DefLength(*S);
  }
  for (const Shape* S : All) {
    PutStr(B, S->Name);
    B.insert(B.end(), S->Def.begin(), S->Def.end());
  }
  return B;
}

std::vector<Shape> ToShapes(const std::map<uint16_t, Bytes>& M) {
  std::vector<Shape> V;
  for (const auto& [N, D] : M) V.push_back({N, "", D});
  return V;
}

// ---------------------------------------------------------------------------
// Big font from outlines

struct OutlineSink {
  std::vector<std::vector<std::pair<double, double>>> Contours;
  double LastX = 0, LastY = 0;
  void Add(double X, double Y) {
    Contours.back().push_back({X, Y});
    LastX = X;
    LastY = Y;
  }
};

int MoveFn(const FT_Vector* To, void* U) {
  auto* S = static_cast<OutlineSink*>(U);
  S->Contours.emplace_back();
  S->Add(To->x, To->y);
  return 0;
}
int LineFn(const FT_Vector* To, void* U) {
  static_cast<OutlineSink*>(U)->Add(To->x, To->y);
  return 0;
}
int ConicFn(const FT_Vector* C, const FT_Vector* To, void* U) {
  auto* S = static_cast<OutlineSink*>(U);
  const double X0 = S->LastX, Y0 = S->LastY;
  for (int I = 1; I <= 3; ++I) {
    const double T = I / 3.0, A = (1 - T) * (1 - T), B = 2 * (1 - T) * T, Cc = T * T;
    S->Add(A * X0 + B * C->x + Cc * To->x, A * Y0 + B * C->y + Cc * To->y);
  }
  return 0;
}
int CubicFn(const FT_Vector* C1, const FT_Vector* C2, const FT_Vector* To, void* U) {
  auto* S = static_cast<OutlineSink*>(U);
  const double X0 = S->LastX, Y0 = S->LastY;
  for (int I = 1; I <= 4; ++I) {
    const double T = I / 4.0, M = 1 - T;
    const double A = M * M * M, B = 3 * M * M * T, Cc = 3 * M * T * T, D = T * T * T;
    S->Add(A * X0 + B * C1->x + Cc * C2->x + D * To->x,
           A * Y0 + B * C1->y + Cc * C2->y + D * To->y);
  }
  return 0;
}

using IPoly = std::vector<std::pair<int, int>>;

// Douglas-Peucker on a closed ring of grid points.
void Simplify(const IPoly& In, size_t A, size_t B, double Tol, std::vector<bool>& Keep) {
  if (B <= A + 1) return;
  const double AX = In[A].first, AY = In[A].second, BX = In[B].first, BY = In[B].second;
  const double L = std::hypot(BX - AX, BY - AY);
  double Best = -1;
  size_t Idx = A;
  for (size_t I = A + 1; I < B; ++I) {
    const double PX = In[I].first, PY = In[I].second;
    const double D = L > 0 ? std::fabs((BX - AX) * (AY - PY) - (AX - PX) * (BY - AY)) / L
                           : std::hypot(PX - AX, PY - AY);
    if (D > Best) {
      Best = D;
      Idx = I;
    }
  }
  if (Best > Tol) {
    Keep[Idx] = true;
    Simplify(In, A, Idx, Tol, Keep);
    Simplify(In, Idx, B, Tol, Keep);
  }
}

std::string GbkToUtf32Single(iconv_t Cd, uint16_t Code, char32_t& Out) {
  char In[2] = {static_cast<char>(Code >> 8), static_cast<char>(Code & 0xFF)};
  char32_t Buf[4];
  char* IP = In;
  size_t IL = 2;
  char* OP = reinterpret_cast<char*>(Buf);
  size_t OL = sizeof Buf;
  iconv(Cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(Cd, &IP, &IL, &OP, &OL) == static_cast<size_t>(-1) || IL != 0) return "bad";
  if (sizeof Buf - OL != 4) return "bad";
  Out = Buf[0];
  return {};
}

Bytes BigFont(const std::string& FontPath, int Grid, bool Full, size_t& Count) {
  FT_Library Lib;
  if (FT_Init_FreeType(&Lib)) Fail("FreeType init failed");
  FT_Face Face;
  if (FT_New_Face(Lib, FontPath.c_str(), 0, &Face)) Fail("cannot open " + FontPath);
  const double Upem = Face->units_per_EM;
  // The em box from the ideographic descent to the top maps to 0..Grid.
  const double Descent = -0.12 * Upem;
  iconv_t Cd = iconv_open("UTF-32LE", "GB18030");
  if (Cd == reinterpret_cast<iconv_t>(-1)) Fail("no GB18030 converter");
  FT_Outline_Funcs Funcs{MoveFn, LineFn, ConicFn, CubicFn, 0, 0};
  std::vector<Shape> Shapes;
  const auto Wanted = [&](int Lead, int Trail) {
    if (Full) return true;
    // GB2312 punctuation, letters and symbols (rows A1-A9) and level-1 hanzi (B0-D7).
    if (Trail < 0xA1 || Trail > 0xFE) return false;
    return (Lead >= 0xA1 && Lead <= 0xA9) || (Lead >= 0xB0 && Lead <= 0xD7);
  };
  for (int Lead = 0x81; Lead <= 0xFE; ++Lead)
    for (int Trail = 0x40; Trail <= 0xFE; ++Trail) {
      if (Trail == 0x7F || !Wanted(Lead, Trail)) continue;
      const uint16_t Code = static_cast<uint16_t>(Lead << 8 | Trail);
      char32_t U = 0;
      if (!GbkToUtf32Single(Cd, Code, U).empty()) continue;
      const FT_UInt GI = FT_Get_Char_Index(Face, U);
      if (GI == 0) continue;
      if (FT_Load_Glyph(Face, GI, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
        continue;
      if (Face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
      OutlineSink Sink;
      FT_Outline_Decompose(&Face->glyph->outline, &Funcs, &Sink);
      Builder Bd;
      for (const auto& C : Sink.Contours) {
        IPoly P;
        for (const auto& [X, Y] : C) {
          const int GX = static_cast<int>(std::lround(X * Grid / Upem));
          const int GY = static_cast<int>(std::lround((Y - Descent) * Grid / Upem));
          if (P.empty() || P.back() != std::make_pair(GX, GY)) P.push_back({GX, GY});
        }
        if (P.size() < 2) continue;
        if (P.back() != P.front()) P.push_back(P.front());
        std::vector<bool> Keep(P.size(), false);
        Keep.front() = Keep.back() = true;
        // split the ring at its farthest point so both halves simplify
        size_t Far = 0;
        double FarD = -1;
        for (size_t I = 0; I < P.size(); ++I) {
          const double D = std::hypot(P[I].first - P[0].first, P[I].second - P[0].second);
          if (D > FarD) {
            FarD = D;
            Far = I;
          }
        }
        Keep[Far] = true;
        Simplify(P, 0, Far, 0.5, Keep);
        Simplify(P, Far, P.size() - 1, 0.5, Keep);
        IPoly Q;
        for (size_t I = 0; I < P.size(); ++I)
          if (Keep[I]) Q.push_back(P[I]);
        if (Q.size() >= 3) Bd.Poly(Q);
      }
      Shapes.push_back({Code, "", Bd.Finish(Grid)});
    }
  iconv_close(Cd);
  FT_Done_Face(Face);
  FT_Done_FreeType(Lib);
  Count = Shapes.size();
  return BigFontFile("gbcbig", Grid, Grid, {{0x81, 0xFE}}, Shapes);
}

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc < 4) {
    std::cerr << "usage: mkshx OUTDIR HERSHEY_DIR CJK_FONT [--gb2312]\n";
    return 2;
  }
  try {
    const std::string Out = Argv[1], Hershey = Argv[2], Cjk = Argv[3];
    const bool Full = !(Argc > 4 && std::string(Argv[4]) == "--gb2312");
    const auto T0 = std::chrono::steady_clock::now();
    {
      std::map<uint16_t, Bytes> M;
      AddHershey(Hershey + "/futural.jhf", M);
      WriteFile(Out + "/txt.shx", ShapesFile("txt", 21, 7, ToShapes(M)));
    }
    {
      std::map<uint16_t, Bytes> M;
      AddHershey(Hershey + "/rowmans.jhf", M);
      WriteFile(Out + "/simplex.shx", UnifontFile("simplex", 21, 7, ToShapes(M)));
    }
    {
      auto G = ToShapes(GdtShapes());
      for (Shape& S : G)
        if (S.Number == 200) S.Name = "CIRCLE";
      WriteFile(Out + "/gdt.shx", ShapesFile("gdt", 20, 0, G));
    }
    size_t N = 0;
    const Bytes Big = BigFont(Cjk, 64, Full, N);
    WriteFile(Out + "/gbcbig.shx", Big);
    const double Secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    std::cout << "mkshx: 4 fonts, " << N << " big-font characters (" << Big.size() << " bytes) in "
              << Secs << " s\n";
  } catch (const std::exception& E) {
    std::cerr << "mkshx: " << E.what() << "\n";
    return 1;
  }
  return 0;
}
