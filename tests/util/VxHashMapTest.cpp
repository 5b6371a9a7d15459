#include "VxHashMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Opens the protected machinery and counts the values that leave the map.
class TProbeMap : public TVxHashMap {
 public:
  using TVxHashMap::GetBucket;
  using TVxHashMap::Rehash;
  using TVxHashMap::TVxHashMap;
  std::vector<TVxHashValue> Released;

 protected:
  void ReleaseValue(const TVxHashValue& Value) override { Released.push_back(Value); }
};

// Every key hashes to the same (most negative) code, so all keys share one
// home slot and form a single probe chain.
class TCollidingMap : public TVxHashMap {
 public:
  using TVxHashMap::GetBucket;
  using TVxHashMap::TVxHashMap;

 protected:
  int64_t GetHashCode(const TVxHashValue&) const override {
    return std::numeric_limits<int64_t>::min();
  }
};

int UsedSlots(const TVxHashMap& M) {
  int N = 0;
  for (const TVxHashMapItem& I : M.Items()) N += I.Hash >= 0;
  return N;
}

}  // namespace

TEST(VxHashMap, StrHashCode) {
  EXPECT_EQ(StrHashCode(""), 0);
  EXPECT_EQ(StrHashCode("a"), 97);
  EXPECT_EQ(StrHashCode("ab"), 97 * 33 + 98);
  // Bytes count unsigned: 0xFF adds 255.
  EXPECT_EQ(StrHashCode("\xFF"), 255);
  // A key whose 32-bit code is exactly -2147483648: its magnitude is kept
  // (no overflow of a 32-bit absolute value).
  EXPECT_EQ(StrHashCode("mN02eye"), 2147483648LL);
  // Wrap-around to a negative 32-bit code gives its magnitude.
  uint32_t H = 0;
  for (unsigned char C : std::string("zzzzzzzzzz")) H = H * 33u + C;
  const int64_t Signed = static_cast<int32_t>(H);
  EXPECT_EQ(StrHashCode("zzzzzzzzzz"), Signed < 0 ? -Signed : Signed);
}

TEST(VxHashMap, GrowsOnlyWhenFull) {
  TVxIntHashMap M;
  EXPECT_EQ(M.Capacity(), 8);
  for (int K = 0; K < 8; ++K) EXPECT_TRUE(M.Put(int64_t{K * 8}, int64_t{K}, false));
  EXPECT_EQ(M.Capacity(), 8);
  EXPECT_EQ(M.Count(), 8);
  EXPECT_TRUE(M.Put(int64_t{100}, int64_t{100}, false));
  EXPECT_EQ(M.Capacity(), 16);
  EXPECT_EQ(M.Count(), 9);
  for (int K = 0; K < 8; ++K) EXPECT_EQ(M.GetValue(int64_t{K * 8}), TVxHashValue(int64_t{K}));
  EXPECT_EQ(M.GetValue(int64_t{100}), TVxHashValue(int64_t{100}));
}

TEST(VxHashMap, ClearThenPutGrowsAgain) {
  TProbeMap M;
  M.Put(int64_t{1}, std::string("one"), false);
  M.Put(std::string("two"), int64_t{2}, false);
  M.Clear();
  EXPECT_EQ(M.Capacity(), 0);
  EXPECT_EQ(M.Count(), 0);
  EXPECT_EQ(M.Released.size(), 2u);
  EXPECT_EQ(M.GetValue(int64_t{1}), TVxHashValue());
  EXPECT_EQ(M.GetValue(std::string("two")), TVxHashValue());
  EXPECT_FALSE(M.Remove(int64_t{1}));
  EXPECT_TRUE(M.Put(int64_t{3}, int64_t{30}, false));
  EXPECT_EQ(M.Capacity(), 4);
  EXPECT_EQ(M.GetValue(int64_t{3}), TVxHashValue(int64_t{30}));
}

TEST(VxHashMap, ZeroCapacityMap) {
  TVxStrStrHashMap M(0);
  EXPECT_EQ(M.GetString("x"), "");
  EXPECT_TRUE(M.AddString("x", "y", false));
  EXPECT_EQ(M.GetString("x"), "y");
}

