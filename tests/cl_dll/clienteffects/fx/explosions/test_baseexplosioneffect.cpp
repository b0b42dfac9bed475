// The ordinary blast and the mega bomb: the probes find the direction away
// from what is near (straight up, force 2, when nothing gives one); the
// scale and the flags leave out the fireball, the smoke, the sound or the
// debris and nothing else; the named effects pass the effect data on; the
// mega bomb makes its fire clouds only.
#include "../sparksfixture.h"

#include "cl_dll/clienteffects/fx/explosions/baseexplosioneffect.h"
#include "cl_dll/clienteffects/particles/fleckparticles.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clienteffects/particles/trailparticles.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/effectdata.h"
#include "interfaces/ienginetraceclient.h"

#include <string>
#include <vector>

namespace explosiontest
{
using namespace sparkstest;

// A wall across the x axis at x = kWallX; nothing else is solid.
class CWallTrace final : public IEngineTraceClient
{
public:
	// With a probe of 100 units from x = 0 the wall is met at fraction 25 / 100 = 0.25, which the
	// wall case in the table below builds on.
	static constexpr float kWallX = 25.0f;

	int GetPointContents(const Vector &) override { return 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	// Looks at the x part of the ray alone, so probes along y and z run their full length. A ray
	// that starts at or past the wall, or moves towards -x, misses it as well.
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
		pTrace->m_flFraction = 1.0f;
		const float startX = ray.m_vecStart.x;
		const float endX = startX + ray.m_vecDelta.x;
		// Start before the wall and end at or past it means the x delta is positive, so the
		// division below cannot be by zero.
		if (startX < kWallX && endX >= kWallX)
			pTrace->m_flFraction = (kWallX - startX) / ray.m_vecDelta.x;
		pTrace->m_vecStartPos = ray.m_vecStart;
		// Has to follow the fraction: a ray from x = 0 with delta 100 ends at 0 + 100 x 0.25 = 25,
		// on the wall.
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }
};

// The world's floor at z = 0 and the local player the blasts sound to.
class BaseExplosionEffectTest : public SparksTest
{
protected:
	void SetUp() override
	{
		SparksTest::SetUp();
		MakeWorld();
		MakeLocalPlayer();
	}
	void TearDown() override
	{
		// The global may still point at m_WallTrace, a member that dies with the fixture, so it is
		// cleared here.
		g_pEngineTrace = nullptr;
		SparksTest::TearDown();
	}

	int ExplosionSounds() const
	{
		int count = 0;
		// Matches on part of the sample name, so an ending such as ".wav" does not hide the sound.
		for (const clientsimtest::StartedSound &sound : m_EngineSound.m_Sounds)
			count += sound.m_Sample.find("BaseExplosionEffect.Sound") != std::string::npos ? 1 : 0;
		return count;
	}
	// The fireball's particles of that material.
	static int FireballParticlesOf(const char *pszMaterial)
	{
		const std::vector<CParticleEffect *> effects = EffectsNamed("exp_smoke");
		// Without a fireball there is no emitter to ask for the material; zero is then the count
		// the cases expect.
		if (effects.empty())
			return 0;
		// Particles hold a material handle and not a name, so the name is turned into a handle by
		// the emitter itself. Only the first emitter is asked, which fits tests that check there
		// is exactly one.
		const PMaterialHandle hMaterial = effects[0]->FindOrAddMaterial(pszMaterial);
		int count = 0;
		for (const SimpleParticle *pParticle : ParticlesNamed<SimpleParticle>("exp_smoke"))
			count += pParticle->m_pMaterial == hMaterial ? 1 : 0;
		return count;
	}

