// Values past the range of doubles on the way in and out.  Every reader (DXF,
// the native file, the XML file) lets an entity into the drawing only when
// it fits (VxValuesFit): one that does not is left out and counted
// in the log, the rest of the drawing is kept, and the drawing then saves
// in every form and reads back.  The DXF reader counts the numbers it
// cannot take.  No writer writes a value past the range: the native and
// XML saves refuse such a drawing as the DXF save does, and keep the old
// file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "VxBlocks.h"
#include "VxDocFile.h"
#include "VxDocument.h"
#include "VxEntityFit.h"
#include "VxEntityTypeIDs.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxHatch.h"
#include "VxHatchPatterns.h"
#include "VxInsert.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxLineTypes.h"
#include "VxNonFinite.h"
#include "VxTextStyle.h"
#include "VxStreams.h"
#include "VxTable.h"
#include "VxViewport.h"
#include "VxXml.h"
#include "writer/DxfTestUtil.h"

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

std::string FileText(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

TVxEntities* Model(const TVxDocument& Doc) { return dxf_test::ModelEntities(Doc); }

int32_t ModelCount(const TVxDocument& Doc) {
  const TVxEntities* L = Model(Doc);
  return L ? L->Count() : -1;
}

// The groups of a DXF text, one pair a line each.
using TGroupList = std::vector<std::pair<int32_t, std::string>>;

std::string GroupText(const TGroupList& Groups) {
  std::string Out;
  for (const auto& [Code, Value] : Groups) Out += std::to_string(Code) + "\n" + Value + "\n";
  return Out;
}

// A drawing of block B (a line from (-10,0) to (10,0)), the entities
// Entity, then a line from (0,0) to (1,1); Header the groups of the
// HEADER section after its version.
std::string DxfFile(const TGroupList& Entity, const TGroupList& Header = {}) {
  return GroupText({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}}) +
         GroupText(Header) +
         GroupText({{0, "ENDSEC"},  {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},  {8, "0"},
                    {2, "B"},       {70, "0"},      {10, "0"},     {20, "0"},     {3, "B"},
                    {0, "LINE"},    {8, "0"},       {10, "-10"},   {20, "0"},     {11, "10"},
                    {21, "0"},      {0, "ENDBLK"},  {8, "0"},      {0, "ENDSEC"}, {0, "SECTION"},
                    {2, "ENTITIES"}}) +
         GroupText(Entity) +
         GroupText({{0, "LINE"},
                    {8, "0"},
                    {10, "0"},
                    {20, "0"},
                    {11, "1"},
                    {21, "1"},
                    {0, "ENDSEC"},
                    {0, "EOF"}});
}

// The line every drawing of the cases keeps: (0,0) to (1,1).
bool HasKeptLine(const TVxDocument& Doc) {
  for (TVxLine* L : dxf_test::OfClass<TVxLine>(Doc))
    if (L->StartPoint().X == 0 && L->StartPoint().Y == 0 && L->EndPoint().X == 1 &&
        L->EndPoint().Y == 1)
      return true;
  return false;
}

class ValuesPastRangeGate : public dxf_test::TDxfScratch {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
    VxInstallDxfReader();
  }

  // A document whose log lines go to Log.
  std::unique_ptr<TVxDocument> NewDoc() {
    auto Doc = std::make_unique<TVxDocument>();
    Doc->OnPrompt = [this](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    return Doc;
  }

  void ExpectLogLine(const std::string& Line) {
    EXPECT_NE(Log.find(Line + "\n"), std::string::npos) << Line << " not in\n" << Log;
  }

  // Doc saved in every form and read back: as many entities in the model,
  // nothing left out on the way.
  // DxfMayDrop: the DXF reader may pass over an entity of no shape (a
  // leader whose points came in as none).
  void ExpectSavesAndReadsBack(TVxDocument& Doc, bool DxfMayDrop = false) {
    for (const dxf_test::TDrawingForm& F : dxf_test::DrawingForms) {
      SCOPED_TRACE(F.Ext);
      const std::string Path = PathOf(std::string("back.") + F.Ext);
      Log.clear();
      ASSERT_TRUE(F.Save(Doc, Path)) << Doc.LastFileError();
      // What the DXF writer leaves out it says.
      const bool Unwritten = Log.find("没有写入") != std::string::npos;
      Log.clear();
      auto Read = NewDoc();
      ASSERT_TRUE(F.Load(*Read, Path)) << Read->LastFileError();
      if (Unwritten)
        EXPECT_LT(ModelCount(*Read), ModelCount(Doc));
      else if (DxfMayDrop && std::string(F.Ext) == "DXF")
        EXPECT_LE(ModelCount(*Read), ModelCount(Doc));
      else
        EXPECT_EQ(ModelCount(*Read), ModelCount(Doc));
      EXPECT_EQ(Log.find("超出"), std::string::npos) << Log;
      EXPECT_TRUE(HasKeptLine(*Read));
    }
  }

  std::string Log;
};

// What the DXF reader reads of one entity of each kind it makes, with the
// field that carries its position or size past the range of doubles.
struct TDxfCase {
  const char* Name;
  TGroupList Entity;
  // The log line that counts what was left out.
  std::string Line;
  // The entities of the case kept beside the line.
  int32_t Kept = 0;
  TGroupList Header = {};
};

const std::string LeftOut = "DXF：1 个图元的位置或大小超出数值范围，未读入。";
const std::string UnreadableXml = "XML：1 个实体的数值无法读取（超出数值范围或不是数值），未读入。";
// An entity of points within the range whose span is wider than the range
// (the line command draws one from -1e308 to 1e308) fits: it is kept, said
// nothing of, and every form holds it.
const std::string KeptSilently = "";

