// CParticleAttractor: a simple emitter whose particles swell and fade in and
// out over their lives and turn, each step, almost straight toward one point,
// speeding up by a fifth.
#pragma once

#include "cl_dll/clienteffects/particles/simpleemitter.h"

class CParticleAttractor final : public CSimpleEmitter
{
public:
	CParticleAttractor(const Vector &attractorPoint, const char *pszDebugName);
	// A new attractor, delete-when-done.
	static CParticleAttractor *Create(const Vector &attractorPoint, const char *pszDebugName);

	float UpdateAlpha(const SimpleParticle *pParticle) override;
	float UpdateScale(const SimpleParticle *pParticle) override;
	// The step's length does not matter: the particle is turned all the same.
	void UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta) override;

	Vector m_vecAttractorPoint;
};
