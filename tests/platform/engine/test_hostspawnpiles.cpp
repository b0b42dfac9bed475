// A level whose physics props spawn inside one another warns once where the
// pile is, so that the designer sees why its steps are slow; props spaced
// apart, or a pile too small to matter, say nothing. The level then runs and
// ends as any other (its bodies' pairs dropped at once as it goes).
#include "physicsloadfixture.h"

#include <string>

namespace
{
constexpr const char *PILES_WARNING = "physics objects spawned inside one another at";

std::string PilesCrate(int x, int y, int z)
{
	return "{\n\"classname\" \"prop_physics\"\n\"origin\" \"" + std::to_string(x) + " " + std::to_string(y) + " " +
		   std::to_string(z) + "\"\n\"model\" \"models/props/crate_physics.mdl\"\n}\n";
}

// A floor whose top is at z = 0, the player's start and the crates: piled
// crates all at (0 0 40), the others 64 units apart in rows of 15.
std::string PilesLevel(int piled, int spaced)
{
	std::string text = "{\n\"classname\" \"worldspawn\"\n"
					   "\t{\n\t\tbox ( -1024 -512 -16 ) ( 512 512 0 )\n\t\tsurface \"stone/floor\"\n\t}\n}\n"
					   "{\n\"classname\" \"info_player_start\"\n\"origin\" \"-1000 -500 0\"\n}\n";
	for (int i = 0; i < piled; ++i)
		text += PilesCrate(0, 0, 40);
	for (int i = 0; i < spaced; ++i)
		text += PilesCrate(-960 + 64 * (i % 15), -448 + 64 * (i / 15), 40);
	return text;
}

int PilesCount(const std::string &output, const std::string &text)
{
	int count = 0;
	for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
		++count;
	return count;
}

struct PilesCase_t
{
	const char *m_pszLevel;
	int m_nPiled;
	int m_nSpaced;
	// The one warning expected, or null for none.
	const char *m_pszWarning;
};
} // namespace

TEST_F(PhysicsLoadTest, CratesSpawnedInsideOneAnotherWarnOnceWhereTheyArePiled)
{
	const PilesCase_t cases[] = {
		{"piles_200", 200, 0, "200 physics objects spawned inside one another at (0 0 40)"},
		{"piles_beside_spaced", 40, 150, "40 physics objects spawned inside one another at (0 0 40)"},
		{"piles_spaced", 0, 200, nullptr},
		{"piles_small", 31, 0, nullptr},
	};
	WriteLevel("piles_next", PilesLevel(0, 0));
	for (const PilesCase_t &test : cases)
	{
		SCOPED_TRACE(test.m_pszLevel);
		WriteLevel(test.m_pszLevel, PilesLevel(test.m_nPiled, test.m_nSpaced));
		// The level ends by the change to the next (and again when the host quits).
		const std::string output =
			Run(std::string("+map ") + test.m_pszLevel + " +run_ticks 2 +echo ==NEXT +map piles_next +run_ticks 1 +echo ==DONE");
		ASSERT_NE(output.find("==DONE"), std::string::npos) << output;
		EXPECT_EQ(PilesCount(output, PILES_WARNING), test.m_pszWarning ? 1 : 0) << output;
		if (test.m_pszWarning)
		{
			EXPECT_NE(output.find(test.m_pszWarning), std::string::npos) << output;
		}
	}
}
