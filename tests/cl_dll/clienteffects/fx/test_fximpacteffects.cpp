// The impact bursts: a hit whose entity is gone is white and says so once;
// concrete and wood throw flecks spread by their strength and seven dust puffs;
// dirt makes a dust cloud growing puff by puff; the first blood of a burst only
// sinks; dust puffs fade, slow and drift by their own rules; glass throws two
// to four shards and white dust; the surface's colour comes from the light
// and the material where it was hit.
#include "impactsfixture.h"

#include "cl_dll/clienteffects/fx/dustparticle.h"
#include "cl_dll/clienteffects/fx/fximpacteffects.h"
#include "cl_dll/clienteffects/particles/fleckparticles.h"
#include "cl_dll/clienteffects/particles/simple3demitter.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/effectdata.h"
#include "support/testsupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace impactstest;
using namespace sparkstest;

class FxImpactEffectsTest : public ImpactsTest
{
};

TEST_F(FxImpactEffectsTest, AHitWhoseEntityIsGoneIsWhiteAndSaysSoOnce)
{
	traceresult_t trace = HitOn(nullptr, Vector(100, 0, 32), Vector(-1, 0, 0));
	Vector colour;
	{
		// The inner scope ends this capture before the next one starts, so the message counted
		// here cannot be counted again for the flecks.
		testsupport::CSpewCapture spew;
		GetColorForSurface(trace, colour);
		EXPECT_EQ(testsupport::CountOf(spew.Text(), "Couldn't find surface in GetColorForSurface()\n"), 1);
	}
	EXPECT_EQ(colour, Vector(255, 255, 255));

	// Pins each random draw to the low end of its range, so the fleck colour below is a fixed
	// value and not a lucky one.
	UseFraction(0.0f);
	testsupport::CSpewCapture spew;
	FX_DebrisFlecks(trace.m_vecEndPos, trace, 'C', 1, false);
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "Couldn't find surface"), 1) << "once for the whole effect";
	const auto flecks = ParticlesNamed<FleckRecord>("FX_DebrisFlecks");
	// Without this check the loop below would pass on an empty list and prove nothing about the
	// colour.
	ASSERT_FALSE(flecks.empty());
	for (const FleckRecord *pFleck : flecks)
		EXPECT_EQ(pFleck->m_uchColor[0], 255) << "white at the least tint";
}

TEST_F(FxImpactEffectsTest, DebrisFlecksSpreadByStrengthBeside7DustPuffs)
{
	struct Case
	{
		const char *m_pszName;
		int m_nScale;
		float m_flFraction;
		bool m_bNoFlecks;
		int m_nFlecks;
		float m_flSpread;
	};
	// The count is a draw from 4 to 16 times the scale: 16 * 2 = 32 at scale 2, 4 * 3 = 12 at
	// scale 3. The spread halves from 0.4 to 0.2 at scale 2 and then stays there. The spread in
	// the first row is not read, because that case has no fleck to measure.
	const Case cases[] = {
		{"no flecks: the puffs only", 1, 1.0f, true, 0, 0.4f},
		{"scale 1, fewest", 1, 0.0f, false, 4, 0.4f},
		{"scale 1, most", 1, 1.0f, false, 16, 0.4f},
		{"scale 2, most: spread at its floor", 2, 1.0f, false, 32, 0.2f},
		{"scale 3: spread stays at its floor", 3, 0.0f, false, 12, 0.2f},
	};
	const Vector normal(0, 0, 1);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		// The counts below are exact, so the pool is renewed for each case, and the shared
		// emitters are set up again after it; otherwise puffs of an earlier case could be counted
		// too.
		UsePool(2048);
		m_Singletons.LevelInitPreEntity();
		UseFraction(c.m_flFraction);
		// Away from the world's origin, where an emitter's first box would hide its sort origin.
		const traceresult_t trace = HitOn(m_pWorld, Vector(200, 0, 0), normal);
		FX_DebrisFlecks(trace.m_vecEndPos, trace, 'W', c.m_nScale, c.m_bNoFlecks);
		// Neither the scale nor leaving out the flecks changes the number of puffs, so one number
		// serves all rows.
		EXPECT_EQ(SharedPuffs(), 7);
		const auto flecks = ParticlesNamed<FleckRecord>("FX_DebrisFlecks");
		ASSERT_EQ(static_cast<int>(flecks.size()), c.m_nFlecks);
		// Element 0 is read only when flecks are expected, since the list of effects may be empty
		// without them.
		if (c.m_nFlecks > 0)
		{
			EXPECT_EQ(EffectsNamed("FX_DebrisFlecks")[0]->GetSortOrigin(), Vector(200, 0, 1))
				<< "sorted where they start";
		}
		for (const FleckRecord *pFleck : flecks)
		{
			EXPECT_EQ(pFleck->m_vecPos, Vector(200, 0, 1)) << "one unit off the surface";
			// The speed is along normal + spread on each axis.
			const Vector &v = pFleck->m_vecVelocity;
			// The same draw lands on all three axes, and dividing x by z cancels the unknown
			// speed. With the normal (0, 0, 1) and a spread of 0.4 the ratio is 0.4 / 1.4 at the
			// top and -0.4 / 0.6 at the bottom. The divisor is at least 0.6, so it cannot be zero.
			const float along = c.m_flFraction == 0.0f ? -c.m_flSpread : c.m_flSpread;
			EXPECT_NEAR(v.x / v.z, along / (1.0f + along), 1e-4f);
			EXPECT_EQ(pFleck->m_flDieTime, 3.0f);
		}
	}
	EXPECT_FALSE(EffectsNamed("FX_DebrisFlecks").empty());
}

