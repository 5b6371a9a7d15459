#include "VxCodec.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "VxError.h"
#include "VxSanitizer.h"
#include "VxXml.h"

namespace {
// GB18030 bytes of the test texts.
const std::string kSongTiGbk = "\xCB\xCE\xCC\xE5";               // 宋体
const std::string kCommandLineGbk = "\xC3\xFC\xC1\xEE\xD0\xD0";  // 命令行
const std::string kYenGb = "\x81\x30\x84\x36";                   // ¥, four bytes
const std::string kExtBGb = "\x95\x32\x82\x36";                  // U+20000, four bytes
const std::string kReplacementUtf8 = "\xEF\xBF\xBD";
}  // namespace

TEST(VxCodec, RoundTripsChineseText) {
  const struct {
    std::string Utf8, Ansi;
  } Cases[] = {{"宋体", kSongTiGbk},
               {"命令行", kCommandLineGbk},
               {"A宋体.shx", "A" + kSongTiGbk + ".shx"},
               {"¥", kYenGb},
               {"\xF0\xA0\x80\x80", kExtBGb},
               {"€", "\xA2\xE3"},
               {"", ""},
               {"plain ASCII 123", "plain ASCII 123"}};
  for (const auto& C : Cases) {
    EXPECT_EQ(Utf8ToAnsi(C.Utf8), C.Ansi) << C.Utf8;
    EXPECT_EQ(AnsiToUtf8(C.Ansi), C.Utf8) << C.Utf8;
  }
  // A long text crosses the converter's internal buffer.
  std::string Long;
  for (int I = 0; I < 500; ++I) Long += "命令行¥x";
  EXPECT_EQ(AnsiToUtf8(Utf8ToAnsi(Long)), Long);
}

TEST(VxCodec, BadInputIsReplaced) {
  // Ill-formed UTF-8: a lone continuation byte, an overlong form, a surrogate,
  // a cut-off sequence.
  EXPECT_EQ(Utf8ToAnsi("a\x80"
                       "b"),
            "a?b");
  EXPECT_EQ(Utf8ToAnsi("\xC0\xAF"), "??");
  EXPECT_EQ(Utf8ToAnsi("\xED\xA0\x80"
                       "x"),
            "???x");
  EXPECT_EQ(Utf8ToAnsi("宋\xE4\xBD"), kSongTiGbk.substr(0, 2) + "?");

  // Undecodable GB18030: a lead byte before a space, 0xFF, a cut-off character.
  EXPECT_EQ(AnsiToUtf8("\xCB "
                       "x"),
            kReplacementUtf8 + " x");
  EXPECT_EQ(AnsiToUtf8("a\xFF"
                       "b"),
            "a" + kReplacementUtf8 + "b");
  EXPECT_EQ(AnsiToUtf8("a\x81\x30"), "a" + kReplacementUtf8);
  EXPECT_EQ(AnsiToUtf8("a\xCB"), "a" + kReplacementUtf8);
}

// A lead byte followed by a byte that cannot go on its character is invalid
// alone: what follows it is read as it stands (a digit starts a four-byte
// character only when the bytes after it can go on).  A character cut off by
// the end of the text is still replaced as a whole.
TEST(VxCodec, LeadByteBeforeAnUnfitByteIsInvalidAlone) {
  const struct {
    std::string Ansi, Utf8;
  } Cases[] = {
      {"\xBD"
       "1\"/>",
       kReplacementUtf8 + "1\"/>"},
      {"b=\"\xBD"
       "1\"",
       "b=\"" + kReplacementUtf8 + "1\""},
      {"\xCB"
       "9 tail",
       kReplacementUtf8 + "9 tail"},
      {"\x81\x30\x81!", kReplacementUtf8 + "0" + kReplacementUtf8 + "!"},
      {"\x81\x30\x84 x", kReplacementUtf8 + "0" + kReplacementUtf8 + " x"},
      {"\xCB\x7F"
       "z",
       kReplacementUtf8 + "\x7F"
                          "z"},
      {"\xBD"
       "1" +
           kSongTiGbk,
       kReplacementUtf8 + "1宋体"},
      {"x\xBD"
       "1",
       "x" + kReplacementUtf8},
      {"x\x81\x30\x84", "x" + kReplacementUtf8},
  };
  for (const auto& C : Cases) EXPECT_EQ(AnsiToUtf8(C.Ansi), C.Utf8) << C.Utf8;
  // The same reading when a prefix is cut: the lead byte is one character.
  EXPECT_EQ(AnsiPrefix("\xBD"
                       "1\"/>",
                       2),
            "\xBD"
            "1");
  EXPECT_EQ(AnsiPrefix("\xCB"
                       "9" +
                           kSongTiGbk,
                       3),
            "\xCB"
            "9");
}

