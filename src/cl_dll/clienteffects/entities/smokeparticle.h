// CSmokeParticle: the puffs of a smoke trail. Besides fading in and out and
// slowing their spin as every trail puff does, they darken to black as they
// age.
#pragma once

#include "cl_dll/clienteffects/entities/trailpuffemitter.h"

class CSmokeParticle final : public CTrailPuffEmitter
{
public:
	using CTrailPuffEmitter::CTrailPuffEmitter;
	// A new emitter, delete-when-done, held by the pointer returned.
	static ParticleEffectPtr Create(const char *pszDebugName)
	{
		return CreateDeletingWhenDone<CSmokeParticle>(pszDebugName);
	}

	// The colour bytes on the 0..1 scale x (1 - age / die time).
	Vector UpdateColor(const SimpleParticle *pParticle) override;
};
