// The level check that reads a level's meaning, run through the host: each
// beginner's mistake gives its "maps/NAME.map:LINE:" message and exit code 1
// from map_check, a correct level (special receivers included) exits 0, "map"
// prints the same faults and runs the level (the game naming the place of the
// class it cannot make), and no sample level is reported.
#include "hostprocessfixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// A correct level, one line per entry; a case replaces single lines (by number).
const std::map<int, std::string> CORRECT_LEVEL = {
	{1, "{"},
	{2, "\"classname\" \"worldspawn\""},
	{3, "{"},
	{4, "box ( -512 -512 -16 ) ( 512 512 0 )"},
	{5, "}"},
	{6, "}"},
	{7, "{"},
	{8, "\"classname\" \"info_player_start\""},
	{9, "\"origin\" \"0 0 16\""},
	{10, "}"},
	{11, "{"},
	{12, "\"classname\" \"func_button\""},
	{13, "\"targetname\" \"button1\""},
	{14, "\"OnPressed\" \"door1,Open,,0,-1\""},
	{15, "\"target\" \"relay1\""},
	{16, "{"},
	{17, "box ( 100 -8 0 ) ( 116 8 16 )"},
	{18, "}"},
	{19, "}"},
	{20, "{"},
	{21, "\"classname\" \"func_door\""},
	{22, "\"targetname\" \"door1\""},
	{23, "\"speed\" \"100\""},
	{24, "{"},
	{25, "box ( 200 -64 0 ) ( 208 64 128 )"},
	{26, "}"},
	{27, "}"},
	{28, "{"},
	{29, "\"classname\" \"logic_relay\""},
	{30, "\"targetname\" \"relay1\""},
	{31, "\"OnTrigger\" \"!activator,Kill,,0,-1\""},
	{32, "\"OnTrigger\" \"!self,Disable,,0,-1\""},
	{33, "\"OnTrigger\" \"func_door,Close,,1,-1\""},
	{34, "\"OnTrigger\" \"door*,Lock,,2,-1\""},
	{35, "\"OnTrigger\" \"door1,,,3,-1\""},
	{36, "}"},
};

// The fault lines of a host's output; the listing's own lines ("maps/demo.map:
// 12 world brushes") have no line number.
std::vector<std::string> FaultLines(const std::string &output)
{
	const std::regex faultLine("maps/[^ ]*\\.map:[0-9]+: .*");
	std::vector<std::string> faults;
	for (auto it = std::sregex_iterator(output.begin(), output.end(), faultLine); it != std::sregex_iterator(); ++it)
		faults.push_back(it->str());
	return faults;
}

class LevelCheckTest : public HostProcessTest
{
protected:
	void WriteLevel(const std::string &name, const std::map<int, std::string> &changes) const
	{
		fs::create_directories(m_Dir.Path() / "game" / "maps");
		std::ofstream file(m_Dir.Path() / "game" / "maps" / (name + ".map"));
		for (const auto &[line, text] : CORRECT_LEVEL)
		{
			auto changed = changes.find(line);
			file << (changed == changes.end() ? text : changed->second) << "\n";
		}
	}
};

