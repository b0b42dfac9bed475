// End to end through the host: "save" and "load" on the input/output sample
// level with events still queued. The level runs on after the save; loading
// the save and running the same ticks again must give the same trace, and the
// entities' saved fields after the load must equal those before the save, but
// for the ticks: a load re-bases them 0.1 s (7 ticks) after the saved moment.
#include "gamecopytest.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
class SaveGameTest : public GameCopyTest
{
protected:
	// The saved fields without the local client's player's and its view
	// model's: a save's player is not restored yet, so the client enters the
	// loaded level with a new one. Each entity is named by class only: the
	// entities a save leaves out (the player manager) are made anew at the load
	// and may take other table rows. A load gives every restored entity a new
	// spatial-partition entry at its next relink, so each carries the pending
	// relink mark until the partition's next query; the mark is left out.
	static Lines WithoutPlayer(const Lines &lines, int nTickShift = 0)
	{
		Lines kept;
		bool bPlayer = false;
		for (const std::string &line : lines)
		{
			const bool bEntity = line.rfind("entity ", 0) == 0;
			if (bEntity)
				bPlayer = EndsWith(line, ": player") || EndsWith(line, ": viewmodel");
			if (bPlayer)
				continue;
			if (bEntity)
				kept.push_back("entity" + line.substr(line.find(':')));
			else if (line.rfind(EFLAGS_FIELD, 0) == 0)
				kept.push_back(WithoutPendingRelink(line));
			else if (line.rfind(LAST_THINK_TICK_FIELD, 0) == 0 || line.rfind(NEXT_THINK_TICK_FIELD, 0) == 0)
				kept.push_back(TickMovedBy(line, nTickShift));
			else
				kept.push_back(line);
		}
		return kept;
	}

	static bool EndsWith(const std::string &text, const std::string &end)
	{
		return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
	}

	// The entity flags' field (four bytes, lowest first, in hex) without the
	// pending partition relink bit (0x8000: the second byte's top bit).
	static std::string WithoutPendingRelink(const std::string &line)
	{
		std::string masked = line;
		const size_t secondByte = std::string(EFLAGS_FIELD).size() + 2;
		if (masked.size() < secondByte + 2)
			return masked;
		const unsigned value = std::stoul(masked.substr(secondByte, 2), nullptr, 16) & 0x7Fu;
		char szHex[3];
		snprintf(szHex, sizeof(szHex), "%02x", value);
		masked.replace(secondByte, 2, szHex);
		return masked;
	}

	static constexpr const char *EFLAGS_FIELD = "  m_iEFlags = ";
	static constexpr const char *LAST_THINK_TICK_FIELD = "  m_nLastThinkTick = ";
	// A pending think (the sound entity's expiry pass) is a tick too; both
	// field names have one length.
	static constexpr const char *NEXT_THINK_TICK_FIELD = "  m_nNextThinkTick = ";
	// The ticks a load adds to every saved tick: the reader's base is 0.1 s
	// after the writer's.
	static constexpr int LOAD_TICK_SHIFT = 7;

	// A tick field (four bytes, lowest first, in hex) moved by the given ticks.
	static std::string TickMovedBy(const std::string &line, int nTicks)
	{
		const size_t start = std::string(LAST_THINK_TICK_FIELD).size();
		if (nTicks == 0 || line.size() < start + 8)
			return line;
		uint32_t value = 0;
		for (int i = 3; i >= 0; --i)
			value = (value << 8) | static_cast<uint32_t>(std::stoul(line.substr(start + 2 * i, 2), nullptr, 16));
		// A think that will never come is saved as its own mark, not as a tick.
		constexpr uint32_t NEVER_SAVED_TICK = 0x80000000u;
		if (value == NEVER_SAVED_TICK)
			return line;
		value += static_cast<uint32_t>(nTicks);
		char szHex[9];
		snprintf(szHex, sizeof(szHex), "%02x%02x%02x%02x", value & 0xFFu, (value >> 8) & 0xFFu, (value >> 16) & 0xFFu,
				 value >> 24);
		return line.substr(0, start) + szHex + line.substr(start + 8);
	}

	static Lines Trace(const Lines &lines)
	{
		Lines trace;
		for (const std::string &line : lines)
		{
			if (line.rfind("input", 0) == 0 || line.rfind("output", 0) == 0 || line.rfind("Removing", 0) == 0)
				trace.push_back(line);
		}
		return trace;
	}
};
} // namespace

