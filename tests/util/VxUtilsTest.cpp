/*
 * Exercises the utility functions by feeding them small inputs with known answers, concentrating
 * on boundaries: null pointers, empty text, indexes just outside the range, numbers at the 32-bit
 * limits. The tests are independent of one another, except that those touching the disk share the
 * one temporary folder that GetTempDirectory keeps for the whole run. They put their files below
 * it, often under generated GUID names, and the deletion tests check that nothing beyond it can be
 * removed. Expected failures show up as false, null, zero or empty results, or as EVxError.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "VxError.h"
#include "VxUtils.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// Point containers

TEST(Point2DList, AddDeleteGetAndToArray) {
  TPoint2DList L(4);
  L.Add({1, 2});
  L.AddPointer(NewPoint2D(3, 4));
  L.AddPointer(std::make_unique<TPoint2D>(TPoint2D{5, 6}));
  // The cast selects the raw-pointer overload, since a bare nullptr would fit unique_ptr equally
  // well. A null point is dropped, so the count stays at 3.
  L.AddPointer(static_cast<TPoint2D*>(nullptr));
  ASSERT_EQ(L.GetCount(), 3);

  // The 7s are a marker: an index out of range must leave P as it was.
  TPoint2D P{7, 7};
  L.GetPoint(5, P);
  EXPECT_EQ(P.X, 7);
  L.GetPoint(-1, P);
  EXPECT_EQ(P.X, 7);
  L.GetPoint(1, P);
  EXPECT_EQ(P.X, 3);
  EXPECT_EQ(P.Y, 4);

  // Three points occupy indexes 0 to 2, so 3 is the first invalid one.
  EXPECT_FALSE(L.Delete(3));
  EXPECT_FALSE(L.Delete(-1));
  EXPECT_TRUE(L.Delete(0));
  // Starts longer than the list, to show that ToArray resizes its target and does not just
  // overwrite the front. Deleting index 0 moved (3,4) and (5,6) down to 0 and 1.
  TPoint2DArray A{{9, 9}, {9, 9}, {9, 9}, {9, 9}};
  L.ToArray(A);
  ASSERT_EQ(A.size(), 2u);
  EXPECT_EQ(A[0].X, 3);
  EXPECT_EQ(A[1].Y, 6);
  L.Clear();
  EXPECT_EQ(L.GetCount(), 0);
  L.ToArray(A);
  EXPECT_TRUE(A.empty());
}

TEST(Point2DStack, PushPopPeekOwnership) {
  TPoint2DStack S(2);
  EXPECT_EQ(S.Pop(), nullptr);
  EXPECT_EQ(S.Peek(), nullptr);
  S.Push(NewPoint2D(0, 0));
  S.Push(std::make_unique<TPoint2D>(TPoint2D{1, 2}));
  S.Push(static_cast<TPoint2D*>(nullptr));
  ASSERT_EQ(S.GetCount(), 2);
  ASSERT_NE(S.Peek(), nullptr);
  // Peek lends the pointer and the stack keeps the point; Pop below hands ownership to the caller
  // and lowers the count to 1.
  EXPECT_EQ(S.Peek()->X, 1);
  std::unique_ptr<TPoint2D> Top = S.Pop();
  ASSERT_NE(Top, nullptr);
  EXPECT_EQ(Top->Y, 2);
  EXPECT_EQ(S.GetCount(), 1);
  S.Push(NewPoint2D(3, 3));
  S.Clear();
  EXPECT_EQ(S.GetCount(), 0);
  S.Push(NewPoint2D(4, 4));  // freed by the destructor (checked by the leak sanitizer)
}

// ---------------------------------------------------------------------------
// GUIDs

bool IsUpperHex(char C) { return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F'); }

TEST(CreateGUIDString, FormsAndVersion4Layout) {
  // The first flag asks for the short form, the second for digits without braces and hyphens. Here
  // 32 digits, 4 hyphens and 2 braces make 38 characters.
  const std::string Full = CreateGUIDString(false, false);
  ASSERT_EQ(Full.size(), 38u);
  EXPECT_EQ(Full.front(), '{');
  EXPECT_EQ(Full.back(), '}');
  // The groups are 8-4-4-4-12 digits long; the opening brace shifts the hyphens one place to the
  // right.
  for (size_t I : {9u, 14u, 19u, 24u}) EXPECT_EQ(Full[I], '-') << Full;
  for (size_t I = 1; I < 37; ++I) {
    if (Full[I] != '-') {
      EXPECT_TRUE(IsUpperHex(Full[I])) << Full;
    }
  }
  // Bytes in memory order: Data3 is little-endian, so its version nibble is
  // the first digit of byte 7; byte 8 carries the variant bits 10.
  EXPECT_EQ(Full[17], '4') << Full;
  // Bits 10 followed by two free bits give a digit from 8 to B.
  EXPECT_NE(std::string("89AB").find(Full[20]), std::string::npos) << Full;

  // Short means 16 digits in groups of 8-4-4: with 2 hyphens and 2 braces, 20 characters. The
  // version digit keeps its index 17.
  const std::string ShortBraced = CreateGUIDString(true, false);
  ASSERT_EQ(ShortBraced.size(), 20u);
  EXPECT_EQ(ShortBraced[0], '{');
  EXPECT_EQ(ShortBraced[9], '-');
  EXPECT_EQ(ShortBraced[14], '-');
  EXPECT_EQ(ShortBraced[19], '}');
  EXPECT_EQ(ShortBraced[17], '4');

  // Dropping the brace and the two hyphens before it moves the version digit from index 17 to 14.
  const std::string Plain = CreateGUIDString(false, true);
  ASSERT_EQ(Plain.size(), 32u);
  EXPECT_EQ(Plain[14], '4');
  const std::string ShortPlain = CreateGUIDString(true, true);
  ASSERT_EQ(ShortPlain.size(), 16u);
  for (char C : Plain + ShortPlain) EXPECT_TRUE(IsUpperHex(C));
}

TEST(CreateGUIDString, ShortFormsDoNotRepeat) {
  std::set<std::string> Seen;
  // The set discards duplicates, so one repeated string would leave fewer than 2000 entries.
  for (int I = 0; I < 2000; ++I) Seen.insert(CreateGUIDString(true, true));
  EXPECT_EQ(Seen.size(), 2000u);
}

// ---------------------------------------------------------------------------
// Temporary folder and folder deletion

TEST(TempDirectory, FreshPrivateFolderUnderSystemTemp) {
  const std::string T = GetTempDirectory();
  ASSERT_FALSE(T.empty());
  EXPECT_EQ(T.back(), '/');
  EXPECT_EQ(GetTempDirectory(), T);  // one folder for the whole run
  // T ends in a slash, so parent_path strips just that slash and yields the folder itself, not the
  // one above it.
  const fs::path Dir = fs::path(T).parent_path();
  EXPECT_TRUE(fs::is_directory(Dir));
  // The system path may run through symbolic links; it is resolved before comparing because the
  // returned folder is expected in resolved form.
  EXPECT_EQ(Dir.parent_path(), fs::canonical(fs::temp_directory_path()));
  EXPECT_NE(Dir, fs::canonical(fs::temp_directory_path()));
  EXPECT_EQ(fs::status(Dir).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
}

TEST(DeleteFolder, DeletesTreeInsideTempFolder) {
  const std::string Dir = GetTempDirectory() + CreateGUIDString(true, true);
  fs::create_directories(Dir + "/sub/deeper");
  std::ofstream(Dir + "/sub/file.txt") << "x";
  EXPECT_TRUE(DeleteFolder(Dir + "/"));
  EXPECT_FALSE(fs::exists(Dir));
  EXPECT_FALSE(DeleteFolder(Dir));  // no longer there
}

TEST(DeleteFolder, RefusesAnythingOutsideTheTempFolder) {
  const std::string Temp = GetTempDirectory();
  // A folder beside ours in the system temporary folder: must survive.
  const fs::path Outside =
      fs::path(Temp).parent_path().parent_path() / ("vx-outside-" + CreateGUIDString(true, true));
  fs::create_directories(Outside / "keep");
  const std::string Inner = Temp + "inner";
  // Inner has to exist so that the paths with ".." below lead to real folders; otherwise a refusal
  // could simply mean "not found".
  fs::create_directories(Inner);

  EXPECT_FALSE(DeleteFolder(""));
  EXPECT_FALSE(DeleteFolder("   "));
  EXPECT_FALSE(DeleteFolder("/"));
  EXPECT_FALSE(DeleteFolder("//"));
  EXPECT_FALSE(DeleteFolder(Temp));  // the folder itself
  // Another spelling of the temporary folder itself, which a plain text comparison would miss.
  EXPECT_FALSE(DeleteFolder(Temp + "."));
  EXPECT_FALSE(DeleteFolder(Outside.string()));
  EXPECT_FALSE(DeleteFolder(Inner + "/../.."));  // climbs out with ".."
  // Resolves to the existing Outside folder although the text begins with our own folder's path,
  // so a prefix test alone would let it through.
  EXPECT_FALSE(DeleteFolder(Inner + "/../../" + Outside.filename().string()));
  EXPECT_FALSE(DeleteFolder(fs::current_path().string()));

  // A link inside our folder that points outside is not followed out.
  const fs::path Link = fs::path(Inner) / "link";
  fs::create_directory_symlink(Outside, Link);
  EXPECT_FALSE(DeleteFolder(Link.string()));
  EXPECT_TRUE(fs::exists(Outside / "keep"));

  // A file is not a folder.
  std::ofstream(Inner + "/f.txt") << "x";
  EXPECT_FALSE(DeleteFolder(Inner + "/f.txt"));

  EXPECT_TRUE(DeleteFolder(Inner));
  EXPECT_TRUE(fs::exists(Outside / "keep"));  // the link was removed, not its target
  // Removed through the standard library, as DeleteFolder refuses this path.
  fs::remove_all(Outside);
}

TEST(AddTrailingBackslash, OnlyWhenMissing) {
  std::string A = "abc";
  AddTrailingBackslash(A);
  EXPECT_EQ(A, "abc/");
  AddTrailingBackslash(A);
  EXPECT_EQ(A, "abc/");
  // Empty text stays empty: adding a slash would turn "no path" into the root folder.
  std::string B;
  AddTrailingBackslash(B);
  EXPECT_EQ(B, "");
  // A closing backslash counts as a separator too, so no slash is added.
  std::string C = "c:\\x\\";
  AddTrailingBackslash(C);
  EXPECT_EQ(C, "c:\\x\\");
}

// ---------------------------------------------------------------------------
// UTF-8

TEST(Utf8, SequenceLengthsAndTrailBytes) {
  // The high bits of a lead byte give the length: 110 means 2, 1110 means 3, 11110 means 4. A
  // continuation byte (0x80) or five leading ones (0xF8) cannot start a sequence and give -1.
  EXPECT_EQ(Utf8SequenceLength(0x41), 1);
  EXPECT_EQ(Utf8SequenceLength(0xC3), 2);
  EXPECT_EQ(Utf8SequenceLength(0xE4), 3);
  EXPECT_EQ(Utf8SequenceLength(0xF0), 4);
  EXPECT_EQ(Utf8SequenceLength(0x80), -1);
  EXPECT_EQ(Utf8SequenceLength(0xF8), -1);
  EXPECT_TRUE(IsUtf8TrailByte(0x80));
  EXPECT_TRUE(IsUtf8TrailByte(0xBF));
  EXPECT_FALSE(IsUtf8TrailByte(0xC0));
  EXPECT_FALSE(IsUtf8TrailByte(0x7F));
}

TEST(Utf8, ValidityOfBuffers) {
  struct TCase {
    std::string Bytes;
    bool Valid;
  };
  const TCase Cases[] = {
      {"", true},
      {"plain ascii", true},
      {"\xE4\xB8\xAD", true},
      {"\xE4\xB8", false},         // runs past the end
      {"\x80", false},             // lone continuation byte
      {"a\xE4\x41\xAD", false},    // lead byte followed by a non-continuation
      {"\xF0\x9F\x98\x80", true},  // four-byte sequence
      {"\xFF", false},
      {"\xC0\x80", true},  // overlong forms are not this check's concern
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(IsValidUtf8(C.Bytes.data(), C.Bytes.size()), C.Valid) << C.Bytes;
}

TEST(Utf8, StreamKeepsPositionAndFileIsRead) {
  std::istringstream In(std::string("ab\xE4\xB8\xAD"));
  // Position 3 is inside the three-byte character that starts at 2. Reading from there would meet
  // a lone continuation byte and fail, so the true result shows that the check begins at the start
  // of the stream and then restores the position.
  In.seekg(3);
  EXPECT_TRUE(IsUtf8Stream(In));
  EXPECT_EQ(In.tellg(), std::streampos(3));
  std::istringstream Bad(std::string("\xB8\xAD"));
  EXPECT_FALSE(IsUtf8Stream(Bad));

  const std::string Name = GetTempDirectory() + "u.txt";
  {
    // The inner block closes the stream, so the data is on disk before the check opens the file.
    // The lead byte lands at offset 65535 and its two continuation bytes after the 65536 mark.
    std::ofstream Out(Name, std::ios::binary);
    // A sequence split across the reader's internal pieces.
    Out << std::string(65535, 'a') << "\xE4\xB8\xAD";
  }
  EXPECT_TRUE(IsUtf8File(Name));
  {
    // Same layout with the last byte missing: a sequence still open at the end of the file must
    // fail.
    std::ofstream Out(Name, std::ios::binary);
    Out << std::string(65535, 'a') << "\xE4\xB8";
  }
  EXPECT_FALSE(IsUtf8File(Name));
  EXPECT_THROW(IsUtf8File(GetTempDirectory() + "missing.txt"), EVxError);
}

// ---------------------------------------------------------------------------
// Strings and numbers

TEST(Strings, CharsAndRanges) {
  EXPECT_EQ(UpperChar('a'), 'A');
  EXPECT_EQ(UpperChar('z'), 'Z');
  EXPECT_EQ(UpperChar('1'), '1');
  TSysCharSet Set;
  Set.set('x');
  Set.set(0xE4);
  EXPECT_TRUE(IsCharInSet('x', Set));
  // Where char is signed, '\xE4' is negative; the lookup must treat it as 228 to find the bit set
  // above.
  EXPECT_TRUE(IsCharInSet('\xE4', Set));
  EXPECT_FALSE(IsCharInSet('y', Set));
  EXPECT_TRUE(IfThenBool(true, true, false));
  EXPECT_FALSE(IfThenBool(false, true, false));

  // Positions count from 1 and both ends are included. Ends outside the text are clamped, so 0 to
  // 10 on "abc" gives all of it, and a range that ends up reversed gives an empty string.
  EXPECT_EQ(CopyRange("abcdef", 2, 4), "bcd");
  EXPECT_EQ(CopyRange("abc", 0, 10), "abc");
  EXPECT_EQ(CopyRange("abc", 3, 2), "");
  EXPECT_EQ(CopyRange("abc", 4, 5), "");
  EXPECT_EQ(CopyRange("abc", -3, 0), "");
  EXPECT_EQ(CopyRange("abc", 2, 99), "bc");
  EXPECT_EQ(CopyFromPos("abc", 2), "bc");
  EXPECT_EQ(CopyFromPos("abc", -1), "abc");
  EXPECT_EQ(CopyFromPos("abc", 4), "");

  EXPECT_TRUE(SameChars("abX", "ABx", 3, false));
  EXPECT_FALSE(SameChars("abX", "ABx", 3, true));
  const char* Same = "q";
  EXPECT_TRUE(SameChars(Same, Same, 1, true));

  // Returns a position counted from 1 in the whole text, not from the start point, with 0 for not
  // found. A start below 1 searches from the beginning, and an empty search text is never found.
  EXPECT_EQ(PosFrom("b", "abab", 3, true), 4);
  EXPECT_EQ(PosFrom("B", "abab", 1, false), 2);
  EXPECT_EQ(PosFrom("B", "abab", 1, true), 0);
  EXPECT_EQ(PosFrom("b", "abab", -5, true), 2);
  EXPECT_EQ(PosFrom("b", "abab", 5, true), 0);
  EXPECT_EQ(PosFrom("", "abab", 1, true), 0);
  EXPECT_EQ(PosFrom("ababa", "abab", 1, true), 0);
}

TEST(Strings, SplitString) {
  EXPECT_EQ(SplitString("a,,b", ","), (TStringDynArray{"a", "", "b"}));
  EXPECT_EQ(SplitString("a,", ","), (TStringDynArray{"a", ""}));
  EXPECT_EQ(SplitString("abc", ""), (TStringDynArray{"abc"}));
  EXPECT_TRUE(SplitString("", ",").empty());
  // Separators are taken from left to right without overlap: of the three colons the first two
  // split, and the third stays with "z".
  EXPECT_EQ(SplitString("x::y:::z", "::"), (TStringDynArray{"x", "y", ":z"}));
}

TEST(Numbers, IntegerAndFloatSyntax) {
  // Leading blanks are allowed, trailing ones are not. Decimals must fit a signed 32-bit integer,
  // while hexadecimal may use all 32 bits, so $FFFFFFFF passes and $100000000 does not.
  for (const char* S :
       {"0", "  42", "-2147483648", "2147483647", "+7", "$1F", "x1f", "0XfF", "$FFFFFFFF"})
    EXPECT_TRUE(IsIntegerStr(S)) << S;
  for (const char* S : {"", " ", "-", "2147483648", "-2147483649", "12 ", "1.0", "$", "0x", "$1G",
                        "1e3", "$100000000"})
    EXPECT_FALSE(IsIntegerStr(S)) << S;

  for (const char* S : {"1", " 1.5", "-0.25", "+3", "1e5", "1E-5", ".5", "5.", "2.5e+3"})
    EXPECT_TRUE(IsFloatStr(S)) << S;
  // "inf", "nan" and "0x1p3" are forms that strtod accepts, yet they are refused here; 1e999 is
  // refused because it exceeds the range of a double.
  for (const char* S :
       {"", "  ", "+", ".", "e5", "1e", "1e+", "1 ", "1,5", "inf", "nan", "0x1p3", "1e999", "--1"})
    EXPECT_FALSE(IsFloatStr(S)) << S;
}

TEST(Numbers, HexStrToInt) {
  EXPECT_EQ(HexStrToInt("1F"), 31);
  EXPECT_EQ(HexStrToInt("ff"), 255);
  // Blank text counts as 0, but a blank in front of a digit raises.
  EXPECT_EQ(HexStrToInt(" "), 0);
  EXPECT_EQ(HexStrToInt("4E2D"), 0x4E2D);
  // The 32 bits are taken as a signed pattern, so all ones read as -1.
  EXPECT_EQ(HexStrToInt("FFFFFFFF"), -1);
  EXPECT_THROW(HexStrToInt("1G"), EVxError);
  EXPECT_THROW(HexStrToInt(" 1"), EVxError);
  EXPECT_THROW(HexStrToInt("100000000"), EVxError);  // beyond 32 bits
  try {
    HexStrToInt("zz");
    FAIL();
  } catch (const EVxError& E) {
    EXPECT_STREQ(E.what(), "'zz' is not a valid integer value");
  }
}

TEST(Numbers, SortDoubleArray) {
  TDoubleDynArray A{3, -1, 2, 2, 10, 0};
  // True sorts ascending, false descending; the equal 2s must both survive.
  SortDoubleArray(A, true);
  EXPECT_EQ(A, (TDoubleDynArray{-1, 0, 2, 2, 3, 10}));
  SortDoubleArray(A, false);
  EXPECT_EQ(A, (TDoubleDynArray{10, 3, 2, 2, 0, -1}));
  TDoubleDynArray Empty;
  SortDoubleArray(Empty, true);
  EXPECT_TRUE(Empty.empty());
}

// Counts live instances, so the test can see whether the objects were really destroyed and not
// merely dropped from the list.
struct TCounted {
  static int Alive;
  TCounted() { ++Alive; }
  ~TCounted() { --Alive; }
};
int TCounted::Alive = 0;

TEST(Lists, FreeListObjects) {
  // The null entry creates no object, hence 2 alive, and freeing must cope with it.
  std::vector<TCounted*> L{new TCounted, nullptr, new TCounted};
  EXPECT_EQ(TCounted::Alive, 2);
  EXPECT_TRUE(FreeListObjects(&L));
  EXPECT_TRUE(L.empty());
  EXPECT_EQ(TCounted::Alive, 0);
  // A null list reports false. The type is spelled out because nullptr gives the template nothing
  // to deduce it from.
  EXPECT_FALSE(FreeListObjects<TCounted>(nullptr));
}

}  // namespace
