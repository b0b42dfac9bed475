// The push button driven through the host's input: activation types, the
// click mask, keyboard clicks, the default-button message, its command and
// settings, the focus rectangle and its sounds.
#include "controlsfixture.h"

#include "engine/gui/inputservice.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/button.h"

#include <memory>
#include <string>
#include <vector>

namespace buttontest
{
// The fixture pairs a button with a recording panel registered as its action signal target, so a
// click shows up as a "Command" message in that panel. Mouse events enter through the input
// service, and each mouse helper runs a frame after its event, so a test can check the outcome
// right after the call.
class CButtonTest : public qguitest::CControlsTest
{
protected:
	// The base set-up has to run first, because the target is created below Root().
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		m_pTarget = new guitest::CRecordingPanel("target", Root(), 0, 0, 0, 0);
	}

	// A button at (100, 100), 80 by 30, below the root, sending "go" to the target.
	std::unique_ptr<qgui::Button> MakeButton(const char *pszName = "ok")
	{
		// The button starts without a parent and is attached by handle afterwards. The caller owns
		// it through the unique_ptr, so it is destroyed at the end of the test's scope, before the
		// fixture is torn down.
		auto pButton = std::make_unique<qgui::Button>(nullptr, pszName, "OK");
		pButton->SetParentHandle(Root());
		pButton->SetBounds(100, 100, 80, 30);
		pButton->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
		pButton->SetCommand("go");
		RunFrame();
		return pButton;
	}
	// The button covers x from 100 to 180 and y from 100 to 130, so (120, 110) is inside it and
	// (10, 10) is well outside.
	void MoveOver() { MoveTo(120, 110); }
	void MoveAway() { MoveTo(10, 10); }
	void MoveTo(int x, int y)
	{
		GuiInput().InternalCursorMoved(x, y);
		RunFrame();
	}
	void Press(MouseCode_t code = MOUSE_LEFT)
	{
		GuiInput().InternalMousePressed(code);
		RunFrame();
	}
	void Release(MouseCode_t code = MOUSE_LEFT)
	{
		GuiInput().InternalMouseReleased(code);
		RunFrame();
	}
	// The count runs from the last time m_Received was cleared, not from the last click, so a loop
	// over cases has to clear the target's messages itself.
	size_t Commands() const { return m_pTarget->MessagesNamed("Command").size(); }
	// The focus rectangle's dashes: filled rectangles in "Button.FocusBorderColor".
	std::vector<qguitest::SurfaceCall_t> FocusDashes(HPanel button) const
	{
		std::vector<qguitest::SurfaceCall_t> dashes;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
		{
			// Matching both the panel and the colour keeps out fills by other panels and the
			// button's own fills in other colours.
			if (call.m_hPanel == button && call.m_Color == Color(255, 155, 0, 255))
				dashes.push_back(call);
		}
		return dashes;
	}

	guitest::CRecordingPanel *m_pTarget = nullptr;
};

TEST_F(CButtonTest, ADisabledButtonIsNeverDepressedAndIgnoresPresses)
{
	std::unique_ptr<qgui::Button> pButton = MakeButton();
	pButton->SetEnabled(false);
	// The force is applied while the button is disabled, so the check below shows that the enabled
	// state wins over the forced flag.
	pButton->ForceDepressed(true);
	EXPECT_FALSE(pButton->IsDepressed()) << "depressed requires enabled, even when forced";
	MoveOver();
	EXPECT_FALSE(pButton->IsArmed());
	Press();
	EXPECT_FALSE(pButton->IsSelected());
	Release();
	EXPECT_EQ(Commands(), 0u);

	pButton->SetEnabled(true);
	// The force from the disabled phase is dropped first, so the next call is a real change from
	// false to true and not a repeat of the earlier value.
	pButton->ForceDepressed(false);
	pButton->ForceDepressed(true);
	EXPECT_TRUE(pButton->IsDepressed());
}

// One row of the activation table: where the cursor is at the press and at the release, and how
// many commands must have arrived after each. The counts are cumulative, so 1 and 1 means the
// press clicked and the release added nothing.
struct ClickCase_t
{
	int m_nType;
	bool m_bPressOver;
	bool m_bReleaseOver;
	size_t m_nAfterPress;
	size_t m_nAfterRelease;
};

