// The water effects: a ripple lies on the water under its origin or nowhere;
// a gunshot splash throws spray, eight droplets by the scale (at most 4 for
// water, 1 for slime), a ripple and a sound, unless the splashes are turned
// off; the named effects always splash straight up; the droplets fall below
// their floor and vanish, and the water specks fade in and out.
#include "sparksfixture.h"

#include "cl_dll/view/glowrenderfixture.h"

#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/fx/fxquad.h"
#include "cl_dll/clienteffects/fx/fxwater.h"
#include "cl_dll/clienteffects/fx/splashparticle.h"
#include "cl_dll/clienteffects/fx/waterdebriseffect.h"
#include "cl_dll/clienteffects/particles/trailparticles.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/effectdata.h"
#include "interfaces/iqmaterialsystem.h"

#include <string>
#include <vector>

namespace watertest
{
using namespace sparkstest;

// Over the stage's world: a floor at z = 0 the traces stop on; quads get
// their materials from a material system that knows every name.
class FxWaterTest : public SparksTest
{
protected:
	void SetUp() override
	{
		SparksTest::SetUp();
		MakeWorld();
		// The splash sounds play for the local player.
		MakeLocalPlayer();
		m_pSavedMaterials = g_pMaterialSystem;
		g_pMaterialSystem = &m_QuadMaterials;
		g_pEffectsList->ClearEffects();
	}
	void TearDown() override
	{
		cl_show_splashes.SetValue("1");
		g_pEffectsList->ClearEffects();
		SparksTest::TearDown();
		g_pMaterialSystem = m_pSavedMaterials;
	}
	static std::vector<const CFXQuad *> Quads()
	{
		std::vector<const CFXQuad *> quads;
		const auto &list = static_cast<const CEffectsList &>(*g_pEffectsList);
		for (int i = 0; i < list.Count(); ++i)
			if (const auto *pQuad = dynamic_cast<const CFXQuad *>(list.EffectAt(i)))
				quads.push_back(pQuad);
		return quads;
	}
	std::vector<std::string> Sounds() const
	{
		std::vector<std::string> sounds;
		for (const clientsimtest::StartedSound &sound : m_EngineSound.m_Sounds)
			sounds.push_back(sound.m_Sample);
		return sounds;
	}

private:
	glowrendertest::CGlowRenderContext m_QuadContext;
	glowrendertest::CGlowMaterialSystem m_QuadMaterials{m_QuadContext};
	IQMaterialSystem *m_pSavedMaterials = nullptr;
};

TEST_F(FxWaterTest, ARippleLiesOnTheSurfaceFoundUnderItsOriginOrNowhere)
{
	const Vector colour(0.2f, 0.4f, 0.6f);
	FX_WaterRipple(Vector(5, 6, 10), 2.0f, &colour, 3.0f, 0.5f);
	std::vector<const CFXQuad *> quads = Quads();
	ASSERT_EQ(quads.size(), 1u);
	const QuadEffectRecord &ring = quads[0]->Record();
	EXPECT_EQ(ring.m_vecOrigin, Vector(5, 6, 0.5f));
	EXPECT_EQ(ring.m_vecNormal, Vector(0, 0, 1));
	EXPECT_FLOAT_EQ(ring.m_flStartSize, 32.0f);
	EXPECT_FLOAT_EQ(ring.m_flEndSize, 256.0f);
	EXPECT_FLOAT_EQ(ring.m_flStartAlpha, 0.5f);
	EXPECT_FLOAT_EQ(ring.m_flEndAlpha, 0.0f);
	EXPECT_FLOAT_EQ(ring.m_flLifetime, 3.0f);
	EXPECT_EQ(ring.m_vecColour, colour);
	EXPECT_FLOAT_EQ(ring.m_flYaw, 180.0f) << "the middle of 0..360";

	// Without a colour the ring is pale grey.
	g_pEffectsList->ClearEffects();
	FX_WaterRipple(Vector(5, 6, 10), 1.0f, nullptr, 1.0f, 1.0f);
	quads = Quads();
	ASSERT_EQ(quads.size(), 1u);
	EXPECT_EQ(quads[0]->Record().m_vecColour, Vector(0.8f, 0.8f, 0.75f));

	// More than 64 units over anything: no ring.
	g_pEffectsList->ClearEffects();
	FX_WaterRipple(Vector(5, 6, 100), 1.0f, nullptr, 1.0f, 1.0f);
	EXPECT_TRUE(Quads().empty());
}

TEST_F(FxWaterTest, TheNamedRippleIsAnEighthOfTheScaleLitByTheLightAboveIt)
{
	CEffectData data;
	data.m_vOrigin = Vector(0, 0, 4);
	data.m_flScale = 16.0f;
	DispatchEffectByName("waterripple", data);
	const std::vector<const CFXQuad *> quads = Quads();
	ASSERT_EQ(quads.size(), 1u);
	// Scale 2; the stage's light is white, so the tint is white and the
	// luminosity (4 x 1, at most 1) is full.
	EXPECT_FLOAT_EQ(quads[0]->Record().m_flStartSize, 32.0f);
	EXPECT_FLOAT_EQ(quads[0]->Record().m_flLifetime, 1.5f);
	EXPECT_FLOAT_EQ(quads[0]->Record().m_flStartAlpha, 1.0f);
	EXPECT_EQ(quads[0]->Record().m_vecColour, Vector(1, 1, 1));
}

TEST_F(FxWaterTest, TheSplashesDrawNothingWhileTurnedOffButRipplesStay)
{
	cl_show_splashes.SetValue("0");
	CEffectData data;
	data.m_vOrigin = Vector(0, 0, 4);
	data.m_flScale = 8.0f;
	for (int nFlags : {0, 1})
	{
		data.m_fFlags = nFlags;
		DispatchEffectByName("watersplash", data);
		DispatchEffectByName("gunshotsplash", data);
	}
	FX_GunshotSplash(data.m_vOrigin, Vector(0, 0, 1), 8.0f);
	FX_GunshotSlimeSplash(data.m_vOrigin, Vector(0, 0, 1), 8.0f);
	EXPECT_TRUE(EffectsNamed("splash").empty());
	EXPECT_TRUE(EffectsNamed("splish").empty());
	EXPECT_TRUE(Sounds().empty());
	EXPECT_TRUE(Quads().empty());

	DispatchEffectByName("waterripple", data);
	EXPECT_EQ(Quads().size(), 1u);
}

TEST_F(FxWaterTest, ASplashThrowsSprayDropletsARippleAndItsSound)
{
	struct Case
	{
		const char *m_pszName;
		int m_nFlags;
		float m_flScale;
		int m_nSpray;
		// The droplets' s: the scale / 8, at most 4 for water and 1 for slime.
		float m_flS;
		size_t m_nQuads;
	};
	const Case cases[] = {
		{"water, scale 8", 0, 8.0f, 16, 1.0f, 1},
		{"water, scale 64", 0, 64.0f, 16, 4.0f, 1},
		{"water, scale 128", 0, 128.0f, 16, 4.0f, 1},
		{"slime, scale 4", 1, 4.0f, 24, 0.5f, 0},
		{"slime, scale 64", 1, 64.0f, 24, 1.0f, 0},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		g_ParticleMgr.Term();
		UsePool(2048);
		ClearPlayed();
		CEffectData data;
		data.m_vOrigin = Vector(0, 0, 4);
		// Ignored: the splash is thrown straight up.
		data.m_vNormal = Vector(1, 0, 0);
		data.m_flScale = c.m_flScale;
		data.m_fFlags = c.m_nFlags;
		DispatchEffectByName("watersplash", data);

		EXPECT_EQ(ParticleCountNamed("splash"), c.m_nSpray);
		const std::vector<SimpleParticle *> droplets = ParticlesNamed<SimpleParticle>("splish");
		ASSERT_EQ(droplets.size(), 8u);
		for (int i = 0; i < 8; ++i)
		{
			SCOPED_TRACE(i);
			const SimpleParticle &droplet = *droplets[static_cast<size_t>(i)];
			// Middle draws lean (next to) no way: the direction is the normal.
			EXPECT_NEAR(droplet.m_vecVelocity.x, 0.0f, 1e-2f);
			EXPECT_NEAR(droplet.m_vecVelocity.z, (8 - i) * c.m_flS * 50.0f, 1e-2f);
			const float u = (7 - i) / 7.0f;
			EXPECT_EQ(droplet.m_ucStartSize, static_cast<unsigned char>((1.0f - 0.5f * u) * c.m_flS * 24.0f));
			EXPECT_EQ(droplet.m_ucStartAlpha, static_cast<unsigned char>(255.0f - 223.0f * u));
			EXPECT_FLOAT_EQ(droplet.m_flDieTime, 2.0f);
		}
		EXPECT_EQ(Quads().size(), c.m_nQuads);
		EXPECT_EQ(Sounds(), std::vector<std::string>{"Physics.WaterSplash.wav"});
		ASSERT_FALSE(m_EngineSound.m_Sounds.empty());
		EXPECT_EQ(m_EngineSound.m_Sounds[0].m_vecOrigin, data.m_vOrigin);
	}
}

TEST_F(FxWaterTest, DropletsBelowTheirFloorVanishOnTheirFirstStep)
{
	ParticleEffectPtr pEffect = CSplashParticle::Create("droplets");
	auto &droplets = *static_cast<CSplashParticle *>(pEffect.Get());
	droplets.SetFloor(100.0f);
	const PMaterialHandle hMaterial = droplets.FindOrAddMaterial("effects/splash2");
	// Size 4: the low one's top is under the floor, the high one's above it.
	SimpleParticle *pLow = droplets.AddSimpleParticle(hMaterial, Vector(0, 0, 90), 2.0f, 4);
	SimpleParticle *pHigh = droplets.AddSimpleParticle(hMaterial, Vector(0, 0, 200), 2.0f, 4);
	ASSERT_TRUE(pLow && pHigh);
	droplets.GetBinding().SimulateParticles(0.001f);
	EXPECT_EQ(droplets.GetBinding().GetParticleCount(), 1);
	EXPECT_EQ(ParticlesNamed<SimpleParticle>("droplets").at(0), pHigh);
}

TEST_F(FxWaterTest, DropletsSpinSlowingButNeverBelowHalfARadianASecond)
{
	struct Case
	{
		float m_flRate;
		float m_flTimeDelta;
		float m_flRoll;
		float m_flNewRate;
	};
	const Case cases[] = {
		{10.0f, 0.1f, 1.0f, 6.0f},
		{0.2f, 0.1f, 0.02f, 0.5f},
		{-0.2f, 0.1f, -0.02f, -0.5f},
		{0.0f, 0.1f, 0.0f, -0.5f},
	};
	ParticleEffectPtr pEffect = CSplashParticle::Create("droplets");
	auto &droplets = *static_cast<CSplashParticle *>(pEffect.Get());
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flRate);
		SimpleParticle particle{};
		particle.m_flRollRate = c.m_flRate;
		EXPECT_NEAR(droplets.UpdateRoll(&particle, c.m_flTimeDelta), c.m_flRoll, 1e-5f);
		EXPECT_NEAR(particle.m_flRollRate, c.m_flNewRate, 1e-5f);
	}
}

