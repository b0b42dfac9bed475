// A level fills a smoke grenade cloud through its input "FillVolume": the
// cloud sends stage 1 and spans 100 units on every side, as its expansion
// makes it; a second fill changes nothing more.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/effects/particlesmokegrenade.h"
#include "dlls/entities/sendroundtrip.h"
#include "interfaces/edict.h"

#include <gtest/gtest.h>

namespace smokecloudinputtest
{
using SmokeCloudInputTest = EntityTest;

TEST_F(SmokeCloudInputTest, FillVolumeExpandsTheCloudOnce)
{
	auto *pCloud = static_cast<ParticleSmokeGrenade *>(Create("env_particlesmokegrenade"));
	DispatchSpawn(pCloud);
	const SendPropTable &table = *pCloud->GetServerClass()->m_pTable;
	ASSERT_EQ(RoundTrip(table, pCloud).at("m_CurrentStage").m_nValue, 0);
	variant_t none;
	for (int fill = 0; fill < 2; ++fill)
	{
		EXPECT_TRUE(pCloud->AcceptInput("FillVolume", nullptr, nullptr, none, 0)) << fill;
		EXPECT_EQ(RoundTrip(table, pCloud).at("m_CurrentStage").m_nValue, 1) << fill;
		EXPECT_EQ(pCloud->CollisionProp()->OBBSize(), Vector(100, 100, 100)) << fill;
	}
}
} // namespace smokecloudinputtest
