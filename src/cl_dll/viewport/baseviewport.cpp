#include "cl_dll/viewport/baseviewport.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/viewport/backgroundpanel.h"
#include "cl_dll/viewport/viewportcommands.h"
#include "cl_dll/viewport/viewportpanelfactory.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/boundinterfaces.h"

#include <cstring>

IViewPort *g_pViewport = nullptr;

namespace baseviewport
{
constexpr const char *HUD_ANIMATION_SCRIPT = "scripts/HudAnimations.txt";
constexpr const char *HUD_LAYOUT_SCRIPT = "scripts/HudLayout.res";
// The backdrop lies behind every other child.
constexpr int BACKGROUND_ZPOS = -20;
// The panels a viewport makes unless its class says otherwise, in this order.
constexpr const char *DEFAULT_PANEL_NAMES[] = {"scores", "info", "specgui", "specmenu", "nav_progress"};
} // namespace baseviewport

CBaseViewport::CBaseViewport() : qgui::EditablePanel(nullptr, "CBaseViewport")
{
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CBaseViewport", "EditablePanel");
		qgui::RegisterPanelAnimationMap("CBaseViewport", "EditablePanel");
		return true;
	}();
	(void)s_bRegistered;
	g_pViewport = this;
	SetKeyBoardInputEnabled(false);
	SetMouseInputEnabled(false);

	HScheme clientScheme = 0;
	if (IQGuiSchemeManager *pSchemes = qgui::scheme())
		clientScheme = pSchemes->LoadSchemeFromFile("resource/ClientScheme.res", "ClientScheme");
	SetScheme(clientScheme);
	SetProportional(true);

	m_pAnimController = new qgui::AnimationController(this);
	m_pAnimController->SetScheme(clientScheme);
	m_pAnimController->SetProportional(true);
	LoadHudAnimations(false);
}

CBaseViewport::~CBaseViewport()
{
	// A destroyed viewport must not hear the events of a manager that outlives it.
	if (m_bListening && m_pGameEventManager)
		m_pGameEventManager->RemoveListener(this);
	// The backdrop goes with the viewport now rather than at the end of a frame that may not come.
	delete m_pBackGround;
	m_pBackGround = nullptr;
	RemoveAllPanels();
	delete m_pAnimController;
	m_pAnimController = nullptr;
	if (g_pViewport == this)
		g_pViewport = nullptr;
}

qgui::PanelMessageMap *CBaseViewport::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CBaseViewport");
	return s_pMap;
}

qgui::PanelAnimationMap *CBaseViewport::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CBaseViewport");
	return s_pMap;
}

void CBaseViewport::LoadHudAnimations(bool bClearAll)
{
	// A game without the script has no HUD animations; that is no error, and a new controller has nothing to
	// forget. A reload points the controller at the script all the same: the old events and what runs go,
	// the controller warns that the file is missing, and "hud_autoreloadscript" reads it once it appears.
	IQFileSystem *pFiles = qgui::filesystem();
	if (bClearAll || (pFiles && pFiles->FileExists(baseviewport::HUD_ANIMATION_SCRIPT)))
		m_pAnimController->LoadScriptFile(baseviewport::HUD_ANIMATION_SCRIPT, bClearAll);
}

void CBaseViewport::CreateBackGround()
{
	// A frame is a popup of the surface with a localised title: a viewport
	// made while the UI library lacks either has no backdrop.
	if (!qgui::surface() || !qgui::localize())
		return;
	m_pBackGround = new CBackGroundPanel(this);
	m_pBackGround->SetZPos(baseviewport::BACKGROUND_ZPOS);
	m_pBackGround->SetVisible(false);
}

void CBaseViewport::Start(IQGameUIServices *pGameUIFuncs, IGameEventManager *pGameEventManager)
{
	m_pGameUIFuncs = pGameUIFuncs;
	m_pGameEventManager = pGameEventManager;
	CreateBackGround();
	CreateDefaultPanels();
	if (m_pGameEventManager && !m_bListening)
		m_bListening = m_pGameEventManager->AddListener(this, false);
	m_bInitialized = true;
}

IViewPortPanel *CBaseViewport::CreatePanelByName(const char *pszName)
{
	return CViewPortPanelFactory::Create(pszName, this);
}

void CBaseViewport::CreateDefaultPanels()
{
	for (const char *pszName : baseviewport::DEFAULT_PANEL_NAMES)
		AddNewPanel(CreatePanelByName(pszName));
}

bool CBaseViewport::AddNewPanel(IViewPortPanel *pPanel)
{
	if (!pPanel)
	{
		DevMsg("CBaseViewport::AddNewPanel: NULL panel.\n");
		return false;
	}
	if (FindPanelByName(pPanel->GetName()))
	{
		DevMsg("CBaseViewport::AddNewPanel: panel with name '%s' already exists.\n", pPanel->GetName());
		return false;
	}
	m_Panels.push_back(pPanel);
	pPanel->SetParent(GetPanelHandle());
	return true;
}

void CBaseViewport::RemoveAllPanels()
{
	IQGuiPanel *pPanels = qgui::ipanel();
	for (IViewPortPanel *pPanel : m_Panels)
	{
		const HPanel panel = pPanel->GetPanelHandle();
		if (pPanels && panel)
			pPanels->DeletePanel(panel);
	}
	if (m_pBackGround)
	{
		m_pBackGround->MarkForDeletion();
		m_pBackGround = nullptr;
	}
	m_Panels.clear();
	m_pActivePanel = nullptr;
	m_pLastActivePanel = nullptr;
}

