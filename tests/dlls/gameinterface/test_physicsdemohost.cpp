// The host runs a level's physics world: the physics sample level's props fall
// from where the level puts them and come to rest on the floor or on each
// other, without a warning or an error on the way.
#include "proporigins.h"
#include "samplegamehost.h"

#include "support/outputlines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PhysicsDemoHostTest, ThePropsFallAndComeToRest)
{
	const testsupport::ProcessResult result =
		RunSampleGameHost({"+map", "physics_demo", "-ticks", "400", "+entities"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_EQ(result.m_Output.find("ERROR"), std::string::npos) << result.m_Output;
	EXPECT_EQ(result.m_Output.find("Dangling pointer"), std::string::npos) << result.m_Output;
	const std::vector<Vector> origins = PropOrigins(testsupport::LinesWith(result.m_Output, " prop_physics "));
	ASSERT_EQ(origins.size(), 5u) << result.m_Output;
	// The first crate, dropped from 64 units, stands on the floor (z = 0).
	EXPECT_NEAR(origins[0].z, 0.0f, 0.5f) << result.m_Output;
	// The turned crate, dropped from 48 units, too.
	EXPECT_NEAR(origins[2].z, 0.0f, 0.5f) << result.m_Output;
	// The second crate, dropped from 128 units onto the first, is lower than it started.
	EXPECT_LT(origins[1].z, 128.0f - 32.0f) << result.m_Output;
}
