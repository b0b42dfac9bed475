// One seed for a run: "-seed N" seeds every random stream the engine and the
// game libraries draw from, so the props level, its input script and a seed
// give the same "entities" listing at every tick, and another seed puts the
// break pieces elsewhere. The host prints the seed it took, the clock's when
// none is given, and that seed repeats the run; a bad value is refused with
// one line and the clock's seed holds.
#include "hostprocessfixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Ticks listed one by one once the props have broken.
constexpr int LISTED_TICKS = 120;

class HostRunSeedTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		fs::copy(VANTIRA_GAME_DIR, m_Dir.Path() / "sample", fs::copy_options::recursive);
		// The props script's shots break the first crate; then the chunk
		// crate breaks, and the level lists its entities after every tick.
		std::ofstream script(m_Dir.Path() / "sample" / "cfg" / "seeded_breaks.cfg");
		script << "sv_cheats 1\nsk_plr_dmg_pistol 20\ninput_play props_demo\nent_fire chunkcrate RemoveHealth 500\n";
		for (int tick = 0; tick < LISTED_TICKS; ++tick)
			script << "run_ticks 1\nentities\n";
	}

	// The props run with the words before the level.
	testsupport::ProcessResult PropsRun(std::vector<std::string> options) const
	{
		std::vector<std::string> args = {"-game", "sample"};
		args.insert(args.end(), options.begin(), options.end());
		for (const char *pszWord : {"+map", "props_demo", "+exec", "seeded_breaks.cfg"})
			args.emplace_back(pszWord);
		return Host(args);
	}

	// Every "entities" listing of the output, one string each; with
	// bWithoutSerials the serial column is left out.
	static std::vector<std::string> Listings(const std::string &output, bool bWithoutSerials = false)
	{
		std::vector<std::string> listings;
		std::istringstream lines(output);
		std::string line;
		std::string *pListing = nullptr;
		const std::regex row(R"(^(\s*\d+)\s+\d+(\s.*)$)");
		while (std::getline(lines, line))
		{
			if (line.rfind("index serial class", 0) == 0)
			{
				listings.emplace_back();
				pListing = &listings.back();
				continue;
			}
			if (!pListing)
				continue;
			std::smatch match;
			if (!std::regex_match(line, match, row))
			{
				pListing = nullptr;
				continue;
			}
			*pListing += bWithoutSerials ? match[1].str() + match[2].str() : line;
			*pListing += '\n';
		}
		return listings;
	}

	// The seed of "Random seed: N"; -1 without the line.
	static long long PrintedSeed(const std::string &output)
	{
		std::istringstream lines(output);
		std::string line;
		const std::regex seedLine(R"(Random seed: (\d{1,10}))");
		std::smatch match;
		while (std::getline(lines, line))
		{
			if (std::regex_match(line, match, seedLine))
				return std::atoll(match[1].str().c_str());
		}
		return -1;
	}

	static size_t LinesHolding(const std::string &output, const std::string &text)
	{
		size_t count = 0;
		std::istringstream lines(output);
		std::string line;
		while (std::getline(lines, line))
			count += line.find(text) != std::string::npos ? 1 : 0;
		return count;
	}
};

// The serial column of a listing, which the entity list's random starting
// serials (drawn as the server library loads) fill.
std::string Serials(const std::string &listing)
{
	std::string serials;
	std::istringstream lines(listing);
	std::string line;
	while (std::getline(lines, line))
	{
		std::istringstream words(line);
		std::string index, serial;
		words >> index >> serial;
		serials += serial + " ";
	}
	return serials;
}

// The end of a long output, for a failure's message.
std::string Tail(const std::string &output)
{
	constexpr size_t TAIL_BYTES = 3000;
	return output.size() > TAIL_BYTES ? "..." + output.substr(output.size() - TAIL_BYTES) : output;
}

// The first tick whose listings differ (the shorter run's length when one
// run has fewer); -1 when the runs list the same at every tick.
int FirstDifference(const std::vector<std::string> &first, const std::vector<std::string> &second)
{
	for (size_t i = 0; i < first.size() && i < second.size(); ++i)
	{
		if (first[i] != second[i])
			return static_cast<int>(i);
	}
	return first.size() == second.size() ? -1 : static_cast<int>(std::min(first.size(), second.size()));
}

// Both runs' listings of that tick, for a failure's message.
std::string BothAt(const std::vector<std::string> &first, const std::vector<std::string> &second, int tick)
{
	auto at = [tick](const std::vector<std::string> &listings) {
		return tick >= 0 && tick < static_cast<int>(listings.size()) ? listings[tick] : std::string("(none)\n");
	};
	return "tick " + std::to_string(tick) + ":\n" + at(first) + "against\n" + at(second);
}

// The listing's prop_physics rows: the break pieces (the two crates are named).
size_t BreakPieces(const std::string &listing)
{
	size_t count = 0;
	std::istringstream lines(listing);
	std::string line;
	const std::regex piece(R"(^\s*\d+\s+(\d+\s+)?prop_physics\s+\()");
	while (std::getline(lines, line))
		count += std::regex_search(line, piece) ? 1 : 0;
	return count;
}
} // namespace

