// How deep an entity stands in water, the push of a water current, and what
// happens when an entity enters or leaves water.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/placement.h"
#include "game_shared/simulation/flymath.h"
#include "interfaces/contents.h"

namespace
{
// The speed a current adds per water level, in units/s.
constexpr float CURRENT_SPEED = 50.0f;

// Any one of these bits in the water type means the water has a current.
constexpr int MASK_CURRENT = CONTENTS_CURRENT_0 | CONTENTS_CURRENT_90 | CONTENTS_CURRENT_180 | CONTENTS_CURRENT_270 |
							 CONTENTS_CURRENT_UP | CONTENTS_CURRENT_DOWN;
} // namespace

void CBaseEntity::SetWaterLevel(int level)
{
	SetNetworked(m_nWaterLevel, level);
}

// Adds the push to the base velocity already there: at level 2 a current gives 100 units/s along
// its direction. Entities with a move parent are not pushed. Returns true from level 2 up, so
// standing with only the base in water does not count.
bool CBaseEntity::PhysicsWaterTest()
{
	if (!GetMoveParent() && (m_nWaterType & MASK_LIQUID) && (m_nWaterType & MASK_CURRENT))
		SetBaseVelocity(m_vecBaseVelocity + WaterCurrentDirection(m_nWaterType) * (CURRENT_SPEED * m_nWaterLevel));
	return m_nWaterLevel > 1;
}

void CBaseEntity::RefreshWaterLevel()
{
	Vector point;
	// The centre of the bottom face, so an entity is wet from its base upwards.
	m_Collision.NormalizedToWorldSpace(Vector(0.5f, 0.5f, 0.0f), &point);
	SetWaterLevel(0);
	m_nWaterType = 0;
	const int contents = UTIL_PointContents(point);
	if (!(contents & MASK_LIQUID))
		return;

	m_nWaterType = contents;
	SetWaterLevel(1);
	// An entity without extent has no higher points to sample, so one wet point counts as fully
	// submerged.
	if (m_Collision.BoundingRadius() == 0.0f)
	{
		SetWaterLevel(3);
		return;
	}
	point.z = WorldSpaceCenter().z;
	if (!(UTIL_PointContents(point) & MASK_LIQUID))
		return;
	SetWaterLevel(2);
	point.z = EyePosition().z;
	if (UTIL_PointContents(point) & MASK_LIQUID)
		SetWaterLevel(3);
}

void CBaseEntity::PhysicsWaterTransition()
{
	// Must be read before RefreshWaterLevel overwrites it; the comparison below detects the
	// crossing.
	const int oldWaterType = m_nWaterType;
	RefreshWaterLevel();
	if (GetMoveParent())
		return;
	if ((m_nWaterType & MASK_LIQUID) && oldWaterType == 0)
	{
		OnEnterWater();
		EmitSound("BaseEntity.EnterWater");
		// Read after OnEnterWater, so changes made there are kept; a fall of -400 goes on at -200.
		Vector velocity = GetAbsVelocity();
		velocity.z *= 0.5f;
		SetAbsVelocity(velocity);
	}
	else if (!(m_nWaterType & MASK_LIQUID) && oldWaterType != 0)
	{
		EmitSound("BaseEntity.ExitWater");
	}
}
