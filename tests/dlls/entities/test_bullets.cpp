// FireBullets in a level of the host's: pellets gathered into one damage event
// per target, repeatable spread, water on the way, tracers, bullets through
// breakable glass, and a volley of an unknown ammunition that fires nothing.
#include "damagetarget.h"
#include "leveltracefixture.h"
#include "dlls/effects/sound/soundent.h"

#include "dlls/entities/tempentcapture.h"
#include "game_shared/bullets/bulletsdesc.h"
#include "game_shared/bullets/shotspread.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "support/convarnamed.h"
#include "engine/services/surfacetable.h"
#include "game_shared/ammodef.h"
#include "game_shared/multidamage.h"
#include "qphysics/qphysicsfactory.h"
#include "qphysics/surfaces/physicssurfaceprops.h"
#include "qstdlib/random.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class BulletsTest : public LevelTraceTest
{
protected:
	// The temporary entities and named effects the server sends while the test runs.
	CTempEntCapture m_TempEntCapture;

	void SetUp() override
	{
		LevelTraceTest::SetUp();
		// A wall at x 500, water from z -300 down to the floor at z -512.
		LoadLevel("bullets", "{ \"classname\" \"worldspawn\" { box ( 500 -512 -512 ) ( 520 512 512 ) }\n"
							 "  { box ( -512 -512 -600 ) ( 512 512 -512 ) }\n"
							 "  { box ( -512 -512 -512 ) ( 400 512 -300 ) contents water } }\n");
		// Effects and pending damage are kept in globals that outlive a test. They are cleared
		// once the level is loaded, so that counts start from zero, and again in TearDown.
		ClearDispatchedEffects();
		ClearMultiDamage();
		m_pShooter = static_cast<CDamageTarget *>(Create("test_damage_target"));
		m_pShooter->SetAbsOrigin(Vector(0, 0, 0));
	}
	void TearDown() override
	{
		ClearMultiDamage();
		ClearDispatchedEffects();
		LevelTraceTest::TearDown();
	}

	// The ammunition table is shared by the whole program, so the type is added only when its
	// index is still negative. A later test finds the one added earlier.
	static int PelletAmmo()
	{
		CAmmoDef *pAmmoDef = GetGameAmmoDef();
		if (pAmmoDef->Index("TestPellet") < 0)
			pAmmoDef->AddAmmoType("TestPellet", DMG_BULLET, TRACER_LINE, 0, 0, 0, 100.0f, 0);
		return pAmmoDef->Index("TestPellet");
	}

	// A cube 32 units wide with 1000 health, far more than a volley of these tests takes off, so
	// it survives and its health can be compared afterwards.
	CDamageTarget *Crate(const Vector &origin)
	{
		auto *pCrate = static_cast<CDamageTarget *>(Box("test_damage_target"));
		pCrate->SetCollisionBounds(Vector(-16, -16, -16), Vector(16, 16, 16));
		pCrate->SetAbsOrigin(origin);
		pCrate->m_takedamage = DAMAGEMODE_FULL;
		pCrate->m_iHealth = 1000;
		pCrate->m_iMaxHealth = 1000;
		return pCrate;
	}

	// A wall entity just short of the level's wall: what a volley aimed along x hits.
	CDamageTarget *Wall()
	{
		// It spans x 470 to 490, in front of the level's wall at 500. At that range a spread of
		// 0.1 scatters pellets by about 47 units, well inside its 512 by 256 half size.
		auto *pWall = static_cast<CDamageTarget *>(Box("test_damage_target"));
		pWall->SetCollisionBounds(Vector(-10, -512, -256), Vector(10, 512, 256));
		pWall->SetAbsOrigin(Vector(480, 0, 0));
		return pWall;
	}

	// The basis of the volleys here: fired from the origin, 3 damage per pellet, no tracers. Tests
	// change flags, tracer frequency or ammunition on the copy they get back.
	bulletsdesc_t Volley(int shots, const Vector &direction, float spread) const
	{
		bulletsdesc_t volley;
		volley.shots = shots;
		volley.source = Vector(0, 0, 0);
		volley.direction = direction;
		volley.spread = Vector(spread, spread, spread);
		volley.distance = 4096.0f;
		volley.ammoType = PelletAmmo();
		volley.tracerFreq = 0;
		volley.damage = 3;
		return volley;
	}

	// Keeps the order in which the effects were sent, so the entries of two equal volleys can be
	// compared by index.
	static std::vector<Vector> EffectOrigins(const char *pszName)
	{
		std::vector<Vector> origins;
		for (const dispatchedeffect_t &effect : DispatchedEffects())
		{
			if (effect.m_strName == pszName)
				origins.push_back(effect.m_data.m_vOrigin);
		}
		return origins;
	}

	CDamageTarget *m_pShooter = nullptr;
};
} // namespace

