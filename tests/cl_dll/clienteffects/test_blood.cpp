// Blood on the client: a hit's drips splash "bloodimpact", whose spray is a
// core, four gore and eight drops, as the violence switches allow, red turned
// to colour 0 in the German game, five times the amount in multiplayer and at
// most 255; machines throw sparks and, half the time, smoke; a blood decal of
// the colour's name lands on the entity the trace hit.
#include "bloodstage.h"
#include "fx/sparksfixture.h"

#include "cl_dll/clienteffects/blood.h"
#include "cl_dll/clientframework/gamerules/c_multiplayrules.h"
#include "game_shared/bloodcolors.h"
#include "game_shared/decals/decalemittersystem.h"
#include "game_shared/effectdispatch.h"
#include "support/decalscript.h"
#include "support/tempgamefilesystem.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace bloodtest
{
using sparkstest::ParticleCountNamed;

// Calls SpawnBlood and UTIL_BloodDecalTrace directly and reads what they leave behind: dispatched
// effects, live particles, recorded effect calls and temporary-entity arrivals. Those records are
// shared and pile up, so the fixture clears the dispatched effects around each test and the loops
// clear what they read before each row. The expectations stand in tables, where -1 marks a row
// that must leave nothing. The decal test alone loads a decal script, through UseDecals.
class SpawnBloodTest : public sparkstest::SparksTest
{
protected:
	// Clears last, so that nothing dispatched while the player is made counts as a test's splash.
	void SetUp() override
	{
		SparksTest::SetUp();
		MakeLocalPlayer();
		ClearDispatchedEffects();
	}
	// The decal system is shut down after every test, whether or not the test called UseDecals.
	void TearDown() override
	{
		ClearDispatchedEffects();
		DecalSystem().Shutdown();
		SparksTest::TearDown();
	}
	// The game's two blood decals, read as the library's start-up reads its script.
	void UseDecals()
	{
		// Held by the fixture and not by this call, the file system outlives the decal system,
		// which TearDown shuts down before the members are destroyed.
		m_FileSystem.emplace(std::initializer_list<const char *>{"GAME"});
		testsupport::LoadDecalScript(*m_FileSystem, "\"Blood\" { \"decals/blood1\" \"1\" }\n"
												   "\"YellowBlood\" { \"decals/yblood1\" \"1\" }\n");
		DecalSystem().LevelInitPreEntity();
	}
	// The end point stays at 200 along x whatever the fraction, so a decal is expected at (200, 0,
	// 0) even for a fraction of 0.5.
	static traceresult_t HitTrace(C_BaseEntity *pHit, float flFraction)
	{
		traceresult_t trace;
		trace.m_vecStartPos = Vector(0, 0, 0);
		trace.m_vecEndPos = Vector(200, 0, 0);
		trace.m_flFraction = flFraction;
		// The cast takes its target type from the field itself; a null entity stays null.
		trace.m_pEntity = reinterpret_cast<decltype(trace.m_pEntity)>(pHit);
		return trace;
	}

	CBloodConsole m_Console;
	// Made by the tests that read decals.
	std::optional<testsupport::CTempGameFileSystem> m_FileSystem;
};

TEST_F(SpawnBloodTest, DripsSplashAsTheSettingsAllow)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nColour;
		float m_flAmount;
		bool m_bHumanBlood;
		bool m_bAlienBlood;
		bool m_bGerman;
		bool m_bMultiplayer;
		// -1: no splash.
		int m_nShownColour;
		float m_flShownScale;
	};
	// NaN compares false with everything, so a plain "amount < 1" check would let it through; its
	// row expects no splash.
	const float noNumber = std::numeric_limits<float>::quiet_NaN();
	// 12.7 shows as 12, so the fraction is cut off, while 0.9 is under one point and gives
	// nothing. In multiplayer 30 becomes 30 * 5 = 150, and 60 becomes 300, held to 255. The row of
	// 1.0e12 is far beyond a 32-bit int, so the limit has to apply before any conversion to one.
	const Case cases[] = {
		{"red", BLOOD_COLOR_RED, 12.7f, true, true, false, false, BLOOD_COLOR_RED, 12.0f},
		{"yellow", BLOOD_COLOR_YELLOW, 20.0f, true, true, false, false, BLOOD_COLOR_YELLOW, 20.0f},
		{"red, human blood off", BLOOD_COLOR_RED, 20.0f, false, true, false, false, -1, 0.0f},
		{"yellow, alien blood off", BLOOD_COLOR_YELLOW, 20.0f, true, false, false, false, -1, 0.0f},
		{"red, alien blood off", BLOOD_COLOR_RED, 20.0f, true, false, false, false, BLOOD_COLOR_RED, 20.0f},
		{"does not bleed", DONT_BLEED, 20.0f, true, true, false, false, -1, 0.0f},
		{"under one point", BLOOD_COLOR_RED, 0.9f, true, true, false, false, -1, 0.0f},
		{"no number", BLOOD_COLOR_RED, noNumber, true, true, false, false, -1, 0.0f},
		{"German red", BLOOD_COLOR_RED, 20.0f, true, true, true, false, 0, 20.0f},
		{"German yellow", BLOOD_COLOR_YELLOW, 20.0f, true, true, true, false, BLOOD_COLOR_YELLOW, 20.0f},
		{"multiplayer", BLOOD_COLOR_RED, 30.0f, true, true, false, true, BLOOD_COLOR_RED, 150.0f},
		{"multiplayer, capped", BLOOD_COLOR_RED, 60.0f, true, true, false, true, BLOOD_COLOR_RED, 255.0f},
		{"capped", BLOOD_COLOR_YELLOW, 1.0e12f, true, true, false, false, BLOOD_COLOR_YELLOW, 255.0f},
	};
	ConVar *pLanguage = static_cast<ConVar *>(ConCommandBase::FindCommand("g_Language"));
	ASSERT_NE(pLanguage, nullptr);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		ClearDispatchedEffects();
		// A fresh pool drops the particles of the row before, so the counts of 5 and 8 belong to
		// this row alone.
		g_ParticleMgr.Term();
		UsePool(2048);
		m_Console.m_HumanBlood.SetValue(c.m_bHumanBlood ? 1 : 0);
		m_Console.m_AlienBlood.SetValue(c.m_bAlienBlood ? 1 : 0);
		pLanguage->SetValue(c.m_bGerman ? 1 : 0);
		// SpawnBlood is not handed the rules; that the object exists is what makes the row
		// multiplayer. It is destroyed at the end of each pass, also on the early continue, so the
		// next row starts without it.
		std::unique_ptr<C_MultiplayRules> pRules(c.m_bMultiplayer ? new C_MultiplayRules : nullptr);

		SpawnBlood(Vector(96, 0, 0), Vector(1, 0, 0), c.m_nColour, c.m_flAmount);

		const std::vector<CEffectData> impacts = DispatchedBloodImpacts();
		// Colour 0 is a real expectation, that of German red, so "no splash" needs a negative
		// mark.
		if (c.m_nShownColour < 0)
		{
			EXPECT_TRUE(impacts.empty());
			EXPECT_EQ(ParticleCountNamed("bloodgore"), 0);
			continue;
		}
		ASSERT_EQ(impacts.size(), 1u);
		EXPECT_EQ(impacts[0].m_vOrigin, Vector(96, 0, 0));
		EXPECT_EQ(impacts[0].m_vNormal, Vector(1, 0, 0));
		EXPECT_EQ(impacts[0].m_nColor, c.m_nShownColour);
		EXPECT_EQ(impacts[0].m_flScale, c.m_flShownScale);
		EXPECT_EQ(ParticleCountNamed("bloodgore"), 5) << "the splash's core and four gore";
		EXPECT_EQ(ParticleCountNamed("blooddrops"), 8);
	}
}

