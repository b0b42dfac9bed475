#include "cl_dll/clienteffects/particles/particlemgr.h"

#include "ostrum0/vprof.h"

#include <algorithm>
#include <cstring>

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
	for (CParticleEffect *pEffect : m_Effects)
		pEffect->SimulateParticles(flFrametime);
}

void CParticleMgr::RemoveAllEffects()
{
	++m_nRemoveAll;
	for (CParticleEffect *pEffect : m_Effects)
		pEffect->RemoveAllParticles();
}

void CParticleMgr::PostRender()
{
	++m_nPostRenders;
}

void CParticleMgr::IncrementFrameCode()
{
	PROFILE_SCOPE("CParticleMgr::IncrementFrameCode()");
	m_nFrameCode = m_nFrameCode == 0xFFFF ? 1 : static_cast<unsigned short>(m_nFrameCode + 1);
}

PMaterialHandle CParticleMgr::FindMaterial(const char *pszName)
{
	if (!pszName || !*pszName)
		return nullptr;
	auto found = std::find_if(m_Materials.begin(), m_Materials.end(), [pszName](const ParticleMaterial_t &material) {
		return std::strcmp(material.m_Name.c_str(), pszName) == 0;
	});
	if (found != m_Materials.end())
		return &*found;
	return &m_Materials.emplace_back(ParticleMaterial_t{pszName});
}

void CParticleMgr::AddEffect(CParticleEffect *pEffect)
{
	m_Effects.push_back(pEffect);
}

void CParticleMgr::RemoveEffect(CParticleEffect *pEffect)
{
	std::erase(m_Effects, pEffect);
}

bool CParticleMgr::TakeParticle()
{
	if (m_nParticles >= m_nMaxParticles)
		return false;
	++m_nParticles;
	return true;
}

void CParticleMgr::GiveBackParticles(int count)
{
	m_nParticles -= std::min(m_nParticles, static_cast<unsigned long>(std::max(count, 0)));
}
