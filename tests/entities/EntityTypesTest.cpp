/*
 * Checks the entity registry and the helpers that work on lists of entities. Registration must
 * come before a class is looked up by its type number; the class found then creates the entity.
 * The list helpers are given lines with known coordinates, along with empty, null and hidden
 * items.
 */
#include <gtest/gtest.h>

#include "VxEntityTypes.h"
#include "VxLine.h"

TEST(EntityTypesTest, RegistryAnswersTheTableOnly) {
  RegisterEntityTypes();
  RegisterEntityTypes();  // a second call changes nothing
  for (int32_t Id : {0, 11, 14, 15, 19, 20, 30, 32, -1, 99, 1000})
    EXPECT_EQ(GetEntityTypeClass(Id), nullptr) << Id;
  const TVxObjectClass* Line = GetEntityTypeClass(tidLine);
  ASSERT_NE(Line, nullptr);
  EXPECT_EQ(Line->Name, "TVxLine");
  std::unique_ptr<TVxObject> Obj = Line->Create();
  ASSERT_NE(dynamic_cast<TVxLine*>(Obj.get()), nullptr);
  EXPECT_EQ(Obj->GetTypeID(), tidLine);
  EXPECT_EQ(Obj->ClassName(), "Line");

  EXPECT_EQ(EntityClassNameOfTypeID(tidInsert), "TVxInsert");
  EXPECT_EQ(EntityClassNameOfTypeID(tidDim3PointAngular), "TVxDim3PointAngular");
  EXPECT_TRUE(EntityClassNameOfTypeID(tidDimension).empty());
}

TEST(EntityTypesTest, LineHasNoneOfTheEntityInterfaces) {
  TVxLine Line;
  TVxEntity* E = &Line;
  EXPECT_EQ(dynamic_cast<IVxExplode*>(E), nullptr);
  EXPECT_EQ(dynamic_cast<IVxSubEntities*>(E), nullptr);
  EXPECT_EQ(dynamic_cast<IVxDimLinePoints*>(E), nullptr);
}

TEST(EntityTypesTest, ArrayOperations) {
  TVxLine A, B;
  A.SetXData({{0, 0}, {1, 1}});
  B.SetXData({{5, -2}, {6, 3}});
  TVxAxes Axes;
  // Bounds exist only after an update, and the array bounds below are joined from them.
  A.Update(&Axes);
  B.Update(&Axes);

  // Filled with 9 to show that an empty list writes a zero rectangle.
  TRect2D R{9, 9, 9, 9};
  GetEntityArrayBounds({}, false, R);
  EXPECT_EQ(R.X1, 0);
  EXPECT_EQ(R.X2, 0);
  TVxLine Fresh;  // never regenerated: no bounds
  GetEntityArrayBounds({&Fresh, nullptr, &A}, false, R);
  EXPECT_EQ(R.X1, 0);
  EXPECT_EQ(R.Y2, 1);
  GetEntityArrayBounds({&A, &B}, false, R);
  EXPECT_EQ(R.Y1, -2);
  EXPECT_EQ(R.X2, 6);
  B.SetVisible(false);
  // With the flag set the hidden line is left out, so the right edge drops from 6 to 1.
  GetEntityArrayBounds({&A, &B}, true, R);
  EXPECT_EQ(R.X2, 1);

  TVxEntityArray List{&A};
  EXPECT_FALSE(AddEntitiesToList({}, List));
  EXPECT_TRUE(AddEntitiesToList({&B, &A}, List));
  // Appending keeps order and does not remove duplicates.
  EXPECT_EQ(List, (TVxEntityArray{&A, &B, &A}));

  // Starts with an entry to show that the array is emptied even when the call returns false.
  TVxEntityArray Out{&A};
  EXPECT_FALSE(EntityListToArray(nullptr, Out));
  EXPECT_TRUE(Out.empty());
  TVxEntities Entities;
  EXPECT_FALSE(EntityListToArray(&Entities, Out));
  Entities.AppendQuiet(std::make_unique<TVxLine>());
  EXPECT_TRUE(EntityListToArray(&Entities, Out));
  ASSERT_EQ(Out.size(), 1u);
  EXPECT_EQ(Out[0], Entities.GetItem(0));
}
