// The smoke trail: its client class and table, its start with the particle
// manager, puffs at a steady rate however the frames fall and spread along
// each frame's path, the switch and the stop time, the puffs' colour, and the
// rules its puffs (and the rocket trail's) live by.
#include "cl_dll/clienteffects/fx/sparksfixture.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/recvtables/recvproplookup.h"

#include "cl_dll/clienteffects/entities/c_smoketrail.h"
#include "cl_dll/clienteffects/entities/rockettrailparticle.h"
#include "cl_dll/clienteffects/entities/smokeparticle.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace smoketrailtest
{
// Fixture for tests that drive a trail directly. They call the trail's own Update with a chosen
// frame time, so the frames fall exactly as each case lists them, whatever the particle manager
// does.
class SmokeTrailTest : public sparkstest::SparksTest
{
protected:
	// Makes a networked trail and starts it as the first data update would. The origin has to be
	// set before OnDataChanged, because the start copies it into the new emitter's sort origin.
	C_SmokeTrail *Started(int index, const Vector &origin)
	{
		auto *pTrail = Networked<C_SmokeTrail>(index);
		pTrail->SetAbsOrigin(origin);
		pTrail->OnDataChanged(DATA_UPDATE_CREATED);
		return pTrail;
	}
	// Reads the count from this trail's own emitter, so puffs left by an earlier case's trail
	// don't enter it. The emitter pointer is null until the trail has started, so call this on a
	// trail from Started or after a creation update.
	static int PuffCount(const C_SmokeTrail &trail) { return trail.GetPuffEmitter()->GetBinding().GetParticleCount(); }
};

TEST(SmokeTrailTableTest, TheClassPairsWithTheServersAndReceivesItsProperties)
{
	const ClientClassRegistration *pClass = FindClientClass("SmokeTrail");
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_SmokeTrail");
	// The vectors are compared element by element, so this pins the order of the properties as
	// well as their names.
	EXPECT_EQ(RecvPropNames(*pClass->m_pRecvTable),
			  (std::vector<std::string>{"baseclass", "m_SpawnRate", "m_StartColor", "m_EndColor", "m_ParticleLifetime",
										"m_StopEmitTime", "m_MinSpeed", "m_MaxSpeed", "m_MinDirectedSpeed",
										"m_MaxDirectedSpeed", "m_StartSize", "m_EndSize", "m_SpawnRadius", "m_bEmit",
										"m_nAttachment", "m_Opacity"}));
}

TEST_F(SmokeTrailTest, ATrailStartsWithTheManagerAndAFreshPuffEmitter)
{
	// Up to the creation update the trail has its default interval and no emitter. The checks
	// before that call pin this state, so the ones after it show what the start itself changed.
	auto *pTrail = Networked<C_SmokeTrail>(30);
	EXPECT_STREQ(pTrail->GetClientClassName(), "C_SmokeTrail");
	EXPECT_FALSE(pTrail->ShouldDraw());
	EXPECT_FLOAT_EQ(pTrail->m_SpawnTimer.m_flInterval, 0.1f);
	EXPECT_EQ(pTrail->m_nAttachment, -1);
	EXPECT_EQ(pTrail->GetPuffEmitter(), nullptr);
	// Set before the start, because the start derives the timer's interval from the rate: 1 / 4 =
	// 0.25 s in place of the default 0.1 s.
	pTrail->m_SpawnRate = 4.0f;
	pTrail->SetAbsOrigin(Vector(100.0f, 200.0f, 300.0f));
	pTrail->OnDataChanged(DATA_UPDATE_CREATED);
	EXPECT_TRUE(g_ParticleMgr.HasEffect(&pTrail->GetBinding()));
	EXPECT_EQ(pTrail->m_pParticleMgr, &g_ParticleMgr);
	CSimpleEmitter *pEmitter = pTrail->GetPuffEmitter();
	ASSERT_NE(pEmitter, nullptr);
	EXPECT_STREQ(pEmitter->GetDebugName(), "smokeTrail");
	EXPECT_EQ(pEmitter->GetSortOrigin(), Vector(100.0f, 200.0f, 300.0f));
	// The fade is linear between 64 and 128 units: at 96 it is (96 - 64) / (128 - 64) = 0.5.
	EXPECT_FLOAT_EQ(pEmitter->NearFade(64.0f), 0.0f);
	EXPECT_FLOAT_EQ(pEmitter->NearFade(96.0f), 0.5f);
	EXPECT_FLOAT_EQ(pEmitter->NearFade(128.0f), 1.0f);
	EXPECT_FLOAT_EQ(pTrail->m_SpawnTimer.m_flInterval, 0.25f);
	EXPECT_FLOAT_EQ(pTrail->m_SpawnTimer.m_flNextEventTime, 0.0f);
	// A later update must keep the same emitter. A second start would replace it and leave the
	// puffs already made with the old one.
	pTrail->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(pTrail->GetPuffEmitter(), pEmitter) << "only the first update starts it";
	// This count includes both the trail and its emitter. Release takes the trail out, and the
	// zero-length manager update then gives the manager its chance to drop the emitter, which
	// holds no puffs, hence two fewer.
	const int before = g_ParticleMgr.GetEffectCount();
	pTrail->Release();
	g_ParticleMgr.Update(0.0f);
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), before - 2) << "the trail leaves; its empty emitter goes with it";
	EXPECT_TRUE(sparkstest::EffectsNamed("smokeTrail").empty());
}

