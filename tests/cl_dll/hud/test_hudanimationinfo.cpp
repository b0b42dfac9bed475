// The HUD animation info panel: for the watched panel it lists each class's
// scriptable variables (the panel's class first, then its bases) with their
// values, a colour variable's marker in that colour, then the panel's position
// and size, continuing in a new column at the bottom of the screen.
// "cl_animationinfo" picks the watched panel among the HUD elements and then
// the client's panels, and completes element names.
#include "cl_dll/qgui2/controlsfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/hud/hudanimationinfo.h"
#include "cl_dll/hud/hudmanager.h"
#include "interfaces/iqengineqgui.h"
#include "ostrum1/convar/convar.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"
#include "support/fakeengineclient.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace hudanimationinfotest
{
// A panel class publishing a number and a colour.
class CWatchedPanel final : public qgui::Panel
{
public:
	// Registration runs once per process, however many panels the tests create. Each variable
	// comes with a function that turns the base pointer into this class and returns the field's
	// address, so a listing shows the live value. The cast holds only for panels of this class.
	explicit CWatchedPanel(const char *pszName) : qgui::Panel(nullptr, pszName)
	{
		static const bool s_bRegistered = [] {
			qgui::RegisterPanelMessageMap("CAnimInfoWatched", "qgui::Panel");
			qgui::PanelAnimationMap *pMap = qgui::RegisterPanelAnimationMap("CAnimInfoWatched", "qgui::Panel");
			qgui::AddPanelAnimationVariable(pMap, "Speed", "m_flSpeed", "float", "0", [](qgui::Panel *p) -> void * {
				return &static_cast<CWatchedPanel *>(p)->m_flSpeed;
			});
			qgui::AddPanelAnimationVariable(pMap, "Tint", "m_Tint", "Color", "White", [](qgui::Panel *p) -> void * {
				return &static_cast<CWatchedPanel *>(p)->m_Tint;
			});
			return true;
		}();
		(void)s_bRegistered;
	}
	qgui::PanelMessageMap *GetMessageMap() override
	{
		static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CAnimInfoWatched");
		return s_pMap;
	}
	// Must name the same class as the registration in the constructor, because that map holds
	// Speed and Tint and leads on to the base qgui::Panel.
	qgui::PanelAnimationMap *GetAnimMap() override
	{
		static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CAnimInfoWatched");
		return s_pMap;
	}

	// These values differ from the registered defaults "0" and "White", so the listing test can
	// tell that the fields themselves are read: it expects 2.500000 and 10, 20, 30, 40.
	float m_flSpeed = 2.5f;
	Color m_Tint{10, 20, 30, 40};
};

// A HUD element that is a panel.
class CPanelElement final : public CHudElement, public qgui::Panel
{
public:
	// The element name and the panel name differ on purpose in the test data: the command tests
	// look it up as CHudAnimTestPanel, which is the name given to CHudElement.
	CPanelElement() : CHudElement("CHudAnimTestPanel"), qgui::Panel(nullptr, "AnimTestPanel") {}
};

class CClientRootOnly final : public IQEngineQGui
{
public:
	// Only the client panels' root is answered. Other panel types give 0, so a search by name can
	// start from this root alone.
	unsigned int GetPanel(EngineQGuiPanel_t type) override { return type == PANEL_CLIENTDLL ? m_hRoot : 0; }
	bool IsGameUIVisible() override { return false; }

	unsigned int m_hRoot = 0;
};

// One line as the panel draws it: where, in which colours, the marker and the text.
struct PaintedLine_t
{
	// For a line with a marker these are the marker's coordinates, not those of the text after it.
	int x, y;
	Color m_Marker;
	std::wstring m_Text;
	Color m_TextColor;
};

// Stands in for the engine, the engine's panel roots and the screen size, all reached through
// globals. It puts one info panel and one watched panel under the test root and calls the info
// panel's Paint directly.
class HudAnimationInfoTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		// The scheme has to be loaded before the info panel is created, as that panel takes its
		// fonts and colours from it. Label and text colours differ, 1 1 1 against 2 2 2, so the
		// tests can tell which one a line used.
		LoadSchemeWith("\t\t\"DebugFixed\" { \"1\" { \"name\" \"DejaVu Sans Mono\" \"tall\" \"16\" } }\n"
					   "\t\t\"DebugFixedSmall\" { \"1\" { \"name\" \"DejaVu Sans Mono\" \"tall\" \"12\" } }\n",
					   "\t\t\"DebugLabel\" \"1 1 1 255\"\n\t\t\"DebugText\" \"2 2 2 255\"\n");

		g_pEngineClient = &m_Engine;
		g_pEngineQGui = &m_EngineQGui;
		m_EngineQGui.m_hRoot = Root();
		m_pSavedMode = g_pClientMode;
		g_pClientMode = nullptr;
		SetScreen(640, 480);

		m_pInfo = std::make_unique<CHudAnimationInfo>("CHudAnimationInfo");
		m_pInfo->SetParentHandle(Root());
		// Paint is called without a frame that would lay the panel out first, so the layout is
		// forced here.
		m_pInfo->InvalidateLayout(true, true);
		gHUD.AddHudElement(m_pInfo.get());
		m_pWatched = std::make_unique<CWatchedPanel>("watched");
		// Being below Root() is what lets the command find this panel by name, since m_EngineQGui
		// gives that root as the client's.
		m_pWatched->SetParentHandle(Root());
		m_pWatched->SetBounds(7, 8, 90, 60);
	}
	void TearDown() override
	{
		// The panels go first, while the globals still point to this fixture's engine objects.
		m_pElement.reset();
		m_pInfo.reset();
		m_pWatched.reset();
		// The old size must go back before g_pEngineClient does, because SetScreen works by
		// changing m_Engine and having the size read again. The globals are then restored, since
		// m_Engine and m_EngineQGui end with the fixture.
		SetScreen(m_nSavedWidth, m_nSavedHeight);
		g_pClientMode = m_pSavedMode;
		g_pEngineQGui = m_pSavedEngineQGui;
		g_pEngineClient = m_pSavedEngine;
		qguitest::CControlsTest::TearDown();
	}
	void SetScreen(int nWide, int nTall)
	{
		m_Engine.m_nScreenWidth = nWide;
		m_Engine.m_nScreenHeight = nTall;
		UpdateScreenSize();
	}
	// The first argument is the command's own name, as a console line would have it. The ASSERT
	// leaves only this helper, not the calling test.
	void Command(std::vector<std::string> args)
	{
		m_Engine.m_Args = std::move(args);
		ConCommandBase *pCommand = ConCommandBase::FindCommand("cl_animationinfo");
		ASSERT_NE(pCommand, nullptr);
		static_cast<ConCommand *>(pCommand)->Dispatch();
	}
	// The class names (drawn a character at a time) and the lines, in order,
	// each name as a line without marker.
	std::vector<PaintedLine_t> Paint()
	{
		m_Surface.Forget();
		m_pInfo->Paint();
		std::vector<PaintedLine_t> lines;
		for (size_t i = 0; i < m_Surface.m_Calls.size(); ++i)
		{
			const qguitest::SurfaceCall_t &call = m_Surface.m_Calls[i];
			if (call.m_strOp == "Char")
			{
				// A "Char" call opens a new line unless the call just before it was also a "Char".
				// A name is thus gathered from its run of characters and keeps the position of the
				// first.
				if (i == 0 || m_Surface.m_Calls[i - 1].m_strOp != "Char")
					lines.push_back({call.m_n[0], call.m_n[1], Color(), L"", call.m_Color});
				lines.back().m_Text += call.m_Text;
			}
			else if (call.m_strOp == "PrintText" && call.m_Text == L"O->" && i + 1 < m_Surface.m_Calls.size())
			{
				// The call after the marker is the line's text. Advancing i here consumes it, so
				// the loop doesn't look at it a second time; the check on i + 1 above keeps this
				// within the list.
				const qguitest::SurfaceCall_t &text = m_Surface.m_Calls[++i];
				lines.push_back({call.m_n[0], call.m_n[1], call.m_Color, text.m_Text, text.m_Color});
			}
		}
		return lines;
	}
	static std::wstring Line(const char *pszName, const char *pszType, const char *pszValue)
	{
		char szLine[256];
		// The name is padded to 30 characters and the type to 20, each followed by a space, and
		// the value stands in brackets: "Size" gets 26 spaces of padding, "size" 16, then "(90
		// 60)".
		std::snprintf(szLine, sizeof(szLine), "%-30s %-20s (%s)", pszName, pszType, pszValue);
		const std::string line = szLine;
		// Widening character by character is right for ASCII only, which is all the tests pass.
		return std::wstring(line.begin(), line.end());
	}

	testsupport::CFakeEngineClient m_Engine;
	CClientRootOnly m_EngineQGui;
	std::unique_ptr<CHudAnimationInfo> m_pInfo;
	std::unique_ptr<CWatchedPanel> m_pWatched;
	std::unique_ptr<CPanelElement> m_pElement;

