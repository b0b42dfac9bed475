// CEmberEmitter: the emitter of an ember volume's particles. An ember loses one
// unit of speed a second while its heading wanders a little in x and y, and
// darkens from its colour to black over its life.
#pragma once

#include "cl_dll/clienteffects/particles/simpleemitter.h"

class CEmberEmitter final : public CSimpleEmitter
{
public:
	using CSimpleEmitter::CSimpleEmitter;
	// A new emitter, deleted when its last ember is gone after its holders let go.
	static ParticleEffectPtr Create(const char *pszDebugName);
	void UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta) override;
	Vector UpdateColor(const SimpleParticle *pParticle) override;
};
