// "ai_route NPC TARGET": asks the named NPC's pathfinder for a route to the
// named entity, as the NPC would walk it from where it stands, and prints each
// waypoint (position, node, flags) and the route's length.
#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_path.h"
#include "dlls/ai/navigation/ai_pathfinder.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

namespace
{
// Goes through each entity the name matches and returns the first that is an NPC, so another kind
// of entity sharing the name does not hide it. Null when no match is an NPC.
CAI_BaseNPC *RouteCommandNPC(const char *pszName)
{
	for (CBaseEntity *pEntity = gEntList.FindEntityGeneric(nullptr, pszName); pEntity;
		 pEntity = gEntList.FindEntityGeneric(pEntity, pszName))
	{
		if (pEntity->IsNPC())
			return static_cast<CAI_BaseNPC *>(pEntity);
	}
	return nullptr;
}

// Builds the route into a local CAI_Path, apart from whatever path the NPC is following. Each
// failed step prints its reason and returns.
void CC_AIRoute()
{
	// The count includes the command word itself, so two names make 3.
	if (!g_pEngineServer || g_pEngineServer->CommandArgCount() < 3)
	{
		Msg("Usage: ai_route <npc name> <target name>\n");
		return;
	}
	const char *pszNPC = g_pEngineServer->CommandArg(1);
	const char *pszTarget = g_pEngineServer->CommandArg(2);
	CAI_BaseNPC *pNPC = RouteCommandNPC(pszNPC);
	// An NPC without a pathfinder gets the same message as a missing one.
	if (!pNPC || !pNPC->GetPathfinder())
	{
		Msg("ai_route: no NPC named \"%s\"\n", pszNPC);
		return;
	}
	CBaseEntity *pTarget = gEntList.FindEntityGeneric(nullptr, pszTarget, pNPC);
	if (!pTarget)
	{
		Msg("ai_route: no entity named \"%s\"\n", pszTarget);
		return;
	}
	// One copy of the position serves both the route's start and the length printed at the end, so
	// the two agree.
	const Vector start = pNPC->GetAbsOrigin();
	CAI_Path route;
	route.SetWaypoints(pNPC->GetPathfinder()->BuildRoute(start, pTarget->GetAbsOrigin(), pTarget,
														 pNPC->GetDefaultNavGoalTolerance()));
	if (route.IsEmpty())
	{
		Msg("ai_route: no route from \"%s\" to \"%s\"\n", pszNPC, pszTarget);
		return;
	}
	// Numbers the printed lines from 0; it is not a node id.
	int index = 0;
	for (const AI_Waypoint_t *pWaypoint = route.GetCurWaypoint(); pWaypoint; pWaypoint = pWaypoint->GetNext())
	{
		const Vector &at = pWaypoint->vecLocation;
		Msg("ai_route: waypoint %d (%.1f %.1f %.1f) node %d flags 0x%x\n", index++, at.x, at.y, at.z,
			pWaypoint->nNode, pWaypoint->Flags());
	}
	Msg("ai_route: length %.1f\n", route.GetPathDistanceToGoal(start));
}
} // namespace

ConCommand ai_route("ai_route", CC_AIRoute,
					"ai_route <npc name> <target name>: prints the route the NPC's pathfinder builds to the entity",
					FCVAR_CHEAT);
