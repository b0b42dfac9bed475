#include "dlls/entities/util/placement.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceserver.h"

namespace
{
constexpr int MASK_WATER = CONTENTS_SLIME | CONTENTS_WATER | CONTENTS_MOVEABLE;

bool InWater(const Vector &position, float z)
{
	return (UTIL_PointContents(Vector(position.x, position.y, z)) & MASK_WATER) != 0;
}
} // namespace

int UTIL_PointContents(const Vector &point)
{
	return g_pEngineTrace ? g_pEngineTrace->GetPointContents(point) : CONTENTS_EMPTY;
}

int UTIL_EntityInSolid(CBaseEntity *pEntity)
{
	CBaseEntity *pParent = pEntity->GetMoveParent();
	if (pParent && pParent->IsPlayer())
		return 0;
	return UTIL_PointContents(pEntity->GetRootMoveParent()->WorldSpaceCenter()) & MASK_MOVE_SOLID;
}

float UTIL_WaterLevel(const Vector &position, float low, float high)
{
	if (!InWater(position, low))
		return low;
	if (InWater(position, high))
		return high;
	float tested = high;
	while (high - low > 1.0f)
	{
		tested = low + (high - low) * 0.5f;
		if (InWater(position, tested))
			low = tested;
		else
			high = tested;
	}
	return tested;
}
