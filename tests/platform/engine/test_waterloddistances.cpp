// A level's water detail control reaches the client end to end: the server
// sends its two distances and the client's view renderer takes them as its
// cheap water distances, as "r_cheapwaterstart" and "r_cheapwaterend" print;
// an input changes them while the level runs.
#include "hostprocessfixture.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using WaterLODDistancesTest = HostProcessTest;

TEST_F(WaterLODDistancesTest, TheLevelsDistancesBecomeTheClientsCheapWaterDistances)
{
	const std::filesystem::path maps = m_Dir.Path() / "game" / "maps";
	std::filesystem::create_directories(maps);
	std::ofstream(maps / "lod.map") << "{ \"classname\" \"worldspawn\"\n{ box ( -64 -64 -16 ) ( 64 64 0 ) } }\n"
									   "{ \"classname\" \"info_player_start\" \"origin\" \"0 0 1\" }\n"
									   "{ \"classname\" \"water_lod_control\" \"targetname\" \"lod\"\n"
									   "  \"cheapwaterstartdistance\" \"300\" \"cheapwaterenddistance\" \"1000\" }\n";

	const testsupport::ProcessResult result =
		Host({"-game", "game", "+map", "lod", "+sv_cheats", "1", "+run_ticks", "2", "+r_cheapwaterstart",
			  "+r_cheapwaterend", "+ent_fire", "lod", "SetCheapWaterEndDistance", "1500", "+run_ticks", "2",
			  "+r_cheapwaterend", "+quit"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("r_cheapwaterstart: 300.000000\n"), std::string::npos) << out;
	const size_t first = out.find("r_cheapwaterend: 1000.000000\n");
	ASSERT_NE(first, std::string::npos) << out;
	EXPECT_NE(out.find("r_cheapwaterend: 1500.000000\n", first), std::string::npos) << out;
}
} // namespace
