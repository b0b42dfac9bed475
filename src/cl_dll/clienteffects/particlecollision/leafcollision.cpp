/*
 * Lets a leaf fall until its first hit, then zeroes its velocity, which makes each later call
 * return at once; landing also returns false.
 */
#include "cl_dll/clienteffects/particlecollision/leafcollision.h"

#include "interfaces/contents.h"

bool CLeafCollision::MoveParticle(Vector &position, Vector &velocity, float *pAngularSpeed, float dt,
								  traceresult_t &trace)
{
	if (velocity == Vector(0.0f, 0.0f, 0.0f))
		return false;
	velocity.z -= dt * m_flGravity;
	if (!StepToWorldHit(position, velocity, dt, CONTENTS_SOLID, trace))
		return false;
	velocity = Vector(0.0f, 0.0f, 0.0f);
	if (pAngularSpeed)
		*pAngularSpeed = 0.0f;
	return false;
}
