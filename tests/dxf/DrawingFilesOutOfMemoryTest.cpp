// Memory that runs out in the middle of a save or an open, on every road:
// the native, XML and DXF files.  The progress handler, called between the
// steps of the work, raises std::bad_alloc in their place, at each report in
// turn.  The failure is told as memory run out, the old file and the open
// drawing stay as they were, and the same document saves and opens after.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxError.h"
#include "VxLayers.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxLine.h"
#include "VxStreams.h"
#include "VxUndo.h"
#include "writer/DxfTestUtil.h"

using namespace dxf_test;

namespace {

enum class TForm { Native, Xml, Dxf };

const struct TRoad {
  const char* Name;
  TForm Form;
  const char* File;
} Roads[] = {{"native", TForm::Native, "drawing.VELM"},
             {"XML", TForm::Xml, "drawing.xml"},
             {"DXF", TForm::Dxf, "drawing.dxf"}};

// The document's native record without its identifier seed (a DXF save
// hands out identifiers to the handles it writes): equal records, equal
// drawings.
std::string Record(const TVxDocument& Doc) {
  TMemoryStream S;
  Doc.SaveToStream(S);
  std::string R(reinterpret_cast<const char*>(S.Memory()), static_cast<size_t>(S.Size()));
  // The seed follows the object record (5 bytes), the file mark (4 + 10)
  // and the version (4).
  return R.erase(5 + 14 + 4, 4);
}

void WriteWholeFile(const std::string& Path, const std::string& Text) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out << Text;
}

// What a save or an open answered, and what the window would tell of a
// failure: the error raised, else the document's last file error.
struct TOutcome {
  bool Ok = false;
  std::string Told;
};

TOutcome Save(TVxDocument& Doc, const TRoad& Road, const std::string& Path) {
  TOutcome O;
  try {
    switch (Road.Form) {
      case TForm::Native: O.Ok = Doc.SaveToFile(Path); break;
      case TForm::Xml: O.Ok = Doc.SaveToXmlFile(Path); break;
      case TForm::Dxf: O.Ok = Doc.SaveToDxf(Path); break;
    }
    if (!O.Ok) O.Told = Doc.LastFileError();
  } catch (const std::exception& E) {
    O.Told = VxErrorText(E);
  }
  return O;
}

TOutcome Open(TVxDocument& Doc, const TRoad& Road, const std::string& Path) {
  TOutcome O;
  try {
    switch (Road.Form) {
      case TForm::Native: O.Ok = Doc.LoadFromFile(Path); break;
      case TForm::Xml: O.Ok = Doc.LoadFromXmlFile(Path); break;
      case TForm::Dxf: O.Ok = Doc.LoadFromDxf(Path); break;
    }
    if (!O.Ok) O.Told = Doc.LastFileError();
  } catch (const std::exception& E) {
    O.Told = VxErrorText(E);
  }
  return O;
}

// Counts the progress reports (the final one, -1, aside) and raises
// std::bad_alloc at report At; At 0 raises at the final report instead.
struct TShortOfMemory {
  int32_t At = -1;
  int32_t Reports = 0;
  bool Raised = false;
  void Attach(TVxDocument& Doc) {
    Doc.OnProgress = [this](TVxObject*, int32_t Progress, int32_t, const std::string&) {
      if (Progress < 0) {
        if (At == 0) Raise();
        return;
      }
      if (++Reports == At) Raise();
    };
  }
  void Raise() {
    Raised = true;
    throw std::bad_alloc();
  }
};

class DrawingFilesOutOfMemory : public TDxfScratch {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    VxInstallDxfReader();
    VxInstallDxfExchange();
    TDxfScratch::SetUp();
  }

  // A layer of its own and enough lines on it for the entity lists to
  // report their progress on the way.
  static void Fill(TVxDocument& Doc, double Shift) {
    auto Layer = std::make_unique<TVxLayer>();
    Layer->SetName("Walls " + std::to_string(Shift));
    ASSERT_TRUE(Doc.Layers()->SetActiveItem(Doc.Layers()->Add(std::move(Layer))));
    auto* List = static_cast<TVxEntities*>(Doc.Layouts()->Model()->GetEntities());
    for (int I = 0; I < 60; ++I) {
      auto L = CreateEntity<TVxLine>(&Doc, true);
      const double X = Shift + I;
      L->SetXData(TSegment2D{{X, 0}, {X, X + 10}});
      ASSERT_TRUE(List->Add(std::move(L)));
    }
  }
};

