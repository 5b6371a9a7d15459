// The command vocabulary: every command string the registry knows, with its
// group, the class that runs it and how the window's menus and toolbars show
// it.  Command classes are installed by name (VxRegisterActionClass); every
// registry a document creates maps each string whose class is installed, so
// a string whose class does not exist yet answers like an unknown word.  The
// words of the "dialog" group are installed by the window library; without
// it they open nothing and answer False.
#pragma once

#include <string>
#include <vector>

#include "VxAction.h"
#include "VxActionRegistry.h"

struct TVxCommandWord {
  const char* Group;      // "view", "draw", "modify", "dimension", ...
  const char* Word;       // with its leading "_"
  const char* ClassName;  // "TVxActionLine"
  // The menu item that sends the word, as the main window shows it ("直线";
  // in a submenu the item's own text, "三点" of 圆弧); empty when no menu
  // item sends the bare word.
  const char* Caption;
  // The stem of the icon's file name ("line").
  const char* Icon;
  // The key sequence in Qt's portable form ("Ctrl+X"), empty for none.
  const char* Shortcut;
};

// The 93 command strings in registration order (view, draw, modify,
// dimension, inquiry, misc, edit), then the 9 dialog words.
const std::vector<TVxCommandWord>& VxCommandWords();

// Installs (or replaces) the descriptor of a command class; registries made
// afterwards map its strings to it.  Cls must outlive every registry; a null
// Cls removes the class.
void VxRegisterActionClass(const std::string& ClassName, const TVxActionClass* Cls);
// The same for command class T, with the descriptor VxActionClassOf<T>:
//   VxRegisterActionClass<TVxActionLine>("TVxActionLine");
template <class T>
void VxRegisterActionClass(const std::string& ClassName) {
  VxRegisterActionClass(ClassName, VxActionClassOf<T>());
}
// The installed descriptor of a class, nullptr when none.
const TVxActionClass* VxFindActionClassByName(const std::string& ClassName);
// Drops every installed class (tests).
void VxClearActionClasses();

// Installs the command classes built so far under their class names, and
// the idle command every layout creates for itself; calling it again changes
// nothing.
void VxInstallActionClasses();

// Adds the registrar that fills every new registry from the vocabulary;
// calling it again changes nothing.
void VxInstallCommandRegistry();

// The start-up of every program that runs documents, before the first
// document: the entity kinds, the command classes, the idle command and the
// command registry.  Calling it again changes nothing.
void VxRegisterAll();
