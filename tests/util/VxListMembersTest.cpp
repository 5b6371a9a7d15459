#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "VxListMembers.h"
#include "VxResidentVector.h"

namespace {

// The elements of List that are not in Gone, in order: what a removal
// through a set gives.
std::vector<int*> Without(const std::vector<int*>& List, const std::vector<int*>& Gone) {
  const std::set<int*> G(Gone.begin(), Gone.end());
  std::vector<int*> R;
  for (int* P : List)
    if (!G.count(P)) R.push_back(P);
  return R;
}

}  // namespace

// Whatever the order of what goes (the list's, its reverse, shuffled, with
// repeats, nulls and elements not in the list), what stays is the list
// without them, in its order.
TEST(VxListMembersTest, RemoveListedKeepsTheRestInOrderForEveryOrderOfTheRemoved) {
  std::vector<int> Store(2000);
  std::vector<int*> List;
  for (int& V : Store) List.push_back(&V);
  int Stranger = 0;
  std::mt19937 Rng(7);
  const auto EveryThird = [&] {
    std::vector<int*> G;
    for (size_t I = 0; I < List.size(); I += 3) G.push_back(List[I]);
    return G;
  };
  struct TCase {
    std::string Name;
    std::vector<int*> Gone;
  };
  std::vector<TCase> Cases;
  Cases.push_back({"all in order", List});
  Cases.push_back({"every third in order", EveryThird()});
  {
    auto G = EveryThird();
    std::reverse(G.begin(), G.end());
    Cases.push_back({"every third reversed", G});
  }
  {
    auto G = EveryThird();
    std::shuffle(G.begin(), G.end(), Rng);
    Cases.push_back({"every third shuffled", G});
  }
  {
    auto G = EveryThird();
    G.insert(G.begin() + 10, nullptr);
    G.insert(G.begin() + 20, &Stranger);
    G.push_back(G[5]);
    Cases.push_back({"in order with a null, a stranger and a repeat", G});
  }
  {
    auto G = EveryThird();
    std::reverse(G.begin(), G.end());
    G.insert(G.begin() + 1, &Stranger);
    Cases.push_back({"reversed with a stranger", G});
  }
  Cases.push_back({"first and last only", {List.front(), List.back()}});
  Cases.push_back({"last and first only", {List.back(), List.front()}});
  Cases.push_back({"nothing", {}});
  Cases.push_back({"only nulls", {nullptr, nullptr}});
  for (const TCase& C : Cases) {
    std::vector<int*> L = List;
    VxRemoveListed(L, C.Gone, [](int* P) { return P; });
    EXPECT_EQ(L, Without(List, C.Gone)) << C.Name;
  }
  // A key other than the element itself.
  std::vector<int*> L = List;
  std::vector<size_t> Places(List.size() / 2);
  std::iota(Places.begin(), Places.end(), size_t{0});
  VxRemoveListed(L, Places, [&](size_t I) { return List[2 * I]; });
  std::vector<int*> Odd;
  for (size_t I = 1; I < List.size(); I += 2) Odd.push_back(List[I]);
  EXPECT_EQ(L, Odd);
}

namespace {

struct TBase {
  virtual ~TBase() = default;
  int B = 1;
};
struct TSide {
  virtual ~TSide() = default;
  int S = 2;
};
struct TOther {
  virtual ~TOther() = default;
  int O = 3;
};
// The side part at an offset that differs between the two classes.
struct TBoth : TBase, TSide {};
struct TBothLater : TBase, TOther, TSide {};
struct TBaseOnly : TBase {};

}  // namespace

// The remembered class gives the same pointers as dynamic_cast, as objects
// of several classes (the side part at different offsets, or none) come in
// turn, repeated and mixed.
TEST(VxListMembersTest, CachedCastAnswersAsDynamicCastAcrossClasses) {
  TBoth A1, A2;
  TBothLater B1, B2;
  TBaseOnly C1;
  std::vector<TBase*> Objects{&A1, &A2, &B1, &B1, &C1, &A1, &C1, &B2, &A2, nullptr, &B2};
  for (TBase* O : Objects) {
    EXPECT_EQ(VxCachedCast<TSide>(O), dynamic_cast<TSide*>(O));
    EXPECT_EQ(VxCachedCast<TBoth>(O), dynamic_cast<TBoth*>(O));
  }
  EXPECT_EQ(VxCachedCast<TSide>(&B2)->S, 2);
}

TEST(VxListMembersTest, ReserveResidentKeepsTheElementsAndTakesRoomOnce) {
  std::vector<double> V{1, 2, 3};
  VxReserveResident(V, size_t{1} << 20);
  ASSERT_GE(V.capacity(), size_t{1} << 20);
  EXPECT_EQ(V, (std::vector<double>{1, 2, 3}));
  const double* Data = V.data();
  VxReserveResident(V, 10);
  EXPECT_EQ(V.data(), Data) << "room enough: nothing taken";
  V.resize(size_t{1} << 20, 4.0);
  EXPECT_EQ(V[2], 3);
  EXPECT_EQ(V.back(), 4);
}
