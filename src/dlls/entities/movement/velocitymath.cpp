// Velocity upkeep of the integrators: repairing and capping components, clipping
// against a plane, and gravity applied in halves or over one fly move.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/movement/movementconvars.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/simulation/flymath.h"
#include "game_shared/simulation/gravitymove.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

// Keeps an entity's velocity in bounds and applies plane clipping and gravity to it. The methods
// pass the entity's values and the console variables to shared helpers and store what comes back.
// The half step clamps its own result, while the fly move hands the clamp to its helper as a
// callback.
void CBaseEntity::PhysicsClampVelocity()
{
	Vector velocity = GetAbsVelocity();
	Vector origin = GetAbsOrigin();
	const char *pszClassName = GetClassname() ? GetClassname() : "";
	if (!RepairVelocity(velocity, origin, sv_maxvelocity.GetFloat(), pszClassName))
		return;
	SetAbsOrigin(origin);
	SetAbsVelocity(velocity);
}

int CBaseEntity::PhysicsClipToPlane(const Vector &in, const Vector &normal, Vector &out, float overbounce)
{
	return ClipVelocityToPlane(in, normal, out, overbounce);
}

float CBaseEntity::EffectiveGravityScale() const
{
	// A scale of zero means full world gravity, not none; 0.5 with sv_gravity at 800 gives 400.
	return m_flGravity != 0.0f ? sv_gravity.GetFloat() * m_flGravity : sv_gravity.GetFloat();
}

void CBaseEntity::PhysicsAddHalfGravity(float dt)
{
	PROFILE_SCOPE("CBaseEntity::PhysicsAddHalfGravity");
	Vector velocity = GetAbsVelocity();
	velocity.z -= 0.5f * EffectiveGravityScale() * dt;
	// Vertical base velocity is folded into the entity's own and then cleared, so the second half
	// step does not add it again.
	velocity.z += m_vecBaseVelocity.z * FrameTime();
	SetAbsVelocity(velocity);
	SetBaseVelocity(Vector(m_vecBaseVelocity.x, m_vecBaseVelocity.y, 0.0f));
	PhysicsClampVelocity();
}

void CBaseEntity::PhysicsGravityMove(Vector &move)
{
	GravityFlyMove(*this, move, EffectiveGravityScale(), FrameTime(), [this] { PhysicsClampVelocity(); });
}
