// CFleckParticles: chips of debris that fall, tumble and bounce off the world
// through their collision, fading over their lives.
#pragma once

#include "cl_dll/clienteffects/particlecollision/particlecollision.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"

struct FleckRecord : Particle
{
	Vector m_vecVelocity;
	// Degrees, and degrees a second.
	float m_flRoll;
	float m_flRollDelta;
	// The age at which the fleck goes, and the seconds lived so far.
	float m_flDieTime;
	float m_flLifetime;
	unsigned char m_uchColor[3];
	unsigned char m_uchSize;
};
static_assert(sizeof(FleckRecord) <= MAX_PARTICLE_SIZE);

class CFleckParticles : public CSimpleEmitter
{
public:
	using CSimpleEmitter::CSimpleEmitter;
	// A new emitter, delete-when-done, sorted at the origin, its bounds the
	// origin +- 5 units.
	static ParticleEffectPtr Create(const char *pszDebugName, const Vector &origin);

	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;
	// Prepares the collision; the last argument is not used.
	virtual void SetupCollision(const Vector &origin, const Vector *pDirection, float angularSpread, float minSpeed,
								float maxSpeed, float gravity, float dampen, int unused = 0);

	CParticleCollision m_ParticleCollision;
};
