// The hatch entity: solid tests, island styles, boundaries of separate
// curves, the pattern copy and its scale (spacing and dashes alike), the
// pattern kept through the binary record, refused and dropped boundaries,
// damaged records, edits that keep arcs, explode and scaling in X and Y.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "EntityTestUtil.h"
#include "VxBitmap.h"
#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "VxHatch.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "geometry/VxGeo2D.h"
#include "util/VxError.h"
#include "util/VxGeoText.h"

namespace {

// Points are taken as they come, with straight sides and no closing vertex added; the test of open
// loops relies on this.
TCurve2D Poly(const TPoint2DArray& Points) {
  TVertexes2D V;
  for (const TPoint2D& P : Points) V.push_back(TVertex2D{P, 0});
  TCurve2D C;
  C.Kind = ckVertexes;
  C.Data = V;
  return C;
}
// The first corner is repeated at the end, so the outline closes by itself and needs no further
// piece.
TCurve2D Square(double X1, double Y1, double X2, double Y2) {
  return Poly({{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}, {X1, Y1}});
}
// A full turn in one arc, so the loop holds a single ckArc curve whose centre and radius can still
// be read after an edit.
TCurve2D Circle(TPoint2D C, double R) {
  TArc2D A;
  A.Center = C;
  A.Radius = R;
  A.StartAngle = 0;
  A.EndAngle = 360;
  TCurve2D Curve;
  Curve.Kind = ckArc;
  Curve.Data = A;
  return Curve;
}
TCurve2D Seg(TPoint2D A, TPoint2D B) {
  TCurve2D C;
  C.Kind = ckSegment;
  C.Data = TSegment2D{A, B};
  return C;
}

class HatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    Model = Doc.Layouts()->Model();
  }
  // Loops, scale, pattern and style are set inside one BeginUpdate and EndUpdate pair. The raw
  // pointer must be taken before the move, which leaves H empty; from then on the layout owns the
  // hatch, and the pointer returned is good only while the hatch stays there.
  TVxHatch* AddHatch(const std::vector<TCurve2DArray>& Loops, const std::string& Pattern,
                     double Scale = 1, TVxHatchStyle Style = hsNormal) {
    auto H = CreateEntity<TVxHatch>(&Doc, false);
    H->BeginUpdate();
    for (const TCurve2DArray& L : Loops) EXPECT_TRUE(H->AddLoop(L));
    H->SetHatchScale(Scale);
    H->SetPatternName(Pattern);
    H->SetStyle(Style);
    H->EndUpdate();
    TVxHatch* Raw = H.get();
    std::unique_ptr<TVxObject> Obj = std::move(H);
    EXPECT_TRUE(Model->AddEntity(Obj));
    Raw->Update(nullptr);
    return Raw;
  }
  // Writes the hatch and reads it into a new one that belongs to the caller and to no layout.
  // Ending at the stream's size shows that each byte written was also read.
  std::unique_ptr<TVxHatch> Reload(const TVxHatch& H) {
    const std::vector<uint8_t> Bytes = RecordBytes(H);
    auto Back = CreateEntity<TVxHatch>(&Doc, false);
    TMemoryStream S;
    S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    S.SetPosition(0);
    Back->LoadFromStream(S);
    EXPECT_EQ(S.Position(), S.Size());
    return Back;
  }
  // Leaves the end position unchecked and lets exceptions through, so damaged records can be fed
  // to it.
  static void LoadBytes(TVxHatch& H, const std::vector<uint8_t>& Bytes) {
    TMemoryStream S;
    S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    S.SetPosition(0);
    H.LoadFromStream(S);
  }
  // Longest segment and the smallest distance between neighbouring lines
  // of a horizontal family.
  static void Measure(const TVxHatch& H, double& Longest, double& Pitch) {
    // The longest segment is taken because the boundary may cut dashes short at the sides, while
    // an uncut one shows the true length.
    Longest = 0;
    std::vector<double> Ys;
    for (const TSegment2D& S : H.Segments()) {
      Longest = std::max(Longest, DistPointToPoint(S.P1, S.P2));
      Ys.push_back(S.P1.Y);
    }
    std::sort(Ys.begin(), Ys.end());
    // Dashes on one line share their Y, so steps up to 1e-6 are passed over: Ys of 0, 0 and 3.175
    // give a pitch of 3.175. With fewer than two lines the pitch stays at 1e300.
    Pitch = 1e300;
    for (size_t I = 1; I < Ys.size(); ++I)
      if (Ys[I] - Ys[I - 1] > 1e-6) Pitch = std::min(Pitch, Ys[I] - Ys[I - 1]);
  }

  TVxDocument Doc;
  TVxLayout* Model = nullptr;
};

}  // namespace

