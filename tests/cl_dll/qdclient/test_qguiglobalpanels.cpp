// The client's global panels: created under the engine's client root panel
// (text message, centre print, loading disc, message chars) and tools panel
// (FPS, net graph, debug overlay) in that order, destroyed in the reverse one
// before the client mode's Shutdown; the loading and paused discs set before
// each frame; and "cl_panelanimation".
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/clientmodeshared.h"
#include "cl_dll/clientframework/qguistartup.h"
#include "cl_dll/hud/panels/icenterprint.h"
#include "cl_dll/hud/panels/idebugoverlaypanel.h"
#include "cl_dll/hud/panels/ifpspanel.h"
#include "cl_dll/hud/panels/iloadingdisc.h"
#include "cl_dll/hud/panels/imessagechars.h"
#include "cl_dll/hud/panels/inetgraphpanel.h"
#include "cl_dll/hud/panels/itextmessage.h"
#include "interfaces/iqengineqgui.h"
#include "ostrum1/convar/convar.h"
#include "qgui2/controls/panel.h"
#include "qgui2/controls/panelanimationmap.h"
#include "support/fakeengineclient.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qguiglobalpanelstest
{
using Log_t = std::vector<std::string>;

// What the stand-in services were told, "create NAME PARENT" and "destroy NAME".
Log_t g_GlobalPanelLog;

// Adds one entry per call to the shared log, so a test that compares the whole vector checks which
// calls were made and in what order. The parent is written for "create" alone: "fps" with parent
// 31 becomes "create fps 31", while its destruction is just "destroy fps" and the default parent
// of 0 never shows.
void NoteGlobalPanel(const char *pszName, const char *pszWhat, HPanel parent = 0)
{
	std::string line = std::string(pszWhat) + " " + pszName;
	// Compared as a std::string because == on two char pointers would compare addresses, not text.
	if (std::string(pszWhat) == "create")
		line += " " + std::to_string(parent);
	g_GlobalPanelLog.push_back(line);
}

// One stand-in per service: creation and destruction logged, the rest inert.
class CLoggingTextMessage final : public ITextMessage
{
public:
	void Create(HPanel parent) override { NoteGlobalPanel("textmessage", "create", parent); }
	void Destroy() override { NoteGlobalPanel("textmessage", "destroy"); }
	void SetPosition(int, int) override {}
	void AddChar(int, int, int, int, wchar_t) override {}
	void GetTextLength(int *, int *, const char *) override {}
	int GetFontInfo(TextMessageCharSpacing *, HFont) override { return 0; }
	void SetFont(HFont) override {}
	void SetDefaultFont() override {}
};

class CLoggingCenterPrint final : public ICenterPrint
{
public:
	void Create(HPanel parent) override { NoteGlobalPanel("centerprint", "create", parent); }
	void Destroy() override { NoteGlobalPanel("centerprint", "destroy"); }
	void SetTextColor(int, int, int, int) override {}
	void Print(const char *) override {}
	void Print(const wchar_t *) override {}
	void ColorPrint(int, int, int, int, const char *) override {}
	void ColorPrint(int, int, int, int, const wchar_t *) override {}
	void Clear() override {}
};

// Besides the log it keeps the visibility values it was given, one element per call, so a test
// sees both the value and how often it was set.
class CLoggingLoadingDisc final : public ILoadingDisc
{
public:
	void Create(HPanel parent) override { NoteGlobalPanel("loadingdisc", "create", parent); }
	void Destroy() override { NoteGlobalPanel("loadingdisc", "destroy"); }
	void SetLoadingVisible(bool bVisible) override { m_Loading.push_back(bVisible); }
	void SetPausedVisible(bool bVisible) override { m_Paused.push_back(bVisible); }

	std::vector<bool> m_Loading;
	std::vector<bool> m_Paused;
};

class CLoggingMessageChars final : public IMessageChars
{
public:
	void Create(HPanel parent) override { NoteGlobalPanel("messagechars", "create", parent); }
	void Destroy() override { NoteGlobalPanel("messagechars", "destroy"); }
	void DrawString(HFont, int, int, const char *, ...) override {}
	void DrawString(HFont, int, int, int, int, int, int, const char *, ...) override {}
	void DrawStringForTime(float, HFont, int, int, const char *, ...) override {}
	// Hands x back unchanged, as if the text had taken no room.
	int DrawStringForTime(float, HFont, int x, int, int, int, int, int, const char *, ...) override { return x; }
	int DrawStringForTimeWithID(int, float, HFont, int x, int, int, int, int, int, const char *, ...) override
	{
		return x;
	}
	void RemoveStringsByID(int) override {}
	void GetStringLength(HFont, int *, int *, const char *, ...) override {}
	void Clear() override {}
};

class CLoggingFPSPanel final : public IFPSPanel
{
public:
	void Create(HPanel parent) override { NoteGlobalPanel("fps", "create", parent); }
	void Destroy() override { NoteGlobalPanel("fps", "destroy"); }
};

class CLoggingNetGraphPanel final : public INetGraphPanel
{
public:
	void Create(HPanel parent) override { NoteGlobalPanel("netgraph", "create", parent); }
	void Destroy() override { NoteGlobalPanel("netgraph", "destroy"); }
};

class CLoggingDebugOverlayPanel final : public IDebugOverlayPanel
{
public:
	void Create(HPanel parent) override { NoteGlobalPanel("debugoverlay", "create", parent); }
	void Destroy() override { NoteGlobalPanel("debugoverlay", "destroy"); }
};

// A client mode whose Shutdown joins the log.
class CLoggingClientMode final : public ClientModeShared
{
public:
	// Does not call the base class, so none of ClientModeShared's own shutdown work runs. Writing
	// to the same log as the panels is what makes the order between the two visible.
	void Shutdown() override { g_GlobalPanelLog.emplace_back("client mode shutdown"); }
};

// The engine's root panels: the client's is 21, the tools panel 31.
class CGlobalPanelRoots final : public IQEngineQGui
{
public:
	unsigned int GetPanel(EngineQGuiPanel_t type) override
	{
		return type == PANEL_CLIENTDLL ? 21u : type == PANEL_TOOLS ? 31u : 0u;
	}
	bool IsGameUIVisible() override { return false; }
};

class QGuiGlobalPanelsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The log is a namespace variable that outlives the fixture, so it has to be emptied for
		// each test.
		g_GlobalPanelLog.clear();
		g_pTextMessage = &m_TextMessage;
		g_pCenterPrint = &m_CenterPrint;
		g_pLoadingDisc = &m_LoadingDisc;
		g_pMessageChars = &m_MessageChars;
		g_pFPSPanel = &m_FPS;
		g_pNetGraphPanel = &m_NetGraph;
		g_pDebugOverlayPanel = &m_DebugOverlay;
		g_pEngineQGui = &m_Roots;
		g_pEngineClient = &m_Engine;
		// No client mode by default. A test that wants one sets its own, as the shutdown test
		// does.
		g_pClientMode = nullptr;
	}
	void TearDown() override
	{
		g_pTextMessage = m_pSavedTextMessage;
		g_pCenterPrint = m_pSavedCenterPrint;
		g_pLoadingDisc = m_pSavedLoadingDisc;
		g_pMessageChars = m_pSavedMessageChars;
		g_pFPSPanel = m_pSavedFPS;
		g_pNetGraphPanel = m_pSavedNetGraph;
		g_pDebugOverlayPanel = m_pSavedDebugOverlay;
		g_pEngineQGui = m_pSavedRoots;
		g_pEngineClient = m_pSavedEngine;
		g_pClientMode = m_pSavedMode;
		g_GlobalPanelLog.clear();
	}

	CLoggingTextMessage m_TextMessage;
	CLoggingCenterPrint m_CenterPrint;
	CLoggingLoadingDisc m_LoadingDisc;
	CLoggingMessageChars m_MessageChars;
	CLoggingFPSPanel m_FPS;
	CLoggingNetGraphPanel m_NetGraph;
	CLoggingDebugOverlayPanel m_DebugOverlay;
	CGlobalPanelRoots m_Roots;
	testsupport::CFakeEngineClient m_Engine;
	ITextMessage *m_pSavedTextMessage = g_pTextMessage;
	ICenterPrint *m_pSavedCenterPrint = g_pCenterPrint;
	ILoadingDisc *m_pSavedLoadingDisc = g_pLoadingDisc;
	IMessageChars *m_pSavedMessageChars = g_pMessageChars;
	IFPSPanel *m_pSavedFPS = g_pFPSPanel;
	INetGraphPanel *m_pSavedNetGraph = g_pNetGraphPanel;
	IDebugOverlayPanel *m_pSavedDebugOverlay = g_pDebugOverlayPanel;
	IQEngineQGui *m_pSavedRoots = g_pEngineQGui;
	IQEngineClient *m_pSavedEngine = g_pEngineClient;
	IClientMode *m_pSavedMode = g_pClientMode;
};

