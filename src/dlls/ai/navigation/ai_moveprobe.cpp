#include "dlls/ai/navigation/ai_moveprobe.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/util/traces.h"
#include "game_shared/contentsmasks.h"

namespace
{
// How far below the position a floor counts for standing.
constexpr float PROBE_STAND_DEPTH = 2.0f;
} // namespace

// The move probe keeps no saved state of its own.
DATADESC_BEGIN_ROOT(CAI_MoveProbe)
DATADESC_END(CAI_MoveProbe)

void CAI_MoveProbe::FloorPoint(const Vector &position, unsigned int mask, float startOffset, float endOffset,
							   Vector *pResult) const
{
	const Vector start = position + Vector(0.0f, 0.0f, startOffset);
	const Vector end = position + Vector(0.0f, 0.0f, endOffset);
	traceresult_t trace;
	UTIL_TraceHull(start, end, AI_HullMins(GetOuter()->GetHullType()), AI_HullMaxs(GetOuter()->GetHullType()), mask,
				   GetOuter(), GetOuter()->GetCollisionGroup(), &trace);
	*pResult = trace.m_bStartSolid ? start : trace.m_vecEndPos;
}

bool CAI_MoveProbe::CheckStandPosition(const Vector &position, unsigned int mask) const
{
	traceresult_t trace;
	const Vector up = position + Vector(0.0f, 0.0f, 1.0f);
	UTIL_TraceHull(up, position - Vector(0.0f, 0.0f, PROBE_STAND_DEPTH), AI_HullMins(GetOuter()->GetHullType()),
				   AI_HullMaxs(GetOuter()->GetHullType()), mask, GetOuter(), GetOuter()->GetCollisionGroup(), &trace);
	return !trace.m_bStartSolid && trace.m_flFraction < 1.0f;
}
