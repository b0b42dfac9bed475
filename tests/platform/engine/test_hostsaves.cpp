// The host with hostile levels, damaged saves and bad options, on a copy of the
// sample game: a level that kills its own world runs on with traces that hit
// world geometry; saves whose clock runs past any level or that restore no
// world are refused with one line while the running level stays; a save whose
// class table renames rows loads and runs; entities whose saved class name
// makes them a second world are dropped with a warning each; a level change to the running level
// says why it is refused, also when a level is named with its file extension,
// under which name it then runs and saves; a save whose write fails half-way, or of a level whose
// name the file cannot hold, leaves the save it would have replaced; negative option values are refused with one line each;
// a script the game runs while a level starts cannot replace that level.
#include "hostprocessfixture.h"

#include "engine/host/saveentitytable.h"
#include "engine/host/savegamefile.h"
#include "support/hostongame.h"
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class HostSavesTest : public ::testing::Test
{
protected:
	void SetUp() override { fs::copy(VANTIRA_GAME_DIR, Game(), fs::copy_options::recursive); }

	fs::path Game() const { return m_Dir.Path() / "game"; }

	// The host on the game copy with the words of one text after -game.
	testsupport::ProcessResult Host(const std::string &words) const
	{
		return testsupport::RunHostOnGame(Game(), words);
	}

	// Writes save/TO.sav: save/FROM.sav changed by the edit.
	void EditSave(const std::string &from, const std::string &to, const std::function<void(CSaveGameFile &)> &edit)
	{
		std::ifstream in(Game() / "save" / (from + ".sav"), std::ios::binary);
		const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		CSaveGameFile file;
		std::string reason;
		ASSERT_TRUE(ParseSaveGameFile(bytes.data(), bytes.size(), file, reason)) << reason;
		edit(file);
		const std::vector<uint8_t> out = SerializeSaveGameFile(file);
		std::ofstream(Game() / "save" / (to + ".sav"), std::ios::binary)
			.write(reinterpret_cast<const char *>(out.data()), static_cast<std::streamsize>(out.size()));
	}

	static CSaveGameFile ReadSave(const fs::path &path)
	{
		std::ifstream in(path, std::ios::binary);
		const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		CSaveGameFile file;
		std::string reason;
		EXPECT_TRUE(ParseSaveGameFile(bytes.data(), bytes.size(), file, reason)) << reason;
		return file;
	}

	// The entity table's rows of the class, none when the table does not read;
	// a failure when the save holds no row of the class.
	static void FindRowsOfClass(const CSaveGameFile &file, const std::string &className,
								std::vector<SaveEntityRow_t> &rows)
	{
		std::string reason;
		ASSERT_TRUE(ReadSaveEntityTable(file, rows, reason)) << reason;
		std::erase_if(rows, [&className](const SaveEntityRow_t &row) { return row.m_ClassName != className; });
		EXPECT_FALSE(rows.empty()) << "no row of class " << className;
	}

	// Every row of the class renamed in place to a shorter class.
	static void RenameRows(CSaveGameFile &file, const std::string &from, const char *pszTo)
	{
		std::vector<SaveEntityRow_t> rows;
		FindRowsOfClass(file, from, rows);
		for (const SaveEntityRow_t &row : rows)
		{
			ASSERT_GT(row.m_nClassNameBytes, strlen(pszTo));
			memset(&file.m_Data[row.m_nClassNameAt], 0, row.m_nClassNameBytes);
			memcpy(&file.m_Data[row.m_nClassNameAt], pszTo, strlen(pszTo));
		}
	}

	// Each entity of the class, by its table row, has the class name its own
	// record holds replaced by another of the same length; the rows stay.
	static void RenameSavedClass(CSaveGameFile &file, const std::string &from, const std::string &to)
	{
		ASSERT_EQ(from.size(), to.size());
		std::vector<SaveEntityRow_t> rows;
		FindRowsOfClass(file, from, rows);
		for (const SaveEntityRow_t &row : rows)
		{
			ASSERT_LE(static_cast<size_t>(row.m_nLocation) + row.m_nSize, file.m_Data.size());
			const auto record = file.m_Data.begin() + row.m_nLocation;
			const auto at = std::search(record, record + row.m_nSize, from.begin(), from.end());
			ASSERT_NE(at, record + row.m_nSize) << "a record without its class name";
			std::copy(to.begin(), to.end(), at);
		}
	}

	testsupport::CTempDir m_Dir;
};
} // namespace