// Compares the complete log, so a missing, extra or swapped creation fails as surely as a wrong
// parent.
TEST_F(QGuiGlobalPanelsTest, TheGlobalPanelsAreMadeUnderTheClientRootAndToolsPanelsInOrder)
{
	QGui_CreateGlobalPanels();
	EXPECT_EQ(g_GlobalPanelLog, (Log_t{"create textmessage 21", "create centerprint 21", "create loadingdisc 21",
									   "create messagechars 21", "create fps 31", "create netgraph 31",
									   "create debugoverlay 31"}));
}

TEST_F(QGuiGlobalPanelsTest, ShutdownDestroysThemInReverseThenShutsTheClientModeDown)
{
	// Lives on the stack of this test, so g_pClientMode is cleared further down before the object
	// goes out of scope.
	CLoggingClientMode mode;
	g_pClientMode = &mode;
	QGui_Shutdown();
	EXPECT_EQ(g_GlobalPanelLog, (Log_t{"destroy debugoverlay", "destroy netgraph", "destroy fps",
									   "destroy messagechars", "destroy loadingdisc", "destroy centerprint",
									   "destroy textmessage", "client mode shutdown"}));
	// Without a client mode only the panels go.
	g_GlobalPanelLog.clear();
	g_pClientMode = nullptr;
	QGui_Shutdown();
	// Seven entries are the seven panels; an eighth could only come from a client mode.
	EXPECT_EQ(g_GlobalPanelLog.size(), 7u);
}

