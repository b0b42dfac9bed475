// CRocketTrailParticle: the puffs a rocket leaves behind. They fade in and
// out and slow their spin as every trail puff does, and keep their colour.
#pragma once

#include "cl_dll/clienteffects/entities/trailpuffemitter.h"

class CRocketTrailParticle final : public CTrailPuffEmitter
{
public:
	using CTrailPuffEmitter::CTrailPuffEmitter;
	// A new emitter, delete-when-done, held by the pointer returned.
	static ParticleEffectPtr Create(const char *pszDebugName)
	{
		return CreateDeletingWhenDone<CRocketTrailParticle>(pszDebugName);
	}
};
