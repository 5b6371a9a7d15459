// Room for a long array made resident at once.
//
// A vector of millions of elements grown on fresh memory pays a page fault
// for every 4 KiB its elements first touch; VxMakeResident makes such a
// block resident in one call (see VxFreshPages.h).
#pragma once

#include <cstddef>
#include <utility>

#include "VxFreshPages.h"

// Room for N elements in Vec; room newly taken is made resident at once.
// The room is taken while Vec holds nothing beyond what it kept before
// (its elements are moved into the new block as reserve moves them).
template <class V>
void VxReserveResident(V& Vec, size_t N) {
  if (Vec.capacity() >= N) return;
  Vec.reserve(N);
  VxMakeResident(Vec.data() + Vec.size(), (Vec.capacity() - Vec.size()) * sizeof(*Vec.data()));
}

// Appends Value; a full Vec first doubles its room, made resident at once
// (for arrays whose final length is not known ahead).
template <class V, class T>
void VxPushResident(V& Vec, T&& Value) {
  if (Vec.size() == Vec.capacity())
    VxReserveResident(Vec, Vec.capacity() < 8 ? 16 : 2 * Vec.capacity());
  Vec.push_back(std::forward<T>(Value));
}
