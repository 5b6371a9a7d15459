/*
 * Keeps one Qt application and one temporary folder in function-level statics, each made on first
 * use and destroyed at normal exit; an abort skips the folder's removal.
 */
#include "FuzzCommon.h"

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace vxfuzz {

namespace {

// The run's folder, removed at exit.
class TTempDir {
 public:
  TTempDir() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "vxfuzz-XXXXXX").string();
    // mkdtemp fills in the X's in place; on failure FPath stays empty, which WriteTempFile turns
    // into an abort.
    if (mkdtemp(Pattern.data())) FPath = Pattern;
  }
  ~TTempDir() {
    std::error_code Error;
    if (!FPath.empty()) std::filesystem::remove_all(FPath, Error);
  }
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

}  // namespace

void StartQt() {
  static std::unique_ptr<QGuiApplication> App = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Static because QGuiApplication refers to argc and argv for its whole life.
    static int Argc = 1;
    static char Name[] = "vxfuzz";
    static char* Argv[] = {Name, nullptr};
    return std::make_unique<QGuiApplication>(Argc, Argv);
  }();
}

std::string WriteTempFile(std::string_view Data, const std::string& Ext) {
  static TTempDir Dir;
  if (Dir.Path().empty()) std::abort();
  const std::string Path = Dir.Path() + "/input" + Ext;
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Data.data(), static_cast<std::streamsize>(Data.size()));
  // Closing flushes, so a late write error still shows in the check below.
  Out.close();
  if (!Out) std::abort();
  return Path;
}

}  // namespace vxfuzz
