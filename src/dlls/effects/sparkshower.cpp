/*
 * Throws a hidden point along its spawn angles with random scatter and lets it bounce while it
 * gives off sparks. SparkThink counts the remaining life down in m_flSpeed and removes the entity
 * when it runs out. BounceTouch slows the point and can end that life early by zeroing the same
 * field.
 */
#include "dlls/effects/sparkshower.h"

#include "dlls/effects/effectsserver.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/directions.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "ostrum1/mathlib/angleconversion.h"

ENTITY_FACTORY(spark_shower, CShower);

DATADESC_BEGIN(CShower)
	DATADESC_THINK(SparkThink),
	DATADESC_CONTACT(BounceTouch),
DATADESC_END(CShower)

int CShower::ObjectCaps()
{
	return FCAP_NOT_SAVED;
}

void CShower::Spawn()
{
	Vector forward;
	AnglesToVectors(GetLocalAngles(), &forward, nullptr, nullptr);
	Vector velocity = forward * EngineRandomFloat(200.0f, 300.0f);
	velocity.x += EngineRandomFloat(-100.0f, 100.0f);
	velocity.y += EngineRandomFloat(-100.0f, 100.0f);
	// Strengthens the vertical direction it already has: 50 becomes 250, -50 becomes -250.
	velocity.z += velocity.z >= 0.0f ? 200.0f : -200.0f;
	SetAbsVelocity(velocity);
	SetMoveType(MOVETYPE_BALLISTIC);
	SetMoveCollide(MOVECOLLIDE_BOUNCE);
	m_flGravity = UTIL_ScaleForGravity(SHOWER_GRAVITY);
	SetThink(&CShower::SparkThink);
	SetNextThink(CurrentTime() + SPARK_INTERVAL);
	SetSolid(SOLIDTYPE_NONE);
	SetSize(Vector(0, 0, 0), Vector(0, 0, 0));
	AddEffects(EF_HIDDEN);
	m_flSpeed = EngineRandomFloat(0.5f, 1.5f);
	// Cleared only now, since the velocity above was taken from these angles.
	SetLocalAngles(QAngle(0, 0, 0));
	m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CShower::BounceTouch);
}

void CShower::SparkThink()
{
	if (g_pEffects)
		g_pEffects->Sparks(GetAbsOrigin(), 1, 1, nullptr);
	m_flSpeed -= SPARK_INTERVAL;
	if (m_flSpeed > 0.0f)
		SetNextThink(CurrentTime() + SPARK_INTERVAL);
	else
		UTIL_Remove(this);
	SetGroundEntity(nullptr);
}

void CShower::BounceTouch(CBaseEntity *)
{
	Vector velocity = GetAbsVelocity();
	velocity *= (GetFlags() & FL_GROUNDED) ? 0.1f : 0.6f;
	// Below about 3.2 units a second horizontally, the next think sparks once more and removes it.
	if (velocity.x * velocity.x + velocity.y * velocity.y < 10.0f)
		m_flSpeed = 0.0f;
	SetAbsVelocity(velocity);
}