// An XML file in the ANSI code page whose attribute value ends in such a
// byte keeps its closing quote and the rest of the text.
TEST(VxCodec, AnsiXmlKeepsTheTextAfterAnInvalidLeadByte) {
  TVxXMLDocument Xml;
  Xml.LoadFromFile(VX_TEST_DATA_DIR "/faults/ansi-quote-lost.xml");
  ASSERT_NE(Xml.Root(), nullptr);
  EXPECT_EQ(Xml.Root()->Name(), "a");
  EXPECT_EQ(Xml.Root()->GetAttribute("b"), kReplacementUtf8 + "1");
}

TEST(VxCodec, Utf8Validation) {
  const struct {
    const char* Text;
    bool Valid;
  } Cases[] = {{"", true},
               {"abc", true},
               {"宋体", true},
               {"\xF0\x9F\x98\x80", true},
               {"\xF4\x8F\xBF\xBF", true},
               {"\x80", false},
               {"\xC1\xBF", false},
               {"\xE0\x80\x80", false},
               {"\xED\xA0\x80", false},
               {"\xF4\x90\x80\x80", false},
               {"\xF8\x88\x80\x80\x80", false},
               {"\xE5\xAE", false}};
  for (const auto& C : Cases) EXPECT_EQ(IsValidUtf8(C.Text), C.Valid) << C.Text;
}

// A byte above ASCII is found wherever it stands, in texts of every
// length about the sizes looked at at once.
TEST(VxCodec, AsciiTextHasNoByteAboveAscii) {
  for (size_t Length = 0; Length <= 100; ++Length) {
    std::string Text(Length, 'a');
    EXPECT_TRUE(IsAsciiText(Text)) << Length;
    for (size_t At = 0; At < Length; ++At)
      for (const char High : {'\x80', '\xFF'}) {
        Text[At] = High;
        EXPECT_FALSE(IsAsciiText(Text)) << Length << " " << At;
        Text[At] = '\x7F';
      }
    EXPECT_TRUE(IsAsciiText(Text)) << Length;
  }
}

TEST(VxCodec, AnsiPrefixNeverSplitsACharacter) {
  const std::string Text = "A" + kSongTiGbk + kYenGb + "B";  // 1 + 2 + 2 + 4 + 1 bytes
  const struct {
    size_t Max, Len;
  } Cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3},   {4, 3},   {5, 5},
               {6, 5}, {8, 5}, {9, 9}, {10, 10}, {100, 10}};
  for (const auto& C : Cases) EXPECT_EQ(AnsiPrefix(Text, C.Max).size(), C.Len) << C.Max;
  // A character cut off by the end of the text does not run past it.
  EXPECT_EQ(AnsiPrefix("A\x81\x30", 10), "A\x81\x30");
}

TEST(VxCodec, Utf8PrefixByAnsiBytes) {
  // "A宋¥B": ANSI bytes 1, 2, 4, 1.
  const std::string Text = "A宋¥B";
  const struct {
    size_t Max;
    const char* Prefix;
  } Cases[] = {{0, ""},    {1, "A"},    {2, "A"},     {3, "A宋"},
               {6, "A宋"}, {7, "A宋¥"}, {8, "A宋¥B"}, {50, "A宋¥B"}};
  for (const auto& C : Cases) EXPECT_EQ(Utf8PrefixByAnsiBytes(Text, C.Max), C.Prefix) << C.Max;
  for (size_t Max = 0; Max < 12; ++Max)
    EXPECT_LE(Utf8ToAnsi(Utf8PrefixByAnsiBytes("命令行¥x宋体", Max)).size(), Max);
}

