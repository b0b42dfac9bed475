// The weighted choice among a decal's materials.
#include "decalscriptfixture.h"

#include "support/testsupport.h"

#include <map>
#include <string>
#include <vector>

namespace
{
// At a share of 0.75 the standard deviation over 8000 draws is sqrt(0.75 * 0.25 / 8000), about
// 0.005, so a tolerance of 0.02 leaves room for four of them. Fewer draws would need wider
// tolerances.
constexpr int DRAWS = 8000;
} // namespace

class DecalChoiceTest : public DecalScriptTest
{
protected:
	// How often each engine index came out of the draws for the decal.
	std::map<int, int> Draw(const char *pszDecal)
	{
		// Indices that never come up get no key, so the size of the map tells how many different
		// results the draws gave. A failed lookup is counted too, under -1.
		std::map<int, int> counts;
		for (int draw = 0; draw < DRAWS; ++draw)
			++counts[DecalSystem().GetDecalIndexForName(pszDecal)];
		return counts;
	}
};

TEST_F(DecalChoiceTest, EachMaterialComesWithItsShareOfTheWeights)
{
	LoadAndPrecache("\"Blood\" { \"decals/light\" \"1\" \"decals/heavy\" \"3\" }\n");
	std::map<int, int> counts = Draw("Blood");

	// The size has to be checked before the lookups below: operator[] adds a zero entry for an
	// index that was never drawn.
	ASSERT_EQ(counts.size(), 2u);
	const double heavyShare = static_cast<double>(counts[EngineIndex("decals/heavy")]) / DRAWS;
	EXPECT_NEAR(heavyShare, 0.75, 0.02);
	EXPECT_EQ(counts[EngineIndex("decals/light")] + counts[EngineIndex("decals/heavy")], DRAWS);
}

TEST_F(DecalChoiceTest, TheSameSeedChoosesTheSameMaterials)
{
	LoadAndPrecache("\"Blood\" { \"decals/a\" \"1\" \"decals/b\" \"1\" \"decals/c\" \"2\" }\n");
	std::vector<int> first, second;
	// Both runs start from the same generator state. With shares of 1/4, 1/4 and 1/2, two
	// independent draws agree with a chance of 0.375, so 32 matches in a row can't be luck.
	m_Random.SetSeed(77);
	for (int draw = 0; draw < 32; ++draw)
		first.push_back(DecalSystem().GetDecalIndexForName("Blood"));
	m_Random.SetSeed(77);
	for (int draw = 0; draw < 32; ++draw)
		second.push_back(DecalSystem().GetDecalIndexForName("Blood"));
	EXPECT_EQ(first, second);
}

TEST_F(DecalChoiceTest, WeightsOfZeroGiveTheLastMaterialOrLeaveItOut)
{
	// With weights of zero alone the last material in script order wins. The second decal has a
	// zero on either side of its one weight, so neither place may let a zero through.
	LoadAndPrecache("\"Unweighted\" { \"decals/first\" \"0\" \"decals/second\" \"0\" \"decals/last\" \"0\" }\n"
					"\"OneWeighted\" { \"decals/never\" \"0\" \"decals/always\" \"2\" \"decals/never2\" \"0\" }\n");

	std::map<int, int> unweighted = Draw("Unweighted");
	ASSERT_EQ(unweighted.size(), 1u);
	EXPECT_EQ(unweighted.begin()->first, EngineIndex("decals/last"));
	std::map<int, int> oneWeighted = Draw("OneWeighted");
	ASSERT_EQ(oneWeighted.size(), 1u);
	EXPECT_EQ(oneWeighted.begin()->first, EngineIndex("decals/always"));
}

TEST_F(DecalChoiceTest, WeightsNearTheFloatRangesEndKeepTheirShares)
{
	// Each pair of weights adds up past the float range; the second material
	// still comes with its share.
	struct Case
	{
		const char *m_pszFirst;
		const char *m_pszSecond;
		// Second weight over the sum, worked out without overflow: 3e38 of 4e38 is 0.75, and
		// 1.7e38 of 5.1e38 is a third.
		double m_flSecondShare;
	};
	const Case cases[] = {
		{"3e38", "3e38", 0.5},
		{"1e38", "3e38", 0.75},
		{"3.4e38", "1.7e38", 1.0 / 3.0},
	};
	for (const Case &weights : cases)
	{
		// Blocks of one name add up, so without the shutdown the second case's materials would
		// join those of the first under "Huge".
		DecalSystem().Shutdown();
		LoadAndPrecache(std::string("\"Huge\" { \"decals/first\" \"") + weights.m_pszFirst +
						"\" \"decals/second\" \"" + weights.m_pszSecond + "\" }\n");
		std::map<int, int> counts = Draw("Huge");
		const double secondShare = static_cast<double>(counts[EngineIndex("decals/second")]) / DRAWS;
		EXPECT_NEAR(secondShare, weights.m_flSecondShare, 0.03) << weights.m_pszFirst << " " << weights.m_pszSecond;
		EXPECT_EQ(counts[EngineIndex("decals/first")] + counts[EngineIndex("decals/second")], DRAWS);
	}
}

