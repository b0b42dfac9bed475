// The host's "QMaterialSystemConfig002": the material system's settings,
// which tests and console commands may change.
#pragma once

#include "interfaces/iqmaterialsystemconfig.h"

IMaterialSystemConfig &MaterialSystemConfig();
