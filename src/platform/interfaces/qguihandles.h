// The handles the UI services hand out and take: panels, persistent panel
// numbers, schemes, fonts and textures. 0 (-1 for persistent handles and
// textures) stands for none.
#pragma once

#include "interfaces/surfacefont.h"

#include <cstdint>

// A panel of the UI system; 0 for none.
using HPanel = unsigned int;
// A panel's number that outlives it: it resolves to 0 once the panel is gone.
using HPersistentPanel = std::int32_t;
constexpr HPersistentPanel NO_PERSISTENT_PANEL = -1;
// A loaded scheme; 0 for none.
using HScheme = unsigned long;
// A texture of the surface; -1 for none.
using HTextureId = int;
constexpr HTextureId NO_TEXTURE_ID = -1;
