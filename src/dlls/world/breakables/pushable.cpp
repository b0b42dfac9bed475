/*
 * A brush moved by physics whose breakable side hangs on one spawn flag: with it, spawning and
 * damage go to the base breakable; without it, the brush sets itself up here and ignores damage.
 */
#include "dlls/world/breakables/pushable.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/collision/entitycollisionhooks.h"

ENTITY_FACTORY(func_pushable, CPushable);

void CPushable::Spawn()
{
	if (HasSpawnFlags(kPushableFlagBreakable))
	{
		BaseClass::Spawn();
		return;
	}
	Precache();
	SetSolid(SOLIDTYPE_PHYSICS);
	SetMoveType(MOVETYPE_PUSH, MOVECOLLIDE_STANDARD);
	SetModel(STRING(GetModelName()));
	CreatePhysics();
}

int CPushable::ObjectCaps()
{
	return BaseClass::ObjectCaps() | FCAP_USE_SWITCH;
}

int CPushable::OnTakeDamage(const CTakeDamageInfo &info)
{
	if (HasSpawnFlags(kPushableFlagBreakable))
		return BaseClass::OnTakeDamage(info);
	return 1;
}

// Goes past the breakable's Use straight to the base entity's.
void CPushable::Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value)
{
	CBaseEntity::Use(pActivator, pCaller, useType, value);
}

bool CPushable::CreatePhysics()
{
	PhysicsInitNormal(SOLIDTYPE_PHYSICS, 0, false);
	return true;
}

void CPushable::PhysicsCollision(int index, const gamephyscontact_t *pEvent)
{
	// The index is this brush's own place in the pair, so 1 - index is the other body: 0 gives 1,
	// and 1 gives 0.
	CBaseEntity *pOther = pEvent->pEntities[1 - index];
	if (pOther && pOther->IsPlayer())
	{
		PhysEntityBaseCollision(this, index, pEvent);
		return;
	}
	BaseClass::PhysicsCollision(index, pEvent);
}
