// The folder of the running program, under which its data files ("Data")
// and fonts ("Fonts") are looked for.
#pragma once

#include <string>

// The folder holding the program's executable; an empty string when it
// cannot be found.
std::string VxProgramFolder();
