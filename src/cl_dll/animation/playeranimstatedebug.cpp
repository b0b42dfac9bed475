// The debug display of the client's player animation state: the state of the
// player "cl_showanimstate" names, as lines on the engine's console overlay,
// copied to the console and to "AnimState.log" as "cl_showanimstate_log" asks,
// and a red triangle from the player's feet along the eyes.
#include "cl_dll/animation/c_baseanimatingoverlay.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/animstate/playeranimstate.h"
#include "interfaces/iqdebugoverlay.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

namespace
{
constexpr int ANIMSTATE_TEXT_BYTES = 4096;
// An overlay layer whose m_nOrder holds this value is treated as switched off.
constexpr int ANIMSTATE_LAYER_OFF = 15;
constexpr int ANIMSTATE_FIRST_AIM_LAYER = 1;
constexpr int ANIMSTATE_AIM_LAYERS = 4;
constexpr float ANIMSTATE_ARROW_LENGTH = 80.0f;
constexpr float ANIMSTATE_ARROW_HALF_WIDTH = 5.0f;
constexpr float ANIMSTATE_ARROW_HEIGHT = 3.0f;
// The short lifetime makes each triangle vanish almost at once, so repeated drawing leaves no
// trail behind a moving player.
constexpr float ANIMSTATE_ARROW_SECONDS = 0.01f;
constexpr float ANIMSTATE_DEG_TO_RAD = 0.017453292f;

ConVar cl_showanimstate("cl_showanimstate", "-1", FCVAR_CHEAT,
						"Show the (client) animation state for the specified entity (-1 for none).");
ConVar cl_showanimstate_log("cl_showanimstate_log", "0", FCVAR_CHEAT,
							"1 to output cl_showanimstate to Msg(). 2 to store in AnimState.log. 3 for both.");

// "AnimState.log", opened on the first line written to it and kept open (a
// file system the engine hands over afresh opens it afresh).
FileHandle_t AnimStateLogFile()
{
	static FileHandle_t s_File = FILESYSTEM_INVALID_HANDLE;
	static IQFileSystem *s_pOpenedBy = nullptr;
	if (g_pFileSystem && s_pOpenedBy != g_pFileSystem)
	{
		// The file system is noted before the result of the open is known, so a failed open is not
		// tried again until g_pFileSystem changes. Opening with "wt" empties the log of an earlier
		// run.
		s_pOpenedBy = g_pFileSystem;
		s_File = g_pFileSystem->Open("AnimState.log", "wt", nullptr);
	}
	return s_File;
}

// Text to the console and the log file, as "cl_showanimstate_log" asks.
void AnimStateLog(const char *pszFormat, ...)
{
	char text[ANIMSTATE_TEXT_BYTES];
	va_list args;
	va_start(args, pszFormat);
	Q_vsnprintf(text, sizeof(text), pszFormat, args);
	va_end(args);
	const int mode = cl_showanimstate_log.GetInt();
	if (mode == 1 || mode == 3)
		Msg("%s", text);
	// Any value from 2 up writes the file, but of these only 3 also writes the console: 4 logs to
	// the file alone.
	if (mode >= 2)
	{
		FileHandle_t file = AnimStateLogFile();
		if (file != FILESYSTEM_INVALID_HANDLE)
		{
			g_pFileSystem->Write(text, static_cast<int>(std::strlen(text)), file);
			// Flushing after each piece lets the log be followed while the game still holds it
			// open.
			g_pFileSystem->Flush(file);
		}
	}
}

// One overlay line, also logged as a line of its own.
void AnimStatePrintf(int line, const char *pszFormat, ...)
{
	char text[ANIMSTATE_TEXT_BYTES];
	va_list args;
	va_start(args, pszFormat);
	Q_vsnprintf(text, sizeof(text), pszFormat, args);
	va_end(args);
	// The finished text goes through "%s" here and in the log, so a percent sign in a sequence
	// name is not read as a format.
	if (g_pEngineClient)
		g_pEngineClient->Con_NPrintf(line, "%s", text);
	AnimStateLog("%s\n", text);
}
} // namespace

bool ShowsAnimStateFor(int entityIndex)
{
	// The variable's default of -1 stands for no entity, so negative indices are ruled out first;
	// otherwise an entity index of -1 would match it.
	return entityIndex >= 0 && cl_showanimstate.GetInt() == entityIndex;
}

