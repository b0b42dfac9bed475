// CTraceFilterWorldOnly: a trace that tests the world alone.
#pragma once

#include "interfaces/itracefilter.h"

class CTraceFilterWorldOnly final : public ITraceFilter
{
public:
	bool ShouldHitEntity(IHandleEntity *, int) override { return false; }
	TraceType_t GetTraceType() const override { return TRACETYPE_WORLD_ONLY; }
};
