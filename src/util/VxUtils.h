// Small services shared across the system: the typed point parser, owned
// point containers, GUID strings, the program's temporary folder, UTF-8
// detection and string, number and list helpers.
#pragma once

#include <bitset>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "VxGeoBase.h"

// ---------------------------------------------------------------------------
// Point input

// Parses a typed point: "x,y", "dist<angle" (degrees counter-clockwise from
// +X), either one preceded by "@" for a point relative to the last point, or
// "@" alone for the last point itself.  Point is written only when the answer
// is true; IsRelative tells the caller to add its last point.  Never raises:
// text that cannot be turned into a point answers false.
bool ParsePointInput(std::string_view Text, TPoint2D& Point, bool& IsRelative);

// ---------------------------------------------------------------------------
// Point containers

// A list of heap-held points that it owns.
class TPoint2DList {
 public:
  explicit TPoint2DList(int32_t Capacity = 0);
  ~TPoint2DList();
  TPoint2DList(const TPoint2DList&) = delete;
  TPoint2DList& operator=(const TPoint2DList&) = delete;

  void Add(const TPoint2D& P);
  // Takes ownership of PP; a null pointer is not added.
  void AddPointer(TPoint2D* PP);
  void AddPointer(std::unique_ptr<TPoint2D> PP);
  bool Delete(int32_t Index);
  void Clear();
  int32_t GetCount() const;
  void ToArray(TPoint2DArray& Points) const;
  // P is left untouched for an index out of range.
  void GetPoint(int32_t Index, TPoint2D& P) const;

 private:
  std::vector<std::unique_ptr<TPoint2D>> FItems;
};

// A stack of heap-held points, top at the end, that owns what it holds.
class TPoint2DStack {
 public:
  explicit TPoint2DStack(int32_t Capacity = 0);
  ~TPoint2DStack();
  TPoint2DStack(const TPoint2DStack&) = delete;
  TPoint2DStack& operator=(const TPoint2DStack&) = delete;

  // Takes ownership of PP; a null pointer is not pushed.
  void Push(TPoint2D* PP);
  void Push(std::unique_ptr<TPoint2D> PP);
  // Removes the top point and hands it to the caller; null when empty.
  std::unique_ptr<TPoint2D> Pop();
  // The top point, still owned by the stack; null when empty.
  TPoint2D* Peek() const;
  void Clear();
  int32_t GetCount() const;

 private:
  std::vector<std::unique_ptr<TPoint2D>> FItems;
};

// ---------------------------------------------------------------------------
// GUIDs, folders and files

// A new random (version 4) GUID, its 16 bytes written in memory order (the
// first three groups little-endian, as the platform GUID record lays them
// out), two upper-case hexadecimal digits per byte:
//   Short false, Plain false: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
//   Short true,  Plain false: {XXXXXXXX-XXXX-XXXX}
//   Short false, Plain true:  32 digits
//   Short true,  Plain true:  16 digits (bytes 0 to 7)
std::string CreateGUIDString(bool Short = false, bool Plain = false);

// Appends the path separator to a non-empty path that ends with neither '/'
// nor '\'.
void AddTrailingBackslash(std::string& Path);

// The program's own temporary folder, with a trailing separator: a fresh
// folder (readable by the user only) made under the system temporary folder
// on first use and removed with all its content when the program ends.
// Raises EVxError when no such folder can be made.
std::string GetTempDirectory();

// Deletes a folder with all its content.  False when Path is empty, does not
// name an existing folder, or does not lie inside the program's temporary
// folder (compared after resolving "..", "." and links, so nothing outside
// can be reached), and when the deletion fails.
bool DeleteFolder(const std::string& Path);

// Length of the UTF-8 sequence that lead byte B begins: 1 to 4, or -1 for a
// continuation byte or 11111xxx.
int32_t Utf8SequenceLength(uint8_t B);
bool IsUtf8TrailByte(uint8_t B);

// Whether every sequence of the buffer has a lead byte of length 1 to 4 and
// that many bytes, all following ones continuation bytes, within Size.
// Overlong forms and surrogates are not checked here (the strict check is
// IsValidUtf8(std::string_view) of the codec).
bool IsValidUtf8(const void* Buffer, uint64_t Size);

// IsValidUtf8 over the whole content of a stream; its position is restored.
bool IsUtf8Stream(std::istream& Stream);

// IsValidUtf8 over the whole file, read in pieces.  Raises EVxError
// ("Cannot open file \"<name>\"") when the file cannot be read.
bool IsUtf8File(const std::string& FileName);

// ---------------------------------------------------------------------------
// Strings and numbers

using TSysCharSet = std::bitset<256>;

inline bool IfThenBool(bool Flag, bool A, bool B) { return Flag ? A : B; }
char UpperChar(char C);
bool IsCharInSet(char C, const TSysCharSet& Set);

// Characters From to To inclusive, 1-based, clamped to the text.
std::string CopyRange(std::string_view S, int32_t From, int32_t To);
// Characters from From (1-based) to the end.
std::string CopyFromPos(std::string_view S, int32_t From);
// Whether the first Len characters of P and Q are equal (a to z compared
// without case when CaseSensitive is false).
bool SameChars(const char* P, const char* Q, int32_t Len, bool CaseSensitive);
// 1-based position of SubStr in S at or after Offset; 0 when not found.
int32_t PosFrom(std::string_view SubStr, std::string_view S, int32_t Offset, bool CaseSensitive);
// The pieces between occurrences of Delimiter, empty pieces included; no
// piece for an empty S; S itself for an empty Delimiter.
TStringDynArray SplitString(std::string_view S, std::string_view Delimiter);

// Whether S is a whole 32-bit integer: leading blanks, an optional sign, then
// decimal digits or hexadecimal digits after "$", "x", "X", "0x" or "0X".
bool IsIntegerStr(std::string_view S);
// Whether S is a whole real number: optional leading blanks, optional sign,
// digits with an optional "." and fraction (at least one digit in all), an
// optional exponent "E"/"e", optional sign, digits.  The value must be
// finite.  Never depends on the locale.
bool IsFloatStr(std::string_view S);
// Reads S as IsFloatStr accepts it; false (V untouched) otherwise.
bool TryFloatStr(std::string_view S, double& V);
// Value of hexadecimal digits; " " gives 0.  Raises EVxError
// ("'<S>' is not a valid integer value") for any other character or a value
// beyond 32 bits.
int32_t HexStrToInt(std::string_view S);

// Sorts in place by exchange sort (ascending or descending).
void SortDoubleArray(TDoubleDynArray& A, bool Ascending = true);

// Frees every object of the list, the last first, then clears it.  False for
// a null list.
template <class T>
bool FreeListObjects(std::vector<T*>* List) {
  if (List == nullptr) return false;
  for (auto It = List->rbegin(); It != List->rend(); ++It) {
    try {
      delete *It;
    } catch (...) {
      // one failing destructor must not keep the others alive
    }
    *It = nullptr;
  }
  List->clear();
  return true;
}
