// C_PlayerResource: the client's mirror of the server's player resource
// (network class "CPlayerResource"): ping, score, deaths, connection, team, life
// and health of every player slot, answered through IGameResources to the
// scoreboard and the other HUD code. It is the current game resources while it exists.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientworld/gameresources.h"
#include "ostrum1/mathlib/color.h"

struct EnginePlayerInfo_t;

class C_PlayerResource : public C_BaseEntity, public IGameResources
{
public:
	CLASS_ALIASES(C_PlayerResource, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	// Slots by player entity index, 0 .. 32.
	static constexpr int MAX_RESOURCE_PLAYER_SLOTS = 33;
	static constexpr int MAX_RESOURCE_TEAMS = 32;
	static constexpr int RESOURCE_NAME_LENGTH = 32;

	C_PlayerResource();
	~C_PlayerResource() override;

	const char *GetClientClassName() override { return "C_PlayerResource"; }

	// IGameResources.
	const char *GetTeamName(int team) override;
	int GetTeamScore(int team) override;
	const Color &GetTeamColor(int team) override;
	bool IsPlayerConnected(int index) override;
	bool IsPlayerAlive(int index) override;
	bool GetPlayerInfoFlag1(int index) override;
	bool IsLocalPlayerIndex(int index) override;
	const char *GetPlayerDisplayName(int index) override;
	int GetPlayerScore(int index) override;
	int GetPlayerPing(int index) override;
	int GetPlayerDeaths(int index) override;
	// 666 for every slot: the score query gives the networked score.
	int GetPlayerFrags(int index) override;
	int GetPlayerTeam(int index) override;
	int GetPlayerHealth(int index) override;

	// The second of the engine's flag bytes of a connected player: whether it is the relay-TV client.
	virtual bool GetPlayerInfoFlag2(int index);

	// Filled by the name query.
	char m_szName[MAX_RESOURCE_PLAYER_SLOTS][RESOURCE_NAME_LENGTH] = {};
	int m_iPing[MAX_RESOURCE_PLAYER_SLOTS] = {};
	int m_iScore[MAX_RESOURCE_PLAYER_SLOTS] = {};
	int m_iDeaths[MAX_RESOURCE_PLAYER_SLOTS] = {};
	bool m_bConnected[MAX_RESOURCE_PLAYER_SLOTS] = {};
	int m_iTeam[MAX_RESOURCE_PLAYER_SLOTS] = {};
	bool m_bAlive[MAX_RESOURCE_PLAYER_SLOTS] = {};
	int m_iHealth[MAX_RESOURCE_PLAYER_SLOTS] = {};
	Color m_Colors[MAX_RESOURCE_TEAMS];

private:
	// A connected slot's flag byte from the engine; false without one.
	// The engine's record of a connected player; false for any other slot.
	bool ConnectedPlayerInfo(int index, EnginePlayerInfo_t &info);
	bool PlayerInfoFlag(int index, bool bSecond);
};