TEST_F(SmokeTrailTest, ATrailThatHasNotStartedEmitsNothing)
{
	auto *pTrail = Networked<C_SmokeTrail>(30);
	const int before = g_ParticleMgr.GetEffectCount();
	// A whole second would be worth many puffs at the default interval, yet without an emitter the
	// update must leave the timer alone too. The next event time staying at 0 shows that no time
	// was used up.
	pTrail->Update(1.0f);
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), before);
	EXPECT_FLOAT_EQ(pTrail->m_SpawnTimer.m_flNextEventTime, 0.0f);
	pTrail->Release();
}

TEST_F(SmokeTrailTest, RateTenGivesOnePuffPerTenthOfASecondHoweverTheFramesFall)
{
	// Frame lists with the same total must give the same count, so time left over from one frame
	// has to carry into the next. In three frames of 0.15 s the puffs fall at 0 and 0.1, then 0.2,
	// then 0.3 and 0.4, five in all. Two empty frames still give one puff, because the second has
	// no time to reach the next event.
	struct Case
	{
		std::vector<float> m_Frames;
		int m_nPuffs;
	};
	// The first puff comes at once; 0.45 s holds four more tenths.
	const Case cases[] = {
		{{0.45f}, 5},
		{{0.15f, 0.15f, 0.15f}, 5},
		{{0.3f, 0.05f, 0.1f}, 5},
		{std::vector<float>(45, 0.01f), 5},
		{{0.0f, 0.0f}, 1},
		{{0.05f, 0.04f}, 1},
	};
	for (const Case &c : cases)
	{
		C_SmokeTrail *pTrail = Started(31, Vector(0.0f, 0.0f, 0.0f));
		for (float flFrame : c.m_Frames)
			pTrail->Update(flFrame);
		EXPECT_EQ(PuffCount(*pTrail), c.m_nPuffs) << c.m_Frames.size() << " frames";
		// Each pass reuses entity index 31, so the trail is released before the next one is made,
		// and after its puffs have been counted.
		pTrail->Release();
	}
}

TEST_F(SmokeTrailTest, TheFramesPuffsLieAlongItsPathFromWhereTheTrailWasAtItsStart)
{
	C_SmokeTrail *pTrail = Started(32, Vector(100.0f, 0.0f, 50.0f));
	// A zero radius takes away the random offset, so a puff's position depends on the path alone.
	pTrail->m_SpawnRadius = 0.0f;
	pTrail->SetAbsVelocity(Vector(100.0f, 0.0f, 0.0f));
	// The origin is where the trail stands at the end of the frame. At 100 units a second it
	// covered 45 units in 0.45 s, so it began at x = 55, and puffs at 0, 0.1, 0.2, 0.3 and 0.4 s
	// fall ten units apart from there.
	pTrail->Update(0.45f);
	std::vector<SimpleParticle *> puffs = sparkstest::ParticlesNamed<SimpleParticle>("smokeTrail");
	ASSERT_EQ(puffs.size(), 5u);
	std::vector<float> xs;
	for (const SimpleParticle *pPuff : puffs)
	{
		xs.push_back(pPuff->m_vecPos.x);
		EXPECT_FLOAT_EQ(pPuff->m_vecPos.z, 50.0f);
	}
	// Sorted so that the comparison doesn't depend on the order in which the emitter lists its
	// particles.
	std::sort(xs.begin(), xs.end());
	const float expected[] = {55.0f, 65.0f, 75.0f, 85.0f, 95.0f};
	for (size_t i = 0; i < xs.size(); ++i)
		EXPECT_NEAR(xs[i], expected[i], 1e-3f) << i;
	pTrail->Release();
}

