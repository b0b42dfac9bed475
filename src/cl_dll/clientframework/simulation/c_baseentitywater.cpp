// How deep a client entity stands in water, the push of a water current, and
// the sounds and slowing when an entity enters or leaves water.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "game_shared/simulation/flymath.h"
#include "game_shared/simulation/waterlevel.h"
#include "interfaces/contents.h"

bool C_BaseEntity::ApplyWaterCurrent()
{
	if (!GetMoveParent())
		m_vecBaseVelocity += WaterCurrentPush(m_nWaterType, m_nWaterLevel);
	return m_nWaterLevel > 1;
}

void C_BaseEntity::UpdateWaterLevel()
{
	m_nWaterLevel = ProbeWaterLevel(this, SimulationPointContents, m_nWaterType);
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
