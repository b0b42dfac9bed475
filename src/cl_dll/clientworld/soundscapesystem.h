// C_SoundscapeSystem: the client's soundscapes (ambient sound sets of a
// place). Levels name none yet; this first form is the game system only.
#pragma once

#include "game_shared/gamesystem.h"

class C_SoundscapeSystem final : public CBaseGameSystem
{
};

C_SoundscapeSystem &SoundscapeSystem();
