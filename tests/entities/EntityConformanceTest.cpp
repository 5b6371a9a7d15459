// What every registered entity kind must do, run over each kind's typical
// instance (its Sample) in a fresh drawing: both persistent forms read back
// to the same bytes, CopyFrom copies the whole record, an undone move and
// every grip moved there and back leave the record as it was, the entity is
// hit at its own snap points, and its bounds hold what it regenerated.  A
// kind registered later is covered without new test code.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <typeinfo>
#include <string>
#include <vector>

#include "EntityTestUtil.h"
#include "VxDocument.h"
#include "VxEntityTypes.h"
#include "VxFigure.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxOSnap.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<TVxEntityKindInfo> KindsUnderTest() {
  RegisterEntityTypes();
  return RegisteredEntityKinds();
}

std::string XmlOf(const TVxEntity& E) {
  TVxXmlNode Node;
  E.SaveToXml(&Node);
  return XmlText(Node);
}

// The XML text read back into a node, as a file reader would.
void ParseXml(const std::string& Text, TVxXmlNode& Node) {
  std::istringstream In(Text);
  TVxXMLReader Reader(In);
  Reader.ReadRoot(Node);
}

// Snap modes whose points lie on the entity itself (a centre does not; the
// nearest, perpendicular and tangent points are not the entity's own).
bool LiesOnEntity(int32_t Mode) {
  switch (Mode) {
    case osmEndPoint:
    case osmMidPoint:
    case osmInsertion:
    case osmQuadrant:
    case osmNode:
    case osmIntersect: return true;
    default: return false;
  }
}

// A kind without ends (ray, construction line): its intersect geometry is
// unbounded.  Such a kind regenerates only the part inside the view, so its
// bounds are that visible part; it follows a move through its geometry, not
// through its bounds, and the ends of the visible part are points on it.
bool IsUnbounded(const TVxEntity* E, TPoint2D* Base = nullptr) {
  TVxEntityGeometry Geometry;
  E->GetIntersectGeometry(Geometry);
  if (Geometry.Kind != egLine && Geometry.Kind != egRay) return false;
  if (Base) *Base = Geometry.Kind == egRay ? Geometry.Ray.Base : Geometry.Line.P1;
  return true;
}

bool Inside(const TRect2D& R, const TPoint2D& P, double Tolerance) {
  return P.X >= R.X1 - Tolerance && P.X <= R.X2 + Tolerance && P.Y >= R.Y1 - Tolerance &&
         P.Y <= R.Y2 + Tolerance;
}

class EntityConformance : public ::testing::TestWithParam<TVxEntityKindInfo> {
 protected:
  void SetUp() override {
    RegisterEntityTypes();
    Model = Doc.Layouts()->Model();
    ASSERT_NE(Model, nullptr);
    ASSERT_TRUE(GetParam().Sample);
  }

  std::unique_ptr<TVxEntity> NewSample() {
    std::unique_ptr<TVxEntity> E = GetParam().Sample(&Doc);
    EXPECT_NE(E, nullptr);
    return E;
  }
  // The typical instance, added to the model (registered, regenerated for
  // the model's view).
  TVxEntity* AddSample() {
    std::unique_ptr<TVxObject> Obj = NewSample();
    auto* E = dynamic_cast<TVxEntity*>(Obj.get());
    if (!E || !Model->AddEntity(Obj)) return nullptr;
    E->Update(nullptr);
    return E;
  }
  std::unique_ptr<TVxEntity> NewOfKind() {
    return TVxEntity::CreateByTypeID(GetParam().TypeID, &Doc, false);
  }

  TVxDocument Doc;
  TVxLayout* Model = nullptr;
};

}  // namespace

// Kinds are named in test output by their class name.
void PrintTo(const TVxEntityKindInfo& Kind, std::ostream* Out) { *Out << Kind.Name; }

TEST_P(EntityConformance, SampleIsOfItsKind) {
  std::unique_ptr<TVxEntity> E = NewSample();
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->GetTypeID(), GetParam().TypeID);
  EXPECT_EQ(EntityClassNameOfTypeID(GetParam().TypeID), GetParam().Name);
  std::unique_ptr<TVxEntity> Plain = NewOfKind();
  ASSERT_NE(Plain, nullptr) << "the class factory is registered";
  const TVxEntity& PlainRef = *Plain;
  const TVxEntity& SampleRef = *E;
  EXPECT_EQ(typeid(PlainRef), typeid(SampleRef));
}

