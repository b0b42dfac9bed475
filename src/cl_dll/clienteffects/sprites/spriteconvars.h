// The sprite entity's console variables.
#pragma once

#include "ostrum1/convar/convar.h"

// 0 draws no sprite (and no glow overlay).
extern ConVar r_drawsprites;
