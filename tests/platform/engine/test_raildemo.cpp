// Corner trains end to end: on the rail sample level the shuttle, started by
// "ent_fire", reaches its second corner after 200 units at 100 units a second,
// waits there its second, and reaches the third corner 200 units later, as the
// corners' inputs traced by "ent_messages" and the entity listings show. The
// camera ends its hold after its wait, the crate in the gravity-free volume
// floats where it started while the other lies on the floor, and the ladder
// is built with its top above its bottom.
#include "hostprocessfixture.h"

#include "ostrum1/mathlib/vector.h"

#include <string>
#include <vector>

namespace
{
// The tick of the first input of that name to the named entity.
int InputTick(const std::string &out, const std::string &input, const std::string &name)
{
	return FirstTickOf(out, ": " + name + "." + input + "(");
}

class RailDemoTest : public HostProcessTest
{
protected:
	// The shuttle's origin after a run of that many ticks, started at once.
	Vector ShuttleAfter(int ticks) const
	{
		const testsupport::ProcessResult result =
			Host({"-game", VANTIRA_GAME_DIR, "+map", "rail_demo", "+sv_cheats", "1", "+ent_fire", "shuttle", "Start",
				  "-ticks", std::to_string(ticks), "+entities"});
		Vector origin(0, 0, 0);
		EXPECT_TRUE(ListedOrigin(result.m_Output, {"shuttle"}, origin)) << result.m_Output;
		return origin;
	}
	testsupport::ProcessResult Run() const
	{
		return Host({"-game", VANTIRA_GAME_DIR, "+map", "rail_demo", "+sv_cheats", "1", "+developer", "2",
					 "+ent_messages", "c2", "+ent_messages", "cam", "+ent_fire", "shuttle", "Start", "+ent_fire", "cam",
					 "Enable", "-ticks", "420", "+entities"});
	}
};
} // namespace

TEST_F(RailDemoTest, TheShuttleReachesEachCornerAtTheTickItsSpeedAndWaitGive)
{
	const testsupport::ProcessResult result = Run();
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;

	// Both "ent_fire" events are served in the level's second tick; the
	// camera's traced "Enable" shows it where the camera exists.
	const int enableTick = InputTick(out, "Enable", "cam");
	const int start = enableTick >= 0 ? enableTick : 2;
	// c2 passes its "InPass" on as "OnPass" (to the shuttle); c3's "OnPass"
	// reaches c2 as "FireUser1".
	const int atC2 = InputTick(out, "InPass", "c2");
	const int atC3 = InputTick(out, "FireUser1", "c2");
	// 200 units at 100 a second: 133.3 ticks, the last one partial.
	EXPECT_EQ(atC2, start + 134) << out;
	// The second's wait (66.7 ticks, so 67): it stands on c2 until then and
	// moves on in the 67th tick after its arrival.
	EXPECT_EQ(ShuttleAfter(atC2 + 66), Vector(200, 0, 64));
	EXPECT_NEAR(ShuttleAfter(atC2 + 67).x, 201.5f, 0.01f);
	// Then the next 200 units.
	EXPECT_EQ(atC3 - atC2, 67 + 134) << out;
	EXPECT_EQ(atC3, start + 335) << out;

	Vector shuttle(0, 0, 0);
	ASSERT_TRUE(ListedOrigin(out, {"shuttle"}, shuttle)) << out;
	EXPECT_EQ(shuttle, Vector(400, 0, 64)) << "it stays on the last corner\n" << out;
	EXPECT_EQ(out.find("no sound-script entry \"Plat."), std::string::npos) << out;
}

TEST_F(RailDemoTest, TheCameraEndsItsHoldTheCratesFloatAndFallAndTheLadderStands)
{
	const testsupport::ProcessResult result = Run();
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;

	const int enabled = InputTick(out, "Enable", "cam");
	const int ended = FirstTickOf(out, " output: (point_viewcontrol,cam) -> (shuttle,FireUser2)");
	ASSERT_GE(enabled, 0) << out;
	ASSERT_GE(ended, 0) << out;
	// "wait" 3: 200 ticks of 0.015 s; the hold lasts while the time has not
	// passed its end, so it may end in the tick after.
	EXPECT_NEAR(ended - enabled, 200, 1) << out;

	Vector floating, fallen;
	ASSERT_TRUE(ListedOrigin(out, {"crate_float"}, floating)) << out;
	ASSERT_TRUE(ListedOrigin(out, {"crate_free"}, fallen)) << out;
	EXPECT_NEAR(floating.z, 96.0f, 1.0f) << "it floats at its start height\n" << out;
	EXPECT_NEAR(fallen.z, 0.0f, 0.5f) << "it lies on the floor (its origin is its base)\n" << out;

	const testsupport::ProcessResult shown = Host({"-game", VANTIRA_GAME_DIR, "+sv_cheats", "1", "+developer", "2",
												   "+sv_showladders", "1", "+map", "rail_demo", "-ticks", "2",
												   "+overlay_list"});
	ASSERT_EQ(shown.m_nExitCode, 0) << shown.m_Output;
	// Red boxes at the tops, blue at the bottoms.
	const std::vector<Vector> tops = OverlayPoints(shown.m_Output, "255 0 0 127");
	const std::vector<Vector> bottoms = OverlayPoints(shown.m_Output, "0 0 255 127");
	ASSERT_EQ(tops.size(), 1u) << shown.m_Output;
	ASSERT_EQ(bottoms.size(), 1u) << shown.m_Output;
	EXPECT_GT(tops[0].z, bottoms[0].z) << shown.m_Output;
}