TEST_P(EntityConformance, StreamAndXmlReadBackToTheSameBytes) {
  TVxEntity* E = AddSample();
  ASSERT_NE(E, nullptr);
  const Bytes Stream = RecordBytes(*E);
  std::unique_ptr<TVxEntity> FromStream = NewOfKind();
  TMemoryStream S;
  S.WriteBuffer(Stream.data(), static_cast<int64_t>(Stream.size()));
  S.SetPosition(0);
  FromStream->LoadFromStream(S);
  EXPECT_EQ(S.Position(), S.Size()) << "the record is read to its end";
  EXPECT_EQ(RecordBytes(*FromStream), Stream);

  const std::string Xml = XmlOf(*E);
  TVxXmlNode Node;
  ParseXml(Xml, Node);
  std::unique_ptr<TVxEntity> FromXml = NewOfKind();
  FromXml->LoadFromXml(&Node);
  EXPECT_EQ(XmlOf(*FromXml), Xml);
}

TEST_P(EntityConformance, CopyFromGivesAnEqualRecord) {
  // Both unregistered, so that the object part (ID) is equal too.
  std::unique_ptr<TVxEntity> E = NewSample();
  ASSERT_NE(E, nullptr);
  std::unique_ptr<TVxEntity> Copy = NewOfKind();
  Copy->CopyFrom(E.get());
  EXPECT_EQ(RecordBytes(*Copy), RecordBytes(*E));
  EXPECT_EQ(XmlOf(*Copy), XmlOf(*E));
  std::unique_ptr<TVxEntity> Clone = E->Clone();
  ASSERT_NE(Clone, nullptr);
  EXPECT_EQ(RecordBytes(*Clone), RecordBytes(*E));
}

TEST_P(EntityConformance, UndoneMoveRestoresTheRecord) {
  TVxEntity* E = AddSample();
  ASSERT_NE(E, nullptr);
  const Bytes Before = RecordBytes(*E);
  const TRect2D Bounds = E->Bounds();
  TPoint2D Base{0, 0}, Moved{0, 0};
  const bool Unbounded = IsUnbounded(E, &Base);
  Doc.BeginUndoGroup("move");
  EXPECT_TRUE(E->Move(2.5, -1.25));
  Doc.EndUndoGroup();
  EXPECT_NE(RecordBytes(*E), Before);
  if (Unbounded) {
    IsUnbounded(E, &Moved);
    EXPECT_NEAR(Moved.X, Base.X + 2.5, 1e-9);
    EXPECT_NEAR(Moved.Y, Base.Y - 1.25, 1e-9);
  } else {
    EXPECT_NEAR(E->Bounds().X1, Bounds.X1 + 2.5, 1e-9);
    EXPECT_NEAR(E->Bounds().Y2, Bounds.Y2 - 1.25, 1e-9);
  }
  ASSERT_TRUE(Doc.Undo());
  EXPECT_EQ(RecordBytes(*E), Before);
  // A move by nothing is refused and changes nothing.
  const int32_t Undos = Doc.UndoRedo()->GetUndoCount();
  EXPECT_FALSE(E->Move(0, 0));
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), Undos);
  EXPECT_EQ(RecordBytes(*E), Before);
}

TEST_P(EntityConformance, EveryGripMovedThereAndBackRestoresTheRecord) {
  TVxEntity* E = AddSample();
  ASSERT_NE(E, nullptr);
  const Bytes Before = RecordBytes(*E);
  TVxGripPointArray Grips;
  E->GetGripPoints(Grips);
  EXPECT_FALSE(Grips.empty());
  const TPoint2D Offset{1.5, -0.75};
  for (size_t I = 0; I < Grips.size(); ++I) {
    SCOPED_TRACE("grip " + std::to_string(I));
    TVxGripPoint G = Grips[I];
    EXPECT_EQ(G.Entity, E);
    const TPoint2D Home = G.Point;
    G.Point = TPoint2D{Home.X + Offset.X, Home.Y + Offset.Y};
    EXPECT_TRUE(E->MoveGripPoint(G));
    EXPECT_NE(RecordBytes(*E), Before) << "the grip moves something";
    // Back: the same grip, where it is now, taken to where it was.
    TVxGripPointArray Now;
    E->GetGripPoints(Now);
    ASSERT_EQ(Now.size(), Grips.size());
    TVxGripPoint Back = Now[I];
    EXPECT_EQ(Back.Kind, G.Kind);
    Back.Point = Home;
    EXPECT_TRUE(E->MoveGripPoint(Back));
    EXPECT_EQ(RecordBytes(*E), Before);
  }
}

