// CTrailPuffEmitter: the emitter the puffs of the smoke and rocket trails
// share. Its puffs fade in and out over their life, and their spin slows but
// never quite stops.
#pragma once

#include "cl_dll/clienteffects/particles/simpleemitter.h"

class CTrailPuffEmitter : public CSimpleEmitter
{
public:
	using CSimpleEmitter::CSimpleEmitter;

	// sin(pi x age / die time) x the start alpha on the 0..1 scale.
	float UpdateAlpha(const SimpleParticle *pParticle) override;
	// The roll advances by the roll rate, which then loses 8 x dt of itself
	// but keeps a magnitude of at least 0.5 (a rate of 0 becomes -0.5).
	float UpdateRoll(SimpleParticle *pParticle, float flTimeDelta) override;

protected:
	// A new emitter of the kind, delete-when-done, held by the pointer returned.
	template <class Emitter> static ParticleEffectPtr CreateDeletingWhenDone(const char *pszDebugName)
	{
		auto *pEmitter = new Emitter(pszDebugName);
		pEmitter->SetDeleteWhenDone(true);
		return ParticleEffectPtr(pEmitter);
	}
};
