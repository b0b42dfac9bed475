// The shared effects: the tracer record, blood as the violence settings allow,
// sparks and smoke of mechanical bleeders, bubble trails cut at the water
// surface and no impacts on the sky.
#include "damagetarget.h"
#include "leveltracefixture.h"

#include "dlls/entities/tempentcapture.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/gameinterface/gamerules/multiplayrules.h"
#include "engine/services/cvarservice.h"
#include "engine/services/engineserver.h"
#include "interfaces/contents.h"
#include "ostrum1/convar/convar.h"

#include <cstdio>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// The fixture's m_Console stands in for the engine's console variables through g_pCVar, and the
// level gives the bubble test a water surface at z 0. Named effects and temporary entities are
// recorded in two separate logs, so a test can tell by which way an effect was sent.
class UtilEffectsTest : public LevelTraceTest
{
protected:
	// The temporary entities and named effects the server sends while the test runs.
	CTempEntCapture m_TempEntCapture;

	void SetUp() override
	{
		// The base fixture comes up before the level is loaded. TearDown goes the other way and
		// lets go of the console variables before the base is taken down.
		LevelTraceTest::SetUp();
		// Water from z -512 up to z 0.
		LoadLevel("effects", "{ \"classname\" \"worldspawn\" { box ( -512 -512 -600 ) ( 512 512 -512 ) }\n"
							 "  { box ( -512 -512 -512 ) ( 512 512 0 ) contents water } }\n");
		// g_pCVar points into this fixture, so TearDown must null it or it would dangle once the
		// fixture is destroyed.
		g_pCVar = &m_Console;
		Clear();
	}
	void TearDown() override
	{
		Clear();
		g_pCVar = nullptr;
		LevelTraceTest::TearDown();
	}
	// Both logs are reached through free functions and not through the fixture, so they are
	// emptied before and after each test to keep records from leaking into the next one.
	static void Clear()
	{
		ClearDispatchedEffects();
		ClearSentTempEnts();
	}
	// Goes to m_Console directly, so it works even while g_pCVar is null. The result of FindVar is
	// used unchecked: the name must be a registered variable.
	void SetVariable(const char *pszName, const char *pszValue) { m_Console.FindVar(pszName)->SetValue(pszValue); }

	CCvarService m_Console;
};
} // namespace

TEST_F(UtilEffectsTest, TracerRecordTakesAttachmentOneWhateverItWasGiven)
{
	struct Case
	{
		int m_nAttachment;
		bool m_bWhiz;
		int m_nFlags;
		int m_nAttachmentIndex;
	};
	// An attachment of -1 means none: no flag and index 0. Any other tested value only switches
	// attachment use on, so 5 gives the same index 1 as 0 does. The whiz flag is added
	// independently, and the last row carries both.
	const Case cases[] = {{-1, false, 0, 0}, {-1, true, TRACER_FLAG_WHIZ, 0}, {0, false, TRACER_FLAG_USEATTACHMENT, 1},
						  {5, true, TRACER_FLAG_WHIZ | TRACER_FLAG_USEATTACHMENT, 1}};
	for (const Case &c : cases)
	{
		// Emptied on every pass, so that entry 0 below is the tracer of this case.
		ClearDispatchedEffects();
		UTIL_Tracer(Vector(1, 2, 3), Vector(4, 5, 6), 7, c.m_nAttachment, 5000.0f, c.m_bWhiz);
		ASSERT_EQ(DispatchedEffects().size(), 1u);
		const dispatchedeffect_t &effect = DispatchedEffects()[0];
		EXPECT_EQ(effect.m_strName, "Tracer");
		EXPECT_EQ(effect.m_data.m_vStart, Vector(1, 2, 3));
		EXPECT_EQ(effect.m_data.m_vOrigin, Vector(4, 5, 6));
		EXPECT_EQ(effect.m_data.m_nEntIndex, 7);
		EXPECT_EQ(effect.m_data.m_flScale, 5000.0f);
		EXPECT_EQ(effect.m_data.m_fFlags, c.m_nFlags) << c.m_nAttachment;
		EXPECT_EQ(effect.m_data.m_nAttachmentIndex, c.m_nAttachmentIndex) << c.m_nAttachment;
	}
	ClearDispatchedEffects();
	// The optional last argument replaces the default effect name "Tracer".
	UTIL_Tracer(Vector(0, 0, 0), Vector(1, 0, 0), 1, -1, 0.0f, false, "CustomTracer");
	EXPECT_EQ(DispatchedEffects()[0].m_strName, "CustomTracer");
}

