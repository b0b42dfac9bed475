// A level's physics keys beyond what a save of its physics holds are held
// within at spawn, with one warning naming the entity and the key, so that a
// save of such a level loads with its bodies and joints: the crate goes on
// falling (or flying) after the load, where a body the save reader refused
// would leave it hanging still. Each case is a crate dropped from 100 units
// with one absurd key on it or on what acts on it.
#include "hostprocessfixture.h"

#include "support/outputlines.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct AbsurdKeyCase_t
{
	const char *m_pszName;
	// Keys added to the crate, and entities added to the level.
	const char *m_pszCrateKeys;
	const char *m_pszEntities;
	// The one warning the level gives.
	const char *m_pszWarning;
};

const AbsurdKeyCase_t ABSURD_KEY_CASES[] = {
	{"InertiaScale", "\"inertiascale\" \"1e38\"\n", "", "prop_physics \"crate\": \"inertiascale\" 1e+38 lies beyond"},
	{"MassScale", "\"massscale\" \"1e38\"\n", "", "prop_physics \"crate\": \"massscale\" 1e+38 lies beyond"},
	{"InertiaLimit", "\"overridescript\" \"rotinertialimit,5\"\n", "",
	 "prop_physics \"crate\": \"rotinertialimit\" 5 lies beyond"},
	{"Drag", "\"overridescript\" \"drag,-3\"\n", "", "prop_physics \"crate\": \"drag\" -3 lies beyond"},
	{"ThrusterForce", "",
	 "{\n\"classname\" \"phys_thruster\"\n\"targetname\" \"push\"\n\"origin\" \"0 0 116\"\n\"attach1\" \"crate\"\n"
	 "\"force\" \"1e38\"\n\"spawnflags\" \"3\"\n}\n",
	 "phys_thruster \"push\": \"force\" 1e+38 lies beyond"},
	{"TorqueForce", "",
	 "{\n\"classname\" \"phys_torque\"\n\"targetname\" \"spin\"\n\"origin\" \"0 0 116\"\n\"attach1\" \"crate\"\n"
	 "\"axis\" \"0 0 200\"\n\"force\" \"1e38\"\n\"spawnflags\" \"1\"\n}\n",
	 "phys_torque \"spin\": \"force\" 1e+38 lies beyond"},
	{"MotorSpeed", "",
	 "{\n\"classname\" \"phys_motor\"\n\"targetname\" \"motor\"\n\"origin\" \"0 0 116\"\n\"axis\" \"0 0 200\"\n"
	 "\"attach1\" \"crate\"\n\"speed\" \"1e38\"\n\"spawnflags\" \"1\"\n}\n",
	 "phys_motor \"motor\": \"speed\" 1e+38 lies beyond"},
	{"RopeLength", "",
	 "{\n\"classname\" \"phys_lengthconstraint\"\n\"targetname\" \"rope\"\n\"origin\" \"0 0 132\"\n"
	 "\"attachpoint\" \"0 0 300\"\n\"attach1\" \"crate\"\n\"addlength\" \"1e38\"\n}\n",
	 "phys_lengthconstraint \"rope\": \"addlength\" 1e+38 lies beyond"},
};

void PrintTo(const AbsurdKeyCase_t &c, std::ostream *pStream)
{
	*pStream << c.m_pszName;
}

class PhysicsKeyLimitsTest : public HostProcessTest, public ::testing::WithParamInterface<AbsurdKeyCase_t>
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		fs::copy(VANTIRA_GAME_DIR, m_Dir.Path() / "sample", fs::copy_options::recursive);
	}

	void WriteLevel(const AbsurdKeyCase_t &c) const
	{
		std::ofstream(m_Dir.Path() / "sample" / "maps" / "absurd_key.map")
			<< "{\n\"classname\" \"worldspawn\"\n\t{\n\t\tbox ( -512 -512 -16 ) ( 512 512 0 )\n\t}\n}\n"
			   "{\n\"classname\" \"info_player_start\"\n\"origin\" \"0 -384 0\"\n}\n"
			   "{\n\"classname\" \"prop_physics\"\n\"targetname\" \"crate\"\n\"origin\" \"0 0 100\"\n"
			   "\"model\" \"models/props/crate_physics.mdl\"\n"
			<< c.m_pszCrateKeys << "}\n"
			<< c.m_pszEntities;
	}
};
} // namespace

TEST_P(PhysicsKeyLimitsTest, AnAbsurdKeyIsHeldWithinWithOneWarningAndTheSaveLoadsWithTheBody)
{
	const AbsurdKeyCase_t &c = GetParam();
	WriteLevel(c);
	const testsupport::ProcessResult result =
		Host({"-game", "sample", "+map", "absurd_key", "+run_ticks", "5", "+echo", "==saved", "+entities", "+save",
			  "absurd", "+load", "absurd", "+run_ticks", "5", "+echo", "==loaded", "+entities"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_EQ(testsupport::LinesWith(result.m_Output, c.m_pszWarning).size(), 1u) << result.m_Output;
	EXPECT_EQ(testsupport::LinesWith(result.m_Output, "lies beyond what a save holds").size(), 1u) << result.m_Output;
	EXPECT_EQ(result.m_Output.find("Failed to restore physics object"), std::string::npos) << result.m_Output;
	EXPECT_EQ(result.m_Output.find("is refused"), std::string::npos) << result.m_Output;

	Vector saved, loaded;
	ASSERT_TRUE(ListedOrigin(OutputSection(result.m_Output, "saved"), {"prop_physics", "crate"}, saved))
		<< result.m_Output;
	ASSERT_TRUE(ListedOrigin(OutputSection(result.m_Output, "loaded"), {"prop_physics", "crate"}, loaded))
		<< result.m_Output;
	EXPECT_NE(loaded, saved) << "the loaded crate moves on with its body";
	EXPECT_LT(loaded.z, saved.z) << "and falls";
}

INSTANTIATE_TEST_SUITE_P(Keys, PhysicsKeyLimitsTest, ::testing::ValuesIn(ABSURD_KEY_CASES),
						 [](const ::testing::TestParamInfo<AbsurdKeyCase_t> &info) { return info.param.m_pszName; });