TEST_F(FxWaterTest, DropletsLoseTheirSpeedInTheAirFallAndFadeIntoTheFloor)
{
	ParticleEffectPtr pEffect = CSplashParticle::Create("droplets");
	auto &droplets = *static_cast<CSplashParticle *>(pEffect.Get());
	SimpleParticle particle{};
	particle.m_vecVelocity = Vector(100, 0, 0);
	droplets.UpdateVelocity(&particle, 3.0f);
	EXPECT_NEAR(particle.m_vecVelocity.x, 0.01f, 1e-5f);
	EXPECT_NEAR(particle.m_vecVelocity.z, -2400.0f, 1e-3f);

	// Without a floor: the simple emitter's fade; with one, full at the floor
	// and gone half a size under it.
	particle.m_ucStartAlpha = 255;
	particle.m_ucEndAlpha = 0;
	particle.m_ucStartSize = particle.m_ucEndSize = 8;
	particle.m_flDieTime = 2.0f;
	particle.m_flAge = 1.0f;
	particle.m_vecPos = Vector(0, 0, 10);
	EXPECT_FLOAT_EQ(droplets.UpdateAlpha(&particle), 0.5f);
	droplets.SetFloor(10.0f);
	EXPECT_FLOAT_EQ(droplets.UpdateAlpha(&particle), 1.0f);
	particle.m_vecPos.z = 8.0f;
	EXPECT_FLOAT_EQ(droplets.UpdateAlpha(&particle), 0.5f);
	particle.m_vecPos.z = 5.0f;
	EXPECT_FLOAT_EQ(droplets.UpdateAlpha(&particle), 0.0f);
}

