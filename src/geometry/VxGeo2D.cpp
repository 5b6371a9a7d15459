// The geometry unit's routines live in the files of their families; this file
// keeps the umbrella header compiling on its own.
#include "VxGeo2D.h"
