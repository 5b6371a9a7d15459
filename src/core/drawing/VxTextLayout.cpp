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

// ---------------------------------------------------------------------------
// Laid-out texts

TVxTextGlyphs::~TVxTextGlyphs() { Clear(); }

void TVxTextGlyphs::Clear() {
  for (const TPlaced& P : FGlyphs)
    if (P.Glyph && P.Glyph->Kind == gkRaw) delete static_cast<const TVxRawGlyph*>(P.Glyph);
  FGlyphs.clear();
  FKeep.reset();
  FKeepMore.reset();
  FHasBox = false;
}

TVxTextParams TVxTextGlyphs::Params() const {
  TVxTextParams P;
  P.WidthFactor = FWidthFactor;
  P.Rotation = FRotation;
  P.Backward = FBackward;
  P.Upsidedown = FUpsidedown;
  return P;
}

TPoint2DArray TVxTextGlyphs::Box() const {
  if (!FHasBox) return {};
  TPoint2DArray B{{FBoxX1, FBoxY1}, {FBoxX1, FBoxY2}, {FBoxX2, FBoxY2}, {FBoxX2, FBoxY1}};
  bool Rotate = false;
  const TAffine T = TextTransform(FPosition, Params(), Rotate);
  if (!T.Identity) ApplyTo(T, B);
  return B;
}

// Fills a layout line by line; Finish trims the storage to what it holds.
struct TVxTextGlyphsBuilder {
  TVxTextGlyphs& G;
  std::vector<size_t> LineAt;
  size_t Glyphs = 0;

  TVxTextGlyphsBuilder(TVxTextGlyphs& Layout, bool Shx, const TPoint2D& Position, double Height,
                       const TVxTextParams& Params)
      : G(Layout) {
    G.Clear();
    G.FShx = Shx;
    G.FPosition = Position;
    G.FHeight = Height;
    G.FWidthFactor = Params.WidthFactor;
    G.FRotation = Params.Rotation;
    G.FBackward = Params.Backward;
    G.FUpsidedown = Params.Upsidedown;
  }
  void StartLine() {
    LineAt.push_back(G.FGlyphs.size());
    G.FGlyphs.push_back({nullptr, 0});
    G.FGlyphs.push_back({nullptr, 0});
  }
  void Add(const TVxGlyph* Glyph, double X) {
    G.FGlyphs.push_back({Glyph, X});
    ++Glyphs;
  }
  void AddOwned(TPoint2DArrays&& Strokes) {
    auto Raw = std::make_unique<TVxRawGlyph>();
    Raw->Strokes = std::move(Strokes);
    G.FGlyphs.reserve(G.FGlyphs.size() + 1);
    Add(Raw.release(), 0);
  }
  // Keeps Set alive as long as the layout (once however often it comes).
  void Keep(std::shared_ptr<const void> Set) {
    if (!Set || Set == G.FKeep) return;
    if (!G.FKeep) {
      G.FKeep = std::move(Set);
      return;
    }
    if (!G.FKeepMore) G.FKeepMore = std::make_unique<std::vector<std::shared_ptr<const void>>>();
    if (std::find(G.FKeepMore->begin(), G.FKeepMore->end(), Set) == G.FKeepMore->end())
      G.FKeepMore->push_back(std::move(Set));
  }
  // The lines' offsets and the box (its four corners before the turn).
  void Finish(const std::vector<TPoint2D>& Offsets, const TPoint2DArray& Box) {
    if (Box.size() == 4) {
      G.FBoxX1 = Box[0].X, G.FBoxY1 = Box[0].Y, G.FBoxX2 = Box[2].X, G.FBoxY2 = Box[2].Y;
      G.FHasBox = true;
    }
    if (Glyphs == 0) {
      std::vector<TVxTextGlyphs::TPlaced>().swap(G.FGlyphs);
      G.FKeep.reset();
      G.FKeepMore.reset();
      return;
    }
    for (size_t I = 0; I < LineAt.size() && I < Offsets.size(); ++I) {
      G.FGlyphs[LineAt[I]].X = Offsets[I].X;
      G.FGlyphs[LineAt[I] + 1].X = Offsets[I].Y;
    }
    G.FGlyphs.shrink_to_fit();
  }
};

