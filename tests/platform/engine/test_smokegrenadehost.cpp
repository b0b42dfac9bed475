// The smoke grenade in a host run: the server's class finds its client class,
// every property it sends is received as the kind it is sent, and the
// grenade, not yet gone off, trails puffs.
#include "hostprocessfixture.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr const char *SMOKE_GRENADE_MAP = R"({
"classname" "worldspawn"
	{
		box ( -512 -512 -16 ) ( 512 512 0 )
		surface "stone/floor"
	}
}
{
"classname" "env_particlesmokegrenade"
"origin" "200 0 64"
}
{
"classname" "info_player_start"
"origin" "-200 0 1"
}
)";

using SmokeGrenadeHostTest = HostProcessTest;

TEST_F(SmokeGrenadeHostTest, TheGrenadePairsWithItsClientClassAndTrailsPuffs)
{
	namespace fs = std::filesystem;
	fs::create_directories(m_Dir.Path() / "game" / "maps");
	std::ofstream(m_Dir.Path() / "game" / "maps" / "smokegrenade.map") << SMOKE_GRENADE_MAP;
	const testsupport::ProcessResult result =
		Host({"-game", "game", "+developer", "1", "+map", "smokegrenade", "-ticks", "20", "+draw_list"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_EQ(out.find("no client class for server class ParticleSmokeGrenade\n"), std::string::npos) << out;
	EXPECT_EQ(out.find("net: ParticleSmokeGrenade:"), std::string::npos) << out;
	EXPECT_EQ(out.find("net: class ParticleSmokeGrenade:"), std::string::npos) << out;
	// The flight trail's puffs; nothing else in the level makes particles.
	EXPECT_GE(testsupport::CountOf(out, "mesh scope \"CParticleEffectBinding::DrawModel\""), 1) << out;
}
} // namespace
