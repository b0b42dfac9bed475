// ViewportPanelTest: the viewport fixture for one viewport panel at a time. The
// panel is given a recording viewport in place of the real one: it notes the
// background shown and hidden and the panels it is asked to show or hide. The
// client's clock, file system and game-event manager are the fixture's own.
#pragma once

#include "cl_dll/viewport/viewportfixture.h"

#include "interfaces/globalvars.h"

#include <string>
#include <vector>

namespace viewporttest
{
// Writes "background show", "background hide", "show NAME" and "hide NAME".
class CRecordingViewport final : public IViewPort
{
public:
	void UpdateAllPanels() override {}
	void ShowPanel(IViewPortPanel *pPanel, bool bState) override
	{
		m_Log.push_back(std::string(bState ? "show " : "hide ") + (pPanel ? pPanel->GetName() : "null"));
	}
	void ShowPanel(const char *pszName, bool bState) override
	{
		m_Log.push_back(std::string(bState ? "show " : "hide ") + pszName);
	}
	void ShowBackGround(bool bShow) override { m_Log.emplace_back(bShow ? "background show" : "background hide"); }
	IViewPortPanel *FindPanelByName(const char *) override { return nullptr; }
	IViewPortPanel *GetActivePanel() override { return nullptr; }

	std::vector<std::string> m_Log;
};

class ViewportPanelTest : public ViewportTest
{
protected:
	void SetUp() override
	{
		ViewportTest::SetUp();
		g_pFrameState = &m_Globals;
		g_pFileSystem = m_Files.Get();
		g_pGameEventManager = &m_Events;
		m_Globals.m_flCurTime = 10.0f;
	}
	void TearDown() override
	{
		g_pGameEventManager = m_pSavedEvents;
		g_pFileSystem = m_pSavedFiles;
		g_pFrameState = m_pSavedFrameState;
		ViewportTest::TearDown();
	}

	CSharedFrameState m_Globals;
	CRecordingViewport m_Viewport;
	CRecordingGameEvents m_Events;
	CSharedFrameState *m_pSavedFrameState = g_pFrameState;
	IQFileSystem *m_pSavedFiles = g_pFileSystem;
	IGameEventManager *m_pSavedEvents = g_pGameEventManager;
};
} // namespace viewporttest