TEST_F(SmokeTrailTest, APuffTakesTheTrailsParameters)
{
	C_SmokeTrail *pTrail = Started(33, Vector(0.0f, 0.0f, 0.0f));
	pTrail->m_ParticleLifetime = 3.0f;
	pTrail->m_StartSize = 20.0f;
	pTrail->m_EndSize = 300.0f;
	// Equal minimum and maximum leave the random draw no room, so the speed is exactly 10. The
	// directed speed below is fixed at 40 in the same way.
	pTrail->m_MinSpeed = 10.0f;
	pTrail->m_MaxSpeed = 10.0f;
	pTrail->m_MinDirectedSpeed = 40.0f;
	pTrail->m_MaxDirectedSpeed = 40.0f;
	pTrail->SetAbsAngles(QAngle(0.0f, 90.0f, 0.0f));
	// Puts the random draws at the top of their ranges. It has to come before Update, which is
	// where the puff draws its values.
	UseFraction(1.0f);
	pTrail->Update(0.01f);
	std::vector<SimpleParticle *> puffs = sparkstest::ParticlesNamed<SimpleParticle>("smokeTrail");
	ASSERT_EQ(puffs.size(), 1u);
	const SimpleParticle &puff = *puffs[0];
	EXPECT_FLOAT_EQ(puff.m_flAge, 0.0f);
	EXPECT_FLOAT_EQ(puff.m_flDieTime, 3.0f);
	EXPECT_EQ(puff.m_ucStartSize, 20);
	// The end size of 300 doesn't fit in a byte and is held at 255 instead of wrapping round to
	// 44.
	EXPECT_EQ(puff.m_ucEndSize, 255);
	// 1.25 x the opacity 0.5 on the byte scale, fading to nothing.
	EXPECT_EQ(puff.m_ucStartAlpha, 159);
	EXPECT_EQ(puff.m_ucEndAlpha, 0);
	// The random box's corner (1, 1, 1) x 10, then 40 along the trail's forward (0, 1, 0).
	EXPECT_NEAR(puff.m_vecVelocity.x, 10.0f, 1e-3f);
	EXPECT_NEAR(puff.m_vecVelocity.y, 50.0f, 1e-3f);
	EXPECT_NEAR(puff.m_vecVelocity.z, 10.0f, 1e-3f);
	EXPECT_FLOAT_EQ(puff.m_flRoll, 360.0f);
	EXPECT_FLOAT_EQ(puff.m_flRollRate, 1.0f);
	// The grey 0.5 lightened by 0.2.
	for (unsigned char channel : puff.m_ucColor)
		EXPECT_EQ(channel, 178);
	pTrail->Release();
}

TEST_F(SmokeTrailTest, TheSwitchAndAStopTimeThatHasComeStopThePuffs)
{
	// A stop time of 0 means none is set, although it is earlier than the clock. Any other time
	// stops the puffs from the moment it is reached, so 15.0 against a clock of 15 already gives
	// none. One short frame is enough to tell, since a trail's first puff is due at once.
	struct Case
	{
		const char *m_pszName;
		bool m_bEmit;
		float m_flStopTime;
		int m_nPuffs;
	};
	// The fixture's clock reads 15 s.
	const Case cases[] = {
		{"on, no stop time", true, 0.0f, 1},
		{"stop time to come", true, 15.5f, 1},
		{"stop time now", true, 15.0f, 0},
		{"stop time past", true, 14.0f, 0},
		{"switched off", false, 0.0f, 0},
	};
	for (const Case &c : cases)
	{
		C_SmokeTrail *pTrail = Started(34, Vector(0.0f, 0.0f, 0.0f));
		pTrail->SetEmit(c.m_bEmit);
		pTrail->m_StopEmitTime = c.m_flStopTime;
		pTrail->Update(0.05f);
		EXPECT_EQ(PuffCount(*pTrail), c.m_nPuffs) << c.m_pszName;
		pTrail->Release();
	}
}

