// What the commands write on the command line goes through the drawing's
// units: the distance command's report in the length and angle formats of
// the drawing, and the base angle and direction applied to angles.
#include "ModifyFixture.h"
#include "VxUnits.h"

namespace {

using InquiryActionTest = ModifyTest;

TEST_F(InquiryActionTest, DistanceReportFollowsTheDrawingsUnits) {
  struct TCase {
    uint8_t LenPrecision;
    uint8_t AngPrecision;
    double Base;
    const char* Second;
    const char* Report;
  } Cases[] = {
      {2, 1, 0, "指定下一个点: (3.00, 4.00)",
       "Distance = 5.00,   Angle = 53.1\r\nDelta X = 3.00,   Delta Y = 4.00"},
      {0, 3, 90, "指定下一个点: (3, 4)",
       "Distance = 5,   Angle = 323.130\r\nDelta X = 3,   Delta Y = 4"},
  };
  for (const TCase& C : Cases) {
    Doc->Units()->SetLenPrecision(C.LenPrecision);
    Doc->Units()->SetAngPrecision(C.AngPrecision);
    Doc->Units()->SetAngBase(C.Base);
    Type("dist");
    Type("0,0");
    Type("3,4");
    ASSERT_GE(CmdLine.Log.size(), 2u);
    EXPECT_EQ(CmdLine.Log[CmdLine.Log.size() - 2], C.Second);
    EXPECT_EQ(CmdLine.Log.back(), C.Report);
  }
}

}  // namespace
