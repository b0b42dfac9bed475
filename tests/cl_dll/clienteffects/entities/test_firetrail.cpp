// The fire trail: its client class and table, its start with two emitters and
// ten materials, the flames it lays along each update's path (one per four
// units, 1 to 32) and the smoke puff, what each takes, that flames rise, and
// the stop time.
#include "cl_dll/clienteffects/fx/sparksfixture.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/recvtables/recvproplookup.h"

#include "cl_dll/clienteffects/entities/c_firetrail.h"
#include "cl_dll/clienteffects/entities/smokeparticle.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace firetrailtest
{
// Flames die at 0.5 s; puffs live 0.80625..0.84375 s.
bool IsFlame(const SimpleParticle &particle)
{
	// The exact compare holds because 0.5 has an exact float form and the shortest puff life,
	// 0.80625, is well above it.
	return particle.m_flDieTime == 0.5f;
}

// Flames and puffs are both found under the smoke emitter's name, so the die time is what tells
// them apart here. A change to the flames' life would move them all into Puffs().
std::vector<SimpleParticle *> Flames()
{
	std::vector<SimpleParticle *> flames;
	for (SimpleParticle *pParticle : sparkstest::ParticlesNamed<SimpleParticle>("FireTrail_Smoke"))
	{
		if (IsFlame(*pParticle))
			flames.push_back(pParticle);
	}
	return flames;
}

// Takes whatever Flames() leaves, so a stray particle of some third kind would show up as one puff
// too many.
std::vector<SimpleParticle *> Puffs()
{
	std::vector<SimpleParticle *> puffs;
	for (SimpleParticle *pParticle : sparkstest::ParticlesNamed<SimpleParticle>("FireTrail_Smoke"))
	{
		if (!IsFlame(*pParticle))
			puffs.push_back(pParticle);
	}
	return puffs;
}

class FireTrailTest : public sparkstest::SparksTest
{
protected:
	// The origin has to be set before the creation update: the start copies it into the last
	// position and the emitters' sort origins, and the first Update measures its path from there.
	C_FireTrail *Started(int index, const Vector &origin)
	{
		auto *pTrail = Networked<C_FireTrail>(index);
		pTrail->SetAbsOrigin(origin);
		pTrail->OnDataChanged(DATA_UPDATE_CREATED);
		return pTrail;
	}
	// Leaves the particles of earlier trails behind.
	void FreshPool()
	{
		// The helpers look particles up by effect name across the whole manager, so flames of the
		// previous case that still live would be counted in the next one.
		g_ParticleMgr.Term();
		UsePool(2048);
	}
};

TEST(FireTrailTableTest, TheClassPairsWithTheServersAndReceivesItsProperties)
{
	const ClientClassRegistration *pClass = FindClientClass("CFireTrail");
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_FireTrail");
	// Compares the order as well as the names, with the base class table first.
	EXPECT_EQ(RecvPropNames(*pClass->m_pRecvTable),
			  (std::vector<std::string>{"baseclass", "m_nAttachment", "m_flLifetime"}));
}

TEST_F(FireTrailTest, ItStartsWithAMaterialEmitterASmokeEmitterAndTheTenMaterials)
{
	// Made but not yet started: both emitters stay null until the creation update below.
	auto *pTrail = Networked<C_FireTrail>(60);
	EXPECT_STREQ(pTrail->GetClientClassName(), "C_FireTrail");
	EXPECT_EQ(pTrail->GetTrailEmitter(), nullptr);
	EXPECT_EQ(pTrail->GetSmokeEmitter(), nullptr);
	pTrail->SetAbsOrigin(Vector(100.0f, 200.0f, 300.0f));
	pTrail->OnDataChanged(DATA_UPDATE_CREATED);
	EXPECT_TRUE(g_ParticleMgr.HasEffect(&pTrail->GetBinding()));
	EXPECT_EQ(pTrail->m_pOwnerManager, &g_ParticleMgr);
	CSimpleEmitter *pMain = pTrail->GetTrailEmitter();
	CSimpleEmitter *pSmoke = pTrail->GetSmokeEmitter();
	ASSERT_NE(pMain, nullptr);
	ASSERT_NE(pSmoke, nullptr);
	EXPECT_STREQ(pMain->GetDebugName(), "FireTrail");
	EXPECT_STREQ(pSmoke->GetDebugName(), "FireTrail_Smoke");
	EXPECT_NE(dynamic_cast<CSmokeParticle *>(pSmoke), nullptr) << "its particles darken as they age";
	EXPECT_EQ(pMain->GetSortOrigin(), Vector(100.0f, 200.0f, 300.0f));
	EXPECT_EQ(pSmoke->GetSortOrigin(), Vector(100.0f, 200.0f, 300.0f));
	// The fade is a straight ramp from 64 to 128 units: at 96 it is (96 - 64) / (128 - 64) = 0.5.
	EXPECT_FLOAT_EQ(pSmoke->NearFade(64.0f), 0.0f);
	EXPECT_FLOAT_EQ(pSmoke->NearFade(96.0f), 0.5f);
	EXPECT_FLOAT_EQ(pSmoke->NearFade(128.0f), 1.0f);
	EXPECT_EQ(pTrail->m_vecLastPosition, Vector(100.0f, 200.0f, 300.0f));
	// The order matters, since m_hMaterials is indexed by it: the recipe test below expects slots
	// 0 and 1 for puffs and 5 to 9 for flames.
	const char *const names[C_FireTrail::NUM_MATERIALS] = {
		"particle/particle_smokegrenade", "particle/particle_noisesphere", "effects/fire_embers1",
		"effects/fire_embers2",			  "effects/fire_embers3",		   "sprites/flamelet1",
		"sprites/flamelet2",			  "sprites/flamelet3",			   "sprites/flamelet4",
		"sprites/flamelet5",
	};
	for (int i = 0; i < C_FireTrail::NUM_MATERIALS; ++i)
	{
		EXPECT_NE(pTrail->m_hMaterials[i], nullptr) << names[i];
		EXPECT_EQ(pTrail->m_hMaterials[i], g_ParticleMgr.FindOrAddParticleMaterial(names[i])) << names[i];
	}
	// Counted with the trail running, so the drop of three is its own binding and the two
	// emitters. These are empty because the trail's Update was never called.
	const int before = g_ParticleMgr.GetEffectCount();
	pTrail->Release();
	g_ParticleMgr.Update(0.0f);
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), before - 3) << "the trail leaves; both empty emitters go with it";
}

