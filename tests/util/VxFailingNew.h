// Memory that runs out on demand, for the tests of what a failed allocation
// leaves behind.  The test program's operator new and operator delete (every
// form) take their memory from malloc, where the address sanitizer still
// watches each block; while a TVxFailingNew lives, its thread's allocations
// through operator new succeed Count more times and then every one fails
// with std::bad_alloc, as when memory has run out.  Nothing may report a
// test's result (an assertion allocates) before the object goes.
#pragma once

#include <cstdint>

class TVxFailingNew {
 public:
  explicit TVxFailingNew(int64_t Count);
  ~TVxFailingNew();
  TVxFailingNew(const TVxFailingNew&) = delete;
  TVxFailingNew& operator=(const TVxFailingNew&) = delete;

  // Whether an allocation was refused.
  bool Refused() const;
};
