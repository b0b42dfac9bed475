// The engine's live dynamic lights as client effects read them through the
// effects service: only lights alive at the client's clock, their radius
// shrunk by their decay, never more than the caller has room for.
#include "engine/services/engineclient.h"
#include "engine/services/engineeffects.h"

#include <gtest/gtest.h>

namespace
{
class ActiveDynamicLightsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_flSavedTime = EngineClient().Time();
		m_flSavedStamp = EngineClient().GetLastTimeStamp();
		EngineClient().SetClocks(10.0f, 10.0f);
	}
	void TearDown() override { EngineClient().SetClocks(m_flSavedTime, m_flSavedStamp); }

	CEngineEffects m_Effects;
	float m_flSavedTime = 0.0f;
	float m_flSavedStamp = 0.0f;
};

TEST_F(ActiveDynamicLightsTest, OnlyLiveLightsAreCopiedAndNoMoreThanThereIsRoomFor)
{
	m_Effects.AllocDynamicLight(1, Vector(1, 0, 0), 100.0f, 5.0f)->m_flDecay = 10.0f;
	m_Effects.AllocDynamicLight(2, Vector(2, 0, 0), 100.0f, 1.0f);
	m_Effects.AllocDynamicLight(3, Vector(3, 0, 0), 100.0f, 5.0f);
	EngineClient().SetClocks(12.0f, 12.0f);
	DynamicLight_t lights[CEngineEffects::MAX_DYNAMIC_LIGHTS];
	struct Case
	{
		int m_nRoom;
		int m_nCopied;
	};
	const Case cases[] = {{CEngineEffects::MAX_DYNAMIC_LIGHTS, 2}, {1, 1}, {0, 0}, {-3, 0}};
	for (const Case &c : cases)
		EXPECT_EQ(m_Effects.CopyActiveDynamicLights(lights, c.m_nRoom), c.m_nCopied) << c.m_nRoom;
	ASSERT_EQ(m_Effects.CopyActiveDynamicLights(lights, CEngineEffects::MAX_DYNAMIC_LIGHTS), 2);
	EXPECT_EQ(lights[0].m_nKey, 1);
	EXPECT_FLOAT_EQ(lights[0].m_flRadius, 80.0f) << "two seconds of decay";
	EXPECT_EQ(lights[1].m_nKey, 3);
	EXPECT_EQ(m_Effects.CopyActiveDynamicLights(nullptr, 4), 0);
}
} // namespace
