/*
 * Builds lists of player entity indexes that say who receives a message. Players are chosen by
 * slot, by team, by the engine's visible or audible set around a point, or by distance from a
 * sound. Apart from CopyFrom, additions go through AddRecipient, which keeps out non-players,
 * duplicates and, under prediction rules, the suppressed host. The attenuation filters start from
 * the audible set and then remove players who are too far away.
 */
#include "dlls/gameinterface/recipientfilter.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/filterprediction.h"
#include "game_shared/emitsoundparams.h"
#include "interfaces/iqengineserver.h"

#include <algorithm>

bool IsSinglePlayer()
{
	return g_pFrameState && g_pFrameState->m_nMaxClients == 1;
}

namespace
{
// The distance an attenuation of 1 reaches.
constexpr float ATTENUATION_REACH = 2000.0f;

// The players the engine finds whose visible (or audible) set holds the origin.
CPlayerBitVec MulticastRecipients(bool bUsePAS, const Vector &origin)
{
	CPlayerBitVec playerBits;
	if (g_pEngineServer)
		g_pEngineServer->DetermineMulticastRecipients(bUsePAS, origin, playerBits);
	return playerBits;
}

template <typename Action>
void ForEachPlayerOfBits(const CPlayerBitVec &playerBits, Action action)
{
	// Bits count from 0 and player indexes from 1, so bit 0 stands for player 1.
	for (int bit = FindNextSetPlayerBit(playerBits, 0); bit != -1; bit = FindNextSetPlayerBit(playerBits, bit + 1))
	{
		if (CBaseEntity *pPlayer = UTIL_PlayerByIndex(bit + 1))
			action(pPlayer);
	}
}
} // namespace

int FindNextSetPlayerBit(const CPlayerBitVec &playerBits, int startBit)
{
	constexpr int LAST_BIT = CPlayerBitVec::NUM_BITS - 1;
	int bit = std::max(startBit, 0);
	while (bit < LAST_BIT)
	{
		// An empty 32-bit word is skipped in one step, but only from its first bit. A search
		// starting at 5 tests bits 5 to 31 singly before it moves on to 32.
		if ((bit & 31) == 0 && playerBits.GetWord(bit >> 5) == 0)
		{
			bit += 32;
			continue;
		}
		for (int wordEnd = (bit | 31) + 1; bit < wordEnd; ++bit)
		{
			if (playerBits.IsBitSet(bit))
				return bit;
		}
	}
	return -1;
}

int CRecipientFilter::GetRecipientIndex(int slot) const
{
	return slot >= 0 && slot < GetRecipientCount() ? m_Recipients[slot] : -1;
}

void CRecipientFilter::CopyFrom(const CRecipientFilter &other)
{
	m_bReliable = other.m_bReliable;
	m_bInitMessage = other.m_bInitMessage;
	m_bPredictedEventRules = other.m_bPredictedEventRules;
	m_bPredictionExempt = other.m_bPredictionExempt;
	// The flags are replaced while the recipients are appended to those already here, without
	// AddRecipient's checks.
	m_Recipients.insert(m_Recipients.end(), other.m_Recipients.begin(), other.m_Recipients.end());
}

void CRecipientFilter::AddRecipient(const CBaseEntity *pPlayer)
{
	if (!pPlayer || !pPlayer->IsPlayer())
		return;
	if (m_bPredictedEventRules && pPlayer == CRecipientFilterPrediction::SuppressedHost())
		return;
	int index = UTIL_EntIndex(pPlayer);
	if (std::find(m_Recipients.begin(), m_Recipients.end(), index) == m_Recipients.end())
		m_Recipients.push_back(index);
}

void CRecipientFilter::RemoveRecipient(const CBaseEntity *pPlayer)
{
	if (!pPlayer)
		return;
	int index = UTIL_EntIndex(pPlayer);
	m_Recipients.erase(std::remove(m_Recipients.begin(), m_Recipients.end(), index), m_Recipients.end());
}

void CRecipientFilter::AddAllPlayers()
{
	// Starts from an empty list, so earlier recipients are dropped; slots without a player come
	// back null and AddRecipient ignores them.
	m_Recipients.clear();
	const int maxClients = MaxClients();
	for (int index = 1; index <= maxClients; ++index)
		AddRecipient(UTIL_PlayerByIndex(index));
}

void CRecipientFilter::AddPlayersFromBitMask(const CPlayerBitVec &playerBits)
{
	ForEachPlayerOfBits(playerBits, [this](CBaseEntity *pPlayer) { AddRecipient(pPlayer); });
}

