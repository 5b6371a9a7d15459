// A DXF round changes nothing: every file of the DXF corpus (other
// programs' samples), the version drawings made by ezdxf and the files whose
// numbers used to move by an ulp or two each round go through three rounds
// as a user takes them (open, save as DXF, open, save, open, save).  From
// the second round on a round writes the same file: the second and the
// third written are the same but for what every save writes afresh (the
// header's version GUID, the handles).  ezdxf's audit passes the files written.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityTypes.h"

#include "writer/DxfTestUtil.h"

namespace {

// The corpus is taken in this many parts, each a test of its own, so that
// the parts run side by side.
constexpr int Shards = 4;

// The files taken through the rounds: the corpus, the version drawings and
// the files of the faults that drifted, sorted.
std::vector<std::filesystem::path> RoundFiles(const std::filesystem::path& Versions) {
  std::vector<std::filesystem::path> Files;
  for (const std::filesystem::path& Folder :
       {std::filesystem::path(VX_CORPUS_DIR) / "dxf", Versions})
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
      if (Entry.path().extension() == ".dxf") Files.push_back(Entry.path());
  for (const char* Name : {"round-viewport-view-drift.dxf", "round-hatch-offset-drift.dxf",
                           "round-dimension-rotated-drift.dxf", "header-point-size-relative.dxf"})
    Files.push_back(std::filesystem::path(VX_TEST_DATA_DIR "/faults") / Name);
  std::sort(Files.begin(), Files.end());
  return Files;
}

// The lines of a written file, but what differs between saves of one
// drawing for no change of it: the value after "$VERSIONGUID", and the
// handles, which every open gives anew (above every identifier read): each
// handle is named by the order in which it first appears, and the seed
// after "$HANDSEED" is left out.
std::vector<std::string> StableLines(const std::string& Text) {
  std::vector<std::string> Lines;
  size_t Pos = 0;
  while (Pos < Text.size()) {
    size_t End = Text.find('\n', Pos);
    if (End == std::string::npos) End = Text.size();
    Lines.push_back(Text.substr(Pos, End - Pos));
    Pos = End + 1;
  }
  for (size_t I = 0; I + 2 < Lines.size(); ++I)
    if (Lines[I].starts_with("$VERSIONGUID") || Lines[I].starts_with("$HANDSEED"))
      Lines[I + 2] = "(each save its own)";
  std::map<std::string, std::string> Names;
  for (size_t I = 0; I + 1 < Lines.size(); I += 2) {
    int Code = -1;
    const std::string& C = Lines[I];
    std::from_chars(C.data() + C.find_first_not_of(' '), C.data() + C.size(), Code);
    if (Code == 5 || Code == 105 || (Code >= 320 && Code <= 369) || (Code >= 390 && Code <= 399) ||
        Code == 480 || Code == 481 || Code == 1005)
      Lines[I + 1] =
          Names.try_emplace(Lines[I + 1], "H" + std::to_string(Names.size())).first->second;
  }
  return Lines;
}

// Where two written files differ: the first few differing lines with the
// record (its type and handle) they belong to.
std::string Differences(const std::vector<std::string>& A, const std::vector<std::string>& B) {
  std::string Out;
  std::string Record, Handle;
  int Shown = 0;
  for (size_t I = 0; I + 1 < std::min(A.size(), B.size()) && Shown < 12; I += 2) {
    const std::string Code = A[I];
    if (Code.find_first_not_of(' ') != std::string::npos && std::stoi(Code) == 0)
      Record = A[I + 1], Handle.clear();
    if (Code.find_first_not_of(' ') != std::string::npos && std::stoi(Code) == 5) Handle = A[I + 1];
    if (A[I] == B[I] && A[I + 1] == B[I + 1]) continue;
    Out += "  line " + std::to_string(I + 2) + " of " + Record + " " + Handle + ": group " + A[I] +
           " " + A[I + 1] + " then " + B[I] + " " + B[I + 1] + "\n";
    ++Shown;
  }
  if (A.size() != B.size())
    Out += "  " + std::to_string(A.size()) + " lines then " + std::to_string(B.size()) + "\n";
  return Out;
}

class DxfRoundStable : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    RegisterEntityTypes();
    VxInstallDxfExchange();
    VxInstallDxfReader();
    std::random_device Rd;
    Dir = new std::filesystem::path(
        std::filesystem::temp_directory_path() /
        ("vx-dxf-rounds-" + std::to_string(Rd()) + "-" + std::to_string(Rd())));
    std::filesystem::create_directories(*Dir / "versions");
  }
  static void TearDownTestSuite() {
    std::error_code E;
    std::filesystem::remove_all(*Dir, E);
    delete Dir;
    Dir = nullptr;
  }
  static std::filesystem::path* Dir;
};

