/*
 * Converts drawings between DXF and DWG by running an external converter program, and loads or
 * saves a document as DWG by way of a temporary DXF. The converter works on folders, so a single
 * file is copied into a fresh input folder, converted into a fresh output folder and only then
 * moved over its target. The document functions add one more temporary folder around that path.
 * The converter path and the time limit are shared by all conversions, so a change holds for the
 * runs that follow it. Failures come back as false, mostly with a message for the user.
 */
#include "VxDwg.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "VxDocument.h"
#include "VxProgramFolder.h"
#include "util/VxUtils.h"

namespace fs = std::filesystem;

namespace {

// Empty selects the default converter below the program folder.
std::string GConverterPath;
// In milliseconds: 300000 is five minutes.
int32_t GTimeLimit = 300000;

// Changes ASCII letters only, so the bytes of a UTF-8 name stay intact and the locale has no say.
std::string Upper(std::string S) {
  for (char& C : S)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return S;
}

std::string Trimmed(const std::string& S) {
  size_t B = 0, E = S.size();
  while (B < E && static_cast<unsigned char>(S[B]) <= ' ') ++B;
  while (E > B && static_cast<unsigned char>(S[E - 1]) <= ' ') --E;
  return S.substr(B, E - B);
}

QString ToQ(const std::string& S) {
  return QString::fromUtf8(S.data(), static_cast<int>(S.size()));
}

// A fresh folder name inside the program's temporary folder.
std::string FreshFolder(const std::string& Work) { return Work + CreateGUIDString(true, true); }

// Removes the folders it holds when it goes, whatever happened.
struct TFolders {
  // A folder belongs here only once this code has created it, since the destructor deletes
  // whatever is listed.
  std::vector<std::string> Paths;
  ~TFolders() {
    for (const std::string& P : Paths) DeleteFolder(P);
  }
};

// Moves From over To, replacing a file there; across file systems through
// a copy beside To that is renamed over it, so that To is either the old
// file or the whole new one.
bool MoveReplacing(const fs::path& From, const fs::path& To) {
  std::error_code Ec;
  fs::rename(From, To, Ec);
  if (!Ec) return true;
  // The copy lies in the target's own folder so that the last rename stays within one file system;
  // the GUID keeps its name from meeting an existing file.
  const fs::path Beside =
      To.parent_path() / (To.filename().string() + "." + CreateGUIDString(true, true) + ".tmp");
  if (!fs::copy_file(From, Beside, fs::copy_options::overwrite_existing, Ec) || Ec) {
    // A copy that broke off halfway must not stay beside the target.
    fs::remove(Beside, Ec);
    return false;
  }
  fs::rename(Beside, To, Ec);
  if (Ec) {
    std::error_code Ignored;
    fs::remove(Beside, Ignored);
    return false;
  }
  // The target is already in place, so a source that can't be removed doesn't count as a failure.
  fs::remove(From, Ec);
  return true;
}

// The converted file in Folder: Stem with the extension Ext in any letter
// case; empty when there is none.
fs::path FindOutput(const fs::path& Folder, const std::string& Stem, const std::string& Ext) {
  // Ext has to come in capitals with its dot, because only the found extension is raised: for
  // ".DWG" the scan below also accepts "plan.dwg". The stem must match exactly.
  const fs::path Exact = Folder / (Stem + Ext);
  std::error_code Ec;
  if (fs::is_regular_file(Exact, Ec)) return Exact;
  // With the error code given, a folder that can't be opened yields an empty range, and the result
  // is an empty path.
  for (const fs::directory_entry& E : fs::directory_iterator(Folder, Ec)) {
    const fs::path& P = E.path();
    if (P.stem().string() == Stem && Upper(P.extension().string()) == Ext && E.is_regular_file(Ec))
      return P;
  }
  return fs::path();
}

}  // namespace

// An index outside 0 .. 8 leaves Name as it was; index 5 gives "ACAD2000".
void GetDwgVersionName(int32_t Index, std::string& Name) {
  static const char* const Names[] = {"ACAD9",    "ACAD10",   "ACAD12",   "ACAD13",  "ACAD14",
                                      "ACAD2000", "ACAD2004", "ACAD2007", "ACAD2010"};
  if (Index >= 0 && Index < 9) Name = Names[Index];
}

std::string DwgConverterPath() {
  if (!GConverterPath.empty()) return GConverterPath;
  return (fs::path(VxProgramFolder()) / "ODA" / "TeighaFileConverter").string();
}

void SetDwgConverterPath(const std::string& Path) { GConverterPath = Path; }

int32_t DwgConverterTimeLimit() { return GTimeLimit; }

// At least 1, because QProcess takes a negative wait as no limit at all.
void SetDwgConverterTimeLimit(int32_t Milliseconds) { GTimeLimit = std::max(1, Milliseconds); }

// Doubles inner quotes, so a'b becomes 'a''b'. Here it serves messages only; the process arguments
// are passed unquoted.
std::string QuotedPath(const std::string& Path) {
  std::string R = "'";
  for (char C : Path) {
    if (C == '\'') R += '\'';
    R += C;
  }
  return R + "'";
}

