#include "VxShx.h"
#include "VxStrings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>
#include <system_error>

#include "VxProgramFolder.h"
#include "util/VxCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEps = DefaultEps;
// Font files larger than this are not taken (big fonts are a few megabytes).
constexpr std::uintmax_t kMaxFileSize = 64u << 20;
// Glyphs with more points than this are drawn afresh instead of cached.
constexpr size_t kMaxCachedPoints = 200000;

const char* const kSigShapes11 = "AutoCAD-86 shapes 1.1";
const char* const kSigShapes10 = "AutoCAD-86 shapes 1.0";
const char* const kSigUnifont = "AutoCAD-86 unifont 1.0";
const char* const kSigBigFont = "AutoCAD-86 bigfont 1.0";

// Thrown inside the parsers when the data runs out or contradicts itself.
struct TShxParseFault {};

// Little-endian reader over a file image; every read is bounded by the data.
class TShxReader {
 public:
  explicit TShxReader(std::string_view Data) : FData(Data) {}

  size_t Pos() const { return FPos; }
  size_t Size() const { return FData.size(); }
  size_t Left() const { return FPos <= FData.size() ? FData.size() - FPos : 0; }
  void Seek(size_t P) {
    if (P > FData.size()) throw TShxParseFault{};
    FPos = P;
  }
  uint8_t U8() {
    if (Left() < 1) throw TShxParseFault{};
    return static_cast<uint8_t>(FData[FPos++]);
  }
  uint16_t U16() {
    const uint16_t Lo = U8();
    const uint16_t Hi = U8();
    return static_cast<uint16_t>(Lo | (Hi << 8));
  }
  uint32_t U32() {
    const uint32_t Lo = U16();
    const uint32_t Hi = U16();
    return Lo | (Hi << 16);
  }
  // A zero-terminated string whose bytes and zero lie within Limit bytes
  // from here; the zero is consumed.
  std::string ZString(size_t Limit) {
    const size_t Max = std::min(Limit, Left());
    const void* Z = std::memchr(FData.data() + FPos, 0, Max);
    if (!Z) throw TShxParseFault{};
    const size_t Len = static_cast<size_t>(static_cast<const char*>(Z) - (FData.data() + FPos));
    std::string S(FData.substr(FPos, Len));
    FPos += Len + 1;
    return S;
  }
  std::vector<uint8_t> Bytes(size_t N, bool ZeroFill = false) {
    if (N > Left() && !ZeroFill) throw TShxParseFault{};
    const size_t Have = std::min(N, Left());
    std::vector<uint8_t> B(N, 0);
    if (Have) std::memcpy(B.data(), FData.data() + FPos, Have);
    FPos += Have;
    return B;
  }

 private:
  std::string_view FData;
  size_t FPos = 0;
};

std::string TrimBlanks(const std::string& S) {
  return std::string(vxtext::TrimChars(S, " \t\r\n"));
}

// Where the definition bytes of a shape lie in the file image (they may run
// past its end only where the reader fills with zeros).
struct TPiece {
  size_t Offset = 0;
  size_t Length = 0;
};

// The name and then the rest of a definition of Length bytes; a name that
// does not end within the length is a fault of the file.  The bytes are not
// copied: the shape views them in the font's copy of the file once the
// whole file is read (AttachBytes).
TPiece ReadNamedDefinition(TShxReader& R, size_t Length, TVxShxStruct& Shape, bool ZeroFill) {
  const size_t Start = R.Pos();
  Shape.Name = R.ZString(Length);
  const size_t Used = R.Pos() - Start;
  const TPiece Piece{R.Pos(), Length - Used};
  if (Piece.Length > R.Left() && !ZeroFill) throw TShxParseFault{};
  R.Seek(R.Pos() + std::min(Piece.Length, R.Left()));
  return Piece;
}

// One copy of the file image for all shapes (zeros added where a definition
// runs past its end); each shape views its piece of it.  Own, when given,
// holds the bytes Data views, which the font then takes over uncopied.
void AttachBytes(TVxShxOutLines& Font, std::string_view Data, const std::vector<TPiece>& Pieces,
                 std::vector<uint8_t>* Own) {
  size_t End = Data.size();
  for (const TPiece& P : Pieces) End = std::max(End, P.Offset + P.Length);
  if (Own && Own->size() == Data.size() &&
      static_cast<const void*>(Own->data()) == static_cast<const void*>(Data.data()))
    Font.Bytes = std::move(*Own);
  else
    Font.Bytes.assign(Data.begin(), Data.end());
  Font.Bytes.resize(End, 0);
  for (size_t I = 0; I < Pieces.size(); ++I)
    Font.Shapes[I].Data =
        std::span<const uint8_t>(Font.Bytes.data() + Pieces[I].Offset, Pieces[I].Length);
}

std::unique_ptr<TVxShxOutLines> ParseShapes(std::string_view Data, std::vector<uint8_t>* Own) {
  TShxReader R(Data);
  auto Font = std::make_unique<TVxShxOutLines>();
  R.Seek(28);
  const uint16_t N = R.U16();
  if (static_cast<size_t>(N) * 4 > R.Left()) throw TShxParseFault{};
  std::vector<std::pair<uint16_t, uint16_t>> Index(N);
  for (auto& E : Index) {
    E.first = R.U16();
    E.second = R.U16();
  }
  if (N == 0) return Font;
  const std::vector<uint8_t> Desc = R.Bytes(Index[0].second);
  if (Desc.size() >= 4) {
    Font->Above = Desc[Desc.size() - 4];
    Font->Below = Desc[Desc.size() - 3];
  }
  Font->Shapes.reserve(N - 1);
  std::vector<TPiece> Pieces;
  Pieces.reserve(N - 1);
  for (size_t I = 1; I < N; ++I) {
    TVxShxStruct Shape;
    Shape.Code = Shape.RawCode = Index[I].first;
    Pieces.push_back(ReadNamedDefinition(R, Index[I].second, Shape, false));
    Font->Shapes.push_back(std::move(Shape));
  }
  AttachBytes(*Font, Data, Pieces, Own);
  return Font;
}

