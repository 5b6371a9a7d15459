// The SHX readers and the shape interpreter on hand-made font images.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/drawing/VxShx.h"
#include "VxTempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct FixShape {
  uint16_t Number;
  std::string Name;
  Bytes Def;
};

void Put16(std::string& S, uint32_t V) {
  S += static_cast<char>(V & 0xFF);
  S += static_cast<char>((V >> 8) & 0xFF);
}
void Put32(std::string& S, uint32_t V) {
  Put16(S, V & 0xFFFF);
  Put16(S, V >> 16);
}

// A shapes file: 24-byte signature, first and last number, count, index,
// then the description (name, above, below, modes, 0) and the definitions.
std::string ShapesFile(const Bytes& Desc, const std::vector<FixShape>& Shapes,
                       int LengthDelta = 0) {
  std::string S = "AutoCAD-86 shapes 1.0\r\n\x1A";
  Put16(S, 1);
  Put16(S, 255);
  Put16(S, static_cast<uint32_t>(Shapes.size() + 1));
  Put16(S, 0);
  Put16(S, static_cast<uint32_t>(Desc.size()));
  for (const FixShape& F : Shapes) {
    Put16(S, F.Number);
    Put16(S, static_cast<uint32_t>(F.Name.size() + 1 + F.Def.size() + LengthDelta));
  }
  S.append(Desc.begin(), Desc.end());
  for (const FixShape& F : Shapes) {
    S += F.Name;
    S += '\0';
    S.append(F.Def.begin(), F.Def.end());
  }
  return S;
}

Bytes Desc(int Above, int Below) {
  return {'t', 0, static_cast<uint8_t>(Above), static_cast<uint8_t>(Below), 0, 0};
}

// Runs one character the way the text layout does.
TVxShxParams RunChar(TVxShx& Font, uint16_t Code, double Scale = 1, bool ByRaw = false) {
  TVxShxParams P;
  P.Scale = Scale;
  P.Height = Scale * Font.GetHeight();
  P.ResetPen();
  P.StartPolyline();
  Font.DrawShape(Code, P, std::nullopt, ByRaw);
  P.FinishPolyline();
  return P;
}

std::unique_ptr<TVxShx> FontOf(const std::vector<FixShape>& Shapes, int Above = 10) {
  auto F = std::make_unique<TVxShx>();
  F->LoadShxData("fix.shx", ShapesFile(Desc(Above, 2), Shapes));
  return F;
}

void ExpectPt(const TPoint2D& P, double X, double Y, double Eps = 1e-9) {
  EXPECT_NEAR(P.X, X, Eps);
  EXPECT_NEAR(P.Y, Y, Eps);
}

}  // namespace

TEST(ShxReader, ShapesFileLayoutAndKinds) {
  const std::string Img = ShapesFile(Desc(21, 7), {{65, "A", {1, 0x14, 0}}, {66, "", {0}}});
  EXPECT_EQ(GetShxDataKind(Img), sfkShapes);
  EXPECT_EQ(GetShxDataKind("AutoCAD-86 shapes 1.1 x"), sfkShapes);
  EXPECT_EQ(GetShxDataKind(std::string("AutoCAD-86 unifont 1.0\r\n\x1A", 25)), sfkUnifont);
  EXPECT_EQ(GetShxDataKind("AutoCAD-86 bigfont 1.0"), sfkBigFont);
  EXPECT_EQ(GetShxDataKind(std::string("AutoCAD\0-86 shapes 1.0", 22)), sfkNone);
  auto F = ParseShxData(Img, sfkShapes);
  ASSERT_TRUE(F);
  EXPECT_EQ(F->Above, 21);
  EXPECT_EQ(F->Below, 7);
  ASSERT_EQ(F->Shapes.size(), 2u);
  EXPECT_EQ(F->Shapes[0].Code, 65);
  EXPECT_EQ(F->Shapes[0].RawCode, 65);
  EXPECT_EQ(F->Shapes[0].Name, "A");
  EXPECT_EQ(Bytes(F->Shapes[0].Data.begin(), F->Shapes[0].Data.end()), (Bytes{1, 0x14, 0}));
  EXPECT_TRUE(F->Shapes[1].Name.empty());
  // A description shorter than 4 bytes keeps the defaults.
  auto G = ParseShxData(ShapesFile({'x', 0, 5}, {{65, "", {0}}}), sfkShapes);
  ASSERT_TRUE(G);
  EXPECT_EQ(G->Above, 1);
  EXPECT_EQ(G->Below, 0);
}

