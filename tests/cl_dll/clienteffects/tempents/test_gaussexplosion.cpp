// An energy shot's burst: white streaks about the direction (even a zero one)
// that fall and bounce, then an electric spark along the last streak; the
// same from the server's event and from the local form, whatever the type.
#include "../fx/sparksfixture.h"

#include "cl_dll/clienteffects/fx/fxgauss.h"
#include "cl_dll/clienteffects/particles/trailparticles.h"
#include "cl_dll/clienteffects/tempents/c_tegaussexplosion.h"
#include "cl_dll/clienteffects/tempents/tempentssystem.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <string>
#include <vector>

namespace gausstest
{
using namespace sparkstest;

constexpr const char *GAUSS_EMITTER = "FX_ElectricSpark";

// Plays whole bursts through the real effect code, then reads back the trail particles and the
// list of recorded effect calls. The order of that list matters as much as the particles: a
// complete burst shows its own call followed by the spark's, a burst cut short shows its own call
// alone.
class GaussExplosionTest : public SparksTest
{
protected:
	// Keeps only the names, in recorded order, so that one vector comparison checks which effects
	// played and in what sequence.
	static std::vector<std::string> Recipes()
	{
		std::vector<std::string> recipes;
		for (const fxcall_t &call : FxCalls())
			recipes.push_back(call.m_Recipe);
		return recipes;
	}
};

TEST_F(GaussExplosionTest, EveryTypeAndEvenAZeroDirectionThrowsWhiteStreaksThenASpark)
{
	struct Case
	{
		Vector m_vecDirection;
		int m_nType;
	};
	// The zero direction gives the streaks no axis to follow, yet they must keep their full speed;
	// types 5 and -1 must give the same burst as type 0.
	const Case cases[] = {
		{Vector(0.0f, 0.0f, 1.0f), 0},
		{Vector(0.0f, 0.0f, 0.0f), 0},
		{Vector(1.0f, 0.0f, 0.0f), 5},
		{Vector(0.0f, -1.0f, 0.0f), -1},
	};
	const Vector position(10.0f, 20.0f, 30.0f);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "type " << c.m_nType);
		// Particles and recorded calls outlive a case. Without clearing both, the count of 24 and
		// the two-name list would take in the burst before.
		g_ParticleMgr.RemoveAllEffects();
		ClearFxCalls();
		FX_GaussSparkBurst(position, c.m_vecDirection, c.m_nType);
		// RandomInt(16, 32) halfway.
		std::vector<TrailParticle *> streaks = ParticlesNamed<TrailParticle>(GAUSS_EMITTER);
		// Fatal on a mismatch, because streaks.back() and the emitter lookup below need at least
		// one streak.
		ASSERT_EQ(streaks.size(), 24u);
		for (TrailParticle *pStreak : streaks)
		{
			EXPECT_FLOAT_EQ(pStreak->m_flAge, 0.0f);
			EXPECT_FLOAT_EQ(pStreak->m_flLength, 2.5f);
			EXPECT_FLOAT_EQ(pStreak->m_flWidth, 0.055f);
			EXPECT_FLOAT_EQ(pStreak->m_flDieTime, 0.625f);
			EXPECT_NEAR(pStreak->m_vecVelocity.Length(), 320.0f, 0.05f);
			for (unsigned char component : pStreak->m_ucColour)
				EXPECT_EQ(component, 255);
			EXPECT_EQ(pStreak->m_pMaterial, g_ParticleMgr.FindOrAddParticleMaterial("effects/spark"));
		}
		auto *pEmitter = static_cast<CTrailParticles *>(EffectsNamed(GAUSS_EMITTER).front());
		EXPECT_EQ(pEmitter->GetTrailFlags(), TRAIL_DAMP_VELOCITY | TRAIL_KEEP_PLANES);
		EXPECT_FLOAT_EQ(pEmitter->GetCollision().m_flGravity, 800.0f);
		EXPECT_FLOAT_EQ(pEmitter->GetCollision().m_flDampen, 0.3f);
		ASSERT_EQ(Recipes(), (std::vector<std::string>{"FX_GaussSparkBurst", "FX_ElectricSpark"}));
		const fxcall_t &spark = FxCalls().back();
		EXPECT_EQ(spark.m_vecOrigin, position);
		EXPECT_DOUBLE_EQ(spark.NumberOf("magnitude"), 1.0);
		// Along the last streak thrown.
		Vector last = streaks.back()->m_vecVelocity;
		// The streak's velocity has a length of 320, so it is brought to unit length before it is
		// compared with the spark's direction.
		VectorNormalize(last);
		EXPECT_LT((spark.m_vecDirection - last).Length(), 1.0e-4f);
	}
}

TEST_F(GaussExplosionTest, TheEventAndTheLocalFormBothPlayTheBurst)
{
	const Vector position(1.0f, 2.0f, 3.0f);
	const Vector direction(0.0f, 1.0f, 0.0f);
	C_TEGaussExplosion &receiver = TEGaussExplosionReceiver();
	receiver.m_vecOrigin = position;
	receiver.m_vecDirection = direction;
	receiver.m_nType = 3;
	receiver.PostDataUpdate(DATA_UPDATE_CREATED);
	MakeLocalPlayer();
	CLocalPlayerFilter filter;
	TempEntsSystem().GaussExplosion(filter, 1.0f, position, direction, 3);
	int nBursts = 0;
	for (const fxcall_t &call : FxCalls())
	{
		// Each burst records its spark too, so calls of the other recipe are passed over.
		if (call.m_Recipe != "FX_GaussSparkBurst")
			continue;
		++nBursts;
		EXPECT_EQ(call.m_vecOrigin, position);
		EXPECT_EQ(call.m_vecDirection, direction);
	}
	EXPECT_EQ(nBursts, 2);
	EXPECT_EQ(EffectsNamed(GAUSS_EMITTER).size(), 2u);
	EXPECT_TRUE(TempEntArrivals().empty());
}

TEST_F(GaussExplosionTest, AStreakRefusedEndsTheBurstBeforeTheSpark)
{
	// A burst asks for 24 streaks, so a pool of 8 refuses the ninth. The eight already thrown
	// stay, and the spark is never recorded.
	UsePool(8);
	FX_GaussSparkBurst(Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), 0);
	EXPECT_EQ(ParticleCountNamed(GAUSS_EMITTER), 8);
	EXPECT_EQ(Recipes(), (std::vector<std::string>{"FX_GaussSparkBurst"}));
}
} // namespace gausstest
