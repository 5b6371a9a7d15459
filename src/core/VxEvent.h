// A compact event member.  A drawing holds millions of objects and nearly
// none of them ever has a handler, yet a std::function member takes 32 bytes
// in every one of them.  TVxEvent keeps the handler in a std::function on
// the heap, made when a handler is first set, so an event without a handler
// is one null pointer.  It is used as a std::function member is:
//
//   Obj->OnChanged = [](TVxObject* Sender, const std::string& Name) { ... };
//   if (Obj->OnChanged) Obj->OnChanged(this, Name);
//   Obj->OnChanged = nullptr;  // or {}
//
// Copying copies the handler and moving hands it over, as with
// std::function; an empty handler (an empty std::function, a null function
// pointer) leaves the event unset.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <class TSignature>
class TVxEvent;

template <class TResult, class... TArgs>
class TVxEvent<TResult(TArgs...)> {
 public:
  using TFunction = std::function<TResult(TArgs...)>;

  TVxEvent() noexcept = default;
  TVxEvent(std::nullptr_t) noexcept {}
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TVxEvent> &&
                                              std::is_constructible_v<TFunction, F&&>>>
  TVxEvent(F&& Handler) {
    Set(TFunction(std::forward<F>(Handler)));
  }
  TVxEvent(const TVxEvent& Other) {
    if (Other.FHandler) FHandler = std::make_unique<TFunction>(*Other.FHandler);
  }
  TVxEvent(TVxEvent&& Other) noexcept = default;
  ~TVxEvent() = default;

  TVxEvent& operator=(const TVxEvent& Other) {
    if (this != &Other) *this = Other.Function();
    return *this;
  }
  TVxEvent& operator=(TVxEvent&& Other) noexcept {
    // Handed over through a local so that a handler that is running while
    // it is replaced is destroyed only after the new one is in place.
    std::unique_ptr<TFunction> Old = std::move(FHandler);
    FHandler = std::move(Other.FHandler);
    return *this;
  }
  TVxEvent& operator=(std::nullptr_t) noexcept {
    FHandler.reset();
    return *this;
  }
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TVxEvent> &&
                                              std::is_constructible_v<TFunction, F&&>>>
  TVxEvent& operator=(F&& Handler) {
    Set(TFunction(std::forward<F>(Handler)));
    return *this;
  }

  explicit operator bool() const noexcept { return FHandler != nullptr; }
  friend bool operator==(const TVxEvent& Event, std::nullptr_t) noexcept { return !Event; }

  // Calls the handler; like std::function, raises std::bad_function_call
  // when none is set.
  TResult operator()(TArgs... Args) const {
    if (!FHandler) throw std::bad_function_call();
    return (*FHandler)(std::forward<TArgs>(Args)...);
  }

  // A copy of the handler as a std::function (empty when unset).
  TFunction Function() const { return FHandler ? *FHandler : TFunction(); }

 private:
  void Set(TFunction&& Handler) {
    if (!Handler) {
      FHandler.reset();
    } else if (FHandler) {
      *FHandler = std::move(Handler);
    } else {
      FHandler = std::make_unique<TFunction>(std::move(Handler));
    }
  }

  std::unique_ptr<TFunction> FHandler;
};

// Wires Source (a TVxEvent or std::function member) so that every call is
// passed on to Target with the same arguments, when Target has a handler at
// the time of the call.  Relaying a notification from a part to its owner
// is one line:
//
//   VxRelay(Layout->OnAxesChanged, OnAxesChanged);
//
// Target is held by reference: it must outlive Source's handler (a member of
// the owner that also clears or owns Source).
template <class TSource, class TTarget>
void VxRelay(TSource& Source, const TTarget& Target) {
  Source = [&Target](auto&&... Args) {
    if (Target) Target(std::forward<decltype(Args)>(Args)...);
  };
}
