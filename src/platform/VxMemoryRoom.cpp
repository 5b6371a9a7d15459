#include "VxMemoryRoom.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

// A limit this high is none (cgroup v1 writes the largest page-aligned
// number for "no limit").
constexpr int64_t NoLimit = int64_t{1} << 62;

std::string FileText(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) return {};
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

// The number at the start of Text after blanks; -1 for none.
int64_t LeadingNumber(std::string_view Text) {
  const size_t At = Text.find_first_not_of(" \t");
  if (At == std::string_view::npos) return -1;
  int64_t N = -1;
  const auto [End, Error] = std::from_chars(Text.data() + At, Text.data() + Text.size(), N);
  return Error == std::errc() && N >= 0 ? N : -1;
}

// The number after "Key:" in a file of "Key: N kB" lines, in bytes; -1 for
// none.
int64_t KiloBytesOf(const std::string& Text, std::string_view Key) {
  for (size_t At = 0; At < Text.size();) {
    const size_t End = std::min(Text.find('\n', At), Text.size());
    const std::string_view Line(Text.data() + At, End - At);
    if (Line.size() > Key.size() && Line.starts_with(Key) && Line[Key.size()] == ':') {
      const int64_t N = LeadingNumber(Line.substr(Key.size() + 1));
      return N >= 0 && N < NoLimit / 1024 ? N * 1024 : -1;
    }
    At = End + 1;
  }
  return -1;
}

// The number after "Key " in a file of "Key N" lines (memory.stat); 0 for
// none.
int64_t StatOf(const std::string& Text, std::string_view Key) {
  for (size_t At = 0; At < Text.size();) {
    const size_t End = std::min(Text.find('\n', At), Text.size());
    const std::string_view Line(Text.data() + At, End - At);
    if (Line.size() > Key.size() && Line.starts_with(Key) && Line[Key.size()] == ' ')
      return std::max<int64_t>(LeadingNumber(Line.substr(Key.size() + 1)), 0);
    At = End + 1;
  }
  return 0;
}

// The files of a control group that say what it may take and what it
// takes; the usage counts the group's file cache, of which the inactive
// part (InactiveKey of memory.stat) is given back on demand and so is
// taken as free.
struct TGroupFiles {
  const char* Limit;
  const char* Usage;
  const char* InactiveKey;
};
constexpr TGroupFiles Unified{"memory.max", "memory.current", "inactive_file"};
constexpr TGroupFiles MemoryController{"memory.limit_in_bytes", "memory.usage_in_bytes",
                                       "total_inactive_file"};

// The limit and usage of a control group's folder, and of each folder
// holding it up to Base, that has a limit.
void AddGroups(const std::string& Base, std::string Path, const TGroupFiles& Files,
               std::vector<TVxMemoryFigures::TGroup>& Groups) {
  while (!Path.empty() && Path.back() == '/') Path.pop_back();
  for (;;) {
    const std::string Folder = Base + Path + "/";
    const int64_t Limit = LeadingNumber(FileText(Folder + Files.Limit));
    if (Limit >= 0 && Limit < NoLimit) {
      const int64_t Usage = std::max<int64_t>(LeadingNumber(FileText(Folder + Files.Usage)), 0);
      const int64_t Inactive = StatOf(FileText(Folder + "memory.stat"), Files.InactiveKey);
      Groups.push_back({Limit, std::max<int64_t>(Usage - Inactive, 0)});
    }
    if (Path.empty()) break;
    const size_t Slash = Path.rfind('/');
    Path.resize(Slash == std::string::npos ? 0 : Slash);
  }
}

}  // namespace

int64_t VxMemoryRoom(const TVxMemoryFigures& F) {
  int64_t Room = INT64_MAX;
  if (F.Available >= 0) Room = std::min(Room, F.Available);
  if (F.AddressLimit >= 0) Room = std::min(Room, F.AddressLimit - F.AddressUsed);
  for (const TVxMemoryFigures::TGroup& G : F.Groups) Room = std::min(Room, G.Limit - G.Used);
  return std::max<int64_t>(Room, 0);
}

TVxMemoryFigures VxMemoryFiguresNow(const std::string& Root) {
  TVxMemoryFigures F;
  const std::string MemInfo = FileText(Root + "/proc/meminfo");
  F.Available = KiloBytesOf(MemInfo, "MemAvailable");
  if (F.Available < 0) F.Available = KiloBytesOf(MemInfo, "MemTotal");
  if (F.Available < 0 && Root.empty()) {
    const long Pages = sysconf(_SC_PHYS_PAGES), PageSize = sysconf(_SC_PAGESIZE);
    if (Pages > 0 && PageSize > 0) F.Available = static_cast<int64_t>(Pages) * PageSize;
  }
  F.AddressUsed = std::max<int64_t>(KiloBytesOf(FileText(Root + "/proc/self/status"), "VmSize"), 0);
  if (rlimit Limit{}; Root.empty() && getrlimit(RLIMIT_AS, &Limit) == 0 &&
                      Limit.rlim_cur != RLIM_INFINITY && Limit.rlim_cur < rlim_t{NoLimit})
    F.AddressLimit = static_cast<int64_t>(Limit.rlim_cur);
  // Each line of /proc/self/cgroup: "ID:CONTROLLERS:PATH"; the unified
  // hierarchy's line has no controllers, the memory controller's of the
  // older hierarchies names "memory" among them.
  const std::string Groups = FileText(Root + "/proc/self/cgroup");
  for (size_t At = 0; At < Groups.size();) {
    const size_t End = std::min(Groups.find('\n', At), Groups.size());
    const std::string_view Line(Groups.data() + At, End - At);
    At = End + 1;
    const size_t First = Line.find(':');
    const size_t Second = First == std::string_view::npos ? First : Line.find(':', First + 1);
    if (Second == std::string_view::npos) continue;
    const std::string_view Controllers = Line.substr(First + 1, Second - First - 1);
    const std::string Path(Line.substr(Second + 1));
    if (Controllers.empty()) {
      AddGroups(Root + "/sys/fs/cgroup", Path, Unified, F.Groups);
      continue;
    }
    for (size_t C = 0; C <= Controllers.size();) {
      const size_t Comma = std::min(Controllers.find(',', C), Controllers.size());
      if (Controllers.substr(C, Comma - C) == "memory")
        AddGroups(Root + "/sys/fs/cgroup/memory", Path, MemoryController, F.Groups);
      C = Comma + 1;
    }
  }
  return F;
}

int64_t VxMemoryRoom() { return VxMemoryRoom(VxMemoryFiguresNow()); }

std::string VxMemoryText(int64_t Bytes) {
  Bytes = std::max<int64_t>(Bytes, 0);
  constexpr int64_t KB = 1024, MB = KB * KB, GB = MB * KB;
  if (Bytes >= 10 * GB) return std::to_string((Bytes + GB / 2) / GB) + " GB";
  if (Bytes >= GB) {
    const int64_t Tenths = (Bytes * 10 + GB / 2) / GB;
    return std::to_string(Tenths / 10) + "." + std::to_string(Tenths % 10) + " GB";
  }
  if (Bytes >= MB) return std::to_string((Bytes + MB / 2) / MB) + " MB";
  return std::to_string((Bytes + KB / 2) / KB) + " KB";
}
