#include "dlls/entities/simulation/physicsstep.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "dlls/entities/simulation/playersimulation.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/predictionsystem.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

ConVar sv_teststepsimulation("sv_teststepsimulation", "1");
ConVar npc_qphysics("npc_qphysics", "0");

bool g_bStepSimulationTest = true;

namespace
{
// A player that fell this far behind the server clock no longer drives the
// entities it simulates.
constexpr float PLAYER_SIMULATION_TIMEOUT = 1.0f;

void SetCurrentTime(float time)
{
	if (g_pFrameState)
		g_pFrameState->m_flCurTime = time;
}

// True while the simulating player is recent enough to keep the entity to itself.
bool IsLeftToItsPlayer(CBaseEntity *pEntity)
{
	CBasePlayer *pPlayer = ToBasePlayer(pEntity->m_hSimulatingPlayer.Get());
	if (!pPlayer)
		return false;
	float playerTime = pPlayer->GetTimeBase();
	return playerTime > g_pFrameState->m_flCurTime - PLAYER_SIMULATION_TIMEOUT;
}

// The player whose client predicted the entity: its owner, when that owner is
// the player the entity's predictable id names and it predicts its weapons.
CBaseEntity *PredictingOwner(CBaseEntity *pEntity)
{
	CBaseEntity *pOwner = pEntity->GetOwnerEntity();
	if (!pOwner || !pOwner->IsPlayer())
		return nullptr;
	const int playerIndex = pEntity->GetPredictableID().PlayerNumber() + 1;
	if (UTIL_PlayerByIndex(playerIndex) != pOwner || !Player_PredictsWeapons(playerIndex))
		return nullptr;
	return pOwner;
}

// True while the entity stays with its simulating player; otherwise the server
// takes it back. Out of line, as is the predicted simulation below, so that
// the common path saves no registers for them.
[[gnu::noinline]] bool KeepsPlayerSimulation(CBaseEntity *pEntity)
{
	if (IsLeftToItsPlayer(pEntity))
		return true;
	pEntity->ClearPlayerSimulation();
	return false;
}

// The predicting player's own client already shows what this entity sends.
[[gnu::noinline]] void SimulatePredicted(CBaseEntity *pEntity)
{
	if (CBaseEntity *pOwner = PredictingOwner(pEntity))
		SuppressPredictionEvents(pOwner);
	pEntity->PhysicsSimulate();
	SuppressPredictionEvents(nullptr);
}
} // namespace

void SuppressPredictionEvents(CBaseEntity *pPlayer)
{
	IPredictionSystem::SetSuppressedHost(pPlayer);
}

void Physics_RunThinkFunctions(bool simulating)
{
	PROFILE_SCOPE("Physics_RunThinkFunctions");
	g_bStepSimulationTest = sv_teststepsimulation.GetBool();
	if (!g_pFrameState)
		return;
	float startTime = g_pFrameState->m_flCurTime;
	gEntList.CleanupDeleteList();

	if (!simulating)
	{
		for (int i = 1; i <= g_pFrameState->m_nMaxClients; ++i)
		{
			CBaseEntity *pPlayer = UTIL_PlayerByIndex(i);
			if (!pPlayer)
				continue;
			SetCurrentTime(startTime);
			Physics_SimulateEntity(pPlayer);
		}
	}
	else
	{
		UTIL_BeginDeferDeletes();
		// A copy: thinks may list and unlist entities while the pass runs.
		CBaseEntity *list[NUM_ENT_ENTRIES];
		int count = SimThinkManager().GetSimulationList(list, NUM_ENT_ENTRIES);
		for (int i = 0; i < count; ++i)
		{
			if (!list[i])
				continue;
			SetCurrentTime(startTime);
			Physics_SimulateEntity(list[i]);
		}
		UTIL_EndDeferDeletes();
	}
	SetCurrentTime(startTime);
}

void Physics_SimulateEntity(CBaseEntity *pEntity)
{
	if (!pEntity->edict())
	{
		pEntity->PhysicsRunThink(THINK_RUN_ALL);
		return;
	}
	if (pEntity->m_bIsPlayerSimulated && KeepsPlayerSimulation(pEntity))
		return;
	CScopedCacheLock lock;
	PROFILE_SCOPE("pEntity->PhysicsSimulate");
	if (!pEntity->GetPredictableID().IsSet())
		pEntity->PhysicsSimulate();
	else
		SimulatePredicted(pEntity);
}
