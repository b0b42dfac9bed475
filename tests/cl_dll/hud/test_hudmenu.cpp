// The HUD menu: the "ShowMenu" message's text broken into lines ("->N" items
// numbered, blank lines dropped, parts assembled), the choice of an item sent
// as "menuselect N" with the pulse and close animations, the closing time, and
// the painting of the box, the lines, the text scan and the chosen item's glow.
#include "cl_dll/hud/hudviewportelementfixture.h"

#include "cl_dll/hud/hudmenu.h"
#include "cl_dll/hud/hudtestelements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace hudmenutest
{
using hudviewportelementtest::HudViewportElementTest;

// The scheme's colours and fonts of the menu.
const Color MENU_TEST_TEXT_COLOR(10, 20, 30, 200);
const Color MENU_TEST_ITEM_COLOR(40, 50, 60, 200);
const Color MENU_TEST_BOX_COLOR(1, 2, 3, 128);

// Characters drawn from one text position on: where, in which font and colour.
struct MenuTextRun_t
{
	int x = 0;
	int y = 0;
	int m_nFont = 0;
	Color m_Color;
	std::wstring m_Text;
};

class HudMenuTest : public HudViewportElementTest
{
protected:
	void SetUp() override
	{
		HudViewportElementTest::SetUp();
		WriteTestScheme("\"MenuColor\" \"10 20 30 200\"\n\"ItemColor\" \"40 50 60 200\"\n\"MenuBoxBg\" \"1 2 3 128\"",
						"\"MenuTextFont\" { \"1\" { \"name\" \"DejaVu Sans\" \"tall\" \"16\" } }\n"
						"\"MenuItemFont\" { \"1\" { \"name\" \"DejaVu Sans\" \"tall\" \"16\" } }\n"
						"\"MenuItemFontPulsing\" { \"1\" { \"name\" \"DejaVu Sans\" \"tall\" \"16\" } }");
		WriteAnimations("event MenuOpen { animate HudMenu TextScane 0.25 linear 0 0 }\n"
						"event MenuPulse { animate HudMenu Blur 7 linear 0 0 }\n"
						"event MenuClose { animate HudMenu SelectionAlpha 64 linear 0 0 }\n");
		// The menu's text buffers are the program's: each test starts them empty.
		g_szMenuRawText[0] = '\0';
		g_wszMenuText[0] = L'\0';
		m_pMenu = std::make_unique<CHudMenu>("CHudMenu");
		m_pMenu->Init();
		m_pMenu->ApplySchemeSettingsIfNeeded();
		m_hTextFont = SchemeFont("MenuTextFont");
		m_hItemFont = SchemeFont("MenuItemFont");
		m_hPulsingFont = SchemeFont("MenuItemFontPulsing");
	}
	void TearDown() override
	{
		m_pMenu.reset();
		HudViewportElementTest::TearDown();
	}

	// A "ShowMenu" message to the menu.
	void ShowMenu(int iSlots, int nDisplayTime, int nNeedMore, const std::string &text)
	{
		std::vector<unsigned char> data(text.size() + 16);
		CBitWriter writer(data.data(), static_cast<int>(data.size()));
		writer.WriteShort(iSlots);
		writer.WriteInt8(nDisplayTime);
		writer.WriteUInt8(static_cast<unsigned int>(nNeedMore));
		writer.WriteString(text.c_str());
		CBitReader reader(data.data(), writer.GetNumBytesWritten());
		m_pMenu->MsgFunc_ShowMenu(reader);
	}
	// The line's text as the menu holds it.
	static std::wstring LineText(const HudMenuLine_t &line)
	{
		return std::wstring(g_wszMenuText + line.m_iStartChar, static_cast<size_t>(line.m_nChars));
	}
	// Paints the menu and reads back what it drew, one run per text position.
	std::vector<MenuTextRun_t> PaintRuns()
	{
		m_Surface.Forget();
		m_pMenu->Paint();
		std::vector<MenuTextRun_t> runs;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
		{
			const bool bContinues = !runs.empty() && runs.back().m_nFont == call.m_n[2] &&
									runs.back().m_Color == call.m_Color && runs.back().y == call.m_n[1] &&
									runs.back().x + qguitest::CControlsSurface::CHAR_WIDE *
														 static_cast<int>(runs.back().m_Text.size()) ==
										call.m_n[0];
			if (!bContinues)
				runs.push_back({call.m_n[0], call.m_n[1], call.m_n[2], call.m_Color, L""});
			runs.back().m_Text += call.m_Text;
		}
		return runs;
	}
	void RunAnimations()
	{
		m_pController->UpdateAnimations(m_Globals.m_flCurTime);
		m_pController->RunAllAnimationsToCompletion();
	}

	std::unique_ptr<CHudMenu> m_pMenu;
	HFont m_hTextFont = 0;
	HFont m_hItemFont = 0;
	HFont m_hPulsingFont = 0;
};

TEST_F(HudMenuTest, TheElementIsAPanelOfTheViewportNamedHudMenuHiddenByBit64)
{
	EXPECT_STREQ(m_pMenu->CHudElement::GetName(), "CHudMenu");
	EXPECT_STREQ(m_pMenu->qgui::Panel::GetName(), "HudMenu");
	EXPECT_EQ(m_pMenu->GetParent(), m_pViewport.get());
	EXPECT_EQ(m_pMenu->GetHiddenBits(), 64);
	EXPECT_NE(CHudTestElementMaker::Find("CHudMenu"), nullptr);
	EXPECT_FALSE(m_pMenu->IsMenuOpen());
	EXPECT_FALSE(m_pMenu->ShouldDraw());
	// The scheme stretches the panel from its own y to the bottom of the screen.
	m_pMenu->SetPos(0, 30);
	m_pMenu->ApplySchemeSettings(m_Schemes.GetIScheme(m_Schemes.GetScheme("ClientScheme")));
	int x = 0, y = 0, wide = 0, tall = 0;
	m_pMenu->GetBounds(x, y, wide, tall);
	EXPECT_EQ(x, 0);
	EXPECT_EQ(y, 30);
	EXPECT_EQ(wide, 640);
	EXPECT_EQ(tall, 450);
}

TEST_F(HudMenuTest, ArrowItemsAreNumberedAndDrawnFromTheirDigit)
{
	ShowMenu(0x3, 0, 0, "Choose\n->1. Alpha\n->2. Beta");
	ASSERT_EQ(m_pMenu->GetLines().Count(), 3);
	const HudMenuLine_t &title = m_pMenu->GetLines()[0];
	const HudMenuLine_t &first = m_pMenu->GetLines()[1];
	const HudMenuLine_t &second = m_pMenu->GetLines()[2];
	EXPECT_EQ(title.m_iMenuItem, 0);
	EXPECT_EQ(first.m_iMenuItem, 1);
	EXPECT_EQ(second.m_iMenuItem, 2);
	EXPECT_EQ(LineText(first), L"1. Alpha");
	EXPECT_EQ(LineText(second), L"2. Beta");
	EXPECT_EQ(first.m_nWidth, 8 * 8);
	EXPECT_EQ(m_pMenu->GetWidestLine(), 64);
	EXPECT_EQ(m_pMenu->GetTotalHeight(), 48);
	EXPECT_TRUE(m_pMenu->IsMenuOpen());
	EXPECT_TRUE(m_pMenu->ShouldDraw());

	// Centred on the screen: (480 - (48 + 20)) / 2 = 206.
	const std::vector<MenuTextRun_t> runs = PaintRuns();
	ASSERT_EQ(runs.size(), 3u);
	EXPECT_EQ(runs[0].m_Text, L"Choose");
	EXPECT_EQ(runs[0].m_nFont, static_cast<int>(m_hTextFont));
	EXPECT_EQ(runs[0].m_Color, MENU_TEST_TEXT_COLOR);
	EXPECT_EQ(runs[1].m_Text, L"1. Alpha");
	EXPECT_EQ(runs[1].m_nFont, static_cast<int>(m_hItemFont));
	EXPECT_EQ(runs[1].m_Color, MENU_TEST_ITEM_COLOR);
	EXPECT_EQ(runs[2].m_Text, L"2. Beta");
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_EQ(runs[i].x, 20);
		EXPECT_EQ(runs[i].y, 206 + 16 * i);
	}
	// The box behind: at (10, y - 10), the widest line and the lines' height plus 20, in the box colour.
	const std::vector<qguitest::SurfaceCall_t> fills = m_Surface.CallsNamed("FillRect");
	ASSERT_FALSE(fills.empty());
	EXPECT_EQ(fills.front().m_Color, MENU_TEST_BOX_COLOR);
	int nLeft = 640, nTop = 480, nRight = 0, nBottom = 0;
	for (const qguitest::SurfaceCall_t &fill : fills)
	{
		nLeft = std::min(nLeft, fill.m_n[0]);
		nTop = std::min(nTop, fill.m_n[1]);
		nRight = std::max(nRight, fill.m_n[2]);
		nBottom = std::max(nBottom, fill.m_n[3]);
	}
	EXPECT_EQ(nLeft, 10);
	EXPECT_EQ(nTop, 196);
	EXPECT_EQ(nRight, 10 + 64 + 20);
	EXPECT_EQ(nBottom, 196 + 48 + 20);
}

