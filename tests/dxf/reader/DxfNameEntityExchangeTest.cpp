// DXF files of another program (ezdxf) whose names or entities changed
// through the program: each is opened, saved, the file saved opened and
// saved again, and ezdxf (entity_props.py --exchange) finds in both files
// saved what it finds in the original.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "VxCodec.h"
#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLineTypes.h"
#include "VxText.h"
#include "VxTextStyle.h"

#include "../writer/DxfTestUtil.h"

namespace {

std::string Fixture(const std::string& Name) {
  return std::string(VX_TEST_DATA_DIR "/faults/") + Name;
}

// What entity_props.py prints of one file: the entities counted by their
// properties (the bag) and the "@" lines by kind, sorted.
struct TLook {
  bool Read = false;
  std::map<std::string, int> Bag;
  std::map<std::string, std::vector<std::string>> Details;
};

std::map<std::string, TLook> LookAt(const std::vector<std::string>& Paths) {
  QStringList Args{QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/entity_props.py"),
                   QStringLiteral("--exchange"), QStringLiteral("--lin"),
                   QString::fromUtf8(VX_TEST_DATA_DIR "/../../data/acadiso.lin")};
  std::map<std::string, TLook> Out;
  for (const std::string& P : Paths) {
    Args << QString::fromStdString(P);
    Out[P].Read = true;
  }
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"), Args);
  if (!Proc.waitForStarted(30000) || !Proc.waitForFinished(300000) || Proc.exitCode() != 0) {
    ADD_FAILURE() << "entity_props.py: " << Proc.readAllStandardError().toStdString();
    return {};
  }
  std::istringstream Lines(Proc.readAllStandardOutput().toStdString());
  std::string Line;
  while (std::getline(Lines, Line)) {
    const size_t Tab = Line.find('\t');
    if (Tab == std::string::npos) continue;
    TLook& L = Out[Line.substr(0, Tab)];
    const std::string Rest = Line.substr(Tab + 1);
    if (Rest == "ERROR")
      L.Read = false;
    else if (Rest.starts_with("@"))
      L.Details[Rest.substr(0, Rest.find('\t'))].push_back(Rest);
    else
      ++L.Bag[Rest];
  }
  for (auto& [Path, L] : Out)
    for (auto& [Kind, V] : L.Details) std::sort(V.begin(), V.end());
  return Out;
}

std::string Lines(const std::vector<std::string>& V) {
  std::string S;
  for (const std::string& L : V) S += "  " + L + "\n";
  return S;
}

std::string BagText(const std::map<std::string, int>& Bag) {
  std::string S;
  for (const auto& [Props, N] : Bag) S += "  " + std::to_string(N) + " x " + Props + "\n";
  return S;
}

// The blocks of the original as the program keeps them are in the file
// saved (beside the program's own); those it leaves out ("-") are not.
void ExpectBlocks(const std::vector<std::string>& Want, const std::vector<std::string>& Got) {
  for (const std::string& W : Want) {
    if (W.ends_with("\t-")) {
      const std::string Name = W.substr(0, W.size() - 1);
      EXPECT_TRUE(std::none_of(Got.begin(), Got.end(),
                               [&](const std::string& G) { return G.starts_with(Name); }))
          << W << " in\n"
          << Lines(Got);
    } else {
      EXPECT_NE(std::find(Got.begin(), Got.end(), W), Got.end()) << W << " not in\n" << Lines(Got);
    }
  }
}

struct TExchangeCase {
  const char* File;
  // The "@" kinds compared with the original; "" is the bag of entities
  // (kind, layer, colour, line type, weight).
  std::vector<std::string> Kinds;
  // Kinds compared between the two files saved only (the program's own
  // making of the original's contents).
  std::vector<std::string> Stable;
};

const TExchangeCase Cases[] = {
    // Names: a control character, a byte no character of the code page, a
    // blank at the end; the entities stay on layers of their own colours.
    {"layer-name-newline.dxf", {"@ONLAYER"}, {""}},
    {"layer-name-hash-collision.dxf", {"@ONLAYER"}, {""}},
    {"layer-trailing-blank.dxf", {"@ONLAYER"}, {""}},
    // Names one table renames and another keeps: each table's entries stay
    // the ones the entities name; a text style ending in a blank is found.
    {"names-in-tables.dxf", {"@ONLAYER", "@NAMED"}, {""}},
    {"rename-style-over-layer.dxf", {"@ONLAYER", "@NAMED"}, {""}},
    // Entities.
    {"attrib-r2018-flags.dxf", {"", "@PLACED"}, {}},
    {"text-aligned-mirrored-ocs.dxf", {"", "@PLACED"}, {}},
    {"truecolor-before-index.dxf", {""}, {}},
    {"block-emptied-by-undefined-insert.dxf", {"", "@BLOCK"}, {}},
    {"hatch-user-double.dxf", {"", "@HATCH"}, {}},
    {"angular-3p-arc-through-points.dxf", {"", "@DIM"}, {"@DIMBLOCK"}},
};

class DxfNameEntityExchange : public dxf_test::TDxfScratch {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
  }