TEST(VxHashMap, KeepExistingAndReplace) {
  TProbeMap M;
  EXPECT_TRUE(M.Put(int64_t{7}, std::string("old"), false));
  EXPECT_FALSE(M.Put(int64_t{7}, std::string("new"), true));
  EXPECT_EQ(M.GetValue(int64_t{7}), TVxHashValue(std::string("old")));
  EXPECT_TRUE(M.Released.empty());

  const auto Before = M.Items();
  EXPECT_TRUE(M.Put(int64_t{7}, std::string("new"), false));
  EXPECT_EQ(M.GetValue(int64_t{7}), TVxHashValue(std::string("new")));
  EXPECT_EQ(M.Count(), 1);
  ASSERT_EQ(M.Released.size(), 1u);
  EXPECT_EQ(M.Released[0], TVxHashValue(std::string("old")));
  // Replaced in place: the same slot holds the key.
  for (size_t I = 0; I < Before.size(); ++I) EXPECT_EQ(Before[I].Hash, M.Items()[I].Hash);
}

TEST(VxHashMap, KeysOfDifferentKindsAndCase) {
  TVxStrHashMap S;
  S.AddObject("Line", 1, false);
  S.AddObject("line", 2, false);
  EXPECT_EQ(S.Count(), 2);
  EXPECT_EQ(S.GetObject("Line"), 1);
  EXPECT_EQ(S.GetObject("line"), 2);
  EXPECT_EQ(S.GetObject("LINE"), 0);

  // An integer key and a string of its digits are different keys.
  TVxHashMap M;
  M.Put(int64_t{5}, int64_t{1}, false);
  M.Put(std::string("5"), int64_t{2}, false);
  EXPECT_EQ(M.GetValue(int64_t{5}), TVxHashValue(int64_t{1}));
  EXPECT_EQ(M.GetValue(std::string("5")), TVxHashValue(int64_t{2}));
}

TEST(VxHashMap, NegativeKeysShareHomeSlot) {
  TProbeMap M;
  EXPECT_EQ(M.GetBucket(int64_t{-5}), 5);
  EXPECT_EQ(M.GetBucket(int64_t{5}), 5);
  M.Put(int64_t{-5}, std::string("minus"), false);
  M.Put(int64_t{5}, std::string("plus"), false);
  EXPECT_EQ(M.Items()[5].Hash, 5);
  EXPECT_EQ(M.Items()[6].Hash, 5);
  EXPECT_EQ(M.GetValue(int64_t{-5}), TVxHashValue(std::string("minus")));
  EXPECT_EQ(M.GetValue(int64_t{5}), TVxHashValue(std::string("plus")));
}

// Extreme hash codes land inside the table for every capacity; keys that
// agree in their low 32 bits stay different keys.
TEST(VxHashMap, WideKeysAndExtremeHashes) {
  const int64_t Keys[] = {std::numeric_limits<int64_t>::min(),
                          std::numeric_limits<int64_t>::max(),
                          std::numeric_limits<int32_t>::min(),
                          int64_t{std::numeric_limits<int32_t>::min()} - 1,
                          1,
                          1 + (int64_t{1} << 32),
                          -1,
                          0};
  for (int32_t Cap : {1, 3, 7, 8, 13, 1024}) {
    TProbeMap M(Cap);
    for (int64_t K : Keys) {
      const int32_t B = M.GetBucket(K);
      EXPECT_GE(B, 0) << K << " cap " << Cap;
      EXPECT_LT(B, Cap) << K << " cap " << Cap;
    }
  }
  TVxIntHashMap M;
  int64_t Tag = 0;
  for (int64_t K : Keys) M.Put(K, ++Tag, false);
  EXPECT_EQ(M.Count(), static_cast<int32_t>(std::size(Keys)));
  Tag = 0;
  for (int64_t K : Keys) EXPECT_EQ(M.GetValue(K), TVxHashValue(++Tag)) << K;

  // A string key with the most negative 32-bit code is found as well.
  TVxStrStrHashMap S(7);
  S.AddString("mN02eye", "x", false);
  EXPECT_EQ(S.GetString("mN02eye"), "x");
}

