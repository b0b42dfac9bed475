// The server's side of the ragdoll retirement: its console variables and its
// view of the level, in which a ragdoll is unseen when no client's visible set
// holds it or the local player does not look its way.
#include "game_shared/physics/ragdollretirement.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/checkclient.h"
#include "dlls/entities/util/players.h"
#include "dlls/player/baseplayer.h"
#include "ostrum1/convar/convar.h"

ConVar g_ragdoll_maxcount("g_ragdoll_maxcount", "8", FCVAR_SHARED_VALUE, "Maximum number of ragdolls kept in the level");
ConVar g_debug_ragdoll_removal("g_debug_ragdoll_removal", "0", FCVAR_SHARED_VALUE | FCVAR_CHEAT,
							   "Draws a line above each ragdoll considered for retirement");

namespace
{
// The debug line above a ragdoll that may go: its height and how long it stays.
constexpr float SERVER_RETIRE_LINE_HEIGHT = 64.0f;
constexpr float SERVER_RETIRE_LINE_SECONDS = 5.0f;

void DrawRetireLine(CBaseEntity *pRagdoll, int r, int g, int b)
{
	if (g_debug_ragdoll_removal.GetInt() == 0)
		return;
	const Vector origin = pRagdoll->GetAbsOrigin();
	DebugDrawLine(origin, origin + Vector(0.0f, 0.0f, SERVER_RETIRE_LINE_HEIGHT), r, g, b, true,
				  SERVER_RETIRE_LINE_SECONDS);
}
} // namespace

bool RagdollMayRetireUnseen(CBaseEntity *pRagdoll)
{
	if (!UTIL_FindClientInPVS(pRagdoll->edict()))
	{
		DrawRetireLine(pRagdoll, 0, 255, 0);
		return true;
	}
	CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
	if (pPlayer && pPlayer->IsInViewCone(pRagdoll))
		return false;
	DrawRetireLine(pRagdoll, 0, 0, 255);
	return true;
}
