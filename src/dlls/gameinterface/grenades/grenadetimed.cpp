/*
 * Sets up a grenade that bounces on touch and leaves its countdown to the base class's
 * TumbleThink.
 */
#include "dlls/gameinterface/grenades/grenadetimed.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"

namespace
{
// The timed grenade's model is named with a capital; model names ignore case.
constexpr const char *TIMED_GRENADE_MODEL = "models/Weapons/w_grenade.mdl";
constexpr float TIMED_DAMAGE = 100.0f;
constexpr float TIMED_FRICTION = 0.8f;
} // namespace

ENTITY_FACTORY(npc_handgrenade, CBaseGrenadeTimed);

void CBaseGrenadeTimed::Spawn()
{
	Precache();
	SetUpFlight(TIMED_GRENADE_MODEL);
	// Must follow SetUpFlight, whose box comes from the model; this replaces it with a cube 8
	// units wide.
	UTIL_SetSize(this, Vector(-4, -4, -4), Vector(4, 4, 4));
	m_flGravity = 1.0f;
	m_flFriction = TIMED_FRICTION;
	SetThink(&CBaseGrenade::TumbleThink);
	const float now = CurrentTime();
	// With less than one interval left, the grenade stops and thinks at once: at time 10.0, a
	// detonation at 10.05 takes this branch, while one at 13.0 first thinks at 10.1. A detonation
	// time still at its default 0 also lands here.
	if (m_flDetonateTime - now < TUMBLE_INTERVAL)
	{
		SetNextThink(now);
		SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	}
	else
	{
		SetNextThink(now + TUMBLE_INTERVAL);
	}
	m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CBaseGrenade::BounceTouch);
	SetDamage(TIMED_DAMAGE);
	SetTakeDamage(0);
}
