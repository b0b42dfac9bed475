// CTrailParticles: streaks that fly, fall and bounce off the world. Each
// particle is drawn as a screen-facing segment along its velocity, as long as
// the distance it covers in its length of seconds (shrinking with age) and at
// most as wide as that; the emitter's collision moves the particles.
#pragma once

#include "cl_dll/clienteffects/particlecollision/particlecollision.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"

struct TrailParticle : Particle
{
	Vector m_vecVelocity;
	unsigned char m_ucColour[4];
	float m_flDieTime;
	// Seconds lived so far.
	float m_flAge;
	// Seconds of travel the streak shows.
	float m_flLength;
	float m_flWidth;
};

enum TrailFlags_t : int
{
	// Every step the velocity is multiplied by 1 - step x the velocity
	// damping, not below 0.
	TRAIL_DAMP_VELOCITY = 0x1,
	// The collision planes set up are kept; without it they are dropped at
	// the start of every step and nothing is hit.
	TRAIL_KEEP_PLANES = 0x2,
	// Alpha fades with age: 1 - age / die time.
	TRAIL_FADE_WITH_AGE = 0x4,
	// Over the first 0.3 s of its life the alpha factor is the age.
	TRAIL_FADE_IN_BY_AGE = 0x8,
};

class CTrailParticles : public CSimpleEmitter
{
public:
	explicit CTrailParticles(const char *pszDebugName);
	// A new emitter, delete-when-done, held by the pointer returned.
	static ParticleEffectPtr Create(const char *pszDebugName);

	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;
	// Adds the flags, and TRAIL_KEEP_PLANES when bKeepPlanes is false, and
	// probes the collision planes around the origin.
	virtual void SetupCollision(const Vector &origin, const Vector *pDirection, float flSpread, float flMinSpeed,
								float flMaxSpeed, float flGravity, float flDampening, int nFlags, bool bKeepPlanes);

	void AddTrailFlags(int nFlags) { m_nTrailFlags |= nFlags; }
	int GetTrailFlags() const { return m_nTrailFlags; }
	void SetVelocityDamping(float flDamping) { m_flVelocityDamping = flDamping; }
	void SetCollisionGravity(float flGravity) { m_Collision.m_flGravity = flGravity; }
	void SetCollisionDamping(float flDamping) { m_Collision.m_flDampen = flDamping; }
	const CParticleCollision &GetCollision() const { return m_Collision; }

	// A white, opaque particle at rest at the position; null when refused.
	TrailParticle *AddTrailParticle(PMaterialHandle hMaterial, const Vector &position);
	// The alpha factor of the particle's colour: see the fade flags.
	float TrailAlphaFactor(const TrailParticle &particle) const;

private:
	// The particle collision, whose planes the emitter may drop.
	class CTrailCollision final : public CParticleCollision
	{
	public:
		using CBaseSimpleCollision::ForgetPlanes;
	};

	CTrailCollision m_Collision;
	int m_nTrailFlags = 0;
	float m_flVelocityDamping = 0.0f;
};
