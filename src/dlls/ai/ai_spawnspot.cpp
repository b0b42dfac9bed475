/*
 * Looks for a place where an NPC fits on a circle around a point. Each candidate is dropped to the
 * floor, tested for room for the NPC's hull and, if the NPC has a move probe, for standing. The
 * first candidate to pass is returned.
 */
#include "dlls/ai/ai_spawnspot.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "interfaces/globalvars.h"
#include "ostrum1/mathlib/mathconstants.h"

#include <cmath>

namespace
{
constexpr int SPAWN_SPOT_CANDIDATES = 20;
// 20 candidates at 18 degrees make one full turn of 360.
constexpr float SPAWN_SPOT_STEP_DEGREES = 18.0f;
constexpr float SPAWN_SPOT_DROP = 8192.0f;
constexpr float SPAWN_SPOT_RISE = 10.0f;
// Solid, moveable, window, debris, grate and water contents: the floor.
constexpr unsigned int SPAWN_SPOT_FLOOR_MASK = 0x46004003;
} // namespace

bool FindSpotForNPCInRadius(Vector *pResult, const Vector &centre, CAI_BaseNPC *pNPC, float radius,
							bool bOutOfPlayerView)
{
	CBaseCombatCharacter *pPlayer = nullptr;
	if (g_pFrameState && g_pFrameState->m_nMaxClients < 2)
		pPlayer = dynamic_cast<CBaseCombatCharacter *>(UTIL_PlayerByIndex(1));
	const Vector &mins = AI_HullMins(pNPC->GetHullType());
	const Vector &maxs = AI_HullMaxs(pNPC->GetHullType());
	for (int i = 0; i < SPAWN_SPOT_CANDIDATES; ++i)
	{
		const float yaw = static_cast<float>(i) * SPAWN_SPOT_STEP_DEGREES * DEG2RAD_F;
		const Vector candidate = centre + Vector(std::cos(yaw), std::sin(yaw), 0) * radius;
		if (bOutOfPlayerView && pPlayer && !pPlayer->IsInViewCone(candidate))
			continue;
		traceresult_t floor;
		UTIL_TraceLine(candidate, candidate - Vector(0, 0, SPAWN_SPOT_DROP), SPAWN_SPOT_FLOOR_MASK, pNPC, 0, &floor);
		// A fraction of 1 means the trace hit nothing, so there is no floor within 8192 units
		// below.
		if (floor.m_flFraction == 1.0f)
			continue;
		traceresult_t hull;
		// Sweeps the hull up 10 units from the floor. The sweep must be completely free, so the
		// spot returned lies 10 units above the floor hit.
		UTIL_TraceHull(floor.m_vecEndPos, floor.m_vecEndPos + Vector(0, 0, SPAWN_SPOT_RISE), mins, maxs,
					   MASK_NPC_MOVE, pNPC, 0, &hull);
		if (hull.m_flFraction < 1.0f || hull.m_bStartSolid)
			continue;
		if (pNPC->GetMoveProbe() && !pNPC->GetMoveProbe()->CheckStandPosition(hull.m_vecEndPos, MASK_NPC_MOVE))
			continue;
		*pResult = hull.m_vecEndPos;
		return true;
	}
	// *pResult is left untouched when no candidate passes, so callers must check the return value.
	return false;
}
