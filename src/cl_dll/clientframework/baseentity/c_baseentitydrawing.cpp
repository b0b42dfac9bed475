// The client entity's drawing answers that the client's renderer asks for:
// model drawing, blend, bounds, decals, lights and sound placement. The client
// has no renderer, decal system or sound placement yet, so these answer as an
// entity that draws nothing.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

int C_BaseEntity::DrawModel(int)
{
	return 0;
}

int C_BaseEntity::DrawBrushModel(int)
{
	return 0;
}

void C_BaseEntity::ComputeFxBlend() {}

void C_BaseEntity::GetRenderBounds(Vector &mins, Vector &maxs)
{
	mins = m_Collision.OBBMins();
	maxs = m_Collision.OBBMaxs();
}

void C_BaseEntity::AddDecal(const Vector &, const Vector &, const Vector &, int, int, bool, traceresult_t &, int) {}

void C_BaseEntity::CreateLightEffects() {}

bool C_BaseEntity::GetSoundSpatialization(SpatializationInfo_t &)
{
	return IsWorld();
}
