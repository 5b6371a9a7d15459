// Set-up of the application: it calls this once, before the first document
// is created.
#pragma once

// VxRegisterAll (the entity kinds, the command classes, the idle command of
// every layout and the command registry) and the window's own dialog
// commands.
void VxInstallProgramParts();
