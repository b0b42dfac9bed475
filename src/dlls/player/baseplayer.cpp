/*
 * Holds the player's basic bookkeeping: creation in a client slot, scores, armour, view and eye
 * angles. Frag and death totals are kept twice, in the player's own members and in pl, and the
 * methods here write both together. Calls that need the engine check for it first, so they also
 * work when there is none.
 */
#include "dlls/player/baseplayer.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/predictablelist.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cstdio>

void CBasePlayer::PostConstruct(const char *pszClassName)
{
	BaseClass::PostConstruct(pszClassName);
	g_PredictableList.Insert(this);
}

// Gives -1 without an engine or an edict.
int CBasePlayer::GetUserID() const
{
	return g_pEngineServer && edict() ? g_pEngineServer->GetPlayerUserId(edict()) : -1;
}

// Only records the position, a later request replacing an earlier one; ApplyOriginRequest does the
// move.
void CBasePlayer::RequestOrigin(const Vector &position)
{
	m_vecRequestedOrigin = position;
	m_bOriginRequested = true;
}

void CBasePlayer::ApplyOriginRequest()
{
	if (m_bOriginRequested)
		SetAbsOrigin(m_vecRequestedOrigin);
}

// Accepts null, and gives null for an entity that isn't a player.
CBasePlayer *ToBasePlayer(CBaseEntity *pEntity)
{
	return pEntity && pEntity->IsPlayer() ? dynamic_cast<CBasePlayer *>(pEntity) : nullptr;
}

CBasePlayer *CBasePlayer::CreateForEdict(const char *pszClassName, entityslot_t *pEdict)
{
	if (!pEdict || !g_pEngineServer)
		return nullptr;
	const int index = g_pEngineServer->IndexOfEdict(pEdict);
	// A damaged save may name one client slot for two players: the second is refused.
	if (gEntList.LookupEntityByIndex(index))
	{
		Warning("%s: client slot %d already holds an entity; no player made\n", pszClassName, index);
		return nullptr;
	}
	CBaseEntity *pEntity = CreateEntityByName(pszClassName, index);
	CBasePlayer *pPlayer = ToBasePlayer(pEntity);
	// The class name may create something other than a player; that entity is removed so it
	// doesn't keep the client slot.
	if (pEntity && !pPlayer)
		UTIL_Remove(pEntity);
	return pPlayer;
}

void CBasePlayer::ResetFragCount()
{
	m_iFrags = 0;
	pl.fragcount = 0;
}

void CBasePlayer::IncrementFragCount(int count)
{
	// The sum stops at the integer limits instead of wrapping round.
	m_iFrags = SaturatedSum(m_iFrags, count);
	pl.fragcount = m_iFrags;
}

void CBasePlayer::ResetDeathCount()
{
	m_iDeaths = 0;
	pl.deathcount = 0;
}

void CBasePlayer::IncrementDeathCount(int count)
{
	m_iDeaths = SaturatedSum(m_iDeaths, count);
	pl.deathcount = m_iDeaths;
}

void CBasePlayer::AwardPoints(int score, bool bAllowNegativeScore)
{
	// Without negative scores a loss stops at zero, and a total already below
	// zero is left alone.
	if (score < 0 && !bAllowNegativeScore)
	{
		if (m_iFrags < 0)
			return;
		// With 3 frags and a score of -5, the loss becomes -3 and the total ends at 0.
		score = std::max(score, -m_iFrags);
	}
	IncrementFragCount(score);
}

void CBasePlayer::AwardPointsToTeammates(int score, bool bAllowNegativeScore)
{
	if (!g_pGameRules || !g_pFrameState)
		return;
	// Player indices start at 1, so the last client's index equals the maximum and the loop
	// includes it.
	for (int i = 1; i <= g_pFrameState->m_nMaxClients; ++i)
	{
		CBasePlayer *pPlayer = ToBasePlayer(UTIL_PlayerByIndex(i));
		if (pPlayer && pPlayer != this && g_pGameRules->PlayerRelationship(this, pPlayer) == PLAYER_RELATIONSHIP_TEAMMATE)
			pPlayer->AwardPoints(score, bAllowNegativeScore);
	}
}

void CBasePlayer::SetArmorValue(int value)
{
	if (m_ArmorValue != value && m_ArmorValue != 0)
		OnArmorChanged();
	m_ArmorValue = value;
}

void CBasePlayer::IncrementArmorValue(int count, int maxValue)
{
	int value = m_ArmorValue + count;
	// A maximum of zero or less means no cap.
	if (maxValue > 0)
		value = std::min(value, maxValue);
	SetArmorValue(value);
}

void CBasePlayer::SetViewEntity(CBaseEntity *pEntity)
{
	m_hViewEntity = pEntity;
	if (!g_pEngineServer)
		return;
	// An entity without an edict can't be given to the engine as a view, so the player's own is
	// used, though the handle still keeps the entity asked for.
	CBaseEntity *pView = pEntity && pEntity->edict() ? pEntity : this;
	g_pEngineServer->SetView(edict(), pView->edict());
}

void CBasePlayer::ForceEyeAngles(const QAngle &angles)
{
	pl.v_angle = angles;
	pl.fixmode = FIXANGLE_ABSOLUTE;
}

void CBasePlayer::Teleport(const Vector *pNewOrigin, const QAngle *pNewAngles, const Vector *pNewVelocity)
{
	// Angles go into pl as well as to the base class, so the eyes turn with the body; null angles
	// leave the view alone.
	if (pNewAngles)
		ForceEyeAngles(*pNewAngles);
	BaseClass::Teleport(pNewOrigin, pNewAngles, pNewVelocity);
}

const char *CBasePlayer::GetNetworkIDString()
{
	const char *pszID = g_pEngineServer && edict() ? g_pEngineServer->GetPlayerNetworkIDString(edict()) : nullptr;
	// The text is copied into the player's own buffer, so the returned pointer lasts as long as
	// the player, but the next call rewrites it. No ID gives an empty string.
	snprintf(m_szNetworkIDString, sizeof(m_szNetworkIDString), "%s", pszID ? pszID : "");
	return m_szNetworkIDString;
}

void CBasePlayer::LowerGeigerRange(float flRange)
{
	// The range can only shrink here, so of several callers the nearest wins: 300 and then 500
	// leaves 300 if it started higher.
	m_flgeigerRange = std::min(m_flgeigerRange, flRange);
}

void CBasePlayer::SetControlEnabled(bool bEnabled)
{
	if (bEnabled)
		RemoveFlag(PLAYER_FL_FROZEN);
	else
		AddFlag(PLAYER_FL_FROZEN);
}