TEST_F(CButtonTest, TheActivationTypeDecidesWhichPressAndReleaseClick)
{
	// The second row, for example, presses over the button and releases at (10, 10): the press
	// alone sends nothing, and the release outside cancels the click, giving 0 and 0. With
	// CLICK_ON_ANY_RELEASE a press outside does not matter, as only the release has to be over the
	// button.
	const ClickCase_t cases[] = {
		{qgui::CLICK_ON_RELEASE_AFTER_PRESS, true, true, 0, 1},
		{qgui::CLICK_ON_RELEASE_AFTER_PRESS, true, false, 0, 0},
		{qgui::CLICK_ON_RELEASE_AFTER_PRESS, false, true, 0, 0},
		{qgui::CLICK_ON_PRESS, true, true, 1, 1},
		{qgui::CLICK_ON_PRESS, true, false, 1, 1},
		{qgui::CLICK_ON_ANY_RELEASE, false, true, 0, 1},
		{qgui::CLICK_ON_ANY_RELEASE, true, true, 0, 1},
	};
	for (const ClickCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "type " << c.m_nType << " press over " << c.m_bPressOver
										<< " release over " << c.m_bReleaseOver);
		// The target outlives the button of each row, so its messages from the previous row would
		// otherwise be counted again.
		m_pTarget->m_Received.clear();
		std::unique_ptr<qgui::Button> pButton = MakeButton();
		pButton->SetButtonActivationType(c.m_nType);
		c.m_bPressOver ? MoveOver() : MoveAway();
		Press();
		EXPECT_EQ(Commands(), c.m_nAfterPress);
		c.m_bReleaseOver ? MoveOver() : MoveAway();
		Release();
		EXPECT_EQ(Commands(), c.m_nAfterRelease);
		EXPECT_FALSE(pButton->IsSelected());
		// The capture has to be gone even when the release came outside the button, since the next
		// row sends its mouse input to a new button.
		EXPECT_EQ(GuiInput().GetMouseCapture(), 0u);
		// Moves the cursor off before the next row creates its button at the same place, so no row
		// starts with the cursor already over it.
		MoveAway();
	}
}

TEST_F(CButtonTest, TheRightButtonClicksOnlyOnceEnabled)
{
	std::unique_ptr<qgui::Button> pButton = MakeButton();
	// A new button accepts the left mouse button but not the right one.
	EXPECT_TRUE(pButton->IsMouseClickEnabled(MOUSE_LEFT));
	EXPECT_FALSE(pButton->IsMouseClickEnabled(MOUSE_RIGHT));
	MoveOver();
	Press(MOUSE_RIGHT);
	Release(MOUSE_RIGHT);
	EXPECT_EQ(Commands(), 0u);

	pButton->SetMouseClickEnabled(MOUSE_RIGHT, true);
	// The cursor is still over the button from the earlier move, so only the mask has changed
	// between the two right clicks.
	Press(MOUSE_RIGHT);
	Release(MOUSE_RIGHT);
	EXPECT_EQ(Commands(), 1u);

	pButton->SetMouseClickEnabled(MOUSE_LEFT, false);
	Press(MOUSE_LEFT);
	Release(MOUSE_LEFT);
	// The total stays at the 1 from the right click, which shows that the left button can be
	// masked out separately.
	EXPECT_EQ(Commands(), 1u);
}