TEST_F(HatchTest, SolidByNameAnyCaseOrWithoutPattern) {
  TVxHatch* H = AddHatch({{Square(0, 0, 10, 10)}}, "ANSI31");
  EXPECT_FALSE(H->IsSolidFill());
  EXPECT_FALSE(H->Segments().empty());
  // The name ANSI31 stays set here; the missing pattern copy alone makes the hatch solid.
  H->SetPattern(nullptr);
  EXPECT_TRUE(H->IsSolidFill()) << "a pattern name without its copy";
  TVxHatch* S = AddHatch({{Square(0, 0, 10, 10)}}, "solid");
  EXPECT_TRUE(S->IsSolidFill());
  EXPECT_TRUE(S->Segments().empty());
  EXPECT_TRUE(S->HitTest({5, 5}));
  EXPECT_FALSE(S->HitTest({15, 5}));
}

TEST_F(HatchTest, IslandStyles) {
  struct TCase {
    TVxHatchStyle Style;
    size_t RectCircle, Nested;
  };
  // The numbers are the paths expected for a circle in a rectangle and for three nested squares.
  // Of the three squares, hsNormal keeps all, hsOuter the outer two and hsIgnore the outermost.
  for (const TCase& C : {TCase{hsNormal, 2, 3}, TCase{hsOuter, 2, 2}, TCase{hsIgnore, 1, 1}}) {
    SCOPED_TRACE(static_cast<int>(C.Style));
    TVxHatch* H = AddHatch({{Square(0, 0, 20, 10)}, {Circle({10, 5}, 3)}}, "SOLID", 1, C.Style);
    EXPECT_EQ(H->EvedLoops().size(), C.RectCircle);
    // The hole of the circle stays empty unless the style ignores islands.
    EXPECT_EQ(H->EvedLoops().size() == 1, C.Style == hsIgnore);
    TVxHatch* N =
        AddHatch({{Square(0, 0, 30, 30)}, {Square(5, 5, 25, 25)}, {Square(10, 10, 20, 20)}},
                 "SOLID", 1, C.Style);
    ASSERT_EQ(N->EvedLoops().size(), C.Nested);
    // The left edge tells which square came last: 10 is the innermost, 5 the middle one and 0 the
    // outermost, so a right count of wrong paths fails.
    EXPECT_NEAR(GetSegarcsBounds(N->EvedLoops().back()).X1,
                C.Nested == 3   ? 10
                : C.Nested == 2 ? 5
                                : 0,
                1e-12);
  }
}

