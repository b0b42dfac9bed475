// CPrecipHack: while r_RainHack is set, one client-only rain volume over the
// whole world, made at level start or as soon as the variable is set during
// a level; clearing the variable removes it, and none comes back before the
// next level starts.
#pragma once

#include "game_shared/gamesystem.h"

class CClient_Precipitation;

class CPrecipHack final : public CAutoGameSystem
{
public:
	void LevelInitPostEntity() override;
	void LevelShutdownPreEntity() override;
	void Update(float flFrameTime) override;

	// The world-wide volume; null while there is none.
	CClient_Precipitation *GetHackPrecipitation() const;

private:
	bool m_bLevelActive = false;
};

extern CPrecipHack g_PrecipHack;
