// CViewportClientSystem: the game system through which the viewport hears the
// level's start and end. A first form that counts the hooks it hears.
#pragma once

#include "game_shared/gamesystem.h"

class CViewportClientSystem final : public CBaseGameSystem
{
public:
	void LevelInitPreEntity() override { ++m_nLevelInits; }
	void LevelShutdownPostEntity() override { ++m_nLevelShutdowns; }
	int LevelInitCount() const { return m_nLevelInits; }
	int LevelShutdownCount() const { return m_nLevelShutdowns; }

private:
	int m_nLevelInits = 0;
	int m_nLevelShutdowns = 0;
};

CViewportClientSystem &ViewportClientSystem();
