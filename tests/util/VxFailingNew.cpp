/*
 * Replaces the global operator new and delete with forms built on malloc and free, and lets a test
 * make allocations fail after a chosen number. The forms of new all go through Take, which obeys a
 * countdown that the TVxFailingNew constructor sets and its destructor switches off. The countdown
 * belongs to the thread and not to the object, so a second object on the same thread overwrites
 * the first one's count.
 */
#include "VxFailingNew.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Allocations left before they fail; negative: none fails.
thread_local int64_t Left = -1;
thread_local bool RefusedOne = false;

// With Left at 2, two calls bring it to 0 and the third is refused. Left then stays 0, so refusals
// go on until the destructor runs.
void* Take(std::size_t Size, std::size_t Align, bool NoThrow) {
  if (Left == 0) {
    RefusedOne = true;
    if (NoThrow) return nullptr;
    throw std::bad_alloc();
  }
  if (Left > 0) --Left;
  // malloc(0) may return null, which would look like exhausted memory.
  if (Size == 0) Size = 1;
  void* P = nullptr;
  // Larger alignments need aligned_alloc, with the size rounded up to a multiple: 100 bytes at
  // alignment 64 become 128.
  if (Align <= alignof(std::max_align_t))
    P = std::malloc(Size);
  else
    P = std::aligned_alloc(Align, (Size + Align - 1) / Align * Align);
  if (!P && !NoThrow) throw std::bad_alloc();
  return P;
}

constexpr std::size_t Plain = alignof(std::max_align_t);

}  // namespace

TVxFailingNew::TVxFailingNew(int64_t Count) {
  RefusedOne = false;
  // A negative Left means no limit, so a negative Count is turned into 0.
  Left = Count < 0 ? 0 : Count;
}

TVxFailingNew::~TVxFailingNew() { Left = -1; }

bool TVxFailingNew::Refused() const { return RefusedOne; }

void* operator new(std::size_t Size) { return Take(Size, Plain, false); }
void* operator new[](std::size_t Size) { return Take(Size, Plain, false); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
  return Take(Size, Plain, true);
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept {
  return Take(Size, Plain, true);
}
void* operator new(std::size_t Size, std::align_val_t Align) {
  return Take(Size, static_cast<std::size_t>(Align), false);
}
void* operator new[](std::size_t Size, std::align_val_t Align) {
  return Take(Size, static_cast<std::size_t>(Align), false);
}
void* operator new(std::size_t Size, std::align_val_t Align, const std::nothrow_t&) noexcept {
  return Take(Size, static_cast<std::size_t>(Align), true);
}
void* operator new[](std::size_t Size, std::align_val_t Align, const std::nothrow_t&) noexcept {
  return Take(Size, static_cast<std::size_t>(Align), true);
}

// free releases blocks from both malloc and aligned_alloc, so no form of delete needs the size or
// alignment.
void operator delete(void* P) noexcept { std::free(P); }
void operator delete[](void* P) noexcept { std::free(P); }
void operator delete(void* P, const std::nothrow_t&) noexcept { std::free(P); }
void operator delete[](void* P, const std::nothrow_t&) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t) noexcept { std::free(P); }
void operator delete(void* P, std::align_val_t) noexcept { std::free(P); }
void operator delete[](void* P, std::align_val_t) noexcept { std::free(P); }
void operator delete(void* P, std::align_val_t, const std::nothrow_t&) noexcept { std::free(P); }
void operator delete[](void* P, std::align_val_t, const std::nothrow_t&) noexcept { std::free(P); }
void operator delete(void* P, std::size_t, std::align_val_t) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t, std::align_val_t) noexcept { std::free(P); }