std::filesystem::path* DxfRoundStable::Dir = nullptr;

TEST_P(DxfRoundStable, TheSecondAndThirdRoundWriteTheSameFile) {
  const int Shard = GetParam();
  const std::filesystem::path Versions = *Dir / "versions", Out = *Dir / std::to_string(Shard);
  std::filesystem::create_directories(Out);
  QProcess Make;
  Make.start(QStringLiteral("/usr/bin/python3"),
             QStringList{QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/make_sample_versions.py"),
                         QString::fromStdString(Versions.string())});
  ASSERT_TRUE(Make.waitForStarted(30000) && Make.waitForFinished(300000) && Make.exitCode() == 0)
      << Make.readAllStandardError().toStdString();
  const std::vector<std::filesystem::path> Files = RoundFiles(Versions);
  ASSERT_EQ(Files.size(), 47u + 7u + 6u + 4u);
  std::vector<std::string> Written;
  for (size_t F = static_cast<size_t>(Shard); F < Files.size(); F += Shards) {
    const std::string Name = Files[F].stem().string();
    SCOPED_TRACE(Name);
    std::string Source = Files[F].string();
    std::vector<std::string> Texts;
    for (int Round = 1; Round <= 3; ++Round) {
      TVxDocument Doc;
      ASSERT_TRUE(Doc.LoadFromDxf(Source)) << "round " << Round << ": " << Doc.LastFileError();
      Source = (Out / (Name + "-" + std::to_string(Round) + ".dxf")).string();
      ASSERT_TRUE(Doc.SaveToDxf(Source)) << "round " << Round << ": " << Doc.LastFileError();
      Texts.push_back(dxf_test::ReadFile(Source));
    }
    Written.push_back(Source);
    const std::vector<std::string> Second = StableLines(Texts[1]), Third = StableLines(Texts[2]);
    EXPECT_TRUE(Second == Third) << "the second and third files differ:\n"
                                 << Differences(Second, Third);
  }
  ASSERT_FALSE(Written.empty());
  const auto [Status, Report] = dxf_test::AuditFiles(Written);
  EXPECT_EQ(Status, 0) << Report;
}

INSTANTIATE_TEST_SUITE_P(Parts, DxfRoundStable, ::testing::Range(0, Shards));

// A drawing saved as a native file or as XML and opened again writes the
// DXF its second round writes: its arrow blocks (the program's own, on no
// layer, an arc of the integral arrow ending at 360 degrees) as the blocks
// read from DXF give them.
TEST_F(DxfRoundStable, RoundsFromTheDrawingsOwnFilesAreStable) {
  const std::filesystem::path Out = *Dir / "own";
  std::filesystem::create_directories(Out);
  TVxDocument Doc;
  ASSERT_TRUE(Doc.LoadFromDxf(VX_TEST_DATA_DIR "/faults/dxf-dimstyle-arrowheads.dxf"))
      << Doc.LastFileError();
  ASSERT_TRUE(Doc.SaveToFile((Out / "drawing.velm").string()));
  ASSERT_TRUE(Doc.SaveToXmlFile((Out / "drawing.xml").string()));
  for (const char* Form : {"velm", "xml"}) {
    SCOPED_TRACE(Form);
    std::vector<std::string> Texts;
    std::string Source = (Out / (std::string("drawing.") + Form)).string();
    for (int Round = 1; Round <= 2; ++Round) {
      TVxDocument Again;
      const bool Read = Round > 1                     ? Again.LoadFromDxf(Source)
                        : std::string(Form) == "velm" ? Again.LoadFromFile(Source)
                                                      : Again.LoadFromXmlFile(Source);
      ASSERT_TRUE(Read) << "round " << Round << ": " << Again.LastFileError();
      Source = (Out / (std::string(Form) + "-" + std::to_string(Round) + ".dxf")).string();
      ASSERT_TRUE(Again.SaveToDxf(Source)) << "round " << Round << ": " << Again.LastFileError();
      Texts.push_back(dxf_test::ReadFile(Source));
    }
    const std::vector<std::string> First = StableLines(Texts[0]), Second = StableLines(Texts[1]);
    EXPECT_TRUE(First == Second) << "the first and second files differ:\n"
                                 << Differences(First, Second);
  }
}

}  // namespace