TEST_F(HostSavesTest, ALevelThatKillsItsWorldRunsOnWithTracesThatHitTheWorld)
{
	// The player stands on the floor: its movement traces hit world geometry every tick.
	std::ofstream(Game() / "maps" / "world_kill.map")
		<< "{\n\"classname\" \"worldspawn\"\n\"targetname\" \"w\"\n"
		   "\t{\n\t\tbox ( -256 -256 -16 ) ( 256 256 0 )\n\t\tsurface \"stone/floor\"\n\t}\n}\n"
		   "{\n\"classname\" \"info_player_start\"\n\"origin\" \"0 0 1\"\n}\n"
		   "{\n\"classname\" \"logic_auto\"\n\"OnMapSpawn\" \"w,Kill,,0\"\n}\n";
	struct Case
	{
		const char *m_pszWhat;
		const char *m_pszWords;
	};
	const Case cases[] = {
		{"a logic_auto kills the world by its name", "+map world_kill -ticks 60"},
		{"ent_fire kills the world", "+map io_demo +sv_cheats 1 +ent_fire worldspawn Kill -ticks 60"},
		{"ent_remove removes the world", "+map io_demo +sv_cheats 1 +ent_remove worldspawn -ticks 60"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		const testsupport::ProcessResult result = Host(c.m_pszWords);
		EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
		EXPECT_NE(result.m_Output.find("Ran 60 ticks"), std::string::npos) << result.m_Output;
		EXPECT_NE(result.m_Output.find("Run summary:"), std::string::npos);
	}
}

TEST_F(HostSavesTest, SavesThatCannotRestoreTheirLevelAreRefusedAndTheRunningLevelStays)
{
	ASSERT_EQ(Host("+map io_demo +save base").m_nExitCode, 0);
	struct Case
	{
		const char *m_pszName;
		std::function<void(CSaveGameFile &)> m_Edit;
		const char *m_pszReason;
	};
	const Case cases[] = {
		{"tick_max",
		 [](CSaveGameFile &file) {
			 file.m_nTickCount = INT_MAX - 5;
			 file.m_flCurTime = static_cast<float>((INT_MAX - 5) * 0.015);
		 },
		 "the level clock is out of range"},
		{"tick_past_time", [](CSaveGameFile &file) { file.m_nTickCount = INT_MAX - 5; },
		 "the level clock lies past any level's length"},
		{"time_past_tick", [](CSaveGameFile &file) { file.m_flCurTime = 9.0e6f; },
		 "the level's tick and time disagree"},
		{"no_tokens", [](CSaveGameFile &file) { file.m_Tokens.clear(); }, "its block table names no entity block"},
		{"no_world", [](CSaveGameFile &file) { RenameRows(file, "worldspawn", "info_null"); },
		 "it holds no world to restore"},
	};
	std::string words = "+map io_demo";
	for (const Case &c : cases)
	{
		EditSave("base", c.m_pszName, c.m_Edit);
		words += std::string(" +load ") + c.m_pszName;
	}
	const testsupport::ProcessResult result = Host(words + " +echo ==STILL +entities");
	for (const Case &c : cases)
	{
		const std::string line = std::string("load: save/") + c.m_pszName + ".sav: " + c.m_pszReason + "\n";
		EXPECT_EQ(testsupport::CountOf(result.m_Output, line), 1) << line << result.m_Output;
	}
	EXPECT_EQ(result.m_Output.find("Loaded save/"), std::string::npos) << result.m_Output;
	EXPECT_NE(OutputSection(result.m_Output, "STILL").find("relay_a"), std::string::npos)
		<< "the running level stays\n"
		<< result.m_Output;
}

TEST_F(HostSavesTest, TheSavesEntityTableNamesTheWorldOnItsEdict)
{
	ASSERT_EQ(Host("+map io_demo +save base").m_nExitCode, 0);
	const CSaveGameFile file = ReadSave(Game() / "save" / "base.sav");
	std::vector<SaveEntityRow_t> rows;
	std::string reason;
	ASSERT_TRUE(ReadSaveEntityTable(file, rows, reason)) << reason;
	ASSERT_FALSE(rows.empty());
	EXPECT_EQ(rows[0].m_ClassName, "worldspawn");
	EXPECT_EQ(rows[0].m_nEdictIndex, 0);
	EXPECT_GT(rows[0].m_nSize, 0);
	bool bRelay = false;
	for (const SaveEntityRow_t &row : rows)
		bRelay |= row.m_ClassName == "info_landmark" && row.m_nEdictIndex == -1;
	EXPECT_TRUE(bRelay) << "the level's landmarks take any edict";
	EXPECT_TRUE(SaveRestoresWorld(file, reason)) << reason;
}

TEST_F(HostSavesTest, ASaveWhoseClassTableRenamesRowsLoadsAndRuns)
{
	ASSERT_EQ(Host("+map train_demo +run_ticks 20 +save base").m_nExitCode, 0);
	EditSave("base", "swapped", [](CSaveGameFile &file) { RenameRows(file, "path_track", "info_null"); });
	const testsupport::ProcessResult result = Host("+load swapped -ticks 100");
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_NE(result.m_Output.find("Loaded save/swapped.sav (level train_demo"), std::string::npos) << result.m_Output;
	EXPECT_NE(result.m_Output.find("Ran 100 ticks"), std::string::npos) << result.m_Output;
	// The trains' handles to their path nodes now name entities of another class.
	EXPECT_NE(result.m_Output.find("names an entity of a class it cannot hold; cleared"), std::string::npos)
		<< result.m_Output;
}

// The table still names each path track as one; only its saved class name,
// which the restore writes back into it, now says it is the world.
TEST_F(HostSavesTest, ASaveWhoseEntitiesTurnIntoASecondWorldDropsThemWithAWarningEach)
{
	ASSERT_EQ(Host("+map train_demo +run_ticks 20 +save base").m_nExitCode, 0);
	EditSave("base", "second_world", [](CSaveGameFile &file) { RenameSavedClass(file, "path_track", "worldspawn"); });
	const testsupport::ProcessResult result = Host("+load second_world -ticks 100 +entities");
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_NE(result.m_Output.find("Loaded save/second_world.sav (level train_demo"), std::string::npos)
		<< result.m_Output;
	EXPECT_NE(result.m_Output.find("Ran 100 ticks"), std::string::npos) << result.m_Output;
	EXPECT_EQ(testsupport::CountOf(result.m_Output, "would make a second world; the entity is removed\n"), 7)
		<< "one line for each of the level's path tracks\n"
		<< result.m_Output;
	EXPECT_EQ(testsupport::CountOf(result.m_Output, "Restore of a path_track \"corner_1\" would make a second world"),
			  1)
		<< result.m_Output;
	EXPECT_EQ(testsupport::CountOf(result.m_Output, " worldspawn "), 1) << "the level's own world alone\n"
																		 << result.m_Output;
	EXPECT_NE(result.m_Output.find(" train "), std::string::npos) << result.m_Output;
}

TEST_F(HostSavesTest, ALevelChangeToTheRunningLevelSaysSoAndTheLevelGoesOn)
{
	const testsupport::ProcessResult result =
		Host("+map transit_a +changelevel transit_a gate +echo ==STILL +entities");
	EXPECT_EQ(testsupport::CountOf(result.m_Output, "changelevel: transit_a is the running level"), 1)
		<< result.m_Output;
	EXPECT_EQ(result.m_Output.find("has no info_landmark"), std::string::npos) << result.m_Output;
	EXPECT_NE(OutputSection(result.m_Output, "STILL").find("gate"), std::string::npos) << result.m_Output;
}

TEST_F(HostSavesTest, ALevelNamedWithItsFileExtensionRunsAndSavesUnderItsOwnName)
{
	struct Case
	{
		const char *m_pszWords;
		const char *m_pszSaved;
		const char *m_pszMessage;
	};
	const Case cases[] = {
		{"+map transit_a.map +save first", "transit_a", "Level transit_a started\n"},
		{"+map transit_a +changelevel transit_b.map gate +save second", "transit_b",
		 "Level transit_b started from transit_a through landmark gate\n"},
		{"+map transit_a.map +changelevel transit_a gate +echo ==STILL", "", "changelevel: transit_a is the running level"},
	};
	for (const Case &c : cases)
	{
		const testsupport::ProcessResult result = Host(c.m_pszWords);
		EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
		EXPECT_EQ(testsupport::CountOf(result.m_Output, c.m_pszMessage), 1) << result.m_Output;
		const std::string words = c.m_pszWords;
		if (!c.m_pszSaved[0])
			continue;
		const std::string name = words.substr(words.rfind(' ') + 1);
		EXPECT_EQ(ReadSave(Game() / "save" / (name + ".sav")).m_LevelName, c.m_pszSaved) << result.m_Output;
	}
}

// The game runs game.cfg as a game starts and skill.cfg as the level's rules
// are made, both while the host starts the level: a command there that would
// replace that level is refused with one line, and the level starts once.
TEST_F(HostSavesTest, AScriptRunWhileALevelStartsCannotReplaceIt)
{
	ASSERT_EQ(Host("+map io_demo +save base").m_nExitCode, 0);
	struct Case
	{
		const char *m_pszScript;
		const char *m_pszLine;
		const char *m_pszRefusal;
	};
	const Case cases[] = {
		{"game.cfg", "map transit_b", "map: refused while a level is starting"},
		{"skill.cfg", "map transit_b", "map: refused while a level is starting"},
		{"game.cfg", "load base", "load: refused while a level is starting"},
		{"skill.cfg", "load base", "load: refused while a level is starting"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.m_pszScript) + ": " + c.m_pszLine);
		const fs::path script = Game() / "cfg" / c.m_pszScript;
		const std::string original = [&script] {
			std::ifstream in(script);
			return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		}();
		std::ofstream(script) << original << "\n" << c.m_pszLine << "\n";
		const testsupport::ProcessResult result = Host("+map transit_a -ticks 3 +echo ==AFTER");
		std::ofstream(script) << original;
		EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
		EXPECT_GE(testsupport::CountOf(result.m_Output, c.m_pszRefusal), 1) << result.m_Output;
		EXPECT_EQ(testsupport::CountOf(result.m_Output, "Level transit_a started\n"), 1) << result.m_Output;
		EXPECT_EQ(result.m_Output.find("Level transit_b started"), std::string::npos) << result.m_Output;
		EXPECT_EQ(result.m_Output.find("Loaded save/base.sav"), std::string::npos) << result.m_Output;
		EXPECT_EQ(result.m_Output.find("is no free client slot"), std::string::npos) << result.m_Output;
		EXPECT_NE(result.m_Output.find("Ran 3 ticks"), std::string::npos) << result.m_Output;
		EXPECT_NE(result.m_Output.find("==AFTER"), std::string::npos) << result.m_Output;
	}
}