std::unique_ptr<TVxShxOutLines> ParseUnifont(std::string_view Data, std::vector<uint8_t>* Own) {
  TShxReader R(Data);
  auto Font = std::make_unique<TVxShxOutLines>();
  R.Seek(25);
  const uint32_t N = R.U32();
  R.U16();  // length of the description
  R.ZString(R.Left());
  const std::vector<uint8_t> Desc = R.Bytes(6);
  Font->Above = Desc[0];
  Font->Below = Desc[1];
  // Every shape takes at least five bytes, so a count beyond that is a lie
  // the loop below finds out without reserving for it.
  std::vector<TPiece> Pieces;
  for (uint32_t I = 1; I < N; ++I) {
    TVxShxStruct Shape;
    Shape.Code = Shape.RawCode = R.U16();
    const uint16_t L = R.U16();
    Pieces.push_back(ReadNamedDefinition(R, L, Shape, true));
    Font->Shapes.push_back(std::move(Shape));
  }
  AttachBytes(*Font, Data, Pieces, Own);
  return Font;
}

// A big font's shape number as a Unicode character: numbers up to 254 stand
// for themselves, larger ones are two code-page-936 bytes, high byte first.
uint16_t BigCodeToUnicode(uint16_t Number) {
  if (Number <= 254) return Number;
  const char Bytes[2] = {static_cast<char>(Number >> 8), static_cast<char>(Number & 0xFF)};
  const std::u32string U = Utf8ToUtf32(AnsiToUtf8(std::string_view(Bytes, 2)));
  if (U.size() == 1 && U[0] != 0xFFFD && U[0] <= 0xFFFF) return static_cast<uint16_t>(U[0]);
  return Number;
}

std::unique_ptr<TVxShxOutLines> ParseBigFont(std::string_view Data, std::vector<uint8_t>* Own) {
  TShxReader R(Data);
  auto Font = std::make_unique<TVxShxOutLines>();
  R.Seek(25);
  R.U16();
  R.U16();
  const uint16_t NRanges = R.U16();
  if (static_cast<size_t>(NRanges) * 4 > R.Left()) throw TShxParseFault{};
  Font->Ranges.resize(NRanges);
  for (auto& Rg : Font->Ranges) {
    Rg.Start = R.U16();
    Rg.End = R.U16();
  }
  struct TEntry {
    uint16_t Number, Length;
    uint32_t Offset;
  };
  std::vector<TEntry> Index;
  uint32_t FirstOffset = 0;
  do {
    TEntry E{R.U16(), R.U16(), R.U32()};
    if (Index.empty()) FirstOffset = E.Offset;
    if (Index.empty() || E.Number != 0) Index.push_back(E);
  } while (R.Pos() < FirstOffset);
  // Entries may all point at the same bytes: the shapes share them.
  Font->Shapes.reserve(Index.size());
  std::vector<TPiece> Pieces;
  Pieces.reserve(Index.size());
  for (const TEntry& E : Index) {
    R.Seek(E.Offset);
    TVxShxStruct Shape;
    const TPiece Piece = ReadNamedDefinition(R, E.Length, Shape, false);
    if (E.Number == 0) {
      Font->Above = Piece.Length == 0 ? 0 : static_cast<uint8_t>(Data[Piece.Offset]);
      Font->Below = 0;
      continue;
    }
    Shape.Name = TrimBlanks(Shape.Name);
    Shape.RawCode = E.Number;
    Shape.Code = BigCodeToUnicode(E.Number);
    Font->Shapes.push_back(std::move(Shape));
    Pieces.push_back(Piece);
  }
  AttachBytes(*Font, Data, Pieces, Own);
  return Font;
}

bool StartsWith(std::string_view S, const char* Prefix) {
  return S.substr(0, std::strlen(Prefix)) == Prefix;
}

// The file's bytes.  Beyond MaxBytes the answer is false, unless only the
// head was asked for (Head), which is then what Data holds.
bool ReadFileBytes(const std::string& FileName, std::string& Data, size_t MaxBytes, bool Head) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) return false;
  Data.clear();
  // The room the file says it needs, taken at once.
  In.seekg(0, std::ios::end);
  const std::streamoff End = In.tellg();
  In.seekg(0, std::ios::beg);
  if (End > 0) Data.reserve(static_cast<size_t>(std::min<std::uintmax_t>(End, MaxBytes)));
  char Buf[65536];
  while (In) {
    In.read(Buf, sizeof Buf);
    const auto Got = static_cast<size_t>(In.gcount());
    if (Data.size() + Got > MaxBytes) {
      Data.append(Buf, MaxBytes - Data.size());
      return Head;
    }
    Data.append(Buf, Got);
  }
  return true;
}

// The whole file, read straight into Data; false when it cannot be read or
// holds more than MaxBytes.
bool ReadWholeFile(const std::string& FileName, std::vector<uint8_t>& Data, size_t MaxBytes) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) return false;
  In.seekg(0, std::ios::end);
  const std::streamoff End = In.tellg();
  In.seekg(0, std::ios::beg);
  if (End < 0 || static_cast<std::uintmax_t>(End) > MaxBytes) return false;
  Data.resize(static_cast<size_t>(End));
  In.read(reinterpret_cast<char*>(Data.data()), End);
  // A file that changed size meanwhile is not the font its head promised.
  return static_cast<std::streamoff>(In.gcount()) == End &&
         In.peek() == std::char_traits<char>::eof();
}

bool FileExists(const std::string& Path) {
  std::error_code Ec;
  return !Path.empty() && fs::is_regular_file(Path, Ec);
}

std::string LowerAscii(const std::string& S) { return vxtext::Lower(S); }

// An existing file of the path, the file part matched without letter case
// when needed; empty when none.
std::string ResolvePath(const std::string& Path) {
  if (FileExists(Path)) return Path;
  if (Path.empty()) return {};
  const fs::path P(Path);
  const std::string Dir = P.has_parent_path() ? P.parent_path().string() : std::string(".");
  return FindShxFile(Dir, P.filename().string());
}

// Skip pattern of the arc drawing shared by octant, fractional and bulge
// arcs: runs counter-clockwise from A0 to A1 (radians), drawn from its start
// point, which is the A1 point for a clockwise arc.
struct TArcPlan {
  TPoint2D Center;
  double R = 0;
  double A0 = 0;
  double A1 = 0;
  bool CW = false;
};

}  // namespace

