// The NPC sample level end to end: two generic NPCs think on ticks of their
// own; the bystander stands in its idle schedule throughout; the guard, shot
// in the back, becomes alert and turns round to the player, and the second
// shot kills it: it plays its death, fires "OnDeath" once and its body stays
// where it fell. The state reports (impulse 103) of the input script say what
// each NPC does, in the script's order.
#include "hostprocessfixture.h"

#include "ostrum1/mathlib/vector.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using NpcDemoTest = HostProcessTest;

// Each state report of the output, from its "monster_generic: " to its ground line.
std::vector<std::string> StateReports(const std::string &out)
{
	std::vector<std::string> reports;
	for (size_t at = out.find("monster_generic: State: "); at != std::string::npos;
		 at = out.find("monster_generic: State: ", at + 1))
	{
		const size_t end = out.find("Groundent:", at);
		reports.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
	}
	return reports;
}

int Count(const std::string &text, const std::string &what)
{
	int count = 0;
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
		++count;
	return count;
}

// The ticks of the first lines "NPC per tick is N (tick T, ...)" and their counts.
std::vector<std::pair<int, int>> ThinkTicks(const std::string &out)
{
	std::vector<std::pair<int, int>> ticks;
	std::istringstream lines(out);
	std::string line;
	while (std::getline(lines, line))
	{
		const size_t at = line.find("NPC per tick is ");
		const size_t tick = line.find("(tick ");
		if (at != std::string::npos && tick != std::string::npos)
			ticks.emplace_back(atoi(line.c_str() + tick + 6), atoi(line.c_str() + at + 16));
	}
	return ticks;
}
} // namespace

TEST_F(NpcDemoTest, TheGuardShotInTheBackTurnsRoundAndDiesWhileTheBystanderStands)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+sv_cheats", "1", "+developer", "2", "+ai_debug_think_ticks", "1", "+map",
			  "npc_demo", "+exec", "npc_demo.cfg", "+ent_messages", "guard", "+ent_messages", "deathrelay",
			  "+input_play", "npc_demo", "-ticks", "300", "+entities"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;

	// Spread over the ticks: no tick holds the first thinks of both.
	const std::vector<std::pair<int, int>> ticks = ThinkTicks(out);
	ASSERT_GE(ticks.size(), 2u) << out;
	EXPECT_EQ(ticks[0].second, 1) << out;
	EXPECT_EQ(ticks[1].second, 1) << out;
	EXPECT_NE(ticks[0].first, ticks[1].first);

	// The script's reports: bystander, guard, guard hit, guard turned, guard
	// dead, bystander.
	const std::vector<std::string> reports = StateReports(out);
	ASSERT_EQ(reports.size(), 6u) << out;
	for (int bystander : {0, 5})
	{
		EXPECT_NE(reports[bystander].find("State: Idle, Activity: ACT_IDLE"), std::string::npos) << reports[bystander];
		EXPECT_NE(reports[bystander].find("Schedule SCHED_IDLE_STAND, Task "), std::string::npos) << reports[bystander];
	}
	EXPECT_NE(reports[1].find("State: Idle,"), std::string::npos) << reports[1];
	EXPECT_NE(reports[1].find("Schedule SCHED_IDLE_STAND,"), std::string::npos) << reports[1];
	EXPECT_NE(reports[1].find("Health:   8"), std::string::npos) << reports[1];

	// Hit from behind, by an attacker it cannot see: alert, and at its yaw
	// speed (90 degrees a tenth of a second) turned round within a think.
	EXPECT_NE(reports[2].find("State: Alert, Activity: ACT_IDLE"), std::string::npos) << reports[2];
	EXPECT_NE(reports[2].find("Schedule SCHED_ALERT_FACE,"), std::string::npos) << reports[2];
	EXPECT_NE(reports[2].find("Health:   3"), std::string::npos) << reports[2];
	// The turn done, it stands facing the player, still alert.
	EXPECT_NE(reports[3].find("State: Alert, Activity: ACT_IDLE"), std::string::npos) << reports[3];
	EXPECT_NE(reports[3].find("Schedule SCHED_ALERT_FACE,"), std::string::npos) << reports[3];

	EXPECT_NE(reports[4].find("State: Dead, Activity: ACT_DIESIMPLE"), std::string::npos) << reports[4];
	EXPECT_NE(reports[4].find("Schedule SCHED_DIE,"), std::string::npos) << reports[4];
	EXPECT_EQ(Count(out, "output: (monster_generic,guard) -> (deathrelay,Trigger)"), 1) << out;
	EXPECT_EQ(Count(out, "input deathrelay: deathrelay.EnableRefire()"), 1) << out;
	EXPECT_EQ(out.find("Unexpected double-death-cleanup"), std::string::npos) << out;

	// The body lies where the guard stood, its death played out.
	const std::string dump = out.substr(out.rfind("  sequence: "));
	EXPECT_NE(dump.find("cycle: 1.00"), std::string::npos) << dump;
	Vector guard;
	ASSERT_TRUE(ListedOrigin(out, {"monster_generic", "guard"}, guard)) << out;
	EXPECT_NEAR(guard.x, 192.0f, 1.0f);
	EXPECT_NEAR(guard.y, 0.0f, 1.0f);
	EXPECT_NEAR(guard.z, 0.0f, 1.0f);
}
