// CRecipientFilter: the players a user message, sound or effect goes to, as a
// list of client indices (1 .. maximum clients, each once, in the order added),
// and whether it must arrive reliably. The subclasses fill the list when built:
// one player, everyone, the players who see or hear a point, those within a
// sound's reach, a team.
#pragma once

#include "interfaces/irecipientfilter.h"
#include "interfaces/playerbitvec.h"
#include "ostrum1/mathlib/vector.h"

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
	// Takes the other filter's flags and appends its players after this one's.
	void CopyFrom(const CRecipientFilter &other);

	// A player counts once; null and entities that are not players are ignored,
	// and so is the suppressed host while the prediction rules are on.
	void AddRecipient(const CBaseEntity *pPlayer);
	void RemoveRecipient(const CBaseEntity *pPlayer);
	// Empties the list, then adds every player of client indices 1 .. maximum clients.
	void AddAllPlayers();
	// The players of the set bits (bit n is the player of index n + 1).
	void AddPlayersFromBitMask(const CPlayerBitVec &playerBits);
	void RemovePlayersFromBitMask(const CPlayerBitVec &playerBits);
	// The players whose visible (PVS) or audible (PAS) set holds the origin; in
	// single player the one player wherever the origin is.
	void AddRecipientsByPVS(const Vector &origin);
	void AddRecipientsByPAS(const Vector &origin);
	// In single player this empties the list.
	void RemoveRecipientsByPVS(const Vector &origin);

	// Leaves out the player whose commands are running (its client predicted
	// the message), removing it when already present.
	void UsePredictionRules();
	bool IsUsingPredictionRules() const { return m_bPredictedEventRules; }
	// Exempt from prediction culling: the suppressed player keeps receiving.
	bool IsPredictionExempt() const { return m_bPredictionExempt; }
	void SetPredictionExempt(bool bExempt) { m_bPredictionExempt = bExempt; }

private:
	bool m_bReliable = false;
	bool m_bInitMessage = false;
	std::vector<int> m_Recipients;
	bool m_bPredictedEventRules = false;
	bool m_bPredictionExempt = false;
};

// Whether the level runs with one player slot: then every filter by visible or
// audible set holds every player, wherever the origin is.
bool IsSinglePlayer();

// The first set bit at or after the start bit, -1 when none.
int FindNextSetPlayerBit(const CPlayerBitVec &playerBits, int startBit);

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

class CPASFilter : public CRecipientFilter
{
public:
	explicit CPASFilter(const Vector &origin) { AddRecipientsByPAS(origin); }
};

class CPVSFilter : public CRecipientFilter
{
public:
	explicit CPVSFilter(const Vector &origin) { AddRecipientsByPVS(origin); }
};

// The players who can hear a sound from the entity: those whose audible set
// holds it and, in multiplayer, whose ears are within 2000 / attenuation units.
class CPASAttenuationFilter : public CPASFilter
{
public:
	CPASAttenuationFilter(CBaseEntity *pEntity, float flAttenuation);
	CPASAttenuationFilter(CBaseEntity *pEntity, int soundLevel);
	CPASAttenuationFilter(CBaseEntity *pEntity, const char *pszSoundName);
	// The players who can hear a sound of the level at the position.
	CPASAttenuationFilter(const Vector &origin, int soundLevel);

	// 4.0 below level 51, else 20 / (level - 50).
	static float AttenuationForSoundLevel(int soundLevel);
	// Drops the players out of reach; nothing in single player or for an
	// attenuation of 0 or below.
	void FilterByAttenuation(const Vector &origin, float flAttenuation);

private:
	// The players who can hear a sound at the position, dropping those out of
	// reach only when bAttenuate is set.
	CPASAttenuationFilter(const Vector &origin, float flAttenuation, bool bAttenuate);
};

class CTeamRecipientFilter : public CRecipientFilter
{
public:
	CTeamRecipientFilter(int nTeamNumber, bool bReliable = false);
};
