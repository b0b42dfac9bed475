#include "cl_dll/clienteffects/effectslist/effectslist.h"

#include "cl_dll/clienteffects/effectslist/clientsideeffect.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"

namespace
{
CEffectsList s_EffectsList;
bool s_bEffectsFrameFlag = false;
} // namespace

IEffectsList *g_pEffectsList = &s_EffectsList;

// At unload the material system may be gone: the effects are deleted
// without being destroyed (which would let go of their materials).
CEffectsList::~CEffectsList()
{
	for (int i = 0; i < m_nEffects; ++i)
		delete m_pEffects[i];
}

void CEffectsList::AddEffect(CClientSideEffect *pEffect)
{
	if (!pEffect)
		return;
	if (m_nEffects >= MAX_EFFECTS)
	{
		DevWarning(1, "No room for effect %s\n", pEffect->GetName());
		return;
	}
	m_pEffects[m_nEffects++] = pEffect;
}

void CEffectsList::RemoveEffectAt(int index)
{
	if (index < 0 || index >= m_nEffects)
		return;
	CClientSideEffect *pEffect = m_pEffects[index];
	m_pEffects[index] = m_pEffects[--m_nEffects];
	m_pEffects[m_nEffects] = nullptr;
	pEffect->Destroy();
	delete pEffect;
}

void CEffectsList::DrawEffects(double frametime)
{
	PROFILE_SCOPE_IN_GROUP("CEffectsList::DrawEffects", "Particle/Effect Rendering");
	// Backward, so that the entry a removal moves into a slot has been drawn.
	for (int i = m_nEffects - 1; i >= 0; --i)
	{
		m_pEffects[i]->Draw(frametime);
		if (!m_pEffects[i]->IsActive())
			RemoveEffectAt(i);
	}
}

void CEffectsList::ClearEffects()
{
	for (int i = m_nEffects - 1; i >= 0; --i)
		RemoveEffectAt(i);
}

void SetEffectsFrameFlag(bool bFlag)
{
	s_bEffectsFrameFlag = bFlag;
}

bool GetEffectsFrameFlag()
{
	return s_bEffectsFrameFlag;
}
