// The spark recipes: an electric spark makes its streaks (a count growing with
// the square of the magnitude) and its fine sparks, and its three-particle
// flash only once every fine spark was made; metal sparks live long only above
// magnitude 1, every third one; the cutting blade's named effect stops at 35
// sparks; their flashes on surfaces are quads of the effects list; the recipes'
// registration holds their ten materials.
#include "sparksfixture.h"

#include "cl_dll/view/glowrenderfixture.h"

#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/fx/fxquad.h"
#include "cl_dll/clienteffects/fx/fxsparks.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/particles/simpleglowemitter.h"
#include "cl_dll/clienteffects/particles/trailparticles.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/effectdata.h"
#include "interfaces/iqmaterialsystem.h"

#include <map>
#include <memory>

namespace
{
using namespace sparkstest;

// The quads' materials come from a material system that knows every name.
class FxSparksTest : public SparksTest
{
protected:
	void SetUp() override
	{
		// The base fixture sets up first; the global material system is saved and replaced after
		// it, and TearDown puts the saved one back last.
		SparksTest::SetUp();
		m_pSavedMaterials = g_pMaterialSystem;
		g_pMaterialSystem = &m_QuadMaterials;
	}
	void TearDown() override
	{
		SparksTest::TearDown();
		g_pMaterialSystem = m_pSavedMaterials;
	}
	// The listed quads, oldest first.
	static std::vector<const CFXQuad *> Quads()
	{
		std::vector<const CFXQuad *> quads;
		// The global is cast to the concrete list for its Count and EffectAt. The list also holds
		// effects that are not quads, such as particle emitters, and the dynamic_cast below passes
		// over those.
		const auto &list = static_cast<const CEffectsList &>(*g_pEffectsList);
		for (int i = 0; i < list.Count(); ++i)
			if (const auto *pQuad = dynamic_cast<const CFXQuad *>(list.EffectAt(i)))
				quads.push_back(pQuad);
		return quads;
	}

private:
	// Must stay declared before m_QuadMaterials: members are built in the order they are declared,
	// and the material system is given this context when it is built.
	glowrendertest::CGlowRenderContext m_QuadContext;
	glowrendertest::CGlowMaterialSystem m_QuadMaterials{m_QuadContext};
	IQMaterialSystem *m_pSavedMaterials = nullptr;
};

TEST_F(FxSparksTest, AnElectricSparkMakesStreaksAndFineSparksByItsMagnitudeThenTheFlash)
{
	struct Case
	{
		const char *m_pszName;
		int m_nMagnitude;
		float m_flFraction;
		int m_nStreaks;
		int m_nFineSparks;
	};
	// The streaks are a draw of 2 to 4 times the square of the magnitude, the fine sparks 16 to 32
	// times the magnitude itself. At the lowest draws magnitude 2 so gives 2 * 4 = 8 streaks but
	// 16 * 2 = 32 fine sparks, and magnitude 0 gives none of either.
	const Case cases[] = {
		{"magnitude 1, lowest draws", 1, 0.0f, 2, 16},
		{"magnitude 1, middle draws", 1, 0.5f, 3, 24},
		{"magnitude 1, a draw of exactly 4", 1, 1.0f, 4, 32},
		{"magnitude 2, lowest draws", 2, 0.0f, 8, 32},
		{"magnitude 0", 0, 0.5f, 0, 0},
	};
	const Vector position(10, 20, 30);
	const Vector up(0, 0, 1);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		// Far more room than a case needs (the largest makes 8 + 32 + 3 = 43 particles), so the
		// counts come from the recipe and not from a full pool.
		UsePool(2048);
		UseFraction(c.m_flFraction);
		FX_ElectricSpark(position, c.m_nMagnitude, 2, &up);
		const auto streaks = ParticlesNamed<TrailParticle>("FX_ElectricSpark 1");
		EXPECT_EQ(static_cast<int>(streaks.size()), c.m_nStreaks);
		EXPECT_EQ(ParticleCountNamed("FX_ElectricSpark 2"), c.m_nFineSparks);
		for (const TrailParticle *pStreak : streaks)
		{
			EXPECT_EQ(pStreak->m_vecPos, position);
			EXPECT_GT(pStreak->m_vecVelocity.z, 0.0f) << "thrown upward, along the direction";
		}
		const auto flash = ParticlesNamed<SimpleParticle>("FX_ElectricSpark 3");
		// Fatal on purpose: the next line takes the front of the effects of this name, which must
		// not be empty.
		ASSERT_EQ(flash.size(), 3u);
		ASSERT_NE(dynamic_cast<CSimpleGlowEmitter *>(EffectsNamed("FX_ElectricSpark 3").front()), nullptr);
		int nSized = 0;
		for (const SimpleParticle *pParticle : flash)
			nSized += pParticle->m_ucStartSize > 0 ? 1 : 0;
		// Only the rising puff keeps a size of its own without a magnitude.
		EXPECT_EQ(nSized, c.m_nMagnitude > 0 ? 3 : 1);
	}
}