// ---------------------------------------------------------------------------
// File kinds

TVxShxFileKind GetShxDataKind(std::string_view Data) {
  const size_t Z = Data.find('\0');
  const std::string_view Head = Z == std::string_view::npos ? Data : Data.substr(0, Z);
  if (StartsWith(Head, kSigShapes11) || StartsWith(Head, kSigShapes10)) return sfkShapes;
  if (StartsWith(Head, kSigUnifont)) return sfkUnifont;
  if (StartsWith(Head, kSigBigFont)) return sfkBigFont;
  return sfkNone;
}

TVxShxFileKind GetShxFileKind(const std::string& FileName) {
  if (!FileExists(FileName)) return sfkNone;
  std::string Head;
  if (!ReadFileBytes(FileName, Head, 64, true)) return sfkNone;
  return GetShxDataKind(Head);
}

namespace {

std::unique_ptr<TVxShxOutLines> ParseShxBytes(std::string_view Data, TVxShxFileKind Kind,
                                              std::vector<uint8_t>* Own) {
  std::unique_ptr<TVxShxOutLines> Font;
  try {
    switch (Kind) {
      case sfkShapes: Font = ParseShapes(Data, Own); break;
      case sfkUnifont: Font = ParseUnifont(Data, Own); break;
      case sfkBigFont: Font = ParseBigFont(Data, Own); break;
      case sfkNone: return nullptr;
    }
  } catch (const TShxParseFault&) {
    return nullptr;
  }
  if (Font) Font->BuildIndex();
  return Font;
}

}  // namespace

std::unique_ptr<TVxShxOutLines> ParseShxData(std::string_view Data, TVxShxFileKind Kind) {
  return ParseShxBytes(Data, Kind, nullptr);
}

std::unique_ptr<TVxShxOutLines> ParseShxData(std::vector<uint8_t>&& Data, TVxShxFileKind Kind) {
  const std::string_view View(reinterpret_cast<const char*>(Data.data()), Data.size());
  return ParseShxBytes(View, Kind, &Data);
}

std::string FindShxFile(const std::string& Dir, const std::string& Name) {
  if (Name.empty()) return {};
  const std::string Exact = (fs::path(Dir) / Name).string();
  if (FileExists(Exact)) return Exact;
  const std::string Want = LowerAscii(Name);
  std::error_code Ec;
  fs::directory_iterator It(Dir, Ec);
  if (Ec) return {};
  for (const auto& Entry : It) {
    if (LowerAscii(Entry.path().filename().string()) != Want) continue;
    if (FileExists(Entry.path().string())) return Entry.path().string();
  }
  return {};
}

// ---------------------------------------------------------------------------
// TVxShxOutLines

const TVxShxStruct* TVxShxOutLines::Find(uint16_t Code, bool ByRawCode) const {
  const auto& Map = ByRawCode ? FByRawCode : FByCode;
  if (Map.size() != 0 || Shapes.empty()) {
    const auto It = Map.find(Code);
    return It == Map.end() ? nullptr : &Shapes[It->second];
  }
  for (const TVxShxStruct& S : Shapes)  // index not built
    if ((ByRawCode ? S.RawCode : S.Code) == Code) return &S;
  return nullptr;
}

void TVxShxOutLines::BuildIndex() {
  FByCode.clear();
  FByRawCode.clear();
  FByCode.reserve(Shapes.size());
  FByRawCode.reserve(Shapes.size());
  for (uint32_t I = 0; I < Shapes.size(); ++I) {
    FByCode.emplace(Shapes[I].Code, I);  // the first shape of a code wins
    FByRawCode.emplace(Shapes[I].RawCode, I);
  }
}

// ---------------------------------------------------------------------------
// TVxShxParams

TVxShxParams::TVxShxParams() {
  Polyline.reserve(100);
  Positions.reserve(100);
  Positions.push_back({0, 0});
}

TPoint2D TVxShxParams::CurrentPoint() {
  if (Positions.empty()) Positions.push_back({0, 0});
  return Positions.back();
}

void TVxShxParams::StartPolyline() {
  const TPoint2D C = CurrentPoint();
  Polyline.clear();
  Polyline.push_back({C.X + OriginX, C.Y});
}

void TVxShxParams::LineTo(double X, double Y) {
  const TPoint2D Old = CurrentPoint();
  Positions.back() = {X, Y};
  if (PenDown) {
    for (const TPoint2D& P : {TPoint2D{Old.X + OriginX, Old.Y}, TPoint2D{X + OriginX, Y}})
      if (Polyline.empty() || !IsEqualPoint(P, Polyline.back())) Polyline.push_back(P);
  } else {
    // A single point is no stroke: a pen-up move only ends a real polyline.
    if (Polyline.size() >= 2) Polylines.push_back(Polyline);
    Polyline.clear();
  }
}

void TVxShxParams::FinishPolyline() {
  if (Polyline.size() >= 2) Polylines.push_back(Polyline);
}

namespace {
bool ValidRange(const TPoint2DArrays& L, int32_t First, int32_t Last) {
  return First >= 0 && First <= Last && static_cast<size_t>(Last) < L.size();
}
}  // namespace

void TVxShxParams::ScalePolylines(const TPoint2D& Base, int32_t First, int32_t Last, double SX,
                                  double SY) {
  if (SX <= 0 || SY <= 0 || (IsEqual(SX, 1.0) && IsEqual(SY, 1.0))) return;
  if (!ValidRange(Polylines, First, Last)) return;
  for (int32_t I = First; I <= Last; ++I)
    for (TPoint2D& P : Polylines[I]) {
      P.X = Base.X + (P.X - Base.X) * SX;
      P.Y = Base.Y + (P.Y - Base.Y) * SY;
    }
}

void TVxShxParams::MovePolylines(int32_t First, int32_t Last, double DX, double DY) {
  if ((IsEqual(DX, 0.0) && IsEqual(DY, 0.0)) || !ValidRange(Polylines, First, Last)) return;
  for (int32_t I = First; I <= Last; ++I)
    for (TPoint2D& P : Polylines[I]) {
      P.X += DX;
      P.Y += DY;
    }
}

