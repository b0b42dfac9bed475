// What the player movement asks of the entities it meets: the move-collide
// setter and whether a ground entity floats.
#include "dlls/entities/base/baseentity.h"
#include "interfaces/iqphysicsobject.h"

namespace
{
// Water's density in kg/m^3, and cubic inches per cubic metre.
constexpr float WATER_DENSITY = 1000.0f;
constexpr float CUBIC_INCHES_PER_CUBIC_METRE = 61023.744f;
} // namespace

void CBaseEntity::SetMoveCollide(MoveCollide_t moveCollide)
{
	SetNetworked(m_MoveCollide, static_cast<int>(moveCollide));
}

bool CBaseEntity::FloatsOnFluid() const
{
	if (!IsEFlagSet(ENTFLAG_TOUCHING_FLUID) || !m_pPhysicsObject)
		return false;
	// The object's density from its mass and the volume of its collision box.
	const Vector size = CollisionProp()->OBBSize();
	const float volume = size.x * size.y * size.z / CUBIC_INCHES_PER_CUBIC_METRE;
	return volume > 0.0f && m_pPhysicsObject->GetMass() / volume < WATER_DENSITY;
}