// Island selection against every pair of paths tested in full, for layouts
// where bounds alone mislead: islands given before their outer loop, an
// island on its outer loop's left edge, a circle touching its square on
// four sides, a loop whose bounds hold another that lies outside it, and
// two outer loops side by side sharing an edge.
TEST_F(HatchTest, IslandsFoundAsByTestingEveryPair) {
  const std::vector<std::vector<TCurve2DArray>> Layouts = {
      {{Square(12, 12, 18, 18)}, {Square(10, 10, 20, 20)}, {Square(0, 0, 30, 30)}},
      {{Square(0, 10, 10, 20)}, {Square(0, 0, 30, 30)}, {Square(2, 12, 8, 18)}},
      {{Square(0, 0, 10, 10)}, {Circle({5, 5}, 5)}, {Circle({5, 5}, 2)}},
      {{Poly({{0, 0}, {30, 0}, {0, 30}, {0, 0}})}, {Square(20, 20, 28, 28)}, {Square(2, 2, 6, 6)}},
      {{Square(0, 0, 10, 10)},
       {Square(10, 0, 20, 10)},
       {Square(12, 2, 18, 8)},
       {Square(2, 2, 8, 8)}},
  };
  // hsNormal is left out because it drops no path and so has nothing to select.
  for (size_t L = 0; L < Layouts.size(); ++L)
    for (TVxHatchStyle Style : {hsOuter, hsIgnore}) {
      SCOPED_TRACE(testing::Message() << "layout " << L << " style " << int(Style));
      TVxHatch* H = AddHatch(Layouts[L], "SOLID", 1, Style);
      const TSegarc2DArrays& P = H->Loops();
      const size_t N = P.size();
      ASSERT_EQ(N, Layouts[L].size());
      // True when path A lies inside path B; relation 4 is read that way round throughout the
      // loops below.
      auto In = [&](size_t A, size_t B) {
        return A != B && GetSegarcsRelation(P[A], P[B], 1e-8) == 4;
      };
      // Every path starts as kept. Under hsIgnore a path inside another goes; under hsOuter a path
      // inside an island goes. In the first layout the 12 to 18 square lies in the 10 to 20
      // square, itself an island of the largest, so hsOuter keeps the last two and hsIgnore only
      // the last.
      std::vector<char> Keep(N, 1);
      for (size_t I = 0; I < N; ++I)
        for (size_t J = 0; J < N; ++J) {
          if (!In(I, J)) continue;
          if (Style == hsIgnore) Keep[I] = 0;
          for (size_t K = 0; K < N && Style == hsOuter; ++K)
            if (In(K, I)) Keep[K] = 0;
        }
      TSegarc2DArrays Want;
      // Keeping the order of the loops lets the two lists be compared index by index, as text, so
      // the coordinates must match to the digits written.
      for (size_t I = 0; I < N; ++I)
        if (Keep[I]) Want.push_back(P[I]);
      ASSERT_EQ(H->EvedLoops().size(), Want.size());
      for (size_t I = 0; I < Want.size(); ++I)
        EXPECT_EQ(Segarc2DArrayToStr(H->EvedLoops()[I]), Segarc2DArrayToStr(Want[I])) << I;
    }
}

// The selected paths are the loops themselves when the style keeps them
// all: they follow every regeneration and style change, they are written
// as before, and once the curves are gone an edit of the loops leaves them
// where they were.
TEST_F(HatchTest, SelectedPathsFollowTheLoops) {
  // The ";" after each path keeps two paths from reading the same as one path made of both.
  const auto Text = [](const TSegarc2DArrays& Paths) {
    std::string T;
    for (const TSegarc2DArray& P : Paths) T += Segarc2DArrayToStr(P) + ";";
    return T;
  };
  TVxHatch* H = AddHatch({{Square(0, 0, 20, 10)}, {Circle({10, 5}, 3)}}, "ANSI31");
  EXPECT_EQ(Text(H->EvedLoops()), Text(H->Loops()));
  // hsNormal comes again after hsIgnore and after hsOuter, so paths dropped by one style must
  // return under the next.
  for (TVxHatchStyle Style : {hsIgnore, hsNormal, hsOuter, hsNormal}) {
    SCOPED_TRACE(static_cast<int>(Style));
    H->SetStyle(Style);
    // Each pass moves the hatch further, so paths left over from an earlier pass would show an old
    // left edge.
    ASSERT_TRUE(H->Move(1, 2));
    EXPECT_EQ(H->EvedLoops().size(), Style == hsIgnore ? 1u : 2u);
    EXPECT_EQ(GetSegarcsBounds(H->EvedLoops().front()).X1, GetSegarcsBounds(H->Loops()[0]).X1);
    const std::unique_ptr<TVxHatch> Back = Reload(*H);
    EXPECT_EQ(Text(Back->EvedLoops()), Text(H->EvedLoops()));
    EXPECT_EQ(RecordBytes(*Back), RecordBytes(*H));
  }
  // The last pass ran with hsNormal, under which both lists read alike, so this one text serves to
  // compare each of them after the move.
  const std::string Before = Text(H->EvedLoops());
  H->ClearLoops();
  H->Move(5, 0);  // nothing to regenerate from
  EXPECT_EQ(Text(H->EvedLoops()), Before);
  EXPECT_NE(Text(H->Loops()), Before);
}