// Eight pellets of 3 add up to one event of 24, and 1000 - 24 leaves 976. The impact effects are
// still sent per pellet. DMG_BULLET_LIGHT is added on the way, as the ammunition itself has only
// DMG_BULLET. The accumulator must have no target left, or the damage would be dealt later to the
// wrong volley.
TEST_F(BulletsTest, EightPelletsOnOneCrateAreOneDamageEvent)
{
	CDamageTarget *pCrate = Crate(Vector(200, 0, 0));
	m_pShooter->FireBullets(Volley(8, Vector(1, 0, 0), 0.02f));
	EXPECT_EQ(pCrate->m_nDamageEvents, 1);
	EXPECT_EQ(pCrate->m_flLastDamage, 24.0f);
	EXPECT_EQ(pCrate->m_nLastDamageType, DMG_BULLET | DMG_BULLET_LIGHT);
	EXPECT_EQ(pCrate->m_iHealth, 976);
	EXPECT_EQ(EffectOrigins("Impact").size(), 8u);
	EXPECT_EQ(g_MultiDamage.GetTarget(), nullptr);
}

TEST_F(BulletsTest, EachCrateTakesItsVolleyOnce)
{
	struct Case
	{
		const char *m_pszWhat;
		Vector m_vecAim;
		int m_nNearEvents;
		int m_nFarEvents;
	};
	const Case cases[] = {
		{"aimed at the near crate", Vector(1, 0, 0), 1, 0},
		{"aimed at the far crate", Vector(0, 1, 0), 0, 1},
		{"aimed between them", Vector(-1, 0, 0), 0, 0},
	};
	for (const Case &c : cases)
	{
		CDamageTarget *pNear = Crate(Vector(100, 0, 0));
		CDamageTarget *pFar = Crate(Vector(0, 300, 0));
		m_pShooter->FireBullets(Volley(8, c.m_vecAim, 0.02f));
		EXPECT_EQ(pNear->m_nDamageEvents, c.m_nNearEvents) << c.m_pszWhat;
		EXPECT_EQ(pFar->m_nDamageEvents, c.m_nFarEvents) << c.m_pszWhat;
		// Removed at once, because the next case puts new crates in the same places.
		UTIL_RemoveImmediate(pNear);
		UTIL_RemoveImmediate(pFar);
	}
}

TEST_F(BulletsTest, SpreadRepeatsForTheSameCommandSeed)
{
	Wall();
	auto impactsFor = [this](int seed) {
		ClearDispatchedEffects();
		CBaseEntity::SetSharedRandomSeed(seed);
		m_pShooter->FireBullets(Volley(4, Vector(1, 0, 0), 0.1f));
		return EffectOrigins("Impact");
	};
	std::vector<Vector> first = impactsFor(1234);
	std::vector<Vector> again = impactsFor(1234);
	// Adding 256 leaves the low eight bits as they are, 210 in both numbers, and the spread must
	// come out the same. Only those bits of the command seed count.
	std::vector<Vector> sameLowBits = impactsFor(1234 + 256);
	std::vector<Vector> other = impactsFor(99);
	ASSERT_EQ(first.size(), 4u);
	ASSERT_EQ(again.size(), 4u);
	ASSERT_EQ(other.size(), 4u);
	for (size_t i = 0; i < first.size(); ++i)
	{
		EXPECT_EQ(first[i], again[i]) << i;
		EXPECT_EQ(first[i], sameLowBits[i]) << i;
		EXPECT_NE(first[i], other[i]) << i;
	}
	for (size_t i = 1; i < first.size(); ++i)
		EXPECT_NE(first[i], first[0]) << "each pellet has its own seed";
}

