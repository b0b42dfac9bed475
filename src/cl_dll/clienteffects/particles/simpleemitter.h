// CSimpleEmitter: the general-purpose emitter. Its particles fly in a
// straight line, fade between two alphas, change between two sizes, roll,
// may drift with the wind, and fade out near the camera.
#pragma once

#include "cl_dll/clienteffects/particles/particleeffect.h"

struct SimpleParticle : Particle
{
	Vector m_vecVelocity;
	// Radians, passed to the drawing helper.
	float m_flRoll;
	// The age at which the particle dies, and the seconds lived so far.
	float m_flDieTime;
	float m_flAge;
	unsigned char m_ucColor[3];
	unsigned char m_ucStartAlpha;
	unsigned char m_ucEndAlpha;
	// Half-widths of the quad, in units.
	unsigned char m_ucStartSize;
	unsigned char m_ucEndSize;
	unsigned char m_ucFlags;
	// Radians a second.
	float m_flRollRate;
};

// The particle drifts with the wind.
constexpr unsigned char SIMPLE_PARTICLE_FLAG_WINDBLOWN = 0x1;

class CSimpleEmitter : public CParticleEffect
{
public:
	explicit CSimpleEmitter(const char *pszDebugName);
	// A new emitter, delete-when-done, held by the pointer returned.
	static ParticleEffectPtr Create(const char *pszDebugName);

	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;

	virtual float UpdateAlpha(const SimpleParticle *pParticle);
	virtual float UpdateScale(const SimpleParticle *pParticle);
	virtual float UpdateRoll(SimpleParticle *pParticle, float flTimeDelta);
	virtual void UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta);
	virtual Vector UpdateColor(const SimpleParticle *pParticle);

	void SetNearClip(float flStart, float flEnd);
	// A particle at rest: both alphas 255, both sizes the byte, the rest 0.
	SimpleParticle *AddSimpleParticle(PMaterialHandle hMaterial, const Vector &position, float flDieTime,
									  unsigned char ucSize);
	// The alpha factor of a particle at that view depth: 0 up to the start
	// of the near fade, 1 past its end.
	float NearFade(float flDepth) const;

private:
	float m_flNearFadeStart = 16.0f;
	float m_flNearFadeEnd = 64.0f;
};
