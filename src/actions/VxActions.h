// The command vocabulary: every command string the registry knows, with its
// group and the class that runs it.  Command classes are installed by name as
// they are built (VxRegisterActionClass); every registry a document creates
// maps each string whose class is installed, so a string whose class does not
// exist yet answers like an unknown word.
#pragma once

#include <string>
#include <vector>

#include "VxActionRegistry.h"

struct TVxCommandWord {
  const char* Group;      // "view", "draw", "modify", "dimension", ...
  const char* Word;       // with its leading "_"
  const char* ClassName;  // "TVxActionLine"
};

// The 93 strings in registration order (view, draw, modify, dimension,
// inquiry, misc, edit).
const std::vector<TVxCommandWord>& VxCommandWords();

// Installs (or replaces) the descriptor of a command class; registries made
// afterwards map its strings to it.  Cls must outlive every registry.
void VxRegisterActionClass(const std::string& ClassName, const TVxActionClass* Cls);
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