const TDxfCase DxfCases[] = {
    {"LINE wider than the range",
     {{0, "LINE"}, {8, "0"}, {10, "-1.7e308"}, {20, "0"}, {11, "1.7e308"}, {21, "0"}},
     KeptSilently},
    {"CIRCLE, radius",
     {{0, "CIRCLE"}, {8, "0"}, {10, "1.7e308"}, {20, "0"}, {40, "1.7e308"}},
     LeftOut},
    {"ARC, radius",
     {{0, "ARC"}, {8, "0"}, {10, "1.7e308"}, {20, "0"}, {40, "1.7e308"}, {50, "0"}, {51, "90"}},
     LeftOut},
    {"ELLIPSE, major axis",
     {{0, "ELLIPSE"},
      {8, "0"},
      {10, "1.7e308"},
      {20, "0"},
      {11, "1.7e308"},
      {21, "0"},
      {40, "0.5"},
      {41, "0"},
      {42, "6.283185307179586"}},
     LeftOut},
    {"LWPOLYLINE, vertices",
     {{0, "LWPOLYLINE"},
      {8, "0"},
      {90, "2"},
      {70, "0"},
      {10, "-1.7e308"},
      {20, "0"},
      {10, "1.7e308"},
      {20, "0"}},
     KeptSilently},
    {"POLYLINE, vertices",
     {{0, "POLYLINE"},
      {8, "0"},
      {66, "1"},
      {70, "0"},
      {0, "VERTEX"},
      {8, "0"},
      {10, "-1.7e308"},
      {20, "0"},
      {0, "VERTEX"},
      {8, "0"},
      {10, "1.7e308"},
      {20, "1"},
      {0, "SEQEND"},
      {8, "0"}},
     KeptSilently},
    {"SPLINE, control points",
     {{0, "SPLINE"},   {8, "0"},        {70, "8"},       {71, "3"},        {72, "8"},
      {73, "4"},       {40, "0"},       {40, "0"},       {40, "0"},        {40, "0"},
      {40, "1"},       {40, "1"},       {40, "1"},       {40, "1"},        {10, "-1.7e308"},
      {20, "0"},       {10, "1.7e308"}, {20, "1.7e308"}, {10, "-1.7e308"}, {20, "-1.7e308"},
      {10, "1.7e308"}, {20, "0"}},
     LeftOut},
    {"POINT, the drawing's point size",
     {{0, "POINT"}, {8, "0"}, {10, "1.7e308"}, {20, "0"}},
     "DXF：1 个点（位置加上点的大小）超出数值范围，未读入。",
     0,
     {{9, "$PDSIZE"}, {40, "1e307"}}},
    {"TEXT, height",
     {{0, "TEXT"}, {8, "0"}, {10, "1.7e308"}, {20, "0"}, {40, "1e308"}, {1, "ABC"}},
     LeftOut},
    {"ATTRIB, height",
     {{0, "ATTRIB"},
      {8, "0"},
      {10, "1.7e308"},
      {20, "0"},
      {40, "1e308"},
      {1, "ABC"},
      {2, "TAG"},
      {70, "0"}},
     LeftOut},
    {"MTEXT, height and width",
     {{0, "MTEXT"},
      {8, "0"},
      {10, "1.7e308"},
      {20, "0"},
      {40, "1e308"},
      {41, "1e308"},
      {1, "ABC DEF"}},
     LeftOut},
    {"SOLID, corners",
     {{0, "SOLID"},
      {8, "0"},
      {10, "-1.7e308"},
      {20, "0"},
      {11, "1.7e308"},
      {21, "0"},
      {12, "-1.7e308"},
      {22, "1"},
      {13, "1.7e308"},
      {23, "1"}},
     KeptSilently},
    // A user-defined pattern (one line at 45 degrees, lines 1e308 apart at
    // scale 1e308) in a small square.
    {"HATCH, pattern scale",
     {{0, "HATCH"},      {8, "0"},         {10, "0"}, {20, "0"},  {2, "USER"}, {70, "0"},
      {71, "0"},         {91, "1"},        {92, "2"}, {72, "0"},  {73, "1"},   {93, "4"},
      {10, "0"},         {20, "0"},        {10, "1"}, {20, "0"},  {10, "1"},   {20, "1"},
      {10, "0"},         {20, "1"},        {97, "0"}, {75, "0"},  {76, "0"},   {52, "45"},
      {41, "1e308"},     {77, "0"},        {78, "1"}, {53, "45"}, {43, "0"},   {44, "0"},
      {45, "-7.07e307"}, {46, "7.07e307"}, {79, "0"}, {98, "0"}},
     LeftOut},
    {"LEADER, vertices",
     {{0, "LEADER"},
      {8, "0"},
      {71, "0"},
      {76, "2"},
      {10, "-1.7e308"},
      {20, "0"},
      {10, "1.7e308"},
      {20, "0"}},
     KeptSilently},
    {"INSERT, scale",
     {{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "0"}, {20, "0"}, {41, "1e308"}, {42, "1e308"}},
     LeftOut},
    {"INSERT, position and scale",
     {{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, "1.7e308"}, {20, "0"}, {41, "1e307"}},
     LeftOut},
    // Cells (c, r) at (c, r) times 1e308: those of column or row 2 lie past
    // the range, the four others are kept.
    {"MINSERT, cells",
     {{0, "INSERT"},
      {8, "0"},
      {2, "B"},
      {10, "0"},
      {20, "0"},
      {70, "3"},
      {71, "3"},
      {44, "1e308"},
      {45, "1e308"}},
     "DXF：5 个图元的位置或大小超出数值范围，未读入。",
     4},
    {"DIMENSION, definition points",
     {{0, "DIMENSION"},
      {8, "0"},
      {2, "*D1"},
      {10, "1.7e308"},
      {20, "10"},
      {11, "0"},
      {21, "10"},
      {70, "32"},
      {100, "AcDbAlignedDimension"},
      {13, "-1.7e308"},
      {23, "0"},
      {14, "1.7e308"},
      {24, "0"},
      {100, "AcDbRotatedDimension"}},
     "DXF：1 个标注超出数值范围（位置加上样式的尺寸乘以比例），未读入。"},
};

// Each kind the DXF reader makes, with a field that carries its position
// or size past the range: left out and counted, the line kept; the drawing
// saves in every form and reads back.
TEST_F(ValuesPastRangeGate, DxfEntityPastTheRangeIsLeftOutAndCounted) {
  for (const TDxfCase& C : DxfCases) {
    SCOPED_TRACE(C.Name);
    Log.clear();
    auto Doc = NewDoc();
    TVxDxfReader Reader(Doc.get());
    ASSERT_TRUE(Reader.LoadFromText(DxfFile(C.Entity, C.Header))) << Reader.ErrorText();
    if (C.Line.empty())
      EXPECT_EQ(Log.find("超出"), std::string::npos) << Log;
    else
      ExpectLogLine(C.Line);
    // What was left out makes the drawing read in part.
    EXPECT_EQ(Reader.WarningText().empty(), C.Line.empty()) << Reader.WarningText();
    EXPECT_TRUE(HasKeptLine(*Doc));
    EXPECT_EQ(ModelCount(*Doc), 1 + (C.Line.empty() ? 1 : C.Kept));
    for (int32_t I = 0; I < ModelCount(*Doc); ++I)
      EXPECT_TRUE(VxValuesFit(*Model(*Doc)->GetItem(I)));
    ExpectSavesAndReadsBack(*Doc);
  }
}

// The entities a drawing holds: those of its blocks and of its layouts.
int64_t EntitiesHeld(const TVxDocument& Doc) {
  int64_t N = 0;
  for (int32_t I = 0; I < Doc.Blocks()->GetCount(); ++I)
    N += Doc.Blocks()->GetItem(I)->Entities()->Count();
  for (int32_t I = 0; I < Doc.Layouts()->Count(); ++I)
    if (const auto* L = dynamic_cast<TVxEntities*>(Doc.Layouts()->GetItem(I)->GetActiveEntities()))
      N += L->Count();
  return N;
}

// A DXF open checks the record of each entity once, as it is read; once
// the inserts have made their copies, what a regeneration changes is
// checked without it.  Every kind kept, an insert and the cells of a
// MINSERT: one record check each.  An insert read before its block,
// whose copies pass the range, is still left out and counted.
TEST_F(ValuesPastRangeGate, DxfOpenChecksEachRecordOnce) {
  TGroupList Kept;
  for (const TDxfCase& C : DxfCases)
    if (C.Line.empty()) Kept.insert(Kept.end(), C.Entity.begin(), C.Entity.end());
  Kept.insert(Kept.end(), {{0, "CIRCLE"}, {8, "0"},      {10, "5"}, {20, "5"},  {40, "2"},
                           {0, "TEXT"},   {8, "0"},      {10, "1"}, {20, "2"},  {40, "2.5"},
                           {1, "ABC"},    {0, "INSERT"}, {8, "0"},  {2, "B"},   {10, "0"},
                           {20, "0"},     {70, "2"},     {71, "2"}, {44, "30"}, {45, "30"}});
  const TGroupList Far{{0, "INSERT"}, {8, "0"},      {2, "L"},     {10, "0"},
                       {20, "0"},     {41, "1e308"}, {42, "1e308"}};
  const TGroupList Late{{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"},   {2, "L"},
                        {70, "0"},      {10, "0"},     {20, "0"},    {3, "L"},   {0, "LINE"},
                        {8, "0"},       {10, "-10"},   {20, "0"},    {11, "10"}, {21, "0"},
                        {0, "ENDBLK"},  {8, "0"},      {0, "ENDSEC"}};
  std::string FarFirst =
      GroupText({{0, "SECTION"}, {2, "ENTITIES"}}) + GroupText(Far) +
      GroupText(
          {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}, {0, "ENDSEC"}}) +
      GroupText(Late) + GroupText({{0, "EOF"}});
  // The records checked by a read of Text beyond the entities it holds
  // (the samples a header's dimension settings are tried on).
  const auto ChecksBeyond = [this](const std::string& Text, int64_t& Checks) {
    auto Doc = NewDoc();
    TVxDxfReader Reader(Doc.get());
    const int64_t Before = VxRecordChecks();
    EXPECT_TRUE(Reader.LoadFromText(Text)) << Reader.ErrorText();
    Checks = VxRecordChecks() - Before;
    return Checks - EntitiesHeld(*Doc);
  };
  int64_t Ignored = 0;
  const int64_t HeaderChecks = ChecksBeyond(DxfFile({}), Ignored);
  const struct {
    const char* Name;
    std::string Text;
    int64_t LeftOut;
    int64_t Samples;
  } Files[] = {{"every kind kept", DxfFile(Kept), 0, HeaderChecks},
               {"an insert read before its block", FarFirst, 1, 0}};
  for (const auto& F : Files) {
    SCOPED_TRACE(F.Name);
    Log.clear();
    auto Doc = NewDoc();
    TVxDxfReader Reader(Doc.get());
    const int64_t Before = VxRecordChecks();
    ASSERT_TRUE(Reader.LoadFromText(F.Text)) << Reader.ErrorText();
    const int64_t Checks = VxRecordChecks() - Before;
    EXPECT_TRUE(HasKeptLine(*Doc));
    EXPECT_EQ(Checks, F.Samples + EntitiesHeld(*Doc) + F.LeftOut);
    if (F.LeftOut > 0)
      ExpectLogLine(LeftOut);
    else
      EXPECT_EQ(Log.find("超出"), std::string::npos) << Log;
  }
}

