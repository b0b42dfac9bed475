/*
 * Runs lines, swept boxes and entity shapes through the engine's trace service and leaves the
 * outcome in the caller's traceresult_t. The public helpers build a ray or take an entity, pair it
 * with a filter and pass both to TraceRay or SweepEntity, which make up a miss when g_pEngineTrace
 * is null. Line, box and ray traces can then be drawn for debugging; entity sweeps and clips are
 * not. A filter made here lives on the stack for one call.
 */
#include "dlls/entities/util/traces.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/tracefilters.h"
#include "game_shared/contentsmasks.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceserver.h"
#include "ostrum1/convar/convar.h"

#include <cstring>

namespace
{
ConVar r_visualizetraces("r_visualizetraces", "0", FCVAR_CHEAT);

// Reads the finished result, so it must run after the trace: the line is drawn to the end position
// in the result, not to the one the caller asked for.
void VisualizeTrace(const traceresult_t &trace, int r, int g, int b)
{
	if (r_visualizetraces.GetBool())
		DebugDrawLiftedLine(trace.m_vecStartPos, trace.m_vecEndPos, r, g, b, true, -1.0f);
}

void TraceRay(const raydesc_t &ray, unsigned int mask, ITraceFilter *pFilter, traceresult_t *pTrace)
{
	if (!g_pEngineTrace)
	{
		// Without the engine the result is a miss over the whole path: fraction 1, no entity, end
		// at start plus delta. Clearing comes first because it would zero the positions written
		// next.
		UTIL_ClearTrace(*pTrace);
		pTrace->m_vecStartPos = ray.m_vecStart + ray.m_vecStartOffset;
		pTrace->m_vecEndPos = pTrace->m_vecStartPos + ray.m_vecDelta;
		return;
	}
	g_pEngineTrace->TraceRay(ray, mask, pFilter, pTrace);
}

void SweepEntity(CBaseEntity *pEntity, const Vector &start, const Vector &end, unsigned int mask,
				 ITraceFilter *pFilter, traceresult_t *pTrace)
{
	// The entity is used without a null check, so callers must pass a live one.
	ICollideable *pCollide = pEntity->GetCollideable();
	if (!g_pEngineTrace)
	{
		UTIL_ClearTrace(*pTrace);
		pTrace->m_vecStartPos = start;
		pTrace->m_vecEndPos = end;
		return;
	}
	g_pEngineTrace->SweepCollideable(pCollide, start, end, pCollide->GetCollisionAngles(), mask, pFilter, pTrace);
}
} // namespace

void UTIL_ClearTrace(traceresult_t &trace)
{
	// The memset wipes the whole record, so the two non-zero values have to follow it. A fraction
	// left at 0 would read as a hit right at the start.
	std::memset(&trace, 0, sizeof(trace));
	trace.m_flFraction = 1.0f;
	trace.m_pszSurfaceName = "**empty**";
}

void UTIL_TraceLineFiltered(const Vector &start, const Vector &end, unsigned int mask, ITraceFilter *pFilter,
							traceresult_t *pTrace)
{
	raydesc_t ray;
	ray.Init(start, end);
	TraceRay(ray, mask, pFilter, pTrace);
	VisualizeTrace(*pTrace, 255, 0, 0);
}

void UTIL_TraceLine(const Vector &start, const Vector &end, unsigned int mask, const IHandleEntity *pIgnore,
					int collisionGroup, traceresult_t *pTrace)
{
	CTraceFilterSimple filter(pIgnore, collisionGroup);
	UTIL_TraceLineFiltered(start, end, mask, &filter, pTrace);
}

void UTIL_TraceHullFiltered(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
							unsigned int mask, ITraceFilter *pFilter, traceresult_t *pTrace)
{
	raydesc_t ray;
	ray.Init(start, end, mins, maxs);
	TraceRay(ray, mask, pFilter, pTrace);
	VisualizeTrace(*pTrace, 255, 255, 0);
}

void UTIL_TraceHull(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs, unsigned int mask,
					const IHandleEntity *pIgnore, int collisionGroup, traceresult_t *pTrace)
{
	CTraceFilterSimple filter(pIgnore, collisionGroup);
	UTIL_TraceHullFiltered(start, end, mins, maxs, mask, &filter, pTrace);
}

void UTIL_TraceRay(const raydesc_t &ray, unsigned int mask, const IHandleEntity *pIgnore, int collisionGroup,
				   traceresult_t *pTrace)
{
	CTraceFilterSimple filter(pIgnore, collisionGroup);
	TraceRay(ray, mask, &filter, pTrace);
	VisualizeTrace(*pTrace, 255, 0, 0);
}

void UTIL_TraceEntityFiltered(CBaseEntity *pEntity, const Vector &start, const Vector &end, unsigned int mask,
							  ITraceFilter *pFilter, traceresult_t *pTrace)
{
	SweepEntity(pEntity, start, end, mask, pFilter, pTrace);
}

void UTIL_TraceEntity(CBaseEntity *pEntity, const Vector &start, const Vector &end, unsigned int mask,
					  traceresult_t *pTrace)
{
	CTraceFilterEntity filter(pEntity, pEntity->GetCollisionGroup());
	SweepEntity(pEntity, start, end, mask, &filter, pTrace);
}

void UTIL_TraceEntityIgnoreOther(CBaseEntity *pEntity, const Vector &start, const Vector &end, unsigned int mask,
								 const IHandleEntity *pIgnore, int collisionGroup, traceresult_t *pTrace)
{
	CTraceFilterEntityIgnoreOther filter(pEntity, pIgnore, collisionGroup);
	SweepEntity(pEntity, start, end, mask, &filter, pTrace);
}

void UTIL_ClipHullToEntity(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
						   CBaseEntity *pEntity, int collisionGroup, traceresult_t *pTrace)
{
	// ClipRayToEntity is given no filter, so the group test is made here by hand. The early result
	// has zero start and end positions, not the caller's points.
	if (!pEntity || !g_pEngineTrace || !pEntity->ShouldCollide(collisionGroup, static_cast<int>(MASK_EVERY_CONTENTS)))
	{
		UTIL_ClearTrace(*pTrace);
		return;
	}
	raydesc_t ray;
	ray.Init(start, end, mins, maxs);
	g_pEngineTrace->ClipRayToEntity(ray, MASK_EVERY_CONTENTS, pEntity, pTrace);
}

bool UTIL_IsBoxEmpty(const IHandleEntity *pIgnore, const Vector &cornerA, const Vector &cornerB)
{
	// Corners (0,0,0) and (32,32,64) give half (16,16,32) and centre (16,16,32). cornerA must be
	// the lower corner on each axis, or half turns negative and the hull's mins exceed its maxs.
	const Vector half = (cornerB - cornerA) * 0.5f;
	const Vector centre = cornerA + half;
	traceresult_t trace;
	UTIL_TraceHull(centre, centre, -half, half, MASK_MOVE_SOLID, pIgnore, 0, &trace);
	// The sweep has no length, so the fraction alone does not settle it; the two solid flags tell
	// of a box that begins inside something.
	return trace.m_flFraction == 1.0f && !trace.m_bAllSolid && !trace.m_bStartSolid;
}