TEST(ShxReader, DamagedFilesGiveNoFont) {
  const std::string Good = ShapesFile(Desc(10, 2), {{65, "LONGNAME", {1, 0x14, 0}}});
  // Each image is cut or contradicts itself; none may be read past its end.
  const std::vector<std::string> Bad = {
      Good.substr(0, 29),               // count cut
      Good.substr(0, Good.size() - 1),  // last definition cut
      ShapesFile(Desc(10, 2), {{65, "LONGNAME", {1, 0x14, 0}}},
                 -6),  // length shorter than the name
  };
  for (const std::string& B : Bad) EXPECT_FALSE(ParseShxData(B, sfkShapes));
  // An index count far beyond the data.
  std::string Huge = Good;
  Huge[28] = '\xFF';
  Huge[29] = '\xFF';
  EXPECT_FALSE(ParseShxData(Huge, sfkShapes));
  // A big font whose first offset lies far beyond the end.
  std::string Big = "AutoCAD-86 bigfont 1.0\r\n\x1A";
  Put16(Big, 1);
  Put16(Big, 0);
  Put16(Big, 0);
  Put16(Big, 0);
  Put16(Big, 4);
  Put32(Big, 0x7FFFFFFF);
  EXPECT_FALSE(ParseShxData(Big, sfkBigFont));
  // A failed parse leaves no main font.
  TVxShx F;
  F.LoadShxData("good.shx", Good);
  ASSERT_TRUE(F.Font());
  F.LoadShxData("bad.shx", Bad[1]);
  EXPECT_FALSE(F.Font());
  EXPECT_EQ(F.GetHeight(), 1.0);
}

TEST(ShxReader, UnifontCompletesTheLastDefinition) {
  std::string S = "AutoCAD-86 unifont 1.0\r\n\x1A";
  Put32(S, 3);
  Put16(S, 10);
  S += std::string("uni\0", 4);
  S += std::string("\x0C\x03\x00\x00\x00\x00", 6);
  Put16(S, 0x4E2D);
  Put16(S, 4);
  S += std::string("\0\x01\x14\0", 4);
  Put16(S, 0x41);
  Put16(S, 5);
  S += std::string("\0\x01\x10", 3);  // two bytes short
  auto F = ParseShxData(S, sfkUnifont);
  ASSERT_TRUE(F);
  EXPECT_EQ(F->Above, 12);
  EXPECT_EQ(F->Below, 3);
  ASSERT_EQ(F->Shapes.size(), 2u);
  EXPECT_EQ(F->Shapes[0].Code, 0x4E2D);
  EXPECT_EQ(Bytes(F->Shapes[1].Data.begin(), F->Shapes[1].Data.end()), (Bytes{1, 0x10, 0, 0}));
}

TEST(ShxInterpreter, VectorDirections) {
  struct Case {
    uint8_t Code;
    double X, Y;
  } Cases[] = {{0x10, 1, 0},  {0x11, 1, 0.5}, {0x12, 1, 1},  {0x13, 0.5, 1}, {0x14, 0, 1},
               {0x18, -1, 0}, {0x1C, 0, -1},  {0x1E, 1, -1}, {0x2F, 2, -1},  {0x36, -3, 3}};
  for (const Case& C : Cases) {
    auto F = FontOf({{65, "", {1, C.Code, 0}}});
    const TVxShxParams P = RunChar(*F, 65, 2);
    ASSERT_EQ(P.Polylines.size(), 1u) << int(C.Code);
    ASSERT_EQ(P.Polylines[0].size(), 2u);
    ExpectPt(P.Polylines[0][1], 2 * C.X, 2 * C.Y);
    EXPECT_NEAR(P.OriginX, 2 * C.X, 1e-9);
  }
}

