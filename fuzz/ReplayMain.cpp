// Runs a fuzz target once over files: each argument is a file or a folder
// whose files (not those of its subfolders) are run in name order.  Without
// libFuzzer this is how the seeds and the files that once showed faults are
// replayed under the sanitizers.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzCommon.h"

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> Files;
  for (int I = 1; I < argc; ++I) {
    const std::filesystem::path Arg(argv[I]);
    std::error_code Error;
    if (std::filesystem::is_directory(Arg, Error)) {
      std::vector<std::filesystem::path> In;
      for (const auto& Entry : std::filesystem::directory_iterator(Arg, Error))
        if (Entry.is_regular_file()) In.push_back(Entry.path());
      std::sort(In.begin(), In.end());
      Files.insert(Files.end(), In.begin(), In.end());
    } else if (std::filesystem::is_regular_file(Arg, Error)) {
      Files.push_back(Arg);
    } else {
      std::fprintf(stderr, "%s: no such file or folder\n", argv[I]);
      return 1;
    }
  }
  if (Files.empty()) {
    std::fprintf(stderr, "usage: %s FILE|FOLDER...  (no files to replay)\n", argv[0]);
    return 1;
  }
  for (const auto& File : Files) {
    std::ifstream In(File, std::ios::binary);
    const std::string Data{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    if (In.bad()) {
      std::fprintf(stderr, "%s: cannot read\n", File.c_str());
      return 1;
    }
    std::printf("%s\n", File.c_str());
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Data.data()), Data.size());
  }
  std::printf("%zu files replayed\n", Files.size());
  return 0;
}
