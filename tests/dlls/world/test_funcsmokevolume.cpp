// The smoke volume: its keys, the material it hands the client once the level
// is up, the inputs that change its speeds and density, and the colours as
// its network table packs them.
#include "dlls/world/worldtestfixture.h"

#include "dlls/world/funcsmokevolume.h"
#include "ostrum1/network/sendprop.h"
#include "support/sendpropsearch.h"

#include <gtest/gtest.h>

extern SendPropTable DT_FuncSmokeVolume;

TEST_F(WorldTest, ASmokeVolumeTakesItsKeysAndItsMaterialOnceActive)
{
	CFuncSmokeVolume *pSmoke = Spawn<CFuncSmokeVolume>(
		"func_smokevolume", {{"model", "*1"}, {"Color1", "255 128 0 200"}, {"Material", "particle/smoke"},
							 {"ParticleDrawWidth", "24"}, {"RotationSpeed", "10"}, {"Density", "0.25"}});
	ASSERT_NE(pSmoke, nullptr);
	EXPECT_EQ(pSmoke->CollisionProp()->OBBSize(), Vector(64, 64, 8));
	EXPECT_FLOAT_EQ(pSmoke->m_ParticleDrawWidth, 24.0f);
	EXPECT_FLOAT_EQ(pSmoke->m_Density, 0.25f);
	EXPECT_STREQ(pSmoke->m_MaterialName, "") << "the material goes out only once the level is up";
	pSmoke->Activate();
	EXPECT_STREQ(pSmoke->m_MaterialName, "particle/smoke");

	Fire(pSmoke, "SetDensity", "0.5");
	EXPECT_FLOAT_EQ(pSmoke->m_Density, 0.5f);
	EXPECT_FLOAT_EQ(pSmoke->m_RotationSpeed, 10.0f) << "only the density changes";
	Fire(pSmoke, "SetRotationSpeed", "3");
	Fire(pSmoke, "SetMovementSpeed", "7");
	EXPECT_FLOAT_EQ(pSmoke->m_RotationSpeed, 3.0f);
	EXPECT_FLOAT_EQ(pSmoke->m_MovementSpeed, 7.0f);

	const SendProp *pColor = FindSendProp(DT_FuncSmokeVolume, "m_Color1");
	ASSERT_NE(pColor, nullptr);
	ASSERT_NE(pColor->m_ValueProxy, nullptr);
	NetValue value;
	pColor->m_ValueProxy(pColor, pSmoke, &pSmoke->m_Color1, &value);
	EXPECT_EQ(static_cast<uint32_t>(value.m_nValue), 0xFF8000C8u) << "red highest, alpha lowest";
}
