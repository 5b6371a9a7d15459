#include "VxFreshPages.h"

#include <sys/mman.h>
#include <time.h>

#include <cstdlib>
#include <cstring>

namespace {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

constexpr uintptr_t HugePage = uintptr_t{2} << 20;
constexpr uintptr_t SmallPage = 4096;

int Index(TVxPageKind Kind) { return Kind == TVxPageKind::pkHuge ? 1 : 0; }

double ThreadCpuNs() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) * 1e9 + static_cast<double>(T.tv_nsec);
}

// VX_FRESH_PAGES (see the header).
enum class TFixed { fxNone, fxSmall, fxHuge, fxFault };

TFixed FixedByEnvironment() {
  const char* V = std::getenv("VX_FRESH_PAGES");
  if (!V) return TFixed::fxNone;
  if (std::strcmp(V, "small") == 0) return TFixed::fxSmall;
  if (std::strcmp(V, "huge") == 0) return TFixed::fxHuge;
  if (std::strcmp(V, "fault") == 0) return TFixed::fxFault;
  return TFixed::fxNone;
}

// Writes each 4 KiB page of the range with the byte it holds: makes it
// resident where the kernel could not, and has the host back what the
// kernel mapped (under shadow page tables, the first write from the
// program is a fault of its own).
void TouchPages(char* Begin, char* End) {
  for (volatile char* P = Begin; P < End; P += SmallPage) *P = *P;
}

}  // namespace

TVxPageKind TVxPageChooser::Take() {
  const std::lock_guard Lock(FMutex);
  const uint64_t Block = FBlocks++;
  if (FCost[1] == 0) return TVxPageKind::pkHuge;
  if (FCost[0] == 0) return TVxPageKind::pkSmall;
  const TVxPageKind Best = FCost[1] <= FCost[0] ? TVxPageKind::pkHuge : TVxPageKind::pkSmall;
  if (Block % RetryEvery != RetryEvery - 1) return Best;
  return Best == TVxPageKind::pkHuge ? TVxPageKind::pkSmall : TVxPageKind::pkHuge;
}

void TVxPageChooser::Record(TVxPageKind Kind, double NsPerMiB) {
  const std::lock_guard Lock(FMutex);
  // A cost of 0 would read as "not measured yet".
  NsPerMiB = NsPerMiB > 1 ? NsPerMiB : 1;
  double& Cost = FCost[Index(Kind)];
  Cost = Cost == 0 ? NsPerMiB : Cost + 0.25 * (NsPerMiB - Cost);
}

double TVxPageChooser::Cost(TVxPageKind Kind) const {
  const std::lock_guard Lock(FMutex);
  return FCost[Index(Kind)];
}

TVxPageChooser& VxPageChooser() {
  // Never destroyed: blocks may be made resident during static destruction.
  static TVxPageChooser* C = new TVxPageChooser();
  return *C;
}

void VxMakeResident(void* Memory, size_t Bytes) {
  static const TFixed Fixed = FixedByEnvironment();
  const uintptr_t From = reinterpret_cast<uintptr_t>(Memory);
  const uintptr_t Begin = (From + HugePage - 1) & ~(HugePage - 1);
  const uintptr_t End = (From + Bytes) & ~(HugePage - 1);
  if (Fixed == TFixed::fxFault || Bytes < HugePage || End <= Begin) return;
  void* const Range = reinterpret_cast<void*>(Begin);
  const size_t Length = End - Begin;
  TVxPageChooser& C = VxPageChooser();
  TVxPageKind Kind = C.Take();
  if (Fixed != TFixed::fxNone)
    Kind = Fixed == TFixed::fxHuge ? TVxPageKind::pkHuge : TVxPageKind::pkSmall;
  // A kernel without transparent huge pages refuses the advice: ordinary
  // pages, made resident all the same, and nothing to choose from.
  const bool Advised =
      madvise(Range, Length, Kind == TVxPageKind::pkHuge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE) == 0;
  const double T0 = ThreadCpuNs();
  // One call for the whole range; a kernel without it faults page by page.
  madvise(Range, Length, MADV_POPULATE_WRITE);
  TouchPages(reinterpret_cast<char*>(Begin), reinterpret_cast<char*>(End));
  const double T1 = ThreadCpuNs();
  if (Advised) C.Record(Kind, (T1 - T0) * double(1 << 20) / static_cast<double>(Length));
}
