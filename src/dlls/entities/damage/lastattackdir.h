// The direction towards the inflictor of the last damage taken through the
// base damage reaction; (1, 0, 0) when that damage had no inflictor.
#pragma once

#include "ostrum1/mathlib/vector.h"

extern Vector g_LastAttackDir;
