// The map-cycle walk: the map after the current one, wrapping, skipping maps
// the server does not have.
#include "dlls/gameinterface/gamerules/mapcycle.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// A cycle text, the current map and the map that must follow; the first field names the case when
// it fails.
struct CycleCase
{
	const char *m_pszWhat;
	const char *m_pszText;
	const char *m_pszCurrent;
	const char *m_pszNext;
};

// Answers whether the server has a map: four fixed names, compared with case.
bool Known(const char *pszMap)
{
	static const std::set<std::string> s_Maps = {"alpha", "beta", "gamma", "delta"};
	return s_Maps.count(pszMap) != 0;
}
} // namespace

TEST(MapCycleTest, TheNextKnownMapAfterTheCurrentOneFollows)
{
	// Two cases need tracing. In "nowhere beta gamma" the last map wraps to the first word, which
	// is unknown; the walk does not go on to beta but stays on gamma. In the last case the long
	// word is read as 31 x's and then "beta", so the current map is found in its tail and gamma
	// follows.
	const CycleCase cases[] = {
		{"the next word", "alpha beta gamma", "alpha", "beta"},
		{"names compare without case", "alpha beta gamma", "ALPHA", "beta"},
		{"the last map wraps to the first", "alpha\nbeta\ngamma\n", "gamma", "alpha"},
		{"a cycle without the current map starts at its first", "alpha beta", "delta", "alpha"},
		{"missing maps are skipped", "alpha nowhere elsewhere gamma", "alpha", "gamma"},
		{"an unknown first word with the current map last restarts it", "nowhere beta gamma", "gamma", "gamma"},
		{"an unknown first word and no current map keeps the current map", "nowhere", "beta", "beta"},
		{"an empty file keeps the current map", "", "beta", "beta"},
		{"white space only keeps the current map", " \t\r\n ", "beta", "beta"},
		{"a control character ends the cycle", "alpha beta \x01gamma delta", "beta", "alpha"},
		{"a byte of 128 or more ends the cycle", "alpha beta \xc3\xa9 delta", "beta", "alpha"},
		{"long words are read 31 characters at a time",
		 "alpha xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxbeta gamma", "beta", "gamma"},
	};
	for (const CycleCase &c : cases)
		EXPECT_EQ(NextMapInCycle(c.m_pszText, c.m_pszCurrent, Known), c.m_pszNext) << c.m_pszWhat;
}

TEST(MapCycleTest, NoFileKeepsTheCurrentMap)
{
	// Without a text the current map is the answer, and a null current map gives an empty name.
	EXPECT_EQ(NextMapInCycle(nullptr, "beta", Known), "beta");
	EXPECT_EQ(NextMapInCycle(nullptr, nullptr, Known), "");
}
