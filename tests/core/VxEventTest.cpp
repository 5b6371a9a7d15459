#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VxCoreFixture.h"
#include "VxEvent.h"

namespace {

using TChanged = TVxEvent<void(TVxObject*, const std::string&)>;
using TChanging = TVxEvent<void(TVxObject*, const std::string&, bool&)>;

TEST(VxEvent, UnsetIsOnePointerAndSetCallsClearRefuses) {
  static_assert(sizeof(TChanged) == sizeof(void*));
  TChanged E;
  EXPECT_FALSE(E);
  EXPECT_TRUE(E == nullptr);
  EXPECT_THROW(E(nullptr, "X"), std::bad_function_call);

  std::vector<std::string> Log;
  TTestItem Item;
  E = [&](TVxObject* Sender, const std::string& Name) {
    Log.push_back(Name + (Sender == &Item ? "@item" : "@other"));
  };
  ASSERT_TRUE(E);
  E(&Item, "Width");
  E = [&](TVxObject*, const std::string& Name) { Log.push_back("second " + Name); };
  E(&Item, "Height");
  EXPECT_EQ(Log, (std::vector<std::string>{"Width@item", "second Height"}));

  E = nullptr;
  EXPECT_FALSE(E);
  E = [](TVxObject*, const std::string&) {};
  E = {};
  EXPECT_FALSE(E);
  // An empty std::function or a null function pointer leaves it unset.
  E = [](TVxObject*, const std::string&) {};
  E = std::function<void(TVxObject*, const std::string&)>();
  EXPECT_FALSE(E);
  void (*NoFunction)(TVxObject*, const std::string&) = nullptr;
  E = NoFunction;
  EXPECT_FALSE(E);

  // Reference parameters reach the handler as references.
  TChanging Refuse = [](TVxObject*, const std::string&, bool& Allow) { Allow = false; };
  bool Allow = true;
  Refuse(nullptr, "Color", Allow);
  EXPECT_FALSE(Allow);
}

TEST(VxEvent, CopiesAndMovesAsAStdFunction) {
  auto Calls = std::make_shared<int>(0);
  TChanged A = [Calls](TVxObject*, const std::string&) { ++*Calls; };
  EXPECT_EQ(Calls.use_count(), 2);

  TChanged B = A;  // a copy of the handler, independent of A
  EXPECT_EQ(Calls.use_count(), 3);
  A = nullptr;
  EXPECT_EQ(Calls.use_count(), 2);
  ASSERT_TRUE(B);
  B(nullptr, "");
  EXPECT_EQ(*Calls, 1);

  A = B;
  TChanged& Same = B;
  B = Same;  // self-assignment keeps the handler
  ASSERT_TRUE(B);
  TChanged C = std::move(B);  // the handler moves over
  EXPECT_FALSE(B);
  C = std::move(A);
  EXPECT_FALSE(A);
  EXPECT_EQ(Calls.use_count(), 2);
  C(nullptr, "");
  EXPECT_EQ(*Calls, 2);
  EXPECT_EQ(C.Function() != nullptr, true);
  C = TChanged();
  EXPECT_EQ(Calls.use_count(), 1);
}

// Objects are compact: their events live in a record made when a handler
// is first set, and an object's events stay with it when another object's
// values are assigned.
TEST(VxEvent, ObjectEventsAreCompactAndNotCopiedByAssign) {
  static_assert(sizeof(TVxObject) <= 40);
  TTestItem A, B;
  int Assigned = 0;
  A.OnAssigned() = [&](TVxObject*) { ++Assigned; };
  B.OnChanged() = [](TVxObject*, const std::string&) {};
  B.Assign(&A);
  EXPECT_FALSE(B.HasOnAssigned());
  EXPECT_TRUE(B.HasOnChanged());
  EXPECT_FALSE(B.HasOnChanging());
  A.Assign(&B);
  EXPECT_EQ(Assigned, 1);
}

}  // namespace