TEST(ShxInterpreter, PenStackAndDisplacements) {
  // pen up, move (2,3), pen down, save, 9: (1,0) (0,1) (0,0), restore, 8: (-1,-1), end
  auto F = FontOf({{65, "", {2, 8, 2, 3, 1, 5, 9, 1, 0, 0, 1, 0, 0, 6, 8, 0xFF, 0xFF, 0}},
                   {66, "", {1, 6, 0x10, 0}}});
  const TVxShxParams P = RunChar(*F, 65);
  ASSERT_EQ(P.Polylines.size(), 1u);
  const TPoint2DArray& L = P.Polylines[0];
  // after the restore the next pen-down move starts from the last drawn point
  ASSERT_EQ(L.size(), 5u);
  ExpectPt(L[0], 2, 3);
  ExpectPt(L[1], 3, 3);
  ExpectPt(L[2], 3, 4);
  ExpectPt(L[3], 2, 3);
  ExpectPt(L[4], 1, 2);
  EXPECT_NEAR(P.OriginX, 1, 1e-12);
  EXPECT_NEAR(P.OriginY, 2, 1e-12);
  // code 6 with nothing saved goes back to the character's origin
  const TVxShxParams Q = RunChar(*F, 66);
  ASSERT_EQ(Q.Polylines.size(), 1u);
  ExpectPt(Q.Polylines[0].back(), 1, 0);
}

TEST(ShxInterpreter, SkipWithCode14) {
  // Every command after 14 is consumed without effect; the next one runs.
  const std::vector<Bytes> Skipped = {{0x14},
                                      {8, 5, 5},
                                      {9, 1, 1, 2, 2, 0, 0},
                                      {10, 3, 0x02},
                                      {11, 0, 0, 0, 3, 0x02},
                                      {12, 4, 0, 60},
                                      {13, 4, 0, 60, 2, 2, 0, 0, 0},
                                      {3, 2},
                                      {7, 66},
                                      {7, 0, 66},
                                      {2}};
  for (const Bytes& Cmd : Skipped) {
    Bytes Def = {1, 14};
    Def.insert(Def.end(), Cmd.begin(), Cmd.end());
    Def.insert(Def.end(), {0x10, 0});
    auto F = FontOf({{65, "", Def}, {66, "", {0x40, 0}}});
    const TVxShxParams P = RunChar(*F, 65);
    ASSERT_EQ(P.Polylines.size(), 1u) << int(Cmd[0]);
    ASSERT_EQ(P.Polylines[0].size(), 2u) << int(Cmd[0]);
    ExpectPt(P.Polylines[0][1], 1, 0);
    EXPECT_TRUE(P.Execute);
  }
}

TEST(ShxInterpreter, OctantArcs) {
  // count 0: a full circle of 16 segments, ending where it began
  auto F = FontOf({{65, "", {1, 10, 2, 0x00, 0}},
                   {66, "", {1, 10, 1, 0x02, 0}},    // quarter, counter-clockwise from 0
                   {67, "", {1, 10, 1, 0xA2, 0}}});  // quarter, clockwise from 90
  const TVxShxParams Full = RunChar(*F, 65);
  ASSERT_EQ(Full.Polylines.size(), 1u);
  ASSERT_EQ(Full.Polylines[0].size(), 17u);
  for (const TPoint2D& Q : Full.Polylines[0]) EXPECT_NEAR(std::hypot(Q.X + 2, Q.Y), 2, 1e-9);
  ExpectPt(Full.Polylines[0][8], -4, 0);
  EXPECT_NEAR(Full.OriginX, 0, 1e-12);

  const TVxShxParams Ccw = RunChar(*F, 66);
  ASSERT_EQ(Ccw.Polylines[0].size(), 17u);
  ExpectPt(Ccw.Polylines[0][0], 0, 0);
  ExpectPt(Ccw.Polylines[0][16], -1, 1);
  EXPECT_NEAR(Ccw.OriginX, -1, 1e-9);
  EXPECT_NEAR(Ccw.OriginY, 1, 1e-9);

  const TVxShxParams Cw = RunChar(*F, 67);
  ASSERT_EQ(Cw.Polylines[0].size(), 17u);
  ExpectPt(Cw.Polylines[0][0], 0, 0);  // drawn from its start
  ExpectPt(Cw.Polylines[0][16], 1, -1);
  for (const TPoint2D& Q : Cw.Polylines[0]) EXPECT_NEAR(std::hypot(Q.X, Q.Y + 1), 1, 1e-9);
}

