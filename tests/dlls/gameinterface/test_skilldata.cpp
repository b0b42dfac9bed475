// End to end through the host: a level's start runs the game's skill data,
// "cfg/skill.cfg", through the console; bad lines are reported and the rest of
// the file still applies.
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Each test gets its own copy of the game directory, changes or deletes the skill file there, then
// starts the host on that copy and searches the printed text. The change must come before Run,
// which returns only the finished process's output.
class SkillDataTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::filesystem::copy(std::string(VANTIRA_SOURCE_DIR) + "/game", m_GameDir.Path(),
							  std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
	}

	void WriteSkillData(const std::string &text)
	{
		// The temporary stream closes the file at the end of this statement, before Run starts the
		// host.
		std::ofstream(m_GameDir.Path() / "cfg" / "skill.cfg", std::ios::binary | std::ios::trunc) << text;
	}

	std::string Run()
	{
		// "+skill" has no value, so the console prints the current one and the default; it follows
		// "+map" to show the state after the level's start.
		testsupport::ProcessResult result = testsupport::RunProcess(
			{testsupport::BinDir() + "/vantira", "-game", m_GameDir.Path().string(), "+map", "spine_demo", "+skill",
			 "+quit"});
		// EXPECT, because gtest's ASSERT macros can't be used in a function that returns a value.
		EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
		return result.m_Output;
	}

	testsupport::CTempDir m_GameDir;
};
} // namespace

TEST_F(SkillDataTest, BadLinesAreReportedAndTheGoodOnesApply)
{
	WriteSkillData("// skill data of the test\nnot_a_command\nskill 2\nsk_unknown_value 12\n");
	std::string out = Run();
	EXPECT_NE(out.find("Unknown command \"not_a_command\"\n"), std::string::npos) << out;
	EXPECT_NE(out.find("Unknown command \"sk_unknown_value\": \"12\" is kept for a variable of that name\n"),
			  std::string::npos)
		<< out;
	// "skill 2" stands after one bad line and before another, so a 2 here shows that neither
	// stopped it from applying.
	EXPECT_NE(out.find("\"skill\" = \"2\" (default \"0\")"), std::string::npos) << out;
}

TEST_F(SkillDataTest, WithoutSkillDataTheDefaultsStay)
{
	std::filesystem::remove(m_GameDir.Path() / "cfg" / "skill.cfg");
	std::string out = Run();
	EXPECT_NE(out.find("\"skill\" = \"0\" (default \"0\")"), std::string::npos) << out;
	EXPECT_NE(out.find("skill.cfg"), std::string::npos) << "the missing file is reported: " << out;
}