TEST_F(FireTrailTest, ATrailThatHasNotStartedLaysNothing)
{
	auto *pTrail = Networked<C_FireTrail>(61);
	pTrail->SetAbsOrigin(Vector(200.0f, 0.0f, 0.0f));
	// Update runs here with both emitters still null and must return without making one; hence the
	// check for effects of that name, not just for particles.
	pTrail->Update(0.1f);
	EXPECT_TRUE(sparkstest::EffectsNamed("FireTrail_Smoke").empty());
	pTrail->Release();
}

TEST_F(FireTrailTest, AMoveLaysOneFlamePerFourUnitsFromOneToThirtyTwoAndOnePuff)
{
	struct Case
	{
		float m_flDistance;
		int m_nFlames;
	};
	// The count is the distance over 4, cut to a whole number and held to 1..32: 127.9 / 4 =
	// 31.975 gives 31, 2 / 4 = 0.5 gives 0 and is raised to 1, and 200 / 4 = 50 is lowered to 32.
	const Case cases[] = {
		{200.0f, 32}, {128.0f, 32}, {127.9f, 31}, {40.0f, 10}, {7.9f, 1}, {2.0f, 1}, {0.0f, 1},
	};
	for (const Case &c : cases)
	{
		EXPECT_EQ(FireTrailFlameCount(c.m_flDistance), c.m_nFlames) << c.m_flDistance;
		FreshPool();
		C_FireTrail *pTrail = Started(62, Vector(0.0f, 0.0f, 0.0f));
		pTrail->SetAbsOrigin(Vector(0.0f, c.m_flDistance, 0.0f));
		pTrail->Update(0.1f);
		EXPECT_EQ(Flames().size(), static_cast<size_t>(c.m_nFlames)) << c.m_flDistance;
		EXPECT_EQ(Puffs().size(), 1u) << c.m_flDistance;
		// The last position moves on with each update that lays flames, so the next path begins
		// where this one ended.
		EXPECT_EQ(pTrail->m_vecLastPosition, Vector(0.0f, c.m_flDistance, 0.0f));
		pTrail->Release();
	}
	// Converting an infinite or NaN float to int is undefined in C++, so the limits must be
	// applied before the conversion. NaN ends at the lower limit.
	EXPECT_EQ(FireTrailFlameCount(std::numeric_limits<float>::infinity()), 32);
	EXPECT_EQ(FireTrailFlameCount(std::numeric_limits<float>::quiet_NaN()), 1);
	EXPECT_EQ(FireTrailFlameCount(-5.0f), 1);
}

