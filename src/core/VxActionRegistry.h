// The command registry of the document: lower-cased command words mapped to
// command classes.  Command classes live in the command library; each is
// described by a TVxActionClass (its name, whether it is a view command, and
// its factory).  The application installs registrars at start-up; every new
// registry runs them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "VxObject.h"

class TVxAction;

struct TVxActionClass {
  // The command's name as shown on the command line and used as its undo
  // group's name ("line"); may be empty; a leading "'" marks a transparent
  // command.
  std::string CommandName;
  // A view command (pan, zoom) starts over a running command.
  bool IsViewAction = false;
  // The virtual constructor (document, layout, arguments).
  std::function<std::unique_ptr<TVxAction>(TVxDocument* Document, TVxObject* Layout,
                                            const std::string& Args)>
      Create;
};

class TVxActions : public TVxObject {
  Q_GADGET

 public:
  using TRegistrar = std::function<void(TVxActions& Actions)>;

  // Runs every installed registrar.
  TVxActions();
  const QMetaObject* MetaObject() const override { return &staticMetaObject; }

  // Registers Cls under Word (stored in lower case); replaces an entry.
  void RegisterAction(const std::string& Word, const TVxActionClass* Cls);
  // The class registered for Word (looked up in lower case), nullptr when
  // none.
  const TVxActionClass* FindActionClass(const std::string& Word) const;
  int32_t Count() const { return static_cast<int32_t>(FClasses.size()); }

  // Installed once by the application (and by tests); registries created
  // afterwards run them.
  static void AddRegistrar(TRegistrar Registrar);
  static void ClearRegistrars();

 private:
  std::unordered_map<std::string, const TVxActionClass*> FClasses;
};
