#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "VxFreshPages.h"

namespace {

using K = TVxPageKind;

}  // namespace

TEST(VxFreshPagesTest, EachKindIsMeasuredThenTheCheaperTakenWithAnOccasionalRetry) {
  TVxPageChooser C;
  EXPECT_EQ(C.Take(), K::pkHuge);
  C.Record(K::pkHuge, 3000);
  EXPECT_EQ(C.Take(), K::pkSmall);
  C.Record(K::pkSmall, 1000);
  // Small pages measured cheaper: taken but for one block in RetryEvery,
  // whose huge pages, measured cheap now, turn the choice.
  int Huge = 0;
  for (uint64_t I = 2; I < TVxPageChooser::RetryEvery - 1; ++I) Huge += C.Take() == K::pkHuge;
  EXPECT_EQ(Huge, 0);
  EXPECT_EQ(C.Take(), K::pkHuge);
  // The latest block weighs a quarter: 3000 + (100 - 3000) / 4 = 2275.
  C.Record(K::pkHuge, 100);
  EXPECT_DOUBLE_EQ(C.Cost(K::pkHuge), 2275);
  EXPECT_EQ(C.Take(), K::pkSmall);
  for (int I = 0; I < 4; ++I) C.Record(K::pkHuge, 100);
  EXPECT_LT(C.Cost(K::pkHuge), C.Cost(K::pkSmall));
  EXPECT_EQ(C.Take(), K::pkHuge);
}

TEST(VxFreshPagesTest, MakingABlockResidentKeepsItsContent) {
  constexpr size_t Mib = size_t{1} << 20;
  constexpr size_t Size = 8 * Mib;
  std::unique_ptr<unsigned char, decltype(&std::free)> Block(
      static_cast<unsigned char*>(std::aligned_alloc(2 * Mib, Size)), &std::free);
  ASSERT_TRUE(Block);
  unsigned char* P = Block.get();
  for (size_t I = 0; I < Size; I += 1000) P[I] = static_cast<unsigned char>(I / 1000 * 7 + 1);
  // Unaligned ends, and a range too short to hold one huge page.
  VxMakeResident(P + 12345, Size - 12345 - 777);
  VxMakeResident(P + 5, Mib);
  for (size_t I = 0; I < Size; I += 1000)
    ASSERT_EQ(P[I], static_cast<unsigned char>(I / 1000 * 7 + 1)) << I;
}