private:
	// These initialisers run when the fixture is constructed, before SetUp replaces the globals
	// and the screen size. The client mode is saved in SetUp instead.
	IQEngineClient *m_pSavedEngine = g_pEngineClient;
	IQEngineQGui *m_pSavedEngineQGui = g_pEngineQGui;
	IClientMode *m_pSavedMode = nullptr;
	int m_nSavedWidth = ScreenWidth();
	int m_nSavedHeight = ScreenHeight();
};

TEST_F(HudAnimationInfoTest, TheListingShowsEachClassesVariablesThenPositionAndSize)
{
	EXPECT_FALSE(m_pInfo->ShouldDraw()) << "nothing watched";
	EXPECT_TRUE(Paint().empty());
	m_pInfo->SetWatch(m_pWatched.get());

	const std::vector<PaintedLine_t> lines = Paint();
	const Color label(1, 1, 1, 255), item(2, 2, 2, 255), none(0, 0, 0, 0);
	// Label font 16 tall (a name line is 17), item font 16 tall in the test surface.
	ASSERT_GE(lines.size(), 6u);
	EXPECT_EQ(lines[0].m_Text, L"CAnimInfoWatched");
	EXPECT_EQ(lines[0].x, 15);
	// The list starts at y 50. The name line takes 17, so Speed is at 67; item lines take 16, so
	// Tint is at 83 and the next name at 99. Items stand 10 further right than names, at 25
	// against 15.
	EXPECT_EQ(lines[0].y, 50);
	EXPECT_EQ(lines[0].m_TextColor, label);
	EXPECT_EQ(lines[1].m_Text, Line("Speed", "float", "2.500000"));
	EXPECT_EQ(lines[1].x, 25);
	EXPECT_EQ(lines[1].y, 67);
	// A variable that is not a colour gets a fully transparent marker: it is still drawn, but
	// can't be seen.
	EXPECT_EQ(lines[1].m_Marker, none);
	EXPECT_EQ(lines[1].m_TextColor, item);
	EXPECT_EQ(lines[2].m_Text, Line("Tint", "Color", "10, 20, 30, 40"));
	EXPECT_EQ(lines[2].y, 83);
	EXPECT_EQ(lines[2].m_Marker, Color(10, 20, 30, 40)) << "the marker in the colour shown";
	EXPECT_EQ(lines[3].m_Text, L"Panel") << "then the base class";
	EXPECT_EQ(lines[3].x, 15);
	EXPECT_EQ(lines[3].y, 99);
	EXPECT_EQ(lines[4].m_Text, Line("alpha", "float", "255.000000"));

	// Counted from the end, because the number of variables qgui::Panel lists before these two is
	// not fixed by this test.
	EXPECT_EQ(lines[lines.size() - 2].m_Text, Line("Position", "pos", "7 8"));
	EXPECT_EQ(lines[lines.size() - 2].x, 25);
	EXPECT_EQ(lines.back().m_Text, Line("Size", "size", "90 60"));
	EXPECT_EQ(lines.back().m_Marker, none);
}

