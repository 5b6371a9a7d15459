/*
 * Checks the point style, which holds its look as a set of states and also offers it as one mode
 * number. SetMode turns a number into states and GetMode works the number out again from the set,
 * so the two can differ when a mode has an unknown shape. The size and the drawing-units switch
 * stand apart from the mode, and both stored forms carry the states rather than the mode.
 */
#include <gtest/gtest.h>

#include "VxPointStyle.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

TEST(VxPointStyle, ModesAndStates) {
  TVxPointStyle P;
  EXPECT_EQ(P.GetMode(), 0);
  EXPECT_EQ(P.Size(), 16.0);

  // A mode is a shape from 0 to 4, plus 32 for the circle and 64 for the rectangle. So 97 = 64 +
  // 32 + 1, and shape 1 adds no state of its own.
  struct Case {
    std::vector<int32_t> Modes;  // applied in order
    TVxPointStates Want;
    int32_t Mode;
  } Cases[] = {
      {{34}, {psCross, psCircle}, 34},
      {{97}, {psCircle, psRect}, 97},
      {{1}, {}, 1},
      {{67}, {psXCross, psRect}, 67},
      {{2, 7}, {psCross}, 2},              // shape 7 leaves the states
      {{2, 39}, {psCross, psCircle}, 34},  // and adds the circle
      {{4}, {psLine}, 4},
  };
  for (const Case& C : Cases) {
    TVxPointStyle S;
    for (int32_t M : C.Modes) S.SetMode(M);
    EXPECT_EQ(S.States(), C.Want) << C.Mode;
    EXPECT_EQ(S.GetMode(), C.Mode);
  }
  TVxPointStyle Both;
  Both.SetStates({psPoint, psCross});
  EXPECT_EQ(Both.GetMode(), 0);  // the point wins
  Both.SetStates({psQuare, psNull});
  EXPECT_EQ(Both.GetMode(), 1);
}

TEST(VxPointStyle, SizeRulesAndNotifications) {
  TVxPointStyle P;
  int Changed = 0;
  P.OnChanged() = [&](TVxObject*, const std::string&) { ++Changed; };
  P.SetSize(0);
  P.SetSize(-5);
  P.SetSize(16);
  P.SetMode(34);  // no notification
  EXPECT_EQ(Changed, 0);
  P.SetSize(5);
  P.SetDrawingUnits(true);
  EXPECT_EQ(Changed, 2);
}

TEST(VxPointStyle, BinaryAndXmlForms) {
  TVxPointStyle P;
  TMemoryStream S;
  P.SaveToStream(S);
  // [psPoint] is stored as the bit value 2.
  S.SetPosition(5 + 8);
  // The position skips the object record and the size; after the states only the drawing-units
  // byte is left.
  EXPECT_EQ(StreamReadInteger(S), 2);
  EXPECT_EQ(S.Remaining(), 1);

  P.SetMode(97);
  P.SetSize(2.5);
  P.SetDrawingUnits(true);
  TMemoryStream T;
  P.SaveToStream(T);
  TVxPointStyle B;
  T.SetPosition(0);
  B.LoadFromStream(T);
  EXPECT_EQ(B.GetMode(), 97);
  EXPECT_EQ(B.Size(), 2.5);
  EXPECT_TRUE(B.DrawingUnits());

  TVxXmlNode Node;
  P.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "PointStyle");
  EXPECT_EQ(Node.GetAttribute("States"), "40");
  EXPECT_EQ(Node.GetAttribute("DrawingUnits"), "True");
  TVxPointStyle X;
  X.LoadFromXml(&Node);
  EXPECT_EQ(X.GetMode(), 97);
  TVxXmlNode Empty;
  Empty.SetAttributes("TypeID=\"121\"");
  // Missing attributes overwrite what X held: the states become empty, not the psPoint of a new
  // style.
  X.LoadFromXml(&Empty);
  EXPECT_EQ(X.States(), TVxPointStates{});
  EXPECT_EQ(X.Size(), 16.0);
}

}  // namespace