namespace {

// The strokes of an SHX glyph: the finished ones, then the one still being
// drawn when the shape ended (when it is a stroke).
template <class TFn>
bool ForEachShxStroke(const TVxShxGlyph& G, TFn&& Fn) {
  for (const TPoint2DArray& L : G.Strokes)
    if (!Fn(L)) return false;
  if (G.Polyline.size() >= 2 && !Fn(G.Polyline)) return false;
  return true;
}

bool HasShxStrokes(const TVxShxGlyph& G) { return !G.Strokes.empty() || G.Polyline.size() >= 2; }

// The steps a layout takes with its points, written as the stroke and
// polyline operations they stand for write them.
void StretchBy(TPoint2D* Q, size_t N, double WF) {
  for (size_t I = 0; I < N; ++I) Q[I] = {0.0 + (Q[I].X - 0.0) * WF, 0.0 + (Q[I].Y - 0.0) * 1.0};
}

void MoveBy(TPoint2D* Q, size_t N, const TPoint2D& D) {
  for (size_t I = 0; I < N; ++I) Q[I] = {Q[I].X + D.X, Q[I].Y + D.Y};
}

void ApplyTo(const TAffine& T, TPoint2D* Q, size_t N) {
  for (size_t I = 0; I < N; ++I) Q[I] = T.Apply(Q[I]);
}

}  // namespace

// Every point goes through the steps the layout once took with it, in the
// same order, so that it comes out as it always did, to the last bit.
bool TVxTextGlyphs::ForEachPiece(const TPieceFn& Piece) const {
  if (FGlyphs.empty()) return true;
  bool Rotate = false;
  const TAffine T = TextTransform(FPosition, Params(), Rotate);
  const double WF = FWidthFactor;
  const double Height = FHeight;
  // The stretch by the width factor, about the origin.
  const bool Stretch = WF > 0 && !(IsEqual(WF, 1.0) && IsEqual(1.0, 1.0));
  TPoint2DArray Points;
  const std::span<const int32_t> NoCounts;
  TPoint2D Off{0, 0};
  bool Move = false;
  for (size_t Gi = 0; Gi < FGlyphs.size(); ++Gi) {
    const TPlaced& P = FGlyphs[Gi];
    if (!P.Glyph) {  // a line starts
      Off = {P.X, FGlyphs[++Gi].X};
      Move = !(IsEqual(Off.X, 0.0) && IsEqual(Off.Y, 0.0));
      continue;
    }
    if (FShx) {
      // An SHX text: the character's strokes at the pen, all stretched,
      // each line moved to its place, then turned and mirrored.
      const auto Place = [&](const TPoint2DArray& L, double K, double OX, bool Scaled) {
        const size_t N = L.size();
        Points.resize(N);
        TPoint2D* Q = Points.data();
        if (Scaled)
          for (size_t I = 0; I < N; ++I) Q[I] = {OX + K * L[I].X, K * L[I].Y};
        else
          std::copy(L.begin(), L.end(), Q);
        if (Stretch) StretchBy(Q, N, WF);
        if (Move) MoveBy(Q, N, Off);
        if (!T.Identity) ApplyTo(T, Q, N);
        return Piece(Points, NoCounts);
      };
      if (P.Glyph->Kind == gkShx) {
        const auto& G = *static_cast<const TVxShxGlyph*>(P.Glyph);
        const double K = Height / G.FontHeight;
        if (!ForEachShxStroke(G, [&](const TPoint2DArray& L) { return Place(L, K, P.X, true); }))
          return false;
      } else if (P.Glyph->Kind == gkRaw) {
        for (const TPoint2DArray& L : static_cast<const TVxRawGlyph*>(P.Glyph)->Strokes)
          if (!Place(L, 1, 0, false)) return false;
      }
      continue;
    }
    // A TrueType text: each glyph placed on its line, then turned and
    // mirrored.
    const auto Finish = [&](TPoint2D* Q, size_t N) {
      MoveBy(Q, N, Off);
      if (!T.Identity) ApplyTo(T, Q, N);
    };
    switch (P.Glyph->Kind) {
      case gkTTF: {
        const auto& G = *static_cast<const TVxTTFGlyph*>(P.Glyph);
        const double L = Height / G.CellHeight;
        const double M = WF * L;
        const double RX = P.X + G.GlyphOrigin.X * M;
        const double RY = 0.0 + G.GlyphOrigin.Y * L;
        const size_t N = G.Points.size();
        Points.resize(N);
        TPoint2D* Q = Points.data();
        for (size_t I = 0; I < N; ++I) Q[I] = {RX + M * G.Points[I].X, RY + L * G.Points[I].Y};
        Finish(Q, N);
        if (!Piece(Points, G.Counts)) return false;
        break;
      }
      case gkShx: {
        // An SHX symbol standing in, three fifths high, a fifth up.
        const auto& G = *static_cast<const TVxShxGlyph*>(P.Glyph);
        const double K = Height * 0.6 / G.FontHeight;
        const TPoint2D Shift{P.X, 0.0 + Height * 0.2};
        const bool Shifted = !(IsEqual(Shift.X, 0.0) && IsEqual(Shift.Y, 0.0));
        const bool Ok = ForEachShxStroke(G, [&](const TPoint2DArray& S) {
          const size_t N = S.size();
          Points.resize(N);
          TPoint2D* Q = Points.data();
          for (size_t I = 0; I < N; ++I) Q[I] = {0.0 + K * S[I].X, K * S[I].Y};
          if (Stretch) StretchBy(Q, N, WF);
          if (Shifted) MoveBy(Q, N, Shift);
          Finish(Q, N);
          return Piece(Points, NoCounts);
        });
        if (!Ok) return false;
        break;
      }
      case gkRaw:
        for (const TPoint2DArray& S : static_cast<const TVxRawGlyph*>(P.Glyph)->Strokes) {
          Points.assign(S.begin(), S.end());
          Finish(Points.data(), Points.size());
          if (!Piece(Points, NoCounts)) return false;
        }
        break;
    }
  }
  return true;
}

