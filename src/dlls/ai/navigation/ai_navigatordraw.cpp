// The navigator's debug drawing of its route: a line along every leg coloured
// by what the leg leads to, and a box at every waypoint coloured by how it is
// moved to.
#include "dlls/ai/navigation/ai_navigator.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "interfaces/iqdebugoverlay.h"

namespace
{
struct RouteDrawColor
{
	int r;
	int g;
	int b;
};

constexpr float NAV_WAYPOINT_BOX_HALF = 3.0f;
// One server frame: the route is drawn afresh every think.
constexpr float NAV_ROUTE_DRAW_DURATION = 0.1f;

RouteDrawColor RouteLegColor(const AI_Waypoint_t *pTo)
{
	if (pTo->NavType() == NAVTYPE_JUMP)
		return {255, 0, 0};
	if (pTo->Flags() & WPFLAG_GOAL)
		return {200, 0, 255};
	if (pTo->Flags() & WPFLAG_DETOUR)
		return {0, 200, 255};
	if (pTo->Flags() & WPFLAG_NODE)
		return {0, 0, 255};
	return {0, 255, 150};
}

RouteDrawColor RouteBoxColor(const AI_Waypoint_t *pWaypoint)
{
	switch (pWaypoint->NavType())
	{
	case NAVTYPE_GROUND:
		return {0, 255, 255};
	case NAVTYPE_JUMP:
		return {255, 90, 90};
	case NAVTYPE_FLY:
		return {90, 90, 255};
	case NAVTYPE_CLIMB:
		return {90, 255, 255};
	default:
		return {255, 0, 0};
	}
}
} // namespace

void CAI_Navigator::DrawRoute()
{
	// Drawn whether or not the player looks that way: the route is asked for
	// one NPC at a time.
	const AI_Waypoint_t *pWaypoint = GetCurWaypoint();
	if (!pWaypoint || !g_pDebugOverlay)
		return;
	const Vector half(NAV_WAYPOINT_BOX_HALF, NAV_WAYPOINT_BOX_HALF, NAV_WAYPOINT_BOX_HALF);
	Vector from = GetOuter()->GetAbsOrigin();
	for (; pWaypoint; pWaypoint = pWaypoint->GetNext())
	{
		const RouteDrawColor leg = RouteLegColor(pWaypoint);
		g_pDebugOverlay->AddLineOverlay(from, pWaypoint->vecLocation, leg.r, leg.g, leg.b, true,
										NAV_ROUTE_DRAW_DURATION);
		const RouteDrawColor box = RouteBoxColor(pWaypoint);
		DebugDrawBox(pWaypoint->vecLocation, -half, half, box.r, box.g, box.b, 0, NAV_ROUTE_DRAW_DURATION);
		from = pWaypoint->vecLocation;
	}
}
