#include "cl_dll/clientframework/qguistartup.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/hud/hudtexturehandleproperty.h"
#include "cl_dll/hud/panels/icenterprint.h"
#include "cl_dll/hud/panels/idebugoverlaypanel.h"
#include "cl_dll/hud/panels/ifpspanel.h"
#include "cl_dll/hud/panels/iloadingdisc.h"
#include "cl_dll/hud/panels/imessagechars.h"
#include "cl_dll/hud/panels/inetgraphpanel.h"
#include "cl_dll/hud/panels/itextmessage.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqengineqgui.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguiinputinternal.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panelanimationmap.h"

IQGuiInputInternal *g_pQGuiInputInternal = nullptr;

namespace qguistartup
{
// Binds the library and keeps the feed; false without any of it.
bool BindClientUi(InterfaceFactory appSystemFactory)
{
	const InterfaceFactory factories[] = {appSystemFactory};
	if (!qgui::BindInterfaces("CLIENT", factories, 1))
		return false;
	// Bound, so the factory is there.
	g_pQGuiInputInternal =
		static_cast<IQGuiInputInternal *>(appSystemFactory(QGUI_INPUTINTERNAL_INTERFACE_VERSION, nullptr));
	return g_pQGuiInputInternal != nullptr;
}

// HUD panels name their texture variables by this type; its converter lives as long as the library.
void RegisterHudTextureHandleConverter()
{
	static CHudTextureHandleProperty s_HudTextureHandleProperty;
	static const bool s_bRegistered = [] {
		qgui::AddPanelAnimationPropertyConverter("CHudTextureHandle", &s_HudTextureHandleProperty);
		return true;
	}();
	(void)s_bRegistered;
}

// What binding left behind, once the UI system has ended.
void ReleaseClientUi()
{
	// Its panel goes while the services it was made through are still bound.
	if (qgui::ipanel())
		qgui::DeleteSharedAnimationController();
	if (IQGui *pUiSystem = qgui::iqgui())
		pUiSystem->Shutdown();
	qgui::ReleaseInterfaces();
	g_pQGuiInputInternal = nullptr;
}

HPanel ToolsPanel()
{
	return g_pEngineQGui ? g_pEngineQGui->GetPanel(PANEL_TOOLS) : 0;
}

// "cl_panelanimation [CLASS]": one class's animation variables and its bases', or every class's.
void ShowPanelAnimationVariables()
{
	if (g_pEngineClient && g_pEngineClient->Cmd_Argc() == 2)
		qgui::PrintPanelAnimationMap(g_pEngineClient->Cmd_Argv(1));
	else
		qgui::PrintPanelAnimationMap(nullptr);
}

ConCommand cl_panelanimation("cl_panelanimation", &ShowPanelAnimationVariables,
							 "Shows panel animation variables: <panelname | blanak for all panels>.");
} // namespace qguistartup

bool QGui_Startup(InterfaceFactory appSystemFactory)
{
	// The client root panel is the engine's own: the client makes none.
	if (qguistartup::BindClientUi(appSystemFactory))
	{
		qguistartup::RegisterHudTextureHandleConverter();
		if (ClientRootPanel() != 0)
			return true;
	}
	// A client that does not start is never shut down: nothing stays bound.
	qguistartup::ReleaseClientUi();
	return false;
}

void QGui_CreateGlobalPanels()
{
	const HPanel clientRoot = ClientRootPanel();
	const HPanel tools = qguistartup::ToolsPanel();
	g_pTextMessage->Create(clientRoot);
	g_pCenterPrint->Create(clientRoot);
	g_pLoadingDisc->Create(clientRoot);
	g_pMessageChars->Create(clientRoot);
	g_pFPSPanel->Create(tools);
	g_pNetGraphPanel->Create(tools);
	g_pDebugOverlayPanel->Create(tools);
}

void QGui_PreRender()
{
	PROFILE_SCOPE_IN_GROUP("QGui_PreRender", PROFILE_GROUP_UNACCOUNTED);
	if (!g_pEngineClient)
		return;
	const bool bDemo = g_pEngineClient->IsPlayingDemo();
	g_pLoadingDisc->SetLoadingVisible(g_pEngineClient->IsDrawingLoadingImage() && !bDemo);
	g_pLoadingDisc->SetPausedVisible(g_pEngineClient->IsPaused() && !g_pEngineClient->IsPauseIndicatorHidden() &&
									 !bDemo);
}

void QGui_Shutdown()
{
	g_pDebugOverlayPanel->Destroy();
	g_pNetGraphPanel->Destroy();
	g_pFPSPanel->Destroy();
	g_pMessageChars->Destroy();
	g_pLoadingDisc->Destroy();
	g_pCenterPrint->Destroy();
	g_pTextMessage->Destroy();
	if (g_pClientMode)
		g_pClientMode->Shutdown();
	qguistartup::ReleaseClientUi();
}
