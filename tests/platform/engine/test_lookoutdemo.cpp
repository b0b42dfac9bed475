// Usable ladders and the view-control camera end to end: on the lookout
// sample level the ladders are built (an endpoint pair among them) with their
// top above their bottom, as their debug overlays show; the camera enabled by
// a console command rides toward its second path corner and ends its hold 3 s
// later with "OnEndFollow", as the input and output traces show.
#include "hostprocessfixture.h"

#include "ostrum1/mathlib/vector.h"

#include <string>
#include <vector>

namespace
{
class LookoutDemoTest : public HostProcessTest
{
protected:
	testsupport::ProcessResult Run(const char *pszTicks) const
	{
		return Host({"-game", VANTIRA_GAME_DIR, "+sv_cheats", "1", "+developer", "2", "+sv_showladders", "1", "+map",
					 "lookout_demo", "+ent_messages", "cam", "+ent_fire", "cam", "Enable", "-ticks", pszTicks,
					 "+entities", "+overlay_list"});
	}
};
} // namespace

TEST_F(LookoutDemoTest, LaddersAreBuiltWithTheirTopsAboveTheirBottoms)
{
	const testsupport::ProcessResult result = Run("10");
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;

	Vector origin;
	ASSERT_TRUE(ListedOrigin(out, {"func_useableladder", "ladder"}, origin)) << out;
	ASSERT_TRUE(ListedOrigin(out, {"func_useableladder", "rungs"}, origin)) << "the endpoint pair's ladder\n" << out;
	EXPECT_EQ(origin, Vector(-128, 0, 8)) << out;
	EXPECT_EQ(out.find("func_ladderendpoint"), std::string::npos) << "both ends went away\n" << out;

	// Red boxes at the tops, blue at the bottoms, in ladder order.
	const std::vector<Vector> tops = OverlayPoints(out, "255 0 0 127");
	const std::vector<Vector> bottoms = OverlayPoints(out, "0 0 255 127");
	ASSERT_EQ(tops.size(), 2u) << out;
	ASSERT_EQ(bottoms.size(), 2u) << out;
	EXPECT_NEAR(tops[0].z, 200.0f, 0.1f) << "point1 is the higher point\n" << out;
	EXPECT_NEAR(bottoms[0].z, 8.0f, 0.1f) << out;
	EXPECT_NEAR(tops[1].z, 160.0f, 0.1f) << out;
	EXPECT_NEAR(bottoms[1].z, 8.0f, 0.1f) << out;
	// The dismount points in reach of "ladder": "step_low" and "step_high", not "stray".
	const std::vector<Vector> dismounts = OverlayPoints(out, "150 0 0 63");
	ASSERT_EQ(dismounts.size(), 2u) << out;
	EXPECT_EQ(dismounts[0], Vector(160, 0, 200)) << out;
	EXPECT_EQ(dismounts[1], Vector(160, 0, 8)) << out;
}

TEST_F(LookoutDemoTest, TheCameraRidesItsPathAndEndsItsHoldAfterItsWait)
{
	const testsupport::ProcessResult result = Run("300");
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;

	const int enabled = FirstTickOf(out, ": cam.Enable(");
	const int ended = FirstTickOf(out, " output: (point_viewcontrol,cam) -> (subject,FireUser1)");
	ASSERT_GE(enabled, 0) << out;
	ASSERT_GE(ended, 0) << out;
	// "wait" 3: 200 ticks of 0.015 s.
	EXPECT_NEAR(ended - enabled, 200, 1) << out;

	Vector camera;
	ASSERT_TRUE(ListedOrigin(out, {"point_viewcontrol", "cam"}, camera)) << out;
	EXPECT_GT(camera.x, 150.0f) << "toward p2 along x\n" << out;
	EXPECT_NEAR(camera.y, -256.0f, 0.5f) << out;
	EXPECT_NEAR(camera.z, 64.0f, 0.5f) << out;
}
