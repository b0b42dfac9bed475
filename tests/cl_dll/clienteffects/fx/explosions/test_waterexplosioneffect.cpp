// The water blast: the surface found above or below the blast sets the
// depth; deeper than 128 units the blast sounds muffled and bubbles; the
// wake and the water columns go with the fireball flag, the bubbles with the
// debris flag; the spray and the droplets always come.
#include "../sparksfixture.h"

#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/fx/explosions/waterexplosioneffect.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/effectdata.h"
#include "interfaces/ienginetraceclient.h"

#include <algorithm>
#include <string>
#include <vector>

namespace waterexplosiontest
{
using namespace sparkstest;

// Open water whose surface is at z = 0: a ray for water starting under it
// starts in it and leaves it at the surface; one from above stops there.
class CWaterTrace final : public IEngineTraceClient
{
public:
	// A trace sees the water only when its mask holds this bit; any other trace runs its full
	// length.
	static constexpr unsigned int kWaterBit = 0x20;

	// The surface itself, z = 0, counts as dry, the same strict test that TraceRay uses for a
	// start under water.
	int GetPointContents(const Vector &point) override { return point.z < 0.0f ? static_cast<int>(kWaterBit) : 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	// The two directions answer in different fields: from below the surface is in the fraction
	// left solid, while the ordinary fraction stays 1; from above it is in the ordinary fraction,
	// for example 50 / 512 for a ray of 512 straight down from z = 50.
	void TraceRay(const raydesc_t &ray, unsigned int mask, ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
		pTrace->m_flFraction = 1.0f;
		const float z = ray.m_vecStart.z;
		const float dz = ray.m_vecDelta.z;
		if ((mask & kWaterBit) && z < 0.0f)
		{
			pTrace->m_bStartSolid = true;
			// From z = -200 a ray of 512 upwards leaves at 200 / 512, which is 200 units. From
			// -600 the quotient passes 1 and is held there: the ray ends still in the water. Level
			// and downward rays never leave, and testing dz first keeps them out of the division.
			pTrace->m_flFractionLeftSolid = dz > 0.0f ? std::min(1.0f, -z / dz) : 1.0f;
		}
		else if ((mask & kWaterBit) && dz < 0.0f && z + dz <= 0.0f)
			pTrace->m_flFraction = z / -dz;
		pTrace->m_vecStartPos = ray.m_vecStart;
		// For a start under water this is the far end of the ray and not the surface.
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }
};

class WaterExplosionEffectTest : public SparksTest
{
protected:
	void SetUp() override
	{
		SparksTest::SetUp();
		MakeLocalPlayer();
		// Set after the base stage is up, so that this trace is the one the blast asks.
		g_pEngineTrace = &m_WaterTrace;
	}
	void TearDown() override
	{
		g_pEngineTrace = nullptr;
		SparksTest::TearDown();
	}
	// The samples in the order they were started, so a comparison covers names, number and order
	// at once.
	std::vector<std::string> Sounds() const
	{
		std::vector<std::string> sounds;
		for (const clientsimtest::StartedSound &sound : m_EngineSound.m_Sounds)
			sounds.push_back(sound.m_Sample);
		return sounds;
	}