TEST(ShxInterpreter, FractionalArc) {
  // start 0 + 128/256 of an octant (22.5 -> 23 degrees), end 2 octants, radius 256
  auto F = FontOf({{65, "", {1, 11, 128, 0, 1, 0, 0x02, 0}}});
  const TVxShxParams P = RunChar(*F, 65);
  ASSERT_EQ(P.Polylines[0].size(), 17u);
  const double A0 = 23 * M_PI / 180;
  const TPoint2D C = {-256 * std::cos(A0), -256 * std::sin(A0)};
  ExpectPt(P.Polylines[0][0], 0, 0, 1e-9);
  ExpectPt(P.Polylines[0][16], C.X, C.Y + 256, 1e-9);
}

TEST(ShxInterpreter, BulgeArcs) {
  struct Case {
    int8_t Bulge;
    double MidY;  // the arc's middle point lies at (1, MidY) for a chord (0,0)-(2,0)
    size_t Points;
  } Cases[] = {{127, -1, 17}, {-127, 1, 17}, {0, 0, 2}};
  for (const Case& C : Cases) {
    auto F = FontOf({{65, "", {1, 12, 2, 0, static_cast<uint8_t>(C.Bulge), 0}}});
    const TVxShxParams P = RunChar(*F, 65);
    ASSERT_EQ(P.Polylines[0].size(), C.Points) << int(C.Bulge);
    ExpectPt(P.Polylines[0].front(), 0, 0);
    ExpectPt(P.Polylines[0].back(), 2, 0);
    if (C.Points == 17) ExpectPt(P.Polylines[0][8], 1, C.MidY);
  }
  // -128 is a little more than a half circle, still through both chord ends
  auto F = FontOf({{65, "", {1, 12, 20, 0, 0x80, 0}}});
  const TVxShxParams P = RunChar(*F, 65);
  const TPoint2DArray& L = P.Polylines[0];
  ASSERT_EQ(L.size(), 17u);
  ExpectPt(L.front(), 0, 0);
  ExpectPt(L.back(), 20, 0, 1e-9);
  // the middle point lies above the chord's centre, a little beyond the radius
  EXPECT_NEAR(L[8].X, 10, 1e-9);
  EXPECT_GT(L[8].Y, 10);
  EXPECT_LT(L[8].Y, 10.5);
  // code 13: a half circle and a straight bulge-0 piece, then the terminating pair
  auto G = FontOf({{65, "", {1, 13, 2, 0, 127, 2, 0, 0, 0, 0, 0x10, 0}}});
  const TVxShxParams Q = RunChar(*G, 65);
  ASSERT_EQ(Q.Polylines[0].size(), 17u + 1u + 1u);
  ExpectPt(Q.Polylines[0].back(), 5, 0);
}

TEST(ShxInterpreter, SubshapesAndRecursion) {
  auto F = FontOf({{65, "", {1, 0x10, 7, 66, 0x10, 0}},
                   {66, "", {0x14, 0}},               // pen state of the caller
                   {67, "", {2, 7, 0, 66, 0x10, 0}},  // forced pen down, then up again
                   {68, "", {1, 0x10, 7, 69, 0}},     // 68 -> 69 -> 68 -> ...
                   {69, "", {0x10, 7, 68, 0}},
                   {70, "", {1, 0x10, 7, 70, 0x10, 0}}});  // calls itself
  const TVxShxParams P = RunChar(*F, 65);
  ASSERT_EQ(P.Polylines.size(), 1u);
  ExpectPt(P.Polylines[0].back(), 2, 1);
  EXPECT_NEAR(P.OriginX, 2, 1e-12);  // the subshape's advance is not added
  const TVxShxParams Q = RunChar(*F, 67);
  ASSERT_EQ(Q.Polylines.size(), 1u);
  ASSERT_EQ(Q.Polylines[0].size(), 2u);
  ExpectPt(Q.Polylines[0][1], 0, 1);
  const TVxShxParams M = RunChar(*F, 68);
  ASSERT_EQ(M.Polylines.size(), 1u);
  EXPECT_EQ(M.Polylines[0].size(), static_cast<size_t>(TVxShx::MaxSubshapeDepth + 2));
  const TVxShxParams S = RunChar(*F, 70);
  ExpectPt(S.Polylines[0].back(), 2, 0);
}

