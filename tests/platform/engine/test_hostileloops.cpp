// The host with levels that feed themselves through inputs without delay, on a
// copy of the sample game with the test levels added: a point template whose
// group is the maker that copies it makes one copy per input, by name or by
// class name; a maker or a template that asks itself for the next copy at once
// stops when the entity list is nearly full, with one warning; a door that
// closes as it opens keeps one blocker, and the complaints it makes thousands
// of times a frame print folded, once a frame with their count.
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Slots of the networked entity list.
constexpr int LOOP_NETWORKED_SLOTS = 2048;
// The slots such a chain leaves free.
constexpr int LOOP_CHAIN_RESERVE = 128;
constexpr int LOOP_TICKS = 30;

class HostileLoopsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		fs::copy(VANTIRA_GAME_DIR, Game(), fs::copy_options::recursive);
		for (const char *pszLevel :
			 {"template_holds_maker", "maker_respawns_itself", "template_respawns_itself", "door_loop"})
			fs::copy_file(fs::path(VANTIRA_ENGINE_TEST_GAME_DIR) / "maps" / (std::string(pszLevel) + ".map"),
						  Game() / "maps" / (std::string(pszLevel) + ".map"));
	}

	fs::path Game() const { return m_Dir.Path() / "game"; }

	// Writes maps/TO.map: maps/FROM.map with every "what" replaced by "with".
	void Rewrite(const std::string &from, const std::string &to, const std::string &what, const std::string &with)
	{
		std::ifstream in(Game() / "maps" / (from + ".map"));
		std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
			text.replace(at, what.size(), with);
		std::ofstream(Game() / "maps" / (to + ".map")) << text;
	}

	// The level run for LOOP_TICKS ticks, then its entities listed.
	testsupport::ProcessResult Run(const std::string &level) const
	{
		return testsupport::RunProcess({testsupport::BinDir() + "/vantira", "-game", Game().string(), "+map", level,
										"-ticks", std::to_string(LOOP_TICKS), "+entities"});
	}

	testsupport::CTempDir m_Dir;
};

// The lines of the output that hold the text.
int LoopLinesHolding(const std::string &output, const std::string &text)
{
	std::istringstream lines(output);
	int count = 0;
	for (std::string line; std::getline(lines, line);)
		count += line.find(text) != std::string::npos ? 1 : 0;
	return count;
}

// The lines that are exactly the text.
int LoopLinesEqual(const std::string &output, const std::string &text)
{
	std::istringstream lines(output);
	int count = 0;
	for (std::string line; std::getline(lines, line);)
		count += line == text ? 1 : 0;
	return count;
}

// The entities of the class in the "entities" listing.
int LoopListedOfClass(const std::string &output, const std::string &className)
{
	std::istringstream lines(output);
	int count = 0;
	for (std::string line; std::getline(lines, line);)
	{
		std::istringstream words(line);
		std::string index, serial, listedClass;
		if (words >> index >> serial >> listedClass && listedClass == className &&
			index.find_first_not_of("0123456789") == std::string::npos)
			++count;
	}
	return count;
}

// A figure of the run summary: the number before the word ("entities", "inputs").
int LoopSummaryFigure(const std::string &output, const std::string &word)
{
	std::smatch match;
	const std::regex summary("Run summary: (\\d+) entities, (\\d+) inputs fired");
	if (!std::regex_search(output, match, summary))
		return -1;
	return atoi(match[word == "entities" ? 1 : 2].str().c_str());
}
} // namespace

TEST_F(HostileLoopsTest, ATemplateHoldingItsOwnMakerMakesOneCopyPerInput)
{
	// The level start asks the template, then the maker (by its name, or by
	// its class name) for a copy: two inputs, two makers.
	Rewrite("template_holds_maker", "template_holds_maker_by_class", "\"mk,ForceSpawn",
			"\"env_entity_maker,ForceSpawn");
	for (const char *pszLevel : {"template_holds_maker", "template_holds_maker_by_class"})
	{
		SCOPED_TRACE(pszLevel);
		const testsupport::ProcessResult result = Run(pszLevel);
		ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
		EXPECT_EQ(LoopListedOfClass(result.m_Output, "env_entity_maker"), 2) << result.m_Output;
		EXPECT_EQ(LoopLinesHolding(result.m_Output, "no free slot"), 0);
		EXPECT_EQ(LoopLinesHolding(result.m_Output, "Failed to initialize templated entity"), 0);
	}
}

TEST_F(HostileLoopsTest, ACopyThatAsksForTheNextAtOnceStopsWhenTheListIsNearlyFullWithOneWarning)
{
	const struct
	{
		const char *m_pszLevel;
		const char *m_pszNamed;
	} cases[] = {
		{"maker_respawns_itself", "env_entity_maker mk: the entity list is nearly full"},
		{"template_respawns_itself", "point_template pt: the entity list is nearly full"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszLevel);
		const testsupport::ProcessResult result = Run(c.m_pszLevel);
		ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
		EXPECT_EQ(LoopLinesHolding(result.m_Output, "the entity list is nearly full"), 1) << result.m_Output;
		EXPECT_EQ(LoopLinesHolding(result.m_Output, c.m_pszNamed), 1);
		EXPECT_EQ(LoopLinesHolding(result.m_Output, "asks it for copies of template pt stops here"), 1);
		EXPECT_EQ(LoopLinesHolding(result.m_Output, "no free slot"), 0);
		// The chain ran until the list's reserve and no further.
		const int entities = LoopSummaryFigure(result.m_Output, "entities");
		EXPECT_LE(entities, LOOP_NETWORKED_SLOTS - LOOP_CHAIN_RESERVE) << result.m_Output;
		EXPECT_GE(LoopListedOfClass(result.m_Output, "info_target"), LOOP_NETWORKED_SLOTS - LOOP_CHAIN_RESERVE - 16);
	}
}

TEST_F(HostileLoopsTest, ADoorThatClosesAsItOpensKeepsOneBlockerAndItsComplaintsFold)
{
	const testsupport::ProcessResult result = Run("door_loop");
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_EQ(LoopLinesHolding(out, "no free slot for entity_blocker"), 0) << "a new blocker for each swing";
	EXPECT_LE(LoopListedOfClass(out, "entity_blocker"), 1);
	EXPECT_EQ(LoopListedOfClass(out, "prop_door_rotating"), 1);
	// The queue delivers its most every frame: the door swings thousands of times.
	EXPECT_GT(LoopSummaryFigure(out, "inputs"), 8192 * (LOOP_TICKS / 2));

	// Each frame that makes the sound list's complaint thousands of times
	// prints it once as it comes and once, at the frame's end, with the count
	// of the copies held back.
	const std::string line = "Free Sound List is full!";
	const int plain = LoopLinesEqual(out, line);
	EXPECT_GE(plain, LOOP_TICKS / 2) << out;
	EXPECT_LE(plain, LOOP_TICKS);
	std::istringstream lines(out);
	int folded = 0;
	const std::regex counted(line + " \\(repeated (\\d+) times\\)");
	for (std::string text; std::getline(lines, text);)
	{
		std::smatch match;
		if (!std::regex_match(text, match, counted))
			continue;
		++folded;
		EXPECT_GT(atoi(match[1].str().c_str()), 1000) << text;
	}
	// The frame in which the list first fills may complain only once.
	EXPECT_LE(folded, plain);
	EXPECT_GE(folded, plain - 1);
	EXPECT_LE(LoopLinesHolding(out, "Could not AllocSound()"), 2 * LOOP_TICKS);
}
