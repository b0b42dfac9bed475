// "dump_sendtable" and "dump_entity" through the host on the sample level: the
// server's class list reaches the engine, and an entity's values go through the
// engine's encoding and back.
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
testsupport::ProcessResult RunOnDemoLevel(const std::vector<std::string> &commands)
{
	std::vector<std::string> argv = {testsupport::BinDir() + "/vantira", "-game",
									 std::string(VANTIRA_SOURCE_DIR) + "/game", "+map", "spine_demo"};
	argv.insert(argv.end(), commands.begin(), commands.end());
	argv.push_back("+quit");
	return testsupport::RunProcess(argv);
}

// The lines of one dump_entity, from its heading to the next line that is not a value.
std::string EntityBlock(const std::string &out, const std::string &heading)
{
	size_t start = out.find(heading);
	if (start == std::string::npos)
		return "";
	size_t end = out.find('\n', start);
	while (end != std::string::npos && out.compare(end + 1, 2, "  ") == 0)
		end = out.find('\n', end + 1);
	return out.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The slot index and serial the "entities" listing shows for the entity of that name.
bool FindListed(const std::string &out, const std::string &name, int &index, int &serial)
{
	std::istringstream lines(out);
	for (std::string line; std::getline(lines, line);)
	{
		std::istringstream words(line);
		std::string className, entityName;
		if ((words >> index >> serial >> className >> entityName) && entityName == name)
			return true;
	}
	return false;
}
} // namespace

TEST(NetworkCommandsTest, DumpSendTablePrintsTheFlattenedTable)
{
	const testsupport::ProcessResult result =
		RunOnDemoLevel({"+dump_sendtable", "cbaseentity", "+dump_sendtable", "CNoSuchClass", "+dump_sendtable"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("CBaseEntity (DT_BaseEntity): 32 properties\n"), std::string::npos) << out;
	EXPECT_NE(out.find("    0 AnimTimeMustBeFirst.m_flAnimTime: int 8 bits, unsigned frequent\n"), std::string::npos)
		<< out;
	EXPECT_NE(out.find(" m_vecOrigin: vector 0 bits, coord frequent\n"), std::string::npos) << out;
	EXPECT_NE(out.find(" m_Collision.m_vecMins: vector 0 bits, noscale\n"), std::string::npos) << out;
	EXPECT_NE(out.find(" m_flShadowCastDistance: float 12 bits 0..4096, unsigned\n"), std::string::npos) << out;
	EXPECT_NE(out.find(" moveparent: int 21 bits, unsigned noscale\n"), std::string::npos) << out;
	EXPECT_NE(out.find(" m_angRotation: vector 13 bits 0..360, frequent\n"), std::string::npos) << out;
	EXPECT_NE(out.find(" predictable_id.m_PredictableID: int 32 bits, unsigned\n"), std::string::npos) << out;
	EXPECT_NE(out.find("dump_sendtable: no server class \"CNoSuchClass\"\n"), std::string::npos) << out;
	EXPECT_NE(out.find("dump_sendtable <class>:"), std::string::npos) << out;
}

TEST(NetworkCommandsTest, DumpEntityPrintsTheValuesReadBack)
{
	const testsupport::ProcessResult result =
		RunOnDemoLevel({"+entities", "+dump_entity", "3", "+dump_entity", "5", "+dump_entity", "2000", "+dump_entity", "x1",
				 "+dump_entity", "4096"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	// The player start at (0 0 8), turned 90 degrees (16 bits, then 13 on the wire), owned by nothing.
	std::string start = EntityBlock(out, "Entity 3 info_player_start (CBaseEntity, DT_BaseEntity): 29 values in ");
	EXPECT_NE(start.find("  m_vecOrigin = (0 0 8)\n"), std::string::npos) << out;
	EXPECT_NE(start.find("  m_angRotation = (0 90.011 0)\n"), std::string::npos) << out;
	EXPECT_NE(start.find("  m_hOwnerEntity = 2097151\n"), std::string::npos) << out;
	EXPECT_NE(start.find("  moveparent = 2097151\n"), std::string::npos) << out;
	EXPECT_NE(start.find("  m_clrRender = 4294967295\n"), std::string::npos) << out;
	EXPECT_NE(start.find("  m_Collision.m_vecMins = (0 0 0)\n"), std::string::npos) << out;
	EXPECT_EQ(start.find("predictable_id"), std::string::npos) << out;
	EXPECT_EQ(start.find("AnimTimeMustBeFirst"), std::string::npos) << out;

	// The leaf of the chain names its parent by slot and the low 10 serial bits.
	int parentIndex = 0;
	int parentSerial = 0;
	ASSERT_TRUE(FindListed(out, "chain_middle", parentIndex, parentSerial)) << out;
	std::string leaf = EntityBlock(out, "Entity 5 info_landmark ");
	EXPECT_NE(leaf.find("  moveparent = " + std::to_string(parentIndex | (parentSerial & 0x3FF) << 11) + "\n"),
			  std::string::npos)
		<< out;

	EXPECT_NE(out.find("dump_entity: no networked entity at index 2000\n"), std::string::npos) << out;
	EXPECT_NE(out.find("dump_entity: \"x1\" is not an edict index (0..2047)\n"), std::string::npos) << out;
	EXPECT_NE(out.find("dump_entity: \"4096\" is not an edict index (0..2047)\n"), std::string::npos) << out;
}