TEST_F(CButtonTest, SpaceOrEnterClicksOnceOnTheReleaseWhereverTheMouseIs)
{
	for (KeyCode_t key : {KEY_SPACE, KEY_ENTER})
	{
		SCOPED_TRACE(static_cast<int>(key));
		m_pTarget->m_Received.clear();
		std::unique_ptr<qgui::Button> pButton = MakeButton();
		SetKeyFocus(pButton->GetPanelHandle());
		// With the cursor away from the button, the armed state checked below can only come from
		// the key.
		MoveAway();
		GuiInput().InternalKeyCodePressed(key);
		RunFrame();
		EXPECT_EQ(Commands(), 0u);
		EXPECT_TRUE(pButton->IsArmed());
		EXPECT_TRUE(pButton->IsSelected());
		// The command belongs to the release: the press arms and selects the button, and the
		// release sends the command once and clears both states.
		GuiInput().InternalKeyCodeReleased(key);
		RunFrame();
		EXPECT_EQ(Commands(), 1u);
		EXPECT_FALSE(pButton->IsArmed());
		EXPECT_FALSE(pButton->IsSelected());
		// The focus is taken away before the button is destroyed at the end of the iteration.
		SetKeyFocus(0);
	}

	std::unique_ptr<qgui::Button> pButton = MakeButton();
	SetKeyFocus(pButton->GetPanelHandle());
	m_pTarget->m_Received.clear();
	GuiInput().InternalKeyCodePressed(KEY_A);
	GuiInput().InternalKeyCodeReleased(KEY_A);
	RunFrame();
	EXPECT_EQ(Commands(), 0u) << "other keys do not click";
	SetKeyFocus(0);
}

TEST_F(CButtonTest, BecomingTheDefaultButtonTellsTheParentOnce)
{
	std::unique_ptr<qgui::Button> pButton = MakeButton("first");
	std::unique_ptr<qgui::Button> pOther = MakeButton("second");
	pButton->SetAsDefaultButton(1);
	// Repeating the value the button already has must not send a second message. The same goes for
	// the 0 given to the other button, which was not the default to begin with.
	pButton->SetAsDefaultButton(1);
	pOther->SetAsDefaultButton(0);
	RunFrame();
	// This message goes to the parent, so it is read from the root panel and not from the action
	// signal target.
	const std::vector<guitest::ReceivedMessage_t> &received = m_pRoot->m_Received;
	std::vector<HPanel> senders;
	for (const guitest::ReceivedMessage_t &message : received)
	{
		// Only the start is compared, because the recorded text holds the message name in lower
		// case followed by its fields.
		if (message.m_Text.starts_with("defaultbuttonset"))
			senders.push_back(message.m_hFrom);
	}
	// Comparing the whole list catches a repeated message as well as one from the wrong button.
	EXPECT_EQ(senders, std::vector<HPanel>{pButton->GetPanelHandle()});
	EXPECT_TRUE(pButton->IsDefaultButton());
	EXPECT_FALSE(pOther->IsDefaultButton());
}

TEST_F(CButtonTest, WithoutACommandGetCommandIsEmptyAndSettingsKeepOnlyDefault)
{
	qgui::Button button(nullptr, "plain", "Plain");
	KeyValues *pRequest = new KeyValues("GetCommand");
	EXPECT_TRUE(button.RequestInfo(pRequest));
	// The fallback "missing" would come back if the key were absent, so the empty result shows
	// that the button did write "command".
	EXPECT_STREQ(pRequest->GetString("command", "missing"), "");
	pRequest->Destroy();

	KeyValues *pSettings = new KeyValues("plain");
	button.GetSettings(pSettings);
	EXPECT_EQ(pSettings->FindKey("command"), nullptr);
	ASSERT_NE(pSettings->FindKey("default"), nullptr);
	// The fallback of -1 tells a stored 0 apart from a value that was never written.
	EXPECT_EQ(pSettings->GetInt("default", -1), 0);
	pSettings->Destroy();

	KeyValues *pIn = new KeyValues("plain");
	pIn->SetString("command", "launch");
	pIn->SetInt("default", 1);
	button.ApplySettings(pIn);
	// The settings are destroyed before anything is read back, so the button must hold its own
	// copy of the command.
	pIn->Destroy();
	pRequest = new KeyValues("GetCommand");
	EXPECT_TRUE(button.RequestInfo(pRequest));
	EXPECT_STREQ(pRequest->GetString("command"), "launch");
	pRequest->Destroy();
	pSettings = new KeyValues("plain");
	button.GetSettings(pSettings);
	EXPECT_STREQ(pSettings->GetString("command"), "launch");
	EXPECT_EQ(pSettings->GetInt("default"), 1);
	pSettings->Destroy();
}

