// CExplosionParticle: the fireball's smoke, embers and fire clouds. They fade
// and darken as the square of the life left, their roll slows, and their
// speed falls to a ten-thousandth in half a second but never below a crawl.
#pragma once

#include "cl_dll/clienteffects/particles/simpleemitter.h"

// The roll moved on by the rate, then the rate slowed by 8 x dt, kept at
// least the floor either way (none becomes the floor backwards).
float SlowExplosionRoll(SimpleParticle *pParticle, float flTimeDelta, float flMinRate);

// The velocity times 0.0001^(2 dt); below the floor speed it is the floor
// along the old direction. The factor is kept for the last step asked for.
class CExplosionSpeedDecay
{
public:
	explicit CExplosionSpeedDecay(float flMinSpeed) : m_flMinSpeed(flMinSpeed) {}
	void Apply(SimpleParticle *pParticle, float flTimeDelta);

private:
	float m_flMinSpeed;
	float m_flLastDelta = -1.0f;
	float m_flFactor = 1.0f;
};

class CExplosionParticle final : public CSimpleEmitter
{
public:
	using CSimpleEmitter::CSimpleEmitter;
	// A new emitter, delete-when-done, held by the pointer returned.
	static ParticleEffectPtr Create(const char *pszDebugName);

	// (1 - t)^2 of the particle's life fraction t; the record's alphas are not read.
	float UpdateAlpha(const SimpleParticle *pParticle) override;
	// The colour bytes darkened by (1 - t)^2.
	Vector UpdateColor(const SimpleParticle *pParticle) override;
	// The roll rate slows by 8 x dt a step, never below 0.5 either way.
	float UpdateRoll(SimpleParticle *pParticle, float flTimeDelta) override;
	// The speed decays; below 32 it stays at 32 along the old direction.
	void UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta) override;
};