TEST_F(SpawnBloodTest, MachinesThrowSparksAndHalfTheTimeSmoke)
{
	struct Case
	{
		float m_flFraction;
		bool m_bSmoke;
		double m_flSmokeScale;
	};
	// The draw of 0..2 decides: 1 and above smokes, of scale 10..15 tenths.
	const Case cases[] = {{0.25f, false, 0.0}, {0.5f, true, 1.3}, {1.0f, true, 1.5}};
	// One fraction answers both draws. 0.25 of 0..2 is 0.5, below 1, so there is no smoke. 0.5
	// gives exactly 1, which smokes, and a scale of 13 tenths: the draw is in whole tenths, and 13
	// is the fourth of the six values 10 to 15. 1.0 gives the top value, 15.
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flFraction);
		ClearPlayed();
		UseFraction(c.m_flFraction);
		SpawnBlood(Vector(1, 2, 3), Vector(0, 0, 1), BLOOD_COLOR_MECH, 10.0f);
		EXPECT_TRUE(DispatchedBloodImpacts().empty());
		ASSERT_FALSE(FxCalls().empty());
		EXPECT_EQ(FxCalls()[0].m_Recipe, "FX_ElectricSpark");
		EXPECT_EQ(FxCalls()[0].m_vecOrigin, Vector(1, 2, 3));
		const fxcall_t *pSmoke = nullptr;
		// The spark has to be the first call, but the smoke may stand anywhere in the record, so
		// it is searched for by name.
		for (const fxcall_t &call : FxCalls())
		{
			if (call.m_Recipe == "FX_Smoke")
				pSmoke = &call;
		}
		ASSERT_EQ(pSmoke != nullptr, c.m_bSmoke);
		if (pSmoke)
		{
			EXPECT_NEAR(pSmoke->NumberOf("scale"), c.m_flSmokeScale, 1e-6);
		}
	}
}