TEST_F(HatchTest, DrawnSolidLeavesIslandsEmpty) {
  TVxAxes Axes;
  SetTenPixelView(Axes, 200, 100);
  TVxBitmap Bitmap;
  Bitmap.SetSize(200, 100);
  Bitmap.Clear(Color32(clBlack));
  TVxHatch* H = AddHatch({{Square(1, 1, 19, 9)}, {Circle({10, 5}, 3)}}, "SOLID");
  H->Color()->SetTrueColor(clRed);
  ASSERT_TRUE(H->Draw(Bitmap.GetCanvas(), &Axes));
  // Takes a place in drawing units, finds its pixel through the axes and compares the three colour
  // bytes only.
  auto Red = [&](double X, double Y) {
    return (Bitmap.GetPixel(Axes.XToPixel(X), Axes.YToPixel(Y)) & 0xFFFFFF) ==
           (Color32(clRed) & 0xFFFFFF);
  };
  EXPECT_TRUE(Red(3, 3));
  EXPECT_TRUE(Red(17, 8));
  EXPECT_FALSE(Red(10, 5)) << "the island";
  // The square ends at X = 19, so this point is half a unit, or five pixels, beyond its edge.
  EXPECT_FALSE(Red(19.5, 5)) << "outside";
}

TEST_F(HatchTest, SeparateSegmentsFormOneClosedPath) {
  // The edges run through the same corners in the same order as the square, so the four curves
  // join into one path and the segments can be compared index by index.
  TVxHatch* A = AddHatch({{Seg({0, 0}, {10, 0}), Seg({10, 0}, {10, 10}), Seg({10, 10}, {0, 10}),
                           Seg({0, 10}, {0, 0})}},
                         "ANSI31");
  TVxHatch* B = AddHatch({{Square(0, 0, 10, 10)}}, "ANSI31");
  ASSERT_EQ(A->Loops().size(), 1u);
  EXPECT_EQ(A->Loops()[0].size(), 4u);
  ASSERT_EQ(A->Segments().size(), B->Segments().size());
  for (size_t I = 0; I < A->Segments().size(); ++I) {
    EXPECT_NEAR(A->Segments()[I].P1.X, B->Segments()[I].P1.X, 1e-9);
    EXPECT_NEAR(A->Segments()[I].P2.Y, B->Segments()[I].P2.Y, 1e-9);
  }
}

TEST_F(HatchTest, HatchScaleRescalesTheCopy) {
  TVxHatch* H = AddHatch({{Square(0, 0, 40, 40)}}, "DASH");
  ASSERT_NE(H->Pattern(), nullptr);
  const TVxPatternLine* L = H->Pattern()->PatternLines()->GetItem(0);
  ASSERT_NE(L, nullptr);
  // The number is copied out before any rescaling, and the line is fetched anew for each check, so
  // the test holds whether the pattern copy is altered in place or replaced.
  const double Dash = L->Dashes()[0];
  for (double Bad : {0.0, -2.0}) H->SetHatchScale(Bad);
  EXPECT_DOUBLE_EQ(H->HatchScale(), 1);
  EXPECT_DOUBLE_EQ(H->Pattern()->PatternLines()->GetItem(0)->Dashes()[0], Dash);
  H->SetHatchScale(2);
  EXPECT_DOUBLE_EQ(H->Pattern()->PatternLines()->GetItem(0)->Dashes()[0], 2 * Dash);
  // An unknown name changes nothing.
  H->SetPatternName("NO SUCH PATTERN");
  EXPECT_EQ(H->PatternName(), "DASH");
}

