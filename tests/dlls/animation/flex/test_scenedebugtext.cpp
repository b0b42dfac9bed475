// The text a "debugtext" generic event shows: never past the end of its parameters.
#include "dlls/animation/flex/scenedebugtext.h"

#include <gtest/gtest.h>

namespace
{
// Checks that SceneDebugText returns what follows the prefix "debugtext" and skips at most one
// blank, so two blanks leave one. A bare prefix gives an empty string; null is the answer for null
// input or a missing prefix, which is matched by case.
TEST(SceneDebugTextTest, TheTextFollowsThePrefixAndOneOptionalBlank)
{
	struct Case
	{
		const char *m_pszParameters;
		const char *m_pszText;
	};
	const Case cases[] = {
		{"debugtext Hello there", "Hello there"},
		{"debugtextHello", "Hello"},
		{"debugtext  two blanks", " two blanks"},
		{"debugtext", ""},
		{"debugtext ", ""},
	};
	for (const Case &c : cases)
	{
		const char *pszText = SceneDebugText(c.m_pszParameters);
		ASSERT_NE(pszText, nullptr) << c.m_pszParameters;
		EXPECT_STREQ(pszText, c.m_pszText) << c.m_pszParameters;
	}
	for (const char *pszOther : {"", "debug", "Debugtext hi", "custom_parameter"})
		EXPECT_EQ(SceneDebugText(pszOther), nullptr) << pszOther;
	EXPECT_EQ(SceneDebugText(nullptr), nullptr);
}
} // namespace
