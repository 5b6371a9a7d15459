// The memory this process may still take: what the machine has available,
// what its address-space limit leaves above what it maps already, and what
// the memory limits of its control groups leave above what they use.  A
// read that makes pieces in proportion to what its file asks for stops
// within it, so that it is cut rather than refused for want of memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The figures the room is made of, in bytes; -1 where one is not known
// (or there is no such limit).
struct TVxMemoryFigures {
  // The memory the machine can give new allocations (MemAvailable), else
  // its physical memory.
  int64_t Available = -1;
  // The address-space limit of the process (RLIMIT_AS) and what it maps
  // now (VmSize).
  int64_t AddressLimit = -1;
  int64_t AddressUsed = 0;
  // The memory limit and usage of each control group the process is in,
  // and of the groups holding it, that has a limit.  The usage leaves out
  // the group's inactive file cache, which the kernel gives back when the
  // group needs the memory.
  struct TGroup {
    int64_t Limit = -1;
    int64_t Used = 0;
  };
  std::vector<TGroup> Groups;
};

// The least room the figures leave (never negative); INT64_MAX when none
// is known.
int64_t VxMemoryRoom(const TVxMemoryFigures& Figures);

// The figures of this process now.  Root stands before the paths of
// /proc and /sys (a copy of their files, for a test); the address-space
// limit comes from the process itself only when Root is empty.
TVxMemoryFigures VxMemoryFiguresNow(const std::string& Root = std::string());

// VxMemoryRoom of the figures now.
int64_t VxMemoryRoom();

// A memory size as messages give it ("98 KB", "640 MB", "1.2 GB").
std::string VxMemoryText(int64_t Bytes);
