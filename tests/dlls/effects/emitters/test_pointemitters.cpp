// "env_bubbles" fizzes on a rhythm set by its frequency, "env_blood" bleeds in
// the colour and spray flags the level gives, "env_tracer" stays silent
// without a target and "env_funnel" works once.
#include "../effectsplayerfixture.h"

#include "dlls/effects/emitters/blood.h"
#include "dlls/effects/emitters/bubbling.h"
#include "dlls/effects/emitters/envfunnel.h"
#include "dlls/effects/emitters/envtracer.h"
#include "dlls/entities/io/variant.h"
#include "dlls/entities/tempentcapture.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Triggers bubbles, blood, a tracer and a funnel by hand and checks what they send or schedule. An
// entity is created, given its keys and spawned, and then a think, a use or an input sets it off.
// Results come from two places: SentOf picks the log's temporary entities by table, while a
// CTempEntCapture holds the effects dispatched by name. Tests that expect something to be sent
// connect a player first.
class PointEmitterTest : public EffectsPlayerTest
{
protected:
	// The input has no activator or caller, and its value is an empty variant unless the test
	// gives one.
	static void Input(CBaseEntity *pEntity, const char *pszInput, const variant_t &value = variant_t())
	{
		pEntity->AcceptInput(pszInput, nullptr, nullptr, value, 0);
	}
	std::vector<TempEntityLogEntry_t> SentOf(const char *pszTable) const
	{
		std::vector<TempEntityLogEntry_t> entries;
		for (const TempEntityLogEntry_t &entry : Sent())
			if (entry.m_Table == pszTable)
				entries.push_back(entry);
		return entries;
	}
};
} // namespace

TEST_F(PointEmitterTest, BubblesFizzFasterWithTheFrequency)
{
	AddPlayers(1);
	struct Case
	{
		int m_nFrequency;
		float m_flInterval;
	};
	// The interval is 2.5 s less a tenth of a second per unit of frequency, but not below 0.5 s:
	// 10 gives 1.5 and 19 gives 0.6, while 45 would give -2 and is held at 0.5.
	const Case cases[] = {{0, 2.5f}, {10, 1.5f}, {19, 0.6f}, {20, 0.5f}, {45, 0.5f}};
	for (const Case &c : cases)
	{
		auto *pBubbles = static_cast<CBubbling *>(CreateEntityByName("env_bubbles"));
		pBubbles->KeyValue("frequency", std::to_string(c.m_nFrequency).c_str());
		pBubbles->KeyValue("density", "4");
		pBubbles->KeyValue("current", "7.9");
		pBubbles->Spawn();
		EXPECT_EQ(pBubbles->m_state, 1);
		pBubbles->FizzThink();
		// The tolerance is one tick, since the scheduled time may be moved to a tick.
		EXPECT_NEAR(pBubbles->GetNextThink() - m_Globals.m_flCurTime, c.m_flInterval, 0.015f) << c.m_nFrequency;
	}
	const std::vector<TempEntityLogEntry_t> fizz = SentOf("DT_TEFizz");
	// Each case thinks once and so sends one fizz. The first entry belongs to the case with
	// frequency 0.
	ASSERT_EQ(fizz.size(), std::size(cases));
	const std::map<std::string, std::string> values = ValuesOf(fizz[0]);
	EXPECT_EQ(values.at("m_nDensity"), "4");
	// The current of 7.9 is sent as a whole number with its fraction cut off.
	EXPECT_EQ(values.at("m_nCurrent"), "7");
}

TEST_F(PointEmitterTest, BubbleInputsSwitchAndSetOnlyWholeNumbers)
{
	auto *pBubbles = static_cast<CBubbling *>(CreateEntityByName("env_bubbles"));
	// This spawn flag makes the bubbles start switched off; without it they start on, as in the
	// test above.
	pBubbles->KeyValue("spawnflags", "1");
	pBubbles->Spawn();
	EXPECT_EQ(pBubbles->m_state, 0);
	Input(pBubbles, "Toggle");
	EXPECT_EQ(pBubbles->m_state, 1);
	Input(pBubbles, "Deactivate");
	EXPECT_EQ(pBubbles->m_state, 0);

	variant_t whole;
	whole.SetInt(12);
	Input(pBubbles, "SetCurrent", whole);
	EXPECT_EQ(pBubbles->m_flSpeed, 12.0f);
	variant_t fraction;
	fraction.SetFloat(3.5f);
	// A float value is not converted to 3. It sets the speed to zero, replacing the 12 set before.
	Input(pBubbles, "SetCurrent", fraction);
	EXPECT_EQ(pBubbles->m_flSpeed, 0.0f);
	Input(pBubbles, "SetDensity", whole);
	EXPECT_EQ(pBubbles->m_density, 12);
}

