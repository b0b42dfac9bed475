// End to end through the host: the door sample level. Pressing "btn" opens
// "gate", which rises 96 units at 100 units a second (64 ticks), waits 2 s on
// its own clock (134 ticks, the last one partial) and comes down again in 64
// ticks, with its outputs and its default move and arrive sounds at those
// ticks; area portal 1 in its doorway is open from the press until the gate
// is fully closed. Setting "wheel" to 0.5 turns it 45 degrees at 45 a second:
// its "Position" rises to 0.5 and drives the momentary door "mdoor" to the
// middle of its travel, and it reports "OnReachedPosition" after 67 ticks.
#include "gamecopytest.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr const char *DOOR_DEMO_RUN = "+map door_demo +sv_cheats 1 +developer 2 +ent_messages gate +ent_fire btn Press "
									  "+ent_fire wheel SetPosition 0.5 -ticks 300 +sound_log +areaportals";
constexpr int GATE_TRAVEL_TICKS = 64;
constexpr int GATE_WAIT_TICKS = 134;
constexpr int WHEEL_TURN_TICKS = 67;

class DoorDemoTest : public GameCopyTest
{
protected:
	// The ticks of the console's watched-entity lines holding the text.
	std::vector<int> LineTicks(const std::string &text) const
	{
		std::vector<int> ticks;
		std::istringstream stream(m_Output);
		std::string line;
		int tick = 0;
		while (std::getline(stream, line))
		{
			if (line.find(text) != std::string::npos && sscanf(line.c_str(), "%d", &tick) == 1)
				ticks.push_back(tick);
		}
		return ticks;
	}
	// The ticks of the console's "output: (CLASS,NAME) -> (TARGET,INPUT)" lines.
	std::vector<int> OutputTicks(const std::string &from, const std::string &to) const
	{
		return LineTicks("output: (" + from + ") -> (" + to + ")");
	}
	// The ticks the sound-log lines of the kind ("emit", "stop") name the entry or wave.
	std::vector<int> SoundTicks(const std::string &kind, const std::string &name) const
	{
		std::vector<int> ticks;
		std::istringstream stream(m_Output);
		std::string line;
		while (std::getline(stream, line))
		{
			int tick = 0;
			char szKind[16] = {};
			if (line.find(name) != std::string::npos && sscanf(line.c_str(), " tick %d %15s", &tick, szKind) == 2 &&
				kind == szKind)
				ticks.push_back(tick);
		}
		return ticks;
	}
	// "portal N: open|closed since tick T" of the "areaportals" listing.
	bool PortalLine(int portal, std::string &state, int &tick) const
	{
		const std::string text = "portal " + std::to_string(portal) + ": ";
		const size_t at = m_Output.rfind(text);
		char szState[16] = {};
		if (at == std::string::npos ||
			sscanf(m_Output.c_str() + at + text.size(), "%15s since tick %d", szState, &tick) != 2)
			return false;
		state = szState;
		return true;
	}
};
} // namespace

TEST_F(DoorDemoTest, TheButtonOpensTheGateWhichWaitsAndClosesWithItsPortal)
{
	Run(DOOR_DEMO_RUN);
	ASSERT_NE(m_Output.find("Ran 300 ticks"), std::string::npos) << m_Output;
	const std::vector<int> opening = OutputTicks("func_door,gate", "gate_opening,Trigger");
	ASSERT_EQ(opening.size(), 1u) << m_Output;
	const int T = opening[0];
	const int open = T + GATE_TRAVEL_TICKS;
	const int closing = open + GATE_WAIT_TICKS;
	const int closed = closing + GATE_TRAVEL_TICKS;
	EXPECT_EQ(OutputTicks("func_door,gate", "gate_open,Trigger"), std::vector<int>{open}) << m_Output;
	EXPECT_EQ(OutputTicks("func_door,gate", "gate_closing,Trigger"), std::vector<int>{closing}) << m_Output;
	EXPECT_EQ(OutputTicks("func_door,gate", "gate_closed,Trigger"), std::vector<int>{closed}) << m_Output;

	EXPECT_EQ(SoundTicks("emit", "(DoorSound.DefaultMove)"), (std::vector<int>{T, closing})) << m_Output;
	EXPECT_EQ(SoundTicks("emit", "(DoorSound.DefaultArrive)"), (std::vector<int>{open, closed})) << m_Output;
	EXPECT_EQ(SoundTicks("stop", "doors/slide_move.wav"), (std::vector<int>{open, closed})) << m_Output;

	std::string state;
	int tick = 0;
	ASSERT_TRUE(PortalLine(1, state, tick)) << m_Output;
	EXPECT_EQ(state, "closed");
	EXPECT_EQ(tick, closed) << "closed again by the gate's arrival";
}

