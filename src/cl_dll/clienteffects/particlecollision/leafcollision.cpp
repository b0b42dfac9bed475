#include "cl_dll/clienteffects/particlecollision/leafcollision.h"

#include "interfaces/contents.h"

bool CLeafCollision::MoveParticle(Vector &position, Vector &velocity, float *pAngularSpeed, float dt,
								  traceresult_t &trace)
{
	if (velocity == Vector(0.0f, 0.0f, 0.0f))
		return false;
	velocity.z -= dt * m_flGravity;
	const Vector end = position + velocity * dt;
	TraceParticleSegment(position, end, CONTENTS_SOLID, trace);
	if (trace.m_flFraction == 1.0f)
	{
		position = end;
		return false;
	}
	position += velocity * (dt * (trace.m_flFraction - STOP_SHORT));
	velocity = Vector(0.0f, 0.0f, 0.0f);
	if (pAngularSpeed)
		*pAngularSpeed = 0.0f;
	return false;
}
