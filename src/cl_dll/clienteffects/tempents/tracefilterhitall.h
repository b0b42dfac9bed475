// CTraceFilterHitAll: a trace that tests the world and every entity.
#pragma once

#include "interfaces/itracefilter.h"

class CTraceFilterHitAll final : public ITraceFilter
{
public:
	bool ShouldHitEntity(IHandleEntity *, int) override { return true; }
	TraceType_t GetTraceType() const override { return TRACETYPE_EVERYTHING; }
};
