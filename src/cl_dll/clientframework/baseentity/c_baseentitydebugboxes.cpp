/*
 * Draws debug boxes around chosen entities and offers console commands to choose them. The
 * commands flip bits in an entity's m_nDebugOverlayFlags, and DrawBBoxVisualizations reads those
 * bits when it is called for that entity. Each box lasts only a moment, so it must be called again
 * every frame for the boxes to stay in view. The box commands take an entity index, or fall back
 * to whatever a trace from the local player's eyes meets.
 */
#include "cl_dll/clientframework/baseentity/c_baseentitydebugboxes.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "interfaces/contents.h"
#include "interfaces/iqdebugoverlay.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <cstdlib>

namespace
{
// How long each box stays: one frame.
constexpr float kBoxDuration = 0.01f;
// The crosshair's reach.
constexpr float kCrosshairReach = 16384.0f;

// Shows the render box of every entity given to DrawBBoxVisualizations, whatever its own bits say.
ConVar r_drawrenderboxes("r_drawrenderboxes", "0", FCVAR_CHEAT);

const char *CommandArg(int i)
{
	return g_pEngineClient ? g_pEngineClient->Cmd_Argv(i) : "";
}

int CommandArgCount()
{
	return g_pEngineClient ? g_pEngineClient->Cmd_Argc() : 0;
}

void ToggleOverlayBit(int bit)
{
	// Flipping the bit makes the same command turn the box on and then off again, without touching
	// the entity's other boxes.
	C_BaseEntity *pEntity = EntityOfCommandArgument(CommandArgCount(), CommandArg(1));
	if (pEntity)
		pEntity->m_nDebugOverlayFlags ^= bit;
}

void RemoveDecalsUnderCrosshair()
{
	if (C_BaseEntity *pEntity = EntityUnderCrosshair())
		pEntity->RemoveAllDecals();
}

ConCommand cl_removedecals("cl_removedecals", RemoveDecalsUnderCrosshair,
						   "Remove the decals from the entity under the crosshair.", FCVAR_CHEAT);
ConCommand cl_ent_bbox(
	"cl_ent_bbox", [] { ToggleOverlayBit(kDebugOverlayBBox); },
	"Displays the client's bounding box for the entity under the crosshair.", FCVAR_CHEAT);
ConCommand cl_ent_absbox(
	"cl_ent_absbox", [] { ToggleOverlayBit(kDebugOverlayAbsBox); },
	"Displays the client's absbox for the entity under the crosshair.", FCVAR_CHEAT);
ConCommand cl_ent_rbox(
	"cl_ent_rbox", [] { ToggleOverlayBit(kDebugOverlayRenderBox); },
	"Displays the client's render box for the entity under the crosshair.", FCVAR_CHEAT);
} // namespace

void DrawBBoxVisualizations(C_BaseEntity &entity)
{
	if (!g_pDebugOverlay)
		return;
	const CCollisionProperty &collision = *entity.CollisionProp();
	if (entity.m_nDebugOverlayFlags & kDebugOverlayBBox)
		g_pDebugOverlay->AddBoxOverlay(collision.GetCollisionOrigin(), collision.OBBMins(), collision.OBBMaxs(),
									   collision.GetCollisionAngles(), 190, 190, 0, 0, kBoxDuration);
	if (entity.m_nDebugOverlayFlags & kDebugOverlayAbsBox)
	{
		// The overlay takes corners relative to its origin, so the world box is shifted back: with
		// the entity at x = 100, a box from 84 to 116 becomes -16 to 16. The angles are zero
		// because this box stays aligned with the world.
		Vector mins, maxs;
		collision.WorldSpaceAABB(collision.OBBMins(), collision.OBBMaxs(), &mins, &maxs);
		g_pDebugOverlay->AddBoxOverlay(entity.GetAbsOrigin(), mins - entity.GetAbsOrigin(),
									   maxs - entity.GetAbsOrigin(), QAngle(0, 0, 0), 0, 255, 255, 0, kBoxDuration);
	}
	if ((entity.m_nDebugOverlayFlags & kDebugOverlayRenderBox) || r_drawrenderboxes.GetBool())
	{
		Vector mins, maxs;
		entity.GetRenderBounds(mins, maxs);
		g_pDebugOverlay->AddBoxOverlay(entity.GetDrawOrigin(), mins, maxs, entity.GetDrawAngles(), 255, 0, 255, 0,
									   kBoxDuration);
	}
}

C_BaseEntity *EntityUnderCrosshair()
{
	if (!g_pEngineClient)
		return nullptr;
	C_BaseEntity *pPlayer = ClientEntityList().GetBaseEntity(g_pEngineClient->GetLocalPlayer());
	if (!pPlayer)
		return nullptr;
	QAngle viewAngles;
	g_pEngineClient->GetViewAngles(viewAngles);
	Vector forward;
	AnglesToVectors(viewAngles, &forward, nullptr, nullptr);
	const Vector start = pPlayer->EyePosition();
	// The trace starts inside the player, who must be skipped or could be the first thing hit.
	CClientTraceFilterSkip filter(pPlayer, nullptr, 0);
	traceresult_t trace;
	ClientTraceLine(start, start + forward * kCrosshairReach, MASK_MOVE_SOLID, &filter, trace);
	C_BaseEntity *pHit = TraceHitEntity(trace);
	// The world counts as no entity, so callers must expect null when the player looks at a bare
	// wall.
	return pHit && !pHit->IsWorld() ? pHit : nullptr;
}

C_BaseEntity *EntityOfCommandArgument(int argc, const char *pszArgument)
{
	// The value -1 stands for no index, so typing -1 also picks the entity under the crosshair.
	// Text that is not a number becomes index 0, since atoi returns 0 for it.
	const int index = argc >= 2 && pszArgument ? atoi(pszArgument) : -1;
	if (index == -1)
		return EntityUnderCrosshair();
	return ClientEntityList().GetBaseEntity(index);
}