	CWallTrace m_WallTrace;
};

// All cases run on the one shared effect object, so each Create must also replace the direction
// and force that the case before left in it.
TEST_F(BaseExplosionEffectTest, TheProbesPointAwayFromWhatIsNear)
{
	struct Case
	{
		const char *m_pszName;
		bool m_bFloor;
		Vector m_vecOrigin;
		float m_flMagnitude;
		Vector m_vecDirection;
		float m_flForceScale;
	};
	// The expected force is 2 minus the fraction of the nearest hit. The floor 32 below with reach
	// 64 is met at 0.5, giving 1.5; the wall is met at 0.25, giving 1.75. With no hit the fraction
	// stays 1, but the force is the default 2 and not 1.
	const Case cases[] = {
		{"magnitude 0: every probe empty", true, Vector(0, 0, 32), 0.0f, Vector(0, 0, 1), 2.0f},
		{"open air: nothing within reach", true, Vector(0, 0, 1000), 64.0f, Vector(0, 0, 1), 2.0f},
		{"the floor halfway down", true, Vector(0, 0, 32), 64.0f, Vector(0, 0, 1), 1.5f},
		{"a wall a quarter of the way along +x", false, Vector(0, 0, 1000), 100.0f, Vector(-1, 0, 0), 1.75f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		// The cast gives both arms of the conditional a common type: the second pointer converts
		// to the interface, while two different trace classes would not convert to each other.
		g_pEngineTrace = c.m_bFloor ? static_cast<IEngineTraceClient *>(&m_Trace) : &m_WallTrace;
		C_BaseExplosionEffect &effect = GetBaseExplosionEffect();
		// Called directly and not by effect name, because the test reads the members that Create
		// leaves behind.
		effect.Create(c.m_vecOrigin, c.m_flMagnitude, 1.0f, 0);
		EXPECT_EQ(effect.m_vecOrigin, c.m_vecOrigin);
		EXPECT_NEAR(effect.m_vecForceDirection.x, c.m_vecDirection.x, 1e-5f);
		EXPECT_NEAR(effect.m_vecForceDirection.y, c.m_vecDirection.y, 1e-5f);
		EXPECT_NEAR(effect.m_vecForceDirection.z, c.m_vecDirection.z, 1e-5f);
		EXPECT_NEAR(effect.m_flForceScale, c.m_flForceScale, 1e-5f);
	}
}

// One row per flag, each compared with the row that has everything, so a flag that also switched
// off a neighbouring step would show up in another column.
TEST_F(BaseExplosionEffectTest, TheScaleAndFlagsLeaveOutTheirStepOnly)
{
	struct Case
	{
		const char *m_pszName;
		float m_flScale;
		int m_nFlags;
		int m_nSounds;
		bool m_bFireball;
		int m_nSmoke;
		bool m_bDebris;
	};
	// Smoke is the sum of three batches, 4 + 8 + 32 = 44. Scale 0 and flag 0x40 expect the same
	// result by different ways: the fireball goes, with its smoke, while sound and debris stay.
	const Case cases[] = {
		{"everything", 1.0f, 0, 1, true, 4 + 8 + 32, true},
		{"scale 0: no fireball, sound and debris still", 0.0f, 0, 1, false, 0, true},
		{"0x80: embers and clouds without smoke", 1.0f, 0x80, 1, true, 0, true},
		{"0x40: no fireball", 1.0f, 0x40, 1, false, 0, true},
		{"0x04: silent", 1.0f, 0x04, 0, true, 4 + 8 + 32, true},
		{"0x08: no debris", 1.0f, 0x08, 1, true, 4 + 8 + 32, false},
	};
	// 1000 units above the floor a reach of 64 touches nothing, so the surroundings are the same
	// for each row.
	const Vector origin(200, 0, 1000);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		// The counts below are exact for a single blast, so particles and sounds of the previous
		// row must not be counted again. The fullest row makes 44 + 16 + 32 fireball particles and
		// 36 pieces of debris, 128 in all, well within the pool.
		UsePool(2048);
		ClearPlayed();
		CEffectData data;
		data.m_vOrigin = origin;
		data.m_flMagnitude = 64.0f;
		data.m_flScale = c.m_flScale;
		data.m_fFlags = c.m_nFlags;
		// Going through the name also checks that origin, magnitude, scale and flags arrive from
		// the effect data.
		DispatchEffectByName("Explosion", data);
		EXPECT_EQ(ExplosionSounds(), c.m_nSounds);
		// An assertion and not an expectation, because the emitter is indexed with [0] further
		// down.
		ASSERT_EQ(EffectsNamed("exp_smoke").size(), c.m_bFireball ? 1u : 0u);
		EXPECT_EQ(FireballParticlesOf("particle/particle_noisesphere"), c.m_nSmoke);
		// The embers are shared between two materials; only their total of 16 is fixed here, not
		// the split.
		EXPECT_EQ(FireballParticlesOf("effects/fire_embers1") + FireballParticlesOf("effects/fire_embers2"),
				  c.m_bFireball ? 16 : 0);
		EXPECT_EQ(FireballParticlesOf("effects/fire_cloud2"), c.m_bFireball ? 32 : 0);
		if (c.m_bFireball)
		{
			EXPECT_EQ(EffectsNamed("exp_smoke")[0]->GetSortOrigin(), origin);
		}
		// The middle of every range: 12 sparks and 24 flecks.
		EXPECT_EQ(ParticleCountNamed("CreateDebris 1"), c.m_bDebris ? 12 : 0);
		EXPECT_EQ(ParticleCountNamed("CreateDebris 2"), c.m_bDebris ? 24 : 0);
	}
}

TEST_F(BaseExplosionEffectTest, DebrisFliesAlongTheForceDirection)
{
	// Puts the random draws at the middle of their ranges, so that speeds, sizes and lifetimes can
	// be given as single numbers.
	UseFraction(0.5f);
	// The floor is halfway down the probe, so the force direction is straight up and the debris
	// should have no sideways speed.
	GetBaseExplosionEffect().Create(Vector(0, 0, 32), 64.0f, 1.0f, 0);
	for (const TrailParticle *pSpark : ParticlesNamed<TrailParticle>("CreateDebris 1"))
	{
		// Sparks start at the blast itself, unlike the flecks below, which start 16 units further
		// on, at z = 32 + 16 = 48.
		EXPECT_EQ(pSpark->m_vecPos, Vector(0, 0, 32));
		// Straight up at the middle speed; the platform's draws miss the middle by a hair.
		EXPECT_NEAR(pSpark->m_vecVelocity.x, 0.0f, 0.5f);
		EXPECT_NEAR(pSpark->m_vecVelocity.y, 0.0f, 0.5f);
		EXPECT_NEAR(pSpark->m_vecVelocity.z, 2000.0f, 0.5f);
		EXPECT_FLOAT_EQ(pSpark->m_flDieTime, 0.125f);
	}
	for (const FleckRecord *pFleck : ParticlesNamed<FleckRecord>("CreateDebris 2"))
	{
		EXPECT_EQ(pFleck->m_vecPos.x, 0.0f);
		EXPECT_NEAR(pFleck->m_vecPos.z, 48.0f, 1e-4f) << "16 units along the direction";
		EXPECT_EQ(pFleck->m_uchSize, 2);
		// 160 x (4 - 2) x 0.8^2 x 8.
		EXPECT_NEAR(pFleck->m_vecVelocity.z, 1638.4f, 0.01f);
		EXPECT_EQ(pFleck->m_flDieTime, 3.0f);
	}
	// A loop over an empty list checks nothing, so this count also proves that the fleck checks
	// above did run.
	EXPECT_EQ(ParticleCountNamed("CreateDebris 2"), 24);
}

TEST_F(BaseExplosionEffectTest, TheMegaBombMakesFireCloudsOnly)
{
	CEffectData data;
	data.m_vOrigin = Vector(200, 0, 1000);
	// In the ordinary blast this flag removes the fireball. Set here, it shows that the mega bomb
	// does not take its flags from the effect data.
	data.m_fFlags = 0x40;
	DispatchEffectByName("HelicopterMegaBomb", data);
	EXPECT_EQ(ExplosionSounds(), 0);
	// Stricter than the line above: no sound of any name may start.
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty());
	EXPECT_EQ(ParticleCountNamed("CreateDebris 1") + ParticleCountNamed("CreateDebris 2"), 0);
	ASSERT_EQ(EffectsNamed("exp_smoke").size(), 1u) << "its flags are always 0";
	EXPECT_EQ(FireballParticlesOf("effects/fire_cloud2"), 32);
	// The whole emitter holds as many particles as there are clouds, so there are no embers or
	// smoke among them.
	EXPECT_EQ(ParticleCountNamed("exp_smoke"), 32);
}

