// The cheat command "shake": shakes the screen of the player who types it.
#include "dlls/entities/util/screeneffects.h"
#include "dlls/gameinterface/commandclient.h"
#include "dlls/player/baseplayer.h"
#include "ostrum1/convar/convar.h"

namespace
{
// Fixed values: the command reads no arguments.
constexpr float SHAKECOMMAND_AMPLITUDE = 25.0f;
constexpr float SHAKECOMMAND_FREQUENCY = 150.0f;
constexpr float SHAKECOMMAND_DURATION = 1.0f;
constexpr float SHAKECOMMAND_RADIUS = 750.0f;

void ShakeCommand()
{
	// Null when no player issued the command, and then nothing shakes.
	CBasePlayer *pPlayer = UTIL_GetCommandClient();
	if (!pPlayer)
		return;
	// Centred on the player's own body, so that player is at the middle of the 750 unit radius.
	UTIL_ScreenShake(pPlayer->WorldSpaceCenter(), SHAKECOMMAND_AMPLITUDE, SHAKECOMMAND_FREQUENCY,
					 SHAKECOMMAND_DURATION, SHAKECOMMAND_RADIUS, SHAKE_START, false);
}

ConCommand g_ShakeScreenCommand("shake", ShakeCommand, "Shake the screen.", FCVAR_CHEAT);
} // namespace