TEST(ShxInterpreter, BranchingRecursionStopsQuickly) {
  // Each shape runs the other twice: without a bound this is 2^depth runs.
  auto F = FontOf({{65, "", {1, 0x10, 7, 66, 7, 66, 0}}, {66, "", {0x14, 7, 65, 7, 65, 0}}});
  const auto T0 = std::chrono::steady_clock::now();
  const TVxShxParams P = RunChar(*F, 65);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count(), 5.0);
  EXPECT_FALSE(P.Polylines.empty());
}

TEST(ShxInterpreter, ScaleCodesAndDivisorZero) {
  auto F = FontOf({{65, "", {1, 4, 6, 3, 0, 3, 2, 0x10, 0}}});  // *6, /0 skipped, /2
  const TVxShxParams P = RunChar(*F, 65);
  ExpectPt(P.Polylines[0].back(), 3, 0);
}

TEST(ShxInterpreter, OperandsBoundedByTheDefinition) {
  // Commands whose operands or terminators run past the definition end the
  // shape; nothing beyond the definition is read (checked by the sanitizer).
  const std::vector<Bytes> Defs = {
      {1, 0x10, 8, 5},  {1, 0x10, 9, 1, 1, 2, 2},  {1, 0x10, 13, 2, 0, 60, 1},
      {1, 0x10, 10, 1}, {1, 0x10, 11, 0, 0, 0, 1}, {1, 0x10, 7, 0},
      {1, 0x10, 3},     {1, 0x10, 12, 1, 1}};
  for (const Bytes& D : Defs) {
    auto F = FontOf({{65, "", D}});  // the bytes exactly, no end byte added
    const auto& Got = F->Font()->Shapes[0].Data;
    ASSERT_EQ(Bytes(Got.begin(), Got.end()), D);
    const TVxShxParams P = RunChar(*F, 65);
    ASSERT_FALSE(P.Polylines.empty());
    ExpectPt(P.Polylines[0][1], 1, 0);
  }
}

TEST(ShxInterpreter, LookupFallbacksAndEmptyShapes) {
  auto F = FontOf({{63, "", {1, 0x20, 0}}, {66, "", {0}}});
  const TVxShxParams P = RunChar(*F, 90);  // missing: drawn as "?"
  ASSERT_EQ(P.Polylines.size(), 1u);
  EXPECT_NEAR(P.OriginX, 2, 1e-12);
  const TVxShxParams E = RunChar(*F, 66);  // the single end byte: nothing, no advance
  EXPECT_TRUE(E.Polylines.empty());
  EXPECT_EQ(E.OriginX, 0);
  auto G = FontOf({{65, "", {1, 0x20, 0}}});
  const TVxShxParams N = RunChar(*G, 90);  // no "?" either
  EXPECT_TRUE(N.Polylines.empty());
  EXPECT_EQ(N.OriginX, 0);
  ASSERT_EQ(N.Positions.size(), 1u);
  ExpectPt(N.Positions[0], 0, 0);
  // a blank stores no polyline although it advances
  auto B = FontOf({{32, "", {2, 8, 6, 0, 0}}});
  const TVxShxParams S = RunChar(*B, 32);
  EXPECT_TRUE(S.Polylines.empty());
  EXPECT_NEAR(S.OriginX, 6, 1e-12);
}

TEST(ShxInterpreter, FontHeightZeroCountsAsOne) {
  auto F = FontOf({{65, "", {1, 0x10, 0}}}, 0);
  ASSERT_TRUE(F->Font());
  EXPECT_EQ(F->GetHeight(), 1.0);
  double X = 0, Y = 0;
  TPoint2DArrays L;
  F->DrawChar(65, X, L, 1, 3, Y);
  ASSERT_EQ(L.size(), 1u);
  EXPECT_NEAR(X, 3, 1e-12);
}

TEST(ShxInterpreter, DrawCharPlacesAndStretches) {
  auto F = FontOf({{65, "", {1, 0x24, 0x20, 0}}, {32, "", {2, 0x30, 0}}}, 4);
  double X = 10, Y = 5;
  TPoint2DArrays L;
  F->DrawChar(65, X, L, 0.5, 8, Y);  // scale 2
  ASSERT_EQ(L.size(), 1u);
  ExpectPt(L[0][0], 10, 5);
  ExpectPt(L[0][1], 10, 9);
  ExpectPt(L[0][2], 12, 9);
  EXPECT_NEAR(X, 12, 1e-12);
  EXPECT_EQ(Y, 5);
  F->DrawChar(32, X, L, 1, 8, Y);  // a blank leaves X alone
  EXPECT_TRUE(L.empty());
  EXPECT_NEAR(X, 12, 1e-12);
}

