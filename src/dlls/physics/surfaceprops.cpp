/*
 * Walks the surface table and precaches the script sounds its entries name, so that they are ready
 * before a collision or footstep asks for them.
 */
#include "dlls/physics/surfaceprops.h"

#include "dlls/entities/base/baseentity.h"
#include "interfaces/iqphysicssurfaceprops.h"

void surfaceprops::PrecacheSounds(const IQPhysicsSurfaceProps *pSurfaceProps)
{
	if (!pSurfaceProps)
		return;
	for (int index = 0; index < pSurfaceProps->SurfacePropCount(); ++index)
	{
		const surfaceprops_t *pSurface = pSurfaceProps->GetSurfaceData(index);
		if (!pSurface)
			continue;
		for (unsigned short nSound :
			 {pSurface->m_nStepLeft, pSurface->m_nStepRight, pSurface->m_nSoftImpactSound, pSurface->m_nHardImpactSound,
			  pSurface->m_nSmoothScrapeSound, pSurface->m_nRoughScrapeSound, pSurface->m_nBulletImpactSound,
			  pSurface->m_nRollingSound, pSurface->m_nBreakSound, pSurface->m_nStrainSound})
		{
			// Index 0 means that the surface names no sound of that kind; empty names are skipped
			// too.
			const char *pszSound = nSound ? pSurfaceProps->GetString(nSound) : nullptr;
			if (pszSound && *pszSound)
				CBaseEntity::PrecacheScriptSound(pszSound);
		}
	}
}