TEST_F(HudAnimationInfoTest, TheListingContinuesInANewColumnAtTheBottomOfTheScreen)
{
	// Only 120 tall, so the column fills after a few lines, and 1280 wide, so the layout scale is
	// 1280 / 640 = 2.
	SetScreen(1280, 120);
	m_pInfo->SetWatch(m_pWatched.get());
	const std::vector<PaintedLine_t> lines = Paint();
	// Lines at 67, 83 and 99 (the name "Panel"), then "alpha" at 116: the line after it would end below 120.
	ASSERT_GE(lines.size(), 6u);
	EXPECT_EQ(lines[3].m_Text, L"Panel");
	EXPECT_EQ(lines[3].y, 99);
	EXPECT_EQ(lines[4].x, 25);
	EXPECT_EQ(lines[4].y, 116);
	// A new column 600 pixels on (300 of the 640-wide layout), from the top of the list.
	EXPECT_EQ(lines[5].x, 625);
	// The item keeps its indent in the new column, 25 + 600 = 625, and y goes back to the 50 where
	// the first column began.
	EXPECT_EQ(lines[5].y, 50);
}

TEST_F(HudAnimationInfoTest, TheCommandWatchesAnElementOrAClientPanelAndOtherwiseKeepsItsChoice)
{
	m_pElement = std::make_unique<CPanelElement>();
	gHUD.AddHudElement(m_pElement.get());

	Command({"cl_animationinfo", "chudanimtestpanel"});
	// The cast matters: the element has two bases, and GetWatch returns the address of its
	// qgui::Panel part.
	EXPECT_EQ(m_pInfo->GetWatch(), static_cast<qgui::Panel *>(m_pElement.get()))
		<< "an element, without regard to case";

	// No HUD element has this name, so the search goes on to the panels below the client root,
	// again ignoring case.
	Command({"cl_animationinfo", "WATCHED"});
	EXPECT_EQ(m_pInfo->GetWatch(), m_pWatched.get()) << "a client panel";

	// Capturing starts only here, so the text compared is the output of the failing command alone.
	testsupport::CSpewCapture spew;
	Command({"cl_animationinfo", "nothing"});
	EXPECT_EQ(spew.Text(), "No such element nothing\n");
	EXPECT_EQ(m_pInfo->GetWatch(), m_pWatched.get()) << "the choice stays";

	Command({"cl_animationinfo"});
	EXPECT_EQ(m_pInfo->GetWatch(), nullptr) << "without a name the listing stops";
	EXPECT_FALSE(m_pInfo->ShouldDraw());
}