TEST_P(EntityConformance, HitAtItsOwnSnapPoints) {
  TVxEntity* E = AddSample();
  ASSERT_NE(E, nullptr);
  TVxOSnapPointArray Points;
  E->GetOSnapPoints(Points);
  int32_t Tested = 0;
  for (const TVxOSnapPoint& P : Points) {
    EXPECT_EQ(P.Entity, E);
    if (!LiesOnEntity(P.Mode)) continue;
    ++Tested;
    EXPECT_TRUE(E->HitTest(P.Point))
        << "mode " << P.Mode << " at " << P.Point.X << ", " << P.Point.Y;
  }
  // A kind without ends has no end points to snap to; the ends of its
  // visible part lie on it.
  if (auto* Figure = dynamic_cast<TVxFigure*>(E); Figure && IsUnbounded(E)) {
    for (const TPoint2D& P : Figure->SamplePoints()) {
      ++Tested;
      EXPECT_TRUE(E->HitTest(P)) << "visible end at " << P.X << ", " << P.Y;
    }
  }
  EXPECT_GT(Tested, 0) << "a kind offers at least one snap point on itself";
  // Far away from everything: no hit.
  const TRect2D B = E->Bounds();
  EXPECT_FALSE(E->HitTest(TPoint2D{B.X2 + 1000, B.Y2 + 1000}));
}

TEST_P(EntityConformance, BoundsHoldWhatItRegenerated) {
  TVxEntity* E = AddSample();
  ASSERT_NE(E, nullptr);
  const TRect2D B = E->Bounds();
  ASSERT_LE(B.X1, B.X2);
  ASSERT_LE(B.Y1, B.Y2);
  const double Tolerance = 1e-7 * (1 + std::max(B.X2 - B.X1, B.Y2 - B.Y1));
  if (auto* Figure = dynamic_cast<TVxFigure*>(E)) {
    EXPECT_FALSE(Figure->SamplePoints().empty());
    for (const TPoint2D& P : Figure->SamplePoints())
      EXPECT_TRUE(Inside(B, P, Tolerance)) << P.X << ", " << P.Y;
  }
  TVxOSnapPointArray Points;
  E->GetOSnapPoints(Points);
  for (const TVxOSnapPoint& P : Points) {
    if (LiesOnEntity(P.Mode)) {
      EXPECT_TRUE(Inside(B, P.Point, Tolerance)) << "mode " << P.Mode;
    }
  }
  // A kind without ends holds only its part inside the view it was
  // regenerated for.
  if (IsUnbounded(E)) {
    const TRect2D View = Model->GetViewRect();
    EXPECT_TRUE(Inside(View, TPoint2D{B.X1, B.Y1}, Tolerance));
    EXPECT_TRUE(Inside(View, TPoint2D{B.X2, B.Y2}, Tolerance));
  }
}

INSTANTIATE_TEST_SUITE_P(Registered, EntityConformance, ::testing::ValuesIn(KindsUnderTest()),
                         [](const ::testing::TestParamInfo<TVxEntityKindInfo>& Info) {
                           return Info.param.Name;
                         });

// Every entity class of the registry has a typical instance, so no kind
// escapes the checks above.
TEST(EntityConformanceRegistry, EveryRegisteredKindHasASample) {
  RegisterEntityTypes();
  std::vector<int32_t> WithSample;
  for (const TVxEntityKindInfo& K : RegisteredEntityKinds()) WithSample.push_back(K.TypeID);
  int32_t Registered = 0;
  for (const TVxEntityTypeRow& Row : VxEntityTypeTable) {
    if (!GetEntityTypeClass(Row.TypeID)) continue;
    ++Registered;
    EXPECT_NE(std::find(WithSample.begin(), WithSample.end(), Row.TypeID), WithSample.end())
        << Row.Name << " has no Sample";
  }
  EXPECT_GE(Registered, 2);
}
