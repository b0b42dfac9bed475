#include "cl_dll/clienteffects/particlecollision/particlecollision.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iuniformrandomstream.h"

#include <cmath>

namespace
{
// A plane this upright is a floor a slow particle lands on.
constexpr float FLOOR_NORMAL_Z = 0.5f;
// The fastest fall, in units a second, that still lands.
constexpr float LANDING_SPEED = 48.0f;
// The damping of a bounce varies by this much either way.
constexpr float DAMPEN_SPREAD = 0.1f;
// A bounce reverses the spin and keeps a quarter of it.
constexpr float BOUNCE_SPIN = -0.25f;

float BounceDamping(float dampen)
{
	if (!g_pEngineRandom)
		return dampen;
	return g_pEngineRandom->RandomFloat(dampen - DAMPEN_SPREAD, dampen + DAMPEN_SPREAD);
}

Vector Reflect(const Vector &velocity, const Vector &normal)
{
	return velocity - normal * (2.0f * DotProduct(velocity, normal));
}
} // namespace

void CParticleCollision::Setup(const Vector &origin, const Vector *pDirection, float, float minSpeed,
							   float maxSpeed, float gravity, float dampen)
{
	m_flGravity = gravity;
	m_flDampen = dampen;
	ForgetPlanes();
	const float speed = (minSpeed + maxSpeed) * 0.5f;
	if (!pDirection)
	{
		CBaseSimpleCollision::Setup(origin, speed, gravity);
		return;
	}
	Vector forward = *pDirection;
	const float length = forward.Length();
	if (length > 0.0f)
		forward /= length;
	TestForPlane(origin, forward, speed, gravity);
	TestForPlane(origin, -forward, speed, gravity);
}

bool CParticleCollision::MoveParticle(Vector &position, Vector &velocity, float *pAngularSpeed, float dt,
									  traceresult_t &trace)
{
	if (velocity == Vector(0.0f, 0.0f, 0.0f))
		return false;
	velocity.z -= dt * m_flGravity;
	const Vector end = position + velocity * dt;
	// Without a stored plane nothing is crossed.
	TraceLine(position, end, trace, true);
	if (trace.m_flFraction == 1.0f)
	{
		position = end;
		return false;
	}
	if (!StepToWorldHit(position, velocity, dt, PARTICLE_COLLISION_MASK, trace))
		return false;
	if (trace.m_Plane.m_vecNormal.z >= FLOOR_NORMAL_Z && std::fabs(velocity.z) <= LANDING_SPEED)
	{
		velocity = Vector(0.0f, 0.0f, 0.0f);
		if (pAngularSpeed)
			*pAngularSpeed = 0.0f;
		return false;
	}
	velocity = Reflect(velocity, trace.m_Plane.m_vecNormal) * BounceDamping(m_flDampen);
	if (pAngularSpeed)
		*pAngularSpeed *= BOUNCE_SPIN;
	return true;
}

bool CParticleCollision::StepToWorldHit(Vector &position, const Vector &velocity, float dt,
										unsigned int contentsMask, traceresult_t &trace)
{
	const Vector end = position + velocity * dt;
	TraceParticleSegment(position, end, contentsMask, trace);
	if (trace.m_flFraction == 1.0f)
	{
		position = end;
		return false;
	}
	position += velocity * (dt * (trace.m_flFraction - STOP_SHORT));
	return true;
}
