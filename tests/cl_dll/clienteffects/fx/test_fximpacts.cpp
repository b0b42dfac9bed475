// The shared steps of a bullet impact: a shot through a ragdoll pushes the
// first ragdoll it really hits and is then reported only when asked; a hit on
// a static prop decals the prop; the material letter picks the debris, none on
// surfaces that rule it out and no flecks when "r_drawflecks" is 0; the
// impact sound of the right surface at the right place; the impact read out of
// its record; and the ragdoll push and the casings of the named effects.
#include "impactsfixture.h"

#include "cl_dll/clienteffects/fx/fximpacts.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "game_shared/decals/decalemittersystem.h"
#include "game_shared/effectdata.h"
#include "ostrum1/convar/convar.h"
#include "support/decalscript.h"
#include "support/tempgamefilesystem.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace impactstest;
using namespace sparkstest;

// The sounds the hook was handed, newest last.
std::vector<std::pair<std::string, Vector>> g_HookedSounds;
// The hook is a plain function without a pointer to the fixture, so the sounds go into a variable
// of the file, which SetUp empties for each test.
void HookSound(const char *pszSound, const Vector &position)
{
	// The name is copied into a string, so the record does not depend on how long the caller keeps
	// its text.
	g_HookedSounds.emplace_back(pszSound, position);
}

// Puts a solid wall, entity 5, at (100, 0, 0) for the tests to shoot at. The sound hook,
// "r_drawflecks" and the decal system outlive a test, so TearDown puts them back.
class FxImpactsTest : public ImpactsTest
{
protected:
	void SetUp() override
	{
		ImpactsTest::SetUp();
		g_HookedSounds.clear();
		m_pWall = Box(5, Vector(100, 0, 0));
		m_Clip.MakeSolid(m_pWall);
	}
	void TearDown() override
	{
		// A hook left in place would take the sounds from the test that expects them at the
		// engine.
		SetImpactSoundHook(nullptr);
		r_drawflecks.SetValue(1);
		DecalSystem().Shutdown();
		ImpactsTest::TearDown();
	}
	// The game's concrete impact decal, precached by the engine.
	int LoadImpactDecal()
	{
		// The script must be written before the decal system's level start reads it, and the index
		// can be looked up only after that.
		testsupport::LoadDecalScript(m_FileSystem, "\"Impact.Concrete\" { \"decals/concrete1\" \"1\" }\n"
												   "\"TranslationData\" { }\n");
		DecalSystem().LevelInitPreEntity();
		return DecalSystem().GetDecalIndexForName("Impact.Concrete");
	}

	// Stays without a decal script unless LoadImpactDecal writes one; the test for a material
	// without a decal depends on that.
	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	C_BaseEntity *m_pWall = nullptr;
};

TEST_F(FxImpactsTest, AShotThroughARagdollPushesItAndIsReportedOnlyWhenAsked)
{
	// A push needs both a ragdoll in the partition's list and one that the ray then hits. The two
	// flags are separate so that a listed but missed ragdoll can be tried.
	struct Case
	{
		const char *m_pszName;
		bool m_bRagdollOnPath;
		bool m_bRagdollInTheWay;
		bool m_bNewRagdoll;
		int m_nFlags;
		bool m_bReported;
		int m_nPushes;
	};
	// All rows trace only, so none needs a decal script. Without that flag a missing impact decal
	// would itself make the call return false and hide what the ragdoll did.
	const Case cases[] = {
		{"through a ragdoll to the wall", true, true, false, kImpactTraceOnly, false, 1},
		{"through a ragdoll, asked to report", true, true, false, kImpactTraceOnly | kImpactReportThroughRagdoll, true,
		 1},
		{"no ragdoll on the path", false, false, false, kImpactTraceOnly, true, 0},
		{"a ragdoll near the path but missed", true, false, false, kImpactTraceOnly, true, 0},
		{"a ragdoll made on this tick", true, true, true, kImpactTraceOnly, true, 0},
	};
	// Each case gets a ragdoll with an index of its own. Those of earlier cases still exist and
	// may still be solid, but clearing the list keeps the search from finding them.
	int index = 10;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		C_CountingRagdoll *pRagdoll = Ragdoll(index++);
		m_pPartition->m_Listed.clear();
		if (c.m_bRagdollOnPath)
			m_pPartition->m_Listed.push_back(pRagdoll);
		if (c.m_bRagdollInTheWay)
			m_Clip.MakeSolid(pRagdoll);
		// A ragdoll remembered as new is passed over even though it is listed and solid: it gets
		// no push and the impact is reported as usual.
		if (c.m_bNewRagdoll)
			RememberNewRagdoll(pRagdoll);
		traceresult_t trace;
		const bool bReported = TraceBulletImpact(Vector(100, 0, 0), Vector(0, 0, 0), 'C', 2, 0, m_pWall, trace,
												 c.m_nFlags);
		EXPECT_EQ(bReported, c.m_bReported);
		EXPECT_EQ(pRagdoll->m_nImpacts, c.m_nPushes);
		EXPECT_FLOAT_EQ(trace.m_flFraction, 0.5f) << "the wall itself is hit either way";
		if (c.m_nPushes)
		{
			EXPECT_EQ(pRagdoll->m_nDamageType, 2);
			EXPECT_FALSE(pRagdoll->m_bCustomName);
			// A fraction below 1 shows that the ragdoll was handed the trace that hit it, not one
			// that missed.
			EXPECT_LT(pRagdoll->m_flFraction, 1.0f);
		}
		ASSERT_FALSE(m_pPartition->m_RayMasks.empty());
		EXPECT_EQ(m_pPartition->m_RayMasks.back(), 8u) << "the client-responsive list";
		EXPECT_FALSE(m_pPartition->m_bCoarse);
	}
}

