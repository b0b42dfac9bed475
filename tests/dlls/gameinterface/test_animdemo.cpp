// End to end through the host: the animation sample level. The player takes
// the pistol, fires four shots and reloads; each shot restarts the view
// model's fire sequence (each of its restart counters moves on by one) and
// flashes, the reload's server event reaches the weapon once and the shot's
// client event never reaches the server. The player is set on fire
// twice and burns once, is lit from the level's lamp, which then reaches the
// client, and the player is the same after a save and a load, but for what
// the flame's burns, which fall 0.1 s later after a load, move, and for its
// animation, a millisecond behind.
#include "gamecopytest.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
class AnimDemoTest : public GameCopyTest
{
protected:
	// The value of "  NAME = VALUE" in the section; empty when it has none.
	static std::string Value(const Lines &section, const std::string &name)
	{
		const std::string prefix = "  " + name + " = ";
		for (const std::string &line : section)
		{
			if (line.rfind(prefix, 0) == 0)
				return line.substr(prefix.size());
		}
		return {};
	}

	// The section's dump lines, each entity handle shown by its entity index
	// alone: a load makes the entities afresh, with new serial numbers.
	static Lines DumpByIndex(const Lines &section)
	{
		Lines dump;
		for (const std::string &line : section)
		{
			if (line.rfind("  ", 0) != 0)
				continue;
			const size_t equals = line.find(" = ");
			const size_t nameStart = line.find_last_of('.', equals);
			const std::string name = line.substr(nameStart == std::string::npos ? 2 : nameStart + 1);
			if (name.rfind("m_h", 0) == 0 || name.rfind("moveparent", 0) == 0)
			{
				const long handle = std::strtol(line.c_str() + equals + 3, nullptr, 10);
				dump.push_back(line.substr(0, equals) + " = entity " + std::to_string(handle & 0x7FF));
			}
			else
				dump.push_back(line);
		}
		return dump;
	}

	// Whether a line of the section begins with the start and holds the part.
	static bool Holds(const Lines &section, const std::string &start, const std::string &part)
	{
		for (const std::string &line : section)
		{
			if (line.rfind(start, 0) == 0 && line.find(part) != std::string::npos)
				return true;
		}
		return false;
	}

	// A dump line of the values a burn's damage moves.
	static bool IsBurnDriven(const std::string &line)
	{
		for (const char *pszName : {"m_iHealth = ", "m_vecPunchAngle = ", "m_vecPunchAngleVel = ", "m_vecVelocity[2] = "})
		{
			if (line.find(pszName) != std::string::npos)
				return true;
		}
		return false;
	}

	// A dump line of an animation layer's cycle.
	static bool IsLayerCycle(const std::string &line)
	{
		return line.find(".cycle = ") != std::string::npos || line.find(".prevcycle = ") != std::string::npos;
	}

	int Count(const std::string &text) const { return testsupport::CountOf(m_Output, text); }
};
} // namespace

TEST_F(AnimDemoTest, ShotsRestartTheFireSequenceAndTheBurningLitPlayerSurvivesASave)
{
	std::map<std::string, Lines> sections =
		Run("+developer 2 +exec arena.cfg +map anim_demo +exec anim_demo.cfg");
	ASSERT_TRUE(sections.count("end")) << m_Output;

	// The view model's table sends no cycle: the client restarts its own cycle
	// at 0 whenever one of these counters moves, and advances it itself.
	const char *const restartCounters[] = {"m_nAnimationParity", "m_nNewSequenceParity", "m_nResetEventsParity"};
	std::map<std::string, int> parities;
	std::string muzzleFlash;
	for (const char *pszShot : {"shot1", "shot2", "shot3", "shot4"})
	{
		SCOPED_TRACE(pszShot);
		const Lines &dump = sections[pszShot];
		EXPECT_EQ(Value(dump, "m_nSequence"), "2") << "the view model plays \"fire\"\n" << m_Output;
		EXPECT_EQ(Value(dump, "m_flPlaybackRate"), "1") << m_Output;
		EXPECT_EQ(Value(dump, "m_flCycle"), "") << "the view model's cycle is the client's\n" << m_Output;
		for (const char *pszCounter : restartCounters)
		{
			const int parity = std::atoi(Value(dump, pszCounter).c_str());
			if (parities.count(pszCounter))
			{
				EXPECT_EQ(parity, (parities[pszCounter] + 1) & 7) << pszCounter << ": each shot restarts the sequence\n"
																  << m_Output;
			}
			parities[pszCounter] = parity;
		}
		const std::string flash = Value(dump, "m_nMuzzleFlashParity");
		EXPECT_NE(flash, muzzleFlash) << "each shot flashes\n" << m_Output;
		muzzleFlash = flash;
	}

	EXPECT_EQ(Count("Unhandled animation event "), 1) << "the reload's server event, once\n" << m_Output;
	EXPECT_NE(m_Output.find("--> baseqdcombatweapon"), std::string::npos) << m_Output;
	EXPECT_EQ(Count("Unhandled animation event 5001"), 0) << "the shot's event is the client's\n" << m_Output;

	EXPECT_EQ(Count("output: (player,) -> (lamp,FireUser1)"), 1) << "burning starts once\n" << m_Output;
	EXPECT_TRUE(Holds(sections["unlit"], "net_watch 5 frame", "client has none")) << "the lamp alone is not sent\n"
																				 << m_Output;
	EXPECT_TRUE(Holds(sections["lit"], "net_watch 5 frame", "client at (64 0 96)"))
		<< "it goes with the player it lights\n" << m_Output;

	Lines saved = DumpByIndex(sections["saved"]);
	Lines loaded = DumpByIndex(sections["loaded"]);
	ASSERT_FALSE(saved.empty()) << m_Output;
	// A restored level's thinks are re-based 0.1 s after the saved moment, so
	// the flame's burns fall that much later after the load: the health, the
	// view punch and the vertical speed the burns give may differ by a burn.
	ASSERT_FALSE(Value(loaded, "m_iHealth").empty()) << m_Output;
	EXPECT_NEAR(std::atoi(Value(saved, "m_iHealth").c_str()), std::atoi(Value(loaded, "m_iHealth").c_str()), 1)
		<< m_Output;
	// A time at the saved moment is stored a millisecond later, so the
	// player's animation, advanced each command from its last advance, runs
	// that much behind after the load: its layers' cycles (at most about ten
	// a second) differ by at most 0.01.
	ASSERT_EQ(saved.size(), loaded.size()) << m_Output;
	for (size_t i = 0; i < saved.size(); ++i)
	{
		if (!IsLayerCycle(saved[i]))
			continue;
		const size_t equals = saved[i].find(" = ");
		ASSERT_EQ(saved[i].substr(0, equals), loaded[i].substr(0, equals)) << m_Output;
		EXPECT_NEAR(std::atof(saved[i].c_str() + equals + 3), std::atof(loaded[i].c_str() + equals + 3), 0.01)
			<< saved[i] << "\n" << m_Output;
	}
	for (Lines *pDump : {&saved, &loaded})
		std::erase_if(*pDump, [](const std::string &line) { return IsBurnDriven(line) || IsLayerCycle(line); });
	// A load activates the player again, which finds its lighting origin again
	// by the name the input gave it.
	EXPECT_EQ(Value(saved, "baseclass.baseclass.baseclass.baseclass.m_hLightingOrigin"), "entity 5") << m_Output;
	EXPECT_EQ(saved, loaded) << m_Output;
}