void CRecipientFilter::RemovePlayersFromBitMask(const CPlayerBitVec &playerBits)
{
	ForEachPlayerOfBits(playerBits, [this](CBaseEntity *pPlayer) { RemoveRecipient(pPlayer); });
}

void CRecipientFilter::AddRecipientsByPVS(const Vector &origin)
{
	// Single player skips the engine query; the one client is taken wherever the origin lies.
	if (IsSinglePlayer())
		AddAllPlayers();
	else
		AddPlayersFromBitMask(MulticastRecipients(false, origin));
}

void CRecipientFilter::AddRecipientsByPAS(const Vector &origin)
{
	if (IsSinglePlayer())
		AddAllPlayers();
	else
		AddPlayersFromBitMask(MulticastRecipients(true, origin));
}

void CRecipientFilter::RemoveRecipientsByPVS(const Vector &origin)
{
	if (IsSinglePlayer())
		m_Recipients.clear();
	else
		RemovePlayersFromBitMask(MulticastRecipients(false, origin));
}

void CRecipientFilter::UsePredictionRules()
{
	if (m_bPredictedEventRules)
		return;
	// The flag covers players added later, and the removal below covers a host already in the
	// list, so this may be called before or after filling it.
	m_bPredictedEventRules = true;
	if (m_Recipients.empty())
		return;
	CBaseEntity *pHost = CRecipientFilterPrediction::SuppressedHost();
	if (pHost && pHost->IsPlayer())
		RemoveRecipient(pHost);
}

// A null entity falls back to the zero vector for the audible set and turns the distance test off.
CPASAttenuationFilter::CPASAttenuationFilter(CBaseEntity *pEntity, float flAttenuation)
	: CPASAttenuationFilter(pEntity ? pEntity->WorldSpaceCenter() : Vector(0, 0, 0), flAttenuation, pEntity != nullptr)
{
}

CPASAttenuationFilter::CPASAttenuationFilter(const Vector &origin, float flAttenuation, bool bAttenuate)
	: CPASFilter(origin)
{
	if (bAttenuate)
		FilterByAttenuation(origin, flAttenuation);
}

CPASAttenuationFilter::CPASAttenuationFilter(CBaseEntity *pEntity, int soundLevel)
	: CPASAttenuationFilter(pEntity, AttenuationForSoundLevel(soundLevel))
{
}

// The sound name becomes a sound level, the level an attenuation, and that a distance limit, each
// step handled by the next constructor.
CPASAttenuationFilter::CPASAttenuationFilter(CBaseEntity *pEntity, const char *pszSoundName)
	: CPASAttenuationFilter(pEntity, CBaseEntity::LookupSoundLevel(pszSoundName))
{
}

CPASAttenuationFilter::CPASAttenuationFilter(const Vector &origin, int soundLevel) : CPASFilter(origin)
{
	FilterByAttenuation(origin, AttenuationForSoundLevel(soundLevel));
}

float CPASAttenuationFilter::AttenuationForSoundLevel(int soundLevel)
{
	// The branch keeps the divisor at 1 or more. Level 75 gives 20 / 25 = 0.8, which reaches 2000
	// / 0.8 = 2500 units; level 50 gives 4, which reaches 500.
	return soundLevel < 51 ? 4.0f : 20.0f / static_cast<float>(soundLevel - 50);
}

void CPASAttenuationFilter::FilterByAttenuation(const Vector &origin, float flAttenuation)
{
	// An attenuation of 0 sets no distance limit, and returning here also avoids dividing by it.
	if (IsSinglePlayer() || flAttenuation <= 0.0f)
		return;
	const float flMaxDistance = ATTENUATION_REACH / flAttenuation;
	// Runs from the back because RemoveRecipient closes the gap it leaves; going forward would
	// skip the entry after each removed one.
	for (int slot = GetRecipientCount() - 1; slot >= 0; --slot)
	{
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(GetRecipientIndex(slot));
		if (pPlayer && pPlayer->IsPlayer() && (pPlayer->EarPosition() - origin).Length() > flMaxDistance)
			RemoveRecipient(pPlayer);
	}
}

CTeamRecipientFilter::CTeamRecipientFilter(int nTeamNumber, bool bReliable)
{
	// Reliability is set first, then each client slot is matched by team number; empty slots are
	// passed over.
	if (bReliable)
		MakeReliable();
	for (int index = 1; index <= MaxClients(); ++index)
	{
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(index);
		if (pPlayer && pPlayer->GetTeamNumber() == nTeamNumber)
			AddRecipient(pPlayer);
	}
}
