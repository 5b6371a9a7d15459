// Every entity kind at the edges of the number range (far away, huge, tiny)
// through the three drawing forms: whatever a writer writes, its reader
// takes back, and writing what was read gives the same file again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntityList.h"
#include "VxEntityTypes.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "writer/DxfTestUtil.h"

namespace {

std::string FileText(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

int32_t ModelCount(TVxDocument& Doc) {
  auto* List = dynamic_cast<TVxEntities*>(Doc.Layouts()->Model()->GetEntities());
  return List ? List->Count() : -1;
}

TVxEntity* OnlyEntity(TVxDocument& Doc) {
  auto* List = dynamic_cast<TVxEntities*>(Doc.Layouts()->Model()->GetEntities());
  return List && List->Count() == 1 ? List->GetItem(0) : nullptr;
}

// Whether the bounds of an entity read back (B) lie where those of the
// native read (Native) do.  The native forms keep every number: each side
// within a millionth of its magnitude.  DXF leaves some sizes out (arrow
// sizes, a text's font), which changes the shape a little at any scale:
// each side may move by a quarter of the native extent more, plus the
// resolution of DXF's six decimals.  A shape moved by its own size, or
// shrunk to half, stands elsewhere.  Loose: a kind whose shape DXF does
// not keep at this edge (ShapeNotKeptByDxf): the slack is the larger of
// the two extents.
bool SamePlace(const TRect2D& Native, const TRect2D& B, bool Dxf, bool Loose) {
  const auto Extent = [](const TRect2D& R) { return std::max(R.X2 - R.X1, R.Y2 - R.Y1); };
  double Shape = 0;
  if (Loose)
    Shape = std::max(Extent(Native), Extent(B));
  else if (Dxf)
    Shape = Extent(Native) / 4;
  const auto Near = [&](double X, double Y) {
    const double Slack = 1e-6 * std::max(std::fabs(X), std::fabs(Y)) + Shape + (Dxf ? 1e-6 : 0.0);
    return std::fabs(X - Y) <= Slack;
  };
  return Near(Native.X1, B.X1) && Near(Native.Y1, B.Y1) && Near(Native.X2, B.X2) &&
         Near(Native.Y2, B.Y2);
}

std::string RectText(const TRect2D& R) {
  std::ostringstream S;
  S.precision(17);
  S << "(" << R.X1 << ", " << R.Y1 << ") - (" << R.X2 << ", " << R.Y2 << ")";
  return S.str();
}

// The ENTITIES section of a DXF text without the handles (they are given
// anew on every write).
std::string DxfEntitiesWithoutHandles(const std::string& Text) {
  std::istringstream In(Text);
  std::string Code, Value, Out;
  bool Inside = false;
  while (std::getline(In, Code) && std::getline(In, Value)) {
    const int32_t C = std::atoi(Code.c_str());
    if (C == 2 && Value == "ENTITIES") Inside = true;
    if (!Inside) continue;
    if (C == 0 && Value == "ENDSEC") break;
    if (C == 5 || C == 330 || C == 340 || C == 350 || C == 360) continue;
    Out += Code + "\n" + Value + "\n";
  }
  return Out;
}

// What the DXF writer leaves out, with a word in the log, because no
// reader could take it back: far out, 1e300 + 10 is 1e300, so the sample's
// spline, leader and hatch loops have fallen into one point in the drawing
// itself (the native forms keep them as they are); at 1e-300 the leader's
// points are closer than a leader keeps apart and the ellipse's axis is
// shorter than readers take for one (the spline's points, apart by their
// own size, make a spline).  Every other kind in every form comes back.
struct TLeftOut {
  const char* Extreme;
  const char* Kind;
};
const TLeftOut LeftOutOfDxf[] = {
    {"Far", "TVxSpline"},          {"Far", "TVxLeader"},          {"Far", "TVxHatch"},
    {"FarOtherSide", "TVxSpline"}, {"FarOtherSide", "TVxLeader"}, {"FarOtherSide", "TVxHatch"},
    {"Tiny", "TVxLeader"},         {"Tiny", "TVxEllipse"},
};

bool IsListed(const TLeftOut* List, size_t Count, const std::string& Extreme,
              const std::string& Kind) {
  for (size_t I = 0; I < Count; ++I)
    if (Extreme == List[I].Extreme && Kind == List[I].Kind) return true;
  return false;
}

bool IsLeftOut(const std::string& Extreme, const std::string& Kind, const std::string& Form) {
  return Form == "DXF" && IsListed(LeftOutOfDxf, std::size(LeftOutOfDxf), Extreme, Kind);
}

// What DXF writes and reads back in another shape at an edge: a tolerance
// keeps no size of its own in DXF and comes back at its style's text size
// (a point beside 1e300, tens of units beside 1e-300); a text of height
// 1e-300 comes back at a readable height; at 1e15 the block reference
// and the hatch come back larger (7.75 to 30.75 units wide, 8 to 11.25).
// Their bounds are held to the larger of the two extents only.
const TLeftOut ShapeNotKeptByDxf[] = {
    {"Huge", "TVxTolerance"}, {"Tiny", "TVxTolerance"}, {"Tiny", "TVxText"},
    {"At1e15", "TVxInsert"},  {"At1e15", "TVxHatch"},
};

struct TExtreme {
  const char* Name;
  // Takes the kind's typical instance out to the edge; False when the kind
  // refuses the edit (it is then left out of this drawing).
  std::function<bool(TVxEntity*)> Apply;
};

// A scale by a factor too small for one edit, in steps.
bool ScaleInSteps(TVxEntity* E, double Step, int32_t Count) {
  for (int32_t I = 0; I < Count; ++I)
    if (!E->Scale(TPoint2D{0, 0}, Step)) return false;
  return true;
}

class ExtremeValuesRoundTrip : public dxf_test::TDxfScratch,
                               public ::testing::WithParamInterface<TExtreme> {
 protected:
  void SetUp() override {
    TDxfScratch::SetUp();
    RegisterEntityTypes();
  }
};

// Each kind in a drawing of its own, so that a failure names the kind and
// the form.
TEST_P(ExtremeValuesRoundTrip, EveryFormReadsBackWhatItWrote) {
  int32_t Tried = 0;
  // Each kind's first DXF file with the number of entities in it, for
  // ezdxf to read at the end.
  std::vector<std::string> Audited;
  std::vector<int32_t> AuditedCounts;
  for (const TVxEntityKindInfo& Kind : RegisteredEntityKinds()) {
    if (!Kind.Sample) continue;
    SCOPED_TRACE(Kind.Name);
    TVxDocument Doc;
    std::string Log;
    Doc.OnPrompt = [&Log](TVxObject*, const std::string& T, TVxPromptKind) { Log += T + "\n"; };
    std::unique_ptr<TVxEntity> E = Kind.Sample(&Doc);
    ASSERT_NE(E, nullptr);
    // A kind that refuses the edit has nothing at the edge to write.
    if (!GetParam().Apply(E.get())) continue;
    std::unique_ptr<TVxObject> Obj(E.release());
    ASSERT_TRUE(Doc.Layouts()->Model()->AddEntity(Obj));
    ++Tried;
    TRect2D Native{};
    bool HasNative = false;
    for (const dxf_test::TDrawingForm& F : dxf_test::DrawingForms) {
      SCOPED_TRACE(F.Ext);
      const std::string First = PathOf(std::string("first.") + F.Ext);
      const std::string Second = PathOf(std::string("second.") + F.Ext);
      const std::string Third = PathOf(std::string("third.") + F.Ext);
      const bool LeftOut = IsLeftOut(GetParam().Name, Kind.Name, F.Ext);
      const bool Dxf = std::string(F.Ext) == "DXF";
      Log.clear();
      ASSERT_TRUE(F.Save(Doc, First));
      TVxDocument Read;
      ASSERT_TRUE(F.Load(Read, First)) << "not read back: " << Read.LastFileError();
      if (Dxf) {
        Audited.push_back(PathOf(Kind.Name + std::string(".dxf")));
        AuditedCounts.push_back(LeftOut ? 0 : 1);
        std::filesystem::copy_file(First, Audited.back());
      }
      if (LeftOut) {
        EXPECT_EQ(ModelCount(Read), 0) << "written now: take it off the list";
        EXPECT_NE(Log.find("没有写入"), std::string::npos) << "left out without a word: " << Log;
        continue;
      }
      ASSERT_TRUE(F.Save(Read, Second));
      TVxDocument Again;
      ASSERT_TRUE(F.Load(Again, Second)) << Again.LastFileError();
      ASSERT_TRUE(F.Save(Again, Third));
      EXPECT_EQ(ModelCount(Read), 1);
      EXPECT_EQ(ModelCount(Again), 1);
      // What comes back stands where the native form (which keeps every
      // number as it is) puts it.
      if (TVxEntity* Back = OnlyEntity(Read)) {
        if (!HasNative) {
          Native = Back->GetBounds();
          HasNative = true;
        }
        const TRect2D Is = Back->GetBounds();
        const bool Loose = Dxf && IsListed(ShapeNotKeptByDxf, std::size(ShapeNotKeptByDxf),
                                           GetParam().Name, Kind.Name);
        EXPECT_TRUE(SamePlace(Native, Is, Dxf, Loose))
            << RectText(Native) << " came back as " << RectText(Is);
      }
      // An open sets the view (and DXF converts on the way in): the write
      // of what was read is the one that must come back byte for byte.
      const std::string A = FileText(Second), B = FileText(Third);
      if (Dxf)
        EXPECT_EQ(DxfEntitiesWithoutHandles(A), DxfEntitiesWithoutHandles(B));
      else
        EXPECT_TRUE(A == B) << "the second and third writes differ";
    }
  }
  EXPECT_GT(Tried, 15) << "kinds taken to the edge";
  // An independent reader takes the files as they are, with what they hold.
  const auto [Status, Report] = dxf_test::AuditFiles(Audited);
  EXPECT_EQ(Status, 0) << Report;
  for (size_t I = 0; I < Audited.size(); ++I)
    EXPECT_NE(
        Report.find(Audited[I] + ": errors=0 fixes=0 entities=" + std::to_string(AuditedCounts[I])),
        std::string::npos)
        << Audited[I] << "\n"
        << Report;
}

const TExtreme Extremes[] = {
    {"Far", [](TVxEntity* E) { return E->Move(1e300, -1e300); }},
    {"FarOtherSide", [](TVxEntity* E) { return E->Move(-1e300, 1e300); }},
    {"Huge",
     [](TVxEntity* E) {
       return E->Scale(TPoint2D{0, 0}, 1e299);
     }},
    {"At1e15", [](TVxEntity* E) { return E->Move(1e15, 1e15); }},
    {"Tiny", [](TVxEntity* E) { return ScaleInSteps(E, 1e-6, 50); }},
};

INSTANTIATE_TEST_SUITE_P(Edges, ExtremeValuesRoundTrip, ::testing::ValuesIn(Extremes),
                         [](const ::testing::TestParamInfo<TExtreme>& I) {
                           return std::string(I.param.Name);
                         });

}  // namespace