TEST_F(FxSparksTest, AnElectricSparkOfMagnitudeOneStaysInItsRangesWhateverTheDraws)
{
	// The table above pins the ends and the middle of the draws; here real random sequences, one
	// for each seed, must stay between those ends. The null direction is also covered, as the
	// spark then has none to follow.
	for (int nSeed = 1; nSeed <= 20; ++nSeed)
	{
		SCOPED_TRACE(nSeed);
		UsePool(2048);
		UseSeed(nSeed);
		FX_ElectricSpark(Vector(0, 0, 64), 1, 1, nullptr);
		const int nStreaks = ParticleCountNamed("FX_ElectricSpark 1");
		const int nFineSparks = ParticleCountNamed("FX_ElectricSpark 2");
		EXPECT_GE(nStreaks, 2);
		EXPECT_LE(nStreaks, 4);
		EXPECT_GE(nFineSparks, 16);
		EXPECT_LE(nFineSparks, 32);
		EXPECT_EQ(ParticleCountNamed("FX_ElectricSpark 3"), 3);
	}
}

TEST_F(FxSparksTest, AnElectricSparkOutOfParticlesEndsWhereItRanOut)
{
	// With the lowest draws a whole spark needs 2 + 16 + 3 = 21 particles. A pool of 17 is used up
	// by 2 streaks and 15 fine sparks, and a pool of 1 by the first streak; what was made before
	// the pool ran out stays, and nothing after it is added.
	struct Case
	{
		const char *m_pszName;
		int m_nPool;
		int m_nStreaks;
		int m_nFineSparks;
		int m_nFlash;
	};
	// The lowest draws: 2 streaks and 16 fine sparks.
	const Case cases[] = {
		{"room for all", 21, 2, 16, 3},
		{"a fine spark short", 17, 2, 15, 0},
		{"a streak short", 1, 1, 0, 0},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		UsePool(c.m_nPool);
		UseFraction(0.0f);
		FX_ElectricSpark(Vector(0, 0, 0), 1, 1, nullptr);
		EXPECT_EQ(ParticleCountNamed("FX_ElectricSpark 1"), c.m_nStreaks);
		EXPECT_EQ(ParticleCountNamed("FX_ElectricSpark 2"), c.m_nFineSparks);
		EXPECT_EQ(ParticleCountNamed("FX_ElectricSpark 3"), c.m_nFlash);
	}
}