TEST_F(FxImpactEffectsTest, TheDustCloudGrowsPuffByPuff)
{
	struct Case
	{
		float m_flFraction;
		int m_nSizes[4];
	};
	// The start size is the puff's place, counted from 1, times a draw from 3 to 4: the third puff
	// gets 3 * 3 = 9 or 4 * 3 = 12.
	const Case cases[] = {{0.0f, {3, 6, 9, 12}}, {1.0f, {4, 8, 12, 16}}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flFraction);
		UsePool(2048);
		UseFraction(c.m_flFraction);
		const traceresult_t trace = HitOn(m_pWorld, Vector(0, 0, 0), Vector(0, 0, 1));
		FX_DustImpact(trace.m_vecEndPos, trace, 1);
		const auto effects = EffectsNamed("dust");
		ASSERT_EQ(effects.size(), 1u);
		// The emitter's type matters, because the fade, roll and slowing rules tested further down
		// belong to CDustParticle.
		ASSERT_NE(dynamic_cast<CDustParticle *>(effects[0]), nullptr);
		const auto puffs = ParticlesNamed<SimpleParticle>("dust");
		ASSERT_EQ(puffs.size(), 12u);
		// The four spurts of "effects/blood" come first, then the smoke puffs in
		// the order made: the growing group, then the haze.
		for (int i = 0; i < 4; ++i)
		{
			// Indices 4 to 7 are the growing group. The haze at 8 to 11 is counted in the 12 but
			// its sizes are not checked.
			const SimpleParticle &puff = *puffs[4 + i];
			EXPECT_EQ(puff.m_ucStartSize, c.m_nSizes[i]) << "puff " << i;
			EXPECT_EQ(puff.m_ucEndSize, c.m_nSizes[i] * 4) << "puff " << i;
			EXPECT_EQ(puffs[i]->m_ucEndSize, puffs[i]->m_ucStartSize * 2) << "spurt " << i;
		}
		EXPECT_EQ(puffs[4]->m_vecVelocity, Vector(0, 0, 0)) << "the first puff does not move";
	}
}