TEST_F(HudMenuTest, BlankLinesGiveNoLineAndNoHeight)
{
	ShowMenu(0x3, 0, 0, "->1. Yes\n\n\n->2. No\n");
	ASSERT_EQ(m_pMenu->GetLines().Count(), 2);
	EXPECT_EQ(LineText(m_pMenu->GetLines()[0]), L"1. Yes");
	EXPECT_EQ(LineText(m_pMenu->GetLines()[1]), L"2. No");
	EXPECT_EQ(m_pMenu->GetTotalHeight(), 32);
	const std::vector<MenuTextRun_t> runs = PaintRuns();
	ASSERT_EQ(runs.size(), 2u);
	EXPECT_EQ(runs[1].y, runs[0].y + 16);
}

TEST_F(HudMenuTest, OnlyValidSlotsAreSentAndAChoiceClosesTheMenu)
{
	ShowMenu(0x0003, 0, 0, "->1. Yes\n->2. No\n->3. Maybe");
	SetTime(20.0f);
	// Slot 3 is not among the valid ones; nor are 0 and those past the bits.
	for (int iItem : {3, 0, -1, 33})
		m_pMenu->SelectMenuItem(iItem);
	EXPECT_TRUE(m_Engine.m_Commands.empty());
	EXPECT_TRUE(m_pMenu->IsMenuOpen());
	EXPECT_EQ(m_pMenu->GetSelectedItem(), -1);

	m_pMenu->SelectMenuItem(2);
	EXPECT_EQ(m_Engine.m_Commands, (std::vector<std::string>{"menuselect 2\n"}));
	EXPECT_EQ(m_pMenu->GetSelectedItem(), 2);
	EXPECT_FALSE(m_pMenu->IsMenuOpen());
	EXPECT_FLOAT_EQ(m_pMenu->GetShutoffTime(), 21.0f);
	// "MenuPulse" and "MenuClose" were started.
	RunAnimations();
	EXPECT_FLOAT_EQ(ScriptFloat(*m_pMenu, "Blur"), 7.0f);
	EXPECT_FLOAT_EQ(ScriptFloat(*m_pMenu, "SelectionAlpha"), 64.0f);
	// Still drawn while it closes, then no longer.
	EXPECT_TRUE(m_pMenu->ShouldDraw());
	SetTime(21.0f);
	EXPECT_FALSE(m_pMenu->ShouldDraw());
	// The slots stay valid: the caller asks IsMenuOpen before it forwards a key.
	m_pMenu->SelectMenuItem(1);
	EXPECT_EQ(m_Engine.m_Commands.back(), "menuselect 1\n");
}

