/*
 * Collects the entity indices that an output is addressed to. The ways of adding a player end in
 * AddRecipient, which turns away null, duplicates and everyone but the local player; CopyFrom
 * alone appends directly. Once UsePredictionRules has set its flag, AddRecipient also asks the
 * shared prediction system whether events are suppressed.
 */
#include "cl_dll/clientframework/filters/c_recipientfilter.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/prediction/predictable/predictionstatus.h"
#include "game_shared/predictionsystem.h"
#include "interfaces/iqengineclient.h"

#include <algorithm>

namespace
{
IPredictionSystem g_RecipientFilterPrediction;

int LocalPlayerIndex()
{
	return g_pEngineClient ? g_pEngineClient->GetLocalPlayer() : -1;
}
} // namespace

IPredictionSystem &RecipientFilterPredictionSystem()
{
	return g_RecipientFilterPrediction;
}

bool RecipientFilterEventsSuppressed()
{
	return g_RecipientFilterPrediction.IsSuppressingEvents();
}

int C_RecipientFilter::GetRecipientIndex(int slot) const
{
	if (slot < 0 || slot >= GetRecipientCount())
		return -1;
	return m_Recipients[static_cast<size_t>(slot)];
}

void C_RecipientFilter::AddRecipient(C_BaseEntity *pPlayer)
{
	if (!pPlayer)
		return;
	if (m_bPredictedEventRules && RecipientFilterEventsSuppressed())
		return;
	const int index = pPlayer->entindex();
	if (std::find(m_Recipients.begin(), m_Recipients.end(), index) != m_Recipients.end())
		return;
	if (index != LocalPlayerIndex())
		return;
	m_Recipients.push_back(index);
}

void C_RecipientFilter::RemoveRecipient(C_BaseEntity *pPlayer)
{
	if (!pPlayer)
		return;
	auto it = std::find(m_Recipients.begin(), m_Recipients.end(), pPlayer->entindex());
	if (it != m_Recipients.end())
		m_Recipients.erase(it);
}

void C_RecipientFilter::AddLocalPlayer()
{
	C_BasePlayer *pLocalPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pLocalPlayer)
		return;
	// The old recipients go before the add, so a refusal under suppression leaves the filter
	// empty; without a local player they stay.
	m_Recipients.clear();
	AddRecipient(pLocalPlayer);
}

void C_RecipientFilter::AddRecipientsByPVS(const Vector &)
{
	AddLocalPlayer();
}

void C_RecipientFilter::AddPlayersFromBitMask(const CPlayerBitVec &playerBits)
{
	C_BasePlayer *pLocalPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pLocalPlayer)
		return;
	// Bits count from 0 and player indices from 1: index 3 tests bit 2, and index 0 gives -1,
	// which the range check refuses.
	const int bit = pLocalPlayer->entindex() - 1;
	if (bit >= 0 && bit < CPlayerBitVec::NUM_BITS && playerBits.IsBitSet(bit))
		AddRecipient(pLocalPlayer);
}

void C_RecipientFilter::UsePredictionRules()
{
	if (m_bPredictedEventRules)
		return;
	C_BasePlayer *pLocalPlayer = C_BasePlayer::GetLocalPlayer();
	if (!PredictionInProgress() || !pLocalPlayer)
		return;
	m_bPredictedEventRules = true;
	// AddRecipient guards only later additions, so a local player added before the rule took hold
	// has to be removed here.
	if (GetRecipientCount() > 0 && RecipientFilterEventsSuppressed())
		RemoveRecipient(pLocalPlayer);
}

void C_RecipientFilter::CopyFrom(const C_RecipientFilter &other)
{
	m_bReliable = other.m_bReliable;
	m_bInitMessage = other.m_bInitMessage;
	m_bPredictedEventRules = other.m_bPredictedEventRules;
	m_bPredictionExempt = other.m_bPredictionExempt;
	m_Recipients.insert(m_Recipients.end(), other.m_Recipients.begin(), other.m_Recipients.end());
}

CLocalPlayerFilter::CLocalPlayerFilter()
{
	// Without a local player AddRecipient gets null and the filter stays empty.
	AddRecipient(C_BasePlayer::GetLocalPlayer());
}

void CPASFilter::AddRecipientsByPAS(const Vector &)
{
	AddLocalPlayer();
}

// A null entity falls back to the zero vector, which changes nothing because AddRecipientsByPAS
// ignores the origin.
CPASAttenuationFilter::CPASAttenuationFilter(C_BaseEntity *pEntity, float)
	: CPASFilter(pEntity ? pEntity->GetAbsOrigin() : Vector(0, 0, 0))
{
}
