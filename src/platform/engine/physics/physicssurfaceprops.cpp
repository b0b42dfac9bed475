/*
 * Keeps a table of surfaces and finds them by name, ignoring case, or by index. The constructor
 * fills index 0, which the property lookup relies on as its fallback.
 */
#include "engine/physics/physicssurfaceprops.h"

#include "qstdlib/strtools.h"

CPhysicsSurfaceProps::CPhysicsSurfaceProps()
{
	m_Surfaces.push_back({"default", 2000.0f, 0.0f, 0.8f, 0.25f});
}

int CPhysicsSurfaceProps::GetSurfaceIndex(const char *pszName) const
{
	for (int nIndex = 0; pszName && nIndex < SurfacePropCount(); ++nIndex)
	{
		if (Q_stricmp(m_Surfaces[nIndex].m_Name.c_str(), pszName) == 0)
			return nIndex;
	}
	return -1;
}

const char *CPhysicsSurfaceProps::GetPropName(int nIndex) const
{
	return nIndex >= 0 && nIndex < SurfacePropCount() ? m_Surfaces[nIndex].m_Name.c_str() : nullptr;
}

void CPhysicsSurfaceProps::GetPhysicsProperties(int nIndex, float *pDensity, float *pThickness, float *pFriction,
												float *pElasticity) const
{
	// An index out of range reads entry 0, so the -1 that GetSurfaceIndex gives for an unknown
	// name yields the default surface's values.
	const Surface &surface = m_Surfaces[nIndex >= 0 && nIndex < SurfacePropCount() ? nIndex : 0];
	if (pDensity)
		*pDensity = surface.m_flDensity;
	if (pThickness)
		*pThickness = surface.m_flThickness;
	if (pFriction)
		*pFriction = surface.m_flFriction;
	if (pElasticity)
		*pElasticity = surface.m_flElasticity;
}
