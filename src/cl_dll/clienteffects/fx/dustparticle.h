// CDustParticle: the puffs of a dust cloud. They fade slowly, then faster;
// their roll slows but never stops; they lose speed fast but keep drifting.
#pragma once

#include "cl_dll/clienteffects/particles/simpleemitter.h"

class CDustParticle final : public CSimpleEmitter
{
public:
	using CSimpleEmitter::CSimpleEmitter;
	// A new emitter, delete-when-done, held by the pointer returned.
	static ParticleEffectPtr Create(const char *pszDebugName);

	float UpdateAlpha(const SimpleParticle *pParticle) override;
	float UpdateRoll(SimpleParticle *pParticle, float flTimeDelta) override;
	void UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta) override;
};
