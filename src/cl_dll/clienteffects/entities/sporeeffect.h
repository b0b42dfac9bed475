// SporeEffect: the emitter the spores and glowing puffs of a spore explosion
// live in. Its particles swell in and out of sight over their life with their
// colour dimmed alongside, wander a little each step and slow by 64 units a
// second.
#pragma once

#include "cl_dll/clienteffects/particles/simpleemitter.h"

class SporeEffect final : public CSimpleEmitter
{
public:
	static constexpr float SPORE_DRAG = 64.0f;

	using CSimpleEmitter::CSimpleEmitter;
	// A new emitter, delete-when-done, held by the pointer returned.
	static ParticleEffectPtr Create(const char *pszDebugName);

	// sin(pi x age / die time) x the start alpha on the 0..1 scale.
	float UpdateAlpha(const SimpleParticle *pParticle) override;
	// The direction wanders by up to half a unit on each axis; the speed
	// loses 64 units a second.
	void UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta) override;
	// The colour bytes on the 0..1 scale x the alpha above.
	Vector UpdateColor(const SimpleParticle *pParticle) override;
};
