// The host's "MaterialSystemHardwareConfig012": what its renderer (OpenGL 3.3
// core, drawn through the draw lists) supports.
#pragma once

#include "interfaces/imaterialsystemhardwareconfig.h"

IMaterialSystemHardwareConfig &HardwareConfig();