TEST_F(SaveGameTest, ALoadedSaveRunsTheSameTicksTheSameWayAndHoldsTheSameFields)
{
	std::map<std::string, Lines> sections =
		Run("+map io_demo +sv_cheats 1 +developer 2 +ent_messages relay_* +ent_fire starter FireUser1 "
			"+run_ticks 40 +echo ==BEFORE +dump_saved_fields +echo ==SAVE +save s1 "
			"+echo ==FIRST +run_ticks 100 +echo ==LOAD +load s1 +echo ==AFTER +dump_saved_fields "
			"+echo ==SECOND +run_ticks 100 +echo ==END");
	ASSERT_TRUE(std::filesystem::exists(m_GameDir.Path() / "save" / "s1.sav")) << m_Output;

	const Lines first = Trace(sections["FIRST"]);
	EXPECT_FALSE(first.empty()) << "events were still queued at the save";
	EXPECT_EQ(Trace(sections["SECOND"]), first) << m_Output;

	// A plain load names the level itself as the landmark: the player is
	// restored where it was, not sent to a spawn point.
	EXPECT_EQ(m_Output.find("No Landmark"), std::string::npos) << m_Output;

	const Lines &before = sections["BEFORE"];
	EXPECT_FALSE(before.empty());
	EXPECT_EQ(WithoutPlayer(sections["AFTER"]), WithoutPlayer(before, LOAD_TICK_SHIFT));
}

TEST_F(SaveGameTest, NamesThatLeaveTheSaveDirectoryAndBrokenFilesAreRefused)
{
	std::filesystem::create_directories(m_GameDir.Path() / "save");
	{
		std::ofstream broken(m_GameDir.Path() / "save" / "broken.sav", std::ios::binary);
		broken << "VSAV not really";
	}
	std::map<std::string, Lines> sections =
		Run("+map io_demo +save ../escape +save a/b +load .. +load broken +load missing +echo ==STILL +entities");
	EXPECT_FALSE(std::filesystem::exists(m_GameDir.Path() / "escape.sav"));
	EXPECT_NE(m_Output.find("save: \"../escape\" is no save name"), std::string::npos) << m_Output;
	EXPECT_NE(m_Output.find("save: \"a/b\" is no save name"), std::string::npos);
	EXPECT_NE(m_Output.find("load: save/broken.sav:"), std::string::npos);
	EXPECT_NE(m_Output.find("load: save/missing.sav:"), std::string::npos);
	bool bRelayListed = false;
	for (const std::string &line : sections["STILL"])
		bRelayListed |= line.find("relay_a") != std::string::npos;
	EXPECT_TRUE(bRelayListed) << "the running level stays after a refused load";
}

TEST_F(SaveGameTest, ALoadActivatesTheLevelOnceWhenItsClientEntersIt)
{
	Run("+developer 2 +map io_demo +run_ticks 10 +save s1 +echo ==LOAD +load s1 +echo ==END");
	const std::string activated = "Level io_demo activated:";
	EXPECT_EQ(testsupport::CountOf(m_Output, activated), 2) << "once for the new level, once for the loaded one\n"
															 << m_Output;
	const size_t load = m_Output.find("==LOAD");
	ASSERT_NE(load, std::string::npos);
	EXPECT_EQ(testsupport::CountOf(m_Output.substr(load), activated), 1) << m_Output;
}

// "reload" (what "player_loadsaved" asks the engine for) loads the game saved
// or loaded last; with none it starts the running level again; with no level
// either it says so.
TEST_F(SaveGameTest, ReloadLoadsTheLastSaveOrStartsTheLevelAgain)
{
	std::map<std::string, Lines> sections = Run(
		"+map io_demo +run_ticks 5 +echo ==FRESH +reload +echo ==SAVED +save first +load first +save second "
		"+run_ticks 5 +reload +echo ==END");
	auto has = [&sections](const char *pszSection, const std::string &text) {
		for (const std::string &line : sections[pszSection])
		{
			if (line.find(text) != std::string::npos)
				return true;
		}
		return false;
	};
	EXPECT_TRUE(has("FRESH", "reload: level io_demo starts again")) << m_Output;
	EXPECT_TRUE(has("FRESH", "Level io_demo started")) << m_Output;
	EXPECT_TRUE(has("SAVED", "Loaded save/second.sav")) << "the save written last\n" << m_Output;
	EXPECT_FALSE(has("SAVED", "starts again")) << m_Output;

	Run("+reload +echo ==END");
	EXPECT_NE(m_Output.find("reload: no game was saved or loaded, and no level is running"), std::string::npos)
		<< m_Output;
}