TEST_F(LevelCheckTest, EachMistakeGivesItsFileLineMessageAndExitOne)
{
	struct Case
	{
		int m_nLine;
		const char *m_pszText;
		const char *m_pszMessage;
	};
	const Case cases[] = {
		{21, "\"classname\" \"func_dor\"",
		 "maps/mistake.map:20: unknown entity class \"func_dor\"; the entity is left out (did you mean "
		 "\"func_door\"?)"},
		{14, "\"OnPressed\" \"door2,Open,,0,-1\"",
		 "maps/mistake.map:14: output \"OnPressed\" sends to \"door2\", but no entity of the level is named so"},
		{14, "\"OnPressed\" \"door1,Opne,,0,-1\"",
		 "maps/mistake.map:14: output \"OnPressed\" sends \"Opne\" to \"door1\", but func_door has no input \"Opne\" "
		 "(did you mean \"Open\"?)"},
		{15, "\"target\" \"relay2\"", "maps/mistake.map:15: \"target\" \"relay2\": no entity of the level is named so"},
		{23, "\"speed\" \"fast\"",
		 "maps/mistake.map:23: \"speed\" \"fast\" is not a number; func_door reads it as float"},
		{9, "\"origin\" \"0 16\"",
		 "maps/mistake.map:9: \"origin\" \"0 16\" is not three numbers; info_player_start reads it as vector"},
		{10, "// the closing brace is missing", "maps/mistake.map:7: the entity opened here has no closing '}'"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszText);
		WriteLevel("mistake", {{c.m_nLine, c.m_pszText}});
		const testsupport::ProcessResult result = Host({"-game", "game", "+map_check", "mistake"});
		EXPECT_NE(result.m_nExitCode, 0) << result.m_Output;
		EXPECT_EQ(FaultLines(result.m_Output), std::vector<std::string>{c.m_pszMessage}) << result.m_Output;
	}
}

TEST_F(LevelCheckTest, ACorrectLevelWithSpecialReceiversExitsZero)
{
	WriteLevel("correct", {});
	const testsupport::ProcessResult result = Host({"-game", "game", "+map_check", "correct"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_TRUE(FaultLines(result.m_Output).empty()) << result.m_Output;
}

// A static prop is the level's own, not a class of the game's.
TEST_F(LevelCheckTest, AStaticPropIsNoFault)
{
	WriteLevel("props", {{36, "}\n{ \"classname\" \"prop_static\" \"model\" \"models/props/crate_metal.mdl\" }"}});
	const testsupport::ProcessResult result = Host({"-game", "game", "+map_check", "props"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_TRUE(FaultLines(result.m_Output).empty()) << result.m_Output;
}

TEST_F(LevelCheckTest, MapPrintsTheFaultsAndRunsTheLevel)
{
	WriteLevel("mistake", {{15, "\"speed\" \"fast\""}, {21, "\"classname\" \"func_dor\""}});
	const testsupport::ProcessResult result = Host({"-game", "game", "+developer", "0", "+map", "mistake"});
	const std::string &out = result.m_Output;
	const std::vector<std::string> faults = {
		"maps/mistake.map:15: \"speed\" \"fast\" is not a number; func_button reads it as float",
		"maps/mistake.map:20: unknown entity class \"func_dor\"; the entity is left out (did you mean \"func_door\"?)",
	};
	EXPECT_EQ(FaultLines(out), faults) << out;
	EXPECT_NE(out.find("Level maps/mistake.map is running"), std::string::npos) << out;
	// The game's own line about the class names the place too.
	EXPECT_NE(out.find("Can't init func_dor (maps/mistake.map:20)\n"), std::string::npos) << out;
}

// spine_demo names a class the game does not know on purpose, to show that the
// entity is left out: the one fault a sample level may have.
TEST_F(LevelCheckTest, NoSampleLevelIsReportedButSpineDemosUnknownClass)
{
	std::vector<std::string> args = {"-game", VANTIRA_GAME_DIR};
	for (const fs::directory_entry &entry : fs::directory_iterator(fs::path(VANTIRA_GAME_DIR) / "maps"))
	{
		if (entry.path().extension() == ".map")
			args.insert(args.end(), {"+map_check", entry.path().stem().string()});
	}
	ASSERT_GT(args.size(), 2u);
	const testsupport::ProcessResult result = Host(args);
	const std::vector<std::string> faults = FaultLines(result.m_Output);
	ASSERT_EQ(faults.size(), 1u) << result.m_Output;
	EXPECT_NE(faults[0].find("maps/spine_demo.map:"), std::string::npos) << faults[0];
	EXPECT_NE(faults[0].find("unknown entity class \"item_unknown_gadget\"; the entity is left out"),
			  std::string::npos)
		<< faults[0];
}
} // namespace