TEST_F(FireTrailTest, TheFlamesLieEvenlyAlongThePathEndingWhereTheTrailIs)
{
	// A move of 40 units gives ten flames. The start itself gets none: the first lies at 104 and
	// the last at 104 + 4 * 9 = 140, the new origin.
	C_FireTrail *pTrail = Started(63, Vector(100.0f, 0.0f, 50.0f));
	pTrail->SetAbsOrigin(Vector(140.0f, 0.0f, 50.0f));
	pTrail->Update(0.1f);
	std::vector<float> xs;
	for (const SimpleParticle *pFlame : Flames())
	{
		xs.push_back(pFlame->m_vecPos.x);
		// The jitter's middle draw lies a hair off zero.
		EXPECT_NEAR(pFlame->m_vecPos.y, 0.0f, 1e-3f);
		EXPECT_NEAR(pFlame->m_vecPos.z, 50.0f, 1e-3f);
	}
	ASSERT_EQ(xs.size(), 10u);
	// Sorted so that the check does not depend on the order in which the particles are listed.
	std::sort(xs.begin(), xs.end());
	for (size_t i = 0; i < xs.size(); ++i)
		EXPECT_NEAR(xs[i], 104.0f + 4.0f * static_cast<float>(i), 1e-3f) << i;
	pTrail->Release();
}

TEST_F(FireTrailTest, FlamesAndThePuffTakeTheirRecipes)
{
	struct Case
	{
		// How far into its range every random draw falls: 0 is the bottom, 1 the top.
		float m_flFraction;
		// The sign of the 4 unit jitter that this fraction leads to, the same on all three axes
		// because every draw is equal.
		float m_flCorner;
		int m_nFlameMaterial;
		Vector m_vecFlameVelocity;
		float m_flRollRate;
		int m_nPuffMaterial;
		float m_flPuffDieTime;
		Vector m_vecPuffVelocity;
		unsigned char m_ucPuffStartSize;
		unsigned char m_ucPuffEndSize;
		float m_flPuffRoll;
	};
	// The two rows are the ends of every range. Between them the flame material runs from slot 5
	// to 9 and the puff's start size from 12 to 20, with an end size of 2.5 times the start in
	// both (12 to 30, 20 to 50).
	const Case cases[] = {
		{0.0f, -1.0f, 5, Vector(0.0f, 0.0f, 50.0f), -16.0f, 0, 0.80625f, Vector(0.0f, 0.0f, 50.0f), 12, 30, 0.0f},
		{1.0f, 1.0f, 9, Vector(64.0f, 64.0f, 114.0f), 16.0f, 1, 0.84375f, Vector(64.0f, 64.0f, 164.0f), 20, 50,
		 360.0f},
	};
	for (const Case &c : cases)
	{
		FreshPool();
		C_FireTrail *pTrail = Started(64, Vector(100.0f, 200.0f, 300.0f));
		// Set before Update, which makes the draws. The trail stays where it started, so only the
		// jitter moves a particle off the origin.
		UseFraction(c.m_flFraction);
		pTrail->Update(0.1f);
		const std::vector<SimpleParticle *> flames = Flames();
		const std::vector<SimpleParticle *> puffs = Puffs();
		ASSERT_EQ(flames.size(), 1u) << "a trail that did not move still lays one flame";
		ASSERT_EQ(puffs.size(), 1u);
		const Vector jitter = Vector(4.0f, 4.0f, 4.0f) * c.m_flCorner;
		const SimpleParticle &flame = *flames[0];
		EXPECT_EQ(flame.m_pMaterial, pTrail->m_hMaterials[c.m_nFlameMaterial]);
		EXPECT_EQ(flame.m_vecPos, Vector(100.0f, 200.0f, 300.0f) + jitter);
		EXPECT_EQ(flame.m_vecVelocity, c.m_vecFlameVelocity);
		EXPECT_FLOAT_EQ(flame.m_flAge, 0.0f);
		for (unsigned char channel : flame.m_ucColor)
			EXPECT_EQ(channel, 255);
		EXPECT_EQ(flame.m_ucStartSize, 16);
		EXPECT_EQ(flame.m_ucEndSize, 4);
		EXPECT_EQ(flame.m_ucStartAlpha, 255);
		EXPECT_EQ(flame.m_ucEndAlpha, 0);
		EXPECT_FLOAT_EQ(flame.m_flRoll, 0.0f);
		EXPECT_FLOAT_EQ(flame.m_flRollRate, c.m_flRollRate);

		const SimpleParticle &puff = *puffs[0];
		EXPECT_EQ(puff.m_pMaterial, pTrail->m_hMaterials[c.m_nPuffMaterial]);
		EXPECT_EQ(puff.m_vecPos, Vector(100.0f, 200.0f, 300.0f) + jitter);
		EXPECT_FLOAT_EQ(puff.m_flDieTime, c.m_flPuffDieTime);
		EXPECT_EQ(puff.m_vecVelocity, c.m_vecPuffVelocity);
		// The puff's colour is the same in both rows, so it does not hang on a draw.
		EXPECT_EQ(puff.m_ucColor[0], 127);
		EXPECT_EQ(puff.m_ucColor[1], 122);
		EXPECT_EQ(puff.m_ucColor[2], 102);
		EXPECT_EQ(puff.m_ucStartSize, c.m_ucPuffStartSize);
		EXPECT_EQ(puff.m_ucEndSize, c.m_ucPuffEndSize);
		EXPECT_EQ(puff.m_ucStartAlpha, 64);
		EXPECT_EQ(puff.m_ucEndAlpha, 0);
		EXPECT_FLOAT_EQ(puff.m_flRoll, c.m_flPuffRoll);
		EXPECT_FLOAT_EQ(puff.m_flRollRate, c.m_flRollRate);
		pTrail->Release();
	}
}

