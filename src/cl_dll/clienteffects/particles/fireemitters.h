// The simple emitters the shared fire effects use: embers that slow, wander
// and darken to black; fire smoke that fades in and out and ignores the wind;
// fire particles, drawn as simple particles are.
#pragma once

#include "cl_dll/clienteffects/particles/simpleemitter.h"

class CEmberEffect final : public CSimpleEmitter
{
public:
	using CSimpleEmitter::CSimpleEmitter;
	static ParticleEffectPtr Create(const char *pszDebugName);
	// Slows by 12 units a second and turns a little at random.
	void UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta) override;
	Vector UpdateColor(const SimpleParticle *pParticle) override;
};

class CFireSmokeEffect final : public CSimpleEmitter
{
public:
	using CSimpleEmitter::CSimpleEmitter;
	static ParticleEffectPtr Create(const char *pszDebugName);
	float UpdateAlpha(const SimpleParticle *pParticle) override;
	void UpdateVelocity(SimpleParticle *, float) override {}
};

class CFireParticle final : public CSimpleEmitter
{
public:
	using CSimpleEmitter::CSimpleEmitter;
	static ParticleEffectPtr Create(const char *pszDebugName);
};
