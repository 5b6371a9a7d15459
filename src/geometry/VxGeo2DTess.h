#pragma once

#include "VxGeoBase.h"
