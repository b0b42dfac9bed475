// The texture toggle: it steps or sets the texture frame of every entity its
// target names, takes only whole numbers, and does nothing without targets.
#include "dlls/world/worldtestfixture.h"

#include "dlls/effects/texturetoggle.h"

#include <gtest/gtest.h>

namespace
{
class TextureToggleTest : public WorldTest
{
protected:
	// Sends the value as text, as a map would. Inputs that take no value use the empty default.
	void Fire(CBaseEntity *pToggle, const char *pszInput, const char *pszValue = "")
	{
		variant_t value;
		value.SetString(AllocPooledString(pszValue));
		pToggle->AcceptInput(pszInput, nullptr, nullptr, value, 0);
	}
};
} // namespace

TEST_F(TextureToggleTest, StepsAndSetsTheFrameOfEveryTarget)
{
	CBaseEntity *pFirst = Spawn<CBaseEntity>("info_target", {{"targetname", "panel"}});
	CBaseEntity *pSecond = Spawn<CBaseEntity>("info_target", {{"targetname", "panel"}});
	CBaseEntity *pOther = Spawn<CBaseEntity>("info_target", {{"targetname", "other"}});
	auto *pToggle = Spawn<CTextureToggle>("env_texturetoggle", {{"target", "panel"}});
	// Two steps from frame 0 must give 2 on both panels, so each target is stepped once per input.
	Fire(pToggle, "IncrementTextureIndex");
	Fire(pToggle, "IncrementTextureIndex");
	EXPECT_EQ(pFirst->m_iTextureFrameIndex, 2);
	EXPECT_EQ(pSecond->m_iTextureFrameIndex, 2);
	EXPECT_EQ(pOther->m_iTextureFrameIndex, 0);
	// Text that is not wholly an integer, or is too large for an int such as 99999999999, sets
	// frame 0. The order matters: "1.5" follows 5 and "word" follows -3, which shows that refused
	// text resets the frame instead of leaving it.
	const struct
	{
		const char *m_pszValue;
		int m_nExpected;
	} CASES[] = {{"5", 5}, {"1.5", 0}, {"-3", -3}, {"word", 0}, {"", 0}, {"99999999999", 0}};
	for (const auto &c : CASES)
	{
		Fire(pToggle, "SetTextureIndex", c.m_pszValue);
		EXPECT_EQ(pFirst->m_iTextureFrameIndex, c.m_nExpected) << c.m_pszValue;
		EXPECT_EQ(pSecond->m_iTextureFrameIndex, c.m_nExpected) << c.m_pszValue;
	}

	// The numbers outputs send: an integer sets the frame, a float gives 0.
	variant_t number;
	number.SetInt(7);
	EXPECT_TRUE(pToggle->AcceptInput("SetTextureIndex", nullptr, nullptr, number, 0));
	EXPECT_EQ(pFirst->m_iTextureFrameIndex, 7);
	// The frame is 7 at this point, so the 0 below is a real write. Even a float with a whole
	// value is not taken as a number.
	number.SetFloat(3.0f);
	EXPECT_TRUE(pToggle->AcceptInput("SetTextureIndex", nullptr, nullptr, number, 0));
	EXPECT_EQ(pFirst->m_iTextureFrameIndex, 0);
}

TEST_F(TextureToggleTest, ATargetThatNamesNothingDoesNothing)
{
	auto *pToggle = Spawn<CTextureToggle>("env_texturetoggle", {{"target", "nobody"}});
	Fire(pToggle, "IncrementTextureIndex");
	Fire(pToggle, "SetTextureIndex", "3");
	// This one has no target key at all, unlike the first, whose target matches nothing.
	auto *pUntargeted = Spawn<CTextureToggle>("env_texturetoggle", {});
	Fire(pUntargeted, "IncrementTextureIndex");
	// The toggle must not fall back to stepping itself.
	EXPECT_EQ(pToggle->m_iTextureFrameIndex, 0);
}
