// The world sample's small mirrors through the host: the server's ladder, its
// dismount points and its dynamic light pair with the client's classes; the
// client knows one ladder, its top above its bottom where the level puts it,
// and the engine keeps the light's main light at the lamp with the lamp's
// reach and colour.
#include "worlddemorun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace worlddemomirrors
{
// The entity index the server's "entities" listing gives the named entity; -1 when it lists none.
int ListedEntityIndex(const std::string &out, const std::string &className, const std::string &name)
{
	std::istringstream lines(out);
	std::string line;
	while (std::getline(lines, line))
	{
		std::istringstream fields(line);
		int index = -1;
		int serial = 0;
		std::string listedClass;
		std::string listedName;
		if ((fields >> index >> serial >> listedClass >> listedName) && listedClass == className &&
			listedName == name)
			return index;
	}
	return -1;
}

TEST(WorldDemoMirrorsTest, TheLaddersAndTheLightPairWithTheClientsClasses)
{
	const worlddemo::WorldDemoRun_t &run = worlddemo::WorldDemoRun();
	ASSERT_EQ(run.m_Result.m_nExitCode, 0) << run.m_strAll;
	for (const char *pszClass : {"CFuncLadder", "CInfoLadderDismount", "CDynamicLight"})
	{
		EXPECT_EQ(run.m_strAll.find(std::string("no client class for server class ") + pszClass), std::string::npos);
		EXPECT_EQ(run.m_strAll.find(std::string("net: ") + pszClass + ":"), std::string::npos) << run.m_strAll;
	}
}

TEST(WorldDemoMirrorsTest, TheClientKnowsOneLadderWithItsTopAboveItsBottom)
{
	const worlddemo::WorldDemoRun_t &run = worlddemo::WorldDemoRun();
	ASSERT_EQ(run.m_Result.m_nExitCode, 0) << run.m_strAll;
	const std::string &out = run.m_Result.m_Output;
	const size_t at = out.find("cl_ladders: ");
	ASSERT_NE(at, std::string::npos) << "the input script lists the client's ladders\n" << out;
	int nCount = 0;
	ASSERT_EQ(std::sscanf(out.c_str() + at, "cl_ladders: %d", &nCount), 1);
	EXPECT_EQ(nCount, 1);
	const size_t first = out.find("  ladder 0 entity ", at);
	ASSERT_NE(first, std::string::npos) << out.substr(at, 200);
	int nEntity = -1;
	float top[3] = {};
	float bottom[3] = {};
	ASSERT_EQ(std::sscanf(out.c_str() + first, "  ladder 0 entity %d: top (%f %f %f) bottom (%f %f %f)", &nEntity,
						  &top[0], &top[1], &top[2], &bottom[0], &bottom[1], &bottom[2]),
			  7)
		<< out.substr(first, 200);
	EXPECT_EQ(nEntity, ListedEntityIndex(out, "func_useableladder", "ladder")) << "the server's ladder";
	EXPECT_GT(top[2], bottom[2]);
	// Where the level's points are: up the wall from the floor.
	for (int axis = 0; axis < 2; ++axis)
	{
		EXPECT_FLOAT_EQ(top[axis], -256.0f);
		EXPECT_FLOAT_EQ(bottom[axis], -256.0f);
	}
	EXPECT_NEAR(top[2], 136.0f, 4.0f);
	EXPECT_NEAR(bottom[2], 8.0f, 4.0f);
}

TEST(WorldDemoMirrorsTest, TheLampsMainLightIsDrawnAtTheLampWithItsReachAndColour)
{
	const worlddemo::WorldDemoRun_t &run = worlddemo::WorldDemoRun();
	ASSERT_EQ(run.m_Result.m_nExitCode, 0) << run.m_strAll;
	const std::string &out = run.m_Result.m_Output;
	const int nLamp = ListedEntityIndex(out, "light_dynamic", "lamp");
	ASSERT_GT(nLamp, 0) << out;
	// The main light's key is the lamp's entity index; no cone, so no end light.
	const std::string key = "text \"" + std::to_string(nLamp) + "\"";
	const std::string endKey = "text \"-" + std::to_string(nLamp) + "\"";
	std::istringstream lines(out);
	std::string line;
	int nLights = 0;
	while (std::getline(lines, line))
	{
		if (line.find(": dynamic_light ") == std::string::npos)
			continue;
		EXPECT_EQ(line.find(endKey), std::string::npos) << line;
		if (line.find(key) == std::string::npos)
			continue;
		++nLights;
		EXPECT_NE(line.find(" bounds 0 0 192 0 0 192 "), std::string::npos) << line;
		const size_t values = line.find(" light radius ");
		ASSERT_NE(values, std::string::npos) << line;
		float flRadius = 0.0f;
		int colour[3] = {};
		int nExponent = 0;
		int nFlags = -1;
		float direction[3] = {};
		ASSERT_EQ(std::sscanf(line.c_str() + values,
							  " light radius %f colour %d %d %d exponent %d flags %d direction %f %f %f", &flRadius,
							  &colour[0], &colour[1], &colour[2], &nExponent, &nFlags, &direction[0], &direction[1],
							  &direction[2]),
				  9)
			<< line;
		EXPECT_EQ(flRadius, 256.0f) << "the lamp's distance";
		EXPECT_EQ(colour[0], 255);
		EXPECT_EQ(colour[1], 220);
		EXPECT_EQ(colour[2], 180);
		EXPECT_EQ(nExponent, 2) << "the lamp's brightness";
		EXPECT_EQ(nFlags, 0) << "no cone, no flag";
		EXPECT_FLOAT_EQ(direction[0], 1.0f) << "along the lamp's angles";
	}
	EXPECT_GE(nLights, 1) << "the lamp lights the view the script ends on\n" << out;
}
} // namespace worlddemomirrors
