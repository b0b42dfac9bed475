// Key buttons, their console commands and the user commands made from them.
#include "inputfixture.h"

#include "cl_dll/clientframework/input/keybutton.h"
#include "game_shared/usercmd/usercmdcoding.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum0/dbg.h"
#include "support/testsupport.h"

namespace
{
using inputtest::InputTest;

// Presses keys through their console commands and checks the user commands that come out. A button
// keeps the keys holding it, whether it is down, and whether it was pressed or released since last
// read; reading it for a move turns that into a share of the frame and uses up the press. That is
// why many tests make one command to settle a fresh press and measure the second. Other tests
// cover what a command carries besides moves: impulse, weapon, ground contacts, HUD bits, tick and
// view, and how long the ring keeps it.
TEST_F(InputTest, AQuickPressCountsForMovesOnceAndForButtonsThatNoMoveReads)
{
	Run({"+forward", "87"});
	Run({"-forward", "87"});
	Run({"+attack", "1"});
	Run({"-attack", "1"});
	// Down and up within one frame counts as a quarter: 0.25 x 400 = 100. No move reads attack, so
	// its press lasts until the button bits are taken, and taking them clears it for the next
	// command.
	const CUserCmd &cmd = Next();
	EXPECT_EQ(cmd.m_flForwardMove, 100.0f) << "a quarter of cl_forwardspeed";
	EXPECT_FALSE(cmd.m_iButtons & BUTTON_FORWARD) << "the move consumed the press before the bits were taken";
	EXPECT_TRUE(cmd.m_iButtons & BUTTON_ATTACK);
	EXPECT_FALSE(Next().m_iButtons & BUTTON_ATTACK);
}

TEST_F(InputTest, KeysHoldingAButton)
{
	struct Case
	{
		const char *m_pszWhat;
		std::vector<std::vector<std::string>> m_Commands;
		float m_flForward;
		bool m_bButton;
	};
	const Case cases[] = {
		{"typed at the console, held until released", {{"+forward"}}, 400.0f, true},
		{"a console release always releases", {{"+forward", "87"}, {"-forward"}}, 0.0f, false},
		{"a second key keeps it down", {{"+forward", "87"}, {"+forward", "88"}, {"-forward", "87"}}, 400.0f, true},
		{"a release of a key not holding it", {{"+forward", "87"}, {"-forward", "12"}}, 400.0f, true},
		{"a key number that is no number", {{"+forward", "abc"}}, 0.0f, false},
	};
	for (const Case &c : cases)
	{
		for (const std::vector<std::string> &command : c.m_Commands)
			Run(command);
		// The first command uses up the fresh press, which counts for only half a frame. The
		// second shows the settled state: the full 400 or nothing.
		Next();
		const CUserCmd &cmd = Next();
		EXPECT_EQ(cmd.m_flForwardMove, c.m_flForward) << c.m_pszWhat;
		EXPECT_EQ((cmd.m_iButtons & BUTTON_FORWARD) != 0, c.m_bButton) << c.m_pszWhat;
		// Without a key number the release frees the button from every key of this case, so the
		// next one starts with it up.
		Run({"-forward"});
	}
}

TEST_F(InputTest, AThirdKeyOnAButtonIsIgnoredWithAMessage)
{
	// The message is printed only at a developer level above 0. The level is global, so it is put
	// back as soon as the presses are done.
	SetDeveloperLevel(1);
	testsupport::CSpewCapture spew;
	Run({"+forward", "87"});
	Run({"+forward", "88"});
	Run({"+forward", "89"});
	SetDeveloperLevel(0);
	// A button has room for two keys. Key numbers are printed as characters: 87, 88 and 89 are W,
	// X and Y.
	EXPECT_NE(spew.Text().find("Three keys down for a button 'W' 'X' 'Y'!\n"), std::string::npos) << spew.Text();
	const size_t lines = spew.Text().size();
	SetDeveloperLevel(1);
	Run({"+forward"});
	SetDeveloperLevel(0);
	EXPECT_EQ(spew.Text().size(), lines) << "a console press names no key: " << spew.Text();
	Run({"-forward", "87"});
	Run({"-forward", "88"});
	Next();
	EXPECT_EQ(Next().m_flForwardMove, 0.0f) << "key 89 never held it";
}

TEST_F(InputTest, KeyStateIsTheShareOfTheFrameTheButtonWasDown)
{
	struct Case
	{
		int m_nState;
		float m_flExpected;
	};
	// The share depends on the edges seen as well as the final state: a press still held is 0.5, a
	// release followed by a new press 0.75, a press already released 0.25. A release alone counts
	// nothing.
	const Case cases[] = {
		{KEY_STATE_DOWN, 1.0f},
		{0, 0.0f},
		{KEY_STATE_IMPULSE_DOWN | KEY_STATE_DOWN, 0.5f},
		{KEY_STATE_IMPULSE_DOWN, 0.0f},
		{KEY_STATE_IMPULSE_UP, 0.0f},
		{KEY_STATE_IMPULSE_UP | KEY_STATE_DOWN, 0.0f},
		{KEY_STATE_IMPULSE_DOWN | KEY_STATE_IMPULSE_UP | KEY_STATE_DOWN, 0.75f},
		{KEY_STATE_IMPULSE_DOWN | KEY_STATE_IMPULSE_UP, 0.25f},
	};
	for (const Case &c : cases)
	{
		KeyButton button{0, 0, c.m_nState};
		EXPECT_EQ(m_Input.KeyState(&button), c.m_flExpected) << c.m_nState;
		// Reading clears both edges and keeps only the down bit, so a second read in the same
		// frame gives another answer.
		EXPECT_EQ(button.m_nState, c.m_nState & KEY_STATE_DOWN) << "the presses are consumed";
	}
}

TEST_F(InputTest, OpposedMovesCancelAndBothBitsAreSet)
{
	Run({"+moveleft", "65"});
	Run({"+moveright", "68"});
	Next();
	const CUserCmd &cmd = Next();
	EXPECT_EQ(cmd.m_flSideMove, 0.0f);
	// The bits tell which buttons are down and not which way the move went, so both are set though
	// the move is 0.
	EXPECT_EQ(cmd.m_iButtons & (BUTTON_MOVELEFT | BUTTON_MOVERIGHT), BUTTON_MOVELEFT | BUTTON_MOVERIGHT);
}

TEST_F(InputTest, KeyboardLookPitchesInsteadOfMoving)
{
	Run({"+klook", "75"});
	Run({"+forward", "87"});
	Next();
	// The command above has already tilted the view, so it is levelled before the full-share
	// command is measured.
	m_Engine.m_angView.Init(0.0f, 0.0f, 0.0f);
	const CUserCmd &cmd = Next(0.1f);
	EXPECT_EQ(cmd.m_flForwardMove, 0.0f);
	EXPECT_FLOAT_EQ(cmd.m_angViewAngles.x, -22.5f) << "cl_pitchspeed 225 a second for 0.1 s";
	EXPECT_GT(m_ClientSide.m_nPitchDriftStops, 0);
}

TEST_F(InputTest, KeyTurningKeepsPitchAndRollWithinTheirLimits)
{
	Run({"+lookdown", "40"});
	// One degree below the limit of 50, so a second of looking down overshoots and is held at 50.
	// The roll of 80 is cut to 50 by the same command though no key rolls the view.
	m_Engine.m_angView.Init(49.0f, 0.0f, 80.0f);
	const CUserCmd &cmd = Next(1.0f);
	EXPECT_EQ(cmd.m_angViewAngles.x, 50.0f);
	EXPECT_EQ(cmd.m_angViewAngles.z, 50.0f);
	Run({"-lookdown", "40"});
	Run({"+lookup", "41"});
	// Looking up has a different limit from looking down: the pitch stops at -40.
	EXPECT_EQ(Next(1.0f).m_angViewAngles.x, -40.0f);
}

TEST_F(InputTest, KeysTurnByYawSpeedAndSpeedKeyScalesIt)
{
	Run({"+left", "1"});
	Next();
	m_Engine.m_angView.Init(0.0f, 0.0f, 0.0f);
	// The yaw speed is 210 degrees a second, so 0.1 s turns 21.
	EXPECT_FLOAT_EQ(Next(0.1f).m_angViewAngles.y, 21.0f);
	Run({"+speed", "2"});
	m_Engine.m_angView.Init(0.0f, 0.0f, 0.0f);
	// The speed key was pressed just now and still scales in full, to 14.07: it acts by being down
	// and not by its share of the frame.
	EXPECT_FLOAT_EQ(Next(0.1f).m_angViewAngles.y, 21.0f * 0.67f);
	Run({"+strafe", "3"});
	m_Engine.m_angView.Init(0.0f, 0.0f, 0.0f);
	const CUserCmd &cmd = Next(0.1f);
	EXPECT_EQ(cmd.m_angViewAngles.y, 0.0f) << "strafing turns nothing";
	// With strafe down the left key moves sideways at the full 400, which the held speed key does
	// not reduce.
	EXPECT_EQ(cmd.m_flSideMove, -400.0f);
}

TEST_F(InputTest, ImpulseTakesItsLowEightBitsOnce)
{
	Run({"impulse", "300"});
	// 300 is 256 + 44, so the low eight bits are 44. The command takes the impulse, and the next
	// one has none.
	EXPECT_EQ(Next().m_cImpulse, 44);
	EXPECT_EQ(Next().m_cImpulse, 0);
	Run({"impulse", "text"});
	EXPECT_EQ(Next().m_cImpulse, 0);
}

TEST_F(InputTest, AClearedButtonIsDroppedAndReleasedUntilPressedAgain)
{
	Run({"+attack", "1"});
	EXPECT_TRUE(Next().m_iButtons & BUTTON_ATTACK);
	// The key is still held from the press above. Clearing suppresses the button until a release
	// and a new press.
	m_Input.ClearInputButton(BUTTON_ATTACK);
	EXPECT_FALSE(Next().m_iButtons & BUTTON_ATTACK);
	EXPECT_FALSE(Next().m_iButtons & BUTTON_ATTACK);
	Run({"-attack", "1"});
	Run({"+attack", "1"});
	EXPECT_TRUE(Next().m_iButtons & BUTTON_ATTACK);
}

TEST_F(InputTest, HudBitsComeFromTheHud)
{
	// The HUD reports attack as well, but only its own bit is let into the command.
	m_ClientSide.m_nHudKeyBits = BUTTON_HUD1 | BUTTON_ATTACK;
	EXPECT_EQ(Next().m_iButtons, BUTTON_HUD1);
}

TEST_F(InputTest, TheRingHoldsTheLastNinetyCommands)
{
	Next();
	const int first = m_nSequence;
	EXPECT_NE(m_Input.GetUserCmd(first), nullptr);
	EXPECT_EQ(m_Input.GetUserCmd(first)->m_iRandomSeed, UserCmdRandomSeed(first));
	// Commands 90 apart share a slot. With 89 more the first is still there; the 90th replaces it,
	// and asking for the old number then gives null and not the newer command.
	for (int i = 0; i < 89; ++i)
		Next();
	EXPECT_NE(m_Input.GetUserCmd(first), nullptr);
	Next();
	EXPECT_EQ(m_Input.GetUserCmd(first), nullptr) << "sequence + 90 took its slot";
	EXPECT_EQ(m_Input.GetUserCmd(first + 90)->m_iCommandNumber, first + 90);
}

TEST_F(InputTest, CommandsCarryTheTickAndTheViewAngles)
{
	m_Globals.m_nTickCount = 321;
	m_Engine.m_angView.Init(10.0f, 20.0f, 0.0f);
	const CUserCmd &cmd = Next();
	EXPECT_EQ(cmd.m_iTickCount, 321);
	EXPECT_EQ(cmd.m_angViewAngles, QAngle(10.0f, 20.0f, 0.0f));
	EXPECT_EQ(m_Input.GetLastForwardMove(), 0.0f);
}

TEST_F(InputTest, GroundContactsGoIntoTheNextCommandAndAFullQueueEmpties)
{
	m_Input.AddIKGroundContactInfo(3, -1.0f, 2.0f);
	m_Input.AddIKGroundContactInfo(4, 0.0f, 1.0f);
	const CUserCmd &cmd = Next();
	ASSERT_EQ(cmd.m_GroundContacts.size(), 2u);
	EXPECT_EQ(cmd.m_GroundContacts[1].m_iEntIndex, 4);
	EXPECT_EQ(m_Input.QueuedGroundContacts(), 0u);

	// Exactly the limit of 2048 still fits; only one more contact makes the queue empty itself.
	for (int i = 0; i < MAX_USERCMD_GROUND_CONTACTS; ++i)
		m_Input.AddIKGroundContactInfo(i, 0.0f, 0.0f);
	EXPECT_EQ(m_Input.QueuedGroundContacts(), 2048u);
	m_Input.AddIKGroundContactInfo(1, 0.0f, 0.0f);
	EXPECT_EQ(m_Input.QueuedGroundContacts(), 0u) << "the 2049th empties the queue and is dropped";
}

TEST_F(InputTest, AWeaponSelectionGoesOnceItsHandleResolves)
{
	m_ClientSide.m_nWeaponHandle = 42;
	// The fake client side ignores the pointer and returns its set handle, so any non-null address
	// will do for a weapon.
	m_Input.MakeWeaponSelection(reinterpret_cast<C_BaseCombatWeapon *>(&m_ClientSide));
	EXPECT_EQ(Next().m_iWeaponSelect, 0) << "a handle that does not resolve is kept and ignored";
	// The selection is still waiting, so making its handle live is enough for the next command to
	// carry entity 7 and subtype 3.
	m_ClientSide.m_nLiveWeaponHandle = 42;
	const CUserCmd &cmd = Next();
	EXPECT_EQ(cmd.m_iWeaponSelect, 7);
	EXPECT_EQ(cmd.m_iWeaponSubtype, 3);
	EXPECT_EQ(Next().m_iWeaponSelect, 0) << "the selection is taken once";
}

TEST_F(InputTest, WhilePausedHeldKeysDoNothingAndMouseMotionIsDropped)
{
	m_Input.ActivateMouse();
	Run({"+left", "1"});
	Run({"+forward", "87"});
	m_Cursor.m_nX += 50;
	m_Input.AccumulateMouse();
	const CUserCmd &paused = Next(0.1f, false);
	EXPECT_EQ(paused.m_angViewAngles.y, 0.0f);
	EXPECT_EQ(paused.m_flForwardMove, 0.0f);
	// Only forward stays held for the resumed command.
	Run({"-left", "1"});
	const CUserCmd &resumed = Next(0.1f, true);
	EXPECT_EQ(resumed.m_sMouseDx, 0) << "the motion of the pause was discarded";
	// A fresh press would give 200, half of 400. The full 400 shows that the paused command used
	// up the press.
	EXPECT_EQ(resumed.m_flForwardMove, 400.0f);
}

TEST_F(InputTest, ExtraSamplesTurnTheViewAndLeaveTheRingAlone)
{
	// Gives the ring a command whose angles can be checked after the extra sample.
	Next();
	Run({"+left", "1"});
	Run({"impulse", "5"});
	m_Input.ExtraMouseSample(0.1f, true);
	EXPECT_FLOAT_EQ(m_Engine.m_angView.y, 21.0f * 0.5f) << "pressed during the frame: half";
	EXPECT_EQ(m_Input.GetUserCmd(m_nSequence)->m_angViewAngles.y, 0.0f);
	// The extra sample leaves the impulse pending, so the next real command still gets it.
	EXPECT_EQ(Next().m_cImpulse, 5);
}

TEST_F(InputTest, AnInactiveExtraSampleReadsNothingButTheHookStillSetsTheView)
{
	Next();
	Run({"+left", "1"});
	m_ClientSide.m_flHookPitch = 5.0f;
	// The client mode's hook runs even when inactive, and its 5 degrees reach both the engine's
	// view and the local angles.
	m_Input.ExtraMouseSample(0.1f, false);
	EXPECT_FLOAT_EQ(m_Engine.m_angView.y, 0.0f) << "the held key is not read";
	EXPECT_FLOAT_EQ(m_Engine.m_angView.x, 5.0f);
	EXPECT_EQ(m_ClientSide.m_angLocal, QAngle(5.0f, 0.0f, 0.0f)) << "prediction takes the same angles";
}

TEST_F(InputTest, KeyNamesAndTheEnginesKeyQuery)
{
	EXPECT_EQ(m_Input.FindKey("IN_JLOOK"), &g_KeyJoystickLook);
	EXPECT_EQ(m_Input.FindKey("in_graph"), &g_KeyGraph);
	// Buttons are found by their "in_" names; the name of the variable finds nothing.
	EXPECT_EQ(m_Input.FindKey("g_KeyForward"), nullptr);
	EXPECT_EQ(m_Input.KeyEvent(1, 87, "+forward"), 1) << "without a client mode every key goes to the engine";
}

TEST_F(InputTest, ForceCenterViewLevelsThePitch)
{
	m_Engine.m_angView.Init(30.0f, 90.0f, 0.0f);
	Run({"force_centerview"});
	EXPECT_EQ(m_Engine.m_angView, QAngle(0.0f, 90.0f, 0.0f));
}
} // namespace
