// CTraceFilterSkipPlayerAndViewModel: the filter of a light's traces, which
// pass through players, the view model and debris.
#pragma once

#include "interfaces/itracefilter.h"

class CTraceFilterSkipPlayerAndViewModel : public ITraceFilter
{
public:
	// False for a view model, a player, or an entity of collision group 1
	// (debris) or 3; true otherwise, and for a handle with no client entity.
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;
	TraceType_t GetTraceType() const override { return TRACETYPE_EVERYTHING; }
};