TEST_F(HostSavesTest, ASaveThatCannotBeWrittenWholeLeavesTheSaveItWouldHaveReplaced)
{
	ASSERT_EQ(Host("+map io_demo +save slot").m_nExitCode, 0);
	const fs::path save = Game() / "save" / "slot.sav";
	auto bytesOf = [](const fs::path &path) {
		std::ifstream in(path, std::ios::binary);
		return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	};
	const std::string before = bytesOf(save);
	ASSERT_GT(before.size(), 4096u);
	// The host again with files cut at two kilobytes, far below any save, and
	// the limit's signal ignored: the save's write fails half-way.
	const testsupport::ProcessResult result =
		testsupport::RunProcess({"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\"",
								 testsupport::BinDir() + "/vantira", "-game", Game().string(), "+map", "io_demo",
								 "-ticks", "7", "+save", "slot"});
	EXPECT_EQ(testsupport::CountOf(result.m_Output, "save: cannot write save/slot.sav\n"), 1) << result.m_Output;
	EXPECT_EQ(result.m_Output.find("Saved save/slot.sav"), std::string::npos) << result.m_Output;
	EXPECT_TRUE(bytesOf(save) == before) << "the earlier save stays whole";
	EXPECT_FALSE(fs::exists(Game() / "save" / "slot.sav.part"));
}

