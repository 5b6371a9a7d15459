// What every dimension command says of the dimension it makes: the text the
// dimension draws for its measurement, in the form of its own kind (an
// angle in the angular format and precision, without the linear scale; a
// radius and a diameter with their signs), also as the default of the text
// option.  The style's linear measurement scale is 100 and its decimal
// separator a comma, so that a length format or a scale where none belongs
// shows.
#include <cmath>

#include "InteractiveFixture.h"
#include "VxArc.h"
#include "VxCircle.h"
#include "VxDimStyles.h"
#include "VxDimText.h"
#include "VxDimension.h"
#include "VxCommandInput.h"
#include "VxText.h"

namespace {

class DimEchoActionTest : public InteractiveTest {
 protected:
  void SetUp() override {
    InteractiveTest::SetUp();
    TVxDimUnitsProp* U = Doc->DimStyles()->Active()->UnitsProp();
    U->SetMeasurementScale(100);
    U->SetPrecision(2);
    U->SetAngPrecision(2);
    U->SetDecimal(',');
    // Lines 26.57 degrees apart, a circle and a quarter arc.
    AddLine(0, 0, 10, 0);
    AddLine(0, 0, 10, 5);
    auto C = CreateEntity<TVxCircle>(Doc.get(), false);
    C->SetXData(TCircle2D{{30, 0}, 5});
    std::unique_ptr<TVxObject> CObj(C.release());
    EXPECT_TRUE(Layout->AddEntity(CObj));
    auto A = CreateEntity<TVxArc>(Doc.get(), false);
    TArc2D Arc;
    Arc.Center = {0, 30};
    Arc.Radius = 10;
    Arc.StartAngle = 0;
    Arc.EndAngle = 90;
    A->SetXData(Arc);
    std::unique_ptr<TVxObject> AObj(A.release());
    EXPECT_TRUE(Layout->AddEntity(AObj));
  }

  // The last dimension of the drawing.
  TVxDimension* LastDimension() const {
    TVxDimension* Found = nullptr;
    for (TVxEntity* E : Entities()->Items())
      if (auto* D = dynamic_cast<TVxDimension*>(E)) Found = D;
    return Found;
  }
};

// The contents of a dimension's text child, its symbol escapes shown as the
// characters they draw.
std::string DrawnText(const TVxDimension& D) {
  for (const auto& Child : D.Children())
    if (auto* T = dynamic_cast<const TVxText*>(Child.get())) {
      std::string S = T->Contents();
      for (const auto& [Code, Shown] :
           {std::pair<const char*, const char*>{"%%D", "°"}, {"%%C", "Ø"}, {"%%P", "±"}})
        for (size_t At = S.find(Code); At != std::string::npos; At = S.find(Code))
          S.replace(At, 3, Shown);
      return S;
    }
  return "(no text)";
}

TEST_F(DimEchoActionTest, EveryCommandEchoesTheTextItsDimensionDraws) {
  // A step: typed text, or a click at a point.
  struct TStep {
    TStep(const char* T) : Text(T) {}
    TStep(TPoint2D P) : At(P) {}
    const char* Text = nullptr;
    TPoint2D At;
  };
  struct TCase {
    const char* Name;
    // Up to the step that offers the text option, and from there on.
    std::vector<TStep> Before, After;
    // The text the dimension draws, and so the echo.
    const char* Echo;
  };
  const TStep OnArc{TPoint2D{10, 30}}, OnCircle{TPoint2D{35, 0}}, OnCircleBelow{TPoint2D{30, -5}};
  const TCase Cases[] = {
      {"dimlinear", {{"dimlinear"}, {"0,0"}, {"10,0"}}, {{"5,-4"}}, "1000"},
      {"dimaligned", {{"dimaligned"}, {"0,0"}, {"10,5"}}, {{"3,8"}}, "1118,03"},
      {"dimangular, two lines",
       {{"dimangular"}, TPoint2D{6, 0}, TPoint2D{6, 3}},
       {{"8,1.5"}},
       "26,57°"},
      {"dimangular, an arc", {{"dimangular"}, OnArc}, {{"12,42"}}, "90,00°"},
      {"dimangular, a circle",
       {{"dimangular"}, OnCircle, {"40,0"}, {"30,10"}},
       {{"35,5"}},
       "90,00°"},
      {"dimradius", {{"dimradius"}, OnCircle}, {{"38,0"}}, "R500"},
      {"dimdiameter", {{"dimdiameter"}, OnCircleBelow}, {{"30,-8"}}, "Ø1000"},
      {"dimjogged", {{"dimjogged"}, OnArc, {"20,20"}}, {{"8,36"}, {"14,34"}}, "R1000"},
      {"dimarc", {{"dimarc"}, OnArc}, {{"12,42"}}, "1570,8"},
      {"dimordinate", {{"dimordinate"}, {"10,5"}}, {{"20,5"}}, "500"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto Run = [&](const TStep& S) {
      if (S.Text)
        Type(S.Text);
      else
        Click(S.At.X, S.At.Y);
    };
    for (const TStep& S : C.Before) Run(S);
    if (C.After.front().Text) {
      const TVxInput In = VxReadInput(C.After.front().Text);
      Move(In.Point.X, In.Point.Y);
    }
    // The text option's default, left as it is, is the same text.
    Type("t");
    Type("");
    EXPECT_TRUE(CmdLine.Logged(std::string("输入标注文本<") + C.Echo + ">"));
    for (const TStep& S : C.After) Run(S);
    ASSERT_EQ(Layout->GetCurrentAction(), Layout->GetIdleAction())
        << "the command did not place its dimension";
    TVxDimension* D = LastDimension();
    ASSERT_TRUE(D);
    EXPECT_EQ(DrawnText(*D), C.Echo);
    EXPECT_EQ(CmdLine.Log.back(), std::string("标注文本 = ") + C.Echo);
    CmdLine.Log.clear();
    Layout->ClearSelection();
  }
}

}  // namespace