void CBasePlayerAnimState::DebugShowAnimState(int firstLine)
{
	// The counter advances with each overlay line. The display takes 8 lines when the yaw blend
	// shows its idle layer and 7 otherwise, so a caller placing text below must leave room for 8.
	int line = firstLine;
	AnimStateLog("----------------- frame %d -----------------\n", g_pFrameState ? g_pFrameState->m_nFrameCount : 0);
	AnimStatePrintf(line++, "main: %s, cycle: %.2f\n", m_pPlayer->SequenceName(m_pPlayer->GetSequence()),
					m_pPlayer->GetCycle());
	const bool bYawBlend = m_Config.m_nLegAnimKind == LEG_ANIM_YAW_BLEND;
	if (bYawBlend && m_pPlayer->GetNumAnimOverlays() > 0)
	{
		const C_AnimationLayer *pIdle = m_pPlayer->GetAnimOverlay(0);
		AnimStatePrintf(line++, "idle: %s, weight: %.2f\n", m_pPlayer->SequenceName(pIdle->m_nSequence),
						pIdle->m_flWeight);
	}
	for (int i = 0; i < ANIMSTATE_AIM_LAYERS; ++i)
	{
		// Aims 0 to 3 are overlays 1 to 4, since overlay 0 is the idle layer. The count is tested
		// before the layer is fetched, so a player with fewer overlays yields null here.
		const int index = ANIMSTATE_FIRST_AIM_LAYER + i;
		const C_AnimationLayer *pLayer = index < m_pPlayer->GetNumAnimOverlays() ? m_pPlayer->GetAnimOverlay(index)
																				   : nullptr;
		// Each aim takes one line even when its layer is off or absent, which keeps the lines
		// below from jumping as layers come and go; -1.00 for weight and cycle marks such a layer.
		if (pLayer && pLayer->m_nOrder != ANIMSTATE_LAYER_OFF)
			AnimStatePrintf(line++, "%s, weight: %.2f, cycle: %.2f, aim (%d)", m_pPlayer->SequenceName(pLayer->m_nSequence),
							pLayer->m_flWeight, pLayer->m_flCycle, i);
		else
			AnimStatePrintf(line++, "--, weight: %.2f, cycle: %.2f, aim (%d)", -1.0f, -1.0f, i);
	}
	AnimStatePrintf(line++, "vel: %.2f, time: %.2f, max: %.2f", GetPlayerSpeed2D(), AnimStateTime(), m_flMaxGroundSpeed);
	// The yaw blend is described by its move and gait yaw, the other leg kinds by their two
	// movement pose values. Either way it is one line.
	if (bYawBlend)
		AnimStatePrintf(line++, "ent yaw: %.2f, body_yaw: %.2f, move_yaw: %.2f, gait_yaw: %.2f, body_pitch: %.2f",
						m_angRender.y, m_flLastBodyYaw, m_flLastMoveYaw, m_flGaitYaw, m_flLastBodyPitch);
	else
		AnimStatePrintf(line++, "ent yaw: %.2f, body_yaw: %.2f, body_pitch: %.2f, move_x: %.2f, move_y: %.2f",
						m_angRender.y, m_flLastBodyYaw, m_flLastBodyPitch, m_vMovePose[0], m_vMovePose[1]);
	AnimStateLog("--------------------------------------------\n\n");

	// The text above does not depend on the debug overlay; only the triangle is skipped without
	// it.
	if (!g_pDebugOverlay)
		return;
	const Vector origin = m_pPlayer->GetAbsOrigin() + Vector(0.0f, 0.0f, ANIMSTATE_ARROW_HEIGHT);
	// Only the yaw is used, so the triangle stays level however far the player looks up or down.
	const float yaw = m_flEyeYaw * ANIMSTATE_DEG_TO_RAD;
	const Vector forward(std::cos(yaw), std::sin(yaw), 0.0f);
	// This is forward turned by a quarter turn. At a yaw of 90 degrees forward is (0, 1) and
	// across is (-1, 0), so the tip lies 80 units along y and the base corners 5 units to either
	// side in x.
	const Vector across(-forward.y, forward.x, 0.0f);
	g_pDebugOverlay->AddTriangleOverlay(origin + forward * ANIMSTATE_ARROW_LENGTH, origin + across * ANIMSTATE_ARROW_HALF_WIDTH,
										origin - across * ANIMSTATE_ARROW_HALF_WIDTH, 255, 0, 0, 255, false,
										ANIMSTATE_ARROW_SECONDS);
}
