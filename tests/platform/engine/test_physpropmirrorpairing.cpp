// A level with every kind of physics prop, box, magnet and a ragdoll manager
// reaches the client: each server class pairs with its client class, every
// value sent has a receive property of the same kind, and the snapshots
// carrying them decode without a mismatch; drawing them, also bounded by
// their hitboxes and into a save's picture, builds their bones only where
// bones may be built.
#include "hostprocessfixture.h"

#include "support/outputlines.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace physpropmirrorpairingtest
{
namespace fs = std::filesystem;

constexpr const char *kMirrorLevel = R"({
"classname" "worldspawn"
	{
		box ( -512 -512 -16 ) ( 512 512 0 )
		surface "stone/floor"
	}
}
{
"classname" "info_player_start"
"origin" "0 0 1"
"angles" "0 0 0"
}
{
"classname" "game_ragdoll_manager"
"MaxRagdollCount" "3"
}
{
"classname" "prop_physics"
"origin" "96 0 0"
"model" "models/props/crate_physics.mdl"
}
{
"classname" "prop_physics_multiplayer"
"origin" "96 96 0"
"model" "models/props/crate_physics.mdl"
}
// Drawn within its hitboxes.
{
"classname" "prop_dynamic"
"origin" "-96 0 0"
"model" "models/roller_vehicledriver.mdl"
"spawnflags" "64"
}
{
"classname" "func_physbox"
	{
		box ( 160 -16 0 ) ( 192 16 32 )
	}
}
{
"classname" "func_physbox_multiplayer"
	{
		box ( 160 64 0 ) ( 192 96 32 )
	}
}
{
"classname" "phys_magnet"
"origin" "0 -160 40"
"model" "models/props/magnet.mdl"
}
)";

// The network classes of the level's props, boxes, magnet and manager.
constexpr const char *kMirroredClasses[] = {"CPhysicsProp",	   "CPhysicsPropMultiplayer", "CDynamicProp",
											"CPhysBox",		   "CPhysBoxMultiplayer",	  "CPhysMagnet",
											"CRagdollManager", "CBreakableProp"};

class PhysPropMirrorPairingTest : public HostProcessTest
{
protected:
	// The sample game's scripts, prop models and a model with a hitbox, and the level.
	void SetUp() override
	{
		HostProcessTest::SetUp();
		const fs::path game = m_Dir.Path() / "game";
		const fs::path sample = VANTIRA_GAME_DIR;
		const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
		fs::copy(sample / "scripts", game / "scripts", options);
		fs::create_directories(game / "models" / "props");
		fs::copy(sample / "models" / "props", game / "models" / "props", options);
		fs::copy(sample / "models" / "roller_vehicledriver.mdl", game / "models" / "roller_vehicledriver.mdl", options);
		fs::create_directories(game / "maps");
		std::ofstream(game / "maps" / "mirrors.map") << kMirrorLevel;
	}
};
} // namespace physpropmirrorpairingtest

using physpropmirrorpairingtest::kMirroredClasses;
using physpropmirrorpairingtest::PhysPropMirrorPairingTest;

TEST_F(PhysPropMirrorPairingTest, EveryPropMirrorPairsAndDecodesWithoutAMismatch)
{
	const testsupport::ProcessResult result = Host(
		{"-game", "game", "+developer", "1", "+net_verify", "1", "+map", "mirrors", "-ticks", "40", "+entities",
		 "+save", "mirrors", "+load", "mirrors", "-ticks", "10"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	for (const char *pszClass : {" prop_physics ", " prop_physics_multiplayer ", " prop_dynamic ", " func_physbox ",
								 " func_physbox_multiplayer ", " phys_magnet ", " game_ragdoll_manager "})
		EXPECT_EQ(testsupport::LinesWith(result.m_Output, pszClass).size(), 1u) << pszClass << "\n" << result.m_Output;
	for (const char *pszClass : kMirroredClasses)
	{
		EXPECT_TRUE(testsupport::LinesWith(result.m_Output, std::string("server class ") + pszClass).empty())
			<< pszClass << "\n"
			<< result.m_Output;
		EXPECT_TRUE(testsupport::LinesWith(result.m_Output, std::string("net: ") + pszClass + ":").empty())
			<< pszClass << "\n"
			<< result.m_Output;
	}
	EXPECT_EQ(result.m_Output.find("Bone access not allowed"), std::string::npos) << result.m_Output;
	EXPECT_NE(result.m_Output.find("Loaded save/mirrors.sav"), std::string::npos) << result.m_Output;
	EXPECT_NE(result.m_Output.find("net_verify: 0 mismatches\n"), std::string::npos) << result.m_Output;
}