TEST_F(HudMenuTest, TheDisplayTimeClosesTheMenuAfterTheOpenCloseTime)
{
	struct Case_t
	{
		int nDisplayTime;
		float flLater;
		bool bDrawn;
	};
	const Case_t cases[] = {
		{0, 1000.0f, true},		// no display time: stays until chosen or closed
		{-5, 1000.0f, true},	// a negative one too
		{3, 3.99f, true},		// "OpenCloseTime" 1 + 3 s not yet over
		{3, 4.0f, false},		// over: the display flag drops
		{1, 2.5f, false},
	};
	for (const Case_t &c : cases)
	{
		SCOPED_TRACE(c.nDisplayTime);
		SCOPED_TRACE(c.flLater);
		SetTime(50.0f);
		ShowMenu(0x1, c.nDisplayTime, 0, "->1. Ok");
		SetTime(50.0f + c.flLater);
		EXPECT_EQ(m_pMenu->ShouldDraw(), c.bDrawn);
		// Once dropped, the menu stays closed even when the clock goes back.
		SetTime(50.0f);
		EXPECT_EQ(m_pMenu->ShouldDraw(), c.bDrawn);
	}
}

TEST_F(HudMenuTest, AClosingMessageTakesInputAwayAndClosesAfterTheOpenCloseTime)
{
	ShowMenu(0x1, 0, 0, "->1. Ok");
	SetTime(30.0f);
	ShowMenu(0, 0, 0, "");
	EXPECT_FALSE(m_pMenu->IsMenuOpen());
	EXPECT_FLOAT_EQ(m_pMenu->GetShutoffTime(), 31.0f);
	RunAnimations();
	EXPECT_FLOAT_EQ(ScriptFloat(*m_pMenu, "SelectionAlpha"), 64.0f);
	EXPECT_TRUE(m_pMenu->ShouldDraw());
	SetTime(31.5f);
	EXPECT_FALSE(m_pMenu->ShouldDraw());
	m_pMenu->SelectMenuItem(1);
	EXPECT_TRUE(m_Engine.m_Commands.empty());
}

