/*
 * Runs the HUD's root panel, which owns an animation controller and shows or hides the panels
 * added to it by name. The constructor loads the scheme and animation script early; Start then
 * applies the scheme to the panel and begins listening for game events. Start and ReloadScheme
 * share one path that also rereads the script, so animation colours follow the scheme.
 */
#include "cl_dll/hud/baseviewport.h"

#include "interfaces/iqfilesystem.h"
#include "interfaces/iqguischeme.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/boundinterfaces.h"

#include <cstring>
#include <strings.h>

IViewPort *gViewPortInterface = nullptr;

CBaseViewport::CBaseViewport() : qgui::EditablePanel(nullptr, "CBaseViewport"), m_SchemeFile("resource/ClientScheme.res")
{
	// The static's initialiser runs once, so building a second viewport does not register the maps
	// again.
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CBaseViewport", "EditablePanel");
		qgui::RegisterPanelAnimationMap("CBaseViewport", "EditablePanel");
		return true;
	}();
	(void)s_bRegistered;
	gViewPortInterface = this;
	// Loaded before the client mode's own schemes; applied once the viewport is
	// whole (Start), so that the HUD's viewport takes its colours too.
	HScheme clientScheme = 0;
	if (IQGuiSchemeManager *pSchemes = qgui::scheme())
		clientScheme = pSchemes->LoadSchemeFromFile(m_SchemeFile.c_str(), CLIENT_SCHEME_TAG);

	// The controller reads colour names against the viewport's scheme already.
	m_pAnimationController = new qgui::AnimationController(this);
	if (clientScheme)
		m_pAnimationController->SetScheme(clientScheme);
	LoadHudAnimations(false);
}

// Without a file system or the script file nothing is loaded or cleared, even when bClearAll is
// true.
void CBaseViewport::LoadHudAnimations(bool bClearAll)
{
	IQFileSystem *pFiles = qgui::filesystem();
	if (pFiles && pFiles->FileExists(HUD_ANIMATION_SCRIPT))
		m_pAnimationController->LoadScriptFile(HUD_ANIMATION_SCRIPT, bClearAll);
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

void CBaseViewport::ApplyClientScheme()
{
	IQGuiSchemeManager *pSchemes = qgui::scheme();
	if (!pSchemes)
		return;
	const HScheme scheme = pSchemes->LoadSchemeFromFile(m_SchemeFile.c_str(), CLIENT_SCHEME_TAG);
	SetScheme(scheme);
	// Colour names in the script resolve against the controller's scheme, now
	// the viewport's: the script is read again, what ran before is cancelled.
	m_pAnimationController->SetScheme(scheme);
	LoadHudAnimations(true);
	if (IQGuiScheme *pScheme = pSchemes->GetIScheme(scheme))
		ApplySchemeSettings(pScheme);
}

CBaseViewport::~CBaseViewport()
{
	if (m_pGameEventManager)
		m_pGameEventManager->RemoveListener(this);
	// A viewport built later has taken the global over, and it must stay published when this one
	// goes.
	if (gViewPortInterface == this)
		gViewPortInterface = nullptr;
	delete m_pAnimationController;
	m_pAnimationController = nullptr;
}

void CBaseViewport::Start(IQGameUIServices *pGameUIFuncs, IGameEventManager *pGameEventManager)
{
	m_pGameUIFuncs = pGameUIFuncs;
	m_pGameEventManager = pGameEventManager;
	ApplyClientScheme();
	CreateDefaultPanels();
	if (m_pGameEventManager)
		m_pGameEventManager->AddListener(this, false);
}

void CBaseViewport::CreateDefaultPanels()
{
	// Only names are stored here; FindPanelByName finds nothing until AddNewPanel is given a
	// panel.
	m_DefaultPanels = {"scores", "info", "specgui", "specmenu", "nav_progress"};
}

// Refuses null and a name already taken, ignoring case: after "scores", "SCORES" returns false.
// The destructor does not delete added panels.
bool CBaseViewport::AddNewPanel(IViewPortPanel *pPanel)
{
	if (!pPanel || FindPanelByName(pPanel->GetName()))
		return false;
	m_Panels.push_back(pPanel);
	return true;
}

// A null scheme file keeps the current one, which is still loaded and applied again.
void CBaseViewport::ReloadScheme(const char *pszSchemeFile, const char *pszLayoutFile)
{
	if (pszSchemeFile)
		m_SchemeFile = pszSchemeFile;
	ApplyClientScheme();
	LoadControlSettings(pszLayoutFile);
}

IViewPortPanel *CBaseViewport::FindPanelByName(const char *pszPanelName)
{
	if (!pszPanelName)
		return nullptr;
	for (IViewPortPanel *pPanel : m_Panels)
	{
		if (strcasecmp(pPanel->GetName(), pszPanelName) == 0)
			return pPanel;
	}
	return nullptr;
}

void CBaseViewport::ShowPanel(const char *pszName, bool bState)
{
	if (!pszName)
		return;
	// "all" and "active" must be lower case, unlike panel names: "ALL" is looked up as a panel.
	if (std::strcmp(pszName, "all") == 0)
	{
		// Showing all leaves the last panel added as the active one.
		for (IViewPortPanel *pPanel : m_Panels)
			ShowPanel(pPanel, bState);
		return;
	}
	if (std::strcmp(pszName, "active") == 0)
	{
		ShowPanel(m_pActivePanel, bState);
		return;
	}
	ShowPanel(FindPanelByName(pszName), bState);
}

// Showing B while A is active sends A nothing and only moves the pointer. Hiding B then leaves no
// active panel, not A.
void CBaseViewport::ShowPanel(IViewPortPanel *pPanel, bool bState)
{
	if (!pPanel)
		return;
	pPanel->ShowPanel(bState);
	if (bState)
		m_pActivePanel = pPanel;
	else if (m_pActivePanel == pPanel)
		m_pActivePanel = nullptr;
}

void CBaseViewport::FireGameEvent(IGameEvent *)
{
}
