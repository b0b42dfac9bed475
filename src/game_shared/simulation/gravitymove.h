// The fly move under gravity of both libraries' entity integrators: how far an
// entity moves over a frame, and gravity's pull on its velocity.
#pragma once

#include "dlls/entities/base/entityflags.h"
#include "ostrum1/mathlib/vector.h"

// move becomes the entity's displacement over frameTime: across at its velocity
// plus its base velocity; grounded, up with the base velocity alone. Otherwise
// gravity pulls its vertical speed down over the frame, it moves up at the mean
// of that speed before and after plus the base velocity's, whose vertical part
// is then spent, and checkVelocity() repairs the velocity gravity left.
template <typename Entity, typename CheckVelocity>
void GravityFlyMove(Entity &entity, Vector &move, float gravity, float frameTime, const CheckVelocity &checkVelocity)
{
	const Vector velocity = entity.GetAbsVelocity();
	const Vector &base = entity.GetBaseVelocity();
	move.x = (velocity.x + base.x) * frameTime;
	move.y = (velocity.y + base.y) * frameTime;
	if (entity.GetFlags() & FL_GROUNDED)
	{
		move.z = base.z * frameTime;
		return;
	}
	const float newZ = velocity.z - gravity * frameTime;
	move.z = ((velocity.z + newZ) * 0.5f + base.z) * frameTime;
	entity.SetBaseVelocity(Vector(base.x, base.y, 0.0f));
	entity.SetAbsVelocity(Vector(velocity.x, velocity.y, newZ));
	checkVelocity();
}
