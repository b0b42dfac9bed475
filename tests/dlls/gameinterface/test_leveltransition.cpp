// End to end through the host: "changelevel" from the sample level transit_a to
// transit_b through their shared landmark "gate". The soda can by the landmark
// comes across and keeps its place relative to the landmark; the global wall
// "bridge" is merged into transit_b's and its global state now belongs to
// transit_b, also after a save and a load. A landmark missing in either level
// leaves the running level as it was.
#include "gamecopytest.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class LevelTransitionHostTest : public GameCopyTest
{
protected:
	// The origin "(x y z)" the "entities" listing gives for the first entity of
	// the class; empty when none is listed.
	static std::vector<float> OriginOf(const Lines &lines, const std::string &className)
	{
		for (const std::string &line : lines)
		{
			std::istringstream fields(line);
			std::string index, serial, cls;
			fields >> index >> serial >> cls;
			if (cls != className)
				continue;
			const size_t open = line.find('('), close = line.find(')');
			std::istringstream origin(line.substr(open + 1, close - open - 1));
			std::vector<float> xyz(3);
			origin >> xyz[0] >> xyz[1] >> xyz[2];
			return xyz;
		}
		return {};
	}

	static bool Has(const Lines &lines, const std::string &text)
	{
		for (const std::string &line : lines)
		{
			if (line.find(text) != std::string::npos)
				return true;
		}
		return false;
	}
};
} // namespace

TEST_F(LevelTransitionHostTest, TheCanComesAcrossByTheLandmarkAndTheGlobalWallBelongsToTheNewLevel)
{
	std::map<std::string, Lines> sections =
		Run("+map transit_a +sv_cheats 1 +developer 2 +ent_fire bridge Toggle +run_ticks 40 +echo ==BEFORE +entities "
			"+echo ==CHANGE +changelevel transit_b gate +echo ==AFTER +entities +dump_globals "
			"+echo ==SAVED +save transit +load transit +dump_globals +echo ==END");

	const std::vector<float> before = OriginOf(sections["BEFORE"], "item_sodacan");
	const std::vector<float> after = OriginOf(sections["AFTER"], "item_sodacan");
	ASSERT_EQ(before.size(), 3u) << m_Output;
	ASSERT_EQ(after.size(), 3u) << m_Output;
	// transit_a's landmark stands at (448 0 16), transit_b's at (-448 256 16).
	EXPECT_FLOAT_EQ(after[0], before[0] - 896.0f);
	EXPECT_FLOAT_EQ(after[1], before[1] + 256.0f);
	EXPECT_FLOAT_EQ(after[2], before[2]);

	// The travellers by name; the local player and its view model cross too
	// when the landmark sees them.
	EXPECT_TRUE(Has(sections["CHANGE"], "Transferring item_sodacan")) << m_Output;
	EXPECT_TRUE(Has(sections["CHANGE"], "Merging changes for global: func_wall_toggle")) << m_Output;
	EXPECT_TRUE(Has(sections["CHANGE"], "entities came across from transit_a")) << m_Output;
	EXPECT_TRUE(Has(sections["CHANGE"], "Level transit_b started from transit_a through landmark gate")) << m_Output;
	EXPECT_TRUE(Has(sections["AFTER"], "bridge: transit_b (On)")) << m_Output;
	// The wall's brushes lie around the world origin in both levels; the landmark
	// and the difference of the two brush models' corners cancel out.
	EXPECT_EQ(OriginOf(sections["AFTER"], "func_wall_toggle"), std::vector<float>({0.0f, 0.0f, 0.0f})) << m_Output;
	// A point entity stays behind: the one start listed is the new level's own.
	const Lines &listed = sections["AFTER"];
	EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
							[](const std::string &line) { return line.find(" info_player_start ") != std::string::npos; }),
			  1)
		<< m_Output;
	EXPECT_EQ(OriginOf(listed, "info_player_start"), std::vector<float>({-512.0f, 256.0f, 0.0f})) << m_Output;
	EXPECT_TRUE(Has(sections["SAVED"], "bridge: transit_b (On)")) << "the global states come back with a load\n"
																	 << m_Output;
}

TEST_F(LevelTransitionHostTest, AMissingLandmarkLeavesTheRunningLevel)
{
	std::map<std::string, Lines> sections =
		Run("+map transit_a +changelevel transit_b nowhere +changelevel io_demo starter +changelevel no_such_map gate "
			"+changelevel transit_b +echo ==STILL +entities +echo ==END");
	EXPECT_NE(
		m_Output.find("changelevel: maps/transit_b.map has no info_landmark \"nowhere\"; level transit_a goes on"),
		std::string::npos)
		<< m_Output;
	EXPECT_NE(m_Output.find("changelevel: level transit_a has no info_landmark \"starter\"; it goes on"),
			  std::string::npos)
		<< m_Output;
	EXPECT_NE(m_Output.find("changelevel <map> <landmark>"), std::string::npos) << m_Output;
	EXPECT_EQ(m_Output.find("came across"), std::string::npos) << m_Output;
	EXPECT_FALSE(OriginOf(sections["STILL"], "item_sodacan").empty()) << "transit_a still runs\n" << m_Output;
	EXPECT_TRUE(Has(sections["STILL"], "info_player_start")) << m_Output;
}
