// WaterDebrisEffect: specks in the water that fade in and back out over
// their lives; otherwise simple particles.
#pragma once

#include "cl_dll/clienteffects/particles/simpleemitter.h"

class WaterDebrisEffect : public CSimpleEmitter
{
public:
	explicit WaterDebrisEffect(const char *pszDebugName);
	// A new emitter, delete-when-done, held by the pointer returned.
	static ParticleEffectPtr Create(const char *pszDebugName);

	float UpdateAlpha(const SimpleParticle *pParticle) override;
};