TEST_F(UtilEffectsTest, BloodFollowsTheViolenceSettings)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nColor;
		const char *m_pszHumanBlood;
		const char *m_pszAlienBlood;
		bool m_bConsole;
		bool m_bShown;
	};
	// Each colour row sets the other kind's variable to the opposite value, so a mix-up of the two
	// variables would turn the result round. In the last row both variables are on, and only the
	// missing variable interface can keep the blood away.
	const Case cases[] = {
		{"red, human blood on", BLOOD_COLOR_RED, "1", "0", true, true},
		{"red, human blood off", BLOOD_COLOR_RED, "0", "1", true, false},
		{"yellow, alien blood on", BLOOD_COLOR_YELLOW, "0", "1", true, true},
		{"yellow, alien blood off", BLOOD_COLOR_YELLOW, "1", "0", true, false},
		{"no bleeding, everything on", DONT_BLEED, "1", "1", true, false},
		{"no violence variables at all", BLOOD_COLOR_YELLOW, "1", "1", false, false},
	};
	for (const Case &c : cases)
	{
		Clear();
		SetVariable("violence_hblood", c.m_pszHumanBlood);
		SetVariable("violence_ablood", c.m_pszAlienBlood);
		// With g_pCVar null the effects code has no variables to read, and blood must then stay
		// hidden. The next pass sets the pointer afresh.
		g_pCVar = c.m_bConsole ? &m_Console : nullptr;
		EXPECT_EQ(UTIL_ShouldShowBlood(c.m_nColor), c.m_bShown) << c.m_pszWhat;
		// Drips are dispatched as a named effect and streams are sent as a temporary entity, so a
		// shown case leaves one record in each log. Both are asked for 300, above the cap of 255.
		UTIL_BloodDrips(Vector(1, 2, 3), Vector(0, 0, 1), c.m_nColor, 300);
		UTIL_BloodStream(Vector(1, 2, 3), Vector(0, 0, 1), c.m_nColor, 300);
		// These two must be ASSERTs, because the checks below read entry 0 of each log.
		ASSERT_EQ(DispatchedEffects().size(), c.m_bShown ? 1u : 0u) << c.m_pszWhat;
		ASSERT_EQ(SentTempEnts().size(), c.m_bShown ? 1u : 0u) << c.m_pszWhat;
		if (!c.m_bShown)
			continue;
		EXPECT_EQ(DispatchedEffects()[0].m_strName, "bloodimpact");
		EXPECT_EQ(DispatchedEffects()[0].m_data.m_flScale, 255.0f) << "amount capped";
		EXPECT_EQ(DispatchedEffects()[0].m_data.m_nColor, c.m_nColor);
		EXPECT_EQ(SentTempEnts()[0].m_pszKind, std::string("Blood Stream"));
		// The yellow row gets here as well and must have the same red component, although its
		// drips keep their own colour.
		EXPECT_EQ(SentTempEnts()[0].m_rgba[0], 247) << "streams are always red";
		EXPECT_EQ(SentTempEnts()[0].m_nCount, 255);
	}
}