TEST_F(FxWaterTest, WaterSpecksFadeInAndBackOutOverTheirLives)
{
	ParticleEffectPtr pEffect = WaterDebrisEffect::Create("specks");
	auto &specks = *static_cast<WaterDebrisEffect *>(pEffect.Get());
	SimpleParticle particle{};
	particle.m_ucStartAlpha = 128;
	particle.m_flDieTime = 2.0f;
	for (const auto &[flAge, flAlpha] : {std::pair{0.0f, 0.0f}, {1.0f, 128.0f / 255.0f}, {2.0f, 0.0f}})
	{
		particle.m_flAge = flAge;
		EXPECT_NEAR(specks.UpdateAlpha(&particle), flAlpha, 1e-5f) << flAge;
	}
}

TEST(FxWaterLightingTest, WaterIsTintedByTheLightsHueAndLitByItsLuminosity)
{
	struct Case
	{
		Vector m_vecColour;
		Vector m_vecTint;
		float m_flLuminosity;
	};
	const Case cases[] = {
		{Vector(1.0f, 0.5f, 0.0f), Vector(1.0f, 0.5f, 0.0f), 0.595f},
		{Vector(0.2f, 0.2f, 0.4f), Vector(0.5f, 0.5f, 1.0f), 0.222f},
		{Vector(0.0f, 0.0f, 0.0f), Vector(1.0f, 1.0f, 1.0f), 0.0f},
	};
	for (const Case &c : cases)
	{
		Vector tint;
		float flLuminosity = -1.0f;
		GetTintAndLuminosity(c.m_vecColour, &tint, &flLuminosity);
		EXPECT_NEAR(flLuminosity, c.m_flLuminosity, 1e-5f);
		for (int i = 0; i < 3; ++i)
			EXPECT_NEAR(tint[i], c.m_vecTint[i], 1e-5f) << i;
	}
	// Either answer may be left out.
	float flLuminosity = 0.0f;
	GetTintAndLuminosity(Vector(1, 1, 1), nullptr, &flLuminosity);
	EXPECT_FLOAT_EQ(flLuminosity, 1.0f);
	Vector tint;
	GetTintAndLuminosity(Vector(0.5f, 0.25f, 0.5f), &tint, nullptr);
	EXPECT_EQ(tint, Vector(1.0f, 0.5f, 1.0f));
	SampleSplashLighting(Vector(0, 0, 0), nullptr, nullptr);
}
} // namespace watertest