TEST_F(BaseExplosionEffectTest, AlignmentScalesByTheDotWithTheDirection)
{
	struct Case
	{
		const char *m_pszName;
		Vector m_vecV;
		Vector m_vecDir;
		float m_flFactor;
	};
	// The factor is the size of the dot product times 0.7, so pointing against the direction gives
	// 0.7 as well. A zero vector on either side has no direction to compare and gives 1, which
	// leaves the scale alone.
	const Case cases[] = {
		{"zero vector", Vector(0, 0, 0), Vector(0, 0, 1), 1.0f},
		{"zero direction", Vector(1, 0, 0), Vector(0, 0, 0), 1.0f},
		{"along", Vector(0, 0, 1), Vector(0, 0, 1), 0.7f},
		{"against counts the same", Vector(0, 0, -1), Vector(0, 0, 1), 0.7f},
		{"across", Vector(1, 0, 0), Vector(0, 0, 1), 0.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		// Starts at 2 and not 1, so that multiplying the scale (2 x 0.7 = 1.4) can be told from
		// overwriting it with the factor (0.7).
		float scale = 2.0f;
		EXPECT_FLOAT_EQ(C_BaseExplosionEffect::ScaleByAlignment(c.m_vecV, c.m_vecDir, 0.7f, &scale), c.m_flFactor);
		EXPECT_FLOAT_EQ(scale, 2.0f * c.m_flFactor);
	}
}
} // namespace explosiontest
