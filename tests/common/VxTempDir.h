// A fresh, empty folder of its own for one test or benchmark run, made under
// the system's temporary folder with a unique name and removed with
// everything in it when the object goes, so that runs at the same time never
// share files.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class TVxTempDir {
 public:
  explicit TVxTempDir(const std::string& Prefix = "vx_test") {
    std::string Pattern = (std::filesystem::temp_directory_path() / (Prefix + "_XXXXXX")).string();
    if (!::mkdtemp(Pattern.data())) throw std::runtime_error("cannot make a folder " + Pattern);
    FPath = Pattern;
  }
  ~TVxTempDir() {
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
  }
  TVxTempDir(const TVxTempDir&) = delete;
  TVxTempDir& operator=(const TVxTempDir&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  // The path of a file Name in the folder.
  std::string File(const std::string& Name) const { return (FPath / Name).string(); }

 private:
  std::filesystem::path FPath;
};
