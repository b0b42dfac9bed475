// The world sample's rope through the host: the server's rope pairs with the
// client's class, and the strip the rope manager draws of it hangs lower in
// the middle than at its ends, (-200 400 192) and (200 400 192), in the view
// the input script ends on. The face sample's model hangs a client-made cable
// from its eyes to its mouth, drawn in the material its "Cables" entry names.
#include "worlddemorun.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace worlddemorope
{
struct RopeStripBounds
{
	float m_flMins[3];
	float m_flMaxs[3];
	bool m_bCableMaterial;
};

// The bounds of every item the rope manager drew in the draw list.
std::vector<RopeStripBounds> RopeStrips(const std::string &out)
{
	std::vector<RopeStripBounds> strips;
	std::istringstream lines(out);
	std::string line;
	while (std::getline(lines, line))
	{
		if (line.find("scope \"CRopeManager::DrawRenderCache\"") == std::string::npos)
			continue;
		const size_t at = line.find(" bounds ");
		RopeStripBounds bounds{};
		bounds.m_bCableMaterial = line.find("material \"cable/cable\"") != std::string::npos;
		if (at != std::string::npos &&
			std::sscanf(line.c_str() + at, " bounds %f %f %f %f %f %f", &bounds.m_flMins[0], &bounds.m_flMins[1],
						&bounds.m_flMins[2], &bounds.m_flMaxs[0], &bounds.m_flMaxs[1], &bounds.m_flMaxs[2]) == 6)
			strips.push_back(bounds);
	}
	return strips;
}

TEST(WorldDemoRopeTest, TheRopesLowestPointHangsBelowItsEnds)
{
	const worlddemo::WorldDemoRun_t &run = worlddemo::WorldDemoRun();
	ASSERT_EQ(run.m_Result.m_nExitCode, 0) << run.m_strAll;
	EXPECT_EQ(run.m_strAll.find("no client class for server class CRopeKeyframe"), std::string::npos);
	EXPECT_EQ(run.m_strAll.find("net: CRopeKeyframe:"), std::string::npos) << run.m_strAll;
	const std::vector<RopeStripBounds> strips = RopeStrips(run.m_Result.m_Output);
	ASSERT_FALSE(strips.empty()) << "the rope is drawn\n" << run.m_Result.m_Output;
	for (const RopeStripBounds &rope : strips)
	{
		EXPECT_TRUE(rope.m_bCableMaterial) << "the server's material";
		EXPECT_NEAR(rope.m_flMins[0], -200.0f, 4.0f) << "from one end";
		EXPECT_NEAR(rope.m_flMaxs[0], 200.0f, 4.0f) << "to the other";
		EXPECT_NEAR(rope.m_flMaxs[2], 192.0f, 4.0f) << "its ends are its highest points";
		EXPECT_LT(rope.m_flMins[2], 192.0f - 50.0f) << "50 units of rope beyond the ends' distance sag well below";
		EXPECT_GT(rope.m_flMins[2], 0.0f) << "above the floor";
	}
}

TEST(FaceDemoRopeTest, TheFaceModelsCableDrawsInItsOwnMaterial)
{
	const testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	ASSERT_EQ(probe.Failure(), "");
	const testsupport::StreamsResult result = probe.Run(
		{"-seed", "1", "-width", "320", "-height", "240", "+map", "face_demo", "-ticks", "120", "+draw_list"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output << result.m_Errors;
	EXPECT_EQ(result.m_Errors.find("Material cable/black not found"), std::string::npos) << result.m_Errors;
	std::istringstream lines(result.m_Output);
	std::string line;
	int nCables = 0;
	while (std::getline(lines, line))
	{
		if (line.find("scope \"CRopeManager::DrawRenderCache\"") == std::string::npos)
			continue;
		++nCables;
		EXPECT_NE(line.find("material \"cable/black\" shader \"UnlitGeneric\""), std::string::npos) << line;
		const size_t at = line.find(" bounds ");
		float flMins[3] = {}, flMaxs[3] = {};
		ASSERT_NE(at, std::string::npos) << line;
		ASSERT_EQ(std::sscanf(line.c_str() + at, " bounds %f %f %f %f %f %f", &flMins[0], &flMins[1], &flMins[2],
							  &flMaxs[0], &flMaxs[1], &flMaxs[2]),
				  6);
		// The face stands at the origin facing -x: its eyes 57 units up, its mouth 51, both 4 to 6 units ahead.
		EXPECT_NEAR(flMins[2], 51.0f, 1.5f) << "down to the mouth";
		EXPECT_NEAR(flMaxs[2], 57.0f, 1.5f) << "up to the eyes";
		EXPECT_LT(flMaxs[0], -2.0f) << "in front of the face";
	}
	EXPECT_EQ(nCables, 1) << result.m_Output;
}
} // namespace worlddemorope
