/*
 * Stores the capacity and last frame time and counts calls in one global manager; Init keeps the
 * capacity even when it returns false.
 */
#include "cl_dll/clienteffects/particlemgr.h"

CParticleMgr g_ParticleMgr;

bool CParticleMgr::Init(unsigned long nMaxParticles, IQMaterialSystem *pMaterialSystem)
{
	m_nMaxParticles = nMaxParticles;
	return pMaterialSystem != nullptr;
}

void CParticleMgr::Update(float flFrametime)
{
	m_flLastFrametime = flFrametime;
	++m_nUpdates;
}

void CParticleMgr::RemoveAllEffects()
{
	++m_nRemoveAll;
}

void CParticleMgr::PostRender()
{
	++m_nPostRenders;
}
