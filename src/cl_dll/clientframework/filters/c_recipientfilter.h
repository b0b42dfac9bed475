// C_RecipientFilter: the client's recipient filter for the output that code
// shared with the server addresses to players (sounds, temporary entities,
// effects). The client has one possible receiver, the local player, so every
// way of adding players adds the local player when there is one. While the
// client re-runs a command it has already predicted, a filter under the
// prediction rules leaves the local player out, so predicted output plays once.
#pragma once

#include "interfaces/irecipientfilter.h"
#include "interfaces/playerbitvec.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

class C_BaseEntity;
class IPredictionSystem;

class C_RecipientFilter : public IRecipientFilter
{
public:
	bool IsReliable() const override { return m_bReliable; }
	// Always false on the client, whatever the filter holds.
	bool IsInitMessage() const override { return false; }
	int GetRecipientCount() const override { return static_cast<int>(m_Recipients.size()); }
	// -1 for a slot outside 0 .. count-1.
	int GetRecipientIndex(int slot) const override;

	void MakeReliable() { m_bReliable = true; }
	// Adds the player when it is the local player, once; refused while the
	// prediction rules hold and events are suppressed.
	void AddRecipient(C_BaseEntity *pPlayer);
	void RemoveRecipient(C_BaseEntity *pPlayer);
	void RemoveAllRecipients() { m_Recipients.clear(); }
	// The client's form of adding every player: the local player alone.
	void AddLocalPlayer();
	// The origin is not consulted: the local player hears and sees everything.
	void AddRecipientsByPVS(const Vector &origin);
	// Adds the local player when its bit (entity index - 1) is set.
	void AddPlayersFromBitMask(const CPlayerBitVec &playerBits);
	// Puts the prediction rule in force while the client predicts; the local
	// player leaves at once when events are suppressed.
	void UsePredictionRules();
	bool IsUsingPredictionRules() const { return m_bPredictedEventRules; }
	bool IsPredictionExempt() const { return m_bPredictionExempt; }
	void SetPredictionExempt(bool bExempt) { m_bPredictionExempt = bExempt; }
	bool HoldsInitMessage() const { return m_bInitMessage; }
	void SetInitMessage(bool bInitMessage) { m_bInitMessage = bInitMessage; }
	// Takes both flags of the interface and both prediction flags, and appends
	// the other filter's recipients in its order.
	void CopyFrom(const C_RecipientFilter &other);

private:
	bool m_bReliable = false;
	bool m_bInitMessage = false;
	std::vector<int> m_Recipients;
	bool m_bPredictedEventRules = false;
	bool m_bPredictionExempt = false;
};

// The recipient filters' prediction system: the client's prediction sets its
// suppression with every other system's.
IPredictionSystem &RecipientFilterPredictionSystem();
// Events are suppressed: the filters' system is set or holds a pushed suppression.
bool RecipientFilterEventsSuppressed();

class CLocalPlayerFilter : public C_RecipientFilter
{
public:
	CLocalPlayerFilter();
};

class CSingleUserRecipientFilter : public C_RecipientFilter
{
public:
	explicit CSingleUserRecipientFilter(C_BaseEntity *pPlayer) { AddRecipient(pPlayer); }
};

class CPASFilter : public C_RecipientFilter
{
public:
	explicit CPASFilter(const Vector &origin) { AddRecipientsByPAS(origin); }
	// The origin is not consulted: the client's form of adding the players who
	// can hear it.
	void AddRecipientsByPAS(const Vector &origin);
};

// As CPASFilter at the entity's absolute origin; the attenuation is not used on
// the client.
class CPASAttenuationFilter : public CPASFilter
{
public:
	CPASAttenuationFilter(C_BaseEntity *pEntity, float attenuation = 0.0f);
};