TEST_F(FxImpactsTest, OnlyTheFirstRagdollTheRayReallyHitsIsPushed)
{
	C_CountingRagdoll *pMissed = Ragdoll(10);
	C_CountingRagdoll *pFirst = Ragdoll(11);
	C_CountingRagdoll *pSecond = Ragdoll(12);
	// The first in the list is left out of the clip on purpose, so the search has to go on past a
	// miss and then stop at the first real hit.
	m_Clip.MakeSolid(pFirst);
	m_Clip.MakeSolid(pSecond);
	m_pPartition->m_Listed = {pMissed, pFirst, pSecond};
	EXPECT_TRUE(AffectRagdollsAlongRay(Vector(100, 0, 0), Vector(0, 0, 0), 4));
	EXPECT_EQ(pMissed->m_nImpacts, 0);
	EXPECT_EQ(pFirst->m_nImpacts, 1);
	EXPECT_EQ(pSecond->m_nImpacts, 0);

	CEffectData data;
	data.m_vOrigin = Vector(100, 0, 0);
	data.m_nDamageType = 8;
	DispatchEffectByName("RagdollImpact", data);
	EXPECT_EQ(pFirst->m_nImpacts, 2) << "the named effect pushes the ragdoll too";
	// The damage type changes from 4 to 8, so the second push must have used the record's value.
	EXPECT_EQ(pFirst->m_nDamageType, 8);
}

TEST_F(FxImpactsTest, AHitOnAStaticPropDecalsThePropNotTheWorld)
{
	const int decal = LoadImpactDecal();
	// Without a valid index the call below would report nothing, and the checks on the prop's
	// decal would fail for the wrong reason.
	ASSERT_GE(decal, 0);
	traceresult_t trace;
	// The world with hit box 3 names static prop 2.
	EXPECT_TRUE(TraceBulletImpact(Vector(100, 0, 0), Vector(0, 0, 0), 'C', 2, 3, m_pWorld, trace));
	ASSERT_EQ(m_StaticProps.m_Decals.size(), 1u);
	EXPECT_EQ(m_StaticProps.m_Decals[0].m_nProp, 2);
	EXPECT_EQ(m_StaticProps.m_Decals[0].m_nDecal, decal);
	EXPECT_TRUE(m_StaticProps.m_Decals[0].m_bDoTrace);
	// The prop's decal call does its own trace, as m_bDoTrace asks, so nothing goes through the
	// entity clip.
	EXPECT_TRUE(m_Clip.m_Clipped.empty()) << "the world is not traced";

	// With tracing only, the prop is clipped directly instead, again as prop 2 for hit box 3.
	EXPECT_TRUE(TraceBulletImpact(Vector(100, 0, 0), Vector(0, 0, 0), 'C', 2, 3, m_pWorld, trace, kImpactTraceOnly));
	EXPECT_EQ(m_StaticProps.m_Clips, std::vector<int>{2});
	EXPECT_EQ(m_StaticProps.m_Decals.size(), 1u) << "tracing only leaves no decal";
}

TEST_F(FxImpactsTest, AMaterialWithoutADecalReportsNothing)
{
	traceresult_t trace;
	EXPECT_FALSE(TraceBulletImpact(Vector(100, 0, 0), Vector(0, 0, 0), 'C', 2, 3, m_pWorld, trace))
		<< "no decal script: no impact decal";
	EXPECT_TRUE(m_StaticProps.m_Decals.empty());
	// A fraction of 1 means that nothing was hit, so a caller that ignores the return value still
	// sees a miss.
	EXPECT_FLOAT_EQ(trace.m_flFraction, 1.0f);
}

