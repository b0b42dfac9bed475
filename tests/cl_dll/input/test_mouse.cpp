// Mouse look: motion gathered at the window's centre, filtered, scaled and
// applied to the view or the moves; buttons as the engine's keys.
#include "inputfixture.h"

#include "interfaces/iqguiinput.h"
#include "support/nullguiinput.h"
#include "qstdlib/commandline.h"

#include <string>

namespace
{
using inputtest::InputTest;

// Moves the fake cursor away from the window's centre and checks what the input makes of the
// distance. Motion is read as the offset from the centre, after which the cursor is put back, and
// it is then filtered, scaled and applied to the view or, when strafing, to the moves. The mouse
// must be active for this, so SetUp activates it. Further tests cover button events, the shown
// cursor, and the system's mouse parameters, which are taken over on activation and given back on
// deactivation.
class MouseTest : public InputTest
{
protected:
	void SetUp() override
	{
		InputTest::SetUp();
		m_Input.ActivateMouse();
	}

	// Moves the cursor from the centre and makes a command of it.
	const CUserCmd &Move(int dx, int dy)
	{
		m_Cursor.m_nX += dx;
		m_Cursor.m_nY += dy;
		return Next();
	}
};

TEST_F(MouseTest, MotionTurnsTheViewBySensitivityAndYawFactor)
{
	const CUserCmd &cmd = Move(10, 0);
	// 10 pixels x sensitivity 3 = 30, x 0.022 = 0.66 degrees. Motion to the right lowers the yaw,
	// and motion down raises the pitch.
	EXPECT_NEAR(cmd.m_angViewAngles.y, -0.66f, 1e-5f);
	EXPECT_EQ(cmd.m_sMouseDx, 30);
	EXPECT_EQ(m_Cursor.m_nX, 320) << "the cursor goes back to the centre";
	EXPECT_NEAR(Move(0, 10).m_angViewAngles.x, 0.66f, 1e-5f);
}

TEST_F(MouseTest, TheFilterAveragesTwoSamples)
{
	Var("m_filter").SetValue(1);
	// Each sample is averaged with the one before: (10 + 0) / 2 = 5, then (0 + 10) / 2 = 5 again
	// for a still mouse, then 0.
	EXPECT_EQ(Move(10, 0).m_sMouseDx, 15) << "5 pixels, times the sensitivity 3";
	EXPECT_EQ(Move(0, 0).m_sMouseDx, 15);
	EXPECT_EQ(Move(0, 0).m_sMouseDx, 0);
}

TEST_F(MouseTest, CustomAccelerationScalesByDistanceUpToItsCap)
{
	struct Case
	{
		float m_flMax;
		float m_flExpectedScale;
	};
	// The move (3, 4) is 5 pixels long, so the scale is 5 x 0.04 + 3 = 3.2. A cap of 0 means no
	// cap; 3.1 cuts it.
	const Case cases[] = {{0.0f, 3.2f}, {3.1f, 3.1f}};
	Var("m_customaccel").SetValue(1);
	for (const Case &c : cases)
	{
		Var("m_customaccel_max").SetValue(c.m_flMax);
		// Sends sideways motion to the side move, where the scale shows without rounding, as in 3
		// x 3.2 x 0.8 = 7.68.
		Var("lookstrafe").SetValue(1);
		const CUserCmd &cmd = Move(3, 4);
		EXPECT_NEAR(cmd.m_flSideMove, 0.8f * 3.0f * c.m_flExpectedScale, 1e-4f) << c.m_flMax;
		// The command keeps whole numbers and drops the fraction: 9.6 becomes 9 and 12.8 becomes
		// 12.
		EXPECT_EQ(cmd.m_sMouseDx, static_cast<int>(3.0f * c.m_flExpectedScale)) << c.m_flMax;
		EXPECT_EQ(cmd.m_sMouseDy, static_cast<int>(4.0f * c.m_flExpectedScale)) << c.m_flMax;
	}
}

TEST_F(MouseTest, ACurveWithoutANumberScalesBySensitivityAndKeepsTheViewFinite)
{
	struct Case
	{
		const char *m_pszExponent;
		int m_nDx;
		float m_flYaw;
		short m_nMouseDx;
	};
	// A negative exponent of a still mouse, and an exponent that is no number at
	// all, give no curve: the plain sensitivity 3 applies. A moving mouse under a
	// negative exponent keeps its curve: 10^-1 x 0.04 + 3 = 3.004.
	const Case cases[] = {
		{"-1", 0, 0.0f, 0},
		{"-1", 10, -10.0f * 3.004f * 0.022f, 30},
		{"nan", 10, -10.0f * 3.0f * 0.022f, 30},
	};
	Var("m_customaccel").SetValue(1);
	for (const Case &c : cases)
	{
		// The view carries over from one case to the next, so it is reset before each.
		m_Engine.m_angView.Init(0.0f, 0.0f, 0.0f);
		// For a still mouse, 0 to the power -1 is infinite, and infinity times no motion is not a
		// number, which would spoil the view angles for good.
		Var("m_customaccel_exponent").SetValue(c.m_pszExponent);
		const CUserCmd &cmd = Move(c.m_nDx, 0);
		EXPECT_NEAR(cmd.m_angViewAngles.y, c.m_flYaw, 1e-5f) << c.m_pszExponent << " " << c.m_nDx;
		EXPECT_EQ(cmd.m_angViewAngles.x, 0.0f) << c.m_pszExponent << " " << c.m_nDx;
		EXPECT_EQ(cmd.m_sMouseDx, c.m_nMouseDx) << c.m_pszExponent << " " << c.m_nDx;
	}
}

TEST_F(MouseTest, StrafingMovesInsteadOfTurning)
{
	Run({"+strafe", "1"});
	const CUserCmd &cmd = Move(10, 10);
	EXPECT_EQ(cmd.m_angViewAngles, QAngle(0.0f, 0.0f, 0.0f));
	// 10 x 3 = 30, then x 0.8 for the side. Motion down moves backward by the whole 30.
	EXPECT_FLOAT_EQ(cmd.m_flSideMove, 24.0f);
	EXPECT_FLOAT_EQ(cmd.m_flForwardMove, -30.0f);
}

TEST_F(MouseTest, AShownCursorKeepsTheMouseFromTheViewAndFromTheFirstTwoButtons)
{
	m_Cursor.m_bVisible = true;
	EXPECT_EQ(Move(10, 0).m_angViewAngles.y, 0.0f);
	// Five buttons go down, keys 241 to 245. While the cursor is shown the first two are held back
	// from the engine.
	m_Input.MouseEvent(0x1F, true);
	const std::vector<std::pair<int, bool>> pressed = {{243, true}, {244, true}, {245, true}};
	EXPECT_EQ(m_Engine.m_KeyEvents, pressed);
	m_Cursor.m_bVisible = false;
	m_Engine.m_KeyEvents.clear();
	// Bits 0 and 1 are now clear. Their presses were remembered though never sent, so the hidden
	// cursor lets both releases through; the other three have not changed and send nothing.
	m_Input.MouseEvent(0x1C, false);
	const std::vector<std::pair<int, bool>> released = {{241, false}, {242, false}};
	EXPECT_EQ(m_Engine.m_KeyEvents, released) << "buttons 0 and 1 were in the previous state";
}

TEST_F(MouseTest, AnOddScreenPutsTheCentreOnTheLowerHalfPixel)
{
	m_Engine.m_nWidth = 641;
	m_Engine.m_nHeight = 481;
	m_Input.ResetMouse();
	// Whole-number division: 641 / 2 = 320 and 481 / 2 = 240.
	EXPECT_EQ(m_Cursor.m_nX, 320);
	EXPECT_EQ(m_Cursor.m_nY, 240);
}

TEST_F(MouseTest, DeactivatingLetsTheMouseGoWithTheArrowCursor)
{
	m_Cursor.m_nX += 10;
	// Gathers the motion without making a command, so it is still waiting when the mouse is let
	// go.
	m_Input.AccumulateMouse();
	m_Input.DeactivateMouse();
	EXPECT_EQ(m_Cursor.m_nCursorCode, 2);
	m_Input.ActivateMouse();
	EXPECT_EQ(Next().m_sMouseDx, 0) << "the gathered motion went with the mouse";
}

TEST_F(MouseTest, FullscreenPositionIsHeldOnTheScreenWhileTheCursorIsShown)
{
	int x = -1;
	int y = -1;
	m_Input.GetFullscreenMousePos(&x, &y);
	EXPECT_EQ(x, -1) << "nothing while the game holds the cursor";
	m_Cursor.m_bVisible = true;
	m_Cursor.m_nX = 700;
	m_Cursor.m_nY = 20;
	int unclampedX = 0;
	m_Input.GetFullscreenMousePos(&x, &y, &unclampedX);
	EXPECT_EQ(unclampedX, 700);
	// The limit is the width itself, 640, and not the last column 639. The optional third output
	// gets the value before the limit.
	EXPECT_EQ(x, 640);
	EXPECT_EQ(y, 20);
}

// The operating system's mouse parameters as a platform that has them.
class CFakeMouseParams final : public ISystemMouseParams
{
public:
	bool Get(int params[3]) override
	{
		for (int i = 0; i < 3; ++i)
			params[i] = m_Saved[i];
		return true;
	}
	bool Set(const int params[3]) override
	{
		// Keeps each write in order, so a test can check the whole sequence and not just the final
		// state.
		m_Sets.push_back({params[0], params[1], params[2]});
		return true;
	}

