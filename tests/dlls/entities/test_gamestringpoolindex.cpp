// The game string pool's hash index against the plain ordered pool: over random
// texts in random case, both pool and find the same texts, in the case first
// pooled, one copy per text regardless of case, with the same limit.
#include "game_shared/stringpool/gamestringpool.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace
{
std::string RandomText(std::mt19937 &random)
{
	static const char s_Letters[] = "aAbBcCzZ_09@[`{\xC4\xE4";
	std::uniform_int_distribution<int> length(0, 4);
	std::uniform_int_distribution<size_t> letter(0, sizeof(s_Letters) - 2);
	std::string text;
	for (int n = length(random); n > 0; --n)
		text += s_Letters[letter(random)];
	return text;
}

TEST(GameStringPoolIndex, AgreesWithThePlainPoolOverRandomTexts)
{
	std::mt19937 random(35);
	CGameStringPool pool;
	CStringPool plain;
	// The pooled copy of each plain copy: equal texts must always get the same one.
	std::map<const char *, const char *> copies;
	for (int step = 0; step < 20000; ++step)
	{
		const std::string text = RandomText(random);
		const bool bAllocate = random() % 2 == 0;
		const char *pszPooled = bAllocate ? pool.Allocate(text.c_str()) : pool.Find(text.c_str());
		const char *pszPlain =
			text.empty() ? nullptr : (bAllocate ? plain.Intern(text.c_str()) : plain.Lookup(text.c_str()));
		ASSERT_EQ(pszPooled == nullptr, pszPlain == nullptr) << "\"" << text << "\" at step " << step;
		if (pszPlain)
		{
			EXPECT_STREQ(pszPooled, pszPlain);
			const auto [it, bNew] = copies.emplace(pszPlain, pszPooled);
			EXPECT_EQ(it->second, pszPooled) << "\"" << text << "\"";
		}
		ASSERT_EQ(pool.Count(), plain.Count());
		if (step == 10000)
		{
			pool.ReleaseAll();
			plain.ReleaseAll();
			copies.clear();
		}
	}
}

TEST(GameStringPoolIndex, AFullPoolWarnsAndStillFindsItsTexts)
{
	CGameStringPool pool;
	for (int i = 0; i < CStringPool::MAX_TEXTS; ++i)
		ASSERT_NE(pool.Allocate(("text" + std::to_string(i)).c_str()), nullptr);

	testsupport::CSpewCapture capture;
	EXPECT_EQ(pool.Allocate("one too many"), nullptr);
	EXPECT_NE(capture.Text().find("\"one too many\" is not pooled"), std::string::npos);
	EXPECT_EQ(pool.Find("one too many"), nullptr);
	EXPECT_STREQ(pool.Allocate("TEXT7"), "text7");
	EXPECT_EQ(pool.Count(), CStringPool::MAX_TEXTS);
}

// Released through its base class, the pool forgets its index too: nothing
// found points at a freed copy.
TEST(GameStringPoolIndex, AReleaseThroughTheBaseClassEmptiesTheIndex)
{
	CGameStringPool pool;
	pool.Allocate("lamp");
	static_cast<CStringPool &>(pool).ReleaseAll();
	EXPECT_EQ(pool.Find("LAMP"), nullptr);
	const char *pszLamp = pool.Allocate("Lamp");
	EXPECT_STREQ(pszLamp, "Lamp");
	EXPECT_EQ(pool.Find("lamp"), pszLamp);
	EXPECT_EQ(pool.Count(), 1);
}
} // namespace
