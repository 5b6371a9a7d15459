// Large blocks of fresh memory (the entity pool's chunks, a drawing file
// read whole) and the kind of page they are backed with.
//
// The first touch of a fresh page is the costly part of such a block, and
// which kind of page is cheaper depends on the host.  Under a hypervisor
// that takes back the guest's free memory (free page reporting), a fresh
// huge page is often one the host must back anew, 4 KiB at a time, and
// ordinary pages, taken from small blocks the guest kept, come cheaper.
// Where every fault of the guest goes through the hypervisor (shadow page
// tables), a fresh 4 KiB page can cost ten microseconds and more, and one
// huge page far less than its 512 small ones.  Neither kind wins on every
// host, and a host's state changes as memory is given back and taken again.
//
// So the choice is measured as the program runs: every block is made
// resident at once (one call for the whole block, not a fault per page),
// the processor time that took is kept per kind, and the next block takes
// the kind that has been cheaper per byte.  Now and then a block takes the
// other kind, so that a change of the host is noticed.
//
// For comparing on a host, the environment variable VX_FRESH_PAGES fixes
// the kind ("small" or "huge"), or ("fault") leaves fresh blocks to the
// page faults of ordinary pages, one fault per 4 KiB as they are first
// written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

enum class TVxPageKind { pkSmall, pkHuge };

// The measured choice of a kind of page per block.
class TVxPageChooser {
 public:
  // One block in this many takes the kind measured slower.
  static constexpr uint64_t RetryEvery = 16;

  // The kind for the next block (counted as taken).  Each kind is measured
  // once first, huge pages first (without a hypervisor they are the
  // cheaper kind).
  TVxPageKind Take();
  // The processor nanoseconds per MiB a block of Kind took.
  void Record(TVxPageKind Kind, double NsPerMiB);
  // The cost kept for Kind (0 before its first block): the latest block
  // weighs a quarter.
  double Cost(TVxPageKind Kind) const;

 private:
  mutable std::mutex FMutex;
  double FCost[2] = {0, 0};
  uint64_t FBlocks = 0;
};

// Makes the pages of [Memory, Memory + Bytes) resident, backed with the
// kind the program's chooser gives, keeping their content, and records
// what that cost.  Only the whole 2 MiB stretches inside the range are
// advised and measured; a range holding none is left to the ordinary page
// faults.  Memory no other thread uses yet (the caller's fresh block).
void VxMakeResident(void* Memory, size_t Bytes);

// The chooser VxMakeResident uses.
TVxPageChooser& VxPageChooser();