TEST(VxHashMap, PointerAndWideValuesKeptWhole) {
  struct TThing {
    int V;
  };
  TThing A{1}, B{2};
  TVxIntHashMap I;
  EXPECT_TRUE(I.AddObject(10, &A, false));
  EXPECT_TRUE(I.AddObject(int64_t{1} << 40, &B, false));
  EXPECT_EQ(I.GetObject(10), &A);
  EXPECT_EQ(I.GetObjectAs<TThing>(int64_t{1} << 40), &B);
  EXPECT_EQ(I.GetObject(11), nullptr);
  EXPECT_TRUE(I.RemoveKey(10));
  EXPECT_FALSE(I.RemoveKey(10));
  EXPECT_EQ(I.GetObject(10), nullptr);

  TVxStrHashMap S;
  EXPECT_TRUE(S.AddObject("a", &A, false));
  const int64_t Wide = 0x123456789ABCDEF0LL;
  EXPECT_TRUE(S.AddObject("wide", Wide, false));
  EXPECT_TRUE(S.AddObject("neg", std::numeric_limits<int64_t>::min(), false));
  EXPECT_EQ(S.GetObjectAs<TThing>("a"), &A);
  EXPECT_EQ(S.GetObjectAs<TThing>("a")->V, 1);
  EXPECT_EQ(S.GetObject("wide"), Wide);
  EXPECT_EQ(S.GetObject("neg"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(S.GetObject("none"), 0);
  EXPECT_EQ(S.GetObjectAs<TThing>("none"), nullptr);
}

// With every key on one probe chain: removal leaves later keys findable, a
// deleted slot is reused only when the chain has no empty slot left, and a
// full table of one chain still grows.
TEST(VxHashMap, ProbeChainsAndDeletedSlots) {
  TCollidingMap M;
  ASSERT_EQ(M.GetBucket(std::string("any")), 0);
  for (int K = 0; K < 5; ++K) M.Put(int64_t{K}, int64_t{K * 10}, false);
  EXPECT_TRUE(M.Remove(int64_t{2}));
  EXPECT_EQ(M.Items()[2].Hash, TVxHashMap::DeletedSlot);
  EXPECT_EQ(M.Count(), 4);
  for (int K : {0, 1, 3, 4}) EXPECT_EQ(M.GetValue(int64_t{K}), TVxHashValue(int64_t{K * 10}));
  EXPECT_EQ(M.GetValue(int64_t{2}), TVxHashValue());
  EXPECT_FALSE(M.Remove(int64_t{2}));

  // The chain still ends in an empty slot: a new key goes there.
  M.Put(int64_t{5}, int64_t{50}, false);
  EXPECT_EQ(M.Items()[5].Hash, 0);
  EXPECT_EQ(M.Items()[2].Hash, TVxHashMap::DeletedSlot);
  M.Put(int64_t{6}, int64_t{60}, false);
  M.Put(int64_t{7}, int64_t{70}, false);
  // Slots 0..7 hold 7 keys and one deleted slot: the next key takes it.
  EXPECT_EQ(M.Count(), 7);
  M.Put(int64_t{8}, int64_t{80}, false);
  EXPECT_EQ(M.Capacity(), 8);
  EXPECT_EQ(M.Items()[2].Hash, 0);
  EXPECT_EQ(M.Count(), 8);
  // Full: the next key grows the table and drops the deleted slots.
  M.Put(int64_t{9}, int64_t{90}, false);
  EXPECT_EQ(M.Capacity(), 16);
  EXPECT_EQ(UsedSlots(M), 9);
  for (int K : {0, 1, 3, 4, 5, 6, 7, 8, 9})
    EXPECT_EQ(M.GetValue(int64_t{K}), TVxHashValue(int64_t{K * 10})) << K;
}

TEST(VxHashMap, RehashKeepsEntriesAndMinimumSize) {
  TProbeMap M;
  for (int K = 0; K < 6; ++K) M.Put(std::to_string(K), int64_t{K}, false);
  M.Rehash(3);  // less than Count: doubles Count instead
  EXPECT_EQ(M.Capacity(), 12);
  EXPECT_EQ(M.Count(), 6);
  for (int K = 0; K < 6; ++K) EXPECT_EQ(M.GetValue(std::to_string(K)), TVxHashValue(int64_t{K}));
  EXPECT_TRUE(M.Released.empty());
}

TEST(VxHashMap, TryGetValue) {
  TVxStrStrHashMap S;
  bool Found = true;
  TVxHashValue V = int64_t{1};
  S.TryGetValue(std::string("k"), Found, V);
  EXPECT_FALSE(Found);
  EXPECT_EQ(V, TVxHashValue());
  S.AddString("k", "v", false);
  S.TryGetValue(std::string("k"), Found, V);
  EXPECT_TRUE(Found);
  EXPECT_EQ(V, TVxHashValue(std::string("v")));
  // An empty string is a key like any other.
  S.AddString("", "empty", false);
  EXPECT_EQ(S.GetString(""), "empty");
}
