// CQDModeManager: makes the game's client mode the current one and hands it the
// level's start and end. A first form: the game has one mode.
#pragma once

class CQDModeManager
{
public:
	// Makes the game's client mode current and loads the in-world screen definitions.
	void Init();
	void LevelInit(const char *pszNewMap);
	void LevelShutdown();
};

CQDModeManager &ModeManager();
