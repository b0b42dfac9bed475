// CDustEffect: the particles of a dust volume. Unless the volume is frozen
// they age, die at their die time and drift, their x and y speed pulled toward
// the wind's; they swell into sight and fade out again over their life and
// fade with distance, vanishing at the volume's greatest distance. Frozen ones
// hold still at full strength.
#pragma once

#include "cl_dll/clienteffects/particles/particleeffect.h"

class C_Func_Dust;

// A mote or cloud particle of a dust volume.
struct DustMoteParticle : public Particle
{
	Vector m_vecVelocity;
	float m_flLifetime;
	float m_flDieTime;
	float m_flSize;
	unsigned char m_ucColor[4];
};

class CDustEffect final : public CParticleEffect
{
public:
	// Units a second the wind pulls a particle's x and y speed toward its own.
	static constexpr float WIND_PULL = 50.0f;

	// Held by the volume, which outlives it: never deleted when done.
	CDustEffect(const char *pszDebugName, C_Func_Dust &dust);

	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;

private:
	C_Func_Dust &m_Dust;
};