TEST_F(FxImpactEffectsTest, TheFirstBloodOfEachKindOnlySinks)
{
	UseFraction(1.0f);
	// The alpha of 180 must differ from the fixed 128, because the loop below tells the two
	// materials apart by alpha alone.
	FX_Blood(Vector(0, 0, 64), Vector(1, 0, 0), 200, 10, 20, 180);
	const auto blood = ParticlesNamed<SimpleParticle>("FX_Blood");
	ASSERT_EQ(blood.size(), 4u);
	// Each material's particles in the order made (k = 0, then 1); "effects/blood"
	// has the alpha given, "effects/blood2" 128.
	std::vector<const SimpleParticle *> drops, mist;
	for (const SimpleParticle *pParticle : blood)
	{
		(pParticle->m_ucStartAlpha == 180 ? drops : mist).push_back(pParticle);
		EXPECT_EQ(pParticle->m_ucColor[0], 200);
		EXPECT_EQ(pParticle->m_ucColor[1], 10);
	}
	ASSERT_EQ(drops.size(), 2u);
	ASSERT_EQ(mist.size(), 2u);
	EXPECT_EQ(drops[0]->m_vecVelocity.x, 0.0f);
	EXPECT_EQ(drops[0]->m_vecVelocity.y, 0.0f);
	EXPECT_FLOAT_EQ(drops[0]->m_vecVelocity.z, -16.0f) << "the first only sinks";
	EXPECT_GT(drops[1]->m_vecVelocity.x, 0.0f) << "the second flies along the direction";
	EXPECT_EQ(mist[0]->m_vecVelocity, Vector(0, 0, 0));
	EXPECT_GT(mist[1]->m_vecVelocity.x, 0.0f);

	// The bug's blood uses the same effect name, so without a new pool the four particles above
	// would be counted with its 64.
	UsePool(2048);
	FX_BugBlood(Vector(0, 0, 64), Vector(1, 0, 0));
	const auto bug = ParticlesNamed<SimpleParticle>("FX_Blood");
	ASSERT_EQ(bug.size(), 64u);
	for (const SimpleParticle *pDrop : bug)
	{
		EXPECT_EQ(pDrop->m_ucColor[0], 255);
		EXPECT_EQ(pDrop->m_ucColor[1], 200);
		EXPECT_EQ(pDrop->m_ucColor[2], 32);
	}
}

TEST_F(FxImpactEffectsTest, DustPuffsFadeSlowAndKeepDrifting)
{
	CDustParticle dust("test dust");
	SimpleParticle puff{};
	// With a life of one second the age is also the fraction of life spent, so the ages below read
	// directly as fractions.
	puff.m_flDieTime = 1.0f;
	struct FadeCase
	{
		float m_flAge;
		float m_flAlpha;
	};
	// The fade is not a straight line. At a quarter of the life the alpha is the plain 1 - 0.25 =
	// 0.75, but at half it is 0.25, the square of the 0.5 that a line would give.
	const FadeCase fades[] = {{0.0f, 1.0f}, {0.25f, 0.75f}, {0.5f, 0.25f}, {1.0f, 0.0f}};
	for (const FadeCase &c : fades)
	{
		puff.m_flAge = c.m_flAge;
		EXPECT_FLOAT_EQ(dust.UpdateAlpha(&puff), c.m_flAlpha) << "age " << c.m_flAge;
	}
	struct RollCase
	{
		float m_flRollSpeed;
		float m_flAfter;
	};
	// In 0.01 s a fast roll loses 8 percent, 10 to 9.2. A slow one is held at 0.5 with its sign
	// kept, so 0.4 rises to 0.5, and a rate of zero is treated as negative.
	const RollCase rolls[] = {{10.0f, 9.2f}, {0.4f, 0.5f}, {-0.4f, -0.5f}, {0.0f, -0.5f}};
	for (const RollCase &c : rolls)
	{
		puff.m_flRoll = 0.0f;
		puff.m_flRollRate = c.m_flRollSpeed;
		// The roll advances by the rate from before the slowing: 10 * 0.01 = 0.1, not 9.2 * 0.01.
		EXPECT_FLOAT_EQ(dust.UpdateRoll(&puff, 0.01f), c.m_flRollSpeed * 0.01f);
		EXPECT_NEAR(puff.m_flRollRate, c.m_flAfter, 1e-5f) << "from " << c.m_flRollSpeed;
	}
	puff.m_vecVelocity = Vector(10000, 0, 0);
	dust.UpdateVelocity(&puff, 0.25f);
	EXPECT_NEAR(puff.m_vecVelocity.x, 100.0f, 1e-2f) << "a hundredth after a quarter second";
	// Another hundredth would leave a speed of 1, so here the floor decides the result.
	dust.UpdateVelocity(&puff, 0.25f);
	EXPECT_NEAR(puff.m_vecVelocity.x, 32.0f, 1e-3f) << "never below 32";
	EXPECT_FLOAT_EQ(puff.m_vecVelocity.y, 0.0f);
}

