/*
 * Defines the entries as namespace-scope objects, so they are constructed at start-up without a
 * call from the HUD manager. Both callbacks look up the engine and client mode pointers at each
 * run and do nothing with a null one.
 */
#include "cl_dll/hud/hudmanagerconsole.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/dbg.h"
#include "qgui2/controls/animationcontroller.h"

#include <cstdio>

ConVar hidehud("hidehud", "0", FCVAR_CHEAT);

namespace hudmanagerconsole
{
// The server keeps the field of view: every change is passed on while a game runs.
void SendFovToServer(ConVar *pVar, const char *)
{
	if (!g_pEngineClient || !g_pEngineClient->IsInGame())
		return;
	char szCommand[64];
	// %f writes six decimals, so 90 is sent as "fov 90.000000"; even the largest negative float
	// takes 47 characters, which fits.
	std::snprintf(szCommand, sizeof(szCommand), "fov %f\n", pVar->GetFloat());
	g_pEngineClient->ServerCmd(szCommand, true);
}

void StartTestHudAnimation()
{
	// The command's own name counts as an argument, so 2 means exactly one sequence name.
	if (!g_pEngineClient || g_pEngineClient->Cmd_Argc() != 2)
	{
		Msg("Usage:\n   testhudanim <anim name>\n");
		return;
	}
	if (qgui::AnimationController *pController =
			g_pClientMode ? g_pClientMode->GetViewportAnimationController() : nullptr)
		pController->StartAnimationSequence(g_pEngineClient->Cmd_Argv(1));
}

ConVar fov_to_server("_fov", "0", FCVAR_NONE, "Automates fov command to server.", &SendFovToServer);
ConCommand testhudanim("testhudanim", &StartTestHudAnimation,
					   "Test a hud element animation.\n\tArguments: <anim name>\n", FCVAR_CHEAT);
} // namespace hudmanagerconsole
