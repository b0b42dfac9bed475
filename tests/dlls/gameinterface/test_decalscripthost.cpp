// End to end through the host: both libraries read the sample game's decal
// script at start-up through the engine's file system; the shipped script
// reads without a complaint, and a game without one still plays.
#include "gamecopytest.h"

#include "support/testsupport.h"

#include <filesystem>
#include <gtest/gtest.h>

class DecalScriptHostTest : public GameCopyTest
{
};

TEST_F(DecalScriptHostTest, TheSampleGamesScriptReadsCleanly)
{
	Run("+map grenade_demo -ticks 1");
	ASSERT_NE(m_Output.find("Ran 1 ticks"), std::string::npos) << m_Output;
	EXPECT_EQ(m_Output.find("CDecalEmitterSystem"), std::string::npos) << m_Output;
}

TEST_F(DecalScriptHostTest, EachLibraryReportsAMissingScriptAndTheGameGoesOn)
{
	std::filesystem::remove(m_GameDir.Path() / "scripts" / "decals_subrect.txt");
	Run("+map grenade_demo -ticks 1");
	EXPECT_NE(m_Output.find("Ran 1 ticks"), std::string::npos) << m_Output;
	EXPECT_EQ(testsupport::CountOf(m_Output, "CDecalEmitterSystem::LoadDecalsFromScript:  Unable to load "
											 "'scripts/decals_subrect.txt'\n"),
			  2)
		<< m_Output;
}
