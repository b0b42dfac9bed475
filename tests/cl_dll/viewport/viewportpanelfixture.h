// ViewportPanelTest: the HUD manager fixture (UI services, a recording surface
// of 640x480, a fake engine client, the game directory as the client's file
// system, the client's entities and clock) for one viewport panel at a time,
// with a viewport that keeps panels by name and writes what it is asked into a
// log, a game-event manager that records its listeners, and the engine's key
// bindings as the test binds them. A small stand-in panel plays the panels the
// viewport's other kinds would be.
#pragma once

#include "cl_dll/hud/hudmanagerfixture.h"
#include "cl_dll/viewport/viewportfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/viewport/iviewport.h"
#include "interfaces/iqgameuiservices.h"
#include "qgui2/controls/panel.h"
#include "qstdlib/keyvaluessystem.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace viewporttest
{
// A viewport panel that is a plain panel of the UI and shows and hides as told.
class CStandInPanel final : public qgui::Panel, public IViewPortPanel
{
public:
	CStandInPanel(const char *pszName, bool bInput) : qgui::Panel(nullptr, pszName), m_strName(pszName), m_bInput(bInput)
	{
		SetVisible(false);
	}

	using qgui::Panel::SetParent;
	const char *GetName() override { return m_strName.c_str(); }
	void SetData(KeyValues *) override {}
	void Reset() override {}
	void Update() override {}
	bool NeedsUpdate() override { return false; }
	bool HasInputElements() override { return m_bInput; }
	void ShowPanel(bool bShow) override { SetVisible(bShow); }
	HPanel GetPanelHandle() override { return qgui::Panel::GetPanelHandle(); }
	bool IsVisible() override { return qgui::Panel::IsVisible(); }
	void SetParent(HPanel parent) override { SetParentHandle(parent); }

private:
	std::string m_strName;
	bool m_bInput;
};

// Finds the panels it is given by name and notes each request: "show NAME", "hide NAME", "background show",
// "background hide" and "update all". A panel it keeps is shown or hidden as asked; the active panel is
// whatever the test sets.
class CRecordingViewPort final : public IViewPort
{
public:
	void UpdateAllPanels() override { m_Log.emplace_back("update all"); }
	void ShowPanel(IViewPortPanel *pPanel, bool bState) override
	{
		m_Log.push_back(std::string(bState ? "show " : "hide ") + (pPanel ? pPanel->GetName() : "null"));
		if (pPanel && IsKept(pPanel))
			pPanel->ShowPanel(bState);
	}
	void ShowPanel(const char *pszName, bool bState) override
	{
		if (IViewPortPanel *pPanel = FindPanelByName(pszName))
			ShowPanel(pPanel, bState);
		else
			m_Log.push_back(std::string(bState ? "show " : "hide ") + pszName);
	}
	void ShowBackGround(bool bShow) override { m_Log.emplace_back(bShow ? "background show" : "background hide"); }
	IViewPortPanel *FindPanelByName(const char *pszName) override
	{
		const auto it = m_Panels.find(pszName);
		return it == m_Panels.end() ? nullptr : it->second;
	}
	IViewPortPanel *GetActivePanel() override { return m_pActive; }

	std::map<std::string, IViewPortPanel *> m_Panels;
	IViewPortPanel *m_pActive = nullptr;
	std::vector<std::string> m_Log;

private:
	bool IsKept(const IViewPortPanel *pPanel) const
	{
		return std::any_of(m_Panels.begin(), m_Panels.end(), [pPanel](const auto &entry) { return entry.second == pPanel; });
	}
};

// The engine's bindings by key code; other keys are unbound.
class CBoundKeys final : public IQGameUIServices
{
public:
	bool IsKeyDown(const char *, bool &bIsDown) override
	{
		bIsDown = false;
		return false;
	}
	const char *Key_NameForBinding(const char *) override { return nullptr; }
	const char *Key_BindingForKey(int nKey) override
	{
		const auto it = m_Bindings.find(nKey);
		return it == m_Bindings.end() ? nullptr : it->second.c_str();
	}

	std::map<int, std::string> m_Bindings;
};

class ViewportPanelTest : public hudmanagertest::HudManagerTest
{
protected:
	void SetUp() override
	{
		HudManagerTest::SetUp();
		// Key names are interned without regard to case, keeping the first spelling. The controls name their
		// messages "Command"; the menus' entries have "command" keys: the controls' spelling goes first, so that
		// tests which read message names back see it whatever order the tests run in.
		KeyValuesSystem()->GetSymbolForString("Command");
		g_pGameUIFuncs = &m_Keys;
		g_pViewport = &m_ViewPort;
		g_pGameEventManager = &m_Events;
		m_Globals.m_flCurTime = 10.0f;
	}
	void TearDown() override
	{
		g_pGameEventManager = m_pSavedEvents;
		g_pViewport = m_pSavedViewport;
		g_pGameUIFuncs = m_pSavedKeys;
		HudManagerTest::TearDown();
	}

	// A player entity of that index, not the local one.
	C_BasePlayer *MakePlayer(int nIndex)
	{
		auto *pPlayer = new C_BasePlayer;
		pPlayer->Init(nIndex, 1);
		return pPlayer;
	}

	CRecordingViewPort m_ViewPort;
	CBoundKeys m_Keys;
	CRecordingGameEvents m_Events;
	IQGameUIServices *m_pSavedKeys = g_pGameUIFuncs;
	IViewPort *m_pSavedViewport = g_pViewport;
	IGameEventManager *m_pSavedEvents = g_pGameEventManager;
};
} // namespace viewporttest
