// End to end through the host: the wiring sample level. A trigger_multiple
// counts the player three times a second apart, the counter's maximum shows a
// text and a second later changes the level through the landmark "gate"; the
// player arrives at its offset from the landmark, the new level's logic_auto
// turns a global on, a hurt volume hurts all along and an autosave volume saved
// the game at the first touch. With "g_debug_transitions" 2 the change is only
// rehearsed: the dump prints and the level stays.
#include "gamecopytest.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class WiringDemoTest : public GameCopyTest
{
protected:
	static constexpr const char *RUN =
		"+sv_autosave 0 +map wiring_demo +sv_cheats 1 +developer 2 +ent_messages count +ent_messages strikes +ent_messages exit "
		"+ent_messages pain "
		"-ticks 400 +echo ==AFTER +usermsg_log +entities +player_state 1 +dump_globals";

	// The ticks of the lines holding the text that begin with a tick.
	std::vector<int> TicksOf(const std::string &text) const
	{
		std::vector<int> ticks;
		std::istringstream stream(m_Output);
		std::string line;
		while (std::getline(stream, line))
		{
			if (line.find(text) == std::string::npos)
				continue;
			std::istringstream fields(line);
			int tick = 0;
			if (fields >> tick)
				ticks.push_back(tick);
		}
		return ticks;
	}
	static int CountIn(const Lines &lines, const std::string &text)
	{
		int count = 0;
		for (const std::string &line : lines)
			count += line.find(text) != std::string::npos ? 1 : 0;
		return count;
	}
	static std::string LineWith(const Lines &lines, const std::string &text)
	{
		for (const std::string &line : lines)
		{
			if (line.find(text) != std::string::npos)
				return line;
		}
		return {};
	}
};
} // namespace

TEST_F(WiringDemoTest, ThreeStrikesChangeTheLevelThroughTheGate)
{
	std::map<std::string, Lines> sections = Run(RUN);

	// T: the first "OnTrigger". Its first "Add" comes with the next tick's events
	// (the first touch happens after the tick's events ran), the others at once.
	const std::vector<int> strikes = TicksOf("output: (trigger_multiple,strikes) -> (count,Add)");
	ASSERT_GE(strikes.size(), 3u) << m_Output;
	const int T = strikes[0];
	EXPECT_EQ(std::vector<int>(strikes.begin(), strikes.begin() + 3), (std::vector<int>{T, T + 67, T + 134}));
	const std::vector<int> adds = TicksOf("input strikes: count.Add(1)");
	ASSERT_GE(adds.size(), 3u) << m_Output;
	EXPECT_EQ(std::vector<int>(adds.begin(), adds.begin() + 3), (std::vector<int>{T + 1, T + 67, T + 134}))
		<< m_Output;

	const Lines &after = sections["AFTER"];
	EXPECT_EQ(CountIn(after, "user HudMsg"), 1) << m_Output;
	EXPECT_NE(LineWith(after, "tick " + std::to_string(T + 134) + " user HudMsg").find("text=\"Three strikes\""),
			  std::string::npos)
		<< m_Output;

	EXPECT_EQ(TicksOf("input three: exit.ChangeLevel()"), std::vector<int>{T + 201}) << m_Output;
	EXPECT_NE(m_Output.find("Level wiring_b started from wiring_demo through landmark gate"), std::string::npos)
		<< m_Output;
	EXPECT_NE(LineWith(after, "wiring_done").find("(On)"), std::string::npos) << m_Output;
	// It stood at (0 0 z) by the landmark at (128 0 16); wiring_b's landmark stands
	// at (-128 256 16), its own start spot at (-256 -256 1).
	EXPECT_NE(LineWith(after, "player_state 1: origin").find("origin (-256 256 "), std::string::npos) << m_Output;
	EXPECT_NE(m_Output.find("Transferring player"), std::string::npos) << m_Output;

	// The hurt volume: a pass of 5 every 33 ticks from the first touch until the change.
	const std::vector<int> hurts = TicksOf("output: (trigger_hurt,pain)");
	ASSERT_GE(hurts.size(), 6u) << m_Output;
	EXPECT_EQ(hurts.front(), T + 1);
	for (size_t i = 1; i < hurts.size(); ++i)
		EXPECT_EQ(hurts[i] - hurts[i - 1], 33) << "pass " << i;
	EXPECT_LE(hurts.back(), T + 201);

	// The autosave: written in the first touch's tick, before the second strike
	// (the level change's own autosave is off, so the file is that one).
	const size_t saved = m_Output.find("Saved save/autosave.sav");
	ASSERT_NE(saved, std::string::npos) << m_Output;
	EXPECT_LT(saved, m_Output.find(std::to_string(T + 67) + " output: (trigger_multiple,strikes)"));
	EXPECT_TRUE(std::filesystem::exists(m_GameDir.Path() / "save" / "autosave.sav"));
	std::map<std::string, Lines> loaded = Run("+load autosave +echo ==LOADED +entities");
	EXPECT_GT(CountIn(loaded["LOADED"], "math_counter"), 0) << m_Output;
}

TEST_F(WiringDemoTest, ARehearsedChangeDumpsAndTheLevelStays)
{
	Run("+map wiring_demo +sv_cheats 1 +developer 2 +g_debug_transitions 2 -ticks 400 +echo ==AFTER +entities");
	EXPECT_NE(m_Output.find("CHANGE LEVEL: wiring_b gate"), std::string::npos) << m_Output;
	EXPECT_NE(m_Output.find("Trying player ("), std::string::npos) << m_Output;
	EXPECT_EQ(m_Output.find("Level wiring_b started"), std::string::npos) << m_Output;
}
