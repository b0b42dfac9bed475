// Which collision groups the rules let collide.
#include "dlls/gameinterface/gamerules/singleplayrules.h"

#include <gtest/gtest.h>

namespace
{
// Two collision groups by number and whether they may collide.
struct Pair
{
	int m_nGroup0;
	int m_nGroup1;
	bool m_bCollide;
};
} // namespace

TEST(ShouldCollideTest, PairsCollideAsTheTableSaysWhicheverWayRoundTheyAreAsked)
{
	CSingleplayRules rules;
	// A pair stands here in one order only, as the loop asks for both. Order matters to the
	// reading, not to the result: {1, 0} says the same as {0, 1}.
	const Pair pairs[] = {
		{0, 0, true},	 {0, 10, false},  {10, 10, false}, {9, 14, true},	{0, 14, false},	 {14, 14, false},
		{1, 0, true},	 {1, 1, false},	  {1, 5, false},	 {2, 5, false},	  {0, 16, true},   {1, 16, false},	{5, 16, false},	 {16, 16, false},
		{5, 15, false},	 {3, 3, false},	  {6, 6, false},   {5, 5, true},	{0, 4, true},	 {3, 4, false},
		{4, 4, false},	 {11, 13, false}, {13, 13, false}, {5, 13, true},	{5, 11, false},	 {7, 11, false},
		{9, 11, false},	 {0, 11, true},	  {7, 12, true},   {12, 12, false}, {0, 12, false},	 {12, 13, false},
		{8, 9, true},	 {15, 15, true},
	};
	for (const Pair &pair : pairs)
	{
		EXPECT_EQ(rules.ShouldCollide(pair.m_nGroup0, pair.m_nGroup1), pair.m_bCollide)
			<< pair.m_nGroup0 << ", " << pair.m_nGroup1;
		// The same pair the other way round; the second message shows which order failed.
		EXPECT_EQ(rules.ShouldCollide(pair.m_nGroup1, pair.m_nGroup0), pair.m_bCollide)
			<< pair.m_nGroup1 << ", " << pair.m_nGroup0;
	}
}

TEST(ShouldCollideTest, EveryPairOfGroupsIsSymmetric)
{
	CSingleplayRules rules;
	// Runs past 16, the highest group in the table above, so that numbers the table does not name
	// are checked for symmetry too: 21 by 21 pairs.
	for (int a = 0; a <= 20; ++a)
		for (int b = 0; b <= 20; ++b)
			EXPECT_EQ(rules.ShouldCollide(a, b), rules.ShouldCollide(b, a)) << a << ", " << b;
}
