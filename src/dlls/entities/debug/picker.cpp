/*
 * Holds one picker switch and one player index for the whole server. The command flips the switch
 * and records its issuer even when switching off, so a second client's command ends the mode
 * instead of taking it over.
 */
#include "dlls/entities/debug/picker.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/commandclient.h"
#include "ostrum1/convar/convar.h"

namespace
{
bool g_bPickerMode = false;
int g_nDebugPlayerIndex = -1;

void Picker()
{
	g_bPickerMode = !g_bPickerMode;
	g_nDebugPlayerIndex = UTIL_GetCommandClientIndex();
}
} // namespace

bool IsPickerMode()
{
	return g_bPickerMode;
}

int GetDebugPlayerIndex()
{
	return g_nDebugPlayerIndex;
}

void DrawPickerOverlays()
{
	if (!g_bPickerMode)
		return;
	CBaseEntity *pPicked = FindPickerEntity(UTIL_PlayerByIndex(g_nDebugPlayerIndex));
	if (!pPicked)
		return;
	const int overlays = pPicked->m_debugOverlays;
	// The bits are reduced to text alone just for the text call and put back right after, so
	// picking an entity does not lose its own overlay switches.
	pPicked->m_debugOverlays = OVERLAY_TEXT_BIT;
	pPicked->DrawDebugTextOverlays();
	pPicked->m_debugOverlays = overlays;
	pPicked->DrawBBoxOverlay();
	pPicked->DrawPivotOverlay();
}

ConCommand picker("picker", Picker,
				  "Toggles 'picker' mode.  When picker is on, the bounding box, pivot and debugging text is displayed "
				  "for whatever entity the player is looking at.\n\tArguments:\tfull - enables all debug information",
				  FCVAR_CHEAT);