TEST_F(UtilEffectsTest, MultiplayerBloodFiveTimesAsMuchIsCappedHoweverMuchItIs)
{
	SetVariable("violence_hblood", "1");
	g_pCVar = &m_Console;
	// The object isn't kept here: the delete below reaches it through g_pGameRules, which the
	// constructor is relied on to set.
	new CMultiplayRules();
	// Five times 500000000 is 2500000000, past the largest 32-bit int of 2147483647. A product
	// that wrapped to a negative number would slip under the cap, so the amount has to be limited
	// without overflowing.
	UTIL_BloodDrips(Vector(1, 2, 3), Vector(0, 0, 1), BLOOD_COLOR_RED, 500000000);
	// The rules are removed before the ASSERT, since a failing ASSERT leaves the test at once and
	// would hand multiplayer rules on to later tests.
	delete g_pGameRules;
	g_pGameRules = nullptr;
	ASSERT_EQ(DispatchedEffects().size(), 1u);
	EXPECT_EQ(DispatchedEffects()[0].m_data.m_flScale, 255.0f);
}

TEST_F(UtilEffectsTest, MechanicalBleedersSparkAndSometimesSmoke)
{
	SetVariable("violence_ablood", "1");
	// The sparks and smoke go to the players who see the point: one player here.
	m_Globals.m_nMaxClients = 1;
	ASSERT_NE(CreateEntityByName("test_util_player", 1), nullptr);
	// A reference to the live log, not a copy: its size grows as the loop below sends entities.
	const std::deque<TempEntityLogEntry_t> &log = EngineServer().TempEntityLog().Entries();
	int smokes = 0;
	constexpr int DRIPS = 200;
	for (int i = 0; i < DRIPS; ++i)
	{
		// The log isn't emptied between drips. The old size is the index of the first entry this
		// drip adds, the sparks, and smoke, if there is any, follows at before + 1.
		const size_t before = log.size();
		UTIL_BloodDrips(Vector(0, 0, 0), Vector(0, 0, 1), BLOOD_COLOR_MECH, 10);
		ASSERT_GE(log.size() - before, 1u);
		EXPECT_EQ(log[before].m_Table, "DT_TESparks");
		EXPECT_EQ(log[before].m_Values,
				  (std::vector<std::string>{"baseclass.m_vecOrigin[0] = 0", "baseclass.m_vecOrigin[1] = 0",
											"baseclass.m_vecOrigin[2] = 0", "m_nMagnitude = 1", "m_nTrailLength = 1",
											"m_vecDir = (0 0 0)"}));
		if (log.size() - before == 2)
		{
			++smokes;
			const TempEntityLogEntry_t &smoke = log[before + 1];
			EXPECT_EQ(smoke.m_Table, "DT_TESmoke");
			float scale = 0.0f;
			// Log values are text, so the scale is parsed back out of the third one before it is
			// compared.
			ASSERT_EQ(sscanf(smoke.m_Values.at(2).c_str(), "m_fScale = %f", &scale), 1);
			// The scale has passed through 8 bits, where one step is 25.6 / 255, about 0.1. Each
			// end is widened by one step, so the accepted range is about 0.9 to 1.6.
			EXPECT_GE(scale, 1.0f - 25.6f / 255.0f) << "a tenth of 10 .. 15, in 8 bits over 0 .. 25.6";
			EXPECT_LE(scale, 1.5f + 25.6f / 255.0f);
			EXPECT_EQ(smoke.m_Values.at(3), "m_nFrameRate = 10");
		}
	}
	EXPECT_TRUE(DispatchedEffects().empty()) << "no blood impact for machines";
	// Smoke comes at random, so only wide limits are set: of 200 drips more than 50 and fewer than
	// 150 must smoke.
	EXPECT_GT(smokes, DRIPS / 4);
	EXPECT_LT(smokes, DRIPS * 3 / 4);
}