TEST_F(FxImpactEffectsTest, GlassThrowsTwoToFourShardsAndWhiteDust)
{
	struct Case
	{
		float m_flFraction;
		int m_nShards;
	};
	for (const Case &c : {Case{0.0f, 2}, Case{1.0f, 4}})
	{
		SCOPED_TRACE(c.m_flFraction);
		UsePool(2048);
		m_Singletons.LevelInitPreEntity();
		UseFraction(c.m_flFraction);
		CEffectData data;
		data.m_vOrigin = Vector(205, 6, 7);
		data.m_vNormal = Vector(0, 1, 0);
		DispatchEffectByName("GlassImpact", data);
		const auto shards = ParticlesNamed<Particle3D>("FX_GlassImpact");
		ASSERT_EQ(static_cast<int>(shards.size()), c.m_nShards);
		ASSERT_NE(dynamic_cast<CSimple3DEmitter *>(EffectsNamed("FX_GlassImpact")[0]), nullptr);
		EXPECT_EQ(EffectsNamed("FX_GlassImpact")[0]->GetSortOrigin(), data.m_vOrigin);
		for (const Particle3D *pShard : shards)
		{
			EXPECT_EQ(pShard->m_vecPos, data.m_vOrigin);
			// The stand-in engine lights everything fully.
			EXPECT_EQ(pShard->m_ucFrontColor[0], 200);
			EXPECT_EQ(pShard->m_ucFrontColor[2], 210);
		}
		EXPECT_EQ(SharedPuffs(), 5);
		CSimpleEmitter *pShared = GetSingletonEmitter(0);
		std::vector<Particle *> puffs(16);
		// The buffer is cut to the number of particles returned, so the loop does not meet the
		// null slots left over from the 16.
		puffs.resize(static_cast<size_t>(pShared->GetBinding().GetParticleList(16, puffs.data())));
		for (Particle *pPuff : puffs)
		{
			const auto *pDust = static_cast<SimpleParticle *>(pPuff);
			EXPECT_EQ(pDust->m_ucColor[0], 255);
			EXPECT_EQ(pDust->m_ucColor[2], 255);
		}
	}
}

TEST_F(FxImpactEffectsTest, TheSurfaceColourIsTheCorrectedLightTimesTheMaterial)
{
	// Each channel tests one thing: red the gamma step, 0.25 to about 0.53; green the material's
	// 0.5 under full light, which is not gamma corrected itself; blue that no light stays black
	// whatever the material.
	m_StaticProps.m_vecLight = Vector(0.25f, 1.0f, 0.0f);
	m_StaticProps.m_vecColour = Vector(1.0f, 0.5f, 1.0f);
	traceresult_t trace = HitOn(m_pWorld, Vector(100, 0, 32), Vector(-1, 0, 0));
	trace.m_nHitbox = 3;
	Vector colour;
	GetColorForSurface(trace, colour);
	EXPECT_EQ(m_StaticProps.m_LitProps, std::vector<int>{2}) << "hit box 3 is static prop 2";
	EXPECT_NEAR(colour.x, std::pow(0.25f, 0.45454544f), 1e-5f);
	EXPECT_NEAR(colour.y, 0.5f, 1e-5f);
	EXPECT_NEAR(colour.z, 0.0f, 1e-5f);

	// Hit box 0 on the world means no static prop, so the prop's light and colour set above must
	// not show in the result.
	trace.m_nHitbox = 0;
	GetColorForSurface(trace, colour);
	EXPECT_EQ(m_StaticProps.m_LitProps.size(), 1u) << "the world's own surface asks the engine";
	EXPECT_EQ(colour, Vector(1, 1, 1));
}

} // namespace
