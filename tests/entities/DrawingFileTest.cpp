// Drawings with real lines through both drawing files: saved, opened and
// saved again, in either form, they give the same files byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "../core/DocFileTestUtil.h"
#include "VxBlocks.h"
#include "VxDocument.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxInsert.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxXml.h"

using namespace docfile_test;

namespace {

class DrawingFileLines : public TScratchDir {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    TScratchDir::SetUp();
  }

  static void AddLine(TVxDocument& Doc, TVxLayout* Layout, TPoint2D P1, TPoint2D P2) {
    auto L = CreateEntity<TVxLine>(&Doc, true);
    L->SetXData(TSegment2D{P1, P2});
    ASSERT_TRUE(static_cast<TVxEntities*>(Layout->GetEntities())->Add(std::move(L)));
  }

  // Saves Doc in the form of Name's extension.
  static bool Save(TVxDocument& Doc, const std::string& Name) {
    return Name.ends_with(".xml") ? Doc.SaveToXmlFile(Name) : Doc.SaveToFile(Name);
  }
  static bool Open(TVxDocument& Doc, const std::string& Name) {
    return Name.ends_with(".xml") ? Doc.LoadFromXmlFile(Name) : Doc.LoadFromFile(Name);
  }
};

TEST_F(DrawingFileLines, SavedOpenedAndSavedAgainInEitherFormGivesTheSameFiles) {
  TVxDocument Doc;
  TVxLayout* Model = Doc.Layouts()->Model();
  for (int I = 0; I < 12; ++I)
    AddLine(Doc, Model, TPoint2D{I * 10.0, 0}, TPoint2D{I * 10.0 + 5, 7.25 * I});
  AddLine(Doc, Doc.Layouts()->GetItem(1), TPoint2D{20, 20}, TPoint2D{120, 20});
  // Opening a drawing shows the model's extents: so does the drawing saved.
  ASSERT_TRUE(Model->ZoomExtents());
  const std::string Native = PathOf("a.velm"), Xml = PathOf("a.xml");
  ASSERT_TRUE(Doc.SaveToFile(Native));
  ASSERT_TRUE(Doc.SaveToXmlFile(Xml));

  for (const std::string& From : {Native, Xml}) {
    TVxDocument Copy;
    ASSERT_TRUE(Open(Copy, From)) << From;
    ASSERT_EQ(static_cast<TVxEntities*>(Copy.Layouts()->Model()->GetEntities())->Count(), 12);
    for (const std::string& To : {Native, Xml}) {
      const std::string Again = PathOf("again" + std::filesystem::path(To).extension().string());
      ASSERT_TRUE(Save(Copy, Again));
      EXPECT_EQ(ReadWholeFile(Again), ReadWholeFile(To)) << From << " -> " << To;
    }
  }
}

// A drawing file is first read into a throw-away document, and only once
// that read succeeds into the open drawing.  A record damaged deep in an
// entity list, also in the copies an insert holds, refuses the whole load
// and the open drawing keeps its content, undo history and seed; the good
// file, with lines and inserts (with copies and without a block), opens with
// the entities it was saved with.
TEST_F(DrawingFileLines, DamagedEntityDeepInAListRefusesTheLoad) {
  // Marked coordinates find the records in the file.
  const TSegment2D Deep{{111.25, 222.5}, {333.75, 444.125}};
  const TSegment2D Nested{{555.5, 666.75}, {777.25, 888.5}};
  TVxDocument Source;
  TVxLayout* Model = Source.Layouts()->Model();
  auto Block = std::make_unique<TVxBlock>();
  Block->SetName("Marked");
  TVxBlock* B = Block.get();
  ASSERT_TRUE(Source.Blocks()->Add(Block));
  for (const TSegment2D& S : {TSegment2D{{0, 0}, {10, 0}}, Nested}) {
    auto L = CreateEntity<TVxLine>(&Source, false);
    L->SetXData(S);
    ASSERT_TRUE(B->Entities()->Add(std::move(L)));
  }
  auto* List = static_cast<TVxEntities*>(Model->GetEntities());
  for (int I = 0; I < 40; ++I) {
    if (I == 10 || I == 25) {
      auto Ins = CreateEntity<TVxInsert>(&Source, true);
      Ins->SetBlock(I == 10 ? nullptr : B);
      ASSERT_TRUE(List->Add(std::move(Ins)));
    }
    AddLine(Source, Model, I == 30 ? Deep.P1 : TPoint2D{I * 1.0, 0},
            I == 30 ? Deep.P2 : TPoint2D{I * 1.0, 5});
  }
  const Bytes Good = NativeBytes(Source);
  auto ListBytes = [](const TVxDocument& Doc) {
    TMemoryStream S;
    Doc.Layouts()->Model()->GetEntities()->SaveToStream(S);
    return Bytes(S.Memory(), S.Memory() + S.Size());
  };
  // The end of the last line record whose end point is P.
  auto RecordEnd = [&Good](TPoint2D P) {
    uint8_t Y[8];
    std::memcpy(Y, &P.Y, 8);
    const auto It = std::find_end(Good.begin(), Good.end(), std::begin(Y), std::end(Y));
    EXPECT_NE(It, Good.end());
    return static_cast<size_t>(It - Good.begin()) + 8;
  };
  auto Patched = [&Good](size_t At, int32_t V) {
    Bytes Data = Good;
    for (int I = 0; I < 4; ++I)
      Data[At + I] = static_cast<uint8_t>(static_cast<uint32_t>(V) >> (8 * I));
    return Data;
  };
  // A line record ends with the entity's line weight, pen style and pen
  // flag (4 + 4 + 1), the figure's part (4 + 1 + 4 + 1 + 1) and two points.
  constexpr size_t WeightBeforeEnd = 9 + 11 + 32;
  const struct {
    const char* Name;
    Bytes Data;
  } Cases[] = {
      {"bad line weight deep in the model", Patched(RecordEnd(Deep.P2) - WeightBeforeEnd, 9999)},
      {"unknown kind after it", Patched(RecordEnd(Deep.P2), 9999)},
      {"bad line weight in an insert's copies",
       Patched(RecordEnd(Nested.P2) - WeightBeforeEnd, 9999)},
  };

  const std::string File = PathOf("drawing.velm");
  {
    TVxDocument Copy;
    WriteWholeFile(File, std::string(Good.begin(), Good.end()));
    ASSERT_TRUE(Copy.LoadFromFile(File));
    EXPECT_EQ(ListBytes(Copy), ListBytes(Source));
  }
  for (const auto& C : Cases) {
    TVxDocument Doc;
    AddLine(Doc, Doc.Layouts()->Model(), TPoint2D{1, 2}, TPoint2D{3, 4});
    const Bytes Before = NativeBytes(Doc);
    const int32_t Undo = Doc.UndoRedo()->GetUndoCount();
    const int32_t Seed = Doc.IDSeed();
    WriteWholeFile(File, std::string(C.Data.begin(), C.Data.end()));
    EXPECT_FALSE(Doc.LoadFromFile(File)) << C.Name;
    EXPECT_EQ(NativeBytes(Doc), Before) << C.Name;
    EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Undo) << C.Name;
    EXPECT_EQ(Doc.IDSeed(), Seed) << C.Name;
    EXPECT_EQ(Doc.State(), 0) << C.Name;
  }
}

