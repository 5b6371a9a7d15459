// The command registry of the document: lower-cased command words mapped to
// command classes.  Command classes live in the command library; each is
// described by a TVxActionClass (its name, its kind and its factory).  The
// command library installs registrars at start-up; every new registry runs
// them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "VxActionIntf.h"
#include "VxObject.h"

class TVxLayout;

struct TVxActionClass {
  // The command's name as shown on the command line and used as its undo
  // group's name ("line"); may be empty; a leading "'" marks a transparent
  // command.
  std::string CommandName;
  // A view command (pan, zoom) starts over a running command.
  bool IsViewAction = false;
  // The virtual constructor (document, layout, arguments).
  std::function<std::unique_ptr<IVxAction>(TVxDocument* Document, TVxLayout* Layout,
                                           const std::string& Args)>
      Create;
  // The idle command (never pushed) and the grip-editing command.
  bool IsIdleAction = false;
  bool IsGripAction = false;
  // A dialog command (a settings dialog) opens its dialog and completes in
  // its constructor.  The dispatcher starts it over whatever runs, writes
  // no history line, remembers its name as the last command and answers
  // what the command answers (IVxAction::StartResult).
  bool IsDialogAction = false;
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

  // The class of the idle command each layout creates for itself; nullptr
  // until the command library installs it.
  static void SetIdleActionClass(const TVxActionClass* Cls);
  static const TVxActionClass* IdleActionClass();

 private:
  std::unordered_map<std::string, const TVxActionClass*> FClasses;
};
