// The logic sample level end to end: game/input/logic_demo.txt walks the player
// through maps/logic_demo.map, and every output connection of the level fires
// once, in the order of the chain, at its tick.
#include "hostprocessfixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

// The level's output connections: values of the form
// "target,input,parameter,delay,times".
int ConnectionsInLevel()
{
	std::ifstream file(std::filesystem::path(VANTIRA_GAME_DIR) / "maps" / "logic_demo.map");
	const std::regex connection("^\"[A-Za-z0-9]+\" \"[^\",]*,[^\",]*,[^\",]*,[^\",]*,[^\",]*\"$");
	int count = 0;
	std::string line;
	while (std::getline(file, line))
		count += std::regex_match(line, connection) ? 1 : 0;
	return count;
}

// The host's trace lines of the walk that begin with the tick and then the word.
Lines TraceOf(const std::string &output, const std::string &word)
{
	const std::regex traced("^[0-9]+ " + word + " .*");
	Lines lines;
	std::istringstream stream(output);
	std::string line;
	while (std::getline(stream, line))
	{
		if (std::regex_match(line, traced))
			lines.push_back(line);
	}
	return lines;
}

class LogicDemoTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		const testsupport::ProcessResult result =
			Host({"-game", VANTIRA_GAME_DIR, "+developer", "2", "+map", "logic_demo", "+input_play", "logic_demo",
				  "+entities"});
		m_Output = result.m_Output;
		ASSERT_EQ(result.m_nExitCode, 0) << m_Output;
	}

	std::string m_Output;
};

TEST_F(LogicDemoTest, EveryOutputFiresOnceInOrderAtItsTick)
{
	const Lines expected = {
		// Into the entry: the filter passes the player and enables the clock.
		"216 output: (trigger_once,entry) -> (players,TestActivator)",
		"216 output: (filter_multi,players) -> (clock,Enable)",
		// Half a second later the clock ticks; the logic agrees and the gate,
		// used by both of its members, opens the wall.
		"249 output: (logic_timer,clock) -> (cmp,SetValueCompare)",
		"249 output: (logic_timer,clock) -> (clock,Disable)",
		"249 output: (logic_compare,cmp) -> (br,SetValueTest)",
		"249 output: (logic_branch,br) -> (gate,Use)",
		"249 output: (logic_branch,br) -> (cases,InValue)",
		"249 output: (logic_case,cases) -> (gate,Use)",
		"249 output: (multisource,gate) -> (wall,Disable)",
		// The push and the two makers.
		"266 output: (trigger_push,push) -> (maker,Spawn)",
		"266 output: (npc_maker,maker) -> (tmaker,Spawn)",
		"266 output: (npc_template_maker,tmaker) -> (look,Enable)",
		// A quarter of a second of looking at the glass breaks it.
		"309 output: (trigger_look,look) -> (glass,Shatter)",
		"310 output: (func_breakable_surf,glass) -> (lift,Toggle)",
		"346 output: (trigger_proximity,near) -> (switch,Toggle)",
		// The teleport hands the player to the game_ui, the key press takes it back.
		"372 output: (trigger_teleport,tele) -> (ui,Activate)",
		"372 output: (game_ui,ui) -> (rope_a,SetScrollSpeed)",
		"382 output: (game_ui,ui) -> (ui,Deactivate)",
		"382 output: (game_ui,ui) -> (rope_a,Break)",
	};
	EXPECT_EQ(TraceOf(m_Output, "output:"), expected) << m_Output;
	EXPECT_EQ(static_cast<int>(expected.size()), ConnectionsInLevel()) << "every connection of the level fires";
}

TEST_F(LogicDemoTest, TheEntitiesWithoutOutputsTakeTheirInputs)
{
	const Lines inputs = TraceOf(m_Output, "input");
	for (const char *pszInput : {"249 input gate: wall.Disable()", "310 input glass: lift.Toggle()",
								 "382 input ui: rope_a.Break()"})
		EXPECT_EQ(std::count(inputs.begin(), inputs.end(), pszInput), 1) << pszInput << "\n" << m_Output;
	// The proximity trigger passes the player's distance as a fraction of its radius.
	bool bSwitched = false;
	for (const std::string &line : inputs)
		bSwitched = bSwitched || line.rfind("346 input near: switch.Toggle(0.", 0) == 0;
	EXPECT_TRUE(bSwitched) << m_Output;
	EXPECT_NE(m_Output.find("input_play: 401 ticks played"), std::string::npos) << m_Output;

	// The toggle plat, used at its top, went down its height.
	Vector lift(0, 0, 0);
	ASSERT_TRUE(ListedOrigin(m_Output, {"lift"}, lift)) << m_Output;
	EXPECT_FLOAT_EQ(lift.z, -64.0f) << m_Output;
}
} // namespace