TEST_F(SpawnBloodTest, ADecalOfTheColoursNameLandsOnTheEntityHit)
{
	UseDecals();
	C_BaseEntity *pWall = Networked(8);
	const int redIndex = DecalSystem().GetDecalIndexForName("Blood");
	const int yellowIndex = DecalSystem().GetDecalIndexForName("YellowBlood");
	// Both names must resolve, and to different indices: equal ones would let a wrong colour pass,
	// and -1 would be mistaken for the "no decal" mark.
	ASSERT_GE(redIndex, 0);
	ASSERT_GE(yellowIndex, 0);
	ASSERT_NE(redIndex, yellowIndex);
	struct Case
	{
		const char *m_pszWhat;
		int m_nColour;
		C_BaseEntity *m_pHit;
		float m_flFraction;
		bool m_bAlienBlood;
		// -1: no decal.
		int m_nIndex;
	};
	// Each -1 row differs in one thing from a row that does draw, so a failure points at a single
	// condition.
	const Case cases[] = {
		{"red", BLOOD_COLOR_RED, pWall, 0.5f, true, redIndex},
		{"yellow", BLOOD_COLOR_YELLOW, pWall, 0.5f, true, yellowIndex},
		{"machine oil is yellow", BLOOD_COLOR_MECH, pWall, 0.5f, true, yellowIndex},
		{"alien blood off", BLOOD_COLOR_YELLOW, pWall, 0.5f, false, -1},
		{"does not bleed", DONT_BLEED, pWall, 0.5f, true, -1},
		{"the trace hit nothing", BLOOD_COLOR_RED, pWall, 1.0f, true, -1},
		{"no entity", BLOOD_COLOR_RED, nullptr, 0.5f, true, -1},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		ClearTempEntArrivals();
		m_Console.m_AlienBlood.SetValue(c.m_bAlienBlood ? 1 : 0);
		const traceresult_t trace = HitTrace(c.m_pHit, c.m_flFraction);
		UTIL_BloodDecalTrace(&trace, c.m_nColour);
		const std::vector<tempentarrival_t> decals = TempEntArrivalsOf("Decal");
		if (c.m_nIndex < 0)
		{
			EXPECT_TRUE(decals.empty());
			continue;
		}
		ASSERT_EQ(decals.size(), 1u);
		EXPECT_EQ(decals[0].NumberOf("m_nIndex"), c.m_nIndex);
		// The wall was made as entity 8, and the decal must carry that number.
		EXPECT_EQ(decals[0].NumberOf("m_nEntity"), 8);
		EXPECT_EQ(decals[0].VectorOf("m_vecOrigin"), Vector(200, 0, 0));
	}
	// Nothing is cleared before this call because the last row of the table leaves no decal; a
	// drawing row added at the end would upset the check below.
	UTIL_BloodDecalTrace(nullptr, BLOOD_COLOR_RED);
	EXPECT_TRUE(TempEntArrivalsOf("Decal").empty()) << "no trace, no decal";
}
} // namespace bloodtest
