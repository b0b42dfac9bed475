/*
 * Pushes physics entities away from the explosion's position. Explode picks candidates by name or
 * by sphere, and PushCandidate filters them and works out damage and force.
 * SpawnInputOnlyPointEntity is shared with env_physimpact.
 */
#include "dlls/physics/physexplosion.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/takedamageinfo.h"

#include <algorithm>

ENTITY_FACTORY(env_physexplosion, CPhysExplosion);

DATADESC_BEGIN(CPhysExplosion)
	DATADESC_KEY(m_damage, FIELD_FLOAT, "magnitude"),
	DATADESC_KEY(m_radius, FIELD_FLOAT, "radius"),
	DATADESC_KEY(m_targetEntityName, FIELD_STRING, "targetentityname"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Explode", InputExplode),
DATADESC_END(CPhysExplosion)

void SpawnInputOnlyPointEntity(CBaseEntity *pEntity)
{
	pEntity->SetMoveType(MOVETYPE_NONE);
	pEntity->SetSolid(SOLIDTYPE_NONE);
	pEntity->m_ModelName = STRING_NONE;
	pEntity->UpdateTransmitState();
}

void CPhysExplosion::Spawn()
{
	SpawnInputOnlyPointEntity(this);
}

void CPhysExplosion::InputExplode(inputparams_t &params)
{
	Explode(params.pActivator);
}

void CPhysExplosion::Explode(CBaseEntity *pActivator)
{
	// A target name replaces the sphere search, but PushCandidate still drops named entities that
	// lie beyond a nonzero radius.
	if (m_targetEntityName != STRING_NONE)
	{
		for (CBaseEntity *pEntity = gEntList.FindEntityByName(nullptr, STRING(m_targetEntityName), pActivator);
			 pEntity; pEntity = gEntList.FindEntityByName(pEntity, STRING(m_targetEntityName), pActivator))
			PushCandidate(pEntity);
		return;
	}
	const Vector origin = GetAbsOrigin();
	for (CBaseEntity *pEntity = gEntList.FindEntityInSphere(nullptr, origin, SearchRadius()); pEntity;
		 pEntity = gEntList.FindEntityInSphere(pEntity, origin, SearchRadius()))
		PushCandidate(pEntity);
}

void CPhysExplosion::PushCandidate(CBaseEntity *pEntity)
{
	if (pEntity->m_takedamage == DAMAGEMODE_IMMUNE)
		return;
	// An entity that is not moved by physics still qualifies when it owns a body, unless it is a
	// player.
	if (pEntity->GetMoveType() != MOVETYPE_QPHYSICS && (!pEntity->GetPhysicsObject() || pEntity->IsPlayer()))
		return;

	const Vector origin = GetAbsOrigin();
	const Vector target = pEntity->BodyTarget(origin, true);
	const float distance = (origin - target).Length();
	if (m_radius != 0.0f && distance > m_radius)
		return;

	// Damage falls by 0.4 per unit and never below 1. A magnitude of 100 gives 40 at 150 units; at
	// 250 units, the SearchRadius when no radius is set, it reaches 0 and is raised to 1.
	const float damage = std::max(m_damage - distance * 0.4f, 1.0f);
	CTakeDamageInfo info(this, this, damage, DMG_BLAST);
	CalculateRandomExplosiveDamageForce(&info, target - origin, origin, 1.0f);
	if (HasSpawnFlags(kPhysExplosionFlagNoDamage))
		pEntity->PhysicsObjectTakeDamage(info);
	else
		pEntity->TakeDamage(info);
}
