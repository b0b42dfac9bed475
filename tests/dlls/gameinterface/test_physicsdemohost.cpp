// The host runs a level's physics world: the physics sample level's props fall
// from where the level puts them and come to rest on the floor or on each
// other, without a warning or an error on the way.
#include "samplegamehost.h"

#include "ostrum1/mathlib/vector.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
// The origins of the "prop_physics" lines of an entity listing, in list order.
std::vector<Vector> PropOrigins(const std::string &output)
{
	std::vector<Vector> origins;
	std::istringstream lines(output);
	for (std::string line; std::getline(lines, line);)
	{
		const size_t at = line.find(" prop_physics ");
		const size_t open = line.find('(', at == std::string::npos ? line.size() : at);
		if (open == std::string::npos)
			continue;
		std::istringstream words(line.substr(open + 1));
		Vector origin;
		if (words >> origin.x >> origin.y >> origin.z)
			origins.push_back(origin);
	}
	return origins;
}
} // namespace

TEST(PhysicsDemoHostTest, ThePropsFallAndComeToRest)
{
	const testsupport::ProcessResult result =
		RunSampleGameHost({"+map", "physics_demo", "-ticks", "400", "+entities"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_EQ(result.m_Output.find("ERROR"), std::string::npos) << result.m_Output;
	EXPECT_EQ(result.m_Output.find("Dangling pointer"), std::string::npos) << result.m_Output;
	const std::vector<Vector> origins = PropOrigins(result.m_Output);
	ASSERT_EQ(origins.size(), 5u) << result.m_Output;
	// The first crate, dropped from 64 units, stands on the floor (z = 0).
	EXPECT_NEAR(origins[0].z, 0.0f, 0.5f) << result.m_Output;
	// The turned crate, dropped from 48 units, too.
	EXPECT_NEAR(origins[2].z, 0.0f, 0.5f) << result.m_Output;
	// The second crate, dropped from 128 units onto the first, is lower than it started.
	EXPECT_LT(origins[1].z, 128.0f - 32.0f) << result.m_Output;
}