void TVxShxParams::RotatePolylines(const TPoint2D& Base, int32_t First, int32_t Last,
                                   double Angle) {
  if (IsEqual(Angle, 0.0) || !ValidRange(Polylines, First, Last)) return;
  double S = 0, C = 0;
  SinCosDeg(Angle, S, C);
  for (int32_t I = First; I <= Last; ++I)
    for (TPoint2D& P : Polylines[I]) {
      const double DX = P.X - Base.X, DY = P.Y - Base.Y;
      P.X = Base.X + DX * C - DY * S;
      P.Y = Base.Y + DX * S + DY * C;
    }
}

void TVxShxParams::ResetPen() {
  PenDown = 1;
  Execute = true;
  Positions.clear();
  Positions.push_back({0, 0});
}

// ---------------------------------------------------------------------------
// TVxShx: the interpreter

// The state of one top-level DrawShape: nesting depth, the work done, and
// when a glyph is recorded for the cache, the closest point comparisons on
// either side of the tolerance (in the units of the recording).
struct TVxShx::TRun {
  int32_t Depth = 0;
  int32_t Commands = 0;
  bool Record = false;
  double KeptMin = std::numeric_limits<double>::infinity();
  double DroppedMax = 0;

  void Compare(double D) {
    if (!Record) return;
    if (D <= kEps)
      DroppedMax = std::max(DroppedMax, D);
    else
      KeptMin = std::min(KeptMin, D);
  }
};

namespace {

// LineTo with the tolerance decisions reported to the run.
template <class TRunT>
void PenLineTo(TVxShxParams& P, const TPoint2D& To, TRunT& Run) {
  if (Run.Record && P.PenDown) {
    const TPoint2D Old = P.CurrentPoint();
    const TPoint2D Pts[2] = {{Old.X + P.OriginX, Old.Y}, {To.X + P.OriginX, To.Y}};
    const TPoint2D* Last = P.Polyline.empty() ? nullptr : &P.Polyline.back();
    for (const TPoint2D& Q : Pts) {
      if (Last) Run.Compare(std::max(std::fabs(Q.X - Last->X), std::fabs(Q.Y - Last->Y)));
      if (!Last || !IsEqualPoint(Q, *Last)) Last = &Q;
    }
  }
  P.LineTo(To.X, To.Y);
}

template <class TRunT>
void DrawArc(TVxShxParams& P, const TArcPlan& A, const TPoint2D& End, TRunT& Run) {
  double W = FixRadian(A.A1 - A.A0);
  if (IsEqual(W, 0.0)) W = 2 * kPi;
  for (int K = 0; K <= 16; ++K) {
    const int J = A.CW ? 16 - K : K;
    const double T = A.A0 + J * W / 16;
    PenLineTo(P, {A.Center.X + A.R * std::cos(T), A.Center.Y + A.R * std::sin(T)}, Run);
  }
  P.Positions.back() = End;
}

// An arc given by its radius and its start and end angles as stated in the
// shape (before the exchange for clockwise arcs).
template <class TRunT>
void DrawStatedArc(TVxShxParams& P, double R, double A0, double A1, bool CW, TRunT& Run) {
  A0 = FixRadian(A0);
  A1 = FixRadian(A1);
  const TPoint2D Cur = P.CurrentPoint();
  TArcPlan Plan;
  Plan.R = R;
  Plan.Center = {Cur.X - R * std::cos(A0), Cur.Y - R * std::sin(A0)};
  Plan.CW = CW;
  const TPoint2D End = {Plan.Center.X + R * std::cos(A1), Plan.Center.Y + R * std::sin(A1)};
  if (CW) std::swap(A0, A1);
  Plan.A0 = A0;
  Plan.A1 = A1;
  DrawArc(P, Plan, End, Run);
}

template <class TRunT>
void DrawBulge(TVxShxParams& P, double DX, double DY, int8_t BulgeByte, TRunT& Run) {
  const double B = BulgeByte / 127.0;
  const TPoint2D Cur = P.CurrentPoint();
  const TPoint2D End = {Cur.X + DX, Cur.Y + DY};
  if (IsEqual(B, 0.0)) {
    PenLineTo(P, End, Run);
    return;
  }
  const double D = std::hypot(DX, DY);
  Run.Compare(D);
  if (D <= kEps) return;
  const double H = std::fabs(B * D / 2);
  const double R = std::fabs((D * D / 4 + H * H) / (2 * H));
  const double Theta = FixRadian(4 * std::atan(std::fabs(B)));
  const double Phi = std::atan2(DY, DX);
  // For bulges beyond a half circle (byte -128) the same formula puts the
  // centre on the far side of the chord, as it must.
  const double Beta = B > 0 ? Phi + (kPi - Theta) / 2 : Phi - (kPi - Theta) / 2;
  TArcPlan Plan;
  Plan.R = R;
  Plan.Center = {Cur.X + R * std::cos(Beta), Cur.Y + R * std::sin(Beta)};
  Plan.CW = B < 0;
  double A0 = std::atan2(Cur.Y - Plan.Center.Y, Cur.X - Plan.Center.X);
  double A1 = std::atan2(End.Y - Plan.Center.Y, End.X - Plan.Center.X);
  if (Plan.CW) std::swap(A0, A1);
  Plan.A0 = A0;
  Plan.A1 = A1;
  DrawArc(P, Plan, End, Run);
}

void VectorOf(uint8_t Code, double S, double& DX, double& DY) {
  const int L = Code >> 4;
  const int D = Code & 0x0F;
  const int Q = D % 4;
  double A = 0, Len = L * S;
  const double Atan05 = std::atan(0.5);
  switch (Q) {
    case 0: A = D / 4.0 * kPi / 2; break;
    case 1:
      A = Atan05 + (D - 1) / 4.0 * kPi / 2;
      Len *= std::sqrt(1.25);
      break;
    case 2:
      A = (D - 2) / 4.0 * kPi / 2 + kPi / 4;
      Len *= std::sqrt(2.0);
      break;
    default:
      A = kPi / 2 + (D - 3) / 4.0 * kPi / 2 - Atan05;
      Len *= std::sqrt(1.25);
      break;
  }
  DX = Len * std::cos(A);
  DY = Len * std::sin(A);
}

}  // namespace