// Each row holds four engine states followed by the two visibilities expected from them. With a
// loading image, a pause and a demo all on, both discs stay hidden; with a loading image, a pause
// and a hidden pause indicator, only the loading disc shows.
TEST_F(QGuiGlobalPanelsTest, BeforeEachFrameTheDiscsFollowTheEngineButNotDuringADemo)
{
	const struct
	{
		bool m_bLoadingImage;
		bool m_bPaused;
		bool m_bIndicatorHidden;
		bool m_bDemo;
		bool m_bLoadingShown;
		bool m_bPausedShown;
	} rows[] = {
		{false, false, false, false, false, false}, {true, false, false, false, true, false},
		{false, true, false, false, false, true},	{false, true, true, false, false, false},
		{true, true, false, true, false, false},	{true, true, true, false, true, false},
	};
	for (const auto &row : rows)
	{
		m_Engine.m_bDrawingLoadingImage = row.m_bLoadingImage;
		m_Engine.m_bPaused = row.m_bPaused;
		m_Engine.m_bPauseIndicatorHidden = row.m_bIndicatorHidden;
		m_Engine.m_bPlayingDemo = row.m_bDemo;
		// Emptied for each row so that the comparisons below demand exactly one call per disc and
		// frame.
		m_LoadingDisc.m_Loading.clear();
		m_LoadingDisc.m_Paused.clear();
		QGui_PreRender();
		// Labels a failure with the four inputs as digits: loading image and pause during a demo
		// reads "1101".
		const std::string what = std::to_string(row.m_bLoadingImage) + std::to_string(row.m_bPaused) +
								 std::to_string(row.m_bIndicatorHidden) + std::to_string(row.m_bDemo);
		EXPECT_EQ(m_LoadingDisc.m_Loading, std::vector<bool>{row.m_bLoadingShown}) << what;
		EXPECT_EQ(m_LoadingDisc.m_Paused, std::vector<bool>{row.m_bPausedShown}) << what;
	}
}

