// A minimal entity for the tests of the entity base, entity lists and the
// selection: the shared box double (its own bounds, hit anywhere inside,
// corner grips).  Registered under TypeID 60 together with
// the library's entity list (which test doubles elsewhere may have replaced).
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <memory>

#include "EntityClassScope.h"
#include "VxBoxDouble.h"
#include "VxDocument.h"
#include "VxEntity.h"
#include "VxEntityList.h"
#include "VxGeoText.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxStreams.h"
#include "VxXml.h"

inline constexpr int32_t TestBoxTypeID = 60;

class TTestBox : public TVxBoxDouble {
  Q_GADGET

 public:
  using TVxBoxDouble::TVxBoxDouble;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return TestBoxTypeID; }
};

inline void RegisterEntityTestClasses(TEntityClassScope& Classes) {
  Classes.Register<TVxEntities>(VxEntitiesTypeID, "TVxEntities");
  Classes.Register<TTestBox>(TestBoxTypeID, "TTestBox");
}

inline std::unique_ptr<TTestBox> MakeBox(double X1, double Y1, double X2, double Y2) {
  return std::make_unique<TTestBox>(TRect2D{X1, Y1, X2, Y2});
}

// A new document (real tables and layouts) whose model list is a
// TVxEntities.
class EntityDocFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEntityTestClasses(Classes);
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

  // First, so that it ends last: the doubles stay registered until the
  // document is gone.
  TEntityClassScope Classes;
  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Model = nullptr;
  TVxEntities* List = nullptr;
};
