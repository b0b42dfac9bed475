#include "cl_dll/viewport/viewportcommands.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/viewport/iviewport.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <cstdlib>

ConVar hud_autoreloadscript("hud_autoreloadscript", "0", FCVAR_NONE,
							"Automatically reloads the animation script each time one is ran");

namespace viewportcommands
{
// The command's argument count, the command itself included; 0 without an engine.
int ArgumentCount()
{
	return g_pEngineClient ? g_pEngineClient->Cmd_Argc() : 0;
}

// "showpanel NAME" and "hidepanel NAME": exactly one argument or nothing happens.
void ShowOrHideNamedPanel(bool bShow)
{
	if (!g_pViewport || ArgumentCount() != 2)
		return;
	g_pViewport->ShowPanel(g_pEngineClient->Cmd_Argv(1), bShow);
}

void ShowNamedPanel()
{
	ShowOrHideNamedPanel(true);
}

void HideNamedPanel()
{
	ShowOrHideNamedPanel(false);
}

// "showinfo TYPE TITLE MESSAGE [COMMAND]": the info panel shows the message.
void ShowInfoPanel()
{
	if (!g_pViewport)
		return;
	const int nArgs = ArgumentCount();
	if (nArgs < 4)
		return;
	IViewPortPanel *pPanel = g_pViewport->FindPanelByName("info");
	if (!pPanel)
	{
		Msg("Couldn't find info panel.\n");
		return;
	}
	KeyValues *pData = new KeyValues("data");
	pData->SetInt("type", std::atoi(g_pEngineClient->Cmd_Argv(1)));
	pData->SetString("title", g_pEngineClient->Cmd_Argv(2));
	pData->SetString("msg", g_pEngineClient->Cmd_Argv(3));
	if (nArgs == 5)
		pData->SetString("cmd", g_pEngineClient->Cmd_Argv(4));
	pPanel->SetData(pData);
	g_pViewport->ShowPanel(pPanel, true);
	pData->Destroy();
}

ConCommand showpanel("showpanel", &ShowNamedPanel, "Shows a viewport panel <name>");
ConCommand hidepanel("hidepanel", &HideNamedPanel, "Hides a viewport panel <name>");
ConCommand showinfo("showinfo", &ShowInfoPanel, "Shows a info panel: <type> <title> <message> [<command>]");
} // namespace viewportcommands
