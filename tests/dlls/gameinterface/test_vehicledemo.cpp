// End to end through the host: the vehicle sample level run by its config
// (cfg/vehicle_demo.cfg). The NPC driver takes its car through the three
// path_tracks, each firing "OnPass" in turn, and brakes to a stop just past
// the last. Then the player gets into the other car, is seated while it
// drives with speed and RPM rising as "DT_PropVehicleDriveable" sends them,
// and stands beside the car after leaving it; the engine sound moves through
// start, idle and the first two gears and shuts down when the player leaves.
#include "gamecopytest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// What a "mark" line tells of the player and the vehicle it rides.
struct VehicleDemoMark
{
	int m_nMoveType = -1;
	float m_Origin[3] = {};
	bool m_bSeated = false;
	int m_nSpeed = -1;
	int m_nRPM = -1;
};

int VehicleDemoField(const std::string &line, const std::string &label)
{
	const size_t at = line.find(" " + label + " ");
	return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + label.size() + 2);
}

std::vector<VehicleDemoMark> VehicleDemoMarks(const std::string &output)
{
	std::vector<VehicleDemoMark> marks;
	std::istringstream stream(output);
	std::string line;
	while (std::getline(stream, line))
	{
		if (line.rfind("player_state 1:", 0) != 0)
			continue;
		VehicleDemoMark mark;
		mark.m_nMoveType = VehicleDemoField(line, "movetype");
		const size_t origin = line.find(" origin ");
		if (origin != std::string::npos)
			std::sscanf(line.c_str() + origin, " origin (%f %f %f)", &mark.m_Origin[0], &mark.m_Origin[1],
						&mark.m_Origin[2]);
		mark.m_bSeated = line.find(" vehicle DT_PropVehicleDriveable;") != std::string::npos;
		mark.m_nSpeed = VehicleDemoField(line, "speed");
		mark.m_nRPM = VehicleDemoField(line, "rpm");
		marks.push_back(mark);
	}
	return marks;
}

// The engine sound's states in the order they were switched to.
std::vector<std::string> VehicleDemoSoundStates(const std::vector<std::string> &lines)
{
	std::vector<std::string> states;
	for (const std::string &line : lines)
	{
		const size_t at = line.find("Switched to state");
		if (at == std::string::npos)
			continue;
		const size_t name = line.find("SS_", at);
		if (name != std::string::npos)
			states.push_back(line.substr(name, line.find_first_of(" \t\r()", name) - name));
	}
	return states;
}

// The "ERROR" lines of the output but the client's bone-access report: the
// host's client frame closes bone access in its HUD update before the view
// draws the animated models (here the cars), which it reports once a second.
std::vector<std::string> VehicleDemoErrors(const std::string &output)
{
	std::vector<std::string> errors;
	std::istringstream stream(output);
	std::string line;
	while (std::getline(stream, line))
	{
		if (line.find("ERROR") != std::string::npos && line.find("Bone access not allowed") == std::string::npos)
			errors.push_back(line);
	}
	return errors;
}

// The origin of the named entity in an "entities" listing; false when absent.
bool VehicleDemoOrigin(const std::vector<std::string> &lines, const char *pszClass, const char *pszName,
					   float origin[3])
{
	for (const std::string &line : lines)
	{
		const size_t open = line.find('(');
		if (line.find(std::string(" ") + pszClass + " ") != std::string::npos &&
			line.find(std::string(" ") + pszName + " ") != std::string::npos && open != std::string::npos)
			return std::sscanf(line.c_str() + open, "(%f %f %f)", &origin[0], &origin[1], &origin[2]) == 3;
	}
	return false;
}

// Lines of the sections in the order the config prints them.
std::vector<std::string> VehicleDemoLines(std::map<std::string, std::vector<std::string>> &sections,
										  std::initializer_list<const char *> names)
{
	std::vector<std::string> lines;
	for (const char *pszName : names)
		lines.insert(lines.end(), sections[pszName].begin(), sections[pszName].end());
	return lines;
}

class VehicleDemoTest : public GameCopyTest
{
};
} // namespace

TEST_F(VehicleDemoTest, ThePlayerDrivesTheCarAndGetsOutBesideIt)
{
	auto sections =
		Run("+developer 2 +g_debug_vehiclesound 1 +map vehicle_demo +exec vehicle_demo.cfg");
	ASSERT_TRUE(sections.count("END")) << m_Output;
	EXPECT_TRUE(VehicleDemoErrors(m_Output).empty()) << m_Output;

	const std::vector<VehicleDemoMark> marks = VehicleDemoMarks(m_Output);
	ASSERT_EQ(marks.size(), 6u) << m_Output;
	// Seated from the first mark to the one after braking.
	for (size_t i = 0; i < 5; ++i)
		EXPECT_TRUE(marks[i].m_bSeated) << "mark " << i << "\n" << m_Output;
	// Speed and RPM rise while the throttle is down.
	EXPECT_LT(marks[0].m_nSpeed, marks[1].m_nSpeed) << m_Output;
	EXPECT_LT(marks[1].m_nSpeed, marks[3].m_nSpeed) << m_Output;
	EXPECT_LT(marks[0].m_nRPM, marks[3].m_nRPM) << m_Output;
	EXPECT_EQ(marks[4].m_nSpeed, 0) << "braked to a stop\n" << m_Output;
	// Out again, standing (walking move type) beside where the car stopped.
	const VehicleDemoMark &out = marks[5];
	EXPECT_FALSE(out.m_bSeated) << m_Output;
	EXPECT_EQ(out.m_nMoveType, 2) << m_Output;
	float car[3] = {};
	ASSERT_TRUE(VehicleDemoOrigin(sections["AT_END"], "prop_vehicle_driveable", "car", car)) << m_Output;
	// The exit attachments and the fallback points lie within 170 units of
	// the car, the roof point above it.
	const float dx = out.m_Origin[0] - car[0];
	const float dy = out.m_Origin[1] - car[1];
	EXPECT_LE(dx * dx + dy * dy, 170.0f * 170.0f) << m_Output;
	EXPECT_GE(out.m_Origin[2], car[2] - 1.0f) << m_Output;

	// The player's car is the only one switching engine states once the NPC's
	// car stands.
	const std::vector<std::string> states =
		VehicleDemoSoundStates(VehicleDemoLines(sections, {"NPC_DONE", "AFTER_INPUT", "AT_END", "SETTLED"}));
	const std::vector<std::string> expected = {"SS_START_IDLE", "SS_IDLE", "SS_GEAR_0", "SS_GEAR_1"};
	size_t next = 0;
	for (const std::string &state : states)
	{
		if (next < expected.size() && state == expected[next])
			++next;
	}
	EXPECT_EQ(next, expected.size()) << m_Output;
	ASSERT_FALSE(states.empty()) << m_Output;
	EXPECT_EQ(states.back(), "SS_SHUTDOWN") << m_Output;
}

