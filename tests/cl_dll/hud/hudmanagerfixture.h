// HudManagerTest: the HUD manager over the UI controls fixture (the host's
// panels, a recording surface, a temporary game directory also serving as the
// client's file system), the client's entity services and a fake engine client
// in a game, with a local player when a test makes one. The manager's element
// list is emptied before and after each test, and "hidehud", the developer
// level and the HUD message font are put back. HudAnimationTest adds a client mode with a viewport
// animation controller of its own.
#pragma once

#include "cl_dll/baseentity/baseentityfixture.h"
#include "cl_dll/qgui2/controlsfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/clientmodeshared.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/hud/hudelement.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudmanagerconsole.h"
#include "cl_dll/hud/hudtexture.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/panel.h"
#include "support/fakeengineclient.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hudmanagertest
{
// An element that writes what the manager asks of it into a shared log: "init NAME", "reset NAME", "input NAME",
// "delete NAME".
class CLoggingHudElement : public CHudElement
{
public:
	CLoggingHudElement(const char *pszName, std::vector<std::string> *pLog, int iHiddenBits = 0)
		: CHudElement(pszName), m_pLog(pLog)
	{
		SetHiddenBits(iHiddenBits);
	}
	~CLoggingHudElement() override { Note("delete"); }

	void Init() override { Note("init"); }
	void Reset() override { Note("reset"); }
	void ProcessInput() override { Note("input"); }

private:
	void Note(const char *pszWhat)
	{
		if (m_pLog)
			m_pLog->push_back(std::string(pszWhat) + " " + GetName());
	}

	std::vector<std::string> *m_pLog;
};

// An element that is also a panel, named twice: the element name and the panel name.
class CLoggingHudPanel : public CLoggingHudElement, public qgui::Panel
{
public:
	CLoggingHudPanel(const char *pszElementName, const char *pszPanelName, std::vector<std::string> *pLog,
					 int iHiddenBits = 0)
		: CLoggingHudElement(pszElementName, pLog, iHiddenBits), qgui::Panel(nullptr, pszPanelName)
	{
	}
};

class HudManagerTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		baseentitytest::BeginClientEntities(m_Globals, m_ModelInfo);
		g_pEngineClient = &m_Engine;
		g_pFileSystem = m_Files.Get();
		gHUD.Shutdown();
		hidehud.SetValue("0");
	}
	void TearDown() override
	{
		gHUD.Shutdown();
		hidehud.SetValue("0");
		g_hHudMessageFont = m_hSavedMessageFont;
		SetDeveloperLevel(m_nSavedDeveloper);
		baseentitytest::EndClientEntities();
		g_pFileSystem = m_pSavedFiles;
		g_pEngineClient = m_pSavedEngine;
		qguitest::CControlsTest::TearDown();
	}

	// The engine's local player, alive.
	C_BasePlayer *MakeLocalPlayer()
	{
		auto *pPlayer = new C_BasePlayer;
		pPlayer->Init(m_Engine.m_nLocalPlayer, 1);
		pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
		pPlayer->m_iHealth = 100;
		EXPECT_EQ(C_BasePlayer::GetLocalPlayer(), pPlayer);
		return pPlayer;
	}

	// Runs a console command with its words, as the engine does.
	void RunCommand(std::vector<std::string> words)
	{
		ConCommandBase *pEntry = ConCommandBase::FindCommand(words.front().c_str());
		ASSERT_NE(pEntry, nullptr) << words.front();
		ASSERT_TRUE(pEntry->IsCommand()) << words.front();
		m_Engine.m_Args = std::move(words);
		static_cast<ConCommand *>(pEntry)->Dispatch();
		m_Engine.m_Args.clear();
	}

	CSharedFrameState m_Globals;
	baseentitytest::CFakeModelInfo m_ModelInfo;
	testsupport::CFakeEngineClient m_Engine;
	std::vector<std::string> m_Log;
	int m_nSavedDeveloper = GetDeveloperLevel();
	HFont m_hSavedMessageFont = g_hHudMessageFont;
	IQEngineClient *m_pSavedEngine = g_pEngineClient;
	IQFileSystem *m_pSavedFiles = g_pFileSystem;
};

// A client mode whose viewport animation controller is the test's, and that counts its per-frame HUD updates.
class CHudTestClientMode final : public ClientModeShared
{
public:
	qgui::AnimationController *GetViewportAnimationController() override { return m_pController; }
	void UpdateHudVisibility() override { ++m_nHudVisibilityUpdates; }

	qgui::AnimationController *m_pController = nullptr;
	int m_nHudVisibilityUpdates = 0;
};

// The manager with a test client mode whose controller animates "HudAnimChild" below a parent under the root,
// with the events "TestSlide" (xpos to 100 over 10 s) and "ResetSlide" (ypos to 50 over 5 s).
class HudAnimationTest : public HudManagerTest
{
protected:
	void SetUp() override
	{
		HudManagerTest::SetUp();
		m_pParent = std::make_unique<qgui::Panel>(nullptr, "HudAnimParent");
		m_pParent->SetParentHandle(Root());
		m_pParent->SetBounds(0, 0, 640, 480);
		m_pChild = std::make_unique<qgui::Panel>(m_pParent.get(), "HudAnimChild");
		m_pChild->SetBounds(0, 0, 64, 24);
		m_pController = std::make_unique<qgui::AnimationController>(m_pParent.get());
		WriteGameFile("scripts/hudmanager_anims.txt", "event TestSlide { animate HudAnimChild xpos 100 linear 0 10 }\n"
													  "event ResetSlide { animate HudAnimChild ypos 50 linear 0 5 }\n");
		ASSERT_TRUE(m_pController->LoadScriptFile("scripts/hudmanager_anims.txt"));
		m_Mode.m_pController = m_pController.get();
		g_pClientMode = &m_Mode;
	}
	void TearDown() override
	{
		g_pClientMode = m_pSavedMode;
		m_pController.reset();
		m_pChild.reset();
		m_pParent.reset();
		HudManagerTest::TearDown();
	}

	int ChildX() { return qguitest::PanelXPos(*m_pChild); }
	int ChildY() { return qguitest::PanelYPos(*m_pChild); }

	CHudTestClientMode m_Mode;
	IClientMode *m_pSavedMode = g_pClientMode;
	std::unique_ptr<qgui::Panel> m_pParent;
	std::unique_ptr<qgui::Panel> m_pChild;
	std::unique_ptr<qgui::AnimationController> m_pController;
};

// A texture record of a file at a rectangle, as the HUD keeps it.
inline CHudTexture TextureRecord(const char *pszName, const char *pszFile, int x, int y, int nWide, int nTall)
{
	CHudTexture record;
	std::snprintf(record.m_szName, sizeof(record.m_szName), "%s", pszName);
	std::snprintf(record.m_szFile, sizeof(record.m_szFile), "%s", pszFile);
	record.m_bGlyph = false;
	record.m_nLeft = x;
	record.m_nTop = y;
	record.m_nRight = x + nWide;
	record.m_nBottom = y + nTall;
	return record;
}

// The names of the HUD's elements in list order.
inline std::vector<std::string> ElementNames()
{
	std::vector<std::string> names;
	for (CHudElement *pElement : gHUD.Elements())
		names.emplace_back(pElement->GetName());
	return names;
}
} // namespace hudmanagertest
