// CParticleMgr: the client's particle effects. No effect makes particles yet,
// so this first form keeps its capacity and counts the calls it gets.
#pragma once

class IQMaterialSystem;

class CParticleMgr
{
public:
	// False without a material system.
	bool Init(unsigned long nMaxParticles, IQMaterialSystem *pMaterialSystem);
	void Update(float flFrametime);
	void RemoveAllEffects();
	void PostRender();

	unsigned long MaxParticles() const { return m_nMaxParticles; }
	float LastFrametime() const { return m_flLastFrametime; }
	int UpdateCount() const { return m_nUpdates; }
	int RemoveAllCount() const { return m_nRemoveAll; }
	int PostRenderCount() const { return m_nPostRenders; }

private:
	unsigned long m_nMaxParticles = 0;
	float m_flLastFrametime = 0.0f;
	int m_nUpdates = 0;
	int m_nRemoveAll = 0;
	int m_nPostRenders = 0;
};

extern CParticleMgr g_ParticleMgr;
