// The string pool: one copy per text whatever its letter case, null for null,
// and a full pool that refuses new texts instead of wrapping its node numbers.
#include "game_shared/stringpool/stringpool.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
TEST(StringPool, EqualTextsInAnyCaseShareTheFirstCopy)
{
	struct Case
	{
		const char *m_pszFirst;
		const char *m_pszLater;
		bool m_bShared;
	};
	const Case cases[] = {
		{"npc_keeper", "NPC_Keeper", true},
		{"Door01", "door01", true},
		{"door01", "door02", false},
		{"", "", true},
	};
	for (const Case &c : cases)
	{
		// Each case gets a pool of its own, so the count at the end is 1 for a shared text and 2
		// for separate ones.
		CStringPool pool;
		const char *pszFirst = pool.Intern(c.m_pszFirst);
		const char *pszLater = pool.Intern(c.m_pszLater);
		EXPECT_EQ(pszFirst == pszLater, c.m_bShared) << c.m_pszFirst << " / " << c.m_pszLater;
		// The spelling pooled first stays, even after the same text is asked for in another letter
		// case.
		EXPECT_STREQ(pszFirst, c.m_pszFirst);
		EXPECT_NE(pszFirst, c.m_pszFirst) << "the pool keeps its own copy";
		EXPECT_EQ(pool.Count(), c.m_bShared ? 1 : 2);
	}
}

TEST(StringPool, LookupFindsWithoutPooling)
{
	CStringPool pool;
	EXPECT_EQ(pool.Lookup("alpha"), nullptr);
	EXPECT_EQ(pool.Count(), 0);
	const char *pszAlpha = pool.Intern("alpha");
	// The pointer itself is compared: Lookup returns the pooled copy, not an equal text elsewhere.
	EXPECT_EQ(pool.Lookup("ALPHA"), pszAlpha);
	EXPECT_EQ(pool.Lookup(nullptr), nullptr);
	EXPECT_EQ(pool.Intern(nullptr), nullptr);
	EXPECT_EQ(pool.Count(), 1);
}

TEST(StringPool, ReleaseAllEmptiesThePoolForNewTexts)
{
	CStringPool pool;
	// Each string is a temporary that is gone after its statement, so the pool must have copied
	// the characters.
	for (int i = 0; i < 300; ++i)
		pool.Intern(("text" + std::to_string(i)).c_str());
	EXPECT_EQ(pool.Count(), 300);
	pool.ReleaseAll();
	EXPECT_EQ(pool.Count(), 0);
	EXPECT_EQ(pool.Lookup("text5"), nullptr);
	// The capital shows that nothing of the old "text5" is left: a surviving copy would have lent
	// its spelling.
	EXPECT_STREQ(pool.Intern("Text5"), "Text5");
}

TEST(StringPool, AFullPoolRefusesNewTextsWithAWarningAndKeepsItsOwn)
{
	CStringPool pool;
	// All these texts differ, because a repeated one would take no room. The last is "t65534".
	for (int i = 0; i < CStringPool::MAX_TEXTS; ++i)
		ASSERT_NE(pool.Intern(("t" + std::to_string(i)).c_str()), nullptr) << i;
	testsupport::CSpewCapture spew;
	EXPECT_EQ(pool.Intern("one more"), nullptr);
	EXPECT_NE(spew.Text().find("\"one more\" is not pooled"), std::string::npos) << spew.Text();
	EXPECT_EQ(pool.Count(), CStringPool::MAX_TEXTS);
	// A full pool still answers for texts it holds. This one is found in another letter case and
	// needs no new node.
	EXPECT_STREQ(pool.Intern("T65534"), "t65534");
	EXPECT_STREQ(pool.Lookup("t0"), "t0");
}
} // namespace
