// The input service on the host's panel tree: the panel under the cursor hears
// it enter, move and leave, mouse messages go to it (or to the panel holding
// the mouse), key messages to the panel with the key focus, an app-modal panel
// keeps input to its tree, and an input context keeps its own cursor.
#include "engine/gui/guiservices.h"
#include "engine/gui/hostpanel.h"
#include "engine/gui/inputservice.h"
#include "engine/gui/surface.h"
#include "engine/gui/uisystem.h"
#include "interfaces/iqguipanel.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"
#include "recordingpanel.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace inputservicetest
{
constexpr int SCREEN_WIDE = 640;
constexpr int SCREEN_TALL = 480;

// The service's reach into a test tree: a 640 x 480 screen whose root is the
// one layer; the cursor shows unless a test hides it.
class CTestTreeLinks final : public IInputServiceLinks
{
public:
	// The service looks panels up in the same GuiPanels() tree that the tests move, hide and
	// resize, so a change made there is what the next hit test sees.
	IQGuiPanel &Panels() override { return GuiPanels(); }
	HPanel RootPanel() override { return m_hRoot; }
	void GetScreenSize(int &wide, int &tall) override
	{
		wide = SCREEN_WIDE;
		tall = SCREEN_TALL;
	}
	// The service asks through this call, so flipping m_bCursorShown sends no notice by itself;
	// the next RunFrame or cursor move finds out.
	bool IsCursorLocked() override { return !m_bCursorShown; }
	// A hit on a layer counts as no panel at all: over the bare root InternalCursorMoved returns
	// false and GetMouseOver gives 0.
	bool IsLayerPanel(HPanel panel) override { return panel == m_hRoot; }

	// Stays 0 until the fixture's constructor fills it in, because the root needs the service and
	// the service needs these links first.
	HPanel m_hRoot = 0;
	bool m_bCursorShown = true;
};

// What a recording panel heard, in order: its messages and, where they came
// between them, its focus changes ("onfocuschanged lost=N"). When asked, the
// panel requests the key focus when pressed.
class CHeardLog
{
public:
	// Takes over the panel's single message callback, replacing one set earlier. The callback
	// holds this object's address, which is why the log can't be copied.
	explicit CHeardLog(guitest::CRecordingPanel &panel) : m_Panel(panel)
	{
		// Messages that came before the log was attached get a count of 0, so the list keeps one
		// entry for each message in m_Received and Take can index both alike.
		m_LosersBefore.assign(m_Panel.m_Received.size(), 0);
		m_Panel.m_fnOnMessage = [this](KeyValues &params) {
			// The count goes in before the focus request below, so a focus change caused by this
			// very message is listed after it.
			m_LosersBefore.push_back(m_Panel.m_FocusLosers.size());
			// The request is made inside the press handler and ends in the root's OnRequestFocus,
			// so "setfocus" follows "mousepressed" within the same feed call. The name is compared
			// without regard to case.
			if (m_bFocusOnPress && Q_stricmp(params.GetName(), "MousePressed") == 0)
				m_Panel.RequestFocus(0);
		};
	}
	// The panel must outlive its log, so declare the log after the panel. Without this reset the
	// panel would call into a destroyed log.
	~CHeardLog() { m_Panel.m_fnOnMessage = nullptr; }
	CHeardLog(const CHeardLog &) = delete;
	CHeardLog &operator=(const CHeardLog &) = delete;

	// What came since the last call.
	std::vector<std::string> Take()
	{
		// Merges two separate lists back into one order of arrival. With two messages, one focus
		// change and a third message, m_LosersBefore is {0, 0, 1}, so the change is written
		// between the second and third messages.
		std::vector<std::string> lines;
		std::size_t nLosersTaken = 0;
		// Writes the focus changes not yet written, up to nEnd. The running index lives outside
		// the lambda, so none is written twice.
		const auto takeLosersUpTo = [&](std::size_t nEnd) {
			for (; nLosersTaken < nEnd; ++nLosersTaken)
				lines.push_back("onfocuschanged lost=" + std::to_string(m_Panel.m_FocusLosers[nLosersTaken]));
		};
		for (std::size_t i = 0; i < m_Panel.m_Received.size(); ++i)
		{
			takeLosersUpTo(m_LosersBefore[i]);
			lines.push_back(m_Panel.m_Received[i].m_Text);
		}
		// Changes after the last message have no later entry to place them, as when "setfocus" is
		// the last message and its focus change follows; they are written here.
		takeLosersUpTo(m_Panel.m_FocusLosers.size());
		// The three lists are cleared together, since the counts are positions in the other two; a
		// leftover entry would shift or misplace the lines of the next call.
		m_Panel.m_Received.clear();
		m_Panel.m_FocusLosers.clear();
		m_LosersBefore.clear();
		return lines;
	}

	// Off by default, so a press leaves the key focus alone in the tests that look only at mouse
	// messages.
	bool m_bFocusOnPress = false;

private:
	guitest::CRecordingPanel &m_Panel;
	// For each message received, how many focus changes came before it.
	std::vector<std::size_t> m_LosersBefore;
};

// The tree's root: full screen; it gives the key focus to the panel that asks.
class CFocusRoot final : public CHostPanel
{
public:
	explicit CFocusRoot(CInputService &service) : CHostPanel("root", "FocusRoot"), m_Service(service)
	{
		GuiPanels().SetSize(GetPanelHandle(), SCREEN_WIDE, SCREEN_TALL);
	}
	// The root is a member of the fixture and is destroyed with it, so a request to delete it must
	// do nothing.
	void DeletePanel() override {}

protected:
	// The request ends here: the base class isn't called, and the asking panel's handle goes
	// straight to the service, which sends the focus messages before this returns.
	void OnRequestFocus(HPanel subFocus, HPanel) override { m_Service.SetKeyFocus(subFocus); }

private:
	CInputService &m_Service;
};

using Lines = std::vector<std::string>;

// Member order matters here. The service is built on the links, the root on the service, the
// panels on the root and the logs on the panels; destruction runs the other way, so the logs
// unhook before their panels go and the panels go before the root.
class InputServiceTest : public ::testing::Test
{
protected:
	// Done in the body because the root's handle exists only once all members are built.
	InputServiceTest() { m_Links.m_hRoot = m_Root.GetPanelHandle(); }

	HPanel Root() { return m_Root.GetPanelHandle(); }

	CTestTreeLinks m_Links;
	CInputService m_Service{m_Links};
	CFocusRoot m_Root{m_Service};
	// Side by side along the top of the screen. The tests' panels live on the
	// stack and go before their parents, so none is deleted through its parent.
	guitest::CRecordingPanel m_Left{"left", Root(), 10, 10, 100, 50};
	// Left covers x 10 to 109 and right x 200 to 299, both y 10 to 59. So (20, 30) hits left,
	// (250, 30) hits right, and (400, 300) hits only the root.
	guitest::CRecordingPanel m_Right{"right", Root(), 200, 10, 100, 50};
	CHeardLog m_LeftHeard{m_Left};
	CHeardLog m_RightHeard{m_Right};
};

TEST_F(InputServiceTest, ThePanelUnderTheCursorHearsItEnterMoveAndLeave)
{
	// A true result means a panel took the move, so the game shouldn't. Entering is heard before
	// the first move, and positions are in screen pixels, not relative to the panel.
	EXPECT_TRUE(m_Service.InternalCursorMoved(20, 30));
	EXPECT_EQ(m_LeftHeard.Take(), (Lines{"cursorentered", "cursormoved xpos=20 ypos=30"}));
	EXPECT_EQ(m_Service.GetMouseOver(), m_Left.GetPanelHandle());

	EXPECT_TRUE(m_Service.InternalCursorMoved(250, 30));
	EXPECT_EQ(m_LeftHeard.Take(), Lines{"cursorexited"});
	EXPECT_EQ(m_RightHeard.Take(), (Lines{"cursorentered", "cursormoved xpos=250 ypos=30"}));

	// Over the root alone: the layer takes nothing.
	EXPECT_FALSE(m_Service.InternalCursorMoved(400, 300));
	EXPECT_EQ(m_RightHeard.Take(), Lines{"cursorexited"});
	EXPECT_EQ(m_Service.GetMouseOver(), 0u);
}

TEST_F(InputServiceTest, WhileTheCursorIsHiddenTheMouseIsTheGames)
{
	m_Service.InternalCursorMoved(20, 30);
	m_LeftHeard.Take();
	m_Links.m_bCursorShown = false;
	// No mouse event comes in here; the frame step alone notices the hidden cursor and takes the
	// hover away.
	m_Service.RunFrame();
	EXPECT_EQ(m_LeftHeard.Take(), Lines{"cursorexited"});
	// (25, 35) still lies on the left panel, so it is the hidden cursor that makes this fail, not
	// a miss.
	EXPECT_FALSE(m_Service.InternalCursorMoved(25, 35));
	EXPECT_FALSE(m_Service.InternalMousePressed(MOUSE_LEFT));
	EXPECT_TRUE(m_LeftHeard.Take().empty());
	EXPECT_EQ(m_Service.GetMouseOver(), 0u);

	m_Links.m_bCursorShown = true;
	// The hover was cleared while hidden, so the same point as before brings a fresh
	// "cursorentered".
	EXPECT_TRUE(m_Service.InternalCursorMoved(20, 30));
	EXPECT_EQ(m_LeftHeard.Take(), (Lines{"cursorentered", "cursormoved xpos=20 ypos=30"}));
}

TEST_F(InputServiceTest, TheCursorStaysInsideTheScreen)
{
	struct Case
	{
		int m_nX, m_nY, m_nKeptX, m_nKeptY;
	};
	// Each axis is clamped on its own to 0 and size minus one: (-5, 9999) becomes (0, 479) and
	// (700, -1) becomes (639, 0), while (12, 34) is kept as it is.
	for (const Case &c : {Case{-5, 9999, 0, SCREEN_TALL - 1}, Case{700, -1, SCREEN_WIDE - 1, 0}, Case{12, 34, 12, 34}})
	{
		m_Service.SetCursorPos(c.m_nX, c.m_nY);
		// Starts at -1, which no case expects, so a call that wrote nothing would fail the checks.
		int x = -1, y = -1;
		m_Service.GetCursorPos(x, y);
		EXPECT_EQ(x, c.m_nKeptX) << c.m_nX;
		EXPECT_EQ(y, c.m_nKeptY) << c.m_nY;
	}
}

// The cases run in order on one service, so button state carries over: left goes down, then up,
// then right goes down, then left is double pressed. Reordering them changes what is held.
TEST_F(InputServiceTest, MouseMessagesGoToThePanelUnderTheCursorAndEdgesLastOneStep)
{
	struct Case
	{
		bool (CInputService::*m_pfnFeed)(MouseCode_t);
		MouseCode_t m_Code;
		const char *m_pszMessage;
		bool (CInputService::*m_pfnEdge)(MouseCode_t);
		// Whether the button is down after the event. Unlike the edge, which RunFrame clears, this
		// lasts until a release; a double press counts as held too.
		bool m_bHeld;
	};
	const Case cases[] = {
		{&CInputService::InternalMousePressed, MOUSE_LEFT, "mousepressed code=0", &CInputService::WasMousePressed,
		 true},
		{&CInputService::InternalMouseReleased, MOUSE_LEFT, "mousereleased code=0", &CInputService::WasMouseReleased,
		 false},
		{&CInputService::InternalMousePressed, MOUSE_RIGHT, "mousepressed code=1", &CInputService::WasMousePressed,
		 true},
		{&CInputService::InternalMouseDoublePressed, MOUSE_LEFT, "mousedoublepressed code=0",
		 &CInputService::WasMouseDoublePressed, true},
	};
	m_Service.InternalCursorMoved(20, 30);
	m_LeftHeard.Take();
	for (const Case &c : cases)
	{
		EXPECT_TRUE((m_Service.*c.m_pfnFeed)(c.m_Code)) << c.m_pszMessage;
		EXPECT_EQ(m_LeftHeard.Take(), Lines{c.m_pszMessage});
		EXPECT_TRUE((m_Service.*c.m_pfnEdge)(c.m_Code)) << c.m_pszMessage;
		EXPECT_EQ(m_Service.IsMouseDown(c.m_Code), c.m_bHeld) << c.m_pszMessage;
		m_Service.RunFrame();
		EXPECT_FALSE((m_Service.*c.m_pfnEdge)(c.m_Code)) << c.m_pszMessage;
		EXPECT_EQ(m_Service.IsMouseDown(c.m_Code), c.m_bHeld) << c.m_pszMessage;
		// RunFrame also sends the hovered panel a "mousefocusticked"; it is drained here so the
		// next case sees only its own message.
		m_LeftHeard.Take();
	}
	EXPECT_TRUE(m_Service.InternalMouseWheeled(-2));
	EXPECT_EQ(m_LeftHeard.Take(), Lines{"mousewheeled delta=-2"});

	// MOUSE_COUNT is one past the last button, so it is refused and the panel under the cursor
	// hears nothing.
	EXPECT_FALSE(m_Service.InternalMousePressed(MOUSE_COUNT));
	EXPECT_TRUE(m_LeftHeard.Take().empty());

	m_Service.InternalCursorMoved(400, 300);
	EXPECT_FALSE(m_Service.InternalMousePressed(MOUSE_LEFT)) << "no panel under the cursor: the game's click";
	// The edge is recorded even when no panel takes the click, so polling still sees it.
	EXPECT_TRUE(m_Service.WasMousePressed(MOUSE_LEFT));
}

TEST_F(InputServiceTest, ThePanelHoldingTheMouseGetsItsMessagesUntilReleased)
{
	m_Service.InternalCursorMoved(20, 30);
	m_Service.SetMouseCapture(m_Left.GetPanelHandle());
	EXPECT_EQ(m_Service.GetMouseCapture(), m_Left.GetPanelHandle());
	m_LeftHeard.Take();

	EXPECT_TRUE(m_Service.InternalCursorMoved(250, 30));
	EXPECT_TRUE(m_Service.InternalMousePressed(MOUSE_LEFT));
	// Hover and capture are separate: entering and leaving still follow the cursor, while moves
	// and presses go to the holder. That is why right hears only "cursorentered".
	EXPECT_EQ(m_LeftHeard.Take(), (Lines{"cursorexited", "cursormoved xpos=250 ypos=30", "mousepressed code=0"}));
	EXPECT_EQ(m_RightHeard.Take(), Lines{"cursorentered"});

	m_Service.SetMouseCapture(0);
	EXPECT_EQ(m_LeftHeard.Take(), Lines{"mousecapturelost"});
	// With the capture gone, the release goes to the panel under the cursor, right, though the
	// press went to left.
	EXPECT_TRUE(m_Service.InternalMouseReleased(MOUSE_LEFT));
	EXPECT_EQ(m_RightHeard.Take(), Lines{"mousereleased code=0"});
}

TEST_F(InputServiceTest, OnlyTheAppModalPanelsTreeTakesInput)
{
	// Positions are relative to the parent, so inner starts at (210, 20) on the screen and (215,
	// 25) falls on it. It shows that descendants of the modal panel take input too.
	guitest::CRecordingPanel inner("inner", m_Right.GetPanelHandle(), 10, 10, 20, 20);
	CHeardLog innerHeard{inner};
	m_Service.SetAppModalSurface(m_Right.GetPanelHandle());
	EXPECT_EQ(m_Service.GetAppModalSurface(), m_Right.GetPanelHandle());

	EXPECT_FALSE(m_Service.InternalCursorMoved(20, 30));
	EXPECT_FALSE(m_Service.InternalMousePressed(MOUSE_LEFT));
	EXPECT_TRUE(m_LeftHeard.Take().empty());
	EXPECT_EQ(m_Service.GetMouseOver(), 0u);
	// The modal panel limits the keyboard as well: focus asked for a panel outside its tree is
	// refused and stays at 0.
	m_Service.SetKeyFocus(m_Left.GetPanelHandle());
	EXPECT_EQ(m_Service.GetFocus(), 0u);

	EXPECT_TRUE(m_Service.InternalCursorMoved(215, 25));
	EXPECT_EQ(innerHeard.Take(), (Lines{"cursorentered", "cursormoved xpos=215 ypos=25"}));

	m_Service.ReleaseAppModalSurface();
	EXPECT_TRUE(m_Service.InternalCursorMoved(20, 30));
	EXPECT_EQ(m_LeftHeard.Take(), (Lines{"cursorentered", "cursormoved xpos=20 ypos=30"}));
}

TEST_F(InputServiceTest, KeysGoToThePanelThatAskedForTheFocus)
{
	m_LeftHeard.m_bFocusOnPress = true;
	m_RightHeard.m_bFocusOnPress = true;
	EXPECT_FALSE(m_Service.InternalKeyCodePressed(KEY_A)) << "no key focus: the game's key";
	// Key state is kept whether or not a panel takes the key.
	EXPECT_TRUE(m_Service.IsKeyDown(KEY_A));
	EXPECT_TRUE(m_Service.WasKeyPressed(KEY_A));
	m_Service.InternalKeyCodeReleased(KEY_A);

	m_Service.InternalCursorMoved(20, 30);
	m_Service.InternalMousePressed(MOUSE_LEFT);
	EXPECT_EQ(m_Service.GetFocus(), m_Left.GetPanelHandle());
	// The 0 after "lost=" means no panel had the focus before; otherwise it is the handle of the
	// panel that lost it, as when focus later passes from left to right.
	EXPECT_EQ(m_LeftHeard.Take(),
			  (Lines{"cursorentered", "cursormoved xpos=20 ypos=30", "mousepressed code=0", "setfocus",
					 "onfocuschanged lost=0"}));

	EXPECT_TRUE(m_Service.InternalKeyCodePressed(KEY_A));
	EXPECT_TRUE(m_Service.InternalKeyCodeTyped(KEY_A));
	EXPECT_TRUE(m_Service.InternalKeyTyped(L'a'));
	EXPECT_TRUE(m_Service.InternalKeyCodeReleased(KEY_A));
	EXPECT_EQ(m_LeftHeard.Take(),
			  (Lines{"keycodepressed code=11", "keycodetyped code=11", "keytyped unichar=97",
					 "keycodereleased code=11"}));
	// These edges still hold because no RunFrame has run since the keys were fed.
	EXPECT_TRUE(m_Service.WasKeyTyped(KEY_A));
	EXPECT_TRUE(m_Service.WasKeyReleased(KEY_A));
	EXPECT_FALSE(m_Service.IsKeyDown(KEY_A));

	m_Service.InternalCursorMoved(250, 30);
	m_Service.InternalMousePressed(MOUSE_LEFT);
	EXPECT_EQ(m_LeftHeard.Take(), (Lines{"cursorexited", "killfocus"}));
	EXPECT_EQ(m_RightHeard.Take(),
			  (Lines{"cursorentered", "cursormoved xpos=250 ypos=30", "mousepressed code=0", "setfocus",
					 "onfocuschanged lost=" + std::to_string(m_Left.GetPanelHandle())}));

	// A click no panel takes gives the keyboard back to the game.
	m_Service.InternalCursorMoved(400, 300);
	// Drops the "cursorexited" from the move just above, so the next check sees only what the
	// click causes.
	m_RightHeard.Take();
	EXPECT_FALSE(m_Service.InternalMousePressed(MOUSE_LEFT));
	EXPECT_EQ(m_RightHeard.Take(), Lines{"killfocus"});
	EXPECT_EQ(m_Service.GetFocus(), 0u);
	EXPECT_FALSE(m_Service.InternalKeyTyped(L'b'));
}

TEST_F(InputServiceTest, FocusAndHoverMovedOnInsideAHandlerReachOnlyThePanelThatKeepsThem)
{
	// The log's own callback is kept so the replacement can pass messages on to it and restore it
	// afterwards.
	const std::function<void(KeyValues &)> heard = m_Left.m_fnOnMessage;
	// The left panel takes the focus back while it loses it, and the cursor back while it leaves.
	m_Left.m_fnOnMessage = [&](KeyValues &params) {
		heard(params);
		// This runs inside the outer SetKeyFocus(right), which is still telling left it lost the
		// focus. The nested call gives it back to left, so the outer one must notice that right is
		// no longer the target and not send it "setfocus". The hover below works the same way.
		if (Q_stricmp(params.GetName(), "KillFocus") == 0)
			m_Service.SetKeyFocus(m_Left.GetPanelHandle());
		if (Q_stricmp(params.GetName(), "CursorExited") == 0)
			m_Service.SetMouseFocus(m_Left.GetPanelHandle());
	};
	m_Service.SetKeyFocus(m_Left.GetPanelHandle());
	m_Service.InternalCursorMoved(20, 30);
	m_RightHeard.Take();
	m_Service.SetKeyFocus(m_Right.GetPanelHandle());
	m_Service.SetMouseFocus(m_Right.GetPanelHandle());
	// Put back before the checks and teardown, so left stops reclaiming focus and hover and the
	// callback no longer refers to this test's locals.
	m_Left.m_fnOnMessage = heard;
	EXPECT_EQ(m_Service.GetFocus(), m_Left.GetPanelHandle());
	EXPECT_EQ(m_Service.GetMouseOver(), m_Left.GetPanelHandle());
	// Taken once into a variable because Take empties the log, and two messages are counted in it.
	const Lines right = m_RightHeard.Take();
	EXPECT_EQ(std::count(right.begin(), right.end(), "setfocus"), 0) << "the focus went back before it arrived";
	EXPECT_EQ(std::count(right.begin(), right.end(), "cursorentered"), 0) << "the cursor went back before it arrived";
}

TEST_F(InputServiceTest, ThePanelUnderTheCursorIsFoundAgainEachStepAndFocusPanelsAreTicked)
{
	m_Service.InternalCursorMoved(20, 30);
	m_Service.SetKeyFocus(m_Right.GetPanelHandle());
	m_LeftHeard.Take();
	m_RightHeard.Take();
	// With nothing moved, a step sends only the ticks: one to the hovered panel and one to the
	// panel with the key focus.
	m_Service.RunFrame();
	EXPECT_EQ(m_LeftHeard.Take(), Lines{"mousefocusticked"});
	EXPECT_EQ(m_RightHeard.Take(), Lines{"keyfocusticked"});

	GuiPanels().SetPos(m_Left.GetPanelHandle(), 300, 300);
	// The cursor stays at (20, 30), but right now covers x 0 to 99 and y 0 to 49, so it is under
	// the cursor. RunFrame finds this without a mouse event, and no "cursormoved" is sent because
	// the cursor itself didn't move.
	GuiPanels().SetPos(m_Right.GetPanelHandle(), 0, 0);
	m_Service.RunFrame();
	EXPECT_EQ(m_LeftHeard.Take(), Lines{"cursorexited"});
	EXPECT_EQ(m_RightHeard.Take(), (Lines{"cursorentered", "mousefocusticked", "keyfocusticked"}));
	EXPECT_EQ(m_Service.GetMouseOver(), m_Right.GetPanelHandle());
}

TEST_F(InputServiceTest, APopupOutsideItsParentIsFoundFirst)
{
	// Relative to left, this puts the menu at (410, 310) on the screen, well outside left's 100 by
	// 50, so a search that stayed within the parent's bounds would miss (420, 320).
	guitest::CRecordingPanel menu("menu", m_Left.GetPanelHandle(), 400, 300, 50, 50);
	CHeardLog menuHeard{menu};
	GuiPanels().SetPopup(menu.GetPanelHandle(), true);
	EXPECT_TRUE(m_Service.InternalCursorMoved(420, 320));
	EXPECT_EQ(menuHeard.Take(), (Lines{"cursorentered", "cursormoved xpos=420 ypos=320"}));
	EXPECT_TRUE(m_Service.InternalMousePressed(MOUSE_LEFT));
	EXPECT_EQ(menuHeard.Take(), Lines{"mousepressed code=0"});
}

TEST_F(InputServiceTest, AHiddenKeyFocusIsDroppedAndAPanelThatWentIsForgotten)
{
	m_Service.SetKeyFocus(m_Left.GetPanelHandle());
	m_LeftHeard.Take();
	// Hiding the panel doesn't take the focus at once; the next RunFrame drops it and sends
	// "killfocus".
	GuiPanels().SetVisible(m_Left.GetPanelHandle(), false);
	m_Service.RunFrame();
	EXPECT_EQ(m_LeftHeard.Take(), Lines{"killfocus"});
	EXPECT_EQ(m_Service.GetFocus(), 0u);

	auto pGone = std::make_unique<guitest::CRecordingPanel>("gone", Root(), 400, 300, 50, 50);
	m_Service.InternalCursorMoved(420, 320);
	m_Service.SetMouseCapture(pGone->GetPanelHandle());
	m_Service.SetKeyFocus(pGone->GetPanelHandle());
	// The panel goes while it has the hover, the mouse capture and the key focus. Input that
	// arrives before the next RunFrame must already find no taker.
	pGone.reset();
	EXPECT_FALSE(m_Service.InternalMousePressed(MOUSE_LEFT));
	EXPECT_FALSE(m_Service.InternalKeyTyped(L'x'));
	m_Service.RunFrame();
	EXPECT_EQ(m_Service.GetMouseOver(), 0u);
	EXPECT_EQ(m_Service.GetMouseCapture(), 0u);
	EXPECT_EQ(m_Service.GetFocus(), 0u);
}

TEST_F(InputServiceTest, AnInputContextKeepsItsOwnCursorAndListsPressesOnItsPanels)
{
	// An in-world screen's panel: no parent, its own pixels.
	guitest::CRecordingPanel screen("screen", 0, 0, 0, 240, 160);
	CHeardLog screenHeard{screen};
	// Leaves the default context's cursor at (300, 200), to be compared after the switch back.
	m_Service.InternalCursorMoved(300, 200);
	const HInputContext context = m_Service.CreateInputContext();
	m_Service.AssociatePanelWithInputContext(context, screen.GetPanelHandle());
	m_Service.ActivateInputContext(context);
	EXPECT_EQ(m_Service.GetActiveInputContext(), context);

	EXPECT_TRUE(m_Service.InternalCursorMoved(120, 40));
	int x = 0, y = 0;
	m_Service.GetCursorPos(x, y);
	EXPECT_EQ(x, 120);
	EXPECT_EQ(y, 40);
	testsupport::CSpewCapture spew;
	EXPECT_TRUE(m_Service.InternalMousePressed(MOUSE_LEFT));
	// Searches for the line instead of comparing the whole text, so other messages may surround
	// it. Mouse 0 is the left button.
	EXPECT_NE(spew.TextOf(SPEW_MESSAGE).find("qgui input: panel " + std::to_string(screen.GetPanelHandle()) +
											 ": mouse 0 pressed at 120 40"),
			  std::string::npos)
		<< spew.TextOf(SPEW_MESSAGE);
	EXPECT_EQ(screenHeard.Take(), (Lines{"cursorentered", "cursormoved xpos=120 ypos=40", "mousepressed code=0"}));

	m_Service.ActivateInputContext(DEFAULT_INPUT_CONTEXT);
	// The move to (120, 40) belonged to the other context, so the default one still has its own
	// position.
	m_Service.GetCursorPos(x, y);
	EXPECT_EQ(x, 300);
	EXPECT_EQ(y, 200);
	EXPECT_TRUE(m_LeftHeard.Take().empty());
	EXPECT_TRUE(m_RightHeard.Take().empty());

	m_Service.ActivateInputContext(context);
	// Destroying the active context falls back to the default one, so the service is not left on a
	// context that is gone.
	m_Service.DestroyInputContext(context);
	EXPECT_EQ(m_Service.GetActiveInputContext(), DEFAULT_INPUT_CONTEXT);
	m_Service.ActivateInputContext(context);
	EXPECT_EQ(m_Service.GetActiveInputContext(), DEFAULT_INPUT_CONTEXT) << "a destroyed context is unknown";
}

TEST_F(InputServiceTest, TheKeyboardIsEnglishWithoutCandidatesAndTheOverrideIsKept)
{
	struct Case
	{
		std::size_t m_nChars;
		const wchar_t *m_pszExpected;
	};
	for (const Case &c : {Case{8, L"EN"}, Case{2, L"E"}, Case{1, L""}})
	{
		wchar_t buffer[8] = {L'?', L'?', L'?', L'?', L'?', L'?', L'?', L'?'};
		// The size is in bytes, not characters, and includes the terminator: room for two
		// characters gives "E", and room for one gives an empty string.
		m_Service.GetInputLanguageName(buffer, c.m_nChars * sizeof(wchar_t));
		EXPECT_STREQ(buffer, c.m_pszExpected) << c.m_nChars;
	}
	EXPECT_EQ(m_Service.GetCandidateListCount(), 0);

	EXPECT_EQ(m_Service.GetCursorOverride(), CURSOR_USER);
	m_Service.SetCursorOverride(CURSOR_HAND);
	EXPECT_EQ(m_Service.GetCursorOverride(), CURSOR_HAND);
}

TEST_F(InputServiceTest, WithoutAnInputMethodOneEnglishLanguageAndNoModesOrCandidatesAnswerAndChangesAreIgnored)
{
	// A null array with a count of 0 asks how many there are. A real array with a count of 0
	// returns the number filled instead, which is 0.
	ASSERT_EQ(m_Service.GetInputLanguages(nullptr, 0), 1);
	InputLanguageRecord_t languages[2];
	EXPECT_EQ(m_Service.GetInputLanguages(languages, 0), 0) << "no room, nothing filled";
	// Asserted, not just expected, because the checks below read the first record.
	ASSERT_EQ(m_Service.GetInputLanguages(languages, 2), 1);
	EXPECT_STREQ(languages[0].m_wszShortName, L"EN");
	EXPECT_STREQ(languages[0].m_wszName, L"English");
	EXPECT_TRUE(languages[0].m_bActive);
	const int hEnglish = languages[0].m_nHandle;
	EXPECT_EQ(m_Service.GetCurrentInputLanguage(), hEnglish);
	EXPECT_EQ(m_Service.GetDefaultInputLanguage(), hEnglish);

	InputModeRecord_t modes[1];
	EXPECT_EQ(m_Service.GetConversionModes(nullptr, 0), 0);
	EXPECT_EQ(m_Service.GetConversionModes(modes, 1), 0);
	EXPECT_EQ(m_Service.GetSentenceModes(nullptr, 0), 0);
	EXPECT_EQ(m_Service.GetSentenceModes(modes, 1), 0);

	// Whatever would change the input method is ignored.
	m_Service.ActivateInputLanguage(hEnglish + 7);
	m_Service.SelectNextInputLanguage();
	m_Service.SelectPreviousInputLanguage();
	m_Service.SetConversionMode(3);
	m_Service.SetSentenceMode(3);
	m_Service.SetCandidateListPageStart(9);
	m_Service.SetCompositionWindowPos(10, 20);
	EXPECT_EQ(m_Service.GetCurrentInputLanguage(), hEnglish);
	EXPECT_EQ(m_Service.GetCandidateListCount(), 0);
	EXPECT_EQ(m_Service.GetCandidateListPageStart(), 0);
	EXPECT_EQ(m_Service.GetCandidateListPageSize(), 0);
	// With no candidates, -1 stands for no selection, since 0 would be a valid index.
	EXPECT_EQ(m_Service.GetCandidateListSelectedItem(), -1);
	EXPECT_FALSE(m_Service.IsCompositionHighlighted());

	// Filled with '?' so the empty result proves that the call wrote a terminator.
	wchar_t candidate[4] = {L'?', L'?', L'?', L'?'};
	m_Service.GetCandidate(0, candidate, sizeof(candidate));
	EXPECT_STREQ(candidate, L"");
	wchar_t shortName[10] = {};
	m_Service.GetInputLanguageName(shortName, sizeof(shortName));
	EXPECT_STREQ(shortName, L"EN");
}

TEST(InputServicePublishedTest, BothNamesAnswerTheHostsOneInputService)
{
	IQGuiInputInternal *pService = &GuiInput();
	EXPECT_EQ(GetOwnFactory()(QGUI_INPUTINTERNAL_INTERFACE_VERSION, nullptr), pService);
	// The cast gives the address of the IQGuiInput base, which need not equal that of the derived
	// object, so it is the right pointer to compare with the one published under the base's name.
	EXPECT_EQ(GetOwnFactory()(QGUI_INPUT_INTERFACE_VERSION, nullptr), static_cast<IQGuiInput *>(pService));
}
// Whether the host's input service finds a panel under the cursor, for the
// client's wish to show the cursor, the panel being a popup taking the mouse
// and the surface's cursor code.
struct HostMouseOverCase_t
{
	const char *m_pszWhat;
	bool m_bClientShows;
	bool m_bPopupTakesMouse;
	CursorCode_t m_eCursor;
	// Expected result for the lock, the move and the hover together. It is true when the client
	// shows the cursor or the popup takes the mouse; the cursor code doesn't change it.
	bool m_bFound;
};

TEST(InputServicePublishedTest, ThePanelUnderTheCursorIsFoundWhileTheSurfaceLeavesTheMouseToTheUi)
{
	const HostMouseOverCase_t cases[] = {
		{"the game's view has the mouse", false, false, CURSOR_ARROW, false},
		{"the game's view has the mouse, drawn as none", false, false, CURSOR_NONE, false},
		{"the client shows the cursor, drawn as none", true, false, CURSOR_NONE, true},
		{"a popup takes the mouse", false, true, CURSOR_ARROW, true},
		{"a popup takes the mouse, drawn as none", false, true, CURSOR_NONE, true},
	};
	CGuiSurface &surface = GuiSurfaceObject();
	// The surface and input service are shared by the whole process, so the cursor code is saved
	// here and restored at the end of every pass.
	const CursorCode_t before = surface.Cursor();
	for (const HostMouseOverCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		surface.UpdateMouseVisibility();
		// Checks the starting state: a leftover popup would unlock the cursor and make the cases
		// that expect no panel fail for the wrong reason.
		ASSERT_TRUE(surface.IsCursorLocked()) << "no popup of another test is left taking the mouse";
		// A new panel for each case, covering x 40 to 139 and y 40 to 119, so (60, 60) is on it
		// whenever the mouse is left to the UI.
		guitest::CRecordingPanel panel("panel", GuiRootPanel(), 40, 40, 100, 80);
		if (c.m_bPopupTakesMouse)
			surface.MakePopup(panel.GetPanelHandle(), false, false, false, true, true);
		// Run again after the popup is made, so the lock checked below takes it into account.
		surface.UpdateMouseVisibility();
		surface.SetCursorVisible(c.m_bClientShows);
		surface.SetCursor(c.m_eCursor);
		EXPECT_EQ(!surface.IsCursorLocked(), c.m_bFound);
		EXPECT_EQ(GuiInput().InternalCursorMoved(60, 60), c.m_bFound);
		EXPECT_EQ(GuiInput().GetMouseOver(), c.m_bFound ? panel.GetPanelHandle() : 0u);

		// Clears the hover while the panel still exists, so the shared service carries none into
		// the next pass.
		GuiInput().SetMouseFocus(0);
		surface.SetCursorVisible(false);
		surface.SetCursor(before);
		GuiPanels().SetVisible(panel.GetPanelHandle(), false);
	}
	// The passes refresh the surface at their start, but nothing follows the last one, so this
	// brings it up to date after the last popup has gone.
	surface.UpdateMouseVisibility();
}
} // namespace inputservicetest
