// The vehicles' muzzle flashes: each bursts on its gun's attachment and lights
// the muzzle for a tenth of a second unless "muzzleflash_light" is 0, when the
// particles still come; without the attachment nothing is made.
#include "weaponfxfixture.h"

#include "cl_dll/clienteffects/fx/muzzleflashlight.h"
#include "cl_dll/clienteffects/fx/weaponeffects.h"
#include "cl_dll/clienteffects/particles/localspaceemitter.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/effectdata.h"

namespace weaponeffectsmuzzleflashtest
{
using namespace sparkstest;
using namespace weaponfxtest;

// The light setting is a process-wide console variable, so the fixture puts back whatever value it
// found and later tests do not inherit the last one set here.
class VehicleFlashTest : public WeaponFxTest
{
protected:
	void TearDown() override
	{
		muzzleflash_light.SetValue(m_nSavedLight);
		WeaponFxTest::TearDown();
	}

	// Read while the fixture is constructed, which is before SetUp and the test body, so it holds
	// the value from before the test changed it.
	int m_nSavedLight = muzzleflash_light.GetInt();
};

TEST_F(VehicleFlashTest, EachVehicleFlashBurstsOnItsAttachmentAndLightsTheMuzzleWhenLightsAreOn)
{
	struct Case
	{
		const char *m_pszEffect;
		int m_nParticles;
		signed char m_nExponent;
		// At the half-way draw.
		float m_flRadius;
	};
	const Case cases[] = {
		{"AirboatMuzzleFlash", 7, 5, 96.0f},
		{"ChopperMuzzleFlash", 6, 6, 192.0f},
		{"GunshipMuzzleFlash", 1, 6, 192.0f},
	};
	for (const Case &c : cases)
	{
		// The particles are checked in both passes, the light only in the first. Pool and lights
		// are renewed for each pass, because the counts of exactly one below would otherwise
		// include the pass before.
		for (int nLight : {1, 0})
		{
			SCOPED_TRACE(testing::Message() << c.m_pszEffect << " with lights " << nLight);
			UsePool(2048);
			m_Effects.m_Lights.clear();
			muzzleflash_light.SetValue(nLight);
			CEffectData data;
			data.m_nEntIndex = GUN_INDEX;
			// Attachment numbers start at 1, so 2 is element [1] of the gun's arrays, at (0, 200,
			// 50). The light's origin is checked against that element.
			data.m_nAttachmentIndex = 2;
			DispatchEffectByName(c.m_pszEffect, data);
			const auto emitters = EffectsNamed("MuzzleFlash");
			ASSERT_EQ(emitters.size(), 1u);
			EXPECT_NE(dynamic_cast<CLocalSpaceEmitter *>(emitters[0]), nullptr);
			EXPECT_EQ(ParticleCountNamed("MuzzleFlash"), c.m_nParticles);
			if (nLight == 0)
			{
				EXPECT_TRUE(m_Effects.m_Lights.empty());
				continue;
			}
			ASSERT_EQ(m_Effects.m_Lights.size(), 1u);
			const DynamicLight_t &light = m_Effects.m_Lights.front();
			// The key carries the entity index above a fixed base: 0x40000007 for the gun at index
			// 7.
			EXPECT_EQ(light.m_nKey, 0x40000000 + GUN_INDEX);
			EXPECT_EQ(light.m_vecOrigin, m_pGun->m_vecAttachmentOrigin[1]);
			EXPECT_EQ(light.m_nRed, 255);
			EXPECT_EQ(light.m_nGreen, 192);
			EXPECT_EQ(light.m_nBlue, 64);
			EXPECT_EQ(light.m_nExponent, c.m_nExponent);
			EXPECT_FLOAT_EQ(light.m_flRadius, c.m_flRadius);
			// The decay follows the drawn radius: 1920 for the airboat's 96, 3840 for the 192 of
			// the other two.
			EXPECT_FLOAT_EQ(light.m_flDecay, 20.0f * c.m_flRadius);
			EXPECT_FLOAT_EQ(light.m_flDieTime, 0.1f) << "seconds from now";
		}
	}
}

// Each entity fails for one reason only: the gun exists but refuses attachment 5, while index 9
// has no entity although attachment 1 would be a valid number.
TEST_F(VehicleFlashTest, AFlashWithoutItsAttachmentMakesNothing)
{
	for (const char *pszEffect : {"AirboatMuzzleFlash", "ChopperMuzzleFlash", "GunshipMuzzleFlash"})
	{
		for (int nEntity : {static_cast<int>(GUN_INDEX), static_cast<int>(NO_ENTITY_INDEX)})
		{
			SCOPED_TRACE(testing::Message() << pszEffect << " on entity " << nEntity);
			UsePool(2048);
			m_Effects.m_Lights.clear();
			CEffectData data;
			data.m_nEntIndex = nEntity;
			// The gun has attachments 1 and 2 only.
			data.m_nAttachmentIndex = nEntity == GUN_INDEX ? 5 : 1;
			DispatchEffectByName(pszEffect, data);
			EXPECT_TRUE(EffectsNamed("MuzzleFlash").empty());
			EXPECT_TRUE(m_Effects.m_Lights.empty());
		}
	}
}

TEST_F(VehicleFlashTest, TheGunshipsOneParticleSitsTwiceTheScaleOutAndIsSizedByTenSevenths)
{
	CEffectData data;
	data.m_nEntIndex = GUN_INDEX;
	data.m_nAttachmentIndex = 1;
	DispatchEffectByName("GunshipMuzzleFlash", data);
	// The positions are in the attachment's own space: with a scale of 3.5 the particle sits at 2
	// * 3.5 = 7 along x, not at the gun's world position of (100, 0, 50).
	const auto particles = ParticlesNamed<SimpleParticle>("MuzzleFlash");
	ASSERT_EQ(particles.size(), 1u);
	// Scale RandomFloat(2.5, 4.5) and size RandomFloat(6, 8) at the half-way draw.
	EXPECT_EQ(particles[0]->m_vecPos, Vector(7, 0, 0));
	// Scale 3.5 times size 7 times ten sevenths is 35.
	EXPECT_EQ(particles[0]->m_ucStartSize, 35);
	EXPECT_FLOAT_EQ(particles[0]->m_flDieTime, 0.075f);
	EXPECT_EQ(particles[0]->m_ucEndAlpha, 128);
}
} // namespace weaponeffectsmuzzleflashtest
