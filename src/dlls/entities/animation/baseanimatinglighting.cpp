// The lighting origin of an animated entity: the "info_lighting_relative" whose
// position lights its model, named by the level or by the
// "SetLightingOriginHack" input, and sent to the client along with it.
#include "dlls/entities/animation/baseanimating.h"

#include "dlls/entities/animation/infolightingrelative.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "interfaces/checktransmitinfo.h"
#include "ostrum0/dbg.h"

void CBaseAnimating::SetLightingOrigin(CBaseEntity *pLightingOrigin)
{
	SetNetworked(m_hLightingOrigin, pLightingOrigin);
}

void CBaseAnimating::SetLightingOriginByName(const char *pszName)
{
	if (!pszName || !*pszName)
	{
		SetLightingOrigin(nullptr);
		return;
	}
	CBaseEntity *pFound = gEntList.FindEntityByName(nullptr, pszName);
	if (!pFound)
	{
		DevWarning("%s: Could not find info_lighting_relative '%s'!\n", GetClassname(), pszName);
		SetLightingOrigin(nullptr);
		return;
	}
	if (!dynamic_cast<CInfoLightingRelative *>(pFound))
	{
		DevWarning("%s: Specified entity '%s' must be a info_lighting_relative!\n", pFound->GetClassname(),
				   STRING(pFound->GetEntityName()));
		return;
	}
	SetLightingOrigin(pFound);
}

void CBaseAnimating::InputSetLightingOriginHack(inputparams_t &params)
{
	const char *pszName = params.value.String();
	const bool bNamed = pszName && *pszName;
	// Kept as the entity's own lighting-origin name, so that activation after a
	// load finds the same origin again.
	m_iszLightingOrigin = bNamed ? AllocPooledString(pszName) : STRING_NONE;
	SetLightingOriginByName(bNamed ? pszName : nullptr);
}

void CBaseAnimating::SetTransmit(CTransmitSelection &info, bool bAlways)
{
	if (IsMarkedForTransmit(info))
		return;
	BaseClass::SetTransmit(info, bAlways);
	if (CBaseEntity *pLightingOrigin = m_hLightingOrigin.Get())
		pLightingOrigin->SetTransmit(info, bAlways);
}