TEST_F(SmokeTrailTest, SettingTheSpawnRateRestartsTheTimer)
{
	C_SmokeTrail *pTrail = Started(35, Vector(0.0f, 0.0f, 0.0f));
	pTrail->Update(0.05f);
	ASSERT_EQ(PuffCount(*pTrail), 1);
	pTrail->SetSpawnRate(4.0f);
	EXPECT_FLOAT_EQ(pTrail->m_SpawnRate, 4.0f);
	EXPECT_FLOAT_EQ(pTrail->m_SpawnTimer.m_flInterval, 0.25f);
	EXPECT_FLOAT_EQ(pTrail->m_SpawnTimer.m_flNextEventTime, 0.0f);
	// The restarted timer has a puff due at once and another at 0.25 s, so 0.3 s adds two to the
	// one already there.
	pTrail->Update(0.3f);
	EXPECT_EQ(PuffCount(*pTrail), 3);
	// The call must return as well as emit nothing: a loop that waited for a negative interval to
	// use up the frame might never end.
	pTrail->SetSpawnRate(-1.0f);
	pTrail->Update(0.3f);
	EXPECT_EQ(PuffCount(*pTrail), 3) << "a rate below zero emits nothing and returns";
	pTrail->Release();
}

TEST(SmokePuffColourTest, TheStartColourVariesInBrightnessByAShareOfItsStrongestChannel)
{
	struct Case
	{
		Vector m_vecStart;
		float m_flVariation;
		unsigned char m_Expected[3];
	};
	// The variation is added to the strongest channel and the others are scaled by the same ratio,
	// which keeps the hue. For (0.5, 0.25, 0) and 0.12 the ratio is 0.62 / 0.5 = 1.24, giving
	// 0.62, 0.31 and 0, or 158, 79 and 0 once truncated to bytes. Results outside the byte range
	// are held at 0 or 255 after the scaling, and black stays black although it has no strongest
	// channel to divide by.
	const Case cases[] = {
		{Vector(0.5f, 0.25f, 0.0f), 0.12f, {158, 79, 0}},
		{Vector(0.8f, 0.4f, 0.2f), -0.15f, {165, 82, 41}},
		{Vector(0.9f, 0.9f, 0.45f), 0.2f, {255, 255, 140}},
		{Vector(0.1f, 0.05f, 0.0f), -0.2f, {0, 0, 0}},
		{Vector(0.0f, 0.0f, 0.0f), 0.2f, {0, 0, 0}},
	};
	for (const Case &c : cases)
	{
		SimpleParticle particle{};
		SetSmokePuffColor(particle, c.m_vecStart, c.m_flVariation);
		for (int i = 0; i < 3; ++i)
			EXPECT_EQ(particle.m_ucColor[i], c.m_Expected[i]) << c.m_vecStart.x << " channel " << i;
	}
}

class TrailPuffRulesTest : public sparkstest::SparksTest
{
protected:
	// Builds a puff by hand, with no emitter behind it. The lifetime of 2 s puts an age of 1 at
	// the halfway point, and the colour bytes 255, 102 and 51 read back as exactly 1.0, 0.4 and
	// 0.2.
	static SimpleParticle Puff(float flAge, float flRollRate)
	{
		SimpleParticle particle{};
		particle.m_flAge = flAge;
		particle.m_flDieTime = 2.0f;
		particle.m_flRollRate = flRollRate;
		particle.m_ucStartAlpha = 255;
		particle.m_ucColor[0] = 255;
		particle.m_ucColor[1] = 102;
		particle.m_ucColor[2] = 51;
		return particle;
	}
};