// A panel class with one animation variable, on a base class of its own.
class CPanelAnimationListed final : public qgui::Panel
{
public:
	// The function-local static makes the registration happen once per process, however often this
	// is called.
	static void Register()
	{
		static const bool s_bRegistered = [] {
			// The class below names this map as its base, which is what the listing test looks for
			// after the class itself.
			qgui::RegisterPanelAnimationMap("CPanelAnimationListedBase", "");
			qgui::PanelAnimationMap *pMap =
				qgui::RegisterPanelAnimationMap("CPanelAnimationListed", "CPanelAnimationListedBase");
			// The listing shows the type and the script name, as in "float ListedAlpha"; the
			// member's name is not part of the expected line.
			qgui::AddPanelAnimationVariable(pMap, "ListedAlpha", "m_flListedAlpha", "float", "1", &Access);
			return true;
		}();
		(void)s_bRegistered;
	}

private:
	// The cast is unchecked, so this accessor may only be given a CPanelAnimationListed.
	static void *Access(qgui::Panel *pPanel) { return &static_cast<CPanelAnimationListed *>(pPanel)->m_flListedAlpha; }

	float m_flListedAlpha = 1.0f;
};

// Runs the console command as if typed: the words become the fake engine's arguments, the command
// is dispatched, and what it printed is returned. The first word is the command's own name, so it
// counts as an argument too.
std::string RunPanelAnimationCommand(testsupport::CFakeEngineClient &engine, std::vector<std::string> words)
{
	ConCommandBase *pEntry = ConCommandBase::FindCommand("cl_panelanimation");
	EXPECT_NE(pEntry, nullptr);
	// EXPECT_NE records the failure but carries on, and ASSERT cannot be used in a function
	// returning a value, so this return keeps the null pointer from being used.
	if (!pEntry)
		return "";
	engine.m_Args = std::move(words);
	// Capturing starts just before the dispatch, so the returned text is that of the command.
	testsupport::CSpewCapture spew;
	static_cast<ConCommand *>(pEntry)->Dispatch();
	return spew.Text();
}

TEST_F(QGuiGlobalPanelsTest, PanelAnimationListsOneClassWithItsBasesOrEveryClass)
{
	CPanelAnimationListed::Register();
	const std::string one = RunPanelAnimationCommand(m_Engine, {"cl_panelanimation", "CPanelAnimationListed"});
	// rfind with position 0 can only match at the very start, so this tests that the output begins
	// with the class.
	EXPECT_EQ(one.rfind("CPanelAnimationListed\n  float ListedAlpha\n", 0), 0u) << one;
	// The newlines on both sides make the base's name a whole line rather than part of another
	// one.
	EXPECT_NE(one.find("\nCPanelAnimationListedBase\n"), std::string::npos) << "then its base: " << one;

	EXPECT_EQ(RunPanelAnimationCommand(m_Engine, {"cl_panelanimation", "NoPanelClassOfThisName"}),
			  "No such Panel Animation class NoPanelClassOfThisName\n");

	const std::string every = RunPanelAnimationCommand(m_Engine, {"cl_panelanimation"});
	// Searched for anywhere in the text, because other registered classes may be listed before it.
	EXPECT_NE(every.find("CPanelAnimationListed\n  float ListedAlpha\n"), std::string::npos);
	const std::string extra = RunPanelAnimationCommand(m_Engine, {"cl_panelanimation", "CPanelAnimationListed", "x"});
	EXPECT_EQ(extra, every) << "any other argument count lists every class";
}
} // namespace qguiglobalpanelstest
