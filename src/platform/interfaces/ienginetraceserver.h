// The engine's trace service, "EngineTraceServer003": lines and swept boxes
// against the level's world brushes and against entities (through their
// collideables), the contents at a point, and counters of the work done.
#pragma once

class Vector;
class QAngle;
class ICollideable;
class IHandleEntity;
class ITraceFilter;
struct raydesc_t;
struct traceresult_t;

#define ENGINETRACESERVER_INTERFACE_VERSION "EngineTraceServer003"

// The counters GetStatByIndex reads.
enum TraceStat_t
{
	TRACE_STAT_COUNTER_TRACERAY = 0,	  // traces, entity clips and sweeps
	TRACE_STAT_COUNTER_POINTCONTENTS = 1, // point-contents questions
	TRACE_STAT_COUNTER_ENUMERATE = 2	  // partition queries the traces and contents questions made
};

class IEngineTraceServer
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
	~IEngineTraceServer() = default;
};
