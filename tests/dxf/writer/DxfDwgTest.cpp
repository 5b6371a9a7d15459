// DWG through the outside converter, run against a stand-in written here: a
// shell script placed where the converter is looked for, which logs its
// arguments and working folder and "converts" by copying; an environment
// variable makes it fail, write an error file or hang.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DxfTestUtil.h"
#include "VxDocument.h"
#include "VxDwg.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxProgramFolder.h"
#include "util/VxUtils.h"

using namespace dxf_test;
namespace fs = std::filesystem;

namespace {

const char* const StandIn = R"(#!/bin/sh
# A stand-in for the DWG converter: INPUT OUTPUT VERSION TYPE RECURSE AUDIT.
if [ -n "$VX_STANDIN_LOG" ]; then
  for a in "$0" "$@"; do printf '%s\n' "$a"; done > "$VX_STANDIN_LOG"
  pwd >> "$VX_STANDIN_LOG"
fi
case "$VX_STANDIN_MODE" in
  fail) exit 3 ;;
  hang) exec sleep 30 ;;
esac
for f in "$1"/*; do
  b=$(basename "$f")
  out="$2/${b%.*}.$4"
  case "$VX_STANDIN_MODE" in
    err|errfail) printf 'Errors found:\r\n\r\n   Bad table  \r\n' > "$out.err" ;;
    *) cp "$f" "$out" ;;
  esac
done
[ "$VX_STANDIN_MODE" = errfail ] && exit 1
exit 0
)";

// The standard place of the converter, beside the test program.
std::string StandardConverter() {
  return (fs::path(VxProgramFolder()) / "ODA" / "TeighaFileConverter").string();
}

// Writes the stand-in to its place; every test writes the same bytes, into
// a file of its own renamed over the place, so test programs running at
// the same time never see half a script.
void PlaceStandIn() {
  const fs::path Target(StandardConverter());
  fs::create_directories(Target.parent_path());
  const fs::path Own = Target.parent_path() / (".standin-" + CreateGUIDString(true, true));
  {
    std::ofstream Out(Own, std::ios::binary);
    Out << StandIn;
  }
  fs::permissions(Own, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  fs::rename(Own, Target);
}

class DxfDwg : public TDxfScratch {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    VxInstallDxfExchange();
    VxInstallDxfReader();
    TDxfScratch::SetUp();
    PlaceStandIn();
    SetDwgConverterPath(std::string());
    SetDwgConverterTimeLimit(60000);
    Log = PathOf("args.txt");
    setenv("VX_STANDIN_LOG", Log.c_str(), 1);
    unsetenv("VX_STANDIN_MODE");
  }
  void TearDown() override {
    unsetenv("VX_STANDIN_LOG");
    unsetenv("VX_STANDIN_MODE");
    SetDwgConverterPath(std::string());
    SetDwgConverterTimeLimit(300000);
    TDxfScratch::TearDown();
  }
  static void Mode(const char* M) { setenv("VX_STANDIN_MODE", M, 1); }
  // The stand-in's arguments (its own path first) and working folder.
  std::vector<std::string> Args() const {
    std::vector<std::string> R;
    std::ifstream In(Log);
    for (std::string L; std::getline(In, L);) R.push_back(L);
    return R;
  }
  static void AddLine(TVxDocument& Doc, TPoint2D P1, TPoint2D P2) {
    auto L = CreateEntity<TVxLine>(&Doc, true);
    L->SetXData(TSegment2D{P1, P2});
    EXPECT_TRUE(
        static_cast<TVxEntities*>(Doc.Layouts()->Model()->GetEntities())->Add(std::move(L)));
  }
  static int32_t ModelCount(TVxDocument& Doc) {
    return static_cast<TVxEntities*>(Doc.Layouts()->Model()->GetEntities())->Count();
  }
  void WriteFile(const std::string& Path, const std::string& Text) {
    std::ofstream Out(Path, std::ios::binary);
    Out << Text;
  }
  // The temporary folders of the last run (arguments 1 and 2) are gone.
  void ExpectFoldersRemoved() {
    const auto A = Args();
    ASSERT_GE(A.size(), 3u);
    const std::string Temp = GetTempDirectory();
    for (size_t I : {1u, 2u}) {
      EXPECT_EQ(A[I].rfind(Temp, 0), 0u) << A[I] << " lies in " << Temp;
      EXPECT_FALSE(fs::exists(A[I])) << A[I];
    }
  }
  std::string Log;
};

TEST(DwgNames, VersionsQuotingAndErrorFiles) {
  const std::vector<std::string> Expected = {"ACAD9",    "ACAD10",   "ACAD12",
                                             "ACAD13",   "ACAD14",   "ACAD2000",
                                             "ACAD2004", "ACAD2007", "ACAD2010"};
  for (int32_t I = 0; I < 9; ++I) {
    std::string Name;
    GetDwgVersionName(I, Name);
    EXPECT_EQ(Name, Expected[static_cast<size_t>(I)]);
  }
  std::string Kept = "kept";
  GetDwgVersionName(9, Kept);
  GetDwgVersionName(-1, Kept);
  EXPECT_EQ(Kept, "kept");
  EXPECT_EQ(QuotedPath("/a/it's.dxf"), "'/a/it''s.dxf'");
  EXPECT_EQ(ReadConverterErrors("/nonexistent/x.err"), "");
}

TEST_F(DxfDwg, ErrorFileLinesAreTrimmedAndTheHeaderSkipped) {
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"Header\r\n\r\n   Bad table  \r\n", "Bad table"},
      {"  Only line  \n", "Only line"},
      {"Header\nfirst\n\n second \n", "first\r\nsecond"},
      {"", ""}};
  for (const auto& [Text, Want] : Cases) {
    WriteFile(PathOf("x.err"), Text);
    EXPECT_EQ(ReadConverterErrors(PathOf("x.err")), Want) << Text;
  }
}

TEST_F(DxfDwg, SavingWritesADxfAndConvertsItWithTheSevenArguments) {
  TVxDocument Doc;
  AddLine(Doc, {0, 0}, {10, 5});
  const std::string Target = PathOf("plan.dwg");
  WriteFile(Target, "an older drawing");
  std::string Error = "untouched";
  ASSERT_TRUE(SaveDocumentToDwg(&Doc, Target, Error)) << Error;
  EXPECT_EQ(Error, "untouched");
  // The stand-in copied the DXF the writer made: it replaced the old file.
  const std::string Saved = ReadFile(Target);
  EXPECT_TRUE(Saved.starts_with("  0\r\nSECTION\r\n")) << Saved.substr(0, 40);
  EXPECT_TRUE(Saved.ends_with("EOF\r\n"));
  const auto A = Args();
  ASSERT_EQ(A.size(), 8u);
  EXPECT_EQ(A[0], StandardConverter());
  EXPECT_NE(A[1], A[2]);
  EXPECT_EQ(A[3], "ACAD2004");
  EXPECT_EQ(A[4], "DWG");
  EXPECT_EQ(A[5], "0");
  EXPECT_EQ(A[6], "0");
  // The working folder is the converter's own.
  EXPECT_EQ(fs::canonical(A[7]), fs::canonical(fs::path(StandardConverter()).parent_path()));
  // Folder names: 16 upper-case hexadecimal digits.
  const std::string Leaf = fs::path(A[1]).filename().string();
  EXPECT_EQ(Leaf.size(), 16u);
  EXPECT_EQ(Leaf.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  ExpectFoldersRemoved();
}

TEST_F(DxfDwg, OpeningConvertsIntoADxfThatTheReaderReads) {
  TVxDocument Source;
  AddLine(Source, {0, 0}, {10, 5});
  AddLine(Source, {1, 1}, {2, 7});
  ASSERT_TRUE(Source.SaveToDxf(PathOf("plan.dxf")));
  // The stand-in copies, so a DXF under a DWG name opens.
  fs::rename(PathOf("plan.dxf"), PathOf("plan.DWG"));
  TVxDocument Doc;
  std::string Error;
  ASSERT_TRUE(LoadDocumentFromDwg(&Doc, PathOf("plan.DWG"), Error)) << Error;
  EXPECT_EQ(ModelCount(Doc), 2);
  const auto A = Args();
  ASSERT_EQ(A.size(), 8u);
  EXPECT_EQ(A[3], "ACAD2000");
  EXPECT_EQ(A[4], "DXF");
  ExpectFoldersRemoved();
}

TEST_F(DxfDwg, TheConvertersErrorsLeaveTheDrawingAndTheFile) {
  struct TCase {
    const char* Mode;
    const char* Want;  // a part of the error text
  };
  const TCase Cases[] = {{"err", "Bad table"}, {"errfail", "Bad table"}, {"fail", "3"}};
  for (const TCase& C : Cases) {
    Mode(C.Mode);
    TVxDocument Doc;
    AddLine(Doc, {0, 0}, {1, 1});
    const std::string Target = PathOf("kept.dwg");
    WriteFile(Target, "an older drawing");
    std::string Error;
    EXPECT_FALSE(SaveDocumentToDwg(&Doc, Target, Error)) << C.Mode;
    EXPECT_NE(Error.find(C.Want), std::string::npos) << C.Mode << ": " << Error;
    EXPECT_EQ(ReadFile(Target), "an older drawing") << C.Mode;
    ExpectFoldersRemoved();
    // Opening: the document keeps its entity.
    EXPECT_FALSE(LoadDocumentFromDwg(&Doc, Target, Error)) << C.Mode;
    EXPECT_NE(Error.find(C.Want), std::string::npos) << C.Mode << ": " << Error;
    EXPECT_EQ(ModelCount(Doc), 1);
    ExpectFoldersRemoved();
  }
  // The error file's text alone, as the converter wrote it.
  Mode("err");
  std::string Error;
  WriteFile(PathOf("a.dxf"), "  0\r\nEOF\r\n");
  EXPECT_FALSE(ConvertDxfToDwg(PathOf("a.dxf"), PathOf("a.dwg"), Error));
  EXPECT_EQ(Error, "Bad table");
  EXPECT_FALSE(fs::exists(PathOf("a.dwg")));
}

TEST_F(DxfDwg, AConverterThatHangsIsStoppedAtTheTimeLimit) {
  Mode("hang");
  SetDwgConverterTimeLimit(700);
  WriteFile(PathOf("a.dxf"), "  0\r\nEOF\r\n");
  std::string Error;
  const auto Start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ConvertDxfToDwg(PathOf("a.dxf"), PathOf("a.dwg"), Error));
  const auto Took = std::chrono::steady_clock::now() - Start;
  EXPECT_LT(Took, std::chrono::seconds(20));
  EXPECT_NE(Error.find("秒"), std::string::npos) << Error;
  EXPECT_FALSE(fs::exists(PathOf("a.dwg")));
  ExpectFoldersRemoved();
}

TEST_F(DxfDwg, WithoutAConverterOpenAndSaveFailWithAClearMessage) {
  const std::string Missing = PathOf("ODA/TeighaFileConverter");
  SetDwgConverterPath(Missing);
  TVxDocument Doc;
  AddLine(Doc, {0, 0}, {1, 1});
  const std::string Target = PathOf("kept.dwg");
  WriteFile(Target, "an older drawing");
  std::string Error;
  EXPECT_FALSE(SaveDocumentToDwg(&Doc, Target, Error));
  EXPECT_EQ(Error.rfind("创建进程失败", 0), 0u) << Error;
  EXPECT_NE(Error.find(QuotedPath(Missing)), std::string::npos) << Error;
  EXPECT_EQ(ReadFile(Target), "an older drawing");
  EXPECT_FALSE(LoadDocumentFromDwg(&Doc, Target, Error));
  EXPECT_EQ(ModelCount(Doc), 1);
  EXPECT_FALSE(fs::exists(Log)) << "no converter ran";
  // Nothing is left in the temporary folder.
  std::error_code Ec;
  for (const auto& E : fs::directory_iterator(GetTempDirectory(), Ec))
    EXPECT_FALSE(fs::path(E.path()).filename().string().size() == 16) << E.path();
}

TEST_F(DxfDwg, SourcesAreCheckedFirstAndPathsPassUnchanged) {
  std::string Error;
  EXPECT_FALSE(ConvertDxfToDwg(PathOf("none.dxf"), PathOf("none.dwg"), Error));
  EXPECT_EQ(Error, QuotedPath(PathOf("none.dxf")) + "不存在");
  WriteFile(PathOf("a.txt"), "text");
  EXPECT_FALSE(ConvertDxfToDwg(PathOf("a.txt"), PathOf("a.dwg"), Error));
  EXPECT_EQ(Error, QuotedPath(PathOf("a.txt")) + "文件格式不正确");
  EXPECT_FALSE(ConvertDwgToDxf(PathOf("a.txt"), PathOf("a.dxf"), Error));
  EXPECT_EQ(Error, QuotedPath(PathOf("a.txt")) + "文件格式不正确");
  EXPECT_FALSE(fs::exists(Log)) << "no converter ran";
  // A lower-case extension and a quote in the name are accepted; the name
  // reaches the converter's folder as it is.
  WriteFile(PathOf("it's.dxf"), "  0\r\nEOF\r\n");
  Error.clear();
  ASSERT_TRUE(ConvertDxfToDwg(PathOf("it's.dxf"), PathOf("it's.dwg"), Error)) << Error;
  EXPECT_EQ(ReadFile(PathOf("it's.dwg")), "  0\r\nEOF\r\n");
}

}  // namespace
