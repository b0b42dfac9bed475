// The third-person camera: modes, ideal values driven by keys, mouse and zoom,
// and the offset easing toward them.
#include "inputfixture.h"

namespace
{
using inputtest::InputTest;

// Runs the camera's think step and checks the ideal values it works from and the offset it
// produces. The ideals live in console variables, which the tests set directly or change through
// zoom commands, held keys and the mouse; CameraThink then moves the offset toward them. This
// helper thinks a number of times and collects the yaw after each, so that easing can be compared
// step by step.
std::vector<float> YawsOfThinks(CInput &input, int count)
{
	std::vector<float> yaws;
	for (int i = 0; i < count; ++i)
	{
		input.CameraThink();
		float offset[3];
		input.CameraGetOffset(offset);
		yaws.push_back(offset[1]);
	}
	return yaws;
}

TEST_F(InputTest, TheCameraStartsInThirdPersonWithNoOffset)
{
	EXPECT_TRUE(m_Input.CameraIsThirdPerson());
	// Starts away from zero, so that the zeros below prove the getter wrote the array.
	float offset[3] = {1.0f, 1.0f, 1.0f};
	m_Input.CameraGetOffset(offset);
	EXPECT_EQ(offset[0] + offset[1] + offset[2], 0.0f);
	m_Input.CameraToFirstPerson();
	EXPECT_FALSE(m_Input.CameraIsThirdPerson());
	m_Input.CameraToOrthographic();
	EXPECT_TRUE(m_Input.CameraIsOrthographic());
}

TEST_F(InputTest, ThirdPersonOnlyForOneClient)
{
	Var("cam_command").SetValue(1);
	m_Input.CameraToThirdPerson();
	EXPECT_EQ(Var("cam_command").GetInt(), 0) << "already in third person: only the command is reset";
	m_Input.CameraToFirstPerson();
	m_Globals.m_nMaxClients = 2;
	m_Input.CameraToThirdPerson();
	EXPECT_FALSE(m_Input.CameraIsThirdPerson());
	m_Globals.m_nMaxClients = 1;
	// Entering third person takes pitch 5 and yaw 90 from the engine's view and starts at distance
	// 30.
	m_Engine.m_angView.Init(5.0f, 90.0f, 0.0f);
	m_Input.CameraToThirdPerson();
	float offset[3];
	m_Input.CameraGetOffset(offset);
	EXPECT_EQ(offset[0], 5.0f);
	EXPECT_EQ(offset[1], 90.0f);
	EXPECT_EQ(offset[2], 30.0f);
}

TEST_F(InputTest, TheOffsetEasesTowardItsGoalTheShortWay)
{
	Var("cam_idealyaw").SetValue(100.0f);
	const std::vector<float> up = YawsOfThinks(m_Input, 3);
	// Each think covers a quarter of what is left to 100: 25, then 25 + 75/4 = 43.75, then 43.75 +
	// 56.25/4 = 57.8125.
	EXPECT_EQ(up, (std::vector<float>{25.0f, 43.75f, 57.8125f}));

	// Snapping puts the offset at 350 in one think; it is turned off again so that the next goal
	// is eased to.
	Var("cam_snapto").SetValue(1);
	Var("cam_idealyaw").SetValue(350.0f);
	m_Input.CameraThink();
	Var("cam_snapto").SetValue(0);
	Var("cam_idealyaw").SetValue(10.0f);
	const std::vector<float> round = YawsOfThinks(m_Input, 3);
	// From 350 to 10 the short way is 20 degrees up through 360: 350 + 5 = 355, 355 + 15/4 =
	// 358.75, then 358.75 + 11.25/4 = 361.5625, which wraps to 1.5625.
	EXPECT_EQ(round, (std::vector<float>{355.0f, 358.75f, 1.5625f}));
}

TEST_F(InputTest, ZoomStaysWithinItsLimits)
{
	Run({"cam_zoomin"});
	EXPECT_EQ(Var("cam_idealdist").GetFloat(), 170.0f);
	for (int i = 0; i < 10; ++i)
		Run({"cam_zoomin"});
	// The zoom commands stop at 50 and 250, while the held key in the next test may go down to 30.
	EXPECT_EQ(Var("cam_idealdist").GetFloat(), 50.0f);
	for (int i = 0; i < 10; ++i)
		Run({"cam_zoomout"});
	EXPECT_EQ(Var("cam_idealdist").GetFloat(), 250.0f);
}

TEST_F(InputTest, HoldingCamInClosesInAndResetsBelowTheNearest)
{
	Var("cam_idealdist").SetValue(31.5f);
	Var("cam_idealyaw").SetValue(20.0f);
	Run({"+camin", "1"});
	m_Input.CameraThink();
	EXPECT_EQ(Var("cam_idealdist").GetFloat(), 30.5f);
	// This step would pass below 30, so the distance is held there and the ideal yaw of 20 goes
	// back to 0.
	m_Input.CameraThink();
	EXPECT_EQ(Var("cam_idealdist").GetFloat(), 30.0f);
	EXPECT_EQ(Var("cam_idealyaw").GetFloat(), 0.0f);
}

TEST_F(InputTest, TheMouseMovesTheCameraWhileHeld)
{
	m_Input.CameraStartMouseMove();
	EXPECT_TRUE(m_Input.CameraInterceptingMouse());
	// The centre of the 640 by 480 screen is 320, 240, so this is 100 pixels to the right and none
	// down.
	m_Cursor.m_nX = 420;
	m_Cursor.m_nY = 240;
	m_Input.CameraThink();
	EXPECT_EQ(Var("cam_idealyaw").GetFloat(), 25.0f);
	EXPECT_EQ(m_Cursor.m_nX, 320) << "the cursor goes back to the centre";
	for (int i = 0; i < 10; ++i)
	{
		// The think has put the cursor back in the centre, so it must be moved again for each
		// pass. The yaw stops at 135 however long the pushing lasts.
		m_Cursor.m_nX = 420;
		m_Input.CameraThink();
	}
	EXPECT_EQ(Var("cam_idealyaw").GetFloat(), 135.0f);

	// Distance mode begins before the mouse move ends and has its own end call, so ending one does
	// not stand for ending the other.
	m_Input.CameraStartDistance();
	m_Input.CameraEndMouseMove();
	EXPECT_FALSE(m_Input.CameraInterceptingMouse());
	m_Cursor.m_nY = 260;
	m_Input.CameraThink();
	EXPECT_EQ(Var("cam_idealdist").GetFloat(), 200.0f) << "the distance follows the last camera cursor";
	m_Input.CameraEndDistance();
}
} // namespace
