// CTraceFilterSkipNPCs: the simple filter's test, and then no NPC, for traces
// that look for the ground under a character's feet.
#pragma once

#include "dlls/entities/util/tracefilters.h"

class CTraceFilterSkipNPCs : public CTraceFilterSimple
{
public:
	CTraceFilterSkipNPCs(const IHandleEntity *pPassEntity, int collisionGroup)
		: CTraceFilterSimple(pPassEntity, collisionGroup)
	{
	}
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;
};
