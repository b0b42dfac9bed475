// CBaseViewport: the panel the HUD and the viewport panels hang below. Started
// with the engine's game-interface functions and game-event manager, it makes
// its background panel and its default panels and listens to game events. This
// first form makes no panels of its own: the default panels it would create
// are named by CreateDefaultPanels, and panels added to it are found, shown and
// hidden by name. Made once the UI is bound, it loads "resource/ClientScheme.res"
// as the scheme "ClientScheme"; starting and reloading apply it. Its animation
// controller, a child of the viewport, plays the HUD's animation script.
#pragma once

#include "cl_dll/hud/iviewport.h"
#include "interfaces/igameevents.h"
#include "qgui2/controls/editablepanel.h"

#include <string>
#include <vector>

class IQGameUIServices;

namespace qgui
{
class AnimationController;
}

class CBaseViewport : public qgui::EditablePanel, public IViewPort, public IGameEventListener
{
public:
	CBaseViewport();
	~CBaseViewport() override;

	// Remembers the services, creates the default panels and listens to game events.
	void Start(IQGameUIServices *pGameUIFuncs, IGameEventManager *pGameEventManager);
	// The panel class names of the message and animation dictionaries.
	virtual const char *GetPanelClassName() const { return "CBaseViewport"; }
	virtual const char *GetPanelBaseClassName() const { return "EditablePanel"; }
	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;
	// The standard viewport panels by name: "scores", "info", "specgui", "specmenu", "nav_progress".
	virtual void CreateDefaultPanels();
	// Adds a panel the viewport shows and hides by name; false for null or a name already held.
	bool AddNewPanel(IViewPortPanel *pPanel);
	const std::vector<std::string> &DefaultPanelNames() const { return m_DefaultPanels; }
	// Reloads the scheme and the HUD layout from their files.
	// Applies the scheme (of that file, when given) again, then the layout file.
	void ReloadScheme(const char *pszSchemeFile, const char *pszLayoutFile);
	const char *GetSchemeFile() const { return m_SchemeFile.c_str(); }

	// The controller of the HUD's scripted animations, a child of the viewport
	// playing "scripts/HudAnimations.txt" when the game has it.
	qgui::AnimationController *GetAnimationController() { return m_pAnimationController; }
	IQGameUIServices *GetGameUIFuncs() const { return m_pGameUIFuncs; }

	IViewPortPanel *FindPanelByName(const char *pszPanelName) override;
	void ShowPanel(const char *pszName, bool bState) override;
	void ShowPanel(IViewPortPanel *pPanel, bool bState) override;

	void FireGameEvent(IGameEvent *pEvent) override;

private:
	// The tag the viewport's scheme is loaded under.
	static constexpr const char *CLIENT_SCHEME_TAG = "ClientScheme";
	// The HUD's animation events, loaded when the game has the file.
	static constexpr const char *HUD_ANIMATION_SCRIPT = "scripts/HudAnimations.txt";

	// Loads (once) the viewport's scheme, makes it the viewport's own and the
	// animation controller's, reads the HUD animations again and applies it.
	void ApplyClientScheme();
	// Reads the HUD's animation script into the controller when the game has it.
	void LoadHudAnimations(bool bClearAll);

	std::vector<IViewPortPanel *> m_Panels;
	std::vector<std::string> m_DefaultPanels;
	std::string m_SchemeFile;
	IViewPortPanel *m_pActivePanel = nullptr;
	IQGameUIServices *m_pGameUIFuncs = nullptr;
	IGameEventManager *m_pGameEventManager = nullptr;
	qgui::AnimationController *m_pAnimationController = nullptr;
};
