// What the player movement asks of the entities it meets: the move-collide
// setter and whether a ground entity floats.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqphysicsobject.h"
#include "interfaces/iqphysicssurfaceprops.h"

namespace
{
// Water's density in kg/m^3: lighter materials float.
constexpr float WATER_DENSITY = 1000.0f;
} // namespace

void CBaseEntity::SetMoveCollide(MoveCollide_t moveCollide)
{
	SetNetworked(m_MoveCollide, static_cast<int>(moveCollide));
}

// Touching water with a physics object whose surface material is lighter than water.
bool CBaseEntity::IsFloating() const
{
	if (!IsEFlagSet(ENTFLAG_TOUCHING_FLUID) || !m_pPhysicsObject || !g_pPhysicsSurfaceProps)
		return false;
	const surfaceprops_t *pSurface = g_pPhysicsSurfaceProps->GetSurfaceData(m_pPhysicsObject->GetMaterialIndex());
	return pSurface && pSurface->m_flDensity < WATER_DENSITY;
}
