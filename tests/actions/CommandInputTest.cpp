/*
 * Checks how typed command lines are read, with no drawing behind them. Keywords come from the
 * bracketed list of a prompt, paired by position with their long forms. The reader takes such a
 * list together with an optional base point and cursor, and sorts a line into enter, keyword,
 * point, number or invalid. A keyword is reported by its index in the list, so the order of the
 * prompt's items matters to the caller.
 */
#include <gtest/gtest.h>

#include "VxCommandInput.h"

TEST(VxPromptKeywords, LettersOfTheBracketListWithTheirLongForms) {
  const TVxKeywords K =
      VxPromptKeywords("指定拉伸点或 [基点(B)/复制(C)/放弃(U)/退出(X)]", {"base", "Copy"});
  // Asserted, since the loop uses the size to index two arrays of four.
  ASSERT_EQ(K.size(), 4u);
  const char* Letters[] = {"b", "c", "u", "x"};
  const char* Words[] = {"base", "copy", "", ""};
  for (size_t I = 0; I < K.size(); ++I) {
    EXPECT_EQ(K[I].Letter, Letters[I]) << I;
    EXPECT_EQ(K[I].Word, Words[I]) << I;
  }
  EXPECT_TRUE(VxPromptKeywords("指定第一点").empty());
  EXPECT_TRUE(VxPromptKeywords("指定下一点[放弃(U)").empty());  // no closing bracket
  EXPECT_EQ(VxPromptKeywords("指定下一点[放弃(U)]").size(), 1u);
  // An item without letters in parentheses is no keyword.
  EXPECT_EQ(VxPromptKeywords("[甲/乙(Y)/()]").size(), 1u);
}

TEST(VxReadInput, KindsOfTypedLines) {
  const TVxKeywords Keys = VxPromptKeywords("[放弃(U)/退出(X)]", {"undo", "exit"});
  const TPoint2D Base{10, 20};
  const TPoint2D Cursor{10, 30};  // straight up from Base
  const TVxInputBase Where{&Base, &Cursor};
  // Far plus 1e308 is 2e308, more than a double holds. Beyond lies on the same side, so a bare
  // distance towards it overflows as well, while going back by 1e308 ends at 0.
  const TPoint2D Far{1e308, 0}, Beyond{1.5e308, 0};
  // A bare 5 depends on what is known: with a base and a cursor it is the point 5 units towards
  // the cursor, (10, 25); without a cursor it is a number; with the cursor on the base it is
  // invalid. Long forms must be typed in full, so "ex" is refused.
  struct TCase {
    const char* Text;
    TVxInputBase Where;
    TVxInputKind Kind;
    TPoint2D Point;
    int32_t Keyword;
  } Cases[] = {
      {"", {}, TVxInputKind::Enter, {0, 0}, -1},
      {"  \t ", Where, TVxInputKind::Enter, {0, 0}, -1},
      {" U ", Where, TVxInputKind::Keyword, {0, 0}, 0},
      {"undo", {}, TVxInputKind::Keyword, {0, 0}, 0},
      {"EXIT", {}, TVxInputKind::Keyword, {0, 0}, 1},
      {"ex", {}, TVxInputKind::Invalid, {0, 0}, -1},
      {"3,4", Where, TVxInputKind::Point, {3, 4}, -1},
      {"@3,4", Where, TVxInputKind::Point, {13, 24}, -1},
      {"@3,4", {}, TVxInputKind::Point, {3, 4}, -1},  // no base: absolute
      {"@", Where, TVxInputKind::Point, {10, 20}, -1},
      {"2<90", {}, TVxInputKind::Point, {0, 2}, -1},
      {"@2<0", Where, TVxInputKind::Point, {12, 20}, -1},
      {"5", Where, TVxInputKind::Point, {10, 25}, -1},  // towards the cursor
      {"5", {&Base, nullptr}, TVxInputKind::Number, {0, 0}, -1},
      {"-1.5", {}, TVxInputKind::Number, {0, 0}, -1},
      {"5", {&Base, &Base}, TVxInputKind::Invalid, {0, 0}, -1},  // no direction
      {"1,x", Where, TVxInputKind::Invalid, {0, 0}, -1},
      {"inf", Where, TVxInputKind::Invalid, {0, 0}, -1},
      // Points past the range of doubles: relative to a point far out, or
      // a distance from it.
      {"@1e308,0", {&Far, nullptr}, TVxInputKind::Invalid, {0, 0}, -1},
      {"@1e308<0", {&Far, nullptr}, TVxInputKind::Invalid, {0, 0}, -1},
      {"1e308", {&Far, &Beyond}, TVxInputKind::Invalid, {0, 0}, -1},
      {"@-1e308,0", {&Far, nullptr}, TVxInputKind::Point, {1e308 - 1e308, 0}, -1},
  };
  for (const TCase& C : Cases) {
    const TVxInput In = VxReadInput(C.Text, Keys, C.Where);
    EXPECT_EQ(In.Kind, C.Kind) << "'" << C.Text << "'";
    EXPECT_EQ(In.Keyword, C.Keyword) << C.Text;
    // The point is compared only for lines read as one; in the other rows {0, 0} is just filler.
    if (C.Kind == TVxInputKind::Point) {
      EXPECT_NEAR(In.Point.X, C.Point.X, 1e-9) << C.Text;
      EXPECT_NEAR(In.Point.Y, C.Point.Y, 1e-9) << C.Text;
    }
  }
  const TVxInput N = VxReadInput(" -1.5 ");
  EXPECT_DOUBLE_EQ(N.Number, -1.5);
  EXPECT_EQ(VxReadInput(" AbC ").Text, "abc");
}
