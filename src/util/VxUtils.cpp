/*
 * Reads typed points and numbers, holds owned points, makes random GUID strings, runs one private
 * temporary folder and checks bytes for UTF-8 structure. Typed coordinates pass through a strict
 * syntax check before they are converted, and a point is handed over only when both parts were
 * read. The temporary folder takes its name from a GUID string, and folder deletion is limited to
 * what lies inside it, so it answers false until that folder has been made. Buffers, streams and
 * files all feed the same UTF-8 checker. The folder and the random source are shared by the whole
 * process, each behind its own mutex; the remaining functions work on their arguments or their own
 * object.
 */
#include "VxUtils.h"
#include "VxStrings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <system_error>

#include "VxError.h"
#include "VxNumbers.h"

namespace fs = std::filesystem;

namespace {

using vxtext::TrimView;

// Answers -1 for anything but a hexadecimal digit; both number readers below rely on that to
// refuse the text.
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Point input

bool ParsePointInput(std::string_view Text, TPoint2D& Point, bool& IsRelative) {
  IsRelative = false;
  std::string S(TrimView(Text));
  // The lone "@" becomes "@0,0", a zero offset from the last point, and then takes the normal
  // road.
  if (S == "@") S += "0,0";
  if (S.size() < 3) return false;
  // This may stay true when the answer is false: "@ab" sets it and then fails the second length
  // check. Callers must look at the result first.
  IsRelative = S[0] == '@';
  if (IsRelative) S.erase(0, 1);
  // The shortest point, such as "1,2", has three characters, so the length is tested again without
  // the "@".
  if (S.size() < 3) return false;

  double A = 0;
  double B = 0;
  // The comma is looked for first, so "1,2<3" is read as a pair and fails, because "2<3" is no
  // number.
  const size_t Comma = S.find(',');
  if (Comma != std::string::npos) {
    if (!TryFloatStr(TrimView(std::string_view(S).substr(0, Comma)), A)) return false;
    if (!TryFloatStr(TrimView(std::string_view(S).substr(Comma + 1)), B)) return false;
    Point = TPoint2D{A, B};
    return true;
  }
  const size_t Less = S.find('<');
  if (Less != std::string::npos) {
    if (!TryFloatStr(TrimView(std::string_view(S).substr(0, Less)), A)) return false;
    if (!TryFloatStr(TrimView(std::string_view(S).substr(Less + 1)), B)) return false;
    double Sn = 0;
    double Cs = 0;
    try {
      Sn = SinDeg(B);
      Cs = CosDeg(B);
    } catch (const EVxError&) {
      // An angle too large for the trigonometry is no usable input.
      return false;
    }
    // Polar to Cartesian: "2<90" has A = 2 and B = 90, so X is 2 times the cosine, about 0, and Y
    // is 2 times the sine, 2. A negative distance points the opposite way.
    Point = TPoint2D{A * Cs, A * Sn};
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Point containers

TPoint2DList::TPoint2DList(int32_t Capacity) {
  // Only room is reserved; the count stays 0. Without the test a negative capacity would turn into
  // a huge unsigned size.
  if (Capacity > 0) FItems.reserve(static_cast<size_t>(Capacity));
}

TPoint2DList::~TPoint2DList() { Clear(); }

void TPoint2DList::Add(const TPoint2D& P) { FItems.push_back(std::make_unique<TPoint2D>(P)); }

// PP must come from new and have no other owner, since the list deletes it. It is wrapped before
// the vector may grow, so it is freed if that growth throws.
void TPoint2DList::AddPointer(TPoint2D* PP) { AddPointer(std::unique_ptr<TPoint2D>(PP)); }

void TPoint2DList::AddPointer(std::unique_ptr<TPoint2D> PP) {
  if (PP) FItems.push_back(std::move(PP));
}

// Index counts from 0. The point is freed and the later ones move down one index, though their
// addresses stay the same.
bool TPoint2DList::Delete(int32_t Index) {
  if (Index < 0 || static_cast<size_t>(Index) >= FItems.size()) return false;
  FItems.erase(FItems.begin() + Index);
  return true;
}

void TPoint2DList::Clear() {
  while (!FItems.empty()) FItems.pop_back();
}

int32_t TPoint2DList::GetCount() const { return static_cast<int32_t>(FItems.size()); }

void TPoint2DList::ToArray(TPoint2DArray& Points) const {
  Points.resize(FItems.size());
  // No entry is ever null, because the adding methods refuse null pointers; this dereference
  // depends on that.
  for (size_t I = 0; I < FItems.size(); ++I) Points[I] = *FItems[I];
}

void TPoint2DList::GetPoint(int32_t Index, TPoint2D& P) const {
  if (Index < 0 || static_cast<size_t>(Index) >= FItems.size()) return;
  P = *FItems[static_cast<size_t>(Index)];
}

TPoint2DStack::TPoint2DStack(int32_t Capacity) {
  if (Capacity > 0) FItems.reserve(static_cast<size_t>(Capacity));
}

TPoint2DStack::~TPoint2DStack() { Clear(); }

void TPoint2DStack::Push(TPoint2D* PP) { Push(std::unique_ptr<TPoint2D>(PP)); }

void TPoint2DStack::Push(std::unique_ptr<TPoint2D> PP) {
  if (PP) FItems.push_back(std::move(PP));
}

std::unique_ptr<TPoint2D> TPoint2DStack::Pop() {
  if (FItems.empty()) return nullptr;
  // The pointer is moved out first, as pop_back destroys whatever the last slot still owns.
  std::unique_ptr<TPoint2D> Top = std::move(FItems.back());
  FItems.pop_back();
  return Top;
}

// The pointer stays good across later pushes, as the vector moves only its pointers and not the
// points. It dangles once the point is freed, for example by Clear.
TPoint2D* TPoint2DStack::Peek() const { return FItems.empty() ? nullptr : FItems.back().get(); }

void TPoint2DStack::Clear() {
  while (!FItems.empty()) FItems.pop_back();
}

int32_t TPoint2DStack::GetCount() const { return static_cast<int32_t>(FItems.size()); }

// ---------------------------------------------------------------------------
// GUIDs

namespace {

std::array<uint8_t, 16> NewGuidBytes() {
  static std::mutex Lock;
  static std::random_device Source;  // the system's random source
  uint32_t Words[4];
  {
    // One random_device serves all threads and the standard does not promise that calls on it may
    // overlap.
    std::lock_guard<std::mutex> Guard(Lock);
    for (uint32_t& W : Words) W = static_cast<uint32_t>(Source());
  }
  // The record fields: Data1 (32 bits), Data2, Data3 (16 bits), Data4 (8 bytes).
  uint32_t Data1 = Words[0];
  uint16_t Data2 = static_cast<uint16_t>(Words[1] >> 16);
  uint16_t Data3 = static_cast<uint16_t>(Words[1]);
  // The top four bits become 4: 0x5678 turns into 0x4678. As the low byte is written first, the
  // third group then reads "7846", with the version digit in third place.
  Data3 = static_cast<uint16_t>((Data3 & 0x0FFF) | 0x4000);  // version 4
  uint8_t Data4[8];
  for (int I = 0; I < 4; ++I) {
    Data4[I] = static_cast<uint8_t>(Words[2] >> (8 * I));
    Data4[4 + I] = static_cast<uint8_t>(Words[3] >> (8 * I));
  }
  // The top two bits become 10, so this byte lies between 80 and BF and the fourth group begins
  // with 8, 9, A or B.
  Data4[0] = static_cast<uint8_t>((Data4[0] & 0x3F) | 0x80);  // RFC 4122 variant

  // Memory order of the record: the integer fields little-endian.
  std::array<uint8_t, 16> B{};
  // Shifts give the same byte order on every processor, which copying the integers' memory would
  // not.
  for (int I = 0; I < 4; ++I) B[I] = static_cast<uint8_t>(Data1 >> (8 * I));
  B[4] = static_cast<uint8_t>(Data2);
  B[5] = static_cast<uint8_t>(Data2 >> 8);
  B[6] = static_cast<uint8_t>(Data3);
  B[7] = static_cast<uint8_t>(Data3 >> 8);
  for (int I = 0; I < 8; ++I) B[8 + I] = Data4[I];
  return B;
}

// From and To are byte indexes, both included, within 0 to 15. Each byte gives its high half
// first.
void AppendHex(std::string& Out, const std::array<uint8_t, 16>& B, int From, int To) {
  static const char Digits[] = "0123456789ABCDEF";
  for (int I = From; I <= To; ++I) {
    Out += Digits[B[I] >> 4];
    Out += Digits[B[I] & 0x0F];
  }
}

}  // namespace

std::string CreateGUIDString(bool Short, bool Plain) {
  const std::array<uint8_t, 16> B = NewGuidBytes();
  std::string S;
  if (Plain) {
    // The short form keeps bytes 0 to 7, which hold 60 random bits, as four of the 64 are the
    // fixed version.
    AppendHex(S, B, 0, Short ? 7 : 15);
    return S;
  }
  S += '{';
  AppendHex(S, B, 0, 3);
  S += '-';
  AppendHex(S, B, 4, 5);
  S += '-';
  AppendHex(S, B, 6, 7);
  if (!Short) {
    S += '-';
    AppendHex(S, B, 8, 9);
    S += '-';
    AppendHex(S, B, 10, 15);
  }
  S += '}';
  return S;
}

// ---------------------------------------------------------------------------
// Folders

void AddTrailingBackslash(std::string& Path) {
  // The separator added is "/", but a path ending in a backslash also counts as ended. An empty
  // path stays empty, since "/" alone would name the root.
  if (!Path.empty() && Path.back() != '/' && Path.back() != '\\') Path += '/';
}

namespace {

// The program's temporary folder: made on first use, removed at the end of
// the program.
class TTempFolder {
 public:
  ~TTempFolder() {
    if (!FPath.empty()) {
      std::error_code Ec;
      // With an error code a failed removal does not throw a filesystem error out of the
      // destructor; the folder is then simply left behind.
      fs::remove_all(FPath, Ec);
    }
  }

  fs::path Get() {
    std::lock_guard<std::mutex> Guard(FLock);
    // The lock is held while the folder is made, so two threads asking at once get the same one.
    // If Make throws, FPath stays empty and the next call tries again.
    if (FPath.empty()) Make();
    return FPath;
  }

  // The folder when it has been made, else empty (nothing can lie inside).
  fs::path Existing() {
    std::lock_guard<std::mutex> Guard(FLock);
    return FPath;
  }

 private:
  static fs::path SystemTemp() {
    std::error_code Ec;
    fs::path P = fs::temp_directory_path(Ec);
    if (!Ec && !P.empty()) return P;
    if (const char* Env = std::getenv("TEMP"); Env != nullptr && *Env != '\0') return fs::path(Env);
    return fs::path("/tmp");
  }

  void Make() {
    std::error_code Ec;
    // Links and dots are resolved here because DeleteFolder compares this path, part by part, with
    // a canonical target.
    const fs::path Base = fs::canonical(SystemTemp(), Ec);
    if (Ec) throw EVxError("Cannot create temporary folder");
    for (int Attempt = 0; Attempt < 8; ++Attempt) {
      fs::path Candidate = Base / ("vexel-" + CreateGUIDString(true, true));
      // create_directory answers false when the name already exists, so a folder made by someone
      // else is not taken over; another random name is tried instead.
      if (fs::create_directory(Candidate, Ec) && !Ec) {
        fs::permissions(Candidate, fs::perms::owner_all, fs::perm_options::replace, Ec);
        FPath = Candidate;
        return;
      }
    }
    throw EVxError("Cannot create temporary folder");
  }

  std::mutex FLock;
  fs::path FPath;
};

TTempFolder& TempFolder() {
  // Built on the first call and destroyed at normal program end, which is when the folder is
  // removed.
  static TTempFolder Folder;
  return Folder;
}

// Whether Inner lies strictly below Outer (both canonical).
bool IsStrictlyInside(const fs::path& Inner, const fs::path& Outer) {
  // Whole path components are compared, not characters: "/tmp/ab" is not inside "/tmp/a", although
  // the text begins alike.
  auto I = Inner.begin();
  for (auto O = Outer.begin(); O != Outer.end(); ++O, ++I) {
    if (O->empty()) continue;  // a trailing separator of Outer
    if (I == Inner.end() || *I != *O) return false;
  }
  // Something must be left of Inner; equal paths answer false, so the temporary folder itself
  // cannot be deleted through DeleteFolder.
  for (; I != Inner.end(); ++I)
    if (!I->empty()) return true;
  return false;
}

}  // namespace

std::string GetTempDirectory() {
  std::string S = TempFolder().Get().string();
  AddTrailingBackslash(S);
  return S;
}

bool DeleteFolder(const std::string& Path) {
  if (TrimView(Path).empty()) return false;
  std::error_code Ec;
  const fs::path Target = fs::canonical(fs::path(Path), Ec);
  if (Ec || !fs::is_directory(Target, Ec) || Ec) return false;
  if (Target == Target.root_path()) return false;
  // Existing is used rather than Get, so that a request to delete does not create the folder.
  const fs::path Own = TempFolder().Existing();
  if (Own.empty() || !IsStrictlyInside(Target, Own)) return false;
  // A failure part way answers false, yet some of the content may already be gone.
  fs::remove_all(Target, Ec);
  return !Ec;
}

// ---------------------------------------------------------------------------
// UTF-8

int32_t Utf8SequenceLength(uint8_t B) {
  // The leading one bits give the length: 0xE4 masked with 0xF0 is 0xE0, so it begins three bytes.
  // Continuation bytes 0x80 to 0xBF match no case and reach -1.
  if (B < 0x80) return 1;
  if ((B & 0xE0) == 0xC0) return 2;
  if ((B & 0xF0) == 0xE0) return 3;
  if ((B & 0xF8) == 0xF0) return 4;
  return -1;
}

bool IsUtf8TrailByte(uint8_t B) { return B >= 0x80 && B <= 0xBF; }

namespace {

// Checks bytes in pieces; Pending counts the continuation bytes still owed by
// the last lead byte.
struct TUtf8Checker {
  // Kept between calls of Feed, so a sequence may be split across two pieces.
  int32_t Pending = 0;
  bool Failed = false;

  void Feed(const uint8_t* P, size_t N) {
    for (size_t I = 0; I < N && !Failed; ++I) {
      if (Pending > 0) {
        if (!IsUtf8TrailByte(P[I])) Failed = true;
        --Pending;
      } else {
        const int32_t L = Utf8SequenceLength(P[I]);
        if (L < 1) Failed = true;
        // For an invalid lead byte this becomes -2, which has no effect: Failed ends the loop and
        // decides Ok.
        Pending = L - 1;
      }
    }
  }
  // Text that stops inside a sequence is refused: E4 BD leaves Pending at 1.
  bool Ok() const { return !Failed && Pending == 0; }
};

}  // namespace

bool IsValidUtf8(const void* Buffer, uint64_t Size) {
  // Tested before the null check, so an empty buffer is valid even with a null pointer.
  if (Size == 0) return true;
  if (Buffer == nullptr) return false;
  TUtf8Checker C;
  C.Feed(static_cast<const uint8_t*>(Buffer), static_cast<size_t>(Size));
  return C.Ok();
}

namespace {

bool CheckStream(std::istream& In) {
  TUtf8Checker C;
  char Buf[65536];
  while (In && !C.Failed) {
    In.read(Buf, sizeof Buf);
    // The last, shorter read sets the stream's fail state but still delivers bytes; they must be
    // fed before the loop condition sees that state. An empty stream counts as valid.
    const std::streamsize Got = In.gcount();
    if (Got <= 0) break;
    C.Feed(reinterpret_cast<const uint8_t*>(Buf), static_cast<size_t>(Got));
  }
  return C.Ok();
}

}  // namespace

bool IsUtf8Stream(std::istream& Stream) {
  const std::ios::iostate State = Stream.rdstate();
  // On a stream in a failed state tellg would answer -1 and the position would be lost, so the
  // flags are saved and cleared first.
  Stream.clear();
  const std::streampos Pos = Stream.tellg();
  Stream.seekg(0, std::ios::beg);
  const bool Result = CheckStream(Stream);
  // Reading to the end leaves the fail flag set, and seekg does nothing until it is cleared. The
  // caller's own flags are put back last.
  Stream.clear();
  if (Pos != std::streampos(-1)) Stream.seekg(Pos);
  Stream.clear(State);
  return Result;
}

bool IsUtf8File(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw EVxError("Cannot open file \"" + FileName + "\"");
  return CheckStream(In);
}

// ---------------------------------------------------------------------------
// Strings and numbers

char UpperChar(char C) { return vxtext::UpperChar(C); }

// A char may be signed; without the cast a byte above 127 would become a huge index and test would
// throw.
bool IsCharInSet(char C, const TSysCharSet& Set) { return Set.test(static_cast<unsigned char>(C)); }

// Positions count bytes, so a range can cut a UTF-8 character. With "abcdef", 0 to 3 gives "abc"
// and 5 to 99 gives "ef".
std::string CopyRange(std::string_view S, int32_t From, int32_t To) {
  const int64_t Len = static_cast<int64_t>(S.size());
  if (S.empty() || To < From || To < 1 || From > Len) return std::string();
  const int64_t F = std::max<int64_t>(From, 1);
  const int64_t T = std::min<int64_t>(To, Len);
  return std::string(S.substr(static_cast<size_t>(F - 1), static_cast<size_t>(T - F + 1)));
}

std::string CopyFromPos(std::string_view S, int32_t From) {
  if (From <= 1) return std::string(S);
  if (static_cast<int64_t>(From) > static_cast<int64_t>(S.size())) return std::string();
  return std::string(S.substr(static_cast<size_t>(From - 1)));
}

bool SameChars(const char* P, const char* Q, int32_t Len, bool CaseSensitive) {
  // Comes before the null test, so two null pointers compare equal. Otherwise both must have Len
  // readable bytes, as no terminator is looked for.
  if (P == Q || Len <= 0) return true;
  if (P == nullptr || Q == nullptr) return false;
  for (int32_t I = 0; I < Len; ++I) {
    if (CaseSensitive ? P[I] != Q[I] : vxtext::LowerChar(P[I]) != vxtext::LowerChar(Q[I]))
      return false;
  }
  return true;
}

int32_t PosFrom(std::string_view SubStr, std::string_view S, int32_t Offset, bool CaseSensitive) {
  if (S.empty() || SubStr.empty()) return 0;
  // An Offset below 1 counts as 1. Searching "abcb" for "b" from 3 starts at index 2, matches at
  // index 3 and answers 4.
  if (Offset < 1) Offset = 1;
  if (static_cast<int64_t>(S.size()) < Offset || S.size() < SubStr.size()) return 0;
  for (size_t I = static_cast<size_t>(Offset - 1); I + SubStr.size() <= S.size(); ++I) {
    if (SameChars(S.data() + I, SubStr.data(), static_cast<int32_t>(SubStr.size()), CaseSensitive))
      return static_cast<int32_t>(I + 1);
  }
  return 0;
}

TStringDynArray SplitString(std::string_view S, std::string_view Delimiter) {
  TStringDynArray Result;
  if (S.empty()) return Result;
  if (Delimiter.empty()) {
    Result.emplace_back(S);
    return Result;
  }
  size_t Start = 0;
  for (;;) {
    const size_t At = S.find(Delimiter, Start);
    if (At == std::string_view::npos) break;
    Result.emplace_back(S.substr(Start, At - Start));
    // The search goes on after the whole delimiter, so matches never overlap: "aaa" split by "aa"
    // gives an empty piece and "a".
    Start = At + Delimiter.size();
  }
  Result.emplace_back(S.substr(Start));
  return Result;
}

bool IsIntegerStr(std::string_view S) {
  size_t I = 0;
  while (I < S.size() && S[I] == ' ') ++I;
  bool Negative = false;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) Negative = S[I++] == '-';
  bool Hex = false;
  if (I < S.size() && (S[I] == '$' || S[I] == 'x' || S[I] == 'X')) {
    Hex = true;
    ++I;
  } else if (I + 1 < S.size() && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
    Hex = true;
    I += 2;
  }
  // Refuses an empty text as well as a sign or prefix with no digits after it, such as "-" or "$".
  if (I >= S.size()) return false;
  uint64_t V = 0;
  for (; I < S.size(); ++I) {
    const int D = Hex ? HexDigit(S[I]) : ((S[I] >= '0' && S[I] <= '9') ? S[I] - '0' : -1);
    if (D < 0) return false;
    V = V * (Hex ? 16 : 10) + static_cast<uint64_t>(D);
    // Checked at each digit, so V never exceeds 32 bits before the next multiplication and 64 bits
    // cannot overflow, however long the text is.
    if (V > 0xFFFFFFFFull) return false;
  }
  // Hexadecimal digits give the 32-bit pattern; decimal must fit the range.
  if (Hex) return true;
  // The negative range reaches one further: "-2147483648" passes and "2147483648" does not.
  return Negative ? V <= 0x80000000ull : V <= 0x7FFFFFFFull;
}

namespace {

// The number syntax of IsFloatStr; on success Body is the text without its
// leading blanks.
bool FloatSyntax(std::string_view S, std::string_view& Body) {
  size_t I = 0;
  while (I < S.size() && S[I] == ' ') ++I;
  Body = S.substr(I);
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
  // Digits on both sides of the point are counted together, so "5." and ".5" pass and "." does
  // not.
  size_t Digits = 0;
  while (I < S.size() && S[I] >= '0' && S[I] <= '9') ++I, ++Digits;
  if (I < S.size() && S[I] == '.') {
    ++I;
    while (I < S.size() && S[I] >= '0' && S[I] <= '9') ++I, ++Digits;
  }
  if (Digits == 0) return false;
  if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
    ++I;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
    size_t ExpDigits = 0;
    while (I < S.size() && S[I] >= '0' && S[I] <= '9') ++I, ++ExpDigits;
    if (ExpDigits == 0) return false;
  }
  // Anything left over is refused, trailing blanks included, which is why ParsePointInput trims
  // each part first.
  return I == S.size();
}

}  // namespace

bool TryFloatStr(std::string_view S, double& V) {
  std::string_view Body;
  if (!FloatSyntax(S, Body)) return false;
  double Value = 0;
  // The syntax check settles what is accepted before the conversion; the finite test then turns
  // away a value that came out as infinity.
  if (!TryStrToFloat(Body, Value) || !std::isfinite(Value)) return false;
  V = Value;
  return true;
}

bool IsFloatStr(std::string_view S) {
  double V = 0;
  return TryFloatStr(S, V);
}

int32_t HexStrToInt(std::string_view S) {
  // An empty text also gives 0, as the loop below does not run. Signs and prefixes such as "$" or
  // "0x" raise.
  if (S == " ") return 0;
  uint64_t V = 0;
  for (char C : S) {
    const int D = HexDigit(C);
    if (D < 0) throw EVxError("'" + std::string(S) + "' is not a valid integer value");
    V = V * 16 + static_cast<uint64_t>(D);
    if (V > 0xFFFFFFFFull) throw EVxError("'" + std::string(S) + "' is not a valid integer value");
  }
  // The 32 bits are taken as a signed pattern: "1F" gives 1 * 16 + 15 = 31 and "FFFFFFFF" gives
  // -1.
  return static_cast<int32_t>(static_cast<uint32_t>(V));
}

void SortDoubleArray(TDoubleDynArray& A, bool Ascending) {
  const size_t N = A.size();
  // Written as I + 1 < N because N - 1 would wrap around for an empty array.
  for (size_t I = 0; I + 1 < N; ++I) {
    for (size_t J = N - 1; J > I; --J) {
      // After each inner pass A[I] holds the smallest (or largest) remaining value: {3,1,2}
      // becomes {2,1,3}, then {1,2,3}. The comparisons grow with the square of the length, so this
      // suits short arrays.
      if (Ascending ? A[J] < A[I] : A[J] > A[I]) std::swap(A[I], A[J]);
    }
  }
}