// Numbers the DXF reader cannot take ("inf", "nan", past the range) are
// counted in the log, whatever they stand for.
TEST_F(ValuesPastRangeGate, DxfNumbersNotTakenAreCounted) {
  auto Doc = NewDoc();
  TVxDxfReader Reader(Doc.get());
  ASSERT_TRUE(Reader.LoadFromText(DxfFile({{0, "CIRCLE"},
                                           {8, "0"},
                                           {10, "inf"},
                                           {20, "nan"},
                                           {40, "1e999"},
                                           {0, "TEXT"},
                                           {8, "0"},
                                           {10, "1"},
                                           {20, "-INF"},
                                           {40, "2.5"},
                                           {1, "A"}})))
      << Reader.ErrorText();
  ExpectLogLine("DXF：4 个数值无法读取（inf、nan 或超出数值范围），已按 0 或默认值读入。");
  EXPECT_TRUE(HasKeptLine(*Doc));
  // A file the program wrote has every number readable.
  Log.clear();
  auto Again = NewDoc();
  TVxDxfReader Back(Again.get());
  ASSERT_TRUE(Back.LoadFromText(dxf_test::WriteDxf(*Doc))) << Back.ErrorText();
  EXPECT_EQ(Log.find("无法读取"), std::string::npos) << Log;
}

// Calls the unchecked edits of an entity (the public edits refuse values
// past the range): a drawing file written by an earlier program, or
// damaged, can hold what they give.
struct TUnchecked : TVxEntity {
  static void Move(TVxEntity& E, double DX, double DY) { (E.*(&TUnchecked::DoMove))(DX, DY); }
  static void Scale(TVxEntity& E, double Factor) {
    (E.*(&TUnchecked::DoScale))(TPoint2D{0, 0}, Factor);
  }
};

struct TNativeEdit {
  const char* Name;
  std::function<void(TVxEntity&)> Apply;
};

const TNativeEdit NativeEdits[] = {
    {"moved to infinity", [](TVxEntity& E) { TUnchecked::Move(E, Inf, 0); }},
    {"scaled by infinity", [](TVxEntity& E) { TUnchecked::Scale(E, Inf); }},
    {"moved by no number",
     [](TVxEntity& E) { TUnchecked::Move(E, std::numeric_limits<double>::quiet_NaN(), 0); }},
};

// A native or XML file as an earlier program wrote it, values past the
// range included (the saves of this one refuse them).
void WriteUncheckedNative(TVxDocument& Doc, const std::string& Path) {
  TMemoryStreamEx Stream(VxNativeFileBlockSize);
  Doc.SaveToStream(Stream);
  Stream.SaveToFile(Path);
}

void WriteUncheckedXml(TVxDocument& Doc, const std::string& Path) {
  TVxXMLDocument Xml;
  Xml.SetFormatted(true);
  Doc.SaveToXml(Xml.Root());
  Xml.SaveToFile(Path);
}

// Every kind the native readers make (each registered kind, in its typical
// instance) moved or scaled past the range beside a line.  The native and
// XML saves refuse the drawing and keep the old file; the DXF save refuses
// it or leaves it out (a hatch whose pattern it cannot write), so that what
// it writes reads back.  The native and XML files an earlier program wrote
// of it read with the line kept and nothing past the range: the entity is
// left out and counted (a record holding a number the XML reader cannot
// take counted apart), or a value its record cannot hold comes in as the
// record's default (XML); no file is refused whole; a file that lost an
// entity is read in part; what is read saves in every form and reads
// back.  An insert is left out and counted in both.
TEST_F(ValuesPastRangeGate, NativeEntityPastTheRangeIsLeftOutAndNeverWritten) {
  int32_t Tried = 0;
  std::map<std::string, int32_t> PastRange;
  for (const TVxEntityKindInfo& Kind : RegisteredEntityKinds()) {
    if (!Kind.Sample) continue;
    PastRange[Kind.Name] = 0;
    for (const TNativeEdit& Edit : NativeEdits) {
      SCOPED_TRACE(Kind.Name + " " + Edit.Name);
      auto Doc = NewDoc();
      std::unique_ptr<TVxEntity> E = Kind.Sample(Doc.get());
      ASSERT_NE(E, nullptr);
      Edit.Apply(*E);
      E->Update();
      // An edit some kind drops instead of taking (a polyline's pieces
      // scaled by infinity) leaves that kind to the other.
      if (VxValuesFit(*E)) continue;
      ++PastRange[Kind.Name];
      auto Line = std::make_unique<TVxLine>();
      Line->InitWithDocument(Doc.get(), true);
      Line->SetPoint(0, TPoint2D{0, 0});
      Line->SetPoint(1, TPoint2D{1, 1});
      std::unique_ptr<TVxObject> Obj(E.release()), LineObj(Line.release());
      ASSERT_TRUE(Doc->Layouts()->Model()->AddEntity(LineObj));
      ASSERT_TRUE(Doc->Layouts()->Model()->AddEntity(Obj));
      ++Tried;
      for (const dxf_test::TDrawingForm& F : dxf_test::DrawingForms) {
        SCOPED_TRACE(F.Ext);
        const std::string Path = PathOf(std::string("old.") + F.Ext);
        { std::ofstream(Path, std::ios::binary) << "old"; }
        Log.clear();
        bool Saved = false;
        try {
          Saved = F.Save(*Doc, Path);
        } catch (const std::exception& Error) {
          EXPECT_EQ(std::string(Error.what()).rfind(VxFileValueOutOfRange, 0), 0u) << Error.what();
        }
        if (Saved && std::string(F.Ext) == "DXF") {
          auto Read = NewDoc();
          ASSERT_TRUE(F.Load(*Read, Path));
          EXPECT_TRUE(HasKeptLine(*Read));
          continue;
        }
        EXPECT_FALSE(Saved);
        EXPECT_TRUE(FileText(Path) == "old");
        EXPECT_NE(Log.find("图形中有超出范围的数值，文件没有保存。"), std::string::npos) << Log;
      }
      const std::pair<const char*, std::function<void(TVxDocument&, const std::string&)>>
          Unchecked[] = {{"VELM", WriteUncheckedNative}, {"XML", WriteUncheckedXml}};
      for (const auto& [Ext, Write] : Unchecked) {
        SCOPED_TRACE(Ext);
        const bool Velm = std::string(Ext) == "VELM";
        const std::string Path = PathOf(std::string("earlier.") + Ext);
        Write(*Doc, Path);
        Log.clear();
        auto Read = NewDoc();
        const bool Ok = Velm ? Read->LoadFromFile(Path) : Read->LoadFromXmlFile(Path);
        // A value past the range in one entity's record never refuses
        // the whole file.
        ASSERT_TRUE(Ok) << Read->LastFileError();
        EXPECT_TRUE(HasKeptLine(*Read));
        for (int32_t I = 0; I < ModelCount(*Read); ++I)
          EXPECT_TRUE(VxValuesFit(*Model(*Read)->GetItem(I)));
        if (ModelCount(*Read) == 1 || Kind.Name == "TVxInsert") {
          EXPECT_EQ(ModelCount(*Read), 1);
          // The XML reader counts apart a record holding a number it
          // cannot take.
          if (Velm || Log.find(UnreadableXml) == std::string::npos)
            ExpectLogLine("已跳过 1 个数值超出范围的实体.");
          EXPECT_FALSE(Read->LastFileWarning().empty());
        }
        ExpectSavesAndReadsBack(*Read, true);
      }
    }
  }
  // No kind is left out of the check but the angle between two lines,
  // which no unchecked edit takes past the range (its DXF form is read
  // through the same check).
  for (const auto& [Name, Count] : PastRange)
    if (Name != "TVxDim2LineAngular") EXPECT_GT(Count, 0) << Name << " never past the range";
  EXPECT_GT(Tried, 30) << "kinds tried";
}

