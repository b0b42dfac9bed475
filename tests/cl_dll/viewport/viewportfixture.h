// ViewportTest: viewports over the UI controls fixture (the host's panels, a
// recording surface, a temporary game directory) with a fake engine client,
// and the pieces the viewport tests share: a viewport panel that is a real
// panel and logs what it is told, a viewport that makes such panels for the
// standard kinds, and a game-event manager that records its listeners.
#pragma once

#include "cl_dll/qgui2/controlsfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/viewport/baseviewport.h"
#include "interfaces/igameevents.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/panel.h"
#include "support/fakeengineclient.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace viewporttest
{
// A viewport panel that is a panel of the UI: it shows and hides itself and
// writes "NAME show", "NAME hide", "NAME update" into a shared log.
class CLoggingViewportPanel final : public qgui::Panel, public IViewPortPanel
{
public:
	CLoggingViewportPanel(const char *pszName, bool bInput, std::vector<std::string> *pLog)
		: qgui::Panel(nullptr, pszName), m_strName(pszName), m_bInput(bInput), m_pLog(pLog)
	{
		SetVisible(false);
	}

	using qgui::Panel::SetParent;
	const char *GetName() override { return m_strName.c_str(); }
	void SetData(KeyValues *pData) override
	{
		m_Data.clear();
		for (KeyValues *pKey = pData->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
			m_Data[pKey->GetName()] = pKey->GetString();
	}
	void Reset() override {}
	void Update() override { Note("update"); }
	bool NeedsUpdate() override { return m_bNeedsUpdate; }
	bool HasInputElements() override { return m_bInput; }
	void ShowPanel(bool bShow) override
	{
		Note(bShow ? "show" : "hide");
		SetVisible(bShow);
	}
	HPanel GetPanelHandle() override { return qgui::Panel::GetPanelHandle(); }
	bool IsVisible() override { return qgui::Panel::IsVisible(); }
	void SetParent(HPanel parent) override { SetParentHandle(parent); }

	std::map<std::string, std::string> m_Data;
	bool m_bNeedsUpdate = false;

private:
	void Note(const char *pszWhat)
	{
		if (m_pLog)
			m_pLog->push_back(m_strName + " " + pszWhat);
	}

	std::string m_strName;
	bool m_bInput;
	std::vector<std::string> *m_pLog;
};

// A viewport that has classes for the standard kinds: "scores" and "info" take
// input, the others do not. It notes every kind asked for.
class CPanelMakingViewport final : public CBaseViewport
{
public:
	IViewPortPanel *CreatePanelByName(const char *pszName) override
	{
		m_Requested.emplace_back(pszName);
		const bool bInput = std::strcmp(pszName, "scores") == 0 || std::strcmp(pszName, "info") == 0;
		return new CLoggingViewportPanel(pszName, bInput, &m_Log);
	}
	CLoggingViewportPanel *Panel(const char *pszName)
	{
		return static_cast<CLoggingViewportPanel *>(FindPanelByName(pszName));
	}

	std::vector<std::string> m_Requested;
	std::vector<std::string> m_Log;
};

// Keeps the listeners it is given; "add" and "remove" go into its log.
class CRecordingGameEvents final : public IGameEventManager
{
public:
	int LoadEventsFromFile(const char *) override { return 0; }
	bool AddListener(IGameEventListener *pListener, bool bServerSide) override
	{
		m_Log.push_back(bServerSide ? "add server" : "add client");
		m_Listeners.push_back(pListener);
		return true;
	}
	void RemoveListener(IGameEventListener *pListener) override
	{
		m_Log.emplace_back("remove");
		m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), pListener), m_Listeners.end());
	}
	IGameEvent *CreateEvent(const char *pszName) override { return new KeyValues(pszName); }
	bool FireEvent(IGameEvent *pEvent) override { return FireEventClientSide(pEvent); }
	bool FireEventServerOnly(IGameEvent *pEvent) override
	{
		pEvent->Destroy();
		return true;
	}
	bool FireEventClientSide(IGameEvent *pEvent) override
	{
		for (IGameEventListener *pListener : std::vector<IGameEventListener *>(m_Listeners))
			pListener->FireGameEvent(pEvent);
		pEvent->Destroy();
		return true;
	}

	std::vector<IGameEventListener *> m_Listeners;
	std::vector<std::string> m_Log;
};

// Runs a console command as the engine would: its words become the arguments.
inline void RunViewportCommand(testsupport::CFakeEngineClient &engine, std::vector<std::string> words)
{
	ConCommandBase *pEntry = ConCommandBase::FindCommand(words.front().c_str());
	ASSERT_NE(pEntry, nullptr) << words.front();
	ASSERT_TRUE(pEntry->IsCommand());
	engine.m_Args = std::move(words);
	static_cast<ConCommand *>(pEntry)->Dispatch();
}

class ViewportTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		g_pEngineClient = &m_Engine;
	}
	void TearDown() override
	{
		g_pEngineClient = m_pSavedEngine;
		SetDeveloperLevel(m_nSavedDeveloper);
		qguitest::CControlsTest::TearDown();
	}

	testsupport::CFakeEngineClient m_Engine;
	IQEngineClient *m_pSavedEngine = g_pEngineClient;
	int m_nSavedDeveloper = GetDeveloperLevel();
};
} // namespace viewporttest
