// Dynamic lights: one record per key while it lives, key 0 always a record of
// its own, the light dying soonest given up when every one lives, out once the
// client's clock passes the die time or the decay has eaten the radius, and
// each live light recorded in the view with its values.
#include "recordedview.h"

#include "engine/services/engineclient.h"
#include "engine/services/engineeffects.h"

#include <gtest/gtest.h>
#include <set>

using modelsfxtest::Recorded;

namespace
{
// These tests drive a CEngineEffects directly and choose the time it sees. The fixture sets the
// engine client's clocks to 10 before each test, and allocation adds a light's lifetime to that
// clock to get its die time. The live list is asked for at an explicit time, so a test can look
// ahead without moving the clock. The clocks outlive the test, so they are saved first and put
// back after it.
class DynamicLightsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_flSavedTime = EngineClient().Time();
		m_flSavedStamp = EngineClient().GetLastTimeStamp();
		At(10.0f);
	}
	void TearDown() override { EngineClient().SetClocks(m_flSavedTime, m_flSavedStamp); }

	static void At(float flTime) { EngineClient().SetClocks(flTime, flTime); }
	// A set folds equal keys together, so two living lights of key 0 would show as one; tests that
	// need the number of lights use the list's size instead.
	std::set<int> LiveKeys(float flTime) const
	{
		std::set<int> keys;
		for (const DynamicLight_t &light : m_Effects.LiveDynamicLights(flTime))
			keys.insert(light.m_nKey);
		return keys;
	}

	CEngineEffects m_Effects;
	float m_flSavedTime = 0.0f;
	float m_flSavedStamp = 0.0f;
};

TEST_F(DynamicLightsTest, AKeyKeepsItsLightWhileItLives)
{
	DynamicLight_t *pFirst = m_Effects.AllocDynamicLight(7, Vector(1, 2, 3), 100.0f, 1.0f);
	pFirst->m_nRed = 10;
	pFirst->m_nFlags = DYNAMIC_LIGHT_CONE;
	At(10.5f);
	DynamicLight_t *pAgain = m_Effects.AllocDynamicLight(7, Vector(4, 5, 6), 50.0f, 1.0f);
	EXPECT_EQ(pAgain, pFirst) << "the key's light comes back";
	EXPECT_EQ(pAgain->m_nRed, 255) << "filled afresh";
	EXPECT_EQ(pAgain->m_nFlags, 0);
	EXPECT_EQ(pAgain->m_vecOrigin, Vector(4, 5, 6));
	EXPECT_FLOAT_EQ(pAgain->m_flDieTime, 11.5f);
	EXPECT_NE(m_Effects.AllocDynamicLight(8, Vector(0, 0, 0), 50.0f, 1.0f), pFirst) << "another key, another light";
	EXPECT_NE(m_Effects.AllocDynamicLight(0, Vector(0, 0, 0), 50.0f, 1.0f),
			  m_Effects.AllocDynamicLight(0, Vector(0, 0, 0), 50.0f, 1.0f))
		<< "key 0 never shares";
	// Key 7 once, key 8 once and key 0 twice.
	EXPECT_EQ(m_Effects.LiveDynamicLights(10.5f).size(), 4u);
}

TEST_F(DynamicLightsTest, ALightIsOutOnceTheClockPassesItsDieTimeOrItsRadiusDecays)
{
	m_Effects.AllocDynamicLight(1, Vector(0, 0, 0), 100.0f, 1.0f);
	// The decay is in units per second: from 100 at time 10 the radius is 50 at 11 and 0 at 12,
	// well before the die time of 15.
	m_Effects.AllocDynamicLight(2, Vector(0, 0, 0), 100.0f, 5.0f)->m_flDecay = 50.0f;
	struct Case
	{
		float m_flTime;
		std::set<int> m_Live;
	};
	// Key 1 dies at 11 and still counts at exactly 11, going out just after. Key 2 has a radius of
	// 5 left at 11.9, and a radius of exactly 0 at 12 is already out.
	const Case cases[] = {{10.0f, {1, 2}}, {11.0f, {1, 2}}, {11.01f, {2}}, {11.9f, {2}}, {12.0f, {}}, {20.0f, {}}};
	for (const Case &test : cases)
		EXPECT_EQ(LiveKeys(test.m_flTime), test.m_Live) << "at " << test.m_flTime;
	ASSERT_EQ(m_Effects.LiveDynamicLights(11.0f).size(), 2u);
	for (const DynamicLight_t &light : m_Effects.LiveDynamicLights(11.0f))
		EXPECT_FLOAT_EQ(light.m_flRadius, light.m_nKey == 2 ? 50.0f : 100.0f) << "key " << light.m_nKey;

	At(11.5f);
	DynamicLight_t *pReused = m_Effects.AllocDynamicLight(1, Vector(0, 0, 0), 10.0f, 1.0f);
	EXPECT_FLOAT_EQ(pReused->m_flDieTime, 12.5f) << "a dead key starts again";
	m_Effects.ClearDynamicLights();
	EXPECT_TRUE(m_Effects.LiveDynamicLights(11.5f).empty());
}

TEST_F(DynamicLightsTest, WhenEveryLightLivesTheOneDyingSoonestIsTaken)
{
	// Key 9 dies at 10.5 and the others at 12, so at time 10 every record is taken by a living
	// light.
	for (int nKey = 1; nKey <= CEngineEffects::MAX_DYNAMIC_LIGHTS; ++nKey)
		m_Effects.AllocDynamicLight(nKey, Vector(0, 0, 0), 10.0f, nKey == 9 ? 0.5f : 2.0f);
	m_Effects.AllocDynamicLight(100, Vector(0, 0, 0), 10.0f, 2.0f);
	const std::set<int> live = LiveKeys(10.0f);
	EXPECT_EQ(live.size(), static_cast<size_t>(CEngineEffects::MAX_DYNAMIC_LIGHTS));
	EXPECT_EQ(live.count(9), 0u) << "the light dying soonest gave way";
	EXPECT_EQ(live.count(100), 1u);
}

TEST_F(DynamicLightsTest, EachLiveLightIsRecordedWithItsValues)
{
	DynamicLight_t *pLight = m_Effects.AllocDynamicLight(42, Vector(1, 2, 3), 80.0f, 1.0f);
	pLight->m_nRed = 255;
	pLight->m_nGreen = 128;
	pLight->m_nBlue = 64;
	pLight->m_nExponent = 5;
	pLight->m_nFlags = DYNAMIC_LIGHT_CONE;
	pLight->m_vecDirection = Vector(0, 0, -1);
	// A negative lifetime puts the die time at 9, already behind the clock.
	m_Effects.AllocDynamicLight(43, Vector(0, 0, 0), 80.0f, -1.0f);
	const std::vector<DrawItem_t> items = Recorded([&] { m_Effects.RecordDynamicLights(); });
	ASSERT_EQ(items.size(), 1u) << "the dead light is not recorded";
	EXPECT_EQ(items[0].m_eKind, DRAW_ITEM_DYNAMIC_LIGHT);
	EXPECT_EQ(items[0].m_strText, "42");
	EXPECT_TRUE(items[0].m_Vertices.empty());
	// Origin, radius, colour, exponent, die time (10 + 1), flags, then direction.
	const std::vector<float> values = {1, 2, 3, 80, 255, 128, 64, 5, 11, DYNAMIC_LIGHT_CONE, 0, 0, -1};
	EXPECT_EQ(items[0].m_Values, values);
}
} // namespace
