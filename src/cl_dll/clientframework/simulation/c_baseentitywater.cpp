// How deep a client entity stands in water, the push of a water current, and
// the sounds and slowing when an entity enters or leaves water.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "game_shared/simulation/flymath.h"
#include "interfaces/contents.h"

namespace
{
// The speed a current adds per water level, in units/s.
constexpr float CURRENT_SPEED = 50.0f;

constexpr int MASK_CURRENT = CONTENTS_CURRENT_0 | CONTENTS_CURRENT_90 | CONTENTS_CURRENT_180 | CONTENTS_CURRENT_270 |
							 CONTENTS_CURRENT_UP | CONTENTS_CURRENT_DOWN;
} // namespace

bool C_BaseEntity::ApplyWaterCurrent()
{
	if (!GetMoveParent() && (m_nWaterType & MASK_LIQUID) && (m_nWaterType & MASK_CURRENT))
		m_vecBaseVelocity += WaterCurrentDirection(m_nWaterType) * (CURRENT_SPEED * m_nWaterLevel);
	return m_nWaterLevel > 1;
}

void C_BaseEntity::UpdateWaterLevel()
{
	Vector point;
	m_Collision.NormalizedToWorldSpace(Vector(0.5f, 0.5f, 0.0f), &point);
	m_nWaterLevel = 0;
	m_nWaterType = 0;
	const int contents = SimulationPointContents(point);
	if (!(contents & MASK_LIQUID))
		return;

	m_nWaterType = contents;
	m_nWaterLevel = 1;
	if (m_Collision.BoundingRadius() == 0.0f)
	{
		m_nWaterLevel = 3;
		return;
	}
	point.z = WorldSpaceCenter().z;
	if (!(SimulationPointContents(point) & MASK_LIQUID))
		return;
	m_nWaterLevel = 2;
	point.z = EyePosition().z;
	if (SimulationPointContents(point) & MASK_LIQUID)
		m_nWaterLevel = 3;
}

void C_BaseEntity::CheckWaterTransition()
{
	const int oldWaterType = m_nWaterType;
	UpdateWaterLevel();
	if (GetMoveParent())
		return;
	if ((m_nWaterType & MASK_LIQUID) && oldWaterType == 0)
	{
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