TEST_F(HatchTest, SpacingAndDashesScaleAlike) {
  // DASH: horizontal lines 3.175 apart, dashes and gaps of 3.175.
  TVxHatch* H = AddHatch({{Square(0, 0, 40, 40)}}, "DASH", 0.5);
  double Longest = 0, Pitch = 0;
  Measure(*H, Longest, Pitch);
  EXPECT_NEAR(Pitch, 3.175 * 0.5, 1e-9);
  EXPECT_NEAR(Longest, 3.175 * 0.5, 1e-9);
  // The hatch scale is multiplied by the factor: 0.5 times 2 gives 1, and then -0.5 gives 0.5, its
  // sign dropped. Pitch and dash length must follow each time.
  ASSERT_TRUE(H->Scale({0, 0}, 2));
  EXPECT_DOUBLE_EQ(H->HatchScale(), 1);
  Measure(*H, Longest, Pitch);
  EXPECT_NEAR(Pitch, 3.175, 1e-9);
  EXPECT_NEAR(Longest, 3.175, 1e-9);
  // A negative factor keeps a positive scale.
  ASSERT_TRUE(H->Scale({0, 0}, -0.5));
  EXPECT_DOUBLE_EQ(H->HatchScale(), 0.5);
  Measure(*H, Longest, Pitch);
  EXPECT_NEAR(Pitch, 3.175 * 0.5, 1e-9);
  EXPECT_NEAR(Longest, 3.175 * 0.5, 1e-9);
}

TEST_F(HatchTest, BinaryRecordKeepsThePattern) {
  TVxHatch* H = AddHatch({{Square(0, 0, 20, 20)}}, "ANSI31", 0.5);
  std::unique_ptr<TVxHatch> Back = Reload(*H);
  EXPECT_FALSE(Back->IsSolidFill());
  ASSERT_NE(Back->Pattern(), nullptr);
  EXPECT_EQ(Back->Segments().size(), H->Segments().size());
  // Equal counts before this line show only that the stored segments came back. Regenerating them
  // needs the pattern itself.
  Back->RebuildHatch();
  EXPECT_FALSE(Back->IsSolidFill()) << "a reopened hatch regenerates with its pattern";
  EXPECT_EQ(Back->Segments().size(), H->Segments().size());

  // A pattern the library does not know: the stored copy is kept.
  auto Own = std::make_unique<TVxHatchPattern>("MYLINES", "");
  Own->PatternLines()->AddLine({}, 90, 0, 0, 0, 2.5);
  // The hatch takes the pattern over, and Own is empty from here on. The rebuild then draws with
  // it, so the count below belongs to MYLINES.
  H->SetPattern(std::move(Own));
  H->RebuildHatch();
  const size_t Count = H->Segments().size();
  EXPECT_GT(Count, 5u);
  Back = Reload(*H);
  EXPECT_EQ(Back->PatternName(), "MYLINES");
  ASSERT_NE(Back->Pattern(), nullptr);
  Back->RebuildHatch();
  EXPECT_EQ(Back->Segments().size(), Count);
  EXPECT_NEAR(Back->Segments()[0].P1.X, H->Segments()[0].P1.X, 1e-12);
}

TEST_F(HatchTest, MissingOrNonPositiveScaleReadsAsOne) {
  TVxXmlNode Node;
  // The first load has no scale attribute at all, the second a negative one; both must end at 1.
  Node.SetAttribute("PatternName", "ANSI31");
  auto H = CreateEntity<TVxHatch>(&Doc, false);
  H->LoadFromXml(&Node);
  EXPECT_DOUBLE_EQ(H->HatchScale(), 1);
  Node.SetAttribute("HatchScale", "-3");
  H->LoadFromXml(&Node);
  EXPECT_DOUBLE_EQ(H->HatchScale(), 1);

  // The scale of an empty hatch stands 33 bytes before the end of its
  // record (angle, three counts, the segment count and the pattern flag
  // follow).
  auto Empty = CreateEntity<TVxHatch>(&Doc, false);
  std::vector<uint8_t> Bytes = RecordBytes(*Empty);
  // The 33 bytes are 8 for the scale itself, 8 for the angle, 12 for three counts, 4 for the
  // segment count and 1 for the flag. A field added to the end of the record shifts this offset.
  const size_t ScaleAt = Bytes.size() - 33;
  // NaN is a case of its own, since it compares false with everything and a plain test for "zero
  // or less" would let it pass.
  for (double Bad : {0.0, -1.0, std::nan("")}) {
    std::memcpy(&Bytes[ScaleAt], &Bad, 8);
    LoadBytes(*H, Bytes);
    EXPECT_DOUBLE_EQ(H->HatchScale(), 1) << Bad;
  }
}

