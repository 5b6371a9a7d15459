// Set-up of the application: it calls this once, before the first document
// is created.
#pragma once

// VxRegisterAll (the entity kinds, the command classes, the idle command of
// every layout and the command registry) and the window's own dialog
// commands.
void VxInstallProgramParts();

#include <QString>

// Loads Qt's own Chinese texts (standard buttons, file dialogs) from the
// folder given, by default Qt's translations folder, and installs them on
// the application.  False, and Qt keeps its English texts, when they are
// missing.
bool VxInstallQtTranslations(const QString& Folder = QString());
