// How deep an entity stands in water, the push of a water current, and what
// happens when an entity enters or leaves water.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/placement.h"
#include "game_shared/simulation/flymath.h"
#include "game_shared/simulation/waterlevel.h"
#include "interfaces/contents.h"

void CBaseEntity::SetWaterLevel(int level)
{
	SetNetworked(m_nWaterLevel, level);
}

bool CBaseEntity::PhysicsWaterTest()
{
	const Vector push = WaterCurrentPush(m_nWaterType, m_nWaterLevel);
	if (!GetMoveParent() && push != Vector(0, 0, 0))
		SetBaseVelocity(m_vecBaseVelocity + push);
	return m_nWaterLevel > 1;
}

void CBaseEntity::RefreshWaterLevel()
{
	SetWaterLevel(ProbeWaterLevel(this, [](const Vector &point) { return UTIL_PointContents(point); }, m_nWaterType));
}

void CBaseEntity::PhysicsWaterTransition()
{
	const int oldWaterType = m_nWaterType;
	RefreshWaterLevel();
	if (GetMoveParent())
		return;
	if ((m_nWaterType & MASK_LIQUID) && oldWaterType == 0)
	{
		OnEnterWater();
		EmitSound("BaseEntity.EnterWater");
		Vector velocity = GetAbsVelocity();
		velocity.z *= 0.5f;
		SetAbsVelocity(velocity);
	}
	else if (!(m_nWaterType & MASK_LIQUID) && oldWaterType != 0)
	{
		EmitSound("BaseEntity.ExitWater");
	}
}
