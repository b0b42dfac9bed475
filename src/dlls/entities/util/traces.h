// The server's traces through the engine's trace service: lines, swept boxes and
// sweeps of an entity's own shape, each with a trace filter, and the clearing of
// a result. Every helper writes the caller's result.
#pragma once

#include "ostrum1/mathlib/tracerecords.h"

class CBaseEntity;
class IHandleEntity;
class ITraceFilter;

// A result that hit nothing: all zero, fraction 1 and the empty surface.
void UTIL_ClearTrace(traceresult_t &trace);

void UTIL_TraceLine(const Vector &start, const Vector &end, unsigned int mask, const IHandleEntity *pIgnore,
					int collisionGroup, traceresult_t *pTrace);
void UTIL_TraceLineFiltered(const Vector &start, const Vector &end, unsigned int mask, ITraceFilter *pFilter,
							traceresult_t *pTrace);
void UTIL_TraceHull(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs, unsigned int mask,
					const IHandleEntity *pIgnore, int collisionGroup, traceresult_t *pTrace);
// Traces a ray the caller built, ignoring one entity; drawn in red with
// "r_visualizetraces".
void UTIL_TraceRay(const raydesc_t &ray, unsigned int mask, const IHandleEntity *pIgnore, int collisionGroup,
				   traceresult_t *pTrace);
void UTIL_TraceHullFiltered(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
							unsigned int mask, ITraceFilter *pFilter, traceresult_t *pTrace);

// Sweeps the entity's collision shape, at its collision angles, skipping its own
// hierarchy.
void UTIL_TraceEntity(CBaseEntity *pEntity, const Vector &start, const Vector &end, unsigned int mask,
					  traceresult_t *pTrace);
void UTIL_TraceEntityIgnoreOther(CBaseEntity *pEntity, const Vector &start, const Vector &end, unsigned int mask,
								 const IHandleEntity *pIgnore, int collisionGroup, traceresult_t *pTrace);
void UTIL_TraceEntityFiltered(CBaseEntity *pEntity, const Vector &start, const Vector &end, unsigned int mask,
							  ITraceFilter *pFilter, traceresult_t *pTrace);

// Clips a box ray against the one entity; a cleared result for no entity or one
// that does not collide with the group.
void UTIL_ClipHullToEntity(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
						   CBaseEntity *pEntity, int collisionGroup, traceresult_t *pTrace);

// Whether the box between the two corners holds nothing solid.
bool UTIL_IsBoxEmpty(const IHandleEntity *pIgnore, const Vector &cornerA, const Vector &cornerB);
