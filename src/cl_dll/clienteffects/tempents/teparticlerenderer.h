// CTEParticleRenderer: the particle effect of the temporary entities made of
// small point particles (a blood stream, a line of particles). Each particle
// has a velocity, a remaining life, a colour and a behaviour type; the types
// fall at their own rates, and some walk a colour ramp as they age. Every
// particle is drawn as one small camera-facing quad of the renderer's size.
#pragma once

#include "cl_dll/clienteffects/particles/particleeffect.h"

struct TEPointParticle : Particle
{
	Vector m_vecVelocity;
	// Seconds; the particle goes once this falls below 0.
	float m_flLifetime;
	// 0..9: how it falls and which colour ramp it walks.
	unsigned char m_nType;
	// In 1/1024 steps: the ramp entry is the value >> 10.
	unsigned short m_nRamp;
	unsigned char m_uchColor[3];
	unsigned char m_uchAlpha;
};

class CTEParticleRenderer final : public CParticleEffect
{
public:
	static constexpr float DEFAULT_PARTICLE_SIZE = 1.5f;

	explicit CTEParticleRenderer(const char *pszDebugName) : CParticleEffect(pszDebugName) {}
	// A new renderer at the origin that deletes itself once its last holder
	// and its last particle are gone, held by the pointer returned.
	static ParticleEffectPtr Create(const char *pszDebugName, const Vector &origin);

	// A particle with its ramp at 0 (the rest as the pool leaves it); null
	// when the pool has no room.
	TEPointParticle *AddParticle();
	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;

private:
	float m_flParticleSize = DEFAULT_PARTICLE_SIZE;
	PMaterialHandle m_hParticleMaterial = nullptr;
};
