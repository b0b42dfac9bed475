// Particles and the effects that hold them. A particle is a point drawn with
// a particle material; an effect keeps its particles, ages them every frame
// through the particle manager and lets each go at the end of its life. An
// effect lives as long as someone holds a reference to it.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <string>

// A material particles are drawn with, found by name through the manager.
struct ParticleMaterial_t
{
	std::string m_Name;
};
using PMaterialHandle = const ParticleMaterial_t *;

// What every particle has: where it is and what it is drawn with.
struct Particle
{
	Vector m_Pos{0.0f, 0.0f, 0.0f};
	PMaterialHandle m_pMaterial = nullptr;
};

class CParticleEffect
{
public:
	CParticleEffect(const CParticleEffect &) = delete;
	CParticleEffect &operator=(const CParticleEffect &) = delete;

	void AddRef() { ++m_nReferences; }
	// Drops a reference; the last one deletes the effect and its particles.
	void Release();
	// Where the effect sorts among the others drawn.
	void SetSortOrigin(const Vector &origin) { m_vecSortOrigin = origin; }
	const Vector &GetSortOrigin() const { return m_vecSortOrigin; }
	const char *GetEffectName() const { return m_Name.c_str(); }

	// A new particle of that size in bytes at the position, with the
	// material; the caller fills in the rest. Null when the effect makes no
	// particles of that size or the manager holds as many as it may.
	virtual Particle *AddParticle(unsigned int size, PMaterialHandle material, const Vector &position) = 0;
	// Ages the particles by the frame time; those at the end of their lives go.
	virtual void SimulateParticles(float flFrameTime) = 0;
	virtual void RemoveAllParticles() = 0;
	virtual int ParticleCount() const = 0;

protected:
	// Holds one reference, its maker's, and joins the manager's effects.
	explicit CParticleEffect(const char *pszName);
	virtual ~CParticleEffect();

private:
	std::string m_Name;
	Vector m_vecSortOrigin{0.0f, 0.0f, 0.0f};
	int m_nReferences = 1;
};
