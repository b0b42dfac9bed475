// ITraceFilter: what the engine asks, for each entity a trace meets, whether the
// trace may stop on it, and what the trace should test at all.
#pragma once

class IHandleEntity;

enum TraceType_t
{
	TRACETYPE_EVERYTHING = 0,
	TRACETYPE_WORLD_ONLY,
	TRACETYPE_ENTITIES_ONLY
};

class ITraceFilter
{
public:
	virtual bool ShouldHitEntity(IHandleEntity *pEntity, int contentsMask) = 0;
	virtual TraceType_t GetTraceType() const = 0;

protected:
	~ITraceFilter() = default;
};
