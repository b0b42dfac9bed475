// C_Team: the client's mirror of a server team entity (network class "CTeam"):
// its number, name, score and the entity indexes of its players. Every team
// that exists is listed, and the lookups below answer from that list: the team
// of a number, of a player, of an entity, and the local player's team.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "ostrum1/containers/utlvector.h"

constexpr int kTeamNameLength = 32;
// The most players a team's player list carries.
constexpr int kMaxTeamPlayers = 32;

class C_Team : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_Team, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	// The new team joins the list of teams; it leaves when destroyed.
	C_Team();
	~C_Team() override;

	const char *GetClientClassName() override { return "C_Team"; }
	// The team's own number, not the base entity's.
	int GetTeamNumber() const override { return m_iTeamNum; }

	// A team does nothing of its own between updates.
	void ClientThink() override {}

	virtual const char *GetName() const { return m_szTeamname; }
	virtual int GetScore() const { return m_iScore; }
	// Two values the team keeps that the server does not send: 0.
	virtual int GetExtraValue1() const { return m_iExtraValue1; }
	virtual int GetExtraValue2() const { return m_iExtraValue2; }
	virtual int GetNumPlayers() const { return m_PlayerIndices.Count(); }
	virtual bool ContainsPlayer(int playerIndex) const { return m_PlayerIndices.Find(playerIndex) != -1; }

	CUtlVector<int> m_PlayerIndices;
	char m_szTeamname[kTeamNameLength] = {};
	int m_iScore = 0;
	int m_iExtraValue1 = 0;
	int m_iExtraValue2 = 0;
	int m_iTeamNum = 0;
};

// The teams in the order they were made.
const CUtlVector<C_Team *> &GetTeamList();
// The first team of that number; null when none has it.
C_Team *FindTeamByNumber(int teamNumber);
// The first team whose players include the entity index; null when none does.
C_Team *FindTeamOfPlayer(int playerIndex);
C_Team *FindTeamOfEntity(const C_BaseEntity *pEntity);
// Whether one team holds both players.
bool PlayersShareTeam(int playerIndexA, int playerIndexB);
// The team of the engine's local player; null without the engine or a team.
C_Team *FindLocalPlayerTeam();
