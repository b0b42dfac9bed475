// End to end through the host: the ragdoll sample level with its script,
//   vantira -game game +developer 2 +map ragdoll_demo +exec ragdoll_demo.cfg
// The driven hinge breaks at its torque limit ("OnBreak") and is removed; the
// magnet takes the steel crate once ("OnAttach"); the thruster lifts its crate
// for two seconds and lets it fall back; the two ragdolls lie at rest as their
// pose strings laid them out; and a save and load brings back the ragdolls'
// networked values and their elements, parents and joints unchanged.
#include "gamecopytest.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
struct Point
{
	double x = 0.0, y = 0.0, z = 0.0;
};

// The origin of the named entity in an "entities" listing; false without it.
bool ListedOrigin(const std::vector<std::string> &lines, const std::string &name, Point &origin)
{
	for (const std::string &line : lines)
	{
		const size_t at = line.find(" " + name + " ");
		const size_t open = line.find('(', at == std::string::npos ? line.size() : at);
		if (open != std::string::npos &&
			sscanf(line.c_str() + open, "(%lf %lf %lf)", &origin.x, &origin.y, &origin.z) == 3)
			return true;
	}
	return false;
}

bool Listed(const std::vector<std::string> &lines, const std::string &className)
{
	return std::any_of(lines.begin(), lines.end(),
					   [&](const std::string &line) { return line.find(" " + className + " ") != std::string::npos; });
}

// The values "dump_entity" printed for the edict, by name.
std::map<std::string, std::string> DumpedValues(const std::vector<std::string> &lines, int edict)
{
	std::map<std::string, std::string> values;
	const std::string header = "Entity " + std::to_string(edict) + " ";
	bool bInDump = false;
	for (const std::string &line : lines)
	{
		if (line.rfind("Entity ", 0) == 0)
		{
			bInDump = line.rfind(header, 0) == 0;
			continue;
		}
		const size_t equals = line.find(" = ");
		if (!bInDump || line.rfind("  ", 0) != 0 || equals == std::string::npos)
		{
			bInDump = false;
			continue;
		}
		values[line.substr(2, equals - 2)] = line.substr(equals + 3);
	}
	return values;
}

Point VectorValue(const std::map<std::string, std::string> &values, const std::string &name)
{
	Point point;
	const auto it = values.find(name);
	if (it != values.end())
		sscanf(it->second.c_str(), "(%lf %lf %lf)", &point.x, &point.y, &point.z);
	return point;
}

// The "ragdoll_report" lines: each ragdoll's heading and its elements.
std::vector<std::string> ReportLines(const std::vector<std::string> &lines)
{
	std::vector<std::string> report;
	for (const std::string &line : lines)
	{
		if (line.rfind("Ragdoll ", 0) == 0 || line.rfind("  element ", 0) == 0 || line.find(" ragdolls") != std::string::npos)
			report.push_back(line);
	}
	return report;
}

size_t Occurrences(const std::string &text, const std::string &part)
{
	size_t count = 0;
	for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
		++count;
	return count;
}

// The ragdolls of the level: their edicts, names, and where their chest (element
// 1), head (2) and leg (3) lie from the pelvis (element 0) as posed: the
// model's up axis turned to -x on the back, to +x on the side.
struct PosedRagdoll
{
	int m_nEdict;
	const char *m_pszName;
	double m_flUpX;
};
constexpr PosedRagdoll POSED_RAGDOLLS[] = {{16, "rag_back", -1.0}, {17, "rag_side", 1.0}};
// The sample's bone offsets along its up axis: chest 4 above the pelvis, head
// 14 above the chest, the leg's joint 4 below the pelvis.
constexpr double POSED_OFFSETS[] = {4.0, 18.0, -4.0};
constexpr double POSE_TOLERANCE = 2.0;
} // namespace

class RagdollDemoTest : public GameCopyTest
{
protected:
	std::map<std::string, Lines> RunDemo()
	{
		auto sections = Run("+developer 2 +map ragdoll_demo +exec ragdoll_demo.cfg");
		EXPECT_NE(m_Output.find("==END"), std::string::npos) << m_Output;
		EXPECT_EQ(m_Output.find("ERROR"), std::string::npos) << m_Output;
		EXPECT_EQ(m_Output.find("unknown entity type"), std::string::npos) << m_Output;
		return sections;
	}
};

