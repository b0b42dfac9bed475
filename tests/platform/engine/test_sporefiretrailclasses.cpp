// The spore explosion, the spore trail and the fire trail in a host run: their
// server classes find their client classes, every property they send is
// received as the kind it is sent, and the explosion and the fire trail make
// their particles in the emitters of their own.
#include "hostprocessfixture.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace
{
// A sled sliding along +x with a fire trail and a spore trail on it, and a
// spore explosion standing beside its path, all ahead of the player.
constexpr const char *SPORES_MAP = R"({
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
"classname" "env_fire_trail"
"origin" "0 -32 100"
"parentname" "sled"
}
{
"classname" "env_sporetrail"
"origin" "0 32 100"
"parentname" "sled"
}
{
"classname" "env_sporeexplosion"
"origin" "200 0 64"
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

// The particles made by the effects of that name when they left the manager.
int ParticlesMadeBy(const std::string &output, const std::string &name)
{
	const std::regex left("^particle effect \\d+ left: \"" + name + "\" .*, (\\d+) particles made, \\d+ held.*$");
	int nMade = 0;
	std::istringstream lines(output);
	for (std::string line; std::getline(lines, line);)
	{
		std::smatch match;
		if (std::regex_match(line, match, left))
			nMade += std::stoi(match[1]);
	}
	return nMade;
}

using SporeFireTrailClassesTest = HostProcessTest;

TEST_F(SporeFireTrailClassesTest, TheSporeAndFireClassesPairWithTheirClientClassesAndMakeTheirParticles)
{
	namespace fs = std::filesystem;
	fs::create_directories(m_Dir.Path() / "game" / "maps");
	std::ofstream(m_Dir.Path() / "game" / "maps" / "spores.map") << SPORES_MAP;
	const testsupport::ProcessResult result = Host(
		{"-game", "game", "+developer", "1", "+cl_particle_log", "1", "+map", "spores", "-ticks", "40", "+draw_list"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	for (const char *pszClass : {"SporeExplosion", "SporeTrail", "CFireTrail"})
	{
		EXPECT_EQ(out.find(std::string("no client class for server class ") + pszClass + "\n"), std::string::npos)
			<< out;
		// Tables that do not meet, and properties skipped or of another kind, are told as "net: CLASS: ...".
		EXPECT_EQ(out.find(std::string("net: ") + pszClass + ":"), std::string::npos) << out;
		EXPECT_EQ(out.find(std::string("net: class ") + pszClass + ":"), std::string::npos) << out;
	}
	for (const char *pszEmitter : {"C_SporeExplosion", "FireTrail", "FireTrail_Smoke"})
		EXPECT_NE(out.find(std::string("\"") + pszEmitter + "\" at "), std::string::npos) << pszEmitter << "\n" << out;
	// Five particles a burst at the server's 100 bursts a second; one puff and
	// at least one flame an update; the trail's material emitter holds none.
	EXPECT_GT(ParticlesMadeBy(out, "C_SporeExplosion"), 100) << out;
	EXPECT_GT(ParticlesMadeBy(out, "FireTrail_Smoke"), 20) << out;
	EXPECT_EQ(ParticlesMadeBy(out, "FireTrail"), 0) << out;
	EXPECT_GE(testsupport::CountOf(out, "mesh scope \"CParticleEffectBinding::DrawModel\""), 2) << out;
}
} // namespace