TEST_F(DecalChoiceTest, AWeightBelowZeroOrNoNumberCountsAsZeroAndIsReported)
{
	testsupport::CSpewCapture spew;
	LoadAndPrecache("\"Scorch\" { \"decals/good\" \"1\" \"decals/bad\" \"-1\" \"decals/worse\" \"nan\" }\n");

	// One report each for "-1" and "nan"; the weight of 1 gives none.
	EXPECT_EQ(testsupport::CountOf(spew.TextOf(SPEW_WARNING), "it counts as 0"), 2) << spew.Text();
	EXPECT_NE(spew.TextOf(SPEW_WARNING).find("decal 'Scorch' material 'decals/bad' the weight -1"), std::string::npos);
	std::map<int, int> counts = Draw("Scorch");
	ASSERT_EQ(counts.size(), 1u);
	EXPECT_EQ(counts.begin()->first, EngineIndex("decals/good"));
}

TEST_F(DecalChoiceTest, NoDecalForNoNameAnUnknownNameOrAnUnprecachedMaterial)
{
	LoadAndPrecache("\"Scorch\" { \"decals/scorch1\" \"1\" }\n");
	EXPECT_EQ(DecalSystem().GetDecalIndexForName(nullptr), -1);
	EXPECT_EQ(DecalSystem().GetDecalIndexForName(""), -1);
	EXPECT_EQ(DecalSystem().GetDecalIndexForName("Scorch2"), -1);
	// A decal read after the level's precache has no engine index yet.
	Load("\"Late\" { \"decals/late\" \"1\" }\n", "scripts/late.txt");
	EXPECT_EQ(DecalSystem().GetDecalIndexForName("Late"), -1);
}

TEST_F(DecalChoiceTest, ABlockRepeatedUnderAnotherCaseAddsToTheSameDecal)
{
	// The merged list is decals/a with 0 and decals/b with 1, so b takes all draws. If the lookup
	// saw the first block alone, its zero weight would still give decals/a.
	LoadAndPrecache("\"Scorch\" { \"decals/a\" \"0\" }\n\"SCORCH\" { \"decals/b\" \"1\" }\n");
	std::map<int, int> counts = Draw("scorch");
	ASSERT_EQ(counts.size(), 1u);
	EXPECT_EQ(counts.begin()->first, EngineIndex("decals/b"));
}

namespace
{
struct weightsharecase_t
{
	const char *m_pszScript;
	const char *m_pszMaterial;
	double m_flShare;
};

constexpr int SHARE_PICKS = 4000;

// The first three cases share one pair of weights; the third swaps their order, which must not
// change the shares. For the rest, 4 of 2 + 2 + 4 is 0.5, and 1.5 of 0.5 + 1.5 is 0.75.
constexpr weightsharecase_t WEIGHT_SHARE_CASES[] = {
	{"\"Shot\" { \"decals/one\" \"1\" \"decals/three\" \"3\" }\n", "decals/one", 0.25},
	{"\"Shot\" { \"decals/one\" \"1\" \"decals/three\" \"3\" }\n", "decals/three", 0.75},
	{"\"Shot\" { \"decals/three\" \"3\" \"decals/one\" \"1\" }\n", "decals/one", 0.25},
	{"\"Shot\" { \"decals/a\" \"2\" \"decals/b\" \"2\" \"decals/c\" \"4\" }\n", "decals/c", 0.5},
	{"\"Shot\" { \"decals/a\" \"0.5\" \"decals/b\" \"1.5\" }\n", "decals/b", 0.75},
};
} // namespace

class DecalWeightShareTest : public DecalChoiceTest, public ::testing::WithParamInterface<weightsharecase_t>
{
};

TEST_P(DecalWeightShareTest, InFourThousandPicksAMaterialComesAboutAsOftenAsItsWeightShare)
{
	const weightsharecase_t &test = GetParam();
	LoadAndPrecache(test.m_pszScript);
	int picked = 0;
	for (int pick = 0; pick < SHARE_PICKS; ++pick)
		picked += DecalSystem().GetDecalIndexForName("Shot") == EngineIndex(test.m_pszMaterial) ? 1 : 0;
	// The spread is widest at a share of 0.5: sqrt(0.25 / 4000) is about 0.008, so 0.03 is nearly
	// four standard deviations.
	EXPECT_NEAR(static_cast<double>(picked) / SHARE_PICKS, test.m_flShare, 0.03);
}

INSTANTIATE_TEST_SUITE_P(Weights, DecalWeightShareTest, ::testing::ValuesIn(WEIGHT_SHARE_CASES));

TEST_F(DecalChoiceTest, WeightsOneAndThreeGiveAboutOneToThreeInFourThousandPicks)
{
	LoadAndPrecache("\"Shot\" { \"decals/one\" \"1\" \"decals/three\" \"3\" }\n");
	int one = 0;
	int three = 0;
	for (int pick = 0; pick < SHARE_PICKS; ++pick)
	{
		const int index = DecalSystem().GetDecalIndexForName("Shot");
		one += index == EngineIndex("decals/one") ? 1 : 0;
		three += index == EngineIndex("decals/three") ? 1 : 0;
	}
	EXPECT_EQ(one + three, SHARE_PICKS);
	// Guards the division below.
	ASSERT_GT(one, 0);
	// A ratio from 2.6 to 3.4 allows 910 to 1111 picks of decals/one out of 4000, around the
	// expected 1000.
	EXPECT_NEAR(static_cast<double>(three) / one, 3.0, 0.4);
}
