// CSimpleEmitter: the plainest particle effect, whose particles drift at a
// constant velocity and spin while they fade and change size over a life of
// their own length.
#pragma once

#include "cl_dll/clienteffects/particles/particleeffect.h"

#include <deque>

struct SimpleParticle : Particle
{
	Vector m_vecVelocity{0.0f, 0.0f, 0.0f};
	// Seconds lived, and the age at which the particle goes.
	float m_flLifetime = 0.0f;
	float m_flDieTime = 0.0f;
	unsigned char m_uchColor[3] = {0, 0, 0};
	unsigned char m_uchStartSize = 0;
	unsigned char m_uchEndSize = 0;
	unsigned char m_uchStartAlpha = 0;
	unsigned char m_uchEndAlpha = 0;
	// Degrees, and degrees a second.
	float m_flRoll = 0.0f;
	float m_flRollDelta = 0.0f;
};

class CSimpleEmitter final : public CParticleEffect
{
public:
	explicit CSimpleEmitter(const char *pszName) : CParticleEffect(pszName) {}

	// Only particles of the size of a SimpleParticle.
	Particle *AddParticle(unsigned int size, PMaterialHandle material, const Vector &position) override;
	void SimulateParticles(float flFrameTime) override;
	void RemoveAllParticles() override;
	int ParticleCount() const override { return static_cast<int>(m_Particles.size()); }
	const std::deque<SimpleParticle> &Particles() const { return m_Particles; }

private:
	~CSimpleEmitter() override;

	// A deque, so that a particle handed out stays where it is while more are added.
	std::deque<SimpleParticle> m_Particles;
};

// A new emitter under the name, with one reference, the caller's.
CSimpleEmitter *CreateSimpleEmitter(const char *pszName);