void LayoutShxText(TVxShx* Font, const std::string& Text, const TPoint2D& Position, double Height,
                   const TVxTextParams& Params, double& Width, double& TextHeight,
                   TPoint2DArray& Frame, TVxTextGlyphs& Glyphs) {
  TVxTextGlyphsBuilder B(Glyphs, true, Position, Height, Params);
  if (Text.empty()) {
    EmptyResult(Position, Width, TextHeight, Frame);
    B.Finish({}, {});
    return;
  }
  if (Font) B.Keep(Font->GlyphSet());
  const std::vector<std::string_view> Lines = SplitLines(Text);
  std::vector<double> Widths(Lines.size(), 0.0);
  TVxCharCodeArray Codes;
  const TVxCharToCode ToCode = ShxCharToCode;
  for (size_t Li = 0; Li < Lines.size(); ++Li) {
    B.StartLine();
    double OX = 0;
    bool Drawn = false;
    ParseCharCodes(Utf8ToUtf32(Lines[Li]), ToCode, Codes);
    for (const TVxCharCode& C : Codes) {
      if (C.Code < 0 || C.Code > 0xFFFF) continue;
      TVxShx* F = ShxFontForCode(Font, C);
      if (!F) continue;
      const auto Code = static_cast<uint16_t>(C.Code);
      const bool Raw = C.Kind == 3;
      const TVxShxGlyph* G = F->Glyph(Code, Raw);
      if (!G->Found) continue;
      const double K = Height / F->GetHeight();
      if (std::isfinite(K) && G->ScalesTo(K)) {
        if (HasShxStrokes(*G)) {
          B.Add(G, OX);
          Drawn = true;
        }
        OX += K * G->AdvanceX;
        continue;
      }
      // Strokes that scaling would not give: drawn at this size, kept.
      TVxShxParams P;
      P.OriginX = OX;
      P.ResetPen();
      P.Height = Height;
      P.Scale = K;
      P.StartPolyline();
      F->DrawShape(Code, P, std::nullopt, Raw);
      P.FinishPolyline();
      OX = P.OriginX;
      if (!P.Polylines.empty()) {
        B.AddOwned(std::move(P.Polylines));
        Drawn = true;
      }
    }
    Widths[Li] = Drawn ? OX * Params.WidthFactor : 0.0;
  }
  TPlacement Pl = PlaceLines(Widths, Position, Height, Params);
  B.Finish(Pl.Offsets, Pl.Frame);
  bool Rotate = false;
  const TAffine T = TextTransform(Position, Params, Rotate);
  if (!T.Identity) ApplyTo(T, Pl.Frame);
  Frame = std::move(Pl.Frame);
  Width = Pl.Width;
  TextHeight = Pl.TextHeight;
}

