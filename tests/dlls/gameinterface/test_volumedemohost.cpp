// The host runs the physics volumes' sample level: of two crates dropped from
// 96 units, the one inside the gravity-free motion volume floats at its start
// height (the volume learns of it before gravity first acts); the other lies
// on the floor. The wind of speed 0 over both moves neither.
#include "samplegamehost.h"

#include "ostrum1/mathlib/vector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace
{
constexpr int VOLUMEDEMO_TICKS = 300;
constexpr float VOLUMEDEMO_START_HEIGHT = 96.0f;
// A crate's origin sits this far above the floor when it lies on it.
constexpr float VOLUMEDEMO_RESTING_HEIGHT = 16.0f;

// The origin of the named entity's line in an entity listing; false without one.
bool ListedOrigin(const std::string &output, const std::string &name, Vector &origin)
{
	std::istringstream lines(output);
	for (std::string line; std::getline(lines, line);)
	{
		std::istringstream words(line);
		std::string index, serial, className, listedName;
		if (!(words >> index >> serial >> className >> listedName) || listedName != name)
			continue;
		const size_t open = line.find('(');
		return open != std::string::npos &&
			   std::sscanf(line.c_str() + open, "(%f %f %f)", &origin.x, &origin.y, &origin.z) == 3;
	}
	return false;
}
} // namespace

TEST(VolumeDemoHostTest, TheCrateInTheGravityFreeVolumeStaysUpAndTheOtherLiesOnTheFloor)
{
	const testsupport::ProcessResult result = RunSampleGameHost(
		{"+map", "volume_demo", "-ticks", std::to_string(VOLUMEDEMO_TICKS), "+entities"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_EQ(result.m_Output.find("ERROR"), std::string::npos) << result.m_Output;
	Vector floating, falling;
	ASSERT_TRUE(ListedOrigin(result.m_Output, "floating", floating)) << result.m_Output;
	ASSERT_TRUE(ListedOrigin(result.m_Output, "falling", falling)) << result.m_Output;

	EXPECT_NEAR(floating.z, VOLUMEDEMO_START_HEIGHT, 0.25f) << result.m_Output;
	EXPECT_NEAR(floating.x, -128.0f, 0.5f) << "the calm wind pushes nothing";
	EXPECT_NEAR(floating.y, 0.0f, 0.5f) << "the calm wind pushes nothing";
	EXPECT_NEAR(falling.z, VOLUMEDEMO_RESTING_HEIGHT, 0.5f) << result.m_Output;
}