TEST_F(RagdollDemoTest, TheHingeBreaksTheMagnetHoldsAndTheThrusterStopsAtTwoSeconds)
{
	auto sections = RunDemo();

	// The hinge was there to be driven, broke at its limit and went.
	const std::string start = m_Output.substr(0, m_Output.find("==LIFTING"));
	EXPECT_NE(start.find(": hinge.SetAngularVelocity(400)"), std::string::npos) << start;
	EXPECT_NE(start.find("output: (phys_hinge,hinge) -> (door,Wake)"), std::string::npos) << start;
	EXPECT_FALSE(Listed(sections["LIFTING"], "phys_hinge")) << m_Output;
	EXPECT_FALSE(Listed(sections["AT_REST"], "phys_hinge")) << m_Output;

	// The magnet took the steel crate once.
	EXPECT_EQ(Occurrences(m_Output, "output: (phys_magnet,magnet) -> (steel_crate,Wake)"), 1u) << m_Output;

	// The thruster lifts its crate until two seconds, then it falls back: rising
	// 100 units/s^2 above its weight, it is well up at 1.8 s and back on the
	// floor (upright or on a side) by nine seconds.
	Point lifting, rested;
	ASSERT_TRUE(ListedOrigin(sections["LIFTING"], "lifted", lifting)) << m_Output;
	ASSERT_TRUE(ListedOrigin(sections["AT_REST"], "lifted", rested)) << m_Output;
	EXPECT_GT(lifting.z, 64.0) << m_Output;
	EXPECT_LT(rested.z, 20.0) << m_Output;
}

TEST_F(RagdollDemoTest, TheRagdollsRestAndTheirNetworkedValuesComeBackFromASave)
{
	auto sections = RunDemo();
	const std::vector<std::string> report = ReportLines(sections["AT_REST"]);
	EXPECT_NE(std::find(report.begin(), report.end(), "2 ragdolls"), report.end()) << m_Output;
	for (const std::string &line : report)
		EXPECT_EQ(line.find("awake"), std::string::npos) << line;
	for (const PosedRagdoll &ragdoll : POSED_RAGDOLLS)
	{
		SCOPED_TRACE(ragdoll.m_pszName);
		const auto before = DumpedValues(sections["AT_REST"], ragdoll.m_nEdict);
		const auto after = DumpedValues(sections["LOADED"], ragdoll.m_nEdict);
		ASSERT_FALSE(before.empty()) << m_Output;
		const Point lastElement = VectorValue(before, "m_ragPos[3]");
		EXPECT_FALSE(lastElement.x == 0.0 && lastElement.y == 0.0 && lastElement.z == 0.0) << "four elements";
		EXPECT_EQ(VectorValue(before, "m_ragPos[4]").x, 0.0) << "four elements";
		EXPECT_EQ(after, before);
	}
}

TEST_F(RagdollDemoTest, TheRagdollsLieAsPosedAndComeBackWholeFromASave)
{
	auto sections = RunDemo();
	for (const PosedRagdoll &ragdoll : POSED_RAGDOLLS)
	{
		SCOPED_TRACE(ragdoll.m_pszName);
		const auto values = DumpedValues(sections["AT_REST"], ragdoll.m_nEdict);
		const Point pelvis = VectorValue(values, "m_ragPos[0]");
		for (int element = 1; element <= 3; ++element)
		{
			const Point part = VectorValue(values, "m_ragPos[" + std::to_string(element) + "]");
			EXPECT_NEAR(part.x - pelvis.x, ragdoll.m_flUpX * POSED_OFFSETS[element - 1], POSE_TOLERANCE) << element;
			EXPECT_NEAR(part.y - pelvis.y, 0.0, POSE_TOLERANCE) << element;
			EXPECT_NEAR(part.z - pelvis.z, 0.0, POSE_TOLERANCE) << element;
		}
	}
	// Every element, its parent, joint, mass and sleep as before the save.
	const std::vector<std::string> report = ReportLines(sections["AT_REST"]);
	ASSERT_FALSE(report.empty()) << m_Output;
	EXPECT_EQ(ReportLines(sections["LOADED"]), report);
}
