// The patrol sample level end to end, in a copy of the game (the host writes
// the level's node graph): "north" and "south" walk their loops of path
// corners at the sample biped's walking speed, "north" opening the door into
// the side room on its way; the game saved after 400 ticks and loaded again
// goes on exactly as it did the first time.
#include "hostprocessfixture.h"

#include "ostrum1/mathlib/vector.h"
#include "support/testsupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The sample NPC biped's "walk" moves 72.5 units over 29 frames at 30 a
// second; a tick is 0.015 s.
constexpr float WALK_SPEED = 75.0f;
constexpr float TICK_INTERVAL = 0.015f;
// The human hull's width: the NPCs' bodies never overlap.
constexpr float HULL_WIDTH = 26.0f;
// The entities are listed every this many ticks, in three stretches of
// LISTINGS each: before the save, after it, and after the load.
constexpr int SAMPLE_TICKS = 20;
constexpr int LISTINGS = 20;
// The door's hinge line: an NPC east of it is through the doorway.
constexpr float DOOR_X = 392.0f;

struct Pass
{
	int m_nTick;
	std::string m_Corner;
};

// The corners' "OnPass" outputs traced by "ent_messages", in order, up to the
// load (a loaded game traces nothing unless asked again).
std::vector<Pass> Passes(const std::string &out)
{
	std::vector<Pass> passes;
	std::istringstream lines(out);
	std::string line;
	const std::string what = " output: (path_corner,";
	while (std::getline(lines, line) && line.rfind("Loaded save/", 0) != 0)
	{
		const size_t at = line.find(what);
		if (at == std::string::npos || line.find(") -> (passrelay,Trigger)") == std::string::npos)
			continue;
		const size_t end = line.find(')', at);
		passes.push_back({atoi(line.c_str()), line.substr(at + what.size(), end - at - what.size())});
	}
	return passes;
}

// Each "entities" listing of the output, from its heading to its count line.
std::vector<std::string> Listings(const std::string &out)
{
	std::vector<std::string> listings;
	const std::string heading = "index serial class";
	for (size_t at = out.find(heading); at != std::string::npos; at = out.find(heading, at + 1))
	{
		const size_t end = out.find(" entities\n", at);
		listings.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
	}
	return listings;
}

// The listing's line of the named entity; empty when it is not listed.
std::string ListedLine(const std::string &listing, const std::string &name)
{
	std::istringstream lines(listing);
	std::string line;
	while (std::getline(lines, line))
	{
		if (line.find(" " + name + " ") != std::string::npos)
			return line;
	}
	return std::string();
}

Vector Origin(const std::string &listing, const std::string &name)
{
	Vector origin(NAN, NAN, NAN);
	EXPECT_TRUE(ListedOrigin(listing, {name}, origin)) << name << " is not listed\n" << listing;
	return origin;
}

float Distance2D(const Vector &a, const Vector &b)
{
	return std::hypot(a.x - b.x, a.y - b.y);
}

class PatrolDemoTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		fs::copy(VANTIRA_GAME_DIR, Game(), fs::copy_options::recursive);
		// Graphs earlier runs left in the sample game are not this test's.
		fs::remove_all(Game() / "maps" / "graphs");
	}
	fs::path Game() const { return m_Dir.Path() / "sample"; }

	// 400 ticks listed every 20, the save, 400 more, the load and 400 more,
	// each stretch listed every 20 ticks.
	static std::vector<std::string> Arguments(const fs::path &game)
	{
		std::vector<std::string> args = {"-game",
										 game.string(),
										 "+sv_cheats",
										 "1",
										 "+developer",
										 "2",
										 "+map",
										 "patrol_demo",
										 "+ent_messages",
										 "corner*",
										 "+ent_messages",
										 "door",
										 "-ticks",
										 std::to_string(SAMPLE_TICKS),
										 "+entities"};
		auto stretch = [&args](int listings) {
			for (int i = 0; i < listings; ++i)
				args.insert(args.end(), {"+run_ticks", std::to_string(SAMPLE_TICKS), "+entities"});
		};
		stretch(LISTINGS - 1);
		args.insert(args.end(), {"+save", "patrol"});
		stretch(LISTINGS);
		args.insert(args.end(), {"+load", "patrol"});
		stretch(LISTINGS);
		return args;
	}

	void SetUpRun()
	{
		const testsupport::ProcessResult result = Host(Arguments(Game()));
		m_Out = result.m_Output;
		ASSERT_EQ(result.m_nExitCode, 0) << m_Out;
		m_Listings = Listings(m_Out);
		ASSERT_EQ(m_Listings.size(), static_cast<size_t>(3 * LISTINGS)) << m_Out;
		for (const char *pszCorner : {"corner_n1", "corner_n2", "corner_n3", "corner_n4", "corner_s1", "corner_s2",
									  "corner_s3", "corner_s4"})
			m_Corners[pszCorner] = Origin(m_Listings[0], pszCorner);
	}

	// The tick of the i-th listing: the first stretch's listings follow the
	// ticks from the level's start, the two others those from the save.
	static int ListingTick(int i) { return SAMPLE_TICKS * (i % LISTINGS + 1) + (i >= LISTINGS ? SAMPLE_TICKS * LISTINGS : 0); }

	// The passes of one NPC's loop (its corners' names start with the prefix).
	std::vector<Pass> LoopPasses(const std::string &prefix) const
	{
		std::vector<Pass> loop;
		for (const Pass &pass : Passes(m_Out))
		{
			if (pass.m_Corner.rfind(prefix, 0) == 0)
				loop.push_back(pass);
		}
		return loop;
	}

	std::string m_Out;
	std::vector<std::string> m_Listings;
	std::map<std::string, Vector> m_Corners;
};

