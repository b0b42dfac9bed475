// The client's UI start-up: the library bound under "CLIENT", the UI input
// feed kept, the HUD's panel property type registered, and success only with
// a client root panel from the engine; shutdown ends the UI system once and
// leaves nothing bound.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/qguistartup.h"
#include "cl_dll/hud/hudtexturehandleproperty.h"
#include "interfaces/iqengineqgui.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguiinputinternal.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/iqguisystem.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panelanimationmap.h"
#include "support/nullguiinput.h"
#include "support/nulluisystem.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>
#include <vector>

namespace qguistartuptest
{
// A UI system counting its start and end.
class CCountingUiSystem final : public testsupport::CNullUiSystem
{
public:
	bool Init(const InterfaceFactory *, int) override
	{
		++m_nInits;
		return true;
	}
	void Shutdown() override { ++m_nShutdowns; }

	int m_nInits = 0;
	int m_nShutdowns = 0;
};

// The engine's root panels: the client's is 7 unless taken away.
class CEngineRootPanels final : public IQEngineQGui
{
public:
	unsigned int GetPanel(EngineQGuiPanel_t type) override { return type == PANEL_CLIENTDLL ? m_nClientRoot : 0; }
	bool IsGameUIVisible() override { return false; }

	unsigned int m_nClientRoot = 7;
};

// The engine's factory: the eight UI services and the input feed, less the
// names withdrawn; every request recorded.
struct StartupEngine_t
{
	CCountingUiSystem m_UiSystem;
	testsupport::CNullGuiInput m_Input;
	char m_Others[8] = {};
	std::set<std::string> m_Withdrawn;
	std::vector<std::string> m_Requests;
};

StartupEngine_t *g_pStartupEngine = nullptr;

void *AnswerStartupEngine(const char *pszName, int *)
{
	StartupEngine_t &engine = *g_pStartupEngine;
	const std::string name = pszName;
	engine.m_Requests.push_back(name);
	if (engine.m_Withdrawn.count(name))
		return nullptr;
	if (name == QGUI_INTERFACE_VERSION)
		return static_cast<IQGui *>(&engine.m_UiSystem);
	if (name == QGUI_INPUTINTERNAL_INTERFACE_VERSION || name == QGUI_INPUT_INTERFACE_VERSION)
		return static_cast<IQGuiInputInternal *>(&engine.m_Input);
	const char *const others[] = {QGUI_PANEL_INTERFACE_VERSION,	 QGUI_SURFACE_INTERFACE_VERSION,
								  QGUI_SCHEME_INTERFACE_VERSION, QGUI_SYSTEM_INTERFACE_VERSION,
								  QGUI_LOCALIZE_INTERFACE_VERSION, QFILESYSTEM_INTERFACE_VERSION};
	for (int i = 0; i < 6; ++i)
		if (name == others[i])
			return &engine.m_Others[i];
	return nullptr;
}

class QGuiStartupTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		g_pStartupEngine = &m_Engine;
		m_pSavedEngineQGui = g_pEngineQGui;
		g_pEngineQGui = &m_RootPanels;
		// The shutdown below would shut the client mode down.
		g_pClientMode = nullptr;
		// Binding sets the locale's categories from the environment: later tests get theirs back.
		m_SavedLocale = std::setlocale(LC_ALL, nullptr);
	}
	void TearDown() override
	{
		QGui_Shutdown();
		std::setlocale(LC_ALL, m_SavedLocale.c_str());
		g_pEngineQGui = m_pSavedEngineQGui;
		g_pClientMode = m_pSavedMode;
		g_pStartupEngine = nullptr;
	}

	StartupEngine_t m_Engine;
	CEngineRootPanels m_RootPanels;
	IQEngineQGui *m_pSavedEngineQGui = nullptr;
	IClientMode *m_pSavedMode = g_pClientMode;
	std::string m_SavedLocale;
};