TEST_F(DoorDemoTest, ThePortalIsOpenFromThePress)
{
	Run("+map door_demo +sv_cheats 1 +developer 2 +ent_messages gate +ent_fire btn Press -ticks 100 +areaportals");
	const std::vector<int> opening = OutputTicks("func_door,gate", "gate_opening,Trigger");
	ASSERT_EQ(opening.size(), 1u) << m_Output;
	std::string state;
	int tick = 0;
	ASSERT_TRUE(PortalLine(1, state, tick)) << m_Output;
	EXPECT_EQ(state, "open");
	EXPECT_EQ(tick, opening[0]);
}

// Needs the momentary wheel: "momentary_rot_button".
TEST_F(DoorDemoTest, TheWheelTurnsTheMomentaryDoorToItsMiddle)
{
	// The wheel's outputs show with their ticks once it is watched too.
	std::string run = DOOR_DEMO_RUN;
	run.replace(run.find("+ent_messages gate"), std::string("+ent_messages gate").size(),
				"+ent_messages gate +ent_messages wheel");
	Run(run + " +entities");
	ASSERT_NE(m_Output.find("Ran 300 ticks"), std::string::npos) << m_Output;
	const std::vector<int> inputs = LineTicks("input <NULL>: wheel.SetPosition(0.5)");
	ASSERT_EQ(inputs.size(), 1u) << m_Output;
	ASSERT_FALSE(OutputTicks("momentary_rot_button,wheel", "mdoor,SetPosition").empty()) << m_Output;
	const std::vector<int> reached = OutputTicks("momentary_rot_button,wheel", "wheel_reached,Trigger");
	ASSERT_EQ(reached.size(), 1u) << m_Output;
	EXPECT_EQ(reached[0] - inputs[0], WHEEL_TURN_TICKS) << m_Output;

	// The positions "mdoor" hears rise to 0.5.
	std::vector<float> heard;
	const std::string input = "input wheel: mdoor.SetPosition(";
	for (size_t at = m_Output.find(input); at != std::string::npos; at = m_Output.find(input, at + 1))
		heard.push_back(std::stof(m_Output.substr(at + input.size())));
	ASSERT_FALSE(heard.empty()) << m_Output;
	for (size_t i = 1; i < heard.size(); ++i)
		EXPECT_GE(heard[i], heard[i - 1]);
	EXPECT_FLOAT_EQ(heard.back(), 0.5f);

	// The door's origin z in the listing: 32 at the start of its 64 units, 64 at the middle.
	std::istringstream listing(m_Output);
	std::string line;
	float z = -1.0f;
	while (std::getline(listing, line))
	{
		const size_t name = line.find(" mdoor ");
		const size_t open = line.find('(', name == std::string::npos ? line.size() : name);
		float x = 0.0f, y = 0.0f;
		if (line.find("momentary_door") != std::string::npos && open != std::string::npos &&
			sscanf(line.c_str() + open, "(%f %f %f)", &x, &y, &z) == 3)
			break;
	}
	EXPECT_NEAR(z, 64.0f, 0.01f) << m_Output;
}

// A door that has moved saves the unnamed blocks of its move state; the save
// loads, and the gate goes on to close at the tick it would have.
TEST_F(DoorDemoTest, AGateSavedWhileOpenLoadsAndClosesOnTime)
{
	Run("+map door_demo +sv_cheats 1 +developer 2 +ent_messages gate +ent_fire btn Press -ticks 150 +save moved "
		"+load moved +run_ticks 150");
	EXPECT_EQ(m_Output.find("load: "), std::string::npos) << m_Output;
	const std::vector<int> opening = OutputTicks("func_door,gate", "gate_opening,Trigger");
	ASSERT_EQ(opening.size(), 1u) << m_Output;
	const int closing = opening[0] + GATE_TRAVEL_TICKS + GATE_WAIT_TICKS;
	EXPECT_EQ(OutputTicks("func_door,gate", "gate_closing,Trigger"), std::vector<int>{closing}) << m_Output;
}
