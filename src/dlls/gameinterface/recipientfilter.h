// CRecipientFilter: the players a user message goes to, as a list of client
// indices, and the filters for one player and for every player.
#pragma once

#include "interfaces/irecipientfilter.h"

#include <vector>

class CBaseEntity;

class CRecipientFilter : public IRecipientFilter
{
public:
	bool IsReliable() const override { return m_bReliable; }
	bool IsInitMessage() const override { return m_bInitMessage; }
	int GetRecipientCount() const override { return static_cast<int>(m_Recipients.size()); }
	int GetRecipientIndex(int slot) const override;

	void MakeReliable() { m_bReliable = true; }
	// Part of the level's initial state: players who join later receive it too.
	void MakeInitMessage() { m_bInitMessage = true; }
	// A player counts once; null and entities that are not players are ignored.
	void AddRecipient(const CBaseEntity *pPlayer);
	void RemoveRecipient(const CBaseEntity *pPlayer);
	// Every player of client indices 1 .. maximum clients.
	void AddAllPlayers();

private:
	std::vector<int> m_Recipients;
	bool m_bReliable = false;
	bool m_bInitMessage = false;
};

class CSingleUserRecipientFilter : public CRecipientFilter
{
public:
	explicit CSingleUserRecipientFilter(const CBaseEntity *pPlayer) { AddRecipient(pPlayer); }
};

class CBroadcastRecipientFilter : public CRecipientFilter
{
public:
	CBroadcastRecipientFilter() { AddAllPlayers(); }
};

class CReliableBroadcastRecipientFilter : public CBroadcastRecipientFilter
{
public:
	CReliableBroadcastRecipientFilter() { MakeReliable(); }
};
