#include "VxError.h"
