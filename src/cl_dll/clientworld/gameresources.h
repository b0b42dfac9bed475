// What the client knows of every player slot and team, whichever players its
// view holds: the query interface of the player resource, and the current one.
#pragma once

class Color;

class IGameResources
{
protected:
	// First in the table, as the interface's users expect.
	virtual ~IGameResources() = default;

public:
	// The name of the team of that number; "Unknown" when no team has it.
	virtual const char *GetTeamName(int team) = 0;
	virtual int GetTeamScore(int team) = 0;
	virtual const Color &GetTeamColor(int team) = 0;
	// Player slots are entity indexes; slots outside 0 .. 32 answer false, 0 or "ERRORNAME".
	virtual bool IsPlayerConnected(int index) = 0;
	virtual bool IsPlayerAlive(int index) = 0;
	// The first of the two flag bytes the engine keeps of a connected player:
	// whether the player is a bot.
	virtual bool GetPlayerInfoFlag1(int index) = 0;
	virtual bool IsLocalPlayerIndex(int index) = 0;
	// The name of the player in the slot.
	virtual const char *GetPlayerDisplayName(int index) = 0;
	virtual int GetPlayerScore(int index) = 0;
	virtual int GetPlayerPing(int index) = 0;
	virtual int GetPlayerDeaths(int index) = 0;
	virtual int GetPlayerFrags(int index) = 0;
	virtual int GetPlayerTeam(int index) = 0;
	virtual int GetPlayerHealth(int index) = 0;
};

// The player resource's queries; null while there is none.
IGameResources *GetGameResources();
// The player resource makes itself current while it exists (null: none).
void SetGameResources(IGameResources *pResources);