// The result is not normalised: its forward part stays 1 and the sideways parts are the offsets.
// Dividing them by the two spreads gives a point that must lie in the unit circle, so the cone is
// an ellipse when the spreads differ. The sign of y is turned because right points along -y.
TEST_F(BulletsTest, ShotSpreadStaysInsideItsCone)
{
	const Vector forward(1, 0, 0), right(0, -1, 0), up(0, 0, 1);
	for (int seed = 0; seed < 64; ++seed)
	{
		RandomSeed(seed);
		Vector direction = GetBiasedShotDirection(forward, right, up, Vector(0.1f, 0.05f, 0), 1.0f);
		EXPECT_EQ(direction.x, 1.0f);
		float x = -direction.y / 0.1f, y = direction.z / 0.05f;
		EXPECT_LE(x * x + y * y, 1.0f + 1e-5f) << seed;
	}
}

TEST_F(BulletsTest, AShotBiasOutsideItsRangeStillGivesADirectionInsideTheCone)
{
	const Vector forward(1, 0, 0), right(0, -1, 0), up(0, 0, 1);
	for (const char *pszBias : {"1000000", "-1000000", "nan"})
	{
		// Huge, negative and not-a-number settings must be brought under control before they shape
		// the shot. The same random seed is used for each, so the setting is the only difference.
		ConVarNamed("ai_shot_bias_max").SetValue(pszBias);
		RandomSeed(7);
		const Vector direction = GetBiasedShotDirection(forward, right, up, Vector(0.1f, 0.05f, 0), 1.0f);
		const float x = -direction.y / 0.1f, y = direction.z / 0.05f;
		EXPECT_LE(x * x + y * y, 1.0f + 1e-5f) << pszBias;
	}
	// The variable is shared with other tests. The checks in the loop are EXPECTs, which do not
	// leave the function, so this line is reached after a failure too.
	ConVarNamed("ai_shot_bias_max").Revert();
}

// Only the first pellet loses its spread and lands at y and z exactly 0. The second is checked to
// make sure the flag does not straighten the rest of the volley.
TEST_F(BulletsTest, FirstShotAccurateLandsOnTheAimLine)
{
	Wall();
	bulletsdesc_t volley = Volley(5, Vector(1, 0, 0), 0.1f);
	volley.flags = BULLETFLAG_FIRST_SHOT_ACCURATE;
	m_pShooter->FireBullets(volley);
	std::vector<Vector> impacts = EffectOrigins("Impact");
	ASSERT_EQ(impacts.size(), 5u);
	EXPECT_EQ(impacts[0].y, 0.0f);
	EXPECT_EQ(impacts[0].z, 0.0f);
	EXPECT_NE(impacts[1].y, 0.0f);
}

// The shot goes straight down through the surface at z -300 towards a crate whose top is at -384.
// A hit under water sends RagdollImpact in place of Impact, unless surface impacts are allowed.
// With underwater hits turned off the crate is not damaged, yet the splash is still made.
TEST_F(BulletsTest, BulletsIntoWaterSplashAtTheSurface)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nFlags;
		int m_nDamageEvents;
		size_t m_nRagdollImpacts;
		size_t m_nImpacts;
	};
	const Case cases[] = {
		{"hits under water", 0, 1, 1, 0},
		{"does not hit under water", BULLETFLAG_DONT_HIT_UNDERWATER, 0, 0, 0},
		{"water surface impacts allowed", BULLETFLAG_ALLOW_WATER_SURFACE_IMPACTS, 1, 0, 1},
	};
	for (const Case &c : cases)
	{
		ClearDispatchedEffects();
		CDamageTarget *pCrate = Crate(Vector(0, 0, -400));
		bulletsdesc_t volley = Volley(1, Vector(0, 0, -1), 0.0f);
		volley.flags = c.m_nFlags;
		// With a frequency of 1 the single bullet draws a tracer, whose end is checked below.
		volley.tracerFreq = 1;
		m_pShooter->FireBullets(volley);
		EXPECT_EQ(pCrate->m_nDamageEvents, c.m_nDamageEvents) << c.m_pszWhat;
		std::vector<Vector> splashes = EffectOrigins("gunshotsplash");
		ASSERT_EQ(splashes.size(), 1u) << c.m_pszWhat;
		EXPECT_NEAR(splashes[0].z, -300.0f, 0.1f) << c.m_pszWhat;
		EXPECT_EQ(EffectOrigins("RagdollImpact").size(), c.m_nRagdollImpacts) << c.m_pszWhat;
		EXPECT_EQ(EffectOrigins("Impact").size(), c.m_nImpacts) << c.m_pszWhat;
		std::vector<Vector> tracerEnds = EffectOrigins("Tracer");
		ASSERT_EQ(tracerEnds.size(), 1u) << c.m_pszWhat;
		EXPECT_NEAR(tracerEnds[0].z, -300.0f, 0.1f) << "the tracer ends at the water: " << c.m_pszWhat;
		UTIL_RemoveImmediate(pCrate);
	}
}