// "corner_n3" -> "corner_n4", "corner_n4" -> "corner_n1".
std::string NextCorner(const std::string &corner)
{
	std::string next = corner;
	next.back() = static_cast<char>('1' + (corner.back() - '1' + 1) % 4);
	return next;
}
} // namespace

TEST_F(PatrolDemoTest, EachNpcPassesItsCornersInLoopOrderAtItsWalkingSpeed)
{
	ASSERT_NO_FATAL_FAILURE(SetUpRun());
	for (const std::string prefix : {"corner_n", "corner_s"})
	{
		const std::vector<Pass> passes = LoopPasses(prefix);
		// Its first corner first, then each corner once before the loop repeats.
		ASSERT_GE(passes.size(), 4u) << prefix << "\n" << m_Out;
		EXPECT_EQ(passes[0].m_Corner, prefix + "1") << m_Out;
		for (size_t i = 1; i < passes.size(); ++i)
		{
			const Pass &from = passes[i - 1];
			const Pass &to = passes[i];
			ASSERT_EQ(to.m_Corner, NextCorner(from.m_Corner)) << "pass " << i << "\n" << m_Out;
			const float length = Distance2D(m_Corners[from.m_Corner], m_Corners[to.m_Corner]);
			const float expected = length / WALK_SPEED / TICK_INTERVAL;
			const int ticks = to.m_nTick - from.m_nTick;
			// The leg through the door waits for the door to swing open.
			if (to.m_Corner == "corner_n2")
				EXPECT_GE(ticks, 0.9f * expected) << from.m_Corner << " -> " << to.m_Corner << "\n" << m_Out;
			else
				EXPECT_NEAR(ticks, expected, 0.1f * expected) << from.m_Corner << " -> " << to.m_Corner << "\n" << m_Out;
		}
	}
	EXPECT_EQ(m_Out.find("couldn't find target"), std::string::npos) << m_Out;
}

TEST_F(PatrolDemoTest, NorthOpensTheDoorBeforeItGoesThroughAndTheNpcsNeverMeet)
{
	ASSERT_NO_FATAL_FAILURE(SetUpRun());
	const int opened = FirstTickOf(m_Out, "output: (prop_door_rotating,door) -> (doorrelay,Trigger)");
	ASSERT_GE(opened, 0) << "the door never opened\n" << m_Out;
	const std::vector<Pass> north = LoopPasses("corner_n");
	ASSERT_GE(north.size(), 2u) << m_Out;
	// Opened as "north" came to it from its first corner, not before.
	EXPECT_GT(opened, north[0].m_nTick) << m_Out;
	EXPECT_LT(opened, north[1].m_nTick) << m_Out;

	bool bThrough = false;
	for (int i = 0; i < static_cast<int>(m_Listings.size()); ++i)
	{
		const Vector northOrigin = Origin(m_Listings[i], "north");
		const Vector southOrigin = Origin(m_Listings[i], "south");
		if (northOrigin.x > DOOR_X)
		{
			bThrough = true;
			EXPECT_GT(ListingTick(i), opened) << "north is past the closed door at tick " << ListingTick(i);
		}
		EXPECT_GE(Distance2D(northOrigin, southOrigin), HULL_WIDTH) << "at tick " << ListingTick(i);
	}
	EXPECT_TRUE(bThrough) << "north never went into the side room\n" << m_Out;
}

TEST_F(PatrolDemoTest, TheLoadedGameGoesOnAsTheSavedOneDid)
{
	ASSERT_NO_FATAL_FAILURE(SetUpRun());
	EXPECT_NE(m_Out.find("Saved save/patrol.sav"), std::string::npos) << m_Out;
	EXPECT_NE(m_Out.find("Loaded save/patrol.sav"), std::string::npos) << m_Out;
	bool bMoved = false;
	for (int i = 0; i < LISTINGS; ++i)
	{
		const std::string &saved = m_Listings[LISTINGS + i];
		const std::string &loaded = m_Listings[2 * LISTINGS + i];
		for (const char *pszNpc : {"north", "south"})
		{
			const std::string line = ListedLine(saved, pszNpc);
			ASSERT_FALSE(line.empty()) << pszNpc << "\n" << saved;
			// The index, class, name, origin and parent; the serial of a
			// loaded entity is a new one.
			std::istringstream savedWords(line), loadedWords(ListedLine(loaded, pszNpc));
			std::string savedIndex, savedSerial, savedRest, loadedIndex, loadedSerial, loadedRest;
			savedWords >> savedIndex >> savedSerial;
			loadedWords >> loadedIndex >> loadedSerial;
			std::getline(savedWords, savedRest);
			std::getline(loadedWords, loadedRest);
			EXPECT_EQ(loadedIndex, savedIndex) << pszNpc;
			EXPECT_EQ(loadedRest, savedRest) << pszNpc << " at tick " << ListingTick(LISTINGS + i);
		}
		bMoved = bMoved || Origin(saved, "north") != Origin(m_Listings[LISTINGS], "north");
	}
	EXPECT_TRUE(bMoved) << "north stood still after the save\n" << m_Out;
}