TEST_F(DrawingFilesOutOfMemory, ASaveKeepsTheOldFileAndTheDrawing) {
  for (const TRoad& Road : Roads) {
    SCOPED_TRACE(Road.Name);
    TVxDocument Doc;
    Fill(Doc, 0);
    const std::string Target = PathOf(Road.File);
    TShortOfMemory Counted;
    Counted.Attach(Doc);
    ASSERT_TRUE(Save(Doc, Road, PathOf(std::string("whole-") + Road.File)).Ok);
    Doc.OnProgress = nullptr;
    ASSERT_GT(Counted.Reports, 0);
    const std::string Before = Record(Doc);
    for (int32_t At = 0; At <= Counted.Reports; ++At) {
      SCOPED_TRACE("memory runs out at report " + std::to_string(At));
      WriteWholeFile(Target, "old content");
      TShortOfMemory Short{At};
      Short.Attach(Doc);
      const TOutcome O = Save(Doc, Road, Target);
      Doc.OnProgress = nullptr;
      ASSERT_TRUE(Short.Raised);
      if (At == 0) {
        // The final report cannot stop a save that is done.
        EXPECT_TRUE(O.Ok) << O.Told;
        EXPECT_NE(ReadFile(Target), "old content");
      } else {
        EXPECT_FALSE(O.Ok);
        EXPECT_EQ(O.Told, VxOutOfMemoryText);
        EXPECT_EQ(ReadFile(Target), "old content");
      }
      EXPECT_FALSE(std::filesystem::exists(Target + ".~tmp"));
      EXPECT_TRUE(Record(Doc) == Before) << "the drawing changed";
      EXPECT_EQ(Doc.State(), 0);
    }
    ASSERT_TRUE(Save(Doc, Road, Target).Ok);
    TVxDocument Back;
    ASSERT_TRUE(Open(Back, Road, Target).Ok);
    EXPECT_EQ(OfClass<TVxLine>(Back).size(), 60u);
  }
}

TEST_F(DrawingFilesOutOfMemory, AnOpenKeepsTheDrawingOpen) {
  for (const TRoad& Road : Roads) {
    SCOPED_TRACE(Road.Name);
    const std::string File = PathOf(Road.File);
    int32_t Reports = 0, Lines = 0;
    {
      TVxDocument Source;
      Fill(Source, 100);
      ASSERT_TRUE(Save(Source, Road, File).Ok);
      TVxDocument Whole;
      TShortOfMemory Counted;
      Counted.Attach(Whole);
      ASSERT_TRUE(Open(Whole, Road, File).Ok);
      Whole.OnProgress = nullptr;
      Reports = Counted.Reports;
      Lines = static_cast<int32_t>(OfClass<TVxLine>(Whole).size());
    }
    ASSERT_GT(Reports, 0);
    TVxDocument Doc;
    Fill(Doc, 0);
    const std::string Before = Record(Doc);
    const int32_t Undo = Doc.UndoRedo()->GetUndoCount();
    ASSERT_GT(Undo, 0);
    for (int32_t At = 1; At <= Reports; ++At) {
      SCOPED_TRACE("memory runs out at report " + std::to_string(At));
      TShortOfMemory Short{At};
      Short.Attach(Doc);
      const TOutcome O = Open(Doc, Road, File);
      Doc.OnProgress = nullptr;
      ASSERT_TRUE(Short.Raised);
      EXPECT_FALSE(O.Ok);
      EXPECT_EQ(O.Told, VxOutOfMemoryText);
      EXPECT_TRUE(Record(Doc) == Before) << "the drawing changed";
      EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Undo);
      EXPECT_EQ(Doc.State(), 0);
    }
    // The final report cannot stop an open that is done.
    TShortOfMemory AtTheEnd{0};
    AtTheEnd.Attach(Doc);
    const TOutcome O = Open(Doc, Road, File);
    Doc.OnProgress = nullptr;
    EXPECT_TRUE(AtTheEnd.Raised);
    ASSERT_TRUE(O.Ok) << O.Told;
    EXPECT_EQ(static_cast<int32_t>(OfClass<TVxLine>(Doc).size()), Lines);
    EXPECT_GE(Lines, 60);
  }
}

}  // namespace
