// A client ragdoll part entering water or slime: no effect when slow or not a
// ragdoll part, a splash with four more at the centre of its footprint when
// fast, a ripple with four near the footprint's corners in water otherwise,
// nothing slow in slime.
#include "clientphysicsfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/fluidsplash.h"
#include "game_shared/physics/physicsgameflags.h"
#include "interfaces/contents.h"
#include "interfaces/iuniformrandomstream.h"
#include "support/expectnear.h"

#include <gtest/gtest.h>

namespace clientfluidsplashtest
{
using clientphysicstest::ClientPhysicsTest;

// Every draw lies the same share into its range.
class CShareRandom final : public IUniformRandomStream
{
public:
	void SetSeed(int) override {}
	// A share of 0 gives the minimum, 1 the maximum; 0.5 in the range 8 to 10 gives 9.
	float RandomFloat(float flMinVal, float flMaxVal) override { return flMinVal + m_flShare * (flMaxVal - flMinVal); }
	// Integer draws ignore the share and return the minimum.
	int RandomInt(int iMinVal, int) override { return iMinVal; }
	float RandomFloatExp(float flMinVal, float flMaxVal, float) override { return RandomFloat(flMinVal, flMaxVal); }
	void RandomFloats(float *pValues, const float *pMins, const float *pMaxs, int count) override
	{
		for (int i = 0; i < count; ++i)
			pValues[i] = RandomFloat(pMins[i], pMaxs[i]);
	}

	// Tests set it before an entry. At 0.5 a draw from a range symmetric about 0 comes out as 0,
	// which removes the jitter.
	float m_flShare = 0.5f;
};

// The water's surface of the stage: 40 units over the floor.
const fluidsurface_t kSplashWaterTop{Vector(0, 0, 1), clientsimtest::CFakeEngineTrace::WATER_TOP};
// The footprint of the 8-unit box at (10, 20) on it.
const Vector kSplashCentre(10, 20, 40);
// 4 units either way from the centre, going round the square; the ripple test expects the corner
// ripples in this same order.
const Vector kSplashCorners[] = {Vector(6, 16, 40), Vector(14, 16, 40), Vector(14, 24, 40), Vector(6, 24, 40)};

class ClientFluidSplashTest : public ClientPhysicsTest
{
protected:
	void SetUp() override
	{
		ClientPhysicsTest::SetUp();
		MakeWorld();
		m_pSavedRandom = g_pEngineRandom;
		g_pEngineRandom = &m_Random;
		// Centred at height 38, the 8-unit box reaches from 34 to 42 and so straddles the surface
		// at 40.
		m_pEntity = Box<C_BaseEntity>(5, Vector(10, 20, 38));
		m_pPart = BoxBody(m_pEntity);
		m_pPart->SetGameFlags(PHYSGAME_RAGDOLL_PART);
	}
	void TearDown() override
	{
		// The global must not keep pointing at m_Random, which is a member and dies with the
		// fixture.
		g_pEngineRandom = m_pSavedRandom;
		ClientPhysicsTest::TearDown();
	}
	// Sets a downward speed and asks for the effects directly. No step runs, so the body stays in
	// place and one test can call this repeatedly.
	std::vector<fluidsplash_t> EnterAt(float speed)
	{
		Vector velocity(0, 0, -speed);
		m_pPart->SetVelocity(&velocity, nullptr);
		return FluidSplashesFor(kSplashWaterTop, *m_pPart, *m_pEntity);
	}