TVxShx::TVxShx() = default;
TVxShx::~TVxShx() = default;

const TVxShxStruct* TVxShx::FindShape(uint16_t Code, const TVxShxOutLines* Font, bool ByRawCode) {
  return Font ? Font->Find(Code, ByRawCode) : nullptr;
}

double TVxShx::GetHeight() const {
  const TVxShxOutLines* Main = Font();
  if (!Main || Main->Above <= 0) return 1.0;
  return Main->Above;
}

const TVxShxStruct* TVxShx::Lookup(uint16_t Code, bool ByRawCode, bool& FromBig) const {
  FromBig = false;
  if (FMeasuring) {
    FromBig = true;
    return FindShape(Code, BigFont(), false);
  }
  if (const TVxShxStruct* S = FindShape(Code, Font(), ByRawCode)) return S;
  if (const TVxShxStruct* S = FindShape(Code, BigFont(), ByRawCode)) {
    FromBig = true;
    return S;
  }
  return FindShape(63, Font(), false);
}

void TVxShx::RunShape(uint16_t Code, TVxShxParams& Params, std::optional<double> ScaleOverride,
                      bool ByRawCode, TRun& Run) {
  bool FromBig = false;
  const TVxShxStruct* Shape = Lookup(Code, ByRawCode, FromBig);
  if (!Shape) return;
  double S = Params.Scale;
  if (ScaleOverride)
    S = *ScaleOverride;
  else if (const TVxShxOutLines* Big = FromBig ? BigFont() : nullptr; Big && Big->Above != 0)
    S = Params.Scale / std::fabs(Big->Above / GetHeight());
  Interpret(*Shape, Params, S, ByRawCode, Run);
}

void TVxShx::Interpret(const TVxShxStruct& Shape, TVxShxParams& P, double S, bool ByRawCode,
                       TRun& Run) {
  const std::span<const uint8_t> D = Shape.Data;
  const size_t N = D.size();
  if (N == 0) return;
  if (P.Positions.empty()) P.Positions.push_back({0, 0});
  size_t I = 0;
  // Operand bytes must lie inside the definition; a command whose operands
  // run past it ends the shape.
  const auto Has = [&](size_t K) { return I + K <= N; };
  const auto SByte = [&](size_t K) { return static_cast<int8_t>(D[I + K]); };
  const auto Move = [&](double DX, double DY) {
    const TPoint2D C = P.CurrentPoint();
    PenLineTo(P, {C.X + DX, C.Y + DY}, Run);
  };
  bool Stop = false;
  while (!Stop && I + 1 < N) {
    if (++Run.Commands > MaxCommands) return;  // runaway shape: no advance either
    const uint8_t Cmd = D[I++];
    const bool Exec = P.Execute;
    switch (Cmd) {
      case 0: break;
      case 1:
        if (Exec) P.PenDown = 1;
        break;
      case 2:
        if (Exec) P.PenDown = 0;
        break;
      case 3:
      case 4:
        if (!Has(1)) {
          Stop = true;
          break;
        }
        if (Exec) {
          const uint8_t F = D[I];
          if (Cmd == 4)
            S *= F;
          else if (F != 0)
            S /= F;  // a divisor of 0 is skipped
        }
        I += 1;
        break;
      case 5:
        if (Exec && static_cast<int32_t>(P.Positions.size()) < MaxPositions)
          P.Positions.push_back(P.CurrentPoint());
        break;
      case 6:
        if (Exec) {
          if (P.Positions.size() > 1)
            P.Positions.pop_back();
          else
            P.Positions.back() = {0, 0};
        }
        break;
      case 7: {
        if (!Has(1)) {
          Stop = true;
          break;
        }
        bool ForceDown = false;
        uint16_t Sub = D[I];
        if (Sub == 0) {
          if (!Has(2)) {
            Stop = true;
            break;
          }
          Sub = D[I + 1];
          ForceDown = true;
          I += 2;
        } else {
          I += 1;
        }
        const uint16_t Own = ByRawCode ? Shape.RawCode : Shape.Code;
        if (!Exec || Sub == Own || Run.Depth >= MaxSubshapeDepth) break;
        const double OX = P.OriginX, OY = P.OriginY;
        const int32_t Pen = P.PenDown;
        if (ForceDown) P.PenDown = 1;
        ++Run.Depth;
        RunShape(Sub, P, S, ByRawCode, Run);
        --Run.Depth;
        if (ForceDown) P.PenDown = Pen;
        P.OriginX = OX;
        P.OriginY = OY;
        if (Run.Commands > MaxCommands) return;
        break;
      }
      case 8:
        if (!Has(2)) {
          Stop = true;
          break;
        }
        if (Exec) Move(SByte(0) * S, SByte(1) * S);
        I += 2;
        break;
      case 9:
        for (;;) {
          if (!Has(2)) {
            Stop = true;
            break;
          }
          const int8_t X = SByte(0), Y = SByte(1);
          I += 2;
          if (X == 0 && Y == 0) break;
          if (Exec) Move(X * S, Y * S);
        }
        break;
      case 10: {
        if (!Has(2)) {
          Stop = true;
          break;
        }
        if (Exec) {
          const double R = D[I] * S;
          const uint8_t B = D[I + 1];
          const int SC = B & 0x7F;
          const double A0 = (SC / 16) * kPi / 4;
          const double Sweep = (SC % 16) * kPi / 4;
          const bool CW = B > 127;
          DrawStatedArc(P, R, A0, CW ? A0 - Sweep : A0 + Sweep, CW, Run);
        }
        I += 2;
        break;
      }
      case 11: {
        if (!Has(5)) {
          Stop = true;
          break;
        }
        if (Exec) {
          const double R = (D[I + 2] * 256.0 + D[I + 3]) * S;
          const uint8_t B = D[I + 4];
          const int SC = B & 0x7F;
          const double Start = (SC / 16) * 45.0 + D[I] * 45.0 / 256;
          const double End = (SC / 16 + SC % 16) * 45.0 + D[I + 1] * 45.0 / 256;
          const double A0 = std::floor(Start + 0.5) * kPi / 180;
          const double A1 = std::floor(End + 0.5) * kPi / 180;
          DrawStatedArc(P, R, A0, A1, B > 127, Run);
        }
        I += 5;
        break;
      }
      case 12:
        if (!Has(3)) {
          Stop = true;
          break;
        }
        if (Exec) DrawBulge(P, SByte(0) * S, SByte(1) * S, SByte(2), Run);
        I += 3;
        break;
      case 13:
        for (bool First = true;; First = false) {
          if (!First) {
            if (!Has(2)) {
              Stop = true;
              break;
            }
            if (D[I] == 0 && D[I + 1] == 0) {
              I += 2;
              break;
            }
          }
          if (!Has(3)) {
            Stop = true;
            break;
          }
          if (Exec) DrawBulge(P, SByte(0) * S, SByte(1) * S, SByte(2), Run);
          I += 3;
        }
        break;
      case 14: break;
      default: {
        if (Exec) {
          double DX = 0, DY = 0;
          VectorOf(Cmd, S, DX, DY);
          Move(DX, DY);
        }
        break;
      }
    }
    P.Execute = Cmd != 14 ? true : false;
  }
  const TPoint2D C = P.CurrentPoint();
  P.OriginX += C.X;
  P.OriginY += C.Y;
}