// The fault files: one ARC, CIRCLE, TEXT, MTEXT or SPLINE whose size
// passes the range, or an INSERT scaled 1e308, beside a LINE; a 3 x 3
// MINSERT whose cells are spaced 1e308.  What does not fit is left out and
// counted, the rest kept, and every form saves and reads back (the native
// file of the MINSERT's drawing was unreadable, its XML held INF and NAN).
TEST_F(ValuesPastRangeGate, FaultFilesReadWithoutWhatPassesTheRange) {
  const std::pair<const char*, std::string> Files[] = {
      {"range-overflow-arc.dxf", LeftOut},
      {"range-overflow-circle.dxf", LeftOut},
      {"range-overflow-text.dxf", LeftOut},
      {"range-overflow-mtext.dxf", LeftOut},
      {"range-overflow-spline.dxf", LeftOut},
      {"range-overflow-insert-scale.dxf", LeftOut},
      {"minsert-cells-overflow.dxf", "DXF：5 个图元的位置或大小超出数值范围，未读入。"},
  };
  for (const auto& [Name, Line] : Files) {
    SCOPED_TRACE(Name);
    Log.clear();
    auto Doc = NewDoc();
    ASSERT_TRUE(dxf_test::ReadDxfFile(*Doc, dxf_test::Fixture(Name)));
    ExpectLogLine(Line);
    for (int32_t I = 0; I < ModelCount(*Doc); ++I)
      EXPECT_TRUE(VxValuesFit(*Model(*Doc)->GetItem(I)));
    for (const dxf_test::TDrawingForm& F : dxf_test::DrawingForms) {
      SCOPED_TRACE(F.Ext);
      const std::string Path = PathOf(std::string("fault.") + F.Ext);
      ASSERT_TRUE(F.Save(*Doc, Path)) << Doc->LastFileError();
      if (std::string(F.Ext) == "XML") {
        const std::string Text = FileText(Path);
        EXPECT_EQ(Text.find("INF"), std::string::npos);
        EXPECT_EQ(Text.find("NAN"), std::string::npos);
      }
      auto Read = NewDoc();
      ASSERT_TRUE(F.Load(*Read, Path)) << Read->LastFileError();
      EXPECT_EQ(ModelCount(*Read), ModelCount(*Doc));
    }
  }
}

}  // namespace

