// The document's options: four option objects that carry no stored settings
// of their own.  Only the object record of the options is written to the
// drawing files.
#pragma once

#include <memory>

#include "VxObject.h"

class TVxOptionDisplay : public TVxObject {
  Q_GADGET
 public:
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
};

class TVxOptionSelection : public TVxObject {
  Q_GADGET
 public:
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
};

class TVxOptionGrips : public TVxObject {
  Q_GADGET
 public:
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
};

class TVxOptionOSnap : public TVxObject {
  Q_GADGET
 public:
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
};

class TVxOptions : public TVxObject {
  Q_GADGET
  Q_PROPERTY(TVxOptionDisplay* Display READ Display)
  Q_PROPERTY(TVxOptionSelection* Selection READ Selection)
  Q_PROPERTY(TVxOptionGrips* Grips READ Grips)
  Q_PROPERTY(TVxOptionOSnap* OSnap READ OSnap)

 public:
  // Creates the four option objects, each attached to ADocument and
  // registered.
  explicit TVxOptions(TVxDocument* ADocument = nullptr);
  ~TVxOptions() override;
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }
  int32_t GetTypeID() const override { return 123; }

  TVxOptionDisplay* Display() const { return FDisplay.get(); }
  TVxOptionSelection* Selection() const { return FSelection.get(); }
  TVxOptionGrips* Grips() const { return FGrips.get(); }
  TVxOptionOSnap* OSnap() const { return FOSnap.get(); }

 private:
  std::unique_ptr<TVxOptionDisplay> FDisplay;
  std::unique_ptr<TVxOptionSelection> FSelection;
  std::unique_ptr<TVxOptionGrips> FGrips;
  std::unique_ptr<TVxOptionOSnap> FOSnap;
};