TEST_F(FireTrailTest, FlamesAlwaysRiseAtFiftyUnitsASecondOrMore)
{
	// Several seeds give mixed draws, where the recipe test sees only the two ends of each range.
	for (int nSeed : {1, 2, 3, 4})
	{
		FreshPool();
		UseSeed(nSeed);
		C_FireTrail *pTrail = Started(65, Vector(0.0f, 0.0f, 0.0f));
		for (int i = 1; i <= 5; ++i)
		{
			// Each step is 60 units from the last, 60 / 4 = 15 flames, so five steps lay 75.
			// Measured from the start each time, they would give 15 + 30 + 32 + 32 + 32 = 141.
			pTrail->SetAbsOrigin(Vector(60.0f * static_cast<float>(i), 0.0f, 0.0f));
			pTrail->Update(0.1f);
		}
		const std::vector<SimpleParticle *> flames = Flames();
		ASSERT_EQ(flames.size(), 75u) << "seed " << nSeed;
		for (const SimpleParticle *pFlame : flames)
		{
			EXPECT_GE(pFlame->m_vecVelocity.z, 50.0f) << "seed " << nSeed;
			const PMaterialHandle *pFirst = pTrail->m_hMaterials + C_FireTrail::MATERIAL_FIRST_FLAMELET;
			// One past the last flamelet, as std::find takes a half-open range; getting pEnd back
			// means the material is no flamelet.
			const PMaterialHandle *pEnd = pTrail->m_hMaterials + C_FireTrail::MATERIAL_LAST_FLAMELET + 1;
			EXPECT_NE(std::find(pFirst, pEnd, pFlame->m_pMaterial), pEnd) << "a flamelet, seed " << nSeed;
		}
		pTrail->Release();
	}
}

TEST_F(FireTrailTest, AStopTimeThatHasComeStopsTheTrailAndZeroNeverDoes)
{
	struct Case
	{
		const char *m_pszName;
		// Compared with the clock as a point in time, not a duration: 14 has passed at 15 s, and
		// 15 itself already stops the trail. Zero is set apart and means no stop.
		float m_flLifetime;
		bool m_bLays;
	};
	// The fixture's clock reads 15 s.
	const Case cases[] = {
		{"never", 0.0f, true},
		{"stop time to come", 15.5f, true},
		{"stop time now", 15.0f, false},
		{"stop time past", 14.0f, false},
	};
	for (const Case &c : cases)
	{
		FreshPool();
		C_FireTrail *pTrail = Started(66, Vector(0.0f, 0.0f, 0.0f));
		pTrail->m_flLifetime = c.m_flLifetime;
		pTrail->SetAbsOrigin(Vector(0.0f, 0.0f, 20.0f));
		pTrail->Update(0.1f);
		const size_t nExpected = c.m_bLays ? 1u : 0u;
		// The 20 units moved give 20 / 4 = 5 flames when the trail still lays, and none when it
		// has stopped.
		EXPECT_EQ(Flames().size(), nExpected * 5u) << c.m_pszName;
		EXPECT_EQ(Puffs().size(), nExpected) << c.m_pszName;
		// A stopped trail returns before it moves its last position on, so that stays at the
		// start.
		EXPECT_EQ(pTrail->m_vecLastPosition, c.m_bLays ? Vector(0.0f, 0.0f, 20.0f) : Vector(0.0f, 0.0f, 0.0f))
			<< c.m_pszName;
		pTrail->Release();
	}
}
} // namespace firetrailtest
