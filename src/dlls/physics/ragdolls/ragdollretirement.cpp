#include "dlls/physics/ragdolls/ragdollretirement.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/checkclient.h"
#include "dlls/entities/util/players.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>

ConVar g_ragdoll_maxcount("g_ragdoll_maxcount", "8", FCVAR_SHARED_VALUE, "Maximum number of ragdolls kept in the level");
ConVar g_debug_ragdoll_removal("g_debug_ragdoll_removal", "0", FCVAR_SHARED_VALUE | FCVAR_CHEAT,
							   "Draws a line above each ragdoll considered for retirement");

namespace
{
// The debug line above a ragdoll that may go: its height and how long it stays.
constexpr float RETIRE_LINE_HEIGHT = 64.0f;
constexpr float RETIRE_LINE_SECONDS = 5.0f;

CRagdollLRURetirement g_RagdollRetirementList;

void DrawRetireLine(CBaseEntity *pRagdoll, int r, int g, int b)
{
	if (g_debug_ragdoll_removal.GetInt() == 0)
		return;
	const Vector origin = pRagdoll->GetAbsOrigin();
	DebugDrawLine(origin, origin + Vector(0.0f, 0.0f, RETIRE_LINE_HEIGHT), r, g, b, true, RETIRE_LINE_SECONDS);
}
} // namespace

CRagdollLRURetirement &RagdollRetirement()
{
	return g_RagdollRetirementList;
}

void CRagdollLRURetirement::LevelInitPreEntity()
{
	m_iMaxRagdolls = USE_CONSOLE_LIMIT;
}

void CRagdollLRURetirement::FrameUpdatePostEntityThink()
{
	Update();
}

int CRagdollLRURetirement::EffectiveMaxRagdollCount() const
{
	return m_iMaxRagdolls == USE_CONSOLE_LIMIT ? g_ragdoll_maxcount.GetInt() : m_iMaxRagdolls;
}

void CRagdollLRURetirement::MoveToNewest(CBaseEntity *pRagdoll)
{
	for (Index_t i = m_LRU.Head(); i != m_LRU.InvalidIndex(); i = m_LRU.Next(i))
	{
		if (m_LRU[i].Get() == pRagdoll)
		{
			m_LRU.Remove(i);
			break;
		}
	}
	m_LRU.AddToTail(EHANDLE(pRagdoll));
}

bool CRagdollLRURetirement::MayRetire(CBaseEntity *pRagdoll) const
{
	if (!UTIL_FindClientInPVS(pRagdoll->edict()))
	{
		DrawRetireLine(pRagdoll, 0, 255, 0);
		return true;
	}
	CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
	if (pPlayer && pPlayer->IsInViewCone(pRagdoll))
		return false;
	DrawRetireLine(pRagdoll, 0, 0, 255);
	return true;
}

void CRagdollLRURetirement::Retire(Index_t index, CBaseEntity *pRagdoll)
{
	if (pRagdoll)
		pRagdoll->SUB_Remove();
	m_LRU.Remove(index);
}

void CRagdollLRURetirement::Update()
{
	PROFILE_SCOPE_IN_GROUP("CRagdollLRURetirement::Update", PROFILE_GROUP_UNACCOUNTED);
	// A limit below 0 keeps no ragdolls, as 0 does.
	const int limit = std::max(0, EffectiveMaxRagdollCount());

	Index_t next;
	for (Index_t i = m_LRU.Head(); i != m_LRU.InvalidIndex(); i = next)
	{
		next = m_LRU.Next(i);
		CBaseEntity *pRagdoll = m_LRU[i].Get();
		if (!pRagdoll)
		{
			m_LRU.Remove(i);
			continue;
		}
		if (m_LRU.Count() > limit && MayRetire(pRagdoll))
		{
			Retire(i, pRagdoll);
			return;
		}
	}

	while (m_LRU.Count() > limit)
	{
		const Index_t oldest = m_LRU.Head();
		Retire(oldest, m_LRU[oldest].Get());
	}
}