namespace {

// The viewport frames of a drawing's paper layouts, as centre and size.
std::vector<std::vector<double>> PaperFrames(const TVxDocument& Doc) {
  std::vector<std::vector<double>> Out;
  TVxLayouts* Layouts = Doc.Layouts();
  for (int32_t I = 0; Layouts && I < Layouts->Count(); ++I)
    if (TVxLayout* L = Layouts->GetItem(I); L && !L->ModelType())
      if (const TVxViewPort* VP = L->GetViewPort())
        Out.push_back({VP->Center().X, VP->Center().Y, VP->Width(), VP->Height()});
  return Out;
}

// The fault files of values the gate let through: a HATCH whose pattern
// angle or pattern line angle is 1.7e308, a native file with a NaN in an
// entity inside a block, a paper viewport centred at 1.7e308 (in a DXF
// and a native file), an XML point written (1E999,0), an XML circle's
// radius written NAN and an arc's end angle 1E999, a paper layout's
// limit written NAN, paper viewports' centres written 1E999.  Each opens with what cannot be held
// left out (or, outside the entities, replaced) and counted, and is read in part, DXF files too;
// the drawing then saves in every form and reads back the same.
TEST_F(ValuesPastRangeGate, FaultFilesOfNumbersTheGateMissedOpenAndSaveInEveryForm) {
  struct TFile {
    const char* Name;
    std::string Line;
    bool InPart;
  };
  const TFile Files[] = {
      {"hatch-pattern-angle-past-range.dxf", LeftOut, true},
      {"hatch-line-angle-past-range.dxf", LeftOut, true},
      {"velm-nan-in-block.velm", "已跳过 1 个数值超出范围的实体.", true},
      {"paper-viewport-far.dxf",
       "DXF：布局\"Layout1\"的视口的位置或大小超出数值范围，未读入（按布局默认的视口）。", true},
      {"xml-number-1e999.xml", UnreadableXml, true},
      {"xml-circle-radius-nan.xml", "已跳过 1 个数值超出范围的实体.", true},
      {"xml-arc-endangle-1e999.xml", "已跳过 1 个数值超出范围的实体.", true},
      {"xml-paper-limits-nan.xml", "已将 1 个超出数值范围的数值改为默认值（布局\"Layout1\"）.",
       true},
      // Each paper viewport's centre written 1E999: replaced, the frame
      // placed on its paper again.
      {"xml-viewport-centre-1e999.xml",
       "已将 2 个超出数值范围的数值改为默认值（布局\"布局1\"、布局\"布局2\"）.", true},
      // The same viewport as the program's native file held it.
      {"paper-viewport-far.velm", "已跳过 1 个位置或大小超出数值范围的视口（按图纸重新放置）.",
       true},
  };
  for (const TFile& File : Files) {
    SCOPED_TRACE(File.Name);
    const std::string Ext = std::filesystem::path(File.Name).extension().string();
    Log.clear();
    auto Doc = NewDoc();
    const std::string Path = dxf_test::Fixture(File.Name);
    if (Ext == ".dxf")
      ASSERT_TRUE(Doc->LoadFromDxf(Path)) << Doc->LastFileError();
    else if (Ext == ".xml")
      ASSERT_TRUE(Doc->LoadFromXmlFile(Path)) << Doc->LastFileError();
    else
      ASSERT_TRUE(Doc->LoadFromFile(Path)) << Doc->LastFileError();
    ExpectLogLine(File.Line);
    EXPECT_EQ(Doc->LastFileWarning().empty(), !File.InPart) << Doc->LastFileWarning();
    for (const dxf_test::TDrawingForm& F : dxf_test::DrawingForms) {
      SCOPED_TRACE(F.Ext);
      const std::string Saved = PathOf(std::string("fault.") + F.Ext);
      ASSERT_TRUE(F.Save(*Doc, Saved)) << Doc->LastFileError();
      Log.clear();
      auto Read = NewDoc();
      ASSERT_TRUE(F.Load(*Read, Saved)) << Read->LastFileError();
      EXPECT_EQ(Log.find("超出"), std::string::npos) << Log;
      EXPECT_EQ(ModelCount(*Read), ModelCount(*Doc));
      // The frames as the DXF file's six decimals give them back.
      const auto Frames = PaperFrames(*Doc), Back = PaperFrames(*Read);
      ASSERT_EQ(Back.size(), Frames.size());
      for (size_t I = 0; I < Frames.size(); ++I) {
        const double Size = std::max(Frames[I][2], Frames[I][3]);
        for (size_t J = 0; J < 4; ++J) EXPECT_NEAR(Back[I][J], Frames[I][J], 1e-6 * Size) << J;
      }
      // And once more in every form from what was read back.
      for (const dxf_test::TDrawingForm& G : dxf_test::DrawingForms)
        EXPECT_TRUE(G.Save(*Read, PathOf(std::string("again.") + G.Ext))) << G.Ext;
    }
  }
}

// The element of the entity keyed Key in an XML file's text: its first
// byte and its length (its children included); npos when there is none.
std::pair<size_t, size_t> KeyedElement(const std::string& Text, const std::string& Key) {
  const size_t At = Text.find(" Key=\"" + Key + "\"");
  if (At == std::string::npos) return {std::string::npos, 0};
  const size_t Start = Text.rfind('<', At);
  const size_t NameEnd = Text.find_first_of(" />", Start + 1);
  const std::string Name = Text.substr(Start + 1, NameEnd - Start - 1);
  const size_t TagEnd = Text.find('>', At);
  if (Text[TagEnd - 1] == '/') return {Start, TagEnd + 1 - Start};
  size_t Pos = TagEnd + 1;
  for (int Depth = 1; Depth > 0;) {
    const size_t Open = Text.find("<" + Name + " ", Pos), Close = Text.find("</" + Name + ">", Pos);
    if (Close == std::string::npos) return {std::string::npos, 0};
    if (Open < Close) {
      const size_t End = Text.find('>', Open);
      if (Text[End - 1] != '/') ++Depth;
      Pos = End + 1;
    } else {
      --Depth;
      Pos = Close + Name.size() + 3;
    }
  }
  return {Start, Pos - Start};
}

// The spans of the first number of each attribute value in Element that
// holds one (a coordinate, a size, an angle), past the attributes that
// name the record itself.
std::vector<std::pair<size_t, size_t>> NumberSpans(const std::string& Element) {
  std::vector<std::pair<size_t, size_t>> Out;
  for (size_t Eq = Element.find("=\""); Eq != std::string::npos; Eq = Element.find("=\"", Eq + 2)) {
    const size_t NameStart = Element.find_last_of(" \t\n", Eq) + 1;
    const std::string Name = Element.substr(NameStart, Eq - NameStart);
    const size_t ValueEnd = Element.find('"', Eq + 2);
    if (Name == "TypeID" || Name == "ID" || Name == "Ver") continue;
    const size_t Digit = Element.find_first_of("0123456789", Eq + 2);
    if (Digit >= ValueEnd) continue;
    size_t From = Digit;
    while (From > Eq + 2 && (Element[From - 1] == '-' || Element[From - 1] == '.')) --From;
    const size_t To = Element.find_first_not_of("0123456789.eE+-", Digit);
    Out.push_back({From, std::min(To, ValueEnd) - From});
  }
  return Out;
}

// Each number of the XML record of each kind (its typical instance beside
// a line) written as no number, an infinity or past the range, one copy of
// the record for each: the file opens with the line kept; each copy is
// left out and counted, points and single numbers alike (a radius, an
// angle, a height, a scale read as 0 or a default would change the
// drawing unsaid), and the drawing is read in part; what is read saves in
// every form and reads back.
TEST_F(ValuesPastRangeGate, XmlNumbersPastTheRangeInEachKindLeaveTheEntityOut) {
  const char* const Words[] = {"NAN", "INF", "1E999"};
  int32_t Tried = 0, LeftOutTotal = 0;
  for (const TVxEntityKindInfo& Kind : RegisteredEntityKinds()) {
    if (!Kind.Sample) continue;
    SCOPED_TRACE(Kind.Name);
    auto Doc = NewDoc();
    std::unique_ptr<TVxEntity> E = Kind.Sample(Doc.get());
    ASSERT_NE(E, nullptr);
    E->SetKey("probe");
    auto Line = std::make_unique<TVxLine>();
    Line->InitWithDocument(Doc.get(), true);
    Line->SetPoint(0, TPoint2D{0, 0});
    Line->SetPoint(1, TPoint2D{1, 1});
    std::unique_ptr<TVxObject> Obj(E.release()), LineObj(Line.release());
    ASSERT_TRUE(Doc->Layouts()->Model()->AddEntity(LineObj));
    ASSERT_TRUE(Doc->Layouts()->Model()->AddEntity(Obj));
    const std::string Path = PathOf("kind.xml");
    ASSERT_TRUE(Doc->SaveToXmlFile(Path)) << Doc->LastFileError();
    const std::string Text = FileText(Path);
    const auto Found = KeyedElement(Text, "probe");
    ASSERT_NE(Found.first, std::string::npos);
    const std::string Element = Text.substr(Found.first, Found.second);
    const std::string Faulty = PathOf("faulty.xml");
    // The file with the record in its place written once for each span,
    // the number there written as Word (or the words in turn).
    const auto WriteWith = [&](const std::vector<std::pair<size_t, size_t>>& Spans,
                               const char* Word) {
      std::string Copies;
      for (size_t I = 0; I < Spans.size(); ++I) {
        std::string Changed = Element;
        Changed.replace(Spans[I].first, Spans[I].second, Word ? Word : Words[I % 3]);
        // The copies take identifiers of their own.
        for (size_t At = Changed.find(" ID=\""); At != std::string::npos;
             At = Changed.find(" ID=\"", At))
          Changed.erase(At, Changed.find('"', At + 5) + 1 - At);
        Copies += Changed;
      }
      std::ofstream(Faulty, std::ios::binary)
          << Text.substr(0, Found.first) << Copies << Text.substr(Found.first + Found.second);
    };
    // Only where the record keeps a real number (a whole number, a kind
    // or a colour read as its default, is no value past the range; a text
    // keeps its digits as they are written): the record with 0.5 there
    // reads, and writes back other than with 0.25 and as with 0.50.  The
    // copies an insert keeps of its block are made again from the block.
    const auto WrittenWith = [&](const std::pair<size_t, size_t>& Span,
                                 const char* Value) -> std::string {
      std::string Changed = Element;
      Changed.replace(Span.first, Span.second, Value);
      std::istringstream In(Changed);
      TVxXmlNode Node;
      TVxXMLReader(In).ReadNode(Node);
      std::unique_ptr<TVxEntity> Probe = Kind.Sample(Doc.get());
      try {
        Probe->LoadFromXml(&Node);
      } catch (const EVxError&) {
        return {};
      }
      TVxXmlNode Back;
      Probe->SaveToXml(&Back);
      std::ostringstream Out;
      TVxXMLWriter(Out).WriteRoot(Back);
      return Out.str();
    };
    std::vector<std::pair<size_t, size_t>> Spans;
    const size_t Copies = Element.find("<Entities");
    for (const auto& Span : NumberSpans(Element)) {
      if (Span.first > Copies) continue;
      const std::string Half = WrittenWith(Span, "0.5");
      if (!Half.empty() && Half != WrittenWith(Span, "0.25") && Half == WrittenWith(Span, "0.50"))
        Spans.push_back(Span);
    }
    if (Spans.empty()) continue;
    WriteWith(Spans, nullptr);
    Log.clear();
    auto Read = NewDoc();
    ASSERT_TRUE(Read->LoadFromXmlFile(Faulty)) << Read->LastFileError();
    Tried += static_cast<int32_t>(Spans.size());
    EXPECT_TRUE(HasKeptLine(*Read));
    for (int32_t J = 0; J < ModelCount(*Read); ++J)
      EXPECT_TRUE(VxValuesFit(*Model(*Read)->GetItem(J)));
    const int32_t LeftOut = 1 + static_cast<int32_t>(Spans.size()) - ModelCount(*Read);
    LeftOutTotal += LeftOut;
    EXPECT_EQ(LeftOut, static_cast<int32_t>(Spans.size())) << "copies kept";
    if (LeftOut > 0) EXPECT_FALSE(Read->LastFileWarning().empty());
    // Each left out is counted on one of the two lines.
    int32_t Counted = 0;
    for (const char* Before : {"已跳过 ", "XML："}) {
      const size_t At = Log.find(Before);
      if (At != std::string::npos) Counted += std::stoi(Log.substr(At + std::strlen(Before)));
    }
    EXPECT_EQ(Counted, LeftOut) << Log;
    ExpectSavesAndReadsBack(*Read, true);
  }
  EXPECT_GT(Tried, 200);
  EXPECT_GT(LeftOutTotal, 30);
}

// The number held outside the entities that each case writes past the
// range in a drawing file, and what the warning names as holding it.
struct THeldCase {
  const char* Name;
  // XML: the element's start ("<TextStyle "), its attribute and the value
  // written there.  Native: a value the drawing holds once (Set puts it
  // there), whose eight bytes are overwritten by a NaN.
  std::string Element;
  const char* Attribute;
  const char* Value;
  std::string Holder;
};

// The drawing the cases start from: the kept line, and paper limits and a
// text style height no other number of the file shares.
std::unique_ptr<TVxDocument> HeldDrawing(std::unique_ptr<TVxDocument> Doc) {
  auto Line = std::make_unique<TVxLine>();
  Line->InitWithDocument(Doc.get(), true);
  Line->SetPoint(0, TPoint2D{0, 0});
  Line->SetPoint(1, TPoint2D{1, 1});
  std::unique_ptr<TVxObject> Obj(Line.release());
  EXPECT_TRUE(Doc->Layouts()->Model()->AddEntity(Obj));
  Doc->Layouts()->GetItem(1)->SetPaperLimMax({12345.25, 297});
  return Doc;
}

std::string Replaced(const std::string& Holder) {
  return "已将 1 个超出数值范围的数值改为默认值（" + Holder + "）.";
}

// A number a drawing holds outside its entities (a layout's limit, its
// view, a text style's height, a dimension style's size, the line types'
// scale, a block's base point) written no number, infinite or past the
// range in an XML file, or no number in a native file: the file opens with
// the value replaced by a new drawing's, the log and the warning name what
// held it, the drawing is read in part; it saves in every form, and each
// form read back saves again.
TEST_F(ValuesPastRangeGate, NumbersOutsideTheEntitiesAreReplacedNamedAndReadInPart) {
  auto Drawing = HeldDrawing(NewDoc());
  const std::string Paper = Drawing->Layouts()->GetItem(1)->Name();
  const THeldCase Xml[] = {
      {"paper limit", " Name=\"" + Paper + "\"", "PaperLimMin", "(0,1E999)",
       "布局\"" + Paper + "\""},
      {"model view", "<Axes ", "XPan", "NAN", "布局\"模型\""},
      {"text style height", "<TextStyle ", "Height", "INF", "文字样式\"Standard\""},
      {"dimension text height", "<DimTextProp ", "TextHeight", "-1.8E308", "标注样式\"ISO-25\""},
      {"line type scale", "<LineTypes ", "GlobalScale", "NAN", "线型比例"},
      {"snap spacing", "<SnapGrid ", "SnapSpace", "(NAN,10)", "布局\"模型\""},
  };
  const std::string Saved = PathOf("held.xml");
  ASSERT_TRUE(Drawing->SaveToXmlFile(Saved));
  const std::string Text = FileText(Saved);
  const auto Check = [&](const std::string& Path, const std::string& Holder) {
    Log.clear();
    auto Doc = NewDoc();
    const bool Ok = std::filesystem::path(Path).extension() == ".xml" ? Doc->LoadFromXmlFile(Path)
                                                                      : Doc->LoadFromFile(Path);
    ASSERT_TRUE(Ok) << Doc->LastFileError();
    ExpectLogLine(Replaced(Holder));
    EXPECT_NE(Doc->LastFileWarning().find(Holder), std::string::npos) << Doc->LastFileWarning();
    ExpectSavesAndReadsBack(*Doc);
    for (const dxf_test::TDrawingForm& F : dxf_test::DrawingForms) {
      auto Read = NewDoc();
      ASSERT_TRUE(F.Load(*Read, PathOf(std::string("back.") + F.Ext)));
      ASSERT_TRUE(F.Save(*Read, PathOf(std::string("again.") + F.Ext))) << F.Ext;
    }
  };
  for (const THeldCase& C : Xml) {
    SCOPED_TRACE(C.Name);
    const size_t At = Text.find(C.Element);
    ASSERT_NE(At, std::string::npos);
    const std::string Key = std::string(" ") + C.Attribute + "=\"";
    const size_t Value = Text.find(Key, At);
    ASSERT_NE(Value, std::string::npos);
    const size_t From = Value + Key.size(), To = Text.find('"', From);
    const std::string Faulty = PathOf("held-faulty.xml");
    std::ofstream(Faulty, std::ios::binary) << Text.substr(0, From) << C.Value << Text.substr(To);
    Check(Faulty, C.Holder);
  }
  // The same in the native file: the paper limit, a text style's height.
  struct TNative {
    const char* Name;
    std::function<void(TVxDocument&)> Set;
    double Marker;
    std::string Holder;
  };
  const TNative Native[] = {
      {"paper limit", [](TVxDocument&) {}, 12345.25, "布局\"" + Paper + "\""},
      {"text style height",
       [](TVxDocument& D) {
         auto* S = dynamic_cast<TVxTextStyle*>(D.TextStyles()->GetObjectByName("Standard"));
         ASSERT_NE(S, nullptr);
         S->SetHeight(7.0625);
       },
       7.0625, "文字样式\"Standard\""},
  };
  for (const TNative& C : Native) {
    SCOPED_TRACE(C.Name);
    auto Doc = HeldDrawing(NewDoc());
    C.Set(*Doc);
    const std::string Path = PathOf("held.velm");
    ASSERT_TRUE(Doc->SaveToFile(Path));
    std::string Bytes = FileText(Path);
    char Marker[8], Nan[8];
    const double NanValue = std::nan("");
    std::memcpy(Marker, &C.Marker, 8);
    std::memcpy(Nan, &NanValue, 8);
    const size_t At = Bytes.find(std::string(Marker, 8));
    ASSERT_NE(At, std::string::npos);
    Bytes.replace(At, 8, std::string(Nan, 8));
    std::ofstream(Path, std::ios::binary) << Bytes;
    Check(Path, C.Holder);
  }
}

// A section whose marker is damaged (its name overwritten by NUL bytes, or
// spelt "XECTION"), or whose name no reader knows, is passed over with a
// warning that says so, and the drawing is read in part: its red layer
// would come back white in every save over the file.
TEST_F(ValuesPastRangeGate, SectionsPassedOverMakeTheDrawingReadInPart) {
  struct TCase {
    std::string Name, Text, Said;
  };
  const std::string Line =
      GroupText({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
  const std::string Entities =
      GroupText({{0, "SECTION"}, {2, "ENTITIES"}}) + Line + GroupText({{0, "ENDSEC"}, {0, "EOF"}});
  const TCase Texts[] = {
      {"name no reader knows",
       GroupText({{0, "SECTION"}, {2, "TABLEZ"}, {0, "TABLE"}, {0, "ENDSEC"}}) + Entities,
       "无法识别的段\"TABLEZ\"整段没有读入"},
      {"objects outside every section",
       GroupText({{0, "XECTION"}, {2, "TABLES"}, {0, "TABLE"}, {0, "ENDTAB"}, {0, "ENDSEC"}}) +
           Entities,
       "第 2 行的\"XECTION\"不在任何段中），段以外的 3 个对象没有读入"},
  };
  for (const TCase& C : Texts) {
    SCOPED_TRACE(C.Name);
    auto Doc = NewDoc();
    TVxDxfReader Reader(Doc.get());
    ASSERT_TRUE(Reader.LoadFromText(C.Text)) << Reader.ErrorText();
    EXPECT_NE(Reader.WarningText().find(C.Said), std::string::npos) << Reader.WarningText();
    EXPECT_TRUE(HasKeptLine(*Doc));
  }
  // A file whose marker is written right has no such warning.
  {
    auto Doc = NewDoc();
    TVxDxfReader Reader(Doc.get());
    ASSERT_TRUE(Reader.LoadFromText(
        GroupText({{0, "SECTION"}, {2, "THUMBNAILIMAGE"}, {90, "0"}, {0, "ENDSEC"}}) + Entities));
    EXPECT_EQ(Reader.WarningText(), "");
  }
  const std::pair<const char*, const char*> Files[] = {
      {"dxf-tables-marker-damaged.dxf", "\"\\x00\\x00"},
      {"dxf-section-marker-typo.dxf", "\"XECTION\"不在任何段中"},
  };
  for (const auto& [Name, Said] : Files) {
    SCOPED_TRACE(Name);
    auto Doc = NewDoc();
    ASSERT_TRUE(Doc->LoadFromDxf(dxf_test::Fixture(Name))) << Doc->LastFileError();
    EXPECT_NE(Doc->LastFileWarning().find(Said), std::string::npos) << Doc->LastFileWarning();
    EXPECT_NE(Doc->LastFileWarning().find("请用另一个文件名保存图形"), std::string::npos);
  }
}

}  // namespace

namespace {

// A memory stream that notes where each write began and how many bytes it
// moved: a double is written in one write of eight bytes, a single in one
// of four.
class TWriteLog final : public TMemoryStream {
 public:
  int64_t Write(const void* Buffer, int64_t Count) override {
    Writes.emplace_back(Position(), Count);
    return TMemoryStream::Write(Buffer, Count);
  }
  std::vector<std::pair<int64_t, int64_t>> Writes;
};

std::string StreamBytes(TMemoryStream& Stream) {
  return std::string(reinterpret_cast<const char*>(Stream.Memory()),
                     static_cast<size_t>(Stream.Size()));
}

// Where Obj's record, written alone, lies in Bytes: its first byte and its
// length.
std::pair<size_t, size_t> RecordIn(const std::string& Bytes, const TVxObject& Obj) {
  TMemoryStream Record;
  Obj.SaveToStream(Record);
  const std::string Own = StreamBytes(Record);
  const size_t At = Bytes.find(Own);
  EXPECT_NE(At, std::string::npos);
  EXPECT_EQ(Bytes.find(Own, At + 1), std::string::npos) << "the record is not unique";
  return {At, Own.size()};
}

// A number of a saved drawing: where it lies, and whether it lies in the
// record of the entity the reader leaves out for it (else it lies outside
// every entity and is replaced).
struct TNumberAt {
  size_t At;
  size_t Size;  // 8 a double, 4 a single (in the native file)
  bool InHatch;
  std::string What;  // the XML attribute, for the trace
};

}  // namespace

// Each number a saved drawing holds outside its entities (a paper
// layout's limits, plot window and view, its viewport's frame and view,
// the model's, the snap and grid, the items of the tables, a line type's
// dashes, a block's base point) written as no number and as an infinity:
// NaN and +Inf over its bytes in the native file, NAN and 1E999 in its XML
// attribute.  The file opens, never refused; the number is replaced, the
// log counts it and names its holder, and the drawing is read in part;
// what was read holds no value past the range.  A number of a hatch's
// pattern lines lies in the hatch's record: the hatch is left out and
// counted instead, the rest read (the hatch's other numbers and those of
// other entities are the entities' own tests').  What the same reader
// reads again is written once: the first item of each table in the native
// file, one attribute of each element's name in the XML file.  Identifiers
// (ID, TypeID), names and the file's version are no values of the drawing.
TEST_F(ValuesPastRangeGate, EveryNumberOutsideTheEntitiesPassesTheGateInBothForms) {
  auto Drawing = HeldDrawing(NewDoc());
  TVxEntity* Hatch = nullptr;
  for (const TVxEntityKindInfo& Kind : RegisteredEntityKinds())
    if (Kind.TypeID == tidHatch && Kind.Sample) {
      std::unique_ptr<TVxEntity> E = Kind.Sample(Drawing.get());
      E->SetKey("probe");
      Hatch = E.get();
      std::unique_ptr<TVxObject> Obj(E.release());
      ASSERT_TRUE(Drawing->Layouts()->Model()->AddEntity(Obj));
    }
  ASSERT_NE(Hatch, nullptr);
  {
    auto B = std::make_unique<TVxBlock>();
    B->SetName("GATE");
    ASSERT_TRUE(Drawing->Blocks()->Add(B));
    Drawing->Blocks()->GetItem(Drawing->Blocks()->GetCount() - 1)->SetOrigin({5.5, 6.5});
  }
  // A paper layout with its viewport (the second one a new drawing has
  // would only repeat its numbers), line types with dashes.
  ASSERT_EQ(Drawing->Layouts()->Count(), 3);
  ASSERT_TRUE(Drawing->Layouts()->RemoveAt(2));
  ASSERT_FALSE(Drawing->Layouts()->GetItem(1)->ModelType());
  ASSERT_NE(Drawing->Layouts()->GetItem(1)->GetViewPort(), nullptr);
  const TVxLineType* Dashed = nullptr;
  for (int32_t I = 0; I < Drawing->LineTypes()->Count() && !Dashed; ++I)
    if (const TVxLineType* T = Drawing->LineTypes()->GetItem(I); !T->Value().empty()) Dashed = T;
  ASSERT_NE(Dashed, nullptr);
  const int32_t Entities = ModelCount(*Drawing);

  // Opens Path, as File > Open does over the drawing read before, and
  // checks what the reader made of the one number written past the range.
  auto Read = NewDoc();
  const auto Check = [&](const std::string& Path, bool Xml, const TNumberAt& N) {
    Log.clear();
    const bool Ok = Xml ? Read->LoadFromXmlFile(Path) : Read->LoadFromFile(Path);
    ASSERT_TRUE(Ok) << Read->LastFileError();
    EXPECT_TRUE(HasKeptLine(*Read));
    if (N.InHatch) {
      EXPECT_EQ(ModelCount(*Read), Entities - 1);
      // The XML reader counts apart a record holding a number it cannot
      // take ("1E999" where a pattern line's number stands).
      EXPECT_TRUE(Log.find("已跳过 1 个数值超出范围的实体.") != std::string::npos ||
                  (Xml && Log.find("XML：1 个实体的数值无法读取") != std::string::npos))
          << Log;
      EXPECT_NE(Read->LastFileWarning().find("1 个实体未读入"), std::string::npos)
          << Read->LastFileWarning();
    } else {
      EXPECT_EQ(ModelCount(*Read), Entities);
      EXPECT_NE(Log.find("已将 1 个超出数值范围的数值改为默认值（"), std::string::npos) << Log;
      EXPECT_NE(Read->LastFileWarning().find("1 个数值超出范围，已改为默认值（"), std::string::npos)
          << Read->LastFileWarning();
    }
    // Nothing past the range is left to refuse a save (the native record
    // holds every number the XML one does).
    const int64_t Before = VxNonFiniteWritten();
    TMemoryStream Native;
    Read->SaveToStream(Native);
    EXPECT_EQ(VxNonFiniteWritten(), Before);
    EXPECT_TRUE(VxReadsBackWhole(*Read));
  };

  // The native file: each double (a write of eight bytes that is no
  // string's text) and each dash of a line type.
  TWriteLog Written;
  Drawing->SaveToStream(Written);
  const std::string Bytes = StreamBytes(Written);
  // The hatch's pattern record.
  const auto* Pattern = dynamic_cast<const TVxHatch*>(Hatch)->Pattern();
  ASSERT_NE(Pattern, nullptr);
  ASSERT_GT(Pattern->PatternLines()->Count(), 0);
  const auto [PatternAt, PatternSize] = RecordIn(Bytes, *Pattern);
  // The records of every entity, the hatch's among them.
  std::vector<std::pair<size_t, size_t>> Records;
  // Entities of no identifier (those of system blocks) may write the same
  // record: every place it lies is one.
  const auto AddRecords = [&](TVxEntities* List) {
    for (int32_t I = 0; List && I < List->Count(); ++I) {
      TMemoryStream Record;
      List->GetItem(I)->SaveToStream(Record);
      const std::string Own = StreamBytes(Record);
      for (size_t At = Bytes.find(Own); At != std::string::npos; At = Bytes.find(Own, At + 1))
        Records.push_back({At, Own.size()});
    }
  };
  for (int32_t I = 0; I < Drawing->Blocks()->GetCount(); ++I)
    AddRecords(Drawing->Blocks()->GetItem(I)->Entities());
  for (int32_t I = 0; I < Drawing->Layouts()->Count(); ++I)
    AddRecords(dynamic_cast<TVxEntities*>(Drawing->Layouts()->GetItem(I)->GetEntities()));
  // The items of each table past its first: the same reader reads them.
  std::vector<std::pair<size_t, size_t>> Repeated;
  for (const TVxDocPart Slot : {TVxDocPart::Layers, TVxDocPart::Colors, TVxDocPart::LineTypes,
                                TVxDocPart::TextStyles, TVxDocPart::DimStyles})
    if (const TVxTableBase* Table = Drawing->Table(Slot))
      for (int32_t I = 1; I < Table->Count(); ++I)
        Repeated.push_back(RecordIn(Bytes, *Table->GetObject(I)));
  const auto Within = [](const std::vector<std::pair<size_t, size_t>>& Spans, size_t Pos) {
    return std::any_of(Spans.begin(), Spans.end(),
                       [Pos](const auto& R) { return Pos >= R.first && Pos < R.first + R.second; });
  };
  std::vector<TNumberAt> Numbers;
  for (size_t I = 0; I < Written.Writes.size(); ++I) {
    const auto [At, Size] = Written.Writes[I];
    if (Size != 8) continue;
    const std::string Eight = Bytes.substr(static_cast<size_t>(At), 8);
    const bool Text =
        I > 0 && Written.Writes[I - 1].second == 4 &&
        Bytes.compare(static_cast<size_t>(At) - 4, 4, std::string("\x08\0\0\0", 4)) == 0 &&
        std::all_of(Eight.begin(), Eight.end(),
                    [](char C) { return static_cast<unsigned char>(C) >= 0x20; });
    if (Text) continue;
    const size_t Pos = static_cast<size_t>(At);
    const bool InPattern = Pos >= PatternAt && Pos < PatternAt + PatternSize;
    if ((Within(Records, Pos) && !InPattern) || Within(Repeated, Pos)) continue;
    Numbers.push_back({Pos, 8, InPattern, ""});
  }
  {
    // The dashes of a line type, singles at the end of its record.
    const auto [At, Size] = RecordIn(Bytes, *Dashed);
    const size_t Count = Dashed->Value().size();
    for (size_t J = 0; J < Count; ++J)
      Numbers.push_back({At + Size - 4 * (Count - J), 4, false, ""});
  }
  int32_t Outside = 0;
  for (const TNumberAt& N : Numbers) Outside += N.InHatch ? 0 : 1;
  EXPECT_GT(Outside, 60);
  const std::string Velm = PathOf("gate.velm");
  for (const TNumberAt& N : Numbers)
    for (const bool Nan : {true, false}) {
      SCOPED_TRACE("byte " + std::to_string(N.At) + (Nan ? " NaN" : " Inf"));
      std::string Patched = Bytes;
      if (N.Size == 8) {
        const double V = Nan ? std::nan("") : Inf;
        Patched.replace(N.At, 8, reinterpret_cast<const char*>(&V), 8);
      } else {
        const float V = Nan ? std::nanf("") : std::numeric_limits<float>::infinity();
        Patched.replace(N.At, 4, reinterpret_cast<const char*>(&V), 4);
      }
      std::ofstream(Velm, std::ios::binary | std::ios::trunc) << Patched;
      Check(Velm, false, N);
    }

  // The XML file: the first number of each attribute that holds numbers
  // only, outside the entities or in the hatch's pattern lines.
  const std::string Saved = PathOf("gate-saved.xml");
  ASSERT_TRUE(Drawing->SaveToXmlFile(Saved));
  const std::string Text = FileText(Saved);
  const auto [HatchFrom, HatchLength] = KeyedElement(Text, "probe");
  ASSERT_NE(HatchFrom, std::string::npos);
  const size_t LinesFrom = Text.find("<PatternLines ", HatchFrom);
  ASSERT_LT(LinesFrom, HatchFrom + HatchLength);
  const size_t LinesTo = Text.find('>', LinesFrom);
  // The spans of the entity lists' contents.
  std::vector<std::pair<size_t, size_t>> Lists;
  for (size_t At = Text.find("<Entities"); At != std::string::npos;
       At = Text.find("<Entities", At + 1)) {
    const size_t TagEnd = Text.find('>', At);
    if (Text[TagEnd - 1] == '/') continue;
    Lists.push_back({TagEnd, Text.find("</Entities>", TagEnd)});
  }
  std::vector<TNumberAt> Attributes;
  std::set<std::string> Seen;
  // Past the declaration, whose version is the XML's own.
  for (size_t Eq = Text.find("=\"", Text.find("?>")); Eq != std::string::npos;
       Eq = Text.find("=\"", Eq + 2)) {
    const size_t NameStart = Text.find_last_of(" \t\n", Eq) + 1;
    const std::string Name = Text.substr(NameStart, Eq - NameStart);
    const size_t From = Eq + 2, To = Text.find('"', From);
    const std::string Value = Text.substr(From, To - From);
    if (Name == "ID" || Name == "TypeID" || Name == "Ver" || Name == "IDSeed" || Name == "Name")
      continue;
    if (Value.find_first_of("0123456789") == std::string::npos ||
        Value.find_first_not_of("0123456789.eE+-(),;~ ") != std::string::npos)
      continue;
    const bool InHatch = Eq > LinesFrom && Eq < LinesTo;
    const bool InList = std::any_of(Lists.begin(), Lists.end(),
                                    [Eq](const auto& L) { return Eq > L.first && Eq < L.second; });
    if (InList && !InHatch) continue;
    const size_t Digit = Text.find_first_of("0123456789", From);
    size_t Start = Digit;
    while (Start > From && (Text[Start - 1] == '-' || Text[Start - 1] == '.')) --Start;
    const size_t End = std::min(Text.find_first_not_of("0123456789.eE+-", Digit), To);
    // One attribute of each element's name: the same reader reads the
    // others (each layout's view, each table item's).
    const size_t Tag = Text.rfind('<', Eq);
    const std::string What = Text.substr(Tag, Text.find_first_of(" >", Tag) - Tag) + " " + Name;
    if (!Seen.insert(What).second) continue;
    Attributes.push_back({Start, End - Start, InHatch, What});
  }
  int32_t XmlOutside = 0;
  for (const TNumberAt& N : Attributes) XmlOutside += N.InHatch ? 0 : 1;
  EXPECT_GT(XmlOutside, 80);
  const std::string Faulty = PathOf("gate.xml");
  for (const TNumberAt& N : Attributes)
    for (const char* Word : {"NAN", "1E999"}) {
      SCOPED_TRACE(N.What + " " + Word + " over \"" + Text.substr(N.At, N.Size) + "\"");
      std::ofstream(Faulty, std::ios::binary | std::ios::trunc)
          << Text.substr(0, N.At) << Word << Text.substr(N.At + N.Size);
      Check(Faulty, true, N);
    }
}