	CWaterTrace m_WaterTrace;
};

TEST_F(WaterExplosionEffectTest, TheDepthChoosesTheSoundAndTheBubbles)
{
	struct Case
	{
		const char *m_pszName;
		float m_flZ;
		int m_nFlags;
		float m_flDepth;
		const char *m_pszBlastSound;
		int m_nBubbles;
		int m_nSurfaceEffects;
	};
	// The muffled sound and the bubbles need a depth of more than 128, so exactly 128 is still
	// ordinary. Flag 0x08 takes away the bubbles but not the muffled sound, which shows that the
	// sound depends on the depth alone.
	const Case cases[] = {
		{"exactly 128 deep: the ordinary sound, no bubbles", -128.0f, 0, 128.0f, "BaseExplosionEffect.Sound.wav", 0, 3},
		{"200 deep: muffled, bubbling", -200.0f, 0, 200.0f, "WaterExplosionEffect.Sound.wav", 16, 3},
		{"deeper than the search: 512", -600.0f, 0, 512.0f, "WaterExplosionEffect.Sound.wav", 16, 3},
		{"above the water: the surface below, depth 0", 50.0f, 0, 0.0f, "BaseExplosionEffect.Sound.wav", 0, 3},
		{"0x08: no bubbles however deep", -200.0f, 0x08, 200.0f, "WaterExplosionEffect.Sound.wav", 0, 3},
		{"0x40: no wake or columns", -200.0f, 0x40, 200.0f, "WaterExplosionEffect.Sound.wav", 16, 0},
		{"0x04: silent", -200.0f, 0x04, 200.0f, nullptr, 16, 3},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		UsePool(2048);
		ClearPlayed();
		CEffectData data;
		data.m_vOrigin = Vector(300, 0, c.m_flZ);
		data.m_flMagnitude = 64.0f;
		data.m_fFlags = c.m_nFlags;
		DispatchEffectByName("WaterSurfaceExplosion", data);
		// The shared effect keeps the values of its last blast, so they can be read after the
		// dispatch.
		const C_WaterExplosionEffect &effect = GetWaterExplosionEffect();
		EXPECT_FLOAT_EQ(effect.m_flWaterDepth, c.m_flDepth);
		// Under water the surface point lies the found depth above the blast. At -600 that is -600
		// + 512 = -88, where the search ended, not the real surface at 0.
		EXPECT_NEAR(effect.m_vecSurfacePoint.z, c.m_flZ < 0.0f ? c.m_flZ + c.m_flDepth : 0.0f, 1e-3f);
		if (c.m_pszBlastSound)
		{
			// The splash starts before the blast, and nothing else may sound.
			EXPECT_EQ(Sounds(), (std::vector<std::string>{"Physics.WaterSplash.wav", c.m_pszBlastSound}));
		}
		else
		{
			EXPECT_TRUE(Sounds().empty());
		}
		EXPECT_EQ(ParticleCountNamed("waterexp_bubbles"), c.m_nBubbles);
		EXPECT_EQ(static_cast<const CEffectsList &>(*g_pEffectsList).Count(), c.m_nSurfaceEffects);
		EXPECT_EQ(ParticleCountNamed("splash"), 32 + 4) << "the spray always";
		EXPECT_EQ(ParticleCountNamed("splish"), 16) << "the droplets always";
		// Holds for the rows without 0x40 too: here that flag governs the wake and columns, as
		// 0x08 governs the bubbles and not sparks or flecks.
		EXPECT_TRUE(EffectsNamed("exp_smoke").empty()) << "no fire under water";
		EXPECT_EQ(ParticleCountNamed("CreateDebris 1") + ParticleCountNamed("CreateDebris 2"), 0);
	}
}

TEST_F(WaterExplosionEffectTest, TheDropletsRiseThenSinkAndShrinkTowardTheLast)
{
	GetWaterExplosionEffect().Create(Vector(300, 0, -200), 64.0f, 1.0f, 0);
	const auto drops = ParticlesNamed<SimpleParticle>("splish");
	// The formulas below depend on the index, so the number of droplets and their order of
	// creation both matter.
	ASSERT_EQ(drops.size(), 16u);
	for (size_t i = 0; i < drops.size(); ++i)
	{
		SCOPED_TRACE(i);
		// Runs from 800 for the first through 0 for the ninth to -700 for the last.
		const float speed = (8.0f - static_cast<float>(i)) * 100.0f;
		EXPECT_NEAR(drops[i]->m_vecVelocity.z, speed, 0.5f) << "the later half goes down";
		// Falls from 1 at the first droplet to 0 at the eighth and is held at 0 after it. The
		// start size therefore goes from 24 to 48 and stays at 48; the cast drops the fraction, so
		// the fourth, at 34.28, has 34.
		const float u = std::clamp((7.0f - static_cast<float>(i)) / 7.0f, 0.0f, 1.0f);
		EXPECT_EQ(drops[i]->m_ucStartSize, static_cast<unsigned char>((1.0f - 0.5f * u) * 48.0f));
		EXPECT_EQ(drops[i]->m_vecPos, Vector(300, 0, -200));
	}
}
} // namespace waterexplosiontest
