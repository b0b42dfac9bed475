// The level's wind across a save: a loaded "env_wind" sends the direction it
// started from, as the client's copy of the simulation needs it, and blows on
// as in a straight run, wherever in its calms and gusts the save was made. A
// save that holds no start values (as written before they were saved) loads,
// and its wind starts from zeroes.
#include "hostprocessfixture.h"

#include "support/outputlines.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class WindSaveTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		fs::create_directories(m_Dir.Path() / "game" / "maps");
		fs::copy_file(fs::path(VANTIRA_GAME_DIR) / "maps" / "emitter_demo.map",
					  m_Dir.Path() / "game" / "maps" / "emitter_demo.map");
	}

	// The host's output for the arguments; the run must end well.
	std::string Run(const std::vector<std::string> &args) const
	{
		const testsupport::ProcessResult result = Host(args);
		EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
		return result.m_Output;
	}

	// The wind's entity index in the level, from an "entities" listing.
	std::string WindIndex() const
	{
		const std::string out = Run({"+map", "emitter_demo", "+entities"});
		for (const std::string &line : testsupport::LinesWith(out, " env_wind "))
		{
			int index = 0;
			if (std::sscanf(line.c_str(), "%d", &index) == 1)
				return std::to_string(index);
		}
		ADD_FAILURE() << "no env_wind listed\n" << out;
		return "0";
	}

	// The one line of the output holding the text; empty when none or several do.
	static std::string OnlyLineWith(const std::string &out, const std::string &text)
	{
		const std::vector<std::string> lines = testsupport::LinesWith(out, text);
		EXPECT_EQ(lines.size(), 1u) << text << "\n" << out;
		return lines.size() == 1 ? lines[0] : std::string();
	}

	// The run's end: the wind's saved fields as one record, and what it sends
	// as its initial direction.
	struct WindState_t
	{
		std::string m_SavedFields;
		std::string m_SentDirection;
	};
	WindState_t StateAfter(std::vector<std::string> args, const std::string &index) const
	{
		args.insert(args.end(), {"+dump_entity", index, "+dump_saved_fields"});
		const std::string out = Run(args);
		return {OnlyLineWith(out, "  m_EnvWindShared = "), OnlyLineWith(out, "m_EnvWindShared.m_iInitialWindDir = ")};
	}
};
} // namespace

TEST_F(WindSaveTest, ALoadedWindSendsItsInitialDirectionAndBlowsOnAsInAStraightRun)
{
	const std::string index = WindIndex();
	// The level's wind calms for its first 12 s (780 ticks), gusts for 10 s
	// (667 ticks), turning, calms again and gusts again before the end: saves
	// early and late in the first calm, in the gust and in the second calm.
	constexpr int END_TICK = 3000;
	const WindState_t straight = StateAfter({"+map", "emitter_demo", "+run_ticks", std::to_string(END_TICK)}, index);
	EXPECT_EQ(straight.m_SentDirection, "  m_EnvWindShared.m_iInitialWindDir = 90");
	for (int saveTick : {20, 700, 1000, 2000})
	{
		SCOPED_TRACE(saveTick);
		const WindState_t loaded =
			StateAfter({"+map", "emitter_demo", "+run_ticks", std::to_string(saveTick), "+save", "wind", "+load",
						"wind", "+run_ticks", std::to_string(END_TICK - saveTick)},
					   index);
		EXPECT_EQ(loaded.m_SentDirection, straight.m_SentDirection);
		EXPECT_EQ(loaded.m_SavedFields, straight.m_SavedFields);
	}
}

TEST_F(WindSaveTest, ASaveWithoutTheStartValuesLoadsAndItsWindStartsFromZeroes)
{
	const std::string index = WindIndex();
	Run({"+map", "emitter_demo", "+run_ticks", "20", "+save", "wind"});
	const fs::path saves = m_Dir.Path() / "game" / "save";
	std::string bytes;
	{
		std::ifstream file(saves / "wind.sav", std::ios::binary);
		bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
	}
	// The start values a save of this level holds (the others are zero and
	// not written), renamed to a name no field has, as if never written.
	const std::string name = "m_iInitialWindDir";
	const size_t at = bytes.find(name);
	ASSERT_NE(at, std::string::npos);
	ASSERT_EQ(bytes.find(name, at + 1), std::string::npos);
	bytes[at + name.size() - 1] = 'X';
	std::ofstream(saves / "older.sav", std::ios::binary) << bytes;

	const std::string out = Run({"+load", "older", "+run_ticks", "100", "+dump_entity", index, "+dump_saved_fields"});
	EXPECT_NE(out.find("Loaded save/older.sav (level emitter_demo"), std::string::npos) << out;
	EXPECT_EQ(OnlyLineWith(out, "m_EnvWindShared.m_iInitialWindDir = "), "  m_EnvWindShared.m_iInitialWindDir = 0");
	EXPECT_EQ(testsupport::LinesWith(out, "  m_EnvWindShared = ").size(), 1u) << out;
}
