/*
 * Keeps one process-wide list of registrars and one idle class; each new registry fills its own
 * word map by running that list in installation order.
 */
#include "VxActionRegistry.h"

#include <vector>

#include "VxStrings.h"

namespace {

// Built on first call, so a static initialiser in another source file can add to it safely.
std::vector<TVxActions::TRegistrar>& Registrars() {
  static std::vector<TVxActions::TRegistrar> List;
  return List;
}

const TVxActionClass*& IdleClass() {
  static const TVxActionClass* Cls = nullptr;
  return Cls;
}

}  // namespace

TVxActions::TVxActions() {
  // An empty std::function would throw when called, so it is skipped.
  for (const auto& Registrar : Registrars())
    if (Registrar) Registrar(*this);
}

void TVxActions::RegisterAction(const std::string& Word, const TVxActionClass* Cls) {
  if (Word.empty() || !Cls) return;
  // Only the pointer is kept, so Cls must outlive the registry; "LINE" and "line" share one entry
  // and the later registration wins.
  FClasses[vxtext::Lower(Word)] = Cls;
}

const TVxActionClass* TVxActions::FindActionClass(const std::string& Word) const {
  auto It = FClasses.find(vxtext::Lower(Word));
  return It == FClasses.end() ? nullptr : It->second;
}

void TVxActions::AddRegistrar(TRegistrar Registrar) {
  Registrars().push_back(std::move(Registrar));
}

// Registries already built keep their entries.
void TVxActions::ClearRegistrars() { Registrars().clear(); }

void TVxActions::SetIdleActionClass(const TVxActionClass* Cls) { IdleClass() = Cls; }

const TVxActionClass* TVxActions::IdleActionClass() { return IdleClass(); }
