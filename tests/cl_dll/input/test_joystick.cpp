// The joystick: axes into moves and turns, buttons and hat into the engine's keys.
#include "inputfixture.h"

#include "interfaces/usercmdcoding.h"
#include "ostrum0/dbg.h"
#include "support/testsupport.h"

namespace
{
using inputtest::InputTest;

// Feeds raw stick positions to the input and checks the moves, turns and engine keys that result.
// The base SetUp runs first and starts the input with no device, so this one adds a device,
// enables the joystick variable and calls Init again to have it found. Axes act when a command is
// made, while buttons and the hat become key events in ControllerCommands, and only when they
// change. The last tests use the plain fixture to see why a device is refused.
class JoystickTest : public InputTest
{
protected:
	void SetUp() override
	{
		InputTest::SetUp();
		m_Joystick.m_nDevices = 1;
		Var("joystick").SetValue(1);
		m_Input.Init();
	}
};

TEST_F(JoystickTest, DefaultMappingMovesForwardOnYAndTurnsOnX)
{
	EXPECT_EQ(Next().m_flForwardMove, 0.0f) << "a centred stick does nothing";
	// 0 is the far end of the axis, (0 - 32768) / 32768 = -1, which is full forward: 400. Unlike a
	// key press, a stick gives its full value at once.
	m_Joystick.m_Position.m_dwAxes[JOY_AXIS_Y] = 0;
	const CUserCmd &forward = Next();
	EXPECT_EQ(forward.m_flForwardMove, 400.0f);
	EXPECT_TRUE(forward.m_iButtons & BUTTON_FORWARD);

	m_Joystick.m_Position.m_dwAxes[JOY_AXIS_Y] = 32768;
	m_Joystick.m_Position.m_dwAxes[JOY_AXIS_X] = 40000;
	const float value = (40000.0f - 32768.0f) / 32768.0f;
	EXPECT_NEAR(value, 0.2207f, 1e-4f);
	m_Engine.m_angView.Init(0.0f, 0.0f, 0.0f);
	// Right of centre lowers the yaw: 0.2207 of 210 degrees a second for 0.1 s is about -4.63.
	EXPECT_NEAR(Next(0.1f).m_angViewAngles.y, value * -1.0f * 210.0f * 0.1f, 1e-4f);
	// (37000 - 32768) / 32768 is about 0.129, which is under the dead zone.
	m_Joystick.m_Position.m_dwAxes[JOY_AXIS_X] = 37000;
	m_Engine.m_angView.Init(0.0f, 0.0f, 0.0f);
	EXPECT_EQ(Next(0.1f).m_angViewAngles.y, 0.0f) << "inside the 0.15 dead zone";
}

TEST_F(JoystickTest, AdvancedMappingComesFromTheAxisVariables)
{
	Var("joy_advanced").SetValue(1);
	// The report below names the effect of 19: the side move, read as relative.
	Var("joy_advaxisz").SetValue(19);
	Var("joy_name").SetValue("wingman");
	testsupport::CSpewCapture spew;
	Run({"joyadvancedupdate"});
	m_Input.Joystick_Advanced();
	const std::string text = spew.Text();
	EXPECT_NE(text.find("Using joystick 'wingman' configuration\n"), std::string::npos) << text;
	EXPECT_NE(text.find("JOY_AXIS_Z:  mapped to Side (relative)\n"), std::string::npos) << text;
	EXPECT_NE(text.find("JOY_AXIS_X:  unmapped\n"), std::string::npos) << text;
	EXPECT_NE(text.find("Advanced Joystick settings initialized\n"), std::string::npos) << text;

	m_Joystick.m_Position.m_dwAxes[JOY_AXIS_Z] = 65535;
	// The top of the axis is 32767 / 32768, a little under 1, so the move falls just short of 400
	// and needs the tolerance.
	EXPECT_NEAR(Next().m_flSideMove, -400.0f, 0.1f);
}

TEST_F(JoystickTest, ButtonsAndTheHatBecomeKeys)
{
	m_Input.ControllerCommands();
	// Buttons 0 and 5. They become keys 203 and 212, so the keys do not simply count up from 203.
	m_Joystick.m_Position.m_dwButtons = (1u << 5) | 1u;
	Next();
	m_Input.ControllerCommands();
	const std::vector<std::pair<int, bool>> buttons = {{203, true}, {212, true}};
	EXPECT_EQ(m_Engine.m_KeyEvents, buttons);

	struct Case
	{
		int m_nDiagonal;
		std::vector<std::pair<int, bool>> m_Keys;
	};
	// 135 degrees, given in hundredths as 13500, lies between right and down. With diagonals on
	// both keys go down, otherwise neither does.
	const Case cases[] = {{1, {{236, true}, {237, true}}}, {0, {}}};
	for (const Case &c : cases)
	{
		Var("joy_diagonalpov").SetValue(c.m_nDiagonal);
		m_Engine.m_KeyEvents.clear();
		m_Joystick.m_Position.m_dwPOV = 13500;
		Next();
		m_Input.ControllerCommands();
		EXPECT_EQ(m_Engine.m_KeyEvents, c.m_Keys) << c.m_nDiagonal;
		// Centring the hat releases its keys, so the next case starts with none down and its list
		// holds only its own presses.
		m_Joystick.m_Position.m_dwPOV = JOY_POVCENTERED;
		Next();
		m_Input.ControllerCommands();
	}
}

TEST_F(JoystickTest, AFailedReadKeepsTheButtonsAsTheyWere)
{
	m_Joystick.m_Position.m_dwButtons = 1u;
	Next();
	m_Input.ControllerCommands();
	m_Engine.m_KeyEvents.clear();
	// Button 0 was down before the failure. An empty list means that no release was sent for it.
	m_Joystick.m_bAnswers = false;
	Next();
	m_Input.ControllerCommands();
	EXPECT_TRUE(m_Engine.m_KeyEvents.empty());
}

TEST_F(JoystickTest, NoMoreButtonsThanKeysBelowTheHats)
{
	m_Joystick.m_Caps.m_nButtons = 32;
	m_Input.Init();
	m_Joystick.m_Position.m_dwButtons = 0xFFFFFFFFu;
	Next();
	m_Input.ControllerCommands();
	// 32 buttons are cut to 28, so the last key is 234, below the hat keys 236 and 237 seen above.
	ASSERT_EQ(m_Engine.m_KeyEvents.size(), 28u);
	EXPECT_EQ(m_Engine.m_KeyEvents.back().first, 234);
}

TEST_F(InputTest, WithoutADriverThereIsNoJoystick)
{
	CNoJoystickDevice none;
	m_Input.SetJoystickDevice(&none);
	SetDeveloperLevel(1);
	testsupport::CSpewCapture spew;
	m_Input.Init();
	SetDeveloperLevel(0);
	EXPECT_NE(spew.Text().find("joystick not found -- driver not present\n"), std::string::npos) << spew.Text();
	// The device above is local to this test, while the input is shut down later in TearDown, so
	// it must not keep pointing at it.
	m_Input.SetJoystickDevice(&m_Joystick);
}

TEST_F(InputTest, ADeviceWithBadCapabilitiesIsWarnedAbout)
{
	m_Joystick.m_nDevices = 1;
	m_Joystick.m_nCapsError = 0xA5;
	SetDeveloperLevel(1);
	testsupport::CSpewCapture spew;
	m_Input.Init();
	SetDeveloperLevel(0);
	// The error code is printed in hexadecimal: 0xA5 appears as a5.
	EXPECT_NE(spew.Text().find("joystick not found -- invalid joystick capabilities (a5)\n\n"), std::string::npos)
		<< spew.Text();
}
} // namespace
