// CParticleMgr: the client's particle effects. This first form keeps the
// effects alive, ages their particles every frame within a budget of
// particles, and names the particle materials; it draws nothing. The view's
// scenes number their frames through it; it has no effect bindings yet, so
// the late effects and the undrawn effects' bookkeeping find none.
#pragma once

#include "cl_dll/clienteffects/particles/particleeffect.h"

#include <deque>
#include <vector>

class IQMaterialSystem;

class CParticleMgr
{
public:
	// Sets the particle budget; false without a material system.
	bool Init(unsigned long nMaxParticles, IQMaterialSystem *pMaterialSystem);
	// Ages every effect's particles by the frame time.
	void Update(float flFrametime);
	// Every effect loses its particles; the effects stay with their holders.
	void RemoveAllEffects();
	void PostRender();
	// A new frame code for each scene view; after 65535 it starts again at 1.
	void IncrementFrameCode();
	unsigned short FrameCode() const { return m_nFrameCode; }
	// The effects drawn after the world and the entities: none without bindings.
	void DrawLateEffects() { ++m_nLateEffectDraws; }
	// The drawn-this-frame marks made last-frame marks: none without bindings.
	void SimulateUndrawnEffects() { ++m_nUndrawnSimulations; }

	// The material of that name, the same handle each time; null for no name.
	PMaterialHandle FindMaterial(const char *pszName);

	// The effects' side: an effect joins at its making and leaves at its end;
	// a particle is taken from the budget (false when it is spent) and given
	// back when it goes.
	void AddEffect(CParticleEffect *pEffect);
	void RemoveEffect(CParticleEffect *pEffect);
	bool TakeParticle();
	void GiveBackParticles(int count);

	unsigned long MaxParticles() const { return m_nMaxParticles; }
	unsigned long ParticleCount() const { return m_nParticles; }
	const std::vector<CParticleEffect *> &Effects() const { return m_Effects; }
	float LastFrametime() const { return m_flLastFrametime; }
	int UpdateCount() const { return m_nUpdates; }
	int RemoveAllCount() const { return m_nRemoveAll; }
	int PostRenderCount() const { return m_nPostRenders; }
	int LateEffectDrawCount() const { return m_nLateEffectDraws; }
	int UndrawnSimulationCount() const { return m_nUndrawnSimulations; }

private:
	unsigned long m_nMaxParticles = 0;
	unsigned long m_nParticles = 0;
	std::vector<CParticleEffect *> m_Effects;
	// A deque, so that the handles given out stay valid as materials are added.
	std::deque<ParticleMaterial_t> m_Materials;
	float m_flLastFrametime = 0.0f;
	int m_nUpdates = 0;
	int m_nRemoveAll = 0;
	int m_nPostRenders = 0;
	unsigned short m_nFrameCode = 0;
	int m_nLateEffectDraws = 0;
	int m_nUndrawnSimulations = 0;
};

extern CParticleMgr g_ParticleMgr;
