// C_BaseExplosionEffect: an ordinary blast. Create probes the surroundings for
// the direction away from nearby surfaces, then plays the sound and makes the
// fireball with its smoke and embers, the sparks and the concrete flecks. Each
// emitter lives in the particle manager until its last particle dies; the
// effect keeps nothing between blasts.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CSimpleEmitter;

// Bits of the flags a blast is made with.
enum ExplosionFlags_t : int
{
	EXPLOSION_NO_SOUND = 0x04,
	EXPLOSION_NO_DEBRIS = 0x08,
	EXPLOSION_NO_FIREBALL = 0x40,
	EXPLOSION_NO_SMOKE = 0x80,
};

class C_BaseExplosionEffect
{
public:
	// Every step that takes a force factor uses this in place of the probed
	// scale, and spreads its particles by 1 - 0.15 x it.
	static constexpr float kForceFactor = 2.0f;
	static constexpr float kSpread = 1.0f - 0.15f * kForceFactor;

	virtual ~C_BaseExplosionEffect() = default;

	// The magnitude is how far the probes reach; a scale of 0 skips the fireball.
	virtual void Create(const Vector &origin, float magnitude, float scale, int flags);

	// |v . dir| x spread, 1 when either is zero; the scale, when given, is
	// multiplied by it.
	static float ScaleByAlignment(const Vector &v, const Vector &dir, float spread, float *pScale = nullptr);

	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecForceDirection{0.0f, 0.0f, 1.0f};
	// 1 plus the blocked fractions of the six probes; 2 when they give no direction.
	float m_flForceScale = 0.0f;
	int m_nFlags = 0;

protected:
	virtual void PlayExplosionSound();
	virtual void CreateFireball();
	virtual void CreateDebris();
	virtual void CreateExtras() {}
	// The short-lived fire clouds thrown along the force direction.
	static void AddFireClouds(CSimpleEmitter &emitter, const Vector &origin, const Vector &dir);

private:
	void ProbeForceDirection(float magnitude);
};

// The single ordinary blast every caller shares.
C_BaseExplosionEffect &GetBaseExplosionEffect();