  // Opens From in a new drawing and saves it as To; the log of the open.
  std::string OpenAndSave(const std::string& From, const std::string& To) {
    TVxDocument Doc;
    std::string Log;
    Doc.OnPrompt = [&](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    TVxDxfReader Reader(&Doc);
    EXPECT_TRUE(Reader.LoadFromFile(From)) << From << ": " << Reader.ErrorText();
    for (int32_t I = 0; Doc.Layers() && I < Doc.Layers()->Count(); ++I)
      EXPECT_TRUE(IsNameText(Doc.Layers()->GetItem(I)->Name()))
          << From << ": layer " << Doc.Layers()->GetItem(I)->Name();
    TVxDxfWriter W(&Doc);
    W.Version = 2;
    EXPECT_TRUE(W.SaveToFile(To)) << To;
    return Log;
  }
};

TEST_F(DxfNameEntityExchange, TwoRoundTripsKeepWhatEzdxfFindsInTheOriginal) {
  std::vector<std::string> Paths, Saved;
  for (const TExchangeCase& C : Cases) {
    const std::string Stem = std::filesystem::path(C.File).stem().string();
    const std::string First = PathOf(Stem + "-1.dxf"), Second = PathOf(Stem + "-2.dxf");
    OpenAndSave(Fixture(C.File), First);
    OpenAndSave(First, Second);
    Paths.insert(Paths.end(), {Fixture(C.File), First, Second});
    Saved.insert(Saved.end(), {First, Second});
  }
  const auto [Status, Report] = dxf_test::AuditFiles(Saved);
  EXPECT_EQ(Status, 0) << Report;
  const std::map<std::string, TLook> Look = LookAt(Paths);
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const TExchangeCase& C = Cases[I];
    SCOPED_TRACE(C.File);
    const TLook& Source = Look.at(Paths[3 * I]);
    ASSERT_TRUE(Source.Read);
    const TLook& First = Look.at(Paths[3 * I + 1]);
    for (size_t Round : {1u, 2u}) {
      SCOPED_TRACE("save " + std::to_string(Round));
      const TLook& Got = Look.at(Paths[3 * I + Round]);
      ASSERT_TRUE(Got.Read) << "ezdxf cannot read the file saved";
      auto DetailsOf = [](const TLook& L, const std::string& Kind) {
        const auto It = L.Details.find(Kind);
        return It == L.Details.end() ? std::vector<std::string>() : It->second;
      };
      for (const std::string& Kind : C.Kinds) {
        if (Kind.empty()) {
          EXPECT_EQ(Got.Bag, Source.Bag) << "original:\n"
                                         << BagText(Source.Bag) << "saved:\n"
                                         << BagText(Got.Bag);
        } else if (Kind == "@BLOCK") {
          ExpectBlocks(DetailsOf(Source, Kind), DetailsOf(Got, Kind));
        } else {
          EXPECT_FALSE(DetailsOf(Source, Kind).empty()) << Kind << ": the original holds some";
          EXPECT_EQ(DetailsOf(Got, Kind), DetailsOf(Source, Kind))
              << "original:\n"
              << Lines(DetailsOf(Source, Kind)) << "saved:\n"
              << Lines(DetailsOf(Got, Kind));
        }
      }
      for (const std::string& Kind : C.Stable) {
        if (Kind.empty())
          EXPECT_EQ(Got.Bag, First.Bag) << BagText(Got.Bag);
        else
          EXPECT_EQ(DetailsOf(Got, Kind), DetailsOf(First, Kind)) << Lines(DetailsOf(Got, Kind));
      }
    }
  }
}

