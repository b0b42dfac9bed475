// CDetailObjectSystem: the grass and small props a level scatters over its
// ground. Levels carry none yet; this first form is the game system only.
#pragma once

#include "game_shared/gamesystem.h"

class CDetailObjectSystem final : public CBaseGameSystem
{
};

CDetailObjectSystem &DetailObjectSystem();
