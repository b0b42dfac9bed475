// MapOverviewTest: a map overview over the HUD fixture (UI controls with a
// recording surface, client entities, a fake engine client and a temporary
// game directory) with a game-event manager that keeps its listeners, the
// overview's viewport noting what it is told to show, a player resource that
// knows the players' health (the game resources it replaces are put back when it goes), and helpers that write an overview file, send
// the overview's game events and read what a frame drew.
#pragma once

#include "cl_dll/hud/hudmanagerfixture.h"
#include "cl_dll/viewport/viewportfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/gameresources.h"
#include "cl_dll/viewport/iviewport.h"
#include "cl_dll/viewport/overview/mapoverview.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mapoverviewtest
{
// Notes "show NAME" and "hide NAME" for every panel it is told to show or hide.
class CNotingViewport final : public IViewPort
{
public:
	void UpdateAllPanels() override {}
	void ShowPanel(IViewPortPanel *pPanel, bool bState) override
	{
		m_Log.push_back(std::string(bState ? "show " : "hide ") + pPanel->GetName());
	}
	void ShowPanel(const char *pszName, bool bState) override
	{
		m_Log.push_back(std::string(bState ? "show " : "hide ") + pszName);
	}
	void ShowBackGround(bool) override {}
	IViewPortPanel *FindPanelByName(const char *) override { return nullptr; }
	IViewPortPanel *GetActivePanel() override { return nullptr; }

	std::vector<std::string> m_Log;
};

// The player resource's answers of a test: only the health of each slot is known; it is current while it lives.
class CPlayerHealths final : public IGameResources
{
public:
	CPlayerHealths() : m_pSavedResources(GetGameResources()) { SetGameResources(this); }
	~CPlayerHealths() override { SetGameResources(m_pSavedResources); }
	CPlayerHealths(const CPlayerHealths &) = delete;
	CPlayerHealths &operator=(const CPlayerHealths &) = delete;
	const char *GetTeamName(int) override { return "Unknown"; }
	int GetTeamScore(int) override { return 0; }
	const Color &GetTeamColor(int) override { return m_NoColor; }
	bool IsPlayerConnected(int index) override { return GetPlayerHealth(index) > 0; }
	bool IsPlayerAlive(int index) override { return GetPlayerHealth(index) > 0; }
	bool GetPlayerInfoFlag1(int) override { return false; }
	bool IsLocalPlayerIndex(int) override { return false; }
	const char *GetPlayerDisplayName(int) override { return "ERRORNAME"; }
	int GetPlayerScore(int) override { return 0; }
	int GetPlayerPing(int) override { return 0; }
	int GetPlayerDeaths(int) override { return 0; }
	int GetPlayerFrags(int) override { return 0; }
	int GetPlayerTeam(int) override { return 0; }
	int GetPlayerHealth(int index) override
	{
		const auto found = m_Health.find(index);
		return found != m_Health.end() ? found->second : 0;
	}

	std::map<int, int> m_Health;

private:
	IGameResources *m_pSavedResources;
	Color m_NoColor;
};

// One key of an event: its name and its value as text.
struct EventKey_t
{
	const char *m_pszKey;
	std::string m_strValue;
};

class MapOverviewTest : public hudmanagertest::HudManagerTest
{
protected:
	void SetUp() override
	{
		hudmanagertest::HudManagerTest::SetUp();
		g_pGameEventManager = &m_Events;
		m_pOverview = std::make_unique<CMapOverview>(&m_Viewport);
		m_pOverview->SetParentHandle(Root());
		m_pOverview->InvalidateLayout(true, true);
	}
	void TearDown() override
	{
		m_pOverview.reset();
		g_pGameEventManager = m_pSavedEvents;
		hudmanagertest::HudManagerTest::TearDown();
	}

	// "resource/overviews/MAP.txt" with these keys, loaded through a "game_newmap" event.
	void LoadOverview(const std::string &strMap, const std::vector<EventKey_t> &keys)
	{
		std::string text = "\"" + strMap + "\"\n{\n";
		for (const EventKey_t &key : keys)
			text += std::string("\t\"") + key.m_pszKey + "\" \"" + key.m_strValue + "\"\n";
		WriteGameFile("resource/overviews/" + strMap + ".txt", text + "}\n");
		Fire("game_newmap", {{"mapname", strMap}});
	}
	// The standard test overview: the world square -4096 .. 4096 at 8 world units a map unit, full zoom 1.
	void LoadTestOverview()
	{
		LoadOverview("testmap", {{"material", "overviews/testmap"},
								 {"pos_x", "-4096"},
								 {"pos_y", "4096"},
								 {"scale", "8"},
								 {"zoom", "1"}});
	}

	// An event of that name and keys, through the game-event manager to its client-side listeners.
	void Fire(const char *pszName, const std::vector<EventKey_t> &keys)
	{
		KeyValues *pEvent = m_Events.CreateEvent(pszName);
		for (const EventKey_t &key : keys)
			pEvent->SetString(key.m_pszKey, key.m_strValue.c_str());
		m_Events.FireEventClientSide(pEvent);
	}
	// A player in slot nSlot with that user id and name, on that team, with that health.
	void AddPlayer(int nSlot, int nUserId, const char *pszName, int nTeam, int nHealth)
	{
		Fire("player_connect", {{"index", std::to_string(nSlot)}, {"userid", std::to_string(nUserId)}, {"name", pszName}});
		Fire("player_team", {{"userid", std::to_string(nUserId)}, {"team", std::to_string(nTeam)}});
		Fire("player_hurt", {{"userid", std::to_string(nUserId)}, {"health", std::to_string(nHealth)}});
	}

	// One frame of the overview at that client time, what it drew kept in the surface.
	void PaintAt(float flTime)
	{
		m_Globals.m_flCurTime = flTime;
		m_pOverview->SetTime(flTime);
		m_Surface.Forget();
		m_pOverview->Paint();
	}
	// The panel's size and zoom.
	void Frame(int nWide, int nTall, float flZoom)
	{
		m_pOverview->SetSize(nWide, nTall);
		m_pOverview->SetZoom(flZoom);
	}
	// The textured polygons drawn with that texture.
	std::vector<qguitest::SurfaceCall_t> PolygonsOf(HTextureId hTexture) const
	{
		std::vector<qguitest::SurfaceCall_t> polygons;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Polygon"))
		{
			if (call.m_Text == std::to_wstring(hTexture))
				polygons.push_back(call);
		}
		return polygons;
	}
	HTextureId TextureOf(const char *pszFile) { return m_Surface.GetTextureIdByFile(pszFile); }

	viewporttest::CRecordingGameEvents m_Events;
	CNotingViewport m_Viewport;
	std::unique_ptr<CMapOverview> m_pOverview;

private:
	IGameEventManager *m_pSavedEvents = g_pGameEventManager;
};
} // namespace mapoverviewtest
