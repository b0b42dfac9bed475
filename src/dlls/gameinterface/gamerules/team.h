// CTeam ("team_manager"): a networked team, its number, name, score, players
// and spawn points, sent to every client for the scoreboard. The library keeps
// its teams in a global list in team-number order.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

#include <vector>

class CBasePlayer;
class CTeamSpawnPoint;

// The most players a team sends to the clients.
constexpr int MAX_TEAM_PLAYERS = 32;
// A team name's storage, its terminating zero included.
constexpr int MAX_TEAM_NAME_LENGTH = 32;

class CTeam : public CBaseEntity
{
public:
	CLASS_ALIASES(CTeam, CBaseEntity);
	SERVER_NETCLASS_DECLARE();

	// A freed team leaves the global list.
	~CTeam() override;

	// Sent to every client.
	int UpdateTransmitState() override;

	// Restarts the spawn order, empties the score and takes the name (at most
	// 31 characters) and number.
	virtual void Init(const char *pszName, int number);
	virtual int GetTeamNumber() const { return m_iTeamNum; }
	virtual const char *GetName() const { return m_szTeamname; }
	virtual void UpdateClientData(CBasePlayer *) {}
	virtual bool ShouldTransmitToPlayer(CBasePlayer *, CBaseEntity *) { return false; }

	// Spawn points.
	virtual void InitializeSpawnpoints() { m_iLastSpawn = 0; }
	virtual void AddSpawnpoint(CTeamSpawnPoint *pSpawnpoint);
	virtual void RemoveSpawnpoint(CTeamSpawnPoint *pSpawnpoint);
	// The spawn point the player enters at, a few points on from the last one
	// used, firing its "OnPlayerSpawn"; null without one.
	virtual CBaseEntity *SpawnPlayer(CBasePlayer *pPlayer);

	// Players.
	virtual void InitializePlayers() {}
	virtual void AddPlayer(CBasePlayer *pPlayer);
	virtual void RemovePlayer(CBasePlayer *pPlayer);
	virtual int GetNumPlayers() const { return static_cast<int>(m_aPlayers.size()); }
	virtual CBasePlayer *GetPlayer(int index) const;

	// Score.
	virtual void AddScore(int points);
	virtual void SetScore(int score);
	virtual int GetScore() const { return m_iScore; }

	int GetNumSpawnpoints() const { return static_cast<int>(m_aSpawnpoints.size()); }
	int GetLastSpawnIndex() const { return m_iLastSpawn; }

	std::vector<CTeamSpawnPoint *> m_aSpawnpoints;
	std::vector<CBasePlayer *> m_aPlayers;
	char m_szTeamname[MAX_TEAM_NAME_LENGTH] = {};
	int m_iScore = 0;
	int m_iLastSpawn = 0;
};

// The team of a position in the global list; null outside it.
CTeam *GetGlobalTeam(int index);
int GetNumberOfTeams();
// Adds a team at the end of the global list; the code that creates the teams
// calls it in team-number order.
void AddGlobalTeam(CTeam *pTeam);
// Empties the global list (the level's end frees the team entities).
void ClearGlobalTeams();
// The name of the team entity of the entity's team number; empty without one.
const char *TeamNameOf(const CBaseEntity *pEntity);
