// A minimal entity for the tests of the entity base, entity lists and the
// selection: an axis-parallel box that is its own bounds, hit anywhere
// inside, with four corner grips.  Registered under TypeID 60 together with
// the library's entity list (which test doubles elsewhere may have replaced).
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <memory>

#include "VxDocument.h"
#include "VxEntity.h"
#include "VxEntityList.h"
#include "VxGeoText.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxStreams.h"
#include "VxXml.h"

inline constexpr int32_t TestBoxTypeID = 60;

class TTestBox : public TVxEntity {
  Q_GADGET

 public:
  TTestBox() = default;
  explicit TTestBox(const TRect2D& R) : Box(R) {}
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return TestBoxTypeID; }

  bool DoUpdate(IVxAxes*) override {
    ++Updates;
    SetBounds(TRect2D{std::min(Box.X1, Box.X2), std::min(Box.Y1, Box.Y2),
                      std::max(Box.X1, Box.X2), std::max(Box.Y1, Box.Y2)});
    return true;
  }
  bool DoDraw(TVxCanvas*, IVxAxes*, double, int32_t) override {
    ++Draws;
    return true;
  }
  bool HitTest(const TPoint2D& P) const override {
    const TRect2D& B = Bounds();
    return IsEntitySelectable(this) && P.X >= B.X1 && P.X <= B.X2 && P.Y >= B.Y1 && P.Y <= B.Y2;
  }
  bool HitTestRect(const TRect2D& R, bool Crossing) const override {
    if (!IsEntitySelectable(this)) return false;
    const TRect2D& B = Bounds();
    if (Crossing) return B.X1 <= R.X2 && R.X1 <= B.X2 && B.Y1 <= R.Y2 && R.Y1 <= B.Y2;
    return B.X1 >= R.X1 && B.X2 <= R.X2 && B.Y1 >= R.Y1 && B.Y2 <= R.Y2;
  }
  void GetGripPoints(TVxGripPointArray& Grips) const override {
    Grips.clear();
    Grips.push_back(TVxGripPoint{const_cast<TTestBox*>(this), gkPoint, 0, {Box.X1, Box.Y1}, 0});
    Grips.push_back(TVxGripPoint{const_cast<TTestBox*>(this), gkPoint, 1, {Box.X2, Box.Y2}, 0});
  }
  void CopyFrom(const TVxObject* Source) override {
    TVxEntity::CopyFrom(Source);
    if (auto* S = dynamic_cast<const TTestBox*>(Source)) Box = S->Box;
  }
  void SaveToStream(TStream& Stream) const override {
    TVxEntity::SaveToStream(Stream);
    StreamWriteDouble(Stream, Box.X1);
    StreamWriteDouble(Stream, Box.Y1);
    StreamWriteDouble(Stream, Box.X2);
    StreamWriteDouble(Stream, Box.Y2);
  }
  void LoadFromStream(TStream& Stream) override {
    TVxEntity::LoadFromStream(Stream);
    Box.X1 = StreamReadDouble(Stream);
    Box.Y1 = StreamReadDouble(Stream);
    Box.X2 = StreamReadDouble(Stream);
    Box.Y2 = StreamReadDouble(Stream);
    Update();
  }
  void SaveToXml(TVxXmlNode* Node, const std::string& Name = std::string()) const override {
    TVxEntity::SaveToXml(Node, Name);
    Node->SetAttribute("P1", Point2DToStr(TPoint2D{Box.X1, Box.Y1}));
    Node->SetAttribute("P2", Point2DToStr(TPoint2D{Box.X2, Box.Y2}));
  }
  void LoadFromXml(TVxXmlNode* Node) override {
    TVxEntity::LoadFromXml(Node);
    TPoint2D P1 = StrToPoint2D(Node->GetAttribute("P1"));
    TPoint2D P2 = StrToPoint2D(Node->GetAttribute("P2"));
    Box = TRect2D{P1.X, P1.Y, P2.X, P2.Y};
    Update();
  }

  TRect2D Box{0, 0, 1, 1};
  int Updates = 0;
  int Draws = 0;

 protected:
  bool CanEdit(TVxEdit Edit) const override { return Edit == TVxEdit::Move; }
  void DoMove(double DX, double DY) override {
    Box.X1 += DX;
    Box.X2 += DX;
    Box.Y1 += DY;
    Box.Y2 += DY;
  }
};

inline void RegisterEntityTestClasses() {
  RegisterEntity<TVxEntities>(VxEntitiesTypeID, "TVxEntities");
  RegisterEntity<TTestBox>(TestBoxTypeID, "TTestBox");
}

inline std::unique_ptr<TTestBox> MakeBox(double X1, double Y1, double X2, double Y2) {
  return std::make_unique<TTestBox>(TRect2D{X1, Y1, X2, Y2});
}

// A new document (real tables and layouts) whose model list is a
// TVxEntities.
class EntityDocFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEntityTestClasses();
    Doc = std::make_unique<TVxDocument>();
    Model = Doc->Layouts()->Model();
    List = dynamic_cast<TVxEntities*>(Model->GetEntities());
    ASSERT_NE(List, nullptr);
  }
  void TearDown() override {
    Doc.reset();
    QEventLoop Loop;
    QTimer::singleShot(1, &Loop, &QEventLoop::quit);
    Loop.exec();
  }
  // A box made with the document's current styles, added to the model's
  // list (registered; recorded inside an open undo group).
  TTestBox* AddBox(double X1, double Y1, double X2, double Y2) {
    auto B = CreateEntity<TTestBox>(Doc.get(), false);
    B->Box = TRect2D{X1, Y1, X2, Y2};
    TTestBox* Raw = B.get();
    EXPECT_TRUE(List->Add(std::move(B)));
    return Raw;
  }

  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Model = nullptr;
  TVxEntities* List = nullptr;
};
