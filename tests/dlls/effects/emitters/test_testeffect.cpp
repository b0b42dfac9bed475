// "test_effect": one beam a tenth of a second after a use, all gone after
// three seconds, ready for the next use.
#include "../burningeffectsfixture.h"

#include "dlls/effects/emitters/testeffect.h"

#include <gtest/gtest.h>

TEST_F(BurningEffectsTest, TheTestEffectGrowsBeamsForThreeSecondsThenClearsThem)
{
	auto *pEffect = static_cast<CTestEffect *>(CreateEntityByName("test_effect"));
	pEffect->KeyValue("origin", "0 0 64");
	pEffect->Spawn();
	for (int use = 0; use < 2; ++use)
	{
		const float start = Now();
		pEffect->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
		RunUntil(start + 1.05f);
		EXPECT_EQ(pEffect->m_iBeam, CountOf("beam")) << use;
		EXPECT_GE(pEffect->m_iBeam, 9) << use;
		EXPECT_LE(pEffect->m_iBeam, 11) << use;
		RunUntil(start + 3.5f);
		EXPECT_EQ(CountOf("beam"), 0) << use;
		EXPECT_EQ(pEffect->m_iBeam, 0) << use;
	}
}
