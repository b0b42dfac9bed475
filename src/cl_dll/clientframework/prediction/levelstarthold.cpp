#include "cl_dll/clientframework/prediction/levelstarthold.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clienttickinterval.h"
#include "game_shared/usercmd/usercmd.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqenginecvar.h"
#include "ostrum1/convar/convar.h"

bool IsHeldAtLevelStart(float flServerTime)
{
	if (flServerTime >= LEVEL_START_HOLD_SECONDS || !g_pFrameState || g_pFrameState->m_nLoadType != MapLoad_NewGame)
		return false;
	// The engine's own variable, looked up only while a hold may apply: the
	// console it lives in is the engine's, not the library's.
	const ConVar *pDeveloper = g_pCVar ? g_pCVar->FindVar("developer") : nullptr;
	return pDeveloper && pDeveloper->GetInt() == 0;
}

float ServerTimeOfCommand(int commandNumber, int acknowledgedCommand, int packetTick)
{
	return static_cast<float>((packetTick + (commandNumber - acknowledgedCommand)) *
							  static_cast<double>(CLIENT_TICK_INTERVAL));
}

void HoldCommand(CUserCmd &command)
{
	command.m_flForwardMove = 0.0f;
	command.m_flSideMove = 0.0f;
	command.m_flUpMove = 0.0f;
	command.m_iButtons = 0;
	command.m_cImpulse = 0;
}