TEST_F(HudAnimationInfoTest, CompletionOffersTheElementNamesThatBeginWithThePartialText)
{
	m_pElement = std::make_unique<CPanelElement>();
	gHUD.AddHudElement(m_pElement.get());
	auto *pCommand = static_cast<ConCommand *>(ConCommandBase::FindCommand("cl_animationinfo"));
	ASSERT_NE(pCommand, nullptr);
	char suggestions[COMMAND_COMPLETION_MAXITEMS][COMMAND_COMPLETION_ITEM_LENGTH];
	// The whole typed line goes in and whole lines come back, with the element's name in its own
	// spelling. CHudAnimationInfo is not offered: it shares "chudanim" with the partial text, but
	// then has an a where a t was typed.
	const int nCount = pCommand->AutoCompleteSuggest("cl_animationinfo chudanimt", suggestions);
	ASSERT_EQ(nCount, 1);
	EXPECT_STREQ(suggestions[0], "cl_animationinfo CHudAnimTestPanel");

	// An empty partial name matches every element. The equal counts hold as long as the HUD has no
	// more elements than COMMAND_COMPLETION_MAXITEMS.
	const int nAll = pCommand->AutoCompleteSuggest("cl_animationinfo ", suggestions);
	EXPECT_EQ(nAll, static_cast<int>(gHUD.Elements().size()));
	bool bInfo = false;
	for (int i = 0; i < nAll; ++i)
		bInfo = bInfo || std::string(suggestions[i]) == "cl_animationinfo CHudAnimationInfo";
	EXPECT_TRUE(bInfo);
}
} // namespace hudanimationinfotest
