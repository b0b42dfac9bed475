// CBaseViewport: the full-screen root panel of the in-game interface. The HUD
// elements are laid out into it from "scripts/HudLayout.res", its animation
// controller plays "scripts/HudAnimations.txt" for them, and it keeps a
// registry of named viewport panels, shown and hidden by name, of which at most
// one that takes input is active; the one it displaced comes back after it.
#pragma once

#include "cl_dll/viewport/iviewport.h"
#include "interfaces/igameevents.h"
#include "qgui2/controls/editablepanel.h"

#include <vector>

class IQGameUIServices;

namespace qgui
{
class AnimationController;
}

class CBaseViewport : public qgui::EditablePanel, public IViewPort, public IGameEventListener
{
public:
	class CBackGroundPanel;

	// Loads "resource/ClientScheme.res" as "ClientScheme" and the HUD animations; sets g_pViewport.
	CBaseViewport();
	~CBaseViewport() override;

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;
	// The background and every registered panel follow the viewport to its new parent.
	void SetParentHandle(HPanel newParent) override;
	void OnThink() override;
	// New screen size: the scheme again, then new panels of every default kind.
	void OnScreenSizeChanged(int oldWide, int oldTall) override;

	void UpdateAllPanels() override;
	void ShowPanel(IViewPortPanel *pPanel, bool bState) override;
	void ShowPanel(const char *pszName, bool bState) override;
	void ShowBackGround(bool bShow) override;
	IViewPortPanel *FindPanelByName(const char *pszPanelName) override;
	IViewPortPanel *GetActivePanel() override { return m_pActivePanel; }

	// A new map hides every panel.
	void FireGameEvent(IGameEvent *pEvent) override;

	// A new panel of the kind named ("scores", "info", "overview", "team",
	// "specmenu", "specgui", "nav_progress"), given this viewport, from the
	// kinds defined by name; null for any other name.
	virtual IViewPortPanel *CreatePanelByName(const char *pszName);
	// Deletes every registered panel and the background.
	virtual void RemoveAllPanels();
	// Registers a panel under its name, child of the viewport; false for null or a name held.
	virtual bool AddNewPanel(IViewPortPanel *pPanel);
	// "scores", "info", "specgui", "specmenu" and "nav_progress", in that order.
	virtual void CreateDefaultPanels();
	// Keeps the services, makes the background and the default panels and listens to every game event.
	virtual void Start(IQGameUIServices *pGameUIFuncs, IGameEventManager *pGameEventManager);
	// The scheme of that file (when given) as "HudScheme", the HUD's animations
	// and layout again, then the HUD's textures and a HUD reset.
	virtual void ReloadScheme(const char *pszSchemeFile);
	// A level starts, before its "game_newmap" event; nothing here.
	virtual void LevelInit() {}
	virtual bool IsNoPanelActive() { return m_pActivePanel == nullptr; }
	virtual HScheme GetBackGroundScheme();
	virtual HPanel GetBackGroundParent();
	virtual qgui::AnimationController *GetAnimationController() { return m_pAnimController; }
	// Two lines of a 480-line screen, in pixels.
	virtual int GetTwoLineHeight();

	IQGameUIServices *GetGameUIFuncs() const { return m_pGameUIFuncs; }
	IGameEventManager *GetGameEventManager() const { return m_pGameEventManager; }
	CBackGroundPanel *GetBackGroundPanel() const { return m_pBackGround; }
	IViewPortPanel *GetLastActivePanel() const { return m_pLastActivePanel; }
	int GetPanelCount() const { return static_cast<int>(m_Panels.size()); }
	IViewPortPanel *GetRegisteredPanel(int nIndex) const { return m_Panels[static_cast<std::size_t>(nIndex)]; }
	bool HasParentPanel() const { return m_bHasParent; }
	bool IsStarted() const { return m_bInitialized; }

private:
	// A hidden background behind every other child.
	void CreateBackGround();
	// Reads the HUD's animation script into the controller when the game has it; with bClearAll (a reload)
	// the controller is pointed at it in any case, dropping the old events and every running animation.
	void LoadHudAnimations(bool bClearAll);

	IQGameUIServices *m_pGameUIFuncs = nullptr;
	IGameEventManager *m_pGameEventManager = nullptr;
	CBackGroundPanel *m_pBackGround = nullptr;
	std::vector<IViewPortPanel *> m_Panels;
	bool m_bHasParent = false;
	bool m_bInitialized = false;
	IViewPortPanel *m_pActivePanel = nullptr;
	IViewPortPanel *m_pLastActivePanel = nullptr;
	qgui::AnimationController *m_pAnimController = nullptr;
	// Whether Start registered the viewport as a game-event listener.
	bool m_bListening = false;
};
