// The developer test commands through the host on the sample level: refused
// without cheats, acting with them, printing their usage for bad arguments
// while the host goes on, and the test entities' classes reaching the engine.
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Runs the host once with a chain of console commands and then searches its whole output. The
// order of the arguments is the scenario: one Test_EHandle comes before "sv_cheats 1" and is
// refused, the other commands follow it, and "+entities" comes last to list what they created.
TEST(TestCommandsHostTest, CommandsRunOnTheSampleLevelAndBadArgumentsLeaveTheHostRunning)
{
	// A token with "+" starts a command and the plain tokens after it are its arguments, so
	// Test_ProxyToggle_SetValue, followed directly by another command, gets none.
	const std::vector<std::string> argv = {testsupport::BinDir() + "/vantira",
										   "-game",
										   std::string(VANTIRA_SOURCE_DIR) + "/game",
										   "+map",
										   "spine_demo",
										   "+Test_EHandle",
										   "+sv_cheats",
										   "1",
										   "+Test_EHandle",
										   "+Test_EHandle",
										   "+Test_ProxyToggle_SetValue",
										   "+voxeltree_sphere",
										   "0",
										   "64",
										   "+voxeltree_sphere",
										   "0",
										   "64",
										   "32",
										   "16",
										   "+Test_InitRandomEntitySpawner",
										   "1",
										   "+Test_SpawnRandomEntities",
										   "1",
										   "1",
										   "+kdtree_test",
										   "+dump_sendtable",
										   "CHandleTest",
										   "+dump_sendtable",
										   "CTestTraceline",
										   "-ticks",
										   "10",
										   "+entities"};
	const testsupport::ProcessResult result = testsupport::RunProcess(argv);
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("Can't use cheat \"Test_EHandle\" while sv_cheats is 0\n"), std::string::npos) << out;
	// Of the three Test_EHandle calls the first is refused, the second prints this and the third
	// goes on to the second entity, hence exactly one.
	EXPECT_EQ(testsupport::CountOf(out, "Created EHANDLE test entity. Run this command again to transmit the second ent.\n"), 1)
		<< out;
	EXPECT_NE(out.find("Test_ProxyToggle_SetValue: requires value parameter.\n"), std::string::npos) << out;
	// From the call with only "0 64", two of the four arguments.
	EXPECT_NE(out.find("Usage: voxeltree_sphere <x> <y> <z> <radius>\n"), std::string::npos) << out;
	// From the call with "0 64 32 16": centre (0, 64, 32) and radius 16, printed with six
	// decimals.
	EXPECT_NE(out.find("VoxelTreeSphere - (0.000000 64.000000 32.000000), 16.000000\n"
					   "SpatialPartition: elements in the sphere ("),
			  std::string::npos)
		<< out;
	EXPECT_NE(out.find("Test_InitRandomEntitySpawner: created 1 slots.\n"), std::string::npos) << out;
	EXPECT_NE(out.find("Testing kd-tree entity queries."), std::string::npos) << out;
	EXPECT_NE(out.find("CHandleTest (DT_HandleTest): "), std::string::npos) << out;
	EXPECT_NE(out.find(" m_bSendHandle: int 8 bits"), std::string::npos) << out;
	EXPECT_NE(out.find("CTestTraceline (DT_TestTraceline): 6 properties\n"), std::string::npos) << out;
	EXPECT_NE(out.find(" m_angRotation[0]: float 19 bits -16384..16384"), std::string::npos) << out;
	// Shows that the commands with bad arguments did not end the run early.
	EXPECT_NE(out.find("Ran 10 ticks\n"), std::string::npos) << out;
	EXPECT_NE(out.find(" handle_test "), std::string::npos) << out;
	EXPECT_NE(out.find(" handle_dummy "), std::string::npos) << out;
}
