// Dust volumes: their start flags ("StartDisabled", "Frozen", motes or cloud),
// the alpha written into the sent colour, and the on and off inputs.
#include "dlls/world/worldtestfixture.h"

#include "dlls/world/funcdust.h"
#include "ostrum1/network/sendprop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
// Spawns dust volumes from key values and reads back the flag word and the colour word that
// spawning and the on and off inputs leave in them. The flags add up from 1 for on, 2 for motes
// and 4 for frozen.
class FuncDustTest : public WorldTest
{
protected:
	testsupport::CSpewCapture m_ModelWarnings;
};

// The word the table's "m_Color" property reads from the entity.
uint32_t SentColorWord(const CFunc_Dust &dust)
{
	uint32_t word = 0;
	memcpy(&word, &dust.m_Color, sizeof(word));
	return word;
}
} // namespace

TEST_F(FuncDustTest, StartFlagsOfMotesAndClouds)
{
	// Frozen motes that start on give 1 + 2 + 4 = 7. A StartDisabled of "2" leaves the dust on,
	// while "10" turns it off.
	const struct
	{
		const char *m_pszClass;
		const char *m_pszStartDisabled;
		const char *m_pszFrozen;
		int m_nFlags;
	} CASES[] = {{"func_dustmotes", "0", "0", 3}, {"func_dustcloud", "0", "0", 1}, {"func_dustmotes", "0", "1", 7},
				 {"func_dustcloud", "2", "1", 5}, {"func_dustmotes", "1", "0", 2}, {"func_dustcloud", "10", "", 0}};
	for (const auto &c : CASES)
	{
		auto *pDust = Spawn<CFunc_Dust>(c.m_pszClass, {{"StartDisabled", c.m_pszStartDisabled}, {"Frozen", c.m_pszFrozen}});
		EXPECT_EQ(pDust->m_DustFlags, c.m_nFlags) << c.m_pszClass << " " << c.m_pszStartDisabled << " " << c.m_pszFrozen;
	}
}

TEST_F(FuncDustTest, TheAlphaKeyBecomesTheColoursAlphaByte)
{
	auto *pDust = Spawn<CFunc_Dust>("func_dustmotes", {{"Color", "255 128 0 10"}, {"Alpha", "200"}});
	// Read as a little-endian word, the bytes are red FF, green 80, blue 00 and alpha C8, which is
	// 200; the 10 in the colour key is replaced.
	EXPECT_EQ(SentColorWord(*pDust), 0xC80080FFu);
	// 513 is 0x201, whose low byte is 1.
	auto *pWide = Spawn<CFunc_Dust>("func_dustcloud", {{"Color", "1 2 3"}, {"Alpha", "513"}});
	EXPECT_EQ(pWide->m_Color.a(), 1) << "the low byte";
}

TEST_F(FuncDustTest, TurnOnAndTurnOffSwitchOnlyTheOnFlag)
{
	auto *pDust = Spawn<CFunc_Dust>("func_dustmotes", {{"StartDisabled", "1"}, {"Frozen", "1"}});
	variant_t none;
	// 6 (motes and frozen) becomes 7 and then 6 again.
	pDust->AcceptInput("TurnOn", nullptr, nullptr, none, 0);
	EXPECT_EQ(pDust->m_DustFlags, 7);
	pDust->AcceptInput("TurnOff", nullptr, nullptr, none, 0);
	EXPECT_EQ(pDust->m_DustFlags, 6);
}
