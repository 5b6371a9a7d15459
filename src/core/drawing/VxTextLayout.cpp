#include "VxTextLayout.h"

#include <algorithm>
#include <cmath>

#include "VxCodec.h"
#include "VxShx.h"

namespace {

// ---------------------------------------------------------------------------
// Escapes

bool IsHexChar(char32_t C) {
  return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

int32_t HexValue(std::u32string_view S) {
  int32_t V = 0;
  for (char32_t C : S) {
    const int32_t D =
        C <= '9' ? static_cast<int32_t>(C - '0') : static_cast<int32_t>((C | 0x20) - 'a' + 10);
    V = V * 16 + D;
  }
  return V;
}

// The value of a short run of decimal digits with blanks trimmed off both
// ends; -1 when it is not a whole number.
int32_t SmallNumber(std::u32string_view S) {
  size_t B = 0, E = S.size();
  while (B < E && S[B] == ' ') ++B;
  while (E > B && S[E - 1] == ' ') --E;
  if (B == E) return -1;
  int32_t V = 0;
  for (size_t I = B; I < E; ++I) {
    if (S[I] < '0' || S[I] > '9') return -1;
    V = V * 10 + static_cast<int32_t>(S[I] - '0');
  }
  return V;
}

char32_t LowerAscii(char32_t C) { return (C >= 'A' && C <= 'Z') ? C + ('a' - 'A') : C; }

// ---------------------------------------------------------------------------
// Lines and placement

// Splits at CR LF, CR or LF; a final line break adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view Text) {
  std::vector<std::string_view> Lines;
  size_t Start = 0, I = 0;
  while (I < Text.size()) {
    const char C = Text[I];
    if (C == '\r' || C == '\n') {
      Lines.push_back(Text.substr(Start, I - Start));
      I += (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ? 2 : 1;
      Start = I;
    } else {
      ++I;
    }
  }
  if (Start < Text.size()) Lines.push_back(Text.substr(Start));
  return Lines;
}

struct TPlacement {
  std::vector<TPoint2D> Offsets;  // per line: where its origin goes
  TPoint2DArray Frame;
  double Width = 0;
  double TextHeight = 0;
};

TPlacement PlaceLines(const std::vector<double>& Widths, const TPoint2D& P, double H,
                      const TVxTextParams& Params) {
  TPlacement R;
  const size_t N = Widths.size();
  const double L = Params.LineSpacing;
  const int32_t Row = static_cast<int32_t>(Params.Alignment) / 3;
  const int32_t Col = static_cast<int32_t>(Params.Alignment) % 3;
  double WMax = 0;
  for (double W : Widths) WMax = std::max(WMax, W);
  R.Offsets.resize(N);
  double XMinOff = 0;
  for (size_t I = 0; I < N; ++I) {
    const double Fi = static_cast<double>(I), Nd = static_cast<double>(N);
    double Y;
    switch (Row) {
      case 0: Y = -Fi * H * L - H; break;
      case 1: Y = (Nd - 1 - Fi) * H * L - (Nd * H + (Nd - 1) * H * L) / 2; break;
      default: Y = (Nd - 1 - Fi) * H * L; break;
    }
    double X = 0;
    if (Col == 1)
      X = (WMax - Widths[I]) / 2 - WMax / 2;
    else if (Col == 2)
      X = -Widths[I];
    if (I == 0 || X < XMinOff) XMinOff = X;
    R.Offsets[I] = {P.X + X, P.Y + Y};
  }
  const double XMin = P.X + XMinOff, XMax = XMin + WMax;
  const double YTop = R.Offsets.front().Y + H, YBottom = R.Offsets.back().Y;
  R.Frame = {{XMin, YBottom}, {XMin, YTop}, {XMax, YTop}, {XMax, YBottom}};
  R.Width = std::fabs(XMax - XMin);
  R.TextHeight = std::fabs(YTop - YBottom);
  return R;
}

// Rotation about P, then the mirrors, as one affine map.
struct TAffine {
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;  // x' = A x + B y + E; y' = C x + D y + F
  bool Identity = true;

  TPoint2D Apply(const TPoint2D& Q) const { return {A * Q.X + B * Q.Y + E, C * Q.X + D * Q.Y + F}; }

  // Then-apply the linear map M about P.
  void Then(double MA, double MB, double MC, double MD, const TPoint2D& P) {
    const double NA = MA * A + MB * C, NB = MA * B + MB * D;
    const double NC = MC * A + MD * C, ND = MC * B + MD * D;
    const double NE = MA * (E - P.X) + MB * (F - P.Y) + P.X;
    const double NF = MC * (E - P.X) + MD * (F - P.Y) + P.Y;
    A = NA, B = NB, C = NC, D = ND, E = NE, F = NF;
    Identity = false;
  }
};

TAffine TextTransform(const TPoint2D& P, const TVxTextParams& Params, bool& Rotate) {
  TAffine T;
  double S, C;
  Rotate = NotEqual(Params.Rotation, 0.0);
  if (Rotate) {
    SinCosDeg(Params.Rotation, S, C);
    T.Then(C, -S, S, C, P);
  }
  auto Mirror = [&](double Angle) {
    double S2, C2;
    SinCosDeg(2 * Angle, S2, C2);
    T.Then(C2, S2, S2, -C2, P);
  };
  if (Params.Backward) Mirror(Params.Rotation + 90);
  if (Params.Upsidedown) Mirror(Params.Rotation);
  return T;
}

void ApplyTo(const TAffine& T, TPoint2DArray& Points) {
  for (auto& Q : Points) Q = T.Apply(Q);
}

void EmptyResult(const TPoint2D& P, double& Width, double& TextHeight, TPoint2DArray& Frame) {
  Width = 0;
  TextHeight = 0;
  Frame.assign(4, P);
}

// ---------------------------------------------------------------------------
// SHX

int32_t ShxCharToCode(char32_t C) {
  // SHX shapes are keyed by 16-bit codes; a character beyond them shows as
  // the font's "?".
  return C <= 0xFFFF ? static_cast<int32_t>(C) : '?';
}

bool ShxHasShape(const TVxShx* Font, uint16_t Code) {
  return Font && (TVxShx::FindShape(Code, Font->Font(), false) ||
                  TVxShx::FindShape(Code, Font->BigFont(), false));
}

TVxShx* ShxFontForCode(TVxShx* Style, const TVxCharCode& C) {
  switch (C.Kind) {
    case 1:
      if (TVxShx* G = GetGdtShx()) return G;
      return Style;
    case 2:
      // The style's own fonts come first: the shared font only stands in
      // for a character the style does not have.
      if (ShxHasShape(Style, static_cast<uint16_t>(C.Code))) return Style;
      if (TVxShx* S = GetSimplexShx()) return S;
      return Style;
    default: return Style;
  }
}

// ---------------------------------------------------------------------------
// TrueType

// A double-byte code of the ANSI code page as a Unicode character; 0 when it
// names none.
uint32_t AnsiCodeToUnicode(int32_t Code) {
  if (Code <= 0 || Code > 0xFFFF) return 0;
  std::string Bytes;
  if (Code > 0xFF) Bytes.push_back(static_cast<char>(Code >> 8));
  Bytes.push_back(static_cast<char>(Code & 0xFF));
  std::u32string U = Utf8ToUtf32(AnsiToUtf8(Bytes));
  return (U.size() == 1 && U[0] != 0xFFFD) ? static_cast<uint32_t>(U[0]) : 0;
}

// The glyph of Code in the text's own font; a character the font lacks (or
// every character, when its face is not installed) is taken from the shared
// fallback font, so that a drawing naming a font this system does not have
// still shows its text.  A blank of the own font advances without points
// and is no missing glyph.
void OwnOrFallbackGlyph(const TVxTTF* Font, uint32_t Code, double& X, TVxTTFPolygon& G,
                        double WidthFactor, double Height, double& Y) {
  const double X0 = X;
  GlyphToPolygon(Font, Code, X, G, WidthFactor, Height, Y);
  if (!G.Points.empty() || X != X0 || Code == 0) return;
  const TVxTTF* Fallback = GetFallbackTTF();
  if (Fallback && Fallback != Font) GlyphToPolygon(Fallback, Code, X, G, WidthFactor, Height, Y);
}

}  // namespace

// ---------------------------------------------------------------------------

void ParseCharCodes(std::u32string_view Line, const TVxCharToCode& CharToCode,
                    TVxCharCodeArray& Codes) {
  Codes.clear();
  Codes.reserve(Line.size());
  // Look-ahead sees one blank after the line (never emitted) and nothing
  // beyond it.
  std::u32string Ext(Line);
  Ext.push_back(' ');
  const size_t N = Line.size();
  const std::u32string_view S(Ext);
  size_t I = 0;
  while (I < N) {
    const char32_t C = S[I];
    if (C == '%' && I + 2 < N && S[I + 1] == '%') {
      const char32_t D = S[I + 2];
      if (D >= '1' && D <= '9') {
        const size_t Avail = S.size() - (I + 2);
        int32_t V = SmallNumber(S.substr(I + 2, std::min<size_t>(3, Avail)));
        size_t Used = std::min<size_t>(3, Avail);
        if (V < 0 || V >= 256) {
          V = SmallNumber(S.substr(I + 2, std::min<size_t>(2, Avail)));
          Used = std::min<size_t>(2, Avail);
        }
        if (V >= 33 && V <= 255) {
          Codes.push_back({0, V});
          I += 2 + Used;
          continue;
        }
      }
      const char32_t L = LowerAscii(D);
      if (L == 'd' || L == 'p' || L == 'c') {
        Codes.push_back({1, L == 'd' ? 126 : L == 'p' ? 96 : 110});
        I += 3;
        continue;
      }
    }
    if (C == '\\' && I + 2 < N && S[I + 2] == '+') {
      const char32_t L = LowerAscii(S[I + 1]);
      const size_t Digits = L == 'u' ? 4 : L == 'm' ? 5 : 0;
      if (Digits && I + 3 + Digits <= N &&
          std::all_of(S.begin() + static_cast<ptrdiff_t>(I + 3),
                      S.begin() + static_cast<ptrdiff_t>(I + 3 + Digits), IsHexChar)) {
        const int32_t V = HexValue(S.substr(I + 3, Digits));
        Codes.push_back(L == 'u' ? TVxCharCode{2, V} : TVxCharCode{3, V - 65536});
        I += 3 + Digits;
        continue;
      }
    }
    Codes.push_back({0, CharToCode(C)});
    ++I;
  }
}

void ShxTextToStrokes(TVxShx* Font, const std::string& Text, const TPoint2D& Position,
                      double Height, const TVxTextParams& Params, double& Width, double& TextHeight,
                      TPoint2DArray& Frame, TPoint2DArrays& Strokes) {
  Strokes.clear();
  if (Text.empty()) {
    EmptyResult(Position, Width, TextHeight, Frame);
    return;
  }
  const std::vector<std::string_view> Lines = SplitLines(Text);
  TVxShxParams P;
  std::vector<double> Widths(Lines.size(), 0.0);
  std::vector<std::pair<int32_t, int32_t>> Ranges(Lines.size());
  TVxCharCodeArray Codes;
  const TVxCharToCode ToCode = ShxCharToCode;
  for (size_t Li = 0; Li < Lines.size(); ++Li) {
    P.OriginX = 0;
    P.OriginY = 0;
    const int32_t First = static_cast<int32_t>(P.Polylines.size());
    ParseCharCodes(Utf8ToUtf32(Lines[Li]), ToCode, Codes);
    for (const TVxCharCode& C : Codes) {
      if (C.Code < 0 || C.Code > 0xFFFF) continue;
      TVxShx* F = ShxFontForCode(Font, C);
      if (!F) continue;
      P.ResetPen();
      P.Height = Height;
      P.Scale = Height / F->GetHeight();
      P.StartPolyline();
      F->DrawShape(static_cast<uint16_t>(C.Code), P, std::nullopt, C.Kind == 3);
      P.FinishPolyline();
    }
    const int32_t Last = static_cast<int32_t>(P.Polylines.size()) - 1;
    Ranges[Li] = {First, Last};
    Widths[Li] = Last >= First ? P.OriginX * Params.WidthFactor : 0.0;
  }
  const int32_t Count = static_cast<int32_t>(P.Polylines.size());
  if (Params.WidthFactor > 0) P.ScalePolylines({0, 0}, 0, Count - 1, Params.WidthFactor, 1);

  TPlacement Pl = PlaceLines(Widths, Position, Height, Params);
  for (size_t Li = 0; Li < Lines.size(); ++Li)
    P.MovePolylines(Ranges[Li].first, Ranges[Li].second, Pl.Offsets[Li].X, Pl.Offsets[Li].Y);

  bool Rotate = false;
  const TAffine T = TextTransform(Position, Params, Rotate);
  Strokes = std::move(P.Polylines);
  if (!T.Identity) {
    for (auto& Line : Strokes) ApplyTo(T, Line);
    ApplyTo(T, Pl.Frame);
  }
  Frame = std::move(Pl.Frame);
  Width = Pl.Width;
  TextHeight = Pl.TextHeight;
}

void ShxTextToStrokesAndFrame(TVxShx* Font, const std::string& Text, const TPoint2D& Position,
                              double Height, const TVxTextParams& Params, TPoint2DArray& Frame,
                              TPoint2DArrays& Strokes) {
  double W = 0, H = 0;
  ShxTextToStrokes(Font, Text, Position, Height, Params, W, H, Frame, Strokes);
}

void ShxTextToStrokesOnly(TVxShx* Font, const std::string& Text, const TPoint2D& Position,
                          double Height, const TVxTextParams& Params, TPoint2DArrays& Strokes) {
  TPoint2DArray Frame;
  ShxTextToStrokesAndFrame(Font, Text, Position, Height, Params, Frame, Strokes);
}

void TTFTextToPolygons(const TVxTTF* Font, const std::string& Text, const TPoint2D& Position,
                       double Height, const TVxTextParams& Params, double& Width,
                       double& TextHeight, TPoint2DArray& Frame, TVxTTFPolygonArray& Polygons) {
  Polygons.clear();
  if (Text.empty()) {
    EmptyResult(Position, Width, TextHeight, Frame);
    return;
  }
  const std::vector<std::string_view> Lines = SplitLines(Text);
  std::vector<double> Widths(Lines.size(), 0.0);
  std::vector<std::pair<size_t, size_t>> Ranges(Lines.size());
  TVxCharCodeArray Codes;
  // TrueType glyphs are looked up by Unicode code point.
  const TVxCharToCode ToCode = [](char32_t C) { return static_cast<int32_t>(C); };
  TVxTTFPolygon G;
  TPoint2DArrays Lines2;
  for (size_t Li = 0; Li < Lines.size(); ++Li) {
    const size_t First = Polygons.size();
    double X = 0, Y = 0;
    ParseCharCodes(Utf8ToUtf32(Lines[Li]), ToCode, Codes);
    for (const TVxCharCode& C : Codes) {
      const double X0 = X;
      bool Drawn = false;
      switch (C.Kind) {
        case 1:
          GlyphToPolygon(GetAigdtTTF(), static_cast<uint32_t>(C.Code), X, G, Params.WidthFactor,
                         Height, Y);
          break;
        case 2:
          // The style's own font first, then the shared symbol font.
          GlyphToPolygon(Font, static_cast<uint32_t>(C.Code), X, G, Params.WidthFactor, Height, Y);
          if (G.Points.empty()) {
            X = X0;
            GlyphToPolygon(GetIsocpeurTTF(), static_cast<uint32_t>(C.Code), X, G,
                           Params.WidthFactor, Height, Y);
          }
          break;
        case 3:
          if (uint32_t U = AnsiCodeToUnicode(C.Code))
            OwnOrFallbackGlyph(Font, U, X, G, Params.WidthFactor, Height, Y);
          else
            G.Points.clear();
          break;
        default:
          OwnOrFallbackGlyph(Font, static_cast<uint32_t>(C.Code), X, G, Params.WidthFactor, Height,
                             Y);
          break;
      }
      if (!G.Points.empty()) {
        Polygons.push_back(G);
        Drawn = true;
      }
      if (!Drawn && (C.Kind == 1 || C.Kind == 2) && C.Code >= 0 && C.Code <= 0xFFFF) {
        TVxShx* Shx = C.Kind == 1 ? GetGdtShx() : GetSimplexShx();
        if (Shx) {
          X = X0;
          double SY = Y + Height * 0.2;
          Shx->DrawChar(static_cast<uint16_t>(C.Code), X, Lines2, Params.WidthFactor, Height * 0.6,
                        SY);
          for (auto& PL : Lines2) Polygons.push_back({std::move(PL), {}});
        }
      }
    }
    Ranges[Li] = {First, Polygons.size()};
    Widths[Li] = Polygons.size() > First ? X : 0.0;
  }

  TPlacement Pl = PlaceLines(Widths, Position, Height, Params);
  for (size_t Li = 0; Li < Lines.size(); ++Li)
    for (size_t K = Ranges[Li].first; K < Ranges[Li].second; ++K)
      for (auto& Q : Polygons[K].Points) {
        Q.X += Pl.Offsets[Li].X;
        Q.Y += Pl.Offsets[Li].Y;
      }

  bool Rotate = false;
  const TAffine T = TextTransform(Position, Params, Rotate);
  if (!T.Identity) {
    for (auto& Pg : Polygons) ApplyTo(T, Pg.Points);
    ApplyTo(T, Pl.Frame);
  }
  Frame = std::move(Pl.Frame);
  Width = Pl.Width;
  TextHeight = Pl.TextHeight;
}