TEST_F(HostRunSeedTest, OneSeedGivesTheSameListingAtEveryTickAndAnotherMovesTheBreakPieces)
{
	const testsupport::ProcessResult first = PropsRun({"-seed", "5"});
	const testsupport::ProcessResult second = PropsRun({"-seed", "5"});
	const testsupport::ProcessResult other = PropsRun({"-seed", "6"});
	for (const testsupport::ProcessResult *pRun : {&first, &second, &other})
		ASSERT_EQ(pRun->m_nExitCode, 0) << Tail(pRun->m_Output);
	EXPECT_EQ(PrintedSeed(first.m_Output), 5) << Tail(first.m_Output);
	EXPECT_EQ(PrintedSeed(second.m_Output), 5) << Tail(second.m_Output);
	EXPECT_EQ(PrintedSeed(other.m_Output), 6) << Tail(other.m_Output);

	const std::vector<std::string> listings = Listings(first.m_Output);
	ASSERT_EQ(listings.size(), static_cast<size_t>(LISTED_TICKS)) << Tail(first.m_Output);
	// Both crates have broken: their pieces fly, drawn from the random streams.
	EXPECT_GE(BreakPieces(listings.front()), 4u) << listings.front();
	const std::vector<std::string> repeated = Listings(second.m_Output);
	const int difference = FirstDifference(listings, repeated);
	EXPECT_EQ(difference, -1) << "the same seed lists otherwise at " << BothAt(listings, repeated, difference);

	// Another seed: other serials, and the pieces land elsewhere.
	const std::vector<std::string> otherListings = Listings(other.m_Output);
	ASSERT_EQ(otherListings.size(), listings.size()) << Tail(other.m_Output);
	EXPECT_NE(Serials(otherListings.front()), Serials(listings.front())) << listings.front();
	const std::string placesOnly = Listings(first.m_Output, true).back();
	const std::string otherPlaces = Listings(other.m_Output, true).back();
	EXPECT_NE(otherPlaces, placesOnly) << placesOnly;
}

TEST_F(HostRunSeedTest, TheClocksSeedIsPrintedAndRepeatsTheRun)
{
	const testsupport::ProcessResult clocked = PropsRun({});
	ASSERT_EQ(clocked.m_nExitCode, 0) << Tail(clocked.m_Output);
	const long long seed = PrintedSeed(clocked.m_Output);
	ASSERT_GE(seed, 0) << Tail(clocked.m_Output);
	ASSERT_LE(seed, 4294967295LL) << Tail(clocked.m_Output);
	// The clock moves on: the repeat follows the printed seed, not its own clock.
	const time_t clockedAt = time(nullptr);
	while (time(nullptr) == clockedAt)
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	const testsupport::ProcessResult repeated = PropsRun({"-seed", std::to_string(seed)});
	ASSERT_EQ(repeated.m_nExitCode, 0) << Tail(repeated.m_Output);
	EXPECT_EQ(PrintedSeed(repeated.m_Output), seed) << Tail(repeated.m_Output);
	const std::vector<std::string> listings = Listings(clocked.m_Output);
	ASSERT_EQ(listings.size(), static_cast<size_t>(LISTED_TICKS)) << Tail(clocked.m_Output);
	const std::vector<std::string> repeatedListings = Listings(repeated.m_Output);
	const int difference = FirstDifference(listings, repeatedListings);
	EXPECT_EQ(difference, -1) << "the printed seed lists otherwise at "
							  << BothAt(listings, repeatedListings, difference);
}

TEST_F(HostRunSeedTest, TheWholeUnsignedRangeIsTakenAndABadValueIsRefusedWithOneLine)
{
	struct SeedCase
	{
		std::vector<std::string> m_Options;
		// The seed printed; -1 for a refused value, when the clock's holds.
		long long m_nSeed;
	};
	const std::vector<SeedCase> cases = {
		{{"-seed", "0"}, 0},
		{{"-seed", "4294967295"}, 4294967295LL},
		{{"-seed", "0042"}, 42},
		{{"-seed", "4294967296"}, -1},
		{{"-seed", "99999999999999999999999"}, -1},
		{{"-seed", "abc"}, -1},
		{{"-seed", "12x"}, -1},
		{{"-seed", "1.5"}, -1},
		{{"-seed", "0x10"}, -1},
		{{"-seed", "-5"}, -1},
		{{"-seed", ""}, -1},
		{{"-ticks", "1", "-seed"}, -1},
	};
	for (const SeedCase &test : cases)
	{
		std::string words;
		for (const std::string &word : test.m_Options)
			words += "[" + word + "] ";
		SCOPED_TRACE(words);
		std::vector<std::string> args = {"-game", "sample", "+map", "move_demo"};
		args.insert(args.end(), test.m_Options.begin(), test.m_Options.end());
		if (test.m_Options.front() != "-ticks")
			args.insert(args.end(), {"-ticks", "1"});
		const testsupport::ProcessResult result = Host(args);
		const std::string &out = result.m_Output;
		EXPECT_EQ(result.m_nExitCode, 0) << out;
		EXPECT_NE(out.find("Run summary:"), std::string::npos) << out;
		EXPECT_EQ(LinesHolding(out, "Random seed: "), 1u) << out;
		const long long seed = PrintedSeed(out);
		if (test.m_nSeed >= 0)
		{
			EXPECT_EQ(seed, test.m_nSeed) << out;
			EXPECT_EQ(LinesHolding(out, "-seed"), 0u) << out;
		}
		else
		{
			EXPECT_GE(seed, 0) << out;
			EXPECT_EQ(LinesHolding(out, "-seed"), 1u) << out;
		}
	}
}
