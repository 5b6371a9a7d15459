// Set-up shared by every program that runs documents: the application and
// the headless driver call it once, before the first document is created.
#pragma once

// Registers the entity kinds, installs the command classes built so far,
// the idle command of every layout and the command registry, so that every
// document reads the entities of its files and maps the command words of
// those classes.
void VxInstallProgramParts();
