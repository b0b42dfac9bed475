/*
 * Decides which debug drawers run on a call. The picker and the line ring are called without a
 * condition and test their own state inside, while the ground cross and the measure depend on the
 * ConVars defined here. The player index remembered by the picker command also selects whose node
 * editor overlays are drawn.
 */
#include "dlls/entities/debug/debugframe.h"

#include "dlls/ai/nodes/ai_graphdebug.h"
#include "dlls/effects/messageentity.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/debug/overlaylines.h"
#include "dlls/entities/debug/picker.h"
#include "dlls/entities/debug/playerdrawings.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "ostrum1/convar/convar.h"

ConVar debug_groundcross("debug_groundcross", "0", FCVAR_CHEAT,
						 "Draws a red cross on the walkable surface the first player aims at.");
ConVar debug_measure("debug_measure", "0", FCVAR_CHEAT,
					 "Draws measuring lines (a tick every 24 units) right and left of the point 300 units in front "
					 "of the first player.");

void DrawFrameDebugOverlays(bool bDeveloper)
{
	DrawPickerOverlays();
	DrawOverlayLines();
	// The AI node editor's picks and placement, then the node graph's display.
	DrawNodeEditorOverlays(ToBasePlayer(UTIL_PlayerByIndex(GetDebugPlayerIndex())));
	DrawGraphDebug();
	if (debug_groundcross.GetBool())
		DebugDrawGroundCrossHair();
	if (debug_measure.GetBool())
		DebugDrawMeasureOverlay();
	if (bDeveloper)
	{
		for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
		{
			// Either reason is enough, so an entity with no overlay bits still draws its timed
			// lines.
			if (pEntity->m_debugOverlays != 0 || !pEntity->m_TimedOverlayList.empty())
				pEntity->DrawDebugGeometryOverlays();
		}
	}
	DrawMessageEntities(bDeveloper);
}
