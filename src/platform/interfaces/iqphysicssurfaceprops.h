// IQPhysicsSurfaceProps, "QPhysicsSurfaceProps001": the physics library's table
// of surface materials (their density, friction, elasticity) by index and name.
#pragma once

#define QPHYSICSSURFACEPROPS_INTERFACE_VERSION "QPhysicsSurfaceProps001"

class IQPhysicsSurfaceProps
{
public:
	virtual int SurfacePropCount() const = 0;
	// The index of a surface name (without regard to case), -1 when unknown.
	virtual int GetSurfaceIndex(const char *pszName) const = 0;
	// Null outside 0 .. count-1.
	virtual const char *GetPropName(int nIndex) const = 0;
	// Density in kg/m^3, thickness (0: solid), friction and elasticity of a
	// surface; an index outside the table answers for surface 0. Each output may be null.
	virtual void GetPhysicsProperties(int nIndex, float *pDensity, float *pThickness, float *pFriction,
									  float *pElasticity) const = 0;

protected:
	~IQPhysicsSurfaceProps() = default;
};