TEST_F(FxImpactsTest, TheMaterialLetterPicksTheDebris)
{
	struct Case
	{
		const char *m_pszName;
		int m_nMaterial;
		unsigned short m_nSurfaceFlags;
		int m_nFlags;
		int m_nDrawFlecks;
		bool m_bFlecks;
		int m_nSharedPuffs;
		int m_nDust;
		bool m_bMetalSpark;
	};
	// The two ways to leave out flecks keep the seven puffs; the surface flags drop the whole
	// debris. The last row has a flag set that does not matter, so a test for any nonzero flags
	// would fail here.
	const Case cases[] = {
		{"concrete", 'C', 0, 0, 1, true, 7, 0, false},
		{"concrete with r_drawflecks 0", 'C', 0, 0, 0, false, 7, 0, false},
		{"wood told to leave out flecks", 'W', 0, kImpactNoFlecks, 1, false, 7, 0, false},
		{"tile", 'T', 0, 0, 1, true, 7, 0, false},
		{"dirt", 'D', 0, 0, 1, false, 0, 12, false},
		{"sand", 'N', 0, 0, 1, false, 0, 12, false},
		{"metal", 'M', 0, 0, 1, false, 0, 0, true},
		{"vent", 'V', 0, 0, 1, false, 0, 0, true},
		{"glass has no debris here", 'Y', 0, 0, 1, false, 0, 0, false},
		{"concrete of flags 0x0004", 'C', 0x0004, 0, 1, false, 0, 0, false},
		{"concrete of flags 0x0080", 'C', 0x0080, 0, 1, false, 0, 0, false},
		{"metal of flags 0x0100", 'M', 0x0100, 0, 1, false, 0, 0, false},
		{"dirt of flags 0x0200", 'D', 0x0200, 0, 1, false, 0, 0, false},
		{"concrete of flags 0x0001", 'C', 0x0001, 0, 1, true, 7, 0, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		// Pool, shared emitters and recorded calls all start over, because the checks below expect
		// exact counts for one material.
		UsePool(2048);
		m_Singletons.LevelInitPreEntity();
		ClearFxCalls();
		// The variable keeps its value between cases, so it is set each time and not just where it
		// is 0.
		r_drawflecks.SetValue(c.m_nDrawFlecks);
		traceresult_t trace = HitOn(m_pWorld, Vector(100, 0, 32), Vector(-1, 0, 0));
		trace.m_nSurfaceFlags = c.m_nSurfaceFlags;
		DoSurfaceImpactEffects(trace.m_vecEndPos, trace, Vector(1, 0, 0), c.m_nMaterial, 1.0f, c.m_nFlags);
		EXPECT_EQ(ParticleCountNamed("FX_DebrisFlecks") > 0, c.m_bFlecks);
		EXPECT_EQ(SharedPuffs(), c.m_nSharedPuffs);
		EXPECT_EQ(ParticleCountNamed("dust"), c.m_nDust);
		bool bSpark = false;
		// A metal spark is looked for among the recorded effect calls, not among the particles, so
		// it needs a check of its own.
		for (const fxcall_t &call : FxCalls())
			bSpark = bSpark || call.m_Recipe == "FX_MetalSpark";
		EXPECT_EQ(bSpark, c.m_bMetalSpark);
	}
}

TEST_F(FxImpactsTest, AMetalSparkFliesAlongTheShotReflectedOffTheSurface)
{
	UseFraction(0.5f);
	const traceresult_t trace = HitOn(m_pWorld, Vector(100, 0, 32), Vector(-1, 0, 0));
	DoSurfaceImpactEffects(trace.m_vecEndPos, trace, Vector(0.6f, 0.8f, 0.0f), 'M', 2.0f, 0);
	ASSERT_EQ(FxCalls().size(), 1u);
	const fxcall_t &spark = FxCalls()[0];
	// The shot (0.6, 0.8, 0) meets the normal (-1, 0, 0) with a dot product of -0.6. Taking away
	// twice that along the normal turns x from 0.6 to -0.6 and leaves y at 0.8.
	EXPECT_NEAR(spark.m_vecDirection.x, -0.6f, 1e-5f);
	EXPECT_NEAR(spark.m_vecDirection.y, 0.8f, 1e-5f);
	EXPECT_NEAR(spark.m_vecDirection.z, 0.0f, 1e-5f);
	EXPECT_EQ(spark.NumberOf("normal x"), -1.0);
	EXPECT_EQ(spark.NumberOf("scale"), 2.0);
}

TEST_F(FxImpactsTest, TheImpactSoundIsTheRightSurfacesAtTheRightPlace)
{
	SetImpactSoundHook(&HookSound);
	const int concrete = Surface("impact_concrete");
	const int wood = Surface("impact_wood");
	const int silent = Surface("impact_silent");
	ASSERT_GE(concrete, 0);
	ASSERT_GE(wood, 0);
	const Vector end(100, 0, 32);
	const Vector hitPosition(90, 0, 32);
	struct Case
	{
		const char *m_pszName;
		bool m_bHit;
		bool m_bShooterIsHitEntity;
		int m_nTraceSurface;
		int m_nSurfaceProp;
		const char *m_pszSound;
		Vector m_vecWhere;
	};
	// The trace's surface counts unless the hit entity is passed in or the trace missed; then the
	// entity's own counts, with 0 meaning it has none and the trace's is used after all. The sound
	// is placed at the trace's end, or at the given position after a miss.
	const Case cases[] = {
		{"the trace's surface", true, false, concrete, wood, "Concrete.BulletImpact", end},
		{"the entity's own surface", true, true, concrete, wood, "Wood.BulletImpact", end},
		{"the entity without a surface of its own", true, true, concrete, 0, "Concrete.BulletImpact", end},
		{"a missed trace at the hit position", false, false, concrete, wood, "Wood.BulletImpact", hitPosition},
		{"a surface without a sound", true, false, silent, wood, nullptr, end},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		g_HookedSounds.clear();
		traceresult_t trace = HitOn(m_pWall, end, Vector(-1, 0, 0), c.m_nTraceSurface);
		// The trace still names the wall and its surface, so the fraction alone has to make it a
		// miss.
		if (!c.m_bHit)
			trace.m_flFraction = 1.0f;
		PlayBulletImpactSound(c.m_bShooterIsHitEntity ? m_pWall : nullptr, trace, hitPosition, c.m_nSurfaceProp);
		if (!c.m_pszSound)
		{
			// A surface without a sound must not reach the hook at all, not even with an empty
			// name.
			EXPECT_TRUE(g_HookedSounds.empty());
			continue;
		}
		ASSERT_EQ(g_HookedSounds.size(), 1u);
		EXPECT_EQ(g_HookedSounds[0].first, c.m_pszSound);
		EXPECT_EQ(g_HookedSounds[0].second, c.m_vecWhere);
	}
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty()) << "the hook takes every sound";
}

