#include "cl_dll/clienteffects/particles/particleeffect.h"

#include "cl_dll/clienteffects/particles/particlemgr.h"

CParticleEffect::CParticleEffect(const char *pszName) : m_Name(pszName ? pszName : "")
{
	g_ParticleMgr.AddEffect(this);
}

CParticleEffect::~CParticleEffect()
{
	g_ParticleMgr.RemoveEffect(this);
}

void CParticleEffect::Release()
{
	if (--m_nReferences <= 0)
		delete this;
}
