// Setting an animated entity on fire and dissolving it: the flame or dissolve
// effect entity is made on it and becomes its effect entity.
#include "dlls/entities/animation/baseanimating.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/effects/entitydissolve.h"
#include "dlls/effects/entityflame.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/util/engineservices.h"

namespace
{
// The lifetime of a flame lit by the "Ignite" input, in seconds.
constexpr float INPUT_IGNITE_LIFETIME = 30.0f;
} // namespace

void CBaseAnimating::Ignite(float flLifetime, bool bOnlyIfNPC, float flSize, bool bCalledByLevelDesigner)
{
	if (IsBurning())
		return;
	if (bOnlyIfNPC && !IsNPC())
		return;
	if (!bCalledByLevelDesigner)
	{
		CAI_BaseNPC *pNPC = ToAINPC(this);
		if (pNPC && !pNPC->AcceptsIgnition())
			return;
	}
	if (CEntityFlame *pFlame = CEntityFlame::Create(this, true))
	{
		pFlame->SetLifetime(flLifetime);
		AddFlag(FL_BURNING);
		SetEffectEntity(pFlame);
		if (flSize > 0.0f)
			pFlame->SetFlameSize(flSize);
	}
	m_OnIgnite.FireOutput(this, this);
}

void CBaseAnimating::InputIgnite(inputparams_t &)
{
	Ignite(INPUT_IGNITE_LIFETIME, false, 0.0f, true);
}

void CBaseAnimating::Extinguish()
{
	RemoveFlag(FL_BURNING);
}

bool CBaseAnimating::Dissolve(const char *pszMaterialName, float flStartTime, bool bOnlyIfNPC, int dissolveType)
{
	if ((bOnlyIfNPC && !(GetFlags() & FL_CHARACTER_NPC)) || (GetFlags() & FL_BEING_DISSOLVED))
		return false;
	bool ragdollCreated = false;
	if (CEntityDissolve *pDissolve =
			CEntityDissolve::Create(this, pszMaterialName, flStartTime, dissolveType, &ragdollCreated))
	{
		SetEffectEntity(pDissolve);
		AddFlag(FL_BEING_DISSOLVED);
		m_flDissolveStartTime = flStartTime;
	}
	return ragdollCreated;
}
