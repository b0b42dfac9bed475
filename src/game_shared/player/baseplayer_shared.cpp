// The parts of the player both libraries share: the animation suffix of the
// current weapon and the spawn defaults; and, in the server's build, leaving
// observer mode, the list of entities the player simulates itself and dropping
// a carried object that is hit.
#ifndef CLIENT_DLL
#include "dlls/entities/util/players.h"
#endif
#include "game_shared/animation/activity.h"
#include "game_shared/bloodcolors.h"
#include "game_shared/movement/gamemovementconvars.h"
#include "game_shared/player/playerlibrary.h"
#include "interfaces/globalvars.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cstring>

void CBasePlayer::SetAnimationExtension(const char *pszExtension)
{
	std::strncpy(m_szAnimExtension, pszExtension ? pszExtension : "", sizeof(m_szAnimExtension) - 1);
	m_szAnimExtension[sizeof(m_szAnimExtension) - 1] = '\0';
}

namespace
{
constexpr int SPAWN_HEALTH = 100;
// Take damage, and be counted by auto-aim.
constexpr int SPAWN_TAKE_DAMAGE = 2;
} // namespace

void CBasePlayer::SharedSpawn()
{
	SetMoveType(MOVETYPE_WALKING);
	SetSolid(SOLIDTYPE_BOX);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_STANDABLE);
	m_flFriction = 1.0f;
	pl.deadflag = false;
	SetNetworked(m_lifeState, 0);
	SetNetworked(m_iHealth, SPAWN_HEALTH);
	SetNetworked(m_takedamage, SPAWN_TAKE_DAMAGE);
	m_Local.SetNetworked(m_Local.m_bDrawViewmodel, false);
	m_Local.SetNetworked(m_Local.m_flStepSize, sv_stepsize.GetFloat());
	m_Local.SetNetworked(m_Local.m_bAllowAutoMovement, true);
	SetNetworked(m_nRenderFX, 0);
	m_flNextAttack = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	SetMaxSpeed(0.0f);
	// A model without an idle sequence keeps the one it has.
	if (const int idle = SelectSequenceForActivity(ACT_IDLE); idle >= 0)
		SetSequence(idle);
	SetCollisionBounds(GetPlayerMins(), GetPlayerMaxs());
	m_Local.SetNetworked(m_Local.m_flFallVelocity, 0.0f);
	SetBloodColor(BLOOD_COLOR_RED);
}

#ifndef CLIENT_DLL
namespace
{
// The game flag of a physics object the player holds.
constexpr unsigned short PHYSICS_HELD_BY_PLAYER = 0x4;
// The observer mode a player returns to first.
constexpr int OBSERVER_LAST_MODE_DEFAULT = 5;

std::vector<EHANDLE>::iterator FindSimulated(std::vector<EHANDLE> &list, const CBaseEntity *pEntity)
{
	return std::find_if(list.begin(), list.end(), [pEntity](const EHANDLE &handle) { return handle.Get() == pEntity; });
}
} // namespace

void CBasePlayer::ResetObserverMode()
{
	SetNetworked(m_hObserverTarget, nullptr);
	SetNetworked(m_iObserverMode, 0);
	m_hObserverViewModel[0] = nullptr;
	m_hObserverViewModel[1] = nullptr;
	m_afPhysicsFlags &= ~PFLAG_SPECTATING;
	m_iObserverLastMode = OBSERVER_LAST_MODE_DEFAULT;
	m_bForcedObserverMode = false;
	m_bIsCameraMan = false;
}

void CBasePlayer::AddToPlayerSimulationList(CBaseEntity *pEntity)
{
	if (!pEntity)
		return;
	if (FindSimulated(m_PlayerSimulatedEntities, pEntity) == m_PlayerSimulatedEntities.end())
		m_PlayerSimulatedEntities.emplace_back(pEntity);
}

void CBasePlayer::RemoveFromPlayerSimulationList(CBaseEntity *pEntity)
{
	if (!pEntity)
		return;
	auto found = FindSimulated(m_PlayerSimulatedEntities, pEntity);
	if (found != m_PlayerSimulatedEntities.end())
		m_PlayerSimulatedEntities.erase(found);
}

void CBasePlayer::ClearPlayerSimulationList()
{
	for (size_t i = m_PlayerSimulatedEntities.size(); i-- > 0;)
	{
		// Clearing an entity's state takes it off this list; the index may pass the end.
		if (i >= m_PlayerSimulatedEntities.size())
			continue;
		if (CBaseEntity *pEntity = m_PlayerSimulatedEntities[i].Get())
			pEntity->ClearPlayerSimulation();
	}
	m_PlayerSimulatedEntities.clear();
}

void CBasePlayer::SimulatePlayerSimulatedEntities()
{
	for (size_t i = m_PlayerSimulatedEntities.size(); i-- > 0;)
	{
		if (i >= m_PlayerSimulatedEntities.size())
			continue;
		CBaseEntity *pEntity = m_PlayerSimulatedEntities[i].Get();
		if (pEntity && pEntity->m_bIsPlayerSimulated)
			pEntity->PhysicsSimulate();
		else
			m_PlayerSimulatedEntities.erase(m_PlayerSimulatedEntities.begin() + static_cast<std::ptrdiff_t>(i));
	}
	for (size_t i = m_PlayerSimulatedEntities.size(); i-- > 0;)
	{
		CBaseEntity *pEntity = m_PlayerSimulatedEntities[i].Get();
		if (!pEntity || !pEntity->m_bIsPlayerSimulated)
		{
			m_PlayerSimulatedEntities.erase(m_PlayerSimulatedEntities.begin() + static_cast<std::ptrdiff_t>(i));
			continue;
		}
		if (pEntity->IsEFlagSet(ENTFLAG_UNTOUCH_CHECK_QUEUED))
			pEntity->PhysicsRecheckUntouch();
	}
}

void ForcePlayerToDropObject(CBaseEntity *pEntity)
{
	IPhysicsObject *pObject = pEntity ? pEntity->GetPhysicsObject() : nullptr;
	if (!pObject || !(pObject->GetGameFlags() & PHYSICS_HELD_BY_PLAYER))
		return;
	if (CBasePlayer *pPlayer = UTIL_GetLocalPlayer())
		pPlayer->DropCarriedObjects(pEntity);
}
#endif