void ShxTextToStrokes(TVxShx* Font, const std::string& Text, const TPoint2D& Position,
                      double Height, const TVxTextParams& Params, double& Width, double& TextHeight,
                      TPoint2DArray& Frame, TPoint2DArrays& Strokes) {
  TVxTextGlyphs Glyphs;
  LayoutShxText(Font, Text, Position, Height, Params, Width, TextHeight, Frame, Glyphs);
  Strokes.clear();
  Glyphs.ForEachPiece([&](const TPoint2DArray& Points, std::span<const int32_t>) {
    Strokes.push_back(Points);
    return true;
  });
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

namespace {

// The glyph of Code at pen X as GlyphToPolygon places it: null (and X
// unchanged) when the font lacks it; a blank advances X but gives no glyph.
// The layout keeps the glyph's set.
const TVxTTFGlyph* TTFGlyphAt(TVxTextGlyphsBuilder& B, const TVxTTF* Font, uint32_t Code, double& X,
                              double WidthFactor, double Height, double& At) {
  const TVxTTFGlyph* G = Font ? Font->Glyph(Code) : nullptr;
  if (!G) return nullptr;
  B.Keep(Font->GlyphSet());
  const double L = Height / G->CellHeight;
  const double M = WidthFactor * L;
  At = X;
  X += M * G->CellIncX;
  return G->Points.empty() ? nullptr : G;
}

// The glyph of Code in the text's own font; a character the font lacks (or
// every character, when its face is not installed) is taken from the shared
// fallback font, so that a drawing naming a font this system does not have
// still shows its text.  A blank of the own font advances without points
// and is no missing glyph.
const TVxTTFGlyph* OwnOrFallbackGlyphAt(TVxTextGlyphsBuilder& B, const TVxTTF* Font, uint32_t Code,
                                        double& X, double WidthFactor, double Height, double& At) {
  const double X0 = X;
  const TVxTTFGlyph* G = TTFGlyphAt(B, Font, Code, X, WidthFactor, Height, At);
  if (G || X != X0 || Code == 0) return G;
  const TVxTTF* Fallback = GetFallbackTTF();
  if (Fallback && Fallback != Font)
    return TTFGlyphAt(B, Fallback, Code, X, WidthFactor, Height, At);
  return nullptr;
}

}  // namespace

void LayoutTTFText(const TVxTTF* Font, const std::string& Text, const TPoint2D& Position,
                   double Height, const TVxTextParams& Params, double& Width, double& TextHeight,
                   TPoint2DArray& Frame, TVxTextGlyphs& Glyphs) {
  TVxTextGlyphsBuilder B(Glyphs, false, Position, Height, Params);
  if (Text.empty()) {
    EmptyResult(Position, Width, TextHeight, Frame);
    B.Finish({}, {});
    return;
  }
  const std::vector<std::string_view> Lines = SplitLines(Text);
  std::vector<double> Widths(Lines.size(), 0.0);
  TVxCharCodeArray Codes;
  // TrueType glyphs are looked up by Unicode code point.
  const TVxCharToCode ToCode = [](char32_t C) { return static_cast<int32_t>(C); };
  const double WF = Params.WidthFactor;
  TPoint2DArrays Lines2;
  for (size_t Li = 0; Li < Lines.size(); ++Li) {
    B.StartLine();
    double X = 0, Y = 0;
    bool Any = false;
    ParseCharCodes(Utf8ToUtf32(Lines[Li]), ToCode, Codes);
    for (const TVxCharCode& C : Codes) {
      const double X0 = X;
      double At = 0;
      const TVxTTFGlyph* G = nullptr;
      switch (C.Kind) {
        case 1:
          G = TTFGlyphAt(B, GetAigdtTTF(), static_cast<uint32_t>(C.Code), X, WF, Height, At);
          break;
        case 2:
          // The style's own font first, then the shared symbol font.
          G = TTFGlyphAt(B, Font, static_cast<uint32_t>(C.Code), X, WF, Height, At);
          if (!G) {
            X = X0;
            G = TTFGlyphAt(B, GetIsocpeurTTF(), static_cast<uint32_t>(C.Code), X, WF, Height, At);
          }
          break;
        case 3:
          if (uint32_t U = AnsiCodeToUnicode(C.Code))
            G = OwnOrFallbackGlyphAt(B, Font, U, X, WF, Height, At);
          break;
        default:
          G = OwnOrFallbackGlyphAt(B, Font, static_cast<uint32_t>(C.Code), X, WF, Height, At);
          break;
      }
      if (G) {
        B.Add(G, At);
        Any = true;
        continue;
      }
      if ((C.Kind == 1 || C.Kind == 2) && C.Code >= 0 && C.Code <= 0xFFFF) {
        TVxShx* Shx = C.Kind == 1 ? GetGdtShx() : GetSimplexShx();
        if (!Shx) continue;
        X = X0;
        const auto Code = static_cast<uint16_t>(C.Code);
        const double H6 = Height * 0.6;
        const TVxShxGlyph* S = Shx->Glyph(Code);
        const double K = H6 / Shx->GetHeight();
        if (!S->Found) continue;
        if (std::isfinite(K) && S->ScalesTo(K)) {
          if (!HasShxStrokes(*S)) continue;  // DrawChar leaves X alone
          B.Add(S, X);
          Any = true;
          X += WF * (0.0 + K * S->AdvanceX);
          continue;
        }
        double SY = Y + Height * 0.2;
        Shx->DrawChar(Code, X, Lines2, WF, H6, SY);
        if (!Lines2.empty()) {
          B.AddOwned(std::move(Lines2));
          Any = true;
        }
        Lines2.clear();
      }
    }
    Widths[Li] = Any ? X : 0.0;
  }
  TPlacement Pl = PlaceLines(Widths, Position, Height, Params);
  B.Finish(Pl.Offsets, Pl.Frame);
  bool Rotate = false;
  const TAffine T = TextTransform(Position, Params, Rotate);
  if (!T.Identity) ApplyTo(T, Pl.Frame);
  Frame = std::move(Pl.Frame);
  Width = Pl.Width;
  TextHeight = Pl.TextHeight;
}

void TTFTextToPolygons(const TVxTTF* Font, const std::string& Text, const TPoint2D& Position,
                       double Height, const TVxTextParams& Params, double& Width,
                       double& TextHeight, TPoint2DArray& Frame, TVxTTFPolygonArray& Polygons) {
  TVxTextGlyphs Glyphs;
  LayoutTTFText(Font, Text, Position, Height, Params, Width, TextHeight, Frame, Glyphs);
  Polygons.clear();
  Glyphs.ForEachPiece([&](const TPoint2DArray& Points, std::span<const int32_t> Counts) {
    Polygons.push_back({Points, {Counts.begin(), Counts.end()}});
    return true;
  });
}
