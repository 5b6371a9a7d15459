/*
 * Checks line weights as text, as pixel widths, and as a settings object that is saved and loaded.
 * A weight counts hundredths of a millimetre, and -1, -2 and -3 stand for ByLayer, ByBlock and
 * Default. LineWeightToPixels is given no settings object: it reads shared mirror values that a
 * TVxLineWeights writes when it is made, changed or loaded. Tests that change the mirrors
 * therefore end by making a fresh object, so that the next test starts from the usual values.
 */
#include <gtest/gtest.h>

#include "VxError.h"
#include "VxLineWeights.h"
#include "VxStreams.h"
#include "VxXml.h"

namespace {

TEST(VxLineWeight, TextFormsBothWays) {
  EXPECT_EQ(LineWeightToStr(0), "0.00 mm");
  EXPECT_EQ(LineWeightToStr(5), "0.05 mm");
  EXPECT_EQ(LineWeightToStr(106), "1.06 mm");
  EXPECT_EQ(LineWeightToStr(211), "2.11 mm");
  EXPECT_EQ(LineWeightToStr(-1), "ByLayer");
  EXPECT_EQ(LineWeightToStr(-2), "ByBlock");
  EXPECT_EQ(LineWeightToStr(-3), "Default");
  EXPECT_EQ(LineWeightToStr(7), "");
  EXPECT_EQ(LineWeightToStr(255), "");
  // Every weight of the list reads back from its own text.
  for (TVxLineWeight W : LineWeightList) {
    TVxLineWeight Back = 99;
    ASSERT_TRUE(StrToLineWeight(LineWeightToStr(W), Back)) << W;
    EXPECT_EQ(Back, W);
  }
  // Unreadable text is a failure, not a weight.
  for (const char* Bad : {"0.25 MM", "bylayer", "", "255", "0.07 mm"}) {
    // The preset 42 must survive, since a failed read leaves its output alone.
    TVxLineWeight W = 42;
    EXPECT_FALSE(StrToLineWeight(Bad, W)) << Bad;
    EXPECT_EQ(W, 42);
  }
}

TEST(VxLineWeight, PixelsFollowTheSettings) {
  TVxLineWeights Settings;  // mirrors at their start values
  Settings.SetByLayer(-3);
  Settings.SetByBlock(-3);
  // The remarks give the width before rounding, at 96 pixels to the inch: 25 is 0.25 mm, and 0.25
  // / 25.4 * 96 = 0.94, which rounds to 1.
  EXPECT_EQ(LineWeightToPixels(25, 1), 1);   // 0.94
  EXPECT_EQ(LineWeightToPixels(50, 1), 2);   // 1.89
  EXPECT_EQ(LineWeightToPixels(13, 1), 1);   // 0.49 raised to 1
  EXPECT_EQ(LineWeightToPixels(211, 1), 8);  // 7.97
  EXPECT_EQ(LineWeightToPixels(0, 1), 1);
  EXPECT_EQ(LineWeightToPixels(-1, 1), 1);  // by layer -3: no second replacement
  EXPECT_EQ(LineWeightToPixels(-3, 4), 4);  // the default 25 at factor 4: 3.78
  Settings.SetDefault(0);                   // ignored
  EXPECT_EQ(Settings.Default(), 25);
  Settings.SetDefault(100);
  EXPECT_EQ(LineWeightToPixels(-3, 1), 4);
  Settings.SetByLayer(50);
  EXPECT_EQ(LineWeightToPixels(-1, 1), 2);
  Settings.SetAdjustScale(2);
  EXPECT_EQ(LineWeightToPixels(50, 1), 4);
  Settings.SetAdjustScale(-1);
  EXPECT_EQ(Settings.AdjustScale(), 2.0);
  // A factor that is not a number falls back to the least width, one pixel.
  EXPECT_EQ(LineWeightToPixels(50, std::nan("")), 1);
  TVxLineWeights Reset;
  Reset.SetByLayer(-3);
}

TEST(VxLineWeights, ActiveWeightAndListPositions) {
  TVxLineWeights W;
  std::vector<int> Selected;
  W.OnSelect = [&](TVxObject*, TVxLineWeight L) { Selected.push_back(L); };
  EXPECT_EQ(W.Active(), -3);
  EXPECT_EQ(W.GetActiveIndex(), 2);
  // The weight is already active, so nothing changes and OnSelect stays silent.
  EXPECT_FALSE(W.SetActiveWeight(TVxLineWeight{-3}));
  EXPECT_FALSE(W.SetActiveIndex(27));
  EXPECT_FALSE(W.SetActiveIndex(-1));
  EXPECT_TRUE(W.SetActiveIndex(3));
  EXPECT_EQ(W.Active(), 0);
  // The weight need only lie in -3 .. 255; one that the list lacks becomes active and has the
  // index -1.
  EXPECT_TRUE(W.SetActiveWeight(int32_t{7}));  // not in the list
  EXPECT_EQ(W.GetActiveIndex(), -1);
  EXPECT_FALSE(W.SetActiveWeight(int32_t{300}));
  EXPECT_EQ(Selected, (std::vector<int>{0, 7}));
}

TEST(VxLineWeights, BothFormsRestoreTheSettings) {
  TVxLineWeights W;
  W.SetActiveWeight(TVxLineWeight{50});
  W.SetDefault(30);
  W.SetAdjustScale(1.5);

  TMemoryStream S;
  W.SaveToStream(S);
  // The object record takes 5 bytes, then come the active weight, the default and the scale.
  EXPECT_EQ(S.Size(), 5 + 4 + 4 + 8);
  TVxLineWeights B;
  S.SetPosition(0);
  B.LoadFromStream(S);
  EXPECT_EQ(B.Active(), 50);
  EXPECT_EQ(B.Default(), 30);
  EXPECT_EQ(B.AdjustScale(), 1.5);
  // Making B reset the shared default, so this 30 comes from the load.
  EXPECT_EQ(LineWeightMirrors().Default, 30);

  TVxXmlNode Node;
  W.SaveToXml(&Node);
  EXPECT_EQ(Node.Name(), "LineWeights");
  EXPECT_EQ(Node.GetAttribute("AdjustScale"), "1.5");
  TVxLineWeights X;
  X.LoadFromXml(&Node);
  EXPECT_EQ(X.Active(), 50);
  EXPECT_EQ(X.Default(), 30);
  EXPECT_EQ(X.AdjustScale(), 1.5);

  // A weight outside -3 .. 255 in a file is refused.
  TMemoryStream Bad;
  StreamWriteInteger(Bad, -1);
  StreamWriteBoolean(Bad, false);
  // This is the place of the active weight; the other fields are valid, so only the range check
  // can throw.
  StreamWriteInteger(Bad, 1000);
  StreamWriteInteger(Bad, 25);
  StreamWriteDouble(Bad, 1);
  Bad.SetPosition(0);
  EXPECT_THROW(B.LoadFromStream(Bad), EVxError);
  TVxLineWeights Reset;  // mirrors back to their start values
}

}  // namespace
