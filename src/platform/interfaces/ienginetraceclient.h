// The engine's trace service for the client library, "EngineTraceClient003":
// the server's trace service (lines and swept boxes against the world brushes
// and entities' collideables, contents at a point, counters) with the client's
// own entities in place of the server's.
#pragma once

#include "interfaces/ienginetraceserver.h"

#define ENGINETRACECLIENT_INTERFACE_VERSION "EngineTraceClient003"

class IEngineTraceClient
{
public:
	// The contents of the world's brushes and of the solid brush entities at the point.
	virtual int GetPointContents(const Vector &point) = 0;
	// Clips the ray against one entity only; the entity is the trace's hit entity
	// when the ray meets it.
	virtual void ClipRayToEntity(const raydesc_t &ray, unsigned int contentsMask, IHandleEntity *pEntity,
								 traceresult_t *pTrace) = 0;
	// Traces the ray through the world and the solid entities the filter accepts
	// (a null filter accepts everything).
	virtual void TraceRay(const raydesc_t &ray, unsigned int contentsMask, ITraceFilter *pFilter,
						  traceresult_t *pTrace) = 0;
	// Sweeps the collideable's shape, at the given angles, from start to end.
	virtual void SweepCollideable(ICollideable *pCollide, const Vector &start, const Vector &end, const QAngle &angles,
								  unsigned int contentsMask, ITraceFilter *pFilter, traceresult_t *pTrace) = 0;
	// A counter of TraceStat_t, set back to 0 afterwards when asked.
	virtual int GetStatByIndex(int index, bool clear) = 0;

protected:
	~IEngineTraceClient() = default;
};
