// Set-up shared by every program that runs documents: the application and
// the headless driver call it once, before the first document is created.
#pragma once

// Registers the entity kinds and installs the command registry, so that
// every document reads the entities of its files and maps the command words
// of the command classes built so far.
void VxInstallProgramParts();