// ---------------------------------------------------------------------------
// TVxShx: the glyph cache

// The glyphs of one main font with one big font, by code.
class TVxShxGlyphSet {
 public:
  std::mutex Lock;
  std::unordered_map<uint32_t, std::unique_ptr<const TVxShxGlyph>> Glyphs;
};

namespace {

// The glyph sets in use, by the serials of their main and big font file:
// every TVxShx drawing with the same font files shares one.  The files are
// not read to find the set: a big font is read only when a character is
// not in the main font.
struct TShxGlyphSets {
  std::mutex Lock;
  std::map<std::pair<uint64_t, uint64_t>, std::weak_ptr<TVxShxGlyphSet>> Sets;
  size_t Purged = 0;  // entries after the last sweep of dead sets
};

TShxGlyphSets& ShxGlyphSets() {
  static TShxGlyphSets* Sets = new TShxGlyphSets;  // used until the very end
  return *Sets;
}

std::shared_ptr<TVxShxGlyphSet> GlyphSetFor(const TVxShxFontFile* Main, const TVxShxFontFile* Big) {
  TShxGlyphSets& R = ShxGlyphSets();
  std::lock_guard<std::mutex> Guard(R.Lock);
  std::weak_ptr<TVxShxGlyphSet>& Slot = R.Sets[{Main ? Main->Serial : 0, Big ? Big->Serial : 0}];
  std::shared_ptr<TVxShxGlyphSet> Set = Slot.lock();
  if (!Set) {
    Set = std::make_shared<TVxShxGlyphSet>();
    Slot = Set;
  }
  if (R.Sets.size() > 2 * R.Purged + 16) {
    std::erase_if(R.Sets, [](const auto& E) { return E.second.expired(); });
    R.Purged = R.Sets.size();
  }
  return Set;
}

std::atomic<uint64_t> ShxFontSerials{0};
std::atomic<uint64_t> ShxFontFileSerials{0};

}  // namespace

TVxShxOutLines::TVxShxOutLines() : Serial(++ShxFontSerials) {}

bool TVxShxGlyph::ScalesTo(double Scale) const {
  const double AK = std::fabs(Scale);
  return Cacheable && AK * KeptMin > 4 * kEps && AK * DroppedMax < kEps / 4;
}

std::unique_ptr<TVxShxGlyph> TVxShx::MakeGlyph(uint16_t Code, bool ByRawCode) {
  auto G = std::make_unique<TVxShxGlyph>();
  TVxShxParams P;
  P.Scale = 1;
  P.Height = GetHeight();
  P.StartPolyline();
  TRun Run;
  Run.Record = true;
  bool FromBig = false;
  G->Found = Lookup(Code, ByRawCode, FromBig) != nullptr;
  G->FontHeight = GetHeight();
  RunShape(Code, P, std::nullopt, ByRawCode, Run);
  size_t Points = P.Polyline.size();
  for (const auto& L : P.Polylines) Points += L.size();
  G->Cacheable = Points <= kMaxCachedPoints && Run.Commands <= MaxCommands;
  G->Strokes = std::move(P.Polylines);
  G->Polyline = std::move(P.Polyline);
  G->Positions = std::move(P.Positions);
  G->PenDown = P.PenDown;
  G->Execute = P.Execute;
  G->AdvanceX = P.OriginX;
  G->AdvanceY = P.OriginY;
  G->KeptMin = Run.KeptMin;
  G->DroppedMax = Run.DroppedMax;
  if (!G->Cacheable) {  // keep only the verdict
    TPoint2DArrays().swap(G->Strokes);
    TPoint2DArray().swap(G->Polyline);
  }
  for (TPoint2DArray& L : G->Strokes) L.shrink_to_fit();
  G->Strokes.shrink_to_fit();
  G->Polyline.shrink_to_fit();
  G->Positions.shrink_to_fit();
  return G;
}

std::shared_ptr<const TVxShxGlyphSet> TVxShx::GlyphSet() {
  if (!FGlyphSet) FGlyphSet = GlyphSetFor(FFont.get(), FBigFont.get());
  return FGlyphSet;
}

const TVxShxGlyph* TVxShx::Glyph(uint16_t Code, bool ByRawCode) {
  const uint32_t Code32 = Code | (ByRawCode ? 0x10000u : 0u);
  if (auto It = FCache.find(Code32); It != FCache.end()) return It->second;
  if (!FGlyphSet) FGlyphSet = GlyphSetFor(FFont.get(), FBigFont.get());
  TVxShxGlyphSet& Set = *FGlyphSet;
  const TVxShxGlyph* Found = nullptr;
  {
    std::lock_guard<std::mutex> Guard(Set.Lock);
    if (auto It = Set.Glyphs.find(Code32); It != Set.Glyphs.end()) Found = It->second.get();
  }
  if (!Found) {
    // Made outside the lock: the interpreter reads only the parsed fonts,
    // which never change.  Another thread's glyph made meanwhile wins.
    std::unique_ptr<const TVxShxGlyph> Made = MakeGlyph(Code, ByRawCode);
    std::lock_guard<std::mutex> Guard(Set.Lock);
    Found = Set.Glyphs.try_emplace(Code32, std::move(Made)).first->second.get();
  }
  FCache.emplace(Code32, Found);
  return Found;
}

