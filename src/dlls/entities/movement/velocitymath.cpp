// Velocity upkeep of the integrators: repairing and capping components, clipping
// against a plane, and gravity applied in halves or over one fly move.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/movement/movementconvars.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/simulation/flymath.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cmath>

namespace
{
// Repairs an infinite or NaN component to 0, saying so; true when it did.
bool RepairComponent(float &value, const char *pszFormat, const char *pszClassName)
{
	if (std::isfinite(value))
		return false;
	Msg(pszFormat, pszClassName);
	value = 0.0f;
	return true;
}
} // namespace

void CBaseEntity::PhysicsClampVelocity()
{
	Vector velocity = GetAbsVelocity();
	Vector origin = GetAbsOrigin();
	const char *pszClassName = GetClassname() ? GetClassname() : "";
	const float maxVelocity = sv_maxvelocity.GetFloat();
	bool changed = false;
	for (int axis = 0; axis < 3; ++axis)
	{
		changed |= RepairComponent(velocity[axis], "Got a NaN velocity on %s\n", pszClassName);
		changed |= RepairComponent(origin[axis], "Got a NaN origin on %s\n", pszClassName);
		float clamped = std::clamp(velocity[axis], -maxVelocity, maxVelocity);
		if (clamped != velocity[axis])
		{
			velocity[axis] = clamped;
			changed = true;
		}
	}
	if (!changed)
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
	return m_flGravity != 0.0f ? sv_gravity.GetFloat() * m_flGravity : sv_gravity.GetFloat();
}

void CBaseEntity::PhysicsAddHalfGravity(float dt)
{
	PROFILE_SCOPE("CBaseEntity::PhysicsAddHalfGravity");
	Vector velocity = GetAbsVelocity();
	velocity.z -= 0.5f * EffectiveGravityScale() * dt;
	velocity.z += m_vecBaseVelocity.z * FrameTime();
	SetAbsVelocity(velocity);
	SetBaseVelocity(Vector(m_vecBaseVelocity.x, m_vecBaseVelocity.y, 0.0f));
	PhysicsClampVelocity();
}

void CBaseEntity::PhysicsGravityMove(Vector &move)
{
	const float frameTime = FrameTime();
	const Vector velocity = GetAbsVelocity();
	move.x = (velocity.x + m_vecBaseVelocity.x) * frameTime;
	move.y = (velocity.y + m_vecBaseVelocity.y) * frameTime;
	if (m_fFlags & FL_GROUNDED)
	{
		move.z = m_vecBaseVelocity.z * frameTime;
		return;
	}
	const float newZ = velocity.z - EffectiveGravityScale() * frameTime;
	move.z = ((velocity.z + newZ) * 0.5f + m_vecBaseVelocity.z) * frameTime;
	SetBaseVelocity(Vector(m_vecBaseVelocity.x, m_vecBaseVelocity.y, 0.0f));
	SetAbsVelocity(Vector(velocity.x, velocity.y, newZ));
	PhysicsClampVelocity();
}