void CBaseViewport::ReloadScheme(const char *pszSchemeFile)
{
	if (pszSchemeFile)
	{
		IQGuiSchemeManager *pSchemes = qgui::scheme();
		const HScheme hudScheme = pSchemes ? pSchemes->LoadSchemeFromFile(pszSchemeFile, "HudScheme") : 0;
		SetScheme(hudScheme);
		SetProportional(true);
		m_pAnimController->SetScheme(hudScheme);
	}
	LoadHudAnimations(true);
	SetProportional(true);
	LoadControlSettings(baseviewport::HUD_LAYOUT_SCRIPT);
	gHUD.RefreshHudTextures();
	InvalidateLayout(true, true);
	gHUD.ResetHud();
}

void CBaseViewport::OnScreenSizeChanged(int oldWide, int oldTall)
{
	qgui::EditablePanel::OnScreenSizeChanged(oldWide, oldTall);
	ReloadScheme(nullptr);
	RemoveAllPanels();
	CreateBackGround();
	CreateDefaultPanels();
}

void CBaseViewport::SetParentHandle(HPanel newParent)
{
	qgui::EditablePanel::SetParentHandle(newParent);
	if (m_pBackGround)
		m_pBackGround->SetParentHandle(newParent);
	for (IViewPortPanel *pPanel : m_Panels)
		pPanel->SetParent(newParent);
	m_bHasParent = newParent != 0;
}

void CBaseViewport::OnThink()
{
	// An active panel that hid itself gives way to the one it displaced.
	if (m_pActivePanel && !m_pActivePanel->IsVisible())
	{
		if (m_pLastActivePanel)
		{
			m_pActivePanel = m_pLastActivePanel;
			ShowPanel(m_pActivePanel, true);
		}
		else
			m_pActivePanel = nullptr;
	}
	// The clock the client's HUD update runs the controller on.
	m_pAnimController->UpdateAnimations(g_pEngineClient ? g_pEngineClient->Time() : 0.0f);
	m_pAnimController->SetAutoReloadScript(hud_autoreloadscript.GetBool());
	// The count is taken before the loop; a panel's update may still empty the registry.
	const std::size_t nCount = m_Panels.size();
	for (std::size_t i = 0; i < nCount && i < m_Panels.size(); ++i)
	{
		IViewPortPanel *pPanel = m_Panels[i];
		if (pPanel->NeedsUpdate() && pPanel->IsVisible())
			pPanel->Update();
	}
	qgui::EditablePanel::OnThink();
}

void CBaseViewport::UpdateAllPanels()
{
	for (std::size_t i = 0; i < m_Panels.size(); ++i)
	{
		if (m_Panels[i]->IsVisible())
			m_Panels[i]->Update();
	}
}

void CBaseViewport::ShowPanel(IViewPortPanel *pPanel, bool bState)
{
	if (!pPanel)
		return;
	if (bState)
	{
		if (pPanel->HasInputElements())
		{
			// A recorded game takes no input, unless it is watched as relay TV.
			if (g_pEngineClient && g_pEngineClient->IsPlayingDemo() && !g_pEngineClient->IsWatchingRelayTV())
				return;
			if (m_pActivePanel && m_pActivePanel != pPanel)
			{
				m_pLastActivePanel = m_pActivePanel;
				m_pActivePanel->ShowPanel(false);
			}
			m_pActivePanel = pPanel;
		}
	}
	else
	{
		if (m_pActivePanel == pPanel)
			m_pActivePanel = nullptr;
		if (m_pLastActivePanel)
		{
			m_pActivePanel = m_pLastActivePanel;
			m_pLastActivePanel = nullptr;
			m_pActivePanel->ShowPanel(true);
		}
	}
	pPanel->ShowPanel(bState);
	UpdateAllPanels();
}

void CBaseViewport::ShowPanel(const char *pszName, bool bState)
{
	if (!pszName)
		return;
	if (std::strcmp(pszName, "all") == 0)
	{
		for (std::size_t i = 0; i < m_Panels.size(); ++i)
			ShowPanel(m_Panels[i], bState);
		return;
	}
	if (std::strcmp(pszName, "active") == 0)
	{
		ShowPanel(m_pActivePanel, bState);
		return;
	}
	ShowPanel(FindPanelByName(pszName), bState);
}

void CBaseViewport::ShowBackGround(bool bShow)
{
	if (m_pBackGround)
		m_pBackGround->SetVisible(bShow);
}

IViewPortPanel *CBaseViewport::FindPanelByName(const char *pszPanelName)
{
	if (!pszPanelName)
		return nullptr;
	for (IViewPortPanel *pPanel : m_Panels)
	{
		if (std::strcmp(pPanel->GetName(), pszPanelName) == 0)
			return pPanel;
	}
	return nullptr;
}

void CBaseViewport::FireGameEvent(IGameEvent *pEvent)
{
	if (pEvent && std::strcmp(pEvent->GetName(), "game_newmap") == 0)
		ShowPanel("all", false);
}

HScheme CBaseViewport::GetBackGroundScheme()
{
	return m_pBackGround ? m_pBackGround->GetScheme() : 0;
}

HPanel CBaseViewport::GetBackGroundParent()
{
	return m_pBackGround ? m_pBackGround->GetParentHandle() : 0;
}

int CBaseViewport::GetTwoLineHeight()
{
	return static_cast<int>(static_cast<float>(ScreenHeight()) * (1.0f / 480.0f) * 2.0f);
}