TEST_F(CButtonTest, MessagesPressAndSetStateTheButton)
{
	std::unique_ptr<qgui::Button> pButton = MakeButton();
	KeyValues *pPress = new KeyValues("PressButton");
	qgui::ipanel()->SendMessage(pButton->GetPanelHandle(), pPress, 0);
	// The sender still owns a message passed to SendMessage and destroys it after the call.
	pPress->Destroy();
	RunFrame();
	EXPECT_EQ(Commands(), 1u);
	KeyValues *pState = new KeyValues("SetState", "state", 1);
	qgui::ipanel()->SendMessage(pButton->GetPanelHandle(), pState, 0);
	pState->Destroy();
	// No frame has run since the message was sent, so the state must change during the call
	// itself.
	EXPECT_TRUE(pButton->IsSelected());
	KeyValues *pRequest = new KeyValues("GetState");
	EXPECT_TRUE(pButton->RequestInfo(pRequest));
	EXPECT_EQ(pRequest->GetInt("state"), 1);
	pRequest->Destroy();
}

// A row of the focus table; m_bDrawn is true only where both other flags are.
struct FocusCase_t
{
	bool m_bEnabled;
	bool m_bFocused;
	bool m_bDrawn;
};

TEST_F(CButtonTest, TheFocusRectangleIsDrawnOnlyWhenEnabledAndFocused)
{
	const FocusCase_t cases[] = {
		{true, true, true},
		{true, false, false},
		{false, true, false},
		{false, false, false},
	};
	for (const FocusCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "enabled " << c.m_bEnabled << " focused " << c.m_bFocused);
		std::unique_ptr<qgui::Button> pButton = MakeButton();
		pButton->SetEnabled(c.m_bEnabled);
		SetKeyFocus(c.m_bFocused ? pButton->GetPanelHandle() : 0);
		// A disabled button can still hold the focus, so in the third row it is the disabled state
		// alone that suppresses the rectangle.
		EXPECT_EQ(pButton->HasFocus(), c.m_bFocused);
		// Drops the calls recorded so far, so that the dashes come from the repaint requested
		// next.
		m_Surface.Forget();
		pButton->Repaint();
		RunFrame();
		const std::vector<qguitest::SurfaceCall_t> dashes = FocusDashes(pButton->GetPanelHandle());
		EXPECT_EQ(!dashes.empty(), c.m_bDrawn);
		if (c.m_bDrawn)
		{
			// The top edge starts with a one-pixel dash at (3, 3).
			EXPECT_EQ(dashes[0].m_n[0], 3);
			EXPECT_EQ(dashes[0].m_n[1], 3);
			// The last two numbers are the far corner and not a size: from 3 to 4 is one pixel.
			EXPECT_EQ(dashes[0].m_n[2], 4);
			EXPECT_EQ(dashes[0].m_n[3], 4);
		}
		SetKeyFocus(0);
	}
}

TEST_F(CButtonTest, SoundsPlayThroughTheSurfaceOnArmingPressingAndReleasing)
{
	// Built by hand because MakeButton would give it a command, and this test also needs a button
	// that has none.
	qgui::Button button(nullptr, "noisy", "Noisy");
	button.SetParentHandle(Root());
	button.SetBounds(100, 100, 80, 30);
	button.AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
	button.SetArmedSound("ui/armed.wav");
	button.SetDepressedSound("ui/down.wav");
	button.SetReleasedSound("ui/up.wav");
	RunFrame();
	m_Surface.Forget();
	MoveOver();
	Press();
	Release();
	std::vector<std::wstring> sounds;
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Sound"))
		sounds.push_back(call.m_Text);
	// The order matters as much as the names: arming by the cursor, then the press, then the
	// release.
	EXPECT_EQ(sounds, (std::vector<std::wstring>{L"ui/armed.wav", L"ui/down.wav", L"ui/up.wav"}));
	EXPECT_EQ(Commands(), 0u) << "a button without a command clicks without sending";

	button.SetReleasedSound(nullptr);
	m_Surface.Forget();
	// The cursor has not left the button, so it is not armed anew and plays no arming sound. With
	// the release sound removed by the null name, one sound remains.
	Press();
	Release();
	EXPECT_EQ(m_Surface.CallsNamed("Sound").size(), 1u) << "only the press sound is left";
	MoveAway();
}
} // namespace buttontest
