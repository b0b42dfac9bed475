// The generic impact decal turned into the decal of a surface's game material.
#include "decalscriptfixture.h"

namespace
{
struct TranslationCase
{
	const char *m_pszDecal;
	char m_chMaterial;
	const char *m_pszExpected;
};

// '-' turns the generic decal into an empty name, which has no decal index, but leaves "Blood"
// alone. 'C' and 'Z' give the name back, and a decal that is already specific, such as
// Impact.Metal, is not translated again.
constexpr TranslationCase CASES[] = {
	{"Impact.Concrete", 'M', "Impact.Metal"},
	{"impact.CONCRETE", 'M', "Impact.Metal"},
	{"Impact.Concrete", 'm', "Impact.Metal"},
	{"Impact.Concrete", 'W', "Impact.Wood"},
	{"Impact.Concrete", 'C', "Impact.Concrete"},
	{"Impact.Concrete", '-', ""},
	{"Impact.Concrete", 'Z', "Impact.Concrete"},
	{"Blood", 'M', "Blood"},
	{"Blood", '-', "Blood"},
	{"Impact.Metal", 'W', "Impact.Metal"},
};
} // namespace

class DecalTranslationTest : public DecalScriptTest, public ::testing::WithParamInterface<TranslationCase>
{
};

TEST_P(DecalTranslationTest, OnlyTheGenericImpactDecalIsTranslated)
{
	// 'C' has an entry for Impact.Wood, yet concrete must stay concrete. The lower-case
	// "impact.metal" has to come back as Impact.Metal, the spelling of the decal's own block.
	Load("\"Impact.Concrete\" { \"decals/concrete1\" \"1\" }\n"
		 "\"Impact.Metal\" { \"decals/metal1\" \"1\" }\n"
		 "\"Impact.Wood\" { \"decals/wood1\" \"1\" }\n"
		 "\"TranslationData\" { \"M\" \"impact.metal\" \"W\" \"Impact.Wood\" \"C\" \"Impact.Wood\" }\n");
	const TranslationCase &test = GetParam();
	EXPECT_STREQ(DecalSystem().TranslateDecalForGameMaterial(test.m_pszDecal, test.m_chMaterial), test.m_pszExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecalTranslationTest, ::testing::ValuesIn(CASES));

TEST_F(DecalScriptTest, TheNameGivenComesBackWhenItIsNotTranslated)
{
	const char *pszDecal = "Impact.Concrete";
	// Compares the pointers, not the text: the caller gets its own string back.
	EXPECT_EQ(DecalSystem().TranslateDecalForGameMaterial(pszDecal, 'C'), pszDecal);
	EXPECT_EQ(DecalSystem().TranslateDecalForGameMaterial(nullptr, 'M'), nullptr);
}