TEST_F(FxSparksTest, MetalSparksLiveLongOnlyAboveMagnitudeOneAndThenEveryThirdOne)
{
	const Vector position(0, 0, 10);
	const Vector normal(0, 0, 1);
	for (int nSeed = 1; nSeed <= 10; ++nSeed)
	{
		for (int nMagnitude = 1; nMagnitude <= 2; ++nMagnitude)
		{
			SCOPED_TRACE(testing::Message() << "seed " << nSeed << ", magnitude " << nMagnitude);
			UsePool(2048);
			// Both magnitudes start from the same seed, so a failure named by seed and magnitude
			// can be played again by itself.
			UseSeed(nSeed);
			ClearFxCalls();
			// The flash of the previous round would still be listed otherwise, and the check for
			// exactly one quad below would count it too. The recorded calls are cleared for the
			// same reason.
			g_pEffectsList->ClearEffects();
			FX_MetalSpark(position, normal, normal, nMagnitude);
			const auto sparks = ParticlesNamed<TrailParticle>("FX_MetalSpark 1");
			// The count is 8 to 16 for each step of magnitude, so magnitude 2 gives 16 to 32. The
			// lower bound is fatal, since the loop below would pass without checking anything if
			// there were no sparks.
			ASSERT_GE(static_cast<int>(sparks.size()), 8 * nMagnitude);
			ASSERT_LE(static_cast<int>(sparks.size()), 16 * nMagnitude);
			for (size_t i = 0; i < sparks.size(); ++i)
			{
				SCOPED_TRACE(i);
				// The sparks start one unit off the surface along its normal: (0, 0, 10) becomes
				// (0, 0, 11).
				EXPECT_EQ(sparks[i]->m_vecPos, position + normal);
				// Sparks 0, 3, 6 and so on are the long-lived ones. The two ranges do not touch
				// (up to 0.1 s and from 0.15 s), so a spark cannot pass as the wrong kind. The
				// check needs the sparks listed in the order they were made.
				if (nMagnitude > 1 && i % 3 == 0)
				{
					EXPECT_GE(sparks[i]->m_flDieTime, 0.15f);
					EXPECT_LE(sparks[i]->m_flDieTime, 0.25f);
				}
				else
				{
					EXPECT_GE(sparks[i]->m_flDieTime, 0.05f);
					EXPECT_LE(sparks[i]->m_flDieTime, 0.1f);
				}
			}
			EXPECT_EQ(FxCalls().size(), 1u);
			const std::vector<const CFXQuad *> quads = Quads();
			ASSERT_EQ(quads.size(), 1u) << "the flash on the surface";
			const QuadEffectRecord &flash = quads[0]->Record();
			EXPECT_EQ(flash.m_vecOrigin, position + normal);
			ASSERT_NE(flash.m_pMaterial, nullptr);
			EXPECT_STREQ(flash.m_pMaterial->GetName(), "effects/yellowflare");
			EXPECT_EQ(flash.m_flLifetime, 0.1f);
		}
	}
}

TEST_F(FxSparksTest, AMetalSparkOfMagnitudeOneNeverOutlivesATenthOfASecond)
{
	// The highest draws: the longest short life there is.
	UseFraction(1.0f);
	FX_MetalSpark(Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 0, 0), 1);
	const auto sparks = ParticlesNamed<TrailParticle>("FX_MetalSpark 1");
	// 16 is the top of the 8 to 16 range, which shows that the highest draws were really in force
	// when the lives are checked.
	ASSERT_EQ(sparks.size(), 16u);
	for (const TrailParticle *pSpark : sparks)
		EXPECT_LE(pSpark->m_flDieTime, 0.1f);
}

TEST_F(FxSparksTest, TheBladesNamedEffectAddsAtMostThirtyFiveSparks)
{
	struct Case
	{
		const char *m_pszName;
		int m_nPool;
		int m_nSparks;
	};
	// A pool of 2048 shows the cap itself, a pool of exactly 35 that the cap needs no spare
	// particle, and a pool of 10 that running out early keeps the sparks already made.
	const Case cases[] = {
		{"room for many more", 2048, 35},
		{"room for exactly 35", 35, 35},
		{"room for ten", 10, 10},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		UsePool(c.m_nPool);
		CEffectData data;
		data.m_vOrigin = Vector(5, 5, 5);
		data.m_vNormal = Vector(0, 1, 0);
		DispatchEffectByName("RazorbotSparks", data);
		const auto sparks = ParticlesNamed<TrailParticle>("FX_MetalScrape 1");
		ASSERT_EQ(static_cast<int>(sparks.size()), c.m_nSparks);
		for (const TrailParticle *pSpark : sparks)
		{
			// The record's normal is the direction here: (5, 5, 5) plus (0, 1, 0).
			EXPECT_EQ(pSpark->m_vecPos, Vector(5, 6, 5)) << "one unit along the direction";
			EXPECT_EQ(pSpark->m_flDieTime, 2.0f);
		}
	}
}

