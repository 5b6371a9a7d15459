/*
 * Checks the native drawing format, first as bytes in memory and then through files in a scratch
 * folder. Most checks rest on one idea: NativeBytes turns a document into its saved form, so two
 * documents, or one document before and after a call, are compared byte by byte. Damaged inputs
 * are made by patching or cutting a good image at offsets counted from LayerRecordAt, so a change
 * to the head of the format has to be followed in that constant. The last test covers the DXF
 * calls, which go through a shared hook that it must reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "VxBlocks.h"
#include "DocFileTestUtil.h"
#include "VxError.h"

using namespace docfile_test;

namespace {

// Appends four bytes, lowest first: 512 becomes 00 02 00 00. The cast to unsigned gives a negative
// value its two's complement bytes, so -1 becomes FF FF FF FF.
void Put32(Bytes& B, int32_t V) {
  const auto U = static_cast<uint32_t>(V);
  for (int I = 0; I < 4; ++I) B.push_back(static_cast<uint8_t>(U >> (8 * I)));
}

// Reverses Put32. The index is not checked, so At + 3 must lie inside B. Each byte is widened to
// uint32_t before the shift, because a byte of 0x80 or more shifted by 24 does not fit a signed
// int.
int32_t Get32(const Bytes& B, size_t At) {
  uint32_t U = 0;
  for (int I = 0; I < 4; ++I) U |= static_cast<uint32_t>(B[At + I]) << (8 * I);
  return static_cast<int32_t>(U);
}

// Offset of the layer table's record: object record 5, mark 4 + 10, Ver 4,
// IDSeed 4.
constexpr size_t LayerRecordAt = 5 + 14 + 4 + 4;

TEST(DocFileNative, EmptyDrawingBytesUpToTheLayerRecord) {
  TVxDocument Doc;
  const Bytes B = NativeBytes(Doc);
  // The pieces add up to LayerRecordAt: 4 + 1 for the object record, 4 + 10 for the mark with its
  // length, then 4 and 4, which makes 27 bytes.
  Bytes Expected;
  Put32(Expected, 0);     // document ID
  Expected.push_back(1);  // registered
  Put32(Expected, 10);
  for (char C : std::string("KVELL.FILE")) Expected.push_back(static_cast<uint8_t>(C));
  Put32(Expected, 0);    // Ver
  Put32(Expected, 512);  // IDSeed
  // Stops a short image here, before the slice and the index below would run past its end.
  ASSERT_GT(B.size(), LayerRecordAt + 5);
  EXPECT_EQ(Bytes(B.begin(), B.begin() + LayerRecordAt), Expected);
  // The layer table's record opens with its own object record.
  EXPECT_EQ(Get32(B, LayerRecordAt), Doc.Layers()->ID());
  EXPECT_EQ(B[LayerRecordAt + 4], 1);
}

TEST(DocFileNative, RoundTripSavesTheSameBytes) {
  TVxDocument Doc;
  FillDrawing(Doc);
  const Bytes First = NativeBytes(Doc);

  TVxDocument Copy;
  TMemoryStream S;
  S.WriteBuffer(First.data(), static_cast<int64_t>(First.size()));
  // Writing leaves the position at the end of the stream, so it goes back to 0 before the load.
  S.SetPosition(0);
  Copy.LoadFromStream(S);
  // The load must use up the stream exactly; bytes left over would mean that reader and writer
  // disagree about a record.
  EXPECT_EQ(S.Position(), S.Size());
  EXPECT_EQ(NativeBytes(Copy), First);
  EXPECT_EQ(Copy.ID(), 0);
  EXPECT_EQ(Copy.IDSeed(), Doc.IDSeed());
  EXPECT_EQ(Copy.State(), 0);
  EXPECT_EQ(Copy.Layers()->Active()->Name(), "墙体");
  EXPECT_EQ(Copy.Layouts()->Count(), Doc.Layouts()->Count());
  EXPECT_EQ(Copy.Layouts()->GetActiveIndex(), 1);
  const TVxPlotConfig& C = Copy.Layouts()->GetItem(Copy.Layouts()->Count() - 1)->PlotConfig();
  EXPECT_EQ(C.PrinterName, "Plotter");
  EXPECT_EQ(C.CopiesNumber, 2);
  EXPECT_EQ(C.PlotWindow.X2, 90.5);
  const TVxViewPort* VP = Copy.Layouts()->GetItem(1)->GetViewPort();
  ASSERT_NE(VP, nullptr);
  EXPECT_EQ(VP->CenterX(), 100);
  EXPECT_EQ(VP->Height(), 60);
}

TEST(DocFileNative, ProgressOfSaveAndLoad) {
  TVxDocument Doc;
  // Without blocks: the block table reports its own steps (BlocksTest).
  Doc.Blocks()->Clear();
  TProgressLog Save;
  Save.Attach(Doc);
  const Bytes B = NativeBytes(Doc);
  // Saving and loading report the same values, and -1 comes after the 100 as the closing report.
  const std::vector<int32_t> Steps{15, 30, 100, -1};
  EXPECT_EQ(Save.Values(), Steps);
  for (const auto& R : Save.Reports) EXPECT_EQ(R.second, 100);

  TVxDocument Other;
  TProgressLog Load;
  Load.Attach(Other);
  TMemoryStream S;
  S.WriteBuffer(B.data(), static_cast<int64_t>(B.size()));
  S.SetPosition(0);
  Other.LoadFromStream(S);
  EXPECT_EQ(Load.Values(), Steps);
  for (const auto& R : Load.Reports) EXPECT_EQ(R.second, 100);
}

// What a refused load must leave alone: the content, the undo history and
// the seed.
struct TSnapshot {
  Bytes Content;
  int32_t UndoCount;
  int32_t Seed;
  explicit TSnapshot(const TVxDocument& Doc)
      : Content(NativeBytes(Doc)), UndoCount(Doc.UndoRedo()->GetUndoCount()), Seed(Doc.IDSeed()) {}
  // Content, undo count and seed are compared with the values taken earlier, while the state must
  // simply be 0, with no load still marked as running. Case names the damaged input in a failure
  // message.
  void ExpectSame(const TVxDocument& Doc, const std::string& Case) const {
    EXPECT_EQ(NativeBytes(Doc), Content) << Case;
    EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), UndoCount) << Case;
    EXPECT_EQ(Doc.IDSeed(), Seed) << Case;
    EXPECT_EQ(Doc.State(), 0) << Case;
  }
};

class DocFileNativeFiles : public TScratchDir {};

TEST_F(DocFileNativeFiles, RefusedFilesLeaveTheDrawingAsItWas) {
  TVxDocument Source;
  FillDrawing(Source);
  const Bytes Good = NativeBytes(Source);
  // The layer table's item count follows its object record.
  const size_t LayerCountAt = LayerRecordAt + 5;
  // Confirms the offset against a known count before it is patched. If the format moves, the test
  // stops here instead of damaging some other field.
  ASSERT_EQ(Get32(Good, LayerCountAt), Source.Layers()->Count());

  // Works on a copy, so Good stays intact for the other cases; at() throws if an offset lies
  // outside the image.
  auto Patched = [&](size_t At, int32_t V) {
    Bytes B = Good;
    for (int I = 0; I < 4; ++I)
      B.at(At + I) = static_cast<uint8_t>(static_cast<uint32_t>(V) >> (8 * I));
    return B;
  };
  // The options record (identifier, register flag) stands just before the
  // layouts' record.
  TMemoryStream LayoutsRecord;
  Source.Layouts()->SaveToStream(LayoutsRecord);
  // Counted from the end: the layouts' record is the last one, and the options record before it
  // takes 5 bytes, 4 for the identifier and 1 for the flag.
  const size_t OptionsAt = Good.size() - static_cast<size_t>(LayoutsRecord.Size()) - 5;
  ASSERT_EQ(Get32(Good, OptionsAt), Source.Options()->ID());
  ASSERT_EQ(Good.at(OptionsAt + 4), 1);
  Bytes OptionsUnregistered(Good.begin(), Good.end() - 7);
  // The options record is still whole here and precedes the cut, so its cleared flag can be read
  // before the load fails. The flag must not reach the drawing.
  OptionsUnregistered.at(OptionsAt + 4) = 0;
  Bytes OtherMark = Good;
  const std::string Mark = "OTHER.FILE";
  // Position 9 is the first character of the mark, after the 5-byte object record and the 4-byte
  // length. The new mark also has 10 characters, so the length stays right and only the text
  // differs.
  std::copy(Mark.begin(), Mark.end(), OtherMark.begin() + 9);
  struct TCase {
    const char* Name;
    Bytes Data;
  } Cases[] = {
      {"another mark", OtherMark},
      {"cut inside the layouts", Bytes(Good.begin(), Good.end() - 7)},
      {"options unregistered, cut inside the layouts", OptionsUnregistered},
      {"cut after the mark", Bytes(Good.begin(), Good.begin() + 19)},
      {"negative IDSeed", Patched(5 + 14 + 4, -1)},
      {"layer count beyond the bytes", Patched(LayerCountAt, 0x7FFFFFF0)},
      {"negative layer count", Patched(LayerCountAt, -3)},
  };
  for (const auto& C : Cases) {
    TVxDocument Doc;
    FillDrawing(Doc);
    // Doc and Source are filled alike; the other active layer makes them differ, so a layer table
    // taken over from a refused file would show in the bytes.
    ASSERT_TRUE(Doc.Layers()->SetActiveIndex(0));  // one more undo step
    const TSnapshot Before(Doc);
    TProgressLog Log;
    Log.Attach(Doc);
    const std::string File = PathOf("bad.velm");
    WriteWholeFile(File, std::string(C.Data.begin(), C.Data.end()));
    EXPECT_FALSE(Doc.LoadFromFile(File)) << C.Name;
    Before.ExpectSame(Doc, C.Name);
    ASSERT_FALSE(Log.Values().empty()) << C.Name;
    EXPECT_EQ(Log.Values().back(), -1) << C.Name;
  }
}

TEST_F(DocFileNativeFiles, MissingFileAnswersFalse) {
  TVxDocument Doc;
  EXPECT_FALSE(Doc.LoadFromFile(PathOf("none.velm")));
}

TEST_F(DocFileNativeFiles, LoadClearsUndoAndRegistersTheTablesAgain) {
  TVxDocument Source;
  FillDrawing(Source);
  const std::string File = PathOf("a.velm");
  ASSERT_TRUE(Source.SaveToFile(File));

  TVxDocument Doc;
  // Puts a step into the history, so that the count of 0 after the load means something.
  ASSERT_TRUE(Doc.Layers()->SetActiveIndex(1));
  ASSERT_GT(Doc.UndoRedo()->GetUndoCount(), 0);
  ASSERT_TRUE(Doc.LoadFromFile(File));
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), 0);
  EXPECT_EQ(Doc.FindObject(0), &Doc);
  EXPECT_TRUE(Doc.IsObjectHeld(Doc.Layers()));
  EXPECT_TRUE(Doc.IsObjectHeld(Doc.Layouts()));
  EXPECT_TRUE(Doc.IsObjectHeld(Doc.Options()));
  // A change of the active layer is a change of the table: recorded.
  ASSERT_TRUE(Doc.Layers()->SetActiveIndex(0));
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), 1);
  ASSERT_TRUE(Doc.Undo());
  EXPECT_EQ(Doc.Layers()->Active()->Name(), "墙体");
  // New objects get identifiers above every loaded one.
  for (int32_t I = 0; I < Doc.Layers()->Count(); ++I)
    EXPECT_LT(Doc.Layers()->GetObject(I)->ID(), Doc.IDSeed() + 1);
}

TEST_F(DocFileNativeFiles, SaveReplacesTheTargetOnlyAfterACompleteWrite) {
  TVxDocument Doc;
  FillDrawing(Doc);
  const std::string File = PathOf("d.velm");
  WriteWholeFile(File, "old content");
  // A temporary file that cannot be made: the target keeps its content.
  std::filesystem::create_directory(File + ".~tmp");
  // The folder occupies the name the save needs for its temporary file, which is the target's name
  // with ".~tmp" added.
  EXPECT_FALSE(Doc.SaveToFile(File));
  EXPECT_EQ(ReadWholeFile(File), "old content");
  std::filesystem::remove(File + ".~tmp");

  ASSERT_TRUE(Doc.SaveToFile(File));
  const Bytes B = NativeBytes(Doc);
  EXPECT_EQ(ReadWholeFile(File), std::string(B.begin(), B.end()));
  EXPECT_FALSE(std::filesystem::exists(File + ".~tmp"));

  // A target that cannot be replaced (a folder): False, no temporary left.
  const std::string Folder = PathOf("folder.velm");
  std::filesystem::create_directory(Folder);
  // A file inside keeps the folder from being removed or replaced as an empty one could be.
  WriteWholeFile(Folder + "/inside", "x");
  EXPECT_FALSE(Doc.SaveToFile(Folder));
  EXPECT_FALSE(std::filesystem::exists(Folder + ".~tmp"));
  EXPECT_TRUE(std::filesystem::is_directory(Folder));
}

TEST_F(DocFileNativeFiles, FileRoundTrip) {
  TVxDocument Doc;
  FillDrawing(Doc);
  const std::string A = PathOf("a.velm"), B = PathOf("b.velm");
  ASSERT_TRUE(Doc.SaveToFile(A));
  TVxDocument Copy;
  ASSERT_TRUE(Copy.LoadFromFile(A));
  ASSERT_TRUE(Copy.SaveToFile(B));
  EXPECT_EQ(ReadWholeFile(A), ReadWholeFile(B));
}

TEST(DocFileNative, DxfWithoutTheExchangeLibraryAnswersFalse) {
  TVxDocument Doc;
  EXPECT_FALSE(Doc.SaveToDxf("x.dxf"));
  EXPECT_FALSE(Doc.LoadFromDxf("x.dxf"));
  int32_t StateSeen = -1;
  VxDxfHooks().LoadDxf = [&](TVxDocument* D, const std::string&) {
    StateSeen = D->State();
    return true;
  };
  EXPECT_TRUE(Doc.LoadFromDxf("x.dxf"));
  EXPECT_EQ(StateSeen, TVxDocument::dsImporting);
  EXPECT_EQ(Doc.State(), 0);
  // The hook outlives this test and its lambda refers to the local StateSeen, so it is taken out
  // before that variable goes.
  VxDxfHooks().LoadDxf = nullptr;
}

}  // namespace
