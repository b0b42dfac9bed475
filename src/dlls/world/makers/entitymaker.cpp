/*
 * Copies a point template's entities at the maker's place, once per "ForceSpawn" or again and
 * again on a half-second think. SpawnEntity records the first entity of the new instance as both
 * current instance and current blocker, and measures its box the first time. CheckSpawnThink and
 * InputForceSpawn ask HasRoomToSpawn and IsPlayerLooking, as the spawn flags demand, before they
 * call SpawnEntity again. The think is armed by a successful SpawnEntity in automatic mode, and
 * from then on it re-arms itself.
 */
#include "dlls/world/makers/entitymaker.h"

#include "dlls/entities/io/chainedcreation.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/templates/pointtemplate.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <vector>

namespace
{
constexpr float ENTITYMAKER_CHECK_INTERVAL = 0.5f;
} // namespace

ENTITY_FACTORY(env_entity_maker, CEnvEntityMaker);

DATADESC_BEGIN(CEnvEntityMaker)
	DATADESC_MEMBER(m_hCurrentInstance, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hCurrentBlocker, FIELD_EHANDLE),
	DATADESC_MEMBER(m_vecBlockerOrigin, FIELD_VECTOR),
	DATADESC_KEY(m_iszTemplate, FIELD_STRING, "EntityTemplate"),
	DATADESC_MEMBER(m_bActivated, FIELD_BOOLEAN),
	DATADESC_OUTPUT(m_pOutputOnSpawned, "OnEntitySpawned"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ForceSpawn", InputForceSpawn),
	DATADESC_THINK(CheckSpawnThink),
DATADESC_END(CEnvEntityMaker)

void CEnvEntityMaker::Spawn()
{
	m_vecEntityMins = Vector(0, 0, 0);
	m_vecEntityMaxs = Vector(0, 0, 0);
	m_hCurrentInstance = nullptr;
	m_hCurrentBlocker = nullptr;
	m_vecBlockerOrigin = Vector(0, 0, 0);
	BaseClass::Spawn();
}

void CEnvEntityMaker::Activate()
{
	BaseClass::Activate();
	if (m_iszTemplate == STRING_NONE)
	{
		Warning("env_entity_maker %s has no template entity!\n", STRING(GetEntityName()));
		UTIL_Remove(this);
		return;
	}
	if (m_bActivated)
		return;
	m_bActivated = true;
	if (HasSpawnFlags(kEntityMakerFlagAutomatic))
		SpawnEntity();
}

CPointTemplate *CEnvEntityMaker::FindTemplate()
{
	for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, STRING(m_iszTemplate)); pEntity;
		 pEntity = gEntList.FindEntityByName(pEntity, STRING(m_iszTemplate)))
	{
		if (auto *pTemplate = dynamic_cast<CPointTemplate *>(pEntity))
			return pTemplate;
	}
	Warning("env_entity_maker %s failed to find template %s.\n", STRING(GetEntityName()), STRING(m_iszTemplate));
	return nullptr;
}

void CEnvEntityMaker::SpawnEntity()
{
	if (!ChainMayCreateEntities(this, STRING(m_iszTemplate)))
		return;
	CPointTemplate *pTemplate = FindTemplate();
	if (!pTemplate)
		return;
	std::vector<CBaseEntity *> created;
	if (!pTemplate->CreateInstance(GetAbsOrigin(), GetAbsAngles(), &created) || created.empty())
		return;
	// The first entity stands for the whole instance: while it exists and has not moved it blocks
	// the spot, and the wait for the last copy ends when it is gone.
	CBaseEntity *pFirst = created.front();
	m_hCurrentInstance = pFirst;
	m_hCurrentBlocker = pFirst;
	m_vecBlockerOrigin = pFirst->GetAbsOrigin();
	// The box is measured while the mins are still zero and kept relative to the entity's origin,
	// so it can be tested at the maker: an entity at x 100 whose world box runs from 84 to 116
	// gives -16 to 16.
	if (m_vecEntityMins == Vector(0, 0, 0))
	{
		pFirst->CollisionProp()->WorldSpaceAABB(pFirst->CollisionProp()->OBBMins(),
												pFirst->CollisionProp()->OBBMaxs(), &m_vecEntityMins,
												&m_vecEntityMaxs);
		m_vecEntityMins -= pFirst->GetAbsOrigin();
		m_vecEntityMaxs -= pFirst->GetAbsOrigin();
	}
	m_pOutputOnSpawned.FireOutput(this, this);
	if (HasSpawnFlags(kEntityMakerFlagAutomatic))
	{
		SetThink(&CEnvEntityMaker::CheckSpawnThink);
		SetNextThink(CurrentTime() + ENTITYMAKER_CHECK_INTERVAL);
	}
}

bool CEnvEntityMaker::HasRoomToSpawn()
{
	// A recorded blocker that has not moved at all settles the answer without a trace. Once it is
	// deleted or its origin differs in the least, the trace below decides.
	CBaseEntity *pBlocker = m_hCurrentBlocker.Get();
	if (pBlocker && pBlocker->GetAbsOrigin() == m_vecBlockerOrigin)
		return false;
	traceresult_t trace;
	UTIL_TraceHull(GetAbsOrigin(), GetAbsOrigin(), m_vecEntityMins, m_vecEntityMaxs, MASK_MOVE_SOLID, this, 0,
				   &trace);
	// Whatever the trace met becomes the recorded blocker, so later checks stay cheap until it
	// moves.
	if (trace.m_pEntity)
	{
		m_hCurrentBlocker = trace.m_pEntity;
		m_vecBlockerOrigin = trace.m_pEntity->GetAbsOrigin();
		return false;
	}
	return !trace.m_bStartSolid;
}

bool CEnvEntityMaker::IsPlayerLooking()
{
	const int maxClients = g_pFrameState ? g_pFrameState->m_nMaxClients : 1;
	for (int i = 1; i <= maxClients; ++i)
	{
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(i);
		if (!pPlayer)
			continue;
		Vector eyeDirection;
		AnglesToForward(pPlayer->EyeAngles(), eyeDirection);
		const Vector toMaker = GetAbsOrigin() - pPlayer->EyePosition();
		// A positive product means the maker lies less than 90 degrees off the view direction.
		// Looking along x with the maker 100 ahead and 300 aside gives 100, which counts as
		// looking; walls between are not considered.
		if (DotProduct(eyeDirection, toMaker) > 0.0f)
			return true;
	}
	return false;
}

void CEnvEntityMaker::CheckSpawnThink()
{
	// Re-armed before the tests, so a refused attempt is tried again half a second later.
	SetNextThink(CurrentTime() + ENTITYMAKER_CHECK_INTERVAL);
	if (HasSpawnFlags(kEntityMakerFlagWaitForLastCopy) && m_hCurrentInstance.Get())
		return;
	if (HasRoomToSpawn() && (HasSpawnFlags(kEntityMakerFlagIgnoreFacing) || !IsPlayerLooking()))
		SpawnEntity();
}

void CEnvEntityMaker::InputForceSpawn(inputparams_t &)
{
	if (m_iszTemplate == STRING_NONE)
		return;
	if (HasSpawnFlags(kEntityMakerFlagNeedsRoom) && !HasRoomToSpawn())
		return;
	if (HasSpawnFlags(kEntityMakerFlagUnseenOnly) && IsPlayerLooking())
		return;
	SpawnEntity();
}
