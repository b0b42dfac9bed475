// CParticleCollision: the simple collision of falling particles. Set up once
// before an emitter releases its particles, it then moves each particle a step
// under gravity: a particle that meets a floor-like plane slowly enough lands
// and rests; otherwise it bounces off with damping.
#pragma once

#include "cl_dll/clienteffects/particlecollision/basesimplecollision.h"

class CParticleCollision : public CBaseSimpleCollision
{
public:
	using CBaseSimpleCollision::Setup;
	// Forgets the planes and probes again at the middle speed: along the
	// direction and against it, or along the six axes without one. The
	// angular spread of the emitter is not used.
	virtual void Setup(const Vector &origin, const Vector *pDirection, float angularSpread, float minSpeed,
					   float maxSpeed, float gravity, float dampen);
	// One step of dt seconds; true when the particle bounced. A particle at
	// rest stays. pAngularSpeed may be null.
	virtual bool MoveParticle(Vector &position, Vector &velocity, float *pAngularSpeed, float dt,
							  traceresult_t &trace);

	// A particle meeting a surface stops this fraction of its step short.
	static constexpr float STOP_SHORT = 0.01f;

protected:
	// Traces the step of dt seconds against the world's contents: a clear
	// step moves the particle to its end (false); a blocked one moves it
	// STOP_SHORT of the step short of the hit (true, the hit in trace).
	static bool StepToWorldHit(Vector &position, const Vector &velocity, float dt, unsigned int contentsMask,
							   traceresult_t &trace);

public:
	float m_flGravity = 800.0f;
	float m_flDampen = 0.5f;
};