TEST(ShxInterpreter, CachedStrokesMatchInterpretedOnes) {
  auto F = FontOf({{65, "", {1, 0x24, 10, 3, 0x02, 12, 4, 0, 90, 2, 8, 3, 0, 1, 0x1E, 0}}});
  for (double Scale : {1.0, 0.37, 250.0, 1e-9}) {
    TVxShxParams A;
    A.Scale = Scale;
    A.OriginX = 7;
    A.StartPolyline();
    F->DrawShape(65, A);  // cached path
    A.FinishPolyline();
    TVxShxParams B;
    B.Scale = Scale;
    B.OriginX = 7;
    B.StartPolyline();
    F->DrawShape(65, B, Scale);  // interpreted with the same scale
    B.FinishPolyline();
    ASSERT_EQ(A.Polylines.size(), B.Polylines.size()) << Scale;
    for (size_t I = 0; I < A.Polylines.size(); ++I) {
      ASSERT_EQ(A.Polylines[I].size(), B.Polylines[I].size()) << Scale;
      for (size_t K = 0; K < A.Polylines[I].size(); ++K)
        ExpectPt(A.Polylines[I][K], B.Polylines[I][K].X, B.Polylines[I][K].Y, 1e-9 * (1 + Scale));
    }
    EXPECT_NEAR(A.OriginX, B.OriginX, 1e-9 * (1 + Scale));
  }
}

namespace {

// A big font with the given description height and shapes (GBK numbers).
std::string BigFontFile(int Above, const std::vector<FixShape>& Shapes) {
  std::string S = "AutoCAD-86 bigfont 1.0\r\n\x1A";
  Put16(S, static_cast<uint32_t>(Shapes.size() + 1));
  Put16(S, 1);
  Put16(S, 1);
  Put16(S, 0x81);
  Put16(S, 0xFE);
  const Bytes DescDef = {static_cast<uint8_t>(Above), 0, 0, 10, 0};
  std::vector<FixShape> All = {{0, "big", DescDef}};
  All.insert(All.end(), Shapes.begin(), Shapes.end());
  uint32_t Off = static_cast<uint32_t>(S.size() + 8 * All.size());
  for (const FixShape& F : All) {
    const uint32_t L = static_cast<uint32_t>(F.Name.size() + 1 + F.Def.size());
    Put16(S, F.Number);
    Put16(S, L);
    Put32(S, Off);
    Off += L;
  }
  for (const FixShape& F : All) {
    S += F.Name;
    S += '\0';
    S.append(F.Def.begin(), F.Def.end());
  }
  return S;
}

}  // namespace

TEST(ShxBigFont, ReadMeasuredAndScaled) {
  // 中 (D6D0) spans y 0..10, 啊 (B0A1) y -2..6: measures 10 and 4.
  const std::string Img =
      BigFontFile(0, {{0xD6D0, " mid ", {1, 0xA4, 0x10, 0}}, {0xB0A1, "", {2, 0x2C, 1, 0x84, 0}}});
  auto F = FontOf({{65, "", {1, 0x14, 0}}}, 20);
  F->LoadBigFontData("big.shx", Img);
  ASSERT_TRUE(F->BigFont());
  ASSERT_EQ(F->BigFont()->Shapes.size(), 2u);
  EXPECT_EQ(F->BigFont()->Shapes[0].Code, 0x4E2D);
  EXPECT_EQ(F->BigFont()->Shapes[0].RawCode, 0xD6D0);
  EXPECT_EQ(F->BigFont()->Shapes[0].Name, "mid");
  EXPECT_EQ(F->BigFont()->Shapes[1].Code, 0x554A);
  ASSERT_EQ(F->BigFont()->Ranges.size(), 1u);
  EXPECT_EQ(F->BigFont()->Ranges[0].End, 0xFE);
  EXPECT_EQ(F->BigFont()->Above, 10);
  EXPECT_FALSE(F->Measuring());
  // Drawn at the main font's height: 10 big-font units become 20 main units.
  const TVxShxParams P = RunChar(*F, 0x4E2D);
  ASSERT_EQ(P.Polylines.size(), 1u);
  ExpectPt(P.Polylines[0][1], 0, 20);
  EXPECT_NEAR(P.OriginX, 2, 1e-12);
  // by raw code (the \M+ escape)
  const TVxShxParams R = RunChar(*F, 0xD6D0, 1, true);
  ASSERT_EQ(R.Polylines.size(), 1u);
  // A description height is taken as it is.
  TVxShx G;
  G.LoadBigFontData("big.shx", BigFontFile(5, {{0xD6D0, "", {1, 0xA4, 0}}}));
  EXPECT_EQ(G.BigFont()->Above, 5);
}