TEST_F(HatchTest, BadBoundariesAreRefusedOrDropped) {
  auto H = CreateEntity<TVxHatch>(&Doc, false);
  EXPECT_FALSE(H->AddLoop({}));
  // The outline ends where it starts but runs out and back along one line, so being closed is not
  // enough to be accepted.
  EXPECT_FALSE(H->AddLoop({Poly({{0, 0}, {5, 0}, {10, 0}, {0, 0}})})) << "no area";
  EXPECT_FALSE(H->AddLoop({Seg({0, 0}, {10, 0}), Seg({10, 0}, {5, 0})})) << "no area, open";
  EXPECT_FALSE(H->AddLoopFromSegarcs({}));
  // A refused loop must leave nothing behind among the curves.
  EXPECT_TRUE(H->PolyCurves().empty());

  // A loop of no area from a file takes no part and hangs nothing.
  TVxXmlNode Node;
  Node.SetAttribute("PatternName", "ANSI31");
  TVxXmlNode* C = Node.AddChild();
  C->SetName("PolyCurves");
  // The count claims a billion loops where two follow. Reading has to end with the curves that are
  // there, or the load would run on for a very long time.
  C->SetAttribute("Count", "1000000000");
  C->SetAttribute("Curves0", Curve2DArrayToStr({Seg({0, 0}, {10, 0}), Seg({10, 0}, {5, 0})}));
  C->SetAttribute("Curves1", Curve2DArrayToStr({Square(0, 0, 10, 10)}));
  H->LoadFromXml(&Node);
  // The loop without area is still held among the curves; it is the rebuild that leaves it out of
  // the paths, so two curves entries give one path.
  EXPECT_EQ(H->PolyCurves().size(), 2u);
  EXPECT_TRUE(H->RebuildHatch());
  EXPECT_EQ(H->Loops().size(), 1u);

  // A loop count the bytes cannot hold, and a record cut short.
  auto Empty = CreateEntity<TVxHatch>(&Doc, false);
  std::vector<uint8_t> Bytes = RecordBytes(*Empty);
  std::vector<uint8_t> Huge = Bytes;
  const int32_t Count = 0x7FFFFFFF;
  // Seventeen bytes from the end stands the first of the three counts: 12 for the counts, 4 for
  // the segment count and 1 for the flag. It gets the largest Int32.
  std::memcpy(&Huge[Bytes.size() - 17], &Count, 4);
  EXPECT_THROW(LoadBytes(*H, Huge), EVxError);
  // Huge is a separate copy, so this record is damaged only by the loss of its last byte, the
  // pattern flag.
  Bytes.pop_back();
  EXPECT_THROW(LoadBytes(*H, Bytes), EVxError);
}

