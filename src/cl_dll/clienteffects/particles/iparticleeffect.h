// IParticleEffect: what a binding asks of the effect whose particles it
// holds: to update itself, simulate and draw one material list, and to hear
// of dying particles and of its own removal. Particle is the head of every
// particle record.
#pragma once

#include "cl_dll/clienteffects/particles/particlematerial.h"
#include "ostrum1/mathlib/vector.h"

class Matrix4x4;
class ParticleSimulateIterator;
class ParticleRenderIterator;

// Every record taken from the particle pool starts with this head.
struct Particle
{
	// Links of the circular list of the particle's material list.
	Particle *m_pPrev;
	Particle *m_pNext;
	PMaterialHandle m_pMaterial;
	// In the binding's particle space.
	Vector m_vecPos;
};

// Every particle record fits one block of the pool.
constexpr int MAX_PARTICLE_SIZE = 96;

class IParticleEffect
{
public:
	virtual ~IParticleEffect() = default;
	virtual void Update(float) {}
	virtual void StartRender(Matrix4x4 &) {}
	virtual void SimulateParticles(ParticleSimulateIterator &iterator) = 0;
	virtual void RenderParticles(ParticleRenderIterator &iterator) = 0;
	virtual void NotifyRemove() {}
	virtual void NotifyDestroyParticle(Particle *) {}
	virtual const Vector &GetSortOrigin() = 0;
	virtual const Vector *GetParticlePos(const Particle *pParticle) { return &pParticle->m_vecPos; }
};
