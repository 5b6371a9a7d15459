// What the inserts of a DXF file are charged against the read allowance is
// what their copies hold at the insert's scale: the dashes of a line type,
// the points drawn of a curve, the outlines of a wide polyline grow with
// the copy's size.  Each kind is read in a block inserted at scales 1, 50
// and 1000 (nested inserts multiplying their scales), small and large, and
// the charge is compared with the copies the insert really holds, weighed
// one by one; and the files that held many times their charge are cut at
// the allowance with the warning.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "VxBlocks.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxEntityList.h"
#include "VxError.h"
#include "VxInsert.h"

#include "../writer/DxfTestUtil.h"

namespace {

using dxf_test::ModelEntities;

std::string Num(double V) {
  char Text[64];
  std::snprintf(Text, sizeof Text, "%.6f", V);
  return Text;
}

// A pair of group lines.
std::string G(int Code, const std::string& Value) {
  return std::to_string(Code) + "\n" + Value + "\n";
}
std::string G(int Code, double Value) { return G(Code, Num(Value)); }

// A DXF file of the line type DASHED (0.5 drawn, 0.25 left out), the
// blocks given (name, contents) and the entities.
std::string DxfFile(const std::vector<std::pair<std::string, std::string>>& Blocks,
                    const std::string& Entities) {
  std::string T = G(0, "SECTION") + G(2, "TABLES") + G(0, "TABLE") + G(2, "LTYPE") + G(70, "1") +
                  G(0, "LTYPE") + G(2, "DASHED") + G(70, "0") + G(3, "dashed") + G(72, "65") +
                  G(73, "2") + G(40, 0.75) + G(49, 0.5) + G(74, "0") + G(49, -0.25) + G(74, "0") +
                  G(0, "ENDTAB") + G(0, "ENDSEC") + G(0, "SECTION") + G(2, "BLOCKS");
  for (const auto& [Name, Contents] : Blocks)
    T += G(0, "BLOCK") + G(8, "0") + G(2, Name) + G(70, "0") + G(10, 0.0) + G(20, 0.0) +
         G(3, Name) + Contents + G(0, "ENDBLK") + G(8, "0");
  return T + G(0, "ENDSEC") + G(0, "SECTION") + G(2, "ENTITIES") + Entities + G(0, "ENDSEC") +
         G(0, "EOF");
}

std::string Insert(const std::string& Block, double ScaleX, double ScaleY) {
  return G(0, "INSERT") + G(8, "0") + G(2, Block) + G(10, 0.0) + G(20, 0.0) + G(41, ScaleX) +
         G(42, ScaleY);
}

// One entity of each kind, R its size.
struct TKind {
  const char* Name;
  std::string (*Make)(double R);
};

const std::string Dashed = G(6, "DASHED");

const TKind Kinds[] = {
    {"dashed line",
     [](double R) {
       return G(0, "LINE") + G(8, "0") + Dashed + G(10, 0.0) + G(20, 0.0) + G(11, R) + G(21, 0.0);
     }},
    {"dashed circle",
     [](double R) {
       return G(0, "CIRCLE") + G(8, "0") + Dashed + G(10, 0.0) + G(20, 0.0) + G(40, R);
     }},
    {"dashed arc",
     [](double R) {
       return G(0, "ARC") + G(8, "0") + Dashed + G(10, 0.0) + G(20, 0.0) + G(40, R) + G(50, 10.0) +
              G(51, 130.0);
     }},
    {"ellipse",
     [](double R) {
       return G(0, "ELLIPSE") + G(8, "0") + G(10, 0.0) + G(20, 0.0) + G(11, R) + G(21, 0.0) +
              G(40, 0.5) + G(41, 0.0) + G(42, 2 * M_PI);
     }},
    {"dashed elliptical arc",
     [](double R) {
       return G(0, "ELLIPSE") + G(8, "0") + Dashed + G(10, 0.0) + G(20, 0.0) + G(11, R) +
              G(21, 0.0) + G(40, 0.3) + G(41, 0.5) + G(42, 4.0);
     }},
    {"dashed polyline with widths and a bulge",
     [](double R) {
       return G(0, "LWPOLYLINE") + G(8, "0") + Dashed + G(90, "3") + G(70, "0") + G(10, 0.0) +
              G(20, 0.0) + G(40, R / 20) + G(41, R / 10) + G(42, 0.6) + G(10, R) + G(20, 0.0) +
              G(10, R) + G(20, R);
     }},
    {"spline",
     [](double R) {
       std::string T = G(0, "SPLINE") + G(8, "0") + Dashed + G(70, "8") + G(71, "3") + G(74, "5");
       for (int I = 0; I < 5; ++I) T += G(11, R * I) + G(21, R * (I % 2));
       return T;
     }},
    {"hatch",
     [](double R) {
       return G(0, "HATCH") + G(8, "0") + G(10, 0.0) + G(20, 0.0) + G(30, 0.0) + G(2, "ANSI31") +
              G(70, "0") + G(71, "0") + G(91, "1") + G(92, "2") + G(72, "0") + G(73, "1") +
              G(93, "4") + G(10, 0.0) + G(20, 0.0) + G(10, R) + G(20, 0.0) + G(10, R) + G(20, R) +
              G(10, 0.0) + G(20, R) + G(97, "0") + G(75, "0") + G(76, "1") + G(52, 0.0) +
              G(41, 1.0) + G(77, "0") + G(78, "1") + G(53, 45.0) + G(43, 0.0) + G(44, 0.0) +
              G(45, -0.088388) + G(46, 0.088388) + G(79, "0") + G(98, "0");
     }},
    {"text",
     [](double R) {
       return G(0, "TEXT") + G(8, "0") + G(10, 0.0) + G(20, 0.0) + G(40, R / 10) +
              G(1, "A text of some length");
     }},
    {"mtext",
     [](double R) {
       return G(0, "MTEXT") + G(8, "0") + G(10, 0.0) + G(20, 0.0) + G(40, R / 10) + G(41, R) +
              G(1, "An MTEXT\\Pof two lines");
     }},
    {"leader",
     [](double R) {
       return G(0, "LEADER") + G(8, "0") + Dashed + G(71, "1") + G(72, "0") + G(76, "3") +
              G(10, 0.0) + G(20, 0.0) + G(10, R) + G(20, R) + G(10, 2 * R) + G(20, R);
     }},
    {"solid",
     [](double R) {
       return G(0, "SOLID") + G(8, "0") + Dashed + G(10, 0.0) + G(20, 0.0) + G(11, R) + G(21, 0.0) +
              G(12, 0.0) + G(22, R) + G(13, R) + G(23, R);
     }},
};

class DxfCopyWeight : public dxf_test::TDxfScratch {
 protected:
  // Reads Text with an allowance that holds it whole.
  bool Read(TVxDocument& Doc, const std::string& Text) {
    const std::string Path = PathOf("copy.dxf");
    std::ofstream(Path, std::ios::binary) << Text;
    TVxDxfReader Reader(&Doc);
    Reader.SetAllowance(int64_t{1} << 40);
    Reader.SetAllowanceCeiling(int64_t{1} << 40);
    const bool Ok = Reader.LoadFromFile(Path);
    EXPECT_TRUE(Ok) << Reader.ErrorText();
    EXPECT_EQ(Reader.InsertsLeftOut(), 0);
    return Ok;
  }
};

// What the copies of an insert hold, each weighed as the reader weighs a
// piece.
int64_t Held(const TVxInsert& Insert) {
  int64_t N = 0;
  for (const TVxEntity* Copy : Insert.Entities()->Items()) N += DxfPieceWeight(Copy);
  return N;
}

// The charge of an insert of every kind, directly and through a nested
// insert (its scale 7 multiplied by the outer one), at even and uneven
// scales, is no less than what its copies hold and not much more.
TEST_F(DxfCopyWeight, AnInsertIsChargedWhatItsCopiesHoldAtItsScale) {
  struct TScales {
    double X, Y;
  };
  const TScales Scales[] = {{1, 1}, {50, 50}, {1000, 1000}, {50, 80}};
  for (const TKind& K : Kinds)
    for (const double Size : {1.0, 100.0})
      for (const bool Nested : {false, true})
        for (const TScales& S : Scales) {
          SCOPED_TRACE(std::string(K.Name) + ", size " + Num(Size) + (Nested ? ", nested" : "") +
                       ", scales " + Num(S.X) + " " + Num(S.Y));
          // The nested insert scales by 7 inside the outer one.
          const double InnerX = Nested ? S.X / 7 : S.X, InnerY = Nested ? S.Y / 7 : S.Y;
          std::vector<std::pair<std::string, std::string>> Blocks{{"P", K.Make(Size)}};
          if (Nested) Blocks.emplace_back("Q", Insert("P", 7, 7));
          TVxDocument Doc;
          if (!Read(Doc, DxfFile(Blocks, Insert(Nested ? "Q" : "P", InnerX, InnerY)))) continue;
          const TVxEntities* Model = ModelEntities(Doc);
          ASSERT_EQ(Model->Count(), 1);
          auto* I = dynamic_cast<TVxInsert*>(Model->GetItem(0));
          ASSERT_NE(I, nullptr);
          // The copies made again in the view the charge is worked out
          // in: the points drawn of a curve follow the view's scale.
          I->Update();
          EXPECT_GT(I->Entities()->Count(), 0);
          TVxBlockPieces Pieces(&DxfPieceWeight);
          const int64_t Charge = Pieces.WeightOf(I->Block(), InnerX, InnerY);
          const int64_t Holds = Held(*I);
          EXPECT_GE(Charge, Holds);
          // Uneven scales outside a nested insert are charged at the
          // larger one both ways.
          const double Stretch = Nested ? S.Y / S.X : 1;
          EXPECT_LE(Charge, static_cast<int64_t>(Stretch * (Holds + Holds / 4)) + 256);
        }
}

// Blocks B0 .. B(Levels - 1), each inserting the next twice at two scales
// of its own (1.01 + 0.001 i and 0.99 - 0.0007 i: every path through them
// a product of its own), the last a dashed line; the model inserts B0.
std::string DistinctScalesChain(int Levels) {
  std::vector<std::pair<std::string, std::string>> Blocks;
  for (int I = 0; I < Levels; ++I) {
    const std::string Next = "B" + std::to_string(I + 1);
    Blocks.emplace_back("B" + std::to_string(I),
                        I + 1 < Levels ? Insert(Next, 1.01 + 0.001 * I, 1.01 + 0.001 * I) +
                                             Insert(Next, 0.99 - 0.0007 * I, 0.99 - 0.0007 * I)
                                       : Kinds[0].Make(1));
  }
  return DxfFile(Blocks, Insert("B0", 1, 1));
}

// Blocks that insert each other at distinct scales keep a few counts per
// block (one spacing of rungs at most), not one for each path through
// them, and their charge still holds what the copies hold.
TEST_F(DxfCopyWeight, BlocksInsertedAtDistinctScalesKeepFewCounts) {
  constexpr int Levels = 15;
  TVxDocument Doc;
  ASSERT_TRUE(Read(Doc, DistinctScalesChain(Levels)));
  const TVxEntities* Model = ModelEntities(Doc);
  ASSERT_EQ(Model->Count(), 1);
  auto* I = dynamic_cast<TVxInsert*>(Model->GetItem(0));
  ASSERT_NE(I, nullptr);
  I->Update();
  EXPECT_EQ(I->Entities()->Count(), 1 << (Levels - 1));
  TVxBlockPieces Pieces(&DxfPieceWeight);
  const int64_t Charge = Pieces.WeightOf(I->Block());
  EXPECT_LE(Pieces.CountsKept(), static_cast<size_t>(Levels * VxScaleRungsPerSpacing));
  const int64_t Holds = Held(*I);
  EXPECT_GE(Charge, Holds);
  EXPECT_LE(Charge, Holds + Holds / 4);
}

// The fault files whose copies held many times what they were charged (a
// block of dashed lines inserted at scale 90, grids of a dashed line at
// scale 500, of an ellipse of semi-axis 100 and of one at scale 1000), and
// a chain of blocks that each insert the next at two scales of their own,
// are cut with the warning at a small ceiling (the third of the memory the
// process may take), and what their copies hold stays within it.
TEST_F(DxfCopyWeight, FilesOfCopiesThatGrowWithTheirScaleAreCutWithinTheAllowance) {
  constexpr int64_t Ceiling = 256 << 10;
  for (const char* File :
       {"allowance-dash-scaled-small.dxf", "allowance-dash-insert-scale-500.dxf",
        "allowance-ellipse-axis-100.dxf", "allowance-ellipse-insert-scale-1000.dxf",
        "allowance-chain-distinct-scales.dxf"}) {
    SCOPED_TRACE(File);
    TVxDocument Doc;
    TVxDxfReader Reader(&Doc);
    Reader.SetAllowanceCeiling(Ceiling);
    ASSERT_TRUE(Reader.LoadFromFile(std::string(VX_TEST_DATA_DIR "/faults/") + File))
        << Reader.ErrorText();
    EXPECT_GT(Reader.InsertsLeftOut(), 0);
    EXPECT_NE(Reader.WarningText().find("块插入生成的图元所占内存超过 256 KB 的上限"),
              std::string::npos)
        << Reader.WarningText();
    // Every insert of the drawing, its copies and the cells of its grids.
    int64_t Holds = 0;
    const auto Add = [&](const TVxEntities* List) {
      for (const TVxEntity* E : List->Items())
        if (const auto* I = dynamic_cast<const TVxInsert*>(E)) Holds += Held(*I);
    };
    for (int32_t B = 0; B < Doc.Blocks()->GetCount(); ++B)
      Add(Doc.Blocks()->GetItem(B)->Entities());
    Add(ModelEntities(Doc));
    EXPECT_LE(Holds, Ceiling);
  }
}

// A budget that counts the memory of the copies says so when an insert
// takes the drawing past it; one that counts pieces speaks of pieces.
TEST_F(DxfCopyWeight, TheErrorPastTheAllowanceSpeaksOfWhatItCounts) {
  TVxDocument Doc;
  ASSERT_TRUE(Read(Doc, DxfFile({{"P", Kinds[0].Make(1)}}, "")));
  const TVxBlock* Block = Doc.Blocks()->FindByName("P");
  ASSERT_NE(Block, nullptr);
  for (const bool Weighs : {true, false}) {
    SCOPED_TRACE(Weighs);
    TVxPieceBudget Budget(Weighs ? 4096 : 3);
    if (Weighs) Budget.SetWeigher(&DxfPieceWeight);
    std::string Said;
    try {
      for (int I = 0; I < 100; ++I) Budget.ChargeInsert(Block, 50, 50);
    } catch (const EVxError& E) {
      Said = E.what();
    }
    EXPECT_EQ(Said, Weighs ? "图形中的块生成的图元所占内存过多：超过 4 KB"
                           : "图形中的块生成的图元过多：超过 3 个");
  }
}

}  // namespace