// A loop whose last end misses its first start, whatever the gap, is closed
// by a straight piece: it is kept, ends where it begins, and hatches like
// the closed loop it outlines, also when it comes open from a file.
TEST_F(HatchTest, OpenLoopsAreClosedByAStraightPiece) {
  // Puts each segment's lower end first and then sorts them all, so hatches that differ only in
  // direction or order compare equal: (10, 0) to (0, 10) becomes (0, 10) to (10, 0). The segments
  // are copies, and the hatch stays as it is.
  auto Sorted = [](const TVxHatch& H) {
    std::vector<std::array<double, 4>> Out;
    for (TSegment2D S : H.Segments()) {
      if (std::make_pair(S.P2.X, S.P2.Y) < std::make_pair(S.P1.X, S.P1.Y)) std::swap(S.P1, S.P2);
      Out.push_back({S.P1.X, S.P1.Y, S.P2.X, S.P2.Y});
    }
    std::sort(Out.begin(), Out.end());
    return Out;
  };
  // A failed ASSERT leaves only this lambda, and the test goes on with the next case. The check
  // for emptiness keeps two hatches without any segments from passing as alike.
  auto ExpectSameSegments = [&](const TVxHatch& Got, const TVxHatch& Want, const char* Case) {
    const auto G = Sorted(Got), W = Sorted(Want);
    ASSERT_EQ(G.size(), W.size()) << Case;
    ASSERT_FALSE(G.empty()) << Case;
    for (size_t I = 0; I < G.size(); ++I)
      for (int K = 0; K < 4; ++K) EXPECT_NEAR(G[I][K], W[I][K], 1e-9) << Case << " " << I;
  };
  const TVxHatch* Closed = AddHatch({{Square(0, 0, 10, 10)}}, "ANSI31");
  // The limit of 1e-12 asks for ends that truly meet, not for a gap small enough to be overlooked.
  auto EndsWhereItBegins = [](const TCurve2DArray& Loop) {
    TSegarc2DArray Path;
    for (const TCurve2D& C : Loop) CurveToSegarcs(C, Path);
    return !Path.empty() &&
           DistPointToPoint(Path.front().Segment.P1, Path.back().Segment.P2) < 1e-12;
  };

  // Separate edges gain one closing curve, so four become 5 and three become 4. The polyline is
  // closed within its own curve and stays 1.
  const struct {
    const char* Case;
    TCurve2DArray Loop;
    size_t Curves;  // once closed
  } Open[] = {
      {"edges open by 0.5",
       {Seg({0, 0}, {10, 0}), Seg({10, 0}, {10, 10}), Seg({10, 10}, {0, 10}),
        Seg({0, 10}, {0, 0.5})},
       5},
      {"edges open by a side",
       {Seg({0, 0}, {10, 0}), Seg({10, 0}, {10, 10}), Seg({10, 10}, {0, 10})},
       4},
      {"polyline", {Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}})}, 1},
  };
  for (const auto& T : Open) {
    TVxHatch* H = AddHatch({T.Loop}, "ANSI31");
    ASSERT_EQ(H->PolyCurves().size(), 1u) << T.Case;
    EXPECT_EQ(H->PolyCurves()[0].size(), T.Curves) << T.Case;
    EXPECT_TRUE(EndsWhereItBegins(H->PolyCurves()[0])) << T.Case;
    ExpectSameSegments(*H, *Closed, T.Case);
  }

  auto FromPath = CreateEntity<TVxHatch>(&Doc, false);
  TSegarc2DArray Path;
  // CurveToSegarcs adds to the path it is given, so three calls build one open path lacking its
  // left side.
  CurveToSegarcs(Open[1].Loop[0], Path);
  CurveToSegarcs(Open[1].Loop[1], Path);
  CurveToSegarcs(Open[1].Loop[2], Path);
  ASSERT_TRUE(FromPath->AddLoopFromSegarcs(Path));
  EXPECT_TRUE(EndsWhereItBegins(FromPath->PolyCurves()[0]));
  FromPath->SetPatternName("ANSI31");
  // This hatch is in no layout and was not made by AddHatch, so the test asks for the segments
  // itself.
  FromPath->RebuildHatch();
  ExpectSameSegments(*FromPath, *Closed, "from pieces");

  // Stored open by an older file: closed when regenerated.
  TVxXmlNode Node;
  TVxXmlNode* C = Node.AddChild();
  C->SetName("PolyCurves");
  C->SetAttribute("Count", "1");
  // The table is const, so its loop is still open here even though hatches were made from it
  // above.
  C->SetAttribute("Curves0", Curve2DArrayToStr(Open[0].Loop));
  auto Loaded = CreateEntity<TVxHatch>(&Doc, false);
  Loaded->LoadFromXml(&Node);
  // The node names no pattern, so one has to be set before the rebuild can give segments to
  // compare.
  Loaded->SetPatternName("ANSI31");
  ASSERT_TRUE(Loaded->RebuildHatch());
  EXPECT_EQ(Loaded->Loops().size(), 1u);
  ExpectSameSegments(*Loaded, *Closed, "loaded");
}

