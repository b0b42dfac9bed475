// CLitSmokeEmitter: smoke whose particles are shaded by up to two point lights
// on the processor. They fly straight, grow and brighten over their lives and
// fade in and out; the emitter does nothing on its own each frame and draws
// nothing useful until its owner has given it a material through Init.
#pragma once

#include "cl_dll/clienteffects/particles/litparticlelighting.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"

struct LitSmokeParticle : Particle
{
	Vector m_vecVelocity;
	unsigned char m_ucColor[3];
	unsigned char m_ucAlpha;
	float m_flAge;
	float m_flDieTime;
	// Half-widths of the quad at birth and at death, in units.
	unsigned char m_ucStartSize;
	unsigned char m_ucEndSize;
};
static_assert(sizeof(LitSmokeParticle) <= MAX_PARTICLE_SIZE);

class CLitSmokeEmitter : public CSimpleEmitter
{
public:
	explicit CLitSmokeEmitter(const char *pszDebugName);

	// Finds the material, lets the lighting read it and publish into the
	// particle manager, and takes the sort origin.
	void Init(const char *pszMaterialName, const Vector &sortOrigin);
	void SetLocalLight(const Vector &position, const Vector &colour, float flIntensity);
	void SetPublishedLight(const Vector &position, const Vector &colour, float flIntensity);

	void Update(float) override {}
	void StartRender(Matrix4x4 &effectMatrix) override;
	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;

	PMaterialHandle GetMaterial() const { return m_pMaterial; }
	bool IsInitialized() const { return m_bInitialized; }
	LitParticleLighting &GetLighting() { return m_Lighting; }

private:
	LitParticleLighting m_Lighting;
	bool m_bInitialized = false;
	PMaterialHandle m_pMaterial = nullptr;
};