	CShareRandom m_Random;
	IUniformRandomStream *m_pSavedRandom = nullptr;
	C_BaseEntity *m_pEntity = nullptr;
	IPhysicsObject *m_pPart = nullptr;
};

TEST_F(ClientFluidSplashTest, SlowPartsAndOtherObjectsMakeNothing)
{
	// The lower limit lies between these two: 24 gives nothing, 25 already gives an effect.
	EXPECT_TRUE(EnterAt(24.0f).empty());
	EXPECT_FALSE(EnterAt(25.0f).empty());
	m_pPart->SetGameFlags(0);
	EXPECT_TRUE(EnterAt(200.0f).empty()) << "only ragdoll parts splash";
}

TEST_F(ClientFluidSplashTest, FastEntriesSplashFiveTimesAtTheCentre)
{
	struct Case
	{
		int m_nContents;
		float m_flShare;
		FluidSplashKind_t m_Kind;
		float m_flFirstScale;
		float m_flOtherScale;
	};
	// The shares 0 and 1 show the ends of the ranges, 8 to 10 for the first splash and 4 to 6 for
	// the other four; slime at 0.5 lands midway on 9 and 5.
	const Case cases[] = {
		{CONTENTS_WATER, 0.0f, FLUID_SPLASH_WATER, 8.0f, 4.0f},
		{CONTENTS_WATER, 1.0f, FLUID_SPLASH_WATER, 10.0f, 6.0f},
		{CONTENTS_SLIME, 0.5f, FLUID_SPLASH_SLIME, 9.0f, 5.0f},
	};
	for (const Case &c : cases)
	{
		m_Trace.m_nWaterContents = c.m_nContents;
		m_Random.m_flShare = c.m_flShare;
		const std::vector<fluidsplash_t> splashes = EnterAt(200.0f);
		// ASSERT, since with a wrong count the scale pattern checked by index below would mean
		// little.
		ASSERT_EQ(splashes.size(), 5u) << c.m_nContents;
		for (size_t i = 0; i < splashes.size(); ++i)
		{
			EXPECT_EQ(splashes[i].kind, c.m_Kind) << i;
			ExpectNear(splashes[i].origin, kSplashCentre);
			EXPECT_EQ(splashes[i].normal, Vector(0, 0, 1));
			EXPECT_FLOAT_EQ(splashes[i].scale, i == 0 ? c.m_flFirstScale : c.m_flOtherScale) << i;
		}
	}
}

TEST_F(ClientFluidSplashTest, SlowEntriesRippleAtTheCentreAndNearTheCorners)
{
	struct Case
	{
		float m_flShare;
		float m_flJitter;
		float m_flScale;
		float m_flAlpha;
	};
	// The two shares fit a jitter from -32 to 32, a scale from 0.25 to 0.5 and an alpha from 0.5
	// to 1: halfway gives 0, 0.375 and 0.75.
	const Case cases[] = {{0.5f, 0.0f, 0.375f, 0.75f}, {1.0f, 32.0f, 0.5f, 1.0f}};
	for (const Case &c : cases)
	{
		m_Random.m_flShare = c.m_flShare;
		const std::vector<fluidsplash_t> ripples = EnterAt(100.0f);
		ASSERT_EQ(ripples.size(), 5u);
		EXPECT_EQ(ripples[0].kind, FLUID_SPLASH_RIPPLE);
		ExpectNear(ripples[0].origin, kSplashCentre);
		// Size and lifetime of the centre ripple are fixed: both shares give 1.5.
		EXPECT_FLOAT_EQ(ripples[0].scale, 1.5f);
		EXPECT_FLOAT_EQ(ripples[0].lifetime, 1.5f);
		for (int corner = 0; corner < 4; ++corner)
		{
			// Entry 0 is the centre ripple, so corner n is entry n + 1.
			const fluidsplash_t &ripple = ripples[static_cast<size_t>(corner) + 1];
			EXPECT_EQ(ripple.kind, FLUID_SPLASH_RIPPLE);
			// The jitter moves a ripple along x and y only; its height stays on the water's
			// surface.
			ExpectNear(ripple.origin, kSplashCorners[corner] + Vector(c.m_flJitter, c.m_flJitter, 0.0f));
			EXPECT_FLOAT_EQ(ripple.scale, c.m_flScale) << corner;
			EXPECT_FLOAT_EQ(ripple.alpha, c.m_flAlpha) << corner;
		}
	}

	m_Trace.m_nWaterContents = CONTENTS_SLIME;
	// 149 is still below the speed of a splash, so an empty result means the ripple was left out,
	// not that a splash replaced it.
	EXPECT_TRUE(EnterAt(149.0f).empty()) << "slime does not ripple";
}
} // namespace clientfluidsplashtest