	int m_Saved[3] = {6, 10, 7};
	std::vector<std::vector<int>> m_Sets;
};

TEST_F(InputTest, ForcedMouseParametersFollowTheGameWhileActive)
{
	CFakeMouseParams params;
	m_Input.SetSystemMouseParams(&params);
	// The command line belongs to the whole process. It is replaced only while Init reads the
	// switches and is put back straight after.
	const std::string saved = CommandLine()->GetCmdLine();
	CommandLine()->CreateCmdLine("test_client -useforcedmparms -noforcemspd");
	m_Input.Init();
	CommandLine()->CreateCmdLine(saved.c_str());
	m_Input.ActivateMouse();
	Var("m_mouseaccel1").SetValue(2);
	Var("m_mousespeed").SetValue(15);
	Next();
	m_Input.DeactivateMouse();
	// Activation writes the thresholds from the variables with the system's speed 7. The command
	// picks up the changed threshold 2, while the speed variable's 15 is ignored because of
	// -noforcemspd. Deactivation puts back the saved 6, 10, 7.
	const std::vector<std::vector<int>> expected = {{0, 0, 7}, {2, 0, 7}, {6, 10, 7}};
	EXPECT_EQ(params.m_Sets, expected) << "the speed stays Windows'; the thresholds follow the variables";
}

// The UI's cursor, which counts the moves it is asked for.
class CCountingGuiInput final : public testsupport::CNullGuiInput
{
public:
	void SetCursorPos(int, int) override { ++m_nMoves; }
	int m_nMoves = 0;
};

// The factory is a plain function with no state of its own, so the object it hands out has to be
// global.
CCountingGuiInput g_CountingGuiInput;

void *CountingGuiInputFactory(const char *pszName, int *)
{
	// Compares the text of the name and not the pointer, and gives null for any other interface.
	return std::string(pszName) == QGUI_INPUT_INTERFACE_VERSION ? &g_CountingGuiInput : nullptr;
}

TEST_F(InputTest, InTextModeTheCursorIsNeverMoved)
{
	for (bool bTextMode : {false, true})
	{
		CUICursor cursor;
		cursor.Connect(CountingGuiInputFactory, bTextMode);
		// The counter is shared by both rounds, so it is cleared just before the one move that is
		// counted.
		g_CountingGuiInput.m_nMoves = 0;
		cursor.SetCursorPos(10, 20);
		EXPECT_EQ(g_CountingGuiInput.m_nMoves, bTextMode ? 0 : 1) << bTextMode;
	}
}

TEST_F(InputTest, ThisPlatformReadsNoMouseParameters)
{
	CNoSystemMouseParams params;
	int values[3] = {1, 2, 3};
	// Both calls report failure, which tells the caller that there are no parameters to save or
	// force.
	EXPECT_FALSE(params.Get(values));
	EXPECT_FALSE(params.Set(values));
}
} // namespace
