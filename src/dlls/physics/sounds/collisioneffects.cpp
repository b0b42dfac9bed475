/*
 * Turns a collision report into what players see: a screen shake for a heavy body striking
 * something static, and a dust puff for a fast hit on certain materials. Both read the speed and
 * contact point from the event and return quietly when their thresholds are not met.
 */
#include "dlls/physics/sounds/collisioneffects.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/screeneffects.h"
#include "dlls/physics/collisionevent.h"
#include "dlls/effects/effectsserver.h"
#include "game_shared/physics/physicsgameflags.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/convar/convar.h"

ConVar collision_shake_amp("collision_shake_amp", "0.2");
ConVar collision_shake_freq("collision_shake_freq", "0.5");
ConVar collision_shake_time("collision_shake_time", "0.5");

namespace
{
constexpr float EFFECT_SHAKE_MIN_MASS = 500.0f;
constexpr float EFFECT_SHAKE_MIN_SPEED = 30.0f;
constexpr float EFFECT_SHAKE_MIN_GAP = 0.25f;

void EmitDust(const Vector &origin, const Vector &direction, float size, float speed)
{
	if (g_pEffects)
		g_pEffects->Dust(origin, direction, size, speed);
}
} // namespace

void PhysCollisionScreenShake(const gamephyscontact_t *pEvent, int index)
{
	IPhysicsObject *pObject = pEvent->pObjects[index];
	// The index must be 0 or 1, so that 1 - index picks the other body.
	IPhysicsObject *pOther = pEvent->pObjects[1 - index];
	if (!pObject || !pOther)
		return;
	const float mass = pObject->GetMass();
	// The limits differ at their edges: a mass of exactly 500 passes, while a speed of exactly 30
	// or a gap of exactly 0.25 does not.
	if (mass < EFFECT_SHAKE_MIN_MASS || !pOther->IsStatic() || (pObject->GetGameFlags() & PHYSGAME_PENETRATING) ||
		pEvent->collisionSpeed <= EFFECT_SHAKE_MIN_SPEED || pEvent->deltaCollisionTime <= EFFECT_SHAKE_MIN_GAP)
		return;
	// With the default 0.2, a mass of 500 at speed 300 gives 500 * 300 * 0.2 / 15000 = 2, and so a
	// radius of 120.
	const float amplitude = mass * pEvent->collisionSpeed * collision_shake_amp.GetFloat() / 15000.0f;
	UTIL_ScreenShake(pEvent->contactPoint, amplitude, collision_shake_freq.GetFloat(), collision_shake_time.GetFloat(),
					 amplitude * 60.0f, SHAKE_START);
}

void PhysicsImpactDust(const gamephyscontact_t *pEvent, const surfaceprops_t *pHitSurface)
{
	if (!pEvent || !pHitSurface)
		return;
	const char material = static_cast<char>(pHitSurface->m_nGameMaterial & 0xFF);
	const float speed = pEvent->collisionSpeed;
	// Concrete needs a faster hit than dirt or a natural surface: at speed 250 'D' raises dust and
	// 'C' does not.
	const bool bDusty = (material == 'C' && speed >= 340.0f) || ((material == 'D' || material == 'N') && speed >= 200.0f);
	if (!bDusty)
		return;
	// Drawn in order, x first, so that a seeded stream gives the same dust.
	Vector direction;
	direction.x = EngineRandomFloat(-1.0f, 1.0f);
	direction.y = EngineRandomFloat(-1.0f, 1.0f);
	// This draw is overwritten by the next, but it still advances the random stream; removing it
	// would shift later draws.
	direction.z = EngineRandomFloat(-1.0f, 1.0f);
	// A z of at least 0.3 makes the dust rise instead of going into the ground.
	direction.z = EngineRandomFloat(0.3f, 1.0f);
	VectorNormalize(direction);
	EmitDust(pEvent->contactPoint, direction, 8.0f, speed);
}
