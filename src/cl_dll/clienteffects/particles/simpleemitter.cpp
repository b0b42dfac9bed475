#include "cl_dll/clienteffects/particles/simpleemitter.h"

#include "cl_dll/clienteffects/particles/particlemgr.h"

CSimpleEmitter::~CSimpleEmitter()
{
	RemoveAllParticles();
}

Particle *CSimpleEmitter::AddParticle(unsigned int size, PMaterialHandle material, const Vector &position)
{
	if (size != sizeof(SimpleParticle) || !g_ParticleMgr.TakeParticle())
		return nullptr;
	SimpleParticle &particle = m_Particles.emplace_back();
	particle.m_Pos = position;
	particle.m_pMaterial = material;
	return &particle;
}

void CSimpleEmitter::SimulateParticles(float flFrameTime)
{
	for (SimpleParticle &particle : m_Particles)
	{
		particle.m_flLifetime += flFrameTime;
		particle.m_Pos += particle.m_vecVelocity * flFrameTime;
		particle.m_flRoll += particle.m_flRollDelta * flFrameTime;
	}
	const auto gone = std::erase_if(m_Particles, [](const SimpleParticle &particle) {
		return !(particle.m_flLifetime < particle.m_flDieTime);
	});
	g_ParticleMgr.GiveBackParticles(static_cast<int>(gone));
}

void CSimpleEmitter::RemoveAllParticles()
{
	g_ParticleMgr.GiveBackParticles(ParticleCount());
	m_Particles.clear();
}

CSimpleEmitter *CreateSimpleEmitter(const char *pszName)
{
	return new CSimpleEmitter(pszName);
}
