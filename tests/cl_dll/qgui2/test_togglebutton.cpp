// The toggle button driven through the host's input: each click flips its
// state and tells it with "ButtonToggled" after the command; Enter does not
// toggle it, Space does.
#include "controlsfixture.h"

#include "engine/gui/inputservice.h"
#include "interfaces/qguikeycodes.h"
#include "qgui2/controls/togglebutton.h"

#include <memory>
#include <string>
#include <vector>

namespace togglebuttontest
{
class CToggleButtonTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		// The base comes first, because the panels below need its root.
		qguitest::CControlsTest::SetUp();
		m_pTarget = new guitest::CRecordingPanel("target", Root(), 0, 0, 0, 0);
		m_pToggle = std::make_unique<qgui::ToggleButton>(nullptr, "toggle", "Toggle");
		m_pToggle->SetParentHandle(Root());
		m_pToggle->SetBounds(100, 100, 80, 30);
		m_pToggle->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
		m_pToggle->SetCommand("flip");
		// One frame runs with the finished setup before a test sends any input.
		RunFrame();
	}
	void TearDown() override
	{
		// A test may leave the key focus on the button, so it is taken away before the button is
		// deleted. The button in turn goes before the base tears down what it was built on.
		SetKeyFocus(0);
		m_pToggle.reset();
		qguitest::CControlsTest::TearDown();
	}
	void Click()
	{
		// The point lies inside the button, which covers 100 to 180 across and 100 to 130 down.
		// The frames between the steps let the move be handled before the press, and the press
		// before the release.
		GuiInput().InternalCursorMoved(120, 110);
		RunFrame();
		GuiInput().InternalMousePressed(MOUSE_LEFT);
		RunFrame();
		GuiInput().InternalMouseReleased(MOUSE_LEFT);
		RunFrame();
	}
	void TypeKey(KeyCode_t key)
	{
		// Unlike in Click(), all three key events are sent before a single frame.
		GuiInput().InternalKeyCodePressed(key);
		GuiInput().InternalKeyCodeTyped(key);
		GuiInput().InternalKeyCodeReleased(key);
		RunFrame();
	}
	// What reached the target, "command" messages included, in order.
	std::vector<std::string> Received() const
	{
		std::vector<std::string> texts;
		for (const guitest::ReceivedMessage_t &message : m_pTarget->m_Received)
			texts.push_back(message.m_Text);
		return texts;
	}

	guitest::CRecordingPanel *m_pTarget = nullptr;
	std::unique_ptr<qgui::ToggleButton> m_pToggle;
};

TEST_F(CToggleButtonTest, TwoClicksPostTheCommandThenStateOneThenZero)
{
	EXPECT_STREQ(m_pToggle->GetClassName(), "ToggleButton");
	EXPECT_FALSE(m_pToggle->CanBeDefaultButton());
	Click();
	EXPECT_TRUE(m_pToggle->IsSelected());
	EXPECT_TRUE(m_pToggle->IsDepressed()) << "it stays pressed until clicked again";
	Click();
	EXPECT_FALSE(m_pToggle->IsSelected());
	EXPECT_FALSE(m_pToggle->IsDepressed());
	// The recorded list is not cleared between the clicks, so it holds two messages for each, the
	// command first.
	EXPECT_EQ(Received(), (std::vector<std::string>{"command command=? panel=?", "buttontoggled state=1 panel=?",
													"command command=? panel=?", "buttontoggled state=0 panel=?"}));
}

TEST_F(CToggleButtonTest, EnterDoesNotToggleButSpaceDoes)
{
	// Without the key focus the button would not get the keys, and the Enter check would pass for
	// the wrong reason.
	SetKeyFocus(m_pToggle->GetPanelHandle());
	TypeKey(KEY_ENTER);
	EXPECT_FALSE(m_pToggle->IsSelected());
	EXPECT_TRUE(m_pTarget->MessagesNamed("ButtonToggled").empty());

	TypeKey(KEY_SPACE);
	EXPECT_TRUE(m_pToggle->IsSelected());
	// Exactly one message with state 1: Enter left nothing behind, and the press, type and release
	// of Space toggled once in all.
	EXPECT_EQ(m_pTarget->MessagesNamed("ButtonToggled"), std::vector<std::string>{"buttontoggled state=1 panel=?"});
}
} // namespace togglebuttontest