TEST_F(QGuiStartupTest, StartUpBindsTheLibraryAndKeepsTheInputFeed)
{
	ASSERT_TRUE(QGui_Startup(&AnswerStartupEngine));
	EXPECT_STREQ(qgui::GetModuleName(), "CLIENT");
	EXPECT_EQ(qgui::iqgui(), static_cast<IQGui *>(&m_Engine.m_UiSystem));
	EXPECT_EQ(m_Engine.m_UiSystem.m_nInits, 1);
	EXPECT_EQ(g_pQGuiInputInternal, static_cast<IQGuiInputInternal *>(&m_Engine.m_Input));
	// The feed is asked for after the library's eight services.
	ASSERT_EQ(m_Engine.m_Requests.size(), 9u);
	EXPECT_EQ(m_Engine.m_Requests.front(), QGUI_INTERFACE_VERSION);
	EXPECT_EQ(m_Engine.m_Requests.back(), QGUI_INPUTINTERNAL_INTERFACE_VERSION);
}

TEST_F(QGuiStartupTest, StartUpFailsWithoutAServiceTheFeedOrAClientRootPanel)
{
	struct Case_t
	{
		const char *m_pszWhat;
		const char *m_pszWithdrawn;
		unsigned int m_nClientRoot;
	};
	const Case_t cases[] = {
		{"no UI system", QGUI_INTERFACE_VERSION, 7},
		{"no surface", QGUI_SURFACE_INTERFACE_VERSION, 7},
		{"no file system", QFILESYSTEM_INTERFACE_VERSION, 7},
		{"no input feed", QGUI_INPUTINTERNAL_INTERFACE_VERSION, 7},
		{"no client root panel", "", 0},
	};
	for (const Case_t &test : cases)
	{
		m_Engine.m_Withdrawn = {test.m_pszWithdrawn};
		m_Engine.m_Requests.clear();
		m_RootPanels.m_nClientRoot = test.m_nClientRoot;
		EXPECT_FALSE(QGui_Startup(&AnswerStartupEngine)) << test.m_pszWhat;
		EXPECT_EQ(qgui::iqgui(), nullptr) << test.m_pszWhat << ": a failed start leaves nothing bound";
		EXPECT_EQ(g_pQGuiInputInternal, nullptr) << test.m_pszWhat;
	}
	// A failed binding asks for no feed.
	m_Engine.m_Withdrawn = {QGUI_INTERFACE_VERSION};
	m_Engine.m_Requests.clear();
	EXPECT_FALSE(QGui_Startup(&AnswerStartupEngine));
	EXPECT_EQ(m_Engine.m_Requests.size(), 8u);
	EXPECT_FALSE(QGui_Startup(nullptr));
}

TEST_F(QGuiStartupTest, StartUpRegistersTheHudTextureHandleConverterOnce)
{
	ASSERT_TRUE(QGui_Startup(&AnswerStartupEngine));
	qgui::IPanelAnimationPropertyConverter *pConverter = qgui::FindPanelAnimationPropertyConverter("CHudTextureHandle");
	ASSERT_NE(pConverter, nullptr);
	EXPECT_NE(dynamic_cast<CHudTextureHandleProperty *>(pConverter), nullptr);
	QGui_Shutdown();
	// A second start finds the type taken by the same converter and says nothing of it.
	testsupport::CSpewCapture spew;
	ASSERT_TRUE(QGui_Startup(&AnswerStartupEngine));
	EXPECT_EQ(qgui::FindPanelAnimationPropertyConverter("CHudTextureHandle"), pConverter);
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "Already have converter"), 0);
}

TEST_F(QGuiStartupTest, ShutdownEndsTheUiSystemOnceAndLeavesNothingBound)
{
	ASSERT_TRUE(QGui_Startup(&AnswerStartupEngine));
	QGui_Shutdown();
	EXPECT_EQ(m_Engine.m_UiSystem.m_nShutdowns, 1);
	EXPECT_EQ(qgui::iqgui(), nullptr);
	EXPECT_EQ(qgui::surface(), nullptr);
	EXPECT_EQ(qgui::input(), nullptr);
	EXPECT_EQ(g_pQGuiInputInternal, nullptr);
	// Nothing bound: a second shutdown reaches no UI system.
	QGui_Shutdown();
	EXPECT_EQ(m_Engine.m_UiSystem.m_nShutdowns, 1);
}
} // namespace qguistartuptest
