// The smoke puffs: each puff an emitter of its own drifting along the
// direction and up, of the colour and alpha given or of a grey and a faint
// alpha of its own; the recipe under them filling one emitter and letting it
// go when a particle cannot be had; and the effects interface's smoke, four
// such puffs of one dark grey.
#include "sparksfixture.h"

#include "cl_dll/clienteffects/fx/effectsclient.h"
#include "cl_dll/clienteffects/fx/fxsmoke.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"

#include <set>
#include <vector>

namespace fxsmoketest
{
using namespace sparkstest;

constexpr const char *PUFF_MATERIAL = "particle/particle_smokegrenade";

class FxSmokeTest : public SparksTest
{
protected:
	// The one particle of each live "FX_Smoke" emitter, oldest emitter first;
	// fails when an emitter holds other than one.
	static std::vector<SimpleParticle *> Puffs()
	{
		std::vector<SimpleParticle *> puffs;
		for (CParticleEffect *pEmitter : EffectsNamed("FX_Smoke"))
		{
			EXPECT_EQ(pEmitter->GetBinding().GetParticleCount(), 1);
			Particle *pParticle = nullptr;
			if (pEmitter->GetBinding().GetParticleList(1, &pParticle) == 1)
				puffs.push_back(static_cast<SimpleParticle *>(pParticle));
		}
		return puffs;
	}
	static void ExpectNear(const Vector &actual, const Vector &expected)
	{
		EXPECT_NEAR(actual.x, expected.x, 1e-3f);
		EXPECT_NEAR(actual.y, expected.y, 1e-3f);
		EXPECT_NEAR(actual.z, expected.z, 1e-3f);
	}
};

TEST_F(FxSmokeTest, EachPuffIsAnEmitterOfItsOwnOfTheDrawsOrTheColourAndAlphaGiven)
{
	struct Case
	{
		const char *m_pszName;
		float m_flFraction;
		const unsigned char *m_pColor;
		int m_nAlpha;
		unsigned char m_ucColour[3];
		unsigned char m_ucAlpha;
		unsigned char m_ucSize;
		float m_flDieTime;
		float m_flRoll;
		float m_flRollRate;
		Vector m_vecVelocity;
	};
	static const unsigned char given[3] = {10, 20, 30};
	// Looking along +x: the lowest draws stray the direction by -0.5 on every
	// axis and give the slowest speed and rise, the highest by +0.5 and the
	// fastest; the middle ones keep it.
	const Case cases[] = {
		{"own grey and alpha, lowest draws", 0.0f, nullptr, -1, {64, 64, 64}, 10, 10, 0.5f, 0.0f, -4.0f,
		 Vector(9.2376f, -9.2376f, -9.2376f + 4.0f)},
		{"own grey and alpha, highest draws", 1.0f, nullptr, -1, {164, 164, 164}, 25, 20, 1.0f, 360.0f, 4.0f,
		 Vector(28.9451f, 9.6484f, 9.6484f + 16.0f)},
		{"colour and alpha given, middle draws", 0.5f, given, 200, {10, 20, 30}, 200, 15, 0.75f, 180.0f, 0.0f,
		 Vector(24.0f, 0.0f, 10.0f)},
	};
	// Beyond the box a new emitter starts with, so that it takes the sort origin.
	const Vector origin(110.0f, 120.0f, 130.0f);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		UsePool(2048);
		UseFraction(c.m_flFraction);
		FX_SmokePuffs(origin, QAngle(0.0f, 0.0f, 0.0f), 2.5f, 3, c.m_pColor, c.m_nAlpha);
		const std::vector<SimpleParticle *> puffs = Puffs();
		ASSERT_EQ(puffs.size(), 3u);
		for (const SimpleParticle *pPuff : puffs)
		{
			EXPECT_EQ(pPuff->m_vecPos, origin);
			EXPECT_EQ(pPuff->m_pMaterial, g_ParticleMgr.FindOrAddParticleMaterial(PUFF_MATERIAL));
			EXPECT_EQ(pPuff->m_ucColor[0], c.m_ucColour[0]);
			EXPECT_EQ(pPuff->m_ucColor[1], c.m_ucColour[1]);
			EXPECT_EQ(pPuff->m_ucColor[2], c.m_ucColour[2]);
			EXPECT_EQ(pPuff->m_ucStartAlpha, c.m_ucAlpha);
			EXPECT_EQ(pPuff->m_ucEndAlpha, 0);
			// 4, 8 or 6 times the scale of 2.5, then twice that.
			EXPECT_EQ(pPuff->m_ucStartSize, c.m_ucSize);
			EXPECT_EQ(pPuff->m_ucEndSize, 2 * c.m_ucSize);
			EXPECT_FLOAT_EQ(pPuff->m_flDieTime, c.m_flDieTime);
			EXPECT_FLOAT_EQ(pPuff->m_flRoll, c.m_flRoll);
			EXPECT_FLOAT_EQ(pPuff->m_flRollRate, c.m_flRollRate);
			ExpectNear(pPuff->m_vecVelocity, c.m_vecVelocity);
		}
		for (CParticleEffect *pEmitter : EffectsNamed("FX_Smoke"))
			EXPECT_EQ(pEmitter->GetSortOrigin(), origin);
	}
}