TEST_F(HudMenuTest, AMultiPartTextIsAssembledAndLaidOutWhenTheLastPartArrives)
{
	ShowMenu(0x3, 0, 1, "Pick\n->1. Fir");
	EXPECT_EQ(m_pMenu->GetLines().Count(), 0);
	ShowMenu(0x3, 0, 1, "st\n->2. Sec");
	EXPECT_EQ(m_pMenu->GetLines().Count(), 0);
	ShowMenu(0x3, 0, 0, "ond");
	ASSERT_EQ(m_pMenu->GetLines().Count(), 3);
	EXPECT_EQ(LineText(m_pMenu->GetLines()[1]), L"1. First");
	EXPECT_EQ(LineText(m_pMenu->GetLines()[2]), L"2. Second");
	EXPECT_EQ(m_pMenu->GetLines()[2].m_iMenuItem, 2);
	// "MenuOpen" started with the last part only.
	RunAnimations();
	EXPECT_FLOAT_EQ(ScriptFloat(*m_pMenu, "TextScane"), 0.25f);

	// A message announcing no parts before it replaces the text.
	ShowMenu(0x1, 0, 0, "->1. Alone");
	ASSERT_EQ(m_pMenu->GetLines().Count(), 1);
	EXPECT_EQ(LineText(m_pMenu->GetLines()[0]), L"1. Alone");
}

TEST_F(HudMenuTest, TheChosenItemGlowsOncePerWholeBlurAndTheFractionAtItsAlpha)
{
	ShowMenu(0x3, 0, 0, "->1. Yes\n->2. No");
	m_pMenu->SelectMenuItem(2);
	SetScriptFloat(*m_pMenu, "Blur", 2.5f);
	SetScriptFloat(*m_pMenu, "SelectionAlpha", 255.0f);
	const std::vector<MenuTextRun_t> runs = PaintRuns();
	// Item 1 once, item 2 once in the item font and three times in the pulsing font.
	ASSERT_EQ(runs.size(), 5u);
	EXPECT_EQ(runs[0].m_Text, L"1. Yes");
	for (size_t i = 1; i < runs.size(); ++i)
	{
		EXPECT_EQ(runs[i].m_Text, L"2. No");
		EXPECT_EQ(runs[i].x, runs[1].x);
		EXPECT_EQ(runs[i].y, runs[1].y);
	}
	EXPECT_EQ(runs[1].m_nFont, static_cast<int>(m_hItemFont));
	const int alphas[] = {200, 200, 200, 100};
	for (size_t i = 1; i < runs.size(); ++i)
	{
		if (i > 1)
		{
			EXPECT_EQ(runs[i].m_nFont, static_cast<int>(m_hPulsingFont));
		}
		EXPECT_EQ(runs[i].m_Color.a(), alphas[i - 1]) << i;
	}

	// No glow without a blur; a huge blur draws a bounded number of passes.
	SetScriptFloat(*m_pMenu, "Blur", 0.0f);
	EXPECT_EQ(PaintRuns().size(), 2u);
	SetScriptFloat(*m_pMenu, "Blur", 1.0e30f);
	EXPECT_LE(PaintRuns().size(), 2u + 16u);
}

TEST_F(HudMenuTest, TheSelectionAlphaScalesTheColours)
{
	ShowMenu(0x1, 0, 0, "Title\n->1. Go");
	SetScriptFloat(*m_pMenu, "SelectionAlpha", 127.5f);
	const std::vector<MenuTextRun_t> runs = PaintRuns();
	ASSERT_EQ(runs.size(), 2u);
	EXPECT_EQ(runs[0].m_Color.a(), 100);
	EXPECT_EQ(runs[1].m_Color.a(), 100);
	const std::vector<qguitest::SurfaceCall_t> fills = m_Surface.CallsNamed("FillRect");
	ASSERT_FALSE(fills.empty());
	EXPECT_EQ(fills.front().m_Color.a(), 64);
}