TEST_F(FxSparksTest, AConcussiveBlastLightsItsOffsetForATenthOfASecondBesideItsFourEmitters)
{
	const Vector position(0, 0, 0);
	const Vector normal(0, 0, 1);
	FX_ConcussiveExplosion(position, normal);
	ASSERT_EQ(m_Effects.m_Lights.size(), 1u);
	const DynamicLight_t &light = m_Effects.m_Lights.front();
	EXPECT_EQ(light.m_nKey, 0);
	// The light sits two units off the surface along the normal, not at the point of impact.
	EXPECT_EQ(light.m_vecOrigin, Vector(0, 0, 2));
	EXPECT_EQ(light.m_nRed, 64);
	EXPECT_EQ(light.m_nGreen, 64);
	EXPECT_EQ(light.m_nBlue, 64);
	EXPECT_FLOAT_EQ(light.m_flRadius, 192.0f);
	EXPECT_FLOAT_EQ(light.m_flDieTime, m_Globals.m_flCurTime + 0.1f);
	// The middle draws: 24 streaks of 16..32 and 12 embers of 8..16.
	EXPECT_EQ(ParticleCountNamed("FX_ConcussiveExplosion 1"), 18);
	// The other counts stand for emitters 1 to 4 in turn: 18 and 2 particles, then the 24 streaks
	// and 12 embers of the middle draws.
	EXPECT_EQ(ParticleCountNamed("FX_ConcussiveExplosion 2"), 2);
	EXPECT_EQ(ParticleCountNamed("FX_ConcussiveExplosion 3"), 24);
	EXPECT_EQ(ParticleCountNamed("FX_ConcussiveExplosion 4"), 12);
	const auto embers = EffectsNamed("FX_ConcussiveExplosion 4");
	ASSERT_EQ(embers.size(), 1u);
	// The static_cast holds because the emitter named "FX_ConcussiveExplosion 4" is a trail
	// emitter; the size check before it keeps front() off an empty list.
	const auto &emberTrails = *static_cast<CTrailParticles *>(embers.front());
	EXPECT_EQ(emberTrails.GetTrailFlags(), TRAIL_FADE_WITH_AGE | TRAIL_KEEP_PLANES);
	EXPECT_EQ(emberTrails.GetCollision().m_flGravity, -400.0f) << "they rise";
	for (const TrailParticle *pStreak : ParticlesNamed<TrailParticle>("FX_ConcussiveExplosion 3"))
		EXPECT_EQ(pStreak->m_ucColour[2], 255) << "blue";

	// Without a light to be had the rest still plays.
	UsePool(2048);
	// With the light refused the recipe must go on to its last emitter. The count is 12 again and
	// not 24, since the new pool starts without the embers of the first blast.
	m_Effects.m_bRefuse = true;
	FX_ConcussiveExplosion(position, normal);
	EXPECT_EQ(ParticleCountNamed("FX_ConcussiveExplosion 4"), 12);
}

TEST_F(FxSparksTest, AnEnergySplashSpawnsTwoBiasedQuadsAndEightRisingSparks)
{
	const Vector position(0, 0, 100);
	FX_EnergySplash(position, Vector(0, 0, 1), false);
	EXPECT_EQ(FxCalls().size(), 1u);
	const std::vector<const CFXQuad *> quads = Quads();
	ASSERT_EQ(quads.size(), 2u);
	// Names and lifetimes go by the same index as the listed quads, oldest first, so the order in
	// which the splash adds its two quads is checked as well.
	const char *materials[2] = {"effects/legionmuzzle1_nocull", "effects/legionmuzzle2_nocull"};
	const float lifetimes[2] = {0.25f, 0.5f};
	for (int i = 0; i < 2; ++i)
	{
		SCOPED_TRACE(i);
		const QuadEffectRecord &quad = quads[static_cast<size_t>(i)]->Record();
		ASSERT_NE(quad.m_pMaterial, nullptr);
		EXPECT_STREQ(quad.m_pMaterial->GetName(), materials[i]);
		EXPECT_EQ(quad.m_vecOrigin, position);
		EXPECT_EQ(quad.m_nFlags, 3);
		EXPECT_EQ(quad.m_flLifetime, lifetimes[i]);
	}
	const auto sparks = ParticlesNamed<SimpleParticle>("C_EntityDissolve");
	ASSERT_EQ(sparks.size(), 8u);
	for (const SimpleParticle *pSpark : sparks)
	{
		// The start may be off by at most 8 * 1.5 = 12 units in a straight line, and each spark
		// must rise at 16 units a second or more.
		EXPECT_LE((pSpark->m_vecPos - position).Length(), 8.0f * 1.5f);
		EXPECT_GE(pSpark->m_vecVelocity.z, 16.0f);
		EXPECT_EQ(pSpark->m_ucEndAlpha, 0);
	}
}

