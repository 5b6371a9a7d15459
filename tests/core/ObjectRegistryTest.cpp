// The document's identifier registry: every operation checked against a
// plain map over long random runs (clustered and spread identifiers, the
// marker key, removals that shift runs across the end of the table), and
// the registry's answers to stale and reused identifiers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "VxObjectRegistry.h"

namespace {

TVxObject* Fake(uintptr_t N) { return reinterpret_cast<TVxObject*>(N * 16 + 16); }

void ExpectSame(const TVxObjectRegistry& R, const std::map<int32_t, TVxObject*>& Model) {
  ASSERT_EQ(R.Count(), Model.size());
  std::map<int32_t, TVxObject*> Seen;
  R.ForEach([&](int32_t ID, TVxObject* Obj) { EXPECT_TRUE(Seen.emplace(ID, Obj).second) << ID; });
  EXPECT_EQ(Seen, Model);
}

struct TRun {
  const char* Name;
  int32_t Low, High;  // identifiers drawn from Low .. High
  int Steps;
};

}  // namespace

TEST(ObjectRegistryTest, AgreesWithAMapOverRandomRuns) {
  const TRun Runs[] = {
      {"dense", 0, 300, 20000},
      {"spread", INT32_MIN, INT32_MAX, 20000},
      {"near the marker", INT32_MIN, INT32_MIN + 40, 5000},
      {"loading range", 0x40000000, 0x40000000 + 5000, 40000},
  };
  for (const TRun& Run : Runs) {
    SCOPED_TRACE(Run.Name);
    std::mt19937 Rng(12345);
    std::uniform_int_distribution<int32_t> Id(Run.Low, Run.High);
    std::uniform_int_distribution<int> Op(0, 9);
    TVxObjectRegistry R;
    std::map<int32_t, TVxObject*> Model;
    for (int Step = 0; Step < Run.Steps; ++Step) {
      const int32_t ID = Id(Rng);
      TVxObject* Obj = Fake(static_cast<uintptr_t>(Step));
      switch (Op(Rng)) {
        case 0:
        case 1:
        case 2: {
          auto [It, Inserted] = Model.emplace(ID, Obj);
          ASSERT_EQ(R.Insert(ID, Obj), It->second) << ID;
          (void)Inserted;
          break;
        }
        case 3:
        case 4:
          Model[ID] = Obj;
          R.Put(ID, Obj);
          break;
        case 5:
        case 6:
        case 7: ASSERT_EQ(R.Remove(ID), Model.erase(ID) == 1) << ID; break;
        case 8: {
          // An identifier taken, when there is one.
          auto It = Model.lower_bound(ID);
          if (It == Model.end()) break;
          ASSERT_EQ(R.Find(It->first), It->second);
          ASSERT_TRUE(R.Remove(It->first));
          Model.erase(It);
          break;
        }
        default: {
          auto It = Model.find(ID);
          ASSERT_EQ(R.Find(ID), It == Model.end() ? nullptr : It->second) << ID;
        }
      }
      if (Step % 997 == 0) ExpectSame(R, Model);
    }
    ExpectSame(R, Model);
    for (const auto& [ID, Obj] : Model) ASSERT_EQ(R.Find(ID), Obj);
  }
}

TEST(ObjectRegistryTest, ClearReserveAndGrowthKeepTheEntries) {
  TVxObjectRegistry R;
  EXPECT_EQ(R.Find(7), nullptr);
  EXPECT_FALSE(R.Remove(7));
  R.Reserve(1000);
  for (int32_t I = 0; I < 5000; ++I) ASSERT_EQ(R.Insert(I * 3, Fake(I)), Fake(I));
  EXPECT_EQ(R.Count(), 5000u);
  // A taken identifier keeps its object.
  EXPECT_EQ(R.Insert(30, Fake(99999)), Fake(10));
  for (int32_t I = 0; I < 5000; ++I) ASSERT_EQ(R.Find(I * 3), Fake(I));
  EXPECT_EQ(R.Find(1), nullptr);
  R.Clear();
  EXPECT_EQ(R.Count(), 0u);
  EXPECT_EQ(R.Find(30), nullptr);
  R.Put(INT32_MIN, Fake(1));
  R.Put(INT32_MIN, Fake(2));
  EXPECT_EQ(R.Count(), 1u);
  EXPECT_EQ(R.Find(INT32_MIN), Fake(2));
  EXPECT_TRUE(R.Remove(INT32_MIN));
  EXPECT_EQ(R.Count(), 0u);
  // A null object is never stored: Put of one removes the entry.
  EXPECT_EQ(R.Insert(40, nullptr), nullptr);
  EXPECT_EQ(R.Count(), 0u);
  R.Put(41, Fake(3));
  EXPECT_EQ(R.Insert(41, nullptr), Fake(3));
  R.Put(41, nullptr);
  EXPECT_EQ(R.Find(41), nullptr);
  EXPECT_EQ(R.Count(), 0u);
}

TEST(ObjectRegistryTest, RunsAcrossPagesComeAndGo) {
  // Runs of identifiers as a drawing hands them out, around the page
  // edges and the sign change, removed every other one and then all.
  TVxObjectRegistry R;
  std::map<int32_t, TVxObject*> Model;
  for (int32_t Start : {-100, 0x40000000 - 50, INT32_MAX - 70})
    for (int32_t I = 0; I < 70; ++I) {
      R.Insert(Start + I, Fake(static_cast<uintptr_t>(Model.size())));
      Model.emplace(Start + I, Fake(static_cast<uintptr_t>(Model.size())));
    }
  ExpectSame(R, Model);
  for (auto It = Model.begin(); It != Model.end();) {
    ASSERT_TRUE(R.Remove(It->first));
    It = Model.erase(It);
    if (It != Model.end()) ++It;
  }
  ExpectSame(R, Model);
  for (const auto& [ID, Obj] : Model) ASSERT_TRUE(R.Remove(ID));
  EXPECT_EQ(R.Count(), 0u);
  int Visits = 0;
  R.ForEach([&](int32_t, TVxObject*) { ++Visits; });
  EXPECT_EQ(Visits, 0);
  EXPECT_EQ(R.Find(-100), nullptr);
}

TEST(ObjectRegistryTest, StoresFollowTheirPageThroughRemovalClearAndSwap) {
  // Stores to one page after that page went (its last entry removed, the
  // table cleared, or the content swapped away) land in a live page.
  TVxObjectRegistry R, Other;
  R.Put(5, Fake(1));
  ASSERT_TRUE(R.Remove(5));
  R.Put(6, Fake(2));
  EXPECT_EQ(R.Find(6), Fake(2));
  R.Clear();
  EXPECT_EQ(R.Insert(7, Fake(3)), Fake(3));
  EXPECT_EQ(R.Find(7), Fake(3));
  Other.Put(8, Fake(4));
  R.Swap(Other);
  R.Put(9, Fake(5));
  Other.Put(10, Fake(6));
  EXPECT_EQ(R.Find(7), nullptr);
  EXPECT_EQ(R.Find(8), Fake(4));
  EXPECT_EQ(R.Find(9), Fake(5));
  EXPECT_EQ(Other.Find(7), Fake(3));
  EXPECT_EQ(Other.Find(10), Fake(6));
  EXPECT_EQ(Other.Find(9), nullptr);
  ExpectSame(R, {{8, Fake(4)}, {9, Fake(5)}});
  ExpectSame(Other, {{7, Fake(3)}, {10, Fake(6)}});
}