TEST_F(HatchTest, EditsKeepArcs) {
  TVxHatch* H = AddHatch({{Square(0, 0, 20, 10)}, {Circle({10, 5}, 3)}}, "ANSI31");
  // Looks at both forms of the circle, the pieces of the generated path and the curve they come
  // from, as an edit could turn either into straight pieces.
  auto HasArc = [&] {
    for (const TSegarc2D& S : H->Loops()[1])
      if (!S.IsArc) return false;
    return H->PolyCurves()[1][0].Kind == ckArc;
  };
  ASSERT_TRUE(HasArc());
  ASSERT_TRUE(H->Move(1, 2));
  EXPECT_TRUE(HasArc());
  ASSERT_TRUE(H->Rotate({0, 0}, 90));
  EXPECT_TRUE(HasArc());
  EXPECT_DOUBLE_EQ(H->HatchAngle(), 90);
  // The centre moved from (10, 5) to (11, 7), and a quarter turn about the origin takes it to (-7,
  // 11).
  EXPECT_NEAR(std::get<TArc2D>(H->PolyCurves()[1][0].Data).Center.X, -7, 1e-9);
  ASSERT_TRUE(H->Scale({0, 0}, 2));
  EXPECT_TRUE(HasArc());
  EXPECT_NEAR(std::get<TArc2D>(H->PolyCurves()[1][0].Data).Radius, 6, 1e-9);
  ASSERT_TRUE(H->Mirror({0, 0}, {0, 1}));
  EXPECT_TRUE(HasArc());
  // Scaling by 2 put the centre at (-14, 22), and the Y axis as mirror turns X into 14. A hatch
  // angle of 90 runs along that axis and so stays 90.
  EXPECT_NEAR(std::get<TArc2D>(H->PolyCurves()[1][0].Data).Center.X, 14, 1e-9);
  EXPECT_NEAR(H->HatchAngle(), 90, 1e-9);
}

TEST_F(HatchTest, ExplodeAndScaleXY) {
  TVxHatch* S = AddHatch({{Square(0, 0, 10, 10)}}, "SOLID");
  std::vector<std::unique_ptr<TVxEntity>> Out;
  // A solid hatch has no segments, so there is nothing to turn into lines.
  S->Explode(Out);
  EXPECT_TRUE(Out.empty());
  // The original stays in its layout, and the scaled result is handed over in Out. Factors 2 and 3
  // turn the 10 by 10 square into 20 by 30.
  S->ScaleXY({0, 0}, Out, 2, 3);
  ASSERT_EQ(Out.size(), 1u);
  auto* Scaled = dynamic_cast<TVxHatch*>(Out[0].get());
  ASSERT_NE(Scaled, nullptr) << "a solid hatch stays a solid hatch";
  EXPECT_TRUE(Scaled->IsSolidFill());
  EXPECT_NEAR(Scaled->Bounds().X2, 20, 1e-9);
  EXPECT_NEAR(Scaled->Bounds().Y2, 30, 1e-9);

  TVxHatch* P = AddHatch({{Square(0, 0, 10, 10)}}, "ANSI31");
  // Out still holds the scaled hatch. The count below is right only if Explode empties the list
  // first, and Scaled must not be used after this call.
  P->Explode(Out);
  ASSERT_EQ(Out.size(), P->Segments().size());
  auto* L = dynamic_cast<TVxLine*>(Out[0].get());
  ASSERT_NE(L, nullptr);
  EXPECT_NEAR(L->StartPoint().X, P->Segments()[0].P1.X, 1e-12);
  // With a pattern, unequal factors give lines and not a hatch, one for each segment. The earlier
  // lines are gone from Out, so L has to be fetched again.
  P->ScaleXY({0, 0}, Out, 2, 1);
  ASSERT_EQ(Out.size(), P->Segments().size());
  L = dynamic_cast<TVxLine*>(Out[0].get());
  EXPECT_NEAR(L->EndPoint().X, 2 * P->Segments()[0].P2.X, 1e-12);
}
