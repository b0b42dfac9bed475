// The sample levels a newcomer starts on their own, for one player: each has
// its player start, and its props have what their classes need to stay in.
#include "hostprocessfixture.h"

#include <string>

namespace
{
using SampleLevelStartTest = HostProcessTest;

TEST_F(SampleLevelStartTest, EachLevelStartsItsPlayerAndKeepsItsProps)
{
	struct
	{
		const char *m_pszLevel;
		const char *m_pszStart;
	} cases[] = {
		// The room's physics crate stands where the level puts it.
		{"demo", "prop_physics"},
		// A game for one player starts at the start spot in the fourth corner.
		{"arena", "info_player_start"},
		// So does a level that is usually reached through another's landmark.
		{"transit_b", "info_player_start"},
	};
	for (const auto &level : cases)
	{
		const testsupport::ProcessResult result = Host({"-game", VANTIRA_GAME_DIR, "-maxplayers", "1", "+developer",
														"2", "+map", level.m_pszLevel, "-ticks", "5", "+entities"});
		const std::string &out = result.m_Output;
		ASSERT_EQ(result.m_nExitCode, 0) << out;
		EXPECT_EQ(out.find("no info_player_start"), std::string::npos) << level.m_pszLevel << "\n" << out;
		EXPECT_EQ(out.find("DELETED"), std::string::npos) << level.m_pszLevel << "\n" << out;
		EXPECT_NE(out.find(" " + std::string(level.m_pszStart) + " "), std::string::npos)
			<< level.m_pszLevel << "\n" << out;
	}
}
} // namespace
