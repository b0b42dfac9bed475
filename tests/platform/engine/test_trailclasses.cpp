// The smoke and rocket trails in a host run: both server classes find their
// client classes, every property they send is received as the kind it is
// sent, and their particles are drawn.
#include "hostprocessfixture.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// A sled sliding along +x with a rocket trail and a smoke trail on it.
constexpr const char *TRAILS_MAP = R"({
"classname" "worldspawn"
	{
		box ( -512 -512 -16 ) ( 512 512 0 )
		surface "stone/floor"
	}
}
{
"classname" "func_movelinear"
"targetname" "sled"
"origin" "0 0 100"
"movedir" "0 0 0"
"speed" "350"
"MoveDistance" "700"
"spawnflags" "8"
	{
		box ( -8 -8 92 ) ( 8 8 108 )
		surface "metal/bar"
	}
}
{
"classname" "env_rockettrail"
"origin" "0 -32 100"
"parentname" "sled"
}
{
"classname" "env_smoketrail"
"origin" "0 32 100"
"parentname" "sled"
"spawnrate" "10"
}
{
"classname" "logic_auto"
"OnMapSpawn" "sled,Open,,0,-1"
}
{
"classname" "info_player_start"
"origin" "-300 0 1"
}
)";

using TrailClassesTest = HostProcessTest;

TEST_F(TrailClassesTest, BothTrailsPairWithTheirClientClassesAndDrawTheirParticles)
{
	namespace fs = std::filesystem;
	fs::create_directories(m_Dir.Path() / "game" / "maps");
	std::ofstream(m_Dir.Path() / "game" / "maps" / "trails.map") << TRAILS_MAP;
	const testsupport::ProcessResult result =
		Host({"-game", "game", "+developer", "1", "+map", "trails", "-ticks", "20", "+draw_list"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	for (const char *pszClass : {"SmokeTrail", "RocketTrail"})
	{
		EXPECT_EQ(out.find(std::string("no client class for server class ") + pszClass + "\n"), std::string::npos)
			<< out;
		// Tables that do not meet, and properties skipped or of another kind, are told as "net: CLASS: ...".
		EXPECT_EQ(out.find(std::string("net: ") + pszClass + ":"), std::string::npos) << out;
		EXPECT_EQ(out.find(std::string("net: class ") + pszClass + ":"), std::string::npos) << out;
	}
	// The flare and the puffs; nothing else in the level makes particles.
	EXPECT_GE(testsupport::CountOf(out, "mesh scope \"CParticleEffectBinding::DrawModel\""), 2) << out;
}
} // namespace