// Knows every material it is asked for and counts each one's references.
class CSparkMaterialCounter final : public IQMaterialSystem
{
public:
	// The count is a plain number that starts at 0, and dropping back to 0 destroys nothing: the
	// material lives as long as the map that owns it, so its count can still be read after the
	// release.
	class CCounted final : public IQMaterial
	{
	public:
		explicit CCounted(std::string name) : m_Name(std::move(name)) {}
		const char *GetName() const override { return m_Name.c_str(); }
		const char *GetTextureGroupName() const override { return "ClientEffect textures"; }
		bool IsErrorMaterial() const override { return false; }
		void IncrementReferenceCount() override { ++m_nReferences; }
		void DecrementReferenceCount() override { --m_nReferences; }
		int GetReferenceCount() const override { return m_nReferences; }
		const char *GetVariableText(const char *) const override { return nullptr; }
		IQMaterialVar *FindVar(const char *, bool *, bool) override { return nullptr; }
		const char *GetShaderName() const override { return "UnlitGeneric"; }

	private:
		std::string m_Name;
		int m_nReferences = 0;
	};

	// A name gets the same material each time, made on the first request, so references taken
	// through separate lookups add up on one counter. The lookup takes no reference itself. Each
	// material is held by its own pointer, so its address stays good as the map grows.
	IQMaterial *FindMaterial(const char *pszName, const char *, bool) override
	{
		std::unique_ptr<CCounted> &pMaterial = m_Materials[pszName];
		if (!pMaterial)
			pMaterial = std::make_unique<CCounted>(pszName);
		return pMaterial.get();
	}
	IQTexture *FindTexture(const char *, const char *, bool) override { return nullptr; }
	IQMatRenderContext *GetRenderContext() override { return nullptr; }
	void *QueryInterface(const char *) override { return nullptr; }

	// A copy of the counts at this moment, including materials that were looked up but are held by
	// nobody, which show as 0.
	std::map<std::string, int> References() const
	{
		std::map<std::string, int> references;
		for (const auto &[name, pMaterial] : m_Materials)
			references[name] = pMaterial->GetReferenceCount();
		return references;
	}

private:
	std::map<std::string, std::unique_ptr<CCounted>> m_Materials;
};

TEST(FxSparksPrecacheTest, TheSparkRecipesHoldTheirTenMaterialsFromLevelStartToLevelEnd)
{
	CSparkMaterialCounter materials;
	IQMaterialSystem *pSaved = g_pMaterialSystem;
	g_pMaterialSystem = &materials;
	// Compared with the counts as a whole map, so an eleventh material, a missing one or a second
	// reference to one of them would each fail the test.
	const std::map<std::string, int> held = {
		{"effects/spark", 1},
		{"effects/energysplash", 1},
		{"effects/energyball", 1},
		{"sprites/rico1", 1},
		{"sprites/rico1_noz", 1},
		{"sprites/blueflare1", 1},
		{"effects/yellowflare", 1},
		{"effects/legionmuzzle1_nocull", 1},
		{"effects/legionmuzzle2_nocull", 1},
		{"effects/yellowflare_noz", 1},
	};
	PrecacheEffectSparks().Cache(true);
	EXPECT_EQ(materials.References(), held);
	PrecacheEffectSparks().Cache(false);
	// Released materials stay in the map, so this loop still goes over the ten names and sees each
	// at 0.
	for (const auto &[name, nReferences] : materials.References())
		EXPECT_EQ(nReferences, 0) << name;

	// The registration is one of the precache system's.
	GetClientEffectPrecacheSystem().LevelInitPreEntity();
	// At least 1 and not exactly 1, because other registrations of the precache system may hold
	// the same material. The index works on a temporary copy, where a name never asked for reads
	// as 0 and fails the check.
	for (const auto &[name, nReferences] : held)
		EXPECT_GE(materials.References()[name], 1) << name;
	// The release must come before the saved pointer is put back and before the local counter is
	// destroyed, as the held materials belong to it.
	GetClientEffectPrecacheSystem().LevelShutdownPostEntity();
	g_pMaterialSystem = pSaved;
}
} // namespace