// A layer named in the file with a control character: the name holds the
// character's byte in the form of a byte that does not decode, and the
// drawing goes through its XML form (which holds no control character in
// a name) unchanged; ordinary codes are characters.
TEST_F(DxfNameEntityExchange, ControlCharactersInANameAreMappedAsUndecodableBytes) {
  const struct {
    const char* InFile;
    const char* Read;
  } Names[] = {
      {"N\\U+000AL", "N#0AL"},
      {"A\\U+0000B", "A#00B"},
      {"C\\U+000DD", "C#0DD"},
      {"T\\U+0009\\U+007F", "T#09#7F"},
      {"\\U+5899\\U+4F53", "\u5899\u4f53"},
  };
  for (const auto& N : Names) {
    SCOPED_TRACE(N.InFile);
    const std::string Text =
        std::string("0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\n") + N.InFile +
        "\n70\n0\n62\n5\n0\nENDTAB\n0\nENDSEC\n" + "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n" +
        N.InFile + "\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n";
    TVxDocument Doc;
    TVxDxfReader Reader(&Doc);
    ASSERT_TRUE(Reader.LoadFromText(Text)) << Reader.ErrorText();
    TVxLayer* L = Doc.Layers()->GetItemByName(N.Read);
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->Name(), N.Read);
    EXPECT_EQ(L->Color()->IndexColor(), 5);
    ASSERT_TRUE(Doc.SaveToXmlFile(PathOf("names.xml")));
    TVxDocument Again;
    ASSERT_TRUE(Again.LoadFromXmlFile(PathOf("names.xml"))) << Again.LastFileError();
    EXPECT_NE(Again.Layers()->GetItemByName(N.Read), nullptr);
  }
}

// Two layers whose names differ in the file but would become one name keep
// apart: the one whose name is not the file's text as it stands (a byte
// that does not decode, a blank at its end) is renamed, whichever comes
// first, and the log says so.
TEST_F(DxfNameEntityExchange, LayersOfNamesThatWouldBecomeOneKeepApart) {
  const struct {
    const char* File;
    const char* Kept;
    int32_t KeptColour;
    const char* Renamed;
    int32_t RenamedColour;
  } Files[] = {
      {"layer-name-hash-collision.dxf", "X#81", 3, "X#81~1", 1},
      {"layer-trailing-blank.dxf", "AB", 1, "AB#20", 2},
  };
  for (const auto& F : Files) {
    SCOPED_TRACE(F.File);
    const std::string Log = OpenAndSave(Fixture(F.File), PathOf("saved.dxf"));
    EXPECT_NE(Log.find(F.Renamed), std::string::npos) << Log;
    for (const std::string& Path : {Fixture(F.File), PathOf("saved.dxf")}) {
      TVxDocument Doc;
      TVxDxfReader Reader(&Doc);
      ASSERT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
      const TVxLayer* Kept = Doc.Layers()->GetItemByName(F.Kept);
      const TVxLayer* Renamed = Doc.Layers()->GetItemByName(F.Renamed);
      ASSERT_NE(Kept, nullptr);
      ASSERT_NE(Renamed, nullptr);
      EXPECT_EQ(Kept->Name(), F.Kept);
      EXPECT_EQ(Renamed->Name(), F.Renamed);
      EXPECT_EQ(Kept->Color()->IndexColor(), F.KeptColour);
      EXPECT_EQ(Renamed->Color()->IndexColor(), F.RenamedColour);
    }
  }
}