TEST(VxCodec, Utf32Conversions) {
  EXPECT_EQ(Utf8ToUtf32("a宋\xF0\x9F\x98\x80"), U"a宋\U0001F600");
  EXPECT_EQ(Utf32ToUtf8(U"a宋\U0001F600"), "a宋\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8ToUtf32("a\xFF"
                        "b"),
            U"a\uFFFDb");
  std::string Out;
  AppendUtf8(Out, 0xD800);
  AppendUtf8(Out, 0x110000);
  AppendUtf8(Out, 0x7FF);
  EXPECT_EQ(Out, kReplacementUtf8 + kReplacementUtf8 + "\xDF\xBF");
}

TEST(VxCodec, CharsetToUtf8) {
  const struct {
    const char* Charset;
    std::string In;
    std::string Utf8;
  } Cases[] = {
      {"CP1252", "Caf\xE9 \x80", "Café €"},
      {"CP1251", "\xCF\xEB\xE0\xED", "План"},
      {"GB18030", "\xB5\xD8\xCD\xBC", "地图"},
      {"CP932", "\x93\xFA\x96\x7B", "日本"},
      {"CP1252", "plain", "plain"},
  };
  for (const auto& C : Cases) EXPECT_EQ(CharsetToUtf8(C.In, C.Charset), C.Utf8) << C.Charset;
  // Bytes the character set does not define become U+FFFD, the rest stays.
  EXPECT_EQ(CharsetToUtf8("a\x81"
                          "b",
                          "CP1252"),
            "a" + kReplacementUtf8 + "b");
  EXPECT_THROW(CharsetToUtf8("\xE9", "NO-SUCH-CHARSET"), EVxError);
}

// Once memory has run out, the address space may stay taken by what was
// freed (a failed save of a huge drawing).  Converting text must then need
// nothing newly mapped, so that a save in a form that fits still works.  A
// fresh process is needed, one that has converted nothing before: the test
// runs itself again with the address space filled.
TEST(VxCodec, ConvertsWithTheAddressSpaceFull) {
  if (VX_ADDRESS_SANITIZER) GTEST_SKIP() << "the address sanitizer maps memory of its own";
  if (std::getenv("VX_CODEC_FULL_CHILD")) {
    long VmSizeKb = -1;
    std::ifstream Status("/proc/self/status");
    for (std::string Line; std::getline(Status, Line);)
      if (Line.rfind("VmSize:", 0) == 0) VmSizeKb = std::stol(Line.substr(7));
    ASSERT_GT(VmSizeKb, 0);
    std::vector<void*> Blocks;
    Blocks.reserve(1 << 14);
    const rlimit Limit{rlim_t(VmSizeKb) * 1024 + (rlim_t(256) << 20), RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &Limit), 0);
    while (Blocks.size() < Blocks.capacity())
      if (void* P = std::malloc(64 * 1024))
        Blocks.push_back(P);
      else
        break;
    ASSERT_LT(Blocks.size(), Blocks.capacity());
    // Every other block freed: room for small allocations, none for a new
    // mapping.
    for (size_t I = 0; I < Blocks.size(); I += 2) std::free(Blocks[I]);
    EXPECT_EQ(Utf8ToAnsi("命令行"), kCommandLineGbk);
    EXPECT_EQ(AnsiToUtf8(kSongTiGbk), "宋体");
    return;
  }
  const std::string Filter = "--gtest_filter=VxCodec.ConvertsWithTheAddressSpaceFull";
  char* Argv[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(Filter.c_str()), nullptr};
  std::vector<std::string> EnvText{"VX_CODEC_FULL_CHILD=1"};
  for (char** E = environ; *E; ++E) EnvText.emplace_back(*E);
  std::vector<char*> Env;
  for (std::string& E : EnvText) Env.push_back(E.data());
  Env.push_back(nullptr);
  pid_t Child = -1;
  ASSERT_EQ(posix_spawn(&Child, "/proc/self/exe", nullptr, nullptr, Argv, Env.data()), 0);
  int Status = 0;
  ASSERT_EQ(waitpid(Child, &Status, 0), Child);
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << "the child ended with " << Status;
}
