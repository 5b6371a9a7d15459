// The entities an edit makes from an entity (the pieces of break and trim,
// the results of fillet and chamfer, the copies of offset, mirror, copy,
// array and paste) keep its layer, colour, line type, line-type scale and
// line weight, and so does an entity extended in place: in the drawing and
// after a save in each form (native, XML, DXF) read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../actions/ModifyFixture.h"
#include "VxActionChamfer.h"
#include "VxActionFillet.h"
#include "VxArrays.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEllipse.h"
#include "VxEntityTypes.h"
#include "VxRay.h"
#include "VxRect.h"
#include "VxSpline.h"
#include "VxXLine.h"
#include "tables/VxLineTypes.h"

namespace {

// Edges are told from pieces by layer name, not by pointer, since a drawing read back from a file
// has layer objects of its own.
constexpr const char* SourceLayer = "PIECES";
constexpr const char* EdgeLayer = "EDGES";
constexpr uint8_t SourceColor = 3;
constexpr double SourceScale = 2.5;
constexpr TVxLineWeight SourceWeight = 50;

// The five properties, as a reader of any of the files sees them.
struct TProps {
  std::string Layer;
  TVxByKind ColorKind;
  uint8_t ColorIndex;
  std::string LineType;
  double LineTypeScale;
  TVxLineWeight LineWeight;
};

// Reads the entity's own settings, not the ones resolved through its layer. An entity without a
// layer gives "(none)", which fails the comparison with a readable message instead of a null
// dereference.
TProps PropsOf(const TVxEntity& E) {
  return {E.Layer() ? E.Layer()->Name() : std::string("(none)"),
          E.OwnColorKind(),
          E.OwnColorIndex(),
          E.OwnLineTypeName(),
          E.LineTypeScale(),
          E.LineWeight()};
}

// The entities of the model that are not cutting edges or other helpers.
std::vector<TVxEntity*> Made(TVxDocument& Doc) {
  // Stays empty when there is no model layout or its list has another type; the count check in
  // ExpectKeptIn then reports it. An entity without a layer is kept in the result, so that a piece
  // that lost its layer is examined rather than skipped.
  std::vector<TVxEntity*> R;
  TVxLayout* Model = Doc.Layouts()->GetItem(0);
  if (auto* List = dynamic_cast<TVxEntities*>(Model ? Model->GetEntities() : nullptr))
    for (TVxEntity* E : List->Items())
      if (!E->Layer() || E->Layer()->Name() != EdgeLayer) R.push_back(E);
  return R;
}

// Fixture for table-driven edits. RunCases takes each case through a new drawing, its sources, the
// edit typed as commands, and then ExpectKept, which compares the result in memory and in three
// reread files. Sources must come from the Source helpers and cutting edges from Edge, because
// Made sorts the two by layer.
class EditPiecesProperties : public ModifyTest {
 protected:
  void SetUp() override {
    ModifyTest::SetUp();
    RegisterEntityTypes();
    // The random suffix keeps two runs at the same time from overwriting each other's files, whose
    // names are fixed.
    Dir = std::filesystem::temp_directory_path() /
          ("vx-pieces-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(Dir);
    // These settings are static, so they outlive the test; TearDown puts 10 back for the radius
    // and the distances. A size of 2 fits well within the sources of the corner cases, whose lines
    // are 20 long and whose arcs have radius 10.
    TVxActionFillet::FilletRadius = 2;
    TVxActionFillet::FilletTrim = true;
    TVxActionChamfer::ChamferDistance1 = 2;
    TVxActionChamfer::ChamferDistance2 = 2;
    TVxActionChamfer::ChamferTrim = true;
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a file still held open leaves the
    // directory behind instead of breaking the teardown.
    std::error_code E;
    std::filesystem::remove_all(Dir, E);
    TVxActionFillet::FilletRadius = 10.0;
    TVxActionChamfer::ChamferDistance1 = 10.0;
    TVxActionChamfer::ChamferDistance2 = 10.0;
    ModifyTest::TearDown();
  }

  // A new drawing with the sources' layer and the edges' layer; layer 0
  // stays current, so that a piece that took the current settings shows.
  void Fresh() {
    NewDrawing();
    Pieces = Doc->Layers()->Add(std::make_unique<TVxLayer>(SourceLayer));
    Edges = Doc->Layers()->Add(std::make_unique<TVxLayer>(EdgeLayer));
    // The line type is taken by position in the table of a new drawing. The checks below stop
    // Fresh if that entry is absent or has an empty value.
    Dashed = Doc->LineTypes()->GetItem(3);
    ASSERT_NE(Dashed, nullptr);
    ASSERT_FALSE(Dashed->Value().empty());
  }
  // Gives a source the properties every piece must keep.
  template <class T>
  T* Source(std::unique_ptr<T> E) {
    // Everything is set before Add takes ownership, so the entity enters the drawing complete.
    // bkNone with an index gives it a colour of its own; ExpectKeptIn checks both the kind and the
    // index.
    E->SetLayer(Pieces);
    E->SetOwnColor(bkNone, ctIndexColor, clWhite, SourceColor);
    E->SetLineType(Dashed);
    E->SetLineTypeScale(SourceScale);
    E->SetLineWeight(SourceWeight);
    return Add(std::move(E));
  }
  TVxLine* Edge(double X1, double Y1, double X2, double Y2) {
    // Only the layer is set here: it keeps the edge out of Made, so the edge is neither counted
    // nor compared.
    TVxLine* L = AddLine(X1, Y1, X2, Y2);
    L->SetLayer(Edges);
    return L;
  }
  TVxLine* SourceLine(double X1, double Y1, double X2, double Y2) {
    auto E = CreateEntity<TVxLine>(Doc.get(), false);
    E->SetXData(TSegment2D{{X1, Y1}, {X2, Y2}});
    return Source(std::move(E));
  }
  TVxArc* SourceArc(TPoint2D C, double R, double A1, double A2) {
    auto E = CreateEntity<TVxArc>(Doc.get(), false);
    // Angles are in degrees, counter-clockwise from the x axis: 0 to 180 with radius 10 about the
    // origin is the upper half, through 0,10.
    E->SetXData(TArc2D{C, R, A1, A2, false, akCurve});
    return Source(std::move(E));
  }
  TVxCircle* SourceCircle(TPoint2D C, double R) {
    auto E = CreateEntity<TVxCircle>(Doc.get(), false);
    E->SetXData(TCircle2D{C, R});
    return Source(std::move(E));
  }
  TVxEllipse* SourceEllipse(double RX, double RY, double A1, double A2) {
    auto E = CreateEntity<TVxEllipse>(Doc.get(), false);
    // Centre and rotation stay as TEllipse2D sets them. The cases pick 0,10 and 20,0 on a 20 by 10
    // ellipse, so they count on a centre at the origin and RadiusX along x.
    TEllipse2D R;
    R.RadiusX = RX;
    R.RadiusY = RY;
    R.StartAngle = A1;
    R.EndAngle = A2;
    E->SetXData(R);
    return Source(std::move(E));
  }
  TVxPolyline* SourcePolyline(const TVertexes2D& V, bool Closed) {
    auto E = CreateEntity<TVxPolyline>(Doc.get(), false);
    E->SetVertexes(V);
    E->SetClosed(Closed);
    return Source(std::move(E));
  }
  TVxRect* SourceRect(TPoint2D C, double W, double H) {
    auto E = CreateEntity<TVxRect>(Doc.get(), false);
    E->SetCenter(C);
    E->SetWidth(W);
    E->SetHeight(H);
    return Source(std::move(E));
  }
  TVxSpline* SourceSpline(const TPoint2DArray& Fit) {
    auto E = CreateEntity<TVxSpline>(Doc.get(), false);
    E->SetFittingPoints(Fit);
    return Source(std::move(E));
  }
  TVxRay* SourceRay(TPoint2D Base, double Angle) {
    auto E = CreateEntity<TVxRay>(Doc.get(), false);
    E->SetXData(TRay2D{Base, Angle});
    E->TakeViewRect();
    return Source(std::move(E));
  }
  TVxXLine* SourceXLine(TPoint2D P1, TPoint2D P2) {
    auto E = CreateEntity<TVxXLine>(Doc.get(), false);
    E->SetXData(TLine2D{P1, P2});
    E->TakeViewRect();
    return Source(std::move(E));
  }
  // Every registered kind's typical instance, as a source.
  void SourceSamples() {
    // Going through the registry means a newly registered kind joins the copy tests by itself, and
    // the expected counts, taken from the same registry, grow with it.
    for (const TVxEntityKindInfo& K : RegisteredEntityKinds()) {
      std::unique_ptr<TVxEntity> E = K.Sample(Doc.get());
      ASSERT_NE(E, nullptr) << K.Name;
      Source(std::move(E));
    }
  }
  void SelectSources() {
    for (TVxEntity* E : Made(*Doc)) Layout->SelectEntity(E);
  }
  void Edit(std::initializer_list<const char*> Lines) {
    // Each string is entered as one line at the command prompt. A command still waiting for more
    // input is then ended with Escape, and with a right click if Escape did not end it; one that
    // finished by itself gets neither. RunCases checks that nothing is left running.
    for (const char* L : Lines) Type(L);
    if (Running()) Key(VK_ESCAPE, 0);
    if (Running()) Click(0, 0, mbRight);
  }

  // Each entity made carries the five properties: here, and read back from
  // each form.
  void ExpectKept(const std::string& Case, size_t Count) {
    // The drawing in memory is checked before any file, so a property lost by the edit can be told
    // from one lost by a file format. A failed ASSERT leaves only this method, and RunCases goes
    // on to the next case.
    ExpectKeptIn(*Doc, Case + ", in the drawing", Count);
    const std::string Velm = (Dir / "p.velm").string(), Xml = (Dir / "p.xml").string(),
                      Dxf = (Dir / "p.dxf").string();
    ASSERT_TRUE(Doc->SaveToFile(Velm)) << Case;
    ASSERT_TRUE(Doc->SaveToXmlFile(Xml)) << Case;
    TVxDxfWriter W(Doc.get());
    W.Version = 2;
    ASSERT_TRUE(W.SaveToFile(Dxf)) << Case;
    // Each form is read into a document of its own, so nothing can be carried over from Doc or
    // from another form.
    TVxDocument A, B, C;
    ASSERT_TRUE(A.LoadFromFile(Velm)) << Case;
    ExpectKeptIn(A, Case + ", native file", Count);
    ASSERT_TRUE(B.LoadFromXmlFile(Xml)) << Case;
    ExpectKeptIn(B, Case + ", XML", Count);
    TVxDxfReader R(&C);
    ASSERT_TRUE(R.LoadFromFile(Dxf)) << Case << ": " << R.ErrorText();
    ExpectKeptIn(C, Case + ", DXF", Count);
  }
  void ExpectKeptIn(TVxDocument& D, const std::string& Where, size_t Count) {
    // Count covers everything off the edges' layer, sources that stay included. A wrong number
    // ends the check here, before the single entities are compared.
    const std::vector<TVxEntity*> Es = Made(D);
    ASSERT_EQ(Es.size(), Count) << Where;
    for (TVxEntity* E : Es) {
      const TProps P = PropsOf(*E);
      const std::string What = Where + ", kind " + std::to_string(E->GetTypeID());
      EXPECT_EQ(P.Layer, SourceLayer) << What;
      EXPECT_EQ(P.ColorKind, bkNone) << What;
      EXPECT_EQ(P.ColorIndex, SourceColor) << What;
      // Compared by name because D may be a reread document with its own line type table, while
      // Dashed belongs to Doc.
      EXPECT_EQ(P.LineType, Dashed->Name()) << What;
      EXPECT_DOUBLE_EQ(P.LineTypeScale, SourceScale) << What;
      EXPECT_EQ(P.LineWeight, SourceWeight) << What;
    }
  }

  // Build and Run are called inside RunCases, while the test body is still active, so they may
  // capture its local helpers by reference.
  struct TCase {
    const char* Name;
    std::function<void()> Build;  // sources and edges
    std::function<void()> Run;    // the edit
    size_t Count;                 // the entities made, with any source kept
  };
  void RunCases(const std::vector<TCase>& Cases, bool InPlace = false) {
    for (const TCase& C : Cases) {
      Fresh();
      C.Build();
      // These pointers are only compared by address, never followed, because an edit may take the
      // sources out of the drawing.
      const std::vector<TVxEntity*> Before = Made(*Doc);
      const int32_t Steps = Undo->GetUndoCount();
      C.Run();
      EXPECT_FALSE(Running()) << C.Name;
      // The edit happened (a source left alone would pass unchecked): new
      // entities, or a step recorded for an edit in place.
      size_t New = 0;
      for (TVxEntity* E : Made(*Doc))
        if (std::find(Before.begin(), Before.end(), E) == Before.end()) ++New;
      // An edit in place creates no entity, so the undo count must grow instead. For the others a
      // new object is demanded even where the count stays the same, as with a circle broken into
      // one arc.
      if (InPlace)
        EXPECT_GT(Undo->GetUndoCount(), Steps) << C.Name;
      else
        EXPECT_GT(New, 0u) << C.Name;
      ExpectKept(C.Name, C.Count);
    }
  }

  std::filesystem::path Dir;
  // Not owned: the drawing's tables hold these objects, and Fresh sets the pointers anew for each
  // case.
  TVxLayer* Pieces = nullptr;
  TVxLayer* Edges = nullptr;
  TVxLineType* Dashed = nullptr;
};

// Two points on the entity: the part between them goes.
TEST_F(EditPiecesProperties, BreakOfEveryCurveKind) {
  // Returns the edit as a closure to be run later. The text pointers are captured by value because
  // the parameters are gone by then; the string literals they point to live on.
  const auto Break = [this](const char* Pick, const char* P1, const char* P2) {
    return [=, this] { Edit({"break", Pick, P1, P2}); };
  };
  RunCases({
      {"break line", [&] { SourceLine(0, 0, 30, 0); }, Break("15,0", "10,0", "20,0"), 2},
      {"break arc",
       [&] {
         // The break points lie at 60 and 120 degrees (10 · cos 60° = 5, 10 · sin 60° = 8.660254),
         // so arcs of 0 to 60 and 120 to 180 degrees stay: two pieces.
         SourceArc({0, 0}, 10, 0, 180);
       },
       Break("0,10", "5,8.660254", "-5,8.660254"), 2},
      {"break circle",
       [&] {
         // A closed curve that loses one stretch is still one piece. The elliptical arc further
         // down also leaves one, because its first break point, 20,0, is its own start.
         SourceCircle({0, 0}, 10);
       },
       Break("0,10", "10,0", "0,10"), 1},
      {"break ellipse", [&] { SourceEllipse(20, 10, 0, 360); }, Break("0,10", "20,0", "0,10"), 1},
      {"break elliptical arc", [&] { SourceEllipse(20, 10, 0, 180); },
       Break("0,10", "20,0", "0,10"), 1},
      {"break open bulged polyline",
       [&] {
         // The 0.5 is a bulge that curves the segment from 30,0 to 30,20. The break removes 10 to
         // 20 of the straight segment, leaving 0 to 10 as one piece and the rest with the curve as
         // the other.
         SourcePolyline({{{0, 0}, 0}, {{30, 0}, 0.5}, {{30, 20}, 0}}, false);
       },
       Break("15,0", "10,0", "20,0"), 2},
      {"break closed polyline",
       [&] {
         // What stays runs from 20,0 round the other three sides to 10,0, a single open path.
         SourcePolyline({{{0, 0}, 0}, {{30, 0}, 0}, {{30, 30}, 0}, {{0, 30}, 0}}, true);
       },
       Break("15,0", "10,0", "20,0"), 1},
      {"break rectangle",
       [&] {
         // Centre 15,15 with sides of 30 spans 0 to 30 both ways, the same square as in the closed
         // polyline case.
         SourceRect({15, 15}, 30, 30);
       },
       Break("15,0", "10,0", "20,0"), 1},
      {"break spline",
       [&] {
         // Both break points are fitting points, so they lie exactly on the curve; the ends up to
         // 10,10 and from 20,0 on remain.
         SourceSpline({{0, 0}, {10, 10}, {20, 0}, {30, 10}});
       },
       Break("10,10", "10,10", "20,0"), 2},
      {"break ray",
       [&] {
         SourceRay({0, 0}, 0);
       },
       Break("15,0", "10,0", "20,0"), 2},
      {"break construction line",
       [&] {
         // The two points only fix the direction: the line is the whole x axis, and the parts left
         // of 10 and right of 20 remain.
         SourceXLine({0, 0}, {1, 0});
       },
       Break("15,0", "10,0", "20,0"), 2},
  });
}

// The cutting edge is a line on the edges' layer; the pick is on the part
// that goes.
TEST_F(EditPiecesProperties, TrimOfEveryKindTrimTakes) {
  const auto Trim = [this](const char* Pick) {
    return [=, this] {
      // The edges are selected before the command starts, so trim takes them as cutting edges and
      // the pick is the only input left to type.
      for (TVxEntity* E : Entities()->Items())
        if (E->Layer() == Edges) Layout->SelectEntity(E);
      Edit({"trim", Pick});
    };
  };
  const auto Across = [this] { Edge(15, -50, 15, 50); };
  RunCases({
      {"trim line", [&] { SourceLine(0, 0, 30, 0), Across(); }, Trim("20,0"), 1},
      {"trim arc",
       [&] {
         // The edge meets the arc at its top, 15,10. The pick is at 45 degrees (15 + 10 · cos 45°
         // = 22.071068), so the right quarter goes and the left one stays.
         SourceArc({15, 0}, 10, 0, 180), Across();
       },
       Trim("22.071068,7.071068"), 1},
      {"trim circle",
       [&] {
         // A horizontal edge through the centre gives the two crossings a closed curve needs, 5,0
         // and 25,0; the upper half is picked and the lower one stays.
         SourceCircle({15, 0}, 10), Edge(0, 0, 30, 0);
       },
       Trim("15,10"), 1},
      {"trim ellipse",
       [&] {
         SourceEllipse(20, 10, 0, 360);
         Edge(-30, 0, 30, 0);
       },
       Trim("0,10"), 1},
      {"trim open bulged polyline",
       [&] {
         // The edge meets this path only at 15,0: the curved segment strays 5 units from x = 30
         // (0.5 · 20 / 2). The count of 2 therefore expects part of the path beyond the pick to
         // stay as an entity of its own.
         SourcePolyline({{{0, 0}, 0}, {{30, 0}, 0.5}, {{30, 20}, 0}}, false);
         Across();
       },
       Trim("20,0"), 2},
      {"trim closed polyline",
       [&] {
         // The edge crosses the square at 15,0 and 15,30, and what is left is expected as one
         // entity.
         SourcePolyline({{{0, 0}, 0}, {{30, 0}, 0}, {{30, 30}, 0}, {{0, 30}, 0}}, true);
         Across();
       },
       Trim("20,0"), 1},
      {"trim rectangle",
       [&] {
         SourceRect({15, 15}, 30, 30), Across();
       },
       Trim("20,0"), 1},
      {"trim ray",
       [&] {
         SourceRay({0, 0}, 0), Across();
       },
       Trim("20,0"), 1},
      {"trim construction line",
       [&] {
         SourceXLine({0, 0}, {1, 0}), Across();
       },
       Trim("20,0"), 1},
  });
}

// Extend changes the entity in place: it keeps what it had.
TEST_F(EditPiecesProperties, ExtendKeepsTheEntitysProperties) {
  const auto Extend = [this](const char* Pick) {
    return [=, this] {
      // As with trim, the preselected edges become the boundaries; the pick lies near the end that
      // is to grow.
      for (TVxEntity* E : Entities()->Items())
        if (E->Layer() == Edges) Layout->SelectEntity(E);
      Edit({"extend", Pick});
    };
  };
  RunCases(
      {
          {"extend line", [&] { SourceLine(0, 0, 10, 0), Edge(20, -5, 20, 5); }, Extend("9,0"), 1},
          {"extend arc",
           [&] {
             // The end at 0,10 is picked. The edge x = -5 meets the circle at -5,8.66, so the arc
             // grows from 90 to 120 degrees.
             SourceArc({0, 0}, 10, 0, 90), Edge(-5, -20, -5, 20);
           },
           Extend("0.5,9.98"), 1},
          {"extend polyline",
           [&] {
             // The last segment, ending at 10,10, is carried on to the edge at y = 20.
             SourcePolyline({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}}, false);
             Edge(-5, 20, 20, 20);
           },
           Extend("10,9"), 1},
      },
      true);
}

// Two objects picked; with trimming the results replace them.
TEST_F(EditPiecesProperties, FilletAndChamferOfEveryPairTheyTake) {
  const auto Corner = [this](const char* Cmd, const char* P1, const char* P2) {
    return [=, this] { Edit({Cmd, P1, P2}); };
  };
  // Two lines meeting at the origin at a right angle: a size of 2 shortens them to start at 2,0
  // and 0,2, and the joining arc or segment makes the third entity.
  const auto Lines = [this] {
    SourceLine(0, 0, 20, 0);
    SourceLine(0, 0, 0, 20);
  };
  // The line is taken into the polyline, hence a count of 1 from two sources.
  const auto LineAndPath = [this] {
    SourcePolyline({{{-20, 0}, 0}, {{0, 0}, 0}}, false);
    SourceLine(0, 0, 0, 20);
  };
  // Both picks are on one polyline, on either side of its corner at 20,0. As these cases are not
  // run in place, the result must be a new object, not the source altered.
  const auto Path = [this] { SourcePolyline({{{0, 0}, 0}, {{20, 0}, 0}, {{20, 20}, 0}}, false); };
  RunCases({
      {"fillet two lines", Lines, Corner("fillet", "10,0", "0,10"), 3},
      {"fillet line and arc",
       [&] {
         SourceLine(0, 0, 20, 0);
         SourceArc({0, 0}, 10, 0, 90);
       },
       Corner("fillet", "18,0", "7.071068,7.071068"), 3},
      {"fillet two arcs",
       [&] {
         // The arcs cross at 5,8.66. The picks are their points at 45 and 135 degrees, the second
         // being 10 - 7.071068 = 2.928932 along x.
         SourceArc({0, 0}, 10, 0, 90);
         SourceArc({10, 0}, 10, 90, 180);
       },
       Corner("fillet", "7.071068,7.071068", "2.928932,7.071068"), 3},
      {"fillet polyline and line", LineAndPath, Corner("fillet", "-10,0", "0,10"), 1},
      {"fillet a polyline's corner", Path, Corner("fillet", "10,0", "20,10"), 1},
      {"chamfer two lines", Lines, Corner("chamfer", "10,0", "0,10"), 3},
      {"chamfer polyline and line", LineAndPath, Corner("chamfer", "-10,0", "0,10"), 1},
      {"chamfer a polyline's corner", Path, Corner("chamfer", "10,0", "20,10"), 1},
  });
}

// The offset copy of every curve kind; the source stays.
TEST_F(EditPiecesProperties, OffsetOfEveryCurveKind) {
  const auto Offset = [this](const char* Pick, const char* Side) {
    // The 2 answers the distance prompt; the last point only tells the side. The line's copy lies
    // at y = 2 although 15,5 is typed. The count is the source plus its copy.
    return [=, this] { Edit({"offset", "2", Pick, Side}); };
  };
  RunCases({
      {"offset line", [&] { SourceLine(0, 0, 30, 0); }, Offset("15,0", "15,5"), 2},
      {"offset arc",
       [&] {
         SourceArc({0, 0}, 10, 0, 180);
       },
       Offset("0,10", "0,15"), 2},
      {"offset circle",
       [&] {
         SourceCircle({0, 0}, 10);
       },
       Offset("0,10", "0,15"), 2},
      {"offset ellipse", [&] { SourceEllipse(20, 10, 0, 360); }, Offset("0,10", "0,15"), 2},
      {"offset polyline",
       [&] {
         SourcePolyline({{{0, 0}, 0}, {{30, 0}, 0.5}, {{30, 20}, 0}}, false);
       },
       Offset("15,0", "15,-5"), 2},
      {"offset rectangle",
       [&] {
         SourceRect({15, 15}, 30, 30);
       },
       Offset("15,0", "15,-5"), 2},
      {"offset spline",
       [&] {
         SourceSpline({{0, 0}, {10, 10}, {20, 0}, {30, 10}});
       },
       Offset("10,10", "10,15"), 2},
      {"offset ray",
       [&] {
         SourceRay({0, 0}, 0);
       },
       Offset("15,0", "15,5"), 2},
      {"offset construction line",
       [&] {
         SourceXLine({0, 0}, {1, 0});
       },
       Offset("15,0", "15,5"), 2},
  });
}

// Copies of every registered kind: mirror, copy, array (both forms) and
// paste; the sources stay.
TEST_F(EditPiecesProperties, CopiesOfEveryKind) {
  const size_t Kinds = RegisteredEntityKinds().size();
  // Guards against a registry that is empty or only partly filled, which would leave kinds
  // untested while the counts still agreed.
  ASSERT_GT(Kinds, 20u);
  const auto Samples = [this] { SourceSamples(); };
  RunCases({
      {"mirror", Samples,
       [&] {
         SelectSources();
         // The second point is relative to the first, so the mirror axis is the y axis.
         Edit({"mirror", "0,-100", "@0,1"});
       },
       2 * Kinds},
      {"copy", Samples,
       [&] {
         SelectSources();
         Edit({"copy", "0,0", "200,0"});
       },
       2 * Kinds},
      {"rectangular array", Samples,
       [&] {
         SelectSources();
         // One by two cells hold the source and one copy, so the function returns one new entity
         // for each kind. It is called directly, not as a command, and the selection is cleared by
         // hand afterwards.
         EXPECT_EQ(ArrayEntitiesRect(Layout, 1, 2, 200, 200, 0), static_cast<int64_t>(Kinds));
         Layout->ClearSelection();
       },
       2 * Kinds},
      {"polar array", Samples,
       [&] {
         SelectSources();
         // Two items over 360 degrees put the copy half a turn away about -300,0: a point at x = 0
         // lands at x = -600.
         EXPECT_EQ(ArrayEntitiesPolar(Layout, 2, {-300, 0}, 360, true),
                   static_cast<int64_t>(Kinds));
         Layout->ClearSelection();
       },
       2 * Kinds},
      {"paste", Samples,
       [&] {
         SelectSources();
         Edit({"copyclip"});
         // Clearing the selection between the two commands leaves the clipboard as the only source
         // for the paste.
         Layout->ClearSelection();
         Edit({"pasteclip", "300,300"});
       },
       2 * Kinds},
  });
}

}  // namespace