void TVxShx::ClearCache() {
  FCache.clear();
  FGlyphSet.reset();
}

void TVxShx::DrawShape(uint16_t Code, TVxShxParams& Params, std::optional<double> ScaleOverride,
                       bool ByRawCode) {
  // A character started in the usual way (pen reset, polyline started) is
  // the scaled copy of its strokes at scale 1, as long as no tolerance
  // decision of the interpreter comes out differently at this scale.
  const double K = Params.Scale;
  const bool Fresh = !ScaleOverride && !FMeasuring && std::isfinite(K) && Params.PenDown == 1 &&
                     Params.Execute && Params.Positions.size() == 1 && Params.Positions[0].X == 0 &&
                     Params.Positions[0].Y == 0 && Params.Polyline.size() == 1 &&
                     Params.Polyline[0].X == Params.OriginX && Params.Polyline[0].Y == 0;
  if (Fresh) {
    const TVxShxGlyph* G = Glyph(Code, ByRawCode);
    if (!G->Found) return;
    if (G->ScalesTo(K)) {
      const double OX = Params.OriginX;
      for (const TPoint2DArray& L : G->Strokes) {
        TPoint2DArray& Out = Params.Polylines.emplace_back();
        Out.resize(L.size());
        for (size_t I = 0; I < L.size(); ++I) Out[I] = {OX + K * L[I].X, K * L[I].Y};
      }
      Params.Polyline.resize(G->Polyline.size());
      for (size_t I = 0; I < G->Polyline.size(); ++I)
        Params.Polyline[I] = {OX + K * G->Polyline[I].X, K * G->Polyline[I].Y};
      Params.Positions.resize(G->Positions.size());
      for (size_t I = 0; I < G->Positions.size(); ++I)
        Params.Positions[I] = {K * G->Positions[I].X, K * G->Positions[I].Y};
      Params.PenDown = G->PenDown;
      Params.Execute = G->Execute;
      Params.OriginX += K * G->AdvanceX;
      Params.OriginY += K * G->AdvanceY;
      return;
    }
  }
  TRun Run;
  RunShape(Code, Params, ScaleOverride, ByRawCode, Run);
}

void TVxShx::DrawChar(uint16_t Code, double& X, TPoint2DArrays& Polylines, double WidthFactor,
                      double Height, double& Y) {
  TVxShxParams P;
  P.Height = Height;
  P.Scale = Height / GetHeight();
  P.StartPolyline();
  DrawShape(Code, P);
  P.FinishPolyline();
  Polylines.clear();
  if (P.Polylines.empty()) return;
  const int32_t Last = static_cast<int32_t>(P.Polylines.size()) - 1;
  if (WidthFactor > 0) P.ScalePolylines({0, 0}, 0, Last, WidthFactor, 1);
  P.MovePolylines(0, Last, X, Y);
  X += WidthFactor * P.OriginX;
  Polylines = std::move(P.Polylines);
}

// ---------------------------------------------------------------------------
// TVxShx: loading

void TVxShx::ReplaceFont(std::shared_ptr<TVxShxFontFile> Font) {
  FFont = std::move(Font);
  ClearCache();
}

void TVxShx::ReplaceBigFont(std::shared_ptr<TVxShxFontFile> Font) {
  FBigFont = std::move(Font);
  ClearCache();
}

std::shared_ptr<const TVxShxOutLines> TVxShx::FinishBigFont(
    std::unique_ptr<TVxShxOutLines> Parsed) {
  std::shared_ptr<TVxShxOutLines> Font(std::move(Parsed));
  if (Font && Font->Above == 0 && !Font->Shapes.empty()) {
    TVxShx Probe;
    Probe.FBigFont = std::make_shared<TVxShxFontFile>(Font);
    const int32_t Above = Probe.MeasureBigFont();
    Font->Above = Above;
  }
  return Font;
}

namespace {

// The font files of this program run, by the file's full path, with the
// size and time of the file they were read from.  Every TVxShx naming the
// file shares its entry, so the file is parsed at most once (and read again
// only when it changed on disk).
struct TCachedShxFile {
  TVxShxFileKind Kind = sfkNone;
  std::uintmax_t Size = 0;
  fs::file_time_type Time;
  std::shared_ptr<TVxShxFontFile> File;  // for a font kind
};

struct TShxFileCache {
  std::mutex Lock;
  std::unordered_map<std::string, TCachedShxFile> Files;
  std::atomic<int64_t> Parsed{0};
};

TShxFileCache& ShxFileCache() {
  static TShxFileCache Cache;
  return Cache;
}

// The kind of the font file at Path (an existing file) and, for a font
// kind, the shared font file.
TCachedShxFile CachedShxFile(const std::string& Path) {
  std::error_code Ec;
  const fs::path Abs = fs::absolute(Path, Ec).lexically_normal();
  const std::string Key = Ec ? Path : Abs.string();
  const fs::directory_entry Entry(Key, Ec);
  std::uintmax_t Size = Ec ? 0 : Entry.file_size(Ec);
  fs::file_time_type Time = Ec ? fs::file_time_type() : Entry.last_write_time(Ec);
  if (Ec) Size = 0, Time = fs::file_time_type();
  TShxFileCache& Cache = ShxFileCache();
  std::lock_guard<std::mutex> Guard(Cache.Lock);
  if (auto It = Cache.Files.find(Key);
      It != Cache.Files.end() && It->second.Size == Size && It->second.Time == Time)
    return It->second;
  TCachedShxFile File;
  File.Size = Size;
  File.Time = Time;
  std::string Data;
  if (ReadFileBytes(Key, Data, 64, true)) File.Kind = GetShxDataKind(Data);
  if (File.Kind != sfkNone) File.File = std::make_shared<TVxShxFontFile>(Key, File.Kind);
  Cache.Files.insert_or_assign(Key, File);
  return File;
}

}  // namespace

