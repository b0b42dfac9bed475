// The named effect "Smoke": a grey smoke source for 100 s at the record's
// origin, or at an attachment of its entity, puffing one or two big puffs
// along its direction every 0.03 s while its puffs last; once they have all
// died it emits no more and goes.
#include "sparksfixture.h"

#include "cl_dll/clienteffects/fx/fxsmoke.h"
#include "cl_dll/clienteffects/fx/smokeemitter.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/effectdata.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <vector>

namespace fxsmokeemittertest
{
using namespace sparkstest;

// An entity with one attachment, number 1, at a fixed place.
class C_SmokeHolder final : public C_BaseEntity
{
public:
	bool GetAttachment(int number, Vector &origin, QAngle &angles) override
	{
		if (number != 1)
			return false;
		origin = Vector(70.0f, 80.0f, 90.0f);
		angles = QAngle(0.0f, 0.0f, 0.0f);
		return true;
	}
};

constexpr int HOLDER_INDEX = 5;
constexpr float START_TIME = 10.0f;

class FxSmokeEmitterTest : public SparksTest
{
protected:
	void SetUp() override
	{
		SparksTest::SetUp();
		Networked<C_SmokeHolder>(HOLDER_INDEX);
		m_Globals.m_flCurTime = START_TIME;
	}
	// "Smoke" from (100, 0, 0) looking along +y.
	static void PlaySmoke(int nEntity, int nAttachment)
	{
		CEffectData data;
		data.m_vOrigin = Vector(100.0f, 0.0f, 0.0f);
		data.m_vAngles = QAngle(0.0f, 90.0f, 0.0f);
		data.m_nEntIndex = nEntity;
		data.m_nAttachmentIndex = nAttachment;
		DispatchEffectByName("Smoke", data);
	}
	// A frame at that client time simulating dt seconds.
	void Step(float flNow, float dt)
	{
		m_Globals.m_flCurTime = flNow;
		g_ParticleMgr.Update(dt);
	}
	static int Puffs() { return ParticleCountNamed("FX_Smoke"); }
};

TEST_F(FxSmokeEmitterTest, EachEmissionIsOneOrTwoBigPuffsAroundTheGreyAlongTheDirection)
{
	struct Case
	{
		float m_flFraction;
		int m_nPuffs;
		unsigned char m_ucColour;
		unsigned char m_ucSize;
		float m_flDieTime;
		float m_flRoll;
		float m_flRollRate;
		// The direction (0, 1, 0) strayed by this on every axis, at this speed.
		float m_flStray;
		float m_flSpeed;
	};
	// The grey of 50 is drawn within 0..114.
	const Case cases[] = {
		{0.0f, 1, 0, 50, 0.5f, 0.0f, -4.0f, -0.1f, 160.0f},
		{1.0f, 2, 114, 60, 1.0f, 360.0f, 4.0f, 0.1f, 640.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flFraction);
		UsePool(2048);
		UseFraction(c.m_flFraction);
		PlaySmoke(HOLDER_INDEX, 0);
		ASSERT_EQ(EffectsNamed("FX_Smoke").size(), 1u);
		const auto *pEmitter = dynamic_cast<CSmokeEmitter *>(EffectsNamed("FX_Smoke").front());
		ASSERT_NE(pEmitter, nullptr);
		EXPECT_FLOAT_EQ(pEmitter->m_flStopTime, START_TIME + 100.0f);
		EXPECT_FLOAT_EQ(pEmitter->m_flNextEmitTime, START_TIME + 0.03f);
		std::vector<SimpleParticle *> puffs = ParticlesNamed<SimpleParticle>("FX_Smoke");
		ASSERT_EQ(static_cast<int>(puffs.size()), c.m_nPuffs);
		Vector velocity = Vector(c.m_flStray, 1.0f + c.m_flStray, c.m_flStray);
		VectorNormalize(velocity);
		velocity *= c.m_flSpeed;
		for (const SimpleParticle *pPuff : puffs)
		{
			EXPECT_EQ(pPuff->m_vecPos, Vector(100.0f, 0.0f, 0.0f)) << "attachment 0: the record's origin";
			EXPECT_EQ(pPuff->m_pMaterial, g_ParticleMgr.FindOrAddParticleMaterial("particle/particle_smokegrenade"));
			EXPECT_NEAR((pPuff->m_vecVelocity - velocity).Length(), 0.0f, 1e-3f);
			for (unsigned char ucColour : pPuff->m_ucColor)
				EXPECT_EQ(ucColour, c.m_ucColour);
			EXPECT_EQ(pPuff->m_ucStartAlpha, 255);
			EXPECT_EQ(pPuff->m_ucEndAlpha, 0);
			EXPECT_EQ(pPuff->m_ucStartSize, c.m_ucSize);
			EXPECT_EQ(pPuff->m_ucEndSize, 3 * c.m_ucSize);
			EXPECT_FLOAT_EQ(pPuff->m_flDieTime, c.m_flDieTime);
			EXPECT_FLOAT_EQ(pPuff->m_flRoll, c.m_flRoll);
			EXPECT_FLOAT_EQ(pPuff->m_flRollRate, c.m_flRollRate);
		}
	}
}

TEST_F(FxSmokeEmitterTest, SmokeOnAttachmentZeroKeepsPuffingEveryThreeHundredthsForAHundredSeconds)
{
	// One puff of half a second an emission.
	UseFraction(0.0f);
	PlaySmoke(HOLDER_INDEX, 0);
	ASSERT_EQ(Puffs(), 1);
	struct Step_t
	{
		float m_flNow;
		int m_nPuffs;
	};
	const Step_t steps[] = {
		{START_TIME, 1},
		{START_TIME + 0.029f, 1},
		{START_TIME + 0.031f, 2},
		{START_TIME + 0.035f, 2},
		// Many intervals gone by: still one emission a frame.
		{START_TIME + 0.5f, 3},
		{START_TIME + 99.99f, 4},
		{START_TIME + 100.01f, 4},
		{START_TIME + 100.2f, 4},
	};
	for (const Step_t &step : steps)
	{
		SCOPED_TRACE(step.m_flNow - START_TIME);
		Step(step.m_flNow, 0.01f);
		EXPECT_EQ(Puffs(), step.m_nPuffs);
	}
	for (const SimpleParticle *pPuff : ParticlesNamed<SimpleParticle>("FX_Smoke"))
		EXPECT_NEAR((pPuff->m_vecPos - Vector(100.0f, 0.0f, 0.0f)).Length(), 0.0f, 160.0f * 0.1f);
}

TEST_F(FxSmokeEmitterTest, AnAttachmentOtherThanZeroOfAnEntityThatHasItCarriesTheSmoke)
{
	struct Case
	{
		const char *m_pszName;
		int m_nEntity;
		int m_nAttachment;
		Vector m_vecFrom;
	};
	const Case cases[] = {
		{"attachment 1", HOLDER_INDEX, 1, Vector(70.0f, 80.0f, 90.0f)},
		{"attachment 0", HOLDER_INDEX, 0, Vector(100.0f, 0.0f, 0.0f)},
		{"an attachment the entity lacks", HOLDER_INDEX, 2, Vector(100.0f, 0.0f, 0.0f)},
		{"no such entity", 77, 1, Vector(100.0f, 0.0f, 0.0f)},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		UsePool(2048);
		PlaySmoke(c.m_nEntity, c.m_nAttachment);
		ASSERT_EQ(EffectsNamed("FX_Smoke").size(), 1u);
		EXPECT_EQ(EffectsNamed("FX_Smoke").front()->GetSortOrigin(), c.m_vecFrom);
		for (const SimpleParticle *pPuff : ParticlesNamed<SimpleParticle>("FX_Smoke"))
			EXPECT_EQ(pPuff->m_vecPos, c.m_vecFrom);
	}
}

TEST_F(FxSmokeEmitterTest, OnceItsPuffsHaveAllDiedItEmitsNoMoreAndGoes)
{
	UseFraction(0.0f);
	PlaySmoke(HOLDER_INDEX, 0);
	// The clock stands while the half-second puff ages out.
	for (int i = 0; i < 8; ++i)
		Step(START_TIME, 0.1f);
	EXPECT_EQ(Puffs(), 0);
	EXPECT_TRUE(EffectsNamed("FX_Smoke").empty());
	Step(START_TIME + 1.0f, 0.01f);
	EXPECT_EQ(Puffs(), 0);
}

TEST_F(FxSmokeEmitterTest, ASourceThatGetsNoParticleGoesAtOnce)
{
	// The pool's one particle is taken.
	UsePool(1);
	const unsigned char grey[3] = {50, 50, 50};
	ParticleEffectPtr pTaken;
	FX_Smoke(pTaken, Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f), 10.0f, 1, 5.0f, grey, 255,
			 "particle/particle_smokegrenade", 0.0f, 0.0f);
	ASSERT_TRUE(pTaken);
	PlaySmoke(HOLDER_INDEX, 0);
	Step(START_TIME + 1.0f, 0.01f);
	ASSERT_EQ(EffectsNamed("FX_Smoke").size(), 1u);
	EXPECT_EQ(EffectsNamed("FX_Smoke").front(), pTaken.Get()) << "only the one holding the particle";
}
} // namespace fxsmokeemittertest
