// The heroine's stand-in body through the host: an entity class of the server
// library that the player's precache asks for, and, placed in a level, a
// character in its own model with a box for traces that is solid to nothing.
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A copy of the sample game with a level that holds one body.
class NpcTamselTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::filesystem::copy(std::string(VANTIRA_SOURCE_DIR) + "/game", m_GameDir.Path(),
							  std::filesystem::copy_options::recursive);
		std::ofstream(m_GameDir.Path() / "maps" / "body_test.map")
			<< "{\n\"classname\" \"worldspawn\"\n\t{\n\t\tbox ( -256 -256 -16 ) ( 256 256 0 )\n\t}\n}\n"
			   "{\n\"classname\" \"info_player_start\"\n\"origin\" \"0 0 0\"\n}\n"
			   "{\n\"classname\" \"npc_tamsel\"\n\"targetname\" \"body\"\n\"origin\" \"128 0 0\"\n}\n";
	}

	testsupport::ProcessResult Run(const std::vector<std::string> &words) const
	{
		std::vector<std::string> argv = {testsupport::BinDir() + "/vantira", "-game", m_GameDir.Path().string()};
		argv.insert(argv.end(), words.begin(), words.end());
		return testsupport::RunProcess(argv);
	}

	testsupport::CTempDir m_GameDir;
};

// The edict index of the first entity of the class in an "entities" listing; empty without one.
std::string ListedIndexOf(const std::string &listing, const std::string &className)
{
	std::istringstream lines(listing);
	std::string line;
	while (std::getline(lines, line))
	{
		std::istringstream words(line);
		std::string index, serial, listedClass;
		if (words >> index >> serial >> listedClass && listedClass == className)
			return index;
	}
	return "";
}
} // namespace

TEST_F(NpcTamselTest, ThePlayersPrecacheFindsTheClass)
{
	const testsupport::ProcessResult result = Run({"+map", "io_demo", "-ticks", "1"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_EQ(result.m_Output.find("unknown entity type npc_tamsel"), std::string::npos) << result.m_Output;
	EXPECT_EQ(result.m_Output.find("NULL Ent in UTIL_PrecacheOther"), std::string::npos) << result.m_Output;
}

TEST_F(NpcTamselTest, TheBodySpawnsAsANonSolidStepMoverInItsModel)
{
	const testsupport::ProcessResult listed = Run({"+map", "body_test", "+entities"});
	ASSERT_EQ(listed.m_nExitCode, 0) << listed.m_Output;
	const std::string index = ListedIndexOf(listed.m_Output, "npc_tamsel");
	ASSERT_FALSE(index.empty()) << listed.m_Output;

	const testsupport::ProcessResult dumped = Run({"+map", "body_test", "+dump_entity", index});
	ASSERT_EQ(dumped.m_nExitCode, 0) << dumped.m_Output;
	const std::string &out = dumped.m_Output;
	ASSERT_NE(out.find("Entity " + index + " npc_tamsel"), std::string::npos) << out;
	for (const char *pszValue : {".m_Collision.solid = 2\n", ".m_Collision.solidflags = 4\n", ".m_CollisionGroup = 0\n",
								 ".movetype = 3\n", ".m_Collision.m_vecMins = (-13 -13 0)\n",
								 ".m_Collision.m_vecMaxs = (13 13 72)\n"})
		EXPECT_NE(out.find(pszValue), std::string::npos) << pszValue << "\n" << out;
	EXPECT_EQ(out.find(".m_nModelIndex = 0\n"), std::string::npos) << "the body shows its model\n" << out;
}