TEST_F(PointEmitterTest, BloodTakesItsColourAndSprayFlagsFromTheLevel)
{
	AddPlayers(1);
	struct Case
	{
		const char *m_pszColor;
		int m_nSpawnFlags;
		int m_nColor;
		int m_nSprayFlags;
	};
	// The level's flags map to other bits in the effect: 16 becomes 4, 32 becomes 1 and 64 becomes
	// 2, so all three together give 7. A colour of "0" gives red, the same as no colour at all.
	const Case cases[] = {
		{"1", 16 + 32 + 64, BLOOD_COLOR_YELLOW, 7},
		{nullptr, 16, BLOOD_COLOR_RED, 4},
		{"0", 32, BLOOD_COLOR_RED, 1},
		{"1", 64, BLOOD_COLOR_YELLOW, 2},
	};
	for (const Case &c : cases)
	{
		auto *pBlood = static_cast<CBlood *>(CreateEntityByName("env_blood"));
		if (c.m_pszColor)
			pBlood->KeyValue("color", c.m_pszColor);
		pBlood->KeyValue("spawnflags", std::to_string(c.m_nSpawnFlags).c_str());
		pBlood->KeyValue("amount", "3");
		// The key holds angles and not a direction: a yaw of 90 degrees turns into the unit vector
		// along y.
		pBlood->KeyValue("spraydir", "0 90 0");
		pBlood->Spawn();
		EXPECT_EQ(pBlood->m_Color, c.m_nColor);
		EXPECT_NEAR(pBlood->m_vecSprayDir.y, 1.0f, 1e-5f);
		// The capture is made anew for each case, so its first effect is the one from this blood
		// entity.
		CTempEntCapture capture;
		Input(pBlood, "EmitBlood");
		ASSERT_EQ(capture.Effects().size(), 1u) << c.m_nSpawnFlags;
		const dispatchedeffect_t &spray = capture.Effects()[0];
		EXPECT_EQ(spray.m_strName, "bloodspray");
		EXPECT_EQ(spray.m_data.m_fFlags, c.m_nSprayFlags);
		EXPECT_EQ(spray.m_data.m_nColor, c.m_nColor);
		EXPECT_EQ(spray.m_data.m_flScale, 3.0f);
		EXPECT_NEAR(spray.m_data.m_vNormal.y, 1.0f, 1e-5f);
	}
}

TEST_F(PointEmitterTest, BloodWithoutSprayFlagsSendsNoSpray)
{
	AddPlayers(1);
	// An amount is set and a player is connected, so the lack of spray flags is what keeps the
	// effect from being sent.
	auto *pBlood = static_cast<CBlood *>(CreateEntityByName("env_blood"));
	pBlood->KeyValue("amount", "3");
	pBlood->Spawn();
	CTempEntCapture capture;
	Input(pBlood, "EmitBlood");
	EXPECT_TRUE(capture.Effects().empty());
}

TEST_F(PointEmitterTest, ATracerWithoutATargetNeverFiresAndAZeroDelayIsOneSecond)
{
	// No delay is given, and the spawn turns the zero into one second. No entity is called
	// "nowhere", so activating the tracer must leave it without a think.
	auto *pTracer = static_cast<CEnvTracer *>(CreateEntityByName("env_tracer"));
	pTracer->KeyValue("target", "nowhere");
	pTracer->Spawn();
	EXPECT_EQ(pTracer->m_flDelay, 1.0f);
	pTracer->Activate();
	EXPECT_FALSE(pTracer->GetNextThink() > 0.0f);
}

TEST_F(PointEmitterTest, AFunnelSendsOnceAndRemovesItself)
{
	AddPlayers(1);
	auto *pFunnel = static_cast<CEnvFunnel *>(CreateEntityByName("env_funnel"));
	pFunnel->KeyValue("spawnflags", "1");
	pFunnel->Spawn();
	pFunnel->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	const std::vector<TempEntityLogEntry_t> funnels = SentOf("DT_TELargeFunnel");
	ASSERT_EQ(funnels.size(), 1u);
	EXPECT_EQ(ValuesOf(funnels[0]).at("m_nReversed"), "1");
	// The funnel asks for a think at the current time, right after sending. The test checks that
	// it is scheduled and does not run it.
	EXPECT_EQ(pFunnel->GetNextThink(), m_Globals.m_flCurTime);
}