// Index entries of a big font may all point at the same bytes: the shapes
// share them, so that a font holds no more definition bytes than its file
// (a file of 300 KB once made 1.9 GB of copies).
TEST(ShxBigFont, SharedDefinitionsAreHeldOnce) {
  const struct {
    const char* Name;
    std::string Image;
  } Cases[] = {
      {"made here",
       [] {
         // Four shapes over one 60 000-byte definition.
         std::string S = BigFontFile(8, {{0xD6D0, "", Bytes(60000, 1)}});
         const size_t Entry = 25 + 2 + 2 + 2 + 4 + 8;  // the entry of D6D0
         std::string Index = S.substr(Entry, 8);
         for (uint16_t N : {0xB0A1, 0xB0A2, 0xB0A3}) {
           Index[0] = static_cast<char>(N & 0xFF);
           Index[1] = static_cast<char>(N >> 8);
           S.insert(Entry + 8, Index);
         }
         // The entries moved the definitions by 24 bytes; so do their
         // offsets, and the first entry's offset ends the index.
         for (size_t E = 25 + 10; E < 25 + 10 + 5 * 8; E += 8) {
           uint32_t Off = 0;
           for (int K = 0; K < 4; ++K) Off |= uint32_t(uint8_t(S[E + 4 + K])) << (8 * K);
           Off += 24;
           for (int K = 0; K < 4; ++K) S[E + 4 + K] = static_cast<char>((Off >> (8 * K)) & 0xFF);
         }
         S[25] = 5;  // the entry count
         return S;
       }()},
      {"found",
       [] {
         std::ifstream F(VX_TEST_DATA_DIR "/faults/bigfont-shared-shapes.shx", std::ios::binary);
         return std::string(std::istreambuf_iterator<char>(F), std::istreambuf_iterator<char>());
       }()},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_FALSE(C.Image.empty());
    ASSERT_EQ(GetShxDataKind(C.Image), sfkBigFont);
    auto Font = ParseShxData(C.Image, sfkBigFont);
    ASSERT_TRUE(Font);
    ASSERT_GE(Font->Shapes.size(), 2u);
    EXPECT_LE(Font->Bytes.size(), C.Image.size());
    // Every definition lies in the font's one copy of the file, and the
    // definitions add up to more than that copy: they share it.
    const uint8_t* Begin = Font->Bytes.data();
    const uint8_t* End = Begin + Font->Bytes.size();
    size_t Total = 0;
    for (const TVxShxStruct& Shape : Font->Shapes) {
      ASSERT_TRUE(Shape.Data.empty() ||
                  (Shape.Data.data() >= Begin && Shape.Data.data() + Shape.Data.size() <= End));
      Total += Shape.Data.size();
    }
    EXPECT_GT(Total, Font->Bytes.size());
  }
}