TEST_F(HudMenuTest, TheTextScanDrawsTheScannedShareOfItemLinesOnly)
{
	ShowMenu(0x1, 0, 0, "Plain text\n->1 Abcdefg");
	ASSERT_EQ(m_pMenu->GetLines()[1].m_nChars, 9);
	SetScriptFloat(*m_pMenu, "TextScane", 0.5f);
	std::vector<MenuTextRun_t> runs = PaintRuns();
	ASSERT_EQ(runs.size(), 2u);
	EXPECT_EQ(runs[0].m_Text, L"Plain text");
	EXPECT_EQ(runs[1].m_Text, L"1 Ab");
	// Out of range scans draw nothing or the whole line.
	SetScriptFloat(*m_pMenu, "TextScane", -3.0f);
	runs = PaintRuns();
	ASSERT_EQ(runs.size(), 1u);
	SetScriptFloat(*m_pMenu, "TextScane", 40.0f);
	runs = PaintRuns();
	ASSERT_EQ(runs.size(), 2u);
	EXPECT_EQ(runs[1].m_Text, L"1 Abcdefg");
}

TEST_F(HudMenuTest, TheTextIsLocalisedAndCarriageReturnsBreakLines)
{
	EngineTextMessage_t record;
	record.m_pszName = "MenuTestTitle";
	record.m_pszMessage = "Which way?";
	m_Engine.m_TextMessages["MenuTestTitle"] = record;
	ShowMenu(0x3, 0, 0, "#MenuTestTitle\r->1. Left\r->2. Right");
	ASSERT_EQ(m_pMenu->GetLines().Count(), 3);
	EXPECT_EQ(LineText(m_pMenu->GetLines()[0]), L"Which way?");
	EXPECT_EQ(m_pMenu->GetLines()[2].m_iMenuItem, 2);
}

TEST_F(HudMenuTest, OutsideTextsStayInsideTheBuffers)
{
	// A text longer than the buffers keeps 511 characters.
	ShowMenu(0x1, 0, 0, "->1 " + std::string(2500, 'x'));
	EXPECT_EQ(std::string(g_szMenuRawText).size(), 511u);
	ASSERT_EQ(m_pMenu->GetLines().Count(), 1);
	EXPECT_EQ(m_pMenu->GetLines()[0].m_iStartChar + m_pMenu->GetLines()[0].m_nChars, 511);

	// Parts appended past the buffer are cut at 511 characters.
	for (int i = 0; i < 5; ++i)
		ShowMenu(0x1, 0, 1, std::string(300, 'a' + i));
	ShowMenu(0x1, 0, 0, "tail");
	EXPECT_EQ(std::string(g_szMenuRawText).size(), 511u);

	// An item number too long for an int, arrows at the very end, empty texts.
	for (const char *pszText : {"->99999999999999999999 Big", "Text->", "->", "", "\n\n\n", "->->->5 x"})
	{
		SCOPED_TRACE(pszText);
		ShowMenu(0x1, 0, 0, pszText);
		for (const HudMenuLine_t &line : m_pMenu->GetLines())
		{
			EXPECT_GE(line.m_iMenuItem, 0);
			EXPECT_GT(line.m_nChars, 0);
			EXPECT_LE(line.m_iStartChar + line.m_nChars, HUD_MENU_TEXT_CHARS - 1);
		}
		PaintRuns();
	}

	// A message cut short reads as zeros: the menu closes.
	ShowMenu(0x1, 0, 0, "->1. Ok");
	const unsigned char shortMessage[1] = {0x01};
	CBitReader reader(shortMessage, sizeof(shortMessage));
	m_pMenu->MsgFunc_ShowMenu(reader);
	EXPECT_FALSE(m_pMenu->IsMenuOpen());
}

TEST_F(HudMenuTest, InitClosesTheMenuAndResetDropsAnUnfinishedText)
{
	ShowMenu(0x1, 0, 1, "->1. Half");
	m_pMenu->Reset();
	// The part after a reset starts a new text.
	ShowMenu(0x1, 0, 0, "->1. Whole");
	ASSERT_EQ(m_pMenu->GetLines().Count(), 1);
	EXPECT_EQ(LineText(m_pMenu->GetLines()[0]), L"1. Whole");

	m_pMenu->Init();
	EXPECT_FALSE(m_pMenu->IsMenuOpen());
	EXPECT_FALSE(m_pMenu->ShouldDraw());
	EXPECT_EQ(m_pMenu->GetLines().Count(), 0);
	EXPECT_EQ(m_pMenu->GetTotalHeight(), 0);
	m_pMenu->SelectMenuItem(1);
	EXPECT_TRUE(m_Engine.m_Commands.empty());
}
} // namespace hudmenutest
