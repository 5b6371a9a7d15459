// Removing many elements from a long list of pointers, and merging a list
// with elements put back, without a hash set of either.
//
// The lists these serve (a display list, a selection, an entity list's
// notifications) hold each element once and are mostly in one order: the
// elements taken out or put back come in the order of the list.  One walk
// of both then does the work; only elements out of that order cost a
// sorted look-up table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <typeinfo>
#include <vector>

// The pointers of Keys, sorted, without repeats: a table for Contains.
template <class P>
std::vector<P> VxSortedKeys(std::vector<P> Keys) {
  std::sort(Keys.begin(), Keys.end());
  Keys.erase(std::unique(Keys.begin(), Keys.end()), Keys.end());
  return Keys;
}

template <class P>
bool VxSortedContains(const std::vector<P>& Sorted, P Key) {
  return std::binary_search(Sorted.begin(), Sorted.end(), Key);
}

// Removes from List every element that Key gives for an element of Gone
// (a null Key is no element).  Elements of List are each there once.  Gone
// in the order of List, or in its reverse order, costs one walk; the
// elements out of order are looked up in a sorted table.
template <class List, class Items, class KeyOf>
void VxRemoveListed(List& L, const Items& Gone, KeyOf Key) {
  using P = typename List::value_type;
  const size_t N = Gone.size();
  // Gone from its end when its first element comes after its last in L.
  bool Reverse = false;
  if (N >= 2) {
    const P First = Key(Gone.front()), Last = Key(Gone.back());
    const auto FirstAt = std::find(L.begin(), L.end(), First);
    Reverse = First && Last && FirstAt != L.end() && std::find(L.begin(), FirstAt, Last) != FirstAt;
  }
  const auto At = [&](size_t J) { return Key(Gone[Reverse ? N - 1 - J : J]); };
  size_t J = 0;
  const auto NextKey = [&]() -> P {
    for (; J < N; ++J)
      if (P K = At(J)) return K;
    return nullptr;
  };
  P Want = NextKey();
  size_t Out = 0;
  for (size_t I = 0; I < L.size(); ++I) {
    if (Want && L[I] == Want) {
      ++J;
      Want = NextKey();
      continue;
    }
    L[Out++] = L[I];
  }
  L.resize(Out);
  if (J >= N) return;
  // What was left of Gone is not in the order of the list (or not in it).
  std::vector<P> Rest;
  Rest.reserve(N - J);
  for (; J < N; ++J)
    if (P K = At(J)) Rest.push_back(K);
  const std::vector<P> Table = VxSortedKeys(std::move(Rest));
  L.erase(std::remove_if(L.begin(), L.end(), [&](P E) { return VxSortedContains(Table, E); }),
          L.end());
}

// dynamic_cast<To*>(Obj) that remembers the last class it cast from: the
// many objects of one class a long list holds cost one cast.  The
// remembered offset is that class's, so the source class must be a single
// (unambiguous) base of every class cast from.  One memo per thread and
// pair of classes.
template <class To, class From>
To* VxCachedCast(From* Obj) {
  if (!Obj) return nullptr;
  struct TMemo {
    const std::type_info* Type = nullptr;
    bool Null = true;
    std::ptrdiff_t Offset = 0;
  };
  thread_local TMemo Memo;
  const std::type_info& T = typeid(*Obj);
  if (Memo.Type != &T) {
    To* Cast = dynamic_cast<To*>(Obj);
    Memo.Type = &T;
    Memo.Null = Cast == nullptr;
    Memo.Offset =
        Cast ? reinterpret_cast<const char*>(Cast) - reinterpret_cast<const char*>(Obj) : 0;
    return Cast;
  }
  if (Memo.Null) return nullptr;
  return reinterpret_cast<To*>(reinterpret_cast<char*>(Obj) + Memo.Offset);
}
