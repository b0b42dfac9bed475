// The engine's global-variables blocks: CSharedFrameState, the part both game
// libraries read (the client's block, with the save of either), and
// CServerFrameState, the server's block. The
// engine owns them and updates them every tick; the game writes a few fields.
#pragma once

// The record of a save being written or read.
class CSaveGameData;

// How the running level was started.
enum MapLoadType_t
{
	MapLoad_NewGame = 0,
	MapLoad_LoadGame,
	MapLoad_Transition,
	MapLoad_Background,
};

class CSharedFrameState
{
public:
	// Seconds since the level started, on the tick clock.
	float m_flCurTime = 0.0f;
	// Seconds simulated by the current frame; 0 while paused.
	float m_flFrameTime = 0.0f;
	// Seconds of wall-clock time since the engine started.
	float m_flRealTime = 0.0f;
	int m_nFrameCount = 0;
	int m_nTickCount = 0;
	float m_flIntervalPerTick = 0.015f;
	// Where the client's render time lies between two ticks (0..1).
	float m_flInterpolationAmount = 0.0f;
	int m_nMaxClients = 1;
	// How the running level was started (the client's copy set as it enters the level).
	MapLoadType_t m_nLoadType = MapLoad_NewGame;
	// The save being written or read, null otherwise.
	CSaveGameData *m_pSaveData = nullptr;
};

class CServerFrameState : public CSharedFrameState
{
public:
	// The running level's name, "" between levels.
	const char *m_pszMapName = "";
	// The entity name of the spot a level transition starts the player at.
	const char *m_pszStartSpot = "";
	bool m_bDeathmatch = false;
	bool m_bCoop = false;
	bool m_bTeamplay = false;
	int m_nMaxEntities = 0;
};
