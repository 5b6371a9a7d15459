// Set-up shared by every program that runs documents: the application and
// the headless driver call it once, before the first document is created.
#pragma once

// Installs the command registry, so that every document maps the command
// words of the command classes built so far.
void VxInstallProgramParts();