TEST_F(BulletsTest, EveryNthBulletDrawsATracer)
{
	struct Case
	{
		int m_nFrequency;
		int m_nShots;
		size_t m_nTracers;
	};
	// A frequency of 0 turns tracers off. The other shot counts are whole multiples of the
	// frequency, so the expected number is the same wherever in the volley the counting starts.
	const Case cases[] = {{0, 9, 0}, {1, 4, 4}, {3, 9, 3}, {2, 10, 5}};
	for (const Case &c : cases)
	{
		ClearDispatchedEffects();
		bulletsdesc_t volley = Volley(c.m_nShots, Vector(1, 0, 0), 0.01f);
		volley.tracerFreq = c.m_nFrequency;
		m_pShooter->FireBullets(volley);
		EXPECT_EQ(EffectOrigins("Tracer").size(), c.m_nTracers) << c.m_nFrequency << " of " << c.m_nShots;
	}
}

TEST_F(BulletsTest, UnknownAmmunitionFlushesPendingDamageAndStopsAfterItsFirstTrace)
{
	CDamageTarget *pCrate = Crate(Vector(200, 0, 0));
	CDamageTarget *pPending = Crate(Vector(0, 200, 0));
	// Leaves 5 damage waiting on another crate. The volley must deal this out even though it fires
	// nothing itself.
	AccumulateMultiDamage(CTakeDamageInfo(nullptr, nullptr, Vector(1, 0, 0), Vector(1, 1, 1), 5.0f, DMG_BULLET),
						  pPending);
	bulletsdesc_t volley = Volley(8, Vector(1, 0, 0), 0.02f);
	volley.ammoType = -1;
	const int developer = GetDeveloperLevel();
	// Raised only around the volley so that the error message is printed, and put back right after
	// it. The message must appear once and not once for each of the eight shots.
	SetDeveloperLevel(1);
	testsupport::CSpewCapture capture;
	m_pShooter->FireBullets(volley);
	SetDeveloperLevel(developer);
	EXPECT_EQ(pCrate->m_nDamageEvents, 0);
	EXPECT_EQ(pPending->m_nDamageEvents, 1) << "what was pending is dealt first";
	EXPECT_EQ(g_MultiDamage.GetTarget(), nullptr);
	EXPECT_TRUE(DispatchedEffects().empty());
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "ERROR: Undefined ammo type!"), 1);
}

TEST_F(BulletsTest, AHitMakesABulletImpactSoundForTheAI)
{
	ASSERT_TRUE(CSoundEnt::InitSoundEnt());
	Crate(Vector(200, 0, 0));
	for (const bool bOwnChannel : {false, true})
	{
		bulletsdesc_t volley = Volley(1, Vector(1, 0, 0), 0.0f);
		volley.flags = bOwnChannel ? BULLETFLAG_IMPACT_SOUND_CHANNEL : 0;
		m_pShooter->FireBullets(volley);
	}
	std::vector<CSound> impacts;
	for (const CSound &sound : CSoundEnt::ActiveSounds())
	{
		if (sound.IsSoundType(SOUND_BULLET_IMPACT))
			impacts.push_back(sound);
	}
	// The sounds were copied into the vector above, so the sound entity can be shut down before
	// the ASSERT, which may leave the test early.
	CSoundEnt::ShutdownSoundEnt();
	ASSERT_EQ(impacts.size(), 2u);
	for (const CSound &sound : impacts)
	{
		EXPECT_EQ(sound.m_iVolume, 200);
		EXPECT_EQ(sound.m_hOwner.Get(), m_pShooter);
		// The crate's centre is at x 200 and its half width is 16, so the bullet meets it at 184.
		EXPECT_NEAR(sound.m_vecOrigin.x, 184.0f, 0.1f) << "where the bullet met the crate";
	}
	// The sum is 5 + 0 whichever sound comes first, so the check does not depend on the order of
	// the list.
	EXPECT_EQ(impacts[0].m_ownerChannelIndex + impacts[1].m_ownerChannelIndex, 5) << "one on channel 5, one on none";
}

