// CPhysicsSurfaceProps: the host's "QPhysicsSurfaceProps001". Until surface
// property files are read, the table holds the one surface every level has,
// "default" (index 0).
#pragma once

#include "interfaces/iqphysicssurfaceprops.h"

#include <string>
#include <vector>

class CPhysicsSurfaceProps : public IQPhysicsSurfaceProps
{
public:
	CPhysicsSurfaceProps();

	int SurfacePropCount() const override { return static_cast<int>(m_Surfaces.size()); }
	int GetSurfaceIndex(const char *pszName) const override;
	const char *GetPropName(int nIndex) const override;
	void GetPhysicsProperties(int nIndex, float *pDensity, float *pThickness, float *pFriction,
							  float *pElasticity) const override;

private:
	struct Surface
	{
		std::string m_Name;
		float m_flDensity;
		float m_flThickness;
		float m_flFriction;
		float m_flElasticity;
	};

	std::vector<Surface> m_Surfaces;
};
