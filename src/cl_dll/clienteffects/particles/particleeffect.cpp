/*
 * Ties an effect's lifetime to its holders, its live particles and the manager. The constructor
 * registers the binding with the manager; a delete-when-done effect is later flagged for removal
 * once it has neither holders nor particles. It is then deleted in NotifyRemove, or in Release if
 * a holder outlived the removal.
 */
#include "cl_dll/clienteffects/particles/particleeffect.h"

#include "cl_dll/clienteffects/particles/particlemgr.h"

CParticleEffect::CParticleEffect(const char *pszDebugName) : m_pDebugName(pszDebugName ? pszDebugName : "")
{
	g_ParticleMgr.AddEffect(&m_Binding, this);
}

CParticleEffect::~CParticleEffect()
{
	// Clears delete-when-done, so that a notification arriving while the binding is torn down
	// cannot delete the effect again.
	m_nEffectFlags = 0;
}

void CParticleEffect::FlagForRemovalWhenDone()
{
	if (m_nRefCount == 0 && IsDeleteWhenDone() && m_Binding.GetParticleCount() == 0)
		m_Binding.FlagForRemoval();
}

void CParticleEffect::Release()
{
	--m_nRefCount;
	// An effect the manager let go while it was held goes with its last holder.
	if (m_nRefCount <= 0 && IsDeleteWhenDone() && m_Binding.HasFlag(CParticleEffectBinding::FLAGS_REMOVED))
	{
		delete this;
		// Members must not be touched after the delete, so the check below has to be skipped.
		return;
	}
	FlagForRemovalWhenDone();
}

void CParticleEffect::NotifyRemove()
{
	if (IsDeleteWhenDone() && m_nRefCount <= 0)
		delete this;
}

void CParticleEffect::NotifyDestroyParticle(Particle *)
{
	FlagForRemovalWhenDone();
}

void CParticleEffect::SetSortOrigin(const Vector &origin)
{
	// With automatic bounds the origin is taken only if the box could be enlarged to hold it;
	// otherwise the old one stays.
	if (!m_Binding.HasFlag(CParticleEffectBinding::FLAGS_AUTOMATIC_BOUNDS) || m_Binding.EnlargeBoundsToContain(origin))
		m_vecSortOrigin = origin;
}

PMaterialHandle CParticleEffect::FindOrAddMaterial(const char *pszName)
{
	return m_Binding.GetManagerIndex() == 0xFFFF ? nullptr : g_ParticleMgr.FindOrAddParticleMaterial(pszName);
}

Particle *CParticleEffect::AddParticle(int nBytes, PMaterialHandle hMaterial, const Vector &position)
{
	Particle *pParticle = m_Binding.AddParticle(nBytes, hMaterial);
	if (pParticle)
		pParticle->m_vecPos = position;
	return pParticle;
}

void CParticleEffect::SetDeleteWhenDone(bool bOn)
{
	m_nEffectFlags = bOn ? (m_nEffectFlags | FLAG_DELETE_WHEN_DONE) : (m_nEffectFlags & ~FLAG_DELETE_WHEN_DONE);
}

void ParticleEffectPtr::Assign(CParticleEffect *pEffect)
{
	if (pEffect == m_pEffect)
		return;
	// The new effect is held and stored before the old one is released, because Release may delete
	// the old effect and the pointer must not still refer to it.
	if (pEffect)
		pEffect->AddRef();
	CParticleEffect *pOld = m_pEffect;
	m_pEffect = pEffect;
	if (pOld)
		pOld->Release();
}