TEST_F(FxImpactsTest, WithoutTheHookTheImpactSoundPlaysForTheLocalPlayer)
{
	MakeLocalPlayer();
	const traceresult_t trace = HitOn(m_pWall, Vector(100, 0, 32), Vector(-1, 0, 0), Surface("impact_concrete"));
	PlayBulletImpactSound(nullptr, trace, Vector(0, 0, 0), 0);
	ASSERT_EQ(m_EngineSound.m_Sounds.size(), 1u);
	EXPECT_EQ(m_EngineSound.m_Sounds[0].m_Sample, "Concrete.BulletImpact.wav");
	EXPECT_EQ(m_EngineSound.m_Sounds[0].m_nEntity, 0);
	EXPECT_EQ(m_EngineSound.m_Sounds[0].m_vecOrigin, Vector(100, 0, 32));
}

TEST_F(FxImpactsTest, TheImpactIsReadOutOfItsRecord)
{
	CEffectData data;
	data.m_vOrigin = Vector(100, 0, 0);
	data.m_vStart = Vector(0, 0, 0);
	// The record's field is a short while the look-up gives an int, hence the cast.
	data.m_nSurfaceProp = static_cast<short>(Surface("impact_wood"));
	data.m_nDamageType = 2;
	data.m_nHitBox = 7;
	data.m_nEntIndex = 5;
	Vector origin, start, shotDir;
	short surfaceProp = 0;
	int gameMaterial = 0, damageType = 0, hitbox = 0;
	EXPECT_EQ(ReadImpactData(data, origin, start, shotDir, surfaceProp, gameMaterial, damageType, hitbox), m_pWall);
	EXPECT_EQ(origin, data.m_vOrigin);
	EXPECT_EQ(start, data.m_vStart);
	// The direction runs from start to origin and has unit length: (100, 0, 0) over 100 gives (1,
	// 0, 0).
	EXPECT_EQ(shotDir, Vector(1, 0, 0));
	EXPECT_EQ(surfaceProp, data.m_nSurfaceProp);
	// The letter is not in the record; it is looked up from the surface property.
	EXPECT_EQ(gameMaterial, 'W');
	EXPECT_EQ(damageType, 2);
	EXPECT_EQ(hitbox, 7);

	// No entity has index 40, so the result is null, and a caller must check it before using the
	// entity.
	data.m_nEntIndex = 40;
	EXPECT_EQ(ReadImpactData(data, origin, start, shotDir, surfaceProp, gameMaterial, damageType, hitbox), nullptr);
}
} // namespace