TEST_F(FxSmokeTest, PuffsOfAlphaMinusOneStartBetweenTenAndTwentyFiveEach)
{
	UseSeed(11);
	FX_SmokePuffs(Vector(0.0f, 0.0f, 0.0f), QAngle(-90.0f, 0.0f, 0.0f), 1.0f, 60, nullptr, -1);
	const std::vector<SimpleParticle *> puffs = Puffs();
	ASSERT_EQ(puffs.size(), 60u);
	std::set<int> alphas;
	for (const SimpleParticle *pPuff : puffs)
	{
		EXPECT_GE(pPuff->m_ucStartAlpha, 10);
		EXPECT_LE(pPuff->m_ucStartAlpha, 25);
		alphas.insert(pPuff->m_ucStartAlpha);
	}
	EXPECT_GT(alphas.size(), 5u) << "each puff draws its own";
}

TEST_F(FxSmokeTest, TheRecipeFillsOneEmitterAndLetsItGoWhenAParticleCannotBeHad)
{
	struct Case
	{
		int m_nPool;
		bool m_bHeld;
		int m_nParticles;
	};
	// Three particles asked for: a pool of two holds only two.
	const Case cases[] = {{8, true, 3}, {3, true, 3}, {2, false, 2}};
	const unsigned char colour[3] = {1, 2, 3};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nPool);
		UsePool(c.m_nPool);
		ParticleEffectPtr pEmitter;
		FX_Smoke(pEmitter, Vector(101.0f, 102.0f, 103.0f), Vector(0.0f, 5.0f, 0.0f), 12.7f, 3, 2.0f, colour, 90,
				 PUFF_MATERIAL, 1.5f, -2.0f);
		EXPECT_EQ(static_cast<bool>(pEmitter), c.m_bHeld);
		ASSERT_EQ(EffectsNamed("FX_Smoke").size(), 1u);
		CParticleEffect *pMade = EffectsNamed("FX_Smoke").front();
		EXPECT_EQ(pMade->GetSortOrigin(), Vector(101.0f, 102.0f, 103.0f));
		std::vector<SimpleParticle *> particles = ParticlesNamed<SimpleParticle>("FX_Smoke");
		ASSERT_EQ(static_cast<int>(particles.size()), c.m_nParticles);
		for (const SimpleParticle *pParticle : particles)
		{
			EXPECT_EQ(pParticle->m_vecPos, Vector(101.0f, 102.0f, 103.0f));
			EXPECT_EQ(pParticle->m_vecVelocity, Vector(0.0f, 5.0f, 0.0f));
			EXPECT_EQ(pParticle->m_ucColor[0], 1);
			EXPECT_EQ(pParticle->m_ucColor[1], 2);
			EXPECT_EQ(pParticle->m_ucColor[2], 3);
			EXPECT_EQ(pParticle->m_ucStartAlpha, 90);
			EXPECT_EQ(pParticle->m_ucEndAlpha, 0);
			EXPECT_EQ(pParticle->m_ucStartSize, 12);
			EXPECT_EQ(pParticle->m_ucEndSize, 24);
			EXPECT_FLOAT_EQ(pParticle->m_flDieTime, 2.0f);
			EXPECT_FLOAT_EQ(pParticle->m_flRoll, 1.5f);
			EXPECT_FLOAT_EQ(pParticle->m_flRollRate, -2.0f);
		}
	}
}

TEST_F(FxSmokeTest, TheEffectsInterfacesSmokeIsFourPuffsOfOneDarkGreyRising)
{
	MakeLocalPlayer();
	struct Case
	{
		float m_flFraction;
		unsigned char m_ucGrey;
		unsigned char m_ucSize;
	};
	// A scale of 25 sizes the puffs 4..8 x 2.5.
	const Case cases[] = {{0.0f, 20, 10}, {0.5f, 28, 15}, {1.0f, 35, 20}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flFraction);
		UsePool(2048);
		UseFraction(c.m_flFraction);
		EffectsClient().Smoke(Vector(5.0f, 6.0f, 7.0f), 3, 25.0f, 10.0f);
		const std::vector<SimpleParticle *> puffs = Puffs();
		ASSERT_EQ(puffs.size(), 4u);
		for (const SimpleParticle *pPuff : puffs)
		{
			EXPECT_EQ(pPuff->m_vecPos, Vector(5.0f, 6.0f, 7.0f));
			EXPECT_EQ(pPuff->m_ucColor[0], c.m_ucGrey);
			EXPECT_EQ(pPuff->m_ucColor[1], c.m_ucGrey);
			EXPECT_EQ(pPuff->m_ucColor[2], c.m_ucGrey);
			EXPECT_EQ(pPuff->m_ucStartAlpha, 255);
			EXPECT_EQ(pPuff->m_ucStartSize, c.m_ucSize);
			EXPECT_GT(pPuff->m_vecVelocity.z, 10.0f) << "rising";
		}
	}
}
} // namespace fxsmoketest
