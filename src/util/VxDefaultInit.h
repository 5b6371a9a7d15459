// An allocator whose containers leave the elements they grow by
// default-initialised: resize() of a vector of plain values (pointers,
// numbers, plain structures) writes nothing, so that the memory of a large
// buffer is first touched where its elements are really written, possibly
// by several threads at once, instead of being cleared on the thread that
// sizes it.  Every other construction (a value given, push_back,
// emplace_back) is as with std::allocator.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

template <class T>
class TVxDefaultInitAllocator : public std::allocator<T> {
 public:
  using value_type = T;
  template <class U>
  struct rebind {
    using other = TVxDefaultInitAllocator<U>;
  };

  TVxDefaultInitAllocator() noexcept = default;
  template <class U>
  TVxDefaultInitAllocator(const TVxDefaultInitAllocator<U>&) noexcept {}

  template <class U>
  void construct(U* P) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(P)) U;
  }
  template <class U, class... TArgs>
  void construct(U* P, TArgs&&... Args) {
    ::new (static_cast<void*>(P)) U(std::forward<TArgs>(Args)...);
  }
};

template <class T, class U>
bool operator==(const TVxDefaultInitAllocator<T>&, const TVxDefaultInitAllocator<U>&) noexcept {
  return true;
}