TEST_F(BulletsTest, CorpseBleedsWhileItsMaxHealthLasts)
{
	CDamageTarget *pCorpse = Crate(Vector(400, 0, 0));
	pCorpse->m_nBloodColor = BLOOD_COLOR_RED;
	pCorpse->m_lifeState = LIFESTATE_DEAD;
	// A dead target's maximum health serves as its supply of blood. Each bleed takes one off,
	// whatever the damage of 5, and it stops at 0 instead of going negative.
	pCorpse->m_iMaxHealth = 3;
	traceresult_t hit{};
	hit.m_vecEndPos = Vector(400, 0, 0);
	const int expected[] = {2, 1, 0, 0, 0};
	for (int left : expected)
	{
		pCorpse->TraceBleed(5.0f, Vector(1, 0, 0), &hit, DMG_BULLET);
		EXPECT_EQ(pCorpse->m_iMaxHealth, left);
	}
	pCorpse->m_iMaxHealth = 3;
	pCorpse->TraceBleed(5.0f, Vector(1, 0, 0), &hit, 0x100);
	EXPECT_EQ(pCorpse->m_iMaxHealth, 3) << "shock damage draws no blood";
}

TEST_F(BulletsTest, ABulletThroughBreakableGlassGoesOnBehindItAndNoOtherSurfaceLetsItThrough)
{
	PhysicsSurfaceProps().ParseSurfaceData("glass.txt", "\"testpaneglass\" { \"gamematerial\" \"Y\" }");
	// Both pointers are set before the level is loaded, as its first pane names the surface
	// defined just above. They are globals and are set back to null at the end.
	SetEngineSurfaceTable(&PhysicsSurfaceProps());
	g_pPhysicsSurfaceProps = &PhysicsSurfaceProps();
	// Two panes 2 units thick across the line of fire at x 200: one of glass,
	// one of the default surface.
	LoadLevel("glassbullets",
			  "{ \"classname\" \"worldspawn\" { box ( 500 -512 -512 ) ( 520 512 512 ) } }\n"
			  "{ \"classname\" \"func_pane\" { box ( -1 -64 -64 ) ( 1 64 64 ) surface \"testpaneglass\" } }\n"
			  "{ \"classname\" \"func_pane\" { box ( -1 -64 -64 ) ( 1 64 64 ) } }\n");
	struct Case
	{
		const char *pszModel;
		const char *pszClass;
		bool bThrough;
	};
	// Both conditions are needed to let a bullet through: the glass surface and the class name
	// func_breakable. The second case has only the name and the third only the glass, and in both
	// the crate behind stays unhurt.
	const Case cases[] = {
		{"*1", "func_breakable", true},
		{"*2", "func_breakable", false},
		{"*1", "func_wall", false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.pszModel) + " " + c.pszClass);
		ClearDispatchedEffects();
		CBaseEntity *pPane = Create("test_damage_target");
		ASSERT_TRUE(UTIL_SetModel(pPane, c.pszModel));
		pPane->SetSolid(SOLIDTYPE_BRUSH);
		pPane->SetAbsOrigin(Vector(200, 0, 0));
		// The pane is still a test_damage_target underneath, so the bullet code must be going by
		// the class name and not by the C++ type.
		pPane->SetClassname(c.pszClass);
		CDamageTarget *pBehind = Crate(Vector(300, 0, 0));
		m_pShooter->FireBullets(Volley(1, Vector(1, 0, 0), 0.0f));
		EXPECT_EQ(EffectOrigins("GlassImpact").size(), c.bThrough ? 1u : 0u);
		EXPECT_EQ(pBehind->m_nDamageEvents, c.bThrough ? 1 : 0) << "the crate behind the pane";
		UTIL_RemoveImmediate(pPane);
		UTIL_RemoveImmediate(pBehind);
	}
	g_pPhysicsSurfaceProps = nullptr;
	SetEngineSurfaceTable(nullptr);
}
