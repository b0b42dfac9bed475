// "env_splash" over the fixture's floor (top at z 0) and in its water: the
// splash shrinks with the height of its drop and is not sent under water or
// from too high.
#include "../burningeffectsfixture.h"

#include "dlls/effects/emitters/envsplash.h"
#include "dlls/entities/io/variant.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
class EnvSplashTest : public BurningEffectsTest
{
protected:
	CEnvSplash *MakeSplash(int spawnFlags, const char *pszOrigin)
	{
		auto *pSplash = static_cast<CEnvSplash *>(CreateEntityByName("env_splash"));
		pSplash->KeyValue("spawnflags", std::to_string(spawnFlags).c_str());
		pSplash->KeyValue("origin", pszOrigin);
		pSplash->KeyValue("scale", "8");
		pSplash->Spawn();
		return pSplash;
	}
};
} // namespace

TEST_F(EnvSplashTest, TheSplashShrinksWithItsDropAndIsDroppedFromTooHigh)
{
	struct Case
	{
		int m_nSpawnFlags;
		const char *m_pszOrigin;
		bool m_bSent;
		float m_flScale;
		float m_flZ;
	};
	const Case cases[] = {
		{0, "0 0 60", true, 8.0f, 60.0f},
		{CEnvSplash::SF_SPLASH_DIMINISH, "0 0 60", true, 4.0f, 60.0f},
		{CEnvSplash::SF_SPLASH_DIMINISH, "0 0 110", false, 0.0f, 0.0f},
		{CEnvSplash::SF_SPLASH_FIND_WATER, "0 0 60", true, 8.0f, 0.0f},
		{CEnvSplash::SF_SPLASH_FIND_WATER, "600 0 -100", false, 0.0f, 0.0f},
	};
	for (const Case &c : cases)
	{
		CEnvSplash *pSplash = MakeSplash(c.m_nSpawnFlags, c.m_pszOrigin);
		const size_t before = m_TempEntCapture.Effects().size();
		pSplash->AcceptInput("Splash", nullptr, nullptr, variant_t(), 0);
		const auto &effects = m_TempEntCapture.Effects();
		ASSERT_EQ(effects.size(), before + (c.m_bSent ? 1u : 0u)) << c.m_nSpawnFlags << " at " << c.m_pszOrigin;
		if (!c.m_bSent)
			continue;
		EXPECT_EQ(effects.back().m_strName, "watersplash");
		EXPECT_NEAR(effects.back().m_data.m_flScale, c.m_flScale, 0.01f) << c.m_pszOrigin; // traces stop a hair above the floor
		EXPECT_NEAR(effects.back().m_data.m_vOrigin.z, c.m_flZ, 0.1f) << c.m_pszOrigin;
		EXPECT_EQ(effects.back().m_data.m_vNormal.z, 1.0f);
	}
}