// The names of the entries an entity finds in each table, as the program
// holds them after a read of the original and of each file it saved: a
// rename in one table leaves the names of the others, a text style whose
// name ends in a blank is found, and the header's current entries are those
// the tables named.
TEST_F(DxfNameEntityExchange, EachTableRenamesOnlyItsOwnNames) {
  const struct {
    const char* File;
    // Per text of the model, by its text: its layer and its style.
    std::map<std::string, std::pair<std::string, std::string>> Texts;
  } Files[] = {
      {"rename-style-over-layer.dxf", {{"hello", {"B ", "B#20"}}}},
      {"text-style-trailing-blank.dxf", {{"hello", {"B ", "B "}}}},
      {"names-in-tables.dxf",
       {{"one", {"S ", "L "}}, {"two", {"L#20", "S#20"}}, {"six", {"D ", "D "}}}},
  };
  for (const auto& F : Files) {
    SCOPED_TRACE(F.File);
    const std::string Stem = std::filesystem::path(F.File).stem().string();
    const std::string First = PathOf(Stem + "-1.dxf"), Second = PathOf(Stem + "-2.dxf");
    OpenAndSave(Fixture(F.File), First);
    OpenAndSave(First, Second);
    for (const std::string& Path : {Fixture(F.File), First, Second}) {
      SCOPED_TRACE(Path);
      TVxDocument Doc;
      TVxDxfReader Reader(&Doc);
      ASSERT_TRUE(Reader.LoadFromFile(Path)) << Reader.ErrorText();
      std::map<std::string, std::pair<std::string, std::string>> Got;
      auto* Model = Doc.GetModelLayout() ? Doc.GetModelLayout()->GetActiveEntities() : nullptr;
      auto* List = dynamic_cast<TVxEntities*>(Model);
      ASSERT_NE(List, nullptr);
      for (int32_t I = 0; I < List->Count(); ++I)
        if (auto* T = dynamic_cast<TVxText*>(List->GetItem(I)))
          Got[T->Contents()] = {T->Layer() ? T->Layer()->Name() : "-",
                                T->TextStyle() ? T->TextStyle()->Name() : "-"};
      EXPECT_EQ(Got, F.Texts);
    }
  }
}

TEST_F(DxfNameEntityExchange, TheHeadersCurrentEntriesAreThoseTheTablesNamed) {
  // "A " is renamed among the layers only, "B " among the text styles only.
  const std::string Text =
      "0\nSECTION\n2\nHEADER\n9\n$CLAYER\n8\nA \n9\n$TEXTSTYLE\n7\nB \n"
      "9\n$CELTYPE\n6\nA \n0\nENDSEC\n"
      "0\nSECTION\n2\nTABLES\n"
      "0\nTABLE\n2\nLTYPE\n0\nLTYPE\n2\nA \n70\n0\n3\nblank\n72\n65\n73\n2\n40\n2\n"
      "49\n1\n49\n-1\n0\nENDTAB\n"
      "0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nA\n70\n0\n62\n1\n0\nLAYER\n2\nA \n70\n0\n62\n2\n"
      "0\nLAYER\n2\nB \n70\n0\n62\n3\n0\nENDTAB\n"
      "0\nTABLE\n2\nSTYLE\n0\nSTYLE\n2\nA \n70\n0\n41\n0.5\n3\ntxt\n"
      "0\nSTYLE\n2\nB\n70\n0\n41\n1.5\n3\ntxt\n"
      "0\nSTYLE\n2\nB \n70\n0\n41\n0.75\n3\ntxt\n0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
  TVxDocument Doc;
  TVxDxfReader Reader(&Doc);
  ASSERT_TRUE(Reader.LoadFromText(Text)) << Reader.ErrorText();
  ASSERT_NE(Doc.Layers()->Active(), nullptr);
  EXPECT_EQ(Doc.Layers()->Active()->Name(), "A#20");
  ASSERT_NE(Doc.TextStyles()->Active(), nullptr);
  EXPECT_EQ(Doc.TextStyles()->Active()->Name(), "B#20");
  ASSERT_NE(Doc.LineTypes()->Active(), nullptr);
  EXPECT_EQ(Doc.LineTypes()->Active()->Name(), "A ");
}

}  // namespace