TEST_F(HostSavesTest, ALevelWhoseNameASaveCannotHoldIsNotSaved)
{
	// 31 characters fit the file's level name; 32 would load another level.
	const std::string fits(31, 'f');
	const std::string tooLong(32, 'l');
	for (const std::string &level : {fits, tooLong})
		fs::copy_file(Game() / "maps" / "io_demo.map", Game() / "maps" / (level + ".map"));
	ASSERT_EQ(Host("+map " + tooLong + " +save slot").m_nExitCode, 0);
	EXPECT_FALSE(fs::exists(Game() / "save" / "slot.sav"));
	ASSERT_EQ(Host("+map " + fits + " +save slot").m_nExitCode, 0);
	ASSERT_EQ(ReadSave(Game() / "save" / "slot.sav").m_LevelName, fits);

	const testsupport::ProcessResult result = Host("+map " + tooLong + " +save slot +load slot");
	const std::string line = "save: the level name \"" + tooLong +
							 "\" is longer than a save holds (31 characters); save/slot.sav was not written\n";
	EXPECT_EQ(testsupport::CountOf(result.m_Output, line), 1) << result.m_Output;
	EXPECT_EQ(ReadSave(Game() / "save" / "slot.sav").m_LevelName, fits) << "the earlier save stays";
	EXPECT_NE(result.m_Output.find("Loaded save/slot.sav (level " + fits), std::string::npos) << result.m_Output;
}

TEST_F(HostSavesTest, NegativeOptionValuesAreRefusedWithOneLineEach)
{
	const testsupport::ProcessResult result =
		Host("-netloss -5 -netdelay -3 -maxplayers -2 -clientframetime -0.5 +map io_demo -ticks 5");
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	for (const char *pszOption : {"-netloss", "-netdelay", "-maxplayers", "-clientframetime"})
	{
		EXPECT_EQ(testsupport::CountOf(result.m_Output, std::string("vantira: ") + pszOption), 1)
			<< pszOption << "\n"
			<< result.m_Output;
	}
	EXPECT_NE(result.m_Output.find("Ran 5 ticks"), std::string::npos) << result.m_Output;

	const testsupport::ProcessResult outOfRange = Host("-clientframetime 7 +map io_demo -ticks 5");
	EXPECT_EQ(testsupport::CountOf(outOfRange.m_Output, "vantira: -clientframetime"), 1) << outOfRange.m_Output;
}
