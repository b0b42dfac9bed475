// A level's world settings for drawing reach the host through the client's
// world: its occlusion parameters and the fade range of its props, given
// afresh as each level's world is created.
#include "hostprocessfixture.h"

#include <filesystem>
#include <fstream>

namespace
{
using WorldRenderSettingsTest = HostProcessTest;

// One host process lists the settings three times: before a level, in "set" and in "plain". As
// "plain" names none of the four keys, zeros there show that nothing carries over from "set".
TEST_F(WorldRenderSettingsTest, EachLevelsWorldGivesTheHostItsSettings)
{
	const std::filesystem::path maps = m_Dir.Path() / "game" / "maps";
	std::filesystem::create_directories(maps);
	// Starts by ending the worldspawn's key line, so each map writes an open brace and its own
	// keys before it.
	const char *const pszRest = "\n{ box ( -64 -64 -16 ) ( 64 64 0 ) } }\n"
								"{ \"classname\" \"info_player_start\" \"origin\" \"0 0 1\" }\n";
	std::ofstream(maps / "set.map") << "{ \"classname\" \"worldspawn\" \"maxoccludeearea\" \"0.4\" "
									   "\"minoccluderarea\" \"2.5\" \"minpropscreenwidth\" \"12\" "
									   "\"maxpropscreenwidth\" \"80\""
									<< pszRest;
	std::ofstream(maps / "plain.map") << "{ \"classname\" \"worldspawn\"" << pszRest;

	const testsupport::ProcessResult result =
		Host({"-game", "game", "+world_render_settings", "+map", "set", "+run_ticks", "2", "+world_render_settings",
			  "+map", "plain", "+run_ticks", "2", "+world_render_settings"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string zero = "occlusion: max occludee area 0, min occluder area 0\n"
							 "prop screen fade: min width 0, max width 0\n";
	const std::string set = "occlusion: max occludee area 0.4, min occluder area 2.5\n"
							"prop screen fade: min width 12, max width 80\n";
	const std::string &out = result.m_Output;
	// If the zeros were missing before "set", this would hold a later match or npos, the largest
	// size_t, and the comparison below would fail.
	const size_t before = out.find(zero);
	const size_t first = out.find(set);
	ASSERT_NE(first, std::string::npos) << out;
	EXPECT_LT(before, first) << "nothing is given before a level runs\n" << out;
	// Searching on from the "set" listing keeps the opening zeros from being matched again.
	EXPECT_NE(out.find(zero, first), std::string::npos) << "the next level's world gives its own\n" << out;
}
} // namespace
