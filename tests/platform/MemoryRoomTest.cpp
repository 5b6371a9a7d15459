#include "VxMemoryRoom.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "VxTempDir.h"

namespace {

constexpr int64_t GB = int64_t{1} << 30;

// The room is the least that any of the machine, the address-space limit
// and the control groups leave.
TEST(MemoryRoom, IsTheLeastOfWhatEachLimitLeaves) {
  const struct {
    const char* Name;
    TVxMemoryFigures Figures;
    int64_t Room;
  } Cases[] = {
      {"nothing known", {}, INT64_MAX},
      {"machine only", {8 * GB, -1, 0, {}}, 8 * GB},
      {"address limit above what is mapped", {20 * GB, 6 * GB, 1 * GB, {}}, 5 * GB},
      {"address limit already passed", {20 * GB, 6 * GB, 7 * GB, {}}, 0},
      {"group limits, the tightest counts",
       {20 * GB, -1, 0, {{8 * GB, 1 * GB}, {4 * GB, 2 * GB}}},
       2 * GB},
      {"machine tighter than the group", {GB, 6 * GB, GB, {{8 * GB, GB}}}, GB},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(VxMemoryRoom(C.Figures), C.Room);
  }
}

// The figures are read from /proc and the control groups' files: the
// unified hierarchy (memory.max, "max" for none) and the memory
// controller's own (memory.limit_in_bytes, a huge number for none), each
// group holding the process up to the root.
TEST(MemoryRoom, FiguresAreReadFromTheProcessAndItsGroups) {
  const TVxTempDir Root("vx_memory_room");
  const auto Write = [&](const std::string& Path, const std::string& Text) {
    const std::filesystem::path P = Root.Path() / Path;
    std::filesystem::create_directories(P.parent_path());
    std::ofstream(P, std::ios::binary) << Text;
  };
  Write("proc/meminfo",
        "MemTotal:       24682120 kB\nMemFree:        1000 kB\n"
        "MemAvailable:   20000000 kB\n");
  Write("proc/self/status", "Name:\tvxrun\nVmPeak:\t  900000 kB\nVmSize:\t  800000 kB\n");
  Write("proc/self/cgroup", "4:cpu,memory:/jobs/one\n1:cpu:/\n0::/user/session\n");
  // Unified: the session has no limit, the user one of 6 GB.
  Write("sys/fs/cgroup/user/session/memory.max", "max\n");
  Write("sys/fs/cgroup/user/session/memory.current", "1000\n");
  Write("sys/fs/cgroup/user/memory.max", std::to_string(6 * GB) + "\n");
  Write("sys/fs/cgroup/user/memory.current", std::to_string(2 * GB) + "\n");
  // The memory controller: the job 3 GB, the root none.
  Write("sys/fs/cgroup/memory/jobs/one/memory.limit_in_bytes", std::to_string(3 * GB) + "\n");
  Write("sys/fs/cgroup/memory/jobs/one/memory.usage_in_bytes", std::to_string(GB) + "\n");
  Write("sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n");
  Write("sys/fs/cgroup/memory/memory.usage_in_bytes", "5\n");

  const TVxMemoryFigures F = VxMemoryFiguresNow(Root.Path().string());
  EXPECT_EQ(F.Available, int64_t{20000000} * 1024);
  EXPECT_EQ(F.AddressUsed, int64_t{800000} * 1024);
  EXPECT_EQ(F.AddressLimit, -1);
  std::vector<std::pair<int64_t, int64_t>> Groups;
  for (const auto& G : F.Groups) Groups.emplace_back(G.Limit, G.Used);
  EXPECT_EQ(Groups, (std::vector<std::pair<int64_t, int64_t>>{{3 * GB, GB}, {6 * GB, 2 * GB}}));
  EXPECT_EQ(VxMemoryRoom(F), 2 * GB);

  // Without MemAvailable (older kernels) the machine's memory stands for
  // it; without any group file no group limits.
  Write("proc/meminfo", "MemTotal:       4000000 kB\n");
  Write("proc/self/cgroup", "0::/\n");
  const TVxMemoryFigures G = VxMemoryFiguresNow(Root.Path().string());
  EXPECT_EQ(G.Available, int64_t{4000000} * 1024);
  EXPECT_TRUE(G.Groups.empty());
}

// A group's usage counts its file cache; the inactive part of it, which
// the kernel takes back when the group needs memory, is room: after big
// reads and writes the usage stands near the limit though the group has
// room.  The unified hierarchy names it inactive_file in memory.stat, the
// memory controller total_inactive_file (its inactive_file is the group's
// own, without the groups below it).
TEST(MemoryRoom, AGroupsInactiveFileCacheIsRoom) {
  const struct {
    const char* Name;
    const char* Cgroup;
    const char* Folder;
    const char* LimitFile;
    const char* UsageFile;
    std::string Stat;
    int64_t Used;
  } Cases[] = {
      {"unified", "0::/job\n", "sys/fs/cgroup/job", "memory.max", "memory.current",
       "anon 1073741824\nfile 5368709120\nactive_file 1073741824\ninactive_file " +
           std::to_string(3 * GB) + "\nslab 1000\n",
       GB},
      {"memory controller", "5:memory:/job\n", "sys/fs/cgroup/memory/job", "memory.limit_in_bytes",
       "memory.usage_in_bytes",
       "cache 5368709120\ninactive_file 1000\nactive_file 1073741824\ntotal_cache "
       "5368709120\ntotal_inactive_file " +
           std::to_string(3 * GB) + "\ntotal_active_file 1073741824\n",
       GB},
      {"cache past the usage (figures read at different moments)", "0::/job\n", "sys/fs/cgroup/job",
       "memory.max", "memory.current", "inactive_file " + std::to_string(5 * GB) + "\n", 0},
      {"no memory.stat", "0::/job\n", "sys/fs/cgroup/job", "memory.max", "memory.current", "",
       4 * GB},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TVxTempDir Root("vx_memory_room");
    const auto Write = [&](const std::string& Path, const std::string& Text) {
      const std::filesystem::path P = Root.Path() / Path;
      std::filesystem::create_directories(P.parent_path());
      std::ofstream(P, std::ios::binary) << Text;
    };
    Write("proc/meminfo", "MemAvailable:   20000000 kB\n");
    Write("proc/self/cgroup", C.Cgroup);
    Write(std::string(C.Folder) + "/" + C.LimitFile, std::to_string(6 * GB) + "\n");
    Write(std::string(C.Folder) + "/" + C.UsageFile, std::to_string(4 * GB) + "\n");
    if (!C.Stat.empty()) Write(std::string(C.Folder) + "/memory.stat", C.Stat);
    const TVxMemoryFigures F = VxMemoryFiguresNow(Root.Path().string());
    ASSERT_EQ(F.Groups.size(), 1u);
    EXPECT_EQ(F.Groups[0].Limit, 6 * GB);
    EXPECT_EQ(F.Groups[0].Used, C.Used);
    EXPECT_EQ(VxMemoryRoom(F), 6 * GB - C.Used);
  }
}

// This process's own figures: the machine's memory is known, and the room
// they leave is no more than it.  The room is worked out from the same
// figures: the machine's available memory moves between two readings.
TEST(MemoryRoom, ThisProcessHasRoomWithinTheMachine) {
  const TVxMemoryFigures F = VxMemoryFiguresNow();
  EXPECT_GT(F.Available, 0);
  EXPECT_GT(F.AddressUsed, 0);
  EXPECT_LE(VxMemoryRoom(F), F.Available);
  EXPECT_GT(VxMemoryRoom(), 0);
}

}  // namespace
