// CWaterExplosionParticle: the bubbles of a blast deep under water. They fade
// slowly at first and as the square of the life left near the end; their
// roll and speed slow as the fireball's do, to lower floors.
#pragma once

#include "cl_dll/clienteffects/particles/simpleemitter.h"

class CWaterExplosionParticle final : public CSimpleEmitter
{
public:
	using CSimpleEmitter::CSimpleEmitter;
	// A new emitter, delete-when-done, held by the pointer returned.
	static ParticleEffectPtr Create(const char *pszDebugName);

	// x = 1 - t of the life fraction t: x^2 while x < 0.75, else x.
	float UpdateAlpha(const SimpleParticle *pParticle) override;
	// The roll rate slows by 8 x dt a step, never below 0.25 either way.
	float UpdateRoll(SimpleParticle *pParticle, float flTimeDelta) override;
	// The speed decays; below 8 it stays at 8 along the old direction.
	void UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta) override;
};