// A large drawing's entity list is read from the XML file one element at a
// time, twice (the throw-away read, then the real one).  The drawing opens
// with every line; a damaged element far down the list refuses the load and
// leaves the open drawing as it was: the reader's error is raised for text
// that is not well-formed XML, a bad value makes the load answer False.
TEST_F(DrawingFileLines, LongXmlEntityListsReadInTurnAndRefuseDamageFarDown) {
  constexpr int32_t Count = 3000, Marked = 2600;
  TVxDocument Source;
  TVxLayout* Model = Source.Layouts()->Model();
  for (int32_t I = 0; I < Count; ++I) {
    const double Y = I == Marked ? 0.125 : I * 1.0;
    AddLine(Source, Model, TPoint2D{I * 1.0, Y}, TPoint2D{I + 0.5, 4321.5});
  }
  ASSERT_TRUE(Model->ZoomExtents());
  const std::string Good = PathOf("long.xml");
  ASSERT_TRUE(Source.SaveToXmlFile(Good));
  const std::string Text = ReadWholeFile(Good);
  ASSERT_GT(Text.size(), 1000000u);
  {
    TVxDocument Copy;
    ASSERT_TRUE(Copy.LoadFromXmlFile(Good));
    EXPECT_EQ(static_cast<TVxEntities*>(Copy.Layouts()->Model()->GetEntities())->Count(), Count);
    const std::string Again = PathOf("again.xml");
    ASSERT_TRUE(Copy.SaveToXmlFile(Again));
    EXPECT_EQ(ReadWholeFile(Again), Text);
  }
  const std::string Mark = "StartPoint=\"(" + std::to_string(Marked) + ",0.125)\"";
  const size_t At = Text.find(Mark);
  ASSERT_NE(At, std::string::npos);
  auto Damaged = [&](const std::string& Replacement) {
    std::string Data = Text;
    Data.replace(At, Mark.size(), Replacement);
    return Data;
  };
  const struct {
    const char* Name;
    std::string Data;
    bool NotXml;
  } Cases[] = {
      {"a name twice", Damaged(Mark + " " + Mark), true},
      {"a bad character reference", Damaged("StartPoint=\"&#xQ;\""), true},
      {"a point that is no number", Damaged("StartPoint=\"(1,x)\""), false},
  };
  for (const auto& C : Cases) {
    TVxDocument Doc;
    AddLine(Doc, Doc.Layouts()->Model(), TPoint2D{1, 2}, TPoint2D{3, 4});
    const Bytes Before = NativeBytes(Doc);
    const int32_t Undo = Doc.UndoRedo()->GetUndoCount();
    const std::string File = PathOf("damaged.xml");
    WriteWholeFile(File, C.Data);
    if (C.NotXml)
      EXPECT_THROW(Doc.LoadFromXmlFile(File), EVxXmlFormatError) << C.Name;
    else
      EXPECT_FALSE(Doc.LoadFromXmlFile(File)) << C.Name;
    EXPECT_EQ(NativeBytes(Doc), Before) << C.Name;
    EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Undo) << C.Name;
    EXPECT_EQ(Doc.State(), 0) << C.Name;
  }
}

}  // namespace