TEST_F(UtilEffectsTest, BubbleTrailKeepsToTheSubmergedPart)
{
	struct Case
	{
		const char *m_pszWhat;
		Vector m_vecFrom;
		Vector m_vecTo;
		bool m_bSent;
		Vector m_vecSentFrom;
		Vector m_vecSentTo;
		int m_nCount;
	};
	// The count shrinks with the submerged share. From z -100 to z 100 half of the line is under
	// water, so 10 of the 20 bubbles remain, and the end above water is moved to the surface at z
	// 0. A trail wholly under water keeps its ends and all 20.
	const Case cases[] = {
		{"both ends above water", Vector(0, 0, 50), Vector(100, 0, 100), false, {}, {}, 0},
		{"submerged to above", Vector(0, 0, -100), Vector(0, 0, 100), true, Vector(0, 0, -100), Vector(0, 0, 0), 10},
		{"above to submerged", Vector(0, 0, 100), Vector(0, 0, -100), true, Vector(0, 0, 0), Vector(0, 0, -100), 10},
		{"both under water", Vector(0, 0, -100), Vector(50, 0, -50), true, Vector(0, 0, -100), Vector(50, 0, -50), 20},
	};
	for (const Case &c : cases)
	{
		ClearSentTempEnts();
		UTIL_BubbleTrail(c.m_vecFrom, c.m_vecTo, 20);
		ASSERT_EQ(SentTempEnts().size(), c.m_bSent ? 1u : 0u) << c.m_pszWhat;
		if (!c.m_bSent)
			continue;
		const TempEntRecord_t &trail = SentTempEnts()[0];
		EXPECT_EQ(trail.m_pszKind, std::string("Bubble Trail"));
		// The record holds the trail's first end in m_vecPosition and its second in m_vecStart.
		// The tolerance of one unit leaves room for a surface that is found only approximately.
		EXPECT_NEAR(trail.m_vecPosition.z, c.m_vecSentFrom.z, 1.0f) << c.m_pszWhat;
		EXPECT_NEAR(trail.m_vecStart.z, c.m_vecSentTo.z, 1.0f) << c.m_pszWhat;
		// The height is 0, the z of the water surface, in all three sent cases. A depth measured
		// from a start at z -100 would be about 100 instead.
		EXPECT_NEAR(trail.m_flHeight, 0.0f, 1.0f) << c.m_pszWhat;
		EXPECT_NEAR(trail.m_nCount, c.m_nCount, 1) << c.m_pszWhat;
		EXPECT_EQ(trail.m_flSpeed, 8.0f);
	}
}

TEST_F(UtilEffectsTest, ImpactsNeedAnEntityAHitAndNoSky)
{
	CBaseEntity *pTarget = Create("test_damage_target");
	struct Case
	{
		const char *m_pszWhat;
		bool m_bEntity;
		float m_flFraction;
		int m_nSurfaceFlags;
		bool m_bImpact;
	};
	// Each refused row differs from the hit in one field only, so a failure points at the
	// condition that was missed. A fraction of 1.0 means that the trace ran its full length
	// without hitting anything.
	const Case cases[] = {
		{"a hit", true, 0.5f, 0, true},
		{"sky", true, 0.5f, SURF_SKY, false},
		{"nothing hit", true, 1.0f, 0, false},
		{"no entity", false, 0.5f, 0, false},
	};
	for (const Case &c : cases)
	{
		ClearDispatchedEffects();
		// Value-initialised, so the fields not set below are zero and not leftovers of the
		// previous case.
		traceresult_t trace{};
		trace.m_vecStartPos = Vector(0, 0, 0);
		trace.m_vecEndPos = Vector(10, 0, 0);
		trace.m_flFraction = c.m_flFraction;
		trace.m_nSurfaceFlags = static_cast<uint16_t>(c.m_nSurfaceFlags);
		trace.m_pEntity = c.m_bEntity ? pTarget : nullptr;
		UTIL_ImpactTrace(&trace, DMG_BULLET);
		ASSERT_EQ(DispatchedEffects().size(), c.m_bImpact ? 1u : 0u) << c.m_pszWhat;
		if (!c.m_bImpact)
			continue;
		const CEffectData &data = DispatchedEffects()[0].m_data;
		EXPECT_EQ(DispatchedEffects()[0].m_strName, "Impact");
		// The effect sits where the trace ended, not where it started, which is why the two points
		// differ.
		EXPECT_EQ(data.m_vOrigin, Vector(10, 0, 0));
		EXPECT_EQ(data.m_nDamageType, DMG_BULLET);
		EXPECT_EQ(data.m_nEntIndex, pTarget->entindex());
		EXPECT_EQ(data.m_flScale, 1.0f);
	}
}