TEST_F(VehicleDemoTest, TheNPCDrivesThroughTheThreeTracksAndStopsJustPastTheLast)
{
	auto sections =
		Run("+developer 2 +g_debug_vehiclesound 1 +map vehicle_demo +exec vehicle_demo.cfg");
	ASSERT_TRUE(sections.count("END")) << m_Output;
	EXPECT_EQ(m_Output.find("couldn't find"), std::string::npos) << m_Output;
	EXPECT_TRUE(VehicleDemoErrors(m_Output).empty()) << m_Output;

	// "OnPass" of each track once, in route order, all before the player
	// drives: the lines "ent_messages track*" prints, each with its tick.
	const std::vector<std::string> route = VehicleDemoLines(sections, {"BEFORE"});
	std::vector<std::string> passes;
	for (const std::string &line : route)
	{
		const size_t at = line.find(" output: (path_track,");
		if (at != std::string::npos && std::isdigit(static_cast<unsigned char>(line[0])) &&
			line.find("(driver,FireUser1)") != std::string::npos)
			passes.push_back(line.substr(at + 21, line.find(')', at) - at - 21));
	}
	const std::vector<std::string> expected = {"track1", "track2", "track3"};
	EXPECT_EQ(passes, expected) << m_Output;

	// At rest past the third track (y = 600) by less than the car's braking
	// distance from the driver's speed, half of the car's 40 mph: 352 inches
	// a second, and the brakes stop it within a second.
	constexpr float TRACK3_Y = 600.0f;
	constexpr float BRAKING_DISTANCE = 352.0f;
	float atEnd[3] = {};
	float settled[3] = {};
	ASSERT_TRUE(VehicleDemoOrigin(sections["AT_END"], "prop_vehicle_driveable", "npccar", atEnd)) << m_Output;
	ASSERT_TRUE(VehicleDemoOrigin(sections["SETTLED"], "prop_vehicle_driveable", "npccar", settled)) << m_Output;
	EXPECT_GT(settled[1], TRACK3_Y) << m_Output;
	EXPECT_LT(settled[1], TRACK3_Y + BRAKING_DISTANCE) << m_Output;
	EXPECT_NEAR(settled[0], 400.0f, 64.0f) << "it kept to its lane";
	for (int axis = 0; axis < 3; ++axis)
		EXPECT_NEAR(settled[axis], atEnd[axis], 0.5f) << "at rest, axis " << axis;
}

// A save made while the NPC drives its route and loaded at once: the driver
// keeps its goal track and chooses its schedule again, so it drives on
// through the rest of the route and stops past the last track as before.
TEST_F(VehicleDemoTest, TheNPCDrivesOnToTheEndOfItsRouteAfterALoad)
{
	auto sections = Run("+developer 2 +map vehicle_demo +sv_cheats 1 +ent_fire driver GotoPathCorner track1 +run_ticks 150 "
						"+save onroute +load onroute +ent_messages track* +echo ==LOADED +run_ticks 800 "
						"+echo ==END +entities");
	ASSERT_TRUE(sections.count("END")) << m_Output;
	ASSERT_NE(m_Output.find("Loaded save/onroute.sav"), std::string::npos) << m_Output;
	std::vector<std::string> passes;
	for (const std::string &line : sections["LOADED"])
	{
		const size_t at = line.find(" output: (path_track,");
		if (at != std::string::npos && line.find("(driver,FireUser1)") != std::string::npos)
			passes.push_back(line.substr(at + 21, line.find(')', at) - at - 21));
	}
	const std::vector<std::string> expected = {"track2", "track3"};
	EXPECT_EQ(passes, expected) << m_Output;
	constexpr float TRACK3_Y = 600.0f;
	constexpr float BRAKING_DISTANCE = 352.0f;
	float settled[3] = {};
	ASSERT_TRUE(VehicleDemoOrigin(sections["END"], "prop_vehicle_driveable", "npccar", settled)) << m_Output;
	EXPECT_GT(settled[1], TRACK3_Y) << m_Output;
	EXPECT_LT(settled[1], TRACK3_Y + BRAKING_DISTANCE) << m_Output;
}
