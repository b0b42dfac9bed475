// The navigator's save data beside its data description: the rest of a jump
// or climb under way, so that a loaded NPC finishes it before it walks on.
#include "dlls/ai/navigation/ai_navigator.h"

#include "dlls/entities/util/engineservices.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "ostrum0/dbg.h"

#include <vector>

namespace
{
// The version of the navigator's save data.
constexpr short NAVIGATOR_SAVE_VERSION = 1;
// A loaded stopping path stays the start of routes this long.
constexpr float RESTORED_STOPPING_PATH_LIFE = 1000.0f;

// The stopping path as it is written: a list of waypoints, last first.
struct NavigatorStoppingPath
{
	CLASS_ALIASES_ROOT(NavigatorStoppingPath);
	DATADESC_DECLARE();
	virtual ~NavigatorStoppingPath() = default;

	std::vector<AI_Waypoint_t> m_Waypoints;
};

bool IsLegalNavType(int navType)
{
	return navType >= NAVTYPE_GROUND && navType <= NAVTYPE_CLIMB;
}
} // namespace

DATADESC_BEGIN_ROOT(NavigatorStoppingPath)
	DATADESC_CUSTOM(m_Waypoints, (GetUtlVectorDataOps<std::vector<AI_Waypoint_t>, FIELD_EMBEDDED>())),
DATADESC_END(NavigatorStoppingPath)

void CAI_Navigator::SaveNavigator(ISave &save)
{
	save.StartBlock();
	save.WriteShort(&NAVIGATOR_SAVE_VERSION);
	NavigatorStoppingPath saved;
	const int navType = m_pPath->CurWaypointNavType();
	WaypointChain stoppingPath;
	if ((navType == NAVTYPE_CLIMB || navType == NAVTYPE_JUMP) && BuildStoppingPath(stoppingPath))
	{
		for (const AI_Waypoint_t *pWaypoint = stoppingPath.GetLast(); pWaypoint; pWaypoint = pWaypoint->GetPrev())
			saved.m_Waypoints.push_back(*pWaypoint);
	}
	save.WriteAll(&saved, saved.GetDataDescMap());
	save.EndBlock();
}

void CAI_Navigator::RestoreNavigator(IRestore &restore)
{
	restore.StartBlock();
	short version = 0;
	restore.ReadShort(&version);
	if (version == NAVIGATOR_SAVE_VERSION)
	{
		NavigatorStoppingPath saved;
		restore.ReadAll(&saved, saved.GetDataDescMap());
		bool bAny = false;
		for (const AI_Waypoint_t &waypoint : saved.m_Waypoints)
		{
			// A damaged save's waypoint of no known move type is dropped.
			if (!IsLegalNavType(waypoint.m_iWPType))
			{
				DevMsg("Navigator: dropped a saved waypoint of move type %d\n", waypoint.m_iWPType);
				continue;
			}
			AI_Waypoint_t *pWaypoint = new AI_Waypoint_t(waypoint);
			if (!pWaypoint)
				break;
			pWaypoint->ModifyFlags(WPFLAG_PATH_CORNER, false);
			m_stoppingPath.PrependWaypoints(pWaypoint);
			bAny = true;
		}
		if (bAny)
			m_flStoppingPathTime = CurrentTime() + RESTORED_STOPPING_PATH_LIFE;
	}
	restore.EndBlock();
}
