// "ui_panel_animvars [CLASS]": lists the animation variables a panel class
// publishes (with its bases), or every class's own without an argument.
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/convar/convar.h"
#include "qgui2/controls/panelanimationmap.h"

namespace
{
void PrintPanelAnimationVariablesCommand()
{
	const bool bNamed = g_pEngineClient && g_pEngineClient->Cmd_Argc() > 1;
	qgui::PrintPanelAnimationMap(bNamed ? g_pEngineClient->Cmd_Argv(1) : nullptr);
}

ConCommand ui_panel_animvars("ui_panel_animvars", PrintPanelAnimationVariablesCommand,
							 "Lists the animation variables of a panel class and its bases (every class without one).");
} // namespace
