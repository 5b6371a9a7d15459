// Entity classes registered for the length of a test.  The class registry is
// the process's own: a double registered for a TypeID (the entity list's,
// say) replaces the class every later test would meet.  The scope remembers
// what each TypeID held before its registration and puts that back when it
// ends, so that every test passes alone and in any order.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "VxEntity.h"
#include "VxObject.h"

class TEntityClassScope {
 public:
  TEntityClassScope() = default;
  TEntityClassScope(const TEntityClassScope&) = delete;
  TEntityClassScope& operator=(const TEntityClassScope&) = delete;
  ~TEntityClassScope() {
    // Latest first: a TypeID registered twice ends as it was before both.
    for (auto It = FBefore.rbegin(); It != FBefore.rend(); ++It)
      RegisterEntityClass(It->TypeID, It->Name, It->Create);
  }

  void Register(int32_t TypeID, const std::string& Name, TVxObjectFactory Create) {
    Remember(TypeID);
    RegisterEntityClass(TypeID, Name, std::move(Create));
  }
  template <class T>
  void Register(int32_t TypeID, const std::string& Name) {
    Remember(TypeID);
    RegisterEntity<T>(TypeID, Name);
  }

 private:
  // A TypeID without a class is put back as one without a factory, which
  // the registry answers as none.
  void Remember(int32_t TypeID) {
    const TVxObjectClass* Was = GetEntityClassByTypeID(TypeID);
    FBefore.push_back(Was ? *Was : TVxObjectClass{TypeID, std::string(), nullptr});
  }

  std::vector<TVxObjectClass> FBefore;
};