TEST(ShxBigFont, LoadingRules) {
  const TVxTempDir Scratch("vxshx");
  const auto& Dir = Scratch.Path();
  const auto Write = [&](const char* Name, const std::string& Img) {
    std::ofstream((Dir / Name).string(), std::ios::binary) << Img;
    return (Dir / Name).string();
  };
  const std::string Main = Write("main.shx", ShapesFile(Desc(10, 2), {{65, "", {1, 0x10, 0}}}));
  const std::string Big = Write("Big.SHX", BigFontFile(8, {{0xD6D0, "", {1, 0xA4, 0}}}));
  TVxShx F;
  F.LoadShxFile(Main);
  ASSERT_TRUE(F.Font());
  EXPECT_EQ(F.GetHeight(), 10.0);
  F.LoadBigFont((Dir / "big.shx").string());  // any letter case
  ASSERT_TRUE(F.BigFont());
  EXPECT_EQ(F.BigFileName(), Big);
  F.LoadBigFont(Main);  // a shapes file changes nothing
  EXPECT_TRUE(F.BigFont());
  EXPECT_EQ(F.BigFileName(), Big);
  F.LoadShxFile(Big);  // and a big font is no main font
  EXPECT_EQ(F.FileName(), Main);
  F.LoadShxFile((Dir / "none.shx").string());
  EXPECT_TRUE(F.Font());
  EXPECT_EQ(GetShxFileKind(Big), sfkBigFont);
  EXPECT_EQ(GetShxFileKind((Dir / "none.shx").string()), sfkNone);
  F.LoadBigFont("   ");
  EXPECT_FALSE(F.BigFont());
  EXPECT_TRUE(F.BigFileName().empty());
}

// A font file is parsed once, when first used: every font naming it shares
// the parsed form,
// a big font of height 0 is measured before it is shared, and a file that
// changed on disk is read again without disturbing the fonts holding the old
// form.
TEST(ShxBigFont, FontFilesAreParsedOnceAndShared) {
  const TVxTempDir Scratch("vxshx");
  const auto& Dir = Scratch.Path();
  const auto Write = [&](const char* Name, const std::string& Img) {
    std::ofstream((Dir / Name).string(), std::ios::binary | std::ios::trunc) << Img;
    return (Dir / Name).string();
  };
  const std::string Main = Write("main.shx", ShapesFile(Desc(10, 2), {{65, "", {1, 0x10, 0}}}));
  const std::string Big = Write("big.shx", BigFontFile(0, {{0xD6D0, "", {1, 0xA4, 0}}}));
  const int64_t Before = ShxFontFilesParsed();
  TVxShx A;
  A.LoadShxFile(Main);
  A.LoadBigFont(Big);
  EXPECT_EQ(ShxFontFilesParsed(), Before);  // parsed when first used
  ASSERT_TRUE(A.Font());
  ASSERT_TRUE(A.BigFont());
  EXPECT_EQ(ShxFontFilesParsed(), Before + 2);
  EXPECT_EQ(A.BigFont()->Above, 10);  // measured: the bar is 10 high

  TVxShx B;
  B.LoadShxFile((Dir / "MAIN.SHX").string());  // any letter case: the same file
  B.LoadBigFont(Big);
  B.LoadBigFont(Big);
  EXPECT_EQ(ShxFontFilesParsed(), Before + 2);
  EXPECT_EQ(B.Font(), A.Font());
  EXPECT_EQ(B.BigFont(), A.BigFont());
  EXPECT_EQ(B.BigFont()->Above, 10);

  // The file changes: a new load reads it again, A keeps what it holds.
  Write("main.shx", ShapesFile(Desc(20, 2), {{65, "", {1, 0x10, 0}}, {66, "", {1, 0x20, 0}}}));
  B.LoadShxFile(Main);
  EXPECT_EQ(B.GetHeight(), 20.0);
  EXPECT_EQ(ShxFontFilesParsed(), Before + 3);
  EXPECT_EQ(A.GetHeight(), 10.0);
  EXPECT_EQ(A.Font()->Shapes.size(), 1u);
}

TEST(ShxParams, PolylineOperations) {
  TVxShxParams P;
  P.Polylines = {{{1, 0}, {2, 0}}, {{0, 1}}};
  P.ScalePolylines({1, 0}, 0, 0, 2, 3);
  ExpectPt(P.Polylines[0][1], 3, 0);
  P.ScalePolylines({0, 0}, 0, 1, -1, 2);  // not positive: nothing
  ExpectPt(P.Polylines[1][0], 0, 1);
  P.MovePolylines(1, 1, 1, 1);
  ExpectPt(P.Polylines[1][0], 1, 2);
  P.MovePolylines(1, 2, 5, 5);  // outside the list: nothing
  ExpectPt(P.Polylines[1][0], 1, 2);
  P.RotatePolylines({0, 0}, 0, 1, 90);
  ExpectPt(P.Polylines[0][0], 0, 1);
  ExpectPt(P.Polylines[1][0], -2, 1);
}