TEST_F(TrailPuffRulesTest, SmokePuffsDarkenToBlackWhileRocketPuffsKeepTheirColour)
{
	ParticleEffectPtr pSmoke = CSmokeParticle::Create("smoke");
	ParticleEffectPtr pRocket = CRocketTrailParticle::Create("rocket");
	// Both are called through the base emitter type, so the differing colours below come from each
	// class's override. The smart pointers keep the effects alive for as long as these references
	// are used.
	auto &smoke = static_cast<CSimpleEmitter &>(*pSmoke.Get());
	auto &rocket = static_cast<CSimpleEmitter &>(*pRocket.Get());
	const float ages[] = {0.0f, 1.0f, 1.5f, 2.0f};
	for (float flAge : ages)
	{
		const SimpleParticle puff = Puff(flAge, 0.0f);
		// The share of life left: at age 1.5 of 2 it is 0.25, so the smoke's green falls from 0.4
		// to 0.1 while the rocket's stays at 0.4.
		const float flLeft = 1.0f - flAge / 2.0f;
		const Vector smokeColour = smoke.UpdateColor(&puff);
		const Vector rocketColour = rocket.UpdateColor(&puff);
		const float full[3] = {1.0f, 0.4f, 0.2f};
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_NEAR(smokeColour[i], full[i] * flLeft, 1e-6f) << "age " << flAge;
			EXPECT_NEAR(rocketColour[i], full[i], 1e-6f) << "age " << flAge;
		}
	}
}

TEST_F(TrailPuffRulesTest, BothPuffsFadeInAndOutAndTheirSpinSlowsToHalfARadianASecond)
{
	ParticleEffectPtr pSmoke = CSmokeParticle::Create("smoke");
	ParticleEffectPtr pRocket = CRocketTrailParticle::Create("rocket");
	CSimpleEmitter *emitters[] = {static_cast<CSimpleEmitter *>(pSmoke.Get()),
								  static_cast<CSimpleEmitter *>(pRocket.Get())};
	struct AlphaCase
	{
		float m_flAge;
		unsigned char m_ucStartAlpha;
		float m_flAlpha;
	};
	// Alpha is the start alpha times the sine of pi x age / lifetime. A quarter of the way through
	// that is sin(pi / 4), about 0.707, and at the middle a start alpha of 51 peaks at 51 / 255 =
	// 0.2.
	const AlphaCase alphas[] = {
		{0.0f, 255, 0.0f},
		{0.5f, 255, static_cast<float>(std::sin(std::numbers::pi / 4.0))},
		{1.0f, 255, 1.0f},
		{1.0f, 51, 0.2f},
		{2.0f, 255, 0.0f},
	};
	struct RollCase
	{
		float m_flRate;
		float m_flTimeDelta;
		float m_flRoll;
		float m_flRateAfter;
	};
	// The roll advances by the rate from before the slowing: 10 x 0.05 = 0.5, after which the rate
	// drops to 6. A rate of 0.6 would fall below the floor and is held at 0.5 with its sign kept.
	// A rate of exactly 0 counts as negative and becomes -0.5.
	const RollCase rolls[] = {
		{10.0f, 0.05f, 0.5f, 6.0f},
		{0.6f, 0.1f, 0.06f, 0.5f},
		{-0.6f, 0.1f, -0.06f, -0.5f},
		{0.0f, 0.1f, 0.0f, -0.5f},
	};
	for (CSimpleEmitter *pEmitter : emitters)
	{
		for (const AlphaCase &c : alphas)
		{
			SimpleParticle puff = Puff(c.m_flAge, 0.0f);
			puff.m_ucStartAlpha = c.m_ucStartAlpha;
			EXPECT_NEAR(pEmitter->UpdateAlpha(&puff), c.m_flAlpha, 1e-5f)
				<< pEmitter->GetDebugName() << " age " << c.m_flAge;
		}
		for (const RollCase &c : rolls)
		{
			// Made afresh for each case and emitter, because UpdateRoll writes the slowed rate
			// back into the particle.
			SimpleParticle puff = Puff(0.0f, c.m_flRate);
			EXPECT_NEAR(pEmitter->UpdateRoll(&puff, c.m_flTimeDelta), c.m_flRoll, 1e-5f)
				<< pEmitter->GetDebugName() << " rate " << c.m_flRate;
			EXPECT_NEAR(puff.m_flRollRate, c.m_flRateAfter, 1e-5f)
				<< pEmitter->GetDebugName() << " rate " << c.m_flRate;
		}
	}
}
} // namespace smoketrailtest
