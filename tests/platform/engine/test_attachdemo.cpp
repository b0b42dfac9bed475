// Attachments end to end: on the attachments sample level an entity snapped onto
// the muzzle of the falling pistol by "SetParentAttachment" rides it to the floor.
#include "hostprocessfixture.h"

#include <string>

namespace
{
using AttachDemoTest = HostProcessTest;

TEST_F(AttachDemoTest, AnEntityOnThePistolsMuzzleRidesItToTheFloor)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+map", "attach_demo", "+sv_cheats", "1", "+ent_fire", "rider",
			  "SetParentAttachment", "muzzle", "-ticks", "100", "+entities"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_EQ(out.find("ERROR: Tried to SetParentAttachment"), std::string::npos) << out;

	Vector pistol, rider;
	ASSERT_TRUE(ListedOrigin(out, {"pistol"}, pistol)) << out;
	ASSERT_TRUE(ListedOrigin(out, {"rider"}, rider)) << out;
	EXPECT_LT(pistol.z, 1.0f) << "the pistol fell from 64 units to the floor\n" << out;
	// The muzzle is 8 units ahead and 2 up; the pistol faces +y.
	EXPECT_NEAR(rider.x, pistol.x, 0.01f) << out;
	EXPECT_NEAR(rider.y, pistol.y + 8.0f, 0.01f) << out;
	EXPECT_NEAR(rider.z, pistol.z + 2.0f, 0.01f) << out;
}
} // namespace