// An unreadable file gives an empty text, which the caller replaces with a message of its own.
std::string ReadConverterErrors(const std::string& ErrorFile) {
  std::ifstream In(fs::path(ErrorFile), std::ios::binary);
  if (!In) return std::string();
  std::vector<std::string> Lines;
  std::string Line;
  while (std::getline(In, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Lines.push_back(Line);
  }
  std::string R;
  // The first line is dropped when others follow it, but a lone line is kept: "A", " B ", "" gives
  // "B", while "A" alone gives "A".
  for (size_t I = Lines.size() > 1 ? 1 : 0; I < Lines.size(); ++I) {
    const std::string T = Trimmed(Lines[I]);
    if (T.empty()) continue;
    if (!R.empty()) R += "\r\n";
    R += T;
  }
  return R;
}

bool RunFileConverter(const std::string& InputFolder, const std::string& OutputFolder,
                      const std::string& Version, const std::string& InputFilter, bool Recurse,
                      const std::string& OutputType, std::string* Error) {
  (void)InputFilter;
  auto Fail = [&](const std::string& Why) {
    if (Error) *Error = Why;
    return false;
  };
  const std::string Converter = DwgConverterPath();
  const QFileInfo Info(ToQ(Converter));
  if (!Info.isFile() || !Info.isExecutable())
    return Fail("创建进程失败: 找不到转换程序 " + QuotedPath(Converter));
  QProcess Process;
  Process.setProgram(ToQ(Converter));
  QStringList Args;
  // The converter takes these by position. As a list, each entry arrives as one argument, so
  // blanks in a folder name need no quoting.
  Args << ToQ(InputFolder) << ToQ(OutputFolder) << ToQ(Version) << ToQ(OutputType)
       << QString::fromLatin1(Recurse ? "1" : "0") << QString::fromLatin1("0");
  Process.setArguments(Args);
  // A relative folder among the arguments would be resolved from here, not from the caller's
  // directory.
  Process.setWorkingDirectory(Info.absolutePath());
  Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  Process.setStandardOutputFile(QProcess::nullDevice());
  // A converter that reads its input meets the end of it at once instead of waiting for a user.
  Process.setStandardInputFile(QProcess::nullDevice());
  Process.start();
  if (!Process.waitForStarted(30000))
    return Fail("创建进程失败: 不能启动 " + QuotedPath(Converter));
  // Blocks the calling thread until the converter ends or the limit runs out.
  if (!Process.waitForFinished(GTimeLimit)) {
    Process.kill();
    // Gives the killed process time to go before the QProcess object is destroyed.
    Process.waitForFinished(5000);
    // Rounded up to whole seconds: a limit of 1500 ms shows as 2, and 1 ms as 1 rather than 0.
    return Fail("创建进程失败: 转换程序 " + std::to_string((GTimeLimit + 999) / 1000) +
                " 秒内没有结束");
  }
  // Comes before the exit code, which means something only after a normal exit.
  if (Process.exitStatus() != QProcess::NormalExit) return Fail("创建进程失败: 转换程序异常结束");
  if (Process.exitCode() != 0)
    return Fail("创建进程失败: 转换程序的退出码为 " + std::to_string(Process.exitCode()));
  return true;
}

bool ConvertFolderToDwg(const std::string& InputFolder, const std::string& OutputFolder,
                        int32_t VersionIndex, bool Recurse, std::string* Error) {
  // Stays empty for an unknown index, and the converter then gets an empty version argument.
  std::string Version;
  GetDwgVersionName(VersionIndex, Version);
  return RunFileConverter(InputFolder, OutputFolder, Version, "*.DXF", Recurse, "DWG", Error);
}

bool ConvertFolderToDxf(const std::string& InputFolder, const std::string& OutputFolder,
                        int32_t VersionIndex, bool Recurse, std::string* Error) {
  std::string Version;
  GetDwgVersionName(VersionIndex, Version);
  return RunFileConverter(InputFolder, OutputFolder, Version, "*.DWG", Recurse, "DXF", Error);
}

// The target isn't touched before the final move, so an earlier failure leaves a file already
// there as it was.
bool ConvertCadFile(const std::string& Source, const std::string& Target, int32_t Direction,
                    int32_t VersionIndex, std::string& Error) {
  std::error_code Ec;
  const fs::path Src(Source);
  if (!fs::is_regular_file(Src, Ec)) {
    Error = QuotedPath(Source) + "不存在";
    return false;
  }
  const std::string Ext = Upper(Src.extension().string());
  if ((Direction == cdDxfToDwg && Ext != ".DXF") || (Direction == cdDwgToDxf && Ext != ".DWG")) {
    Error = QuotedPath(Source) + "文件格式不正确";
    return false;
  }
  // Declared before any folder is made, so that every return below clears them away.
  TFolders Folders;
  std::string Work;
  std::string Input, Output;
  try {
    Work = GetTempDirectory();
    Input = FreshFolder(Work);
    Output = FreshFolder(Work);
  } catch (const std::exception&) {
    // An empty Input means that no folder name was reached yet, so the message names the temporary
    // directory instead.
    Error = "不能创建临时目录:" + QuotedPath(Input.empty() ? Work : Input);
    return false;
  }
  for (const std::string& F : {Input, Output}) {
    // create_directories also returns false for a folder that already exists. Such a folder is
    // refused and never listed, so its content isn't deleted afterwards.
    if (!fs::create_directories(F, Ec) || Ec) {
      Error = "不能创建临时目录:" + QuotedPath(Input);
      return false;
    }
    Folders.Paths.push_back(F);
  }
  // The source lies alone in its folder, so the run converts this file and nothing else.
  const fs::path Copy = fs::path(Input) / Src.filename();
  if (!fs::copy_file(Src, Copy, fs::copy_options::overwrite_existing, Ec) || Ec) {
    Error = "不能复制文件:" + QuotedPath(Source);
    return false;
  }
  // In capitals, as FindOutput needs it.
  const std::string NewExt = Direction == cdDxfToDwg ? ".DWG" : ".DXF";
  const std::string Stem = Src.stem().string();
  const fs::path Expected = fs::path(Output) / (Stem + NewExt);
  // For plan.dxf this is plan.DWG.err in the output folder. Its mere presence counts as a failure,
  // even after a run that ended with code 0.
  const std::string ErrFile = Expected.string() + ".err";
  std::string RunError;
  const bool Ran = Direction == cdDxfToDwg
                       ? ConvertFolderToDwg(Input, Output, VersionIndex, false, &RunError)
                       : ConvertFolderToDxf(Input, Output, VersionIndex, false, &RunError);
  // The converter's own account of a failure comes first.
  if (fs::exists(ErrFile, Ec)) {
    Error = ReadConverterErrors(ErrFile);
    if (Error.empty()) Error = Ran ? "转换失败" : RunError;
    return false;
  }
  if (!Ran) {
    Error = RunError.empty() ? std::string("创建进程失败") : RunError;
    return false;
  }
  const fs::path Produced = FindOutput(Output, Stem, NewExt);
  if (Produced.empty() || !MoveReplacing(Produced, fs::path(Target))) {
    Error = "移动文件失败:" + QuotedPath(Expected.string());
    return false;
  }
  return true;
}

bool ConvertDxfToDwg(const std::string& Source, const std::string& Target, std::string& Error,
                     int32_t VersionIndex) {
  return ConvertCadFile(Source, Target, cdDxfToDwg, VersionIndex, Error);
}

bool ConvertDwgToDxf(const std::string& Source, const std::string& Target, std::string& Error,
                     int32_t VersionIndex) {
  return ConvertCadFile(Source, Target, cdDwgToDxf, VersionIndex, Error);
}

// ---------------------------------------------------------------------------
// Documents

namespace {

// A fresh folder of its own inside the program's temporary folder for the
// temporary DXF; empty (and Error set) when none can be made.
std::string TempDxfFolder(std::string& Error) {
  try {
    const std::string Folder = FreshFolder(GetTempDirectory());
    std::error_code Ec;
    // As in ConvertCadFile, a folder that already exists is refused, because the caller deletes
    // the one it gets.
    if (fs::create_directories(Folder, Ec) && !Ec) return Folder;
    Error = "不能创建临时目录:" + QuotedPath(Folder);
  } catch (const std::exception&) {
    Error = "不能创建临时目录";
  }
  return std::string();
}

}  // namespace

// A null document returns false with Error unchanged. The document is first touched by
// LoadFromDxf, so a failed conversion leaves it as it was.
bool LoadDocumentFromDwg(TVxDocument* Document, const std::string& FileName, std::string& Error) {
  if (!Document) return false;
  TFolders Folders;
  const std::string Folder = TempDxfFolder(Error);
  if (Folder.empty()) return false;
  // Listed before the conversion starts, so the temporary DXF goes on failure as well as after
  // loading.
  Folders.Paths.push_back(Folder);
  const std::string Dxf =
      (fs::path(Folder) / (fs::path(FileName).stem().string() + ".DXF")).string();
  if (!ConvertDwgToDxf(FileName, Dxf, Error)) return false;
  if (!Document->LoadFromDxf(Dxf)) {
    Error = Document->LastFileError();
    if (Error.empty()) Error = "转换得到的文件不是图形文件";
    return false;
  }
  return true;
}

// The document is written to the temporary DXF first; FileName is replaced only when the
// conversion of that DXF has succeeded.
bool SaveDocumentToDwg(TVxDocument* Document, const std::string& FileName, std::string& Error) {
  if (!Document) return false;
  TFolders Folders;
  const std::string Folder = TempDxfFolder(Error);
  if (Folder.empty()) return false;
  Folders.Paths.push_back(Folder);
  // The extension must be DXF in some letter case, or ConvertCadFile rejects the file.
  const std::string Dxf =
      (fs::path(Folder) / (fs::path(FileName).stem().string() + ".DXF")).string();
  if (!Document->SaveToDxf(Dxf)) {
    Error = "不能写入临时文件:" + QuotedPath(Dxf);
    return false;
  }
  return ConvertDxfToDwg(Dxf, FileName, Error);
}