TVxShxFontFile::TVxShxFontFile(std::string Path, TVxShxFileKind Kind)
    : Serial(++ShxFontFileSerials), FPath(std::move(Path)), FKind(Kind) {}

TVxShxFontFile::TVxShxFontFile(std::shared_ptr<const TVxShxOutLines> Font)
    : Serial(++ShxFontFileSerials), FParsed(true), FFont(std::move(Font)) {}

const TVxShxOutLines* TVxShxFontFile::Parse() const {
  std::lock_guard<std::mutex> Guard(FLock);
  if (!FParsed.load(std::memory_order_relaxed)) {
    ++ShxFileCache().Parsed;
    // A file too large to be a font, or gone since its head was read,
    // leaves no font.
    std::vector<uint8_t> Data;
    if (!FPath.empty() && ReadWholeFile(FPath, Data, kMaxFileSize) && !Data.empty() &&
        GetShxDataKind(std::string_view(reinterpret_cast<const char*>(Data.data()), Data.size())) ==
            FKind) {
      std::unique_ptr<TVxShxOutLines> Font = ParseShxData(std::move(Data), FKind);
      if (FKind == sfkBigFont)
        FFont = TVxShx::FinishBigFont(std::move(Font));
      else
        FFont = std::move(Font);
    }
    FParsed.store(true, std::memory_order_release);
  }
  return FFont.get();
}

int64_t ShxFontFilesParsed() { return ShxFileCache().Parsed.load(); }

void TVxShx::LoadShxData(const std::string& FileName, std::string_view Data) {
  const TVxShxFileKind Kind = GetShxDataKind(Data);
  if (Kind != sfkShapes && Kind != sfkUnifont) return;
  FFileName = FileName;
  ReplaceFont(std::make_shared<TVxShxFontFile>(
      std::shared_ptr<const TVxShxOutLines>(ParseShxData(Data, Kind))));
}

void TVxShx::LoadBigFontData(const std::string& FileName, std::string_view Data) {
  if (GetShxDataKind(Data) != sfkBigFont) return;
  FBigFileName = FileName;
  ReplaceBigFont(std::make_shared<TVxShxFontFile>(FinishBigFont(ParseShxData(Data, sfkBigFont))));
}

void TVxShx::LoadShxFile(const std::string& FileName) {
  const std::string Path = ResolvePath(FileName);
  if (Path.empty()) return;
  TCachedShxFile File = CachedShxFile(Path);
  if (File.Kind != sfkShapes && File.Kind != sfkUnifont) return;
  FFileName = Path;
  ReplaceFont(std::move(File.File));
}

void TVxShx::LoadBigFont(const std::string& FileName) {
  if (TrimBlanks(FileName).empty()) {
    FBigFileName.clear();
    ReplaceBigFont(nullptr);
    return;
  }
  const std::string Path = ResolvePath(FileName);
  if (Path.empty()) return;
  TCachedShxFile File = CachedShxFile(Path);
  if (File.Kind != sfkBigFont) return;
  FBigFileName = Path;
  ReplaceBigFont(std::move(File.File));
}

int32_t TVxShx::MeasureBigFont() {
  FMeasuring = true;
  int32_t Best = std::numeric_limits<int32_t>::min();
  const TVxShxOutLines* Big = BigFont();
  const size_t Count = std::min<size_t>(3, Big->Shapes.size());
  for (size_t I = 0; I < Count; ++I) {
    TVxShxParams P;
    P.Scale = 1;
    P.StartPolyline();
    TRun Run;
    RunShape(Big->Shapes[I].Code, P, std::nullopt, false, Run);
    P.FinishPolyline();
    int32_t Measure = 0;
    if (!P.Polylines.empty()) {
      double Top = -std::numeric_limits<double>::infinity();
      double Bottom = std::numeric_limits<double>::infinity();
      for (const auto& L : P.Polylines)
        for (const TPoint2D& Q : L) {
          Top = std::max(Top, Q.Y);
          Bottom = std::min(Bottom, Q.Y);
        }
      const double Sum = std::trunc(Top + Bottom);
      Measure = static_cast<int32_t>(std::clamp(Sum, -1e9, 1e9));
    }
    Best = std::max(Best, Measure);
  }
  FMeasuring = false;
  ClearCache();
  return Best;
}

// ---------------------------------------------------------------------------
// Shared symbol fonts

namespace {

std::string DefaultFontsDir() { return (fs::path(VxProgramFolder()) / "Fonts").string(); }

struct TSharedFonts {
  std::string Dir = DefaultFontsDir();
  std::unique_ptr<TVxShx> Gdt;
  std::unique_ptr<TVxShx> Simplex;
  // The fonts of folders set before: texts laid out in them still point at
  // their glyphs.
  std::vector<std::unique_ptr<TVxShx>> Retired;
};

TSharedFonts& Shared() {
  // Never destroyed: texts laid out in the shared fonts point at their
  // glyphs until the very end.
  static TSharedFonts* S = new TSharedFonts;
  return *S;
}

TVxShx* SharedFont(std::unique_ptr<TVxShx>& Slot, const char* Name) {
  if (Slot) return Slot.get();
  const std::string Path = FindShxFile(Shared().Dir, Name);
  if (Path.empty()) return nullptr;
  auto Font = std::make_unique<TVxShx>();
  Font->LoadShxFile(Path);
  if (!Font->Font()) return nullptr;
  Slot = std::move(Font);
  return Slot.get();
}

}  // namespace

void SetShxFontsDir(const std::string& Dir) {
  TSharedFonts& S = Shared();
  if (Dir == S.Dir) return;
  // The fonts come from the new folder from now on (those loaded from the
  // old one stay alive, unused).
  S.Dir = Dir;
  for (std::unique_ptr<TVxShx>* Slot : {&S.Gdt, &S.Simplex})
    if (*Slot) S.Retired.push_back(std::move(*Slot));
}
std::string GetShxFontsDir() { return Shared().Dir; }
TVxShx* GetGdtShx() { return SharedFont(Shared().Gdt, "GDT.SHX"); }
TVxShx* GetSimplexShx() { return SharedFont(Shared().Simplex, "Simplex.SHX"); }
